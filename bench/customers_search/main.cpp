// Finding the destination customer on a register of N customers (stored with masked CPFs), each
// with one membership and every fourth with a dependent: by CPF typed with and without its mask,
// by registration number, by a part of the name, and by code with everything that hangs off it.
// Median and 95th percentile of each over R runs.
//   bench_customers_search [customers] [runs]   (needs the private server: scripts/db start)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "customers/ClienteDAO.h"
#include "customers/ClienteUtil.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

void mede(const char* nome, int execucoes, const std::function<size_t()>& consulta) {
    std::vector<double> ms;
    size_t achados = 0;
    for (int i = 0; i < execucoes; ++i) {
        QElapsedTimer t;
        t.start();
        achados = consulta();
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    const double mediana = ms[ms.size() / 2];
    const double p95 = ms[std::min(ms.size() - 1, static_cast<size_t>(ms.size() * 0.95))];
    std::printf("%-28s median %8.2f ms   p95 %8.2f ms   (%zu found)\n", nome, mediana, p95, achados);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int quantos = argc > 1 ? std::atoi(argv[1]) : 200000;
    const int execucoes = argc > 2 ? std::atoi(argv[2]) : 20;
    mrqtest::useDatabase();
    mrqtest::execSql("insert into carcid (cid_cidade, cid_nome, cid_uf) values (3550308, 'SAO PAULO', 'SP')");
    mrqtest::execSql("insert into caremp (emp_empresa, emp_razao) values (10, 'EMPRESA')");
    mrqtest::execSql(
        QString("insert into cadcli (cli_codigo, cli_nome, cli_cidade, cli_bairro, cli_cpf_cnpj) "
                "select seq, concat('CLIENTE ', seq), 3550308, seq mod 50, "
                "concat(substr(lpad(seq, 9, '0'), 1, 3), '.', substr(lpad(seq, 9, '0'), 4, 3), '.', "
                "substr(lpad(seq, 9, '0'), 7, 3), '-00') from seq_1_to_%1")
            .arg(quantos));
    // Every fourth customer has a dependent, in the register and in the membership.
    mrqtest::execSql(QString("insert into cadclidep (dep_cliente, dep_codigo, dep_razao) "
                             "select seq, 1, concat('DEPENDENTE ', seq) from seq_4_to_%1_step_4")
                         .arg(quantos));
    mrqtest::execSql(QString("insert into clicnvdep (dep_cliente, dep_codigo, dep_empresa, dep_cartao) "
                             "select seq, 1, 10, concat('D', seq) from seq_4_to_%1_step_4")
                         .arg(quantos));
    mrqtest::execSql("analyze table cadcli, clicnv, cadclidep, clicnvdep");
    mrqtest::execSql(QString("insert into clicnv (cnv_cliente, cnv_empresa, cnv_matricula, cnv_dia_vecto) "
                             "select seq, 10, concat('M', seq), 10 from seq_1_to_%1")
                         .arg(quantos));
    std::printf("%d customers, %d runs each\n", quantos, execucoes);

    // With an argument "sql" after the runs, prints every statement sent.
    if (argc > 3) Host_SetGanchoComando([](const QString& sql) { std::printf("%s\n", qPrintable(sql)); });
    TClienteDAO dao(2);
    const int alvo = quantos / 2;
    const QString digitos = QString("%1").arg(alvo, 9, 10, QChar('0'));
    mede("CPF with mask", execucoes, [&] {
        TFilterCliente f;
        f.SetCPFCNPJ(digitos.left(3) + '.' + digitos.mid(3, 3) + '.' + digitos.mid(6, 3) + "-00");
        return dao.Search(f)->size();
    });
    mede("CPF without mask", execucoes, [&] {
        TFilterCliente f;
        f.SetCPFCNPJ(digitos + "00");
        return dao.Search(f)->size();
    });
    mede("registration number", execucoes, [&] {
        TFilterCliente f;
        f.SetMatricula(QString("M%1").arg(alvo));
        return dao.Search(f)->size();
    });
    mede("name contains", execucoes, [&] {
        TFilterCliente f;
        f.Nome = QString("CLIENTE %1").arg(alvo);
        return dao.Search(f)->size();
    });
    mede("by code (Retrieve)", execucoes, [&] {
        TKeyCliente key;
        key.SetCodigo(alvo);
        return static_cast<size_t>(dao.Retrieve(key) ? 1 : 0);
    });
    return 0;
}
