#include "platform/engines/DocumentoNFCe.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstdio>

#include "platform/engines/LeiauteNFCe310.h"
#include "platform/engines/nfe/QRCodeNFCe.h"
#include "platform/engines/nfe/Xml.h"

namespace quornfe {

bool ComplementoNFCe::Adicionar(Bloco& b) {
    const std::string& c = b.def->comando;
    if (c == "CNFe_SetNFe_URL")
        url = std::move(b);
    else if (c == "CNFe_SetNFe_RespTecnico")
        respTecnico = std::move(b);
    else if (c == "CNFe_SetNFe_CSRT")
        csrt = std::move(b);
    else if (c == "CNFe_SetNFe_InfoSupl")
        infoSupl = std::move(b);
    else
        return c == "CNFe_SetNFe_CSRTConfig";  // the engine's own CSRT: nothing goes into the note
    return true;
}

namespace {

const xmlChar* X(const char* s) {
    return reinterpret_cast<const xmlChar*>(s);
}

using nfexml::Conteudo;
using nfexml::Filho;
using nfexml::Remover;

void Definir(xmlNodePtr n, const std::string& valor) {
    if (n) xmlNodeSetContent(n, X(valor.c_str()));
}

std::string DataHoraContingencia(const Data& d, const std::string& fuso) {
    char b[40];
    std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02d%s", d.ano, d.mes, d.dia, d.hora, d.minuto,
                  d.segundo, fuso.c_str());
    return b;
}

std::string SoDigitosDe(const std::string& s) {
    std::string r;
    for (char c : s)
        if (c >= '0' && c <= '9') r += c;
    return r;
}

// The consumer receipt's identification: no exit date, printed as an NFC-e DANFE, always a final
// consumer, and the contingency entry of an offline note.
void AjustarIde(xmlNodePtr ide, const Bloco& id, const std::string& fuso) {
    Remover(Filho(ide, "dhSaiEnt"));
    Definir(Filho(ide, "tpImp"), "4");
    Definir(Filho(ide, "indFinal"), "1");
    if (id.inteiro("CNFe_TipoEmissao") == 0) return;
    xmlNewTextChild(ide, nullptr, X("dhCont"),
                    X(DataHoraContingencia(id.data("CNFe_DataHora_Contingencia"), fuso).c_str()));
    xmlNewTextChild(ide, nullptr, X("xJust"), X(id.texto("CNFe_Justif_Contingencia").c_str()));
}

// The consumer appears only when identified, without a state registration, with the address only
// when it names a city.
void AjustarDest(xmlNodePtr inf, const Bloco& dest) {
    xmlNodePtr n = Filho(inf, "dest");
    const std::string& doc = dest.texto("CNFe_CNPJCPF");
    if ((doc.empty() || doc == "00000000000") && dest.texto("CNFe_UF") != "EX") {
        Remover(n);
        return;
    }
    Remover(Filho(n, "IE"));
    Remover(Filho(n, "ISUF"));
    Definir(Filho(n, "indIEDest"), "9");
    const int64_t mun = dest.inteiro("CNFe_CodigoMunicipioIBGE");
    if (dest.vazio("CNFe_EnderecoLogradouro") || mun < 1000000 || mun > 9999999)
        Remover(Filho(n, "enderDest"));
}

void RespTecnico(xmlNodePtr inf, const Bloco& rt, const std::optional<Bloco>& csrt, const std::string& hash) {
    if (rt.inteiro("CNFe_RespTecnico_ID") <= 0) return;
    xmlNodePtr n = xmlNewChild(inf, nullptr, X("infRespTec"), nullptr);
    xmlNewTextChild(n, nullptr, X("CNPJ"), X(SoDigitosDe(rt.texto("CNFe_RespTecnico_CNPJ")).c_str()));
    xmlNewTextChild(n, nullptr, X("xContato"), X(rt.texto("CNFe_RespTecnico_Contato").c_str()));
    xmlNewTextChild(n, nullptr, X("email"), X(rt.texto("CNFe_RespTecnico_eMail").c_str()));
    xmlNewTextChild(n, nullptr, X("fone"), X(SoDigitosDe(rt.texto("CNFe_RespTecnico_Telefone")).c_str()));
    if (csrt && csrt->inteiro("CNFe_idCSRT") > 0 && !hash.empty()) {
        char id[8];
        std::snprintf(id, sizeof id, "%02d", static_cast<int>(csrt->inteiro("CNFe_idCSRT")));
        xmlNewTextChild(n, nullptr, X("idCSRT"), X(id));
        xmlNewTextChild(n, nullptr, X("hashCSRT"), X(hash.c_str()));
    }
}

// Base64 of the SHA-1 of the CSRT followed by the access key.
std::string HashCSRT(const std::string& csrt, const std::string& chave) {
    const std::string t = csrt + chave;
    unsigned char sha[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(t.data()), t.size(), sha);
    unsigned char b64[4 * ((SHA_DIGEST_LENGTH + 2) / 3) + 1];
    EVP_EncodeBlock(b64, sha, SHA_DIGEST_LENGTH);
    return reinterpret_cast<const char*>(b64);
}

std::string HashCSRTDoc(const ComplementoNFCe& c, const std::string& chave) {
    if (!c.csrt || c.csrt->inteiro("CNFe_idCSRT") <= 0 || c.csrt->vazio("CNFe_CodigoCSRT"))
        return std::string();
    return HashCSRT(c.csrt->texto("CNFe_CodigoCSRT"), chave);
}

}  // namespace

std::string MontarXmlNFCe(const DocumentoNFe& d, const ComplementoNFCe& c, xmlDocPtr& doc,
                          std::string& chave) {
    const std::string erro = MontarXml(d, 0, doc, chave);
    if (!erro.empty()) return erro;
    xmlNodePtr inf = Filho(xmlDocGetRootElement(doc), "infNFe");
    AjustarIde(Filho(inf, "ide"), *d.id, FusoDaUF(d.emitente->texto("CNFe_UF")));
    AjustarDest(inf, *d.destinatario);
    if (c.respTecnico) RespTecnico(inf, *c.respTecnico, c.csrt, HashCSRTDoc(c, chave));
    return std::string();
}

std::string ConferirSuplementoNFCe(xmlDocPtr doc) {
    return Filho(xmlDocGetRootElement(doc), "infNFeSupl")
               ? std::string()
               : "Rejeição 394: NFC-e sem as informações suplementares (QR-Code e endereço de consulta)";
}

std::string SuplementoNFCe(xmlDocPtr doc, const DocumentoNFe& d, const ComplementoNFCe& c,
                           const std::string& idToken, const std::string& csc, RetornoNFCe& r) {
    xmlNodePtr nfe = xmlDocGetRootElement(doc);
    xmlNodePtr inf = Filho(nfe, "infNFe");
    r.digestValue = Conteudo(nfexml::Procurar(Filho(nfe, "Signature"), "DigestValue"));
    const std::string id = Conteudo(xmlHasProp(inf, X("Id")) ? xmlHasProp(inf, X("Id"))->children : nullptr);
    const std::string chave = id.size() > 3 ? id.substr(3) : std::string();
    r.hashCSRT = HashCSRTDoc(c, chave);
    std::string urlChave;
    if (c.infoSupl && !c.infoSupl->vazio("CNFe_QRCODE")) {
        r.qrCode = c.infoSupl->texto("CNFe_QRCODE");
        urlChave = c.infoSupl->texto("CNFe_URL");
    } else {
        // Layout 3.10: the driver builds the QR code from this first XML and sends it afterwards.
        if (!c.url) return std::string();
        if (idToken.empty() || csc.empty()) return "Identificador ou CSC (token) da NFC-e não configurado";
        nfexml::DadosQRCodeV2 q;
        q.chave = chave;
        q.ambiente = d.id->inteiro("CNFe_TipoAmbiente") == 1 ? 2 : 1;
        q.offline = d.id->inteiro("CNFe_TipoEmissao") == 8;
        q.dataEmissao = Conteudo(nfexml::Procurar(Filho(inf, "ide"), "dhEmi"));
        q.valorNota = Conteudo(nfexml::Procurar(Filho(inf, "total"), "vNF"));
        q.digestValue = r.digestValue;
        q.idToken = idToken;
        q.csc = csc;
        r.qrCode = nfexml::TextoQRCodeV2(c.url->texto("CNFe_URL_QRCODE"), q);
        urlChave = c.url->texto("CNFe_URL_DANFE");
    }
    // The query address joined the supplementary group with layout 4.00; 3.10 has the QR code only.
    const bool comEndereco = !NFCeLeiaute310(doc);
    if (comEndereco && urlChave.empty())
        return "Endereço de consulta da NFC-e por chave de acesso não informado";
    xmlNodePtr supl = xmlNewDocNode(doc, inf->ns, X("infNFeSupl"), nullptr);
    xmlAddNextSibling(inf, supl);
    xmlNewTextChild(supl, nullptr, X("qrCode"), X(r.qrCode.c_str()));
    if (comEndereco) xmlNewTextChild(supl, nullptr, X("urlChave"), X(urlChave.c_str()));
    return std::string();
}

}  // namespace quornfe
