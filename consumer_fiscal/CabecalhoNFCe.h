#pragma once
// The query of a sale's NFC-e header (identification, issuer, recipient, transport, technical
// responsible) and how its row is read: one select over the sale's key (:fg, :nota, :tipo, :serie).

#include <QString>
#include <cstdint>

#include "consumer_fiscal/BlocosNFCe.h"

// The select for the per-tax tables (lctcfop, lctiss) when the sale has them, else the sale's own.
QString SqlCabecalhoNFCe(bool novasTabelas);

// The current row of `canal` after `sql` ran, each alias of its select list to its text; the
// contingency entry read as one column comes back as its date, time and justification.
TLinhaNFCe LinhaCabecalhoNFCe(int canal, const QString& sql);

// The buyer-presence code (1, or 4 for a delivery whose freight goes by a requisition) from the
// header's row, as TClass_NFCe::GetPresencaComprador finds it for the note.
std::uint8_t PresencaCompradorNFCe(const TLinhaNFCe& cabecalho);
