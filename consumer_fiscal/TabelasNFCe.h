#pragma once
// The technical responsible and the CSRT of an NFC-e as the stored record's read and the note's
// header name their columns (nfcelct3 with resptecnico and csrtuf joined); the CSRT code as
// stored, enciphered.

#include "fiscal/NFeRegistros.h"
#include "framework/MapaLinha.h"

extern const MapaLinha::Tabela<TReg_RespTecnico> kRespTecnicoNFCE;
extern const MapaLinha::Tabela<TReg_CSRT> kCSRTNFCE;
