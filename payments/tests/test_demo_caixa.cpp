// The demo cash reads through the classes that use it: branch 1's terminal finds its open box of
// the day, branch 2's transfer box is open, the transfer accounts go to the cash diary, an entry
// posts into the demo box, and the demo member owes what is overdue.

#include <gtest/gtest.h>

#include <QFile>

#include "customers/Cliente.h"
#include "framework/ParametrosHost.h"
#include "framework/TransacaoHost.h"
#include "framework/UtilDLL_Chaves.h"
#include "payments/uClass_ContasReceber.h"
#include "payments/uClass_Diario.h"
#include "testing/TestEnvironment.h"

TEST(DemoCaixa, TheDemoBoxesAndReceivablesRead) {
    mrqtest::useDatabase();
    for (const char* arquivo : {"/db/demo/03_masterdata.sql", "/db/demo/11_payments.sql"}) {
        QFile demo(mrqtest::sourceDir() + arquivo);
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly)) << arquivo;
        mrqtest::execSql(QString::fromUtf8(demo.readAll()));
    }
    ParametrosHost::Definir(ParametroHost::UsuarioLogado, "DEMO");
    ParametrosHost::Definir(ParametroHost::FilialLogada, "1");
    ParametrosHost::Definir(ParametroHost::FilialFisica, "1");
    TClass_Diario diario(1);

    TReg_SCCLCT2 e;
    QString status;
    diario.Get_Caixa_Aberto(1, 1, e, false, false, false, status);
    ASSERT_EQ(status, "");
    EXPECT_EQ(e.lct_terminal, "GERAL0001");
    EXPECT_EQ(e.lct_caixa, 1);
    EXPECT_EQ(e.lct_data, QDate::currentDate());

    TReg_SCCLCT1 transf;
    diario.Set_Caixa_Transferencia(2, transf, status);
    EXPECT_EQ(transf.lct_terminal, "CXTRANSF0002");
    TReg_SCCLCT2 parte;
    parte.lct_caixa = transf.lct_caixa;
    parte.lct_terminal = transf.lct_terminal;
    parte.lct_data = transf.lct_data;
    TReg_SCCLCT1 cab;
    diario.Get_Info_Caixa(parte, cab, false, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(cab.lct_hora_f, "");  // open: the transfer box is used

    bool cxDiario = false, geral = true, financ = false;
    diario.Get_StatusConta(1, 2, cxDiario, geral, financ, status);
    EXPECT_EQ(status, "");
    EXPECT_TRUE(cxDiario);

    e.lct_seq = Gera_Chave_Unica(QDateTime::currentDateTime());
    e.lct_grupo = 1;
    e.lct_conta = 2;
    e.lct_dt_lcto = QDate::currentDate();
    e.lct_vlr_lctos = Currency::fromInteger(10);
    e.lct_fg_recebeu = 1;
    e.lct_fg_mov = 1;
    e.lct_usuario = "DEMO";
    {
        TransacaoHost transacao;
        diario.Gravar_Novo(e, true, false, status);
        EXPECT_EQ(status, "");
    }

    ParametrosHost::Definir(ParametroHost::ListaFiliais, "001 MATRIZ\n002 CAMPINAS\n003 BH");
    ParametrosHost::Definir(ParametroHost::SaldoConvenio, "1");
    ParametrosHost::Definir(ParametroHost::SaldoChequesPre, "1");
    TKeyClienteConvenio membro;
    membro.SetConvenio(10);
    auto cliente = std::make_unique<TKeyCliente>();
    cliente->SetCodigo(1001);
    membro.SetCliente(std::move(cliente));
    TClass_ContasReceber receber(1);
    // Thirty days of grace: the first instalment (70.00) and the cheque (45.00) are overdue.
    EXPECT_EQ(receber.Get_Saldo_Cliente(membro, QDate(1, 1, 1), QDate::currentDate().addDays(-30)),
              Currency::fromInteger(115));
    for (auto p :
         {ParametroHost::ListaFiliais, ParametroHost::SaldoConvenio, ParametroHost::SaldoChequesPre})
        ParametrosHost::Definir(p, QString());
}
