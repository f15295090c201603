#pragma once
// The screen's NF-e rules that need no window: whether the logged branch works in NF-e (read from
// its NF-e configuration, so that a branch in NF-e mode never silently posts paper), the check of
// its certificate behind the NF-e note type, and the checks before an NF-e is posted (pending
// NF-e of the branch, the SEFAZ service status). The form shows the wait window and the boxes
// through the hooks it fills.

#include <QString>
#include <functional>
#include <memory>

#include "documents/OperacoesNota.h"

class TClass_NFe;

namespace VerificacoesNFe {

// The branch's NF-e configuration as the operation list weighs its NF-e homologation: whether it
// exists, whether reading it failed, and its working environment (1: configured for homologation
// on a normal database, so the branch's NF-e is not live yet).
OperacoesNota::TConfigOferta Oferta_NFe(int filial);

// Working environment of the branch's NF-e configuration (2: the branch issues NF-e); 0 when the
// branch has none or it cannot be read.
int AmbienteTrabalho(int filial);

// The branch's certificate loaded into `pasta`. `falhou` with `mensagem` and `texto` (the same
// text) when it cannot be loaded or the configuration names none.
void Validar_ConfigCertificado(int filial, const QString& pasta, bool& falhou, QString& mensagem,
                               QString& texto);

// What the checks before posting show around the question to SEFAZ.
struct TEsperaSefaz {
    // The wait window with its command name and text up; down (and the form unlocked) when false.
    std::function<void(bool mostrar, const QString& comando, const QString& texto)> Espera;
    // The driver asked (tests); by default one for the branch and its stored configuration.
    std::function<std::unique_ptr<TClass_NFe>(int filial)> CriarDriver;
};

// Before an NF-e is posted: the notice of the branch's pending NF-e (it does not block) and the
// SEFAZ service status, which must be 107. "" to go on, or "<.NO_MSG.>" once the reason was shown.
// The driver it creates does not outlive it.
QString Checar_AntesLancamento(int filial, const TEsperaSefaz& tela);

}  // namespace VerificacoesNFe
