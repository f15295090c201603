#pragma once
// The customer search of the suite: a separate library with its own search screen, loaded by
// name for each search, that answers the agreement member the user chose. The records it
// exchanges are those of the library (platform/partners/QuorPesqClientes.h).

#include <QString>
#include <QStringList>

#include "platform/host/HostRecords.h"
#include "platform/partners/QuorPesqClientes.h"

// Base name of the search library in the program folder, and its entry.
inline const QString kBibliotecaPesquisaClientes = QStringLiteral("QuorPesqClientes");

// Loads the library, lets the user search and unloads it; the result is cleared first, so that it
// stays empty when the library or its entry is missing.
void Abrir_TelaPesquisaClientes(const TReg_PesquisaClientes& pesquisa,
                                const TReg_ParametrosModulo& parametros,
                                TReg_ResultadoPesquisaClientes& resultado);

// Held by the screens that search customers, for their lifetime.
class TClass_View_Clientes {
public:
    explicit TClass_View_Clientes(const TReg_ParametrosModulo& parametros) : parametros_(parametros) {}
    const TReg_ParametrosModulo& Parametros() const { return parametros_; }
    QStringList& Lista1() { return lista1_; }
    QStringList& Lista2() { return lista2_; }

private:
    TReg_ParametrosModulo parametros_;
    QStringList lista1_;
    QStringList lista2_;
};
