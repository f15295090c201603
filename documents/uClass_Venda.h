#pragma once
// Sale-side documents: pre-sales and quotations (estped, estped1) and the notes a branch issues on
// the sale side (estlct1v, estlct2v, ...): the item record, the key texts and the central numbering
// of NF-e numbers. The header, its key and the operation kinds with their codes are the master
// data's (masterdata/RegistrosNota.h).

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/Currency.h"
#include "framework/uClass_Base.h"
#include "masterdata/RegistrosNota.h"

class TClass_Filial;
class TClass_ListaPromoTabloide;
namespace MapaLinha {
class Linha;
}
class TClass_ListaTabloideBrix;

struct TReg_ChaveNotaVenda {
    std::int32_t FG = 0;
    TOperacaoVenda Operacao = TOperacaoVenda::VendaFormularioM1;
    std::int64_t Nota = 0;
    QString Serie;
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

// Item tax row of a note item (estlct3v).
struct TReg_ESTLCT3v {
    TReg_ChaveNotaVenda Chave;
    std::int32_t Sequencia = 0;
    std::int32_t CodTributacao = 0;
    std::int32_t TipoTributacao = 0;
    Currency BaseICMS;
    Currency AliqICMS;
    Currency ValorICMS;
    Currency BaseST;
    Currency ValorST;
    std::uint8_t OrigemMercadoria = 0;
    std::uint8_t CST = 0;  // index of Get_IndiceCST
    QString CFOP;
    Currency ValorISS;
    Currency BaseCOFINS;
    Currency AliqCOFINS;
    std::int32_t CSTCOFINS = 0;
    Currency BasePIS;
    Currency AliqPIS;
    std::int32_t CSTPIS = 0;
    std::int32_t ValorInformacao9 = 0;
    Currency AliqCredSimples;
    Currency ValorCredSimples;
    Currency CustoContabil;
    QString UFDestino;
    Currency AliqICMSDestino;
    Currency PercPartilha;
    Currency ValorPartilhaOrigem;
    Currency ValorPartilhaDestino;
    Currency AliqFCP;
    Currency ValorFCP;
};

// PIS/COFINS adjustment of an item (estlct4v).
struct TReg_ESTLCT4v {
    std::int32_t FG = 0;
    TOperacaoVenda Operacao = TOperacaoVenda::VendaFormularioM1;
    std::int32_t Nota = 0;
    QString Serie;
    std::int32_t Sequencia = 0;
    std::uint8_t TipoContribuicao = 0;
    std::uint8_t TipoAjuste = 0;
    std::uint8_t CodAjuste = 0;
    QString Historico;
    QString DescricaoAjuste;
    QDate DataAjuste;
    std::int32_t Produto = 0;
    std::int32_t CFOP = 0;
    Currency ValorLiquido;
    Currency BasePIS;
    Currency AliqPIS;
    std::uint8_t CSTPIS = 0;
    Currency AjustePIS;
    Currency BaseCOFINS;
    Currency AliqCOFINS;
    std::uint8_t CSTCOFINS = 0;
    Currency AjusteCOFINS;
};

// Freight of an item (estlct7v).
struct TReg_ESTLCT7v {
    TReg_ChaveNotaVenda Chave;
    std::int32_t Sequencia = 0;
    Currency Frete;
    Currency Seguro;
    Currency Despesa;
};

// Accounting split of the payment of a note (estlct9v).
struct TReg_ESTLCT9v {
    TReg_ChaveNotaVenda Chave;
    Currency Dinheiro;
    Currency Cheque;
    Currency Cartao;
    Currency TrocoCheque;
    std::int32_t NumeroCheque = 0;
    std::int32_t GrupoDevolucao = 0;
    std::int32_t ContaDevolucao = 0;
};

// Payment row of a homologation note (estlct5v).
struct TReg_PagamentoHomologacao {
    std::int32_t FG = 0;
    std::int32_t Nota = 0;
    std::int32_t Tipo = 0;
    QString Serie;
    std::int32_t CondicaoPgto = 0;
    std::int32_t TipoCondicao = 0;
    QString NomeCondicao;
    Currency Valor;
};

// A note queued for the central server (trnvda).
struct TReg_TrnNotaPendente {
    QString IdCaixa;
    std::int32_t FG = 0;
    std::int32_t Nota = 0;
    std::int32_t Tipo = 0;
    QString Serie;
    QString PreVenda;
};

class TClass_Venda : public TClass_Base, public TTiposNotaVenda {
public:
    // Channel 5 is refused with "Não utilizar a tabela 5 na classe TClass_Venda".
    explicit TClass_Venda(int canal);
    ~TClass_Venda() override;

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
    // A note's key in the current row or a row to write, its columns named `prefixo` + fg, nota,
    // tipo (the type code) and serie; read strictly.
    static TReg_ChaveNotaVenda Le_ChaveNota(int canal, const QString& prefixo);
    static void Acrescenta_ChaveNota(MapaLinha::Linha& l, const QString& prefixo,
                                     const TReg_ChaveNotaVenda& chave);
    // The agreement module's key: branch 4, type code 2, number 10, series 3, COO 8, issue date 10,
    // ECF series 20, each trimmed; fills those header fields.
    static void Decode_ChaveNotaConvenio(const QString& chave, TReg_CapaVenda& capa);

    // The kinds by family: pre-sales and quotations; sales; customer returns; and the kinds whose
    // items count in the seller statistics and the continuous-use follow-up (sales and returns).
    static bool isPreVenda(TOperacaoVenda operacao);
    static bool isVenda(TOperacaoVenda operacao);
    static bool isRetorno(TOperacaoVenda operacao);
    static bool isVendaOuRetorno(TOperacaoVenda operacao);
    // "Falta informar " and the field's label.
    static QString FaltaInformar(const QString& rotulo);

    static void Init_RegistroCapa(TReg_CapaVenda& capa);
    static void Init_RegistroTeleEntrega(TReg_TeleEntrega& entrega);
    static void Limpa_DescontoCO(TReg_DescontoCO& desconto);

    TReg_CapaVenda Get_RegistroCapa() const { return capa_; }

    // ---- central numbering server (NF-e numbers of a branch and series) ----

    // Database connection id of the object's channel; 0 when the statement gives no row.
    int Get_IdConexao();
    // A number the central server offers for reuse, 0 when none. `semReciclagem` tells whether the
    // reply was empty (0 too): the reservations that follow it then use operation 16, not 19.
    int Get_NFeReciclada_WEB(int filial, const QString& serie, bool& semReciclagem);
    // True when another terminal holds the candidate number (the caller tries the next one).
    bool Reserva_NFe_WEB(int filial, int numero, const QString& serie, bool semReciclagem);

    // Tells the central server that the authorised NF-e number was used: "" when it answered
    // "NFE_OK", "Número da nota não localizada" without the note's nfelct row (nothing is sent),
    // else "Nota não processada: " and the reply.
    QString Set_SequenciaLctoNFe(int filial, int numero, const QString& serie);

    // ---- numbering ----

    // The next number of the kind's counter for the branch and series, skipping numbers that any
    // own-issue document already uses. Without `transacaoPropria` the caller's transaction holds
    // the counter locks; with it the method commits or rolls back its own. A forced number is tried
    // alone: it or -1 when used or locked. `preVendaDatada` selects the dated pre-sale number.
    int Get_SequenciaLcto_NoTransaction(int filial, TOperacaoVenda operacao, const QString& serie,
                                        TClass_Filial* objFilial, bool transacaoPropria,
                                        int numeroForcado = 0, bool preVendaDatada = false);
    // The NF-e number of an entry whose earlier attempt kept `numeroGuardado` (Venda NF-e): that
    // number while no note uses it and the central server grants it again to this session (the
    // counter then moves past it when at or above it); else the next number, as
    // Get_SequenciaLcto_NoTransaction gives it. Inside the caller's transaction.
    int Get_SequenciaNFe_Guardada(int filial, const QString& serie, TClass_Filial* objFilial,
                                  int numeroGuardado);
    // Ends an NFC-e reservation once the note is issued and moves the series counter past it
    // (not for series "800"); the counter's failure text, or "".
    QString Consolida_NFCe(int filial, const QString& serie, int numero, TClass_Filial* objFilial);
    // The next homologation NF-e number of the branch: highest number + 1, past any used one.
    int Get_SequenciaLctoHomologacaoNFe(int filial);
    // True when an own-issue document of the folded kind's family uses the number.
    bool Has_NotaLancada(int filial, TOperacaoVenda operacao, int numero, const QString& serie);
    // The NFC-e number reserved for this connection (5 minutes, renewed on each call).
    int Reserva_NumeroNFCe(int filial, TOperacaoVenda operacao, const QString& serie);
    // The requirement version of the PAF-ECF rules (the consumer fiscal subsystem fills it in);
    // 0 while unset.
    void Set_VersaoER(std::function<int()> versaoER) { versaoER_ = std::move(versaoER); }

    // ---- header posting and reading ----

    // "Falta informar %s" with the first field missing, or "".
    QString Valida_InformacaoCapa(const TReg_CapaVenda& capa) const;
    QString Valida_InformacaoItens(const TReg_ItemVenda& item) const;
    // Posts the pre-sale (estped) or the note header (estlct1v) with what the note implies.
    QString Lancar_CapaNota_Fiscal(const TReg_CapaVenda& capa, const TReg_TeleEntrega& entrega);
    QString ConsultarNota(const TReg_ChaveNotaTipo& chave);
    QString ConsultarPreVenda(int filial, std::int64_t pedido);
    QString ConsultarNota_CO(const TReg_ChaveNotaTipo& chave, TReg_DescontoCO& desconto);
    QString DeletarPreVendas_ByKey(int filial, std::int64_t pedido, bool replicacao);
    TReg_TeleEntrega Get_RegistroTeleEntrega() const { return entrega_; }

    // ---- items and item taxes ----

    QString Lancar_ItensNota_Fiscal(const TReg_CapaVenda& capa, const TReg_ItemVenda& item, bool contaVenda,
                                    bool usoContinuo, bool estatistica);
    QString Lancar_InfoImposto_ItemNF(const TReg_CapaVenda& capa, const TReg_ESTLCT3v& imposto);
    // One statistics row: adds (or subtracts) the item to its seller's day.
    void AddEstatisticaVenda(const TReg_CapaVenda& capa, const TReg_ItemVenda& item, bool contaVenda,
                             bool soma);
    QString Carregar_Lista_ItensNF(const TReg_ChaveNotaTipo& chave, bool alfabetica, bool vendedorRequisicao,
                                   bool frete, int ordem);
    int Get_QtdeItensNF() const { return static_cast<int>(itens_.size()); }
    TReg_ItemVenda Get_ItemNF(int indice) const { return itens_.at(static_cast<std::size_t>(indice)); }
    QString Carregar_Lista_ItensPre(int filial, std::int64_t pedido, int tipo, int ordem);
    QString Get_Lista_ItensPre(int indice, TReg_ItemVenda& item) const;
    int Get_QtdeItensPre() const { return static_cast<int>(itensPre_.size()); }
    QString Carregar_Lista_InfoImposto_ByNota(const TReg_ChaveNotaTipo& chave);
    QString Get_InfoTributo_BySeqItem(int sequencia, TReg_ESTLCT3v& imposto) const;
    Currency GetCMVItemVenda(const TReg_ChaveNotaTipo& chave, int sequencia, int produto);
    // "a@b@c@d@e" of the five amounts; a text that is blank gives five zeros.
    static QString Encode_DescontoCO(const TReg_DescontoCO& desconto);
    static TReg_DescontoCO Decode_DescontoCO(const QString& texto);
    // Daily quantity as stored: whole as itself, with a fraction as minus one hundred times it.
    static std::int32_t Codifica_QtdeDiaria(Currency quantidade);
    static Currency Decodifica_QtdeDiaria(std::int32_t armazenada);
    // Discount kind as stored in ped_tipo_descto and lct_tipo_descto.
    static int Codifica_TipoDesconto(int tipo);

    // ---- pending-note queue, return keys, cancellation reversal ----

    QString Add_TrnNota_Pendente(const TReg_TrnNotaPendente& nota, bool replicacaoTratada);
    static QString Get_ChaveDevolucaoVenda(const TReg_CapaVenda& capa);
    QString ReverterCancelamento_NotaFiscal_Capa(const TReg_CapaVenda& capa);
    // Pause between the queue's attempts (tests shorten it).
    void Set_PausaFila(int milissegundos) { pausaFilaMs_ = milissegundos; }
    // Pause after each request to the central numbering server, which needs it between requests
    // (tests shorten it).
    void Set_PausaCentral(int milissegundos) { pausaCentralMs_ = milissegundos; }

    // ---- auxiliary records ----

    void Gravar_ESTLCT4v(const TReg_ESTLCT4v& ajuste, QString& status);
    bool Get_QtdeVendidaDevolvida(const TReg_ChaveNotaVenda& chave);
    int GetQuantidadeItensVenda(const TReg_ChaveNotaVenda& chave);
    void Get_Valor_Comissao(const TReg_ChaveNotaTipo& chave, int sequencia, QString& status, bool porUnidade,
                            int capacidade, QString& reducao, Currency& comissaoOriginal, Currency& comissao);
    static void Limpa_Registro_ItensPreVenda(TReg_ItemVenda& item);
    void Lancar_PagamentoHomologacao(const TReg_ChaveNotaVenda& chave,
                                     const std::vector<TReg_PagamentoHomologacao>* pagamentos,
                                     QString& status);
    void Get_Lanc_Mod_Pag_Contabil(const TReg_ChaveNotaTipo& chave, TReg_ESTLCT9v& registro, QString& status);
    void Lancar_ModalidadesPagamentoContabil(const TReg_ESTLCT9v& registro, QString& status);
    static void Init_RegistroESTLCT9v(TReg_ESTLCT9v& registro);
    void Set_InfoOperacao9(bool ligado) { infoOperacao9_ = ligado; }
    // Bar code of the product that bills the home-delivery fee (the branch's delivery settings);
    // the freight of a note is listed as one item of it.
    void Set_CodBarraProdutoFrete(const QString& codigo) { codBarraFrete_ = codigo.trimmed(); }
    void Lancar_ValorFrete_ItemVenda(const TReg_ESTLCT7v& frete, QString& status);
    static void Init_RegistroESTLCT7v(TReg_ESTLCT7v& frete);
    void CarregarLst_ESTLCT7V(const TReg_ChaveNotaVenda& chave, QString& status);
    int CountLst_ESTLCT7V() const { return static_cast<int>(fretes_.size()); }
    void GetLst_ESTLCT7V(int sequencia, TReg_ESTLCT7v& frete, QString& status) const;
    void RetornaFreteProporcional_DevolucaoByItem(const TReg_ChaveNotaVenda& chave, int sequencia,
                                                  QString& status, TReg_ESTLCT7v& frete, int qtdeDevolvida);
    void GetCodigoDeBarrasDigitadoItemVenda(const TReg_ChaveNotaVenda& chave, int sequencia, QString& codigo);
    void ExcluirESTLCt10v(int filial, std::int64_t nota, const QString& tipos);

    bool isSerieNaChave() const { return serieNaChave_; }
    bool isChaveLongaFPC() const { return chaveLongaFPC_; }
    bool isVendedorPorItem() const { return vendedorPorItem_; }
    bool isColunasVendedor() const { return colunasVendedor_; }
    bool isSerieECF() const { return serieECF_; }

protected:
    void MoveSQL_To_RecordCapa(bool preVenda, bool origem = false);
    void MoveSQL_To_RecordTeleEntrega(TReg_TeleEntrega& entrega);
    TReg_ItemVenda MoveSQL_To_RecordItens(int tipoPreVenda);
    QString postaPreVenda(const TReg_CapaVenda& capa, const TReg_TeleEntrega& entrega);
    // "" or, when another note took the key first, the message that says so.
    QString postaNota(const TReg_CapaVenda& capa, const TReg_TeleEntrega& entrega);
    QString pendenciasNota(const TReg_CapaVenda& capa);
    void atualizaCliente(const TReg_CapaVenda& capa);
    void postaItemPreVenda(const TReg_CapaVenda& capa, const TReg_ItemVenda& item, int vendedor);
    void postaItemNota(const TReg_CapaVenda& capa, const TReg_ItemVenda& item, int vendedor);
    void postaEstatisticas(const TReg_CapaVenda& capa, const TReg_ItemVenda& item, bool contaVenda);
    void postaUsoContinuo(const TReg_CapaVenda& capa, const TReg_ItemVenda& item, int vendedor);
    void postaListaVigente(const TReg_CapaVenda& capa, const TReg_ItemVenda& item);
    void postaDescontoCO(const TReg_CapaVenda& capa, const TReg_ItemVenda& item);
    QString pendenciaKV7Nota(const TReg_CapaVenda& capa);
    QString acrescentaFrete(const TReg_ChaveNotaTipo& chave, Currency acumulado, int vendedor);
    // " and <coluna>=:serie" with the series switch.
    QString condicaoSerie(const QString& coluna) const;

    int sequencia(int filial, TOperacaoVenda operacao, const QString& serie, TClass_Filial* objFilial,
                  bool transacaoPropria, int numeroForcado, bool preVendaDatada, int numeroGuardado);
    int numeraSerie(int filial, TOperacaoVenda op, const QString& serie, TClass_Filial* objFilial);
    int numeraNota(int filial, TOperacaoVenda op, const QString& serie, TClass_Filial* objFilial,
                   int numeroForcado, int numeroGuardado);
    int numeraPedido(int filial, TOperacaoVenda op, const QString& serie, TClass_Filial* objFilial,
                     bool datada);
    int reservaNFCeComReparo(int filial, TOperacaoVenda op, const QString& serie);
    int reservaNFCe(int filial, const QString& serie);
    void reconstroiSeqNFCe(int filial);
    bool nfceLancada(int filial, int numero, const QString& serie);
    void travaSerieNFCe(int filial, const QString& serie);
    static QString semNumeroLivre();

    bool serieNaChave_ = false;     // host parameter 198 "1"
    bool chaveLongaFPC_ = false;    // host parameter 200 "1"
    bool vendedorPorItem_ = false;  // host parameter 204 "1", kept for the object's users
    bool colunasVendedor_ = false;  // estlct2v.lct_cod_vend and estped1.ped_cod_vend exist
    bool serieECF_ = false;         // estped.ped_serie_ecf exists
    int idConexao_ = -1;
    std::function<int()> versaoER_;
    TReg_CapaVenda capa_;
    TReg_TeleEntrega entrega_;
    std::vector<TReg_ItemVenda> itens_;
    std::vector<TReg_ItemVenda> itensPre_;
    bool itensPreCarregados_ = false;
    std::vector<TReg_ESTLCT3v> impostos_;
    std::vector<TReg_ESTLCT7v> fretes_;
    QString vendedoresContados_ = QStringLiteral(",");
    bool infoOperacao9_ = true;
    int pausaFilaMs_ = 2000;
    int pausaCentralMs_ = 500;
    // Whether the central server's last reuse offer in this process came back empty (a server
    // without reuse, whose reservations are operation 16).
    static inline bool semReciclagemVisto_ = false;
    QString codBarraFrete_;
    std::unique_ptr<TClass_ListaPromoTabloide> listaPromo_;
    std::unique_ptr<TClass_ListaTabloideBrix> listaBrix_;

private:
    // Operation 13 itself, without looking for the note: "" or "Nota não processada: " and the reply.
    QString confirmaNFe(int filial, int numero, const QString& serie);
};
