// Integration session keys: the name vocabulary, loading rows per branch, certificates written out
// to files (user 1 clears the older files of its prefix), list access and the default SiTEF password.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "framework/UtilCompactacao.h"
#include "masterdata/uClass_SessionKey.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

// Runs f and returns the message of the Exception it throws, or a fixed marker text when nothing
// is thrown, so tests can compare messages.
QString mensagemDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("(sem exceção)");
}

TEST(SessionKeyNomes, Vocabulary) {
    // The lookup accepts both the stored name and the description. A name in a different case
    // throws.
    EXPECT_EQ(GetIntegracaoType("TEFSITEF"), TIntegracao::TEFSITEF);
    EXPECT_EQ(GetIntegracaoType("TEF SiTEF"), TIntegracao::TEFSITEF);
    EXPECT_EQ(static_cast<int>(GetIntegracaoType("Recarga de Celular - Rede Tendência")), 41);
    EXPECT_EQ(mensagemDe([] { GetIntegracaoType("tefsitef"); }),
              "Erro em \"GetIntegracaoType\": tipo de integração desconhecido");
    EXPECT_EQ(GetIntegracaoName(static_cast<TIntegracao>(23)), "PREV_SAUDE");
    EXPECT_EQ(GetIntegracaoDescription(static_cast<TIntegracao>(23)), "PBM Orizon");
    EXPECT_EQ(mensagemDe([] { GetIntegracaoName(static_cast<TIntegracao>(42)); }),
              "Erro em \"GetIntegracaoName\": tipo de integração desconhecido");
    EXPECT_EQ(mensagemDe([] { GetIntegracaoDescription(static_cast<TIntegracao>(42)); }),
              "Erro em \"GetIntegracaoDescription\": tipo de integração desconhecido");

    // An unknown key name throws with a message naming GetKeyName, even when it is reached through
    // GetKeyType.
    EXPECT_EQ(GetKeyType("CERTIF"), TKeySession::CERTIF);
    EXPECT_EQ(static_cast<int>(GetKeyType("SENHA_SITEF")), 24);
    EXPECT_EQ(static_cast<int>(GetKeyType("tk_FcTvat_Ativado")), 64);
    // 127 is the highest key that has a name, and 128 throws.
    EXPECT_EQ(GetKeyName(static_cast<TKeySession>(127)), "ORIZON_SENHA_PROD");
    EXPECT_EQ(mensagemDe([] { GetKeyType("certif"); }), "Erro em \"GetKeyName\": key desconhecido");
    EXPECT_EQ(mensagemDe([] { GetKeyName(static_cast<TKeySession>(128)); }),
              "Erro em \"GetKeyName\": key desconhecido");

    // Each tuple is integration, key and expected file prefix. Integration 1 gives different
    // prefixes for certificate and user, and integration 15 falls back to INDEFINIDO.
    const std::tuple<int, TKeySession, const char*> prefixos[] = {
        {1, TKeySession::CERTIF, "FPOPULAR_CERTIF"}, {1, TKeySession::USUARIO, "FCIAPOP"},
        {8, TKeySession::CERTIF, "TEFSITEF"},        {22, TKeySession::CERTIF, "FUNCIONALCARD"},
        {15, TKeySession::CERTIF, "INDEFINIDO"},     {36, TKeySession::CERTIF, "OBJECTPRO"}};
    for (const auto& [integracao, key, prefixo] : prefixos)
        EXPECT_EQ(TClass_SessionKey::GetPrefixoCertificado(static_cast<TIntegracao>(integracao), key),
                  prefixo);
    // The user code is padded to three digits in the file name, so "7" becomes 007, and the file
    // sits under the comunica folder.
    EXPECT_TRUE(TClass_SessionKey::GetArquivoCertificado(TIntegracao::TEFSITEF, TKeySession::CERTIF, "7")
                    .endsWith("/comunica/TEFSITEF007.cer"));
}

class SessionKey : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"parkey"});
        // The certificate folder is removed before each test, so files left by an earlier run
        // cannot change the listing checks.
        pasta = QDir(Host_PastaPrograma()).filePath("comunica");
        QDir(pasta).removeRecursively();
        // Branch 3 has two TEFSITEF rows and one NFP row, and branch 4 has one TEFSITEF row. The
        // loads below count only the integration asked for.
        mrqtest::execSql(
            "insert into parkey values (3, '7', 'TEFSITEF', 'USUARIO', 'joao'),"
            " (3, '7', 'TEFSITEF', 'TERMINAL', 'T001'), (4, '7', 'TEFSITEF', 'USUARIO', 'maria'),"
            " (3, '7', 'NFP', 'USUARIO', 'nfp')");
    }
    // A SetUp that failed early leaves no folder: QDir("") would be the working directory.
    void TearDown() override {
        if (!pasta.isEmpty()) QDir(pasta).removeRecursively();
    }
    // Writes placeholder content to a file. A failed open aborts only this helper, not the calling
    // test.
    static void cria(const QString& arquivo) {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("velho");
    }
    QString pasta;
};

TEST_F(SessionKey, LoadsTheRowsOfTheIntegration) {
    TClass_SessionKey s(1);
    QString status = "x";
    s.Carrega_Lista_All(3, TIntegracao::TEFSITEF, status);
    EXPECT_EQ(status, "");
    ASSERT_EQ(s.Get_QtdeLista(), 2);
    QString valor;
    // Key 6 is the TERMINAL row of branch 3.
    s.GetValorValue(static_cast<TKeySession>(6), valor);  // TERMINAL
    EXPECT_EQ(valor, "T001");

    // This overload takes the integration and a branch text. An empty text loads every branch, so
    // the list holds three rows and index 2 is branch 4.
    s.Carrega_Lista_All(TIntegracao::TEFSITEF, "", status);
    TReg_PARKEY r;
    s.Get_Lista(2, r, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(r.Filial, 4);
    EXPECT_EQ(r.Valor, "maria");
    // An index outside 0..count-1, whether past the end or negative, is reported in the status
    // instead of throwing.
    s.Get_Lista(3, r, status);
    EXPECT_EQ(status, "Indexador 3 inválido");
    s.Get_Lista(-1, r, status);
    EXPECT_EQ(status, "Indexador -1 inválido");
    s.Carrega_Lista_All(TIntegracao::TEFSITEF, "4", status);
    EXPECT_EQ(s.Get_QtdeLista(), 1);
    // A branch with no rows answers "<.EOF.>".
    s.Carrega_Lista_All(9, TIntegracao::TEFSITEF, status);
    EXPECT_EQ(status, "<.EOF.>");
    s.Free_CreatePtr(true);
    EXPECT_EQ(s.Get_QtdeLista(), 0);
    // On an empty list the status reports the empty list rather than an index problem.
    s.Get_Lista(0, r, status);
    EXPECT_EQ(status, "Lista está vazia");
}

TEST_F(SessionKey, UnknownStoredNameEndsTheLoad) {
    mrqtest::execSql("insert into parkey values (3, '8', 'TEFSITEF', 'CHAVE_NOVA', 'x')");
    TClass_SessionKey s(1);
    QString status;
    // A stored key name that the vocabulary does not know makes the whole load throw, with the
    // method name prefixed to the lookup message.
    EXPECT_EQ(mensagemDe([&] { s.Carrega_Lista_All(3, TIntegracao::TEFSITEF, status); }),
              "<TClass_SessionKey.Carrega_Lista_All> Erro em \"GetKeyName\": key desconhecido");
}

TEST_F(SessionKey, CertificatesAreWrittenToFiles) {
    QDir().mkpath(pasta);
    // Placeholder files with the same prefix and with another prefix are seeded, to see which ones
    // the load for user 1 removes.
    for (const char* nome : {"TEFSITEF002.cer", "TEFSITEF010.cer", "TEFSITEF011.cer", "TEFDIRECAO003.cer"})
        cria(pasta + "/" + nome);
    mrqtest::execSql("insert into parkey values (5, '1', 'TEFSITEF', 'CERTIF', 'CERT-UM')");
    TClass_SessionKey s(1);
    QString status;
    s.Carrega_Lista_All(5, TIntegracao::TEFSITEF, status);
    QString valor;
    s.GetValorValue(TKeySession::CERTIF, valor);
    // The stored certificate text is written to a file named from the prefix and the user, and the
    // value returned becomes that file path.
    EXPECT_EQ(valor, pasta + "/TEFSITEF001.cer");
    QFile f(valor);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "CERT-UM");
    // Loading user 1 removed TEFSITEF002 and TEFSITEF010. TEFSITEF011 and the file with the other
    // prefix stayed.
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files, QDir::Name),
              QStringList({"TEFDIRECAO003.cer", "TEFSITEF001.cer", "TEFSITEF011.cer"}));

    // User 12 writes its own file and deletes nothing; a file that cannot be written leaves the
    // value empty, tells the user, and the load goes on.
    mrqtest::execSql(
        "insert into parkey values (6, '12', 'TEFSITEF', 'CERTIF', 'CERT-12'),"
        " (6, '13', 'TEFSITEF', 'CERTIF', 'CERT-13'), (6, '13', 'TEFSITEF', 'USUARIO', 'ana')");
    // A directory with the name of user 13's certificate file makes that write fail.
    QDir().mkpath(pasta + "/TEFSITEF013.cer");
    PoliticaCaixas::SetModo(PoliticaCaixas::Modo::Roteirizado);
    PoliticaCaixas::LimparTranscricao();
    // In scripted mode, the one queued answer closes the message box that the failed write shows,
    // and the transcript records the box.
    PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(""));
    s.Carrega_Lista_All(6, TIntegracao::TEFSITEF, status);
    EXPECT_EQ(status, "");
    const auto t = PoliticaCaixas::Transcricao();
    ASSERT_EQ(t.size(), 1);
    EXPECT_EQ(t[0].caixa.texto, "Erro ao obter arquivo contendo Certificado");
    ASSERT_EQ(s.Get_QtdeLista(), 3);
    TReg_PARKEY r;
    s.Get_Lista(0, r, status);
    EXPECT_EQ(r.Valor, pasta + "/TEFSITEF012.cer");
    s.Get_Lista(1, r, status);
    EXPECT_EQ(r.Valor, "");
    // User 1's file from the earlier load is still there after user 12 wrote its own file.
    EXPECT_TRUE(QFile::exists(pasta + "/TEFSITEF001.cer"));
}

TEST_F(SessionKey, DefaultSiTEFPassword) {
    ParametrosHost::Definir(ParametroHost::SenhaPadraoSiTEF, "1234");
    TClass_SessionKey s(1);
    QString status, valor;
    s.Carrega_Lista_All(3, TIntegracao::TEFSITEF, status);
    // With no SENHA_SITEF row, the value is the parameter default in encrypted form. Decrypting it
    // gives back 1234.
    s.GetValorValue(TKeySession::SENHA_SITEF, valor);
    EXPECT_FALSE(valor.isEmpty());
    EXPECT_NE(valor, "1234");
    EXPECT_EQ(Criptografa_String(false, valor, 0, true), "1234");

    mrqtest::execSql("insert into parkey values (3, '7', 'TEFSITEF', 'SENHA_SITEF', '')");
    s.Carrega_Lista_All(3, TIntegracao::TEFSITEF, status);
    s.GetValorValue(TKeySession::SENHA_SITEF, valor);
    // Once a SENHA_SITEF row exists, its stored value is used even when it is empty.
    EXPECT_EQ(valor, "") << "a stored key wins, even empty";
    s.GetValorValue(TKeySession::CERTIF, valor);
    EXPECT_EQ(valor, "");
}

}  // namespace
