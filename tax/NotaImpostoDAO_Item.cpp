// A whole item's entries: read by one prepared query that joins every entry table, written by one
// prepared compound statement, deleted by one block; and the whole note's items by one query.
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/ComandoPreparado.h"
#include "framework/GenericException.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"
#include "tax/NotaImpostoDAO.h"
#include "tax/NotaImpostoDAO_SQL.h"
#include "tax/NotaImpostoDAO_p.h"

using namespace notaimpostosql;
using namespace notaimpostodao;

namespace {

using MapaLinha::Leitura;
namespace LC = LeituraCampos;

// The names "<table>.<column>" of the whole-item read, built once per table: an item's read looks
// up some hundred and fifty columns, and building each name anew cost more than its lookup.
struct NomesNoItem {
    QString fg, serie, operador;
    std::vector<QString> colunas;  // in the description's order
};

template <typename E>
const NomesNoItem& nomesNoItem(const TabelaLcto<E>& t, const char* tabela) {
    // One description may stand for several tables (the extras): kept per table name.
    static std::map<std::string, NomesNoItem, std::less<>> cache;
    auto it = cache.find(std::string_view(tabela));
    if (it != cache.end()) return it->second;
    const QString p = QLatin1String(tabela) + QLatin1Char('.');
    NomesNoItem n{
        p + QLatin1String("lct_fg"), p + QLatin1String("lct_serie"), p + QLatin1String("lct_operador"), {}};
    for (const auto& c : t.tabela.colunas) n.colunas.push_back(p + QLatin1String(c.coluna));
    return cache.emplace(std::string(tabela), std::move(n)).first->second;
}

// An entry of the whole-item read, or null when the item has no row in the table: the key is the
// item's, as the join matched it exactly, but for the series, which matches regardless of case and
// trailing blanks and is read as stored, and the adjustment's operator; `participante` is the
// participant the table's row stands for.
template <typename E>
std::shared_ptr<E> leDoItem(int canal, const TabelaLcto<E>& t, const char* tabela, const TNI_ChaveItem& chave,
                            std::int64_t participante) {
    const NomesNoItem& n = nomesNoItem(t, tabela);
    if (LC::Texto(canal, n.fg).isEmpty()) return nullptr;
    auto e = std::make_shared<E>();
    auto& k = e->Chave;
    k.lct_fg = chave.lct_fg;
    k.lct_base_oper = chave.lct_base_oper;
    k.lct_tipo = chave.lct_tipo;
    k.lct_nota = chave.lct_nota;
    k.lct_serie = LC::Texto(canal, n.serie);
    k.lct_seq = chave.lct_seq;
    k.lct_codigo_participante = participante;
    if constexpr (kAjuste<E>) k.lct_operador = static_cast<std::uint8_t>(LC::Inteiro64(canal, n.operador));
    const Leitura modo = t.leituraBranda ? Leitura::Branda : Leitura::Estrita;
    for (std::size_t i = 0; i < n.colunas.size(); ++i)
        MapaLinha::leNome(canal, t.tabela.colunas[i], n.colunas[i], *e, modo);
    return e;
}

// ---- the whole item by one query -------------------------------------------------------------
// Every table is joined on the item's key to a row of its own, so that a missing entry leaves its
// columns null; each column comes back as "<table>.<column>".

QString apelido(const QString& tabela, const QString& coluna) {
    return QLatin1Char('`') + tabela + QLatin1Char('.') + coluna + QLatin1Char('`');
}

// "t.c as `t.c`" for each of the table's own columns.
void colunasProprias(QStringList& s, const QString& tabela, const QStringList& colunas) {
    for (const QString& c : colunas)
        s << tabela + QLatin1Char('.') + c + QStringLiteral(" as ") + apelido(tabela, c);
}

// "<valor> as `t.c`": a column the table lacks.
void colunaFixa(QStringList& s, const QString& tabela, const QString& coluna, const QString& valor) {
    s << valor + QStringLiteral(" as ") + apelido(tabela, coluna);
}

template <typename E>
QStringList colunasDe(const MapaLinha::Tabela<E>& t, std::size_t quantas = SIZE_MAX) {
    QStringList c;
    for (std::size_t i = 0; i < t.colunas.size() && i < quantas; ++i)
        c << QString::fromLatin1(t.colunas[i].coluna);
    return c;
}

// The columns and joins of the whole-item read; `sequencias` gathers, per joined table, the select
// of the sequences the note has there (the whole-note read takes its items from them).
struct MontagemItem {
    // What names the item's key in the joins: "item." (a column of the driving row) or ":" (a
    // placeholder).
    QString chave;
    QStringList colunas;
    QString juncoes;
    QStringList sequencias;
};

// "t.lct_fg = <fg> and ...", each value named by `valor`: `lado` adds the side and `participante`
// names the participant column (none when null); the sequence only with `comSeq`.
QString condicoesItem(const QString& tabela, bool lado, const char* participante, bool comSeq,
                      const QString& valor) {
    const auto cond = [&](const char* coluna, const char* parametro) {
        return tabela + QLatin1Char('.') + QLatin1String(coluna) + QStringLiteral(" = ") + valor +
               QLatin1String(parametro);
    };
    QStringList c{cond("lct_fg", "fg")};
    if (lado) c << cond("lct_base_oper", "base_oper");
    c << cond("lct_tipo", "tipo") << cond("lct_nota", "nota") << cond("lct_serie", "serie");
    if (comSeq) c << cond("lct_seq", "seq");
    if (participante) c << cond(participante, "codigo_participante");
    return c.join(QStringLiteral(" and "));
}

// " left join t on t.lct_fg = <chave>fg and ...", and the table's sequences of the note.
void juntaItem(MontagemItem& m, const QString& tabela, bool lado, const char* participante) {
    m.juncoes += QStringLiteral(" left join ") + tabela + QStringLiteral(" on ") +
                 condicoesItem(tabela, lado, participante, true, m.chave);
    m.sequencias << QStringLiteral("select lct_seq from ") + tabela + QStringLiteral(" where ") +
                        condicoesItem(tabela, lado, participante, false, QStringLiteral(":"));
}

// Of a key, the item read takes what the join does not fix: lct_fg (null when the item has no row
// there), the series as stored and the adjustment's operator.
template <typename E>
QStringList chaveNoItem() {
    QStringList c{QStringLiteral("lct_fg"), QStringLiteral("lct_serie")};
    if constexpr (kAjuste<E>) c << QStringLiteral("lct_operador");
    return c;
}

// A table of regular form: its key, its columns and its join.
template <typename E>
void regularNoItem(MontagemItem& m, const TabelaLcto<E>& t) {
    const QString tab = QString::fromLatin1(t.tabela.nome);
    colunasProprias(m.colunas, tab, chaveNoItem<E>() + colunasDe(t.tabela));
    juntaItem(m, tab, true, t.participante);
}

// A table of one side, whose key lacks the side: the first `quantas` columns of the description
// and zeros for the rest.
template <typename E>
void ladoUnicoNoItem(MontagemItem& m, const QString& tab, const TabelaLcto<E>& t, bool comParticipante,
                     std::size_t quantas = SIZE_MAX) {
    colunasProprias(m.colunas, tab, chaveNoItem<E>() + colunasDe(t.tabela, quantas));
    const QStringList todas = colunasDe(t.tabela);
    for (qsizetype i = static_cast<qsizetype>(std::min(quantas, t.tabela.colunas.size())); i < todas.size();
         ++i)
        colunaFixa(m.colunas, tab, todas[i], QStringLiteral("0"));
    juntaItem(m, tab, false, comParticipante ? "lct_cod_forn" : nullptr);
}

// The names of the key's values, in the order of valoresChave.
const char* const kParametrosItem[] = {"fg",  "base_oper",          "tipo", "nota", "serie",
                                       "seq", "codigo_participante"};

// Every entry table of the side, in slot order; with `primeiroAjuste`, only the adjustment row of
// the item's lowest operator is joined (the first one the single read gives), so that the item is
// one row without a sort.
MontagemItem montaItem(int lado, bool primeiroAjuste, const QString& chave) {
    MontagemItem m;
    m.chave = chave;
    QStringList& c = m.colunas;
    regularNoItem(m, tTerceiros());
    regularNoItem(m, tCFOP());
    colunaFixa(c, QStringLiteral("lctcfop"), QStringLiteral("old_lct_tipo_tributacao"), tipoTributacaoCFOP());
    colunaFixa(c, QStringLiteral("lctcfop"), QStringLiteral("old_lct_cod_tributacao"), QStringLiteral("0"));
    regularNoItem(m, tPisCofins());
    colunaFixa(c, QStringLiteral("lctpc"), QStringLiteral("codigo_lei_piscofins"), codigoLeiPisCofins(lado));
    m.juncoes += juntaLeiPisCofins(lado);
    regularNoItem(m, tICMS());
    regularNoItem(m, tFCP());
    regularNoItem(m, tICMSST());
    regularNoItem(m, tFCPST());
    regularNoItem(m, tICMSSTRet());
    regularNoItem(m, tFCPSTRet());
    regularNoItem(m, tDesoneracao());
    regularNoItem(m, tISS());
    regularNoItem(m, tAjusteICMS());
    if (primeiroAjuste)
        m.juncoes +=
            QStringLiteral(
                " and lctajusteicms.lct_operador = (select min(a.lct_operador) from lctajusteicms a where ") +
            condicoesItem(QStringLiteral("a"), true, tAjusteICMS().participante, true, m.chave) +
            QLatin1Char(')');
    regularNoItem(m, tCreditoICMSSN());
    if (lado == kCompra) ladoUnicoNoItem(m, QStringLiteral("estlct6c"), tExtras(), true);
    if (lado == kTransferencia) ladoUnicoNoItem(m, QStringLiteral("estlct4t"), tExtras(), false, 3);
    if (lado == kVenda) ladoUnicoNoItem(m, QStringLiteral("partilhaicmsitens"), tPartilhaICMS(), false);
    regularNoItem(m, tICMSEfetivo());
    regularNoItem(m, tICMSIsencao());
    regularNoItem(m, tDesoneracaoST());
    regularNoItem(m, tFCPDiferimento());
    return m;
}

// The key's values by name in every join: the server resolves and compares a placeholder far more
// cheaply than a column of a driving row of its own, and the item has some hundred and thirty
// conditions.
QString montaSelectItem(int lado) {
    // Several adjustment rows (one per operator) give the first, as the single read does.
    const MontagemItem m = montaItem(lado, true, QStringLiteral(":"));
    return QStringLiteral("select ") + m.colunas.join(QLatin1Char(',')) +
           QStringLiteral(" from (select 1) item") + m.juncoes + QStringLiteral(" limit 1");
}

// The whole-item read over every item of a note: the items are the sequences the note has in any
// of the tables; a row per item (and per further adjustment operator), in sequence order. The key's
// values by name, the sequence aside.
QString montaSelectNota(int lado) {
    const MontagemItem m = montaItem(lado, false, QStringLiteral("item."));
    QStringList chave;
    for (const char* nome : kParametrosItem)
        if (qstrcmp(nome, "seq") != 0)
            chave << QLatin1Char(':') + QLatin1String(nome) + QStringLiteral(" as ") + QLatin1String(nome);
    return QStringLiteral("select item.seq as `item.seq`,") + m.colunas.join(QLatin1Char(',')) +
           QStringLiteral(" from (select ") + chave.join(QLatin1Char(',')) +
           QStringLiteral(", s.lct_seq as seq from (") + m.sequencias.join(QStringLiteral(" union ")) +
           QStringLiteral(") s) item") + m.juncoes +
           QStringLiteral(" order by item.seq, lctajusteicms.lct_operador");
}

// The whole-item query is prepared on the server once per connection and side and then run by
// EXECUTE with the key's values: the server parses its many columns once, not for every item. Its
// name, and the connection it was prepared on.
QString nomePreparado(int lado) {
    return QStringLiteral("mrq_nota_imposto_item_") +
           QString::number(lado).replace(QLatin1Char('-'), QLatin1Char('m'));
}

// The whole-item read of the side, built once. Its first join names the whole key, so that its
// values bind in the order of valoresChave (checked here, once: a by-name bind scans the long text
// on every read).
preparado::Comando& consultaItem(int lado) {
    static std::map<int, preparado::Comando> feitas;
    auto it = feitas.find(lado);
    if (it != feitas.end()) return it->second;
    preparado::Comando p = preparado::Montar(nomePreparado(lado), montaSelectItem(lado));
    QStringList ordem;
    for (const char* nome : kParametrosItem) ordem << QLatin1String(nome);
    if (MapaLinha::ValoresNomeados::NomesNaOrdem(p.execucao) != ordem)
        throw Exception(QStringLiteral("Chave da leitura do item fora de ordem: ") + p.execucao);
    return feitas.emplace(lado, std::move(p)).first->second;
}

// ---- the whole item's write, prepared ------------------------------------------------------

// The item's rows are written by one compound statement; the server parses its many inserts once
// per connection and shape of rows (which entries the item has): prepared with "?" in place of the
// placeholders, then run by EXECUTE with the values in the same order.
struct GravacaoPreparada {
    MapaLinha::Lote modelo;      // a batch of the shape it was prepared for
    preparado::Comando comando;  // each placeholder's value once in its EXECUTE
};

// By the shape of the batch (Lote::hashForma, then Lote::mesmaForma), whose text is built only
// the first time.
std::unordered_multimap<std::size_t, GravacaoPreparada>& gravacoesPreparadas() {
    static std::unordered_multimap<std::size_t, GravacaoPreparada> g;
    return g;
}

GravacaoPreparada& gravacaoPreparada(const MapaLinha::Lote& lote) {
    auto& todas = gravacoesPreparadas();
    const std::size_t forma = lote.hashForma();
    for (auto [it, fim] = todas.equal_range(forma); it != fim; ++it)
        if (it->second.modelo.mesmaForma(lote)) return it->second;
    GravacaoPreparada g;
    g.modelo = lote;
    g.comando = preparado::Montar(QStringLiteral("mrq_nota_imposto_grava_%1").arg(todas.size() + 1),
                                  lote.sql(), true);
    return todas.emplace(forma, std::move(g))->second;
}

// Runs the prepared query for the key; true when it gave its row.
bool executaItem(int canal, QString& sql, const TNI_ChaveItem& chave) {
    envia(sql, consultaItem(chave.lct_base_oper).execucao);
    Valores v(canal);
    valoresChave(v, chave);
    return abre(canal);
}

// The nineteen slots of the item from the current row of the whole-item read.
void leItemDaLinha(int c, const TNI_ChaveItem& chave, TNI_NotaImposto_Item& item) {
    const std::int64_t participante = chave.lct_codigo_participante;
    const auto regular = [&](const auto& t) { return leDoItem(c, t, t.tabela.nome, chave, participante); };
    item.Terceiros = regular(tTerceiros());
    item.CFOP = regular(tCFOP());
    if (item.CFOP) completaCFOP(item.CFOP, c, QStringLiteral("lctcfop."));
    item.PisCofins = regular(tPisCofins());
    if (item.PisCofins) completaPisCofins(item.PisCofins, c, QStringLiteral("lctpc."));
    item.ICMS = regular(tICMS());
    item.FCP = regular(tFCP());
    item.ICMSST = regular(tICMSST());
    item.FCPST = regular(tFCPST());
    item.ICMSSTRet = regular(tICMSSTRet());
    item.FCPSTRet = regular(tFCPSTRet());
    item.Desoneracao = regular(tDesoneracao());
    item.ServicoISS = regular(tISS());
    item.AjusteICMS = regular(tAjusteICMS());
    item.CreditoICMSSN = regular(tCreditoICMSSN());
    // The transfer side's extras and the sharing stand for no participant.
    item.Extras = chave.lct_base_oper == kCompra ? leDoItem(c, tExtras(), "estlct6c", chave, participante)
                  : chave.lct_base_oper == kTransferencia ? leDoItem(c, tExtras(), "estlct4t", chave, 0)
                                                          : nullptr;
    item.PartilhaICMS =
        chave.lct_base_oper == kVenda ? leDoItem(c, tPartilhaICMS(), "partilhaicmsitens", chave, 0) : nullptr;
    item.ICMSEfetivo = regular(tICMSEfetivo());
    item.ICMSIsencao = regular(tICMSIsencao());
    item.DesoneracaoST = regular(tDesoneracaoST());
    item.FCPDiferimento = regular(tFCPDiferimento());
}

}  // namespace

void TNotaImpostoDAO::get_NotaImpostoItem(const TNI_ChaveItem& chave, TNI_NotaImposto_Item& item) {
    Protege_Generico(kClasse, "get_NotaImpostoItem", [&] {
        const bool linha = preparado::Executar(canal_, consultaItem(chave.lct_base_oper),
                                               [&] { return executaItem(canal_, sql_, chave); });
        if (linha) leItemDaLinha(canal_, chave, item);
    });
}

void TNotaImpostoDAO::get_NotaImpostoNota(const TNI_ChaveItem& chave,
                                          std::map<std::int32_t, TNI_NotaImposto_Item>& itens) {
    Protege_Generico(kClasse, "get_NotaImpostoNota", [&] {
        itens.clear();
        // The text of each side, built once.
        static std::map<int, QString> textos;
        QString& texto = textos[chave.lct_base_oper];
        if (texto.isEmpty()) texto = montaSelectNota(chave.lct_base_oper);
        envia(sql_, texto);
        MapaLinha::ValoresNomeados v;
        valoresChaveNomeados(v, chave);  // the text names no sequence
        v.liga(canal_, texto);
        Exec_SQL(canal_, EXEC_ABRIR);
        for (; !Exec_SQL(canal_, EXEC_EOF); Exec_SQL(canal_, EXEC_PROXIMO)) {
            TNI_ChaveItem k = chave;
            k.lct_seq = static_cast<std::int32_t>(LC::Inteiro64(canal_, QStringLiteral("item.seq")));
            // A further adjustment operator of an item already read: the first one stands.
            if (itens.count(k.lct_seq)) continue;
            leItemDaLinha(canal_, k, itens.emplace(k.lct_seq, TNI_NotaImposto_Item(false)).first->second);
        }
    });
}

void TNotaImpostoDAO::InsertUpdate_NotaImpostoItem(const TNI_NotaImposto_Item& item) {
    Protege_Generico(kClasse, "InsertUpdate_NotaImpostoItem", [&] {
        MapaLinha::Lote lote;
        item.ParaCadaSlot([&](const auto& lcto) {
            if (lcto) linhas(lote, *lcto);
        });
        if (lote.vazio()) return;
        GravacaoPreparada& g = gravacaoPreparada(lote);
        preparado::Executar(canal_, g.comando, [&] { sql_ = lote.executa(canal_, g.comando.execucao); });
    });
}

void TNotaImpostoDAO::Delete_NotaImpostoItem(const TNI_ChaveItem& chave) {
    Protege_Generico(kClasse, "Delete_NotaImpostoItem", [&] {
        Apagas a;
        apagaRegular(a, tTerceiros(), chave);
        apagaRegular(a, tCFOP(), chave);
        apagaPisCofins(a, chave);
        apagaRegular(a, tICMS(), chave);
        apagaRegular(a, tFCP(), chave);
        apagaRegular(a, tICMSST(), chave);
        apagaRegular(a, tFCPST(), chave);
        apagaRegular(a, tICMSSTRet(), chave);
        apagaRegular(a, tFCPSTRet(), chave);
        apagaRegular(a, tDesoneracao(), chave);
        apagaRegular(a, tISS(), chave);
        apagaRegular(a, tAjusteICMS(), CastChaveNotaToChaveNotaAjuste(chave));
        apagaRegular(a, tCreditoICMSSN(), chave);
        apagaExtras(a, chave);
        apagaPartilha(a, chave);
        apagaRegular(a, tICMSEfetivo(), chave);
        apagaRegular(a, tICMSIsencao(), chave);
        apagaRegular(a, tDesoneracaoST(), chave);
        apagaRegular(a, tFCPDiferimento(), chave);
        a.juntos(canal_, sql_);
    });
}
