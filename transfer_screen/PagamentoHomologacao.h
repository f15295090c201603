#pragma once
// The payment rows of a note issued in SEFAZ's test environment: the amounts the payment-split page
// of the homologation run answered (cash, on account, cheque, agreement), each under the branch's
// payment modality of that kind. The NF-e and NFC-e stages store them before their record.

#include <QString>
#include <array>
#include <vector>

#include "documents/uClass_Venda.h"

struct TReg_DesdobraAux;
struct TReg_PARCMP;

namespace PagamentoHomologacao {

// Cash, on account, cheque and agreement, in that order.
inline constexpr int kQtdeFormas = 4;

// The modality code of each kind: the first modality of the list whose description in capitals
// contains "DINHEIRO", "A PRAZO", "CHEQUE" or "CONVENIO"; a kind without one, or whose code is 0 or
// not a number, takes 1, 2, 3 or 5.
std::array<int, kQtdeFormas> Codigos_Modalidade(const std::vector<TReg_PARCMP>& modalidades);

// The amount of one kind (0 cash .. 3 agreement) in the split.
Currency Valor(const TReg_DesdobraAux& desdobramento, int forma);

// The amounts of the four kinds, in their order.
using Valores = std::array<Currency, kQtdeFormas>;
Valores Valores_Desdobramento(const TReg_DesdobraAux& desdobramento);

// One entry per kind whose amount in the split is above 0, in the order of the kinds.
std::vector<TReg_PagamentoHomologacao> Montar(const TReg_ChaveNotaVenda& chave,
                                              const std::array<int, kQtdeFormas>& codigos,
                                              const Valores& valores);

// Whether the split holds any amount to store.
bool Tem_Valores(const TReg_DesdobraAux& desdobramento);

// Reads the branch's modalities and stores the entries, inside the caller's transaction. "" when
// stored; `leitura` gets the failure to read the modalities (shown as a warning), else the
// storing's status is returned.
QString Lancar(int filial, TClass_Venda& venda, const TReg_ChaveNotaVenda& chave,
               const TReg_DesdobraAux& desdobramento, QString& leitura);
// The same with the amounts given, the modalities read on `canal`.
QString Lancar(int filial, int canal, TClass_Venda& venda, const TReg_ChaveNotaVenda& chave,
               const Valores& valores, QString& leitura);

}  // namespace PagamentoHomologacao
