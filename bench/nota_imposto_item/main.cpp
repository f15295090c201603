// The tax entries of whole items through the controller, as a posting writes them (one
// transaction per item), as the NF-e assembly reads them back, and as a note is deleted item by
// item: items per second of each step, with every one of the nineteen entries present, and the
// statements each step sends per item (the transaction's own included), this process's CPU and the
// database server's per item. Then the write once more, each item in a transaction rolled back with the host
// library's statement trace on and replayed straight through Connector/C: statements per item and the ratio
// run/replay; and the read likewise (the last line stays the write's ratio).
//   bench_nota_imposto_item [items] [sql]   (needs the private server: scripts/db start)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/replay/ReplayComandos.h"
#include "framework/TransacaoHost.h"
#include "platform/host/dk_cmyf.h"
#include "tax/NotaImpostoCTRL.h"
#include "tax/tests/ItemTeste.h"

namespace {

// This thread's CPU time, in seconds: what a step costs in our process, apart from the server's
// work and the wait for it.
double cpuSegundos() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// The database server's CPU time over all its threads, in seconds (0 when it cannot be read): what
// a step asks of the server, apart from the wait for a busy machine.
double cpuServidorSegundos(int pid) {
    double total = 0;
    std::error_code erro;
    if (pid <= 0) return 0;
    for (const auto& e :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", erro)) {
        std::ifstream f(e.path() / "schedstat");
        long long ns = 0;
        if (f >> ns) total += static_cast<double>(ns) / 1e9;
    }
    return total;
}

// The write of each item in a transaction rolled back, its statements replayed.
replay::Razao razaoGravacao(int quantos, replay::Gravacao& gravacao) {
    TNotaImpostoCTRL ctrl(1);
    auto item = std::make_unique<TNI_NotaImposto_Item>(true);
    itemteste::Preenche().item(*item, itemteste::chave(0));
    replay::Replay rp;
    double run = 0, repetido = 0;
    std::size_t comandos = 0;
    for (int seq = 1; seq <= quantos; ++seq) {
        itemteste::chaveia(*item, itemteste::chave(0, seq));
        TransacaoHost transacao;
        gravacao.iniciar();
        QElapsedTimer t;
        t.start();
        ctrl.InsertUpdate_NotaImpostoItem(*item);
        run += static_cast<double>(t.nsecsElapsed()) / 1e6;
        gravacao.parar();
        transacao.Rollback();
        rp.prepara(gravacao.preparos());
        repetido += rp.reproduz(gravacao.comandos());
        comandos += gravacao.quantos();
    }
    replay::Razao r;
    r.run.push_back(run);
    r.replay.push_back(repetido);
    r.comandos = comandos;
    return r;
}

// The read of each item (written and committed first), its statements replayed: what the read
// costs beside the server's own work for the same statements.
replay::Razao razaoLeitura(int quantos, replay::Gravacao& gravacao) {
    TNotaImpostoCTRL ctrl(1);
    auto item = std::make_unique<TNI_NotaImposto_Item>(true);
    itemteste::Preenche().item(*item, itemteste::chave(0));
    for (int seq = 1; seq <= quantos; ++seq) {
        itemteste::chaveia(*item, itemteste::chave(0, seq));
        TransacaoHost transacao;
        ctrl.InsertUpdate_NotaImpostoItem(*item);
        transacao.Commit();
    }
    replay::Replay rp;
    double run = 0, repetido = 0;
    std::size_t comandos = 0;
    for (int seq = 1; seq <= quantos; ++seq) {
        gravacao.iniciar();
        QElapsedTimer t;
        t.start();
        ctrl.get_NotaImpostoItem(itemteste::chave(0, seq));
        run += static_cast<double>(t.nsecsElapsed()) / 1e6;
        gravacao.parar();
        rp.prepara(gravacao.preparos());
        repetido += rp.reproduz(gravacao.comandos());
        comandos += gravacao.quantos();
    }
    for (int seq = 1; seq <= quantos; ++seq) {
        TransacaoHost transacao;
        ctrl.Delete_NotaImpostoItem(itemteste::chave(0, seq));
        transacao.Commit();
    }
    replay::Razao r;
    r.run.push_back(run);
    r.replay.push_back(repetido);
    r.comandos = comandos;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int quantos = argc > 1 ? std::atoi(argv[1]) : 500;
    mrqtest::useDatabase();
    const replay::Nucleos nucleos;
    const int servidor = replay::pidServidor();
    // With an argument "sql" after the item count, prints every statement sent.
    const bool mostra = argc > 2;
    long enviados = 0;
    // Counts without copying the text: a whole item's statement is long, and the count must not
    // weigh on the figures.
    Host_SetGanchoComando([&](const Host_Comando& c) {
        ++enviados;
        if (mostra) std::printf("%s\n", c.sql.constData());
    });
    const auto porItem = [&](long antes) { return static_cast<double>(enviados - antes) / quantos; };
    // The statements the store prepares on the server (once per connection), for the replay.
    replay::Gravacao gravacao;
    gravacao.guardaPreparos();

    // Warm-up: each family's statements prepared and its tables read once, so that the first family
    // measured does not pay for the server's cold start.
    for (int base : {0, 1, 2}) {
        TNotaImpostoCTRL ctrl(1);
        auto item = std::make_unique<TNI_NotaImposto_Item>(true);
        itemteste::Preenche().item(*item, itemteste::chave(base, 1, 654321));
        TransacaoHost transacao;
        ctrl.InsertUpdate_NotaImpostoItem(*item);
        ctrl.get_NotaImpostoItem(itemteste::chave(base, 1, 654321));
        ctrl.Delete_NotaImpostoItem(itemteste::chave(base, 1, 654321));
        transacao.Rollback();
    }
    if (mostra) std::printf("-- end of warm-up\n");

    for (int base : {0, 1, 2}) {
        TNotaImpostoCTRL ctrl(1);
        auto item = std::make_unique<TNI_NotaImposto_Item>(true);
        itemteste::Preenche().item(*item, itemteste::chave(base));

        QElapsedTimer t;
        long antes = enviados;
        double cpu = cpuSegundos(), cpuServidor = cpuServidorSegundos(servidor);
        double servidorPorItem = 0;  // of the step just measured
        const auto cpuPorItem = [&] {
            const double agora = cpuSegundos(), us = (agora - cpu) * 1e6 / quantos;
            const double agoraServidor = cpuServidorSegundos(servidor);
            servidorPorItem = (agoraServidor - cpuServidor) * 1e6 / quantos;
            cpu = agora;
            cpuServidor = agoraServidor;
            return us;
        };
        t.start();
        for (int seq = 1; seq <= quantos; ++seq) {
            itemteste::chaveia(*item, itemteste::chave(base, seq));
            TransacaoHost transacao;
            ctrl.InsertUpdate_NotaImpostoItem(*item);
            transacao.Commit();
        }
        const double grava = static_cast<double>(t.nsecsElapsed()) / 1e9;
        const double gravaSql = porItem(antes);
        const double gravaCpu = cpuPorItem(), gravaServidor = servidorPorItem;

        antes = enviados;
        t.restart();
        for (int seq = 1; seq <= quantos; ++seq) ctrl.get_NotaImpostoItem(itemteste::chave(base, seq));
        const double le = static_cast<double>(t.nsecsElapsed()) / 1e9;
        const double leSql = porItem(antes);
        const double leCpu = cpuPorItem(), leServidor = servidorPorItem;

        antes = enviados;
        t.restart();
        for (int seq = 1; seq <= quantos; ++seq) {
            TransacaoHost transacao;
            ctrl.Delete_NotaImpostoItem(itemteste::chave(base, seq));
            transacao.Commit();
        }
        const double apaga = static_cast<double>(t.nsecsElapsed()) / 1e9;
        const double apagaSql = porItem(antes);
        const double apagaCpu = cpuPorItem(), apagaServidor = servidorPorItem;

        std::printf("family %d: write %.0f items/s, read %.0f items/s, delete %.0f items/s (%d items)\n",
                    base, quantos / grava, quantos / le, quantos / apaga, quantos);
        std::printf("family %d: statements per item: write %.1f, read %.1f, delete %.1f\n", base, gravaSql,
                    leSql, apagaSql);
        std::printf("family %d: CPU of this process per item: write %.0f us, read %.0f us, delete %.0f us\n",
                    base, gravaCpu, leCpu, apagaCpu);
        std::printf("family %d: CPU of the server per item: write %.0f us, read %.0f us, delete %.0f us\n",
                    base, gravaServidor, leServidor, apagaServidor);
    }
    const replay::Razao r = razaoGravacao(quantos, gravacao);
    replay::imprime("write", r, quantos);
    replay::imprime("read", razaoLeitura(quantos, gravacao), quantos);
    replay::imprimeRazao("nota_imposto_item", {r});
    Host_Finalizar();
    return 0;
}
