#pragma once
// XML helpers of the engine and the SEFAZ stand-in.

#include <libxml/tree.h>

#include <string>

namespace nfexml {

// The first element named `nomeLocal` (namespace ignored) among `n`, its next siblings and their
// descendants, depth first; nullptr when none.
xmlNodePtr Procurar(xmlNodePtr n, const char* nomeLocal);

// The element as XML text, without declaration.
std::string Serializar(xmlNodePtr no);

}  // namespace nfexml
