#pragma once
// The product search screen: nine tabs of searches over the product view, the result list with
// its detail panel, the function keys of the list and the product handed back to the caller. The
// rules live in ConsultaProdutosRegras; this window shows them and forwards the keys.

#include <QDialog>
#include <QMap>
#include <array>
#include <memory>

#include "platform/host/HostRecords.h"
#include "products/ConsultaProdutosRegras.h"
#include "products/uClass_View_Produtos.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QStatusBar;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TClass_Lote;
class TClass_Produto;
class TClass_TipoProduto;
class TMMButton;
class TTitlebtn;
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
    void Monta_Tela();
    QWidget* Monta_Pagina(int pagina);
    void Monta_Detalhe();
    void Visibilidade_Precos();
    void Ajusta_Colunas();
    bool Tecla_Janela(QKeyEvent* k);
    bool Tecla_Edicao(QLineEdit* e, QKeyEvent* k);
    bool Tecla_Codigo(QLineEdit* e, QKeyEvent* k);
    bool Tecla_Visualizacao(QComboBox* b, QKeyEvent* k);
    bool Tecla_Lista(QKeyEvent* k);
    void Caractere_ParaBusca(const QString& texto);
    void PageForm_ConsultaChange(int pagina);
    void Foca_Entrada();
    void Pesquisar(const QString& texto);
    void Carrega_View();
    static void Figura_Similar(QTreeWidgetItem* item, int coluna, const QString& icone);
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
    void ViewConsultaColumnClick(int coluna);
    void Substancias(const TParView_Reg_Produtos& r);
    bool Carrega_Similares();
    void Exibe_Similares(bool mostrar);
    void BoxVisualizacaoChange(int indice);
    void Consulta_Codigo(QLineEdit* e);
    int Get_Index(QTreeWidgetItem* item) const;
    const TParView_Reg_Produtos* Produto_Atual() const;
    QLineEdit* Edicao(int pagina) const;
    void Linha_Focada();
    void Load_ICMS();
    // Earliest lot expiry of the product in the logged branch ("mm/yyyy"), or `padrao`.
    QString VencimentoLote(const TParView_Reg_Produtos& r, const QString& padrao) const;
    bool isVencendoMes(const TParView_Reg_Produtos& r, const QString& texto, bool usarLotes) const;
    bool TipoControlaLote(const TParView_Reg_Produtos& r);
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
    QStringList colunas_;
    QMap<std::int32_t, std::int32_t> reservas_;
    int colunaOrdem_ = -1;
    bool ordemAscendente_ = true;

    QTabWidget* PageForm_Consulta = nullptr;
    std::array<QLineEdit*, ConsultaProdutos::kPaginas> edicoes_{};
    std::array<QComboBox*, ConsultaProdutos::kPaginas> boxes_{};
    std::array<QLabel*, ConsultaProdutos::kPaginas> alertas_{};
    std::array<QLabel*, ConsultaProdutos::kPaginas> similares_{};
    std::array<TMMButton*, ConsultaProdutos::kPaginas> fechar_{};
    QLineEdit* ovtCodForn = nullptr;
    QLineEdit* ovtDescForn = nullptr;
    QLineEdit* ovtCodSecao = nullptr;
    QLineEdit* ovtDescSecao = nullptr;
    QCheckBox* chInativoUso = nullptr;
    QCheckBox* chInativoImob = nullptr;
    QCheckBox* chSomenteMix = nullptr;
    QLabel* pnlAvanco = nullptr;
    QTreeWidget* ViewConsulta = nullptr;
    QFrame* pnlConsulta = nullptr;
    QStatusBar* stsForm_Consulta = nullptr;
    QLabel* lblbula = nullptr;
    QMap<QString, QLabel*> rotulos_;  // detail values by object name
    std::unique_ptr<TClass_TipoProduto> tipos_;
    std::unique_ptr<TClass_Lote> lote_;
    std::unique_ptr<TClass_Produto> produto_;
    // Linked bar codes of the row detailed last (loaded for restricted users only).
    QStringList barrasVinculadas_;
    QString tiposLote_;  // ",1.00,3.00," of the lot-controlled types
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
