// Reading rules of the member view where the view gives blanks or several rows: here v_carcdc is
// a plain table of texts, so that every rule can be reached.

#include <gtest/gtest.h>

#include "customers/uClass_Cliente.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

// Each test reads through a v_carcdc that is a table of nullable varchar(60) columns, so blanks,
// non-numbers, nulls and duplicate keys can be stored where the real view would not give them.
class ClienteViewRegras : public ::testing::Test {
protected:
    // Runs once per suite: the real view's column names, in order, become the new table's columns,
    // and more than 80 are required before the view is dropped.
    static void SetUpTestSuite() {
        mrqtest::useDatabase();
        const QStringList colunas = mrqtest::queryColumn(
            "select column_name from information_schema.columns where table_schema = database() and "
            "table_name = 'v_carcdc' order by ordinal_position");
        ASSERT_GT(colunas.size(), 80);
        mrqtest::execSql("drop view v_carcdc");
        // join puts the type only between names, so the last column needs its own suffix: columns
        // a and b become "a varchar(60) null, b varchar(60) null".
        mrqtest::execSql("create table v_carcdc (" + colunas.join(" varchar(60) null, ") +
                         " varchar(60) null) engine=InnoDB default charset=latin1");
    }
    void SetUp() override {
        mrqtest::execSql("delete from v_carcdc");
        // A new object per test, so no remembered pair from an earlier test answers.
        cliente = std::make_unique<TClass_Cliente>(1);
    }
    // A member row with valid numbers, then the given changes.
    static void insere(const QString& cliente, const QString& ajuste = QString()) {
        // The values pass every strict column; ajuste is a SET clause applied to this customer's
        // row only, e.g. "cdc_sexo = 'M'".
        mrqtest::execSql(
            "insert into v_carcdc (cdc_empresa, cdc_cliente, cdc_razao, cdc_bairro, cdc_cidade, "
            "cdc_situacao, "
            "cdc_desc_cheque, cdc_desc_cartao, cdc_colaborador_fidelizou_marka, cdc_vlr_maior_cpr, cdc_sexo, "
            "cdc_bairro_trab, cdc_cidade_trab, cdc_carencia, cdc_estado_civil, cdc_prazo, cdc_desc_avista) "
            "values "
            "('10', '" +
            cliente + "', 'X', '3', '1', '0', '0', '-5', '0', '0', '1', '0', '0', '0', '1', '30', '2.5')");
        if (!ajuste.isEmpty())
            mrqtest::execSql("update v_carcdc set " + ajuste + " where cdc_cliente = '" + cliente + "'");
    }
    std::unique_ptr<TClass_Cliente> cliente;
};

}  // namespace

TEST_F(ClienteViewRegras, BlankRules) {
    insere("1",
           "cdc_estado_civil = ' ', cdc_bairro = '', cdc_prazo = '  ', cdc_limite_credito = null, "
           "cdc_tipo_contribuinte = 'x'");
    QString status;
    cliente->Consultar("10", "1", false, status);
    ASSERT_EQ(status, "");
    const TReg_CARCDC r = cliente->Get_Registro();
    // A single blank gives estado civil 4, an empty bairro 1, a blank prazo and a null limit 0,
    // tipo 'x' gives 0, and the card's -5 takes the cash discount 2.5.
    EXPECT_EQ(r.cdc_estado_civil, 4);
    EXPECT_EQ(r.cdc_bairro, 1);
    EXPECT_EQ(r.cdc_prazo, 0);
    EXPECT_EQ(r.cdc_limite_credito, Currency());
    EXPECT_EQ(r.cdc_tipo_contribuinte, 0);
    EXPECT_EQ(r.cdc_desc_cartao, Currency::fromText(u"2,5"));
    EXPECT_EQ(r.cdc_sexo, 1);
}

TEST_F(ClienteViewRegras, ConversionFailuresNameTheirStep) {
    struct Caso {
        const char* ajuste;
        const char* passo;
    };
    // Each column fails under the step opened by the nearest earlier column in passoQueComeca:
    // cdc_cidade lies after cdc_endereco (3) and before cdc_cep (4), so its failure names step 3.
    const Caso casos[] = {{"cdc_situacao = ''", "Move_SQL_toRecord-5"},
                          {"cdc_cidade = 'abc'", "Move_SQL_toRecord-3"},
                          {"cdc_desc_cheque = ''", "Move_SQL_toRecord-6"},
                          {"cdc_sexo = 'M'", "Move_SQL_toRecord-11"},
                          {"cdc_cidade_trab = ''", "Move_SQL_toRecord-12"}};
    int codigo = 10;
    for (const Caso& c : casos) {
        // Each case uses its own customer code from 11, so neither an earlier row nor the last
        // remembered pair answers for it.
        const QString cli = QString::number(++codigo);
        insere(cli, c.ajuste);
        QString status;
        try {
            cliente->Consultar("10", cli, false, status);
            ADD_FAILURE() << c.ajuste;
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith(QString("<TClass_Cliente.%1> ").arg(c.passo)))
                << e.Message().toStdString();
        }
        // A failed read is not remembered: the fixed row is read next time.
        mrqtest::execSql("delete from v_carcdc where cdc_cliente = '" + cli + "'");
        insere(cli);
        cliente->Consultar("10", cli, false, status);
        EXPECT_EQ(status, "") << c.ajuste;
    }
}

TEST_F(ClienteViewRegras, SeveralRowsAreRemembered) {
    insere("5");
    insere("5", "cdc_razao = 'Y'");
    QString status;
    cliente->Consultar("10", "5", false, status);
    // Two rows for one pair give <.MREC.> with only the key filled in the record.
    EXPECT_EQ(status, "<.MREC.>");
    EXPECT_EQ(cliente->Get_Registro().cdc_cliente, "5");
    EXPECT_EQ(cliente->Get_Registro().cdc_razao, "");
    mrqtest::execSql("delete from v_carcdc");
    // The <.MREC.> status is remembered, so it stands after the rows are deleted.
    cliente->Consultar("10", "5", false, status);
    EXPECT_EQ(status, "<.MREC.>");
}
