#pragma once
// Small assembly helpers the NF-e builders share (defined with the transfer builder).

#include <QString>
#include <cstdint>

#include "fiscal/uClass_NFe.h"
#include "framework/Currency.h"

class TClass_UF;
class TNI_NotaImposto_Item;

namespace transfnfe {

// Who answers the program version an NF-e names (TClass_NFe::Set_VersaoPrograma).
TClass_NFe::TVersaoPrograma& versaoPrograma();
// The status of a reading step: false lets the builder go on; otherwise `saida` is the text for
// the user. "<.EOF.>" is the step's not-found text, or no error when that text is empty.
bool falhou(const QString& status, const QString& prefixo, const QString& naoEncontrado, QString& saida);
// A street of one character gets "_" (the layout asks for two at least).
QString comSublinhado(const QString& logradouro);
std::int32_t cepNumero(const QString& cep);
// The state's IBGE code; without the state table the first two digits of the city's code.
std::int32_t codigoUF(const TClass_UF& uf, const QString& sigla, std::int32_t ibgeCidade);
bool semEntradas(const TNI_NotaImposto_Item& e);

}  // namespace transfnfe

class TNI_LctoCFOP;
struct TReg_Item;
struct TReg_PARICM1;

namespace montagemnfe {

// The CST 51 reduction and deferral of an item's taxation code (`icms`: its reduction row) for the
// note's layout.
void Aplicar_CST51(const TNI_LctoCFOP& cfop, const TReg_PARICM1& icms, Currency versao, TReg_Item& it);
// FCP, FCP-ST and retained FCP-ST of an item: apart from layout 4.00, folded into the ICMS values
// before it; an RJ issuer names the FECP of each item (`semFECP` set when one has none).
void Preencher_FCP(const TNI_NotaImposto_Item& e, Currency versao, bool rj, TReg_Item& it, bool& semFECP);
// The PIS and COFINS bases, rates and values of an item's entry.
void Preencher_PisCofins(const TNI_NotaImposto_Item& e, TReg_Item& it);
// The retained ICMS-ST and the ICMS and ICMS-ST reliefs of an item.
void Preencher_RetidoDesoneracao(const TNI_NotaImposto_Item& e, TReg_Item& it);

}  // namespace montagemnfe
