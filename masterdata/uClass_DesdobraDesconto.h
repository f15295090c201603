#pragma once
// Quantity discounts of a promotion rule stored as 10-character texts: minimum quantity (3),
// comparison (2: ">=" at least, ".=" exactly) and percentage (5, hundredths). And the test of the
// automatic-process runner for the processes that run per workstation.

#include <QString>
#include <cstdint>

#include "framework/Currency.h"
#include "framework/uClass_Base.h"

struct TReg_DesdobraDesconto {
    std::int32_t Quantidade = 0;
    std::uint8_t Comparacao = 0;  // 1 at least, 2 exactly
    Currency Percentual;
};

class TClass_DesdobraDesconto : public TClass_Base {
public:
    // Never reads the database: no query channel.
    TClass_DesdobraDesconto() : TClass_Base(0, QStringLiteral("TClass_DesdobraDesconto")) {}
    // A comparison that matches neither code leaves the record's value as it was.
    void Decode_Desconto(const QString& regra, TReg_DesdobraDesconto& desconto, QString& status) const;
};

bool InProcessosExecPorTerminal(QChar processo);
