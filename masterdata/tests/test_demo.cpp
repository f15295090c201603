// The demo chain loads through the classes that read it: every branch converts, its CNPJ and state
// registration are valid, its parameters load, and every CFOP starts with the digit of its type.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>

#include "framework/ParametrosHost.h"
#include "masterdata/uClass_CFOP.h"
#include "masterdata/uClass_CNPJ_CPF.h"
#include "masterdata/uClass_Filial.h"
#include "masterdata/uClass_Parametros.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

TEST(DemoMasterdata, EveryRowReadsAndIsValid) {
    mrqtest::useDatabase();
    QFile demo(mrqtest::sourceDir() + "/db/demo/03_masterdata.sql");
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    // The whole demo masterdata script is run against the test database.
    mrqtest::execSql(QString::fromUtf8(demo.readAll()));
    // The library file is copied from the build tree into the program folder, replacing any older
    // copy, before the state registration checks run.
    const QString dll = QDir(mrqtest::programFolder()).filePath("DllInscE32.so");
    QFile::remove(dll);
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("MRQ415_BUILD_DIR") + "/program/DllInscE32.so", dll));
    // Only SP and MG are set as valid states, and the chain is expected to use exactly those two.
    ParametrosHost::Definir(ParametroHost::UFsValidas, ",SP,MG,");

    TClass_Filial filial(1);
    TClass_Parametros parametros(1);
    TClass_CNPJ_CPF documentos;
    QSet<QString> estados;
    for (const QString& fg : mrqtest::queryColumn("select scf_fg from scfemp order by scf_fg")) {
        // The status starts non-empty, so a lookup that left it untouched would fail the check.
        QString status = "--";
        filial.Consultar(fg, status);
        ASSERT_EQ(status, "") << fg.toStdString();
        TReg_SCFEMP r;
        filial.Get_Registro(r);
        EXPECT_TRUE(TClass_CNPJ_CPF::Valida_CNPJ(r.CNPJ)) << fg.toStdString();
        // The final false argument is passed through unchanged, and an empty status means the
        // registration was accepted for the branch's state.
        documentos.Valida_InscricaoEstadual(r.Inscricao, r.Estado, false, status);
        EXPECT_EQ(status, "") << fg.toStdString();
        estados << r.Estado;
        parametros.Consultar(fg.toInt(), status);
        EXPECT_EQ(status, "") << fg.toStdString();
        // Every branch has an NF-e series for transfers in and across states.
        QStringList series;
        // The same list is asked for type 6 and then for type 8, and each call must leave the
        // status empty.
        filial.get_ListSequence(fg.toInt(), series, "NFE_S", true, true, 6, status);
        EXPECT_EQ(status, "") << fg.toStdString();
        filial.get_ListSequence(fg.toInt(), series, "NFE_S", true, true, 8, status);
        EXPECT_EQ(status, "") << fg.toStdString();
    }
    EXPECT_EQ(estados.size(), 2);

    TClass_CFOP cfop(1);
    QString status;
    // Selecting every type with no exclusions loads the whole CFOP table, so the count matches
    // scfcfo.
    cfop.Carrega_ListaCFOP(TTiposCFOP().set(), false, TTiposCFOP(), false, false, status);
    ASSERT_EQ(status, "");
    EXPECT_EQ(QString::number(cfop.Get_QtdeLista()), mrqtest::queryValue("select count(*) from scfcfo"));
    for (int i = 0; i < cfop.Get_QtdeLista(); ++i) {
        TReg_SCFCFO r;
        cfop.Get_Lista(i, r, status);
        QString mensagem;
        // Valida_CFOP must leave the message empty for every row loaded from the demo.
        TClass_CFOP::Valida_CFOP(r, mensagem);
        EXPECT_EQ(mensagem, "");
    }
    for (int tipo : {6, 8}) {  // what a transfer offers
        // With the filter flags on, each of the two types must yield exactly one CFOP.
        cfop.Carrega_ListaCFOP(TiposCFOP({tipo}), true, TTiposCFOP(), true, true, status);
        EXPECT_EQ(cfop.Get_QtdeLista(), 1) << tipo;
    }
}
