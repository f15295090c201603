#pragma once
// The key of a complementary NF-e (the first fields of its header, items and links), kept here
// so that the lot movements below the fiscal folder can filter by it.

#include <QString>
#include <cstdint>

struct TReg_ChaveNFeComplementar {
    std::int32_t FG = 0;           // nfe_fg
    std::uint8_t Operacao = 0;     // nfe_oper 0, 1 or 2; only 0 is keyed by the recipient too
    std::int32_t Nota = 0;         // nfe_nota
    QString Serie;                 // nfe_serie
    std::uint8_t TipoCliForn = 1;  // nfe_tipo_cli_forn: 1 a supplier, any other value a customer
    std::int64_t CodCliForn = 0;   // nfe_cod_cli_forn
};
