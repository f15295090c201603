#pragma once
// The SEFAZ stand-in's answers as libxml2 trees, serialised by libxml2: every text an answer carries
// (a rule's text, a value that a schema error quotes, a key or receipt read from the request) and
// every attribute comes out escaped, so that each answer is XML whatever it quotes.

#include <libxml/tree.h>

#include <memory>
#include <string>

namespace mrqservices {

class RespostaSefaz {
public:
    // The SOAP 1.2 envelope of the answer of `servico` (NFeAutorizacao4, ...), its nfeResultMsg
    // still empty.
    explicit RespostaSefaz(const std::string& servico);

    // The service's answer element (retEnviNFe, ...) in the NF-e namespace, with its version.
    xmlNodePtr Raiz(const char* nome, const std::string& versao);
    // nfeResultMsg, for an answer that is not one of the layout's.
    xmlNodePtr Resultado() const { return resultado_; }
    // The envelope as UTF-8 text with its declaration.
    std::string Xml() const;

private:
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc_;
    xmlNodePtr resultado_ = nullptr;
};

// A child element of `pai` (in its namespace), empty or holding `texto`.
xmlNodePtr Grupo(xmlNodePtr pai, const char* nome);
xmlNodePtr Campo(xmlNodePtr pai, const char* nome, const std::string& texto);
void DefinirAtributo(xmlNodePtr no, const char* nome, const std::string& valor);

// At most `bytes` bytes of a UTF-8 text, cut where a character begins.
std::string CortadoUtf8(const std::string& texto, size_t bytes);

}  // namespace mrqservices
