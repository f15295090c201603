// The SEFAZ status check of a branch configured in the database (its A1 in the certificate store),
// through the engine and the SEFAZ stand-in, against a test clock: a stored 107 serves ten minutes,
// anything else or older is asked again and stored for every terminal; a failed question stores
// 108; another terminal's fresh answer and a live session of the background process answer for
// this one; an expired session is deleted; a database without the table gets it. The passwords
// never reach the log or the engine's trace. A branch whose certificate is not stored yet gets it
// from the engine's extraction into the store.

#include <gtest/gtest.h>

#include <QFile>

#include "fiscal/CertificadoDigitalCTRL.h"
#include "fiscal/SegredosFiscais.h"
#include "fiscal/tests/ProgramaNFeTeste.h"
#include "fiscal/uClass_NFe.h"
#include "fiscal/uClass_NFeConfig.h"
#include "framework/TransacaoHost.h"
#include "framework/UtilCompactacao.h"
#include "masterdata/uClass_Filial.h"
#include "platform/codec/Win1252.h"
#include "platform/host/dk_cmyf.h"

namespace {

const QString kSenhaStatus = "s3nh@-status";
const QString kSenhaEmailStatus = "c0rre10-status";
const QString kSenhaProxyStatus = "pr0xy-status";

class StatusSEFAZ : public ::testing::Test {
protected:
    static void SetUpTestSuite() { programanfe::Preparar(kSenhaStatus); }
    static void TearDownTestSuite() { programanfe::Encerrar(); }

    void SetUp() override {
        mrqtest::clearTables(
            {"scfemp", "scfsrv", "parnfe", "certificadodigital", "nfestatussefaz", "quorautorun"});
        sefaz().cenario(mrqservices::CenarioSefaz{});
        const programanfe::Programa& p = programanfe::Atual();
        mrqtest::execSql(
            "insert into scfemp (scf_fg, scf_estado, scf_cnpj) values (1, 'SP', '11.222.333/0001-81')");
        mrqtest::execSql(
            QStringLiteral("insert into parnfe (nfe_fg, nfe_ambiente, nfe_versao, nfe_timeout, "
                           "nfe_tipo_certificado, nfe_nserie_certificado, nfe_senha_certificado, "
                           "nfe_emissao_certificado, nfe_validade_certificado, nfe_senha_email) "
                           "values (1, 1, 3, 5000, 0, '%1', '%2', '%3', '%4', '%5')")
                .arg(p.serie, Criptografa_String(true, kSenhaStatus, kSementeSenha, true),
                     QDate::currentDate().addDays(-2).toString(Qt::ISODate),
                     QDate::currentDate().addDays(365).toString(Qt::ISODate),
                     Criptografa_String(true, kSenhaEmailStatus, kSementeSenha, true)));
        // The company's A1 goes into the store; the driver writes it back into the program folder.
        TReg_Certificado configurado = programanfe::Configuracao().Certificado;
        TReg_Certificado arquivo;
        arquivo.MD5 = GetMD5File(p.arquivoA1);
        arquivo.Caminho = p.arquivoA1;
        Gravar_CertificadoFilial(1, "11222333000181", configurado, arquivo);
        QFile::remove(p.arquivoA1);
        driver_ = std::make_unique<TClass_NFe>(1, "1", true, false, true, QString(), false,
                                               std::make_unique<TClass_NFeConfig>(1));
        driver_->Set_Relogio([this] { return agora_; });
    }
    void TearDown() override {
        Host_SetGanchoComando({});
        Desfazer_TransacaoAberta();
    }

    static mrqservices::ServidorSefaz& sefaz() { return *programanfe::Atual().sefaz; }
    static int perguntas() {
        int n = 0;
        for (const auto& r : sefaz().requisicoes()) n += r.servico == "NFeStatusServico4";
        return n;
    }
    // The branch's stored status written `minutos` before the clock.
    void armazenar(int codigo, int minutos) {
        mrqtest::execSql(QStringLiteral("insert into nfestatussefaz values (1, '%1', %2)")
                             .arg(agora_.addSecs(-60 * minutos).toString("yyyy-MM-dd hh:mm:ss"))
                             .arg(codigo));
    }
    static QString armazenado() {
        return mrqtest::queryValue("select concat(nss_cod_status, ' ', nss_data_hora) from nfestatussefaz");
    }
    // The status as the posting run sees it, and how many times SEFAZ was asked for it.
    std::pair<TReg_StatusServico, int> verificar(QString* erro = nullptr) {
        const int antes = perguntas();
        TReg_StatusServico r;
        QString e = "x";
        driver_->StatusServico(r, e);
        EXPECT_EQ(e, "");
        if (erro) *erro = e;
        return {r, perguntas() - antes};
    }

    // The test's clock: now, to the second.
    const QDateTime agora_ = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
    std::unique_ptr<TClass_NFe> driver_;
};

TEST_F(StatusSEFAZ, CacheDeDezMinutosComRelogioDeTeste) {
    const struct {
        const char* nome;
        int codigoArmazenado;  // 0: no row
        int minutos;           // age of the stored status; negative: in the future
        int respostaSefaz;
        int perguntasEsperadas;
        int codigoEsperado;
    } casos[] = {
        {"no stored status", 0, 0, 107, 1, 107},
        {"107 of 10 minutes ago is reused", 107, 10, 108, 0, 107},
        {"107 of 11 minutes ago is asked again", 107, 11, 107, 1, 107},
        {"108 of a minute ago is asked again", 108, 1, 107, 1, 107},
        {"107 stored 5 minutes ahead (clocks apart) is fresh", 107, -5, 108, 0, 107},
        {"SEFAZ answers stopped", 107, 30, 108, 1, 108},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        mrqtest::clearTables({"nfestatussefaz"});
        if (c.codigoArmazenado) armazenar(c.codigoArmazenado, c.minutos);
        mrqservices::CenarioSefaz cenario;
        cenario.status = c.respostaSefaz;
        sefaz().cenario(cenario);
        const auto [r, n] = verificar();
        EXPECT_EQ(n, c.perguntasEsperadas);
        EXPECT_EQ(r.CodigoStatus, c.codigoEsperado);
        if (n == 0) {
            EXPECT_EQ(r.Motivo, "") << "a reused 107 has no reason";
        } else {
            EXPECT_FALSE(r.Motivo.isEmpty()) << "SEFAZ's own reason";
            EXPECT_TRUE(armazenado().startsWith(QString::number(c.codigoEsperado) + " "))
                << armazenado().toStdString();
            EXPECT_EQ(mrqtest::queryValue("select count(*) from nfestatussefaz"), "1");
        }
    }
}

// Nobody answers: 108 is stored with the clock's time, and the reason says the service stopped.
TEST_F(StatusSEFAZ, FalhaDaPerguntaGuarda108) {
    mrqtest::execSql("update parnfe set nfe_timeout = 500");
    driver_ = std::make_unique<TClass_NFe>(1, "1", false, false, true, QString(), false,
                                           std::make_unique<TClass_NFeConfig>(1));
    driver_->Set_Relogio([this] { return agora_; });
    mrqservices::CenarioSefaz lento;
    lento.atrasoMs = 1500;  // beyond the configured time-out
    sefaz().cenario(lento);
    const auto [r, n] = verificar();
    EXPECT_EQ(r.CodigoStatus, 108);
    EXPECT_EQ(r.Motivo, "Serviço paralisado momentaneamente.");
    EXPECT_EQ(armazenado(), "108 " + agora_.toString("yyyy-MM-dd hh:mm:ss"));
    // Within ten minutes a stored failure is still asked again (it is not 107).
    sefaz().cenario(mrqservices::CenarioSefaz{});
    EXPECT_EQ(verificar().first.CodigoStatus, 107);
}

// Another terminal stores a fresh 107 between this terminal's reading and its verification: the
// verification finds it fresh, asks nothing and answers it.
TEST_F(StatusSEFAZ, OutroTerminalAtualizouEntreAsLeituras) {
    armazenar(108, 30);
    int leituras = 0;
    Host_SetGanchoComando([&](const Host_Comando& c) {
        if (!c.texto().startsWith("select * from nfestatussefaz") || ++leituras != 2) return;
        mrqtest::execSql(
            QStringLiteral("update nfestatussefaz set nss_cod_status = 107, nss_data_hora = '%1'")
                .arg(agora_.addSecs(-30).toString("yyyy-MM-dd hh:mm:ss")));
    });
    const auto [r, n] = verificar();
    Host_SetGanchoComando({});
    EXPECT_EQ(leituras, 2);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(r.CodigoStatus, 107) << r.Motivo.toStdString();
}

// The background process 56 asks for everyone while its session lives: nothing is asked or stored,
// and its answer of the last ten minutes is this terminal's; an expired session is deleted and the
// check asks.
TEST_F(StatusSEFAZ, SessaoDoProcessoDeFundo) {
    const auto sessao = [&](const QString& limite) {
        mrqtest::clearTables({"quorautorun", "nfestatussefaz"});
        mrqtest::execSql(
            QStringLiteral("insert into quorautorun values (56, 1, 'SERVIDOR', 'ABCD1234', %1)").arg(limite));
    };
    const auto momento = [&](int segundos) {
        return "'" + agora_.addSecs(segundos).toString("yyyy-MM-dd hh:mm:ss") + "'";
    };

    sessao(momento(1800));
    armazenar(107, 30);
    auto [r, n] = verificar();
    EXPECT_EQ(n, 0);
    EXPECT_EQ(r.CodigoStatus, 0) << "no answer of the last ten minutes";
    EXPECT_EQ(r.Motivo, "Não informado.");
    EXPECT_EQ(armazenado(), "107 " + agora_.addSecs(-1800).toString("yyyy-MM-dd hh:mm:ss"))
        << "nothing stored";

    sessao("null");  // no limit: valid for ever
    armazenar(108, 2);
    std::tie(r, n) = verificar();
    EXPECT_EQ(n, 0);
    EXPECT_EQ(r.CodigoStatus, 108) << "the background process's fresh answer";
    EXPECT_EQ(r.Motivo, "Serviço paralisado momentaneamente.");

    // The background process stores a 107 between this terminal's readings.
    sessao(momento(1800));
    armazenar(107, 30);
    int leituras = 0;
    Host_SetGanchoComando([&](const Host_Comando& c) {
        if (c.texto().startsWith("select * from nfestatussefaz") && ++leituras == 2)
            mrqtest::execSql("update nfestatussefaz set nss_data_hora = " + momento(-20));
    });
    std::tie(r, n) = verificar();
    Host_SetGanchoComando({});
    EXPECT_EQ(n, 0);
    EXPECT_EQ(r.CodigoStatus, 107);

    sessao(momento(7200));
    std::tie(r, n) = verificar();
    EXPECT_EQ(n, 1) << "a limit two hours ahead is not believed";
    EXPECT_EQ(r.CodigoStatus, 107);
    EXPECT_EQ(mrqtest::queryValue("select count(*) from quorautorun"), "0");
}

TEST_F(StatusSEFAZ, TabelaCriadaQuandoFalta) {
    mrqtest::execSql("drop table nfestatussefaz");
    const auto [r, n] = verificar();
    EXPECT_EQ(n, 1);
    EXPECT_EQ(r.CodigoStatus, 107);
    EXPECT_TRUE(armazenado().startsWith("107 "));
    EXPECT_EQ(mrqtest::queryValue("select column_type from information_schema.columns where table_schema = "
                                  "database() and table_name = 'nfestatussefaz' and column_name = 'nss_fg'"),
              "smallint(4) unsigned");
}

// The configuration's passwords are plain in memory, and neither they nor their stored form reach
// the host log or the engine's trace.
TEST_F(StatusSEFAZ, SenhasNuncaNoLogNemNoTrace) {
    mrqtest::execSql(
        QStringLiteral("insert into scfsrv (srv_fg, srv_proxy_host, srv_proxy_port, srv_proxy_user, "
                       "srv_proxy_pass) values (1, 'proxy.loja', '8080', 'px', '%1')")
            .arg(Criptografa_String(true, kSenhaProxyStatus, kSementeSenhaProxy, true)));
    driver_ = std::make_unique<TClass_NFe>(1, "1", true, false, true, QString(), false,
                                           std::make_unique<TClass_NFeConfig>(1));
    driver_->Set_Relogio([this] { return agora_; });
    TReg_PARNFE reg;
    TClass_NFeConfig config(1);
    QString status;
    config.Consultar("1", false, true, status);
    ASSERT_EQ(status, "");
    config.Get_RegPARNFE(reg);
    EXPECT_EQ(reg.Certificado.Senha, kSenhaStatus);
    EXPECT_EQ(reg.Senha_email, kSenhaEmailStatus);
    EXPECT_EQ(reg.ProxyPass, kSenhaProxyStatus);
    verificar();
    mrqtest::execSql("update parnfe set nfe_senha_email = 'texto-em-claro'");
    try {
        config.Consultar("1", false, true, status);
        ADD_FAILURE() << "a password stored plain was read";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().endsWith("Valor criptografado inválido em nfe_senha_email"))
            << e.Message().toStdString();
    }

    QString textos;
    for (const QString& arquivo : {Host_ArquivoLog(), driver_->ArquivoTrace()}) {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo.toStdString();
        textos += QString::fromLatin1(f.readAll());
    }
    EXPECT_TRUE(textos.contains("CNFe_StatusServico")) << "the trace was written";
    EXPECT_TRUE(textos.contains("CNFe_ProxyPass=***@#@")) << "the proxy's password went, masked";
    for (const QString& segredo : {kSenhaStatus, kSenhaEmailStatus, kSenhaProxyStatus,
                                   Criptografa_String(true, kSenhaStatus, kSementeSenha, true),
                                   Criptografa_String(true, kSenhaEmailStatus, kSementeSenha, true),
                                   Criptografa_String(true, kSenhaProxyStatus, kSementeSenhaProxy, true)})
        EXPECT_FALSE(textos.contains(segredo)) << segredo.toStdString();
}

// Nothing in the store: the driver has the engine extract the configured certificate from the
// certificate folder and stores it as the company's, the file compressed in the row.
TEST_F(StatusSEFAZ, CertificadoExtraidoPeloMotorVaiParaOArmazem) {
    const programanfe::Programa& p = programanfe::Atual();
    mrqtest::clearTables({"certificadodigital"});
    QFile arquivo(p.arquivoA1);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << "written back by the fixture's driver";
    const QByteArray pfx = arquivo.readAll();
    arquivo.close();
    TClass_NFe extrai(1, "1", true, true, true, QString(), false, std::make_unique<TClass_NFeConfig>(1));
    const QList<QStringList> linhas = mrqtest::queryRows(
        "select cd_fg, cd_cnpj_base, cd_numero_serie, cd_nome_arquivo, cd_md5_certificado, "
        "cd_dados_certificado, "
        "cd_senha from certificadodigital");
    ASSERT_EQ(linhas.size(), 1);
    const QStringList& l = linhas[0];
    EXPECT_EQ(l.mid(0, 5),
              (QStringList{"0", "11222333", p.serie, "cd_" + p.serie + ".pfx", GetMD5File(p.arquivoA1)}));
    EXPECT_EQ(Win1252::encode(Descompacta_String(l[5].mid(5))), pfx);
    EXPECT_EQ(Criptografa_String(false, l[6], kSementeSenha, true), kSenhaStatus);
    QFile trace(extrai.ArquivoTrace());
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    const QString texto = QString::fromLatin1(trace.readAll());
    EXPECT_TRUE(texto.contains("CNFe_ExtractArquivoPFX")) << texto.toStdString();
    EXPECT_FALSE(texto.contains(kSenhaStatus)) << "the extraction's command and reply";
    EXPECT_EQ(verificar().first.CodigoStatus, 107) << "the driver works with it";
}

}  // namespace
