// The sale-side NF-e builder's second half: items with their taxes and lots, totals, transport
// and volumes, payments, billing and the additional information.

#include "customers/uClass_FechConv.h"
#include "fiscal/MontagemNFe.h"
#include "fiscal/uClass_NFe_VendaNota.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Texto.h"
#include "framework/UtilTributacao.h"
#include "platform/host/dk_cmyf.h"
#include "products/GrupoPrincipal.h"
#include "tax/uClass_Impostos.h"

namespace nfevendaitens {

const Currency kLayout400 = Currency::fromRaw(40000);
const Currency kZero;

}  // namespace nfevendaitens

using nfevendaitens::kZero;

// The products of every item, read once (the service CNAE may have needed them already).
bool TMontagemNFeVenda::Ler_Produtos(QString& status) {
    // The products are read at most once per build: after a successful read produtosLidos_
    // short-circuits later calls. A failed read leaves the flag false, so the next call queries
    // again from an empty produtos_.
    if (produtosLidos_) return true;
    produtos_.clear();
    // Codes are pushed once per item, so a product sold on two items is asked for twice; the map
    // `lidos` keyed by code keeps a single entry for it.
    std::vector<std::int32_t> codigos;
    for (const TReg_ItemVenda& item : itens_) codigos.push_back(item.Produto);
    std::map<std::int32_t, TClass_Produto::TProdutoLido> lidos;
    QString st;
    produto_.Consultar_Lista(codigos, chave_.FG, lidos, st);
    // On a failed query produtosLidos_ stays false and produtos_ stays empty, so Preencher_Produto
    // could not find any product.
    if (falhou(st, QStringLiteral("Erro ao consultar Produto: "), QString(), status)) return false;
    for (auto& [codigo, lido] : lidos) {
        TProduto p;
        p.reg = std::move(lido.registro);
        // The text is description, a space, then presentation. Descricao_AddNomeLaboratorio then
        // adds the laboratory name from the product's group, with 120 passed as its length limit.
        p.descricao = p.reg.Descricao + QLatin1Char(' ') + p.reg.Apresentacao;
        TClass_NFe::Descricao_AddNomeLaboratorio(p.reg, lido.grupo, p.descricao, 120);
        p.grupo = lido.grupo;
        // produtos_ was cleared above and `lidos` has unique keys, so emplace never meets an
        // existing code here.
        produtos_.emplace(codigo, std::move(p));
    }
    produtosLidos_ = true;
    return true;
}

// Codes, texts, units, quantities, values, freight and lots of an item.
bool TMontagemNFeVenda::Preencher_Produto(int indice, const TNI_NotaImposto_Item& e, TReg_Item& it,
                                          QString& status) {
    // at() throws std::out_of_range when indice is outside itens_. CFOP is dereferenced without a
    // check, so every tax item must carry its CFOP group.
    const TReg_ItemVenda& item = itens_.at(static_cast<std::size_t>(indice));
    const TNI_LctoCFOP& cfop = *e.CFOP;
    const auto achado = produtos_.find(item.Produto);
    // A product absent from produtos_ (not returned by Ler_Produtos) stops the note. passo is
    // reset to the product step so the failure is reported under it.
    if (achado == produtos_.end()) {
        passo = QStringLiteral("CONSULTA_PRODUTO");
        status = QStringLiteral("Erro ao consultar Produto: Produto não localizado");
        return false;
    }
    passo = QStringLiteral("LOTE_ITEM");
    QString st;
    lotes_.Get_Item_Lista_LOTMOV_BySeqItem(item.Sequencia, it.StrLotes, st);
    // An empty status or Status::kEof (the item has no lots) both go on; any other status stops
    // the note with the step name prefixed.
    if (!st.isEmpty() && st != Status::kEof) {
        status = QStringLiteral("<GerarNota.") + passo + QStringLiteral(">: ") + st;
        return false;
    }
    // The lot text just read is checked before anything else of the item is filled, so an item
    // with a lot expiring after 2099 is never sent.
    if (!NFeVenda::Lotes_Validos(it.StrLotes)) {
        status = QStringLiteral("Existem produtos com lotes inválidos, verifique.");
        return false;
    }
    passo = QStringLiteral("REG_ITEM");
    const TReg_ESTCAD& p = achado->second.reg;
    it.SequenciaItem = item.Sequencia;
    it.CodigoProduto = QString::number(item.Produto);
    // Only tributação type 4 marks the item as a service. This flag later picks the NCM, the CEST,
    // the ISS group and the totals branch in Somar_Item.
    it.ItemServico = cfop.old_lct_tipo_tributacao == 4;
    it.EAN = p.CodBarra;
    // The taxed EAN is filled only when versao_ reaches kLayout400. Below it, EANTributado keeps
    // what Limpa_Registro_Item left.
    if (versao_ >= nfevendaitens::kLayout400) it.EANTributado = p.CodBarra;
    it.DescricaoProduto = achado->second.descricao;
    // When reg_ is flagged as rejected for XML size, the description is cut down again with the
    // same limit of 120.
    if (TClass_NFe::isRejeicaoTamanhoXML(reg_)) TClass_NFe::Reduz_InfoItem(it.DescricaoProduto, 120);
    // Only digits of the stored NCM count; the first 8 are the NCM and a 10-digit value gives its
    // last two as EX TIPI. For example, "1234.56.78.90" becomes "1234567890", so NCM is "12345678"
    // and EXTIPI is "90". A 9-digit value gets no EX TIPI.
    const QString ncm = Apenas_Numeros(p.NCM);
    it.NCM = ncm.left(8);
    if (ncm.size() == 10) it.EXTIPI = ncm.mid(8, 2);
    // Services always send "00". Goods whose NCM is one of the all-zero or "00000001" placeholders
    // are normalised to "00000000".
    if (it.ItemServico)
        it.NCM = QStringLiteral("00");
    else if (it.NCM == QStringLiteral("00000000") || it.NCM == QStringLiteral("00000001") ||
             ncm == QStringLiteral("0000000000"))
        it.NCM = QStringLiteral("00000000");
    // A CFOP on the item's own row wins; zero or less falls back to the header's NaturezaOperacao.
    it.CFOP = cfop.lct_cfop_lcto > 0 ? cfop.lct_cfop_lcto : capa_.NaturezaOperacao;
    it.UnidadeComercial = it.UnidadeTributavel = p.Unimed;
    it.QuantidadeComercial = it.QuantidadeTributavel = item.Quantidade;
    // With a quantity of zero the unit values are not computed, avoiding a division by zero. For
    // total 10.00, discount 1.00 and quantity 4, the commercial unit is 2.50 and the taxable unit
    // is (10.00 − 1.00) / 4 = 2.25.
    if (item.Quantidade != 0) {
        it.ValorUnComercializacao = item.ValorTotal.toDouble() / item.Quantidade;
        it.ValorUnitarioTributacao = (item.ValorTotal - item.ValorDesconto).toDouble() / item.Quantidade;
    }
    it.ValorTotalBruto = item.ValorTotal;
    it.ValorDesconto = item.ValorDesconto;
    // Freight, insurance and other charges come from the item's row only when comFretes_ is set. A
    // read that returns any status leaves them as cleared, without stopping the note.
    if (comFretes_) {
        TReg_ESTLCT7v frete;
        venda_.GetLst_ESTLCT7V(item.Sequencia, frete, st);
        if (st.isEmpty()) {
            it.ValorTotalFrete = frete.Frete;
            it.ValorTotalSeguro = frete.Seguro;
            it.ValorTotalOutros = frete.Despesa;
        }
    }
    // The item names its product's main group, unless that is the plain medicines group.
    if (achado->second.grupo != 0) it.InfoAdicionalProduto = Nome_GrupoPrincipal(achado->second.grupo);
    // The CEST goes only on goods, and only when its digits form a number above zero.
    if (!it.ItemServico && Apenas_Numeros(p.CEST).toLongLong() > 0) it.CEST = p.CEST;
    it.IndEscalaRelevante = QStringLiteral("S");
    it.PrecoMaximoConsumidor = p.PConsumo;
    return true;
}

// The ICMS groups of an item, in the order its values build on each other.
void TMontagemNFeVenda::Preencher_ICMS(const TNI_NotaImposto_Item& e, TReg_Item& it) {
    const TNI_LctoCFOP& cfop = *e.CFOP;
    // The CST and the CSOSN below both come from lct_cst_csosn, each mapped through
    // Get_IndiceCST_ByNumero with its own second argument.
    it.CSTICMS =
        static_cast<std::uint8_t>(TClass_NFe::Get_CSTICMSNFe(Get_IndiceCST_ByNumero(cfop.lct_cst_csosn, 13)));
    it.OrigemMercadoria = static_cast<std::uint8_t>(TClass_NFe::Get_OrigemNFe(cfop.lct_origem_mercadoria));
    // The defaults, base modality 2 here and ST modality 0 below, stay when the item has no ICMS
    // or ST group.
    it.ModalidadeBC = 2;
    // The exemption group takes precedence. When it exists, the plain ICMS group is ignored and no
    // deferral fields are filled.
    if (e.ICMSIsencao) {
        const TNI_LctoICMSIsencao& x = *e.ICMSIsencao;
        it.ModalidadeBC = static_cast<std::uint8_t>(Get_ModalidadeBC_ByCodigo(x.lct_modalidade_bc));
        it.ValorBCICMS = x.lct_valor_bc;
        it.AliquotaICMS = x.lct_perc_icms;
        it.ValorICMS = x.lct_valor_icms;
        it.PercentualReducaoBC = x.lct_perc_isencao_parcial;
    } else if (e.ICMS) {
        const TNI_LctoICMS& x = *e.ICMS;
        it.ModalidadeBC = static_cast<std::uint8_t>(Get_ModalidadeBC_ByCodigo(x.lct_modalidade_bc));
        it.ValorBCICMS = x.lct_valor_bc;
        it.AliquotaICMS = x.lct_perc;
        it.ValorICMS = x.lct_valor_icms;
        it.PercentualReducaoBC = x.lct_perc_reducao_bc;
        it.ValorICMSSemDiferimento = x.lct_valor_operacao;
        it.ValorICMSDiferido = x.lct_valor_diferido;
        it.PercentualDiferimento = x.lct_perc_diferimento;
    }
    it.ModalidadeBCST = 0;
    if (e.ICMSST) {
        const TNI_LctoICMSST& x = *e.ICMSST;
        it.ModalidadeBCST = static_cast<std::uint8_t>(Get_ModalidadeBCST_ByCodigo(x.lct_modalidade_bc_st));
        it.PercentualMVAST = x.lct_mva_st;
        it.PercentualReducaoBCST = x.lct_perc_reducao_bc;
        it.ValorBCST = x.lct_base_icms_st;
        it.AliquotaICMSST = x.lct_perc_icms_st;
        it.ValorICMSST = x.lct_valor_icms_st;
    }
    // The reduction/deferral of the taxation code runs after the ICMS and ST fields are set, and
    // only for items without an exemption group.
    if (!e.ICMSIsencao) Aplicar_CST51(cfop, it);
    // The effective-ICMS group may be absent; its raw pointer (possibly null) is passed on.
    TClass_NFe::Set_ICMSEfetivoItem(chaveItem(0), it, e.ICMSEfetivo.get());
    it.CSOSNIcms = 0;
    // Only when crt_ is 0 are the CSOSN and the simples credit filled; otherwise CSOSN stays 0 and
    // the credit fields stay cleared.
    if (crt_ == 0) {
        it.CSOSNIcms = static_cast<std::uint8_t>(
            TClass_NFe::Get_CSOSNNFe(Get_IndiceCST_ByNumero(cfop.lct_cst_csosn, 20)));
        if (e.CreditoICMSSN) {
            it.AliqCredSimples = e.CreditoICMSSN->lct_aliq_cred_simples;
            it.VlrCredSimples = e.CreditoICMSSN->lct_vlr_cred_simples;
        }
    }
    montagemnfe::Preencher_RetidoDesoneracao(e, it);
}

// Reduction and deferral of the item's taxation code, its reduction row read once per code.
void TMontagemNFeVenda::Aplicar_CST51(const TNI_LctoCFOP& cfop, TReg_Item& it) {
    // The reduction row of each taxation code is read once per build and kept in reducoes_. A code
    // whose read fills nothing is cached too, so it is not queried again for later items.
    const int codigo = cfop.old_lct_cod_tributacao;
    auto achado = reducoes_.find(codigo);
    if (achado == reducoes_.end()) {
        TReg_PARICM1 icms;
        d_.GetReducao_CST51_ByTrib(codigo, icms);
        achado = reducoes_.emplace(codigo, icms).first;
    }
    // The reduction is applied with the layout version, because montagemnfe::Aplicar_CST51
    // receives versao_.
    montagemnfe::Aplicar_CST51(cfop, achado->second, versao_, it);
}

void TMontagemNFeVenda::Preencher_FCP(const TNI_NotaImposto_Item& e, TReg_Item& it) {
    // The emitter being in RJ is passed as a flag. semFECP_ is handed on here and is read later by
    // Enviar_InfoAdicional for the FECP notice.
    montagemnfe::Preencher_FCP(e, versao_, cidEmit_.UF == QStringLiteral("RJ"), it, semFECP_);
}

// PIS/COFINS, the interstate sharing and ISS.
void TMontagemNFeVenda::Preencher_Outros(const TNI_NotaImposto_Item& e, int indice, TReg_Item& it) {
    // The PIS/COFINS quantity base is the item's integer quantity.
    const int quantidade = itens_.at(static_cast<std::size_t>(indice)).Quantidade;
    const TNI_LctoCFOP& cfop = *e.CFOP;
    it.CSTPIS =
        static_cast<std::uint8_t>(TClass_NFe::Get_CSTPISNFe(Get_CSTPisCofins_ByCodigo(cfop.lct_cst_pis, -1)));
    it.CSTCOFINS = static_cast<std::uint8_t>(
        TClass_NFe::Get_CSTCOFINSNFe(Get_CSTPisCofins_ByCodigo(cfop.lct_cst_cofins, -1)));
    montagemnfe::Preencher_PisCofins(e, it);
    if (e.PisCofins) {
        // The quantity bases are set only for items with a PIS/COFINS group. A CST of 32 sends 0
        // instead of the quantity.
        it.QuantidadeBCProdutoPIS = it.CSTPIS == 32 ? 0 : quantidade;
        it.QuantidadeBCProdutoCOFINS = it.CSTCOFINS == 32 ? 0 : quantidade;
    }
    // The sharing block copies the ICMS base, the FCP base and the ICMS rate already on the item.
    // It therefore depends on Preencher_ICMS and Preencher_FCP having run first, as Enviar_Itens
    // does.
    if (e.PartilhaICMS) {
        const TNI_LctoPartilhaICMS& x = *e.PartilhaICMS;
        it.ValorBCUFDest = it.ValorBCICMS;
        it.ValorBCFCPUFDest = it.ValorBCFCP;
        it.PercFCPUFDest = x.lct_aliq_fundo_pobreza;
        it.PercICMSUFDest = x.lct_aliq_icms_uf_destino;
        it.PercICMSInter = it.AliquotaICMS;
        it.PercICMSInterPartilha = x.lct_perc_partilha_uf_destino;
        it.ValorFCPUFDest = x.lct_vlr_fundo_pobreza;
        it.ValorICMSUFDest = x.lct_vlr_partilha_icms_uf_destino;
        it.ValorICMSUFRemet = x.lct_vlr_partilha_icms_uf_origem;
        // An FCP value with no positive base borrows the ICMS base. For example, with base 0.00,
        // FCP 2.00 and ICMS base 100.00, the FCP base becomes 100.00.
        if (it.ValorBCFCPUFDest <= kZero && it.ValorFCPUFDest > kZero) it.ValorBCFCPUFDest = it.ValorBCUFDest;
    }
    // ISS is filled only for service items that have an ISS group; a goods item with such a group
    // ignores it.
    if (it.ItemServico && e.ServicoISS) {
        const TNI_LctoServicoISS& x = *e.ServicoISS;
        it.ValorBCISSQN = x.lct_base_iss;
        it.ValorAliquotaISSQN = x.lct_perc_iss;
        it.ValorISSQN = x.lct_valor_issqn;
        it.ValorDeducaoBCISSQN = x.lct_deducao_bc_iss;
        // The taxable municipality is the destination's IBGE code when the incidence municipality
        // equals the destination city's code, and the emitter's otherwise.
        it.CodigoMunicipioFG =
            x.lct_municipio_incidencia == cidDest_.Codigo.toInt() ? cidDest_.IBGE : cidEmit_.IBGE;
        it.CodigoAtividadeISS = x.lct_servico_11603;
        it.CodigoTributacaoMunicipal = x.lct_codigo_municipio;
        // Preencher_Produto has already failed the note for a missing product, so the lookup finds
        // it on this path.
        const auto produto = produtos_.find(itens_.at(static_cast<std::size_t>(indice)).Produto);
        if (produto != produtos_.end())
            it.SituacaoTributariaISSQN = Get_SituacaoTributariaISSQN(produto->second.reg.NaturezaOperacao);
    }
}

void TMontagemNFeVenda::Somar_Item(const TReg_Item& it, const TReg_ItemVenda& item) {
    TReg_TotalNF& t = total_;
    // Goods and services add to separate totals. Each value is rounded to cents before it is
    // added, so a total is the sum of rounded item values.
    if (!it.ItemServico) {
        montagemnfe::Somar_ICMSPisCofins(it, t);
        t.ValorProdutosServico = t.ValorProdutosServico + montagemnfe::Centavos(item.ValorTotal);
        t.ValorDesconto = t.ValorDesconto + montagemnfe::Centavos(item.ValorDesconto);
        t.ValorTotalFCPUFDest = t.ValorTotalFCPUFDest + montagemnfe::Centavos(it.ValorFCPUFDest);
        t.ValorTotalICMSUFDest = t.ValorTotalICMSUFDest + montagemnfe::Centavos(it.ValorICMSUFDest);
        t.ValorTotalICMSUFRemet = t.ValorTotalICMSUFRemet + montagemnfe::Centavos(it.ValorICMSUFRemet);
        montagemnfe::Somar_DesoneracaoFCP(it, t);
        t.ValorTotalIPIDevol = t.ValorTotalIPIDevol + montagemnfe::Centavos(it.ValorIPIDev);
    } else {
        // The services value is each item's gross value minus its discount. For example, 50.00
        // gross with 5.00 off adds 45.00.
        t.ValorServicos = t.ValorServicos + montagemnfe::Centavos(it.ValorTotalBruto) -
                          montagemnfe::Centavos(item.ValorDesconto);
        t.ValorBC = t.ValorBC + montagemnfe::Centavos(it.ValorBCISSQN);
        t.ValorISS = t.ValorISS + montagemnfe::Centavos(it.ValorISSQN);
        t.ValorDeducaoBCISS = t.ValorDeducaoBCISS + montagemnfe::Centavos(it.ValorDeducaoBCISSQN);
        t.ISSQNValorPIS = t.ISSQNValorPIS + montagemnfe::Centavos(it.ValorPIS);
        t.ISSQNValorCOFINS = t.ISSQNValorCOFINS + montagemnfe::Centavos(it.ValorCOFINS);
        // The service date and the regime are written again by every service item, always with the
        // same header date and crt_.
        t.ISSQNDtPrestacaoServico = capa_.DataEmissao.date();
        t.ISSQNValorDesconto = t.ISSQNValorDesconto + montagemnfe::Centavos(item.ValorDesconto);
        t.ISSQNRegTrib = crt_;
    }
    // Freight, insurance and other charges are added for goods and services alike.
    // Enviar_Transporte later reads the freight total.
    t.ValorFrete = t.ValorFrete + montagemnfe::Centavos(it.ValorTotalFrete);
    t.ValorSeguro = t.ValorSeguro + montagemnfe::Centavos(it.ValorTotalSeguro);
    t.ValorOutro = t.ValorOutro + montagemnfe::Centavos(it.ValorTotalOutros);
}

bool TMontagemNFeVenda::Enviar_Itens(QString& status) {
    // The totals are cleared at each call, so a second build does not add the items twice.
    Limpa_Registro_TotalNF(total_);
    passo = QStringLiteral("CONSULTA_PRODUTO");
    if (!Ler_Produtos(status)) return false;
    // One tax controller serves the whole loop for reading every item's ICMS adjustment.
    TNotaImpostoCTRL ctrl(static_cast<std::uint8_t>(d_.Get_TabelaAux()));
    for (int i = 0; i < static_cast<int>(itens_.size()); ++i) {
        // impostos_ runs parallel to itens_ by index; at() throws if it is shorter.
        const TNI_NotaImposto_Item& e = *impostos_.at(static_cast<std::size_t>(i));
        std::shared_ptr<TNI_LctoAjusteICMS> ajuste;
        if (!d_.Ler_AjusteICMS(passo, ctrl, chaveItem(i), e, ajuste, status)) return false;
        TReg_Item it;
        Limpa_Registro_Item(it);
        if (!Preencher_Produto(i, e, it, status)) return false;
        // The fiscal-benefit code is taken only from an adjustment whose operator is the system's.
        if (ajuste && ajuste->Chave.Get_Operador() == TNI_ChaveItemAjuste::kOperadorSistema)
            it.CodBeneficioFiscal = ajuste->lct_cod_ajuste;
        const TReg_ItemVenda& item = itens_.at(static_cast<std::size_t>(i));
        // The order matters: ICMS, then FCP, then the others (the sharing copies their fields),
        // and then Somar_Item, which adds the finished values.
        Preencher_ICMS(e, it);
        Preencher_FCP(e, it);
        Preencher_Outros(e, i, it);
        Somar_Item(it, item);
        QString st;
        // Each item is sent as soon as it is built. A failure stops the loop, leaving the earlier
        // items already sent.
        d_.SetNFe_Item(it, st);
        if (!enviado(st, status)) return false;
    }
    // The payments are held to the value the note carries, which is what its items add up to.
    total_.ValorNF = resta_ = montagemnfe::ValorNF_Totais(total_);
    QString st;
    // The total goes out once, after the last item, with the value that Enviar_Pagamentos and
    // Enviar_Cobranca read later.
    d_.SetNFe_TotalNF(total_, st);
    if (!enviado(st, status)) return false;
    // Add_InfoFCP receives the finished totals and the additional-information list;
    // Enviar_InfoAdicional later joins info_ into the complementary text.
    TClass_NFe::Add_InfoFCP(total_, info_);
    return true;
}

// ---- closing blocks --------------------------------------------------------------------------

bool TMontagemNFeVenda::Enviar_Transporte(QString& status) {
    QString st;
    passo = QStringLiteral("REG_TRANSPORTE");
    TReg_Transporte tr;
    Limpa_Registro_Transporte(tr);
    // The freight modality comes from the stored freight type. The fiscal-printer rule below may
    // still override it.
    tr.ModalidadeFrete = static_cast<std::uint8_t>(Get_ModalidadeFrete_ByCodigo(transp_.TipoFrete));
    // The carrier's block is filled only when codTransportadora_ is above zero.
    if (codTransportadora_ > 0) {
        const TReg_CPACDF& f = transportadora_;
        tr.CNPJCPF = Apenas_Numeros(f.CNPJ);
        tr.Nome = f.Razao;
        tr.IE = Apenas_Numeros(f.Inscricao);
        // The comma goes in only when both street and number are present. For example, "Rua A" and
        // "10" give "Rua A, 10", while an empty street gives just "10". The number is not trimmed.
        const bool ambos = !f.Endereco.trimmed().isEmpty() && !f.EnderecoNum.trimmed().isEmpty();
        tr.Endereco = f.Endereco.trimmed() + (ambos ? QStringLiteral(", ") : QString()) + f.EnderecoNum;
        tr.Municipio = cidTransp_.Nome;
        tr.UF = cidTransp_.UF;
        // The service value is the freight total summed by Somar_Item, so Enviar_Itens must have
        // run before this.
        tr.ValorServico = total_.ValorFrete;
        tr.Placa = transp_.Placa;
        tr.PlacaUF = transp_.UFPlaca;
    }
    // A note of a fiscal-printer coupon travels as the coupon did: no freight.
    TReg_VinculoLcto ultimo;
    if (vinculos_.Count_VinculoLcto() > 0) {
        // Only the last link is checked, and the status of its read is not looked at.
        vinculos_.GetLst_VinculoLcto(vinculos_.Count_VinculoLcto() - 1, ultimo, st);
        if (ultimo.COO > 0 &&
            TTiposNotaVenda::Get_Operacao_ByNumTipo(ultimo.VincTipo) == TOperacaoVenda::CupomFiscal)
            tr.ModalidadeFrete = 4;
    }
    d_.SetNFe_Transporte(tr, st);
    if (!enviado(st, status)) return false;
    passo = QStringLiteral("REG_TRANSPORTE_VOLUMES");
    TReg_TransporteVolumes v;
    Limpa_Registro_TransporteVolumes(v);
    // The stored cargo row goes out whether or not a carrier was named (an empty one gives a block
    // of zero weights, which the layout accepts).
    if (codTransportadora_ >= 0) montagemnfe::Montar_Volumes(carga_, v);
    d_.SetNFe_TransporteVolumes(v, st);
    return enviado(st, status);
}

// The payment rows of the note with their card transactions and payment technology.
namespace {

// A payment of the sale as the payments' select names its columns; read strictly, but for the card
// sale's TEF flag, 0 when it does not read.
using TP = TLinhaPagamentoVenda;
// Each column name matches an alias in the select of Ler_Pagamentos, so a rename in one needs the
// same rename in the other.
const MapaLinha::Tabela<TP> kPagamentoVenda{
    "estlct5v",
    {{"formapgto_formapgto", "", MapaLinha::Forma::Inteiro, &TP::FormaPgto},
     {"formapgto_valor", "", MapaLinha::Forma::Dec2, &TP::Valor},
     {"cnpj_bandeira", "", MapaLinha::Forma::Texto255, &TP::CNPJOperadoraBandeira},
     {"cnpj_transacao", "", MapaLinha::Forma::Texto255, &TP::CNPJOperadoraTransacao},
     {"operacao_bandeira", "", MapaLinha::Forma::Inteiro, &TP::OperacaoBandeira},
     {"operadora_bandeira", "", MapaLinha::Forma::Inteiro, &TP::OperadoraBandeira},
     {"tef_venda", "", MapaLinha::Forma::Inteiro, &TP::TefVenda, MapaLinha::SeNaoNumero{0}},
     {"autorizacao", "", MapaLinha::Forma::Texto255, &TP::Autorizacao},
     {"tecnologia", "", MapaLinha::Forma::Inteiro, &TP::Tecnologia},
     {"tecnologia_operacao", "", MapaLinha::Forma::Texto255, &TP::TecnologiaOperacao},
     {"tecnologia_cnpj", "", MapaLinha::Forma::Texto255, &TP::TecnologiaCNPJ},
     {"descricao", "", MapaLinha::Forma::Texto255, &TP::Descricao}}};

}  // namespace

std::vector<TLinhaPagamentoVenda> TMontagemNFeVenda::Ler_Pagamentos() {
    const int c = d_.Canal();
    // The authorisation falls back to the transaction's NSU when the card's own number is empty.
    // Tecnologia is 2 when the brand is a wallet of the branch. The description comes from the
    // fulfillment order only when the order's e-commerce type is 7.
    Envia_SQL(QStringLiteral(
        "select p.lct_tipo_condicao as formapgto_formapgto, p.lct_valor as formapgto_valor,"
        " cb.cad_cnpj_operadora as cnpj_bandeira, p.lct_cnpj_rede_tef as cnpj_transacao,"
        " p.lct_operacao_bandeira as operacao_bandeira, p.lct_operadora_bandeira as operadora_bandeira,"
        " c1.car_tef_venda as tef_venda,"
        " case when coalesce(c1.car_num_autorizacao, '') = '' then coalesce(ct.car_nsu, '') else"
        " c1.car_num_autorizacao end as autorizacao,"
        " case when w.qrvexo_bandeira is not null then 2 else 0 end as tecnologia,"
        " coalesce(m.qrvexo_operacao, '') as tecnologia_operacao,"
        " coalesce(m.qrvexo_wallet_cnpj, '') as tecnologia_cnpj,"
        " coalesce(f.seller_broker_store_id, '') as descricao"
        " from estlct5v p"
        " left join carcad cb on cb.cad_fg = p.lct_fg and cb.cad_codigo = p.lct_cod_bandeira"
        " left join carcar1 c1 on c1.car_fg = p.lct_fg and c1.car_seq = p.lct_seq_lcto_cartao"
        " left join carcar ct on ct.car_fg = p.lct_fg and ct.car_seq = p.lct_seq_lcto_cartao"
        " left join qrvexo_wallets w on w.qrvexo_bandeira = p.lct_cod_bandeira and w.qrvexo_filial = p.lct_fg"
        " left join qrvexo_movimentacoes m on m.qrvexo_filial = ct.car_fg and m.qrvexo_id_transacao = "
        "ct.car_nsu"
        " left join lsteped2 e on e.eped_fg = p.lct_fg and e.eped_nota = p.lct_nota and e.eped_tipo = "
        "p.lct_tipo"
        " and e.eped_serie = p.lct_serie"
        " left join io_full_order_fulfillment f on f.order_id = e.eped_order_id and e.eped_tipo_ecommerce = 7"
        " and f.fg = e.eped_fg"
        " where p.lct_fg = :fg and p.lct_nota = :nota and p.lct_tipo = :tipo and p.lct_serie = :serie"
        " order by p.lct_id"));
    // The values are bound in the order the placeholders appear: fg, nota, tipo, serie.
    MapaLinha::Valores v(c);
    v.inteiro(chave_.FG);
    v.inteiro(chave_.Nota);
    v.inteiro(tipo_);
    v.texto(chave_.Serie);
    Exec_SQL(c, EXEC_ABRIR);
    std::vector<TLinhaPagamentoVenda> linhas;
    // The rows come in lct_id order, which is the order Limitar_Pagamentos walks when it drops
    // those past the note value.
    for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO))
        MapaLinha::le(c, kPagamentoVenda, linhas.emplace_back(), MapaLinha::Leitura::Estrita);
    return linhas;
}

bool TMontagemNFeVenda::Enviar_Pagamentos(QString& status) {
    passo = QStringLiteral("GERAR_NOTA(PGTO)");
    // Three cases: a single marketplace payment, the stored payment rows, or a single no-payment
    // entry when the purpose carries no payment.
    const bool comPagamento = isFinalidadeComPagamento(id_.FinalidadeNFe);
    // The marketplace payment applies only with a marketplace name, something left to pay and a
    // purpose that carries payment. Otherwise a named marketplace falls through to the rows.
    const bool marketplace = !marketplace_.isEmpty() && resta_ > kZero && comPagamento;
    std::vector<TReg_FormaPgto> pagamentos;
    if (marketplace) {
        AddLogFile(QStringLiteral("GERAR_NOTA(PGTO)_MARKET"), QStringLiteral("GerarNota"), QString());
        TReg_FormaPgto p;
        Limpa_Registro_FormaPgto(p);
        p.FormaPagamento = NFeVenda::kOutros;
        p.DescricaoPagamento = marketplace_;
        // The marketplace payment carries the whole note value.
        p.ValorPagamento = total_.ValorNF;
        p.IndicadorPagamento = indicadorPagamento_;
        pagamentos.push_back(p);
    } else if (comPagamento) {
        AddLogFile(passo, QStringLiteral("GerarNota"), QString());
        passo = QStringLiteral("REG_FORMAPGTO");
        std::vector<TReg_FormaPgto> linhas;
        for (const TLinhaPagamentoVenda& l : Ler_Pagamentos())
            linhas.push_back(NFeVenda::Montar_FormaPgto(l, posDelivery_ || op_.PosDelivery, false,
                                                        op_.DescricaoPadrao, indicadorPagamento_));
        // A note without payment rows sends one payment of what is left. SubTipo Oper3 with nature
        // 5929 makes it a no-payment entry.
        if (linhas.empty()) {
            const bool semPagamento = capa_.SubTipo == TOperVenda::Oper3 && capa_.NaturezaOperacao == 5929;
            pagamentos.push_back(
                NFeVenda::Pagamento_SemLinhas(convenio(), semPagamento, resta_, indicadorPagamento_));
        } else {
            // With rows, the rows are held to the note value. For example, with 100.00 left, rows
            // of 60.00 and 70.00 go as 60.00 and 40.00.
            pagamentos = NFeVenda::Limitar_Pagamentos(linhas, resta_);
        }
    } else {
        AddLogFile(passo + QStringLiteral(" SEM PAGAMENTO"), QStringLiteral("GerarNota"), QString());
        pagamentos.push_back(NFeVenda::Pagamento_SemLinhas(false, true, kZero, indicadorPagamento_));
    }
    for (const TReg_FormaPgto& p : pagamentos) {
        QString st;
        d_.SetNFe_FormaPgto(p, st);
        if (!enviado(st, status)) return false;
        // resta_ drops by each payment sent; in the example above it ends at 0.00. A failed send
        // stops here, with the earlier payments already sent.
        resta_ = resta_ - p.ValorPagamento;
    }
    return true;
}

// Agreement notes bill their closing's instalments (duplicates, then the bill); other notes on
// credit bill their receivable titles (the bill, then the duplicates).
bool TMontagemNFeVenda::Enviar_Cobranca(QString& status) {
    passo = QStringLiteral("LISTA_TITULOS");
    QString st;
    if (convenio()) {
        // An agreement note with no billing keys bills nothing and still succeeds.
        if (chavesFaturamento_.isEmpty()) return true;
        TClass_FechConv fech(3);
        QStringList parcelas;
        fech.GetInfoParcelasByIDAgrupFechCNPJ(chavesFaturamento_, parcelas, st);
        if (falhou(st, QStringLiteral("Erro ao consultar parcelas do convênio: "), QString(), status))
            return false;
        TReg_Cobranca cob;
        std::vector<TReg_Duplicata> dups;
        // Today, as H_D_S gives it for the branch, is the date before which no instalment may fall
        // due.
        const QDate hoje = H_D_S(d_.Canal(), chave_.FG, 0).date();
        // False (no instalments, or one overdue) sends no billing at all, and the note still goes
        // on.
        if (!NFeVenda::Montar_CobrancaConvenio(parcelas, hoje, chave_.Nota, chave_.Serie, cob, dups))
            return true;
        // Agreement notes send their duplicates first and the bill last.
        for (const TReg_Duplicata& dup : dups) {
            d_.SetNFe_CobrancaDuplicatas(dup, st);
            if (!enviado(st, status)) return false;
        }
        d_.SetNFe_Cobranca(cob, st);
        return enviado(st, status);
    }
    // Outside agreements, billing is sent only when the payment indicator is 1.
    if (indicadorPagamento_ != 1) return true;
    passo = QStringLiteral("REG_DUPLICATA");
    for (int i = 0; i < static_cast<int>(titulos_.size()); ++i) {
        const NFeVenda::TTituloNFeVenda& t = titulos_.at(static_cast<std::size_t>(i));
        // The bill goes once, just before the first duplicate, and only when cfg_.Versao is 3.
        // With no titles there is neither bill nor duplicate.
        if (i == 0 && cfg_.Versao == 3) {
            TReg_Cobranca cob;
            Limpa_Registro_Cobranca(cob);
            cob.Informar = true;
            cob.NumeroFatura = QString::number(chave_.Nota) + QLatin1Char('-') + chave_.Serie;
            // The bill carries the note value, not the sum of the titles.
            cob.ValorOriginal = cob.ValorLiquido = total_.ValorNF;
            d_.SetNFe_Cobranca(cob, st);
            if (!enviado(st, status)) return false;
        }
        TReg_Duplicata dup;
        Limpa_Registro_Duplicata(dup);
        dup.Informar = true;
        // Duplicates are numbered from 1 with three digits: the first is "001" and the twelfth is
        // "012".
        dup.NumeroDuplicata = QString::number(i + 1).rightJustified(3, QLatin1Char('0'));
        dup.DataVencimento = t.Vencimento;
        dup.ValorDuplicata = t.Valor;
        d_.SetNFe_CobrancaDuplicatas(dup, st);
        if (!enviado(st, status)) return false;
    }
    return true;
}

bool TMontagemNFeVenda::Enviar_InfoAdicional(QString& status) {
    passo = QStringLiteral("REG_INFOADICIONAL");
    TReg_InfoAdicional info;
    Limpa_Registro_InfoAdicional(info);
    const bool rj = cidEmit_.UF == QStringLiteral("RJ");
    // The block is sent when there is complementary text, and always for an RJ emitter.
    info.Informar = !info_.isEmpty() || rj;
    info.InfoComplementarFisco = info_.join(QStringLiteral("\r\n"));
    // Text over 5000 characters is cut to 4997 plus "...", which is exactly 5000.
    if (info.InfoComplementarFisco.size() > 5000)
        info.InfoComplementarFisco = info.InfoComplementarFisco.left(4997) + QStringLiteral("...");
    // The FECP notice is written only for RJ emitters with a positive total FCP. The no-FECP
    // sentence is appended when semFECP_ is set.
    if (rj && total_.ValorTotalFCP > kZero) {
        info.InfoAdicionalFisco =
            QStringLiteral("Valor FECP a Recolher R$") + total_.ValorTotalFCP.toString(2) + QLatin1Char('.');
        if (semFECP_)
            info.InfoAdicionalFisco += QStringLiteral(
                " Para alguns dos Produtos e/ou Serviços constantes neste Documento não há Cobrança do "
                "Adicional de Alíquotas (FECP)");
    }
    QString st;
    d_.SetNFe_InfoAdicional(info, st);
    return enviado(st, status);
}
