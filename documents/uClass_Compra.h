#pragma once
// Entry-side notes (estlct1c header with estlct4c, estlct2c items, estlct3c/estlct6c item taxes,
// cprinf1/cprinf2 information): the records of those rows, the two key texts, the series rule and
// the freight modality maps. The operation kinds and the key are the master data's
// (masterdata/RegistrosNota.h). Unlike the other sides, the supplier is part of every key.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Currency.h"
#include "framework/uClass_Base.h"
#include "masterdata/RegistrosNota.h"

class TClass_Filial;
struct TReg_ChaveTransf;

// Entry-note header: the estlct1c row and its estlct4c part.
struct TReg_ESTLCT1c : TReg_ChaveCompra {
    QDateTime DataLancamento;  // lct_dt_emissao
    QDateTime DataEmissaoNF;   // lct_dt_emissao_nf
    std::int32_t NaturezaOperacao = 0;
    Currency ValorNota;
    Currency Desconto;
    Currency BaseICMS;
    Currency ValorICMS;
    Currency PercICMS;
    Currency ValorIsento;
    Currency BaseICMSRetido;
    Currency ValorICMSRetido;
    std::int32_t ModalidadePgto = 0;
    QString Duplicata;
    QString Usuario;
    QString Hora;
    std::int32_t Grupo = 0;
    std::int32_t Conta = 0;
    std::int32_t TD = 0;
    std::int32_t LP = 0;  // estlct4c
    std::int32_t FGOrigem = 0;
    Currency DespesasAcessorias;
    Currency ValorFrete;
    std::uint8_t TipoFrete = 1;  // freight modality, stored as the NF-e code
    Currency ValorSeguro;
    Currency ValorServico;
    Currency DespesasFinanceiras;
    Currency ValorIPI;
    Currency ValorRepasse;
    QString DataCancelamento;
    bool Cancelada = false;
    Currency ValorItens;
    bool TodosConectados = false;  // lct_todos_zarivovdos
    std::int32_t Conferido = 0;
    std::int32_t IndiceFornecedor = -1;
    QString Modelo;  // "55" for an NF-e
    QString ChaveNFe;
    double VersaoLayoutNFe = 3.10;  // not stored by this class
    QDateTime DataEscrituracao;
    std::int32_t DesoneracaoTotalNF = 0;
    std::int32_t OrigemLcto = 0;
    Currency BCICMSTotal;
    Currency ValorICMSTotal;
    Currency ValorTotalDesoneracao;
    Currency BCFCPTotal;
    Currency FCPTotal;
    Currency FCPSTTotal;
    Currency BCICMSSTRetidoAnt;
    Currency ICMSSTRetidoAnt;
    Currency BCFCPSTRetidoAnt;
    Currency FCPSTRetidoAnt;
    Currency ValorTotalBrutoProd;
    Currency ValorImpostoImportacao;
    Currency ValorTotalIPI;
    Currency ValorIPIDevolvido;
    QString InfoComplementar;  // long text
};

// Item of an entry note.
struct TReg_ESTLCT2c {
    std::int32_t Produto = 0;  // 0 or less when the item has none
    std::int32_t ProdutoFornecedor = 0;
    std::int32_t Sequencia = 0;
    std::int32_t Quantidade = 0;
    Currency ValorTotal;
    Currency ValorDesconto;
    Currency PercDesconto;
    Currency TipoProduto;
    std::int32_t Laboratorio = 0;
    QString Tributacao;     // a stored value reading 0 becomes "11"
    QString CodigoBarras;   // not stored
    QString Lote;           // at most 13 characters stored
    std::int32_t CFOP = 0;  // stored only when above 0
    std::int32_t QtdeLancada = 0;
    std::int32_t FracaoLancada = 0;
    std::uint8_t TipoFracao = 0;
    Currency ValorDesoneracao;
    Currency ValorIPIDevolvido;
    Currency ValorCredSimples;
    QString CodigoProdFornecedor;
};

// Taxes of one item.
struct TReg_ESTLCT3c : TReg_ChaveCompra {
    std::int32_t Sequencia = 0;
    std::int32_t CodTributacao = 0;
    std::uint8_t TipoTributacao = 0;
    std::uint8_t OrigemMercadoria = 0;  // 0 to 8
    std::uint8_t CST = 0;               // CST/CSOSN index 0 to 20
    Currency ValorIPI;
    QString CFOPEntrada;  // lctcfop.lct_cfop_lcto (read only)
    Currency BaseCOFINS, AliqCOFINS;
    std::uint8_t CSTCOFINS = 0;
    Currency BasePIS, AliqPIS;
    std::uint8_t CSTPIS = 0;
    std::int32_t Informacao3 = 0;
    Currency ValorFrete, ValorSeguro, ValorDespesa, ValorRepasse, ValorGNRE;
    Currency AliqCredSimples, ValorCredSimples;
    Currency ValorIPIDevolvido, BaseSTDevolvido, ValorSTDevolvido;
    Currency ValorIPIEntrada;
    Currency BaseFCPSTDevolvido, ValorFCPSTDevolvido;
    Currency ValorRetido;                    // without FCP-ST
    Currency BaseICMS, AliqICMS, ValorICMS;  // rate and value without FCP
    Currency ValorFCP, AliqFCP;
    Currency ValorFCPST;
    Currency ValorFCPSTRetido;
    Currency BaseST, ValorST;      // value without FCP-ST
    QString TipoICMS, TipoICMSST;  // read only
};

struct TReg_CPRINF1 {
    std::int32_t FG = 0;
    TOperacaoCompra Tipo = TOperacaoCompra::Compra;
    std::int32_t Nota = 0;
    std::int32_t Fornecedor = 0;
    QString Serie;
    std::uint8_t Operacao = 0;  // cpr_operacao
    QString Info;               // cpr_str_info
};

struct TReg_CPRINF2 {
    std::int32_t FG = 0;
    TOperacaoCompra Tipo = TOperacaoCompra::Compra;
    std::int32_t Nota = 0;
    std::int32_t Fornecedor = 0;
    std::int32_t Sequencia = 0;
    std::uint8_t Operacao = 0;
    QString Info;
    QString Serie;
};

// Fraction kind of an item (estfracaolct).
struct TReg_ESTFRACAOLCT {
    TReg_ChaveCompra Chave;
    std::int32_t Sequencia = 0;
    std::uint8_t TipoFracao = 3;
};

class TClass_Compra : public TClass_Base, public TTiposNotaCompra {
public:
    explicit TClass_Compra(int canal);
    ~TClass_Compra() override;

    static QString Get_TiposEmissaoPropria_M1();
    static QString Get_TiposEmissaoPropria_NFe();

    // Fixed width (fixo): branch 4, type code 2, number 8, supplier 6 zero-filled, then the series
    // blank-filled to 3 when host parameter 214 is "1", else to 2. A piece that does not fit is
    // refused. Separated: the five values as plain decimal texts joined by "@".
    static QString Get_ChaveNota(const TReg_ChaveCompra& chave, bool fixo);
    static TReg_ChaveCompra Decode_ChaveNota(const QString& texto);
    static QString Formata_Serie(TOperacaoCompra tipo, const QString& serie);
    static bool Compara_ChaveNota(const TReg_ChaveCompra& a, const TReg_ChaveCompra& b);

    // Freight type to NF-e code: 0-4 kept, anything else 9; back: 0-4 kept, anything else 5; without
    // the own-transport values: 0 and 3 give 0, 1 and 4 give 1, 2 gives 2, anything else 9.
    static int Get_ModalidadeFrete(int tipoFrete);
    static int Get_ModalidadeFrete_ByCodigo(int codigo);
    static int Get_ModalidadeFrete_SemProprio(int tipoFrete);

    static void Init_RegistroCapa(TReg_ESTLCT1c& capa);
    static void Init_ESTFRACAOLCT(TReg_ESTFRACAOLCT& fracao);

    TReg_ESTLCT1c Get_RegistroCapa() const { return capa_; }
    int Get_QtdeItensNF() const { return static_cast<int>(itens_.size()); }
    // A copy of item n (from 0); n outside the list raises the list's index error.
    void Get_Lista_Itens_Nota(int n, TReg_ESTLCT2c& item, QString& status) const;
    int Get_QtdeInfoTributo() const { return static_cast<int>(tributos_.size()); }
    // A copy of tax record n; "<.EOF.>" and the output untouched when n is outside the list.
    void Get_InfoTributo(int n, TReg_ESTLCT3c& tributo, QString& status) const;
    // Database connection id of the object's channel; 0 when the statement gives no row.
    int Get_IdConexao();

    // Asks the central server whether the entry note is locked or already posted by another
    // branch: "" when it may be posted, else the message to show. Only the kinds that receive
    // goods from outside are asked.
    QString GetTravaNota_byWEB(const TReg_ChaveCompra& chave);

    // ---- numbering, header posting and reading (inside the caller's transaction) ----

    // Last number of the kind's counter, at least 1. The branch's counter row stays locked until
    // the caller's transaction ends; a branch without a row gets one. Kind 15 reads the branch
    // series without a lock. A kind without a counter raises.
    int Get_SequenciaLcto(int filial, TOperacaoCompra tipo);
    void Set_SequenciaLcto(int filial, TOperacaoCompra tipo, QString& status, int numero);
    QString Valida_InformacaoCapa(const TReg_ESTLCT1c& capa) const;
    // Posts estlct1c and estlct4c after the checks, then the KV7 and accounting pendencies of the
    // kind. Sets the current type code for the items that follow.
    void Lancar_CapaNota_Fiscal(const TReg_ESTLCT1c& capa, bool verificaTrava, QString& status,
                                bool desoneracaoNoDesconto);
    // Loads one header; with `qualquerTipo` a kind other than 1 also finds the note stored as
    // Compra por Transf.
    void Consultar(const TReg_ChaveCompra& chave, bool comFornecedor, bool qualquerTipo, QString& status);
    void Preencher_RegistroCapa(TReg_ESTLCT1c& capa);
    // Financial expenses and lp code from the cprinf1 text "<expenses>#LP:<lp>" of older postings.
    void getFieldsByCPRINF1(const TReg_ChaveCompra& chave, Currency& despesasFinanceiras, int& lp);
    bool isVariasNotas() const { return variasNotas_; }

    // ---- items, item taxes and information rows ----

    QString Valida_InformacaoItens(const TReg_ESTLCT2c& item) const;
    // Posts one item under the current type code, with its KV7 product pendency and fraction kind.
    void Lancar_ItensNota_Fiscal(const TReg_ESTLCT1c& capa, const TReg_ESTLCT2c& item, QString& status);
    void Gravar_ESTFRACAOLCT(const TReg_ESTFRACAOLCT& fracao, QString& status);
    // `cfops`: CFOP codes joined by commas, or empty for every item.
    void Carregar_Lista_ItensNF(const TReg_ChaveCompra& chave, bool soSemCodigo, bool porDescricao,
                                const QString& cfops, bool comCodProdForn, QString& status);
    int Get_CFOPs_Nota(const TReg_ESTLCT1c& capa, bool principal);
    void Lancar_InfoTributoNota_Fiscal(const TReg_ESTLCT1c& capa, const TReg_ESTLCT3c& tributo,
                                       QString& status);
    void Carregar_Lista_InfoTributoNF(const TReg_ChaveCompra& chave, bool comLancamentos, QString& status);

    void Lancar_Info_CPRINF1(const TReg_CPRINF1& info, QString& status);
    // The text cut to `capacidade` characters; "<.EOF.>" without a row.
    void Consultar_Info_CPRINF1(const TReg_CPRINF1& info, QString& texto, QString& status,
                                int capacidade = 255);
    void Lancar_Info_CPRINF2(const TReg_CPRINF2& info, QString& status);
    void Consultar_Info_CPRINF2(const TReg_CPRINF2& info, QString& texto, QString& status,
                                int capacidade = 255);
    void Excluir_Info_CPRINF2(const TReg_CPRINF2& info, QString& status);
    // At note level the cprinf1 rows of the note; otherwise its cprinf2 and cprinf2aux rows (of one
    // item when `sequencia` is above 0).
    void Excluir_Info_CPRINF_ByNota(const TReg_ChaveCompra& chave, int sequencia, QString& status,
                                    bool nivelNota);

    // ---- type change of an entry note ----

    // Rewrites every row of the entry note under the new kind (1, 7 or 17 only) and links it to
    // the transfer note again. Runs inside the caller's transaction: any failure leaves a status
    // that is not empty, and the caller rolls back.
    void Atualiza_TiposNFe(TReg_ChaveCompra chave, const TReg_ChaveTransf& chaveTransf,
                           TOperacaoCompra antigo, TOperacaoCompra novo, QString& status);

    int Get_TipoAtual() const { return tipoAtual_; }
    const TReg_ESTFRACAOLCT& Get_FracaoPadrao() const { return fracaoPadrao_; }
    TClass_Filial& Filial() { return *filial_; }

protected:
    // The KV7 and accounting pendencies of a posted header: "" or the message.
    QString Lancar_PendenciasCapa(const TReg_ESTLCT1c& capa, const QString& serie);
    // The current row of the item and tax lists; a tax row whose CST cannot be read gives its message.
    TReg_ESTLCT2c Le_ItemNF(bool porDescricao, bool comCodProdForn) const;
    QString Le_TributoNF(bool comLancamentos, TReg_ESTLCT3c& tributo) const;
    // Checks of the information rows: "" or the complaint.
    static QString Valida_ChaveInfo(std::int32_t fg, std::int32_t nota, std::int32_t fornecedor,
                                    const QString& serie, const QString& rotuloSerie);
    // The steps of the type change between the checks and the finishing steps.
    void Reescreve_TipoNFe(const TReg_ChaveCompra& chave, const TReg_ChaveTransf& chaveTransf,
                           TOperacaoCompra novo, QString& status);

    int tipoAtual_ = 0;
    TReg_ESTLCT1c capa_;
    bool variasNotas_ = false;
    std::vector<TReg_ESTLCT2c> itens_;
    std::vector<TReg_ESTLCT3c> tributos_;
    TReg_ESTFRACAOLCT fracaoPadrao_;
    std::unique_ptr<TClass_Filial> filial_;  // on channel 3, for the branch series of kind 15
};
