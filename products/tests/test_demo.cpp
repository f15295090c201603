// The demo products load through the product object in every branch that has them, their
// stock is the sum of their lots where they have lots, and a demo transfer posts.

#include <gtest/gtest.h>

#include <QFile>

#include "framework/TransacaoHost.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Produto.h"
#include "testing/TestEnvironment.h"

TEST(DemoProducts, EveryProductReadsAndPostsInTheDemoChain) {
    mrqtest::useDatabase();
    // The demo files are read from the source tree and run whole; a file that will not open stops
    // the test.
    for (const char* arquivo : {"/db/demo/03_masterdata.sql", "/db/demo/04_products.sql"}) {
        QFile demo(mrqtest::sourceDir() + arquivo);
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
        mrqtest::execSql(QString::fromUtf8(demo.readAll()));
    }
    // The asset's already-posted check reads the note tables of the documents side.
    for (const char* t : {"1c", "1v", "1t"})
        mrqtest::execSql(
            QString("create table if not exists estlct%1 (lct_fg int, lct_tipo int, lct_nota int,"
                    " lct_serie varchar(5), lct_cod_forn int, lct_cancelada char(1))")
                .arg(t));
    // The second set has item columns (lct_seq, lct_codigo) in place of the cancel flag; if not
    // exists leaves tables already present untouched.
    for (const char* t : {"2c", "2v", "2t"})
        mrqtest::execSql(
            QString("create table if not exists estlct%1 (lct_fg int, lct_tipo int, lct_nota int,"
                    " lct_serie varchar(5), lct_cod_forn int, lct_seq int, lct_codigo int)")
                .arg(t));

    TClass_Produto produto(1);
    // Every product of every branch, as branch:code, split back at the colon.
    for (const QString& linha : mrqtest::queryColumn("select concat(cad_fg, ':', cad_codigo) from estcad1")) {
        const QStringList partes = linha.split(':');
        // Status starts non-empty so a load that never clears it fails the assertion.
        QString status = "--";
        produto.Consultar(partes[1], false, partes[0].toInt(), status);
        ASSERT_EQ(status, "") << linha.toStdString();
        TReg_ESTCAD r;
        produto.Get_Reg_ESTCAD(r);
        EXPECT_GT(r.PConsumo, Currency()) << linha.toStdString();
        EXPECT_GT(r.QtdeSubstancias, 0) << linha.toStdString();
        EXPECT_EQ(produto.QtdeEstoqueFilial(),
                  mrqtest::queryValue("select cad_qtde_estoque from estcad1 where cad_fg = " + partes[0] +
                                      " and cad_codigo = " + partes[1])
                      .toInt());
        // A sum over no rows is NULL, read as an empty string, so products without lots skip the
        // comparison.
        const QString lotes =
            mrqtest::queryValue("select sum(lot_qtde) from estlot where lot_fg = " + partes[0] +
                                " and lot_codigo = " + partes[1]);
        if (!lotes.isEmpty()) {
            EXPECT_EQ(lotes.toInt(), produto.QtdeEstoqueFilial()) << linha.toStdString();
        }
        // Products of type 15 must carry exactly two asset components.
        if (r.TipoProduto == Currency::fromInteger(15)) {
            EXPECT_EQ(r.Patrimonio.Componentes.size(), 2);
        }
    }

    // A transfer of 5 from branch 1 to branch 3 of a product branch 3 lacks.
    QString status;
    // The product is loaded without a branch; the record below names branch 3 and sign 1, an
    // entry.
    produto.Consultar("1002", false, 0, status);
    TReg_ESTRAZ r;
    r.FG = 3;
    r.Codigo = 1002;
    r.Hora = "10:00:00";
    r.Documento = "1521";
    r.Operacao = OperacaoEstoque::Transferencia;
    r.NatOper = 6152;
    r.CliForn = "1";
    r.Sinal = 1;
    r.Data = QDateTime::currentDateTime();
    TransacaoHost transacao;
    // Quantity 5, item sequence 1, audit rows on; branch 3 has no row for 1002 yet, so the
    // expected stock of 5 comes from a row the posting creates.
    produto.Processar_Quantidade(5, r, 1, true, status);
    ASSERT_EQ(status, "");
    // The stock is checked only after the commit.
    transacao.Commit();
    EXPECT_EQ(
        mrqtest::queryValue("select cad_qtde_estoque from estcad1 where cad_fg = 3 and cad_codigo = 1002"),
        "5");
}
