// The entry tables: how each entry's columns map to its table, the SQL pieces of the tables that
// are not of regular form, the rows each entry writes and the deletes of those tables.
#include <QStringList>
#include <cstdint>

#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "tax/NotaImpostoDAO_SQL.h"
#include "tax/NotaImpostoDAO_p.h"

using namespace notaimpostosql;

namespace {

using F = MapaLinha::Forma;
using MapaLinha::Linha;
namespace LC = LeituraCampos;

// Keeps the first 120 characters and returns shorter text unchanged. tTerceiros attaches it to the
// product-name column, so a 150-character name goes through as its first 120.
QString primeiros120(const QString& texto) {
    return texto.left(120);
}

// "<EMBRANCO>" stands for the empty adjustment code.
QString codigoAjuste(const QString& texto) {
    // Only the exact, case-sensitive literal "<EMBRANCO>" turns into a null QString. Any other
    // text, the empty string included, comes back unchanged. tAjusteICMS attaches it to
    // lct_cod_ajuste.
    return texto == QLatin1String("<EMBRANCO>") ? QString() : texto;
}

// The item's key without its side, for the tables that hold one side only.
void colunasItem(Linha& l, const TNI_ChaveItem& k) {
    // Unlike tabelaChave, this writes neither lct_base_oper nor the participant. The extras and
    // partilha tables take their side from which table they are, so they carry no side column. A
    // caller that needs the participant adds it itself before calling chave() on the row.
    l.inteiro("lct_fg", "fg", k.lct_fg)
        .inteiro("lct_tipo", "tipo", k.lct_tipo)
        .inteiro("lct_nota", "nota", k.lct_nota)
        .texto("lct_serie", "serie", k.lct_serie)
        .inteiro("lct_seq", "seq", k.lct_seq);
}

// Operation numbers of the item information rows that hold the PIS/COFINS legal-basis code.
constexpr int kOperacaoLeiVenda = 9;
// These three numbers are shared by the join filter in juntaLeiPisCofins, the :operacao bound by
// apagaPisCofins and the operacao column that linhas writes. The read, the delete and the write
// reach the same information row only while all three use the same value for a side.
constexpr int kOperacaoLeiCompra = 3;
constexpr int kOperacaoLeiTransferencia = 0;

}  // namespace

namespace notaimpostodao {

// ---- the table descriptions ------------------------------------------------------------------

// Rates travel with the four places their columns hold (a 41.6667 % reduction must not come back as
// 41.67); amounts go in cents, so that the notes built from them add up item by item.

const TabelaLcto<TNI_LctoICMS>& tICMS() {
    using E = TNI_LctoICMS;
    // A function-local static, built on the first call and handed out by reference afterwards, so
    // every linhas overload and apagaRegular share one description. Each column gives the table
    // column, the name its value binds under, its form and the entry member. No participant name
    // or soft-reading flag follows the list, so the TabelaLcto defaults apply:
    // lct_codigo_participante and strict reading.
    static const TabelaLcto<E> t{
        {"lcticms",
         {{"lct_tipo_icms", "tipo_icms", F::Inteiro, &E::lct_tipo_icms},
          {"lct_modalidade_bc", "modalidade_bc", F::Inteiro, &E::lct_modalidade_bc},
          {"lct_perc_reducao_bc", "perc_reducao_bc", F::Dec4, &E::lct_perc_reducao_bc},
          {"lct_valor_bc", "valor_bc", F::Dec2, &E::lct_valor_bc},
          {"lct_perc", "perc", F::Dec4, &E::lct_perc},
          {"lct_valor_operacao", "valor_operacao", F::Dec2, &E::lct_valor_operacao},
          {"lct_perc_diferimento", "perc_diferimento", F::Dec4, &E::lct_perc_diferimento},
          {"lct_valor_diferido", "valor_diferido", F::Dec2, &E::lct_valor_diferido},
          {"lct_valor_icms", "valor_icms", F::Dec2, &E::lct_valor_icms}}}};
    return t;
}

const TabelaLcto<TNI_LctoFCP>& tFCP() {
    using E = TNI_LctoFCP;
    // Same layout as tICMS: default participant column and strict reading.
    static const TabelaLcto<E> t{{"lctfcp",
                                  {{"lct_valor_bc", "valor_bc", F::Dec2, &E::lct_valor_bc},
                                   {"lct_perc_fcp", "perc_fcp", F::Dec4, &E::lct_perc_fcp},
                                   {"lct_valor_fcp", "valor_fcp", F::Dec2, &E::lct_valor_fcp}}}};
    return t;
}

const TabelaLcto<TNI_LctoICMSST>& tICMSST() {
    using E = TNI_LctoICMSST;
    // Dec2 is also used for lct_pmc_st, so that column travels in cents like the other amounts.
    static const TabelaLcto<E> t{
        {"lcticmsst",
         {{"lct_tipo_icms_st", "tipo_icms_st", F::Inteiro, &E::lct_tipo_icms_st},
          {"lct_modalidade_bc_st", "modalidade_bc_st", F::Inteiro, &E::lct_modalidade_bc_st},
          {"lct_mva_st", "mva_st", F::Dec4, &E::lct_mva_st},
          {"lct_pmc_st", "pmc_st", F::Dec2, &E::lct_pmc_st},
          {"lct_perc_reducao_bc", "perc_reducao_bc", F::Dec4, &E::lct_perc_reducao_bc},
          {"lct_base_icms_st", "base_icms_st", F::Dec2, &E::lct_base_icms_st},
          {"lct_perc_icms_st", "perc_icms_st", F::Dec4, &E::lct_perc_icms_st},
          {"lct_valor_icms_st", "valor_icms_st", F::Dec2, &E::lct_valor_icms_st}}}};
    return t;
}

const TabelaLcto<TNI_LctoFCPST>& tFCPST() {
    using E = TNI_LctoFCPST;
    static const TabelaLcto<E> t{{"lctfcpst",
                                  {{"lct_valor_bc_st", "valor_bc_st", F::Dec2, &E::lct_valor_bc_st},
                                   {"lct_perc_fcp_st", "perc_fcp_st", F::Dec4, &E::lct_perc_fcp_st},
                                   {"lct_valor_fcp_st", "valor_fcp_st", F::Dec2, &E::lct_valor_fcp_st}}}};
    return t;
}

const TabelaLcto<TNI_LctoICMSSTRet>& tICMSSTRet() {
    using E = TNI_LctoICMSSTRet;
    // The last column binds under its full column name, lct_valor_icms_substituto, unlike the
    // three before it. A statement that names its values must use that name.
    static const TabelaLcto<E> t{
        {"lcticmsstret",
         {{"lct_valor_bc_st_ret", "valor_bc_st_ret", F::Dec2, &E::lct_valor_bc_st_ret},
          {"lct_perc_icms_st_ret", "perc_icms_st_ret", F::Dec4, &E::lct_perc_icms_st_ret},
          {"lct_valor_icms_st_ret", "valor_icms_st_ret", F::Dec2, &E::lct_valor_icms_st_ret},
          {"lct_valor_icms_substituto", "lct_valor_icms_substituto", F::Dec2,
           &E::lct_valor_icms_substituto}}}};
    return t;
}

const TabelaLcto<TNI_LctoFCPSTRet>& tFCPSTRet() {
    using E = TNI_LctoFCPSTRet;
    static const TabelaLcto<E> t{
        {"lctfcpstret",
         {{"lct_valor_bc_st_ret", "valor_bc_st_ret", F::Dec2, &E::lct_valor_bc_st_ret},
          {"lct_perc_fcp_st_ret", "perc_fcp_st_ret", F::Dec4, &E::lct_perc_fcp_st_ret},
          {"lct_valor_fcp_st_ret", "valor_fcp_st_ret", F::Dec2, &E::lct_valor_fcp_st_ret}}}};
    return t;
}

const TabelaLcto<TNI_LctoDesoneracao>& tDesoneracao() {
    using E = TNI_LctoDesoneracao;
    // The motive code travels as an integer, with no text conversion.
    static const TabelaLcto<E> t{
        {"lctdesoneracao",
         {{"lct_valor_desoneracao", "valor_desoneracao", F::Dec2, &E::lct_valor_desoneracao},
          {"lct_codigo_motivo", "codigo_motivo", F::Inteiro, &E::lct_codigo_motivo}}}};
    return t;
}

const TabelaLcto<TNI_LctoDesoneracaoST>& tDesoneracaoST() {
    using E = TNI_LctoDesoneracaoST;
    // Its columns and members match tDesoneracao, but the bind names are the full column names.
    // Statements for the two tables therefore cannot share value names.
    static const TabelaLcto<E> t{
        {"lctdesoneracaost",
         {{"lct_valor_desoneracao", "lct_valor_desoneracao", F::Dec2, &E::lct_valor_desoneracao},
          {"lct_codigo_motivo", "lct_codigo_motivo", F::Inteiro, &E::lct_codigo_motivo}}}};
    return t;
}

const TabelaLcto<TNI_LctoServicoISS>& tISS() {
    using E = TNI_LctoServicoISS;
    // The last two columns are texts, while lct_municipio_incidencia is an integer. A statement
    // that binds them must keep these forms.
    static const TabelaLcto<E> t{
        {"lctiss",
         {{"lct_base_iss", "base_iss", F::Dec2, &E::lct_base_iss},
          {"lct_deducao_bc_iss", "deducao_bc_iss", F::Dec2, &E::lct_deducao_bc_iss},
          {"lct_perc_iss", "perc_iss", F::Dec4, &E::lct_perc_iss},
          {"lct_valor_issqn", "valor_issqn", F::Dec2, &E::lct_valor_issqn},
          {"lct_municipio_incidencia", "municipio_incidencia", F::Inteiro, &E::lct_municipio_incidencia},
          {"lct_cnae", "cnae", F::Inteiro, &E::lct_cnae},
          {"lct_servico_11603", "servico_11603", F::Texto, &E::lct_servico_11603},
          {"lct_codigo_municipio", "codigo_municipio", F::Texto, &E::lct_codigo_municipio}}}};
    return t;
}

const TabelaLcto<TNI_LctoAjusteICMS>& tAjusteICMS() {
    using E = TNI_LctoAjusteICMS;
    // cod_ajuste passes through codigoAjuste, so the "<EMBRANCO>" marker never reaches the table
    // as text.
    static const TabelaLcto<E> t{
        {"lctajusteicms",
         {{"lct_cod_mensagem", "cod_mensagem", F::Inteiro, &E::lct_cod_mensagem},
          {"lct_desc_complementar", "desc_complementar", F::Texto, &E::lct_desc_complementar},
          {"lct_cod_ajuste", "cod_ajuste", F::Texto, &E::lct_cod_ajuste, codigoAjuste},
          {"lct_desc_complementar_ajuste", "desc_complementar_ajuste", F::Texto,
           &E::lct_desc_complementar_ajuste},
          {"lct_aliq_icms", "aliq_icms", F::Dec4, &E::lct_aliq_icms},
          {"lct_base_icms", "base_icms", F::Dec2, &E::lct_base_icms},
          {"lct_valor_icms", "valor_icms", F::Dec2, &E::lct_valor_icms},
          {"lct_valor_outros", "valor_outros", F::Dec2, &E::lct_valor_outros}}}};
    return t;
}

const TabelaLcto<TNI_LctoCreditoICMSSN>& tCreditoICMSSN() {
    using E = TNI_LctoCreditoICMSSN;
    // The third initializer replaces the participant column. The key's participant is written
    // under lct_cod_forn, and apagaRegular filters on lct_cod_forn = :codigo_participante.
    static const TabelaLcto<E> t{
        {"estlctcredsimples",
         {{"lct_aliq_cred_simples", "lct_aliq_cred_simples", F::Dec4, &E::lct_aliq_cred_simples},
          {"lct_vlr_cred_simples", "lct_vlr_cred_simples", F::Dec2, &E::lct_vlr_cred_simples}}},
        "lct_cod_forn"};
    return t;
}

const TabelaLcto<TNI_LctoICMSEfetivo>& tICMSEfetivo() {
    using E = TNI_LctoICMSEfetivo;
    static const TabelaLcto<E> t{{"lcticmsefetivo",
                                  {{"lct_base", "base", F::Dec2, &E::lct_base},
                                   {"lct_aliquota", "aliquota", F::Dec4, &E::lct_aliquota},
                                   {"lct_valor", "valor", F::Dec2, &E::lct_valor}}}};
    return t;
}

const TabelaLcto<TNI_LctoICMSIsencao>& tICMSIsencao() {
    using E = TNI_LctoICMSIsencao;
    // All value names here are the full column names, the same as in tFCPDiferimento below.
    static const TabelaLcto<E> t{
        {"lcticmsisencao",
         {{"lct_tipo_icms", "lct_tipo_icms", F::Inteiro, &E::lct_tipo_icms},
          {"lct_modalidade_bc", "lct_modalidade_bc", F::Inteiro, &E::lct_modalidade_bc},
          {"lct_valor_bc", "lct_valor_bc", F::Dec2, &E::lct_valor_bc},
          {"lct_perc_icms", "lct_perc_icms", F::Dec4, &E::lct_perc_icms},
          {"lct_valor_icms", "lct_valor_icms", F::Dec2, &E::lct_valor_icms},
          {"lct_perc_isencao_parcial", "lct_perc_isencao_parcial", F::Dec4, &E::lct_perc_isencao_parcial},
          {"lct_regra_isencao_parcial", "lct_regra_isencao_parcial", F::Inteiro,
           &E::lct_regra_isencao_parcial}}}};
    return t;
}

const TabelaLcto<TNI_LctoFCPDiferimento>& tFCPDiferimento() {
    using E = TNI_LctoFCPDiferimento;
    static const TabelaLcto<E> t{
        {"lctfcpdiferimento",
         {{"lct_valor_operacao", "lct_valor_operacao", F::Dec2, &E::lct_valor_operacao},
          {"lct_perc_diferimento", "lct_perc_diferimento", F::Dec4, &E::lct_perc_diferimento},
          {"lct_valor_diferido", "lct_valor_diferido", F::Dec2, &E::lct_valor_diferido},
          {"lct_valor_efetivo", "lct_valor_efetivo", F::Dec2, &E::lct_valor_efetivo}}}};
    return t;
}

const TabelaLcto<TNI_LctoCFOP>& tCFOP() {
    using E = TNI_LctoCFOP;
    // The taxation kind and code are not listed here. completaCFOP reads them from the current
    // row, and tipoTributacaoCFOP derives the kind in SQL.
    static const TabelaLcto<E> t{
        {"lctcfop",
         {{"lct_cfop_lcto", "cfop_lcto", F::Inteiro, &E::lct_cfop_lcto},
          {"lct_origem_mercadoria", "origem_mercadoria", F::Inteiro, &E::lct_origem_mercadoria},
          {"lct_cst_csosn", "cst_csosn", F::Inteiro, &E::lct_cst_csosn},
          {"lct_cst_pis", "cst_pis", F::Inteiro, &E::lct_cst_pis},
          {"lct_cst_cofins", "cst_cofins", F::Inteiro, &E::lct_cst_cofins}}}};
    return t;
}

const TabelaLcto<TNI_LctoPisCofins>& tPisCofins() {
    using E = TNI_LctoPisCofins;
    // The legal-basis code is not a column of lctpc. The PIS/COFINS linhas overload writes it to
    // the side's information table, and completaPisCofins reads it back.
    static const TabelaLcto<E> t{{"lctpc",
                                  {{"lct_base_pis", "base_pis", F::Dec2, &E::lct_base_pis},
                                   {"lct_perc_pis", "perc_pis", F::Dec4, &E::lct_perc_pis},
                                   {"lct_valor_pis", "valor_pis", F::Dec2, &E::lct_valor_pis},
                                   {"lct_base_cofins", "base_cofins", F::Dec2, &E::lct_base_cofins},
                                   {"lct_perc_cofins", "perc_cofins", F::Dec4, &E::lct_perc_cofins},
                                   {"lct_valor_cofins", "valor_cofins", F::Dec2, &E::lct_valor_cofins}}}};
    return t;
}

const TabelaLcto<TNI_LctoTerceiros>& tTerceiros() {
    using E = TNI_LctoTerceiros;
    // The participant is named explicitly, and the trailing true turns on soft reading, so a
    // non-numeric value in an integer column reads as 0. The product name goes through
    // primeiros120 and lct_cest through Filtra_Numeros.
    static const TabelaLcto<E> t{
        {"nfelctterceiros",
         {{"lct_codigo_prod_forn", "codigo_prod_forn", F::Texto, &E::lct_codigo_prod_forn},
          {"lct_nome_produto", "nome_produto", F::Texto, &E::lct_nome_produto, primeiros120},
          {"lct_ean_forn", "ean_forn", F::Texto, &E::lct_ean_forn},
          {"lct_cfop", "cfop", F::Inteiro, &E::lct_cfop},
          {"lct_ncm", "ncm", F::Inteiro, &E::lct_ncm},
          {"lct_ex", "ex", F::Inteiro, &E::lct_ex},
          {"lct_cest", "cest", F::Texto, &E::lct_cest, Filtra_Numeros},
          {"lct_origem_mercadoria", "origem_mercadoria", F::Inteiro, &E::lct_origem_mercadoria},
          {"lct_qtde", "qtde", F::Dec4, &E::lct_qtde},
          {"lct_valor_unitario", "valor_unitario", F::Duplo10, &E::lct_valor_unitario},
          {"lct_valor_total_bruto", "valor_total_bruto", F::Dec2, &E::lct_valor_total_bruto},
          {"lct_valor_desconto", "valor_desconto", F::Dec2, &E::lct_valor_desconto},
          {"lct_indicador_total", "indicador_total", F::Inteiro, &E::lct_indicador_total},
          {"lct_valor_frete", "valor_frete", F::Dec2, &E::lct_valor_frete},
          {"lct_valor_seguro", "valor_seguro", F::Dec2, &E::lct_valor_seguro},
          {"lct_valor_despesa", "valor_despesa", F::Dec2, &E::lct_valor_despesa},
          {"lct_numero_pedido", "numero_pedido", F::Texto, &E::lct_numero_pedido},
          {"lct_numero_item_pedido", "numero_item_pedido", F::Inteiro, &E::lct_numero_item_pedido},
          {"lct_producao_relevante", "producao_relevante", F::Flag01, &E::lct_producao_relevante},
          {"lct_cnpj_fabricante", "cnpj_fabricante", F::Texto, &E::lct_cnpj_fabricante},
          {"lct_codigo_beneficio", "codigo_beneficio", F::Texto, &E::lct_codigo_beneficio},
          {"lct_info_adicional", "info_adicional", F::TextoLongo, &E::lct_info_adicional},
          {"lct_unidade_com", "unidade_com", F::Texto, &E::lct_unidade_com},
          {"lct_ean_trib", "ean_trib", F::Texto, &E::lct_ean_trib},
          {"lct_unidade_trib", "unidade_trib", F::Texto, &E::lct_unidade_trib},
          {"lct_qtde_trib", "qtde_trib", F::Dec4, &E::lct_qtde_trib},
          {"lct_vlr_unitario_trib", "vlr_unitario_trib", F::Dec10, &E::lct_vlr_unitario_trib}}},
        "lct_codigo_participante",
        true};
    return t;
}

const TabelaLcto<TNI_LctoExtras>& tExtras() {
    using E = TNI_LctoExtras;
    // The column order matters. The transfer-side linhas overload writes only the first three
    // entries (freight, insurance, expenses), so moving another column ahead of them would change
    // what estlct4t receives. The participant is stored under lct_cod_forn.
    static const TabelaLcto<E> t{
        {"estlct6c",
         {{"lct_vlr_frete", "lct_vlr_frete", F::Dec2, &E::lct_vlr_frete},
          {"lct_vlr_seguro", "lct_vlr_seguro", F::Dec2, &E::lct_vlr_seguro},
          {"lct_vlr_despesa", "lct_vlr_despesa", F::Dec2, &E::lct_vlr_despesa},
          {"lct_vlr_repasse", "lct_vlr_repasse", F::Dec2, &E::lct_vlr_repasse},
          {"lct_vlr_gnre", "lct_vlr_gnre", F::Dec2, &E::lct_vlr_gnre},
          {"lct_vlr_ipi_dev", "lct_vlr_ipi_dev", F::Dec2, &E::lct_vlr_ipi_dev},
          {"lct_base_st_dev", "lct_base_st_dev", F::Dec2, &E::lct_base_st_dev},
          {"lct_vlr_st_dev", "lct_vlr_st_dev", F::Dec2, &E::lct_vlr_st_dev},
          {"lct_vlr_ipi_entrada", "lct_vlr_ipi_entrada", F::Dec2, &E::lct_vlr_ipi_entrada},
          {"lct_base_fcp_st_dev", "lct_base_fcp_st_dev", F::Dec2, &E::lct_base_fcp_st_dev},
          {"lct_vlr_fcp_st_dev", "lct_vlr_fcp_st_dev", F::Dec2, &E::lct_vlr_fcp_st_dev}}},
        "lct_cod_forn"};
    return t;
}

const TabelaLcto<TNI_LctoPartilhaICMS>& tPartilhaICMS() {
    using E = TNI_LctoPartilhaICMS;
    // The partilha linhas overload builds its key with colunasItem and appends this column list
    // only. lct_cod_forn is therefore not used by the write shown here.
    static const TabelaLcto<E> t{
        {"partilhaicmsitens",
         {{"lct_uf_destino", "uf_destino", F::Texto, &E::lct_uf_destino},
          {"lct_perc_partilha_uf_destino", "perc_partilha_uf_destino", F::Dec4,
           &E::lct_perc_partilha_uf_destino},
          {"lct_aliq_icms_uf_destino", "aliq_icms_uf_destino", F::Dec4, &E::lct_aliq_icms_uf_destino},
          {"lct_vlr_partilha_icms_uf_origem", "vlr_partilha_icms_uf_origem", F::Dec2,
           &E::lct_vlr_partilha_icms_uf_origem},
          {"lct_vlr_partilha_icms_uf_destino", "vlr_partilha_icms_uf_destino", F::Dec2,
           &E::lct_vlr_partilha_icms_uf_destino},
          {"lct_aliq_fundo_pobreza", "aliq_fundo_pobreza", F::Dec4, &E::lct_aliq_fundo_pobreza},
          {"lct_vlr_fundo_pobreza", "vlr_fundo_pobreza", F::Dec2, &E::lct_vlr_fundo_pobreza}}},
        "lct_cod_forn"};
    return t;
}

// The CFOP row's fiscal-book taxation kind, derived from its situation code and the item's other
// rows (each joined under its table's name); the first rule that matches wins.
QString tipoTributacaoCFOP() {
    // The nested ifs are tried in order and the first match wins. For example, CST 40 with CFOP
    // 5933 and an lctiss row gives 4, while CST 40 without an lctiss row gives 2. CST 400 without
    // an ISS row gives 3. CST 90 with an lcticmsisencao row gives 8. CST 90 with any ICMS, ST or
    // FCP row gives 0. Any code not listed, such as 51, gives 5. Each ifnull(...lct_nota,0) > 0
    // counts a joined row as present only when its nota is positive. The select must therefore
    // left join every table named here under that name.
    return QStringLiteral(
        "if (lctcfop.lct_cfop_lcto in (1933,2933,5933,6933)and lctcfop.lct_cst_csosn in ("
        "90, 40, 400)and ifnull(lctiss.lct_nota,0) > 0,4,"
        "if (lctcfop.lct_cst_csosn in (40,103,300),2,"
        "if (lctcfop.lct_cst_csosn in (41,400),3,"
        "if (lctcfop.lct_cst_csosn in (10,30,70,60,201,202,203,500),1,"
        "if (lctcfop.lct_cst_csosn in (00,20,101,102),0,"
        "if (lctcfop.lct_cst_csosn in (90,900) and ifnull(lcticmsisencao.lct_nota,0) > 0,8,"
        "if (lctcfop.lct_cst_csosn in (90,900) and ("
        "(ifnull(lcticms.lct_nota,0) > 0) or (ifnull(lcticmsst.lct_nota,0) > 0)"
        " or (ifnull(lcticmsstret.lct_nota,0) > 0) or (ifnull(lctfcp.lct_nota,0) > 0)"
        " or (ifnull(lctfcpst.lct_nota,0) > 0) or (ifnull(lctfcpstret.lct_nota,0) > 0)"
        "),0,5)))))))");
}

// The legal-basis code of PIS/COFINS: the column of the side's item information table.
QString codigoLeiPisCofins(int lado) {
    // The default gives the SQL literal "" for the complementary side or any other value. This
    // keeps the select's column list valid when juntaLeiPisCofins adds no join. Callers must pass
    // the same lado to both functions.
    switch (lado) {
        case kVenda:
            return QStringLiteral("vdainf2.vda_str_info");
        case kCompra:
            return QStringLiteral("cprinf2.cpr_str_info");
        case kTransferencia:
            return QStringLiteral("trninf2.trn_str_info");
        default:
            return QStringLiteral("\"\"");
    }
}

// The join of the side's item information table on the lctpc row.
QString juntaLeiPisCofins(int lado) {
    // A left join keeps lctpc rows that have no information row; their code comes back null. The
    // sale side also requires vda_produto = 0, and the purchase side matches cpr_cod_forn to the
    // lctpc participant. The tabs inside the text only separate SQL tokens.
    switch (lado) {
        case kVenda:
            return QStringLiteral(
                       " left join vdainf2 on vdainf2.vda_fg = lctpc.lct_fg and vdainf2.vda_tipo = "
                       "lctpc.lct_tipo"
                       " and vdainf2.vda_nota = lctpc.lct_nota\tand vdainf2.vda_serie = lctpc.lct_serie"
                       " and vdainf2.vda_seq = lctpc.lct_seq and vdainf2.vda_produto = 0 and "
                       "vdainf2.vda_operacao = ") +
                   QString::number(kOperacaoLeiVenda);
        case kCompra:
            return QStringLiteral(
                       " left join cprinf2 on cprinf2.cpr_fg = lctpc.lct_fg and cprinf2.cpr_tipo = "
                       "lctpc.lct_tipo"
                       " and cprinf2.cpr_nota = lctpc.lct_nota\tand cprinf2.cpr_serie = lctpc.lct_serie"
                       " and cprinf2.cpr_seq = lctpc.lct_seq\tand cprinf2.cpr_cod_forn = "
                       "lctpc.lct_codigo_participante"
                       " and cprinf2.cpr_operacao = ") +
                   QString::number(kOperacaoLeiCompra);
        case kTransferencia:
            return QStringLiteral(
                       " left join trninf2 on trninf2.trn_fg = lctpc.lct_fg and trninf2.trn_tipo = "
                       "lctpc.lct_tipo"
                       " and trninf2.trn_nota = lctpc.lct_nota\tand trninf2.trn_serie = lctpc.lct_serie"
                       " and trninf2.trn_seq = lctpc.lct_seq and trninf2.trn_operacao = ") +
                   QString::number(kOperacaoLeiTransferencia);
        // An empty join pairs with the "" column from codigoLeiPisCofins, so other sides read
        // lctpc alone.
        default:
            return QString();
    }
}

// ---- entries from the current row; `p` goes before every column name ---------------------------

// The CFOP entry's derived columns.
std::shared_ptr<TNI_LctoCFOP> completaCFOP(std::shared_ptr<TNI_LctoCFOP> e, int canal, const QString& p) {
    // The last argument of Inteiro64Padrao is the fallback it is given: 2 for the kind and 0 for
    // the code. With p = "x_", the name read is "x_old_lct_tipo_tributacao". The casts narrow to
    // the members' types, so the values read must fit uint8 and int16.
    e->old_lct_tipo_tributacao = static_cast<std::uint8_t>(
        LC::Inteiro64Padrao(canal, p + QLatin1String("old_lct_tipo_tributacao"), 2));
    e->old_lct_cod_tributacao =
        static_cast<std::int16_t>(LC::Inteiro64Padrao(canal, p + QLatin1String("old_lct_cod_tributacao"), 0));
    // Taking and returning the pointer lets a reader chain this call on the entry it has just
    // built.
    return e;
}

// The PIS/COFINS entry's legal-basis code.
std::shared_ptr<TNI_LctoPisCofins> completaPisCofins(std::shared_ptr<TNI_LctoPisCofins> e, int canal,
                                                     const QString& p) {
    // The code is read as an integer, although the linhas overload stores it as the decimal text
    // of that integer in str_info.
    e->codigo_lei_piscofins =
        static_cast<std::int32_t>(LC::Inteiro64Padrao(canal, p + QLatin1String("codigo_lei_piscofins"), 0));
    return e;
}

// ---- the deletes of the entries that are not of regular form -----------------------------------

// lctpc, then the legal-basis code in the side's item information table.
void apagaPisCofins(Apagas& a, const TNI_ChaveItem& chave) {
    // Order matters. apagaRegular is what binds the key values (through a.chave) that the
    // information-row text below also names. Without it, :fg, :tipo, :nota, :serie and
    // :codigo_participante would have no values here.
    apagaRegular(a, tPisCofins(), chave);
    QString s;
    QString seq;
    int operacao = 0;
    switch (chave.lct_base_oper) {
        case kVenda:
            s = QStringLiteral(
                "delete from vdainf2 where vda_fg = :fg and vda_tipo = :tipo and vda_nota = :nota\tand "
                "vda_serie "
                "= :serie\tand vda_produto = :produto and vda_operacao = :operacao");
            seq = QStringLiteral(" and vda_seq = :seq");
            operacao = kOperacaoLeiVenda;
            break;
        case kCompra:
            s = QStringLiteral(
                "delete from cprinf2 where cpr_fg = :fg and cpr_tipo = :tipo and cpr_nota = :nota\tand "
                "cpr_serie "
                "= :serie\tand cpr_cod_forn = :codigo_participante and cpr_operacao = :operacao");
            seq = QStringLiteral(" and cpr_seq = :seq");
            operacao = kOperacaoLeiCompra;
            break;
        case kTransferencia:
            s = QStringLiteral(
                "delete from trninf2 where trn_fg = :fg and trn_tipo = :tipo and trn_nota = :nota\tand "
                "trn_serie "
                "= :serie and trn_operacao = :operacao");
            seq = QStringLiteral(" and trn_seq = :seq");
            operacao = kOperacaoLeiTransferencia;
            break;
        // Complementary and unknown sides still keep the lctpc delete queued above; only the
        // information row is skipped.
        default:
            return;
    }
    // A seq of 0 means the whole note. Without the seq filter, the delete reaches every item's row
    // of that note, which matches what apagaRegular does for lctpc.
    if (chave.lct_seq != 0) s += seq;
    // produto is bound even for the purchase and transfer texts, which do not name it. Values bind
    // by name and each text binds only the names it contains.
    a.valores.inteiro(QStringLiteral("produto"), 0);
    a.valores.inteiro(QStringLiteral("operacao"), operacao);
    a.texto(s);
}

// Purchase side: estlct6c; transfer side: estlct4t (an item written again without extras must not
// keep the old freight).
void apagaExtras(Apagas& a, const TNI_ChaveItem& chave) {
    // Sale and complementary sides queue nothing. The transfer text has no participant filter
    // because estlct4t carries no participant column.
    QString s;
    if (chave.lct_base_oper == kCompra)
        s = QStringLiteral(
            "delete from estlct6c where lct_fg = :fg and lct_tipo = :tipo  and lct_nota = :nota \tand "
            "lct_serie = "
            ":serie \tand lct_cod_forn = :codigo_participante");
    else if (chave.lct_base_oper == kTransferencia)
        s = QStringLiteral(
            "delete from estlct4t where lct_fg = :fg and lct_tipo = :tipo  and lct_nota = :nota \tand "
            "lct_serie = "
            ":serie ");
    else
        return;
    if (chave.lct_seq != 0) s += QStringLiteral(" and lct_seq = :seq ");
    // This binds the whole key, base_oper included. These texts use only the names they contain.
    a.chave(chave);
    a.texto(s);
}

// Sale-side notes only.
void apagaPartilha(Apagas& a, const TNI_ChaveItem& chave) {
    // Other sides queue nothing, which matches the linhas overload that writes partilha rows only
    // for sales.
    if (chave.lct_base_oper != kVenda) return;
    QString s = QStringLiteral(
        "delete from partilhaicmsitens where lct_fg = :fg and lct_tipo = :tipo  and lct_nota = :nota "
        "\tand "
        "lct_serie = :serie ");
    if (chave.lct_seq != 0) s += QStringLiteral(" and lct_seq = :seq ");
    a.chave(chave);
    a.texto(s);
}

// ---- the rows each entry writes ---------------------------------------------------------------

void linhas(MapaLinha::Lote& lote, const TNI_LctoTerceiros& e) {
    // Each overload of this regular form queues one insert-or-update. linhaRegular writes the key
    // columns first (side and the table's participant name included), marks them as the key, then
    // appends the table's columns.
    lote.insereOuAtualiza(linhaRegular(tTerceiros(), e));
}

void linhas(MapaLinha::Lote& lote, const TNI_LctoCFOP& e) {
    lote.insereOuAtualiza(linhaRegular(tCFOP(), e));
}

void linhas(MapaLinha::Lote& lote, const TNI_LctoICMS& e) {
    lote.insereOuAtualiza(linhaRegular(tICMS(), e));
}

void linhas(MapaLinha::Lote& lote, const TNI_LctoFCP& e) {
    lote.insereOuAtualiza(linhaRegular(tFCP(), e));
}

void linhas(MapaLinha::Lote& lote, const TNI_LctoICMSST& e) {
    lote.insereOuAtualiza(linhaRegular(tICMSST(), e));
}

void linhas(MapaLinha::Lote& lote, const TNI_LctoFCPST& e) {
    lote.insereOuAtualiza(linhaRegular(tFCPST(), e));
}

void linhas(MapaLinha::Lote& lote, const TNI_LctoICMSSTRet& e) {
    lote.insereOuAtualiza(linhaRegular(tICMSSTRet(), e));
}

void linhas(MapaLinha::Lote& lote, const TNI_LctoFCPSTRet& e) {
    lote.insereOuAtualiza(linhaRegular(tFCPSTRet(), e));
}

void linhas(MapaLinha::Lote& lote, const TNI_LctoDesoneracao& e) {
    lote.insereOuAtualiza(linhaRegular(tDesoneracao(), e));
}

void linhas(MapaLinha::Lote& lote, const TNI_LctoServicoISS& e) {
    lote.insereOuAtualiza(linhaRegular(tISS(), e));
}

void linhas(MapaLinha::Lote& lote, const TNI_LctoAjusteICMS& e) {
    lote.insereOuAtualiza(linhaRegular(tAjusteICMS(), e));
}

void linhas(MapaLinha::Lote& lote, const TNI_LctoCreditoICMSSN& e) {
    lote.insereOuAtualiza(linhaRegular(tCreditoICMSSN(), e));
}

void linhas(MapaLinha::Lote& lote, const TNI_LctoICMSEfetivo& e) {
    lote.insereOuAtualiza(linhaRegular(tICMSEfetivo(), e));
}

void linhas(MapaLinha::Lote& lote, const TNI_LctoICMSIsencao& e) {
    lote.insereOuAtualiza(linhaRegular(tICMSIsencao(), e));
}

void linhas(MapaLinha::Lote& lote, const TNI_LctoDesoneracaoST& e) {
    lote.insereOuAtualiza(linhaRegular(tDesoneracaoST(), e));
}

void linhas(MapaLinha::Lote& lote, const TNI_LctoFCPDiferimento& e) {
    lote.insereOuAtualiza(linhaRegular(tFCPDiferimento(), e));
}

// lctpc, then the legal-basis code in the side's item information table.
void linhas(MapaLinha::Lote& lote, const TNI_LctoPisCofins& lcto) {
    // Two rows: lctpc first, then the side's information row that holds the legal-basis code.
    lote.insereOuAtualiza(linhaRegular(tPisCofins(), lcto));
    const auto& k = lcto.Chave;
    const char* lado = k.lct_base_oper == kVenda           ? "vda"
                       : k.lct_base_oper == kCompra        ? "cpr"
                       : k.lct_base_oper == kTransferencia ? "trn"
                                                           : nullptr;
    // Complementary and unknown sides write lctpc only, which matches the deletes and the read
    // join.
    if (!lado) return;
    const auto col = [&](const char* nome) {
        return QLatin1String(lado) + QLatin1Char('_') + QLatin1String(nome);
    };
    // For a sale this builds table vdainf2 with columns such as vda_fg and vda_seq, because col
    // joins the prefix, an underscore and the name.
    Linha l(QLatin1String(lado) + QStringLiteral("inf2"));
    l.inteiro(col("fg"), "fg", k.lct_fg)
        .inteiro(col("tipo"), "tipo", k.lct_tipo)
        .inteiro(col("nota"), "nota", k.lct_nota)
        .texto(col("serie"), "serie", k.lct_serie)
        .inteiro(col("seq"), "seq", k.lct_seq);
    // produto 0 and, for purchases, cod_forn are the same filters that juntaLeiPisCofins and
    // apagaPisCofins use. Without them the read and the delete would not find this row.
    if (k.lct_base_oper == kVenda) l.inteiro("vda_produto", "produto", 0);
    if (k.lct_base_oper == kCompra)
        l.inteiro("cpr_cod_forn", "codigo_participante", k.lct_codigo_participante);
    const int operacao = k.lct_base_oper == kVenda    ? kOperacaoLeiVenda
                         : k.lct_base_oper == kCompra ? kOperacaoLeiCompra
                                                      : kOperacaoLeiTransferencia;
    // chave() comes after operacao, so fg through operacao (with produto or cod_forn) identify the
    // row. str_info is added after the key.
    l.inteiro(col("operacao"), "operacao", operacao)
        .chave()
        .texto(col("str_info"), "str_info", QString::number(lcto.codigo_lei_piscofins));
    lote.insereOuAtualiza(std::move(l));
}

// Purchase side: estlct6c; transfer side: estlct4t with freight, insurance and expenses only.
void linhas(MapaLinha::Lote& lote, const TNI_LctoExtras& lcto) {
    const auto& k = lcto.Chave;
    const auto& colunas = tExtras().tabela.colunas;
    // The number of tExtras columns to write: all of them on the purchase side, the first three on
    // the transfer side.
    std::size_t quantas = 0;
    QString tabela;
    if (k.lct_base_oper == kCompra) {
        tabela = QStringLiteral("estlct6c");
        quantas = colunas.size();
    } else if (k.lct_base_oper == kTransferencia) {
        tabela = QStringLiteral("estlct4t");
        // 3 is the count of leading tExtras columns (freight, insurance, expenses) that estlct4t
        // receives.
        quantas = 3;
    } else {
        // Sale and complementary sides write no extras row, the same as apagaExtras deletes none
        // for them.
        return;
    }
    Linha l(tabela);
    colunasItem(l, k);
    // Only purchases add the participant before the key closes; estlct4t has none, as apagaExtras
    // assumes.
    if (k.lct_base_oper == kCompra)
        l.inteiro("lct_cod_forn", "codigo_participante", k.lct_codigo_participante);
    l.chave();
    // Columns are appended one at a time in description order, so the transfer side stops after
    // index 2.
    for (std::size_t i = 0; i < quantas; ++i) MapaLinha::acrescenta(l, colunas[i], lcto);
    lote.insereOuAtualiza(std::move(l));
}

// Sale-side notes only.
void linhas(MapaLinha::Lote& lote, const TNI_LctoPartilhaICMS& lcto) {
    // Other sides write nothing, which keeps writes in line with apagaPartilha.
    if (lcto.Chave.lct_base_oper != kVenda) return;
    Linha l(QStringLiteral("partilhaicmsitens"));
    colunasItem(l, lcto.Chave);
    l.chave();
    // The whole column list follows the key, with no side or participant column.
    MapaLinha::acrescenta(l, tPartilhaICMS().tabela, lcto);
    lote.insereOuAtualiza(std::move(l));
}

}  // namespace notaimpostodao
