// Document models read back from their "book model - description" texts and listed by type and
// book-model filter; the access key's own checks (check digit, state, year-month, CNPJ).

#include <gtest/gtest.h>

#include "fiscal/ChaveAcessoNFe.h"
#include "fiscal/uClass_ModelosNF.h"
#include "testing/TestEnvironment.h"

namespace {

const QString kChaveFornecedor = "35261111222333000181550010000001231123456787";

// Each case is a label for the failure message, the text handed to Valida_ChaveNFe and the verdict
// it must return. The rules the cases pin are these: the "NFe" prefix is required and
// case-sensitive, and one changed digit fails the check digit. A key whose CNPJ part is all zeros
// still passes. Changing the first two digits to 99 fails, and a missing prefix or only 43 digits
// fails too.
TEST(ChaveAcessoNFe, DigitoUFAnoMesECNPJ) {
    struct Caso {
        const char* nome;
        QString texto;
        bool valida;
    };
    const QList<Caso> casos = {
        {"valid key", "NFe" + kChaveFornecedor, true},
        {"lower-case prefix", "nfe" + kChaveFornecedor, false},
        {"one digit changed", "NFe" + QString(kChaveFornecedor).replace(30, 1, "9"), false},
        {"CNPJ of zeros passes the CNPJ step", "NFe35261100000000000000550010000001231123456784", true},
        {"state 99", "NFe99261111222333000181550010000001231123456787", false},
        {"without prefix", kChaveFornecedor, false},
        {"43 digits", "NFe" + kChaveFornecedor.left(43), false},
    };
    // The case's label is streamed into the expectation, so a failure names the case rather than
    // only the two booleans.
    for (const Caso& c : casos) EXPECT_EQ(Valida_ChaveNFe(c.texto), c.valida) << c.nome;
    int dv = -1;
    // The check digit is computed only from exactly 43 characters that are all digits. With 42
    // digits, or 42 digits plus a letter, the function returns false.
    EXPECT_FALSE(Calcula_DV_ChaveNFe(kChaveFornecedor.left(42), dv));
    EXPECT_FALSE(Calcula_DV_ChaveNFe(kChaveFornecedor.left(42) + "a", dv));
    EXPECT_TRUE(Calcula_DV_ChaveNFe(kChaveFornecedor.left(43), dv));
    EXPECT_EQ(dv, 7);
    // Four characters read as year then month: month 13 fails, month 12 passes, and a letter in
    // the text fails.
    EXPECT_FALSE(Valida_AnoMes("2413"));
    EXPECT_TRUE(Valida_AnoMes("2412"));
    EXPECT_FALSE(Valida_AnoMes("24a2"));
}

// Every test in this fixture starts from a parmodnf table holding exactly the six rows below. The
// table is cleared before the insert, so the ids 1 to 6 are fixed.
class ModelosNFBanco : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"parmodnf"});
        // Model 5 has book model '5' next to '55', which lets the filter test show that "55" is
        // matched whole. Type codes 1, 9, 3 and 10 feed the mapping to TTipoDocumentoNF, and the
        // code 10 row is the one whose name lookup throws.
        mrqtest::execSql(
            "insert into parmodnf (mod_id, mod_tipo_documento, mod_descricao, mod_modelo_livro) values "
            "(1, 1, 'Nota Fiscal', '1'), (2, 1, 'NF-e', '55'), (3, 9, 'NFC-e', '65'), "
            "(4, 3, 'Cupom - ECF', '2D'), (5, 1, 'Nota antiga', '5'), (6, 10, 'CF-e SAT', '59')");
    }
};

// The text this loop builds in SQL has the form "book model - description". It must decode back to
// the row it came from.
TEST_F(ModelosNFBanco, TextoDoModeloVoltaAoModelo) {
    TClass_ModelosNF modelos(4);
    TReg_ModeloNF r;
    for (int id : {1, 2, 4, 6}) {
        SCOPED_TRACE(id);
        QString status;
        // The row's numeric document type is read from the table and mapped through
        // GetTipoDoctoByNum. The models of that type are queried with an empty book-model filter
        // before the text is decoded.
        modelos.Consultar_ModeloNF_ByTipoDocto(
            TClass_ModelosNF::GetTipoDoctoByNum(
                mrqtest::queryValue(
                    QString("select mod_tipo_documento from parmodnf where mod_id=%1").arg(id))
                    .toInt()),
            QString(), status);
        const QString texto = mrqtest::queryValue(
            QString("select concat(mod_modelo_livro, ' - ', mod_descricao) from parmodnf where mod_id=%1")
                .arg(id));
        modelos.DecodeInfoModeloNF(texto, r);
        // The decoded record must carry the row's own id; the text is shown on failure.
        EXPECT_EQ(r.ID, id) << texto.toStdString();
    }
    // After the loop r holds id 6, whose stored type 10 maps to TTipoDocumentoNF::Tipo10.
    EXPECT_EQ(r.TipoDocumento, TTipoDocumentoNF::Tipo10);
    // A text without the " - " separator is not an error: it yields ID 0. A well-formed text whose
    // book model 77 is absent from the table throws instead.
    modelos.DecodeInfoModeloNF("sem separador", r);
    EXPECT_EQ(r.ID, 0);
    EXPECT_THROW(modelos.DecodeInfoModeloNF("77 - Nenhum", r), std::exception);
}

TEST_F(ModelosNFBanco, ModeloPorId) {
    TClass_ModelosNF modelos(4);
    QString status;
    // An empty status means the row was found.
    modelos.Consultar_ModeloNF(4, status);
    EXPECT_EQ(status, "");
    TReg_ModeloNF r;
    modelos.Get_RegModeloNF(r);
    EXPECT_EQ(r.ID, 4);
    // Stored type 3 maps to CupomFiscal.
    EXPECT_EQ(r.TipoDocumento, TTipoDocumentoNF::CupomFiscal);
    // The description is rebuilt as book model, " - ", description, so '2D' and 'Cupom - ECF' give
    // "2D - Cupom - ECF" even though the description contains the separator itself.
    EXPECT_EQ(TClass_ModelosNF::Get_DescricaoModelo(r), "2D - Cupom - ECF");
    // An id with no row reports "<.EOF.>" rather than throwing.
    modelos.Consultar_ModeloNF(99, status);
    EXPECT_EQ(status, "<.EOF.>");
    modelos.Get_RegModeloNF(r);
    EXPECT_EQ(r.ID, 4) << "a model not found leaves the current one";
    // Type code 11 has no mapping, so reading that row throws instead of loading a record.
    mrqtest::execSql("update parmodnf set mod_tipo_documento = 11 where mod_id = 2");
    EXPECT_THROW(modelos.Consultar_ModeloNF(2, status), std::exception);
}

TEST_F(ModelosNFBanco, ListaPorTipoEFiltroDeModelo) {
    TClass_ModelosNF modelos(4);
    QStringList lista;
    QString status;
    // An empty type list with filter "1,55" selects by book model alone. The rows come back as
    // "book model - description" in the order shown.
    modelos.GetModelosNF_ByTipoDocumento({}, lista, "1,55", status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(lista, (QStringList{"1 - Nota Fiscal", "55 - NF-e"})) << "book model 5 is not 55";
    modelos.GetModelosNF_ByTipoDocumento({TTipoDocumentoNF::NFCe}, lista, "", status);
    EXPECT_EQ(lista, QStringList{"65 - NFC-e"});
    // No row has the NFS-e type, so the list reading reports "<.EOF.>".
    modelos.GetModelosNF_ByTipoDocumento({TTipoDocumentoNF::NFSe}, lista, "", status);
    EXPECT_EQ(status, "<.EOF.>");
    EXPECT_EQ(TClass_ModelosNF::GetNameTipoDocto(TTipoDocumentoNF::CupomFiscal), "Cupom Fiscal");
    // Tipo10 exists in the enum, yet asking for its name throws.
    EXPECT_THROW(TClass_ModelosNF::GetNameTipoDocto(TTipoDocumentoNF::Tipo10), std::exception);
}

}  // namespace
