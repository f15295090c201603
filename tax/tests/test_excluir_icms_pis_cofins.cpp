// Taking the ICMS out of the PIS/COFINS base, on the real server: which setting of a branch is in
// force on a date (the newest wins, an "off" row included; regimes 0 and 4 never exclude), every
// field of it, and the facade's exclusion on an item by CST, FCP share and PIS/COFINS CST.
#include <gtest/gtest.h>

#include "framework/ParametrosHost.h"
#include "platform/host/Exception.h"
#include "tax/ExcluirICMSBasePISCOFINS.h"
#include "tax/TributacaoLancamento.h"
#include "testing/Moeda.h"
#include "testing/TestEnvironment.h"

namespace {

// Reference date for most reads. A dated setting counts from its start date on, so branch 3's row
// starting 2027-01-01 is not in force on 2026-12-12.
const QDate kEmissao(2026, 12, 12);

class ExcluirICMSPISCOFINSTest : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        // Both tables are cleared first, so rows left by other tests cannot become the newest
        // setting of a branch.
        mrqtest::clearTables({"scfemp", "configexclpiscofins"});
        ParametrosHost::Definir(ParametroHost::FilialLogada, "1");
        // Branches 1 to 6 get regimes 2, 2, 3, 4, 0 and 1. Branch 7 is left out to cover a branch
        // with no company row.
        mrqtest::execSql(
            "insert into scfemp (scf_fg, scf_estado, scf_enquadramento) values (1, 'SP', 2), (2, 'SP', 2), "
            "(3, 'SP', 3), (4, 'SP', 4), (5, 'SP', 0), (6, 'SP', 1)");
        // Branch 1 has one undated row with every audit field filled. Branch 2 has an "on" row and
        // a later "off" row, and branch 3 starts after the emission. Branches 4 and 5 are "on"
        // under regimes that never exclude. Branch 6 has a dated "on" row with the term not
        // accepted beside an undated "off" row. The doubled quote escapes the apostrophe.
        mrqtest::execSql(
            "insert into configexclpiscofins (cepc_fg, cepc_data_vigencia, "
            "cepc_excluir_icms_base_pis_cofins, "
            "cepc_usuario, cepc_data_alteracao, cepc_termo_aceito, cepc_colaborador_liberou) values "
            "(1, null, '1', 'Zé d''Ávila', '2026-01-02 03:04:05', '1', 42),"
            "(2, '2026-01-01', '1', 'A', null, '1', 0), (2, '2026-06-01', '0', 'B', null, '1', 0),"
            "(3, '2027-01-01', '1', 'C', null, '1', 0),"
            "(4, null, '1', 'D', null, '1', 0), (5, null, '1', 'E', null, '1', 0),"
            "(6, '2026-01-01', '1', 'F', null, '0', 0), (6, null, '0', 'G', null, '1', 0)");
    }
};

TEST_F(ExcluirICMSPISCOFINSTest, ConfiguracaoEmVigorNaData) {
    struct Caso {
        const char* nome;
        int filial;
        QDate data;
        bool achou;
        bool excluir;
        const char* usuario;
    };
    // For branch 2 on 2026-03-01 only the January row has started, so "A" applies and is on. On
    // 2026-06-01 the June row counts on its own start day, and its "off" wins. On 2025-12-31
    // neither row has started, so nothing is found. For branch 6 the dated row "F" is chosen over
    // the undated row.
    const Caso casos[] = {
        {"sem data vale sempre", 1, QDate(1990, 1, 1), true, true, "Zé d'Ávila"},
        {"a mais nova desliga", 2, kEmissao, true, false, "B"},
        {"antes da mais nova", 2, QDate(2026, 3, 1), true, true, "A"},
        {"no dia da vigencia", 2, QDate(2026, 6, 1), true, false, "B"},
        {"antes de toda vigencia", 2, QDate(2025, 12, 31), false, false, ""},
        {"vigencia depois da emissao", 3, kEmissao, false, false, ""},
        {"regime 4 nunca exclui", 4, kEmissao, false, false, ""},
        {"Simples nunca exclui", 5, kEmissao, false, false, ""},
        {"datada antes da sem data", 6, kEmissao, true, true, "F"},
        {"filial sem cadastro", 7, kEmissao, false, false, ""},
    };
    for (const Caso& k : casos) {
        // A new controller per case, so a setting read for one case cannot answer the next.
        TExcluirICMSBasePISCOFINSCTRL ctrl(1);
        const TExcluirICMSBasePISCOFINS* e = ctrl.Retrieve_ExcluirICMS(k.filial, k.data);
        ASSERT_EQ(e != nullptr, k.achou) << k.nome;
        if (!e) continue;
        EXPECT_EQ(e->ExcluirICMS, k.excluir) << k.nome;
        EXPECT_EQ(e->Usuario, QString::fromUtf8(k.usuario)) << k.nome;
        EXPECT_EQ(e->Filial, k.filial) << k.nome;
    }
    // The DAO is read directly to check every field of branch 1's row. The regime comes from the
    // company table, and a null start date gives an invalid date.
    TExcluirICMSBasePISCOFINSDAO dao(1);
    const auto e = dao.Retrieve_ExcluirICMS(1, kEmissao);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Enquadramento, 2);
    EXPECT_FALSE(e->DataVigencia.isValid());
    EXPECT_EQ(e->DataAlteracao, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    EXPECT_TRUE(e->TermoAceito);
    EXPECT_EQ(e->ColaboradorLiberou, 42);
    const auto copia = e->Clone();
    EXPECT_EQ(copia->Usuario, e->Usuario);
    EXPECT_EQ(copia->DataAlteracao, e->DataAlteracao);
    // Branch 6's dated row carries its start date as the date part and reads term '0' as false. So
    // the newest row is chosen even when its term was not accepted.
    const auto datada = dao.Retrieve_ExcluirICMS(6, kEmissao);
    ASSERT_TRUE(datada);
    EXPECT_EQ(datada->DataVigencia.date(), QDate(2026, 1, 1));
    EXPECT_FALSE(datada->TermoAceito);
}

TEST_F(ExcluirICMSPISCOFINSTest, ExclusaoNoItem) {
    // The excluded ICMS is the item's ICMS less the FCP share, the reserved percent of the ICMS
    // base rounded once to cents. The PIS/COFINS base is the given base less that. For example,
    // 3.333 % of 100 rounds to 3.33, giving 18 - 3.33 = 14.67 and 100 - 14.67 = 85.33. Likewise
    // 2.5 % of 100.20 is 2.505, kept at 2.50, giving 15.54 and 84.46. A share above the ICMS, 2
    // against 1, excludes nothing.
    struct Caso {
        const char* nome;
        int tipo, cst;
        const char *icms, *bcICMS, *isencao, *bcIsencao, *reservado;
        int cstPis, cstCofins;
        const char *percPis, *percCofins, *base;
        bool excluido;
        const char *excluidoValor, *basePisCofins;
    };
    // clang-format off
    const Caso casos[] = {
        {"CST 00, PIS 01", 0, 0, "18", "100", "0", "0", "0", 1, 1, "1.65", "7.6", "100", true, "18", "82"},
        {"CST 20, COFINS 50", 0, 20, "16.20", "90", "0", "0", "0", 6, 50, "0", "0", "100", true, "16.20", "83.80"},
        {"parcela do FCP 2 %", 0, 0, "18", "100", "0", "0", "2", 1, 1, "0", "0", "100", true, "16", "84"},
        {"parcela do FCP arredondada uma vez", 0, 0, "18", "100", "0", "0", "3.333", 1, 1, "0", "0", "100", true, "14.67", "85.33"},
        {"parcela do FCP no empate: 2.505 fica 2.50", 0, 0, "18.04", "100.20", "0", "0", "2.5", 50, 50, "0", "0", "100", true, "15.54", "84.46"},
        {"CST 90 pela isencao", 8, 90, "0", "0", "9", "100", "0", 1, 1, "0", "0", "100", true, "9", "91"},
        {"PIS 99 com aliquota", 0, 0, "18", "100", "0", "0", "0", 99, 6, "1.65", "0", "100", true, "18", "82"},
        {"COFINS 99 com aliquota", 0, 0, "18", "100", "0", "0", "0", 6, 99, "0", "7.6", "100", true, "18", "82"},
        {"PIS e COFINS 99 sem aliquota", 0, 0, "18", "100", "0", "0", "0", 99, 99, "0", "0", "100", false, "0", "0"},
        {"PIS e COFINS 06", 0, 0, "18", "100", "0", "0", "0", 6, 6, "0", "0", "100", false, "0", "0"},
        {"base 0", 0, 0, "18", "100", "0", "0", "0", 1, 1, "0", "0", "0", false, "0", "0"},
        {"tipo 5 nada a excluir", 5, 0, "18", "100", "0", "0", "0", 1, 1, "0", "0", "100", false, "0", "0"},
        {"CST 40 nada a excluir", 0, 40, "18", "100", "0", "0", "0", 1, 1, "0", "0", "100", false, "0", "0"},
        {"tipo 8 fora do CST 90", 8, 0, "18", "100", "9", "100", "0", 1, 1, "0", "0", "100", false, "0", "0"},
        {"a parcela maior que o ICMS", 0, 0, "1", "100", "0", "0", "2", 1, 1, "0", "0", "100", false, "0", "0"},
    };
    // clang-format on
    TParametroTributacaoLancamento par;
    par.Tabela = 1;
    par.Filial = 1;
    par.TipoFinalidade = 1;
    // Set once for branch 1, whose undated "on" row and regime 2 allow exclusion, so every
    // difference between cases comes from the item.
    TTributacaoLancamento facade(par);
    facade.Set_ExcluirICMSBasePISCOFINS(1, kEmissao);
    for (const Caso& k : casos) {
        TTributacaoProduto t;
        t.TipoTributacao = static_cast<std::uint8_t>(k.tipo);
        t.FundoPobrezaReservado = C(k.reservado);
        TNI_NotaImposto_Item item(true);
        item.CFOP->lct_cst_csosn = static_cast<std::int16_t>(k.cst);
        item.CFOP->lct_cst_pis = static_cast<std::int16_t>(k.cstPis);
        item.CFOP->lct_cst_cofins = static_cast<std::int16_t>(k.cstCofins);
        item.ICMS->lct_valor_icms = C(k.icms);
        item.ICMS->lct_valor_bc = C(k.bcICMS);
        item.ICMSIsencao->lct_valor_icms = C(k.isencao);
        item.ICMSIsencao->lct_valor_bc = C(k.bcIsencao);
        if (k.tipo == 8) item.ICMS.reset();  // the exemption's base serves the FCP share
        item.PisCofins->lct_perc_pis = C(k.percPis);
        item.PisCofins->lct_perc_cofins = C(k.percCofins);
        // x starts excluded with 99 in both values, so each case shows the call overwrites all
        // three fields, zeroing them when nothing is excluded.
        TInfoExcluirICMSBasePISCOFINS x;
        x.Excluido = true;
        x.ValorICMSExcluido = C("99");
        x.BasePISCOFINS = C("99");
        facade.Get_ExcluirICMSBasePISCOFINS(t, item, x, C(k.base));
        EXPECT_EQ(x.Excluido, k.excluido) << k.nome;
        EXPECT_EQ(x.ValorICMSExcluido, C(k.excluidoValor)) << k.nome;
        EXPECT_EQ(x.BasePISCOFINS, C(k.basePisCofins)) << k.nome;
    }
    // The share over the exemption's base when the item has no ICMS entry.
    TTributacaoProduto t;
    t.TipoTributacao = 8;
    t.FundoPobrezaReservado = C("2");
    TNI_NotaImposto_Item item(true);
    item.CFOP->lct_cst_csosn = 90;
    item.CFOP->lct_cst_pis = 1;
    item.ICMS.reset();
    item.ICMSIsencao->lct_valor_icms = C("9");
    item.ICMSIsencao->lct_valor_bc = C("100");
    TInfoExcluirICMSBasePISCOFINS x;
    facade.Get_ExcluirICMSBasePISCOFINS(t, item, x, C("100"));
    // The share is 2 % of the exemption's base 100, that is 2, so 9 - 2 = 7 is excluded and the
    // base is 100 - 7 = 93.
    EXPECT_EQ(x.ValorICMSExcluido, C("7"));
    EXPECT_EQ(x.BasePISCOFINS, C("93"));
    // Without a CFOP entry nothing is gathered.
    item.CFOP.reset();
    // x still holds Excluido true from the previous call, so this shows the flag is cleared, not
    // left as it was.
    facade.Get_ExcluirICMSBasePISCOFINS(t, item, x, C("100"));
    EXPECT_FALSE(x.Excluido);
}

TEST_F(ExcluirICMSPISCOFINSTest, FiliaisQueNaoExcluem) {
    TParametroTributacaoLancamento par;
    par.Tabela = 1;
    par.Filial = 1;
    par.TipoFinalidade = 1;
    TTributacaoLancamento facade(par);
    TTributacaoProduto t;
    t.TipoTributacao = 0;
    TNI_NotaImposto_Item item(true);
    item.CFOP->lct_cst_pis = 1;
    item.ICMS->lct_valor_icms = C("18");
    // Branch 2's newest row is "off", branch 3's starts later, branches 4 and 5 have regimes 4 and
    // 0, and branch 7 has no company row. Each leaves the base an empty Currency, not the 100
    // passed in.
    for (int filial : {2, 3, 4, 5, 7}) {
        facade.Set_ExcluirICMSBasePISCOFINS(filial, kEmissao);
        TInfoExcluirICMSBasePISCOFINS x;
        facade.Get_ExcluirICMSBasePISCOFINS(t, item, x, C("100"));
        EXPECT_FALSE(x.Excluido) << filial;
        EXPECT_EQ(x.BasePISCOFINS, Currency()) << filial;
    }
    // The setting is kept from one call to the next: branch 1's applies until it is replaced.
    facade.Set_ExcluirICMSBasePISCOFINS(1, kEmissao);
    TInfoExcluirICMSBasePISCOFINS x;
    facade.Get_ExcluirICMSBasePISCOFINS(t, item, x, C("100"));
    EXPECT_TRUE(x.Excluido);
    EXPECT_EQ(x.BasePISCOFINS, C("82"));
    facade.Set_ExcluirICMSBasePISCOFINS(6, kEmissao);  // regime 1, dated "on" row
    facade.Get_ExcluirICMSBasePISCOFINS(t, item, x, C("50"));
    // The item's 18 is excluded whatever base is passed, so 50 - 18 = 32.
    EXPECT_EQ(x.BasePISCOFINS, C("32"));
}

}  // namespace
