#pragma once
// Processing box: a non-modal "Processando... Aguarde..." panel that long steps put up while they
// pump window messages; with capture on, a key pressed on it is answered with a timed warning.

#include <QString>
#include <QWidget>

class QLabel;

class TFMsgProc : public QWidget {
    Q_OBJECT
public:
    explicit TFMsgProc(QWidget* parent = nullptr);

    QLabel* pnlPrincipal;
    QLabel* oviProgress;
    QLabel* lblNomeComando;

protected:
    void keyPressEvent(QKeyEvent* ev) override;
    void showEvent(QShowEvent* ev) override;
};

void Mostra_MsgProc(bool mostrarProgresso, const QString& nomeComando, bool capturarTeclas);
void Fecha_MsgProc();
// The box while it exists (for the screens that test it).
TFMsgProc* MsgProc_Form();
