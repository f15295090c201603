/*
 * Opens a fresh MySQL connection for each call, using dk_cmyf.ini in the program's folder. It
 * splices each value into its "?" as an escaped, quoted string, runs the statement and hands back
 * the still-open connection, from which the exported functions read the affected rows or the
 * stored result. Fechar closes the connection when that handle leaves scope, on return or on a
 * throw. Every failure becomes an EZSQLException with the client's message and error number, or 0
 * when placeholders and values disagree.
 */
#include "platform/host/ConexaoAutonoma.h"

#include <mysql.h>

#include <QDir>
#include <memory>

#include "platform/host/HostConfig.h"
#include "platform/host/dk_cmyf.h"

// Named apart: the library is built as one unit with dk_cmyf.cpp, whose helpers have like names.
namespace autonoma {

struct Fechar {
    void operator()(MYSQL* c) const { mysql_close(c); }
};
using Conexao = std::unique_ptr<MYSQL, Fechar>;

// Reads the error from the same handle, so it must follow the failing call directly; an empty
// context leaves the client's message alone.
[[noreturn]] void falhar(MYSQL* c, const QString& contexto) {
    throw EZSQLException(contexto + QString::fromUtf8(mysql_error(c)), static_cast<int>(mysql_errno(c)));
}

Conexao conectar() {
    HostConfig cfg;
    cfg.load(QDir(Host_PastaPrograma()).filePath(QStringLiteral("dk_cmyf.ini")));
    const QByteArray sock = cfg.value("Conexao", "Socket").toUtf8();
    const QByteArray servidor = cfg.value("Conexao", "Host").toUtf8();
    const QByteArray usuario = cfg.value("Conexao", "Usuario", "root").toUtf8();
    const QByteArray senha = cfg.value("Conexao", "Senha").toUtf8();
    const QByteArray banco = cfg.value("Conexao", "Banco").toUtf8();
    const unsigned int porta = cfg.value("Conexao", "Porta", "0").toUInt();
    Conexao c(mysql_init(nullptr));
    unsigned int tempo = 10;
    mysql_options(c.get(), MYSQL_OPT_CONNECT_TIMEOUT, &tempo);
    mysql_options(c.get(), MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // An empty host, database or socket goes as null so the client uses its defaults;
    // CLIENT_FOUND_ROWS makes the affected count report matched rows, so an update that writes the
    // same values still counts them.
    if (!mysql_real_connect(c.get(), servidor.isEmpty() ? nullptr : servidor.constData(), usuario.constData(),
                            senha.constData(), banco.isEmpty() ? nullptr : banco.constData(), porta,
                            sock.isEmpty() ? nullptr : sock.constData(), CLIENT_FOUND_ROWS))
        falhar(c.get(), QStringLiteral("Não foi possível conectar ao banco de dados: "));
    static const char kModo[] = "set session sql_mode='NO_ENGINE_SUBSTITUTION'";
    // The length leaves out the array's terminating null.
    if (mysql_real_query(c.get(), kModo, sizeof kModo - 1) != 0) falhar(c.get(), QString());
    return c;
}

QByteArray montar(MYSQL* c, const QString& sql, const QStringList& valores) {
    const QByteArray texto = sql.toUtf8();
    QByteArray out;
    qsizetype proximo = 0;
    for (const char ch : texto) {
        if (ch != '?') {
            out += ch;
            continue;
        }
        if (proximo >= valores.size())
            throw EZSQLException(QStringLiteral("Valor faltando no comando: ") + sql, 0);
        const QByteArray valor = valores.at(proximo++).toUtf8();
        // The escape routine may write two bytes per input byte plus a terminator, and n is the
        // escaped length: the value O'Neil reaches the statement as 'O\'Neil'.
        QByteArray citado(valor.size() * 2 + 1, Qt::Uninitialized);
        const unsigned long n = mysql_real_escape_string(c, citado.data(), valor.constData(),
                                                         static_cast<unsigned long>(valor.size()));
        out += '\'' + citado.left(static_cast<qsizetype>(n)) + '\'';
    }
    // Fewer "?" than values also throws, so each value is used exactly once.
    if (proximo != valores.size())
        throw EZSQLException(QStringLiteral("Valores demais no comando: ") + sql, 0);
    return out;
}

Conexao executar(const QString& sql, const QStringList& valores) {
    Conexao c = conectar();
    const QByteArray q = montar(c.get(), sql, valores);
    if (mysql_real_query(c.get(), q.constData(), static_cast<unsigned long>(q.size())) != 0)
        falhar(c.get(), QString());
    return c;
}

}  // namespace autonoma

int Host_ExecutarAutonomo(const QString& sql, const QStringList& valores) {
    const autonoma::Conexao c = autonoma::executar(sql, valores);
    return static_cast<int>(mysql_affected_rows(c.get()));
}

QList<QStringList> Host_ConsultarAutonomo(const QString& sql, const QStringList& valores) {
    const autonoma::Conexao c = autonoma::executar(sql, valores);
    QList<QStringList> linhas;
    MYSQL_RES* r = mysql_store_result(c.get());
    // With no result set, a statement without columns yields an empty list, while columns expected
    // but not stored mean a failure.
    if (!r) {
        if (mysql_field_count(c.get()) != 0) autonoma::falhar(c.get(), QString());
        return linhas;
    }
    const unsigned int colunas = mysql_num_fields(r);
    while (MYSQL_ROW row = mysql_fetch_row(r)) {
        // The lengths let a value holding null bytes be read whole; a NULL column becomes a null
        // QString.
        const unsigned long* tamanhos = mysql_fetch_lengths(r);
        QStringList linha;
        for (unsigned int i = 0; i < colunas; ++i)
            linha << (row[i] ? QString::fromUtf8(row[i], static_cast<qsizetype>(tamanhos[i])) : QString());
        linhas << linha;
    }
    mysql_free_result(r);
    return linhas;
}
