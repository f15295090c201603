// Auxiliary records: a substance with its controlled-drug fields, a class that leaves none of them
// behind, an alternative read as a product, the cached key and the code check; the NCM object.

#include <gtest/gtest.h>

#include "products/uClass_AuxiliarEst.h"
#include "testing/TestEnvironment.h"

namespace {

// Each test starts with estaux rows for auxiliary 7 as kind 0 and as kind 2, an active product 500
// and a product 501 with cad_situacao 1.
class AuxiliarEst : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"estaux", "estcad"});
        mrqtest::execSql(
            "insert into estaux (aux_auxiliar, aux_tipo, aux_nome, aux_classif, aux_dcb, aux_registro_cas, "
            "aux_gerar_info_sngpc, aux_id_substancia_sngpc, aux_tipo_receita, aux_validade_receita, "
            "aux_lista, "
            "aux_adendo) values (7, 0, 'DIAZEPAM', 'B1', '02955', '439-14-5', '1', 12, 2, 30, 4, '1'), "
            "(7, 2, 'ANSIOLITICO', 'IGNORADA', 'X', 'Y', '1', 9, 9, 9, 9, '1')");
        mrqtest::execSql(
            "insert into estcad (cad_codigo, cad_descricao, cad_apresentacao, cad_situacao) values "
            "(500, 'DIAZEPAM 10MG', 'CX 20 COMP', 0), (501, 'INATIVO', '', 1)");
    }
};

}  // namespace

TEST_F(AuxiliarEst, SubstanceClassAndAlternative) {
    TClass_AuxiliarEst a(1);
    QString status;
    TReg_ESTAUX r;
    // The key pairs the code text with the kind.
    a.Consultar({"7", 0}, status);
    ASSERT_EQ(status, "");
    a.Get_Registro(r);
    EXPECT_EQ(r.Nome, "DIAZEPAM");
    EXPECT_EQ(r.DCB, "02955");
    EXPECT_TRUE(r.GerarInfoSNGPC && r.Adendo);
    EXPECT_EQ(r.IdSubstanciaSNGPC, 12);
    EXPECT_EQ(r.ValidadeReceita, 30);

    // Kind 2 keeps only its name: classification, DCB, the SNGPC flag and the list read back empty
    // or zero, although the row holds values.
    a.Consultar({"7", 2}, status);
    a.Get_Registro(r);
    EXPECT_EQ(r.Nome, "ANSIOLITICO");
    EXPECT_EQ(r.Classificacao, "");
    EXPECT_EQ(r.DCB, "");
    EXPECT_FALSE(r.GerarInfoSNGPC);
    EXPECT_EQ(r.Lista, 0);

    mrqtest::execSql("update estaux set aux_nome = 'MUDOU' where aux_tipo = 2");
    a.Consultar({"7", 2}, status);
    a.Get_Registro(r);
    EXPECT_EQ(r.Nome, "ANSIOLITICO");  // same key: from memory

    // Kind 3 reads estcad and joins description and presentation with a space.
    a.Consultar({"500", 3}, status);
    a.Get_Registro(r);
    EXPECT_EQ(r.Nome, "DIAZEPAM 10MG CX 20 COMP");
    a.Consultar({"501", 3}, status);
    // Product 501 is reported as EOF, yet the record still carries the code that was asked for.
    EXPECT_EQ(status, "<.EOF.>");
    a.Get_Registro(r);
    EXPECT_EQ(r.Codigo, "501");
    // Kind 0 codes must be all digits.
    a.Consultar({"7a", 0}, status);
    EXPECT_EQ(status, "O campo CÓDIGO DA SUBSTANCIA deve conter somente números");
}

TEST(NCM, StartsCleared) {
    // A new NCM object holds "-1" as its code until something is read.
    TClass_NCM n(1);
    EXPECT_EQ(n.Codigo(), "-1");
}
