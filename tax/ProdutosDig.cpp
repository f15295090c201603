#include "tax/ProdutosDig.h"

#include <cstdlib>

Currency Arredonda_Valor(Currency valor, int casas) {
    return Arredonda_Casas(std::abs(casas), valor, Desempate::Par);
}

void TInfoExcluirICMSBasePISCOFINS::Limpa() {
    Excluido = false;
    BasePISCOFINS = Currency();
    ValorICMSExcluido = Currency();
}

std::unique_ptr<TInfoExcluirICMSBasePISCOFINS> TInfoExcluirICMSBasePISCOFINS::Clone() const {
    return std::make_unique<TInfoExcluirICMSBasePISCOFINS>(*this);
}

void TInfoExcluirICMSBasePISCOFINS::Get_InfoString(QString& texto) const {
    texto.clear();
    if (ValorICMSExcluido > Currency())
        texto = QStringLiteral("V_ICMS=") + ValorICMSExcluido.toString(2) + QLatin1Char('|');
}
