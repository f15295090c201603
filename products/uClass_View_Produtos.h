#pragma once
// The read-only product view behind the product search screen and the PBM offers window: a filter,
// two queries (the product search, completed with branch data in batches, and the branch product
// list read in pages), the matching products as records, and the PBM offers of one product.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "framework/Currency.h"
#include "platform/host/HostRecords.h"

class TClass_TipoProduto;
class TClass_Produto;
namespace MapaLinha {
class ValoresNomeados;
}

// Tri-state filter bytes: the products that have the property, those that lack it, all of them.
namespace TriEstado {
inline constexpr std::uint8_t Com = 0;
inline constexpr std::uint8_t Sem = 1;
inline constexpr std::uint8_t Todos = 2;
}  // namespace TriEstado

// Progress of a query: message 2014 (rows selected) and 1925 (rows kept), with their two numbers.
using TProgressoView = std::function<void(int mensagem, int wParam, int lParam)>;
inline constexpr int kMsgProgressoSelecionados = 2014;
inline constexpr int kMsgProgressoLidos = 1925;

// The filter of both queries. Sets are bit sets (bit n for element n).
struct TParView_FiltroProdutos {
    QString Inicializado;  // "OK,INIT" once Init_Parametros ran
    std::int32_t Tabela = 0;
    QString Descricao;
    QString Apresentacao;
    bool MostrarCusto = false;
    bool MostrarUltCompra = false;
    std::uint8_t RegraPromocao = TriEstado::Todos;
    bool MostrarPrecoAVista = false;
    bool MostrarMargem = false;
    std::uint8_t QtdeCaixa = TriEstado::Todos;
    std::uint8_t Comissao = TriEstado::Todos;
    std::uint8_t FaixaCodBarra = TriEstado::Todos;
    std::uint8_t UsoContinuo = TriEstado::Todos;
    std::uint16_t TiposTributacao = 0;  // elements 0 to 8
    Currency AliqICMS;
    Currency AliqISS;
    Currency CMVMinimo;
    Currency CMVDe;
    Currency CMVAte;
    std::uint8_t TipoEstoque = 0;
    std::uint16_t CondicoesEstoque = 1;  // {0}: the stock kind applies
    std::uint8_t Situacao = TriEstado::Sem;
    bool RestringirPorDireitos = false;
    QString Laboratorios;  // list or range ("a$b")
    QString TiposProduto;
    std::uint8_t GrupoPrincipal = 3;
    QString Codigos;
    QString Filiais;
    QString CurvasABC;
    QString Fornecedor;
    QString Prateleira;  // "<NULA>": products without a section
    QString Prateleiras;
    QDate BalancoDe;
    QDate BalancoAte;
    bool BalancoIncluiNulo = true;
    QDate AlteradoDe;
    QDate AlteradoAte;
    QString VencimentoDiferente;
    QString UltCompraAte;
    QString UltVendaAte;
    bool PorAtivacao = false;
    QString AtivacaoDe;
    QString AtivacaoAte;
    bool AtivacaoIncluiNulo = true;
    bool AtivacaoExcluida = false;
    QString AtivacaoExcluidaDe;
    QString AtivacaoExcluidaAte;
    QString CadastroDe;
    QString CadastroAte;
    bool CadastroIncluiNulo = true;
    bool CadastroExcluido = false;
    QString CadastroExcluidoDe;
    QString CadastroExcluidoAte;
    bool UltVendaIncluiNulo = false;
    bool UltCompraIncluiNulo = false;
    std::uint8_t Ordenacao = 0;  // 5: by profit value, in memory
    bool Paginar = true;
    std::int32_t JanelaTopo = 0;
    std::int32_t JanelaEsquerda = 0;
    TProgressoView JanelaProgresso;
    bool LaboratorioOuTipo = false;
    bool RegrasQtdeUm = false;
    QString Hoje;
    QString Limite = QStringLiteral("0");
    std::uint8_t CompraBloqueada = 0;  // elements 0 to 2
    std::uint8_t DemandaFixada = TriEstado::Todos;
    std::uint8_t Mensagens = 0;
    std::uint8_t Promocao = 0;
    bool QualquerRegraPromocao = false;
    std::uint8_t Lista = 4;
    std::uint8_t RegistroMS = TriEstado::Todos;
    QString RegistroMSTexto;
    QString CodBarra;
    std::uint8_t PisCofins = TriEstado::Todos;
    std::uint8_t PrimeiraPagina = 0;
    bool ExcluirTipos = false;
    std::uint8_t UtilizaSimilar = TriEstado::Todos;
    std::uint8_t MensagemAlerta = TriEstado::Todos;
    QString CodigosPIS;
    QString CodigosCOFINS;
    std::uint8_t Sazonalidade = 0;  // elements 0 to 2
    std::uint8_t Mix = TriEstado::Todos;
    std::uint8_t NCM = TriEstado::Todos;
    std::int32_t Substancia = 0;
    QString Substancias;
    Currency PrecoDe;
    Currency PrecoAte;
    bool ModoAlternativos = false;
    bool ModoPatrimonio = false;
    QString ListasSubstancias;
    bool SomenteSubstanciaPrincipal = false;
    std::uint8_t FaltaCronica = TriEstado::Todos;
    bool IncluiSemCodBarrasExtra = true;
    std::uint8_t QtdePedidoBase = TriEstado::Todos;
    std::int32_t RepresentanteLaboratorio = 0;
    bool OrdenarPorFilial = false;
    bool ColunaGrupoPrincipal = false;
    bool IncluiTabloide = true;
    std::uint8_t ValorReferencia = TriEstado::Todos;
    std::int32_t ListaPreco = 0;
    QString CodigosOu;
    QString CodBarrasOu;
};

// One product of a result.
struct TParView_Reg_Produtos {
    std::int32_t Filial = 0;
    std::int32_t Codigo = 0;
    QString CodBarra;
    QString Descricao;
    QString Apresentacao;
    QString Laboratorio;
    QString NomeLab;
    QString IconeSimilar;
    Currency TipoProduto;
    QString NomeTipo;
    std::int32_t Estoque = 0;
    QString Prateleira;
    bool UtilizaSimilar = false;
    std::int32_t Lista = -1;
    Currency PercDescBasica;
    Currency PercDescVip1;
    Currency PercDescVip2;
    Currency PConsumo;
    Currency PCusto;
    Currency CustoMedio;
    Currency CustoContabil;
    double CustoMedioContabil = 0;
    Currency UltPCompra;
    Currency UltPVenda;
    Currency UltPCompra1;
    Currency AliqICMS;
    QString DtUltPed;
    QString DtUltCpr;
    QString DtUltVda;
    QString DtUltBal;
    QString UltFornecedor;
    QString DtUltAlt;
    QString DataVecto;
    QString QtdeCaixaTexto;
    std::int32_t QtdeCaixa = 0;
    std::int32_t EstMinimo = 0;
    std::int32_t EstDemanda = 0;
    QString CurvaABC;
    Currency PercLucro;
    Currency Comissao1;
    Currency Comissao2;
    Currency Comissao3;
    Currency Comissao4;
    std::int32_t TipoTributacao = 0;
    Currency AliqISS;
    QString Unimed;
    bool ProdPMC = false;
    Currency PFabrica;
    QString RegraPromocao;
    QString RegraPromocaoDesctoMinimo;
    Currency ABCDiasDem;
    Currency ABCGiroQtde;
    bool Valido = false;
    std::int32_t ListaFilial = 0;
    std::int32_t ListaCodigo = 0;
    Currency PrecoTabloide;
    std::int32_t TabloideFilial = 0;
    std::int32_t TabloideLista = 0;
    Currency PrecoLista;
    Currency PMC;
    std::int32_t FilialLista = 0;
    std::int32_t NumeroListaPreco = 0;
    std::uint8_t CprBloqueada = 0;
    bool DemandaFixada = false;
    std::int32_t Situacao = 1;
    bool Tabloide = false;
    QString RegMS;
    QString NCM;
    std::int32_t CodigoSimilarPrincipal = 0;
    QString MensagemAlerta;
    std::uint8_t Sazonalidade = 0;
    bool Mix = false;
    QString DtCadastro;
    QString DtAtivacao;
    Currency ComissaoTabloide1;
    Currency ComissaoTabloide2;
    Currency ComissaoTabloide3;
    Currency ComissaoTabloide4;
    QString IdPatrimonio;
    bool Adendo = false;
    QString NomeSecao;
    bool Continuo = false;
    bool FaltaCronica = false;
    QString RepresentanteLaboratorio;
    std::int32_t GrupoPrincipal = -1;
    QString CEST;
    Currency VlrReferencia;
    bool PBM = false;
    Currency QtdeEmbalagem;
    std::int32_t QtdePedBase = 0;
    // Carried for the callers; the view neither reads nor fills them.
    QString TextoLivre1;
    QString TextoLivre2;
};

// One offer of a benefit programme for a product.
struct TReg_OfertaPBM {
    QString Descricao;  // of the project or agreement
    QString Nome;       // of the programme
    QString PercDesc;   // as stored
};

class TClass_View_Produtos {
public:
    // The screens' view: product types on channel 4, the product (bar codes) on channel 3.
    explicit TClass_View_Produtos(const TReg_ParametrosModulo& parametros);
    // Only the PBM offers (the offers window).
    TClass_View_Produtos();
    ~TClass_View_Produtos();
    TClass_View_Produtos(const TClass_View_Produtos&) = delete;
    TClass_View_Produtos& operator=(const TClass_View_Produtos&) = delete;

    static void Init_Parametros(TParView_FiltroProdutos& filtro);

    // The product search. Status: "" success, "<.EOF.>" nothing found, the profit ordering's
    // status, "-erro default" when an exception left it.
    void Select_Produtos(const TParView_FiltroProdutos& filtro, bool relatarVazio, bool similares,
                         bool codBarraNumerico, QString& status);
    // The branch product list, page by page.
    void Select_Produtos(const TParView_FiltroProdutos& filtro, bool filiaisNosTipos, QString& status);
    // Highest profit value first (consumer price less the one-unit rule discount, less average
    // cost).
    void Ordena_Lucro(QString& status);

    int Count() const { return static_cast<int>(resultado_.size()); }
    // Clears the bar code of `registro`, then copies the row when the index is in range.
    void Get_Registro(int indice, TParView_Reg_Produtos& registro) const;
    const std::vector<TParView_Reg_Produtos>& Resultado() const { return resultado_; }

    void Carrega_PBM(const QString& codigo, QString& status);
    int Count_PBM() const { return static_cast<int>(ofertasPBM_.size()); }
    void Get_PBM(int indice, TReg_OfertaPBM& oferta) const;

    const QString& ListaPIS() const { return listaPIS_; }
    const QString& ListaCOFINS() const { return listaCOFINS_; }
    // Detail statements the last search ran (batches of branch data).
    int DetalhesExecutados() const { return detalhesExecutados_; }

private:
    std::int32_t FilialLogada() const;
    void Carrega_Tipos();
    void Carrega_PisCofins(int canal);
    bool Passa_GrupoPrincipal(std::uint8_t grupo, Currency tipo) const;
    // Replaces the codes by the product of an additional bar code, when the bar code is one.
    void Resolve_CodBarra(TParView_FiltroProdutos& filtro);
    void Le_LinhaBusca(int canal, const TParView_FiltroProdutos& filtro);
    bool Executa_Detalhe(const TParView_FiltroProdutos& filtro, QStringList& codigos);
    void Completa_Detalhe(int canal, TParView_Reg_Produtos& r);
    void Le_PaginaLista(int canal, const TParView_FiltroProdutos& filtro, int selecionadas);
    void Le_LinhaLista(int canal, TParView_Reg_Produtos& r, bool colunaGrupo);

    TReg_ParametrosModulo parametros_{};
    bool comParametros_ = false;
    std::unique_ptr<TClass_TipoProduto> tipos_;
    std::unique_ptr<TClass_Produto> produto_;
    bool tiposCarregados_ = false;
    QStringList tiposGrupo15_;
    QStringList tiposGrupo16_;
    QString listaPIS_;
    QString listaCOFINS_;
    std::vector<TParView_Reg_Produtos> resultado_;
    std::unordered_map<std::int32_t, std::size_t> posicoes_;  // product code to result position
    std::vector<TReg_OfertaPBM> ofertasPBM_;
    int detalhesExecutados_ = 0;
};

// The statements of the view, built from a filter; the values go to `valores` by name. List-or-range
// texts are checked (digits, ".", ",", "$", "-" and blanks) and anything else raises Exception.
namespace SQL_View_Produtos {
// `uf` and `filial` are the branch's state and the logged branch.
QString Busca(const TParView_FiltroProdutos& f, bool similares, bool codBarraNumerico, const QString& uf,
              std::int32_t filial, MapaLinha::ValoresNomeados& valores);
QString DetalheBusca(const TParView_FiltroProdutos& f, const QString& codigos, const QString& uf,
                     std::int32_t filial, const QString& listaPIS, const QString& listaCOFINS,
                     MapaLinha::ValoresNomeados& valores);
QString Lista(const TParView_FiltroProdutos& f, int deslocamento, const QString& uf, std::int32_t filial,
              const QString& listaPIS, const QString& listaCOFINS, MapaLinha::ValoresNomeados& valores);
// Pieces shared by the detail statement and the list.
QString Prateleiras(const TParView_FiltroProdutos& f, MapaLinha::ValoresNomeados& valores);
QString CondicoesEstoque(std::uint16_t condicoes);
QString Elementos(std::uint16_t conjunto, int ultimo);
// " and ((col between a and b)" for "a$b", " and (col in (list)" otherwise; checked first.
QString ListaOuFaixa(const QString& coluna, const QString& texto, const QString& campo);
}  // namespace SQL_View_Produtos
