#pragma once
// The item line over the form (mrq415_itens.cpp, mrq415_pesquisa.cpp): the Enter steps of the item
// edits, the product search, the list and its lines.
#include "transfer_screen/ui/mrq415.h"

struct TAreasTela;

class TItensTela {
public:
    TItensTela(TFMRQ415& form, TAreasTela& areas) : f_(form), a_(areas) {}

    void ovtBarraKeyPress(QWidget* sender);
    // Product search from the barcode edit (mrq415_pesquisa.cpp): F2/F12 open it empty, a text that
    // is not a number opens it on that text.
    void ovtBarraKeyDown();
    void Pesquisar_Produto(const QString& texto);
    void Show_InfoFitaDetalhe();
    void ViewProdutosKeyPress();
    void Limpar_CamposItem();
    void Limpar_ProdutoRecusado(bool manterCodigo);
    void ViewProdutosKeyDown();
    // Reads the item limit of the print structure into the form (-1 while none applies or when it
    // cannot be read); "" or the message that tells why it cannot be read.
    QString Ler_LimiteItensImpressao();
    // The per-item CFOP changed: the item limit of its print structure is read again.
    void BoxCFOPItemChange();
    void Passo_Vias();
    bool Passo_Barra();
    bool Passo_Qtde();
    void Passo_Unitario();
    void Mover_ParaPartes();
    void Mostrar_ProdutoNaoLocalizado();
    void Mostrar_Linha(int linha, bool nova);
    void Desistir_Item();
    TParView_Reg_Produtos Abrir_PesquisaProduto(const QString& texto, bool sobAEdicao);
    void Bipar_Escolhido(const QString& codBarra);
    void Habilitar_EditValor(TCurrencyEdit* edit, bool habilitar, bool limpar);

private:
    TFMRQ415& f_;
    TAreasTela& a_;
};
