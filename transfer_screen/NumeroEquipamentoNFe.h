#pragma once
// What the sale-side NF-e builder reads above its folder: the number of the equipment that issued
// a coupon an NF-e refers to (the fiscal printer of the link's serial, by its register, or the S@T
// equipment of the linked note, by its record) and the note's receivable titles.

#include <QString>
#include <vector>

#include "fiscal/uClass_NFe_Venda.h"

struct TReg_VinculoLcto;

// "" found, "<.EOF.>" none, else the failure; `numero` the equipment's number.
QString Get_NumeroEquipamentoNFe(bool sat, const TReg_VinculoLcto& vinculo, QString& numero);
// The receivable titles of a note's duplicate number, by due date: "" read, "<.EOF.>" none, else
// the failure.
QString Get_TitulosNFeVenda(int filial, const QString& duplicata,
                            std::vector<NFeVenda::TTituloNFeVenda>& titulos);
// Makes the NF-e builders ask the registers and receivables above.
void Instalar_NumeroEquipamentoNFe();
