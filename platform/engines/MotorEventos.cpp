// The engine's commands on notes already issued: a stored XML taken back as the document to send,
// and the cancellation event of an authorised note (envEvento 1.00, event 110111, signed).
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "platform/engines/Arquivos.h"
#include "platform/engines/Blocos.h"
#include "platform/engines/ClienteSefaz.h"
#include "platform/engines/DocumentoNFe.h"
#include "platform/engines/MotorNFe.h"
#include "platform/engines/Respostas.h"
#include "platform/engines/nfe/Assinatura.h"
#include "platform/engines/nfe/Esquemas.h"
#include "platform/engines/nfe/Xml.h"

namespace quornfe {
namespace fs = std::filesystem;

namespace {

constexpr const char* kNsEvento = "http://www.portalfiscal.inf.br/nfe";

// The same three keys go to Falha with every refusal of a cancellation, both before sending and
// after.
const std::vector<const char*> kNumericasCancelamento = {"CNFe_Ambiente", "CNFe_CodigoStatus", "CNFe_UF"};

// Value of the first pair with that name; empty both when the pair is missing and when it was sent
// empty.
std::string Valor(const Comando& c, const char* chave) {
    for (const auto& [n, v] : c.pares)
        if (n == chave) return v;
    return std::string();
}

// An empty text is refused here as well as any non-digit.
bool SoDigitosEvento(const std::string& s) {
    for (unsigned char ch : s)
        if (!std::isdigit(ch)) return false;
    return !s.empty();
}

// An absent attribute reads as an empty text.
std::string Atributo(xmlNodePtr n, const char* nome) {
    xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(nome));
    std::string r = v ? reinterpret_cast<char*>(v) : "";
    xmlFree(v);
    return r;
}

xmlNodePtr NovoFilho(xmlNodePtr pai, const char* nome, const std::string& texto) {
    // xmlNewTextChild escapes the text as element content, so characters such as & in a
    // justification stay valid XML.
    return xmlNewTextChild(pai, nullptr, reinterpret_cast<const xmlChar*>(nome),
                           reinterpret_cast<const xmlChar*>(texto.c_str()));
}

// An event the engine sends, with its schemas: its detEvento's own (checked before signing, so that
// nothing wrong is signed) and the whole batch's (checked once signed, before it leaves).
struct TipoEvento {
    const char* codigo;
    const char* nome;
    const char* esquemaDetalhe;
    const char* esquemaLote;
};
constexpr TipoEvento kCancelamento = {"110111", "cancelamento", "e110111_v1.00.xsd",
                                      "envEventoCancNFe_v1.00.xsd"};

// Characters of a UTF-8 text.
size_t Caracteres(const std::string& s) {
    size_t n = 0;
    // Counts every byte that is not a continuation byte (10xxxxxx): "ção" has five bytes and
    // counts as three.
    for (unsigned char ch : s) n += (ch & 0xC0) != 0x80;
    return n;
}

// `no` alone, as the root of a document of its own, validated against `xsd`.
std::string ValidarElemento(xmlNodePtr no, const std::string& pasta, const std::string& xsd) {
    std::shared_ptr<xmlDoc> doc(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")), xmlFreeDoc);
    // A deep copy: the event tree is left untouched, and the copy is freed with the temporary
    // document.
    xmlNodePtr copia = xmlDocCopyNode(no, doc.get(), 1);
    if (!copia)
        return "Não foi possível copiar o elemento " + std::string(reinterpret_cast<const char*>(no->name));
    xmlDocSetRootElement(doc.get(), copia);
    // Namespaces the copy used from ancestors of `no` are declared again on it, so the detached
    // element keeps the namespace the schema expects.
    xmlReconciliateNs(doc.get(), copia);
    return nfexml::ValidarEsquema(doc.get(), pasta, xsd);
}

// "dd/mm/yyyy hh:nn:ss" of the module as the layout's date-time in the state's time zone.
std::string DataHoraEvento(const std::string& texto, const std::string& uf, std::string& erro) {
    Data d;
    // Besides unreadable text, any year before 2000 is refused.
    if (!LerData(texto, d, true) || d.ano < 2000) {
        erro = "Data e hora do evento inválida: \"" + texto + "\"";
        return std::string();
    }
    char b[40];
    // Day, month and year are reordered as year-month-day, with a T before the time, and the
    // state's offset from FusoDaUF follows the seconds.
    std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02d%s", d.ano, d.mes, d.dia, d.hora, d.minuto,
                  d.segundo, FusoDaUF(uf).c_str());
    return b;
}

// The event's own answer (retEvento/infEvento), or the batch's when the batch itself was refused.
Pares RespostaCancelamento(const RespostaSoap& resp, const std::string& chave) {
    xmlNodePtr ret = resp.Elemento("retEnvEvento");
    if (!ret) return Falha("Resposta da SEFAZ sem retEnvEvento", kNumericasCancelamento);
    xmlNodePtr inf = resp.Elemento("retEvento");
    inf = inf ? nfexml::Procurar(inf->children, "infEvento") : ret;
    std::string dhRegistro = Filho(inf, "dhRegEvento");
    // When SEFAZ gives no registration time, the engine's clock at this moment is used, as local
    // time without an offset.
    if (dhRegistro.empty()) {
        const std::time_t t = MotorNFe::Agora();
        std::tm tm{};
        localtime_r(&t, &tm);
        char b[32];
        std::strftime(b, sizeof b, "%Y-%m-%dT%H:%M:%S", &tm);
        dhRegistro = b;
    }
    const std::string cStat = Filho(inf, "cStat");
    // Empty status and state fields become "0", and an answer without chNFe keeps the key that was
    // sent.
    return {{"CNFe_Retorno_ShortString", ""},
            {"CNFe_Ambiente", AmbienteDoXml(Filho(inf, "tpAmb"))},
            {"CNFe_VersaoAplicativo", Filho(inf, "verAplic")},
            {"CNFe_CodigoStatus", cStat.empty() ? "0" : cStat},
            {"CNFe_Motivo", Filho(inf, "xMotivo")},
            {"CNFe_UF", Filho(ret, "cOrgao").empty() ? "0" : Filho(ret, "cOrgao")},
            {"CNFe_ChaveNFe", Filho(inf, "chNFe").empty() ? chave : Filho(inf, "chNFe")},
            {"CNFe_DataHoraRetorno", DataHoraDoXml(dhRegistro)},
            {"CNFe_Protocolo", Filho(inf, "nProt")}};
}

}  // namespace

Pares MotorNFe::LerXML(const Comando& c) {
    const std::string arquivo = Valor(c, "CNFe_PathXML");
    // NONET keeps the parser off the network; NOBLANKS drops whitespace-only text before the
    // document is signed again.
    xmlDocPtr lido = xmlReadFile(arquivo.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
    if (!lido) return {{"CNFe_Retorno_ShortString", "XML ilegível ou inexistente: " + arquivo}};
    std::shared_ptr<xmlDoc> doc(lido, xmlFreeDoc);
    xmlNodePtr raiz = xmlDocGetRootElement(doc.get());
    xmlNodePtr inf = nfexml::Procurar(raiz, "infNFe");
    // The root itself must be NFe, and Procurar must find an infNFe from it.
    if (!raiz || xmlStrcmp(raiz->name, reinterpret_cast<const xmlChar*>("NFe")) != 0 || !inf)
        return {{"CNFe_Retorno_ShortString", "O arquivo não contém uma NF-e (elemento NFe): " + arquivo}};
    const std::string id = Atributo(inf, "Id");
    // 47 characters: "NFe" followed by the 44 digits of the access key, which become chave_.
    if (id.size() != 47 || id.compare(0, 3, "NFe") != 0 || !SoDigitosEvento(id.substr(3)))
        return {{"CNFe_Retorno_ShortString", "Id da NF-e inválido no XML: \"" + id + "\""}};
    // The signature of whoever wrote it is replaced by this branch's.
    for (xmlNodePtr n = raiz->children, proximo = nullptr; n; n = proximo) {
        proximo = n->next;
        // Only direct children of NFe are removed; the next sibling was read first because n is
        // freed here.
        if (n->type == XML_ELEMENT_NODE &&
            xmlStrcmp(n->name, reinterpret_cast<const xmlChar*>("Signature")) == 0) {
            xmlUnlinkNode(n);
            xmlFreeNode(n);
        }
    }
    const nfexml::CertificadoA1* cert = nullptr;
    std::string erro = Certificado(cert);
    // The CNPJ in emit must belong to the certificate before the document is signed again.
    if (erro.empty()) erro = ConferirTitularDoDocumento(*cert, inf);
    if (erro.empty()) erro = nfexml::Assinar(doc.get(), inf, *cert);
    if (!erro.empty()) return {{"CNFe_Retorno_ShortString", erro}};
    // The builder's state is cleared: the document held now came from a file, so doc_ has no
    // blocks and ValidarXML skips its total checks.
    doc_ = DocumentoNFe();
    nfce_ = ComplementoNFCe();
    xml_ = std::move(doc);
    texto_.clear();  // the text sent is this document's, never the one before
    chave_ = id.substr(3);
    // The file is named from the key in the Id, under the engine's NFe folder, whatever the name
    // of the file read.
    arquivo_ = ArquivoDoDocumento();
    if (!Gravar(arquivo_, SerializarDoc(xml_.get())))
        return {{"CNFe_Retorno_ShortString", "Não foi possível gravar o XML em " + arquivo_}};
    return {{"CNFe_Retorno_ShortString", ""}, {"CNFe_ChaveNFe", chave_}, {"CNFe_XMLFileName", arquivo_}};
}

Pares MotorNFe::CancelarNFe(const Comando& c) {
    std::string chave = Valor(c, "CNFe_ChaveNFe");
    // The key is accepted with or without the "NFe" prefix.
    if (chave.compare(0, 3, "NFe") == 0) chave.erase(0, 3);
    const std::string documento = Valor(c, "CNFe_CNPJCPF");
    const std::string protocolo = Valor(c, "CNFe_Protocolo");
    if (chave.size() != 44 || !SoDigitosEvento(chave))
        return Falha("Chave de acesso inválida para o cancelamento: \"" + chave + "\"",
                     kNumericasCancelamento);
    // Further on, 14 digits are written as CNPJ and 11 as CPF.
    if ((documento.size() != 14 && documento.size() != 11) || !SoDigitosEvento(documento))
        return Falha("CNPJ/CPF do emitente inválido para o cancelamento: \"" + documento + "\"",
                     kNumericasCancelamento);
    if (protocolo.empty())
        return Falha("Protocolo de autorização não informado para o cancelamento", kNumericasCancelamento);
    const std::string justificativa = Valor(c, "CNFe_Justificativa");
    const size_t tamanho = Caracteres(justificativa);
    // Counted in characters, not bytes: 15 accented letters pass though they take 30 bytes.
    if (tamanho < 15 || tamanho > 255)
        return Falha("A justificativa do cancelamento deve ter de 15 a 255 caracteres; a informada tem " +
                         std::to_string(tamanho),
                     kNumericasCancelamento);
    std::string erro;
    // Each step below runs only if every one before it succeeded; the first error is the one
    // returned.
    const std::string dhEvento = DataHoraEvento(Valor(c, "CNFe_DataHoraEvento"), Config("CNFe_UF"), erro);
    const nfexml::CertificadoA1* cert = nullptr;
    if (erro.empty()) erro = Certificado(cert);
    if (erro.empty()) erro = nfexml::ConferirTitular(*cert, documento);
    std::string base;
    if (erro.empty()) erro = EnderecoSefaz(base);
    if (!erro.empty()) return Falha(erro, kNumericasCancelamento);

    std::shared_ptr<xmlDoc> doc(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")), xmlFreeDoc);
    xmlNodePtr env = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("envEvento"));
    xmlDocSetRootElement(doc.get(), env);
    // A default namespace on the root, which children made with a null namespace inherit.
    xmlSetNs(env, xmlNewNs(env, reinterpret_cast<const xmlChar*>(kNsEvento), nullptr));
    xmlNewProp(env, reinterpret_cast<const xmlChar*>("versao"), reinterpret_cast<const xmlChar*>("1.00"));
    NovoFilho(env, "idLote", NumeroLote());
    xmlNodePtr evento = NovoFilho(env, "evento", "");
    xmlNewProp(evento, reinterpret_cast<const xmlChar*>("versao"), reinterpret_cast<const xmlChar*>("1.00"));
    xmlNodePtr inf = NovoFilho(evento, "infEvento", "");
    // Id is "ID" + "110111" + the 44-digit key + "01", 54 characters in all.
    xmlNewProp(
        inf, reinterpret_cast<const xmlChar*>("Id"),
        reinterpret_cast<const xmlChar*>(("ID" + std::string(kCancelamento.codigo) + chave + "01").c_str()));
    // The first two digits of the key give cOrgao.
    NovoFilho(inf, "cOrgao", chave.substr(0, 2));
    // Configured ambiente "0" is sent as tpAmb 1, and "1" as tpAmb 2.
    NovoFilho(inf, "tpAmb", Config("CNFe_Ambiente") == "0" ? "1" : "2");
    NovoFilho(inf, documento.size() == 14 ? "CNPJ" : "CPF", documento);
    NovoFilho(inf, "chNFe", chave);
    NovoFilho(inf, "dhEvento", dhEvento);
    NovoFilho(inf, "tpEvento", kCancelamento.codigo);
    // Only a first event is built: nSeqEvento is always 1, matching the "01" that ends the Id.
    NovoFilho(inf, "nSeqEvento", "1");
    NovoFilho(inf, "verEvento", "1.00");
    xmlNodePtr det = NovoFilho(inf, "detEvento", "");
    xmlNewProp(det, reinterpret_cast<const xmlChar*>("versao"), reinterpret_cast<const xmlChar*>("1.00"));
    NovoFilho(det, "descEvento", "Cancelamento");
    NovoFilho(det, "nProt", protocolo);
    NovoFilho(det, "xJust", justificativa);
    // Nothing the schema refuses is signed or sent: SEFAZ would only answer 215 to it.
    const std::string pasta = nfexml::PastaEsquemas(pasta_, Cfg("esquemas"));
    const auto recusado = [&](const char* xsd, const std::string& falha) {
        return Falha("O evento de " + std::string(kCancelamento.nome) +
                         " não foi enviado à SEFAZ: o XML do evento não atende ao schema " + xsd + " (" +
                         falha + ")",
                     kNumericasCancelamento);
    };
    // The detail is checked alone before signing, and the whole batch again after, so the schema
    // also sees the signature.
    erro = ValidarElemento(det, pasta, kCancelamento.esquemaDetalhe);
    if (!erro.empty()) return recusado(kCancelamento.esquemaDetalhe, erro);
    erro = nfexml::Assinar(doc.get(), inf, *cert);
    if (!erro.empty()) return Falha(erro, kNumericasCancelamento);
    erro = nfexml::ValidarEsquema(doc.get(), pasta, kCancelamento.esquemaLote);
    if (!erro.empty()) return recusado(kCancelamento.esquemaLote, erro);

    const ClienteSefaz sefaz(base, *cert, Cfg("sefaz.ca"), Timeout());
    // Only env is serialized as the request; the event service is chosen by the configured layout.
    const RespostaSoap resp =
        sefaz.Chamar(ServicosDoLeiaute(Leiaute310()).evento, "nfeRecepcaoEvento", nfexml::Serializar(env));
    if (!resp.erro.empty()) return Falha(resp.erro, kNumericasCancelamento);
    // A transport error has already returned; from here any answer, accepted or refused, is read
    // into the reply pairs.
    return RespostaCancelamento(resp, chave);
}

}  // namespace quornfe
