// The S@T homologation sale of the posting run: the two commands to the device on a clock the test
// drives (the device active and the sale taken; a reply code other than the expected one; no reply
// in 60 polls, with the queue's own text), and a homologation S@T note posted from the controller
// and answered by the S@T service's program: committed with its payment and coupon before the
// device is asked, the issued coupon read back and its extract printed; a device that refuses
// leaves the committed note and coupon, tells why and says the rest was aborted.

#include <gtest/gtest.h>

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include "consumer_fiscal/tests/ImpressoEscPos.h"
#include "consumer_fiscal/tests/ServicoSATTeste.h"
#include "consumer_fiscal/uClass_SAT.h"
#include "consumer_fiscal/uClass_SATCMD.h"
#include "documents/uClass_Compra.h"
#include "documents/uClass_Transferencia.h"
#include "documents/uClass_Venda.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Produto.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/EmissorSAT.h"
#include "transfer_screen/EstadoLancamento.h"
#include "transfer_screen/LancamentoNota.h"
#include "transfer_screen/ResultadoModulo.h"
#include "transfer_screen/ServicosLancamento.h"
#include "transfer_screen/TributacaoItem.h"
#include "transfer_screen/tests/EntradaDemoTeste.h"
#include "transfer_screen/tests/ItemTributacaoTeste.h"
#include "transfer_screen/tests/TelaTeste.h"

namespace {

using P = ParametroHost;
using namespace PoliticaCaixas;

// ---- the two commands on the test's clock ----

class ComandosSAT : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"satcmd"});
    }
    void TearDown() override { Host_SetGanchoComando({}); }
    // The device as the case scripts it: the reply of each operation, once its second has come.
    void responder() {
        const QList<QStringList> filas =
            mrqtest::queryRows("select cmd_id, cmd_operacao from satcmd where cmd_status=0");
        for (const QStringList& f : filas) {
            operacoes << f[1];
            const auto r = respostas.find(f[1].toInt());
            if (r == respostas.end() || segundos < r->second.first) continue;
            outra.exec(
                QStringLiteral("update satcmd set cmd_dados_retorno='%1', cmd_status=3 where cmd_id=%2")
                    .arg(r->second.second, f[0]));
        }
    }
    TEmissorSAT emissor;
    int segundos = 0;
    std::map<int, std::pair<int, QString>> respostas;  // operation -> (second, reply)
    QStringList operacoes;
    mrqtest::OutraConexao outra;
};

TEST_F(ComandosSAT, TresDesfechos) {
    struct Caso {
        const char* nome;
        std::map<int, std::pair<int, QString>> respostas;
        QString status;
        int segundos;
        bool venda;  // the second command was sent
    };
    const Caso casos[] = {
        {"ativo e venda aceita", {{4, {2, "1|8000|0|ativo|0|"}}, {5, {3, "2|9000|0|ok|0|"}}}, "", 3, true},
        {"código diferente de 8000",
         {{4, {1, "1|8098|0|SAT bloqueado|0|"}}},
         "8098 - SAT bloqueado",
         1,
         false},
        {"venda recusada",
         {{4, {0, "1|8000|0|ativo|0|"}}, {5, {0, "2|9099|0|Recusada|0|"}}},
         "9099 - Recusada",
         0,
         true},
        {"resposta vazia", {{4, {0, ""}}}, kSATSemEquipamento, 0, false},
        {"sem resposta em 60 polls", {}, kSATSemEquipamento, 60, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mrqtest::clearTables({"satcmd"});
        segundos = 0;
        respostas = c.respostas;
        operacoes.clear();
        emissor.Dormir = [this](int ms) { segundos += ms / 1000; };
        // The device answers just before each poll, when its second has come.
        QString status;
        Host_SetGanchoComando([this](const Host_Comando& k) {
            if (k.texto().startsWith("select * from satcmd")) responder();
        });
        emissor.EnviarComandoSAT(status);
        Host_SetGanchoComando({});
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(segundos, c.segundos);
        EXPECT_EQ(operacoes.contains("5"), c.venda);
        EXPECT_EQ(mrqtest::queryValue("select count(*) from satcmd"), "0") << "no command is left behind";
    }
}

// ---- a homologation S@T note posted from the controller ----

class LancamentoSAT : public ::testing::Test, protected mrqtest::ObjetosLancamento {
protected:
    static void SetUpTestSuite() {
        mrqtest::carregarDemoComSaldos(
            {"03_masterdata.sql", "03_masterdata_cadastros.sql", "04_products.sql",
             "07_transfer_screen_partes.sql", "07_transfer_screen_tributacao.sql",
             "07_transfer_screen_processar.sql", "07_transfer_screen_venda.sql", "11_payments.sql"},
            "sat");
    }
    void SetUp() override {
        mrqtest::prepararTela(
            {{P::SerieTresCaracteres, "0"}, {P::IntegracaoKV7, "0"}, {P::CaixaTerminal, "4"}});
        LimparRoteiro();
        LimparTranscricao();
        mrqtest::restaurarSaldos("sat");
        mrqtest::clearTables({"satcmd", "satlct", "estlct5v"});
        Resultado_Modulo() = TResultadoModulo();
        servicos_ = Servicos_Lancamento();
        Servicos_Lancamento() = TServicosLancamento{};
        impressoraDoTerminal_ = Criar_ImpressoraSAT();
        entrada();
    }
    void TearDown() override {
        Servicos_Lancamento() = servicos_;
        Criar_ImpressoraSAT() = impressoraDoTerminal_;
        LimparRoteiro();
    }
    TCriarImpressoraSAT impressoraDoTerminal_;
    void entrada() {
        mrqtest::entradaDemo(*this, 12, "Homologação S@T", kQuando);
        TEntradaVenda& e = dados.Entrada;
        e.TipoNota = 4;
        e.Empresa = "1";
        e.Cliente = "7";
        e.ParteRegistro.Nome = "CLIENTE DEMO";
        estado.DocumentoFiscal = TTipoDocumentoFiscal::SAT;
        estado.Cliente.Nome = "CLIENTE DEMO";
        estado.Cliente.CPFCNPJ = "52998224725";
        mrqtest::adicionarLinha(estado.Itens(), tela, caixa, "1004", 1, "35.00", QString(), 0, -1);
        e.CFOPCaixa = caixa.itens.value(0).left(4).toInt();
        e.ValorNota = e.Bruto = estado.Itens().Bruto();
    }
    TLancamentoNota& controlador() {
        if (lancamento) return *lancamento;
        lancamento =
            std::make_unique<TLancamentoNota>(transferencia, produto, venda, compra, tela, TModoInvocacao());
        // The service answers in tenths of a second: the run's pauses need not last a second.
        lancamento->DormirSAT = [](int) { QThread::msleep(100); };
        return *lancamento;
    }
    static QString q(const QString& sql) { return mrqtest::queryValue(sql); }

    const QDateTime kQuando{QDate(2026, 12, 12), QTime(10, 20, 30)};
    TServicosLancamento servicos_;
};

// The extract goes to the terminal's printer with the note's coupon key.
class ImpressoraRegistrada : public IImpressoraExtratoSAT {
public:
    explicit ImpressoraRegistrada(QStringList& chamadas) : chamadas_(chamadas) {}
    QString ImprimirExtrato(const TReg_ChaveNotaTipo& chave, std::uint8_t tipo, bool homologacao,
                            bool reimpressao) override {
        TClass_SAT sat(2);
        QString status;
        sat.Consultar(chave, status);
        TReg_SATLCT r;
        sat.Get_Registro(r);
        chamadas_ << QStringLiteral("%1|%2|%3|%4 %5 %6 %7 %8")
                         .arg(chave.FG)
                         .arg(chave.Nota)
                         .arg(chave.Tipo)
                         .arg(chave.Serie)
                         .arg(tipo)
                         .arg(homologacao)
                         .arg(reimpressao)
                         .arg(r.lct_chave_cfe);
        return QString();
    }
    void LiberarImpressora() override { chamadas_ << "liberar"; }

private:
    QStringList& chamadas_;
};

TEST_F(LancamentoSAT, NotaDeHomologacaoRespondidaPeloServico) {
    satteste::ServicoSAT servico;
    ASSERT_TRUE(servico.Pronto());
    ASSERT_EQ(controlador().Checar_EmissorFiscal(TTipoDocumentoFiscal::SAT, 12), "");
    QStringList avisos;
    controlador().Tela.ProcessandoTexto = [&avisos](bool mostrar, const QString& texto) {
        avisos << (mostrar ? texto : "fechado");
    };
    ASSERT_EQ(controlador().Lancar(estado), TResultadoLancamento::Lancado)
        << controlador().Falha().Status.toStdString() << servico.Saida().toStdString();
    EXPECT_EQ(avisos, (QStringList{"Verificando se o equipamento S@T está ativo",
                                   "Enviando a venda de homologação para o equipamento S@T", "fechado"}));
    EXPECT_EQ(Resultado_Modulo().Lancado, 1);
    TEmissorSAT* sat = controlador().EmissorSAT();
    ASSERT_NE(sat, nullptr);
    const TReg_ChaveNotaTipo chave = sat->Chave();
    const QString onde = QStringLiteral(" from satlct where lct_fg=%1 and lct_nota=%2 and lct_tipo=%3")
                             .arg(chave.FG)
                             .arg(chave.Nota)
                             .arg(chave.Tipo);
    EXPECT_EQ(q("select count(*) from estlct1v where lct_fg=1 and lct_nota=" + QString::number(chave.Nota)),
              "1");
    EXPECT_EQ(q("select lct_nome_condicao from estlct5v where lct_nota=" + QString::number(chave.Nota)),
              "DINHEIRO");
    EXPECT_EQ(q("select lct_situacao" + onde), "1") << "issued by the service";
    EXPECT_EQ(q("select lct_caixa" + onde), "4");
    EXPECT_EQ(q("select lct_dest_cliente" + onde), "7");
    EXPECT_EQ(q("select lct_dest_nome" + onde), "CLIENTE DEMO");
    EXPECT_EQ(q("select lct_vlr_nota" + onde), "35.0000");
    const TReg_SATLCT& r = sat->Registro();
    EXPECT_EQ(r.lct_chave_cfe.size(), 44);
    EXPECT_EQ(r.lct_situacao, 1);
    EXPECT_TRUE(r.lct_xml_cfe.contains("CFe" + r.lct_chave_cfe)) << r.lct_xml_cfe.toStdString();
    EXPECT_EQ(q("select count(*) from satcmd"), "0");
    EXPECT_FALSE(Em_Transacao());

    QStringList chamadas;
    Criar_ImpressoraSAT() = [&chamadas] { return std::make_unique<ImpressoraRegistrada>(chamadas); };
    EXPECT_EQ(sat->Imprimir_Extrato(), "");
    EXPECT_EQ(chamadas, (QStringList{QStringLiteral("1|%1|%2|%3 0 1 0 %4")
                                         .arg(chave.Nota)
                                         .arg(chave.Tipo)
                                         .arg(chave.Serie, r.lct_chave_cfe),
                                     "liberar"}));
}

// The same note, its extract on the terminal's own thermal printer (a file port): the bytes the
// printer received read back to the coupon the service issued.
TEST_F(LancamentoSAT, ExtratoImpressoNaImpressoraDoTerminal) {
    using namespace impressoteste;
    QString porta;
    ASSERT_NO_FATAL_FAILURE(impressoraEmArquivo("extrato_sat.bin", "TERMICA CAIXA 4", porta));
    mrqtest::clearTables({"mapimpctrl"});

    // A second item of another unit and quantity: the coupon is built from the sale's items.
    mrqtest::adicionarLinha(estado.Itens(), tela, caixa, "1001", 2, "6.99", QString(), 0, -1);
    dados.Entrada.ValorNota = dados.Entrada.Bruto = estado.Itens().Bruto();
    satteste::ServicoSAT servico;
    ASSERT_TRUE(servico.Pronto());
    ASSERT_EQ(controlador().Checar_EmissorFiscal(TTipoDocumentoFiscal::SAT, 12), "");
    ASSERT_EQ(controlador().Lancar(estado), TResultadoLancamento::Lancado)
        << controlador().Falha().Status.toStdString() << servico.Saida().toStdString();
    TEmissorSAT* sat = controlador().EmissorSAT();
    ASSERT_NE(sat, nullptr);
    EXPECT_EQ(sat->Imprimir_Extrato(), "");

    const TReg_SATLCT& r = sat->Registro();
    const Impresso p = decodificar(lerBytes(porta));
    ASSERT_EQ(p.erro, "");
    QString chave;
    for (int i = 0; i < r.lct_chave_cfe.size(); i += 4) chave += r.lct_chave_cfe.mid(i, 4) + ' ';
    // Two columns across the receipt's 48.
    const auto colunas = [](const QString& esquerda, const QString& direita) {
        return esquerda.leftJustified(48 - direita.size(), ' ') + direita;
    };
    // The issuer, the consumer, every item (code, description, quantity, unit, unit value, item
    // value), the total, the payment and the change, the device and the emission as the coupon
    // row dates the sale.
    const QString hora =
        q("select lct_hr_emissao from satlct where lct_nota=" + QString::number(r.Chave.Nota));
    ASSERT_EQ(hora.size(), 8);
    const QStringList linhas = {
        "DROGARIA EXEMPLO CENTRO",
        "DROGARIA EXEMPLO LTDA",
        "RUA DAS FLORES, 100, CENTRO, SAO PAULO",
        "CNPJ 11.222.333/0001-81 IE 110042490114",
        QStringLiteral("Extrato No. %1").arg(r.lct_numero_cfe, 6, 10, QLatin1Char('0')),
        "CUPOM FISCAL ELETRÔNICO - SAT",
        "= T E S T E =",
        "CPF/CNPJ do Consumidor: 529.982.247-25",
        "Razão Social/Nome: CLIENTE DEMO",
        "001 1004 PROTETOR SOLAR FPS50",
        colunas("    1,000 UN X 35,00", "35,00"),
        "002 1001 DIPIRONA SODICA 500MG",
        colunas("    2,000 CX X 6,99", "13,98"),
        colunas("TOTAL R$", "48,98"),
        colunas("Dinheiro", "48,98"),
        colunas("Troco R$", "0,00"),
        "SAT No. 900000001",
        "12/12/2026 - " + hora,
    };
    qsizetype k = 0;
    for (const QString& l : linhas) {
        const qsizetype achada = p.linhas.indexOf(l, k);
        ASSERT_GE(achada, 0) << "faltou, nesta ordem: " << l.toStdString() << "\n"
                             << p.linhas.join("\n").toStdString();
        k = achada + 1;
    }
    // The key in groups of four, across as many lines as the paper needs.
    emOrdem(p.linhas.mid(k), {chave.trimmed()});
    // The total is the sum of the item values printed under each item.
    const auto centavos = [](const QString& linha) {
        return qRound64(
            QString(linha.split(' ', Qt::SkipEmptyParts).last()).remove('.').replace(',', '.').toDouble() *
            100);
    };
    qint64 soma = 0;
    for (qsizetype i = 0; i + 1 < p.linhas.size(); ++i)
        if (QRegularExpression("^\\d{3} \\d+ ").match(p.linhas[i]).hasMatch())
            soma += centavos(p.linhas[i + 1]);
    const qsizetype total = p.linhas.indexOf(colunas("TOTAL R$", "48,98"));
    ASSERT_GE(total, 0);
    EXPECT_EQ(soma, centavos(p.linhas[total]));
    EXPECT_EQ(p.cortes, 1);
    const QString qrcode = r.lct_chave_cfe + "|20261212" + QString(hora).remove(':') + "|48.98|52998224725|" +
                           r.lct_assinatura_qrcode;
    EXPECT_EQ(p.qrcodes, QStringList{qrcode});
    EXPECT_EQ(r.lct_assinatura_qrcode,
              q("select lct_assinatura_qrcode from satlct where lct_chave_cfe='" + r.lct_chave_cfe + "'"));
    EXPECT_EQ(mrqtest::queryValue("select count(*) from mapimpctrl"), "0");

    // The coupon and the sale the device was sent, as the service stored them with the note's coupon.
    for (const QString& xml : {r.lct_xml_cfe, r.lct_xml_envio_venda}) {
        QDomDocument doc;
        ASSERT_TRUE(doc.setContent(xml)) << xml.toStdString();
        const QDomNodeList dets = doc.elementsByTagName("det");
        ASSERT_EQ(dets.size(), 2) << xml.toStdString();
        const QStringList esperados[] = {{"1004", "PROTETOR SOLAR FPS50", "1.0000", "UN", "35.00"},
                                         {"1001", "DIPIRONA SODICA 500MG", "2.0000", "CX", "6.99"}};
        for (int i = 0; i < 2; ++i) {
            const QDomElement prod = dets.at(i).firstChildElement("prod");
            QStringList lido;
            for (const char* campo : {"cProd", "xProd", "qCom", "uCom", "vUnCom"})
                lido << prod.firstChildElement(campo).text();
            EXPECT_EQ(lido, esperados[i]);
        }
        const QDomElement pgto = doc.elementsByTagName("pgto").at(0).toElement();
        EXPECT_EQ(pgto.firstChildElement("MP").firstChildElement("cMP").text(), "01");
        EXPECT_EQ(pgto.firstChildElement("MP").firstChildElement("vMP").text(), "48.98");
    }
    QDomDocument cupom;
    ASSERT_TRUE(cupom.setContent(r.lct_xml_cfe));
    const auto valor = [&cupom](const char* nome, int n = 0) {
        return cupom.elementsByTagName(nome).at(n).toElement().text();
    };
    EXPECT_EQ(valor("vItem", 0), "35.00");
    EXPECT_EQ(valor("vItem", 1), "13.98");
    EXPECT_EQ(valor("vCFe"), "48.98");
    EXPECT_EQ(valor("vProd", 2), "48.98") << "the totals' vProd";
    EXPECT_EQ(valor("vTroco"), "0.00");
    EXPECT_EQ(valor("dEmi") + valor("hEmi"), "20261212" + QString(hora).remove(':'));
    EXPECT_EQ(valor("xNome"), "DROGARIA EXEMPLO LTDA");
    EXPECT_EQ(valor("IE"), "110042490114");
    EXPECT_EQ(q("select lct_vlr_nota from satlct where lct_nota=" + QString::number(r.Chave.Nota)),
              "48.9800");
    const QString png = valorResposta("QuorIMPArquivo_PNG");
    EXPECT_EQ(zbar(png), qrcode);
    galeria(png, "extrato_sat_lancamento.png");
}

TEST_F(LancamentoSAT, EquipamentoRecusaDepoisDoCommit) {
    satteste::ServicoSAT servico("codigo-errado");
    ASSERT_TRUE(servico.Pronto());
    ASSERT_EQ(controlador().Checar_EmissorFiscal(TTipoDocumentoFiscal::SAT, 12), "");
    QStringList avisos;
    controlador().Tela.ProcessandoTexto = [&avisos](bool mostrar, const QString& texto) {
        avisos << (mostrar ? texto : "fechado");
    };
    ASSERT_EQ(controlador().Lancar(estado), TResultadoLancamento::LancadoEmParte);
    EXPECT_EQ(avisos, (QStringList{"Verificando se o equipamento S@T está ativo", "fechado"}))
        << "no sale announced to a device that is not active";
    const TFalhaLancamento& f = controlador().Falha();
    EXPECT_EQ(f.Status, Texto_FalhaComandosSAT("8098 - SAT bloqueado pelo contribuinte"));
    EXPECT_TRUE(f.Aplicacao);
    EXPECT_EQ(f.Icone, 2);
    EXPECT_EQ(f.MensagemParte, "Processo completamente abortado");
    EXPECT_EQ(Resultado_Modulo().Lancado, 1) << "the note and its coupon were committed";
    const TReg_ChaveNotaTipo chave = controlador().EmissorSAT()->Chave();
    EXPECT_EQ(q("select lct_situacao from satlct where lct_nota=" + QString::number(chave.Nota)), "0");
    EXPECT_EQ(q("select count(*) from estlct1v where lct_fg=1 and lct_nota=" + QString::number(chave.Nota)),
              "1");
    EXPECT_FALSE(servico.Saida().contains(" 5 ")) << "no sale sent to a device that is not active";
    EXPECT_EQ(controlador().EmissorSAT()->Imprimir_Extrato(), "") << "nothing issued, nothing printed";
    EXPECT_FALSE(Em_Transacao());
}

// A server error after the note and its coupon row were committed: queuing the first command, taking
// the device's answer to the sale, beginning the next transaction, the last commit (the usage
// statistics follow it and never fail the note). The run stops there, and the user is told what
// stands: the sale and its coupon issued by the device (the coupon row says so), or, when the device
// was never reached, the note and its row without a coupon; and which step failed. Never that the
// whole process was aborted.
TEST_F(LancamentoSAT, FalhaDepoisDoCupomDizOQueFicou) {
    const QString emitido =
        "Atenção!\r\rA venda %1 e o seu cupom S@T já foram emitidos, porém o processamento não foi "
        "concluído: "
        "falhou %2. O restante foi desfeito e o extrato não será impresso.\r\rNão lance esta venda "
        "novamente: "
        "o seu cupom S@T já foi emitido.";
    const QString naoEmitido =
        "Atenção!\r\rA nota %1 e o seu registro S@T já foram gravados, porém o cupom S@T não consta como "
        "emitido: falhou %2.\r\rVerifique a nota e o equipamento S@T antes de lançá-la novamente.";
    const QString fila = "a comunicação com o equipamento S@T pela fila de comandos";
    struct Caso {
        const char* nome;
        QString inicio;  // the statement that fails: the n-th after the coupon row's commit so beginning
        int vez;
        QString texto;
        QString etapa;
        QString situacao;
    };
    const Caso casos[] = {
        {"queuing the first command", "insert into satcmd", 1, naoEmitido, fila, "0"},
        {"taking the answer to the sale", "delete from satcmd", 2, emitido, fila, "1"},
        {"the next transaction", "start transaction", 1, emitido, "o início de uma nova transação", "1"},
        {"the last commit", "commit", 1, emitido, "a confirmação final da transação (commit)", "1"},
    };
    satteste::ServicoSAT servico;
    ASSERT_TRUE(servico.Pronto());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Resultado_Modulo() = TResultadoModulo();
        lancamento.reset();
        estado.Free_CreatePtr();
        mrqtest::novaEntradaLancamento(estado);
        entrada();
        ASSERT_EQ(controlador().Checar_EmissorFiscal(TTipoDocumentoFiscal::SAT, 12), "");
        bool depoisDoCommit = false;
        int vistas = 0;
        bool falhou = false;
        Host_SetGanchoComando([&](const Host_Comando& k) {
            if (!depoisDoCommit) {
                depoisDoCommit = k.sql == "commit";
                return;
            }
            if (falhou || !k.texto().startsWith(c.inicio)) return;
            if (++vistas < c.vez) return;
            Host_FalharComando(1);
            falhou = true;
        });
        const TResultadoLancamento resultado = controlador().Lancar(estado);
        Host_SetGanchoComando({});
        Host_FalharComando(0);
        ASSERT_TRUE(falhou);
        ASSERT_EQ(resultado, TResultadoLancamento::LancadoEmParte);
        const TFalhaLancamento& f = controlador().Falha();
        EXPECT_TRUE(f.Excecao) << "the failure itself is reported as it is";
        const TReg_ChaveNotaTipo chave = controlador().EmissorSAT()->Chave();
        EXPECT_EQ(f.MensagemParte, c.texto.arg(chave.Nota).arg(c.etapa));
        EXPECT_EQ(q("select lct_situacao from satlct where lct_nota=" + QString::number(chave.Nota)),
                  c.situacao);
        EXPECT_EQ(
            q("select count(*) from estlct1v where lct_fg=1 and lct_nota=" + QString::number(chave.Nota)),
            "1");
        EXPECT_EQ(Resultado_Modulo().Lancado, 1) << "the note and its coupon row were committed";
        EXPECT_FALSE(Em_Transacao());
    }
    mrqtest::execSql("delete from satcmd");
}

}  // namespace
