/*
 * Rewrites a layout 4.00 NFC-e tree in place into its 3.10 shape, and reports which of the two a
 * tree declares. RebaixarNFCePara310 sets the version first. It then folds the payment groups back
 * to one pag each and puts their indicator after natOp, and fixes each item's GTIN codes and
 * medicine lots. Last, it strips every element whose name is in the 4.00-only set, at any depth.
 */
#include "platform/engines/LeiauteNFCe310.h"

#include <set>
#include <string>
#include <vector>

#include "platform/engines/nfe/Xml.h"

namespace quornfe {

namespace {

const xmlChar* X(const char* s) {
    return reinterpret_cast<const xmlChar*>(s);
}

// True only for an element node with that name; text and comment nodes never match.
bool Nome(xmlNodePtr n, const char* nome) {
    return n && n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, X(nome)) == 0;
}

// Direct children only, in document order; a null parent gives an empty list.
std::vector<xmlNodePtr> Filhos(xmlNodePtr pai, const char* nome) {
    std::vector<xmlNodePtr> r;
    for (xmlNodePtr n = pai ? pai->children : nullptr; n; n = n->next)
        if (Nome(n, nome)) r.push_back(n);
    return r;
}

using nfexml::Conteudo;
using nfexml::Filho;
using nfexml::Remover;

// Fields and groups that layout 4.00 (and its later technical notes) added; 3.10 has none of them.
const std::set<std::string>& CamposSo400() {
    static const std::set<std::string> campos = {
        "CNPJFab",      "cBenef",          "indEscala",    "xMotivoIsencao", "cBarra",
        "cBarraTrib",   "vBCFCP",          "pFCP",         "vFCP",           "vBCFCPST",
        "pFCPST",       "vFCPST",          "vBCFCPSTRet",  "pFCPSTRet",      "vFCPSTRet",
        "pST",          "vICMSSubstituto", "pRedBCEfet",   "vBCEfet",        "pICMSEfet",
        "vICMSEfet",    "vFCPDif",         "pFCPDif",      "vFCPEfet",       "vICMSSTDeson",
        "motDesICMSST", "indDeduzDeson",   "vBCFCPUFDest", "indIntermed",    "infIntermed",
        "infRespTec",   "indImport",       "cUFOrig",      "pOrig",          "vItem",
        "obsItem"};
    return campos;
}

void RemoverCamposSo400(xmlNodePtr n) {
    // The next sibling is read before c may be removed, since c->next cannot be followed once c is
    // gone.
    for (xmlNodePtr c = n ? n->children : nullptr; c;) {
        xmlNodePtr proximo = c->next;
        if (c->type == XML_ELEMENT_NODE) {
            // A matched element goes with its whole subtree; only unmatched elements are searched
            // further.
            if (CamposSo400().count(reinterpret_cast<const char*>(c->name)))
                Remover(c);
            else
                RemoverCamposSo400(c);
        }
        c = proximo;
    }
}

bool SoDigitos(const std::string& s) {
    // An empty text passes, so an empty cEAN stays as it is.
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// A medicine's lots go in med (lot, quantity, dates and the maximum price), one med per lot; a
// product with lots and no med has nowhere to keep them.
void Medicamento(xmlNodePtr prod) {
    const std::vector<xmlNodePtr> lotes = Filhos(prod, "rastro");
    if (xmlNodePtr med = Filho(prod, "med")) {
        const std::string pmc = Conteudo(Filho(med, "vPMC"));
        // Each rastro becomes its own med, built from the lot's four fields plus the single vPMC
        // of the old med; two lots give two med elements, placed where the old one stood.
        for (xmlNodePtr lote : lotes) {
            xmlNodePtr novo = xmlNewDocNode(prod->doc, med->ns, X("med"), nullptr);
            for (const char* campo : {"nLote", "qLote", "dFab", "dVal"})
                xmlNewTextChild(novo, nullptr, X(campo), X(Conteudo(Filho(lote, campo)).c_str()));
            xmlNewTextChild(novo, nullptr, X("vPMC"), X(pmc.c_str()));
            xmlAddPrevSibling(med, novo);
        }
        Remover(med);
    }
    for (xmlNodePtr lote : lotes) Remover(lote);
}

void Item(xmlNodePtr det) {
    xmlNodePtr prod = Filho(det, "prod");
    // "SEM GTIN" came with 4.00: 3.10 leaves the code empty.
    for (const char* campo : {"cEAN", "cEANTrib"})
        if (xmlNodePtr n = Filho(prod, campo); n && !SoDigitos(Conteudo(n))) xmlNodeSetContent(n, X(""));
    Medicamento(prod);
}

// 4.00 keeps the payments in detPag under one pag with the change; 3.10 has one pag per payment and
// the payment indicator in ide. Returns that indicator.
std::string Pagamentos(xmlNodePtr inf) {
    // Stays "0" when no detPag carries an indPag; with several, the last one read wins.
    std::string indicador = "0";
    const std::vector<xmlNodePtr> grupos = Filhos(inf, "pag");
    for (xmlNodePtr pag : grupos) {
        for (xmlNodePtr det : Filhos(pag, "detPag")) {
            if (xmlNodePtr ind = Filho(det, "indPag")) {
                indicador = Conteudo(ind);
                Remover(ind);
            }
            for (const char* campo : {"xPag", "dPag", "CNPJPag", "UFPag"}) Remover(Filho(det, campo));
            if (xmlNodePtr card = Filho(det, "card"))
                for (const char* campo : {"CNPJReceb", "idTermPag"}) Remover(Filho(card, campo));
            // The detPag itself is renamed and moved before its old pag, so payments keep their
            // order: one pag with two detPag ends as two pag elements.
            xmlUnlinkNode(det);
            xmlNodeSetName(det, X("pag"));
            xmlAddPrevSibling(pag, det);
        }
        Remover(pag);
    }
    return indicador;
}

}  // namespace

void RebaixarNFCePara310(xmlDocPtr doc) {
    xmlNodePtr inf = Filho(xmlDocGetRootElement(doc), "infNFe");
    if (!inf) return;
    xmlSetProp(inf, X("versao"), X("3.10"));
    const std::string indicador = Pagamentos(inf);
    xmlNodePtr ide = Filho(inf, "ide");
    if (xmlNodePtr natOp = Filho(ide, "natOp")) {
        // indPag goes right after natOp, inside ide; with no natOp the indicator is not written.
        xmlNodePtr ind = xmlNewDocNode(doc, natOp->ns, X("indPag"), X(indicador.c_str()));
        xmlAddNextSibling(natOp, ind);
    }
    for (xmlNodePtr det : Filhos(inf, "det")) Item(det);
    Remover(Filho(Filho(Filho(inf, "total"), "ICMSTot"), "vIPIDevol"));
    // Runs after the payment and item rewrites; its set holds none of the elements they read or
    // build.
    RemoverCamposSo400(inf);
}

bool NFCeLeiaute310(xmlDocPtr doc) {
    xmlNodePtr inf = Filho(xmlDocGetRootElement(doc), "infNFe");
    if (!inf) return false;
    xmlChar* versao = xmlGetProp(inf, X("versao"));
    // Only the exact value "3.10" counts; a missing attribute gives false.
    const bool r = versao && xmlStrcmp(versao, X("3.10")) == 0;
    xmlFree(versao);
    return r;
}

}  // namespace quornfe
