// In-memory tax entries of an item: keys, defaults, deep clone and shared ownership of entries.
#include <gtest/gtest.h>

#include "tax/NotaImposto.h"

namespace {

// Gives every field a value different from its default and from every other field.
class Preenche {
public:
    // Each generator bumps the shared counter n_ first, so no two calls of one Preenche return the
    // same number. The first call of a fresh object gives fromRaw(10007), and the third gives
    // fromRaw(30021).
    Currency dec() { return Currency::fromRaw(++n_ * 10007); }
    // Offsetting by 300 keeps these shorts away from small defaults. The first call gives 301, the
    // fifth gives 305.
    std::int16_t s16() { return static_cast<std::int16_t>(++n_ + 300); }
    // Multiplying by 1000003 makes the int32 fields differ widely. With n_ = 3 the call returns
    // 3000009.
    std::int32_t s32() { return ++n_ * 1000003; }
    // The LL literal makes the product 64-bit, so the value passes the int32 range. With n_ = 7 it
    // is 70000000133.
    std::int64_t s64() { return ++n_ * 10000000019LL; }
    // Modulo 200 plus 20 keeps the byte within 20..219. That is never 0, 1 or 2, which are the
    // defaults the tests below check.
    std::uint8_t u8() { return static_cast<std::uint8_t>(++n_ % 200 + 20); }
    // The counter makes each string distinct. The accented suffix checks that non-ASCII text
    // survives a copy unchanged.
    QString txt() { return QStringLiteral("texto-%1-ção").arg(++n_); }

    // The comma operator assigns in written order, so the counter advances in a fixed sequence.
    // Each key filled this way differs from every earlier one.
    void chave(TNI_ChaveItem& c) {
        c.lct_fg = s16(), c.lct_base_oper = s16(), c.lct_tipo = s16(), c.lct_nota = s32(),
        c.lct_serie = txt(), c.lct_seq = s32(), c.lct_codigo_participante = s64();
    }
    // This is the same as the plain key, plus an operator byte drawn from u8.
    void chave(TNI_ChaveItemAjuste& c) {
        c.lct_fg = s16(), c.lct_base_oper = s16(), c.lct_tipo = s16(), c.lct_nota = s32(),
        c.lct_serie = txt(), c.lct_seq = s32(), c.lct_codigo_participante = s64(), c.lct_operador = u8();
    }

    // Every slot is dereferenced without a check. The item must therefore hold all entries, as
    // TNI_NotaImposto_Item(true) builds it. Each entry gets its own freshly drawn key, so entries
    // of one item never share key values.
    void item(TNI_NotaImposto_Item& i) {
        auto& t = *i.Terceiros;
        chave(t.Chave);
        // Two fields are built differently here. The unit value adds the counter to a fraction
        // with nine decimals. The additional info is 5000 characters plus a distinct tail, so a
        // copy that truncates long text shows up as a difference.
        t.lct_codigo_prod_forn = txt(), t.lct_nome_produto = txt(), t.lct_ean_forn = txt(),
        t.lct_cfop = s16(), t.lct_ncm = s32(), t.lct_ex = s16(), t.lct_cest = txt(),
        t.lct_origem_mercadoria = s16(), t.lct_qtde = dec(), t.lct_valor_unitario = 12.345678901 + ++n_,
        t.lct_valor_total_bruto = dec(), t.lct_valor_desconto = dec(), t.lct_indicador_total = s16(),
        t.lct_valor_frete = dec(), t.lct_valor_seguro = dec(), t.lct_valor_despesa = dec(),
        t.lct_numero_pedido = txt(), t.lct_numero_item_pedido = s32(), t.lct_producao_relevante = true,
        t.lct_cnpj_fabricante = txt(), t.lct_codigo_beneficio = txt(),
        t.lct_info_adicional = QString(5000, u'x') + txt(), t.lct_unidade_com = txt(), t.lct_ean_trib = txt(),
        t.lct_unidade_trib = txt(), t.lct_qtde_trib = dec(), t.lct_vlr_unitario_trib = dec();

        auto& c = *i.CFOP;
        chave(c.Chave);
        c.lct_cfop_lcto = s16(), c.lct_origem_mercadoria = s16(), c.old_lct_tipo_tributacao = u8(),
        c.old_lct_cod_tributacao = s16(), c.lct_cst_csosn = s16(), c.lct_cst_pis = s16(),
        c.lct_cst_cofins = s16();

        auto& pc = *i.PisCofins;
        chave(pc.Chave);
        pc.lct_base_pis = dec(), pc.lct_perc_pis = dec(), pc.lct_valor_pis = dec(),
        pc.lct_base_cofins = dec(), pc.lct_perc_cofins = dec(), pc.lct_valor_cofins = dec(),
        pc.codigo_lei_piscofins = s32();

        auto& ic = *i.ICMS;
        chave(ic.Chave);
        ic.lct_tipo_icms = u8(), ic.lct_modalidade_bc = u8(), ic.lct_perc_reducao_bc = dec(),
        ic.lct_valor_bc = dec(), ic.lct_perc = dec(), ic.lct_valor_operacao = dec(),
        ic.lct_perc_diferimento = dec(), ic.lct_valor_diferido = dec(), ic.lct_valor_icms = dec();

        auto& f = *i.FCP;
        chave(f.Chave);
        f.lct_valor_bc = dec(), f.lct_perc_fcp = dec(), f.lct_valor_fcp = dec();

        auto& st = *i.ICMSST;
        chave(st.Chave);
        st.lct_tipo_icms_st = u8(), st.lct_modalidade_bc_st = u8(), st.lct_mva_st = dec(),
        st.lct_pmc_st = dec(), st.lct_perc_reducao_bc = dec(), st.lct_base_icms_st = dec(),
        st.lct_perc_icms_st = dec(), st.lct_valor_icms_st = dec();

        auto& fst = *i.FCPST;
        chave(fst.Chave);
        fst.lct_valor_bc_st = dec(), fst.lct_perc_fcp_st = dec(), fst.lct_valor_fcp_st = dec();

        auto& sr = *i.ICMSSTRet;
        chave(sr.Chave);
        sr.lct_valor_bc_st_ret = dec(), sr.lct_perc_icms_st_ret = dec(), sr.lct_valor_icms_st_ret = dec(),
        sr.lct_valor_icms_substituto = dec();

        auto& fr = *i.FCPSTRet;
        chave(fr.Chave);
        fr.lct_valor_bc_st_ret = dec(), fr.lct_perc_fcp_st_ret = dec(), fr.lct_valor_fcp_st_ret = dec();

        auto& d = *i.Desoneracao;
        chave(d.Chave);
        d.lct_valor_desoneracao = dec(), d.lct_codigo_motivo = u8();

        auto& iss = *i.ServicoISS;
        chave(iss.Chave);
        iss.lct_base_iss = dec(), iss.lct_deducao_bc_iss = dec(), iss.lct_perc_iss = dec(),
        iss.lct_valor_issqn = dec(), iss.lct_municipio_incidencia = s32(), iss.lct_cnae = s32(),
        iss.lct_servico_11603 = txt(), iss.lct_codigo_municipio = txt();

        auto& aj = *i.AjusteICMS;
        chave(aj.Chave);
        aj.lct_cod_mensagem = s64(), aj.lct_desc_complementar = txt(), aj.lct_cod_ajuste = txt(),
        aj.lct_desc_complementar_ajuste = txt(), aj.lct_aliq_icms = dec(), aj.lct_base_icms = dec(),
        aj.lct_valor_icms = dec(), aj.lct_valor_outros = dec();

        auto& sn = *i.CreditoICMSSN;
        chave(sn.Chave);
        sn.lct_aliq_cred_simples = dec(), sn.lct_vlr_cred_simples = dec();

        auto& ex = *i.Extras;
        chave(ex.Chave);
        ex.lct_vlr_frete = dec(), ex.lct_vlr_seguro = dec(), ex.lct_vlr_despesa = dec(),
        ex.lct_vlr_repasse = dec(), ex.lct_vlr_gnre = dec(), ex.lct_vlr_ipi_entrada = dec(),
        ex.lct_vlr_ipi_dev = dec(), ex.lct_base_st_dev = dec(), ex.lct_vlr_st_dev = dec(),
        ex.lct_base_fcp_st_dev = dec(), ex.lct_vlr_fcp_st_dev = dec();

        auto& pt = *i.PartilhaICMS;
        chave(pt.Chave);
        pt.lct_uf_destino = txt(), pt.lct_perc_partilha_uf_destino = dec(),
        pt.lct_aliq_icms_uf_destino = dec(), pt.lct_vlr_partilha_icms_uf_origem = dec(),
        pt.lct_vlr_partilha_icms_uf_destino = dec(), pt.lct_aliq_fundo_pobreza = dec(),
        pt.lct_vlr_fundo_pobreza = dec();

        auto& ef = *i.ICMSEfetivo;
        chave(ef.Chave);
        ef.lct_base = dec(), ef.lct_aliquota = dec(), ef.lct_valor = dec();

        auto& is = *i.ICMSIsencao;
        chave(is.Chave);
        is.lct_tipo_icms = u8(), is.lct_modalidade_bc = u8(), is.lct_valor_bc = dec(),
        is.lct_perc_icms = dec(), is.lct_valor_icms = dec(), is.lct_perc_isencao_parcial = dec(),
        is.lct_regra_isencao_parcial = s32();

        auto& dst = *i.DesoneracaoST;
        chave(dst.Chave);
        dst.lct_valor_desoneracao = dec(), dst.lct_codigo_motivo = u8();

        auto& fd = *i.FCPDiferimento;
        chave(fd.Chave);
        fd.lct_valor_operacao = dec(), fd.lct_perc_diferimento = dec(), fd.lct_valor_diferido = dec(),
        fd.lct_valor_efetivo = dec();
    }

private:
    // This counter is the only state. It starts at 0 per object, so two new Preenche objects fill
    // an item identically.
    int n_ = 0;
};

// Every present entry of a equals the one of b, and the two items share no entry object.
void esperaCopiaProfunda(const TNI_NotaImposto_Item& a, const TNI_NotaImposto_Item& b) {
    // The lambda is generic because each slot holds a different entry type. ASSERT_EQ inside it
    // leaves only the lambda, so the remaining slots are still compared after a mismatch.
    auto compara = [](const auto& x, const auto& y, const char* slot) {
        ASSERT_EQ(bool(x), bool(y)) << slot;
        if (!x) return;
        // Equal pointers would mean the clone copied the shared_ptr rather than the entry. That
        // copy would pass the value check below, so this check is needed separately.
        EXPECT_NE(x.get(), y.get()) << slot << " must be a new entry, not the same one";
        // Values are compared through the entry type's own operator==, including its key.
        EXPECT_TRUE(*x == *y) << slot << " lost a value in the copy";
    };
    compara(a.Terceiros, b.Terceiros, "Terceiros");
    compara(a.CFOP, b.CFOP, "CFOP");
    compara(a.PisCofins, b.PisCofins, "PisCofins");
    compara(a.ICMS, b.ICMS, "ICMS");
    compara(a.FCP, b.FCP, "FCP");
    compara(a.ICMSST, b.ICMSST, "ICMSST");
    compara(a.FCPST, b.FCPST, "FCPST");
    compara(a.ICMSSTRet, b.ICMSSTRet, "ICMSSTRet");
    compara(a.FCPSTRet, b.FCPSTRet, "FCPSTRet");
    compara(a.Desoneracao, b.Desoneracao, "Desoneracao");
    compara(a.ServicoISS, b.ServicoISS, "ServicoISS");
    compara(a.AjusteICMS, b.AjusteICMS, "AjusteICMS");
    compara(a.CreditoICMSSN, b.CreditoICMSSN, "CreditoICMSSN");
    compara(a.Extras, b.Extras, "Extras");
    compara(a.PartilhaICMS, b.PartilhaICMS, "PartilhaICMS");
    compara(a.ICMSEfetivo, b.ICMSEfetivo, "ICMSEfetivo");
    compara(a.ICMSIsencao, b.ICMSIsencao, "ICMSIsencao");
    compara(a.DesoneracaoST, b.DesoneracaoST, "DesoneracaoST");
    compara(a.FCPDiferimento, b.FCPDiferimento, "FCPDiferimento");
}

int presentes(const TNI_NotaImposto_Item& i) {
    int n = 0;
    // ParaCadaSlot hands each slot to a generic callback. A slot counts as present when its
    // pointer is non-null.
    i.ParaCadaSlot([&n](const auto& slot) { n += slot ? 1 : 0; });
    return n;
}

TEST(NotaImposto, NewObjectsHoldTheirDefaults) {
    EXPECT_EQ(TNI_LctoICMS().lct_tipo_icms, 1);
    EXPECT_EQ(TNI_LctoICMSIsencao().lct_tipo_icms, 1);
    EXPECT_EQ(TNI_LctoCFOP().old_lct_tipo_tributacao, 2);
    EXPECT_TRUE(TNI_LctoICMS().Chave == TNI_ChaveItem());

    // Passing true builds all nineteen entries and passing false builds none. The counts on the
    // following lines check exactly that.
    TNI_NotaImposto_Item com(true), sem(false);
    EXPECT_EQ(com.TipoICMSDefinido, 1);
    EXPECT_EQ(presentes(com), 19);
    EXPECT_EQ(presentes(sem), 0);
    EXPECT_EQ(presentes(*sem.Clone()), 0) << "an item without entries clones to one without entries";
    // Distinct addresses show that each entry embeds its own key object rather than pointing at
    // one shared key.
    EXPECT_NE(&com.ICMS->Chave, &com.FCP->Chave) << "each entry has a key of its own";
}

TEST(NotaImposto, KeyCopies) {
    Preenche p;
    TNI_ChaveItem item;
    p.chave(item);

    TNI_ChaveItem copia;
    // SetChaveItem copies every field of the source key into copia.
    copia.SetChaveItem(&item);
    EXPECT_TRUE(copia == item);
    copia.SetChaveItem(nullptr);
    EXPECT_TRUE(copia == item) << "a null source leaves the key unchanged";

    TNI_ChaveItemAjuste ajuste;
    // With the system operator constant, Get_Operador reads back 13, as the check below expects.
    ajuste.SetChaveItemToAjuste(&item, TNI_ChaveItemAjuste::kOperadorSistema);
    EXPECT_EQ(ajuste.lct_fg, item.lct_fg);
    EXPECT_EQ(ajuste.lct_base_oper, item.lct_base_oper);
    EXPECT_EQ(ajuste.lct_tipo, item.lct_tipo);
    EXPECT_EQ(ajuste.lct_nota, item.lct_nota);
    EXPECT_EQ(ajuste.lct_serie, item.lct_serie);
    EXPECT_EQ(ajuste.lct_seq, item.lct_seq);
    EXPECT_EQ(ajuste.lct_codigo_participante, item.lct_codigo_participante);
    EXPECT_EQ(ajuste.Get_Operador(), 13);

    // The snapshot holds the key and operator from before. The null call below can then be checked
    // against it in full.
    const TNI_ChaveItemAjuste antes = ajuste;
    ajuste.SetChaveItemToAjuste(nullptr, 99);
    EXPECT_TRUE(ajuste == antes) << "a null item key changes nothing, not even the operator";

    TNI_ChaveItemAjuste outro;
    p.chave(outro);
    ajuste.SetChaveItem(&outro);
    EXPECT_TRUE(ajuste == outro);
    // Only the copy's operator changes. The source `outro` must keep its own operator.
    ajuste.setOperadorCodigo(7);
    EXPECT_EQ(outro.Get_Operador() == 7, false) << "the copy is a copy";
}

TEST(NotaImposto, ItemWithAllEntriesIsCopiedWithoutLoss) {
    TNI_NotaImposto_Item origem(true);
    Preenche().item(origem);
    // The source's flag is set to 0 on purpose, so the clone's value of 1 cannot have been copied
    // from it.
    origem.TipoICMSDefinido = 0;

    const auto copia = origem.Clone();
    esperaCopiaProfunda(origem, *copia);
    EXPECT_EQ(copia->TipoICMSDefinido, 1) << "the copy's TipoICMSDefinido is 1 whatever the source's";
    // This compares the length of the text of more than 5000 characters, in addition to the value
    // equality checked above.
    EXPECT_EQ(copia->Terceiros->lct_info_adicional.size(), origem.Terceiros->lct_info_adicional.size());
}

TEST(NotaImposto, ChangingTheCloneLeavesTheSourceUntouched) {
    TNI_NotaImposto_Item origem(true);
    Preenche().item(origem);
    // The slot is cleared before both clones, so each clone must also have it absent.
    origem.ICMS.reset();  // an absent slot stays absent
    // retrato is a frozen clone used only as the reference for origem afterwards.
    const auto retrato = origem.Clone();

    // This second clone takes every kind of change. A field is set, the key series and the
    // operator change, text is appended, a value is added to, a slot is replaced, a slot is
    // cleared, and one key is copied from another. None of these may reach origem.
    auto copia = origem.Clone();
    ASSERT_FALSE(copia->ICMS);
    copia->CFOP->lct_cst_csosn = 900;
    copia->CFOP->Chave.lct_serie = "ZZZ";
    copia->AjusteICMS->Chave.setOperadorCodigo(1);
    copia->Terceiros->lct_info_adicional += "mais";
    copia->PisCofins->lct_valor_pis += Currency::fromInteger(1);
    copia->ICMS = std::make_shared<TNI_LctoICMS>();
    copia->FCP.reset();
    copia->Extras->Chave.SetChaveItem(&copia->CFOP->Chave);

    // origem still matches the untouched snapshot entry by entry. The edits to copia therefore
    // reached only copia's own objects.
    esperaCopiaProfunda(origem, *retrato);
    EXPECT_FALSE(origem.ICMS);
    EXPECT_TRUE(origem.FCP);

    // And the other way round: the source changing after the copy does not reach the copy.
    const auto copia2 = origem.Clone();
    // origem is changed after copia2 was taken. The clone must keep its earlier values.
    origem.ICMSST->lct_mva_st = Currency::fromInteger(99);
    origem.ICMSST->Chave.lct_nota = -1;
    EXPECT_NE(copia2->ICMSST->lct_mva_st, Currency::fromInteger(99));
    EXPECT_NE(copia2->ICMSST->Chave.lct_nota, -1);
}

TEST(NotaImposto, SharedEntriesLiveWhileReferencedAndAreReleasedAfter) {
    // weak_ptr watches the entries without owning them, so expired() shows when the last owner is
    // gone.
    std::weak_ptr<TNI_LctoICMS> icms;
    std::weak_ptr<TNI_LctoFCP> fcp;
    auto segundo = std::make_unique<TNI_NotaImposto_Item>(false);
    {
        auto primeiro = std::make_unique<TNI_NotaImposto_Item>(true);
        icms = primeiro->ICMS;
        fcp = primeiro->FCP;
        // A writer moves an entry into a second item and re-keys it there.
        segundo->ICMS = primeiro->ICMS;
        TNI_ChaveItem nova;
        nova.lct_nota = 42;
        // The key is changed through segundo. primeiro sees the same change because both point at
        // one object.
        segundo->ICMS->Chave.SetChaveItem(&nova);
        EXPECT_EQ(primeiro->ICMS->Chave.lct_nota, 42) << "the same entry is seen by both items";
    }
    // primeiro was destroyed at the end of the block. segundo's reference still keeps the shared
    // entry alive.
    ASSERT_FALSE(icms.expired()) << "releasing an item does not release an entry another item holds";
    EXPECT_EQ(icms.lock()->Chave.lct_nota, 42);
    // FCP was owned by primeiro alone, so destroying primeiro freed it.
    EXPECT_TRUE(fcp.expired()) << "an entry nobody holds any more is released";
    // Dropping the last owner frees the shared entry.
    segundo.reset();
    EXPECT_TRUE(icms.expired());
}

}  // namespace
