// A stored ten-item sale of the demo chain to its authorised and stored NFC-e, as the posting run's
// NFC-e stage does it (TEmissorNFCe): the payment row and the NFC-e record, the document built by
// the NFC-e engine from the stored sale (reads, blocks, signing, QR code, writing and validating the
// XML) and stored, committed; then the authorisation by the SEFAZ stand-in on loopback (no delay)
// and the answer stored, committed. Each run issues a sale of its own (SEFAZ answers a second send
// of a key as a duplicate); storing the sale is not measured. 50 runs; median and p99, with the
// terminal's engine loaded (the goal's figure) and with the engine loaded for each note.
// Goal: at most 15 ms at p99.
// SEFAZ answers at once: the stand-in's own checks (the batch's schema, the note's signature, the
// QR code's hash) are off here, as SEFAZ's time is not the module's. Everything the module and its
// engine do stays: signing, the engine's schema validation, the TLS exchange, storing the answer.
//   MRQ415_BUILD_DIR=build build/bench/nfce_emissao/bench_nfce_emissao
//   (needs the private server: scripts/db start)
// MRQ415_BENCH_DETALHE=1 adds where an engine-loaded note's time goes, statement by statement.
// MRQ415_BENCH_SEFAZ_CONFERE=1 keeps the stand-in's checks on (the figure with SEFAZ's work).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "consumer_fiscal/tests/NFCeEnvioTeste.h"
#include "consumer_fiscal/uClass_NFCe.h"
#include "documents/NotaLancada.h"
#include "documents/uClass_Venda.h"
#include "framework/TransacaoHost.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/EmissorNFCe.h"
#include "transfer_screen/tests/VendaNFCeTeste.h"

namespace {

constexpr int kItens = 10;

TReg_CapaVenda gravarVenda(int numero) {
    return vendanfce::Gravar(numero, kItens);
}

std::unique_ptr<TEmissorNFCe> emissor(const TReg_CapaVenda& capa) {
    return vendanfce::Emissor(capa, QStringLiteral("BENCH"));
}

double g_msEmitir = 0;

// MRQ415_BENCH_DETALHE=1: where each note's time goes, statement by statement. Every note sends the
// same statements in the same order, so position i of one note is position i of every other: for
// each, the gap from its send to the next send (the server's answer, then what the module did
// before its next statement: building the document, the SEFAZ exchange) and the calling thread's
// CPU in it, medians over the notes, and the longest gap (where the slowest notes lost their time).
std::int64_t agoraNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t cpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

struct Marca {
    QByteArray sql;
    std::int64_t wall = 0, cpu = 0;
};

class Linha {
public:
    // Only the notes of the engine-loaded run count (not the warm-up, which also reads the tables'
    // columns once, nor the notes that load the engine).
    void armar(bool sim) { armada_ = ligada_ && sim; }
    void iniciar() {
        if (!armada_) return;
        nota_.clear();
        nota_.push_back({"(start)", agoraNs(), cpuNs()});
        if (!instalada_) {
            // A run of statements of one kind (the stored XML's pieces: their count follows the
            // document's size) is one position.
            Host_SetGanchoComando([this](const Host_Comando& c) {
                if (nota_.empty()) return;
                const QByteArray tipo = c.sql.left(44).simplified();
                if (nota_.size() > 1 && nota_.back().sql == tipo) return;
                nota_.push_back({tipo, agoraNs(), cpuNs()});
            });
            instalada_ = true;
        }
    }
    void terminar() {
        if (!ligada_ || nota_.empty()) return;
        nota_.push_back({"(end)", agoraNs(), cpuNs()});
        notas_.push_back(nota_);
        nota_.clear();
    }
    void imprimir() const {
        if (!ligada_ || notas_.empty()) return;
        // The notes of the usual shape (the terminal's first note also reads its configuration).
        std::map<size_t, std::vector<const std::vector<Marca>*>> porTamanho;
        for (const auto& n : notas_) porTamanho[n.size()].push_back(&n);
        const auto& comuns =
            std::max_element(porTamanho.begin(), porTamanho.end(), [](const auto& a, const auto& b) {
                return a.second.size() < b.second.size();
            })->second;
        const auto& primeira = *comuns.front();
        std::printf(
            "timeline of %zu of %zu notes (the others have another statement count), medians in us:\n",
            comuns.size(), notas_.size());
        std::printf("  %3s %9s %9s %9s  %s\n", "#", "gap", "CPU", "max gap",
                    "statement sent at the gap's start");
        double soma = 0, somaCpu = 0;
        for (size_t i = 0; i + 1 < primeira.size(); ++i) {
            std::vector<double> g, c;
            for (const auto* n : comuns) {
                g.push_back(((*n)[i + 1].wall - (*n)[i].wall) / 1e3);
                c.push_back(((*n)[i + 1].cpu - (*n)[i].cpu) / 1e3);
            }
            const double mg = mediana(g), mc = mediana(c);
            soma += mg, somaCpu += mc;
            std::printf("  %3zu %9.1f %9.1f %9.1f  %s\n", i, mg, mc, *std::max_element(g.begin(), g.end()),
                        primeira[i].sql.simplified().constData());
        }
        std::printf("  sum of medians: %.1f us wall, %.1f us CPU\n", soma, somaCpu);
    }

private:
    static double mediana(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    bool ligada_ = qEnvironmentVariableIntValue("MRQ415_BENCH_DETALHE") != 0;
    bool armada_ = false;
    bool instalada_ = false;
    std::vector<Marca> nota_;
    std::vector<std::vector<Marca>> notas_;
};

Linha g_linha;

// One issue: "" or what went wrong.
std::string emitir(TEmissorNFCe& e, const TReg_CapaVenda& capa) {
    TNotaLancada nota;
    nota.Familia = 1;
    nota.CapaVenda = &capa;
    QElapsedTimer t;
    t.start();
    g_linha.iniciar();
    {
        TransacaoHost transacao;
        const QString st = e.Emitir(nota);
        if (!st.isEmpty()) return st.toStdString();
        transacao.Commit();
    }
    g_msEmitir += static_cast<double>(t.nsecsElapsed()) / 1e6;
    TransacaoHost transacao;
    const QString st = e.Transmitir(nota);
    if (!st.isEmpty()) return st.toStdString();
    transacao.Commit();
    g_linha.terminar();
    if (e.Desfecho().Situacao != 2) return "not authorised: " + e.Desfecho().Mensagem.toStdString();
    return std::string();
}

double percentil(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const size_t i = static_cast<size_t>(std::ceil(p * static_cast<double>(v.size()))) - 1;
    return v[std::min(i, v.size() - 1)];
}

int g_numero = 5000;

// The terminal of the engine-loaded run: loaded, configured and past its first note in the warm-up,
// so that every measured note finds the engine as the goal's figure has it.
std::unique_ptr<TEmissorNFCe> g_terminal;

// Argument 0: the terminal's engine already loaded and configured (one issuer for every note);
// 1: a posting of its own per note, which loads the engine, sends it the configuration and the A1
// and opens the TLS session to SEFAZ before its first note.
void BM_VendaGravadaANFCeAutorizada(benchmark::State& state) {
    const bool motorPorNota = state.range(0) == 1;
    std::unique_ptr<TEmissorNFCe> porNota;
    g_linha.armar(!motorPorNota);
    for (auto _ : state) {
        state.PauseTiming();
        const TReg_CapaVenda capa = gravarVenda(++g_numero);
        if (motorPorNota) porNota = emissor(capa);
        TEmissorNFCe& terminal = motorPorNota ? *porNota : *g_terminal;
        state.ResumeTiming();
        const std::string erro = emitir(terminal, capa);
        state.PauseTiming();
        if (!erro.empty()) state.SkipWithError(erro.c_str());
        porNota.reset();  // unloading the engine is not part of the issue
        state.ResumeTiming();
    }
    state.counters["itens"] = kItens;
    // The document built and stored (committed), apart from its transmission.
    state.counters["gerar_ms"] = g_msEmitir;
    g_msEmitir = 0;
}
BENCHMARK(BM_VendaGravadaANFCeAutorizada)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Repetitions(50)
    ->ComputeStatistics("p99", [](const std::vector<double>& v) { return percentil(v, 0.99); })
    ->ComputeStatistics("min",
                        [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    mrqtest::useDatabase();
    nfceteste::PrepararPrograma();
    programanfe::Atual().sefaz->conferencias(qEnvironmentVariableIntValue("MRQ415_BENCH_SEFAZ_CONFERE") != 0);
    nfceteste::CarregarDemo();
    // Warm: the certificate is read, the schema compiled and the TLS session to SEFAZ made once, by
    // the terminal the engine-loaded run goes on with.
    const TReg_CapaVenda capa = gravarVenda(++g_numero);
    g_terminal = emissor(capa);
    const std::string erro = emitir(*g_terminal, capa);
    if (!erro.empty()) {
        std::fprintf(stderr, "warm-up issue failed: %s\n", erro.c_str());
        return 1;
    }
    g_msEmitir = 0;  // the warm-up's document is no run's
    benchmark::RunSpecifiedBenchmarks();
    g_linha.imprimir();
    g_terminal.reset();
    benchmark::Shutdown();
    programanfe::Encerrar();
    return 0;
}
