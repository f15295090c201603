#pragma once
// The command texts of the NFC-e engine whose keys differ from the NF-e's (identification,
// recipient, item, totals) and those only the NFC-e sends (technical responsible, CSRT, query
// addresses, supplementary information). Issuer, transport, payment and additional information
// travel as the NF-e's (fiscal/ComandosNFe.h). Every key is always written, in the engine's order.

#include "consumer_fiscal/NFCeRegistros.h"
#include "fiscal/UtilNFe.h"

TComandoNFe Comando_SetNFCe_IdNF(const TReg_IDNFCe& r);
TComandoNFe Comando_SetNFCe_Destinatario(const TReg_Destinatario& r);
// The 93 keys of an item.
TComandoNFe Comando_SetNFCe_Item(const TReg_Item& r);
TComandoNFe Comando_SetNFCe_TotalNF(const TReg_TotalNF& r);
TComandoNFe Comando_SetNFCe_RespTecnico(const TReg_RespTecnico& r);
// "CNFe_SetNFe_CSRT" or, with `configuracao`, "CNFe_SetNFe_CSRTConfig".
TComandoNFe Comando_SetNFCe_CSRT(const TReg_CSRT& r, const QString& hash, bool configuracao);
TComandoNFe Comando_SetNFCe_URL(const QString& urlQRCode, const QString& urlDanfe);
TComandoNFe Comando_SetNFCe_InfoSupl(const TReg_InfoSupl& r);
