// Shortcuts, buttons, new entry and closing.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QScopeGuard>
#include <QStackedWidget>

#include "controls/ui/CurrencyEdit.h"
#include "controls/ui/MMButton.h"
#include "controls/ui/UtilDLL_Janelas.h"
#include "controls/ui/UtilForm.h"
#include "documents/OperacoesNota.h"
#include "documents/RegrasNota.h"
#include "documents/uClass_Compra.h"
#include "documents/uClass_Transferencia.h"
#include "framework/ParametrosHost.h"
#include "framework/TransacaoHost.h"
#include "framework/UtilDLL_Mensagem.h"
#include "masterdata/uClass_Vendedor.h"
#include "platform/host/dk_cmyf.h"
#include "transfer_screen/CadeiaItem.h"
#include "transfer_screen/LancamentoNota.h"
#include "transfer_screen/LancamentoTransferencia.h"
#include "transfer_screen/ResultadoModulo.h"
#include "transfer_screen/ServicosLancamento.h"
#include "transfer_screen/ui/FitaDetalheView.h"
#include "transfer_screen/ui/mrq415.h"
#include "transfer_screen/ui/mrq415_areas.h"
#include "transfer_screen/ui/mrq415_carregadores.h"
#include "transfer_screen/ui/mrq415_itens.h"
#include "transfer_screen/ui/mrq415_manipuladores.h"
#include "transfer_screen/ui/mrq415_operacao.h"
#include "transfer_screen/ui/mrq415_parceiros.h"
#include "transfer_screen/ui/mrq415_partes.h"

namespace {

using P = ParametroHost;
namespace Op = OperacoesNota;

}  // namespace

// Shared with the module buttons (mrq415_partes.cpp).
bool& Atalho_Rodando();

// Events are checked in a fixed order: list painting, then CFOP and note-type box state, then the
// check-box and handler filters (either can consume the event, so nothing after it runs), then
// focus colour, branch confirmation, read-only focus policy and finally the keys. Anything not
// consumed goes on to QDialog.
bool TFMRQ415::eventFilter(QObject* obj, QEvent* ev) {
    // The background is drawn on the item list's viewport before its own paint; returning false
    // lets the view paint its rows over it.
    if (ev->type() == QEvent::Paint && obj == linhaItem_.ViewProdutos->viewport()) {
        QPainter pintor(linhaItem_.ViewProdutos->viewport());
        areas_->Partes->Pintar_FundoFitaDetalhe(pintor, linhaItem_.ViewProdutos->viewport()->rect());
        return false;
    }
    // Any change in the CFOP box's enabled or shown state is passed on at once, so
    // Escrever_VisibilidadeCFOPItem always sees the box as it now is.
    if (obj == linhaItem_.BoxCFOPItem &&
        (ev->type() == QEvent::EnabledChange || ev->type() == QEvent::ShowToParent ||
         ev->type() == QEvent::HideToParent || ev->type() == QEvent::Show || ev->type() == QEvent::Hide))
        Escrever_VisibilidadeCFOPItem();
    if (obj == cabecalho_.BoxTipoNota && ev->type() == QEvent::EnabledChange) Escrever_TipoNota();
    if (Filtro_CheckBoxes(obj, ev)) return true;
    if (areas_->Manipuladores->Filtro_Manipuladores(obj, ev)) return true;
    // Cor_Foco gets null for anything that is not a QLineEdit and returns at once, so combo boxes
    // and lists pass through here unchanged.
    if (ev->type() == QEvent::FocusIn || ev->type() == QEvent::FocusOut)
        Cor_Foco(qobject_cast<QLineEdit*>(obj), ev->type() == QEvent::FocusIn);
    if (ev->type() == QEvent::FocusOut && obj == cabecalho_.BoxFilial)
        Confirmar_FilialPendente(static_cast<QFocusEvent*>(ev));
    // Whoever locks an edit takes it out of the Tab chain, and unlocking puts it back: a stop
    // where nothing can be typed shows no caret and no colour.
    if (ev->type() == QEvent::ReadOnlyChange) {
        if (auto* e = qobject_cast<QLineEdit*>(obj))
            e->setFocusPolicy(e->isReadOnly() ? Qt::NoFocus : Qt::StrongFocus);
    }
    // A key press goes through four checks in turn: function-key repeats are dropped, then the
    // screen's shortcuts run, then Alt combinations are swallowed, and last the digit-only fields
    // filter what is typed.
    if (ev->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(ev);
        // A function key held down repeats: the repeats of an F4 that closed a dialog would reach
        // this screen and post the note. A shortcut runs once per press.
        if (k->isAutoRepeat() && k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F12) return true;
        if (FormKeyDown(k->key(), k->modifiers())) return true;
        // Alt with a key is a shortcut (run when the key is released), never typing.
        if (k->modifiers() == Qt::AltModifier && !k->text().isEmpty()) return true;
        // This runs only after FormKeyDown has declined the key, so Enter, Esc and the F keys
        // never reach the character filter.
        if (Tecla_Descartada(obj, k->text())) return true;
    } else if (ev->type() == QEvent::KeyRelease) {
        // Ctrl+O and the Alt shortcuts act on release, which is why the Alt press itself is
        // swallowed above.
        auto* k = static_cast<QKeyEvent*>(ev);
        if (FormKeyUp(k->key(), k->modifiers())) return true;
    }
    return QDialog::eventFilter(obj, ev);
}

// The edit being typed in is light yellow: a read-only look and an edit with the caret differ little
// on a busy screen (a list box gets the same colour from its focus rule, Instalar_Filtros). The
// colour it had before comes back when it leaves, unless someone changed it meanwhile (a field
// locked while focused keeps its locked look).
void TFMRQ415::Cor_Foco(QLineEdit* campo, bool entrando) {
    if (!campo) return;
    // The class name is compared exactly, so any other QLineEdit subclass keeps its own look.
    const QByteArray classe = campo->metaObject()->className();
    if (classe != "QLineEdit" && classe != "TCurrencyEdit") return;
    static const char* const kSemFoco = "folhaSemFoco";
    static const char* const kComFoco = "folhaComFoco";
    if (entrando) {
        // A stored focused sheet means the field is already coloured (a second FocusIn with no
        // FocusOut between). Skipping it keeps the coloured sheet from being saved as the field's
        // normal one.
        if (campo->isReadOnly() || campo->property(kComFoco).isValid()) return;
        // The colour rule is appended to the field's own sheet, so its other rules still apply
        // while it is focused.
        const QString folha = campo->styleSheet() + QStringLiteral("background-color: #FFFFB0;");
        campo->setProperty(kSemFoco, campo->styleSheet());
        campo->setProperty(kComFoco, folha);
        campo->setStyleSheet(folha);
        return;
    }
    if (!campo->property(kComFoco).isValid()) return;
    // The normal sheet comes back only if the coloured one is still in place. Both properties are
    // cleared either way, so the next FocusIn starts fresh.
    if (campo->styleSheet() == campo->property(kComFoco).toString())
        campo->setStyleSheet(campo->property(kSemFoco).toString());
    campo->setProperty(kSemFoco, QVariant());
    campo->setProperty(kComFoco, QVariant());
}

// The item fields that share the barcode's key handler take digits, "," and "." only.
bool TFMRQ415::Tecla_Descartada(QObject* obj, const QString& texto) const {
    // Empty text (arrows), text of several characters and control characters such as Backspace or
    // Tab are never filtered.
    if (texto.size() != 1 || texto.at(0) < QLatin1Char(' ')) return false;
    const QChar c = texto.at(0);
    if (c.isDigit() || c == QLatin1Char(',') || c == QLatin1Char('.')) return false;
    // Only these controls are filtered. For example, "a" typed in ovtQtde is consumed, while "3"
    // or "," passes. The same letter typed in any control not listed reaches it.
    for (const QObject* campo : {static_cast<const QObject*>(linhaItem_.ovtQtde),
                                 static_cast<const QObject*>(linhaItem_.ovtUnitario),
                                 static_cast<const QObject*>(linhaItem_.BoxCFOPItem),
                                 static_cast<const QObject*>(totais_.ovtViasImpressao),
                                 static_cast<const QObject*>(cabecalho_.chSomar),
                                 static_cast<const QObject*>(cabecalho_.chAgruparItens),
                                 static_cast<const QObject*>(cabecalho_.chNaoMovEstoque)})
        if (obj == campo) return true;
    return false;
}

// Two flags guard each shortcut: one shared with the module buttons and the screen's own. While
// either is set, a new shortcut is dropped but still reported as handled, so the key does not
// reach the focused widget. Both flags are reset after the action, also when it throws a
// std::exception.
bool TFMRQ415::Rodar_Atalho(const std::function<void()>& acao) {
    bool& rodando = Atalho_Rodando();
    if (rodando || estado_.AtalhoRodando) return true;
    rodando = estado_.AtalhoRodando = true;
    try {
        acao();
    } catch (const std::exception& e) {
        // The error is reported under the name FormKeyDown, whichever shortcut raised it, key-up
        // ones included.
        Mostra_Erro(objectName(), QString::fromUtf8(e.what()), QStringLiteral("FormKeyDown"), e);
    }
    rodando = estado_.AtalhoRodando = false;
    return true;
}

bool TFMRQ415::FormKeyDown(int tecla, Qt::KeyboardModifiers modificadores) {
    // Any modifier other than the keypad one declines the key. Shift+F4, for example, goes to the
    // widget, while keypad Enter, which carries KeypadModifier, is still handled.
    if (modificadores & ~Qt::KeypadModifier) return false;
    switch (tecla) {
        case Qt::Key_F1:
            return Rodar_Atalho([this] {
                Abre_Ajuda(QStringLiteral("quorware.chm"), QStringLiteral("MRQ415.htm"),
                           QStringLiteral(">COMUM"), this);
            });
        case Qt::Key_F3:
            return Rodar_Atalho([this] { ovbNovoClick(true); });
        // F4 posts only when the process button is enabled, the same rule that applies to clicking
        // it. After a return is loaded by sale, this and F3 are all that remain.
        case Qt::Key_F4:
            return Rodar_Atalho([this] {
                if (botoes_.ovbProcessar1->isEnabled()) ovbProcessarClick();
            });
        case Qt::Key_F5:
            return Rodar_Atalho([this] { ovbFalteiroClick(); });
        case Qt::Key_F6:
            return Rodar_Atalho([this] {
                if (estado_.Operacao() == Op::HomologacaoNFCe) Cancelar_UltimaNFCe();
            });
        case Qt::Key_F2:
        // F12 acts only on the barcode field. F2 also opens the searches of the registration and
        // party fields; anywhere else both keys go on to the widget.
        case Qt::Key_F12: {
            QWidget* foco = focusWidget();
            if (foco == linhaItem_.ovtBarra)
                return Rodar_Atalho([this] { areas_->Itens->ovtBarraKeyDown(); });
            if (tecla == Qt::Key_F12) return false;
            if (foco == paginas_.ovtMatricula)
                return Rodar_Atalho([this] { areas_->Partes->ovtMatriculaPesquisa(); });
            for (QLineEdit* campo : {paginas_.ovtVendedor, paginas_.ovtFornecedor,
                                     paginas_.ovtFornecedorBonificacao, paginas_.ovtCodConvenio})
                if (foco == campo)
                    return Rodar_Atalho([this, campo] { areas_->Partes->Consultar_Parte(campo); });
            return false;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A pending series load takes the first Enter wherever the focus is. When it leaves
            // series in the box, the same Enter then goes on to the field's own handling.
            if (Passo_SeriePendente()) return true;
            if (focusWidget() == paginas_.ovtFornecedor)
                return Rodar_Atalho([this] { areas_->Partes->ovtFornecedorEnter(); });
            if (focusWidget() == paginas_.ovtFornecedorBonificacao)
                return Rodar_Atalho([this] { areas_->Partes->ovtFornecedorBonificacaoEnter(); });
            if (focusWidget() == paginas_.ovtVendedor)
                return Rodar_Atalho([this] { areas_->Partes->ovtVendedorEnter(); });
            if (focusWidget() == paginas_.ovtMatricula)
                return Rodar_Atalho([this] { areas_->Partes->ovtMatriculaEnter(); });
            if (focusWidget() == paginas_.ovtCodConvenio)
                return Rodar_Atalho([this] { areas_->Partes->ovtCodConvenioEnter(); });
            if (focusWidget() == linhaItem_.ViewProdutos)
                return Rodar_Atalho([this] { areas_->Itens->ViewProdutosKeyPress(); });
            for (QWidget* campo :
                 {static_cast<QWidget*>(linhaItem_.ovtBarra), static_cast<QWidget*>(linhaItem_.ovtQtde),
                  static_cast<QWidget*>(linhaItem_.ovtUnitario),
                  static_cast<QWidget*>(totais_.ovtViasImpressao)})
                if (focusWidget() == campo)
                    return Rodar_Atalho([this, campo] { areas_->Itens->ovtBarraKeyPress(campo); });
            // Header controls are offered to Enter_Cabecalho before the generic move. When it
            // takes the key, that runs outside Rodar_Atalho's guard.
            if (areas_->Partes->Enter_Cabecalho(focusWidget())) return true;
            // Every other input control treats Enter as a move to the next field.
            if (Controles_Entrada().contains(focusWidget()))
                return Rodar_Atalho([this] { Movimento_Padrao(); });
            return false;
        case Qt::Key_Delete:
            if (focusWidget() == linhaItem_.ViewProdutos)
                return Rodar_Atalho([this] { areas_->Itens->ViewProdutosKeyDown(); });
            return false;
        case Qt::Key_Escape:
            // While a handler runs the key does nothing (and never reaches the dialog's close).
            if (estado_.DigitacaoBloqueada) return true;
            if (focusWidget() == linhaItem_.ViewProdutos) {
                linhaItem_.ovtBarra->setFocus();
                return true;
            }
            // Esc is always consumed here. Focus outside the input controls asks to close, and a
            // step inside them moves as Passo_Esc decides.
            if (!Passo_Esc(focusWidget())) Fechar_PorEsc();
            return true;
        case Qt::Key_F7:
            return Rodar_Atalho([this] { ovbCopiaClick(); });
        case Qt::Key_F11:
            return Rodar_Atalho([this] { ovbCalculadoraClick(); });
        default:
            return false;
    }
}

// The keypad modifier is removed first, so Ctrl+O must come with Ctrl alone.
bool TFMRQ415::FormKeyUp(int tecla, Qt::KeyboardModifiers modificadores) {
    const Qt::KeyboardModifiers m = modificadores & ~Qt::KeypadModifier;
    if (m == Qt::ControlModifier && tecla == Qt::Key_O) {
        return Rodar_Atalho([this] {
            // The party needed depends on the operation: Saídas/Perdas uses the supplier field,
            // every other operation the registration field. Either counts as given when its
            // HelpContext is 0.
            const bool parte = estado_.Operacao() == Op::SaidasPerdas
                                   ? HelpContext(paginas_.ovtFornecedor) == 0
                                   : HelpContext(paginas_.ovtMatricula) == 0;
            if (!parte) {
                // The message names the label of the page shown: page 0 uses lbl, any other page
                // the supplier label.
                const QString campo = paginas_.BookOperacao->currentIndex() == 0
                                          ? paginas_.lbl->text()
                                          : paginas_.lblFornecedor->text().trimmed();
                Mensagem(0, QStringLiteral("Para executar esta operação informe o campo ") + campo, 0, 0);
                return;
            }
            areas_->Partes->Abrir_InfoComplementar();
        });
    }
    // The remaining release shortcuts need Alt alone; Alt+Shift+C, for example, is not handled.
    if (m != Qt::AltModifier) return false;
    switch (tecla) {
        case Qt::Key_1:
            // The three label shortcuts share one handler that receives the label, and each acts
            // only while its label is visible.
            return Rodar_Atalho([this] {
                if (cabecalho_.lblSomar->isVisible()) lblSomarClick(cabecalho_.lblSomar);
            });
        case Qt::Key_A:
            return Rodar_Atalho([this] {
                if (cabecalho_.lblAgruparItens->isVisible()) lblSomarClick(cabecalho_.lblAgruparItens);
            });
        case Qt::Key_N:
            return Rodar_Atalho([this] {
                if (cabecalho_.lblNaoMovEstoque->isVisible()) lblSomarClick(cabecalho_.lblNaoMovEstoque);
            });
        case Qt::Key_C:
            return Rodar_Atalho([this] { areas_->Partes->ovbClienteClick(botoes_.ovbCliente); });
        case Qt::Key_P:
            return Rodar_Atalho([this] { areas_->Partes->ovbClienteClick(botoes_.ovbProdutos); });
        case Qt::Key_T:
            return Rodar_Atalho([this] { areas_->Partes->ovbClienteClick(botoes_.ovbTitulos); });
        case Qt::Key_F:
            return Rodar_Atalho([this] { MMButton4Click(); });
        case Qt::Key_I:
            return Rodar_Atalho([this] { cabecalho_.BoxFilial->setFocus(); });
        default:
            return false;
    }
}

// This list decides where Enter means "next field" and where Esc steps back (Passo_Esc). A control
// added here gets both behaviours.
QList<QWidget*> TFMRQ415::Controles_Entrada() const {
    return {linhaItem_.ovtBarra,
            linhaItem_.ovtQtde,
            linhaItem_.ovtUnitario,
            cabecalho_.BoxFilial,
            cabecalho_.BoxOpcao,
            cabecalho_.BoxTipoNota,
            cabecalho_.BoxSerie,
            linhaItem_.BoxCFOPItem,
            totais_.ovtViasImpressao,
            totais_.ovtDesconto,
            paginas_.ovtVendedor,
            cabecalho_.ovtSolicitante,
            paginas_.ovtMatricula,
            paginas_.ovtFornecedor,
            paginas_.ovtNotaFiscal,
            paginas_.ovtFornecedorBonificacao,
            paginas_.ovtCodConvenio,
            cabecalho_.BoxEntrega,
            cabecalho_.BoxModalidadeFrete,
            cabecalho_.ovtVlrFrete,
            cabecalho_.chSomar,
            cabecalho_.chAgruparItens,
            cabecalho_.chNaoMovEstoque};
}

void TFMRQ415::Movimento_Padrao() {
    Show_ViasImpressao(false, false);
    focusNextChild();
}

// Arrows and typed digits only highlight a destination; leaving the box takes it, as Enter does.
// A box or the list's own pop-up taking the focus is not leaving it.
void TFMRQ415::Confirmar_FilialPendente(QFocusEvent* ev) {
    // Only acts while the branch box's HelpContext is 1. Losing focus to the box's own pop-up or
    // to another window is not treated as leaving it.
    if (HelpContext(cabecalho_.BoxFilial) != 1 || ev->reason() == Qt::PopupFocusReason ||
        ev->reason() == Qt::ActiveWindowFocusReason)
        return;
    // Queued so that it runs after the focus change is done. By then the pop-up list may be open
    // or the state may have changed, so both conditions are checked again, and the change runs
    // under Rodar_Atalho's guard.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (HelpContext(cabecalho_.BoxFilial) != 1 || cabecalho_.BoxFilial->view()->isVisible()) return;
            Rodar_Atalho([this] { BoxFilialChange(); });
        },
        Qt::QueuedConnection);
}

// Returns false only when there is no control or it is not an input control; Fechar_PorEsc then
// offers to close. Every input control returns true after its step.
bool TFMRQ415::Passo_Esc(QWidget* campo) {
    if (!campo || !Controles_Entrada().contains(campo)) return false;
    const auto editavel = [](QWidget* w) {
        auto* e = qobject_cast<QLineEdit*>(w);
        return w->isVisible() && w->isEnabled() && !(e && e->isReadOnly());
    };
    const bool retornoPorVenda = areas_->ParceirosVenda->isRetornoPorVenda();
    // When a return is loaded by sale, Esc on the first control closes the screen through close()
    // and its guard rather than stepping back.
    if (retornoPorVenda && Is_ControleExtremo(campo, true)) {
        ovbFecharClick();
    } else if (campo == cabecalho_.BoxSerie) {
        // From the series box, Esc goes to the seller if the seller can be typed in (and the
        // operation is not Saídas/Perdas), otherwise to the barcode. In a return by sale it then
        // steps one control further back.
        if (editavel(paginas_.ovtVendedor) && estado_.Operacao() != Op::SaidasPerdas)
            paginas_.ovtVendedor->setFocus();
        else
            linhaItem_.ovtBarra->setFocus();
        if (retornoPorVenda) focusPreviousChild();
    } else if (campo == cabecalho_.BoxOpcao) {
        close();
    } else if (campo == cabecalho_.BoxFilial) {
        cabecalho_.BoxOpcao->setFocus();
    } else if (campo == paginas_.ovtMatricula || campo == paginas_.ovtFornecedor ||
               campo == paginas_.ovtCodConvenio) {
        linhaItem_.ovtBarra->setFocus();
    } else if (campo == totais_.ovtViasImpressao) {
        Show_ViasImpressao(false, true);
    } else if (campo == paginas_.ovtVendedor) {
        // The first of covenant, registration and barcode that is visible, enabled and not
        // read-only takes the focus. If none qualifies, the focus stays on the seller.
        for (QWidget* w :
             {static_cast<QWidget*>(paginas_.ovtConvenio), static_cast<QWidget*>(paginas_.ovtMatricula),
              static_cast<QWidget*>(linhaItem_.ovtBarra)})
            if (editavel(w)) {
                w->setFocus();
                break;
            }
    } else {
        focusPreviousChild();
    }
    return true;
}

// The question is asked only when no line has been entered. With lines, close() leads to
// FormCloseQuery, which asks instead, so the clerk is never asked twice.
void TFMRQ415::Fechar_PorEsc() {
    // With lines entered the close guard asks its own question.
    if (estado_.QtdeItens() == 0 && Pergunta(QStringLiteral("Tem certeza que deseja sair deste programa?"),
                                             QStringLiteral("Fechar"), false) != 'S')
        return;
    close();
}

// The series an operation change did not load are loaded by the first Enter; without any the
// operation must be chosen again. True when the Enter stops here.
bool TFMRQ415::Passo_SeriePendente() {
    // The flag is cleared before loading, so a second Enter never loads again. Nothing happens
    // while a new entry is being set up.
    if (!estado_.SeriePendente || estado_.DigitacaoBloqueada) return false;
    estado_.SeriePendente = false;
    areas_->Operacao->Carregar_Series(estado_.SerieMensagem);
    // With series loaded the Enter goes on to normal handling. With none, the focus goes to the
    // operation box and the Enter is consumed.
    if (cabecalho_.BoxSerie->count() > 0) return false;
    Foca_Controle(cabecalho_.BoxOpcao);
    return true;
}

// The process button, the three locked controls and the check boxes are reset even when the new
// entry is refused below (blocked, Novo disabled, or the question answered no).
void TFMRQ415::ovbNovoClick(bool comSender) {
    // Processing stays enabled only when both the module result and the current operation allow
    // it.
    botoes_.ovbProcessar1->setEnabled(Resultado_Modulo().ProcessarHabilitado != 0 &&
                                      areas_->Operacao->ProcessarHabilitado());
    for (QWidget* w :
         {static_cast<QWidget*>(cabecalho_.BoxFilial), static_cast<QWidget*>(paginas_.ovtFornecedor),
          static_cast<QWidget*>(linhaItem_.BoxCFOPItem)})
        Habilita_Controle(w, false, -1, QStringLiteral("NOCHANGE"));
    estado_.PrimeiroItem = true;
    if (cabecalho_.chSomar->isVisible()) cabecalho_.chSomar->setChecked(false);
    cabecalho_.chNaoMovEstoque->setChecked(false);
    if (estado_.DigitacaoBloqueada || !botoes_.ovbNovo1->isEnabled()) return;
    const QString pergunta = estado_.Pergunta_NovaDigitacao();
    if (!pergunta.isEmpty() && Pergunta(pergunta, QStringLiteral("Processo Iniciado"), false) != 'S') return;
    // The flag keeps Esc, the pending-series Enter and a second Novo out while the entry is being
    // set up. The scope guard clears it again if a step below throws.
    estado_.DigitacaoBloqueada = true;
    // A new entry that failed half-way must not leave the screen closed to the next one.
    auto liberar = qScopeGuard([this] { estado_.DigitacaoBloqueada = false; });
    Ler_FarmaceuticoAtual();
    // In the customer-return print modes the caller owns the open transaction, so it is left
    // alone. In every other mode it is undone.
    if (modo_.isNotModo_PrintNFRetornoCliente()) Desfazer_TransacaoAberta();
    estado_.Free_CreatePtr();
    // The entry date is read only when none is set yet, so it is kept from one new entry to the
    // next.
    if (!estado_.DataHoraLancamento.isValid()) estado_.DataHoraLancamento = H_D_S(1, parametros_.filial, 0);
    estado_.Vias = Op::Vias_Impressao(estado_.Operacao(), ParametrosHost::Texto(P::ViasTransferencia));
    Show_ViasImpressao(false, true);
    Resultado_Modulo().DocumentoLancado.clear();
    estado_.Nova_Digitacao();
    // The return-by-sale state is cleared before the fields, so the tax context does not carry the
    // last sale's note, series or CFOPs into the new entry.
    areas_->Carregadores->Limpar_RetornoVenda();
    Limpar_Campos();
    Show_MsgCliente(QString());
    Ajustar_PosicaoMsgCliente();
    Habilita_Controle(paginas_.ovtVendedor, false, -1, QStringLiteral("NOCHANGE"));
    config_.UF = ParametrosHost::Texto(P::UFFilialLogada).toUpper();
    Publicar_Configuracao();
    areas_->Operacao->Carregar_Series(false);
    estado_.LimiteItensAtingido = false;
    areas_->Itens->Esquecer_LimiteItensImpressao();
    objetos_.Cadeia->Config.LimiteItensImpressao = -1;
    // From here on, Esc and the pending-series Enter act again while the operation and focus are
    // set.
    estado_.DigitacaoBloqueada = false;
    // Only F3 passes true. A customer return then goes back to a transfer, the homologation
    // operations and Saídas/Perdas are applied again, and any other operation is left as it is.
    if (comSender) {
        const int operacao = estado_.Operacao();
        if (operacao == Op::RetornoCliente)
            SetFinalidadePrograma(Op::Transferencia);
        else if (operacao == Op::HomologacaoNFe || operacao == Op::HomologacaoNFCe ||
                 operacao == Op::HomologacaoSAT || operacao == Op::SaidasPerdas)
            SetFinalidadePrograma(operacao);
    }
    const int operacao = estado_.Operacao();
    if (Op::Mostra_Solicitante(operacao) && cabecalho_.BoxFilial->isVisible())
        cabecalho_.BoxFilial->setFocus();
    else if (operacao == Op::SaidasPerdas)
        paginas_.ovtFornecedor->text().isEmpty() ? paginas_.ovtFornecedor->setFocus()
                                                 : linhaItem_.BoxCFOPItem->setFocus();
    else if (operacao == Op::HomologacaoNFCe)
        linhaItem_.ovtBarra->setFocus();
    else
        paginas_.ovtMatricula->setFocus();
    // With no series loaded the focus goes to the operation box, overriding the choice above.
    if (cabecalho_.BoxSerie->count() == 0) cabecalho_.BoxOpcao->setFocus();
    Resultado_Modulo().Lancado = 0;
}

// The pharmacist on duty of the branch, taken for the entry's controlled-drug register and loaded
// as the form's seller; none on duty (or no duty roster) leaves 0 and the seller as it was.
void TFMRQ415::Ler_FarmaceuticoAtual() {
    int codigo = 0;
    QString status;
    objetos_.Vendedor->Get_Farmaceutico_Atual(parametros_.filial, codigo, status);
    // Any status text gives 0, even when a code was returned, so a failed read never records a
    // pharmacist.
    estado_.Farmaceutico = status.isEmpty() ? codigo : 0;
    if (estado_.Farmaceutico > 0)
        objetos_.Vendedor->Consultar(QString::number(codigo), false, QStringLiteral("CÓDIGO DO VENDEDOR"),
                                     status);
}

// A paper note posts and the screen clears for the next entry: without this line the clerk would not
// know that, or which, note was posted.
void TFMRQ415::Mostrar_NotaLancada() {
    const TNotaLancada& n = NotaLancada();
    // The first cover present is used, in the order transfer, sale, purchase. When none is present
    // or its number is 0 or less, the label keeps the previous note.
    const int nota = n.CapaTransferencia ? n.CapaTransferencia->Nota
                     : n.CapaVenda       ? n.CapaVenda->Nota
                     : n.CapaCompra      ? n.CapaCompra->Nota
                                         : 0;
    if (nota <= 0) return;
    cabecalho_.lblUltimaNota->setText(QStringLiteral("Última nota lançada: nº %1 (%2)")
                                          .arg(nota)
                                          .arg(RegrasNota::Texto_TipoNota(n.TipoNota)));
    // The number an earlier attempt kept went to another note: the clerk learns why this one differs.
    const QString aviso = objetos_.Lancamento ? objetos_.Lancamento->Aviso_Numeracao() : QString();
    cabecalho_.lblUltimaNota->setToolTip(aviso.isEmpty() ? n.TextoOperacao
                                                         : n.TextoOperacao + QStringLiteral("\n") + aviso);
    // The numbering notice is also shown as a message, besides the tooltip, so the clerk sees it
    // without pointing at the label.
    if (!aviso.isEmpty()) Mensagem(0, aviso, 1, 6);
}

void TFMRQ415::Limpar_Campos() {
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        // Line edits inside a combo box are skipped, so editable combo boxes keep their text.
        // Currency edits get a zero value instead of an empty one.
        if (qobject_cast<QComboBox*>(e->parentWidget())) continue;
        if (auto* c = qobject_cast<TCurrencyEdit*>(e))
            c->SetValue(Currency());
        else
            e->clear();
    }
    // The registration field is always returned to editable, enabled and unstyled, whatever a
    // previous entry did to it.
    paginas_.ovtMatricula->setReadOnly(false);
    paginas_.ovtMatricula->setEnabled(true);
    paginas_.ovtMatricula->setStyleSheet(QString());
    estado_.Partes.Limpar();
    estado_.Cliente = TClienteNota();
    Init_DadosTransportadora(estado_.Transportadora);
    Init_Reg_TeleEntrega(estado_.TeleEntrega);
    // Each combo box goes back to its first entry, and only when it has entries, so an empty box
    // is never given index 0.
    if (cabecalho_.BoxFilial->count() > 0) cabecalho_.BoxFilial->setCurrentIndex(0);
    if (cabecalho_.BoxEntrega->count() > 0) cabecalho_.BoxEntrega->setCurrentIndex(0);
    linhaItem_.ViewProdutos->clear();
    // A new entry reads the series row again: it may have changed since the last one.
    areas_->Operacao->Esquecer_SerieHomologacao();
    LoadNaturezaOperacao(linhaItem_.BoxCFOPItem, QString());
}

bool TFMRQ415::Pode_ChamarOutroPrograma() {
    // In the customer-return print modes another program would lose the caller's pending
    // transaction, so opening one is refused.
    if (!modo_.isModo_PrintNFRetornoCliente()) return true;
    Mensagem(0,
             QStringLiteral(
                 "Existe uma transação com outro programa pendente, iniciando outro aplicativo a transação "
                 "atual seria perdida. Operação não permitida"),
             1, 0);
    return false;
}

void TFMRQ415::ovbFalteiroClick() {
    if (!Pode_ChamarOutroPrograma()) return;
    // The module is opened with a copy of the parameters whose mode is changed, so this screen's
    // own parameters stay as they were.
    TReg_ParametrosModulo copia = parametros_;
    copia.modo.set("MRQ415");
    Abrir_ModuloIrmao(QStringLiteral("wyn455p"), copia);
}

// The desktop's calculator stands for the one of the original system; the first one installed
// opens. It belongs to the screen (a child of the form): it closes when the screen closes.
void TFMRQ415::ovbCalculadoraClick() {
    // Each candidate is started in turn. One that does not start within QProcess's default wait is
    // deleted and the next is tried. Only when none starts is the "not available" message shown.
    for (const char* programa : {"gnome-calculator", "kcalc", "galculator", "qalculate-gtk", "xcalc"}) {
        auto* calculadora = new QProcess(this);
        calculadora->setProcessChannelMode(QProcess::ForwardedChannels);
        calculadora->start(QString::fromLatin1(programa), {});
        if (calculadora->waitForStarted()) return;
        delete calculadora;
    }
    areas_->Operacao->Mostrar_NaoDisponivel(QStringLiteral("A calculadora"));
}

void TFMRQ415::ovbCopiaClick() {
    const int operacao = estado_.Operacao();
    // Copies are printed only when both buttons are enabled, the note type index is 1 and the
    // operation is one of the four listed.
    if (botoes_.ovbCopia->isEnabled() && botoes_.ovbProcessar1->isEnabled() && Get_IndexTipoNota() == 1 &&
        (operacao == Op::Transferencia || operacao == Op::SaidasPerdas || operacao == Op::SaidasFidelidade ||
         operacao == Op::TransferenciaImobilizado))
        Show_ViasImpressao(true, true);
}

void TFMRQ415::MMButton4Click() {
    // Alt+F reaches this: the close happens only while the close button is enabled.
    if (botoes_.ovbFechar->isEnabled()) close();
}

void TFMRQ415::ovbFecharClick() {
    close();
}

bool TFMRQ415::FormCloseQuery() {
    const QString pergunta = estado_.Pergunta_Fechar(modo_);
    // An empty question means nothing is pending, and the close goes on without asking.
    return pergunta.isEmpty() || Pergunta(pergunta, QStringLiteral("Processo Iniciado"), false) == 'S';
}

void TFMRQ415::closeEvent(QCloseEvent* ev) {
    if (!FormCloseQuery()) {
        ev->ignore();
        return;
    }
    // Set once the close is accepted, so the reject() that follows goes straight to QDialog.
    fechando_ = true;
    QDialog::closeEvent(ev);
}

// Esc and the window's close go through the close guard.
void TFMRQ415::reject() {
    // QDialog::closeEvent calls reject() while the dialog is visible. fechando_ sends that call to
    // QDialog::reject instead of back to close(). Any other reject goes through closeEvent and its
    // question first.
    if (fechando_)
        QDialog::reject();
    else
        close();
}
