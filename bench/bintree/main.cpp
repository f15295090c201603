// Keyed record store: 100,000 rows inserted in key order (the worst case of an unbalanced tree),
// then listed and walked in order.
#include <benchmark/benchmark.h>

#include "framework/Class_BinTree.h"

namespace {

constexpr int kLinhas = 100000;

void preparar(TClass_BinTree& arvore) {
    arvore.Add_Campo("CODIGO", 7, TClass_BinTree::CHAVE_NUMERO);
    arvore.Add_Campo("INDICE", 6, TClass_BinTree::DADO_NUMERO);
}

void BM_InserirOrdenadoEListar(benchmark::State& state) {
    for (auto _ : state) {
        TClass_BinTree arvore;
        preparar(arvore);
        QString status;
        for (int i = 0; i < kLinhas; ++i) {
            arvore.Params({i, i});
            arvore.Inserir(status);
        }
        arvore.Listar();
        qint64 soma = 0;
        for (int i = 0; i < arvore.Count(); ++i)
            soma += arvore.Get_ValorCampo_ByIndice(1, arvore.Get_Item(i)).toInt();
        if (arvore.Count() != kLinhas || soma != qint64(kLinhas) * (kLinhas - 1) / 2)
            state.SkipWithError("listing lost rows");
        benchmark::DoNotOptimize(soma);
    }
    state.SetItemsProcessed(state.iterations() * kLinhas);
}
BENCHMARK(BM_InserirOrdenadoEListar)->Unit(benchmark::kMillisecond);

// Many equal keys (e.g. zero profit): equal keys went down one branch of the old tree.
void BM_InserirChavesIguaisEListar(benchmark::State& state) {
    for (auto _ : state) {
        TClass_BinTree arvore;
        preparar(arvore);
        QString status;
        for (int i = 0; i < kLinhas; ++i) {
            arvore.Params({0, i});
            arvore.Inserir(status);
        }
        arvore.Listar();
        benchmark::DoNotOptimize(arvore.Count());
    }
    state.SetItemsProcessed(state.iterations() * kLinhas);
}
BENCHMARK(BM_InserirChavesIguaisEListar)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
