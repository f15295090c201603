#pragma once
// The entered item line of the tax engine and its rounding rule.

#include <QString>
#include <memory>

#include "framework/Currency.h"

// The tax engine's rounding of money: to `casas` decimals (a negative count as its absolute value),
// an exact half to the even neighbour. On ten-thousandths a half is exact, so no tolerance is
// needed; four places or more leave the amount as it is.
Currency Arredonda_Valor(Currency valor, int casas = 2);

// The ICMS excluded from an item's PIS/COFINS base.
class TInfoExcluirICMSBasePISCOFINS {
public:
    TInfoExcluirICMSBasePISCOFINS() { Limpa(); }

    void Limpa();
    std::unique_ptr<TInfoExcluirICMSBasePISCOFINS> Clone() const;
    // "V_ICMS=<amount 0.00>|" when an amount was excluded, else "".
    void Get_InfoString(QString& texto) const;

    bool Excluido = false;
    Currency BasePISCOFINS;
    Currency ValorICMSExcluido;
};
