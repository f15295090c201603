// From the call of criar_mrq415 to the screen shown and ready for the user, on the offscreen
// platform and the demo chain; median and p99 of the runs. Goal: 300 ms at p99.
//   bench_tela_abertura [runs]   (needs the private server: scripts/db start)
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "controls/ui/ApresentadorQt.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/ServicosLancamento.h"
#include "transfer_screen/ui/ProvedorServicosTela.h"
#include "transfer_screen/ui/mrq415.h"
#include "transfer_screen/ui/mrq415_entrada.h"

namespace {

void prepararDemo() {
    mrqtest::useDatabase();
    for (const char* arquivo : {"03_masterdata.sql", "07_transfer_screen_partes.sql", "10_customers.sql"}) {
        QFile demo(mrqtest::sourceDir() + "/db/demo/" + arquivo);
        demo.open(QIODevice::ReadOnly);
        mrqtest::execSql(QString::fromUtf8(demo.readAll()));
    }
    using P = ParametroHost;
    for (auto [p, v] : std::initializer_list<std::pair<P, const char*>>{
             {P::UFFilialLogada, "SP"},
             {P::FilialLogada, "1"},
             {P::FilialFisica, "1"},
             {P::UsuarioLogado, "DEMO"},
             {P::MostrarFiliaisDestino, "1"},
             {P::ListaFiliais, "002 - DROGARIA EXEMPLO CAMPINAS"},
             {P::VersaoBanco, "138.1.2.15"},
             {P::CNPJFilial, "11.222.333/0001-81"}})
        ParametrosHost::Definir(p, QString::fromUtf8(v));
}

// One call: the time until the form stands ready; the form is closed right after.
double umaAbertura() {
    QElapsedTimer relogio;
    double ms = -1;
    auto* vigia = new QTimer;
    QObject::connect(vigia, &QTimer::timeout, [&] {
        TFMRQ415* f = Form_MRQ415();
        if (!f || !f->Pronta()) return;
        ms = relogio.nsecsElapsed() / 1e6;
        vigia->stop();
        f->close();
    });
    vigia->start(0);
    TReg_ParametrosModulo par{};
    par.usuario.set("DEMO");
    par.filial = 1;
    TReg_RetornoModulo ret{};
    relogio.start();
    criar_mrq415(&ret, par);
    delete vigia;
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Registrar_ApresentadorQt();
    PoliticaCaixas::SetModo(PoliticaCaixas::Modo::Desassistido);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
    // As in the module: the services of the folders below the screen, and their objects.
    Preencher_ServicosLancamento(Servicos_Lancamento());
    prepararDemo();
    umaAbertura();  // warm-up: first connection, fonts
    std::vector<double> tempos;
    for (int i = 0; i < runs; ++i) tempos.push_back(umaAbertura());
    std::sort(tempos.begin(), tempos.end());
    const double mediana = tempos[tempos.size() / 2];
    const double p99 = tempos[std::min(tempos.size() - 1, static_cast<size_t>(tempos.size() * 0.99))];
    std::printf("tela_abertura: %d runs, median %.1f ms, p99 %.1f ms (goal p99 300 ms)\n", runs, mediana,
                p99);
    return 0;
}
