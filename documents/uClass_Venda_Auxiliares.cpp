// Satellite rows of sale-side notes: PIS/COFINS adjustments, homologation payments, the accounting
// split of the payment, item freight with its share in a return, typed bar codes, commissions and
// quantities. Each runs inside the caller's transaction.
#include "documents/uClass_ExportaPBM.h"
#include "documents/uClass_Venda.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "framework/UtilTributacao.h"
#include "platform/host/dk_cmyf.h"

namespace {

// Binds branch, type code, number and series of a key, in that order.
// The note's key, first of the statement's values; the caller binds the rest after it.
MapaLinha::Valores ligaChave(int canal, int fg, int tipo, std::int64_t nota, const QString& serie) {
    // The values go onto the channel's statement in the order they are added, so they have to
    // follow the placeholders of the SQL sent just before.
    MapaLinha::Valores valores(canal);
    valores.inteiro(fg);
    valores.inteiro(tipo);
    valores.inteiro(nota);
    valores.texto(serie);
    // Returned so that a caller whose statement has more placeholders, such as the item sequence,
    // can add them after the key.
    return valores;
}

// The payment split, its amounts written in their short form and read back with anything that is
// not a number as 0; the return's account is written only.
using MapaLinha::Forma;
using P9 = TReg_ESTLCT9v;
// Used both to read and to write the payment split. Get_Lanc_Mod_Pag_Contabil reads it leniently,
// and Lancar_ModalidadesPagamentoContabil writes it together with kDevolucaoContabil.
const MapaLinha::Tabela<P9> kPagamentoContabil{"estlct9v",
                                               {{"lct_entr_dinheiro", "", Forma::DecCurto, &P9::Dinheiro},
                                                {"lct_entr_cheque", "", Forma::DecCurto, &P9::Cheque},
                                                {"lct_entr_cartao", "", Forma::DecCurto, &P9::Cartao},
                                                {"lct_ch_troco", "", Forma::DecCurto, &P9::TrocoCheque},
                                                {"lct_ch_nr", "", Forma::Inteiro, &P9::NumeroCheque}}};
// Only Lancar_ModalidadesPagamentoContabil adds these columns, so a read through
// Get_Lanc_Mod_Pag_Contabil leaves GrupoDevolucao and ContaDevolucao as they were in the record.
const MapaLinha::Tabela<P9> kDevolucaoContabil{"estlct9v",
                                               {{"lct_grupo_dev", "", Forma::Inteiro, &P9::GrupoDevolucao},
                                                {"lct_conta_dev", "", Forma::Inteiro, &P9::ContaDevolucao}}};

// A homologation note's payment row, its amount in its short form.
using PH = TReg_PagamentoHomologacao;
// The row carries its own note key columns, so rows handed in by a caller are inserted with
// whatever key each one holds.
const MapaLinha::Tabela<PH> kPagamentoHomologacao{
    "estlct5v",
    {{"lct_fg", "", Forma::Inteiro, &PH::FG},
     {"lct_nota", "", Forma::Inteiro, &PH::Nota},
     {"lct_tipo", "", Forma::Inteiro, &PH::Tipo},
     {"lct_serie", "", Forma::Texto, &PH::Serie},
     {"lct_condicao_pgto", "", Forma::Inteiro, &PH::CondicaoPgto},
     {"lct_tipo_condicao", "", Forma::Inteiro, &PH::TipoCondicao},
     {"lct_nome_condicao", "", Forma::Texto, &PH::NomeCondicao},
     {"lct_valor", "", Forma::DecCurto, &PH::Valor}}};

// A sale note's key under its table's prefix; the kind is kept as its type code.
void escreveTipo(MapaLinha::Linha& l, const QString& coluna, const QString& parametro,
                 const TReg_ChaveNotaVenda& k) {
    // The enum is stored as its numeric type code, the same code that the queries bind for
    // lct_tipo.
    l.inteiro(coluna, parametro, TClass_Venda::Get_NumTipo(k.Operacao));
}
void leTipo(int canal, const QString& coluna, TReg_ChaveNotaVenda& k) {
    // Reverses escreveTipo, turning the stored code back into the operation.
    k.Operacao = TClass_Venda::Get_Operacao_ByNumTipo(LeituraCampos::Inteiro(canal, coluna));
}
// Has no table name and bare column names, so the caller's prefix chooses the columns. With the
// prefix "lct_" these are lct_fg, lct_nota, lct_serie and lct_tipo.
const MapaLinha::Tabela<TReg_ChaveNotaVenda> kChaveNota{
    "",
    {{"fg", "", Forma::Inteiro, &TReg_ChaveNotaVenda::FG},
     {"nota", "", Forma::Inteiro, &TReg_ChaveNotaVenda::Nota},
     {"serie", "", Forma::Texto, &TReg_ChaveNotaVenda::Serie},
     {"tipo", "", MapaLinha::Funcoes<TReg_ChaveNotaVenda>{escreveTipo, leTipo}}}};
// The freight row, its amounts written in their short form and read back with anything that is not
// a number as 0; the key read strictly.
const MapaLinha::Tabela<TReg_ESTLCT7v> kFrete{
    "estlct7v",
    {{"lct_seq", "lct_seq", Forma::Inteiro, &TReg_ESTLCT7v::Sequencia},
     {"lct_vlr_frete", "lct_vlr_frete", Forma::DecCurto, &TReg_ESTLCT7v::Frete, MapaLinha::SeNaoNumero{0}},
     {"lct_vlr_seguro", "lct_vlr_seguro", Forma::DecCurto, &TReg_ESTLCT7v::Seguro, MapaLinha::SeNaoNumero{0}},
     {"lct_vlr_despesa", "lct_vlr_despesa", Forma::DecCurto, &TReg_ESTLCT7v::Despesa,
      MapaLinha::SeNaoNumero{0}}}};

// The key goes through the shared note-key mapping with the "lct_" prefix, and then the sequence
// and the three amounts are read.
void leFrete(int c, TReg_ESTLCT7v& f) {
    f.Chave = TClass_Venda::Le_ChaveNota(c, QStringLiteral("lct_"));
    MapaLinha::le(c, kFrete, f, MapaLinha::Leitura::Estrita);
}

// Its placeholders come in the order fg, tipo, nota, serie, which is the order ligaChave binds
// them in.
const QString kChave4 =
    QStringLiteral(" where lct_fg = :fg and lct_tipo = :tipo and lct_nota = :nota and lct_serie = :serie");

}  // namespace

// Writes one PIS/COFINS adjustment row for an item of the note. The status is set to the default
// error first, so any failure that leaves the guarded block is reported as an error. When the
// database has no estlct4v table, the status is cleared and nothing is written, so the caller sees
// success. The kind, contribution type, adjustment type and code are stored through their code
// functions. Both rates are written with 4 decimal places, while the other amounts use the default
// precision.
void TClass_Venda::Gravar_ESTLCT4v(const TReg_ESTLCT4v& a, QString& status) {
    Protege(QStringLiteral("Gravar_ESTLCT4v"), [&] {
        status = Status::kErroDefault;
        if (!isTableExist(Canal(), Ret_Nome_Banco(), QStringLiteral("estlct4v"))) {
            status.clear();
            return;
        }
        MapaLinha::Linha l(QStringLiteral("estlct4v"));
        l.inteiro("lct_fg", "lct_fg", a.FG)
            .inteiro("lct_tipo", "lct_tipo", Get_NumTipo(a.Operacao))
            .inteiro("lct_nota", "lct_nota", a.Nota)
            .texto("lct_serie", "lct_serie", a.Serie)
            .inteiro("lct_seq", "lct_seq", a.Sequencia)
            .texto("lct_tipo_contrib", "lct_tipo_contrib", Codifica_TipoContribuicao(a.TipoContribuicao))
            .texto("lct_tipo_ajuste", "lct_tipo_ajuste", Codifica_TipoAjuste(a.TipoAjuste))
            .texto("lct_cod_ajuste", "lct_cod_ajuste", Codifica_CodAjuste(a.CodAjuste))
            .texto("lct_historico", "lct_historico", a.Historico)
            .texto("lct_desc_ajuste", "lct_desc_ajuste", a.DescricaoAjuste)
            .data("lct_dt_ajuste", "lct_dt_ajuste", a.DataAjuste)
            .inteiro("lct_codigo", "lct_codigo", a.Produto)
            .inteiro("lct_cfop", "lct_cfop", a.CFOP)
            .decimal("lct_vlr_liquido", "lct_vlr_liquido", a.ValorLiquido)
            .decimal("lct_base_pis", "lct_base_pis", a.BasePIS)
            .decimal("lct_aliq_pis", "lct_aliq_pis", a.AliqPIS, 4)
            .texto("lct_cst_pis", "lct_cst_pis", Enum_To_Str(a.CSTPIS))
            .decimal("lct_vlr_ajuste_pis", "lct_vlr_ajuste_pis", a.AjustePIS)
            .decimal("lct_base_cofins", "lct_base_cofins", a.BaseCOFINS)
            .decimal("lct_aliq_cofins", "lct_aliq_cofins", a.AliqCOFINS, 4)
            .texto("lct_cst_cofins", "lct_cst_cofins", Enum_To_Str(a.CSTCOFINS))
            .decimal("lct_vlr_ajuste_cofins", "lct_vlr_ajuste_cofins", a.AjusteCOFINS)
            .insere(Canal());
        // Reached only once the insert has returned, so a cleared status means the row is in the
        // table.
        status.clear();
    });
}

// Returns true only when every item row of the note has a sold quantity equal to the quantity
// recorded as returned. That returned quantity is the operation 4 info in vdainf2, cast to a
// number, and it counts as 0 when no info row matches. For example, items sold as 3 and 2 with 3
// and 1 returned give false at the second item.
bool TClass_Venda::Get_QtdeVendidaDevolvida(const TReg_ChaveNotaVenda& chave) {
    Envia_SQL(
        QStringLiteral(
            "select lct_qtde as venda, if(vda_str_info is null, 0, cast(vda_str_info AS decimal(5, 0))) as "
            "devolvido from estlct2v as a left join vdainf2 as b on a.lct_fg = b.vda_fg and a.lct_nota = "
            "b.vda_nota and a.lct_tipo = b.vda_tipo and a.lct_serie = b.vda_serie and a.lct_seq = b.vda_seq "
            "and vda_operacao = 4 where lct_fg = :fg and lct_nota = :nota and lct_tipo = :tipo") +
        condicaoSerie(QStringLiteral("lct_serie")));
    const int c = Canal();
    MapaLinha::Valores valores(c);
    valores.inteiro(chave.FG);
    valores.inteiro(chave.Nota);
    valores.inteiro(Get_NumTipo(chave.Operacao));
    // The series is bound only when serieNaChave_ is set, so the number of bound values has to
    // agree with the placeholders that condicaoSerie appends.
    if (serieNaChave_) valores.texto(chave.Serie);
    Exec_SQL(c, EXEC_ABRIR);
    // A note with no item rows is not treated as fully returned.
    if (Exec_SQL(c, EXEC_EOF)) return false;
    for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO))
        if (LeituraCampos::MoedaBranda(c, "venda") != LeituraCampos::MoedaBranda(c, "devolvido"))
            return false;
    return true;
}

// Adds up the quantities of the note's items, counting only items whose header row exists in
// estlct1v because of the inner join.
int TClass_Venda::GetQuantidadeItensVenda(const TReg_ChaveNotaVenda& chave) {
    return Protege(QStringLiteral("GetQuantidadeItensVenda"), [&] {
        // A note without items sums to nothing, which is no items rather than a failure.
        Envia_SQL(
            QStringLiteral("select ifnull(sum(e2.lct_qtde),0) as quantidade from estlct2v e2 inner join "
                           "estlct1v e1 on e2.lct_fg = "
                           "e1.lct_fg and e2.lct_tipo = e1.lct_tipo and e2.lct_nota = e1.lct_nota and "
                           "e2.lct_serie = e1.lct_serie "
                           "where e2.lct_fg = :fg and e2.lct_tipo = :tipo and e2.lct_nota = :nota and "
                           "e2.lct_serie = :serie"));
        ligaChave(Canal(), chave.FG, Get_NumTipo(chave.Operacao), chave.Nota, chave.Serie);
        Exec_SQL(Canal(), EXEC_ABRIR);
        return LeituraCampos::Inteiro(Canal(), QStringLiteral("quantidade"));
    });
}

// Fills the item's commission, its original commission and the reduction text. All outputs are
// reset first, so a missing row or a failure leaves them empty and zero. The reduction text is cut
// to capacidade characters. With porUnidade, both amounts are divided by the item quantity: a
// commission of 10.00 on 4 units gives 2.50.
void TClass_Venda::Get_Valor_Comissao(const TReg_ChaveNotaTipo& chave, int sequencia, QString& status,
                                      bool porUnidade, int capacidade, QString& reducao,
                                      Currency& comissaoOriginal, Currency& comissao) {
    Protege(QStringLiteral("Get_Valor_Comissao"), [&] {
        status = Status::kErroDefault;
        reducao.clear();
        comissaoOriginal = comissao = Currency();
        Envia_SQL(
            QStringLiteral("select lct_qtde, lct_comissao, lct_comissao_orig, lct_reducao_comissao from "
                           "estlct2v") +
            kChave4 + QStringLiteral(" and lct_seq = :seq"));
        MapaLinha::Valores valores = ligaChave(Canal(), chave.FG, chave.Tipo, chave.Nota, chave.Serie);
        valores.inteiro(sequencia);
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        reducao = LeituraCampos::Texto(Canal(), "lct_reducao_comissao").left(capacidade);
        comissao = LeituraCampos::MoedaBranda(Canal(), "lct_comissao");
        comissaoOriginal = LeituraCampos::MoedaBranda(Canal(), "lct_comissao_orig");
        const int qtde = LeituraCampos::InteiroPadrao(Canal(), "lct_qtde", 0);
        // A zero or unreadable quantity, which InteiroPadrao turns into 0, skips the division and
        // leaves the whole-item amounts.
        if (porUnidade && qtde != 0) {
            comissao /= static_cast<std::int64_t>(qtde);
            comissaoOriginal /= static_cast<std::int64_t>(qtde);
        }
        status.clear();
    });
}

// Empties the item and then sets discount type 5 and an end date of today at midnight.
void TClass_Venda::Limpa_Registro_ItensPreVenda(TReg_ItemVenda& item) {
    item = TReg_ItemVenda{};
    item.TipoDesconto = 5;
    item.DataTermino = QDateTime(QDate::currentDate(), QTime(0, 0));
}

// Inserts the homologation payment rows for a note. When pagamentos is null, it instead inserts a
// single cash row with payment condition 1 and condition type 0, whose amount is the note's
// lct_vlr_nota.
void TClass_Venda::Lancar_PagamentoHomologacao(const TReg_ChaveNotaVenda& chave,
                                               const std::vector<TReg_PagamentoHomologacao>* pagamentos,
                                               QString& status) {
    Protege(QStringLiteral("Lancar_PagamentoHomologacao"), [&] {
        status = Status::kErroDefault;
        const int tipo = Get_NumTipo(chave.Operacao);
        std::vector<TReg_PagamentoHomologacao> linhas;
        if (pagamentos) {
            // The rows given carry their amounts: the note's value is not needed, nor its read.
            linhas = *pagamentos;
        } else {
            Envia_SQL(QStringLiteral("select lct_vlr_nota from estlct1v") + kChave4);
            ligaChave(Canal(), chave.FG, tipo, chave.Nota, chave.Serie);
            Exec_SQL(Canal(), EXEC_ABRIR);
            // When no header row is found, the text is left empty and that empty text is what gets
            // converted into the amount.
            const QString valorNota =
                Exec_SQL(Canal(), EXEC_EOF) ? QString() : LeituraCampos::Texto(Canal(), "lct_vlr_nota");
            // The note number is narrowed to 32 bits to fit the row's field.
            linhas.push_back({chave.FG, static_cast<std::int32_t>(chave.Nota), tipo, chave.Serie, 1, 0,
                              QStringLiteral("DINHEIRO"), Currency::fromDbText(valorNota)});
        }
        for (const TReg_PagamentoHomologacao& p : linhas) {
            // Every row goes to the auxiliary table that Get_TabelaAux returns, not to Canal().
            MapaLinha::linha(kPagamentoHomologacao, p).insere(Get_TabelaAux());
        }
        status.clear();
    });
}

// Reads the payment split of a note into r. When no row matches, r is left untouched and the
// status is still cleared, so "not found" looks like success. A caller should therefore reset r
// with Init_RegistroESTLCT9v first.
void TClass_Venda::Get_Lanc_Mod_Pag_Contabil(const TReg_ChaveNotaTipo& chave, TReg_ESTLCT9v& r,
                                             QString& status) {
    Protege(QStringLiteral("Get_Lanc_Mod_Pag_Contabil"), [&] {
        status = Status::kErroDefault;
        Envia_SQL(QStringLiteral(
            "select 9v.* from estlct9v as 9v where 9v.lct_fg = :fg and 9v.lct_tipo = :tipo and "
            "9v.lct_nota = :nota and 9v.lct_serie = :serie "));
        ligaChave(Canal(), chave.FG, chave.Tipo, chave.Nota, chave.Serie);
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (!Exec_SQL(Canal(), EXEC_EOF))
            MapaLinha::le(Canal(), kPagamentoContabil, r, MapaLinha::Leitura::Branda);
        status.clear();
    });
}

// Writes the key, the payment split and the return's group and account as a single new estlct9v
// row.
void TClass_Venda::Lancar_ModalidadesPagamentoContabil(const TReg_ESTLCT9v& r, QString& status) {
    Protege(QStringLiteral("Lancar_ModalidadesPagamentoContabil"), [&] {
        status = Status::kErroDefault;
        MapaLinha::Linha l(QStringLiteral("estlct9v"));
        Acrescenta_ChaveNota(l, QStringLiteral("lct_"), r.Chave);
        MapaLinha::acrescenta(l, kPagamentoContabil, r);
        MapaLinha::acrescenta(l, kDevolucaoContabil, r);
        l.insere(Canal());
        status.clear();
    });
}

// Resets the record to its defaults and empties the key's series.
void TClass_Venda::Init_RegistroESTLCT9v(TReg_ESTLCT9v& r) {
    r = TReg_ESTLCT9v{};
    r.Chave.Serie.clear();
}

// Resets only the key, to a fiscal coupon with zero numbers and an empty series, and the sequence.
// The freight, insurance and expense amounts keep whatever values they already had.
void TClass_Venda::Init_RegistroESTLCT7v(TReg_ESTLCT7v& f) {
    f.Chave.FG = 0;
    f.Chave.Operacao = TOperacaoVenda::CupomFiscal;
    f.Chave.Nota = 0;
    f.Chave.Serie.clear();
    f.Sequencia = 0;
}

// Writes one freight row for an item, keyed by the note and the item sequence in f.
void TClass_Venda::Lancar_ValorFrete_ItemVenda(const TReg_ESTLCT7v& f, QString& status) {
    Protege(QStringLiteral("Lancar_ValorFrete_ItemVenda"), [&] {
        status = Status::kErroDefault;
        Valida_Tabela(Canal());
        MapaLinha::Linha l(QStringLiteral("estlct7v"));
        Acrescenta_ChaveNota(l, QStringLiteral("lct_"), f.Chave);
        MapaLinha::acrescenta(l, kFrete, f);
        l.insere(Canal());
        status.clear();
    });
}

// Uses the same kChaveNota mapping and prefix handling as Acrescenta_ChaveNota, so a key written
// by one is read back by the other.
TReg_ChaveNotaVenda TClass_Venda::Le_ChaveNota(int canal, const QString& prefixo) {
    TReg_ChaveNotaVenda k;
    MapaLinha::le(canal, kChaveNota, k, MapaLinha::Leitura::Estrita, prefixo);
    return k;
}

void TClass_Venda::Acrescenta_ChaveNota(MapaLinha::Linha& l, const QString& prefixo,
                                        const TReg_ChaveNotaVenda& chave) {
    MapaLinha::acrescenta(l, kChaveNota, chave, prefixo);
}

// Loads every freight row of the note into fretes_, which GetLst_ESTLCT7V then searches. The cache
// is cleared first, so a note without freight, or a failed load, leaves it empty and the status
// says kEof or error.
void TClass_Venda::CarregarLst_ESTLCT7V(const TReg_ChaveNotaVenda& chave, QString& status) {
    Protege(QStringLiteral("CarregarLst_ESTLCT7V"), [&] {
        status = Status::kErroDefault;
        fretes_.clear();
        Envia_SQL(QStringLiteral(
            "select * from estlct7v  where lct_fg=:fg  and lct_nota=:nota and lct_tipo=:tipo and "
            "lct_serie=:serie"));
        const int c = Canal();
        MapaLinha::Valores valores(c);
        valores.inteiro(chave.FG);
        valores.inteiro(chave.Nota);
        valores.inteiro(Get_NumTipo(chave.Operacao));
        valores.texto(chave.Serie);
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO)) {
            TReg_ESTLCT7v f;
            leFrete(c, f);
            fretes_.push_back(f);
        }
        status.clear();
    });
}

// Searches the rows cached by CarregarLst_ESTLCT7V and returns the first one with that sequence.
// When none matches, it returns an empty record with sequence -1, a zeroed key of kind VendaNFe,
// and the status kEof.
void TClass_Venda::GetLst_ESTLCT7V(int sequencia, TReg_ESTLCT7v& frete, QString& status) const {
    for (const TReg_ESTLCT7v& f : fretes_)
        if (f.Sequencia == sequencia) {
            frete = f;
            status.clear();
            return;
        }
    frete = TReg_ESTLCT7v{};
    frete.Chave = {0, TOperacaoVenda::VendaNFe, 0, QString()};
    frete.Sequencia = -1;
    status = Status::kEof;
}

// Returns the item's freight, insurance and expense, scaled to the quantity being returned. The
// item quantity comes from the left join with estlct2v. A missing freight row gives kEof, and a
// sold quantity of zero gives an error message naming the item.
void TClass_Venda::RetornaFreteProporcional_DevolucaoByItem(const TReg_ChaveNotaVenda& chave, int sequencia,
                                                            QString& status, TReg_ESTLCT7v& frete,
                                                            int qtdeDevolvida) {
    Protege(QStringLiteral("RetornaFreteProporcional_DevolucaoByItem"), [&] {
        status = Status::kErroDefault;
        Init_RegistroESTLCT7v(frete);
        Envia_SQL(QStringLiteral(
            "select 7v.*,2v.lct_qtde from estlct7v 7v left join estlct2v 2v on 2v.lct_fg = 7v.lct_fg and "
            "2v.lct_nota = 7v.lct_nota and 2v.lct_tipo = 7v.lct_tipo and 2v.lct_serie = 7v.lct_serie and "
            "2v.lct_seq = 7v.lct_seq where 7v.lct_fg = :fg and 7v.lct_nota = :nota and 7v.lct_tipo = :tipo "
            "and "
            "7v.lct_serie = :serie and 7v.lct_seq = :seq"));
        const int c = Canal();
        MapaLinha::Valores valores(c);
        valores.inteiro(chave.FG);
        valores.inteiro(chave.Nota);
        valores.inteiro(Get_NumTipo(chave.Operacao));
        valores.texto(chave.Serie);
        valores.inteiro(sequencia);
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        leFrete(c, frete);
        // With no item row, the joined quantity is null and is read as 0, which sends it to the
        // error branch below.
        const int vendida = LeituraCampos::InteiroPadrao(c, "lct_qtde", 0);
        if (vendida == 0) {
            // Nothing sold on the item (or no item row): no share can be worked out.
            status = QStringLiteral("Quantidade vendida do item %1 não localizada para o rateio do frete")
                         .arg(sequencia);
            return;
        }
        // When the whole quantity is returned, the amounts are kept exactly and no rounding is
        // applied.
        if (vendida != qtdeDevolvida) {
            // Each amount is divided by the sold quantity and then multiplied by the returned
            // quantity, then rounded to 2 places. For example, a freight of 10.00 on 3 units sold
            // with 1 returned gives 3.33.
            auto parte = [&](Currency v) {
                return Arredonda_Casas(
                    2, v / static_cast<std::int64_t>(vendida) * static_cast<std::int64_t>(qtdeDevolvida));
            };
            frete.Frete = parte(frete.Frete);
            frete.Seguro = parte(frete.Seguro);
            frete.Despesa = parte(frete.Despesa);
        }
        status.clear();
    });
}

// Gives the bar code typed for the item, or an empty string when no estlct10v row matches.
void TClass_Venda::GetCodigoDeBarrasDigitadoItemVenda(const TReg_ChaveNotaVenda& chave, int sequencia,
                                                      QString& codigo) {
    Protege(QStringLiteral("GetCodigoDeBarrasDigitadoItemVenda"), [&] {
        codigo.clear();
        Envia_SQL(QStringLiteral(
            "select * from estlct10v where lct_fg = :lct_fg and lct_tipo = :lct_tipo and lct_nota "
            "= :lct_nota and lct_serie = :lct_serie and lct_seq = :lct_seq"));
        MapaLinha::Valores valores =
            ligaChave(Canal(), chave.FG, Get_NumTipo(chave.Operacao), chave.Nota, chave.Serie);
        valores.inteiro(sequencia);
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (!Exec_SQL(Canal(), EXEC_EOF)) codigo = LeituraCampos::Texto(Canal(), "lct_barra_venda");
    });
}

// Deletes the estlct10v rows of a note for a list of type codes. A blank list stands for types 9
// and 10.
void TClass_Venda::ExcluirESTLCt10v(int filial, std::int64_t nota, const QString& tipos) {
    Protege(QStringLiteral("ExcluirESTLCt10v"), [&] {
        const QString lista = tipos.trimmed().isEmpty() ? QStringLiteral("9,10") : tipos;
        QStringList nomes;
        // Empty entries are dropped, so "9,,10" gives two items and two placeholders, :t0 and :t1.
        const QStringList itens = lista.split(u',', Qt::SkipEmptyParts);
        for (int i = 0; i < itens.size(); ++i) nomes << QStringLiteral(":t%1").arg(i);
        // The full list text is checked as a list of integers before the statement is sent.
        TClass_ExportaPBM::Valida_ListaInteiros(lista, QStringLiteral("TIPO"));
        Envia_SQL(QStringLiteral("delete from estlct10v where lct_fg = :lct_fg and lct_tipo in (") +
                  nomes.join(u',') + QStringLiteral(") and lct_nota = :lct_nota and lct_serie = :lct_serie"));
        // The values are bound in placeholder order: the branch, then each type trimmed, then the
        // note number and the series.
        MapaLinha::Valores valores(Canal());
        valores.inteiro(filial);
        for (const QString& t : itens) valores.add(SQL_INTEIRO, t.trimmed());
        valores.inteiro(nota);
        valores.texto(QStringLiteral("--"));
        Exec_SQL(Canal(), EXEC_EXECUTAR);
    });
}
