#pragma once
// Delivery, carrier and apportionment of a note, apart from the widgets: the delivery and
// freight-modality tables, which freight fields apply, the carrier and cargo rows of a posted note,
// and the spreading of a note-level value over the items to the cent.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

#include "framework/Currency.h"
#include "framework/UtilDLL_Texto.h"

class TClass_Transferencia;
class TProdutos_Dig;

namespace RegrasEntrega {

enum TipoEntrega : int { SemEscolha = 0, Nenhuma = 1, TeleEntrega = 2, Transportadora = 3 };

// The delivery table (index 0 the empty choice) and the freight-modality table (index 0-5).
const QStringList& Tabela_Entrega();
const QStringList& Tabela_ModalidadeFrete();
// The delivery kinds offered for the operation: no home delivery for the homologation operations.
QStringList Itens_BoxEntrega(int operacao);
// Index of a text in each table; 0 when it is not there.
int Get_TipoEntrega(const QString& texto);
int Get_IndexModalidadeFrete(const QString& texto);
// The freight value and modality apply to a carrier delivery in operations 0, 1, 3 and 4.
bool Frete_Aplicavel(int tipoEntrega, int operacao);
// "9-Sem Ocorrência de Transporte" (index 5) leaves no freight value to type.
bool Frete_Editavel(int indiceModalidade);
// Modality chosen when the delivery changes: "3-Transporte Próprio por conta do Remetente".
inline constexpr int kModalidadePadrao = 3;

// The carrier record before the carrier page: the typed freight value with its NF-e modality code
// when the value edit is editable and above 0, else no freight.
void Preparar_Frete(TReg_DadosTransportadora& dados, bool valorEditavel, Currency valor,
                    int indiceModalidade);

// The posted note the carrier rows belong to.
struct TNotaEntrega {
    int Operacao = 0;
    int Filial = 0;
    int Nota = 0;
    QString Serie;
    int TipoTransf = 0;  // stored type code of a transfer-side note
    QDateTime DataHora;  // of the note: the rows' key is made from it
};
// Posts the carrier and cargo rows of a note delivered by a carrier; "" when posted or when the
// operation or the delivery has none, else the failure.
QString Lancar_Entrega_Transportadora(TClass_Transferencia& transferencia, const TNotaEntrega& nota,
                                      int tipoEntrega, const TReg_DadosTransportadora& dados);

// Parts of `valor` in proportion to the weights (each weight's share kept to four decimals), each
// rounded to the cent unless `centavos` is off; the part of the first largest weight takes the
// difference, so that the parts add up to the value. Nothing (all zero) when the weights add up to
// zero.
std::vector<Currency> Partes_Rateio(const std::vector<Currency>& pesos, Currency valor, bool centavos = true);

// Spreads freight (0), insurance (1) or expenses (2) over the items by quantity x unit value into
// their extras entries.
enum class TipoRateio { Frete = 0, Seguro = 1, Despesa = 2, Repasse = 3 };
void Ratear_Valor_Itens(const std::vector<TProdutos_Dig*>& itens, TipoRateio tipo, Currency valor);
// Spreads the ICMS-ST pass-on value over the items of CST index 1, 3 or 9 ("10", "30", "70") by
// their unit values alone, parts to four decimals (the receiving entry reads them as they are); the
// other items keep theirs.
void Ratear_Frete_Itens(const std::vector<TProdutos_Dig*>& itens, Currency valor);

}  // namespace RegrasEntrega
