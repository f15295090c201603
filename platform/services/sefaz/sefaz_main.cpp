// The SEFAZ stand-in as a program, for running the module by hand (scripts/run):
//   sefaz_nfe --certificados PASTA CNPJ NOME SENHA   makes the test CA, the server's certificate
//                                                     for localhost and the branch's A1 (a1.pfx)
//   sefaz_nfe PASTA [PORTA] [--csc ID CSC]...        serves on 127.0.0.1 with the certificates
//                                                     of PASTA, prints its port, then one line
//                                                     per request; an NFC-e's QR code is checked
//                                                     against each taxpayer's CSC given
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engines/nfe/Esquemas.h"
#include "platform/services/sefaz/CertificadosTeste.h"
#include "platform/services/sefaz/ServidorSefaz.h"

namespace {
volatile std::sig_atomic_t g_parar = 0;
void pedirParada(int) {
    g_parar = 1;
}
}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc == 6 && std::string(argv[1]) == "--certificados") {
        const fs::path pasta = argv[2];
        fs::create_directories(pasta);
        const auto ac = sefazteste::Emitir("AC SEFAZ TESTE", -1, 3650, nullptr);
        sefazteste::GravarPem(ac, (pasta / "ac.pem").string(), "");
        sefazteste::GravarPem(sefazteste::Emitir("localhost", -1, 3650, &ac, true),
                              (pasta / "servidor.pem").string(), (pasta / "servidor.key").string());
        sefazteste::GravarPkcs12(sefazteste::Emitir(std::string(argv[4]) + ":" + argv[3], -1, 365, &ac),
                                 (pasta / "a1.pfx").string(), argv[5]);
        return 0;
    }
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> cscs;
    bool valido = true;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) != "--csc") {
            args.emplace_back(argv[i]);
        } else if (i + 2 < argc) {
            cscs.emplace_back(argv[i + 1], argv[i + 2]);
            i += 2;
        } else {
            valido = false;
        }
    }
    if (!valido || args.empty() || args.size() > 2) {
        std::fprintf(
            stderr,
            "uso: sefaz_nfe PASTA [PORTA] [--csc ID CSC]... | sefaz_nfe --certificados PASTA CNPJ NOME "
            "SENHA\n");
        return 2;
    }
    const fs::path pasta = args[0];
    mrqservices::ServidorSefaz servidor((pasta / "servidor.pem").string(), (pasta / "servidor.key").string(),
                                        (pasta / "ac.pem").string(),
                                        nfexml::PastaEsquemas(fs::path(argv[0]).parent_path().string(), ""));
    for (const auto& [id, csc] : cscs) servidor.csc(id, csc);
    const int porta = args.size() > 1 ? std::atoi(args[1].c_str()) : 0;
    if (servidor.iniciar(porta) <= 0) {
        std::fprintf(stderr, "sefaz_nfe: não foi possível escutar na porta %d\n", porta);
        return 1;
    }
    std::printf("%d\n", servidor.porta());
    std::fflush(stdout);
    std::signal(SIGINT, pedirParada);
    std::signal(SIGTERM, pedirParada);
    size_t mostradas = 0;
    while (!g_parar) {
        const auto reqs = servidor.requisicoes();
        for (; mostradas < reqs.size(); ++mostradas)
            std::printf("%s %s %s %d\n", reqs[mostradas].ambiente.c_str(), reqs[mostradas].servico.c_str(),
                        reqs[mostradas].chave.c_str(), reqs[mostradas].cStat);
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    servidor.parar();
    return 0;
}
