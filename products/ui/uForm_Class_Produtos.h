#pragma once
// The product search screen: nine tabs of searches over the product view, the result list with
// its detail panel, the function keys of the list and the product handed back to the caller. The
// rules live in ConsultaProdutosRegras and the run's lookups in ConsultaProdutosDados; this window
// holds the handlers, and its parts (a class per kind of tab, the list, the detail panel, the
// modules of the function keys) are in uForm_Class_Produtos_p.h, in files beside this one.

#include <QDialog>
#include <QList>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/host/HostRecords.h"
#include "products/ConsultaProdutosRegras.h"
#include "products/uClass_View_Produtos.h"

class QCheckBox;
class QVBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QStatusBar;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TClass_Produto;
class TDetalheConsultaProdutos;
class TListaConsultaProdutos;
class TPaginaConsultaProdutos;
class TTitlebtn;
class TVencimentoProdutos;
struct TReg_DesdobraAux;

// Option bits of the entry.
namespace OpcoesConsulta {
inline constexpr std::uint8_t OcultarUltDigitos = 1;
inline constexpr std::uint8_t ConsultaRapida = 2;
inline constexpr std::uint8_t AbrirAlternativos = 4;
}  // namespace OpcoesConsulta

class Tfform_class_produtos : public QDialog {
    Q_OBJECT
public:
    Tfform_class_produtos(const TReg_ParametrosModulo& parametros, const TParView_FiltroProdutos& filtro,
                          TClass_View_Produtos& view, std::uint8_t liberado, std::uint8_t opcoes,
                          QWidget* parent = nullptr);
    ~Tfform_class_produtos() override;

    bool isShowConsultaRapida() const { return opcoes_ & OpcoesConsulta::ConsultaRapida; }
    bool isOcultarUltDigitosCodBarra() const {
        return (opcoes_ & OpcoesConsulta::OcultarUltDigitos) || !direitos_.SelecaoLivre();
    }
    const TParView_Reg_Produtos& Resultado() const { return resultado_; }
    // Column helpers of the list.
    int Localiza_Coluna(const QString& titulo) const;

    void FormShow();
    void AjustaTela_ConsultaRapida();

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;
    // Closing by any road writes the "Somente Mix" setting.
    void done(int r) override;

private:
    // The tabs hand their close buttons and row-limit boxes to the window's handlers.
    friend class TPaginaConsultaProdutos;

    void Monta_Tela();
    void Monta_Rodape(QVBoxLayout* v);
    void FormShow_Teclas();
    void FormShow_Visualizacao();
    void FormShow_Inicial(int pagina);
    bool Tecla_Janela(QKeyEvent* k);
    bool Tecla_Alt(QKeyEvent* k);
    bool Tecla_Edicao(QLineEdit* e, QKeyEvent* k);
    bool Tecla_Visualizacao(QKeyEvent* k);
    bool Tecla_Lista(QKeyEvent* k);
    void Foco_Edicao(QObject* obj, QEvent* ev);
    bool Caractere_ParaBusca(QKeyEvent* k);
    void PageForm_ConsultaChange(int pagina);
    void Foca_Entrada();
    void Pesquisar(const QString& texto);
    ConsultaProdutos::Pedido Monta_Pedido(const QString& texto) const;
    void Executa_Pesquisa(ConsultaProdutos::Pedido p);
    void Carrega_View();
    // The text the user searched, as the working filter holds it (bar code or description).
    QString TextoBuscado() const;
    // The close button's click: closes only while the button is enabled, and enables it again.
    void ovbFecharClick();
    // Every page's close button enabled again (mouse over a page header, a character typed).
    void Habilita_Fechar();
    bool isAreaFechar(QObject* obj) const;
    void Procura_Detalhamento(QTreeWidgetItem* item);
    void Carrega_BarrasVinculadas(const TParView_Reg_Produtos& r);
    void ViewConsultaDblClick();
    void ViewConsultaKeyDown(int tecla);
    void Tecla_Produto(int tecla, const TParView_Reg_Produtos& r);
    void ViewConsultaColumnClick(int coluna);
    void Substancias(const TParView_Reg_Produtos& r);
    bool Carrega_Similares();
    bool Lista_Similares(const QStringList& codigos);
    void Exibe_Similares(bool mostrar);
    void BoxVisualizacaoChange(int indice);
    const TParView_Reg_Produtos* Produto_Atual() const;
    TPaginaConsultaProdutos& Pagina(int pagina) const;
    TPaginaConsultaProdutos& Pagina_Atual() const;
    QLineEdit* Edicao(int pagina) const;
    void Linha_Focada();
    void Load_ICMS();
    void Posiciona_Alerta(TReg_DesdobraAux& reg) const;
    void Alerta_Produto(const TParView_Reg_Produtos& r);

    TReg_ParametrosModulo parametros_;
    TParView_FiltroProdutos filtroChamador_;
    TParView_FiltroProdutos filtro_;
    TClass_View_Produtos& view_;
    std::uint8_t liberado_;
    std::uint8_t opcoes_;
    ConsultaProdutos::Direitos direitos_;
    TParView_Reg_Produtos resultado_;
    bool ocupado_ = false;
    bool alternativos_ = false;
    bool alternativosAuto_ = false;
    bool acessoImobilizado_ = false;
    QString ultimaBusca_;

    QTabWidget* PageForm_Consulta = nullptr;
    std::vector<std::unique_ptr<TPaginaConsultaProdutos>> paginas_;  // in page order
    QCheckBox* chSomenteMix = nullptr;
    QLabel* pnlAvanco = nullptr;
    QTreeWidget* ViewConsulta = nullptr;
    QStatusBar* stsForm_Consulta = nullptr;
    QLabel* lblbula = nullptr;
    std::unique_ptr<TVencimentoProdutos> vencimentos_;
    std::unique_ptr<TListaConsultaProdutos> lista_;
    std::unique_ptr<TDetalheConsultaProdutos> detalhe_;
    std::unique_ptr<TClass_Produto> produto_;
    // Linked bar codes of the row detailed last (loaded for restricted users only).
    QStringList barrasVinculadas_;
    std::unique_ptr<TTitlebtn> menuFiscal_;
    QList<QLabel*> figurasTopo_;  // the top picture of each page and of the mix panel
};

// The entry: opens the window modally when the user may use it and copies the chosen product
// (code 0 and an empty bar code when none) into `resultado`.
void Criar_Form_Class_Produtos(const TReg_ParametrosModulo& parametros, const TParView_FiltroProdutos& filtro,
                               TClass_View_Produtos& view, std::uint8_t liberado, std::uint8_t opcoes,
                               TParView_Reg_Produtos& resultado);
// The window while the entry shows it (tests drive it).
Tfform_class_produtos* Form_Class_Produtos();
