#pragma once
// Complementary NF-e: notes that complement the tax values of earlier notes. Only the type codes
// are here; the reading of the stored notes comes with the NF-e work.

#include <QString>
#include <cstdint>

class TClass_NFeComplementar {
public:
    // The stored type code of a complementary note: 0, 1 and 2 map to themselves; any other kind
    // raises "Erro em TClass_NFeComplementar.Get_NumTipo Operação nao definida".
    static int Get_NumTipo(std::uint8_t tipo);
    static int Get_NumTipo(int tipo);
    // The own-issue complementary types for an SQL in-list: "1,2".
    static QString Get_TiposNota_Str();
};
