// A paper transfer note posted as the screen posts it, in one transaction: counter read for
// update, free-number probe, counter stored, header with the central-server check (stand-in on
// loopback), then item and item tax per line. Prints the time the counter row stays locked per
// note and the time per item, for notes of several sizes (committed notes); then, for each size,
// notes posted and rolled back with the host library's statement trace on, beside the same
// statements replayed straight through Connector/C: statements per line and the ratio of the
// run's time inside the transaction to the replay. The central-server check is no statement (the
// replay cannot send it): its wait is shown apart and left out of the run's time.
//   bench_transferencia_lancamento [notes per size]   (needs the private server: scripts/db start)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/replay/ReplayComandos.h"
#include "documents/uClass_Transferencia.h"
#include "framework/ParametrosHost.h"
#include "framework/TransacaoHost.h"
#include "platform/host/dk_cmyf.h"
#include "platform/services/central/ServidorCentralSeq.h"
#include "testing/TestEnvironment.h"

namespace {

using T = TipoOperacaoTransf;

qint64 agoraNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Tempos {
    qint64 nota = 0;     // from the begin to the end of the last line
    qint64 itens = 0;    // the lines alone
    qint64 central = 0;  // the header's wait for the central server (before its first statement)
};

// One note inside the caller's transaction.
Tempos posta(TClass_Transferencia& t, int itens, const replay::Gravacao* gravacao) {
    Tempos tempos;
    const qint64 inicio = agoraNs();
    QString st;
    int numero = t.Get_SequenciaLcto_NoTransaction(7, T::Transferencia, nullptr, "--");
    TReg_ChaveTransf chave{7, numero, T::Transferencia, "--"};
    for (t.ConsultarNota(chave, st); st != QLatin1String("<.EOF.>"); t.ConsultarNota(chave, st))
        chave.Nota = ++numero;
    t.Set_SequenciaLcto_NoTransaction(7, T::Transferencia, st, nullptr, "--", numero + 1);
    TReg_ESTLCT1t capa;
    static_cast<TReg_ChaveTransf&>(capa) = chave;
    capa.Vendedor = 1;
    capa.FGOrigem = 7;
    capa.ValorNota = Currency::fromInteger(10 * itens);
    capa.DataEmissao = QDateTime::currentDateTime();
    const std::size_t antesCapa = gravacao ? gravacao->quantos() : 0;
    const qint64 inicioCapa = agoraNs();
    t.Lancar_CapaNota_Fiscal(capa, st);
    if (!st.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(st));
        std::exit(1);
    }
    if (gravacao && gravacao->quantos() > antesCapa)
        tempos.central = gravacao->comandos()[antesCapa].momentoNs - inicioCapa;
    const qint64 antesItens = agoraNs();
    for (int seq = 1; seq <= itens; ++seq) {
        TReg_ESTLCT2t item;
        item.Sequencia = seq;
        item.Produto = seq;
        item.Quantidade = 1;
        item.ValorTotal = Currency::fromInteger(10);
        t.Lancar_ItensNota_Fiscal(capa, item, st);
        TReg_ESTLCT3t imposto;
        static_cast<TReg_ChaveTransf&>(imposto) = chave;
        imposto.Sequencia = seq;
        imposto.CFOP = QStringLiteral("5152");
        t.Lancar_InfoImposto_Nota_Fiscal(capa, imposto, st);
    }
    const qint64 fim = agoraNs();
    tempos.itens = fim - antesItens;
    tempos.nota = fim - inicio;
    return tempos;
}

// Committed notes: how long the counter row stays locked, and the time per line.
void figuras(TClass_Transferencia& t, int itens, int notas) {
    qint64 travado = 0, porItens = 0;
    for (int n = 0; n < notas; ++n) {
        const qint64 inicio = agoraNs();
        TransacaoHost transacao;
        porItens += posta(t, itens, nullptr).itens;
        transacao.Commit();
        travado += agoraNs() - inicio;
    }
    std::printf("%3d items: counter locked %.2f ms per note, %.3f ms per item (item + tax row), %d notes\n",
                itens, travado / 1e6 / notas, porItens / 1e6 / notas / itens, notas);
}

// Rolled-back notes with the trace on, each replayed: statements per line and run/replay.
replay::Razao razao(TClass_Transferencia& t, int itens, int notas, replay::Replay& rp) {
    replay::Gravacao gravacao;
    replay::Razao r;
    std::vector<double> central;
    for (int n = 0; n < notas; ++n) {
        TransacaoHost transacao;
        gravacao.iniciar();
        const Tempos tempos = posta(t, itens, &gravacao);
        gravacao.parar();
        transacao.Rollback();
        r.run.push_back((tempos.nota - tempos.central) / 1e6);
        central.push_back(tempos.central / 1e6);
        r.replay.push_back(rp.reproduz(gravacao.comandos()));
        r.comandos = gravacao.quantos();
    }
    // Per line: what a note of this size sends beyond a note of one line, shown by the caller.
    std::printf("%3d items: %zu statements per note, central-server check %.3f ms (not in the run), ", itens,
                r.comandos, replay::mediana(central));
    const QByteArray caso = QStringLiteral("%1 items").arg(itens).toUtf8();
    replay::imprime(caso.constData(), r, itens);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int notas = argc > 1 ? std::atoi(argv[1]) : 20;
    mrqtest::useDatabase();
    mrqservices::ServidorCentralSeq central;
    const int porta = central.iniciar();
    ParametrosHost::Definir(ParametroHost::EnderecoServidorCentral,
                            QStringLiteral("http://127.0.0.1:%1/seq/").arg(porta));
    ParametrosHost::Definir(ParametroHost::FilialLogada, QStringLiteral("7"));
    ParametrosHost::Definir(ParametroHost::FilialFisica, QStringLiteral("7"));
    ParametrosHost::Definir(ParametroHost::SerieNaChave, QStringLiteral("0"));
    ParametrosHost::Definir(ParametroHost::IntegracaoKV7, QStringLiteral("0"));

    TClass_Transferencia t(1);
    for (int itens : {1, 10, 100, 300}) figuras(t, itens, notas);

    replay::Replay rp;
    std::vector<replay::Razao> casos;
    std::size_t comandos1 = 0;
    for (int itens : {1, 10, 100, 300}) {
        casos.push_back(razao(t, itens, notas, rp));
        if (itens == 1)
            comandos1 = casos.back().comandos;
        else
            std::printf("    %.2f statements per line beyond the note of one line\n",
                        double(casos.back().comandos - comandos1) / (itens - 1));
    }
    replay::imprimeRazao("transferencia_lancamento", casos);
    Host_Finalizar();
    return 0;
}
