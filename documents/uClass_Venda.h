#pragma once
// Sale-side documents: pre-sales and quotations (estped, estped1) and the notes a branch issues on
// the sale side (estlct1v, estlct2v, ...): header, home delivery and item records, the operation
// kinds with their stored type codes, names and KV7 codes, the header sub-kind and the key texts.

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Currency.h"
#include "framework/uClass_Base.h"

class TClass_ListaPromoTabloide;
class TClass_ListaTabloideBrix;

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

struct TReg_ChaveNotaTipo {
    std::int32_t FG = 0;
    std::int32_t Nota = 0;
    std::int32_t Tipo = 0;  // stored type code
    QString Serie;
};

struct TReg_ChaveNotaVenda {
    std::int32_t FG = 0;
    TOperacaoVenda Operacao = TOperacaoVenda::VendaFormularioM1;
    std::int64_t Nota = 0;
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

// Sale-side item.
struct TReg_ItemVenda {
    std::int32_t Produto = 0;
    std::int32_t VendedorItem = 0;
    std::int32_t Tipo = 0;  // lct_tipo of the note read
    std::int32_t Nota = 0;
    std::int32_t Sequencia = 0;
    QString Serie;
    std::int32_t Quantidade = 0;
    Currency ValorTotal;
    Currency ValorDesconto;
    Currency PercDesconto;
    Currency PrecoUnitario;
    Currency CMV;
    Currency Comissao;
    Currency TipoProduto;
    std::int32_t Laboratorio = 0;
    QString Tributacao;
    std::uint8_t TipoDesconto = 0;
    Currency QtdeDiaria;
    QDateTime DataTermino;
    QString CodigoBarras;
    bool UsoContinuo = false;
    std::int32_t PBM = 0;
    Currency ComissaoOriginal;
    QString ReducaoComissao;
    QString Descricao;  // stored cut to 40 characters
    std::int32_t GrupoPrincipal = 0;
    std::int32_t FG = 0;
    QString TextoOrigem;
    TReg_DescontoCO DescontoCO;
    bool Cancelado = false;
    QString CodigoBarrasDigitado;
    Currency SubsidioPBM;
    QString CodigoBarrasVenda;
};

class TClass_Venda : public TClass_Base {
public:
    // Channel 5 is refused with "Não utilizar a tabela 5 na classe TClass_Venda".
    explicit TClass_Venda(int canal);
    ~TClass_Venda() override;

    // Ordinal 5 and values out of range raise "Erro em TClass_Venda.Get_NumTipo Operação nao definida".
    static int Get_NumTipo(TOperacaoVenda operacao);
    // Others raise "Erro em TClass_Venda.Get_Operacao_ByNumTipo: Operação nao definida".
    static TOperacaoVenda Get_Operacao_ByNumTipo(int numTipo);
    static QString Get_NomeTipo(TOperacaoVenda operacao);
    static int Get_NumOper(TOperVenda oper);
    static TOperVenda Get_Oper_ByNum(int numOper);
    // ped_tipo_lcto of a pre-sale: Pré-Venda 0, Orçamento 1, other operations -1; reading back, 1 is
    // Orçamento and anything else Pré-Venda.
    static int Get_TipoLctoPedido(TOperacaoVenda operacao);
    static TOperacaoVenda Get_Operacao_ByTipoLctoPedido(int tipoLcto);
    // Type codes of the paper sale notes ("8,6,2") and of the sale NF-e notes ("4,3,11").
    static QString Get_TiposNotaPapel();
    static QString Get_TiposNotaNFe();

    // Branch 4, type code 2, number 8 zero-filled and the series blank-filled to 3: 17 characters.
    // A piece that does not fit is refused.
    static QString Get_ChaveNota(const TReg_ChaveVenda& capa);
    // Characters 1-4 branch, 5-6 type code, 7-14 number, 15-17 the series (trimmed; "--" when absent).
    static TReg_ChaveVenda Decode_ChaveNota(const QString& chave);
    static TReg_ChaveNotaTipo Get_ChaveNotaTipo_ByChave(const QString& chave);
    static TReg_ChaveNotaTipo Get_ChaveNotaTipo_ByCapa(const TReg_CapaVenda& capa);
    static TReg_ChaveNotaTipo Get_ChaveNotaTipo_ByItem(const TReg_ChaveVenda& chave);
    static TReg_ChaveNotaVenda Get_ChaveNota_ByCapa(const TReg_CapaVenda& capa);
    // The agreement module's key: branch 4, type code 2, number 10, series 3, COO 8, issue date 10,
    // ECF series 20, each trimmed; fills those header fields.
    static void Decode_ChaveNotaConvenio(const QString& chave, TReg_CapaVenda& capa);

    static void Init_RegistroCapa(TReg_CapaVenda& capa);
    static void Init_RegistroTeleEntrega(TReg_TeleEntrega& entrega);
    static void Limpa_DescontoCO(TReg_DescontoCO& desconto);

    TReg_CapaVenda Get_RegistroCapa() const { return capa_; }

    // ---- central numbering server (NF-e numbers of a branch and series) ----

    // Database connection id of the object's channel; 0 when the statement gives no row.
    int Get_IdConexao();
    // A number the central server offers for reuse, 0 when none. An empty reply also gives 0 and
    // sets `semReciclagem`: the reservations of the same run then use operation 16.
    int Get_NFeReciclada_WEB(int filial, const QString& serie, bool& semReciclagem);
    // True when another terminal holds the candidate number (the caller tries the next one).
    bool Reserva_NFe_WEB(int filial, int numero, const QString& serie, bool semReciclagem);

    bool isSerieNaChave() const { return serieNaChave_; }
    bool isChaveLongaFPC() const { return chaveLongaFPC_; }
    bool isVendedorPorItem() const { return vendedorPorItem_; }
    bool isColunasVendedor() const { return colunasVendedor_; }
    bool isSerieECF() const { return serieECF_; }

protected:
    bool serieNaChave_ = false;     // host parameter 198 "1"
    bool chaveLongaFPC_ = false;    // host parameter 200 "1"
    bool vendedorPorItem_ = false;  // host parameter 204 "1", kept for the object's users
    bool colunasVendedor_ = false;  // estlct2v.lct_cod_vend and estped1.ped_cod_vend exist
    bool serieECF_ = false;         // estped.ped_serie_ecf exists
    int idConexao_ = -1;
    TReg_CapaVenda capa_;
    TReg_TeleEntrega entrega_;
    std::vector<TReg_ItemVenda> itens_;
    std::unique_ptr<TClass_ListaPromoTabloide> listaPromo_;
    std::unique_ptr<TClass_ListaTabloideBrix> listaBrix_;
};

// KV7 integration code of a sale-side operation; operations without one raise
// "Erro em get_NSUKV7_Operation: Operação nao definida".
int get_NSUKV7_Operation(TOperacaoVenda operacao);
