// Layout rows per program: the per-branch programs, sequence order, ignored rows, the limit, and
// the decoding of printed-note form rows.

#include <gtest/gtest.h>

#include "framework/ParametrosHost.h"
#include "masterdata/uClass_Layout.h"
#include "testing/TestEnvironment.h"

namespace {

// TOV410 rows are inserted out of sequence order with one "Ignorar>" row; the KEL620.55102 rows
// live in parcfg1 with one per branch, and the module parameters pick branch 7.
class Layout : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"parcfg", "parcfg1"});
        mrqtest::execSql(
            "insert into parcfg (cfg_programa, cfg_sequencia, cfg_opcao) values"
            " ('TOV410', 3, 'terceira'), ('TOV410', 1, 'primeira'), ('TOV410', 2, 'Ignorar>velha'),"
            " ('TOV410', 4, 'quarta'), ('OUTRO', 1, 'de outro')");
        mrqtest::execSql(
            "insert into parcfg1 (cfg_fg, cfg_programa, cfg_sequencia, cfg_opcao) values"
            " (7, 'KEL620.55102', 1, 'da filial 7'), (8, 'KEL620.55102', 1, 'da filial 8')");
        parametros.filial = 7;
    }
    // Flattens the loaded list into "sequence:option" texts so a whole load compares in one
    // assertion.
    QStringList opcoes(TClass_Layout& l) {
        QStringList r;
        TReg_Layout reg;
        QString status;
        for (int i = 0; i < l.Get_QtdeLista(); ++i) {
            l.Get_Lista(i, reg, status);
            r << QString::number(reg.Sequencia) + ":" + reg.Opcao;
        }
        return r;
    }
    TReg_ParametrosModulo parametros{};
};

TEST_F(Layout, RowsInSequenceOrderWithoutIgnored) {
    TClass_Layout l(1, parametros);
    // Preset to "x" to show a successful load clears the status.
    QString status = "x";
    l.Carrega_Lista("TOV410", 0, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(opcoes(l), QStringList({"1:primeira", "3:terceira", "4:quarta"}));
    // Sequence 2 starts with "Ignorar>", so it is left out of the list and counted here instead.
    EXPECT_EQ(l.Get_QtdeIgnorados(), 1);

    // Sequences 1 and 2 fill the limit and 2 is then dropped, so one row is left.
    l.Carrega_Lista("TOV410", 2, status);  // the ignored row counts in the limit
    EXPECT_EQ(opcoes(l), QStringList({"1:primeira"}));

    // Only the branch-7 row of parcfg1 is loaded; the branch-8 row with the same program and
    // sequence is not.
    l.Carrega_Lista("KEL620.55102", 0, status);
    EXPECT_EQ(opcoes(l), QStringList({"1:da filial 7"}));
    EXPECT_TRUE(TClass_Layout::isLayoutPorFilial("X.TOV530D"));
    EXPECT_FALSE(TClass_Layout::isLayoutPorFilial("KEL620"));
}

TEST_F(Layout, StatusesAndFailures) {
    TClass_Layout l(1, parametros);
    QString status;
    l.Carrega_Lista("NENHUM", 0, status);
    EXPECT_EQ(status, "<.EOF.>");
    EXPECT_EQ(l.Get_QtdeLista(), 0);
    // A text of spaces counts as no program.
    l.Carrega_Lista("  ", 0, status);
    EXPECT_EQ(status, "Falta informar PROGRAMA");
    ParametrosHost::Definir(ParametroHost::UsuarioLogado, "JOSE");
    // Clearing access flag 13 denies the query, and the message names the logged user; the flag is
    // restored before the next step.
    l.Acessos().flags[13] = false;
    l.Carrega_Lista("TOV410", 0, status);
    EXPECT_EQ(status, "Usuário JOSE sem acesso a consultar");
    l.Acessos().flags[13] = true;

    l.Carrega_Lista("TOV410", 0, status);
    TReg_Layout reg;
    // Index 3 is past the three loaded rows, so Get_Lista throws and sets the abort status.
    EXPECT_THROW(l.Get_Lista(3, reg, status), Exception);
    EXPECT_EQ(status, "Processo completamente abortado");
    // After the list is freed, Get_Lista reports the null list in the status instead of throwing,
    // and the count reads 0.
    l.Free_CreatePtr(true);
    l.Get_Lista(0, reg, status);
    EXPECT_EQ(status, "Falta informar Get_Lista - FLst_Layout = null");
    EXPECT_EQ(l.Get_QtdeLista(), 0);
}

TEST_F(Layout, DecodeFormRows) {
    TClass_Layout l(1, parametros);
    bool geral = false;
    QString status;
    TReg_CampoNotaFormulario campo;
    TReg_GeralNotaFormulario config;
    // A row starting with "C" is the general row: its fields fill NumeroA, FlagA, NumeroB and
    // FlagB in order, 1 reading as true and 0 as false.
    l.Decode_Estrutura_NotaFormulario("C|80|1|66|0|", geral, status, campo, config);
    EXPECT_EQ(status, "");
    EXPECT_TRUE(geral);
    EXPECT_EQ(config.NumeroA, 80);
    EXPECT_EQ(config.NumeroB, 66);
    EXPECT_TRUE(config.FlagA);
    EXPECT_FALSE(config.FlagB);

    // Any other row fills the eight field values in order, sets geral to false and resets config,
    // so NumeroA goes back from 80 to 0; the ninth field is ignored.
    l.Decode_Estrutura_NotaFormulario("12|40|-3|5|6|NOME DO CLIENTE|fonte|8|extra|", geral, status, campo,
                                      config);
    EXPECT_FALSE(geral);
    EXPECT_EQ(config.NumeroA, 0);
    EXPECT_EQ(campo.Campo1, 12);
    EXPECT_EQ(campo.Campo2, 40);
    EXPECT_EQ(campo.Campo3, -3);
    EXPECT_EQ(campo.Campo4, 5);
    EXPECT_EQ(campo.Campo5, 6);
    EXPECT_EQ(campo.Campo6, "NOME DO CLIENTE");
    EXPECT_EQ(campo.Campo7, "fonte");
    EXPECT_EQ(campo.Campo8, 8);

    l.Decode_Estrutura_NotaFormulario("1|2|3|4|5|t|u|9", geral, status, campo, config);  // last without "|"
    EXPECT_EQ(campo.Campo8, 9);
    try {
        // A non-numeric number field throws an Exception whose message begins with the class and
        // method name.
        l.Decode_Estrutura_NotaFormulario("C|oitenta|1|66|0|", geral, status, campo, config);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith("<TClass_Layout.Decode_Estrutura_NotaFormulario>")) << e.what();
    }
}

}  // namespace
