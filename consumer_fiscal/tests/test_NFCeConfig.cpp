// NFC-e configuration of a branch and terminal: defaults without a row, every column read with
// its conversion, the environment tied to the branch's customer code, the terminal's SSL choice,
// the working environment, the technical responsible and the state's CSRT.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "consumer_fiscal/uClass_NFCeConfig.h"
#include "consumer_fiscal/uClass_SATConfig.h"
#include "documents/OperacoesNota.h"
#include "framework/DateUtil.h"
#include "framework/PoliticaCaixas.h"
#include "framework/UtilCompactacao.h"
#include "framework/UtilDLL_Chaves.h"
#include "masterdata/uClass_Filial.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

// Each test starts with the NFC-e tables emptied, a fixed computer name and branch 7 in state PR
// with customer 4321. The environment cipher below is tied to that customer code.
class NFCeConfig : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables(
            {"scfemp", "scfsrv", "parnfce", "parnfceterminal", "resptecnico", "csrtuf", "parkey"});
        // A constant computer name makes Get_IdTerminal give the same terminal id on every run.
        // TearDown removes this source again.
        UtilDLL::SetFonteNomeComputador([] { return QStringLiteral("CAIXA01"); });
        QString id;
        // Read after the name source is set, so it is the id the configuration will look up in
        // parnfceterminal.
        TClass_NFCeConfig::Get_IdTerminal(id);
        terminal = id;
        // scf_cliente 4321 is the code each CriptografarAmbienteNFCe call in these tests uses. An
        // environment ciphered for another code reads as 1.
        mrqtest::execSql(
            "insert into scfemp (scf_fg, scf_razao, scf_estado, scf_cliente) values "
            "(7, 'FARMACIA 7', 'PR', 4321)");
        config = std::make_unique<TClass_NFCeConfig>(1);
    }
    void TearDown() override { UtilDLL::SetFonteNomeComputador({}); }
    // Both strings start with ", " and follow nfce_fg and the branch. For example,
    // insereParnfce(7, ", nfce_timeout", ", 30") runs "insert into parnfce (nfce_fg, nfce_timeout)
    // values (7, 30)".
    static void insereParnfce(int fg, const QString& colunas = {}, const QString& valores = {}) {
        mrqtest::execSql(
            QString("insert into parnfce (nfce_fg%1) values (%2%3)").arg(colunas).arg(fg).arg(valores));
    }
    // Wraps text in single quotes without escaping. The tests pass it ciphered text and plain
    // constants.
    static QString q(const QString& t) { return "'" + t + "'"; }
    QString terminal;
    std::unique_ptr<TClass_NFCeConfig> config;
};

}  // namespace

TEST_F(NFCeConfig, BranchWithoutRowAnswersEofWithTheDefaults) {
    QString status;
    // Branch 7 exists in scfemp but has no parnfce row.
    config->Consultar("7", true, status);
    EXPECT_EQ(status, "<.EOF.>");
    TReg_PARNFCE r;
    config->Get_RegPARNFCE(r);
    EXPECT_EQ(r.Filial, "7");
    // Without a row the record keeps its defaults: environment 1, version 1, the DANFE mail on and
    // a timeout of 0.
    EXPECT_EQ(r.Ambiente, 1);
    EXPECT_EQ(r.Versao, 1);
    EXPECT_TRUE(r.DanfeImprimeEmail);
    EXPECT_EQ(r.Timeout, 0);
    EXPECT_FALSE(config->HasConfig("7"));
    // HasConfig answers false by the text "7" and by the number 7 alike.
    EXPECT_FALSE(config->HasConfig_ByNum(7));
}

TEST_F(NFCeConfig, EveryColumnIsReadWithItsConversion) {
    // Columns and values are listed in the same order. The environment is ciphered for customer
    // 4321, and both passwords are ciphered with kSementeSenha.
    insereParnfce(
        7,
        ", nfce_ambiente, nfce_versao, nfce_timeout, nfce_tipo_certificado, nfce_nserie_certificado,"
        " nfce_senha_certificado, nfce_emissao_certificado, nfce_validade_certificado, nfce_ident_token,"
        " nfce_token, nfce_servidor_email, nfce_porta_email, nfce_tipo_conexao_email, nfce_usuario_email,"
        " nfce_senha_email, nfce_assunto_email, nfce_mensagem_email, nfce_terminal_email,"
        " nfce_contingencia_automatica, nfce_justificativa, nfce_envio_automatico,"
        " nfce_tempo_contingencia_automatica, nfce_tipo_contingencia, nfce_mensagem_danfe,"
        " nfce_somente_viacliente, nfce_danfe_imprime_email, nfce_permitir_conjugada_icms_iss,"
        " nfce_permitir_puramente_iss, nfce_transportadora, nfce_versao_qrcode, nfce_ssllib,"
        " nfce_sslcryptlib, nfce_sslhttplib, nfce_sslxmlsignlib, nfce_ssltype, nfce_justificativa_manual,"
        " nfce_venda_nao_presencial",
        ", " + q(TClass_NFCeConfig::CriptografarAmbienteNFCe(0, "4321")) + ", 2, 30, 1, 'ABC123', " +
            q(Criptografa_String(true, "s3nh@'x", kSementeSenha, true)) +
            ", '2024-01-15', '2027-01-15', '000001', 'TOKEN-CSC', 'smtp.exemplo', 587, 2, 'loja7', " +
            q(Criptografa_String(true, "correio", kSementeSenha, true)) +
            ", 'NFC-e', 'Segue a nota', 'CAIXA01', 1, 'Sem rede', 1, 45, 9, 'Volte sempre', 1, 0, 1, 1,"
            " 555, 2, 1, 2, 3, 4, 5, 'Manual', 1");
    mrqtest::execSql(
        "insert into scfsrv (srv_fg, srv_proxy_host, srv_proxy_port) values (7, 'proxy.loja', '8080')");
    // Two technical responsible rows. The record takes id 2, the row whose last column is 0.
    mrqtest::execSql(
        "insert into resptecnico values (2, '11.222.333/0001-81', 'Ana', 'a@b.com', '4133334444', 0),"
        " (1, '99', 'Inativo', '', '', 1)");
    // CSRT rows for two states; the branch's state PR selects CSRTPR.
    mrqtest::execSql("insert into csrtuf values ('PR', 5, 'CSRTPR', 0), ('SP', 1, 'CSRTSP', 0)");

    // Starts as "x" so that an empty status proves Consultar wrote it on success.
    QString status = "x";
    config->Consultar("7", true, status);
    ASSERT_EQ(status, "");
    TReg_PARNFCE r;
    config->Get_RegPARNFCE(r);
    EXPECT_EQ(r.Filial, "7");
    EXPECT_EQ(r.UF, "PR");
    // Stored environment 0 on a database without the homologation mark gives working environment
    // 2, as the working-environment cases also show.
    EXPECT_EQ(r.Ambiente, 0);
    EXPECT_EQ(r.AmbienteTrabalho, 2);  // database not marked for homologation
    EXPECT_EQ(r.Versao, 2);
    EXPECT_EQ(r.Timeout, 30);
    EXPECT_EQ(r.Certificado.Tipo, 1);
    EXPECT_EQ(r.Certificado.NumeroSerie, "ABC123");
    // Deciphered back in full, the single quote included. The quote only reached SQL in ciphered
    // form.
    EXPECT_EQ(r.Certificado.Senha, "s3nh@'x");
    // Dates are compared as day counts from DateUtil::diasDeData.
    EXPECT_EQ(r.Certificado.DataEmissao, DateUtil::diasDeData(QDate(2024, 1, 15)));
    EXPECT_EQ(r.Certificado.DataValidade, DateUtil::diasDeData(QDate(2027, 1, 15)));
    EXPECT_EQ(r.IdentToken, "000001");
    EXPECT_EQ(r.Token, "TOKEN-CSC");
    EXPECT_EQ(r.ServidorEmail, "smtp.exemplo");
    EXPECT_EQ(r.PortaEmail, 587);
    EXPECT_EQ(r.TipoConexaoEmail, 2);
    EXPECT_EQ(r.UsuarioEmail, "loja7");
    EXPECT_EQ(r.SenhaEmail, "correio");
    EXPECT_EQ(r.AssuntoEmail, "NFC-e");
    EXPECT_EQ(r.MensagemEmail, "Segue a nota");
    EXPECT_EQ(r.TerminalEmail, "CAIXA01");
    EXPECT_TRUE(r.ContingenciaAutomatica);
    EXPECT_EQ(r.Justificativa, "Sem rede");
    EXPECT_TRUE(r.EnvioAutomatico);
    EXPECT_EQ(r.TempoContingenciaAutomatica, 45);
    EXPECT_EQ(r.TipoContingencia, 9);
    EXPECT_EQ(r.MensagemDanfe, "Volte sempre");
    EXPECT_TRUE(r.SomenteViaCliente);
    EXPECT_FALSE(r.DanfeImprimeEmail);
    EXPECT_TRUE(r.PermitirConjugadaICMSISS);
    EXPECT_TRUE(r.PermitirPuramenteISS);
    EXPECT_EQ(r.Transportadora, 555);
    EXPECT_EQ(r.VersaoQRCode, 2);
    EXPECT_EQ(r.SSLLib, 1);
    EXPECT_EQ(r.SSLCryptLib, 2);
    EXPECT_EQ(r.SSLHttpLib, 3);
    EXPECT_EQ(r.SSLXmlSignLib, 4);
    EXPECT_EQ(r.SSLType, 5);
    EXPECT_EQ(r.JustificativaManual, "Manual");
    EXPECT_TRUE(r.VendaNaoPresencial);
    EXPECT_EQ(r.RespTecnico.Id, 2);
    EXPECT_EQ(r.RespTecnico.Contato, "Ana");
    EXPECT_EQ(r.CSRT.UF, "PR");
    EXPECT_EQ(r.CSRT.Codigo, "CSRTPR");
    EXPECT_TRUE(config->HasConfig("7"));
}

// The branch's proxy (scfsrv) reaches the loaded record, its password deciphered.
TEST_F(NFCeConfig, ProxyOfTheBranchIsCarried) {
    // A bare row for branch 7 is enough for Consultar to find the branch.
    insereParnfce(7);
    mrqtest::execSql(
        "insert into scfsrv (srv_fg, srv_proxy_host, srv_proxy_port, srv_proxy_user, srv_proxy_pass) values "
        "(7, 'proxy.loja', '8080', 'px', " +
        q(Criptografa_String(true, "pxs", kSementeSenhaProxy, true)) + ")");
    TReg_ProxyFilial direto;
    // Reading the proxy directly first separates a failure of the proxy read from a failure of
    // Consultar.
    Carrega_ProxyFilial(2, 7, direto);
    ASSERT_EQ(direto.Host, "proxy.loja");
    QString status = "x";
    config->Consultar("7", false, status);
    ASSERT_EQ(status, "");
    TReg_PARNFCE r;
    config->Get_RegPARNFCE(r);
    EXPECT_EQ(r.ProxyHost, "proxy.loja");
    // The port is stored as the text '8080' and reaches the record as the number 8080.
    EXPECT_EQ(r.ProxyPorta, 8080);
    EXPECT_EQ(r.ProxyUsuario, "px");
    EXPECT_EQ(r.ProxySenha, "pxs");
}

TEST_F(NFCeConfig, StoredEnvironmentCountsOnlyForTheBranchCustomer) {
    struct Caso {
        const char* nome;
        QString armazenado;
        int esperado;
        bool avisoChave;
    };
    // The plain form is environment, dash, customer code, as in "2-4321". The same customer gives
    // back the stored environment. Another customer, or empty text, gives 1. Text ciphered with
    // another seed also gives 1 and shows one key-mismatch box.
    const Caso casos[] = {
        {"same customer, homologation", TClass_NFCeConfig::CriptografarAmbienteNFCe(2, "4321"), 2, false},
        {"same customer, production", TClass_NFCeConfig::CriptografarAmbienteNFCe(1, "4321"), 1, false},
        {"other customer", TClass_NFCeConfig::CriptografarAmbienteNFCe(2, "4322"), 1, false},
        {"empty", QString(), 1, false},
        {"another seed", Criptografa_String(true, "2-4321", kSementeSenha, true), 1, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The answer is queued before the transcript is cleared. Clearing the transcript does not
        // empty the queue of answers.
        if (c.avisoChave) PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(QString()));
        PoliticaCaixas::LimparTranscricao();
        EXPECT_EQ(config->DescriptografaAmbiente(c.armazenado, 7), c.esperado);
        const auto t = PoliticaCaixas::Transcricao();
        ASSERT_EQ(t.size(), c.avisoChave ? 1 : 0);
        if (c.avisoChave) {
            EXPECT_EQ(t[0].caixa.texto, "Chave de descriptografia difere da chave de criptografica");
        }
    }
    // A branch that cannot be read makes the customer unknown.
    EXPECT_EQ(config->DescriptografaAmbiente(TClass_NFCeConfig::CriptografarAmbienteNFCe(2, "0"), 99), 1);
    // A deciphered value whose environment is no number fails with the routine's tag.
    const QString ruim = Criptografa_String(true, "x-4321", kSementeAmbienteNFCe, true);
    try {
        TClass_NFCeConfig::DescriptografarAmbienteNFCe(ruim, "4321");
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith("<DescriptografarAmbienteNFCe>: ")) << e.Message().toStdString();
    }
}

TEST_F(NFCeConfig, TerminalRowReplacesTheSslChoiceOnlyWhenConfigured) {
    struct Caso {
        const char* nome;
        QString linha;  // parnfceterminal values after the key, or empty for no row
        int ssllib, ssltype;
    };
    // A row whose first value is 0 changes nothing. A row starting with 1 replaces the branch's
    // values, even with zeros.
    const Caso casos[] = {
        {"no terminal row keeps the branch", QString(), 1, 5},
        {"row not configured keeps the branch", "0, 1, 3, 3, 3, 3, 3", 1, 5},
        {"configured row replaces, zeros included", "1, 0, 0, 2, 0, 0, 0", 0, 0},
        {"row of another terminal is ignored", "*", 1, 5},
    };
    // The branch's own choice: SSL library 1, type 5.
    insereParnfce(7, ", nfce_ambiente, nfce_ssllib, nfce_ssltype",
                  ", " + q(TClass_NFCeConfig::CriptografarAmbienteNFCe(1, "4321")) + ", 1, 5");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mrqtest::clearTables({"parnfceterminal"});
        // "*" adds a configured row for terminal 'OUTRO', which does not match this computer's id.
        if (c.linha == "*")
            mrqtest::execSql("insert into parnfceterminal values (7, 'OUTRO', 1, 0, 9, 9, 9, 9, 9)");
        else if (!c.linha.isEmpty())
            mrqtest::execSql(
                QString("insert into parnfceterminal values (7, '%1', %2)").arg(terminal, c.linha));
        QString status = "x";
        // Read by number with true as the second argument, which is the mode that applies the
        // terminal's row.
        config->Consultar_ByNum(7, true, status);
        ASSERT_EQ(status, "");
        TReg_PARNFCE r;
        config->Get_RegPARNFCE(r);
        EXPECT_EQ(r.SSLLib, c.ssllib);
        EXPECT_EQ(r.SSLType, c.ssltype);
    }
    // Without the terminal the branch's choice stays even with a configured row.
    mrqtest::execSql(
        QString("insert into parnfceterminal values (7, '%1', 1, 0, 4, 4, 4, 4, 4)").arg(terminal));
    QString status;
    // With false as the second argument, the configured row of this terminal is not applied and
    // library 1 stays.
    config->Consultar("7", false, status);
    TReg_PARNFCE r;
    config->Get_RegPARNFCE(r);
    EXPECT_EQ(r.SSLLib, 1);
}

TEST_F(NFCeConfig, WorkingEnvironmentFollowsTheHomologationMark) {
    struct Caso {
        int ambiente;
        bool marcado;
        int esperado;
    };
    // Each case is stored environment, homologation mark, then working environment. For example 1
    // unmarked gives 1, 2 unmarked gives 0, 1 marked gives 2, 0 marked gives 3 and 0 unmarked
    // gives 2.
    const Caso casos[] = {{1, false, 1}, {2, false, 0}, {1, true, 2}, {0, true, 3}, {0, false, 2}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.ambiente << (c.marcado ? " marked" : " not marked"));
        // parkey is cleared as well because the mark is a parkey row.
        mrqtest::clearTables({"parnfce", "parkey"});
        if (c.marcado)
            mrqtest::execSql(
                "insert into parkey values (0, 'HOMOLOGACAOSEFAZNFE', 'HOMOLOGACAOSEFAZNFE',"
                " 'HOMOLOGACAOSEFAZNFE', null)");
        insereParnfce(7, ", nfce_ambiente",
                      ", " + q(TClass_NFCeConfig::CriptografarAmbienteNFCe(c.ambiente, "4321")));
        QString status = "x";
        config->Consultar("7", true, status);
        ASSERT_EQ(status, "");
        TReg_PARNFCE r;
        config->Get_RegPARNFCE(r);
        EXPECT_EQ(r.AmbienteTrabalho, c.esperado);
    }
}

TEST_F(NFCeConfig, MissingContingencyKindColumnReadsZero) {
    // The row is written while the column still exists, and the column is dropped afterwards.
    insereParnfce(7, ", nfce_tipo_contingencia", ", 4");
    mrqtest::execSql("alter table parnfce drop column nfce_tipo_contingencia");
    isFieldExists("parnfce", "nfce_tipo_contingencia", 1);
    QString status = "x";
    config->Consultar("7", false, status);
    // A missing column does not fail the read; it leaves the contingency kind at 0.
    EXPECT_EQ(status, "");
    TReg_PARNFCE r;
    config->Get_RegPARNFCE(r);
    EXPECT_EQ(r.TipoContingencia, 0);
    // Restores the column with its default so later tests find parnfce as before.
    mrqtest::execSql("alter table parnfce add column nfce_tipo_contingencia tinyint not null default 0");
    isFieldExists("parnfce", "nfce_tipo_contingencia", 1);
}

// The branch's certificate goes to the shared store under the company's CNPJ root and comes back as
// a file; only the row it replaces goes (another branch's A3 stays).
TEST_F(NFCeConfig, CertificateStoredAndLoadedThroughTheStore) {
    mrqtest::clearTables({"certificadodigital"});
    // The company's CNPJ root 11222333 is what the certificadodigital rows below are keyed by.
    mrqtest::execSql("update scfemp set scf_cnpj = '11.222.333/0007-55' where scf_fg = 7");
    // Branch 0 holds an older certificate, and branch 9 holds an A3 without a file.
    mrqtest::execSql(
        "insert into certificadodigital (cd_fg, cd_cnpj_base, cd_tipo_certificado, cd_numero_serie) values "
        "(0, '11222333', 0, 'ANTIGO'), (9, '11222333', 1, 'A3DA9')");
    insereParnfce(7,
                  ", nfce_tipo_certificado, nfce_nserie_certificado, nfce_senha_certificado, "
                  "nfce_emissao_certificado, nfce_validade_certificado",
                  ", 0, 'S3R13', " + q(Criptografa_String(true, "pfx-senha", kSementeSenha, true)) +
                      ", '2025-01-01', '2027-01-01'");
    QString status;
    config->Consultar("7", false, status);
    ASSERT_EQ(status, "");
    QTemporaryDir pasta;
    QFile arquivo(pasta.filePath("origem.pfx"));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write("conteudo do pfx");
    arquivo.close();
    TReg_Certificado doArquivo;
    // The MD5 and path of the source file are handed to Gravar_Certificado.
    doArquivo.MD5 = GetMD5File(arquivo.fileName());
    doArquivo.Caminho = arquivo.fileName();
    config->Gravar_Certificado(doArquivo);
    EXPECT_EQ(mrqtest::queryColumn("select concat(cd_fg, '|', cd_numero_serie, '|', cd_nome_arquivo) from "
                                   "certificadodigital order by cd_fg"),
              (QStringList{"0|S3R13|cd_S3R13.pfx", "9|A3DA9|"}));
    TReg_PARNFCE r;
    config->Get_RegPARNFCE(r);
    EXPECT_EQ(r.Certificado.NomeArquivo, "cd_S3R13.pfx");
    EXPECT_EQ(r.Certificado.Caminho, arquivo.fileName());

    QTemporaryDir outra;
    // Starts as true so that false proves Carregar_Certificado reported success.
    bool falhou = true;
    QString mensagem;
    // Loading into another folder writes the stored file there under its stored name, and its
    // password and dates come back with it.
    config->Carregar_Certificado(outra.path(), falhou, mensagem);
    EXPECT_FALSE(falhou);
    config->Get_RegPARNFCE(r);
    EXPECT_EQ(r.Certificado.Caminho, outra.filePath("cd_S3R13.pfx"));
    EXPECT_EQ(r.Certificado.Senha, "pfx-senha");
    EXPECT_EQ(r.Certificado.DataValidade, DateUtil::diasDeData(QDate(2027, 1, 1)));
    QFile escrito(r.Certificado.Caminho);
    ASSERT_TRUE(escrito.open(QIODevice::ReadOnly));
    EXPECT_EQ(escrito.readAll(), "conteudo do pfx");
}

// A stored password that is not enciphered text fails naming the column, never its text.
TEST_F(NFCeConfig, BrokenStoredPasswordIsNotShown) {
    // Plain text where ciphered text is expected, so deciphering fails.
    insereParnfce(7, ", nfce_senha_email", ", 'segredo-em-claro'");
    QString status;
    try {
        config->Consultar("7", false, status);
        ADD_FAILURE() << "read";
    } catch (const Exception& e) {
        // The message must name the column and must not show its content.
        EXPECT_TRUE(e.Message().contains("nfce_senha_email")) << e.Message().toStdString();
        EXPECT_FALSE(e.Message().contains("segredo")) << e.Message().toStdString();
    }
}

TEST(NFCeConfigVersao, LayoutVersionOfAVersionCode) {
    // Version codes 0 and 1 give layout 3.10; codes 2 and 3 give 4.00.
    EXPECT_EQ(TClass_NFCeConfig::Get_VersaoLayout(0).toString(2), "3.10");
    EXPECT_EQ(TClass_NFCeConfig::Get_VersaoLayout(1).toString(2), "3.10");
    EXPECT_EQ(TClass_NFCeConfig::Get_VersaoLayout(2).toString(2), "4.00");
    EXPECT_EQ(TClass_NFCeConfig::Get_VersaoLayout(3).toString(2), "4.00");
}

// The demo's homologation settings of branch 1 (db/demo/homologacao): on a database not marked for
// homologation they offer the NFC-e and S@T homologation operations; on a marked one, where the
// notes themselves are test notes, only the S@T one (its environment is its own). The NFC-e mails
// its XML through the loopback mail server whose port scripts/run gives (@porta_smtp).
TEST_F(NFCeConfig, DemoHomologationOffersNFCeAndSAT) {
    mrqtest::clearTables({"satpar", "nfceparuf"});
    // Branch 1 must exist before the demo script runs, since its settings belong to that branch.
    mrqtest::execSql(
        "insert into scfemp (scf_fg, scf_razao, scf_estado, scf_cliente) values (1, 'MATRIZ', 'SP', 1)");
    QFile demo(mrqtest::sourceDir() + "/db/demo/homologacao/09_consumer_fiscal_homologacao.sql");
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    // The variable is set in the same batch, before the script, so the script can read
    // @porta_smtp.
    mrqtest::execSql("set @porta_smtp = 2525; " + QString::fromUtf8(demo.readAll()));
    {
        QString status = "x";
        config->Consultar("1", false, status);
        ASSERT_EQ(status, "");
        TReg_PARNFCE r;
        config->Get_RegPARNFCE(r);
        EXPECT_EQ(r.ServidorEmail, "127.0.0.1");
        EXPECT_EQ(r.PortaEmail, 2525);
        // Connection kind 0 is the plain SMTP the loopback server speaks.
        EXPECT_EQ(r.TipoConexaoEmail, 0) << "plain SMTP, as the loopback server speaks";
    }
    struct Caso {
        bool marcado;
        QList<int> homologacoes;
    };
    // Unmarked, operations 11 and 12 are offered. Marked, only 12 is offered. The mark is inserted
    // before the second case.
    for (const Caso& c : {Caso{false, {11, 12}}, Caso{true, {12}}}) {
        SCOPED_TRACE(c.marcado);
        if (c.marcado)
            mrqtest::execSql(
                "insert into parkey (key_fg, key_usuario, key_session, key_key) values (0, "
                "'HOMOLOGACAOSEFAZNFE', 'HOMOLOGACAOSEFAZNFE', 'HOMOLOGACAOSEFAZNFE')");
        OperacoesNota::TOferta oferta;
        oferta.NFCe = Oferta_NFCe(1);
        oferta.SAT = Oferta_SAT(1);
        EXPECT_FALSE(oferta.NFCe.Falhou);
        EXPECT_FALSE(oferta.SAT.Falhou);
        QList<int> homologacoes;
        for (int op : OperacoesNota::Lista_Operacoes(oferta))
            if (op >= 9 && op != 10) homologacoes << op;
        EXPECT_EQ(homologacoes, c.homologacoes);
    }
}
