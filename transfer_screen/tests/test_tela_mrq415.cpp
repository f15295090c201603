// The form as a user meets it, on the offscreen platform and the demo chain: it opens ready,
// every offered operation changes the screen as it should, a change over items is refused and
// undone, closing asks only over items, and the entry reports back or aborts cleanly.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>

#include "documents/OperacoesNota.h"
#include "documents/RegrasNota.h"
#include "fiscal/ui/Info_Complementar.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "platform/host/dk_cmyf.h"
#include "testing/DialogoModal.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/ServicosLancamento.h"
#include "transfer_screen/tests/TelaTeste.h"
#include "transfer_screen/ui/FitaDetalheView.h"
#include "transfer_screen/ui/mrq415.h"
#include "transfer_screen/ui/mrq415_entrada.h"

namespace {

using namespace PoliticaCaixas;
using P = ParametroHost;

class TelaMRQ415 : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        mrqtest::usarDemoTela();
        // The losses CFOP: the CFOP box shows the natures of the destination the losses take.
        mrqtest::carregarDemo({"07_transfer_screen_perdas.sql"});
    }
    void SetUp() override {
        mrqtest::prepararTela({{P::MostrarFiliaisDestino, "1"},
                               {P::ListaFiliais, "002 - DROGARIA EXEMPLO CAMPINAS"},
                               {P::ViasTransferencia, "2"}});
    }
    std::unique_ptr<TFMRQ415> abrir(const char* modo = "", const QString& argumento = QString()) {
        return mrqtest::abrirTela(modo, argumento);
    }
    template <class T>
    static T* w(TFMRQ415& f, const char* nome) {
        return mrqtest::controle<T>(f, nome);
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
    static QString arquivo(const QString& nome) { return mrqtest::arquivoPrograma(nome); }
    static void escreve(const QString& nome, const QString& texto) { mrqtest::escreverPrograma(nome, texto); }
    static QString le(const QString& nome) { return mrqtest::lerPrograma(nome); }
    static void instalaModulo(const QString& codigo, const QString& roteiro) {
        mrqtest::instalarModulo(codigo, roteiro);
    }
    static void fotografar(TFMRQ415& f, const QString& nome) {
        const QString pasta = qEnvironmentVariable("MRQ415_BUILD_DIR") + "/gallery";
        QDir().mkpath(pasta);
        f.grab().save(pasta + "/mrq415_" + nome + ".png");
    }
};

// On a homologation database the screen is lime: the texts of its top stay readable on it (the
// contrast of their letters with the background, as a person sees it, at least 4.5 to 1).
TEST_F(TelaMRQ415, TextosDoTopoLegiveisNaHomologacao) {
    mrqtest::execSql(
        "insert into parkey (key_fg, key_usuario, key_session, key_key) values (0, 'HOMOLOGACAOSEFAZNFE', "
        "'HOMOLOGACAOSEFAZNFE', 'HOMOLOGACAOSEFAZNFE')");
    struct Limpa {
        ~Limpa() { mrqtest::execSql("delete from parkey where key_usuario='HOMOLOGACAOSEFAZNFE'"); }
    } limpa;
    auto f = abrir();
    ASSERT_TRUE(w<QLabel>(*f, "lblHomologacao")->isVisible());
    w<QLabel>(*f, "lblUltimaNota")->setText("Última nota lançada: nº 12 (D1)");
    const QImage tela = f->grab().toImage();
    const auto luminancia = [](QRgb c) {
        const auto canal = [](int v) {
            const double x = v / 255.0;
            return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * canal(qRed(c)) + 0.7152 * canal(qGreen(c)) + 0.0722 * canal(qBlue(c));
    };
    for (const char* nome : {"LblCaption", "lblVexoShare", "lblUltimaNota", "lblHomologacao"}) {
        auto* rotulo = w<QLabel>(*f, nome);
        const QRect area(rotulo->mapTo(f.get(), QPoint(0, 0)), rotulo->size());
        QHash<QRgb, int> cores;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) ++cores[tela.pixel(x, y)];
        QRgb fundo = 0;
        for (auto it = cores.cbegin(); it != cores.cend(); ++it)
            if (it.value() > cores.value(fundo)) fundo = it.key();
        double contraste = 1;
        for (auto it = cores.cbegin(); it != cores.cend(); ++it) {
            const double a = luminancia(it.key()), b = luminancia(fundo);
            contraste = std::max(contraste, (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05));
        }
        EXPECT_GE(contraste, 4.5) << nome;
    }
    fotografar(*f, "homologacao_topo");
}

TEST_F(TelaMRQ415, AbreProntaNaTransferencia) {
    auto f = abrir();
    ASSERT_TRUE(f->Pronta());
    auto* opcao = w<QComboBox>(*f, "BoxOpcao");
    QStringList textos;
    for (int i = 0; i < opcao->count(); ++i) textos << opcao->itemText(i);
    EXPECT_EQ(textos,
              (QStringList{"Transferência de Mercadorias", "Saídas Não Especificadas", "Saídas por Perdas",
                           "Saídas (Sistema de Fidelidade)", "Transferência Imobilizado", "Retorno Cliente",
                           "Saída (Uso e Consumo)", "Baixa Imobilizado"}));
    EXPECT_EQ(w<QLabel>(*f, "LblCaption")->text(), "Transferência de Mercadoria");
    auto* filial = w<QComboBox>(*f, "BoxFilial");
    EXPECT_TRUE(filial->isVisible());
    EXPECT_EQ(filial->count(), 2);
    EXPECT_EQ(filial->itemText(0), "     <<< SELECIONE UMA FILIAL >>>     ");
    EXPECT_EQ(f->focusWidget(), filial);
    EXPECT_EQ(w<QComboBox>(*f, "BoxSerie")->currentText(), "Padrão");
    // The branch's default note type: "D1" without the model-1 switch (host parameter 44).
    EXPECT_EQ(f->Get_IndexTipoNota(), 1);
    EXPECT_EQ(w<QComboBox>(*f, "BoxModalidadeFrete")->count(), 6);
    EXPECT_TRUE(Transcricao().isEmpty());
}

// Choosing an operation, the one already chosen included, always starts the same note type: the
// one "mrq415.ini" remembers when the operation offers it, else the branch's default.
TEST_F(TelaMRQ415, MesmaOperacaoMesmoTipoDeNota) {
    const QString ini = mrqtest::arquivoPrograma("mrq415.ini");
    const struct {
        const char* nome;
        const char* parametro44;
        QByteArray lembrado;  // the file's content ("" no file)
        int tipo;
    } casos[] = {
        {"padrão D1", "0", "", 1},
        {"padrão M1 pela impressora de formulário", "1", "", 0},
        {"M1 lembrado", "0", "[TIPO_NOTA]\r\nINDEX=0\r\n", 0},
        {"lembrado que a operação não oferece", "0", "[TIPO_NOTA]\r\nINDEX=4\r\n", 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ParametrosHost::Definir(P::NotaModelo1Padrao, c.parametro44);
        QFile::remove(ini);
        if (!c.lembrado.isEmpty()) mrqtest::escreverPrograma("mrq415.ini", QString::fromLatin1(c.lembrado));
        auto f = abrir();
        EXPECT_EQ(f->Get_IndexTipoNota(), c.tipo) << "on show";
        escolher(*f, 0);  // the transfer again
        EXPECT_EQ(f->Estado().Operacao(), 0);
        EXPECT_EQ(f->Get_IndexTipoNota(), c.tipo) << "the same operation chosen again";
        escolher(*f, 1);
        escolher(*f, 0);
        EXPECT_EQ(f->Get_IndexTipoNota(), c.tipo) << "another operation and back";
    }
    QFile::remove(ini);
}

// A remembered note type that is no number is reported as an error, once for the form however often
// an operation is chosen, and the branch's default stands.
TEST_F(TelaMRQ415, TipoDeNotaLembradoQueNaoENumeroEAvisado) {
    ParametrosHost::Definir(P::NotaModelo1Padrao, "0");
    mrqtest::escreverPrograma("mrq415.ini", "[TIPO_NOTA]\r\nINDEX=D1\r\n");
    LimparTranscricao();
    Enfileirar(Resposta::Valor(""));
    auto f = abrir();
    ASSERT_EQ(Transcricao().size(), 1);
    EXPECT_EQ(Transcricao().at(0).caixa.tipo, Tipo::Erro);
    EXPECT_TRUE(Transcricao().at(0).caixa.texto.contains("(\"D1\") não é um número inteiro"))
        << Transcricao().at(0).caixa.texto.toStdString();
    EXPECT_EQ(f->Get_IndexTipoNota(), 1) << "the branch's default";
    escolher(*f, 1);
    escolher(*f, 0);
    EXPECT_EQ(Transcricao().size(), 1) << "told once";
    EXPECT_EQ(f->Get_IndexTipoNota(), 1);
    QFile log(Host_ArquivoLog());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLatin1(log.readAll()).contains("local=getIndexBoxTipoNota"));
    QFile::remove(arquivo("mrq415.ini"));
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
        EXPECT_EQ(w<QLabel>(*f, "imgInfoPCusto")->isVisible(),
                  c.operacao == 0 || c.operacao == 2 || c.operacao == 4);
        fotografar(*f, QString::number(c.operacao));
    }
    // Operation 2 takes the branch itself, registered as supplier 1, as the destination.
    escolher(*f, 2);
    EXPECT_EQ(w<QLineEdit>(*f, "ovtFornecedor")->text(), "1");
    EXPECT_EQ(w<QLineEdit>(*f, "ovtNomeFornecedor")->text(), "DROGARIA EXEMPLO MATRIZ");
    fotografar(*f, "2_destino");
}

TEST_F(TelaMRQ415, LinhaDeCheckBoxDesceOsControles) {
    ParametrosHost::Definir(P::VersaoBanco, "1.2.135.0");
    auto f = abrir();
    auto* lista = w<TFitaDetalheView>(*f, "ViewProdutos");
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
    EXPECT_EQ(Transcricao().at(0).caixa.texto,
              "Há uma digitação iniciada. Tem certeza que deseja iniciar outra?");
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
    w<QComboBox>(*f, "BoxOpcao")->setFocus();
    QTest::keyClick(w<QComboBox>(*f, "BoxOpcao"), Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    ASSERT_EQ(Transcricao().size(), 2);
    EXPECT_EQ(Transcricao().at(1).caixa.texto,
              "Há uma Digitação iniciada, Tem certeza que deseja sair deste programa?");

    auto vazio = abrir();
    LimparTranscricao();
    QTest::keyClick(w<QComboBox>(*vazio, "BoxOpcao"), Qt::Key_F, Qt::AltModifier);
    EXPECT_FALSE(vazio->isVisible());
    EXPECT_TRUE(Transcricao().isEmpty());
}

// Esc steps back through the entry as its fields lead, and closes from the operation box (through
// the close guard); where the entry's walk does not lead it asks before closing, even on an empty
// screen.
TEST_F(TelaMRQ415, EscVoltaPelaEntradaEPerguntaAntesDeFechar) {
    const auto esc = [](TFMRQ415& tela, const char* campo) {
        auto* c = w<QWidget>(tela, campo);
        c->setFocus();
        QTest::keyClick(c, Qt::Key_Escape);
        return tela.focusWidget() ? tela.focusWidget()->objectName() : QString();
    };
    auto f = abrir();
    const struct {
        const char* campo;
        const char* destino;
    } passos[] = {
        {"BoxFilial", "BoxOpcao"},
        {"ovtMatricula", "ovtBarra"},
        {"ovtVendedor", "ovtMatricula"},
        {"ovtViasImpressao", "ovtBarra"},
    };
    for (const auto& p : passos) {
        SCOPED_TRACE(p.campo);
        if (QString(p.campo) == "ovtViasImpressao") f->Show_ViasImpressao(true, true);
        EXPECT_EQ(esc(*f, p.campo), p.destino);
        EXPECT_TRUE(f->isVisible());
        if (QString(p.campo) == "ovtViasImpressao") {
            EXPECT_FALSE(w<QWidget>(*f, "ovtViasImpressao")->isVisible());
        }
    }
    EXPECT_TRUE(Transcricao().isEmpty());

    // A read-only total is not in the walk: Esc asks, and No keeps the screen.
    Enfileirar(Resposta::Valor("N"));
    esc(*f, "ovtBruto");
    EXPECT_TRUE(f->isVisible());
    ASSERT_EQ(Transcricao().size(), 1);
    EXPECT_EQ(Transcricao().at(0).caixa.texto, "Tem certeza que deseja sair deste programa?");
    Enfileirar(Resposta::Valor("S"));
    esc(*f, "ovtBruto");
    EXPECT_FALSE(f->isVisible());

    // From the operation box Esc closes, through the close guard: an empty entry closes at once.
    auto g = abrir();
    LimparTranscricao();
    esc(*g, "BoxOpcao");
    EXPECT_FALSE(g->isVisible());
    EXPECT_TRUE(Transcricao().isEmpty());
}

TEST_F(TelaMRQ415, TeclasDeFuncao) {
    auto f = abrir();
    auto* barra = w<QLineEdit>(*f, "ovtBarra");
    // F4: the posting run checks the entry first; an empty one is refused.
    Enfileirar(Resposta::Valor(""));
    QTest::keyClick(barra, Qt::Key_F4);
    ASSERT_EQ(Transcricao().size(), 1);
    EXPECT_EQ(Transcricao().at(0).caixa.texto, "Para processar, será necessário informar pelo menos 1 item");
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
    EXPECT_EQ(Transcricao().last().caixa.texto,
              "Há uma Digitação Iniciada, Tem certeza que deseja iniciar Outra?");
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
    // F11 on a machine without any calculator says so; F6 outside the NFC-e test does nothing.
    const QByteArray caminho = qgetenv("PATH");
    qputenv("PATH", "/nao/existe");
    const auto antes = Transcricao().size();
    Enfileirar(Resposta::Valor(""));
    QTest::keyClick(barra, Qt::Key_F11);
    qputenv("PATH", caminho);
    ASSERT_EQ(Transcricao().size(), antes + 1);
    EXPECT_TRUE(Transcricao().last().caixa.texto.startsWith("A calculadora ainda não está disponível"));
    QTest::keyClick(barra, Qt::Key_F6);
    EXPECT_EQ(Transcricao().size(), antes + 1);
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
    std::memset(static_cast<void*>(&ret), 0x5A, sizeof ret);  // garbage the entry must clear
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
    EXPECT_TRUE(Transcricao().at(0).caixa.texto.contains("paricm6"))
        << Transcricao().at(0).caixa.texto.toStdString();
    for (QWidget* top : QApplication::topLevelWidgets()) EXPECT_NE(top->objectName(), "FMRQ415");
}

}  // namespace

namespace {

// The hand-overs and module buttons really load the sibling module and call its entry with the
// record the screen passes; the module records each call in "modulos.log".
TEST_F(TelaMRQ415, ModulosIrmaosSaoCarregadosEChamados) {
    QFile::remove(arquivo("modulos.log"));
    for (const char* codigo : {"nix427dp", "nix427gp", "bej410p", "bej420p", "tov405p", "wyn455p"})
        instalaModulo(codigo, "0\n");
    auto f = abrir();
    const auto opcao = [&](int operacao) {
        return w<QComboBox>(*f, "BoxOpcao")->findText(OperacoesNota::Texto(operacao));
    };
    escolher(*f, opcao(OperacoesNota::SaidaUsoConsumo));
    EXPECT_EQ(f->Estado().Operacao(), 0);
    escolher(*f, opcao(OperacoesNota::BaixaImobilizado));
    EXPECT_EQ(f->Estado().Operacao(), 0);
    EXPECT_EQ(w<QComboBox>(*f, "BoxOpcao")->currentIndex(), 0);
    auto* barra = w<QLineEdit>(*f, "ovtBarra");
    QTest::keyClick(barra, Qt::Key_C, Qt::AltModifier);
    QTest::keyClick(barra, Qt::Key_T, Qt::AltModifier);
    QTest::keyClick(barra, Qt::Key_P, Qt::AltModifier);
    QTest::keyClick(barra, Qt::Key_F5);
    const QStringList chamadas = le("modulos.log").split('\n', Qt::SkipEmptyParts);
    const QStringList esperadas = {
        "nix427dp roteirizado usuario=DEMO modo=SAIDA_USO_CONSUMO argumento=0 filial=1 opcao=0 extra=0",
        "nix427gp roteirizado usuario=DEMO modo= argumento= filial=1 opcao=0 extra=0",
        "bej410p roteirizado usuario=DEMO modo= argumento= filial=1",
        "bej420p roteirizado usuario=DEMO modo= argumento= filial=1",
        "tov405p roteirizado usuario=DEMO modo= argumento= filial=1",
        "wyn455p roteirizado usuario=DEMO modo=MRQ415 argumento= filial=1"};
    ASSERT_EQ(chamadas.size(), esperadas.size()) << le("modulos.log").toStdString();
    for (int i = 0; i < esperadas.size(); ++i)
        EXPECT_TRUE(chamadas[i].contains(esperadas[i])) << chamadas[i].toStdString();
    EXPECT_TRUE(Transcricao().isEmpty());
    // The form is unlocked again after each hand-over.
    EXPECT_TRUE(w<QComboBox>(*f, "BoxOpcao")->isEnabled());
    EXPECT_TRUE(w<QWidget>(*f, "ovbNovo1")->isEnabled());
}

TEST_F(TelaMRQ415, RetornoClientePeloEscolhedorDeVendas) {
    auto f = abrir();
    const int retorno = w<QComboBox>(*f, "BoxOpcao")->findText("Retorno Cliente");
    // Without the chooser the return is typed by hand.
    QFile::remove(arquivo("nix427ep.so"));
    escolher(*f, retorno);
    EXPECT_EQ(f->Estado().Operacao(), 6);
    EXPECT_TRUE(Transcricao().isEmpty());
    escolher(*f, 0);
    // Nothing chosen: back to the transfer without a message; a return without a sale stays, as D1.
    instalaModulo("nix427ep", "0\n1||NOTA_RETORNO_AVULSA|0\n1|" + arquivo("selecao.txt") + "|venda|0\n");
    escolher(*f, retorno);
    EXPECT_EQ(f->Estado().Operacao(), 0);
    EXPECT_TRUE(Transcricao().isEmpty());
    escolher(*f, retorno);
    EXPECT_EQ(f->Estado().Operacao(), 6);
    EXPECT_TRUE(f->Estado().RetornoSemVenda);
    // A return without an NF-e configuration offers M1 alone: there is no second type to select.
    EXPECT_EQ(w<QComboBox>(*f, "BoxTipoNota")->currentText(), "M1");
    EXPECT_TRUE(w<QComboBox>(*f, "BoxCFOPItem")->isVisible());
    fotografar(*f, "6_sem_venda");
    escolher(*f, 0);
    // A selection naming no sale: the screen says so, removes the selection and goes back.
    escreve("selecao.txt", "12\n");
    Enfileirar(Resposta::Valor(""));
    escolher(*f, retorno);
    EXPECT_EQ(f->Estado().Operacao(), 0);
    ASSERT_EQ(Transcricao().size(), 1);
    EXPECT_TRUE(Transcricao().at(0).caixa.texto.startsWith("Erro consultando nota fiscal de venda: "))
        << Transcricao().at(0).caixa.texto.toStdString();
    EXPECT_FALSE(QFile::exists(arquivo("selecao.txt")));
}

TEST_F(TelaMRQ415, FornecedorDasPerdasERecusaSemEndereco) {
    auto f = abrir();
    const int perdas = w<QComboBox>(*f, "BoxOpcao")->findText("Saídas por Perdas");
    // F2 in the supplier field: the standard lookup gives supplier 100, whose register lacks the
    // number of the address: refused and emptied.
    QFile::remove(arquivo("consulta_padrao.so"));
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("MRQ415_BUILD_DIR") + "/program/consulta_padrao.so",
                            arquivo("consulta_padrao.so")));
    escreve("consulta_padrao.cfg", "modo=roteirizado\n");
    escreve("consulta_padrao.roteiro", "100\n#CANCELAR\n");
    mrqtest::execSql(
        "insert ignore into cpacdf (cdf_cod_forn, cdf_razao, cdf_cnpj, cdf_endereco, cdf_cidade) "
        "values (100, 'DISTRIBUIDORA SEM NUMERO', '60.701.190/0001-04', 'RUA A', 3550308)");
    escolher(*f, perdas);
    auto* fornecedor = w<QLineEdit>(*f, "ovtFornecedor");
    ASSERT_EQ(fornecedor->text(), "1");
    fornecedor->setFocus();
    Enfileirar(Resposta::Valor(""));
    QTest::keyClick(fornecedor, Qt::Key_F2);
    ASSERT_EQ(Transcricao().size(), 1);
    EXPECT_TRUE(
        Transcricao().at(0).caixa.texto.startsWith("A emissão deste tipo de nota somente é permitida"));
    EXPECT_EQ(fornecedor->text(), "");
    // A cancelled lookup changes nothing; typing the branch's code back and Enter confirms it.
    QTest::keyClick(fornecedor, Qt::Key_F2);
    EXPECT_EQ(fornecedor->text(), "");
    QTest::keyClicks(fornecedor, "1");
    QTest::keyClick(fornecedor, Qt::Key_Return);
    EXPECT_EQ(w<QLineEdit>(*f, "ovtNomeFornecedor")->text(), "DROGARIA EXEMPLO MATRIZ");
    EXPECT_EQ(Transcricao().size(), 1);
    // Ctrl+O with the destination confirmed loads the operation's CFOPs for the complementary
    // information; without the losses CFOP that is said in words.
    mrqtest::execSql("delete from scfcfo where cfo_cfop=5927");
    Enfileirar(Resposta::Valor(""));
    QTest::keyClick(fornecedor, Qt::Key_O, Qt::ControlModifier);
    mrqtest::carregarDemo({"07_transfer_screen_perdas.sql"});
    ASSERT_EQ(Transcricao().size(), 2);
    EXPECT_EQ(Transcricao().at(1).caixa.texto,
              "Não foi encontrado nenhum CFOP cadastrado para esta operação.");
    // Without a confirmed destination it asks for it first.
    QTest::keyClicks(fornecedor, "5");
    Enfileirar(Resposta::Valor(""));
    QTest::keyClick(fornecedor, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(Transcricao().last().caixa.texto, "Para executar esta operação informe o campo Destino");
    // An unknown code offers the supplier register.
    fornecedor->clear();
    QTest::keyClicks(fornecedor, "999");
    Enfileirar(Resposta::Valor("N"));
    QTest::keyClick(fornecedor, Qt::Key_Return);
    EXPECT_EQ(Transcricao().last().caixa.texto, "Fornecedor não localizado, Deseja cadastrar?");
}

// Ctrl+O chooses the note's typed complementary texts among the definitions for the operation's
// CFOPs. The screen keeps the choice for the posting (the form shows it ticked when opened again),
// and closing the form without F4 leaves it as it was.
TEST_F(TelaMRQ415, InformacoesComplementaresPeloCtrlO) {
    std::uint8_t tipo = 0;
    QString status;
    RegrasNota::Get_TipoCFOP_ByFinalidade(OperacoesNota::SaidasPerdas, true, tipo, status);
    ASSERT_EQ(status, "");
    // Typed definitions make every posting of this suite ask for them: gone when the test ends.
    struct Limpa {
        ~Limpa() { mrqtest::clearTables({"parinfcomplnf", "parinfcomplnf1"}); }
    } limpa;
    mrqtest::clearTables({"parinfcomplnf", "parinfcomplnf1"});
    mrqtest::execSql(
        "insert into parinfcomplnf (inf_codigo, inf_info_complementar, inf_tipo_preenchimento) values "
        "(7, 'Boletim de ocorrencia numero', 1), (8, 'Descarte pela empresa', 1), (9, 'Outra operacao', 1)");
    mrqtest::execSql(
        QStringLiteral("insert into parinfcomplnf1 (inf_fg, inf_codigo, inf_operacoes, inf_cfops) "
                       "values (1, 7, '%1', '5927'), (1, 8, '%1', '5927'), (1, 9, '%2', '5152')")
            .arg(tipo)
            .arg(tipo + 1));
    auto f = abrir();
    escolher(*f, w<QComboBox>(*f, "BoxOpcao")->findText("Saídas por Perdas"));
    auto* fornecedor = w<QLineEdit>(*f, "ovtFornecedor");
    ASSERT_EQ(fornecedor->text(), "1");
    const auto linhas = [](TFInfoCompl* d) {
        QStringList l;
        for (int i = 0; i < d->viewMensagens->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* it = d->viewMensagens->topLevelItem(i);
            l << (it->checkState(0) == Qt::Checked ? "[x] " : "[ ] ") + it->text(0) + " " + it->text(1);
        }
        return l;
    };
    const auto tecla = [](QWidget* alvo, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(alvo, k, m);
        QCoreApplication::processEvents();
    };
    const auto ctrlO = [&](const std::function<void(TFInfoCompl*)>& condutor) {
        bool aberto = false;
        mrqtest::conduzirModal<TFInfoCompl>(
            [&](TFInfoCompl* d) {
                aberto = true;
                condutor(d);
            },
            [&] { QTest::keyClick(fornecedor, Qt::Key_O, Qt::ControlModifier); });
        return aberto;
    };

    ASSERT_TRUE(ctrlO([&](TFInfoCompl* d) {
        EXPECT_EQ(linhas(d),
                  QStringList({"[ ] 7 Boletim de ocorrencia numero", "[ ] 8 Descarte pela empresa"}));
        d->viewMensagens->setFocus();
        tecla(d->viewMensagens, Qt::Key_Return);
        tecla(d->ovmInformacao, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(d->ovmInformacao, " 123/2026");
        tecla(d->ovmInformacao, Qt::Key_O, Qt::AltModifier);
        tecla(d->viewMensagens, Qt::Key_F4);
    }));
    EXPECT_TRUE(Transcricao().isEmpty());
    // Opened again: the choice is there; Esc closes without saving.
    ASSERT_TRUE(ctrlO([&](TFInfoCompl* d) {
        EXPECT_EQ(linhas(d), QStringList({"[x] 7 Boletim de ocorrencia numero 123/2026",
                                          "[ ] 8 Descarte pela empresa"}));
        tecla(d->viewMensagens, Qt::Key_F8);
        tecla(d->viewMensagens, Qt::Key_Escape);
    }));
    ASSERT_TRUE(ctrlO([&](TFInfoCompl* d) {
        EXPECT_EQ(linhas(d), QStringList({"[x] 7 Boletim de ocorrencia numero 123/2026",
                                          "[ ] 8 Descarte pela empresa"}));
        tecla(d->viewMensagens, Qt::Key_Escape);
    }));
    // A new entry starts without them.
    QTest::keyClick(fornecedor, Qt::Key_F3);
    escolher(*f, w<QComboBox>(*f, "BoxOpcao")->findText("Saídas por Perdas"));
    ASSERT_TRUE(ctrlO([&](TFInfoCompl* d) {
        EXPECT_EQ(linhas(d),
                  QStringList({"[ ] 7 Boletim de ocorrencia numero", "[ ] 8 Descarte pela empresa"}));
        tecla(d->viewMensagens, Qt::Key_Escape);
    }));
}

TEST_F(TelaMRQ415, VendedorDigitadoOuConsultado) {
    auto f = abrir();
    escolher(*f, w<QComboBox>(*f, "BoxOpcao")->findText("Saídas Não Especificadas"));
    auto* vendedor = w<QLineEdit>(*f, "ovtVendedor");
    const auto digita = [&](const char* texto) {
        vendedor->clear();
        vendedor->setFocus();
        QTest::keyClicks(vendedor, texto);
        QTest::keyClick(vendedor, Qt::Key_Return);
    };
    Enfileirar(Resposta::Valor(""));
    digita("990");
    EXPECT_EQ(Transcricao().last().caixa.texto,
              "O código \"990\" é de uso interno ao Quorvel e não pode ser utilizado");
    EXPECT_EQ(vendedor->text(), "");
    digita("2");
    EXPECT_EQ(w<QLineEdit>(*f, "ovtDVendedor")->text(), "CARLOS EDUARDO LIMA");
    EXPECT_EQ(f->focusWidget(), w<QWidget>(*f, "BoxEntrega"));
    // An inactive seller is found only when returning a sale: here it is not, and the register is offered.
    Enfileirar(Resposta::Valor("N"));
    digita("9");
    EXPECT_EQ(Transcricao().last().caixa.texto, "Vendedor não localizado ou inativo. Deseja cadastrar?");
    EXPECT_EQ(Transcricao().size(), 2);
    // F2: the standard lookup of sellers.
    QFile::remove(arquivo("consulta_padrao.so"));
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("MRQ415_BUILD_DIR") + "/program/consulta_padrao.so",
                            arquivo("consulta_padrao.so")));
    escreve("consulta_padrao.cfg", "modo=roteirizado\n");
    escreve("consulta_padrao.roteiro", "1\n");
    vendedor->setFocus();
    QTest::keyClick(vendedor, Qt::Key_F2);
    EXPECT_EQ(vendedor->text(), "1");
    EXPECT_EQ(w<QLineEdit>(*f, "ovtDVendedor")->text(), "ANA PAULA SOUZA");
    fotografar(*f, "1_vendedor");
}

TEST_F(TelaMRQ415, ObjetosDePastasSuperioresNaOrdemDeCriacao) {
    QStringList registro;
    struct Registrado : TObjetoParceiro {
        QStringList* r;
        int n;
        Registrado(QStringList* r, int n) : r(r), n(n) { r->append("+" + QString::number(n)); }
        ~Registrado() override { r->append("-" + QString::number(n)); }
    };
    const auto antes = Servicos_Lancamento().CriarObjeto;
    Servicos_Lancamento().CriarObjeto =
        [&](TObjetoSuperior o, const TReg_ParametrosModulo&) -> std::unique_ptr<TObjetoParceiro> {
        if (o == TObjetoSuperior::SATConfig) return nullptr;  // a folder that does not serve it
        return std::make_unique<Registrado>(&registro, static_cast<int>(o));
    };
    {
        TReg_ParametrosModulo par{};
        par.filial = 1;
        TFMRQ415 form(nullptr, par);
        form.FormCreate();
        EXPECT_EQ(registro.join(' '), "+0 +1 +3 +4 +5 +6 +7");
        registro.clear();
    }
    Servicos_Lancamento().CriarObjeto = antes;
    EXPECT_EQ(registro.join(' '), "-7 -6 -5 -4 -3 -1 -0");
}

TEST_F(TelaMRQ415, FundoDaListaDeItens) {
    QDir().mkpath(arquivo("icones"));
    QImage xadrez(20, 20, QImage::Format_RGB32);
    xadrez.fill(QColor(200, 30, 30));
    ASSERT_TRUE(xadrez.save(arquivo("icones/transparente.jpg"), "JPG"));
    auto f = abrir();
    QFile::remove(arquivo("icones/transparente.jpg"));
    auto* lista = w<TFitaDetalheView>(*f, "ViewProdutos");
    const QImage imagem = lista->viewport()->grab().toImage();
    const QColor meio = imagem.pixelColor(imagem.width() / 2, imagem.height() / 2);
    EXPECT_GT(meio.red(), 150);
    EXPECT_LT(meio.green(), 80);
    fotografar(*f, "0_fundo_lista");
    auto semFundo = abrir();
    const QImage limpa = w<TFitaDetalheView>(*semFundo, "ViewProdutos")->viewport()->grab().toImage();
    EXPECT_GT(limpa.pixelColor(limpa.width() / 2, limpa.height() / 2).green(), 150);
}

// Unattended modes: the loader fills the screen from the handed-in file and acts on its status.
TEST_F(TelaMRQ415, CarregadoresDeDocumentosEntregues) {
    // A request without items: destination and requester set, the screen stays open for the user
    // with its navigation locked.
    escreve("pedido.txt", "001=2\r\n002=FARMACEUTICO PLANTAO\r\n931=55\r\n");
    auto pedido = abrir("--TOV408", arquivo("pedido.txt"));
    EXPECT_TRUE(pedido->Pronta());
    EXPECT_TRUE(pedido->isVisible());
    EXPECT_EQ(w<QComboBox>(*pedido, "BoxFilial")->currentIndex(), 1);
    EXPECT_EQ(w<QLineEdit>(*pedido, "ovtSolicitante")->text(), "FARMACEUTICO PLANTAO");
    EXPECT_FALSE(w<QComboBox>(*pedido, "BoxOpcao")->isEnabled());
    EXPECT_FALSE(w<QWidget>(*pedido, "ovbNovo1")->isEnabled());
    EXPECT_TRUE(Transcricao().isEmpty());
    fotografar(*pedido, "pedido_tov408");

    // An unknown destination stops the load with its line and message; the request screen stays
    // open, with "Processar" disabled.
    escreve("pedido.txt", "001=9\r\n");
    Enfileirar(Resposta::Valor(""));
    Enfileirar(Resposta::Valor(""));
    auto destino = abrir("--TOV408", arquivo("pedido.txt"));
    ASSERT_EQ(Transcricao().size(), 2);
    EXPECT_EQ(Transcricao().at(0).caixa.texto,
              "Linha 1 do arquivo: A filial destino da transferência não foi localizada (9)");
    EXPECT_EQ(Transcricao().at(1).caixa.texto, "O botão \"Processar\" será desabilitado");
    QCoreApplication::processEvents();
    EXPECT_TRUE(destino->isVisible());
    EXPECT_FALSE(w<QWidget>(*destino, "ovbProcessar1")->isEnabled());
    LimparTranscricao();

    // The logged branch as destination is said to be so, not "not found".
    escreve("pedido.txt", "001=1\r\n");
    Enfileirar(Resposta::Valor(""));
    Enfileirar(Resposta::Valor(""));
    auto propria = abrir("--TOV408", arquivo("pedido.txt"));
    ASSERT_FALSE(Transcricao().isEmpty());
    EXPECT_EQ(Transcricao().at(0).caixa.texto,
              "Linha 1 do arquivo: Filial receptora desta transferência deve ser diferente da logada.");
    LimparTranscricao();

    // A line the chain refuses (a product or a seller this chain does not have) stops the
    // re-emission with its message, disables "Processar" and posts nothing.
    const struct {
        const char* arquivo;
        const char* mensagem;
    } recusas[] = {
        {"001=2\r\n010=00001234000002000000012.50\r\n",
         "Linha 2 do arquivo: Erro consultando produto: Produto 00001234 não localizado no Sistema."},
        {"001=2\r\n003=777\r\n",
         "Linha 2 do arquivo: Erro consultando vendedor: Vendedor 777 não localizado ou inativo."},
    };
    for (const auto& r : recusas) {
        SCOPED_TRACE(r.mensagem);
        escreve("reemissao.txt", r.arquivo);
        Enfileirar(Resposta::Valor(""));
        Enfileirar(Resposta::Valor(""));
        auto reemissao = abrir("--MRQ445", arquivo("reemissao.txt"));
        ASSERT_EQ(Transcricao().size(), 2);
        EXPECT_EQ(Transcricao().at(0).caixa.texto, QString::fromUtf8(r.mensagem));
        EXPECT_EQ(Transcricao().at(1).caixa.texto, "O botão \"Processar\" será desabilitado");
        EXPECT_FALSE(w<QWidget>(*reemissao, "ovbProcessar1")->isEnabled());
        LimparTranscricao();
    }

    // A missing file is reported once, as a failure of the loader, and closes nothing.
    Enfileirar(Resposta::Valor(""));
    auto falta = abrir("PRINT_NF_CONVENIO", arquivo("nao_existe.txt"));
    ASSERT_EQ(Transcricao().size(), 1);
    EXPECT_EQ(Transcricao().at(0).caixa.tipo, Tipo::Erro);
    EXPECT_TRUE(Transcricao().at(0).caixa.texto.contains("Não foi possível abrir o arquivo"));
    EXPECT_TRUE(Transcricao().at(0).caixa.texto.contains("nao_existe.txt"));
    EXPECT_FALSE(w<QWidget>(*falta, "ovbProcessar1")->isEnabled());
    EXPECT_EQ(falta->Estado().Operacao(), OperacoesNota::NotaConvenio);
}

}  // namespace

namespace {

// The customer message: two lines under the seller, up to 5 pixels short of the page's right
// edge, overlapping nothing of the page nor the item line below it.
TEST_F(TelaMRQ415, MensagemDoClienteAbaixoDoVendedor) {
    auto f = abrir();
    for (int operacao : {1, 3}) {
        SCOPED_TRACE(operacao);
        escolher(*f, operacao);
        auto* livro = w<QStackedWidget>(*f, "BookOperacao");
        auto* rotulo = w<QLabel>(*f, "lblMsgCliente");
        QWidget* pagina = rotulo->parentWidget();
        ASSERT_EQ(livro->currentWidget(), pagina);
        f->Show_MsgCliente("Cliente com 1.250 pontos de fidelidade acumulados nas compras da rede, válidos "
                           "até o fim do ano");
        EXPECT_TRUE(rotulo->isVisible());
        EXPECT_TRUE(rotulo->isEnabled());
        EXPECT_TRUE(rotulo->wordWrap());
        const QRect r = rotulo->geometry();
        EXPECT_EQ(r.top(), w<QLineEdit>(*f, "ovtVendedor")->geometry().bottom() + 1 + 5);
        EXPECT_EQ(r.height(), 32);
        EXPECT_EQ(r.right() + 1, pagina->width() - 5);
        EXPECT_LE(r.bottom(), pagina->height() - 1) << "inside the page";
        for (QWidget* outro : pagina->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (outro != rotulo && outro->isVisible()) {
                EXPECT_FALSE(outro->geometry().intersects(r)) << outro->objectName().toStdString();
            }
        const QRect livroForm = livro->geometry();
        for (const char* abaixo : {"lblBarra", "ovtBarra", "lblDescricao", "ViewProdutos"})
            EXPECT_FALSE(w<QWidget>(*f, abaixo)->geometry().intersects(livroForm)) << abaixo;
        fotografar(*f, QStringLiteral("%1_msg_cliente").arg(operacao));
        f->Show_MsgCliente(QString());
        EXPECT_FALSE(rotulo->isVisible());
        EXPECT_FALSE(rotulo->isEnabled());
    }
}

}  // namespace

namespace {

// "Somar 1" and "Agrupar itens" exclude each other, by click on the box or on its label; with
// "Somar 1" the quantity is not typed; the focused box is red; every click ends on the barcode.
TEST_F(TelaMRQ415, CaixasSomarEAgruparSeExcluem) {
    ParametrosHost::Definir(P::VersaoBanco, "1.2.135.0");
    auto f = abrir();
    auto* somar = w<QCheckBox>(*f, "chSomar");
    auto* agrupar = w<QCheckBox>(*f, "chAgruparItens");
    auto* qtde = w<QLineEdit>(*f, "ovtQtde");
    auto* barra = w<QLineEdit>(*f, "ovtBarra");
    ASSERT_TRUE(somar->isVisible());
    f->activateWindow();
    QApplication::setActiveWindow(f.get());
    agrupar->setFocus();
    EXPECT_TRUE(agrupar->styleSheet().contains("red"));
    QTest::mouseClick(agrupar, Qt::LeftButton);
    EXPECT_TRUE(agrupar->isChecked());
    EXPECT_TRUE(f->focusWidget() == barra);
    EXPECT_TRUE(agrupar->styleSheet().isEmpty()) << "the colour goes with the focus";
    QTest::mouseClick(somar, Qt::LeftButton);
    EXPECT_TRUE(somar->isChecked());
    EXPECT_FALSE(agrupar->isChecked());
    EXPECT_TRUE(qtde->isReadOnly());
    EXPECT_EQ(qtde->focusPolicy(), Qt::ClickFocus) << "out of the tab order";
    EXPECT_TRUE(f->focusWidget() == barra);
    QTest::mouseClick(w<QLabel>(*f, "lblAgruparItens"), Qt::LeftButton);
    EXPECT_TRUE(agrupar->isChecked());
    EXPECT_FALSE(somar->isChecked());
    EXPECT_FALSE(qtde->isReadOnly());
    EXPECT_TRUE(f->focusWidget() == barra);
    fotografar(*f, "0_somar");
    QTest::keyClick(barra, Qt::Key_1, Qt::AltModifier);
    EXPECT_TRUE(somar->isChecked());
    EXPECT_FALSE(agrupar->isChecked());
    EXPECT_EQ(barra->text(), "") << "the shortcut types nothing";
}

}  // namespace
