#pragma once
// The customer register answers the NF-e record the corporate name of a coded customer (a customer
// of an agreement, or the agreement itself for customer number 0). Registered when the module loads.

#include <QString>

// The corporate name, "" when the customer or agreement is not found.
QString Nome_ClienteNFe(const QString& convenio, const QString& cliente);
// Hands Nome_ClienteNFe to the NF-e driver (done once when the module loads).
void Registrar_NomeClienteNFe();
