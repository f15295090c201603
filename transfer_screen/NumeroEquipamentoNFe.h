#pragma once
// The number of the equipment that issued a coupon an NF-e refers to: the fiscal printer of the
// link's serial (its register) or the S@T equipment of the linked note (its record).

#include <QString>

struct TReg_VinculoLcto;

// "" found, "<.EOF.>" none, else the failure; `numero` the equipment's number.
QString Get_NumeroEquipamentoNFe(bool sat, const TReg_VinculoLcto& vinculo, QString& numero);
// Makes the NF-e builders ask the registers above.
void Instalar_NumeroEquipamentoNFe();
