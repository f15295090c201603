// Finding the destination customer on a register of N customers, each with one membership: by
// CPF typed with its mask (the digits-only comparison scans the register), by registration number
// (indexed), by a part of the name, and by code with everything that hangs off it. Median and
// 95th percentile of each over R runs.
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
    const int quantos = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int execucoes = argc > 2 ? std::atoi(argv[2]) : 20;
    mrqtest::useDatabase();
    mrqtest::execSql("insert into carcid (cid_cidade, cid_nome, cid_uf) values (3550308, 'SAO PAULO', 'SP')");
    mrqtest::execSql("insert into caremp (emp_empresa, emp_razao) values (10, 'EMPRESA')");
    mrqtest::execSql(
        QString("insert into cadcli (cli_codigo, cli_nome, cli_cidade, cli_bairro, cli_cpf_cnpj) "
                "select seq, concat('CLIENTE ', seq), 3550308, seq mod 50, "
                "concat(lpad(seq, 9, '0'), '-00') from seq_1_to_%1")
            .arg(quantos));
    mrqtest::execSql(QString("insert into clicnv (cnv_cliente, cnv_empresa, cnv_matricula, cnv_dia_vecto) "
                             "select seq, 10, concat('M', seq), 10 from seq_1_to_%1")
                         .arg(quantos));
    std::printf("%d customers, %d runs each\n", quantos, execucoes);

    TClienteDAO dao(2);
    const int alvo = quantos / 2;
    mede("CPF with mask", execucoes, [&] {
        TFilterCliente f;
        f.SetCPFCNPJ(QString("%1-00").arg(alvo, 9, 10, QChar('0')));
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
