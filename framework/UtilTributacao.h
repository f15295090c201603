#pragma once
// Tax situation codes in their three forms: the code printed on documents (CST of ICMS such as
// "00" or "60", CSOSN of the simplified regime such as "102"), its number, and the module's own
// index; the PIS/COFINS CST kinds; the adjustment codes of the fiscal books and the rule that turns
// a CST into the ICMS kind of the books.

#include <QString>
#include <array>
#include <cstdint>

// Index of a CST/CSOSN, 0 to 20: 00 10 20 30 40 41 50 51 60 70 90 101 102 103 201 202 203 300
// 400 500 900.
using TIndiceCST = std::uint8_t;
// PIS/COFINS CST kind, 0 to 32, in the module's own order (see Get_CodigoCSTPisCofins).
using TTipoCSTPisCofins = std::uint8_t;

inline constexpr int kQtdeIndicesCST = 21;
inline constexpr int kQtdeTiposCSTPisCofins = 33;

// The code text of an index ("00" to "900"); any other index raises Exception.
QString Get_CodigoCST(int indice);
// The index of a code given as text, read as a number ("0" and "00" give 0); other codes raise.
TIndiceCST Get_IndiceCST_ByStr(const QString& codigo);
// The index of a code given as a number; the default for any other number.
TIndiceCST Get_IndiceCST_ByNumero(int numero, TIndiceCST padrao);
// With `ehCodigo` the text is a code number (unknown codes give 0); without it the text is an
// index, checked by Get_IndiceCST_ByCodigo.
TIndiceCST Get_IndiceCST(const QString& texto, bool ehCodigo);
// The number itself when it is an index 0 to 20; otherwise raises Exception.
TIndiceCST Get_IndiceCST_ByCodigo(int numero);
// The index when it is 0 to 20; otherwise raises Exception.
TIndiceCST Valida_IndiceCST(int indice);
QString IndiceCST_To_Str(int indice);
// CST 00 and CSOSN 101.
bool CST_Tributado_Integral(int indice);
bool Is_IndiceVinteCinco(int valor);

// CST number of a PIS/COFINS kind; the default for any other kind.
int Get_CodigoCSTPisCofins(int tipo, int padrao);
// Kind of a PIS/COFINS CST number; the default for any other number.
TTipoCSTPisCofins Get_CSTPisCofins_ByCodigo(int numero, TTipoCSTPisCofins padrao);

// Columns of the adjustment records (estlct4v); unknown kinds raise "Tipo não definido.".
QString Codifica_CodAjuste(int tipo);         // lct_cod_ajuste
QString Codifica_TipoAjuste(int tipo);        // lct_tipo_ajuste
QString Codifica_TipoContribuicao(int tipo);  // lct_tipo_contrib

// Guards of the tax-record store: 0 to 8 (or 0 to 3) unchanged, anything else the default.
int Enum9_Identidade(int valor, int padrao);
int Enum9_Identidade_Int(int valor, int padrao);
std::uint8_t Enum9_Identidade_Byte(int valor, std::uint8_t padrao);
int Enum4_Identidade(int valor, int padrao);
int Enum4_Identidade_Int(int valor, int padrao);
QString Enum_To_Str(int valor);
// The text as an integer; raises Exception when it is not one.
int Str_To_Int(const QString& texto);

// ICMS kind of the fiscal books for an item: the preset kind when `quantidade` is above 0, else
// by CFOP, CST index and flags (`outrasFlags` are the six further conditions that keep a CST 90
// or 900 taxed).
int Get_TipoICMS_ByCST(int cfop, int indiceCST, int tipoPreset, int quantidade,
                       const std::array<bool, 6>& outrasFlags, bool servico, bool sobrepor);
// The same with the CST as a number (unknown numbers raise).
int Get_TipoICMS_ByCSTNum(int cfop, int cstNumero, int tipoPreset, int quantidade,
                          const std::array<bool, 6>& outrasFlags, bool servico, bool sobrepor);

// NF-e code of an ICMS relief motive index (only its low 7 bits count): 0 to 11 give 1 to 12, 12
// gives 16, 13 gives 90, any other index 9.
std::uint8_t Get_MotivoDesoneracaoNFe(std::uint8_t indice);
