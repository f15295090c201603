#pragma once
// The certificate that a branch's NF-e and NFC-e parameters keep (parnfe, parnfce), its columns
// named alike under each table's prefix ("nfe", "nfce").

#include <QString>

#include "fiscal/NFeRegistros.h"

// Reads it from the current row of the parameters' select: the kind (0 when it does not read), the
// serial number, the password deciphered and the dates as day counts (0 without one).
void Ler_CertificadoParametros(int canal, const QString& prefixo, TReg_Certificado& r);
