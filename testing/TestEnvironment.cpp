#include "testing/TestEnvironment.h"

#include <gtest/gtest.h>
#include <mysql.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "platform/host/dk_cmyf.h"

namespace mrqtest {
namespace {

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

[[noreturn]] void fail(const QString& what) {
    throw std::runtime_error(what.toStdString() + ": " + (state().conn ? mysql_error(state().conn) : ""));
}

MYSQL* connectServer(const char* db) {
    MYSQL* c = mysql_init(nullptr);
    unsigned int timeout = 10;
    mysql_options(c, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_options(c, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(c, nullptr, "root", "", db, 0, dbSocket().toUtf8().constData(),
                            CLIENT_MULTI_STATEMENTS | CLIENT_FOUND_ROWS)) {
        QString err = mysql_error(c);
        mysql_close(c);
        throw std::runtime_error(("cannot reach the test database server at " + dbSocket() + ": " + err +
                                  " (run scripts/db start)")
                                     .toStdString());
    }
    return c;
}

// The server's message and number on that connection.
[[noreturn]] void failOn(MYSQL* c, const QString& what) {
    throw std::runtime_error(QStringLiteral("%1: %2 (%3)")
                                 .arg(what, QString::fromUtf8(mysql_error(c)))
                                 .arg(mysql_errno(c))
                                 .toStdString());
}

void runMulti(MYSQL* c, const QByteArray& sql, const QString& where) {
    if (mysql_real_query(c, sql.constData(), sql.size()) != 0) failOn(c, "SQL failed in " + where);
    do {
        if (MYSQL_RES* r = mysql_store_result(c)) mysql_free_result(r);
        if (mysql_errno(c)) failOn(c, "SQL failed in " + where);
    } while (mysql_next_result(c) == 0);
    if (mysql_errno(c)) failOn(c, "SQL failed in " + where);
}

void dropAtExit() {
    State& s = state();
    // Close the host's connection first: an open transaction would hold the drop.
    Host_Finalizar();
    if (s.conn) {
        runMulti(s.conn, ("drop database if exists `" + s.db + "`").toUtf8(), "drop");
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
    if (anexo.size() == 2) {
        s.db = anexo[0];
        s.anexada = anexo[1];
        s.conn = connectServer(s.db.toUtf8().constData());
        Host_Configurar(s.anexada);
        return;
    }
    QString prog = QCoreApplication::applicationName();
    if (prog.isEmpty()) prog = "t";
    prog.replace(QRegularExpression("[^A-Za-z0-9_]"), "_");
    s.db = QString("t_%1_%2").arg(prog.left(40)).arg(getpid());
    s.conn = connectServer(nullptr);
    runMulti(s.conn,
             ("drop database if exists `" + s.db + "`; create database `" + s.db +
              "` character set latin1; use `" + s.db + "`")
                 .toUtf8(),
             "create database");
    QDir schema(sourceDir() + "/db/schema");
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
    return state().folder ? state().folder->path() : state().anexada;
}

QString arquivoPrograma(const QString& nome) {
    return QDir(programFolder()).filePath(nome);
}

void escreverPrograma(const QString& nome, const QString& texto) {
    QFile f(arquivoPrograma(nome));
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

QList<QStringList> queryRows(const QString& sql) {
    useDatabase();
    MYSQL* c = state().conn;
    const QByteArray q = sql.toUtf8();
    if (mysql_real_query(c, q.constData(), q.size()) != 0) fail("query failed: " + sql);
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
    if (mysql_errno(c)) fail("query failed: " + sql);
    return out;
}

QStringList queryColumn(const QString& sql) {
    QStringList out;
    for (const QStringList& linha : queryRows(sql)) out << linha.value(0);
    return out;
}

QString queryValue(const QString& sql) {
    const QStringList rows = queryColumn(sql);
    return rows.isEmpty() ? QStringLiteral("<none>") : rows.first();
}

void clearTables(const QStringList& tables) {
    for (const QString& t : tables) execSql("delete from " + t);
}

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

}  // namespace mrqtest
