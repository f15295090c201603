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

// The class named by the re-raise: whatever an operation raises climbs as "<TNotaImpostoDAO.metodo>".
inline const QString kClasse = QStringLiteral("TNotaImpostoDAO");

// Values in the order in which their names first occur in the text; the first starts the list.
using Valores = MapaLinha::Valores;

}  // namespace notaimpostosql
