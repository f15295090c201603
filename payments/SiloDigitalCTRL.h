#pragma once
// The document silo of the logged branch (integration SILODIGITAL): when the branch has silo
// settings, the controller builds the login and hands it to the library "QuorSiloDigitalp", which
// stays prepared for as long as the controller lives. Nothing else of the silo is called here.

#include <QString>
#include <cstdint>
#include <memory>

#include "framework/BibliotecaDinamica.h"
#include "payments/SiloDigital.h"
#include "payments/SiloDigitalDAO.h"

class TSiloDigitalCTRL {
public:
    // Raises "<TSiloDigitalCTRL.Create> ..." when the branch has a login and the library cannot be
    // prepared with it.
    explicit TSiloDigitalCTRL(int canal);
    ~TSiloDigitalCTRL();
    TSiloDigitalCTRL(const TSiloDigitalCTRL&) = delete;
    TSiloDigitalCTRL& operator=(const TSiloDigitalCTRL&) = delete;

    // The branch's login; none without SILODIGITAL rows or with a stored password that is not a
    // cipher text.
    std::unique_ptr<TSiloLogin> GetSiloLogin(std::int32_t filial);
    bool Ativo() const { return ativo_; }
    // The pending kind of a posted note for the silo: 3 for an authorised NF-e (situation 1) of a
    // transfer or a fixed-asset transfer (operations 0 and 4) while the silo is on, else 0. The silo
    // then sends the document, so the NF-e is not mailed by the screen.
    static std::uint8_t Pendencia_NFe(bool ativo, int operacao, bool nfe, int situacao);
    const TSiloLogin* Login() const { return login_.get(); }

private:
    std::unique_ptr<TSiloDigitalDAO> dao_;
    TBibliotecaDinamica biblioteca_;
    bool ativo_ = false;
    std::unique_ptr<TSiloLogin> login_;
};
