#pragma once
// What an outside partner has already done for a sale, kept apart from the posting's transaction:
// the row is written on the separate connection as soon as the partner confirms, and removed only
// once the posting that asked for it is committed. A posting that rolls back after the partner
// acted leaves the row, and the next run reads it instead of asking the partner again (a second
// reversal or refund).

#include <QString>
#include <optional>

#include "documents/uClass_Venda.h"

namespace DiarioParceiros {

inline const QString kMarka = QStringLiteral("MARKA");
inline const QString kConsignet = QStringLiteral("CONSIGNET");

// The status the partner answered when it did operation `operacao` for the sale; none when it has
// not done it (or its posting was committed).
std::optional<int> Consultar(const QString& parceiro, const TReg_ChaveNotaVenda& venda, int operacao);
void Registrar(const QString& parceiro, const TReg_ChaveNotaVenda& venda, int operacao, int status);
void Remover(const QString& parceiro, const TReg_ChaveNotaVenda& venda, int operacao);

}  // namespace DiarioParceiros
