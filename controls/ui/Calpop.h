#pragma once
// The month calendar that drops down from a date edit: keys and mouse move the current day,
// Enter or a click picks it, Escape or a click elsewhere closes it.

#include <QDate>
#include <QString>
#include <QWidget>
#include <array>

class TDateEditBase;

class TCalPopBase : public QWidget {
    Q_OBJECT
public:
    TCalPopBase(TDateEditBase* edit, bool familiaQD);

    QDate Atual() const { return atual_; }
    void SetAtual(QDate d);
    int CelulaAtual() const { return celula_; }
    int CelulaAnterior() const { return celulaAnterior_; }
    QString Grade(int celula) const { return grade_[celula]; }
    bool Rastreando() const { return rastreando_; }
    int W() const { return w_; }
    int H() const { return h_; }

    // Moves the current date by a number of days (every move goes through here).
    void Mover(int dias);
    // The keys of the calendar (Page Up/Down, Home, End, arrows, Enter, Escape).
    void Tecla(int key);
    QRect RetanguloCelula(int n) const;
    // The cell under a point of the calendar, 0 when outside the day grid.
    int CelulaEm(QPoint p) const;
    QRect SetaAnterior() const { return QRect(QPoint(4, 2), QPoint(20, 18)); }
    QRect SetaProxima() const { return QRect(QPoint(21 * w_ - 12, 2), QPoint(21 * w_ + 4, 18)); }
    void Posicionar();
    void Fechar();

protected:
    void paintEvent(QPaintEvent* ev) override;
    void keyPressEvent(QKeyEvent* ev) override;
    void mousePressEvent(QMouseEvent* ev) override;
    void mouseMoveEvent(QMouseEvent* ev) override;
    void mouseReleaseEvent(QMouseEvent* ev) override;
    void hideEvent(QHideEvent* ev) override;

private:
    void preencherGrade();
    void escolher();
    void irParaCelula(int n);

    TDateEditBase* edit_;
    bool qd_;
    QDate atual_;
    int celula_ = 0, celulaAnterior_ = 0;
    bool rastreando_ = false;
    std::array<QString, 43> grade_;
    int w_ = 10, h_ = 12;
    QFont fonte_;
};

class TfrmCalPop : public TCalPopBase {
    Q_OBJECT
public:
    explicit TfrmCalPop(TDateEditBase* edit) : TCalPopBase(edit, false) {}
};

class TfrmQDCalPop : public TCalPopBase {
    Q_OBJECT
public:
    explicit TfrmQDCalPop(TDateEditBase* edit);
};

// Long month names in Portuguese, as the calendar title writes them.
QString Nome_Mes(int mes);
