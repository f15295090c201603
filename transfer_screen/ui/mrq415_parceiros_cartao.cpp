// The card administrator's partial cancellation of the returned items of a customer return chosen
// from its sale, sent before the posting's transaction and marked pending until the return is
// committed (the posting run removes the marks: CancelamentosParceiros.h).
#include <QComboBox>

#include "controls/ui/UMsgProc.h"
#include "documents/OperacoesNota.h"
#include "documents/uClass_ExportaPBM.h"
#include "documents/uClass_Venda.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/uClass_Base.h"
#include "payments/ParceirosRetorno.h"
#include "payments/ServicosParceiros.h"
#include "payments/VexoZarivovCTRL.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "transfer_screen/CancelamentosParceiros.h"
#include "transfer_screen/LancamentoNota.h"
#include "transfer_screen/TributacaoItem.h"
#include "transfer_screen/ui/mrq415.h"
#include "transfer_screen/ui/mrq415_parceiros.h"

namespace {

constexpr int kInfoCartaoItens = 13;  // item blocks of the card-service items of a sale

QString falhaComunicacao(IControleVexoZarivov& vexo) {
    return QStringLiteral(
               "Não foi possível comunicar com o Vexo Zarivov:\r\r%1\r\r- Verifique se esse computador tem "
               "acesso "
               "a internet.\r- Verifique se o endereço do webservice configurado está correto.")
        .arg(vexo.GetMensagemComunicacao());
}

// The processing box of a step, closed however the step ends.
struct TCaixaProcessando {
    explicit TCaixaProcessando(const QString& texto) { Mostra_MsgProc(false, texto, false); }
    ~TCaixaProcessando() { Fecha_MsgProc(); }
};

}  // namespace

TEstadoParceirosVenda& TParceirosVendaTela::Parceiros_Venda() {
    return objetos_.Lancamento->Parceiros();
}

bool TParceirosVendaTela::isRetornoPorVendaCartao() const {
    return ::isRetornoPorVendaCartao(estado_, objetos_.TributacaoItem->Contexto, modo_);
}

// ---- card administrator ----

bool TParceirosVendaTela::Checar_CancelamentoCartao() {
    if (!isRetornoPorVendaCartao()) return true;
    const QString status = VexoZarivov_CancelarProdTrans();
    if (status.isEmpty()) return true;
    forma_.Parar_Processamento(
        QStringLiteral("Não foi possível realizar o cancelamento parcial no Vexo Zarivov: ") + status,
        QString(), 2, false);
    return false;
}

QString TParceirosVendaTela::VexoZarivov_CancelarProdTrans() {
    QString status = Status::kErroDefault;
    try {
        TEstadoParceirosVenda& p = Parceiros_Venda();
        p.VexoZarivov.reset();
        TReg_CapaVenda capa;
        QString st = estado_.Ler_VendaRetornada(capa);
        if (!st.isEmpty()) return st;
        p.VendaCartao = TClass_Venda::Get_ChaveNota_ByCapa(capa);
        // The sale's card data and marks are read without the library: a sale that was not paid
        // through the card service is returned whether the library is installed or not.
        p.VexoZarivov = std::make_unique<TVexoZarivovCTRL>(1, false);
        QString codigoAdm;
        std::int32_t transacao = 0;
        if (!p.VexoZarivov->GetDadosVenda(p.VendaCartao, codigoAdm, transacao, 255)) return QString();
        // Cancelled by an earlier run whose return was not committed: not sent again.
        if (p.VexoZarivov->CancelarTransacoesPendentes(p.VendaCartao)) return QString();
        p.VexoZarivov = std::make_unique<TVexoZarivovCTRL>(1, true);
        TCaixaProcessando caixa(QStringLiteral("Vexo Zarivov - Cancelamento parcial"));
        status = Cancelar_ProdutosCartao(*p.VexoZarivov, capa, codigoAdm, transacao);
    } catch (const std::exception& e) {
        Mostra_Erro(tela_.objectName(), QString::fromUtf8(e.what()),
                    QStringLiteral("VexoZarivov_CancelarProdTrans"), e);
    }
    return status;
}

// Steps 5 on of the partial cancellation, with the sale's card data read.
QString TParceirosVendaTela::Cancelar_ProdutosCartao(IControleVexoZarivov& vexo, const TReg_CapaVenda& capa,
                                                     const QString& codigoAdm, std::int32_t transacao) {
    auto chave = std::make_unique<TKeyPARADM>();
    chave->CodigoAdm = codigoAdm;
    const TPARADM* adm = vexo.RetrievePARADM(std::move(chave));
    auto chave1 = std::make_unique<TKeyPARADM1>();
    chave1->Filial = capa.FG;
    chave1->Adm.CodigoAdm = codigoAdm;
    const TPARADM1* acesso = vexo.RetrievePARADM1(std::move(chave1));
    if (!adm || !acesso) return QStringLiteral("Falha consultando administradora Vexo Zarivov.");
    if (!vexo.SelecionarAdministradora(adm->Clone(), acesso->Clone())) return falhaComunicacao(vexo);
    std::vector<std::unique_ptr<TLcCancProd>> produtos = Produtos_CancelamentoCartao(capa);
    if (produtos.empty()) return QString();
    if (!vexo.CancelarProdTrans(transacao, std::move(produtos))) {
        const QString mensagem = vexo.GetMensagem();
        return mensagem.isEmpty() ? falhaComunicacao(vexo) : mensagem;
    }
    vexo.AdicionarPendencia(TClass_Venda::Get_ChaveNota_ByCapa(capa), kCancelamentoParcialCartao, codigoAdm,
                            transacao, QString());
    return QString();
}

// One entry per screen item that the sale's card-service item blocks name, by product and sale
// sequence: the barcode typed at the sale, the quantity and the unit value less its discount share.
std::vector<std::unique_ptr<TLcCancProd>> TParceirosVendaTela::Produtos_CancelamentoCartao(
    const TReg_CapaVenda& capa) {
    std::vector<std::unique_ptr<TLcCancProd>> produtos;
    TClass_ExportaPBM pbm(1);
    TFiltro_PBM filtro;
    pbm.Set_Filtro_ByCapaVenda(capa, filtro);
    filtro.Operacoes =
        QString::number(TClass_ExportaPBM::Get_VDAINF2_NumOperacao_ByTipoDados(kInfoCartaoItens));
    QString st;
    pbm.Carrega_Itens_VdaInf2(filtro, st);
    if (!st.isEmpty()) return produtos;
    std::vector<TReg_VDAINF2> blocos(pbm.Get_QtdeItens_VdaInf2());
    for (int i = 0; i < static_cast<int>(blocos.size()); ++i) pbm.Get_ItemLista(i, blocos[i], st);
    TClass_Venda venda(1);
    const TReg_ChaveNotaVenda chave = TClass_Venda::Get_ChaveNota_ByCapa(capa);
    for (int i = 0; i < estado_.QtdeItens(); ++i) {
        const TProdutos_Dig& item = estado_.Item(i);
        const int sequencia = item.InfoProduto.SeqItemOrigem;
        const bool temBloco = std::any_of(blocos.begin(), blocos.end(), [&](const TReg_VDAINF2& b) {
            return QString::number(b.Produto) == item.Produto.Codigo && b.Sequencia == sequencia;
        });
        if (!temBloco) continue;
        auto p = std::make_unique<TLcCancProd>();
        venda.GetCodigoDeBarrasDigitadoItemVenda(chave, sequencia, p->CodProduto);
        const int qtde = item.InfoProduto.Quantidade;
        p->Quantidade = qtde;
        p->ValorUnitario =
            item.InfoProduto.ValorUnitario - (qtde != 0 ? item.InfoProduto.Desconto / qtde : Currency());
        produtos.push_back(std::move(p));
    }
    return produtos;
}
