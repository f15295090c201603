// The product search screen: its rules without a window (the filter of a run, columns, cells,
// sort keys, the lowest price, the restricted choice, the setting file), then the window itself on
// the offscreen platform driven by keys: each tab's search, details, sorting, the choice handed
// back, the PBM offers window; pictures of each tab go to the gallery.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "controls/ui/MMButton.h"
#include "controls/ui/Titlebtn.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "framework/TReg_DesdobraAux.h"
#include "framework/UtilDLL_Mensagem.h"
#include "platform/host/dk_cmyf.h"
#include "products/ConsultaProdutosLista.h"
#include "products/ConsultaProdutosRegras.h"
#include "products/ui/uForm_Class_Produtos.h"
#include "products/ui/uForm_Class_Produtos_PBM.h"
#include "testing/TestEnvironment.h"

namespace {

using namespace ConsultaProdutos;
using P = ParametroHost;

// Checks the product search on two levels: first the free ConsultaProdutos rules (request filter,
// columns, cells, sort keys, prices, choice, state pictures) with plain values, then the
// Tfform_class_produtos window shown on the offscreen platform over the demo products, driven by
// QTest keys and mouse. Message boxes go through PoliticaCaixas in scripted mode: a case queues
// one answer per box it expects and then reads the box text back from the transcript. A modal
// window is reached through quandoModal, armed before the call that blocks. The database is loaded
// once per suite, so a case that changes rows, parameters, settings or icon files puts them back.
TParView_FiltroProdutos filtroNovoForm() {
    TParView_FiltroProdutos f;
    f.Tabela = 1;
    TClass_View_Produtos::Init_Parametros(f);
    return f;
}

// Every right in the Direitos array gets the same value, so a case compares a user with all rights
// against one with none.
Direitos todos(bool valor) {
    Direitos d;
    d.d.fill(valor);
    return d;
}

// The picture goes into "gallery" under the build directory the environment names, or under the
// current directory; whether it saves is not checked.
void fotografar(QWidget& w, const QString& nome) {
    const QString pasta = qEnvironmentVariable("MRQ415_BUILD_DIR", QDir::currentPath()) + "/gallery";
    QDir().mkpath(pasta);
    w.grab().save(pasta + "/" + nome + ".png");
}

// A plain picture written to the program's "icones" folder: its path.
QString figuraIcones(const char* nome, QColor cor, const char* formato, QSize tamanho = QSize(40, 20)) {
    // The picture lands in the program folder's "icones" subfolder, which the window reads, so a
    // case must remove the file again.
    const QString arquivo = QDir(mrqtest::programFolder()).filePath(QStringLiteral("icones/") + nome);
    QDir().mkpath(QFileInfo(arquivo).path());
    QImage imagem(tamanho, QImage::Format_RGB32);
    imagem.fill(cor);
    // A failed save is reported through the returned path, and the case goes on without the
    // picture.
    EXPECT_TRUE(imagem.save(arquivo, formato)) << nome;
    return arquivo;
}

// Runs `passo` once a modal window is up (events may be pumped before its loop starts).
void quandoModal(std::function<void(QWidget*)> passo, int tentativas = 500) {
    // Every 10 ms this looks for a visible modal window, up to 500 tries (about five seconds), and
    // runs the step once, on the first one found; if none appears the step never runs, which is
    // why the cases check a flag it sets. The lambda is mutable so that it can move the step into
    // the next try.
    QTimer::singleShot(10, [passo = std::move(passo), tentativas]() mutable {
        QWidget* w = QApplication::activeModalWidget();
        if (w && w->isVisible())
            passo(w);
        else if (tentativas > 0)
            quandoModal(std::move(passo), tentativas - 1);
    });
}

}  // namespace

// ---- rules ----------------------------------------------------------------------------------------

TEST(ConsultaProdutosRegras, FilterOfASearchRunByPageAndText) {
    // The request's branch below is also 1, so the search stays on the host's branch and does not
    // become a branch list.
    ParametrosHost::Definir(P::FilialLogada, "1");
    struct Caso {
        const char* nome;
        int pagina;
        const char* texto;
        const char* descricao;
        const char* apresentacao;
        const char* barra;
        const char* registro;
        bool lista;
    };
    const std::vector<Caso> casos = {
        {"digits are a bar code", PagNome, "7891000100103", "", "", "7891000100103", "", false},
        {"empty text is a bar code too", PagNome, "", "", "", "", "", false},
        {"a period splits the presentation", PagNome, "ABC.10MG", "ABC", "10MG", "", "", false},
        {"MS registration digits without zeros", PagRegistroMS, "00.123-4", "", "", "", "1234", true},
        {"supplier page lists the branch", PagFornecedor, "DIP", "DIP", "", "", "", true},
        {"section page lists the branch", PagSecao, "DIP", "DIP", "", "", "", true},
        {"alert page searches", PagAlerta, "DIP", "DIP", "", "", "", false},
    };
    // Only the page and the text differ from case to case; the type lists, section and supplier
    // codes are the same in every request.
    for (const auto& c : casos) {
        Pedido p;
        p.pagina = c.pagina;
        p.texto = QString::fromUtf8(c.texto);
        p.filialParametros = 1;
        p.tiposUsoConsumo = "16.00";
        p.tiposImobilizado = "15.00";
        p.codigoSecao = "S1";
        p.codigoFornecedor = "501";
        // MontaFiltro reports through these flags whether to search as a branch list and whether
        // to stop without searching.
        bool lista = false, parar = false;
        const auto f = MontaFiltro(filtroNovoForm(), todos(true), p, lista, parar);
        EXPECT_EQ(f.Descricao, c.descricao) << c.nome;
        EXPECT_EQ(f.Apresentacao, c.apresentacao) << c.nome;
        EXPECT_EQ(f.CodBarra, c.barra) << c.nome;
        EXPECT_EQ(f.RegistroMSTexto, c.registro) << c.nome;
        EXPECT_EQ(lista, c.lista) << c.nome;
        // None of these pages asks for inactive products, so the situation filter stays unset.
        EXPECT_EQ(f.Situacao, TriEstado::Sem) << c.nome;
        EXPECT_FALSE(parar) << c.nome;
        if (c.pagina == PagNome) {
            // On the name page, both type lists are joined, use-and-consumption first, the same
            // order the request gives.
            EXPECT_EQ(f.TiposProduto, "16.00,15.00") << c.nome;
        }
        if (c.pagina == PagSecao) {
            EXPECT_EQ(f.Prateleira, "S1");
        }
        if (c.pagina == PagFornecedor) {
            EXPECT_EQ(f.Fornecedor, "501");
        }
    }
}

TEST(ConsultaProdutosRegras, PagesOfTypesLimitsAndMix) {
    ParametrosHost::Definir(P::FilialLogada, "1");
    Pedido p;
    p.filialParametros = 1;
    p.tiposImobilizado = "15.00";
    p.tiposUsoConsumo = "16.00";
    bool lista = false, parar = false;
    p.pagina = PagInativo;
    // The inactive page asks for inactive products (Com), and its type list is marked as excluded.
    auto f = MontaFiltro(filtroNovoForm(), todos(true), p, lista, parar);
    EXPECT_EQ(f.Situacao, TriEstado::Com);
    EXPECT_EQ(f.TiposProduto, "15.00");  // without the fixed-asset right only these stay out
    EXPECT_TRUE(f.ExcluirTipos);
    p.pagina = PagImobilizado;
    p.inativosMarcado = true;
    // The fixed-asset page searches its types instead of excluding them, and turns on asset mode;
    // with inactive ticked it asks for inactive products.
    f = MontaFiltro(filtroNovoForm(), todos(true), p, lista, parar);
    EXPECT_EQ(f.TiposProduto, "15.00");
    EXPECT_FALSE(f.ExcluirTipos);
    EXPECT_TRUE(f.ModoPatrimonio);
    EXPECT_EQ(f.Situacao, TriEstado::Com);
    p.tiposUsoConsumo.clear();
    p.pagina = PagUsoConsumo;
    // With no use-and-consumption types configured, that page has nothing to search, so
    // MontaFiltro sets the stop flag.
    MontaFiltro(filtroNovoForm(), todos(true), p, lista, parar);
    EXPECT_TRUE(parar);
    // Limits: the chosen one, or 40 for the compact window and for right 7.
    p.pagina = PagNome;
    p.limiteEscolhido = "1000";
    p.somenteMix = true;
    // Without the rights, the limit chosen by the user stands.
    EXPECT_EQ(MontaFiltro(filtroNovoForm(), todos(false), p, lista, parar).Limite, "1000");
    // Ticking "only mix" turns into a mix filter of Com.
    EXPECT_EQ(MontaFiltro(filtroNovoForm(), todos(false), p, lista, parar).Mix, TriEstado::Com);
    EXPECT_EQ(MontaFiltro(filtroNovoForm(), todos(true), p, lista, parar).Limite, "40");
    p.compacto = true;
    EXPECT_EQ(MontaFiltro(filtroNovoForm(), todos(false), p, lista, parar).Limite, "40");
    // Another branch in the parameter record than the host's is searched as the branch list.
    p.filialParametros = 2;
    // The branch of the parameter record, 2, goes into the branch list as text.
    EXPECT_EQ(MontaFiltro(filtroNovoForm(), todos(false), p, lista, parar).Filiais, "2");
}

TEST(ConsultaProdutosRegras, ColumnsByRightsAndFilter) {
    TParView_FiltroProdutos f = filtroNovoForm();
    // With no rights and no display flags, cost, margin, price and commissions are left out, and
    // column 4 keeps an empty title.
    EXPECT_EQ(Colunas(f, todos(false), false, false),
              (QStringList{"", "Descrição", "Apresentação", "Laboratório", "", "Estoque", "PBM",
                           "Sazonalidade", "Mix"}));
    f.MostrarCusto = f.MostrarMargem = f.MostrarPrecoAVista = true;
    // With every right and every display flag the full set of 18 columns appears, commissions
    // included.
    EXPECT_EQ(Colunas(f, todos(true), true, false),
              (QStringList{"", "Descrição", "Apresentação", "Laboratório", "Alternat.", "Custo", "%Marg",
                           "%Desc", "Preço", "Estoque", "PBM", "A Vista", "Com Prd", "Com N2", "Com N3",
                           "Com N4", "Sazonalidade", "Mix"}));
    f.RegraPromocao = TriEstado::Sem;
    // With the promotion rule off and the other two flags swapped, the list ends at PBM: %Desc, A
    // Vista, the commission columns, Sazonalidade and Mix are all gone.
    EXPECT_EQ(Colunas(f, todos(true), false, true),
              (QStringList{"", "Descrição", "Apresentação", "Laboratório", "", "Custo", "%Marg", "Preço",
                           "Estoque", "PBM"}));
}

TEST(ConsultaProdutosRegras, CellsKeysPricesAndChoice) {
    // With the right, the cell shows stock minus reserved with a sign suffix (5 - 2 = 3 gives "3
    // ", 1 - 5 = -4 gives "4-"); without it only "+" or "-"; nothing at all when both are zero.
    for (auto [estoque, reservado, direito, celula] :
         std::vector<std::tuple<int, int, bool, const char*>>{{5, 2, true, "3 "},
                                                              {5, 2, false, "+"},
                                                              {0, 0, true, ""},
                                                              {0, 0, false, ""},
                                                              {1, 5, true, "4-"},
                                                              {1, 5, false, "-"}})
        EXPECT_EQ(CelulaEstoque(estoque, reservado, direito), celula) << estoque << " " << reservado;
    // Keys compare by value rather than as text, so "5.00" sorts before "10.00", and "9.50%"
    // before "10.00%".
    EXPECT_LT(ChaveOrdenacao("Preço", "5.00"), ChaveOrdenacao("Preço", "10.00"));
    EXPECT_LT(ChaveOrdenacao("%Desc", "9.50%"), ChaveOrdenacao("%Desc", "10.00%"));
    // A negative stock ("3-") sorts before an empty cell, and "2 " before "10 ".
    EXPECT_LT(ChaveOrdenacao("Estoque", "3-"), ChaveOrdenacao("Estoque", ""));
    EXPECT_LT(ChaveOrdenacao("Estoque", "2 "), ChaveOrdenacao("Estoque", "10 "));
    // A text that is no number gets the key "0".
    EXPECT_EQ(ChaveOrdenacao("Preço", "x"), "0");
    // The result is the index of the one lowest nonzero price, here 8.00 at index 1; a tie or a
    // zero price gives -1.
    EXPECT_EQ(MenorPreco({"", "8.00", "9.00", "", "8.50", ""}), 1);
    EXPECT_EQ(MenorPreco({"", "", "8.00", "", "8.00", ""}), -1);  // two equal lowest: none
    EXPECT_EQ(MenorPreco({"", "0.00", "", "", "", ""}), -1);
    // A rule starting "001" gives 10 %, and one starting "002" gives nothing; with two pieces, a
    // price of 10 comes out as 8.
    EXPECT_EQ(PercentualRegra("001>=01000"), Currency::fromInteger(10));
    EXPECT_EQ(PercentualRegra("002>=01000"), Currency());
    EXPECT_EQ(PrecoRegra("001>=01000003>=02000", Currency::fromInteger(10)), Currency::fromInteger(8));
    // A 13-digit code hides its last two digits; a 6-digit one is shown whole.
    EXPECT_EQ(Oculta_UltDigitos("7891000100103"), "78910001001**");
    EXPECT_EQ(Oculta_UltDigitos("123456"), "123456");
    // 10 % off 20 gives 18; a percentage written with a comma is not read, and the price stays 20.
    EXPECT_EQ(PrecoAproximadoPBM(Currency::fromInteger(20), "10"), Currency::fromInteger(18));
    EXPECT_EQ(PrecoAproximadoPBM(Currency::fromInteger(20), "12,5"), Currency::fromInteger(20));
    TParView_Reg_Produtos r;
    r.Codigo = 1001;
    r.CodBarra = "7891000100103";
    struct Caso {
        const char* texto;
        QStringList vinculadas;
        bool livre, liberado, pode;
        QStringList janela = {};
    };
    // A bar-code text, a text among the linked codes, free selection or a released user each allow
    // the choice; a code from the window's loaded list counts only as a whole entry, so "10011"
    // and "7891001" do not match 1001.
    for (const auto& c :
         std::vector<Caso>{{"7891000100103", {}, false, false, true},
                           {"7896000100107", {"7896000100107"}, false, false, true},
                           {"DIPIRONA", {}, false, false, false},
                           {"DIPIRONA", {}, true, false, true},
                           {"DIPIRONA", {}, false, true, true},
                           // the code among the linked bar codes the window loaded, matched whole
                           {"DIPIRONA", {}, false, false, true, {"7896000100107", "1001"}},
                           {"DIPIRONA", {}, false, false, false, {"10011", "7891001"}}})
        EXPECT_EQ(PodeEscolher(r, c.texto, c.vinculadas, c.janela, c.livre, c.liberado), c.pode)
            << c.texto << " " << c.janela.join(',').toStdString();
    r.Descricao = "DIPIRONA SODICA 500MG";
    // A product counts as the one searched for only on its whole bar code, its whole description
    // or one of its linked codes; a partial description or an empty text does not.
    for (const auto& c :
         std::vector<Caso>{{"7891000100103", {}, false, false, true},
                           {"DIPIRONA SODICA 500MG", {}, false, false, true},
                           {"DIPIRONA", {}, false, false, false},
                           {"7896000100107", {"7890000000001", "7896000100107"}, false, false, true},
                           {"", {"7896000100107"}, false, false, false}})
        EXPECT_EQ(isProdutoProcurado(r, c.texto, c.vinculadas), c.pode) << c.texto;
    r.TipoTributacao = 4;
    r.AliqISS = Currency::fromInteger(5);
    // Type 4 names services and prints the ISS rate with two decimals.
    EXPECT_EQ(TextoTributacao(r), "Serviços, %ISS, 5.00%");
    r.TipoTributacao = -1;
    EXPECT_EQ(TextoTributacao(r), "Sem tributação cadastrada");
}

TEST(ConsultaProdutosLista, StatePictureDueExpiryAndLotTypes) {
    // m assumes every text in the table parses, since value() is taken without a check.
    const auto m = [](const char* v) { return Currency::parse(QString::fromLatin1(v)).value(); };
    struct Caso {
        const char* nome;
        const char* consumo;
        const char* regra;
        const char* lista;
        const char* tabloide;
        int figura;
    } casos[] = {
        {"nothing special", "10", "", "0", "0", FiguraNenhuma},
        {"price list at the price", "10", "", "10", "0", FiguraPrecoEspecial},
        {"price list above the rule's price", "10", "001>=01000", "9.50", "0", FiguraPromocao},
        {"tabloid below the rule's price", "10", "001>=01000", "0", "8.50", FiguraPrecoEspecial},
        {"a rule of one piece: its discount", "10", "001>=01000", "0", "0", FiguraPromocao},
        {"a rule of two pieces: its last price below the discount", "10", "001>=00500002>=02000", "0", "0",
         FiguraPrecoRegra},
        {"a free price with a rule", "0", "001>=01000", "0", "0", FiguraNenhuma},
    };
    // With consumption 10, the one-piece rule's price is 9: list price 9.50 is above it and shows
    // a promotion, while tabloid price 8.50 is below it and shows a special price; a consumption
    // price of 0 shows nothing.
    for (const auto& c : casos) {
        TParView_Reg_Produtos r;
        r.PConsumo = m(c.consumo);
        r.RegraPromocao = c.regra;
        r.PrecoLista = m(c.lista);
        r.PrecoTabloide = m(c.tabloide);
        EXPECT_EQ(Figura_Estado(r), c.figura) << c.nome;
    }
    const QDate hoje(2026, 12, 12);
    // Measured against December 2026, this month and earlier months are due, a later month is not,
    // and any text not in MM/yyyy form is not due.
    for (auto [texto, vence] : std::initializer_list<std::pair<const char*, bool>>{{"12/2026", true},
                                                                                   {"11/2026", true},
                                                                                   {"01/2027", false},
                                                                                   {"/", false},
                                                                                   {"122026", false},
                                                                                   {"12/26", false},
                                                                                   {"1/2026x", false},
                                                                                   {"", false}})
        EXPECT_EQ(isVencendoMes(texto, hoje), vence) << texto;
    // The list is matched by whole comma-bounded entries, so 1 does not match ",11.00,", and an
    // empty list matches nothing.
    EXPECT_TRUE(isTipoControlaLote(",1.00,2.00,", Currency::fromInteger(2)));
    EXPECT_FALSE(isTipoControlaLote(",11.00,", Currency::fromInteger(1)));
    EXPECT_FALSE(isTipoControlaLote("", Currency::fromInteger(1)));
}

// ---- the window -----------------------------------------------------------------------------------

class TelaConsultaProdutos : public ::testing::Test {
protected:
    // Runs once for the whole suite; every case reads the demo products plus section S1, a rule
    // and VIP discount on 1001, ICMS 18 % for SP, two PBM programs offering 1001 at 10 % and 5 %,
    // and an auxiliary link of type 3 from 1001 to 1004.
    static void SetUpTestSuite() {
        mrqtest::useDatabase();
        QFile demo(mrqtest::sourceDir() + "/db/demo/04_products.sql");
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
        mrqtest::execSql(QString::fromUtf8(demo.readAll()));
        mrqtest::execSql(
            "insert into estsec values ('S1', 'GONDOLA 1') on duplicate key update sec_descricao = 'GONDOLA "
            "1'");
        mrqtest::execSql(
            "update estcad1 set cad_prateleira = 'S1', cad_regra_promocao = '001>=01000', "
            "cad_perc_desc_vip1 = 5 where cad_codigo = 1001");
        mrqtest::execSql(
            "insert into tribproduto (trib_cod_produto, trib_uf_destino, trib_aliq_icms) "
            "select cad_codigo, 'SP', 18 from estcad on duplicate key update trib_aliq_icms = 18");
        mrqtest::execSql("insert into pbmcfg values (1, 'SAUDE MAIS'), (2, 'VIVER BEM')");
        mrqtest::execSql(
            "insert into pbmprojetoconvenio values (10, 1, 'CONTINUO', 0), (20, 2, 'HIPERTENSAO', 0)");
        mrqtest::execSql("insert into pbmproduto values (1001, 10, 1, '10', 0), (1001, 20, 2, '5', 0)");
        mrqtest::execSql("insert into ligaux (aux_codigo, aux_tipo, aux_auxiliar) values (1001, 3, 1004)");
    }
    void SetUp() override {
        // These parameters are set again before every case, since several cases change them;
        // ConsultaQuantidade "1" is what lets the window open at all.
        for (auto [p, v] : std::initializer_list<std::pair<P, const char*>>{{P::FilialLogada, "1"},
                                                                            {P::UFFilialLogada, "SP"},
                                                                            {P::UsuarioLogado, "DEMO"},
                                                                            {P::ConsultaQuantidade, "1"},
                                                                            {P::ConsultaSelecaoLivre, "1"},
                                                                            {P::ConsultaComissoes, "0"},
                                                                            {P::AcessoImobilizado, "1"},
                                                                            {P::CotacaoDolar, "5"}})
            ParametrosHost::Definir(p, QString::fromUtf8(v));
        // In scripted mode a message box does not block: it takes the next queued answer and is
        // written to the transcript, which is cleared here for each case.
        PoliticaCaixas::SetModo(PoliticaCaixas::Modo::Roteirizado);
        PoliticaCaixas::LimparTranscricao();
        par_.filial = 1;
        par_.usuario.set("DEMO");
        // A fresh view is built on the parameters of each case.
        view_ = std::make_unique<TClass_View_Produtos>(par_);
    }
    std::unique_ptr<Tfform_class_produtos> abrir(std::uint8_t opcoes = 0,
                                                 TParView_FiltroProdutos f = filtroNovoForm()) {
        // show and activateWindow alone do not run the window's opening work; FormShow is called
        // once the window is active, as the tax-code case counts.
        auto form = std::make_unique<Tfform_class_produtos>(par_, f, *view_, 0, opcoes);
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->FormShow();
        return form;
    }
    template <class T>
    static T* w(QWidget& f, const char* nome) {
        // A missing child fails the expectation and names the widget, but still returns null to
        // the caller.
        T* p = f.findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(p, nullptr) << nome;
        return p;
    }
    static void buscar(QWidget& f, const char* edicao, const QString& texto) {
        // Focus, clear and typed keys reach the edit as a user's would, and Return starts the
        // search.
        auto* e = w<QLineEdit>(f, edicao);
        e->setFocus();
        e->clear();
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Return);
    }
    static QStringList descricoes(QWidget& f) {
        auto* v = w<QTreeWidget>(f, "ViewConsulta");
        QStringList l;
        // Column 1 holds the description, read in the order the list shows now, so sorting changes
        // the result.
        for (int i = 0; i < v->topLevelItemCount(); ++i) l << v->topLevelItem(i)->text(1);
        return l;
    }
    TReg_ParametrosModulo par_{};
    std::unique_ptr<TClass_View_Produtos> view_;
};

TEST_F(TelaConsultaProdutos, SearchesByNameBarCodeAndPresentationAndShowsTheDetails) {
    auto f = abrir();
    buscar(*f, "ovtConsulta", "DIP");
    EXPECT_EQ(descricoes(*f), QStringList{"DIPIRONA SODICA 500MG"});
    auto* v = w<QTreeWidget>(*f, "ViewConsulta");
    // A search that finds rows moves focus to the list.
    EXPECT_EQ(f->focusWidget(), v);
    EXPECT_EQ(w<QLabel>(*f, "lblBarra")->text(), "7891000100103");
    // The rate comes from the 18 % ICMS row seeded for SP, the host's state.
    EXPECT_EQ(w<QLabel>(*f, "lblTributacao")->text(), "Tributado, %ICMS, 18.00%");
    EXPECT_EQ(w<QLabel>(*f, "lblPromocao")->text(), "10.00%");
    EXPECT_TRUE(w<QLabel>(*f, "cap_lblAvista")->isVisible());
    // With the dollar at 5, the price 6.99 gives 6.99 / 5 = 1.398, shown as 1.40.
    EXPECT_EQ(w<QLabel>(*f, "lblDolar")->text(), "1.40");
    // Cost, last purchase and margin are not shown: the text columns take their width.
    EXPECT_EQ(v->columnWidth(1), 175 + 3 * 21);
    EXPECT_EQ(v->columnWidth(3), 90 + 3 * 21);
    fotografar(*f, "consulta_produtos_por_nome");
    // An additional bar code finds its product; a text with a period splits off the presentation.
    QTest::keyClick(v, Qt::Key_7);  // a digit typed in the list goes back to the search edit
    EXPECT_EQ(w<QLineEdit>(*f, "ovtConsulta")->text(), "7");
    // 7896000400405 is not the product's main bar code, yet it finds the sunscreen.
    buscar(*f, "ovtConsulta", "7896000400405");
    EXPECT_EQ(descricoes(*f), QStringList{"PROTETOR SOLAR FPS50"});
    EXPECT_FALSE(w<QLabel>(*f, "cap_lblAvista")->isVisible());  // no promotion: no promotion price
    EXPECT_FALSE(w<QLabel>(*f, "lblPromocao")->isVisible());
    // The text before the period searches the description and the rest the presentation.
    buscar(*f, "ovtConsulta", "A.CAPS");
    EXPECT_EQ(descricoes(*f), QStringList{"AMOXICILINA 500MG"});
    buscar(*f, "ovtConsulta", "ZZZ");
    EXPECT_TRUE(descricoes(*f).isEmpty());
    // No message box came up anywhere in the case.
    EXPECT_TRUE(PoliticaCaixas::Transcricao().isEmpty());
}

// The window fits a 1024x768 screen with room for a window frame, and nothing of it is cut: the
// close button, every column of the list and the whole key line of the status bar.
TEST_F(TelaConsultaProdutos, FitsA1024x768ScreenWithNothingCut) {
    auto f = abrir();
    buscar(*f, "ovtConsulta", "DIP");
    ASSERT_EQ(descricoes(*f), QStringList{"DIPIRONA SODICA 500MG"});
    const QRect janela = f->rect();
    // The 14 pixels left of 1024 and the 38 of 768 are the room for the window frame; on failure
    // the minimum widths of the three wide parts are printed.
    EXPECT_LE(f->width(), 1010) << "tabs " << w<QWidget>(*f, "PageForm_Consulta")->minimumSizeHint().width()
                                << ", details " << w<QWidget>(*f, "pnlConsulta")->minimumSizeHint().width()
                                << ", status bar "
                                << w<QWidget>(*f, "stsForm_Consulta")->minimumSizeHint().width();
    EXPECT_LE(f->height(), 730);
    // The child's origin is mapped into the form's coordinates, and its whole rectangle must lie
    // within the form.
    const auto dentro = [&](QWidget* c) {
        return janela.contains(QRect(c->mapTo(f.get(), QPoint(0, 0)), c->size()));
    };
    auto* fechar = w<QWidget>(*f, "ovbFechar");
    EXPECT_TRUE(dentro(fechar)) << "the close button";
    auto* v = w<QTreeWidget>(*f, "ViewConsulta");
    EXPECT_TRUE(dentro(v));
    // Mix is the last column, so if it is in sight, every column is.
    EXPECT_EQ(v->headerItem()->text(v->columnCount() - 1), "Mix");
    // Each header's title and width are collected only for the failure message.
    QStringList secoes;
    for (int i = 0; i < v->columnCount(); ++i)
        secoes << v->headerItem()->text(i) + "=" + QString::number(v->header()->sectionSize(i));
    // Room left for the vertical scroll bar of a longer list.
    const int barra = v->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, v);
    const int mix = v->columnCount() - 1;
    // The start of the Mix column plus 64 pixels must fit in the viewport.
    EXPECT_LE(v->header()->sectionViewportPosition(mix) + 64,
              v->viewport()->width() - (v->verticalScrollBar()->isVisible() ? 0 : barra))
        << "every column in sight, Mix included: " << secoes.join(' ').toStdString();
    // Only visible labels count; each must lie inside the window and be at least as wide as its
    // size hint.
    for (QLabel* l : w<QWidget>(*f, "stsForm_Consulta")->findChildren<QLabel*>()) {
        if (!l->isVisible()) continue;
        EXPECT_TRUE(dentro(l)) << l->text().toStdString();
        EXPECT_GE(l->width(), l->sizeHint().width()) << "cut: " << l->text().toStdString();
    }
    // On a 1024x768 desktop, as a person sees it.
    QImage tela(1024, 768, QImage::Format_RGB32);
    tela.fill(QColor(0x3a, 0x6e, 0xa5));
    QPainter pintor(&tela);
    // The window's picture is drawn at the top left of a 1024x768 background.
    pintor.drawImage(QPoint(0, 0), f->grab().toImage());
    pintor.end();
    const QString pasta = qEnvironmentVariable("MRQ415_BUILD_DIR", QDir::currentPath()) + "/gallery";
    QDir().mkpath(pasta);
    EXPECT_TRUE(tela.save(pasta + "/consulta_produtos_1024x768.png"));
}

TEST_F(TelaConsultaProdutos, EachTabSearchesItsOwnWayAndCtrlAWalksThem) {
    auto f = abrir();
    auto* abas = w<QTabWidget>(*f, "PageForm_Consulta");
    // Inactive products only on their tab.
    mrqtest::execSql("update estcad set cad_situacao = 1 where cad_codigo = 1002");
    // From the name tab, Ctrl+A moves to the inactive tab, the next one in the walk.
    QTest::keyClick(f.get(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(abas->currentIndex(), PagInativo);
    buscar(*f, "ovtConsulta1", "A");
    EXPECT_EQ(descricoes(*f), QStringList{"AMOXICILINA 500MG"});
    fotografar(*f, "consulta_produtos_inativos");
    mrqtest::execSql("update estcad set cad_situacao = 0 where cad_codigo = 1002");
    // Registry: digits without leading zeros, searched in the branch list.
    abas->setCurrentIndex(PagRegistroMS);
    // Only the digits count and leading zeros drop, so "0.000-22" searches the registration 22.
    buscar(*f, "ovtConsulta3", "0.000-22");
    EXPECT_EQ(descricoes(*f), QStringList{"AMOXICILINA 500MG"});
    fotografar(*f, "consulta_produtos_registro_ms");
    // Use and consumption, fixed assets.
    abas->setCurrentIndex(PagUsoConsumo);
    // An empty text on this tab lists every product of the use-and-consumption types.
    buscar(*f, "ovtConsulta4", "");
    EXPECT_EQ(descricoes(*f), QStringList{"SACOLA PLASTICA"});
    fotografar(*f, "consulta_produtos_uso_consumo");
    abas->setCurrentIndex(PagImobilizado);
    buscar(*f, "ovtConsulta5", "BAL");
    EXPECT_EQ(descricoes(*f), QStringList{"BALCAO REFRIGERADO"});
    fotografar(*f, "consulta_produtos_imobilizados");
    // Section: Enter without a code only moves to the code; a code then searches its products.
    abas->setCurrentIndex(PagSecao);
    // Text without a section code does not search; it only moves focus to the code field.
    buscar(*f, "ovtConsulta7", "D");
    EXPECT_EQ(f->focusWidget(), w<QLineEdit>(*f, "ovtCodSecao"));
    QTest::keyClicks(w<QLineEdit>(*f, "ovtCodSecao"), "S1");
    // The code is looked up in estsec, and its description fills the next field.
    QTest::keyClick(w<QLineEdit>(*f, "ovtCodSecao"), Qt::Key_Return);
    EXPECT_EQ(w<QLineEdit>(*f, "ovtDescSecao")->text(), "GONDOLA 1");
    // Only 1001 was placed in section S1 when the suite was seeded.
    buscar(*f, "ovtConsulta7", "");
    EXPECT_EQ(descricoes(*f), QStringList{"DIPIRONA SODICA 500MG"});
    fotografar(*f, "consulta_produtos_secao");
    // Supplier: Enter without a code warns.
    abas->setCurrentIndex(PagFornecedor);
    // The warning box needs a queued answer, since the scripted mode takes one answer per box.
    PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(""));
    buscar(*f, "ovtConsulta8", "D");
    ASSERT_EQ(PoliticaCaixas::Transcricao().size(), 1);
    EXPECT_EQ(PoliticaCaixas::Transcricao()[0].caixa.texto, "Falta informar Fornecedor.");
    // With the supplier's code, the products it delivers.
    mrqtest::execSql(
        "insert ignore into cpacdf (cdf_cod_forn, cdf_razao, cdf_situacao) values"
        " (100, 'DISTRIBUIDORA DE MEDICAMENTOS EXEMPLO LTDA', 0)");
    QTest::keyClicks(w<QLineEdit>(*f, "ovtCodForn"), "100");
    QTest::keyClick(w<QLineEdit>(*f, "ovtCodForn"), Qt::Key_Return);
    EXPECT_EQ(w<QLineEdit>(*f, "ovtDescForn")->text(), "DISTRIBUIDORA DE MEDICAMENTOS EXEMPLO LTDA");
    buscar(*f, "ovtConsulta8", "");
    // The rows come back in description order.
    EXPECT_EQ(descricoes(*f), (QStringList{"AMOXICILINA 500MG", "CLONAZEPAM 2MG", "DIPIRONA SODICA 500MG"}));
    fotografar(*f, "consulta_produtos_fornecedor");
    abas->setCurrentIndex(PagAlerta);
    buscar(*f, "ovtConsulta6", "CLO");
    EXPECT_EQ(descricoes(*f), QStringList{"CLONAZEPAM 2MG"});
    fotografar(*f, "consulta_produtos_alerta");
    abas->setCurrentIndex(PagPrincipal);
    buscar(*f, "ovtConsulta2", "PRO");
    EXPECT_EQ(descricoes(*f), QStringList{"PROTETOR SOLAR FPS50"});
    fotografar(*f, "consulta_produtos_principal");
    // Ctrl+A after the last tab comes back to the first.
    abas->setCurrentIndex(PagSecao);
    QTest::keyClick(f.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(abas->currentIndex(), PagNome);
}

TEST_F(TelaConsultaProdutos, SortingKeepsTheProductOfEachRowAndEnterReturnsIt) {
    auto f = abrir();
    buscar(*f, "ovtConsulta", "%");  // a typed wildcard is a letter: no product
    EXPECT_TRUE(descricoes(*f).isEmpty());
    buscar(*f, "ovtConsulta", "");  // an empty text: every product but use-and-consumption and fixed assets
    // Four products are left once the use-and-consumption and fixed-asset types are taken out.
    EXPECT_EQ(descricoes(*f).size(), 4);
    // All medicines and cosmetics by their initials.
    auto* v = w<QTreeWidget>(*f, "ViewConsulta");
    // Each initial matches exactly one product.
    for (const char* t : {"A", "C", "D", "P"}) {
        buscar(*f, "ovtConsulta", t);
        ASSERT_EQ(v->topLevelItemCount(), 1) << t;
    }
    buscar(*f, "ovtConsulta", "DIP");
    // Localiza_Coluna gives the column index by title, or -1 when the column is not shown.
    const int estoque = f->Localiza_Coluna("Estoque");
    ASSERT_GE(estoque, 0);
    // Enter on the current row fills Resultado and closes the window as accepted.
    QTest::keyClick(v, Qt::Key_Return);
    EXPECT_EQ(f->Resultado().Codigo, 1001);
    EXPECT_EQ(f->Resultado().CodBarra, "7891000100103");
    EXPECT_EQ(f->result(), QDialog::Accepted);
}

TEST_F(TelaConsultaProdutos, SortedListChoosesTheRowShownAndMixIsRemembered) {
    // The prefix gives the three products a common search text; it is taken off again at the end
    // of the case.
    mrqtest::execSql(
        "update estcad set cad_descricao = concat('X ', cad_descricao) where cad_codigo in (1001, 1002, "
        "1004)");
    auto f = abrir();
    buscar(*f, "ovtConsulta", "X");
    auto* v = w<QTreeWidget>(*f, "ViewConsulta");
    ASSERT_EQ(v->topLevelItemCount(), 3);
    const int preco = f->Localiza_Coluna("Preço");
    ASSERT_GE(preco, 0);
    // The first click sorts ascending and the second descending, so the dearest comes first.
    f->findChild<QTreeWidget*>("ViewConsulta")->header()->sectionClicked(preco);
    f->findChild<QTreeWidget*>("ViewConsulta")->header()->sectionClicked(preco);  // descending
    fotografar(*f, "consulta_produtos_ordenada_preco");
    // Making the top row current refreshes the details: the bar code shown is that of 1004, the
    // sunscreen.
    v->setCurrentItem(v->topLevelItem(0));
    EXPECT_EQ(v->topLevelItem(0)->text(1), "X PROTETOR SOLAR FPS50");  // the dearest
    EXPECT_EQ(v->topLevelItem(2)->text(1), "X DIPIRONA SODICA 500MG");
    EXPECT_EQ(w<QLabel>(*f, "lblBarra")->text(), "7891000400403");
    // Alt+M ticks the only-mix box.
    QTest::keyClick(f.get(), Qt::Key_M, Qt::AltModifier);
    EXPECT_TRUE(w<QCheckBox>(*f, "chSomenteMix")->isChecked());
    QTest::keyClick(v, Qt::Key_Return);
    // The product returned is the one on the sorted row shown, 1004, not the row that held that
    // position before the sort.
    EXPECT_EQ(f->Resultado().Codigo, 1004);
    // Choosing saves the mix box as a setting, so the case sets it back to false for the ones that
    // follow.
    EXPECT_TRUE(Le_SomenteMix());
    Grava_SomenteMix(false);
    mrqtest::execSql(
        "update estcad set cad_descricao = substring(cad_descricao, 3) where cad_descricao like 'X %'");
}

TEST_F(TelaConsultaProdutos, ARestrictedUserCannotChooseAnotherProduct) {
    // With free selection off and the filter restricted by rights, choosing depends on
    // PodeEscolher.
    ParametrosHost::Definir(P::ConsultaSelecaoLivre, "0");
    TParView_FiltroProdutos filtro = filtroNovoForm();
    filtro.RestringirPorDireitos = true;
    auto f = abrir(0, filtro);
    buscar(*f, "ovtConsulta", "DIP");
    // A restricted user sees the bar code with its last two digits hidden.
    EXPECT_EQ(w<QLabel>(*f, "lblBarra")->text(), "78910001001**");
    // "DIP" is neither a bar code nor a linked code of the row, so Enter closes the window without
    // a product.
    QTest::keyClick(w<QTreeWidget>(*f, "ViewConsulta"), Qt::Key_Return);
    EXPECT_EQ(f->Resultado().Codigo, 0);  // closed without a product
    EXPECT_FALSE(f->isVisible());
    auto g = abrir(0, filtro);
    // Searching by a linked bar code of the product makes the same row choosable.
    buscar(*g, "ovtConsulta", "7896000100107");  // a linked bar code of the product
    QTest::keyClick(w<QTreeWidget>(*g, "ViewConsulta"), Qt::Key_Return);
    EXPECT_EQ(g->Resultado().Codigo, 1001);
}

// A restricted user may choose a product whose own code is one of its linked bar codes, whatever
// was searched; a row that cannot be detailed does not inherit the linked bar codes of the row
// detailed before it.
TEST_F(TelaConsultaProdutos, ARestrictedUserChoosesAProductWhoseCodeIsALinkedBarCode) {
    ParametrosHost::Definir(P::ConsultaSelecaoLivre, "0");
    TParView_FiltroProdutos filtro = filtroNovoForm();
    filtro.RestringirPorDireitos = true;
    // Product 1001 gets two linked bar codes: its own code 1001, and 1004, the sunscreen's code.
    mrqtest::execSql("insert into estbar (bar_codigo, bar_cod_barra) values (1001, '1001'), (1001, '1004')");
    // The guard undoes the added codes and restores 1004's bar code even when an assertion stops
    // the case early.
    const auto restaura = qScopeGuard([] {
        mrqtest::execSql("delete from estbar where bar_codigo = 1001 and bar_cod_barra in ('1001', '1004')");
        mrqtest::execSql("update estcad set cad_cod_barra = '7891000400403' where cad_codigo = 1004");
    });
    auto f = abrir(0, filtro);
    buscar(*f, "ovtConsulta", "DIP");
    // "DIP" is now allowed, because the product's own code, 1001, is among the linked bar codes
    // the window loaded.
    QTest::keyClick(w<QTreeWidget>(*f, "ViewConsulta"), Qt::Key_Return);
    EXPECT_EQ(f->Resultado().Codigo, 1001);
    EXPECT_EQ(f->Resultado().CodBarra, "7891000100103");
    // With an empty bar code, the sunscreen's row can no longer be detailed.
    mrqtest::execSql("update estcad set cad_cod_barra = '' where cad_codigo = 1004");
    auto g = abrir(0, filtro);
    buscar(*g, "ovtConsulta", "");
    auto* v = w<QTreeWidget>(*g, "ViewConsulta");
    QTreeWidgetItem* dipirona = nullptr;
    QTreeWidgetItem* protetor = nullptr;
    for (int i = 0; i < v->topLevelItemCount(); ++i) {
        if (v->topLevelItem(i)->text(1) == "DIPIRONA SODICA 500MG") dipirona = v->topLevelItem(i);
        if (v->topLevelItem(i)->text(1) == "PROTETOR SOLAR FPS50") protetor = v->topLevelItem(i);
    }
    ASSERT_TRUE(dipirona && protetor);
    // Making the dipirona row current loads its linked codes, 1001 and 1004.
    v->setCurrentItem(dipirona);
    PoliticaCaixas::LimparTranscricao();
    PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(""));
    // Moving to the sunscreen fails to detail it and shows the error box, whose queued answer is
    // given just above.
    v->setCurrentItem(protetor);
    ASSERT_EQ(PoliticaCaixas::Transcricao().size(), 1);
    EXPECT_EQ(PoliticaCaixas::Transcricao()[0].caixa.texto,
              "Erro obtendo indexador para o produto selecionado");
    QTest::keyClick(v, Qt::Key_Return);
    // If the row had inherited dipirona's linked codes, its code 1004 would match one of them and
    // Enter would choose it; it returns nothing and closes.
    EXPECT_EQ(g->Resultado().Codigo, 0);
    EXPECT_FALSE(g->isVisible());
}

TEST_F(TelaConsultaProdutos, FunctionKeysOfTheList) {
    auto f = abrir();
    buscar(*f, "ovtConsulta", "PROT");
    auto* v = w<QTreeWidget>(*f, "ViewConsulta");
    // F10 without a promotion rule names the product.
    PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(""));
    // The box text names the bar code and the full description with its presentation.
    QTest::keyClick(v, Qt::Key_F10);
    ASSERT_EQ(PoliticaCaixas::Transcricao().size(), 1);
    EXPECT_EQ(PoliticaCaixas::Transcricao()[0].caixa.texto,
              "O produto 7891000400403 - PROTETOR SOLAR FPS50 FR 120ML não possui nenhum regra de promoção "
              "cadastrada");
    // F6 shows the alternatives of a product (the product itself among them, listed by code) and F6
    // again goes back to the search.
    buscar(*f, "ovtConsulta", "DIP");
    QTest::keyClick(v, Qt::Key_F6);
    // The list shows the product and its alternative, the sunscreen linked to 1001 when the suite
    // was seeded.
    EXPECT_EQ(descricoes(*f), (QStringList{"PROTETOR SOLAR FPS50", "DIPIRONA SODICA 500MG"}));
    EXPECT_EQ(w<QLabel>(*f, "lblSimilar")->text(), "Produtos Alternativos");
    fotografar(*f, "consulta_produtos_alternativos");
    QTest::keyClick(v, Qt::Key_F6);
    EXPECT_EQ(descricoes(*f), QStringList{"DIPIRONA SODICA 500MG"});
    // F3 opens the PBM offers; any letter closes them.
    bool viu = false;
    quandoModal([&](QWidget*) {
        Tfform_class_produtos_PBM* pbm = Form_Class_Produtos_PBM();
        ASSERT_NE(pbm, nullptr);
        auto* lista = pbm->findChild<QTreeWidget*>("ViewConsultaPBM");
        EXPECT_EQ(lista->topLevelItemCount(), 2);
        EXPECT_EQ(lista->topLevelItem(0)->text(3), "6.29");  // 6.99 less 10 %
        lista->header()->sectionClicked(2);                  // by discount: 5 before 10
        EXPECT_EQ(lista->topLevelItem(0)->text(2), "5");
        fotografar(*pbm, "consulta_produtos_pbm");
        viu = true;
        // Typing a letter closes the offers window, which lets F3 return.
        QTest::keyClick(lista, Qt::Key_X);
    });
    QTest::keyClick(v, Qt::Key_F3);
    // viu proves the step ran; without it, a window that never opened would pass unnoticed.
    EXPECT_TRUE(viu);
    EXPECT_TRUE(f->isVisible());
    // The suite's background picture behind the offers; a mouse click on the close button closes.
    const QString fundo = figuraIcones("fundo.jpg", QColor(0xE0, 0xE8, 0xF0), "JPG");
    viu = false;
    quandoModal([&](QWidget*) {
        Tfform_class_produtos_PBM* pbm = Form_Class_Produtos_PBM();
        ASSERT_NE(pbm, nullptr);
        EXPECT_FALSE(w<QLabel>(*pbm, "imgFundo")->pixmap().isNull());
        auto* fechar = w<TMMButton>(*pbm, "ovtFecharPBM");
        EXPECT_EQ(fechar->MMButtonType(), btFechar_F);
        fotografar(*pbm, "consulta_produtos_pbm_fundo");
        viu = true;
        // The close button is clicked with the mouse, not with a key.
        QTest::mouseClick(fechar, Qt::LeftButton);
    });
    QTest::keyClick(v, Qt::Key_F3);
    // The file is removed only after F3 returns, once the offers window has closed.
    QFile::remove(fundo);
    EXPECT_TRUE(viu);
    EXPECT_TRUE(f->isVisible());
}

TEST_F(TelaConsultaProdutos, TheEntryRefusesAUserWithoutAccessAndReturnsTheChosenProduct) {
    TParView_Reg_Produtos r;
    r.Codigo = 77;
    // An empty quantity-query parameter refuses the user: the entry clears the product code and
    // shows the access message, whose answer is queued next.
    ParametrosHost::Definir(P::ConsultaQuantidade, "");
    PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(""));
    Criar_Form_Class_Produtos(par_, filtroNovoForm(), *view_, 0, 0, r);
    EXPECT_EQ(r.Codigo, 0);
    ASSERT_EQ(PoliticaCaixas::Transcricao().size(), 1);
    EXPECT_TRUE(PoliticaCaixas::Transcricao()[0].caixa.texto.startsWith(
        "Usuário sem acesso ao programa Consulta de produtos - TOV498."));
    ParametrosHost::Definir(P::ConsultaQuantidade, "1");
    // The caller's text is searched at once and Enter in the list chooses.
    TParView_FiltroProdutos filtro = filtroNovoForm();
    filtro.Descricao = "AMOX";
    // The entry blocks while its window is open, so the step that chooses is armed first and finds
    // the window through Form_Class_Produtos.
    quandoModal([&](QWidget*) {
        Tfform_class_produtos* form = Form_Class_Produtos();
        ASSERT_NE(form, nullptr);
        auto* lista = form->findChild<QTreeWidget*>("ViewConsulta");
        EXPECT_EQ(lista->topLevelItemCount(), 1);
        QTest::keyClick(lista, Qt::Key_Return);
    });
    // The caller's description is searched as the window opens, so the list already holds the one
    // amoxicillin row.
    Criar_Form_Class_Produtos(par_, filtro, *view_, 0, 0, r);
    EXPECT_EQ(r.Codigo, 1002);
    EXPECT_EQ(r.Descricao, "AMOXICILINA 500MG");
    // Esc closes without a product.
    quandoModal([&](QWidget*) {
        // Esc in the search edit closes the window, and the entry returns product code 0.
        QTest::keyClick(Form_Class_Produtos()->findChild<QLineEdit*>("ovtConsulta"), Qt::Key_Escape);
    });
    Criar_Form_Class_Produtos(par_, filtroNovoForm(), *view_, 0, 0, r);
    EXPECT_EQ(r.Codigo, 0);
}

// Lot control on: the earliest lot expiry of the branch is the product's expiry, and one due this
// month paints its row and the detail red; the rows carry their state and alert pictures.
TEST_F(TelaConsultaProdutos, EarliestLotExpiryAndStatePictures) {
    // Day 28 exists in every month, so the expiry always falls within the current month.
    const QString esteMes = QDate::currentDate().toString("yyyy-MM-28");
    // The branch-2 lot is older but is not counted, because only lots of the logged branch decide.
    mrqtest::execSql(
        "insert into estlot (lot_fg, lot_codigo, lot_lote, lot_vcto, lot_qtde) values"
        " (1, 1001, 'VENCE', '" +
        esteMes + "', 1), (2, 1001, 'OUTRA', '2020-01-31', 1)");
    mrqtest::execSql("update estcad set cad_mensagem_alerta = 'USO SOB PRESCRICAO' where cad_codigo = 1001");
    // Lots decide the expiry only when both the product type and the ControleLote parameter turn
    // lot control on.
    mrqtest::execSql("update esttdp set tdp_controlar_lotes = '1' where tdp_tipo_produto = 1");
    ParametrosHost::Definir(P::ControleLote, "1");
    auto f = abrir();
    buscar(*f, "ovtConsulta", "DIP");
    auto* v = w<QTreeWidget>(*f, "ViewConsulta");
    ASSERT_EQ(v->topLevelItemCount(), 1);
    QTreeWidgetItem* linha = v->topLevelItem(0);
    // The expiry is shown as MM/yyyy, and being due this month turns the label red.
    EXPECT_EQ(w<QLabel>(*f, "lblVecto")->text(), QDate::currentDate().toString("MM/yyyy"));
    EXPECT_TRUE(w<QLabel>(*f, "lblVecto")->styleSheet().contains("red"));
    // The row keeps its state text in UserRole; a due expiry adds "venc" to it.
    EXPECT_TRUE(linha->data(0, Qt::UserRole).toString().contains("venc"));
    EXPECT_EQ(linha->foreground(1).color(), QColor(Qt::red));
    EXPECT_FALSE(linha->icon(0).isNull());  // its rule's discount
    EXPECT_FALSE(linha->icon(1).isNull());  // its alert
    fotografar(*f, "consulta_produtos_vencimento_lote");

    // Without lot control the record's own expiry decides.
    ParametrosHost::Definir(P::ControleLote, "0");
    buscar(*f, "ovtConsulta", "DIP");
    // With lot control off, the record's own expiry, 06/2027, is shown and the row is not marked
    // due.
    EXPECT_EQ(w<QLabel>(*f, "lblVecto")->text(), "06/2027");
    EXPECT_FALSE(v->topLevelItem(0)->data(0, Qt::UserRole).toString().contains("venc"));
    buscar(*f, "ovtConsulta", "PROT");
    // The sunscreen has no rule and no alert, so both picture cells are empty.
    EXPECT_TRUE(v->topLevelItem(0)->icon(0).isNull());
    EXPECT_TRUE(v->topLevelItem(0)->icon(1).isNull());
    // The lots, alert and type flag are put back, because the suite shares one database.
    mrqtest::execSql("delete from estlot where lot_lote in ('VENCE', 'OUTRA')");
    mrqtest::execSql("update estcad set cad_mensagem_alerta = '' where cad_codigo = 1001");
    mrqtest::execSql("update esttdp set tdp_controlar_lotes = '0' where tdp_tipo_produto = 1");
}

// With the alternatives column on, a row shows the picture its similar-product icon names; a
// name without a file shows nothing.
TEST_F(TelaConsultaProdutos, AlternativesColumnShowsTheSimilarIcon) {
    const QString icone = figuraIcones("similar_verde.bmp", QColor(0x30, 0xA0, 0x40), "BMP", QSize(16, 16));
    mrqtest::execSql(
        "update estcad set cad_icone_similar_principal = 'similar_verde.bmp' where cad_codigo = 1001");
    // 1002 names an icon with no file, so its cell must stay empty.
    mrqtest::execSql("update estcad set cad_icone_similar_principal = 'nenhum.bmp' where cad_codigo = 1002");
    const auto restaura = qScopeGuard([&] {
        QFile::remove(icone);
        mrqtest::execSql(
            "update estcad set cad_icone_similar_principal = '' where cad_codigo in (1001, 1002)");
    });
    // The column set is fixed when the window is built, so the parameter is on only while it
    // opens.
    ParametrosHost::Definir(P::ConsultaColunaAlternativos, "1");
    auto f = abrir();
    ParametrosHost::Definir(P::ConsultaColunaAlternativos, "0");
    const int coluna = f->Localiza_Coluna("Alternat.");
    // The alternatives column takes index 4, the one left without a title when it is hidden.
    ASSERT_EQ(coluna, 4);
    auto* v = w<QTreeWidget>(*f, "ViewConsulta");
    buscar(*f, "ovtConsulta", "DIP");
    ASSERT_EQ(v->topLevelItemCount(), 1);
    EXPECT_FALSE(v->topLevelItem(0)->icon(coluna).isNull());
    // The cell shows the picture only; the icon's name is not shown as text.
    EXPECT_TRUE(v->topLevelItem(0)->text(coluna).isEmpty());
    fotografar(*f, "consulta_produtos_icone_similar");
    // Sorting by the column still reads the icon's name: the named picture after the empty cells.
    buscar(*f, "ovtConsulta", "");
    // Ascending, the empty names come first and the named picture last; the second click reverses
    // this.
    f->findChild<QTreeWidget*>("ViewConsulta")->header()->sectionClicked(coluna);
    EXPECT_EQ(v->topLevelItem(v->topLevelItemCount() - 1)->text(1), "DIPIRONA SODICA 500MG");
    f->findChild<QTreeWidget*>("ViewConsulta")->header()->sectionClicked(coluna);
    EXPECT_EQ(v->topLevelItem(0)->text(1), "DIPIRONA SODICA 500MG");
    buscar(*f, "ovtConsulta", "AMO");
    ASSERT_EQ(v->topLevelItemCount(), 1);
    // The name with no file gives a null icon, not a broken picture.
    EXPECT_TRUE(v->topLevelItem(0)->icon(coluna).isNull());
}

// F11 opens the message page of the complementary-information dialog beside the list with the
// product's alert, trimmed.
TEST_F(TelaConsultaProdutos, F11ShowsTheAlertInTheInformationDialog) {
    std::vector<TReg_DesdobraAux> abertos;
    // The opener is replaced so the case records what the window asks to open and gives it back
    // unchanged.
    AberturaDesdobraAux::Set_Abridor(
        [&](const TReg_DesdobraAux& entrada, const TReg_ParametrosModulo&, TReg_DesdobraAux& saida) {
            abertos.push_back(entrada);
            saida = entrada;
        });
    mrqtest::execSql(
        "update estcad set cad_mensagem_alerta = ' VENDA SOB RETENCAO DE RECEITA ' where cad_codigo = 1003");
    auto f = abrir();
    buscar(*f, "ovtConsulta", "CLO");
    auto* v = w<QTreeWidget>(*f, "ViewConsulta");
    QTest::keyClick(v, Qt::Key_F11);
    ASSERT_EQ(abertos.size(), 1u);
    const TReg_DesdobraAux& e = abertos[0];
    EXPECT_EQ(e.Opcao, OpcaoDesdobraAux::Mensagem);
    EXPECT_EQ(e.Texto, "VENDA SOB RETENCAO DE RECEITA");
    // The size and position are derived from the list: half its width minus 20, its height minus
    // 25, and its top on screen plus 30.
    EXPECT_EQ(e.Width, v->width() / 2 - 20);
    EXPECT_EQ(e.Height, v->height() - 25);
    EXPECT_EQ(e.Top, f->mapToGlobal(QPoint(0, 0)).y() + v->geometry().top() + 30);
    // A product without an alert opens nothing.
    buscar(*f, "ovtConsulta", "DIP");
    QTest::keyClick(v, Qt::Key_F11);
    EXPECT_EQ(abertos.size(), 1u);
    EXPECT_TRUE(PoliticaCaixas::Transcricao().isEmpty());
    // Without the dialog in the program the alert still shows, in a message box.
    AberturaDesdobraAux::Set_Abridor({});
    buscar(*f, "ovtConsulta", "CLO");
    PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(""));
    QTest::keyClick(v, Qt::Key_F11);
    ASSERT_EQ(PoliticaCaixas::Transcricao().size(), 1);
    EXPECT_EQ(PoliticaCaixas::Transcricao()[0].caixa.texto, "VENDA SOB RETENCAO DE RECEITA");
    mrqtest::execSql("update estcad set cad_mensagem_alerta = '' where cad_codigo = 1003");
}

// The window loads the ICMS codes when shown (a failure is a warning), blocks input only while it
// searches, and in a state with the fiscal menu carries its caption button.
TEST_F(TelaConsultaProdutos, TaxCodesInputBlockingAndFiscalMenu) {
    // The suite's top picture lies behind every page and the mix panel.
    const QString topo = figuraIcones("topo.jpg", QColor(0x20, 0x60, 0xA0), "JPG");
    // The loader in place is saved and restored once the window is built, so no other case gets
    // the failing one.
    const CarregadorICMS anterior = Get_Load_ICMS();
    int cargas = 0;
    Set_Load_ICMS([&] {
        ++cargas;
        // A loader that returns text is failing; the window shows that text as a warning, once,
        // when it is shown.
        return QStringLiteral("Tabela de ICMS indisponível");
    });
    PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(""));
    auto f = abrir();
    Set_Load_ICMS(anterior);
    EXPECT_EQ(cargas, 1);
    ASSERT_EQ(PoliticaCaixas::Transcricao().size(), 1);
    EXPECT_EQ(PoliticaCaixas::Transcricao()[0].caixa.texto, "Tabela de ICMS indisponível");
    // Removing the file after the window opens checks that the pictures were already loaded and
    // each fills its parent.
    QFile::remove(topo);
    for (const char* nome : {"oviTopo", "oviTopo8", "oviTopoMix"}) {
        auto* figura = w<QLabel>(*f, nome);
        EXPECT_FALSE(figura->pixmap().isNull()) << nome;
        EXPECT_EQ(figura->size(), figura->parentWidget()->size()) << nome;
    }
    buscar(*f, "ovtConsulta", "DIP");
    EXPECT_FALSE(Entrada_Bloqueada());
    // A failure in the middle of the search is shown while input is blocked, and the block ends
    // with the search.
    ParametrosHost::Definir(P::ControleLote, "1");
    // With lot control on, the search reads estlot; the renamed table makes it fail in the middle
    // of the search.
    mrqtest::execSql("rename table estlot to estlot_fora");
    bool bloqueada = false;
    PoliticaCaixas::LimparTranscricao();
    PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(
        "", [&](const PoliticaCaixas::Caixa&) { bloqueada = Entrada_Bloqueada(); }));
    buscar(*f, "ovtConsulta", "DIP");
    // The table and the parameter are restored before the asserts, so a failing assert leaves
    // nothing changed.
    mrqtest::execSql("rename table estlot_fora to estlot");
    ParametrosHost::Definir(P::ControleLote, "0");
    ASSERT_EQ(PoliticaCaixas::Transcricao().size(), 1);
    EXPECT_TRUE(PoliticaCaixas::Transcricao()[0].caixa.texto.contains("estlot"))
        << PoliticaCaixas::Transcricao()[0].caixa.texto.toStdString();
    EXPECT_TRUE(bloqueada);
    EXPECT_FALSE(Entrada_Bloqueada());
    EXPECT_EQ(f->findChild<TTitlebtn*>("TitleBtnMenuFiscal"), nullptr);
    EXPECT_FALSE(w<QLabel>(*f, "lblPAF")->isVisibleTo(f.get()));
    // Focus colours: an edit selects its text from the second character, a check box turns red.
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    auto* edicao = w<QLineEdit>(*f, "ovtConsulta");
    edicao->setText("DIPIRONA");
    w<QCheckBox>(*f, "chSomenteMix")->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w<QCheckBox>(*f, "chSomenteMix")->styleSheet().contains("red"));
    edicao->setFocus();
    QCoreApplication::processEvents();
    // Taking focus selects the text from its second character, "IPIRONA" of "DIPIRONA".
    EXPECT_EQ(edicao->selectedText(), "IPIRONA");
    EXPECT_TRUE(edicao->styleSheet().contains("#FFFFB0"));
    EXPECT_EQ(w<QCheckBox>(*f, "chSomenteMix")->styleSheet(), "");
    // The first window is destroyed before the setting file changes, so only the second window is
    // built under the new file.
    f.reset();

    QFile ini(QDir(mrqtest::programFolder()).filePath("dk_cmyf.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray original = ini.readAll();
    ini.close();
    // Every change to the file is followed by Host_Configurar, which reads it again.
    const auto configura = [&](const QByteArray& texto) {
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(texto);
        ini.close();
        Host_Configurar(mrqtest::programFolder());
    };
    // The extra [Estado] section is what makes the next window carry the fiscal menu button.
    configura(original + "\r\n[Estado]\r\n24=1\r\n");
    // SetUp runs again so the fixture's parameters hold after the host has been configured anew.
    SetUp();
    ParametrosHost::Definir(P::ValorMenuFiscal, "4711");
    QWidget dono;
    // The window has a parent widget and is built but never shown; it is checked only through its
    // children.
    auto g = std::make_unique<Tfform_class_produtos>(par_, filtroNovoForm(), *view_, 0, 0, &dono);
    // The original file goes back right after the window is built, before any assertion can stop
    // the case.
    configura(original);
    SetUp();
    auto* menu = g->findChild<TTitlebtn*>("TitleBtnMenuFiscal");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Legenda(), "MENU FISCAL");
    EXPECT_TRUE(menu->Visible());
    EXPECT_TRUE(menu->Enabled());
    EXPECT_EQ(menu->property("ValorMenuFiscal").toString(), "4711");
    EXPECT_TRUE(g->findChild<QLabel*>("lblPAF")->isVisibleTo(g.get()));
}

// A caller that opens the alternatives at once gets those of the row it searched for (its
// description, bar code or a linked bar code), not of the first row.
TEST_F(TelaConsultaProdutos, AlternativesOpenedAtOnceAreThoseOfTheProductSearched) {
    mrqtest::execSql("update estcad set cad_descricao = 'DIPIRONA' where cad_codigo = 1004");
    // 1004 is linked to 1002, amoxicillin, so the alternatives of the row searched can be told
    // apart from those of 1001.
    mrqtest::execSql("insert into ligaux (aux_codigo, aux_tipo, aux_auxiliar) values (1004, 3, 1002)");
    TParView_FiltroProdutos porCodigo = filtroNovoForm();
    porCodigo.Ordenacao = 3;  // 1001 "DIPIRONA SODICA 500MG" first, 1004 "DIPIRONA" second
    // The alternatives open for the row whose description is "DIPIRONA" whole, which is 1004, not
    // the first row, 1001.
    auto f = abrir(OpcoesConsulta::AbrirAlternativos, porCodigo);
    buscar(*f, "ovtConsulta", "DIPIRONA");
    QStringList alternativos = descricoes(*f);
    // Sorted, because the alternatives are compared without depending on their order.
    alternativos.sort();
    EXPECT_EQ(alternativos, (QStringList{"AMOXICILINA 500MG", "DIPIRONA"}));
    EXPECT_EQ(w<QLabel>(*f, "lblSimilar")->text(), "Produtos Alternativos");
    // Only the first search opens them.
    QTest::keyClick(w<QTreeWidget>(*f, "ViewConsulta"), Qt::Key_F6);
    buscar(*f, "ovtConsulta", "DIPIRONA");
    EXPECT_EQ(descricoes(*f), (QStringList{"DIPIRONA SODICA 500MG", "DIPIRONA"}));
    EXPECT_EQ(w<QTreeWidget>(*f, "ViewConsulta")->currentItem()->text(1), "DIPIRONA SODICA 500MG");
    // The link and the description are put back, because the suite shares one database.
    mrqtest::execSql("delete from ligaux where aux_codigo = 1004 and aux_auxiliar = 1002");
    mrqtest::execSql("update estcad set cad_descricao = 'PROTETOR SOLAR FPS50' where cad_codigo = 1004");
    EXPECT_TRUE(PoliticaCaixas::Transcricao().isEmpty());
}

// A store without the extras sees no VIP, basket or price-list values and no seasonality or mix.
TEST_F(TelaConsultaProdutos, WithoutExtrasTheSpecialPricesAreHidden) {
    ParametrosHost::Definir(P::ConsultaSemExtras, "1");
    // The extras are left out when the window is built, so the parameter can be reset right after
    // it opens.
    auto f = abrir();
    ParametrosHost::Definir(P::ConsultaSemExtras, "0");
    buscar(*f, "ovtConsulta", "DIP");
    // The seasonality column is not there at all: Localiza_Coluna finds nothing.
    EXPECT_EQ(f->Localiza_Coluna("Sazonalidade"), -1);
    for (const char* n : {"lblPrecoVip1", "cap_lblPrecoVip1", "cap_lblCesta", "lblPrecoTabloide",
                          "cap_lblPrecoLista", "cap_lblPMC"})
        EXPECT_FALSE(w<QLabel>(*f, n)->isVisible()) << n;
    // The promotion percentage is not an extra and stays visible.
    EXPECT_TRUE(w<QLabel>(*f, "lblPromocao")->isVisible());
    fotografar(*f, "consulta_produtos_sem_extras");
}

// The compact window: one page showing the bar code the caller searched, half a list, the mix box
// beside the edit; a letter typed in the list only moves to the edit; Enter chooses.
TEST_F(TelaConsultaProdutos, CompactWindowShowsTheCodeSearchedOnOnePage) {
    auto normal = abrir();
    // The normal window's list height is the yardstick for the compact window's shorter list.
    const int alturaLista = w<QTreeWidget>(*normal, "ViewConsulta")->height();
    normal->close();
    TParView_FiltroProdutos filtro = filtroNovoForm();
    filtro.Descricao = "7891000100103";
    filtro.JanelaTopo = 40;
    // The caller's position is only passed in; the case does not check it.
    filtro.JanelaEsquerda = 30;
    auto f = abrir(OpcoesConsulta::ConsultaRapida, filtro);
    EXPECT_EQ(f->windowTitle(), "Consulta Rápida Customizada");
    auto* abas = w<QTabWidget>(*f, "PageForm_Consulta");
    EXPECT_EQ(abas->tabText(0), "Por Código de Barras");
    // Every page but the first is hidden, so the window offers a single tab.
    for (int p = 1; p < kPaginas; ++p) EXPECT_FALSE(abas->isTabVisible(p)) << p;
    EXPECT_EQ(w<QLabel>(*f, "lblCabecalho")->text(), "Código de Barras");
    auto* edicao = w<QLineEdit>(*f, "ovtConsulta");
    // The edit is read-only and shows the code the caller searched.
    EXPECT_TRUE(edicao->isReadOnly());
    EXPECT_EQ(edicao->text(), "7891000100103");
    EXPECT_LE(edicao->width(), 207);
    // The mix panel moves onto the first page, beside the edit.
    EXPECT_EQ(w<QFrame>(*f, "pnlMix")->parentWidget(), abas->widget(0));
    EXPECT_FALSE(w<TMMButton>(*f, "ovbFechar")->isVisible());
    EXPECT_FALSE(w<QComboBox>(*f, "BoxVisualizacao")->isVisible());
    auto* v = w<QTreeWidget>(*f, "ViewConsulta");
    EXPECT_LT(v->height(), alturaLista);
    EXPECT_EQ(descricoes(*f), QStringList{"DIPIRONA SODICA 500MG"});
    fotografar(*f, "consulta_produtos_compacta");
    v->setFocus();
    // A letter typed in the list only moves focus to the edit, and the read-only edit keeps its
    // text.
    QTest::keyClick(v, Qt::Key_D);
    EXPECT_EQ(f->focusWidget(), edicao);
    EXPECT_EQ(edicao->text(), "7891000100103");
    v->setFocus();
    // Enter chooses the one row found, 1001.
    QTest::keyClick(v, Qt::Key_Return);
    EXPECT_EQ(f->Resultado().Codigo, 1001);
    EXPECT_TRUE(PoliticaCaixas::Transcricao().isEmpty());
}

// The close button is disabled while the PBM offers are open; the mouse over the page header, its
// picture or the button, or a character typed, enables it again. Disabled, it does not close.
TEST_F(TelaConsultaProdutos, CloseButtonEnabledAgainByTheMouseOrAKey) {
    auto f = abrir();
    auto* fechar = w<TMMButton>(*f, "ovbFechar");
    EXPECT_EQ(fechar->MMButtonType(), btFechar_F);
    auto* pagina = w<QTabWidget>(*f, "PageForm_Consulta")->widget(0);
    // For each target the button is disabled again, and the mouse first rests on the list so that
    // the move onto the target counts as a new entry.
    for (QWidget* alvo : std::initializer_list<QWidget*>{fechar, w<QLabel>(*f, "oviTopo"), pagina}) {
        fechar->setEnabled(false);
        QTest::mouseMove(w<QTreeWidget>(*f, "ViewConsulta"));
        QTest::mouseMove(alvo, QPoint(2, 2));
        EXPECT_TRUE(fechar->isEnabled()) << alvo->objectName().toStdString();
    }
    fechar->setEnabled(false);
    QTest::keyClick(f.get(), Qt::Key_F, Qt::AltModifier);  // the button's click: not while disabled
    EXPECT_TRUE(f->isVisible());
    // The refused Alt+F still counts as a key typed, and it enables the button again.
    EXPECT_TRUE(fechar->isEnabled());
    fechar->setEnabled(false);
    QTest::keyClicks(w<QLineEdit>(*f, "ovtConsulta"), "D");
    EXPECT_TRUE(fechar->isEnabled());
    QTest::keyClick(f.get(), Qt::Key_F, Qt::AltModifier);
    // Enabled again, the button's shortcut closes the window.
    EXPECT_FALSE(f->isVisible());
    // The mouse clicks the picture button; a disabled one takes no click.
    auto g = abrir();
    auto* botao = w<TMMButton>(*g, "ovbFechar");
    botao->setEnabled(false);
    // A disabled button takes no mouse click, and the window stays open.
    QTest::mouseClick(botao, Qt::LeftButton);
    EXPECT_TRUE(g->isVisible());
    botao->setEnabled(true);
    fotografar(*g, "consulta_produtos_botao_fechar");
    QTest::mouseClick(botao, Qt::LeftButton);
    EXPECT_FALSE(g->isVisible());
    // Closing with the button is a rejection: no product is chosen.
    EXPECT_EQ(g->result(), QDialog::Rejected);
}
