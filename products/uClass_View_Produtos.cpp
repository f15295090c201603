/*
 * Builds the product rows of a view by two routes and keeps them in resultado_ for Get_Registro.
 * The search reads catalogue rows on the caller's channel, keeps those whose type passes the
 * main-group filter, and after each batch of about a hundred rows runs a detail statement on
 * channel 5 that completes them with branch data, then drops the rows no detail validated. The
 * branch list reads pages of 1500 complete rows on the caller's channel instead. Both routes check
 * the filter marker set by Init_Parametros, may load PIS/COFINS code lists and load the type lists
 * of main groups 15 and 16 once, and can reorder by profit. The column tables decide how each
 * column lands in a record.
 */
#include "products/uClass_View_Produtos.h"

#include <algorithm>

#include "framework/GenericException.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/uClass_Base.h"
#include "masterdata/uClass_DesdobraDesconto.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Produto.h"
#include "products/uClass_TipoProduto.h"

namespace {

using namespace LeituraCampos;

// Status each Select_Produtos starts with; a call that throws after the start leaves it set.
const QString kErroDefaultView = QStringLiteral("-erro default");
const QString kSemInit =
    QStringLiteral("Erro em TClass_View_Produtos.Select_Produtos, execute o Init_Parametros");
const QString kTabela5 = QStringLiteral("Erro em TClass_View_Produtos.Create. Não utilize tabela 5");
// Channel of the search's detail statements, which run while the main statement is still being
// read, so a search on table 5 is refused.
constexpr int kCanalDetalhe = 5;
// Rows per page of the branch list; the offset grows by this until a page comes back empty.
constexpr int kPagina = 1500;
constexpr int kIconeAviso = 0;
constexpr int kIconeErro = 2;
// Main-group numbers, used as bit positions in Get_Lista_Tipos (1u << 15 selects group 15 only).
constexpr std::uint8_t kGrupoImobilizado = 15;
constexpr std::uint8_t kGrupoUsoConsumo = 16;

// Only a rule equal to this exact text becomes empty; any other text is returned unchanged.
QString regraVazia(const QString& regra) {
    return regra == QStringLiteral("001>=00000") ? QString() : regra;
}

// The progress callback is optional; without one nothing is reported.
void progresso(const TParView_FiltroProdutos& f, int mensagem, int w, int l) {
    if (f.JanelaProgresso) f.JanelaProgresso(mensagem, w, l);
}

// The column when it holds a number, else the value given.
Currency moedaOu(int canal, const char* coluna, Currency padrao) {
    // The column text is trimmed before parsing, so " 2.5 " gives 2.5, while an empty or
    // non-numeric column gives padrao.
    const auto v = Currency::parse(LeituraCampos::TextoLongo(canal, QString::fromLatin1(coluna)).trimmed());
    return v ? *v : padrao;
}

QString uf() {
    return ParametrosHost::Texto(ParametroHost::UFFilialLogada);
}

std::int32_t filialHost() {
    return ParametrosHost::Inteiro(ParametroHost::FilialLogada);
}

// Commission filter: 0 keeps products with some commission, 1 those with none.
bool passaComissao(std::uint8_t comissao, const TParView_Reg_Produtos& r) {
    // Comissao4 counts too: commissions 0, 0, 0 and 1.5 are not all zero, so the row is kept by
    // Com and dropped by Sem. Any other filter value keeps every row.
    const bool todasZero =
        r.Comissao1.isZero() && r.Comissao2.isZero() && r.Comissao3.isZero() && r.Comissao4.isZero();
    if (comissao == TriEstado::Com) return !todasZero;
    if (comissao == TriEstado::Sem) return todasZero;
    return true;
}

// Sends the statement, binds the named values on the channel, then opens it, in that order.
void abre(int canal, const QString& sql, const MapaLinha::ValoresNomeados& v) {
    Envia_SQL(sql);
    v.liga(canal, sql);
    Exec_SQL(canal, EXEC_ABRIR);
}

using ColunasProduto = std::vector<MapaLinha::Coluna<TParView_Reg_Produtos>>;
using MapaLinha::Forma;
using MapaLinha::SeNaoNumero;
using MapaLinha::SeVazio;
using R = TParView_Reg_Produtos;

// The columns of a product row, each with its read rule (strict unless told), in the groups the
// reads share: the catalogue's, the tax rates, the branch's.
const ColunasProduto kCatalogo = {
    {"cad_cod_barra", "", Forma::Texto, &R::CodBarra},
    {"cad_descricao", "", Forma::Texto, &R::Descricao},
    {"cad_apresentacao", "", Forma::Texto, &R::Apresentacao},
    {"cad_codigo", "", Forma::Inteiro, &R::Codigo},
    {"cad_nome_lab", "", Forma::Texto, &R::NomeLab},
    {"cad_laboratorio", "", Forma::Texto, &R::Laboratorio},
    {"cad_lista", "", Forma::Inteiro, &R::Lista},
    {"cad_dt_cadastro", "", Forma::Texto, &R::DtCadastro},
    {"cad_continuo", "", Forma::Flag01, &R::Continuo},
    {"cad_falta_cronica", "", Forma::Flag01, &R::FaltaCronica},
    {"cad_sazonalidade", "", Forma::Inteiro, &R::Sazonalidade},
    {"cad_tipo_produto", "", Forma::Dec4, &R::TipoProduto},
    {"cad_nome_tp", "", Forma::Texto, &R::NomeTipo},
    {"cad_qtde_caixa", "", Forma::Texto, &R::QtdeCaixaTexto},
    {"cad_qtde_caixa", "", Forma::Inteiro, &R::QtdeCaixa},
    {"cad_utiliza_similar", "", Forma::Flag01, &R::UtilizaSimilar},
    {"cad_unimed", "", Forma::Texto, &R::Unimed},
    {"cad_reg_ms", "", Forma::Texto, &R::RegMS},
    {"cad_ncm", "", Forma::Texto, &R::NCM},
    {"cad_mensagem_alerta", "", Forma::Texto, &R::MensagemAlerta},
    {"cad_codigo_similar_principal", "", Forma::Inteiro, &R::CodigoSimilarPrincipal, SeVazio{0}},
    {"cad_icone_similar_principal", "", Forma::Texto, &R::IconeSimilar},
    {"sit_produtopbm", "", Forma::Flag01, &R::PBM},
};
// Rates that are not numbers read as 0.
const ColunasProduto kAliquotas = {
    {"trib_aliq_icms", "", Forma::Dec4, &R::AliqICMS, SeNaoNumero{0}},
    {"trib_aliq_iss", "", Forma::Dec4, &R::AliqISS, SeNaoNumero{0}},
};
// Branch columns; a tax type that is not a number reads as -1.
const ColunasProduto kFilial = {
    {"cad_fg", "", Forma::Inteiro, &R::Filial},
    {"sec_descricao", "", Forma::Texto, &R::NomeSecao},
    {"cad_qtde_estoque", "", Forma::Inteiro, &R::Estoque},
    {"cad_prateleira", "", Forma::Texto, &R::Prateleira},
    {"cad_ult_pvenda", "", Forma::Dec4, &R::UltPVenda, SeNaoNumero{0}},
    {"cad_mix", "", Forma::Flag01, &R::Mix},
    {"cad_dt_ult_cpr", "", Forma::Texto, &R::DtUltCpr},
    {"cad_dt_ult_vda", "", Forma::Texto, &R::DtUltVda},
    {"cad_dt_ult_ped", "", Forma::Texto, &R::DtUltPed},
    {"cad_dt_ult_alt", "", Forma::Texto, &R::DtUltAlt},
    {"cad_dt_ult_bal", "", Forma::Texto, &R::DtUltBal},
    {"cad_data_vecto", "", Forma::Texto, &R::DataVecto},
    {"cad_est_minimo", "", Forma::Inteiro, &R::EstMinimo},
    {"cad_est_demanda", "", Forma::Inteiro, &R::EstDemanda},
    {"cad_cpr_bloqueada", "", Forma::Inteiro, &R::CprBloqueada},
    {"cad_demanda_fixada", "", Forma::Flag01, &R::DemandaFixada},
    {"cad_tabloide", "", Forma::Flag01, &R::Tabloide},
    {"cad_curva_abc", "", Forma::Texto, &R::CurvaABC},
    {"cad_ult_fornecedor", "", Forma::Texto, &R::UltFornecedor},
    {"trib_tipo_tributacao", "", Forma::Inteiro, &R::TipoTributacao, SeNaoNumero{-1}},
    {"cad_cest", "", Forma::Texto, &R::CEST},
    {"cad_regra_promocao", "", Forma::Texto, &R::RegraPromocao},
    {"cad_regra_promocao_descto_minimo", "", Forma::Texto, &R::RegraPromocaoDesctoMinimo},
    {"cad_vlr_referencia", "", Forma::Dec4, &R::VlrReferencia, SeNaoNumero{0}},
    {"cad_preco_lista", "", Forma::Dec4, &R::PrecoLista, SeNaoNumero{0}},
    {"cad_pmc", "", Forma::Dec4, &R::PMC, SeNaoNumero{0}},
    {"cad_lst_lista", "", Forma::Inteiro, &R::NumeroListaPreco, SeNaoNumero{0}},
    {"cad_preco_tabloide", "", Forma::Dec4, &R::PrecoTabloide, SeNaoNumero{0}},
    {"cad_tab_lista", "", Forma::Inteiro, &R::TabloideLista, SeNaoNumero{0}},
};

// Joins the groups in the order given into one table of estcad; a column listed twice, as
// cad_qtde_caixa, fills each member it names.
MapaLinha::Tabela<R> tabelaProduto(std::initializer_list<const ColunasProduto*> partes) {
    ColunasProduto colunas;
    for (const ColunasProduto* p : partes) colunas.insert(colunas.end(), p->begin(), p->end());
    return MapaLinha::Tabela<R>("estcad", std::move(colunas));
}

// A row of the branch product list: what a row takes from several columns follows the read.
const MapaLinha::Tabela<R>& colunasLista() {
    // Commissions 1 to 3 are the catalogue's, 0 when not a number; Le_LinhaLista then replaces
    // them with the branch's and sets Comissao4 itself.
    static const ColunasProduto proprias = {
        {"cad_dt_ativacao", "", Forma::Texto, &R::DtAtivacao},
        {"cad_representante_laboratorio", "", Forma::Texto, &R::RepresentanteLaboratorio},
        {"cad_pconsumo", "", Forma::Dec4, &R::PConsumo, SeNaoNumero{0}},
        {"cad_pcusto", "", Forma::Dec4, &R::PCusto, SeNaoNumero{0}},
        {"cad_custo_medio", "", Forma::Dec4, &R::CustoMedio, SeNaoNumero{0}},
        {"cad_custo_contabil", "", Forma::Dec4, &R::CustoContabil, SeNaoNumero{0}},
        {"cad_ult_pcompra", "", Forma::Dec4, &R::UltPCompra, SeNaoNumero{0}},
        {"cad_ult_pcompra1", "", Forma::Dec4, &R::UltPCompra1, SeNaoNumero{0}},
        {"cad_perc_desc_basica", "", Forma::Dec4, &R::PercDescBasica, SeNaoNumero{0}},
        {"cad_perc_desc_vip1", "", Forma::Dec4, &R::PercDescVip1, SeNaoNumero{0}},
        {"cad_perc_desc_vip2", "", Forma::Dec4, &R::PercDescVip2, SeNaoNumero{0}},
        {"cad_perc_lucro", "", Forma::Dec4, &R::PercLucro, SeNaoNumero{0}},
        {"cad_pfabrica", "", Forma::Dec4, &R::PFabrica, SeNaoNumero{0}},
        {"cad_abc_dias_dem", "", Forma::Dec4, &R::ABCDiasDem, SeNaoNumero{0}},
        {"cad_abc_giro_qtde", "", Forma::Dec4, &R::ABCGiroQtde, SeNaoNumero{0}},
        {"cad_qtde_ped_base", "", Forma::Inteiro, &R::QtdePedBase},
        {"cad_perc_comis_padrao", "", Forma::Dec4, &R::Comissao1, SeNaoNumero{0}},
        {"cad_perc_comis_nivel2", "", Forma::Dec4, &R::Comissao2, SeNaoNumero{0}},
        {"cad_perc_comis_nivel3", "", Forma::Dec4, &R::Comissao3, SeNaoNumero{0}},
    };
    // Static locals are built on the first call and reused afterwards.
    static const MapaLinha::Tabela<R> t = tabelaProduto({&kCatalogo, &kAliquotas, &kFilial, &proprias});
    return t;
}

// A row of a search.
const MapaLinha::Tabela<R>& colunasBusca() {
    // Commissions here are read strictly, with no fallback value; the branch columns are absent
    // because the detail statement supplies them.
    static const ColunasProduto proprias = {
        {"cad_perc_comis_padrao", "", Forma::Dec4, &R::Comissao1},
        {"cad_perc_comis_nivel2", "", Forma::Dec4, &R::Comissao2},
        {"cad_perc_comis_nivel3", "", Forma::Dec4, &R::Comissao3},
        {"cad_prodpmc", "", Forma::Flag01, &R::ProdPMC},
        {"cad_situacao", "", Forma::Inteiro, &R::Situacao},
        {"cad_adendo", "", Forma::Flag01, &R::Adendo},
        {"cad_qtde_embalagem", "", Forma::Dec4, &R::QtdeEmbalagem, SeNaoNumero{0}},
    };
    // No kFilial group: a search row gets its branch fields from colunasDetalhe.
    static const MapaLinha::Tabela<R> t = tabelaProduto({&kCatalogo, &kAliquotas, &proprias});
    return t;
}

// What a row of a search takes from its branch detail; the commissions keep the catalogue's where
// the branch has none.
const MapaLinha::Tabela<R>& colunasDetalhe() {
    // Prices and discounts are strict here, unlike the list's; code and branch become 0 when not
    // numbers.
    static const ColunasProduto proprias = {
        {"cad_perc_desc_basica", "", Forma::Dec4, &R::PercDescBasica},
        {"cad_perc_desc_vip1", "", Forma::Dec4, &R::PercDescVip1},
        {"cad_perc_desc_vip2", "", Forma::Dec4, &R::PercDescVip2},
        {"cad_pconsumo", "", Forma::Dec4, &R::PConsumo},
        {"cad_pcusto", "", Forma::Dec4, &R::PCusto},
        {"cad_custo_medio", "", Forma::Dec4, &R::CustoMedio},
        {"cad_custo_contabil", "", Forma::Dec4, &R::CustoContabil},
        {"cad_custo_medio_contabil", "", Forma::Duplo10, &R::CustoMedioContabil},
        // Purchase prices are null until the first purchase: none is 0.
        {"cad_ult_pcompra", "", Forma::Dec4, &R::UltPCompra, SeVazio{0}},
        {"cad_ult_pcompra1", "", Forma::Dec4, &R::UltPCompra1, SeVazio{0}},
        {"cad_perc_lucro", "", Forma::Dec4, &R::PercLucro},
        {"cad_pfabrica", "", Forma::Dec4, &R::PFabrica},
        {"cad_abc_dias_dem", "", Forma::Dec4, &R::ABCDiasDem, SeVazio{0}},
        {"cad_codigo", "", Forma::Inteiro, &R::ListaCodigo, SeNaoNumero{0}},
        {"cad_fg", "", Forma::Inteiro, &R::ListaFilial, SeNaoNumero{0}},
    };
    static const MapaLinha::Tabela<R> t = tabelaProduto({&kFilial, &kAliquotas, &proprias});
    return t;
}

}  // namespace

// Only this constructor creates the type helper (channel 4) and the product helper (channel 3);
// without them Carrega_Tipos and Resolve_CodBarra do nothing.
TClass_View_Produtos::TClass_View_Produtos(const TReg_ParametrosModulo& parametros)
    : parametros_(parametros),
      comParametros_(true),
      tipos_(std::make_unique<TClass_TipoProduto>(4)),
      produto_(std::make_unique<TClass_Produto>(3)) {}

TClass_View_Produtos::TClass_View_Produtos() = default;

TClass_View_Produtos::~TClass_View_Produtos() = default;

// Resets the filter to defaults keeping six of the caller's fields, starts AliqICMS at -1 and
// writes the marker both Select_Produtos check; without the marker they only show a warning.
void TClass_View_Produtos::Init_Parametros(TParView_FiltroProdutos& f) {
    TParView_FiltroProdutos d;
    // The caller's own fields stay as they are.
    d.Tabela = f.Tabela;
    d.JanelaTopo = f.JanelaTopo;
    d.JanelaEsquerda = f.JanelaEsquerda;
    d.ModoPatrimonio = f.ModoPatrimonio;
    d.CodigosOu = f.CodigosOu;
    d.CodBarrasOu = f.CodBarrasOu;
    d.AliqICMS = Currency::fromInteger(-1);
    d.Inicializado = QStringLiteral("OK,INIT");
    f = std::move(d);
}

std::int32_t TClass_View_Produtos::FilialLogada() const {
    return parametros_.filial;
}

// CodBarra is cleared first, so an index out of range leaves the record with an empty barcode and
// its other fields as they were.
void TClass_View_Produtos::Get_Registro(int indice, TParView_Reg_Produtos& registro) const {
    registro.CodBarra.clear();
    if (indice >= 0 && indice < Count()) registro = resultado_[static_cast<std::size_t>(indice)];
}

// An index out of range leaves oferta untouched.
void TClass_View_Produtos::Get_PBM(int indice, TReg_OfertaPBM& oferta) const {
    if (indice >= 0 && indice < Count_PBM()) oferta = ofertasPBM_[static_cast<std::size_t>(indice)];
}

// ---- lookups ------------------------------------------------------------------------------------

void TClass_View_Produtos::Carrega_Tipos() {
    // Loads once; the flag is set only after both loads succeed, so a failure is retried on the
    // next search. Without the helper both lists stay empty: group filter 0 then keeps all types
    // and 1 or 2 keep none.
    if (tiposCarregados_ || !tipos_) return;
    QString status;
    // The place names the status reached before the failure.
    const auto lugar = [&] {
        return QStringLiteral("Ocorreu um erro ao carregar os tipos de produto.\r\nDetalhes: ") + status +
               QStringLiteral("Erro: ");
    };
    Protege_Em(FormaErro::Prefixo, lugar, [&] {
        // Group 16 is loaded only when group 15 ended without error; Status::kEof (no types)
        // counts as success.
        tipos_->Get_Lista_Tipos(1u << kGrupoImobilizado, tiposGrupo15_, status);
        if (status.isEmpty() || status == Status::kEof)
            tipos_->Get_Lista_Tipos(1u << kGrupoUsoConsumo, tiposGrupo16_, status);
    });
    // The failure is shown, but the search that called this goes on with whatever lists were
    // loaded.
    if (!status.isEmpty() && status != Status::kEof) {
        Mensagem(0, QStringLiteral("Falha ao carregar a lista de Tipos de Produto. ") + status, kIconeErro,
                 0);
        return;
    }
    tiposCarregados_ = true;
}

bool TClass_View_Produtos::Passa_GrupoPrincipal(std::uint8_t grupo, Currency tipo) const {
    // Filter 0 keeps types of neither group, 1 those of group 15, 2 those of group 16, 3 or more
    // every type.
    if (grupo >= 3) return true;
    // Codes are compared as text with two decimals, as Get_Lista_Tipos writes them: type 7 is
    // looked up as "7.00".
    const QString t = tipo.toString(2);
    const bool g15 = tiposGrupo15_.contains(t);
    const bool g16 = tiposGrupo16_.contains(t);
    if (grupo == 0) return !g15 && !g16;
    return grupo == 1 ? g15 : g16;
}

void TClass_View_Produtos::Carrega_PisCofins(int canal) {
    // Loaded once per object; the lists are never empty after a load, so later calls return here.
    if (!listaPIS_.isEmpty() || !listaCOFINS_.isEmpty()) return;
    const auto carrega = [&](const QString& sql, const QString& coluna) {
        // Each list starts with -1, so codes 3 and 7 give "-1,3,7" and no rows still give "-1".
        QString lista = QStringLiteral("-1");
        Envia_SQL(sql);
        // Binds the logged branch to :fg; only codes with a positive rate are listed.
        MapaLinha::Valores(canal).add(SQL_INTEIRO, QString::number(FilialLogada()));
        Exec_SQL(canal, EXEC_ABRIR);
        for (; !Exec_SQL(canal, EXEC_EOF); Exec_SQL(canal, EXEC_PROXIMO))
            lista += QLatin1Char(',') + QString::number(Inteiro(canal, coluna));
        return lista;
    };
    listaPIS_ = carrega(QStringLiteral("select pis_codigo from parpis2 where pis_fg=:fg and pis_aliquota>0"),
                        QStringLiteral("pis_codigo"));
    listaCOFINS_ =
        carrega(QStringLiteral("select cof_codigo from parcof2 where cof_fg=:fg and cof_aliquota>0"),
                QStringLiteral("cof_codigo"));
}

void TClass_View_Produtos::Carrega_PBM(const QString& codigo, QString& status) {
    // Earlier offers are cleared first, so a product with none leaves an empty list.
    ofertasPBM_.clear();
    const int c = 1;
    Envia_SQL(QStringLiteral(
        " select cfg.pbm_cod_pbm as codigo, conv.pbm_descricao as descricao, cfg.pbm_nome as nome,"
        "prod.pbm_perc_desc as descr  from pbmproduto prod"
        "  inner join pbmprojetoconvenio conv  on conv.pbm_cod_projeto=prod.pbm_cod_projeto "
        "  inner join pbmcfg cfg on cfg.pbm_cod_pbm = prod.pbm_cod_pbm and conv.pbm_cod_pbm = "
        "cfg.pbm_cod_pbm  "
        " where pbm_cod_produto = :codigo and conv.pbm_situacao=0 and prod.pbm_situacao=0 "));
    // Reads on fixed channel 1; the product code text is parsed strictly before binding.
    MapaLinha::Valores(c).add(SQL_INTEIRO, QString::number(InteiroEstrito(codigo)));
    Exec_SQL(c, EXEC_ABRIR);
    for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO))
        ofertasPBM_.push_back({Texto(c, QStringLiteral("descricao")), Texto(c, QStringLiteral("nome")),
                               Texto(c, QStringLiteral("descr"))});
    // Status::kEof when the product has no active offer, empty otherwise.
    status = ofertasPBM_.empty() ? Status::kEof : QString();
}

// ---- the product search -------------------------------------------------------------------------

void TClass_View_Produtos::Resolve_CodBarra(TParView_FiltroProdutos& f) {
    // Skipped when there is no barcode, when a description is given, in asset mode or without the
    // product helper.
    if (f.CodBarra.trimmed().isEmpty() || !f.Descricao.trimmed().isEmpty() || f.ModoPatrimonio || !produto_)
        return;
    const std::int32_t codigo = produto_->GetCodInternoByCodBarras(f.CodBarra);
    // An unknown barcode (code 0 or less) keeps the search by barcode.
    if (codigo <= 0) return;
    // The search then goes by internal code; this edits the copy made in Select_Produtos, not the
    // caller's filter.
    f.Codigos = QString::number(codigo);
    f.CodBarra.clear();
}

void TClass_View_Produtos::Le_LinhaBusca(int c, const TParView_FiltroProdutos& f) {
    TParView_Reg_Produtos r;
    MapaLinha::le(c, colunasBusca(), r, MapaLinha::Leitura::Estrita);
    // Icon names are made paths under the program folder's icones folder.
    if (!r.IconeSimilar.isEmpty())
        r.IconeSimilar = Host_PastaPrograma() + QStringLiteral("/icones/") + r.IconeSimilar;
    if (f.ModoPatrimonio) r.IdPatrimonio = Texto(c, QStringLiteral("cad_identificacao"));
    // Maps the code to its index so detail rows can find the record; a repeated code points to its
    // latest row only.
    posicoes_[r.Codigo] = resultado_.size();
    resultado_.push_back(std::move(r));
}

void TClass_View_Produtos::Completa_Detalhe(int c, TParView_Reg_Produtos& r) {
    MapaLinha::le(c, colunasDetalhe(), r, MapaLinha::Leitura::Estrita);
    // A negative profit percentage becomes 0.
    r.PercLucro = std::max(Currency(), r.PercLucro);
    r.RegraPromocao = regraVazia(r.RegraPromocao);
    r.RegraPromocaoDesctoMinimo = regraVazia(r.RegraPromocaoDesctoMinimo);
    // Detail commissions that are not numbers keep the values the search row read.
    r.Comissao1 = moedaOu(c, "cad_perc_comis_padrao", r.Comissao1);
    r.Comissao2 = moedaOu(c, "cad_perc_comis_nivel2", r.Comissao2);
    r.Comissao3 = moedaOu(c, "cad_perc_comis_nivel3", r.Comissao3);
    r.Comissao4 = moedaOu(c, "cad_perc_comis_nivel4", r.Comissao4);
    // Only a row completed here is marked valid; Select_Produtos drops every other one.
    r.Valido = true;
    r.FilialLista = r.ListaFilial;
    r.TabloideFilial = r.ListaFilial;
}

bool TClass_View_Produtos::Executa_Detalhe(const TParView_FiltroProdutos& f, QStringList& codigos) {
    // An empty batch runs no statement and counts as no branch data.
    if (codigos.isEmpty()) return false;
    MapaLinha::ValoresNomeados v;
    const QString sql = SQL_View_Produtos::DetalheBusca(f, codigos.join(QLatin1Char(',')), uf(), filialHost(),
                                                        listaPIS_, listaCOFINS_, v);
    // Cleared here so the next batch starts empty.
    codigos.clear();
    ++detalhesExecutados_;
    abre(kCanalDetalhe, sql, v);
    // False when the branch has no detail for any code of the batch; true otherwise.
    if (Exec_SQL(kCanalDetalhe, EXEC_EOF)) return false;
    for (; !Exec_SQL(kCanalDetalhe, EXEC_EOF); Exec_SQL(kCanalDetalhe, EXEC_PROXIMO)) {
        const auto it = posicoes_.find(Inteiro(kCanalDetalhe, QStringLiteral("cad_codigo")));
        // Detail rows for codes not read by the search are skipped.
        if (it == posicoes_.end()) continue;
        TParView_Reg_Produtos& r = resultado_[it->second];
        Completa_Detalhe(kCanalDetalhe, r);
        // The commission filter runs here because the commissions come from the detail.
        if (!passaComissao(f.Comissao, r)) r.Valido = false;
    }
    return true;
}

void TClass_View_Produtos::Select_Produtos(const TParView_FiltroProdutos& filtro, bool relatarVazio,
                                           bool similares, bool codBarraNumerico, QString& status) {
    resultado_.clear();
    posicoes_.clear();
    detalhesExecutados_ = 0;
    status = kErroDefaultView;
    if (filtro.Inicializado != QStringLiteral("OK,INIT")) Mensagem(0, kSemInit, kIconeAviso, 0);
    // A zero branch or a table of 0 or less throws, after status was set to the default error.
    if (FilialLogada() == 0)
        throw Exception(QStringLiteral("Erro em TClass_View_Produtos.Select_Produtos, Filial Zero"));
    if (filtro.Tabela <= 0)
        throw Exception(QStringLiteral("Erro em TClass_View_Produtos.Select_Produtos, Tabela Zero"));
    // The detail statements take channel 5: the product rows cannot be read from it at the same time.
    if (filtro.Tabela == kCanalDetalhe) {
        Mensagem(0, kTabela5, kIconeErro, 0);
        throw Exception(kTabela5);
    }
    // Loaded on the caller's channel, before the search statement is opened on it.
    if (filtro.PisCofins != TriEstado::Todos) Carrega_PisCofins(filtro.Tabela);
    Carrega_Tipos();

    TParView_FiltroProdutos f = filtro;
    Resolve_CodBarra(f);
    MapaLinha::ValoresNomeados v;
    const int c = f.Tabela;
    abre(c, SQL_View_Produtos::Busca(f, similares, codBarraNumerico, uf(), filialHost(), v), v);
    // Total shown by the progress callback.
    const int selecionadas = Get_LastColunas_Selecionadas(c);
    progresso(f, kMsgProgressoSelecionados, 1, selecionadas);
    // No rows at all: Status::kEof without running any detail.
    if (Exec_SQL(c, EXEC_EOF)) {
        status = Status::kEof;
        return;
    }
    QStringList pendentes;
    bool achouFilial = false;
    int lote = 0;
    // lote counts every row read, kept or not, so the first batch closes after 102 rows and later
    // ones after 101 each.
    for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO)) {
        if (Passa_GrupoPrincipal(f.GrupoPrincipal, Moeda(c, QStringLiteral("cad_tipo_produto")))) {
            Le_LinhaBusca(c, f);
            progresso(f, kMsgProgressoLidos, static_cast<int>(resultado_.size()), selecionadas);
            pendentes << QString::number(resultado_.back().Codigo);
        }
        // Runs the detail on channel 5 while channel c is still positioned inside its rows.
        if (lote > 100) {
            progresso(f, kMsgProgressoSelecionados, lote, selecionadas);
            achouFilial |= Executa_Detalhe(f, pendentes);
            lote = 0;
        }
        ++lote;
    }
    // Always true after the loop, so the rest of the rows is completed; an empty remainder runs no
    // statement.
    if (lote > 0) {
        progresso(f, kMsgProgressoSelecionados, lote, selecionadas);
        achouFilial |= Executa_Detalhe(f, pendentes);
    }
    // Drops rows without detail and rows that failed the commission filter.
    std::erase_if(resultado_, [](const TParView_Reg_Produtos& r) { return !r.Valido; });
    // The indices no longer match after the erase.
    posicoes_.clear();
    // Status::kEof only when relatarVazio is set and no batch found branch data.
    if (!achouFilial && relatarVazio) {
        status = Status::kEof;
        return;
    }
    status.clear();
    // Ordering 5 sorts by profit, but not in a search of similars; Ordena_Lucro sets status on
    // failure.
    if (f.Ordenacao == 5 && !similares) Ordena_Lucro(status);
}

// ---- the branch product list --------------------------------------------------------------------

void TClass_View_Produtos::Le_LinhaLista(int c, TParView_Reg_Produtos& r, bool colunaGrupo) {
    MapaLinha::le(c, colunasLista(), r, MapaLinha::Leitura::Estrita);
    // Read leniently, unlike the strict table columns.
    r.CustoMedioContabil = MoedaBranda(c, QStringLiteral("cad_custo_medio_contabil")).toDouble();
    r.PercLucro = std::max(Currency(), r.PercLucro);
    r.RegraPromocao = regraVazia(r.RegraPromocao);
    r.RegraPromocaoDesctoMinimo = regraVazia(r.RegraPromocaoDesctoMinimo);
    // The list's own branch stands for the price list, tabloid and list branches.
    r.FilialLista = r.TabloideFilial = r.ListaFilial = r.Filial;
    r.ListaCodigo = r.Codigo;
    // Commissions of the catalogue, replaced by the branch's own when it has them.
    r.Comissao4 = moedaOu(c, "estcad1_comis_nivel4", Currency());
    r.Comissao1 = moedaOu(c, "estcad1_comis_padrao", r.Comissao1);
    r.Comissao2 = moedaOu(c, "estcad1_comis_nivel2", r.Comissao2);
    r.Comissao3 = moedaOu(c, "estcad1_comis_nivel3", r.Comissao3);
    // Runs after the lines above, so a missing tabloid commission falls back to the final normal
    // one: catalogue 2, no branch value, no tabloid value gives 2; a tabloid value of 5 gives 5.
    r.ComissaoTabloide1 = moedaOu(c, "estcad1_comis_padrao_promtabl", r.Comissao1);
    r.ComissaoTabloide2 = moedaOu(c, "estcad1_comis_nivel2_promtabl", r.Comissao2);
    r.ComissaoTabloide3 = moedaOu(c, "estcad1_comis_nivel3_promtabl", r.Comissao3);
    r.ComissaoTabloide4 = moedaOu(c, "estcad1_comis_nivel4_promtabl", r.Comissao4);
    // -1 when the main-group column was not selected.
    r.GrupoPrincipal = colunaGrupo ? Inteiro(c, QStringLiteral("tdp_grupo_principal")) : -1;
    r.Valido = true;
}

void TClass_View_Produtos::Le_PaginaLista(int c, const TParView_FiltroProdutos& f, int selecionadas) {
    // Orderings 16 and 17 need the main-group column as well.
    const bool colunaGrupo = f.ColunaGrupoPrincipal || f.Ordenacao == 16 || f.Ordenacao == 17;
    // Counts kept rows of this page only; it restarts on each page.
    int mantidos = 0;
    QString produto;
    // The place names the product being read when the failure came.
    const auto lugar = [&] {
        return (produto.trimmed().isEmpty()
                    ? QStringLiteral("Ocorreu um erro ao recuperar informações dos produtos.")
                    : QStringLiteral("Ocorreu um erro ao recuperar informações do produto ") + produto) +
               QStringLiteral("\r\nDetalhes do erro: ");
    };
    Protege_Em(FormaErro::Prefixo, lugar, [&] {
        for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO)) {
            // Cleared on each row, so a failure names only the product whose row was being read.
            produto.clear();
            if (!Passa_GrupoPrincipal(f.GrupoPrincipal, MoedaBranda(c, QStringLiteral("cad_tipo_produto"))))
                continue;
            produto = QLatin1Char('(') + Texto(c, QStringLiteral("cad_cod_barra")) + QLatin1Char(')') +
                      Texto(c, QStringLiteral("cad_descricao")) + QStringLiteral(" - ") +
                      Texto(c, QStringLiteral("cad_apresentacao")) + QLatin1Char('.');
            TParView_Reg_Produtos r;
            Le_LinhaLista(c, r, colunaGrupo);
            if (!passaComissao(f.Comissao, r)) continue;
            progresso(f, kMsgProgressoLidos, ++mantidos, selecionadas);
            resultado_.push_back(std::move(r));
        }
    });
}

// Pages through the branch list; unlike the search it only warns about table 5, since it runs no
// detail statement.
void TClass_View_Produtos::Select_Produtos(const TParView_FiltroProdutos& f, bool filiaisNosTipos,
                                           QString& status) {
    Q_UNUSED(filiaisNosTipos);  // the main-group filter does not depend on the branch
    resultado_.clear();
    status = kErroDefaultView;
    if (f.Inicializado != QStringLiteral("OK,INIT")) Mensagem(0, kSemInit, kIconeAviso, 0);
    if (FilialLogada() == 0)
        throw Exception(QStringLiteral("Erro em TClass_View_Produtos.Select_Produtos, Filial Zero"));
    if (f.Tabela <= 0)
        throw Exception(QStringLiteral("Erro em TClass_View_Produtos.Select_Produtos, Tabela Zero"));
    if (f.Tabela == kCanalDetalhe) Mensagem(0, kTabela5, kIconeErro, 0);
    if (f.PisCofins != TriEstado::Todos) Carrega_PisCofins(f.Tabela);
    Carrega_Tipos();
    // One statement only when not paging or when a limit other than "0" is given: paging with
    // limit "" or "0" reads offsets 0, 1500, 3000 and on.
    const bool umaPagina =
        !f.Paginar || !(f.Limite.trimmed().isEmpty() || f.Limite.trimmed() == QStringLiteral("0"));
    for (int deslocamento = 0;; deslocamento += kPagina) {
        MapaLinha::ValoresNomeados v;
        abre(f.Tabela,
             SQL_View_Produtos::Lista(f, deslocamento, uf(), filialHost(), listaPIS_, listaCOFINS_, v), v);
        const int selecionadas = Get_LastColunas_Selecionadas(f.Tabela);
        progresso(f, kMsgProgressoSelecionados, 1, selecionadas);
        // The loop ends at the first page with no rows, so a full last page costs one more empty
        // statement.
        if (Exec_SQL(f.Tabela, EXEC_EOF)) break;
        Le_PaginaLista(f.Tabela, f, selecionadas);
        if (umaPagina) break;
    }
    status.clear();
    if (f.Ordenacao == 5) Ordena_Lucro(status);
}

// ---- profit ordering ----------------------------------------------------------------------------

void TClass_View_Produtos::Ordena_Lucro(QString& status) {
    // Until the end status stays an error; a rule that fails to decode returns that status with
    // the rows in their old order.
    status = Status::kErroDefault;
    TClass_DesdobraDesconto decodificador;
    std::vector<std::pair<Currency, std::size_t>> lucros;
    lucros.reserve(resultado_.size());
    for (std::size_t i = 0; i < resultado_.size(); ++i) {
        const TParView_Reg_Produtos& r = resultado_[i];
        TReg_DesdobraDesconto d;
        QString st;
        decodificador.Decode_Desconto(r.RegraPromocao, d, st);
        if (!st.isEmpty()) {
            status = st;
            return;
        }
        // The rule's percentage counts only when its quantity is 1; otherwise the full consumer
        // price is used.
        const Currency perc = d.Quantidade == 1 ? d.Percentual : Currency();
        // Profit is PConsumo times (1 - perc/100) minus CustoMedio: price 10, 20% and average cost
        // 6 give 10 * 0.8 - 6 = 2.
        const Currency lucro =
            r.PConsumo * (Currency::fromInteger(1) - perc / Currency::fromInteger(100)) - r.CustoMedio;
        lucros.push_back({lucro, i});
    }
    // Highest profit first, losses last; among equals the description that sorts last, then the higher code.
    std::stable_sort(lucros.begin(), lucros.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first > b.first;
        const auto& ra = resultado_[a.second];
        const auto& rb = resultado_[b.second];
        // Only the first 20 characters are compared, case-sensitively; descriptions equal there
        // fall to the code.
        const int d = QString::compare(ra.Descricao.left(20), rb.Descricao.left(20));
        if (d != 0) return d > 0;
        return ra.Codigo > rb.Codigo;
    });
    std::vector<TParView_Reg_Produtos> ordenado;
    ordenado.reserve(resultado_.size());
    // Moves each record to its sorted place, then replaces resultado_ with the new vector.
    for (const auto& [lucro, i] : lucros) ordenado.push_back(std::move(resultado_[i]));
    resultado_ = std::move(ordenado);
    status.clear();
}
