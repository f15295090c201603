#pragma once
// The PAF-ECF versions of the logged branch (scfinfo): the version of the PAF-ECF
// requirements as a code and the PAF program's version text. Both are read once and kept for the life of the module.

#include <QString>
#include <cstdint>

#include "framework/Currency.h"

class TClass_PAF_ECF {
public:
    // 0 without a database connection or without the branch's row; 0 is asked again next time.
    static std::uint8_t Get_VersaoER();
    static bool VersaoER_MaiorQue(std::uint8_t codigo) { return Get_VersaoER() > codigo; }
    // "2.0" when nothing better is known; cached only once the database was asked.
    static void Get_VersaoPAF(QString& versao);
    // 2.05 gives 2, 2.06 gives 3, any other version 1.
    static std::uint8_t Decode_VersaoER(Currency versao);
    // Forgets both cached values, as a new load of the module would.
    static void Esquece_Versoes();
};
