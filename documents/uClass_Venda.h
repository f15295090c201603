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
class TClass_ListaTabloideBrix;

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

    bool isSerieNaChave() const { return serieNaChave_; }
    bool isChaveLongaFPC() const { return chaveLongaFPC_; }
    bool isVendedorPorItem() const { return vendedorPorItem_; }
    bool isColunasVendedor() const { return colunasVendedor_; }
    bool isSerieECF() const { return serieECF_; }

protected:
    int numeraSerie(int filial, TOperacaoVenda op, const QString& serie, TClass_Filial* objFilial);
    int numeraNota(int filial, TOperacaoVenda op, const QString& serie, TClass_Filial* objFilial,
                   int numeroForcado);
    int numeraPedido(int filial, TOperacaoVenda op, const QString& serie, TClass_Filial* objFilial,
                     bool datada);
    int reservaNFCeComReparo(int filial, TOperacaoVenda op, const QString& serie);
    int reservaNFCe(int filial, const QString& serie);
    void reconstroiSeqNFCe(int filial);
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
    std::unique_ptr<TClass_ListaPromoTabloide> listaPromo_;
    std::unique_ptr<TClass_ListaTabloideBrix> listaBrix_;
};
