// The S@T command queue: a reply taken on the poll after it was written and its row deleted; a
// wait that runs out removes the command and says so (never an empty reply passed off as an
// answer); a row answered with another status is never taken; no command queued inside an open
// transaction; two terminals queuing at the same moment each take their own answer from the S@T
// service stand-in running as a process of its own.

#include <gtest/gtest.h>

#include <QDomDocument>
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

// A wait that fails (the reply's read or the answered row's delete meets a server error) raises,
// and the command goes with it: a row left queued would have the service run the sale on the
// device after the caller was told it failed.
TEST_F(FilaSAT, EsperaQueFalhaNaoDeixaOComando) {
    struct Caso {
        const char* nome;
        const char* comando;  // the statement that fails
        int vez;              // the time it is sent that fails
        int respostaEm;       // second at which the device answers (-1 never)
    };
    const Caso casos[] = {
        {"a leitura da resposta falha", "select * from satcmd", 1, -1},
        {"a leitura falha depois de alguns polls", "select * from satcmd", 3, -1},
        {"apagar a resposta lida falha", "delete from satcmd where cmd_id=", 1, 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mrqtest::clearTables({"satcmd"});
        segundos = 0;
        aoDormir = [&](int s) {
            if (s == c.respostaEm) responder("1|9000|0|ok|0|");
        };
        int vistos = 0;
        Host_SetGanchoComando([&](const Host_Comando& k) {
            if (k.texto().startsWith(c.comando) && ++vistos == c.vez) Host_FalharComando(1);
        });
        TReg_SATCMD cmd = comando(5, "7|345|41|1|0");
        QString status;
        EXPECT_ANY_THROW(fila.ComunicarSAT(cmd, 60, status));
        Host_SetGanchoComando({});
        EXPECT_GE(vistos, c.vez);
        EXPECT_EQ(mrqtest::queryValue("select count(*) from satcmd"), "0")
            << "the command of a failed wait is not left for the service";
    }
}

// The service may answer between the last poll and the removal of the command: the reply that came
// is taken, never deleted unread and told as no device at all.
TEST_F(FilaSAT, RespostaQueChegaNaHoraDaRemocaoETomada) {
    bool respondeu = false;
    Host_SetGanchoComando([&](const Host_Comando& k) {
        if (!respondeu && k.texto().startsWith("delete from satcmd") && !k.texto().contains("cmd_status=3")) {
            respondeu = true;
            responder("1|9000|0|ok|0|");
        }
    });
    TReg_SATCMD c = comando(5, "7|345|41|1|0");
    QString status;
    EXPECT_EQ(fila.ComunicarSAT(c, 3, status), TResultadoComandoSAT::Respondido) << status.toStdString();
    Host_SetGanchoComando({});
    EXPECT_TRUE(respondeu);
    EXPECT_EQ(status, "");
    EXPECT_EQ(c.cmd_dados_retorno, "1|9000|0|ok|0|");
    EXPECT_EQ(segundos, 3);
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
        if ((!outroTerminal && c.texto().startsWith("select max(cmd_id)")) ||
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
        "(7, 41, 345, '1', 12.5, '2026-12-12'), (7, 41, 346, '1', 3, '2026-12-12')");
    // The sale the coupon is issued from: one item and its payment.
    mrqtest::clearTables({"estlct2v", "estlct5v"});
    mrqtest::execSql(
        "insert into estlct2v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo, lct_qtde, "
        "lct_preco_venda) values (7, 41, 345, '1', 1, 1001, 2, 6.25)");
    mrqtest::execSql(
        "insert into estlct5v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_nome_condicao, lct_valor) values "
        "(7, 41, 345, '1', 'DINHEIRO', 12.5)");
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
        {"normal", 0, 5, "7|346|41|1|0", TResultadoComandoSAT::Respondido, 9098, 0, 0},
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
        mrqtest::queryRows(
            "select lct_chave_cfe, lct_numero_cfe, lct_xml_cfe, lct_situacao from satlct where lct_nota=345")
            .value(0);
    ASSERT_EQ(cfe.size(), 4);
    EXPECT_EQ(cfe[0].size(), 44);
    EXPECT_EQ(cfe[0].mid(20, 2), "59");
    EXPECT_EQ(cfe[0].right(1).toInt(), mrqservices::DigitoChave(cfe[0].left(43)));
    EXPECT_EQ(cfe[1], "345");
    EXPECT_TRUE(cfe[2].contains("<vCFe>12.50</vCFe>")) << cfe[2].toStdString();
    EXPECT_EQ(cfe[3], "1");
    // The coupon rows keep the device's last answer: issued, or why not (a sale without items).
    EXPECT_EQ(mrqtest::queryRows("select lct_nota, lct_situacao, lct_last_status_cod, lct_last_status, "
                                 "lct_dt_processamento = curdate(), lct_hr_processamento <> '' from satlct "
                                 "order by lct_nota"),
              (QList<QStringList>{{"345", "1", "9000", "Emitido com sucesso", "1", "1"},
                                  {"346", "0", "9098", "Venda sem itens", "1", "1"}}));
}

// The device issues the coupon from the sale it receives: the issuer of its activation, each item
// valued (quantity x unit value less its discount) with its taxes on that value, the totals, the
// payments and the change; it refuses a sale it cannot issue.
class EquipamentoSAT : public ::testing::Test {
protected:
    static mrqservices::VendaSAT venda() {
        mrqservices::VendaSAT v;
        v.CNPJSoftwareHouse = "16716114000172";
        v.AssinaturaAC = "AC";
        v.NumeroCaixa = 4;
        v.CNPJEmitente = "11.222.333/0001-81";
        v.IEEmitente = "110042490114";
        v.DocumentoDestinatario = "529.982.247-25";
        v.NomeDestinatario = "CLIENTE DEMO";
        mrqservices::ItemVendaSAT a;
        a.Codigo = "1001";
        a.EAN = "7891000100103";
        a.Descricao = "DIPIRONA SODICA 500MG";
        a.Unidade = "CX";
        a.CFOP = 5102;
        a.Quantidade = "3";
        a.ValorUnitario = "6.99";
        a.Desconto = "0.97";
        a.CSTICMS = "000";
        a.AliquotaICMS = "18.00";
        a.CSTPIS = "01";
        a.AliquotaPIS = "1.65";
        a.CSTCOFINS = "01";
        a.AliquotaCOFINS = "7.60";
        mrqservices::ItemVendaSAT b;
        b.Codigo = "1004";
        b.Descricao = "PROTETOR SOLAR FPS50";
        b.CFOP = 5405;
        b.Quantidade = "1";
        b.ValorUnitario = "24.90";
        b.CSTICMS = "60";
        b.CSTPIS = "04";
        b.CSTCOFINS = "04";
        v.Itens = {a, b};
        v.Pagamentos = {{"01", "30.00"}, {"03", "15.00"}};
        return v;
    }
    static mrqservices::EquipamentoSAT equipamento() {
        mrqservices::EquipamentoSAT e;
        e.Serie = 900000001;
        e.CNPJ = "11222333000181";
        e.Nome = "DROGARIA EXEMPLO LTDA";
        e.Logradouro = "RUA DAS FLORES";
        e.Numero = "100";
        e.Bairro = "CENTRO";
        e.Municipio = "SAO PAULO";
        e.CEP = "01001-000";
        e.IE = "110042490114";
        return e;
    }
    const QDateTime quando{QDate(2026, 12, 12), QTime(10, 20, 30)};
};

TEST_F(EquipamentoSAT, CupomDaVendaRecebida) {
    mrqservices::CFeEmitido cfe;
    ASSERT_EQ(mrqservices::Emitir_CFe(mrqservices::XML_DadosVenda(venda()), equipamento(), quando, 345, cfe),
              "");
    EXPECT_EQ(cfe.Chave.left(6), "352612");
    EXPECT_EQ(cfe.Chave.mid(6, 14), "11222333000181");
    EXPECT_EQ(cfe.Chave.right(1).toInt(), mrqservices::DigitoChave(cfe.Chave.left(43)));
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(cfe.XML)) << cfe.XML.toStdString();
    const auto valor = [&doc](const QString& caminho, int n = 0) {
        QStringList passos = caminho.split('/');
        QDomElement e = doc.documentElement().elementsByTagName(passos.takeFirst()).at(n).toElement();
        for (const QString& p : passos) e = e.firstChildElement(p);
        return e.text();
    };
    const std::pair<QString, QString> esperados[] = {
        {"ide/nCFe", "000345"},
        {"ide/dEmi", "20261212"},
        {"ide/hEmi", "102030"},
        {"ide/numeroCaixa", "004"},
        {"emit/CNPJ", "11222333000181"},
        {"emit/xNome", "DROGARIA EXEMPLO LTDA"},
        {"enderEmit/xLgr", "RUA DAS FLORES"},
        {"enderEmit/nro", "100"},
        {"enderEmit/xMun", "SAO PAULO"},
        {"enderEmit/CEP", "01001000"},
        {"emit/IE", "110042490114"},
        {"dest/CPF", "52998224725"},
        {"dest/xNome", "CLIENTE DEMO"},
        // 3 x 6.99 = 20.97 less 0.97: 20.00, with 18 % ICMS, 1.65 % PIS and 7.6 % COFINS on it.
        {"prod/cProd", "1001"},
        {"prod/xProd", "DIPIRONA SODICA 500MG"},
        {"prod/qCom", "3.0000"},
        {"prod/vUnCom", "6.99"},
        {"prod/vProd", "20.97"},
        {"prod/vDesc", "0.97"},
        {"prod/vItem", "20.00"},
        {"ICMS00/CST", "00"},
        {"ICMS00/vICMS", "3.60"},
        {"PISAliq/pPIS", "0.0165"},
        {"PISAliq/vPIS", "0.33"},
        {"COFINSAliq/vCOFINS", "1.52"},
        {"ICMS40/CST", "60"},
        {"PISNT/CST", "04"},
        {"ICMSTot/vProd", "45.87"},
        {"ICMSTot/vDesc", "0.97"},
        {"ICMSTot/vICMS", "3.60"},
        {"ICMSTot/vPIS", "0.33"},
        {"total/vCFe", "44.90"},
        {"pgto/vTroco", "0.10"},
    };
    for (const auto& [caminho, esperado] : esperados)
        EXPECT_EQ(valor(caminho), esperado) << caminho.toStdString();
    EXPECT_EQ(valor("prod/xProd", 1), "PROTETOR SOLAR FPS50");
    EXPECT_EQ(valor("prod/vItem", 1), "24.90");
    EXPECT_EQ(valor("MP/cMP", 1), "03");
    EXPECT_EQ(valor("MP/vMP", 1), "15.00");
    EXPECT_EQ(doc.documentElement().firstChildElement("infCFe").attribute("Id"), "CFe" + cfe.Chave);
}

TEST_F(EquipamentoSAT, VendaRecusada) {
    struct Caso {
        const char* nome;
        std::function<void(mrqservices::VendaSAT&, mrqservices::EquipamentoSAT&)> mudar;
        QString recusa;
    };
    const Caso casos[] = {
        {"sem itens", [](auto& v, auto&) { v.Itens.clear(); }, "Venda sem itens"},
        {"outro contribuinte", [](auto&, auto& e) { e.CNPJ = "11444777000161"; },
         "CNPJ do emitente difere do contribuinte ativado no equipamento"},
        {"pagamento curto",
         [](auto& v, auto&) {
             v.Pagamentos = {{"01", "44.89"}};
         },
         "Pagamento de R$ 44.89 não cobre o total de R$ 44.90"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mrqservices::VendaSAT v = venda();
        mrqservices::EquipamentoSAT e = equipamento();
        c.mudar(v, e);
        mrqservices::CFeEmitido cfe;
        EXPECT_EQ(mrqservices::Emitir_CFe(mrqservices::XML_DadosVenda(v), e, quando, 1, cfe), c.recusa);
        EXPECT_EQ(cfe.XML, "") << "nothing issued";
    }
    mrqservices::CFeEmitido cfe;
    EXPECT_EQ(mrqservices::Emitir_CFe("<CFe><infCFe>", equipamento(), quando, 1, cfe),
              "XML da venda inválido");
}

TEST(ServicoSAT, MeioDePagamentoPeloNome) {
    const std::pair<const char*, const char*> casos[] = {
        {"DINHEIRO", "01"},      {"Cheque pré", "02"}, {"CARTAO CREDITO", "03"},
        {"Cartão Débito", "04"}, {"A PRAZO", "05"},    {"CONVÊNIO", "05"},
        {"PIX", "99"},
    };
    for (const auto& [nome, meio] : casos) EXPECT_EQ(mrqservices::MeioPagamento_PorNome(nome), meio) << nome;
}

// The check digit of an access key (modulo 11), on the example of the NF-e key layout.
TEST(ServicoSAT, DigitoDaChave) {
    EXPECT_EQ(mrqservices::DigitoChave("3524031122233300018165001000000123112345678"), 0);
}

}  // namespace
