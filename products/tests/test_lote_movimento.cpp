// Lot movements against the server: recording an item's lots once per key, reading them back by
// note and item with quantities completed from the note items, and the note filters.

#include <gtest/gtest.h>

#include "framework/ParametrosHost.h"
#include "masterdata/ChaveNFeComplementar.h"
#include "masterdata/RegistrosNota.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Lote.h"
#include "testing/TestEnvironment.h"

namespace {

// Creates the two note item tables if they are missing, then empties them along with the movement
// and lot-date tables. SerieNaChave is set to "0" before each test.
class LoteMovimento : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::execSql(
            "create table if not exists estlct2t (lct_fg int, lct_tipo int, lct_nota int,"
            " lct_serie varchar(5), lct_seq int, lct_codigo int, lct_qtde int) engine=InnoDB;"
            "create table if not exists estlct2c (lct_fg int, lct_tipo int, lct_nota int,"
            " lct_serie varchar(5), lct_cod_forn int, lct_seq int, lct_codigo int, lct_qtde int)"
            " engine=InnoDB;");
        mrqtest::clearTables({"lotmov", "estlot1", "estlct2t", "estlct2c"});
        ParametrosHost::Definir(ParametroHost::SerieNaChave, "0");
    }
    // Builds one lot movement of item 1 of note 500: branch 1, kind 9, series "1", product 7. Only
    // the lot's sequence, name and quantity vary between calls.
    static TReg_LOTMOV movimento(int seqLote, const char* lote, int qtde) {
        TReg_LOTMOV m;
        m.FG = 1;
        m.BaseOper = 2;
        m.Nota = 500;
        m.Tipo = 9;
        m.Serie = "1";
        m.Codigo = 7;
        m.SeqInNF = 1;
        m.SeqItemLote = seqLote;
        m.Lote = lote;
        m.Vencimento = QDate(2027, 6, 30);
        m.Fabricacao = QDate(2025, 1, 1);
        m.QtdeLote = qtde;
        m.RegMS = "1.0123";
        return m;
    }
};

}  // namespace

TEST_F(LoteMovimento, RecordAndReadBackByNoteAndItem) {
    TClass_Lote lotes(4);
    QString status;
    // Three lots of the same item. C3 is recorded with quantity 0.
    for (auto [seq, lote, qtde] : {std::tuple{0, "A1", 3}, {1, "B2", 4}, {2, "C3", 0}}) {
        lotes.CadastrarMovimento(movimento(seq, lote, qtde), status);
        ASSERT_EQ(status, "") << lote;
    }
    // The registry is stored with its dot removed, as in estlot. Each lot also writes an estlot1
    // row carrying the manufacture date.
    EXPECT_EQ(
        mrqtest::queryColumn("select concat_ws('|', mov_seq_item_lote, mov_lote, mov_qtde_lote, mov_reg_ms,"
                             " mov_vcto) from lotmov order by mov_seq_item_lote"),
        QStringList({"0|A1|3|10123|2027-06-30", "1|B2|4|10123|2027-06-30", "2|C3|0|10123|2027-06-30"}));
    EXPECT_EQ(mrqtest::queryValue("select count(*) from estlot1 where lot_fabricacao = '2025-01-01'"), "3");

    // A key that was already recorded is refused through status.
    lotes.CadastrarMovimento(movimento(0, "A1", 3), status);
    EXPECT_EQ(status, "Lote ja processado para a nota 500 fornecedor 1");
    TReg_LOTMOV m = movimento(1000, "Z9", 2);
    lotes.CadastrarMovimento(m, status);
    EXPECT_EQ(status, "");
    // A lot entry above 999 keeps its own number instead of adding to entry 0.
    EXPECT_EQ(mrqtest::queryValue("select mov_qtde_lote from lotmov where mov_seq_item_lote = 0"), "3");
    EXPECT_EQ(mrqtest::queryValue("select mov_lote from lotmov where mov_seq_item_lote = 1000"), "Z9");
    // An item sequence of 0 is refused.
    m.SeqInNF = 0;
    lotes.CadastrarMovimento(m, status);
    EXPECT_EQ(status, "Falta informar SEQUENCIA DO PRODUTO NA NF");

    // The transfer note's filter; the lot without quantity takes its note item's quantity.
    mrqtest::execSql(
        "insert into estlct2t (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo, lct_qtde) values "
        "(1, 9, 500, '1', 1, 7, 12)");
    // Filtro_LOTMOV_ByNotaTransferencia fills the filter from the transfer key: kind 9, the
    // transfer base and the key's series "--".
    TReg_ChaveTransf nota;
    nota.FG = 1;
    nota.Nota = 500;
    nota.Tipo = TipoOperacaoTransf::TransferenciaNFe;
    nota.Serie = "--";
    TReg_Filtro_LOTMOV f;
    TClass_Lote::Filtro_LOTMOV_ByNotaTransferencia(nota, f);
    EXPECT_EQ(f.Tipos, "9");
    EXPECT_EQ(f.BaseOper, LOTMOV_TRANSFERENCIA);
    QString lista;
    // Before any Carrega_Lista_LOTMOV, the per-item text reports the list as invalid.
    lotes.Get_Item_Lista_LOTMOV_BySeqItem(1, lista, status);
    EXPECT_EQ(status,
              "Erro em \"Get_Item_Lista_LOTMOV_BySeqItem\": lista de registros está inválida: execute o "
              "método \"Carrega_Lista_LOTMOV\"");
    lotes.Carrega_Lista_LOTMOV(f, false, status);
    EXPECT_EQ(status, "<.EOF.>");  // series "--" matches "--", "01" and none, not "1"
    f.Series = "1";
    lotes.Carrega_Lista_LOTMOV(f, false, status);
    ASSERT_EQ(status, "");
    // List 1 holds the four movements of item 1, with lot sequences 0, 1, 2 and 1000.
    EXPECT_EQ(lotes.Get_QtdeItensLista(1), 4);
    // The item's lots are rendered in the lot-string format, one 68-character entry each. C3 was
    // recorded with 0 and takes the note item's 12, so the total is 3 + 4 + 12 + 2 = 21.
    lotes.Get_Item_Lista_LOTMOV_BySeqItem(1, lista, status);
    EXPECT_EQ(TClass_Lote::Get_QtdeLotesString(lista), 4);
    EXPECT_EQ(TClass_Lote::Get_QtdeTotalLotesString(lista), 3 + 4 + 12 + 2);
    TReg_LOTMOV lido;
    lotes.Get_Item_Lista_LOTMOV(0, lido, status);
    EXPECT_EQ(lido.Serie, "--");  // sale side and transfers read without series
    lotes.Get_Item_Lista_LOTMOV(4, lido, status);
    EXPECT_EQ(status, "Erro em \"Get_Item_Lista_LOTMOV\": indexador da lista é inválido: 4");
    // An item without lots gives an empty text and no error.
    lotes.Get_Item_Lista_LOTMOV_BySeqItem(2, lista, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(lista, "");

    // One movement by its key, completed from the note item.
    TReg_LOTMOV chave = movimento(2, "", 0);
    lotes.Consultar(chave, lido, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(lido.Lote, "C3");
    EXPECT_EQ(lido.QtdeLote, 12);
    EXPECT_EQ(lido.Fabricacao, QDate(2025, 1, 1));
}

TEST_F(LoteMovimento, FiltersBindTheirValues) {
    TClass_Lote lotes(1);
    QString status;
    // Four movements, notes 10 to 13, with base 0 to 3. The base-0 note uses series "01" and the
    // others use "7".
    for (int base : {0, 1, 2, 3}) {
        TReg_LOTMOV m = movimento(0, "L", 1);
        m.BaseOper = base;
        m.Nota = 10 + base;
        m.Serie = base == 0 ? "01" : "7";
        lotes.CadastrarMovimento(m, status);
        ASSERT_EQ(status, "");
    }
    TReg_Filtro_LOTMOV f;
    const auto carrega = [&](TReg_Filtro_LOTMOV filtro) {
        lotes.Carrega_Lista_LOTMOV(filtro, false, status);
        QStringList notas;
        for (int i = 0; i < lotes.Get_QtdeItensLista(1); ++i) {
            TReg_LOTMOV m;
            lotes.Get_Item_Lista_LOTMOV(i, m, status);
            notas << QString::number(m.Nota);
        }
        notas.sort();
        return notas;
    };
    f.Filiais = "1";
    f.Tipos = "9";
    f.Notas = "10@#@13";
    EXPECT_EQ(carrega(f), QStringList({"10", "11", "12"}));  // no flag: not the complementary NF-e
    // With this base, only the base-3 movement, note 13, is selected.
    f.BaseOper = LOTMOV_NFE_COMPL;
    EXPECT_EQ(carrega(f), QStringList({"13"}));
    f.BaseOper = 0;
    // "--" matches the series "01" of note 10.
    f.Series = "--";
    EXPECT_EQ(carrega(f), QStringList({"10"}));
    // The quotes, commas and parentheses in the series text are taken as values. Only "7" matches,
    // and note 13 stays out because of its base.
    f.Series = "\"7\", \"x\") or (1=1";
    EXPECT_EQ(carrega(f), QStringList({"11", "12"}));
    // A note list that is not numeric raises an Exception.
    f.Notas = "10) or (1=1";
    EXPECT_THROW(lotes.Carrega_Lista_LOTMOV(f, false, status), Exception);
    f.Notas = "";
    lotes.Carrega_Lista_LOTMOV(f, false, status);
    EXPECT_EQ(status, "<Valida_Filtro_LOTMOV> : Falta informar NOTAS");
    // A range after the series takes its own values; a half range is refused before any statement.
    f.Notas = "10@#@13";
    f.Series = "--";
    // Product 7 falls inside 1..99999 and outside 99998..99999.
    for (auto [produtos, notas] :
         {std::pair{"1@#@99999", QStringList{"10"}}, {"99998@#@99999", QStringList{}}}) {
        f.Produtos = produtos;
        EXPECT_EQ(carrega(f), notas) << produtos;
    }
    f.Produtos = "5@#@";
    lotes.Carrega_Lista_LOTMOV(f, false, status);
    EXPECT_EQ(status,
              "<Get_Parametros_Between> : Codificação dos parâmetros Between não está correta para 5@#@");

    // The purchase note's filter holds its supplier: another supplier's note of the same number
    // is not its.
    TReg_LOTMOV outro = movimento(0, "OUTRO", 5);
    outro.BaseOper = 1;
    outro.Nota = 11;
    outro.Serie = "7";
    outro.CodForn = 44;
    lotes.CadastrarMovimento(outro, status);
    ASSERT_EQ(status, "");
    TReg_ChaveCompra compra;
    compra.FG = 1;
    compra.Nota = 11;
    compra.Fornecedor = 1;
    compra.Serie = "7";
    // The purchase filter takes branch, note, supplier and series from the key. Kind 9 is set by
    // hand to match the recorded movements. The one match is the earlier note-11 movement, not
    // OUTRO, which has supplier 44.
    TClass_Lote::Filtro_LOTMOV_ByNotaCompra(compra, f);
    f.Tipos = "9";
    lotes.Carrega_Lista_LOTMOV(f, false, status);
    ASSERT_EQ(lotes.Get_QtdeItensLista(1), 1);
    TReg_LOTMOV m;
    lotes.Get_Item_Lista_LOTMOV(0, m, status);
    EXPECT_EQ(m.CodForn, 1);
    EXPECT_EQ(m.Serie, "7");  // the purchase side keeps its series
}

TEST_F(LoteMovimento, ComplementaryNoteFilterKeysKindZeroByItsRecipient) {
    TClass_Lote lotes(1);
    QString status;
    // Kind 0 of note 70 for customer 55, kind 1 of the same number (supplier 1), and another
    // recipient's kind-0 note of that number.
    for (auto [tipo, forn, lote] : {std::tuple{0, 55, "K0"}, {1, 1, "K1"}, {0, 56, "OUTRO"}}) {
        TReg_LOTMOV m = movimento(0, lote, 2);
        m.BaseOper = 3;
        m.Nota = 70;
        m.Tipo = tipo;
        m.CodForn = forn;
        lotes.CadastrarMovimento(m, status);
        ASSERT_EQ(status, "") << lote;
    }
    struct Caso {
        std::uint8_t operacao;
        std::int64_t cliForn;
        const char* fornecedores;
        const char* lote;
    };
    // For operation 0, the supplier filter is the key's customer, 55. For operation 1, it is "1"
    // even though the key holds 99. Each case selects exactly one lot.
    for (const Caso& c : {Caso{0, 55, "55", "K0"}, Caso{1, 99, "1", "K1"}}) {
        SCOPED_TRACE(c.lote);
        TReg_ChaveNFeComplementar nota;
        nota.FG = 1;
        nota.Operacao = c.operacao;
        nota.Nota = 70;
        nota.Serie = "1";
        nota.CodCliForn = c.cliForn;
        TReg_Filtro_LOTMOV f;
        // Set before the call to show that the filter replaces it with an empty list.
        f.Produtos = "99";  // cleared by the filter
        TClass_Lote::Filtro_LOTMOV_ByNFeComplementar(nota, f);
        EXPECT_EQ(f.BaseOper, LOTMOV_NFE_COMPL);
        EXPECT_EQ(f.Filiais, "1");
        EXPECT_EQ(f.Tipos, QString::number(c.operacao));
        EXPECT_EQ(f.Notas, "70");
        EXPECT_EQ(f.Fornecedores, c.fornecedores);
        EXPECT_EQ(f.Produtos, "");
        lotes.Carrega_Lista_LOTMOV(f, false, status);
        ASSERT_EQ(status, "");
        ASSERT_EQ(lotes.Get_QtdeItensLista(1), 1);
        TReg_LOTMOV lido;
        lotes.Get_Item_Lista_LOTMOV(0, lido, status);
        EXPECT_EQ(lido.Lote, c.lote);
    }
    TReg_ChaveNFeComplementar invalida;
    // Operation 3 is refused with an Exception.
    invalida.Operacao = 3;
    TReg_Filtro_LOTMOV f;
    EXPECT_THROW(TClass_Lote::Filtro_LOTMOV_ByNFeComplementar(invalida, f), Exception);
}
