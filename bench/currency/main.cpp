// Cost of the money type on the paths that run per item and per column read: products and
// quotients with even rounding, reading database texts, texts with two decimals, the rounding rule.
#include <benchmark/benchmark.h>

#include <QString>
#include <vector>

#include "framework/Currency.h"

namespace {

// Builds the same 1024 growing amounts for every benchmark, each raw value being i times a fixed
// factor, so all cases measure one input set.
std::vector<Currency> valores() {
    std::vector<Currency> v;
    for (int i = 1; i <= 1024; ++i)
        v.push_back(Currency::fromRaw(static_cast<std::int64_t>(i) * 7919 * 1013));
    return v;
}

// Multiplies each amount by a fixed rate, and counts one product per amount per iteration as an
// item processed.
void BM_Produto(benchmark::State& s) {
    const auto v = valores();
    const Currency taxa = Currency::fromRaw(1875);  // 0.1875
    for (auto _ : s)
        for (const Currency& c : v) benchmark::DoNotOptimize(c * taxa);
    s.SetItemsProcessed(s.iterations() * static_cast<int64_t>(v.size()));
}
BENCHMARK(BM_Produto);

void BM_Quociente(benchmark::State& s) {
    const auto v = valores();
    // At the scale the rate's comment shows (raw 1875 is 0.1875), raw 30000 is the divisor 3.
    const Currency divisor = Currency::fromRaw(30000);
    for (auto _ : s)
        for (const Currency& c : v) benchmark::DoNotOptimize(c / divisor);
    s.SetItemsProcessed(s.iterations() * static_cast<int64_t>(v.size()));
}
BENCHMARK(BM_Quociente);

// Builds the texts once, outside the timed loop, from the amounts printed with four decimals, so
// only the parsing is timed.
void BM_LerTextoDoBanco(benchmark::State& s) {
    std::vector<QString> textos;
    for (const Currency& c : valores()) textos.push_back(c.toString(4));
    for (auto _ : s)
        for (const QString& t : textos) benchmark::DoNotOptimize(Currency::fromDbText(t));
    s.SetItemsProcessed(s.iterations() * static_cast<int64_t>(textos.size()));
}
BENCHMARK(BM_LerTextoDoBanco);

void BM_TextoDuasCasas(benchmark::State& s) {
    const auto v = valores();
    for (auto _ : s)
        for (const Currency& c : v) benchmark::DoNotOptimize(c.toString(2));
    s.SetItemsProcessed(s.iterations() * static_cast<int64_t>(v.size()));
}
BENCHMARK(BM_TextoDuasCasas);

// Rounds each amount to two decimals, timing only the rounding rule.
void BM_ArredondaCasas(benchmark::State& s) {
    const auto v = valores();
    for (auto _ : s)
        for (const Currency& c : v) benchmark::DoNotOptimize(Arredonda_Casas(2, c));
    s.SetItemsProcessed(s.iterations() * static_cast<int64_t>(v.size()));
}
BENCHMARK(BM_ArredondaCasas);

}  // namespace

BENCHMARK_MAIN();
