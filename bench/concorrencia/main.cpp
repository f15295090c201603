// Terminals posting at once, each a process of its own with its own connection: 1, 2, 4 and 8
// terminals, each of a branch of its own and then all of one branch, each terminal posting in turn a
// paper transfer note through the screen's run (a line without lots, a line with two lots), a stock
// posting without lots, a note, a stock posting with lots. Prints the postings per second of each
// run, and what the database holds against what the terminals were told: failed postings, duplicate
// and skipped note numbers, lost stock. Then the ratios of 8 terminals to 1 (the medians of the
// rounds: a short run of one terminal meets a quiet moment of a busy machine more often than a long
// one): of different branches (goal on 8 cores: at least 4) and of one branch (whose note counter
// serialises the notes by design; goal: not below 1). The machine's load average is printed before
// and after: other work on the machine moves the figures.
//   bench_concorrencia [postings per terminal, 100] [terminal counts, 1,2,4,8] [rounds, 1]
//   (needs the private server: scripts/db start). Exit status 1 when any run was not clean.
#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "transfer_screen/tests/Terminais.h"

namespace {

QString carga() {
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(u' ', 0, 2)
                                       : QStringLiteral("?");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int postagens = argc > 1 ? std::max(4, std::atoi(argv[1])) : 100;
    std::vector<int> quantos;
    for (const QString& t : QString::fromLocal8Bit(argc > 2 ? argv[2] : "1,2,4,8").split(u','))
        if (t.toInt() > 0) quantos.push_back(t.toInt());
    const int rodadas = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
    std::printf("load average before: %s\n", qPrintable(carga()));

    terminais::Cenario cenario;
    bool limpo = true;
    // Postings per second by mode and terminal count, one figure per round.
    std::map<bool, std::map<int, std::vector<double>>> figuras;
    for (int rodada = 1; rodada <= rodadas; ++rodada)
        for (bool propria : {true, false})
            for (int n : quantos) {
                const terminais::Conferencia c = cenario.Executar(n, postagens, propria);
                std::printf(
                    "round %d, %d terminal(s) %-16s %7.1f postings/s (%d in %.2f s); failed %d, duplicate "
                    "numbers %d, "
                    "gaps %d, notes in the database %d of %d told, lost stock %lld\n",
                    rodada, n, propria ? "of own branches:" : "of one branch:", c.PorSegundo(), c.postados,
                    c.segundos, c.falhas, c.duplicados, c.lacunas, c.notasNaBase, c.notasInformadas,
                    static_cast<long long>(c.estoquePerdido));
                for (const QString& m : c.mensagens) std::printf("    %s\n", qPrintable(m.left(300)));
                std::fflush(stdout);
                limpo = limpo && c.Limpa();
                figuras[propria][n].push_back(c.PorSegundo());
            }
    std::printf("load average after: %s\n", qPrintable(carga()));
    const auto mediana = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    const auto razao = [&](bool propria) {
        auto& porN = figuras[propria];
        const int maior = quantos.empty() ? 0 : *std::max_element(quantos.begin(), quantos.end());
        const double um = mediana(porN[1]);
        return um > 0 ? mediana(porN[maior]) / um : 0.0;
    };
    std::printf("ratio concorrencia_uma_filial: %.2f\n", razao(false));
    std::printf("ratio concorrencia: %.2f\n", razao(true));
    return limpo ? 0 : 1;
}
