#pragma once
// An NFC-e of a branch still configured for layout 3.10. The engine builds every note in layout
// 4.00; for such a branch the unsigned note is rewritten as its 3.10 form before it is signed, so
// that it follows the 3.10 schema: the payment indicator back in ide, one pag per payment, the lot
// and price of a medicine in med, and none of the groups and fields 4.00 added.

#include <libxml/tree.h>

namespace quornfe {

inline constexpr const char* kEsquemaNFe310 = "nfe_v3.10.xsd";

// Rewrites the NFe element of `doc` (unsigned, layout 4.00) in layout 3.10.
void RebaixarNFCePara310(xmlDocPtr doc);

// True when the NFe element of `doc` is in layout 3.10.
bool NFCeLeiaute310(xmlDocPtr doc);

}  // namespace quornfe
