/*
 * Writes and loads free-text blocks attached to notes (vdainf1) and to note items (vdainf2), and
 * maps between the program's kinds and the operation numbers stored in vda_operacao. Rows are
 * described by MapaLinha tables: kBloco holds the key and the text, kSerieBloco adds the series
 * only when serieNaChave_ is set, kEmissaoBloco holds the emission date and kItemBloco holds the
 * product and sequence. The writers validate a block and then delete and insert, update, or insert
 * it. Both loaders go through carrega, which builds a filtered select with every list value bound
 * and fills lista1_ or lista2_. Get_ItemLista_Vda1 and Get_ItemLista then read those lists by
 * index, once the carregou flags show that a load has run.
 */
#include "documents/uClass_ExportaPBM.h"

#include <QRegularExpression>

#include "documents/uClass_Venda.h"
#include "framework/DateUtil.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace {

// Benefit-programme markers by element of the filter's set; element 4 has none.
struct Marcador {
    // elemento is the bit of TFiltro_PBM::Programas that selects this marker, parametro is the
    // name of the bound parameter, and texto is the LIKE pattern bound to it.
    int elemento;
    const char* parametro;
    const char* texto;
};
// Carrega_Itens_VdaInf2 adds one OR'ed condition for each set bit found here. Bits 4, 6 and 7 have
// no entry, so setting them adds nothing to the query.
constexpr Marcador kMarcadores[] = {{0, "vdalnk", "%,001,%"},
                                    {1, "prvsaude", "%,002,%"},
                                    {2, "inestra", "%,003,%"},
                                    {3, "closeup", "%,004,%"},
                                    {5, "serono", "%,006,%"}};

// The columns both block tables share; the text is bound whole (the note block's is long). A block
// is found by its note, kind and operation (and series, where the series is in the key); an item
// block by its product and sequence as well.
using MapaLinha::Chave;
using MapaLinha::Forma;
// These five columns are read from every loaded row of either table. Linha_VDAINF2 also reuses
// them for vdainf2, so both tables use the same vda_ column names.
const MapaLinha::Tabela<TReg_VDAINF1> kBloco{
    "vdainf1",
    {{"vda_fg", "fg", Forma::Inteiro, &TReg_VDAINF1::FG, Chave{}},
     {"vda_nota", "nota", Forma::Inteiro, &TReg_VDAINF1::Nota, Chave{}},
     {"vda_tipo", "tipo", Forma::Inteiro, &TReg_VDAINF1::Tipo, Chave{}},
     {"vda_operacao", "operacao", Forma::Inteiro, &TReg_VDAINF1::Operacao, Chave{}},
     {"vda_str_info", "strinfo", Forma::TextoLongo, &TReg_VDAINF1::Info}}};
// This table is appended only when serieNaChave_ is set, on writes and on reads alike, so the
// series column is not touched otherwise.
const MapaLinha::Tabela<TReg_VDAINF1> kSerieBloco{
    "vdainf1", {{"vda_serie", "serie", Forma::Texto, &TReg_VDAINF1::Serie, Chave{}}}};
// The date is written on inserts but read back only for items; note blocks loaded through carrega
// keep DataEmissao at its default.
const MapaLinha::Tabela<TReg_VDAINF1> kEmissaoBloco{
    "vdainf1", {{"vda_dt_emissao", "emissao", Forma::Data, &TReg_VDAINF1::DataEmissao}}};
// An item block's own columns.
const MapaLinha::Tabela<TReg_VDAINF2> kItemBloco{
    "vdainf2",
    {{"vda_produto", "produto", Forma::Inteiro, &TReg_VDAINF2::Produto, Chave{}},
     {"vda_seq", "seq", Forma::Inteiro, &TReg_VDAINF2::Sequencia, Chave{}}}};

// Splits on commas, skips empty parts and trims each item: " 1, 2 " gives ["1","2"]. Callers run
// Valida_ListaInteiros first, so each item is an integer text.
QStringList itensLista(const QString& lista) {
    QStringList r;
    for (const QString& s : lista.split(u',', Qt::SkipEmptyParts)) r << s.trimmed();
    return r;
}

// The series list: each item without the quotes a caller may have put around it.
QStringList itensSerie(const QString& lista) {
    QStringList r;
    for (QString s : lista.split(u',', Qt::SkipEmptyParts)) {
        s = s.trimmed();
        // A quote is removed only when both ends carry the same quote and the item has at least
        // two characters: 'A' gives A, while 'A stays as it is. Series items are never checked as
        // integers.
        if (s.size() >= 2 && (s.front() == u'"' || s.front() == u'\'') && s.back() == s.front())
            s = s.mid(1, s.size() - 2);
        r << s;
    }
    return r;
}

}  // namespace

// serieNaChave_ is read once here; the write key, the row layout and the load filter of this
// object all follow it.
TClass_ExportaPBM::TClass_ExportaPBM(int canal, Aviso aviso)
    : TClass_Base(canal, QStringLiteral("TClass_ExportaPBM")), aviso_(std::move(aviso)) {
    serieNaChave_ = ParametrosHost::SerieNaChave();
}

TClass_ExportaPBM::~TClass_ExportaPBM() = default;

void TClass_ExportaPBM::Init_Filtro(TFiltro_PBM& filtro) {
    filtro = TFiltro_PBM{};
}

// Builds a filter for one note: its branch, its number, the stored type code of its operation and
// its series. Operacoes, the dates and the texts stay empty, so every kind of block of that note
// matches.
void TClass_ExportaPBM::Set_Filtro_ByCapaVenda(const TReg_CapaVenda& capa, TFiltro_PBM& filtro) const {
    Init_Filtro(filtro);
    filtro.Filiais = QString::number(capa.FG);
    filtro.Notas = QString::number(capa.Nota);
    filtro.Tipos = QString::number(TClass_Venda::Get_NumTipo(capa.Operacao));
    filtro.Series = capa.Serie;
    filtro.Canal = Canal();
}

void TClass_ExportaPBM::Valida_ListaInteiros(const QString& lista, const QString& nome) {
    // Each item is an optional minus sign and digits, with blanks allowed around it. "1, -2 ,3"
    // passes, while an empty list, a trailing comma or "1,,2" throw.
    static const QRegularExpression re(QStringLiteral("^\\s*-?\\d+\\s*(,\\s*-?\\d+\\s*)*$"));
    if (!re.match(lista).hasMatch())
        throw Exception(QStringLiteral("Lista inválida em %1: \"%2\"").arg(nome, lista));
}

// ---- maps ---------------------------------------------------------------------------------------

int TClass_ExportaPBM::Get_VDAINF1_NumOperacao_ByTipoDados(int tipo) {
    // 0..41 shift up by one (5 gives 6), 43..52 and 56..63 stay as they are, and 53, 54, 55 give
    // 55, 53, 54. Kind 42 and any other value throw.
    if (tipo >= 0 && tipo <= 41) return tipo + 1;
    if ((tipo >= 43 && tipo <= 52) || (tipo >= 56 && tipo <= 63)) return tipo;
    if (tipo == 53) return 55;
    if (tipo == 54) return 53;
    if (tipo == 55) return 54;
    throw Exception(QStringLiteral("<Get_VDAINF1_NumOperacao_ByTipoDados> : Operação não definida"));
}

int TClass_ExportaPBM::Get_VDAINF1_Operacao_ByNumOperacao(int numero) {
    // This is the inverse of the previous map: 1..42 shift down (6 gives 5), the middle ranges
    // stay as they are, and 53, 54, 55 give 54, 55, 53.
    if (numero >= 1 && numero <= 42) return numero - 1;
    if ((numero >= 43 && numero <= 52) || (numero >= 56 && numero <= 63)) return numero;
    if (numero == 53) return 54;
    if (numero == 54) return 55;
    if (numero == 55) return 53;
    throw Exception(QStringLiteral("<Get_VDAINF1_Operacao_ByNumOperacao> : Numero de Operação ") +
                    QString::number(numero) + QStringLiteral(" não definida"));
}

int TClass_ExportaPBM::Get_VDAINF2_NumOperacao_ByTipoDados(int tipo) {
    // Only kinds 0 and 1 swap numbers; 2..22 keep theirs, and any other value throws.
    if (tipo == 0) return 1;
    if (tipo == 1) return 0;
    if (tipo >= 2 && tipo <= 22) return tipo;
    throw Exception(QStringLiteral("<Get_VDAINF2_NumOperacao_ByTipoDados> : Operação não definida"));
}

// ---- writing ------------------------------------------------------------------------------------

void TClass_ExportaPBM::Validar_Informacoes(const TReg_VDAINF1& bloco, QString& status) {
    // The checks run in order, so only the first missing field is reported; an Info made only of
    // blanks counts as missing. status is cleared when all three fields are present.
    if (bloco.FG <= 0)
        status = TClass_Venda::FaltaInformar(QStringLiteral("FILIAL"));
    else if (bloco.Nota <= 0)
        status = TClass_Venda::FaltaInformar(QStringLiteral("NOTA"));
    else if (bloco.Info.trimmed().isEmpty())
        status = TClass_Venda::FaltaInformar(QStringLiteral("BLOCO DE DADOS COM INFORMACOES"));
    else
        status.clear();
}

// The series condition must stay in step with ligaChave, which binds the series last and only
// under the same switch.
QString TClass_ExportaPBM::condicaoSerie() const {
    return serieNaChave_ ? QStringLiteral(" and vda_serie=:serie") : QString();
}

// Binds positionally in the order the key text names its parameters: fg, nota, tipo, oper, then
// serie. It runs after Envia_SQL and before EXEC_ABRIR, as Gravar_RegistroCapaPBM calls it.
void TClass_ExportaPBM::ligaChave(const TReg_VDAINF1& bloco) const {
    MapaLinha::Valores valores(Canal());
    valores.inteiro(bloco.FG);
    valores.inteiro(bloco.Nota);
    valores.inteiro(bloco.Tipo);
    valores.inteiro(bloco.Operacao);
    if (serieNaChave_) valores.texto(bloco.Serie);
}

void TClass_ExportaPBM::Gravar_RegistroCapaPBM(const TReg_VDAINF1& bloco, bool atualizar, QString& status) {
    Protege(QStringLiteral("Gravar_RegistroCapaPBM"), [&] {
        // status starts as the default error, so a throw before the end leaves it non-empty.
        status = Status::kErroDefault;
        QString msg;
        Validar_Informacoes(bloco, msg);
        if (!msg.isEmpty()) {
            status = msg;
            return;
        }
        // tipo is the program kind of the stored number; stored 21 is kind 20 and stored 29 is
        // kind 28. An unmapped number throws here, before anything is written.
        const int tipo = Get_VDAINF1_Operacao_ByNumOperacao(bloco.Operacao);
        const QString chave =
            QStringLiteral(" where vda_fg=:fg and vda_nota=:nota and vda_tipo=:tipo and vda_operacao=:oper") +
            condicaoSerie();
        QString texto = bloco.Info;
        bool existe = false;
        // For kind 20 `atualizar` is ignored: the old row is deleted, existe stays false, and the
        // block is always inserted fresh.
        if (tipo == 20) {
            // One block of this kind per note: the new text replaces the old.
            Linha_VDAINF1(bloco, serieNaChave_).apaga(Canal());
        } else if (atualizar) {
            // The lookup runs only with atualizar, and its result decides between update and
            // insert; without atualizar the block is always inserted.
            Envia_SQL(QStringLiteral("select * from vdainf1") + chave);
            ligaChave(bloco);
            Exec_SQL(Canal(), EXEC_ABRIR);
            existe = !Exec_SQL(Canal(), EXEC_EOF);
            // For kind 28, a new text without commas is put in front of the stored text with '@':
            // new "X" with stored "A@B" gives "X@A@B". A new text that contains a comma replaces
            // the stored one.
            if (existe && tipo == 28 && !bloco.Info.contains(u','))
                texto = bloco.Info + QLatin1Char('@') +
                        LeituraCampos::TextoLongo(Canal(), "vda_str_info").trimmed();
        }
        // The write uses a copy, so the caller's block keeps its own text.
        TReg_VDAINF1 linha = bloco;
        linha.Info = texto;
        if (existe) {
            // Only the text changes: the block keeps the date it was written with.
            MapaLinha::Linha l = MapaLinha::linha(kBloco, linha);
            // The series joins the update row only under the switch, matching the key that found
            // the row.
            if (serieNaChave_) MapaLinha::acrescenta(l, kSerieBloco, linha);
            l.atualiza(Canal());
        } else {
            // The insert row carries the emission date and, under the switch, the series.
            Linha_VDAINF1(linha, serieNaChave_).insere(Canal());
        }
        status.clear();
    });
}

// Items must also have a product, which is checked after the common fields. No existence check is
// made: stored operations 4, 10 and 17 delete the row with the same key first, and any other
// operation is simply inserted.
void TClass_ExportaPBM::Gravar_RegistroDetalhePBM(const TReg_VDAINF2& bloco, QString& status) {
    Protege(QStringLiteral("Gravar_RegistroDetalhePBM"), [&] {
        status = Status::kErroDefault;
        QString msg;
        Validar_Informacoes(bloco, msg);
        if (msg.isEmpty() && bloco.Produto <= 0)
            msg = TClass_Venda::FaltaInformar(QStringLiteral("CODIGO PRODUTO"));
        if (!msg.isEmpty()) {
            status = msg;
            return;
        }
        // Get_VDAINF2_NumOperacao_ByTipoDados returns 4, 10 and 17 unchanged, so the comparison is
        // against those stored numbers.
        const bool substitui = bloco.Operacao == Get_VDAINF2_NumOperacao_ByTipoDados(4) ||
                               bloco.Operacao == Get_VDAINF2_NumOperacao_ByTipoDados(10) ||
                               bloco.Operacao == Get_VDAINF2_NumOperacao_ByTipoDados(17);
        const MapaLinha::Linha linha = Linha_VDAINF2(bloco, serieNaChave_);
        if (substitui) linha.apaga(Canal());
        linha.insere(Canal());
        status.clear();
    });
}

// Columns are appended in this order: key and text, emission date, then the series when `serie` is
// set.
MapaLinha::Linha TClass_ExportaPBM::Linha_VDAINF1(const TReg_VDAINF1& bloco, bool serie) {
    MapaLinha::Linha l = MapaLinha::linha(kBloco, bloco);
    MapaLinha::acrescenta(l, kEmissaoBloco, bloco);
    if (serie) MapaLinha::acrescenta(l, kSerieBloco, bloco);
    return l;
}

// Starts an empty vdainf2 row and appends the note-block columns from the item's base part. The
// order is: key and text, product and sequence, date, then series.
MapaLinha::Linha TClass_ExportaPBM::Linha_VDAINF2(const TReg_VDAINF2& bloco, bool serie) {
    MapaLinha::Linha l(QStringLiteral("vdainf2"));
    MapaLinha::acrescenta(l, kBloco, static_cast<const TReg_VDAINF1&>(bloco));
    MapaLinha::acrescenta(l, kItemBloco, bloco);
    MapaLinha::acrescenta(l, kEmissaoBloco, static_cast<const TReg_VDAINF1&>(bloco));
    if (serie) MapaLinha::acrescenta(l, kSerieBloco, static_cast<const TReg_VDAINF1&>(bloco));
    return l;
}

// ---- loading ------------------------------------------------------------------------------------

namespace {

// A list filter whose values are bound one by one: " and col in (:p0,:p1)".
void acrescentaLista(QString& sql, MapaLinha::ValoresNomeados& valores, const QString& coluna,
                     const QString& prefixo, const QStringList& itens, int tipo) {
    // Each item gets its own parameter, named by the prefix and the index: ["5","7"] with prefix
    // "fg" gives " where vda_fg in (:fg0,:fg1)", bound as 5 and 7.
    QStringList nomes;
    for (int i = 0; i < itens.size(); ++i) {
        const QString nome = prefixo + QString::number(i);
        nomes << QLatin1Char(':') + nome;
        valores.add(nome, tipo, itens[i]);
    }
    sql += coluna + QStringLiteral(" in (") + nomes.join(u',') + QLatin1Char(')');
}

// The conditions both loaders share; the lists are checked and bound, never pasted.
void condicoesComuns(const TFiltro_PBM& f, bool serieNaChave, QString& sql,
                     MapaLinha::ValoresNomeados& valores) {
    // Branches come first and carry the "where"; carrega has already returned if they were blank.
    // A malformed list throws here, before any query is sent.
    TClass_ExportaPBM::Valida_ListaInteiros(f.Filiais, QStringLiteral("FILIAL"));
    acrescentaLista(sql, valores, QStringLiteral(" where vda_fg"), QStringLiteral("fg"),
                    itensLista(f.Filiais), SQL_INTEIRO);
    if (!f.Notas.isEmpty()) {
        TClass_ExportaPBM::Valida_ListaInteiros(f.Notas, QStringLiteral("NOTA"));
        acrescentaLista(sql, valores, QStringLiteral(" and vda_nota"), QStringLiteral("nota"),
                        itensLista(f.Notas), SQL_INTEIRO);
    }
    if (!f.Operacoes.isEmpty()) {
        TClass_ExportaPBM::Valida_ListaInteiros(f.Operacoes, QStringLiteral("OPERACAO"));
        // The operation list is wrapped in its own parentheses inside the and-chain.
        sql += QStringLiteral(" and (");
        acrescentaLista(sql, valores, QStringLiteral("vda_operacao"), QStringLiteral("oper"),
                        itensLista(f.Operacoes), SQL_INTEIRO);
        sql += QLatin1Char(')');
    }
    if (!f.Tipos.trimmed().isEmpty()) {
        TClass_ExportaPBM::Valida_ListaInteiros(f.Tipos, QStringLiteral("TIPO"));
        acrescentaLista(sql, valores, QStringLiteral(" and vda_tipo"), QStringLiteral("tipo"),
                        itensLista(f.Tipos), SQL_INTEIRO);
    }
    // The series filter applies only under the series switch. Its items are bound as text without
    // an integer check.
    if (!f.Series.trimmed().isEmpty() && serieNaChave)
        acrescentaLista(sql, valores, QStringLiteral(" and vda_serie"), QStringLiteral("serie"),
                        itensSerie(f.Series), SQL_TEXTO);
    // The range is added only when a start date is given; the end date is bound with whatever it
    // holds.
    if (!f.DataInicial.trimmed().isEmpty()) {
        sql += QStringLiteral(" and (vda_dt_emissao  between :vdaini and :vdafim) ");
        valores.add(QStringLiteral("vdaini"), SQL_DATA, f.DataInicial);
        valores.add(QStringLiteral("vdafim"), SQL_DATA, f.DataFinal);
    }
}

}  // namespace

// The steps both loaders share: the progress, the branch list required, the conditions of the
// filter and of the loader, and one call per row read.
void TClass_ExportaPBM::carrega(const QString& tabela, const TFiltro_PBM& f,
                                const std::function<void(QString&, MapaLinha::ValoresNomeados&)>& proprias,
                                const std::function<void(TReg_VDAINF1&)>& porLinha, QString& status) {
    // Progress is reported as (0,0) before the query, then (total,0) once rows exist, then
    // (total,n) for each row n from 1.
    if (aviso_) aviso_(0, 0);
    status = Status::kErroDefault;
    Valida_Tabela(Canal());
    // With no branches the loader stops before querying, and the caller's list stays cleared.
    if (f.Filiais.trimmed().isEmpty()) {
        status = TClass_Venda::FaltaInformar(QStringLiteral("FILIAL"));
        return;
    }
    QString sql = QStringLiteral(" select * from ") + tabela;
    MapaLinha::ValoresNomeados valores;
    condicoesComuns(f, serieNaChave_, sql, valores);
    // The loader's own conditions follow the common ones and come before any group by.
    proprias(sql, valores);
    // Grouping by vda_nota returns one row for each note number among the matching rows.
    if (f.UmaLinhaPorNota) sql += QStringLiteral(" group by vda_nota");
    Envia_SQL(sql);
    valores.liga(Canal(), sql);
    Exec_SQL(Canal(), EXEC_ABRIR);
    // An empty result sets status to kEof, not to an error, and leaves the list empty.
    if (Exec_SQL(Canal(), EXEC_EOF)) {
        status = Status::kEof;
        return;
    }
    const int total = Get_LastColunas_Selecionadas(Canal());
    if (aviso_) aviso_(total, 0);
    // n counts rows from 1, and the cursor moves on only after each row has been handed to
    // porLinha.
    for (int n = 1; !Exec_SQL(Canal(), EXEC_EOF); ++n, Exec_SQL(Canal(), EXEC_PROXIMO)) {
        if (aviso_) aviso_(total, n);
        TReg_VDAINF1 b;
        // The key and text are read strictly; the series is read only under the switch, mirroring
        // the select filter.
        MapaLinha::le(Canal(), kBloco, b, MapaLinha::Leitura::Estrita);
        if (serieNaChave_) MapaLinha::le(Canal(), kSerieBloco, b, MapaLinha::Leitura::Estrita);
        porLinha(b);
    }
    // status is cleared only after every row has been read.
    status.clear();
}

void TClass_ExportaPBM::Carrega_Itens_VdaInf1(const TFiltro_PBM& f, QString& status) {
    Protege(QStringLiteral("Carrega_Itens_VdaInf1"), [&] {
        // The list is cleared and marked as loaded before the query, so after a failed or empty
        // load Get_ItemLista_Vda1 reads an empty list instead of refusing.
        lista1_.clear();
        carregou1_ = true;
        auto proprias = [&f](QString& sql, MapaLinha::ValoresNomeados& valores) {
            // By default the text must be a whole comma-delimited item: Texto "12" gives "%,12,%",
            // which matches "a,12,b" but not "a,123,b". QualquerPosicao gives "%12%" instead.
            if (f.Texto.isEmpty()) return;
            sql += QStringLiteral("  and vda_str_info like :strinf");
            valores.add(QStringLiteral("strinf"), SQL_TEXTO,
                        f.QualquerPosicao ? QStringLiteral("%") + f.Texto + QStringLiteral("%")
                                          : QStringLiteral("%,") + f.Texto + QStringLiteral(",%"));
        };
        carrega(
            QStringLiteral("vdainf1"), f, proprias, [this](TReg_VDAINF1& b) { lista1_.push_back(b); },
            status);
    });
}

void TClass_ExportaPBM::Carrega_Itens_VdaInf2(const TFiltro_PBM& f, QString& status) {
    Protege(QStringLiteral("Carrega_Itens_VdaInf2"), [&] {
        lista2_.clear();
        carregou2_ = true;
        auto proprias = [&f](QString& sql, MapaLinha::ValoresNomeados& valores) {
            // Texto and Texto2 each add a pattern that matches anywhere in the text, since
            // QualquerPosicao is not read here; when both are given, both must match.
            for (const QString* texto : {&f.Texto, &f.Texto2})
                if (!texto->isEmpty()) {
                    const QString nome =
                        texto == &f.Texto ? QStringLiteral("strinf") : QStringLiteral("strinf_2");
                    sql += QStringLiteral(" and vda_str_info like :") + nome + QLatin1Char(' ');
                    valores.add(nome, SQL_TEXTO, QStringLiteral("%") + *texto + QStringLiteral("%"));
                }
            // The programme markers are OR'ed together. Bits 0 and 3 give (vda_str_info like
            // :vdalnk or vda_str_info like :closeup), bound to "%,001,%" and "%,004,%".
            QStringList programas;
            for (const Marcador& m : kMarcadores)
                if (f.Programas.test(static_cast<std::size_t>(m.elemento))) {
                    programas << QStringLiteral(" vda_str_info like :") + QLatin1String(m.parametro) +
                                     QLatin1Char(' ');
                    valores.add(QLatin1String(m.parametro), SQL_TEXTO, QLatin1String(m.texto));
                }
            if (!programas.isEmpty())
                sql += QStringLiteral(" and (") + programas.join(QStringLiteral(" or ")) + QLatin1Char(')');
        };
        // carrega has already read the shared columns into b. This copies them into the item's
        // base part and then reads the date, product and sequence from the same row.
        auto porLinha = [this](TReg_VDAINF1& b) {
            TReg_VDAINF2 item;
            static_cast<TReg_VDAINF1&>(item) = b;
            MapaLinha::le(Canal(), kEmissaoBloco, static_cast<TReg_VDAINF1&>(item),
                          MapaLinha::Leitura::Estrita);
            MapaLinha::le(Canal(), kItemBloco, item, MapaLinha::Leitura::Estrita);
            lista2_.push_back(item);
        };
        carrega(QStringLiteral("vdainf2"), f, proprias, porLinha, status);
    });
}

void TClass_ExportaPBM::Get_ItemLista_Vda1(int indice, TReg_VDAINF1& bloco, QString& status) const {
    Protege(QStringLiteral("Get_ItemLista_Vda1"), [&] {
        // The call refuses only when no load has run. An index out of range makes at() throw
        // std::out_of_range, and status is cleared only on success.
        if (!carregou1_) {
            status = TClass_Venda::FaltaInformar(QStringLiteral("Get_ItemLista - FLista_Vda1=null"));
            return;
        }
        bloco = lista1_.at(static_cast<std::size_t>(indice));
        status.clear();
    });
}

void TClass_ExportaPBM::Get_ItemLista(int indice, TReg_VDAINF2& bloco, QString& status) const {
    Protege(QStringLiteral("Get_ItemLista"), [&] {
        // This follows the same rule as Get_ItemLista_Vda1, applied to the item list.
        if (!carregou2_) {
            status = TClass_Venda::FaltaInformar(QStringLiteral("Get_ItemLista - FList=null"));
            return;
        }
        bloco = lista2_.at(static_cast<std::size_t>(indice));
        status.clear();
    });
}
