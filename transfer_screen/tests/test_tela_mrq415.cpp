// The form as a user meets it, on the offscreen platform and the demo chain: it opens ready,
// every offered operation changes the screen as it should, a change over items is refused and
// undone, closing asks only over items, and the entry reports back or aborts cleanly.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/OperacoesTela.h"
#include "transfer_screen/mrq415.h"
#include "transfer_screen/mrq415_entrada.h"

namespace {

using namespace PoliticaCaixas;
using P = ParametroHost;

class TelaMRQ415 : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        mrqtest::useDatabase();
        QFile demo(mrqtest::sourceDir() + "/db/demo/03_masterdata.sql");
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
        mrqtest::execSql(QString::fromUtf8(demo.readAll()));
    }
    void SetUp() override {
        for (auto [p, v] : std::initializer_list<std::pair<P, const char*>>{
                 {P::UFFilialLogada, "SP"}, {P::FilialLogada, "1"}, {P::FilialFisica, "1"},
                 {P::UsuarioLogado, "DEMO"}, {P::MostrarFiliaisDestino, "1"},
                 {P::ListaFiliais, "002 - DROGARIA EXEMPLO CAMPINAS"}, {P::SerieNaChave, "0"},
                 {P::VersaoBanco, "138.1.2.15"}, {P::ViasTransferencia, "2"}})
            ParametrosHost::Definir(p, QString::fromUtf8(v));
        SetModo(Modo::Roteirizado);
    }
    std::unique_ptr<TFMRQ415> abrir() {
        TReg_ParametrosModulo par{};
        par.usuario.set("DEMO");
        par.filial = 1;
        auto form = std::make_unique<TFMRQ415>(nullptr, par);
        form->FormCreate();
        form->show();
        return form;
    }
    template <class T>
    static T* w(TFMRQ415& f, const char* nome) {
        T* p = f.findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(p, nullptr) << nome;
        return p;
    }
    // Chooses a list position with the keyboard, as a user does.
    static void escolher(TFMRQ415& f, int posicao) {
        auto* box = w<QComboBox>(f, "BoxOpcao");
        box->setFocus();
        // One arrow key onto the position, so that no operation in between runs its change.
        const bool descer = posicao > 0;
        {
            const QSignalBlocker quieto(box);
            box->setCurrentIndex(descer ? posicao - 1 : 1);
        }
        QTest::keyClick(box, descer ? Qt::Key_Down : Qt::Key_Up);
    }
    static void fotografar(TFMRQ415& f, const QString& nome) {
        const QString pasta = qEnvironmentVariable("MRQ415_BUILD_DIR") + "/gallery";
        QDir().mkpath(pasta);
        f.grab().save(pasta + "/mrq415_" + nome + ".png");
    }
};

TEST_F(TelaMRQ415, AbreProntaNaTransferencia) {
    auto f = abrir();
    ASSERT_TRUE(f->Pronta());
    auto* opcao = w<QComboBox>(*f, "BoxOpcao");
    QStringList textos;
    for (int i = 0; i < opcao->count(); ++i) textos << opcao->itemText(i);
    EXPECT_EQ(textos, (QStringList{"Transferência de Mercadorias", "Saídas Não Especificadas", "Saídas por Perdas",
                                   "Saídas (Sistema de Fidelidade)", "Transferência Imobilizado", "Retorno Cliente",
                                   "Saída (Uso e Consumo)", "Baixa Imobilizado"}));
    EXPECT_EQ(w<QLabel>(*f, "LblCaption")->text(), "Transferência de Mercadoria");
    auto* filial = w<QComboBox>(*f, "BoxFilial");
    EXPECT_TRUE(filial->isVisible());
    EXPECT_EQ(filial->count(), 2);
    EXPECT_EQ(filial->itemText(0), "     <<< SELECIONE UMA FILIAL >>>     ");
    EXPECT_EQ(f->focusWidget(), filial);
    EXPECT_EQ(w<QComboBox>(*f, "BoxSerie")->currentText(), "Padrão");
    // The note-type box is disabled after every operation change, so the remembered type is never
    // read back: list position 0, "M1".
    EXPECT_EQ(f->Get_IndexTipoNota(), 0);
    EXPECT_EQ(w<QComboBox>(*f, "BoxModalidadeFrete")->count(), 6);
    EXPECT_TRUE(Transcricao().isEmpty());
}

TEST_F(TelaMRQ415, CadaOperacaoMudaATela) {
    auto f = abrir();
    struct {
        int posicao, operacao;
        const char* caption;
        int pagina;
        bool solicitante, desconto, entrega;
    } casos[] = {
        {1, 1, "Saídas Não Especificadas", 0, false, false, true},
        {2, 2, "Saída por Perdas", 1, false, false, false},
        {3, 3, "Saída (Sistema Fidelidade)", 0, false, false, true},
        {4, 4, "Transferência de Imobilizado", 0, true, false, true},
        {0, 0, "Transferência de Mercadoria", 0, true, false, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.operacao);
        escolher(*f, c.posicao);
        EXPECT_EQ(f->Estado().Operacao(), c.operacao);
        EXPECT_EQ(w<QLabel>(*f, "LblCaption")->text(), c.caption);
        EXPECT_EQ(w<QStackedWidget>(*f, "BookOperacao")->currentIndex(), c.pagina);
        EXPECT_EQ(w<QLineEdit>(*f, "ovtSolicitante")->isVisible(), c.solicitante);
        EXPECT_EQ(w<QComboBox>(*f, "BoxFilial")->isVisible(), c.solicitante);
        EXPECT_EQ(w<QWidget>(*f, "ovtDesconto")->isVisible(), c.desconto);
        EXPECT_EQ(w<QComboBox>(*f, "BoxEntrega")->isVisible(), c.entrega);
        EXPECT_EQ(w<QLabel>(*f, "lblFornecedor")->text(), c.operacao == 2 ? "    Destino" : "Fornecedor");
        // Rights flag 20 is on for a user without a rights row: the check box stays hidden.
        EXPECT_FALSE(w<QLabel>(*f, "lblNaoMovEstoque")->isVisible());
        EXPECT_EQ(w<QLabel>(*f, "imgInfoPCusto")->isVisible(), c.operacao == 0 || c.operacao == 2 || c.operacao == 4);
        fotografar(*f, QString::number(c.operacao));
    }
    // Operations whose work belongs to a function not built yet say so and go back to the transfer.
    for (int posicao : {5, 6, 7}) {
        Enfileirar(Resposta::Valor("", [&](const Caixa& caixa) {
            EXPECT_TRUE(caixa.texto.contains("ainda não está disponível")) << caixa.texto.toStdString();
            fotografar(*f, QString::number(OperacoesTela::Get_FinalidadeByTexto(
                                   w<QComboBox>(*f, "BoxOpcao")->itemText(posicao))));
        }));
        escolher(*f, posicao);
        EXPECT_EQ(Pendentes(), 0);
        EXPECT_EQ(f->Estado().Operacao(), 0);
        EXPECT_EQ(w<QComboBox>(*f, "BoxOpcao")->currentIndex(), 0);
    }
}

TEST_F(TelaMRQ415, LinhaDeCheckBoxDesceOsControles) {
    ParametrosHost::Definir(P::VersaoBanco, "1.2.135.0");
    auto f = abrir();
    auto* lista = w<QTreeWidget>(*f, "ViewProdutos");
    EXPECT_TRUE(w<QCheckBox>(*f, "chSomar")->isVisible());
    EXPECT_EQ(w<QCheckBox>(*f, "chSomar")->y(), 113);
    const int topoCom = lista->y(), alturaCom = f->height();
    escolher(*f, 3);  // loyalty exits: no row
    EXPECT_FALSE(w<QCheckBox>(*f, "chSomar")->isVisible());
    EXPECT_EQ(lista->y(), topoCom - 23);
    EXPECT_EQ(f->height(), alturaCom - 23);
    fotografar(*f, "0_linha_checkbox");
}

TEST_F(TelaMRQ415, TrocaComItensRecusadaVoltaAOperacao) {
    auto f = abrir();
    f->Estado().Adicionar_Item(std::make_unique<TProdutos_Dig>());
    Enfileirar(Resposta::Valor("N"));
    escolher(*f, 1);
    EXPECT_EQ(w<QComboBox>(*f, "BoxOpcao")->currentIndex(), 0);
    EXPECT_EQ(f->Estado().Operacao(), 0);
    EXPECT_EQ(f->Estado().QtdeItens(), 1);
    ASSERT_EQ(Transcricao().size(), 1);
    EXPECT_EQ(Transcricao().at(0).caixa.texto, "Há uma digitação iniciada. Tem certeza que deseja iniciar outra?");
    EXPECT_EQ(Transcricao().at(0).caixa.titulo, "Processo Iniciado");

    Enfileirar(Resposta::Valor("S"));
    escolher(*f, 1);
    EXPECT_EQ(f->Estado().Operacao(), 1);
    EXPECT_EQ(f->Estado().QtdeItens(), 0);
}

TEST_F(TelaMRQ415, FecharPerguntaSoComItens) {
    auto f = abrir();
    f->Estado().Adicionar_Item(std::make_unique<TProdutos_Dig>());
    Enfileirar(Resposta::Valor("N"));
    QTest::keyClick(w<QComboBox>(*f, "BoxOpcao"), Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(f->isVisible());
    Enfileirar(Resposta::Valor("S"));
    QTest::keyClick(w<QComboBox>(*f, "BoxOpcao"), Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    ASSERT_EQ(Transcricao().size(), 2);
    EXPECT_EQ(Transcricao().at(1).caixa.texto, "Há uma Digitação iniciada, Tem certeza que deseja sair deste programa?");

    auto vazio = abrir();
    LimparTranscricao();
    QTest::keyClick(w<QComboBox>(*vazio, "BoxOpcao"), Qt::Key_F, Qt::AltModifier);
    EXPECT_FALSE(vazio->isVisible());
    EXPECT_TRUE(Transcricao().isEmpty());
}

TEST_F(TelaMRQ415, TeclasDeFuncao) {
    auto f = abrir();
    auto* barra = w<QLineEdit>(*f, "ovtBarra");
    // F4: the posting run is not there yet, and the screen says so instead of pretending.
    Enfileirar(Resposta::Valor(""));
    QTest::keyClick(barra, Qt::Key_F4);
    ASSERT_EQ(Transcricao().size(), 1);
    EXPECT_TRUE(Transcricao().at(0).caixa.texto.startsWith("O processamento da nota (F4) ainda não está disponível"));
    // F4 with the processing button disabled does nothing; Shift+F3 does nothing.
    w<QWidget>(*f, "ovbProcessar1")->setEnabled(false);
    QTest::keyClick(barra, Qt::Key_F4);
    QTest::keyClick(barra, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(Transcricao().size(), 1);
    // F3 starts a new entry: it asks over items, and a No leaves them.
    f->Estado().Adicionar_Item(std::make_unique<TProdutos_Dig>());
    Enfileirar(Resposta::Valor("N"));
    QTest::keyClick(barra, Qt::Key_F3);
    EXPECT_EQ(f->Estado().QtdeItens(), 1);
    EXPECT_EQ(Transcricao().last().caixa.texto, "Há uma Digitação Iniciada, Tem certeza que deseja iniciar Outra?");
    Enfileirar(Resposta::Valor("S"));
    QTest::keyClick(barra, Qt::Key_F3);
    EXPECT_EQ(f->Estado().QtdeItens(), 0);
    // F7 on a D1 transfer shows the print copies with the total of two copies each.
    ParametrosHost::Definir(P::TransferenciaDuasVias, "1");
    f->Set_Tipo_NotaLancar(1);
    w<QWidget>(*f, "ovbProcessar1")->setEnabled(true);
    QTest::keyClick(barra, Qt::Key_F7);
    EXPECT_TRUE(w<QLineEdit>(*f, "ovtViasImpressao")->isVisible());
    EXPECT_EQ(w<QLineEdit>(*f, "ovtViasImpressao")->text(), "2");
}

TEST_F(TelaMRQ415, EntradaInformaOHostAoFechar) {
    QTimer::singleShot(0, [] {
        auto* timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, [timer] {
            if (TFMRQ415* f = Form_MRQ415(); f && f->Pronta()) {
                timer->deleteLater();
                timer->stop();
                f->close();
            }
        });
        timer->start(10);
    });
    TReg_ParametrosModulo par{};
    par.usuario.set("DEMO");
    par.filial = 1;
    TReg_RetornoModulo ret;
    std::memset(&ret, 0x5A, sizeof ret);
    criar_mrq415(&ret, par);
    EXPECT_EQ(ret.lancado, 0);
    EXPECT_EQ(ret.documento.len, 0);
    EXPECT_EQ(ret.arquivo_servidos.len, 0);
    EXPECT_EQ(ret.reservado, 0);
    EXPECT_EQ(Form_MRQ415(), nullptr);
}

TEST_F(TelaMRQ415, FalhaNaCriacaoAbortaSemMostrarATela) {
    mrqtest::execSql("rename table paricm6 to paricm6_fora");
    Enfileirar(Resposta::Valor(""));
    TReg_ParametrosModulo par{};
    par.filial = 1;
    TReg_RetornoModulo ret{};
    criar_mrq415(&ret, par);
    mrqtest::execSql("rename table paricm6_fora to paricm6");
    EXPECT_EQ(ret.lancado, 0);
    EXPECT_EQ(Form_MRQ415(), nullptr);
    ASSERT_EQ(Transcricao().size(), 1);
    EXPECT_EQ(Transcricao().at(0).caixa.tipo, Tipo::Erro);
    EXPECT_TRUE(Transcricao().at(0).caixa.texto.contains("paricm6")) << Transcricao().at(0).caixa.texto.toStdString();
    for (QWidget* top : QApplication::topLevelWidgets()) EXPECT_NE(top->objectName(), "FMRQ415");
}

}  // namespace
