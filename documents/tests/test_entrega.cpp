// Home deliveries on a real database: defaults, the checks in their order, the insert with its
// cuts and the lost mark, the update of what differs only, rights, and a failed posting that
// leaves nothing.
#include <gtest/gtest.h>

#include "documents/tests/NotaCompraTeste.h"
#include "documents/tests/NotaTransferenciaTeste.h"
#include "documents/uClass_Entrega.h"
#include "framework/TransacaoHost.h"
#include "testing/Printers.h"

namespace {

// Each test starts from the prepared base with an empty cartel table. TearDown rolls back any open
// transaction and drops the update-blocking trigger, so a failing test leaves neither behind.
class Entrega : public ::testing::Test {
protected:
    void SetUp() override {
        notacompra::PreparaBase();
        mrqtest::clearTables({"cartel"});
        mrqtest::execSql("drop trigger if exists cartel_sem_update");
    }
    void TearDown() override {
        Desfazer_TransacaoAberta();
        mrqtest::execSql("drop trigger if exists cartel_sem_update");
    }

    // The record starts from Init's defaults and then fills every field. Several values are too
    // long or padded (45-character city, 25-character payment name, 300-character message, spaced
    // observations) to show the cuts and trims in the stored row.
    static TReg_CARTEL registro() {
        TReg_CARTEL r;
        TClass_Entrega::Init_Reg_Cartel(r);
        r.tel_fg = 7;
        r.tel_numero = "E0001";
        r.tel_empresa = "1";
        r.tel_cod_cliente = "5000000123";
        r.tel_nota = 4321;
        r.tel_dt_emissao = "10/12/2026";
        r.tel_cod_bairro = 3;
        r.tel_cod_cidade = 4;
        r.tel_cod_regiao = 5;
        r.tel_nome_bairro = "Centro";
        r.tel_nome_cidade = QString(45, 'C');
        r.tel_nome_regiao = "Norte";
        r.tel_endereco = "Rua d'Água, 10";
        r.tel_complemento = "ap 2";
        r.tel_proximo = "praça";
        r.tel_telefone = "11 5555";
        r.tel_motoqueiro = 8;
        r.tel_motoqueiro_aux = 9;
        r.tel_vendedor = 33;
        // The raw value 1234567 is stored as 123.46.
        r.tel_valor = Currency::fromRaw(1234567);
        r.tel_valor_troco = Currency::fromInteger(20);
        r.tel_valor_taxa = Currency::fromInteger(5);
        r.tel_hora_venda = "10:04:09";
        r.tel_nome_cliente = "MARIA";
        r.tel_observacao_1 = "  tocar  ";
        r.tel_observacao_2 = " b ";
        r.tel_nome_mp = QString(25, 'M');
        r.tel_msg = QString(300, 'x');
        r.tel_tipo_nota = 1;
        r.tel_serie_nota = "1";
        r.tel_titulo = "T1";
        r.tel_origem_lcto = 1;
        r.tel_fg_origem = 7;
        r.tel_dt_negociada = QDate(2026, 12, 11);
        r.tel_hora_negociada = "15:00";
        return r;
    }
};

// Init resets the note to 0, sets situation 1, note type 1 and series "--", and marks the lost
// flag as not informed.
TEST_F(Entrega, DefaultsAndChecksInTheirOrder) {
    TReg_CARTEL r;
    r.tel_nota = 5;
    TClass_Entrega::Init_Reg_Cartel(r);
    EXPECT_EQ(r.tel_nota, 0);
    EXPECT_EQ(r.tel_situacao, 1);
    EXPECT_EQ(r.tel_tipo_nota, 1);
    EXPECT_EQ(r.tel_serie_nota, "--");
    EXPECT_TRUE(r.PerdidaNaoInformada);

    // Each case changes one thing in a complete record; the expected text is the first complaint
    // of Valida_Informacao, and empty means accepted.
    struct Caso {
        const char* nome;
        std::function<void(TReg_CARTEL&)> muda;
        QString esperado;
    };
    // The company is checked first and must be a nonzero number: "0", "12a" and a blank are all
    // refused. Origin 2 drops the note and value checks, so its first failure is the impossible
    // date 31/02/2024. Origin 3 without a note passes, and situation 2 passes while 3 does not.
    const Caso casos[] = {
        {"completo", [](TReg_CARTEL&) {}, ""},
        {"empresa 0", [](TReg_CARTEL& r) { r.tel_empresa = "0"; }, "Falta informar EMPRESA"},
        {"empresa 12a", [](TReg_CARTEL& r) { r.tel_empresa = "12a"; }, "Falta informar EMPRESA"},
        {"empresa em branco", [](TReg_CARTEL& r) { r.tel_empresa = " "; }, "Falta informar EMPRESA"},
        {"cliente", [](TReg_CARTEL& r) { r.tel_cod_cliente = ""; }, "Falta informar CLIENTE"},
        {"nota", [](TReg_CARTEL& r) { r.tel_nota = 0; }, "Falta informar NOTA"},
        {"valor", [](TReg_CARTEL& r) { r.tel_valor = Currency(); }, "Falta informar VALOR"},
        {"origem 2 sem nota e valor",
         [](TReg_CARTEL& r) {
             r.tel_origem_lcto = 2;
             r.tel_nota = 0;
             r.tel_valor = Currency();
             r.tel_dt_emissao = "31/02/2024";
         },
         "O campo DATA EMISSAO esta inválido com valor 31/02/2024. Informe uma data válida"},
        {"origem 3 sem nota",
         [](TReg_CARTEL& r) {
             r.tel_origem_lcto = 3;
             r.tel_nota = 0;
         },
         ""},
        {"data", [](TReg_CARTEL& r) { r.tel_dt_emissao = "x"; },
         "O campo DATA EMISSAO esta inválido com valor x. Informe uma data válida"},
        {"vendedor", [](TReg_CARTEL& r) { r.tel_vendedor = 0; }, "Falta informar VENDEDOR"},
        {"hora", [](TReg_CARTEL& r) { r.tel_hora_venda = "  "; }, "Falta informar HORA VENDA"},
        {"situação 2", [](TReg_CARTEL& r) { r.tel_situacao = 2; }, ""},
        {"situação 3", [](TReg_CARTEL& r) { r.tel_situacao = 3; }, "Falta informar SITUACAO"},
    };
    // One object on channel 3 checks every case.
    TClass_Entrega e(3);
    for (const Caso& c : casos) {
        TReg_CARTEL x = registro();
        c.muda(x);
        EXPECT_EQ(e.Valida_Informacao(x), c.esperado) << c.nome;
    }
}

// The expected row joins the columns with '|' and shows NULL as <null>; %1 takes the message and
// %2 the series. The 45-character city appears as 40 characters, the 25-character name as 20, and
// the observations trimmed.
const char* kLinha =
    "7|E0001|1|5000000123|4321|2026-12-10|<null>|<null>|3|4|5|Centro|"
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC|Norte|"
    "Rua d'Água, 10|ap 2|praça|11 "
    "5555|8|33|123.46|20.00|5.00|10:04:09|||1|MARIA|tocar|b|MMMMMMMMMMMMMMMMMMMM|%1|1|%2|"
    "0.00|T1|9|0.00|1|7|0|0.00|0|0.00|0.00|2|2026-12-11|15:00|0|<null>||<null>|";

// A successful write returns an empty text and turns the insert switch off, so the next write
// updates.
TEST_F(Entrega, InsertThenUpdateOnlyWhatDiffers) {
    TClass_Entrega e(3);
    e.Set_Inserir(true);
    TReg_CARTEL r = registro();
    EXPECT_EQ(e.Gravar_Alterar(r), "");
    EXPECT_FALSE(e.Get_Inserir());
    // The 300-character message was stored as 255 'x' on insert.
    EXPECT_EQ(notacompra::Linhas("cartel"),
              QStringList{QString::fromUtf8(kLinha).arg(QString(255, 'x'), "--")})
        << "without the series switch the series column is left alone";

    // A second write without Set_Inserir updates the same row; the message goes whole.
    r.tel_situacao = 2;
    // The record now says lost and informed, yet the stored lost column keeps 2, the value from
    // the insert.
    r.tel_hora_saida = "11:00";
    r.tel_perdida = true;
    r.PerdidaNaoInformada = false;
    EXPECT_EQ(e.Gravar_Alterar(r), "");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from cartel"), "1");
    EXPECT_EQ(mrqtest::queryValue(
                  "select concat_ws('|', tel_situacao, tel_hora_saida, tel_perdida, length(tel_msg)) "
                  "from cartel"),
              "2|11:00|2|255")
        << "the lost mark is never updated; the message is unchanged";
    // On update all 300 characters are stored, unlike the 255 kept by the insert.
    r.tel_msg = QString(300, 'y');
    EXPECT_EQ(e.Gravar_Alterar(r), "");
    EXPECT_EQ(mrqtest::queryValue("select length(tel_msg) from cartel"), "300");

    // Nothing differs: no statement, and the insert switch is cleared.
    mrqtest::execSql(
        "create trigger cartel_sem_update before update on cartel for each row signal sqlstate '45000' "
        "set message_text = 'update inesperado'");
    // The trigger fails any update, so the empty result shows that a record equal to the stored
    // row sends no statement at all.
    e.Set_Inserir(false);
    EXPECT_EQ(e.Gravar_Alterar(r), "");
}

// With the series switch on, the insert writes series "1". An informed lost mark is stored as 1.
TEST_F(Entrega, SeriesSwitchRightsAndDatabaseFailure) {
    ParametrosHost::Definir(ParametroHost::SerieNaChave, "1");
    TClass_Entrega e(3);
    TReg_CARTEL r = registro();
    r.tel_perdida = true;
    r.PerdidaNaoInformada = false;
    e.Set_Inserir(true);
    EXPECT_EQ(e.Gravar_Alterar(r), "");
    EXPECT_EQ(mrqtest::queryValue("select concat_ws('|', tel_serie_nota, tel_perdida) from cartel"), "1|1");

    // Clearing flag 10 refuses inserts and clearing flag 11 refuses updates; the refusal names the
    // current user. The count staying 1 shows that neither refused write reached the table.
    e.Acessos().flags[10] = false;
    e.Set_Inserir(true);
    r.tel_numero = "E0002";
    EXPECT_EQ(e.Gravar_Alterar(r), "Usuário JOSÉ sem acesso a cadastrar");
    e.Acessos().flags[11] = false;
    e.Set_Inserir(false);
    EXPECT_EQ(e.Gravar_Alterar(r), "Usuário JOSÉ sem acesso a alterar");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from cartel"), "1");

    // The same key again: the database refusal is raised with the method, the switch stays on.
    e.Acessos().flags[10] = true;
    e.Set_Inserir(true);
    r.tel_numero = "E0001";
    try {
        e.Gravar_Alterar(r);
        ADD_FAILURE() << "a duplicate key must raise";
    } catch (const Exception& ex) {
        EXPECT_TRUE(ex.Message().startsWith("<TClass_Entrega.Gravar_Alterar>")) << ex.Message().toStdString();
    }
    EXPECT_TRUE(e.Get_Inserir());
}

// A snapshot is taken before posting. The insert succeeds inside Posta, then the forced throw
// makes Posta return its message, and the unchanged snapshot shows the insert was undone.
TEST_F(Entrega, FailedPostingLeavesNothing) {
    const auto antes = notateste::Retrato();
    TClass_Entrega e(3);
    const QString msg = notateste::Posta([&] {
        e.Set_Inserir(true);
        notacompra::Confere(e.Gravar_Alterar(registro()));
        throw Exception("falha forçada");
    });
    EXPECT_EQ(msg, "falha forçada");
    EXPECT_EQ(notateste::Retrato(), antes);
}

}  // namespace
