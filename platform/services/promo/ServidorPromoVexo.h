#pragma once
// Stand-in of the maker's SOAP services (the promotion store service PromoVexoWS, the head-office
// service VexoPromo.svc, the price-list service TransmissaoWS): answers every POST on a free
// loopback port and keeps each request (path, SOAP action, content type, body and the operation
// its body names) for the test to read. The answer is the one the test set for the operation, else
// the general one (by default a success envelope); a test can make it answer an HTTP error. A body
// that is not a SOAP envelope is answered 400. Header-only (libxml2 reads the requests), run in a
// thread of the test program.

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/ServidorLocal.h"

namespace mrqservices {

struct PedidoSOAP {
    std::string caminho;
    std::string acao;  // SOAPAction header, quotes included
    std::string tipoConteudo;
    std::string corpo;
    std::string operacao;  // local name of the body's first element ("" when none)
};

class ServidorPromoVexo : public ServidorLocal {
public:
    ServidorPromoVexo() {
        servidor_.Post(R"(.*)",
                       [this](const httplib::Request& req, httplib::Response& res) { atender(req, res); });
    }
    ~ServidorPromoVexo() { parar(); }

    // The next answers: this status and body.
    void responder(int status, const std::string& corpo) {
        std::lock_guard<std::mutex> l(mutex_);
        status_ = status;
        resposta_ = corpo;
    }
    // The answer to calls of one operation, before the general one.
    void responderOperacao(const std::string& operacao, const std::string& corpo) {
        std::lock_guard<std::mutex> l(mutex_);
        porOperacao_[operacao] = corpo;
    }
    std::vector<PedidoSOAP> pedidos() const {
        std::lock_guard<std::mutex> l(mutex_);
        return pedidos_;
    }

private:
    // The local name of the first element of the envelope's Body; "" when the text is not XML or
    // has no body.
    static std::string operacaoDoCorpo(const std::string& corpo) {
        xmlDocPtr doc = xmlReadMemory(corpo.data(), static_cast<int>(corpo.size()), "pedido.xml", nullptr,
                                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (!doc) return {};
        std::string operacao;
        const xmlNode* env = xmlDocGetRootElement(doc);
        for (const xmlNode* n = env ? env->children : nullptr; n && operacao.empty(); n = n->next) {
            if (n->type != XML_ELEMENT_NODE || std::string(reinterpret_cast<const char*>(n->name)) != "Body")
                continue;
            for (const xmlNode* op = n->children; op; op = op->next)
                if (op->type == XML_ELEMENT_NODE) {
                    operacao = reinterpret_cast<const char*>(op->name);
                    break;
                }
        }
        xmlFreeDoc(doc);
        return operacao;
    }

    void atender(const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> l(mutex_);
        const std::string operacao = operacaoDoCorpo(req.body);
        pedidos_.push_back({req.path, req.get_header_value("SOAPAction"),
                            req.get_header_value("Content-Type"), req.body, operacao});
        if (operacao.empty()) {
            res.status = 400;
            res.set_content("pedido sem envelope SOAP", "text/plain");
            return;
        }
        const auto it = porOperacao_.find(operacao);
        res.status = it == porOperacao_.end() ? status_ : 200;
        res.set_content(it == porOperacao_.end() ? resposta_ : it->second, "text/xml; charset=utf-8");
    }

    mutable std::mutex mutex_;
    int status_ = 200;
    std::string resposta_ =
        "<?xml version=\"1.0\"?><S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>"
        "<retorno><tipoRetorno>SUCESSO</tipoRetorno></retorno></S:Body></S:Envelope>";
    std::map<std::string, std::string> porOperacao_;
    std::vector<PedidoSOAP> pedidos_;
};

}  // namespace mrqservices
