/*
 * Turns a kind number into a new object built on the given channel. CriaTributacao makes one of
 * ten note-type rule classes and CriaCalculaImposto makes one of four calculators. A number with
 * no case gives a null pointer instead of raising, so whether an object exists is decided by the
 * caller.
 */
#include "tax/uTributacaoFactory.h"

#include "tax/CalculaImpostoDev.h"
#include "tax/CalculaImpostoNFe.h"
#include "tax/CalculaImpostoPadrao.h"
#include "tax/CalculaImpostoTransfEntSaida.h"
#include "tax/TributacaoConvenio.h"
#include "tax/TributacaoD1.h"
#include "tax/TributacaoDevolucaoAVista.h"
#include "tax/TributacaoECF.h"
#include "tax/TributacaoHomologacaoNfeSatNfce.h"
#include "tax/TributacaoNFCe.h"
#include "tax/TributacaoNFSe.h"
#include "tax/TributacaoNFe.h"
#include "tax/TributacaoSAT.h"
#include "tax/TributacaoTransfEntSaida.h"

std::unique_ptr<TTributacaoInterfaceBase> TTributacaoFactory::CriaTributacao(std::uint8_t tipo, std::uint8_t canal) {
    // The 0x7F mask drops the top bit before the switch. For example, 0x85 (133) selects kind 5
    // just as 5 does. Kinds 10 to 127, and the same values with the top bit set, give null.
    switch (tipo & 0x7F) {
    case 0: return std::make_unique<TTributacaoNFCe>(canal);
    case 1: return std::make_unique<TTributacaoSAT>(canal);
    case 2: return std::make_unique<TTributacaoECF>(canal);
    case 3: return std::make_unique<TTributacaoD1>(canal);
    case 4: return std::make_unique<TTributacaoNFSe>(canal);
    case 5: return std::make_unique<TTributacaoNFE>(canal);
    case 6: return std::make_unique<TTributacaoDevolucaoAVista>(canal);
    case 7: return std::make_unique<TTributacaoTransfEntSaida>(canal);
    case 8: return std::make_unique<TTributacaoConvenio>(canal);
    case 9: return std::make_unique<TTributacaoHomologacaoNfeSatNfce>(canal);
    default: return nullptr;
    }
}

std::unique_ptr<TCalculoImposto> TCalculaImpostoFactory::CriaCalculaImposto(std::uint8_t tipo, std::uint8_t canal) {
    // This switch has no mask: 0x81 gives null here, not the NF-e calculator.
    switch (tipo) {
    case 0: return std::make_unique<TCalculaImpostoPadrao>(canal);
    case 1: return std::make_unique<TCalculaImpostoNFe>(canal);
    case 2: return std::make_unique<TCalculaImpostoTransfEntSaida>(canal);
    case 3: return std::make_unique<TCalculaImpostoDev>(canal);
    default: return nullptr;
    }
}
