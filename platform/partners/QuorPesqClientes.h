#pragma once
// The records of the suite's customer search library: what it is asked, what it answers and its
// entry. The layouts are fixed; texts are length-prefixed Windows-1252.

#include <cstddef>
#include <cstdint>

#include "platform/host/HostRecords.h"

#pragma pack(push, 1)

// What the search is asked.
struct TReg_PesquisaClientes {
    int32_t Modo = 0;  // 2 dialog, 3 F2 in the registration field, 4 several customers found
    ShortString Texto;
    ShortString Cliente;  // customer code in mode 4
    uint8_t Reservado1[256] = {};
    uint8_t Flag = 0;
    uint8_t Reservado2[7] = {};
    int32_t Numero = 0;
    uint8_t Reservado3[260] = {};
};
static_assert(sizeof(TReg_PesquisaClientes) == 1044);
static_assert(offsetof(TReg_PesquisaClientes, Cliente) == 260);
static_assert(offsetof(TReg_PesquisaClientes, Flag) == 772);
static_assert(offsetof(TReg_PesquisaClientes, Numero) == 780);

// What the search answers; an empty agreement means nothing was chosen.
struct TReg_ResultadoPesquisaClientes {
    ShortString Convenio;
    ShortString Cliente;
    ShortString Reservado;
    ShortString Matricula;
    uint8_t Resto[2072] = {};
};
static_assert(sizeof(TReg_ResultadoPesquisaClientes) == 3096);
static_assert(offsetof(TReg_ResultadoPesquisaClientes, Matricula) == 768);

#pragma pack(pop)

// The library's entry: result, request and parameter record by value, and 1.
using TCriarPesquisaClientes = void (*)(TReg_ResultadoPesquisaClientes* resultado,
                                        TReg_PesquisaClientes pesquisa, TReg_ParametrosModulo parametros,
                                        int32_t um);
