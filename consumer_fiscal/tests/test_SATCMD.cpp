// The S@T command queue: a reply taken on the poll after it was written and its row deleted; a
// wait that runs out removes the command and says so (never an empty reply passed off as an
// answer); a row answered with another status is never taken; no command queued inside an open
// transaction; two terminals queuing at the same moment each take their own answer from the S@T
// service stand-in running as a process of its own.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include "consumer_fiscal/tests/ServicoSATTeste.h"
#include "consumer_fiscal/uClass_SATCMD.h"
#include "framework/PoliticaCaixas.h"
#include "framework/TransacaoHost.h"
#include "platform/host/dk_cmyf.h"
#include "platform/services/sat/ServicoSAT.h"
#include "testing/TestEnvironment.h"

namespace {

class FilaSAT : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"satcmd"});
        // The test's clock: each pause is one second of it, and the service stand-in of the case
        // answers when its time comes.
        fila.Dormir = [this](int ms) {
            segundos += ms / 1000;
            if (aoDormir) aoDormir(segundos);
        };
    }
    void TearDown() override { Host_SetGanchoComando({}); }
    static TReg_SATCMD comando(int operacao, const QString& dados = QString()) {
        TReg_SATCMD c;
        Init_Reg_SATCMD(c);
        c.cmd_terminal = "CAIXA01";
        c.cmd_operacao = static_cast<std::uint8_t>(operacao);
        c.cmd_dados_envio = dados;
        return c;
    }
    // Another terminal's connection answers every queued command.
    void responder(const QString& retorno, int status = 3) {
        outra.exec(
            QStringLiteral("update satcmd set cmd_dados_retorno='%1', cmd_status=%2 where cmd_status=0")
                .arg(retorno)
                .arg(status));
    }
    TClass_CMD fila{3, 0};
    int segundos = 0;
    std::function<void(int)> aoDormir;
    mrqtest::OutraConexao outra;
};

TEST_F(FilaSAT, RespostaDepoisDeTresSegundosNoQuartoPoll) {
    aoDormir = [this](int s) {
        if (s == 3) responder("11|8000|0|ativo|0|");
    };
    TReg_SATCMD c = comando(4);
    QString status;
    EXPECT_EQ(fila.ComunicarSAT(c, 60, status), TResultadoComandoSAT::Respondido);
    EXPECT_EQ(status, "");
    EXPECT_EQ(segundos, 3) << "asked at 0, 1, 2 and 3 seconds";
    EXPECT_EQ(c.cmd_dados_retorno, "11|8000|0|ativo|0|");
    EXPECT_EQ(c.cmd_status, 3);
    EXPECT_EQ(c.cmd_terminal, "CAIXA01");
    EXPECT_TRUE(c.cmd_data_hora.isValid());
    EXPECT_EQ(mrqtest::queryValue("select count(*) from satcmd"), "0") << "the answered row is deleted";
}

TEST_F(FilaSAT, TempoEsgotadoRemoveOComandoEDizPorque) {
    struct Caso {
        const char* nome;
        int polls;
        int segundos;
        int statusResposta;  // 0: nobody answers
    };
    const Caso casos[] = {
        {"sem resposta em 60 polls", 60, 60, 0},
        {"0 polls pergunta uma vez", 0, 0, 0},
        {"polls negativos perguntam uma vez", -5, 0, 0},
        {"resposta com outro status nunca é tomada", 4, 4, 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mrqtest::clearTables({"satcmd"});
        segundos = 0;
        aoDormir = [&](int) {
            if (c.statusResposta) responder("1|8000|0|m|0|", c.statusResposta);
        };
        TReg_SATCMD cmd = comando(4);
        cmd.cmd_dados_retorno = "resto de outra chamada";
        QString status;
        EXPECT_EQ(fila.ComunicarSAT(cmd, c.polls, status), TResultadoComandoSAT::TempoEsgotado);
        EXPECT_EQ(status, kSATSemEquipamento);
        EXPECT_EQ(segundos, c.segundos);
        EXPECT_TRUE(cmd.cmd_dados_retorno.isEmpty());
        EXPECT_EQ(mrqtest::queryValue("select count(*) from satcmd"), "0") << "the command is removed";
    }
}

// Without a clock of the test's the pause between polls is a real second.
TEST_F(FilaSAT, PausaRealEntreOsPolls) {
    TClass_CMD real(3, 0);
    TReg_SATCMD c = comando(4);
    QElapsedTimer relogio;
    relogio.start();
    QString status;
    EXPECT_EQ(real.ComunicarSAT(c, 1, status), TResultadoComandoSAT::TempoEsgotado);
    EXPECT_GE(relogio.elapsed(), 1000);
    EXPECT_EQ(mrqtest::queryValue("select count(*) from satcmd"), "0");
}

TEST_F(FilaSAT, NadaEnfileiradoDentroDeUmaTransacao) {
    {
        TransacaoHost transacao;
        TReg_SATCMD c = comando(4);
        QString status;
        EXPECT_EQ(fila.ComunicarSAT(c, 3, status), TResultadoComandoSAT::Falhou);
        EXPECT_TRUE(status.startsWith("O comando ao S@T não pode ser enviado")) << status.toStdString();
    }
    EXPECT_EQ(segundos, 0);
    EXPECT_EQ(mrqtest::queryValue("select count(*) from satcmd"), "0");
}

// Terminal B queues its command at the very moment terminal A reads back the id of its own: A
// still takes its own reply, and B's reply waits in B's row.
TEST_F(FilaSAT, DoisTerminaisCadaUmComSuaResposta) {
    satteste::ServicoSAT servico;
    ASSERT_TRUE(servico.Pronto()) << servico.Saida().toStdString();
    bool outroTerminal = false;
    Host_SetGanchoComando([&](const Host_Comando& c) {
        if (!outroTerminal && c.texto().startsWith("select max(cmd_id)") ||
            c.texto().startsWith("select last_insert_id")) {
            outroTerminal = true;
            outra.exec(
                "insert into satcmd (cmd_terminal, cmd_id_sat, cmd_operacao, cmd_dados_envio, "
                "cmd_dados_retorno, "
                "cmd_status) values ('CAIXA02', 0, 4, 'terminal B', '', 0)");
        }
    });
    fila.Dormir = [](int) { QThread::msleep(100); };
    TReg_SATCMD a = comando(4, "terminal A");
    QString status;
    ASSERT_EQ(fila.ComunicarSAT(a, 100, status), TResultadoComandoSAT::Respondido) << status.toStdString();
    Host_SetGanchoComando({});
    ASSERT_TRUE(outroTerminal);
    TReg_DADOS d;
    Decode_RetornoSAT(a.cmd_dados_retorno, d);
    EXPECT_EQ(a.cmd_dados_envio, "terminal A");
    EXPECT_EQ(a.cmd_terminal, "CAIXA01");
    EXPECT_EQ(d.Sessao, a.cmd_id) << "the service answers each command in its own row";
    EXPECT_EQ(d.CodigoRetorno, kSATAtivo);
    // B's answer is still in B's row for B to take.
    for (int i = 0;
         i < 100 && mrqtest::queryValue("select cmd_status from satcmd where cmd_terminal='CAIXA02'") != "3";
         ++i)
        QThread::msleep(50);
    const QStringList b =
        mrqtest::queryRows("select cmd_id, cmd_status, cmd_dados_retorno from satcmd").value(0);
    ASSERT_EQ(b.size(), 3) << "B's row is still there";
    EXPECT_EQ(b[1], "3");
    TReg_DADOS db;
    Decode_RetornoSAT(b[2], db);
    EXPECT_EQ(QString::number(db.Sessao), b[0]);
    EXPECT_NE(db.Sessao, d.Sessao);
}

}  // namespace

namespace {

// The service's scenarios as the queue meets them, each a process of its own: the device's codes,
// a reply only after a second, a SEFAZ message, a sale of a note it does not know, no reply, and a
// reply written with another status (never taken).
TEST_F(FilaSAT, CenariosDoServico) {
    mrqtest::clearTables({"satlct"});
    mrqtest::execSql(
        "insert into satlct (lct_fg, lct_tipo, lct_nota, lct_serie, lct_vlr_nota, lct_dt_emissao) values "
        "(7, 41, 345, '1', 12.5, '2026-12-12')");
    PoliticaCaixas::SetModo(PoliticaCaixas::Modo::Roteirizado);
    struct Caso {
        const char* cenario;
        int atraso;
        int operacao;
        QString dados;
        TResultadoComandoSAT resultado;
        int codigo;
        int codigoSefaz;
        int minimoMs;
    };
    const Caso casos[] = {
        {"normal", 0, 4, "", TResultadoComandoSAT::Respondido, 8000, 0, 0},
        {"normal", 1, 4, "", TResultadoComandoSAT::Respondido, 8000, 0, 1000},
        {"codigo-errado", 0, 4, "", TResultadoComandoSAT::Respondido, 8098, 0, 0},
        {"sefaz", 0, 5, "7|345|41|1|0", TResultadoComandoSAT::Respondido, 9000, 1, 0},
        {"normal", 0, 5, "7|999|41|1|0", TResultadoComandoSAT::Respondido, 9098, 0, 0},
        {"venda-recusada", 0, 5, "7|345|41|1|0", TResultadoComandoSAT::Respondido, 9099, 0, 0},
        {"nunca", 0, 4, "", TResultadoComandoSAT::TempoEsgotado, 0, 0, 0},
        {"status-errado", 0, 4, "", TResultadoComandoSAT::TempoEsgotado, 0, 0, 0},
    };
    fila.Dormir = [](int) { QThread::msleep(100); };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.cenario) + " " + c.dados.toStdString());
        satteste::ServicoSAT servico(c.cenario, c.atraso);
        ASSERT_TRUE(servico.Pronto());
        PoliticaCaixas::LimparTranscricao();
        if (c.codigoSefaz) PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(QString()));
        TReg_SATCMD cmd = comando(c.operacao, c.dados);
        QElapsedTimer relogio;
        relogio.start();
        QString status;
        // 20 polls of a tenth of a second: the service reads the table every twentieth.
        EXPECT_EQ(fila.ComunicarSAT(cmd, 20, status), c.resultado) << status.toStdString();
        EXPECT_GE(relogio.elapsed(), c.minimoMs);
        if (c.resultado != TResultadoComandoSAT::Respondido) {
            EXPECT_EQ(status, kSATSemEquipamento);
            continue;
        }
        TReg_DADOS d;
        Decode_RetornoSAT(cmd.cmd_dados_retorno, d);
        EXPECT_EQ(d.CodigoRetorno, c.codigo) << cmd.cmd_dados_retorno.toStdString();
        EXPECT_EQ(d.Sessao, cmd.cmd_id);
        EXPECT_EQ(d.CodigoSEFAZ, c.codigoSefaz);
        EXPECT_EQ(PoliticaCaixas::Transcricao().size(), c.codigoSefaz ? 1 : 0);
    }
    // The sale issued the note's CF-e: a 44-digit key of model 59 with its check digit, its number
    // and its XML.
    const QStringList cfe =
        mrqtest::queryRows("select lct_chave_cfe, lct_numero_cfe, lct_xml_cfe, lct_situacao from satlct")
            .value(0);
    ASSERT_EQ(cfe.size(), 4);
    EXPECT_EQ(cfe[0].size(), 44);
    EXPECT_EQ(cfe[0].mid(20, 2), "59");
    EXPECT_EQ(cfe[0].right(1).toInt(), mrqservices::DigitoChave(cfe[0].left(43)));
    EXPECT_EQ(cfe[1], "345");
    EXPECT_TRUE(cfe[2].contains("<vCFe>12.5000</vCFe>")) << cfe[2].toStdString();
    EXPECT_EQ(cfe[3], "1");
}

// The check digit of an access key (modulo 11), on the example of the NF-e key layout.
TEST(ServicoSAT, DigitoDaChave) {
    EXPECT_EQ(mrqservices::DigitoChave("3524031122233300018165001000000123112345678"), 0);
}

}  // namespace
