/*
 * Reads complementary NF-e data from three tables: the header, its items and the links to the
 * notes it complements. Column tables map each table's columns onto record fields. Enviar_PorChave
 * builds the where clause from a key and binds its values on the channel; leComChave then reads
 * each row. Results are kept in capa_, itens_ and ligacoes_, which the index getters serve, so a
 * load must run before its getters. Each load starts its status at the default error, sets Eof
 * when no row comes back (keeping the earlier data) and clears it on success.
 */
#include "fiscal/uClass_NFeComplementar.h"

#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace {
namespace LC = LeituraCampos;

using Forma = MapaLinha::Forma;
using MapaLinha::SeNaoNumero;
// The only default used by the three tables: a column given it reads 0 when its text is not a
// number.
constexpr SeNaoNumero kZero{0};

// Read strictly but for the columns given a default; the key's columns begin every row of the three
// tables.
const MapaLinha::Tabela<TReg_ChaveNFeComplementar> kChave{
    "nfecompl1",
    {{"nfe_fg", "fg", Forma::Inteiro, &TReg_ChaveNFeComplementar::FG, kZero},
     {"nfe_oper", "oper", Forma::Inteiro, &TReg_ChaveNFeComplementar::Operacao},
     {"nfe_nota", "nota", Forma::Inteiro, &TReg_ChaveNFeComplementar::Nota, kZero},
     {"nfe_serie", "serie", Forma::Texto, &TReg_ChaveNFeComplementar::Serie},
     {"nfe_tipo_cli_forn", "tipo", Forma::Inteiro, &TReg_ChaveNFeComplementar::TipoCliForn, kZero},
     {"nfe_cod_cli_forn", "forn", Forma::Inteiro, &TReg_ChaveNFeComplementar::CodCliForn, kZero}}};

using Capa = TReg_CapaNFeComplementar;
// Only the total has a default here; status and every other column are read strictly.
const MapaLinha::Tabela<Capa> kCapa{"nfecompl1",
                                    {{"nfe_hr_emissao", "hremissao", Forma::Texto, &Capa::HoraEmissao},
                                     {"nfe_dt_emissao", "dtemissao", Forma::Data, &Capa::DataEmissao},
                                     {"nfe_dt_entrada", "dtentrada", Forma::Data, &Capa::DataEntrada},
                                     {"nfe_chave", "chave", Forma::Texto, &Capa::ChaveNFe},
                                     {"nfe_vlr_total", "total", Forma::Dec2, &Capa::ValorTotal, kZero},
                                     {"nfe_status", "status", Forma::Inteiro, &Capa::Status},
                                     {"nfe_duplicata", "duplicata", Forma::Texto, &Capa::Duplicata},
                                     {"nfe_nsu_kv7", "nsukv7", Forma::Texto, &Capa::NSUKV7}}};

// nfe_creditar_icms is read apart: it holds 0 for true.
using Item = TReg_Item_NFeComplementar;
// Every numeric column defaults to 0, so CSTPIS and CSTCOFINS become 0, not the struct's 32, when
// their text is not a number.
const MapaLinha::Tabela<Item> kItem{
    "nfecompl2",
    {{"nfe_seq", "seq", Forma::Inteiro, &Item::Seq, kZero},
     {"nfe_codigo", "codigo", Forma::Inteiro, &Item::Codigo, kZero},
     {"nfe_qtde", "qtde", Forma::Inteiro, &Item::Qtde, kZero},
     {"nfe_cfop", "cfop", Forma::Inteiro, &Item::CFOP, kZero},
     {"nfe_origem_merc", "origem", Forma::Inteiro, &Item::OrigemMerc, kZero},
     {"nfe_cst", "cst", Forma::Inteiro, &Item::CST, kZero},
     {"nfe_vlr_icms", "vlricms", Forma::Dec2, &Item::ValorICMS, kZero},
     {"nfe_base_icms", "baseicms", Forma::Dec2, &Item::BaseICMS, kZero},
     {"nfe_aliq_icms", "aliqicms", Forma::Dec2, &Item::AliqICMS, kZero},
     {"nfe_vlr_st", "vlrst", Forma::Dec2, &Item::ValorST, kZero},
     {"nfe_base_st", "basest", Forma::Dec2, &Item::BaseST, kZero},
     {"nfe_aliq_st", "aliqst", Forma::Dec2, &Item::AliqST, kZero},
     {"nfe_ipi", "ipi", Forma::Dec2, &Item::IPI, kZero},
     {"nfe_vlr_adicional", "adicional", Forma::Dec2, &Item::ValorAdicional, kZero},
     {"nfe_cst_pis", "cstpis", Forma::Inteiro, &Item::CSTPIS, kZero},
     {"nfe_vlr_pis", "vlrpis", Forma::Dec2, &Item::ValorPIS, kZero},
     {"nfe_base_pis", "basepis", Forma::Dec2, &Item::BasePIS, kZero},
     {"nfe_aliq_pis", "aliqpis", Forma::Dec2, &Item::AliqPIS, kZero},
     {"nfe_cst_cofins", "cstcofins", Forma::Inteiro, &Item::CSTCOFINS, kZero},
     {"nfe_vlr_cofins", "vlrcofins", Forma::Dec2, &Item::ValorCOFINS, kZero},
     {"nfe_base_cofins", "basecofins", Forma::Dec2, &Item::BaseCOFINS, kZero},
     {"nfe_aliq_cofins", "aliqcofins", Forma::Dec2, &Item::AliqCOFINS, kZero}}};

using Ligacao = TReg_LigacaoNFeComplementar;
// Only the origin series is read strictly; the numeric identity of the complemented note defaults
// to 0.
const MapaLinha::Tabela<Ligacao> kLigacao{
    "nfecompllig",
    {{"nfe_fg_origin", "fgorigem", Forma::Inteiro, &Ligacao::FGOrigem, kZero},
     {"nfe_tipo_origin", "tipoorigem", Forma::Inteiro, &Ligacao::TipoOrigem, kZero},
     {"nfe_nota_origin", "notaorigem", Forma::Inteiro, &Ligacao::NotaOrigem, kZero},
     {"nfe_serie_origin", "serieorigem", Forma::Texto, &Ligacao::SerieOrigem},
     {"nfe_cod_forn_origin", "fornorigem", Forma::Inteiro, &Ligacao::FornecedorOrigem, kZero},
     {"nfe_base_oper_origin", "baseoperorigem", Forma::Inteiro, &Ligacao::BaseOperOrigem, kZero}}};

// The key and then the record's own columns, from the current row.
template <typename R>
void leComChave(int canal, const MapaLinha::Tabela<R>& tabela, R& r) {
    // Both reads take the same current row, so the caller must have positioned the channel on a
    // row that is not EOF.
    MapaLinha::le(canal, kChave, r.Chave, MapaLinha::Leitura::Estrita);
    MapaLinha::le(canal, tabela, r, MapaLinha::Leitura::Estrita);
}

// A key of operation 0 names its recipient too.
bool comDestinatario(const TReg_ChaveNFeComplementar& chave) {
    // Enviar_PorChave calls this twice, once for the condition and once for the bound value, and
    // the two must agree or the placeholders and values fall out of step.
    return chave.Operacao == 0;
}
}  // namespace

TClass_NFeComplementar::TClass_NFeComplementar(int canal)
    : TClass_Base(canal, QStringLiteral("TClass_NFeComplementar")) {}

TClass_NFeComplementar::~TClass_NFeComplementar() = default;

void TClass_NFeComplementar::Limpa_Chave(TReg_ChaveNFeComplementar& chave) {
    chave = TReg_ChaveNFeComplementar{};
}

// Resets every field to the struct defaults, which puts CSTPIS and CSTCOFINS back to 32.
void TClass_NFeComplementar::Limpa_RegistroItem(TReg_Item_NFeComplementar& reg) {
    reg = TReg_Item_NFeComplementar{};
    Limpa_Chave(reg.Chave);
}

// Only the first digit of the decimal text counts: 5102 gives '5' and returns 2, 1102 returns 1, 0
// returns 0, and -5102 starts with '-' and returns 0.
std::uint8_t TClass_NFeComplementar::Get_DirecaoCFOP(int cfop) {
    const QChar primeiro = QString::number(cfop).at(0);
    if (primeiro == u'1' || primeiro == u'2') return 1;
    if (primeiro == u'5' || primeiro == u'6') return 2;
    return 0;
}

// Values are bound by position in the order fg, oper, nota, then the series, then the recipient,
// so the conditions and the binds must stay in the same order. With an empty series, operation 0
// and serieSempre false, the clause has fg, oper, nota and forn, with four values.
void TClass_NFeComplementar::Enviar_PorChave(const QString& select, const TReg_ChaveNFeComplementar& chave,
                                             bool serieSempre, bool operacaoConvertida) {
    QString sql = select + QStringLiteral(" where nfe_fg = :fg and nfe_oper = :oper and nfe_nota = :nota ");
    const bool comSerie = serieSempre || !chave.Serie.isEmpty();
    if (comSerie) sql += QStringLiteral(" and nfe_serie = :serie");
    if (comDestinatario(chave)) sql += QStringLiteral(" and nfe_cod_cli_forn = :forn");
    // The recipient test still uses the unconverted chave.Operacao. Only Consultar_Ligacao asks
    // for the conversion through Get_NumTipo.
    const int operacao = operacaoConvertida ? Get_NumTipo(chave.Operacao) : chave.Operacao;
    // The statement is sent before its values are bound, and it is opened only after all of them
    // are bound.
    Envia_SQL(sql);
    MapaLinha::Valores v(Canal());
    v.inteiro(chave.FG);
    v.inteiro(operacao);
    v.inteiro(chave.Nota);
    if (comSerie) v.texto(chave.Serie);
    if (comDestinatario(chave)) v.inteiro(chave.CodCliForn);
    Exec_SQL(Canal(), EXEC_ABRIR);
}

void TClass_NFeComplementar::Consultar_Capa(const TReg_ChaveNFeComplementar& chave, QString& status) {
    status = Status::kErroDefault;
    Protege(QStringLiteral("Consultar_Capa"), [&] {
        // Without permission the status names the missing access and capa_ keeps its earlier
        // contents.
        if (!Pode_Consultar()) {
            status = Status_SemAcessoConsultar();
            return;
        }
        Enviar_PorChave(QStringLiteral("select * from nfecompl1"), chave, false, false);
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        // The record is read into a local and copied to capa_ only after both strict reads have
        // returned.
        TReg_CapaNFeComplementar r;
        leComChave(Canal(), kCapa, r);
        capa_ = r;
        status.clear();
    });
}

void TClass_NFeComplementar::Carregar_Itens(const TReg_ChaveNFeComplementar& chave, QString& status) {
    status = Status::kErroDefault;
    Protege(QStringLiteral("Carregar_Itens"), [&] {
        Enviar_PorChave(QStringLiteral("select * from nfecompl2"), chave, false, false);
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        const int c = Canal();
        // The new list replaces itens_ only after the loop, so Get_QtdeItens reports the earlier
        // list until then.
        auto lista = std::make_unique<std::vector<TReg_Item_NFeComplementar>>();
        for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO)) {
            TReg_Item_NFeComplementar r;
            Limpa_RegistroItem(r);
            leComChave(c, kItem, r);
            // A value of 0, or a non-number that falls back to 0, gives true; 1 gives false.
            r.CreditarICMS = LC::InteiroPadrao(c, "nfe_creditar_icms", 0) == 0;
            lista->push_back(r);
        }
        itens_ = std::move(lista);
        status.clear();
    });
}

void TClass_NFeComplementar::Get_Item_Lista_Itens(int indice, TReg_Item_NFeComplementar& reg,
                                                  QString& status) {
    status = Status::kErroDefault;
    // Without a list, or with an index out of range, reg is left untouched and the status keeps
    // the default error. Unlike the links getter, this runs outside Protege.
    if (!itens_ || indice < 0 || indice >= Get_QtdeItens()) return;
    reg = (*itens_)[static_cast<std::size_t>(indice)];
    status.clear();
}

int TClass_NFeComplementar::GetCFOPByItensNF(const TReg_ChaveNFeComplementar& chave) {
    return Protege(QStringLiteral("GetCFOPByItensNF"), [&] {
        // All five conditions are always present, whatever the operation or series. The
        // placeholders run fg, nota, oper, serie, forn, which differs from Enviar_PorChave's
        // order, and the binds below follow it.
        Envia_SQL(
            QStringLiteral("select nfe_cfop from nfecompl2 where nfe_fg=:fg and nfe_nota=:nota and "
                           "nfe_oper=:nfe_oper and nfe_serie=:serie and nfe_cod_cli_forn=:forn group by "
                           "nfe_cfop"));
        MapaLinha::Valores v(Canal());
        v.inteiro(chave.FG);
        v.inteiro(chave.Nota);
        v.inteiro(Get_NumTipo(chave.Operacao));
        v.texto(chave.Serie);
        v.inteiro(chave.CodCliForn);
        Exec_SQL(Canal(), EXEC_ABRIR);
        QStringList cfops;
        // The group by returns one row per distinct CFOP, read as text.
        for (; !Exec_SQL(Canal(), EXEC_EOF); Exec_SQL(Canal(), EXEC_PROXIMO))
            cfops << LC::Texto(Canal(), "nfe_cfop");
        // A note without items counts as the single CFOP 0.
        if (cfops.isEmpty() || cfops.contains(QStringLiteral("0"))) return 0;
        // {"5102","6102"} returns 5102, the first row returned, since the query has no order by;
        // {"0","5102"} has already returned 0.
        return LC::InteiroOuPadrao(cfops.first());
    });
}

void TClass_NFeComplementar::Consultar_Ligacao(const TReg_ChaveNFeComplementar& chave, QString& status) {
    status = Status::kErroDefault;
    Protege(QStringLiteral("Consultar_Ligacao"), [&] {
        // The series is always a condition here: an empty Serie is bound as empty text. The
        // operation passes through Get_NumTipo.
        Enviar_PorChave(QStringLiteral("select * from nfecompllig"), chave, true, true);
        const int c = Canal();
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        // As with items, ligacoes_ is replaced only once every row has been read.
        auto lista = std::make_unique<std::vector<TReg_LigacaoNFeComplementar>>();
        for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO)) {
            TReg_LigacaoNFeComplementar r;
            leComChave(c, kLigacao, r);
            lista->push_back(r);
        }
        ligacoes_ = std::move(lista);
        status.clear();
    });
}

void TClass_NFeComplementar::Get_Item_Lista_Ligacoes(int indice, TReg_LigacaoNFeComplementar& reg,
                                                     QString& status) {
    status = Status::kErroDefault;
    Protege(QStringLiteral("Get_Item_Lista_Ligacoes"), [&] {
        // An out-of-range index leaves reg untouched and the status at the default error.
        if (!ligacoes_ || indice < 0 || indice >= Count_Itens_Ligacoes()) return;
        reg = (*ligacoes_)[static_cast<std::size_t>(indice)];
        status.clear();
    });
}
