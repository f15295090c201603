#pragma once
// Fixed-layout records that cross the boundary between the host program, its libraries and the
// module. Texts are length-prefixed Windows-1252 strings; callers convert with the framework codec.

#include <QByteArray>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/host/RegistrosOpacos.h"

#pragma pack(push, 1)

// A length byte followed by up to 255 Windows-1252 bytes.
struct ShortString {
    uint8_t len = 0;
    char data[255] = {};

    QByteArray bytes() const { return QByteArray(data, len); }
    void set(const QByteArray& b) {
        len = static_cast<uint8_t>(b.size() > 255 ? 255 : b.size());
        std::memcpy(data, b.constData(), len);
        std::memset(data + len, 0, sizeof data - len);
    }
};
static_assert(sizeof(ShortString) == 256);

// Rights of a user on a program, as the host fills them.
struct TReg_Acesso {
    int32_t codigo = 0;
    ShortString texto1, texto2, texto3;
    bool flags[21];  // flags[10..13]: register, alter, delete, query
    uint8_t reservado[3] = {};
};
static_assert(sizeof(TReg_Acesso) == 796);

// The record the host hands to a module (and a module to its siblings).
struct TReg_ParametrosModulo {
    ShortString usuario;
    ShortString modo;
    ShortString argumento;
    int32_t filial = 0;
    int32_t reservado1 = 0;
    int32_t reservado2 = 0;
};
static_assert(sizeof(TReg_ParametrosModulo) == 780);
static_assert(offsetof(TReg_ParametrosModulo, filial) == 768);

// The record a module fills for the host when it closes.
struct TReg_RetornoModulo {
    uint8_t lancado = 0;
    ShortString documento;
    ShortString arquivo_servidos;
    uint8_t preenchimento[3] = {};
    int32_t reservado = 0;
};
static_assert(sizeof(TReg_RetornoModulo) == 520);
static_assert(offsetof(TReg_RetornoModulo, reservado) == 516);

#pragma pack(pop)

// The bytes a module's entry passes on stand for the record: same size, same alignment, and both
// copied as plain memory, so that both are passed by value the same way.
static_assert(sizeof(RegistroOpaco::ParametrosModulo) == sizeof(TReg_ParametrosModulo));
static_assert(alignof(RegistroOpaco::ParametrosModulo) == alignof(TReg_ParametrosModulo));
static_assert(std::is_trivially_copyable_v<TReg_ParametrosModulo> &&
              std::is_trivially_copyable_v<RegistroOpaco::ParametrosModulo>);
