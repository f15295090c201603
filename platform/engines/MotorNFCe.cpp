// What the engine does differently when it is an NFC-e engine (model 65): its block definitions
// and checks, and the reply of CNFe_GerarXML with the digest value, QR code and CSRT hash.
#include "platform/engines/BlocosNFCe.h"
#include "platform/engines/MotorNFe.h"

namespace quornfe {

const Definicao* MotorNFe::Definicao_(const std::string& comando) const {
    return modelo65_ ? DefinicaoDoBlocoNFCe(comando) : DefinicaoDoBloco(comando);
}

std::string MotorNFe::Conferir(const quornfe::Bloco& b, const std::string& rotulo) const {
    const bool complementar = doc_.id && doc_.id->inteiro("CNFe_FinalidadeNFe") == 1;
    return modelo65_ ? ConferirBlocoNFCe(b, rotulo) : ConferirBloco(b, rotulo, complementar);
}

void MotorNFe::AcrescentarRetornoNFCe(Pares& r) const {
    r.emplace_back("CNFe_DigestValue", retornoNFCe_.digestValue);
    r.emplace_back("CNFe_QRCODE", retornoNFCe_.qrCode);
    r.emplace_back("CNFe_hashCSRT", retornoNFCe_.hashCSRT);
}

}  // namespace quornfe
