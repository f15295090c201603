/*
 * Builds and binds parameterized SQL for the rows of a table. A Linha collects its columns: name,
 * placeholder, type, a value as text or as a scaled number, key and changed flags, or a raw SQL
 * expression. From these it writes insert, upsert, update and delete texts with ":name"
 * placeholders. Its values are bound to a channel through Valores in placeholder order, after
 * Envia_SQL and before Exec_SQL. ValoresNomeados binds by name for a text written by hand, and
 * Lote joins several rows into one upsert block, renaming placeholders per row and sharing equal
 * key values. The detalhe functions read columns back in the forms the mapping asks for.
 */
#include "framework/MapaLinha.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/ConversaoEstrita.h"
#include "framework/DateUtil.h"
#include "framework/LeituraCampos.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace MapaLinha {

// The decimal text of an integer, used for named integer values and for the row prefixes of a
// Lote.
QString textoInteiro(std::int64_t v) { return QString::number(v); }

const QString& nomeFixo(const char* nome) {
    // By the literal's address: a table's names are the same few texts on every row. The bytes
    // are kept beside the text, so that another text at the same address is told apart.
    struct Nome {
        std::string bytes;
        QString texto;
    };
    // One map per thread, so no lock is taken; the text is read as Latin-1.
    thread_local std::unordered_map<const char*, Nome> nomes;
    auto it = nomes.find(nome);
    // On the first sighting of an address the bytes and text are stored. Later, the same address
    // with the same bytes returns the stored text without converting it again.
    if (it == nomes.end())
        it = nomes.emplace(nome, Nome{nome, QString::fromLatin1(nome)}).first;
    else if (std::strcmp(it->second.bytes.c_str(), nome) != 0)
        it->second = Nome{nome, QString::fromLatin1(nome)};
    return it->second.texto;
}

// ---- Valores ------------------------------------------------------------------------------------

void Valores::add(int tipo, const QString& valor) {
    // Flag 1 goes only with the first value bound through this object; each later value passes 0.
    Instr_SQL(canal_, primeiro_ ? 1 : 0, tipo, valor);
    primeiro_ = false;
}

void Valores::add(const ColunaLinha& c) {
    // Long texts take their own call, with its own flag rule, before any number handling.
    if (c.longo) {
        longo(c.valor);
        return;
    }
    // Straight to the host library: a row binds a few dozen.
    const int primeiro = primeiro_ ? 1 : 0;
    primeiro_ = false;
    // A negative casas sends the value as text. Linha::numero always sets 0 or more, so its
    // columns go as an integer or a scaled decimal.
    if (c.casas < 0)
        Instr_SQL(canal_, primeiro, c.tipo, c.valor);
    else if (c.tipo == SQL_INTEIRO)
        Instr_SQLInteiro(canal_, primeiro, c.numero);
    else
        Instr_SQLDecimal(canal_, primeiro, c.numero, c.casas);
}

void Valores::inteiro(std::int64_t v) {
    Instr_SQLInteiro(canal_, primeiro_ ? 1 : 0, v);
    primeiro_ = false;
}

void Valores::texto(const QString& v) {
    add(SQL_TEXTO, v);
}

void Valores::decimal(Currency v, int casas) {
    // The amount goes as its raw integer with casas beside it, not as text.
    Instr_SQLDecimal(canal_, primeiro_ ? 1 : 0, v.raw(), casas);
    primeiro_ = false;
}

void Valores::longo(const QString& v) {
    // The flag of the long-text call is the value's position: 0 starts the values anew.
    Instr_SQLPChar(canal_, primeiro_ ? 0 : 1, v);
    primeiro_ = false;
}

// ---- ValoresNomeados ----------------------------------------------------------------------------

void ValoresNomeados::add(const QString& nome, int tipo, const QString& valor) {
    // Names compare case aside: a second value for ":Id" replaces the one given for ":ID".
    for (auto& v : valores_)
        if (v.first.compare(nome, Qt::CaseInsensitive) == 0) {
            v.second = {tipo, valor};
            return;
        }
    valores_.push_back({nome, {tipo, valor}});
}

void ValoresNomeados::inteiro(const QString& nome, std::int64_t v) {
    // Kept as text, because liga sends every named value through Instr_SQL as text with its type.
    add(nome, SQL_INTEIRO, textoInteiro(v));
}

void ValoresNomeados::texto(const QString& nome, const QString& v) {
    add(nome, SQL_TEXTO, v);
}

void ValoresNomeados::decimal(const QString& nome, Currency v, int casas) {
    // The amount becomes text with casas decimals here, since named values are bound as text.
    add(nome, SQL_DECIMAL, v.toString(casas));
}

void ValoresNomeados::data(const QString& nome, const QDate& v) {
    add(nome, SQL_DATA, DateUtil::textoData(v));
}

namespace {

// Calls `f(inicio, fim)` for each placeholder of the text, in order: the colon at `inicio`, the name
// up to `fim`. Quoted literals are skipped; a colon before a digit is no placeholder.
template <typename F>
void percorreMarcadores(const QString& sql, F&& f) {
    // Holds the quote character of the literal being skipped; it is null outside a literal.
    QChar aspa;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!aspa.isNull()) {
            // Only the same quote closes the literal. A backslash skips the next character, so an
            // escaped quote does not close it.
            if (c == aspa)
                aspa = QChar();
            else if (c == QLatin1Char('\\'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            aspa = c;
            continue;
        }
        if (c != QLatin1Char(':')) continue;
        // The name runs over letters, digits and underscores.
        qsizetype fim = i + 1;
        while (fim < sql.size() && (sql.at(fim).isLetterOrNumber() || sql.at(fim) == QLatin1Char('_')))
            ++fim;
        // A lone colon, or a colon before a digit (as in '10:30' outside quotes), is left as it
        // is.
        if (fim == i + 1 || sql.at(i + 1).isDigit()) continue;
        f(i, fim);
        // Resumes right after the name, because the loop's ++i lands on fim. In "::a" the first
        // colon is passed over and the second gives "a".
        i = fim - 1;
    }
}

}  // namespace

QStringList ValoresNomeados::NomesNaOrdem(const QString& sql) {
    QStringList nomes;
    percorreMarcadores(sql, [&](qsizetype inicio, qsizetype fim) {
        // The name comes without its colon, and a name used twice is listed once, at its first
        // place. "a = :x or b = :X" gives only "x".
        const QString nome = sql.mid(inicio + 1, fim - inicio - 1);
        if (!nomes.contains(nome, Qt::CaseInsensitive)) nomes << nome;
    });
    return nomes;
}

QString ValoresNomeados::TrocaMarcadores(const QString& sql,
                                         const std::function<QString(const QString&)>& troca) {
    QString out;
    out.reserve(sql.size());
    qsizetype copiado = 0;
    percorreMarcadores(sql, [&](qsizetype inicio, qsizetype fim) {
        // Copies the text between placeholders as it stands and puts troca's result for each
        // placeholder, colon included, in its place. Quoted literals are copied untouched.
        out += QStringView(sql).mid(copiado, inicio - copiado);
        out += troca(sql.mid(inicio, fim - inicio));
        copiado = fim;
    });
    out += QStringView(sql).mid(copiado);
    return out;
}

void ValoresNomeados::liga(int canal, const QString& sql) const {
    const QStringList nomes = NomesNaOrdem(sql);
    // A text without placeholders still makes one call, with SQL_SEM_PARAMETROS, which binds
    // nothing.
    if (nomes.isEmpty()) {
        Instr_SQL(canal, 1, SQL_SEM_PARAMETROS, QString());
        return;
    }
    // Values are bound in the order the names first appear. A name with no value raises only after
    // the names before it were bound.
    Valores v(canal);
    for (const QString& nome : nomes) {
        auto it = std::find_if(valores_.begin(), valores_.end(), [&](const auto& x) {
            return x.first.compare(nome, Qt::CaseInsensitive) == 0;
        });
        if (it == valores_.end()) throw Exception(QStringLiteral("Parâmetro sem valor: :") + nome);
        v.add(it->second.first, it->second.second);
    }
}

// ---- ColunaLinha --------------------------------------------------------------------------------

QString ColunaLinha::textoValor() const {
    // Text columns give their text and numeric ones the text of their number, so mesmosValores
    // finds a column given as "5" equal to one given the integer 5.
    if (casas < 0) return valor;
    return tipo == SQL_DECIMAL ? Currency::fromRaw(numero).toString(casas) : textoInteiro(numero);
}

// ---- Linha --------------------------------------------------------------------------------------

namespace {

constexpr std::size_t kColunasReservadas = 32;

// Emptied column vectors with their room (some 4 KB each, which the allocator serves slowly),
// kept for the thread's next rows. The flag, trivially destroyed, tells rows that go after the
// thread's keeper has gone not to use it.
thread_local bool livresEncerrados = false;
struct ColunasLivres {
    std::vector<std::vector<ColunaLinha>> vetores;
    ~ColunasLivres() { livresEncerrados = true; }
};
thread_local ColunasLivres livres;

}  // namespace

// Takes a spare vector from the thread's pool when there is one, keeping its room, instead of
// reserving anew.
Linha::Linha(QString tabela) : tabela_(std::move(tabela)) {
    // Most rows have a few dozen columns: room for them at once, not a move of all on each growth.
    if (!livresEncerrados && !livres.vetores.empty()) {
        colunas_ = std::move(livres.vetores.back());
        livres.vetores.pop_back();
        return;
    }
    colunas_.reserve(kColunasReservadas);
}

Linha::~Linha() {
    // Gives its vector back only while the pool lives, only if it has room for at least 32
    // columns, and only while fewer than 8 wait; otherwise the vector is freed with the row.
    if (livresEncerrados || colunas_.capacity() < kColunasReservadas || livres.vetores.size() >= 8) return;
    colunas_.clear();
    livres.vetores.push_back(std::move(colunas_));
}

Linha& Linha::acrescenta(ColunaLinha c) {
    // An empty placeholder name takes the column's name, so a column "valor" goes as ":valor".
    if (c.parametro.isEmpty()) c.parametro = c.coluna;
    colunas_.push_back(std::move(c));
    return *this;
}

namespace {
ColunaLinha nova(const QString& coluna, const QString& parametro, int tipo, const QString& valor) {
    ColunaLinha c;
    c.coluna = coluna;
    c.parametro = parametro;
    c.tipo = tipo;
    c.valor = valor;
    return c;
}
}  // namespace

// The returned reference holds only until the next column is added, since the vector may grow.
ColunaLinha& Linha::novaColuna(const QString& coluna, const QString& parametro, int tipo) {
    // Made in place, its names copied as it is made (a copy costs less than an assignment): a
    // row of a posting has a few dozen columns.
    return colunas_.emplace_back(coluna, parametro.isEmpty() ? coluna : parametro, tipo);
}

Linha& Linha::valor(const QString& coluna, const QString& parametro, int tipo, QString valor) {
    novaColuna(coluna, parametro, tipo).valor = std::move(valor);
    return *this;
}

Linha& Linha::numero(const QString& coluna, const QString& parametro, int tipo, std::int64_t numero, int casas) {
    // Bound as a number by the host library: no text per value.
    ColunaLinha& c = novaColuna(coluna, parametro, tipo);
    c.numero = numero;
    // A negative casas is raised to 0, because Valores::add reads a negative casas as a text
    // value.
    c.casas = std::max(casas, 0);
    return *this;
}

Linha& Linha::inteiro(const QString& coluna, const QString& parametro, std::int64_t v) {
    return numero(coluna, parametro, SQL_INTEIRO, v, 0);
}

Linha& Linha::inteiro(const QString& coluna, const QString& parametro, const QString& v) {
    return valor(coluna, parametro, SQL_INTEIRO, v);
}

// Literal names go through nomeFixo, so rows built from the same literals share their name texts,
// which mesmoTexto and mesmoNome compare by address first.
Linha& Linha::inteiro(const char* coluna, const char* parametro, std::int64_t v) {
    return numero(nomeFixo(coluna), nomeFixo(parametro), SQL_INTEIRO, v, 0);
}

Linha& Linha::inteiro(const char* coluna, const char* parametro, const QString& v) {
    return valor(nomeFixo(coluna), nomeFixo(parametro), SQL_INTEIRO, v);
}

Linha& Linha::texto(const char* coluna, const char* parametro, const QString& v) {
    return valor(nomeFixo(coluna), nomeFixo(parametro), SQL_TEXTO, v);
}

Linha& Linha::data(const char* coluna, const char* parametro, const QDate& v) {
    return valor(nomeFixo(coluna), nomeFixo(parametro), SQL_DATA, DateUtil::textoData(v));
}

Linha& Linha::data(const char* coluna, const char* parametro, const QString& v) {
    return valor(nomeFixo(coluna), nomeFixo(parametro), SQL_DATA, v);
}

Linha& Linha::decimal(const char* coluna, const char* parametro, Currency v, int casas) {
    return numero(nomeFixo(coluna), nomeFixo(parametro), SQL_DECIMAL, v.raw(), casas);
}

Linha& Linha::texto(const QString& coluna, const QString& parametro, const QString& v) {
    return valor(coluna, parametro, SQL_TEXTO, v);
}

Linha& Linha::longo(const QString& coluna, const QString& parametro, const QString& v) {
    // Marked long so that binding uses the long-text call; Lote also never shares a long key value
    // between rows.
    ColunaLinha c = nova(coluna, parametro, SQL_TEXTO, v);
    c.longo = true;
    return acrescenta(std::move(c));
}

Linha& Linha::decimal(const QString& coluna, const QString& parametro, Currency v, int casas) {
    return numero(coluna, parametro, SQL_DECIMAL, v.raw(), casas);
}

Linha& Linha::decimal(const QString& coluna, const QString& parametro, const QString& v) {
    return valor(coluna, parametro, SQL_DECIMAL, v);
}

Linha& Linha::flag(const QString& coluna, const QString& parametro, bool v) {
    // The flag goes as the text "1" or "0", typed as text.
    return texto(coluna, parametro, v ? QStringLiteral("1") : QStringLiteral("0"));
}

Linha& Linha::data(const QString& coluna, const QString& parametro, const QDate& v) {
    return valor(coluna, parametro, SQL_DATA, DateUtil::textoData(v));
}

Linha& Linha::data(const QString& coluna, const QString& parametro, const QString& v) {
    return valor(coluna, parametro, SQL_DATA, v);
}

Linha& Linha::dataHora(const QString& coluna, const QString& parametro, const QDateTime& v) {
    return valor(coluna, parametro, SQL_DATAHORA, DateUtil::textoDataHora(v));
}

Linha& Linha::nulo(const QString& coluna, const QString& parametro) {
    // Bound with SQL_NULO and an empty text.
    return valor(coluna, parametro, SQL_NULO, QString());
}

Linha& Linha::expressao(const QString& coluna, const QString& sql) {
    // The SQL text stands where the placeholder would be in every statement, and the column binds
    // no value.
    ColunaLinha c = nova(coluna, coluna, SQL_SEM_PARAMETROS, QString());
    c.expressao = sql;
    return acrescenta(std::move(c));
}

Linha& Linha::chave() {
    // Marks every column added so far as a key; columns added later are not marked.
    for (auto& c : colunas_) c.chave = true;
    return *this;
}

Linha& Linha::mudou(bool v) {
    // Applies to the last column added only; on an empty row it does nothing. naChave below
    // follows the same rule.
    if (!colunas_.empty()) colunas_.back().mudou = v;
    return *this;
}

Linha& Linha::naChave() {
    if (!colunas_.empty()) colunas_.back().chave = true;
    return *this;
}

namespace {

QString marcador(const ColunaLinha& c) {
    // An expression replaces the placeholder; otherwise the placeholder is ":" followed by the
    // placeholder name.
    return c.expressao.isEmpty() ? QLatin1Char(':') + c.parametro : c.expressao;
}

QString atribuicao(const ColunaLinha& c) {
    return c.coluna + QStringLiteral(" = ") + marcador(c);
}

}  // namespace

QString Linha::sqlInsert(bool ignorarDuplicada) const {
    // Built in one text: a posting sends one per row.
    QString sql;
    sql.reserve(32 + tabela_.size() + static_cast<qsizetype>(colunas_.size()) * 40);
    // "insert ignore" skips a row that meets a duplicate key instead of failing.
    sql += ignorarDuplicada ? QLatin1String("insert ignore into ") : QLatin1String("insert into ");
    sql += tabela_;
    sql += QLatin1String(" (");
    for (std::size_t i = 0; i < colunas_.size(); ++i) {
        if (i > 0) sql += QLatin1String(", ");
        sql += colunas_[i].coluna;
    }
    sql += QLatin1String(") values (");
    for (std::size_t i = 0; i < colunas_.size(); ++i) {
        if (i > 0) sql += QLatin1String(", ");
        const ColunaLinha& c = colunas_[i];
        // Column order here is the order liga binds in when chaveNoFim is false.
        if (c.expressao.isEmpty()) {
            sql += QLatin1Char(':');
            sql += c.parametro;
        } else {
            sql += c.expressao;
        }
    }
    sql += QLatin1Char(')');
    return sql;
}

QString Linha::atribuicoes(const std::function<bool(const ColunaLinha&)>& filtro) const {
    QStringList partes;
    for (const auto& c : colunas_)
        if (filtro(c)) partes << atribuicao(c);
    return partes.join(QStringLiteral(", "));
}

QString Linha::sqlInsertOuAtualiza() const {
    // Every non-key column is assigned again from its own placeholder, so each of these names
    // appears twice in the text: once in values and once in the update.
    QString update = atribuicoes([](const ColunaLinha& c) { return !c.chave; });
    // A row of key columns only: meeting it changes nothing.
    if (update.isEmpty() && !colunas_.empty()) update = atribuicao(colunas_.front());
    return sqlInsert() + QStringLiteral(" on duplicate key update ") + update;
}

QString Linha::sqlInsertOuAtualizaMudadas(const QString& sempre) const {
    const QString mudadas = atribuicoes([](const ColunaLinha& c) { return c.mudou && !c.chave; });
    // sempre is placed first with no check, so it must itself be assignments; changed non-key
    // columns follow after a comma.
    return sqlInsert() + QStringLiteral(" on duplicate key update ") + sempre +
           (mudadas.isEmpty() ? QString() : QStringLiteral(", ") + mudadas);
}

QString Linha::ondeChave() const {
    QStringList chave;
    for (const auto& c : colunas_)
        if (c.chave) chave << atribuicao(c);
    // Without key columns there is no where clause, so the delete and updates built on it reach
    // every row of the table.
    return chave.isEmpty() ? QString() : QStringLiteral(" where ") + chave.join(QStringLiteral(" and "));
}

QString Linha::sqlUpdateMudadas() const {
    const QString mudadas = atribuicoes([](const ColunaLinha& c) { return c.mudou && !c.chave; });
    // With nothing changed the text is empty, and atualizaMudadas then sends nothing and returns
    // 0.
    if (mudadas.isEmpty()) return QString();
    return QStringLiteral("update ") + tabela_ + QStringLiteral(" set ") + mudadas + ondeChave();
}

QString Linha::sqlDelete() const {
    return QStringLiteral("delete from ") + tabela_ + ondeChave();
}

QString Linha::sqlUpdate(const QString& atribuicoesDadas) const {
    // Given assignments replace the non-key ones, and the key still forms the where clause.
    return QStringLiteral("update ") + tabela_ + QStringLiteral(" set ") +
           (atribuicoesDadas.isEmpty() ? atribuicoes([](const ColunaLinha& c) { return !c.chave; })
                                       : atribuicoesDadas) +
           ondeChave();
}

void Linha::liga(int canal, bool chaveNoFim) const {
    Valores v(canal);
    liga(v, chaveNoFim);
}

// With chaveNoFim, non-key columns bind first and key columns after them, the order of an update
// text whose where clause comes last. Expression columns bind nothing.
void Linha::liga(Valores& v, bool chaveNoFim) const {
    auto liga1 = [&](const ColunaLinha& c) {
        if (c.expressao.isEmpty()) v.add(c);
    };
    for (const auto& c : colunas_)
        if (!chaveNoFim || !c.chave) liga1(c);
    if (chaveNoFim)
        for (const auto& c : colunas_)
            if (c.chave) liga1(c);
}

bool Linha::mesmosValores(const Linha& outra) const {
    // Same number of columns, with the same names and types in the same order and the same value
    // text. Key and changed flags and placeholder names are not compared.
    return std::equal(colunas_.begin(), colunas_.end(), outra.colunas_.begin(), outra.colunas_.end(),
                      [](const ColunaLinha& a, const ColunaLinha& b) {
                          return a.coluna == b.coluna && a.tipo == b.tipo && a.textoValor() == b.textoValor();
                      });
}

int Linha::atualizaMudadas(int canal) const {
    const QString sql = sqlUpdateMudadas();
    if (sql.isEmpty()) return 0;
    Envia_SQL(sql);
    // Binds changed non-key columns and then key columns, the order of their placeholders in
    // sqlUpdateMudadas, and returns the host library's count of affected rows.
    Valores v(canal);
    for (const auto& c : colunas_)
        if (c.mudou && !c.chave && c.expressao.isEmpty()) v.add(c);
    for (const auto& c : colunas_)
        if (c.chave && c.expressao.isEmpty()) v.add(c);
    Exec_SQL(canal, EXEC_EXECUTAR);
    return Get_LastColunas_Afetadas(canal);
}

int Linha::apaga(int canal) const {
    Envia_SQL(sqlDelete());
    Valores v(canal);
    for (const auto& c : colunas_)
        if (c.chave && c.expressao.isEmpty()) v.add(c);
    // A key of expressions alone binds nothing: the text goes as it is.
    if (std::none_of(colunas_.begin(), colunas_.end(),
                     [](const ColunaLinha& c) { return c.chave && c.expressao.isEmpty(); }))
        v.add(SQL_SEM_PARAMETROS, QString());
    Exec_SQL(canal, EXEC_EXECUTAR);
    return Get_LastColunas_Afetadas(canal);
}

QString Linha::executa(int canal, const QString& sql) const {
    // Sends the text, binds every value in column order and runs it; the text goes back to the
    // caller.
    Envia_SQL(sql);
    liga(canal);
    Exec_SQL(canal, EXEC_EXECUTAR);
    return sql;
}

QString Linha::insere(int canal, bool ignorarDuplicada) const {
    return executa(canal, sqlInsert(ignorarDuplicada));
}

QString Linha::insereOuAtualiza(int canal) const {
    return executa(canal, sqlInsertOuAtualiza());
}

QString Linha::insere(int canal, QString& guardado) const {
    // guardado keeps the text across rows: it is built on the first call and reused as it is, so
    // later rows must have the same columns, placeholders and expressions.
    if (guardado.isEmpty()) guardado = sqlInsert();
    return executa(canal, guardado);
}

QString Linha::insereOuAtualiza(int canal, QString& guardado) const {
    if (guardado.isEmpty()) guardado = sqlInsertOuAtualiza();
    return executa(canal, guardado);
}

QString Linha::atualiza(int canal, const QString& atribuicoesDadas) const {
    const QString sql = sqlUpdate(atribuicoesDadas);
    Envia_SQL(sql);
    // Key values bind last, matching the where clause at the end of the update text.
    liga(canal, true);
    Exec_SQL(canal, EXEC_EXECUTAR);
    return sql;
}

QString Linha::atualiza(int canal, QString& guardado) const {
    if (guardado.isEmpty()) guardado = sqlUpdate();
    Envia_SQL(guardado);
    liga(canal, true);
    Exec_SQL(canal, EXEC_EXECUTAR);
    return guardado;
}

// ---- Lote ---------------------------------------------------------------------------------------

namespace {
// Placeholder names compare case aside; names made once (nomeFixo) share their text, and most
// others are told apart by their length or are written alike.
bool mesmoNome(const QString& a, const QString& b) {
    return a.constData() == b.constData() ||
           (a.size() == b.size() && (a == b || a.compare(b, Qt::CaseInsensitive) == 0));
}
}  // namespace

void Lote::insereOuAtualiza(Linha l) {
    // Row n's placeholders become "l<n>_<name>" when the text is built, but for key values that
    // meet no other value under their name; here only which ones and which values are bound.
    if (marcas_.empty()) {
        marcas_.reserve(64);
        linhas_.reserve(4);
        inicio_.reserve(4);
        chaves_.reserve(16);
    }
    // inicio_ keeps the index in marcas_ where each row's marks begin, one mark per column.
    inicio_.push_back(marcas_.size());
    // A key this row gave itself stands in `l` until the row joins the others.
    const auto chave = [&](Posicao k) -> const ColunaLinha& {
        // A position whose row index equals linhas_.size() is the row being added, still in l.
        return k.linha < linhas_.size() ? linhas_[k.linha].colunas_[k.coluna] : l.colunas_[k.coluna];
    };
    for (std::size_t j = 0; j < l.colunas_.size(); ++j) {
        const ColunaLinha& c = l.colunas_[j];
        const bool novo = c.expressao.isEmpty();
        if (c.chave && novo) {
            const auto it = std::find_if(chaves_.begin(), chaves_.end(),
                                         [&](Posicao k) { return mesmoNome(chave(k).parametro, c.parametro); });
            if (it == chaves_.end()) {
                // The first key with this name is bound under its plain name, not renamed, so that
                // later rows can share it.
                chaves_.push_back({linhas_.size(), j});
                marcas_.push_back(kLiga);
                continue;
            }
            const ColunaLinha& k = chave(*it);
            // The same type, scale, number and text as the first key of this name: no value is
            // bound and the placeholder is not renamed, so it reads the first row's value. Two
            // rows with key id 7 both use ":id".
            if (k.tipo == c.tipo && k.casas == c.casas && k.numero == c.numero && k.valor == c.valor &&
                !c.longo) {
                marcas_.push_back(0);
                continue;
            }
        }
        // A non-key column, or a key whose value differs, is renamed and is bound unless it is an
        // expression. Row 2 with id 8 binds ":l2_id".
        marcas_.push_back(static_cast<std::uint8_t>((novo ? kLiga : 0) | kRenomeia));
    }
    // The row moves in only now, because the chave lambda reads the current row's keys from l.
    linhas_.push_back(std::move(l));
}

Linha Lote::comNomes(std::size_t i) const {
    Linha l = linhas_[i];
    // Row index 1 gives the prefix "l2_", so "nome" becomes "l2_nome"; unmarked placeholders stay
    // plain.
    const QString prefixo = QLatin1Char('l') + textoInteiro(static_cast<std::int64_t>(i) + 1) + QLatin1Char('_');
    for (std::size_t j = 0; j < l.colunas_.size(); ++j)
        if (marcas_[inicio_[i] + j] & kRenomeia) l.colunas_[j].parametro = prefixo + l.colunas_[j].parametro;
    return l;
}

namespace {

// The row's insert, then an update that takes again the values the insert gave ("a = values(a)"):
// each value is named and sent once.
QString insereOuAtualizaComValues(const Linha& l, const std::vector<ColunaLinha>& colunas) {
    QStringList partes;
    for (const auto& c : colunas)
        if (!c.chave) partes << c.coluna + QStringLiteral(" = values(") + c.coluna + QLatin1Char(')');
    // A row of key columns only: meeting it changes nothing.
    if (partes.isEmpty() && !colunas.empty())
        partes << colunas.front().coluna + QStringLiteral(" = values(") + colunas.front().coluna +
                      QLatin1Char(')');
    // With the update reading values(...), each value is bound only once, in the insert.
    return l.sqlInsert() + QStringLiteral(" on duplicate key update ") + partes.join(QStringLiteral(", "));
}

}  // namespace

QString Lote::sql() const {
    // A single row needs no block: its upsert goes alone.
    if (linhas_.size() == 1) {
        const Linha l = comNomes(0);
        return insereOuAtualizaComValues(l, l.colunas_);
    }
    // No rows give an empty text, and executa then sends nothing.
    if (linhas_.empty()) return QString();
    // The server keeps only the last inner statement's warnings, where the host library looks for
    // a number clamped to its column: such a warning (1264, 1366) ends the batch as an error.
    QString s = QStringLiteral(
        "begin not atomic declare mrq_numero int; declare mrq_texto varchar(512); "
        "declare exit handler for 1264, 1366 begin "
        "get diagnostics condition 1 mrq_numero = mysql_errno, mrq_texto = message_text; "
        "signal sqlstate 'HY000' set mysql_errno = mrq_numero, message_text = mrq_texto; end; ");
    // Each row's upsert ends with "; " inside the block. Values bind row after row and column
    // after column, as in Lote::executa.
    for (std::size_t i = 0; i < linhas_.size(); ++i) {
        const Linha l = comNomes(i);
        s += insereOuAtualizaComValues(l, l.colunas_) + QStringLiteral("; ");
    }
    return s + QStringLiteral("end");
}

std::size_t Lote::hashForma() const {
    // Cheap on purpose (names by their length and last letter): equal shapes hash alike, and
    // mesmaForma tells apart the few that meet.
    std::size_t h = linhas_.size();
    // Folds each value into h with shifts and a fixed constant, so the order of the values changes
    // the result.
    const auto mistura = [&h](std::size_t x) { h ^= x + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    const auto nome = [](const QString& s) -> std::size_t {
        return (static_cast<std::size_t>(s.size()) << 16) | (s.isEmpty() ? 0u : s.back().unicode());
    };
    std::size_t k = 0;
    for (const Linha& l : linhas_) {
        mistura(nome(l.tabela_));
        for (const ColunaLinha& c : l.colunas_)
            mistura(nome(c.coluna) ^ ((c.chave ? 1u : 0u) | (std::size_t{marcas_[k++]} << 1)) << 24);
    }
    return h;
}

namespace {
// Names made once (nomeFixo) are the same text: told equal by their address first (two null
// texts share the null address), inline, as a batch compares some fifty names a row.
[[gnu::always_inline]] inline bool mesmoTexto(const QString& a, const QString& b) {
    if (a.size() != b.size()) return false;
    return a.data_ptr().data() == b.data_ptr().data() || a == b;
}
}  // namespace

bool Lote::mesmaForma(const Lote& outro) const {
    // Equal marks and row starts mean that every row binds and renames the same columns. Values
    // are not compared, so a text built from one batch can be run with another's values through
    // executa(canal, texto).
    if (linhas_.size() != outro.linhas_.size() || marcas_ != outro.marcas_ || inicio_ != outro.inicio_)
        return false;
    for (std::size_t i = 0; i < linhas_.size(); ++i) {
        const Linha& a = linhas_[i];
        const Linha& b = outro.linhas_[i];
        if (!mesmoTexto(a.tabela_, b.tabela_) || a.colunas_.size() != b.colunas_.size()) return false;
        for (std::size_t j = 0; j < a.colunas_.size(); ++j) {
            const ColunaLinha& x = a.colunas_[j];
            const ColunaLinha& y = b.colunas_[j];
            if (x.chave != y.chave || !mesmoTexto(x.coluna, y.coluna) || !mesmoTexto(x.parametro, y.parametro) ||
                !mesmoTexto(x.expressao, y.expressao))
                return false;
        }
    }
    return true;
}

QString Lote::executa(int canal) const {
    if (linhas_.empty()) return QString();
    return executa(canal, sql());
}

QString Lote::executa(int canal, const QString& texto) const {
    if (linhas_.empty()) return QString();
    Envia_SQL(texto);
    // Each row names its placeholders first in column order, and the rows follow one another.
    Valores v(canal);
    // k walks marcas_ in the order insereOuAtualiza filled it. Only columns marked to bind are
    // bound, so shared key values and expressions are skipped.
    std::size_t k = 0;
    for (const Linha& l : linhas_)
        for (const ColunaLinha& c : l.colunas_)
            if (marcas_[k++] & kLiga) v.add(c);
    Exec_SQL(canal, EXEC_EXECUTAR);
    return texto;
}

QString Lote::executaCadaUma(int canal) const {
    QString texto;
    // Each row runs as its own statement with its renamed placeholders, and the last text sent is
    // returned; with no rows the text is empty.
    for (std::size_t i = 0; i < linhas_.size(); ++i) {
        const Linha l = comNomes(i);
        texto = l.executa(canal, insereOuAtualizaComValues(l, l.colunas_));
    }
    return texto;
}

// ---- reading fields -----------------------------------------------------------------------------

namespace detalhe {

int casasDe(Forma f) {
    // Dec3 gives 3 decimals, Dec4 and DecCurto 4, Dec10 10, and every other form 2.
    switch (f) {
        case Forma::Dec3:
            return 3;
        case Forma::Dec4:
        case Forma::DecCurto:
            return 4;
        case Forma::Dec10:
            return 10;
        default:
            return 2;
    }
}

QString duplo10(double v) {
    // Always 10 decimals in fixed notation: 0.5 gives "0.5000000000".
    return QString::number(v, 'f', 10);
}

Currency leMoeda(int canal, const QString& coluna, Leitura modo) {
    // Estrita raises on anything that is not an amount, VazioZero gives 0 only for an empty text,
    // and any other mode gives 0 for anything that is not an amount.
    switch (modo) {
        case Leitura::Estrita:
            return LeituraCampos::Moeda(canal, coluna);
        case Leitura::VazioZero:
            return LeituraCampos::MoedaVazio(canal, coluna);
        default:
            return LeituraCampos::MoedaBranda(canal, coluna);
    }
}

const int kTipoTexto = SQL_TEXTO;

std::int64_t leInteiroVazio(int canal, const QString& coluna, std::int64_t seVazio) {
    const QString texto = Ret_Parametro(canal, coluna);
    // A blank text counts as empty; otherwise the read is strict over 64 bits, with no 32-bit
    // limit.
    return texto.trimmed().isEmpty() ? seVazio : Converte_InteiroEstrito(texto);
}

Currency leMoedaVazio(int canal, const QString& coluna, std::int64_t seVazio) {
    const QString texto = Ret_Parametro(canal, coluna);
    // Unlike MoedaVazio, a blank text counts as empty, and seVazio is given as a whole amount.
    return texto.trimmed().isEmpty() ? Currency::fromInteger(seVazio) : LeituraCampos::MoedaEstrita(texto);
}

std::int64_t leInteiroPadrao(int canal, const QString& coluna, std::int64_t padrao) {
    return LeituraCampos::Inteiro64Padrao(canal, coluna, padrao);
}

Currency leMoedaPadrao(int canal, const QString& coluna, std::int64_t padrao) {
    const QString texto = Ret_Parametro(canal, coluna);
    const auto v = Currency::parse(texto, u'.');
    // Lenient: a blank or unreadable text gives padrao as a whole amount.
    return v && !texto.trimmed().isEmpty() ? *v : Currency::fromInteger(padrao);
}

std::int64_t leInteiro(int canal, const QString& coluna, Leitura modo) {
    // Every mode reads 64 bits; the lenient one gives 0 for anything that is not a number.
    switch (modo) {
        case Leitura::Estrita:
            return LeituraCampos::Inteiro64(canal, coluna);
        case Leitura::VazioZero:
            return leInteiroVazio(canal, coluna, 0);
        default:
            return LeituraCampos::Inteiro64Padrao(canal, coluna, 0);
    }
}

QString leTexto(int canal, const QString& coluna, Forma forma) {
    // Texto255 cuts at 255 characters and TextoLongo reads through the long call. Any other form
    // takes the column text as Ret_Parametro gives it.
    if (forma == Forma::Texto255) return LeituraCampos::Texto(canal, coluna);
    return forma == Forma::TextoLongo ? LeituraCampos::TextoLongo(canal, coluna)
                                      : Ret_Parametro(canal, coluna);
}

bool leFlag(int canal, const QString& coluna) {
    // True only for "1"; leLogico below is strict and also takes the words True and False.
    return LeituraCampos::Flag(canal, coluna);
}

bool leLogico(int canal, const QString& coluna) {
    return LeituraCampos::FlagEstrita(canal, coluna);
}

double leDuplo(int canal, const QString& coluna) {
    return LeituraCampos::DuploOuZero(Ret_Parametro(canal, coluna));
}

double leDuploEstrito(int canal, const QString& coluna) {
    const QString texto = Ret_Parametro(canal, coluna);
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);
    // Unlike leDuplo, which gives 0, any text that is not a number raises here, the empty text
    // included.
    if (!ok) throw Exception(QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(texto));
    return v;
}

QDate leData(int canal, const QString& coluna) {
    return LeituraCampos::DataOuNula(canal, coluna);
}

QDate leDataGuardada(int canal, const QString& coluna, Leitura modo) {
    const QString texto = Ret_Parametro(canal, coluna);
    const QDate d = DateUtil::dataDeTexto(texto);
    // Only the strict mode raises, and only for a non-empty text. An empty text gives the null
    // date in every mode, and the other modes give it for any bad text.
    if (!d.isValid() && modo == Leitura::Estrita && !texto.isEmpty())
        throw Exception(QStringLiteral("'%1' não é uma data válida").arg(texto));
    return d.isValid() ? d : QDate();
}

QDateTime leMomento(int canal, const QString& coluna, Forma forma, bool guardada, Leitura modo) {
    // DataHora forms read date and time. Other forms read a date and give it at midnight, and an
    // invalid read gives a null QDateTime.
    if (forma == Forma::DataHora) {
        const QDateTime d = DateUtil::dataHoraDeTexto(Ret_Parametro(canal, coluna));
        return d.isValid() ? d : QDateTime();
    }
    const QDate d = guardada ? leDataGuardada(canal, coluna, modo) : leData(canal, coluna);
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

void momento(Linha& l, const QString& coluna, const QString& parametro, const QDateTime& v, Forma forma) {
    // Only DataHora forms keep the time; every other form writes the date alone.
    if (forma == Forma::DataHora)
        l.dataHora(coluna, parametro, v);
    else
        l.data(coluna, parametro, v.date());
}

void decimalCurto(Linha& l, const QString& coluna, const QString& parametro, Currency v) {
    // The amount goes as the text Texto_DecimalCurto makes, typed as a decimal.
    l.decimal(coluna, parametro, Texto_DecimalCurto(v));
}

}  // namespace detalhe

}  // namespace MapaLinha
