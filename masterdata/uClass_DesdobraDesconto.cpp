/*
 * Splits a promotion rule text into minimum quantity, comparison and percentage, and tests whether
 * a process code is one run per workstation.
 */
#include "masterdata/uClass_DesdobraDesconto.h"

#include "framework/UtilDLL.h"

void TClass_DesdobraDesconto::Decode_Desconto(const QString& regra, TReg_DesdobraDesconto& desconto,
                                              QString& status) const {
    Protege(QStringLiteral("Decode_Desconto"), [&] {
        status = Status::kErroDefault;
        if (regra.trimmed().isEmpty()) {
            // A blank rule means at least one unit with no discount.
            desconto.Quantidade = 1;
            desconto.Comparacao = 1;
            desconto.Percentual = Currency();
            status.clear();
            return;
        }
        const QString quantidade = Filtra_Numeros(regra.left(3));
        // "005>=01500" gives quantity 5 and comparison 1; a quantity with no digits left reads as
        // 1.
        desconto.Quantidade = quantidade.isEmpty() ? 1 : quantidade.toInt();
        // The display names "maior ou igual" and "igual" cannot fit two characters: only the codes match.
        const QString comparacao = regra.mid(3, 2);
        if (comparacao == QLatin1String(">="))
            desconto.Comparacao = 1;
        else if (comparacao == QLatin1String(".="))
            desconto.Comparacao = 2;
        const auto percentual = Currency::parse(regra.mid(5, 5));
        // A percentage that does not parse reads as zero.
        desconto.Percentual = percentual ? Currency::fromRaw(percentual->raw() / 100) : Currency();
        status.clear();
    });
}

bool InProcessosExecPorTerminal(QChar processo) {
    // True only for the seven characters of this string.
    return QStringView(u"!\"':DO").contains(processo);
}
