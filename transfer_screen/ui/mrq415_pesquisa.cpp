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
    if (!objetos_.ViewProdutos) objetos_.ViewProdutos = std::make_unique<TClass_View_Produtos>(parametros_);
    TParView_FiltroProdutos filtro;
    filtro.Tabela = kCanalPesquisa;
    TClass_View_Produtos::Init_Parametros(filtro);
    filtro.Descricao = texto;
    filtro.PrimeiraPagina =
        estado_.Operacao() == OperacoesNota::TransferenciaImobilizado ? kPaginaImobilizados : 0;
    std::uint8_t opcoes = 0;
    if (sobAEdicao) {
        opcoes |= kJanelaCompacta;
        filtro.JanelaTopo = tela_.y() + linhaItem_.ovtBarra->mapTo(&tela_, QPoint(0, 0)).y();
        filtro.JanelaEsquerda = tela_.x();
    }
    TParView_Reg_Produtos escolhido;
    Criar_Form_Class_Produtos(parametros_, filtro, *objetos_.ViewProdutos, 0, opcoes, escolhido);
    return escolhido;
}

// The chosen bar code goes into the edit and the chain runs on it.
void TItensTela::Bipar_Escolhido(const QString& codBarra) {
    estado_.DigitacaoBloqueada = false;
    linhaItem_.ovtBarra->setText(codBarra);
    ovtBarraKeyPress(linhaItem_.ovtBarra);
}

void TItensTela::ovtBarraKeyDown() {
    if (estado_.DigitacaoBloqueada || linhaItem_.ovtBarra->isReadOnly()) return;
    estado_.DigitacaoBloqueada = true;
    TParView_Reg_Produtos escolhido;
    try {
        escolhido = Abrir_PesquisaProduto(QString(), false);
    } catch (...) {
        estado_.DigitacaoBloqueada = false;
        throw;
    }
    estado_.DigitacaoBloqueada = false;
    if (escolhido.Codigo != 0 && !linhaItem_.ovtBarra->isReadOnly()) Bipar_Escolhido(escolhido.CodBarra);
}

void TItensTela::Pesquisar_Produto(const QString& texto) {
    if (estado_.DigitacaoBloqueada || pesquisaAberta_) return;
    pesquisaAberta_ = true;
    estado_.DigitacaoBloqueada = true;
    TParView_Reg_Produtos escolhido;
    try {
        escolhido = Abrir_PesquisaProduto(texto, true);
    } catch (...) {
        pesquisaAberta_ = false;
        estado_.DigitacaoBloqueada = false;
        throw;
    }
    pesquisaAberta_ = false;
    estado_.DigitacaoBloqueada = false;
    if (!escolhido.CodBarra.isEmpty()) {
        Bipar_Escolhido(escolhido.CodBarra);
        return;
    }
    linhaItem_.ovtBarra->setText(texto);
    linhaItem_.ovtBarra->setSelection(1, static_cast<int>(texto.size()) - 1);
    linhaItem_.ovtBarra->setFocus();
}
