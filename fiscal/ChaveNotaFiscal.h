#pragma once
// The key under which fiscal texts of a note are stored (complementary information, fiscal
// observations): branch, number, stored type code, supplier, series and base operation, taken
// from the header of the note's family so that a text always lands on the note it was written for.

#include <QString>
#include <cstdint>

#include "masterdata/ChaveNFeComplementar.h"
#include "masterdata/RegistrosNota.h"

struct TChaveNotaFiscal {
    std::int32_t FG = 0;
    std::int32_t Nota = 0;
    std::int32_t Tipo = 0;        // stored type code of the family
    std::int32_t Fornecedor = 0;  // purchase side only; 0 for sale and transfer notes
    QString Serie;
    std::int32_t BaseOper = 0;  // 0 sale side, 1 purchase side, 2 transfer, 3 complementary

    // Sale side: base operation 0, no supplier.
    static TChaveNotaFiscal Venda(const TReg_ChaveVenda& capa);
    // Purchase side: base operation 1, the header's supplier, the series as the header is stored.
    static TChaveNotaFiscal Compra(const TReg_ChaveCompra& capa);
    // Transfer side: base operation 2, no supplier.
    static TChaveNotaFiscal Transferencia(const TReg_ChaveTransf& capa);
    // Complementary NF-e: base operation 3, the type of its operation, its recipient as supplier.
    static TChaveNotaFiscal Complementar(const TReg_ChaveNFeComplementar& chave);

    // "branch|number|type|supplier|series|base", numbers in plain decimal.
    QString Texto() const;
};
