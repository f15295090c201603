#pragma once
// The terminal's thermal printer (host parameters 238 to 242) for one print job. Terminals of a
// store may share one network printer: so that their receipts do not interleave, a terminal takes
// a lease of 15 seconds (server time) on the printer's address in mapimpctrl before it prints and
// gives it back after. The wait for another terminal's lease is bounded: past the limit the job is
// refused with a message instead of hanging the terminal.
//
// A print job: Create_ClassIMP; when it answers true, one print command; then, always,
// LiberarImpressora and the release of the printer.

#include <QString>
#include <functional>
#include <memory>

#include "consumer_fiscal/uClass_IMP.h"

class TClass_Impressora_Termica : public TClass_IMP {
public:
    // For a shared printer, waits for the printer and takes its lease; raises Exception with
    // MensagemImpressoraOcupada() when another terminal keeps it past the limit of the wait.
    TClass_Impressora_Termica(int numeroDll, bool trace, int tipoComunicacao, const QString& endereco,
                              const QString& porta);

    // LoadDLL; any failure becomes a plain Exception, the maker's refusal the communication message.
    bool CarregarDLL();
    // Library 1 or 2 at a network address.
    bool isImpressoraRede() const;
    // Another lease of this address has not ended; a failing check counts as free.
    bool isImpressoraEmUso() const;
    // Takes or renews the lease; a failure is ignored (the job then prints without it).
    void ReservarImpressora() const;
    // Gives this printer's lease back and clears every ended lease; failures reach the caller.
    void LiberarImpressora() const;

    static const QString& MensagemComunicacao();
    static QString MensagemImpressoraOcupada(const QString& endereco, int segundos);

    // The pause between two looks at a busy printer, in milliseconds (tests replace it), and the
    // longest wait in seconds.
    using Pausa = std::function<void(int ms)>;
    static Pausa SetPausa(Pausa pausa);
    static constexpr int kEsperaMaximaSegundos = 60;

private:
    // Runs a lease statement with replication off for the physical branch when the host asks so.
    void SemReplicacao(const std::function<void()>& comando) const;
};

// What the wait box shows while a printer is prepared: `mostrar` with its caption and text, then
// closed. The screens register the real box; without one nothing is shown.
using TEsperaImpressora = std::function<void(bool mostrar, const QString& titulo, const QString& texto)>;
TEsperaImpressora Registrar_EsperaImpressora(TEsperaImpressora espera);

// Creates the terminal's printer (when `impressora` holds none) and loads its library; false, after
// telling the user, when the terminal has no thermal printer or it cannot be reached. Never raises.
bool Create_ClassIMP(std::unique_ptr<TClass_Impressora_Termica>& impressora, bool mostrarErros);
