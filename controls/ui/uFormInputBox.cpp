/*
 * Shows a modal entry box whose kind (Tipo 0 to 9) picks a page of a stacked widget: memo, line
 * edit, currency, integer, combo, date, or an agreement check box. Exibe_InputBox blocks input,
 * builds a fresh TFInputBox, lets Prepara fill and size it, then runs it. AcaoOK or AcaoFechar
 * writes the answer into the unit's shared state, and the callback hands that answer back. Keys
 * reach teclaEntrada through the event filter for the memo, edit and combo, and through the
 * OnKeyPress hooks of the currency, integer and date edits, so Enter, Escape and the per-kind key
 * rules act alike on every page.
 */
#include "controls/ui/uFormInputBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <cmath>
#include <memory>

#include "controls/ui/CurrencyEdit.h"
#include "controls/ui/DateEdit.h"
#include "controls/ui/MMButton.h"
#include "controls/ui/UtilDLL_Janelas.h"
#include "controls/ui/UtilForm.h"
#include "framework/PoliticaCaixas.h"
#include "framework/UtilDLL_Mensagem.h"

// The answer given when the box is left through Fechar, Escape or Alt+F rather than confirmed.
const QString kInputBoxFechar = QStringLiteral("###CLICK_FECHAR###");

namespace {

constexpr int kLarguraEdit = 297;
const QColor kAmareloClaro(0xFF, 0xFF, 0xB0);

// The unit's state: the answer of the last call.
struct EstadoInput {
    QString resultado;
    int tipo = 0;
};

// There is one instance for the whole process, so the answer outlives the dialog that wrote it.
EstadoInput& estadoInput() {
    static EstadoInput e;
    return e;
}

// Maps a kind to a page index, in the order the constructor adds the pages. Kinds 1, 4, 7 and 9
// share the line edit (page 1), 5 uses the combo (page 4) and 8 the check box (page 6). Unknown
// kinds also get page 1.
int paginaDoTipo(int tipo) {
    static const int paginas[10] = {0, 1, 2, 3, 1, 4, 5, 1, 6, 1};
    return tipo >= 0 && tipo <= 9 ? paginas[tipo] : 1;
}

QString semBrancosFinais(QString t) {
    while (!t.isEmpty() && t.back() == QLatin1Char(' ')) t.chop(1);
    return t;
}

// A label covering its parent and placed behind its siblings. showEvent hands each such label to
// Carrega_Fundo_Form.
QLabel* figura(QWidget* pai, const QString& nome) {
    auto* l = new QLabel(pai);
    l->setObjectName(nome);
    l->setGeometry(pai->rect());
    l->lower();
    return l;
}

}  // namespace

// Latin-1 accented letters of either case become their plain capital, so 0xE9 gives 'E' and 0xC7
// gives 'C'. Every other character is returned as it is.
QChar Mapeia_TeclaEspecial(QChar c) {
    const ushort u = c.unicode();
    if ((u >= 0xC0 && u <= 0xC5) || (u >= 0xE0 && u <= 0xE5)) return u'A';
    if (u == 0xC7 || u == 0xE7) return u'C';
    if ((u >= 0xC8 && u <= 0xCB) || (u >= 0xE8 && u <= 0xEB)) return u'E';
    if ((u >= 0xCC && u <= 0xCF) || (u >= 0xEC && u <= 0xEF)) return u'I';
    if (u == 0xD1 || u == 0xF1) return u'N';
    if ((u >= 0xD2 && u <= 0xD6) || (u >= 0xF2 && u <= 0xF6)) return u'O';
    if ((u >= 0xD9 && u <= 0xDC) || (u >= 0xF9 && u <= 0xFC)) return u'U';
    if (u == 0xDD || u == 0xFD || u == 0xFF) return u'Y';
    return c;
}

TFInputBox::TFInputBox(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FInputBox"));
    resize(313, 231);

    oviFundo = figura(this, QStringLiteral("oviFundo"));

    lblPrompt = new QLabel(this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    QFont negrito = lblPrompt->font();
    negrito.setBold(true);
    lblPrompt->setFont(negrito);
    lblPrompt->move(8, 8);

    BookTipo = new QStackedWidget(this);
    BookTipo->setObjectName(QStringLiteral("BookTipo"));
    BookTipo->setGeometry(0, 25, 313, 133);
    const QStringList paginas = {"Tab_Memo",     "Tab_Edit",     "Tab_CurrencyEdit", "Tab_IntegerEdit",
                                 "Tab_ComboBox", "Tab_DateEdit", "Tab_Check"};
    for (int i = 0; i < paginas.size(); ++i) {
        auto* p = new QWidget;
        p->setObjectName(paginas[i]);
        p->resize(313, 133);
        figura(p, QStringLiteral("Image%1").arg(i + 1));
        BookTipo->addWidget(p);
    }
    const auto pagina = [this](int i) { return BookTipo->widget(i); };

    ovmInputBox = new QPlainTextEdit(pagina(0));
    ovmInputBox->setObjectName(QStringLiteral("ovmInputBox"));
    ovmInputBox->setGeometry(8, 0, kLarguraEdit, 121);
    ovtInputBox = new QLineEdit(pagina(1));
    ovtInputBox->setObjectName(QStringLiteral("ovtInputBox"));
    ovtInputBox->setGeometry(8, 0, kLarguraEdit, 21);
    ovtInputCurrency = new TCurrencyEdit(pagina(2));
    ovtInputCurrency->setObjectName(QStringLiteral("ovtInputCurrency"));
    ovtInputCurrency->setGeometry(8, 0, kLarguraEdit, 21);
    ovtInputCurrency->setMaxLength(12);
    ovtInputCurrency->SetDecimalPlaces(2);
    ovtInputCurrency->SetDisplayFormat(QStringLiteral("0.00"));
    ovtInputInteger = new TCurrencyEdit(pagina(3));
    ovtInputInteger->setObjectName(QStringLiteral("ovtInputInteger"));
    ovtInputInteger->setGeometry(8, 0, kLarguraEdit, 21);
    ovtInputInteger->SetDecimalPlaces(0);
    ovtInputInteger->SetDisplayFormat(QStringLiteral("0"));
    ovtInputInteger->setMaxLength(8);
    ovtComboBox = new QComboBox(pagina(4));
    ovtComboBox->setObjectName(QStringLiteral("ovtComboBox"));
    ovtComboBox->setGeometry(8, 0, kLarguraEdit, 21);
    ovtData = new TDateEdit(pagina(5));
    ovtData->setObjectName(QStringLiteral("ovtData"));
    ovtData->setGeometry(8, 0, kLarguraEdit, 21);
    ovtData->setMaxLength(10);
    ovtData->ValidDateColor = Qt::blue;
    ovtCheckBox = new QCheckBox(pagina(6));
    ovtCheckBox->setObjectName(QStringLiteral("ovtCheckBox"));
    ovtCheckBox->setGeometry(9, 2, 17, 17);
    pnlCheckBox = new QFrame(pagina(6));
    pnlCheckBox->setObjectName(QStringLiteral("pnlCheckBox"));
    pnlCheckBox->setFrameStyle(QFrame::NoFrame);
    // Two lines: the sentence does not fit one line in the fonts this platform has.
    pnlCheckBox->setGeometry(28, 0, 277, 34);
    lblCheckBox = new QLabel(QStringLiteral("Li e concordo com os termos do regulamento."), pnlCheckBox);
    lblCheckBox->setObjectName(QStringLiteral("lblCheckBox"));
    lblCheckBox->setFont(negrito);
    lblCheckBox->setGeometry(0, 2, 277, 32);
    lblCheckBox->setWordWrap(true);
    lblCheckBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblCheckBox->setBuddy(ovtCheckBox);
    lblCheckBox->installEventFilter(this);
    connect(ovtCheckBox, &QCheckBox::clicked, this, &TFInputBox::ovtCheckBoxClick);

    ovbOK = new TMMButton(this);
    ovbOK->setObjectName(QStringLiteral("ovbOK"));
    ovbOK->SetMMButtonType(btOK_O);
    ovbOK->SetCaption(QStringLiteral("&OK"));
    ovbOK->setGeometry(72, 166, 81, 25);
    ovbFechar = new TMMButton(this);
    ovbFechar->setObjectName(QStringLiteral("ovbFechar"));
    ovbFechar->SetMMButtonType(btFechar_F);
    ovbFechar->SetCaption(QStringLiteral("&Fechar"));
    ovbFechar->setGeometry(160, 166, 81, 25);
    connect(ovbOK, &TMMButton::OnClick, this, &TFInputBox::AcaoOK);
    connect(ovbFechar, &TMMButton::OnClick, this, &TFInputBox::AcaoFechar);

    for (QWidget* w : std::initializer_list<QWidget*>{ovmInputBox, ovtInputBox, ovtComboBox})
        w->installEventFilter(this);
    for (TCurrencyEdit* c : {ovtInputCurrency, ovtInputInteger})
        c->OnKeyPress = [this](QWidget* origem, QChar& k) {
            if (!teclaEntrada(origem, k)) k = QChar();
        };
    ovtData->OnKeyPress = [this](QWidget* origem, QChar& k) {
        if (!teclaEntrada(origem, k)) k = QChar();
    };
    // Editable fields turn light yellow when entered.
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->installEventFilter(this);
}

void TFInputBox::Prepara(const QString& titulo, const QString& prompt, const QString& padrao, int tipo,
                         int tamanhoMaximo, const QColor& corPrompt, bool habilitado, int indice) {
    Tipo = tipo;
    setWindowTitle(titulo);
    lblPrompt->setText(prompt);
    lblPrompt->adjustSize();
    // A prompt wider than the edits wraps to their width with one spare line. For example, 700
    // pixels over 297 gives n = 3, so the label gets four lines of height and the page moves to 5
    // pixels below it.
    const int largura = lblPrompt->fontMetrics().horizontalAdvance(prompt);
    if (largura > kLarguraEdit) {
        const int n = static_cast<int>(std::ceil(static_cast<double>(largura) / kLarguraEdit));
        const int altura = lblPrompt->fontMetrics().height();
        lblPrompt->setWordWrap(true);
        lblPrompt->setGeometry(8, 8, kLarguraEdit, altura * (n + 1));
        BookTipo->move(BookTipo->x(), lblPrompt->y() + lblPrompt->height() + 5);
    }
    QPalette p = lblPrompt->palette();
    p.setColor(QPalette::WindowText, corPrompt);
    lblPrompt->setPalette(p);

    BookTipo->setCurrentIndex(paginaDoTipo(tipo));
    QWidget* controle = nullptr;
    switch (tipo) {
        case 0:
            ovmInputBox->setPlainText(padrao);
            controle = ovmInputBox;
            break;
        case 2:
            ovtInputCurrency->setText(padrao);
            if (tamanhoMaximo > 0) ovtInputCurrency->setMaxLength(tamanhoMaximo);
            controle = ovtInputCurrency;
            break;
        case 3:
            ovtInputInteger->setText(padrao);
            if (tamanhoMaximo > 0) ovtInputInteger->setMaxLength(tamanhoMaximo);
            controle = ovtInputInteger;
            break;
        case 5:
            ovtComboBox->clear();
            if (!padrao.trimmed().isEmpty()) {
                ovtComboBox->addItems(
                    QString(padrao).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n'));
                // Each line of padrao becomes one item, and an indice of 0 or less selects the
                // first.
                ovtComboBox->setCurrentIndex(indice > 0 ? indice : 0);
            }
            ovtComboBox->setEnabled(habilitado);
            controle = ovtComboBox;
            break;
        case 6:
            ovtData->setText(padrao);
            controle = ovtData;
            break;
        case 8:
            ovtCheckBox->setEnabled(habilitado);
            ovtCheckBox->setChecked(padrao == QLatin1String("1"));
            // OK can be used only while the terms are accepted, and ovtCheckBoxClick keeps it that
            // way.
            ovbOK->setEnabled(ovtCheckBox->isChecked());
            controle = pnlCheckBox;
            break;
        default:  // 1, 4, 7, 9 and kinds without a page of their own
            ovtInputBox->setText(padrao);
            ovtInputBox->setEchoMode(tipo == 4 ? QLineEdit::Password : QLineEdit::Normal);
            if (tipo == 9)
                ovtInputBox->setMaxLength(1);
            else if (tamanhoMaximo > 0)
                ovtInputBox->setMaxLength(tamanhoMaximo);
            controle = ovtInputBox;
            break;
    }
    // The memo's limit is kept as a dynamic property, which eventFilter reads.
    if (tipo == 0 && tamanhoMaximo > 0) ovmInputBox->setProperty("MaxLength", tamanhoMaximo);
    // Every page except the memo's shrinks to its control plus 2 pixels, while the memo page keeps
    // its 133. Example: an edit 21 high at the default top of 25 gives a page 23 high, buttons at
    // 56 and a box 121 high.
    if (tipo != 0 && controle) BookTipo->resize(BookTipo->width(), controle->height() + 2);

    const int topoOK = BookTipo->y() + BookTipo->height() + 8;
    ovbOK->move(ovbOK->x(), topoOK);
    ovbFechar->move(ovbFechar->x(), topoOK);
    setFixedSize(313, topoOK + ovbOK->height() + 40);
}

void TFInputBox::showEvent(QShowEvent* ev) {
    QDialog::showEvent(ev);
    // Backgrounds are loaded once the box is shown, for the form and for each page's picture.
    Carrega_Fundo_Form(this, oviFundo, 1, true);
    for (int i = 0; i < BookTipo->count(); ++i)
        if (auto* img = BookTipo->widget(i)->findChild<QLabel*>(QStringLiteral("Image%1").arg(i + 1)))
            Carrega_Fundo_Form(this, img, 1, true);
    switch (Tipo) {
        case 0:
            ovmInputBox->setFocus();
            break;
        case 2:
            ovtInputCurrency->setFocus();
            break;
        case 3:
            ovtInputInteger->setFocus();
            break;
        case 5:
            Foca_Controle(ovtComboBox);
            break;
        case 6:
            ovtData->setFocus();
            break;
        case 8:
            ovtCheckBox->setFocus();
            break;
        default:
            ovtInputBox->setFocus();
            break;
    }
}

bool TFInputBox::teclaEntrada(QWidget* origem, QChar& k) {
    const ushort u = k.unicode();
    // In the memo, Enter inserts a line break unless the text already ends with one, so a second
    // Enter in a row confirms. "abc" gets a new line, while "abc\n" confirms. The cursor position
    // is not looked at. On the other pages Enter confirms at once.
    if (u == 13) {
        if (origem == ovmInputBox) {
            const QStringList linhas = ovmInputBox->toPlainText().split(u'\n');
            if (!(linhas.size() > 1 && linhas.last().isEmpty())) return true;
        }
        AcaoOK();
        return false;
    }
    if (u == 27) {
        AcaoFechar();
        return false;
    }
    // Kind 7 takes only digits and backspace (8).
    if (Tipo == 7 && !(u == 8 || (k >= u'0' && k <= u'9'))) return false;
    // Kind 9 refuses digits, ASCII letters and accented letters that map to one, so only signs and
    // blanks get through, one character at most.
    if (Tipo == 9) {
        const QChar m = Mapeia_TeclaEspecial(k);
        const ushort mu = m.unicode();
        const bool letraAscii = (m >= u'A' && m <= u'Z') || (m >= u'a' && m <= u'z');
        if ((m >= u'0' && m <= u'9') || letraAscii || mu == 0 || mu == 13 || mu == 27) return false;
    }
    return true;
}

bool TFInputBox::eventFilter(QObject* obj, QEvent* ev) {
    if (ev->type() == QEvent::FocusIn) {
        // Only editable line edits turn yellow on focus.
        if (auto* e = qobject_cast<QLineEdit*>(obj); e && !e->isReadOnly()) {
            QPalette p = e->palette();
            p.setColor(QPalette::Base, kAmareloClaro);
            e->setPalette(p);
        }
    }
    // Clicking the agreement text acts as a click on the box, and returning true keeps the label
    // from handling the click itself.
    if (obj == lblCheckBox && ev->type() == QEvent::MouseButtonRelease) {
        lblCheckBoxClick();
        return true;
    }
    if (ev->type() == QEvent::KeyPress && (obj == ovmInputBox || obj == ovtInputBox || obj == ovtComboBox)) {
        auto* ke = static_cast<QKeyEvent*>(ev);
        QString t = ke->text();
        // Return, Enter and Escape are turned into codes 13 and 27, which teclaEntrada tests. Keys
        // with no text, or with Ctrl or Alt, pass through untouched.
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) t = QStringLiteral("\r");
        if (ke->key() == Qt::Key_Escape) t = QString(QChar(27));
        if (t.isEmpty() || (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
        QChar k = t[0];
        if (!teclaEntrada(static_cast<QWidget*>(obj), k)) return true;
        // The memo's maximum length counts what is typed (the edits keep their own).
        const int limite = ovmInputBox->property("MaxLength").toInt();
        // Example: with a limit of 10 and 10 characters in the memo, a typed 'a' is dropped, while
        // backspace (8) and typing over a selection still pass.
        if (obj == ovmInputBox && limite > 0 && k.unicode() >= 32 &&
            !ovmInputBox->textCursor().hasSelection() && ovmInputBox->toPlainText().size() >= limite)
            return true;
        return false;
    }
    return QDialog::eventFilter(obj, ev);
}

void TFInputBox::keyPressEvent(QKeyEvent* ev) {
    // Enter and Escape belong to the entry controls' handler (the check box has none).
    if (ev->key() == Qt::Key_Escape || ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter) {
        // Accepting the event keeps QDialog from rejecting on Escape or pressing a default button
        // on Enter.
        ev->accept();
        return;
    }
    QDialog::keyPressEvent(ev);
}

void TFInputBox::keyReleaseEvent(QKeyEvent* ev) {
    // Only Alt on its own counts: Alt+F closes and Alt+O confirms, matching the buttons' captions.
    if (ev->modifiers() == Qt::AltModifier) {
        if (ev->key() == Qt::Key_F) {
            AcaoFechar();
            return;
        }
        if (ev->key() == Qt::Key_O) {
            AcaoOK();
            return;
        }
    }
    QDialog::keyReleaseEvent(ev);
}

void TFInputBox::AcaoOK() {
    QString r;
    switch (Tipo) {
        case 0: {
            // Each line break counts as the carriage return and line feed it was typed as.
            QString t = ovmInputBox->toPlainText().split(u'\n').join(QStringLiteral("\r\n"));
            // Example: "ab\ncd" becomes "ab  cd", since each line break gives two spaces, and
            // trailing blanks are then cut.
            t.replace(u'\r', u' ').replace(u'\n', u' ');
            r = semBrancosFinais(t);
            break;
        }
        case 2:
            r = ovtInputCurrency->text().trimmed();
            break;
        case 3:
            r = ovtInputInteger->text().trimmed();
            break;
        case 5:
            // The answer is the chosen position, not its text, and it is -1 when the list is
            // empty.
            r = QString::number(ovtComboBox->currentIndex());
            break;
        case 6:
            r = ovtData->text().trimmed();
            break;
        case 8:
            r = ovtCheckBox->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
            break;
        default:
            // Only trailing blanks are removed; leading blanks stay.
            r = semBrancosFinais(ovtInputBox->text());
            break;
    }
    estadoInput().resultado = r;
    accept();
}

void TFInputBox::AcaoFechar() {
    estadoInput().resultado = kInputBoxFechar;
    reject();
}

void TFInputBox::lblCheckBoxClick() {
    if (!ovtCheckBox->isEnabled()) return;
    // click() emits clicked, so ovtCheckBoxClick updates OK just as a mouse click would.
    ovtCheckBox->click();
    ovtCheckBox->setFocus();
}

void TFInputBox::ovtCheckBoxClick() {
    ovbOK->setEnabled(ovtCheckBox->isChecked());
}

QString Exibe_InputBox(const QString& titulo, const QString& prompt, const QString& padrao, int tipo,
                       int tamanhoMaximo, const QColor& corPrompt, bool habilitado, int indice) {
    ProcessandoAfastado proc;
    proc.Afasta();
    // The earlier block state is saved here and put back on both the normal and the throwing path,
    // after which Restaura follows the Afasta above.
    const bool bloqueada = Entrada_Bloqueada();
    Bloqueia_Entrada(true);
    EstadoInput& e = estadoInput();
    QString resultado = kInputBoxFechar;
    // Preset to the default, then overwritten by AcaoOK or AcaoFechar once the form closes.
    e.resultado = padrao;
    e.tipo = tipo;
    try {
        const PoliticaCaixas::Caixa caixa{PoliticaCaixas::Tipo::InputBox, titulo, prompt, kInputBoxFechar};
        // The callback builds and runs the form and returns the answer it left in the shared
        // state. This function returns whatever Responder returns.
        resultado = PoliticaCaixas::Responder(caixa, [&] {
            auto form = std::make_unique<TFInputBox>(QApplication::activeWindow());
            form->Prepara(titulo, prompt, padrao, tipo, tamanhoMaximo, corPrompt, habilitado, indice);
            // Input is unblocked only now, just before exec, so the box itself can be used.
            Bloqueia_Entrada(false);
            form->exec();
            return estadoInput().resultado;
        });
    } catch (...) {
        Bloqueia_Entrada(bloqueada);
        proc.Restaura();
        throw;
    }
    Bloqueia_Entrada(bloqueada);
    proc.Restaura();
    return resultado;
}
