#pragma once
// The product business object: one product at a time, by internal code or barcode, from the
// catalogue (estcad) with its data in one branch (estcad1 and its side tables); the small product
// questions of the rest of the system; the branch row of a product that a branch lacks; and the
// stock posting of every movement into the ledger (estraz), the branch stock and the monthly
// balance (estsld).

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "framework/Currency.h"
#include "framework/uClass_Base.h"
#include "products/uClass_Patrimonio.h"

class TLote_Log;
namespace MapaLinha {
template <typename E>
struct Tabela;
class Linha;
}  // namespace MapaLinha

// The product of one branch: catalogue row with the branch's prices, costs and dates.
struct TReg_ESTCAD {
    QString Codigo = QStringLiteral("0");
    QString CodBarra;
    QString CodigoCatalogo;
    QString Descricao;
    QString Apresentacao;
    std::int32_t Laboratorio = 0;
    Currency TipoProduto;  // whole type code
    QString NomeLab;
    QString NomeTipo;
    QString Unimed;
    Currency ComissaoPadrao;
    Currency ComissaoNivel2;
    Currency ComissaoNivel3;
    Currency ComissaoNivel4;
    std::int32_t QtdeCaixa = 0;
    bool Continuo = false;
    std::uint8_t Situacao = 0;
    Currency QtdeEmbalagem;
    QString Mensagem;
    QString MensagemAlerta;
    std::int32_t Lista = 4;
    bool ProdPMC = false;
    Currency PCusto;
    Currency PConsumo;
    Currency PFabrica;
    double CustoMedio = 0;
    Currency PercLucro;
    std::int32_t EstMinimo = 0;
    std::int32_t EstDemanda = 0;
    QString CurvaABC = QStringLiteral("D");
    std::int32_t Tributacao = -1;
    QString CodTribMun;
    QString DataVecto;  // "MM/YYYY"
    QString Prateleira;
    QString DtUltAlt;
    QString DtUltCpr;
    QString DtUltVda;
    Currency UltPVenda;
    Currency PercDescBasica;
    Currency PercDescVip1;
    Currency PercDescVip2;
    Currency ABCGiroQtde;
    Currency ABCDiasDem;
    std::int32_t QtdeSubstancias = 0;  // -999999 skips the substance, price and registry checks
    QString RegraPromocao;
    QString RegraPromocaoDesctoMinimo;
    std::uint8_t CprBloqueada = 0;
    bool DemandaFixada = false;
    bool Tabloide = false;
    QString RegMS;
    std::int32_t IdPIS = 0;
    std::int32_t IdCOFINS = 0;
    QString NCM;
    Currency VlrReferencia;
    Currency CustoContabil;
    double CustoMedioContabil = 0;
    std::int32_t Atividade = -1;
    std::int32_t NaturezaOperacao = 0;
    QString CNAE;
    bool AutorizadoCobrirOfertas = false;
    std::uint8_t Sazonalidade = 0;
    QDate DtCadastro;
    bool Mix = false;
    QDate DtAtivacao;
    std::int32_t OrigemAtivacao = 0;
    Currency ComissaoPadraoPromTabl;
    Currency ComissaoNivel2PromTabl;
    Currency ComissaoNivel3PromTabl;
    Currency ComissaoNivel4PromTabl;
    TReg_PATCAD Patrimonio;
    bool Adendo = false;
    bool FaltaCronica = false;
    QString RepresentanteLaboratorio;
    std::uint8_t OrigemProd = 0;
    Currency PrecoTabloide;
    std::int32_t FilialTabloide = 0;
    std::int32_t ListaTabloide = 0;
    Currency PrecoLista;
    Currency PMC;
    std::int32_t FilialLista = 0;
    std::int32_t ListaPreco = 0;
    std::int32_t QtdePedBase = 0;
    QString CEST;
    Currency UltPCompra1;
    Currency UltPCompra;
};

// Stock operations; the stored code (raz_operacao, sld_oper) is the operation plus 1.
namespace OperacaoEstoque {
enum : std::uint8_t {
    Venda = 0,
    Compra = 1,
    Transferencia = 2,
    CancelamentoEntrada = 3,
    CancelamentoSaida = 4,
    AlteracaoManualSaida = 5,
    AlteracaoManualEntrada = 6,
    DevolucaoVista = 7,
    AjusteSaida = 8,
    AjusteEntrada = 9,
    DevolucaoMercadorias = 10,
    Manipulacao = 11,
    CancelamentoTransferencia = 12,
    Perdas = 13,
    PremiacaoFidelidade = 14,
    UsoInterno = 15,
    EntradaBonificacao = 16,
    Requisicao = 17,
    CancelamentoDevolucaoMercadorias = 18,
    CancelamentoPerdasVencimento = 19,
    CancelamentoUsoInterno = 20,
    CancelamentoBonificacao = 21,
    CancelamentoRequisicao = 22,
    CancelamentoOutrasEntradas = 23,
    CancelamentoFidelidade = 24,
    CancelamentoOutrasSaidas = 25,
};
inline constexpr int kQtdeOperacoes = 26;
}  // namespace OperacaoEstoque

// One item's stock movement, filled by the document that posts it.
struct TReg_ESTRAZ {
    std::int32_t FG = 0;
    std::int32_t Codigo = 0;
    QString Hora;       // "hh:nn:ss"
    QString Documento;  // first 9 characters are stored
    QString Seq;        // not read: the posting builds the key
    std::uint8_t Operacao = 0;
    std::int32_t NatOper = 0;
    std::int32_t Vendedor = 0;
    QString CliForn;
    Currency VlrUnit;
    std::uint8_t Sinal = 0;  // 0 exit, 1 entry
    QDateTime Data;
    double CMV = 0;
    double CMVContabil = 0;  // above 0: a book-cost row in estraz2
    Currency CustoContabilUnit;
    Currency CustoMedioContabil;
    Currency DeducaoVenda;
    QString Serie;
    QString Lotes;  // lot list text
};

// Average-cost inputs of an entry that revalues stock (customer returns). -1.00 marks an item
// amount that is not given.
struct TReg_CustoMedio {
    Currency ValorUnitario;  // operation 7: the whole entry value
    double CustoMedioAtual = 0;
    Currency CustoContabilAtual;
    double CustoMedioContabilAtual = 0;
    std::int32_t QtdeEstoque = 0;
    Currency TotalNota;
    Currency ItemValor2;
    Currency ItemValor3;
    Currency ItemValor1;
    Currency Reserva1;
    Currency ChaveTipo4;
    Currency DeducaoContabil1;
    Currency DeducaoContabil2;
    Currency ItemValor5;
    Currency ItemValor6;
    Currency NotaValor2;
    Currency NotaValor3;
    Currency NotaValor1;
    Currency Reserva2;
    Currency NotaValor4;
    Currency NotaValor5;
    Currency NotaValor6;
    Currency Tipo4Parte1;
    Currency Tipo4Parte2;
    Currency Tipo4Parte3;
    Currency DeducaoUnitaria;
    std::uint8_t Atualizar = 0;
    std::int32_t CFOP = 0;
};

// Results of the cost rules for one posting.
struct TResultadoCusto {
    double CustoMedio = 0;
    double CustoMedioContabil = 0;
    Currency CustoContabilUnit;
};

class TClass_Produto : public TClass_Base {
public:
    explicit TClass_Produto(int canal);
    ~TClass_Produto() override;

    // ---- record and lookups ----
    void Init_Registro();
    void Consultar(const QString& codigo, bool porCodBarra, std::int32_t filial, QString& status);
    void ConsultarDetalhamento(const QString& codigo, std::int32_t filial, QString& status,
                               TReg_ESTCAD& registro);
    void Get_Reg_ESTCAD(TReg_ESTCAD& registro) const { registro = registro_; }
    void Get_Qtde_Estoque(std::int32_t& quantidade, QString& status) const;
    std::int32_t Get_Qtde_EstoqueDB(const QString& codigo, std::int32_t filial, TReg_ESTCAD& registro);
    void Set_EntradaInicial(const QString& codigo, const QString& codBarra);
    void Set_Filial(std::int32_t filial);
    std::int32_t GetCodInternoByCodBarras(const QString& codBarra);
    void ConsultarCodBarrasVinculado(std::int32_t codInterno, QStringList& lista, QString& status);
    void Retorna_dtVcto(std::int32_t filial, std::int32_t codigo, QString& vencimento);
    void GetRegMS_ByProdutoLote(std::int32_t filial, std::int32_t codigo, const QString& lote,
                                QString& registro);
    void Get_GrupoPrincipal(Currency tipoProduto, std::uint8_t& grupo, QString& status);

    // A product of a list read: its record as Consultar fills it, and its type's main group.
    struct TProdutoLido {
        TReg_ESTCAD registro;
        std::uint8_t grupo = 0;
    };
    // Several products by code in two statements (the catalogue with the type's main group and the
    // substance count; the branch rows), each read as Consultar reads it; a product not found, or
    // whose type has no main group, is left out. The record of a lookup stays as it was.
    void Consultar_Lista(const std::vector<std::int32_t>& codigos, std::int32_t filial,
                         std::map<std::int32_t, TProdutoLido>& lidos, QString& status);

    bool NaoEncontrado() const { return naoEncontrado_; }
    const QString& CodigoEntrada() const { return codigoEntrada_; }
    std::int32_t QtdeEstoqueFilial() const { return qtdeEstoque_; }
    const QString& UltimoFornecedor() const { return ultimoFornecedor_; }
    Currency UltimoPrecoCompra() const { return ultimoPCompra_; }
    const QString& CampoValidacao() const { return campoValidacao_; }

    // ---- branch row and product rules ----
    void Gravar_AlterarDetalhe(TReg_ESTCAD& registro, std::int32_t filial, QString& status);
    void Valida_Informacao_(const TReg_ESTCAD& registro, QString& status);
    void Valida_DataVencimento(const QString& vencimento, bool verificaIdade, QString& status);
    void Gravar_DadosFPopular(const TReg_ESTCAD& registro, std::int32_t filial, QString& status);
    bool ValidaFornBonificacao(const QString& fornecedor);
    bool ExigirRegMS(std::int32_t filial, std::int32_t codigo);
    // True when a principal substance of the product is reported to the controlled-drug system.
    bool Can_ProcessPsicoBy_SubstanciaControlada_Produto(std::int32_t codigo);
    bool ProdutoControlaLote(std::int32_t filial, std::int32_t codigo);

    // ---- stock posting ----
    void Processar_Quantidade(std::int32_t quantidade, const TReg_ESTRAZ& registro, std::int32_t seqItem,
                              bool gravaLog, QString& status);
    void SetValores_CustoMedio(const TReg_CustoMedio& valores, QString& status);
    void GetValores_CustoMedio(TReg_CustoMedio& valores) const { valores = custoMedio_; }
    void Lanca_ESTSLD(std::int32_t filial, std::int32_t codigo, std::int16_t ano, std::int16_t mes,
                      std::int32_t quantidade, std::uint8_t operacao, bool somar, QString& status);
    void Atualizar_cad_data_vecto(std::int32_t filial, std::int32_t codigo, QString& status);
    void Atualiza_OperacaoLancamento(const QString& chave, const QString& documento, const QString& serie,
                                     std::uint8_t operacao, const QString& cliForn, QString& status);
    // Raises "Operação de estoque não definida" outside 0 to 25.
    static int Get_NumOperacao(std::uint8_t operacao);
    static void Get_NomeOperacao(std::uint8_t operacao, QString& nome);

    // The cost rules on the stored values, for `quantidade` of `registro`.
    TResultadoCusto Calcular_Custos(std::int32_t quantidade, const TReg_ESTRAZ& registro);

private:
    void LeCatalogo(TReg_ESTCAD& r);
    // The branch row's columns that a new branch row takes from the record and a read gives back
    // as stored; the others are the row's own (stock, last purchase, costs, commissions, dates).
    static const MapaLinha::Tabela<TReg_ESTCAD>& Tabela_ESTCAD1();
    // The branch columns of the current row of the branch-row select; what the record lacks goes
    // to the last three.
    void LeDetalhamento(std::int32_t filial, TReg_ESTCAD& r, std::int32_t& qtdeEstoque,
                        QString& ultimoFornecedor, Currency& ultimoPCompra);
    // The short sequence key of a ledger row, ten digits: the item (2), then, where the minute,
    // second and millisecond of the clock once stood, this terminal's key block (5) and number (3).
    QString Chave_Curta(std::int32_t seqItem);
    void Grava_Razao(const TReg_ESTRAZ& r, const QString& chave, const QString& lote, std::int32_t peca);
    // The ledger row that marks the creation of the product's row in `filial`.
    void Grava_MarcaDetalhe(std::int32_t filial, const TReg_ESTCAD& r);
    // A ledger row of `peca` units of the lot under `chave`; the series where the key holds one.
    static MapaLinha::Linha Linha_Razao(const TReg_ESTRAZ& r, const QString& chave, const QString& lote,
                                        std::int32_t peca, bool comSerie);
    // Ledger key of a row: the short key, after the long key's prefix when that is on.
    QString Chave_Razao(const TReg_ESTRAZ& r, std::int32_t seqItem);
    // Writes a ledger row under the next key; a key an older terminal's clock-made row holds is
    // passed by the next one, inside the same transaction, a bounded number of times.
    void Grava_Razao_ChaveLivre(const TReg_ESTRAZ& r, std::int32_t seqItem, const QString& lote,
                                std::int32_t peca);
    // Updates the branch stock (and costs); answers the rows the update matched.
    int Atualiza_Estoque(std::int32_t quantidade, const TReg_ESTRAZ& r);
    // The branch stock of a posting, creating the missing branch row; false when it ends with a
    // status. Its audit rows go to `auditoria` (none without it), for the caller to write.
    bool Atualiza_EstoqueFilial(std::int32_t quantidade, const TReg_ESTRAZ& r, TLote_Log* auditoria,
                                int& passo, QString& status);
    // The catalogue record of a product: the one this object holds, or read afresh.
    void Registro_DoProduto(std::int32_t codigo, TReg_ESTCAD& registro);
    void Define_DetalhePadrao(TReg_ESTCAD& registro, std::int32_t codigo);

    TReg_ESTCAD registro_;
    TReg_ESTCAD catalogo_;  // the record before its branch data, for branch refreshes
    QString codigoEntrada_ = QStringLiteral("0");
    QString codBarraEntrada_;
    bool naoEncontrado_ = false;
    std::int32_t qtdeEstoque_ = 0;
    QString ultimoFornecedor_;
    Currency ultimoPCompra_;
    std::int32_t filialAlternativa_ = 0;
    bool chaveLonga_ = false;
    QString campoValidacao_;
    TReg_CustoMedio custoMedio_;
    bool temMensagemAlerta_ = false;
    std::unique_ptr<TClass_Patrimonio> patrimonio_;
};
