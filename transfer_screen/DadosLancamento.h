#pragma once
// The part of a posting's entry the form gathers from its widgets and areas (TDadosLancamento),
// kept in the entry's state for the posting controller (TLancamentoNota).

#include <QString>

#include "documents/NotaLancada.h"
#include "payments/ServicosParceiros.h"
#include "platform/host/HostRecords.h"
#include "platform/partners/DesdobraRom.h"
#include "transfer_screen/LancamentoVenda.h"
#include "transfer_screen/TransferenciaAutomatica.h"

// What the form gathers for a posting beyond the entry's state, once the checks passed: the entry
// as the headers read it, and every choice of the screen the steps read. The state holds it
// (TEstadoLancamento::Dados); what the state holds itself (the customer, the delivery's data, the
// links, the homologation answers, ...) is read there.
struct TDadosLancamento {
    TEntradaVenda Entrada;  // the sale side reads all of it, the others the common part
    QString Tela;           // the form's name: log lines and audit rows
    TReg_ParametrosModulo Parametros{};
    // Losses: the logged user.
    QString UsuarioLogado;
    // Automatic transfer: on, a destination chosen, what the split and the pre-entry read.
    bool Automatica = false;
    bool DestinoEscolhido = false;
    TEntradaAutomatica EntradaAutomatica;
    TReg_DesdobraRom Troca{};
    // Delivery: the choice of the delivery box (and its text, the caption of a failure) and the
    // customer's name as the screen shows it.
    int TipoEntrega = 0;
    QString TextoEntrega;
    QString NomeClienteTela;
    bool TeleEntregaTransferencia = false;
    // What the folders above read of the note beyond its postings (operation text, party name,
    // referenced document, agreement billing); the run adds the posted header and lines.
    TNotaLancada Nota;
    bool RetornoPorVenda = false;  // the return was chosen from its sale
    TRetornoParceiros Parceiros;   // the returned sale and its items for the partners
};
