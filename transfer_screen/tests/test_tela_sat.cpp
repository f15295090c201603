// The S@T homologation as a user meets it, on the offscreen platform and the demo chain, with the S@T
// service's program answering: offered by the branch's S@T configuration, the branch taken as its
// own customer, posted by F4, and the issued coupon's extract sent to the terminal's printer.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "consumer_fiscal/tests/ServicoSATTeste.h"
#include "consumer_fiscal/uClass_SAT.h"
#include "consumer_fiscal/uClass_SATConfig.h"
#include "controls/ui/UMsgProc.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/EmissorSAT.h"
#include "transfer_screen/ResultadoModulo.h"
#include "transfer_screen/tests/TelaCentralTeste.h"
#include "transfer_screen/ui/mrq415.h"

namespace {

using namespace PoliticaCaixas;
using namespace mrqtest;

// The extract as the terminal's printer receives it.
class ImpressoraExtrato : public IImpressoraExtratoSAT {
public:
    explicit ImpressoraExtrato(QStringList& jobs) : jobs_(jobs) {}
    QString ImprimirExtrato(const TReg_ChaveNotaTipo& chave, std::uint8_t, bool homologacao, bool) override {
        jobs_ << QStringLiteral("%1|%2|%3|%4 %5")
                     .arg(chave.FG)
                     .arg(chave.Nota)
                     .arg(chave.Tipo)
                     .arg(chave.Serie)
                     .arg(homologacao);
        return QString();
    }
    void LiberarImpressora() override { jobs_ << "liberar"; }

private:
    QStringList& jobs_;
};

class TelaSAT : public TelaCentral {
protected:
    static void SetUpTestSuite() {
        IniciarCentral();
        PrepararDemo({"07_transfer_screen_destino.sql", "07_transfer_screen_processar.sql",
                      "08_fiscal_infocompl.sql", "10_customers.sql", "11_payments.sql"});
    }
    void SetUp() override {
        TelaCentral::SetUp();
        clearTables({"satpar", "satlct", "satcmd"});
        execSql("insert into satpar (par_fg, par_ambiente) values (1, '" + TClass_SATConfig::Cifrar("1") +
                "')");
        ParametrosHost::Definir(P::ImpressoraTermica, "TERMICA 80");
        ParametrosHost::Definir(P::CaixaTerminal, "4");
        impressoraDoTerminal_ = Criar_ImpressoraSAT();
        Criar_ImpressoraSAT() = [this] { return std::make_unique<ImpressoraExtrato>(jobs); };
    }
    void TearDown() override { Criar_ImpressoraSAT() = impressoraDoTerminal_; }
    TCriarImpressoraSAT impressoraDoTerminal_;
    static void vendedor(TFMRQ415& f, const char* codigo) {
        auto* campo = w<QLineEdit>(f, "ovtVendedor");
        campo->setFocus();
        campo->clear();
        QTest::keyClicks(campo, codigo);
        QTest::keyClick(campo, Qt::Key_Return);
    }
    QStringList jobs;
    void entradaSAT(TFMRQ415& f);
    // What the processing box names each time the S@T command queue is polled during `acao`.
    static QStringList avisosDaTroca(const std::function<void()>& acao) {
        QStringList avisos;
        Host_SetGanchoComando([&avisos](const Host_Comando& k) {
            if (!k.texto().startsWith("select * from satcmd")) return;
            TFMsgProc* caixa = MsgProc_Form();
            const QString texto = caixa && caixa->lblNomeComando->isVisible() ? caixa->lblNomeComando->text()
                                                                              : QString("(sem aviso)");
            if (avisos.isEmpty() || avisos.last() != texto) avisos << texto;
        });
        acao();
        Host_SetGanchoComando({});
        return avisos;
    }
};

// Up to the S@T test sale with one item, ready for F4.
void TelaSAT::entradaSAT(TFMRQ415& f) {
    auto* opcao = w<QComboBox>(f, "BoxOpcao");
    const int indice = opcao->findText("Homologação S@T");
    ASSERT_GT(indice, 0) << "offered by the branch's S@T configuration";
    LimparTranscricao();
    opcao->setFocus();
    {
        const QSignalBlocker quieto(opcao);
        opcao->setCurrentIndex(indice - 1);
    }
    QTest::keyClick(opcao, Qt::Key_Down);
    ASSERT_EQ(f.Estado().Operacao(), 12) << textos().join(" | ").toStdString();
    ASSERT_EQ(f.Get_IndexTipoNota(), 4) << "S@T";
    ASSERT_FALSE(f.ClienteAtual().Matricula.isEmpty()) << "the branch as its own customer";
    EXPECT_EQ(w<QLineEdit>(f, "ovtMatricula")->text(), f.ClienteAtual().Matricula);
    vendedor(f, "2");
    EXPECT_EQ(f.LoadNaturezaOperacao(w<QComboBox>(f, "BoxCFOPItem"), "SP"), "");
    somar(f);
    bipar(f, "7891000700701");
    ASSERT_EQ(f.Estado().QtdeItens(), 1) << textos().join(" | ").toStdString();
    LimparTranscricao();
}

TEST_F(TelaSAT, HomologacaoPostadaEExtratoImpresso) {
    satteste::ServicoSAT servico;
    ASSERT_TRUE(servico.Pronto());
    auto f = abrirTela();
    ASSERT_TRUE(f->Pronta());
    ASSERT_NO_FATAL_FAILURE(entradaSAT(*f));
    QStringList avisos = avisosDaTroca([&] { QTest::keyClick(w<QLineEdit>(*f, "ovtBarra"), Qt::Key_F4); });
    EXPECT_EQ(avisos, (QStringList{"Verificando se o equipamento S@T está ativo",
                                   "Enviando a venda de homologação para o equipamento S@T"}))
        << "the processing box names each command while the device is awaited";
    const QStringList vistos = textos();
    EXPECT_EQ(vistos, QStringList{}) << "no question on the way: the test sale goes through";
    ASSERT_TRUE(f->ProcessamentoConcluido())
        << vistos.join(" | ").toStdString() << servico.Saida().toStdString();
    EXPECT_EQ(q("select lct_situacao from satlct where lct_fg=1"), "1");
    EXPECT_EQ(q("select count(*) from satcmd"), "0");
    ASSERT_EQ(jobs.size(), 2) << vistos.join(" | ").toStdString();
    EXPECT_EQ(jobs[1], "liberar");
    EXPECT_EQ(Resultado_Modulo().Lancado, 1);
    EXPECT_EQ(f->Estado().QtdeItens(), 0) << "a new entry";
}

// A device that is blocked, or that refuses the sale: the processing box named the commands sent,
// then the user reads the device's code and message with the homologation notice and the abort,
// each as its own error box; the committed note stays and nothing is printed.
TEST_F(TelaSAT, EquipamentoRecusaNaTela) {
    struct Caso {
        const char* cenario;
        QStringList avisos;
        QString status;
    };
    const QString ativo = "Verificando se o equipamento S@T está ativo";
    const Caso casos[] = {
        {"codigo-errado", {ativo}, "8098 - SAT bloqueado pelo contribuinte"},
        {"venda-recusada",
         {ativo, "Enviando a venda de homologação para o equipamento S@T"},
         "9099 - Venda recusada: "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cenario);
        clearTables({"satlct", "satcmd"});
        jobs.clear();
        satteste::ServicoSAT servico(c.cenario);
        ASSERT_TRUE(servico.Pronto());
        auto f = abrirTela();
        ASSERT_TRUE(f->Pronta());
        ASSERT_NO_FATAL_FAILURE(entradaSAT(*f));
        for (int i = 0; i < 2; ++i) Enfileirar(Resposta::Valor(QString()));
        const QStringList avisos =
            avisosDaTroca([&] { QTest::keyClick(w<QLineEdit>(*f, "ovtBarra"), Qt::Key_F4); });
        EXPECT_EQ(avisos, c.avisos);
        const QList<Registro> caixas = Transcricao();
        ASSERT_EQ(caixas.size(), 2) << textos().join(" | ").toStdString();
        // The sale's key as the device's message names it (a bar inside a message becomes "/").
        const QString chave =
            q("select concat_ws('/', lct_fg, lct_nota, lct_tipo, lct_serie, 0) from satlct");
        const QString status = c.status.endsWith(": ") ? c.status + chave : c.status;
        EXPECT_EQ(caixas[0].caixa.texto, Texto_FalhaComandosSAT(status));
        EXPECT_EQ(caixas[0].caixa.icone, 2);
        EXPECT_EQ(caixas[0].caixa.origem, "Mensagem_Aplicacao");
        EXPECT_EQ(caixas[1].caixa.texto, "Processo completamente abortado");
        EXPECT_EQ(caixas[1].caixa.icone, 2);
        EXPECT_EQ(q("select lct_situacao from satlct where lct_fg=1"), "0") << "committed, not issued";
        EXPECT_EQ(jobs, QStringList{}) << "nothing to print";
        EXPECT_EQ(f->Estado().QtdeItens(), 0) << "a new entry";
    }
}

}  // namespace
