#pragma once
// The note records that the CFOP rules, the lots and the posting classes share: the operation kinds
// of each side with their stored type codes (lct_tipo), names and per-kind rules, the note keys and
// the sale-side header. Each posting class offers the maps of its side as its own static members
// (TClass_Compra::Get_NumTipo is TTiposNotaCompra::Get_NumTipo), so the refusal texts name it.

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>

#include "framework/Currency.h"

// ---- entry side ----

// Purchase operation kind; the stored type code comes from Get_NumTipo.
enum class TOperacaoCompra : std::uint8_t {
    Compra = 0,             // 1
    CompraPorTransf,        // 2
    AjusteEntrada,          // 3
    Perdas,                 // 4
    Bonificacao,            // 5
    DevMerc,                // 6
    PreCompraMnl,           // 7
    PreCompraPorTransf,     // 8
    PreCompraTeleProc,      // 9
    PreCompraPedidoCpr,     // 10
    DevMercMod01,           // 11
    PerdasMod01,            // 12
    OutrasEntradas,         // 13
    DevMercNFe,             // 14
    PerdasNFe,              // 15
    PercasVctoRICMSSP,      // 16
    PrePedidoOfertas,       // 90
    PreCompraPorTransfNFe,  // 17
    PreNotaBonificacao,     // 18
    PreNotaOutrasEntradas,  // 19
    EntradaICMSMod01,       // 20
    EntradaICMSNFe,         // 21
    EntBalConfrontoM1,      // 22
    EntBalConfrontoNFe,     // 23
    EntradaEscritaFiscal,   // 91
    EstornoDevolucao,       // 24
};

// Note key: the first five fields of the header.
struct TReg_ChaveCompra {
    std::int32_t FG = 0;          // lct_fg
    std::int32_t Nota = 0;        // lct_nota
    std::int32_t Fornecedor = 0;  // lct_cod_forn (participant of an own-issue note)
    TOperacaoCompra Tipo = TOperacaoCompra::Compra;
    QString Serie;  // lct_serie, normalised by Formata_Serie before every use in SQL
};

// The maps of the entry side; TClass_Compra offers them as its own.
struct TTiposNotaCompra {
    // Others raise "Erro em TClass_Compra.Get_NumTipo Operação nao definida".
    static int Get_NumTipo(TOperacaoCompra tipo);
    // Codes 1 to 24, 90 and 91; others raise "Erro em TClass_Compra.Get_Operacao_ByNumTipo Tipo não
    // definido".
    static TOperacaoCompra Get_Operacao_ByNumTipo(int numTipo);
    // Others raise "Erro em TClass_Compra.Get_NomeTipo Operação nao definida".
    static QString Get_NomeTipo(TOperacaoCompra tipo);
    // Kinds whose series Formata_Serie keeps as typed (the notes the branch issues itself).
    static bool isSerieMantida(TOperacaoCompra tipo);
    // Kinds whose header posting queues the KV7 pendency, and the accounting pendency.
    static bool isPendenciaKV7(TOperacaoCompra tipo);
    static bool isPendenciaContabil(TOperacaoCompra tipo);
};

// KV7 integration code of a purchase kind (26 or 27); the kinds without one raise
// "Erro em get_NSUKV7_Operation: Operação nao definida".
int get_NSUKV7_Operation(TOperacaoCompra tipo);

// ---- sale side ----

// Operation of a sale-side document. Ordinal 5 (Geral) is a filter value without a type code.
enum class TOperacaoVenda : std::uint8_t {
    VendaFormularioM1 = 0,    // 8
    CupomFiscal,              // 5
    VendaConsumidorMod02,     // 1
    RetornoCliente,           // 7
    PreVenda,                 // 9
    Geral,                    // none
    Orcamento,                // 10
    NotaConvenio,             // 2
    RetornoClienteM1,         // 6
    VendaConsumidorMod02_13,  // 13, same name as ordinal 2
    VendaNFe,                 // 4
    RetornoClienteNFe,        // 3
    NotaConvenioNFe,          // 11
    HomologacaoNFe,           // 12
    CancelamentoServico,      // 99
    NFCe,                     // 14
    HomologacaoNFCe,          // 16
    SAT,                      // 15
    HomologacaoSAT,           // 17
    NFSe,                     // 18
    NFComplTerceiros,         // 19
    NFComplPropriaSaida,      // 21
    NFComplPropriaEntrada,    // 20
    RequisicaoVenda,          // 22
};

// Header sub-kind, stored as lct_oper 0, 1, 5, 8, 7 and 3; a reverted cancellation stores 7.
enum class TOperVenda : std::uint8_t {
    Oper0 = 0,
    Oper1,
    Oper5,
    Oper8,
    EstornoCancelamento,  // 7
    Oper3,
};

// Offer-coverage discount: five amounts.
struct TReg_DescontoCO {
    std::array<Currency, 5> Valores{};
};

struct TReg_TeleEntrega {
    QString Fone;             // ped_tel_fone
    QString Endereco;         // ped_tel_end
    std::int32_t Bairro = 0;  // ped_tel_bairro
    QString NomeBairro;       // bai_nome
    std::int32_t Regiao = 1;  // ped_tel_regiao / bai_regiao
    QString NomeRegiao;       // reg_regiao
    std::int32_t Cidade = 0;  // ped_tel_cidade
    QString Complemento;
    QString PontoReferencia;  // ped_tel_prox
    QString Obs1;
    QString Obs2;
    Currency Troco;                 // ped_tel_troco
    std::int32_t OpcaoEntrega = 0;  // ped_tel_opcao_entrega
    QDateTime DataNegociada;        // ped_tel_dt_negociada
    QString HoraNegociada;          // ped_tel_hr_negociada
};

// Note key: the first four fields of the header.
struct TReg_ChaveVenda {
    std::int32_t FG = 0;
    TOperacaoVenda Operacao = TOperacaoVenda::VendaFormularioM1;
    std::int32_t Nota = 0;
    QString Serie = QStringLiteral("--");
};

// Typed note key: the type is the stored code (lct_tipo), as electronic records are keyed.
struct TReg_ChaveNotaTipo {
    std::int32_t FG = 0;
    std::int32_t Nota = 0;
    std::int32_t Tipo = 0;  // stored type code
    QString Serie;
};

// Sale-side header (estped columns for pre-sales, estlct1v columns for notes).
struct TReg_CapaVenda : TReg_ChaveVenda {
    TOperVenda SubTipo = TOperVenda::Oper0;  // lct_oper
    std::int32_t Vendedor = 0;
    QString Empresa;
    QString Cliente;
    QString NomeDependente;
    std::int32_t CodigoDependente = 0;
    QString IdentDependente;
    QDateTime DataEmissao;
    std::int32_t NaturezaOperacao = 0;
    Currency ValorNota;
    Currency DescontoPromocao;
    Currency DescontoAVista;
    Currency DescontoConvenio;
    QString Cartao;
    Currency BaseICMSRetido;
    std::array<Currency, 7> BaseICMS{};
    std::array<Currency, 7> ValorICMS{};
    std::array<Currency, 7> PercICMS{};
    Currency BaseICMSNaoTributado;
    Currency BaseICMSIsento;
    Currency BaseICMSSuspenso;
    Currency ValorComissao;
    std::int32_t ModalidadePgto = 0;
    QString NomeModalidadePgto;
    QString Duplicata;
    QString Hora;
    std::int32_t Grupo = 0;
    std::int32_t Conta = 0;
    std::int32_t TD = 0;
    bool TeleEntrega = false;
    Currency SomaCMV;
    Currency SomaCMVContabil;
    QString SerieECF;
    std::int32_t Situacao = 0;
    bool EmProcesso = false;
    QString PrescricaoMedica;
    QString PsiRazao;
    QString PsiRazaoComprador;
    QString PsiFone;
    QString DataCancelamento;  // dd/mm/yyyy; empty when not cancelled
    QString NFBloqueioCancelamento;
    bool Cancelada = false;
    QString ClienteBalcao;
    QString TextoAdicional;  // neither posted nor read by this class
    QString NSUOperadora;
    Currency PercDescontoBalcao;
    QString Matricula;
    QString Requisicao;
    Currency Pontos;
    bool SemPosVenda = false;
    bool SemAtualizarCliente = false;
    std::int32_t CondicaoPgto = 0;
    std::int32_t Gerente = 0;
    bool AConferir = false;
    bool TemCRM = false;
    Currency ValorEntrada;
    Currency ValorEntradaCheque;
    Currency ValorEntradaCartao;
    Currency MaiorCompra;
    QString Usuario;
    std::int32_t ViasImpressao = 0;
    std::int32_t COO = 0;
    QString UsouSenha;
    std::uint8_t ImprimiuCxOnline = 0;
    QString DuplicataLida;
    std::int32_t FGOrigem = 0;
    bool TemDescontoCO = false;
    TReg_DescontoCO DescontoCO;
    bool Impresso = false;
    QString SerieECFGerencial;
    QDateTime DataNegociadaEntrega;
    QString HoraNegociadaEntrega;
    QString FoneEntrega;
    bool AguardandoImpressaoCx = false;
    QDateTime DataImpressaoExpedicao;
    QString HoraImpressaoExpedicao;
    bool PreVendaEditada = false;
    QString AutorizacaoPBM;
    std::array<Currency, 4> ValoresAdicionais{};  // neither posted nor read by this class
    TReg_TeleEntrega Entrega;
};

// The maps of the sale side; TClass_Venda offers them as its own.
struct TTiposNotaVenda {
    // Ordinal 5 and values out of range raise "Erro em TClass_Venda.Get_NumTipo Operação nao definida".
    static int Get_NumTipo(TOperacaoVenda operacao);
    // Others raise "Erro em TClass_Venda.Get_Operacao_ByNumTipo: Operação nao definida".
    static TOperacaoVenda Get_Operacao_ByNumTipo(int numTipo);
    static QString Get_NomeTipo(TOperacaoVenda operacao);
    static int Get_NumOper(TOperVenda oper);
    static TOperVenda Get_Oper_ByNum(int numOper);
};

// KV7 integration code of a sale-side operation; operations without one raise
// "Erro em get_NSUKV7_Operation: Operação nao definida".
int get_NSUKV7_Operation(TOperacaoVenda operacao);

// ---- transfer side ----

// Operation of the transfer screen; the stored type code (lct_tipo) is the ordinal plus one.
enum class TipoOperacaoTransf : std::uint8_t {
    Transferencia = 0,
    TransferenciaMod01,
    AjusteSaida,
    Fidelidade,
    UsoInterno,
    OutrasSaidas,
    OutrasSaidasMod01,
    FidelidadeMod01,
    TransferenciaNFe,
    OutrasSaidasNFe,
    FidelidadeNFe,
    TransferenciaICMSMod01,
    TransferenciaICMSNFe,
    NFeAjusteEntrada,
    NFeAjusteSaida,
};

// Note key: the first four fields of the header.
struct TReg_ChaveTransf {
    std::int32_t FG = 0;    // lct_fg
    std::int32_t Nota = 0;  // lct_nota
    TipoOperacaoTransf Tipo = TipoOperacaoTransf::Transferencia;
    QString Serie = QStringLiteral("--");  // lct_serie; "--" when none
};

// The maps of the transfer side; TClass_Transferencia offers them as its own.
struct TTiposNotaTransf {
    // Type code (kind + 1); any other value raises "Erro em Get_NumTipo: Operação não definida".
    static int Get_NumTipo(TipoOperacaoTransf tipo);
    // Kind of a type code 1-15; others raise "Erro em Get_Oper_ByTipo: Tipo inválido".
    static TipoOperacaoTransf Get_Oper_ByTipo(int numTipo);
    // Display name; others raise "Erro em TClass_Transferencia.Get_NomeTipo Operação nao definida".
    static QString Get_NomeTipo(TipoOperacaoTransf tipo);
};

// ---- complementary NF-e ----

// The codes of the complementary notes; TClass_NFeComplementar offers them as its own.
struct TTiposNotaNFeCompl {
    // The stored type code of a complementary note: 0, 1 and 2 map to themselves; any other kind
    // raises "Erro em TClass_NFeComplementar.Get_NumTipo Operação nao definida".
    static int Get_NumTipo(std::uint8_t tipo);
    static int Get_NumTipo(int tipo);
    // The own-issue complementary types for an SQL in-list: "1,2".
    static QString Get_TiposNota_Str();
};
