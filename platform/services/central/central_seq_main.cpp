// The central numbering server stand-in as a program, for running the module by hand: listens on
// 127.0.0.1 (port from the first argument, default a free one), prints its port, then one line per
// request. Host parameter 133 then reads "http://127.0.0.1:PORT/seq/".
#include <QCoreApplication>
#include <QStringList>
#include <csignal>
#include <cstdio>

#include "platform/services/central/ServidorCentralSeq.h"

namespace {
volatile std::sig_atomic_t g_parar = 0;
void pedirParada(int) {
    g_parar = 1;
}
}  // namespace

int main(int argc, char** argv) {
    const int porta = argc > 1 ? std::atoi(argv[1]) : 0;
    mrqservices::ServidorCentralSeq servidor;
    if (servidor.iniciar(porta) <= 0) {
        std::fprintf(stderr, "central_seq: não foi possível escutar na porta %d\n", porta);
        return 1;
    }
    std::printf("%d\n", servidor.porta());
    std::fflush(stdout);
    std::signal(SIGINT, pedirParada);
    std::signal(SIGTERM, pedirParada);
    qsizetype mostradas = 0;
    while (!g_parar) {
        const auto reqs = servidor.requisicoes();
        for (; mostradas < reqs.size(); ++mostradas) {
            QStringList campos;
            for (const auto& [n, v] : reqs[mostradas].campos) campos << n + QLatin1Char('=') + v;
            std::printf("%s %s\n", qPrintable(reqs[mostradas].caminho),
                        qPrintable(campos.join(QLatin1Char('&'))));
        }
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    servidor.parar();
    return 0;
}
