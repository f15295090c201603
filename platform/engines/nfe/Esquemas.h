#pragma once
// The official NF-e schema package, compiled once per process and shared by the engine (its
// CNFe_ValidarXML) and the SEFAZ stand-in (every request it receives). The package is data that
// scripts/setup fetches: the folder is looked up beside the engine ("Schemas/"), then in the
// "esquemas" line of the engine's configuration file, then in the checkout's .local/schemas/.

#include <libxml/tree.h>

#include <string>

namespace nfexml {

// Folder holding nfe_v4.00.xsd, or "" when none of the places holds it. `pastaMotor` is the
// folder of the library asking; `configurada` a folder named by its configuration ("" for none).
std::string PastaEsquemas(const std::string& pastaMotor, const std::string& configurada);

// Validates `doc` against the schema file `xsd` of `pasta` ("nfe_v4.00.xsd", "enviNFe_v4.00.xsd",
// ...). "" when valid, else the first fault as "Falha no schema XML: <linha>: <mensagem>".
std::string ValidarEsquema(xmlDocPtr doc, const std::string& pasta, const std::string& xsd);

}  // namespace nfexml
