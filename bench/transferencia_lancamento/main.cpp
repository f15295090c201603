// A paper transfer note posted as the screen posts it, in one transaction: counter read for
// update, free-number probe, counter stored, header with the central-server check (stand-in on
// loopback), then item and item tax per line. Prints the time the counter row stays locked per
// note and the time per item, for notes of several sizes.
//   bench_transferencia_lancamento [notes per size]   (needs the private server: scripts/db start)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>

#include "documents/uClass_Transferencia.h"
#include "framework/ParametrosHost.h"
#include "framework/TransacaoHost.h"
#include "platform/host/dk_cmyf.h"
#include "platform/services/central/ServidorCentralSeq.h"
#include "testing/TestEnvironment.h"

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

    using T = TipoOperacaoTransf;
    TClass_Transferencia t(1);
    for (int itens : {1, 10, 100, 300}) {
        qint64 travado = 0;
        qint64 porItens = 0;
        for (int n = 0; n < notas; ++n) {
            QElapsedTimer relogio;
            relogio.start();
            TransacaoHost transacao;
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
            t.Lancar_CapaNota_Fiscal(capa, st);
            if (!st.isEmpty()) {
                std::fprintf(stderr, "%s\n", qPrintable(st));
                return 1;
            }
            const qint64 antesItens = relogio.nsecsElapsed();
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
            porItens += relogio.nsecsElapsed() - antesItens;
            transacao.Commit();
            travado += relogio.nsecsElapsed();
        }
        std::printf(
            "%3d items: counter locked %.2f ms per note, %.3f ms per item (item + tax row), %d notes\n",
            itens, travado / 1e6 / notas, porItens / 1e6 / notas / itens, notas);
    }
    Host_Finalizar();
    return 0;
}
