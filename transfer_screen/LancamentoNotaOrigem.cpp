// A customer return handed in by the unattended return module and issued as NF-e: once the NF-e
// record is stored, the return is queued for the central server against the sale it returns and
// the returned sale's NFC-e takes the situation the module answered, all in the same transaction,
// so that a failure leaves none of them behind.
#include "documents/uClass_Venda.h"
#include "transfer_screen/EstadoLancamento.h"
#include "transfer_screen/LancamentoNota.h"
#include "transfer_screen/ProcessamentoNota.h"

namespace {

const QString kAbortado = QStringLiteral("\r\rProcesso completamente abortado");

}  // namespace

void TLancamentoNota::Passo_NFCeOrigem(std::vector<TPassoProcessar>& passos) {
    if (!emissorNFe_ || !modo_.isModo_PrintNFRetornoCliente() || modo_.isModo_PrintNFRetornoClienteMRQ600())
        return;
    passos.push_back(
        {QString(), QString(), QStringLiteral("Atenção"), [this] { return Atualizar_NFCeOrigem(); }});
}

QString TLancamentoNota::Atualizar_NFCeOrigem() {
    const QString prefixoPendencia =
        QStringLiteral("Houve erro ao gravar registro de pendência de devolução de venda: ");
    TReg_CapaVenda venda;
    // The handed-in return names the sale it returns: a sale that cannot be read is a failure.
    QString st = estado_->Ler_VendaRetornada(venda);
    if (!st.isEmpty())
        return prefixoPendencia +
               (st == Status::kEof ? QStringLiteral("Venda devolvida não localizada") : st) + kAbortado;
    st = Protegido(QStringLiteral("Add_TrnNota_Pendente"), QStringLiteral("--ERRO DEFAULT"), [&] {
        const TReg_CapaVenda& nota = *capaVenda_;
        const TReg_TrnNotaPendente pendente{
            TClass_Venda::Get_ChaveDevolucaoVenda(venda), nota.FG,    nota.Nota,
            TClass_Venda::Get_NumTipo(nota.Operacao),     nota.Serie, QStringLiteral("0")};
        return venda_.Add_TrnNota_Pendente(pendente, false);
    });
    if (!st.isEmpty()) return prefixoPendencia + st + kAbortado;
    if (!OrigemVendaEletronica::Atualiza_NFCeOrigem(
            emissorNFe_ != nullptr, modo_.isModo_PrintNFRetornoCliente(),
            modo_.isModo_PrintNFRetornoClienteMRQ600(), static_cast<int>(venda.Operacao)))
        return QString();
    const RetornoEntregue::TRetornoEntregue& r = estado_->RetornoEntregue;
    const OrigemVendaEletronica::TSituacaoNFCeOrigem nova{r.SituacaoNFCe, r.NumeroNFCe, r.TextoNFCe1,
                                                          r.TextoNFCe2};
    st = Protegido(QStringLiteral("AtualizarSituacaoNFCeOrigem"), QStringLiteral("--ERRO DEFAULT"), [&] {
        return OrigemVendaEletronica::AtualizarSituacaoNFCeOrigem(
            venda, nova, estado_->Dados.Parametros.filial, estado_->Dados.Tela);
    });
    if (!st.isEmpty())
        return QStringLiteral("Houve erro ao atualizar informações da NFC-e de origem: ") + st + kAbortado;
    // A sale the module cancelled whose NFC-e comes back authorised is returned, no longer cancelled.
    if (!OrigemVendaEletronica::Reverte_CancelamentoOrigem(nova, venda)) return QString();
    st = Protegido(QStringLiteral("ReverterCancelamento_NotaFiscal_Capa"), QStringLiteral("--ERRO DEFAULT"),
                   [&] { return venda_.ReverterCancelamento_NotaFiscal_Capa(venda); });
    if (!st.isEmpty())
        return QStringLiteral("Houve erro ao reverter a situação da NFC-e de origem: ") + st + kAbortado;
    return QString();
}
