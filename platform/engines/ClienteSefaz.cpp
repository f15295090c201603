/*
 * Sends SOAP 1.2 requests to SEFAZ web services over TLS with the client certificate and reads the
 * replies. Chamar joins base_ with the service name, splits the result into host, port and path,
 * and wraps the body in an envelope. It posts on a single kept connection held in conexao_,
 * opening a new one when there is none and trying again once when a reused connection fails. The
 * reply is parsed into a RespostaSoap whose document is freed by xmlFreeDoc; Elemento and Filho
 * read from it. Atende lets a caller tell whether an existing client already matches a set of
 * settings.
 */
#include "platform/engines/ClienteSefaz.h"

#include <httplib.h>
#include <libxml/parser.h>

#include <chrono>
#include <cstring>
#include <string_view>

#include "platform/engines/nfe/Xml.h"

namespace quornfe {
using nfexml::Procurar;

namespace {

// Namespace prefix; the service name is appended to it for both the message namespace and the SOAP
// action.
constexpr const char* kWsdl = "http://www.portalfiscal.inf.br/nfe/wsdl/";

struct Endereco {
    std::string host, caminho;
    int porta = 443;
};

bool LerEndereco(const std::string& url, Endereco& e) {
    const std::string prefixo = "https://";
    if (url.compare(0, prefixo.size(), prefixo) != 0) return false;
    const std::string resto = url.substr(prefixo.size());
    const size_t barra = resto.find('/');
    const std::string hostPorta = resto.substr(0, barra);
    e.caminho = barra == std::string::npos ? "/" : resto.substr(barra);
    const size_t dois = hostPorta.rfind(':');
    e.host = hostPorta.substr(0, dois);
    if (dois != std::string::npos) e.porta = std::atoi(hostPorta.c_str() + dois + 1);
    return !e.host.empty() && e.porta > 0;
}

}  // namespace

// Returns nullptr when no reply was parsed; the search starts at the root element.
xmlNodePtr RespostaSoap::Elemento(const char* nome) const {
    return doc ? Procurar(xmlDocGetRootElement(doc.get()), nome) : nullptr;
}

// Looks only at direct element children and takes the first one with that name; its content
// includes the text of its descendants. When there is no such child, the result is "" and `existe`
// stays false, which tells an absent element from an empty one.
std::string Filho(xmlNodePtr pai, const char* nome, bool* existe) {
    if (existe) *existe = false;
    for (xmlNodePtr n = pai ? pai->children : nullptr; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE || std::strcmp(reinterpret_cast<const char*>(n->name), nome) != 0)
            continue;
        if (existe) *existe = true;
        xmlChar* t = xmlNodeGetContent(n);
        std::string r = t ? reinterpret_cast<char*>(t) : "";
        xmlFree(t);
        return r;
    }
    return std::string();
}

struct ClienteSefaz::Conexao {
    httplib::SSLClient cliente;
    bool usada = false;  // a call has gone through it
    Conexao(const Endereco& e, X509* certificado, EVP_PKEY* chave)
        : cliente(e.host, e.porta, certificado, chave) {}
};

ClienteSefaz::ClienteSefaz(std::string base, const nfexml::CertificadoA1& c, std::string ca, int timeoutMs)
    : base_(std::move(base)),
      certificado_(c.certificado),
      chave_(c.chave),
      ca_(std::move(ca)),
      timeoutMs_(timeoutMs) {}

ClienteSefaz::~ClienteSefaz() = default;

// Certificate and key are compared with ==, that is, by the objects held, not by their contents.
bool ClienteSefaz::Atende(const std::string& base, const nfexml::CertificadoA1& c, const std::string& ca,
                          int timeoutMs) const {
    return base == base_ && c.certificado == certificado_ && c.chave == chave_ && ca == ca_ &&
           timeoutMs == timeoutMs_;
}

// The two tables give the layout version followed by the service and method names for that layout.
const ServicosSefaz& ServicosDoLeiaute(bool leiaute310) {
    static const ServicosSefaz v400 = {
        "4.00",          "NFeAutorizacao4",   "NFeRetAutorizacao4", "NFeConsultaProtocolo4",
        "nfeConsultaNF", "NFeStatusServico4", "nfeStatusServicoNF", "NFeRecepcaoEvento4"};
    static const ServicosSefaz v310 = {
        "3.10",           "NfeAutorizacao",    "NfeRetAutorizacao",   "NfeConsulta2",
        "nfeConsultaNF2", "NfeStatusServico2", "nfeStatusServicoNF2", "RecepcaoEvento"};
    return leiaute310 ? v310 : v400;
}

RespostaSoap ClienteSefaz::Chamar(const std::string& servico, const std::string& metodo,
                                  const std::string& corpo) const {
    RespostaSoap r;
    const std::string url = base_ + servico;
    Endereco e;
    if (!LerEndereco(url, e)) {
        r.erro = "Endereço do serviço " + servico + " inválido: " + url;
        return r;
    }
    const std::string abertura =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap12:Envelope "
        "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body><nfeDadosMsg xmlns=\"" +
        std::string(kWsdl) + servico + "\">";
    const std::string_view fecho = "</nfeDadosMsg></soap12:Body></soap12:Envelope>";
    // The envelope goes out whole, after the headers: every piece written apart is a TLS record, a
    // write here and a wake-up and reads on the server's side, where copying a note costs nothing.
    std::string envelope;
    envelope.reserve(abertura.size() + corpo.size() + fecho.size());
    envelope.append(abertura).append(corpo).append(fecho);
    const std::string tipo =
        "application/soap+xml; charset=utf-8; action=\"" + std::string(kWsdl) + servico + "/" + metodo + "\"";
    httplib::Result res{nullptr, httplib::Error::Unknown};
    // Runs at most twice: a second attempt happens only on the first try, on a connection that had
    // already served a call, and when the failure was not a timeout.
    for (int tentativa = 0;; ++tentativa) {
        // This is taken before a missing connection is created, so a newly opened connection never
        // earns a retry.
        const bool reaproveitada = conexao_ && conexao_->usada;
        if (!conexao_) {
            conexao_ = std::make_unique<Conexao>(e, certificado_.get(), chave_.get());
            httplib::SSLClient& cliente = conexao_->cliente;
            cliente.enable_server_certificate_verification(true);
            cliente.set_keep_alive(true);
            // Headers and body go out as separate TLS records: without this, Nagle holds the second
            // until the server's delayed ACK (40 ms on loopback).
            cliente.set_tcp_nodelay(true);
            if (!ca_.empty()) cliente.set_ca_cert_path(ca_.c_str());
            // Milliseconds are split into seconds and microseconds, for example 2500 gives (2,
            // 500000).
            const auto segundos = [](int ms) { return std::make_pair(ms / 1000, (ms % 1000) * 1000); };
            const auto [s, us] = segundos(timeoutMs_);
            cliente.set_connection_timeout(s, us);
            cliente.set_read_timeout(s, us);
            cliente.set_write_timeout(s, us);
        }
        const auto inicio = std::chrono::steady_clock::now();
        res = conexao_->cliente.Post(e.caminho.c_str(), envelope, tipo.c_str());
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio)
                .count();
        if (res) {
            conexao_->usada = true;
            break;
        }
        // Any failure drops the connection, so the next attempt or call opens a fresh one.
        conexao_.reset();
        const auto erro = res.error();
        // A read or connect failure that took at least 90% of the limit counts as a timeout: with
        // 10000 ms, a failure after 9500 ms is a timeout, while one after 50 ms is not.
        const bool esgotado =
            (erro == httplib::Error::Read || erro == httplib::Error::Connection) && ms >= timeoutMs_ * 9 / 10;
        // A kept connection that the server closed as the call left: once more on a new one (a
        // note that did arrive is answered as a duplicate, and its authorisation is asked for).
        if (reaproveitada && !esgotado && tentativa == 0) continue;
        if (esgotado) {
            r.tempoEsgotado = true;
            r.erro = "Timeout: a SEFAZ não respondeu em " + std::to_string(timeoutMs_) + " ms (" + url + ")";
        } else {
            r.erro = "Falha na comunicação com a SEFAZ (" + url + "): " + httplib::to_string(erro);
        }
        return r;
    }
    // NONET stops the parser from fetching anything over the network, and NOBLANKS drops
    // whitespace-only text nodes.
    xmlDocPtr doc = xmlReadMemory(res->body.data(), static_cast<int>(res->body.size()), nullptr, "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOBLANKS);
    if (!doc) {
        r.erro = "Resposta da SEFAZ ilegível (HTTP " + std::to_string(res->status) + ")";
        return r;
    }
    r.doc.reset(doc, xmlFreeDoc);
    // A SOAP fault is reported before the HTTP status, so a fault sent with status 500 gives the
    // fault's reason. In both cases the parsed document stays in the reply.
    if (xmlNodePtr falha = r.Elemento("Fault")) {
        bool existe = false;
        xmlNodePtr razao = Procurar(falha->children, "Reason");
        r.erro =
            "Falha SOAP da SEFAZ: " + (razao ? Filho(razao, "Text", &existe) : std::string("sem motivo"));
    } else if (res->status != 200) {
        r.erro = "A SEFAZ respondeu HTTP " + std::to_string(res->status);
    }
    return r;
}

}  // namespace quornfe
