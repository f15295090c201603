#pragma once
// The two boundary records of the entry, as the host lays them out, pinned here field by field:
// a host built elsewhere passes them by value and reads them back byte for byte.

#include <cstddef>

#include "platform/host/HostRecords.h"

static_assert(sizeof(TReg_ParametrosModulo) == 780);
static_assert(offsetof(TReg_ParametrosModulo, usuario) == 0);
static_assert(offsetof(TReg_ParametrosModulo, modo) == 256);
static_assert(offsetof(TReg_ParametrosModulo, argumento) == 512);
static_assert(offsetof(TReg_ParametrosModulo, filial) == 768);
static_assert(offsetof(TReg_ParametrosModulo, reservado1) == 772);
static_assert(offsetof(TReg_ParametrosModulo, reservado2) == 776);

static_assert(sizeof(TReg_RetornoModulo) == 520);
static_assert(offsetof(TReg_RetornoModulo, lancado) == 0);
static_assert(offsetof(TReg_RetornoModulo, documento) == 1);
static_assert(offsetof(TReg_RetornoModulo, arquivo_servidos) == 257);
static_assert(offsetof(TReg_RetornoModulo, reservado) == 516);

static_assert(sizeof(TReg_Acesso) == 796);
static_assert(offsetof(TReg_Acesso, flags) == 772);
