/*
 * Checks four groups of helpers through their visible results: the ChangedVlrMovtoByGT key in
 * StatusPDV.ini, the certificate identifier and file name, the certificate folder with its message
 * box on failure, and the fields of TProxyConfig. The file and folder tests run against the
 * program folder or a temporary folder after mrqtest::useDatabase(). Message boxes are answered
 * from a queue filled beforehand with PoliticaCaixas::Enfileirar, and every box shown is read back
 * through PoliticaCaixas::Transcricao.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "framework/PoliticaCaixas.h"
#include "framework/ProxyConfig.h"
#include "framework/UtilDLL_Certificado.h"
#include "platform/host/dk_cmyf.h"
#include "testing/Printers.h"
#include "testing/TestEnvironment.h"

namespace {

// Each test starts with no StatusPDV.ini in the program folder, so a read before any write sees a
// missing file.
class StatusPdv : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        arquivo_ = QDir(mrqtest::programFolder()).filePath("StatusPDV.ini");
        // Removing the file here keeps one test's contents from leaking into the next.
        QFile::remove(arquivo_);
    }
    // WriteOnly truncates, so each call replaces the whole file and a case sees only its own text.
    void escrever(const QByteArray& conteudo) {
        QFile f(arquivo_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    QString arquivo_;
};

// The section and key match case-insensitively, and the value is trimmed, so " 255 " reads as 255.
// A value that is not a number, a different key or a different section each read as 0.
TEST_F(StatusPdv, ReadsZeroUnlessANumberIsStored) {
    EXPECT_EQ(Le_ChangedVlrMovtoByGT(), 0);  // no file
    struct Caso {
        const char* conteudo;
        int valor;
    } casos[] = {
        {"[Status_ECF]\r\nChangedVlrMovtoByGT=1\r\n", 1},
        {"[status_ecf]\r\nchangedvlrmovtobygt= 255 \r\n", 255},
        {"[Status_ECF]\r\nChangedVlrMovtoByGT=x\r\n", 0},
        {"[Status_ECF]\r\nOutra=3\r\n", 0},
        {"[Outra]\r\nChangedVlrMovtoByGT=3\r\n", 0},
    };
    for (const auto& c : casos) {
        escrever(c.conteudo);
        EXPECT_EQ(Le_ChangedVlrMovtoByGT(), c.valor) << c.conteudo;
    }
}

// The first write makes the file, and the read gives back 7. The second write starts from a file
// with another key and changes only the value line. It keeps the order, the other line and the
// CRLF endings byte for byte.
TEST_F(StatusPdv, WritesTheKeyKeepingTheRestOfTheFile) {
    Grava_ChangedVlrMovtoByGT(7);
    EXPECT_EQ(Le_ChangedVlrMovtoByGT(), 7);
    escrever("[Status_ECF]\r\nUltimo=ok\r\nChangedVlrMovtoByGT=1\r\n");
    Grava_ChangedVlrMovtoByGT(255);
    QFile f(arquivo_);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "[Status_ECF]\r\nUltimo=ok\r\nChangedVlrMovtoByGT=255\r\n");
}

// A CNPJ, formatted or as 14 digits, gives its first 8 digits; an 11-digit CPF stays whole.
// Thirteen digits stay whole because that is not 14, and empty input gives empty.
TEST(Certificado, IdentifierAndFileName) {
    struct Caso {
        const char* documento;
        const char* id;
    } casos[] = {
        {"12.345.678/0001-90", "12345678"},
        {"12345678000190", "12345678"},
        {"123.456.789-01", "12345678901"},
        {"1234567890123", "1234567890123"},  // 13 digits: not a CNPJ
        {"", ""},
    };
    for (const auto& c : casos) EXPECT_EQ(Get_IdCertificado(c.documento), QString(c.id)) << c.documento;
    // The file name is "cd_" plus the identifier plus ".pfx", so this document gives
    // cd_12345678.pfx.
    EXPECT_EQ(Get_NomeArquivoCertificado(Get_IdCertificado("12.345.678/0001-90")), "cd_12345678.pfx");
    EXPECT_EQ(Extrai_Digitos("a1.2-3"), "123");

    // The flags are set to non-zero values first, so the all-zero result shows that
    // Init_OpcoesCertificado cleared each of the five.
    TOpcoesCertificado opcoes;
    opcoes.flags = {1, 2, 3, 4, 5};
    Init_OpcoesCertificado(opcoes);
    EXPECT_EQ(opcoes.flags, (std::array<std::uint8_t, 5>{0, 0, 0, 0, 0}));
}

// The result is always written with forward slashes and ends in a slash. The call creates both the
// Certificado folder and the sub-folder, and it succeeds again when they already exist.
TEST(Certificado, FolderIsCreatedWithItsSubFolder) {
    mrqtest::useDatabase();
    QTemporaryDir base;
    EXPECT_EQ(Get_PastaCertificado(base.path(), "nfe"), base.path() + "/Certificado/nfe/");
    EXPECT_TRUE(QDir(base.path() + "/Certificado/nfe").exists());
    // Again, with the folders there, and with a base written the Windows way.
    EXPECT_EQ(Get_PastaCertificado(base.path() + "/", ""), base.path() + "/Certificado/");
    // A trailing backslash on the base and on the sub-folder both become "/", giving
    // base/Certificado/sat/.
    EXPECT_EQ(Get_PastaCertificado(base.path() + "\\", "sat\\"), base.path() + "/Certificado/sat/");
    EXPECT_TRUE(QDir(base.path() + "/Certificado/sat").exists());
}

// A plain file named Certificado blocks the folder from being made. The call then returns an empty
// string and shows exactly one "Atenção" message naming the path it tried.
TEST(Certificado, AFolderThatCannotBeCreatedGivesNoFolder) {
    mrqtest::useDatabase();
    QTemporaryDir base;
    // A file where the folder should be.
    QFile bloqueio(base.path() + "/Certificado");
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    // One answer is queued for the one box this call is expected to show.
    PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(QString()));
    EXPECT_EQ(Get_PastaCertificado(base.path(), "nfe"), "");
    const auto caixas = PoliticaCaixas::Transcricao();
    ASSERT_EQ(caixas.size(), 1);
    EXPECT_EQ(caixas[0].caixa.tipo, PoliticaCaixas::Tipo::Mensagem);
    EXPECT_EQ(caixas[0].caixa.titulo, QString::fromUtf8("Atenção"));
    EXPECT_EQ(caixas[0].caixa.texto,
              QString::fromUtf8("Não foi possível criar pasta ") + base.path() + "/Certificado/");
}

// A new TProxyConfig holds zero or empty in every field. After the setters, ProxyHost is cut to
// 255 characters (300 becomes 255), while ProxyPass keeps all 300.
TEST(ProxyConfig, EmptyWhenNewAndOneSetterPerField) {
    TProxyConfig p;
    EXPECT_EQ(p.Fg(), 0);
    EXPECT_EQ(p.ProxyHost(), "");
    EXPECT_EQ(p.ModoConexao(), 0);
    EXPECT_EQ(p.ProxyPass(), "");
    EXPECT_EQ(p.ProxyPort(), 0);
    EXPECT_EQ(p.ProxyUser(), "");
    EXPECT_EQ(p.Servidor(), "");
    EXPECT_EQ(p.ServidorAux(), "");
    EXPECT_EQ(p.Timeout(), 0);
    EXPECT_EQ(p.ProxyTipo(), 0);

    p.SetFg(12);
    p.SetProxyHost(QString(300, u'h'));
    p.SetModoConexao(2);
    p.SetProxyPass(QString(300, u'p'));
    p.SetProxyPort(3128);
    p.SetProxyUser("usuario");
    p.SetServidor("srv");
    p.SetServidorAux("aux");
    p.SetTimeout(30);
    p.SetProxyTipo(1);
    EXPECT_EQ(p.Fg(), 12);
    EXPECT_EQ(p.ProxyHost(), QString(255, u'h'));
    EXPECT_EQ(p.ModoConexao(), 2);
    EXPECT_EQ(p.ProxyPass(), QString(300, u'p'));  // a long text
    EXPECT_EQ(p.ProxyPort(), 3128);
    EXPECT_EQ(p.ProxyUser(), "usuario");
    EXPECT_EQ(p.Servidor(), "srv");
    EXPECT_EQ(p.ServidorAux(), "aux");
    EXPECT_EQ(p.Timeout(), 30);
    EXPECT_EQ(p.ProxyTipo(), 1);
}

}  // namespace
