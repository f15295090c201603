#pragma once
// The command texts of the NF-e engine: the configuration and one command per block of an NF-e,
// every key always written, in the order the engine reads them (a wire format); enumeration
// ordinals go through their converters, the approximate taxes are always written as 0.

#include "fiscal/NFeRegistros.h"
#include "fiscal/UtilNFe.h"

// The configuration command with the keys every engine's opens with: branch, state,
// environment, version, time-out and the certificate.
TComandoNFe Comando_ConfigMotor(const QString& filial, const QString& uf, int ambiente, int versao,
                                int timeout, const TReg_Certificado& certificado);
TComandoNFe Comando_SetNFe_Config(const TReg_PARNFE& reg);
// The identification's keys both models open with (up to the system version) and close with
// (layout version, security key, intermediary); what stands between them differs.
void Add_IdNFAbertura(TComandoNFe& c, const TReg_ID& r);
void Add_IdNFFecho(TComandoNFe& c, const TReg_ID& r);
TComandoNFe Comando_SetNFe_IdNF(const TReg_ID& r);
TComandoNFe Comando_SetNFe_Emitente(const TReg_Emitente& r);
TComandoNFe Comando_SetNFe_Entrega(const TReg_Entrega& r);
TComandoNFe Comando_SetNFe_Retirada(const TReg_Retirada& r);
TComandoNFe Comando_SetNFe_Destinatario(const TReg_Destinatario& r, std::span<const char* const> fora = {});
TComandoNFe Comando_SetNFe_FormaPgto(const TReg_FormaPgto& r);
// The 116 keys of an item.
TComandoNFe Comando_SetNFe_Item(const TReg_Item& r, std::span<const char* const> fora = {});
TComandoNFe Comando_SetNFe_TotalNF(const TReg_TotalNF& r, std::span<const char* const> fora = {});
TComandoNFe Comando_SetNFe_Transporte(const TReg_Transporte& r);
TComandoNFe Comando_SetNFe_TransporteVolumes(const TReg_TransporteVolumes& r);
TComandoNFe Comando_SetNFe_Cobranca(const TReg_Cobranca& r);
TComandoNFe Comando_SetNFe_CobrancaDuplicatas(const TReg_Duplicata& r);
TComandoNFe Comando_SetNFe_InfoAdicional(const TReg_InfoAdicional& r);
TComandoNFe Comando_SetNFe_DoctoFiscalRef(const TReg_DoctoFiscalRef& r);
TComandoNFe Comando_SetNFe_AutObterXML(const TReg_AutObterXML& r);
TComandoNFe Comando_SetNFe_InfoIntermediador(const TReg_InfoIntermediador& r);
