// A paper transfer note posted through the posting run's classes, without a window
// (TProcessamentoNota with TLancamentoTransferencia), in one transaction: accounts, counter read
// for update, free-number probe, counter stored, header with the central-server check (stand-in on
// loopback), audit row, then per line the item, its stock with ledger, its tax row and tax records. Prints
// the time the counter row stays locked per note and the time per item, for notes of several sizes (committed
// notes); then, for each size, notes posted and rolled back with the host library's statement trace on,
// beside the same statements replayed straight through Connector/C: statements per line and the ratio of
// the run's time inside its transaction to the replay's, both from the send of the begin to the send
// of the rollback. The central-server check is a form post, no statement: the replay makes it again
// where the run made it (the database server sits idle through it on both sides), and its time is
// shown apart and left out of both. MRQ415_BENCH_DETALHE=N sets each kind of statement of the notes
// of N lines beside its replay (the gaps between sends, and the thread's CPU in them).
//   bench_transferencia_lancamento [notes per size] [sizes, default 1,10,100,300]
//   (needs the private server: scripts/db start)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "bench/replay/ReplayComandos.h"
#include "documents/uClass_Transferencia.h"
#include "documents/uClass_Venda.h"
#include "framework/ParametrosHost.h"
#include "platform/host/dk_cmyf.h"
#include "platform/services/central/ServidorCentralSeq.h"
#include "products/uClass_Produto.h"
#include "tax/ProdutosDig.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/LancamentoTransferencia.h"
#include "transfer_screen/tests/LancamentoSemTela.h"

namespace {

using semtela::Nota;
using semtela::Tempos;

// One run of the posting frame (committed, or ended with a stop that rolls it back); a failure ends
// the benchmark.
Tempos posta(TLancamentoTransferencia& l, Nota& nota, bool confirmar) {
    Tempos tempos;
    const QString falha = semtela::Postar(l, nota, confirmar, &tempos);
    if (!falha.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(falha));
        std::exit(1);
    }
    return tempos;
}

// Committed notes: how long the counter row stays locked, and the time per line.
void figuras(TLancamentoTransferencia& l, const TProdutos_Dig& tributada, int itens, int notas) {
    qint64 travado = 0, porItens = 0;
    Nota nota(itens, tributada);
    for (int n = 0; n < notas; ++n) {
        const Tempos t = posta(l, nota, true);
        porItens += t.itens;
        travado += t.nota;
    }
    std::printf(
        "%3d items: counter locked %.2f ms per note, %.3f ms per item (item, tax row, stock), %d notes\n",
        itens, travado / 1e6 / notas, porItens / 1e6 / notas / itens, notas);
}

// MRQ415_BENCH_CONTROLE=1: each replay is made once more on a connection of its own, and the two
// replays' ratio printed beside the run's. The same statements twice: what the ratio of a case moves
// by where nothing of the module is in it (the server threads' placement, the machine).
replay::Replay* controle = nullptr;

// Rolled-back notes with the trace on, each replayed: statements per line and run/replay.
replay::Razao razao(TLancamentoTransferencia& l, const TProdutos_Dig& tributada, int itens, int notas,
                    replay::Gravacao& gravacao, replay::Replay& rp) {
    replay::Razao r;
    replay::Razao controleCaso;
    std::vector<double> central;
    // MRQ415_BENCH_DETALHE=N sets the statements of the notes of N lines beside their replay.
    const char* detalhar = std::getenv("MRQ415_BENCH_DETALHE");
    const bool detalhe = detalhar && std::atoi(detalhar) == itens;
    std::optional<replay::Detalhe> porComando;
    if (detalhe) porComando.emplace();
    Nota nota(itens, tributada);
    for (int n = 0; n < notas; ++n) {
        gravacao.iniciar();
        posta(l, nota, false);
        gravacao.parar();
        rp.prepara(gravacao.preparos());
        r.replay.push_back(rp.reproduz(gravacao.comandos(), gravacao.posts()));
        if (controle) {
            controle->prepara(gravacao.preparos());
            controleCaso.run.push_back(controle->reproduz(gravacao.comandos(), gravacao.posts()));
            controleCaso.replay.push_back(r.replay.back());
        }
        r.comandos = gravacao.quantos();
        // The run is timed as its replay, inside its transaction: from the send of its begin to the
        // send of its rollback (the replay does not time the server's undoing either), less its
        // posts in between.
        const std::vector<Host_Comando>& c = gravacao.comandos();
        if (c.size() < 3 || c.back().sql != "rollback" || gravacao.posts().empty()) {
            std::fprintf(stderr, "the note's statements are not begin, central check, header, lines, rollback\n");
            std::exit(1);
        }
        const std::vector<qint64> posts = gravacao.postsAntesNs();
        qint64 espera = 0;
        for (std::size_t i = 1; i < c.size(); ++i) espera += posts[i];
        r.run.push_back((c.back().momentoNs - c.front().momentoNs - espera) / 1e6);
        central.push_back(espera / 1e6);
        if (porComando) porComando->soma(gravacao, rp);
    }
    if (porComando) porComando->imprime(QStringLiteral("%1 items").arg(itens).toUtf8().constData());
    // MRQ415_BENCH_SQL=N prints the statements of the last note of N lines (what a line sends).
    if (const char* dump = std::getenv("MRQ415_BENCH_SQL"); dump && std::atoi(dump) == itens)
        for (const Host_Comando& c : gravacao.comandos())
            std::printf("  [%d] %s\n", c.canal, c.sql.left(300).constData());
    // Per line: what a note of this size sends beyond a note of one line, shown by the caller.
    std::printf("%3d items: %zu statements per note, central-server check %.3f ms (in neither), ", itens,
                r.comandos, replay::mediana(central));
    const QByteArray caso = QStringLiteral("%1 items").arg(itens).toUtf8();
    replay::imprime(caso.constData(), r, itens);
    if (controle)
        std::printf("%3d items: control, the replay again on a third connection against the first replay: ratio %.2f\n",
                    itens, controleCaso.valor());
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int notas = argc > 1 ? std::atoi(argv[1]) : 20;
    // The note sizes, "1,10,100,300" unless given (one size alone to count its instructions).
    std::vector<int> tamanhos;
    for (const QString& t : QString::fromLocal8Bit(argc > 2 ? argv[2] : "1,10,100,300").split(u','))
        if (t.toInt() > 0) tamanhos.push_back(t.toInt());
    mrqtest::useDatabase();
    const replay::Nucleos nucleos;
    semtela::CarregarDemo();
    const std::unique_ptr<TProdutos_Dig> tributada = semtela::LinhaTributada();
    mrqservices::ServidorCentralSeq central;
    const int porta = central.iniciar();
    ParametrosHost::Definir(ParametroHost::EnderecoServidorCentral,
                            QStringLiteral("http://127.0.0.1:%1/seq/").arg(porta));
    ParametrosHost::Definir(ParametroHost::FilialLogada, QStringLiteral("7"));
    ParametrosHost::Definir(ParametroHost::FilialFisica, QStringLiteral("7"));
    ParametrosHost::Definir(ParametroHost::SerieNaChave, QStringLiteral("0"));
    ParametrosHost::Definir(ParametroHost::IntegracaoKV7, QStringLiteral("0"));

    semtela::Produtos(300, 7);
    TClass_Transferencia t(4);
    TClass_Produto produto(2);
    TClass_Venda venda(3);
    TLancamentoTransferencia l(t, produto, venda);
    // The tax records go through a statement prepared on the server by the first note; the replay
    // prepares it too before it runs the recorded statements.
    replay::Gravacao gravacao;
    gravacao.guardaPreparos();
    for (int itens : tamanhos) figuras(l, *tributada, itens, notas);

    replay::Replay rp;
    std::optional<replay::Replay> segundo;
    if (const char* c = std::getenv("MRQ415_BENCH_CONTROLE"); c && std::atoi(c) == 1) controle = &segundo.emplace();
    std::vector<replay::Razao> casos;
    std::size_t comandos1 = 0;
    for (int itens : tamanhos) {
        casos.push_back(razao(l, *tributada, itens, notas, gravacao, rp));
        if (itens == 1)
            comandos1 = casos.back().comandos;
        else if (comandos1 > 0)
            std::printf("    %.2f statements per line beyond the note of one line\n",
                        double(casos.back().comandos - comandos1) / (itens - 1));
    }
    replay::imprimeRazao("transferencia_lancamento", casos);
    Host_Finalizar();
    return 0;
}
