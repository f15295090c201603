#pragma once
// The screen opened on the demo chain for the item chain's tests: a recipient in the branch's
// state, the CFOP box loaded, box answers scripted, and a scanner that types a code and Enter.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "controls/ui/CurrencyEdit.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "masterdata/RegistrosNota.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Lote.h"
#include "products/uClass_Produto.h"
#include "products/uClass_TipoProduto.h"
#include "tax/TributacaoProdutoCTRL.h"
#include "testing/DialogoModal.h"
#include "testing/Moeda.h"
#include "testing/Printers.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/CadeiaItem.h"
#include "transfer_screen/ResultadoModulo.h"
#include "transfer_screen/ServicosLancamento.h"
#include "transfer_screen/TributacaoItem.h"
#include "transfer_screen/tests/TelaTeste.h"
#include "transfer_screen/ui/FitaDetalheView.h"
#include "transfer_screen/ui/mrq415.h"

namespace mrqtest {

inline const QString kProtetor = "7891000400403";    // perfume, no lots, stock 24, cost 35.00
inline const QString kDipirona = "7891000100103";    // medicine with two lots (80 + 40)
inline const QString kClonazepam = "7891000300307";  // controlled substance, one lot CZ2405 of 30

class TelaItens : public ::testing::Test {
protected:
    using P = ParametroHost;

    static void SetUpTestSuite() {
        mrqtest::useDatabase();
        carregarDemo({"03_masterdata.sql", "03_masterdata_cadastros.sql", "04_products.sql",
                      "07_transfer_screen_partes.sql", "07_transfer_screen_tributacao.sql"});
    }
    // The item chain's own cases run the screen without the seams its composition root fills (the
    // complementary-information dialog and its pages answer as not there; the customer register is
    // the real one); and the branch's transfers post to an account outside the cash diary, so no
    // cash box is asked for.
    static void semServicos() {
        Servicos_Lancamento() = TServicosLancamento{};
        contaForaDoCaixa();
    }
    // Cash operation 5 (transfers) of branch 1 linked to an account that does not post to the cash
    // diary, unless the demo's link is already there.
    static void contaForaDoCaixa() {
        mrqtest::execSql(
            "insert ignore into scccad (cad_grupo, cad_conta, cad_descricao, cad_lanc_cx_diario, "
            "cad_lanc_cx_geral, cad_lanc_cx_financ) values (9, 9, 'TRANSFERENCIAS', '0', '0', '0')");
        mrqtest::execSql(
            "insert ignore into scclig (lig_fg, lig_operacao, lig_grupo, lig_conta) values (1, 5, 9, 9)");
    }
    void SetUp() override {
        prepararTela({{P::MostrarFiliaisDestino, "1"},
                      {P::ListaFiliais, "002 - DROGARIA EXEMPLO CAMPINAS"},
                      {P::ViasTransferencia, "2"},
                      {P::GrupoPrincipalProduto, "0"},
                      {P::VendedorPorItem, "0"}});
        PoliticaCaixas::LimparRoteiro();
        PoliticaCaixas::LimparTranscricao();
    }
    std::unique_ptr<TFMRQ415> abrir() {
        PoliticaCaixas::LimparTranscricao();
        auto form = abrirTela();
        EXPECT_TRUE(form->Pronta());
        cabecalho(*form);
        EXPECT_EQ(textos(), QStringList{});
        PoliticaCaixas::LimparTranscricao();
        return form;
    }
    // The header a line asks for first: a customer in the branch's own state (with the document
    // and address that exits need), the CFOP box as the destination step leaves it, and a
    // transfer's destination branch (its change is not run: the recipient is that customer).
    // `convenio`: the customer's agreement ("" none).
    static void cabecalho(TFMRQ415& f, const QString& convenio = QString()) {
        {
            ClientesTrocados clientes;
            clientes->porMatricula = [convenio](const QString& matricula, const TReg_ParametrosModulo&) {
                return clienteExemplo(matricula, "SP", convenio);
            };
            auto* matricula = w<QLineEdit>(f, "ovtMatricula");
            matricula->setFocus();
            matricula->setText("55");
            QTest::keyClick(matricula, Qt::Key_Return);
        }
        EXPECT_EQ(f.LoadNaturezaOperacao(w<QComboBox>(f, "BoxCFOPItem"), "SP"), "");
        auto* filial = w<QComboBox>(f, "BoxFilial");
        const QSignalBlocker quieto(filial);
        filial->setCurrentIndex(1);
    }
    // A customer as the register's lookup answers it, with the document and address that exits need.
    static TClienteNota clienteExemplo(const QString& matricula, const QString& uf,
                                       const QString& convenio = {},
                                       const QString& nome = "CLIENTE EXEMPLO") {
        TClienteNota c;
        c.Encontrado = true;
        c.Codigo = c.Matricula = matricula;
        c.Convenio = convenio;
        c.Nome = nome;
        c.UF = uf;
        c.CPFCNPJ = "11144477735";
        c.Endereco = "RUA EXEMPLO";
        c.EnderecoNum = "10";
        return c;
    }
    template <class T>
    static T* w(TFMRQ415& f, const char* nome) {
        return controle<T>(f, nome);
    }
    static void escolher(TFMRQ415& f, int posicao) {
        auto* box = w<QComboBox>(f, "BoxOpcao");
        box->setFocus();
        {
            const QSignalBlocker quieto(box);
            box->setCurrentIndex(posicao - 1);
        }
        QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(f.Estado().Operacao(), posicao);
    }
    // A scanner: the code typed into the barcode edit and Enter.
    static void bipar(TFMRQ415& f, const QString& codigo) {
        auto* barra = w<QLineEdit>(f, "ovtBarra");
        barra->setFocus();
        barra->setText(codigo);
        QTest::keyClick(barra, Qt::Key_Return);
    }
    static void somar(TFMRQ415& f) { w<QCheckBox>(f, "chSomar")->setChecked(true); }
    // The message boxes that the next steps show are answered with OK.
    static void mensagens(int n) {
        for (int i = 0; i < n; ++i) PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(QString()));
    }
    // The screen started by a sibling module with a handed-in file, which it loads and posts
    // unattended; the posting's questions are answered Yes.
    static std::unique_ptr<TFMRQ415> abrirEntregue(const char* modo, const QString& caminho) {
        Resultado_Modulo() = TResultadoModulo();
        PoliticaCaixas::LimparTranscricao();
        for (int i = 0; i < 4; ++i) PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor("S"));
        return mrqtest::abrirTela(modo, caminho);
    }
    static QStringList textos() {
        QStringList t;
        for (const PoliticaCaixas::Registro& r : PoliticaCaixas::Transcricao()) t << r.caixa.texto;
        return t;
    }
    // A customer return printed as M1, posted by F4 on `alvo` with the confirmation and the print
    // question answered Yes (the note goes to the note-printing module); the newest return's number.
    static QString postarRetornoM1(QWidget* alvo) {
        PoliticaCaixas::LimparTranscricao();
        mrqtest::instalarModulo("MRQ445P", "0\n");
        PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor("S"));
        PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor("S"));
        QTest::keyClick(alvo, Qt::Key_F4);
        EXPECT_EQ(textos(), (QStringList{"Confirma o processamento?", "Confirma a impressão de Retorno Cliente?"}));
        return mrqtest::queryValue("select max(lct_nota) from estlct1v where lct_nota<>500");
    }
    // The demo's sale 500 (an M1 sale of branch 1) as the sale chooser leaves it for the tax rules.
    static void vendaDevolvida(TFMRQ415& f) {
        TContextoTributacaoItem& c = f.TributacaoItem().Contexto;
        c.FilialVendaOrigem = 1;
        c.TipoVendaOrigem = static_cast<int>(TOperacaoVenda::VendaFormularioM1);
        c.NotaVendaOrigem = 500;
        c.SerieVendaOrigem = "--";
    }
    static QStringList linhaVista(TFMRQ415& f, int i) {
        return w<TFitaDetalheView>(f, "ViewProdutos")->Textos(i);
    }
    // Answers every referenced-note page that opens while `acao` runs as a user does: number 8123,
    // series 2, supplier 100 (where the page takes one), issued 30/11/2026, the paper model, Enter
    // on the model confirms; the `cancelar`-th page (from 1) is cancelled with Esc on its first
    // field, as is a page that stays open (a failure reported inside it). Answers how many opened.
    static int conduzirReferenciadas(const std::function<void()>& acao, int cancelar = 0) {
        int abertas = 0;
        QTimer relogio;
        relogio.setInterval(5);
        QObject::connect(&relogio, &QTimer::timeout, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d || !d->findChild<QWidget*>("TabNFVinculada") || d->property("conduzido").toBool()) return;
            d->setProperty("conduzido", true);
            ++abertas;
            QApplication::setActiveWindow(d);
            const auto tecla = [d](const char* nome, const QString& texto, Qt::Key k) {
                auto* e = d->findChild<QWidget*>(nome);
                e->setFocus();
                QTest::keyClicks(e, texto);
                QTest::keyClick(e, k);
                QCoreApplication::processEvents();
            };
            if (abertas != cancelar) {
                tecla("ovtNota", "8123", Qt::Key_Return);
                tecla("ovtSerie", "2", Qt::Key_Return);
                tecla("ovtFornecedor", "100", Qt::Key_Return);
                d->findChild<QLineEdit*>("ovtEmissao")->setText("30/11/2026");
                auto* modelo = d->findChild<QComboBox*>("BoxModelo");
                modelo->setCurrentIndex(modelo->findText("1 - Nota Fiscal"));
                tecla("BoxModelo", QString(), Qt::Key_Return);
                if (!d->isVisible()) return;
            }
            tecla("ovtNota", QString(), Qt::Key_Escape);
            if (d->isVisible()) d->done(0);
        });
        relogio.start();
        acao();
        relogio.stop();
        return abertas;
    }
    // Answers the multiple-lot page: Enter on the first row, the input box gets `qtde`.
    static void escolherLote(TFMRQ415& f, const QString& codigo, const char* qtde,
                             const char* foto = nullptr) {
        escolherPrimeiroLote(qtde, foto, [&] { bipar(f, codigo); });
    }
    // While `acao` runs, the lot choice takes `qtde` of the first lot it lists.
    template <typename Acao>
    static void escolherPrimeiroLote(const char* qtde, const char* foto, Acao&& acao) {
        PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(QString::fromLatin1(qtde)));
        mrqtest::conduzirModal<QDialog>(
            [foto](QDialog* d) {
                auto* lista = d->findChild<QTreeWidget*>("viewMultLote_Lotes");
                ASSERT_NE(lista, nullptr);
                if (foto) mrqtest::salvarGaleria(d, QString::fromLatin1(foto));
                lista->setFocus();
                lista->setCurrentItem(lista->topLevelItem(0));
                QTest::keyClick(lista, Qt::Key_Return);
                QCoreApplication::processEvents();
                QTest::keyClick(lista, Qt::Key_F4);  // the split adds up: F4 ends it
                QCoreApplication::processEvents();
            },
            std::forward<Acao>(acao));
    }
};

}  // namespace mrqtest
