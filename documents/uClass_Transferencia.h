#pragma once
// Transfer and other exit notes (estlct1t header, estlct2t items, estlct3t item taxes, trninf1 and
// trninf2 information texts, transplct and transplct1 carrier and cargo): the records of those rows
// and the note key text. The operation kinds and the key are the master data's
// (masterdata/RegistrosNota.h).

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "framework/Currency.h"
#include "framework/uClass_Base.h"
#include "masterdata/RegistrosNota.h"

class TClass_Filial;
struct TReg_ESTLCT1c;

// Header of a transfer note: one estlct1t row plus the operation kind.
struct TReg_ESTLCT1t : TReg_ChaveTransf {
    std::int32_t Vendedor = 0;            // lct_cod_vend
    QString Empresa;                      // lct_empresa (numeric text, bound as integer)
    QString Cliente;                      // lct_cod_cliente (the destination's customer code)
    QDateTime DataEmissao;                // lct_dt_emissao; null is day 0
    std::int32_t NaturezaOperacao = 0;    // lct_nat_oper (the note's CFOP)
    Currency ValorNota;                   // lct_vlr_nota
    Currency CMV;                         // lct_cmv
    Currency SubstTributaria;             // lct_subst_trib
    std::array<Currency, 7> BaseICMS{};   // lct_base_icm1..5 from the first five
    std::array<Currency, 7> ValorICMS{};  // lct_vlr_icm1..5
    std::array<Currency, 7> PercICMS{};   // lct_per_icm1..5
    Currency NaoTributado;                // lct_nao_tributado
    Currency Isento;                      // lct_isento
    Currency Suspenso;                    // lct_suspenso
    QString Usuario;                      // lct_usuario
    QString Hora;                         // lct_hora
    std::int32_t Grupo = 0;               // lct_grupo; null reads 0
    std::int32_t Conta = 0;               // lct_conta; null reads 0
    QString Solicitante;                  // lct_solicitante; first 30 characters stored
    std::int32_t TD = 0;                  // lct_td
    std::int32_t FGOrigem = 0;            // lct_fg_orig
    QString DataCancelamento;             // lct_dt_cancel as dd/mm/yyyy, bound as a date
    bool Cancelada = false;               // lct_cancelada "1"
    Currency ValorFrete;                  // lct_vlr_frete
    std::uint8_t TipoFrete = 5;           // lct_tipo_frete: freight type 0-5, stored as NF-e modality
};

// Item of a transfer note: one estlct2t row.
struct TReg_ESTLCT2t : TReg_ChaveTransf {
    std::int32_t Sequencia = 0;    // lct_seq
    std::int32_t Produto = 0;      // lct_codigo
    std::int32_t Quantidade = 0;   // lct_qtde
    Currency ValorTotal;           // lct_vlr_total
    Currency PrecoVenda;           // lct_preco_venda
    Currency CMV;                  // lct_cmv
    Currency TipoProduto;          // lct_tipo_produto: type code held as a decimal
    std::int32_t Laboratorio = 0;  // lct_laboratorio
    QString Tributacao;            // lct_tributacao; a stored "0" loads as "11"
};

// Tax row of one item: estlct3t plus the Simples Nacional credit and the information code.
struct TReg_ESTLCT3t : TReg_ChaveTransf {
    std::int32_t Sequencia = 0;         // lct_seq
    std::int32_t CodTributacao = 0;     // lct_cod_tributacao
    std::uint8_t TipoTributacao = 0;    // lct_tipo_tributacao
    Currency BaseICMS;                  // lct_base_icms
    Currency AliqICMS;                  // lct_aliq_icms
    Currency ValorICMS;                 // lct_vlr_icms
    Currency BaseST;                    // lct_base_st
    Currency ValorST;                   // lct_vlr_st
    std::uint8_t OrigemMercadoria = 0;  // lct_origem_merc
    std::uint8_t CST = 0;               // lct_cst: CST/CSOSN index 0-20
    QString CFOP;                       // lct_cfop
    Currency BaseCOFINS;                // lct_cofins_base
    Currency AliqCOFINS;                // lct_cofins_aliq
    std::uint8_t CSTCOFINS = 0;         // lct_cofins_cst: PIS/COFINS CST ordinal
    Currency BasePIS;                   // lct_pis_base
    Currency AliqPIS;                   // lct_pis_aliq
    std::uint8_t CSTPIS = 0;            // lct_pis_cst
    std::int32_t CodigoInformacao = 0;  // stored as the item's trninf2 row of kind 0 when not 0
    Currency ValorExtras;               // from the item's extras entry; not stored here
    Currency AliqCredSimples;           // lct_aliq_cred_simples
    Currency ValorCredSimples;          // lct_vlr_cred_simples; row written only when above 0
};

// Information text of a note: one trninf1 row per note and information kind.
struct TReg_TRNINF1 {
    std::int32_t FG = 0;                                          // trn_fg
    TipoOperacaoTransf Tipo = TipoOperacaoTransf::Transferencia;  // trn_tipo = kind + 1
    std::int32_t Nota = 0;                                        // trn_nota
    std::uint8_t Operacao = 0;                                    // trn_operacao: information kind
    QString Serie;                                                // trn_serie (series-in-key only)
    QString Info;                                                 // trn_str_info
};

// Information text of an item: one trninf2 row.
struct TReg_TRNINF2 {
    std::int32_t FG = 0;
    TipoOperacaoTransf Tipo = TipoOperacaoTransf::Transferencia;
    std::int32_t Nota = 0;
    QString Serie;               // trn_serie (always written)
    std::int32_t Sequencia = 0;  // trn_seq: the item's lct_seq
    std::uint8_t Operacao = 0;   // 0 the tax record's information code, 1 the typed product line
    QString Info;                // trn_str_info (200 characters)
};

// Carrier and vehicle of a note: one transplct row.
struct TReg_TRANSPLCT {
    QString Chave;                    // lct_seq: key shared with the cargo row
    std::uint8_t TipoFrete = 5;       // lct_tipo_frete
    std::int32_t Transportadora = 0;  // lct_transp_cod_forn
    QString Placa;                    // lct_veic_placa
    QString UFPlaca;                  // lct_veic_uf
};

// Cargo and freight of a note: one transplct1 row.
struct TReg_TRANSPLCT1 {
    QString Chave;                 // lct_seq (same value as in the carrier row)
    std::int32_t SequenciaNF = 0;  // lct_seq_nf
    std::int32_t FG = 0;           // lct_fg
    std::int32_t Nota = 0;         // lct_nota
    TipoOperacaoTransf Tipo = TipoOperacaoTransf::UsoInterno;
    std::uint8_t Tipo2 = 15;        // not read by this class
    std::int32_t Fornecedor = 0;    // lct_cod_forn
    QString Serie;                  // lct_serie
    std::uint8_t BaseOperacao = 0;  // lct_base_oper: 0 sale, 1 entry, 2 transfer
    std::int32_t Volumes = 0;       // lct_carga_qtde
    QString Especie;                // lct_carga_especie
    QString Marca;                  // lct_carga_marca
    std::int32_t Numeracao = 0;     // lct_carga_numero
    Currency PesoBruto;             // lct_carga_peso_bruto
    Currency PesoLiquido;           // lct_carga_peso_liquido
    Currency PrecoFrete;            // lct_preco_frete; null reads 0
    std::int32_t ContaFrete = 0;    // lct_frete_conta; null reads 0
};

class TClass_Transferencia : public TClass_Base, public TTiposNotaTransf {
public:
    explicit TClass_Transferencia(int canal);
    ~TClass_Transferencia() override;

    // Type codes of the own-issue model 1 and NF-e kinds joined by commas ("2,7,8,12").
    static QString Get_TiposProprios_M1();
    static QString Get_TiposProprios_NFe();

    // Branch 4, type code 2 and number 8 zero-filled, then the series blank-filled to 3 unless it
    // is empty or "--". A piece that does not fit is refused (two notes would share a key).
    static QString Get_ChaveNota(const TReg_ChaveTransf& chave);

    static void Init_RegistroCapa(TReg_ESTLCT1t& capa);
    static void Limpa_RegistroCapa(TReg_ESTLCT1t& capa);
    static void Init_Registros_TRANSPLCT(TReg_TRANSPLCT& transp, TReg_TRANSPLCT1& carga);

    TReg_ESTLCT1t Get_RegistroCapa() const { return capa_; }

    // Rules of the rows read back: the series reads "--" unless the series takes part in the keys;
    // a stored taxation code "0" reads "11"; a flag is set exactly when its column reads "1".
    QString Get_SerieLida(const QString& coluna) const;
    static QString Get_TributacaoLida(const QString& coluna);
    static bool Get_FlagLido(const QString& coluna);

    // ---- numbering and header (everything inside the caller's transaction) ----

    // Counter of the paper (kind 0) or model 1 (kind 1) notes; the row stays locked until the
    // caller's transaction ends. A branch without a counter row gets one, so that the lock holds.
    int Get_SequenciaLcto_NoTransaction(int filial, TipoOperacaoTransf tipo, TClass_Filial* objFilial,
                                        const QString& serie);
    void Set_SequenciaLcto_NoTransaction(int filial, TipoOperacaoTransf tipo, QString& status,
                                         TClass_Filial* objFilial, const QString& serie, int numero);
    void Valida_InformacaoCapa(const TReg_ESTLCT1t& capa, QString& status) const;
    // `chaveLivre`: the caller found this very key (branch, type, number and, with the series in
    // the key, series) free by ConsultarNota in the same transaction, under the counter's lock, so
    // the duplicate check is not asked again.
    void Lancar_CapaNota_Fiscal(const TReg_ESTLCT1t& capa, QString& status, bool chaveLivre = false);
    void ConsultarNota(const TReg_ChaveTransf& chave, QString& status);

    // Asks the central server whether the note number is free: "" when it may be used, else the
    // message to show. NF-e kinds are guarded by the NF-e numbering and are not asked.
    QString FindNotaEmBranco_byWEB(const TReg_ChaveTransf& chave, const QString& flag) const;
    // "TRN" + branch 4 + number 10 + type code 2 (+ series blank-filled to 3 under the series switch).
    QString Get_ChaveWEB(const TReg_ChaveTransf& chave) const;

    // ---- items and item taxes ----

    // Inserts one item row (with the object's current type code, so after the header on the same
    // object) and, for the loyalty kinds, its continuous-use follow-up.
    void Lancar_ItensNota_Fiscal(const TReg_ESTLCT1t& capa, const TReg_ESTLCT2t& item, QString& status);
    // Replaces the tax row of one item, with its Simples credit and its information code.
    void Lancar_InfoImposto_Nota_Fiscal(const TReg_ESTLCT1t& capa, const TReg_ESTLCT3t& imposto,
                                        QString& status);
    // Follow-up key of an item posted at `agora`: minute 2, second 3, millisecond cut to 2, item 3;
    // with the long key switch preceded by branch 4, company 4, customer 10, product 6 and ddmmyy.
    QString Get_ChaveFPC(const TReg_ESTLCT1t& capa, const TReg_ESTLCT2t& item, const QDateTime& agora) const;
    // Loads the items of a note (order 1 or by description: description and presentation; 2:
    // product group, then description; otherwise the item sequence).
    void Carregar_Lista_ItensNF(const TReg_ChaveTransf& chave, bool porDescricao, QString& status,
                                int ordem = -1);
    int Get_QtdeItens() const { return static_cast<int>(itens_.size()); }
    void Get_Lista_Itens_Nota(int indice, TReg_ESTLCT2t& item, QString& status);

    // ---- information and carrier rows ----
    void Lancar_Info_TRNINF1(const TReg_TRNINF1& info, QString& status);
    void Excluir_Info_TRNINF_ByNota(const TReg_ChaveTransf& chave, QString& status);
    void Lancar_Info_TRNINF2(const TReg_TRNINF2& info, QString& status);
    void Excluir_Info_TRNFINF2(const TReg_TRNINF2& info, QString& status);
    // Creates trninf2 when the database lacks it and queues the statement for replication.
    void Cria_Tabela_TRNINF2();

    // Transfer form ("insert ignore") and sale-side form (plain inserts, a duplicate raises).
    void Lancar_Info_TRANSPLCT1(const TReg_TRANSPLCT& transp, const TReg_TRANSPLCT1& carga, QString& status);
    void Lancar_Info_TRANSPLCT1(const TReg_TRANSPLCT& transp, const TReg_TRANSPLCT1& carga,
                                TOperacaoVenda operacao, QString& status);
    // Carrier and cargo of a note of each side; only the rows of that side (base operation 2, 0
    // or 1; and the supplier for an entry note) are read.
    void Get_TRANSPLCT1(const TReg_ESTLCT1t& capa, TReg_TRANSPLCT& transp, TReg_TRANSPLCT1& carga,
                        QString& status);
    void Get_TRANSPLCT1(const TReg_CapaVenda& capa, TReg_TRANSPLCT& transp, TReg_TRANSPLCT1& carga,
                        QString& status);
    void Get_TRANSPLCT1(const TReg_ESTLCT1c& capa, TReg_TRANSPLCT& transp, TReg_TRANSPLCT1& carga,
                        QString& status);

    bool isSerieNaChave() const { return serieNaChave_; }
    bool isChaveLongaFPC() const { return chaveLongaFPC_; }
    // Stored type code of the note last posted by this object; 0 after creation.
    int Get_TipoAtual() const { return tipoAtual_; }

protected:
    bool Nota_JaLancada(const TReg_ESTLCT1t& capa, QString& status);
    void Move_SQL_toRegistroCapa(TReg_ESTLCT1t& capa);
    void Lancar_TRANSPLCT(const TReg_TRANSPLCT& transp, const TReg_TRANSPLCT1& carga, int numTipo,
                          bool ignorarDuplicado);
    void Ler_TRANSPLCT(int filial, int nota, int numTipo, const QString& serie, int baseOper,
                       const int* fornecedor, TReg_TRANSPLCT& transp, TReg_TRANSPLCT1& carga,
                       QString& status);

    // Frees the records of a list.
    void Libera_Lista(std::vector<TReg_ESTLCT2t>& lista) { lista.clear(); }

    bool serieNaChave_ = false;   // host parameter 198 "1"
    bool chaveLongaFPC_ = false;  // host parameter 200 "1"
    int tipoAtual_ = 0;
    TReg_ESTLCT1t capa_;
    std::vector<TReg_ESTLCT2t> itens_;
    int itemAtual_ = -1;
    bool listaCarregada_ = false;  // an item list was loaded at least once
};
