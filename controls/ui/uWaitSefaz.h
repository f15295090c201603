#pragma once
// Wait box for the exchanges with SEFAZ (and any long step): non-modal, kept for the next use;
// with capture on, a key pressed on it is answered with a timed warning.

#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QTimer;

class TFWaitSefaz : public QWidget {
    Q_OBJECT
public:
    explicit TFWaitSefaz(QWidget* parent = nullptr);

    QFrame* pnlFundo;
    QLabel* Label1;
    QLabel* lblNomeComando;
    QLabel* lblDecorrido;
    QLabel* lblTempo;
    QTimer* tmrSefaz;
    int Decorrido = 0;
    bool Aguardando = false;

protected:
    void keyPressEvent(QKeyEvent* ev) override;
    void showEvent(QShowEvent* ev) override;
};

void Mostra_WaitSefaz(const QString& nomeComando, const QString& mensagem, bool capturarTeclas);
void Fecha_WaitSefaz(bool restaurarTexto);
// The box once created (nullptr before the first use).
TFWaitSefaz* WaitSefaz_Form();
