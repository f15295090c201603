/*
 * Reads the columns of the current row of a query channel as text through Ret_Parametro, then
 * converts them. Strict readers raise Exception on text that is not a number. Lenient readers
 * answer a default instead. The "Vazio" readers answer a default only for an empty text and are
 * strict otherwise.
 */
#include "masterdata/LeituraCampos.h"

#include <cstdint>

#include "framework/ConversaoEstrita.h"
#include "platform/host/dk_cmyf.h"

namespace LeituraCampos {

std::int32_t InteiroEstrito(QStringView texto) {
    const std::int64_t v = Converte_InteiroEstrito(texto);
    // The 64-bit result is narrowed by hand, so "3000000000" raises here instead of wrapping into
    // a negative 32-bit value.
    if (v < INT32_MIN || v > INT32_MAX)
        throw Exception(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto));
    return static_cast<std::int32_t>(v);
}

std::int32_t InteiroOuPadrao(QStringView texto, std::int32_t padrao) {
    bool ok = false;
    // Trimming lets " 12 " read as 12. An empty text, "1.5" or a value beyond 32 bits fails toInt
    // and gives padrao.
    const std::int32_t v = texto.trimmed().toInt(&ok);
    return ok ? v : padrao;
}

Currency MoedaEstrita(QStringView texto) {
    const auto v = Currency::parse(texto, u'.');
    // A blank text raises whatever the parser answers for it.
    if (!v || texto.trimmed().isEmpty())
        throw Exception(QStringLiteral("'%1' não é um valor decimal válido").arg(texto));
    return *v;
}

QString Texto(int canal, const QString& coluna) {
    // Longer values are cut to their first 255 characters.
    return Ret_Parametro(canal, coluna).left(255);
}

bool Flag(int canal, const QString& coluna) {
    // Only the exact text "1" counts, so "true" or " 1" read as false.
    return Ret_Parametro(canal, coluna) == QLatin1String("1");
}

std::int32_t Inteiro(int canal, const QString& coluna) {
    return InteiroEstrito(Ret_Parametro(canal, coluna));
}

std::int32_t InteiroVazio(int canal, const QString& coluna, std::int32_t seVazio) {
    const QString v = Ret_Parametro(canal, coluna);
    // Only a truly empty text takes seVazio; "  " still goes through the strict reader and raises.
    return v.isEmpty() ? seVazio : InteiroEstrito(v);
}

std::int32_t InteiroPadrao(int canal, const QString& coluna, std::int32_t padrao) {
    return InteiroOuPadrao(Ret_Parametro(canal, coluna), padrao);
}

std::uint8_t Byte(int canal, const QString& coluna) {
    // The cast keeps the low 8 bits, so 256 reads as 0 and 300 as 44.
    return static_cast<std::uint8_t>(Inteiro(canal, coluna));
}

Currency Moeda(int canal, const QString& coluna) {
    return MoedaEstrita(Ret_Parametro(canal, coluna));
}

Currency MoedaVazio(int canal, const QString& coluna) {
    const QString v = Ret_Parametro(canal, coluna);
    return v.isEmpty() ? Currency() : MoedaEstrita(v);
}

}  // namespace LeituraCampos
