// The partners of a returned sale: the returned sale as they read it, the payroll-credit
// cancellation before the posting (the loyalty reversal inside it is the posting's), and the
// notices of the sale selection.
#include "transfer_screen/ui/mrq415_parceiros.h"

#include <functional>

#include "controls/ui/UMsgProc.h"
#include "documents/OperacoesNota.h"
#include "documents/uClass_ExportaPBM.h"
#include "documents/uClass_Venda.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/uClass_Base.h"
#include "payments/ParceirosRetorno.h"
#include "platform/host/dk_cmyf.h"
#include "transfer_screen/CancelamentosParceiros.h"
#include "transfer_screen/LancamentoNota.h"
#include "transfer_screen/TributacaoItem.h"
#include "transfer_screen/ui/mrq415.h"

namespace {

// Information kind of a XavierCard sale's data.
constexpr int kInfoXavierCard = 44;

void Chamar_Parceiro(const QString& tela, const QString& local, QString& status,
                     const std::function<QString()>& passo) {
    try {
        status = passo();
    } catch (const std::exception& e) {
        Mostra_Erro(tela, QString::fromUtf8(e.what()), local, e);
    }
}

// Whether the returned quantities add up to the whole sale.
bool Retorno_Total(const TRetornoParceiros& venda) {
    int devolvida = 0;
    for (const TItemRetornoParceiro& item : venda.Itens) devolvida += item.Quantidade;
    const TReg_ChaveNotaVenda chave{venda.FilialVenda, static_cast<TOperacaoVenda>(venda.OperacaoVenda),
                                    venda.NotaVenda, venda.SerieVenda};
    return devolvida >= TClass_Venda(1).GetQuantidadeItensVenda(chave);
}

}  // namespace

bool TParceirosVendaTela::isRetornoPorVenda() const {
    const TContextoTributacaoItem& c = objetos_.TributacaoItem->Contexto;
    return c.RetornoPorVenda && c.NotaVendaOrigem > 0 && !estado_.RetornoSemVenda;
}

// The returned sale, the return note the run is posting (once its header is written) and the
// returned items.
TRetornoParceiros TParceirosVendaTela::Dados_VendaParceiros() {
    TRetornoParceiros r;
    const TContextoTributacaoItem& c = objetos_.TributacaoItem->Contexto;
    r.FilialVenda = c.FilialVendaOrigem;
    r.OperacaoVenda = c.TipoVendaOrigem;
    r.NotaVenda = c.NotaVendaOrigem;
    r.SerieVenda = c.SerieVendaOrigem;
    const TReg_CapaVenda& retorno = forma_.CapaVendaLancada();
    r.FilialRetorno = retorno.FG;
    r.OperacaoRetorno = static_cast<int>(retorno.Operacao);
    r.NotaRetorno = retorno.Nota;
    r.SerieRetorno = retorno.Serie;
    r.Data = estado_.DataHoraLancamento.date();
    r.Hora = estado_.HoraLancamento;
    for (int i = 0; i < estado_.QtdeItens(); ++i) {
        const TProdutos_Dig& item = estado_.Item(i);
        r.Itens.append({item.Produto.Codigo, item.Produto.Descricao, item.InfoProduto.Quantidade,
                        item.InfoProduto.ValorUnitario, item.InfoProduto.Desconto,
                        item.InfoProduto.SeqItemOrigem});
    }
    return r;
}

// Before the transaction: a sale paid on payroll credit and returned in full is cancelled at
// Consignet. A partial return keeps the instalments (the user was told at the selection).
QString TParceirosVendaTela::Consignet_CancelarVenda() {
    if (modo_.isModo_PrintNFRetornoClienteMRQ600()) return QString();
    QString status = QStringLiteral("--ERRO DEFAULT");
    Chamar_Parceiro(tela_.objectName(), QStringLiteral("Consignet_CancelarVenda"), status, [&] {
        const TRetornoParceiros venda = Dados_VendaParceiros();
        if (!Retorno_Total(venda)) return QString();
        return ParceirosRetorno::Consignet_CancelarVenda(Parceiros_Venda().Consignet, venda,
                                                         estado_.Cliente.Convenio);
    });
    return status;
}

bool TParceirosVendaTela::Checar_CancelamentosParceiros() {
    if (estado_.Operacao() != OperacoesNota::RetornoCliente || !isRetornoPorVenda()) return true;
    const QString status = Consignet_CancelarVenda();
    if (status.isEmpty()) return true;
    if (status != QLatin1String("--RETORNAR")) forma_.Parar_Processamento(status, QString(), 2, false);
    return false;
}

// A sale authorised by XavierCard: its authorisation number is in the sale's data block.
bool TParceirosVendaTela::isVendaXavierCard(QString& autorizacao, int tamanho) {
    autorizacao.clear();
    if (modo_.isModo_PrintNFRetornoClienteMRQ600()) return false;
    try {
        const TContextoTributacaoItem& c = objetos_.TributacaoItem->Contexto;
        TClass_ExportaPBM pbm(1);
        TFiltro_PBM filtro;
        TClass_ExportaPBM::Init_Filtro(filtro);
        filtro.Filiais = QString::number(c.FilialVendaOrigem);
        filtro.Notas = QString::number(c.NotaVendaOrigem);
        filtro.Tipos =
            QString::number(TClass_Venda::Get_NumTipo(static_cast<TOperacaoVenda>(c.TipoVendaOrigem)));
        filtro.Series = c.SerieVendaOrigem;
        filtro.Operacoes =
            QString::number(TClass_ExportaPBM::Get_VDAINF1_NumOperacao_ByTipoDados(kInfoXavierCard));
        QString status;
        pbm.Carrega_Itens_VdaInf1(filtro, status);
        if (!status.isEmpty()) return false;
        TReg_VDAINF1 bloco;
        pbm.Get_ItemLista_Vda1(0, bloco, status);
        if (!status.isEmpty()) return false;
        autorizacao = bloco.Info.mid(60, 6).left(tamanho);
        return true;
    } catch (const std::exception& e) {
        Mostra_Erro(tela_.objectName(), QString::fromUtf8(e.what()), QStringLiteral("isVendaXavierCard"), e);
        return false;
    }
}

// At the sale selection: what the payroll-credit and XavierCard partners will (not) do with the
// return. "" goes on; a text refuses the load.
QString TParceirosVendaTela::Avisar_ParceirosVenda() {
    const TRetornoParceiros venda = Dados_VendaParceiros();
    QString texto;
    if (ParceirosRetorno::Consignet_InfoVenda(Parceiros_Venda().Consignet, venda, texto))
        Mensagem(0,
                 !Retorno_Total(venda)
                     ? QStringLiteral(
                           "Esta venda foi autorizada via integração com o sistema Consignet, o qual não "
                           "aceita a operação de retorno parcial da venda. Ao realizar o retorno parcial, "
                           "as parcelas ativas desta venda no sistema Consignet não serão estornadas.")
                     : QStringLiteral(
                           "Esta venda foi autorizada via integração com o sistema Consignet. Ao realizar "
                           "o retorno total desta venda as parcelas ativas desta venda no sistema "
                           "Consignet serão estornadas."),
                 0, 0);
    QString autorizacao;
    if (!isVendaXavierCard(autorizacao, 255)) return QString();
    if (estado_.RetornoParcial)
        return QStringLiteral(
            "Esta venda foi originada a partir de uma transação XavierCard, o qual não aceita "
            "retorno parcial, pois a autorização é com base no valor total da venda.");
    Mensagem_Titulo(
        QStringLiteral("Esta venda foi originada a partir de uma transação XavierCard. A operação de "
                       "cancelamento da transação deve ser feita diretamente no site da XavierCard, pois "
                       "o Quorvel não irá realizar nenhuma comunicação para cancelar ou desfazer a "
                       "autorização.\r\rNúmero da autorização: %1")
            .arg(autorizacao),
        1, QStringLiteral("XavierCard"));
    return QString();
}
