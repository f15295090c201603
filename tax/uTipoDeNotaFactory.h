#pragma once
// The complete rule set of a sale purpose or of a transfer-screen operation.

#include <memory>

#include "tax/TipoDeNotaInterface.h"

class TTipoDeNotaFactory {
public:
    // Sale purposes 0 to 9; above 9 raises.
    static std::unique_ptr<TNotaFiscalRegras> CriaTipoDeNotaInterfaceBase(std::uint8_t finalidade, std::uint8_t canal);
    // Transfer-screen operations 0 to 6, 9, 11, 12 and 13; 7, 8, 10 and above 13 raise.
    static std::unique_ptr<TNotaFiscalRegras> CriaTipoDeNotaInterfaceBaseTransfEntSaida(std::uint8_t operacao,
                                                                                         std::uint8_t canal);
};
