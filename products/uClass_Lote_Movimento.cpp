// Lot movements of note items: one row per entry of an item's lot list, read back by note and item.

#include "framework/DateUtil.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Texto.h"
#include "masterdata/ChaveNFeComplementar.h"
#include "masterdata/RegistrosNota.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Lote.h"

namespace {

using LeituraCampos::InteiroEstrito;
using LeituraCampos::InteiroOuPadrao;
using LeituraCampos::Texto;

// Records, reads back and lists the lot movements of note items, and completes their quantities
// from the side's item table. The tables above map the columns of lotmov to TReg_LOTMOV fields.
// CadastrarMovimento first checks the key through Consultar and only then writes the movement and
// registers its lot. Sql_LOTMOV turns a filter into a query, and Carrega_Lista_LOTMOV loads the
// result into movimentos_. The Get_Item_Lista_LOTMOV methods read only that loaded list, so they
// need Carrega_Lista_LOTMOV to have run first.
const QString kFaltaInformar = QStringLiteral("Falta informar %1");
// Returned by the list readers while movimentos_ has never been loaded.
const QString kListaInvalida = QStringLiteral(
    "Erro em \"%1\": lista de registros está inválida: execute o método \"Carrega_Lista_LOTMOV\"");

using E = TReg_LOTMOV;
using F = MapaLinha::Forma;

// The note item a lot movement belongs to, and its entry of the item's lot list.
const MapaLinha::Tabela<E> kItemLotmov{
    "lotmov",
    {{"mov_fg", "fg", F::Inteiro, &E::FG},
     {"mov_base_oper", "base_oper", F::Inteiro, &E::BaseOper},
     {"mov_nota", "nota", F::Inteiro, &E::Nota},
     {"mov_tipo", "tipo", F::Inteiro, &E::Tipo},
     {"mov_cod_forn", "cod_forn", F::Inteiro, &E::CodForn},
     {"mov_codigo", "codigo", F::Inteiro, &E::Codigo},
     {"mov_seq_in_nf", "seq_in_nf", F::Inteiro, &E::SeqInNF},
     {"mov_serie", "serie", F::Texto, &E::Serie},
     // The lot's own entry number, whatever its size: folding it into entry 0 would add this
     // lot's quantity to another lot.
     {"mov_seq_item_lote", "mov_seq_item_lote", F::Inteiro, &E::SeqItemLote, MapaLinha::SeNaoNumero{0}}}};

// The lot of a movement and its quantity; the registry is written as digits only.
const MapaLinha::Tabela<E> kLoteLotmov{
    "lotmov",
    {{"mov_lote", "lote", F::Texto, &E::Lote},
     {"mov_reg_ms", "reg_ms", F::Texto, &E::RegMS, Apenas_Numeros},
     {"mov_qtde_lote", "mov_qtde_lote", F::Inteiro, &E::QtdeLote, MapaLinha::SeNaoNumero{0}}}};

// The expiry as stored, written as the base date when unknown and read strictly: a text that is
// no date fails, an empty one is no date.
const MapaLinha::Tabela<E> kVencimentoLotmov{
    "lotmov", {{"mov_vcto", "vcto", F::Data, &E::Vencimento, MapaLinha::DataGuardada{}}}};
// The manufacture date comes from the lot's row (lot_fabricacao as mov_fabricacao), read leniently.
const MapaLinha::Tabela<E> kFabricacaoLotmov{
    "estlot1", {{"mov_fabricacao", "", F::Data, &E::Fabricacao, MapaLinha::DataGuardada{}}}};

// The lot, expiry and manufacture date of the current row of a movement's query.
void leLoteLotmov(int canal, E& m) {
    // Expiry and manufacture date are read apart from the other lot columns so each can use its
    // own strictness. A bad stored expiry fails the read, while a missing lot row in the left join
    // leaves the manufacture date empty.
    MapaLinha::le(canal, kLoteLotmov, m, MapaLinha::Leitura::Estrita);
    m.RegMS = Apenas_Numeros(m.RegMS);  // rows of other programs may keep its punctuation
    MapaLinha::le(canal, kVencimentoLotmov, m, MapaLinha::Leitura::Estrita);
    MapaLinha::le(canal, kFabricacaoLotmov, m, MapaLinha::Leitura::Branda);
}

// The item table of a side; none for the complementary NF-e.
QString tabelaItens(std::uint8_t baseOper) {
    // Bases 0, 1 and 2 map to their item tables; any other base gets an empty name, which callers
    // take as "nothing to complete".
    switch (baseOper) {
        case 0:
            return QStringLiteral("estlct2v");
        case 1:
            return QStringLiteral("estlct2c");
        case 2:
            return QStringLiteral("estlct2t");
        default:
            return QString();
    }
}

// The filter of every movement of one note.
void filtroNota(std::uint8_t base, std::int32_t fg, int tipo, const QString& serie, std::int64_t nota,
                TReg_Filtro_LOTMOV& f) {
    // Resetting first leaves the supplier and product lists empty, so they put no condition on the
    // query. Each other list holds a single code.
    TClass_Lote::Init_Filtro_LOTMOV(f);
    f.BaseOper = base;
    f.Filiais = QString::number(fg);
    f.Tipos = QString::number(tipo);
    f.Series = serie;
    f.Notas = QString::number(nota);
}

}  // namespace

// Copies only the lot's own data into a lot-register row. The status of Inserir_ESTLOT1 is handed
// back unchanged.
void TClass_Lote::Inserir_ESTLOT1_ByMovimento(int canal, const TReg_LOTMOV& m, QString& status) {
    TReg_ESTLOT r;
    r.FG = m.FG;
    r.Codigo = m.Codigo;
    r.Lote = m.Lote;
    r.Fabricacao = m.Fabricacao;
    r.Vencimento = m.Vencimento;
    r.RegMS = m.RegMS;
    Inserir_ESTLOT1(canal, r, status);
}

void TClass_Lote::CadastrarMovimento(const TReg_LOTMOV& m, QString& status) {
    Protege(QStringLiteral("CadastrarMovimento"), [&] {
        status = Status::kErroDefault;
        // Checks run in this order and stop at the first missing field. Base, type and supplier
        // are not checked, so zero is accepted for them.
        if (m.FG <= 0) {
            status = kFaltaInformar.arg(QStringLiteral("FILIAL"));
            return;
        }
        if (m.Nota <= 0) {
            status = kFaltaInformar.arg(QStringLiteral("NOTA"));
            return;
        }
        if (m.Codigo <= 0) {
            status = kFaltaInformar.arg(QStringLiteral("CODIGO PRODUTO"));
            return;
        }
        if (m.SeqInNF <= 0) {
            status = kFaltaInformar.arg(QStringLiteral("SEQUENCIA DO PRODUTO NA NF"));
            return;
        }
        TReg_LOTMOV existente;
        QString s;
        // In Consultar's result, an empty status means the key already exists and kEof means it is
        // free. Any other text is an error and is passed on.
        Consultar(m, existente, s);
        if (s.isEmpty()) {
            status =
                QStringLiteral("Lote ja processado para a nota %1 fornecedor %2").arg(m.Nota).arg(m.CodForn);
            return;
        }
        if (s != Status::kEof) {
            status = s;
            return;
        }
        const int c = Canal();
        TReg_LOTMOV gravado = m;
        // The written row always carries a date, so a later Consultar of this key does not fail on
        // an empty expiry.
        if (!gravado.Vencimento.isValid()) gravado.Vencimento = DateUtil::dataBase();
        MapaLinha::Linha l = MapaLinha::linha(kItemLotmov, gravado);
        for (const auto* t : {&kLoteLotmov, &kVencimentoLotmov}) MapaLinha::acrescenta(l, *t, gravado);
        // A second posting of the same lot line adds its quantity.
        l.executa(
            c, l.sqlInsert() +
                   QStringLiteral(" on duplicate key update mov_qtde_lote = mov_qtde_lote + :mov_qtde_lote"));
        // The lot register gets m's own expiry, which is not the base date written to lotmov. A
        // failure here is raised rather than returned, so status.clear() is not reached.
        Inserir_ESTLOT1_ByMovimento(c, m, s);
        if (!s.isEmpty()) throw Exception(s);
        status.clear();
    });
}

void TClass_Lote::Consultar(const TReg_LOTMOV& chave, TReg_LOTMOV& m, QString& status) {
    Protege(QStringLiteral("Consultar"), [&] {
        status = Status::kErroDefault;
        // Clearing first means a missing row or an error leaves no stale lot or dates in m. The
        // other fields of m are left as they were.
        m.Lote.clear();
        m.Vencimento = QDate();
        m.Fabricacao = QDate();
        // Purchases always match on series. The other sides match on it only when comSerie_ is
        // set.
        const bool comSerie = chave.BaseOper == 1 || comSerie_;
        const int c = Canal();
        Envia_SQL(
            QStringLiteral("select ") + MapaLinha::nomesColunas(kLoteLotmov) + QStringLiteral(", ") +
            MapaLinha::nomesColunas(kVencimentoLotmov) +
            QStringLiteral(", lot_fabricacao as mov_fabricacao"
                           " from lotmov left join estlot1 on lot_fg = mov_fg and lot_codigo = mov_codigo"
                           " and lot_lote = mov_lote where mov_fg=:fg "
                           " and mov_base_oper=:base and mov_nota=:nota "
                           " and mov_tipo=:tipo and mov_cod_forn=:cod_forn "
                           " and mov_codigo=:codigo and mov_seq_in_nf=:seq_in_nf and mov_seq_item_lote = "
                           ":mov_seq_item_lote ") +
            (comSerie ? QStringLiteral(" and mov_serie=:serie") : QString()));
        MapaLinha::Valores valores(c);
        // Values are added in the order of the placeholders in the statement: fg, base, nota,
        // tipo, cod_forn, codigo, seq_in_nf, mov_seq_item_lote, then serie. Changing either order
        // binds values to the wrong columns.
        valores.add(SQL_INTEIRO, QString::number(chave.FG));
        for (std::int32_t v : {std::int32_t(chave.BaseOper), chave.Nota, chave.Tipo, chave.CodForn,
                               chave.Codigo, chave.SeqInNF, chave.SeqItemLote})
            valores.add(SQL_INTEIRO, QString::number(v));
        if (comSerie) valores.add(SQL_TEXTO, chave.Serie);
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        // The key fields come from chave, and only the lot, registry, quantity and dates come from
        // the row.
        m = chave;
        leLoteLotmov(c, m);
        // A movement found by its key has an expiry.
        if (!m.Vencimento.isValid()) throw Exception(QStringLiteral("'' não é uma data válida"));
        // A stored quantity below 1 is taken from the item's line on the note. The status of that
        // completion is ignored, so a missing item line leaves the quantity as read.
        if (m.QtdeLote < 1) {
            QString s;
            Processar_Qtde_Movto_ESTLCT2(m, s);
        }
        status.clear();
    });
}

void TClass_Lote::Processar_Qtde_Movto_ESTLCT2(TReg_LOTMOV& m, QString& status) {
    Protege(QStringLiteral("Processar_Qtde_Movto_ESTLCT2"), [&] {
        status = Status::kErroDefault;
        // Example: base 1 reads estlct2c and also filters by supplier and series. Base 3 returns
        // at once with success and changes nothing.
        const QString tabela = tabelaItens(m.BaseOper);
        if (tabela.isEmpty()) {  // a complementary NF-e has no item table to complete from
            status.clear();
            return;
        }
        const bool compra = m.BaseOper == 1;
        const bool comSerie = compra || comSerie_;
        const int c = Canal();
        Envia_SQL(QStringLiteral("select lct_qtde from ") + tabela +
                  QStringLiteral(" where lct_fg=:fg and lct_nota=:nota and lct_tipo=:tipo "
                                 " and lct_seq=:seq and lct_codigo=:codigo") +
                  (compra ? QStringLiteral(" and lct_cod_forn=:forn") : QString()) +
                  (comSerie ? QStringLiteral(" and lct_serie=:serie") : QString()));
        MapaLinha::Valores valores(c);
        // Bound in placeholder order: fg, nota, tipo, seq, codigo, then forn and serie only when
        // those clauses were added.
        valores.add(SQL_INTEIRO, QString::number(m.FG));
        for (std::int32_t v : {m.Nota, m.Tipo, m.SeqInNF, m.Codigo})
            valores.add(SQL_INTEIRO, QString::number(v));
        if (compra) valores.add(SQL_INTEIRO, QString::number(m.CodForn));
        if (comSerie) valores.add(SQL_TEXTO, m.Serie);
        Exec_SQL(c, EXEC_ABRIR);
        // With no matching item line, both quantities stay as they were and the call still
        // succeeds.
        if (!Exec_SQL(c, EXEC_EOF)) {
            m.QtdeItem = InteiroEstrito(Texto(c, "lct_qtde"));
            // A lot quantity already above zero is kept; only QtdeItem is refreshed. Example:
            // QtdeLote 0 and lct_qtde "12" give QtdeItem 12 and QtdeLote 12.
            if (m.QtdeLote <= 0) m.QtdeLote = m.QtdeItem;
        }
        status.clear();
    });
}

void TClass_Lote::Init_Filtro_LOTMOV(TReg_Filtro_LOTMOV& filtro) {
    filtro = TReg_Filtro_LOTMOV();
}

void TClass_Lote::Filtro_LOTMOV_ByNotaVenda(const TReg_ChaveVenda& nota, TReg_Filtro_LOTMOV& f) {
    // Get_NumTipo turns the sale operation into the numeric type stored in mov_tipo.
    filtroNota(LOTMOV_VENDA, nota.FG, TTiposNotaVenda::Get_NumTipo(nota.Operacao), nota.Serie, nota.Nota, f);
}

void TClass_Lote::Filtro_LOTMOV_ByNotaTransferencia(const TReg_ChaveTransf& nota, TReg_Filtro_LOTMOV& f) {
    filtroNota(LOTMOV_TRANSFERENCIA, nota.FG, TTiposNotaTransf::Get_NumTipo(nota.Tipo), nota.Serie, nota.Nota,
               f);
}

void TClass_Lote::Filtro_LOTMOV_ByNotaCompra(const TReg_ChaveCompra& nota, TReg_Filtro_LOTMOV& f) {
    filtroNota(LOTMOV_COMPRA, nota.FG, TTiposNotaCompra::Get_NumTipo(nota.Tipo), nota.Serie, nota.Nota, f);
    // A purchase note is identified by its supplier as well, so the filter keeps only that
    // supplier's movements.
    f.Fornecedores = QString::number(nota.Fornecedor);
}

void TClass_Lote::Filtro_LOTMOV_ByNFeComplementar(const TReg_ChaveNFeComplementar& nota,
                                                  TReg_Filtro_LOTMOV& f) {
    filtroNota(LOTMOV_NFE_COMPL, nota.FG, TTiposNotaNFeCompl::Get_NumTipo(nota.Operacao), nota.Serie,
               nota.Nota, f);
    // Operation 0 filters by the note's client or supplier code; any other operation filters by
    // code 1.
    f.Fornecedores = nota.Operacao == 0 ? QString::number(nota.CodCliForn) : QStringLiteral("1");
}

QString TClass_Lote::Sql_LOTMOV(const TReg_Filtro_LOTMOV& f, MapaLinha::ValoresNomeados& valores,
                                QString& status) {
    for (auto [texto, nome] : {std::pair{&f.Filiais, "FILIAIS"}, {&f.Tipos, "TIPOS"}, {&f.Notas, "NOTAS"}}) {
        // Branch, type and note lists are required, and text made only of blanks counts as
        // missing. On any failure the function returns an empty text, which callers treat as
        // failure with status set.
        if (texto->trimmed().isEmpty()) {
            status = QStringLiteral("<Valida_Filtro_LOTMOV> : ") + kFaltaInformar.arg(QLatin1String(nome));
            return QString();
        }
    }
    const std::uint8_t bases =
        f.BaseOper == 0 ? (LOTMOV_VENDA | LOTMOV_COMPRA | LOTMOV_TRANSFERENCIA) : f.BaseOper;
    QString sql = QStringLiteral(
        "select lotmov.*,lot_fabricacao as mov_fabricacao from lotmov left join estlot1"
        " on lot_fg = mov_fg and lot_codigo = mov_codigo and lot_lote = mov_lote where "
        " mov_base_oper in (-1");
    if (bases & LOTMOV_VENDA) sql += QStringLiteral(",0");
    if (bases & LOTMOV_COMPRA) sql += QStringLiteral(",1");
    if (bases & LOTMOV_TRANSFERENCIA) sql += QStringLiteral(",2");
    if (bases & LOTMOV_NFE_COMPL) sql += QStringLiteral(",3");
    sql += QStringLiteral(") ");
    // Each code list narrows the rows as a range ("low@#@high") or as a list of codes.
    const auto condicao = [&](const QString& texto, const char* coluna, const char* nome) {
        // An empty list adds no condition.
        if (texto.trimmed().isEmpty()) return true;
        QString ini, fim, s;
        Get_Parametros_Between(texto, ini, fim, s);
        if (!s.isEmpty()) {
            status = QStringLiteral("<Get_Parametros_Between> : ") + s;
            return false;
        }
        sql += QStringLiteral(" and ");
        if (ini.isEmpty()) {
            // Codes of a list are written into the text itself, while range limits are bound as
            // named parameters.
            sql += QStringLiteral(" %1 in (").arg(QLatin1String(coluna)) + Lista_Codigos(texto) + u')';
            return true;
        }
        sql +=
            QStringLiteral(" (%1 between :%2ini and :%2fim)").arg(QLatin1String(coluna), QLatin1String(nome));
        // Example: nome "nota" binds :notaini and :notafim as integers. A limit that is not a
        // number fails here, since InteiroEstrito reads strictly.
        valores.inteiro(QLatin1String(nome) + QStringLiteral("ini"), InteiroEstrito(ini));
        valores.inteiro(QLatin1String(nome) + QStringLiteral("fim"), InteiroEstrito(fim));
        return true;
    };
    if (!condicao(f.Filiais, "mov_fg", "fg") || !condicao(f.Tipos, "mov_tipo", "tipo") ||
        !condicao(f.Notas, "mov_nota", "nota"))
        return QString();
    if (!f.Series.isEmpty()) {
        // Text with double quotes is read as a list of names; otherwise the whole text is one
        // series.
        QStringList series = f.Series.contains(u'"') ? Lista_Nomes(f.Series) : QStringList{f.Series};
        // The series "--" of older notes also matches notes stored as "01" or without series.
        if (series.contains(QStringLiteral("--"))) series << QStringLiteral("01") << QString();
        sql += QStringLiteral(" and mov_serie in (") + Marcadores("serie", series.size()) + u')';
        // Parameters serie0 to serieN-1 are bound in the same order as the placeholders Marcadores
        // writes.
        for (int i = 0; i < series.size(); ++i) valores.texto(QStringLiteral("serie%1").arg(i), series.at(i));
    }
    if (!condicao(f.Fornecedores, "mov_cod_forn", "forn") || !condicao(f.Produtos, "mov_codigo", "prod"))
        return QString();
    return sql;
}

void TClass_Lote::Carrega_Lista_LOTMOV(const TReg_Filtro_LOTMOV& f, bool completaQtde, QString& status) {
    Protege(QStringLiteral("Carrega_Lista_LOTMOV"), [&] {
        status = Status::kErroDefault;
        // The list is replaced by an empty one before anything else. After any failure, including
        // an invalid filter or no rows, the readers then see an empty list and not the previous
        // one.
        movimentos_.emplace();
        MapaLinha::ValoresNomeados valores;
        const QString sql = Sql_LOTMOV(f, valores, status);
        if (sql.isEmpty()) return;
        const int c = Canal();
        Envia_SQL(sql);
        // Named values are bound only after the statement has been sent.
        valores.liga(c, sql);
        Exec_SQL(c, EXEC_ABRIR);
        // Having no rows is reported as kEof, not as success.
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        bool faltaQtde = false;
        while (!Exec_SQL(c, EXEC_EOF)) {
            TReg_LOTMOV m;
            MapaLinha::le(c, kItemLotmov, m, MapaLinha::Leitura::Estrita);
            leLoteLotmov(c, m);
            // Without comSerie_, sales and transfer movements show the series "--", the one
            // Sql_LOTMOV widens to "01" and no series.
            if ((m.BaseOper == 0 || m.BaseOper == 2) && !comSerie_) m.Serie = QStringLiteral("--");
            faltaQtde = faltaQtde || m.QtdeLote <= 0;
            movimentos_->append(m);
            Exec_SQL(c, EXEC_PROXIMO);
        }
        // If any row lacks a quantity, completion runs over every row. Rows that already have one
        // keep their lot quantity and only gain QtdeItem. Completion errors are ignored.
        if (completaQtde || faltaQtde) {
            for (TReg_LOTMOV& m : *movimentos_) {
                QString s;
                Processar_Qtde_Movto_ESTLCT2(m, s);
            }
        }
        status.clear();
    });
}

void TClass_Lote::Get_Item_Lista_LOTMOV(int indice, TReg_LOTMOV& m, QString& status) const {
    if (!movimentos_) {
        status = kListaInvalida.arg(QStringLiteral("Get_Item_Lista_LOTMOV"));
        return;
    }
    // The index counts from 0 in load order.
    if (indice < 0 || indice >= movimentos_->size()) {
        status = QStringLiteral("Erro em \"Get_Item_Lista_LOTMOV\": indexador da lista é inválido: %1")
                     .arg(indice);
        return;
    }
    m = (*movimentos_)[indice];
    status.clear();
}

void TClass_Lote::Get_Item_Lista_LOTMOV_BySeqItem(std::int32_t seqItem, QString& lista,
                                                  QString& status) const {
    if (!movimentos_) {
        status = kListaInvalida.arg(QStringLiteral("Get_Item_Lista_LOTMOV_BySeqItem"));
        return;
    }
    lista.clear();
    // Items are matched on SeqInNF alone, so a list loaded for several notes merges the lots of
    // items that share a sequence. An item with no movement gives an empty text and still
    // succeeds.
    for (const TReg_LOTMOV& m : *movimentos_)
        if (m.SeqInNF == seqItem)
            Add_LoteToString(lista, m.Lote, m.Fabricacao, m.Vencimento, m.QtdeLote, m.RegMS, false);
    status.clear();
}
