#include "platform/host/dk_cmyf.h"

#include <errmsg.h>
#include <fcntl.h>
#include <mysql.h>
#include <mysqld_error.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bitset>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/codec/Win1252.h"
#include "platform/host/EscritaColunas.h"
#include "platform/host/HoraLocal.h"
#include "platform/host/HostConfig.h"
#include "platform/host/TextoDecimal.h"

namespace {

constexpr int kCanais = 5;

using Valor = Host_Valor;

// Writes the number as the statement carries it, at p; the position after it. An integer, or a
// count of ten-thousandths with `casas` places (TextoDecimal::escreve).
char* escreveNumero(char* p, std::int64_t numero, int tipo, int casas) {
    return TextoDecimal::escreve(p, numero, tipo == SQL_DECIMAL, casas);
}

// A statement text cut at its placeholders, kept for when the same text runs again (a posting
// sends the same few statements for every row): the literal pieces and, after each, the index of
// the value that follows (-1 after the last piece).
struct Molde {
    QString sql;
    QByteArray texto;  // UTF-8
    struct Parte {
        qsizetype inicio, fim;  // the literal piece in `texto`
        int valor;              // the value after it, -1 for none
        QByteArrayView nome;    // the placeholder's name, a view into `texto`
    };
    std::vector<Parte> partes;
    int nomes = 0;  // distinct placeholder names
    bool repete = false;  // a name occurs more than once
    // A write (insert, update, replace, execute, compound): where its placeholders go (for an
    // execute, through the prepared statement's), so that its values are checked against their
    // columns before it is sent.
    bool escrita = false;
    bool ddl = false;  // changes tables: what is known of their columns is read again
    bool desfazParte = false;  // a rollback to a savepoint: the transaction takes a new number
    escrita::Analise analise;
    std::optional<std::pair<QByteArray, std::vector<int>>> execucao;
    // A "prepare": the name and the analysis of its text, kept once it ran.
    std::optional<std::pair<QByteArray, std::shared_ptr<const escrita::Analise>>> preparo;
    // Per placeholder, the column its value is stored in (null: none to check), found for the
    // knowledge of the schema of generation `geracao`; `incerto`: a value goes where the check
    // does not read (into an expression), and only the server's warnings tell.
    mutable std::vector<const escrita::Coluna*> colunas;
    mutable bool incerto = false;
    mutable std::uint64_t geracao = 0;
};

// The names of a wide result, looked up by name. Kept for the results of the same columns that
// come again (a note reads the same few wide results, each on a channel that ran others between).
struct IndiceColunas {
    QHash<QString, int> colunas;  // lower-case name -> first column with that name
    QByteArray assinatura;        // the column names, each ended by '\0'
    std::vector<bool> primeira;   // per column: the first with its name (case aside)
};

// One query channel: its statement, its bound values and its own buffered result.
struct Canal {
    QString sql;
    std::vector<Valor> valores;
    MYSQL_RES* res = nullptr;
    MYSQL_ROW row = nullptr;
    unsigned long* lengths = nullptr;
    MYSQL_FIELD* fields = nullptr;
    unsigned int nfields = 0;
    std::shared_ptr<const IndiceColunas> indice;  // of a wide result
    // A wide result's reader mostly asks for the columns in the select's order: the column after the
    // last one found is tried before the index.
    mutable unsigned int proxima = 0;
    qint64 afetadas = 0;
    qint64 selecionadas = 0;

    void liberar() {
        if (res) mysql_free_result(res);
        res = nullptr;
        row = nullptr;
        lengths = nullptr;
        fields = nullptr;
        nfields = 0;
        selecionadas = 0;
        proxima = 0;
    }
};

struct Host {
    QString pasta;
    HostConfig cfg;
    bool configurado = false;
    QHash<int, QString> parametros;  // set in memory, over the configuration file
    // Parameters read from the configuration file, kept: a posting asks for the same few per row.
    QHash<int, QString> lidos;
    // The parameter in force by number (set in memory, else read), for the common low numbers:
    // an audit row asks for four, found here without a hash look-up. Forgotten whenever a
    // parameter is set or the configuration is read again.
    static constexpr int kParametrosRapidos = 1024;
    std::array<QString, kParametrosRapidos> efetivos;
    std::bitset<kParametrosRapidos> temEfetivo;
    // The state switches read from the configuration file, kept likewise (one read per note).
    QHash<int, bool> estados;
    QString arquivoLog;  // the log file of the program folder
    MYSQL* conn = nullptr;
    QString banco;
    bool emTransacao = false;
    std::uint64_t transacao = 0;   // the open one's number (Host_TransacaoAberta)
    std::uint64_t transacoes = 0;  // begun so far
    // Set when the server undid the open transaction (lost connection, deadlock): every statement
    // and the commit raise it until the caller rolls back, so nothing runs on in autocommit.
    QString transacaoDesfeita;
    int erroTransacaoDesfeita = 0;
    Host_GanchoComando gancho;
    // The test switches: statements still to go before the simulated failure, or before the
    // statement whose reply is lost (0 when off), and the failure just simulated, read once by the
    // error path in place of the server's (0 when none).
    int falharEm = 0;
    int perderEm = 0;
    bool perderAposResposta = true;
    unsigned int falhaSimulada = 0;
    // The session whose commit got no reply (0 when none): until it is gone from the server, its
    // commit may still land (Host_CommitGravado).
    unsigned long sessaoIncerta = 0;
    // What the connection knows of the tables it writes to (read once per table) and of the
    // statements it prepared; a change of either makes the writes find their columns again.
    QHash<QByteArray, std::shared_ptr<const escrita::Tabela>> tabelas;
    QHash<QByteArray, std::shared_ptr<const escrita::Analise>> preparados;
    std::uint64_t geracaoEsquema = 1;
    // The one statement buffer of Envia_Parametro; a channel claims it when it binds or runs.
    QString buffer;
    bool bufferLivre = false;
    std::array<Canal, kCanais> canais;
    // The indexes of the wide results read last, whichever channel read them.
    std::array<std::shared_ptr<const IndiceColunas>, 16> indices;
    std::size_t proximoIndice = 0;
    QHash<QString, bool> camposExistentes;
    // The texts cut so far (each Molde stays where it is: its pieces point into its own text).
    QHash<QString, std::shared_ptr<Molde>> moldes;
    Host_ApresentadorErro apresentador;
    Host_CaixaErro caixaErro;
    Host_GanchoLog ganchoLog;

    ~Host() {
        for (Canal& c : canais) c.liberar();
        if (conn) mysql_close(conn);
    }
    std::vector<std::pair<std::size_t, std::size_t>>
        literaisEscritos;  // per value, in the statement (montarSql)
    // The moulds of the last statements built (a posting's line sends a handful in turn, an NFC-e
    // note a few dozen, among them texts of several KB that the hash would read whole).
    std::array<std::shared_ptr<Molde>, 32> recentes;
    std::size_t proximoRecente = 0;
};

// Made on first use and kept at hand: every call of the library asks for it several times, and
// the guarded construction kept the compiler from inlining the plain access.
Host* hostFeito = nullptr;

[[gnu::noinline]] Host& criarHost() {
    static Host h;
    hostFeito = &h;
    return h;
}

inline Host& host() {
    return hostFeito ? *hostFeito : criarHost();
}

void garantirConfiguracao() {
    Host& h = host();
    if (h.configurado) return;
    if (h.pasta.isEmpty()) {
        h.pasta = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                               : QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
        if (h.pasta.endsWith(QLatin1String("/exe"))) h.pasta = QDir::currentPath();
    }
    h.cfg.load(QDir(h.pasta).filePath(QStringLiteral("dk_cmyf.ini")));
    h.lidos.clear();
    h.temEfetivo.reset();
    h.estados.clear();
    h.arquivoLog = QDir(h.pasta).filePath(QStringLiteral("dk_cmyf.log"));
    h.configurado = true;
}

[[noreturn, gnu::noinline]] void canalInvalido(int n) {
    throw EZSQLException(QStringLiteral("Canal de consulta inválido: %1").arg(n), 0);
}

inline Canal& canal(int n) {
    if (n < 1 || n > kCanais) canalInvalido(n);
    return host().canais[n - 1];
}

void encerrarTransacao() {
    Host& h = host();
    h.emTransacao = false;
    h.transacaoDesfeita.clear();
    h.erroTransacaoDesfeita = 0;
}

// Forgets what is known of the tables' columns (they may have changed).
void esquecerEsquema() {
    Host& h = host();
    h.tabelas.clear();
    ++h.geracaoEsquema;
}

void desconectar() {
    Host& h = host();
    for (Canal& c : h.canais) c.liberar();
    if (h.conn) mysql_close(h.conn);
    h.conn = nullptr;
    encerrarTransacao();
    h.camposExistentes.clear();
    // Prepared statements live in the session.
    h.preparados.clear();
    esquecerEsquema();
}

const QString kMsgConexaoPerdida = QStringLiteral("Conexão com o banco de dados perdida");
const QString kMsgTransacaoPerdida =
    QStringLiteral("Conexão com o banco de dados perdida; a transação foi desfeita");
const QString kMsgCommitIncerto = QStringLiteral(
    "Conexão com o banco de dados perdida ao confirmar a transação; não se sabe se ela foi gravada");
const QString kMsgBloqueio = QStringLiteral(
    "Outro terminal está gravando os mesmos registros (conflito de bloqueio no banco de dados); a "
    "transação foi desfeita. Tente novamente.");
const QString kMsgEsperaBloqueio = QStringLiteral(
    "Tempo de espera esgotado: outro terminal está gravando os mesmos registros. Tente novamente.");

bool codigoConexaoPerdida(unsigned int codigo) {
    return codigo == CR_SERVER_GONE_ERROR || codigo == CR_SERVER_LOST || codigo == CR_CONNECTION_ERROR ||
           codigo == CR_CONN_HOST_ERROR || codigo == CR_SERVER_LOST_EXTENDED ||
           codigo == ER_CONNECTION_KILLED || codigo == ER_SERVER_SHUTDOWN;
}

// Raises the failure of a transaction the server undid, and keeps raising it (see transacaoDesfeita).
[[noreturn]] void transacaoDesfeitaNoServidor(const QString& mensagem, int codigo) {
    Host& h = host();
    h.emTransacao = true;
    h.transacaoDesfeita = mensagem;
    h.erroTransacaoDesfeita = codigo;
    throw EZSQLException(mensagem, codigo);
}

// A value its column refused: the message callers show and the error number they read.
struct Recusa {
    QString mensagem;
    int codigo;
};

Recusa recusaForaDaFaixa(const QString& coluna) {
    return {QStringLiteral("Valor fora da faixa da coluna %1").arg(coluna), ER_WARN_DATA_OUT_OF_RANGE};
}
Recusa recusaTextoLongo(const QString& coluna, std::int64_t tamanho) {
    return {QStringLiteral("Texto maior que o campo %1 (até %2 caracteres)").arg(coluna).arg(tamanho),
            ER_DATA_TOO_LONG};
}
Recusa recusaWindows1252(const QString& coluna, const QString& caracteres) {
    return {QStringLiteral("Texto com caractere fora do Windows-1252 para o campo %1: \"%2\"")
                .arg(coluna, caracteres),
            ER_TRUNCATED_WRONG_VALUE_FOR_FIELD};
}

// The column a refusal names: "... column 'c' at row 1" or "... column `db`.`t`.`c` at row 1".
QString colunaRecusada(const QString& texto) {
    static const QRegularExpression re(QStringLiteral("column (\\S+) at row"));
    const QRegularExpressionMatch mc = re.match(texto);
    if (!mc.hasMatch()) return texto;
    return mc.captured(1).section(QLatin1Char('.'), -1).remove(QLatin1Char('`')).remove(QLatin1Char('\''));
}

// The characters of "Incorrect string value: '\xE4\xB8\xADabc' for ...", as the server quotes the
// UTF-8 bytes it could not store: "" when it quotes none.
QString caracteresRecusados(const QString& texto) {
    static const QRegularExpression re(QStringLiteral("value: '(.*)' for column"));
    const QRegularExpressionMatch mc = re.match(texto);
    if (!mc.hasMatch()) return QString();
    const QByteArray citado = mc.captured(1).toLatin1();
    QByteArray bytes;
    for (qsizetype i = 0; i < citado.size(); ++i) {
        bool ok = false;
        const int byte = citado.mid(i + 2, 2).toInt(&ok, 16);
        if (citado.mid(i, 2) == "\\x" && ok) {
            bytes += static_cast<char>(byte);
            i += 3;
        } else {
            bytes += citado.at(i);
        }
    }
    return QString::fromUtf8(bytes);
}

// A value the server stored otherwise than given (its warning after a write: clamped, cut, or a
// character turned into "?"), refused as the check before sending refuses it. Nothing for any other.
std::optional<Recusa> recusaDeValor(unsigned int codigo, const QString& texto) {
    switch (codigo) {
        case ER_WARN_DATA_OUT_OF_RANGE:
            return recusaForaDaFaixa(colunaRecusada(texto));
        case ER_TRUNCATED_WRONG_VALUE_FOR_FIELD:
            if (texto.startsWith(QLatin1String("Incorrect string value")))
                return recusaWindows1252(colunaRecusada(texto), caracteresRecusados(texto));
            return recusaForaDaFaixa(colunaRecusada(texto));
        case WARN_DATA_TRUNCATED:
            return Recusa{QStringLiteral("Valor que não cabe no campo %1").arg(colunaRecusada(texto)),
                          WARN_DATA_TRUNCATED};
        default:
            return std::nullopt;
    }
}

[[noreturn]] void falha(unsigned int codigo, const QString& msg, const QString& contexto) {
    Host& h = host();
    const int cod = static_cast<int>(codigo);
    // A compound statement raises the warning of a value its column could not take as its error.
    if (const std::optional<Recusa> recusa = recusaDeValor(codigo, msg))
        throw EZSQLException(recusa->mensagem, recusa->codigo);
    if (codigoConexaoPerdida(codigo)) {
        const bool estavaEmTransacao = h.emTransacao;
        desconectar();
        if (estavaEmTransacao) transacaoDesfeitaNoServidor(kMsgTransacaoPerdida, cod);
        // Outside a transaction nothing is pending: the next statement connects again.
        throw EZSQLException(kMsgConexaoPerdida + QStringLiteral(": ") + msg, cod);
    }
    // The server answers a deadlock by rolling the whole transaction back.
    if (codigo == ER_LOCK_DEADLOCK) {
        if (h.emTransacao) transacaoDesfeitaNoServidor(kMsgBloqueio, cod);
        throw EZSQLException(kMsgBloqueio, cod);
    }
    // A lock wait time-out undoes only the statement; the caller decides (its guard rolls back).
    if (codigo == ER_LOCK_WAIT_TIMEOUT) throw EZSQLException(kMsgEsperaBloqueio, cod);
    throw EZSQLException(contexto.isEmpty() ? msg : contexto + ": " + msg, cod);
}

// The failure of the last statement: the server's, or the one the test switch simulated.
std::pair<unsigned int, QString> erroServidor(MYSQL* c) {
    Host& h = host();
    if (const unsigned int simulada = std::exchange(h.falhaSimulada, 0u)) {
        if (simulada == CR_SERVER_LOST)
            return {CR_SERVER_LOST, QStringLiteral("Resposta perdida (simulada pelo teste)")};
        return {Host_kErroSimulado, QStringLiteral("Falha simulada pelo teste")};
    }
    if (!c) return {0, QStringLiteral("sem conexão")};
    return {mysql_errno(c), QString::fromUtf8(mysql_error(c))};
}

[[noreturn]] void falhaServidor(const QString& contexto) {
    const auto [codigo, msg] = erroServidor(host().conn);
    falha(codigo, msg, contexto);
}

// Runs one statement and reads its answer (a result's rows are left for mysql_store_result). The
// client library reads the socket without waiting first and waits only when nothing came yet, which
// is nearly always (the server is another process): waiting here for the answer's first bytes spares
// that empty read, a system call per statement. Should the wait fail, the library waits as it would.
bool consultar(MYSQL* c, const char* q, std::size_t n) {
    if (mysql_send_query(c, q, static_cast<unsigned long>(n)) != 0) return false;
    pollfd p{};
    p.fd = mysql_get_socket(c);
    p.events = POLLIN;
    while (p.fd >= 0 && ::poll(&p, 1, -1) < 0 && errno == EINTR) {
    }
    return mysql_read_query_result(c) == 0;
}

// The trace's record of a statement about to be sent.
Host_Comando comandoDoTrace(const QByteArray& q, int canal, const std::vector<Valor>* valores) {
    Host_Comando cmd;
    cmd.canal = canal;
    cmd.sql = q;
    // Numbers stay numbers: their texts are made only if the trace's reader asks.
    if (valores) cmd.ligados = QList<Host_Valor>(valores->begin(), valores->end());
    cmd.momentoNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    return cmd;
}

// Sends one statement to the server (the one place that does, so the trace sees them all and the
// test switch can fail any of them).
bool enviar(MYSQL* c, const QByteArray& q, int canal = 0, const std::vector<Valor>* valores = nullptr) {
    Host& h = host();
    if (h.gancho) h.gancho(comandoDoTrace(q, canal, valores));
    if (h.falharEm > 0 && --h.falharEm == 0) {
        h.falhaSimulada = Host_kErroSimulado;
        return false;
    }
    if (h.perderEm > 0 && --h.perderEm == 0) {
        // Sent; the answer (once the server gave it, when so asked) goes nowhere, and the
        // connection is dropped by the error path.
        if (!h.perderAposResposta)
            mysql_send_query(c, q.constData(), static_cast<unsigned long>(q.size()));
        else if (mysql_real_query(c, q.constData(), static_cast<unsigned long>(q.size())) == 0)
            if (MYSQL_RES* r = mysql_store_result(c)) mysql_free_result(r);
        h.falhaSimulada = CR_SERVER_LOST;
        return false;
    }
    return consultar(c, q.constData(), static_cast<std::size_t>(q.size()));
}

MYSQL* conexao() {
    Host& h = host();
    if (!h.transacaoDesfeita.isEmpty()) throw EZSQLException(h.transacaoDesfeita, h.erroTransacaoDesfeita);
    if (h.conn) return h.conn;
    garantirConfiguracao();
    const QString sock = h.cfg.value("Conexao", "Socket");
    const QString servidor = h.cfg.value("Conexao", "Host");
    const QString usuario = h.cfg.value("Conexao", "Usuario", "root");
    const QString senha = h.cfg.value("Conexao", "Senha");
    h.banco = h.cfg.value("Conexao", "Banco");
    const unsigned int porta = h.cfg.value("Conexao", "Porta", "0").toUInt();

    MYSQL* c = mysql_init(nullptr);
    unsigned int timeout = 10;
    mysql_options(c, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_options(c, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    const QByteArray bSock = sock.toUtf8(), bServ = servidor.toUtf8(), bUser = usuario.toUtf8(),
                     bPass = senha.toUtf8(), bBanco = h.banco.toUtf8();
    if (!mysql_real_connect(c, servidor.isEmpty() ? nullptr : bServ.constData(), bUser.constData(),
                            bPass.constData(), h.banco.isEmpty() ? nullptr : bBanco.constData(), porta,
                            sock.isEmpty() ? nullptr : bSock.constData(), CLIENT_FOUND_ROWS)) {
        const QString msg = QString::fromUtf8(mysql_error(c));
        const int codigo = static_cast<int>(mysql_errno(c));
        mysql_close(c);
        throw EZSQLException(QStringLiteral("Não foi possível conectar ao banco de dados: ") + msg, codigo);
    }
    // The statements were written for this mode: double-quoted literals, loose GROUP BY, no strict.
    const char* modo = "set session sql_mode='NO_ENGINE_SUBSTITUTION'";
    if (mysql_real_query(c, modo, strlen(modo)) != 0) {
        const QString msg = QString::fromUtf8(mysql_error(c));
        mysql_close(c);
        throw EZSQLException(msg, 0);
    }
    h.conn = c;
    return c;
}

// Runs an internal statement (probes, clock) and returns its first column of every row.
QStringList consultaInterna(const QString& sql) {
    MYSQL* c = conexao();
    if (!enviar(c, sql.toUtf8())) falhaServidor(QString());
    QStringList out;
    if (MYSQL_RES* r = mysql_store_result(c)) {
        while (MYSQL_ROW row = mysql_fetch_row(r)) out << (row[0] ? QString::fromUtf8(row[0]) : QString());
        mysql_free_result(r);
    } else if (mysql_errno(c)) {
        falhaServidor(QString());
    }
    return out;
}

// Copies the leading ASCII characters of u[0, n) as bytes to p, eight at a time while a whole
// eight pass; `citando` also stops at what a quoted literal cannot take as it is (controls, DEL,
// quotes, backslash). Answers how many it copied; the caller takes the rest one by one.
inline qsizetype copiaAscii(const char16_t* u, qsizetype n, char* p, bool citando) {
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i naoAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + i));
        __m128i fora = _mm_and_si128(v, naoAscii);
        if (citando) {
            fora = _mm_or_si128(fora, _mm_cmplt_epi16(v, _mm_set1_epi16(0x20)));
            fora = _mm_or_si128(fora, _mm_cmpeq_epi16(v, _mm_set1_epi16(0x7F)));
            fora = _mm_or_si128(fora, _mm_cmpeq_epi16(v, _mm_set1_epi16('\'')));
            fora = _mm_or_si128(fora, _mm_cmpeq_epi16(v, _mm_set1_epi16('"')));
            fora = _mm_or_si128(fora, _mm_cmpeq_epi16(v, _mm_set1_epi16('\\')));
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(fora, _mm_setzero_si128())) != 0xFFFF) break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p + i), _mm_packus_epi16(v, v));
    }
#else
    (void)u, (void)n, (void)p, (void)citando;
#endif
    return i;
}

// A statement being written: its bytes go straight into the room of the text that is sent, grown
// when a value needs more, so that nothing is copied once it is written.
class Escrita {
public:
    explicit Escrita(qsizetype previsto) : texto_(previsto, Qt::Uninitialized) {
        p_ = texto_.data();
        fim_ = p_ + previsto;
    }
    // Room for n more bytes at the end: where they go. Moves the text when it grows.
    char* reserva(std::size_t n) {
        if (static_cast<std::size_t>(fim_ - p_) < n) cresce(n);
        return p_;
    }
    // The end after bytes written at `reserva`.
    void avanca(char* fim) { p_ = fim; }
    void acrescenta(const char* s, std::size_t n) {
        char* p = reserva(n);
        // Most pieces between two values are a few bytes (", "): copied without a call.
        if (n <= 16) {
            if (n >= 8) {
                std::memcpy(p, s, 8);
                std::memcpy(p + n - 8, s + n - 8, 8);
            } else if (n >= 4) {
                std::memcpy(p, s, 4);
                std::memcpy(p + n - 4, s + n - 4, 4);
            } else if (n >= 2) {
                std::memcpy(p, s, 2);
                std::memcpy(p + n - 2, s + n - 2, 2);
            } else if (n == 1) {
                p[0] = s[0];
            }
        } else {
            std::memcpy(p, s, n);
        }
        p_ += n;
    }
    void acrescenta(char c) { *reserva(1) = c, ++p_; }
    // The n bytes already written from `inicio` again at the end.
    void repete(std::size_t inicio, std::size_t n) {
        reserva(n);
        std::memcpy(p_, texto_.constData() + inicio, n);
        p_ += n;
    }
    std::size_t tamanho() const { return static_cast<std::size_t>(p_ - texto_.constData()); }
    // The bytes written from `inicio` on.
    QByteArrayView desde(std::size_t inicio) const {
        return QByteArrayView(texto_.constData() + inicio, static_cast<qsizetype>(tamanho() - inicio));
    }
    QByteArray termina() {
        texto_.resize(static_cast<qsizetype>(tamanho()));
        return std::move(texto_);
    }

private:
    [[gnu::noinline]] void cresce(std::size_t n) {
        const std::size_t usado = tamanho();
        texto_.resize(static_cast<qsizetype>(std::max<std::size_t>(usado * 2, usado + n + 64)));
        p_ = texto_.data() + usado;
        fim_ = texto_.data() + texto_.size();
    }
    QByteArray texto_;
    char* p_;
    char* fim_;
};

// Appends the text as a quoted literal, escaped by the client library for the connection.
void citarEm(Escrita& out, const QString& texto) {
    // Text with nothing the client library would escape (the common code, time, name or message,
    // accented letters included) is copied as it is, Latin-1 letters in their two UTF-8 bytes.
    // Written in one pass into room for two bytes a character; taken back at the first character
    // that needs the client library.
    const qsizetype n0 = texto.size();
    const char16_t* u = reinterpret_cast<const char16_t*>(texto.constData());
    char* p = out.reserva(static_cast<std::size_t>(n0) * 2 + 2);
    *p++ = '\'';
    qsizetype i = copiaAscii(u, n0, p, true);
    p += i;
    // ASCII the client library leaves alone: one look-up a character.
    static constexpr auto kSimples = [] {
        std::array<bool, 128> t{};
        for (int c = 0x20; c < 0x7F; ++c) t[static_cast<std::size_t>(c)] = c != '\'' && c != '"' && c != '\\';
        return t;
    }();
    for (; i < n0; ++i) {
        const char16_t ch = u[i];
        if (ch < 0x80) {
            if (!kSimples[ch]) break;
            *p++ = static_cast<char>(ch);
        } else if (ch < 0x100) {
            *p++ = static_cast<char>(0xC0 | (ch >> 6));
            *p++ = static_cast<char>(0x80 | (ch & 0x3F));
        } else {
            break;
        }
    }
    if (i == n0) {
        *p++ = '\'';
        out.avanca(p);
        return;
    }
    // Nothing was kept of the pass: the whole text goes through the client library.
    MYSQL* c = conexao();
    const QByteArray in = texto.toUtf8();
    p = out.reserva(static_cast<std::size_t>(in.size()) * 2 + 3);
    *p++ = '\'';
    const unsigned long n =
        mysql_real_escape_string(c, p, in.constData(), static_cast<unsigned long>(in.size()));
    p[n] = '\'';
    out.avanca(p + n + 1);
}

QString citar(const QString& texto) {
    Escrita out(texto.size() * 2 + 2);
    citarEm(out, texto);
    return QString::fromUtf8(out.termina());
}

// Plain integer or "." decimal (optionally with exponent) that can go into the text unquoted.
bool numerico(const QString& t, bool decimal) {
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) ++i;
    qsizetype digitos = 0;
    while (i < n && t[i].isDigit() && t[i].unicode() < 128) ++i, ++digitos;
    if (!decimal) return digitos > 0 && i == n;
    if (i < n && t[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) ++i, ++digitos;
    }
    if (digitos == 0) return false;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) ++i;
        qsizetype exp = 0;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) ++i, ++exp;
        if (exp == 0) return false;
    }
    return i == n;
}

// The common "dd/mm/yyyy" of a valid date written as 'yyyy-mm-dd' straight into the statement;
// false (nothing written) for anything else.
bool dataSimplesEm(Escrita& out, const QString& valor) {
    if (valor.size() != 10 || valor[2] != u'/' || valor[5] != u'/') return false;
    const char16_t* u = reinterpret_cast<const char16_t*>(valor.constData());
    for (int i : {0, 1, 3, 4, 6, 7, 8, 9})
        if (u[i] < u'0' || u[i] > u'9') return false;
    const auto num = [u](int de, int n) {
        int v = 0;
        for (int i = de; i < de + n; ++i) v = v * 10 + (u[i] - u'0');
        return v;
    };
    if (!QDate::isValid(num(6, 4), num(3, 2), num(0, 2))) return false;
    const char iso[] = {'\'',       char(u[6]), char(u[7]), char(u[8]), char(u[9]), '-',
                        char(u[3]), char(u[4]), '-',        char(u[0]), char(u[1]), '\''};
    out.acrescenta(iso, sizeof iso);
    return true;
}

// "dd/mm/yyyy" (or ISO) to an SQL literal; empty or blank-masked dates bind NULL.
QString literalData(const QString& valor, bool comHora) {
    const QString t = valor.trimmed();
    // The common "dd/mm/yyyy" without time: rearranged in place.
    if (!comHora && t.size() == 10 && t[2] == QLatin1Char('/') && t[5] == QLatin1Char('/')) {
        bool okD, okM, okA;
        const int dia = QStringView(t).mid(0, 2).toInt(&okD), mes = QStringView(t).mid(3, 2).toInt(&okM),
                  ano = QStringView(t).mid(6, 4).toInt(&okA);
        if (okD && okM && okA && QDate::isValid(ano, mes, dia)) {
            char iso[16];
            std::snprintf(iso, sizeof iso, "'%04d-%02d-%02d'", ano, mes, dia);
            return QString::fromLatin1(iso);
        }
    }
    // A blank or masked-only date ("  /  /    ") binds NULL; looked for digit by digit, as a
    // pattern compiled here cost more than the rest of a header's statement.
    if (std::none_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return QStringLiteral("NULL");
    const QString parteData = t.section(QLatin1Char(' '), 0, 0);
    const QString parteHora = t.section(QLatin1Char(' '), 1).trimmed();
    QDate d = QDate::fromString(parteData, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) d = QDate::fromString(parteData, QStringLiteral("d/M/yyyy"));
    if (!d.isValid()) d = QDate::fromString(parteData, Qt::ISODate);
    if (!d.isValid()) throw EZSQLException(QStringLiteral("Data inválida: \"%1\"").arg(valor), 0);
    QString out = d.toString(QStringLiteral("yyyy-MM-dd"));
    if (comHora) {
        QTime h =
            parteHora.isEmpty() ? QTime(0, 0) : QTime::fromString(parteHora, QStringLiteral("HH:mm:ss"));
        if (!h.isValid()) h = QTime::fromString(parteHora, QStringLiteral("HH:mm"));
        if (!h.isValid()) throw EZSQLException(QStringLiteral("Data e hora inválidas: \"%1\"").arg(valor), 0);
        out += QLatin1Char(' ') + h.toString(QStringLiteral("HH:mm:ss"));
    }
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// A number the server would coerce without a word ("12abc" to 12, "" to 0, "1,5" to 1) is refused
// here, naming the parameter, before anything is sent.
QString literalNumerico(const Valor& v, QByteArrayView nomeParametro) {
    const auto nome = [nomeParametro] { return QString::fromUtf8(nomeParametro); };
    const QString t = v.texto.trimmed();
    const bool decimal = v.tipo == SQL_DECIMAL;
    const QString tipo = decimal ? QStringLiteral("decimal") : QStringLiteral("inteiro");
    if (!numerico(t, decimal))
        throw EZSQLException(
            QStringLiteral("Valor inválido para o parâmetro :%1 (%2): \"%3\"").arg(nome(), tipo, v.texto), 0);
    bool ok = false;
    if (decimal) {
        // DECIMAL holds at most 65 digits; beyond a double's range no column takes it (only an
        // exponent can get there).
        qsizetype digitos = 0;
        bool expoente = false;
        for (QChar ch : t) {
            if (ch == QLatin1Char('e') || ch == QLatin1Char('E')) {
                expoente = true;
                break;
            }
            digitos += ch.isDigit() ? 1 : 0;
        }
        bool finito = true;
        if (expoente) {
            bool convertido = false;
            const double d = t.toDouble(&convertido);
            finito = convertido && std::isfinite(d);
        }
        ok = digitos <= 65 && finito;
    } else {
        // Up to 18 digits always fits; a longer text is converted to know.
        ok = t.size() <= 18 || (t.toLongLong(&ok), ok);
    }
    if (!ok)
        throw EZSQLException(QStringLiteral("Valor fora da faixa para o parâmetro :%1 (%2): \"%3\"")
                                 .arg(nome(), tipo, v.texto),
                             0);
    return t;
}

// The common number (an optional "-", up to 18 digits, for a decimal one "." between digits)
// copied straight into the statement; false (nothing written) for anything else, which the full
// check then takes.
bool numeroSimplesEm(Escrita& out, const Valor& v) {
    const qsizetype n = v.texto.size();
    if (n == 0 || n > 19) return false;
    const char16_t* u = reinterpret_cast<const char16_t*>(v.texto.constData());
    qsizetype i = u[0] == u'-' ? 1 : 0;
    qsizetype digitos = 0, ponto = -1;
    for (qsizetype k = i; k < n; ++k) {
        if (u[k] >= u'0' && u[k] <= u'9')
            ++digitos;
        else if (u[k] == u'.' && v.tipo == SQL_DECIMAL && ponto < 0)
            ponto = k;
        else
            return false;
    }
    if (digitos == 0 || digitos > 18 || ponto == i || ponto == n - 1) return false;
    char* p = out.reserva(static_cast<std::size_t>(n));
    for (qsizetype k = 0; k < n; ++k) p[k] = static_cast<char>(u[k]);
    out.avanca(p + n);
    return true;
}

// Appends an ASCII text (a literal made as a text).
void acrescentaAscii(Escrita& out, const QString& t) {
    char* p = out.reserva(static_cast<std::size_t>(t.size()));
    for (QChar ch : t) *p++ = static_cast<char>(ch.unicode());
    out.avanca(p);
}

// Appends the value as an SQL literal.
void literalEm(Escrita& out, const Valor& v, QByteArrayView nome) {
    if (v.casas >= 0) {
        out.avanca(escreveNumero(out.reserva(TextoDecimal::espaco(v.casas)), v.numero, v.tipo, v.casas));
        return;
    }
    switch (v.tipo) {
        case SQL_NULO:
            out.acrescenta("NULL", 4);
            return;
        case SQL_INTEIRO:
        case SQL_DECIMAL: {
            if (numeroSimplesEm(out, v)) return;
            // Digits, sign, point and exponent only (checked): copied as they are.
            acrescentaAscii(out, literalNumerico(v, nome));
            return;
        }
        case SQL_DATA:
            if (!dataSimplesEm(out, v.texto)) acrescentaAscii(out, literalData(v.texto, false));
            return;
        case SQL_DATAHORA:
            acrescentaAscii(out, literalData(v.texto, true));
            return;
        case SQL_HORA:
            if (v.texto.trimmed().isEmpty())
                out.acrescenta("NULL", 4);
            else
                citarEm(out, v.texto.trimmed());
            return;
        default:
            citarEm(out, v.texto);
    }
}

// Bytes of a UTF-8 text: a character beyond ASCII counts as a letter.
bool inicioNome(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || c == '_';
}
bool parteNome(char c) {
    return inicioNome(c) || (c >= '0' && c <= '9');
}

// Index of the value of a placeholder name: distinct names (case aside) in order of first
// appearance. The names are views into the statement's text.
qsizetype indiceNome(std::vector<QByteArrayView>& nomes, QByteArrayView nome) {
    for (std::size_t k = 0; k < nomes.size(); ++k)
        if (nomes[k].size() == nome.size() && qstrnicmp(nomes[k].data(), nome.data(), nome.size()) == 0)
            return static_cast<qsizetype>(k);
    nomes.push_back(nome);
    return static_cast<qsizetype>(nomes.size()) - 1;
}

// What the statement is: a write (and where its placeholders go), a "prepare", a change of tables.
void classificar(Molde& m) {
    const auto p = escrita::palavrasIniciais(m.texto);
    const QByteArray& verbo = p[0];
    m.ddl = verbo == "create" || verbo == "alter" || verbo == "drop" || verbo == "rename";
    m.desfazParte = verbo == "rollback" && p[1] == "to";
    m.escrita = verbo == "insert" || verbo == "update" || verbo == "replace" || verbo == "execute" ||
                (verbo == "begin" && p[1] == "not");
    if (verbo == "prepare") {
        if (auto preparo = escrita::preparo(m.texto)) {
            auto analise = std::make_shared<escrita::Analise>(
                escrita::analisar(preparo->second, escrita::interrogacoes(preparo->second)));
            m.preparo.emplace(std::move(preparo->first), std::move(analise));
        }
        return;
    }
    if (!m.escrita) return;
    std::vector<escrita::Marcador> marcadores;
    for (std::size_t k = 0; k + 1 < m.partes.size(); ++k)
        marcadores.push_back({m.partes[k].fim, m.partes[k + 1].inicio});
    if (verbo == "execute")
        m.execucao = escrita::execucao(m.texto, marcadores);
    else
        m.analise = escrita::analisar(m.texto, marcadores);
}

// Cuts the statement into literal pieces and placeholders: the n-th distinct :name (in order of
// first appearance) takes the n-th value; quoted literals, quoted names and comments (read as the
// column check reads them) are left alone.
void cortarSql(Molde& m, const QString& sql) {
    m.sql = sql;
    m.texto = sql.toUtf8();
    m.partes.clear();
    const QByteArray& s = m.texto;
    std::vector<QByteArrayView> nomes;
    const qsizetype n = s.size();
    qsizetype inicio = 0;
    qsizetype i = 0;
    while (i < n) {
        const char ch = s.at(i);
        if (ch == '\'' || ch == '"' || ch == '`') {
            i = qMin(escrita::fimCitado(s, i), n);
            continue;
        }
        if (const qsizetype fim = escrita::fimComentario(s, i); fim >= 0) {
            i = fim;
            continue;
        }
        if (ch == ':' && i + 1 < n && inicioNome(s.at(i + 1)) && !(i > 0 && s.at(i - 1) == ':')) {
            qsizetype j = i + 1;
            while (j < n && parteNome(s.at(j))) ++j;
            const QByteArrayView nome(s.constData() + i + 1, j - i - 1);
            m.partes.push_back({inicio, i, static_cast<int>(indiceNome(nomes, nome)), nome});
            inicio = i = j;
            continue;
        }
        ++i;
    }
    m.partes.push_back({inicio, n, -1, {}});
    m.nomes = static_cast<int>(nomes.size());
    m.repete = m.partes.size() - 1 > nomes.size();
    classificar(m);
}

const Molde& moldeDe(const QString& sql) {
    // Statements built with their values inside would fill it without end: a bound, then anew.
    constexpr qsizetype kMoldes = 512;
    Host& h = host();
    // A posting sends the same few texts in turn: found among the last few by length and a plain
    // comparison, without hashing the whole text.
    if (!sql.isEmpty())
        for (const auto& m : h.recentes)
            if (m && m->sql.size() == sql.size() && (m->sql.constData() == sql.constData() || m->sql == sql))
                return *m;
    auto& moldes = h.moldes;
    auto it = moldes.constFind(sql);
    if (it == moldes.constEnd()) {
        if (moldes.size() >= kMoldes) moldes.clear();
        // The text may be a literal inside a module loaded by name, which is unloaded after its
        // call: the template keeps a copy of its own, never a view of that module's memory.
        const QString copia(sql.constData(), sql.size());
        auto m = std::make_shared<Molde>();
        cortarSql(*m, copia);
        it = moldes.insert(copia, std::move(m));
    }
    h.recentes[h.proximoRecente++ % h.recentes.size()] = *it;
    return **it;
}

// Whether the value, as the statement carries it (`literal`), fits the column it is stored in.
escrita::Cabe cabe(const escrita::Coluna& coluna, const Valor& v, QByteArrayView literal) {
    using escrita::Cabe;
    using Tipo = escrita::Coluna::Tipo;
    switch (v.tipo) {
        case SQL_INTEIRO:
        case SQL_DECIMAL:
            // A number bound as such is told by its value, most of the time.
            if (v.casas >= 0) {
                const Cabe c = v.tipo == SQL_INTEIRO ? escrita::inteiroCabe(coluna, v.numero)
                                                     : escrita::decimalCabe(coluna, v.numero);
                if (c != Cabe::Incerto) return c;
            }
            return escrita::numeroCabe(coluna, literal);
        case SQL_TEXTO:
            return escrita::textoCabe(coluna, v.texto);
        case SQL_NULO:
            return Cabe::Sim;
        default:
            break;
    }
    // An empty date or time binds NULL.
    if (literal == "NULL") return Cabe::Sim;
    if (v.tipo == SQL_HORA)
        return coluna.tipo == Tipo::DataHora ? Cabe::Incerto : escrita::textoCabe(coluna, v.texto.trimmed());
    // A date was checked when bound; a text column takes the quoted literal's characters.
    if (coluna.tipo == Tipo::DataHora) return Cabe::Sim;
    if (coluna.tipo == Tipo::Texto) return literal.size() - 2 <= coluna.tamanho ? Cabe::Sim : Cabe::Nao;
    return Cabe::Incerto;
}

// The refusal of a value its column cannot hold, told as the user needs it.
Recusa recusaDe(const escrita::Coluna& coluna, const Valor& v) {
    const QString nome = QString::fromUtf8(coluna.nome);
    if (coluna.tipo != escrita::Coluna::Tipo::Texto) return recusaForaDaFaixa(nome);
    const bool texto = v.tipo == SQL_TEXTO || v.tipo == SQL_HORA;
    const QString fora = texto && coluna.conjunto == escrita::Coluna::Conjunto::Latin1
                             ? escrita::foraDoWindows1252(v.texto)
                             : QString();
    if (!fora.isEmpty()) return recusaWindows1252(nome, fora);
    return recusaTextoLongo(nome, coluna.tamanho);
}

// The statement as sent (UTF-8), the values in place of their placeholders. A value that its
// column cannot hold stops it: the refusal comes back in `recusa`, nothing in the text.
// `incerto`: a value goes where the columns' check does not follow it (an expression).
QByteArray montarSql(const Canal& c, const Molde& m, bool& incerto, std::optional<Recusa>& recusa) {
    // Written into the text that is sent, with room at once for the pieces and common values.
    Escrita out(m.texto.size() + 24 * static_cast<qsizetype>(c.valores.size()) + 16);
    // A value named again ("on duplicate key update a = :a") copies the literal written the first
    // time: where it starts and its length, kNenhum before it is written. Kept only for texts that
    // name a value twice.
    constexpr std::size_t kNenhum = std::numeric_limits<std::size_t>::max();
    std::vector<std::pair<std::size_t, std::size_t>>& escritos = host().literaisEscritos;
    if (m.repete) escritos.assign(c.valores.size(), {kNenhum, 0});
    // Numbers, most of a posting's values, written here without the call for the other kinds.
    const auto escreve = [&out](const Valor& v, QByteArrayView nome) {
        if (v.casas >= 0)
            out.avanca(escreveNumero(out.reserva(TextoDecimal::espaco(v.casas)), v.numero, v.tipo, v.casas));
        else
            literalEm(out, v, nome);
    };
    incerto = m.escrita && m.incerto;
    std::size_t marcador = 0;
    for (const Molde::Parte& p : m.partes) {
        out.acrescenta(m.texto.constData() + p.inicio, static_cast<std::size_t>(p.fim - p.inicio));
        if (p.valor < 0) break;
        if (p.valor >= static_cast<int>(c.valores.size()))
            throw EZSQLException(QStringLiteral("Parâmetro :%1 sem valor").arg(QString::fromUtf8(p.nome)), 0);
        const Valor& v = c.valores[static_cast<size_t>(p.valor)];
        const std::size_t inicioValor = out.tamanho();
        if (!m.repete) {
            escreve(v, p.nome);
        } else if (auto& [inicio, tamanho] = escritos[static_cast<size_t>(p.valor)]; inicio != kNenhum) {
            out.repete(inicio, tamanho);
        } else {
            inicio = out.tamanho();
            escreve(v, p.nome);
            tamanho = out.tamanho() - inicio;
        }
        const escrita::Coluna* coluna = m.escrita ? m.colunas[marcador] : nullptr;
        ++marcador;
        if (!coluna) continue;
        switch (cabe(*coluna, v, out.desde(inicioValor))) {
            case escrita::Cabe::Sim:
                break;
            case escrita::Cabe::Incerto:
                incerto = true;
                break;
            case escrita::Cabe::Nao:
                recusa = recusaDe(*coluna, v);
                return QByteArray();
        }
    }
    return out.termina();
}

[[gnu::noinline]] void tomarBuffer(Canal& c) {
    Host& h = host();
    c.sql = h.buffer;
    c.valores.clear();
    h.bufferLivre = false;
}

QString textoColuna(const Canal& c, int idx) {
    const char* v = c.row[idx];
    if (!v) return QString();
    const unsigned long len = c.lengths[idx];
    const MYSQL_FIELD& f = c.fields[idx];
    switch (f.type) {
        case MYSQL_TYPE_DATE:
        case MYSQL_TYPE_NEWDATE: {
            if (len < 10 || std::strncmp(v, "0000-00-00", 10) == 0) return QString();
            const QString t = QString::fromLatin1(v, 10);
            return t.mid(8, 2) + QLatin1Char('/') + t.mid(5, 2) + QLatin1Char('/') + t.left(4);
        }
        case MYSQL_TYPE_DATETIME:
        case MYSQL_TYPE_TIMESTAMP: {
            if (len < 19 || std::strncmp(v, "0000-00-00", 10) == 0) return QString();
            const QString t = QString::fromLatin1(v, 19);
            return t.mid(8, 2) + QLatin1Char('/') + t.mid(5, 2) + QLatin1Char('/') + t.left(4) +
                   QLatin1Char(' ') + t.mid(11, 8);
        }
        case MYSQL_TYPE_TIME: {
            const QString t = QString::fromLatin1(v, static_cast<qsizetype>(len));
            const qsizetype ponto = t.indexOf(QLatin1Char('.'));
            return ponto < 0 ? t : t.left(ponto);
        }
        default:
            break;
    }
    // Binary columns come back byte for byte (one character per Windows-1252 byte).
    if (f.charsetnr == 63 && (f.flags & BINARY_FLAG) &&
        (f.type == MYSQL_TYPE_BLOB || f.type == MYSQL_TYPE_TINY_BLOB || f.type == MYSQL_TYPE_MEDIUM_BLOB ||
         f.type == MYSQL_TYPE_LONG_BLOB || f.type == MYSQL_TYPE_STRING || f.type == MYSQL_TYPE_VAR_STRING))
        return Win1252::decode(QByteArray(v, static_cast<qsizetype>(len)));
    return QString::fromUtf8(v, static_cast<qsizetype>(len));
}

// An ASCII name against a column's name, case aside; false for a name beyond ASCII.
bool mesmoNomeAscii(const MYSQL_FIELD& f, const char16_t* nome, qsizetype n) {
    if (f.name_length != static_cast<unsigned long>(n)) return false;
    for (qsizetype i = 0; i < n; ++i) {
        const auto a = static_cast<unsigned char>(f.name[i]);
        if (a >= 0x80) return false;
        const char16_t b = nome[i];
        const auto dobra = [](char16_t x) { return x >= u'A' && x <= u'Z' ? char16_t(x + 32) : x; };
        if (dobra(a) != dobra(b)) return false;
    }
    return true;
}

// An ASCII name against a column's name as it is written (the next column's quick check).
bool mesmoNomeExato(const MYSQL_FIELD& f, const char16_t* nome, qsizetype n) {
    if (f.name_length != static_cast<unsigned long>(n)) return false;
    for (qsizetype i = 0; i < n; ++i) {
        const auto a = static_cast<unsigned char>(f.name[i]);
        if (a >= 0x80 || a != nome[i]) return false;
    }
    return true;
}

bool ascii(const char16_t* u, qsizetype n) {
    for (qsizetype i = 0; i < n; ++i)
        if (u[i] >= 0x80) return false;
    return true;
}

int indiceColuna(const Canal& c, const QString& coluna) {
    if (!c.row) return -1;
    if (c.nfields <= 24) {
        // Few columns: a scan costs less than lower-casing the name for the hash. The common ASCII
        // name is compared as it is, without its UTF-8 copy.
        const char16_t* u = reinterpret_cast<const char16_t*>(coluna.constData());
        if (ascii(u, coluna.size())) {
            for (unsigned int i = 0; i < c.nfields; ++i)
                if (mesmoNomeAscii(c.fields[i], u, coluna.size())) return static_cast<int>(i);
            return -1;
        }
        const QByteArray nome = coluna.toUtf8();
        for (unsigned int i = 0; i < c.nfields; ++i)
            if (qstrnicmp(c.fields[i].name, c.fields[i].name_length, nome.constData(), nome.size()) == 0)
                return static_cast<int>(i);
        return -1;
    }
    const char16_t* u = reinterpret_cast<const char16_t*>(coluna.constData());
    const qsizetype n = coluna.size();
    const IndiceColunas& indice = *c.indice;
    if (c.proxima < c.nfields && indice.primeira[c.proxima] && mesmoNomeExato(c.fields[c.proxima], u, n))
        return static_cast<int>(c.proxima++);
    // Names are nearly always written in lower case already: looked up as they are, not copied.
    const bool minusculo =
        std::none_of(u, u + n, [](char16_t ch) { return (ch >= u'A' && ch <= u'Z') || ch >= 0x80; });
    const int i = indice.colunas.value(minusculo ? coluna : coluna.toLower(), -1);
    if (i >= 0) c.proxima = static_cast<unsigned int>(i) + 1;
    return i;
}

// The open file no longer has a name (deleted): asked of the open handle, not by a path lookup.
bool arquivoRemovido(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) != 0 || st.st_nlink == 0;
}

// The log file, kept open between lines (a posting logs several per item); opened again when the
// program folder changes or the file was taken away. A line goes to disk at once (readers see it),
// but for the deferred ones: progress lines of a routine that runs many times a second wait in
// memory for the next line written at once, a second, 64 KB or the end of the program.
// Appends the line, given in pieces and ended by CR LF, in Windows-1252: ASCII and Latin-1 (nearly
// every line) byte for byte into room taken once, anything else through the codec.
void acrescentaWin1252(QByteArray& out, std::initializer_list<QStringView> partes) {
    qsizetype total = 2;
    for (QStringView parte : partes) total += parte.size();
    const qsizetype inicio = out.size();
    out.resize(inicio + total);
    char* p = out.data() + inicio;
    // Checked and copied in one pass; taken back at the first character the codec must map.
    for (QStringView parte : partes) {
        const char16_t* t = parte.utf16();
        const qsizetype n = parte.size();
        for (qsizetype i = copiaAscii(t, n, p, false); i < n; ++i) {
            const char16_t ch = t[i];
            if (!(ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))) {
                out.truncate(inicio);
                QString linha;
                for (QStringView x : partes) linha += x;
                out += Win1252::encode(linha);
                out += "\r\n";
                return;
            }
            p[i] = static_cast<char>(ch);
        }
        p += n;
    }
    p[0] = '\r';
    p[1] = '\n';
}

class ArquivoLog {
public:
    ~ArquivoLog() {
        descarregar();
        fechar();
    }

    // The line given in pieces, written one after the other.
    void escrever(std::initializer_list<QStringView> partes, bool adiar) {
        const QString& caminho = host().arquivoLog;
        // The path is kept as given: a new folder's is told apart without comparing the texts.
        if (caminho_.constData() != caminho.constData() && caminho_ != caminho) {
            // The lines waiting belong to the file of the old folder.
            descarregar();
            fechar();
            caminho_ = caminho;
        }
        acrescentaWin1252(pendente_, partes);
        const auto agora = std::chrono::steady_clock::now();
        if (adiar && pendente_.size() < 65536 &&
            (desde_ == std::chrono::steady_clock::time_point{} || agora - desde_ < std::chrono::seconds(1))) {
            if (desde_ == std::chrono::steady_clock::time_point{}) desde_ = agora;
            return;
        }
        descarregar();
    }

    // Written straight to the file (a line is one write, no buffer of its own to copy through).
    void descarregar() {
        desde_ = {};
        if (pendente_.isEmpty()) return;
        if (fd_ >= 0 && arquivoRemovido(fd_)) fechar();
        if (fd_ < 0 && !caminho_.isEmpty())
            fd_ = ::open(QFile::encodeName(caminho_).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC,
                         0666);
        const char* p = pendente_.constData();
        qsizetype falta = fd_ >= 0 ? pendente_.size() : 0;
        while (falta > 0) {
            const ssize_t escritos = ::write(fd_, p, static_cast<std::size_t>(falta));
            if (escritos < 0 && errno == EINTR) continue;
            if (escritos <= 0) break;
            p += escritos;
            falta -= escritos;
        }
        // Emptied keeping its room: the next line is written into it.
        pendente_.resize(0);
    }

private:
    void fechar() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
    QString caminho_;  // the file's path
    QByteArray pendente_;
    std::chrono::steady_clock::time_point desde_{};  // of the oldest line waiting
};

ArquivoLog& arquivoLog() {
    static ArquivoLog a;
    return a;
}

void logar(std::initializer_list<QStringView> partes, bool adiar) {
    garantirConfiguracao();
    arquivoLog().escrever(partes, adiar);
}

}  // namespace

// ---- configuration -------------------------------------------------------------------------

void Host_Configurar(const QString& pastaPrograma) {
    Host& h = host();
    desconectar();
    h.sessaoIncerta = 0;
    h.pasta = pastaPrograma;
    h.configurado = false;
    h.parametros.clear();
    garantirConfiguracao();
}

QString Host_PastaPrograma() {
    garantirConfiguracao();
    return host().pasta;
}

void Host_Finalizar() {
    Host& h = host();
    desconectar();
    h.sessaoIncerta = 0;
    h.configurado = false;
    h.parametros.clear();
    h.temEfetivo.reset();
}

void Host_SetParametro(int numero, const QString& valor) {
    Host& h = host();
    h.parametros[numero] = valor;
    if (numero >= 0 && numero < Host::kParametrosRapidos)
        h.temEfetivo.reset(static_cast<std::size_t>(numero));
}

Host_ApresentadorErro Host_SetApresentadorErro(Host_ApresentadorErro apresentador) {
    return std::exchange(host().apresentador, std::move(apresentador));
}

Host_CaixaErro Host_SetCaixaErro(Host_CaixaErro caixa) {
    return std::exchange(host().caixaErro, std::move(caixa));
}

Host_GanchoComando Host_SetGanchoComando(Host_GanchoComando gancho) {
    return std::exchange(host().gancho, std::move(gancho));
}

Host_GanchoLog Host_SetGanchoLog(Host_GanchoLog gancho) {
    return std::exchange(host().ganchoLog, std::move(gancho));
}

int Host_FalharComando(int n) {
    Host& h = host();
    h.falhaSimulada = 0;
    return std::exchange(h.falharEm, std::max(n, 0));
}

int Host_PerderResposta(int n, bool aposResposta) {
    Host& h = host();
    h.falhaSimulada = 0;
    h.perderAposResposta = aposResposta;
    return std::exchange(h.perderEm, std::max(n, 0));
}

unsigned long Host_IdConexao() {
    const Host& h = host();
    return h.conn ? mysql_thread_id(h.conn) : 0;
}

// ---- SQL -------------------------------------------------------------------------------------

void Envia_Parametro(const QString& texto, int primeiro) {
    Host& h = host();
    if (primeiro == 1 || !h.bufferLivre) {
        // A statement's first piece is taken as it is (shared, most statements are one piece):
        // a kept text then finds its mould by address.
        h.buffer = texto;
        h.bufferLivre = true;
        return;
    }
    h.buffer += texto;
}

namespace {
// The channel's next value, made in place: a posting binds a few dozen per line, so it is made
// inside each bind call.
[[gnu::always_inline]] inline Valor& novoValor(int n, int primeiro, int tipo,
                                               const QString& texto = QString()) {
    Host& h = host();
    if (n < 1 || n > kCanais) canalInvalido(n);
    Canal& c = h.canais[static_cast<std::size_t>(n - 1)];
    if (primeiro == 1 || h.bufferLivre) tomarBuffer(c);
    return c.valores.emplace_back(tipo, texto);  // the text copied as it is made, not assigned after
}
}  // namespace

void Instr_SQL(int n, int primeiro, int tipo, const QString& valor) {
    if (tipo == SQL_SEM_PARAMETROS) {
        Canal& c = canal(n);
        if (primeiro == 1 || host().bufferLivre) tomarBuffer(c);
        c.valores.clear();
        return;
    }
    novoValor(n, primeiro, tipo, valor);
}

void Instr_SQLInteiro(int n, int primeiro, std::int64_t valor) {
    Valor& v = novoValor(n, primeiro, SQL_INTEIRO);
    v.numero = valor;
    v.casas = 0;
}

void Instr_SQLDecimal(int n, int primeiro, std::int64_t dezMilesimos, int casas) {
    Valor& v = novoValor(n, primeiro, SQL_DECIMAL);
    v.numero = dezMilesimos;
    v.casas = std::max(casas, 0);
}

QString Host_Valor::comoTexto() const {
    if (casas < 0) return texto;
    std::string t(TextoDecimal::espaco(casas), '\0');
    const char* fim = escreveNumero(t.data(), numero, tipo, casas);
    return QString::fromLatin1(t.data(), static_cast<qsizetype>(fim - t.data()));
}

QStringList Host_Comando::valores() const {
    QStringList out;
    out.reserve(ligados.size());
    for (const Host_Valor& v : ligados) out << v.comoTexto();
    return out;
}

void Instr_SQLPChar(int n, int flag, const QString& valor) {
    Canal& c = canal(n);
    // The flag is the value's position: 0 starts the values of the statement anew.
    if (host().bufferLivre) tomarBuffer(c);
    if (flag == 0) c.valores.clear();
    c.valores.push_back({SQL_TEXTO, valor});
}

namespace {

// The first value the statement just run stored otherwise than given (the server only warns: its
// mode is not strict); nothing when none. Notes (a decimal rounded to its places, trailing blanks
// cut) are no refusal.
std::optional<Recusa> recusaNosAvisos(MYSQL* m) {
    if (mysql_warning_count(m) == 0) return std::nullopt;
    if (!enviar(m, QByteArrayLiteral("show warnings"))) falhaServidor(QString());
    std::optional<Recusa> recusa;
    if (MYSQL_RES* r = mysql_store_result(m)) {
        while (MYSQL_ROW row = mysql_fetch_row(r)) {
            if (!row[0] || std::strcmp(row[0], "Note") == 0) continue;
            recusa = recusaDeValor(row[1] ? static_cast<unsigned int>(std::atoi(row[1])) : 0u,
                                   QString::fromUtf8(row[2] ? row[2] : ""));
            if (recusa) break;
        }
        mysql_free_result(r);
    }
    return recusa;
}

// Whether the index was built for the names of the channel's result, compared in place.
bool mesmaAssinatura(const Canal& c, const IndiceColunas& indice) {
    if (indice.primeira.size() != c.nfields) return false;
    const char* p = indice.assinatura.constData();
    const char* fim = p + indice.assinatura.size();
    for (unsigned int i = 0; i < c.nfields; ++i) {
        const unsigned long n = c.fields[i].name_length;
        if (static_cast<unsigned long>(fim - p) < n + 1 || std::memcmp(p, c.fields[i].name, n) != 0 || p[n] != '\0')
            return false;
        p += n + 1;
    }
    return p == fim;
}

// The index of the names of a wide result: one kept from a result of the same names (the same read
// again, on any channel), else built and kept in place of the oldest.
void indexarColunas(Canal& c) {
    if (c.indice && mesmaAssinatura(c, *c.indice)) return;
    Host& h = host();
    for (const auto& indice : h.indices) {
        if (indice && mesmaAssinatura(c, *indice)) {
            c.indice = indice;
            return;
        }
    }
    auto novo = std::make_shared<IndiceColunas>();
    novo->assinatura.reserve(c.nfields * 24);
    for (unsigned int i = 0; i < c.nfields; ++i) {
        novo->assinatura.append(c.fields[i].name, c.fields[i].name_length);
        novo->assinatura.append('\0');
    }
    novo->primeira.assign(c.nfields, false);
    for (unsigned int i = 0; i < c.nfields; ++i) {
        const QString nome = QString::fromUtf8(c.fields[i].name, c.fields[i].name_length).toLower();
        if (novo->colunas.contains(nome)) continue;
        novo->colunas.insert(nome, static_cast<int>(i));
        novo->primeira[i] = true;
    }
    c.indice = novo;
    h.indices[h.proximoIndice++ % h.indices.size()] = std::move(novo);
}

int numeroCanal(const Canal& c) {
    return static_cast<int>(&c - host().canais.data()) + 1;
}

// The table's columns as the server describes them ("t" or "db.t"). Read once per table and
// connection, by the library for itself: neither traced nor counted by the test switches, so that a
// posting sends the same statements whether or not the connection has read them already.
std::shared_ptr<const escrita::Tabela> lerTabela(const QByteArray& nome) {
    const qsizetype ponto = nome.indexOf('.');
    const QString esquema =
        ponto < 0 ? QStringLiteral("database()") : citar(QString::fromUtf8(nome.left(ponto)));
    const QString tabela = citar(QString::fromUtf8(ponto < 0 ? nome : nome.mid(ponto + 1)));
    const QByteArray sql =
        QStringLiteral(
            "select column_name, data_type, column_type, numeric_precision, numeric_scale, "
            "character_maximum_length, character_octet_length, character_set_name from "
            "information_schema.columns where table_schema = %1 and table_name = %2 order by "
            "ordinal_position")
            .arg(esquema, tabela)
            .toUtf8();
    MYSQL* m = conexao();
    if (!consultar(m, sql.constData(), static_cast<std::size_t>(sql.size()))) falhaServidor(QString());
    MYSQL_RES* r = mysql_store_result(m);
    if (!r) falhaServidor(QString());
    auto t = std::make_shared<escrita::Tabela>();
    while (MYSQL_ROW row = mysql_fetch_row(r)) {
        std::array<QByteArrayView, 8> campos;
        for (std::size_t i = 0; i < campos.size(); ++i)
            campos[i] = row[i] ? QByteArrayView(row[i]) : QByteArrayView();
        t->colunas.push_back(escrita::descreverColuna(campos));
    }
    mysql_free_result(r);
    return t;
}

const escrita::Tabela& tabelaDe(const QByteArray& nome) {
    Host& h = host();
    auto it = h.tabelas.constFind(nome);
    if (it == h.tabelas.constEnd()) it = h.tabelas.insert(nome, lerTabela(nome));
    return **it;
}

// The analysis a write's placeholders follow: its own, or for an execute its prepared statement's
// (null when this connection did not prepare it).
std::shared_ptr<const escrita::Analise> analiseDe(const Molde& m) {
    if (m.execucao) return host().preparados.value(m.execucao->first);
    return std::shared_ptr<const escrita::Analise>(std::shared_ptr<void>(), &m.analise);
}

// Finds the column of each placeholder of a write for what is known of the schema now.
void resolverColunas(const Molde& m) {
    Host& h = host();
    if (!m.escrita || m.geracao == h.geracaoEsquema) return;
    const std::size_t n = m.partes.size() - 1;
    m.colunas.assign(n, nullptr);
    m.incerto = false;
    const std::shared_ptr<const escrita::Analise> a = analiseDe(m);
    for (std::size_t k = 0; k < n; ++k) {
        const int posicao = m.execucao ? m.execucao->second[k] : static_cast<int>(k);
        const escrita::Destino* d =
            a && posicao >= 0 && static_cast<std::size_t>(posicao) < a->destinos.size()
                ? &a->destinos[static_cast<std::size_t>(posicao)]
                : nullptr;
        if (d && d->tipo == escrita::Destino::Tipo::Comparado) continue;
        const escrita::Coluna* coluna = nullptr;
        if (d && d->tipo == escrita::Destino::Tipo::Coluna) {
            const escrita::Tabela& t = tabelaDe(a->tabelas[static_cast<std::size_t>(d->tabela)]);
            if (!d->coluna.isEmpty())
                coluna = t.coluna(d->coluna);
            else if (static_cast<std::size_t>(d->ordinal) < t.colunas.size())
                coluna = &t.colunas[static_cast<std::size_t>(d->ordinal)];
        }
        // A column the table does not have (or a table the server does not list: a temporary one).
        if (!coluna) m.incerto = true;
        m.colunas[k] = coluna;
    }
    m.geracao = h.geracaoEsquema;
}

// The statement of a channel to send. A value its column cannot hold is refused before anything is
// sent, once the table's columns were read again (another connection may have changed the table).
QByteArray montarVerificado(const Canal& c, const Molde& m, bool& incerto) {
    resolverColunas(m);
    std::optional<Recusa> recusa;
    QByteArray sql = montarSql(c, m, incerto, recusa);
    if (!recusa) return sql;
    Host& h = host();
    if (const std::shared_ptr<const escrita::Analise> a = analiseDe(m))
        for (const QByteArray& tabela : a->tabelas) h.tabelas.remove(tabela);
    ++h.geracaoEsquema;
    resolverColunas(m);
    recusa.reset();
    sql = montarSql(c, m, incerto, recusa);
    if (recusa) throw EZSQLException(recusa->mensagem, recusa->codigo);
    return sql;
}

// A transaction of the library's own around one statement: undone unless confirmed, whatever ends
// the statement (its failure, a refusal, a trace that raises).
class TransacaoPropria {
public:
    TransacaoPropria(MYSQL* m, bool ativa) : m_(m), ativa_(ativa) {
        if (ativa_ && !enviar(m_, QByteArrayLiteral("start transaction"))) {
            ativa_ = false;
            falhaServidor(QString());
        }
    }
    ~TransacaoPropria() {
        // The statement's failure is the one raised; the server undoes the transaction anyway when
        // the connection is gone.
        Host& h = host();
        if (!ativa_ || h.conn != m_) return;
        if (h.gancho) h.gancho(comandoDoTrace(QByteArrayLiteral("rollback"), 0, nullptr));
        consultar(m_, "rollback", 8);
    }
    TransacaoPropria(const TransacaoPropria&) = delete;
    TransacaoPropria& operator=(const TransacaoPropria&) = delete;
    void confirmar() {
        if (!ativa_) return;
        ativa_ = false;
        if (!enviar(m_, QByteArrayLiteral("commit"))) falhaServidor(QString());
    }

private:
    MYSQL* m_;
    bool ativa_;
};

// Runs the statement text of a channel. A write outside a transaction with a value the check did
// not follow (`incerto`) runs in a transaction of its own, undone when the server's warnings show
// a value its column could not take.
void executarTexto(Canal& c, const Molde& molde, const QByteArray& sql, bool incerto) {
    MYSQL* m = conexao();
    TransacaoPropria propria(m, incerto && !host().emTransacao);
    if (!enviar(m, sql, numeroCanal(c), &c.valores)) falhaServidor(QString());
    c.res = mysql_store_result(m);
    if (c.res || mysql_field_count(m) != 0) {
        if (!c.res) falhaServidor(QString());
        propria.confirmar();
        return;
    }
    c.afetadas = static_cast<qint64>(mysql_affected_rows(m));
    // A table changed to columns that hold less cuts its rows with warnings, as it was asked to.
    if (const std::optional<Recusa> recusa = molde.ddl ? std::nullopt : recusaNosAvisos(m)) {
        c.afetadas = 0;
        throw EZSQLException(recusa->mensagem, recusa->codigo);
    }
    propria.confirmar();
}

}  // namespace

bool Exec_SQL(int n, int modo) {
    Canal& c = canal(n);
    switch (modo) {
        case EXEC_EOF:
            return c.row == nullptr;
        case EXEC_PROXIMO:
            if (c.res) {
                c.row = mysql_fetch_row(c.res);
                c.lengths = c.row ? mysql_fetch_lengths(c.res) : nullptr;
            }
            return false;
        case EXEC_ABRIR:
        case EXEC_EXECUTAR:
            break;
        default:
            throw EZSQLException(QStringLiteral("Modo de execução inválido: %1").arg(modo), 0);
    }
    if (host().bufferLivre) tomarBuffer(c);
    c.liberar();
    c.afetadas = 0;
    const Molde& molde = moldeDe(c.sql);
    bool incerto = false;
    const QByteArray sql = montarVerificado(c, molde, incerto);
    executarTexto(c, molde, sql, incerto);
    Host& h = host();
    if (molde.preparo) {
        h.preparados.insert(molde.preparo->first, molde.preparo->second);
        ++h.geracaoEsquema;
    }
    if (molde.ddl) esquecerEsquema();
    if (molde.desfazParte && h.emTransacao) h.transacao = ++h.transacoes;
    if (c.res) {
        c.nfields = mysql_num_fields(c.res);
        c.fields = mysql_fetch_fields(c.res);
        if (c.nfields > 24) indexarColunas(c);
        c.selecionadas = static_cast<qint64>(mysql_num_rows(c.res));
        c.row = mysql_fetch_row(c.res);
        c.lengths = c.row ? mysql_fetch_lengths(c.res) : nullptr;
    }
    return false;
}

QString Ret_Parametro(int n, const QString& coluna) {
    Canal& c = canal(n);
    const int idx = indiceColuna(c, coluna);
    return idx < 0 ? QString() : textoColuna(c, idx);
}

QString Ret_ParametroPChar(int n, const QString& coluna) {
    return Ret_Parametro(n, coluna);
}

QByteArray Ret_ParametroBytes(int n, const QString& coluna) {
    Canal& c = canal(n);
    const int idx = indiceColuna(c, coluna);
    if (idx < 0 || !c.row[idx]) return QByteArray();
    return QByteArray(c.row[idx], static_cast<qsizetype>(c.lengths[idx]));
}

int Get_LastColunas_Afetadas(int n) {
    return static_cast<int>(canal(n).afetadas);
}
int Get_LastColunas_Selecionadas(int n) {
    return static_cast<int>(canal(n).selecionadas);
}

void Cancelar_CMD_SQL(int n) {
    Canal& c = canal(n);
    c.liberar();
    c.sql.clear();
    c.valores.clear();
}

namespace {

// The commit. A transaction the server undid is never confirmed (conexao() raises its failure). A
// connection lost while the commit was on its way, or its reply was, leaves the outcome unknown:
// the server may have committed before the loss. Then the transaction is over either way, and the
// session that sent it is kept for Host_CommitGravado.
void confirmar() {
    Host& h = host();
    MYSQL* m = conexao();
    const unsigned long sessao = mysql_thread_id(m);
    if (!enviar(m, QByteArrayLiteral("commit"))) {
        const auto [codigo, msg] = erroServidor(m);
        if (codigoConexaoPerdida(codigo)) {
            desconectar();
            h.sessaoIncerta = sessao;
            throw EZSQLException(kMsgCommitIncerto, Host_kCommitIncerto);
        }
        falha(codigo, msg, QString());
    }
    h.emTransacao = false;
}

// Waits until the server no longer runs the session, so that its commit has landed or never will.
// A session idle on the server (its commit never came, or came and ran) is ended at once; one still
// running its commit is given a moment, then ended too (the commit then lands whole or not at all).
// Raises when it outlives a few seconds.
void aguardarFimSessao(unsigned long sessao) {
    const QString estado =
        QStringLiteral("select command from information_schema.processlist where id = %1").arg(sessao);
    const auto inicio = std::chrono::steady_clock::now();
    bool encerrada = false;
    for (;;) {
        const QStringList comando = consultaInterna(estado);
        if (comando.isEmpty()) return;
        const auto passado = std::chrono::steady_clock::now() - inicio;
        if (passado > std::chrono::seconds(10))
            throw EZSQLException(kMsgCommitIncerto + QStringLiteral(" (a sessão anterior não terminou)"),
                                 Host_kCommitIncerto);
        if (!encerrada && (comando.first() == QLatin1String("Sleep") || passado > std::chrono::seconds(2))) {
            // Another may have ended it first: the server then knows no such thread.
            MYSQL* m = conexao();
            const QByteArray kill = QByteArrayLiteral("kill ") + QByteArray::number(sessao);
            if (!enviar(m, kill) && mysql_errno(m) != ER_NO_SUCH_THREAD) falhaServidor(QString());
            encerrada = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

bool Host_CommitGravado(int n) {
    Host& h = host();
    Canal& c = canal(n);
    if (h.sessaoIncerta != 0) {
        aguardarFimSessao(h.sessaoIncerta);
        h.sessaoIncerta = 0;
    }
    Exec_SQL(n, EXEC_ABRIR);
    return c.row != nullptr;
}

void Iniciar_Transacao(int acao) {
    Host& h = host();
    auto executar = [](const char* sql) {
        MYSQL* m = conexao();
        if (!enviar(m, QByteArray(sql))) falhaServidor(QString());
    };
    switch (acao) {
        case 0:
            // A second begin would silently commit the open transaction on the server.
            if (h.emTransacao) throw EZSQLException(QStringLiteral("Já existe uma transação em aberto"), 0);
            executar("start transaction");
            h.emTransacao = true;
            h.transacao = ++h.transacoes;
            break;
        case 1:
            confirmar();
            break;
        case 2:
        case 3: {
            if (acao == 3 && !h.emTransacao) break;
            const bool desfeita = !h.transacaoDesfeita.isEmpty();
            encerrarTransacao();
            // The server already undid a lost or deadlocked transaction: nothing to send.
            if (h.conn && !desfeita) executar("rollback");
            break;
        }
        default:
            throw EZSQLException(QStringLiteral("Ação de transação inválida: %1").arg(acao), 0);
    }
}

bool Em_Transacao() {
    return host().emTransacao;
}

std::uint64_t Host_TransacaoAberta() {
    const Host& h = host();
    // The server's own word on the last statement's reply tells a transaction ended by itself.
    const bool aberta = h.emTransacao && h.transacaoDesfeita.isEmpty() && h.conn &&
                        (h.conn->server_status & SERVER_STATUS_IN_TRANS) != 0;
    return aberta ? h.transacao : 0;
}

// ---- schema probes ---------------------------------------------------------------------------

namespace {

// A probe asked again and again (the accounting pendency asks one per posted note) keeps its key
// and its statement: found by the names as given, among the last few.
struct Sonda {
    QString tabela, campo, chave;
    QByteArray sql;
};

Sonda& sondaDe(const QString& tabela, const QString& campo) {
    // Room for every probe a posting asks (about eight a note): more would be made again and
    // again in turn.
    static std::array<Sonda, 32> sondas;
    static std::size_t proxima = 0;
    for (Sonda& s : sondas)
        if (!s.chave.isEmpty() && s.tabela == tabela && s.campo == campo) return s;
    Sonda& s = sondas[proxima++ % sondas.size()];
    s.tabela = tabela;
    s.campo = campo;
    s.chave = tabela.toLower() + QLatin1Char('.') + campo.toLower();
    s.sql.clear();  // made when first sent
    return s;
}

const QByteArray& sqlSonda(Sonda& s) {
    if (s.sql.isEmpty())
        s.sql = QStringLiteral(
                    "select 1 from information_schema.columns where table_schema = database() and "
                    "table_name = %1 and column_name = %2")
                    .arg(citar(s.tabela), citar(s.campo))
                    .toUtf8();
    return s.sql;
}

// Whether the internal statement answers any row.
bool temLinha(const QByteArray& sql) {
    MYSQL* c = conexao();
    if (!enviar(c, sql)) falhaServidor(QString());
    MYSQL_RES* r = mysql_store_result(c);
    if (!r) {
        if (mysql_errno(c)) falhaServidor(QString());
        return false;
    }
    const bool tem = mysql_num_rows(r) > 0;
    mysql_free_result(r);
    return tem;
}

}  // namespace

bool isFieldExists(const QString& tabela, const QString& campo, int atualizar) {
    Host& h = host();
    conexao();
    Sonda& s = sondaDe(tabela, campo);
    if (!atualizar) {
        const auto it = h.camposExistentes.constFind(s.chave);
        if (it != h.camposExistentes.constEnd()) return *it;
    }
    const bool existe = temLinha(sqlSonda(s));
    h.camposExistentes.insert(s.chave, existe);
    return existe;
}

bool isTableExist(int, const QString& banco, const QString& tabela) {
    const QString schema = banco.trimmed().isEmpty() ? QStringLiteral("database()") : citar(banco);
    return !consultaInterna(QStringLiteral("select 1 from information_schema.tables where table_schema = %1 "
                                           "and table_name = %2")
                                .arg(schema, citar(tabela)))
                .isEmpty();
}

bool isDatabaseExist(int, const QString& banco) {
    return !consultaInterna(QStringLiteral("select 1 from information_schema.schemata where schema_name = %1")
                                .arg(citar(banco)))
                .isEmpty();
}

QString Ret_Nome_Banco() {
    conexao();
    return host().banco;
}

QString Ret_DataBase_Banco() {
    return Ret_Nome_Banco();
}

bool isZarivovdoBancoDados() {
    try {
        return conexao() != nullptr;
    } catch (const Exception&) {
        return false;
    }
}

// ---- host parameters and rights --------------------------------------------------------------

namespace {
QString parametroEmVigor(Host& h, int numero) {
    const auto it = h.parametros.constFind(numero);
    if (it != h.parametros.constEnd()) return *it;
    garantirConfiguracao();
    const auto lido = h.lidos.constFind(numero);
    if (lido != h.lidos.constEnd()) return *lido;
    QString v = h.cfg.value("Parametros", QString::number(numero), QString());
    if (v.isEmpty() && numero == 16) v = h.cfg.value("Sessao", "Usuario");
    if (v.isEmpty() && (numero == 89 || numero == 90)) v = h.cfg.value("Sessao", "Filial");
    h.lidos.insert(numero, v);
    return v;
}
}  // namespace

QString Get_Parametrizacao(int numero) {
    Host& h = host();
    if (numero < 0 || numero >= Host::kParametrosRapidos) return parametroEmVigor(h, numero);
    const auto k = static_cast<std::size_t>(numero);
    if (!h.temEfetivo.test(k)) {
        h.efetivos[k] = parametroEmVigor(h, numero);
        h.temEfetivo.set(k);
    }
    return h.efetivos[k];
}

QString Get_ParametrizacaoPChar(int numero) {
    return Get_Parametrizacao(numero);
}

bool processoDiferenciadoEstado(int numero) {
    garantirConfiguracao();
    Host& h = host();
    const auto it = h.estados.constFind(numero);
    if (it != h.estados.constEnd()) return *it;
    const bool ligado = h.cfg.value("Estado", QString::number(numero)).trimmed() == QLatin1String("1");
    h.estados.insert(numero, ligado);
    return ligado;
}

void Get_Acesso(TReg_Acesso& direitos, int, const QString& programa, int) {
    garantirConfiguracao();
    direitos = TReg_Acesso{};
    // A program the configuration does not name is fully allowed (the demo and most tests).
    const QString flags = host().cfg.value("Acessos", programa.trimmed());
    for (int i = 0; i < 21; ++i) direitos.flags[i] = i >= flags.size() || flags.at(i) != QLatin1Char('0');
}

bool Verifica_Programa(int, const QString& bloco, const TReg_ParametrosModulo&) {
    garantirConfiguracao();
    return host().cfg.value("Programas", bloco.trimmed()).trimmed() != QLatin1String("0");
}

QDateTime H_D_S(int, int, int oque) {
    const QStringList v = consultaInterna(QStringLiteral("select date_format(now(), '%Y-%m-%d %H:%i:%s')"));
    // Read by position: parsing with a format consults the time zone many times over.
    const QString t = v.value(0);
    const auto campo = [&t](int de, int n) { return QStringView(t).mid(de, n).toInt(); };
    QDateTime agora = t.size() == 19 ? QDateTime(QDate(campo(0, 4), campo(5, 2), campo(8, 2)),
                                                 QTime(campo(11, 2), campo(14, 2), campo(17, 2)))
                                     : QDateTime();
    if (oque == 2) agora.setTime(QTime(0, 0));
    return agora;
}

void SetReplic(int filial, int ligado) {
    AddLogFile(QStringLiteral("SetReplic filial=%1 ligado=%2").arg(filial).arg(ligado), "dk_cmyf",
               "SetReplic");
}

void Force_ReplicacaoOfTrash(int ligado) {
    AddLogFile(QStringLiteral("Force_ReplicacaoOfTrash ligado=%1").arg(ligado), "dk_cmyf",
               "Force_ReplicacaoOfTrash");
}

QString Ret_BLOBcfg(int n, const QString& coluna, const QString& arquivo) {
    Canal& c = canal(n);
    if (indiceColuna(c, coluna) < 0) return QString();
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return QString();
    const QByteArray dados = Ret_ParametroBytes(n, coluna);
    // Written only once it left the file's buffer: a full disk fails there, not at the write.
    if (f.write(dados) != dados.size() || !f.flush()) return QString();
    return arquivo;
}

// ---- log, errors, digests --------------------------------------------------------------------

QString Host_ArquivoLog() {
    garantirConfiguracao();
    arquivoLog().descarregar();  // whoever reads the file finds every line logged so far
    return host().arquivoLog;
}

// "dd/mm/yyyy hh:nn:ss.zzz [" of now, in the buffer; its length. The local date and time up to the
// second are made once a second (the zone rules are the costly part); only the milliseconds change
// in between: a posting logs several lines per item.
static qsizetype carimboLog(char16_t (&carimbo)[25]) {
    static qint64 segundoCarimbo = std::numeric_limits<qint64>::min();
    static char16_t feito[20];
    const qint64 agoraMs = QDateTime::currentMSecsSinceEpoch();
    char16_t* p = feito;
    const auto digitos = [&p](int v, int n) {
        for (int k = n - 1; k >= 0; --k, v /= 10) p[k] = static_cast<char16_t>(u'0' + v % 10);
        p += n;
    };
    const qint64 segundo = agoraMs >= 0 ? agoraMs / 1000 : (agoraMs - 999) / 1000;
    if (segundo != segundoCarimbo) {
        const DataHoraLocal agora = HoraLocal(segundo * 1000);
        digitos(agora.data.day(), 2), *p++ = u'/', digitos(agora.data.month(), 2), *p++ = u'/';
        digitos(agora.data.year(), 4), *p++ = u' ', digitos(agora.hora.hour(), 2), *p++ = u':';
        digitos(agora.hora.minute(), 2), *p++ = u':', digitos(agora.hora.second(), 2), *p++ = u'.';
        segundoCarimbo = segundo;
    }
    std::copy(std::begin(feito), std::end(feito), carimbo);
    p = carimbo + 20;
    digitos(static_cast<int>(agoraMs - segundo * 1000), 3), *p++ = u' ', *p++ = u'[';
    return p - carimbo;
}

// "carimbo[classe.metodo] texto", written in pieces.
static void logarLinha(const QString& texto, const QString& classe, const QString& metodo, bool adiar) {
    char16_t carimbo[25];
    const qsizetype n = carimboLog(carimbo);
    logar({QStringView(carimbo, n), classe, u".", metodo, u"] ", texto}, adiar);
    if (const Host_GanchoLog& gancho = host().ganchoLog) gancho(texto, classe, metodo);
}

void AddLogFile(const QString& texto, const QString& classe, const QString& metodo) {
    logarLinha(texto, classe, metodo, false);
}

void AddLogFileAdiado(const QString& texto, const QString& classe, const QString& metodo) {
    logarLinha(texto, classe, metodo, true);
}

static void mostrar(const QString& tela, const QString& mensagem, const QString& local, const QString& classe,
                    const QString& texto) {
    AddLogFile(
        QStringLiteral("ERRO tela=%1 local=%2 classe=%3: %4 %5").arg(tela, local, classe, mensagem, texto),
        "dk_cmyf", "Mostra_Erro");
    Host& h = host();
    if (h.apresentador) {
        h.apresentador(tela, mensagem.isEmpty() ? texto : mensagem + QLatin1Char(' ') + texto, local, classe);
        return;
    }
    if (h.caixaErro) h.caixaErro(tela, mensagem.isEmpty() ? texto : mensagem + "\n" + texto);
}

void Mostra_Erro(const QString& tela, const QString& mensagem, const QString& local, const Exception* e) {
    mostrar(tela, mensagem, local, e ? e->ClassName() : QString(), e ? e->Message() : QString());
}

void Mostra_Erro(const QString& tela, const QString& mensagem, const QString& local,
                 const std::exception& e) {
    if (const auto* ex = dynamic_cast<const Exception*>(&e)) {
        Mostra_Erro(tela, mensagem, local, ex);
        return;
    }
    mostrar(tela, mensagem, local, QStringLiteral("std::exception"), QString::fromUtf8(e.what()));
}

int Get_Tipo_Erro_BD(const Exception& e) {
    if (const auto* db = dynamic_cast<const EZSQLException*>(&e))
        if (db->ErrorCode() == ER_DUP_ENTRY) return 3;
    // A re-raised failure keeps only the server's text.
    if (e.Message().contains(QLatin1String("Duplicate entry"))) return 3;
    return 0;
}

bool isTransacaoPerdida(const std::exception& e) {
    if (const auto* db = dynamic_cast<const EZSQLException*>(&e)) {
        const int codigo = db->ErrorCode();
        if (codigo > 0 && (codigoConexaoPerdida(static_cast<unsigned int>(codigo)) ||
                           codigo == ER_LOCK_DEADLOCK || codigo == Host_kCommitIncerto))
            return true;
    }
    // A re-raised failure keeps only the text.
    const QString texto = QString::fromUtf8(e.what());
    return texto.contains(kMsgConexaoPerdida) || texto.contains(kMsgBloqueio);
}

bool isCommitIncerto(const std::exception& e) {
    if (const auto* db = dynamic_cast<const EZSQLException*>(&e))
        if (db->ErrorCode() == Host_kCommitIncerto) return true;
    return QString::fromUtf8(e.what()).contains(kMsgCommitIncerto);
}

bool isConflitoBloqueio(const std::exception& e) {
    if (const auto* db = dynamic_cast<const EZSQLException*>(&e))
        if (db->ErrorCode() == ER_LOCK_DEADLOCK || db->ErrorCode() == ER_LOCK_WAIT_TIMEOUT) return true;
    const QString texto = QString::fromUtf8(e.what());
    return texto.contains(kMsgBloqueio) || texto.contains(kMsgEsperaBloqueio);
}

QString CheckFile(const QString& caminho) {
    return QFileInfo::exists(caminho) ? QString() : QStringLiteral("Arquivo não encontrado: ") + caminho;
}

QString GetMD5File(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    QCryptographicHash h(QCryptographicHash::Md5);
    h.addData(&f);
    return QString::fromLatin1(h.result().toHex().toUpper());
}

QString GetMD5Print(const QString& texto) {
    return QString::fromLatin1(
        QCryptographicHash::hash(Win1252::encode(texto), QCryptographicHash::Md5).toHex().toUpper());
}
