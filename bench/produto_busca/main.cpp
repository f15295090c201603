// The product search on the 200,000-product demo catalogue: the first page (the screen's 40 rows)
// of each kind of search the screen runs, through the product view with its detail statement,
// median and 99th percentile over R runs.
//   bench_produto_busca [runs]   (needs the private server: scripts/db start)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "framework/ParametrosHost.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_View_Produtos.h"
#include "testing/TestEnvironment.h"

namespace {

// Runs one kind of search `execucoes` times and prints the median and 99th percentile of the time
// spent in Select_Produtos alone. Building the filter is outside the timing. `lista` picks the
// overload with a single flag, which the branch-list case uses, instead of the one with three.
void mede(const char* nome, int execucoes, TClass_View_Produtos& view,
          const std::function<void(TParView_FiltroProdutos&)>& monta, bool lista = false) {
    std::vector<double> ms;
    int achados = 0;
    for (int i = 0; i < execucoes; ++i) {
        // A fresh filter each run: defaults from Init_Parametros, the 40-row page, then `monta`
        // last, so a case's fields are set over the defaults.
        TParView_FiltroProdutos f;
        f.Tabela = 1;
        TClass_View_Produtos::Init_Parametros(f);
        f.Limite = QStringLiteral("40");
        monta(f);
        QString status;
        QElapsedTimer t;
        t.start();
        if (lista)
            view.Select_Produtos(f, false, status);
        else
            view.Select_Produtos(f, false, false, false, status);
        // Nanoseconds divided by 1e6 give milliseconds with their fraction, so sub-millisecond
        // searches still sort apart.
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        // Only the last run's row count is printed, and it is the view's count after that run's
        // search.
        achados = view.Count();
    }
    std::sort(ms.begin(), ms.end());
    // Upper middle of the sorted times: with 100 runs this is index 50, the 51st fastest.
    const double mediana = ms[ms.size() / 2];
    // With 100 runs, 100 × 0.99 = 99 picks index 99, the slowest run. With 10 runs, 9.9 truncates
    // to 9, also the slowest.
    const double p99 = ms[std::min(ms.size() - 1, static_cast<size_t>(ms.size() * 0.99))];
    std::printf("%-34s median %7.2f ms   p99 %7.2f ms   (%d found)\n", nome, mediana, p99, achados);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // 100 runs per case unless the first argument gives a count.
    const int execucoes = argc > 1 ? std::atoi(argv[1]) : 100;
    mrqtest::useDatabase();
    QFile gerador(mrqtest::sourceDir() + "/db/demo/catalogo/catalogo_produtos.sql");
    if (!gerador.open(QIODevice::ReadOnly)) return 1;
    QElapsedTimer carga;
    carga.start();
    // Loading the demo catalogue script is timed from `carga` and reported with the product count.
    mrqtest::execSql(QString::fromUtf8(gerador.readAll()));
    // ANALYZE TABLE refreshes the server's key statistics after the bulk load, so the searches are
    // planned against the loaded rows.
    mrqtest::execSql("analyze table estcad, estcad1, estbar, ligaux, tribproduto, pbmproduto");
    std::printf("catalogue: %s products loaded in %.1f s; %d runs each\n",
                qPrintable(mrqtest::queryValue("select count(*) from estcad")), carga.elapsed() / 1000.0,
                execucoes);
    // The logged branch and its state are set in the host parameters before the view is built.
    ParametrosHost::Definir(ParametroHost::FilialLogada, "1");
    ParametrosHost::Definir(ParametroHost::UFFilialLogada, "SP");
    TReg_ParametrosModulo par{};
    par.filial = 1;
    TClass_View_Produtos view(par);

    // With an argument "sql" after the runs, prints every statement sent.
    if (argc > 2) Host_SetGanchoComando([](const QString& sql) { std::printf("%s\n", qPrintable(sql)); });
    // Two bar codes: the first case's is labelled the main one, the second case's an additional
    // one, so both kinds of lookup are measured.
    mede("bar code (main)", execucoes, view, [](auto& f) { f.CodBarra = "7890000123457"; });
    mede("bar code (additional)", execucoes, view, [](auto& f) { f.CodBarra = "7900000123460"; });
    mede("code", execucoes, view, [](auto& f) { f.Codigos = "223456"; });
    mede("name start (DIPIRONA)", execucoes, view, [](auto& f) { f.Descricao = "DIPIRONA"; });
    mede("name start, rare (TADALAFILA 1G)", execucoes, view, [](auto& f) { f.Descricao = "TADALAFILA 1G"; });
    mede("name start + part (DIP.100ML)", execucoes, view, [](auto& f) {
        f.Descricao = "DIP";
        f.Apresentacao = "100ML";
    });
    mede("name part only (.SUSP)", execucoes, view, [](auto& f) { f.Apresentacao = "AMP 60 SUSP"; });
    mede("active principle (substance)", execucoes, view, [](auto& f) { f.Substancia = 121; });
    mede("laboratory", execucoes, view, [](auto& f) { f.Laboratorios = "250"; });
    // The only case with `lista` true, so the branch-list search goes through the single-flag
    // overload.
    mede(
        "branch list, section S07", execucoes, view, [](auto& f) { f.Prateleira = "S07"; }, true);
    return 0;
}
