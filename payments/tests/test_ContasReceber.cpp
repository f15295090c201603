// Receivables: a member's open balance over the switches of titles and cheques and the due window,
// the open titles of a branch list, loyalty points, and the titles of a duplicate number.

#include <gtest/gtest.h>

#include "customers/Cliente.h"
#include "framework/ParametrosHost.h"
#include "payments/uClass_ContasReceber.h"
#include "platform/host/Exception.h"
#include "testing/TestEnvironment.h"

namespace {

const QDate kHojeContas = QDate::currentDate();

QString dataSql(int dias) {
    return kHojeContas.addDays(dias).toString("''yyyy-MM-dd''");
}

TKeyClienteConvenio membro(int convenio, qint64 cliente) {
    TKeyClienteConvenio k;
    k.SetConvenio(convenio);
    auto c = std::make_unique<TKeyCliente>();
    c->SetCodigo(cliente);
    k.SetCliente(std::move(c));
    return k;
}

class ContasReceber : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"carcdt", "carpre"});
        rec = std::make_unique<TClass_ContasReceber>(1, 0);
    }
    void TearDown() override {
        for (auto p : {ParametroHost::ListaFiliais, ParametroHost::SaldoConvenio,
                       ParametroHost::SaldoChequesPre, ParametroHost::SerieNaChave})
            ParametrosHost::Definir(p, QString());
    }

    static void titulo(int fg, const QString& num, int emp, qint64 cli, int venceEm, const char* valor,
                       const char* parcial = "0", int situacao = 0) {
        mrqtest::execSql(
            QString("insert into carcdt (cdt_fg, cdt_num, cdt_empresa, cdt_cod_cliente, cdt_dt_vcto, "
                    "cdt_vlr_titulo, cdt_vlr_parcial, cdt_situacao) values (%1, '%2', %3, %4, %5, %6, "
                    "%7, %8)")
                .arg(fg)
                .arg(num)
                .arg(emp)
                .arg(cli)
                .arg(dataSql(venceEm))
                .arg(valor)
                .arg(parcial)
                .arg(situacao));
    }
    static void cheque(const QString& num, int fg, int bomEm, const char* valor, int situacao = 0,
                       int recebeu = 1, int versao = 1, int emp = 10, qint64 cli = 1001) {
        mrqtest::execSql(
            QString("insert into carpre (pre_fg, pre_num, pre_empresa, pre_cod_cliente, pre_situacao, "
                    "pre_fg_recebeu, pre_dt_bom, pre_versao_reg, pre_vlr_cheque) values (%1, '%2', %3, "
                    "%4, %5, %6, %7, %8, %9)")
                .arg(fg)
                .arg(num)
                .arg(emp)
                .arg(cli)
                .arg(situacao)
                .arg(recebeu)
                .arg(dataSql(bomEm))
                .arg(versao)
                .arg(valor));
    }

    std::unique_ptr<TClass_ContasReceber> rec;
};

}  // namespace

TEST_F(ContasReceber, BalanceCountsWhatIsDueInTheWindowBySwitch) {
    ParametrosHost::Definir(ParametroHost::ListaFiliais, "001 MATRIZ\r\n  2 CAMPINAS\n");
    titulo(1, "A1", 10, 1001, -10, "100.00", "30.00");  // 70 due
    titulo(2, "A2", 10, 1001, -20, "50.00");            // 50 due
    titulo(3, "A3", 10, 1001, -20, "1000.00");          // branch not in the list
    titulo(1, "A4", 10, 1001, -20, "400.00", "0", 1);   // paid
    titulo(2, "A1", 10, 1001, 30, "500.00");            // same number, other branch, not yet due
    titulo(1, "B1", 10, 1002, -20, "800.00");           // another member
    titulo(1, "B2", 11, 1001, -20, "800.00");           // the customer in another agreement
    cheque("C1", 1, -5, "40.00");
    cheque("C2", 2, -5, "10.00", 5);
    cheque("C3", 1, -5, "99.00", 1);        // situation that does not count
    cheque("C4", 1, -5, "99.00", 0, 0);     // not received
    cheque("C5", 1, 5, "99.00");            // good after the window
    cheque("C6", 1, -5, "99.00", 0, 1, 2);  // older version of the row
    cheque("C7", 3, -5, "99.00");           // branch not in the list
    cheque("C8", 1, -5, "99.00", 0, 1, 1, 10, 1002);

    const TKeyClienteConvenio k = membro(10, 1001);
    struct Caso {
        const char* titulos;
        const char* cheques;
        const char* saldo;
    } casos[] = {{"0", "0", "0"}, {"1", "0", "120"}, {"0", "1", "50"}, {"1", "1", "170"}, {"S", "1", "50"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.titulos) + "/" + c.cheques);
        ParametrosHost::Definir(ParametroHost::SaldoConvenio, c.titulos);
        ParametrosHost::Definir(ParametroHost::SaldoChequesPre, c.cheques);
        EXPECT_EQ(rec->Get_Saldo_Cliente(k, QDate(1, 1, 1), kHojeContas.addDays(-3)),
                  Currency::fromText(QString(c.saldo)));
    }

    // Titles due only after the end date: nothing counts.
    ParametrosHost::Definir(ParametroHost::SaldoConvenio, "1");
    ParametrosHost::Definir(ParametroHost::SaldoChequesPre, "0");
    EXPECT_EQ(rec->Get_Saldo_Cliente(k, QDate(1, 1, 1), kHojeContas.addDays(-30)), Currency());
}

TEST_F(ContasReceber, BalanceWithBothSwitchesOffReadsNothing) {
    // A branch list that cannot be read would fail any query of the balance.
    ParametrosHost::Definir(ParametroHost::ListaFiliais, "LOJA SEM NUMERO");
    ParametrosHost::Definir(ParametroHost::SaldoConvenio, "0");
    ParametrosHost::Definir(ParametroHost::SaldoChequesPre, "");
    EXPECT_EQ(rec->Get_Saldo_Cliente(membro(10, 1001), QDate(1, 1, 1), kHojeContas), Currency());

    ParametrosHost::Definir(ParametroHost::SaldoConvenio, "1");
    try {
        rec->Get_Saldo_Cliente(membro(10, 1001), QDate(1, 1, 1), kHojeContas);
        FAIL() << "a branch line that is not a number must fail";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith("<TClass_ContasReceber.Get_Saldo_Cliente> "))
            << e.Message().toStdString();
    }
    // No branch at all: nothing of the member counts.
    ParametrosHost::Definir(ParametroHost::ListaFiliais, "");
    titulo(1, "A1", 10, 1001, -10, "100.00");
    EXPECT_EQ(rec->Get_Saldo_Cliente(membro(10, 1001), QDate(1, 1, 1), kHojeContas), Currency());
}

TEST_F(ContasReceber, OpenTitlesOfABranchList) {
    titulo(1, "A1", 10, 1001, -10, "1");
    titulo(2, "A2", 10, 1001, 40, "1");
    titulo(3, "A3", 10, 1001, -10, "1");
    titulo(1, "A4", 10, 1001, -10, "1", "0", 1);
    QStringList fgs{"stale"}, nums{"stale"};
    EXPECT_EQ(rec->Get_IdTitulos_Ativos("10", "1001", "1, 2", fgs, nums, QDate(), QDate()), "");
    EXPECT_EQ(fgs.join(','), "1,2");
    EXPECT_EQ(nums.join(','), "A1,A2");
    EXPECT_EQ(rec->Get_IdTitulos_Ativos("10", "1001", "1,2,3", fgs, nums, QDate(1, 1, 1), kHojeContas), "");
    EXPECT_EQ(nums.join(','), "A1,A3");
    EXPECT_EQ(rec->Get_IdTitulos_Ativos("10", "1001", "", fgs, nums, QDate(), QDate()), "");
    EXPECT_TRUE(nums.isEmpty());

    // Text typed into the list never reaches the statement.
    try {
        rec->Get_IdTitulos_Ativos("10", "1001", "1) or (1=1", fgs, nums, QDate(), QDate());
        FAIL() << "a list that is not of numbers must be refused";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith("<TClass_ContasReceber.Get_IdTitulos_Ativos> "));
    }
}

TEST_F(ContasReceber, LoyaltyPointsOfActiveMembersOnly) {
    mrqtest::clearTables({"clicnv", "cliref", "cadcli"});
    mrqtest::execSql(
        "insert into cadcli (cli_codigo, cli_nome, cli_pontuacao) values (1001, 'MARIA', 250), "
        "(1002, 'JOSE', 80)");
    mrqtest::execSql(
        "insert into clicnv (cnv_empresa, cnv_cliente, cnv_situacao) values (10, 1001, 0), "
        "(10, 1002, 3)");
    EXPECT_EQ(rec->Get_PontuacaoCliente(), 0);
    const TKeyClienteConvenio ativo = membro(10, 1001), inativo = membro(10, 1002),
                              ausente = membro(11, 1001);
    EXPECT_EQ(rec->Get_PontuacaoCliente(&ativo), 250);
    EXPECT_EQ(rec->Get_PontuacaoCliente(&inativo), 0);
    EXPECT_EQ(rec->Get_PontuacaoCliente(&ausente), 0);
}

TEST_F(ContasReceber, TitlesOfADuplicateNumber) {
    titulo(1, "1234", 10, 1001, 30, "10");
    titulo(1, "12345", 10, 1001, 10, "20");
    titulo(1, "1234-1", 10, 1001, 20, "30");
    titulo(1, "1235", 10, 1001, 5, "40");
    titulo(2, "1234", 10, 1001, 5, "50");
    titulo(1, "12_4", 10, 1001, 5, "60");
    mrqtest::execSql(
        "update carcdt set cdt_serie = 'U', cdt_tl = '1', cdt_entregue = 'S', cdt_cod_vend = null, "
        "cdt_td = 7, cdt_dt_pagto = '2024-03-01', cdt_hora = '10:11:12' where cdt_num = '12345'");

    EXPECT_EQ(rec->Get_Count_CtaRec(), 0);
    QString status;
    rec->Get_Lst_CtaRec(0, status);
    EXPECT_EQ(status, "Falta informar Get_Lst_CtaRec - FLstCtaRec=null");

    EXPECT_EQ(rec->Carrega_Lista_Tit_By_Duplicata(1, "1234", true), "");
    ASSERT_EQ(rec->Get_Count_CtaRec(), 3);
    QStringList ordem;
    for (int i = 0; i < 3; ++i) ordem << rec->Get_Lst_CtaRec(i, status).cdt_num;
    EXPECT_EQ(ordem.join(','), "12345,1234-1,1234");

    const TReg_CARCDT t = rec->Get_Lst_CtaRec(0, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(t.cdt_fg, 1);
    EXPECT_EQ(t.cdt_empresa, "10");
    EXPECT_EQ(t.cdt_cod_cliente, "1001");
    EXPECT_EQ(t.cdt_vlr_titulo, Currency::fromInteger(20));
    EXPECT_EQ(t.cdt_dt_vcto, kHojeContas.addDays(10));
    EXPECT_TRUE(t.cdt_dt_fech.isNull());
    EXPECT_EQ(t.cdt_dt_pagto, "01/03/2024");
    EXPECT_EQ(t.cdt_hora, "10:11:12");
    EXPECT_EQ(t.cdt_cod_vend, 0);
    EXPECT_EQ(t.cdt_td, 7);
    EXPECT_TRUE(t.cdt_tl);
    EXPECT_FALSE(t.cdt_entregue);
    EXPECT_EQ(t.cdt_serie, "--");  // the series is read only when the keys carry it

    // The wildcards of the number match themselves; with the series switch the series is read.
    ParametrosHost::Definir(ParametroHost::SerieNaChave, "1");
    TClass_ContasReceber comSerie(2);
    EXPECT_EQ(comSerie.Carrega_Lista_Tit_By_Duplicata(1, "12_4", false), "");
    ASSERT_EQ(comSerie.Get_Count_CtaRec(), 1);
    EXPECT_EQ(comSerie.Get_Lst_CtaRec(0, status).cdt_num, "12_4");
    EXPECT_EQ(comSerie.Carrega_Lista_Tit_By_Duplicata(1, "12345", false), "");
    EXPECT_EQ(comSerie.Get_Lst_CtaRec(0, status).cdt_serie, "U");

    // A blank number changes nothing; a number without titles empties the list.
    EXPECT_EQ(rec->Carrega_Lista_Tit_By_Duplicata(1, "  ", true), "Número da Duplicata está em Branco");
    EXPECT_EQ(rec->Get_Count_CtaRec(), 3);
    EXPECT_EQ(rec->Carrega_Lista_Tit_By_Duplicata(1, "999", true), "<.EOF.>");
    EXPECT_EQ(rec->Get_Count_CtaRec(), 0);

    TReg_CARCDT novo;
    novo.cdt_num = "X";
    rec->AddRecordToPtr(novo);
    ASSERT_EQ(rec->Get_Count_CtaRec(), 1);
    EXPECT_EQ(rec->Get_Lst_CtaRec(0, status).cdt_num, "X");
    EXPECT_THROW(rec->Get_Lst_CtaRec(1, status), Exception);
}
