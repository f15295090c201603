// The demo customers load through the classes that read them: each branch is found as a customer
// by its CNPJ (as the transfer screen finds its destination), every member of the demo agreements
// reads with a valid CPF/CNPJ, and both agreements read.

#include <gtest/gtest.h>

#include <QFile>

#include "customers/ClienteDAO.h"
#include "customers/ClienteUtil.h"
#include "customers/uClass_Cliente.h"
#include "customers/uClass_Convenio.h"
#include "masterdata/uClass_CNPJ_CPF.h"
#include "testing/TestEnvironment.h"

TEST(DemoCustomers, EveryRowReadsAndIsValid) {
    mrqtest::useDatabase();
    // Master data loads before the customers, each file run as one SQL text.
    for (const char* arquivo : {"/db/demo/03_masterdata.sql", "/db/demo/10_customers.sql"}) {
        QFile demo(mrqtest::sourceDir() + arquivo);
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly)) << arquivo;
        mrqtest::execSql(QString::fromUtf8(demo.readAll()));
    }
    TClienteDAO dao(2);
    // Each branch row reads as "customer|CNPJ"; the demo holds three branches.
    const QStringList filiais = mrqtest::queryColumn("select concat(scf_cliente, '|', scf_cnpj) from scfemp");
    ASSERT_EQ(filiais.size(), 3);
    for (const QString& linha : filiais) {
        TFilterCliente filtro;
        filtro.SetCPFCNPJ(linha.section('|', 1));
        // A search by the branch's CNPJ must find exactly one customer, the one the branch row
        // names.
        auto achados = dao.Search(filtro);
        ASSERT_EQ(achados->size(), 1u) << linha.toStdString();
        EXPECT_EQ(QString::number((*achados)[0]->GetKey().GetCodigo()), linha.section('|', 0, 0));
    }

    TClass_Cliente membro(1);
    // Every customer must retrieve with a valid CPF or CNPJ, and each of its agreements must read
    // it through TClass_Cliente with an empty status.
    for (const QString& codigo : mrqtest::queryColumn("select cli_codigo from cadcli")) {
        TKeyCliente key;
        key.SetCodigo(codigo.toLongLong());
        auto cliente = dao.Retrieve(key);
        ASSERT_TRUE(cliente) << codigo.toStdString();
        const QString doc = cliente->GetCPFCNPJ();
        EXPECT_TRUE(TClass_CNPJ_CPF::Valida_CPF(doc) || TClass_CNPJ_CPF::Valida_CNPJ(doc))
            << doc.toStdString();
        for (const auto& cnv : cliente->GetConvenios()) {
            QString status;
            membro.Consultar(QString::number(cnv->GetKey().GetConvenio()), codigo, false, status);
            EXPECT_EQ(status, "") << codigo.toStdString();
        }
    }

    TClass_Convenio convenio(1);
    // Both agreements must read; the checks after the loop see the record of the last one, 10.
    for (const char* codigo : {"9000", "10"}) {
        QString status;
        convenio.Consultar(codigo, true, false, status);
        EXPECT_EQ(status, "") << codigo;
    }
    EXPECT_EQ(convenio.Get_Registro().emp_lib_mod_pgtos, "00100000    00310000    ");
    // Blocked types join as "4,7" and the modality text holds two 12-character entries.
    EXPECT_EQ(convenio.Get_Registro().TiposProdutoBloqueados, "4,7");
}
