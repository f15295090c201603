// The keys of the product search: what the window sees first, the search edits, the row-limit
// boxes, the list's function keys F2 to F11 with the modules they open, and the alternatives (F6).
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>

#include "controls/ui/MMButton.h"
#include "controls/ui/UtilDLL_Janelas.h"
#include "framework/LeituraCampos.h"
#include "framework/TReg_DesdobraAux.h"
#include "framework/UtilDLL_CriarDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/uClass_Base.h"
#include "platform/codec/Win1252.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_AuxiliarEst.h"
#include "products/ui/uForm_Class_Produtos.h"
#include "products/ui/uForm_Class_Produtos_PBM.h"
#include "products/ui/uForm_Class_Produtos_p.h"

using namespace ConsultaProdutos;
using namespace ConsultaProdutosTela;

namespace {

// Shown when the selected product has an empty bar code, the field the alternatives lookup
// requires.
const QString kSemIndexadorTeclas = QStringLiteral("Erro obtendo indexador para o produto selecionado");
const QString kSemAlternativosTeclas =
    QStringLiteral("Não existem Produtos Alternativos zarivovdos para este item.");

// The pages whose list may show the alternatives of a product.
bool isPaginaAlternativos(int p) {
    // F6 is ignored on every page not listed here, and closing the alternatives reruns the last
    // search only on these pages.
    return p == PagNome || p == PagInativo || p == PagPrincipal || p == PagRegistroMS || p == PagSecao;
}

}  // namespace

// ---- what the window sees first -----------------------------------------------------------------

bool Tfform_class_produtos::eventFilter(QObject* obj, QEvent* ev) {
    // Styling runs for every event, including the non-key events that are passed on to the dialog
    // below.
    Foco_Edicao(obj, ev);
    if ((ev->type() == QEvent::Enter || ev->type() == QEvent::HoverEnter ||
         ev->type() == QEvent::MouseMove) &&
        isAreaFechar(obj))
        Habilita_Fechar();
    // Only key presses go further; every other event keeps the dialog's default handling.
    if (ev->type() != QEvent::KeyPress) return QDialog::eventFilter(obj, ev);
    auto* k = static_cast<QKeyEvent*>(ev);
    // Window-wide keys (F1, F7, Ctrl+A, the Alt keys) come before any per-widget handling, so they
    // work whatever has the focus.
    if (Tecla_Janela(k)) return true;
    // A character typed (not a shortcut) enables the close button again.
    if (!(k->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) && !k->text().isEmpty() &&
        k->text().at(0).isPrint())
        Habilita_Fechar();
    // The key is routed by the object it was sent to: the list, any combo box, or a page's line
    // edit.
    if (obj == ViewConsulta) return Tecla_Lista(k);
    if (qobject_cast<QComboBox*>(obj)) return Tecla_Visualizacao(k);
    if (auto* e = qobject_cast<QLineEdit*>(obj)) {
        for (const auto& p : paginas_) {
            // For each page, its code edit is tested before its search edit; the first page that
            // claims the edit decides the key.
            if (p->isCodigo(e)) return p->TeclaCodigo(k);
            if (p->Edicao() == e) return Tecla_Edicao(e, k);
        }
    }
    // False lets the watched widget receive the key itself.
    return false;
}

// The focused edit or check box stands out.
void Tfform_class_produtos::Foco_Edicao(QObject* obj, QEvent* ev) {
    if (ev->type() == QEvent::FocusIn) {
        if (auto* e = qobject_cast<QLineEdit*>(obj); e && !e->isReadOnly()) {
            e->setStyleSheet(QStringLiteral("background-color: #FFFFB0"));
            // The text is selected from its second character on, once the edit's own focus
            // handling is done, unless something was typed meanwhile.
            QMetaObject::invokeMethod(
                e,
                [e, texto = e->text()] {
                    if (e->hasFocus() && e->text() == texto && texto.size() > 1)
                        e->setSelection(1, texto.size() - 1);
                },
                Qt::QueuedConnection);
        }
        if (auto* c = qobject_cast<QCheckBox*>(obj))
            c->setStyleSheet(QStringLiteral("background-color: red"));
    } else if (ev->type() == QEvent::FocusOut) {
        if (auto* e = qobject_cast<QLineEdit*>(obj)) e->setStyleSheet(QString());
        if (auto* c = qobject_cast<QCheckBox*>(obj)) c->setStyleSheet(QString());
    }
}

// Modifiers other than Ctrl, Alt and Shift are masked off, so F1 and F7 match only when none of
// those three is held.
bool Tfform_class_produtos::Tecla_Janela(QKeyEvent* k) {
    const auto mod = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    if (mod == Qt::NoModifier && k->key() == Qt::Key_F1) {
        Abre_Ajuda(QStringLiteral("tov498"), QStringLiteral("tov498.htm"), QStringLiteral(">COMUM"), this);
        return true;
    }
    if (mod == Qt::NoModifier && k->key() == Qt::Key_F7) {
        TTeclasConsultaProdutos(parametros_, isOcultarUltDigitosCodBarra()).RevistaEletronica();
        return true;
    }
    // Ctrl+A moves to the next visible tab and wraps around: with the current tab at 2 and tab 3
    // hidden, it lands on 4. If no other tab is visible, the loop comes back to the current index
    // and the page stays put.
    if (mod == Qt::ControlModifier && k->key() == Qt::Key_A) {
        int p = PageForm_Consulta->currentIndex();
        do p = (p + 1) % kPaginas;
        while (!PageForm_Consulta->isTabVisible(p) && p != PageForm_Consulta->currentIndex());
        PageForm_Consulta->setCurrentIndex(p);
        return true;
    }
    // Alt keys that Tecla_Alt does not know return false and reach the widget.
    return mod == Qt::AltModifier && Tecla_Alt(k);
}

bool Tfform_class_produtos::Tecla_Alt(QKeyEvent* k) {
    switch (k->key()) {
        case Qt::Key_F:
            ovbFecharClick();
            return true;
        case Qt::Key_M:
            chSomenteMix->toggle();
            return true;
        case Qt::Key_V:
            // Page 0's box being visible gates Alt+V and Alt+P, yet both keys are consumed even
            // when it is hidden.
            if (Pagina(0).Box()->isVisible()) Pagina_Atual().Box()->setFocus();
            return true;
        case Qt::Key_P:
            if (Pagina(0).Box()->isVisible()) Pesquisar(Pagina_Atual().Edicao()->text());
            return true;
        default:
            return false;
    }
}

// ---- the search edits and the row-limit boxes ---------------------------------------------------

bool Tfform_class_produtos::Tecla_Edicao(QLineEdit* e, QKeyEvent* k) {
    switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter runs the search with the text of the edit that received the key.
            Pesquisar(e->text());
            return true;
        case Qt::Key_Escape:
            // The page may move the focus itself on Esc; only when it does not does Esc close the
            // window.
            if (!Pagina_Atual().EscNaEdicao()) ovbFecharClick();
            return true;
        case Qt::Key_Down:
            // Down reaches the list only when it is enabled; the key is dropped either way.
            if (ViewConsulta->isEnabled()) {
                ViewConsulta->setFocus();
                Linha_Focada();
            }
            return true;
        default:
            break;
    }
    // All other keys are left to the page: true drops the key, and the base page never drops one.
    return Pagina_Atual().RecusaTecla(k);
}

bool Tfform_class_produtos::Tecla_Visualizacao(QKeyEvent* k) {
    switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Pesquisar(Pagina_Atual().Edicao()->text());
            return true;
        case Qt::Key_Escape:
            // Esc in a combo box sends the focus back to the previous control rather than closing.
            focusPreviousChild();
            return true;
        default:
            break;
    }
    return Caractere_ParaBusca(k);
}

// A letter or digit typed outside the edits starts the search text; false for any other key.
bool Tfform_class_produtos::Caractere_ParaBusca(QKeyEvent* k) {
    // Only the first character of the key's text is tested, so shortcuts and control keys fall
    // through.
    if (k->text().isEmpty() || !k->text().at(0).isLetterOrNumber()) return false;
    const int p = PageForm_Consulta->currentIndex();
    // On page 0 in the quick-query layout, the character is consumed and only the focus moves; the
    // edit's text is left as it was.
    if (p == 0 && isShowConsultaRapida()) {
        Edicao(0)->setFocus();
        return true;
    }
    QLineEdit* e = Edicao(p);
    // The typed character replaces the edit's whole text.
    e->setText(k->text());
    // The section page starts at its code; the others at the edit with the character.
    if (p == PagSecao)
        Pagina(p).Entrada()->setFocus();
    else
        e->setFocus();
    return true;
}

// ---- the list's keys ----------------------------------------------------------------------------

bool Tfform_class_produtos::Tecla_Lista(QKeyEvent* k) {
    // Keys in the list: Enter acts like a double click, Esc closes, and the product keys go to
    // ViewConsultaKeyDown. F1 and F7 never get here because Tecla_Janela takes them first.
    switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            ViewConsultaDblClick();
            return true;
        case Qt::Key_Escape:
            ovbFecharClick();
            return true;
        case Qt::Key_F2:
        case Qt::Key_F3:
        case Qt::Key_F5:
        case Qt::Key_F6:
        case Qt::Key_F8:
        case Qt::Key_F9:
        case Qt::Key_F10:
        case Qt::Key_F11:
            ViewConsultaKeyDown(k->key());
            return true;
        default:
            break;
    }
    return Caractere_ParaBusca(k);
}

void Tfform_class_produtos::ViewConsultaKeyDown(int tecla) {
    // ocupado_ keeps a second key from starting while a module or a reload is still running. With
    // no current row, nothing happens.
    if (ocupado_ || !ViewConsulta->currentItem()) return;
    const TParView_Reg_Produtos* atual = Produto_Atual();
    if (!atual) return;
    // The record is copied, so the handler works on stable values even though F6 and F9 replace
    // the view's result.
    const TParView_Reg_Produtos r = *atual;
    ocupado_ = true;
    try {
        // Exceptions are reported through Mostra_Erro and do not escape; ocupado_ is cleared after
        // either outcome.
        Tecla_Produto(tecla, r);
    } catch (const std::exception& e) {
        Mostra_Erro(QStringLiteral("frm_class_produtos4"), QString::fromUtf8(e.what()),
                    QStringLiteral("ViewConsultaKeyDown"), e);
    }
    ocupado_ = false;
}

// One function key on the selected product.
void Tfform_class_produtos::Tecla_Produto(int tecla, const TParView_Reg_Produtos& r) {
    // Each key builds the module helper with the current masking of bar-code digits.
    const TTeclasConsultaProdutos modulos(parametros_, isOcultarUltDigitosCodBarra());
    switch (tecla) {
        case Qt::Key_F2:
            // Whether a missing leaflet base is announced depends on the key line's caption
            // starting with "F2".
            modulos.Bula(r, lblbula->text().startsWith(QStringLiteral("F2")));
            break;
        case Qt::Key_F3:
            // F3 does nothing for products without PBM. Page 0's close button is disabled while
            // the PBM dialog is open.
            if (!r.PBM) break;
            Pagina(0).Fechar()->setEnabled(false);
            modulos.ItensPBM(r);
            Pagina(0).Fechar()->setEnabled(true);
            break;
        case Qt::Key_F5:
            modulos.Encomendas(r);
            break;
        case Qt::Key_F6:
            if (!isPaginaAlternativos(PageForm_Consulta->currentIndex())) break;
            // The busy flag is cleared here; Carrega_Similares sets and clears it on its own.
            ocupado_ = false;
            // F6 toggles: if alternatives are listed it goes back to the normal list, otherwise it
            // loads them and shows the label only when loading succeeded.
            if (alternativos_)
                Exibe_Similares(false);
            else if (Carrega_Similares())
                Exibe_Similares(true);
            break;
        case Qt::Key_F8:
            modulos.EstoqueFiliais(r);
            break;
        case Qt::Key_F9:
            Substancias(r);
            break;
        case Qt::Key_F10:
            modulos.RegrasDesconto(r);
            break;
        case Qt::Key_F11:
            Alerta_Produto(r);
            break;
        default:
            break;
    }
}

// F9: the products of the substance chosen in its module; the first is handed back.
void Tfform_class_produtos::Substancias(const TParView_Reg_Produtos& r) {
    const QString codigos = TTeclasConsultaProdutos(parametros_, isOcultarUltDigitosCodBarra())
                                .Substancias(r, ViewConsulta->currentItem()->text(1));
    // An empty answer means no substance was chosen, and the window stays as it was.
    if (codigos.isEmpty()) return;
    TParView_FiltroProdutos f = filtroChamador_;
    // The caller's filter is reset through Init_Parametros, and then only the returned codes
    // restrict the select.
    TClass_View_Produtos::Init_Parametros(f);
    f.Codigos = codigos;
    QString status;
    view_.Select_Produtos(f, false, false, false, status);
    if (!status.isEmpty()) {
        // A status from the select is shown and the dialog stays open.
        Mensagem(0, status, kIconeAviso, 0);
        return;
    }
    // The dialog is accepted even when nothing was found, in which case resultado_ is left
    // unchanged.
    if (view_.Count() > 0) resultado_ = view_.Resultado().front();
    accept();
}

// Computes screen coordinates for the alert dialog. The left edge is the window's global x plus
// the list's left plus the shelf label's x in the window (0 if that label is absent). The width is
// half the list minus 20, so an 800-pixel list gives 380.
void Tfform_class_produtos::Posiciona_Alerta(TReg_DesdobraAux& reg) const {
    const QRect lista = ViewConsulta->geometry();
    const QPoint janela = mapToGlobal(QPoint(0, 0));
    const QLabel* prateleira = detalhe_->Rotulo(QStringLiteral("lblPrateleira"));
    reg.Left = janela.x() + lista.left() + (prateleira ? prateleira->mapTo(this, QPoint(0, 0)).x() : 0);
    reg.Width = lista.width() / 2 - 20;
    // In the compact layout the box starts 30 pixels below the search edit and spans the list and
    // the detail panel. Otherwise it sits 30 pixels below the list's top and is 25 pixels shorter
    // than the list.
    if (isShowConsultaRapida()) {
        reg.Height = lista.height() + detalhe_->Painel()->height() + 30;
        reg.Top = janela.y() + Pagina_Atual().Edicao()->mapTo(this, QPoint(0, 0)).y() + 30;
    } else {
        reg.Height = lista.height() - 25;
        reg.Top = janela.y() + lista.top() + 30;
    }
}

// F11: the alert message on the message page of the complementary-information dialog.
void Tfform_class_produtos::Alerta_Produto(const TParView_Reg_Produtos& r) {
    // A blank or whitespace-only alert opens nothing.
    if (r.MensagemAlerta.trimmed().isEmpty()) return;
    TReg_DesdobraAux entrada;
    Init_Reg_DesdobraAux(entrada);
    entrada.Opcao = OpcaoDesdobraAux::Mensagem;
    entrada.Texto = r.MensagemAlerta.trimmed();
    Posiciona_Alerta(entrada);
    TReg_DesdobraAux saida;
    if (!AberturaDesdobraAux::Abrir(entrada, parametros_, saida))
        Mensagem(0, entrada.Texto, 1, 0);  // a module without the dialog still shows the alert
}

// ---- the alternatives (F6) ----------------------------------------------------------------------

bool Tfform_class_produtos::Carrega_Similares() {
    const TParView_Reg_Produtos* atual = Produto_Atual();
    if (!atual) return false;
    if (atual->CodBarra.isEmpty()) {
        Mensagem(0, kSemIndexadorTeclas, 1, 0);
        return false;
    }
    ocupado_ = true;
    bool carregado = false;
    try {
        // The alternatives come back as link entries. A status mentioning "não localizada/Inativo"
        // is tolerated, and the links read so far are still used.
        TClass_AuxiliarEst aux(4);
        QString status;
        // Alternatives only (kind set 8): the product itself comes first among them. Missing links are
        // collected unless the filter is in alternatives mode; every alternative is listed, with or
        // without a campaign (no caller of this screen asks for the campaign ones only).
        aux.Load_LigacoesProduto(aux.Canal(), atual->Codigo, status, !filtro_.ModoAlternativos, true,
                                 1u << 3);
        if (!status.isEmpty() && !status.contains(QStringLiteral("não localizada/Inativo"))) {
            // End of data is announced only when F6 was pressed, not when the load was automatic;
            // any other error stops without a message.
            if (status.contains(Status::kEof) && !alternativosAuto_)
                Mensagem(0, kSemAlternativosTeclas, 1, 0);
            ocupado_ = false;
            return false;
        }
        QStringList codigos;
        for (int i = 0; i < aux.Count_LigacoesProduto(); ++i) {
            TReg_ESTAUX l;
            // A failed read of any link aborts the whole load silently.
            aux.Get_LigacoesProduto(i, l, status);
            if (!status.isEmpty()) {
                ocupado_ = false;
                return false;
            }
            // Each code is read as a strict integer and rewritten as plain digits for the code
            // list.
            codigos << QString::number(LeituraCampos::InteiroEstrito(l.Codigo));
        }
        if (codigos.isEmpty()) {
            if (!alternativosAuto_) Mensagem(0, kSemAlternativosTeclas, 1, 0);
        } else {
            // The result is true only when the listing succeeds; an empty link set or a failure
            // leaves it false.
            carregado = Lista_Similares(codigos);
        }
    } catch (const std::exception& e) {
        Mostra_Erro(windowTitle(), QString::fromUtf8(e.what()), QStringLiteral("Carrega_Similares"), e);
    }
    ocupado_ = false;
    return carregado;
}

// The alternatives' codes searched and listed.
bool Tfform_class_produtos::Lista_Similares(const QStringList& codigos) {
    const int pagina = PageForm_Consulta->currentIndex();
    // The current filter is copied, but situation, description, presentation and bar code are
    // reset, so only the codes restrict it.
    TParView_FiltroProdutos f = filtro_;
    f.Situacao = TriEstado::Todos;
    f.Descricao.clear();
    f.Apresentacao.clear();
    f.CodBarra.clear();
    f.Codigos = codigos.join(QLatin1Char(','));
    f.Ordenacao = 5;
    // The list is cleared before the select and stays empty when it fails.
    ViewConsulta->clear();
    QString status;
    // The section page lists only with situation Sem, without a shelf restriction, and uses the
    // shorter Select_Produtos overload.
    if (pagina == PagSecao) {
        f.Situacao = TriEstado::Sem;
        f.Prateleira.clear();
        view_.Select_Produtos(f, false, status);
    } else {
        view_.Select_Produtos(f, false, f.ModoAlternativos, false, status);
    }
    // End of data is not an error here; Carrega_View then loads whatever the view holds.
    if (!status.isEmpty() && !status.contains(Status::kEof)) {
        Mensagem(0, kSemAlternativosTeclas, 1, 0);
        return false;
    }
    Carrega_View();
    return true;
}

void Tfform_class_produtos::Exibe_Similares(bool mostrar) {
    for (const auto& p : paginas_)
        p->Similar()->setText(mostrar ? QStringLiteral("Produtos Alternativos") : QString());
    // The search edits narrow beside the label while alternatives are listed.
    const int largura = isShowConsultaRapida() ? kLarguraCompacta
                        : mostrar              ? kLarguraEdicao
                                               : QWIDGETSIZE_MAX;
    for (const auto& p : paginas_) {
        p->Edicao()->setMinimumWidth(std::min(kLarguraEdicao, largura));
        p->Edicao()->setMaximumWidth(largura);
    }
    alternativos_ = mostrar;
    // Hiding clears the automatic flag. If there was a previous search and the list has rows, that
    // search is rerun on the current page when that page can show alternatives.
    if (mostrar) return;
    alternativosAuto_ = false;
    if (ultimaBusca_.isEmpty() || !ViewConsulta->topLevelItemCount()) return;
    const int p = PageForm_Consulta->currentIndex();
    if (isPaginaAlternativos(p)) {
        const QString t = ultimaBusca_;
        Edicao(p)->setText(t);
        ViewConsulta->clear();
        Pesquisar(t);
    }
}

// ---- the modules of the function keys -----------------------------------------------------------

void TTeclasConsultaProdutos::Bula(const TParView_Reg_Produtos& r, bool avisaSemBase) const {
    // A missing leaflet base is announced only when the caller asks; a missing blob table is
    // always announced.
    if (!isDatabaseExist(2, QStringLiteral("bulario"))) {
        if (avisaSemBase)
            Mensagem(0, QStringLiteral("Banco de dados bulário não instalado em seu Quorvel"), kIconeAviso,
                     0);
        return;
    }
    if (!isTableExist(2, QStringLiteral("bulario"), QStringLiteral("estblob"))) {
        Mensagem(0, QStringLiteral("Tabela estblob não localizada no banco de dados bulário"), kIconeAviso,
                 0);
        return;
    }
    // Each module works on a copy, so the window's shared parameters stay unchanged. The bar code
    // goes to the module encoded as Windows-1252.
    TReg_ParametrosModulo copia = parametros_;
    TReg_RetornoModulo retorno{};
    copia.modo.set(Win1252::encode(r.CodBarra));
    CriarDLL(retorno, copia, QStringLiteral("tov498ap"), 0, true, 0);
}

void TTeclasConsultaProdutos::ItensPBM(const TParView_Reg_Produtos& r) const {
    TReg_ParametrosModulo copia = parametros_;
    TReg_RetornoModulo retorno{};
    // The PBM window receives the description in modo, the presentation in argumento, the branch,
    // the product code in reservado1, and the consumer price.
    copia.modo.set(Win1252::encode(r.Descricao));
    copia.argumento.set(Win1252::encode(r.Apresentacao));
    copia.filial = r.Filial;
    copia.reservado1 = r.Codigo;
    Criar_Form_Class_Produtos_PBM(retorno, copia, r.PConsumo);
}

void TTeclasConsultaProdutos::Encomendas(const TParView_Reg_Produtos& r) const {
    // Orders are refused while bar-code digits are masked.
    if (ocultar_) {
        Mensagem(0, QStringLiteral("Esta funcionalidade está bloqueada nesta sessão"), kIconeAviso, 0);
        return;
    }
    TReg_ParametrosModulo copia = parametros_;
    TReg_RetornoModulo retorno{};
    copia.modo.set(Win1252::encode(r.CodBarra));
    copia.argumento.set(QByteArray());
    copia.reservado1 = copia.reservado2 = 0;
    CriarDLL(retorno, copia, QStringLiteral("wyn455p"), 0, false, 0);
}

void TTeclasConsultaProdutos::RevistaEletronica() const {
    TReg_ParametrosModulo copia = parametros_;
    copia.modo.set(QByteArray());
    // The masking is passed to the magazine as a flag text in argumento, and as an empty value
    // when not masking.
    copia.argumento.set(ocultar_ ? QByteArray("OCULTAR_ULT_DIGITOS_COD_BARRA") : QByteArray());
    copia.reservado1 = copia.reservado2 = 0;
    TReg_RetornoModulo r{};
    CriarDLL(r, copia, QStringLiteral("KEL501p"), 0, true, 0);
}

void TTeclasConsultaProdutos::EstoqueFiliais(const TParView_Reg_Produtos& r) const {
    TReg_ParametrosModulo copia = parametros_;
    TReg_RetornoModulo retorno{};
    // The branch stock module receives "description presentation" joined by one space, and the
    // code in reservado1.
    copia.argumento.set(Win1252::encode(r.Descricao + QLatin1Char(' ') + r.Apresentacao));
    copia.reservado1 = r.Codigo;
    CriarDLL(retorno, copia, QStringLiteral("tov498bp"), 0, true, 0);
}

QString TTeclasConsultaProdutos::Substancias(const TParView_Reg_Produtos& r, const QString& descricao) const {
    TReg_ParametrosModulo copia = parametros_;
    TReg_RetornoModulo retorno{};
    copia.argumento.set(Win1252::encode(QLatin1Char(' ') + descricao));
    copia.reservado1 = r.Codigo;
    CriarDLL(retorno, copia, QStringLiteral("tov498cp"), 0, true, 0);
    // The module answers the codes of the products with the chosen substance.
    const QString codigos = Texto(retorno.documento).trimmed();
    // The answer counts as empty when its first comma-separated field reads as 0. For example, "0"
    // gives "", while "12,15" is returned as it is.
    if (LeituraCampos::InteiroOuPadrao(codigos.section(QLatin1Char(','), 0, 0)) == 0) return QString();
    return codigos;
}

void TTeclasConsultaProdutos::RegrasDesconto(const TParView_Reg_Produtos& r) const {
    // Without a rule, the message omits the bar code while digits are masked.
    if (r.RegraPromocao.trimmed().isEmpty()) {
        Mensagem(0,
                 QStringLiteral("O produto ") + (ocultar_ ? QString() : r.CodBarra + QStringLiteral(" - ")) +
                     r.Descricao + QLatin1Char(' ') + r.Apresentacao +
                     QStringLiteral(" não possui nenhum regra de promoção cadastrada"),
                 kIconeAviso, 0);
        return;
    }
    QString regra = r.RegraPromocao;
    // A minimum discount is appended after "%MIN": rule "R1" with minimum "5" becomes "R1%MIN5".
    if (!r.RegraPromocaoDesctoMinimo.trimmed().isEmpty())
        regra += QStringLiteral("%MIN") + r.RegraPromocaoDesctoMinimo;
    TReg_ParametrosModulo copia = parametros_;
    TReg_RetornoModulo retorno{};
    copia.modo.set(Win1252::encode(regra));
    // The consumer price goes with two decimals as Latin-1 text.
    copia.argumento.set(r.PConsumo.toString(2).toLatin1());
    copia.reservado1 = 999;
    CriarDLL(retorno, copia, QStringLiteral("tov405p2"), 0, true, 0);
}
