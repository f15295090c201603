#pragma once
// Stand-in of the promotion programme's SOAP services (the store service PromoVexoWS and the
// head-office service VexoPromo.svc): answers every POST on a free loopback port with the answer
// the test set (by default a success envelope) and keeps each request (path, SOAP action, content
// type and body) for the test to read. A test can make it answer an HTTP error. Header-only, run in
// a thread of the test program.

#include <httplib.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mrqservices {

struct PedidoSOAP {
    std::string caminho;
    std::string acao;  // SOAPAction header, quotes included
    std::string tipoConteudo;
    std::string corpo;
};

class ServidorPromoVexo {
public:
    ServidorPromoVexo() {
        servidor_.Post(R"(.*)", [this](const httplib::Request& req, httplib::Response& res) { atender(req, res); });
    }
    ~ServidorPromoVexo() { parar(); }
    ServidorPromoVexo(const ServidorPromoVexo&) = delete;
    ServidorPromoVexo& operator=(const ServidorPromoVexo&) = delete;

    int iniciar() {
        porta_ = servidor_.bind_to_any_port("127.0.0.1");
        if (porta_ <= 0) return porta_;
        thread_ = std::thread([this] { servidor_.listen_after_bind(); });
        while (!servidor_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return porta_;
    }
    void parar() {
        servidor_.stop();
        if (thread_.joinable()) thread_.join();
    }
    std::string endereco(const std::string& caminho) const {
        return "http://127.0.0.1:" + std::to_string(porta_) + caminho;
    }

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
        pedidos_.push_back({req.path, req.get_header_value("SOAPAction"), req.get_header_value("Content-Type"),
                            req.body});
        res.status = status_;
        res.set_content(resposta_, "text/xml; charset=utf-8");
    }

    httplib::Server servidor_;
    std::thread thread_;
    int porta_ = -1;
    mutable std::mutex mutex_;
    int status_ = 200;
    std::string resposta_ =
        "<?xml version=\"1.0\"?><S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>"
        "<retorno><tipoRetorno>SUCESSO</tipoRetorno></retorno></S:Body></S:Envelope>";
    std::vector<PedidoSOAP> pedidos_;
};

}  // namespace mrqservices
