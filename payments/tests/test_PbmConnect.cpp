// The benefit-programme bridge against its stand-in libraries: which library programme 5 loads,
// the command text it sends, the reply's error, a missing library, and the trace of the Debug
// switch.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "payments/tests/ParceirosTeste.h"
#include "payments/uclass_pbmconnect.h"
#include "payments/util_pbmconnect.h"
#include "testing/TestEnvironment.h"

namespace {

using namespace PoliticaCaixas;

using mrqtest::arquivoPrograma;

// Lines of a file in the program folder, split on CRLF or LF with empty lines dropped, so a
// library's log can be compared line by line.
QStringList pbmLinhas(const QString& nome) {
    return mrqtest::lerPrograma(nome).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
}

class PbmConnectTeste : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"orizon_comunicacao"});
        ParametrosHost::Definir(ParametroHost::FilialLogada, "1");
        // Installs both libraries that programme 5 can load before each test.
        for (const char* nome : {"QuorPbm_Orizon", "QuorPbm_PrevSaude"}) parceirosteste::instalarParceiro(nome);
        // Removes any prevsaude.ini that a RastroDoDebug case wrote, so the other tests run
        // without the Debug switch.
        QFile::remove(arquivoPrograma("prevsaude.ini"));
        LimparTranscricao();
    }
};

TEST_F(PbmConnectTeste, ProgramaCincoPorModoDaFilial) {
    const struct {
        const char* linha;  // orizon_comunicacao of the logged branch, "" none
        const char* biblioteca;
    } casos[] = {
        {"(1, '1')", "QuorPbm_Orizon"},    {"(1, '0')", "QuorPbm_PrevSaude"},
        {"(1, '2')", "QuorPbm_PrevSaude"}, {"(2, '1')", "QuorPbm_PrevSaude"},
        {"", "QuorPbm_PrevSaude"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linha);
        mrqtest::clearTables({"orizon_comunicacao"});
        if (*c.linha) mrqtest::execSql(QString("insert into orizon_comunicacao values ") + c.linha);
        TClass_PbmConnect ponte(5);
        QStringList resposta;
        // Init_Variaveis returns "" on success. The library chosen shows in CaminhoDLL, which ends
        // in its name plus ".so".
        EXPECT_EQ(ponte.QuorPBM_Init_Variaveis(kSeparadorPBM + "CQuorPBM_Filial=1" + kSeparadorPBM, resposta),
                  "");
        EXPECT_TRUE(ponte.CaminhoDLL().endsWith(QString::fromLatin1(c.biblioteca) + ".so"));
    }
}

TEST_F(PbmConnectTeste, PedidoRespostaEErro) {
    // The library's .cfg gives an error reply for the cancel command only, so the other command
    // succeeds.
    mrqtest::escreverPrograma("QuorPbm_PrevSaude.cfg",
                              "erro_CQuorPBM_Confirmar_Canc_Autorizacao=Autorização já cancelada\n");
    TClass_PbmConnect ponte(5);
    QStringList resposta;
    QString pares;
    // pares becomes the pair CQuorPBM_Zerar_Lista=1, framed by kSeparadorPBM as the expected
    // request shows.
    Add_ParametroPBM(pares, "CQuorPBM_Zerar_Lista", "1", true);
    EXPECT_EQ(ponte.QuorPBM_Add_Produto(pares, resposta), "") << "a reply without the error pair succeeds";
    // The request is the command pair followed by the caller's pairs, each framed by its own
    // separators, so two separators meet between them.
    EXPECT_EQ(ponte.UltimoPedido(), kSeparadorPBM + "CQuorPBM_Comando=CQuorPBM_AddItem" + kSeparadorPBM +
                                        kSeparadorPBM + "CQuorPBM_Zerar_Lista=1" + kSeparadorPBM);
    EXPECT_EQ(resposta, QStringList{"CQuorPBM_Retorno=CQuorPBM_AddItem"}) << "the reply trimmed and split";
    EXPECT_EQ(ponte.QuorPBM_Confirmar_Cancelar_Autorizacao(pares, resposta), "Autorização já cancelada");
    // The library is created first and then logs the two commands sent, three lines in all.
    EXPECT_EQ(pbmLinhas("QuorPbm_PrevSaude.log").first(), "QuorPBMCreateObj");
    EXPECT_EQ(pbmLinhas("QuorPbm_PrevSaude.log").size(), 3);
}

TEST_F(PbmConnectTeste, BibliotecaAusenteOuQueNaoCria) {
    // Programme 0's library is not in the program folder.
    TClass_PbmConnect ponte(0);
    QStringList resposta;
    // Each failed load shows a message box. One queued empty answer closes each box, one per
    // command.
    Enfileirar(Resposta::Valor(""));
    Enfileirar(Resposta::Valor(""));
    // With no library, a command returns the default error pair naming the method that was called.
    EXPECT_EQ(ponte.QuorPBM_Init_Variaveis("", resposta),
              "CQuorPBM_Msg_Erro=ERRO DEFAULT em QuorPBM_Init_Variaveis");
    // The next command tries to load it again.
    EXPECT_EQ(ponte.QuorPBM_Add_Produto("", resposta),
              "CQuorPBM_Msg_Erro=ERRO DEFAULT em QuorPBM_Add_Produto");
    // Two boxes, one for each load attempt. Both carry the missing-library text and title checked
    // below.
    ASSERT_EQ(Transcricao().size(), 2);
    EXPECT_EQ(Transcricao().at(0).caixa.texto,
              "DLL " + arquivoPrograma("QuorPbm_FPopular.so") + " não Localizada");
    EXPECT_EQ(Transcricao().at(0).caixa.titulo, "Erro em Load_DLL");

    mrqtest::execSql("insert into orizon_comunicacao values (1, '1')");
    // With criar=0, QuorPBMCreateObj fails, so the bridge reports the failure and sends no
    // command.
    mrqtest::escreverPrograma("QuorPbm_Orizon.cfg", "criar=0\n");
    LimparTranscricao();
    Enfileirar(Resposta::Valor(""));
    // Branch 1 with mode '1' makes programme 5 load Orizon.
    TClass_PbmConnect orizon(5);
    EXPECT_EQ(orizon.QuorPBM_Confirmar_Cancelar_Autorizacao("", resposta),
              "CQuorPBM_Msg_Erro=ERRO DEFAULT em QuorPBM_Confirmar_Cancelar_Autorizacao");
    ASSERT_EQ(Transcricao().size(), 1);
    EXPECT_EQ(Transcricao().at(0).caixa.texto, "Função QuorPBMCreateObj retornou falha");
    EXPECT_EQ(pbmLinhas("QuorPbm_Orizon.log"), QStringList{"QuorPBMCreateObj"}) << "nothing sent";
}

TEST_F(PbmConnectTeste, RastroDoDebug) {
    QDir(mrqtest::programFolder()).mkpath("exportacao");
    // Only "SIM" turns the trace on. With "sim", no trace file is left, as asserted below.
    for (const char* valor : {"sim", "SIM"}) {
        SCOPED_TRACE(valor);
        mrqtest::escreverPrograma("prevsaude.ini", QString("[Configuracao]\nDebug=") + valor + "\n");
        TClass_PbmConnect ponte(5);
        // Removes the previous case's trace, so each case reads only its own file.
        QFile::remove(ponte.CaminhoRastro());
        QStringList resposta;
        ponte.QuorPBM_Init_Variaveis("", resposta);
        ponte.QuorPBM_Add_Produto("", resposta);
        ponte.QuorPBM_Confirmar_Cancelar_Autorizacao("", resposta);
        // A missing trace reads as no lines, and a present one is split on CRLF.
        const QStringList rastro = QFileInfo::exists(ponte.CaminhoRastro()) ? [&] {
            QFile f(ponte.CaminhoRastro());
            f.open(QIODevice::ReadOnly);
            return QString::fromLatin1(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
        }()
                                                                              : QStringList{};
        if (QString(valor) == "sim") {
            EXPECT_TRUE(rastro.isEmpty());
            continue;
        }
        // Three commands, each traced as a send line and a reply line, give six lines. The last
        // reply is the cancel command's.
        ASSERT_EQ(rastro.size(), 6);
        EXPECT_TRUE(rastro.at(0).startsWith("PREVSAUDE: Envio "));
        EXPECT_TRUE(rastro.at(1).startsWith("PREVSAUDE: Resp  "));
        EXPECT_TRUE(rastro.at(5).endsWith("CQuorPBM_Retorno=CQuorPBM_Confirmar_Canc_Autorizacao@@#@@"));
    }
}

}  // namespace
