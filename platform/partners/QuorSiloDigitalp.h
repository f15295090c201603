#pragma once
// The login the document-silo library reads directly from the object handed to its "Create":
// after the 4-byte class reference, four texts of a length byte and 255 Windows-1252 bytes.

#include <cstddef>
#include <cstdint>

#include "platform/host/HostRecords.h"

struct TReg_SiloLogin {
    std::uint32_t Classe = 0;  // the object's class reference; the library skips it
    ShortString CNPJ;          // digits only
    ShortString Login;
    ShortString Senha;  // in clear
    ShortString Webservice;
};
static_assert(offsetof(TReg_SiloLogin, CNPJ) == 4);
static_assert(offsetof(TReg_SiloLogin, Login) == 260);
static_assert(offsetof(TReg_SiloLogin, Senha) == 516);
static_assert(offsetof(TReg_SiloLogin, Webservice) == 772);
static_assert(sizeof(TReg_SiloLogin) == 1028);

using TSiloDigitalCreate = void (*)(const TReg_SiloLogin* login);
