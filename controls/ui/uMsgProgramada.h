#pragma once
// Timed message: a modal message whose OK button may count down, stay disabled until the time is
// up (wait mode) or be hidden, in which case the box blocks input and closes itself.

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;
class QTimer;

class TfMsgProgramada : public QDialog {
    Q_OBJECT
public:
    explicit TfMsgProgramada(QWidget* parent = nullptr);

    QPlainTextEdit* ovmMsgProg;
    QPushButton* ovbOK;
    QTimer* tmrProgramada;

    // Real time between ticks (one second; tests may shorten it).
    static int IntervaloMs;

public slots:
    void tmrProgramadaTimer();
    void ovbOKClick();
    void reject() override;

protected:
    void showEvent(QShowEvent* ev) override;
    void closeEvent(QCloseEvent* ev) override;
};

void Mostra_MsgProgramada(const QString& titulo, const QString& mensagem, int segundos, bool mostrarOK,
                          bool focoForaMemo, bool modoEspera, bool contagem);

// Every carriage return not followed by a line feed gets one, except a carriage return at the end.
QString Normaliza_QuebrasMsgProgramada(const QString& mensagem);
