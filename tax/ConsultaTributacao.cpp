/*
 * Picks a taxation lookup by note purpose through the factory. Every lookup's Retrieve_Tributacao
 * starts from Padrao, which runs the class's own parameter checks and reads the product's stored
 * taxation. Each purpose then reshapes that row: freight items may lose their taxes, NF-e swaps in
 * alternative taxation or the interstate rate, transfers ask for alternative taxation by CFOP
 * kind, and returns rebuild the taxation from the sold item's stored entries.
 */
#include "tax/ConsultaTributacao.h"

#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilTributacao.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"

namespace {

[[noreturn]] void faltaConsulta(const QString& texto) {
    throw Exception(texto);
}

std::int32_t filialLogada() {
    return ParametrosHost::FilialLogada();
}

P_Retrieve_PARICM3_Com_Base_TributacaoProduto pergunta(const P_ConsultaTributacao& p, const TTributacao& t) {
    P_Retrieve_PARICM3_Com_Base_TributacaoProduto q;
    // q keeps a pointer to t, so t must stay alive until the alternative-taxation lookup has used
    // q.
    q.Tributacao = &t;
    q.FGOrigem = filialLogada();
    q.UFOrigem = p.UFFilial;
    q.UFDestino = p.UFDestino;
    q.CFOP = p.CFOP;
    q.TipoContribuinte = p.TipoContribuinte;
    return q;
}

bool em(int v, std::initializer_list<int> lista) {
    for (int x : lista)
        if (x == v) return true;
    return false;
}

}  // namespace

std::unique_ptr<TTributacaoProduto> TConsultaTributacaoPadrao::Padrao(P_ConsultaTributacao& p) {
    // ValidaParametrosRetrieve_Tributacao is virtual, so a subclass's extra checks run here and
    // throw before any read.
    ValidaParametrosRetrieve_Tributacao(p);
    return ctrl_->Retrieve_Produto(*p.ChaveTributacao, true);
}

std::unique_ptr<TTributacao> TConsultaTributacaoPadrao::Retrieve_Tributacao(P_ConsultaTributacao& p) {
    return Padrao(p);
}

std::unique_ptr<TTributacao> TConsultaTributacaoFrete::Retrieve_Tributacao(P_ConsultaTributacao& p) {
    auto t = Padrao(p);
    // Only an item flagged as freight is reshaped; other items and a missing product row pass
    // through unchanged.
    if (!t || !p.ItemFrete) return t;
    TTributacaoFrete pergunta;
    pergunta.TipoNota = tipoNota_;
    const auto frete = ctrl_->Search_Frete_Por_TipoNota(pergunta);
    // LancaImposto 2 on the note type's freight row zeroes every rate, sets type 5 and drops the
    // benefit code and alternative taxation; without a row, or with another value, the stored
    // taxation stands.
    if (frete && frete->LancaImposto == 2) {
        t->PercReducaoBCICMS = t->AliquotaICMS = t->AliquotaISS = t->AliquotaECF = Currency();
        t->FundoPobreza = t->AliquotaICMSDesonerado = t->FundoPobrezaDesonerado = Currency();
        t->PercICMSIsencaoParcial = Currency();
        t->TipoTributacao = 5;
        t->CodBeneficio.clear();
        t->TributacaoAlternativa = false;
    }
    return t;
}

TConsultaTributacaoNFe::TConsultaTributacaoNFe(std::uint8_t canal)
    : TConsultaTributacaoPadrao(canal), paricm_(std::make_unique<TTributacaoPARICMCTRL>(canal)) {}

TConsultaTributacaoNFe::~TConsultaTributacaoNFe() = default;

void TConsultaTributacaoNFe::ValidaParametrosRetrieve_Tributacao(const P_ConsultaTributacao& p) {
    TConsultaTributacao::ValidaParametrosRetrieve_Tributacao(p);
    const QString prefixo = QStringLiteral(" TConsultaTributacaoNFe.ValidaParametrosRetrieve_Tributacao -> Parametro ");
    if (p.UFFilial.isEmpty()) faltaConsulta(prefixo + QStringLiteral("UFFilial vazio"));
    if (p.UFDestino.isEmpty()) faltaConsulta(prefixo + QStringLiteral("UFDestino vazio"));
    if (p.TipoContribuinte == -1) faltaConsulta(prefixo + QStringLiteral("TipoContribuinte vazio"));
}

Currency TConsultaTributacaoNFe::AliquotaInterestadual(const P_ConsultaTributacao& p, const TTributacao& t) {
    // The Senate's 4 % rate of imported goods.
    if (em(t.OrigemMercadoria, {1, 2, 3, 8})) return Currency::fromInteger(4);
    // Other origins read the rate for the branch-state and destination-state pair, bound origin
    // first in placeholder order; a missing pair throws instead of defaulting.
    Envia_SQL(QStringLiteral(" select trib_aliquota_icms from tribinterestadual   where trib_uf_origem = "
                             ":trib_uf_origem     and trib_uf_destino = :trib_uf_destino "));
    MapaLinha::Valores valores(canal_);
    valores.add(SQL_TEXTO, p.UFFilial);
    valores.add(SQL_TEXTO, p.UFDestino);
    Exec_SQL(canal_, EXEC_ABRIR);
    if (Exec_SQL(canal_, EXEC_EOF))
        faltaConsulta(QStringLiteral(" TConsultaTributacaoNFe.Retrieve_Tributaca ->tribinterestadual não encontrado "));
    return LeituraCampos::MoedaBranda(canal_, QStringLiteral("trib_aliquota_icms"));
}

std::unique_ptr<TTributacao> TConsultaTributacaoNFe::Retrieve_Tributacao(P_ConsultaTributacao& p) {
    std::unique_ptr<TTributacao> t = Padrao(p);
    if (!t || t->TipoTributacao == 4) return t;
    const bool contribuinte = p.TipoContribuinte == 0;
    // Same-state sales, and in-person sales (presence 1) to a non-contributor, use the matching
    // PARICM alternative taxation if there is one, else the stored row.
    if (p.UFFilial == p.UFDestino || (!contribuinte && p.PresencaComprador == 1)) {
        auto q = pergunta(p, *t);
        q.TipoCFOP = p.TipoCFOP;
        if (auto alternativa = paricm_->Retrieve_PARICM3_Com_Base_TributacaoProduto(q)) return alternativa;
        return t;
    }
    const Currency interestadual = AliquotaInterestadual(p, *t);
    t.reset();
    // chave refers to the caller's key, so the rewrites below are still in p.ChaveTributacao after
    // return.
    TKeyTributacaoProduto& chave = *p.ChaveTributacao;
    chave.UFDestino = p.UFDestino;
    // For a contributor, a finalidade of 400 and up names a branch: 403 reads the row of branch 3
    // with no destination state; otherwise the row keyed by the branch's own state is used.
    if (contribuinte) {
        if (p.Tipo_Finalidade_Programa_MRQ415 >= 400) {
            chave.UFDestino.clear();
            chave.FG = p.Tipo_Finalidade_Programa_MRQ415 - 400;
        } else {
            chave.UFDestino = p.UFFilial;
        }
    }
    t = ctrl_->Retrieve_Produto(chave, false);
    bool mantida = false;
    // For a non-contributor, a destination row of type 2, 3 or 5 is checked against the branch's
    // own row. An own type below 2, or 8, keeps the destination row; an own type of 2, 3 or 5
    // replaces it. Either way mantida skips the interstate rate.
    if (t && !contribuinte && em(t->TipoTributacao, {2, 3, 5})) {
        // An exempt destination row: the branch's own row decides.
        chave.FG = 0;
        chave.UFDestino = p.UFFilial;
        if (auto propria = ctrl_->Retrieve_Produto(chave, false)) {
            if (propria->TipoTributacao < 2 || propria->TipoTributacao == 8) {
                mantida = true;
            } else if (em(propria->TipoTributacao, {2, 3, 5})) {
                t = std::move(propria);
                mantida = true;
            }
        }
    }
    if (!t) return nullptr;
    if (mantida) {
        t->AliquotaInternaDestino = Currency();
    } else {
        t->AliquotaInternaDestino = t->AliquotaICMS;
        t->AliquotaICMS = interestadual;
    }
    // A type 1 row leaves as type 0, with its base reduction, ST reduction, MVA and PMC cleared.
    if (t->TipoTributacao == 1) {
        t->TipoTributacao = 0;
        t->PercReducaoBCICMS = t->PercReducaoBCICMSST = t->MVA = t->PMC = Currency();
    }
    return t;
}

TConsultaTributacaoTransfEntSaida::TConsultaTributacaoTransfEntSaida(std::uint8_t canal)
    : TConsultaTributacaoPadrao(canal), paricm_(std::make_unique<TTributacaoPARICMCTRL>(canal)) {}

TConsultaTributacaoTransfEntSaida::~TConsultaTributacaoTransfEntSaida() = default;

void TConsultaTributacaoTransfEntSaida::ValidaParametrosRetrieve_Tributacao(const P_ConsultaTributacao& p) {
    TConsultaTributacao::ValidaParametrosRetrieve_Tributacao(p);
    const QString prefixo = QStringLiteral(" TConsultaTributacaoTransfEntSaida.ValidaParametrosRetrieve_Tributacao -> ");
    if (p.UFFilial.isEmpty()) faltaConsulta(prefixo + QStringLiteral("Parametro UFFilial vazio"));
    if (p.UFDestino.isEmpty()) faltaConsulta(prefixo + QStringLiteral("Parametro UFDestino vazio"));
    if (p.Tipo_Finalidade_Programa_MRQ415 == -1) faltaConsulta(prefixo + QStringLiteral("Nenhuma Tipo_Finalidade_Programa_MRQ415 sugerida"));
    const QString codigo = p.Reg_SCFEMP.Codigo;
    if (codigo.trimmed().isEmpty() || codigo == u"0") faltaConsulta(prefixo + QStringLiteral("Nenhuma Reg_SCFEMP informada"));
}

int TConsultaTributacaoTransfEntSaida::Operacao(std::int32_t finalidade) {
    return finalidade >= 400 ? 4 : finalidade;
}

std::int32_t TConsultaTributacaoTransfEntSaida::TipoCFOP(int operacao, std::int32_t cfop) {
    // The first digit of the CFOP tells inside from outside the state. Example: operation 1 gives
    // 15 for 5152 and 16 for 6152; operation 2 outside the state, and any unlisted operation, give
    // 0.
    const QChar d = QString::number(cfop).at(0);
    const bool dentro = d == u'1' || d == u'5';
    switch (operacao) {
    case 0: case 4: return dentro ? 6 : 8;
    case 1: return dentro ? 15 : 16;
    case 2: return dentro ? 14 : 0;
    case 3: return dentro ? 24 : 25;
    case 13: return dentro ? 26 : 27;
    default: return 0;
    }
}

std::unique_ptr<TTributacao> TConsultaTributacaoTransfEntSaida::Retrieve_Tributacao(P_ConsultaTributacao& p) {
    std::unique_ptr<TTributacao> t = Padrao(p);
    const int operacao = Operacao(p.Tipo_Finalidade_Programa_MRQ415);
    // Nothing is asked without a product row, with CFOP 0, or for an operation of 5 or more other
    // than 13; those cases return the stored row.
    if (!t || p.CFOP == 0 || !(operacao < 5 || operacao == 13)) return t;
    auto q = pergunta(p, *t);
    q.TipoCFOP = TipoCFOP(operacao, p.CFOP);
    if (p.UFFilial != p.UFDestino) q.OrigemMercadoria = t->OrigemMercadoria;
    if (auto alternativa = paricm_->Retrieve_PARICM3_Com_Base_TributacaoProduto(q)) return alternativa;
    // With no alternative, a taxed row (type 0 or 8) becomes type 5 with zero rates at a Simples
    // Nacional branch. A normal branch selling between states throws, asking for the interstate
    // configuration, and inside the state the row stays as stored.
    if (t->TipoTributacao == 0 || t->TipoTributacao == 8) {
        if (IsSimplesNacional(p.Reg_SCFEMP)) {
            t->TipoTributacao = 5;
            t->PercReducaoBCICMS = t->AliquotaICMS = t->AliquotaECF = t->PercICMSIsencaoParcial = Currency();
        } else if (p.UFFilial != p.UFDestino) {
            faltaConsulta(QString::fromUtf8(
                "Para efetuar operação interestadual de produto tributado, deve ser informado a configuração de "
                "alíquotas interestadual em \u201CParâmetros > Configuração Tributária > ICMS/ISS > Tributação "
                "alternativa\u201D,informando a Filial, CFOP, UF Destino e demais parâmetros."));
        }
    }
    return t;
}

TConsultaTributacaoDevolucao::TConsultaTributacaoDevolucao(std::uint8_t canal)
    : TConsultaTributacaoPadrao(canal), notaImposto_(std::make_unique<TNotaImpostoCTRL>(canal)) {}

TConsultaTributacaoDevolucao::~TConsultaTributacaoDevolucao() = default;

void TConsultaTributacaoDevolucao::ValidaParametrosRetrieve_Tributacao(const P_ConsultaTributacao& p) {
    TConsultaTributacao::ValidaParametrosRetrieve_Tributacao(p);
    if (!p.ChaveNota)
        faltaConsulta(QStringLiteral(" TConsultaTributacaoDevolucao.ValidaParametrosRetrieve_Tributacao -> Parametro ChaveNota nil"));
}

std::unique_ptr<TTributacao> TConsultaTributacaoDevolucao::Retrieve_Tributacao(P_ConsultaTributacao& p) {
    // The product's current taxation gives the fall-back rates; without one they stay 0.
    const std::unique_ptr<TTributacaoProduto> atual = Padrao(p);
    const TTributacaoProduto vazia;
    // P binds either the current row or an empty one, so the fall-backs below need no null checks.
    const TTributacao& P = atual ? static_cast<const TTributacao&>(*atual) : vazia;
    const TNI_ChaveItem& chave = *p.ChaveNota;
    const auto cfop = notaImposto_->get_LctoCFOP(chave);
    if (!cfop) faltaConsulta(QStringLiteral(" TConsultaTributacaoDevolucao.Retrieve_Tributacao -> Retorno tmp_LctoCFOP nil"));
    auto r = std::make_unique<TTributacaoProduto>();
    r->IndiceCST = Get_IndiceCST_ByNumero(cfop->lct_cst_csosn, r->IndiceCST);
    r->OrigemMercadoria = cfop->lct_origem_mercadoria;
    const auto isencao = notaImposto_->get_LctoICMSIsencao(chave);
    // The ICMS rate comes from the first entry found in this order: exemption, ICMS, ST, retained
    // ST, then the current product row.
    if (isencao) {
        r->AliquotaICMS = isencao->lct_perc_icms;
        r->PercICMSIsencaoParcial = isencao->lct_perc_isencao_parcial;
    } else if (const auto icms = notaImposto_->get_LctoICMS(chave)) {
        r->PercReducaoBCICMS = icms->lct_perc_reducao_bc;
        r->AliquotaICMS = icms->lct_perc;
        r->PercDiferimento = icms->lct_perc_diferimento;
    } else if (const auto st = notaImposto_->get_LctoICMSST(chave)) {
        r->AliquotaICMS = st->lct_perc_icms_st;
    } else if (const auto ret = notaImposto_->get_LctoICMSSTRet(chave)) {
        r->AliquotaICMS = ret->lct_perc_icms_st_ret;
    } else {
        r->AliquotaICMS = P.AliquotaICMS;
    }
    // FCP follows the same first-found order over FCP, FCP ST and retained FCP ST, but only
    // without an exemption entry; with one, FundoPobreza keeps its default.
    if (!isencao) {
        if (const auto fcp = notaImposto_->get_LctoFCP(chave)) r->FundoPobreza = fcp->lct_perc_fcp;
        else if (const auto fcpst = notaImposto_->get_LctoFCPST(chave)) r->FundoPobreza = fcpst->lct_perc_fcp_st;
        else if (const auto fcpret = notaImposto_->get_LctoFCPSTRet(chave)) r->FundoPobreza = fcpret->lct_perc_fcp_st_ret;
        else r->FundoPobreza = P.FundoPobreza;
    }
    // The retained and substitution values always come from the current product row, not from the
    // sold item's entries.
    r->BCICMSRet = P.BCICMSRet;
    r->VlrICMSRet = P.VlrICMSRet;
    r->VlrICMSSubst = P.VlrICMSSubst;
    r->BCFCPRet = P.BCFCPRet;
    r->VlrFCPRet = P.VlrFCPRet;
    // Example: CST 90 maps to 8 when an exemption entry exists and to 5 otherwise, and any
    // unlisted code maps to 5.
    switch (cfop->lct_cst_csosn) {
    case 0: case 20: r->TipoTributacao = 0; break;
    case 40: r->TipoTributacao = 2; break;
    case 41: r->TipoTributacao = 3; break;
    case 60: case 500: r->TipoTributacao = 1; break;
    case 90: case 900: r->TipoTributacao = isencao ? 8 : 5; break;
    default: r->TipoTributacao = 5; break;
    }
    // The benefit code comes from a second read of the product row made with false, and stays as
    // built when that read finds nothing.
    if (const auto semRetido = ctrl_->Retrieve_Produto(*p.ChaveTributacao, false)) r->CodBeneficio = semRetido->CodBeneficio;
    return r;
}

std::unique_ptr<TConsultaTributacao> TConsultaTributacaoFactory::CriaConsultaTributacao(std::uint8_t tipo,
                                                                                     std::uint8_t canal) {
    // The caller owns the returned lookup; a tipo above 8 gives null, which the caller must check.
    switch (tipo) {
    case 0: return std::make_unique<TConsultaTributacaoPadrao>(canal);
    case 1: return std::make_unique<TConsultaTributacaoNFe>(canal);
    case 2: return std::make_unique<TConsultaTributacaoTransfEntSaida>(canal);
    case 3: return std::make_unique<TConsultaTributacaoDevolucao>(canal);
    case 4: return std::make_unique<TConsultaTributacaoNFCe>(canal);
    case 5: return std::make_unique<TConsultaTributacaoSAT>(canal);
    case 6: return std::make_unique<TConsultaTributacaoECF>(canal);
    case 7: return std::make_unique<TConsultaTributacaoD1>(canal);
    case 8: return std::make_unique<TConsultaTributacaoNFSe>(canal);
    default: return nullptr;
    }
}
