// The promotion reply of a customer return: the promoted rows of the returned sale are marked.

#include "platform/host/dk_cmyf.h"
#include "transfer_screen/ServicosTela.h"
#include "transfer_screen/ui/mrq415.h"

void TFMRQ415::Lancar_RetornoPromocao() {
    if (estado_.Operacao() != 6 || modo_.isModo_PrintNFRetornoCliente() ||
        modo_.isModo_PrintNFRetornoClienteMRQ600() || !capaVendaRetornada_ ||
        !Servicos_Tela().RetornoPromocao)
        return;
    try {
        Servicos_Tela().RetornoPromocao(*capaVendaRetornada_, sequenciasVenda_, estado_.QtdeItens());
    } catch (const std::exception& e) {
        // The return stands without the reply; the log keeps why.
        AddLogFile(QStringLiteral("Processar - RetornoCliente promoção: ") + QString::fromUtf8(e.what()),
                   objectName(), QString());
    }
}
