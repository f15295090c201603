// A customer return handed in by the unattended return module and issued as NF-e: once the NF-e
// record is stored, the returned sale's NFC-e takes the situation the module answered, in the same
// transaction, so that a failure leaves neither behind.
#include "documents/uClass_Venda.h"
#include "transfer_screen/LancamentoNota.h"
#include "transfer_screen/ProcessamentoNota.h"

void TLancamentoNota::Passo_NFCeOrigem(std::vector<TPassoProcessar>& passos) {
    if (!emissorNFe_ || !modo_.isModo_PrintNFRetornoCliente()) return;
    passos.push_back(
        {QString(), QString(), QStringLiteral("Atenção"), [this] { return Atualizar_NFCeOrigem(); }});
}

QString TLancamentoNota::Atualizar_NFCeOrigem() {
    TReg_CapaVenda venda;
    if (!Tela.LerVendaRetornada || !Tela.LerVendaRetornada(venda).isEmpty()) return QString();
    if (!OrigemVendaEletronica::Atualiza_NFCeOrigem(
            emissorNFe_ != nullptr, modo_.isModo_PrintNFRetornoCliente(),
            modo_.isModo_PrintNFRetornoClienteMRQ600(), static_cast<int>(venda.Operacao)))
        return QString();
    const QString st =
        Protegido(QStringLiteral("AtualizarSituacaoNFCeOrigem"), QStringLiteral("--ERRO DEFAULT"), [&] {
            return OrigemVendaEletronica::AtualizarSituacaoNFCeOrigem(venda, dados_.SituacaoNFCeOrigem,
                                                                      dados_.Parametros.filial, dados_.Tela);
        });
    if (st.isEmpty()) return st;
    return QStringLiteral("Houve erro ao atualizar informações da NFC-e de origem: ") + st +
           QStringLiteral("\r\rProcesso completamente abortado");
}
