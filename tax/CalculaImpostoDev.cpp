/*
 * Computes the taxes of a returned invoice item from the item originally sold. It first checks
 * that a table and the original item's key are given. leOrigem then reads the original's quantity,
 * total, discount, freight, insurance and expenses into QtdeOrigem, Quantidade, Extras and Liquido
 * before TCalculoImposto::CalculaImpostos runs. The Calcula* overrides here copy the original
 * item's tax entries from ctrl_ and scale their values by returned over sold quantity. When
 * freight is taxed, they also remove the extras' share. ICMS ST, FCP ST, ISS and the Simples
 * credit are always cleared.
 */
#include "tax/CalculaImpostoDev.h"

#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "tax/CalculaImpostoFormulas.h"
#include "tax/utilTipoDeNota.h"

using namespace CalculoImposto;

namespace {

// The original item's row, with freight, insurance and expenses from its 7v record. The left join
// keeps items that have no 7v row. Placeholders are bound in the order fg, tipo, nota, serie, seq.
const char* const kSqlOrigem =
    "select v2.lct_qtde,v2.lct_vlr_total,v2.lct_vlr_descto,v7.lct_vlr_frete,v7.lct_vlr_seguro,v7.lct_vlr_despesa "
    "from estlct2v v2 left join estlct7v v7 on v7.lct_fg = v2.lct_fg and v7.lct_tipo = v2.lct_tipo and "
    "v7.lct_nota = v2.lct_nota and v7.lct_serie = v2.lct_serie and v7.lct_seq = v2.lct_seq where "
    "v2.lct_fg=:fg   and v2.lct_tipo = :tipo    and v2.lct_nota = :nota    and v2.lct_serie = :serie    and "
    "v2.lct_seq = :seq";

// A money column of the current row on the channel, read through MoedaBranda.
Currency decimal(int canal, const char* coluna) {
    return LeituraCampos::MoedaBranda(canal, QString::fromLatin1(coluna));
}

}  // namespace

TCalculaImpostoDev::TCalculaImpostoDev(std::uint8_t canal)
    : TCalculoImposto(canal), ctrl_(std::make_unique<TNotaImpostoCTRL>(canal)) {}

TCalculaImpostoDev::~TCalculaImpostoDev() = default;

void TCalculaImpostoDev::ValidaParametrosCalculaImpostos(const P_CalculoImposto& p) {
    TCalculoImposto::ValidaParametrosCalculaImpostos(p);
    // The base checks run first; a table of -1 or an absent original key throws.
    if (p.Tabela == -1)
        throw Exception(QStringLiteral(" TCalculaImpostoDev.ValidaParametrosCalculaImpostos -> Parametro Tabela vazio "));
    if (!p.ChaveNotaItemOriginalDev)
        throw Exception(QStringLiteral(
            " TCalculaImpostoDev.ValidaParametrosCalculaImpostos -> Parametro ChaveNotaItemOriginalDev vazio "));
}

void TCalculaImpostoDev::leOrigem(const P_CalculoImposto& p) {
    // The key is dereferenced without a check, so ValidaParametrosCalculaImpostos must have run
    // first.
    const TNI_ChaveItem& k = *p.ChaveNotaItemOriginalDev;
    const int c = canal_;
    Envia_SQL(QString::fromLatin1(kSqlOrigem));
    MapaLinha::Valores valores(c);
    valores.add(SQL_INTEIRO, QString::number(k.lct_fg));
    valores.add(SQL_INTEIRO, QString::number(k.lct_tipo));
    valores.add(SQL_INTEIRO, QString::number(k.lct_nota));
    valores.add(SQL_TEXTO, k.lct_serie);
    valores.add(SQL_INTEIRO, QString::number(k.lct_seq));
    Exec_SQL(c, EXEC_ABRIR);
    // A missing original row throws rather than computing from zeros.
    if (Exec_SQL(c, EXEC_EOF))
        throw Exception(QStringLiteral(" TCalculaImpostoDev.CalculaImpostos -> Nota de origem não encontrada "));
    QtdeOrigem = LeituraCampos::Inteiro(c, QStringLiteral("lct_qtde"));
    Quantidade = p.InfoProduto.Quantidade;
    // A sale of nothing cannot be returned, nor more than was sold.
    if (QtdeOrigem <= 0)
        throw Exception(QStringLiteral(" TCalculaImpostoDev.CalculaImpostos -> Quantidade da nota de origem inválida: %1")
                            .arg(QtdeOrigem));
    // Partial returns are allowed: 4 of 10 sold passes, while 12 of 10 throws.
    if (Quantidade > QtdeOrigem)
        throw Exception(QStringLiteral(" TCalculaImpostoDev.CalculaImpostos -> Quantidade devolvida (%1) maior que a "
                                       "vendida (%2)")
                            .arg(Quantidade)
                            .arg(QtdeOrigem));
    const Currency extras =
        decimal(c, "lct_vlr_frete") + decimal(c, "lct_vlr_seguro") + decimal(c, "lct_vlr_despesa");
    Extras = extras;
    // Net value of the original: total 100, discount 10, freight 5 and expenses 5 give extras 10
    // and a net of 100.
    Liquido = decimal(c, "lct_vlr_total") - decimal(c, "lct_vlr_descto") + extras;
}

void TCalculaImpostoDev::CalculaImpostos(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    // Validation must come before leOrigem dereferences the key, and leOrigem must come before the
    // base computation, whose overrides read the quantities and extras.
    ValidaParametrosCalculaImpostos(p);
    leOrigem(p);
    TCalculoImposto::CalculaImpostos(p, item);
}

Currency TCalculaImpostoDev::DeduzExtras(Currency valor, int casas) const {
    // Removes the extras' share of a value: valor - round(valor × Extras / Liquido, casas). With
    // 18, extras 10 and net 100 this gives 16.20. The value is returned unchanged when it is not
    // positive, when extras or net is zero (which also avoids dividing by zero), or when the ratio
    // is not positive.
    if (!(valor > Currency()) || Extras.isZero() || Liquido.isZero() || !(Extras / Liquido).positivo()) return valor;
    return valor - Arredonda_Valor(ValorExato(valor) * Extras / Liquido, casas).paraCurrency();
}

Currency TCalculaImpostoDev::escala(Currency origem) const {
    // Scales to the returned quantity: 18 × 4 / 10 = 7.20. Equal quantities return the original
    // value untouched, with no rounding.
    if (Quantidade == QtdeOrigem) return origem;
    return R2C(ValorExato(origem) * ValorExato::deInteiro(Quantidade) / ValorExato::deInteiro(QtdeOrigem));
}

Currency TCalculaImpostoDev::deduz(const P_CalculoImposto& p, Currency valor) const {
    // Extras are deducted only when p.FreteTributado is set.
    return p.FreteTributado ? DeduzExtras(valor) : valor;
}

Currency TCalculaImpostoDev::valorDevolvido(const P_CalculoImposto& p, Currency origem) const {
    // The value is scaled first, and the deduction is applied to the scaled value.
    return deduz(p, escala(origem));
}

void TCalculaImpostoDev::CalculaICMS(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    const auto origem = IsSimplesNacional(p.Reg_SCFEMP) ? nullptr : ctrl_->get_LctoICMS(*p.ChaveNotaItemOriginalDev);
    // The original ICMS is used only outside Simples Nacional and for CST 0, 20 or 51; otherwise
    // the line's ICMS is cleared.
    if (!origem || !Em(CSTDe(*p.Tributacao), {0, 20, 51})) {
        LimpaICMS(item.ICMS.get());
        return;
    }
    TNI_LctoICMS o = *origem;
    // With DestacarFCP 3, the original FCP is folded into the ICMS: a rate of 18 plus an FCP of 2
    // becomes 20, and the values add the same way.
    if (p.DestacarFCP == 3) {
        if (const auto fcp = ctrl_->get_LctoFCP(*p.ChaveNotaItemOriginalDev)) {
            o.lct_perc += fcp->lct_perc_fcp;
            o.lct_valor_icms += fcp->lct_valor_fcp;
        }
    }
    TNI_LctoICMS& l = Lancamento(item.ICMS);
    l.lct_tipo_icms = o.lct_tipo_icms;
    l.lct_modalidade_bc = o.lct_modalidade_bc;
    l.lct_perc_reducao_bc = o.lct_perc_reducao_bc;
    l.lct_perc = o.lct_perc;
    l.lct_perc_diferimento = o.lct_perc_diferimento;
    l.lct_valor_icms = valorDevolvido(p, o.lct_valor_icms);
    l.lct_valor_bc = valorDevolvido(p, o.lct_valor_bc);
    const bool diferido = CSTDe(*p.Tributacao) == 51;
    // Operation and deferred values are kept only for CST 51.
    l.lct_valor_operacao = diferido ? valorDevolvido(p, o.lct_valor_operacao) : Currency();
    l.lct_valor_diferido = diferido ? valorDevolvido(p, o.lct_valor_diferido) : Currency();
    // A rate of zero or less zeroes the base, even after it was copied.
    if (l.lct_perc <= Currency()) l.lct_valor_bc = Currency();
}

void TCalculaImpostoDev::CalculaFCP(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    // FCP gets no entry of its own under Simples Nacional or with DestacarFCP 2 or 3; in case 3 it
    // is already folded into the ICMS.
    const bool semFCP = IsSimplesNacional(p.Reg_SCFEMP) || p.DestacarFCP == 2 || p.DestacarFCP == 3;
    const auto origem = semFCP ? nullptr : ctrl_->get_LctoFCP(*p.ChaveNotaItemOriginalDev);
    if (!origem || !Em(CSTDe(*p.Tributacao), {0, 20, 51})) {
        LimpaFCP(item.FCP.get());
        return;
    }
    TNI_LctoFCP& l = Lancamento(item.FCP);
    l.lct_perc_fcp = origem->lct_perc_fcp;
    // The base is scaled like the ICMS base, so that base × rate still gives the value.
    l.lct_valor_bc = valorDevolvido(p, origem->lct_valor_bc);
    l.lct_valor_fcp = valorDevolvido(p, origem->lct_valor_fcp);
}

void TCalculaImpostoDev::CalculaICMSST(P_CalculoImposto&, TNI_NotaImposto_Item& item) {
    LimpaICMSST(item.ICMSST.get());
}

void TCalculaImpostoDev::CalculaICMSSTRetido(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    LimpaICMSSTRetido(item.ICMSSTRet.get());
    // Retained ST applies only with IcmsRetAnt, CST 60 or 500, and TipoContribuinte 0.
    if (!(p.IcmsRetAnt && Em(CSTDe(*p.Tributacao), {60, 500}) && p.TipoContribuinte == 0)) return;
    if (const auto o = ctrl_->get_LctoICMSSTRet(*p.ChaveNotaItemOriginalDev)) {
        TNI_LctoICMSSTRet& l = Lancamento(item.ICMSSTRet);
        l.lct_perc_icms_st_ret = o->lct_perc_icms_st_ret;
        // The original's values are only scaled here; the deduction comes afterwards, once, for
        // both sources.
        l.lct_valor_bc_st_ret = escala(o->lct_valor_bc_st_ret);
        l.lct_valor_icms_st_ret = escala(o->lct_valor_icms_st_ret);
        l.lct_valor_icms_substituto = escala(o->lct_valor_icms_substituto);
    } else {
        // Without an original entry, the rule computes the retained ST instead.
        RegraICMSSTRetido(p, item, true);
    }
    // A missing entry or a zero rate skips the extras deduction.
    if (!item.ICMSSTRet || item.ICMSSTRet->lct_perc_icms_st_ret.isZero()) return;
    TNI_LctoICMSSTRet& l = *item.ICMSSTRet;
    l.lct_valor_bc_st_ret = deduz(p, l.lct_valor_bc_st_ret);
    l.lct_valor_icms_st_ret = deduz(p, l.lct_valor_icms_st_ret);
    l.lct_valor_icms_substituto = deduz(p, l.lct_valor_icms_substituto);
}

void TCalculaImpostoDev::CalculaFCPST(P_CalculoImposto&, TNI_NotaImposto_Item& item) {
    LimpaFCPST(item.FCPST.get());
}

void TCalculaImpostoDev::CalculaFCPSTRetido(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    LimpaFCPSTRetido(item.FCPSTRet.get());
    // Same conditions and order as the retained ICMS ST: scale or apply the rule, then deduct the
    // extras only when the rate is nonzero.
    if (!(p.IcmsRetAnt && Em(CSTDe(*p.Tributacao), {60, 500}) && p.TipoContribuinte == 0)) return;
    if (const auto o = ctrl_->get_LctoFCPSTRet(*p.ChaveNotaItemOriginalDev)) {
        TNI_LctoFCPSTRet& l = Lancamento(item.FCPSTRet);
        l.lct_perc_fcp_st_ret = o->lct_perc_fcp_st_ret;
        l.lct_valor_bc_st_ret = escala(o->lct_valor_bc_st_ret);
        l.lct_valor_fcp_st_ret = escala(o->lct_valor_fcp_st_ret);
    } else {
        RegraFCPSTRetido(p, item, true);
    }
    if (!item.FCPSTRet || item.FCPSTRet->lct_perc_fcp_st_ret.isZero()) return;
    TNI_LctoFCPSTRet& l = *item.FCPSTRet;
    l.lct_valor_bc_st_ret = deduz(p, l.lct_valor_bc_st_ret);
    l.lct_valor_fcp_st_ret = deduz(p, l.lct_valor_fcp_st_ret);
}

void TCalculaImpostoDev::CalculaDesoneracao(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    // Any original relief entry is copied outside Simples Nacional, whatever the CST.
    const auto o = IsSimplesNacional(p.Reg_SCFEMP) ? nullptr : ctrl_->get_LctoDesoneracao(*p.ChaveNotaItemOriginalDev);
    if (!o) {
        LimpaDesoneracao(item.Desoneracao.get());
        return;
    }
    TNI_LctoDesoneracao& l = Lancamento(item.Desoneracao);
    l.lct_codigo_motivo = o->lct_codigo_motivo;
    l.lct_valor_desoneracao = valorDevolvido(p, o->lct_valor_desoneracao);
}

void TCalculaImpostoDev::CalculaISS(P_CalculoImposto&, TNI_NotaImposto_Item& item) {
    LimpaISS(item.ServicoISS.get());
}

void TCalculaImpostoDev::CalculaPartilhaICMS(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    const auto o = IsSimplesNacional(p.Reg_SCFEMP) ? nullptr : ctrl_->get_LctoPartilhaICMS(*p.ChaveNotaItemOriginalDev);
    // Interstate sharing is returned only for CST 0.
    if (!o || CSTDe(*p.Tributacao) != 0) {
        LimpaPartilhaICMS(item.PartilhaICMS.get());
        return;
    }
    TNI_LctoPartilhaICMS& l = Lancamento(item.PartilhaICMS);
    l.lct_uf_destino = o->lct_uf_destino;
    l.lct_perc_partilha_uf_destino = o->lct_perc_partilha_uf_destino;
    l.lct_aliq_icms_uf_destino = o->lct_aliq_icms_uf_destino;
    l.lct_aliq_fundo_pobreza = o->lct_aliq_fundo_pobreza;
    l.lct_vlr_partilha_icms_uf_origem = valorDevolvido(p, o->lct_vlr_partilha_icms_uf_origem);
    l.lct_vlr_partilha_icms_uf_destino = valorDevolvido(p, o->lct_vlr_partilha_icms_uf_destino);
    l.lct_vlr_fundo_pobreza = valorDevolvido(p, o->lct_vlr_fundo_pobreza);
}

void TCalculaImpostoDev::CalculaCreditoSimples(P_CalculoImposto&, TNI_NotaImposto_Item& item) {
    LimpaCreditoSimples(item.CreditoICMSSN.get());
}

void TCalculaImpostoDev::CalculaICMSEfetivo(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    // Skipped for TipoContribuinte 0, which is the only case where the retained ST above applies.
    const auto o = p.TipoContribuinte == 0 ? nullptr : ctrl_->get_LctoICMSEfetivo(*p.ChaveNotaItemOriginalDev);
    if (!o) {
        // Also without an origin entry: nothing of an earlier computation of the line survives.
        LimpaICMSEfetivo(item.ICMSEfetivo.get());
        return;
    }
    TNI_LctoICMSEfetivo& l = Lancamento(item.ICMSEfetivo);
    l.lct_aliquota = o->lct_aliquota;
    l.lct_base = valorDevolvido(p, o->lct_base);
    l.lct_valor = valorDevolvido(p, o->lct_valor);
}

void TCalculaImpostoDev::CalculaAjusteICMS(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    const TTributacao& t = *p.Tributacao;
    if (IsSimplesNacional(p.Reg_SCFEMP)) {
        LimpaAjusteICMS(item.AjusteICMS.get());
        return;
    }
    TNI_ChaveItemAjuste chave;
    // The adjustment is looked up under the system operator, and only an entry whose operator
    // matches is accepted.
    chave.SetChaveItemToAjuste(p.ChaveNotaItemOriginalDev, TNI_ChaveItemAjuste::kOperadorSistema);
    QString codigo;
    if (const auto o = ctrl_->get_LctoAjusteICMS(chave); o && o->Chave.Get_Operador() == TNI_ChaveItemAjuste::kOperadorSistema)
        codigo = o->lct_cod_ajuste;
    // Without an original adjustment, the tax rule's benefit code is used for CST 20, 40, 41, 50,
    // 51 or 90; with neither, the adjustment is cleared.
    if (codigo.isEmpty() && Em(CSTDe(t), {20, 40, 41, 50, 51, 90}) && !t.CodBeneficio.isEmpty())
        codigo = t.CodBeneficio;
    if (codigo.isEmpty())
        LimpaAjusteICMS(item.AjusteICMS.get());
    else
        PreencheAjuste(Lancamento(item.AjusteICMS), codigo);
}

void TCalculaImpostoDev::CalculaICMSIsencao(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    const TTributacao& t = *p.Tributacao;
    const auto o = IsSimplesNacional(p.Reg_SCFEMP) ? nullptr : ctrl_->get_LctoICMSIsencao(*p.ChaveNotaItemOriginalDev);
    // The exemption is returned only for CST 90 with TipoTributacao 8.
    if (!o || CSTDe(t) != 90 || t.TipoTributacao != 8) {
        LimpaICMSIsencao(item.ICMSIsencao.get());
        return;
    }
    TNI_LctoICMSIsencao& l = Lancamento(item.ICMSIsencao);
    l.lct_tipo_icms = o->lct_tipo_icms;
    l.lct_modalidade_bc = o->lct_modalidade_bc;
    l.lct_perc_icms = o->lct_perc_icms;
    l.lct_perc_isencao_parcial = o->lct_perc_isencao_parcial;
    l.lct_regra_isencao_parcial = o->lct_regra_isencao_parcial;
    l.lct_valor_icms = valorDevolvido(p, o->lct_valor_icms);
    l.lct_valor_bc = valorDevolvido(p, o->lct_valor_bc);
    // As with ICMS, a rate of zero or less zeroes the base.
    if (l.lct_perc_icms <= Currency()) l.lct_valor_bc = Currency();
}
