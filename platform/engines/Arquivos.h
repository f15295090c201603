#pragma once
// Small file and XML text helpers of the engine.

#include <libxml/tree.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace quornfe {

// A whole document as UTF-8 text.
std::string SerializarDoc(xmlDocPtr doc);

// Writes `pecas`, one after the other, to `arquivo` through a temporary file, creating the
// folder; false on failure.
bool Gravar(const std::string& arquivo, std::initializer_list<std::string_view> pecas);
bool Gravar(const std::string& arquivo, const std::string& conteudo);

// "dd/mm/yyyy hh:nn:ss" of an XML date-time ("2024-03-05T14:07:09-03:00"); "" when too short.
std::string DataHoraDoXml(const std::string& x);

}  // namespace quornfe
