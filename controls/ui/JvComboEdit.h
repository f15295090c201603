#pragma once
// The combo edit of the component pack the newer controls are built on: an edit with an attached
// button at its right edge. The family style of those controls (font "Dosis" 10, upper-case
// input, a flat bevel while disabled) is applied by `AplicaEstiloQD`.

#include <QLineEdit>

class QToolButton;

class TJvComboEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TJvComboEdit(QWidget* parent = nullptr);

    QToolButton* Botao() const { return botao_; }
    void SetBotaoPlano(bool plano);
    // Upper-case input, as the family wants it.
    bool MaiusculasAtivas = false;

signals:
    void ButtonClick();

protected:
    virtual void DoButtonClick() { emit ButtonClick(); }
    void resizeEvent(QResizeEvent* ev) override;
    void keyPressEvent(QKeyEvent* ev) override;
    void changeEvent(QEvent* ev) override;

private:
    void posicionar();
    QToolButton* botao_;
};

// Font "Dosis" at 10 points (the default sans font where it is missing) and upper-case input.
void AplicaEstiloQD(TJvComboEdit* edit);
