// The remote serial print server stand-in as a program, for printing by hand: listens on the
// address of the first argument (default 127.0.0.1) at port 6002 (or the second argument) and
// prints one line per frame. A report whose port is "COM1:127.0.0.1" prints there.
#include <QCoreApplication>
#include <csignal>
#include <cstdio>

#include "platform/services/serial/ServidorSerialRemoto.h"

namespace {
volatile std::sig_atomic_t g_parar = 0;
void pedirParada(int) {
    g_parar = 1;
}
}  // namespace

int main(int argc, char** argv) {
    const QString endereco = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("127.0.0.1");
    const int porta = argc > 2 ? std::atoi(argv[2]) : mrqservices::ServidorSerialRemoto::kPortaControle;
    mrqservices::ServidorSerialRemoto servidor;
    if (!servidor.iniciar(endereco, porta)) {
        std::fprintf(stderr, "serial_remoto: não foi possível escutar em %s:%d\n", qPrintable(endereco),
                     porta);
        return 1;
    }
    std::printf("%s:%d dados %d\n", qPrintable(endereco), porta, servidor.portaDados());
    std::fflush(stdout);
    std::signal(SIGINT, pedirParada);
    std::signal(SIGTERM, pedirParada);
    qsizetype mostrados = 0;
    while (!g_parar) {
        const auto quadros = servidor.quadros();
        for (; mostrados < quadros.size(); ++mostrados)
            std::printf("%s\n", quadros[mostrados].linha.toLocal8Bit().constData());
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    servidor.parar();
    return 0;
}
