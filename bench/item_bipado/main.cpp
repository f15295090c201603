// A scanned bar code on the 200,000-product demo catalogue: the time from the Enter in the barcode
// edit to the line shown with its CFOP and taxes, on the offscreen platform, over N scans into one
// note (so that the last scans meet a long list); median and p99, and the last scans against the
// first ones. Goal: 15 ms at p99, and the 500th scan no slower than the 10th.
//   bench_item_bipado [scans]   (needs the private server: scripts/db start)
// Under callgrind (--collect-atstart=no) it counts four windows apart, each dumped on its own:
// scan 10, scans 51-100 (the list already fills its window), the last scans but one, the last
// scan; compare the totals per scan.
#include <time.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define ITEM_BIPADO_CALLGRIND 1
#endif

#include "controls/ui/ApresentadorQt.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/ServicosLancamento.h"
#include "transfer_screen/ui/FitaDetalheView.h"
#include "transfer_screen/ui/ProvedorServicosTela.h"
#include "transfer_screen/ui/mrq415.h"

namespace {

bool executar(const QString& arquivo) {
    QFile f(mrqtest::sourceDir() + "/db/demo/" + arquivo);
    if (!f.open(QIODevice::ReadOnly)) return false;
    mrqtest::execSql(QString::fromUtf8(f.readAll()));
    return true;
}

bool prepararDemo() {
    mrqtest::useDatabase();
    for (const char* arquivo : {"03_masterdata.sql", "03_masterdata_cadastros.sql", "04_products.sql",
                                "07_transfer_screen_partes.sql", "07_transfer_screen_tributacao.sql",
                                // A transfer's first line checks the operation's cash account and box.
                                "07_transfer_screen_processar.sql", "10_customers.sql", "11_payments.sql"})
        if (!executar(QString::fromLatin1(arquivo))) return false;
    QElapsedTimer carga;
    carga.start();
    if (!executar(QStringLiteral("catalogo/catalogo_produtos.sql"))) return false;
    mrqtest::execSql("analyze table estcad, estcad1, estbar, ligaux, tribproduto, estlot");
    std::printf("catalogue: %s products loaded in %.1f s\n",
                qPrintable(mrqtest::queryValue("select count(*) from estcad")), carga.elapsed() / 1000.0);
    using P = ParametroHost;
    for (auto [p, v] : std::initializer_list<std::pair<P, const char*>>{
             {P::UFFilialLogada, "SP"},
             {P::FilialLogada, "1"},
             {P::FilialFisica, "1"},
             {P::UsuarioLogado, "DEMO"},
             {P::MostrarFiliaisDestino, "1"},
             {P::ListaFiliais, "002 - DROGARIA EXEMPLO CAMPINAS"},
             {P::VersaoBanco, "138.1.2.15"},
             {P::GrupoPrincipalProduto, "1"},  // a product short of stock still goes
             {P::CNPJFilial, "11.222.333/0001-81"}})
        ParametrosHost::Definir(p, QString::fromUtf8(v));
    return true;
}

// The form with a recipient in the branch's state and the CFOP box loaded, scanning with
// "add 1 automatically" on.
std::unique_ptr<TFMRQ415> abrirNota() {
    TReg_ParametrosModulo par{};
    par.usuario.set("DEMO");
    par.filial = 1;
    auto f = std::make_unique<TFMRQ415>(nullptr, par);
    f->FormCreate();
    f->show();
    // A recipient of the register without the register's rows.
    struct ClienteExemplo : TCadastroClientes {
        TClienteNota PorMatricula(const QString& matricula, const TReg_ParametrosModulo&) override {
            TClienteNota c;
            c.Encontrado = true;
            c.Codigo = c.Matricula = matricula;
            c.Nome = QStringLiteral("CLIENTE EXEMPLO");
            c.UF = QStringLiteral("SP");
            return c;
        }
    };
    Servicos_Lancamento().Clientes = std::make_shared<ClienteExemplo>();
    auto* matricula = f->findChild<QLineEdit*>(QStringLiteral("ovtMatricula"));
    matricula->setFocus();
    matricula->setText(QStringLiteral("55"));
    QTest::keyClick(matricula, Qt::Key_Return);
    f->LoadNaturezaOperacao(f->findChild<QComboBox*>(QStringLiteral("BoxCFOPItem")), QStringLiteral("SP"));
    f->findChild<QCheckBox*>(QStringLiteral("chSomar"))->setChecked(true);
    // The destination branch first: without it every scan is refused before the chain runs.
    auto* filial = f->findChild<QComboBox*>(QStringLiteral("BoxFilial"));
    const QSignalBlocker quieto(filial);
    filial->setCurrentIndex(1);
    return f;
}

// Catalogue products of a type without lot control (seq = 3 mod 20: generics), one per scan.
// Inactive products (one in 97) are refused, as they should be: they are skipped here.
QString codigoBarras(int i) {
    static std::vector<int> seqs;
    for (int seq = seqs.empty() ? 3 : seqs.back() + 20; static_cast<int>(seqs.size()) <= i; seq += 20)
        if (seq % 97 != 0) seqs.push_back(seq);
    return QStringLiteral("789") +
           QString::number(seqs[static_cast<size_t>(i)]).rightJustified(10, QLatin1Char('0'));
}

// CPU time of this thread: the module's own work, apart from the server and the machine's load.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Instruction counting of chosen scans when run under callgrind; nothing otherwise.
class ContagemCallgrind {
public:
    explicit ContagemCallgrind(int bipes) : bipes_(bipes) {}
    void Inicio(int i) {
#ifdef ITEM_BIPADO_CALLGRIND
        if (Contada(i)) CALLGRIND_TOGGLE_COLLECT;
#else
        (void)i;
#endif
    }
    void Fim(int i) {
#ifdef ITEM_BIPADO_CALLGRIND
        if (!Contada(i)) return;
        CALLGRIND_TOGGLE_COLLECT;
        if (i == 9) CALLGRIND_DUMP_STATS_AT("scan 10");
        if (i == 99) CALLGRIND_DUMP_STATS_AT("scans 51-100");
        if (i == bipes_ - 2) CALLGRIND_DUMP_STATS_AT("last scans but one");
        if (i == bipes_ - 1) CALLGRIND_DUMP_STATS_AT("last scan");
#else
        (void)i;
#endif
    }

private:
    bool Contada(int i) const { return i == 9 || (i >= 50 && i < 100) || i >= bipes_ - 50; }
    int bipes_;
};

double percentil(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(v.size() * p))];
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Registrar_ApresentadorQt();
    PoliticaCaixas::SetModo(PoliticaCaixas::Modo::Desassistido);
    const int bipes = argc > 1 ? std::max(20, std::atoi(argv[1])) : 500;
    Preencher_ServicosLancamento(Servicos_Lancamento());
    if (!prepararDemo()) return 1;
    auto f = abrirNota();
    auto* barra = f->findChild<QLineEdit*>(QStringLiteral("ovtBarra"));
    auto* lista = f->findChild<TFitaDetalheView*>(QStringLiteral("ViewProdutos"));
    QApplication::processEvents();
    std::vector<double> ms, cadeia, cpu;
    int comandos = 0;
    std::vector<int> porBipe;
    const bool mostrar = qEnvironmentVariableIsSet("ITEM_BIPADO_SQL");
    Host_SetGanchoComando([&](const QString& sql) {
        ++comandos;
        if (mostrar && porBipe.size() == 100) std::printf("    %s\n", qPrintable(sql.simplified().left(110)));
    });
    int semLinha = 0;
    ContagemCallgrind contagem(bipes);
    for (int i = 0; i < bipes; ++i) {
        barra->setFocus();
        barra->setText(codigoBarras(i));
        comandos = 0;
        QElapsedTimer t;
        const double cpu0 = cpuMs();
        contagem.Inicio(i);
        t.start();
        QTest::keyClick(barra, Qt::Key_Return);
        cadeia.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        QApplication::processEvents();  // the new row painted
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        contagem.Fim(i);
        cpu.push_back(cpuMs() - cpu0);
        porBipe.push_back(comandos);
        if (f->Estado().QtdeItens() != i + 1 - semLinha) ++semLinha;
    }
    const auto cfop = [&](int i) {
        const TProdutos_Dig& l = f->Estado().Item(i);
        return l.NotaImposto && l.NotaImposto->CFOP ? l.NotaImposto->CFOP->lct_cfop_lcto : 0;
    };
    const int linhas = f->Estado().QtdeItens();
    int comCFOP = 0;
    for (int i = 0; i < linhas; ++i) comCFOP += cfop(i) != 0 ? 1 : 0;
    const std::vector<double> primeiros(ms.begin() + 5,
                                        ms.begin() + 55 > ms.end() ? ms.end() : ms.begin() + 55);
    const std::vector<double> ultimos(ms.end() - std::min<size_t>(50, ms.size()), ms.end());
    std::printf("item_bipado: %d scans into one note, %d lines (%d with a CFOP), %d rows shown, %d refused\n",
                bipes, linhas, comCFOP, lista->QtdeLinhas(), semLinha);
    if (semLinha > 0) {
        QFile log(Host_ArquivoLog());
        log.open(QIODevice::ReadOnly);
        const QStringList linhas = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'));
        int mostradas = 0;
        for (const QString& l : linhas)
            if (l.contains(QLatin1String("Caixa")) && mostradas++ < 3)
                std::printf("  %s\n", qPrintable(l.left(300)));
    }
    // Figures of refused scans would measure the refusal, not the chain.
    if (linhas < bipes / 2) {
        std::fprintf(stderr, "item_bipado: most scans were refused; the figures would not be the chain's\n");
        return 1;
    }
    std::printf("item_bipado: statements per scan: first %d, last %d\n", porBipe.front(), porBipe.back());
    std::printf("item_bipado: median %.2f ms, p99 %.2f ms, max %.2f ms (goal p99 15 ms)\n",
                percentil(ms, 0.5), percentil(ms, 0.99), percentil(ms, 1.0));
    std::printf(
        "item_bipado: scan 10 %.2f ms, scan %d %.2f ms; median of scans 6-55 %.2f ms, of the last 50 "
        "%.2f ms\n",
        ms[9], bipes, ms.back(), percentil(primeiros, 0.5), percentil(ultimos, 0.5));
    const std::vector<double> cadeiaInicio(cadeia.begin() + 5,
                                           cadeia.begin() + std::min<size_t>(55, cadeia.size()));
    const std::vector<double> cadeiaFim(cadeia.end() - std::min<size_t>(50, cadeia.size()), cadeia.end());
    std::printf(
        "item_bipado: the chain alone (before painting): median %.2f ms, p99 %.2f ms; scans 6-55 %.2f ms, "
        "last 50 %.2f ms\n",
        percentil(cadeia, 0.5), percentil(cadeia, 0.99), percentil(cadeiaInicio, 0.5),
        percentil(cadeiaFim, 0.5));
    const std::vector<double> cpuInicio(cpu.begin() + 5, cpu.begin() + std::min<size_t>(55, cpu.size()));
    const std::vector<double> cpuFim(cpu.end() - std::min<size_t>(50, cpu.size()), cpu.end());
    std::printf(
        "item_bipado: CPU of the module per scan: median %.2f ms; scans 6-55 %.2f ms, last 50 %.2f ms\n",
        percentil(cpu, 0.5), percentil(cpuInicio, 0.5), percentil(cpuFim, 0.5));
    std::printf("ratio item_bipado: %.2f\n", percentil(ultimos, 0.5) / percentil(primeiros, 0.5));
    f->Estado().Free_CreatePtr();
    return 0;
}
