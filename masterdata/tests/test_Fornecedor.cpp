// Suppliers: the lookup convention, the linked lists cleaned of the repeats of the joins, the city
// join, the CNPJ/CPF search stored masked or as digits, the state-registration check of the
// supplier's city, and the small list helpers.

#include <gtest/gtest.h>

#include "framework/ParametrosHost.h"
#include "masterdata/uClass_Fornecedor.h"
#include "testing/TestEnvironment.h"

namespace {

// Each test starts from the same rows: supplier 5 and the inactive 3 share one CNPJ, 5 stored
// masked and 3 as digits; 7 holds a CPF in city 11; 8 differs by 'x' where the others hold '0' or
// '1' in cdf_atualizar_origem_merc_nfe; only supplier 5 has linked rows.
class Fornecedor : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"cpacdf", "cpavincplcta", "cpavinctdlp", "carcid"});
        mrqtest::execSql(
            "insert into cpacdf (cdf_cod_forn, cdf_razao, cdf_cnpj, cdf_cidade, cdf_situacao, "
            "cdf_config_entradas, cdf_email, cdf_atualizar_origem_merc_nfe) values "
            "(5, 'ALFA', '60.701.190/0001-04', 10, 0, '1,3,x,9', repeat('e', 300), '1'), "
            "(3, 'ALFA VELHA', '60701190000104', 10, 1, '', null, '0'), "
            "(7, 'BETA', '52998224725', 11, 0, '', null, '0'), "
            "(8, 'QUEBRADO', '', 10, 0, '', null, 'x'), "
            "(0, 'ZEROS', '', 10, 0, '', null, '0')");
        // Plan-of-accounts links of supplier 5, read back as "code.value" pairs joined by commas,
        // giving "1.10,2.20".
        mrqtest::execSql("insert into cpavincplcta values (5, 1, 10), (5, 2, 20)");
        // The third column decides the list: the row with 1 goes to TipoDocumento, giving "4", and
        // the rows with 0 go to LocalPagamento, giving "6,9".
        mrqtest::execSql("insert into cpavinctdlp values (5, 4, 1), (5, 6, 0), (5, 9, 0)");
        mrqtest::execSql(
            "insert into carcid (cid_cidade, cid_nome, cid_uf, cid_cod_ibge) values "
            "(10, 'SAO PAULO', 'SP', 3550308), (11, 'BRASILIA', 'DF', 5300108)");
    }
};

}  // namespace

TEST_F(Fornecedor, CodeChecksAndInactiveSuppliers) {
    TClass_Fornecedor f(1);
    QString status;
    // "0" and "12a" are refused as well as the empty text, while "00000" below passes with an
    // empty status.
    for (const QString codigo : {"0", "12a", ""}) {
        f.Consultar(codigo, true, status);
        EXPECT_EQ(status, "O campo CÓDIGO DO FORNECEDOR deve conter somente números") << codigo.toStdString();
    }
    f.Consultar("00000", true, status);
    EXPECT_EQ(status, "");
    // With false as second argument the inactive supplier 3 is not found: the status is <.EOF.>
    // and the record keeps just the code, with an empty name; with true it is read.
    f.Consultar("3", false, status);
    EXPECT_EQ(status, "<.EOF.>");
    TReg_CPACDF r;
    f.Get_Registro(r);
    EXPECT_EQ(r.Codigo, 3);
    EXPECT_EQ(r.Razao, "");
    f.Consultar("3", true, status);
    EXPECT_EQ(status, "");
}

TEST_F(Fornecedor, LinkedListsOnceEachAndTheCityJoin) {
    TClass_Fornecedor f(1);
    QString status;
    // Lists on and city off here, so RegCidade stays empty.
    f.Consultar("5", false, true, false, status);
    ASSERT_EQ(status, "");
    TReg_CPACDF r;
    f.Get_Registro(r);
    EXPECT_EQ(r.PlanoContas, "1.10,2.20");
    EXPECT_EQ(r.TipoDocumento, "4");
    EXPECT_EQ(r.LocalPagamento, "6,9");
    EXPECT_EQ(r.Email.size(), 300);
    // cdf_config_entradas '1,3,x,9' sets options 1 and 3; 0 is not among them.
    EXPECT_TRUE(r.Tem_Opcao(1) && r.Tem_Opcao(3) && !r.Tem_Opcao(0));
    EXPECT_EQ(r.RegCidade.Nome, "");

    // With the lists off and the city on, PlanoContas comes back empty in the reused record and
    // RegCidade is filled from carcid row 10.
    f.Consultar("5", false, false, true, status);
    f.Get_Registro(r);
    EXPECT_EQ(r.PlanoContas, "");
    EXPECT_EQ(r.RegCidade.Codigo, "10");
    EXPECT_EQ(r.RegCidade.UF, "SP");
    EXPECT_EQ(r.RegCidade.IBGE, 3550308);
}

TEST_F(Fornecedor, AFailedReadKeepsThePreviousRecord) {
    TClass_Fornecedor f(1);
    QString status;
    f.Consultar("5", false, status);
    // Supplier 8 throws; the status carries the default error text and Get_Registro still returns
    // supplier 5.
    EXPECT_THROW(f.Consultar("8", false, status), Exception);
    EXPECT_EQ(status, "--ERRO DEFAULT");
    TReg_CPACDF r;
    f.Get_Registro(r);
    EXPECT_EQ(r.Razao, "ALFA");
}

TEST_F(Fornecedor, SearchByCnpjOrCpfStoredEitherWay) {
    TClass_Fornecedor f(1);
    struct Caso {
        QString texto;
        std::uint8_t situacao;
        QString status;
        int codigo;
    } casos[] = {
        {"60.701.190/0001-04", 2, "", 3},  // the lower code of two with one CNPJ
        {" 60701190000104 ", 0, "", 5},   {"60701190000104", 1, "", 3},       {"529.982.247-25", 0, "", 7},
        {"52998224725", 0, "", 7},        {"529982247250", 2, "<.EOF.>", -2},
    };
    // Codigo is preset to -2 so a miss shows as an untouched record; situacao 0 picks the active 5
    // and 1 the inactive 3, whatever the stored form or the spaces around the text, and twelve
    // digits match nothing.
    for (const auto& c : casos) {
        TReg_CPACDF r;
        r.Codigo = -2;
        QString status;
        f.Consulta_Fornecedor_byCNPJ(c.texto, c.situacao, r, true, status);
        EXPECT_EQ(status, c.status) << c.texto.toStdString();
        EXPECT_EQ(r.Codigo, c.codigo) << c.texto.toStdString();
    }
    TReg_CPACDF r;
    QString status;
    // The CPF search also joins the city, so supplier 7 comes back with the UF of city 11.
    f.Consulta_Fornecedor_byCNPJ("52998224725", 0, r, true, status);
    EXPECT_EQ(r.RegCidade.UF, "DF");
}

TEST_F(Fornecedor, StateRegistrationOfTheSuppliersCity) {
    // Each UF table line is padded to 33 characters before its two-digit code, and lines are
    // joined by CR LF; UFsValidas lists the accepted UFs between commas.
    ParametrosHost::Definir(ParametroHost::TabelaUF,
                            QString("SP SAO PAULO").leftJustified(33, u' ') + "35\r\n" +
                                QString("DF DISTRITO FEDERAL").leftJustified(33, u' ') + "53");
    ParametrosHost::Definir(ParametroHost::UFsValidas, ",SP,DF,");
    TClass_Fornecedor f(1);
    QString status;
    // A blank registration is refused, a city code missing from carcid gives <.EOF.>, and ISENTO
    // passes for the city in SP.
    f.Validar_InscricaoEstadual(10, "  ", status);
    EXPECT_EQ(status, "Informe a inscrição estadual do fornecedor, caso não possua informe \"ISENTO\"");
    f.Validar_InscricaoEstadual(99, "110042490114", status);
    EXPECT_EQ(status, "<.EOF.>");
    f.Validar_InscricaoEstadual(10, "ISENTO", status);
    EXPECT_EQ(status, "");
}

TEST(FornecedorListas, ClearResultOptionsAndConcatenation) {
    // Items are trimmed, blanks and repeats dropped, and first-seen order kept; empty input gives
    // empty output.
    EXPECT_EQ(TClass_Fornecedor::GetClearResult("2, 2,  ,3"), "2,3");
    EXPECT_EQ(TClass_Fornecedor::GetClearResult("5,,7,"), "5,7");
    EXPECT_EQ(TClass_Fornecedor::GetClearResult(""), "");
    // Bits 1 and 3 are set; "x" and 9 add no bit, and blank text gives the empty set.
    EXPECT_EQ(TClass_Fornecedor::Decode_Opcoes("1,3,x,9"), TOpcoesEntrada(0b1010));
    EXPECT_EQ(TClass_Fornecedor::Decode_Opcoes("  "), TOpcoesEntrada(0));
    // The ", " separator is added only when the second text is not empty.
    EXPECT_EQ(TClass_Fornecedor::Concatena_Texto("RUA A", ""), "RUA A");
    EXPECT_EQ(TClass_Fornecedor::Concatena_Texto("RUA A", "10"), "RUA A, 10");
}
