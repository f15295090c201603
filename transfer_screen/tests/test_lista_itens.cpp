// The item list's running figures against what a walk over the lines gives, as lines are added,
// grouped, taken out and cleared; the screen's roundings, currencies, proposed unit values and the
// controlled-drug rule by operation.
#include <gtest/gtest.h>

#include "documents/ListaItens.h"
#include "products/uClass_Lote.h"
#include "testing/Moeda.h"
#include "testing/Printers.h"
#include "transfer_screen/CadeiaItem.h"

namespace {

// Builds a line that fills only what the list's figures read: both codes, the quantity, the unit
// value (text through C), the fixed-asset flag and the lot text. Every other field keeps its
// default.
std::unique_ptr<TProdutos_Dig> Linha(const QString& codigo, const QString& barra, int qtde,
                                     const char* unitario, bool imobilizado = false,
                                     const QString& lotes = QString()) {
    auto item = std::make_unique<TProdutos_Dig>();
    item->Produto.Codigo = codigo;
    item->Produto.CodBarra = barra;
    item->InfoProduto.Quantidade = qtde;
    item->InfoProduto.ValorUnitario = C(unitario);
    item->InfoProduto.Imobilizado = imobilizado;
    item->InfoProduto.Lotes = lotes;
    return item;
}

QString Lotes(std::initializer_list<std::pair<const char*, int>> entradas) {
    // Appends each (lot, quantity) pair to one lot text through TClass_Lote::Add_LoteToString.
    // Every other argument is the same for each entry, so entries differ only by lot name and
    // quantity.
    QString texto;
    for (auto [lote, qtde] : entradas)
        TClass_Lote::Add_LoteToString(texto, QString::fromLatin1(lote), QDate(), QDate(2027, 6, 30), qtde,
                                      "1", false);
    return texto;
}

// What the running figures must equal: the same questions answered by walking the list.
void ConfereComVarredura(const TListaItens& l) {
    // Gross total here is the plain sum of each line's ValorBruto. The list's Bruto must match it
    // after every change, not only after additions.
    Currency bruto;
    QHash<QString, int> porBarra;
    QHash<QString, int> primeira;
    int imobilizados = 0;
    for (int i = 0; i < l.Qtde(); ++i) {
        const TProdutos_Dig& it = l.Item(i);
        bruto += it.ValorBruto();
        porBarra[it.Produto.CodBarra] += it.InfoProduto.Quantidade;
        // Only the first position of each bar code is kept, because the index lookup is expected
        // to find the earliest line carrying that code.
        if (!primeira.contains(it.Produto.CodBarra)) primeira[it.Produto.CodBarra] = i;
        imobilizados += it.InfoProduto.Imobilizado ? 1 : 0;
    }
    EXPECT_EQ(l.Bruto(), bruto);
    EXPECT_EQ(l.QtdeImobilizados(), imobilizados);
    for (auto it = porBarra.cbegin(); it != porBarra.cend(); ++it) {
        EXPECT_EQ(l.QtdeProduto_NaFita(it.key()), it.value()) << it.key().toStdString();
        const int p = primeira.value(it.key());
        // The first line's own marks decide the expectation. If that line controls lots, the
        // lookup must give -1 even though the code is present; otherwise it must give that first
        // position.
        EXPECT_EQ(l.IndexItem_ByCodBarras(it.key()), l.Marcas(p).ControlaLote ? -1 : p)
            << it.key().toStdString();
    }
}

TEST(ListaItensFiguras, AcompanhamAsLinhasAoIncluirAgruparERetirar) {
    TListaItens l;
    TMarcasItem comLote;
    comLote.ControlaLote = true;
    l.Adicionar(Linha("1", "789A", 2, "10.00"));
    // Only this line gets the lot-controlled marks; the other three use the default marks.
    l.Adicionar(Linha("2", "789B", 3, "1.2345"), comLote);
    l.Adicionar(Linha("1", "789A", 1, "10.00"));
    l.Adicionar(Linha("9", "789I", 1, "4200.00", true));
    ConfereComVarredura(l);
    // 2 x 10.00 + 3 x 1.2345 + 1 x 10.00 + 1 x 4200.00 = 20 + 3.7035 + 10 + 4200 = 4233.7035, kept
    // to four places.
    EXPECT_EQ(l.Bruto(), C("4233.7035"));
    EXPECT_EQ(l.IndexItem_ByCodBarras("789B"), -1) << "a lot-controlled line is never grouped into";
    EXPECT_EQ(l.IndexItem_ByCodBarras("789Z"), -1);
    EXPECT_TRUE(l.Contem_Produto("9"));

    l.Somar_Quantidade(0, 5);
    ConfereComVarredura(l);
    EXPECT_EQ(l.QtdeProduto_NaFita("789A"), 8);

    // The removed line comes back with its item still reachable, holding the quantity of 7 it had
    // in the list.
    const TLinhaItem fora = l.Retirar(0);
    EXPECT_EQ(fora.Item->InfoProduto.Quantidade, 7);
    ConfereComVarredura(l);
    EXPECT_EQ(l.IndexItem_ByCodBarras("789A"), 1) << "the positions after the removed line move up";
    // After the first removal the list is 789B, 789A, 789I, so position 2 is the fixed-asset
    // product "9".
    l.Retirar(2);
    EXPECT_FALSE(l.Contem_Produto("9"));
    ConfereComVarredura(l);

    // Clearing must reset every running figure as well as the lines, so bar-code counts read 0 and
    // the total reads an empty Currency.
    l.Limpar();
    EXPECT_TRUE(l.Vazia());
    EXPECT_EQ(l.Bruto(), Currency());
    EXPECT_EQ(l.QtdeProduto_NaFita("789A"), 0);
}

TEST(ListaItensLotes, CadaEntradaContaComSuaPropriaQuantidade) {
    TListaItens l;
    // The lot text splits this line's 10 units into lot A 5 and lot B 5.
    l.Adicionar(Linha("1001", "789A", 10, "1.00", false, Lotes({{"A", 5}, {"B", 5}})));
    l.Adicionar(Linha("1001", "789A", 2, "1.00", false, Lotes({{"A", 2}})));
    l.Adicionar(Linha("1002", "789C", 4, "1.00", false, Lotes({{"A", 4}})));
    // An item split 5 + 5 holds 5 of each lot, not its whole 10 of each.
    EXPECT_EQ(l.QtdeLote_NaFita("1001", "A"), 7);
    EXPECT_EQ(l.QtdeLote_NaFita("1001", "B"), 5);
    EXPECT_EQ(l.QtdeLote_NaFita("1002", "A"), 4);
    EXPECT_EQ(l.QtdeLote_NaFita("1001", "C"), 0);
    // Removing the first line takes away its 5 of A and 5 of B, leaving only the second line's 2
    // of A.
    l.Retirar(0);
    EXPECT_EQ(l.QtdeLote_NaFita("1001", "A"), 2);
    EXPECT_EQ(l.QtdeLote_NaFita("1001", "B"), 0);
}

TEST(ListaItensMaximo, QuinhentasEUmaLinhasNoMaximo) {
    TListaItens l;
    for (int i = 0; i < 500; ++i) l.Adicionar(Linha(QString::number(i), QString::number(i), 1, "1.00"));
    // Excede_Maximo is false at exactly 500 lines, so the 501st line is still allowed in.
    EXPECT_FALSE(l.Excede_Maximo()) << "with 500 lines the 501st is accepted";
    l.Adicionar(Linha("x", "x", 1, "1.00"));
    EXPECT_TRUE(l.Excede_Maximo()) << "with 501 lines the next is refused";
    // The 501st line was kept, and 501 lines x 1 unit x 1.00 = 501.00.
    EXPECT_EQ(l.Bruto(), C("501.00"));
}

TEST(ListaItensTotais, LinhaComDescontoArredondamentoEMoedas) {
    auto item = Linha("1", "1", 3, "10.00");
    item->InfoProduto.PercDesconto = C("12.5");
    // 3 x 10.00 = 30.00, less 12.5 % (3.75) = 26.25.
    EXPECT_EQ(TListaItens::Total_Linha(*item), C("26.25"));
    item->InfoProduto.PercDesconto = C("0.05");  // 30.00 x 0.05 % = 0.015, half up to 0.02
    EXPECT_EQ(TListaItens::Total_Linha(*item), C("29.98"));

    EXPECT_EQ(ListaItens::Arredondar_2Casas(C("1.2349")), C("1.23"));
    // Only the third decimal decides the rounding: 1.2349 drops to 1.23, while 1.2350 rounds half
    // up to 1.24.
    EXPECT_EQ(ListaItens::Arredondar_2Casas(C("1.2350")), C("1.24"));

    ListaItens::TMoedas m;
    ASSERT_TRUE(ListaItens::Converter_Moedas(C("100.00"), {C("5.00"), C("0.25"), C("1200"), C("6.00")}, m));
    // 100.00 / 5.00 = 20.00, and the peso follows the same division: 100.00 / 0.25 = 400.00.
    EXPECT_EQ(m.Dolar, C("20.00"));
    EXPECT_EQ(m.Peso, C("400.00"));
    // The guarani figure is 100 x 1200 rather than a division.
    EXPECT_EQ(m.Guarani, C("120000"));
    // 100.00 / 6.00 is cut to four places as 16.6667.
    EXPECT_EQ(m.Euro, C("16.6667"));
    ListaItens::TMoedas intactas{C("1"), C("2"), C("3"), C("4")};
    // A zero rate makes the conversion fail, and the output struct must keep its earlier values.
    EXPECT_FALSE(
        ListaItens::Converter_Moedas(C("100.00"), {Currency(), C("0.25"), C("1200"), C("6.00")}, intactas));
    EXPECT_EQ(intactas.Dolar, C("1"));
}

TEST(CadeiaItemRegras, UnitarioPropostoPorOperacaoEBaseDeCusto) {
    TReg_ESTCAD p;
    p.PCusto = C("3.10");
    p.PConsumo = C("6.99");
    p.CustoMedio = 3.05;
    p.CustoContabil = C("2.90");
    p.CustoMedioContabil = 2.87654;
    TReg_ESTCAD semCusto;
    // The base selects the cost for operations 0 and 4: 0 average, 1 cost price, 2 book cost, 3
    // book average rounded to 2.8765, and an unknown base falls back to cost price. Operation 2
    // uses the losses base, 3 and 6 use the consumer price, 7 and 13 use cost price. A product
    // with no cost gives 0.01.
    const struct {
        int operacao, baseTransf, basePerdas;
        const TReg_ESTCAD* produto;
        const char* esperado;
    } casos[] = {
        {0, 0, 0, &p, "3.05"},        {0, 1, 0, &p, "3.10"},        {0, 2, 0, &p, "2.90"},
        {0, 3, 0, &p, "2.8765"},      {0, 9, 0, &p, "3.10"},        {4, 2, 0, &p, "2.90"},
        {1, 0, 0, &p, "3.05"},        {1, 0, 0, &semCusto, "0.01"}, {2, 0, 2, &p, "2.90"},
        {2, 0, 0, &semCusto, "0.01"}, {3, 0, 0, &p, "6.99"},        {6, 0, 0, &p, "6.99"},
        {7, 0, 0, &p, "3.10"},        {13, 0, 0, &p, "3.10"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.operacao);
        EXPECT_EQ(CadeiaItem::Unitario_Proposto(c.operacao, *c.produto, c.baseTransf, c.basePerdas),
                  C(c.esperado));
    }
}

TEST(CadeiaItemRegras, ControladosPorOperacao) {
    // The shared tail of the messages for operations 1 and 3.
    const QString fim =
        " não permitida para notas que contenham produtos controlados (Antibióticos ou Psicotrópicos).";
    EXPECT_EQ(CadeiaItem::Validar_Psico_Finalidade(0, false, false), "");
    EXPECT_EQ(CadeiaItem::Validar_Psico_Finalidade(2, false, false), "");
    EXPECT_EQ(CadeiaItem::Validar_Psico_Finalidade(4, false, false), "");
    EXPECT_EQ(CadeiaItem::Validar_Psico_Finalidade(5, false, false), "");
    // Operation 6 passes only when the second flag is true.
    EXPECT_EQ(CadeiaItem::Validar_Psico_Finalidade(6, true, false), "");
    EXPECT_EQ(CadeiaItem::Validar_Psico_Finalidade(1, false, false), "Saída Não Especificada" + fim);
    EXPECT_EQ(CadeiaItem::Validar_Psico_Finalidade(3, false, false), "Premiações" + fim);
    EXPECT_TRUE(
        CadeiaItem::Validar_Psico_Finalidade(6, false, false).startsWith("Retorno Cliente não permitido"));
    EXPECT_TRUE(
        CadeiaItem::Validar_Psico_Finalidade(7, false, false).startsWith("Uso Consumo não permitido"));
    EXPECT_TRUE(
        CadeiaItem::Validar_Psico_Finalidade(9, false, false).startsWith("Esta operação não é permitida"));
    // With the third flag set, operation 6 gets a different message than with the flag clear.
    EXPECT_TRUE(
        CadeiaItem::Validar_Psico_Finalidade(6, false, true).startsWith("O retorno avulso não é permitido"));
}

}  // namespace
