// The complementary-information and fiscal-observation classes on their own: variable
// replacement, the choice of definitions and observations by whole list items, the loader's
// substring filter with values that must not become SQL, and the first note kept per definition.

#include <gtest/gtest.h>

#include <QFile>

#include "fiscal/uClass_InfoComplNF.h"
#include "fiscal/uClass_ObsFiscaisNF.h"
#include "framework/ParametrosHost.h"
#include "framework/TransacaoHost.h"
#include "testing/Printers.h"
#include "testing/TestEnvironment.h"

namespace {

// Each test runs on the test database with the six complementary-information and observation
// tables emptied and branch 1 set as the logged branch; TearDown undoes any transaction left open
// so one test's writes do not reach the next.
class ClassesInfoComplNF : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"parinfcomplnf", "parinfcomplnf1", "parinfcomplnf2", "parobsfisnf1",
                              "parobsfisnf2", "parobsfisnf3"});
        ParametrosHost::Definir(ParametroHost::FilialLogada, "1");
    }
    void TearDown() override { Desfazer_TransacaoAberta(); }
};

TEST_F(ClassesInfoComplNF, SubstituiCampos) {
    TClass_InfoComplNF info(3);
    info.Set_ValorCampo(TClass_InfoComplNF::VALORST, "antigo", false);
    info.Set_ValorCampo(TClass_InfoComplNF::BASEICMS, "10.00", true);  // clears the old values first
    info.Set_ValorCampo(TClass_InfoComplNF::DOCREF, "x@@DOCREF", false);
    const struct {
        const char* texto;
        const char* esperado;
    } casos[] = {
        {"Base @@baseicms e @@BaseIcms.", "Base 10.00 e 10.00."},  // any case, every occurrence
        {"ST @@VALORST fim", "ST  fim"},                           // cleared: removed without a marker
        {"Ref @@DOCREF", "Ref x@@DOCREF"},                         // a value holding its own marker stays
        {"@@DEV_BASEICMS|", "|"},                                  // not taken for BASEICMS
        {"sem variaveis", "sem variaveis"},
    };
    // Every case must leave the status empty and give exactly the expected text.
    for (const auto& c : casos) {
        QString resultado, status;
        info.Substitui_Campos(c.texto, resultado, status);
        EXPECT_EQ(status, "");
        EXPECT_EQ(resultado, c.esperado) << c.texto;
    }
    // A field counts as used only when its name appears after "@@", in any case; the bare name
    // alone does not count.
    EXPECT_TRUE(
        TClass_InfoComplNF::isCampoUtilizado(TClass_InfoComplNF::VLRCREDITOICMSSN, "x @@vlrCreditoICMSSN"));
    EXPECT_FALSE(
        TClass_InfoComplNF::isCampoUtilizado(TClass_InfoComplNF::VLRCREDITOICMSSN, "VLRCREDITOICMSSN"));
    // Encode_OperacoesCFOP lists the set bit positions in ascending order separated by commas, and
    // an empty set gives "".
    std::bitset<40> operacoes;
    EXPECT_EQ(TClass_InfoComplNF::Encode_OperacoesCFOP(operacoes), "");
    operacoes.set(0).set(5).set(38);
    EXPECT_EQ(TClass_InfoComplNF::Encode_OperacoesCFOP(operacoes), "0,5,38");
}

// The choice for a note matches whole list items; the loader's filter matches substrings, its
// values bound whatever they hold.
TEST_F(ClassesInfoComplNF, EscolhaEFiltro) {
    mrqtest::execSql(
        "insert into parinfcomplnf (inf_codigo, inf_info_complementar, inf_tipo_preenchimento) values "
        "(1, 'dez e onze', 0), (2, 'todas', 0), (3, 'duas', 1), (4, 'outra filial', 0)");
    // Definition 4 is stored for branch 2, so no branch-1 lookup returns it; definition 3 keeps a
    // blank after the comma in its CFOP list, which the choice below still matches.
    mrqtest::execSql(
        "insert into parinfcomplnf1 (inf_fg, inf_codigo, inf_operacoes, inf_cfops, inf_estados) values "
        "(1, 1, '10,11', '', 'SP'), (1, 2, '1', '', ''), (1, 3, '1,4', '5102, 5405', 'MG'), (2, 4, '1', '', "
        "'')");
    TClass_InfoComplNF info(3);
    const struct {
        int tipo;
        QStringList cfops, codigos;
    } escolhas[] = {
        {1, {"5405"}, {"2", "3"}},  // "5102, 5405" holds 5405; kind 1 is not 10 or 11
        {1, {"5929"}, {"2"}},
        {1, {}, {}},  // a note without CFOPs gets none
        {10, {"5152"}, {"1"}},
    };
    // Get_InfoComplToLcto for branch 1 must return the codes of the definitions whose lists hold
    // the kind and a CFOP as whole items, with an empty status.
    for (const auto& e : escolhas) {
        QStringList codigos;
        QString status;
        info.Get_InfoComplToLcto(1, static_cast<std::uint8_t>(e.tipo), e.cfops, {}, codigos, status);
        EXPECT_EQ(status, "");
        EXPECT_EQ(codigos, e.codigos) << e.tipo;
    }

    // Loads the list with the filter and returns the codes joined by commas, or the status when
    // nothing was loaded, so an empty result shows as "<.EOF.>".
    const auto carregados = [&](TReg_Filtro_InfoComplNF filtro) {
        QString status;
        info.CarregaLst_InfoComplNF(filtro, status);
        QStringList codigos;
        for (int i = 0; i < info.Count_InfoComplNF(); ++i) {
            TReg_InfoComplNF r;
            info.GetLst_InfoComplNF(i, r, status);
            codigos << QString::number(r.Codigo);
        }
        return codigos.isEmpty() ? status : codigos.join(',');
    };
    TReg_Filtro_InfoComplNF filtro;
    filtro.Filial = 1;
    filtro.Operacoes.set(1);
    EXPECT_EQ(carregados(filtro), "1,2,3");  // substring: 10,11 holds 1
    // Fill type 2 keeps only definition 3; setting it back to 0 and filtering by state "SP" keeps
    // only definition 1.
    filtro.TipoPreenchimento = 2;
    EXPECT_EQ(carregados(filtro), "3");
    filtro.TipoPreenchimento = 0;
    filtro.Estados = "SP";
    EXPECT_EQ(carregados(filtro), "1");
    // A value holding a quote, a comma and '%' is bound as data, matches no row and gives
    // "<.EOF.>" rather than a database error.
    filtro.Estados = "S%', 'x";
    EXPECT_EQ(carregados(filtro), "<.EOF.>");
}

// Posting two notes under definition 7 keeps the first note's key in inf_str_first_nf, while
// parinfcomplnf2 gets one row per note holding its whole text.
TEST_F(ClassesInfoComplNF, PrimeiraNotaDaDefinicao) {
    mrqtest::execSql("insert into parinfcomplnf (inf_codigo, inf_info_complementar) values (7, 'texto')");
    TClass_InfoComplNF info(3);
    TReg_ChaveTransf capa;
    capa.FG = 1;
    capa.Nota = 123;
    capa.Tipo = TipoOperacaoTransf::Transferencia;
    capa.Serie = "1";
    QString status;
    // The quote, backslash and percent sign are stored unchanged, as the check at the end of the
    // test reads back.
    info.Lancar_InfoComplNF_Transferencia(capa, 7, "O'Brien \\ 100%", status);
    EXPECT_EQ(status, "");
    capa.Nota = 124;
    // A 300-character text is stored at full length, shown as "124:300".
    info.Lancar_InfoComplNF_Transferencia(capa, 7, QString(300, 'x'), status);
    EXPECT_EQ(mrqtest::queryValue("select inf_str_first_nf from parinfcomplnf"), "1|123|1|0|1|2");
    EXPECT_EQ(mrqtest::queryColumn(
                  "select concat(inf_nota, ':', length(inf_info_complementar)) from parinfcomplnf2 "
                  "order by inf_nota"),
              QStringList({"123:14", "124:300"}));
    EXPECT_EQ(mrqtest::queryValue("select inf_info_complementar from parinfcomplnf2 where inf_nota = 123"),
              "O'Brien \\ 100%");
}

// A definition read back with every field: its text whole, the kinds from their stored codes and
// the branch's lists; a code that names no kind stops the read and says which.
TEST_F(ClassesInfoComplNF, LeituraDaDefinicao) {
    // One definition with a 300-character text and a stored code for each kind, plus its branch-1
    // row of lists.
    mrqtest::execSql(
        "insert into parinfcomplnf (inf_codigo, inf_info_complementar, inf_cod_processo, inf_orig_processo, "
        "inf_str_first_nf, inf_tipo_info, inf_tipo_preenchimento, inf_situacao, inf_ato_concessorio_sefaz, "
        "inf_estado) values (5, repeat('t', 300), 'P-1', 2, '1|9|1|0|1|2', 3, 1, 0, 10, 'SP')");
    mrqtest::execSql(
        "insert into parinfcomplnf1 (inf_fg, inf_codigo, inf_operacoes, inf_cfops, inf_tributacoes, "
        "inf_estados) values (1, 5, '1,4', '5102', '00,60', 'SP,MG')");
    TClass_InfoComplNF info(3);
    QString status;
    info.Consultar_InfoComplNF(5, 1, status);
    ASSERT_EQ(status, "");
    TReg_InfoComplNF r;
    info.Get_RegInfoComplNF(r);
    EXPECT_EQ(r.Codigo, 5);
    EXPECT_EQ(r.Texto, QString(300, 't'));
    EXPECT_EQ(r.CodProcesso, "P-1");
    EXPECT_EQ(r.OrigemProcesso, TOrigemProcesso::JusticaEstadual);
    EXPECT_EQ(r.PrimeiraNF, "1|9|1|0|1|2");
    EXPECT_EQ(r.TipoInfo, 3);
    EXPECT_TRUE(r.PreenchimentoManual);
    EXPECT_FALSE(r.Situacao);
    EXPECT_EQ(r.AtoConcessorio, TAtoConcessorioSEFAZ::Ato10);
    EXPECT_EQ(r.Estado, "SP");
    EXPECT_EQ(r.Operacoes, "1,4");
    EXPECT_EQ(r.CFOPs, "5102");
    EXPECT_EQ(r.Tributacoes, "00,60");
    EXPECT_EQ(r.Estados, "SP,MG");

    const struct {
        const char* coluna;
        int codigo;
        const char* mensagem;
    } ruins[] = {
        {"inf_orig_processo", 7, "Origem Processo \"7\" não reconhecido"},
        {"inf_tipo_info", 5, "Tipo \"5\" não reconhecido"},
        {"inf_tipo_preenchimento", 2, "GetTipo_ByNumPreenchimento: Tipo \"2\" não reconhecido"},
        {"inf_situacao", 3, "GetTipo_ByNumSituacao: Tipo \"3\" não reconhecido"},
        {"inf_ato_concessorio_sefaz", 9, "Ato Concessório SEFAZ \"9\" não reconhecido"},
    };
    // Each bad code must make Consultar_InfoComplNF throw an Exception whose message names the
    // kind and the code; the row is then reset so the next case changes a single column.
    for (const auto& c : ruins) {
        mrqtest::execSql(QStringLiteral("update parinfcomplnf set %1 = %2").arg(c.coluna).arg(c.codigo));
        try {
            info.Consultar_InfoComplNF(5, 1, status);
            // Reached only when the read does not throw.
            ADD_FAILURE() << c.coluna << " read a code that names no kind";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.mensagem))) << e.Message().toStdString();
        }
        mrqtest::execSql(
            "update parinfcomplnf set inf_orig_processo = 2, inf_tipo_info = 3, inf_tipo_preenchimento = 1, "
            "inf_situacao = 0, inf_ato_concessorio_sefaz = 10");
    }
}

// The texts of a note come back whole, those with "MD-5:" further right first and those without it
// last; each family's wrapper keys the note as it was posted.
TEST_F(ClassesInfoComplNF, TextosDaNota) {
    TClass_InfoComplNF info(3);
    TReg_ChaveTransf transf;
    transf.FG = 1;
    transf.Nota = 123;
    transf.Serie = "1";
    QString status;
    const QString longo = QString(3000, 'y');
    info.Lancar_InfoComplNF_Transferencia(transf, 1, "sem marca", status);
    info.Lancar_InfoComplNF_Transferencia(transf, 2, "ab MD-5:cedo", status);
    // This text is 37 + 12 + 3000 = 3049 characters, with "MD-5:" at position 38, further right
    // than position 3 in "ab MD-5:cedo", so it comes first.
    info.Lancar_InfoComplNF_Transferencia(transf, 3, QString(37, 'z') + " MD-5:tarde " + longo, status);
    TReg_ChaveVenda venda;
    venda.FG = 1;
    venda.Nota = 123;
    venda.Operacao = TOperacaoVenda::VendaNFe;
    venda.Serie = "1";
    info.Lancar_InfoComplNF_Venda(venda, 4, "da venda", status);

    // The list starts with "velho" to show the call replaces it instead of appending.
    QStringList textos{"velho"};
    info.Get_InfoComplByNF_Transferencia(transf, textos, status);
    EXPECT_EQ(status, "");
    ASSERT_EQ(textos.size(), 3);
    EXPECT_TRUE(textos[0].startsWith(QString(37, 'z') + " MD-5:tarde"));
    EXPECT_EQ(textos[0].size(), 3049) << "the text comes whole";
    EXPECT_EQ(textos[1], "ab MD-5:cedo");
    EXPECT_EQ(textos[2], "sem marca");
    // The sale key, with the same branch, note and series, returns only the sale's text.
    info.Get_InfoComplByNF_Venda(venda, textos, status);
    EXPECT_EQ(textos, QStringList{"da venda"});
    // A note without texts leaves the list empty and the status empty.
    venda.Nota = 999;
    info.Get_InfoComplByNF_Venda(venda, textos, status);
    EXPECT_EQ(status, "");
    EXPECT_TRUE(textos.isEmpty());

    // A complementary NF-e's texts stand under base operation 3 and its recipient.
    mrqtest::execSql(
        "insert into parinfcomplnf2 (inf_fg, inf_nota, inf_tipo, inf_cod_forn, inf_serie, inf_codigo, "
        "inf_info_complementar, inf_base_oper) values (1, 50, 2, 77, '1', 9, 'complementar', 3)");
    // Operation 2 and client/supplier 77 meet inf_tipo and inf_cod_forn of the row inserted above.
    TReg_ChaveNFeComplementar compl_;
    compl_.FG = 1;
    compl_.Operacao = 2;
    compl_.Nota = 50;
    compl_.Serie = "1";
    compl_.CodCliForn = 77;
    info.Get_InfoComplByNF_Complementar(compl_, textos, status);
    EXPECT_EQ(textos, QStringList{"complementar"});
}

// Observations gathered item by item: one entry per observation with the items it applies to.
TEST_F(ClassesInfoComplNF, ObservacoesPorItem) {
    // Observation 12 applies to kinds 3 and 12 with CFOP 5102, 13 to kind 12 with any CFOP, 14 to
    // no kind, and 15 belongs to branch 2.
    mrqtest::execSql(
        "insert into parobsfisnf1 (obs_fg, obs_codigo, obs_descricao, obs_operacoes, obs_cfops) values "
        "(1, 12, 'tipos 3 e 12', '3,12', '5102'), (1, 13, 'todas as CFOPs', '12', ''), "
        "(1, 14, 'sem tipos', '', ''), (2, 15, 'outra filial', '12', '')");
    const struct {
        int tipo, filialCarga;
        QStringList entradas;
    } casos[] = {
        {12, 1, {"12    1,3", "13    1,2,3"}},
        {12, 0, {"12    1,3", "13    1,2,3"}},  // every branch loaded: the other branch still skipped
        {1, 1, {}},
        {2, 1, {}},
    };
    // Three items, sequences 1 to 3 with CFOPs 5102, 5405 and 5102; each entry is the code
    // left-justified in six columns followed by its items, so 12 applies to items 1 and 3 and 13
    // to all three.
    for (const auto& c : casos) {
        TClass_ObsFiscaisNF obs(3);
        QString status;
        // Code 0 first loads the observations of every branch; branch 2's observation must still
        // be skipped.
        if (c.filialCarga == 0) obs.CarregaLst_ObsFisNF(0, status);
        QStringList entradas;
        int seq = 0;
        for (int cfop : {5102, 5405, 5102})
            obs.Get_ObsFiscaisToLcto(static_cast<std::uint8_t>(c.tipo), 1, cfop, ++seq, entradas, status);
        EXPECT_EQ(status, "");
        EXPECT_EQ(entradas, c.entradas) << c.tipo << " " << c.filialCarga;
    }
    TClass_ObsFiscaisNF obs(3);
    QString status;
    // An unknown code gives "<.EOF.>" and code 0 gives the missing-code message.
    obs.Consultar_ObsFisNF({1, 99}, status);
    EXPECT_EQ(status, "<.EOF.>");
    obs.Consultar_ObsFisNF({1, 0}, status);
    EXPECT_EQ(status, "Falta informar CÓDIGO");
}

// The demo chain's transfers carry the ICMS text and the item observation.
TEST_F(ClassesInfoComplNF, DemoDaRede) {
    // Runs the demo SQL script from the source tree to fill the tables.
    QFile demo(mrqtest::sourceDir() + "/db/demo/08_fiscal_infocompl.sql");
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    mrqtest::execSql(QString::fromUtf8(demo.readAll()));
    TClass_InfoComplNF info(3);
    QStringList codigos, entradas;
    QString status;
    // Kinds 6 and 8 with CFOP 5152 both pick definition 1 for branch 2.
    for (int tipo : {6, 8}) {
        info.Get_InfoComplToLcto(2, static_cast<std::uint8_t>(tipo), {"5152"}, {}, codigos, status);
        EXPECT_EQ(codigos, QStringList({"1"})) << tipo;
    }
    info.Consultar_InfoComplNF(1, 2, status);
    TReg_InfoComplNF definicao;
    info.Get_RegInfoComplNF(definicao);
    EXPECT_TRUE(TClass_InfoComplNF::isCampoUtilizado(TClass_InfoComplNF::BASEICMS, definicao.Texto));
    TClass_ObsFiscaisNF obs(3);
    // Kind 6 on item 1 with CFOP 5152 gives observation 1 applied to that item.
    obs.Get_ObsFiscaisToLcto(6, 1, 5152, 1, entradas, status);
    EXPECT_EQ(entradas, QStringList({"1     1"}));
}

}  // namespace
