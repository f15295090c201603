// The screen's small handlers driven as a user does: the copies and discount edits, the party
// edits that ask for a new look-up, the modality list's width, the knowledge-base label, the
// fiscal-menu button on activation, and the wait box while another terminal holds the thermal
// printer.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <QTextBrowser>

#include "consumer_fiscal/uClass_Impressora_Termica.h"
#include "controls/ui/CurrencyEdit.h"
#include "controls/ui/Titlebtn.h"
#include "controls/ui/UtilForm.h"
#include "controls/ui/uWaitSefaz.h"
#include "framework/ParametrosHost.h"
#include "platform/host/dk_cmyf.h"
#include "testing/ChavesEstado.h"
#include "testing/Moeda.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/tests/TelaTeste.h"

namespace {

using P = ParametroHost;

class TelaManipuladores : public ::testing::Test {
protected:
    static void SetUpTestSuite() { mrqtest::usarDemoTela(); }
    void SetUp() override {
        mrqtest::prepararTela({{P::MostrarFiliaisDestino, "1"},
                               {P::ListaFiliais, "002 - DROGARIA EXEMPLO CAMPINAS"},
                               {P::ViasTransferencia, "2"},
                               {P::TransferenciaDuasVias, "1"}});
    }
    template <class T>
    static T* w(TFMRQ415& f, const char* nome) {
        return mrqtest::controle<T>(f, nome);
    }
    static void fotografar(TFMRQ415& f, const QString& nome) {
        const QString pasta = qEnvironmentVariable("MRQ415_BUILD_DIR") + "/gallery";
        QDir().mkpath(pasta);
        f.grab().save(pasta + "/mrq415_" + nome + ".png");
    }
    static void digitar(QLineEdit* campo, const QString& texto) {
        campo->setFocus();
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Backspace);
        QTest::keyClicks(campo, texto);
    }
};

// The copies typed give the total the printing makes (twice the copies, the branch prints two of
// each transfer); none, or nothing typed, empties it. The discount typed leaves the net total.
TEST_F(TelaManipuladores, ViasEDescontoDigitados) {
    auto f = mrqtest::abrirTela();
    ASSERT_TRUE(f->Pronta());
    QTest::keyClick(f.get(), Qt::Key_F7);
    auto* vias = w<QLineEdit>(*f, "ovtViasImpressao");
    auto* total = w<QLabel>(*f, "lblViasImpressao_Total");
    ASSERT_TRUE(vias->isVisible());
    ASSERT_TRUE(total->isVisible());
    const struct {
        const char* digitado;
        int vias;
        const char* texto;
    } casos[] = {{"3", 3, "Serão impressas 6 vias\n(Transf 2 vias marcado - KEL404)"},
                 {"1", 1, "Serão impressas 2 vias\n(Transf 2 vias marcado - KEL404)"},
                 {"0", 0, ""},
                 {"", 0, ""}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        digitar(vias, c.digitado);
        EXPECT_EQ(f->Estado().Vias, c.vias);
        EXPECT_EQ(total->text(), c.texto);
    }
    digitar(vias, "3");
    // Both lines read whole, clear of the edit's caption.
    EXPECT_GE(total->height(), total->sizeHint().height());
    EXPECT_GE(total->width(), total->sizeHint().width());
    EXPECT_FALSE(total->geometry().intersects(w<QLabel>(*f, "lblViasImpressao")->geometry()));
    fotografar(*f, "vias_total");

    // The discount edit of the sale-side notes.
    mrqtest::escolherOperacao(*f, "Retorno Cliente");
    ASSERT_EQ(f->Estado().Operacao(), 6);
    ASSERT_TRUE(w<QLineEdit>(*f, "ovtDesconto")->isVisible());
    auto* bruto = w<TCurrencyEdit>(*f, "ovtBruto");
    auto* liquido = w<TCurrencyEdit>(*f, "ovtLiquido");
    bruto->SetValue(C("120.00"));
    digitar(w<QLineEdit>(*f, "ovtDesconto"), "15,50");
    EXPECT_EQ(liquido->ValorArmazenado(), C("104.50"));
    digitar(w<QLineEdit>(*f, "ovtDesconto"), "");
    EXPECT_EQ(liquido->ValorArmazenado(), C("120.00"));
}

// A tick on "Não movimentar estoque" holds the stock back only while the operation shows the box.
TEST_F(TelaManipuladores, NaoMovimentarEstoqueSoComACaixaVisivel) {
    // The box is offered to a user whose rights flag 20 is off.
    const QString ini = QDir(mrqtest::programFolder()).filePath("dk_cmyf.ini");
    QFile arquivo(ini);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QByteArray original = arquivo.readAll();
    arquivo.close();
    const auto configurar = [&](const QByteArray& conteudo) {
        QFile a(ini);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly | QIODevice::Truncate));
        a.write(conteudo);
        a.close();
        Host_Configurar(mrqtest::programFolder());
        SetUp();
    };
    configurar(original + "\r\n[Acessos]\r\nmrq415=111111111111111111110\r\n");
    const auto repor = qScopeGuard([&] { configurar(original); });
    auto f = mrqtest::abrirTela();
    mrqtest::escolherOperacao(*f, "Saídas Não Especificadas");
    auto* caixa = w<QCheckBox>(*f, "chNaoMovEstoque");
    ASSERT_FALSE(caixa->isHidden());
    EXPECT_EQ(f->Get_MovimentaEstoque(), 1);
    caixa->setChecked(true);
    EXPECT_EQ(f->Get_MovimentaEstoque(), 0);
    mrqtest::escolherOperacao(*f, "Retorno Cliente");
    ASSERT_EQ(f->Estado().Operacao(), 6);
    EXPECT_TRUE(caixa->isHidden());
    EXPECT_EQ(f->Get_MovimentaEstoque(), 1);
}

// A member or supplier typed anew is looked up again (help context 99) before it is used, and the
// member loaded before is let go; a party filled in by the screen's own steps is not.
TEST_F(TelaManipuladores, ParteDigitadaPedeNovaConsulta) {
    auto f = mrqtest::abrirTela();
    mrqtest::escolherOperacao(*f, "Saídas Não Especificadas");
    auto* matricula = w<QLineEdit>(*f, "ovtMatricula");
    auto* fornecedor = w<QLineEdit>(*f, "ovtFornecedor");
    for (QLineEdit* campo : {matricula, fornecedor}) {
        SCOPED_TRACE(campo->objectName().toStdString());
        SetHelpContext(campo, 0);
        campo->setText("123");
        EXPECT_EQ(HelpContext(campo), 0) << "set by the screen, not typed";
        campo->setEnabled(true);
        campo->setReadOnly(false);
        campo->setFocus();
        QTest::keyClick(campo, Qt::Key_4);
        EXPECT_EQ(HelpContext(campo), 99);
    }
}

// The modality list opens 300 pixels wide, wider than its box.
TEST_F(TelaManipuladores, ListaDaModalidadeDeFreteMaisLarga) {
    auto f = mrqtest::abrirTela();
    auto* box = w<QComboBox>(*f, "BoxModalidadeFrete");
    ASSERT_LT(box->width(), 300);
    box->setEnabled(true);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(box->view()->isVisible());
    EXPECT_GE(box->view()->window()->width(), 300);
    box->hidePopup();
}

// The "VexoShare" label opens the knowledge base in the system's browser (the address of
// "mrq415.ini" when it names one) and is underlined only while the mouse is over it.
TEST_F(TelaManipuladores, VexoShareAbreABaseDeConhecimento) {
    QTextBrowser navegador;
    QDesktopServices::setUrlHandler("https", &navegador, "setSource");
    const QString ini = mrqtest::arquivoPrograma("mrq415.ini");
    QFile::remove(ini);
    for (const QString& endereco : {QString(), QStringLiteral("https://intranet.exemplo/kb/mrq415")}) {
        SCOPED_TRACE(endereco.toStdString());
        if (!endereco.isEmpty())
            mrqtest::escreverPrograma("mrq415.ini", "[Geral]\nEnderecoVexoShare=" + endereco + "\n");
        auto f = mrqtest::abrirTela();
        auto* rotulo = w<QLabel>(*f, "lblVexoShare");
        ASSERT_TRUE(rotulo->isVisible());
        EXPECT_EQ(rotulo->text(), "VexoShare");
        QEvent entrar(QEvent::Enter);
        QApplication::sendEvent(rotulo, &entrar);
        EXPECT_TRUE(rotulo->font().underline());
        QEvent sair(QEvent::Leave);
        QApplication::sendEvent(rotulo, &sair);
        EXPECT_FALSE(rotulo->font().underline());
        QTest::mouseClick(rotulo, Qt::LeftButton);
        EXPECT_EQ(navegador.source().toString(),
                  endereco.isEmpty() ? "https://share.vexo.com.br/transferencia-de-mercadoria" : endereco);
        if (endereco.isEmpty()) fotografar(*f, "vexoshare");
    }
    QDesktopServices::unsetUrlHandler("https");
    QFile::remove(ini);
}

// Where the state demands the fiscal menu, activating the screen puts one "MENU FISCAL" caption
// button on it, however often it is activated; elsewhere none.
TEST_F(TelaManipuladores, MenuFiscalNaAtivacao) {
    for (bool exige : {false, true}) {
        SCOPED_TRACE(exige);
        std::unique_ptr<mrqtest::ChavesEstado> estado;
        if (exige) estado = std::make_unique<mrqtest::ChavesEstado>("24=1");
        SetUp();
        ParametrosHost::Definir(P::ValorMenuFiscal, "4711");
        auto f = mrqtest::abrirTela();
        for (int vez = 0; vez < 2; ++vez) {
            QEvent ativar(QEvent::WindowActivate);
            QApplication::sendEvent(f.get(), &ativar);
        }
        const auto botoes = f->findChildren<TTitlebtn*>("TitleBtnMenuFiscal");
        ASSERT_EQ(botoes.size(), exige ? 1 : 0);
        if (exige) {
            EXPECT_EQ(botoes[0]->Legenda(), "MENU FISCAL");
            EXPECT_TRUE(botoes[0]->Visible());
            EXPECT_EQ(botoes[0]->property("ValorMenuFiscal").toString(), "4711");
            ASSERT_NE(botoes[0]->Botao(), nullptr);
            auto* vexo = w<QLabel>(*f, "lblVexoShare");
            const QRect botao(botoes[0]->Botao()->mapTo(f.get(), QPoint(0, 0)), botoes[0]->Botao()->size());
            const QRect rotulo(vexo->mapTo(f.get(), QPoint(0, 0)), vexo->size());
            EXPECT_FALSE(botao.intersects(rotulo)) << "the label reads beside the button";
            fotografar(*f, "menu_fiscal");
        }
    }
    SetUp();
}

// While another terminal holds the shared thermal printer, the screen's wait box tells which
// printer it waits for, and closes when the printer is taken; once the screen is gone, the wait
// shows nothing.
TEST_F(TelaManipuladores, EsperaDaImpressoraTermicaOcupada) {
    const QString endereco = QStringLiteral("192.168.0.78");
    mrqtest::clearTables({"mapimpctrl"});
    const QString biblioteca = QDir(mrqtest::programFolder()).filePath("QuorIMP001.so");
    if (!QFile::exists(biblioteca)) {
        ASSERT_TRUE(
            QFile::copy(qEnvironmentVariable("MRQ415_BUILD_DIR") + "/program/QuorIMP001.so", biblioteca));
    }
    for (P p : {P::ReplicacaoControlada, P::TraceImpressoraTermica, P::HandleBibliotecaImpressora,
                P::BibliotecaImpressoraDoHost})
        ParametrosHost::Definir(p, QString());
    ParametrosHost::Definir(P::ImpressoraTermica, "TERMICA BALCAO");
    ParametrosHost::Definir(P::BibliotecaImpressoraTermica, "1");
    ParametrosHost::Definir(P::PortaImpressoraTermica, "COM1");
    ParametrosHost::Definir(P::EnderecoImpressoraTermica, endereco);

    mrqtest::OutraConexao outroTerminal;
    QStringList vistos;
    const auto anterior = TClass_Impressora_Termica::SetPausa([&](int) {
        TFWaitSefaz* caixa = WaitSefaz_Form();
        vistos << (caixa && caixa->isVisible() ? caixa->lblNomeComando->text() + " | " + caixa->Label1->text()
                                               : QStringLiteral("nada"));
        outroTerminal.exec("delete from mapimpctrl");
    });
    const auto imprimir = [&] {
        outroTerminal.exec("insert into mapimpctrl values ('" + endereco +
                           "', date_add(now(), interval 15 second))");
        std::unique_ptr<TClass_Impressora_Termica> impressora;
        const bool pronta = Create_ClassIMP(impressora, false);
        if (impressora) impressora->LiberarImpressora();
        return pronta;
    };
    {
        auto f = mrqtest::abrirTela();
        EXPECT_TRUE(imprimir());
        ASSERT_EQ(vistos.size(), 1);
        EXPECT_TRUE(vistos[0].contains("TERMICA BALCAO")) << vistos[0].toStdString();
        EXPECT_TRUE(vistos[0].contains(endereco)) << vistos[0].toStdString();
        EXPECT_FALSE(WaitSefaz_Form()->isVisible()) << "closed once the printer is taken";
    }
    vistos.clear();
    EXPECT_TRUE(imprimir());
    EXPECT_EQ(vistos, QStringList{"nada"});
    TClass_Impressora_Termica::SetPausa(anterior);
    mrqtest::clearTables({"mapimpctrl"});
}

}  // namespace
