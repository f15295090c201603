// The sellers a customer return's lines name, and the QR-paid sale, as the run checks them before
// its transaction.
#include <gtest/gtest.h>

#include "documents/ListaItens.h"
#include "tax/ProdutosDig.h"
#include "transfer_screen/RegrasAntesTransacao.h"

namespace {

namespace RA = RegrasAntesTransacao;

TListaItens linhasVendedores(std::initializer_list<int> vendedores) {
    TListaItens lista;
    int n = 0;
    for (int v : vendedores) {
        auto item = std::make_unique<TProdutos_Dig>();
        item->Produto.Codigo = QString::number(1000 + ++n);
        item->Produto.Descricao = QStringLiteral("PRODUTO %1").arg(n);
        TMarcasItem m;
        m.Vendedor = v;
        lista.Adicionar(std::move(item), m);
    }
    return lista;
}

TEST(RegrasAntesTransacao, VendedoresDoRetorno) {
    const QString seguranca990 =
        "O item \"1002 PRODUTO 2\" está vinculado ao vendedor \"990\" e isto não é possível (mensagem de "
        "segurança)";
    struct Caso {
        const char* nome;
        std::initializer_list<int> vendedores;
        QString mensagem;
        QString codigos;
    } casos[] = {
        {"no lines", {}, "", ""},
        {"every line without seller", {0, 0}, "", ""},
        {"each seller once, list order", {7, 0, 3, 7}, "", "7,3"},
        {"990 refuses whatever the others", {4, 990, 5}, seguranca990, ""},
        {"990 after seller 0", {0, 990}, seguranca990, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const TListaItens lista = linhasVendedores(c.vendedores);
        QString codigos = "lixo";
        EXPECT_EQ(RA::Vendedores_Retorno(lista, codigos), c.mensagem);
        EXPECT_EQ(codigos, c.codigos);
    }
    EXPECT_EQ(RA::Conferir_Vendedores(2, 2), "");
    EXPECT_EQ(RA::Conferir_Vendedores(2, 1),
              "Alguns itens estão sem código de vendedor atribuído (mensagem de segurança)");
    EXPECT_EQ(RA::Recusa_PagamentoQR(0), "");
    EXPECT_EQ(RA::Recusa_PagamentoQR(1), "");
    EXPECT_TRUE(
        RA::Recusa_PagamentoQR(2).startsWith("Esta é uma venda que utiliza a Tecnologia de Pagamento QR"));
}

}  // namespace
