// The NF-e configuration of a branch: the defaults without a row, every column with its conversion
// (passwords deciphered, the DANFE printing mode, codes that are not numbers), the branch's proxy,
// the terminal's SSL choices only where configured, one row and only one, the DANFE logo, the
// authorised XML readers, the layout versions, and the demo chain's branch.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "fiscal/ResponsavelTecnicoCTRL.h"
#include "fiscal/SegredosFiscais.h"
#include "fiscal/uClass_NFeConfig.h"
#include "framework/DateUtil.h"
#include "framework/UtilCompactacao.h"
#include "framework/UtilDLL_Chaves.h"
#include "masterdata/uClass_Filial.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

QString cifrada(const QString& senha) {
    return Criptografa_String(true, senha, kSementeSenha, true);
}

class NFeConfig : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"scfemp", "scfsrv", "parnfe", "parnfe1", "parnfeterminal", "parkey"});
        UtilDLL::SetFonteNomeComputador([] { return QStringLiteral("CAIXA07"); });
        mrqtest::execSql(
            "insert into scfemp (scf_fg, scf_estado, scf_cnpj) values (7, 'PR', '11.222.333/0007-55')");
    }
    void TearDown() override { UtilDLL::SetFonteNomeComputador({}); }

    static void parnfe(const QString& colunas = {}, const QString& valores = {}) {
        mrqtest::execSql(QStringLiteral("insert into parnfe (nfe_fg%1) values (7%2)").arg(colunas, valores));
    }
    static TReg_PARNFE consultar(TClass_NFeConfig& config, bool logo = false, bool terminal = true,
                                 const char* statusEsperado = "") {
        QString status = "x";
        config.Consultar("7", logo, terminal, status);
        EXPECT_EQ(status, statusEsperado);
        TReg_PARNFE r;
        config.Get_RegPARNFE(r);
        return r;
    }
};

TEST_F(NFeConfig, SemLinhaOsPadroes) {
    TClass_NFeConfig config(2);
    const TReg_PARNFE r = consultar(config, false, true, "<.EOF.>");
    EXPECT_EQ(r.Filial, "7");
    EXPECT_EQ(r.Ambiente, 1);
    EXPECT_EQ(r.Versao, 1);
    EXPECT_EQ(r.Orientacao_danfe, 1);
    EXPECT_FALSE(config.HasConfig("7"));
    config.Acessos().flags[13] = false;
    QString status;
    config.Consultar("7", false, false, status);
    EXPECT_EQ(status, "Usuário TESTE sem acesso a consultar");
}

TEST_F(NFeConfig, CadaColunaComSuaConversao) {
    mrqtest::execSql(
        QStringLiteral("insert into scfsrv (srv_fg, srv_proxy_host, srv_proxy_port, srv_proxy_user, "
                       "srv_proxy_pass) values (1, 'proxy.loja', '8080', 'px', '%1')")
            .arg(Criptografa_String(true, "pxs", kSementeSenhaProxy, true)));
    parnfe(
        ", nfe_ambiente, nfe_versao, nfe_timeout, nfe_tipo_certificado, nfe_nserie_certificado, "
        "nfe_senha_certificado, nfe_emissao_certificado, nfe_validade_certificado, nfe_orientacao_danfe, "
        "nfe_impressao_danfe, nfe_servidor_email, nfe_porta_email, nfe_tipo_conexao_email, "
        "nfe_usuario_email, "
        "nfe_senha_email, nfe_assunto_email, nfe_mensagem_email, nfe_permitir_conjugada_icms_iss, "
        "nfe_permitir_puramente_iss, nfe_ssllib, nfe_sslcryptlib, nfe_sslhttplib, nfe_sslxmlsignlib, "
        "nfe_ssltype, nfe_venda_nao_presencial",
        ", 0, 3, 30000, 1, 'A3SERIE', '" + cifrada("s3nh@'a3") +
            "', '2025-01-02', '2027-01-02', 2, '1', 'smtp.loja', 587, 2, 'nfe@loja', '" + cifrada("c0rre10") +
            "', 'NF-e', '" + QString(400, 'm') + "', '1', '0', '2', 'x', '1', '3', '4', 'True'");
    TClass_NFeConfig config(2);
    const TReg_PARNFE r = consultar(config);
    EXPECT_EQ(r.UF, "PR");
    EXPECT_EQ(r.Ambiente, 0);
    EXPECT_EQ(r.AmbienteTrabalho, 2) << "production in a normal database";
    EXPECT_EQ(r.Versao, 3);
    EXPECT_EQ(r.Timeout, 30000);
    EXPECT_EQ(r.Certificado.Tipo, 1);
    EXPECT_EQ(r.Certificado.NumeroSerie, "A3SERIE");
    EXPECT_EQ(r.Certificado.Senha, "s3nh@'a3");
    EXPECT_EQ(r.Certificado.DataEmissao, DateUtil::diasDeData(QDate(2025, 1, 2)));
    EXPECT_EQ(r.Certificado.DataValidade, DateUtil::diasDeData(QDate(2027, 1, 2)));
    EXPECT_EQ(r.Orientacao_danfe, 2);
    EXPECT_EQ(r.Impressao_danfe, 1);
    EXPECT_EQ(r.ImpressoraRede_danfe, "");
    EXPECT_EQ(r.ProxyHost, "proxy.loja");
    EXPECT_EQ(r.ProxyPort, 8080);
    EXPECT_EQ(r.ProxyPass, "pxs");
    EXPECT_EQ(r.Porta_email, 587);
    EXPECT_EQ(r.Senha_email, "c0rre10");
    EXPECT_EQ(r.Mensagem_email.size(), 400);
    EXPECT_TRUE(r.PermitirConjugadaICMSISS);
    EXPECT_FALSE(r.PermitirPuramenteISS);
    EXPECT_EQ(r.SSLlib, 2);
    EXPECT_EQ(r.SSLcryptlib, 0) << "not a number";
    EXPECT_EQ(r.SSLtype, 4);
    EXPECT_TRUE(r.VendaNaoPresencial);
    EXPECT_TRUE(config.HasConfig_ByNum(7));

    // A code that must be a number and is not fails the reading.
    mrqtest::execSql("alter table parnfe modify nfe_porta_email varchar(10) not null default '0'");
    mrqtest::execSql("update parnfe set nfe_porta_email = 'smtp'");
    QString status;
    EXPECT_THROW(config.Consultar("7", false, false, status), Exception);
    mrqtest::execSql("update parnfe set nfe_porta_email = '0'");
    mrqtest::execSql("alter table parnfe modify nfe_porta_email int not null default 0");
}

TEST_F(NFeConfig, ModoDeImpressaoDoDANFE) {
    for (const auto& [valor, modo, impressora] : {std::tuple{"0", 0, ""},
                                                  {"1", 1, ""},
                                                  {"PRN1", 2, "PRN1"},
                                                  {"", 2, ""},
                                                  {"\\\\srv\\danfe", 2, "\\\\srv\\danfe"}}) {
        mrqtest::clearTables({"parnfe"});
        parnfe(", nfe_impressao_danfe", QStringLiteral(", '%1'").arg(QString(valor).replace("\\", "\\\\")));
        TClass_NFeConfig config(2);
        const TReg_PARNFE r = consultar(config);
        EXPECT_EQ(r.Impressao_danfe, modo) << valor;
        EXPECT_EQ(r.ImpressoraRede_danfe, impressora) << valor;
    }
}

// The non-presential sale flag is read leniently: a number or the words, anything else false.
TEST_F(NFeConfig, VendaNaoPresencialLidaSemFalhar) {
    for (const auto& [valor, esperado] : {std::pair{"1", true},
                                          {"0", false},
                                          {"2", true},
                                          {"True", true},
                                          {"false", false},
                                          {"sim", false},
                                          {"", false}}) {
        mrqtest::clearTables({"parnfe"});
        parnfe(", nfe_venda_nao_presencial", QStringLiteral(", '%1'").arg(valor));
        TClass_NFeConfig config(2);
        EXPECT_EQ(consultar(config).VendaNaoPresencial, esperado) << valor;
    }
}

TEST_F(NFeConfig, EscolhaSSLDoTerminalSoQuandoConfigurado) {
    parnfe(", nfe_ssllib, nfe_sslcryptlib, nfe_sslhttplib, nfe_sslxmlsignlib, nfe_ssltype",
           ", '1', '1', '1', '1', '1'");
    const QString terminal = TClass_NFeConfig::Get_IdTerminal();
    EXPECT_EQ(terminal, "CAIXA07" + Get_SerialVolume());
    TClass_NFeConfig config(2);
    mrqtest::execSql(
        QStringLiteral("insert into parnfeterminal values (7, '%1', 0, 0, 4, 4, 4, 4, 4)").arg(terminal));
    EXPECT_EQ(consultar(config).SSLlib, 1) << "not configured";
    mrqtest::execSql("update parnfeterminal set nfet_configurado = 1, nfet_ssltype = 0");
    TReg_PARNFE r = consultar(config);
    EXPECT_EQ(r.SSLlib, 4);
    EXPECT_EQ(r.SSLtype, 0) << "a zero replaces too";
    EXPECT_EQ(consultar(config, false, false).SSLlib, 1) << "without the terminal's choices";
    mrqtest::execSql("update parnfeterminal set nfet_terminal = 'OUTRO'");
    EXPECT_EQ(consultar(config).SSLlib, 1) << "another terminal's row";
}

TEST_F(NFeConfig, UmaLinhaESoUma) {
    TClass_NFeConfig config(2);
    EXPECT_FALSE(config.HasConfig_ByNum(7));
    parnfe();
    EXPECT_TRUE(config.HasConfig_ByNum(7));
    mrqtest::execSql("alter table parnfe drop primary key");
    parnfe();
    EXPECT_FALSE(config.HasConfig_ByNum(7));
    mrqtest::execSql("delete from parnfe; alter table parnfe add primary key (nfe_fg)");
}

// The DANFE logo: the stored picture in its file (inflated when stored compressed, as stored when
// not); an empty extension, or one that would leave the folder, means no logo.
TEST_F(NFeConfig, LogoDoDANFE) {
    const QString pasta = QDir(mrqtest::programFolder()).filePath("importacao/");
    const QString arquivo = pasta + "LOGO_DANFE_QUORVEL_FG7.bmp";
    const char dados[] = "BM\x00\x01\x81\x8d logo";
    const QByteArray bmp(dados, sizeof(dados) - 1);
    QFile origem(mrqtest::programFolder() + "/origem.bmp");
    ASSERT_TRUE(origem.open(QIODevice::WriteOnly));
    origem.write(bmp);
    origem.close();
    const QString compactado = Compacta_Arquivo(origem.fileName());
    // A folder of that name would let "/../x.bmp" land beside the logo.
    QDir().mkpath(pasta + "LOGO_DANFE_QUORVEL_FG7");
    const struct {
        const char* nome;
        QString extensao;
        QString blob;
        QByteArray esperado;  // the file's bytes; empty: no logo
    } casos[] = {
        {"compressed", ".bmp", compactado, bmp},
        {"stored as it is", ".bmp", "BMcru", "BMcru"},
        {"blank extension", "   ", compactado, {}},
        {"extension that names a folder", "/../x.bmp", compactado, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        mrqtest::clearTables({"parnfe"});
        QFile::remove(arquivo);
        parnfe(", nfe_extensao_logo_danfe, nfe_logo_danfe",
               QStringLiteral(", '%1', '%2'").arg(c.extensao, c.blob));
        TClass_NFeConfig config(2);
        const TReg_PARNFE r = consultar(config, true);
        if (c.esperado.isEmpty()) {
            EXPECT_EQ(r.Logo_danfe, "");
            continue;
        }
        EXPECT_EQ(QDir::cleanPath(r.Logo_danfe), QDir::cleanPath(arquivo));
        QFile f(r.Logo_danfe);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.esperado);
    }
    EXPECT_FALSE(QFile::exists(pasta + "x.bmp"));
}

TEST_F(NFeConfig, LeitoresAutorizadosDoXML) {
    TClass_NFeConfig config(2);
    QString status;
    TReg_PARNFE1 item;
    config.Get_ItemLista_PARNFE1(0, item, status);
    EXPECT_EQ(status, "Falha ao resgatar os dados da lista de CNPJ/CPF.");
    config.Carregar_PARNFE1(7, status);
    EXPECT_EQ(status, "<.EOF.>");
    EXPECT_EQ(config.Get_QtdeLista_PARNFE1(), 0);
    mrqtest::execSql(
        "insert into parnfe1 values (7, '11444777000161', 'CONTABIL'), (7, '52998224725', 'CONTADOR'), "
        "(8, '99999999000191', 'OUTRA FILIAL')");
    config.Carregar_PARNFE1(7, status);
    EXPECT_EQ(status, "");
    ASSERT_EQ(config.Get_QtdeLista_PARNFE1(), 2);
    config.Get_ItemLista_PARNFE1(1, item, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(item.CPFCNPJ, "52998224725");
    EXPECT_EQ(item.Razao, "CONTADOR");
    config.Free_CreatePtr_PARNFE1(false);
    EXPECT_EQ(config.Get_QtdeLista_PARNFE1(), 0);
}

TEST(NFeConfigVersao, VersaoDoLayout) {
    for (const auto& [codigo, versao] :
         {std::pair{0, "1.10"}, {1, "2.00"}, {2, "3.10"}, {3, "4.00"}, {7, "3.10"}})
        EXPECT_EQ(TClass_NFeConfig::Get_VersaoLayout(codigo).toString(2), versao) << codigo;
}

// The demo chain's branch 1 issues NF-e in homologation; its stored secrets decipher.
TEST_F(NFeConfig, FilialDaDemonstracao) {
    mrqtest::clearTables({"scfemp", "resptecnico", "csrtuf"});
    for (const char* arquivo : {"/db/demo/03_masterdata.sql", "/db/demo/08_fiscal_nfe.sql"}) {
        QFile demo(mrqtest::sourceDir() + arquivo);
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly)) << arquivo;
        mrqtest::execSql(QString::fromUtf8(demo.readAll()));
    }
    TClass_NFeConfig config(2);
    QString status;
    config.Consultar_ByNum(1, false, true, status);
    ASSERT_EQ(status, "");
    TReg_PARNFE r;
    config.Get_RegPARNFE(r);
    EXPECT_EQ(r.Ambiente, 1);
    EXPECT_EQ(r.AmbienteTrabalho, 1);
    EXPECT_EQ(r.Versao, 3);
    EXPECT_EQ(r.UF, "SP");
    EXPECT_EQ(r.Certificado.Senha, "demo-a1")
        << "the password scripts/certificado_demo gives the certificate";
    config.Carregar_PARNFE1(1, status);
    EXPECT_EQ(config.Get_QtdeLista_PARNFE1(), 1);
    TCSRTCTRL csrt(2);
    ASSERT_NE(csrt.Retrieve("SP"), nullptr);
    EXPECT_EQ(csrt.Retrieve("SP")->Codigo, "CSRT-DEMO-SP-0001");
}

}  // namespace
