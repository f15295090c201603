// The product search opened from the barcode edit: F2 or F12 opens it empty, a text that is not a
// number opens it on that text under the edit. A chosen product runs through the item chain as if
// its bar code had been scanned.
#include <QLineEdit>

#include "documents/OperacoesNota.h"
#include "products/uClass_View_Produtos.h"
#include "products/ui/uForm_Class_Produtos.h"
#include "transfer_screen/ui/mrq415.h"
#include "transfer_screen/ui/mrq415_itens.h"

namespace {
constexpr std::uint8_t kJanelaCompacta = 0x02;
constexpr std::uint8_t kPaginaImobilizados = 6;
// The search's own query channel; the entry waits while the window is open.
constexpr std::int32_t kCanalPesquisa = 1;
}  // namespace

TParView_Reg_Produtos TItensTela::Abrir_PesquisaProduto(const QString& texto, bool sobAEdicao) {
    // Made on the first search, not with the form: most entries never open it.
    if (!f_.objetos_.ViewProdutos)
        f_.objetos_.ViewProdutos = std::make_unique<TClass_View_Produtos>(f_.parametros_);
    TParView_FiltroProdutos filtro;
    filtro.Tabela = kCanalPesquisa;
    TClass_View_Produtos::Init_Parametros(filtro);
    filtro.Descricao = texto;
    filtro.PrimeiraPagina =
        f_.estado_.Operacao() == OperacoesNota::TransferenciaImobilizado ? kPaginaImobilizados : 0;
    std::uint8_t opcoes = 0;
    if (sobAEdicao) {
        opcoes |= kJanelaCompacta;
        filtro.JanelaTopo = f_.y() + f_.linhaItem_.ovtBarra->mapTo(&f_, QPoint(0, 0)).y();
        filtro.JanelaEsquerda = f_.x();
    }
    TParView_Reg_Produtos escolhido;
    Criar_Form_Class_Produtos(f_.parametros_, filtro, *f_.objetos_.ViewProdutos, 0, opcoes, escolhido);
    return escolhido;
}

// The chosen bar code goes into the edit and the chain runs on it.
void TItensTela::Bipar_Escolhido(const QString& codBarra) {
    f_.estado_.DigitacaoBloqueada = false;
    f_.linhaItem_.ovtBarra->setText(codBarra);
    ovtBarraKeyPress(f_.linhaItem_.ovtBarra);
}

void TItensTela::ovtBarraKeyDown() {
    if (f_.estado_.DigitacaoBloqueada || f_.linhaItem_.ovtBarra->isReadOnly()) return;
    f_.estado_.DigitacaoBloqueada = true;
    TParView_Reg_Produtos escolhido;
    try {
        escolhido = Abrir_PesquisaProduto(QString(), false);
    } catch (...) {
        f_.estado_.DigitacaoBloqueada = false;
        throw;
    }
    f_.estado_.DigitacaoBloqueada = false;
    if (escolhido.Codigo != 0 && !f_.linhaItem_.ovtBarra->isReadOnly()) Bipar_Escolhido(escolhido.CodBarra);
}

void TItensTela::Pesquisar_Produto(const QString& texto) {
    if (f_.estado_.DigitacaoBloqueada || f_.pesquisaAberta_) return;
    f_.pesquisaAberta_ = true;
    f_.estado_.DigitacaoBloqueada = true;
    TParView_Reg_Produtos escolhido;
    try {
        escolhido = Abrir_PesquisaProduto(texto, true);
    } catch (...) {
        f_.pesquisaAberta_ = false;
        f_.estado_.DigitacaoBloqueada = false;
        throw;
    }
    f_.pesquisaAberta_ = false;
    f_.estado_.DigitacaoBloqueada = false;
    if (!escolhido.CodBarra.isEmpty()) {
        Bipar_Escolhido(escolhido.CodBarra);
        return;
    }
    f_.linhaItem_.ovtBarra->setText(texto);
    f_.linhaItem_.ovtBarra->setSelection(1, static_cast<int>(texto.size()) - 1);
    f_.linhaItem_.ovtBarra->setFocus();
}
