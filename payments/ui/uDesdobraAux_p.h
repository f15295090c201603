#pragma once
// What the frame of the dialog shares with its page files: the state of the open dialog, the page
// interface and the helpers that lay the pages out.

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <QWidget>
#include <exception>
#include <initializer_list>
#include <memory>
#include <optional>

#include "framework/TReg_DesdobraAux.h"
#include "payments/ui/uDesdobraAux.h"
#include "platform/host/HostRecords.h"
#include "platform/host/dk_cmyf.h"

// What one open dialog keeps: the caller's records, the answers its page writes and the flags the
// frame and the page share. The entry prepares it, the dialog owns it, and it goes with the dialog.
struct TEstadoDesdobraAux {
    TEstadoDesdobraAux(const TReg_DesdobraAux& entrada, const TReg_ParametrosModulo& parametros,
                       const TComplementoDesdobraAux& complemento = {});

    const TReg_DesdobraAux Entrada;  // the caller's record exactly as passed
    const TReg_ParametrosModulo Parametros;
    const TComplementoDesdobraAux Complemento;
    TReg_DesdobraAux Resposta;          // the answers, copied to the caller when the dialog has closed
    TReg_DesdobraAux RespostaAbertura;  // the answers as reset at open: what a cancel answers
    QString ProdutoLotes;               // the lot list text of the product (lot pages)
    Currency ValorTextoLongo;           // option 27
    QString TextoLongo;                 // options 28 and 30
    // The home-delivery call: the record copy the page works on, the fee lock and the result.
    TReg_DadosTeleEntrega TeleEntrega;
    bool BloqueiaTaxa = false;
    bool ResultadoTeleEntrega = false;
    bool LiberouLoteAntigo = false;      // a supervisor released an older lot for the caller's note
    bool DispensarLotesAntigos = false;  // older lots are to be examined
    bool ModuloTransferencia = false;    // the caller is a transfer module (or a carrier was found)
    bool TranspCancelado = false;        // Esc on the carrier page
    QDateTime DataHoraServidor;
    // Invocation mode of the caller's parameter record.
    QString ModoChamador() const;
};

class QLabel;
class QStackedWidget;
class QLineEdit;
class QWidget;
class TCurrencyEdit;
class TDateEdit;

namespace DesdobraAux {
// The fields of a page, placed by position as the pages are laid out: a caption, an edit of at most
// `max` characters (0: no limit), a money edit with `casas` decimals.
QLabel* Rotulo(QWidget* pagina, const char* nome, const QString& texto, int x, int y);
// A page's title in its top left corner, bold and larger; one without a text yet is filled in later
// and keeps its room.
QLabel* Titulo(QWidget* pagina, const char* nome, const QString& texto);
// A page's background picture, stretched over the whole page behind its controls.
QLabel* Fundo(QWidget* pagina, const char* nome);
QLineEdit* Edit(QWidget* pagina, const char* nome, int x, int y, int w, int max);
// An amount of the caller's record ("." as separator), none for an empty text; anything else is a
// conversion error.
Currency Valor(const QString& texto);
// Edits that only show what was looked up: read-only and out of the tab order.
void SoExibe(std::initializer_list<QLineEdit*> edits);
// The tab order of a page's controls, in the order given.
void OrdemTab(std::initializer_list<QWidget*> ordem);
// A panel of a page with a separator line along its top.
QWidget* PainelComLinha(QWidget* pagina, const char* nome, const char* nomeLinha, int y, int altura,
                        int larguraLinha);
// A sibling registration screen on the given record, with the user's access tested by the launcher.
void AbreCadastro(const TReg_ParametrosModulo& parametros, const QString& modulo);
// A date edit of "dd/mm/yyyy".
TDateEdit* EditData(QWidget* pagina, const char* nome, int x, int y, int w);
TCurrencyEdit* Moeda(QWidget* pagina, const char* nome, int x, int y, int w, int casas);
// Runs a page routine inside the guard that reports a failure under the routine's name.
template <typename F>
void Guarda(QWidget* form, const char* rotina, F&& corpo) {
    try {
        corpo();
    } catch (const std::exception& e) {
        Mostra_Erro(form->objectName(), QString::fromUtf8(e.what()), QString::fromLatin1(rotina), e);
    }
}
}  // namespace DesdobraAux

class QKeyEvent;

// One page of the dialog, with its own controls, state and handlers: it builds its controls, sets
// them up for the option, checks them on a confirmed close and answers the keys of its controls.
// The frame keeps the book, the keys every page shares and the confirm-and-close protocol, and
// hands each event to the page on show. The page works on the state of its dialog.
class TPaginaDesdobraAux {
public:
    explicit TPaginaDesdobraAux(TfDesdobraAux& form) : form_(form), estado_(form.Estado()) {}
    virtual ~TPaginaDesdobraAux() = default;
    TPaginaDesdobraAux(const TPaginaDesdobraAux&) = delete;
    TPaginaDesdobraAux& operator=(const TPaginaDesdobraAux&) = delete;

    // The page's controls, owned by the book from then on.
    QWidget* Criar();
    // When the form shows, before the form's own steps.
    virtual void AoExibir() {}
    // The set-up for `opcao`, when the form shows.
    virtual void Atualizar(int opcao) = 0;
    // The check of a confirmed close: "" lets it close.
    virtual QString Validar(int /*opcao*/) { return QString(); }
    // F4: the page's check before it closes; none where F4 does nothing.
    virtual std::optional<QString> ValidarF4(int /*opcao*/) { return std::nullopt; }
    // F12: true when the page took it (the decline button).
    virtual bool TeclaF12() { return false; }
    // Alt with a letter, seen by the form.
    virtual void TeclaAlt(int /*tecla*/) {}
    // F2 on one of its controls: true when a lookup was offered.
    virtual bool TeclaF2(QWidget* /*w*/) { return false; }
    // A key on one of its controls before the control sees it: true drops the key.
    virtual bool Tecla(QWidget* /*w*/, QKeyEvent* /*ev*/) { return false; }
    virtual void Foco(QWidget* /*w*/, bool /*entrou*/) {}
    virtual bool DuploClique(QWidget* /*w*/) { return false; }

protected:
    virtual QWidget* Montar() = 0;
    QDialog& Form();
    bool& Ocupado();
    QStackedWidget* Livro();  // the book of pages, sized to the form  // the form's busy flag: a long step of
                              // a page runs once at a time
    void PedeFechamento();
    void EscNaPagina(QWidget* w, bool primeiro);
    void ProximoControle(QWidget* w, bool avancar);
    void ConsultaF2(QLineEdit* edit, quint8 tipo, const QString& filtro);
    void ConsultaBairroF2(QLineEdit* bairro, QLineEdit* codCidade);

    TfDesdobraAux& form_;
    TEstadoDesdobraAux& estado_;  // the open dialog's records and shared flags
    QWidget* pagina_ = nullptr;   // the page's widget in the book
};

namespace DesdobraAux {
using FabricaPagina = std::unique_ptr<TPaginaDesdobraAux> (*)(TfDesdobraAux&);
// The pages, one class each, in their files beside the frame.
std::unique_ptr<TPaginaDesdobraAux> Nova_PaginaTeleEntrega(TfDesdobraAux& form);
std::unique_ptr<TPaginaDesdobraAux> Nova_PaginaLimiteCredito(TfDesdobraAux& form);
std::unique_ptr<TPaginaDesdobraAux> Nova_PaginaChequePre(TfDesdobraAux& form);
std::unique_ptr<TPaginaDesdobraAux> Nova_PaginaMensagem(TfDesdobraAux& form);
std::unique_ptr<TPaginaDesdobraAux> Nova_PaginaContinuo(TfDesdobraAux& form);
std::unique_ptr<TPaginaDesdobraAux> Nova_PaginaDependentes(TfDesdobraAux& form);
std::unique_ptr<TPaginaDesdobraAux> Nova_PaginaEntradaVenda(TfDesdobraAux& form);
std::unique_ptr<TPaginaDesdobraAux> Nova_PaginaJuroVenda(TfDesdobraAux& form);
std::unique_ptr<TPaginaDesdobraAux> Nova_PaginaInfoLote(TfDesdobraAux& form);
std::unique_ptr<TPaginaDesdobraAux> Nova_PaginaFGCentralTE(TfDesdobraAux& form);
std::unique_ptr<TPaginaDesdobraAux> Nova_PaginaCPF_CNPJ_Cliente(TfDesdobraAux& form);
std::unique_ptr<TPaginaDesdobraAux> Nova_PaginaEnderecoCliente(TfDesdobraAux& form);
std::unique_ptr<TPaginaDesdobraAux> Nova_PaginaChequeCPA(TfDesdobraAux& form);
std::unique_ptr<TPaginaDesdobraAux> Nova_PaginaTransportadora(TfDesdobraAux& form);
std::unique_ptr<TPaginaDesdobraAux> Nova_PaginaMultiplosLotes(TfDesdobraAux& form);
std::unique_ptr<TPaginaDesdobraAux> Nova_PaginaNFVinculada(TfDesdobraAux& form);
std::unique_ptr<TPaginaDesdobraAux> Nova_PaginaDesdobraValorVendaPBM(TfDesdobraAux& form);
std::unique_ptr<TPaginaDesdobraAux> Nova_PaginaGetCliente(TfDesdobraAux& form);
std::unique_ptr<TPaginaDesdobraAux> Nova_PaginaMotivoPerda(TfDesdobraAux& form);
std::unique_ptr<TPaginaDesdobraAux> Nova_PaginaVendaComSubsidio(TfDesdobraAux& form);
std::unique_ptr<TPaginaDesdobraAux> Nova_PaginaCPF_CNPJ_Endereco_Cliente(TfDesdobraAux& form);
std::unique_ptr<TPaginaDesdobraAux> Nova_PaginaNFCeModoEmissao(TfDesdobraAux& form);
std::unique_ptr<TPaginaDesdobraAux> Nova_PaginaNFCeDesdobraValor(TfDesdobraAux& form);
std::unique_ptr<TPaginaDesdobraAux> Nova_PaginaNFCeDisponibilidade(TfDesdobraAux& form);
std::unique_ptr<TPaginaDesdobraAux> Nova_PaginaEmailLinkPagamento(TfDesdobraAux& form);
std::unique_ptr<TPaginaDesdobraAux> Nova_PaginaDestinatario(TfDesdobraAux& form);
}  // namespace DesdobraAux
