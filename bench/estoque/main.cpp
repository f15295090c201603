// Stock posting of a transfer's items inside one transaction: milliseconds per item for items
// without lots, with one lot and with five lots, the branch row present, with and without the
// audit rows. The transaction is rolled back, so every run starts from the same stock.
//   bench_estoque [items]   (needs the private server: scripts/db start)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>

#include "framework/TransacaoHost.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Lote.h"
#include "products/uClass_Produto.h"
#include "testing/TestEnvironment.h"

namespace {

double posta(int itens, int lotes, bool log) {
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
    TransacaoHost transacao;
    QElapsedTimer t;
    t.start();
    for (int i = 1; i <= itens; ++i) {
        produto.Processar_Quantidade(lotes == 0 ? 1 : lotes, r, i, log, status);
        if (!status.isEmpty()) {
            std::fprintf(stderr, "%s\n", status.toUtf8().constData());
            std::exit(1);
        }
    }
    const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6 / itens;
    transacao.Rollback();
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int itens = argc > 1 ? std::atoi(argv[1]) : 200;
    mrqtest::useDatabase();
    mrqtest::execSql(
        "insert into esttdp (tdp_tipo_produto, tdp_grupo_principal) values (1, 1);"
        "insert into estcad (cad_codigo, cad_descricao, cad_tipo_produto) values (100, 'BENCH', 1);"
        "insert into estcad1 (cad_fg, cad_codigo, cad_qtde_estoque, cad_pconsumo) values (1, 100, 900000, "
        "1);");
    posta(10, 0, false);  // warm-up
    for (int lotes : {0, 1, 5})
        for (bool log : {false, true})
            std::printf("%d items, %d lot(s), audit %-3s: %.3f ms per item\n", itens, lotes,
                        log ? "yes" : "no", posta(itens, lotes, log));
    return 0;
}
