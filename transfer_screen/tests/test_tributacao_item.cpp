// The per-item CFOP and taxes of the screen on the demo chain and the real server: the CFOP list of
// each operation and destination, the CFOP proposed for a product, the tax entries a new line gets
// (to the cent), the refusals of the admission, the note totals with PIS/COFINS, the PIS/COFINS
// bases and the writing of an item's tax records.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "masterdata/RegistrosNota.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Produto.h"
#include "tax/NotaImpostoCTRL.h"
#include "tax/TributacaoInterface.h"
#include "testing/Moeda.h"
#include "testing/Printers.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/TributacaoItem.h"
#include "transfer_screen/tests/ItemTributacaoTeste.h"

namespace {

using P = ParametroHost;

using CaixaLista = mrqtest::CaixaCFOPTeste;

// Every test in this suite and in the record-writing suite derived from it works against the same
// demo rows. SetUpTestSuite loads them for each suite, and TearDown loads them again only after a
// test that went through alterarDemo. Each test gets its own screen, CFOP box and list of offered
// registrations, because gtest builds a new fixture object for every test.
class TributacaoItemFixture : public ::testing::Test {
protected:
    // Being static, this runs once per suite, not once per test. The derived record-writing
    // fixture counts as a suite of its own, so the demo is loaded again for it.
    static void SetUpTestSuite() {
        mrqtest::useDatabase();
        carregarDemo();
    }
    // Every table the demo scripts fill is emptied first, so a reload gives the same rows whatever
    // a test inserted, updated or deleted.
    static void carregarDemo() {
        mrqtest::clearTables({"scfemp",  "scfgru",          "scfseq3",      "scfpar",  "faitel",
                              "scfcfo",  "parcfop",         "carcid",       "esttdp",  "tdppar",
                              "estaux",  "estcad",          "impcad",       "ligaux",  "estbar",
                              "estcad1", "estcadf_popular", "estlot",       "estlot1", "cpacdf",
                              "patcad",  "patcomp",         "tribproduto",  "paricm3", "tribinterestadual",
                              "parpis1", "parcof1",         "partribpiscof"});
        // The scripts run in the order listed, each as one SQL batch.
        for (const char* arquivo :
             {"03_masterdata.sql", "04_products.sql", "07_transfer_screen_tributacao.sql"}) {
            QFile demo(mrqtest::sourceDir() + "/db/demo/" + arquivo);
            // An ASSERT inside this void helper only returns from the helper. A missing script
            // therefore stops the loading rather than the whole program.
            ASSERT_TRUE(demo.open(QIODevice::ReadOnly)) << arquivo;
            mrqtest::execSql(QString::fromUtf8(demo.readAll()));
        }
    }
    // Host parameters are set before each test: logged branch 1 in SP, user DEMO. Message boxes
    // are switched to routed mode with an empty transcript, so a test can queue answers and then
    // read which boxes were shown.
    void SetUp() override {
        ParametrosHost::Definir(P::FilialLogada, "1");
        ParametrosHost::Definir(P::UFFilialLogada, "SP");
        ParametrosHost::Definir(P::UsuarioLogado, "DEMO");
        ParametrosHost::Definir(P::VersaoBanco, "5.0.140.0");
        PoliticaCaixas::SetModo(PoliticaCaixas::Modo::Roteirizado);
        PoliticaCaixas::LimparTranscricao();
        // Instead of opening the registration form, each offer appends the product code. The bool
        // argument is ignored. Two calls therefore leave the code twice in the list.
        tela.CriaCadastroTributacao = [this](const QString& codigo, bool) { cadastros << codigo; };
    }
    void TearDown() override {
        // Any answer a test queued but did not use is dropped, so it cannot answer a box in the
        // next test.
        PoliticaCaixas::LimparRoteiro();
        // Only tests that changed demo rows through alterarDemo pay for a reload.
        if (alterouDemo) carregarDemo();
    }
    // The test changes the demo rows; they are loaded again after it, whatever its outcome.
    void alterarDemo(const char* sql) {
        // The flag is set before the statement runs, so the reload still happens when the test
        // stops right after it.
        alterouDemo = true;
        mrqtest::execSql(QString::fromUtf8(sql));
    }

    // The entry as the form hands it over: operation, destination, note type, flags.
    void operacao(int op, const QString& uf, int tipoNota = 1) {
        // The context is filled the way the form would fill it. The date is fixed at 2026-12-12
        // 10:00, so date-dependent rules give the same result on every run.
        TContextoTributacaoItem& c = tela.Contexto;
        c.Operacao = op;
        c.UFDestino = uf;
        c.UFFilial = QStringLiteral("SP");
        c.TipoNota = tipoNota;
        c.TextoOperacao = QStringLiteral("Transferência de Mercadorias");
        c.DataHoraLancamento = QDateTime(QDate(2026, 12, 12), QTime(10, 0));
        // The facade is built for the operation before the box is loaded.
        tela.Criar_TributacaoLancamento(op, false, 1, QDate(2026, 12, 12));
        // The CFOP list must load without a status. An operation with no configured CFOP, such as
        // operation 2 in the demo, fails here; that is why the losses test inserts CFOP 5927
        // before calling this.
        ASSERT_EQ(tela.LoadNaturezaOperacao(caixa, uf), QString());
    }
    static std::unique_ptr<TProdutos_Dig> item(const char* codigo, int qtde, const char* unitario) {
        return mrqtest::linhaProduto(codigo, qtde, unitario);
    }
    // Admission always runs against the fixture's box, so what the box selects is the line's CFOP.
    QString admitir(TProdutos_Dig& i) { return tela.Admitir_TributacaoItem(caixa, i); }

    // This is the screen under test. Its context is rewritten by operacao or by the tests
    // directly.
    TTributacaoItem tela;
    CaixaLista caixa;
    QStringList cadastros;
    // This is set by alterarDemo and read by TearDown.
    bool alterouDemo = false;
};

// ---- CFOP box ----

TEST(TributacaoItemNaturezas, NovoDestinatarioRecarregaQuandoOEstadoMuda) {
    // Each case gives the box state, the previous state, the operation and the returns flag, and
    // says whether Recarregar_Naturezas asks for a reload. A change of state or an empty box
    // reloads. A hidden box does not, even when the state changes. Operations 9 and 11 always
    // reload. Operation 12 with the returns flag off does not.
    struct Caso {
        const char* nome;
        bool oculta;
        bool vazia;
        const char* ufAnterior;
        int operacao;
        bool devolucoesSempre;
        bool recarrega;
    } casos[] = {
        {"same state, loaded box", false, false, "SP", 1, true, false},
        {"another state", false, false, "MG", 1, true, true},
        {"empty box", false, true, "SP", 1, true, true},
        {"hidden box, another state", true, false, "MG", 0, true, false},
        {"homologation always", true, false, "SP", 11, true, true},
        {"NF-e homologation always", false, false, "SP", 9, true, true},
        {"agreement or supplier: no such rule", false, false, "SP", 12, false, false},
    };
    // A fresh box per case keeps one case's items and visibility out of the next.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        CaixaLista caixa;
        caixa.oculta = c.oculta;
        // A loaded box holds a single entry. Only its presence matters to the rule.
        if (!c.vazia) caixa.itens << "5102/5405";
        EXPECT_EQ(TTributacaoItem::Recarregar_Naturezas(caixa, QString::fromLatin1(c.ufAnterior), "SP",
                                                        c.operacao, c.devolucoesSempre),
                  c.recarrega);
    }
}

// This checks, for each operation and destination, the entries the box gets, the status returned,
// the selection, the change event and the code list the screen keeps.
TEST_F(TributacaoItemFixture, CaixaCFOPPorOperacaoEDestino) {
    struct Caso {
        int op;
        const char* uf;
        QStringList entradas;
        QString status;
    };
    // %1 is filled with the text of the operation whose CFOP configuration is missing, with
    // Estadual or InterEstadual according to the destination.
    const QString semCFOP = QStringLiteral(
        "Não foi possível localizar a configuração da CFOP relacionada a \"%1\". Para resolver este "
        "problema, "
        "acesse Parâmetros -> Manutenção CFOP");
    // A destination in the branch's state gives the 5xxx CFOPs and another state the 6xxx ones.
    // Lower-case "sp" loads the same as "SP". Operation 6 lists entry CFOPs 1202 and 1411.
    // Operations 7 and 13 get the refusal about the program's purpose.
    const std::vector<Caso> casos = {
        // The ST CFOPs 5409/6409 show only beside the CFOP they serve.
        {0, "SP", {"5152/5409"}, ""},
        {0, "sp", {"5152/5409"}, ""},
        {0, "MG", {"6152/6409"}, ""},
        {1, "SP", {"5949"}, ""},
        {1, "MG", {"6949"}, ""},
        {3, "MG", {"6910"}, ""},
        {6, "SP", {"1202", "1411"}, ""},
        {9, "SP", {"5102/5405"}, ""},
        {2, "SP", {}, semCFOP.arg("Perdas/Vencimentos Estadual")},
        {2, "MG", {}, semCFOP.arg("Perdas/Vencimentos InterEstadual")},
        {5, "MG", {}, semCFOP.arg("Nota Convênio InterEstadual")},
        {11, "MG", {"6102/6403"}, ""},
        // No fixed-asset CFOP of kind 6: an empty box, no message.
        {4, "SP", {}, ""},
        {7, "SP", {}, "Impossível determinar tipo de CFOP a partir da finalidade do programa"},
        {13, "SP", {}, "Impossível determinar tipo de CFOP a partir da finalidade do programa"},
        // No destination yet: the box stays empty.
        {0, "", {}, ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(QStringLiteral("operação %1 para %2").arg(k.op).arg(k.uf).toStdString());
        tela.Contexto.Operacao = k.op;
        tela.Contexto.UFFilial = "SP";
        // The box starts with a stale entry and a zeroed event count. This shows that loading
        // replaces the old entries and fires the change event at most once.
        caixa.itens = {"lixo"};
        caixa.onChange = 0;
        EXPECT_EQ(tela.LoadNaturezaOperacao(caixa, QString::fromLatin1(k.uf)), k.status);
        EXPECT_EQ(caixa.itens, k.entradas);
        // A loaded box selects its first entry. An empty box selects nothing (-1) and fires no
        // change event.
        EXPECT_EQ(caixa.selecionado, k.entradas.isEmpty() ? -1 : 0);
        EXPECT_EQ(caixa.onChange, k.entradas.isEmpty() ? 0 : 1);
        QStringList codigos;
        // The screen keeps the first four characters of each entry. For example, "5152/5409"
        // contributes 5152 and not 5409.
        for (const QString& e : k.entradas) codigos << e.left(4);
        EXPECT_EQ(tela.ListaCodigosCFOP(), codigos);
    }
}

// This inserts three rows: 5552 (kind 6, fixed asset), 5551 (kind 15, fixed asset) and 5153 (kind
// 6, fixed asset flag off, situation 1). The cases then show which of them each operation lists.
TEST_F(TributacaoItemFixture, CFOPsImobilizadoInativoEFlag) {
    mrqtest::execSql(
        "insert into scfcfo (cfo_cfop, cfo_tipo, cfo_descricao, cfo_imobilizado, cfo_situacao) values "
        "(5552, 6, 'TRANSF ATIVO', '1', 0), (5551, 15, 'VENDA ATIVO', '1', 0), (5153, 6, 'INATIVO', '0', 1)");
    struct Caso {
        int op;
        bool itemImobilizado;
        QStringList entradas;
        bool flag;
    };
    // Operation 0 skips both fixed-asset CFOPs and the CFOP with situation 1. Operation 4 lists
    // only fixed-asset CFOPs. Operation 1 lists 5551 beside 5949 either way, yet CFOPImobilizado
    // is true only when the context says a fixed-asset line is present.
    const std::vector<Caso> casos = {
        {0, false, {"5152/5409"}, false},  // fixed assets and inactive CFOPs left out
        {4, false, {"5552"}, true},        // only fixed assets
        {1, false, {"5551", "5949"}, false},
        {1, true, {"5551", "5949"}, true},  // a fixed-asset line is in the list
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.op);
        tela.Contexto.Operacao = k.op;
        tela.Contexto.UFFilial = "SP";
        tela.Contexto.HasItemImobilizado = k.itemImobilizado;
        EXPECT_EQ(tela.LoadNaturezaOperacao(caixa, "SP"), QString());
        EXPECT_EQ(caixa.itens, k.entradas);
        EXPECT_EQ(tela.CFOPImobilizado(), k.flag);
    }
    // The three rows are deleted here directly, not through alterarDemo, so no demo reload follows
    // this test.
    mrqtest::execSql("delete from scfcfo where cfo_cfop in (5551, 5552, 5153)");
}

// Selecionar_CFOPItem finds an entry by either of its two codes. "5409" picks the first entry
// through its second code, and "6152" and "6409" both pick the third. A code found nowhere, "0" or
// an empty string selects the first entry rather than keeping the previous selection.
TEST_F(TributacaoItemFixture, SelecaoPorQualquerDosDoisNumeros) {
    caixa.itens = {"5152/5409", "5949", "6152/6409"};
    caixa.selecionado = 2;
    struct Caso {
        const char* cfop;
        int indice;
    };
    for (const Caso k : {Caso{"5409", 0}, Caso{"5949", 1}, Caso{"6409", 2}, Caso{"6152", 2}, Caso{"9999", 0},
                         Caso{"0", 0}, Caso{"", 0}}) {
        SCOPED_TRACE(k.cfop);
        // The selection is moved to 1 before each call, so every expected index shows a real
        // change.
        caixa.selecionado = 1;
        tela.Selecionar_CFOPItem(caixa, QString::fromLatin1(k.cfop));
        EXPECT_EQ(caixa.selecionado, k.indice);
    }
    // The first four characters, whatever the entry holds after them.
    caixa.selecionado = 2;
    // Only the first code of the selected entry is read: "6152/6409" gives 6152.
    EXPECT_EQ(TTributacaoItem::Get_CFOPItem_Selecionado(caixa), 6152);
    // A disabled box keeps its selection of 2 when a CFOP is asked for.
    caixa.disponivel = false;
    tela.Selecionar_CFOPItem(caixa, "5949");
    EXPECT_EQ(caixa.selecionado, 2);
    caixa.Limpar();
    // With an empty box, and with an entry that does not start with a number, the selected CFOP
    // reads as 0 rather than failing.
    EXPECT_EQ(TTributacaoItem::Get_CFOPItem_Selecionado(caixa), 0);
    caixa.itens = {"abc"};
    caixa.selecionado = 0;
    EXPECT_EQ(TTributacaoItem::Get_CFOPItem_Selecionado(caixa), 0);
}

// ---- Proposed CFOP ----

TEST_F(TributacaoItemFixture, CFOPPropostoMoveACaixaOuGravaNaLinha) {
    // In operation 0 the box holds "5152/5409". A second entry, 5949, is added and selected, so
    // the product's proposed CFOP has to move the selection back.
    operacao(0, "SP");
    caixa.itens << "5949";
    caixa.selecionado = 1;
    auto dipirona = item("1001", 1, "3.10");
    // With true, the proposal moves the box to 5152 (index 0) and gives the line its product
    // taxation, here type 0.
    EXPECT_EQ(tela.Process_CFOP_Item(caixa, *dipirona, true), QString());
    EXPECT_EQ(caixa.selecionado, 0);
    ASSERT_NE(dipirona->Tributacao, nullptr);
    EXPECT_EQ(dipirona->Tributacao->TipoTributacao, 0);

    auto outro = item("1002", 1, "12.40");
    // With false, the line needs its tax record already. The proposed CFOP 5152 is written into
    // that record.
    outro->NotaImposto = std::make_unique<TNI_NotaImposto_Item>(true);
    caixa.selecionado = 1;
    EXPECT_EQ(tela.Process_CFOP_Item(caixa, *outro, false), QString());
    EXPECT_EQ(outro->NotaImposto->CFOP->lct_cfop_lcto, 5152);
    // Use and consumption needs its x.557 CFOP, which the operation does not list.
    auto sacola = item("1005", 1, "0.05");
    // Product 1005 is use and consumption. Its CFOP 5557 is not in the operation's list, so the
    // status names the CFOP expected.
    EXPECT_EQ(
        tela.Process_CFOP_Item(caixa, *sacola, true),
        "O Item informado pertence ao grupo principal Uso Consumo. Sendo assim, deverá ser informado CFOP "
        "5557");
}

// In three situations the proposal returns no status and does nothing: the box is disabled, the
// operation is 13, or the box is empty. In all three the line gets no taxation.
TEST_F(TributacaoItemFixture, CFOPPropostoNadaAFazer) {
    operacao(0, "SP");
    auto dipirona = item("1001", 1, "3.10");
    caixa.disponivel = false;
    EXPECT_EQ(tela.Process_CFOP_Item(caixa, *dipirona, true), QString());
    EXPECT_EQ(dipirona->Tributacao, nullptr);
    caixa.disponivel = true;
    tela.Contexto.Operacao = 13;
    EXPECT_EQ(tela.Process_CFOP_Item(caixa, *dipirona, true), QString());
    EXPECT_EQ(dipirona->Tributacao, nullptr);
    tela.Contexto.Operacao = 0;
    caixa.Limpar();
    EXPECT_EQ(tela.Process_CFOP_Item(caixa, *dipirona, true), QString());
    EXPECT_EQ(dipirona->Tributacao, nullptr);
}

// Product 1006 has its taxation row removed. The proposal and the admission each return the same
// message naming the product, and each offers the registration once, so the offered list ends with
// the code twice.
TEST_F(TributacaoItemFixture, ProdutoSemTributacaoOfereceCadastroUmaVez) {
    alterarDemo("delete from tribproduto where trib_cod_produto = 1006");
    operacao(0, "SP");
    auto balcao = item("1006", 1, "4200");
    const QString falta = QStringLiteral(
        "Informar a tributação para o item em Parâmetros > Configuração Tributária Item, para permitir a "
        "inserção do produto 1006 na nota.");
    EXPECT_EQ(tela.Process_CFOP_Item(caixa, *balcao, true), falta);
    EXPECT_EQ(cadastros, QStringList{"1006"});
    EXPECT_EQ(admitir(*balcao), falta);
    EXPECT_EQ(cadastros, (QStringList{"1006", "1006"}));
}

// ---- Admission of a line: CFOP and tax entries ----

TEST_F(TributacaoItemFixture, LinhaRecebeCFOPEImpostosAoCentavo) {
    // Each case gives the expected CFOP, CST, ICMS base, rate, ICMS value and optional FCP for one
    // line.
    struct Caso {
        const char* nome;
        int op;
        const char* uf;
        int tipoNota;
        const char* produto;
        int qtde;
        const char* unitario;
        int cfop, cst;
        const char* baseICMS;
        const char* aliquota;
        const char* valorICMS;
        const char* valorFCP;  // "" when the line has no FCP amount
    };
    // Base is quantity times unit price, and ICMS is rounded to the cent. For example: 3 × 3.10 =
    // 9.30, and 18 % of that is 1.674, giving 1.67. In the same way, 24.80 × 18 % = 4.464 gives
    // 4.46. To MG the rate is 12 %, so 9.30 gives 1.116, rounded to 1.12. Finally, 24.90 × 18 % =
    // 4.482 gives 4.48.
    const std::vector<Caso> casos = {
        {"dentro do estado", 0, "SP", 1, "1001", 3, "3.10", 5152, 0, "9.30", "18", "1.67", ""},
        {"com FCP", 0, "SP", 2, "1002", 2, "12.40", 5152, 0, "24.80", "18", "4.46", "0.50"},
        // Half a cent goes to the even cent: 0.045 down, 0.315 up.
        {"meio centavo para baixo", 0, "SP", 1, "1001", 1, "0.25", 5152, 0, "0.25", "18", "0.04", ""},
        {"meio centavo para cima", 0, "SP", 1, "1001", 1, "1.75", 5152, 0, "1.75", "18", "0.32", ""},
        {"para MG, alíquota alternativa", 0, "MG", 2, "1001", 3, "3.10", 6152, 0, "9.30", "12", "1.12", ""},
        {"outras saídas", 1, "SP", 1, "1002", 1, "24.90", 5949, 0, "24.90", "18", "4.48", "0.50"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // The operation and destination are set again for each case, which also reloads the box;
        // the CFOP the line gets comes from that fresh box.
        operacao(k.op, QString::fromLatin1(k.uf), k.tipoNota);
        auto linha = item(k.produto, k.qtde, k.unitario);
        ASSERT_EQ(admitir(*linha), QString());
        const TNI_NotaImposto_Item& n = *linha->NotaImposto;
        EXPECT_EQ(n.CFOP->lct_cfop_lcto, k.cfop);
        EXPECT_EQ(n.CFOP->lct_cst_csosn, k.cst);
        ASSERT_NE(n.ICMS, nullptr);
        EXPECT_EQ(n.ICMS->lct_valor_bc, C(k.baseICMS));
        EXPECT_EQ(n.ICMS->lct_perc, C(k.aliquota));
        EXPECT_EQ(n.ICMS->lct_valor_icms, C(k.valorICMS));
        // A line with no FCP record counts as zero, and so does an empty expected string.
        const Currency fcp = n.FCP ? n.FCP->lct_valor_fcp : Currency();
        EXPECT_EQ(fcp, *k.valorFCP ? C(k.valorFCP) : Currency());
        // PIS/COFINS wait for the posting: CST 99 and no base at insertion.
        EXPECT_EQ(n.CFOP->lct_cst_pis, 99);
        EXPECT_EQ(n.CFOP->lct_cst_cofins, 99);
        EXPECT_EQ(n.PisCofins->lct_base_pis, Currency());
        // The demo products read origin 0 from the catalogue.
        EXPECT_EQ(linha->Tributacao->OrigemMercadoria, 0);
    }
}

// On an NF-e (note type 2) inside the state, product 1004 switches from 5152 to the ST CFOP 5409
// that serves it, and its taxation type becomes 1.
TEST_F(TributacaoItemFixture, SubstituicaoTributariaTrocaParaOCFOPST) {
    operacao(0, "SP", 2);
    auto protetor = item("1004", 1, "35.00");
    ASSERT_EQ(admitir(*protetor), QString());
    EXPECT_EQ(protetor->NotaImposto->CFOP->lct_cfop_lcto, 5409);
    EXPECT_EQ(protetor->Tributacao->TipoTributacao, 1);
}

// Refusals are checked one after another on the same screen. Each one either reloads the box
// through operacao or clears it, so the order of the blocks matters.
TEST_F(TributacaoItemFixture, RecusasDaAdmissao) {
    const QString interestadualST = QStringLiteral(
        "Para emitir NF-e para fora do estado com tributação do tipo \"Substituição Tributária\" deve ser "
        "informado "
        "a configuração de tributação alternativa. Acesse \"Parâmetros > Configuração Tributária > ICMS/ISS "
        "> "
        "Tributação Alternativa\" para efetuar a configuração, informando a Filial, CFOP com operação, UF "
        "Destino "
        "e demais parâmetros.");
    // ST goods to another state without an alternative taxation.
    operacao(0, "MG", 2);
    // An ST product on an NF-e to MG has no alternative taxation in the demo, so admission refuses
    // it.
    auto protetor = item("1004", 1, "35.00");
    EXPECT_EQ(admitir(*protetor), interestadualST);

    // No CFOP chosen.
    caixa.Limpar();
    // The box was cleared just before, so nothing is selected and admission asks for the CFOP.
    auto dipirona = item("1001", 1, "3.10");
    EXPECT_EQ(admitir(*dipirona), "Informe o CFOP do item.");

    // A use-and-consumption product needs the x.557 CFOP in a transfer.
    operacao(0, "SP", 1);
    auto sacola = item("1005", 1, "0.05");
    EXPECT_EQ(admitir(*sacola),
              "O Item informado pertence ao grupo principal Uso Consumo. Sendo assim, deverá ser informado "
              "apenas o "
              "CFOP [X.557].");

    // A taxed product to another state without the interstate configuration.
    alterarDemo("delete from paricm3");
    // With every interstate rate row deleted, a taxed product to MG is refused. The message uses
    // typographic quotes, unlike the ST one.
    operacao(0, "MG", 2);
    auto outra = item("1001", 1, "3.10");
    EXPECT_EQ(
        admitir(*outra),
        QStringLiteral("Para efetuar operação interestadual de produto tributado, deve ser informado a "
                       "configuração de alíquotas interestadual em “Parâmetros > Configuração Tributária > "
                       "ICMS/ISS > Tributação alternativa”,informando a Filial, CFOP, UF Destino e demais "
                       "parâmetros."));
}

// Branch 1 is switched to enquadramento 0. The added alternatives keep product 1001 with
// tributacao_origem 1 for CFOPs 5152 and 5949 inside SP.
TEST_F(TributacaoItemFixture, SimplesNacionalRecusaTributadoPorTipoDeNota) {
    alterarDemo("update scfemp set scf_enquadramento = 0 where scf_fg = 1");
    // The branch's own alternative keeps the product 'Tributado' in the state.
    alterarDemo(
        "insert into paricm3 (icm_fg_origem, icm_uf_origem, icm_uf_destino, icm_tipo_contribuinte, icm_cfop, "
        "icm_tipo_cfop, icm_tributacao_origem, icm_aliquota, icm_codigo_trib_novo, icm_tipotributacao, "
        "icm_aliq_icms) values (1, 'SP', 'SP', 0, 5152, 6, 1, 18, 1, 0, 18), "
        "(1, 'SP', 'SP', 0, 5949, 15, 1, 18, 1, 0, 18)");
    // The two sentences are joined by a carriage return, as the message box shows them.
    const QString recusa = QStringLiteral(
        "Não é permitido informar tributação de ICMS do tipo 'Tributado' para empresas do Simples Nacional.\r"
        "Por favor revise o cadastro do produto e tributação alternativa de ICMS.");
    struct Caso {
        int op, tipoNota;
        bool recusa;
    };
    // NF-e only in operations 0, 2, 3, 4 and 6; model 1 in every operation but 8 and 13.
    for (const Caso k : {Caso{0, 2, true}, Caso{0, 0, true}, Caso{1, 2, false}, Caso{1, 0, true}}) {
        SCOPED_TRACE(QStringLiteral("operação %1 nota %2").arg(k.op).arg(k.tipoNota).toStdString());
        operacao(k.op, "SP", k.tipoNota);
        auto dipirona = item("1001", 1, "3.10");
        EXPECT_EQ(admitir(*dipirona), k.recusa ? recusa : QString());
    }
    // The tax engine itself takes no D1 transfer from a Simples Nacional branch.
    operacao(0, "SP", 1);
    auto dipirona = item("1001", 1, "3.10");
    try {
        admitir(*dipirona);
        ADD_FAILURE() << "sem exceção";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith("Erro em CalcularICMS_Item ")) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("Tipo de nota a lançar inválido.")) << e.Message().toStdString();
    }
}

// In a return of a sale, each line takes the returned sale's CFOP at the position given by the
// lines already entered.
TEST_F(TributacaoItemFixture, RetornoPorVendaUsaOCFOPDoItemRetornado) {
    operacao(0, "SP", 1);
    tela.Contexto.RetornoPorVenda = true;
    tela.Contexto.CFOPsVendaOrigem = QStringList{"5152", "5557"};
    // The second line takes the second CFOP, which the CFOP rules then judge.
    tela.Contexto.QtdeItens = 1;
    auto dipirona = item("1001", 1, "3.10");
    EXPECT_EQ(admitir(*dipirona),
              "CFOP 5557 é permitido apenas para produtos de uso e consumo. Informe outro CFOP.");
    // The returned CFOP is written into the line before the refusal, and it stays there.
    EXPECT_EQ(dipirona->NotaImposto->CFOP->lct_cfop_lcto, 5557);
    // A line beyond the returned items is refused plainly.
    tela.Contexto.QtdeItens = 2;
    // With two lines already entered, the list of two CFOPs is used up.
    EXPECT_EQ(admitir(*dipirona),
              "Todos os itens da venda retornada já foram lançados; não há CFOP para este item.");
    // Without a sale the box decides.
    tela.Contexto.RetornoSemVenda = true;
    // A return without a sale ignores the sale's list and takes the box's CFOP, 5152.
    EXPECT_EQ(admitir(*dipirona), QString());
    EXPECT_EQ(dipirona->NotaImposto->CFOP->lct_cfop_lcto, 5152);
}

// ---- Note totals ----

TEST_F(TributacaoItemFixture, TotaisDaNotaComPISCOFINS) {
    // There are three lines: 1001 taxed, 1002 taxed with FCP, and 1003 exempt.
    operacao(0, "SP", 1);
    auto a = item("1001", 3, "3.10");
    auto b = item("1002", 2, "12.40");
    auto c = item("1003", 1, "8.75");
    for (auto* i : {a.get(), b.get(), c.get()}) ASSERT_EQ(admitir(*i), QString());
    QString status;
    tela.CalcularICMS({a.get(), b.get(), c.get()}, status);
    ASSERT_EQ(status, QString());
    const TTotaisTributacaoNota& t = tela.Totais();
    // The base is 9.30 + 24.80 = 34.10, and the value is 1.67 + 4.46 = 6.13. The exempt line adds
    // to neither.
    EXPECT_EQ(t.Nota.Base[0], C("34.10"));
    EXPECT_EQ(t.Nota.Valor[0], C("6.13"));
    EXPECT_EQ(t.Nota.BaseST, Currency());
    EXPECT_EQ(t.Nota.BaseIsenta, Currency());  // the exempt item carries no ICMS base
    EXPECT_EQ(t.Nota.BaseNaoTributada, Currency());
    // 3 × 6.99 + 2 × 24.90 + 1 × 18.50
    EXPECT_EQ(t.TotalMercadoriasTransf, C("89.27"));
    // The posting's computation brings PIS/COFINS: 1.65 % and 7.6 % of 9.30.
    const TNI_LctoPisCofins& pc = *a->NotaImposto->PisCofins;
    // PIS is 9.30 × 1.65 % = 0.15345, giving 0.15. COFINS is 9.30 × 7.6 % = 0.7068, giving 0.71.
    // After the computation the PIS CST is no longer the insertion value 99.
    EXPECT_EQ(pc.lct_base_pis, C("9.30"));
    EXPECT_EQ(pc.lct_valor_pis, C("0.15"));
    EXPECT_EQ(pc.lct_base_cofins, C("9.30"));
    EXPECT_EQ(pc.lct_valor_cofins, C("0.71"));
    EXPECT_NE(a->NotaImposto->CFOP->lct_cst_pis, 99);
    // The typed freight is spread over the lines by their gross value (9.30, 24.80, 8.75), the
    // rounding's rest on the largest share, before their taxes.
    tela.Contexto.ValorFrete = C("10.00");
    tela.CalcularICMS({a.get(), b.get(), c.get()}, status);
    ASSERT_EQ(status, QString());
    EXPECT_EQ(a->NotaImposto->Extras->lct_vlr_frete, C("2.17"));
    EXPECT_EQ(b->NotaImposto->Extras->lct_vlr_frete, C("5.79"));
    EXPECT_EQ(c->NotaImposto->Extras->lct_vlr_frete, C("2.04"));
}

TEST_F(TributacaoItemFixture, TotaisParamNoPrimeiroItemSemNCMEmNFe) {
    operacao(0, "SP", 2);
    auto a = item("1001", 1, "3.10");
    auto b = item("1002", 1, "12.40");
    for (auto* i : {a.get(), b.get()}) ASSERT_EQ(admitir(*i), QString());
    // The NCM is cleared only after both admissions, so only the computation can notice it is
    // missing.
    b->Produto.NCM.clear();
    QString status;
    tela.CalcularICMS({a.get(), b.get()}, status);
    // The status names line b by its description and its barcode. The computation stops at that
    // line rather than giving totals.
    EXPECT_EQ(status,
              "Erro calculando tributação do item \"AMOXICILINA 500MG CX 21 CAPS\": Não foi localizado "
              "parametrização de PIS e COFINS para o produto\r7891000200200 - AMOXICILINA 500MG,\rdevido a "
              "falta de "
              "informação do código NCM. Caminho: Parâmetros > Configuração Tributária Item");
    // The insertion never asks for the NCM.
    EXPECT_EQ(admitir(*b), QString());
}

// The NCM that PIS/COFINS need is asked of every note issued electronically: an NF-e, the NFC-e
// of its homologation, and a model-1 note on a series of NF-e homologation, which is issued as an
// NF-e; a paper note goes without.
TEST_F(TributacaoItemFixture, NCMExigidoDasNotasEmitidasEletronicamente) {
    const struct {
        const char* nome;
        int op, tipoNota;
        bool serieHomologacaoNFe;
        bool exigeNCM;
    } casos[] = {
        {"NF-e", 0, 2, false, true},
        {"M1", 0, 0, false, false},
        {"M1 on a series of NF-e homologation", 0, 0, true, true},
        {"D1: only an M1 series counts", 0, 1, true, false},
        {"NFC-e of the homologation", 11, 3, false, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        operacao(c.op, "SP", c.tipoNota);
        // The context asks whether the series is an NF-e homologation series through a callable.
        // Each case answers with its own flag, captured by value.
        tela.Contexto.SerieHomologacaoNFe = [marcada = c.serieHomologacaoNFe] { return marcada; };
        auto amoxicilina = item("1002", 1, "12.40");
        ASSERT_EQ(admitir(*amoxicilina), QString());
        amoxicilina->Produto.NCM.clear();
        QString status;
        tela.CalcularICMS({amoxicilina.get()}, status);
        // Only the NCM part of the status is checked, so any other wording in it does not matter
        // here.
        EXPECT_EQ(status.contains("devido a falta de informação do código NCM"), c.exigeNCM)
            << status.toStdString();
    }
}

// The origin of the goods is the catalogue's when the taxes are computed, not the one the entry
// read with the product.
TEST_F(TributacaoItemFixture, OrigemDaMercadoriaLidaNoCalculo) {
    operacao(0, "SP", 1);
    auto dipirona = item("1001", 1, "3.10");
    // The line is built while the catalogue still says origin 0. The update after it shows that
    // admission reads the catalogue again.
    ASSERT_EQ(dipirona->Produto.OrigemProd, 0);
    alterarDemo("update estcad set cad_origem_prod = 2 where cad_codigo = 1001");
    ASSERT_EQ(admitir(*dipirona), QString());
    EXPECT_EQ(dipirona->Tributacao->OrigemMercadoria, 2);
}

// ---- PIS/COFINS bases ----

TEST_F(TributacaoItemFixture, BasesPISCOFINSPorTipoDeCST) {
    // Each case sets the PIS and COFINS CST types and the PIS rate. The COFINS rate is always
    // zero, and its value starts at 9.99.
    struct Caso {
        const char* nome;
        int tipoPis, tipoCofins;
        const char* percPis;
        const char* basePis;
        const char* valorPis;
        const char* baseCofins;
    };
    // 3 × 3.10 − 0.30 = 9.00
    const std::vector<Caso> casos = {
        {"CST 01", 0, 0, "1.65", "9.00", "0.15", "9.00"},
        {"CST 50", 11, 11, "1.65", "9.00", "0.15", "9.00"},
        {"CST 99 com alíquota", 8, 8, "1.65", "9.00", "0.15", "0.00"},
        {"CST 99 sem alíquota", 8, 0, "0", "0.00", "0.00", "9.00"},
        {"CST 04", 3, 3, "1.65", "0.00", "0.00", "0.00"},
        {"CST 98", 32, 32, "1.65", "0.00", "0.00", "0.00"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        auto i = item("1001", 3, "3.10");
        i->InfoProduto.Desconto = C("0.30");
        i->NotaImposto = std::make_unique<TNI_NotaImposto_Item>(true);
        i->NotaImposto->PisCofins->lct_perc_pis = C(k.percPis);
        i->NotaImposto->PisCofins->lct_perc_cofins = Currency();
        i->NotaImposto->PisCofins->lct_valor_cofins = C("9.99");
        tela.Get_ExcluirICMSBasePISCOFINS_Item(*i, k.tipoPis, true, false, k.tipoCofins);
        EXPECT_EQ(i->NotaImposto->PisCofins->lct_base_pis, C(k.basePis));
        EXPECT_EQ(i->NotaImposto->PisCofins->lct_valor_pis, C(k.valorPis));
        EXPECT_EQ(i->NotaImposto->PisCofins->lct_base_cofins, C(k.baseCofins));
        EXPECT_EQ(i->NotaImposto->PisCofins->lct_valor_cofins, Currency());
    }
    // With the other pair of flags, the record goes back to the insertion state: both CSTs become
    // 99 and the base of 5 is cleared.
    auto i = item("1001", 3, "3.10");
    i->NotaImposto = std::make_unique<TNI_NotaImposto_Item>(true);
    i->NotaImposto->PisCofins->lct_base_pis = C("5");
    i->NotaImposto->CFOP->lct_cst_pis = 1;
    tela.Get_ExcluirICMSBasePISCOFINS_Item(*i, 0, false, true, 0);
    EXPECT_EQ(i->NotaImposto->CFOP->lct_cst_pis, 99);
    EXPECT_EQ(i->NotaImposto->CFOP->lct_cst_cofins, 99);
    EXPECT_EQ(i->NotaImposto->PisCofins->lct_base_pis, Currency());
}

// ---- Tax records of an item ----

class TributacaoItemGravacao : public TributacaoItemFixture {
protected:
    // Every record goes under note 777 and only the sequence changes, so counting rows of note 777
    // counts only what this suite wrote.
    static TNI_ChaveItem chave(int seq) {
        TNI_ChaveItem k;
        k.lct_fg = 1;
        k.lct_base_oper = 2;
        k.lct_tipo = 4;
        k.lct_nota = 777;
        k.lct_serie = "1";
        k.lct_seq = seq;
        return k;
    }
    static int linhas(const char* tabela) {
        return mrqtest::queryValue(QStringLiteral("select count(*) from %1 where lct_nota = 777")
                                       .arg(QString::fromLatin1(tabela)))
            .toInt();
    }
    void SetUp() override {
        TributacaoItemFixture::SetUp();
        // The record tables are emptied after the base setup. The demo reload does not touch them,
        // so they are cleared for each test.
        mrqtest::clearTables({"lctcfop", "lctpc", "lcticms", "lctfcp", "lcticmsst", "lcticmsisencao",
                              "lctajusteicms", "estlct4t", "lcticmsefetivo"});
    }
};

TEST_F(TributacaoItemGravacao, GravaSoOsLancamentosComValor) {
    operacao(0, "SP", 1);
    auto a = item("1001", 3, "3.10");
    auto b = item("1002", 2, "12.40");
    ASSERT_EQ(admitir(*a), QString());
    ASSERT_EQ(admitir(*b), QString());
    // The third argument 0 keeps the line's own CFOP 5152. For line b, 5949 is written to the
    // table instead.
    TTributacaoItem::Gravar_NotaImpostoItem(*a, chave(1), 0, false);
    TTributacaoItem::Gravar_NotaImpostoItem(*b, chave(2), 5949, false);
    EXPECT_EQ(linhas("lctcfop"), 2);
    EXPECT_EQ(linhas("lcticms"), 2);
    // A record is written only when it holds a value: both lines have ICMS, only b has FCP, and at
    // insertion nothing has a PIS/COFINS base.
    EXPECT_EQ(linhas("lctfcp"), 1);  // only the item with FCP
    EXPECT_EQ(linhas("lctpc"), 0);   // no PIS/COFINS base at insertion
    EXPECT_EQ(linhas("estlct4t"), 0);
    EXPECT_EQ(mrqtest::queryValue("select lct_cfop_lcto from lctcfop where lct_nota = 777 and lct_seq = 2"),
              "5949");
    // The stored value keeps four decimals, so 1.67 reads back as "1.6700".
    EXPECT_EQ(mrqtest::queryValue("select lct_valor_icms from lcticms where lct_nota = 777 and lct_seq = 1"),
              "1.6700");
    // The line itself keeps its CFOP, and its entries (written or not) keep their own key.
    EXPECT_EQ(b->NotaImposto->CFOP->lct_cfop_lcto, 5152);
    for (const auto* n : {a->NotaImposto.get(), b->NotaImposto.get()}) {
        EXPECT_NE(n->CFOP->Chave.lct_nota, 777);
        EXPECT_NE(n->ICMS->Chave.lct_nota, 777);
        if (n->FCP) {
            EXPECT_NE(n->FCP->Chave.lct_nota, 777);
        }
    }
    // Written again under the same key, the line's records are the same rows.
    TTributacaoItem::Gravar_NotaImpostoItem(*a, chave(1), 0, false);
    EXPECT_EQ(linhas("lctcfop"), 2);
    EXPECT_EQ(linhas("lcticms"), 2);
}

// The item has no ICMS base of its own, only an exemption of 10.00 at 18 % = 1.80.
TEST_F(TributacaoItemGravacao, IsencaoViraOICMSQuandoPedido) {
    auto i = item("1001", 1, "10.00");
    i->NotaImposto = std::make_unique<TNI_NotaImposto_Item>(true);
    i->NotaImposto->CFOP->lct_cfop_lcto = 5152;
    i->NotaImposto->ICMS->lct_valor_bc = Currency();
    auto& x = *i->NotaImposto->ICMSIsencao;
    x.lct_valor_bc = C("10.00");
    x.lct_perc_icms = C("18");
    x.lct_valor_icms = C("1.80");
    // With the last argument true, the exemption amounts go into the ICMS record and no exemption
    // row is written.
    TTributacaoItem::Gravar_NotaImpostoItem(*i, chave(1), 0, true);
    EXPECT_EQ(linhas("lcticmsisencao"), 0);
    EXPECT_EQ(
        mrqtest::queryValue("select concat(lct_valor_bc, '|', lct_perc, '|', lct_valor_icms) from lcticms "
                            "where lct_nota = 777"),
        "10.0000|18.0000|1.8000");
    TTributacaoItem::Gravar_NotaImpostoItem(*i, chave(2), 0, false);
    // With false, the exemption row is written. The count of 1 ICMS row is the first item's, since
    // the second has no base to write.
    EXPECT_EQ(linhas("lcticmsisencao"), 1);
    EXPECT_EQ(linhas("lcticms"), 1);  // the second item has no ICMS base of its own
}

TEST_F(TributacaoItemGravacao, AjusteICMSDoCST8SoNoRS) {
    struct Caso {
        const char* uf;
        int indiceCST;
        int linhas;
    };
    int seq = 0;
    // The adjustment row depends on the logged branch's state and on the CST index. Index 8 writes
    // a row only in RS. Index 2 writes one in SP, and index 3 writes none.
    for (const Caso k : {Caso{"RS", 8, 1}, Caso{"SP", 8, 0}, Caso{"SP", 2, 1}, Caso{"SP", 3, 0}}) {
        SCOPED_TRACE(QStringLiteral("%1 CST %2").arg(k.uf).arg(k.indiceCST).toStdString());
        mrqtest::clearTables({"lctajusteicms"});
        // The state is set before operacao, so the adjustment decision reads the new branch state.
        ParametrosHost::Definir(P::UFFilialLogada, QString::fromLatin1(k.uf));
        operacao(0, "SP", 1);
        auto i = item("1001", 1, "10.00");
        ASSERT_EQ(admitir(*i), QString());
        i->Tributacao->IndiceCST = static_cast<std::uint8_t>(k.indiceCST);
        i->NotaImposto->AjusteICMS->lct_cod_ajuste = "RS051001";
        i->NotaImposto->AjusteICMS->lct_base_icms = C("10.00");
        TTributacaoItem::Gravar_NotaImpostoItem(*i, chave(++seq), 0, false);
        EXPECT_EQ(mrqtest::queryValue("select count(*) from lctajusteicms"), QString::number(k.linhas));
    }
}

TEST_F(TributacaoItemGravacao, CFOPDoItemDaPreVenda) {
    // A sale item's CFOP 5102 is stored with base operation 0 and sequence 3.
    TNI_NotaImposto_Item n(true);
    TNI_ChaveItem k = chave(3);
    k.lct_base_oper = 0;
    n.CFOP->Chave = k;
    n.CFOP->lct_cfop_lcto = 5102;
    TNotaImpostoCTRL(2).InsertUpdate_LctoCFOP(n.CFOP);
    TNI_ChaveItem preVenda = chave(0);
    // The pre-sale key asks with base operation 5. The 5102 found shows that the base operation is
    // replaced, and an unstored sequence 4 gives 0.
    preVenda.lct_base_oper = 5;  // replaced by the sale side
    EXPECT_EQ(TTributacaoItem::Gravar_NotaImposto_PreVenda(preVenda, 3), 5102);
    EXPECT_EQ(TTributacaoItem::Gravar_NotaImposto_PreVenda(preVenda, 4), 0);
}

}  // namespace

namespace {

// A taxation as the facade hands it back, set by hand for the refusal table.
class TributacaoFixa final : public TTributacao {
public:
    std::int32_t GetCodigoProduto() const override { return 1001; }
    // Clone returns a copy of this derived type, so a copy keeps the taxation type and CST index
    // set by hand.
    std::unique_ptr<TTributacao> Clone() const override { return std::make_unique<TributacaoFixa>(*this); }
    TributacaoFixa() = default;
    TributacaoFixa(const TributacaoFixa&) = default;
};

// Recusa_Tributacao is checked directly, with the taxation and the CFOP record set by hand on
// product 1004's line.
TEST_F(TributacaoItemFixture, RecusasPorTributacaoDoItem) {
    const QString stFora = QStringLiteral(
        "Para emitir NF-e para fora do estado com tributação do tipo \"Substituição Tributária\" deve ser "
        "informado "
        "a configuração de tributação alternativa. Acesse \"Parâmetros > Configuração Tributária > ICMS/ISS "
        "> "
        "Tributação Alternativa\" para efetuar a configuração, informando a Filial, CFOP com operação, UF "
        "Destino "
        "e demais parâmetros.");
    const QString iss = QStringLiteral(
        "Esta operação não permite a emissão de nota com tributação ISS. Verifique a configuração da "
        "tributação.");
    struct Caso {
        const char* nome;
        int tipo, indiceCST, cst, cfop;
        QString resposta;
        bool caixa;
    };
    // ST with CST 10, 30 or 70 shows an error box and aborts. CST 60 is accepted inside the state
    // with 5409, but to another state with 6409 it gets the alternative-taxation refusal, as does
    // CSOSN 500. Exempt lines going out of the state pass, and ISS (type 4) is refused for this
    // operation.
    const std::vector<Caso> casos = {
        {"tributado", 0, 0, 0, 5152, "", false},
        {"ST CST 10", 1, 1, 10, 5152, "Processo completamente abortado", true},
        {"ST CST 30", 1, 3, 30, 5152, "Processo completamente abortado", true},
        {"ST CST 70", 1, 9, 70, 5152, "Processo completamente abortado", true},
        {"ST CST 60 no estado", 1, 6, 60, 5409, "", false},
        {"ST CST 60 para fora", 1, 6, 60, 6409, stFora, false},
        {"CSOSN 500 para fora", 1, 6, 500, 6409, stFora, false},
        {"isento para fora", 2, 4, 40, 6152, "", false},
        {"ISS", 4, 0, 0, 5152, iss, false},
    };
    operacao(0, "SP", 2);
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // The transcript is cleared for each case, and an answer is queued only where a box is
        // expected; the count of boxes then shows whether one was shown.
        PoliticaCaixas::LimparTranscricao();
        if (k.caixa) PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(""));
        auto i = item("1004", 1, "35.00");
        auto t = std::make_unique<TributacaoFixa>();
        t->TipoTributacao = static_cast<std::uint8_t>(k.tipo);
        t->IndiceCST = static_cast<std::uint8_t>(k.indiceCST);
        i->Tributacao = std::move(t);
        i->NotaImposto = std::make_unique<TNI_NotaImposto_Item>(true);
        i->NotaImposto->CFOP->lct_cst_csosn = static_cast<std::int16_t>(k.cst);
        i->NotaImposto->CFOP->lct_cfop_lcto = static_cast<std::int16_t>(k.cfop);
        EXPECT_EQ(tela.Recusa_Tributacao(*i), k.resposta);
        const auto caixas = PoliticaCaixas::Transcricao();
        ASSERT_EQ(caixas.size(), k.caixa ? 1 : 0);
        if (k.caixa) {
            EXPECT_EQ(
                caixas[0].caixa.texto,
                "A configuração da tributação de lançamento do produto \"PROTETOR SOLAR FPS50 FR 120ML\" "
                "está "
                "apontando para o CST 10, 30 ou 70. Esta tributação não é válida para o processo de "
                "Transferência de Mercadorias.\r\rVerifique a tributação ICMS configurada ou a existência de "
                "alguma Correlação e/ou Tributação Alternativa para este lançamento (vide KEL413).\r\r "
                "Impossível continuar.");
        }
    }
}

// A customer return takes its taxes from the returned sale's item.
TEST_F(TributacaoItemFixture, RetornoClienteCalculaPeloItemDaVenda) {
    // Only the sale item written below exists in the CFOP and ICMS tables.
    alterarDemo("delete from lctcfop");
    alterarDemo("delete from lcticms");
    TNI_NotaImposto_Item venda(true);
    TNI_ChaveItem k;
    k.lct_fg = 1;
    k.lct_base_oper = 0;
    k.lct_tipo = static_cast<std::int16_t>(TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::VendaNFe));
    k.lct_nota = 555;
    k.lct_serie = "1";
    k.lct_seq = 2;
    venda.CFOP->Chave = k;
    venda.CFOP->lct_cfop_lcto = 5102;
    venda.CFOP->lct_cst_csosn = 0;
    venda.ICMS->Chave = k;
    // The sale sold 2 units for 13.98, with an ICMS of 2.52 at 18 %.
    venda.ICMS->lct_valor_bc = C("13.98");
    venda.ICMS->lct_perc = C("18");
    venda.ICMS->lct_valor_icms = C("2.52");
    TNotaImpostoCTRL ctrl(2);
    ctrl.InsertUpdate_LctoCFOP(venda.CFOP);
    ctrl.InsertUpdate_LctoICMS(venda.ICMS);
    alterarDemo("delete from estlct2v");
    mrqtest::execSql(
        QStringLiteral("insert into estlct2v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_qtde, "
                       "lct_vlr_total, lct_vlr_descto) values (1, %1, 555, '1', 2, 2, 13.98, 0)")
            .arg(k.lct_tipo));

    operacao(6, "SP", 2);
    TContextoTributacaoItem& c = tela.Contexto;
    c.FilialVendaOrigem = 1;
    c.TipoVendaOrigem = static_cast<int>(TOperacaoVenda::VendaNFe);
    c.NotaVendaOrigem = 555;
    c.SerieVendaOrigem = "1";
    // One of the two sold: the sale's amounts in proportion.
    auto i = item("1001", 1, "6.99");
    i->InfoProduto.SeqItemOrigem = 2;
    // Operation 6 loads the return CFOPs 1202 and 1411, and the line takes the first.
    ASSERT_EQ(caixa.itens, (QStringList{"1202", "1411"}));
    ASSERT_EQ(admitir(*i), QString());
    EXPECT_EQ(i->NotaImposto->CFOP->lct_cfop_lcto, 1202);
    EXPECT_EQ(i->NotaImposto->CFOP->lct_cst_csosn, 0);
    // Returning one of two units gives 13.98 / 2 = 6.99 of base and 2.52 / 2 = 1.26 of ICMS. The
    // rate is kept at 18.
    EXPECT_EQ(i->NotaImposto->ICMS->lct_valor_bc, C("6.99"));
    EXPECT_EQ(i->NotaImposto->ICMS->lct_perc, C("18"));
    EXPECT_EQ(i->NotaImposto->ICMS->lct_valor_icms, C("1.26"));
}

// Losses notes add up on the purchase side: the effective rate is value over base, two decimals.
TEST_F(TributacaoItemFixture, TotaisDePerdasNoLadoDaCompra) {
    // CFOP 5927 of kind 14 is added. Without it operation 2 lists nothing, and operacao would fail
    // on the missing configuration status.
    alterarDemo("insert into scfcfo (cfo_cfop, cfo_tipo, cfo_descricao) values (5927, 14, 'PERDAS')");
    operacao(2, "SP", 1);
    ASSERT_EQ(caixa.itens, QStringList{"5927"});
    auto a = item("1001", 3, "3.10");
    auto b = item("1003", 2, "8.75");
    for (auto* i : {a.get(), b.get()}) ASSERT_EQ(admitir(*i), QString());
    QString status;
    tela.CalcularICMS({a.get(), b.get()}, status);
    ASSERT_EQ(status, QString());
    const TTotaisICMSCompra& t = tela.Totais().Compra;
    // Only line a is taxed: its base is 9.30 and its value 1.67. The totals are kept on the
    // purchase side, so the note base stays zero.
    EXPECT_EQ(t.BaseICMS, C("9.30"));
    EXPECT_EQ(t.ValorICMS, C("1.67"));
    EXPECT_EQ(t.AliquotaEfetiva, C("17.96"));  // 1.67 / 9.30 = 17.956...
    EXPECT_EQ(tela.Totais().Nota.Base[0], Currency());
    // Only exempt goods: no base, a rate of 0 rather than a failure.
    tela.CalcularICMS({b.get()}, status);
    ASSERT_EQ(status, QString());
    EXPECT_EQ(tela.Totais().Compra.BaseICMS, Currency());
    EXPECT_EQ(tela.Totais().Compra.AliquotaEfetiva, Currency());
}

}  // namespace

namespace {

// Operations 7 and 10 hand over to other modules: no facade, and no tax step runs for them.
TEST_F(TributacaoItemFixture, SemFachadaNasOperacoesDeOutrosModulos) {
    // Operations 7 and 10 leave the screen without a facade. The computation returns the status
    // about the program's purpose, and the line gets no taxation.
    for (int op : {7, 10}) {
        SCOPED_TRACE(op);
        tela.Contexto.Operacao = op;
        tela.Criar_TributacaoLancamento(op, false, 1, QDate(2026, 12, 12));
        EXPECT_EQ(tela.Tributacao(), nullptr);
        auto i = item("1001", 1, "3.10");
        EXPECT_EQ(tela.CalcularICMS_Item(*i, true),
                  "Erro determinando operação de lançamento: Impossível determinar tipo de CFOP a partir da "
                  "finalidade do programa");
        EXPECT_EQ(i->Tributacao, nullptr);
    }
}

// An unexpected failure of the look-up is shown and the chain gets the default status.
TEST_F(TributacaoItemFixture, FalhaInesperadaDoCFOPPropostoEMostrada) {
    operacao(0, "SP", 1);
    // The context still says operation 0, but the facade is rebuilt for 7, which leaves none. The
    // look-up therefore fails in a way the proposal does not expect.
    tela.Criar_TributacaoLancamento(7, false, 1, QDate(2026, 12, 12));
    PoliticaCaixas::LimparTranscricao();
    // The error box this proposal shows needs an answer, and this queues one.
    PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(""));
    auto i = item("1001", 1, "3.10");
    EXPECT_EQ(tela.Process_CFOP_Item(caixa, *i, true), "--ERRO DEFAULT");
    const auto caixas = PoliticaCaixas::Transcricao();
    ASSERT_EQ(caixas.size(), 1);
    EXPECT_EQ(caixas[0].caixa.tipo, PoliticaCaixas::Tipo::Erro);
    EXPECT_TRUE(caixas[0].caixa.texto.contains("Process_CFOP_Item")) << caixas[0].caixa.texto.toStdString();
    // The computation raises instead, with its own prefix.
    try {
        // The computation raises rather than returning the status seen for operations 7 and 10
        // alone.
        tela.CalcularICMS_Item(*i, true);
        ADD_FAILURE() << "sem exceção";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith("Erro em CalcularICMS_Item ")) << e.Message().toStdString();
    }
}

// The freight of the line is part of the ICMS base.
TEST_F(TributacaoItemFixture, FreteDaLinhaEntraNaBase) {
    operacao(0, "SP", 1);
    auto i = item("1001", 3, "3.10");
    i->NotaImposto = std::make_unique<TNI_NotaImposto_Item>(true);
    // Freight of 0.70 on 9.30 gives a 10.00 base, and 18 % of that is 1.80.
    i->NotaImposto->Extras->lct_vlr_frete = C("0.70");
    ASSERT_EQ(admitir(*i), QString());
    EXPECT_EQ(i->NotaImposto->ICMS->lct_valor_bc, C("10.00"));
    EXPECT_EQ(i->NotaImposto->ICMS->lct_valor_icms, C("1.80"));
}

// A state that demands the benefit code of an exempt item: the product's message, no line.
TEST_F(TributacaoItemFixture, CodigoDeBeneficioExigidoPeloEstado) {
    // The host's configuration file is read whole, so it can be written back byte for byte.
    QFile ini(QDir(mrqtest::programFolder()).filePath("dk_cmyf.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray original = ini.readAll();
    ini.close();
    // The host's configuration goes back as it was, whatever the outcome.
    struct Restaura {
        QFile& ini;
        const QByteArray& original;
        // The destructor runs when the test's scope ends, even when an ASSERT returns early. It
        // truncates the file, writes the saved bytes and configures the host again from it.
        ~Restaura() {
            if (ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) ini.write(original);
            ini.close();
            Host_Configurar(mrqtest::programFolder());
        }
    } restaura{ini, original};
    ASSERT_TRUE(ini.open(QIODevice::Append));
    // A section is appended to the configuration, and the host is configured again so the setting
    // takes effect.
    ini.write("\r\n[Estado]\r\n20=1\r\n");
    ini.close();
    Host_Configurar(mrqtest::programFolder());
    // The fixture's host parameters and message-box policy are applied again after the host has
    // been reconfigured.
    SetUp();
    operacao(0, "SP", 1);
    // Product 1003 is the exempt item. Without a benefit code in its taxation row, admission
    // refuses it with the product's message.
    auto i = item("1003", 1, "8.75");
    EXPECT_EQ(admitir(*i), "Produto está sem a informação do Código do Benefício informado em seu cadastro.");
    alterarDemo("update tribproduto set trib_cod_beneficio = 'SP000001' where trib_cod_produto = 1003");
    // The box is loaded again after the update, and the same line is admitted a second time. This
    // time the benefit code lands in the ICMS adjustment record.
    operacao(0, "SP", 1);
    EXPECT_EQ(admitir(*i), QString());
    EXPECT_EQ(i->NotaImposto->AjusteICMS->lct_cod_ajuste, "SP000001");
}

}  // namespace

namespace {

// What the agreement note's rules refuse ends the process with its own plain status.
TEST_F(TributacaoItemFixture, ProcessoAbortadoPelasRegrasDaNotaConvenio) {
    // The agreement note is set up by hand and no box is loaded, so the computation runs with no
    // CFOP chosen.
    tela.Contexto.Operacao = 5;
    tela.Contexto.UFDestino = "SP";
    tela.Contexto.UFFilial = "SP";
    tela.Contexto.TipoNota = 2;
    tela.Criar_TributacaoLancamento(5, false, 1, QDate(2026, 12, 12));
    auto i = item("1001", 1, "3.10");
    EXPECT_EQ(tela.CalcularICMS_Item(*i, true), "Processo abortado. Nenhum CFOP Informado.");
    // Once the inscription is set to "-1", the status moves on to the missing inscription.
    tela.Contexto.InscricaoDestinatario = "-1";
    EXPECT_EQ(tela.CalcularICMS_Item(*i, true), "Processo abortado. Nenhuma Inscriçao Estadual Informada.");
    caixa.itens = {"5929"};
    caixa.selecionado = 0;
    // The proposal returns the same inscription refusal as its status, even with 5929 selected in
    // the box.
    EXPECT_EQ(tela.Process_CFOP_Item(caixa, *i, true),
              "Processo abortado. Nenhuma Inscriçao Estadual Informada.");
}

}  // namespace
