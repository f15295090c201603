/*
 * Measures how much a posting costs beyond the database server's own work. Gravacao hooks the host
 * library's statement and post traces, chaining to whatever hooks were set before, and keeps each
 * statement, the thread's CPU time and where each post fell. Replay sends those statements again
 * over a connection of its own inside a transaction it rolls back, posting again at the same
 * places and timing each send. Razao and Detalhe compare the two. Detalhe must exist before
 * recording so that both sides read the thread CPU clock. Nucleos pins this process and the server
 * to a core each and gives their affinity back, atexit included.
 */
#include "bench/replay/ReplayComandos.h"

#include <mysql.h>
#include <sched.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "testing/TestEnvironment.h"

namespace replay {

namespace {

// Steady clock, so a change of the wall clock cannot shift a gap between two sends.
qint64 relogioNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Off unless a benchmark sets statements beside their replay: the thread's CPU clock is a system
// call, which the run would pay per statement.
bool medindoCpu = false;

// Returns 0 while no Detalhe exists, so every CPU difference is then 0.
qint64 cpuThreadNs() {
    if (!medindoCpu) return 0;
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace

// parar hands back the post hook, and the command hook unless PREPAREs were being kept. Clearing
// guardando_ and checking instalado_ hands back the command hook in that remaining case too. The
// hooks capture `this`, so none may outlive the object.
Gravacao::~Gravacao() {
    parar();
    guardando_ = false;
    if (instalado_) Host_SetGanchoComando(std::move(anterior_));
}

// Element i sums the posts made when i statements had been recorded, so it holds the posts before
// statement i's send. Example: a 2 ms post at antes 0 and a 1 ms post at antes 3 give [2 ms, 0, 0,
// 1 ms, ...]. min keeps the index within the size+1 slots.
std::vector<qint64> Gravacao::postsAntesNs() const {
    std::vector<qint64> antes(comandos_.size() + 1, 0);
    for (const PostGravado& p : posts_) antes[std::min(p.antes, comandos_.size())] += p.post.fimNs - p.post.inicioNs;
    return antes;
}

// Installs the command hook only once. The earlier hook runs first, so a trace already set, such
// as the SQL printer, still sees every statement.
void Gravacao::instala() {
    if (instalado_) return;
    anterior_ = Host_SetGanchoComando([this](const Host_Comando& c) {
        if (anterior_) anterior_(c);
        if (guardando_ && c.sql.startsWith("prepare ")) preparos_.push_back(c);
        if (gravando_) {
            comandos_.push_back(c);
            // cpuNs_ grows with comandos_, so index i of both is the same statement.
            cpuNs_.push_back(cpuThreadNs());
        }
    });
    instalado_ = true;
}

void Gravacao::iniciar() {
    comandos_.clear();
    // Reserving ahead keeps reallocations of up to 4096 statements out of the run being timed.
    comandos_.reserve(4096);
    cpuNs_.clear();
    cpuNs_.reserve(4096);
    posts_.clear();
    instala();
    // The post hook is set only when not already recording, so a second iniciar does not chain the
    // hook to itself.
    if (!gravando_)
        anteriorPost_ = Host_SetGanchoPost([this](const Host_Post& p) {
            if (anteriorPost_) anteriorPost_(p);
            // comandos_.size() at the moment of the post is the index of the next statement to be
            // sent.
            posts_.push_back({p, comandos_.size()});
        });
    gravando_ = true;
}

void Gravacao::parar() {
    if (!gravando_) return;
    gravando_ = false;
    Host_SetGanchoPost(std::move(anteriorPost_));
    anteriorPost_ = {};
    // Off the trace again unless it keeps the PREPAREs: the host library builds no record then.
    if (!guardando_) {
        Host_SetGanchoComando(std::move(anterior_));
        anterior_ = {};
        instalado_ = false;
    }
}

// Unlike iniciar, this leaves the hook installed through parar, so PREPAREs sent between
// recordings are kept too.
void Gravacao::guardaPreparos() {
    guardando_ = true;
    instala();
}

namespace {

// tid 0 is the calling thread. Returns an empty list when the affinity cannot be read.
std::vector<int> nucleosDe(int tid) {
    cpu_set_t m;
    CPU_ZERO(&m);
    std::vector<int> v;
    if (sched_getaffinity(tid, sizeof m, &m) != 0) return v;
    for (int i = 0; i < CPU_SETSIZE; ++i)
        if (CPU_ISSET(i, &m)) v.push_back(i);
    return v;
}

bool fixa(int tid, const std::vector<int>& nucleos) {
    cpu_set_t m;
    CPU_ZERO(&m);
    for (int n : nucleos) CPU_SET(n, &m);
    return sched_setaffinity(tid, sizeof m, &m) == 0;
}

// With the error_code overload, a process that is gone yields an empty list instead of throwing.
std::vector<int> threadsDe(int pid) {
    std::vector<int> v;
    std::error_code erro;
    for (const auto& e : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", erro))
        v.push_back(std::atoi(e.path().filename().c_str()));
    return v;
}

// The server's process, from the other end of a connection of our own over its Unix socket.
int pidDoServidor() {
    // SO_PEERCRED on the Unix socket gives the process at the other end. The result is 0 when the
    // connection or the query fails.
    MYSQL* m = mysql_init(nullptr);
    int pid = 0;
    if (mysql_real_connect(m, nullptr, "root", "", nullptr, 0, mrqtest::dbSocket().toUtf8().constData(), 0)) {
        ucred quem{};
        socklen_t tam = sizeof quem;
        if (getsockopt(mysql_get_socket(m), SOL_SOCKET, SO_PEERCRED, &quem, &tam) == 0) pid = quem.pid;
    }
    mysql_close(m);
    return pid;
}

// The Nucleos the atexit handler restores. restaura clears it, so the handler and the destructor
// do not undo the pinning twice.
Nucleos* nucleosFixados = nullptr;

}  // namespace

int pidServidor() {
    return pidDoServidor();
}

Nucleos::Nucleos() {
    const char* pedido = std::getenv("MRQ415_BENCH_NUCLEOS");
    if (pedido && std::strcmp(pedido, "livre") == 0) {
        std::printf("cores: left free (MRQ415_BENCH_NUCLEOS=livre)\n");
        return;
    }
    // With allowed cores {0..7} and nothing requested, the benchmark gets core 6 and the server
    // core 7.
    proprios_ = nucleosDe(0);
    int meu = -1, servidor = -1;
    if (pedido && *pedido) {
        // A malformed request sets both cores to -1, which skips the server lookup and leaves
        // everything free.
        if (std::sscanf(pedido, "%d,%d", &meu, &servidor) != 2) meu = servidor = -1;
    } else if (proprios_.size() >= 2) {
        meu = proprios_[proprios_.size() - 2];
        servidor = proprios_.back();
    }
    pidServidor_ = meu >= 0 ? pidDoServidor() : 0;
    // The benchmark thread is pinned before any server thread is touched, so a failure here moves
    // nothing of the server.
    if (pidServidor_ <= 0 || !fixa(0, {meu})) {
        std::printf("cores: left free (no two cores, or no server process found)\n");
        pidServidor_ = 0;
        return;
    }
    bool todas = true;
    for (int tid : threadsDe(pidServidor_)) {
        antes_.emplace_back(tid, nucleosDe(tid));
        // fixa is called before `&& todas`, so the remaining threads are still moved after one
        // fails.
        todas = fixa(tid, {servidor}) && todas;
    }
    std::printf("cores: benchmark on %d, database server on %d%s (MRQ415_BENCH_NUCLEOS=livre leaves them free)\n",
                meu, servidor, todas ? "" : ", some of its threads could not be moved");
    // A benchmark that stops with exit() (a failed statement in the replay) gives them back too.
    nucleosFixados = this;
    std::atexit([] {
        if (nucleosFixados) nucleosFixados->restaura();
    });
}

Nucleos::~Nucleos() {
    restaura();
}

// pidServidor_ is zeroed at the end, so later calls, from atexit or the destructor, return at
// once.
void Nucleos::restaura() {
    if (pidServidor_ <= 0) return;
    nucleosFixados = nullptr;
    // Threads the server started meanwhile inherited the pinned core: they get its main thread's cores.
    std::vector<int> principal = proprios_;
    for (const auto& [tid, nucleos] : antes_)
        if (tid == pidServidor_) principal = nucleos;
    for (int tid : threadsDe(pidServidor_)) {
        auto it = std::find_if(antes_.begin(), antes_.end(), [tid](const auto& a) { return a.first == tid; });
        fixa(tid, it != antes_.end() ? it->second : principal);
    }
    fixa(0, proprios_);
    pidServidor_ = 0;
}

struct Replay::Conexao {
    MYSQL* mysql = nullptr;
};

// CLIENT_FOUND_ROWS makes an UPDATE report the rows matched rather than the rows changed. A failed
// connection ends the process.
Replay::Replay() : c_(new Conexao) {
    c_->mysql = mysql_init(nullptr);
    mysql_options(c_->mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(c_->mysql, nullptr, "root", "", mrqtest::databaseName().toUtf8().constData(), 0,
                            mrqtest::dbSocket().toUtf8().constData(), CLIENT_FOUND_ROWS)) {
        std::fprintf(stderr, "replay connect: %s\n", mysql_error(c_->mysql));
        std::exit(1);
    }
    executa("set session sql_mode='NO_ENGINE_SUBSTITUTION'");
}

Replay::~Replay() {
    mysql_close(c_->mysql);
    delete c_;
}

// Any failing statement prints the error and the SQL, then exits. The atexit handler then gives
// the cores back. Every result is read whole and walked, as the host library reads it.
void Replay::executa(const QByteArray& sql) {
    if (mysql_real_query(c_->mysql, sql.constData(), static_cast<unsigned long>(sql.size()))) {
        std::fprintf(stderr, "replay: %s\n%s\n", mysql_error(c_->mysql), sql.constData());
        std::exit(1);
    }
    if (MYSQL_RES* r = mysql_store_result(c_->mysql)) {
        while (mysql_fetch_row(r)) {
        }
        mysql_free_result(r);
    }
}

// Deduplicates by exact SQL text, so calling this every round sends only PREPAREs not seen before
// on this connection.
void Replay::prepara(const std::vector<Host_Comando>& preparos) {
    for (const Host_Comando& p : preparos) {
        if (std::find(preparados_.begin(), preparados_.end(), p.sql) != preparados_.end()) continue;
        executa(p.sql);
        preparados_.push_back(p.sql);
    }
}

void Replay::posta(const Host_Post& post) {
    bool primeiro = true;
    // Fields go in post.campos order, the first passed with 1 and the others with 0.
    for (const auto& [nome, valor] : post.campos) {
        AddParametroToPost(nome, valor, primeiro ? 1 : 0);
        primeiro = false;
    }
    try {
        Envia_Str(post.host, post.porta, post.caminho, post.timeoutSegundos);
    } catch (const std::exception&) {
        // The answer does not matter here, only that the post went out and came back as the run's did.
    }
}

double Replay::reproduz(const std::vector<Host_Comando>& comandos, const std::vector<PostGravado>& posts) {
    std::vector<QByteArray> textos;
    textos.reserve(comandos.size());
    for (const Host_Comando& c : comandos) textos.push_back(c.sql);
    // One slot per statement plus one for the moment the last result had been read.
    momentos_.assign(textos.size() + 1, 0);
    cpu_.assign(textos.size() + 1, 0);
    postsAntes_.assign(textos.size() + 1, 0);
    auto proximoPost = posts.begin();
    qint64 emPosts = 0;
    // A recording that opens its own transaction is not nested in a second one (the server would
    // commit the empty one first: work the run never asked for).
    const bool abre = !textos.empty() && textos.front() == "start transaction";
    if (!abre) executa("start transaction");
    for (std::size_t i = 0; i < textos.size(); ++i) {
        // Posts were recorded in order, so their `antes` only grows. Each is sent once, before the
        // first statement whose index reaches it.
        for (; proximoPost != posts.end() && proximoPost->antes <= i; ++proximoPost) {
            const qint64 antes = relogioNs();
            posta(proximoPost->post);
            const qint64 gasto = relogioNs() - antes;
            postsAntes_[i] += gasto;
            // A post before the first statement falls outside the timing anyway.
            if (i > 0) emPosts += gasto;
        }
        momentos_[i] = relogioNs();
        cpu_[i] = cpuThreadNs();
        executa(textos[i]);
    }
    momentos_.back() = relogioNs();
    cpu_.back() = cpuThreadNs();
    const bool desfez = !textos.empty() && textos.back() == "rollback";
    if (!desfez) executa("rollback");
    // A recording that ends in its rollback is timed up to the rollback's send, as its run is
    // (the run's clock stops when its work is done, not when the server has undone it).
    const std::size_t fim = desfez ? textos.size() - 1 : textos.size();
    // Example: five statements ending in "rollback" give fim 4, so the time runs from the first
    // send to the rollback's send, minus the posts after the first statement, in milliseconds.
    return static_cast<double>(momentos_[fim] - momentos_.front() - emPosts) / 1e6;
}

// Upper middle for an even count: {1,2,3,4} gives 3. Empty gives 0.
double mediana(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

namespace {

// "insert estraz", "update estcad1", "select parkey", "execute mrq_nota_imposto_grava_1":
// what the per-statement detail groups by.
QByteArray tipoComando(const QByteArray& sql) {
    // Collapses whitespace and lowercases before splitting. For example, "UPDATE  estcad1 SET x=1"
    // gives "update estcad1", and "select a from parkey where" gives "select parkey".
    const QList<QByteArray> p = sql.simplified().toLower().split(' ');
    const QByteArray verbo = p.value(0);
    auto depois = [&](const char* palavra) {
        const qsizetype i = p.indexOf(palavra);
        return i < 0 ? QByteArray() : p.value(i + 1);
    };
    QByteArray alvo = verbo == "insert" || verbo == "replace" ? depois("into")
                      : verbo == "select"                     ? depois("from")
                                                              : p.value(1);
    // A select of no table (the server's clock) by its first words.
    if (alvo.isEmpty()) alvo = p.value(1).left(24);
    return verbo + ' ' + alvo;
}

}  // namespace

Detalhe::Detalhe() {
    medindoCpu = true;
}

void Detalhe::soma(const Gravacao& run, const Replay& replay) {
    const std::vector<Host_Comando>& c = run.comandos();
    const std::vector<qint64>& rp = replay.momentosNs();
    // Skipped unless the last replay was of a recording this size, since the gaps are compared
    // index by index.
    if (c.size() < 2 || rp.size() != c.size() + 1) return;
    // A gap that held a post (the central server's check) counts without it on both sides.
    const std::vector<qint64> postRun = run.postsAntesNs();
    const std::vector<qint64>& postReplay = replay.postsAntesNs();
    std::map<QByteArray, std::pair<std::size_t, std::array<double, 4>>> rodada;
    // Stops one short, so the last statement, which has no next send, is left out.
    for (std::size_t i = 0; i + 1 < c.size(); ++i) {
        auto& [vezes, t] = rodada[tipoComando(c[i].sql)];
        ++vezes;
        // Example: sends at 1,000,000 and 1,250,000 ns with a 50,000 ns post between them give a
        // 200 µs gap.
        t[0] += (c[i + 1].momentoNs - c[i].momentoNs - postRun[i + 1]) / 1e3;
        t[1] += (rp[i + 1] - rp[i] - postReplay[i + 1]) / 1e3;
        t[2] += (run.cpuNs()[i + 1] - run.cpuNs()[i]) / 1e3;
        t[3] += (replay.cpuNs()[i + 1] - replay.cpuNs()[i]) / 1e3;
    }
    // Kinds keep the order they were first seen across rounds. vezes is overwritten with the
    // latest round's count. A kind missing from a round adds nothing, so its vectors may be
    // shorter than rodadas_.
    for (const auto& [chave, v] : rodada) {
        auto it = std::find_if(tipos_.begin(), tipos_.end(), [&](const auto& e) { return e.first == chave; });
        if (it == tipos_.end()) it = tipos_.insert(tipos_.end(), {chave, Tipo{}});
        it->second.vezes = v.first;
        it->second.run.push_back(v.second[0]);
        it->second.replay.push_back(v.second[1]);
        it->second.cpu.push_back(v.second[2]);
        it->second.cpuReplay.push_back(v.second[3]);
    }
    ++rodadas_;
}

void Detalhe::imprime(const char* caso) const {
    std::printf("%s, per round (medians of %d rounds), from each statement's send to the next one's:\n", caso,
                rodadas_);
    std::printf("  %-36s %5s %9s %9s %9s %9s %9s\n", "statement", "count", "run us", "replay us", "run-rep.",
                "run CPU", "rep. CPU");
    double run = 0, rp = 0, cpu = 0, cpuRp = 0;
    for (const auto& [chave, t] : tipos_) {
        const double a = mediana(t.run), b = mediana(t.replay), c = mediana(t.cpu), d = mediana(t.cpuReplay);
        // The last line adds up each kind's median, which need not equal the median of the rounds'
        // totals.
        run += a, rp += b, cpu += c, cpuRp += d;
        std::printf("  %-36s %5zu %9.1f %9.1f %9.1f %9.1f %9.1f\n", chave.left(36).constData(), t.vezes, a, b,
                    a - b, c, d);
    }
    std::printf("  %-36s %5s %9.1f %9.1f %9.1f %9.1f %9.1f\n", "sum of medians", "", run, rp, run - rp, cpu,
                cpuRp);
}

double Razao::valor() const {
    // Round-by-round ratios when both sides have the same non-zero number of rounds, otherwise the
    // ratio of medians. Example: run {10,12,30} and replay {8,10,12} give ratios 1.25, 1.2 and
    // 2.5, so the value is 1.25.
    if (run.size() != replay.size() || run.empty()) return mediana(run) / mediana(replay);
    std::vector<double> razoes;
    razoes.reserve(run.size());
    for (std::size_t i = 0; i < run.size(); ++i) razoes.push_back(run[i] / replay[i]);
    return mediana(std::move(razoes));
}

void imprime(const char* caso, const Razao& r, int itens) {
    const double run = mediana(r.run), rp = mediana(r.replay);
    // Statements per item use r.comandos as summed by the caller.
    std::printf("%s: %.2f statements per item, run %.3f ms per item, replay %.3f ms per item, ratio %.2f\n",
                caso, static_cast<double>(r.comandos) / itens, run / itens, rp / itens, r.valor());
}

void imprimeRazao(const char* nome, const std::vector<Razao>& casos) {
    double pior = 0;
    // Starting from 0, the printed figure is the largest case's ratio.
    for (const Razao& r : casos) pior = std::max(pior, r.valor());
    std::printf("ratio %s: %.2f\n", nome, pior);
}

}  // namespace replay
