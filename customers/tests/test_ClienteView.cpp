// A member read through the view v_carcdc over the real register tables, and the memory of the
// last pair asked.

#include <gtest/gtest.h>

#include "customers/uClass_Cliente.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

// Each test starts from emptied cadcli, clicnv and cliref holding one member, customer 15 of
// agreement 10, and a fresh TClass_Cliente on canal 1, so no remembered lookup carries over
// between tests.
class ClienteView : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"cadcli", "clicnv", "cliref"});
        // The e-mail text holds three addresses split by semicolons with a blank middle one, so
        // the read must keep positions and Email2 comes back empty; the ISO birth date comes back
        // as 31/12/1990.
        mrqtest::execSql(
            "insert into cadcli (cli_codigo, cli_nome, cli_endereco, cli_cidade, cli_bairro, cli_email, "
            "cli_cpf_cnpj, "
            "cli_estado_civil, cli_dt_nascto) values (15, 'ANA', 'RUA X', 3550308, 4, 'a@x.com; ;c@x.com', "
            "'52998224725', 2, '1990-12-31')");
        // The cheque discount of -5 is expected to come back as the cash discount 3.5, while the
        // card discount of -4.99 is kept as stored.
        mrqtest::execSql(
            "insert into clicnv (cnv_cliente, cnv_empresa, cnv_matricula, cnv_num_cartao, cnv_situacao, "
            "cnv_desc_avista, cnv_desc_cheque, cnv_desc_cartao, cnv_limite_credito, cnv_observacao) "
            "values (15, 10, 'M15', 'C15', 0, 3.5, -5, -4.99, 250, 'OBS')");
        mrqtest::execSql("insert into cliref (ref_cliente, ref_referencia1) values (15, 'VIZINHO')");
        cliente = std::make_unique<TClass_Cliente>(1);
    }
    std::unique_ptr<TClass_Cliente> cliente;
};

}  // namespace

TEST_F(ClienteView, ReadsTheMember) {
    QString status;
    cliente->Consultar("10", "15", false, status);
    ASSERT_EQ(status, "");
    const TReg_CARCDC r = cliente->Get_Registro();
    EXPECT_EQ(r.cdc_empresa, "10");
    EXPECT_EQ(r.cdc_cliente, "15");
    EXPECT_EQ(r.cdc_razao, "ANA");
    EXPECT_EQ(r.cdc_matricula, "M15");
    EXPECT_EQ(r.cdc_idcartao, "C15");
    EXPECT_EQ(r.cdc_bairro, 4);
    EXPECT_EQ(r.cdc_cidade, 3550308);
    EXPECT_EQ(r.cdc_cpf, "52998224725");
    EXPECT_EQ(r.cdc_dt_nascto, "31/12/1990");
    EXPECT_EQ(r.cdc_estado_civil, 2);
    EXPECT_EQ(r.cdc_desc_cheque, Currency::fromText(u"3,5"));
    EXPECT_EQ(r.cdc_desc_cartao, Currency::fromText(u"-4,99"));
    EXPECT_EQ(r.cdc_limite_credito, Currency::fromInteger(250));
    EXPECT_EQ(r.Email1, "a@x.com");
    EXPECT_EQ(r.Email2, "");
    EXPECT_EQ(r.Email3, "c@x.com");
    EXPECT_EQ(r.cdc_observacao, "OBS");
    EXPECT_EQ(r.cdc_referencia, "VIZINHO");
    EXPECT_EQ(r.cdc_curva_abc, "");
}

TEST_F(ClienteView, LastPairIsAnsweredFromMemory) {
    QString status;
    // A key-only read comes first, so the full read of the same pair that follows is answered from
    // memory and cdc_endereco stays empty.
    cliente->Consultar("10", "15", true, status);
    ASSERT_EQ(status, "");
    EXPECT_EQ(cliente->Get_Registro().cdc_razao, "ANA");
    cliente->Consultar("10", "15", false, status);  // same pair: the other columns are not read
    EXPECT_EQ(status, "");
    EXPECT_EQ(cliente->Get_Registro().cdc_endereco, "");

    // An absent pair gives <.EOF.> yet the record still carries the asked key.
    cliente->Consultar("10", "16", false, status);
    EXPECT_EQ(status, "<.EOF.>");
    EXPECT_EQ(cliente->Get_Registro().cdc_cliente, "16");
    mrqtest::execSql("update clicnv set cnv_cliente = 16");
    mrqtest::execSql("update cadcli set cli_codigo = 16");
    cliente->Consultar("10", "16", false, status);
    EXPECT_EQ(status, "<.EOF.>");  // remembered
    // Asking another pair replaces the memory, so the next request for 16 queries again and finds
    // the moved rows.
    cliente->Consultar("10", "15", false, status);
    EXPECT_EQ(status, "<.EOF.>");
    cliente->Consultar("10", "16", false, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(cliente->Get_Registro().cdc_endereco, "RUA X");
}

TEST_F(ClienteView, RefusedArguments) {
    QString status;
    cliente->Consultar("", "15", false, status);
    EXPECT_EQ(status, "Falta informar Código Convênio");
    cliente->Consultar("10", "", false, status);
    EXPECT_EQ(status, "Para procurar por cliente, deve-se informar seu código");
    // The test expects the no-access status once flag 13 of the rights is cleared; rights are the
    // first check in Consultar.
    cliente->Acessos().flags[13] = false;
    cliente->Consultar("10", "15", false, status);
    EXPECT_EQ(status, "Usuário TESTE sem acesso a consultar");
}
