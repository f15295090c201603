// Conversion of notes posted before the tax entries existed, on the real server: the entries built
// from the older item lines per note family, the NF-e items of a purchase, the deferral columns,
// the divergence reset and the branch form.
#include <gtest/gtest.h>

#include "platform/host/dk_cmyf.h"
#include "tax/NotaImpostoCTRL.h"
#include "tax/tests/ItemTeste.h"

using itemteste::linhas;

namespace {

// Channel for the controller built with each test.
constexpr int kCanalConversao = 1;

// The older note tables belong to the document, product and fiscal subsystems; until their schema
// is in place the test brings the columns the conversion reads.
const char* const kTabelasAntigas[] = {
    "create table if not exists estcad1 (cad_fg int not null, cad_codigo int not null,"
    " cad_cod_trib_mun varchar(20) null, primary key (cad_fg, cad_codigo))",
    "create table if not exists estcad2 (cad_fg int not null, cad_codigo int not null, cad_atividade int "
    "null,"
    " cad_cnae int null, primary key (cad_fg, cad_codigo))",
    "create table if not exists parativiss (ativiss_seq int not null primary key, ativiss_codigo "
    "varchar(20))",
    "create table if not exists infnfe (nfe_chave_nfe char(44) not null, nfe_seq_item int not null,"
    " nfe_nota int null, nfe_origem_merc int null, nfe_icms_cst int null, nfe_icms_base decimal(15,4) null,"
    " nfe_icms_vlr decimal(15,4) null, nfe_icms_aliq decimal(15,4) null, nfe_icms_perc_red_bc decimal(15,4) "
    "null,"
    " nfe_icms_st_base decimal(15,4) null, nfe_icms_st_vlr decimal(15,4) null, nfe_icms_st_mva decimal(15,4) "
    "null,"
    " nfe_icms_st_aliq decimal(15,4) null, nfe_icms_st_perc_red_bc decimal(15,4) null, nfe_pmc decimal(15,4) "
    "null,"
    " primary key (nfe_chave_nfe, nfe_seq_item))",
    "create table if not exists estlct1t (lct_fg int not null, lct_tipo int not null, lct_nota int not null,"
    " lct_serie varchar(10) not null, primary key (lct_fg, lct_tipo, lct_nota, lct_serie))",
    "create table if not exists estlct3t (lct_fg int not null, lct_tipo int not null, lct_nota int not null,"
    " lct_serie varchar(10) not null, lct_seq int not null, lct_cst int null, lct_pis_cst int not null "
    "default 0,"
    " lct_cofins_cst int not null default 0, lct_origem_merc int not null default 0, lct_cfop int not null "
    "default 0,"
    " lct_base_icms decimal(15,4) not null default 0, lct_vlr_icms decimal(15,4) not null default 0,"
    " lct_aliq_icms decimal(15,4) not null default 0, lct_base_st decimal(15,4) not null default 0,"
    " lct_vlr_st decimal(15,4) not null default 0, lct_pis_base decimal(15,4) not null default 0,"
    " lct_pis_aliq decimal(15,4) not null default 0, lct_cofins_base decimal(15,4) not null default 0,"
    " lct_cofins_aliq decimal(15,4) not null default 0,"
    " primary key (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq))",
    "create table if not exists nfecompl1 (nfe_fg int not null, nfe_oper int not null, nfe_nota int not null,"
    " nfe_serie varchar(10) not null, primary key (nfe_fg, nfe_oper, nfe_nota, nfe_serie))",
    "create table if not exists nfecompl2 (nfe_fg int not null, nfe_oper int not null, nfe_nota int not null,"
    " nfe_serie varchar(10) not null, nfe_seq int not null, nfe_cst int null, nfe_cst_pis int not null "
    "default 0,"
    " nfe_cst_cofins int not null default 0, nfe_origem_merc int not null default 0, nfe_cfop int not null "
    "default 0,"
    " nfe_base_icms decimal(15,4) not null default 0, nfe_vlr_icms decimal(15,4) not null default 0,"
    " nfe_aliq_icms decimal(15,4) not null default 0, nfe_base_st decimal(15,4) not null default 0,"
    " nfe_vlr_st decimal(15,4) not null default 0, nfe_aliq_st decimal(15,4) not null default 0,"
    " nfe_base_pis decimal(15,4) not null default 0, nfe_aliq_pis decimal(15,4) not null default 0,"
    " nfe_vlr_pis decimal(15,4) not null default 0, nfe_base_cofins decimal(15,4) not null default 0,"
    " nfe_aliq_cofins decimal(15,4) not null default 0, nfe_vlr_cofins decimal(15,4) not null default 0,"
    " nfe_creditar_icms int not null default 0, primary key (nfe_fg, nfe_oper, nfe_nota, nfe_serie, "
    "nfe_seq))",
};

// Old source tables emptied before each test together with the entry tables, so one test's old
// lines are never converted by the next.
const QStringList kLinhasAntigas = {"estlct1v",   "estlct2v", "estlct3v", "estcad1",   "estcad2",
                                    "parativiss", "estlct1c", "estlct2c", "estlct3c",  "estlct4c",
                                    "infnfe",     "estlct1t", "estlct3t", "nfecompl1", "nfecompl2"};

// Holds one TNotaImpostoCTRL per test; the keys it builds match the fixed type and series the
// helpers write.
class ConversaoTest : public ::testing::Test {
protected:
    // Runs once for the suite: selects the database and creates the older tables only where they
    // are missing.
    static void SetUpTestSuite() {
        mrqtest::useDatabase();
        for (const char* ddl : kTabelasAntigas) mrqtest::execSql(ddl);
    }
    void SetUp() override {
        mrqtest::clearTables(itemteste::kTabelas);
        mrqtest::clearTables(kLinhasAntigas);
    }

    // Sale key with base operation 0, type 4, series "1" and item 1, the same type and series
    // linhaVenda writes.
    static TNI_ChaveItem chaveVenda(int fg = 12, int nota = 500) {
        TNI_ChaveItem k;
        k.lct_fg = static_cast<std::int16_t>(fg), k.lct_base_oper = 0, k.lct_tipo = 4, k.lct_nota = nota;
        k.lct_serie = "1", k.lct_seq = 1;
        return k;
    }
    // Purchase key with base operation 1, type 2, note 700, series "3" and participant 4321,
    // matching the rows ConversaoCompraTest inserts.
    static TNI_ChaveItem chaveCompra() {
        TNI_ChaveItem k;
        k.lct_fg = 12, k.lct_base_oper = 1, k.lct_tipo = 2, k.lct_nota = 700, k.lct_serie = "3",
        k.lct_seq = 1;
        k.lct_codigo_participante = 4321;
        return k;
    }
    static QString valor(const QString& sql) { return mrqtest::queryValue(sql); }

    TNotaImpostoCTRL ctrl{kCanalConversao};
};

// Adds the header of a type-4 note of series '1' and one item line with the given columns. Insert
// ignore keeps a second line of the same note from failing on the header already there.
void linhaVenda(int fg, int nota, int seq, const QString& colunas, const QString& valores) {
    mrqtest::execSql(
        QStringLiteral(
            "insert ignore into estlct1v (lct_fg, lct_tipo, lct_nota, lct_serie) values (%1, 4, %2, '1')")
            .arg(fg)
            .arg(nota));
    mrqtest::execSql(
        QStringLiteral("insert into estlct3v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, %1)"
                       " values (%2, 4, %3, '1', %4, %5)")
            .arg(colunas)
            .arg(fg)
            .arg(nota)
            .arg(seq)
            .arg(valores));
}

// The old lines of note 500 of branch 12 become lctcfop, lctpc, lcticms, lcticmsst and lctiss
// entries; note 501 is the control.
TEST_F(ConversaoTest, NotaDeVendaGanhaOsLancamentosDasLinhasAntigas) {
    // 1: CST 00 with ICMS and PIS/COFINS; 2: CST 40; 3: CST 10 with ICMS and ST; 4: service with ISS;
    // 5: an index outside the map.
    linhaVenda(
        12, 500, 1,
        "lct_cst, lct_pis_cst, lct_cofins_cst, lct_origem_merc, lct_cfop, lct_base_icms, lct_aliq_icms,"
        " lct_vlr_icms, lct_pis_base, lct_pis_aliq, lct_cofins_base, lct_cofins_aliq",
        "0, 0, 8, 2, 5102, 100, 18, 18, 33.33, 3, 100, 7.6");
    // Index 4 converts to CST 40.
    linhaVenda(12, 500, 2, "lct_cst, lct_cfop", "4, 5102");
    // Index 1 converts to CST 10. With no lct_cfop the entry keeps CFOP 0, and its ST base and
    // value make the only lcticmsst entry.
    linhaVenda(12, 500, 3, "lct_cst, lct_base_icms, lct_vlr_icms, lct_base_st, lct_vlr_st",
               "1, 100, 18, 50, 9");
    // Index 5 converts to CST 41, and lct_vlr_iss puts this line into lctiss.
    linhaVenda(12, 500, 4, "lct_cst, lct_cfop, lct_vlr_iss", "5, 5933, 5");
    // The ISS base is the item total less discount, 110 - 10 = 100, so the value 5 gives a rate of
    // 5 %.
    mrqtest::execSql(
        "insert into estlct2v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo, lct_vlr_total, "
        "lct_vlr_descto) values (12, 4, 500, '1', 4, 77, 110, 10)");
    // Item 77 of branch 12 supplies the municipal code 0107, activity 3 (which selects service
    // 4.03 in parativiss) and the CNAE.
    mrqtest::execSql("insert into estcad1 (cad_fg, cad_codigo, cad_cod_trib_mun) values (12, 77, '0107')");
    mrqtest::execSql(
        "insert into estcad2 (cad_fg, cad_codigo, cad_atividade, cad_cnae) values (12, 77, 3, 8630501)");
    mrqtest::execSql("insert into parativiss values (3, '4.03')");
    linhaVenda(12, 500, 5, "lct_cst", "25");
    // Another note of the branch stays as it is.
    linhaVenda(12, 501, 1, "lct_cst", "0");

    // Starts non-empty so that a conversion which clears it is visible.
    QString status = "x";
    ctrl.Converter_NotaImpostoItem(chaveVenda(), false, status);
    EXPECT_EQ(status, "");
    // PIS/COFINS indexes 0 and 8 become 1 and 99, and the default index 0 becomes 1. Index 25 has
    // no CST and is stored as -1, but its line is still converted.
    EXPECT_EQ(
        mrqtest::queryColumn("select concat(lct_seq, ':', lct_cst_csosn, '/', lct_cst_pis, '/', "
                             "lct_cst_cofins, '/', lct_cfop_lcto, '/', lct_origem_mercadoria) from lctcfop"
                             " where lct_nota = 500 and lct_base_oper = 0 order by lct_seq"),
        QStringList(
            {"1:0/1/99/5102/2", "2:40/1/1/5102/0", "3:10/1/1/0/0", "4:41/1/1/5933/0", "5:-1/1/1/0/0"}));
    // One lctcfop and one lctpc entry per line, even for lines without any PIS/COFINS value.
    EXPECT_EQ(linhas("lctcfop"), 5);
    EXPECT_EQ(linhas("lctpc"), 5);
    // 33.33 x 3 / 100 = 0.9999, cut to 0.99.
    EXPECT_EQ(valor("select concat(lct_valor_pis, '/', lct_valor_cofins) from lctpc where lct_seq = 1"),
              "0.9900/7.6000");
    EXPECT_EQ(mrqtest::queryColumn(
                  "select concat(lct_seq, ':', lct_tipo_icms, '/', lct_modalidade_bc, '/', "
                  "lct_valor_bc, '/', lct_perc, '/', lct_valor_icms) from lcticms order by lct_seq"),
              QStringList({"1:1/3/100.0000/18.0000/18.0000", "3:1/3/100.0000/0.0000/18.0000"}));
    EXPECT_EQ(
        mrqtest::queryColumn("select concat(lct_seq, ':', lct_modalidade_bc_st, '/', lct_base_icms_st, '/', "
                             "lct_valor_icms_st) from lcticmsst"),
        QStringList({"3:4/50.0000/9.0000"}));
    EXPECT_EQ(valor("select concat(lct_seq, ':', lct_base_iss, '/', lct_perc_iss, '/', lct_valor_issqn, '/', "
                    "lct_cnae, '/', lct_servico_11603, '/', lct_codigo_municipio) from lctiss"),
              "4:100.0000/5.0000/5.0000/8630501/4.03/0107");

    // The entries read back through the store.
    const auto item1 = ctrl.get_NotaImpostoItem(chaveVenda());
    ASSERT_TRUE(item1->CFOP && item1->ICMS && item1->PisCofins);
    EXPECT_EQ(item1->CFOP->old_lct_tipo_tributacao, 0);
    // Raw 9900 matches the 0.9900 stored in lctpc.
    EXPECT_EQ(item1->PisCofins->lct_valor_pis, Currency::fromRaw(9900));
    EXPECT_FALSE(item1->ICMSST);

    // Once converted, nothing runs again; a forced second conversion inserts nothing.
    ctrl.Converter_NotaImpostoItem(chaveVenda(), false, status);
    // The controller sees the existing entries and reports --RECORD_FOUND without converting.
    EXPECT_EQ(status, "--RECORD_FOUND");
    // The DAO form skips that check and clears status, yet inserts no duplicate rows.
    ctrl.DAO().Converter_NotaImpostoItem("12", 0, 4, 500, "1", 0, status);
    EXPECT_EQ(status, "");
    // 5 CFOP + 5 PIS/COFINS + 2 ICMS + 1 ST + 1 ISS = 14, the same count as after the first run.
    EXPECT_EQ(
        linhas("lctcfop") + linhas("lctpc") + linhas("lcticms") + linhas("lcticmsst") + linhas("lctiss"), 14);
}

// One line with ICMS, ST and PIS/COFINS per note family: base operation 2 reads estlct1t/estlct3t
// and base operation 3 reads nfecompl1/nfecompl2.
TEST_F(ConversaoTest, TransferenciaENFeComplementar) {
    struct Caso {
        const char* nome;
        int baseOper;
        QStringList linhas;  // fixture rows of the note: one line with ICMS, ST and PIS/COFINS
        QString icms;        // kind/base/rate/value of the ICMS entry
        QString st;          // base/rate/value of the ST entry
        QString pis;         // base/rate/value of the PIS entry
    };
    const Caso casos[] = {
        {"transferência",
         2,
         {"insert into estlct1t (lct_fg, lct_tipo, lct_nota, lct_serie) values (12, 4, 500, '1')",
          "insert into estlct3t (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_cst, lct_pis_cst, "
          "lct_cfop,"
          " lct_base_icms, lct_aliq_icms, lct_vlr_icms, lct_base_st, lct_vlr_st, lct_pis_base, lct_pis_aliq)"
          " values (12, 4, 500, '1', 1, 3, 11, 5152, 200, 12, 24, 80, 6, 10, 1.65)"},
         "1/200.0000/12.0000/24.0000",
         "80.0000/0.0000/6.0000",
         "10.0000/1.6500/0.1600"},
        {"NF-e complementar",
         3,
         {"insert into nfecompl1 (nfe_fg, nfe_oper, nfe_nota, nfe_serie) values (12, 4, 500, '1')",
          "insert into nfecompl2 (nfe_fg, nfe_oper, nfe_nota, nfe_serie, nfe_seq, nfe_cst, nfe_cst_pis, "
          "nfe_cfop,"
          " nfe_base_icms, nfe_aliq_icms, nfe_vlr_icms, nfe_base_st, nfe_aliq_st, nfe_vlr_st, nfe_base_pis,"
          " nfe_aliq_pis, nfe_vlr_pis, nfe_creditar_icms) values (12, 4, 500, '1', 1, 3, 11, 5152, 200, 12, "
          "24, 80,"
          " 18, 6, 10, 1.65, 0.17, 1)"},
         "0/200.0000/12.0000/24.0000",
         "80.0000/18.0000/6.0000",
         "10.0000/1.6500/0.1700"},
    };
    // For the transfer, the PIS value is computed as 10 x 1.65 / 100 = 0.165, cut to 0.16, and the
    // ST rate is 0 since estlct3t has none. The complementary note takes the stored 0.17 and 18,
    // and its ICMS kind is 0 against the transfer's 1.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Emptied for each case, since both notes share branch, type, number and series.
        mrqtest::clearTables(itemteste::kTabelas);
        for (const QString& sql : caso.linhas) mrqtest::execSql(sql);
        auto k = chaveVenda();
        // The key's base operation is the only difference between the two cases.
        k.lct_base_oper = static_cast<std::int16_t>(caso.baseOper);
        QString status = "x";
        ctrl.Converter_NotaImpostoItem(k, false, status);
        EXPECT_EQ(status, "");
        // CST index 3 is 30; PIS/COFINS index 11 is 50.
        EXPECT_EQ(
            valor("select concat(lct_base_oper, ':', lct_cst_csosn, '/', lct_cst_pis, '/', lct_cfop_lcto) "
                  "from lctcfop"),
            QString::number(caso.baseOper) + ":30/50/5152");
        EXPECT_EQ(valor("select concat(lct_tipo_icms, '/', lct_valor_bc, '/', lct_perc, '/', lct_valor_icms) "
                        "from lcticms"),
                  caso.icms);
        EXPECT_EQ(valor("select concat(lct_base_icms_st, '/', lct_perc_icms_st, '/', lct_valor_icms_st) "
                        "from lcticmsst"),
                  caso.st);
        EXPECT_EQ(valor("select concat(lct_base_pis, '/', lct_perc_pis, '/', lct_valor_pis) from lctpc"),
                  caso.pis);
        // Neither family produces ISS or withheld ST entries.
        EXPECT_EQ(linhas("lctiss") + linhas("lcticmsstret"), 0);
        // The entries read back through the store under the note's key.
        EXPECT_TRUE(ctrl.get_NotaImpostoItem(k)->ICMSST);
    }
}

// Base operation 4 matches no family, and a sale note with no old lines converts nothing; both
// calls still leave status empty.
TEST_F(ConversaoTest, FamiliaDesconhecidaENotaSemLinhas) {
    QString status = "x";
    auto k = chaveVenda();
    k.lct_base_oper = 4;
    ctrl.Converter_NotaImpostoItem(k, false, status);
    EXPECT_EQ(status, "");
    ctrl.Converter_NotaImpostoItem(chaveVenda(), false, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(itemteste::linhasNoTotal(), 0);
}

// The DAO form, given a branch list and zeroed type, note and series, converts every note of the
// listed branches.
TEST_F(ConversaoTest, FormaPorFilialSoAceitaNumeros) {
    linhaVenda(3, 10, 1, "lct_cst, lct_base_icms, lct_vlr_icms", "0, 10, 1");
    linhaVenda(3, 11, 1, "lct_cst", "0");
    linhaVenda(4, 10, 1, "lct_cst", "0");
    QString status;
    // Converts notes 10 and 11 of branch 3 and leaves branch 4 alone.
    ctrl.DAO().Converter_NotaImpostoItem("3", 0, 0, 0, "", 0, status);
    EXPECT_EQ(mrqtest::queryColumn(
                  "select concat(lct_fg, '/', lct_tipo, '/', lct_nota) from lctcfop order by lct_nota"),
              QStringList({"3/4/10", "3/4/11"}));
    // Only note 10's line carries ICMS values.
    EXPECT_EQ(linhas("lcticms"), 1);
    // A branch list carrying parentheses and words throws Exception instead of converting.
    EXPECT_THROW(ctrl.DAO().Converter_NotaImpostoItem("3) or (1=1", 0, 0, 0, "", 0, status), Exception);
    // Spaces around the codes are accepted. Branch 4's note is added, while branch 3's notes,
    // already converted, are not inserted again: 3 rows in all.
    ctrl.DAO().Converter_NotaImpostoItem(" 3 , 4", 0, 0, 0, "", 0, status);
    EXPECT_EQ(linhas("lctcfop"), 3);
}

// ---- purchase side -------------------------------------------------------------------------------

class ConversaoCompraTest : public ConversaoTest {
protected:
    // A purchase note of branch 12 from supplier 4321 with a total of 1000 and items of 600 and
    // 400. It is linked through estlct4c to NF-e key CHAVE1, whose two items are in infnfe.
    void SetUp() override {
        ConversaoTest::SetUp();
        mrqtest::execSql(
            "insert into estlct1c (lct_fg, lct_tipo, lct_nota, lct_serie, lct_cod_forn, lct_vlr_nota) values "
            "(12, 2, 700, '3', 4321, 1000)");
        mrqtest::execSql(
            "insert into estlct4c (lct_fg, lct_tipo, lct_nota, lct_serie, lct_cod_forn, lct_origem_lcto, "
            "lct_chave_nfe) values (12, 2, 700, '3', 4321, null, 'CHAVE1')");
        // 1: CST index 2 (20) on the line; 2: CSOSN index 12 (102).
        mrqtest::execSql(
            "insert into estlct3c (lct_fg, lct_tipo, lct_nota, lct_serie, lct_cod_forn, lct_seq, lct_cst, "
            "lct_origem_merc,"
            " lct_base_icms, lct_aliq_icms, lct_vlr_icms) values (12, 2, 700, '3', 4321, 1, 2, 0, 900, 12, "
            "108),"
            " (12, 2, 700, '3', 4321, 2, 12, 0, 0, 0, 0)");
        mrqtest::execSql(
            "insert into estlct2c (lct_fg, lct_tipo, lct_nota, lct_serie, lct_cod_forn, lct_seq, lct_cfop, "
            "lct_vlr_total, lct_vlr_descto) values (12, 2, 700, '3', 4321, 1, 1102, 600, 0),"
            " (12, 2, 700, '3', 4321, 2, 1102, 400, 0)");
        // NF-e item 1 has CST 51, origin 2, base 1000 and ICMS 120 at 18 with reduction 10; item 2
        // has origin 1 and CST 0.
        mrqtest::execSql(
            "insert into infnfe (nfe_chave_nfe, nfe_seq_item, nfe_nota, nfe_origem_merc, nfe_icms_cst, "
            "nfe_icms_base,"
            " nfe_icms_vlr, nfe_icms_aliq, nfe_icms_perc_red_bc) values ('CHAVE1', 1, 700, 2, 51, 1000, 120, "
            "18, 10),"
            " ('CHAVE1', 2, 700, 1, 0, 0, 0, 0, 0)");
    }
};

TEST_F(ConversaoCompraTest, ItensDaNFeCompletaMandamEDiferimentoCalculado) {
    QString status;
    ctrl.Converter_NotaImpostoItem(chaveCompra(), false, status);
    // Only item 1 gets an lcticms entry; item 2 carries zero ICMS in both its line and its NF-e
    // item.
    EXPECT_EQ(status, "");
    // The NF-e item's origin and CST; a CSOSN of the line wins over the NF-e item's CST.
    EXPECT_EQ(
        mrqtest::queryColumn("select concat(lct_seq, ':', lct_cst_csosn, '/', lct_origem_mercadoria, '/', "
                             "lct_cfop_lcto, '/', lct_codigo_participante) from lctcfop order by lct_seq"),
        QStringList({"1:51/2/1102/4321", "2:102/1/1102/4321"}));
    // ICMS from the NF-e item; 1000 x 18% = 180 of operation, 60 deferred, 33.33%.
    EXPECT_EQ(mrqtest::queryColumn(
                  "select concat(lct_seq, ':', lct_perc_reducao_bc, '/', lct_valor_bc, '/', lct_perc,"
                  " '/', lct_valor_icms, '/', lct_valor_operacao, '/', lct_valor_diferido, '/', "
                  "lct_perc_diferimento) from lcticms order by lct_seq"),
              QStringList({"1:10.0000/1000.0000/18.0000/120.0000/180.0000/60.0000/33.3300"}));
}

// Once one item lacks its NF-e item, every item is taken from the old lines. That includes item 1,
// whose NF-e item still exists: index 2 gives CST 20 and origin 0.
TEST_F(ConversaoCompraTest, ItemFaltandoNaNFeTudoVemDasLinhas) {
    mrqtest::execSql("delete from infnfe where nfe_seq_item = 2");
    // Index 10 converts to CST 90.
    mrqtest::execSql("update estlct3c set lct_cst = 10 where lct_seq = 2");
    QString status;
    ctrl.Converter_NotaImpostoItem(chaveCompra(), false, status);
    EXPECT_EQ(mrqtest::queryColumn(
                  "select concat(lct_seq, ':', lct_cst_csosn, '/', lct_origem_mercadoria) from lctcfop"
                  " order by lct_seq"),
              QStringList({"1:20/0", "2:90/0"}));
    EXPECT_EQ(
        valor("select concat(lct_valor_bc, '/', lct_valor_icms, '/', lct_perc_diferimento) from lcticms"),
        "900.0000/108.0000/0.0000");
}

// When asked, the conversion compares the header total with the sum of the item totals and, on a
// divergence, rebuilds the note's entries.
TEST_F(ConversaoCompraTest, RecomecaNotaCujosTotaisDivergem) {
    // Existing entries of the note: one stale CFOP row.
    auto k = chaveCompra();
    TNI_LctoCFOP velho;
    velho.Chave = k;
    velho.lct_cst_csosn = 60;
    // Written through the DAO so the note already counts as converted.
    ctrl.DAO().InsertUpdate_LctoCFOP(velho);

    QString status;
    mrqtest::execSql("update estlct1c set lct_vlr_nota = 1000");  // items 600 + 400: no divergence
    ctrl.Converter_NotaImpostoItem(k, true, status);
    EXPECT_EQ(status, "--RECORD_FOUND");
    // The stale row is left untouched.
    EXPECT_EQ(linhas("lctcfop"), 1);

    mrqtest::execSql("update estlct4c set lct_origem_lcto = 0");  // a posting origin: never reset
    mrqtest::execSql("update estlct1c set lct_vlr_nota = 1000.01");
    // 1000.01 against 600 + 400 diverges, but lct_origem_lcto 0 still blocks the reset.
    ctrl.Converter_NotaImpostoItem(k, true, status);
    EXPECT_EQ(status, "--RECORD_FOUND");

    mrqtest::execSql("update estlct4c set lct_origem_lcto = null");
    ctrl.Converter_NotaImpostoItem(k, false, status);  // without the request nothing is checked
    EXPECT_EQ(status, "--RECORD_FOUND");
    // A null origin, divergent totals and the request together reset the note. The stale CST 60
    // row goes, and both items are rebuilt from the NF-e items.
    ctrl.Converter_NotaImpostoItem(k, true, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(mrqtest::queryColumn("select lct_cst_csosn from lctcfop order by lct_seq"),
              QStringList({"51", "102"}));
}

}  // namespace
