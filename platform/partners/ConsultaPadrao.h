#pragma once
// Records passed to the suite's standard lookup library ("consulta_padrao" or its variant
// "consulta_padraoqd"): entry "criar_" + the library name, the result's address and the lookup
// record by value. Texts are length-prefixed Windows-1252 strings.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/host/HostRecords.h"
#include "platform/host/RegistrosOpacos.h"

#pragma pack(push, 4)

// What the lookup starts from: a number, the search text, a filter text and the mode (1 for the
// bank-account lookup).
struct TReg_EntradaConsultaPadrao {
    int32_t numero = 0;
    ShortString texto;
    ShortString filtro;
    int32_t modo = 0;
};
static_assert(sizeof(TReg_EntradaConsultaPadrao) == 520);

// The chosen code (empty when nothing was chosen), its description and a further text of the kind.
struct TReg_RetornoConsultaPadrao {
    ShortString codigo;
    ShortString descricao;
    ShortString terceiro;
};
static_assert(sizeof(TReg_RetornoConsultaPadrao) == 768);

struct TReg_ConsultaPadrao {
    uint8_t tipo = 0;
    TReg_EntradaConsultaPadrao entrada;
    TReg_ParametrosModulo parametros;
    ShortString extra;
    // The long text is a reference to the caller's string (4 bytes on the 32-bit original, whose
    // record is 1564 bytes).
    const char* extraLongo = nullptr;
};
static_assert(offsetof(TReg_ConsultaPadrao, entrada) == 4);
static_assert(offsetof(TReg_ConsultaPadrao, extraLongo) == 1560);

#pragma pack(pop)

// The bytes a lookup's entry passes on stand for the record (see RegistrosOpacos.h).
static_assert(sizeof(RegistroOpaco::ConsultaPadrao) == sizeof(TReg_ConsultaPadrao));
static_assert(alignof(RegistroOpaco::ConsultaPadrao) == alignof(TReg_ConsultaPadrao));
static_assert(std::is_trivially_copyable_v<TReg_ConsultaPadrao>);

// Lookup kinds the module asks for.
namespace TipoConsulta {
inline constexpr uint8_t kVendedores = 0;
inline constexpr uint8_t kCidades = 1;
inline constexpr uint8_t kFornecedores = 5;
inline constexpr uint8_t kContasBancarias = 7;
inline constexpr uint8_t kConvenios = 10;
inline constexpr uint8_t kBancos = 17;
inline constexpr uint8_t kBairros = 19;
inline constexpr uint8_t kSecoes = 46;
}  // namespace TipoConsulta

using TCriarConsultaPadrao = void (*)(TReg_RetornoConsultaPadrao* retorno, TReg_ConsultaPadrao consulta);
