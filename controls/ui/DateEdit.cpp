/*
 * Implements the date field of both control families: a line edit for "dd/mm/yyyy" with a calendar
 * button drawn into its right edge. keyPressEvent filters keys and inserts separators. The date
 * itself, data_, changes through SetDate, which rewrites the text and emits OnDateChange, and on
 * leaving the field, when the text is parsed. The QD family also takes a complete valid date while
 * it is being typed.
 */
#include "controls/ui/DateEdit.h"

#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>

#include "controls/ui/Calpop.h"
#include "framework/DateUtil.h"

namespace {

// The calendar picture of the buttons.
QIcon figuraCalendario(bool qd) {
    // A 14×14 transparent sheet holding an outlined box, a filled band on top and a 3×2 grid of
    // dots below it; only the colour depends on the family.
    QPixmap px(14, 14);
    px.fill(Qt::transparent);
    QPainter p(&px);
    const QColor cor = qd ? QColor(0x5A, 0x2D, 0x91) : QColor(Qt::black);
    p.setPen(cor);
    p.drawRect(1, 2, 11, 10);
    p.fillRect(1, 2, 12, 3, cor);
    for (int y = 7; y <= 10; y += 3)
        for (int x = 3; x <= 9; x += 3) p.drawPoint(x, y);
    return QIcon(px);
}

}  // namespace

QString Texto_DataEdit(QDate data) {
    return DateUtil::textoData(data);
}

TDateEditBase::TDateEditBase(QWidget* parent, bool familiaQD) : QLineEdit(parent), qd_(familiaQD) {
    setMaxLength(10);
    botao_ = new QToolButton(this);
    botao_->setObjectName(familiaQD ? QStringLiteral("Button") : QStringLiteral("DateButton"));
    // Because the button never takes focus, clicking it does not pull focus from the edit, so
    // focusOutEvent does not parse half-typed text.
    botao_->setFocusPolicy(Qt::NoFocus);
    botao_->setIcon(figuraCalendario(familiaQD));
    if (familiaQD) {
        botao_->setAutoRaise(true);
        botao_->setCursor(Qt::PointingHandCursor);
        QFont f(QStringLiteral("Dosis"), 10);
        f.setStyleHint(QFont::SansSerif);
        setFont(f);
        // While typing, a complete valid date is taken at once (no event, no reformat).
        connect(this, &QLineEdit::textChanged, this, [this](const QString& t) {
            const QDate d = DateUtil::dataDeTexto(t);
            // Only dates later than DateUtil::dataBase() count, and they are taken at midnight.
            if (d.isValid() && d > DateUtil::dataBase()) data_ = QDateTime(d, QTime(0, 0));
        });
    }
    connect(botao_, &QToolButton::clicked, this, &TDateEditBase::AbreCalendario);
}

TDateEditBase::~TDateEditBase() {
    Limpa_DatasMarcadas();
}

void TDateEditBase::SetDate(const QDateTime& data) {
    const QDateTime nova = data.isValid() ? data : QDateTime();
    // Setting the date already held does nothing: the text is not rewritten and OnDateChange is
    // not emitted.
    if (nova == data_) return;
    data_ = nova;
    setText(nova.isValid() ? Texto_DataEdit(nova.date()) : QString());
    setModified(true);
    emit OnDateChange(this);
}

bool TDateEditBase::Data_Marcada(QDate data) const {
    for (const auto& d : marcadas_)
        if (*d == data) return true;
    return false;
}

void TDateEditBase::AdicionaDataMarcada(QDate data) {
    marcadas_.push_back(std::make_unique<QDate>(data));
}

void TDateEditBase::Limpa_DatasMarcadas() {
    marcadas_.clear();
}

void TDateEditBase::AbreCalendario() {
    if (isReadOnly()) return;
    // A new popup is made on every call; pop_ is a QPointer, so it turns null once that popup is
    // destroyed.
    TCalPopBase* pop = qd_ ? static_cast<TCalPopBase*>(new TfrmQDCalPop(this)) : new TfrmCalPop(this);
    pop_ = pop;
    pop->Posicionar();
    pop->show();
    pop->setFocus();
}

void TDateEditBase::registraSeparadores() {
    posSep1_ = static_cast<int>(text().indexOf(separador_)) + 1;
    posSep2_ = posSep1_ > 0 ? static_cast<int>(text().indexOf(separador_, posSep1_)) + 1 : 0;
}

void TDateEditBase::keyPressEvent(QKeyEvent* ev) {
    if (ev->key() == Qt::Key_Insert) {
        AbreCalendario();
        QLineEdit::keyPressEvent(ev);
        return;
    }
    const QString tt = ev->text();
    if (tt.isEmpty() || (ev->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QLineEdit::keyPressEvent(ev);
        return;
    }
    QChar k = tt[0];
    const ushort u = k.unicode();
    // Kept are control codes 1–27, '/' through '9' (which covers the digits) and the separator;
    // anything else becomes null and is swallowed below.
    if (!((u >= 1 && u <= 27) || (k >= u'/' && k <= u'9') || k == separador_)) k = QChar();

    if (k == separador_) {
        // Counting restarts when the text has no separator, so two separators are accepted after
        // that and a third keystroke is eaten.
        if (!text().contains(separador_)) contadorSeparador_ = 0;
        if (contadorSeparador_ > 1) {
            ev->accept();
            return;
        }
        ++contadorSeparador_;
        QLineEdit::keyPressEvent(ev);
        registraSeparadores();
        return;
    }
    // A digit typed after the first or fourth character is appended together with a separator: "1"
    // plus '2' gives "12/".
    if (k.isDigit() && (text().size() == 1 || text().size() == 4)) {
        setText(text() + k + separador_);
        setCursorPosition(static_cast<int>(text().size()));
        ev->accept();
        return;
    }
    if (k.isNull()) {
        ev->accept();
        return;
    }
    if (OnKeyPress) OnKeyPress(this, k);
    if (k.isNull()) {
        ev->accept();
        return;
    }
    QLineEdit::keyPressEvent(ev);
}

void TDateEditBase::mouseDoubleClickEvent(QMouseEvent* ev) {
    QLineEdit::mouseDoubleClickEvent(ev);
    if (isReadOnly()) return;
    SetDate(QDateTime::currentDateTime());
    selectAll();
}

void TDateEditBase::focusInEvent(QFocusEvent* ev) {
    QLineEdit::focusInEvent(ev);
    contadorSeparador_ = 1;
    registraSeparadores();
}

void TDateEditBase::focusOutEvent(QFocusEvent* ev) {
    // The calendar taking the focus is not leaving the field.
    if (!(pop_ && pop_->isVisible())) {
        const QDate d = DateUtil::dataDeTexto(text());
        // An invalid parse clears the date in the QD family; the other family keeps its old date
        // in that case.
        if (qd_)
            SetDate(d);
        else if (d.isValid())
            SetDate(d);
    }
    QLineEdit::focusOutEvent(ev);
}

void TDateEditBase::resizeEvent(QResizeEvent* ev) {
    QLineEdit::resizeEvent(ev);
    const int lado = height();
    botao_->setGeometry(width() - lado, 0, lado, lado);
    setTextMargins(0, 0, lado, 0);
}

void TDateEditBase::changeEvent(QEvent* ev) {
    if (qd_ && ev->type() == QEvent::EnabledChange) setFrame(isEnabled());
    QLineEdit::changeEvent(ev);
}
