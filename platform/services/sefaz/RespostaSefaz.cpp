#include "platform/services/sefaz/RespostaSefaz.h"

namespace mrqservices {

namespace {

const xmlChar* X(const char* t) {
    return reinterpret_cast<const xmlChar*>(t);
}

}  // namespace

RespostaSefaz::RespostaSefaz(const std::string& servico) : doc_(xmlNewDoc(X("1.0")), xmlFreeDoc) {
    xmlNodePtr envelope = xmlNewDocNode(doc_.get(), nullptr, X("Envelope"), nullptr);
    xmlNsPtr soap = xmlNewNs(envelope, X("http://www.w3.org/2003/05/soap-envelope"), X("soap12"));
    xmlSetNs(envelope, soap);
    xmlDocSetRootElement(doc_.get(), envelope);
    xmlNodePtr corpo = xmlNewChild(envelope, soap, X("Body"), nullptr);
    resultado_ = xmlNewChild(corpo, nullptr, X("nfeResultMsg"), nullptr);
    const std::string wsdl = "http://www.portalfiscal.inf.br/nfe/wsdl/" + servico;
    xmlSetNs(resultado_, xmlNewNs(resultado_, X(wsdl.c_str()), nullptr));
}

xmlNodePtr RespostaSefaz::Raiz(const char* nome, const std::string& versao) {
    xmlNodePtr r = xmlNewChild(resultado_, nullptr, X(nome), nullptr);
    xmlSetNs(r, xmlNewNs(r, X("http://www.portalfiscal.inf.br/nfe"), nullptr));
    DefinirAtributo(r, "versao", versao);
    return r;
}

std::string RespostaSefaz::Xml() const {
    xmlChar* texto = nullptr;
    int tamanho = 0;
    xmlDocDumpMemoryEnc(doc_.get(), &texto, &tamanho, "UTF-8");
    std::string r = texto ? std::string(reinterpret_cast<const char*>(texto), static_cast<size_t>(tamanho))
                          : std::string();
    xmlFree(texto);
    return r;
}

xmlNodePtr Grupo(xmlNodePtr pai, const char* nome) {
    return xmlNewChild(pai, nullptr, X(nome), nullptr);
}

xmlNodePtr Campo(xmlNodePtr pai, const char* nome, const std::string& texto) {
    // xmlNewTextChild keeps the text as text: the serialiser escapes it.
    return xmlNewTextChild(pai, nullptr, X(nome), X(texto.c_str()));
}

void DefinirAtributo(xmlNodePtr no, const char* nome, const std::string& valor) {
    xmlNewProp(no, X(nome), X(valor.c_str()));
}

std::string CortadoUtf8(const std::string& texto, size_t bytes) {
    if (texto.size() <= bytes) return texto;
    size_t n = bytes;
    while (n > 0 && (static_cast<unsigned char>(texto[n]) & 0xC0) == 0x80) --n;
    return texto.substr(0, n);
}

}  // namespace mrqservices
