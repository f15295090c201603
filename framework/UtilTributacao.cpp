/*
 * Maps tax situation codes to and from their positions in fixed tables: CST/CSOSN numbers through
 * kCodigosCST, whose index is a TIndiceCST, and PIS/COFINS numbers through kCodigosPisCofins.
 * Lookups by number scan a table linearly, and depending on the function an unknown value either
 * raises Exception or returns the caller's default. The file also clamps small enumeration values
 * into range and encodes a few adjustment and contribution kinds. It also derives an ICMS kind
 * from CFOP and CST index, which Get_TipoICMS_ByCSTNum reaches through the number lookup.
 */
#include "framework/UtilTributacao.h"

#include <limits>

#include "framework/ConversaoEstrita.h"
#include "framework/MapaLinha.h"
#include "platform/host/Exception.h"

namespace {

// A code's position is its TIndiceCST, so the order matters: index 0 holds 0, 11 holds 101 and 20
// holds 900.
constexpr int kCodigosCST[kQtdeIndicesCST] = {0,   10,  20,  30,  40,  41,  50,  51,  60,  70, 90,
                                              101, 102, 103, 201, 202, 203, 300, 400, 500, 900};
// The table is not sorted; a TTipoCSTPisCofins is a position, so type 8 is 99 and type 9 is 5.
constexpr int kCodigosPisCofins[kQtdeTiposCSTPisCofins] = {1,  2,  3,  4,  6,  7,  8,  9,  99, 5,  49,
                                                           50, 51, 52, 53, 54, 55, 56, 60, 61, 62, 63,
                                                           64, 65, 66, 67, 70, 71, 72, 73, 74, 75, 98};

const QString kErroTipoCST =
    QStringLiteral("Não foi possível determinar o CST/CSOSN a partir do tipo passado.");

int indiceDoNumero(int numero) {
    for (int i = 0; i < kQtdeIndicesCST; ++i)
        if (kCodigosCST[i] == numero) return i;
    return -1;
}

bool lerInteiro(const QString& texto, int& valor) {
    bool ok = false;
    valor = texto.toInt(&ok);
    return ok;
}

[[noreturn]] void tipoNaoDefinido() {
    throw Exception(QStringLiteral("Tipo não definido."));
}

}  // namespace

QString Get_CodigoCST(int indice) {
    if (indice < 0 || indice >= kQtdeIndicesCST) throw Exception(kErroTipoCST);
    // Two-digit codes keep a leading zero, as in "00", while three-digit ones stay as they are, as
    // in "101".
    return QString::number(kCodigosCST[indice]).rightJustified(2, u'0');
}

TIndiceCST Get_IndiceCST_ByStr(const QString& codigo) {
    int numero = 0;
    // "00" reads as 0 and finds index 0; a non-number, or a number absent from the table, raises
    // Exception.
    const int i = lerInteiro(codigo, numero) ? indiceDoNumero(numero) : -1;
    if (i < 0) throw Exception(kErroTipoCST);
    return static_cast<TIndiceCST>(i);
}

TIndiceCST Get_IndiceCST_ByNumero(int numero, TIndiceCST padrao) {
    const int i = indiceDoNumero(numero);
    return i < 0 ? padrao : static_cast<TIndiceCST>(i);
}

TIndiceCST Get_IndiceCST(const QString& texto, bool ehCodigo) {
    int numero = 0;
    const bool ok = lerInteiro(texto, numero);
    // With ehCodigo the text is a code number, and anything unknown gives index 0 without raising;
    // otherwise the text is the index itself and is range-checked.
    if (ehCodigo) return ok ? Get_IndiceCST_ByNumero(numero, 0) : 0;
    if (!ok)
        throw Exception(QStringLiteral("Não foi possível determinar O CST/CSOSN a partir do indexador: ") +
                        texto + QStringLiteral("."));
    return Get_IndiceCST_ByCodigo(numero);
}

TIndiceCST Get_IndiceCST_ByCodigo(int numero) {
    if (numero < 0 || numero >= kQtdeIndicesCST)
        throw Exception(
            QStringLiteral("Não foi possível determinar O CST/CSOSN a partir do indexador: %1.").arg(numero));
    return static_cast<TIndiceCST>(numero);
}

TIndiceCST Valida_IndiceCST(int indice) {
    if (indice < 0 || indice >= kQtdeIndicesCST)
        throw Exception(QStringLiteral("Não foi possível determinar o indexador do CST/CSOSN."));
    return static_cast<TIndiceCST>(indice);
}

QString IndiceCST_To_Str(int indice) {
    // The range is checked before conversion, so a bad index raises Exception.
    return MapaLinha::textoInteiro(Valida_IndiceCST(indice));
}

bool CST_Tributado_Integral(int indice) {
    // Positions 0 and 11 hold codes 0 and 101.
    return indice == 0 || indice == 11;
}

bool Is_IndiceVinteCinco(int valor) {
    return valor == 25;
}

int Get_CodigoCSTPisCofins(int tipo, int padrao) {
    // A type outside the table gives padrao.
    return tipo >= 0 && tipo < kQtdeTiposCSTPisCofins ? kCodigosPisCofins[tipo] : padrao;
}

TTipoCSTPisCofins Get_CSTPisCofins_ByCodigo(int numero, TTipoCSTPisCofins padrao) {
    for (int i = 0; i < kQtdeTiposCSTPisCofins; ++i)
        if (kCodigosPisCofins[i] == numero) return static_cast<TTipoCSTPisCofins>(i);
    return padrao;
}

QString Codifica_CodAjuste(int tipo) {
    if (tipo != 0) tipoNaoDefinido();
    return QStringLiteral("06");
}

QString Codifica_TipoAjuste(int tipo) {
    if (tipo != 0 && tipo != 1) tipoNaoDefinido();
    return QString::number(tipo);
}

QString Codifica_TipoContribuicao(int tipo) {
    if (tipo == 0) return QStringLiteral("51");
    if (tipo == 1) return QStringLiteral("101");
    // tipoNaoDefinido never returns, so no return statement is needed after it.
    tipoNaoDefinido();
}

// Values 0 to 8 pass through unchanged; any other value gives padrao.
int Enum9_Identidade(int valor, int padrao) {
    return valor >= 0 && valor <= 8 ? valor : padrao;
}
int Enum9_Identidade_Int(int valor, int padrao) {
    return Enum9_Identidade(valor, padrao);
}
std::uint8_t Enum9_Identidade_Byte(int valor, std::uint8_t padrao) {
    return static_cast<std::uint8_t>(Enum9_Identidade(valor, padrao));
}
int Enum4_Identidade(int valor, int padrao) {
    return valor >= 0 && valor <= 3 ? valor : padrao;
}
int Enum4_Identidade_Int(int valor, int padrao) {
    return Enum4_Identidade(valor, padrao);
}

QString Enum_To_Str(int valor) {
    // Small codes a posting writes per line: their texts are shared.
    return MapaLinha::textoInteiro(valor);
}

int Str_To_Int(const QString& texto) {
    const std::int64_t valor = Converte_InteiroEstrito(texto);
    // The strict conversion yields 64 bits, so a value outside int, such as "3000000000", raises
    // Exception instead of wrapping.
    if (valor < std::numeric_limits<int>::min() || valor > std::numeric_limits<int>::max())
        throw Exception(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto));
    return static_cast<int>(valor);
}

int Get_TipoICMS_ByCST(int cfop, int indiceCST, int tipoPreset, int quantidade,
                       const std::array<bool, 6>& outrasFlags, bool servico, bool sobrepor) {
    // A positive quantity returns the preset before the CFOP or the CST is examined.
    if (quantidade > 0) return tipoPreset;
    const bool cfop933 = cfop == 1933 || cfop == 2933 || cfop == 5933 || cfop == 6933;
    // Indices 4, 10 and 18 hold codes 40, 90 and 400.
    if (cfop933 && servico && (indiceCST == 4 || indiceCST == 10 || indiceCST == 18)) return 4;
    switch (indiceCST) {
        case 0:
        case 2:
        case 11:
        case 12:
            return 0;
        case 4:
        case 13:
        case 17:
            return 2;
        case 5:
        case 18:
            return 3;
        case 10:
        case 20: {
            // sobrepor takes priority over the flags; otherwise any set flag gives 0, and no set
            // flag gives 5.
            if (sobrepor) return 8;
            for (bool f : outrasFlags)
                if (f) return 0;
            return 5;
        }
        case 6:
        case 7:
            return 5;
        default:
            return 1;
    }
}

int Get_TipoICMS_ByCSTNum(int cfop, int cstNumero, int tipoPreset, int quantidade,
                          const std::array<bool, 6>& outrasFlags, bool servico, bool sobrepor) {
    // The number goes through the text lookup, so an unknown CST number raises Exception instead
    // of falling to the default kind.
    return Get_TipoICMS_ByCST(cfop, Get_IndiceCST_ByStr(QString::number(cstNumero)), tipoPreset, quantidade,
                              outrasFlags, servico, sobrepor);
}

std::uint8_t Get_MotivoDesoneracaoNFe(std::uint8_t indice) {
    // The top bit is dropped first, so 133 reads as 5 and gives 6.
    indice &= 0x7F;
    // Indices 0 to 11 become 1 to 12; 12 gives 16, 13 gives 90, and 14 to 127 give 9.
    if (indice <= 11) return static_cast<std::uint8_t>(indice + 1);
    if (indice == 12) return 16;
    if (indice == 13) return 90;
    return 9;
}
