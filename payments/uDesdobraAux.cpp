/*
 * Runs the modal complementary-information dialog. Executa resets the unit-level state U, copies
 * the caller's records into it, builds a TfDesdobraAux and runs it with exec(), then copies
 * U.resposta back to the caller. On show, FormShow picks the stacked widget's page from
 * U.entrada.Opcao and fills it. An event filter on every child sends focus changes to the
 * colouring and keys to the form-level handlers first, then to the page handlers. Every close
 * passes through Fechar and FormCloseQuery, so a confirmed answer is released only when the page's
 * check returns an empty status.
 */
#include "payments/uDesdobraAux.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>

#include "controls/CurrencyEdit.h"
#include "controls/DateEdit.h"
#include "controls/UtilForm.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL_Mensagem.h"
#include "payments/uDesdobraAux_p.h"
#include "platform/codec/Win1252.h"
#include "platform/dialogs/KTPPKGTaskDialogModal.h"
#include "platform/host/dk_cmyf.h"

namespace {

// What one dialog keeps at unit level: the caller's records and the flags of its pages.
struct Unidade {
    // Copy of the caller's input record; other code reads it through DesdobraAuxEstado::Entrada.
    TReg_DesdobraAux entrada;
    // The answer record, copied to the caller's saida after exec() returns; its Confirmado picks
    // Accepted or Rejected and decides whether the close check runs.
    TReg_DesdobraAux resposta;
    TReg_ParametrosModulo parametros{};
    // Cleared on every show and set only for options 10 and 16, from the input's Campos[6].
    bool dispensarLotesAntigos = false;
    // True when the caller's mode is FROM_MRQ410 or FROM_MRQ415; recomputed on each show.
    bool moduloTransferencia = false;
    // Read again on each show through H_D_S for the logged branch.
    QDateTime dataHoraServidor;
    bool transpCancelado = false;
    bool transpAux = false;
};
// One instance for the whole process, replaced by a fresh Unidade at every opening, so it always
// holds the state of the last dialog opened.
Unidade U;

// Process-wide: set by MarcaLiberacao and cleared only by ReiniciarLiberacao; Executa's reset of U
// leaves it as it is.
bool liberouLoteAntigo = false;
// Holds the callback given to SetLiberacao; it stays empty until one is set.
DesdobraAux::Liberacao liberacao;

const QString kAtencao = QStringLiteral("Atenção");
const QColor kAmareloClaro(0xFF, 0xFF, 0xB0);  // B0FFFF in blue-green-red order

// The entry classes that take the light yellow while focused.
bool ClasseColorida(const QString& classe) {
    // Matched by exact, case-sensitive name as returned by Nome_Classe.
    static const QStringList classes = {"TEDIT", "TMEMO", "TCURRENCYEDIT", "TDATEEDIT", "TMASKEDIT"};
    return classes.contains(classe);
}

void Aviso(const QString& texto) {
    Mensagem(0, texto, 0, 0);
}

QString ModoChamador() {
    // The mode field of the host parameters holds Windows-1252 bytes, decoded here into a QString.
    return Win1252::decode(U.parametros.modo.bytes());
}

}  // namespace

namespace DesdobraAuxEstado {
const TReg_DesdobraAux& Entrada() {
    return U.entrada;
}
// Writable, so code outside the dialog can put answers into the record the caller receives.
TReg_DesdobraAux& Resposta() {
    return U.resposta;
}
const TReg_ParametrosModulo& Parametros() {
    return U.parametros;
}
QString ModoChamador() {
    return ::ModoChamador();
}
// These flags are returned by reference, so callers can change them as well as read them.
bool& ModuloTransferencia() {
    return U.moduloTransferencia;
}
bool& TranspCancelado() {
    return U.transpCancelado;
}
bool& DispensarLotesAntigos() {
    return U.dispensarLotesAntigos;
}
QDateTime DataHoraServidor() {
    return U.dataHoraServidor;
}
}  // namespace DesdobraAuxEstado

namespace DesdobraAux {
// Returned by reference; it is an empty std::function while SetLiberacao has never been called.
Liberacao& LiberacaoAtual() {
    return liberacao;
}
void MarcaLiberacao() {
    liberouLoteAntigo = true;
}
void SetLiberacao(Liberacao l) {
    liberacao = std::move(l);
}
bool LiberouLoteAntigo() {
    return liberouLoteAntigo;
}
void ReiniciarLiberacao() {
    liberouLoteAntigo = false;
}
}  // namespace DesdobraAux

// ---- frame ---------------------------------------------------------------------------------

TfDesdobraAux::TfDesdobraAux(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fDesdobraAux"));
    setWindowTitle(QStringLiteral("Informações Complementares"));
    setModal(true);
    // All pages are built before the first show, so the controls FormShow touches already exist.
    MontaPaginas();
}

TfDesdobraAux::~TfDesdobraAux() = default;

void TfDesdobraAux::MontaPaginas() {
    book_ = new QStackedWidget(this);
    book_->setObjectName(QStringLiteral("BookDesdobraAux"));
    // A name's position in this table is the page index later passed to setCurrentIndex: 3
    // message, 8 single lot, 13 carrier, 14 multiple lots.
    static const char* const nomes[26] = {"TabTeleEntrega",
                                          "TabLimiteCredito",
                                          "TabChequePre",
                                          "TabMsg",
                                          "TabContinuo",
                                          "TabDependentes",
                                          "TabEntradaVenda",
                                          "TabMsgJuroVenda",
                                          "TabInfoLote",
                                          "TabFGCentralTE",
                                          "TabCPF_CNPJ_Cliente",
                                          "TabEndereco_Cliente",
                                          "TabChequeCPA",
                                          "TabTransportadora",
                                          "TabMultiplosLotes",
                                          "TabNFVinculada",
                                          "TabDesdobraValorVendaPBM",
                                          "TabGetCliente",
                                          "TabMotivoPerda",
                                          "TabVendaComSubsidio",
                                          "TabCPF_CNPJ_Endereco_Cliente",
                                          "tabNFCeHomologacaoModoEmissao",
                                          "tabNFCeHomologacaoDesdobravalor",
                                          "TabNFCeHomologacaoProdutos",
                                          "tabEMailLinkPagamento",
                                          "TabDestinatario"};
    // Only the four indices below get built content; every other entry becomes an empty named
    // placeholder, which keeps indices aligned with the table.
    for (int i = 0; i < 26; ++i) {
        QWidget* pagina = nullptr;
        if (i == 3)
            pagina = MontaMensagem();
        else if (i == 8)
            pagina = MontaInfoLote();
        else if (i == 13)
            pagina = MontaTransportadora();
        else if (i == 14)
            pagina = MontaMultiplosLotes();
        else
            pagina = new QWidget;
        pagina->setObjectName(QString::fromLatin1(nomes[i]));
        book_->addWidget(pagina);
    }
    book_->setCurrentIndex(0);
    resize(640, 430);
    // No layout holds the stacked widget, so its geometry is set by hand here and again on each
    // show.
    book_->setGeometry(rect());
}

QWidget* TfDesdobraAux::MontaMensagem() {
    auto* p = new QWidget;
    auto* g = new QGridLayout(p);
    g->setContentsMargins(0, 0, 0, 0);
    oviImageMsg_ = new QLabel(p);
    oviImageMsg_->setObjectName(QStringLiteral("oviImageMsg"));
    oviImageMsg_->setScaledContents(true);
    ovmMsg_ = new QPlainTextEdit(p);
    ovmMsg_->setObjectName(QStringLiteral("ovmMsg"));
    ovmMsg_->setReadOnly(true);
    ovmMsg_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ovmMsg_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette pal = ovmMsg_->palette();
    // The memo takes the button colour as its base, so it looks like a panel rather than an edit
    // box.
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    ovmMsg_->setPalette(pal);
    g->addWidget(oviImageMsg_, 0, 0);
    // Both widgets share cell (0,0); the memo is added second, so it is stacked over the picture.
    g->addWidget(ovmMsg_, 0, 0);
    return p;
}

void TfDesdobraAux::Update_Mensagem() {
    const int op = U.entrada.Opcao;
    // Option 3 is the client, 4 the agreement and 8 the item; any other option on this page, such
    // as 29, gets the NF-e title.
    setWindowTitle(op == 3   ? QStringLiteral("Mensagem para o Cliente")
                   : op == 4 ? QStringLiteral("Mensagem para o Convênio")
                   : op == 8 ? QStringLiteral("Mensagem para o Item")
                             : QStringLiteral("Informação Complementar - NF-e"));
    QString texto = U.entrada.Texto;
    // CR and LF each become a blank, so a CRLF break turns into two spaces; trimmed() then drops
    // blanks at the ends.
    texto.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    ovmMsg_->setPlainText(texto.trimmed());
    Carrega_Fundo_Form(this, oviImageMsg_, 1, true);
}

void TfDesdobraAux::showEvent(QShowEvent* ev) {
    QDialog::showEvent(ev);
    // Applied again because Executa may resize the dialog after construction and before exec().
    book_->setGeometry(rect());
    FormShow();
}

void TfDesdobraAux::FormShow() {
    // ocupado_ stays true for the whole set-up and is cleared even when an exception was caught.
    ocupado_ = true;
    try {
        // Reset first, so only the two lot options below can ever set it.
        U.dispensarLotesAntigos = false;
        const QString modo = ModoChamador();
        U.moduloTransferencia = modo == QLatin1String("FROM_MRQ410") || modo == QLatin1String("FROM_MRQ415");
        // The plate fields and their labels are enabled again on every show, before any page
        // update runs.
        Habilita_Controle(ovtTransp_Placa_, true, -1, QStringLiteral("NOCHANGE"));
        Habilita_Controle(lblTransp_Placa_, true, -1, QStringLiteral("NOCHANGE"));
        Habilita_Controle(ovtTransp_UFPlaca_, true, -1, QStringLiteral("NOCHANGE"));
        Habilita_Controle(lblTransp_UFPlaca_, true, -1, QStringLiteral("NOCHANGE"));
        Bloqueia_Entrada(false);
        // The form previews every key of its controls and colours the entry controls.
        for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
        U.dataHoraServidor = H_D_S(1, ParametrosHost::FilialLogada(), 0);
        // The waiver text is compared trimmed and exactly, and it is applied only by the two lot
        // options.
        const bool dispensar = U.entrada.Campos[6].trimmed() == QLatin1String("DISPENSAR_LOTES_ANTIGOS");
        // An option with no case leaves page 0 showing, with no content.
        switch (U.entrada.Opcao) {
            case 10:
                U.dispensarLotesAntigos = dispensar;
                book_->setCurrentIndex(8);
                Update_InfoLote();
                break;
            case 15:
                book_->setCurrentIndex(13);
                Update_Transportadora();
                break;
            case 3:
            case 4:
            case 8:
            case 29:
                book_->setCurrentIndex(3);
                Update_Mensagem();
                break;
            case 16:
                U.dispensarLotesAntigos = dispensar;
                book_->setCurrentIndex(14);
                Update_MultiplosLotes();
                break;
            default:
                break;  // the other pages are not part of this module's build
        }
        // Cleared after the page update, so any value the update wrote to AlterouEntrega is
        // dropped.
        U.resposta.AlterouEntrega = 0;
    } catch (const std::exception& e) {
        Mostra_Erro(objectName(), QString::fromUtf8(e.what()), QStringLiteral("onshow"), e);
    }
    ocupado_ = false;
}

void TfDesdobraAux::PedeFechamento() {
    // Queued, so the close runs after the current key event has left the event filter rather than
    // during its dispatch.
    QMetaObject::invokeMethod(this, &TfDesdobraAux::Fechar, Qt::QueuedConnection);
}

void TfDesdobraAux::Fechar() {
    // A queued request that arrives after the dialog has already closed does nothing.
    if (!isVisible()) return;
    if (FormCloseQuery()) {
        // fechando_ lets closeEvent accept without running the check a second time while done()
        // closes the dialog.
        fechando_ = true;
        QDialog::done(U.resposta.Confirmado ? QDialog::Accepted : QDialog::Rejected);
        fechando_ = false;
    }
}

void TfDesdobraAux::reject() {
    // Escape and any other reject run the same check as every close instead of closing at once.
    Fechar();
}

void TfDesdobraAux::closeEvent(QCloseEvent* ev) {
    if (fechando_ || FormCloseQuery())
        ev->accept();
    else
        ev->ignore();
}

bool TfDesdobraAux::FormCloseQuery() {
    // An unconfirmed answer always closes; only a confirmed one is checked.
    if (U.resposta.Confirmado == 0) return true;
    QString status;
    switch (U.entrada.Opcao) {
        case 15:
            // Only the carrier page has a close check; every other option closes freely.
            status = Valida_Transportadora();
            break;
        default:
            return true;
    }
    if (status.isEmpty()) return true;
    // The status --ERRO DEFAULT keeps the dialog open without showing any message.
    if (status != QLatin1String("--ERRO DEFAULT")) Aviso(status);
    return false;
}

bool TfDesdobraAux::eventFilter(QObject* obj, QEvent* ev) {
    auto* w = qobject_cast<QWidget*>(obj);
    // Events of non-widgets, of the dialog itself or of widgets outside it take the default path.
    if (!w || w == this || !isAncestorOf(w)) return QDialog::eventFilter(obj, ev);
    switch (ev->type()) {
        case QEvent::FocusIn:
            ControleEnter(w);
            break;
        case QEvent::FocusOut:
            ControleExit(w);
            break;
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(ev);
            // Form-level handlers run first; a key they take never reaches the page handlers or
            // the control.
            if (FormKeyDown(k) || FormKeyPress(k)) return true;
            const int op = U.entrada.Opcao;
            // A page handler runs only when both the option and the page shown match it.
            if (op == 15 && book_->currentIndex() == 13 && Transportadora_KeyPress(w, k)) return true;
            if (op == 10 && book_->currentIndex() == 8 && viewLote_LotesKeyPress(w, k)) return true;
            if (op == 16 && book_->currentIndex() == 14 && w == viewMultLote_Lotes_ &&
                viewMultLote_LotesKeyPress(k))
                return true;
            // Enter and Escape left over by every handler are dropped, so on their own they
            // neither act in the control nor close the dialog.
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Escape)
                return true;
            break;
        }
        case QEvent::KeyRelease:
            if (FormKeyUp(static_cast<QKeyEvent*>(ev))) return true;
            break;
        case QEvent::MouseButtonDblClick:
            // The event's widget must be a direct child of the lot tree, such as its viewport, for
            // the double click to count.
            if (w->parentWidget() == viewLote_Lotes_ && U.entrada.Opcao == 10) {
                viewLote_LotesDblClick();
                return true;
            }
            break;
        default:
            break;
    }
    return QDialog::eventFilter(obj, ev);
}

bool TfDesdobraAux::FormKeyDown(QKeyEvent* ev) {
    // Only plain F4 is handled; F4 with any modifier goes on to the next handlers.
    if (ev->key() != Qt::Key_F4 || ev->modifiers() != Qt::NoModifier) return false;
    QString status;
    switch (U.entrada.Opcao) {
        case 16:
            status = Valida_MultiplosLotes();
            break;
        case 15:
            status = Valida_Transportadora();
            break;
        default:
            // On options with no F4 check the key is still swallowed.
            return true;
    }
    // A failing check shows its message and keeps the dialog open; an empty status asks for the
    // close.
    if (!status.isEmpty())
        Aviso(status);
    else
        PedeFechamento();
    return true;
}

bool TfDesdobraAux::FormKeyPress(QKeyEvent* ev) {
    const int op = U.entrada.Opcao;
    const bool enter = ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter;
    const bool esc = ev->key() == Qt::Key_Escape;
    // Keys other than Enter and Escape are left for the later handlers.
    if (!enter && !esc) return false;
    switch (op) {
        case 1:
        case 6:
            // Options 1 and 6: Enter sets Confirmado to 1 and Escape sets it to 0, then the dialog
            // asks to close.
            U.resposta.Confirmado = enter ? 1 : 0;
            PedeFechamento();
            return true;
        case 3:
        case 4:
        case 8:
        case 9:
        case 23:
        case 29:
            // These options close on either key and leave Confirmado as it was.
            PedeFechamento();
            return true;
        default:
            // Any other option leaves Enter and Escape to the page handlers in eventFilter.
            return false;
    }
}

bool TfDesdobraAux::FormKeyUp(QKeyEvent* ev) {
    // Alt alone held: the dialog takes the key whatever it means on the page.
    return ev->modifiers() == Qt::AltModifier && ev->key() != Qt::Key_Alt;
}

void TfDesdobraAux::ControleEnter(QWidget* w) {
    // Only editable QLineEdit-based controls whose class name is in the list turn yellow.
    const QString classe = Nome_Classe(w);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (ClasseColorida(classe) && !e->isReadOnly()) {
            QPalette p = e->palette();
            p.setColor(QPalette::Base, kAmareloClaro);
            e->setPalette(p);
        }
    } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
        QPalette p = c->palette();
        p.setColor(QPalette::Button, Qt::red);
        c->setPalette(p);
    }
}

void TfDesdobraAux::ControleExit(QWidget* w) {
    const QString classe = Nome_Classe(w);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (ClasseColorida(classe) && !e->isReadOnly()) {
            QPalette p = e->palette();
            // The colour restored is the dialog's own base, not a colour saved on entry.
            p.setColor(QPalette::Base, palette().color(QPalette::Base));
            e->setPalette(p);
        }
    } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
        QPalette p = c->palette();
        p.setColor(QPalette::Button, palette().color(QPalette::Button));
        c->setPalette(p);
    }
}

void TfDesdobraAux::ProximoControle(QWidget* w, bool avancar) {
    QWidget* alvo = w;
    // Takes at most 64 steps along the focus chain and stops early if the chain ends or wraps back
    // to w.
    for (int i = 0; i < 64; ++i) {
        alvo = avancar ? alvo->nextInFocusChain() : alvo->previousInFocusChain();
        if (!alvo || alvo == w) return;
        // A target must be visible, enabled, reachable by Tab and on the page now shown, so focus
        // never lands on a hidden page.
        if (alvo->isVisible() && alvo->isEnabled() && (alvo->focusPolicy() & Qt::TabFocus) &&
            book_->currentWidget()->isAncestorOf(alvo)) {
            alvo->setFocus(avancar ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

// ---- entries -------------------------------------------------------------------------------

namespace {

// Puts the host's processing dialog aside while the dialog is up and brings it back after.
struct Processando {
    // Whether the host's processing dialog was showing when the object was built.
    bool estava = false;
    // Comando_Processando writes the processing dialog's command into this 4096-byte buffer, and
    // the destructor shows the dialog again with it.
    QByteArray buffer = QByteArray(4096, '\0');
    // The command is saved and the dialog closed only when one is showing.
    Processando() {
        if (Exibindo_Processando()) {
            Comando_Processando(buffer.data());
            estava = true;
            Fechar_Processando();
        }
    }
    ~Processando() {
        // Runs on every scope exit, including when Executa leaves by an exception.
        if (estava) Mostrar_Processando(0, buffer.constData(), 1);
    }
};

void Executa(const TReg_DesdobraAux& entrada, const TReg_ParametrosModulo& parametros, const QString& produto,
             TReg_DesdobraAux& saida, bool lotesVcto) {
    const QString nome =
        lotesVcto ? QStringLiteral("Criar_DesdobraAux_LotesVcto") : QStringLiteral("Criar_DesdobraAux");
    const QString metodo = nome.toUpper();
    const QString opcao = QString::number(entrada.Opcao);
    AddLogFile(QStringLiteral("INICIO - %1: Opção=%2").arg(nome, opcao), QStringLiteral("desdobra_auxiliar"),
               metodo);
    // Declared before the form and the guard, so it is destroyed last: the processing dialog
    // returns after the form is gone and the FIM line is logged.
    Processando processando;
    // Fresh state for each opening; the older-lot release flag lives outside U and survives this
    // reset.
    U = Unidade{};
    U.entrada = entrada;
    U.parametros = parametros;
    std::unique_ptr<TfDesdobraAux> form;
    // On every exit path the guard destroys the form and writes the FIM log line.
    auto fim = qScopeGuard([&] {
        form.reset();
        AddLogFile(QStringLiteral("FIM - %1: Opção=%2").arg(nome, opcao), QStringLiteral("desdobra_auxiliar"),
                   metodo);
    });
    form = std::make_unique<TfDesdobraAux>();
    if (lotesVcto) {
        // The lot entry starts its answer as a copy of the input with confirmation, text, value,
        // delivery flag and every field but the last cleared, so the last field keeps the caller's
        // value.
        U.resposta = entrada;
        U.resposta.Confirmado = 0;
        U.resposta.Texto.clear();
        for (int i = 0; i < TReg_DesdobraAux::kQtdeCampos - 1; ++i) U.resposta.Campos[i].clear();
        U.resposta.Valor = Currency();
        U.resposta.AlterouEntrega = 0;
        form->produtoLotes = produto;
    } else {
        U.resposta = Inicia_RespostaDesdobraAux(entrada);
    }
    // The size is applied only when both dimensions are positive; the position is always applied.
    if (entrada.Width > 0 && entrada.Height > 0) form->resize(entrada.Width, entrada.Height);
    form->move(entrada.Left, entrada.Top);
    if (!lotesVcto) {
        // For the general entry, (0,0) means centre on the primary screen: a 640x430 form on a
        // 1920x1080 screen gives 959-319 and 539-214, so it lands at (640,325).
        if (entrada.Left == 0 && entrada.Top == 0) {
            if (QScreen* tela = QGuiApplication::primaryScreen())
                form->move(tela->geometry().center() - form->rect().center());
        }
        Bloqueia_Entrada(false);
    }
    // Blocks until the dialog closes; the answer is taken from U whatever the result code was.
    form->exec();
    saida = U.resposta;
}

}  // namespace

void Criar_DesdobraAux(const TReg_DesdobraAux& entrada, const TReg_ParametrosModulo& parametros,
                       TReg_DesdobraAux& saida) {
    Executa(entrada, parametros, QString(), saida, false);
}

void Criar_DesdobraAux_LotesVcto(const TReg_DesdobraAux& entrada, const TReg_ParametrosModulo& parametros,
                                 const QString& produto, TReg_DesdobraAux& saida) {
    Executa(entrada, parametros, produto, saida, true);
}

namespace {
// The module's lower subsystems open the dialog through the framework.
[[maybe_unused]] const bool g_Registrado = (AberturaDesdobraAux::Set_Abridor(Criar_DesdobraAux), true);
}  // namespace
