// The stock-count link against the server: the count key, the scratch rows by key and object,
// their deletion by note or by whole count, and the link row with its checks.

#include <gtest/gtest.h>

#include "framework/PoliticaCaixas.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Balanco.h"
#include "testing/TestEnvironment.h"

namespace {

class Balanco : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"parbal", "ligbal"});
        // Rows by role: ANA's count 42, note 3, program 0 has one product row with an estraz key
        // (object 0) and two lot rows (object 1, lots L1 and L2, the second without a manufacture
        // date). Note 4, program 1 and collaborator BIA are the rows that the loads and deletions
        // below must leave alone.
        mrqtest::execSql(
            "insert into parbal (par_colaborador, par_sequencia, par_indice_nota, par_programa, par_objeto,"
            " par_cod_barra, par_nome_lote, par_quantidade, par_chave_estraz, par_fabricacao_lote, "
            "par_vcto_lote,"
            " par_reg_ms_lote) values"
            " ('ANA', 42, 3, 0, 0, '7891000100103', '', 5, '00010001002612101425360112345678', null, null, "
            "''),"
            " ('ANA', 42, 3, 0, 1, '7891000100103', 'L1', 2, '', '2026-01-01', '2027-06-30', '1234'),"
            " ('ANA', 42, 3, 0, 1, '7891000100103', 'L2', 3, '', null, '2027-08-31', ''),"
            " ('ANA', 42, 4, 0, 0, '7891000200209', '', 1, '', null, null, ''),"
            " ('ANA', 42, 3, 1, 0, '7891000300305', '', 9, '', null, null, ''),"
            " ('BIA', 42, 3, 0, 0, '7891000300305', '', 7, '', null, null, '')");
    }
    // A complete link row that passes every check; each refusal case below breaks one field of a
    // copy of it.
    static TReg_LIGBAL link() {
        TReg_LIGBAL l;
        l.BalFG = 1;
        l.Colaborador = "ANA";
        l.Sequencia = 0;
        l.LctFG = 1;
        l.Operacao = TOperacaoCompra::Perdas;
        l.Nota = 321;
        l.CodForn = 1;
        l.Serie = "1";
        return l;
    }
};

}  // namespace

TEST_F(Balanco, CountKeySplitsIntoItsThreeParts) {
    // The first argument is the channel; 4 is accepted, unlike 5 in the last test.
    TClass_Balanco b(4, TReg_ParametrosModulo{});
    QString colaborador, status;
    std::int32_t seq = -9, nota = -9;
    // The key is the collaborator padded to ten characters, then nine digits of sequence and four
    // of note: 000000042 gives 42, 0003 gives 3, and the collaborator comes back without its
    // padding.
    b.DecodificaChavePARBAL("ABC       0000000420003", colaborador, seq, nota, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(colaborador, "ABC");
    EXPECT_EQ(seq, 42);
    EXPECT_EQ(nota, 3);
    try {
        // A letter among the digits is not reported in status but thrown, with the method's name
        // as prefix.
        b.DecodificaChavePARBAL("ABC       00000A0420003", colaborador, seq, nota, status);
        ADD_FAILURE() << "no failure";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith("<TClass_Balanco.DecodificaChavePARBAL> "))
            << e.Message().toStdString();
    }
}

TEST_F(Balanco, ScratchRowsLoadByKeyAndObjectAndGoTogether) {
    TClass_Balanco b(4, TReg_ParametrosModulo{});
    QString status;
    TReg_PARBAL chave;
    chave.Colaborador = "ANA";
    chave.Sequencia = 42;
    chave.IndiceNota = 3;
    chave.Objeto = 1;
    // The load matches collaborator, sequence, note and object; the program-1 row of the same note
    // is not returned for object 0 either.
    b.CarregarLstPARBAL(chave, status);
    EXPECT_EQ(status, "");
    ASSERT_EQ(b.CountLstPARBAL(), 2);
    TReg_PARBAL r;
    b.GetLstPARBAL(0, r, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(r.Lote, "L1");
    EXPECT_EQ(r.Quantidade, 2);
    EXPECT_EQ(r.Fabricacao.date(), QDate(2026, 1, 1));
    EXPECT_EQ(r.Vencimento.date(), QDate(2027, 6, 30));
    EXPECT_EQ(r.RegMS, "1234");
    b.GetLstPARBAL(1, r, status);
    // A null manufacture date in the table reads back as a null date-time.
    EXPECT_TRUE(r.Fabricacao.isNull());
    // An index past the loaded list throws instead of setting status.
    EXPECT_THROW(b.GetLstPARBAL(2, r, status), Exception);
    chave.Objeto = 0;
    b.CarregarLstPARBAL(chave, status);
    ASSERT_EQ(b.CountLstPARBAL(), 1);
    b.GetLstPARBAL(0, r, status);
    EXPECT_EQ(r.ChaveEstraz, "00010001002612101425360112345678");
    // A key with no rows is not an error: empty status and an empty list.
    chave.Colaborador = "ZED";
    b.CarregarLstPARBAL(chave, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(b.CountLstPARBAL(), 0);

    // Products and lots of note 3 go together; other programs, notes and collaborators stay.
    chave.Colaborador = "ANA";
    // Object is still 0 here, yet the object-1 lot rows go too: removal ignores the object.
    b.RemoverItemPARBAL(chave, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(
        mrqtest::queryColumn("select concat(par_colaborador, par_indice_nota, par_programa) from parbal "
                             "order by 1"),
        QStringList({"ANA31", "ANA40", "BIA30"}));
    // A note of -1 removes the collaborator's whole count, still only within program 0, so ANA's
    // program-1 row stays.
    chave.IndiceNota = -1;
    b.RemoverItemPARBAL(chave, status);
    EXPECT_EQ(
        mrqtest::queryColumn("select concat(par_colaborador, par_indice_nota, par_programa) from parbal "
                             "order by 1"),
        QStringList({"ANA31", "BIA30"}));
}

TEST_F(Balanco, LinkIsWrittenOnlyWhenComplete) {
    TClass_Balanco b(4, TReg_ParametrosModulo{});
    QString status;
    b.LancarLIGBAL(link(), status);  // count sequence 0 is valid
    EXPECT_EQ(status, "");
    EXPECT_EQ(mrqtest::queryValue("select concat_ws('|', lig_bal_fg, lig_bal_colaborador, lig_bal_sequencia,"
                                  " lig_lct_fg, lig_lct_tipo, lig_lct_nota, lig_lct_cod_forn, lig_lct_serie)"
                                  " from ligbal"),
              QString("1|ANA|0|1|%1|321|1|1").arg(TTiposNotaCompra::Get_NumTipo(TOperacaoCompra::Perdas)));
    struct Caso {
        const char* nome;
        void (*muda)(TReg_LIGBAL&);
    };
    // Every case gets the same generic status; text of only spaces counts as missing, and sequence
    // -1 fails where 0 passed.
    for (const Caso& c : {Caso{"supplier", [](TReg_LIGBAL& l) { l.CodForn = 0; }},
                          Caso{"series", [](TReg_LIGBAL& l) { l.Serie = "  "; }},
                          Caso{"collaborator", [](TReg_LIGBAL& l) { l.Colaborador = " "; }},
                          Caso{"sequence", [](TReg_LIGBAL& l) { l.Sequencia = -1; }},
                          Caso{"note", [](TReg_LIGBAL& l) { l.Nota = 0; }}}) {
        TReg_LIGBAL l = link();
        // Note 999 gives each case a fresh key, so a refusal can only come from the broken field,
        // not from the row already written.
        l.Nota = 999;
        c.muda(l);
        b.LancarLIGBAL(l, status);
        EXPECT_EQ(status, "Favor revisar os dados do registro.") << c.nome;
    }
    EXPECT_EQ(mrqtest::queryValue("select count(*) from ligbal"), "1");
    // The same link twice: the database refuses, under the method's prefix.
    try {
        b.LancarLIGBAL(link(), status);
        ADD_FAILURE() << "no failure";
    } catch (const Exception& e) {
        // The duplicate throws, unlike the validation refusals above, which only set status.
        EXPECT_TRUE(e.Message().startsWith("LancarLIGBAL ")) << e.Message().toStdString();
    }
}

TEST_F(Balanco, ChannelFiveIsRefusedWithAWarning) {
    // Scripted mode answers message boxes from a queue and records them, so the warning is checked
    // without a user.
    PoliticaCaixas::SetModo(PoliticaCaixas::Modo::Roteirizado);
    PoliticaCaixas::LimparTranscricao();
    // One queued answer for the one box the constructor shows.
    PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(""));
    TClass_Balanco b(5, TReg_ParametrosModulo{});
    const auto t = PoliticaCaixas::Transcricao();
    ASSERT_EQ(t.size(), 1);
    EXPECT_EQ(t[0].caixa.texto, "Nao pode usar a tabela 5, porque sou obrigado a usa-la no processo");
    EXPECT_EQ(b.Canal(), 0);
    TReg_PARBAL r;
    QString status;
    // Before any load, a read reports by status rather than throwing as the out-of-range index
    // does.
    b.GetLstPARBAL(0, r, status);
    EXPECT_EQ(status, "Execute CarregarLstPARBAL");
}
