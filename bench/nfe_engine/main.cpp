// The NF-e engine from blocks to a signed, schema-valid XML file: the command texts of a transfer
// of N items (CST 00 with FCP and CST 60 with two lots, alternately) sent through QuorFormatTx,
// then CNFe_AssinarXML, CNFe_GerarXML and CNFe_ValidarXML; N = 1, 10, 100 and 990 (the layout's
// maximum), 20 runs each, median reported. The engine's own clock splits each run: reading and
// checking the blocks and building the tree (our code), signing (xmlsec), schema validation and
// writing the file (libxml2, also shown apart). Goal: at most 10 ms for 100 items, linear in the items.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "platform/services/sefaz/NFeTeste.h"

using namespace nfeteste;

namespace {

Ambiente* g_ambiente = nullptr;
Motor* g_motor = nullptr;

// The blocks of note `numero` of `itens` items, ready to send.
std::vector<std::pair<std::string, Pares>> Nota(int itens, int numero = 777) {
    std::vector<std::pair<std::string, Pares>> blocos = {{"CNFe_SetNFe_IdNF", IdNF(numero)},
                                                         {"CNFe_SetNFe_Emitente", Emitente()},
                                                         {"CNFe_SetNFe_Destinatario", Destinatario()}};
    for (int i = 1; i <= itens; ++i)
        blocos.emplace_back("CNFe_SetNFe_Item", i % 2 ? ItemCst00(i) : ItemCst60(i));
    const int pares = itens / 2, impares = itens - pares;
    const std::string vProd = std::to_string(impares * 100 + pares * 60);
    const std::string vBC = std::to_string(impares * 100);
    // Each CST 00 item has PIS 1.65 and COFINS 7.60; each CST 60 item FCP-ST withheld before of 1.00.
    const auto reais = [](int centavos) {
        return std::to_string(centavos / 100) + "." + std::to_string(100 + centavos % 100).substr(1);
    };
    blocos.emplace_back("CNFe_SetNFe_TotalNF",
                        Totais(vProd, vBC, std::to_string(impares * 18), std::to_string(impares * 2),
                               reais(impares * 165), reais(impares * 760), std::to_string(pares)));
    blocos.emplace_back("CNFe_SetNFe_Transporte", Transporte());
    blocos.emplace_back("CNFe_SetNFe_TransporteVolumes", Volumes());
    blocos.emplace_back("CNFe_SetNFe_FormaPgto", Pagamento());
    blocos.emplace_back("CNFe_SetNFe_InfoAdicional", InfoAdicional());
    return blocos;
}

void BM_BlocosAoXmlAssinadoEValido(benchmark::State& state) {
    const int itens = static_cast<int>(state.range(0));
    // The command texts are made before the clock runs: the module's side is not measured here.
    // Every run is a new note (its own number, key and file), as in use: writing over the file
    // of the same key again costs the file system a flush of its own (ext4 here: 0.3 to 5 ms).
    static int numero = 1000;
    std::vector<std::string> textos;
    for (const auto& [comando, pares] : Nota(itens, ++numero)) {
        std::string t = "@#@CNFe_Comando=" + comando + "@#@";
        for (const auto& [n, v] : pares) t += n + "=" + v + "@#@";
        textos.push_back(Win1252::encode(QString::fromStdString(t)).toStdString());
    }
    Motor& m = *g_motor;
    m.Enviar("CNFe_TemposInternos");
    double blocos = 0, arvore = 0, esquema = 0, gravacao = 0, xmlsec = 0;
    for (auto _ : state) {
        for (const std::string& t : textos) benchmark::DoNotOptimize(m.Texto(t));
        for (const char* c : {"CNFe_AssinarXML", "CNFe_GerarXML", "CNFe_ValidarXML"}) {
            const auto r = m.Enviar(c);
            if (r.at("CNFe_Retorno_ShortString") != "")
                state.SkipWithError(r.at("CNFe_Retorno_ShortString").c_str());
        }
        state.PauseTiming();
        const auto tempos = m.Enviar("CNFe_TemposInternos");
        const auto us = [&](const char* k) { return std::stod(tempos.at(k)) / 1000.0; };
        blocos += us("CNFe_Tempo_Comandos");
        arvore += us("CNFe_Tempo_Montagem");
        xmlsec += us("CNFe_Tempo_Assinatura");
        esquema += us("CNFe_Tempo_Esquema");
        gravacao += us("CNFe_Tempo_Gravacao");
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["nosso_ms"] = (blocos + arvore) / n;
    state.counters["blocos_ms"] = blocos / n;
    state.counters["arvore_ms"] = arvore / n;
    state.counters["xmlsec_ms"] = xmlsec / n;
    state.counters["libxml2_ms"] = (esquema + gravacao) / n;
    state.counters["esquema_ms"] = esquema / n;
    state.counters["gravacao_ms"] = gravacao / n;
    state.counters["itens"] = itens;
}
BENCHMARK(BM_BlocosAoXmlAssinadoEValido)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(990)
    ->Iterations(1)
    ->Repetitions(20)
    ->ComputeStatistics("min",
                        [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Ambiente ambiente;
    Motor motor(ambiente.Motor());
    g_ambiente = &ambiente;
    g_motor = &motor;
    motor.Enviar("CNFe_SetNFe_Config", Configuracao(ambiente.arquivoA1, kSenhaA1));
    // Warm: the certificate is read and the schema compiled once per process, not per note.
    for (const auto& [c, p] : Nota(1)) motor.Enviar(c, p);
    motor.Enviar("CNFe_ValidarXML");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
