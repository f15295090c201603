// Stock posting of a transfer's items inside one transaction: milliseconds per item for items
// without lots, with one lot and with five lots, the branch row present, with and without the
// audit rows. Beside each figure: the statements sent per item, and the ratio of the posting's
// time to the same statements (as the host library recorded them) replayed straight through
// Connector/C in a transaction of their own. Every transaction is rolled back, so every run
// starts from the same stock.
//   bench_estoque [items] [rounds]   (needs the private server: scripts/db start)
#include <mysql.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "framework/TransacaoHost.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Lote.h"
#include "products/uClass_Produto.h"
#include "testing/TestEnvironment.h"

namespace {

struct Medida {
    double ms = 0;  // whole posting
    std::vector<QByteArray> comandos;
};

Medida posta(int itens, int lotes, bool log) {
    TClass_Produto produto(1);
    QString status;
    produto.Consultar("100", false, 0, status);
    TReg_ESTRAZ r;
    r.FG = 1;
    r.Codigo = 100;
    r.Hora = "10:00:00";
    r.Documento = "1";
    r.Operacao = OperacaoEstoque::Transferencia;
    r.CliForn = "2";
    r.Sinal = 0;
    r.Data = QDateTime::currentDateTime();
    for (int l = 0; l < lotes; ++l)
        TClass_Lote::Add_LoteToString(r.Lotes, QString("L%1").arg(l), QDate(), QDate(2030, 1, 31), 1, "",
                                      l == 0);
    Medida m;
    m.comandos.reserve(static_cast<std::size_t>(itens) * 8);
    TransacaoHost transacao;
    Host_SetGanchoComando([&](const QString& sql) { m.comandos.push_back(sql.toUtf8()); });
    QElapsedTimer t;
    t.start();
    for (int i = 1; i <= itens; ++i) {
        produto.Processar_Quantidade(lotes == 0 ? 1 : lotes, r, i, log, status);
        if (!status.isEmpty()) {
            std::fprintf(stderr, "%s\n", status.toUtf8().constData());
            std::exit(1);
        }
    }
    m.ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
    Host_SetGanchoComando({});
    transacao.Rollback();
    return m;
}

void executa(MYSQL* c, const QByteArray& q) {
    if (mysql_real_query(c, q.constData(), static_cast<unsigned long>(q.size()))) {
        std::fprintf(stderr, "replay: %s\n%s\n", mysql_error(c), q.constData());
        std::exit(1);
    }
    // Results are read whole, as the host library buffers them.
    if (MYSQL_RES* r = mysql_store_result(c)) {
        while (mysql_fetch_row(r)) {
        }
        mysql_free_result(r);
    }
}

// The recorded statements straight through Connector/C, in one transaction rolled back.
double reproduz(MYSQL* c, const std::vector<QByteArray>& comandos) {
    executa(c, "start transaction");
    QElapsedTimer t;
    t.start();
    for (const QByteArray& q : comandos) executa(c, q);
    const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
    executa(c, "rollback");
    return ms;
}

MYSQL* conecta() {
    MYSQL* c = mysql_init(nullptr);
    mysql_options(c, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(c, nullptr, "root", "", mrqtest::databaseName().toUtf8().constData(), 0,
                            mrqtest::dbSocket().toUtf8().constData(), CLIENT_FOUND_ROWS)) {
        std::fprintf(stderr, "connect: %s\n", mysql_error(c));
        std::exit(1);
    }
    executa(c, "set session sql_mode='NO_ENGINE_SUBSTITUTION'");
    return c;
}

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int itens = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int rodadas = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    mrqtest::useDatabase();
    mrqtest::execSql(
        "insert into esttdp (tdp_tipo_produto, tdp_grupo_principal) values (1, 1);"
        "insert into estcad (cad_codigo, cad_descricao, cad_tipo_produto) values (100, 'BENCH', 1);"
        "insert into estcad1 (cad_fg, cad_codigo, cad_qtde_estoque, cad_pconsumo) values (1, 100, 900000, "
        "1);");
    MYSQL* c = conecta();
    posta(10, 0, false);  // warm-up
    std::vector<double> razoes;
    for (int lotes : {0, 1, 5})
        for (bool log : {false, true}) {
            std::vector<double> postagem, replay;
            std::size_t comandos = 0;
            for (int rodada = 0; rodada < rodadas; ++rodada) {
                const Medida m = posta(itens, lotes, log);
                postagem.push_back(m.ms);
                replay.push_back(reproduz(c, m.comandos));
                comandos = m.comandos.size();
            }
            const double p = mediana(postagem), rp = mediana(replay);
            razoes.push_back(p / rp);
            std::printf(
                "%d items, %d lot(s), audit %-3s: %.3f ms per item, %.2f statements per item, replay %.3f ms "
                "per item, ratio %.2f\n",
                itens, lotes, log ? "yes" : "no", p / itens, double(comandos) / itens, rp / itens, p / rp);
        }
    mysql_close(c);
    std::printf("ratio estoque: %.2f\n", *std::max_element(razoes.begin(), razoes.end()));
    return 0;
}
