/*
 * Acts as the front for taxing one posting. The constructor copies the parameters and picks the
 * note-type rule set by purpose. It also builds the PIS/COFINS class with a product lookup and
 * loads the branch record, which later calls stamp into their parameters. The sale start looks up
 * the product's taxation and runs the note rules on it. CFOP, calculation and rule calls are
 * passed to the chosen set. SetPisCofins reads the PIS/COFINS rates, and the two ExcluirICMS
 * methods cache a record, then compute the ICMS to remove from the PIS/COFINS base. Most methods
 * run inside Protege_ComPrefixo.
 */
#include "tax/TributacaoLancamento.h"

#include "framework/UtilTributacao.h"
#include "masterdata/uClass_Filial.h"
#include "framework/GenericException.h"
#include "tax/TributacaoConvenio.h"
#include "tax/TributacaoD1.h"
#include "tax/TributacaoHomologacaoNfeSatNfce.h"
#include "tax/TributacaoNFe.h"
#include "tax/TributacaoProdutoCTRL.h"
#include "tax/TributacaoTransfEntSaida.h"
#include "tax/uTipoDeNotaFactory.h"

namespace {

// The product's own PIS/COFINS taxation, read for the PIS/COFINS rules of the master data.
TBuscaPISCOFINSProduto buscaPISCOFINSProduto(std::uint8_t canal) {
    // The lambda captures only the channel and builds a new controller on every call. Its second
    // int argument is ignored, and it returns nullopt when nothing is found.
    return [canal](std::int32_t produto, std::int32_t, const QDate& data, std::uint8_t enquadramento,
                   std::uint8_t operacao) -> std::optional<TPISCOFINSProduto> {
        TTributacaoProdutoCTRL ctrl(canal);
        TFiltroTributacaoProdutoPISCOFINS filtro;
        filtro.Codigo_Produto = produto;
        filtro.Vigencia = data;
        filtro.Enquadramento = enquadramento;
        filtro.TipoOperacao = operacao;
        const auto t = ctrl.Retrieve_PISCOFINS(filtro);
        if (!t) return std::nullopt;
        return TPISCOFINSProduto{t->PercPIS, t->PercCOFINS, t->CSTPisCofins, t->CodSped};
    };
}

}  // namespace

TTributacaoLancamento::TTributacaoLancamento(const TParametroTributacaoLancamento& parametro) {
    Protege_ComPrefixo(QStringLiteral("TTributacaoLancamento.Create"), [&] {
        // The object keeps its own clone, and p refers to that clone from here on.
        parametro_ = parametro.Clone();
        const TParametroTributacaoLancamento& p = *parametro_;
        // TipoFinalidade 0 picks the sale set from FinalidadeVenda; any other value picks the
        // transfer set from FinalidadeTransferencia.
        regras_ = p.TipoFinalidade == 0
                      ? TTipoDeNotaFactory::CriaTipoDeNotaInterfaceBase(p.FinalidadeVenda, p.Tabela)
                      : TTipoDeNotaFactory::CriaTipoDeNotaInterfaceBaseTransfEntSaida(p.FinalidadeTransferencia, p.Tabela);
        pisCofins_ = std::make_unique<TClass_PIS_COFINS>(p.Tabela, buscaPISCOFINSProduto(p.Tabela));
        TClass_Filial filial(p.Tabela);
        QString status;
        filial.Consultar(QString::number(p.Filial), status);
        // A branch not found leaves an empty record: the first rule step refuses it.
        filial.Get_Registro(filial_);
        // The stored regime, strictly: a branch without one must not be taxed as Simples Nacional.
        if (status.isEmpty())
            Enquadramento_DeSCFEMP(filial.Get_Enquadramento(QString::number(p.Filial)), filial_.Codigo);
    });
}

TTributacaoLancamento::~TTributacaoLancamento() = default;

std::unique_ptr<TTributacao> TTributacaoLancamento::GetTributacaoLancamento_InicioDaVenda(
    P_GetTributacaoLancamento_InicioDaVenda& r) {
    return Protege_ComPrefixo(QStringLiteral("TTributacaoLancamento.GetTributacaoLancamento_InicioDaVenda"), [&] {
        TKeyTributacaoProduto chave;
        chave.Codigo_Produto = r.Codigo_Produto;
        // The branch code is text, so it is trimmed and read as an integer; " 12" gives 12, and
        // non-numeric text gives 0.
        const std::int32_t fg = QString(filial_.Codigo).trimmed().toInt();
        // The lookup key depends on the group. Groups other than 8 and 14 search the branch's
        // state with FG 0 and the branch as left join. Groups 8 and 14 with purpose 4 and another
        // destination state search that state with FG 0. All other cases use the branch as FG.
        if (r.GrupoPrincipal != 8 && r.GrupoPrincipal != 14) {
            chave.UFDestino = filial_.Estado;
            chave.FG = 0;
            chave.FG_LeftJoin = fg;
        } else if (r.Tipo_Finalidade_Programa_MRQ415 == 4 && r.UFDestino != filial_.Estado) {
            chave.UFDestino = r.UFDestino;
            chave.FG = 0;
        } else {
            chave.FG = fg;
        }
        // Rewrites the caller's purpose in place; for branch 12 it becomes 412, and that value
        // goes into the lookup.
        if ((r.GrupoPrincipal == 8 || r.GrupoPrincipal == 14) && r.Tipo_Finalidade_Programa_MRQ415 == 4)
            r.Tipo_Finalidade_Programa_MRQ415 = 400 + fg;
        P_ConsultaTributacao c;
        c.ChaveTributacao = &chave;
        c.UFFilial = filial_.Estado;
        c.UFDestino = r.UFDestino;
        c.TipoContribuinte = r.TipoContribuinte;
        c.PresencaComprador = r.PresencaComprador;
        c.CFOP = r.CFOP;
        c.TipoCFOP = r.TipoCFOP;
        c.ChaveNota = r.ChaveNota;
        c.Tipo_Finalidade_Programa_MRQ415 = r.Tipo_Finalidade_Programa_MRQ415;
        c.ItemFrete = r.ItemFrete;
        c.Reg_SCFEMP = filial_;
        std::unique_ptr<TTributacao> t = regras_->Consulta->Retrieve_Tributacao(c);
        // When no taxation is found, the method returns null without running the note rules.
        if (!t) return t;
        P_AlteraTributacao a;
        a.Reg_SCFEMP = filial_;
        a.TipoContribuinte = r.TipoContribuinte;
        a.UFDestino = r.UFDestino;
        a.PresencaComprador = r.PresencaComprador;
        a.Tipo_NotaLancar = r.Tipo_NotaLancar;
        a.RetornoModelo1 = r.RetornoModelo1;
        // The registration is passed as decimal text, so the note rules compare digits such as
        // "-1" or "0".
        a.InscricaoEstadual = QString::number(r.InscricaoEstadual);
        regras_->Regras->AlteraTributacaoConformeRegrasNota(a, t.get());
        // Set after the rules, so the caller's flag replaces anything the rules wrote.
        t->ItemFrete = r.ItemFrete;
        return t;
    });
}

void TTributacaoLancamento::SetCFOPSugeridoOperacoes(TNI_LctoCFOP& cfop, std::uint8_t operacao, QString& mensagem,
                                                     std::uint8_t grupo, bool mesmoEstado, const TTributacao*,
                                                     const QStringList& cfopsAtivos) {
    // Only these five rule classes accept a CFOP suggestion; any other set, such as ECF, throws
    // before Sugere_CFOPOperacao runs.
    const TTributacaoInterfaceBase* r = regras_->Regras.get();
    const bool atende = dynamic_cast<const TTributacaoNFE*>(r) || dynamic_cast<const TTributacaoTransfEntSaida*>(r) ||
                        dynamic_cast<const TTributacaoD1*>(r) ||
                        dynamic_cast<const TTributacaoHomologacaoNfeSatNfce*>(r) ||
                        dynamic_cast<const TTributacaoConvenio*>(r);
    if (!atende)
        throw Exception(QStringLiteral("TTributacaoLancamento implementação inválida para SetCFOPSugeridoOperacoes"));
    Sugere_CFOPOperacao(cfop, operacao, mensagem, grupo, mesmoEstado, cfopsAtivos);
}

void TTributacaoLancamento::SetCFOP_ConformeRegraNota(P_AlteraCFOP& p, TNI_LctoCFOP& cfop) {
    Protege_ComPrefixo(QStringLiteral("TTributacaoLancamento.SetCFOP_ConformeRegraNota"), [&] {
        // The branch loaded at construction is stamped in before the rules run.
        p.Reg_SCFEMP = filial_;
        regras_->Regras->SetCFOP(p, cfop);
    });
}

void TTributacaoLancamento::CalculaImpostos(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    Protege_ComPrefixo(QStringLiteral("TTributacaoLancamento.CalculaImpostos "), [&] {
        p.Reg_SCFEMP = filial_;
        regras_->Calculo->CalculaImpostos(p, item);
    });
}

bool TTributacaoLancamento::SetPisCofins(TNI_LctoPisCofins& pc, const TReg_ESTCAD& produto, const QString& suframa,
                                         int tipoOperacaoCFOP, TNI_LctoCFOP& cfop, const QDate& emissao) {
    return Protege_ComPrefixo(QStringLiteral("TTributacaoLancamento.SetPisCofins"), [&] {
        QString status;
        // A non-empty status means no rule matched this branch, NCM, SUFRAMA, product, CFOP,
        // operation and date.
        pisCofins_->TribPIS_COFINS_FindByParams(parametro_->Filial, produto.NCM, suframa, produto.Codigo.toInt(),
                                                cfop.lct_cfop_lcto, tipoOperacaoCFOP, emissao, status);
        // The law code is reset first, so the not-found path also leaves it at 0.
        pc.codigo_lei_piscofins = 0;
        // When nothing is found, both rates become zero, the CFOP's CSTs stay unchanged, and the
        // method returns true; a found rule returns false.
        if (!status.isEmpty()) {
            pc.lct_perc_pis = pc.lct_perc_cofins = Currency();
            return true;
        }
        TReg_CadPISCOFINS pis, cofins;
        TReg_TribPISCOFINS regra;
        pisCofins_->Get_RegistroCadPIS(pis);
        pisCofins_->Get_RegistroCadCOFINS(cofins);
        pisCofins_->Get_RegistroTrib(regra);
        pc.lct_perc_pis = pis.Aliquota;
        pc.lct_perc_cofins = cofins.Aliquota;
        pc.codigo_lei_piscofins = regra.CodLei;
        // Each CST comes from its register's TipoCST and is narrowed to 16 bits.
        cfop.lct_cst_pis = static_cast<std::int16_t>(Get_CodigoCSTPisCofins(pis.TipoCST, 0));
        cfop.lct_cst_cofins = static_cast<std::int16_t>(Get_CodigoCSTPisCofins(cofins.TipoCST, 0));
        return false;
    });
}

void TTributacaoLancamento::AlteraTributacaoConformeRegrasNota(P_AlteraTributacao& p, TTributacao* t) {
    Protege_ComPrefixo(QStringLiteral("TTributacaoLancamento.AlteraTributacaoConformeRegrasNota "), [&] {
        // A null taxation is skipped without error.
        if (t) regras_->Regras->AlteraTributacaoConformeRegrasNota(p, t);
    });
}

void TTributacaoLancamento::Set_ExcluirICMSBasePISCOFINS(std::int32_t filial, const QDate& data) {
    Protege_ComPrefixo(QStringLiteral("TTributacaoLancamento.Set_ExcluirICMSBasePISCOFINS: "), [&] {
        TExcluirICMSBasePISCOFINSCTRL ctrl(parametro_->Tabela);
        const TExcluirICMSBasePISCOFINS* e = ctrl.Retrieve_ExcluirICMS(filial, data);
        // Caches a clone, or null when no record exists for that branch and date, for
        // Get_ExcluirICMSBasePISCOFINS.
        exclusao_ = e ? e->Clone() : nullptr;
    });
}

void TTributacaoLancamento::Get_ExcluirICMSBasePISCOFINS(const TTributacao& t, const TNI_NotaImposto_Item& item,
                                                        TInfoExcluirICMSBasePISCOFINS& x, Currency base) {
    Protege_ComPrefixo(QStringLiteral("TTributacaoLancamento.Get_ExcluirICMSBasePISCOFINS: "), [&] {
        // Clearing first means every early return leaves x empty.
        x.Limpa();
        // The method skips with no cached record, with exclusion off, or when the record's regime
        // counts as cumulative or Simples.
        if (!exclusao_ || !exclusao_->ExcluirICMS ||
            Enquadramento_PISCOFINSCumulativoSimples(Enquadramento_DeSCFEMP(exclusao_->Enquadramento)))
            return;
        if (!item.CFOP) return;
        const int cst = item.CFOP->lct_cst_csosn;
        // Kind 0 with CST 0 or 20 adds the ICMS value; kind 8 with CST 90 adds the exemption
        // block's value instead.
        if (t.TipoTributacao == 0 && (cst == 0 || cst == 20) && item.ICMS)
            x.ValorICMSExcluido += item.ICMS->lct_valor_icms;
        if (t.TipoTributacao == 8 && cst == 90 && item.ICMSIsencao)
            x.ValorICMSExcluido += item.ICMSIsencao->lct_valor_icms;
        // Removes the reserved FCP. For example, a base of 1000.00 at 2 % subtracts 20.00, rounded
        // to cents. The base comes from the ICMS block first, then the exemption block.
        if (t.FundoPobrezaReservado > Currency()) {
            const Currency baseICMS = item.ICMS          ? item.ICMS->lct_valor_bc
                                      : item.ICMSIsencao ? item.ICMSIsencao->lct_valor_bc
                                                         : Currency();
            if (baseICMS > Currency())
                x.ValorICMSExcluido -= Arredonda_Valor(ValorExato(baseICMS).Percentual(t.FundoPobrezaReservado), 2)
                                           .paraCurrency();
        }
        // A base or excluded value of zero or less clears the result.
        if (!(base > Currency() && x.ValorICMSExcluido > Currency())) {
            x.Limpa();
            return;
        }
        const auto pc = item.PisCofins.get();
        const int cstPis = item.CFOP->lct_cst_pis, cstCofins = item.CFOP->lct_cst_cofins;
        // The exclusion applies when the PIS or COFINS CST is 1 or 50, or is 99 with a rate above
        // zero.
        const bool aplica = (pc && cstPis == 99 && pc->lct_perc_pis > Currency()) ||
                            (pc && cstCofins == 99 && pc->lct_perc_cofins > Currency()) || cstPis == 1 ||
                            cstPis == 50 || cstCofins == 1 || cstCofins == 50;
        if (!aplica) {
            x.Limpa();
            return;
        }
        // For example, a base of 1000.00 with 180.00 excluded gives 820.00.
        x.BasePISCOFINS = base - x.ValorICMSExcluido;
        x.Excluido = true;
    });
}
