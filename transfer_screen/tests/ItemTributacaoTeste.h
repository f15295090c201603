#pragma once
// What the tests of the item tax rules share: the item's CFOP box without a window, and a line of a
// demo product as the item chain starts it (product record, quantity, unit value, main group).

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>
#include <vector>

#include "documents/ListaItens.h"
#include "products/uClass_Produto.h"
#include "tax/ProdutosDig.h"
#include "testing/Moeda.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/TributacaoItem.h"

namespace mrqtest {

// A CFOP box without a window.
class CaixaCFOPTeste final : public TCaixaCFOP {
public:
    QStringList itens;
    int selecionado = -1;
    bool disponivel = true;
    bool oculta = false;
    int onChange = 0;

    void Limpar() override {
        itens.clear();
        selecionado = -1;
    }
    void Adicionar(const QString& texto) override { itens << texto; }
    int Qtde() const override { return static_cast<int>(itens.size()); }
    QString Texto(int i) const override { return itens.value(i); }
    int Selecionado() const override { return selecionado; }
    void Selecionar(int i) override { selecionado = i; }
    void RodarOnChange() override { ++onChange; }
    bool Disponivel() const override { return disponivel; }
    bool Oculta() const override { return oculta; }
};

inline std::unique_ptr<TProdutos_Dig> linhaProduto(const char* codigo, int qtde, const char* unitario) {
    auto i = std::make_unique<TProdutos_Dig>();
    TClass_Produto produto(3);
    QString status;
    produto.Consultar(QString::fromLatin1(codigo), false, 1, status);
    EXPECT_EQ(status, QString()) << codigo;
    produto.Get_Reg_ESTCAD(i->Produto);
    i->InfoProduto.Quantidade = qtde;
    i->InfoProduto.ValorUnitario = C(unitario);
    i->InfoProduto.GrupoPrincipal = static_cast<std::uint8_t>(
        mrqtest::queryValue(QStringLiteral("select tdp_grupo_principal from esttdp join estcad on "
                                           "cad_tipo_produto = tdp_tipo_produto where cad_codigo = %1")
                                .arg(QString::fromLatin1(codigo)))
            .toInt());
    return i;
}

// A line of a demo product admitted by the tax rules and added to `itens` with the marks the item
// chain sets: its lot list (lot control), loss reason and sequence in the returned sale.
inline void adicionarLinha(TListaItens& itens, TTributacaoItem& tela, TCaixaCFOP& caixa, const char* codigo,
                           int qtde, const char* unitario, const QString& lotes = QString(), int motivo = 0,
                           int seqVenda = -1) {
    std::unique_ptr<TProdutos_Dig> i = linhaProduto(codigo, qtde, unitario);
    i->InfoProduto.Lotes = lotes;
    i->InfoProduto.SeqItemOrigem = seqVenda;
    ASSERT_EQ(tela.Admitir_TributacaoItem(caixa, *i), QString()) << codigo;
    TMarcasItem m;
    m.ControlaLote = !lotes.isEmpty();
    m.MotivoPerda = static_cast<std::uint8_t>(motivo);
    itens.Adicionar(std::move(i), m);
}

}  // namespace mrqtest
