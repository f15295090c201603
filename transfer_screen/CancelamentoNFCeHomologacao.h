#pragma once
// The cancellation of the branch's last test NFC-e (F6 of the NFC-e homologation): the newest
// homologation NFC-e sale of the branch is cancelled at SEFAZ with the homologation reason, and the
// user reads what came of it.

#include <QString>
#include <functional>

class TClass_NFCe;

struct TResultadoCancelamentoNFCe {
    bool Cancelada = false;
    QString Texto;  // the box the user reads
};

// `espera` shows (true) and closes (false) the wait notice around the exchange with SEFAZ.
TResultadoCancelamentoNFCe Cancela_UltimaNota(TClass_NFCe& driver, int filial,
                                              const std::function<void(bool)>& espera = {});
