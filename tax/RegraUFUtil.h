#pragma once
// Conversions between the numbers stored in parregrauf and the in-memory enumerations of a state
// tax rule. In every enumeration 0 means "not informed or not valid".

#include <QString>
#include <cstdint>

namespace RegraUFUtil {

// Regime of the rule in memory; the table stores 0 for normal and 1 for Simples Nacional.
inline constexpr std::uint8_t kEnquadramentoNormal = 1;
inline constexpr std::uint8_t kEnquadramentoSimples = 2;
// Partial exemption that a Simples Nacional rule always carries.
inline constexpr std::uint8_t kIsencaoParcialSimples = 3;

// A stored integer column read as text; the default when it is not a number (NULL included).
int ValorGravado(const QString& texto, int padrao);

// 0 -> 1, 1 -> 2, else 0: regime, 5929, 5104, CST conversion on transfer.
std::uint8_t ConverteA(int gravado);
// Regime in memory to stored: 1 -> 0, 2 -> 1, else -1.
int ConverteB(std::uint8_t enquadramento);
// 0..3 -> 1..4, else 0: both return columns.
std::uint8_t ConverteC(int gravado);
// 0..2 -> 1..3, else 0: relieved ICMS, FCP.
std::uint8_t ConverteD(int gravado);
// 1..3 unchanged, else 0: DIFAL, partial exemption.
std::uint8_t ConverteE(int gravado);
// Partial exemption to the stored rule code of the calculators: 0..3 unchanged, else -1.
int ConverteF(std::uint8_t isencaoParcial);

}  // namespace RegraUFUtil
