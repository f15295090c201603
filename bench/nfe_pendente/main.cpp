// The pending-NF-e check of the posting run (TClass_NFe::ExisteNFePendente) on a chain of 50
// branches and 1,000,000 stored NF-e records: 20,000 per branch, nearly all authorised, with a few
// pending notes in some branches, branches in production and in homologation, and one branch without
// configuration (production) whose 2,000 rejected homologation test notes the check must pass over. Every
// branch is asked in turn; the time of each check is kept and the median, p99 and worst printed against the
// goal of 5 ms at p99.
//   bench_nfe_pendente [rounds] [records]   (needs the private server: scripts/db start)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fiscal/uClass_NFe.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

constexpr int kFiliais = 50;

// The chain's records, made by the server itself: branch = n mod 50 + 1; every 5,000th record of
// branches 1 to 10 is pending (not answered or rejected), branch 49 holds 2,000 rejected
// homologation test notes (sale side, type 12), and the rest are authorised transfers, sales and
// entries of the NF-e types.
void povoa(int registros) {
    mrqtest::execSql("delete from nfelct; delete from parnfe");
    mrqtest::execSql(
        QStringLiteral(
            "insert into nfelct (lct_fg, lct_nota, lct_tipo, lct_serie, lct_base_oper, lct_situacao, "
            "lct_chave_nfe, lct_dt_processamento, lct_dt_emissao, lct_vlr_nota) "
            "select seq mod %1 + 1, seq, elt(seq mod 3 + 1, 9, 4, 14), '1', elt(seq mod 3 + 1, 2, 0, 1), "
            "if(seq mod %1 < 10 and seq mod 5000 < %1, if(seq mod 2, 0, 3), 1), "
            "lpad(seq, 44, '3'), '2026-12-01', '2026-12-01', 100 from seq_1_to_%2")
            .arg(kFiliais)
            .arg(registros));
    mrqtest::execSql(
        QStringLiteral("update nfelct set lct_tipo = 12, lct_base_oper = 0, lct_situacao = 3 where lct_fg = "
                       "49 and lct_nota mod "
                       "1000 < 100"));
    // Odd branches work in production, even ones in homologation; branch 49 has no configuration.
    mrqtest::execSql(
        QStringLiteral("insert into parnfe (nfe_fg, nfe_ambiente) select seq, seq mod 2 = 0 from "
                       "seq_1_to_%1 where seq <> 49")
            .arg(kFiliais));
    mrqtest::execSql("analyze table nfelct");
}

double percentil(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rodadas = argc > 1 ? std::atoi(argv[1]) : 40;
    const int registros = argc > 2 ? std::atoi(argv[2]) : 1000000;
    mrqtest::useDatabase();
    QElapsedTimer t;
    t.start();
    povoa(registros);
    std::printf("%s records in %d branches made in %.1f s\n",
                qPrintable(mrqtest::queryValue("select count(*) from nfelct")), kFiliais,
                static_cast<double>(t.elapsed()) / 1000.0);
    std::printf(
        "pending records: %s (branch 49, rejected homologation notes: %s)\n",
        qPrintable(mrqtest::queryValue("select count(*) from nfelct where lct_situacao in (-1,0,2,3)")),
        qPrintable(mrqtest::queryValue(
            "select count(*) from nfelct where lct_fg = 49 and lct_situacao = 3 and lct_tipo = 12")));
    std::printf(
        "index of the check: %s\n",
        qPrintable(mrqtest::queryRows("explain select lct_nota from nfelct where lct_fg=49 and lct_situacao "
                                      "in (-1,0,3,2) limit 1")
                       .value(0)
                       .value(5)));

    TClass_NFe driver(1, "1", false, false, false, QString(), false, nullptr);
    int comandos = 0;
    Host_SetGanchoComando([&](const Host_Comando&) { ++comandos; });
    std::vector<double> ms, filial49;
    int pendentes = 0;
    for (int r = 0; r < rodadas; ++r)
        for (int filial = 1; filial <= kFiliais; ++filial) {
            t.restart();
            pendentes += driver.ExisteNFePendente(filial);
            ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
            if (filial == 49) filial49.push_back(ms.back());
        }
    Host_SetGanchoComando({});
    const double p99 = percentil(ms, 0.99);
    std::printf("%zu checks, %.1f statements each; branches with pending NF-e: %d of %d\n", ms.size(),
                static_cast<double>(comandos) / static_cast<double>(ms.size()), pendentes / rodadas,
                kFiliais);
    std::printf("check: median %.3f ms, p99 %.3f ms, worst %.3f ms (goal: p99 at most 5 ms)\n",
                percentil(ms, 0.5), p99, *std::max_element(ms.begin(), ms.end()));
    std::printf("branch 49 alone (passes over its 2,000 homologation notes): median %.3f ms, p99 %.3f ms\n",
                percentil(filial49, 0.5), percentil(filial49, 0.99));
    return p99 <= 5.0 ? 0 : 1;
}
