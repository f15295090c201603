#include "platform/host/EscritaColunas.h"

#include <QHash>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/codec/Win1252.h"

namespace escrita {

namespace {

// ---- the statement's tokens ---------------------------------------------------------------------

struct Token {
    enum class Tipo : std::uint8_t { Palavra, Nome, Literal, Numero, Marcador, Simbolo };
    Tipo tipo;
    QByteArrayView texto;  // a word as written, a quoted name without its quotes, a symbol
    int marcador = -1;     // the placeholder's number in the text
};

bool letra(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || c == '_' || c == '$';
}
bool digito(char c) {
    return c >= '0' && c <= '9';
}
bool branco(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

qsizetype fimCitado(QByteArrayView s, qsizetype i) {
    const char aspa = s[i++];
    while (i < s.size()) {
        if (s[i] == '\\' && aspa != '`') {
            i += 2;
            continue;
        }
        if (s[i] == aspa) {
            if (i + 1 < s.size() && s[i + 1] == aspa) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return s.size();
}

qsizetype fimComentario(QByteArrayView s, qsizetype i) {
    const qsizetype n = s.size();
    const char c = s[i];
    if (c == '#' || (c == '-' && i + 2 < n && s[i + 1] == '-' && branco(s[i + 2]))) {
        const qsizetype fim = s.sliced(i).indexOf('\n');
        return fim < 0 ? n : i + fim;
    }
    if (c == '/' && i + 1 < n && s[i + 1] == '*') {
        const qsizetype fim = s.sliced(i + 2).indexOf("*/");
        return fim < 0 ? n : i + 2 + fim + 2;
    }
    return -1;
}

namespace {

// The tokens of the text; the placeholders (given by their bytes) are tokens of their own.
std::vector<Token> tokens(QByteArrayView s, const std::vector<Marcador>& marcadores) {
    std::vector<Token> t;
    std::size_t proximo = 0;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        // A placeholder the scan stepped over (inside a comment) stays Incerto.
        while (proximo < marcadores.size() && marcadores[proximo].inicio < i) ++proximo;
        if (proximo < marcadores.size() && i == marcadores[proximo].inicio) {
            t.push_back(
                {Token::Tipo::Marcador, s.sliced(i, marcadores[proximo].fim - i), static_cast<int>(proximo)});
            i = marcadores[proximo++].fim;
            continue;
        }
        const char c = s[i];
        if (const qsizetype fim = fimComentario(s, i); fim >= 0) {
            i = fim;
        } else if (branco(c)) {
            ++i;
        } else if (c == '\'' || c == '"' || c == '`') {
            const qsizetype fim = fimCitado(s, i);
            if (c == '`')
                t.push_back({Token::Tipo::Nome, s.sliced(i + 1, std::max<qsizetype>(fim - i - 2, 0))});
            else
                t.push_back({Token::Tipo::Literal, s.sliced(i, fim - i)});
            i = fim;
        } else if (digito(c)) {
            const qsizetype inicio = i;
            while (i < n && (digito(s[i]) || letra(s[i]) || s[i] == '.')) ++i;
            t.push_back({Token::Tipo::Numero, s.sliced(inicio, i - inicio)});
        } else if (letra(c)) {
            const qsizetype inicio = i;
            while (i < n && (letra(s[i]) || digito(s[i]))) ++i;
            t.push_back({Token::Tipo::Palavra, s.sliced(inicio, i - inicio)});
        } else {
            t.push_back({Token::Tipo::Simbolo, s.sliced(i, 1)});
            ++i;
        }
    }
    return t;
}

bool palavra(const Token& t, const char* p) {
    return t.tipo == Token::Tipo::Palavra && t.texto.compare(QByteArrayView(p), Qt::CaseInsensitive) == 0;
}
bool simbolo(const Token& t, char c) {
    return t.tipo == Token::Tipo::Simbolo && t.texto[0] == c;
}

// ---- the statements ----------------------------------------------------------------------------

// Reads one statement, tokens [i, fim), marking where its placeholders go.
class Leitor {
public:
    Leitor(const std::vector<Token>& t, Analise& a) : t_(t), a_(a) {}

    void instrucao(std::size_t i, std::size_t fim) {
        fim_ = fim;
        if (i >= fim) return;
        if (palavra(t_[i], "insert") || palavra(t_[i], "replace"))
            insercao(i + 1);
        else if (palavra(t_[i], "update"))
            atualizacao(i + 1);
        else if (palavra(t_[i], "select"))
            comparados(i + 1);  // a query stores nothing (a prepared one is run by "execute")
    }

private:
    bool tem(std::size_t i) const { return i < fim_; }

    void pulaModificadores(std::size_t& i) const {
        while (tem(i) && (palavra(t_[i], "low_priority") || palavra(t_[i], "delayed") ||
                          palavra(t_[i], "high_priority") || palavra(t_[i], "ignore")))
            ++i;
    }

    // A name, plain or quoted.
    bool nome(std::size_t i) const {
        return tem(i) && (t_[i].tipo == Token::Tipo::Nome || t_[i].tipo == Token::Tipo::Palavra);
    }

    // "t" or "db.t" at i; the table's index, i past it; -1 when there is none.
    int tabela(std::size_t& i) {
        if (!nome(i)) return -1;
        QByteArray n = t_[i].texto.toByteArray().toLower();
        ++i;
        if (tem(i + 1) && simbolo(t_[i], '.') && nome(i + 1)) {
            n += '.' + t_[i + 1].texto.toByteArray().toLower();
            i += 2;
        }
        const auto it = std::find(a_.tabelas.begin(), a_.tabelas.end(), n);
        if (it != a_.tabelas.end()) return static_cast<int>(it - a_.tabelas.begin());
        a_.tabelas.push_back(n);
        return static_cast<int>(a_.tabelas.size()) - 1;
    }

    // A column, "c" or "x.c", at i; i past it; empty when there is none.
    QByteArray coluna(std::size_t& i) const {
        if (!nome(i)) return {};
        QByteArrayView n = t_[i].texto;
        ++i;
        while (tem(i + 1) && simbolo(t_[i], '.') && nome(i + 1)) {
            n = t_[i + 1].texto;
            i += 2;
        }
        return n.toByteArray().toLower();
    }

    // The end of the expression that starts at i: the next comma or closing parenthesis outside
    // parentheses, or a word of `fins` outside them.
    std::size_t fimExpressao(std::size_t i, std::initializer_list<const char*> fins = {}) const {
        int nivel = 0;
        for (; tem(i); ++i) {
            if (simbolo(t_[i], '(')) {
                ++nivel;
            } else if (simbolo(t_[i], ')')) {
                if (nivel-- == 0) return i;
            } else if (nivel == 0) {
                if (simbolo(t_[i], ',') || simbolo(t_[i], ';')) return i;
                for (const char* f : fins)
                    if (palavra(t_[i], f)) return i;
            }
        }
        return i;
    }

    // An expression [i, fim) that is one placeholder alone goes into the column as it is.
    void valor(std::size_t i, std::size_t fim, int tab, const QByteArray& col, int ordinal) {
        if (fim != i + 1 || t_[i].tipo != Token::Tipo::Marcador) return;
        Destino& d = a_.destinos[static_cast<std::size_t>(t_[i].marcador)];
        d.tipo = Destino::Tipo::Coluna;
        d.tabela = tab;
        d.coluna = col;
        d.ordinal = ordinal;
    }

    void comparados(std::size_t i) {
        for (; tem(i); ++i)
            if (t_[i].tipo == Token::Tipo::Marcador)
                a_.destinos[static_cast<std::size_t>(t_[i].marcador)].tipo = Destino::Tipo::Comparado;
    }

    // "c = v, x.d = w ..." from i up to a word of `fins`; i past it. False when it reads otherwise.
    bool atribuicoes(std::size_t& i, int tab, std::initializer_list<const char*> fins) {
        for (;;) {
            const QByteArray col = coluna(i);
            if (col.isEmpty() || !tem(i) || !simbolo(t_[i], '=')) return false;
            const std::size_t fim = fimExpressao(++i, fins);
            valor(i, fim, tab, col, -1);
            i = fim;
            if (!tem(i) || !simbolo(t_[i], ',')) return true;
            ++i;
        }
    }

    void insercao(std::size_t i) {
        pulaModificadores(i);
        if (tem(i) && palavra(t_[i], "into")) ++i;
        const int tab = tabela(i);
        if (tab < 0) return;
        std::vector<QByteArray> colunas;
        bool comLista = false;
        if (tem(i) && simbolo(t_[i], '(')) {
            comLista = true;
            for (++i;;) {
                QByteArray col = coluna(i);
                if (col.isEmpty() || !tem(i)) return;  // "(select ...)" or anything else
                colunas.push_back(std::move(col));
                if (simbolo(t_[i], ')')) break;
                if (!simbolo(t_[i++], ',')) return;
            }
            ++i;
        }
        if (tem(i) && (palavra(t_[i], "values") || palavra(t_[i], "value"))) {
            ++i;
            while (tem(i) && simbolo(t_[i], '(')) {
                ++i;
                for (int k = 0;; ++k) {
                    const std::size_t fim = fimExpressao(i);
                    if (comLista && static_cast<std::size_t>(k) < colunas.size())
                        valor(i, fim, tab, colunas[static_cast<std::size_t>(k)], -1);
                    else if (!comLista)
                        valor(i, fim, tab, QByteArray(), k);
                    i = fim;
                    if (!tem(i) || !simbolo(t_[i], ',')) break;
                    ++i;
                }
                if (!tem(i) || !simbolo(t_[i], ')')) return;
                ++i;
                if (!tem(i) || !simbolo(t_[i], ',')) break;
                ++i;
            }
        } else if (tem(i) && palavra(t_[i], "set")) {
            ++i;
            if (!atribuicoes(i, tab, {"on", "returning"})) return;
        } else {
            return;  // insert ... select: the server's warnings tell
        }
        if (tem(i + 3) && palavra(t_[i], "on") && palavra(t_[i + 1], "duplicate") &&
            palavra(t_[i + 2], "key") && palavra(t_[i + 3], "update")) {
            i += 4;
            if (!atribuicoes(i, tab, {"returning"})) return;
        }
        if (tem(i) && palavra(t_[i], "returning")) comparados(i);
    }

    void atualizacao(std::size_t i) {
        pulaModificadores(i);
        const int tab = tabela(i);
        if (tab < 0) return;
        if (tem(i) && palavra(t_[i], "as")) ++i;
        // An alias; a join or a list of tables is not read.
        if (tem(i) && !palavra(t_[i], "set") && nome(i)) ++i;
        if (!tem(i) || !palavra(t_[i], "set")) return;
        ++i;
        if (!atribuicoes(i, tab, {"where", "order", "limit"})) return;
        if (tem(i) && (palavra(t_[i], "where") || palavra(t_[i], "order") || palavra(t_[i], "limit")))
            comparados(i);
    }

    const std::vector<Token>& t_;
    Analise& a_;
    std::size_t fim_ = 0;
};

}  // namespace

Coluna descreverColuna(const std::array<QByteArrayView, 8>& campos) {
    const QByteArray tipo = campos[1].toByteArray().toLower();
    const auto numero = [&campos](std::size_t i) { return campos[i].toByteArray().toLongLong(); };
    Coluna c;
    c.nome = campos[0].toByteArray().toLower();
    c.semSinal = campos[2].toByteArray().toLower().contains("unsigned");
    static const QHash<QByteArray, int> kInteiros = {{"tinyint", 1}, {"smallint", 2}, {"mediumint", 3},
                                                     {"int", 4},     {"integer", 4},  {"bigint", 8}};
    if (const int bytes = kInteiros.value(tipo, 0)) {
        c.tipo = Coluna::Tipo::Inteiro;
        c.bytes = bytes;
    } else if (tipo == "decimal" || tipo == "numeric" || tipo == "float" || tipo == "double" ||
               tipo == "real") {
        const bool decimal = tipo == "decimal" || tipo == "numeric";
        c.tipo = decimal ? Coluna::Tipo::Decimal : Coluna::Tipo::Real;
        c.precisao = static_cast<int>(numero(3));
        // A real has its digits only when its type gives them: "double(10,2)".
        c.escala = decimal || campos[2].contains(',') ? static_cast<int>(numero(4)) : -1;
    } else if (tipo.endsWith("char") || tipo.endsWith("text")) {
        const QByteArray conjunto = campos[7].toByteArray().toLower();
        c.tipo = Coluna::Tipo::Texto;
        c.tamanho = numero(5);
        c.octetos = numero(6);
        c.conjunto = conjunto == "latin1"    ? Coluna::Conjunto::Latin1
                     : conjunto == "utf8mb4" ? Coluna::Conjunto::Utf8mb4
                                             : Coluna::Conjunto::Outro;
    } else if (tipo == "date" || tipo == "datetime" || tipo == "timestamp" || tipo == "time" ||
               tipo == "year") {
        c.tipo = Coluna::Tipo::DataHora;
    }
    return c;
}

const Coluna* Tabela::coluna(QByteArrayView nome) const {
    for (const Coluna& c : colunas)
        if (QByteArrayView(c.nome).compare(nome, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

std::array<QByteArray, 3> palavrasIniciais(QByteArrayView texto) {
    std::array<QByteArray, 3> palavras;
    std::size_t k = 0;
    for (const Token& t : tokens(texto, {})) {
        if (t.tipo != Token::Tipo::Palavra || k == palavras.size()) break;
        palavras[k++] = t.texto.toByteArray().toLower();
    }
    return palavras;
}

Analise analisar(QByteArrayView texto, const std::vector<Marcador>& marcadores) {
    Analise a;
    a.destinos.resize(marcadores.size());
    const std::vector<Token> t = tokens(texto, marcadores);
    Leitor leitor(t, a);
    if (t.size() >= 3 && palavra(t[0], "begin") && palavra(t[1], "not") && palavra(t[2], "atomic")) {
        // The inner statements, each up to its ";" outside the blocks (begin ... end) inside.
        int nivel = 0;
        std::size_t inicio = 3;
        for (std::size_t i = 3; i < t.size(); ++i) {
            if (palavra(t[i], "begin")) {
                ++nivel;
            } else if (palavra(t[i], "end") && --nivel < 0) {
                leitor.instrucao(inicio, i);
                break;
            } else if (nivel == 0 && simbolo(t[i], ';')) {
                leitor.instrucao(inicio, i);
                inicio = i + 1;
            }
        }
        return a;
    }
    leitor.instrucao(0, t.size());
    return a;
}

namespace {
// The character a backslash and `c` stand for inside a quoted text.
char escapado(char c) {
    switch (c) {
        case 'n':
            return '\n';
        case 't':
            return '\t';
        case 'r':
            return '\r';
        case '0':
            return '\0';
        default:
            return c;
    }
}
}  // namespace

std::optional<std::pair<QByteArray, QByteArray>> preparo(QByteArrayView texto) {
    const std::vector<Token> t = tokens(texto, {});
    if (t.size() != 4 || !palavra(t[0], "prepare") || !palavra(t[2], "from") ||
        t[3].tipo != Token::Tipo::Literal || t[3].texto.size() < 2)
        return std::nullopt;
    // The quoted text as the server reads it: a quote doubled or after a backslash, a backslash
    // before any other character.
    const QByteArrayView citado = t[3].texto.sliced(1, t[3].texto.size() - 2);
    QByteArray sql;
    sql.reserve(citado.size());
    for (qsizetype i = 0; i < citado.size(); ++i) {
        const char c = citado[i];
        if (c == t[3].texto[0] && i + 1 < citado.size()) {
            sql += citado[++i];
            continue;
        }
        if (c == '\\' && i + 1 < citado.size()) {
            sql += escapado(citado[++i]);
            continue;
        }
        sql += c;
    }
    return std::make_pair(t[1].texto.toByteArray().toLower(), sql);
}

std::vector<Marcador> interrogacoes(QByteArrayView texto) {
    std::vector<Marcador> m;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char c = texto[i];
        if (c == '\'' || c == '"' || c == '`')
            i = fimCitado(texto, i) - 1;
        else if (c == '?')
            m.push_back({i, i + 1});
    }
    return m;
}

std::optional<std::pair<QByteArray, std::vector<int>>> execucao(QByteArrayView texto,
                                                                const std::vector<Marcador>& marcadores) {
    const std::vector<Token> t = tokens(texto, marcadores);
    if (t.size() < 2 || !palavra(t[0], "execute") || t[1].tipo != Token::Tipo::Palavra) return std::nullopt;
    std::vector<int> posicoes(marcadores.size(), -1);
    if (t.size() > 2) {
        if (!palavra(t[2], "using")) return std::nullopt;
        // Each item of the list: a placeholder, or anything else (a variable) that has none.
        int item = 0;
        for (std::size_t i = 3; i < t.size(); ++i) {
            if (simbolo(t[i], ',')) {
                ++item;
            } else if (t[i].tipo == Token::Tipo::Marcador) {
                const bool so =
                    (i == 3 || simbolo(t[i - 1], ',')) && (i + 1 == t.size() || simbolo(t[i + 1], ','));
                if (so) posicoes[static_cast<std::size_t>(t[i].marcador)] = item;
            }
        }
    }
    return std::make_pair(t[1].texto.toByteArray().toLower(), std::move(posicoes));
}

// ---- values against columns --------------------------------------------------------------------

namespace {

// A number exactly: its sign, the digits before the point (no leading zeros) and after it.
struct NumeroExato {
    bool negativo = false;
    std::string inteiro;
    std::string fracao;
};

// [+-]digits[.digits][e[+-]digits], blanks around; false for anything else.
bool lerNumero(QByteArrayView t, NumeroExato& n) {
    t = t.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) n.negativo = t[i++] == '-';
    std::string digitos;
    qsizetype ponto = -1;
    for (; i < t.size() && (digito(t[i]) || (t[i] == '.' && ponto < 0)); ++i) {
        if (t[i] == '.')
            ponto = static_cast<qsizetype>(digitos.size());
        else
            digitos += t[i];
    }
    if (digitos.empty()) return false;
    if (ponto < 0) ponto = static_cast<qsizetype>(digitos.size());
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool expNegativo = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) expNegativo = t[i++] == '-';
        qsizetype expoente = 0;
        const qsizetype inicio = i;
        for (; i < t.size() && digito(t[i]); ++i)
            expoente = std::min<qsizetype>(expoente * 10 + (t[i] - '0'), 100000);
        if (i == inicio) return false;
        ponto += expNegativo ? -expoente : expoente;
    }
    if (i != t.size()) return false;
    // The point moved past the digits: zeros fill the gap.
    if (ponto < 0) {
        digitos.insert(0, static_cast<std::size_t>(-ponto), '0');
        ponto = 0;
    }
    if (ponto > static_cast<qsizetype>(digitos.size()))
        digitos.append(static_cast<std::size_t>(ponto) - digitos.size(), '0');
    n.inteiro = digitos.substr(0, static_cast<std::size_t>(ponto));
    n.fracao = digitos.substr(static_cast<std::size_t>(ponto));
    n.inteiro.erase(0, std::min(n.inteiro.find_first_not_of('0'), n.inteiro.size()));
    return true;
}

// Rounded to `casas` places, half away from zero, as the server stores a number with more.
void arredondar(NumeroExato& n, int casas) {
    if (static_cast<int>(n.fracao.size()) <= casas) return;
    const bool sobe = n.fracao[static_cast<std::size_t>(casas)] >= '5';
    std::string digitos = n.inteiro + n.fracao.substr(0, static_cast<std::size_t>(casas));
    if (sobe) {
        int k = static_cast<int>(digitos.size()) - 1;
        for (; k >= 0 && digitos[static_cast<std::size_t>(k)] == '9'; --k)
            digitos[static_cast<std::size_t>(k)] = '0';
        if (k < 0)
            digitos.insert(0, 1, '1');
        else
            ++digitos[static_cast<std::size_t>(k)];
    }
    const std::size_t nInteiro = digitos.size() - static_cast<std::size_t>(casas);
    n.inteiro = digitos.substr(0, nInteiro);
    n.fracao = digitos.substr(nInteiro);
    n.inteiro.erase(0, std::min(n.inteiro.find_first_not_of('0'), n.inteiro.size()));
}

bool zero(const NumeroExato& n) {
    return n.inteiro.empty() && n.fracao.find_first_not_of('0') == std::string::npos;
}

// a <= b for digit strings without leading zeros.
bool ateh(const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a <= b;
}

Cabe inteiroExatoCabe(const Coluna& c, NumeroExato n) {
    // The server refuses any number below zero for an unsigned column, one that rounds to 0 too.
    if (c.semSinal && n.negativo && !zero(n)) return Cabe::Nao;
    arredondar(n, 0);
    if (n.inteiro.empty()) return Cabe::Sim;
    static const std::string kMaximo[2][9] = {
        {"", "127", "32767", "8388607", "2147483647", "", "", "", "9223372036854775807"},
        {"", "255", "65535", "16777215", "4294967295", "", "", "", "18446744073709551615"}};
    static const std::string kMinimo[9] = {
        "", "128", "32768", "8388608", "2147483648", "", "", "", "9223372036854775808"};
    if (c.bytes < 1 || c.bytes > 8 || kMaximo[0][c.bytes].empty()) return Cabe::Incerto;
    if (n.negativo) return !c.semSinal && ateh(n.inteiro, kMinimo[c.bytes]) ? Cabe::Sim : Cabe::Nao;
    return ateh(n.inteiro, kMaximo[c.semSinal ? 1 : 0][c.bytes]) ? Cabe::Sim : Cabe::Nao;
}

Cabe decimalExatoCabe(const Coluna& c, NumeroExato n) {
    if (n.negativo && c.semSinal && !zero(n)) return Cabe::Nao;
    arredondar(n, c.escala);
    return static_cast<int>(n.inteiro.size()) <= c.precisao - c.escala ? Cabe::Sim : Cabe::Nao;
}

// The common number, [-]digits[.digits], read in place (most values of a posting): its digits
// before the point without leading zeros, after it, and its value when it is an integer of up to 18
// digits. False for any other form.
struct NumeroSimples {
    bool negativo = false;
    int inteiros = 0;
    int fracao = 0;
    std::int64_t valor = 0;
};
bool lerSimples(QByteArrayView t, NumeroSimples& n) {
    qsizetype i = 0;
    const qsizetype fim = t.size();
    if (i < fim && t[i] == '-') n.negativo = true, ++i;
    while (i < fim && t[i] == '0') ++i;
    const qsizetype inicio = i;
    for (; i < fim && digito(t[i]); ++i)
        if (i - inicio < 18) n.valor = n.valor * 10 + (t[i] - '0');
    n.inteiros = static_cast<int>(i - inicio);
    if (i < fim && t[i] == '.') {
        const qsizetype ponto = ++i;
        while (i < fim && digito(t[i])) ++i;
        n.fracao = static_cast<int>(i - ponto);
    }
    if (n.negativo) n.valor = -n.valor;
    return i == fim && fim > (n.negativo ? 1 : 0);
}

// The integer columns' range by their bytes (1, 2, 3, 4, 8), signed and not.
constexpr std::int64_t kMinimoInteiro[9] = {0, -128, -32768, -8388608, -2147483648LL, 0, 0, 0, INT64_MIN};
constexpr std::int64_t kMaximoInteiro[2][9] = {{0, 127, 32767, 8388607, 2147483647LL, 0, 0, 0, INT64_MAX},
                                               {0, 255, 65535, 16777215, 4294967295LL, 0, 0, 0, INT64_MAX}};

}  // namespace

Cabe inteiroCabe(const Coluna& c, std::int64_t valor) {
    if (c.tipo != Coluna::Tipo::Inteiro || c.bytes < 1 || c.bytes > 8 || kMaximoInteiro[0][c.bytes] == 0)
        return Cabe::Incerto;
    if (c.semSinal && valor < 0) return Cabe::Nao;
    return valor >= kMinimoInteiro[c.bytes] && valor <= kMaximoInteiro[c.semSinal ? 1 : 0][c.bytes]
               ? Cabe::Sim
               : Cabe::Nao;
}

Cabe decimalCabe(const Coluna& c, std::int64_t dezMilesimos) {
    if (c.tipo != Coluna::Tipo::Decimal || (c.semSinal && dezMilesimos < 0)) return Cabe::Incerto;
    // Digits before the point; rounded to the column's places a number gains at most one.
    std::uint64_t inteiro = dezMilesimos < 0 ? 0 - static_cast<std::uint64_t>(dezMilesimos)
                                             : static_cast<std::uint64_t>(dezMilesimos);
    inteiro /= 10000;
    int digitos = 0;
    for (; inteiro > 0; inteiro /= 10) ++digitos;
    const int cabem = c.precisao - c.escala;
    if (digitos > cabem) return Cabe::Nao;
    return digitos < cabem ? Cabe::Sim : Cabe::Incerto;
}

Cabe numeroCabe(const Coluna& c, QByteArrayView literal) {
    if (NumeroSimples s;
        (c.tipo == Coluna::Tipo::Inteiro || c.tipo == Coluna::Tipo::Decimal) && lerSimples(literal, s)) {
        if (c.tipo == Coluna::Tipo::Inteiro && s.fracao == 0 && s.inteiros <= 18) {
            if (const Cabe r = inteiroCabe(c, s.valor); r != Cabe::Incerto) return r;
        }
        if (c.tipo == Coluna::Tipo::Decimal && !(s.negativo && c.semSinal)) {
            const int cabem = c.precisao - c.escala;
            // Rounded to the column's places, a number gains at most one digit before the point.
            if (s.inteiros > cabem) return Cabe::Nao;
            if (s.fracao <= c.escala || s.inteiros < cabem) return Cabe::Sim;
        }
    }
    switch (c.tipo) {
        case Coluna::Tipo::Inteiro:
        case Coluna::Tipo::Decimal:
        case Coluna::Tipo::Real: {
            NumeroExato n;
            if (!lerNumero(literal, n)) return Cabe::Incerto;
            if (c.tipo == Coluna::Tipo::Inteiro) return inteiroExatoCabe(c, std::move(n));
            // A real without given digits holds what a statement can write (its range is a double's,
            // and a number beyond it was refused when it was bound); with them, as a decimal.
            if (c.tipo == Coluna::Tipo::Real && c.escala < 0)
                return n.inteiro.size() <= 38 ? Cabe::Sim : Cabe::Incerto;
            return decimalExatoCabe(c, std::move(n));
        }
        case Coluna::Tipo::Texto:
            // The server stores the number's text as the statement writes it.
            if (c.conjunto == Coluna::Conjunto::Outro) return Cabe::Incerto;
            return literal.size() <= c.tamanho ? Cabe::Sim : Cabe::Nao;
        default:
            return Cabe::Incerto;
    }
}

QString foraDoWindows1252(const QString& texto) {
    QString fora;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c.unicode() < 0x80 || (c.unicode() >= 0xA0 && c.unicode() <= 0xFF)) continue;
        QString caractere(c);
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate())
            caractere += texto.at(++i);
        else if (Win1252::byteOf(c) != '?')
            continue;
        if (!fora.contains(caractere)) fora += caractere;
    }
    return fora;
}

Cabe textoCabe(const Coluna& c, const QString& texto) {
    switch (c.tipo) {
        case Coluna::Tipo::Texto: {
            if (c.conjunto == Coluna::Conjunto::Outro) return Cabe::Incerto;
            // The common text: ASCII and Latin-1 letters, one character each, within the size.
            if (c.conjunto == Coluna::Conjunto::Latin1 && texto.size() <= c.tamanho) {
                const char16_t* u = reinterpret_cast<const char16_t*>(texto.constData());
                const qsizetype n = texto.size();
                qsizetype i = 0;
                // Four ASCII characters at a time while they last.
                for (std::uint64_t quatro; i + 4 <= n; i += 4) {
                    std::memcpy(&quatro, u + i, sizeof quatro);
                    if (quatro & 0xFF80FF80FF80FF80ULL) break;
                }
                while (i < n && (u[i] < 0x80 || (u[i] >= 0xA0 && u[i] <= 0xFF))) ++i;
                if (i == n) return Cabe::Sim;
            }
            // Blanks past the column's size are dropped by the server without a warning: nothing
            // of the text is lost.
            qsizetype fim = texto.size();
            while (fim > 0 && texto.at(fim - 1) == QLatin1Char(' ')) --fim;
            const QStringView semBrancos = QStringView(texto).left(fim);
            // Characters as the server counts them: a pair of surrogates is one.
            const qsizetype caracteres =
                semBrancos.size() - std::count_if(semBrancos.begin(), semBrancos.end(),
                                                  [](QChar x) { return x.isLowSurrogate(); });
            if (caracteres > c.tamanho) return Cabe::Nao;
            if (c.conjunto == Coluna::Conjunto::Latin1)
                return foraDoWindows1252(texto).isEmpty() ? Cabe::Sim : Cabe::Nao;
            return semBrancos.toUtf8().size() <= c.octetos ? Cabe::Sim : Cabe::Nao;
        }
        case Coluna::Tipo::Inteiro:
        case Coluna::Tipo::Decimal:
        case Coluna::Tipo::Real: {
            // A plain number only (an integer for an integer column): anything else the server
            // converts by rules of its own.
            const QByteArray t = texto.trimmed().toLatin1();
            if (t.isEmpty() || t.contains('e') || t.contains('E') || t.contains('?') ||
                (c.tipo == Coluna::Tipo::Inteiro && t.contains('.')))
                return Cabe::Incerto;
            NumeroExato n;
            return lerNumero(t, n) ? numeroCabe(c, t) : Cabe::Incerto;
        }
        default:
            return Cabe::Incerto;
    }
}

}  // namespace escrita
