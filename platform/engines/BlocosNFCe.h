#pragma once
// The blocks of an NFC-e (model 65) as the NFC-e driver sends them: the identification, recipient,
// item and totals commands carry keys of their own; issuer, payment, transport and additional
// information are the NF-e's; the technical responsible, CSRT, query addresses and the
// supplementary information (QR code of layout 3.10) exist only here.

#include <string>

#include "platform/engines/Blocos.h"

namespace quornfe {

// The definition of an NFC-e block command, or nullptr for a command that is not a block.
const Definicao* DefinicaoDoBlocoNFCe(const std::string& comando);

// The checks of an NFC-e block; "" when it passes, else the fault prefixed by `rotulo`.
std::string ConferirBlocoNFCe(const Bloco& bloco, const std::string& rotulo);

}  // namespace quornfe
