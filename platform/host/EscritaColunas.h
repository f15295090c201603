#pragma once
// Where a write stores its bound values, and whether a value fits its column, so that a value the
// server would clamp, cut or turn into "?" (its mode is not strict: the statements were written for
// that) is refused before the statement is sent.
//
// The server's strict mode would refuse such values too, but it turns every warning of the statement
// into an error, those of its WHERE and SELECT parts included (a text compared with a number column,
// "" taken as 0), on which the statements rely.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace escrita {

// A column as information_schema.columns describes it.
struct Coluna {
    enum class Tipo : std::uint8_t { Inteiro, Decimal, Real, Texto, DataHora, Outro };
    QByteArray nome;  // lower case
    Tipo tipo = Tipo::Outro;
    bool semSinal = false;
    int bytes = 0;             // integers: 1, 2, 3, 4 or 8
    int precisao = 0;          // decimals (and reals with given digits): digits in all
    int escala = -1;           // and after the point; -1 for a real without them
    std::int64_t tamanho = 0;  // texts: characters
    std::int64_t octetos = 0;  // texts: bytes
    enum class Conjunto : std::uint8_t { Latin1, Utf8mb4, Outro } conjunto = Conjunto::Outro;
};

// The column that a row of information_schema.columns describes: its column_name, data_type,
// column_type, numeric_precision, numeric_scale, character_maximum_length, character_octet_length
// and character_set_name, in this order (empty for NULL).
Coluna descreverColuna(const std::array<QByteArrayView, 8>& campos);

struct Tabela {
    std::vector<Coluna> colunas;                      // in the table's order
    const Coluna* coluna(QByteArrayView nome) const;  // by name, case aside; null when none
};

// Where one placeholder of the statement goes.
struct Destino {
    enum class Tipo : std::uint8_t {
        Incerto,    // into something the statement computes, or a form not read here: the server's warnings
                    // tell
        Comparado,  // only compared or read (WHERE, RETURNING): stores nothing
        Coluna      // stored as it is into a column
    };
    Tipo tipo = Tipo::Incerto;
    int tabela = -1;    // index in Analise::tabelas
    QByteArray coluna;  // lower case; empty with
    int ordinal = -1;   // the position in the table (an INSERT without its column list)
};

struct Analise {
    std::vector<QByteArray> tabelas;  // as written, lower case: "t" or "db.t"
    std::vector<Destino> destinos;    // one per placeholder, in the order of the text
};

// A placeholder's bytes in the statement's text ([inicio, fim)), in the order of the text.
struct Marcador {
    qsizetype inicio, fim;
};

// The end of the quoted text ('...', "..." or `...`) that starts at i: past its closing quote (a
// quote doubled, or after a backslash, stays inside), or the end of the text.
qsizetype fimCitado(QByteArrayView s, qsizetype i);
// The end of the comment that starts at i ("-- " and "#" up to the line's end, "/* ... */" past its
// close), or -1 when none starts there.
qsizetype fimComentario(QByteArrayView s, qsizetype i);
// The statement's first three words, lower case, past blanks and comments; "" past the last word.
std::array<QByteArray, 3> palavrasIniciais(QByteArrayView texto);

// The destinations of the placeholders of an INSERT, REPLACE or UPDATE, or of the inner statements
// of a compound ("begin not atomic ... end"); those of a SELECT are Comparado; every placeholder of
// any other statement is Incerto.
Analise analisar(QByteArrayView texto, const std::vector<Marcador>& marcadores);

// The text of a "prepare <name> from '<text>'" and its name (lower case); nothing for any other.
std::optional<std::pair<QByteArray, QByteArray>> preparo(QByteArrayView texto);
// The "?" of a prepared text, outside its quoted literals.
std::vector<Marcador> interrogacoes(QByteArrayView texto);
// For "execute <name> using a, b, ...": the name (lower case) and, for each placeholder of the
// text, the position of its item in the using list (-1 elsewhere); nothing for any other.
std::optional<std::pair<QByteArray, std::vector<int>>> execucao(QByteArrayView texto,
                                                                const std::vector<Marcador>& marcadores);

enum class Cabe : std::uint8_t { Sim, Nao, Incerto };

// A number as the statement carries it ([+-]digits[.digits][e[+-]digits]) against the column:
// rounded as the server rounds it, within the column's range or not. Incerto for a text column's
// number beyond ASCII digits or a column the server converts by rules not read here.
Cabe numeroCabe(const Coluna& c, QByteArrayView literal);
// A number bound as such, before its text is read: an integer against an integer column, a count
// of ten-thousandths against a decimal one. Incerto when only its text can tell (then numeroCabe).
Cabe inteiroCabe(const Coluna& c, std::int64_t valor);
Cabe decimalCabe(const Coluna& c, std::int64_t dezMilesimos);
// A text against the column: its characters within the column's size and code page. A text bound
// to a number column is taken as the number it spells, when it is a plain one.
Cabe textoCabe(const Coluna& c, const QString& texto);
// The characters of the text that Windows-1252 (MariaDB's latin1) lacks, each once.
QString foraDoWindows1252(const QString& texto);

}  // namespace escrita
