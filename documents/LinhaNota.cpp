#include "documents/LinhaNota.h"

#include <utility>

namespace LinhaNota {

void ICMSPorFaixa(MapaLinha::Linha& linha, const std::array<Currency, 7>& bases,
                  const std::array<Currency, 7>& valores, const std::array<Currency, 7>& aliquotas) {
    const std::pair<const char*, const std::array<Currency, 7>*> grupos[] = {
        {"base_icm", &bases}, {"vlr_icm", &valores}, {"per_icm", &aliquotas}};
    for (const auto& [grupo, faixa] : grupos)
        for (int i = 1; i <= 5; ++i) {
            const QString nome = QLatin1String(grupo) + QString::number(i);
            linha.decimal(QStringLiteral("lct_") + nome, nome, (*faixa)[i - 1]);
        }
}

}  // namespace LinhaNota
