// Stock posting of a transfer's items inside one transaction: milliseconds per item for items
// without lots, with one lot and with five lots, the branch row present, with and without the
// audit rows. Beside each figure: the statements sent per item, and the ratio of the posting's
// time to the same statements (as the host library recorded them) replayed straight through
// Connector/C in a transaction of their own, each round's run followed by its replay (the ratio is
// the median of the rounds' ratios, 21 rounds unless told). Every transaction is rolled back, so
// every run starts from the same stock.
//   bench_estoque [items] [rounds]   (needs the private server: scripts/db start)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "bench/replay/ReplayComandos.h"
#include "framework/TransacaoHost.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Lote.h"
#include "products/uClass_Produto.h"
#include "testing/TestEnvironment.h"

namespace {

double posta(int itens, int lotes, bool log, replay::Gravacao& gravacao) {
    TClass_Produto produto(1);
    QString status;
    produto.Consultar("100", false, 0, status);
    TReg_ESTRAZ r;
    r.FG = 1;
    r.Codigo = 100;
    r.Hora = "10:00:00";
    r.Documento = "1";
    r.Operacao = OperacaoEstoque::Transferencia;
    r.CliForn = "2";
    r.Sinal = 0;
    r.Data = QDateTime::currentDateTime();
    for (int l = 0; l < lotes; ++l)
        TClass_Lote::Add_LoteToString(r.Lotes, QString("L%1").arg(l), QDate(), QDate(2030, 1, 31), 1, "",
                                      l == 0);
    TransacaoHost transacao;
    gravacao.iniciar();
    QElapsedTimer t;
    t.start();
    for (int i = 1; i <= itens; ++i) {
        produto.Processar_Quantidade(lotes == 0 ? 1 : lotes, r, i, log, status);
        if (!status.isEmpty()) {
            std::fprintf(stderr, "%s\n", status.toUtf8().constData());
            std::exit(1);
        }
    }
    const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
    gravacao.parar();
    transacao.Rollback();
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int itens = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int rodadas = argc > 2 ? std::max(1, std::atoi(argv[2])) : 21;
    mrqtest::useDatabase();
    const replay::Nucleos nucleos;
    mrqtest::execSql(
        "insert into esttdp (tdp_tipo_produto, tdp_grupo_principal) values (1, 1);"
        "insert into estcad (cad_codigo, cad_descricao, cad_tipo_produto) values (100, 'BENCH', 1);"
        "insert into estcad1 (cad_fg, cad_codigo, cad_qtde_estoque, cad_pconsumo) values (1, 100, 900000, "
        "1);");
    replay::Replay replay;
    replay::Gravacao gravacao;
    posta(10, 0, false, gravacao);  // warm-up
    struct Caso {
        int lotes;
        bool log;
        replay::Razao razao;
        std::optional<replay::Detalhe> detalhe;
    };
    std::vector<Caso> casos;
    // MRQ415_BENCH_DETALHE=1 sets each kind of statement beside its replay.
    const bool detalhar = std::getenv("MRQ415_BENCH_DETALHE") != nullptr;
    for (int lotes : {0, 1, 5})
        for (bool log : {false, true}) {
            casos.push_back({lotes, log, {}, {}});
            if (detalhar) casos.back().detalhe.emplace();
        }
    // The cases take turns round by round, so that a spell of load falls on all of them alike.
    for (int rodada = 0; rodada < rodadas; ++rodada)
        for (Caso& c : casos) {
            c.razao.run.push_back(posta(itens, c.lotes, c.log, gravacao));
            c.razao.replay.push_back(replay.reproduz(gravacao.comandos()));
            c.razao.comandos = gravacao.quantos();
            if (c.detalhe) c.detalhe->soma(gravacao, replay);
        }
    std::vector<replay::Razao> razoes;
    for (const Caso& c : casos) {
        const QByteArray caso =
            QStringLiteral("%1 items, %2 lot(s), audit %3").arg(itens).arg(c.lotes).arg(c.log ? "yes" : "no ").toUtf8();
        if (c.detalhe) c.detalhe->imprime(caso.constData());
        replay::imprime(caso.constData(), c.razao, itens);
        razoes.push_back(c.razao);
    }
    replay::imprimeRazao("estoque", razoes);
    return 0;
}
