// Home delivery of the screen's note: the form hands its entry to TeleEntregaTela.
#include <QComboBox>
#include <QLineEdit>

#include "documents/uClass_Transferencia.h"
#include "platform/host/dk_cmyf.h"
#include "transfer_screen/TeleEntregaTela.h"
#include "transfer_screen/ui/mrq415.h"

QString TFMRQ415::Carrega_Dados_TeleEntrega() {
    const bool transferencia = BoxOpcao->currentText() == TeleEntregaTela::kTextoTransferencia;
    // The entry's posting moment is taken once from the server clock.
    if (!estado_.DataHoraLancamento.isValid()) estado_.DataHoraLancamento = H_D_S(1, 0, 1);
    return TeleEntregaTela::Carrega_Dados_TeleEntrega(dadosTeleEntrega_, cliente_, estado_.DataHoraLancamento,
                                                      QRect(pos(), size()), transferencia, parametros_);
}

QString TFMRQ415::Lancar_Entrega_TeleEntrega() {
    try {
        TeleEntregaTela::TNotaTeleEntrega nota;
        nota.Filial = parametros_.filial;
        nota.Lancamento = estado_.DataHoraLancamento;
        nota.NomeCliente = ovtNomeCliente->text();
        nota.Transferencia = BoxOpcao->currentText() == TeleEntregaTela::kTextoTransferencia;
        return TeleEntregaTela::Lancar_Entrega_TeleEntrega(Get_TipoEntrega(), estado_.Operacao(),
                                                           dadosTeleEntrega_, *capaTransferenciaLancada_,
                                                           nota, cliente_);
    } catch (const std::exception& e) {
        Mostra_Erro(objectName(), QString::fromUtf8(e.what()), QStringLiteral("Lancar_Tele_Entrega"), e);
        return QStringLiteral("--ERRO DEFAULT");
    }
}
