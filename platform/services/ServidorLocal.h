#pragma once
// The loopback HTTP server under each stand-in service run in a thread of a test program: it
// listens on 127.0.0.1 at a free port. A stand-in registers its handlers on `servidor_` and stops
// the server in its own destructor, before its members go.

#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace mrqservices {

class ServidorLocal {
public:
    ServidorLocal() = default;
    ~ServidorLocal() { parar(); }
    ServidorLocal(const ServidorLocal&) = delete;
    ServidorLocal& operator=(const ServidorLocal&) = delete;

    // Listens on 127.0.0.1 at a free port and returns it.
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
    // "http://127.0.0.1:PORT" followed by `caminho`.
    std::string endereco(const std::string& caminho) const {
        return "http://127.0.0.1:" + std::to_string(porta_) + caminho;
    }

protected:
    httplib::Server servidor_;

private:
    std::thread thread_;
    int porta_ = -1;
};

}  // namespace mrqservices
