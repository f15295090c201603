// The points of a product in the branch's points programme: the code check, the lookup per
// branch, and the last product kept so that asking again reads nothing.
#include <gtest/gtest.h>

#include <memory>

#include "framework/ParametrosHost.h"
#include "payments/FullPoints.h"
#include "payments/uClass_Premio.h"
#include "testing/TestEnvironment.h"

namespace {

class PremioTeste : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"estfdl"});
        mrqtest::execSql(
            "insert into estfdl (fdl_fg, fdl_codigo, fdl_pontos) values (1, 1004, 120), (2, 1001, 7)");
        ParametrosHost::Definir(ParametroHost::UsuarioLogado, "DEMO");
        ParametrosHost::Definir(ParametroHost::FilialLogada, "1");
    }
};

TEST_F(PremioTeste, PontosDoProdutoNaFilialLogada) {
    const QString soNumeros = "O campo CÓDIGO DO PRODUTO deve conter somente números";
    const struct {
        const char* codigo;
        QString status;
        int pontos;
    } casos[] = {
        {"1004", "", 120},       {"1001", "<.EOF.>", 0},  // a prize of another branch only
        {"00000", "<.EOF.>", 0}, {"0", soNumeros, 0},    {"0000", soNumeros, 0},
        {"", soNumeros, 0},      {"12A4", soNumeros, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        TClass_Premio premio(2);
        QString status;
        premio.Consultar(QString::fromLatin1(c.codigo), status);
        EXPECT_EQ(status, c.status);
        TReg_Premio r;
        premio.Get_Registro(r);
        EXPECT_EQ(r.Pontos, c.pontos);
    }
}

TEST_F(PremioTeste, OMesmoProdutoNaoELidoDeNovo) {
    TClass_Premio premio(2);
    QString status;
    premio.Consultar("1004", status);
    ASSERT_EQ(status, "");
    mrqtest::execSql("update estfdl set fdl_pontos=5 where fdl_codigo=1004");
    premio.Consultar("1004", status);
    TReg_Premio r;
    premio.Get_Registro(r);
    EXPECT_EQ(status, "");
    EXPECT_EQ(r.Pontos, 120) << "kept from the first lookup";
    premio.Consultar("2002", status);
    EXPECT_EQ(status, "<.EOF.>");
    premio.Consultar("2002", status);
    EXPECT_EQ(status, "<.EOF.>") << "the miss is kept too";
}

// A note queued twice stays one row, queued again with its first send kind; the controller releases
// a note handed to it twice once.
TEST_F(PremioTeste, FilaDoFullPoints) {
    mrqtest::clearTables({"fullpoints_enviar"});
    TFullPointsCTRL ctrl(1);
    auto* nota = new TFullPoints;
    nota->Filial = 1;
    nota->Nota = 700;
    nota->Tipo = 14;
    nota->Serie = "--";
    nota->TipoEnvio = kFullPointsEnvioNota;
    ctrl.InsertNew(nota);
    mrqtest::execSql("update fullpoints_enviar set fp_status=2, fp_idpc_envio='PC9'");
    nota->TipoEnvio = 5;
    ctrl.InsertNew(nota);
    EXPECT_EQ(ctrl.QtdePossuidos(), 1);
    EXPECT_EQ(mrqtest::queryValue("select group_concat(concat_ws('|', fp_fg, fp_nota, fp_tipo, fp_serie, "
                                  "fp_tipo_envio, fp_status, fp_idpc_envio)) from fullpoints_enviar"),
              "1|700|14|--|3|1|");

    auto* outra = new TFullPoints(*nota);
    outra->Serie = "U";
    ctrl.InsertNew(outra);
    EXPECT_EQ(ctrl.QtdePossuidos(), 2);
    EXPECT_EQ(mrqtest::queryValue("select count(*) from fullpoints_enviar"), "2");

    // A note the queue refuses is not taken over: the caller still owns it.
    auto longa = std::make_unique<TFullPoints>(*nota);
    longa->Serie = "SERIE-LONGA";
    try {
        ctrl.InsertNew(longa.get());
        FAIL() << "queued";
    } catch (const std::exception& e) {
        const QString texto = QString::fromUtf8(e.what());
        EXPECT_TRUE(texto.startsWith("<TFullPointsCTRL.InsertNew> <TFullPointsDAO.InsertNew>"))
            << texto.toStdString();
    }
    EXPECT_EQ(ctrl.QtdePossuidos(), 2);
}

}  // namespace
