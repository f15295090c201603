/*
 * Turns the text of a column of a query channel's current row, fetched through Ret_Parametro or
 * Ret_ParametroPChar, into integers, amounts, flags, doubles and dates. Each column reader fetches
 * the text and passes it to one of the text converters above it. The strict, lenient and
 * empty-text rules therefore live only in those converters. Strict integers come from
 * Converte_InteiroEstrito as 64 bits and are narrowed to 32 bits here.
 */
#include "framework/LeituraCampos.h"

#include <cstdint>
#include <optional>

#include "framework/ConversaoEstrita.h"
#include "platform/host/dk_cmyf.h"

namespace LeituraCampos {

std::int32_t InteiroEstrito(QStringView texto) {
    const std::int64_t v = Converte_InteiroEstrito(texto);
    // The converter yields 64 bits. A value outside 32 bits, such as 3000000000, raises the same
    // message as a text that is no number, instead of being cut down.
    if (v < INT32_MIN || v > INT32_MAX)
        throw Exception(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto));
    return static_cast<std::int32_t>(v);
}

std::int32_t InteiroOuPadrao(QStringView texto, std::int32_t padrao) {
    bool ok = false;
    // toInt fails on an empty text, on anything that is not a whole number and on overflow, so
    // each of these gives padrao. trimmed lets blanks around the number pass.
    const std::int32_t v = texto.trimmed().toInt(&ok);
    return ok ? v : padrao;
}

std::int64_t Inteiro64OuPadrao(QStringView texto, std::int64_t padrao) {
    bool ok = false;
    const std::int64_t v = texto.trimmed().toLongLong(&ok);
    return ok ? v : padrao;
}

Currency MoedaEstrita(QStringView texto) {
    const auto v = Currency::parse(texto, u'.');
    // A blank text raises even when parse gives it a value, so it never reads as zero here.
    if (!v || texto.trimmed().isEmpty())
        throw Exception(QStringLiteral("'%1' não é um valor decimal válido").arg(texto));
    return *v;
}

Currency MoedaBranda(QStringView texto) {
    return Currency::fromDbText(texto);
}

bool Flag(QStringView texto) {
    // The comparison is exact: " 1", "01" and "true" are all false.
    return texto == u"1";
}

namespace {
// True or false for the words; empty when the text is not one of them.
std::optional<bool> palavra(QStringView t) {
    if (t.compare(u"true", Qt::CaseInsensitive) == 0) return true;
    if (t.compare(u"false", Qt::CaseInsensitive) == 0) return false;
    return std::nullopt;
}
}  // namespace

bool BoolEstrito(QStringView texto) {
    const QStringView t = texto.trimmed();
    if (const auto p = palavra(t)) return *p;
    // When the text is not one of the words, the strict integer rule decides: "2" is true and
    // "yes" raises.
    return InteiroEstrito(t) != 0;
}

bool BoolBrando(QStringView texto) {
    const QStringView t = texto.trimmed();
    if (const auto p = palavra(t)) return *p;
    bool ok = false;
    const std::int64_t n = t.toLongLong(&ok);
    // A failed conversion gives false, so "abc" and "" are both false.
    return ok && n != 0;
}

double DuploOuZero(QStringView texto) {
    bool ok = false;
    const double d = texto.trimmed().toDouble(&ok);
    return ok ? d : 0.0;
}

QString Texto(int canal, const QString& coluna) {
    // Cut to 255 characters. TextoLongo gives the same column whole.
    return Ret_Parametro(canal, coluna).left(255);
}

QString TextoLongo(int canal, const QString& coluna) {
    return Ret_ParametroPChar(canal, coluna);
}

bool Flag(int canal, const QString& coluna) {
    return Flag(Ret_Parametro(canal, coluna));
}

bool FlagEstrita(int canal, const QString& coluna) {
    return BoolEstrito(Ret_Parametro(canal, coluna));
}

std::int32_t Inteiro(int canal, const QString& coluna) {
    return InteiroEstrito(Ret_Parametro(canal, coluna));
}

std::int64_t Inteiro64(int canal, const QString& coluna) {
    return Converte_InteiroEstrito(Ret_Parametro(canal, coluna));
}

std::int32_t InteiroVazio(int canal, const QString& coluna, std::int32_t seVazio) {
    const QString v = Ret_Parametro(canal, coluna);
    // Only a blank text gives seVazio. A text such as "abc" still raises.
    return v.trimmed().isEmpty() ? seVazio : InteiroEstrito(v);
}

std::int32_t InteiroPadrao(int canal, const QString& coluna, std::int32_t padrao) {
    return InteiroOuPadrao(Ret_Parametro(canal, coluna), padrao);
}

std::int64_t Inteiro64Padrao(int canal, const QString& coluna, std::int64_t padrao) {
    return Inteiro64OuPadrao(Ret_Parametro(canal, coluna), padrao);
}

std::uint8_t Byte(int canal, const QString& coluna) {
    // Read strictly as 32 bits, then narrowed to the low byte: 300 becomes 44 and -1 becomes 255.
    return static_cast<std::uint8_t>(Inteiro(canal, coluna));
}

std::uint8_t BytePadrao(int canal, const QString& coluna, std::uint8_t padrao) {
    return static_cast<std::uint8_t>(InteiroPadrao(canal, coluna, padrao));
}

Currency Moeda(int canal, const QString& coluna) {
    return MoedaEstrita(Ret_Parametro(canal, coluna));
}

Currency MoedaVazio(int canal, const QString& coluna) {
    const QString v = Ret_Parametro(canal, coluna);
    // Unlike InteiroVazio, only a truly empty text gives 0. A blank one goes to MoedaEstrita,
    // which raises for it.
    return v.isEmpty() ? Currency() : MoedaEstrita(v);
}

Currency MoedaBranda(int canal, const QString& coluna) {
    return MoedaBranda(Ret_Parametro(canal, coluna));
}

QDate DataOuNula(int canal, const QString& coluna) {
    return Converte_DataOuZero(Ret_Parametro(canal, coluna));
}

}  // namespace LeituraCampos
