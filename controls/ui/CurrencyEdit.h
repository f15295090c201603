#pragma once
// Numeric entry field: holds a fixed-point value with four decimals, shows it through a display
// format, accepts only digits, one decimal separator and a leading minus while typing, and turns
// its text back into the value on Enter or when the focus leaves it.

#include <QColor>
#include <QLineEdit>
#include <QString>
#include <functional>

#include "framework/Currency.h"

class TCurrencyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TCurrencyEdit(QWidget* parent = nullptr);

    Qt::Alignment Alignment() const { return alinhamento_; }
    void SetAlignment(Qt::Alignment a);
    int DecimalPlaces() const { return casas_; }
    void SetDecimalPlaces(int casas);
    QString DisplayFormat() const { return formato_; }
    void SetDisplayFormat(const QString& formato);
    QColor NegColor() const { return corNeg_; }
    void SetNegColor(const QColor& c);
    QColor PosColor() const { return corPos_; }
    void SetPosColor(const QColor& c);

    // Interprets the text, then rounds to DecimalPlaces (the stored value keeps four decimals).
    Currency Value();
    void SetValue(Currency v);
    // The value as stored, without reading the text again.
    Currency ValorArmazenado() const { return valor_; }
    Currency MinValue();
    void SetMinValue(Currency v);
    Currency MaxValue();
    void SetMaxValue(Currency v);
    QString Versao() const { return QStringLiteral("1.0.1"); }
    QString Autor() const { return QStringLiteral("Equipe Transferência"); }

    // The separator the screen uses for decimals (the module runs with ".").
    QChar DecimalSeparator() const { return separador_; }
    void SetDecimalSeparator(QChar c);

    // All digits of the text as one integer (sign and separators ignored).
    qint64 GetAsInteger() const;

    void InterpretaTexto();
    void FormataTexto();

    // Fired for every key that reaches the inherited handling (Enter included); setting the key
    // to a null character drops it.
    std::function<void(QWidget* sender, QChar& key)> OnKeyPress;

signals:
    void OnExit();
    // The interpretation failed (a lone separator): the system beep.
    void Bipe();

protected:
    void keyPressEvent(QKeyEvent* ev) override;
    void focusInEvent(QFocusEvent* ev) override;
    void focusOutEvent(QFocusEvent* ev) override;

private:
    int limite() const;

    Qt::Alignment alinhamento_ = Qt::AlignRight;
    int casas_ = 2;
    QString formato_ = QStringLiteral("0.00");
    QColor corNeg_, corPos_;
    Currency valor_, minimo_, maximo_, valorEntrada_;
    QChar separador_ = u'.';
};
