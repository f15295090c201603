/*
 * Looks up one product at a time, by internal code or barcode: first its catalogue row (estcad),
 * then one branch's row with its joined side tables. Columns are read through MapaLinha tables,
 * strictly for the catalogue and leniently for the branch. Consultar keeps catalogo_ (the record
 * before branch data) and the entry keys codigoEntrada_ and codBarraEntrada_, so repeating the
 * last code only rereads the branch part. LeDetalhamento fills the branch stock and last-purchase
 * members that Get_Qtde_Estoque and the getters return. Consultar_Lista reads many products
 * without touching that state; the other methods are single small queries.
 */
#include "products/uClass_Produto.h"

#include <functional>

#include "framework/DateUtil.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "platform/host/dk_cmyf.h"

namespace {

using namespace LeituraCampos;

// Reads the column as text and hands it, with `padrao`, to InteiroOuPadrao, so the caller chooses
// the value given when the column does not parse.
std::int32_t InteiroLeniente(int canal, const QString& coluna, std::int32_t padrao = 0) {
    return InteiroOuPadrao(Texto(canal, coluna), padrao);
}

// The lenient integer is narrowed by static_cast, which keeps only the low byte: a stored 300
// comes back as 44, while main group 15 passes unchanged.
std::uint8_t ByteLeniente(int canal, const QString& coluna) {
    return static_cast<std::uint8_t>(InteiroOuPadrao(Texto(canal, coluna), 0));
}

// The value that SeNaoNumero{-1} gives a branch commission column that is not a number.
// aplicaComissoes compares against it, so a column that really stores -1 is treated the same as a
// missing commission.
const Currency kSemComissao = Currency::fromInteger(-1);

using F = MapaLinha::Forma;

// What a branch row holds beside the product's record: its stock and its last purchase.
struct EstoqueFilial {
    // Filled from kEstoqueFilial and copied into the out parameters of LeDetalhamento or
    // Get_Qtde_EstoqueDB, never into TReg_ESTCAD.
    std::int32_t Qtde = 0;
    QString UltimoFornecedor;
    Currency UltimoPCompra;
};
// Reads from the same current estcad1 row as kEstoqueProduto and kDetalheProduto, but fills the
// separate EstoqueFilial.
const MapaLinha::Tabela<EstoqueFilial> kEstoqueFilial{
    "estcad1",
    {{"cad_qtde_estoque", "qtde_estoque", F::Inteiro, &EstoqueFilial::Qtde},
     {"cad_ult_fornecedor", "ult_fornecedor", F::Texto, &EstoqueFilial::UltimoFornecedor},
     {"cad_ult_pcompra", "ult_pcompra", F::Dec2, &EstoqueFilial::UltimoPCompra}}};

// The branch row's stock columns kept in the product's record, read leniently but the average
// costs, which must hold numbers.
const MapaLinha::Tabela<TReg_ESTCAD> kEstoqueProduto{
    "estcad1",
    {{"cad_dt_ult_cpr", "dt_ult_cpr", F::Texto, &TReg_ESTCAD::DtUltCpr},
     {"cad_dt_ult_vda", "dt_ult_vda", F::Texto, &TReg_ESTCAD::DtUltVda},
     {"cad_ult_pvenda", "ult_pvenda", F::Dec2, &TReg_ESTCAD::UltPVenda},
     {"cad_custo_medio", "custo_medio", F::Duplo10, &TReg_ESTCAD::CustoMedio, MapaLinha::NumeroEstrito{}},
     {"cad_custo_contabil", "custo_contabil", F::Dec2, &TReg_ESTCAD::CustoContabil},
     {"cad_custo_medio_contabil", "custo_medio_contabil", F::Duplo10, &TReg_ESTCAD::CustoMedioContabil,
      MapaLinha::NumeroEstrito{}}}};

// The rest of a product's detail, from the branch row and its price-list, leaflet and popular-
// pharmacy rows; an activity that is not a number reads as -1.
const MapaLinha::Tabela<TReg_ESTCAD> kDetalheProduto{
    "estcad1",
    {{"cad_dt_ult_alt", "dt_ult_alt", F::Texto, &TReg_ESTCAD::DtUltAlt},
     {"cad_abc_giro_qtde", "abc_giro_qtde", F::Dec2, &TReg_ESTCAD::ABCGiroQtde},
     {"cad_abc_dias_dem", "abc_dias_dem", F::Dec2, &TReg_ESTCAD::ABCDiasDem},
     {"cad_atividade", "atividade", F::Inteiro, &TReg_ESTCAD::Atividade, MapaLinha::SeNaoNumero{-1}},
     {"cad_natureza_operacao", "natureza_operacao", F::Inteiro, &TReg_ESTCAD::NaturezaOperacao},
     {"cad_cnae", "cnae", F::Texto, &TReg_ESTCAD::CNAE},
     {"cad_preco_lista", "preco_lista", F::Dec2, &TReg_ESTCAD::PrecoLista},
     {"cad_pmc", "pmc", F::Dec2, &TReg_ESTCAD::PMC},
     {"cad_lst_lista", "lst_lista", F::Inteiro, &TReg_ESTCAD::ListaPreco},
     {"cad_preco_tabloide", "preco_tabloide", F::Dec2, &TReg_ESTCAD::PrecoTabloide},
     {"cad_tab_lista", "tab_lista", F::Inteiro, &TReg_ESTCAD::ListaTabloide},
     {"cad_vlr_referencia", "vlr_referencia", F::Dec2, &TReg_ESTCAD::VlrReferencia},
     {"cad_ult_pcompra1", "ult_pcompra1", F::Dec2, &TReg_ESTCAD::UltPCompra1},
     {"cad_ult_pcompra", "ult_pcompra", F::Dec2, &TReg_ESTCAD::UltPCompra}}};

// The branch's own commissions by level, ordinary and on leaflet promotion; a column that is not
// a number (no commission of the branch) reads as -1.
struct ComissoesFilial {
    // Each holds four entries indexed 0 to 3: standard, level 2, level 3 and level 4, in the order
    // tabelaComissoes assigns them.
    MapaLinha::Faixas Nivel{}, Promocao{};
};
// A function-local static, so the table is built on first use. The second name of each entry is
// empty, and each entry also carries the index into Nivel or Promocao that it fills.
const MapaLinha::Tabela<ComissoesFilial>& tabelaComissoes() {
    using C = ComissoesFilial;
    const MapaLinha::SeNaoNumero sem{-1};
    static const MapaLinha::Tabela<C> t{
        "estcad1",
        {{"cad_perc_comis_padrao", "", F::Dec2, &C::Nivel, 0, sem},
         {"cad_perc_comis_nivel2", "", F::Dec2, &C::Nivel, 1, sem},
         {"cad_perc_comis_nivel3", "", F::Dec2, &C::Nivel, 2, sem},
         {"cad_perc_comis_nivel4", "", F::Dec2, &C::Nivel, 3, sem},
         {"cad_perc_comis_padrao_promtabl", "", F::Dec2, &C::Promocao, 0, sem},
         {"cad_perc_comis_nivel2_promtabl", "", F::Dec2, &C::Promocao, 1, sem},
         {"cad_perc_comis_nivel3_promtabl", "", F::Dec2, &C::Promocao, 2, sem},
         {"cad_perc_comis_nivel4_promtabl", "", F::Dec2, &C::Promocao, 3, sem}}};
    return t;
}

// A branch's commission replaces the catalogue's; its promotion commission falls back on the
// level's.
void aplicaComissoes(const ComissoesFilial& c, TReg_ESTCAD& r) {
    using E = TReg_ESTCAD;
    // Member pointers in the same order as the Faixas indexes, so index i links the branch's level
    // commission to the record field it replaces.
    static constexpr Currency E::*kNivel[] = {&E::ComissaoPadrao, &E::ComissaoNivel2, &E::ComissaoNivel3,
                                              &E::ComissaoNivel4};
    static constexpr Currency E::*kPromocao[] = {&E::ComissaoPadraoPromTabl, &E::ComissaoNivel2PromTabl,
                                                 &E::ComissaoNivel3PromTabl, &E::ComissaoNivel4PromTabl};
    // Example: with branch Nivel[0]=3 and Promocao[0]=-1, ComissaoPadrao becomes 3 and its
    // promotion value is also 3. With Nivel[1]=-1 and Promocao[1]=2.5, ComissaoNivel2 keeps the
    // catalogue value and its promotion value is 2.5.
    for (std::size_t i = 0; i < 4; ++i) {
        if (c.Nivel[i] != kSemComissao) r.*kNivel[i] = c.Nivel[i];
        // Runs after the level assignment, so the fallback takes the branch's level commission
        // when one exists and the catalogue's otherwise.
        r.*kPromocao[i] = c.Promocao[i] == kSemComissao ? r.*kNivel[i] : c.Promocao[i];
    }
}

// The branch rows of a product with their side tables; the caller adds the columns and the where clause.
const QString kDeDetalhe = QStringLiteral(
    " from estcad1 e1"
    " left join estcad2              e2 on e1.cad_fg = e2.cad_fg and e1.cad_codigo  = e2.cad_codigo"
    " left join estcadbrix_lista    epl on e1.cad_fg = epl.cad_fg and e1.cad_codigo = epl.cad_codigo"
    " left join estcadbrix_tabloide ept on e1.cad_fg = ept.cad_fg and e1.cad_codigo = ept.cad_codigo"
    " left join estcadf_popular      e3 on e1.cad_fg = e3.cad_fg and e1.cad_codigo  = e3.cad_codigo");

}  // namespace

TClass_Produto::TClass_Produto(int canal) : TClass_Base(canal, QStringLiteral("TClass_Produto")) {
    // The message is shown, but construction continues on channel 5 anyway.
    if (canal == 5) Mensagem(0, QStringLiteral("Erro em TClass_Produto.Create, não utilizar tabela 5"), 0, 1);
    Init_Registro();
    // The host parameter and the column check are read once here, not on each lookup.
    chaveLonga_ = ParametrosHost::Ligado(ParametroHost::ChaveLongaRazao);
    // LeCatalogo uses this flag to clear MensagemAlerta when estcad has no such column.
    temMensagemAlerta_ = isFieldExists(QStringLiteral("estcad"), QStringLiteral("cad_mensagem_alerta"), 0);
    // The asset object always uses channel 2, whatever channel this product object was given.
    patrimonio_ = std::make_unique<TClass_Patrimonio>(2);
}

TClass_Produto::~TClass_Produto() = default;

// Resets the entry keys as well, but not catalogo_. Because codigoEntrada_ "0" matches the default
// record code "0", Get_Qtde_Estoque called right after a reset succeeds and returns 0.
void TClass_Produto::Init_Registro() {
    registro_ = TReg_ESTCAD();
    codigoEntrada_ = QStringLiteral("0");
    codBarraEntrada_.clear();
    qtdeEstoque_ = 0;
    ultimoFornecedor_.clear();
    ultimoPCompra_ = Currency();
}

namespace {

// The catalogue row's columns as a product read takes them: names and codes strictly, the
// commissions, counts and flags leniently.
const MapaLinha::Tabela<TReg_ESTCAD>& tabelaEstcad() {
    using E = TReg_ESTCAD;
    using F = MapaLinha::Forma;
    // Columns with this option read as 0 when their text is not a number; the others are read
    // under the strict mode LeCatalogo passes.
    const MapaLinha::SeNaoNumero zero{0};
    static const MapaLinha::Tabela<E> t{
        "estcad",
        {{"cad_cod_barra", "cod_barra", F::Texto, &E::CodBarra},
         {"cad_codigo", "codigo", F::Texto, &E::CodigoCatalogo},
         {"cad_descricao", "descricao", F::Texto, &E::Descricao},
         {"cad_apresentacao", "apresentacao", F::Texto, &E::Apresentacao},
         {"cad_laboratorio", "laboratorio", F::Inteiro, &E::Laboratorio},
         {"cad_tipo_produto", "tipo_produto", F::Dec4, &E::TipoProduto},
         {"cad_nome_lab", "nome_lab", F::Texto, &E::NomeLab},
         {"cad_nome_tp", "nome_tp", F::Texto, &E::NomeTipo},
         {"cad_unimed", "unimed", F::Texto, &E::Unimed},
         {"cad_perc_comis_padrao", "perc_comis_padrao", F::Dec2, &E::ComissaoPadrao, zero},
         {"cad_perc_comis_nivel2", "perc_comis_nivel2", F::Dec2, &E::ComissaoNivel2, zero},
         {"cad_perc_comis_nivel3", "perc_comis_nivel3", F::Dec2, &E::ComissaoNivel3, zero},
         {"cad_qtde_caixa", "qtde_caixa", F::Inteiro, &E::QtdeCaixa, zero},
         {"cad_continuo", "continuo", F::Flag01, &E::Continuo},
         {"cad_situacao", "situacao", F::Inteiro, &E::Situacao, zero},
         {"cad_qtde_embalagem", "qtde_embalagem", F::Dec4, &E::QtdeEmbalagem, zero},
         {"cad_mensagem", "mensagem", F::Texto, &E::Mensagem},
         {"cad_mensagem_alerta", "mensagem_alerta", F::Texto, &E::MensagemAlerta},
         {"cad_lista", "lista", F::Inteiro, &E::Lista},
         {"cad_prodpmc", "prodpmc", F::Flag01, &E::ProdPMC},
         {"cad_reg_ms", "reg_ms", F::Texto, &E::RegMS},
         {"cad_ncm", "ncm", F::Texto, &E::NCM},
         {"cad_sazonalidade", "sazonalidade", F::Inteiro, &E::Sazonalidade},
         {"cad_origem_ativacao", "origem_ativacao", F::Inteiro, &E::OrigemAtivacao, zero},
         {"cad_adendo", "adendo", F::Flag01, &E::Adendo},
         {"cad_falta_cronica", "falta_cronica", F::Flag01, &E::FaltaCronica},
         {"cad_representante_laboratorio", "representante_laboratorio", F::Texto,
          &E::RepresentanteLaboratorio},
         {"cad_origem_prod", "origem_prod", F::Inteiro, &E::OrigemProd, zero},
         {"cad_cest", "cest", F::Texto, &E::CEST},
         // Day 0 stays the date it is.
         {"cad_dt_cadastro", "dt_cadastro", F::Data, &E::DtCadastro, MapaLinha::DataGuardada{}},
         {"cad_dt_ativacao", "dt_ativacao", F::Data, &E::DtAtivacao, MapaLinha::DataGuardada{}}}};
    return t;
}

}  // namespace

// Shared by Consultar and Consultar_Lista, so both apply the same list and NCM normalisation.
void TClass_Produto::LeCatalogo(TReg_ESTCAD& r) {
    const int c = Canal();
    MapaLinha::le(c, tabelaEstcad(), r, MapaLinha::Leitura::Estrita);
    if (!temMensagemAlerta_) r.MensagemAlerta.clear();  // older databases lack the column
    // Only list values 0 to 3 survive a read; for example, a stored 5 becomes 0.
    if (r.Lista > 3) r.Lista = 0;
    // Dots are removed from the NCM, so "3004.90.99" is kept as "30049099".
    r.NCM.remove(u'.');
}

void TClass_Produto::Consultar(const QString& codigoPedido, bool porCodBarra, std::int32_t filialPedida,
                               QString& status) {
    // Records how far the lookup got. It numbers the error raised in the catch blocks and decides
    // what the exit guard does.
    int passo = 1;
    // Stays true until the entry keys are set, and after that becomes true again only once the
    // branch detail succeeds.
    bool completo = true;
    // A lookup that stopped half-way must not be answered by the repeated-lookup shortcut.
    const auto esqueceEntrada = [this] {
        codigoEntrada_ = QStringLiteral("0");
        codBarraEntrada_.clear();
    };
    // A scope guard: its destructor runs the lambda on every way out of Consultar, whether an
    // early return or leaving after a catch.
    struct AoSair {
        std::function<void()> f;
        ~AoSair() { f(); }
    } aoSair{[&] {
        // Before the entry keys are set, the previous lookup's keys stay as they were. From then
        // on, any unfinished lookup clears them.
        if (passo >= 8 && !completo) esqueceEntrada();
    }};
    try {
        // Every early return that does not set its own status leaves this default error.
        status = Status::kErroDefault;
        QString codigo = codigoPedido;
        // Both internal codes and barcodes go through this check before any query.
        if (Codigo_Invalido(codigo)) {
            status = QStringLiteral("O campo %1 deve conter somente números")
                         .arg(QStringLiteral("CÓDIGO DO PRODUTO"));
            return;
        }
        passo = 3;
        if (!Pode_Consultar()) {
            status = Status_SemAcessoConsultar();
            return;
        }
        passo = 4;
        // Branch 0 means the branch set by Set_Filial when that is positive, otherwise the logged
        // branch. For example, Set_Filial(3) followed by a request for branch 0 reads branch 3.
        std::int32_t filial = filialPedida;
        if (filial == 0)
            filial = filialAlternativa_ > 0 ? filialAlternativa_ : ParametrosHost::FilialLogada();

        passo = 5;
        if ((!porCodBarra && codigo == codigoEntrada_) || (porCodBarra && codigo == codBarraEntrada_)) {
            // Another branch may lack the row: start again from the catalogue data alone.
            registro_ = catalogo_;
            qtdeEstoque_ = 0;
            ultimoFornecedor_.clear();
            ultimoPCompra_ = Currency();
            QString detalhe;
            // The detail status is ignored, and the lookup reports success even when the branch
            // lacks the row. codigoEntrada_ keeps its value.
            ConsultarDetalhamento(registro_.Codigo, filial, detalhe, registro_);
            status.clear();
            return;
        }
        passo = 6;
        if (porCodBarra) {
            // A barcode found in estbar switches the lookup to that internal code. A barcode not
            // found there, or giving 0, is searched in estcad's own barcode column.
            const std::int32_t interno = GetCodInternoByCodBarras(codigo);
            if (interno > 0) {
                codigo = QString::number(interno);
                porCodBarra = false;
            }
        }
        passo = 7;
        const int c = Canal();
        Valida_Tabela(c);
        if (porCodBarra) {
            Envia_SQL(QStringLiteral("select * from estcad where cad_cod_barra=:cod"));
            MapaLinha::Valores(c).add(SQL_TEXTO, codigo);
        } else {
            Envia_SQL(QStringLiteral("select * from estcad where cad_codigo=:cod"));
            // The code is bound as the number InteiroEstrito makes of it.
            MapaLinha::Valores(c).add(SQL_INTEIRO, QString::number(InteiroEstrito(codigo)));
        }
        Exec_SQL(c, EXEC_ABRIR);
        // Set only on this path; the repeated-lookup shortcut leaves it at its last value.
        naoEncontrado_ = Exec_SQL(c, EXEC_EOF);
        if (naoEncontrado_) {
            status = Status::kEof;
            return;
        }
        passo = 8;
        // From here the entry keys name this product, so any return before the detail succeeds
        // must clear them.
        completo = false;
        // The code is taken from the row, so a barcode lookup continues with the internal code.
        codigo = Texto(c, "cad_codigo");
        // Clears the stock, last purchase and entry keys of the previous product before the new
        // ones are set.
        Init_Registro();
        patrimonio_->Limpa_Registro();
        registro_.Codigo = codigo;
        codigoEntrada_ = codigo;
        LeCatalogo(registro_);
        // Storing the catalogue barcode lets a later barcode lookup of the same product take the
        // shortcut.
        codBarraEntrada_ = registro_.CodBarra;
        // This snapshot is taken again after the asset record and substance count are added, so
        // the shortcut restores both.
        catalogo_ = registro_;

        passo = 9;
        Envia_SQL(
            QStringLiteral("select tdp_grupo_principal from esttdp where tdp_tipo_produto = :tipo_produto"));
        // The type code is sent as a decimal with four places, the same way Get_GrupoPrincipal
        // sends it.
        MapaLinha::Valores(c).add(SQL_DECIMAL, registro_.TipoProduto.toString(4));
        Exec_SQL(c, EXEC_ABRIR);
        // A type with no esttdp row makes the whole product not found, and the exit guard clears
        // the entry keys.
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        // A group that is not a number reads as 0, so such a product is never treated as a fixed
        // asset.
        const std::int32_t grupo = InteiroLeniente(c, "tdp_grupo_principal");

        passo = 10;
        // Main group 15 needs its asset record. If that record is not found, the lookup fails with
        // a message naming the product.
        if (grupo == 15) {
            QString statusPatrimonio;
            patrimonio_->Consultar_PATCAD(codigo, statusPatrimonio);
            if (!statusPatrimonio.isEmpty()) {
                status = QStringLiteral("Não foi localizado o cadastro de patrimônio do produto: ") + codigo +
                         QStringLiteral(" - ") + registro_.Descricao;
                return;
            }
            patrimonio_->Get_Reg_PATCAD(registro_.Patrimonio);
        }

        passo = 11;
        Envia_SQL(
            QStringLiteral("select count(*) as contador from ligaux where aux_codigo=:prod and aux_tipo=0 "));
        MapaLinha::Valores(c).add(SQL_INTEIRO, codigo);
        Exec_SQL(c, EXEC_ABRIR);
        // Counts the ligaux rows of type 0 for the product; if no row comes back, the count is 0.
        registro_.QtdeSubstancias = Exec_SQL(c, EXEC_EOF) ? 0 : InteiroLeniente(c, "contador");
        catalogo_ = registro_;

        passo = 12;
        QString detalhe;
        ConsultarDetalhamento(codigo, filial, detalhe, registro_);
        // A branch without the row (kEof) is not an error. The record keeps the catalogue data,
        // the lookup is complete, and the entry keys stay set.
        status = (detalhe.isEmpty() || detalhe == Status::kEof) ? QString() : detalhe;
        completo = status.isEmpty();
    } catch (const Exception& e) {
        // Clears the keys at once, whatever step failed, even before the keys of this lookup were
        // set.
        esqueceEntrada();
        Raise_Erro(QStringLiteral("Consultar-%1").arg(passo), e);
    } catch (const std::exception& e) {
        esqueceEntrada();
        Raise_Erro(QStringLiteral("Consultar-%1").arg(passo), e);
    }
}

// The branch stock and last purchase always go to this object's members, whichever record `r` is.
// When no branch row exists, r and those members keep their previous values.
void TClass_Produto::ConsultarDetalhamento(const QString& codigo, std::int32_t filial, QString& status,
                                           TReg_ESTCAD& r) {
    Protege(QStringLiteral("ConsultarDetalhamento"), [&] {
        status = Status::kErroDefault;
        const int c = Canal();
        Envia_SQL(QStringLiteral("select *") + kDeDetalhe +
                  QStringLiteral(" where e1.cad_fg=:fg and e1.cad_codigo=:cod"));
        // Values are added in the order of the placeholders: branch, then code.
        MapaLinha::Valores ligacao(c);
        ligacao.add(SQL_INTEIRO, QString::number(filial));
        ligacao.add(SQL_INTEIRO, QString::number(InteiroEstrito(codigo)));
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        LeDetalhamento(filial, r, qtdeEstoque_, ultimoFornecedor_, ultimoPCompra_);
        status.clear();
    });
}

// Reading the regra_promocao columns through `+aparado` turns the capture-less lambda into a plain
// function pointer, so both values are stored trimmed.
const MapaLinha::Tabela<TReg_ESTCAD>& TClass_Produto::Tabela_ESTCAD1() {
    using E = TReg_ESTCAD;
    using F = MapaLinha::Forma;
    const auto aparado = [](const QString& t) { return t.trimmed(); };
    static const MapaLinha::Tabela<E> t{
        "estcad1",
        {{"cad_pcusto", "pcusto", F::Dec2, &E::PCusto},
         {"cad_pconsumo", "pconsumo", F::Dec2, &E::PConsumo},
         {"cad_pfabrica", "cad_pfabrica", F::Dec2, &E::PFabrica},
         {"cad_perc_lucro", "perc_lucro", F::Dec2, &E::PercLucro},
         {"cad_est_minimo", "estminimo", F::Inteiro, &E::EstMinimo},
         {"cad_est_demanda", "estdemanda", F::Inteiro, &E::EstDemanda},
         {"cad_curva_abc", "curvaabc", F::Texto, &E::CurvaABC},
         {"cad_tributacao", "tributacao", F::Inteiro, &E::Tributacao},
         {"cad_cod_trib_mun", "codtribmun", F::Texto, &E::CodTribMun},
         {"cad_data_vecto", "datavcto", F::Texto, &E::DataVecto},
         {"cad_prateleira", "prateleira", F::Texto, &E::Prateleira},
         {"cad_perc_desc_basica", "percdescbasica", F::Dec2, &E::PercDescBasica},
         {"cad_perc_desc_vip1", "percdesctovp1", F::Dec2, &E::PercDescVip1},
         {"cad_perc_desc_vip2", "percdescbasicavp2", F::Dec2, &E::PercDescVip2},
         {"cad_regra_promocao", "regra_promocao", F::Texto, &E::RegraPromocao, +aparado},
         {"cad_cpr_bloqueada", "cprbloq", F::Inteiro, &E::CprBloqueada},
         {"cad_demanda_fixada", "demfix", F::Inteiro, &E::DemandaFixada},
         {"cad_tabloide", "tabloide", F::Inteiro, &E::Tabloide},
         {"cad_id_pis", "cad_id_pis", F::Inteiro, &E::IdPIS},
         {"cad_id_cofins", "cad_id_cofins", F::Inteiro, &E::IdCOFINS},
         {"cad_regra_promocao_descto_minimo", "cad_regra_promocao_descto_minimo", F::Texto,
          &E::RegraPromocaoDesctoMinimo, +aparado},
         {"cad_autorizado_cobrir_ofertas", "cad_autorizado_cobrir_ofertas", F::Flag01,
          &E::AutorizadoCobrirOfertas},
         {"cad_mix", "cad_mix", F::Flag01, &E::Mix},
         {"cad_qtde_ped_base", "cad_qtde_ped_base", F::Inteiro, &E::QtdePedBase}}};
    return t;
}

// All tables are read from the current row of the branch-row select, which the caller has opened
// and positioned.
void TClass_Produto::LeDetalhamento(std::int32_t filial, TReg_ESTCAD& r, std::int32_t& qtdeEstoque,
                                    QString& ultimoFornecedor, Currency& ultimoPCompra) {
    const int c = Canal();
    // The three record tables are read before the commissions, so aplicaComissoes finds the
    // catalogue values it may keep or fall back on.
    for (const auto* t : {&Tabela_ESTCAD1(), &kEstoqueProduto, &kDetalheProduto})
        MapaLinha::le(c, *t, r, MapaLinha::Leitura::Branda);
    ComissoesFilial comissoes;
    MapaLinha::le(c, tabelaComissoes(), comissoes, MapaLinha::Leitura::Branda);
    aplicaComissoes(comissoes, r);
    EstoqueFilial estoque;
    MapaLinha::le(c, kEstoqueFilial, estoque, MapaLinha::Leitura::Branda);
    qtdeEstoque = estoque.Qtde;
    ultimoFornecedor = estoque.UltimoFornecedor;
    ultimoPCompra = estoque.UltimoPCompra;
    // The five joined tables all carry cad_fg; the side rows tell by their list columns
    // whether they exist.
    r.FilialLista = Texto(c, "cad_lst_lista").isEmpty() ? 0 : filial;
    // For example, when the product has no estcadbrix_tabloide row, cad_tab_lista comes back empty
    // and FilialTabloide stays 0.
    r.FilialTabloide = Texto(c, "cad_tab_lista").isEmpty() ? 0 : filial;
}

void TClass_Produto::Consultar_Lista(const std::vector<std::int32_t>& codigos, std::int32_t filialPedida,
                                     std::map<std::int32_t, TProdutoLido>& lidos, QString& status) {
    Protege(QStringLiteral("Consultar_Lista"), [&] {
        status = Status::kErroDefault;
        // The map is emptied before the permission check, so a refused call returns no products.
        lidos.clear();
        if (!Pode_Consultar()) {
            status = Status_SemAcessoConsultar();
            return;
        }
        // An empty list succeeds with an empty map and sends no statement.
        if (codigos.empty()) {
            status.clear();
            return;
        }
        std::int32_t filial = filialPedida;
        if (filial == 0)
            filial = filialAlternativa_ > 0 ? filialAlternativa_ : ParametrosHost::FilialLogada();
        QStringList lista;
        for (std::int32_t codigo : codigos) lista << QString::number(codigo);
        // Built from integers, so the text holds only digits and commas: codes {12, 7} give " in
        // (12,7)".
        const QString emLista = QStringLiteral(" in (") + lista.join(QLatin1Char(',')) + QLatin1Char(')');
        const int c = Canal();
        Valida_Tabela(c);
        // Types without a main group give no group: such a product is not found, as in Consultar.
        Envia_SQL(QStringLiteral("select estcad.*, esttdp.tdp_grupo_principal, (select count(*) from ligaux "
                                 "where aux_codigo=estcad.cad_codigo and aux_tipo=0) as contador from estcad "
                                 "left join esttdp on esttdp.tdp_tipo_produto = estcad.cad_tipo_produto "
                                 "where estcad.cad_codigo") +
                  emLista);
        MapaLinha::Valores(c).add(SQL_SEM_PARAMETROS, QString());
        Exec_SQL(c, EXEC_ABRIR);
        for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO)) {
            const QString grupo = Texto(c, "tdp_grupo_principal");
            const std::int32_t codigo = InteiroEstrito(Texto(c, "cad_codigo"));
            // Keeps only the first row of a code, so a code repeated by the join is read once. A
            // product with no group is left out.
            if (grupo.isEmpty() || lidos.count(codigo)) continue;
            TProdutoLido& p = lidos[codigo];
            p.registro.Codigo = QString::number(codigo);
            LeCatalogo(p.registro);
            // A group that is not a number gives 0, so that product skips the asset step.
            p.grupo = ByteLeniente(c, "tdp_grupo_principal");
            p.registro.QtdeSubstancias = InteiroLeniente(c, "contador");
        }
        // The alias is needed because select * over five joined tables returns several cad_codigo
        // columns.
        Envia_SQL(QStringLiteral("select *, e1.cad_codigo as lista_codigo") + kDeDetalhe +
                  QStringLiteral(" where e1.cad_fg=:fg and e1.cad_codigo") + emLista);
        MapaLinha::Valores(c).add(SQL_INTEIRO, QString::number(filial));
        Exec_SQL(c, EXEC_ABRIR);
        for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO)) {
            const auto achado = lidos.find(InteiroEstrito(Texto(c, "lista_codigo")));
            // Rows of products left out by the first statement are skipped.
            if (achado == lidos.end()) continue;
            // The branch stock and last purchase land in locals and are discarded, so this
            // object's lookup state is not changed.
            std::int32_t qtde = 0;
            QString fornecedor;
            Currency pcompra;
            LeDetalhamento(filial, achado->second.registro, qtde, fornecedor, pcompra);
        }
        // Fixed assets carry their asset record, read one by one (they are few).
        for (auto& [codigo, p] : lidos) {
            if (p.grupo != 15) continue;
            // A separate asset object on channel 2 is used for each asset, so patrimonio_ and the
            // lookup record are untouched.
            TClass_Patrimonio patrimonio(2);
            QString st;
            patrimonio.Consultar_PATCAD(p.registro.Codigo, st);
            // The first asset without a record ends the call with a message. Products already in
            // the map stay there, and those read earlier already carry their asset records.
            if (!st.isEmpty()) {
                status = QStringLiteral("Não foi localizado o cadastro de patrimônio do produto: ") +
                         p.registro.Codigo + QStringLiteral(" - ") + p.registro.Descricao;
                return;
            }
            patrimonio.Get_Reg_PATCAD(p.registro.Patrimonio);
        }
        status.clear();
    });
}

void TClass_Produto::Get_Qtde_Estoque(std::int32_t& quantidade, QString& status) const {
    status = Status::kErroDefault;
    // Example: if Consultar of "123" fails after its keys were set, codigoEntrada_ becomes "0"
    // while registro_.Codigo is "123", so this returns the message and quantity 0.
    if (codigoEntrada_ != registro_.Codigo) {
        status = QStringLiteral(
                     "Código atual: %1 difere de entrada inicial %2 - Evite a utilização da tecla <TAB>, use "
                     "<ENTER>")
                     .arg(codigoEntrada_, registro_.Codigo);
        quantidade = 0;
        return;
    }
    quantidade = qtdeEstoque_;
    status.clear();
}

// A blank code, a branch below 1 or a missing row gives 0, and `r` is left untouched. Only the
// stock columns go into `r`. The last purchase members are overwritten, but qtdeEstoque_ is not.
std::int32_t TClass_Produto::Get_Qtde_EstoqueDB(const QString& codigo, std::int32_t filial, TReg_ESTCAD& r) {
    return Protege(QStringLiteral("Get_Qtde_EstoqueDB"), [&]() -> std::int32_t {
        if (codigo.trimmed().isEmpty() || filial < 1) return 0;
        const int c = Canal();
        Envia_SQL(QStringLiteral("select * from estcad1 where cad_fg=:fg and cad_codigo=:cod"));
        MapaLinha::Valores ligacao(c);
        ligacao.add(SQL_INTEIRO, QString::number(filial));
        ligacao.add(SQL_INTEIRO, QString::number(InteiroEstrito(codigo)));
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) return 0;
        MapaLinha::le(c, kEstoqueProduto, r, MapaLinha::Leitura::Branda);
        EstoqueFilial estoque;
        MapaLinha::le(c, kEstoqueFilial, estoque, MapaLinha::Leitura::Branda);
        ultimoPCompra_ = estoque.UltimoPCompra;
        ultimoFornecedor_ = estoque.UltimoFornecedor;
        return estoque.Qtde;
    });
}

// Sets the keys without reading the product, so the repeated-lookup shortcut and the
// Get_Qtde_Estoque check both use these values.
void TClass_Produto::Set_EntradaInicial(const QString& codigo, const QString& codBarra) {
    codigoEntrada_ = codigo;
    codBarraEntrada_ = codBarra;
    registro_.CodBarra = codBarra;
}

void TClass_Produto::Set_Filial(std::int32_t filial) {
    // Negative values are ignored; 0 clears the alternative branch so that branch 0 again means
    // the logged branch.
    if (filial >= 0) filialAlternativa_ = filial;
}

std::int32_t TClass_Produto::GetCodInternoByCodBarras(const QString& codBarra) {
    return Protege(QStringLiteral("GetCodInternoByCodBarras"), [&]() -> std::int32_t {
        // A blank barcode, no estbar row or a code that is not a number all give 0, which
        // Consultar reads as not found.
        if (codBarra.trimmed().isEmpty()) return 0;
        const int c = Canal();
        Envia_SQL(QStringLiteral("select bar_codigo from estbar where (bar_cod_barra=:codbarra)"));
        MapaLinha::Valores(c).add(SQL_TEXTO, codBarra);
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) return 0;
        return InteiroLeniente(c, "bar_codigo");
    });
}

void TClass_Produto::ConsultarCodBarrasVinculado(std::int32_t codInterno, QStringList& lista,
                                                 QString& status) {
    Protege(QStringLiteral("ConsultarCodBarrasVinculado(CodInterno)"), [&] {
        lista.clear();
        // Codes below 1 return this message without a query.
        if (codInterno < 1) {
            status = QStringLiteral("Falta informar código interno, para obter vinculos");
            return;
        }
        const int c = Canal();
        Envia_SQL(QStringLiteral("select * from estbar where bar_codigo=:codidgo"));
        MapaLinha::Valores(c).add(SQL_INTEIRO, QString::number(codInterno));
        Exec_SQL(c, EXEC_ABRIR);
        while (!Exec_SQL(c, EXEC_EOF)) {
            // Each linked barcode is trimmed; the list keeps the order the rows come back in.
            lista << Texto(c, "bar_cod_barra").trimmed();
            Exec_SQL(c, EXEC_PROXIMO);
        }
        // An internal code with no linked barcode returns kEof.
        status = lista.isEmpty() ? Status::kEof : QString();
    });
}

void TClass_Produto::Retorna_dtVcto(std::int32_t filial, std::int32_t codigo, QString& vencimento) {
    Protege(QStringLiteral("Retorna_dtVcto"), [&] {
        vencimento.clear();
        const int c = Canal();
        Envia_SQL(
            QStringLiteral("select cad_data_vecto from estcad1 where cad_fg=:fg and cad_codigo=:codigo "));
        MapaLinha::Valores ligacao(c);
        ligacao.add(SQL_INTEIRO, QString::number(filial));
        ligacao.add(SQL_INTEIRO, QString::number(codigo));
        Exec_SQL(c, EXEC_ABRIR);
        // The value is returned as stored, and stays empty when the branch has no row.
        if (!Exec_SQL(c, EXEC_EOF)) vencimento = Texto(c, "cad_data_vecto");
    });
}

void TClass_Produto::GetRegMS_ByProdutoLote(std::int32_t filial, std::int32_t codigo, const QString& lote,
                                            QString& registro) {
    Protege(QStringLiteral("GetRegMS_ByProdutoLote"), [&] {
        registro.clear();
        const int c = Canal();
        Envia_SQL(QStringLiteral(
            "select lot_reg_ms from estlot  where lot_fg=:fg   and lot_codigo=:codigo   and lot_lote=:lote"));
        MapaLinha::Valores ligacao(c);
        ligacao.add(SQL_INTEIRO, QString::number(filial));
        ligacao.add(SQL_INTEIRO, QString::number(codigo));
        ligacao.add(SQL_TEXTO, lote);
        Exec_SQL(c, EXEC_ABRIR);
        if (!Exec_SQL(c, EXEC_EOF)) registro = Texto(c, "lot_reg_ms");
        // When the lot has no row, or its registry is empty, the catalogue's registry is used
        // instead.
        if (!registro.isEmpty()) return;
        Envia_SQL(QStringLiteral("select cad_reg_ms from estcad where cad_codigo=:codigo"));
        MapaLinha::Valores(c).add(SQL_INTEIRO, QString::number(codigo));
        Exec_SQL(c, EXEC_ABRIR);
        if (!Exec_SQL(c, EXEC_EOF)) registro = Texto(c, "cad_reg_ms");
    });
}

void TClass_Produto::Get_GrupoPrincipal(Currency tipoProduto, std::uint8_t& grupo, QString& status) {
    Protege(QStringLiteral("Get_GrupoPrincipal"), [&] {
        // Unlike the other lookups, this uses its own default message rather than
        // Status::kErroDefault.
        status = QStringLiteral("Get_GrupoPrincipal - --ERRO DEFAULT");
        const int c = Canal();
        Envia_SQL(
            QStringLiteral("select tdp_grupo_principal from esttdp where tdp_tipo_produto = :tipo_produto"));
        MapaLinha::Valores(c).add(SQL_DECIMAL, tipoProduto.toString(4));
        Exec_SQL(c, EXEC_ABRIR);
        // A type with no esttdp row returns kEof and leaves `grupo` unchanged.
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        // Read with the same byte narrowing as ByteLeniente elsewhere: a value that is not a
        // number gives 0.
        grupo = ByteLeniente(c, "tdp_grupo_principal");
        status.clear();
    });
}
