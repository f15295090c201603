#pragma once
// The row mapper, the one way a row is written and read. A row to write is its table and its
// columns, each given once with its placeholder and its value in the form the host library takes;
// the statements (insert, insert or update, update) and the binds follow from that one list, the
// values in the order in which their placeholders first occur in the text. A table declared over
// the fields of a record writes a record as such a row and reads the current row of a query
// channel back into it, strictly or leniently. A record behind accessors is written through a
// table of accessor columns that also tells which columns changed from the record read before, so
// that meeting the row updates only those, and is read through the setters that same table names
// (or a table of setters alone).
//
//     static const MapaLinha::Tabela<TReg_X> kX{"x", {{"x_cod", "cod", Forma::Inteiro, &TReg_X::Codigo},
//                                                     {"x_tipo", "tipo", Forma::Inteiro, &TReg_X::Tipo,
//                                                      MapaLinha::SeVazio{-1}}}};
//     MapaLinha::linha(kX, reg).insereOuAtualiza(canal);   // write
//     MapaLinha::le(canal, kX, reg, Leitura::Estrita);     // read the current row

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "framework/Currency.h"

namespace MapaLinha {

// An integer as decimal text.
QString textoInteiro(std::int64_t v);
// The text of a name given as a string literal (a column, a placeholder), made once per literal.
const QString& nomeFixo(const char* nome);

struct ColunaLinha;

// The values of one statement, bound in turn through the host library; the first starts the
// statement's values anew.
class Valores {
public:
    explicit Valores(int canal) : canal_(canal) {}
    void add(int tipo, const QString& valor);
    // A column's value, its number bound as such.
    void add(const ColunaLinha& c);
    void inteiro(std::int64_t v);
    void texto(const QString& v);
    void decimal(Currency v, int casas);
    // A text that must not be cut at 255 characters.
    void longo(const QString& v);

private:
    int canal_;
    bool primeiro_ = true;
};

// The values of a statement built from optional pieces, given by placeholder name (without the
// colon) in any order and bound in the order in which their names first occur in the text, one
// value per name; a text that names none is sent with the no-parameters kind. A name in the text
// without a value raises Exception.
class ValoresNomeados {
public:
    void add(const QString& nome, int tipo, const QString& valor);
    void inteiro(const QString& nome, std::int64_t v);
    void texto(const QString& nome, const QString& v);
    void decimal(const QString& nome, Currency v, int casas = 2);
    void data(const QString& nome, const QDate& v);
    void liga(int canal, const QString& sql) const;
    // The distinct placeholder names of the text in order of first occurrence; quoted literals are
    // skipped.
    static QStringList NomesNaOrdem(const QString& sql);
    // The text with each placeholder (":nome", as NomesNaOrdem finds them) replaced, in order, by
    // what `troca` answers for it (given with its colon).
    static QString TrocaMarcadores(const QString& sql, const std::function<QString(const QString&)>& troca);

private:
    std::vector<std::pair<QString, std::pair<int, QString>>> valores_;
};

// One column of a row to write.
struct ColunaLinha {
    QString coluna;
    QString parametro;   // without the colon
    int tipo = 0;        // kind of the host library (SQL_TEXTO, SQL_INTEIRO, ...)
    QString valor;       // as text, in the form of its kind
    // A number kept as such, bound without a text: the integer (`casas` 0), or a decimal's count
    // of ten-thousandths written with `casas` places; -1 when the value is `valor`.
    std::int64_t numero = 0;
    int casas = -1;
    // The value as text: `valor`, or the number's text as the statement carries it.
    QString textoValor() const;
    bool longo = false;  // bound whole, beyond 255 characters
    QString expressao;   // SQL in place of the placeholder ("current_date"); no value is bound
    bool chave = false;  // identifies the row
    bool mudou = true;   // taken by the writes of the changed columns only
};

class Linha {
public:
    explicit Linha(QString tabela);
    // The room of a row's columns goes back to the thread's few kept ones when the row goes: a
    // posting makes several rows per line.
    ~Linha();
    Linha(const Linha&) = default;
    Linha(Linha&&) noexcept = default;
    Linha& operator=(const Linha&) = default;
    Linha& operator=(Linha&&) noexcept = default;

    // Each column: its name, its placeholder without the colon ("" for the column's own name) and
    // its value.
    Linha& inteiro(const QString& coluna, const QString& parametro, std::int64_t valor);
    // An integer given as text (codes kept as text), sent as typed.
    Linha& inteiro(const QString& coluna, const QString& parametro, const QString& valor);
    Linha& texto(const QString& coluna, const QString& parametro, const QString& valor);
    Linha& longo(const QString& coluna, const QString& parametro, const QString& valor);
    // The same with names given as literals: their texts are made once (nomeFixo).
    Linha& inteiro(const char* coluna, const char* parametro, std::int64_t valor);
    Linha& inteiro(const char* coluna, const char* parametro, const QString& valor);
    Linha& texto(const char* coluna, const char* parametro, const QString& valor);
    Linha& decimal(const char* coluna, const char* parametro, Currency valor, int casas = 2);
    Linha& data(const char* coluna, const char* parametro, const QDate& valor);
    Linha& data(const char* coluna, const char* parametro, const QString& valor);
    Linha& decimal(const QString& coluna, const QString& parametro, Currency valor, int casas = 2);
    // A decimal already written as text ("." for decimals).
    Linha& decimal(const QString& coluna, const QString& parametro, const QString& valor);
    // "1" or "0" as text.
    Linha& flag(const QString& coluna, const QString& parametro, bool valor);
    // As "dd/mm/yyyy"; the null date (or an empty text) is NULL.
    Linha& data(const QString& coluna, const QString& parametro, const QDate& valor);
    Linha& data(const QString& coluna, const QString& parametro, const QString& valor);
    Linha& dataHora(const QString& coluna, const QString& parametro, const QDateTime& valor);
    Linha& nulo(const QString& coluna, const QString& parametro);
    Linha& expressao(const QString& coluna, const QString& sql);
    Linha& valor(const QString& coluna, const QString& parametro, int tipo, QString valor);
    // The columns given so far identify the row: an update finds the row by them and an insert
    // that meets the row leaves them as they are.
    Linha& chave();
    // Whether the last column given changed from what the row held (all have, unless told).
    Linha& mudou(bool v);
    // The last column given belongs to the key as well.
    Linha& naChave();

    // "insert [ignore] into T (a, b) values (:a, :b)".
    QString sqlInsert(bool ignorarDuplicada = false) const;
    // The insert, then " on duplicate key update " and the columns that are not the key.
    QString sqlInsertOuAtualiza() const;
    // "update T set a = :a where k = :k and ...": the columns that are not the key, by the key;
    // `atribuicoes` in place of the set list when given ("a = a + :a").
    QString sqlUpdate(const QString& atribuicoes = {}) const;
    // The insert, then " on duplicate key update " + `sempre` followed by ", a = :a" for each column
    // that changed and is not the key.
    QString sqlInsertOuAtualizaMudadas(const QString& sempre) const;
    // "update T set a = :a where k = :k" over the columns that changed; empty when none did.
    QString sqlUpdateMudadas() const;
    // "delete from T where k = :k and ...".
    QString sqlDelete() const;
    // "a = :a, b = :b" for the columns that pass the filter, in their order.
    QString atribuicoes(const std::function<bool(const ColunaLinha&)>& filtro) const;

    // Sends the text and binds the values in column order (the key last for an update), then
    // executes; the text sent is returned. A text of the caller's must name the placeholders first
    // in column order.
    QString executa(int canal, const QString& sql) const;
    QString insere(int canal, bool ignorarDuplicada = false) const;
    QString insereOuAtualiza(int canal) const;
    // The same, for a row written again and again with the same columns (a posting's line): the
    // text is built into `guardado` the first time (while it is empty) and sent as it is after.
    // The caller keeps one `guardado` per set of columns.
    QString insere(int canal, QString& guardado) const;
    QString insereOuAtualiza(int canal, QString& guardado) const;
    QString atualiza(int canal, const QString& atribuicoes = {}) const;
    // The update, its text built into `guardado` the first time (while it is empty) as `insere`.
    QString atualiza(int canal, QString& guardado) const;
    // The update of the changed columns by the key; nothing is sent, and 0 answered, when no column
    // changed. Answers the rows affected.
    int atualizaMudadas(int canal) const;
    // Deletes the row found by the key; answers the rows affected.
    int apaga(int canal) const;
    // Binds the values without sending a text: key last when `chaveNoFim`.
    void liga(int canal, bool chaveNoFim = false) const;
    // Whether the other row carries the same columns with the same values.
    bool mesmosValores(const Linha& outra) const;

private:
    friend class Lote;
    Linha& acrescenta(ColunaLinha c);
    ColunaLinha& novaColuna(const QString& coluna, const QString& parametro, int tipo);
    Linha& numero(const QString& coluna, const QString& parametro, int tipo, std::int64_t numero, int casas);
    void liga(Valores& v, bool chaveNoFim) const;
    QString ondeChave() const;

    QString tabela_;
    std::vector<ColunaLinha> colunas_;
};

// Rows written by one statement: the "insert ... on duplicate key update" of each row in turn, in
// one compound statement of the server, so that a record spread over many tables costs one round
// trip instead of one per table. Each row's placeholders are numbered apart, so that equal names in
// two rows keep their own values; a key value that an earlier row gave under the same name is
// named and bound once. A single row is sent as its own statement.
class Lote {
public:
    void insereOuAtualiza(Linha l);
    bool vazio() const { return linhas_.empty(); }
    // The statement that `executa` sends; empty without rows.
    QString sql() const;
    // What the statement's text follows from (tables, columns, which values are bound), compared
    // without building it: two batches of the same shape send the same text. Equal shapes hash
    // alike.
    std::size_t hashForma() const;
    bool mesmaForma(const Lote& outro) const;
    // Sends the statement, binds every row's values and executes it; nothing without rows.
    QString executa(int canal) const;
    // The same with a text of the caller's in place of `sql()`, naming the same placeholders in the
    // same order (the EXECUTE of the statement prepared on the server).
    QString executa(int canal, const QString& texto) const;
    // Each row by a statement of its own, in order (a failure then names its own row); the text of
    // the last is returned.
    QString executaCadaUma(int canal) const;

private:
    std::vector<Linha> linhas_;
    // Per column of every row in turn: kLiga when the row binds the column's value (a key value
    // already bound under the same name by an earlier row is not bound again), kRenomeia when the
    // placeholder takes the row's own name ("l<n>_"); one flat list, compared at once.
    static constexpr std::uint8_t kLiga = 1, kRenomeia = 2;
    std::vector<std::uint8_t> marcas_;
    std::vector<std::size_t> inicio_;  // each row's first column in marcas_
    // The row with its placeholders named as the statement names them.
    Linha comNomes(std::size_t i) const;
    // The key values bound so far, by placeholder name: rows of one record share them. Kept as
    // where they stand among the rows, not as copies.
    struct Posicao {
        std::size_t linha, coluna;
    };
    std::vector<Posicao> chaves_;
};

// ---- tables over the fields of a record ---------------------------------------------------------

// How a field travels to the host library.
enum class Forma {
    Inteiro,
    Texto,
    TextoLongo,  // bound and read whole, beyond 255 characters
    Dec2,
    Dec3,
    Dec4,
    Dec10,     // fixed point with ten decimals, decimal kind
    Duplo10,   // floating point as text with ten decimals
    Flag01,    // "1" or "0" as text
    Logico,    // 1 or 0 as an integer; read strictly as a number (0 false) or the words True/False
    Data,      // "dd/mm/yyyy", the null date as NULL; a date-time field travels as its date, a text
               // field as the date it holds (empty as NULL) and is read back as stored
    DataHora,  // "dd/mm/yyyy hh:nn:ss" as DATETIME, the null date-time as NULL; read leniently (a
               // text that is no date-time reads as the null one)
    Texto255,  // a text written as Texto and read cut at 255 characters
    DecCurto,  // an amount written as its shortest decimal text ("1.5", "2"), read as Dec2
};

// How a column of the current row becomes a field: strict raises on anything that is not the
// value, empty text included; VazioZero reads an empty text as 0 and is strict otherwise; Branda
// reads anything that is not a number as 0.
enum class Leitura { Estrita, VazioZero, Branda };

// The amounts of a note kept by band, one column per slot.
using Faixas = std::array<Currency, 7>;

template <typename E>
using Campo =
    std::variant<Currency E::*, std::uint8_t E::*, std::int16_t E::*, std::int32_t E::*, std::int64_t E::*,
                 QString E::*, bool E::*, double E::*, QDate E::*, QDateTime E::*, Faixas E::*>;

// A column's own rule for an empty text, in place of the rule the read is given: an empty or blank
// text reads as `valor` (-1, 1, ...), anything else strictly.
struct SeVazio {
    std::int64_t valor = 0;
};

// A column's own rule for any text that is not a number, the empty one included: it reads as
// `valor`.
struct SeNaoNumero {
    std::int64_t valor = 0;
};

// A number column that must hold a number whatever the rule the read is given: anything else, the
// empty text included, raises the conversion error.
struct NumeroEstrito {};

// A date column read as stored: day 0 (the base date a row keeps for "unknown") stays that date
// rather than the null date. A text that is no date reads as the null date, or, under a strict
// read, raises "'<texto>' não é uma data válida" unless it is empty.
struct DataGuardada {};

// Marks a column that identifies the row: the update and the delete of the table's row find it by
// these columns.
struct Chave {};

// A column of its own kind, written and read by two plain functions of the table's; either may be
// null (a column only read, or only written). For a flag kept as "S" or "N":
//     void escreveAtivo(Linha& l, const QString& col, const QString& par, const C& c) {
//         l.texto(col, par, c.Ativo ? "S" : "N"); }
//     void leAtivo(int canal, const QString& col, C& c) { c.Ativo = Ret_Parametro(canal, col) == "S"; }
//     {"cli_ativo", "ativo", MapaLinha::Funcoes<C>{escreveAtivo, leAtivo}}
template <typename E>
struct Funcoes {
    void (*escreve)(Linha& l, const QString& coluna, const QString& parametro, const E& e) = nullptr;
    void (*le)(int canal, const QString& coluna, E& e) = nullptr;
};

template <typename E>
struct Coluna {
    Coluna(const char* coluna, const char* parametro, Forma forma, Campo<E> campo,
           QString (*ajuste)(const QString&) = nullptr)
        : coluna(coluna),
          parametro(parametro),
          forma(forma),
          campo(campo),
          ajuste(ajuste),
          nomeColuna(QString::fromLatin1(coluna)),
          nomeParametro(QString::fromLatin1(parametro)) {}
    Coluna(const char* coluna, const char* parametro, Forma forma, Campo<E> campo, SeVazio vazio)
        : Coluna(coluna, parametro, forma, campo) {
        seVazio = vazio;
        temSeVazio = true;
    }
    Coluna(const char* coluna, const char* parametro, Forma forma, Campo<E> campo, SeNaoNumero padrao)
        : Coluna(coluna, parametro, forma, campo, SeVazio{padrao.valor}) {
        seNaoNumero = true;
    }
    Coluna(const char* coluna, const char* parametro, Forma forma, Campo<E> campo, Chave)
        : Coluna(coluna, parametro, forma, campo) {
        chave = true;
    }
    Coluna(const char* coluna, const char* parametro, Forma forma, Campo<E> campo, NumeroEstrito)
        : Coluna(coluna, parametro, forma, campo) {
        estrito = true;
    }
    Coluna(const char* coluna, const char* parametro, Forma forma, Campo<E> campo, DataGuardada)
        : Coluna(coluna, parametro, forma, campo) {
        guardada = true;
    }
    Coluna(const char* coluna, const char* parametro, Funcoes<E> funcoes, bool chave = false)
        : Coluna(coluna, parametro, Forma::Texto, Campo<E>{}) {
        this->funcoes = funcoes;
        proprio = true;
        this->chave = chave;
    }
    // One slot of an array of amounts, with its rule (SeVazio, SeNaoNumero, ...).
    template <typename Regra>
    Coluna(const char* coluna, const char* parametro, Forma forma, Faixas E::*faixas, int indice, Regra regra)
        : Coluna(coluna, parametro, forma, faixas, regra) {
        this->indice = indice;
    }
    const char* coluna;
    const char* parametro;  // without the colon
    Forma forma;
    Campo<E> campo;
    // Applied to a text before it is written (a cut, a filter); reads take the stored text.
    QString (*ajuste)(const QString&) = nullptr;
    // The two names as texts, made with the column: every row written takes them.
    QString nomeColuna, nomeParametro;
    SeVazio seVazio;
    bool temSeVazio = false;
    bool seNaoNumero = false;  // `seVazio` stands for any text that is not a number
    bool chave = false;
    bool estrito = false;   // read strictly whatever the read's rule
    bool guardada = false;  // a date read as stored (DataGuardada)
    int indice = 0;         // the slot of an array field
    Funcoes<E> funcoes;     // a column of its own kind (proprio): `campo` is not used
    bool proprio = false;
};

template <typename E>
struct Tabela {
    Tabela(const char* nome, std::vector<Coluna<E>> colunas)
        : nome(nome), colunas(std::move(colunas)), nomeTexto(QString::fromLatin1(nome)) {}
    const char* nome;
    std::vector<Coluna<E>> colunas;
    QString nomeTexto;  // `nome` as a text, made with the table
};

namespace detalhe {
extern const int kTipoTexto;  // SQL_TEXTO, without the host header here
int casasDe(Forma f);
QString duplo10(double v);
Currency leMoeda(int canal, const QString& coluna, Leitura modo);
std::int64_t leInteiro(int canal, const QString& coluna, Leitura modo);
// `seVazio` for an empty or blank text, otherwise strict.
std::int64_t leInteiroVazio(int canal, const QString& coluna, std::int64_t seVazio);
Currency leMoedaVazio(int canal, const QString& coluna, std::int64_t seVazio);
// `padrao` for any text that is not a number.
std::int64_t leInteiroPadrao(int canal, const QString& coluna, std::int64_t padrao);
Currency leMoedaPadrao(int canal, const QString& coluna, std::int64_t padrao);
QString leTexto(int canal, const QString& coluna, Forma forma);
bool leFlag(int canal, const QString& coluna);
bool leLogico(int canal, const QString& coluna);
double leDuplo(int canal, const QString& coluna);
// The number; anything else raises "'<texto>' não é um valor de ponto flutuante válido".
double leDuploEstrito(int canal, const QString& coluna);
QDate leData(int canal, const QString& coluna);
QDate leDataGuardada(int canal, const QString& coluna, Leitura modo);
// A date-time field as its form takes it: whole (DataHora) or as its date.
QDateTime leMomento(int canal, const QString& coluna, Forma forma, bool guardada, Leitura modo);
void momento(Linha& l, const QString& coluna, const QString& parametro, const QDateTime& v, Forma forma);
void decimalCurto(Linha& l, const QString& coluna, const QString& parametro, Currency v);

}  // namespace detalhe

// Adds the field of one column of the record to the row; `prefixo` goes before the column's name (a
// table whose columns two tables share under their own prefixes).
template <typename E>
void acrescenta(Linha& l, const Coluna<E>& c, const E& e, const QString& prefixo = QString()) {
    QString unido;
    const QString& col = prefixo.isEmpty() ? c.nomeColuna : (unido = prefixo + c.nomeColuna);
    const QString& par = c.nomeParametro;
    if (c.proprio) {
        if (!c.funcoes.escreve) return;
        c.funcoes.escreve(l, col, par, e);
        if (c.chave) l.naChave();
        return;
    }
    std::visit(
        [&](auto membro) {
            const auto& x = e.*membro;
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, Currency>) {
                if (c.forma == Forma::DecCurto)
                    detalhe::decimalCurto(l, col, par, x);
                else
                    l.decimal(col, par, x, detalhe::casasDe(c.forma));
            } else if constexpr (std::is_same_v<T, Faixas>) {
                l.decimal(col, par, x[c.indice], detalhe::casasDe(c.forma));
            } else if constexpr (std::is_same_v<T, QString>) {
                const QString v = c.ajuste ? c.ajuste(x) : x;
                // A code kept as text, sent as the integer it is.
                if (c.forma == Forma::Inteiro)
                    l.inteiro(col, par, v);
                else if (c.forma == Forma::Data)
                    l.data(col, par, v);
                else if (c.forma == Forma::TextoLongo)
                    l.longo(col, par, v);
                else
                    l.texto(col, par, v);
            } else if constexpr (std::is_same_v<T, bool>) {
                if (c.forma == Forma::Inteiro || c.forma == Forma::Logico)
                    l.inteiro(col, par, x ? 1 : 0);
                else
                    l.flag(col, par, x);
            } else if constexpr (std::is_same_v<T, double>) {
                l.texto(col, par, detalhe::duplo10(x));
            } else if constexpr (std::is_same_v<T, QDate>) {
                l.data(col, par, x);
            } else if constexpr (std::is_same_v<T, QDateTime>) {
                detalhe::momento(l, col, par, x, c.forma);
            } else {
                l.inteiro(col, par, static_cast<std::int64_t>(x));
            }
        },
        c.campo);
    if (c.chave) l.naChave();
}

// Adds every column of the table, each under `prefixo` when given.
template <typename E>
void acrescenta(Linha& l, const Tabela<E>& t, const E& e, const QString& prefixo = QString()) {
    for (const auto& c : t.colunas) acrescenta(l, c, e, prefixo);
}

// Whether the column carries the same value for both records, in the form the row carries it (an
// amount at the column's places, a text after its adjustment, a date-time as its date).
template <typename E>
bool mesmoValor(const Coluna<E>& c, const E& a, const E& b) {
    if (c.proprio) {
        Linha la{QString()}, lb{QString()};
        acrescenta(la, c, a);
        acrescenta(lb, c, b);
        return la.mesmosValores(lb);
    }
    return std::visit(
        [&](auto membro) {
            const auto& x = a.*membro;
            const auto& y = b.*membro;
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, Currency>)
                return x.toString(detalhe::casasDe(c.forma)) == y.toString(detalhe::casasDe(c.forma));
            else if constexpr (std::is_same_v<T, Faixas>)
                return x[c.indice].toString(detalhe::casasDe(c.forma)) ==
                       y[c.indice].toString(detalhe::casasDe(c.forma));
            else if constexpr (std::is_same_v<T, QString>)
                return c.ajuste ? c.ajuste(x) == c.ajuste(y) : x == y;
            else if constexpr (std::is_same_v<T, double>)
                return detalhe::duplo10(x) == detalhe::duplo10(y);
            else if constexpr (std::is_same_v<T, QDateTime>)
                return c.forma != Forma::DataHora   ? x.date() == y.date()
                       : x.isValid() && y.isValid() ? x.toSecsSinceEpoch() == y.toSecsSinceEpoch()
                                                    : x.isValid() == y.isValid();
            else
                return x == y;
        },
        c.campo);
}

// Adds every column of the table with the value of `novo`, each marked changed only where it
// differs from `antigo` (the record read before): `atualizaMudadas` then writes those alone.
template <typename E>
void acrescentaMudancas(Linha& l, const Tabela<E>& t, const E& novo, const E& antigo) {
    for (const auto& c : t.colunas) {
        if (c.proprio && !c.funcoes.escreve) continue;
        acrescenta(l, c, novo);
        l.mudou(!mesmoValor(c, novo, antigo));
    }
}

// The record as a row of its table.
template <typename E>
Linha linha(const Tabela<E>& t, const E& e) {
    Linha l(t.nomeTexto);
    acrescenta(l, t, e);
    return l;
}

// Reads one column of the current row, found by its full name `nome`, into the field.
template <typename E>
void leNome(int canal, const Coluna<E>& c, const QString& nome, E& e, Leitura modo) {
    if (c.proprio) {
        if (c.funcoes.le) c.funcoes.le(canal, nome, e);
        return;
    }
    std::visit(
        [&](auto membro) {
            auto& x = e.*membro;
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, Currency> || std::is_same_v<T, Faixas>) {
                Currency& v = [&]() -> Currency& {
                    if constexpr (std::is_same_v<T, Faixas>)
                        return x[c.indice];
                    else
                        return x;
                }();
                v = c.seNaoNumero  ? detalhe::leMoedaPadrao(canal, nome, c.seVazio.valor)
                    : c.temSeVazio ? detalhe::leMoedaVazio(canal, nome, c.seVazio.valor)
                                   : detalhe::leMoeda(canal, nome, c.estrito ? Leitura::Estrita : modo);
            } else if constexpr (std::is_same_v<T, QString>) {
                x = detalhe::leTexto(canal, nome, c.forma);
            } else if constexpr (std::is_same_v<T, bool>) {
                x = c.forma == Forma::Logico ? detalhe::leLogico(canal, nome) : detalhe::leFlag(canal, nome);
            } else if constexpr (std::is_same_v<T, double>) {
                x = c.estrito ? detalhe::leDuploEstrito(canal, nome) : detalhe::leDuplo(canal, nome);
            } else if constexpr (std::is_same_v<T, QDate>) {
                x = c.guardada ? detalhe::leDataGuardada(canal, nome, modo) : detalhe::leData(canal, nome);
            } else if constexpr (std::is_same_v<T, QDateTime>) {
                x = detalhe::leMomento(canal, nome, c.forma, c.guardada, modo);
            } else {
                // The field keeps the low bits of the converted integer.
                x = static_cast<T>(
                    c.seNaoNumero  ? detalhe::leInteiroPadrao(canal, nome, c.seVazio.valor)
                    : c.temSeVazio ? detalhe::leInteiroVazio(canal, nome, c.seVazio.valor)
                                   : detalhe::leInteiro(canal, nome, c.estrito ? Leitura::Estrita : modo));
            }
        },
        c.campo);
}

// Reads one column of the current row into the field; `prefixo` goes before the column's name
// (a query that reads several tables names their columns apart).
template <typename E>
void le(int canal, const Coluna<E>& c, E& e, Leitura modo, const QString& prefixo = QString()) {
    // Without a prefix the column's kept name serves: no text is built for each column read.
    if (prefixo.isEmpty())
        leNome(canal, c, c.nomeColuna, e, modo);
    else
        leNome(canal, c, prefixo + c.nomeColuna, e, modo);
}

// Reads every column of the table from the current row.
template <typename E>
void le(int canal, const Tabela<E>& t, E& e, Leitura modo, const QString& prefixo = QString()) {
    for (const auto& c : t.colunas) le(canal, c, e, modo, prefixo);
}

// ---- tables over a record's accessors, written with what changed --------------------------------

// One column of a record whose fields are behind accessors: its value as the statement takes it,
// the label of its change-log entry (none when null), and whether it belongs to the key (never
// counted as changed; the key's columns come first).
template <typename E>
struct Acesso {
    const char* coluna;
    const char* parametro;  // without the colon
    int tipo;               // kind of the host library
    QString (*valor)(const E&);
    const char* rotulo = nullptr;
    bool chave = false;
    // When given, the column counts as changed only where it answers true for the new record.
    bool (*compara)(const E& novo) = nullptr;
    // When given (`porSetter`), the column is read back through a setter, as a table of setters
    // reads it (`padrao` for a number that is not one): one list serves the row's write and read.
    void (*ler)(int canal, const char* coluna, std::int64_t padrao, E& e) = nullptr;
    std::int64_t padrao = 0;
};

template <typename E>
using TabelaAcesso = std::vector<Acesso<E>>;

// The record as a row of `tabela` whose columns know whether they changed from `antigo`; a text of
// 256 characters or more is bound whole. `aoMudar(rotulo, antigo, novo)` hears each changed
// column that has a label, in column order.
// `escreve(coluna)`, when given, leaves out the columns it turns down (one this database lacks,
// one the record does not fill).
template <typename E, typename AoMudar, typename Escreve>
Linha linhaMudancas(const QString& tabela, const TabelaAcesso<E>& colunas, const E& novo, const E& antigo,
                    AoMudar&& aoMudar, Escreve&& escreve) {
    Linha l(tabela);
    for (const Acesso<E>& c : colunas) {
        if (!escreve(c.coluna)) continue;
        const QString valor = c.valor(novo);
        const QString coluna = QString::fromLatin1(c.coluna), parametro = QString::fromLatin1(c.parametro);
        if (c.tipo == detalhe::kTipoTexto && valor.size() >= 256)
            l.longo(coluna, parametro, valor);
        else
            l.valor(coluna, parametro, c.tipo, valor);
        bool mudou = false;
        if (!c.chave && (!c.compara || c.compara(novo))) {
            const QString anterior = c.valor(antigo);
            mudou = anterior != valor;
            if (mudou && c.rotulo) aoMudar(QString::fromUtf8(c.rotulo), anterior, valor);
        }
        l.mudou(mudou);
        if (c.chave) l.chave();
    }
    return l;
}

template <typename E, typename AoMudar>
Linha linhaMudancas(const QString& tabela, const TabelaAcesso<E>& colunas, const E& novo, const E& antigo,
                    AoMudar&& aoMudar) {
    return linhaMudancas(tabela, colunas, novo, antigo, aoMudar, [](const char*) { return true; });
}

// ---- reading a record behind setters -----------------------------------------------------------

// The setter of one field of a record, by the field's type (setters take their value by reference).
template <typename E>
using Setter = std::variant<void (E::*)(const QString&), void (E::*)(const std::int32_t&),
                            void (E::*)(const std::int64_t&), void (E::*)(const std::uint8_t&),
                            void (E::*)(const bool&), void (E::*)(const Currency&)>;

// One column read leniently into a record through its setter: a text as stored, a number that is
// not one as `padrao`, an amount that is not one as 0, a flag true for "1" only.
template <typename E>
struct ColunaSetter {
    const char* coluna;
    Setter<E> setter;
    std::int64_t padrao = 0;
};

template <typename E>
using TabelaSetter = std::vector<ColunaSetter<E>>;

namespace detalhe {
// The record and the value type of a setter, which takes its value by reference or by copy.
template <typename>
struct Setter;
template <typename E, typename T>
struct Setter<void (E::*)(const T&)> {
    using classe = E;
    using valor = T;
};
template <typename E, typename T>
struct Setter<void (E::*)(T)> {
    using classe = E;
    using valor = T;
};

// The value of a column of the current row as a setter of `T` takes it, leniently.
template <typename T>
T leValorSetter(int canal, const QString& nome, std::int64_t padrao) {
    if constexpr (std::is_same_v<T, QString>)
        return leTexto(canal, nome, Forma::Texto);
    else if constexpr (std::is_same_v<T, Currency>)
        return leMoeda(canal, nome, Leitura::Branda);
    else if constexpr (std::is_same_v<T, bool>)
        return leFlag(canal, nome);
    else
        return static_cast<T>(leInteiroPadrao(canal, nome, padrao));
}
}  // namespace detalhe

// Reads one column of the current row leniently into the record through its setter.
template <typename E>
void leSetter(int canal, const char* coluna, const Setter<E>& ler, std::int64_t padrao, E& e) {
    const QString& nome = nomeFixo(coluna);
    std::visit(
        [&](auto setter) {
            using T = typename detalhe::Setter<decltype(setter)>::valor;
            (e.*setter)(detalhe::leValorSetter<T>(canal, nome, padrao));
        },
        ler);
}

// Reads every column of the table from the current row into the record.
template <typename E>
void le(int canal, const TabelaSetter<E>& t, E& e) {
    for (const ColunaSetter<E>& c : t) leSetter(canal, c.coluna, c.setter, c.padrao, e);
}

// The reader of an accessor column through the setter `S` (the column's `ler`), which takes its
// value by reference or by copy.
template <auto S>
void porSetter(int canal, const char* coluna, std::int64_t padrao,
               typename detalhe::Setter<decltype(S)>::classe& e) {
    using T = std::decay_t<typename detalhe::Setter<decltype(S)>::valor>;
    (e.*S)(detalhe::leValorSetter<T>(canal, nomeFixo(coluna), padrao));
}

// Reads the columns of an accessor table that name a reader.
template <typename E>
void le(int canal, const TabelaAcesso<E>& t, E& e) {
    for (const Acesso<E>& c : t)
        if (c.ler) c.ler(canal, c.coluna, c.padrao, e);
}

// "a, b": the table's columns, each after `prefixo` ("t." for a table of a join).
template <typename E>
QString nomesColunas(const Tabela<E>& t, const QString& prefixo = QString()) {
    QStringList nomes;
    for (const auto& c : t.colunas) nomes << prefixo + QString::fromLatin1(c.coluna);
    return nomes.join(QStringLiteral(", "));
}

// "select a, b from T" followed by `resto` (" where ...").
template <typename E>
QString sqlSelect(const Tabela<E>& t, const QString& resto) {
    return QStringLiteral("select ") + nomesColunas(t) + QStringLiteral(" from ") +
           QString::fromLatin1(t.nome) + resto;
}

}  // namespace MapaLinha
