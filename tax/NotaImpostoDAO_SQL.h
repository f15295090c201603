#pragma once
// Pieces shared by the statements of TNotaImpostoDAO (its tables and its conversion of older
// lines): the re-raise with the operation's name, the positional values of a statement and the
// note families of the key. Only the DAO's sources include this header.

#include <QString>
#include <cstdint>
#include <exception>
#include <utility>

#include "framework/Currency.h"
#include "framework/GenericException.h"
#include "framework/MapaLinha.h"
#include "platform/host/dk_cmyf.h"

namespace notaimpostosql {

// Note families (lct_base_oper).
inline constexpr int kVenda = 0;
inline constexpr int kCompra = 1;
inline constexpr int kTransferencia = 2;
inline constexpr int kComplementar = 3;

// Runs an operation's body; whatever it raises climbs as "<TNotaImpostoDAO.metodo> message".
template <typename F>
decltype(auto) protege(const char* metodo, F&& corpo) {
    return Protege_Generico(QStringLiteral("TNotaImpostoDAO"), QString::fromLatin1(metodo),
                            std::forward<F>(corpo));
}

// Values in the order in which their names first occur in the text; the first starts the list.
using Valores = MapaLinha::Valores;

}  // namespace notaimpostosql
