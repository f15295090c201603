#pragma once
// The item line over the form (mrq415_itens.cpp, mrq415_pesquisa.cpp): the Enter steps of the item
// edits, the product search, the list and its lines.
#include <QString>

class QWidget;
class TCurrencyEdit;
class TEstadoLancamento;
class TModoInvocacao;
struct TAreasTela;
struct TConfigTela;
struct TControlesCabecalho;
struct TControlesItem;
struct TControlesPartes;
struct TControlesTotais;
struct TObjetosLongosTela;
struct TParView_Reg_Produtos;
struct TReg_ParametrosModulo;
struct TValoresDigitados;

// What the item line asks of the form.
class TFormaItens {
public:
    virtual TValoresDigitados Valores_Digitados() const = 0;
    virtual void Calcular_Totais() = 0;
    virtual void Movimento_Padrao() = 0;
    virtual void Show_ViasImpressao(bool mostrar, bool focarBarra) = 0;
    virtual void ovbProcessarClick() = 0;
    virtual bool Pode_ChamarOutroPrograma() = 0;
    virtual int Get_IndexTipoNota() const = 0;
    virtual int Get_CFOPItem_Selecionado() = 0;

protected:
    ~TFormaItens() = default;
};

class TItensTela {
public:
    TItensTela(TFormaItens& forma, QWidget& tela, TEstadoLancamento& estado, const TModoInvocacao& modo,
               const TConfigTela& config, const TReg_ParametrosModulo& parametros,
               TObjetosLongosTela& objetos, TControlesCabecalho& cabecalho, TControlesPartes& paginas,
               TControlesItem& linhaItem, TControlesTotais& totais, TAreasTela& areas)
        : forma_(forma),
          tela_(tela),
          estado_(estado),
          modo_(modo),
          config_(config),
          parametros_(parametros),
          objetos_(objetos),
          cabecalho_(cabecalho),
          paginas_(paginas),
          linhaItem_(linhaItem),
          totais_(totais),
          a_(areas) {}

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
    // Reads the item limit of the print structure (-1 while none applies or when it cannot be read);
    // "" or the message that tells why it cannot be read.
    QString Ler_LimiteItensImpressao();
    int LimiteItensImpressao() const { return limiteItensImpressao_; }
    // A new entry reads the limit again.
    void Esquecer_LimiteItensImpressao() {
        limiteItensImpressao_ = -1;
        chaveLimiteImpressao_.clear();
    }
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
    TFormaItens& forma_;
    QWidget& tela_;
    TEstadoLancamento& estado_;
    const TModoInvocacao& modo_;
    const TConfigTela& config_;
    const TReg_ParametrosModulo& parametros_;
    TObjetosLongosTela& objetos_;
    TControlesCabecalho& cabecalho_;
    TControlesPartes& paginas_;
    TControlesItem& linhaItem_;
    TControlesTotais& totais_;
    // The item limit of the printed note as last read, and the inputs of that read.
    int limiteItensImpressao_ = -1;
    QString chaveLimiteImpressao_;
    TAreasTela& a_;
    // The product search is open (its window waits): a second one does not open over it.
    bool pesquisaAberta_ = false;
};
