#pragma once
// Input box: asks the user for one value in a small modal form and returns it as text; closing
// without confirming returns "###CLICK_FECHAR###".

#include <QColor>
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class TCurrencyEdit;
class TDateEdit;
class TMMButton;

extern const QString kInputBoxFechar;  // "###CLICK_FECHAR###"

class TFInputBox : public QDialog {
    Q_OBJECT
public:
    explicit TFInputBox(QWidget* parent = nullptr);

    QLabel* lblPrompt;
    QStackedWidget* BookTipo;
    QPlainTextEdit* ovmInputBox;
    QLineEdit* ovtInputBox;
    TCurrencyEdit* ovtInputCurrency;
    TCurrencyEdit* ovtInputInteger;
    QComboBox* ovtComboBox;
    TDateEdit* ovtData;
    QCheckBox* ovtCheckBox;
    QFrame* pnlCheckBox;
    QLabel* lblCheckBox;
    TMMButton* ovbOK;
    TMMButton* ovbFechar;
    QLabel* oviFundo;

    int Tipo = 0;

    // The prompt laid out (wrapped when wider than the edits) and everything below it moved.
    void Prepara(const QString& titulo, const QString& prompt, const QString& padrao, int tipo,
                 int tamanhoMaximo, const QColor& corPrompt, bool habilitado, int indice);
    void AcaoOK();
    void AcaoFechar();

public slots:
    void lblCheckBoxClick();
    void ovtCheckBoxClick();

protected:
    void showEvent(QShowEvent* ev) override;
    void keyPressEvent(QKeyEvent* ev) override;
    void keyReleaseEvent(QKeyEvent* ev) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    // The key handler of the entry controls; false drops the key.
    bool teclaEntrada(QWidget* origem, QChar& k);
};

QString Exibe_InputBox(const QString& titulo, const QString& prompt, const QString& padrao, int tipo,
                       int tamanhoMaximo, const QColor& corPrompt, bool habilitado, int indice);

// Kind 9: the character a key stands for once accents are taken off (Windows-1252 letters).
QChar Mapeia_TeclaEspecial(QChar c);
