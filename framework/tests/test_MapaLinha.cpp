/*
 * Tests MapaLinha against a real database table. MapaLinha builds insert, update, delete and
 * select statements from a record's columns and reads result rows back into records; the tests
 * also cover LeituraCampos conversions and prepared statements. A Linha collects columns in order,
 * each with a column name, a placeholder, a value in one of the Forma shapes and an optional key
 * mark. From these it builds the statement texts and runs them on a channel through the host's
 * Envia_SQL and Exec_SQL calls. Tabela, TabelaSetter and TabelaAcesso describe a record once:
 * acrescenta, linha and linhaMudancas fill a Linha from it, and le reads a row into it after the
 * caller has sent the select, bound its values and opened the result. MapaLinhaTest creates
 * mapa_teste once per suite and empties it before each test. Several tests set a
 * Host_SetGanchoComando hook to see the exact text and values sent, and restore the previous hook
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/ComandoPreparado.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "testing/Printers.h"
#include "testing/TestEnvironment.h"

namespace {

using MapaLinha::Forma;
using MapaLinha::Leitura;
using MapaLinha::Linha;

// Each statement and each read in these tests uses this channel. A read takes the row of the
// statement last opened on it.
constexpr int kCanal = 1;

// One field of every kind the mapper moves.
struct RegistroMapa {
    // id is not in tabela(). linhaDe writes it as the key, and le sets it from the id it was asked
    // for.
    std::int32_t id = 0;
    std::int64_t inteiro = 0;
    // An unsigned 8-bit field matches the tinyint unsigned column, so 200 fits here but would not
    // in a signed tinyint.
    std::uint8_t pequeno = 0;
    QString texto;
    // Cut to five characters by primeiros5 when written, so "ABCDEFGH" is stored as "ABCDE".
    QString cortado;
    QString longo;
    // Currency is held in ten-thousandths: fromRaw(12345) is 1.2345. Each DecN form rounds to N
    // places on the way to the server.
    Currency dec2;
    Currency dec3;
    Currency dec4;
    Currency dec10;
    // Goes through the Duplo10 form into a double column.
    double duplo = 0;
    // Flag01 writes true as "1" into the char(1) column.
    bool flag = false;
    QDate data;
};

// Used as a column's cut. It is applied both when writing and when judging whether a value
// changed.
QString primeiros5(const QString& t) {
    return t.left(5);
}

// Built once, on the first call, and shared by linhaDe and le, so writes and reads use the same
// column list. Each entry gives the column, its placeholder, its form, the member and an optional
// cut.
const MapaLinha::Tabela<RegistroMapa>& tabela() {
    using E = RegistroMapa;
    using F = Forma;
    static const MapaLinha::Tabela<E> t{"mapa_teste",
                                        {{"mt_inteiro", "inteiro", F::Inteiro, &E::inteiro},
                                         {"mt_pequeno", "pequeno", F::Inteiro, &E::pequeno},
                                         {"mt_texto", "texto", F::Texto, &E::texto},
                                         {"mt_cortado", "cortado", F::Texto, &E::cortado, primeiros5},
                                         {"mt_longo", "longo", F::TextoLongo, &E::longo},
                                         {"mt_dec2", "dec2", F::Dec2, &E::dec2},
                                         {"mt_dec3", "dec3", F::Dec3, &E::dec3},
                                         {"mt_dec4", "dec4", F::Dec4, &E::dec4},
                                         {"mt_dec10", "dec10", F::Dec10, &E::dec10},
                                         {"mt_duplo", "duplo", F::Duplo10, &E::duplo},
                                         {"mt_flag", "flag", F::Flag01, &E::flag},
                                         {"mt_data", "data", F::Data, &E::data}}};
    return t;
}

class MapaLinhaTest : public ::testing::Test {
protected:
    // The table is created only if absent, so a table left from an earlier run is reused. Its
    // latin1 charset means accented texts go through a charset conversion on the server.
    static void SetUpTestSuite() {
        mrqtest::useDatabase();
        mrqtest::execSql(
            "create table if not exists mapa_teste (mt_id int not null primary key, mt_inteiro bigint, "
            "mt_pequeno tinyint unsigned, mt_texto varchar(255), mt_cortado varchar(20), mt_longo text, "
            "mt_dec2 decimal(15,2), mt_dec3 decimal(15,3), mt_dec4 decimal(15,4), mt_dec10 decimal(25,10), "
            "mt_duplo double, mt_flag char(1), mt_data date) default charset=latin1");
    }
    // Runs before every test, so each test starts with mapa_teste empty.
    void SetUp() override { mrqtest::clearTables({"mapa_teste"}); }

    // The key column goes first with placeholder "id". chave() marks it before the table's columns
    // are appended, so updates find the row by mt_id.
    static Linha linhaDe(const RegistroMapa& r) {
        Linha l(QStringLiteral("mapa_teste"));
        l.inteiro("mt_id", "id", r.id).chave();
        MapaLinha::acrescenta(l, tabela(), r);
        return l;
    }

    // The row of `id` read back through the table, or nothing when there is no row.
    static std::optional<RegistroMapa> le(std::int32_t id, Leitura modo = Leitura::Estrita) {
        // sqlSelect lists the table's columns and appends the given where text. The select must be
        // sent before its value is bound and the result opened.
        Envia_SQL(MapaLinha::sqlSelect(tabela(), QStringLiteral(" where mt_id = :id")));
        // Binds values in placeholder order to the statement just sent on the channel. Here that
        // is the single :id.
        MapaLinha::Valores v(kCanal);
        v.inteiro(id);
        Exec_SQL(kCanal, EXEC_ABRIR);
        // EXEC_EOF is true when the opened result has no row. The read is skipped and the caller
        // gets nullopt.
        if (Exec_SQL(kCanal, EXEC_EOF)) return std::nullopt;
        RegistroMapa r;
        r.id = id;
        MapaLinha::le(kCanal, tabela(), r, modo);
        return r;
    }

    // Reads through a plain query, so checks see what the server stored, apart from MapaLinha's
    // own reader.
    static QString coluna(const QString& expressao, int id = 1) {
        return mrqtest::queryValue("select " + expressao +
                                   " from mapa_teste where mt_id = " + QString::number(id));
    }
};

// Every value sits at an edge of its column. inteiro is beyond 32 bits, pequeno is above a signed
// tinyint, texto has a quote, a backslash, double quotes and a ":nome" that must not become a
// placeholder, cortado is longer than its cut, longo is 303 characters, and the amounts have more
// places than their columns keep.
RegistroMapa exemplo() {
    RegistroMapa r;
    r.id = 1;
    r.inteiro = -9000000000LL;
    r.pequeno = 200;
    r.texto = QString::fromUtf8("O'Brien \\ \"ação\" :nome");
    r.cortado = QStringLiteral("ABCDEFGH");
    r.longo = QString(300, u'x') + QStringLiteral("fim");
    r.dec2 = Currency::fromRaw(12345);      // 1.2345
    r.dec3 = Currency::fromRaw(-12345);     // -1.2345
    r.dec4 = Currency::fromRaw(123456789);  // 12345.6789
    r.dec10 = Currency::fromRaw(7);         // 0.0007
    r.duplo = 0.1;
    r.flag = true;
    r.data = QDate(2024, 2, 29);
    return r;
}

// Every form goes to the server in its own shape and comes back as it was given (less what the
// form cuts).
TEST_F(MapaLinhaTest, EachFormRoundTripsThroughTheServer) {
    const RegistroMapa r = exemplo();
    linhaDe(r).insere(kCanal);

    // Each column in the server's own shape: 1.2345 becomes 1.23 at two places and -1.235 at
    // three, 0.0007 is padded to ten places, and the flag is "1". concat_ws joins them with '|'.
    EXPECT_EQ(coluna("concat_ws('|', mt_inteiro, mt_pequeno, mt_cortado, length(mt_longo), mt_dec2, mt_dec3, "
                     "mt_dec4, mt_dec10, mt_flag, mt_data)"),
              "-9000000000|200|ABCDE|303|1.23|-1.235|12345.6789|0.0007000000|1|2024-02-29");
    EXPECT_EQ(coluna("mt_texto"), r.texto) << "quotes, backslashes and a colon are stored as typed";

    const auto lido = le(1);
    ASSERT_TRUE(lido);
    EXPECT_EQ(lido->inteiro, r.inteiro);
    EXPECT_EQ(lido->pequeno, r.pequeno);
    EXPECT_EQ(lido->texto, r.texto);
    // The cut applied on the write is what comes back; the read does not restore the three
    // characters cut off.
    EXPECT_EQ(lido->cortado, "ABCDE");
    EXPECT_EQ(lido->longo, r.longo);
    // 1.23 read back is 12300 ten-thousandths. The rounding on the way in is kept.
    EXPECT_EQ(lido->dec2, Currency::fromRaw(12300));
    EXPECT_EQ(lido->dec3, Currency::fromRaw(-12350)) << "three decimals, half away from zero";
    EXPECT_EQ(lido->dec4, r.dec4);
    EXPECT_EQ(lido->dec10, r.dec10);
    // EXPECT_DOUBLE_EQ allows a few units in the last place, so the double must come back as 0.1
    // or next to it.
    EXPECT_DOUBLE_EQ(lido->duplo, 0.1);
    EXPECT_TRUE(lido->flag);
    EXPECT_EQ(lido->data, r.data);
}

// A row's numbers go to the host library as numbers: each is sent as the text the same value
// would have been given as (Currency::toString, the integer's digits), at its edges and places.
TEST_F(MapaLinhaTest, NumbersAreSentAsTheirTexts) {
    // Raw values in ten-thousandths, chosen at the edges of the places: 49 and 50 sit below and at
    // half of the third place, 99995000 carries across digits, and the int64 extremes cannot be
    // widened further.
    const std::int64_t brutos[] = {0,       1,      -1,       49,         50,        -50,
                                   5000,    -15000, 12345,    -12345,     99995000,  123456789,
                                   std::numeric_limits<std::int64_t>::max(),
                                   std::numeric_limits<std::int64_t>::min()};
    // Catches the statement text the host library receives. Host_SetGanchoComando returns the
    // previous hook, which is restored so later checks see the usual behaviour.
    const auto enviado = [](const Linha& l) {
        QString texto;
        const auto antes = Host_SetGanchoComando([&](const Host_Comando& c) { texto = c.texto(); });
        // executa with its own statement text replaces :v with the row's value and runs the select
        // on the channel.
        l.executa(kCanal, QStringLiteral("select :v as v"));
        Host_SetGanchoComando(antes);
        return texto;
    };
    for (const std::int64_t bruto : brutos)
        for (const int casas : {0, 1, 2, 3, 4, 10}) {
            const Currency v = Currency::fromRaw(bruto);
            SCOPED_TRACE(v.toString(casas).toStdString());
            Linha l(QStringLiteral("t"));
            l.decimal("v", "", v, casas);
            // The amount is sent as v.toString(casas) with no quotes around it. A quoted or
            // reformatted text would fail here.
            EXPECT_EQ(enviado(l), "select " + v.toString(casas) + " as v");
            // The select echoes :v as column v, so the server reads back the same text that was
            // sent.
            EXPECT_EQ(Ret_Parametro(kCanal, "v"), v.toString(casas));
            Linha i(QStringLiteral("t"));
            i.inteiro(QStringLiteral("v"), QString(), bruto);
            // An integer is sent as its decimal digits, the int64 minimum included.
            EXPECT_EQ(enviado(i), "select " + QString::number(bruto) + " as v");
        }
}

TEST_F(MapaLinhaTest, InsertOrUpdateChangesTheRowButNotItsKey) {
    RegistroMapa r = exemplo();
    // The first call inserts the row. The second meets the same mt_id and updates it, as the count
    // of one row shows.
    linhaDe(r).insereOuAtualiza(kCanal);
    r.texto = QStringLiteral("SEGUNDA");
    r.flag = false;
    r.dec2 = Currency::fromInteger(-3);
    linhaDe(r).insereOuAtualiza(kCanal);

    EXPECT_EQ(mrqtest::queryValue("select count(*) from mapa_teste"), "1");
    // The key is unchanged, false is written as 0, and fromInteger(-3) is stored as -3.00 in the
    // two-place column.
    EXPECT_EQ(coluna("concat_ws('|', mt_id, mt_texto, mt_flag, mt_dec2)"), "1|SEGUNDA|0|-3.00");
}

// Rows written together go by one statement; equal placeholder names in two rows keep their own
// values (long texts included), and a second write updates every row in place.
TEST_F(MapaLinhaTest, RowsOfABatchGoTogetherEachWithItsOwnValues) {
    RegistroMapa a = exemplo();
    RegistroMapa b = exemplo();
    b.id = 2;
    b.texto = QStringLiteral("OUTRO");
    b.longo = QString(400, u'y');
    b.dec2 = Currency::fromInteger(7);
    int enviados = 0;
    // Counts every statement the host receives, so both rows of a batch must travel in one
    // statement.
    const auto anterior = Host_SetGanchoComando([&](const QString&) { ++enviados; });
    MapaLinha::Lote lote;
    lote.insereOuAtualiza(linhaDe(a));
    lote.insereOuAtualiza(linhaDe(b));
    // One statement carries both rows. Each row's own placeholders keep a's and b's values apart.
    lote.executa(kCanal);
    b.texto = QStringLiteral("DE NOVO");
    MapaLinha::Lote deNovo;
    deNovo.insereOuAtualiza(linhaDe(a));
    deNovo.insereOuAtualiza(linhaDe(b));
    deNovo.executa(kCanal);
    Host_SetGanchoComando(anterior);

    // Two batches of two rows each make exactly two statements.
    EXPECT_EQ(enviados, 2);
    EXPECT_EQ(mrqtest::queryValue("select count(*) from mapa_teste"), "2");
    EXPECT_EQ(coluna("concat_ws('|', mt_texto, length(mt_longo), mt_dec2)", 1), a.texto + "|303|1.23");
    EXPECT_EQ(coluna("concat_ws('|', mt_texto, length(mt_longo), mt_dec2)", 2), "DE NOVO|400|7.00");
    // An empty batch produces no statement text.
    EXPECT_TRUE(MapaLinha::Lote().sql().isEmpty());

    // A number its column cannot hold, in the first row of a batch (where the server would keep no
    // warning of it), fails the batch as it fails a single write.
    Linha grande(QStringLiteral("mapa_teste"));
    // 300 is beyond the 255 a tinyint unsigned column holds.
    grande.inteiro("mt_id", "id", 4).chave().inteiro("mt_pequeno", "pequeno", 300);
    MapaLinha::Lote falho;
    falho.insereOuAtualiza(grande);
    falho.insereOuAtualiza(linhaDe(b));
    // b is valid, but the batch fails as a whole because of the row ahead of it.
    EXPECT_THROW(falho.executa(kCanal), Exception);
    EXPECT_THROW(grande.insereOuAtualiza(kCanal), Exception);
}

// Rows of a batch share a key value bound under the same name, case aside, wherever the name's
// text lies; a different value, or another name (of the same length or longer), gets a placeholder
// of its own.
TEST_F(MapaLinhaTest, KeyValuesOfABatchAreSharedByNameCaseAside) {
    // The key k takes the given placeholder name. v is given an empty name, so in a batch it
    // becomes "l<row>_v" and equal column names in different rows never meet.
    const auto linha = [](const char* tabela, const QString& nome, std::int64_t valor) {
        Linha l{QString::fromLatin1(tabela)};
        l.inteiro(QStringLiteral("k"), nome, valor).chave().inteiro(QStringLiteral("v"), QString(), 0);
        return l;
    };
    MapaLinha::Lote lote;
    lote.insereOuAtualiza(linha("t1", QStringLiteral("nota"), 5));
    // Same value as row 1 under a name that differs only in case, so it shares row 1's binding;
    // the statement keeps its own spelling ":NoTa".
    lote.insereOuAtualiza(linha("t2", QString::fromLatin1("NoTa"), 5));
    // Same name as row 1 but a different value (6), so it gets the row-prefixed placeholder
    // ":l3_nota".
    lote.insereOuAtualiza(linha("t3", QStringLiteral("nota"), 6));
    lote.insereOuAtualiza(linha("t4", QStringLiteral("tipo"), 5));
    lote.insereOuAtualiza(linha("t5", QString::fromLatin1("nota"), 5));
    // "notas" is one letter longer than "nota", so it is a different name with a placeholder of
    // its own, though its value is also 5.
    lote.insereOuAtualiza(linha("t6", QString::fromLatin1("notas"), 5));
    const QString sql = lote.sql();
    EXPECT_TRUE(sql.contains("insert into t1 (k, v) values (:nota, :l1_v)")) << sql.toStdString();
    EXPECT_TRUE(sql.contains("insert into t2 (k, v) values (:NoTa, :l2_v)")) << sql.toStdString();
    EXPECT_TRUE(sql.contains("insert into t3 (k, v) values (:l3_nota, :l3_v)")) << sql.toStdString();
    EXPECT_TRUE(sql.contains("insert into t4 (k, v) values (:tipo, :l4_v)")) << sql.toStdString();
    EXPECT_TRUE(sql.contains("insert into t5 (k, v) values (:nota, :l5_v)")) << sql.toStdString();
    EXPECT_TRUE(sql.contains("insert into t6 (k, v) values (:notas, :l6_v)")) << sql.toStdString();
    // The shared value is bound once: a second binding would shift every value after it.
    QStringList ligados;
    const auto antes = Host_SetGanchoComando([&](const Host_Comando& c) { ligados = c.valores(); });
    // The statement lists each distinct placeholder once, so the bound values line up one to one
    // with the names.
    lote.executa(
        kCanal,
        QStringLiteral("select :nota, :l1_v, :l2_v, :l3_nota, :l3_v, :tipo, :l4_v, :l5_v, :notas, :l6_v"));
    Host_SetGanchoComando(antes);
    // In order: nota 5, l1_v 0, l2_v 0, l3_nota 6, l3_v 0, tipo 5, l4_v 0, l5_v 0, notas 5, l6_v
    // 0. Binding :NoTa or the second :nota again would shift every later value.
    EXPECT_EQ(ligados, QStringList({"5", "0", "0", "6", "0", "5", "0", "0", "5", "0"}));
}

// The update sets the columns that are not the key and finds the row by the key, whatever the
// order the columns were given in.
TEST_F(MapaLinhaTest, UpdateTouchesOnlyTheKeyedRow) {
    mrqtest::execSql(
        "insert into mapa_teste (mt_id, mt_texto, mt_inteiro) values (1, 'A', 10), (2, 'B', 20)");
    Linha l(QStringLiteral("mapa_teste"));
    // An empty placeholder name falls back to the column name, giving ":mt_texto" and
    // ":mt_inteiro" below.
    l.inteiro("mt_id", "id", 2).chave().texto("mt_texto", "", "NOVO").inteiro("mt_inteiro", "", 5);
    // The key column goes into the where clause. The other columns are set in the order they were
    // added.
    EXPECT_EQ(l.sqlUpdate(),
              "update mapa_teste set mt_texto = :mt_texto, mt_inteiro = :mt_inteiro where mt_id = :id");
    l.atualiza(kCanal);
    // Only row 2 was changed, and the host reports one affected row.
    EXPECT_EQ(Get_LastColunas_Afetadas(kCanal), 1);
    // A set clause of the caller's own replaces the generated one. Its placeholders are still
    // bound from the row, and the where clause still comes from the key.
    l.atualiza(kCanal, QStringLiteral(
                           "mt_texto = concat(mt_texto, :mt_texto), mt_inteiro = mt_inteiro + :mt_inteiro"));

    // Row 1 is untouched. Row 2 went "NOVO" then "NOVONOVO" and 5 then 5 + 5 = 10.
    EXPECT_EQ(mrqtest::queryColumn(
                  "select concat_ws('|', mt_id, mt_texto, mt_inteiro) from mapa_teste order by mt_id"),
              QStringList({"1|A|10", "2|NOVONOVO|10"}));
}

TEST_F(MapaLinhaTest, StatementTextsFollowTheColumns) {
    Linha l(QStringLiteral("t"));
    l.inteiro("a", "pa", 1)
        .texto("b", "", "x")
        .chave()
        .decimal("c", "pc", Currency())
        .expressao("d", "current_date");
    EXPECT_EQ(l.sqlInsert(), "insert into t (a, b, c, d) values (:pa, :b, :pc, current_date)");
    // The true argument adds "ignore" to the insert.
    EXPECT_EQ(l.sqlInsert(true), "insert ignore into t (a, b, c, d) values (:pa, :b, :pc, current_date)");
    // Only the columns that are not keys are assigned when a duplicate key is met, and the
    // expression is repeated as it stands.
    EXPECT_EQ(
        l.sqlInsertOuAtualiza(),
        "insert into t (a, b, c, d) values (:pa, :b, :pc, current_date) on duplicate key update c = :pc, d = "
        "current_date");
    EXPECT_EQ(l.sqlUpdate(), "update t set c = :pc, d = current_date where a = :pa and b = :b");

    Linha soChave(QStringLiteral("t"));
    soChave.inteiro("a", "", 1).chave();
    // With key columns only, the update clause assigns the key to itself, because the clause
    // cannot be empty and nothing needs to change.
    EXPECT_EQ(soChave.sqlInsertOuAtualiza(), "insert into t (a) values (:a) on duplicate key update a = :a")
        << "meeting a row of key columns only changes nothing";
}

TEST_F(MapaLinhaTest, NullDatesAndNullValuesAreNullEmptyTextsAreEmpty) {
    RegistroMapa r;
    r.id = 1;
    // A default RegistroMapa has an invalid QDate and an empty QString. The first is written as
    // NULL, the second as an empty text.
    linhaDe(r).insere(kCanal);
    // nulo() writes NULL explicitly, and an empty date text is also written as NULL.
    Linha(QStringLiteral("mapa_teste"))
        .inteiro("mt_id", "", 2)
        .nulo("mt_texto", "")
        .data("mt_data", "", QString())
        .insere(kCanal);

    // Row 1: the date is NULL (1), the text is not NULL (0) and equals '' (1).
    EXPECT_EQ(coluna("concat_ws('|', mt_data is null, mt_texto is null, mt_texto = '')"), "1|0|1");
    EXPECT_EQ(coluna("concat_ws('|', mt_data is null, mt_texto is null)", 2), "1|1");
    // The same with the names given as literals.
    Linha(QStringLiteral("mapa_teste"))
        .inteiro("mt_id", "", 3)
        .data("mt_data", "", QDate())
        .inteiro("mt_pequeno", "", QStringLiteral("42"))
        .insere(kCanal);
    Linha(QStringLiteral("mapa_teste"))
        .inteiro("mt_id", "", 4)
        .data("mt_data", "d", QDate(2024, 2, 29))
        .insere(kCanal);
    EXPECT_EQ(coluna("concat_ws('|', mt_data is null, mt_pequeno)", 3), "1|42");
    EXPECT_EQ(coluna("mt_data", 4), "2024-02-29");
    const auto lido = le(1);
    ASSERT_TRUE(lido);
    // A NULL date reads back as an invalid QDate, and an empty text reads back as "".
    EXPECT_FALSE(lido->data.isValid());
    EXPECT_EQ(lido->texto, "");
}

// A row whose numbers are NULL (or not numbers): the strict read raises, the others read 0.
TEST_F(MapaLinhaTest, StrictReadRaisesWhereLenientReadsDefault) {
    // Only mt_id and mt_texto are set, so every numeric column is NULL.
    mrqtest::execSql("insert into mapa_teste (mt_id, mt_texto) values (1, 'X')");
    EXPECT_THROW(le(1, Leitura::Estrita), Exception);
    // Both modes take NULL as zero: 0, a zero Currency and false.
    for (Leitura modo : {Leitura::VazioZero, Leitura::Branda}) {
        const auto lido = le(1, modo);
        ASSERT_TRUE(lido);
        EXPECT_EQ(lido->inteiro, 0);
        EXPECT_EQ(lido->dec4, Currency());
        EXPECT_FALSE(lido->flag);
    }

    // A text that is not a number: only the lenient read defaults.
    struct Numero {
        std::int32_t n = -1;
    };
    // Reads the text column as an integer, to show what happens to a text that is not a number.
    const MapaLinha::Coluna<Numero> comoNumero{"mt_texto", "texto", Forma::Inteiro, &Numero::n};
    Envia_SQL(QStringLiteral("select * from mapa_teste"));
    // The statement has no values to bind, so it is marked as having none before it is opened.
    Instr_SQL(kCanal, 1, SQL_SEM_PARAMETROS, QString());
    Exec_SQL(kCanal, EXEC_ABRIR);
    Numero x;
    // VazioZero defaults only empty or NULL; "X" is neither, so it still raises.
    EXPECT_THROW(MapaLinha::le(kCanal, comoNumero, x, Leitura::VazioZero), Exception);
    // Only the lenient read turns "X" into 0.
    MapaLinha::le(kCanal, comoNumero, x, Leitura::Branda);
    EXPECT_EQ(x.n, 0);
}

// A column's own rule for an empty text wins over the rule the read is given; anything else is
// strict. A column's default for any text that is not a number is lenient.
TEST_F(MapaLinhaTest, ColumnsReadAnEmptyTextAsTheirOwnDefault) {
    struct Lido {
        std::int32_t menosUm = 0, um = 0;
        Currency valor;
    };
    using F = Forma;
    using MapaLinha::SeNaoNumero;
    using MapaLinha::SeVazio;
    // Each column carries its own value for an empty text: -1, 1 and 3.
    const MapaLinha::Tabela<Lido> t{"mapa_teste",
                                    {{"mt_texto", "", F::Inteiro, &Lido::menosUm, SeVazio{-1}},
                                     {"mt_cortado", "", F::Inteiro, &Lido::um, SeVazio{1}},
                                     {"mt_longo", "", F::Dec2, &Lido::valor, SeVazio{3}}}};
    // Row 1 has an empty text, a single blank and a NULL, all read as empty. Row 2 has numbers.
    // Row 3 has a non-number in mt_texto.
    mrqtest::execSql(
        "insert into mapa_teste (mt_id, mt_texto, mt_cortado, mt_longo) values (1, '', ' ', NULL), "
        "(2, '7', '-2', '1.25'), (3, 'x', '', '')");
    auto leLinha = [&](int id, Leitura modo) {
        Envia_SQL(QStringLiteral("select * from mapa_teste where mt_id = :id"));
        MapaLinha::Valores(kCanal).inteiro(id);
        Exec_SQL(kCanal, EXEC_ABRIR);
        Lido l;
        MapaLinha::le(kCanal, t, l, modo);
        return l;
    };
    for (Leitura modo : {Leitura::Estrita, Leitura::Branda}) {
        const Lido vazio = leLinha(1, modo);
        // In both modes row 1 gives -1, 1 and 3. The single blank in mt_cortado counts as empty,
        // and so does the NULL.
        EXPECT_EQ(vazio.menosUm, -1);
        EXPECT_EQ(vazio.um, 1);
        EXPECT_EQ(vazio.valor, Currency::fromInteger(3));
        const Lido cheio = leLinha(2, modo);
        EXPECT_EQ(cheio.menosUm, 7);
        EXPECT_EQ(cheio.um, -2);
        // "1.25" read into a two-place column is 12500 ten-thousandths.
        EXPECT_EQ(cheio.valor, Currency::fromRaw(12500));
        // mt_texto holds "x" in row 3. A column with SeVazio still raises on it, even under a
        // lenient read.
        EXPECT_THROW(leLinha(3, modo), Exception) << "a text that is not a number stays an error";
    }

    // A column whose default stands for any text that is not a number.
    const MapaLinha::Tabela<Lido> brando{"mapa_teste",
                                         {{"mt_texto", "", F::Inteiro, &Lido::menosUm, SeNaoNumero{-1}},
                                          {"mt_longo", "", F::Dec2, &Lido::valor, SeNaoNumero{3}}}};
    struct Caso {
        int id;
        std::int32_t inteiro;
        Currency valor;
    };
    // Row 3's "x" and '' both give the defaults -1 and 3 here, though the read is strict, because
    // SeNaoNumero covers every text that is not a number.
    for (const Caso& c : {Caso{1, -1, Currency::fromInteger(3)}, Caso{2, 7, Currency::fromRaw(12500)},
                          Caso{3, -1, Currency::fromInteger(3)}}) {
        Envia_SQL(QStringLiteral("select * from mapa_teste where mt_id = :id"));
        MapaLinha::Valores(kCanal).inteiro(c.id);
        Exec_SQL(kCanal, EXEC_ABRIR);
        Lido l;
        MapaLinha::le(kCanal, brando, l, Leitura::Estrita);
        EXPECT_EQ(l.menosUm, c.inteiro) << c.id;
        EXPECT_EQ(l.valor, c.valor) << c.id;
    }
}

// A strict flag reads a number (0 false) or the words True and False and refuses anything else, where
// the plain flag takes "1" alone as true; it is written as the integer 1 or 0.
TEST_F(MapaLinhaTest, AStrictFlagReadsNumbersAndWordsAndRefusesTheRest) {
    struct Lido {
        bool logico = false, flag = false;
    };
    using F = Forma;
    // Both columns are declared on text columns, so their raw texts reach the flag rules
    // unchanged.
    const MapaLinha::Tabela<Lido> t{
        "mapa_teste",
        {{"mt_texto", "texto", F::Logico, &Lido::logico}, {"mt_cortado", "cortado", F::Flag01, &Lido::flag}}};
    struct Caso {
        const char* texto;
        std::optional<bool> logico;  // nothing: the read raises
        bool flag;
    };
    // Flag01 is true for "1" alone. Logico treats any number other than 0 as true ("7"), accepts
    // True and False in any case, and raises on "x" and on "".
    const std::vector<Caso> casos = {
        {"1", true, true},       {"0", false, false},        {"7", true, false},       {"True", true, false},
        {"false", false, false}, {"x", std::nullopt, false}, {"", std::nullopt, false}};
    for (const Caso& c : casos) {
        mrqtest::clearTables({"mapa_teste"});
        // The same text goes into both columns, so both rules see identical input.
        mrqtest::execSql(
            QStringLiteral("insert into mapa_teste (mt_id, mt_texto, mt_cortado) values (1, '%1', '%1')")
                .arg(QString::fromLatin1(c.texto)));
        Envia_SQL(QStringLiteral("select * from mapa_teste where mt_id = :id"));
        MapaLinha::Valores(kCanal).inteiro(1);
        Exec_SQL(kCanal, EXEC_ABRIR);
        Lido l;
        // Starts from the opposite of the expected value, so a read that left the field alone
        // would fail.
        l.flag = !c.flag;
        // Reads one column of the table from the row already opened; the Logico read below uses
        // the same row.
        MapaLinha::le(kCanal, t.colunas[1], l, Leitura::Estrita);
        EXPECT_EQ(l.flag, c.flag) << c.texto;
        if (!c.logico) {
            // The strict flag raises even under Branda. The lenient mode does not soften it.
            EXPECT_THROW(MapaLinha::le(kCanal, t.colunas[0], l, Leitura::Branda), Exception) << c.texto;
            continue;
        }
        l.logico = !*c.logico;
        MapaLinha::le(kCanal, t.colunas[0], l, Leitura::Branda);
        EXPECT_EQ(l.logico, *c.logico) << c.texto;
    }
    Lido escrito;
    escrito.logico = true;
    MapaLinha::Linha l(QStringLiteral("mapa_teste"));
    l.inteiro("mt_id", "id", 2);
    // Appends only the Logico column after the id, so the insert carries exactly those two
    // columns.
    MapaLinha::acrescenta(l, t.colunas[0], escrito);
    EXPECT_EQ(l.sqlInsert(), QStringLiteral("insert into mapa_teste (mt_id, mt_texto) values (:id, :texto)"));
    l.insere(kCanal);
    // A true Logico is stored as "1".
    EXPECT_EQ(coluna(QStringLiteral("mt_texto"), 2), QStringLiteral("1"));
}

// A record behind setters reads leniently: texts whole, a number that is not one as the column's
// default, an amount that is not one as 0, a flag true for "1" only.
TEST_F(MapaLinhaTest, ARecordBehindSettersReadsEachColumnByItsSettersType) {
    class Registro {
    public:
        void SetTexto(const QString& v) { texto = v; }
        void SetNumero(const std::int32_t& v) { numero = v; }
        void SetPequeno(const std::uint8_t& v) { pequeno = v; }
        void SetGrande(const std::int64_t& v) { grande = v; }
        void SetValor(const Currency& v) { valor = v; }
        void SetFlag(const bool& v) { flag = v; }
        QString texto;
        std::int32_t numero = -9;
        std::uint8_t pequeno = 9;
        std::int64_t grande = -9;
        Currency valor = Currency::fromInteger(9);
        bool flag = false;
    };
    using R = Registro;
    // The setter's parameter type picks the conversion. The third value, 7, is the default
    // mt_texto gives when its text is not a number.
    const MapaLinha::TabelaSetter<R> t = {{"mt_longo", &R::SetTexto},     {"mt_texto", &R::SetNumero, 7},
                                          {"mt_pequeno", &R::SetPequeno}, {"mt_inteiro", &R::SetGrande},
                                          {"mt_cortado", &R::SetValor},   {"mt_flag", &R::SetFlag}};
    const QString longo(300, u'x');
    // Row 1 holds values that convert. Row 2 holds a non-number, NULLs and words. Row 3 holds a
    // NULL text, empty texts and zeros.
    mrqtest::execSql(
        "insert into mapa_teste (mt_id, mt_longo, mt_texto, mt_pequeno, mt_inteiro, mt_cortado, "
        "mt_flag) values (1, '" +
        longo +
        "', '-12', 200, 5000000000, '1.25', '1'), (2, '', 'x', NULL, NULL, 'y', 'S'), "
        "(3, NULL, '', 3, -1, '', '0')");
    struct Caso {
        int id;
        QString texto;
        std::int32_t numero;
        std::uint8_t pequeno;
        std::int64_t grande;
        Currency valor;
        bool flag;
    };
    for (const Caso& c :
         {Caso{1, longo, -12, 200, 5000000000, Currency::fromRaw(12500), true},
          Caso{2, "", 7, 0, 0, Currency(), false}, Caso{3, "", 7, 3, -1, Currency(), false}}) {
        Envia_SQL(QStringLiteral("select * from mapa_teste where mt_id = :id"));
        MapaLinha::Valores(kCanal).inteiro(c.id);
        Exec_SQL(kCanal, EXEC_ABRIR);
        R r;
        // No read mode is given; a setter table reads leniently.
        MapaLinha::le(kCanal, t, r);
        EXPECT_EQ(r.texto, c.texto) << c.id;
        EXPECT_EQ(r.numero, c.numero) << c.id;
        EXPECT_EQ(r.pequeno, c.pequeno) << c.id;
        EXPECT_EQ(r.grande, c.grande) << c.id;
        EXPECT_EQ(r.valor, c.valor) << c.id;
        EXPECT_EQ(r.flag, c.flag) << c.id;
    }
}

// A record over its fields written with what changed: each column counts as changed by the value
// the row carries (an amount at the column's places, a text after its cut, a date-time as its date),
// the update names those alone, and a date-time comes back as its date at midnight.
TEST_F(MapaLinhaTest, AFieldTableUpdatesOnlyWhatChangedInTheFormTheRowCarries) {
    struct Reg {
        std::int32_t inteiro = 0;
        QString cortado;
        Currency dec2;
        QDateTime momento;
    };
    using F = Forma;
    const MapaLinha::Tabela<Reg> t{"mapa_teste",
                                   {{"mt_inteiro", "inteiro", F::Inteiro, &Reg::inteiro},
                                    {"mt_cortado", "cortado", F::Texto, &Reg::cortado, primeiros5},
                                    {"mt_dec2", "dec2", F::Dec2, &Reg::dec2},
                                    {"mt_data", "data", F::Data, &Reg::momento}}};
    // The stored state against which each changed copy is compared, column by column, in the form
    // the row carries.
    Reg antes;
    antes.inteiro = 1;
    antes.cortado = QStringLiteral("ABCDE");
    antes.dec2 = Currency::fromRaw(12300);
    antes.momento = QDateTime(QDate(2024, 2, 29), QTime(10, 30));
    const auto escreve = [&](const Reg& novo) {
        Linha l(QStringLiteral("mapa_teste"));
        l.inteiro("mt_id", "id", 1).chave();
        // Compares novo with antes and keeps only the columns whose written values differ. The key
        // stays for the where clause.
        MapaLinha::acrescentaMudancas(l, t, novo, antes);
        return l;
    };
    struct Caso {
        const char* nome;
        std::function<void(Reg&)> muda;
        QString sql;  // empty: nothing to send
    };
    const std::vector<Caso> casos = {
        {"nothing", [](Reg&) {}, QString()},
        {"beyond the cut", [](Reg& r) { r.cortado += QStringLiteral("FG"); }, QString()},
        {"beyond the places", [](Reg& r) { r.dec2 = Currency::fromRaw(12349); }, QString()},
        {"the time only", [](Reg& r) { r.momento = r.momento.addSecs(60); }, QString()},
        {"two columns",
         [](Reg& r) {
             r.inteiro = 2;
             r.momento = r.momento.addDays(1);
         },
         QStringLiteral("update mapa_teste set mt_inteiro = :inteiro, mt_data = :data where mt_id = :id")},
        {"the amount", [](Reg& r) { r.dec2 = Currency::fromRaw(12400); },
         QStringLiteral("update mapa_teste set mt_dec2 = :dec2 where mt_id = :id")},
    };
    for (const Caso& c : casos) {
        Reg novo = antes;
        c.muda(novo);
        EXPECT_EQ(escreve(novo).sqlUpdateMudadas(), c.sql) << c.nome;
    }

    mrqtest::execSql("insert into mapa_teste (mt_id, mt_inteiro) values (1, 1)");
    Reg novo = antes;
    novo.inteiro = 5;
    novo.momento = QDateTime(QDate(2025, 1, 31), QTime(23, 59));
    Linha l(QStringLiteral("mapa_teste"));
    l.inteiro("mt_id", "id", 1).chave();
    // Compared with an empty Reg, every non-key column differs, so all of them are written.
    MapaLinha::acrescentaMudancas(l, t, novo, Reg{});
    // Returns the rows the update affected.
    EXPECT_EQ(l.atualizaMudadas(kCanal), 1);
    EXPECT_EQ(coluna(QStringLiteral("mt_data")), QStringLiteral("2025-01-31"));
    // With no column changed, no statement is sent and the count is 0.
    EXPECT_EQ(escreve(antes).atualizaMudadas(kCanal), 0) << "nothing changed, nothing sent";

    Envia_SQL(MapaLinha::sqlSelect(t, QStringLiteral(" where mt_id = :id")));
    MapaLinha::Valores(kCanal).inteiro(1);
    Exec_SQL(kCanal, EXEC_ABRIR);
    Reg lido;
    MapaLinha::le(kCanal, t, lido, Leitura::Estrita);
    EXPECT_EQ(lido.inteiro, 5);
    EXPECT_EQ(lido.cortado, QStringLiteral("ABCDE"));
    // A Data column drops the time, so the minutes written come back as midnight.
    EXPECT_EQ(lido.momento, QDateTime(QDate(2025, 1, 31), QTime(0, 0)));
    mrqtest::execSql("update mapa_teste set mt_data = NULL where mt_id = 1");
    Envia_SQL(MapaLinha::sqlSelect(t, QStringLiteral(" where mt_id = :id")));
    MapaLinha::Valores(kCanal).inteiro(1);
    Exec_SQL(kCanal, EXEC_ABRIR);
    // Reads only the date column. NULL gives an invalid QDateTime.
    MapaLinha::le(kCanal, t.colunas[3], lido, Leitura::Estrita);
    EXPECT_FALSE(lido.momento.isValid());
}

// The columns two tables share are declared once and written and read under each table's prefix;
// a code kept as text travels as the integer it is typed as, not as a quoted text.
TEST_F(MapaLinhaTest, ATableIsWrittenAndReadUnderEachTablesPrefix) {
    struct Reg {
        QString codigo;
        QString texto;
        Currency dec2;
    };
    // An empty table name and bare column names, so the same columns can be used under any table's
    // prefix.
    const MapaLinha::Tabela<Reg> comum{"",
                                       {{"inteiro", "inteiro", Forma::Inteiro, &Reg::codigo},
                                        {"texto", "texto", Forma::Texto, &Reg::texto},
                                        {"dec2", "dec2", Forma::Dec2, &Reg::dec2}}};
    const Reg escrito{"0042", "ação", Currency::fromRaw(12500)};
    Linha l(QStringLiteral("mapa_teste"));
    l.inteiro("mt_id", "id", 1);
    // The prefix goes in front of each column name only; the placeholders stay as declared.
    MapaLinha::acrescenta(l, comum, escrito, QStringLiteral("mt_"));
    EXPECT_EQ(l.sqlInsert(),
              "insert into mapa_teste (mt_id, mt_inteiro, mt_texto, mt_dec2) values (:id, :inteiro, :texto, "
              ":dec2)");
    QString enviado;
    const auto antes = Host_SetGanchoComando([&](const Host_Comando& c) { enviado = c.texto(); });
    l.insere(kCanal);
    Host_SetGanchoComando(antes);
    // The code text "0042" is sent unquoted as an integer literal, so the server stores 42.
    EXPECT_TRUE(enviado.contains(QStringLiteral("(1, 0042, "))) << enviado.toStdString();
    EXPECT_EQ(coluna("concat_ws('|', mt_inteiro, mt_texto, mt_dec2)"), "42|ação|1.25");

    // Without a prefix the same table names other columns: nothing of the prefixed ones leaks in.
    Linha semPrefixo(QStringLiteral("t"));
    // Nothing of the earlier prefix is left on the shared table's columns.
    MapaLinha::acrescenta(semPrefixo, comum, escrito);
    EXPECT_EQ(semPrefixo.sqlInsert(),
              "insert into t (inteiro, texto, dec2) values (:inteiro, :texto, :dec2)");

    Envia_SQL(QStringLiteral("select * from mapa_teste where mt_id = :id"));
    MapaLinha::Valores(kCanal).inteiro(1);
    Exec_SQL(kCanal, EXEC_ABRIR);
    Reg lido;
    // The prefix also names the columns to read. The code comes back as the server's integer text,
    // "42", not "0042".
    MapaLinha::le(kCanal, comum, lido, Leitura::Estrita, QStringLiteral("mt_"));
    EXPECT_EQ(lido.codigo, "42");
    EXPECT_EQ(lido.texto, "ação");
    EXPECT_EQ(lido.dec2, Currency::fromRaw(12500));
}

// A record behind accessors written with what changed: the insert names every column, meeting the
// row updates only the changed ones, the labelled changes are heard in column order, and an update
// of nothing sends nothing.
TEST_F(MapaLinhaTest, OnlyTheChangedColumnsAreWrittenAndTheKeyDeletesItsRow) {
    struct Reg {
        int id = 0;
        QString texto;
        int inteiro = 0;
        QString longo;
    };
    // Entry layout: column, placeholder, SQL type, getter returning text, label for heard changes,
    // key mark, and a test of whether the value counts. Only mt_id is the key, and mt_longo counts
    // only when it is not empty.
    const MapaLinha::TabelaAcesso<Reg> t = {
        {"mt_id", "id", SQL_INTEIRO, [](const Reg& r) { return QString::number(r.id); }, nullptr, true},
        {"mt_texto", "texto", SQL_TEXTO, [](const Reg& r) { return r.texto; }, "Texto"},
        {"mt_inteiro", "inteiro", SQL_INTEIRO, [](const Reg& r) { return QString::number(r.inteiro); }},
        {"mt_longo", "longo", SQL_TEXTO, [](const Reg& r) { return r.longo; }, "Longo", false,
         [](const Reg& r) { return !r.longo.isEmpty(); }},
    };
    mrqtest::execSql(
        "insert into mapa_teste (mt_id, mt_texto, mt_inteiro, mt_longo) values "
        "(1, 'A', 10, 'L'), (2, 'B', 20, 'M')");
    const Reg antigo{1, "A", 10, "L"};
    QStringList ouvidas;
    // Collects each labelled change as "label:old>new". Columns without a label change silently.
    auto ouve = [&](const QString& rotulo, const QString& de, const QString& para) {
        ouvidas << rotulo + ":" + de + ">" + para;
    };

    // Blank long text does not count as a change: the stored one stays.
    Reg novo{1, "A2", 99, ""};
    // Texto changes from "A" to "A2" and is heard. The change in inteiro goes unheard because the
    // column has no label. The blank longo does not count.
    Linha l = MapaLinha::linhaMudancas(QStringLiteral("mapa_teste"), t, novo, antigo, ouve);
    EXPECT_EQ(ouvidas, QStringList{"Texto:A>A2"});
    // The insert names every column. The update clause starts with the text given, whose leading
    // space produces the double space, then lists the changed columns only.
    EXPECT_EQ(l.sqlInsertOuAtualizaMudadas(QStringLiteral(" mt_id = :id")),
              "insert into mapa_teste (mt_id, mt_texto, mt_inteiro, mt_longo) values (:id, :texto, :inteiro, "
              ":longo) on duplicate key update  mt_id = :id, mt_texto = :texto, mt_inteiro = :inteiro");
    l.executa(kCanal, l.sqlInsertOuAtualizaMudadas(QStringLiteral(" mt_id = :id")));
    // mt_longo was not in the update clause, so 'L' survives though the insert carried an empty
    // text.
    EXPECT_EQ(coluna("concat_ws('|', mt_texto, mt_inteiro, mt_longo)"), "A2|99|L");

    // An update by the key: the changed columns only, the other row untouched.
    const Reg longo{2, "B", 20, QString(300, u'z')};
    const Linha porId =
        MapaLinha::linhaMudancas(QStringLiteral("mapa_teste"), t, longo, Reg{2, "B", 20, "M"}, ouve);
    // ouvidas keeps growing across calls, so the earlier change is still first.
    EXPECT_EQ(ouvidas, (QStringList{"Texto:A>A2", "Longo:M>" + longo.longo}));
    // mt_id, marked as key, becomes the where clause. Only mt_longo changed.
    EXPECT_EQ(porId.sqlUpdateMudadas(), "update mapa_teste set mt_longo = :longo where mt_id = :id");
    EXPECT_EQ(porId.atualizaMudadas(kCanal), 1);
    EXPECT_EQ(coluna("length(mt_longo)", 2), "300") << "a long text is bound whole";
    EXPECT_EQ(coluna("mt_texto", 1), "A2");

    Linha nada(QStringLiteral("mapa_teste"));
    // mudou(false) marks the text column unchanged. With the key left out of the set list, nothing
    // is left to update.
    nada.inteiro("mt_id", "id", 2).chave().texto("mt_texto", "texto", "Z").mudou(false);
    EXPECT_EQ(nada.sqlUpdateMudadas(), "");
    EXPECT_EQ(nada.atualizaMudadas(kCanal), 0);
    EXPECT_EQ(coluna("mt_texto", 2), "B");

    // The delete finds its row by the key alone.
    EXPECT_EQ(nada.sqlDelete(), "delete from mapa_teste where mt_id = :id");
    // apaga returns the rows deleted, and row 1 remains.
    EXPECT_EQ(nada.apaga(kCanal), 1);
    EXPECT_EQ(mrqtest::queryColumn("select mt_id from mapa_teste"), QStringList{"1"});
}

// A column the write turns down is neither inserted nor updated, changed or not; the others keep
// their values and their changes.
TEST_F(MapaLinhaTest, AColumnLeftOutIsNeitherInsertedNorUpdated) {
    struct Reg {
        int id = 0;
        QString texto;
        int inteiro = 0;
    };
    const MapaLinha::TabelaAcesso<Reg> t = {
        {"mt_id", "id", SQL_INTEIRO, [](const Reg& r) { return QString::number(r.id); }, nullptr, true},
        {"mt_texto", "texto", SQL_TEXTO, [](const Reg& r) { return r.texto; }},
        {"mt_inteiro", "inteiro", SQL_INTEIRO, [](const Reg& r) { return QString::number(r.inteiro); }},
    };
    struct Caso {
        const char* fora;  // the column turned down
        const char* insert;
        const char* update;
        const char* lido;  // after the insert of {1, "A", 10} and the update to {1, "B", 20}
    };
    const Caso casos[] = {
        {"", "insert into mapa_teste (mt_id, mt_texto, mt_inteiro) values (:id, :texto, :inteiro)",
         "update mapa_teste set mt_texto = :texto, mt_inteiro = :inteiro where mt_id = :id", "B|20"},
        {"mt_texto", "insert into mapa_teste (mt_id, mt_inteiro) values (:id, :inteiro)",
         "update mapa_teste set mt_inteiro = :inteiro where mt_id = :id", "20"},
        {"mt_inteiro", "insert into mapa_teste (mt_id, mt_texto) values (:id, :texto)",
         "update mapa_teste set mt_texto = :texto where mt_id = :id", "B"},
    };
    // Ignores the heard changes; this test looks only at the statements.
    const auto nada = [](auto&&...) {};
    for (const Caso& c : casos) {
        mrqtest::clearTables({"mapa_teste"});
        // Turns down the one column named by the case. The empty name turns down none.
        const auto escreve = [&](const char* coluna) { return std::strcmp(coluna, c.fora) != 0; };
        const Reg a{1, "A", 10}, b{1, "B", 20};
        // Comparing a with itself means nothing changed, yet the insert still names every column
        // the write accepts.
        const Linha nova = MapaLinha::linhaMudancas(QStringLiteral("mapa_teste"), t, a, a, nada, escreve);
        EXPECT_EQ(nova.sqlInsert(), c.insert) << c.fora;
        nova.insere(kCanal);
        const Linha mudada = MapaLinha::linhaMudancas(QStringLiteral("mapa_teste"), t, b, a, nada, escreve);
        EXPECT_EQ(mudada.sqlUpdateMudadas(), c.update) << c.fora;
        EXPECT_EQ(mudada.atualizaMudadas(kCanal), 1) << c.fora;
        // The column turned down stays NULL, and concat_ws skips NULL, so only the other value
        // shows, e.g. "20".
        EXPECT_EQ(coluna("concat_ws('|', mt_texto, mt_inteiro)"), c.lido) << c.fora;
    }
}

// A table whose key is declared with its columns, with amounts kept by band and a date kept as
// text: each band slot is its own column, an empty date text is NULL and comes back as stored, the
// changed slot alone is updated and the delete finds the row by the declared key.
TEST_F(MapaLinhaTest, BandSlotsDatesAsTextAndTheDeclaredKey) {
    struct Reg {
        std::int32_t id = 0;
        MapaLinha::Faixas faixas{};
        QString data;
    };
    const MapaLinha::SeVazio zero{0};
    // Chave{} declares the key with the columns. The numbers 0 and 1 pick the slot of faixas each
    // amount column holds, and `zero` reads an empty or NULL amount as 0.
    const MapaLinha::Tabela<Reg> t{"mapa_teste",
                                   {{"mt_id", "id", Forma::Inteiro, &Reg::id, MapaLinha::Chave{}},
                                    {"mt_dec2", "dec2", Forma::Dec2, &Reg::faixas, 0, zero},
                                    {"mt_dec4", "dec4", Forma::Dec4, &Reg::faixas, 1, zero},
                                    {"mt_data", "data", Forma::Data, &Reg::data}}};
    Reg um{1, {}, QStringLiteral("29/02/2024")};
    um.faixas[0] = Currency::fromRaw(12500);
    um.faixas[1] = Currency::fromRaw(35001);
    um.faixas[2] = Currency::fromRaw(99);  // a slot without a column is never written
    // linha() builds the whole row from the table, key included, with no separate key call.
    MapaLinha::linha(t, um).insere(kCanal);
    MapaLinha::linha(t, Reg{2, {}, QString()}).insere(kCanal);
    // Row 3 is inserted directly, so its amounts and date are NULL.
    mrqtest::execSql("insert into mapa_teste (mt_id) values (3)");
    EXPECT_EQ(coluna("concat_ws('|', mt_dec2, mt_dec4, mt_data)", 1), "1.25|3.5001|2024-02-29");
    // Zero amounts are written at each column's places. The empty date text is written as NULL.
    EXPECT_EQ(coluna("concat_ws('|', mt_dec2, mt_dec4, isnull(mt_data))", 2), "0.00|0.0000|1");

    struct Caso {
        std::int32_t id;
        std::int64_t faixa0, faixa1;  // ten-thousandths
        const char* data;
    };
    // Rows 2 and 3 differ on the server (zeros against NULLs) but read the same: 0, 0 and an empty
    // date text. A stored date comes back in the day/month/year form it was written in.
    const Caso casos[] = {{1, 12500, 35001, "29/02/2024"}, {2, 0, 0, ""}, {3, 0, 0, ""}};
    for (const Caso& c : casos) {
        Envia_SQL(MapaLinha::sqlSelect(t, QStringLiteral(" where mt_id = :id")));
        MapaLinha::Valores(kCanal).inteiro(c.id);
        Exec_SQL(kCanal, EXEC_ABRIR);
        Reg lido;
        // Seven ten-thousandths in every slot, so a slot the read should not touch can be seen
        // left alone.
        lido.faixas.fill(Currency::fromRaw(7));
        MapaLinha::le(kCanal, t, lido, Leitura::Estrita);
        EXPECT_EQ(lido.faixas[0], Currency::fromRaw(c.faixa0)) << c.id;
        EXPECT_EQ(lido.faixas[1], Currency::fromRaw(c.faixa1)) << c.id;
        EXPECT_EQ(lido.faixas[2], Currency::fromRaw(7)) << "a slot without a column keeps its value";
        EXPECT_EQ(lido.data, c.data) << c.id;
    }

    Reg mudado = um;
    mudado.faixas[1] = Currency::fromRaw(40000);
    Linha l(QStringLiteral("mapa_teste"));
    // No key was added to the Linha by hand. The declared key supplies the where clause.
    MapaLinha::acrescentaMudancas(l, t, mudado, um);
    EXPECT_EQ(l.sqlUpdateMudadas(), "update mapa_teste set mt_dec4 = :dec4 where mt_id = :id");
    EXPECT_EQ(l.atualizaMudadas(kCanal), 1);
    // Slot 1 was 3.5001 and becomes 40000 ten-thousandths, shown as 4.0000.
    EXPECT_EQ(coluna("concat_ws('|', mt_dec2, mt_dec4)", 1), "1.25|4.0000");

    const Linha dois = MapaLinha::linha(t, Reg{2, {}, QString()});
    EXPECT_EQ(dois.sqlDelete(), "delete from mapa_teste where mt_id = :id");
    EXPECT_EQ(dois.apaga(kCanal), 1);
    EXPECT_EQ(mrqtest::queryColumn("select mt_id from mapa_teste order by mt_id"), (QStringList{"1", "3"}));
}

// A column that must hold a number raises on anything else though the read is lenient; the same
// column without the mark keeps the lenient rule.
TEST_F(MapaLinhaTest, AColumnThatMustHoldANumberRaisesUnderALenientRead) {
    struct Reg {
        double duplo = -1;
        Currency moeda = Currency::fromInteger(-1);
        std::int32_t inteiro = -1;
    };
    // The mark that makes a column raise on a non-number, whatever mode the read is given.
    const MapaLinha::NumeroEstrito n;
    // All three entries read the same mt_texto column, each as a different number type.
    const MapaLinha::Tabela<Reg> estrita{"mapa_teste",
                                         {{"mt_texto", "", Forma::Duplo10, &Reg::duplo, n},
                                          {"mt_texto", "", Forma::Dec2, &Reg::moeda, n},
                                          {"mt_texto", "", Forma::Inteiro, &Reg::inteiro, n}}};
    const MapaLinha::Tabela<Reg> branda{"mapa_teste",
                                        {{"mt_texto", "", Forma::Duplo10, &Reg::duplo},
                                         {"mt_texto", "", Forma::Dec2, &Reg::moeda},
                                         {"mt_texto", "", Forma::Inteiro, &Reg::inteiro}}};
    struct Caso {
        const char* texto;
        int coluna;          // of the strict table
        const char* erro;    // empty when the strict read takes the number
        double duplo;        // the lenient read's value of each field
        std::int64_t moeda;  // ten-thousandths
        std::int32_t inteiro;
    };
    const Caso casos[] = {
        {"2", 0, "", 2, 20000, 2},
        {"2", 1, "", 2, 20000, 2},
        {"2", 2, "", 2, 20000, 2},
        {"abc", 0, "'abc' não é um valor de ponto flutuante válido", 0, 0, 0},
        {"abc", 1, "'abc' não é um valor decimal válido", 0, 0, 0},
        {"abc", 2, "'abc' não é um valor inteiro válido", 0, 0, 0},
        {"", 0, "'' não é um valor de ponto flutuante válido", 0, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.texto) + " " + std::to_string(c.coluna));
        mrqtest::clearTables({"mapa_teste"});
        mrqtest::execSql(QString("insert into mapa_teste (mt_id, mt_texto) values (1, '%1')").arg(c.texto));
        Envia_SQL(QStringLiteral("select mt_texto from mapa_teste"));
        // This select has no values to bind, which is said explicitly before it is opened.
        MapaLinha::Valores(kCanal).add(SQL_SEM_PARAMETROS, QString());
        Exec_SQL(kCanal, EXEC_ABRIR);
        Reg r;
        // Picks the one strict column the case is about, so each message is checked for its own
        // type.
        const auto& col = estrita.colunas[static_cast<std::size_t>(c.coluna)];
        if (*c.erro) {
            try {
                MapaLinha::le(kCanal, col, r, Leitura::Branda);
                ADD_FAILURE() << "no error";
            } catch (const Exception& e) {
                // The message quotes the text as found, so the empty case reads "''".
                EXPECT_EQ(e.Message(), QString::fromUtf8(c.erro));
            }
        } else {
            EXPECT_NO_THROW(MapaLinha::le(kCanal, col, r, Leitura::Branda));
            // The field the chosen column fills must hold 2, whichever of the three types it is.
            EXPECT_EQ(c.coluna == 0 ? r.duplo : c.coluna == 1 ? r.moeda.toDouble() : r.inteiro, 2);
        }
        Reg b;
        // Without the mark, "abc" and "" give 0 for every field.
        MapaLinha::le(kCanal, branda, b, Leitura::Branda);
        EXPECT_EQ(b.duplo, c.duplo);
        EXPECT_EQ(b.moeda, Currency::fromRaw(c.moeda));
        EXPECT_EQ(b.inteiro, c.inteiro);
    }
}

// A date read as stored keeps day 0, the base date a row keeps for "unknown", where the plain date
// rule reads the null date; a text that is no date raises only under a strict read.
TEST_F(MapaLinhaTest, ADateReadAsStoredKeepsDayZero) {
    struct Reg {
        QDate guardada, simples;
        QDateTime hora;
    };
    // DataGuardada is used both for a QDate field and for a QDateTime field. The plain entry reads
    // the same text by the plain date rule.
    const MapaLinha::Tabela<Reg> t{"mapa_teste",
                                   {{"mt_texto", "", Forma::Data, &Reg::guardada, MapaLinha::DataGuardada{}},
                                    {"mt_texto", "", Forma::Data, &Reg::simples},
                                    {"mt_texto", "", Forma::Data, &Reg::hora, MapaLinha::DataGuardada{}}}};
    // The alias prefix goes in front of each column as many times as it is declared.
    EXPECT_EQ(MapaLinha::nomesColunas(t, QStringLiteral("m.")), "m.mt_texto, m.mt_texto, m.mt_texto");
    struct Caso {
        const char* texto;
        QDate guardada, simples;
        const char* erro;  // of the strict read
    };
    // The base date is kept by DataGuardada but read as the null date by the plain rule. An
    // impossible day of the month reads as the null date leniently and raises strictly.
    const Caso casos[] = {
        {"30/12/1899", QDate(1899, 12, 30), QDate(), ""},
        {"29/02/2024", QDate(2024, 2, 29), QDate(2024, 2, 29), ""},
        {"", QDate(), QDate(), ""},
        {"31/02/2024", QDate(), QDate(), "'31/02/2024' não é uma data válida"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        mrqtest::clearTables({"mapa_teste"});
        mrqtest::execSql(QString("insert into mapa_teste (mt_id, mt_texto) values (1, '%1')").arg(c.texto));
        Envia_SQL(QStringLiteral("select mt_texto from mapa_teste"));
        MapaLinha::Valores(kCanal).add(SQL_SEM_PARAMETROS, QString());
        Exec_SQL(kCanal, EXEC_ABRIR);
        Reg branda;
        MapaLinha::le(kCanal, t, branda, Leitura::Branda);
        EXPECT_EQ(branda.guardada, c.guardada);
        EXPECT_EQ(branda.simples, c.simples);
        // The date-time field read with DataGuardada must carry the same date as the QDate field.
        EXPECT_EQ(branda.hora.date(), c.guardada);
        Reg estrita;
        if (*c.erro) {
            try {
                MapaLinha::le(kCanal, t, estrita, Leitura::Estrita);
                ADD_FAILURE() << "no error";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), QString::fromUtf8(c.erro));
            }
        } else {
            // The empty text is no error even under a strict read; it gives the null date.
            MapaLinha::le(kCanal, t, estrita, Leitura::Estrita);
            EXPECT_EQ(estrita.guardada, c.guardada);
        }
    }
}

// One accessor list serves a row's write and its read: the columns that name a setter read back,
// leniently, what the row holds, whether the setter takes its value by reference or by copy; a
// column without one (the key, a derived value) leaves its field.
TEST_F(MapaLinhaTest, AnAccessorTableReadsBackThroughTheSettersItNames) {
    class Reg {
    public:
        void SetTexto(const QString& v) { texto = v; }
        void SetNumero(const std::int32_t& v) { numero = v; }
        void SetValor(const Currency& v) { valor = v; }
        void SetFlag(bool v) { flag = v; }
        void SetCopia(std::int16_t v) { copia = v; }
        std::int32_t id = 0;
        QString texto;
        std::int32_t numero = -9;
        Currency valor = Currency::fromInteger(9);
        bool flag = false;
        QString derivado = QStringLiteral("fica");
        std::int16_t copia = -9;
    };
    using R = Reg;
    // The porSetter entries are read back through the setter they name, whether it takes a const
    // reference or a copy. The trailing 7 and 3 are the defaults for a non-number or NULL. The key
    // and mt_longo name no setter.
    const MapaLinha::TabelaAcesso<R> t = {
        {"mt_id", "id", SQL_INTEIRO, [](const R& r) { return QString::number(r.id); }, nullptr, true},
        {"mt_texto", "texto", SQL_TEXTO, [](const R& r) { return r.texto; }, "Texto", false, nullptr,
         &MapaLinha::porSetter<&R::SetTexto>},
        {"mt_inteiro", "inteiro", SQL_INTEIRO, [](const R& r) { return QString::number(r.numero); }, nullptr,
         false, nullptr, &MapaLinha::porSetter<&R::SetNumero>, 7},
        {"mt_cortado", "cortado", SQL_TEXTO, [](const R& r) { return r.valor.toString(2); }, nullptr, false,
         nullptr, &MapaLinha::porSetter<&R::SetValor>},
        {"mt_flag", "flag", SQL_TEXTO, [](const R& r) { return QString(r.flag ? "1" : "0"); }, nullptr, false,
         nullptr, &MapaLinha::porSetter<&R::SetFlag>},
        {"mt_longo", "longo", SQL_TEXTO, [](const R& r) { return r.derivado; }},
        {"mt_pequeno", "pequeno", SQL_INTEIRO, [](const R& r) { return QString::number(r.copia); }, nullptr,
         false, nullptr, &MapaLinha::porSetter<&R::SetCopia>, 3},
    };
    R escrito;
    escrito.id = 1;
    escrito.texto = QStringLiteral("ação");
    escrito.numero = -12;
    escrito.valor = Currency::fromRaw(12500);
    escrito.flag = true;
    escrito.derivado = QStringLiteral("gravado");
    escrito.copia = 42;
    // Compared with an empty R, every column is inserted, mt_longo's derived "gravado" included,
    // which the read below must not bring back.
    MapaLinha::linhaMudancas(QStringLiteral("mapa_teste"), t, escrito, R{}, [](auto&&...) {}).insere(kCanal);
    // Row 2 holds NULLs and words, to check the lenient defaults of the setter columns.
    mrqtest::execSql(
        "insert into mapa_teste (mt_id, mt_texto, mt_inteiro, mt_cortado, mt_flag) values (2, NULL, NULL, "
        "'y', "
        "'S')");
    struct Caso {
        int id;
        QString texto;
        std::int32_t numero;
        Currency valor;
        bool flag;
        std::int16_t copia;
    };
    for (const Caso& c :
         {Caso{1, "ação", -12, Currency::fromRaw(12500), true, 42}, Caso{2, "", 7, Currency(), false, 3}}) {
        Envia_SQL(QStringLiteral("select * from mapa_teste where mt_id = :id"));
        MapaLinha::Valores(kCanal).inteiro(c.id);
        Exec_SQL(kCanal, EXEC_ABRIR);
        R lido;
        MapaLinha::le(kCanal, t, lido);
        EXPECT_EQ(lido.texto, c.texto) << c.id;
        EXPECT_EQ(lido.numero, c.numero) << c.id;
        EXPECT_EQ(lido.valor, c.valor) << c.id;
        EXPECT_EQ(lido.flag, c.flag) << c.id;
        EXPECT_EQ(lido.copia, c.copia) << c.id;
        EXPECT_EQ(lido.id, 0) << "the key has no setter";
        EXPECT_EQ(lido.derivado, "fica") << "a column without a setter is not read";
    }
}

// A second table for the forms mapa_teste has no column for. It is created if absent and emptied
// on each call.
void criaRegras() {
    mrqtest::execSql(
        "create table if not exists mapa_regras (mr_id int not null primary key, mr_momento datetime, "
        "mr_texto varchar(400), mr_valor decimal(15,4), mr_palavra varchar(5))");
    mrqtest::clearTables({"mapa_regras"});
}

// The forms the old hand readers needed: a date-time with its time, a text cut at 255 characters
// on reading only, an amount sent as its shortest decimal text.
TEST_F(MapaLinhaTest, DateTimesShortTextsAndShortDecimals) {
    struct Reg {
        std::int32_t id = 0;
        QDateTime momento;
        QString curto;
        Currency valor;
    };
    using F = Forma;
    // DataHora keeps the time, Texto255 cuts to 255 characters on reading only, and DecCurto sends
    // an amount as its shortest decimal text.
    const MapaLinha::Tabela<Reg> t{"mapa_regras",
                                   {{"mr_id", "id", F::Inteiro, &Reg::id, MapaLinha::Chave{}},
                                    {"mr_momento", "momento", F::DataHora, &Reg::momento},
                                    {"mr_texto", "texto", F::Texto255, &Reg::curto},
                                    {"mr_valor", "valor", F::DecCurto, &Reg::valor}}};
    criaRegras();
    const auto le = [&](int id) {
        Envia_SQL(MapaLinha::sqlSelect(t, QStringLiteral(" where mr_id = :id")));
        MapaLinha::Valores(kCanal).inteiro(id);
        Exec_SQL(kCanal, EXEC_ABRIR);
        Reg r;
        // A NULL must overwrite this preset, so a read that skipped NULL would leave it visible.
        r.momento = QDateTime(QDate(2000, 1, 1), QTime(1, 1));  // must be overwritten, even by null
        MapaLinha::le(kCanal, t, r, Leitura::Estrita);
        return r;
    };
    struct Caso {
        QDateTime momento;
        QString guardado;  // mr_momento as the server keeps it ("" for NULL)
        Currency valor;
        QString enviado;  // the amount's text in the statement
    };
    const std::vector<Caso> casos = {
        {QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)), "2024-02-29 23:59:58", Currency::fromRaw(15000),
         "1.5"},
        {QDateTime(QDate(1999, 12, 31), QTime(0, 0)), "1999-12-31 00:00:00", Currency::fromInteger(-2), "-2"},
        {QDateTime(), "", Currency::fromRaw(1), "0.0001"},
    };
    // 254 + 3 = 257 characters, two beyond the read's cut.
    const QString longo = QString(254, u'a') + QStringLiteral("bcd");
    int id = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.guardado.toStdString());
        Reg r{++id, c.momento, longo, c.valor};
        QString texto;
        const auto antes = Host_SetGanchoComando([&](const Host_Comando& h) { texto = h.texto(); });
        MapaLinha::linha(t, r).insere(kCanal);
        Host_SetGanchoComando(antes);
        // The amount is the insert's last value, so the statement ends with ", " plus its text:
        // 15000 ten-thousandths give "1.5", -2 gives "-2", and 1 gives "0.0001".
        EXPECT_TRUE(texto.endsWith(", " + c.enviado + ")")) << texto.toStdString();
        EXPECT_EQ(mrqtest::queryValue("select ifnull(mr_momento, '') from mapa_regras where mr_id = " +
                                      QString::number(id)),
                  c.guardado);
        EXPECT_EQ(mrqtest::queryValue("select length(mr_texto) from mapa_regras where mr_id = " +
                                      QString::number(id)),
                  "257")
            << "written whole";
        const Reg lido = le(id);
        EXPECT_EQ(lido.momento, c.momento);
        EXPECT_EQ(lido.momento.isValid(), c.momento.isValid());
        EXPECT_EQ(lido.curto, longo.left(255));
        EXPECT_EQ(lido.valor, c.valor);
    }
    mrqtest::execSql("update mapa_regras set mr_momento = NULL where mr_id = 1");
    EXPECT_FALSE(le(1).momento.isValid());

    // The time and the short decimal count as changes; what the row cannot carry does not.
    const Reg antes{1, casos[0].momento, QStringLiteral("x"), Currency::fromRaw(15000)};
    const auto mudadas = [&](const Reg& novo) {
        Linha l(QStringLiteral("mapa_regras"));
        MapaLinha::acrescentaMudancas(l, t, novo, antes);
        return l.sqlUpdateMudadas();
    };
    Reg novo = antes;
    novo.momento = novo.momento.addMSecs(400);
    // 400 ms more is no change, as the row does not carry fractions of a second.
    EXPECT_EQ(mudadas(novo), QString());
    novo.momento = antes.momento.addSecs(1);
    EXPECT_EQ(mudadas(novo), "update mapa_regras set mr_momento = :momento where mr_id = :id");
    novo = antes;
    novo.momento = QDateTime();
    // 1.5001 against 1.5 counts as a change, since DecCurto keeps all four places.
    novo.valor = Currency::fromRaw(15001);
    EXPECT_EQ(mudadas(novo),
              "update mapa_regras set mr_momento = :momento, mr_valor = :valor where mr_id = :id");
}

// A column of its own kind is written and read by the table's two functions: a flag kept as a word,
// a column only read, one only written; a change is what the write function makes of the records.
TEST_F(MapaLinhaTest, AColumnOfItsOwnKindGoesThroughItsTwoFunctions) {
    struct Reg {
        std::int32_t id = 0;
        bool ativo = false;
        QString lido = QStringLiteral("antes");
        int escrito = 0;
    };
    using R = Reg;
    using MapaLinha::Funcoes;
    // Each Funcoes pairs a write function and a read function; nullptr on one side makes a column
    // read-only or write-only. The `true` after mr_id's functions marks it as the key.
    const MapaLinha::Tabela<R> t{
        "mapa_regras",
        {{"mr_id", "id",
          Funcoes<R>{[](Linha& l, const QString& c, const QString& p, const R& r) { l.inteiro(c, p, r.id); },
                     [](int canal, const QString& c, R& r) { r.id = LeituraCampos::Inteiro(canal, c); }},
          true},
         {"mr_palavra", "palavra",
          Funcoes<R>{[](Linha& l, const QString& c, const QString& p, const R& r) {
                         l.texto(c, p, r.ativo ? QStringLiteral("S") : QStringLiteral("N"));
                     },
                     [](int canal, const QString& c, R& r) { r.ativo = Ret_Parametro(canal, c) == "S"; }}},
         {"mr_texto", "texto",
          Funcoes<R>{nullptr,
                     [](int canal, const QString& c, R& r) { r.lido = Ret_Parametro(canal, c).toUpper(); }}},
         {"mr_valor", "valor",
          Funcoes<R>{[](Linha& l, const QString& c, const QString& p, const R& r) {
                         // The value written is derived from the record: 21 × 2 = 42, stored as
                         // 42.0000.
                         l.decimal(c, p, Currency::fromInteger(r.escrito * 2));
                     },
                     nullptr}}}};
    criaRegras();
    const R escrito{3, true, QStringLiteral("não vai"), 21};
    // mr_texto has no write function, so the insert leaves it out.
    EXPECT_EQ(MapaLinha::linha(t, escrito).sqlInsert(),
              "insert into mapa_regras (mr_id, mr_palavra, mr_valor) values (:id, :palavra, :valor)");
    MapaLinha::linha(t, escrito).insere(kCanal);
    // The text is set on the server so the read function's upper-casing can be seen.
    mrqtest::execSql("update mapa_regras set mr_texto = 'minúsculo' where mr_id = 3");
    EXPECT_EQ(mrqtest::queryValue("select concat_ws('|', mr_palavra, mr_valor) from mapa_regras"),
              "S|42.0000");

    Envia_SQL(MapaLinha::sqlSelect(t, QStringLiteral(" where mr_id = 3")));
    Exec_SQL(kCanal, EXEC_ABRIR);
    R lido;
    MapaLinha::le(kCanal, t, lido, Leitura::Estrita);
    EXPECT_EQ(lido.id, 3);
    EXPECT_TRUE(lido.ativo);
    EXPECT_EQ(lido.lido, QStringLiteral("MINÚSCULO"));
    // mr_valor has no read function, so escrito keeps its default 0.
    EXPECT_EQ(lido.escrito, 0) << "a column only written is not read";

    struct Caso {
        const char* nome;
        std::function<void(R&)> muda;
        QString sql;
    };
    // A change is judged by what the write functions produce. Changing lido, which no write
    // function uses, sends nothing; false becomes "N" against "S" and counts.
    const std::vector<Caso> casos = {
        {"nothing the row carries", [](R& r) { r.lido = QStringLiteral("outro"); }, QString()},
        {"the word", [](R& r) { r.ativo = false; },
         "update mapa_regras set mr_palavra = :palavra where mr_id = :id"},
        {"the written number", [](R& r) { r.escrito = 1; },
         "update mapa_regras set mr_valor = :valor where mr_id = :id"},
    };
    for (const Caso& c : casos) {
        R novo = escrito;
        c.muda(novo);
        Linha l(QStringLiteral("mapa_regras"));
        MapaLinha::acrescentaMudancas(l, t, novo, escrito);
        EXPECT_EQ(l.sqlUpdateMudadas(), c.sql) << c.nome;
    }
    R desligado = escrito;
    desligado.ativo = false;
    Linha l(QStringLiteral("mapa_regras"));
    MapaLinha::acrescentaMudancas(l, t, desligado, escrito);
    EXPECT_EQ(l.atualizaMudadas(kCanal), 1);
    // The update carried the word the write function made of false.
    EXPECT_EQ(mrqtest::queryValue("select mr_palavra from mapa_regras where mr_id = 3"), "N");
}

// The column readers on texts: strict ones raise the conversion error, lenient ones default.
// A statement prepared on the server runs as written: the quotes and backslashes of its literals
// reach the server as they stand in the text, with or without values taken once.
TEST_F(MapaLinhaTest, APreparedStatementKeepsItsQuotesAndBackslashes) {
    for (const bool umaVez : {false, true}) {
        SCOPED_TRACE(umaVez);
        // Each pass uses a statement name of its own, once without and once with the values taken
        // once.
        preparado::Comando c = preparado::Montar(
            umaVez ? QStringLiteral("mrq_teste_barra_1") : QStringLiteral("mrq_teste_barra_0"),
            QStringLiteral(R"(select 'O''Neil \\ fim' as a, 'x\'y' as b, "\\" as c, :v as d, :v as e)"),
            umaVez);
        MapaLinha::ValoresNomeados v;
        // The bound text holds a backslash and a quote, which must arrive unchanged through both
        // :v placeholders.
        v.texto("v", QStringLiteral("z\\'"));
        // Executar runs the lambda, which sends c.execucao, binds the values by the placeholders
        // in that text and opens the result.
        preparado::Executar(kCanal, c, [&] {
            Envia_SQL(c.execucao);
            v.liga(kCanal, c.execucao);
            Exec_SQL(kCanal, EXEC_ABRIR);
        });
        // A row must come back before the columns are read.
        ASSERT_FALSE(Exec_SQL(kCanal, EXEC_EOF));
        // The expected texts are what the server's own literal rules make of them: the doubled
        // quote becomes one quote and the doubled backslash one backslash.
        EXPECT_EQ(Ret_Parametro(kCanal, "a"), QStringLiteral("O'Neil \\ fim"));
        EXPECT_EQ(Ret_Parametro(kCanal, "b"), QStringLiteral("x'y"));
        EXPECT_EQ(Ret_Parametro(kCanal, "c"), QStringLiteral("\\"));
        EXPECT_EQ(Ret_Parametro(kCanal, "d"), QStringLiteral("z\\'"));
        // Both placeholders named v carry the same bound value.
        EXPECT_EQ(Ret_Parametro(kCanal, "e"), QStringLiteral("z\\'"));
    }
}

TEST(LeituraCamposTest, StrictAndLenientConversions) {
    using namespace LeituraCampos;
    struct Caso {
        const char* texto;
        std::optional<std::int32_t> inteiro;  // strict result; none when it raises
        std::int32_t inteiroOu7;
        std::optional<bool> boolEstrito;
        bool boolBrando;
    };
    // Blanks around a number are ignored. A value beyond 32 bits makes the strict integer read
    // raise and the lenient one give 7. True and False are read in any case by the strict bool.
    const Caso casos[] = {
        {" 42 ", 42, 42, true, true},
        {"-3", -3, -3, true, true},
        {"0", 0, 0, false, false},
        {"", std::nullopt, 7, std::nullopt, false},
        {"4x", std::nullopt, 7, std::nullopt, false},
        {"99999999999", std::nullopt, 7, std::nullopt, true},
        {"True", std::nullopt, 7, true, true},
        {"FALSE", std::nullopt, 7, false, false},
    };
    for (const Caso& c : casos) {
        const QString t = QString::fromLatin1(c.texto);
        if (c.inteiro)
            EXPECT_EQ(InteiroEstrito(t), *c.inteiro) << c.texto;
        else
            EXPECT_THROW(InteiroEstrito(t), Exception) << c.texto;
        EXPECT_EQ(InteiroOuPadrao(t, 7), c.inteiroOu7) << c.texto;
        if (c.boolEstrito)
            EXPECT_EQ(BoolEstrito(t), *c.boolEstrito) << c.texto;
        else
            EXPECT_THROW(BoolEstrito(t), Exception) << c.texto;
        EXPECT_EQ(BoolBrando(t), c.boolBrando) << c.texto;
    }
    try {
        // The message quotes the text that failed.
        InteiroEstrito(u"4x");
        ADD_FAILURE() << "no failure";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("'4x' não é um valor inteiro válido"));
    }

    // -1.5 is -15000 ten-thousandths. A comma, or an empty text, makes the strict amount read
    // raise.
    EXPECT_EQ(MoedaEstrita(u"-1.5"), Currency::fromRaw(-15000));
    EXPECT_THROW(MoedaEstrita(u"1,5"), Exception) << "the database's decimals use a point";
    EXPECT_THROW(MoedaEstrita(u""), Exception);
    // The lenient amount gives zero where the strict one raises.
    EXPECT_EQ(MoedaBranda(u"1,5"), Currency());
    EXPECT_EQ(Inteiro64OuPadrao(u"9000000000"), 9000000000LL);
    EXPECT_TRUE(Flag(u"1"));
    EXPECT_FALSE(Flag(u"2")) << "a flag is set only by \"1\"";
}

}  // namespace

TEST(MapaLinhaTextos, IntegersAroundTheSharedRangeAndRowsAfterRows) {
    const std::pair<std::int64_t, const char*> inteiros[] = {
        {0, "0"},       {7, "7"},   {999, "999"},
        {1000, "1000"}, {-1, "-1"}, {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"}};
    // Values on both sides of 999 and 1000, and the int64 minimum, whose magnitude does not fit in
    // int64.
    for (const auto& [v, texto] : inteiros) EXPECT_EQ(MapaLinha::textoInteiro(v), texto) << v;
    // A row takes the room an earlier row left, never its columns.
    {
        // Forty columns go into a row that is destroyed at the end of the block. The next row must
        // start with none of them.
        Linha a(QStringLiteral("t_a"));
        for (int i = 0; i < 40; ++i) a.inteiro(QStringLiteral("c%1").arg(i), QString(), i);
    }
    Linha b(QStringLiteral("t_b"));
    b.inteiro("x", "", 1).texto("y", "", QStringLiteral("dois"));
    // Only b's two columns appear, with the placeholders taken from their names.
    EXPECT_EQ(b.sqlInsert(), "insert into t_b (x, y) values (:x, :y)");
}

// A name given by address is the text found there now: a buffer that takes another text, and more
// names than the quick slots hold, each read back as written.
TEST(MapaLinhaTextos, NamesByAddressFollowTheTextThere) {
    char buffer[16] = "lct_fg";
    // The same buffer is read three times with different texts in it. Each result must be the text
    // there at the time of the call, not one kept for the address.
    EXPECT_EQ(MapaLinha::nomeFixo(buffer), "lct_fg");
    std::strcpy(buffer, "lct_nota");
    EXPECT_EQ(MapaLinha::nomeFixo(buffer), "lct_nota");
    std::strcpy(buffer, "lct_fg");
    EXPECT_EQ(MapaLinha::nomeFixo(buffer), "lct_fg");
    std::vector<std::string> muitos;
    // 700 distinct names read twice, more than the quick slots hold, each checked against its own
    // text.
    for (int i = 0; i < 700; ++i) muitos.push_back("coluna_" + std::to_string(i));
    for (int volta = 0; volta < 2; ++volta)
        for (const std::string& n : muitos)
            ASSERT_EQ(MapaLinha::nomeFixo(n.c_str()), QString::fromStdString(n));
}

// Two batches have one shape when their statement texts would be the same: names equal by text
// wherever they lie, a difference in a name, a placeholder, an expression or the key seen even
// where the cheap hash cannot tell them apart (same length, same last letter).
TEST(MapaLinhaForma, BatchesOfOneShapeAndTheirNearMisses) {
    // Builds a two-row batch from one variation in the first row. The second row is the same every
    // time.
    const auto lote = [](const QString& coluna, const QString& parametro, bool chave,
                         const QString& expressao) {
        Linha l{QString::fromLatin1("t1")};
        l.inteiro(QString::fromLatin1("k"), QString::fromLatin1("nota"), 5).chave();
        l.inteiro(coluna, parametro, 7);
        if (chave) l.chave();
        if (!expressao.isNull()) l.expressao(QString::fromLatin1("e"), expressao);
        MapaLinha::Lote b;
        b.insereOuAtualiza(l);
        b.insereOuAtualiza(Linha{QStringLiteral("t2")}.inteiro("k", "nota", 5).chave().inteiro("v", "", 1));
        return b;
    };
    // The reference batch: column "abc" with no placeholder name, no extra key and no expression.
    const MapaLinha::Lote base = lote(QString::fromLatin1("abc"), QString(), false, QString());
    const struct {
        const char* nome;
        MapaLinha::Lote outro;
        bool mesma;
    } casos[] = {
        {"same texts elsewhere", lote(QString::fromLatin1("abc"), QString(), false, QString()), true},
        {"empty placeholder, not null",
         lote(QString::fromLatin1("abc"), QString::fromLatin1(""), false, QString()), true},
        {"other column, same hash", lote(QString::fromLatin1("xbc"), QString(), false, QString()), false},
        {"other placeholder", lote(QString::fromLatin1("abc"), QString::fromLatin1("p"), false, QString()),
         false},
        {"key column", lote(QString::fromLatin1("abc"), QString(), true, QString()), false},
        {"one more expression",
         lote(QString::fromLatin1("abc"), QString(), false, QString::fromLatin1("now()")), false},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        // Checked both ways round, so mesmaForma gives the same answer whichever batch it is
        // called on.
        EXPECT_EQ(base.mesmaForma(k.outro), k.mesma);
        EXPECT_EQ(k.outro.mesmaForma(base), k.mesma);
        if (k.mesma) {
            // Batches of one shape give the same hash and the same statement text.
            EXPECT_EQ(base.hashForma(), k.outro.hashForma());
            EXPECT_EQ(base.sql(), k.outro.sql());
        } else {
            EXPECT_NE(base.sql(), k.outro.sql());
        }
    }
    // "now()" and "nou()" have the same length and last letter, yet the two expressions make two
    // shapes.
    const MapaLinha::Lote duasExpressoes[] = {lote(QString::fromLatin1("abc"), QString(), false, "now()"),
                                              lote(QString::fromLatin1("abc"), QString(), false, "nou()")};
    EXPECT_FALSE(duasExpressoes[0].mesmaForma(duasExpressoes[1]));
}

TEST(MapaLinhaTextos, PlaceholdersAreFoundAndReplacedOutsideQuotes) {
    struct Caso {
        const char* sql;
        const char* nomes;
        const char* trocado;
    };
    // Names are listed once each, in first-seen order, case aside: ":A" repeats ":a". Every
    // occurrence is still replaced, in its own spelling. Quoted texts, including one with an
    // escaped quote, are skipped. A colon after a digit, the first of two colons, and a lone colon
    // are no placeholders.
    const Caso casos[] = {
        {"select :a, :b_1, :A from t", "a|b_1", "select <:a>, <:b_1>, <:A> from t"},
        {"where x = ':nao' and y = \":nem\" and z = :sim", "sim", "where x = ':nao' and y = \":nem\" and z = <:sim>"},
        {"where x = 'a\\':nao' and h = '10:30' and :z", "z", "where x = 'a\\':nao' and h = '10:30' and <:z>"},
        {"select 1:2, a::b, :", "b", "select 1:2, a:<:b>, :"},
        {"sem marcadores", "", "sem marcadores"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        const QString sql = QString::fromLatin1(c.sql);
        EXPECT_EQ(MapaLinha::ValoresNomeados::NomesNaOrdem(sql).join(u'|').toStdString(), c.nomes);
        // The function receives each placeholder with its colon, so the output shows "<:a>".
        EXPECT_EQ(MapaLinha::ValoresNomeados::TrocaMarcadores(
                      sql, [](const QString& m) { return QLatin1Char('<') + m + QLatin1Char('>'); })
                      .toStdString(),
                  c.trocado);
    }
}
