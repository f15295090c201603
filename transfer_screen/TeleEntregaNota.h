#pragma once
// Home delivery of a note posted by the screen, apart from the widgets: the delivery data taken
// from the customer before the dialog (only what is still empty, so that what the user typed in an
// earlier dialog of the same entry survives), the dialog through the screen's services, and the
// delivery row (cartel) written with the note inside the posting's transaction.

#include <QDateTime>
#include <QRect>
#include <QString>

#include "documents/uClass_Entrega.h"
#include "framework/TReg_DadosTeleEntrega.h"
#include "platform/host/HostRecords.h"

struct TClienteNota;
struct TReg_ESTLCT1t;

namespace TeleEntregaNota {

// The operation's text that marks a transfer between branches.
inline const QString kTextoTransferencia = QStringLiteral("Transferência de Mercadorias");
inline const QString kPerguntaSalvar = QStringLiteral(
    "Você alterou algumas informações no tele-entregas sobre este cliente, Salvar Alterações?");
// Longest street the delivery row holds.
inline constexpr int kTamanhoEndereco = 40;

// Operations whose notes may go by home delivery (transfers, other exits, loyalty exits, fixed
// assets).
bool Operacao_Entregavel(int operacao);

// The data before the dialog: the customer's address where the record has none, the customer's
// keys, the agreed date (the posting date when none), the dialog's corner at the form's
// bottom-right, the address locked for a transfer, the fee left to the dialog.
void Preparar_Dados(TReg_DadosTeleEntrega& dados, const TClienteNota& cliente, const QDateTime& lancamento,
                    const QRect& form, bool transferencia);

// Collects the data through the dialog: "" when confirmed, "Processo completamente abortado" when
// the user left it. A confirmed change of the customer's address is kept only when the user agrees
// to save it. The data keep what the dialog handed back in both cases.
QString Carrega_Dados_TeleEntrega(TReg_DadosTeleEntrega& dados, const TClienteNota& cliente,
                                  const QDateTime& lancamento, const QRect& form, bool transferencia,
                                  const TReg_ParametrosModulo& parametros);

// What the delivery row takes from the entry beside the data and the posted header.
struct TNotaTeleEntrega {
    int Filial = 0;        // logged branch
    QDateTime Lancamento;  // posting date-time of the entry
    QString NomeCliente;   // the customer's name as the screen shows it
    bool Transferencia = false;
};

// The delivery row of the posted transfer-side note.
TReg_CARTEL Montar_Cartel(const TReg_DadosTeleEntrega& dados, const TReg_ESTLCT1t& capa,
                          const TNotaTeleEntrega& nota);

// Writes the delivery row of the note (delivery kind 2 in a delivering operation; otherwise "" and
// nothing), then, when the user agreed, the changed address on the customer (`cliente` takes it
// too). "" or the row's refusal; other failures raise.
QString Lancar_Entrega_TeleEntrega(int tipoEntrega, int operacao, const TReg_DadosTeleEntrega& dados,
                                   const TReg_ESTLCT1t& capa, const TNotaTeleEntrega& nota,
                                   TClienteNota& cliente);

}  // namespace TeleEntregaNota
