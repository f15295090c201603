#pragma once
// The note-type rule object of a note kind, and the calculator of a calculation kind.

#include <memory>

#include "tax/TipoDeNotaInterface.h"

class TTributacaoFactory {
public:
    // Only the lower seven bits of the kind count: 0 NFC-e, 1 SAT, 2 ECF, 3 D1, 4 NFS-e, 5 NF-e,
    // 6 customer return, 7 transfer, 8 agreement note, 9 homologation; any other creates nothing.
    static std::unique_ptr<TTributacaoInterfaceBase> CriaTributacao(std::uint8_t tipo, std::uint8_t canal);
};

class TCalculaImpostoFactory {
public:
    // 0 standard, 1 NF-e, 2 transfer, 3 return; any other creates nothing.
    static std::unique_ptr<TCalculoImposto> CriaCalculaImposto(std::uint8_t tipo, std::uint8_t canal);
};
