/*
 * Undoes the partner-side state of a committed customer return that is tied to a card sale. It
 * first removes the card service's pending marks, then confirms the Consignet cancellation, then
 * cancels the Orizon transaction. For Orizon, GetInfoTrn_OrizonWS reads the origin sale's Orizon
 * note block into the shared InfoOrizon object. Cancelar_TransacaoOrizonWS then opens a PBM
 * bridge, and Enviar_CancelamentoOrizon sends init, items and confirm in that order. Statuses are
 * "" on success or the text to show, and Status::kNoMsg stays silent.
 */
#include "transfer_screen/CancelamentosParceiros.h"

#include "documents/OperacoesNota.h"
#include "documents/uClass_ExportaPBM.h"
#include "framework/GenericException.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/uClass_Base.h"
#include "payments/ParceirosRetorno.h"
#include "payments/ServicosParceiros.h"
#include "payments/uclass_pbmconnect.h"
#include "payments/util_pbmconnect.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "transfer_screen/EstadoLancamento.h"
#include "transfer_screen/ModosInvocacao.h"
#include "transfer_screen/TributacaoItem.h"

namespace {

constexpr int kInfoOrizon = 54;  // note block of the Orizon web-service data

}  // namespace

TEstadoParceirosVenda::TEstadoParceirosVenda() = default;
TEstadoParceirosVenda::~TEstadoParceirosVenda() = default;

// True only for the customer-return operation, when the entry is linked to a sale and the screen
// is not in the MRQ600 print-return mode.
bool isRetornoPorVendaCartao(const TEstadoLancamento& estado, const TContextoTributacaoItem& contexto,
                             const TModoInvocacao& modo) {
    return estado.Operacao() == OperacoesNota::RetornoCliente && contexto.RetornoPorVenda &&
           !modo.isModo_PrintNFRetornoClienteMRQ600();
}

// Once the return is committed, the card service's pending marks of its sale go, and the Orizon
// transaction of the sale is cancelled. A failure here leaves the posted return as it is. The card
// controller ends with the run that made it: a later run of another entry must not remove the marks
// of a return that was never committed.
void TCancelamentosParceiros::Apos_Transacao(bool lancado) {
    // The move comes before the early return, so parceiros_.VexoZarivov is empty after every call,
    // committed or not.
    const std::unique_ptr<IControleVexoZarivov> vexo = std::move(parceiros_.VexoZarivov);
    if (!lancado || !isRetornoPorVendaCartao(estado_, contexto_, modo_)) return;
    try {
        // The marks are removed only when a controller was made for this run and it still reports
        // a pending mark.
        if (vexo && vexo->Pendente())
            vexo->RemoverPendencia(parceiros_.VendaCartao, kCancelamentoParcialCartao);
    } catch (const std::exception& e) {
        Mostra_Erro(tela_, QString::fromUtf8(e.what()), QStringLiteral("RemoverPendencia"), e);
    }
    // Each partner step has its own try, so a failure in the card marks still lets Consignet and
    // Orizon run.
    try {
        ParceirosRetorno::Consignet_ConfirmarCancelamento(parceiros_.Consignet);
    } catch (const std::exception& e) {
        Mostra_Erro(tela_, QString::fromUtf8(e.what()), QStringLiteral("Consignet_ConfirmarCancelamento"), e);
    }
    // In the print-return mode the Orizon cancellation is not attempted.
    if (!modo_.isModo_PrintNFRetornoCliente()) PBMOrizon_Cancelamento();
}

void TCancelamentosParceiros::GetInfoTrn_OrizonWS(int filial, qint64 nota, QString& status,
                                                  std::unique_ptr<TClass_Info_Orizon>& info,
                                                  const QString& serie, int tipo) {
    // The status is preset to the default error, so any exit that does not clear it reports
    // failure.
    status = Status::kErroDefault;
    try {
        // The info object is created on first use and cleared on each call, so fields from an
        // earlier lookup never carry over.
        if (!info) info = std::make_unique<TClass_Info_Orizon>();
        info->Limpar();
        TClass_ExportaPBM pbm(1);
        TFiltro_PBM filtro;
        TClass_ExportaPBM::Init_Filtro(filtro);
        filtro.Filiais = QString::number(filial);
        filtro.Notas = QString::number(nota);
        filtro.Tipos = QString::number(TClass_Venda::Get_NumTipo(static_cast<TOperacaoVenda>(tipo)));
        filtro.Operacoes =
            QString::number(TClass_ExportaPBM::Get_VDAINF1_NumOperacao_ByTipoDados(kInfoOrizon));
        filtro.Series = serie;
        QString st;
        pbm.Carrega_Itens_VdaInf1(filtro, st);
        // The end-of-data mark means the note has no Orizon block. That is not an error: the
        // status is cleared and info is left unfilled.
        if (st == QLatin1String("<.EOF.>")) {
            status.clear();
            return;
        }
        if (!st.isEmpty()) {
            status = st;
            return;
        }
        // Exactly one block is expected; with several, the transaction cannot be told apart. The
        // single one is then read at index 0.
        if (pbm.Get_QtdeItens_VdaInf1() > 1) {
            status = QStringLiteral(
                "Erro ao procurar transação Orizon (WebService). Existe mais de uma nota enumerada");
            return;
        }
        TReg_VDAINF1 bloco;
        pbm.Get_ItemLista_Vda1(0, bloco, st);
        if (!st.isEmpty()) {
            status = st;
            return;
        }
        QStringList entradas;
        // The block text holds "##"-separated entries, which Preencher maps onto the info fields
        // after it is flagged as an Orizon sale.
        Explode_String_PBM(bloco.Info, QStringLiteral("##"), entradas, st);
        info->IsVendaOrizon = true;
        info->Preencher(entradas);
        status.clear();
    } catch (const std::exception& e) {
        Reergue(FormaErro::Prefixo, QStringLiteral("Erro em GetInfoTrn_OrizonWS -> "), e);
    }
}

void TCancelamentosParceiros::Log_Orizon(const QString& texto) {
    AddLogFile(texto, tela_, QString());
}

void TCancelamentosParceiros::Cancelar_TransacaoOrizonWS(const TClass_Info_Orizon* info, QString& status) {
    status = Status::kErroDefault;
    Log_Orizon(QStringLiteral("Cancelar_TransacaoOrizonWS - Inicio"));
    if (!info) {
        status =
            QStringLiteral("Não foram obtidas as informações referente a integração com Orizon (WebService)");
        return;
    }
    try {
        {
            // The inner scope destroys the bridge before the "Fim" log. The "Finally" line is
            // logged on both the normal and the exception path.
            std::unique_ptr<IPontePBM> ponte;
            QStringList resposta;
            try {
                ponte = std::make_unique<TClass_PbmConnect>(5);
                Log_Orizon(QStringLiteral("Cancelar_TransacaoOrizonWS - FGLogada"));
                status = Enviar_CancelamentoOrizon(*ponte, *info, resposta);
            } catch (...) {
                Log_Orizon(QStringLiteral("Cancelar_TransacaoOrizonWS - Finally: ") + status);
                throw;
            }
            Log_Orizon(QStringLiteral("Cancelar_TransacaoOrizonWS - Finally: ") + status);
        }
        Log_Orizon(QStringLiteral("Cancelar_TransacaoOrizonWS - Fim"));
    } catch (const std::exception& e) {
        const QString msg = QString::fromUtf8(e.what());
        Log_Orizon(QStringLiteral("Cancelar_TransacaoOrizonWS - Exception: ") + msg);
        Reergue(FormaErro::Prefixo, QStringLiteral("Erro em Cancelar_TransacaoOrizonWS -> "), e);
    }
}

// The three commands in order; the first error ends the cancellation with it.
QString TCancelamentosParceiros::Enviar_CancelamentoOrizon(IPontePBM& ponte, const TClass_Info_Orizon& info,
                                                           QStringList& resposta) {
    QString pares;
    // The last argument is true for the first parameter of each command and false for the
    // parameters added to it.
    Add_ParametroPBM(pares, QStringLiteral("CQuorPBM_Filial"),
                     QString::number(ParametrosHost::FilialLogada()), true);
    QString st = ponte.QuorPBM_Init_Variaveis(pares, resposta);
    if (!st.isEmpty()) return st;
    Log_Orizon(QStringLiteral("Cancelar_TransacaoOrizonWS - Itens.Count=") +
               QString::number(estado_.QtdeItens()));
    for (int i = 0; i < estado_.QtdeItens(); ++i) {
        const TProdutos_Dig& item = estado_.Item(i);
        // Zerar_Lista is "1" only for the first item, so the bridge's product list starts over
        // once and later items append. With no items, the loop is skipped and the confirm command
        // follows directly.
        Add_ParametroPBM(pares, QStringLiteral("CQuorPBM_Zerar_Lista"),
                         i == 0 ? QStringLiteral("1") : QStringLiteral("0"), true);
        Add_ParametroPBM(pares, QStringLiteral("CQuorPBM_Cod_Barras"), item.Produto.CodBarra, false);
        Add_ParametroPBM(pares, QStringLiteral("CQuorPBM_Qtde_Solicitada"),
                         QString::number(item.InfoProduto.Quantidade), false);
        st = ponte.QuorPBM_Add_Produto(pares, resposta);
        if (!st.isEmpty()) return st;
    }
    Log_Orizon(QStringLiteral("Cancelar_TransacaoOrizonWS - CodigoVenda=") + info.CodigoVenda +
               QStringLiteral(" CodigoAutorizacao=") + info.CodigoAutorizacao);
    Add_ParametroPBM(pares, QStringLiteral("CQuorPBM_CodigoVenda"),
                     info.CodigoVenda.isEmpty() ? info.CodigoAutorizacao : info.CodigoVenda, true);
    Add_ParametroPBM(pares, QStringLiteral("CQuorPBM_Tipo_Cartao"), QStringLiteral("2"), false);
    st = ponte.QuorPBM_Confirmar_Cancelar_Autorizacao(pares, resposta);
    if (!st.isEmpty()) return st;
    Log_Orizon(QStringLiteral("Cancelar_TransacaoOrizonWS - Final"));
    return QString();
}

// Cancels the origin sale's Orizon transaction, if there is one. Errors go to the log and to a
// message box and are never propagated, so Apos_Transacao returns normally.
void TCancelamentosParceiros::PBMOrizon_Cancelamento() {
    const auto verdade = [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); };
    try {
        Log_Orizon(QStringLiteral("PBMOrizon_Cancelamento - Inicio"));
        // resultado only feeds the final log line. A failed cancellation has already been shown by
        // then.
        bool resultado = true;
        const TContextoTributacaoItem& c = contexto_;
        std::unique_ptr<TClass_Info_Orizon>& info = parceiros_.InfoOrizon;
        QString status;
        GetInfoTrn_OrizonWS(c.FilialVendaOrigem, c.NotaVendaOrigem, status, info, c.SerieVendaOrigem,
                            c.TipoVendaOrigem);
        if (!status.isEmpty()) {
            // A lookup error is shown with its title unless it is the silent mark. Either way,
            // nothing is cancelled.
            if (status != Status::kNoMsg)
                Mensagem_Titulo(status, 2,
                                QStringLiteral("Obter informações da transação Orizon (WebService)"));
            return;
        }
        Log_Orizon(QStringLiteral("PBMOrizon_Cancelamento - IsVendaOrizon=") + verdade(info->IsVendaOrizon) +
                   QStringLiteral(" CodigoVenda=") + info->CodigoVenda +
                   QStringLiteral(" CodigoAutorizacao=") + info->CodigoAutorizacao);
        // info is non-null here because GetInfoTrn_OrizonWS creates it when absent. The cancel is
        // sent only for an Orizon sale that carries a sale or authorization code.
        if (info->IsVendaOrizon && (!info->CodigoVenda.isEmpty() || !info->CodigoAutorizacao.isEmpty())) {
            Cancelar_TransacaoOrizonWS(info.get(), status);
            if (!status.isEmpty()) {
                Log_Orizon(QStringLiteral("PBMOrizon_Cancelamento - Cancelar_TransacaoOrizonWS: ") + status);
                if (status != Status::kNoMsg)
                    Mensagem_Titulo(status, 2, QStringLiteral("Cancelar transação Orizon"));
                resultado = false;
            }
        }
        Log_Orizon(QStringLiteral("PBMOrizon_Cancelamento - Fim=") + verdade(resultado));
    } catch (const std::exception& e) {
        Log_Orizon(QStringLiteral("PBMOrizon_Cancelamento - Exception: ") + QString::fromUtf8(e.what()));
        Mostra_Erro(tela_, QString::fromUtf8(e.what()), QStringLiteral("PBMOrizon_Cancelamento"), e);
    }
}
