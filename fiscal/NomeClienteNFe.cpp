/*
 * Looks up a coded customer's corporate name for the NF-e driver, and registers that lookup once
 * when the module loads, through a static initialiser that calls Registrar_NomeClienteNFe.
 */
#include "fiscal/NomeClienteNFe.h"

#include "customers/uClass_Cliente.h"
#include "customers/uClass_Convenio.h"
#include "fiscal/uClass_NFe.h"

namespace {
// The driver's channel holds the record being read.
constexpr int kCanalNomeCliente = 4;
}  // namespace

QString Nome_ClienteNFe(const QString& convenio, const QString& cliente) {
    QString status;
    // Customer number 0, or text that does not parse as a number, falls through to the agreement's
    // own name.
    if (cliente.toLongLong() != 0) {
        TClass_Cliente c(kCanalNomeCliente);
        c.Consultar(convenio, cliente, false, status);
        return status.isEmpty() ? c.Get_Registro().cdc_razao : QString();
    }
    TClass_Convenio c(kCanalNomeCliente);
    c.Consultar(convenio, false, false, status);
    return status.isEmpty() ? c.Get_Registro().emp_razao : QString();
}

void Registrar_NomeClienteNFe() {
    TClass_NFe::Set_NomeCliente(Nome_ClienteNFe);
}

namespace {
[[maybe_unused]] const bool g_NomeClienteNFe = (Registrar_NomeClienteNFe(), true);
}  // namespace
