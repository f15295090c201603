#pragma once
// The exchange record of the outside split library Desdobra_Rom ("chamar_desdobra_rom"): the
// caller fills the requester, the customer's agreement data and the seller; the library answers
// the supplier code under which the destination branch knows the origin, and the payment modality
// and td code of the destination's pre-entry.

#include <cstddef>
#include <cstdint>

#include "platform/host/HostRecords.h"

#pragma pack(push, 1)
struct TReg_DesdobraRom {
    ShortString Solicitante;
    ShortString Matricula;
    int32_t Vendedor = 0;
    int32_t Fornecedor = 0;      // answer
    int32_t ModalidadePgto = 0;  // answer
    int32_t TD = 0;              // answer
    int32_t Reservado = 0;
    int32_t Convenio = 0;
    int32_t Cliente = 0;
};
#pragma pack(pop)
static_assert(sizeof(TReg_DesdobraRom) == 540);
static_assert(offsetof(TReg_DesdobraRom, Vendedor) == 512);
static_assert(offsetof(TReg_DesdobraRom, Fornecedor) == 516);
static_assert(offsetof(TReg_DesdobraRom, Cliente) == 536);

// The library's entry: result, the caller's parameter record by value, the exchange record.
using TChamarDesdobraRom = void (*)(TReg_RetornoModulo* retorno, TReg_ParametrosModulo parametros,
                                    TReg_DesdobraRom* troca);
