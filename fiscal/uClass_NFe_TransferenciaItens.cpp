// The transfer-note NF-e builder's items: each item's product, its ICMS, FCP and PIS/COFINS groups
// from its tax entries, the ICMS adjustments, and the note's totals summed item by item.

#include "fiscal/MontagemNFe.h"
#include "fiscal/uClass_NFe.h"
#include "fiscal/uClass_NFe_TransferenciaNota.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Texto.h"
#include "framework/UtilTributacao.h"
#include "platform/host/dk_cmyf.h"
#include "tax/NotaImpostoCTRL.h"
#include "tax/uClass_Impostos.h"

// The ICMS groups of an item from its entries, in the order the values build on each other.
void TClass_NFe::Preencher_ICMSItem(TMontagemNFe& n, const TNI_NotaImposto_Item& e, TReg_Item& it) {
    // T marks an only-tax note, built as one synthetic item. Without the ICMS adjustment it zeroes
    // the ICMS base, rate, reduction and deferral fields and sets the item's ICMS to the header's
    // value (n.icmsCapa).
    const bool T = n.somenteImposto;
    // An exemption entry wins over a plain ICMS entry. When both are present, only the exemption's
    // values are used, its partial-exemption percentage becomes the base reduction, and the
    // deferral fields are zeroed.
    if (e.ICMSIsencao) {
        const TNI_LctoICMSIsencao& x = *e.ICMSIsencao;
        it.ModalidadeBC = static_cast<std::uint8_t>(Get_ModalidadeBC_ByCodigo(x.lct_modalidade_bc));
        it.ValorBCICMS = x.lct_valor_bc;
        it.AliquotaICMS = x.lct_perc_icms;
        it.ValorICMS = x.lct_valor_icms;
        it.PercentualReducaoBC = x.lct_perc_isencao_parcial;
        it.ValorICMSSemDiferimento = it.ValorICMSDiferido = it.PercentualDiferimento = montagemnfe::kZero;
    } else if (e.ICMS) {
        const TNI_LctoICMS& x = *e.ICMS;
        it.ModalidadeBC = static_cast<std::uint8_t>(Get_ModalidadeBC_ByCodigo(x.lct_modalidade_bc));
        // With the ICMS adjustment, the base, rate and value come straight from the entry, even on
        // an only-tax note. The reduction and deferral fields are not touched here.
        if (n.ajusteICMS) {
            it.ValorBCICMS = x.lct_valor_bc;
            it.AliquotaICMS = x.lct_perc;
            it.ValorICMS = x.lct_valor_icms;
        } else {
            it.ValorBCICMS = T ? montagemnfe::kZero : x.lct_valor_bc;
            it.AliquotaICMS = T ? montagemnfe::kZero : x.lct_perc;
            // Example: an only-tax note without adjustment and a header ICMS of 120.00 gives this
            // item base 0, rate 0 and ICMS 120.00.
            it.ValorICMS = T ? n.icmsCapa : x.lct_valor_icms;
            it.PercentualReducaoBC = T ? montagemnfe::kZero : x.lct_perc_reducao_bc;
            it.ValorICMSSemDiferimento = T ? montagemnfe::kZero : x.lct_valor_operacao;
            it.ValorICMSDiferido = T ? montagemnfe::kZero : x.lct_valor_diferido;
            it.PercentualDiferimento = T ? montagemnfe::kZero : x.lct_perc_diferimento;
        }
    }
    // The ST modality is set whenever an ST entry exists. The ST values are copied only when the
    // note carries ST (n.comST); otherwise the ST base and value are zeroed.
    if (e.ICMSST) {
        const TNI_LctoICMSST& x = *e.ICMSST;
        it.ModalidadeBCST = static_cast<std::uint8_t>(Get_ModalidadeBCST_ByCodigo(x.lct_modalidade_bc_st));
        if (n.comST) {
            it.PercentualMVAST = x.lct_mva_st;
            it.PercentualReducaoBCST = x.lct_perc_reducao_bc;
            it.ValorBCST = x.lct_base_icms_st;
            it.AliquotaICMSST = x.lct_perc_icms_st;
            it.ValorICMSST = x.lct_valor_icms_st;
            // For an issuer in MG with the ICMS adjustment, a CEST whose digits do not form a
            // positive number (empty, or all zeros) is replaced by seven zeros.
            if (n.ajusteICMS && n.ufEmitente == QStringLiteral("MG") &&
                Apenas_Numeros(it.CEST).toLongLong() <= 0)
                it.CEST = QStringLiteral("0000000");
        } else {
            it.ValorBCST = it.ValorICMSST = montagemnfe::kZero;
        }
    }
    // An item that montagemnfe::semEntradas reports as having no entries still gets the header's
    // ICMS on an only-tax note, because neither branch above set a value for it.
    if (montagemnfe::semEntradas(e) && T) it.ValorICMS = n.icmsCapa;
    // The CST 51 step runs after the ICMS values are filled. It needs regraCST51, entries present,
    // no exemption entry and a CFOP entry.
    if (n.regraCST51 && !montagemnfe::semEntradas(e) && !e.ICMSIsencao && e.CFOP)
        Aplicar_CST51(n, *e.CFOP, it);
    // Retained and relief values, then FCP, are filled last, after the ICMS and ST groups.
    montagemnfe::Preencher_RetidoDesoneracao(e, it);
    Preencher_FCPItem(n, e, it);
}

// Reduction and deferral of the item's taxation code (CST 51 above all).
void TClass_NFe::Aplicar_CST51(TMontagemNFe& n, const TNI_LctoCFOP& cfop, TReg_Item& it) {
    // The reduction row is read once per taxation code and cached in n.reducoes. Later items with
    // the same code reuse it without another read for as long as n lives.
    const int codigo = cfop.old_lct_cod_tributacao;
    auto achado = n.reducoes.find(codigo);
    if (achado == n.reducoes.end()) {
        TReg_PARICM1 icms;
        // The row is cached as GetReducao_CST51_ByTrib leaves it, so each code is read at most
        // once.
        GetReducao_CST51_ByTrib(codigo, icms);
        achado = n.reducoes.emplace(codigo, icms).first;
    }
    montagemnfe::Aplicar_CST51(cfop, achado->second, n.versao, it);
}

void TClass_NFe::Preencher_FCPItem(TMontagemNFe& n, const TNI_NotaImposto_Item& e, TReg_Item& it) {
    // Whether the issuer is in RJ is the only state-specific input passed to the FCP filling.
    montagemnfe::Preencher_FCP(e, n.versao, n.ufEmitente == QStringLiteral("RJ"), it, n.semFECP);
}

// The product side of an item: codes, texts, units, quantities and values.
bool TClass_NFe::Preencher_ProdutoItem(TNotaTransfNFe& n, int indice, const TNI_NotaImposto_Item& e,
                                       TReg_Item& it, QString& status) {
    // On an only-tax note the item is synthetic and no product row is consulted.
    const bool T = n.somenteImposto;
    const TNI_LctoCFOP* cfop = e.CFOP.get();
    it.CFOP = n.capa.NaturezaOperacao;
    // The CFOP defaults to the header's nature of operation and is replaced by the entry's CFOP
    // only when that CFOP is positive.
    if (cfop && cfop->lct_cfop_lcto > 0) it.CFOP = cfop->lct_cfop_lcto;
    // The item is a service when the CFOP entry's taxation type is 4.
    it.ItemServico = cfop && cfop->old_lct_tipo_tributacao == 4;
    it.IndEscalaRelevante = QStringLiteral("S");
    // The ST adjustment is the entry's ICMS ST plus its FCP ST, with a missing entry counting as
    // zero. Example: with the adjustment, a note value of 1000.00, ST of 80.00 and FCP ST of 20.00
    // give a gross total of 900.00.
    const Currency stAjuste = (e.ICMSST ? e.ICMSST->lct_valor_icms_st : montagemnfe::kZero) +
                              (e.FCPST ? e.FCPST->lct_valor_fcp_st : montagemnfe::kZero);
    if (T) {
        it.SequenciaItem = 1;
        // Example: CFOP 5152 gives product code "CFOP5152".
        it.CodigoProduto = QStringLiteral("CFOP") + QString::number(it.CFOP);
        it.DescricaoProduto = n.id.NaturezaOperacao;
        it.NCM = QStringLiteral("00");
        it.UnidadeComercial = it.UnidadeTributavel = QStringLiteral("R$");
        it.ValorTotalBruto = n.ajusteICMS ? n.capa.ValorNota - stAjuste : n.capa.ValorNota;
    } else {
        const TReg_ESTLCT2t& item = n.itens.at(indice);
        const QString codigo = QString::number(item.Produto);
        const auto achado = n.produtos.find(item.Produto);
        // A product absent from the map filled by Ler_ProdutosNota stops the note under step
        // CONSULTA_PRODUTO.
        if (achado == n.produtos.end()) {
            n.passo = QStringLiteral("CONSULTA_PRODUTO");
            status = QStringLiteral("Erro ao consultar Produto: Produto não localizado");
            return false;
        }
        const TReg_ESTCAD& p = achado->second.reg;
        QString st;
        it.SequenciaItem = item.Sequencia;
        it.CodigoProduto = codigo;
        montagemnfe::Preencher_Produto(n, p, achado->second.descricao, it);
        it.QuantidadeComercial = it.QuantidadeTributavel = item.Quantidade;
        // The unit values are only set when the quantity is nonzero. Example: 150.00 for a
        // quantity of 3 gives 50.00. With zero quantity they keep their cleared values.
        if (item.Quantidade != 0)
            it.ValorUnComercializacao = it.ValorUnitarioTributacao =
                item.ValorTotal.toDouble() / item.Quantidade;
        // With the adjustment, the gross total is the whole note value minus this item's ST
        // adjustment, not the item's stored total.
        it.ValorTotalBruto = n.ajusteICMS ? n.capa.ValorNota - stAjuste : item.ValorTotal;
        if (p.Patrimonio.Codigo != 0) it.InfoAdicionalProduto = p.Patrimonio.DescricaoDetalhada;
        // Without a CFOP entry the product's CEST is dropped.
        if (!cfop) it.CEST.clear();
        // The item's lots are fetched by its sequence into StrLotes. A status from that call stops
        // the note through Enviar_Passo.
        n.lotes.Get_Item_Lista_LOTMOV_BySeqItem(item.Sequencia, it.StrLotes, st);
        if (!Enviar_Passo(n, st, status)) return false;
    }
    // A negative gross total, for example when the ST adjustment exceeds the note value, is
    // clamped to zero.
    if (it.ValorTotalBruto < montagemnfe::kZero) it.ValorTotalBruto = montagemnfe::kZero;
    // Freight, insurance and other costs come only from the Extras entry; without it they keep
    // their cleared values.
    if (e.Extras) {
        it.ValorTotalFrete = e.Extras->lct_vlr_frete;
        it.ValorTotalSeguro = e.Extras->lct_vlr_seguro;
        it.ValorTotalOutros = e.Extras->lct_vlr_despesa;
    }
    return true;
}

void TClass_NFe::Preencher_TributosItem(TMontagemNFe& n, const TNI_ChaveItem& chave,
                                        const TNI_NotaImposto_Item& e, int quantidade, TReg_Item& it) {
    const bool T = n.somenteImposto;
    const TNI_LctoCFOP* cfop = e.CFOP.get();
    // These defaults stay on only-tax notes and on items without a CFOP entry: CST ICMS 13,
    // modality 3, ST modality 0 and PIS/COFINS CST 32.
    it.CSTICMS = 13;
    it.ModalidadeBC = 3;
    it.ModalidadeBCST = 0;
    it.CSTPIS = it.CSTCOFINS = 32;
    if (cfop && !T) {
        it.CSTICMS =
            static_cast<std::uint8_t>(Get_CSTICMSNFe(Get_IndiceCST_ByNumero(cfop->lct_cst_csosn, 13)));
        it.OrigemMercadoria = static_cast<std::uint8_t>(Get_OrigemNFe(cfop->lct_origem_mercadoria));
        it.CSTPIS =
            static_cast<std::uint8_t>(Get_CSTPISNFe(Get_CSTPisCofins_ByCodigo(cfop->lct_cst_pis, -1)));
        it.CSTCOFINS =
            static_cast<std::uint8_t>(Get_CSTPISNFe(Get_CSTPisCofins_ByCodigo(cfop->lct_cst_cofins, -1)));
    }
    // The effective ICMS is set first, before Preencher_ICMSItem fills the ICMS groups.
    Set_ICMSEfetivoItem(chave, it, e.ICMSEfetivo.get());
    Preencher_ICMSItem(n, e, it);
    // The CSOSN is filled only with comCSOSN, crt 0 and entries present. Only-tax items and items
    // without a CFOP use 20.
    if (n.comCSOSN && n.crt == 0 && !montagemnfe::semEntradas(e)) {
        it.CSOSNIcms = static_cast<std::uint8_t>(
            Get_CSOSNNFe(T || !cfop ? 20 : Get_IndiceCST_ByNumero(cfop->lct_cst_csosn, 20)));
        if (e.CreditoICMSSN) {
            it.AliqCredSimples = e.CreditoICMSSN->lct_aliq_cred_simples;
            it.VlrCredSimples = e.CreditoICMSSN->lct_vlr_cred_simples;
        }
    }
    // PIS and COFINS values are filled only for real items.
    if (!T) montagemnfe::Preencher_PisCofins(e, it);
    // The quantity base is zero when the CST is 32, otherwise the item's quantity. Enviar_Itens
    // already passes 0 on only-tax notes.
    it.QuantidadeBCProdutoPIS = it.CSTPIS == 32 ? 0 : quantidade;
    it.QuantidadeBCProdutoCOFINS = it.CSTCOFINS == 32 ? 0 : quantidade;
}

void TClass_NFe::Somar_Item(TNotaTransfNFe& n, const TReg_Item& it, Currency valorItem) {
    TReg_TotalNF& t = n.total;
    // Unlike elsewhere, T here is true only for an only-tax note without the ICMS adjustment.
    const bool T = n.somenteImposto && !n.ajusteICMS;
    if (!T) {
        // Each value is rounded by Centavos before it is added, so each total equals the sum of
        // the rounded item values.
        t.BCICMS = t.BCICMS + montagemnfe::Centavos(it.ValorBCICMS);
        t.ValorICMS = t.ValorICMS + montagemnfe::Centavos(it.ValorICMS);
        t.ValorBCST = t.ValorBCST + montagemnfe::Centavos(it.ValorBCST);
        t.ValorST = t.ValorST + montagemnfe::Centavos(it.ValorICMSST);
    } else {
        // In that case the ICMS total is set to the header's first ICMS value, and no base or ST
        // sums are added.
        t.ValorICMS = n.capa.ValorICMS[0];
    }
    if (n.somenteImposto) {
        // An only-tax note has one item, so the products total is assigned its gross total instead
        // of accumulated.
        t.ValorProdutosServico = montagemnfe::Centavos(it.ValorTotalBruto);
    } else {
        // Real notes sum valorItem, the stored item total, so the products total ignores the
        // adjustment applied to ValorTotalBruto.
        t.ValorProdutosServico = t.ValorProdutosServico + montagemnfe::Centavos(valorItem);
        t.ICMSValorPIS = t.ICMSValorPIS + montagemnfe::Centavos(it.ValorPIS);
        t.ICMSValorCOFINS = t.ICMSValorCOFINS + montagemnfe::Centavos(it.ValorCOFINS);
    }
    t.ValorFrete = t.ValorFrete + montagemnfe::Centavos(it.ValorTotalFrete);
    t.ValorSeguro = t.ValorSeguro + montagemnfe::Centavos(it.ValorTotalSeguro);
    t.ValorOutro = t.ValorOutro + montagemnfe::Centavos(it.ValorTotalOutros);
    // Relief, FCP and IPI-return totals accumulate for every note kind, like freight.
    montagemnfe::Somar_DesoneracaoFCP(it, t);
    t.ValorTotalIPIDevol = t.ValorTotalIPIDevol + montagemnfe::Centavos(it.ValorIPIDev);
}

// The note's products by one list read, each with its description and laboratory's name.
bool TClass_NFe::Ler_ProdutosNota(TNotaTransfNFe& n, QString& status) {
    // The map is cleared first so only this note's products remain. An only-tax note reads none.
    n.produtos.clear();
    if (n.somenteImposto) return true;
    n.passo = QStringLiteral("CONSULTA_PRODUTO");
    std::vector<std::int32_t> codigos;
    // The codes are gathered in item order, repeats included, and read in a single Consultar_Lista
    // call.
    for (const TReg_ESTLCT2t& item : n.itens) codigos.push_back(item.Produto);
    std::map<std::int32_t, TClass_Produto::TProdutoLido> lidos;
    QString st;
    n.produto.Consultar_Lista(codigos, n.chave.FG, lidos, st);
    if (montagemnfe::falhou(st, QStringLiteral("Erro ao consultar Produto: "), QString(), status))
        return false;
    for (auto& [codigo, lido] : lidos) {
        TNotaTransfNFe::TProdutoNota p;
        p.reg = std::move(lido.registro);
        // The description is Descricao, a space and Apresentacao. The laboratory's name is then
        // added with 120 passed as the limit.
        p.descricao = p.reg.Descricao + QLatin1Char(' ') + p.reg.Apresentacao;
        Descricao_AddNomeLaboratorio(p.reg, lido.grupo, p.descricao, 120);
        n.produtos.emplace(codigo, std::move(p));
    }
    return true;
}

bool TClass_NFe::Ler_AjusteICMS(QString& passo, TNotaImpostoCTRL& ctrl, const TNI_ChaveItem& item,
                                const TNI_NotaImposto_Item& e, std::shared_ptr<TNI_LctoAjusteICMS>& ajuste,
                                QString& status) {
    // The step is set first so any failure below is reported under it.
    passo = QStringLiteral("TRIBUTO_ITEM_AjusteICMS");
    // The holder is emptied so it carries no adjustment when the item has none.
    ajuste.reset();
    if (!e.AjusteICMS) return true;
    // An entry already keyed by the system operator is cloned and used directly. Any other entry
    // makes the system's adjustment be read by the item's key.
    if (e.AjusteICMS->Chave.Get_Operador() == TNI_ChaveItemAjuste::kOperadorSistema) {
        ajuste = e.AjusteICMS->Clone();
        return true;
    }
    TNI_ChaveItemAjuste chave;
    chave.SetChaveItemToAjuste(&item, TNI_ChaveItemAjuste::kOperadorSistema);
    try {
        // An exception from the read becomes the status and stops the note.
        ajuste = ctrl.get_LctoAjusteICMS(chave);
    } catch (const std::exception& ex) {
        status = QStringLiteral("Erro ao resgatar informações de ajuste de icms de item: ") +
                 QString::fromUtf8(ex.what());
        return false;
    }
    // Only the system's own adjustment names the item's benefit code.
    if (ajuste && ajuste->Chave.Get_Operador() != TNI_ChaveItemAjuste::kOperadorSistema) ajuste.reset();
    return true;
}

bool TClass_NFe::Enviar_Itens(TNotaTransfNFe& n, QString& status) {
    // The totals are cleared before the loop because Somar_Item only adds to them.
    Limpa_Registro_TotalNF(n.total);
    // All products are read once, before any item is sent.
    if (!Ler_ProdutosNota(n, status)) return false;
    TNotaImpostoCTRL ctrl(static_cast<std::uint8_t>(Get_TabelaAux()));
    // qtdeItens is 1 for an only-tax note, and at least 1 otherwise.
    for (int i = 0; i < n.qtdeItens(); ++i) {
        const TNI_NotaImposto_Item& e = *n.impostos.at(i);
        std::shared_ptr<TNI_LctoAjusteICMS> ajuste;
        // The adjustment is read before the item is built. A failure stops the note before
        // REG_ITEM.
        if (!Ler_AjusteICMS(n.passo, ctrl, n.chaveItem(i), e, ajuste, status)) return false;
        n.passo = QStringLiteral("REG_ITEM");
        TReg_Item it;
        Limpa_Registro_Item(it);
        if (!Preencher_ProdutoItem(n, i, e, it, status)) return false;
        if (ajuste) it.CodBeneficioFiscal = ajuste->lct_cod_ajuste;
        // An only-tax note has no stored items, so its quantity is 0.
        const int quantidade = n.somenteImposto ? 0 : n.itens.at(i).Quantidade;
        Preencher_TributosItem(n, n.chaveItem(0), e, quantidade, it);
        // Each item is added to the totals before it is sent. An only-tax note passes an empty
        // Currency, which Somar_Item does not use for it.
        Somar_Item(n, it, n.somenteImposto ? Currency() : n.itens.at(i).ValorTotal);
        QString st;
        SetNFe_Item(it, st);
        if (!Enviar_Passo(n, st, status)) return false;
    }
    // The note value is derived from the totals only after every item has been added.
    n.total.ValorNF = montagemnfe::ValorNF_Totais(n.total);
    QString st;
    SetNFe_TotalNF(n.total, st);
    if (!Enviar_Passo(n, st, status)) return false;
    // FCP information is appended to the note's texts only after the totals block was accepted.
    Add_InfoFCP(n.total, n.info);
    return true;
}
