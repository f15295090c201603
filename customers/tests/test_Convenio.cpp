// Agreements: reading rules of caremp, the lookup's memory of the last code, blocked product
// types, contract lines, the open billing balance and the payment-modality entries.

#include <gtest/gtest.h>

#include "customers/uClass_Convenio.h"
#include "framework/ParametrosHost.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

// Each test starts from emptied agreement, blocked-type, contract and billing tables and a fresh
// TClass_Convenio on canal 1.
class Convenio : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"caremp", "carempbloqtp", "caraut", "carkey"});
        convenio = std::make_unique<TClass_Convenio>(1);
    }
    // The balance parameter is reset so a test that set it does not change the next one.
    void TearDown() override { ParametrosHost::Definir(ParametroHost::SaldoConvenio, QString()); }

    // colunas and valores each start with a comma and follow the two fixed columns: insere(5, ",
    // emp_situacao", ", 2") inserts code 5 named 'EMPRESA 5' with situation 2.
    static void insere(int codigo, const QString& colunas = {}, const QString& valores = {}) {
        mrqtest::execSql(QString("insert into caremp (emp_empresa, emp_razao%1) values (%2, 'EMPRESA %2'%3)")
                             .arg(colunas)
                             .arg(codigo)
                             .arg(valores));
    }
    // Runs Consultar with both flags off; without a status pointer any non-empty status fails the
    // test, with one the status goes back for the caller to check.
    TReg_CAREMP consulta(const QString& codigo, QString* status = nullptr) {
        QString s;
        convenio->Consultar(codigo, false, false, s);
        if (status) *status = s;
        EXPECT_TRUE(status || s.isEmpty()) << s.toStdString();
        return convenio->Get_Registro();
    }
    std::unique_ptr<TClass_Convenio> convenio;
};

}  // namespace

TEST_F(Convenio, ReadingRulesOfTheColumns) {
    struct Caso {
        const char* nome;
        const char* colunas;
        const char* valores;
        std::function<void(const TReg_CAREMP&)> verifica;
    };
    // Each case inserts its own code from 101, so the lookup memory never answers one case with an
    // earlier row.
    const Caso casos[] = {
        {"cheque -5 takes the cash discount, card -4.99 is kept",
         ", emp_desc_vda_avista, emp_desc_vda_cheque, emp_desc_vda_cartao", ", 7.5, -5, -4.99",
         [](const TReg_CAREMP& r) {
             // A cheque discount of -5 is replaced by the cash one, while the card's -4.99 stays
             // as read.
             EXPECT_EQ(r.emp_desc_vda_cheque, Currency::fromText(u"7,5"));
             EXPECT_EQ(r.emp_desc_vda_cartao, Currency::fromText(u"-4,99"));
         }},
        {"flag texts become sets", ", emp_bloq_tp, emp_grupo_prc_fabrica",
         ", '0101', '1000000000000000000000001'",
         [](const TReg_CAREMP& r) {
             // Character i set to 1 puts i in the set, counting from 0: '0101' gives {1, 3}.
             EXPECT_EQ(r.emp_bloq_tp, (TConjuntoFlags{1, 3}));
             EXPECT_EQ(r.emp_grupo_prc_fabrica, (TConjuntoFlags{0}));  // the 25th character is beyond 23
         }},
        {"older modalities are rebuilt in the current form",
         ", emp_lib_mod_pgtos, emp_modo_pagto1, emp_modo_pagto2, emp_bloq_descto_mp", ", '---', 3, 15, '01'",
         [](const TReg_CAREMP& r) { EXPECT_EQ(r.emp_lib_mod_pgtos, "00300000    01510000    "); }},
        {"a modality text of 13 characters is padded to 24", ", emp_lib_mod_pgtos", ", '0011111ABCD01'",
         [](const TReg_CAREMP& r) {
             // Thirteen characters are padded with spaces to 24, the length of two 12-character
             // entries.
             EXPECT_EQ(r.emp_lib_mod_pgtos, QString("0011111ABCD01").leftJustified(24));
         }},
        {"an empty modality text stays empty", ", emp_lib_mod_pgtos", ", ''",
         [](const TReg_CAREMP& r) { EXPECT_EQ(r.emp_lib_mod_pgtos, ""); }},
        {"lenient columns take their stated values",
         ", emp_banco, emp_praticar_menor_preco, emp_lgpd_codigo_operacao, emp_dias_lim_pos_vcto",
         ", 'X1', '', 'a', null",
         [](const TReg_CAREMP& r) {
             // On these columns a non-number, blank or null reads as the value the test states
             // instead of failing: 'X1' gives 0, '' gives 1, 'a' and null give 0.
             EXPECT_EQ(r.emp_banco, 0);
             EXPECT_EQ(r.emp_praticar_menor_preco, 1);
             EXPECT_EQ(r.emp_lgpd_codigo_operacao, 0);
             EXPECT_EQ(r.emp_dias_lim_pos_vcto, 0);
             EXPECT_EQ(r.emp_modo_pagto1, 0);
         }},
        {"flags read true only for 1", ", emp_exportar, emp_cobrar_juros, emp_exigir_cpf_cnpj",
         ", '0', 'S', '1'",
         [](const TReg_CAREMP& r) {
             // Any text but '1', 'S' included, reads false.
             EXPECT_FALSE(r.emp_exportar);
             EXPECT_FALSE(r.emp_cobrar_juros);
             EXPECT_TRUE(r.emp_exigir_cpf_cnpj);
         }},
        {"numbers and texts", ", emp_convenio, emp_ult_cod_cliente, emp_dt_cadastro, emp_cnpj",
         ", 10, 12345678901, '2024-02-29', '11.222.333/0001-81'",
         [](const TReg_CAREMP& r) {
             EXPECT_EQ(r.emp_convenio, 10);
             // An 11-digit code exceeds 32 bits and is read as 64-bit; the ISO date comes back as
             // dd/MM/yyyy.
             EXPECT_EQ(r.emp_ult_cod_cliente, 12345678901LL);
             EXPECT_EQ(r.emp_dt_cadastro, "29/02/2024");
             EXPECT_EQ(r.emp_cnpj, "11.222.333/0001-81");
         }},
    };
    int codigo = 100;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        insere(++codigo, caso.colunas, caso.valores);
        const TReg_CAREMP r = consulta(QString::number(codigo));
        EXPECT_EQ(r.emp_empresa, QString::number(codigo));
        EXPECT_EQ(r.emp_razao, QString("EMPRESA %1").arg(codigo));
        caso.verifica(r);
    }
}

TEST_F(Convenio, RepeatedLookupIsAnsweredFromMemoryUntilReset) {
    insere(7);
    EXPECT_EQ(consulta("7").emp_razao, "EMPRESA 7");
    mrqtest::execSql("update caremp set emp_razao = 'NOVO NOME'");
    EXPECT_EQ(consulta("7").emp_razao, "EMPRESA 7");  // no query
    // Setting the last code to -1 forgets it, so the next lookup queries and sees the update.
    convenio->Set_UltimoConsultado("-1");
    EXPECT_EQ(consulta("7").emp_razao, "NOVO NOME");

    // A code not found is asked again next time.
    QString status;
    TReg_CAREMP r = consulta("8", &status);
    EXPECT_EQ(status, "<.EOF.>");
    EXPECT_EQ(r.emp_empresa, "8");
    EXPECT_EQ(r.emp_razao, "");
    // A not-found lookup leaves -1 as the last code, so after inserting 8 the next request finds
    // it.
    EXPECT_EQ(convenio->UltimoConsultado(), "-1");
    insere(8);
    EXPECT_EQ(consulta("8").emp_razao, "EMPRESA 8");
}

TEST_F(Convenio, RefusedCodesAndRights) {
    // Empty, blank, four zeros, mixed and negative codes are all refused with the digits-only
    // message.
    for (const char* codigo : {"", " ", "0", "0000", "12a", "-1"}) {
        QString status;
        consulta(codigo, &status);
        EXPECT_EQ(status, "O campo CÓDIGO DO CONVÊNIO deve conter somente números") << codigo;
    }
    QString status;
    consulta("00000", &status);  // five digits count as a code
    EXPECT_EQ(status, "<.EOF.>");
    // Clearing flag 13 of the rights refuses even a valid code.
    convenio->Acessos().flags[13] = false;
    consulta("1", &status);
    EXPECT_EQ(status, "Usuário TESTE sem acesso a consultar");
}

TEST_F(Convenio, BlockedTypesContractAndOnlyActive) {
    insere(5, ", emp_situacao", ", 2");
    // This lookup, with its second argument true, is expected to join the blocked types of
    // agreement 5 only, in ascending number order, 3 before 12, though inserted as 12, 3.
    mrqtest::execSql("insert into carempbloqtp values (5, 12), (5, 3), (6, 9)");
    // Contract lines come back ordered by the second column, PRIMEIRA before SEGUNDA.
    mrqtest::execSql("insert into caraut values (5, 2, 'SEGUNDA'), (5, 1, 'PRIMEIRA')");
    QString status;
    convenio->Consultar("5", true, false, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(convenio->Get_Registro().TiposProdutoBloqueados, "3,12");
    EXPECT_EQ(convenio->ContratoAutDebito(), (QStringList{"PRIMEIRA", "SEGUNDA"}));

    // Lines of blanks are dropped, leaving the contract list empty.
    mrqtest::execSql("update caraut set aut_mensagem = '  '");
    convenio->Carrega_Contrato_Aut_Debito(status);
    EXPECT_EQ(status, "");
    EXPECT_TRUE(convenio->ContratoAutDebito().isEmpty());

    // The memory is cleared first, or the lookup would be answered from the remembered code 5.
    convenio->Set_UltimoConsultado("-1");
    convenio->Consultar("5", false, true, status);  // situation 2 is not active
    EXPECT_EQ(status, "<.EOF.>");
}

TEST_F(Convenio, OpenBalanceFollowsParameter176) {
    mrqtest::execSql(
        "insert into carkey (key_fg, key_id, key_empresa, key_pago, key_dt_cobranca, key_valortotal) values "
        "(1, 1, 5, 0, '2024-01-10', 10.50), (2, 2, 5, 0, '2024-01-31', 3), (1, 3, 5, 1, '2024-01-10', 100),"
        "(1, 4, 5, 0, '2024-02-01', 1000), (1, 5, 6, 0, '2024-01-10', 7)");
    const QDate ini(1, 1, 1), fim(2024, 1, 31);
    // With the parameter unset the balance is zero whatever the rows.
    EXPECT_EQ(convenio->Get_Saldo_Convenio("5", ini, fim), Currency());
    ParametrosHost::Definir(ParametroHost::SaldoConvenio, "1");
    // Only agreement 5's unpaid rows billed within the range count, whatever key_fg: 10.50 + 3 =
    // 13.50; the paid 100, the 1000 billed after the end and agreement 6's 7 are left out.
    EXPECT_EQ(convenio->Get_Saldo_Convenio("5", ini, fim), Currency::fromText(u"13,50"));
    EXPECT_EQ(convenio->Get_Saldo_Convenio("9", ini, fim), Currency());
}

TEST_F(Convenio, ModalityEncoding) {
    struct Caso {
        TReg_LibModalidade m;
        const char* esperado;
    };
    TReg_LibModalidade nova;
    TReg_LibModalidade longa;
    longa.Codigo = 1234;
    longa.Flag2 = 0;
    longa.Flag5 = 7;
    longa.Texto = "ABCDEF";
    TReg_LibModalidade zero;
    zero.Codigo = 0;
    TReg_LibModalidade curta;
    curta.Codigo = 4;
    curta.Texto = "X";
    // Each entry is 12 characters: the code cut or zero-padded to 3 digits, five flag digits that
    // default to 1, then the text cut or space-padded to 4; a default-built entry and code 0
    // encode to an empty text, and the rebuilt older texts of ReadingRulesOfTheColumns use the
    // same layout.
    const Caso casos[] = {{nova, ""}, {zero, ""}, {longa, "12310117ABCD"}, {curta, "00411111X   "}};
    for (const Caso& c : casos) {
        QString status;
        EXPECT_EQ(convenio->LibModalidade_Encode(c.m, status), c.esperado);
        EXPECT_EQ(status, "");
    }
}
