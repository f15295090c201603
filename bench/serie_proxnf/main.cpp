// Next document numbers taken as a posting takes them (begin, read for update, store the next,
// commit): numbers per second for one session alone and for two sessions on the same series; then
// numbers taken in transactions rolled back with the host library's statement trace on, each
// replayed straight through Connector/C: statements per number and the ratio run/replay.
//   bench_serie_proxnf [numbers per session]   (needs the private server: scripts/db start)
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>

#include "bench/replay/ReplayComandos.h"
#include "framework/TransacaoHost.h"
#include "masterdata/uClass_Filial.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

void toma(int quantos) {
    TClass_Filial filial(1);
    const TReg_ChaveSEQ3 chave{1, TTipoSequencia::NFE_S, "1"};
    for (int i = 0; i < quantos; ++i) {
        TransacaoHost transacao;
        const int n = filial.Get_SeqProxNF(chave, true);
        QString status;
        filial.Set_SeqProxNF(chave, n + 1, status);
        transacao.Commit();
    }
}

// Numbers taken and rolled back, each replayed.
replay::Razao razao(int quantos) {
    TClass_Filial filial(1);
    const TReg_ChaveSEQ3 chave{1, TTipoSequencia::NFE_S, "1"};
    replay::Replay rp;
    replay::Gravacao gravacao;
    replay::Razao r;
    double run = 0, repetido = 0;
    for (int i = 0; i < quantos; ++i) {
        TransacaoHost transacao;
        gravacao.iniciar();
        QElapsedTimer t;
        t.start();
        const int n = filial.Get_SeqProxNF(chave, true);
        QString status;
        filial.Set_SeqProxNF(chave, n + 1, status);
        run += static_cast<double>(t.nsecsElapsed()) / 1e6;
        gravacao.parar();
        transacao.Rollback();
        repetido += rp.reproduz(gravacao.comandos());
        r.comandos += gravacao.quantos();
    }
    r.run.push_back(run);
    r.replay.push_back(repetido);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int quantos = argc > 1 ? std::atoi(argv[1]) : 2000;
    mrqtest::useDatabase();
    const replay::Nucleos nucleos;
    mrqtest::execSql("insert into scfseq3 (seq_id_processo, seq_val_processo) values ('FG_001_NFE_S1', 1)");

    // Two sessions first: the host library keeps one connection per process, so the second
    // session is a child forked before any statement goes through the library.
    QElapsedTimer t;
    t.start();
    const pid_t filho = fork();
    if (filho == 0) {
        toma(quantos);
        Host_Finalizar();
        _exit(0);
    }
    toma(quantos);
    int estado = 0;
    waitpid(filho, &estado, 0);
    const double duas = static_cast<double>(t.nsecsElapsed()) / 1e9;

    t.restart();
    toma(quantos);
    const double uma = static_cast<double>(t.nsecsElapsed()) / 1e9;

    const QString ultimo = mrqtest::queryValue("select seq_val_processo from scfseq3");
    std::printf("one session : %d numbers in %.3f s, %.0f numbers/s\n", quantos, uma, quantos / uma);
    std::printf("two sessions: %d numbers in %.3f s, %.0f numbers/s\n", 2 * quantos, duas,
                2 * quantos / duas);
    std::printf("next number stored: %s (expected %d)\n", qPrintable(ultimo), 3 * quantos + 1);
    const replay::Razao r = razao(quantos);
    replay::imprime("one session, rolled back", r, quantos);
    replay::imprimeRazao("serie_proxnf", {r});
    return ultimo.toInt() == 3 * quantos + 1 ? 0 : 1;
}
