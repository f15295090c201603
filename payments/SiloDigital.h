#pragma once
// The document silo's login as its library reads it: the branch's CNPJ, the login, the password
// in clear and the web-service address, in the record layout the library expects.

#include <QString>
#include <cstdint>

#include "platform/partners/QuorSiloDigitalp.h"

// Seed of the silo password stored in parkey (SILODIGITAL, SENHA).
inline constexpr std::uint8_t kSementeSenhaSilo = 59;

class TSiloLogin {
public:
    void SetCNPJ(const QString& cnpj);
    void SetLogin(const QString& login);
    void SetSenha(const QString& senha);
    void SetWebservice(const QString& webservice);
    // What the library is handed.
    const TReg_SiloLogin& Registro() const { return registro_; }

private:
    TReg_SiloLogin registro_;
};
