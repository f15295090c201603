// The NFC-e driver against the engine libraries: which engine a layout loads and what the trace
// calls its lines, the branch's parameters sent before any command, a refused configuration, a
// missing engine, and replies that are empty or lack their result.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <functional>

#include "consumer_fiscal/uClass_NFCe.h"
#include "fiscal/SegredosFiscais.h"
#include "fiscal/UtilNFe.h"
#include "framework/UtilDLL_Texto.h"
#include "testing/TestEnvironment.h"

namespace {

// Resolves a file name inside the test program folder, where the driver looks for its engine
// libraries; used both to place the engines and to build the paths the tests expect.
QString programa(const QString& nome) {
    return QDir(mrqtest::programFolder()).filePath(nome);
}

// Each test starts with empty parameter tables, fresh copies of both engine libraries and one
// branch row (7, state PR, client 4321); a parnfce row exists only after configurar, so tests that
// skip it get a branch without parameters.
class DriverNFCe : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"scfemp", "parnfce", "parnfceterminal", "resptecnico", "csrtuf", "parkey"});
        // The old copy is removed first because QFile::copy does not overwrite an existing file,
        // and a test that deleted an engine must not leave the next test without it.
        for (const char* n : {"QuorNFC001.so", "QuorNFC002.so"}) {
            QFile::remove(programa(n));
            // The source is the build folder named by MRQ415_BUILD_DIR; if that is unset or the
            // library is absent the copy fails and the test stops here, naming the library.
            ASSERT_TRUE(QFile::copy(qEnvironmentVariable("MRQ415_BUILD_DIR") + "/program/" + n, programa(n)))
                << n;
        }
        mrqtest::execSql(
            "insert into scfemp (scf_fg, scf_razao, scf_estado, scf_cliente) values (7, 'FARMACIA 7', 'PR', "
            "4321)");
    }
    // Stores branch 7's parameters with layout `versao`; the environment is encrypted with client
    // "4321", the same number as the scfemp row, and 'CSC-SEGREDO' is the token the trace must
    // never show.
    static void configurar(int versao) {
        mrqtest::execSql(
            QString("insert into parnfce (nfce_fg, nfce_ambiente, nfce_versao, nfce_ident_token, "
                    "nfce_token) values (7, '%1', %2, '000001', 'CSC-SEGREDO')")
                .arg(CriptografarAmbienteNFCe(1, "4321"))
                .arg(versao));
    }
    // A command no engine knows, so the reply "Comando desconhecido" proves an exchange took place
    // without any other effect.
    static QString comandoTeste() { return TComandoNFe("CNFe_Teste").Texto(); }
};

}  // namespace

TEST_F(DriverNFCe, LayoutPicksTheEngineAndItsTraceWords) {
    // Each case pairs a layout version with the engine file it must load and the prefixes the
    // trace puts on sent and received lines.
    struct Caso {
        int versao;
        const char* motor;
        const char* envio;
        const char* resposta;
    } casos[] = {{1, "QuorNFC001.so", "Envio ", "Resp  "}, {2, "QuorNFC002.so", "Envio(A) ", "Resp(A)  "}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.versao);
        // Only parnfce is cleared between cases, so each driver sees exactly one layout row.
        mrqtest::clearTables({"parnfce"});
        configurar(c.versao);
        // For branch "7" the driver is built without an engine; the first exchange below loads it.
        TClass_NFCe nfce(1, "7", true, false, QString(), false);
        EXPECT_FALSE(nfce.Carregada());
        QString resposta;
        // This one call loads the engine for the layout, sends CNFe_SetNFe_Config, then the
        // command.
        nfce.QuorFormatTx(comandoTeste(), resposta);
        EXPECT_EQ(QFileInfo(nfce.CaminhoMotor()).fileName(), c.motor);
        EXPECT_TRUE(nfce.Configurada());
        // The engine had the branch's parameters before the command.
        EXPECT_TRUE(resposta.contains("Comando desconhecido: CNFe_Teste")) << resposta.toStdString();
        const QStringList trace =
            Le_Arquivo_Texto(nfce.ArquivoTrace()).split(QRegularExpression("\\r?\\n"), Qt::SkipEmptyParts);
        // Two exchanges of a sent line and a reply line each, the configuration first and the test
        // command second.
        ASSERT_EQ(trace.size(), 4);
        EXPECT_TRUE(trace[0].startsWith(c.envio));
        EXPECT_TRUE(trace[0].contains("CNFe_SetNFe_Config"));
        // The token is masked in the sent line; the next check makes sure the secret appears on no
        // trace line at all.
        EXPECT_TRUE(trace[0].contains("CNFe_Token=***"));
        EXPECT_FALSE(trace.join("\n").contains("CSC-SEGREDO"));
        EXPECT_TRUE(trace[1].startsWith(c.resposta));
        EXPECT_TRUE(trace[2].startsWith(c.envio));
        EXPECT_TRUE(trace[2].contains("CNFe_Comando=CNFe_Teste"));
    }
}

// Branch "0" has no parnfce row, yet the engine is loaded when the driver is built, it is
// QuorNFC002, and no parameters are sent.
TEST_F(DriverNFCe, BranchOfNoNumberLoadsEngine002AtCreationWithoutParameters) {
    TClass_NFCe nfce(1, "0", false, false, QString(), false);
    EXPECT_TRUE(nfce.Carregada());
    EXPECT_FALSE(nfce.Configurada());
    EXPECT_EQ(QFileInfo(nfce.CaminhoMotor()).fileName(), "QuorNFC002.so");
}

// Branch 5 has neither an scfemp nor a parnfce row: construction succeeds and the failure comes
// only at the first exchange.
TEST_F(DriverNFCe, BranchWithoutParametersFailsAtTheFirstExchangeAndKeepsNoEngine) {
    TClass_NFCe nfce(1, "5", false, false, QString(), false);
    EXPECT_FALSE(nfce.Carregada());
    QString resposta;
    try {
        nfce.QuorFormatTx(comandoTeste(), resposta);
        ADD_FAILURE() << "an engine without the branch's parameters answered";
    } catch (const Exception& e) {
        // The message starts with the state check's text and ends with the note that the library
        // was not loaded.
        EXPECT_TRUE(e.Message().startsWith("UF inválida")) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().endsWith(". A DLL não foi carregada."));
    }
    EXPECT_FALSE(nfce.Carregada());
}

TEST_F(DriverNFCe, MissingEngineIsNamed) {
    // Only engine 002 is removed, the one branch "0" loads at construction, so building the driver
    // must throw.
    QFile::remove(programa("QuorNFC002.so"));
    try {
        TClass_NFCe nfce(1, "0", false, false, QString(), false);
        ADD_FAILURE() << "no failure";
    } catch (const Exception& e) {
        // The expected path is built with ".dll" and then changed to ".so", matching the library
        // file the platform actually looks for.
        EXPECT_EQ(e.Message(),
                  "Capa de funções responsável pelo Nota Fiscal Consumidor Eletrônica não localizada " +
                      programa("QuorNFC002.dll").replace(".dll", ".so") + ". A DLL não foi carregada.");
    }
}

// Ler_StatusRetorno reads the list Split_RetornoComando makes from a "@#@"-separated reply, so no
// engine is needed: an empty reply and a reply without CNFe_Retorno_ShortString are failures,
// while an empty result means success and any other result is returned as it is.
TEST_F(DriverNFCe, RepliesWithoutResultAreFailures) {
    TClass_NFCe nfce(1, "5", false, false, QString(), false);
    struct Caso {
        QString resposta;
        QString status;
    } casos[] = {
        {"", "A biblioteca da NFC-e não respondeu ao comando "},
        {"@#@CNFe_Motivo=ok@#@",
         "A resposta da biblioteca da NFC-e ao comando  não tem o resultado (CNFe_Retorno_ShortString)"},
        {"@#@CNFe_Retorno_ShortString=@#@", ""},
        {"@#@CNFe_Retorno_ShortString=Rejeição 225@#@", "Rejeição 225"},
    };
    for (const Caso& c : casos) {
        QStringList lista;
        Split_RetornoComando(c.resposta, lista);
        EXPECT_EQ(nfce.Ler_StatusRetorno(lista), c.status) << c.resposta.toStdString();
    }
}

// Each block command sends its block and answers the engine's status; a record not to be informed
// (transport, additional and supplementary information) and a pair of blank query addresses send
// nothing and succeed.
TEST_F(DriverNFCe, BlockCommandsSendTheirBlockUnlessThereIsNothingToInform) {
    // Layout 2 on branch 7, so QuorNFC002 answers every block.
    configurar(2);
    TClass_NFCe nfce(1, "7", true, false, QString(), false);
    TReg_Transporte transporte;
    Limpa_Registro_Transporte(transporte);
    TReg_InfoAdicional info;
    Limpa_Registro_InfoAdicional(info);
    info.InfoComplementarFisco = "PEDIDO 12";
    TReg_InfoSupl supl;
    supl.QRCODE = "https://qr?p=1";
    TReg_CSRT csrt;
    csrt.UF = "PR";
    csrt.Id = 3;
    struct Caso {
        const char* nome;
        std::function<void(QString&)> chamar;
        const char* comando;  // nullptr: nothing is sent
        const char* par;      // a pair the block carries
    };
    // Works on a copy with Informar set, leaving the originals unset for the cases that must send
    // nothing.
    const auto informado = [](auto r) {
        r.Informar = true;
        return r;
    };
    const Caso casos[] = {
        {"transporte sem envio", [&](QString& st) { nfce.SetNFe_Transporte(transporte, st); }, nullptr, ""},
        {"transporte", [&](QString& st) { nfce.SetNFe_Transporte(informado(transporte), st); },
         "CNFe_SetNFe_Transporte", "CNFe_ModalidadeFrete="},
        {"informação adicional sem envio", [&](QString& st) { nfce.SetNFe_InfoAdicional(info, st); }, nullptr,
         ""},
        {"informação adicional", [&](QString& st) { nfce.SetNFe_InfoAdicional(informado(info), st); },
         "CNFe_SetNFe_InfoAdicional", "CNFe_InfoComplementarFisco=PEDIDO 12"},
        {"informação suplementar sem envio", [&](QString& st) { nfce.SetNFe_InfoSupl(supl, st); }, nullptr,
         ""},
        {"informação suplementar", [&](QString& st) { nfce.SetNFe_InfoSupl(informado(supl), st); },
         "CNFe_SetNFe_InfoSupl", "CNFe_QRCODE=https://qr?p=1"},
        {"endereços em branco", [&](QString& st) { nfce.SetNFe_URL("  ", "", st); }, nullptr, ""},
        {"só o endereço do DANFE", [&](QString& st) { nfce.SetNFe_URL(" ", " https://danfe ", st); },
         "CNFe_SetNFe_URL", "CNFe_URL_DANFE=https://danfe@#@"},
        {"CSRT", [&](QString& st) { nfce.SetNFe_CSRT(csrt, "HASH", st); }, "CNFe_SetNFe_CSRT@#@",
         "CNFe_hashCSRT=HASH"},
        {"CSRT da configuração", [&](QString& st) { nfce.SetNFe_CSRTConfig(csrt, "HASH", st); },
         "CNFe_SetNFe_CSRTConfig", "CNFe_idCSRT=3"},
    };
    QString st;
    // Done before the loop so the configuration exchange is not counted as any block's output.
    nfce.QuorFormatTx(comandoTeste(), st);  // loads and configures the engine
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The trace is read before and after each call and only the new tail is kept, isolating
        // what that one call sent.
        const QString antes = Le_Arquivo_Texto(nfce.ArquivoTrace());
        // Pre-filled so a call that sends nothing passes only if it clears the status itself.
        QString status = "--ERRO DEFAULT";
        c.chamar(status);
        const QString enviado = Le_Arquivo_Texto(nfce.ArquivoTrace()).mid(antes.size());
        if (!c.comando) {
            EXPECT_EQ(status, "");
            EXPECT_TRUE(enviado.isEmpty()) << enviado.toStdString();
            continue;
        }
        EXPECT_TRUE(enviado.contains(QString("CNFe_Comando=") + c.comando)) << enviado.toStdString();
        EXPECT_TRUE(enviado.contains(c.par)) << enviado.toStdString();
        QStringList lista;
        // For a sent block the status must equal exactly the kCNFe_Retorno value of the engine's
        // last reply.
        Split_RetornoComando(nfce.UltimaResposta(), lista);
        EXPECT_EQ(status, Get_ValorComando(kCNFe_Retorno, lista));
    }
}

// Handing a reply back needs the engine's release entry: without one (here, no engine at all) each
// routine names itself.
TEST_F(DriverNFCe, ReleasingAReplyWithoutTheEnginesEntryNamesTheRoutine) {
    // Branch 5 never loads an engine, so neither routine can find the release entry.
    TClass_NFCe nfce(1, "5", false, false, QString(), false);
    ASSERT_FALSE(nfce.Carregada());
    struct Caso {
        std::function<void(QString&)> liberar;
        const char* mensagem;
    } casos[] = {
        {[&](QString& t) { nfce.QuorLiberar_PChar(nullptr, t); },
         "Erro em TClass_NFCe.QuorLiberar_PChar carregando função QuorLiberar_PChar ou não existe"},
        {[&](QString& t) { nfce.QuorLiberar_PAnsiChar(nullptr, t); },
         "Erro em TClass_NFCe.QuorLiberar_PAnsiChar carregando função QuorLiberar_PChar ou não existe"},
    };
    for (const Caso& c : casos) {
        // Pre-filled so the check after the catch proves each routine empties its output even when
        // it throws.
        QString texto = "resposta anterior";
        try {
            c.liberar(texto);
            ADD_FAILURE() << "released without the engine: " << c.mensagem;
        } catch (const Exception& e) {
            // Both routines name QuorLiberar_PChar as the entry they looked for; only the routine
            // named first in the message differs.
            EXPECT_EQ(e.Message(), c.mensagem);
        }
        EXPECT_EQ(texto, "");
    }
}
