/*
 * Implements the currency edit. valor_ holds the value: FormataTexto writes it to the text through
 * Formata_Float and colours negatives. InterpretaTexto reads the text back, keeping only digits
 * and the last separator, applying the sign and clamping to the nonzero limits. Value, MinValue
 * and MaxValue interpret the text first, so they see what the user typed. keyPressEvent filters
 * each character before QLineEdit sees it, and losing focus commits the text and emits OnExit.
 */
#include "controls/ui/CurrencyEdit.h"

#include <QApplication>
#include <QKeyEvent>

#include "controls/FormataFloat.h"

namespace {
// QLineEdit's "no limit".
constexpr int kSemLimite = 32767;
}  // namespace

TCurrencyEdit::TCurrencyEdit(QWidget* parent) : QLineEdit(parent) {
    // Both colours start as the palette's text colour, so negatives look the same until NegColor
    // is set.
    corNeg_ = corPos_ = palette().color(QPalette::Text);
    setAlignment(alinhamento_);
    InterpretaTexto();
    FormataTexto();
}

void TCurrencyEdit::SetAlignment(Qt::Alignment a) {
    if (a == alinhamento_) return;
    alinhamento_ = a;
    setAlignment(a | Qt::AlignVCenter);
}

void TCurrencyEdit::SetDecimalPlaces(int casas) {
    casas = qBound(0, casas, 65535);
    if (casas == casas_) return;
    casas_ = casas;
    FormataTexto();
}

void TCurrencyEdit::SetDisplayFormat(const QString& formato) {
    if (formato == formato_) return;
    formato_ = formato;
    FormataTexto();
}

void TCurrencyEdit::SetNegColor(const QColor& c) {
    if (c == corNeg_) return;
    corNeg_ = c;
    FormataTexto();
}

void TCurrencyEdit::SetPosColor(const QColor& c) {
    if (c == corPos_) return;
    corPos_ = c;
    FormataTexto();
}

void TCurrencyEdit::SetDecimalSeparator(QChar c) {
    if (c == separador_) return;
    separador_ = c;
    FormataTexto();
}

Currency TCurrencyEdit::Value() {
    InterpretaTexto();
    // The value is rounded through text: valor_ is written with casas_ decimals and parsed back.
    return Currency::fromText(valor_.toString(casas_, u'.'), u'.');
}

void TCurrencyEdit::SetValue(Currency v) {
    if (v == valor_) return;
    valor_ = v;
    FormataTexto();
}

Currency TCurrencyEdit::MinValue() {
    InterpretaTexto();
    return minimo_;
}

void TCurrencyEdit::SetMinValue(Currency v) {
    if (v == minimo_) return;
    minimo_ = v;
    InterpretaTexto();
    FormataTexto();
}

Currency TCurrencyEdit::MaxValue() {
    InterpretaTexto();
    return maximo_;
}

void TCurrencyEdit::SetMaxValue(Currency v) {
    if (v == maximo_) return;
    maximo_ = v;
    InterpretaTexto();
    FormataTexto();
}

qint64 TCurrencyEdit::GetAsInteger() const {
    QString digitos;
    for (const QChar c : text())
        if (c >= u'0' && c <= u'9') digitos.append(c);
    // "-1.234,50" gives 123450.
    return digitos.isEmpty() ? 0 : digitos.toLongLong();
}

void TCurrencyEdit::InterpretaTexto() {
    const QString t = text();
    const qsizetype ultimoSep = t.lastIndexOf(separador_);
    // A minus or an opening parenthesis anywhere in the text makes the value negative.
    const bool negativo = t.contains(u'-') || t.contains(u'(');
    QString limpo;
    for (qsizetype i = 0; i < t.size(); ++i) {
        // Only the last separator is kept, so with "." "1.234.5" reads as 1234.5.
        if ((t[i] >= u'0' && t[i] <= u'9') || i == ultimoSep) limpo.append(t[i]);
    }
    // Empty text reads as zero.
    if (limpo.isEmpty()) limpo = QStringLiteral("0");
    const std::optional<Currency> v = Currency::parse(limpo, separador_);
    // On a parse failure valor_ keeps its previous value and the text is left as typed.
    if (!v) {
        QApplication::beep();
        emit Bipe();
        return;
    }
    valor_ = negativo ? -*v : *v;
    // A zero limit means no limit, so a bound of exactly zero cannot be set.
    if (!minimo_.isZero() && minimo_ > valor_) valor_ = minimo_;
    if (!maximo_.isZero() && maximo_ < valor_) valor_ = maximo_;
}

void TCurrencyEdit::FormataTexto() {
    // The thousands separator is whichever of ',' and '.' is not the decimal one.
    setText(Formata_Float(formato_, valor_, separador_, separador_ == u'.' ? u',' : u'.'));
    QPalette p = palette();
    p.setColor(QPalette::Text, valor_ < Currency() ? corNeg_ : corPos_);
    setPalette(p);
}

int TCurrencyEdit::limite() const {
    return maxLength() >= kSemLimite ? 0 : maxLength();
}

void TCurrencyEdit::keyPressEvent(QKeyEvent* ev) {
    const QString textoTecla = ev->text();
    // Keys without text (arrows, function keys) and Ctrl or Alt combinations go straight to
    // QLineEdit.
    if (textoTecla.isEmpty() || (ev->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QLineEdit::keyPressEvent(ev);
        return;
    }
    QChar k = textoTecla[0];
    const ushort u = k.unicode();
    const bool controle = u >= 1 && u <= 27;
    // Control codes 1..27 (backspace, "\r", Escape) pass, digits and '-' pass, and anything else
    // becomes null, which drops the key. ',' and '.' both become the configured separator.
    if (!(controle || k == u',' || k == u'-' || k == u'.' || (k >= u'0' && k <= u'9'))) k = QChar();
    if (k == u',' || k == u'.') k = separador_;

    const QString t = text();
    const int selInicio = hasSelectedText() ? selectionStart() : cursorPosition();
    const int selTam = hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
    // A second separator is dropped, as is any separator when there are no decimals. '-' is taken
    // once and only at position 0.
    if (k == separador_ && (t.contains(separador_) || casas_ == 0)) k = QChar();
    if (k == u'-' && (t.contains(u'-') || selInicio != 0)) k = QChar();
    // With a minus already in the text, typing at position 0 without a selection is refused, so
    // nothing lands before the sign.
    if (k != u'-' && k != separador_ && t.contains(u'-') && selInicio == 0 && selTam == 0) k = QChar();
    // With maxLength 10 and 10 characters typed, a key without a selection makes 11 and is
    // dropped; a selection frees its length first.
    if (k != u'\b' && !k.isNull() && k != u'\r' && k != QChar(27) && limite() > 0) {
        const qsizetype tamanho = t.size() - selTam + 1;
        if (tamanho > limite()) k = QChar();
    }

    // Enter commits and reformats the text. OnKeyPress sees a copy, so its changes are not
    // applied, and the event is ignored so it reaches the parent.
    if (k == u'\r') {
        InterpretaTexto();
        FormataTexto();
        QChar copia = k;
        if (OnKeyPress) OnKeyPress(this, copia);
        ev->ignore();
        return;
    }
    if (OnKeyPress && !k.isNull()) OnKeyPress(this, k);
    if (k.isNull()) {
        ev->accept();
        return;
    }
    if (k == QChar(27)) {
        ev->ignore();
        return;
    }
    if (QString(k) == textoTecla) {
        QLineEdit::keyPressEvent(ev);
        return;
    }
    // A remapped key (',' typed while the separator is '.') reaches QLineEdit as a synthetic event
    // carrying the new character.
    QKeyEvent trocada(ev->type(), ev->key(), ev->modifiers(), QString(k));
    QLineEdit::keyPressEvent(&trocada);
}

void TCurrencyEdit::focusInEvent(QFocusEvent* ev) {
    QLineEdit::focusInEvent(ev);
    valorEntrada_ = valor_;
    selectAll();
}

void TCurrencyEdit::focusOutEvent(QFocusEvent* ev) {
    InterpretaTexto();
    FormataTexto();
    QLineEdit::focusOutEvent(ev);
    emit OnExit();
}
