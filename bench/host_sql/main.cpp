// The host library's own cost over the server's: the same workload through the library and straight
// through Connector/C (with the same client-side escaping), alternated, median of the runs: the wall
// ratio, and each side's CPU of the calling thread a statement (less moved by the load). Then the
// inserts once more with an amount beyond its column: each must be refused, and none kept.
//   bench_host_sql [rounds]   (needs the private server: scripts/db start)
#include <mysql.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

constexpr int kRows = 10000;

QString texto(int i) {
    return QStringLiteral("produto O'Neil \\ %1 ç").arg(i);
}

void insereViaHost(int i, const QString& valor) {
    Envia_Parametro("insert into bench_t (id, txt, vl, dt) values (:id, :txt, :vl, :dt)", 1);
    Instr_SQL(1, 1, SQL_INTEIRO, QString::number(i));
    Instr_SQL(1, 0, SQL_TEXTO, texto(i));
    Instr_SQL(1, 0, SQL_DECIMAL, valor);
    Instr_SQL(1, 0, SQL_DATA, "05/03/2024");
    Exec_SQL(1, EXEC_EXECUTAR);
}

// Inserts whose amount (decimal(15,4)) is beyond its column: the number refused, and the time each took.
bool foraDaFaixa() {
    mrqtest::execSql("truncate bench_t");
    int recusadas = 0;
    QString mensagem;
    QElapsedTimer t;
    t.start();
    for (int i = 1; i <= kRows; ++i) {
        try {
            insereViaHost(i, "123456789012.5");
        } catch (const EZSQLException& e) {
            ++recusadas;
            mensagem = e.Message();
        }
    }
    const double s = static_cast<double>(t.nsecsElapsed()) / 1e9;
    const QString guardadas = mrqtest::queryValue("select count(*) from bench_t");
    std::printf("out of range: %d of %d refused (\"%s\"), %s rows kept, %.1f us each\n", recusadas, kRows,
                mensagem.toUtf8().constData(), guardadas.toUtf8().constData(), s * 1e6 / kRows);
    return recusadas == kRows && guardadas == "0" && mensagem == "Valor fora da faixa da coluna vl";
}

// The calling thread's processor time, in seconds: what a statement costs on this side, apart from
// the waits for the server.
double cpu() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

struct Tempo {
    double wall, cpu;
};

Tempo viaHost() {
    QElapsedTimer t;
    const double c0 = cpu();
    t.start();
    for (int i = 1; i <= kRows; ++i) insereViaHost(i, "12.3400");
    qint64 soma = 0;
    for (int i = 1; i <= kRows; ++i) {
        Envia_Parametro("select id, txt, vl, dt from bench_t where id=:id", 1);
        Instr_SQL(1, 1, SQL_INTEIRO, QString::number(i));
        Exec_SQL(1, EXEC_ABRIR);
        soma += Ret_Parametro(1, "id").size() + Ret_Parametro(1, "txt").size() +
                Ret_Parametro(1, "vl").size() + Ret_Parametro(1, "dt").size();
    }
    if (soma == 0) std::fprintf(stderr, "no rows read\n");
    return {static_cast<double>(t.nsecsElapsed()) / 1e9, cpu() - c0};
}

QByteArray escapar(MYSQL* c, const QString& s) {
    const QByteArray in = s.toUtf8();
    QByteArray out(in.size() * 2 + 1, Qt::Uninitialized);
    out.truncate(static_cast<qsizetype>(mysql_real_escape_string(c, out.data(), in.constData(), in.size())));
    return '\'' + out + '\'';
}

Tempo direto(MYSQL* c) {
    QElapsedTimer t;
    const double c0 = cpu();
    t.start();
    for (int i = 1; i <= kRows; ++i) {
        const QByteArray q = "insert into bench_t2 (id, txt, vl, dt) values (" + QByteArray::number(i) + "," +
                             escapar(c, texto(i)) + ",12.3400,'2024-03-05')";
        if (mysql_real_query(c, q.constData(), q.size())) std::fprintf(stderr, "%s\n", mysql_error(c));
    }
    qint64 soma = 0;
    for (int i = 1; i <= kRows; ++i) {
        const QByteArray q = "select id, txt, vl, dt from bench_t2 where id=" + QByteArray::number(i);
        if (mysql_real_query(c, q.constData(), q.size())) std::fprintf(stderr, "%s\n", mysql_error(c));
        MYSQL_RES* r = mysql_store_result(c);
        MYSQL_ROW row = mysql_fetch_row(r);
        unsigned long* len = mysql_fetch_lengths(r);
        for (int col = 0; col < 4; ++col)
            soma += QString::fromUtf8(row[col], static_cast<qsizetype>(len[col])).size();
        mysql_free_result(r);
    }
    if (soma == 0) std::fprintf(stderr, "no rows read\n");
    return {static_cast<double>(t.nsecsElapsed()) / 1e9, cpu() - c0};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    mrqtest::useDatabase();
    const QString ddl = "(id int primary key, txt varchar(100), vl decimal(15,4), dt date) engine=InnoDB";
    mrqtest::execSql("create table bench_t " + ddl + "; create table bench_t2 " + ddl);

    MYSQL* c = mysql_init(nullptr);
    mysql_options(c, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(c, nullptr, "root", "", mrqtest::databaseName().toUtf8().constData(), 0,
                            mrqtest::dbSocket().toUtf8().constData(), CLIENT_FOUND_ROWS)) {
        std::fprintf(stderr, "connect: %s\n", mysql_error(c));
        return 1;
    }
    std::vector<double> ratios, cpuHost, cpuDireto;
    constexpr double kComandos = 2.0 * kRows;
    for (int r = 0; r < rounds; ++r) {
        mrqtest::execSql("truncate bench_t; truncate bench_t2");
        // Alternate which goes first so that neither always meets a warmer server.
        Tempo h, d;
        if (r % 2 == 0) {
            h = viaHost();
            d = direto(c);
        } else {
            d = direto(c);
            h = viaHost();
        }
        std::printf("round %d: host %.3f s (CPU %.1f us a statement), raw %.3f s (CPU %.1f us), ratio %.3f\n",
                    r + 1, h.wall, h.cpu * 1e6 / kComandos, d.wall, d.cpu * 1e6 / kComandos, h.wall / d.wall);
        ratios.push_back(h.wall / d.wall);
        cpuHost.push_back(h.cpu * 1e6 / kComandos);
        cpuDireto.push_back(d.cpu * 1e6 / kComandos);
    }
    mysql_close(c);
    const bool recusou = foraDaFaixa();
    const auto mediana = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf("CPU of the calling thread a statement: host %.1f us, raw %.1f us\n", mediana(cpuHost),
                mediana(cpuDireto));
    std::printf("ratio host/raw: %.2f\n", mediana(ratios));
    return recusou ? 0 : 1;
}
