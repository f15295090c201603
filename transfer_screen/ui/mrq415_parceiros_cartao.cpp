// Partner cancellations of a customer return chosen from its sale: the card administrator's partial
// cancellation of the returned items, sent before the posting's transaction and marked pending
// until the return is committed, and the Orizon benefit programme's cancellation, sent after the
// commit.
#include <QComboBox>

#include "controls/ui/UMsgProc.h"
#include "documents/OperacoesNota.h"
#include "documents/uClass_ExportaPBM.h"
#include "documents/uClass_Venda.h"
#include "framework/GenericException.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/uClass_Base.h"
#include "payments/ParceirosRetorno.h"
#include "payments/ServicosParceiros.h"
#include "payments/VexoZarivovCTRL.h"
#include "payments/uclass_pbmconnect.h"
#include "payments/util_pbmconnect.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "transfer_screen/TributacaoItem.h"
#include "transfer_screen/ui/mrq415.h"
#include "transfer_screen/ui/mrq415_parceiros.h"

// What the partner steps keep in the form between the checks and the end of the run.
struct TEstadoParceirosCartao {
    std::unique_ptr<IControleVexoZarivov> VexoZarivov;  // kept until the pending marks are removed
    TReg_ChaveNotaVenda VendaCartao;                    // the sale the controller cancelled for
    std::unique_ptr<TClass_Info_Orizon> InfoOrizon;
};

namespace {

constexpr int kInfoCartaoItens = 13;  // item blocks of the card-service items of a sale
constexpr int kInfoOrizon = 54;       // note block of the Orizon web-service data
constexpr int kCancelamentoParcial = 1;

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

TEstadoParceirosCartao& TParceirosVendaTela::Parceiros_Cartao() {
    if (!objetos_.ParceirosCartao) objetos_.ParceirosCartao = std::make_shared<TEstadoParceirosCartao>();
    return *objetos_.ParceirosCartao;
}

bool TParceirosVendaTela::isRetornoPorVendaCartao() const {
    return estado_.Operacao() == OperacoesNota::RetornoCliente &&
           objetos_.TributacaoItem->Contexto.RetornoPorVenda && !modo_.isModo_PrintNFRetornoClienteMRQ600();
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
        TEstadoParceirosCartao& p = Parceiros_Cartao();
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
    vexo.AdicionarPendencia(TClass_Venda::Get_ChaveNota_ByCapa(capa), kCancelamentoParcial, codigoAdm,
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

// After the final step: once the return is committed, the card service's pending marks of its sale
// go, and the Orizon transaction of the sale is cancelled. A failure here leaves the posted return
// as it is. The card controller ends with the run that made it: a later run of another entry must
// not remove the marks of a return that was never committed.
void TParceirosVendaTela::Cancelamentos_AposCommit() {
    TEstadoParceirosCartao& p = Parceiros_Cartao();
    const std::unique_ptr<IControleVexoZarivov> vexo = std::move(p.VexoZarivov);
    if (!forma_.ProcessamentoConcluido() || modo_.isModo_PrintNFRetornoClienteMRQ600() ||
        !isRetornoPorVendaCartao())
        return;
    try {
        if (vexo && vexo->Pendente()) vexo->RemoverPendencia(p.VendaCartao, kCancelamentoParcial);
    } catch (const std::exception& e) {
        Mostra_Erro(tela_.objectName(), QString::fromUtf8(e.what()), QStringLiteral("RemoverPendencia"), e);
    }
    try {
        ParceirosRetorno::Consignet_ConfirmarCancelamento(objetos_.Consignet);
    } catch (const std::exception& e) {
        Mostra_Erro(tela_.objectName(), QString::fromUtf8(e.what()),
                    QStringLiteral("Consignet_ConfirmarCancelamento"), e);
    }
    if (!modo_.isModo_PrintNFRetornoCliente()) PBMOrizon_Cancelamento();
}

// ---- Orizon ----

void TParceirosVendaTela::GetInfoTrn_OrizonWS(int filial, qint64 nota, QString& status,
                                              std::unique_ptr<TClass_Info_Orizon>& info, const QString& serie,
                                              int tipo) {
    status = Status::kErroDefault;
    try {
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
        if (st == QLatin1String("<.EOF.>")) {
            status.clear();
            return;
        }
        if (!st.isEmpty()) {
            status = st;
            return;
        }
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
        Explode_String_PBM(bloco.Info, QStringLiteral("##"), entradas, st);
        info->IsVendaOrizon = true;
        info->Preencher(entradas);
        status.clear();
    } catch (const std::exception& e) {
        Reergue(FormaErro::Prefixo, QStringLiteral("Erro em GetInfoTrn_OrizonWS -> "), e);
    }
}

void TParceirosVendaTela::Log_Orizon(const QString& texto) {
    AddLogFile(texto, tela_.objectName(), QString());
}

void TParceirosVendaTela::Cancelar_TransacaoOrizonWS(const TClass_Info_Orizon* info, QString& status) {
    status = Status::kErroDefault;
    Log_Orizon(QStringLiteral("Cancelar_TransacaoOrizonWS - Inicio"));
    if (!info) {
        status =
            QStringLiteral("Não foram obtidas as informações referente a integração com Orizon (WebService)");
        return;
    }
    try {
        {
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
QString TParceirosVendaTela::Enviar_CancelamentoOrizon(IPontePBM& ponte, const TClass_Info_Orizon& info,
                                                       QStringList& resposta) {
    QString pares;
    Add_ParametroPBM(pares, QStringLiteral("CQuorPBM_Filial"),
                     QString::number(ParametrosHost::FilialLogada()), true);
    QString st = ponte.QuorPBM_Init_Variaveis(pares, resposta);
    if (!st.isEmpty()) return st;
    Log_Orizon(QStringLiteral("Cancelar_TransacaoOrizonWS - Itens.Count=") +
               QString::number(estado_.QtdeItens()));
    for (int i = 0; i < estado_.QtdeItens(); ++i) {
        const TProdutos_Dig& item = estado_.Item(i);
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

void TParceirosVendaTela::PBMOrizon_Cancelamento() {
    const auto verdade = [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); };
    try {
        Log_Orizon(QStringLiteral("PBMOrizon_Cancelamento - Inicio"));
        bool resultado = true;
        const TContextoTributacaoItem& c = objetos_.TributacaoItem->Contexto;
        std::unique_ptr<TClass_Info_Orizon>& info = Parceiros_Cartao().InfoOrizon;
        QString status;
        GetInfoTrn_OrizonWS(c.FilialVendaOrigem, c.NotaVendaOrigem, status, info, c.SerieVendaOrigem,
                            c.TipoVendaOrigem);
        if (!status.isEmpty()) {
            if (status != Status::kNoMsg)
                Mensagem_Titulo(status, 2,
                                QStringLiteral("Obter informações da transação Orizon (WebService)"));
            return;
        }
        Log_Orizon(QStringLiteral("PBMOrizon_Cancelamento - IsVendaOrizon=") + verdade(info->IsVendaOrizon) +
                   QStringLiteral(" CodigoVenda=") + info->CodigoVenda +
                   QStringLiteral(" CodigoAutorizacao=") + info->CodigoAutorizacao);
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
        Mostra_Erro(tela_.objectName(), QString::fromUtf8(e.what()), QStringLiteral("PBMOrizon_Cancelamento"),
                    e);
    }
}
