#pragma once
// What the partners of a returned sale are told when the screen posts the return: the loyalty
// programme reverses the sale's points (inside the posting) and the payroll-credit service cancels
// a sale returned in full (before it). Failures of the classes are raised to the screen.

#include <QString>
#include <memory>

#include "payments/ServicosParceiros.h"
#include "payments/uClass_Fide_Marka.h"

namespace ParceirosRetorno {

// The sale's and the return's keys as the partner classes take them.
TReg_ChaveNotaVenda Chave_Venda(const TRetornoParceiros& r);
TReg_ChaveNotaVenda Chave_Retorno(const TRetornoParceiros& r);

// The loyalty reversal: "" done or nothing to do, "<.NO_MSG.>" the user stopped, else the
// failure. A reversal written leaves its log row in `estorno`.
QString Marka_EstornarVenda(const TRetornoParceiros& retorno, std::unique_ptr<TObjetoParceiro>& estorno);
// The log row kept by the reversal, if `estorno` holds one.
const TReg_VDAFDL* Linha_Estorno(const TObjetoParceiro& estorno);
// After the commit: the reversal's row gets system status 1 and leaves the partners' journal.
QString Marka_ConfirmarEstorno(const TObjetoParceiro& estorno);

bool Consignet_InfoVenda(std::unique_ptr<TObjetoParceiro>& objeto, const TRetornoParceiros& venda,
                         QString& info);
QString Consignet_CancelarVenda(std::unique_ptr<TObjetoParceiro>& objeto, const TRetornoParceiros& venda,
                                const QString& convenio);
// After the return's commit: the cancellation leaves the partners' journal.
void Consignet_ConfirmarCancelamento(std::unique_ptr<TObjetoParceiro>& objeto);

}  // namespace ParceirosRetorno
