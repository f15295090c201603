// The NFC-e driver's transmission, cancellation and e-mail against the engine and the SEFAZ
// stand-in: the stored situation and message of each outcome, the send log, the e-mail queue, a
// log that cannot be written, the cancellation with the authorisation protocol and after its XML
// was regenerated.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QThread>
#include <memory>

#include "consumer_fiscal/tests/NFCeEnvioTeste.h"
#include "consumer_fiscal/uClass_NFCe.h"
#include "fiscal/SegredosFiscais.h"
#include "fiscal/UtilNFe.h"
#include "fiscal/tests/ProgramaNFeTeste.h"
#include "framework/ParametrosHost.h"
#include "framework/TransacaoHost.h"
#include "masterdata/RegistrosNota.h"
#include "platform/host/dk_cmyf.h"
#include "platform/services/ServidorEmailTeste.h"
#include "testing/TestEnvironment.h"

namespace {

constexpr int kTimeoutMs = 2000;

TReg_ChaveNotaTipo ChaveNota(int numero) {
    return TReg_ChaveNotaTipo{1, numero, kTipoNotaNFCeHomologacao, QStringLiteral("1")};
}

class EnvioNFCe : public ::testing::Test {
protected:
    static void SetUpTestSuite() { nfceteste::PrepararPrograma(); }
    static void TearDownTestSuite() { programanfe::Encerrar(); }

    void SetUp() override {
        mrqtest::clearTables(
            {"scfemp", "parnfce", "nfcelct", "nfcelct1", "nfcelct3", "nfcelogenvio", "nfceenviaremail"});
        sefaz().cenario(mrqservices::CenarioSefaz{});
        sefaz().csc("1", "CSC-DE-TESTE-0001");
        mrqtest::execSql(
            "insert into scfemp (scf_fg, scf_razao, scf_estado, scf_cliente) values "
            "(1, 'FARMACIA TESTE', 'SP', 4321)");
        ParametrosHost::Definir(ParametroHost::CNPJFilial, nfceteste::kCnpj);
        Configurar(QStringLiteral("smtp.x"));
    }

    static mrqservices::ServidorSefaz& sefaz() { return *programanfe::Atual().sefaz; }

    // A driver for branch 1 (homologation, layout 4.00) with the test A1 and `servidorEmail`.
    void Configurar(const QString& servidorEmail) {
        nfce.reset();
        mrqtest::clearTables({"parnfce"});
        mrqtest::execSql(QStringLiteral("insert into parnfce (nfce_fg, nfce_ambiente, nfce_versao, "
                                        "nfce_servidor_email) values (1, '%1', 2, '%2')")
                             .arg(CriptografarAmbienteNFCe(1, "4321"), servidorEmail));
        nfce = std::make_unique<TClass_NFCe>(1, "1", false, false, QString(), false);
        nfceteste::Configurar(*nfce, kTimeoutMs);
    }

    // Note `numero` taken by the engine as the document to send.
    void Documento(int numero) {
        TReg_RetornoXML xml;
        QString st;
        nfceteste::Documento(*nfce, numero, xml, st);
        EXPECT_EQ(st, "");
    }

    TReg_RetornoEnvio Enviar(int numero, const QString& email, QString& status) {
        Documento(numero);
        TReg_RetornoEnvio r;
        nfce->EnviarNFe(r, email, status);
        return r;
    }

    // The note stored as the posting run stores it after the transmission.
    void Gravar(int numero, const TReg_RetornoEnvio& r, const QString& status) {
        TReg_NFCELCT reg;
        reg.lct_fg = 1;
        reg.lct_nota = numero;
        reg.lct_tipo = kTipoNotaNFCeHomologacao;
        reg.lct_serie = "1";
        reg.lct_chave_nfe = nfceteste::Chave(numero);
        reg.lct_xml =
            programanfe::LerArquivo(programanfe::NoPrograma(QStringLiteral("nfce-%1.xml").arg(numero)));
        Aplicar_RetornoEnvio(reg, r, status, QDateTime::currentDateTime());
        QString st;
        nfce->InfoNFe_Gravar_Alterar(reg, st);
        ASSERT_EQ(st, "");
    }

    int Autorizar(int numero) {
        QString status;
        const TReg_RetornoEnvio r = Enviar(numero, QString(), status);
        EXPECT_EQ(status, "");
        EXPECT_EQ(r.CodigoMensagem, 100);
        Gravar(numero, r, status);
        return numero;
    }

    QStringList Armazenada(int numero, const char* colunas) {
        const auto linhas =
            mrqtest::queryRows(QStringLiteral("select %1 from nfcelct where lct_fg = 1 and lct_nota = %2")
                                   .arg(colunas)
                                   .arg(numero));
        return linhas.isEmpty() ? QStringList() : linhas.front();
    }

    int Eventos() {
        int n = 0;
        for (const auto& r : sefaz().requisicoes()) n += r.servico == "NFeRecepcaoEvento4";
        return n;
    }

    std::unique_ptr<TClass_NFCe> nfce;
};

}  // namespace

// Each outcome leaves its situation and message in the record and one row in the send log; only
// the authorised note is queued for its e-mail. A reason longer than the log's column is cut.
TEST_F(EnvioNFCe, OutcomesAreStoredLoggedAndOnlyTheAuthorisedQueued) {
    const std::string longo = "Rejeição: " + std::string(290, 'x');
    struct Caso {
        const char* nome;
        mrqservices::CenarioSefaz cenario;
        bool timeout;
        int codigo;
        int situacao;
        QString mensagem;
        const char* csc = "CSC-DE-TESTE-0001";  // SEFAZ's CSC of the branch
    } casos[] = {
        {"autorizada", {100}, false, 100, 2, "Autorizado o uso da NF-e"},
        {"denegada", {301}, false, 301, 3, "Uso Denegado: Irregularidade fiscal do emitente"},
        {"rejeitada", {778, longo}, false, 778, 4, QString::fromStdString(longo).left(255)},
        {"QR code de outro CSC",
         {100},
         false,
         464,
         4,
         "Rejeição: Parâmetro Hash no QR-Code diverge do calculado",
         "CSC-DE-OUTRA-EMPRESA"},
        {"sem resposta", {100, "", kTimeoutMs + 1500}, true, 0, 1, ""},
    };
    int numero = 10;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++numero;
        sefaz().cenario(c.cenario);
        sefaz().csc("1", c.csc);
        QString status;
        const TReg_RetornoEnvio r = Enviar(numero, QStringLiteral("cliente@exemplo.com.br"), status);
        EXPECT_EQ(status.startsWith("Timeout:"), c.timeout) << status.toStdString();
        if (!c.timeout) {
            EXPECT_EQ(status, "");
        }
        EXPECT_EQ(r.CodigoMensagem, c.codigo);
        Gravar(numero, r, status);
        const QString mensagem = c.timeout ? status.left(255) : c.mensagem;
        const QStringList gravada =
            Armazenada(numero, "lct_situacao, lct_last_status, lct_protocolo_transmissao");
        ASSERT_EQ(gravada.size(), 3);
        EXPECT_EQ(gravada[0].toInt(), c.situacao);
        EXPECT_EQ(gravada[1], mensagem);
        EXPECT_EQ(gravada[2].isEmpty(), c.situacao != 2 && c.situacao != 3);
        const QString chave = nfceteste::Chave(numero);
        // The log keeps SEFAZ's reason, or the engine's failure when SEFAZ gave none.
        EXPECT_EQ(mrqtest::queryRows(QStringLiteral("select log_chave, log_codigo_mensagem, log_status, "
                                                    "log_mensagem, log_protocolo from nfcelogenvio")),
                  (QList<QStringList>{{"NFe" + chave, QString::number(c.codigo),
                                       c.timeout ? status.left(240) : QStringLiteral("Lote processado"),
                                       c.timeout ? QString() : mensagem.left(240), gravada[2]}}));
        mrqtest::clearTables({"nfcelogenvio"});
        EXPECT_EQ(mrqtest::queryValue(QStringLiteral("select count(*) from nfceenviaremail where "
                                                     "email_chave_nfce = '%1'")
                                          .arg(chave)),
                  c.situacao == 2 ? "1" : "0");
    }
}

// An engine that answers the note's authorisation in the status code, with a message code of its
// own: the status code alone tells an authorised note, which is queued; any other status is not.
TEST_F(EnvioNFCe, StatusCodeDecidesTheQueue) {
    const QString cfg = programanfe::NoPrograma("QuorNFe.cfg");
    const QString original = programanfe::LerArquivo(cfg);
    const auto configurar = [&](const QString& texto) {
        QFile f(cfg);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto.toUtf8());
    };
    const struct {
        const char* status;
        const char* mensagem;
        bool enfileirada;
    } casos[] = {{"100", "0", true}, {"100", "999", true}, {"104", "0", false}, {"539", "0", false}};
    int numero = 150;  // keys no other case of this program authorises
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.status) + "/" + c.mensagem);
        configurar(original + QStringLiteral("envio.CNFe_CodigoStatus=%1\nenvio.CNFe_CodigoMensagem=%2\n")
                                  .arg(c.status, c.mensagem));
        QString status;
        const TReg_RetornoEnvio r = Enviar(++numero, QStringLiteral("cliente@exemplo.com.br"), status);
        ASSERT_EQ(status, "");
        EXPECT_EQ(r.CodigoStatus, QString(c.status).toInt());
        EXPECT_EQ(r.CodigoMensagem, QString(c.mensagem).toInt());
        EXPECT_EQ(mrqtest::queryColumn("select email_chave_nfce from nfceenviaremail"),
                  c.enfileirada ? QStringList{nfceteste::Chave(numero)} : QStringList());
        mrqtest::clearTables({"nfceenviaremail"});
    }
    configurar(original);
}

// The customer's e-mail is queued (by its 44 digits) only with an address and a mail server name
// of more than five characters.
TEST_F(EnvioNFCe, EmailQueueRules) {
    struct Caso {
        const char* servidor;
        const char* email;
        bool enfileirada;
    } casos[] = {
        {"smtp.x", "cliente@exemplo.com.br", true},
        {"smtpx", "cliente@exemplo.com.br", false},
        {"  smtpx  ", "cliente@exemplo.com.br", false},
        {"", "cliente@exemplo.com.br", false},
        {"smtp.x", "   ", false},
    };
    int numero = 30;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.servidor) + "/" + c.email);
        Configurar(c.servidor);
        QString status;
        const TReg_RetornoEnvio r = Enviar(++numero, c.email, status);
        ASSERT_EQ(status, "");
        ASSERT_EQ(r.CodigoMensagem, 100);
        EXPECT_EQ(
            mrqtest::queryColumn("select concat(email_chave_nfce, '|', email_status, '|', email_msg_erro) "
                                 "from nfceenviaremail"),
            c.enfileirada ? QStringList{nfceteste::Chave(numero) + "|0|"} : QStringList());
        mrqtest::clearTables({"nfceenviaremail"});
    }
}

// A log row that cannot be written neither stops the transmission nor commits the posting's
// transaction: the failure goes to the host's log.
TEST_F(EnvioNFCe, FailedLogGoesToTheHostLogAndCommitsNothing) {
    mrqtest::execSql("rename table nfcelogenvio to nfcelogenvio_fora");
    QString status;
    TReg_RetornoEnvio r;
    {
        // The posting's transaction, left without a commit: rolled back.
        TransacaoHost transacao;
        r = Enviar(41, QString(), status);
        Gravar(41, r, status);
    }
    mrqtest::execSql("rename table nfcelogenvio_fora to nfcelogenvio");
    EXPECT_EQ(status, "");
    EXPECT_EQ(r.CodigoMensagem, 100);
    EXPECT_EQ(mrqtest::queryValue("select count(*) from nfcelct"), "0");
    const QString log = programanfe::LerArquivo(Host_ArquivoLog());
    EXPECT_TRUE(log.contains("Falha ao gravar o log de envio da NFC-e NFe" + nfceteste::Chave(41)))
        << log.right(2000).toStdString();
}

// The cancellation sends the authorisation protocol (the receipt of a row stored before it was kept)
// and stores the cancellation; a cancellation SEFAZ refuses or never answers is a failure and
// leaves the note authorised.
TEST_F(EnvioNFCe, CancellationWithTheAuthorisationProtocol) {
    const QString motivo = QStringLiteral("Cancelamento de nota em ambiente de Homologação");
    struct Caso {
        const char* nome;
        const char* ajuste;  // of the stored row before the cancellation
        int atrasoMs;
        QString status;  // "" or its beginning
        int situacao;
        QString justificativa = QStringLiteral("Cancelamento de nota em ambiente de Homologação");
    } casos[] = {
        {"protocolo", "", 0, "", 5},
        {"recibo de linha antiga", "lct_recibo = lct_protocolo_transmissao, lct_protocolo_transmissao = ''",
         0, "", 5},
        {"protocolo divergente", "lct_protocolo_transmissao = '135000000000001'", 0,
         "222 - Rejeição: Protocolo de Autorização de Uso difere do cadastrado", 2},
        {"sem resposta", "", kTimeoutMs + 1500, "Timeout:", 2},
    };
    int numero = 50;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Autorizar(++numero);
        if (*c.ajuste)
            mrqtest::execSql(
                QStringLiteral("update nfcelct set %1 where lct_nota = %2").arg(c.ajuste).arg(numero));
        mrqservices::CenarioSefaz cenario;
        cenario.atrasoMs = c.atrasoMs;
        sefaz().cenario(cenario);
        QString status;
        TReg_RetornoCancelamento r;
        nfce->CancelarNota(ChaveNota(numero), c.justificativa, status, r);
        sefaz().cenario(mrqservices::CenarioSefaz{});
        if (c.status.isEmpty()) {
            EXPECT_EQ(status, "");
        } else {
            EXPECT_TRUE(status.startsWith(c.status)) << status.toStdString();
        }
        const QStringList gravada =
            Armazenada(numero, "lct_situacao, lct_protocolo_cancelamento, lct_justificativa_cancelamento");
        ASSERT_EQ(gravada.size(), 3);
        EXPECT_EQ(gravada[0].toInt(), c.situacao);
        if (c.situacao == 5) {
            EXPECT_EQ(r.CodigoStatus, 135);
            EXPECT_EQ(r.ChaveNFe, nfceteste::Chave(numero));
            EXPECT_FALSE(r.Protocolo.isEmpty());
            EXPECT_EQ(gravada[1], r.Protocolo);
            EXPECT_EQ(gravada[2], c.justificativa);
        } else {
            EXPECT_EQ(gravada[1], "");
        }
    }
    // Cancelled once: SEFAZ refuses the second event.
    QString status;
    TReg_RetornoCancelamento r;
    nfce->CancelarNota(ChaveNota(51), motivo, status, r);
    EXPECT_TRUE(status.startsWith("573 - Rejeição: Duplicidade de Evento")) << status.toStdString();
    EXPECT_EQ(Armazenada(51, "lct_situacao").value(0), "5");
}

// A justification the layout does not take (15 to 255 characters, no blanks at the ends) is refused
// by the driver at once, before the XML is looked at, anything signed or SEFAZ asked; the note stays
// authorised. Blanks at the ends are left out of what is sent and stored. The engine refuses it too
// when it gets one (its own check, then the event's schema) without signing or sending anything.
TEST_F(EnvioNFCe, CancellationJustificationOutsideTheLayoutIsRefusedAtOnce) {
    const QString motivo = QStringLiteral(
        "A justificativa do cancelamento da NFC-e deve ter de 15 a 255 caracteres; a informada tem %1. "
        "Descreva o motivo do cancelamento.");
    const QString motor =
        QStringLiteral("A justificativa do cancelamento deve ter de 15 a 255 caracteres; a informada tem %1");
    const QString esquema = QStringLiteral(
        "O evento de cancelamento não foi enviado à SEFAZ: o XML do evento não atende ao schema "
        "e110111_v1.00.xsd (Falha no schema XML: ");
    struct Caso {
        const char* nome;
        QString justificativa;
        bool peloMotor;  // straight to the engine's command, past the driver's check
        QString status;  // "" or its beginning
    };
    const QList<Caso> casos = {
        {"short", QStringLiteral("Desistência"), false, motivo.arg(11)},
        {"short once the blanks go", QStringLiteral("    Desistência      "), false, motivo.arg(11)},
        {"too long", QString(256, QLatin1Char('x')), false, motivo.arg(256)},
        {"short, to the engine", QStringLiteral("Desistência"), true, motor.arg(11)},
        {"a tab, to the engine", QStringLiteral("Cancelamento\tpor erro de digitação"), true, esquema},
        {"blanks at the ends", QStringLiteral("  Cancelamento por erro de digitação  "), false, ""},
    };
    int numero = 90;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Autorizar(++numero);
        // Without its XML a note accepted for cancellation would have it made again first.
        if (!c.status.isEmpty())
            mrqtest::execSql(
                QStringLiteral("update nfcelct set lct_xml = '' where lct_nota = %1").arg(numero));
        const int antes = Eventos();
        QString status;
        TReg_RetornoCancelamento r;
        if (c.peloMotor) {
            TReg_Cancelar pedido;
            pedido.ChaveNFe = nfceteste::Chave(numero);
            pedido.CNPJCPF = nfceteste::kCnpj;
            pedido.DataHoraEvento = QDateTime::currentDateTime();
            pedido.Justificativa = c.justificativa;
            pedido.Protocolo = Armazenada(numero, "lct_protocolo_transmissao").value(0);
            ASSERT_EQ(pedido.Protocolo.size(), 15);
            nfce->CancelarNFe(pedido, r, status);
        } else {
            nfce->CancelarNota(ChaveNota(numero), c.justificativa, status, r);
        }
        EXPECT_EQ(Eventos(), antes + (c.status.isEmpty() ? 1 : 0));
        const QStringList gravada = Armazenada(
            numero, "lct_situacao, lct_protocolo_cancelamento, lct_justificativa_cancelamento, lct_xml");
        ASSERT_EQ(gravada.size(), 4);
        if (c.status.isEmpty()) {
            EXPECT_EQ(status, "");
            EXPECT_EQ(r.CodigoStatus, 135);
            EXPECT_EQ(gravada[0], "5");
            EXPECT_EQ(gravada[1], r.Protocolo);
            EXPECT_EQ(gravada[2], "Cancelamento por erro de digitação");
            continue;
        }
        EXPECT_TRUE(status.startsWith(c.status)) << status.toStdString();
        EXPECT_EQ(r.CodigoStatus, 0);
        EXPECT_EQ(gravada.mid(0, 3), (QStringList{"2", "", ""})) << "the note stays authorised";
        EXPECT_EQ(gravada[3], "") << "refused before the XML was made again";
    }
}

// A stored note without its XML gets it again from the document run before the cancellation: the
// record is updated with the XML alone and the file is written; a regenerated key that differs
// stops before SEFAZ.
TEST_F(EnvioNFCe, CancellationAfterTheXmlIsRegenerated) {
    int regerada = 0;
    nfce->Set_GeradorXML([&](const TReg_ChaveNotaTipo&, TReg_RetornoXML& xml, QString& st) {
        nfceteste::Documento(*nfce, regerada, xml, st);
    });
    Autorizar(61);
    Autorizar(62);
    const int antes = Eventos();
    mrqtest::execSql("update nfcelct set lct_xml = '' where lct_nota in (61, 62)");
    QString status;
    TReg_RetornoCancelamento r;

    regerada = 63;  // another note's key
    nfce->CancelarNota(ChaveNota(62), QStringLiteral("Cancelamento por erro de digitação"), status, r);
    EXPECT_EQ(status, "XML da NFC-e foi gerado, porém a chave está divergente");
    EXPECT_EQ(Eventos(), antes);
    EXPECT_EQ(Armazenada(62, "lct_situacao, lct_xml"), (QStringList{"2", ""}));

    regerada = 61;
    nfce->CancelarNota(ChaveNota(61), QStringLiteral("Cancelamento por erro de digitação"), status, r);
    EXPECT_EQ(status, "");
    EXPECT_EQ(r.CodigoStatus, 135);
    EXPECT_EQ(Eventos(), antes + 1);
    QString st;
    nfce->InfoNFe_Consultar(ChaveNota(61), false, st);
    TReg_NFCELCT reg;
    nfce->Get_Registro(reg);
    EXPECT_EQ(reg.lct_situacao, kSituacaoNFCeCancelada);
    EXPECT_TRUE(reg.lct_xml.contains("<infNFeSupl>")) << reg.lct_xml.left(200).toStdString();
    QFile arquivo(TClass_NFCe::ArquivoXML(nfceteste::Chave(61)));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QByteArray escrito = arquivo.readAll();
    EXPECT_TRUE(escrito.contains("Id=\"NFe" + nfceteste::Chave(61).toUtf8() + "\""));
    EXPECT_TRUE(escrito.endsWith("\r\n"));

    nfce->CancelarNota(ChaveNota(99), QStringLiteral("Cancelamento por erro de digitação"), status, r);
    EXPECT_EQ(status, "Erro ao consultar informações da NFC-e: Informações não localizadas");
}

// The stored XML is written to the export folder and mailed from there; an address given by the
// caller goes as it is.
TEST_F(EnvioNFCe, EmailOfTheStoredXml) {
    Autorizar(71);
    const QString chave = nfceteste::Chave(71);
    ServidorEmailTeste smtp(programanfe::NoPrograma(QStringLiteral("caixa-nfce")));
    ASSERT_TRUE(smtp.Iniciado());
    nfceteste::Configurar(*nfce, kTimeoutMs, smtp.Porta());
    // Only the export file the driver writes from the stored record is left to mail.
    QFile::remove(programanfe::NoPrograma("NFe/" + chave + "-nfe.xml"));
    QString status;
    nfce->EnviarEMail(ChaveNota(71), QStringLiteral("cliente@exemplo.com.br"), status);
    EXPECT_EQ(status, "");
    // An address given by the caller is not judged by the driver: the engine refuses it.
    nfce->EnviarEMail(ChaveNota(71), QStringLiteral("sem-arroba"), status);
    EXPECT_EQ(status, "Endereço de e-mail inválido: sem-arroba");
    const QStringList recebidas = smtp.Parar();
    ASSERT_EQ(recebidas.size(), 1);
    const QString& texto = recebidas.first();
    EXPECT_TRUE(texto.contains("To: cliente@exemplo.com.br"));
    EXPECT_TRUE(texto.contains("filename=\"" + chave + "-nfe.xml\""));
}

// Without an address the customer's registered e-mail is used: none, or one without "@", stops
// before the engine.
TEST_F(EnvioNFCe, EmailOfTheCustomerRecord) {
    mrqtest::clearTables({"estlct1v", "cadcli", "clicnv"});
    Autorizar(72);
    mrqtest::execSql(
        "insert into estlct1v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_empresa, lct_cod_cliente) values "
        "(1, 16, 72, '1', 9000, 5)");
    mrqtest::execSql("insert into clicnv (cnv_cliente, cnv_empresa) values (5, 9000)");
    const struct {
        const char* email;
        QString status;
    } casos[] = {
        {"",
         "O destinatário da NFC-e não possui e-mail em seu cadastro. Favor acessar o cadastro do Cliente e "
         "informar o e-mail"},
        {"cliente.exemplo.com",
         "O e-mail informado no cadastro do Cliente está inválido: cliente.exemplo.com"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.email);
        mrqtest::clearTables({"cadcli"});
        mrqtest::execSql(QStringLiteral("insert into cadcli (cli_codigo, cli_nome, cli_email) values (5, "
                                        "'CLIENTE', '%1')")
                             .arg(c.email));
        QFile::remove(TClass_NFCe::ArquivoXML(nfceteste::Chave(72)));
        QString status;
        nfce->EnviarEMail(ChaveNota(72), QString(), status);
        EXPECT_EQ(status, c.status);
        EXPECT_FALSE(QFile::exists(TClass_NFCe::ArquivoXML(nfceteste::Chave(72))));
    }
}

// A cancellation whose answer never came may still have been registered by SEFAZ: the next try
// meets the duplicate event (573), which then stores the note as cancelled under the protocol
// SEFAZ names, instead of leaving it authorised for good. A note already stored as cancelled keeps
// its protocol and is told of the duplicate.
TEST_F(EnvioNFCe, CancellationRegisteredDuringATimeOutIsStoredOnTheRetry) {
    const int numero = Autorizar(81);
    const QString chave = nfceteste::Chave(numero);
    const QString motivo = QStringLiteral("Cancelamento de nota em ambiente de Homologação");
    mrqservices::CenarioSefaz lento;
    lento.atrasoMs = kTimeoutMs + 500;
    sefaz().cenario(lento);
    QString status;
    TReg_RetornoCancelamento r;
    nfce->CancelarNota(ChaveNota(numero), motivo, status, r);
    sefaz().cenario(mrqservices::CenarioSefaz{});
    EXPECT_TRUE(status.startsWith("Timeout:")) << status.toStdString();
    EXPECT_EQ(Armazenada(numero, "lct_situacao").value(0), "2");
    // SEFAZ registers it once its delay is over.
    QString registrado;
    for (int i = 0; i < 100 && registrado.isEmpty(); ++i) {
        for (const auto& q : sefaz().requisicoes())
            if (q.servico == "NFeRecepcaoEvento4" && q.cStat == 135 &&
                QString::fromStdString(q.chave) == chave)
                registrado = chave;
        if (registrado.isEmpty()) QThread::msleep(50);
    }
    ASSERT_FALSE(registrado.isEmpty());

    nfce->CancelarNota(ChaveNota(numero), motivo, status, r);
    EXPECT_EQ(status, "");
    EXPECT_EQ(r.CodigoStatus, 573);
    const QStringList gravada = Armazenada(
        numero,
        "lct_situacao, lct_protocolo_cancelamento, lct_justificativa_cancelamento, lct_last_status_cod");
    ASSERT_EQ(gravada.size(), 4);
    EXPECT_EQ(gravada[0], "5");
    EXPECT_FALSE(gravada[1].isEmpty());
    EXPECT_TRUE(r.Motivo.contains("[nProt:" + gravada[1] + "]")) << r.Motivo.toStdString();
    EXPECT_EQ(gravada[2], motivo);
    EXPECT_EQ(gravada[3], "573");

    // Once more: the stored cancellation stands and the duplicate is the answer.
    nfce->CancelarNota(ChaveNota(numero), motivo, status, r);
    EXPECT_TRUE(status.startsWith("573 - Rejeição: Duplicidade de Evento")) << status.toStdString();
    EXPECT_EQ(Armazenada(numero, "lct_situacao, lct_protocolo_cancelamento"), (QStringList{"5", gravada[1]}));
}

// A stored note that lost its XML has nothing to mail: the driver says so instead of mailing an
// empty file as if it were the note.
TEST_F(EnvioNFCe, EmailOfANoteWithoutItsXmlIsRefused) {
    Autorizar(74);
    const QString chave = nfceteste::Chave(74);
    mrqtest::execSql("update nfcelct set lct_xml = '' where lct_nota = 74");
    ServidorEmailTeste smtp(programanfe::NoPrograma(QStringLiteral("caixa-nfce-vazia")));
    ASSERT_TRUE(smtp.Iniciado());
    nfceteste::Configurar(*nfce, kTimeoutMs, smtp.Porta());
    QFile::remove(programanfe::NoPrograma("NFe/" + chave + "-nfe.xml"));
    QFile::remove(TClass_NFCe::ArquivoXML(chave));
    QString status;
    nfce->EnviarEMail(ChaveNota(74), QStringLiteral("cliente@exemplo.com.br"), status);
    EXPECT_EQ(status, "XML da NFC-e não encontrado no banco de dados: " + chave);
    EXPECT_FALSE(QFile::exists(TClass_NFCe::ArquivoXML(chave)));
    EXPECT_TRUE(smtp.Parar().isEmpty());
}
