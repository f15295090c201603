// The tax calculators on worked examples: every amount below was worked out by hand from the
// formulas (x % of y = x·y/100, one rounding half to even at the cent).
#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "tax/CalculaImpostoNFe.h"
#include "tax/CalculaImpostoPadrao.h"
#include "tax/CalculaImpostoTransfEntSaida.h"
#include "tax/uTributacaoFactory.h"
#include "testing/Moeda.h"
#include "testing/TestEnvironment.h"

namespace {

// One item to calculate: the product taxation `t`, the parameters `p` that point at it, and the
// entry set `item` the calculators write into. Because `p.Tributacao` holds the address of this
// object's own `t`, a copied Cenario would still point at the original's `t`, so each test builds
// its own and uses it in place.
struct Cenario {
    TTributacaoProduto t;
    P_CalculoImposto p;
    TNI_NotaImposto_Item item{true};

    // Defaults: ICMS 18 %, quantity 1 at unit value `base`, so the base is 100.00 unless
    // overridden. The branch and the destination are both SP, the recipient is a contributor
    // (TipoContribuinte 0) and the CFOP is 5102. `simples` sets Enquadramento 0, which these tests
    // use for a Simples Nacional branch, and 2 otherwise.
    Cenario(int cst, int tipo, const char* base = "100", bool simples = false) {
        SetCST(t, cst);
        t.TipoTributacao = static_cast<std::uint8_t>(tipo);
        t.AliquotaICMS = C("18");
        p.Tributacao = &t;
        p.InfoProduto.Quantidade = 1;
        p.InfoProduto.ValorUnitario = C(base);
        p.Reg_SCFEMP.Codigo = "1";
        p.Reg_SCFEMP.Estado = "SP";
        p.Reg_SCFEMP.Enquadramento = simples ? 0 : 2;
        p.UFDestino = "SP";
        p.PresencaComprador = 1;
        p.TipoContribuinte = 0;
        p.Tabela = 2;
        p.Tipo_Finalidade_Programa_MRQ415 = 0;
        item.CFOP->lct_cfop_lcto = 5102;
    }
};

// Each test gets fresh instances of the three calculators, all built with 2, after SetUp has
// pointed the tests at the database.
class CalculoImpostoTest : public ::testing::Test {
protected:
    void SetUp() override { mrqtest::useDatabase(); }
    TCalculaImpostoPadrao padrao{2};
    TCalculaImpostoNFe nfe{2};
    TCalculaImpostoTransfEntSaida transf{2};
};

TEST_F(CalculoImpostoTest, ArredondaUmaVezOProdutoCompleto) {
    // 3.5001 × 35 % = 1.225035 → 1.23 (rounded twice it gave 1.22); 2571.5 × 14.1468 % = 363.784962
    // → 363.78 (rounded at four places first it gave 363.79).
    Cenario a(0, 0, "3.5001");
    a.t.AliquotaICMS = C("35");
    padrao.CalculaImpostos(a.p, a.item);
    EXPECT_EQ(a.item.ICMS->lct_valor_icms, C("1.23"));
    Cenario b(0, 0, "2571.5");
    b.t.AliquotaICMS = C("14.1468");
    padrao.CalculaImpostos(b.p, b.item);
    EXPECT_EQ(b.item.ICMS->lct_valor_icms, C("363.78"));
}

TEST_F(CalculoImpostoTest, ExemplosDoCalculoPadrao) {
    {  // CST 20, 10 % reduction, rate 18, base 100.00
        // The 10 % reduction leaves a base of 100 × 0.90 = 90, and the ICMS is 90 × 18 % = 16.20.
        // The operation value is the ICMS of the unreduced base, 100 × 18 % = 18.
        Cenario c(20, 0);
        c.t.PercReducaoBCICMS = C("10");
        padrao.CalculaImpostos(c.p, c.item);
        EXPECT_EQ(c.item.ICMS->lct_valor_bc, C("90"));
        EXPECT_EQ(c.item.ICMS->lct_valor_icms, C("16.20"));
        EXPECT_EQ(c.item.ICMS->lct_valor_operacao, C("18"));
        EXPECT_EQ(c.item.ICMS->lct_perc_reducao_bc, C("10"));
    }
    {  // CST 900 of kind 8: the exemption carries the tax, FCP takes the cleared base
        // The exemption entry takes the fiscal-printer rate: 100 × 12 % = 12.00. The ICMS and FCP
        // entries, base included, stay at zero even though FCP 2 % is set.
        Cenario c(900, 8);
        c.t.FundoPobreza = C("2");
        c.t.AliquotaECF = C("12");
        padrao.CalculaImpostos(c.p, c.item);
        EXPECT_EQ(c.item.ICMS->lct_valor_icms, Currency());
        EXPECT_EQ(c.item.ICMS->lct_valor_bc, Currency());
        EXPECT_EQ(c.item.FCP->lct_valor_bc, Currency());
        EXPECT_EQ(c.item.FCP->lct_valor_fcp, Currency());
        EXPECT_EQ(c.item.ICMSIsencao->lct_perc_icms, C("12"));
        EXPECT_EQ(c.item.ICMSIsencao->lct_valor_icms, C("12"));
    }
    {  // exemption rule 3 with an alternative-taxation row, rate 18, p 50: 9.00 on the whole base
        // The exemption percent is the ICMS rate scaled by the partial percent, 18 × 50 / 100 = 9.
        // It applies to the whole base of 100, giving 9.00, and rule 3 is stored on the entry.
        Cenario c(90, 8);
        c.t.TributacaoAlternativa = true;
        c.t.PercICMSIsencaoParcial = C("50");
        c.p.IsencaoParcial = 3;
        padrao.CalculaImpostos(c.p, c.item);
        EXPECT_EQ(c.item.ICMSIsencao->lct_perc_icms, C("9"));
        EXPECT_EQ(c.item.ICMSIsencao->lct_valor_bc, C("100"));
        EXPECT_EQ(c.item.ICMSIsencao->lct_valor_icms, C("9"));
        EXPECT_EQ(c.item.ICMSIsencao->lct_regra_isencao_parcial, 3);
    }
    {  // a service of a Simples Nacional branch with a CNAE and no rates
        // The ICMS rate is cleared and the product has no ISS rate, so the ISS entry keeps the
        // base of 100 with a zero rate and a zero value. The municipality comes from the branch's
        // city code, and the CNAE text is stored as the number 6201501.
        Cenario c(400, 4, "100", true);
        c.t.AliquotaICMS = Currency();
        c.t.ISSCnae = "6201501";
        c.p.Reg_SCFEMP.Cod_Cidade = 3550308;
        padrao.CalculaImpostos(c.p, c.item);
        EXPECT_EQ(c.item.ServicoISS->lct_base_iss, C("100"));
        EXPECT_EQ(c.item.ServicoISS->lct_perc_iss, Currency());
        EXPECT_EQ(c.item.ServicoISS->lct_valor_issqn, Currency());
        EXPECT_EQ(c.item.ServicoISS->lct_municipio_incidencia, 3550308);
        EXPECT_EQ(c.item.ServicoISS->lct_cnae, 6201501);
    }
}

// Each relief case runs through all three calculators. The expected value depends only on whether
// the calculator is the standard one, which is index 0.
TEST_F(CalculoImpostoTest, Desoneracao) {
    struct Caso {
        const char* nome;
        int modo, cst;
        const char* base;
        const char* taxa;  // relieved rate (CST 20: ICMS rate)
        const char* fcp;
        const char* reducao;
        const char* padrao;    // standard: R6, one cent at least, R2
        const char* nfeTransf;  // NF-e and transfer: R2 once
        int motivo;
    };
    // Worked values, with the rate taken as ICMS plus FCP. Mode 2: 10 × 20 % = 2.00. At 0.02 the
    // same formula gives 0.004, which the standard calculator lifts to one cent and the others
    // round to 0.00. Mode 3: 82 × 0.18 / 0.82 = 18.00. Mode 2 reduced: the 10 relieved × 18 % =
    // 1.80. Mode 3 reduced: 100 × (1 − 0.18 × 0.9) / 0.82 − 100 = 2.195, which rounds to 2.20.
    // Inexact quotient: 10 × 0.07 / 0.93 = 0.7527, which rounds to 0.75.
    const Caso casos[] = {
        {"modo 2 isento", 2, 40, "10", "18", "2", "0", "2.00", "2.00", 9},
        {"modo 2 abaixo de um centavo", 2, 40, "0.02", "18", "2", "0", "0.01", "0.00", 9},
        {"modo 3 isento (por dentro)", 3, 40, "82", "18", "0", "0", "18.00", "18.00", 9},
        {"modo 2 base reduzida", 2, 20, "100", "18", "0", "10", "1.80", "1.80", 9},
        {"modo 3 base reduzida", 3, 20, "100", "18", "0", "10", "2.20", "2.20", 9},
        {"modo 3 quociente inexato", 3, 40, "10", "7", "0", "0", "0.75", "0.75", 9},
        {"modo 1 sem desoneracao", 1, 40, "10", "18", "0", "0", "0.00", "0.00", 0},
    };
    for (const Caso& k : casos) {
        for (int calc = 0; calc < 3; ++calc) {
            // CST 20 is built as kind 0 and every other CST as kind 2. CST 20 takes its rates from
            // the ordinary ICMS and FCP fields, while the others use the relieved-rate fields
            // filled just below.
            Cenario c(k.cst, k.cst == 20 ? 0 : 2, k.base);
            c.t.ModoDesoneracao = static_cast<std::uint8_t>(k.modo);
            (k.cst == 20 ? c.t.AliquotaICMS : c.t.AliquotaICMSDesonerado) = C(k.taxa);
            (k.cst == 20 ? c.t.FundoPobreza : c.t.FundoPobrezaDesonerado) = C(k.fcp);
            c.t.PercReducaoBCICMS = C(k.reducao);
            // The three fixture calculators are picked by index and called through one
            // TCalculoImposto reference, so a single loop body checks them all.
            TCalculoImposto& calculo = calc == 0 ? static_cast<TCalculoImposto&>(padrao)
                                       : calc == 1 ? static_cast<TCalculoImposto&>(nfe)
                                                   : static_cast<TCalculoImposto&>(transf);
            calculo.CalculaImpostos(c.p, c.item);
            EXPECT_EQ(c.item.Desoneracao->lct_valor_desoneracao, C(calc == 0 ? k.padrao : k.nfeTransf))
                << k.nome << " calculadora " << calc;
            // The motive is expected to be 0 whenever the relief is zero. The below-a-cent case
            // therefore expects 9 from the standard calculator and 0 from the NF-e and transfer
            // calculators.
            EXPECT_EQ(c.item.Desoneracao->lct_codigo_motivo,
                      c.item.Desoneracao->lct_valor_desoneracao.isZero() ? 0 : k.motivo)
                << k.nome << " calculadora " << calc;
        }
    }
}

TEST_F(CalculoImpostoTest, ExemplosNFeETransferencia) {
    {  // CST 51, base 100, rate 18, deferral 33.33
        // The deferred part is 18 × 33.33 % = 5.9994, which rounds to 6.00. NF-e deducts it from
        // the operation value, 18 − 6 = 12. The transfer calculator keeps the full 18 and still
        // records the 6.00 deferred.
        Cenario n(51, 0), t(51, 0);
        n.t.PercDiferimento = t.t.PercDiferimento = C("33.33");
        nfe.CalculaImpostos(n.p, n.item);
        transf.CalculaImpostos(t.p, t.item);
        EXPECT_EQ(n.item.ICMS->lct_valor_operacao, C("18"));
        EXPECT_EQ(n.item.ICMS->lct_valor_diferido, C("6"));
        EXPECT_EQ(n.item.ICMS->lct_valor_icms, C("12"));
        EXPECT_EQ(t.item.ICMS->lct_valor_icms, C("18"));
        EXPECT_EQ(t.item.ICMS->lct_valor_diferido, C("6"));
    }
    {  // FCP inside the ICMS rate
        Cenario n(0, 0);
        n.t.FundoPobreza = C("2");
        // Option 3 folds FCP into the ICMS: the rate becomes 18 + 2 = 20 and the value 100 × 20 %
        // = 20, so the FCP entry is left at zero.
        n.p.DestacarFCP = 3;
        nfe.CalculaImpostos(n.p, n.item);
        EXPECT_EQ(n.item.ICMS->lct_perc, C("20"));
        EXPECT_EQ(n.item.ICMS->lct_valor_icms, C("20"));
        EXPECT_EQ(n.item.FCP->lct_valor_fcp, Currency());
    }
    {  // withheld ICMS-ST: an interstate CFOP clears it; 3 × 12.3456 unrounded
        // The same item is calculated twice, and the second call with CFOP 5405 must refill the
        // withheld entry that 6102 cleared. The per-unit values are multiplied by 3 without
        // rounding: 3 × 12.3456 = 37.0368 and 3 × 2.2222 = 6.6666. The rate 6.6666 / 37.0368 is
        // exactly 18 %.
        Cenario n(60, 1);
        n.p.IcmsRetAnt = true;
        n.p.InfoProduto.Quantidade = 3;
        n.t.BCICMSRet = C("12.3456");
        n.t.VlrICMSRet = C("2.2222");
        n.item.CFOP->lct_cfop_lcto = 6102;
        nfe.CalculaImpostos(n.p, n.item);
        EXPECT_EQ(n.item.ICMSSTRet->lct_valor_bc_st_ret, Currency());
        n.item.CFOP->lct_cfop_lcto = 5405;
        nfe.CalculaImpostos(n.p, n.item);
        EXPECT_EQ(n.item.ICMSSTRet->lct_valor_bc_st_ret, C("37.0368"));
        EXPECT_EQ(n.item.ICMSSTRet->lct_valor_icms_st_ret, C("6.6666"));
        EXPECT_EQ(n.item.ICMSSTRet->lct_perc_icms_st_ret, C("18"));
    }
    {  // Simples Nacional credit, kept to four places
        // The Simples credit is 80 × 1.25 % = 1.00. For the second item, 10.01 × 1.25 % = 0.125125
        // is kept at four places as 0.1251 rather than rounded to the cent.
        Cenario n(101, 0, "80", true);
        n.p.Reg_SCFEMP.Aliq_ICMS_Simples = C("1.25");
        nfe.CalculaImpostos(n.p, n.item);
        EXPECT_EQ(n.item.CreditoICMSSN->lct_vlr_cred_simples, C("1"));
        Cenario m(101, 0, "10.01", true);
        m.p.Reg_SCFEMP.Aliq_ICMS_Simples = C("1.25");
        nfe.CalculaImpostos(m.p, m.item);
        EXPECT_EQ(m.item.CreditoICMSSN->lct_vlr_cred_simples, C("0.1251"));
    }
    {  // agreement note (operation 5): no FCP, no adjustment
        // Operation 5 leaves FCP and the adjustment code empty. Recalculating the same item with
        // operation 0 must fill them again: FCP 100 × 2 % = 2 and the product's benefit code.
        Cenario t(20, 0);
        t.t.FundoPobreza = C("2");
        t.t.CodBeneficio = "SP000001";
        t.p.Tipo_Finalidade_Programa_MRQ415 = 5;
        transf.CalculaImpostos(t.p, t.item);
        EXPECT_EQ(t.item.FCP->lct_valor_fcp, Currency());
        EXPECT_TRUE(t.item.AjusteICMS->lct_cod_ajuste.isEmpty());
        t.p.Tipo_Finalidade_Programa_MRQ415 = 0;
        transf.CalculaImpostos(t.p, t.item);
        EXPECT_EQ(t.item.FCP->lct_valor_fcp, C("2"));
        EXPECT_EQ(t.item.AjusteICMS->lct_cod_ajuste, "SP000001");
    }
}

// Every entry of the item for each CST, inside and between states, to a contributor or not: base
// 100.00, ICMS 18 %, FCP 2 %, reduction 10 % (CST 20), deferral 50 % (CST 51), exemption through the
// fiscal-printer rate 7 %, per-unit withheld base 30.00 and value 3.00, state retaining in advance.
TEST_F(CalculoImpostoTest, TabelaCSTDestinoContribuinte) {
    // Each row gives the calculator, the CST and kind, the destination and the regime, then the
    // expected texts. In order these are: ICMS base, ICMS, operation value, deferred value, FCP,
    // exemption value, withheld base and Simples credit.
    struct Caso {
        int calc;  // 0 standard, 1 NF-e, 2 transfer
        int cst, tipo;
        bool interestadual, contribuinte, simples;
        const char *bc, *icms, *op, *dif, *fcp, *isencao, *retBC, *cred;
    };
    // clang-format off
    const Caso casos[] = {
        // standard: the ICMS of CST 00/20/900, FCP on the ICMS base; no interstate rules
        {0, 0, 0, false, true, false,   "100", "18", "18", "0", "2", "0", "0", "0"},
        {0, 0, 0, true, false, false,   "100", "18", "18", "0", "2", "0", "0", "0"},
        {0, 20, 0, false, true, false,  "90", "16.20", "18", "0", "1.80", "0", "0", "0"},
        {0, 40, 2, false, true, false,  "0", "0", "0", "0", "0", "0", "0", "0"},
        {0, 41, 3, true, false, false,  "0", "0", "0", "0", "0", "0", "0", "0"},
        {0, 60, 1, false, true, false,  "0", "0", "0", "0", "0", "0", "0", "0"},
        {0, 90, 8, false, false, false, "0", "0", "0", "0", "0", "7", "0", "0"},
        {0, 102, 0, false, false, true, "0", "0", "0", "0", "0", "0", "0", "0"},
        {0, 900, 0, false, true, true,  "100", "18", "0", "0", "2", "0", "0", "0"},
        // NF-e: internal rule I with FCP on the whole base; interstate rule E, no FCP
        {1, 0, 0, false, true, false,   "100", "18", "0", "0", "2", "0", "0", "0"},
        {1, 0, 0, true, true, false,    "100", "18", "0", "0", "0", "0", "0", "0"},
        {1, 0, 0, true, false, false,   "0", "0", "0", "0", "0", "0", "0", "0"},
        {1, 10, 0, false, true, false,  "100", "18", "0", "0", "2", "0", "0", "0"},
        {1, 20, 0, false, false, false, "90", "16.20", "0", "0", "2", "0", "0", "0"},
        {1, 20, 0, true, true, false,   "100", "18", "0", "0", "0", "0", "0", "0"},
        {1, 51, 0, false, true, false,  "100", "9", "18", "9", "2", "0", "0", "0"},
        {1, 40, 2, false, true, false,  "0", "0", "0", "0", "0", "0", "0", "0"},
        {1, 41, 3, true, true, false,   "0", "0", "0", "0", "0", "0", "0", "0"},
        {1, 60, 1, false, true, false,  "0", "0", "0", "0", "0", "0", "60", "0"},
        {1, 60, 1, false, false, false, "0", "0", "0", "0", "0", "0", "0", "0"},
        {1, 60, 1, true, true, false,   "100", "18", "0", "0", "0", "0", "0", "0"},
        {1, 90, 8, false, false, false, "0", "0", "0", "0", "0", "16.20", "0", "0"},
        {1, 90, 8, true, true, false,   "0", "0", "0", "0", "0", "7", "0", "0"},
        {1, 90, 8, true, false, false,  "0", "0", "0", "0", "0", "0", "0", "0"},
        {1, 101, 0, false, true, true,  "0", "0", "0", "0", "0", "0", "0", "1.25"},
        {1, 500, 1, false, true, true,  "0", "0", "0", "0", "0", "0", "60", "0"},
        {1, 900, 8, true, true, true,   "0", "0", "0", "0", "0", "0", "0", "0"},
        // transfer: rule I for every destination, the deferral not deducted
        {2, 0, 0, false, true, false,   "100", "18", "0", "0", "2", "0", "0", "0"},
        {2, 0, 0, true, false, false,   "100", "18", "0", "0", "2", "0", "0", "0"},
        {2, 20, 0, true, true, false,   "90", "16.20", "0", "0", "2", "0", "0", "0"},
        {2, 51, 0, true, true, false,   "100", "18", "18", "9", "2", "0", "0", "0"},
        {2, 40, 2, false, false, false, "0", "0", "0", "0", "0", "0", "0", "0"},
        {2, 41, 3, true, true, false,   "0", "0", "0", "0", "0", "0", "0", "0"},
        {2, 60, 1, true, true, false,   "0", "0", "0", "0", "0", "0", "60", "0"},
        {2, 60, 1, true, false, false,  "0", "0", "0", "0", "0", "0", "0", "0"},
        {2, 90, 8, true, false, false,  "0", "0", "0", "0", "0", "16.20", "0", "0"},
        {2, 400, 0, false, true, true,  "0", "0", "0", "0", "0", "0", "0", "0"},
        {2, 500, 1, true, true, true,   "0", "0", "0", "0", "0", "0", "60", "0"},
    };
    // clang-format on
    for (const Caso& k : casos) {
        // The unit value 50 × quantity 2 gives the base of 100.00 described above the test. The
        // same quantity turns the per-unit withheld base into 2 × 30 = 60, and the Simples credit
        // is 100 × 1.25 % = 1.25.
        Cenario c(k.cst, k.tipo, "50", k.simples);
        c.p.InfoProduto.Quantidade = 2;
        c.t.FundoPobreza = C("2");
        c.t.AliquotaECF = C("7");
        c.t.PercICMSIsencaoParcial = C("10");
        c.p.IsencaoParcial = 3;
        // The reduction and the deferral are set only for their own CST, so they cannot shift the
        // figures of the other rows.
        if (k.cst == 20) c.t.PercReducaoBCICMS = C("10");
        if (k.cst == 51) c.t.PercDiferimento = C("50");
        c.t.BCICMSRet = C("30");
        c.t.VlrICMSRet = C("3");
        c.p.IcmsRetAnt = true;
        c.p.Reg_SCFEMP.Aliq_ICMS_Simples = C("1.25");
        // An interstate row changes both the destination state and the CFOP, to RJ and 6102.
        if (k.interestadual) {
            c.p.UFDestino = "RJ";
            c.item.CFOP->lct_cfop_lcto = 6102;
        }
        c.p.TipoContribuinte = k.contribuinte ? 0 : 1;
        // Presence 4 is used for every row. Under the presence test below, it gives no ICMS for an
        // NF-e to a non-contributor in another state, which is why those NF-e rows are all zero.
        c.p.PresencaComprador = 4;
        TCalculoImposto& calculo = k.calc == 0   ? static_cast<TCalculoImposto&>(padrao)
                                   : k.calc == 1 ? static_cast<TCalculoImposto&>(nfe)
                                                 : static_cast<TCalculoImposto&>(transf);
        calculo.CalculaImpostos(c.p, c.item);
        const auto& i = c.item;
        const std::string nome = "calc " + std::to_string(k.calc) + " cst " + std::to_string(k.cst) +
                                 (k.interestadual ? " inter" : " intra") + (k.contribuinte ? " contrib" : " nao");
        EXPECT_EQ(i.ICMS->lct_valor_bc, C(k.bc)) << nome;
        EXPECT_EQ(i.ICMS->lct_valor_icms, C(k.icms)) << nome;
        EXPECT_EQ(i.ICMS->lct_valor_operacao, C(k.op)) << nome;
        EXPECT_EQ(i.ICMS->lct_valor_diferido, C(k.dif)) << nome;
        EXPECT_EQ(i.FCP->lct_valor_fcp, C(k.fcp)) << nome;
        EXPECT_EQ(i.ICMSIsencao->lct_valor_icms, C(k.isencao)) << nome;
        EXPECT_EQ(i.ICMSSTRet->lct_valor_bc_st_ret, C(k.retBC)) << nome;
        EXPECT_EQ(i.CreditoICMSSN->lct_vlr_cred_simples, C(k.cred)) << nome;
        // ICMS-ST, FCP-ST and the destination-state share are not part of the table, because every
        // row expects them to stay at zero.
        EXPECT_EQ(i.ICMSST->lct_valor_icms_st, Currency()) << nome;
        EXPECT_EQ(i.FCPST->lct_valor_fcp_st, Currency()) << nome;
        EXPECT_EQ(i.PartilhaICMS->lct_vlr_partilha_icms_uf_destino, Currency()) << nome;
    }
}

TEST_F(CalculoImpostoTest, ValidacoesEFabrica) {
    Cenario c(0, 0);
    c.p.Tributacao = nullptr;
    try {
        padrao.CalculaImpostos(c.p, c.item);
        FAIL();
    } catch (const Exception& e) {
        // The message is compared whole, leading space included, so any change to its wording or
        // spacing fails here.
        EXPECT_EQ(e.Message(), " TCalculoImposto.ValidaParametrosCalculaImpostos -> Parametro Tributação nil");
    }
    Cenario n(0, 0);
    n.p.UFDestino.clear();
    // The NF-e calculator refuses an empty destination state. Only the exception type is checked,
    // not its text.
    EXPECT_THROW(nfe.CalculaImpostos(n.p, n.item), Exception);
    Cenario t(0, 0);
    t.p.Reg_SCFEMP.Codigo = "0";
    try {
        transf.CalculaImpostos(t.p, t.item);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  "  TCalculaImpostoTransfEntSaida.ValidaParametrosCalculaImpostos -> Parametro Reg_SCFEMP não informado");
    }
    // An unknown regime is refused, never taxed as Simples Nacional.
    Cenario r(0, 0);
    // Enquadramento values 0 and 2 are the only ones the scenarios use, and 9 must be rejected
    // rather than fall through to a tax path.
    r.p.Reg_SCFEMP.Enquadramento = 9;
    EXPECT_THROW(transf.CalculaImpostos(r.p, r.item), Exception);
    // The factory's kind 0 must yield the standard calculator and kind 1 the NF-e one, with the
    // result checked by its dynamic type. Kind 4 yields a null result.
    EXPECT_NE(dynamic_cast<TCalculaImpostoPadrao*>(TCalculaImpostoFactory::CriaCalculaImposto(0, 2).get()), nullptr);
    EXPECT_NE(dynamic_cast<TCalculaImpostoNFe*>(TCalculaImpostoFactory::CriaCalculaImposto(1, 2).get()), nullptr);
    EXPECT_EQ(TCalculaImpostoFactory::CriaCalculaImposto(4, 2), nullptr);
}

// NF-e to a non-contributor of another state: in person it is taxed as an internal sale (FCP
// included); over the internet by rule E; otherwise no ICMS. The relief motive of a CST 40 to a
// recipient of kind 2 is 8.
TEST_F(CalculoImpostoTest, NFePorPresencaEMotivoDaDesoneracao) {
    struct Caso {
        int presenca;
        const char *bc, *icms, *fcp;
    };
    // Presence 1 taxes as an internal sale: 100 × 18 % plus FCP 2. Presences 2, 3 and 6 use the
    // interstate rate of 12, giving 12 and no FCP. Presences 4 and 0 leave every entry at zero.
    const Caso casos[] = {{1, "100", "18", "2"}, {2, "100", "12", "0"}, {3, "100", "12", "0"},
                          {6, "100", "12", "0"}, {4, "0", "0", "0"},    {0, "0", "0", "0"}};
    for (const Caso& k : casos) {
        Cenario c(0, 0);
        c.p.UFDestino = "RJ";
        c.item.CFOP->lct_cfop_lcto = 6102;
        c.p.TipoContribuinte = 1;
        c.p.PresencaComprador = k.presenca;
        c.t.FundoPobreza = C("2");
        if (k.presenca != 1) c.t.AliquotaICMS = C("12");  // the interstate rate the lookup puts there
        nfe.CalculaImpostos(c.p, c.item);
        EXPECT_EQ(c.item.ICMS->lct_valor_bc, C(k.bc)) << k.presenca;
        EXPECT_EQ(c.item.ICMS->lct_valor_icms, C(k.icms)) << k.presenca;
        EXPECT_EQ(c.item.FCP->lct_valor_fcp, C(k.fcp)) << k.presenca;
    }
    // For a recipient of kind 2 under mode 2, CSTs 40, 41 and 50 relieve the whole 100 × 18 % = 18
    // with motive 8. CST 20 relieves only the reduced part, 10 × 18 % = 1.80, and keeps motive 9.
    for (int cst : {40, 41, 50, 20}) {
        Cenario c(cst, cst == 20 ? 0 : 2);
        c.p.TipoContribuinte = 2;
        c.t.ModoDesoneracao = 2;
        c.t.AliquotaICMSDesonerado = C("18");
        c.t.PercReducaoBCICMS = C("10");
        nfe.CalculaImpostos(c.p, c.item);
        EXPECT_EQ(c.item.Desoneracao->lct_codigo_motivo, cst == 20 ? 9 : 8) << cst;
        EXPECT_EQ(c.item.Desoneracao->lct_valor_desoneracao, cst == 20 ? C("1.80") : C("18")) << cst;
    }
}

// The fiscal benefit code where the state demands one (host state switch 20).
TEST_F(CalculoImpostoTest, CodigoDeBeneficioExigidoPeloEstado) {
    // The host settings file is read and its bytes kept, so the same contents can be written back
    // after the cases.
    const QString arquivo = mrqtest::programFolder() + QStringLiteral("/dk_cmyf.ini");
    QFile ini(arquivo);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray original = ini.readAll();
    ini.close();
    // Rewrites the settings file and has the host reload it from the program folder. Without the
    // reload, a written change would not be seen by the calculators.
    const auto configura = [&](const QByteArray& texto) {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
        f.close();
        Host_Configurar(mrqtest::programFolder());
    };
    // Appends an [Estado] section that turns switch 20 on for the cases below.
    configura(original + "\r\n[Estado]\r\n20=1\r\n");
    struct Caso {
        const char* nome;
        int calc;  // 0 standard, 1 NF-e, 2 transfer
        int cst, tipo;
        const char* uf;
        std::function<void(Cenario&)> muda;
        const char* falha;  // the tag of the message, or "" when the entry is just cleared
        const char* codigo;
    };
    const auto nada = [](Cenario&) {};
    const char* const cadastro = "<CODBENEFICIO_NAO_INFORMADO_TRIBCADASTRO>";
    // clang-format off
    const Caso casos[] = {
        {"CST 60 no RS", 0, 60, 1, "RS", nada, cadastro, ""},
        {"CST 60 em SP", 0, 60, 1, "SP", nada, "", ""},
        {"CST 40 de linha alternativa", 0, 40, 2, "SP",
         [](Cenario& c) { c.t.TributacaoAlternativa = true; }, "<CODBENEFICIO_NAO_INFORMADO_TRIBALTERNATIVA>", ""},
        {"CST 40 com codigo", 0, 40, 2, "SP", [](Cenario& c) { c.t.CodBeneficio = "SP000123"; }, "", "SP000123"},
        {"CST 40 sem codigo, dispensado", 0, 40, 2, "SP", [](Cenario& c) { c.t.IgnorarCodBeneficio = true; }, "", ""},
        {"CST 40 item de frete", 0, 40, 2, "SP", [](Cenario& c) { c.t.ItemFrete = true; }, "", ""},
        {"CST 90 isento", 0, 90, 8, "SP", nada, "", ""},
        {"CST 40 com ISS", 0, 40, 2, "SP", [](Cenario& c) { c.t.AliquotaISS = C("5"); }, "", ""},
        {"servico: padrao limpa", 0, 40, 4, "SP", nada, "", ""},
        {"servico: NF-e exige", 1, 40, 4, "SP", nada, cadastro, ""},
        {"Simples Nacional", 1, 400, 2, "SP", [](Cenario& c) { c.p.Reg_SCFEMP.Enquadramento = 0; }, "", ""},
        {"transferencia", 2, 41, 3, "SP", nada, cadastro, ""},
        {"nota de convenio", 2, 41, 3, "SP", [](Cenario& c) { c.p.Tipo_Finalidade_Programa_MRQ415 = 5; }, "", ""},
    };
    // clang-format on
    const char* const classes[] = {"TCalculaImpostoPadrao", "TCalculaImpostoNFe",
                                   "TCalculaImpostoTransfEntSaida"};
    // The branch and the destination get the same state for each case, so the state alone decides
    // whether a code is demanded.
    for (const Caso& k : casos) {
        Cenario c(k.cst, k.tipo);
        c.p.Reg_SCFEMP.Estado = k.uf;
        c.p.UFDestino = k.uf;
        k.muda(c);
        // The entry starts with a code in it, so a case expecting an empty code proves the
        // calculator cleared the entry rather than leaving it untouched.
        c.item.AjusteICMS->lct_cod_ajuste = "ANTIGO";
        TCalculoImposto& calculo = k.calc == 0   ? static_cast<TCalculoImposto&>(padrao)
                                   : k.calc == 1 ? static_cast<TCalculoImposto&>(nfe)
                                                 : static_cast<TCalculoImposto&>(transf);
        QString falha;
        try {
            calculo.CalculaImpostos(c.p, c.item);
        } catch (const Exception& e) {
            falha = e.Message();
        }
        // A failure message is the calculator's class, picked by the same index as the calculator,
        // then ".CalculaAjusteICMS -> " and the tag, with a leading space. A case with an empty
        // tag must not throw at all.
        const QString esperada =
            *k.falha ? QStringLiteral(" %1.CalculaAjusteICMS -> %2").arg(classes[k.calc], k.falha)
                     : QString();
        EXPECT_EQ(falha, esperada) << k.nome;
        if (!*k.falha) {
            EXPECT_EQ(c.item.AjusteICMS->lct_cod_ajuste, k.codigo) << k.nome;
        }
    }
    // Without the switch nothing is demanded.
    configura(original);
    // The CST 60 case in RS that was refused while the switch was on must now pass.
    Cenario c(60, 1);
    c.p.Reg_SCFEMP.Estado = "RS";
    c.p.UFDestino = "RS";
    EXPECT_NO_THROW(padrao.CalculaImpostos(c.p, c.item));
}

}  // namespace
