#pragma once
// The form "Nota Fiscal Manuscrita": before a hand-written model-1 note is posted the user gives
// the number and the issue date of the paper note; model and series are shown but fixed. The date
// is checked against the consolidated fiscal period, the server's date, a 30-day window and the
// closed accounting batches.

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <cstdint>

#include "platform/host/HostRecords.h"

class QLabel;
class QLineEdit;
class TCurrencyEdit;
class TDateEdit;
class TMMButton;
struct TConsultasNFManuscrita;

struct TReg_EntradaNFManuscrita {
    TReg_ParametrosModulo Parametros;  // its logged branch is the one checked
    QString Modelo;
    QString Serie;
    std::int32_t Numero = 0;  // suggested
    QDateTime Emissao;        // suggested
};

struct TReg_RetornoNFManuscrita {
    std::uint8_t Confirmado = 0;
    std::int32_t Numero = 0;
    QDateTime Emissao;
};

class TFInfoNFManuscrita : public QDialog {
    Q_OBJECT
public:
    explicit TFInfoNFManuscrita(const TReg_EntradaNFManuscrita& entrada, QWidget* parent = nullptr);
    ~TFInfoNFManuscrita() override;

    QLabel* oviFundo;
    QLabel* Label6;
    QLineEdit* ovtModeloNF;
    QLineEdit* ovtSerieNF;
    TCurrencyEdit* ovtNumeroNF;
    TDateEdit* ovtEmissaoNF;
    TMMButton* ovbOK;
    TMMButton* ovbFechar;

    const TReg_RetornoNFManuscrita& Retorno() const { return retorno_; }

    void ovbOKClick();
    void ovbFecharClick();

protected:
    void keyPressEvent(QKeyEvent* ev) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    TConsultasNFManuscrita Consultas();
    bool teclaCampo(QWidget* campo, int tecla);
    void FormShow();

    TReg_EntradaNFManuscrita entrada_;
    TReg_RetornoNFManuscrita retorno_;
    bool armadoData_ = false;  // the date field's first Enter after a change only arms
};

// Shows the form modally over the application; the result stays not confirmed when the user
// closes it or the form fails (the failure is reported).
void Criar_InfoNFManuscrita(const TReg_EntradaNFManuscrita& entrada, TReg_RetornoNFManuscrita& retorno);

// The form as the posting run asks it: true when confirmed, with the number and date given.
bool Digitar_NFManuscrita(const TReg_ParametrosModulo& parametros, const QString& modelo,
                          const QString& serie, std::int32_t& numero, QDateTime& emissao);
