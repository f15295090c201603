#pragma once
// Host parameters read by the print engine.

namespace ParametrosImpressao {

// "1": the logged user may not print reports.
constexpr int kImpressaoBloqueada = 13;
// "1": the logged user may not save reports to files.
constexpr int kGravacaoBloqueada = 14;

}  // namespace ParametrosImpressao
