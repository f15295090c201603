#pragma once
// The taxes of one item of a stored note, in memory: the item key, the key of an ICMS adjustment,
// one class per kind of tax entry (each stored in a table of its own) and the nineteen entries of
// one item.
//
// Ownership: a key is a value inside its entry and is never shared. Entries are shared: one entry
// may be held at once by an item, by the controller's keep list and by a second item, so the slots
// hold std::shared_ptr and an entry lives while anything still refers to it. Clone makes deep copies.

#include <QString>
#include <cstdint>
#include <memory>

#include "framework/Currency.h"

// Key of an invoice item: the columns every tax-entry row carries.
class TNI_ChaveItem {
public:
    std::int16_t lct_fg = 0;
    std::int16_t lct_base_oper = 0;  // 0 sale side, 1 purchase side, 2 transfer, 3 complementary NF-e
    std::int16_t lct_tipo = 0;       // stored note type within the family
    std::int32_t lct_nota = 0;
    QString lct_serie;
    std::int32_t lct_seq = 0;                  // in a delete, 0 is every item of the note
    std::int64_t lct_codigo_participante = 0;  // supplier of a purchase-side note, else 0

    TNI_ChaveItem Clone() const { return *this; }
    // Copies the seven values of the source; a null source leaves the key unchanged.
    void SetChaveItem(const TNI_ChaveItem* origem);

    bool operator==(const TNI_ChaveItem&) const = default;
};

// Key of an ICMS adjustment entry: the item key and the adjustment operator.
class TNI_ChaveItemAjuste {
public:
    std::int16_t lct_fg = 0;
    std::int16_t lct_base_oper = 0;
    std::int16_t lct_tipo = 0;
    std::int32_t lct_nota = 0;
    QString lct_serie;
    std::int32_t lct_seq = 0;
    std::int64_t lct_codigo_participante = 0;
    std::uint8_t lct_operador = 0;  // in a delete, 0 is every operator; the system writes 13

    static constexpr std::uint8_t kOperadorSistema = 13;

    TNI_ChaveItemAjuste Clone() const { return *this; }
    // Copies all eight values; a null source leaves the key unchanged.
    void SetChaveItem(const TNI_ChaveItemAjuste* origem);
    // Copies the seven values of an item key and sets the operator; a null item key changes
    // nothing, not even the operator.
    void SetChaveItemToAjuste(const TNI_ChaveItem* origem, std::uint8_t operador);
    std::uint8_t Get_Operador() const { return lct_operador; }
    void setOperadorCodigo(std::uint8_t operador) { lct_operador = operador; }

    bool operator==(const TNI_ChaveItemAjuste&) const = default;
};

// Every entry: a key of its own, created with it, then the values of its table.
#define MRQ_TNI_LCTO(Classe)                    \
    std::shared_ptr<Classe> Clone() const {     \
        return std::make_shared<Classe>(*this); \
    }                                           \
    bool operator==(const Classe&) const = default;

// lctcfop
class TNI_LctoCFOP {
public:
    TNI_ChaveItem Chave;
    std::int16_t lct_cfop_lcto = 0;
    std::int16_t lct_origem_mercadoria = 0;
    std::uint8_t old_lct_tipo_tributacao = 2;  // fiscal-book taxation kind, derived on reading
    std::int16_t old_lct_cod_tributacao = 0;   // taxation-kind override, not stored
    std::int16_t lct_cst_csosn = 0;            // CST or CSOSN number: 0 to 90, 101 to 900
    std::int16_t lct_cst_pis = 0;
    std::int16_t lct_cst_cofins = 0;
    MRQ_TNI_LCTO(TNI_LctoCFOP)
};

// lctpc; the legal-provision code lives in the family's item information table.
class TNI_LctoPisCofins {
public:
    TNI_ChaveItem Chave;
    Currency lct_base_pis, lct_perc_pis, lct_valor_pis;
    Currency lct_base_cofins, lct_perc_cofins, lct_valor_cofins;
    std::int32_t codigo_lei_piscofins = 0;
    MRQ_TNI_LCTO(TNI_LctoPisCofins)
};

// lcticms
class TNI_LctoICMS {
public:
    TNI_ChaveItem Chave;
    std::uint8_t lct_tipo_icms = 1;  // ICMS kind 0 to 8
    std::uint8_t lct_modalidade_bc = 0;
    Currency lct_perc_reducao_bc, lct_valor_bc, lct_perc, lct_valor_operacao;
    Currency lct_perc_diferimento, lct_valor_diferido, lct_valor_icms;
    MRQ_TNI_LCTO(TNI_LctoICMS)
};

// lctfcp
class TNI_LctoFCP {
public:
    TNI_ChaveItem Chave;
    Currency lct_valor_bc, lct_perc_fcp, lct_valor_fcp;
    MRQ_TNI_LCTO(TNI_LctoFCP)
};

// lcticmsst
class TNI_LctoICMSST {
public:
    TNI_ChaveItem Chave;
    std::uint8_t lct_tipo_icms_st = 0;  // 0 to 3
    std::uint8_t lct_modalidade_bc_st = 0;
    Currency lct_mva_st, lct_pmc_st, lct_perc_reducao_bc;
    Currency lct_base_icms_st, lct_perc_icms_st, lct_valor_icms_st;
    MRQ_TNI_LCTO(TNI_LctoICMSST)
};

// lctfcpst
class TNI_LctoFCPST {
public:
    TNI_ChaveItem Chave;
    Currency lct_valor_bc_st, lct_perc_fcp_st, lct_valor_fcp_st;
    MRQ_TNI_LCTO(TNI_LctoFCPST)
};

// lcticmsstret
class TNI_LctoICMSSTRet {
public:
    TNI_ChaveItem Chave;
    Currency lct_valor_bc_st_ret, lct_perc_icms_st_ret, lct_valor_icms_st_ret;
    Currency lct_valor_icms_substituto;
    MRQ_TNI_LCTO(TNI_LctoICMSSTRet)
};

// lctfcpstret
class TNI_LctoFCPSTRet {
public:
    TNI_ChaveItem Chave;
    Currency lct_valor_bc_st_ret, lct_perc_fcp_st_ret, lct_valor_fcp_st_ret;
    MRQ_TNI_LCTO(TNI_LctoFCPSTRet)
};

// lctdesoneracao
class TNI_LctoDesoneracao {
public:
    TNI_ChaveItem Chave;
    Currency lct_valor_desoneracao;
    std::uint8_t lct_codigo_motivo = 0;
    MRQ_TNI_LCTO(TNI_LctoDesoneracao)
};

// lctiss
class TNI_LctoServicoISS {
public:
    TNI_ChaveItem Chave;
    Currency lct_base_iss, lct_deducao_bc_iss, lct_perc_iss, lct_valor_issqn;
    std::int32_t lct_municipio_incidencia = 0;
    std::int32_t lct_cnae = 0;
    QString lct_servico_11603;
    QString lct_codigo_municipio;
    MRQ_TNI_LCTO(TNI_LctoServicoISS)
};

// lctajusteicms
class TNI_LctoAjusteICMS {
public:
    TNI_ChaveItemAjuste Chave;
    std::int64_t lct_cod_mensagem = 0;
    QString lct_desc_complementar;
    QString lct_cod_ajuste;
    QString lct_desc_complementar_ajuste;
    Currency lct_aliq_icms, lct_base_icms, lct_valor_icms, lct_valor_outros;
    MRQ_TNI_LCTO(TNI_LctoAjusteICMS)
};

// estlctcredsimples (participant column lct_cod_forn)
class TNI_LctoCreditoICMSSN {
public:
    TNI_ChaveItem Chave;
    Currency lct_aliq_cred_simples, lct_vlr_cred_simples;
    MRQ_TNI_LCTO(TNI_LctoCreditoICMSSN)
};

// estlct6c for purchase-side notes; estlct4t (freight, insurance, expenses) for transfers.
class TNI_LctoExtras {
public:
    TNI_ChaveItem Chave;
    Currency lct_vlr_frete, lct_vlr_seguro, lct_vlr_despesa, lct_vlr_repasse, lct_vlr_gnre;
    Currency lct_vlr_ipi_entrada, lct_vlr_ipi_dev, lct_base_st_dev, lct_vlr_st_dev;
    Currency lct_base_fcp_st_dev, lct_vlr_fcp_st_dev;
    MRQ_TNI_LCTO(TNI_LctoExtras)
};

// partilhaicmsitens (sale-side notes)
class TNI_LctoPartilhaICMS {
public:
    TNI_ChaveItem Chave;
    QString lct_uf_destino;
    Currency lct_perc_partilha_uf_destino, lct_aliq_icms_uf_destino;
    Currency lct_vlr_partilha_icms_uf_origem, lct_vlr_partilha_icms_uf_destino;
    Currency lct_aliq_fundo_pobreza, lct_vlr_fundo_pobreza;
    MRQ_TNI_LCTO(TNI_LctoPartilhaICMS)
};

// lcticmsefetivo
class TNI_LctoICMSEfetivo {
public:
    TNI_ChaveItem Chave;
    Currency lct_base, lct_aliquota, lct_valor;
    MRQ_TNI_LCTO(TNI_LctoICMSEfetivo)
};

// lcticmsisencao
class TNI_LctoICMSIsencao {
public:
    TNI_ChaveItem Chave;
    std::uint8_t lct_tipo_icms = 1;
    std::uint8_t lct_modalidade_bc = 0;
    Currency lct_valor_bc, lct_perc_icms, lct_valor_icms;
    Currency lct_perc_isencao_parcial;
    std::int32_t lct_regra_isencao_parcial = 0;
    MRQ_TNI_LCTO(TNI_LctoICMSIsencao)
};

// lctdesoneracaost
class TNI_LctoDesoneracaoST {
public:
    TNI_ChaveItem Chave;
    Currency lct_valor_desoneracao;
    std::uint8_t lct_codigo_motivo = 0;
    MRQ_TNI_LCTO(TNI_LctoDesoneracaoST)
};

// lctfcpdiferimento
class TNI_LctoFCPDiferimento {
public:
    TNI_ChaveItem Chave;
    Currency lct_valor_operacao, lct_perc_diferimento, lct_valor_diferido, lct_valor_efetivo;
    MRQ_TNI_LCTO(TNI_LctoFCPDiferimento)
};

// nfelctterceiros: the item as the supplier's own document describes it.
class TNI_LctoTerceiros {
public:
    TNI_ChaveItem Chave;
    QString lct_codigo_prod_forn;
    QString lct_nome_produto;
    QString lct_ean_forn;
    std::int16_t lct_cfop = 0;
    std::int32_t lct_ncm = 0;
    std::int16_t lct_ex = 0;
    QString lct_cest;
    std::int16_t lct_origem_mercadoria = 0;
    Currency lct_qtde;
    double lct_valor_unitario = 0.0;  // floating point, as the supplier's document gives it
    Currency lct_valor_total_bruto;
    Currency lct_valor_desconto;
    std::int16_t lct_indicador_total = 0;
    Currency lct_valor_frete, lct_valor_seguro, lct_valor_despesa;
    QString lct_numero_pedido;
    std::int32_t lct_numero_item_pedido = 0;
    bool lct_producao_relevante = false;
    QString lct_cnpj_fabricante;
    QString lct_codigo_beneficio;
    QString lct_info_adicional;  // without the 255-character limit
    QString lct_unidade_com;
    QString lct_ean_trib;
    QString lct_unidade_trib;
    Currency lct_qtde_trib;
    Currency lct_vlr_unitario_trib;
    MRQ_TNI_LCTO(TNI_LctoTerceiros)
};

#undef MRQ_TNI_LCTO

// The nineteen entries of one item. An empty slot means the item has no row in that table. The
// slot order is the order in which the controller writes and deletes.
class TNI_NotaImposto_Item {
public:
    // With entries: the nineteen entries are created, each with its own empty key.
    explicit TNI_NotaImposto_Item(bool comLancamentos);

    // 1 after construction; 0 asks the controller to derive the ICMS kind of a purchase-side item
    // that carries the supplier's item data.
    std::int16_t TipoICMSDefinido = 1;

    std::shared_ptr<TNI_LctoTerceiros> Terceiros;
    std::shared_ptr<TNI_LctoCFOP> CFOP;
    std::shared_ptr<TNI_LctoPisCofins> PisCofins;
    std::shared_ptr<TNI_LctoICMS> ICMS;
    std::shared_ptr<TNI_LctoFCP> FCP;
    std::shared_ptr<TNI_LctoICMSST> ICMSST;
    std::shared_ptr<TNI_LctoFCPST> FCPST;
    std::shared_ptr<TNI_LctoICMSSTRet> ICMSSTRet;
    std::shared_ptr<TNI_LctoFCPSTRet> FCPSTRet;
    std::shared_ptr<TNI_LctoDesoneracao> Desoneracao;
    std::shared_ptr<TNI_LctoServicoISS> ServicoISS;
    std::shared_ptr<TNI_LctoAjusteICMS> AjusteICMS;
    std::shared_ptr<TNI_LctoCreditoICMSSN> CreditoICMSSN;
    std::shared_ptr<TNI_LctoExtras> Extras;
    std::shared_ptr<TNI_LctoPartilhaICMS> PartilhaICMS;
    std::shared_ptr<TNI_LctoICMSEfetivo> ICMSEfetivo;
    std::shared_ptr<TNI_LctoICMSIsencao> ICMSIsencao;
    std::shared_ptr<TNI_LctoDesoneracaoST> DesoneracaoST;
    std::shared_ptr<TNI_LctoFCPDiferimento> FCPDiferimento;

    // A new item whose every present slot holds a deep copy of the source's entry; empty slots stay
    // empty. The copy's TipoICMSDefinido is 1 whatever the source's.
    std::unique_ptr<TNI_NotaImposto_Item> Clone() const;

    // Calls f on every slot in slot order (the controller's write and delete order).
    template <typename F>
    void ParaCadaSlot(F&& f) {
        paraCada(*this, f);
    }
    template <typename F>
    void ParaCadaSlot(F&& f) const {
        paraCada(*this, f);
    }

private:
    template <typename Self, typename F>
    static void paraCada(Self& s, F& f) {
        f(s.Terceiros), f(s.CFOP), f(s.PisCofins), f(s.ICMS), f(s.FCP), f(s.ICMSST), f(s.FCPST),
            f(s.ICMSSTRet), f(s.FCPSTRet), f(s.Desoneracao), f(s.ServicoISS), f(s.AjusteICMS),
            f(s.CreditoICMSSN), f(s.Extras), f(s.PartilhaICMS), f(s.ICMSEfetivo), f(s.ICMSIsencao),
            f(s.DesoneracaoST), f(s.FCPDiferimento);
    }
};
