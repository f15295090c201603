#pragma once
// XML helpers of the engine and the SEFAZ stand-in.

#include <libxml/tree.h>

#include <string>

namespace nfexml {

// The first element named `nomeLocal` (namespace ignored) among `n`, its next siblings and their
// descendants, depth first; nullptr when none.
xmlNodePtr Procurar(xmlNodePtr n, const char* nomeLocal);

// The first direct child element of `pai` named `nome`; nullptr when none (or no `pai`).
xmlNodePtr Filho(xmlNodePtr pai, const char* nome);

// The text of `n` and its descendants; "" for no node.
std::string Conteudo(xmlNodePtr n);

// Unlinks and frees `n` (nothing for no node).
void Remover(xmlNodePtr n);

// The element as XML text, without declaration.
std::string Serializar(xmlNodePtr no);

}  // namespace nfexml
