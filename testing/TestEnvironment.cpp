/*
 * Gives each test process its own database on the test server. On first use it creates a latin1
 * database named after the program and the process id, runs every schema file, writes a host
 * configuration into a temporary program folder, and registers a drop of the database at exit.
 * Every helper goes through the single State connection. A child process that is given
 * MRQ415_TEST_ANEXAR joins its parent's database and folder instead. The file also provides a
 * second connection, a session watcher for the central server, and a private MariaDB server.
 */
#include "testing/TestEnvironment.h"

#include <gtest/gtest.h>
#include <mysql.h>
#include <pwd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "platform/host/dk_cmyf.h"
#include "platform/services/central/SessaoBanco.h"

namespace mrqtest {
namespace {

// Once conn is set, the database counts as prepared. Only the owning process sets folder, and only
// a child sets anexada.
struct State {
    MYSQL* conn = nullptr;
    QString db;
    std::unique_ptr<QTemporaryDir> folder;
    QString anexada;  // the program folder of another test process whose database this one uses
};

State& state() {
    static State s;
    return s;
}

// The exception text gets the client's last error appended when a connection exists.
[[noreturn]] void fail(const QString& what) {
    throw std::runtime_error(what.toStdString() + ": " + (state().conn ? mysql_error(state().conn) : ""));
}

// The test server's unless another socket is named.
MYSQL* connectServer(const char* db, const QString& socket = QString()) {
    const QString onde = socket.isEmpty() ? dbSocket() : socket;
    MYSQL* c = mysql_init(nullptr);
    unsigned int timeout = 10;
    mysql_options(c, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_options(c, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // Multi-statements let a whole schema file go in one query. Found-rows makes an update report
    // the rows it matched rather than only the rows it changed.
    if (!mysql_real_connect(c, nullptr, "root", "", db, 0, onde.toUtf8().constData(),
                            CLIENT_MULTI_STATEMENTS | CLIENT_FOUND_ROWS)) {
        QString err = mysql_error(c);
        mysql_close(c);
        throw std::runtime_error(
            ("cannot reach the test database server at " + onde + ": " + err + " (run scripts/db start)")
                .toStdString());
    }
    return c;
}

// A connection that a restart of the server dropped (or none yet) made again; raises when the
// server cannot be reached.
void reconectar(MYSQL*& c, const char* db, const QString& socket = QString()) {
    // A ping that succeeds keeps the connection; otherwise the dead handle is closed before a new
    // one is made.
    if (c && mysql_ping(c) == 0) return;
    if (c) mysql_close(c);
    // Cleared before connecting: if connectServer raises, the caller is left holding null rather
    // than the closed handle.
    c = nullptr;
    c = connectServer(db, socket);
}

// The server's message and number on that connection.
[[noreturn]] void failOn(MYSQL* c, const QString& what) {
    throw std::runtime_error(QStringLiteral("%1: %2 (%3)")
                                 .arg(what, QString::fromUtf8(mysql_error(c)))
                                 .arg(mysql_errno(c))
                                 .toStdString());
}

// Every result of a multi-statement text must be fetched before the connection takes another
// query, so each result set is stored and freed in turn, and an error on any statement raises with
// `where`.
void runMulti(MYSQL* c, const QByteArray& sql, const QString& where) {
    if (mysql_real_query(c, sql.constData(), sql.size()) != 0) failOn(c, "SQL failed in " + where);
    do {
        if (MYSQL_RES* r = mysql_store_result(c)) mysql_free_result(r);
        if (mysql_errno(c)) failOn(c, "SQL failed in " + where);
    } while (mysql_next_result(c) == 0);
    // mysql_next_result answers non-zero both at the end and when a later statement fails, so the
    // error number is checked again here.
    if (mysql_errno(c)) failOn(c, "SQL failed in " + where);
}

// Registered with atexit by the owning process only: it closes the host library, reconnects if the
// server dropped the connection, and then drops the database.
void dropAtExit() {
    State& s = state();
    // Close the host's connection first: an open transaction would hold the drop.
    Host_Finalizar();
    if (s.conn) {
        const QByteArray drop = ("drop database if exists `" + s.db + "`").toUtf8();
        reconectar(s.conn, nullptr);
        runMulti(s.conn, drop, "drop");
        mysql_close(s.conn);
        s.conn = nullptr;
    }
}

}  // namespace

// The checkout's folder when MRQ415_SOURCE_DIR is not set (testing/SourceDir.cpp).
const char* defaultSourceDir();

QString sourceDir() {
    const QByteArray env = qgetenv("MRQ415_SOURCE_DIR");
    return env.isEmpty() ? QString::fromUtf8(defaultSourceDir()) : QString::fromUtf8(env);
}

// Lookup order: MRQ415_DB_SOCKET, then the trimmed path in .local/socket-path, then the default
// socket under .local/mariadb/run.
QString dbSocket() {
    const QByteArray env = qgetenv("MRQ415_DB_SOCKET");
    if (!env.isEmpty()) return QString::fromUtf8(env);
    QFile f(sourceDir() + "/.local/socket-path");
    if (f.open(QIODevice::ReadOnly)) return QString::fromUtf8(f.readAll()).trimmed();
    return sourceDir() + "/.local/mariadb/run/mysqld.sock";
}

void useDatabase() {
    State& s = state();
    if (s.conn) return;
    // A child process of a test works on its parent's database and program folder, and leaves them.
    const QStringList anexo = qEnvironmentVariable("MRQ415_TEST_ANEXAR").split(u'|');
    // Exactly two parts are needed. An unset variable splits into one empty part and falls through
    // to creating a new database.
    if (anexo.size() == 2) {
        s.db = anexo[0];
        s.anexada = anexo[1];
        s.conn = connectServer(s.db.toUtf8().constData());
        // No drop is registered here, so the parent's database outlives the child.
        Host_Configurar(s.anexada);
        return;
    }
    QString prog = QCoreApplication::applicationName();
    if (prog.isEmpty()) prog = "t";
    prog.replace(QRegularExpression("[^A-Za-z0-9_]"), "_");
    // Every character outside letters, digits and underscore becomes '_', and the name is cut to
    // 40 characters. For example, program "teste-caixas" with pid 4242 gives t_teste_caixas_4242.
    s.db = QString("t_%1_%2").arg(prog.left(40)).arg(getpid());
    // Connects with no default database, since this one may not exist yet; the statements below
    // drop any leftover of the same name, create the database and make it current.
    s.conn = connectServer(nullptr);
    runMulti(s.conn,
             ("drop database if exists `" + s.db + "`; create database `" + s.db +
              "` character set latin1; use `" + s.db + "`")
                 .toUtf8(),
             "create database");
    QDir schema(sourceDir() + "/db/schema");
    // Schema files run in name order, so a file can use tables from files that sort before it.
    // Whitespace-only files are skipped because the server rejects an empty query.
    for (const QString& name : schema.entryList({"*.sql"}, QDir::Files, QDir::Name)) {
        QFile f(schema.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) fail("cannot read " + name);
        const QByteArray sql = f.readAll();
        if (!sql.trimmed().isEmpty()) runMulti(s.conn, sql, name);
    }
    // The host library's state is a function-local static: touch it before registering the handler
    // so that it is destroyed after dropAtExit has used it (exit handlers run in reverse order).
    Host_Finalizar();
    std::atexit(dropAtExit);

    // The folder stays in State until exit. Its dk_cmyf.ini makes the host connect as root to this
    // database, with session user TESTE, branch 1 and three parameters.
    s.folder = std::make_unique<QTemporaryDir>();
    QFile ini(s.folder->filePath("dk_cmyf.ini"));
    if (!ini.open(QIODevice::WriteOnly)) fail("cannot write dk_cmyf.ini");
    QTextStream out(&ini);
    out << "[Conexao]\r\nSocket=" << dbSocket() << "\r\nBanco=" << s.db << "\r\nUsuario=root\r\nSenha=\r\n"
        << "[Sessao]\r\nUsuario=TESTE\r\nFilial=1\r\n"
        << "[Parametros]\r\n16=TESTE\r\n89=1\r\n90=1\r\n";
    out.flush();
    ini.close();
    Host_Configurar(s.folder->path());
}

QString databaseName() {
    useDatabase();
    return state().db;
}

QString programFolder() {
    useDatabase();
    // A child has no folder of its own and answers its parent's.
    return state().folder ? state().folder->path() : state().anexada;
}

QString arquivoPrograma(const QString& nome) {
    return QDir(programFolder()).filePath(nome);
}

void escreverPrograma(const QString& nome, const QString& texto) {
    QFile f(arquivoPrograma(nome));
    // If the file cannot be opened, the test fails and nothing is written.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << nome.toStdString();
    f.write(texto.toUtf8());
}

QString lerPrograma(const QString& nome) {
    QFile f(arquivoPrograma(nome));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void execSql(const QString& sql) {
    useDatabase();
    runMulti(state().conn, sql.toUtf8(), sql.left(80));
}

namespace {

// Every row of a query on that connection, each as the texts of its columns ("" for NULL).
QList<QStringList> rowsOn(MYSQL* c, const QString& sql) {
    const QByteArray q = sql.toUtf8();
    if (mysql_real_query(c, q.constData(), q.size()) != 0) failOn(c, "query failed: " + sql);
    QList<QStringList> out;
    // A result the server could not deliver is a failure, not an empty answer: callers build the
    // next statement from these rows.
    if (MYSQL_RES* r = mysql_store_result(c)) {
        const unsigned int colunas = mysql_num_fields(r);
        while (MYSQL_ROW row = mysql_fetch_row(r)) {
            QStringList linha;
            for (unsigned int i = 0; i < colunas; ++i) linha << (row[i] ? QString::fromUtf8(row[i]) : QString());
            out << linha;
        }
        mysql_free_result(r);
    }
    // mysql_store_result gives null both for a statement without results and on a failure; only
    // the error number tells the two apart.
    if (mysql_errno(c)) failOn(c, "query failed: " + sql);
    return out;
}

// The first row's first column; "<none>" when there is no row.
QString primeiroValor(const QList<QStringList>& rows) {
    // value(0) gives an empty text when the first row has no columns.
    return rows.isEmpty() ? QStringLiteral("<none>") : rows.first().value(0);
}

}  // namespace

QList<QStringList> queryRows(const QString& sql) {
    useDatabase();
    return rowsOn(state().conn, sql);
}

QStringList queryColumn(const QString& sql) {
    QStringList out;
    for (const QStringList& linha : queryRows(sql)) out << linha.value(0);
    return out;
}

QString queryValue(const QString& sql) {
    return primeiroValor(queryRows(sql));
}

void clearTables(const QStringList& tables) {
    // Tables are emptied in the given order; a failing delete raises and leaves the later tables
    // untouched.
    for (const QString& t : tables) execSql("delete from " + t);
}

// Returns the function the central server calls with a connection id. It turns the id into a query
// with SqlSessao and answers the first column of the first row. The shared Vigia holds one
// connection, made on first use and made again after a drop, and its mutex serialises calls that
// come from several threads.
std::function<QString(const QString& conexao)> sessoesDoServidor(const QString& socket) {
    struct Vigia {
        std::mutex mutex;
        QString socket;
        MYSQL* conn = nullptr;
        ~Vigia() {
            if (conn) mysql_close(conn);
        }
    };
    auto v = std::make_shared<Vigia>();
    v->socket = socket;
    return [v](const QString& conexao) -> QString {
        const QString sql = mrqservices::SqlSessao(conexao);
        // No query, or no row, answers an empty text; an unreachable server or a failed query
        // answers a null QString, so the two cases differ by isNull.
        if (sql.isNull()) return QStringLiteral("");
        std::lock_guard<std::mutex> l(v->mutex);
        try {
            reconectar(v->conn, nullptr, v->socket);
            const QList<QStringList> linhas = rowsOn(v->conn, sql);
            return linhas.isEmpty() ? QStringLiteral("") : linhas.first().value(0);
        } catch (const std::runtime_error&) {
            return QString();
        }
    };
}

// A separate connection to this process's database, apart from the one the helpers use; queries on
// it go through the same runMulti and rowsOn code.
OutraConexao::OutraConexao() {
    useDatabase();
    conn_ = connectServer(state().db.toUtf8().constData());
}

OutraConexao::~OutraConexao() {
    mysql_close(static_cast<MYSQL*>(conn_));
}

void OutraConexao::exec(const QString& sql) {
    runMulti(static_cast<MYSQL*>(conn_), sql.toUtf8(), sql.left(80));
}

QString OutraConexao::valor(const QString& sql) {
    return primeiroValor(rowsOn(static_cast<MYSQL*>(conn_), sql));
}

struct ServidorProprio::Dados {
    std::unique_ptr<QTemporaryDir> pasta;
    QProcess servidor;
    QString binario;
};

namespace {

// The server runs as the user the test runs as.
QString usuarioDoSistema() {
    // Falls back to the numeric uid when the account has no passwd entry.
    const passwd* p = getpwuid(getuid());
    return p ? QString::fromLocal8Bit(p->pw_name) : QString::number(getuid());
}

// Tries each name in order, first on PATH and then in the sbin, bin and libexec folders, which are
// often missing from PATH; if none is found it raises.
QString programaMariaDB(const QStringList& nomes) {
    const QStringList pastas = {"/usr/sbin", "/usr/bin", "/usr/libexec"};
    for (const QString& n : nomes) {
        QString p = QStandardPaths::findExecutable(n);
        if (p.isEmpty()) p = QStandardPaths::findExecutable(n, pastas);
        if (!p.isEmpty()) return p;
    }
    throw std::runtime_error(
        ("no " + nomes.join('/') + " on this machine (run scripts/setup)").toStdString());
}

}  // namespace

// Creates a fresh temporary folder (under /dev/shm when that is writable), initialises a data
// directory in it as the current user with normal root authentication, and starts the server. Any
// failing step raises, and the folder is removed together with the object.
ServidorProprio::ServidorProprio() : d_(std::make_unique<Dados>()) {
    // Not named like the checkout's servers in memory: their clean-up removes folders it does not know.
    const QString base = QDir("/dev/shm").exists() && QFileInfo("/dev/shm").isWritable()
                             ? QStringLiteral("/dev/shm/mrqtest-servidor-XXXXXX")
                             : QDir::tempPath() + "/mrqtest-servidor-XXXXXX";
    d_->pasta = std::make_unique<QTemporaryDir>(base);
    if (!d_->pasta->isValid()) throw std::runtime_error("no temporary folder for the server");
    d_->binario = programaMariaDB({"mariadbd", "mysqld"});
    QProcess instalar;
    instalar.setProcessChannelMode(QProcess::MergedChannels);
    instalar.start(
        programaMariaDB({"mariadb-install-db", "mysql_install_db"}),
        {"--no-defaults", "--datadir=" + d_->pasta->filePath("data"),
         "--auth-root-authentication-method=normal", "--skip-test-db", "--user=" + usuarioDoSistema()});
    if (!instalar.waitForFinished(60000) || instalar.exitCode() != 0)
        throw std::runtime_error("mariadb-install-db failed: " + instalar.readAll().toStdString());
    iniciar();
}

ServidorProprio::~ServidorProprio() {
    // Stops the server politely and waits up to 20 seconds, then kills it. The folder is removed
    // afterwards, when d_ is destroyed.
    if (d_->servidor.state() != QProcess::NotRunning) {
        d_->servidor.terminate();
        if (!d_->servidor.waitForFinished(20000)) {
            d_->servidor.kill();
            d_->servidor.waitForFinished(5000);
        }
    }
}

QString ServidorProprio::Socket() const {
    return d_->pasta->filePath("s.sock");
}

void ServidorProprio::iniciar() {
    const QDir p(d_->pasta->path());
    d_->servidor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    d_->servidor.setStandardOutputFile(QProcess::nullDevice());
    // The server uses only the private socket, with no TCP. It runs latin1 like the test
    // databases, with a small buffer pool and relaxed log flushing.
    d_->servidor.start(
        d_->binario,
        {"--no-defaults", "--datadir=" + p.filePath("data"), "--socket=" + Socket(), "--skip-networking",
         "--pid-file=" + p.filePath("mariadbd.pid"), "--log-error=" + p.filePath("mariadbd.log"),
         "--tmpdir=" + p.path(), "--user=" + usuarioDoSistema(), "--character-set-server=latin1",
         "--collation-server=latin1_swedish_ci", "--innodb-buffer-pool-size=32M",
         "--innodb-flush-log-at-trx-commit=2", "--skip-log-bin"});
    if (!d_->servidor.waitForStarted(10000)) throw std::runtime_error("mariadbd did not start");
    const QByteArray sock = Socket().toUtf8();
    // Polls up to 600 times at 50 ms, about 30 seconds, until root can connect on the socket. A
    // server process that has ended stops the wait early, and the last 2000 bytes of its log go
    // into the exception.
    for (int i = 0; i < 600; ++i) {
        MYSQL* c = mysql_init(nullptr);
        const bool ok = mysql_real_connect(c, nullptr, "root", "", nullptr, 0, sock.constData(), 0);
        mysql_close(c);
        if (ok) return;
        if (d_->servidor.state() == QProcess::NotRunning) break;
        QThread::msleep(50);
    }
    QFile log(p.filePath("mariadbd.log"));
    log.open(QIODevice::ReadOnly);
    throw std::runtime_error("the test's own server did not answer: " +
                             log.readAll().right(2000).toStdString());
}

void ServidorProprio::Reiniciar() {
    // Killed without shutdown, then started again on the same data folder and socket. Open client
    // connections break, and only callers that go through reconectar make them again.
    d_->servidor.kill();
    d_->servidor.waitForFinished(10000);
    iniciar();
}

}  // namespace mrqtest
