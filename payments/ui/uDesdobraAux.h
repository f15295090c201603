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
#include <vector>

#include "framework/Currency.h"
#include "framework/TReg_DesdobraAux.h"
#include "payments/uTeleEntrega.h"
#include "platform/host/HostRecords.h"

class QKeyEvent;
class QLineEdit;
class QStackedWidget;
class TPaginaDesdobraAux;

class TfDesdobraAux : public QDialog {
    Q_OBJECT
public:
    explicit TfDesdobraAux(QWidget* parent = nullptr);
    ~TfDesdobraAux() override;

    QString produtoLotes;  // the lot list text of the product (lot pages)

    // The home-delivery call: the record copy the page works on, the fee lock and the result.
    TReg_DadosTeleEntrega teleEntrega;
    bool bloqueiaTaxa = false;
    bool resultadoTeleEntrega = false;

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
    // One page object per page of the book, each building its own controls.
    void MontaPaginas();
    // The page the book shows.
    TPaginaDesdobraAux* PaginaAtual() const;
    // The events of a page's controls: the form's own handling, then the page's.
    bool EventoDaPagina(TPaginaDesdobraAux& pagina, QWidget* w, QEvent* ev);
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

    bool ocupado_ = false;
    bool fechando_ = false;
    bool destruindo_ = false;  // the pages are gone: events of the controls are no longer theirs
    QStackedWidget* book_ = nullptr;
    std::vector<std::unique_ptr<TPaginaDesdobraAux>> paginas_;  // in book order
};

// Opens the dialog for the input's Opcao and writes the answers to `saida`.
void Criar_DesdobraAux(const TReg_DesdobraAux& entrada, const TReg_ParametrosModulo& parametros,
                       TReg_DesdobraAux& saida);
// The lot pages' entry (options 10 and 16): `produto` is the product's lot list text.
void Criar_DesdobraAux_LotesVcto(const TReg_DesdobraAux& entrada, const TReg_ParametrosModulo& parametros,
                                 const QString& produto, TReg_DesdobraAux& saida);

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
// Values the dialog takes from the long text at open: option 27's amount, options 28 and 30's text.
Currency ValorTextoLongo();
QString TextoLongo();
// The item message option 23 shows: pieces joined by "@@_@@", kept until replaced.
void SetMensagemItem(const QString& texto);
// The dependents option 6 offers, one name an entry; none set counts as an empty list.
void SetDependentes(const QStringList& nomes);
// Whole days `embalagens` packs of `porEmbalagem` last at `doseDiaria` a day, at least 1; 0 without
// a dose.
// Whether the consumer may decline the document and the address (the decline buttons), and whether
// the sale is one of Farmácia Popular; both false until set.
void SetConsumidor(bool exigeDocumento, bool farmaciaPopular);
// What option 24 asks: 0 document and address, 1 document only, 2 address only; 0 until set.
void SetModoInfoConsumidor(int modo);
std::int64_t DiasCobertos(Currency embalagens, Currency porEmbalagem, Currency doseDiaria);
// Whether a supervisor released an older lot for the note being entered: every later lot choice
// of that note says so. The caller ends the release when the note's entry is cleared or posted.
bool LiberouLoteAntigo();
void Esquecer_LiberacaoLoteAntigo();
}  // namespace DesdobraAux
