#pragma once
// Stand-in of the promotion programme's SOAP services (the store service PromoVexoWS and the
// head-office service VexoPromo.svc): answers every POST on a free loopback port with the answer
// the test set (by default a success envelope) and keeps each request (path, SOAP action, content
// type and body) for the test to read. A test can make it answer an HTTP error. Header-only, run in
// a thread of the test program.

#include <chrono>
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
    std::vector<PedidoSOAP> pedidos() const {
        std::lock_guard<std::mutex> l(mutex_);
        return pedidos_;
    }

private:
    void atender(const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> l(mutex_);
        pedidos_.push_back(
            {req.path, req.get_header_value("SOAPAction"), req.get_header_value("Content-Type"), req.body});
        res.status = status_;
        res.set_content(resposta_, "text/xml; charset=utf-8");
    }

    mutable std::mutex mutex_;
    int status_ = 200;
    std::string resposta_ =
        "<?xml version=\"1.0\"?><S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>"
        "<retorno><tipoRetorno>SUCESSO</tipoRetorno></retorno></S:Body></S:Envelope>";
    std::vector<PedidoSOAP> pedidos_;
};

}  // namespace mrqservices
