// Sale information blocks on a real database: the kind maps, note and item blocks written and
// loaded by filter, and list filters that are checked and bound.
#include <gtest/gtest.h>

#include "documents/tests/NotaVendaTeste.h"
#include "documents/uClass_ExportaPBM.h"
#include "framework/GenericException.h"
#include "testing/Printers.h"

namespace {

using namespace vendateste;

// Returns the single value the query yields, so a check can compare stored text directly.
QString qExporta(const QString& sql) {
    return mrqtest::queryValue(sql);
}

// Each test starts with the series switch off and both block tables empty, so counts and
// group_concat see only the rows the test writes.
class ExportaPBM : public ::testing::Test {
protected:
    void SetUp() override {
        // With the switch off, note blocks are stored with series "--" rather than their own, as
        // the note-block test checks against the switched-on pass.
        Parametros(false);
        mrqtest::clearTables({"vdainf1", "vdainf2"});
    }
    // Builds a note block of type 4, series "1" and issue date 2026-12-10 at midnight; only
    // branch, note, operation and text vary, so two calls with the same first three hit the same
    // row.
    static TReg_VDAINF1 bloco(int fg, int nota, int oper, const QString& info) {
        TReg_VDAINF1 b;
        b.FG = fg;
        b.Nota = nota;
        b.Tipo = 4;
        b.Operacao = oper;
        b.Serie = "1";
        b.DataEmissao = QDateTime(QDate(2026, 12, 10), QTime(0, 0));
        b.Info = info;
        return b;
    }
};

TEST_F(ExportaPBM, KindMapsBothWays) {
    using E = TClass_ExportaPBM;
    // Each pair is a kind and its stored number, checked in both directions; most kinds are
    // shifted or rotated rather than kept, e.g. 0 is stored as 1, 53 as 55, 54 as 53 and 55 as 54.
    const std::pair<int, int> nota[] = {{0, 1},   {41, 42}, {43, 43}, {52, 52},
                                        {53, 55}, {54, 53}, {55, 54}, {63, 63}};
    for (const auto& [tipo, numero] : nota) {
        EXPECT_EQ(E::Get_VDAINF1_NumOperacao_ByTipoDados(tipo), numero) << tipo;
        EXPECT_EQ(E::Get_VDAINF1_Operacao_ByNumOperacao(numero), tipo) << numero;
    }
    // 42 is refused as a kind although it is a stored number (of kind 41); -1 and 64 lie outside
    // the table, and the message names no kind.
    for (int tipo : {42, -1, 64}) {
        try {
            E::Get_VDAINF1_NumOperacao_ByTipoDados(tipo);
            ADD_FAILURE() << tipo;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "<Get_VDAINF1_NumOperacao_ByTipoDados> : Operação não definida");
        }
    }
    // 0 is no stored number because kind 0 is stored as 1; unlike the kind message, this one
    // carries the refused number.
    for (int numero : {0, 64}) {
        try {
            E::Get_VDAINF1_Operacao_ByNumOperacao(numero);
            ADD_FAILURE() << numero;
        } catch (const Exception& e) {
            EXPECT_EQ(
                e.Message(),
                QStringLiteral("<Get_VDAINF1_Operacao_ByNumOperacao> : Numero de Operação %1 não definida")
                    .arg(numero));
        }
    }
    // Item blocks use their own map: 0 and 1 swap, 22 stays 22 and 23 is refused.
    EXPECT_EQ(E::Get_VDAINF2_NumOperacao_ByTipoDados(0), 1);
    EXPECT_EQ(E::Get_VDAINF2_NumOperacao_ByTipoDados(1), 0);
    EXPECT_EQ(E::Get_VDAINF2_NumOperacao_ByTipoDados(22), 22);
    EXPECT_THROW(E::Get_VDAINF2_NumOperacao_ByTipoDados(23), Exception);
}

TEST_F(ExportaPBM, NoteBlocksReplaceMergeOrAdd) {
    // The whole sequence runs with the series switch off and on; the table is emptied each pass
    // because the same keys are written again.
    for (const bool serie : {false, true}) {
        SCOPED_TRACE(serie);
        Parametros(serie);
        mrqtest::clearTables({"vdainf1"});
        TClass_ExportaPBM pbm(1);
        QString st;
        // Kind 20 (stored 21): one block per note, the second text replaces the first.
        pbm.Gravar_RegistroCapaPBM(bloco(7, 10, 21, "primeiro"), false, st);
        // The quote is stored as written, and the group_concat proves only one row is left for the
        // note.
        pbm.Gravar_RegistroCapaPBM(bloco(7, 10, 21, "segundo 'texto'"), false, st);
        EXPECT_EQ(st, "");
        EXPECT_EQ(qExporta("select group_concat(vda_str_info) from vdainf1 where vda_operacao=21"),
                  "segundo 'texto'");
        // Kind 28 (stored 29) with update: the new text before the old, unless it holds a comma.
        pbm.Gravar_RegistroCapaPBM(bloco(7, 10, 29, "A"), true, st);
        // The new text goes first, joined to the old by "@": "B" then "A" gives "B@A".
        pbm.Gravar_RegistroCapaPBM(bloco(7, 10, 29, "B"), true, st);
        EXPECT_EQ(qExporta("select vda_str_info from vdainf1 where vda_operacao=29"), "B@A");
        // A text holding a comma replaces the merged "B@A" instead of being put in front of it.
        pbm.Gravar_RegistroCapaPBM(bloco(7, 10, 29, "1,2"), true, st);
        EXPECT_EQ(qExporta("select vda_str_info from vdainf1 where vda_operacao=29"), "1,2");
        // Another kind with update replaces the text; without update a second block is refused.
        pbm.Gravar_RegistroCapaPBM(bloco(7, 10, 5, "x"), false, st);
        pbm.Gravar_RegistroCapaPBM(bloco(7, 10, 5, "y"), true, st);
        EXPECT_EQ(qExporta("select vda_str_info from vdainf1 where vda_operacao=5"), "y");
        // Kind 5 without update on an existing row raises a database error rather than replacing.
        EXPECT_THROW(pbm.Gravar_RegistroCapaPBM(bloco(7, 10, 5, "z"), false, st), EMyErro_DataBase);
        // Only the date part of the issue date is stored, and the series is "--" unless the switch
        // is on.
        EXPECT_EQ(
            qExporta("select concat_ws('|', vda_serie, vda_dt_emissao) from vdainf1 where vda_operacao=5"),
            (serie ? "1" : "--") + QString("|2026-12-10"));

        // Missing branch, note or text are reported through the status string, not thrown, even
        // with update on; a text of only spaces counts as missing.
        const std::pair<TReg_VDAINF1, const char*> recusados[] = {
            {bloco(0, 10, 5, "x"), "Falta informar FILIAL"},
            {bloco(7, 0, 5, "x"), "Falta informar NOTA"},
            {bloco(7, 10, 5, "   "), "Falta informar BLOCO DE DADOS COM INFORMACOES"}};
        for (const auto& [b, msg] : recusados) {
            pbm.Gravar_RegistroCapaPBM(b, true, st);
            EXPECT_EQ(st, msg);
        }
    }
}

TEST_F(ExportaPBM, ItemBlocksReplaceOnlyTheirKinds) {
    TClass_ExportaPBM pbm(1);
    QString st;
    TReg_VDAINF2 b;
    // The item record extends the note record, so the note fields are copied in through the base
    // part; kind 4 is one that replaces.
    static_cast<TReg_VDAINF1&>(b) = bloco(7, 10, 4, "2");
    b.Produto = 100;
    b.Sequencia = 1;
    pbm.Gravar_RegistroDetalhePBM(b, st);
    b.Info = "3";
    // The second write with the same whole key replaces the text, leaving only "3".
    pbm.Gravar_RegistroDetalhePBM(b, st);
    EXPECT_EQ(st, "");
    EXPECT_EQ(qExporta("select group_concat(vda_str_info) from vdainf2"), "3");
    // The replacement finds its row by the whole key: the block of another sequence stays.
    TReg_VDAINF2 outra = b;
    outra.Sequencia = 2;
    outra.Info = "9";
    pbm.Gravar_RegistroDetalhePBM(outra, st);
    b.Info = "4";
    pbm.Gravar_RegistroDetalhePBM(b, st);
    // Sequence 1 now holds "4" and sequence 2 still holds "9".
    EXPECT_EQ(qExporta("select group_concat(vda_str_info order by vda_seq) from vdainf2"), "4,9");
    b.Operacao = 5;
    // Kind 5 is inserted the first time; the second identical write raises a database error
    // instead of replacing.
    pbm.Gravar_RegistroDetalhePBM(b, st);
    EXPECT_THROW(pbm.Gravar_RegistroDetalhePBM(b, st), EMyErro_DataBase) << "kind 5 is not replaced";
    b.Produto = 0;
    // A zero product is refused with a message, like the note checks.
    pbm.Gravar_RegistroDetalhePBM(b, st);
    EXPECT_EQ(st, "Falta informar CODIGO PRODUTO");
}

TEST_F(ExportaPBM, LoadersFilterAndBindTheirLists) {
    // Four note rows in branches 1, 2 and 3, two of them for note 11 of branch 2 (type 4 and type
    // 9, operation 3, dated 20th), and three item rows of note 10 of branch 1 of which only the
    // first has an issue date.
    mrqtest::execSql(
        "insert into vdainf1 (vda_fg, vda_tipo, vda_nota, vda_serie, vda_operacao, vda_str_info, "
        "vda_dt_emissao) values"
        " (1, 4, 10, '--', 2, ',123,456,', '2026-12-01'), (2, 4, 11, '--', 2, 'x1234y', '2026-12-05'),"
        " (2, 9, 11, '--', 3, 'z', '2026-12-20'), (3, 4, 12, '--', 2, ',123,', '2026-12-01');"
        "insert into vdainf2 (vda_fg, vda_tipo, vda_nota, vda_serie, vda_seq, vda_produto, vda_operacao, "
        "vda_str_info,"
        " vda_dt_emissao) values (1, 4, 10, '--', 1, 100, 2, 'AUT,002,X', '2026-12-01'),"
        " (1, 4, 10, '--', 2, 101, 2, 'AUT,006,Y', null), (1, 4, 10, '--', 3, 102, 2, 'AUT,004,X', null)");
    std::vector<std::pair<int, int>> avisos;
    // The callback records each progress notice as (total, row), so the last notice shows the size
    // of the last load.
    TClass_ExportaPBM pbm(1, [&](int total, int linha) { avisos.emplace_back(total, linha); });
    TFiltro_PBM f;
    TClass_ExportaPBM::Init_Filtro(f);
    QString st;
    // A fresh filter names no branch, and loading it is refused with a message.
    pbm.Carrega_Itens_VdaInf1(f, st);
    EXPECT_EQ(st, "Falta informar FILIAL");
    struct Caso {
        const char* nome;
        std::function<void(TFiltro_PBM&)> muda;
        int esperado;
    };
    // Each case starts from a fresh filter; expected counts follow the rows above: branches "1, 2"
    // (space accepted) give 1+2=3; note 11 gives 2; operation 3 gives 1; type 4 gives 3; 02/12 to
    // 19/12 keeps only the row of the 5th; text 123 as a whole comma-separated item matches
    // ",123,456," and ",123," but not "x1234y", while anywhere matches all three.
    const Caso casos[] = {
        {"branches 1,2", [](TFiltro_PBM& f) { f.Filiais = "1, 2"; }, 3},
        {"numbers",
         [](TFiltro_PBM& f) {
             f.Filiais = "1,2,3";
             f.Notas = "11";
         },
         2},
        {"operations",
         [](TFiltro_PBM& f) {
             f.Filiais = "1,2,3";
             f.Operacoes = "3";
         },
         1},
        {"types",
         [](TFiltro_PBM& f) {
             f.Filiais = "1,2,3";
             f.Tipos = "4";
         },
         3},
        {"dates",
         [](TFiltro_PBM& f) {
             f.Filiais = "1,2,3";
             f.DataInicial = "02/12/2026";
             f.DataFinal = "19/12/2026";
         },
         1},
        {"whole item 123",
         [](TFiltro_PBM& f) {
             f.Filiais = "1,2,3";
             f.Texto = "123";
         },
         2},
        {"123 anywhere",
         [](TFiltro_PBM& f) {
             f.Filiais = "1,2,3";
             f.Texto = "123";
             f.QualquerPosicao = true;
         },
         3},
        {"one row per note",
         [](TFiltro_PBM& f) {
             f.Filiais = "1,2,3";
             // The two rows of note 11 of branch 2 collapse into one, so four rows give three.
             f.UmaLinhaPorNota = true;
         },
         3},
    };
    for (const Caso& c : casos) {
        TClass_ExportaPBM::Init_Filtro(f);
        c.muda(f);
        pbm.Carrega_Itens_VdaInf1(f, st);
        EXPECT_EQ(st, "") << c.nome;
        EXPECT_EQ(pbm.Get_QtdeItens_VdaInf1(), c.esperado) << c.nome;
    }
    // The last case loaded three rows, and its last notice is row 3 of 3.
    EXPECT_EQ(avisos.back(), std::make_pair(3, 3));
    TReg_VDAINF1 lido;
    // Row 0 of that load is the note of branch 1, whose text comes back unchanged.
    pbm.Get_ItemLista_Vda1(0, lido, st);
    EXPECT_EQ(lido.Info, ",123,456,");

    TClass_ExportaPBM::Init_Filtro(f);
    f.Filiais = "9";
    pbm.Carrega_Itens_VdaInf1(f, st);
    // No matching row is reported as "<.EOF.>" and empties the list.
    EXPECT_EQ(st, "<.EOF.>");
    EXPECT_EQ(pbm.Get_QtdeItens_VdaInf1(), 0);

    // Lists that are not integers are refused instead of reaching the statement.
    for (const char* ruim : {"1) or (1=1", "1;drop table vdainf1", "1,,2", "a"}) {
        TClass_ExportaPBM::Init_Filtro(f);
        f.Filiais = "1";
        f.Notas = ruim;
        // A list with a parenthesis, a semicolon, an empty element or a letter throws before any
        // statement runs; the count below shows the table keeps its four rows.
        EXPECT_THROW(pbm.Carrega_Itens_VdaInf1(f, st), Exception) << ruim;
    }
    EXPECT_EQ(qExporta("select count(*) from vdainf1"), "4");

    // Item blocks: programme markers joined by "or", the second pattern, the issue date.
    TClass_ExportaPBM::Init_Filtro(f);
    f.Filiais = "1";
    // Bits 1, 4 and 5 are set; per the message only the items marked 002 and 006 match, and the
    // item marked 004 stays out.
    f.Programas.set(1).set(4).set(5);
    pbm.Carrega_Itens_VdaInf2(f, st);
    EXPECT_EQ(pbm.Get_QtdeItens_VdaInf2(), 2) << "programmes 002 and 006; element 4 has no marker";
    // The second pattern narrows to items whose text holds "X": item 100 matches, item 102 holds X
    // but was never among the programmes.
    f.Texto2 = "X";
    pbm.Carrega_Itens_VdaInf2(f, st);
    ASSERT_EQ(pbm.Get_QtdeItens_VdaInf2(), 1);
    TReg_VDAINF2 item;
    pbm.Get_ItemLista(0, item, st);
    EXPECT_EQ(item.Produto, 100);
    // The issue date comes from the row; the other two item rows have none.
    EXPECT_EQ(item.DataEmissao.date(), QDate(2026, 12, 1));

    // An object that never loaded reports each empty list through the status string and counts
    // zero items.
    TClass_ExportaPBM novo(1);
    novo.Get_ItemLista(0, item, st);
    EXPECT_EQ(st, "Falta informar Get_ItemLista - FList=null");
    novo.Get_ItemLista_Vda1(0, lido, st);
    EXPECT_EQ(st, "Falta informar Get_ItemLista - FLista_Vda1=null");
    EXPECT_EQ(novo.Get_QtdeItens_VdaInf2(), 0);
}

TEST_F(ExportaPBM, SeriesFilterUnderTheSeriesSwitch) {
    // With the series switch on, the three rows of note 10 differ only by series, one holding a
    // double quote.
    Parametros(true);
    mrqtest::execSql(
        "insert into vdainf1 (vda_fg, vda_tipo, vda_nota, vda_serie, vda_operacao, vda_str_info) values"
        " (1, 4, 10, '1', 2, 'a'), (1, 4, 10, '2', 2, 'b'), (1, 4, 10, 'x\"y', 2, 'c')");
    TClass_ExportaPBM pbm(1);
    TReg_CapaVenda capa = Capa(TOperacaoVenda::VendaNFe, 10, "2");
    capa.FG = 1;
    TFiltro_PBM f;
    // The filter is filled from the sale header: a NF-e sale gives type "4" and channel 1, and the
    // header's series "2" becomes the series filter.
    pbm.Set_Filtro_ByCapaVenda(capa, f);
    EXPECT_EQ(f.Tipos, "4");
    EXPECT_EQ(f.Canal, 1);
    QString st;
    pbm.Carrega_Itens_VdaInf1(f, st);
    // Only the row of series "2" is loaded.
    ASSERT_EQ(pbm.Get_QtdeItens_VdaInf1(), 1);
    TReg_VDAINF1 lido;
    pbm.Get_ItemLista_Vda1(0, lido, st);
    EXPECT_EQ(lido.Serie, "2");
    // Quotes around "1" are stripped, while the quote inside x"y stays part of the value, matching
    // rows '1' and 'x"y'.
    f.Series = "\"1\",x\"y";
    pbm.Carrega_Itens_VdaInf1(f, st);
    EXPECT_EQ(pbm.Get_QtdeItens_VdaInf1(), 2) << "a quote inside a series stays a value";
}

}  // namespace
