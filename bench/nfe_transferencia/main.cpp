// A stored transfer note to its NF-e: the builder (TClass_NFe::GerarNota: reads, blocks, signing,
// writing and validating the XML), then the authorisation by the SEFAZ stand-in on loopback
// (EnviarNFe, no delay) and the record stored with its XML (InfoNFe_Gravar_Alterar), for notes of
// 1, 10, 100 and 990 items (CST 00 with FCP and CST 60 with two lots, alternately; every item a
// product of its own) on the demo chain, inside one transaction as the posting runs it. Each run
// takes a note of its own (SEFAZ answers a second send of a key as a duplicate).
// Printed per size: the median and minimum of the whole road and of the builder alone, and the
// statements the builder sends (with what grows per item). Goal: 100 items in at most 40 ms,
// linear in the items.
//   bench_nfe_transferencia [runs [items...]]   (needs the private server: scripts/db start)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "fiscal/tests/NotaTransferenciaTeste.h"
#include "fiscal/tests/ProgramaNFeTeste.h"
#include "fiscal/uClass_NFe.h"
#include "framework/TransacaoHost.h"
#include "platform/host/dk_cmyf.h"

namespace {

// CPU time of this process (the module, the engine and the SEFAZ stand-in's threads; not the
// database server), in milliseconds: a figure that a busy machine disturbs less than the wall time.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    // Other sizes than the goal's four (for a profile of one size).
    std::vector<int> tamanhos;
    for (int i = 2; i < argc; ++i) tamanhos.push_back(std::clamp(std::atoi(argv[i]), 1, 990));
    if (tamanhos.empty()) tamanhos = {1, 10, 100, 990};
    mrqtest::useDatabase();
    programanfe::Preparar("bench-a1");
    notatransf::CarregarDemo();
    notatransf::CriarProdutos(990);
    TClass_NFe nfe(1, "1", false, false, true, QString(), false,
                   std::make_unique<programanfe::ConfigFilial>(programanfe::Configuracao()));
    long statements = 0;
    // MRQ_BENCH_SQL=1 prints the builder's statements of the 10-item note.
    const bool mostrar = qEnvironmentVariableIsSet("MRQ_BENCH_SQL");
    bool mostrando = false;
    Host_SetGanchoComando([&](const Host_Comando& c) {
        ++statements;
        if (mostrando) std::printf("  [%d] %s\n", c.canal, c.sql.left(160).constData());
    });

    std::printf("%6s %14s %14s %14s %14s %14s %12s\n", "items", "road median", "road min", "road CPU med",
                "builder med", "send med", "statements");
    int numero = 10000;
    std::vector<std::pair<int, long>> contagens;
    for (int itens : tamanhos) {
        std::vector<double> estrada, construtor, envioMs, cpu;
        long porNota = 0;
        for (int r = 0; r < runs + 1; ++r) {  // the first run warms caches and is not kept
            ++numero;
            notatransf::GravarNota(numero, itens, QString(), "1", true);
            TReg_NFELCT reg = notatransf::Registro();
            QElapsedTimer t;
            t.start();
            const double cpuInicio = CpuMs();
            TransacaoHost transacao;
            statements = 0;
            TReg_RetornoXML xml;
            QString status;
            mostrando = mostrar && itens == 10 && r == runs;
            nfe.GerarNota(notatransf::Chave(numero), reg, xml, true, false, status);
            mostrando = false;
            const double msConstrutor = static_cast<double>(t.nsecsElapsed()) / 1e6;
            porNota = statements;
            if (!status.isEmpty()) {
                std::printf("builder failed: %s\n", qPrintable(status));
                return 1;
            }
            TReg_RetornoEnvio envio;
            nfe.EnviarNFe(envio, status);
            const double msEnvio = static_cast<double>(t.nsecsElapsed()) / 1e6 - msConstrutor;
            if (!status.isEmpty() || envio.CodigoMensagem != 100) {
                std::printf("SEFAZ: %d %s %s\n", envio.CodigoMensagem, qPrintable(envio.Mensagem),
                            qPrintable(status));
                return 1;
            }
            reg = notatransf::RegistroAutorizado(numero, xml, envio);
            nfe.InfoNFe_Gravar_Alterar(reg, status);
            transacao.Commit();
            const double msEstrada = static_cast<double>(t.nsecsElapsed()) / 1e6;
            const double msCpu = CpuMs() - cpuInicio;
            if (!status.isEmpty()) {
                std::printf("store failed: %s\n", qPrintable(status));
                return 1;
            }
            if (r > 0) {
                estrada.push_back(msEstrada);
                construtor.push_back(msConstrutor);
                envioMs.push_back(msEnvio);
                cpu.push_back(msCpu);
            }
        }
        contagens.emplace_back(itens, porNota);
        std::printf("%6d %11.2f ms %11.2f ms %11.2f ms %11.2f ms %11.2f ms %12ld\n", itens, mediana(estrada),
                    *std::min_element(estrada.begin(), estrada.end()), mediana(cpu), mediana(construtor),
                    mediana(envioMs), porNota);
    }
    const auto [i1, s1] = contagens.front();
    const auto [i2, s2] = contagens.back();
    if (i2 != i1)
        std::printf("builder statements per item beyond the note's own (each item its own product): %.2f\n",
                    static_cast<double>(s2 - s1) / static_cast<double>(i2 - i1));
    Host_SetGanchoComando({});
    programanfe::Encerrar();
    return 0;
}
