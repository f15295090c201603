/*
 * Test helpers for the tax-entry store. kTabelas with linhas and linhasNoTotal counts rows in each
 * written table through mrqtest::queryValue, chave builds item keys, chaveia re-keys an item, and
 * Preenche fills every entry of an item. Preenche draws all its values from one running counter,
 * so the values depend only on the order of calls and a fresh instance repeats the same sequence.
 */
#pragma once
// Test items of the tax-entry store: a key per note family and every entry filled with values
// the tables keep exactly (two decimals where the store writes two), all distinct, texts with
// quotes, a backslash and accented letters.

#include <QString>
#include <QStringList>

#include "tax/NotaImposto.h"
#include "testing/TestEnvironment.h"

namespace itemteste {

// Every table the store writes, side tables included.
inline const QStringList kTabelas = {"lctcfop",
                                     "lctpc",
                                     "lcticms",
                                     "lctfcp",
                                     "lcticmsst",
                                     "lctfcpst",
                                     "lcticmsstret",
                                     "lctfcpstret",
                                     "lctdesoneracao",
                                     "lctdesoneracaost",
                                     "lctiss",
                                     "lctajusteicms",
                                     "estlctcredsimples",
                                     "lcticmsefetivo",
                                     "lcticmsisencao",
                                     "lctfcpdiferimento",
                                     "estlct6c",
                                     "estlct4t",
                                     "partilhaicmsitens",
                                     "nfelctterceiros",
                                     "vdainf2",
                                     "cprinf2",
                                     "trninf2"};

// The table name goes into the statement text as it is, not as a parameter.
inline int linhas(const QString& tabela) {
    return mrqtest::queryValue("select count(*) from " + tabela).toInt();
}

// Sum over every listed table; 0 means none of them holds a row.
inline int linhasNoTotal() {
    int n = 0;
    for (const QString& t : kTabelas) n += linhas(t);
    return n;
}

// Participant only on the purchase side, as the notes carry it.
inline TNI_ChaveItem chave(int baseOper, int seq = 2, int nota = 123456) {
    // Branch 12, kind 3 and series "1" are fixed. For example, chave(1, 5) gives seq 5, note
    // 123456 and the participant, while chave(2) gives participant 0.
    TNI_ChaveItem c;
    c.lct_fg = 12;
    c.lct_base_oper = static_cast<std::int16_t>(baseOper);
    c.lct_tipo = 3;
    c.lct_nota = nota;
    c.lct_serie = QStringLiteral("1");
    c.lct_seq = seq;
    c.lct_codigo_participante = baseOper == 1 ? 987654321012LL : 0;
    return c;
}

// Every present entry of the item under the key; the adjustment with the system's operator.
inline void chaveia(TNI_NotaImposto_Item& i, const TNI_ChaveItem& k) {
    i.ParaCadaSlot([&](auto& slot) {
        // The adjustment slot is told apart at compile time by its key type and takes the key
        // through SetChaveItemToAjuste; empty slots are skipped in both branches.
        if constexpr (std::is_same_v<decltype(slot->Chave), TNI_ChaveItemAjuste>) {
            if (slot) slot->Chave.SetChaveItemToAjuste(&k, TNI_ChaveItemAjuste::kOperadorSistema);
        } else {
            if (slot) slot->Chave.SetChaveItem(&k);
        }
    });
}

class Preenche {
public:
    // All generators advance the same counter n_. On a fresh object dec2() gives raw 1100, then
    // s16() gives 302, then s32() gives 3009; dec2's raw values are multiples of 1100.
    Currency dec2() { return Currency::fromRaw(++n_ * 1100); }
    std::int16_t s16() { return static_cast<std::int16_t>(++n_ + 300); }
    std::int32_t s32() { return ++n_ * 1003; }
    // The factor alone is beyond the 32-bit range, so each value from the first call on lies
    // beyond it.
    std::int64_t s64() { return ++n_ * 10000000019LL; }
    // Stays within 20..219 and repeats every 200 steps of the counter.
    std::uint8_t u8() { return static_cast<std::uint8_t>(++n_ % 200 + 20); }
    QString txt() { return QStringLiteral("Ação d'Água \\ \"%1\"").arg(++n_); }

    // Every entry of the item under the key (operator 13 for the adjustment); a CST 90 with an
    // exemption entry, so that the item's taxation kind reads 8.
    void item(TNI_NotaImposto_Item& i, const TNI_ChaveItem& k) {
        i.ParaCadaSlot([&](auto& slot) {
            using E = typename std::decay_t<decltype(slot)>::element_type;
            // Each empty slot gets a new default object of its element type, so every table has an
            // entry to write; present objects are reused and overwritten.
            if (!slot) slot = std::make_shared<E>();
        });
        auto& t = *i.Terceiros;
        t.Chave = k;
        // Comma-joined assignments run left to right, so the counter values follow field order;
        // reordering fields changes which value each one gets.
        t.lct_codigo_prod_forn = txt(), t.lct_nome_produto = txt(), t.lct_ean_forn = txt(),
        t.lct_cfop = s16(), t.lct_ncm = s32(), t.lct_ex = s16(), t.lct_cest = QStringLiteral("0100300"),
        t.lct_origem_mercadoria = s16(), t.lct_qtde = Currency::fromRaw(123457),
        t.lct_valor_unitario = 12.3456789012, t.lct_valor_total_bruto = dec2(), t.lct_valor_desconto = dec2(),
        t.lct_indicador_total = s16(), t.lct_valor_frete = dec2(), t.lct_valor_seguro = dec2(),
        t.lct_valor_despesa = dec2(), t.lct_numero_pedido = txt(), t.lct_numero_item_pedido = s32(),
        t.lct_producao_relevante = true, t.lct_cnpj_fabricante = txt(), t.lct_codigo_beneficio = txt(),
        t.lct_info_adicional = QString(1000, u'é') + txt(), t.lct_unidade_com = txt(), t.lct_ean_trib = txt(),
        t.lct_unidade_trib = txt(), t.lct_qtde_trib = Currency::fromRaw(7654321),
        t.lct_vlr_unitario_trib = Currency::fromRaw(98765);

        auto& c = *i.CFOP;
        c.Chave = k;
        c.lct_cfop_lcto = 5102, c.lct_origem_mercadoria = 1, c.lct_cst_csosn = 90, c.lct_cst_pis = 1,
        c.lct_cst_cofins = 1;
        c.old_lct_tipo_tributacao = 8;
        c.old_lct_cod_tributacao = 0;

        auto& pc = *i.PisCofins;
        pc.Chave = k;
        pc.lct_base_pis = dec2(), pc.lct_perc_pis = dec2(), pc.lct_valor_pis = dec2(),
        pc.lct_base_cofins = dec2(), pc.lct_perc_cofins = dec2(), pc.lct_valor_cofins = dec2();
        // Only the three families with an information table keep the legal-basis code.
        pc.codigo_lei_piscofins = k.lct_base_oper <= 2 ? s32() : 0;

        // For families above 2 the counter was not advanced for the legal-basis code, so from here
        // on the values are one step behind those of the other families.
        auto& ic = *i.ICMS;
        ic.Chave = k;
        ic.lct_tipo_icms = 4, ic.lct_modalidade_bc = 3, ic.lct_perc_reducao_bc = dec2(),
        ic.lct_valor_bc = dec2(), ic.lct_perc = dec2(), ic.lct_valor_operacao = dec2(),
        ic.lct_perc_diferimento = dec2(), ic.lct_valor_diferido = dec2(), ic.lct_valor_icms = dec2();

        auto& f = *i.FCP;
        f.Chave = k;
        f.lct_valor_bc = dec2(), f.lct_perc_fcp = dec2(), f.lct_valor_fcp = dec2();

        auto& st = *i.ICMSST;
        st.Chave = k;
        st.lct_tipo_icms_st = 2, st.lct_modalidade_bc_st = 4, st.lct_mva_st = dec2(), st.lct_pmc_st = dec2(),
        st.lct_perc_reducao_bc = dec2(), st.lct_base_icms_st = dec2(), st.lct_perc_icms_st = dec2(),
        st.lct_valor_icms_st = dec2();

        auto& fst = *i.FCPST;
        fst.Chave = k;
        fst.lct_valor_bc_st = dec2(), fst.lct_perc_fcp_st = dec2(), fst.lct_valor_fcp_st = dec2();

        auto& sr = *i.ICMSSTRet;
        sr.Chave = k;
        sr.lct_valor_bc_st_ret = dec2(), sr.lct_perc_icms_st_ret = dec2(), sr.lct_valor_icms_st_ret = dec2(),
        sr.lct_valor_icms_substituto = dec2();

        auto& fr = *i.FCPSTRet;
        fr.Chave = k;
        fr.lct_valor_bc_st_ret = dec2(), fr.lct_perc_fcp_st_ret = dec2(), fr.lct_valor_fcp_st_ret = dec2();

        auto& d = *i.Desoneracao;
        d.Chave = k;
        d.lct_valor_desoneracao = dec2(), d.lct_codigo_motivo = u8();

        auto& iss = *i.ServicoISS;
        iss.Chave = k;
        iss.lct_base_iss = dec2(), iss.lct_deducao_bc_iss = dec2(),
        iss.lct_perc_iss = Currency::fromRaw(20125), iss.lct_valor_issqn = dec2(),
        iss.lct_municipio_incidencia = s32(), iss.lct_cnae = s32(), iss.lct_servico_11603 = txt(),
        iss.lct_codigo_municipio = txt();

        auto& aj = *i.AjusteICMS;
        // The adjustment takes its key the way chaveia gives it, not by plain assignment.
        aj.Chave.SetChaveItemToAjuste(&k, TNI_ChaveItemAjuste::kOperadorSistema);
        aj.lct_cod_mensagem = s64(), aj.lct_desc_complementar = txt(),
        aj.lct_cod_ajuste = QStringLiteral("SP10090719"), aj.lct_desc_complementar_ajuste = txt(),
        aj.lct_aliq_icms = dec2(), aj.lct_base_icms = dec2(), aj.lct_valor_icms = dec2(),
        aj.lct_valor_outros = dec2();

        auto& sn = *i.CreditoICMSSN;
        sn.Chave = k;
        sn.lct_aliq_cred_simples = dec2(), sn.lct_vlr_cred_simples = dec2();

        auto& ex = *i.Extras;
        ex.Chave = k;
        ex.lct_vlr_frete = dec2(), ex.lct_vlr_seguro = dec2(), ex.lct_vlr_despesa = dec2();
        // The transfer side keeps freight, insurance and expenses only.
        if (k.lct_base_oper != 2)
            ex.lct_vlr_repasse = dec2(), ex.lct_vlr_gnre = dec2(), ex.lct_vlr_ipi_entrada = dec2(),
            ex.lct_vlr_ipi_dev = dec2(), ex.lct_base_st_dev = dec2(), ex.lct_vlr_st_dev = dec2(),
            ex.lct_base_fcp_st_dev = dec2(), ex.lct_vlr_fcp_st_dev = dec2();

        // With base 2 the eight other extras keep their defaults and the counter is not advanced
        // for them, so the values below differ from those of other families.
        auto& pt = *i.PartilhaICMS;
        pt.Chave = k;
        pt.lct_uf_destino = QStringLiteral("MG"), pt.lct_perc_partilha_uf_destino = dec2(),
        pt.lct_aliq_icms_uf_destino = dec2(), pt.lct_vlr_partilha_icms_uf_origem = dec2(),
        pt.lct_vlr_partilha_icms_uf_destino = dec2(), pt.lct_aliq_fundo_pobreza = dec2(),
        pt.lct_vlr_fundo_pobreza = dec2();

        auto& ef = *i.ICMSEfetivo;
        ef.Chave = k;
        ef.lct_base = dec2(), ef.lct_aliquota = dec2(), ef.lct_valor = dec2();

        auto& is = *i.ICMSIsencao;
        is.Chave = k;
        is.lct_tipo_icms = 6, is.lct_modalidade_bc = 3, is.lct_valor_bc = dec2(), is.lct_perc_icms = dec2(),
        is.lct_valor_icms = dec2(), is.lct_perc_isencao_parcial = Currency::fromRaw(333330),
        is.lct_regra_isencao_parcial = s32();

        auto& dst = *i.DesoneracaoST;
        dst.Chave = k;
        dst.lct_valor_desoneracao = dec2(), dst.lct_codigo_motivo = u8();

        auto& fd = *i.FCPDiferimento;
        fd.Chave = k;
        fd.lct_valor_operacao = dec2(), fd.lct_perc_diferimento = dec2(), fd.lct_valor_diferido = dec2(),
        fd.lct_valor_efetivo = dec2();
    }

private:
    // Starts at 0 for each object, so two objects filling items the same way produce identical
    // values.
    int n_ = 0;
};

}  // namespace itemteste
