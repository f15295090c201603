#pragma once
// Shared test fixtures: a fresh database per test program (loaded from db/schema/, dropped at
// exit), a temporary program folder with the host's configuration, and direct SQL for set-up.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace mrqtest {

// Repository root (for fixtures under the source tree).
QString sourceDir();

// Creates, on first use, this program's database and program folder and points the host library
// at them. Every later call returns at once. With MRQ415_TEST_ANEXAR set to "<database>|<folder>"
// (a child process of a test) it uses those of the parent instead and leaves them at exit.
void useDatabase();
QString databaseName();
QString programFolder();
// A file of the program folder; written, read ("" when absent).
QString arquivoPrograma(const QString& nome);
void escreverPrograma(const QString& nome, const QString& texto);
QString lerPrograma(const QString& nome);

// Runs statements straight on the server, outside the host library (fixture rows, checks).
void execSql(const QString& sql);
// First column of every row of a query, as text ("" for NULL).
QStringList queryColumn(const QString& sql);
// One value (first row, first column); "<none>" when there is no row.
QString queryValue(const QString& sql);
// Every row of a query, each as the texts of its columns ("" for NULL).
QList<QStringList> queryRows(const QString& sql);

// Deletes every row of the given tables (between cases of a test program).
void clearTables(const QStringList& tables);

// Socket of the private server.
QString dbSocket();

// The sessions of the server as the central numbering server stand-in watches them
// (ServidorCentralSeq::vigiarSessoes), on a connection of its own, made again once the server came
// back after a restart; a null text while the server cannot be reached. The test server's unless
// another socket is named.
std::function<QString(const QString& conexao)> sessoesDoServidor(const QString& socket = QString());

// A connection of its own to the test database: another terminal, with its own session and
// transaction, usable from another thread (one thread at a time).
class OutraConexao {
public:
    OutraConexao();
    ~OutraConexao();
    OutraConexao(const OutraConexao&) = delete;
    OutraConexao& operator=(const OutraConexao&) = delete;
    // Runs the statements; raises std::runtime_error with the server's message and number.
    void exec(const QString& sql);
    // One value of a query (first row, first column); "<none>" when there is no row.
    QString valor(const QString& sql);

private:
    void* conn_;
};

// A MariaDB server of a test's own, in a temporary folder (in memory where there is one), for what
// the shared test server must not undergo: a crash and a restart while sessions work on it. Raises
// std::runtime_error when it cannot be installed or started.
class ServidorProprio {
public:
    ServidorProprio();
    ~ServidorProprio();
    ServidorProprio(const ServidorProprio&) = delete;
    ServidorProprio& operator=(const ServidorProprio&) = delete;
    QString Socket() const;
    // Killed at once (SIGKILL, as a crash) and started again on the same data; returns once it
    // answers.
    void Reiniciar();

private:
    void iniciar();
    struct Dados;
    std::unique_ptr<Dados> d_;
};

}  // namespace mrqtest
