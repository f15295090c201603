// Seller rules and the commission of a customer return: the seller of the note, different sellers,
// the reduction rule by discount, the seller's password once per entry, and the commission of each
// item from the origin sale or from the seller's table, to the cent.
#include <gtest/gtest.h>

#include <QFile>

#include "masterdata/uClass_Vendedor.h"
#include "testing/Moeda.h"
#include "testing/Printers.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/PartesLancamento.h"
#include "transfer_screen/RegrasComissao.h"

namespace {

namespace K = RegrasComissao;

TEST(RegrasComissaoVendedor, VendedorDaNotaEVendedoresDiferentes) {
    EXPECT_EQ(K::Get_VendedorNota(7, {12, 12, 0}), 12);
    EXPECT_EQ(K::Get_VendedorNota(7, {12, 15}), 990);
    EXPECT_EQ(K::Get_VendedorNota(7, {0, -1}), 7);
    EXPECT_EQ(K::Get_VendedorNota(7, {}), 7);
    const struct {
        const char* edit;
        std::vector<int> itens;
        bool diferentes;
    } casos[] = {{"12", {12, 15}, true}, {"", {12, 15}, true},   {"", {12}, false},    {"12", {0, 0}, false},
                 {"12", {12, 0}, false}, {"15", {12, 12}, true}, {" 12 ", {12}, false}};
    for (const auto& k : casos)
        EXPECT_EQ(K::Has_VendedoresDiferentes(k.edit, k.itens), k.diferentes) << k.edit;
}

TEST(RegrasComissaoReducao, FaixasInclusivasUltimaVenceCurtaPara) {
    const QString regra =
        "000010000050"
        "100020000100"
        "150030000200"
        "2000300";
    const struct {
        const char* desconto;
        const char* reducao;
        const char* mensagem;
    } casos[] = {{"5", "0.50", "000010000050"},    {"10", "1.00", "100020000100"},
                 {"17.5", "2.00", "150030000200"}, {"20", "2.00", "150030000200"},
                 {"25", "2.00", "150030000200"},   {"35", "0", ""}};
    for (const auto& k : casos) {
        const K::TReducao r = K::Get_Regra_ReducaoComissao(regra, C(k.desconto));
        EXPECT_EQ(r.Reducao, C(k.reducao)) << k.desconto;
        EXPECT_EQ(r.Mensagem, k.mensagem) << k.desconto;
    }
    // The entry cut short ends the scan before it: 25 % finds nothing past the third entry.
    EXPECT_EQ(K::Get_Regra_ReducaoComissao("000010000050", C("25")).Reducao, Currency());
    EXPECT_TRUE(K::isOperacaoComComissao(true, 14));
    EXPECT_TRUE(K::isOperacaoComComissao(true, 23));
    EXPECT_FALSE(K::isOperacaoComComissao(false, 14));
    EXPECT_FALSE(K::isOperacaoComComissao(true, 5));
}

TEST(RegrasComissaoSenha, UmaVezPorLancamentoEDeNovoAoTrocar) {
    TPartesLancamento partes;
    int perguntas = 0;
    bool aceita = false;
    const auto identifica = [&](int codigo) {
        ++perguntas;
        EXPECT_EQ(codigo, 2);
        return aceita;
    };
    EXPECT_EQ(partes.Validar_SenhaVendedor(false, 2, identifica), "");
    EXPECT_EQ(perguntas, 0);
    EXPECT_EQ(partes.Validar_SenhaVendedor(true, 2, identifica),
              "Informe a senha correta do vendedor para continuar");
    aceita = true;
    EXPECT_EQ(partes.Validar_SenhaVendedor(true, 2, identifica), "");
    EXPECT_EQ(partes.Validar_SenhaVendedor(true, 2, identifica), "");
    EXPECT_EQ(perguntas, 2);
    partes.ovtVendedorChange();
    EXPECT_EQ(partes.Validar_SenhaVendedor(true, 2, identifica), "");
    EXPECT_EQ(perguntas, 3);
}

class RegrasComissaoCalculo : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        mrqtest::useDatabase();
        QFile demo(mrqtest::sourceDir() + "/db/demo/03_masterdata_cadastros.sql");
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
        mrqtest::execSql(QString::fromUtf8(demo.readAll()));
    }
    static K::TItemComissao item(int vendedor, int qtde, const char* unitario, const char* desconto,
                                 const char* taxaGeral) {
        K::TItemComissao i;
        i.Vendedor = vendedor;
        i.Quantidade = qtde;
        i.ValorUnitario = C(unitario);
        i.Desconto = C(desconto);
        i.TipoProduto = Currency::fromInteger(1);
        i.TaxaGeral = C(taxaGeral);
        i.Taxas = {C("9"), C("8"), C("7"), C("6")};
        i.Preco = C("12.00");
        i.Preco2 = C("11.00");
        i.SeqOrigem = 1;
        i.Texto = "DIPIRONA 500MG";
        return i;
    }
    static K::TContextoComissao retorno(bool semVenda) {
        K::TContextoComissao k;
        k.Operacao = 6;
        k.RetornoSemVenda = semVenda;
        k.VendedorTela = "1";
        return k;
    }
};

TEST_F(RegrasComissaoCalculo, ItemDaVendaOuDaTabelaDoVendedor) {
    TClass_Vendedor vendedor(3);
    QString status;
    vendedor.Consultar("1", false, "CÓDIGO DO VENDEDOR", status);
    ASSERT_EQ(status, "");
    vendedor.Carregar_Lista_TP_Comissao(status);
    ASSERT_EQ(status, "");
    // Based on a sale: 0.50 per unit returned twice gives 1.00.
    const K::OrigemComissao origem = [](const K::TItemComissao&) {
        return K::TComissaoOrigem{QString(), C("0.50"), C("0.60")};
    };
    K::TItemComissao i = item(0, 2, "10.00", "0", "5");
    EXPECT_EQ(K::Calcular_Comissao_Item(vendedor, i, retorno(false), origem), "");
    EXPECT_EQ(i.Comissao1, C("1.00"));
    EXPECT_EQ(i.Comissao2, C("1.20"));
    EXPECT_TRUE(i.Calculada);
    // A line the sale does not have gives none; a failing read stops the posting.
    const K::OrigemComissao falta = [](const K::TItemComissao&) {
        return K::TComissaoOrigem{"<.EOF.>", {}, {}};
    };
    EXPECT_EQ(K::Calcular_Comissao_Item(vendedor, i, retorno(false), falta), "");
    EXPECT_EQ(i.Comissao1, Currency());
    EXPECT_FALSE(i.Calculada);
    const K::OrigemComissao erro = [](const K::TItemComissao&) {
        return K::TComissaoOrigem{"Lost connection", {}, {}};
    };
    EXPECT_EQ(K::Calcular_Comissao_Item(vendedor, i, retorno(false), erro), "Lost connection");
    // Without a sale: a commission of 0.004 records 0.01.
    i = item(0, 1, "0.40", "0", "1");
    EXPECT_EQ(K::Calcular_Comissao_Item(vendedor, i, retorno(true), {}), "");
    EXPECT_EQ(i.Comissao1, C("0.01"));
    EXPECT_EQ(i.Comissao2, C("0.01"));
    // 10 x 10.00 less 10 % at 5 %: 4.50, reduced by the later of the two matching entries (1 %).
    i = item(0, 10, "10.00", "10", "5");
    EXPECT_EQ(K::Calcular_Comissao_Item(vendedor, i, retorno(true), {}), "");
    EXPECT_EQ(i.Comissao1, C("4.455"));
    EXPECT_EQ(i.Mensagem, "100020000100");
    // An exempt seller keeps it whole; a promotion sale kind is not reduced either.
    auto isento = retorno(true);
    isento.VendedorTelaIsento = true;
    EXPECT_EQ(K::Calcular_Comissao_Item(vendedor, i, isento, {}), "");
    EXPECT_EQ(i.Comissao1, C("4.50"));
    i.TipoVenda = 14;
    EXPECT_EQ(K::Calcular_Comissao_Item(vendedor, i, retorno(true), {}), "");
    EXPECT_EQ(i.Comissao1, C("4.50"));
    // A product type the seller earns nothing on; an operation other than 6.
    i.TipoProduto = Currency::fromInteger(3);
    EXPECT_EQ(K::Calcular_Comissao_Item(vendedor, i, retorno(true), {}), "");
    EXPECT_EQ(i.Comissao1, Currency());
    auto outra = retorno(true);
    outra.Operacao = 1;
    i = item(0, 10, "10.00", "0", "5");
    EXPECT_EQ(K::Calcular_Comissao_Item(vendedor, i, outra, {}), "");
    EXPECT_EQ(i.Comissao1, Currency());
}

TEST_F(RegrasComissaoCalculo, TotaisDaNotaEVendedorDeCadaItem) {
    TClass_Vendedor tela(3);
    std::vector<K::TItemComissao> itens{item(0, 2, "10.00", "0", "5"), item(0, 1, "20.00", "0", "5")};
    K::TTotaisComissao totais;
    EXPECT_EQ(K::Calcular_Comissao(itens, tela, retorno(true), {}, totais), "");
    EXPECT_EQ(totais.Comissao, C("2.00"));
    EXPECT_EQ(totais.TotalPreco, C("36.00"));
    EXPECT_EQ(totais.TotalPreco2, C("33.00"));
    // Items of different sellers read each one; seller 3 earns on type 1 too, an unknown one stops.
    itens = {item(1, 1, "10.00", "0", "5"), item(3, 1, "10.00", "0", "5")};
    EXPECT_EQ(K::Calcular_Comissao(itens, tela, retorno(true), {}, totais), "");
    EXPECT_EQ(totais.Comissao, C("1.00"));
    itens = {item(1, 1, "10.00", "0", "5"), item(77, 1, "10.00", "0", "5")};
    const QString falha = K::Calcular_Comissao(itens, tela, retorno(true), {}, totais);
    EXPECT_TRUE(falha.startsWith("Erro consultando vendedor \"77\": ")) << falha.toStdString();
    // Outside operation 6 the totals are only cleared.
    auto outra = retorno(true);
    outra.Operacao = 0;
    EXPECT_EQ(K::Calcular_Comissao(itens, tela, outra, {}, totais), "");
    EXPECT_EQ(totais.TotalPreco, Currency());
}

}  // namespace
