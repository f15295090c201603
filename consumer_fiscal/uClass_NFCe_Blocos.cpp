// The block commands of the NFC-e driver: each writes its block (ComandosNFCe, or the NF-e's where
// the NFC-e sends the same keys) and sends it; its status is the engine's. A block whose record is
// not to be informed, and a query-address block with both addresses blank, is not sent and succeeds.

#include "consumer_fiscal/ComandosNFCe.h"
#include "consumer_fiscal/uClass_NFCe.h"
#include "fiscal/ComandosNFe.h"

void TClass_NFCe::Enviar_Bloco(const TComandoNFe& comando, QString& status) {
    status = Status::kErroDefault;
    status = Enviar_Bloco(comando);
}

void TClass_NFCe::SetNFe_IdNF(const TReg_IDNFCe& r, QString& status) {
    Enviar_Bloco(Comando_SetNFCe_IdNF(r), status);
}

void TClass_NFCe::SetNFe_Emitente(const TReg_Emitente& r, QString& status) {
    Enviar_Bloco(Comando_SetNFe_Emitente(r), status);
}

void TClass_NFCe::SetNFe_Destinatario(const TReg_Destinatario& r, QString& status) {
    Enviar_Bloco(Comando_SetNFCe_Destinatario(r), status);
}

void TClass_NFCe::SetNFe_Transporte(const TReg_Transporte& r, QString& status) {
    status.clear();
    if (r.Informar) Enviar_Bloco(Comando_SetNFe_Transporte(r), status);
}

void TClass_NFCe::SetNFe_FormaPgto(const TReg_FormaPgto& r, QString& status) {
    Enviar_Bloco(Comando_SetNFe_FormaPgto(r), status);
}

void TClass_NFCe::SetNFe_Item(const TReg_Item& r, QString& status) {
    Enviar_Bloco(Comando_SetNFCe_Item(r), status);
}

void TClass_NFCe::SetNFe_TotalNF(const TReg_TotalNF& r, QString& status) {
    Enviar_Bloco(Comando_SetNFCe_TotalNF(r), status);
}

void TClass_NFCe::SetNFe_InfoAdicional(const TReg_InfoAdicional& r, QString& status) {
    status.clear();
    if (r.Informar) Enviar_Bloco(Comando_SetNFe_InfoAdicional(r), status);
}

void TClass_NFCe::SetNFe_InfoSupl(const TReg_InfoSupl& r, QString& status) {
    status.clear();
    if (r.Informar) Enviar_Bloco(Comando_SetNFCe_InfoSupl(r), status);
}

void TClass_NFCe::SetNFe_URL(const QString& urlQRCode, const QString& urlDanfe, QString& status) {
    status.clear();
    if (!urlQRCode.trimmed().isEmpty() || !urlDanfe.trimmed().isEmpty())
        Enviar_Bloco(Comando_SetNFCe_URL(urlQRCode, urlDanfe), status);
}

void TClass_NFCe::SetNFe_RespTecnico(const TReg_RespTecnico& r, QString& status) {
    Enviar_Bloco(Comando_SetNFCe_RespTecnico(r), status);
}

void TClass_NFCe::SetNFe_CSRT(const TReg_CSRT& r, const QString& hash, QString& status) {
    Enviar_Bloco(Comando_SetNFCe_CSRT(r, hash, false), status);
}

void TClass_NFCe::SetNFe_CSRTConfig(const TReg_CSRT& r, const QString& hash, QString& status) {
    Enviar_Bloco(Comando_SetNFCe_CSRT(r, hash, true), status);
}
