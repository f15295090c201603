#pragma once
// Date entry fields with a drop-down month calendar: `TDateEdit` (plain edit with an embedded
// calendar button) and its twin `TQDDateEdit` of the newer control family. Both take
// "dd/mm/yyyy" with automatic separators and can mark dates that the calendar colours.

#include <QColor>
#include <QDateTime>
#include <QLineEdit>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QToolButton;
#include "controls/ui/Calpop.h"

class TDateEditBase : public QLineEdit {
    Q_OBJECT
public:
    explicit TDateEditBase(QWidget* parent, bool familiaQD);
    ~TDateEditBase() override;

    QDateTime GetDate() const { return data_; }
    void SetDate(const QDateTime& data);
    void SetDate(QDate data) { SetDate(data.isValid() ? QDateTime(data, QTime(0, 0)) : QDateTime()); }

    bool Data_Marcada(QDate data) const;
    void AdicionaDataMarcada(QDate data);
    void Limpa_DatasMarcadas();
    int QuantidadeDatasMarcadas() const { return static_cast<int>(marcadas_.size()); }

    QColor ValidDateColor = Qt::blue;
    QChar Separador() const { return separador_; }
    bool FamiliaQD() const { return qd_; }

    QToolButton* BotaoCalendario() const { return botao_; }
    // Opens the calendar as the button, the Insert key or code clicking the button do.
    void AbreCalendario();
    TCalPopBase* Calendario() const { return pop_; }

    // Fired for the keys that reach the inherited handling; a null character drops the key.
    std::function<void(QWidget* sender, QChar& key)> OnKeyPress;

signals:
    void OnDateChange(QObject* sender);

protected:
    void keyPressEvent(QKeyEvent* ev) override;
    void mouseDoubleClickEvent(QMouseEvent* ev) override;
    void focusInEvent(QFocusEvent* ev) override;
    void focusOutEvent(QFocusEvent* ev) override;
    void resizeEvent(QResizeEvent* ev) override;
    void changeEvent(QEvent* ev) override;

private:
    void registraSeparadores();

    bool qd_;
    QDateTime data_;
    QChar separador_ = u'/';
    int contadorSeparador_ = 1;
    int posSep1_ = 0, posSep2_ = 0;
    std::vector<std::unique_ptr<QDate>> marcadas_;
    QToolButton* botao_;
    QPointer<TCalPopBase> pop_;
};

class TDateEdit : public TDateEditBase {
    Q_OBJECT
public:
    explicit TDateEdit(QWidget* parent = nullptr) : TDateEditBase(parent, false) {}
};

class TQDDateEdit : public TDateEditBase {
    Q_OBJECT
public:
    explicit TQDDateEdit(QWidget* parent = nullptr) : TDateEditBase(parent, true) {}
};

// The text of a date as the date edits write it ("dd/mm/yyyy").
QString Texto_DataEdit(QDate data);
