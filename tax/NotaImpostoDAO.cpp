#include "tax/NotaImpostoDAO.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "framework/ComandoPreparado.h"
#include "framework/GenericException.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"
#include "tax/NotaImpostoDAO_SQL.h"

using namespace notaimpostosql;

namespace {

using MapaLinha::Forma;
using MapaLinha::Leitura;
using MapaLinha::Linha;
namespace LC = LeituraCampos;

// ---- statements and their values ---------------------------------------------------------------

void envia(QString& buffer, const QString& sql) {
    buffer = sql;
    Envia_SQL(sql);
}

void executa(int canal) {
    Exec_SQL(canal, EXEC_EXECUTAR);
}

// Opens the select; true when it gave a row.
bool abre(int canal) {
    Exec_SQL(canal, EXEC_ABRIR);
    return !Exec_SQL(canal, EXEC_EOF);
}

using F = Forma;

// The key columns of an entry's row in the key's order (the adjustment key adds its operator),
// the participant's and the side's under the names their table or select gives them (literals);
// one table per pair of names, made on first use. The row's write and its read both take it.
template <typename K>
const MapaLinha::Tabela<K>& tabelaChave(const char* participante = "lct_codigo_participante",
                                        const char* baseOper = "lct_base_oper") {
    static std::map<std::pair<const char*, const char*>, MapaLinha::Tabela<K>> feitas;
    const std::pair<const char*, const char*> nomes{participante, baseOper};
    auto it = feitas.find(nomes);
    if (it != feitas.end()) return it->second;
    std::vector<MapaLinha::Coluna<K>> c = {
        {"lct_fg", "fg", F::Inteiro, &K::lct_fg},
        {baseOper, "base_oper", F::Inteiro, &K::lct_base_oper},
        {"lct_tipo", "tipo", F::Inteiro, &K::lct_tipo},
        {"lct_nota", "nota", F::Inteiro, &K::lct_nota},
        {"lct_serie", "serie", F::Texto, &K::lct_serie},
        {"lct_seq", "seq", F::Inteiro, &K::lct_seq},
        {participante, "codigo_participante", F::Inteiro, &K::lct_codigo_participante}};
    if constexpr (std::is_same_v<K, TNI_ChaveItemAjuste>)
        c.push_back({"lct_operador", "operador", F::Inteiro, &K::lct_operador});
    return feitas.emplace(nomes, MapaLinha::Tabela<K>("", std::move(c))).first->second;
}

template <typename K>
void valoresChave(Valores& v, const K& k) {
    v.inteiro(k.lct_fg);
    v.inteiro(k.lct_base_oper);
    v.inteiro(k.lct_tipo);
    v.inteiro(k.lct_nota);
    v.texto(k.lct_serie);
    v.inteiro(k.lct_seq);
    v.inteiro(k.lct_codigo_participante);
}

// ---- the tables of regular form --------------------------------------------------------------

template <typename E>
struct TabelaLcto {
    MapaLinha::Tabela<E> tabela;
    const char* participante = "lct_codigo_participante";
    // Numbers that are not numbers read as 0 instead of failing.
    bool leituraBranda = false;
};

QString primeiros120(const QString& texto) {
    return texto.left(120);
}

// "<EMBRANCO>" stands for the empty adjustment code.
QString codigoAjuste(const QString& texto) {
    return texto == QLatin1String("<EMBRANCO>") ? QString() : texto;
}

template <typename E>
constexpr bool kAjuste = std::is_same_v<decltype(E::Chave), TNI_ChaveItemAjuste>;

// The key's values under their names; a text binds those it names.
template <typename K>
void valoresChaveNomeados(MapaLinha::ValoresNomeados& valores, const K& k) {
    valores.inteiro(QStringLiteral("fg"), k.lct_fg);
    valores.inteiro(QStringLiteral("base_oper"), k.lct_base_oper);
    valores.inteiro(QStringLiteral("tipo"), k.lct_tipo);
    valores.inteiro(QStringLiteral("nota"), k.lct_nota);
    valores.texto(QStringLiteral("serie"), k.lct_serie);
    valores.inteiro(QStringLiteral("codigo_participante"), k.lct_codigo_participante);
    valores.inteiro(QStringLiteral("seq"), k.lct_seq);
}

// Deletes of one key: the texts in turn, their values by name (every text names the key's values
// alike). One entry's run one by one; a whole item's, as one statement.
struct Apagas {
    QStringList textos;
    MapaLinha::ValoresNomeados valores;

    void texto(const QString& t) { textos << t; }
    template <typename K>
    void chave(const K& k) {
        valoresChaveNomeados(valores, k);
    }
    void cadaUm(int canal, QString& sql) const {
        for (const QString& t : textos) {
            envia(sql, t);
            valores.liga(canal, t);
            executa(canal);
        }
    }
    void juntos(int canal, QString& sql) const {
        if (textos.size() < 2) return cadaUm(canal, sql);
        const QString t =
            QStringLiteral("begin not atomic ") + textos.join(QStringLiteral("; ")) + QStringLiteral("; end");
        envia(sql, t);
        valores.liga(canal, t);
        executa(canal);
    }
};

template <typename E, typename K>
void apagaRegular(Apagas& a, const TabelaLcto<E>& t, const K& k) {
    QString s = QStringLiteral("delete from ") + QString::fromLatin1(t.tabela.nome) +
                QStringLiteral(
                    " where lct_fg = :fg and lct_base_oper = :base_oper and lct_tipo = :tipo and lct_nota = "
                    ":nota and lct_serie = :serie and ") +
                QString::fromLatin1(t.participante) + QStringLiteral(" = :codigo_participante");
    if (k.lct_seq != 0) s += QStringLiteral(" and lct_seq = :seq");
    if constexpr (std::is_same_v<K, TNI_ChaveItemAjuste>) {
        if (k.lct_operador != 0) {
            s += QStringLiteral(" and lct_operador = :operador");
            a.valores.inteiro(QStringLiteral("operador"), k.lct_operador);
        }
    }
    a.chave(k);
    a.texto(s);
}

template <typename E, typename K>
void apagaRegular(int canal, QString& sql, const TabelaLcto<E>& t, const K& k) {
    Apagas a;
    apagaRegular(a, t, k);
    a.cadaUm(canal, sql);
}

template <typename E>
QString whereSelect(const TabelaLcto<E>& t) {
    return QStringLiteral(
               " where lct_fg = :fg and lct_base_oper = :base_oper and lct_tipo = :tipo and lct_nota = :nota "
               "and lct_serie = :serie and lct_seq = :seq and ") +
           QString::fromLatin1(t.participante) + QStringLiteral(" = :codigo_participante");
}

// Runs the select of one item; true when a row is current.
template <typename K>
bool selecionaItem(int canal, QString& sql, const QString& texto, const K& k) {
    envia(sql, texto);
    Valores v(canal);
    valoresChave(v, k);
    return abre(canal);
}

// The select of one item's row of a regular table.
template <typename E, typename K>
bool selecionaRegular(int canal, QString& sql, const TabelaLcto<E>& t, const K& k) {
    return selecionaItem(
        canal, sql, QStringLiteral("select * from ") + QString::fromLatin1(t.tabela.nome) + whereSelect(t),
        k);
}

template <typename K>
void colunasChave(Linha& l, const K& k, const char* participante) {
    MapaLinha::acrescenta(l, tabelaChave<K>(participante), k);
    l.chave();
}

// The item's key without its side, for the tables that hold one side only.
void colunasItem(Linha& l, const TNI_ChaveItem& k) {
    l.inteiro("lct_fg", "fg", k.lct_fg)
        .inteiro("lct_tipo", "tipo", k.lct_tipo)
        .inteiro("lct_nota", "nota", k.lct_nota)
        .texto("lct_serie", "serie", k.lct_serie)
        .inteiro("lct_seq", "seq", k.lct_seq);
}

template <typename E>
Linha linhaRegular(const TabelaLcto<E>& t, const E& e) {
    Linha l(t.tabela.nomeTexto);
    colunasChave(l, e.Chave, t.participante);
    MapaLinha::acrescenta(l, t.tabela, e);
    return l;
}

// The rows of one entry, each by its own statement; the last text is kept as the last one sent.
void grava(int canal, QString& sql, MapaLinha::Lote& lote) {
    sql = lote.executaCadaUma(canal);
}

template <typename E>
void gravaRegular(int canal, QString& sql, const TabelaLcto<E>& t, const E& e) {
    MapaLinha::Lote lote;
    lote.insereOuAtualiza(linhaRegular(t, e));
    grava(canal, sql, lote);
}

template <typename E>
std::shared_ptr<E> leRegular(int canal, const TabelaLcto<E>& t, const QString& p = QString()) {
    auto e = std::make_shared<E>();
    MapaLinha::le(canal, tabelaChave<std::decay_t<decltype(e->Chave)>>(t.participante), e->Chave,
                  Leitura::Estrita, p);
    MapaLinha::le(canal, t.tabela, *e, t.leituraBranda ? Leitura::Branda : Leitura::Estrita, p);
    return e;
}

// ---- the table descriptions ------------------------------------------------------------------

// Rates travel with the four places their columns hold (a 41.6667 % reduction must not come back as
// 41.67); amounts go in cents, so that the notes built from them add up item by item.

const TabelaLcto<TNI_LctoICMS>& tICMS() {
    using E = TNI_LctoICMS;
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
    static const TabelaLcto<E> t{{"lctfcp",
                                  {{"lct_valor_bc", "valor_bc", F::Dec2, &E::lct_valor_bc},
                                   {"lct_perc_fcp", "perc_fcp", F::Dec4, &E::lct_perc_fcp},
                                   {"lct_valor_fcp", "valor_fcp", F::Dec2, &E::lct_valor_fcp}}}};
    return t;
}

const TabelaLcto<TNI_LctoICMSST>& tICMSST() {
    using E = TNI_LctoICMSST;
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
    static const TabelaLcto<E> t{
        {"lctdesoneracao",
         {{"lct_valor_desoneracao", "valor_desoneracao", F::Dec2, &E::lct_valor_desoneracao},
          {"lct_codigo_motivo", "codigo_motivo", F::Inteiro, &E::lct_codigo_motivo}}}};
    return t;
}

const TabelaLcto<TNI_LctoDesoneracaoST>& tDesoneracaoST() {
    using E = TNI_LctoDesoneracaoST;
    static const TabelaLcto<E> t{
        {"lctdesoneracaost",
         {{"lct_valor_desoneracao", "lct_valor_desoneracao", F::Dec2, &E::lct_valor_desoneracao},
          {"lct_codigo_motivo", "lct_codigo_motivo", F::Inteiro, &E::lct_codigo_motivo}}}};
    return t;
}

const TabelaLcto<TNI_LctoServicoISS>& tISS() {
    using E = TNI_LctoServicoISS;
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

// Purchase-side extras; the transfer side stores the first three amounts only.
const TabelaLcto<TNI_LctoExtras>& tExtras() {
    using E = TNI_LctoExtras;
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

// Operation numbers of the item information rows that hold the PIS/COFINS legal-basis code.
constexpr int kOperacaoLeiVenda = 9;
constexpr int kOperacaoLeiCompra = 3;
constexpr int kOperacaoLeiTransferencia = 0;

// The CFOP row's fiscal-book taxation kind, derived from its situation code and the item's other
// rows (each joined under its table's name); the first rule that matches wins.
QString tipoTributacaoCFOP() {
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

QString selectCFOP() {
    QString s = QStringLiteral("select lctcfop.*,") + tipoTributacaoCFOP() +
                QStringLiteral(" as old_lct_tipo_tributacao,0 as old_lct_cod_tributacao from lctcfop");
    for (const char* t : {"lcticms", "lcticmsst", "lcticmsstret", "lctfcp", "lctfcpst", "lctfcpstret",
                          "lctiss", "lcticmsisencao"}) {
        const QString tab = QString::fromLatin1(t);
        s += QStringLiteral(" left join ") + tab + QStringLiteral("  on ") + tab +
             QStringLiteral(".lct_fg = lctcfop.lct_fg");
        for (const char* c :
             {"lct_base_oper", "lct_tipo", "lct_nota", "lct_serie", "lct_codigo_participante", "lct_seq"}) {
            const QString col = QString::fromLatin1(c);
            s += QStringLiteral(" and ") + tab + QLatin1Char('.') + col + QStringLiteral(" = lctcfop.") + col;
        }
    }
    s += QStringLiteral(
        " where lctcfop.lct_fg=:fg and lctcfop.lct_base_oper = :base_oper and lctcfop.lct_tipo = :tipo "
        " and lctcfop.lct_nota = :nota \tand lctcfop.lct_serie = :serie  and lctcfop.lct_seq = :seq "
        "\tand lctcfop.lct_codigo_participante = :codigo_participante");
    return s;
}

// The legal-basis code of PIS/COFINS: the column of the side's item information table.
QString codigoLeiPisCofins(int lado) {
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
        default:
            return QString();
    }
}

QString selectPisCofins(int lado) {
    return QStringLiteral("select lctpc.*,") + codigoLeiPisCofins(lado) +
           QStringLiteral(" as codigo_lei_piscofins from lctpc") + juntaLeiPisCofins(lado) +
           QStringLiteral(
               " where lctpc.lct_fg=:fg and lctpc.lct_base_oper = :base_oper and lctpc.lct_tipo = :tipo "
               " and lctpc.lct_nota = :nota \tand lctpc.lct_serie = :serie  and lctpc.lct_seq = :seq "
               "\tand lctpc.lct_codigo_participante = :codigo_participante");
}

// ---- entries from the current row; `p` goes before every column name ---------------------------

// The CFOP entry's derived columns.
std::shared_ptr<TNI_LctoCFOP> completaCFOP(std::shared_ptr<TNI_LctoCFOP> e, int canal, const QString& p) {
    e->old_lct_tipo_tributacao = static_cast<std::uint8_t>(
        LC::Inteiro64Padrao(canal, p + QLatin1String("old_lct_tipo_tributacao"), 2));
    e->old_lct_cod_tributacao =
        static_cast<std::int16_t>(LC::Inteiro64Padrao(canal, p + QLatin1String("old_lct_cod_tributacao"), 0));
    return e;
}

std::shared_ptr<TNI_LctoCFOP> leCFOP(int canal, const QString& p) {
    return completaCFOP(leRegular(canal, tCFOP(), p), canal, p);
}

// The PIS/COFINS entry's legal-basis code.
std::shared_ptr<TNI_LctoPisCofins> completaPisCofins(std::shared_ptr<TNI_LctoPisCofins> e, int canal,
                                                     const QString& p) {
    e->codigo_lei_piscofins =
        static_cast<std::int32_t>(LC::Inteiro64Padrao(canal, p + QLatin1String("codigo_lei_piscofins"), 0));
    return e;
}

std::shared_ptr<TNI_LctoPisCofins> lePisCofins(int canal, const QString& p) {
    return completaPisCofins(leRegular(canal, tPisCofins(), p), canal, p);
}

// The names "<table>.<column>" of the whole-item read, built once per table: an item's read looks
// up some hundred and fifty columns, and building each name anew cost more than its lookup.
struct NomesNoItem {
    QString fg, serie, operador;
    std::vector<QString> colunas;  // in the description's order
};

template <typename E>
const NomesNoItem& nomesNoItem(const TabelaLcto<E>& t, const char* tabela) {
    // One description may stand for several tables (the extras): kept per table name.
    static std::map<std::string, NomesNoItem, std::less<>> cache;
    auto it = cache.find(std::string_view(tabela));
    if (it != cache.end()) return it->second;
    const QString p = QLatin1String(tabela) + QLatin1Char('.');
    NomesNoItem n{p + QLatin1String("lct_fg"), p + QLatin1String("lct_serie"),
                  p + QLatin1String("lct_operador"), {}};
    for (const auto& c : t.tabela.colunas) n.colunas.push_back(p + QLatin1String(c.coluna));
    return cache.emplace(std::string(tabela), std::move(n)).first->second;
}

// An entry of the whole-item read, or null when the item has no row in the table: the key is the
// item's, as the join matched it exactly, but for the series, which matches regardless of case and
// trailing blanks and is read as stored, and the adjustment's operator; `participante` is the
// participant the table's row stands for.
template <typename E>
std::shared_ptr<E> leDoItem(int canal, const TabelaLcto<E>& t, const char* tabela, const TNI_ChaveItem& chave,
                            std::int64_t participante) {
    const NomesNoItem& n = nomesNoItem(t, tabela);
    if (LC::Texto(canal, n.fg).isEmpty()) return nullptr;
    auto e = std::make_shared<E>();
    auto& k = e->Chave;
    k.lct_fg = chave.lct_fg;
    k.lct_base_oper = chave.lct_base_oper;
    k.lct_tipo = chave.lct_tipo;
    k.lct_nota = chave.lct_nota;
    k.lct_serie = LC::Texto(canal, n.serie);
    k.lct_seq = chave.lct_seq;
    k.lct_codigo_participante = participante;
    if constexpr (kAjuste<E>) k.lct_operador = static_cast<std::uint8_t>(LC::Inteiro64(canal, n.operador));
    const Leitura modo = t.leituraBranda ? Leitura::Branda : Leitura::Estrita;
    for (std::size_t i = 0; i < n.colunas.size(); ++i)
        MapaLinha::leNome(canal, t.tabela.colunas[i], n.colunas[i], *e, modo);
    return e;
}

// Extras and ICMS sharing: tables of one side, whose selects give the participant and the side.
template <typename E>
std::shared_ptr<E> leLadoUnico(int canal, const TabelaLcto<E>& t, const QString& p) {
    auto e = std::make_shared<E>();
    MapaLinha::le(canal, tabelaChave<std::decay_t<decltype(e->Chave)>>("lct_cod_forn", "base_operacao"),
                  e->Chave, Leitura::Estrita, p);
    MapaLinha::le(canal, t.tabela, *e, Leitura::Estrita, p);
    return e;
}

// ---- the deletes of the entries that are not of regular form -----------------------------------

// lctpc, then the legal-basis code in the side's item information table.
void apagaPisCofins(Apagas& a, const TNI_ChaveItem& chave) {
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
        default:
            return;
    }
    if (chave.lct_seq != 0) s += seq;
    a.valores.inteiro(QStringLiteral("produto"), 0);
    a.valores.inteiro(QStringLiteral("operacao"), operacao);
    a.texto(s);
}

// Purchase side: estlct6c; transfer side: estlct4t (an item written again without extras must not
// keep the old freight).
void apagaExtras(Apagas& a, const TNI_ChaveItem& chave) {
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
    a.chave(chave);
    a.texto(s);
}

// Sale-side notes only.
void apagaPartilha(Apagas& a, const TNI_ChaveItem& chave) {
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
    lote.insereOuAtualiza(linhaRegular(tPisCofins(), lcto));
    const auto& k = lcto.Chave;
    const char* lado = k.lct_base_oper == kVenda           ? "vda"
                       : k.lct_base_oper == kCompra        ? "cpr"
                       : k.lct_base_oper == kTransferencia ? "trn"
                                                           : nullptr;
    if (!lado) return;
    const auto col = [&](const char* nome) {
        return QLatin1String(lado) + QLatin1Char('_') + QLatin1String(nome);
    };
    Linha l(QLatin1String(lado) + QStringLiteral("inf2"));
    l.inteiro(col("fg"), "fg", k.lct_fg)
        .inteiro(col("tipo"), "tipo", k.lct_tipo)
        .inteiro(col("nota"), "nota", k.lct_nota)
        .texto(col("serie"), "serie", k.lct_serie)
        .inteiro(col("seq"), "seq", k.lct_seq);
    if (k.lct_base_oper == kVenda) l.inteiro("vda_produto", "produto", 0);
    if (k.lct_base_oper == kCompra)
        l.inteiro("cpr_cod_forn", "codigo_participante", k.lct_codigo_participante);
    const int operacao = k.lct_base_oper == kVenda    ? kOperacaoLeiVenda
                         : k.lct_base_oper == kCompra ? kOperacaoLeiCompra
                                                      : kOperacaoLeiTransferencia;
    l.inteiro(col("operacao"), "operacao", operacao)
        .chave()
        .texto(col("str_info"), "str_info", QString::number(lcto.codigo_lei_piscofins));
    lote.insereOuAtualiza(std::move(l));
}

// Purchase side: estlct6c; transfer side: estlct4t with freight, insurance and expenses only.
void linhas(MapaLinha::Lote& lote, const TNI_LctoExtras& lcto) {
    const auto& k = lcto.Chave;
    const auto& colunas = tExtras().tabela.colunas;
    std::size_t quantas = 0;
    QString tabela;
    if (k.lct_base_oper == kCompra) {
        tabela = QStringLiteral("estlct6c");
        quantas = colunas.size();
    } else if (k.lct_base_oper == kTransferencia) {
        tabela = QStringLiteral("estlct4t");
        quantas = 3;
    } else {
        return;
    }
    Linha l(tabela);
    colunasItem(l, k);
    if (k.lct_base_oper == kCompra)
        l.inteiro("lct_cod_forn", "codigo_participante", k.lct_codigo_participante);
    l.chave();
    for (std::size_t i = 0; i < quantas; ++i) MapaLinha::acrescenta(l, colunas[i], lcto);
    lote.insereOuAtualiza(std::move(l));
}

// Sale-side notes only.
void linhas(MapaLinha::Lote& lote, const TNI_LctoPartilhaICMS& lcto) {
    if (lcto.Chave.lct_base_oper != kVenda) return;
    Linha l(QStringLiteral("partilhaicmsitens"));
    colunasItem(l, lcto.Chave);
    l.chave();
    MapaLinha::acrescenta(l, tPartilhaICMS().tabela, lcto);
    lote.insereOuAtualiza(std::move(l));
}

// ---- the whole item by one query -------------------------------------------------------------
// Every table is joined on the item's key to a row of its own, so that a missing entry leaves its
// columns null; each column comes back as "<table>.<column>".

QString apelido(const QString& tabela, const QString& coluna) {
    return QLatin1Char('`') + tabela + QLatin1Char('.') + coluna + QLatin1Char('`');
}

// "t.c as `t.c`" for each of the table's own columns.
void colunasProprias(QStringList& s, const QString& tabela, const QStringList& colunas) {
    for (const QString& c : colunas)
        s << tabela + QLatin1Char('.') + c + QStringLiteral(" as ") + apelido(tabela, c);
}

// "<valor> as `t.c`": a column the table lacks.
void colunaFixa(QStringList& s, const QString& tabela, const QString& coluna, const QString& valor) {
    s << valor + QStringLiteral(" as ") + apelido(tabela, coluna);
}

template <typename E>
QStringList colunasDe(const MapaLinha::Tabela<E>& t, std::size_t quantas = SIZE_MAX) {
    QStringList c;
    for (std::size_t i = 0; i < t.colunas.size() && i < quantas; ++i)
        c << QString::fromLatin1(t.colunas[i].coluna);
    return c;
}

// The columns and joins of the whole-item read; `sequencias` gathers, per joined table, the select
// of the sequences the note has there (the whole-note read takes its items from them).
struct MontagemItem {
    // What names the item's key in the joins: "item." (a column of the driving row) or ":" (a
    // placeholder).
    QString chave;
    QStringList colunas;
    QString juncoes;
    QStringList sequencias;
};

// "t.lct_fg = <fg> and ...", each value named by `valor`: `lado` adds the side and `participante`
// names the participant column (none when null); the sequence only with `comSeq`.
QString condicoesItem(const QString& tabela, bool lado, const char* participante, bool comSeq,
                      const QString& valor) {
    const auto cond = [&](const char* coluna, const char* parametro) {
        return tabela + QLatin1Char('.') + QLatin1String(coluna) + QStringLiteral(" = ") + valor +
               QLatin1String(parametro);
    };
    QStringList c{cond("lct_fg", "fg")};
    if (lado) c << cond("lct_base_oper", "base_oper");
    c << cond("lct_tipo", "tipo") << cond("lct_nota", "nota") << cond("lct_serie", "serie");
    if (comSeq) c << cond("lct_seq", "seq");
    if (participante) c << cond(participante, "codigo_participante");
    return c.join(QStringLiteral(" and "));
}

// " left join t on t.lct_fg = <chave>fg and ...", and the table's sequences of the note.
void juntaItem(MontagemItem& m, const QString& tabela, bool lado, const char* participante) {
    m.juncoes += QStringLiteral(" left join ") + tabela + QStringLiteral(" on ") +
                 condicoesItem(tabela, lado, participante, true, m.chave);
    m.sequencias << QStringLiteral("select lct_seq from ") + tabela + QStringLiteral(" where ") +
                        condicoesItem(tabela, lado, participante, false, QStringLiteral(":"));
}

// Of a key, the item read takes what the join does not fix: lct_fg (null when the item has no row
// there), the series as stored and the adjustment's operator.
template <typename E>
QStringList chaveNoItem() {
    QStringList c{QStringLiteral("lct_fg"), QStringLiteral("lct_serie")};
    if constexpr (kAjuste<E>) c << QStringLiteral("lct_operador");
    return c;
}

// A table of regular form: its key, its columns and its join.
template <typename E>
void regularNoItem(MontagemItem& m, const TabelaLcto<E>& t) {
    const QString tab = QString::fromLatin1(t.tabela.nome);
    colunasProprias(m.colunas, tab, chaveNoItem<E>() + colunasDe(t.tabela));
    juntaItem(m, tab, true, t.participante);
}

// A table of one side, whose key lacks the side: the first `quantas` columns of the description
// and zeros for the rest.
template <typename E>
void ladoUnicoNoItem(MontagemItem& m, const QString& tab, const TabelaLcto<E>& t, bool comParticipante,
                     std::size_t quantas = SIZE_MAX) {
    colunasProprias(m.colunas, tab, chaveNoItem<E>() + colunasDe(t.tabela, quantas));
    const QStringList todas = colunasDe(t.tabela);
    for (qsizetype i = static_cast<qsizetype>(std::min(quantas, t.tabela.colunas.size())); i < todas.size();
         ++i)
        colunaFixa(m.colunas, tab, todas[i], QStringLiteral("0"));
    juntaItem(m, tab, false, comParticipante ? "lct_cod_forn" : nullptr);
}

// The names of the key's values, in the order of valoresChave.
const char* const kParametrosItem[] = {"fg",  "base_oper",          "tipo", "nota", "serie",
                                       "seq", "codigo_participante"};

// Every entry table of the side, in slot order; with `primeiroAjuste`, only the adjustment row of
// the item's lowest operator is joined (the first one the single read gives), so that the item is
// one row without a sort.
MontagemItem montaItem(int lado, bool primeiroAjuste, const QString& chave) {
    MontagemItem m;
    m.chave = chave;
    QStringList& c = m.colunas;
    regularNoItem(m, tTerceiros());
    regularNoItem(m, tCFOP());
    colunaFixa(c, QStringLiteral("lctcfop"), QStringLiteral("old_lct_tipo_tributacao"), tipoTributacaoCFOP());
    colunaFixa(c, QStringLiteral("lctcfop"), QStringLiteral("old_lct_cod_tributacao"), QStringLiteral("0"));
    regularNoItem(m, tPisCofins());
    colunaFixa(c, QStringLiteral("lctpc"), QStringLiteral("codigo_lei_piscofins"), codigoLeiPisCofins(lado));
    m.juncoes += juntaLeiPisCofins(lado);
    regularNoItem(m, tICMS());
    regularNoItem(m, tFCP());
    regularNoItem(m, tICMSST());
    regularNoItem(m, tFCPST());
    regularNoItem(m, tICMSSTRet());
    regularNoItem(m, tFCPSTRet());
    regularNoItem(m, tDesoneracao());
    regularNoItem(m, tISS());
    regularNoItem(m, tAjusteICMS());
    if (primeiroAjuste)
        m.juncoes +=
            QStringLiteral(
                " and lctajusteicms.lct_operador = (select min(a.lct_operador) from lctajusteicms a where ") +
            condicoesItem(QStringLiteral("a"), true, tAjusteICMS().participante, true, m.chave) +
            QLatin1Char(')');
    regularNoItem(m, tCreditoICMSSN());
    if (lado == kCompra) ladoUnicoNoItem(m, QStringLiteral("estlct6c"), tExtras(), true);
    if (lado == kTransferencia) ladoUnicoNoItem(m, QStringLiteral("estlct4t"), tExtras(), false, 3);
    if (lado == kVenda) ladoUnicoNoItem(m, QStringLiteral("partilhaicmsitens"), tPartilhaICMS(), false);
    regularNoItem(m, tICMSEfetivo());
    regularNoItem(m, tICMSIsencao());
    regularNoItem(m, tDesoneracaoST());
    regularNoItem(m, tFCPDiferimento());
    return m;
}

// The key's values by name in every join: the server resolves and compares a placeholder far more
// cheaply than a column of a driving row of its own, and the item has some hundred and thirty
// conditions.
QString montaSelectItem(int lado) {
    // Several adjustment rows (one per operator) give the first, as the single read does.
    const MontagemItem m = montaItem(lado, true, QStringLiteral(":"));
    return QStringLiteral("select ") + m.colunas.join(QLatin1Char(',')) +
           QStringLiteral(" from (select 1) item") + m.juncoes + QStringLiteral(" limit 1");
}

// The whole-item read over every item of a note: the items are the sequences the note has in any
// of the tables; a row per item (and per further adjustment operator), in sequence order. The key's
// values by name, the sequence aside.
QString montaSelectNota(int lado) {
    const MontagemItem m = montaItem(lado, false, QStringLiteral("item."));
    QStringList chave;
    for (const char* nome : kParametrosItem)
        if (qstrcmp(nome, "seq") != 0)
            chave << QLatin1Char(':') + QLatin1String(nome) + QStringLiteral(" as ") + QLatin1String(nome);
    return QStringLiteral("select item.seq as `item.seq`,") + m.colunas.join(QLatin1Char(',')) +
           QStringLiteral(" from (select ") + chave.join(QLatin1Char(',')) +
           QStringLiteral(", s.lct_seq as seq from (") + m.sequencias.join(QStringLiteral(" union ")) +
           QStringLiteral(") s) item") + m.juncoes +
           QStringLiteral(" order by item.seq, lctajusteicms.lct_operador");
}

// The whole-item query is prepared on the server once per connection and side and then run by
// EXECUTE with the key's values: the server parses its many columns once, not for every item. Its
// name, and the connection it was prepared on.
QString nomePreparado(int lado) {
    return QStringLiteral("mrq_nota_imposto_item_") +
           QString::number(lado).replace(QLatin1Char('-'), QLatin1Char('m'));
}

// The whole-item read of the side, built once. Its first join names the whole key, so that its
// values bind in the order of valoresChave (checked here, once: a by-name bind scans the long text
// on every read).
preparado::Comando& consultaItem(int lado) {
    static std::map<int, preparado::Comando> feitas;
    auto it = feitas.find(lado);
    if (it != feitas.end()) return it->second;
    preparado::Comando p = preparado::Montar(nomePreparado(lado), montaSelectItem(lado));
    QStringList ordem;
    for (const char* nome : kParametrosItem) ordem << QLatin1String(nome);
    if (MapaLinha::ValoresNomeados::NomesNaOrdem(p.execucao) != ordem)
        throw Exception(QStringLiteral("Chave da leitura do item fora de ordem: ") + p.execucao);
    return feitas.emplace(lado, std::move(p)).first->second;
}

// ---- the whole item's write, prepared ------------------------------------------------------

// The item's rows are written by one compound statement; the server parses its many inserts once
// per connection and shape of rows (which entries the item has): prepared with "?" in place of the
// placeholders, then run by EXECUTE with the values in the same order.
struct GravacaoPreparada {
    MapaLinha::Lote modelo;  // a batch of the shape it was prepared for
    preparado::Comando comando;  // each placeholder's value once in its EXECUTE
};

// By the shape of the batch (Lote::hashForma, then Lote::mesmaForma), whose text is built only
// the first time.
std::unordered_multimap<std::size_t, GravacaoPreparada>& gravacoesPreparadas() {
    static std::unordered_multimap<std::size_t, GravacaoPreparada> g;
    return g;
}

GravacaoPreparada& gravacaoPreparada(const MapaLinha::Lote& lote) {
    auto& todas = gravacoesPreparadas();
    const std::size_t forma = lote.hashForma();
    for (auto [it, fim] = todas.equal_range(forma); it != fim; ++it)
        if (it->second.modelo.mesmaForma(lote)) return it->second;
    GravacaoPreparada g;
    g.modelo = lote;
    g.comando = preparado::Montar(QStringLiteral("mrq_nota_imposto_grava_%1").arg(todas.size() + 1),
                                  lote.sql(), true);
    return todas.emplace(forma, std::move(g))->second;
}

// Runs the prepared query for the key; true when it gave its row.
bool executaItem(int canal, QString& sql, const TNI_ChaveItem& chave) {
    envia(sql, consultaItem(chave.lct_base_oper).execucao);
    Valores v(canal);
    valoresChave(v, chave);
    return abre(canal);
}

}  // namespace

TNotaImpostoDAO::TNotaImpostoDAO(std::uint8_t canal) : canal_(canal) {}

TNI_ChaveItemAjuste TNotaImpostoDAO::CastChaveNotaToChaveNotaAjuste(const TNI_ChaveItem& chave) const {
    return Protege_Generico(kClasse, "CastChaveNotaToChaveNotaAjuste", [&] {
        TNI_ChaveItemAjuste ajuste;
        ajuste.SetChaveItemToAjuste(&chave, 0);
        return ajuste;
    });
}

// ---- the regular tables ----------------------------------------------------------------------

void TNotaImpostoDAO::Delete_LctoICMS(const TNI_ChaveItem& chave) {
    Protege_Generico(kClasse, "Delete_LctoICMS", [&] { apagaRegular(canal_, sql_, tICMS(), chave); });
}

std::shared_ptr<TNI_LctoICMS> TNotaImpostoDAO::get_LctoICMS(const TNI_ChaveItem& chave) {
    return Protege_Generico(kClasse, "get_LctoICMS", [&]() -> std::shared_ptr<TNI_LctoICMS> {
        return selecionaRegular(canal_, sql_, tICMS(), chave) ? TableToObject_LctoICMS() : nullptr;
    });
}

std::shared_ptr<TNI_LctoICMS> TNotaImpostoDAO::TableToObject_LctoICMS() {
    return Protege_Generico(kClasse, "TableToObject_LctoICMS", [&] { return leRegular(canal_, tICMS()); });
}

void TNotaImpostoDAO::InsertUpdate_LctoICMS(const TNI_LctoICMS& lcto) {
    Protege_Generico(kClasse, "InsertUpdate_LctoICMS", [&] { gravaRegular(canal_, sql_, tICMS(), lcto); });
}

void TNotaImpostoDAO::Delete_LctoFCP(const TNI_ChaveItem& chave) {
    Protege_Generico(kClasse, "Delete_LctoFCP", [&] { apagaRegular(canal_, sql_, tFCP(), chave); });
}

std::shared_ptr<TNI_LctoFCP> TNotaImpostoDAO::get_LctoFCP(const TNI_ChaveItem& chave) {
    return Protege_Generico(kClasse, "get_LctoFCP", [&]() -> std::shared_ptr<TNI_LctoFCP> {
        return selecionaRegular(canal_, sql_, tFCP(), chave) ? TableToObject_LctoFCP() : nullptr;
    });
}

std::shared_ptr<TNI_LctoFCP> TNotaImpostoDAO::TableToObject_LctoFCP() {
    return Protege_Generico(kClasse, "TableToObject_LctoFCP", [&] { return leRegular(canal_, tFCP()); });
}

void TNotaImpostoDAO::InsertUpdate_LctoFCP(const TNI_LctoFCP& lcto) {
    Protege_Generico(kClasse, "InsertUpdate_LctoFCP", [&] { gravaRegular(canal_, sql_, tFCP(), lcto); });
}

void TNotaImpostoDAO::Delete_LctoICMSST(const TNI_ChaveItem& chave) {
    Protege_Generico(kClasse, "Delete_LctoICMSST", [&] { apagaRegular(canal_, sql_, tICMSST(), chave); });
}

std::shared_ptr<TNI_LctoICMSST> TNotaImpostoDAO::get_LctoICMSST(const TNI_ChaveItem& chave) {
    return Protege_Generico(kClasse, "get_LctoICMSST", [&]() -> std::shared_ptr<TNI_LctoICMSST> {
        return selecionaRegular(canal_, sql_, tICMSST(), chave) ? TableToObject_LctoICMSST() : nullptr;
    });
}

std::shared_ptr<TNI_LctoICMSST> TNotaImpostoDAO::TableToObject_LctoICMSST() {
    return Protege_Generico(kClasse, "TableToObject_LctoICMSST",
                            [&] { return leRegular(canal_, tICMSST()); });
}

void TNotaImpostoDAO::InsertUpdate_LctoICMSST(const TNI_LctoICMSST& lcto) {
    Protege_Generico(kClasse, "InsertUpdate_LctoICMSST",
                     [&] { gravaRegular(canal_, sql_, tICMSST(), lcto); });
}

void TNotaImpostoDAO::Delete_LctoFCPST(const TNI_ChaveItem& chave) {
    Protege_Generico(kClasse, "Delete_LctoFCPST", [&] { apagaRegular(canal_, sql_, tFCPST(), chave); });
}

std::shared_ptr<TNI_LctoFCPST> TNotaImpostoDAO::get_LctoFCPST(const TNI_ChaveItem& chave) {
    return Protege_Generico(kClasse, "get_LctoFCPST", [&]() -> std::shared_ptr<TNI_LctoFCPST> {
        return selecionaRegular(canal_, sql_, tFCPST(), chave) ? TableToObject_LctoFCPST() : nullptr;
    });
}

std::shared_ptr<TNI_LctoFCPST> TNotaImpostoDAO::TableToObject_LctoFCPST() {
    return Protege_Generico(kClasse, "TableToObject_LctoFCPST", [&] { return leRegular(canal_, tFCPST()); });
}

void TNotaImpostoDAO::InsertUpdate_LctoFCPST(const TNI_LctoFCPST& lcto) {
    Protege_Generico(kClasse, "InsertUpdate_LctoFCPST", [&] { gravaRegular(canal_, sql_, tFCPST(), lcto); });
}

void TNotaImpostoDAO::Delete_LctoICMSSTRet(const TNI_ChaveItem& chave) {
    Protege_Generico(kClasse, "Delete_LctoICMSSTRet",
                     [&] { apagaRegular(canal_, sql_, tICMSSTRet(), chave); });
}

std::shared_ptr<TNI_LctoICMSSTRet> TNotaImpostoDAO::get_LctoICMSSTRet(const TNI_ChaveItem& chave) {
    return Protege_Generico(kClasse, "get_LctoICMSSTRet", [&]() -> std::shared_ptr<TNI_LctoICMSSTRet> {
        return selecionaRegular(canal_, sql_, tICMSSTRet(), chave) ? TableToObject_LctoICMSSTRet() : nullptr;
    });
}

std::shared_ptr<TNI_LctoICMSSTRet> TNotaImpostoDAO::TableToObject_LctoICMSSTRet() {
    return Protege_Generico(kClasse, "TableToObject_LctoICMSSTRet",
                            [&] { return leRegular(canal_, tICMSSTRet()); });
}

void TNotaImpostoDAO::InsertUpdate_LctoICMSSTRet(const TNI_LctoICMSSTRet& lcto) {
    Protege_Generico(kClasse, "InsertUpdate_LctoICMSSTRet",
                     [&] { gravaRegular(canal_, sql_, tICMSSTRet(), lcto); });
}

void TNotaImpostoDAO::Delete_LctoFCPSTRet(const TNI_ChaveItem& chave) {
    Protege_Generico(kClasse, "Delete_LctoFCPSTRet", [&] { apagaRegular(canal_, sql_, tFCPSTRet(), chave); });
}

std::shared_ptr<TNI_LctoFCPSTRet> TNotaImpostoDAO::get_LctoFCPSTRet(const TNI_ChaveItem& chave) {
    return Protege_Generico(kClasse, "get_LctoFCPSTRet", [&]() -> std::shared_ptr<TNI_LctoFCPSTRet> {
        return selecionaRegular(canal_, sql_, tFCPSTRet(), chave) ? TableToObject_LctoFCPSTRet() : nullptr;
    });
}

std::shared_ptr<TNI_LctoFCPSTRet> TNotaImpostoDAO::TableToObject_LctoFCPSTRet() {
    return Protege_Generico(kClasse, "TableToObject_LctoFCPSTRet",
                            [&] { return leRegular(canal_, tFCPSTRet()); });
}

void TNotaImpostoDAO::InsertUpdate_LctoFCPSTRet(const TNI_LctoFCPSTRet& lcto) {
    Protege_Generico(kClasse, "InsertUpdate_LctoFCPSTRet",
                     [&] { gravaRegular(canal_, sql_, tFCPSTRet(), lcto); });
}

void TNotaImpostoDAO::Delete_LctoDesoneracao(const TNI_ChaveItem& chave) {
    Protege_Generico(kClasse, "Delete_LctoDesoneracao",
                     [&] { apagaRegular(canal_, sql_, tDesoneracao(), chave); });
}

std::shared_ptr<TNI_LctoDesoneracao> TNotaImpostoDAO::get_LctoDesoneracao(const TNI_ChaveItem& chave) {
    return Protege_Generico(kClasse, "get_LctoDesoneracao", [&]() -> std::shared_ptr<TNI_LctoDesoneracao> {
        return selecionaRegular(canal_, sql_, tDesoneracao(), chave) ? TableToObject_LctoDesoneracao()
                                                                     : nullptr;
    });
}

std::shared_ptr<TNI_LctoDesoneracao> TNotaImpostoDAO::TableToObject_LctoDesoneracao() {
    return Protege_Generico(kClasse, "TableToObject_LctoDesoneracao",
                            [&] { return leRegular(canal_, tDesoneracao()); });
}

void TNotaImpostoDAO::InsertUpdate_LctoDesoneracao(const TNI_LctoDesoneracao& lcto) {
    Protege_Generico(kClasse, "InsertUpdate_LctoDesoneracao",
                     [&] { gravaRegular(canal_, sql_, tDesoneracao(), lcto); });
}

void TNotaImpostoDAO::Delete_LctoDesoneracaoST(const TNI_ChaveItem& chave) {
    Protege_Generico(kClasse, "Delete_LctoDesoneracaoST",
                     [&] { apagaRegular(canal_, sql_, tDesoneracaoST(), chave); });
}

std::shared_ptr<TNI_LctoDesoneracaoST> TNotaImpostoDAO::get_LctoDesoneracaoST(const TNI_ChaveItem& chave) {
    return Protege_Generico(
        kClasse, "get_LctoDesoneracaoST", [&]() -> std::shared_ptr<TNI_LctoDesoneracaoST> {
            return selecionaRegular(canal_, sql_, tDesoneracaoST(), chave) ? TableToObject_LctoDesoneracaoST()
                                                                           : nullptr;
        });
}

std::shared_ptr<TNI_LctoDesoneracaoST> TNotaImpostoDAO::TableToObject_LctoDesoneracaoST() {
    return Protege_Generico(kClasse, "TableToObject_LctoDesoneracaoST",
                            [&] { return leRegular(canal_, tDesoneracaoST()); });
}

void TNotaImpostoDAO::InsertUpdate_LctoDesoneracaoST(const TNI_LctoDesoneracaoST& lcto) {
    Protege_Generico(kClasse, "InsertUpdate_LctoDesoneracaoST",
                     [&] { gravaRegular(canal_, sql_, tDesoneracaoST(), lcto); });
}

void TNotaImpostoDAO::Delete_LctoISS(const TNI_ChaveItem& chave) {
    Protege_Generico(kClasse, "Delete_LctoISS", [&] { apagaRegular(canal_, sql_, tISS(), chave); });
}

std::shared_ptr<TNI_LctoServicoISS> TNotaImpostoDAO::get_LctoISS(const TNI_ChaveItem& chave) {
    return Protege_Generico(kClasse, "get_LctoISS", [&]() -> std::shared_ptr<TNI_LctoServicoISS> {
        return selecionaRegular(canal_, sql_, tISS(), chave) ? TableToObject_LctoISS() : nullptr;
    });
}

std::shared_ptr<TNI_LctoServicoISS> TNotaImpostoDAO::TableToObject_LctoISS() {
    return Protege_Generico(kClasse, "TableToObject_LctoISS", [&] { return leRegular(canal_, tISS()); });
}

void TNotaImpostoDAO::InsertUpdate_LctoISS(const TNI_LctoServicoISS& lcto) {
    Protege_Generico(kClasse, "InsertUpdate_LctoISS", [&] { gravaRegular(canal_, sql_, tISS(), lcto); });
}

void TNotaImpostoDAO::Delete_LctoAjusteICMS(const TNI_ChaveItemAjuste& chave) {
    Protege_Generico(kClasse, "Delete_LctoAjusteICMS",
                     [&] { apagaRegular(canal_, sql_, tAjusteICMS(), chave); });
}

std::shared_ptr<TNI_LctoAjusteICMS> TNotaImpostoDAO::get_LctoAjusteICMS(const TNI_ChaveItemAjuste& chave) {
    return Protege_Generico(kClasse, "get_LctoAjusteICMS", [&]() -> std::shared_ptr<TNI_LctoAjusteICMS> {
        return selecionaRegular(canal_, sql_, tAjusteICMS(), chave) ? TableToObject_LctoAjusteICMS()
                                                                    : nullptr;
    });
}

std::shared_ptr<TNI_LctoAjusteICMS> TNotaImpostoDAO::TableToObject_LctoAjusteICMS() {
    return Protege_Generico(kClasse, "TableToObject_LctoAjusteICMS",
                            [&] { return leRegular(canal_, tAjusteICMS()); });
}

void TNotaImpostoDAO::InsertUpdate_LctoAjusteICMS(const TNI_LctoAjusteICMS& lcto) {
    Protege_Generico(kClasse, "InsertUpdate_LctoAjusteICMS",
                     [&] { gravaRegular(canal_, sql_, tAjusteICMS(), lcto); });
}

void TNotaImpostoDAO::Delete_LctoCreditoICMSSN(const TNI_ChaveItem& chave) {
    Protege_Generico(kClasse, "Delete_LctoCreditoICMSSN",
                     [&] { apagaRegular(canal_, sql_, tCreditoICMSSN(), chave); });
}

std::shared_ptr<TNI_LctoCreditoICMSSN> TNotaImpostoDAO::get_LctoCreditoICMSSN(const TNI_ChaveItem& chave) {
    return Protege_Generico(
        kClasse, "get_LctoCreditoICMSSN", [&]() -> std::shared_ptr<TNI_LctoCreditoICMSSN> {
            return selecionaRegular(canal_, sql_, tCreditoICMSSN(), chave) ? TableToObject_LctoCreditoICMSSN()
                                                                           : nullptr;
        });
}

std::shared_ptr<TNI_LctoCreditoICMSSN> TNotaImpostoDAO::TableToObject_LctoCreditoICMSSN() {
    return Protege_Generico(kClasse, "TableToObject_LctoCreditoICMSSN",
                            [&] { return leRegular(canal_, tCreditoICMSSN()); });
}

void TNotaImpostoDAO::InsertUpdate_LctoCreditoICMSSN(const TNI_LctoCreditoICMSSN& lcto) {
    Protege_Generico(kClasse, "InsertUpdate_LctoCreditoICMSSN",
                     [&] { gravaRegular(canal_, sql_, tCreditoICMSSN(), lcto); });
}

void TNotaImpostoDAO::Delete_LctoICMSEfetivo(const TNI_ChaveItem& chave) {
    Protege_Generico(kClasse, "Delete_LctoICMSEfetivo",
                     [&] { apagaRegular(canal_, sql_, tICMSEfetivo(), chave); });
}

std::shared_ptr<TNI_LctoICMSEfetivo> TNotaImpostoDAO::get_LctoICMSEfetivo(const TNI_ChaveItem& chave) {
    return Protege_Generico(kClasse, "get_LctoICMSEfetivo", [&]() -> std::shared_ptr<TNI_LctoICMSEfetivo> {
        return selecionaRegular(canal_, sql_, tICMSEfetivo(), chave) ? TableToObject_LctoICMSEfetivo()
                                                                     : nullptr;
    });
}

std::shared_ptr<TNI_LctoICMSEfetivo> TNotaImpostoDAO::TableToObject_LctoICMSEfetivo() {
    return Protege_Generico(kClasse, "TableToObject_LctoICMSEfetivo",
                            [&] { return leRegular(canal_, tICMSEfetivo()); });
}

void TNotaImpostoDAO::InsertUpdate_LctoICMSEfetivo(const TNI_LctoICMSEfetivo& lcto) {
    Protege_Generico(kClasse, "InsertUpdate_LctoICMSEfetivo",
                     [&] { gravaRegular(canal_, sql_, tICMSEfetivo(), lcto); });
}

void TNotaImpostoDAO::Delete_LctoICMSIsencao(const TNI_ChaveItem& chave) {
    Protege_Generico(kClasse, "Delete_LctoICMSIsencao",
                     [&] { apagaRegular(canal_, sql_, tICMSIsencao(), chave); });
}

std::shared_ptr<TNI_LctoICMSIsencao> TNotaImpostoDAO::get_LctoICMSIsencao(const TNI_ChaveItem& chave) {
    return Protege_Generico(kClasse, "get_LctoICMSIsencao", [&]() -> std::shared_ptr<TNI_LctoICMSIsencao> {
        return selecionaRegular(canal_, sql_, tICMSIsencao(), chave) ? TableToObject_LctoICMSIsencao()
                                                                     : nullptr;
    });
}

std::shared_ptr<TNI_LctoICMSIsencao> TNotaImpostoDAO::TableToObject_LctoICMSIsencao() {
    return Protege_Generico(kClasse, "TableToObject_LctoICMSIsencao",
                            [&] { return leRegular(canal_, tICMSIsencao()); });
}

void TNotaImpostoDAO::InsertUpdate_LctoICMSIsencao(const TNI_LctoICMSIsencao& lcto) {
    Protege_Generico(kClasse, "InsertUpdate_LctoICMSIsencao",
                     [&] { gravaRegular(canal_, sql_, tICMSIsencao(), lcto); });
}

void TNotaImpostoDAO::Delete_LctoFCPDiferimento(const TNI_ChaveItem& chave) {
    Protege_Generico(kClasse, "Delete_LctoFCPDiferimento",
                     [&] { apagaRegular(canal_, sql_, tFCPDiferimento(), chave); });
}

std::shared_ptr<TNI_LctoFCPDiferimento> TNotaImpostoDAO::get_LctoFCPDiferimento(const TNI_ChaveItem& chave) {
    return Protege_Generico(kClasse, "get_LctoFCPDiferimento",
                            [&]() -> std::shared_ptr<TNI_LctoFCPDiferimento> {
                                return selecionaRegular(canal_, sql_, tFCPDiferimento(), chave)
                                           ? TableToObject_LctoFCPDiferimento()
                                           : nullptr;
                            });
}

std::shared_ptr<TNI_LctoFCPDiferimento> TNotaImpostoDAO::TableToObject_LctoFCPDiferimento() {
    return Protege_Generico(kClasse, "TableToObject_LctoFCPDiferimento",
                            [&] { return leRegular(canal_, tFCPDiferimento()); });
}

void TNotaImpostoDAO::InsertUpdate_LctoFCPDiferimento(const TNI_LctoFCPDiferimento& lcto) {
    Protege_Generico(kClasse, "InsertUpdate_LctoFCPDiferimento",
                     [&] { gravaRegular(canal_, sql_, tFCPDiferimento(), lcto); });
}

void TNotaImpostoDAO::Delete_LctoTerceiros(const TNI_ChaveItem& chave) {
    Protege_Generico(kClasse, "Delete_LctoTerceiros",
                     [&] { apagaRegular(canal_, sql_, tTerceiros(), chave); });
}

std::shared_ptr<TNI_LctoTerceiros> TNotaImpostoDAO::get_LctoTerceiros(const TNI_ChaveItem& chave) {
    return Protege_Generico(kClasse, "get_LctoTerceiros", [&]() -> std::shared_ptr<TNI_LctoTerceiros> {
        return selecionaRegular(canal_, sql_, tTerceiros(), chave) ? TableToObject_LctoTerceiros() : nullptr;
    });
}

std::shared_ptr<TNI_LctoTerceiros> TNotaImpostoDAO::TableToObject_LctoTerceiros() {
    return Protege_Generico(kClasse, "TableToObject_LctoTerceiros",
                            [&] { return leRegular(canal_, tTerceiros()); });
}

void TNotaImpostoDAO::InsertUpdate_LctoTerceiros(const TNI_LctoTerceiros& lcto) {
    Protege_Generico(kClasse, "InsertUpdate_LctoTerceiros",
                     [&] { gravaRegular(canal_, sql_, tTerceiros(), lcto); });
}

// ---- CFOP: read with its derived taxation kind ------------------------------------------------

void TNotaImpostoDAO::Delete_LctoCFOP(const TNI_ChaveItem& chave) {
    Protege_Generico(kClasse, "Delete_LctoCFOP", [&] { apagaRegular(canal_, sql_, tCFOP(), chave); });
}

std::shared_ptr<TNI_LctoCFOP> TNotaImpostoDAO::get_LctoCFOP(const TNI_ChaveItem& chave) {
    return Protege_Generico(kClasse, "get_LctoCFOP", [&]() -> std::shared_ptr<TNI_LctoCFOP> {
        if (!selecionaItem(canal_, sql_, selectCFOP(), chave)) return nullptr;
        return TableToObject_LctoCFOP();
    });
}

std::shared_ptr<TNI_LctoCFOP> TNotaImpostoDAO::TableToObject_LctoCFOP() {
    return Protege_Generico(kClasse, "TableToObject_LctoCFOP", [&] { return leCFOP(canal_, QString()); });
}

void TNotaImpostoDAO::InsertUpdate_LctoCFOP(const TNI_LctoCFOP& lcto) {
    Protege_Generico(kClasse, "InsertUpdate_LctoCFOP", [&] { gravaRegular(canal_, sql_, tCFOP(), lcto); });
}

// ---- PIS/COFINS: lctpc and the legal-basis code in the side's item information table ----------

void TNotaImpostoDAO::Delete_LctoPisCofins(const TNI_ChaveItem& chave) {
    Protege_Generico(kClasse, "Delete_LctoPisCofins", [&] {
        Apagas a;
        apagaPisCofins(a, chave);
        a.cadaUm(canal_, sql_);
    });
}

std::shared_ptr<TNI_LctoPisCofins> TNotaImpostoDAO::get_LctoPisCofins(const TNI_ChaveItem& chave) {
    return Protege_Generico(kClasse, "get_LctoPisCofins", [&]() -> std::shared_ptr<TNI_LctoPisCofins> {
        if (!selecionaItem(canal_, sql_, selectPisCofins(chave.lct_base_oper), chave)) return nullptr;
        return TableToObject_LctoPisCofins();
    });
}

std::shared_ptr<TNI_LctoPisCofins> TNotaImpostoDAO::TableToObject_LctoPisCofins() {
    return Protege_Generico(kClasse, "TableToObject_LctoPisCofins",
                            [&] { return lePisCofins(canal_, QString()); });
}

void TNotaImpostoDAO::InsertUpdate_LctoPisCofins(const TNI_LctoPisCofins& lcto) {
    Protege_Generico(kClasse, "InsertUpdate_LctoPisCofins", [&] {
        MapaLinha::Lote lote;
        linhas(lote, lcto);
        grava(canal_, sql_, lote);
    });
}

// ---- extras: estlct6c on the purchase side, estlct4t on the transfer side ---------------------

void TNotaImpostoDAO::Delete_LctoExtras(const TNI_ChaveItem& chave) {
    Protege_Generico(kClasse, "Delete_LctoExtras", [&] {
        Apagas a;
        apagaExtras(a, chave);
        a.cadaUm(canal_, sql_);
    });
}

std::shared_ptr<TNI_LctoExtras> TNotaImpostoDAO::get_LctoExtras(const TNI_ChaveItem& chave) {
    return Protege_Generico(kClasse, "get_LctoExtras", [&]() -> std::shared_ptr<TNI_LctoExtras> {
        const QString onde = QStringLiteral(
            " where lct_fg = :fg and lct_tipo = :tipo  and lct_nota = :nota \tand lct_serie = :serie  and "
            "lct_seq = "
            ":seq ");
        if (chave.lct_base_oper == kCompra) {
            envia(sql_, QStringLiteral("select estlct6c.*,1 as base_operacao from estlct6c") + onde +
                            QStringLiteral("\tand lct_cod_forn = :codigo_participante"));
        } else if (chave.lct_base_oper == kTransferencia) {
            envia(
                sql_,
                QStringLiteral(
                    "select estlct4t.*,0 as lct_cod_forn,0 as lct_vlr_repasse,0 as lct_vlr_gnre,0 as "
                    "lct_vlr_ipi_dev,0 as lct_base_st_dev,0 as lct_vlr_st_dev,0 as lct_vlr_ipi_entrada,0 as "
                    "lct_base_fcp_st_dev,0 as lct_vlr_fcp_st_dev,2 as base_operacao from estlct4t") +
                    onde);
        } else {
            return nullptr;
        }
        Valores v(canal_);
        v.inteiro(chave.lct_fg), v.inteiro(chave.lct_tipo), v.inteiro(chave.lct_nota),
            v.texto(chave.lct_serie);
        v.inteiro(chave.lct_seq);
        if (chave.lct_base_oper == kCompra) v.inteiro(chave.lct_codigo_participante);
        if (!abre(canal_)) return nullptr;
        return TableToObject_LctoExtras();
    });
}

std::shared_ptr<TNI_LctoExtras> TNotaImpostoDAO::TableToObject_LctoExtras() {
    return Protege_Generico(kClasse, "TableToObject_LctoExtras",
                            [&] { return leLadoUnico(canal_, tExtras(), {}); });
}

void TNotaImpostoDAO::InsertUpdate_LctoExtras(const TNI_LctoExtras& lcto) {
    Protege_Generico(kClasse, "InsertUpdate_LctoExtras", [&] {
        MapaLinha::Lote lote;
        linhas(lote, lcto);
        grava(canal_, sql_, lote);
    });
}

// ---- interstate ICMS sharing: sale-side notes only -------------------------------------------

void TNotaImpostoDAO::Delete_LctoPartilhaICMS(const TNI_ChaveItem& chave) {
    Protege_Generico(kClasse, "Delete_LctoPartilhaICMS", [&] {
        Apagas a;
        apagaPartilha(a, chave);
        a.cadaUm(canal_, sql_);
    });
}

std::shared_ptr<TNI_LctoPartilhaICMS> TNotaImpostoDAO::get_LctoPartilhaICMS(const TNI_ChaveItem& chave) {
    return Protege_Generico(kClasse, "get_LctoPartilhaICMS", [&]() -> std::shared_ptr<TNI_LctoPartilhaICMS> {
        if (chave.lct_base_oper != kVenda) return nullptr;
        envia(sql_, QStringLiteral("select partilhaicmsitens.*,0 as lct_cod_forn,0 as base_operacao from "
                                   "partilhaicmsitens where "
                                   "lct_fg = :fg and lct_tipo = :tipo  and lct_nota = :nota \tand lct_serie "
                                   "= :serie  and lct_seq = "
                                   ":seq"));
        Valores v(canal_);
        v.inteiro(chave.lct_fg), v.inteiro(chave.lct_tipo), v.inteiro(chave.lct_nota),
            v.texto(chave.lct_serie);
        v.inteiro(chave.lct_seq);
        if (!abre(canal_)) return nullptr;
        return TableToObject_LctoPartilhaICMS();
    });
}

std::shared_ptr<TNI_LctoPartilhaICMS> TNotaImpostoDAO::TableToObject_LctoPartilhaICMS() {
    return Protege_Generico(kClasse, "TableToObject_LctoPartilhaICMS",
                            [&] { return leLadoUnico(canal_, tPartilhaICMS(), {}); });
}

void TNotaImpostoDAO::InsertUpdate_LctoPartilhaICMS(const TNI_LctoPartilhaICMS& lcto) {
    Protege_Generico(kClasse, "InsertUpdate_LctoPartilhaICMS", [&] {
        MapaLinha::Lote lote;
        linhas(lote, lcto);
        grava(canal_, sql_, lote);
    });
}

// ---- a whole item ------------------------------------------------------------------------------

namespace {

// The nineteen slots of the item from the current row of the whole-item read.
void leItemDaLinha(int c, const TNI_ChaveItem& chave, TNI_NotaImposto_Item& item) {
    const std::int64_t participante = chave.lct_codigo_participante;
    const auto regular = [&](const auto& t) { return leDoItem(c, t, t.tabela.nome, chave, participante); };
    item.Terceiros = regular(tTerceiros());
    item.CFOP = regular(tCFOP());
    if (item.CFOP) completaCFOP(item.CFOP, c, QStringLiteral("lctcfop."));
    item.PisCofins = regular(tPisCofins());
    if (item.PisCofins) completaPisCofins(item.PisCofins, c, QStringLiteral("lctpc."));
    item.ICMS = regular(tICMS());
    item.FCP = regular(tFCP());
    item.ICMSST = regular(tICMSST());
    item.FCPST = regular(tFCPST());
    item.ICMSSTRet = regular(tICMSSTRet());
    item.FCPSTRet = regular(tFCPSTRet());
    item.Desoneracao = regular(tDesoneracao());
    item.ServicoISS = regular(tISS());
    item.AjusteICMS = regular(tAjusteICMS());
    item.CreditoICMSSN = regular(tCreditoICMSSN());
    // The transfer side's extras and the sharing stand for no participant.
    item.Extras = chave.lct_base_oper == kCompra ? leDoItem(c, tExtras(), "estlct6c", chave, participante)
                  : chave.lct_base_oper == kTransferencia ? leDoItem(c, tExtras(), "estlct4t", chave, 0)
                                                          : nullptr;
    item.PartilhaICMS =
        chave.lct_base_oper == kVenda ? leDoItem(c, tPartilhaICMS(), "partilhaicmsitens", chave, 0) : nullptr;
    item.ICMSEfetivo = regular(tICMSEfetivo());
    item.ICMSIsencao = regular(tICMSIsencao());
    item.DesoneracaoST = regular(tDesoneracaoST());
    item.FCPDiferimento = regular(tFCPDiferimento());
}

}  // namespace

void TNotaImpostoDAO::get_NotaImpostoItem(const TNI_ChaveItem& chave, TNI_NotaImposto_Item& item) {
    Protege_Generico(kClasse, "get_NotaImpostoItem", [&] {
        const bool linha = preparado::Executar(canal_, consultaItem(chave.lct_base_oper),
                                               [&] { return executaItem(canal_, sql_, chave); });
        if (linha) leItemDaLinha(canal_, chave, item);
    });
}

void TNotaImpostoDAO::get_NotaImpostoNota(const TNI_ChaveItem& chave,
                                          std::map<std::int32_t, TNI_NotaImposto_Item>& itens) {
    Protege_Generico(kClasse, "get_NotaImpostoNota", [&] {
        itens.clear();
        // The text of each side, built once.
        static std::map<int, QString> textos;
        QString& texto = textos[chave.lct_base_oper];
        if (texto.isEmpty()) texto = montaSelectNota(chave.lct_base_oper);
        envia(sql_, texto);
        MapaLinha::ValoresNomeados v;
        valoresChaveNomeados(v, chave);  // the text names no sequence
        v.liga(canal_, texto);
        Exec_SQL(canal_, EXEC_ABRIR);
        for (; !Exec_SQL(canal_, EXEC_EOF); Exec_SQL(canal_, EXEC_PROXIMO)) {
            TNI_ChaveItem k = chave;
            k.lct_seq = static_cast<std::int32_t>(LC::Inteiro64(canal_, QStringLiteral("item.seq")));
            // A further adjustment operator of an item already read: the first one stands.
            if (itens.count(k.lct_seq)) continue;
            leItemDaLinha(canal_, k, itens.emplace(k.lct_seq, TNI_NotaImposto_Item(false)).first->second);
        }
    });
}

void TNotaImpostoDAO::InsertUpdate_NotaImpostoItem(const TNI_NotaImposto_Item& item) {
    Protege_Generico(kClasse, "InsertUpdate_NotaImpostoItem", [&] {
        MapaLinha::Lote lote;
        item.ParaCadaSlot([&](const auto& lcto) {
            if (lcto) linhas(lote, *lcto);
        });
        if (lote.vazio()) return;
        GravacaoPreparada& g = gravacaoPreparada(lote);
        preparado::Executar(canal_, g.comando, [&] { sql_ = lote.executa(canal_, g.comando.execucao); });
    });
}

void TNotaImpostoDAO::Delete_NotaImpostoItem(const TNI_ChaveItem& chave) {
    Protege_Generico(kClasse, "Delete_NotaImpostoItem", [&] {
        Apagas a;
        apagaRegular(a, tTerceiros(), chave);
        apagaRegular(a, tCFOP(), chave);
        apagaPisCofins(a, chave);
        apagaRegular(a, tICMS(), chave);
        apagaRegular(a, tFCP(), chave);
        apagaRegular(a, tICMSST(), chave);
        apagaRegular(a, tFCPST(), chave);
        apagaRegular(a, tICMSSTRet(), chave);
        apagaRegular(a, tFCPSTRet(), chave);
        apagaRegular(a, tDesoneracao(), chave);
        apagaRegular(a, tISS(), chave);
        apagaRegular(a, tAjusteICMS(), CastChaveNotaToChaveNotaAjuste(chave));
        apagaRegular(a, tCreditoICMSSN(), chave);
        apagaExtras(a, chave);
        apagaPartilha(a, chave);
        apagaRegular(a, tICMSEfetivo(), chave);
        apagaRegular(a, tICMSIsencao(), chave);
        apagaRegular(a, tDesoneracaoST(), chave);
        apagaRegular(a, tFCPDiferimento(), chave);
        a.juntos(canal_, sql_);
    });
}
