// The technical responsible and the CSRT code of a state: the active row with the lowest id, an
// inactive one never, the CSRT code deciphered (and a plain one kept), nothing on a failure.

#include <gtest/gtest.h>

#include "fiscal/ResponsavelTecnicoCTRL.h"
#include "fiscal/SegredosFiscais.h"
#include "framework/UtilCompactacao.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

// Both tables start empty; TearDown clears the forced command failure that OAtivoDeMenorId sets.
class ResponsavelTecnico : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"resptecnico", "csrtuf"});
    }
    void TearDown() override { Host_FalharComando(0); }
};

TEST_F(ResponsavelTecnico, OAtivoDeMenorId) {
    EXPECT_EQ(TResponsavelTecnicoCTRL(2).Retrieve(), nullptr);
    // Ids 5 and 3 have 0 in the last column and id 1 has 1. The answer is id 3, the lowest of the
    // rows with 0, so the inactive id 1 is skipped despite its lower id.
    mrqtest::execSql(
        "insert into resptecnico values (1, '11222333000181', 'Inativo', 'x@y', '1', 1), "
        "(5, '44555666000199', 'Ana', 'ana@quor.teste', '(11) 3333-4444', 0), (3, '77888999000100', 'Bia', "
        "'bia@quor.teste', '2', 0)");
    TResponsavelTecnicoCTRL ctrl(2);
    const TResponsavelTecnico* r = ctrl.Retrieve();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->ID, 3);
    EXPECT_EQ(r->Contato, "Bia");
    EXPECT_EQ(r->Situacao, 0);
    Host_FalharComando(1);
    EXPECT_EQ(ctrl.Retrieve(), nullptr) << "a failure answers nothing";
}

TEST_F(ResponsavelTecnico, CSRTDoEstadoDecifrado) {
    // SP has an active id 2 ciphered with kSementeCSRT and an inactive id 1. PR has id 4 stored
    // plain.
    mrqtest::execSql(QStringLiteral("insert into csrtuf values ('SP', 2, '%1', 0), ('SP', 1, 'INATIVO', 1), "
                                    "('PR', 4, 'CSRTPR', 0)")
                         .arg(Criptografa_String(true, "C0D1G0-SP", kSementeCSRT, true)));
    TCSRTCTRL ctrl(2);
    const TCSRT* sp = ctrl.Retrieve("SP");
    ASSERT_NE(sp, nullptr);
    EXPECT_EQ(sp->ID, 2) << "the inactive row is never answered";
    EXPECT_EQ(sp->Codigo, "C0D1G0-SP");
    const TCSRT* pr = ctrl.Retrieve("PR");
    ASSERT_NE(pr, nullptr);
    EXPECT_EQ(pr->Codigo, "CSRTPR") << "a code stored plain stays plain";
    // `sp` is read after two more Retrieve calls, so earlier answers stay valid while the
    // controller lives.
    EXPECT_EQ(sp->UF, "SP") << "the objects handed out live as long as the controller";
    EXPECT_EQ(ctrl.Retrieve("MG"), nullptr);
}

}  // namespace
