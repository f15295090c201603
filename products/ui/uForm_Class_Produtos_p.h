#pragma once
// The parts of the product search window, shared by its files: one class per kind of tab (the
// controls of a page, its own checks before a run and the keys of its own code edits), the detail
// panel, the result list, the lot expiries both read, and the modules the list's function keys
// open. The window (uForm_Class_Produtos.h) holds them and keeps the handlers.

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/host/HostRecords.h"
#include "products/ConsultaProdutosRegras.h"
#include "products/uClass_View_Produtos.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TClass_Lote;
class TClass_TipoProduto;
class TMMButton;
class Tfform_class_produtos;

namespace ConsultaProdutosTela {

inline constexpr int kIconeAviso = 0;
// The search edits: their least width, and that of the compact window.
inline constexpr int kLarguraEdicao = 300;
inline constexpr int kLarguraCompacta = 207;

// A label named `nome` on `pai`.
QLabel* Rotulo(QWidget* pai, const QString& nome, const QString& legenda = {});
// The suffix of a page's copies of a control ("" for page 0).
QString Sufixo(int pagina);
QString Texto(const ShortString& s);
// The caption of a page's tab.
QString TituloPagina(int pagina);

}  // namespace ConsultaProdutosTela

// One tab of the search: its heading, search edit, row-limit box, close button, alternatives and
// warning labels. The kinds of tab with controls of their own derive from it.
class TPaginaConsultaProdutos {
public:
    TPaginaConsultaProdutos(Tfform_class_produtos& form, int pagina) : form_(form), pagina_(pagina) {}
    virtual ~TPaginaConsultaProdutos() = default;
    TPaginaConsultaProdutos(const TPaginaConsultaProdutos&) = delete;
    TPaginaConsultaProdutos& operator=(const TPaginaConsultaProdutos&) = delete;

    // The tab's widget, owned by the tab widget from then on.
    QWidget* Criar();
    int Pagina() const { return pagina_; }
    QWidget* Widget() const { return widget_; }
    QLabel* Figura() const { return figura_; }
    QLineEdit* Edicao() const { return edicao_; }
    QComboBox* Box() const { return box_; }
    QLabel* Alerta() const { return alerta_; }
    QLabel* Similar() const { return similar_; }
    TMMButton* Fechar() const { return fechar_; }

    // The control that takes the focus when the page is chosen.
    virtual QLineEdit* Entrada() const { return edicao_; }
    // Every edit of the page emptied.
    virtual void Limpar();
    // The page's own check before a run: false stops it (the page has said why).
    virtual bool PodePesquisar(const ConsultaProdutos::Pedido&) { return true; }
    // What the page's own controls add to a run.
    virtual void Preenche_Pedido(ConsultaProdutos::Pedido&) const {}
    // Esc in the search edit: true when the page moved the focus itself.
    virtual bool EscNaEdicao() { return false; }
    // A typed key the search edit does not take.
    virtual bool RecusaTecla(QKeyEvent*) const { return false; }
    // The page's code edit (supplier, section), and a key on it: true drops the key.
    virtual bool isCodigo(const QObject*) const { return false; }
    virtual bool TeclaCodigo(QKeyEvent*) { return false; }

protected:
    // Controls left of the search edit; the grid column of the search edit.
    virtual int Monta_Codigo(QGridLayout*, QWidget*) { return 0; }
    // Controls right of the alternatives label.
    virtual void Monta_Opcoes(QGridLayout*, QWidget*, int /*coluna*/) {}
    virtual QString Cabecalho() const;

    Tfform_class_produtos& form_;
    const int pagina_;

private:
    void Monta_Visualizacao(QGridLayout* g, QWidget* w);

    QWidget* widget_ = nullptr;
    QLabel* figura_ = nullptr;
    QLineEdit* edicao_ = nullptr;
    QComboBox* box_ = nullptr;
    QLabel* alerta_ = nullptr;
    QLabel* similar_ = nullptr;
    TMMButton* fechar_ = nullptr;
};

namespace ConsultaProdutosTela {
// The tab of `pagina`, of its kind.
std::unique_ptr<TPaginaConsultaProdutos> Nova_Pagina(Tfform_class_produtos& form, int pagina,
                                                     const TReg_ParametrosModulo& parametros);
}  // namespace ConsultaProdutosTela

// The lot expiries of the listed products in the logged branch and the lot-controlled types.
class TVencimentoProdutos {
public:
    TVencimentoProdutos(const TReg_ParametrosModulo& parametros, const TParView_FiltroProdutos& filtro);
    ~TVencimentoProdutos();

    // The lot-controlled types and the earliest lots of the codes; false (after the warning) when the
    // types cannot be read.
    bool Carrega(const QStringList& codigos);
    // Earliest lot expiry of the product in the logged branch ("mm/yyyy"), or `padrao`.
    QString VencimentoLote(const TParView_Reg_Produtos& r, const QString& padrao) const;
    bool isVencendoMes(const TParView_Reg_Produtos& r, const QString& texto, bool usarLotes) const;
    // The type's own lot-control switch in the logged branch.
    bool TipoControlaLote(const TParView_Reg_Produtos& r);
    // The product or its type controls lots.
    bool ControlaLote(const TParView_Reg_Produtos& r);
    bool isTipoListadoLote(const TParView_Reg_Produtos& r) const;

private:
    const TReg_ParametrosModulo& parametros_;
    const TParView_FiltroProdutos& filtro_;
    std::unique_ptr<TClass_TipoProduto> tipos_;
    std::unique_ptr<TClass_Lote> lote_;
    QString tiposLote_;  // ",1.00,3.00," of the lot-controlled types
};

// The detail panel below the list: the selected product's data and special prices.
class TDetalheConsultaProdutos {
public:
    TDetalheConsultaProdutos(const TReg_ParametrosModulo& parametros, TVencimentoProdutos& vencimentos)
        : parametros_(parametros), vencimentos_(vencimentos) {}

    QFrame* Criar(QWidget* pai);
    QFrame* Painel() const { return pnlConsulta; }
    QLabel* Rotulo(const QString& nome) const { return rotulos_.value(nome); }
    // The exchange-rate and fixed-asset lines, and the prices by the user's rights.
    void Ajusta_Visibilidade(const ConsultaProdutos::Direitos& direitos);
    void Patrimonio(bool visivel);
    void Mostra(const TParView_Reg_Produtos& r, const ConsultaProdutos::Direitos& direitos,
                bool ocultarDigitos);

private:
    void Visibilidade_Precos(const ConsultaProdutos::Direitos& direitos);
    void Mostra_Promocao(const TParView_Reg_Produtos& r, const ConsultaProdutos::Direitos& direitos);
    void Mostra_Especiais(const TParView_Reg_Produtos& r, bool precos);
    void Destaca_MenorPreco();
    void Mostra_Cadastro(const TParView_Reg_Produtos& r);
    void Mostra_Moedas(const TParView_Reg_Produtos& r);
    void Poe(const char* nome, const QString& texto);
    void Mostra_Linha(const char* nome, bool visivel);

    const TReg_ParametrosModulo& parametros_;
    TVencimentoProdutos& vencimentos_;
    QFrame* pnlConsulta = nullptr;
    QMap<QString, QLabel*> rotulos_;  // detail values and captions by object name
};

// The result list: its columns, rows, pictures and sorting.
class TListaConsultaProdutos {
public:
    explicit TListaConsultaProdutos(TVencimentoProdutos& vencimentos) : vencimentos_(vencimentos) {}

    QTreeWidget* Criar(QWidget* pai);
    void Ajusta_Colunas(const TParView_FiltroProdutos& filtro, const ConsultaProdutos::Direitos& direitos);
    int Localiza_Coluna(const QString& titulo) const { return colunas_.indexOf(titulo); }
    // The rows of the view's result; false when the lot-controlled types could not be read.
    bool Carrega(const TClass_View_Produtos& view, const TParView_FiltroProdutos& filtro,
                 const ConsultaProdutos::Direitos& direitos, const TReg_ParametrosModulo& parametros,
                 bool procurarVinculos, const QString& buscado);
    void Ordena(int coluna);
    static int Get_Index(QTreeWidgetItem* item);
    void Linha_Focada();

private:
    QTreeWidgetItem* Nova_Linha(const TParView_Reg_Produtos& r, int indice, const QDate& hoje,
                                const ConsultaProdutos::Direitos& direitos);
    static void Figura_Similar(QTreeWidgetItem* item, int coluna, const QString& icone);

    TVencimentoProdutos& vencimentos_;
    QTreeWidget* ViewConsulta = nullptr;
    QStringList colunas_;
    QMap<std::int32_t, std::int32_t> reservas_;
    int colunaOrdem_ = -1;
    bool ordemAscendente_ = true;
};

// The sibling modules the list's function keys open for a product, with the bar codes masked or not.
class TTeclasConsultaProdutos {
public:
    TTeclasConsultaProdutos(const TReg_ParametrosModulo& parametros, bool ocultarDigitos)
        : parametros_(parametros), ocultar_(ocultarDigitos) {}

    // F2: the leaflet; `avisaSemBase` when the key line offers it without the leaflet base.
    void Bula(const TParView_Reg_Produtos& r, bool avisaSemBase) const;
    // F3: the PBM offers of the product.
    void ItensPBM(const TParView_Reg_Produtos& r) const;
    // F5: the orders of the product.
    void Encomendas(const TParView_Reg_Produtos& r) const;
    // F7: the electronic magazine.
    void RevistaEletronica() const;
    // F8: the stock of the branches.
    void EstoqueFiliais(const TParView_Reg_Produtos& r) const;
    // F9: the substance chosen in its module; the codes of its products, "" for none.
    QString Substancias(const TParView_Reg_Produtos& r, const QString& descricao) const;
    // F10: the promotion rules.
    void RegrasDesconto(const TParView_Reg_Produtos& r) const;

private:
    const TReg_ParametrosModulo& parametros_;
    bool ocultar_;
};
