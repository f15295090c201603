#pragma once
// What a posting costs over the server's own cost: the host library's statement trace records what
// the posting sends, and the replay runs the same statements straight through Connector/C on the
// same server and data, in a transaction rolled back afterwards. The ratio of the two times is
// what the module adds; the statement count is what it asks of the server.

#include <QByteArray>
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/host/dk_cmyf.h"
#include "platform/host/dk_comtcp.h"

namespace replay {

// A form post the posting made (the central server's checks), and where: after the result of the
// statement before `antes` and before the send of statement `antes`.
struct PostGravado {
    Host_Post post;
    std::size_t antes = 0;
};

// The statements the host library sends while it records (its one trace, switched on here).
class Gravacao {
public:
    Gravacao() = default;
    ~Gravacao();
    Gravacao(const Gravacao&) = delete;
    Gravacao& operator=(const Gravacao&) = delete;

    // Forgets what it held and records from now on.
    void iniciar();
    // Stops recording; what was recorded stays.
    void parar();
    const std::vector<Host_Comando>& comandos() const { return comandos_; }
    std::size_t quantos() const { return comandos_.size(); }
    // The posts made while recording (the post library's trace).
    const std::vector<PostGravado>& posts() const { return posts_; }
    // The posts' time inside each gap: element i is the time of the posts made before statement i.
    std::vector<qint64> postsAntesNs() const;
    // The CPU time of the posting's thread when each recorded statement was sent, in nanoseconds:
    // between two statements, what the module computed (the rest of the gap is the wait).
    const std::vector<qint64>& cpuNs() const { return cpuNs_; }
    // From now on keeps every statement that prepares one on the server (PREPARE), recording or not,
    // and passes every statement on to the trace that was set before: a posting that prepared its
    // statement before the recording started is replayed after the same PREPARE.
    void guardaPreparos();
    const std::vector<Host_Comando>& preparos() const { return preparos_; }

private:
    void instala();
    std::vector<Host_Comando> comandos_;
    std::vector<qint64> cpuNs_;
    std::vector<Host_Comando> preparos_;
    std::vector<PostGravado> posts_;
    Host_GanchoComando anterior_;
    Host_GanchoPost anteriorPost_;
    bool gravando_ = false;
    bool guardando_ = false;
    bool instalado_ = false;
};

// The benchmark's thread and the database server each on a core of their own for as long as it
// lives, the server's affinity given back at the end. Left free, the scheduler places the server's
// thread anew at every wake-up, on cores that wake at different speeds, and a whole process draws a
// lucky or unlucky placement: the same tree's one-line note measured 0.99 to 1.33 between processes.
// Pinned, the run and its replay meet the same placement. MRQ415_BENCH_NUCLEOS="A,B" puts the
// benchmark on core A and the server on core B; "livre" leaves both free; unset, the last two cores
// this process may use. Does nothing (and says so) where there are fewer than two or the server's
// threads may not be moved.
class Nucleos {
public:
    Nucleos();
    ~Nucleos();
    Nucleos(const Nucleos&) = delete;
    Nucleos& operator=(const Nucleos&) = delete;
    void restaura();

private:
    int pidServidor_ = 0;
    std::vector<std::pair<int, std::vector<int>>> antes_;  // each server thread and its cores before
    std::vector<int> proprios_;                            // this process's cores before
};

// A connection of its own to the benchmark's database, straight through Connector/C, with the
// session the host library sets up.
class Replay {
public:
    Replay();
    ~Replay();
    Replay(const Replay&) = delete;
    Replay& operator=(const Replay&) = delete;

    // Milliseconds of the statements alone, run in order inside a transaction that is rolled back
    // (so the data are as they were before); results are read whole, as the host library reads them.
    // A recording that begins with its own "start transaction" and ends with its "rollback" is run as
    // it stands, timed from its first statement's send to its rollback's send.
    // The run's posts are made again where the run made them, through the same post library, and
    // their time is left out as the run's is: the database server sits idle through them on both
    // sides, and the statement that follows pays for its waking on both.
    double reproduz(const std::vector<Host_Comando>& comandos, const std::vector<PostGravado>& posts = {});
    // The posts' time inside each gap of the last replay (element i: before statement i's send).
    const std::vector<qint64>& postsAntesNs() const { return postsAntes_; }
    // Runs, untimed, the PREPARE statements this connection has not run yet.
    void prepara(const std::vector<Host_Comando>& preparos);
    // When each statement of the last replay was sent (steady clock, nanoseconds), and when the
    // last one's result had been read: the replay's gaps, to set beside the run's.
    const std::vector<qint64>& momentosNs() const { return momentos_; }
    // The replay thread's CPU time at the same moments.
    const std::vector<qint64>& cpuNs() const { return cpu_; }

private:
    void executa(const QByteArray& sql);
    static void posta(const Host_Post& post);
    struct Conexao;
    Conexao* c_;
    std::vector<QByteArray> preparados_;
    std::vector<qint64> momentos_;
    std::vector<qint64> cpu_;
    std::vector<qint64> postsAntes_;
};

double mediana(std::vector<double> valores);

// The database server's process id, 0 when it cannot be told.
int pidServidor();

// The figures of one case: statements per item and the ratio of run to replay.
struct Razao {
    std::vector<double> run;     // milliseconds per round
    std::vector<double> replay;  // milliseconds per round, of the same statements
    std::size_t comandos = 0;    // statements of the last round
    // The median of the rounds' own ratios: each round's run and its replay follow one another, so
    // a spell of load on the machine, or a once-a-second flush, moves one pair, not one side.
    double valor() const;
};

// Where the run's time goes beside the replay's, statement by statement: for each kind of
// statement (its verb and table), the gap from its send to the next statement's send, in the run
// and in the replay, and how much of the run's gap was the posting thread's own CPU. The last
// statement (the rollback) has no next one and is left out.
class Detalhe {
public:
    // From now on the run and the replay note their thread's CPU time at every statement.
    Detalhe();
    void soma(const Gravacao& run, const Replay& replay);
    void imprime(const char* caso) const;

private:
    struct Tipo {
        std::size_t vezes = 0;
        std::vector<double> run, replay, cpu, cpuReplay;  // microseconds per round, summed over the kind
    };
    std::vector<std::pair<QByteArray, Tipo>> tipos_;
    int rodadas_ = 0;
};

// "statements per item ..., run ... ms, replay ... ms, ratio ..." for one case.
void imprime(const char* caso, const Razao& r, int itens);
// The last line of a posting benchmark: "ratio NAME: X.XX" (the worst of its cases).
void imprimeRazao(const char* nome, const std::vector<Razao>& casos);

}  // namespace replay
