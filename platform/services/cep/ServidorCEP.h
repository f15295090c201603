#pragma once
// Stand-in of the public postal-code web service (ViaCEP): answers "GET .../<cep>/json/" on a free
// loopback port with the address the test registered for that postal code, {"erro": true} for one
// it does not know and HTTP 400 for a code that is not eight digits. A test can also make it
// answer a malformed body or answer late. Header-only, run in a thread of the test program.

#include "platform/services/ServidorLocal.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace mrqservices {

struct EnderecoCEP {
    std::string logradouro;
    std::string tipoLogradouro;
    std::string bairro;
    std::string localidade;
    std::string uf;
};

class ServidorCEP : public ServidorLocal {
public:
    ServidorCEP() {
        servidor_.Get(R"(.*/([^/]*)/json/?)", [this](const httplib::Request& req, httplib::Response& res) {
            atender(req.matches[1].str(), res);
        });
    }
    ~ServidorCEP() { parar(); }

    // "http://127.0.0.1:PORT/ws/"
    std::string endereco() const { return ServidorLocal::endereco("/ws/"); }

    void cadastrar(const std::string& cep, EnderecoCEP e) {
        std::lock_guard<std::mutex> l(mutex_);
        enderecos_[cep] = std::move(e);
    }
    // The next answers are this body as they come (no JSON).
    void corpoMalformado(const std::string& corpo) {
        std::lock_guard<std::mutex> l(mutex_);
        malformado_ = corpo;
    }
    void atraso(int ms) { atrasoMs_ = ms; }
    int pedidos() const { return pedidos_; }

private:
    static std::string json(const std::string& cep, const EnderecoCEP& e) {
        return "{\n  \"cep\": \"" + cep.substr(0, 5) + "-" + cep.substr(5) + "\",\n  \"logradouro\": \"" +
               e.logradouro + "\",\n  \"tipo_logradouro\": \"" + e.tipoLogradouro + "\",\n  \"bairro\": \"" +
               e.bairro + "\",\n  \"localidade\": \"" + e.localidade + "\",\n  \"uf\": \"" + e.uf + "\"\n}";
    }
    void atender(const std::string& cep, httplib::Response& res) {
        ++pedidos_;
        if (atrasoMs_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(atrasoMs_));
        std::lock_guard<std::mutex> l(mutex_);
        if (!malformado_.empty()) {
            res.set_content(malformado_, "application/json");
            return;
        }
        bool digitos = cep.size() == 8;
        for (char c : cep) digitos = digitos && c >= '0' && c <= '9';
        if (!digitos) {
            res.status = 400;
            res.set_content("<h1>Http 400</h1>", "text/html");
            return;
        }
        const auto it = enderecos_.find(cep);
        res.set_content(
            it == enderecos_.end() ? std::string("{\n  \"erro\": true\n}") : json(cep, it->second),
            "application/json; charset=utf-8");
    }

    mutable std::mutex mutex_;
    std::map<std::string, EnderecoCEP> enderecos_;
    std::string malformado_;
    std::atomic<int> atrasoMs_{0};
    std::atomic<int> pedidos_{0};
};

}  // namespace mrqservices
