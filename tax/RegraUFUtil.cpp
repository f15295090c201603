/*
 * Pure range mappings between parregrauf integers and in-memory codes, plus ValorGravado, which
 * delegates to LeituraCampos. Out-of-range input never raises: it falls to 0, or to -1 in the two
 * outgoing conversions.
 */
#include "tax/RegraUFUtil.h"

#include "framework/LeituraCampos.h"

namespace RegraUFUtil {

int ValorGravado(const QString& texto, int padrao) {
    return LeituraCampos::InteiroOuPadrao(texto, padrao);
}

std::uint8_t ConverteA(int gravado) {
    // Example: stored 1 gives 2, while stored 5 or the -1 default gives 0.
    return gravado == 0 || gravado == 1 ? static_cast<std::uint8_t>(gravado + 1) : 0;
}

int ConverteB(std::uint8_t enquadramento) {
    return enquadramento == 1 || enquadramento == 2 ? enquadramento - 1 : -1;
}

std::uint8_t ConverteC(int gravado) {
    return gravado >= 0 && gravado <= 3 ? static_cast<std::uint8_t>(gravado + 1) : 0;
}

std::uint8_t ConverteD(int gravado) {
    return gravado >= 0 && gravado <= 2 ? static_cast<std::uint8_t>(gravado + 1) : 0;
}

std::uint8_t ConverteE(int gravado) {
    return gravado >= 1 && gravado <= 3 ? static_cast<std::uint8_t>(gravado) : 0;
}

int ConverteF(std::uint8_t isencaoParcial) {
    // The input is unsigned, so only values above 3 give -1; for example 3 stays 3.
    return isencaoParcial <= 3 ? isencaoParcial : -1;
}

}  // namespace RegraUFUtil
