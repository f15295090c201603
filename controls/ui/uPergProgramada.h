#pragma once
// Timed yes/no question: counts the seconds in its caption and answers "no" by itself when they
// run out, whichever button has the focus.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTimer;

class TFPerguntaProg : public QDialog {
    Q_OBJECT
public:
    explicit TFPerguntaProg(QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* lblPergunta;
    QPushButton* ovbSim;
    QPushButton* ovbNao;
    QTimer* tmrFechar;

    // Real time between ticks (one second; tests may shorten it).
    static int IntervaloMs;

public slots:
    void tmrFecharTimer();
    void ovbSimClick();

protected:
    void showEvent(QShowEvent* ev) override;
};

// 'S' for yes, 'N' for no (also when the time runs out).
char Pergunta_Programada(const QString& pergunta, const QString& titulo, bool padraoSim, int segundos);
