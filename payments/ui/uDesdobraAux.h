#pragma once
// The complementary-information dialog "Informações Complementares": one modal dialog whose page is
// chosen by the option of the exchange record; the caller reads the answers back from a record of
// the same type. The frame (entries, keys, colouring, confirm-and-close protocol) is here; each page
// (options 1 to 31) is a class of its own (TPaginaDesdobraAux, uDesdobraAux_p.h) in a file beside
// this one, and the list of pages is the framework's (Get_NomePaginaDesdobraAux).

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "framework/Currency.h"
#include "framework/TReg_DesdobraAux.h"
#include "payments/uTeleEntrega.h"
#include "platform/host/HostRecords.h"

class QKeyEvent;
class QLineEdit;
class QStackedWidget;
class TPaginaDesdobraAux;
struct TEstadoDesdobraAux;

// What a caller may give the dialog beyond its record; none of it is set by the module's own
// screens, so each keeps its initial value there.
struct TComplementoDesdobraAux {
    QString MensagemItem;     // option 23: the item message, pieces joined by "@@_@@"
    QStringList Dependentes;  // option 6: one name an entry; none counts as an empty list
    // Options 12, 13 and 24: the consumer may decline the document and the address (the decline
    // buttons); the sale is one of Farmácia Popular (the address message says so).
    bool ExigeDocumentoConsumidor = false;
    bool VendaFarmaciaPopular = false;
    int ModoInfoConsumidor = 0;  // option 24: 0 document and address, 1 document only, 2 address only
};

class TfDesdobraAux : public QDialog {
    Q_OBJECT
public:
    // The dialog of one call, on the state the entry prepared for it.
    explicit TfDesdobraAux(std::unique_ptr<TEstadoDesdobraAux> estado, QWidget* parent = nullptr);
    ~TfDesdobraAux() override;

    // The call's records and the flags its page shares with the frame (uDesdobraAux_p.h).
    TEstadoDesdobraAux& Estado() { return *estado_; }

public slots:
    // Every close passes here (FormCloseQuery): the page's check decides.
    void Fechar();

protected:
    void showEvent(QShowEvent* ev) override;
    void closeEvent(QCloseEvent* ev) override;
    void reject() override;
    void keyPressEvent(QKeyEvent* ev) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    friend class TPaginaDesdobraAux;
    // The page the option asks for, building its own controls, alone in the book.
    void MontaPagina();
    // The events of the page's controls: the form's own handling, then the page's.
    bool EventoDaPagina(QWidget* w, QEvent* ev);
    void FormShow();
    bool FormCloseQuery();
    // Keys seen by the form before the focused control; true drops the key.
    bool FormKeyDown(QKeyEvent* ev);
    bool FormKeyPress(QKeyEvent* ev);
    bool FormKeyUp(QKeyEvent* ev);
    void ControleEnter(QWidget* w);
    void ControleExit(QWidget* w);
    void ProximoControle(QWidget* w, bool avancar);
    void PedeFechamento();
    // Esc on a page's field: the first cancels the dialog, any other goes back one field.
    void EscNaPagina(QWidget* w, bool primeiro);
    // F2 on a code edit: the standard lookup of its kind; a chosen code is validated as if typed.
    bool ovtCRMpsiKeyDown(QWidget* w);
    void ConsultaF2(QLineEdit* edit, quint8 tipo, const QString& filtro);
    // F2 on a neighbourhood: the neighbourhoods of the city, or the city first when none is given.
    void ConsultaBairroF2(QLineEdit* bairro, QLineEdit* codCidade);

    // First, so that it outlives the page that works on it.
    std::unique_ptr<TEstadoDesdobraAux> estado_;
    bool ocupado_ = false;
    bool fechando_ = false;
    bool destruindo_ = false;  // the page is gone: events of the controls are no longer its
    QStackedWidget* book_ = nullptr;
    std::unique_ptr<TPaginaDesdobraAux> pagina_;
};

// Opens the dialog for the input's Opcao and writes the answers to `saida`.
void Criar_DesdobraAux(const TReg_DesdobraAux& entrada, const TReg_ParametrosModulo& parametros,
                       TReg_DesdobraAux& saida, const TComplementoDesdobraAux& complemento = {});
// The lot pages' entry (options 10 and 16): `produto` is the product's lot list text.
// `liberouLoteAntigo` says whether a supervisor released an older lot for the note being entered:
// every later lot choice of that note says so. The dialog sets it on a release; the caller keeps it
// for the note and clears it when the note's entry is cleared or posted.
void Criar_DesdobraAux_LotesVcto(const TReg_DesdobraAux& entrada, const TReg_ParametrosModulo& parametros,
                                 const QString& produto, TReg_DesdobraAux& saida, bool& liberouLoteAntigo);

// The home-delivery entry (option 21): true when the operator confirmed and the check passed. The
// record comes back with the page's data in every case, also after a cancel.
bool Criar_DesdobraAux_TeleEntrega_NEW(TReg_DadosTeleEntrega& reg, const TReg_ParametrosModulo& parametros,
                                       bool BloqueiaTaxa);

namespace DesdobraAux {
// The loss reasons in table order (the answer of option 20 is a position in it); with
// `somenteMarcados` without "Outros". The position of a reason's name, -1 for none.
QStringList MotivosPerda(bool somenteMarcados);
int Posicao_MotivoPerda(const QString& nome);
// Option 27 closes only when the four amounts add up to the total exactly.
bool Soma_NFCeConfere(Currency total, Currency dinheiro, Currency cheque, Currency aPrazo, Currency outros);
// Whole days `embalagens` packs of `porEmbalagem` last at `doseDiaria` a day, at least 1; 0 without
// a dose.
std::int64_t DiasCobertos(Currency embalagens, Currency porEmbalagem, Currency doseDiaria);
}  // namespace DesdobraAux
