#pragma once
// The host's records as plain bytes of the same size and alignment, for the small files that only
// pass them on (the entry of each stand-in module library): those compile without Qt, in a moment.
// HostRecords.h checks that both layouts agree.

namespace RegistroOpaco {

// TReg_ParametrosModulo, handed to a module's entry by value.
struct ParametrosModulo {
    unsigned char bytes[780];
};

// TReg_RetornoModulo, filled through the pointer the host passes.
struct RetornoModulo;

}  // namespace RegistroOpaco

namespace RegistroOpaco {

// TReg_ConsultaPadrao (platform/partners/ConsultaPadrao.h), handed to a lookup's entry by value.
struct alignas(4) ConsultaPadrao {
    unsigned char bytes[1568];
};

// TReg_RetornoConsultaPadrao, filled through the pointer the caller passes.
struct RetornoConsultaPadrao;

}  // namespace RegistroOpaco
