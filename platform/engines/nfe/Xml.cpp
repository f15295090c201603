#include "platform/engines/nfe/Xml.h"

#include <cstring>

namespace nfexml {

xmlNodePtr Procurar(xmlNodePtr n, const char* nome) {
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        if (std::strcmp(reinterpret_cast<const char*>(n->name), nome) == 0) return n;
        if (xmlNodePtr f = Procurar(n->children, nome)) return f;
    }
    return nullptr;
}

xmlNodePtr Filho(xmlNodePtr pai, const char* nome) {
    for (xmlNodePtr n = pai ? pai->children : nullptr; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(n->name), nome) == 0)
            return n;
    return nullptr;
}

std::string Conteudo(xmlNodePtr n) {
    if (!n) return std::string();
    xmlChar* t = xmlNodeGetContent(n);
    std::string r = t ? reinterpret_cast<const char*>(t) : "";
    xmlFree(t);
    return r;
}

void Remover(xmlNodePtr n) {
    if (!n) return;
    xmlUnlinkNode(n);
    xmlFreeNode(n);
}

std::string Serializar(xmlNodePtr no) {
    xmlBufferPtr buf = xmlBufferCreate();
    // The default scheme grows the buffer by each piece written: a note of many items would be
    // copied over and over.
    xmlBufferSetAllocationScheme(buf, XML_BUFFER_ALLOC_DOUBLEIT);
    xmlNodeDump(buf, no->doc, no, 0, 0);
    std::string r(reinterpret_cast<const char*>(xmlBufferContent(buf)), xmlBufferLength(buf));
    xmlBufferFree(buf);
    return r;
}

}  // namespace nfexml
