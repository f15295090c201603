// The tabs of the product search: the controls every tab has, and the kinds of tab with controls of
// their own (the MS registration, the supplier and section codes, the inactive check box).
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "controls/ui/MMButton.h"
#include "framework/UtilConsulta.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/uClass_Base.h"
#include "masterdata/uClass_Fornecedor.h"
#include "platform/codec/Win1252.h"
#include "products/uClass_Secao.h"
#include "products/ui/uForm_Class_Produtos.h"
#include "products/ui/uForm_Class_Produtos_p.h"

using namespace ConsultaProdutos;
using namespace ConsultaProdutosTela;

namespace {

// One tab's settings: the tab's object name, its title, the search edit's object name and that
// edit's maximum length.
struct DefPaginaConsulta {
    const char* aba;
    const char* titulo;
    const char* edicao;
    int largura;
};
// Indexed directly by page number, so the rows must follow the order of the page constants up to
// kPaginas. Criar and TituloPagina read it without any range test.
const DefPaginaConsulta kPaginasConsulta[kPaginas] = {
    {"TabNome", "Por Nome", "ovtConsulta", 20},
    {"TabInativo", "Inativos", "ovtConsulta1", 20},
    {"tbPrincipal", "Por Produto Principal", "ovtConsulta2", 20},
    {"TabFornecedor", "Por Fornecedor", "ovtConsulta8", 13},
    {"tbRegistroMS", "Registro MS", "ovtConsulta3", 17},
    {"TabUsoConsumo", "Uso Consumo", "ovtConsulta4", 13},
    {"TabImobilizado", "Imobilizados", "ovtConsulta5", 13},
    {"TabAlerta", "Alerta", "ovtConsulta6", 13},
    {"TabSecao", "Seção", "ovtConsulta7", 13},
};

// A key counts as printable when its text is non-empty and its first character is printable. Keys
// such as arrows or Backspace fail this test and are never refused by it.
bool isImprimivel(const QKeyEvent* k) {
    return !k->text().isEmpty() && k->text().at(0).isPrint();
}

// "Registro MS": digits, "-" and "." only.
class TPaginaRegistroMS : public TPaginaConsultaProdutos {
public:
    using TPaginaConsultaProdutos::TPaginaConsultaProdutos;
    // Refuses printable characters other than digits, "-" and ".". For example, "A" is refused and
    // "7" is accepted; non-printable keys always pass.
    bool RecusaTecla(QKeyEvent* k) const override {
        return isImprimivel(k) && !QStringLiteral("0123456789-.").contains(k->text().at(0));
    }

protected:
    QString Cabecalho() const override { return QStringLiteral("Digite o número do registro MS"); }
};

// "Por Fornecedor" and "Seção": a code edit, looked up on Enter or chosen with F2, and the name.
class TPaginaCodigo : public TPaginaConsultaProdutos {
public:
    // fornecedor_ is true only for the supplier page; every other page built with this class
    // behaves as the section page.
    TPaginaCodigo(Tfform_class_produtos& form, int pagina, const TReg_ParametrosModulo& parametros)
        : TPaginaConsultaProdutos(form, pagina),
          parametros_(parametros),
          fornecedor_(pagina == PagFornecedor) {}

    QLineEdit* Entrada() const override { return codigo_; }
    void Limpar() override {
        TPaginaConsultaProdutos::Limpar();
        codigo_->clear();
        nome_->clear();
    }
    // A code that is empty or only blanks blocks the search and puts focus in the code edit. Only
    // the supplier page shows a message for it.
    bool PodePesquisar(const Pedido&) override {
        if (!codigo_->text().trimmed().isEmpty()) return true;
        if (fornecedor_) Mensagem(0, QStringLiteral("Falta informar Fornecedor."), kIconeAviso, 0);
        codigo_->setFocus();
        return false;
    }
    // The code text, untrimmed, goes into the supplier field or the section field of the request.
    void Preenche_Pedido(Pedido& p) const override {
        (fornecedor_ ? p.codigoFornecedor : p.codigoSecao) = codigo_->text();
    }
    // Esc in the search edit moves focus back to the code edit and reports the key as handled.
    bool EscNaEdicao() override {
        codigo_->setFocus();
        return true;
    }
    bool isCodigo(const QObject* obj) const override { return obj == codigo_; }
    bool TeclaCodigo(QKeyEvent* k) override;

protected:
    int Monta_Codigo(QGridLayout* g, QWidget* w) override;

private:
    void Consulta_Codigo();
    // The supplier's name or the section's description; the status of the lookup.
    QString Descricao(QString& status) const;

    const TReg_ParametrosModulo& parametros_;
    const bool fornecedor_;
    QLineEdit* codigo_ = nullptr;
    QLineEdit* nome_ = nullptr;
};

// Puts the code edit (5 characters for a supplier, 4 for a section) and the read-only, unfocusable
// name in columns 0 and 1. It returns 2, so Criar places the header and search edit in column 2.
int TPaginaCodigo::Monta_Codigo(QGridLayout* g, QWidget* w) {
    g->addWidget(new QLabel(fornecedor_ ? QStringLiteral("Fornecedor") : QStringLiteral("Seção"), w), 0, 0);
    codigo_ = new QLineEdit(w);
    codigo_->setObjectName(fornecedor_ ? QStringLiteral("ovtCodForn") : QStringLiteral("ovtCodSecao"));
    codigo_->setMaxLength(fornecedor_ ? 5 : 4);
    codigo_->setFixedWidth(70);
    nome_ = new QLineEdit(w);
    nome_->setObjectName(fornecedor_ ? QStringLiteral("ovtDescForn") : QStringLiteral("ovtDescSecao"));
    nome_->setReadOnly(true);
    nome_->setFocusPolicy(Qt::NoFocus);
    g->addWidget(codigo_, 1, 0);
    g->addWidget(nome_, 1, 1);
    return 2;
}

// true means the key is consumed. Enter looks the code up, Esc closes the whole form, and F2 opens
// the general lookup; a code chosen there is written into the edit and looked up at once.
bool TPaginaCodigo::TeclaCodigo(QKeyEvent* k) {
    switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Consulta_Codigo();
            return true;
        case Qt::Key_Escape:
            form_.reject();  // Esc in a code edit closes the window itself
            return true;
        case Qt::Key_F2: {
            TReg_EntradaConsultaPadrao entrada{};
            Init_RetornoConsultaPadrao(entrada);
            TReg_RetornoConsultaPadrao retorno{};
            Criar_Consulta_Geral(fornecedor_ ? 5 : 46, entrada, parametros_, QString(), QString(), 0,
                                 retorno);
            const QString codigo = CodigoConsulta(retorno);
            if (!codigo.isEmpty()) {
                codigo_->setText(codigo);
                Consulta_Codigo();
            }
            return true;
        }
        default:
            break;
    }
    // For other keys, only the supplier page refuses printable non-digits: for example, "a" is
    // refused and "7" passes. The section code accepts any character.
    return fornecedor_ && isImprimivel(k) && !k->text().at(0).isDigit();
}

// For a supplier, a non-empty status stops the lookup with an empty name. For a section, the
// record is read whatever the status; Consulta_Codigo ignores the text whenever the status is not
// empty.
QString TPaginaCodigo::Descricao(QString& status) const {
    if (fornecedor_) {
        TClass_Fornecedor f(4);
        f.Consultar(codigo_->text().trimmed(), false, status);
        if (!status.isEmpty()) return QString();
        TReg_CPACDF r;
        f.Get_Registro(r);
        return r.Razao;
    }
    TClass_Secao s(4);
    s.Consultar(codigo_->text().trimmed(), status);
    TReg_Secao r;
    s.Get_Registro(r);
    return r.Descricao;
}

// An empty code clears the name and moves to the search edit without any lookup. Status::kEof
// means not found and gets its own message; any other status is shown as it is. In both failure
// cases focus stays where it was.
void TPaginaCodigo::Consulta_Codigo() {
    if (codigo_->text().trimmed().isEmpty()) {
        nome_->clear();
        Edicao()->setFocus();
        return;
    }
    QString status;
    const QString descricao = Descricao(status);
    if (status == Status::kEof) {
        Mensagem(0,
                 fornecedor_ ? QStringLiteral("Fornecedor não localizado")
                             : QStringLiteral("Seção não localizada"),
                 kIconeAviso, 0);
        return;
    }
    if (!status.isEmpty()) {
        Mensagem(0, status, kIconeAviso, 0);
        return;
    }
    nome_->setText(descricao);
    nome_->setCursorPosition(0);  // the start of a long name shows
    Edicao()->setFocus();
}

// "Uso Consumo" and "Imobilizados": the inactive items on demand; the fixed assets by a right.
class TPaginaGrupo : public TPaginaConsultaProdutos {
public:
    using TPaginaConsultaProdutos::TPaginaConsultaProdutos;

    // Only the fixed-assets page needs the acessoImobilizado right; the consumption page always
    // passes.
    bool PodePesquisar(const Pedido& p) override {
        if (pagina_ != PagImobilizado || p.acessoImobilizado) return true;
        Mensagem(0, QStringLiteral("Usuário sem acesso a consultar imobilizado"), kIconeAviso, 0);
        return false;
    }
    // Reads the check box created by Monta_Opcoes, so Criar must have run before the request is
    // filled.
    void Preenche_Pedido(Pedido& p) const override { p.inativosMarcado = inativos_->isChecked(); }

protected:
    // The check box sits in row 1, two columns after the search edit, so it lands just to the
    // right of the similar-warning label at col + 1.
    void Monta_Opcoes(QGridLayout* g, QWidget* w, int coluna) override {
        inativos_ = new QCheckBox(QStringLiteral("Pesquisar inativos"), w);
        inativos_->setObjectName(pagina_ == PagUsoConsumo ? QStringLiteral("chPesquisarInativoUsoConsumo")
                                                          : QStringLiteral("chPesquisarInativoImobilizado"));
        g->addWidget(inativos_, 1, coluna + 2);
    }

private:
    QCheckBox* inativos_ = nullptr;
};

}  // namespace

// The default prompt for the header; the "Registro MS" page overrides it.
QString TPaginaConsultaProdutos::Cabecalho() const {
    return QStringLiteral("Digite as iniciais do item que está procurando");
}

// The base page clears only the search edit; TPaginaCodigo also clears its code and name edits.
void TPaginaConsultaProdutos::Limpar() {
    edicao_->clear();
}

// Builds the tab in one pass: the code part from Monta_Codigo returns the column where the search
// starts, and the header (row 0) and search edit (row 1) go there. Then come the similar-warning
// label, the options and the shared controls. The search column stretches to take the spare width.
QWidget* TPaginaConsultaProdutos::Criar() {
    widget_ = new QWidget;
    widget_->setObjectName(QString::fromLatin1(kPaginasConsulta[pagina_].aba));
    figura_ = Rotulo(widget_, QStringLiteral("oviTopo") + Sufixo(pagina_));
    auto* g = new QGridLayout(widget_);
    const int col = Monta_Codigo(g, widget_);
    auto* cabecalho = new QLabel(Cabecalho(), widget_);
    cabecalho->setObjectName(QStringLiteral("lblCabecalho") + Sufixo(pagina_));
    g->addWidget(cabecalho, 0, col);
    edicao_ = new QLineEdit(widget_);
    edicao_->setObjectName(QString::fromLatin1(kPaginasConsulta[pagina_].edicao));
    edicao_->setMaxLength(kPaginasConsulta[pagina_].largura);
    edicao_->setMinimumWidth(kLarguraEdicao);
    g->addWidget(edicao_, 1, col);
    similar_ = Rotulo(widget_, QStringLiteral("lblSimilar") + Sufixo(pagina_));
    similar_->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    similar_->setMinimumWidth(170);
    g->addWidget(similar_, 1, col + 1);
    Monta_Opcoes(g, widget_, col);
    Monta_Visualizacao(g, widget_);
    g->setColumnStretch(col, 1);
    return widget_;
}

// The row-limit box, the close button and the warning line.
void TPaginaConsultaProdutos::Monta_Visualizacao(QGridLayout* g, QWidget* w) {
    // The row-limit box and the close button sit at fixed columns 5 and 6, after any code, search,
    // warning and option columns. The alert line spans row 2 across all 7 columns and starts
    // hidden.
    auto* rotuloBox = new QLabel(QStringLiteral("&Visualização"), w);
    rotuloBox->setObjectName(QStringLiteral("lblVisualizacao") + Sufixo(pagina_));
    g->addWidget(rotuloBox, 0, 5);
    box_ = new QComboBox(w);
    rotuloBox->setBuddy(box_);
    box_->setObjectName(QStringLiteral("BoxVisualizacao") + Sufixo(pagina_));
    box_->addItems({QStringLiteral("40 Itens"), QStringLiteral("100 Itens"), QStringLiteral("500 Itens"),
                    QStringLiteral("1000 Itens")});
    g->addWidget(box_, 1, 5);
    fechar_ = new TMMButton(w);
    fechar_->setObjectName(QStringLiteral("ovbFechar") + Sufixo(pagina_));
    fechar_->SetMMButtonType(btFechar_F);
    fechar_->SetCaption(QStringLiteral("&Fechar"));
    fechar_->setToolTip(QStringLiteral("Alt+F"));
    fechar_->setFixedSize(fechar_->PicNormal().isNull() ? QSize(80, 26) : fechar_->PicNormal().size());
    // Both connections use the form as their context, so they end when the form is destroyed.
    QObject::connect(fechar_, &TMMButton::OnClick, &form_, [this] { form_.ovbFecharClick(); });
    g->addWidget(fechar_, 1, 6);
    alerta_ = Rotulo(w, QStringLiteral("lbAlerta") + Sufixo(pagina_));
    alerta_->setStyleSheet(QStringLiteral("color: #a00000"));
    alerta_->setVisible(false);
    g->addWidget(alerta_, 2, 0, 1, 7);
    // The form receives the new index of the row-limit box: 0 to 3, in the order of the four item
    // counts.
    QObject::connect(box_, &QComboBox::currentIndexChanged, &form_,
                     [this](int i) { form_.BoxVisualizacaoChange(i); });
}

namespace ConsultaProdutosTela {

// Creates a named label whose parent takes ownership of it.
QLabel* Rotulo(QWidget* pai, const QString& nome, const QString& legenda) {
    auto* l = new QLabel(legenda, pai);
    l->setObjectName(nome);
    return l;
}

// Page 0 gets no suffix, so its names stay plain, for example "lblCabecalho", while page 3 gets
// "lblCabecalho3".
QString Sufixo(int pagina) {
    return pagina == 0 ? QString() : QString::number(pagina);
}

// ShortString bytes are decoded as Windows-1252.
QString Texto(const ShortString& s) {
    return Win1252::decode(s.bytes());
}

// pagina must lie between 0 and kPaginas - 1, since the table is indexed directly.
QString TituloPagina(int pagina) {
    return QString::fromUtf8(kPaginasConsulta[pagina].titulo);
}

// Picks the page class by page number. The remaining pages, such as "Por Nome", "Inativos", "Por
// Produto Principal" and "Alerta", use the base class.
std::unique_ptr<TPaginaConsultaProdutos> Nova_Pagina(Tfform_class_produtos& form, int pagina,
                                                     const TReg_ParametrosModulo& parametros) {
    switch (pagina) {
        case PagRegistroMS:
            return std::make_unique<TPaginaRegistroMS>(form, pagina);
        case PagFornecedor:
        case PagSecao:
            return std::make_unique<TPaginaCodigo>(form, pagina, parametros);
        case PagUsoConsumo:
        case PagImobilizado:
            return std::make_unique<TPaginaGrupo>(form, pagina);
        default:
            return std::make_unique<TPaginaConsultaProdutos>(form, pagina);
    }
}

}  // namespace ConsultaProdutosTela
