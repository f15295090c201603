// The customer-return calculator on the real server: the sold item's entries scaled to the returned
// quantity (one rounding at the cent), the extras of the sold item deducted when freight is taxed,
// the origin's benefit code, the withheld ICMS-ST of the product without an origin entry, and the
// refusals (origin not found, origin of quantity 0, more returned than sold).
#include <gtest/gtest.h>

#include <functional>

#include "platform/host/Exception.h"
#include "tax/CalculaImpostoDev.h"
#include "tax/tests/LinhasOrigem.h"
#include "testing/Moeda.h"
#include "testing/TestEnvironment.h"

namespace {

// The stored entry tables an item can have. SetUp empties them all, plus the item and extras
// tables, so each test starts from the rows it inserts.
const QStringList kLancamentos = {"lcticms",        "lctfcp",        "lcticmsstret",   "lctfcpstret",
                                  "lctdesoneracao", "lctajusteicms", "lcticmsisencao", "partilhaicmsitens",
                                  "lcticmsefetivo"};

// Origin item 1 of note 50: 3 units, total 90.00 and freight 10.00 (net 100.00, extras 10 %); item 2
// the same without an extras row; item 3 sold 0 units.
class CalculoImpostoDevTest : public ::testing::Test {
protected:
    // The extras of item 1 add up to 6 + 3 + 1 = 10, which is 10 / (90 + 10) = 10 % of its net
    // value. Items 1 and 2 get the same ICMS entries (base 100, 18 %, operation 18, deferred 6,
    // ICMS 12) and the same FCP entry (100 × 2 % = 2). Item 3 has none.
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables(kLancamentos + QStringList{"estlct2v", "estlct7v"});
        mrqtest::execSql(
            "insert into estlct2v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo, lct_qtde,"
            " lct_vlr_total, lct_vlr_descto) values (1, 4, 50, '1', 1, 100, 3, 90, 0), (1, 4, 50, '1', 2, 100, 3, "
            "100, 0), (1, 4, 50, '1', 3, 100, 0, 0, 0)");
        mrqtest::execSql(
            "insert into estlct7v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_vlr_frete, lct_vlr_seguro,"
            " lct_vlr_despesa) values (1, 4, 50, '1', 1, 6, 3, 1)");
        for (int seq : {1, 2}) {
            const TNI_ChaveItem k = linhasorigem::chave(50, seq);
            linhasorigem::insere(
                "lcticms", k,
                "lct_tipo_icms, lct_modalidade_bc, lct_perc_reducao_bc, lct_valor_bc, lct_perc, "
                "lct_valor_operacao, lct_perc_diferimento, lct_valor_diferido, lct_valor_icms",
                "1, 3, 0, 100, 18, 18, 33.33, 6, 12");
            linhasorigem::insere("lctfcp", k, "lct_valor_bc, lct_perc_fcp, lct_valor_fcp", "100, 2, 2");
        }
    }

    // Holds the return of item `seq` of note 50. `p.ChaveNotaItemOriginalDev` points at this
    // object's own `origem`, so a Cenario must be used where it was built. No unit value is set,
    // because the amounts come from the origin entries.
    struct Cenario {
        TTributacaoProduto t;
        P_CalculoImposto p;
        TNI_NotaImposto_Item item{true};
        TNI_ChaveItem origem;

        Cenario(int cst, int quantidade, int seq = 1) : origem(linhasorigem::chave(50, seq)) {
            SetCST(t, cst);
            t.TipoTributacao = 0;
            t.AliquotaICMS = C("18");
            p.Tributacao = &t;
            p.InfoProduto.Quantidade = quantidade;
            p.Reg_SCFEMP.Codigo = "1";
            p.Reg_SCFEMP.Estado = "SP";
            p.Reg_SCFEMP.Enquadramento = 2;
            p.UFDestino = "SP";
            p.TipoContribuinte = 0;
            p.PresencaComprador = 1;
            p.Tabela = 2;
            p.ChaveNotaItemOriginalDev = &origem;
        }
    };

    TCalculaImpostoDev dev{2};
};

TEST_F(CalculoImpostoDevTest, ValoresDaOrigemEscaladosEComExtrasDeduzidos) {
    struct Caso {
        const char* nome;
        int cst, quantidade, seq;
        bool freteTributado;
        int destacarFCP;
        bool simples;
        const char *bc, *perc, *icms, *op, *dif, *fcpBC, *fcp;
    };
    // clang-format off
    const Caso casos[] = {
        {"inteira copia",               20, 3, 1, false, 1, false, "100", "18", "12", "0", "0", "100", "2"},
        {"1 de 3",                      20, 1, 1, false, 1, false, "33.33", "18", "4", "0", "0", "33.33", "0.67"},
        {"2 de 3",                      0, 2, 1, false, 1, false, "66.67", "18", "8", "0", "0", "66.67", "1.33"},
        {"51: operacao e diferido",     51, 1, 1, false, 1, false, "33.33", "18", "4", "6", "2", "33.33", "0.67"},
        {"frete tributado: 10 %",       0, 3, 1, true, 1, false, "90", "18", "10.80", "0", "0", "90", "1.80"},
        {"frete tributado, 1 de 3",     0, 1, 1, true, 1, false, "30", "18", "3.60", "0", "0", "30", "0.60"},
        {"sem linha de extras",         0, 3, 2, true, 1, false, "100", "18", "12", "0", "0", "100", "2"},
        {"FCP dentro do ICMS",          0, 3, 1, false, 3, false, "100", "20", "14", "0", "0", "0", "0"},
        {"FCP nao destacado",           0, 3, 1, false, 2, false, "100", "18", "12", "0", "0", "0", "0"},
        {"CST 40 sem ICMS",             40, 3, 1, false, 1, false, "0", "0", "0", "0", "0", "0", "0"},
        {"Simples Nacional",            0, 3, 1, false, 1, true, "0", "0", "0", "0", "0", "0", "0"},
    };
    // clang-format on
    for (const Caso& k : casos) {
        // The only item-level inputs are the CST, the returned quantity and which origin item is
        // meant; the regime and FCP option are set next.
        Cenario c(k.cst, k.quantidade, k.seq);
        c.p.FreteTributado = k.freteTributado;
        c.p.DestacarFCP = static_cast<std::uint8_t>(k.destacarFCP);
        c.p.Reg_SCFEMP.Enquadramento = k.simples ? 0 : 2;
        dev.CalculaImpostos(c.p, c.item);
        const auto& i = c.item;
        EXPECT_EQ(i.ICMS->lct_valor_bc, C(k.bc)) << k.nome;
        EXPECT_EQ(i.ICMS->lct_perc, C(k.perc)) << k.nome;
        EXPECT_EQ(i.ICMS->lct_valor_icms, C(k.icms)) << k.nome;
        EXPECT_EQ(i.ICMS->lct_valor_operacao, C(k.op)) << k.nome;
        EXPECT_EQ(i.ICMS->lct_valor_diferido, C(k.dif)) << k.nome;
        EXPECT_EQ(i.FCP->lct_valor_bc, C(k.fcpBC)) << k.nome;
        EXPECT_EQ(i.FCP->lct_valor_fcp, C(k.fcp)) << k.nome;
    }
}

// Every ICMS row is changed to 18 with nothing deferred, so the deduction stands alone: 18 × 10 %
// = 1.80.
TEST_F(CalculoImpostoDevTest, ExemploDoFreteTributado) {
    // Total 90.00 and freight 10.00: a returned ICMS of 18.00 becomes 18.00 − 1.80 = 16.20.
    mrqtest::execSql("update lcticms set lct_valor_icms = 18, lct_valor_diferido = 0");
    Cenario c(0, 3);
    c.p.FreteTributado = true;
    dev.CalculaImpostos(c.p, c.item);
    EXPECT_EQ(c.item.ICMS->lct_valor_icms, C("16.20"));
    EXPECT_EQ(c.item.ICMS->lct_valor_bc, C("90"));
}

TEST_F(CalculoImpostoDevTest, RetidoDesoneracaoAjusteEIsencao) {
    const TNI_ChaveItem k = linhasorigem::chave(50);
    {  // CST 60 with the state retaining in advance, no origin entry: the product's per-unit values.
        // No ICMS-ST row exists yet, so the product's per-unit values are multiplied by the 3
        // returned: 37.0368, 6.6666, 3.3333 and FCP 3 × 0.2469 = 0.7407.
        Cenario c(60, 3);
        c.t.TipoTributacao = 1;
        c.p.IcmsRetAnt = true;
        c.t.BCICMSRet = C("12.3456");
        c.t.VlrICMSRet = C("2.2222");
        c.t.VlrICMSSubst = C("1.1111");
        c.t.FundoPobreza = C("2");
        c.t.BCFCPRet = C("12.3456");
        c.t.VlrFCPRet = C("0.2469");
        dev.CalculaImpostos(c.p, c.item);
        EXPECT_EQ(c.item.ICMSSTRet->lct_valor_bc_st_ret, C("37.0368"));
        EXPECT_EQ(c.item.ICMSSTRet->lct_valor_icms_st_ret, C("6.6666"));
        EXPECT_EQ(c.item.ICMSSTRet->lct_valor_icms_substituto, C("3.3333"));
        EXPECT_EQ(c.item.ICMSSTRet->lct_perc_icms_st_ret, C("18"));
        EXPECT_EQ(c.item.FCPSTRet->lct_valor_fcp_st_ret, C("0.7407"));
        // A recipient that is not a contributor gets none.
        c.p.TipoContribuinte = 1;
        dev.CalculaImpostos(c.p, c.item);
        EXPECT_EQ(c.item.ICMSSTRet->lct_valor_bc_st_ret, Currency());
    }
    // With origin rows present they win over the product. For 1 of 3: 30 / 3 = 10, 3 / 3 = 1 and
    // 1.5 / 3 = 0.50, the relief 9 / 3 = 3, while the rate 17 and the motive 9 are copied
    // unchanged.
    linhasorigem::insere(
        "lcticmsstret", k,
        "lct_valor_bc_st_ret, lct_perc_icms_st_ret, lct_valor_icms_st_ret, lct_valor_icms_substituto",
        "30, 17, 3, 1.5");
    linhasorigem::insere("lctdesoneracao", k, "lct_valor_desoneracao, lct_codigo_motivo", "9, 9");
    linhasorigem::insere("lcticmsisencao", k,
                         "lct_tipo_icms, lct_modalidade_bc, lct_valor_bc, lct_perc_icms, lct_valor_icms, "
                         "lct_perc_isencao_parcial, lct_regra_isencao_parcial",
                         "1, 3, 100, 7, 7, 33.33, 3");
    {  // 1 of 3 from the origin entries
        Cenario c(60, 1);
        c.t.TipoTributacao = 1;
        c.p.IcmsRetAnt = true;
        dev.CalculaImpostos(c.p, c.item);
        EXPECT_EQ(c.item.ICMSSTRet->lct_valor_bc_st_ret, C("10"));
        EXPECT_EQ(c.item.ICMSSTRet->lct_perc_icms_st_ret, C("17"));
        EXPECT_EQ(c.item.ICMSSTRet->lct_valor_icms_st_ret, C("1"));
        EXPECT_EQ(c.item.ICMSSTRet->lct_valor_icms_substituto, C("0.50"));
        EXPECT_EQ(c.item.Desoneracao->lct_valor_desoneracao, C("3"));
        EXPECT_EQ(c.item.Desoneracao->lct_codigo_motivo, 9);
    }
    {  // the exemption of a CST 90 item of kind 8
        // The exemption is scaled the same way: 100 / 3 = 33.33 and 7 / 3 = 2.33. The rate, the
        // partial percent and rule 3 are copied as they are.
        Cenario c(90, 1);
        c.t.TipoTributacao = 8;
        dev.CalculaImpostos(c.p, c.item);
        EXPECT_EQ(c.item.ICMSIsencao->lct_valor_bc, C("33.33"));
        EXPECT_EQ(c.item.ICMSIsencao->lct_valor_icms, C("2.33"));
        EXPECT_EQ(c.item.ICMSIsencao->lct_perc_icms, C("7"));
        EXPECT_EQ(c.item.ICMSIsencao->lct_perc_isencao_parcial, C("33.33"));
        EXPECT_EQ(c.item.ICMSIsencao->lct_regra_isencao_parcial, 3);
    }
    {  // benefit code: the product's for CST 20 without an origin adjustment, none for CST 00
        Cenario c(20, 1);
        c.t.CodBeneficio = "SP0099";
        dev.CalculaImpostos(c.p, c.item);
        EXPECT_EQ(c.item.AjusteICMS->lct_cod_ajuste, "SP0099");
        Cenario d(0, 1);
        d.t.CodBeneficio = "SP0099";
        dev.CalculaImpostos(d.p, d.item);
        EXPECT_TRUE(d.item.AjusteICMS->lct_cod_ajuste.isEmpty());
    }
    // The origin's adjustment of operator 13 wins over the product's present code, whatever the CST;
    // one of another operator is not passed on.
    for (int operador : {7, 13}) {
        // The table is emptied on each pass, so only the row of the current operator exists when
        // the calculation runs.
        mrqtest::clearTables({"lctajusteicms"});
        mrqtest::execSql(
            QStringLiteral("insert into lctajusteicms (lct_fg, lct_base_oper, lct_tipo, lct_nota, "
                           "lct_serie, lct_seq, lct_codigo_participante, lct_operador, lct_cod_ajuste) "
                           "values (1, 0, 4, 50, '1', 1, 0, %1, 'SP0002')")
                .arg(operador));
        Cenario c(0, 1);
        c.t.CodBeneficio = "SP0099";
        dev.CalculaImpostos(c.p, c.item);
        EXPECT_EQ(c.item.AjusteICMS->lct_cod_ajuste, operador == 13 ? "SP0002" : "") << operador;
    }
}

TEST_F(CalculoImpostoDevTest, Recusas) {
    // Presets the ICMS to 5 before the call, so a refusal can be checked to leave the entries
    // untouched. Returns the exception text, or "<sem falha>" when nothing was thrown.
    const auto mensagem = [&](const std::function<void(Cenario&)>& muda) {
        Cenario c(0, 1);
        muda(c);
        c.item.ICMS->lct_valor_icms = C("5");
        try {
            dev.CalculaImpostos(c.p, c.item);
        } catch (const Exception& e) {
            EXPECT_EQ(c.item.ICMS->lct_valor_icms, C("5")) << "nenhum lancamento tocado";
            return e.Message();
        }
        return QStringLiteral("<sem falha>");
    };
    // Note 51 has no seeded rows, so its origin cannot be found.
    TNI_ChaveItem outra = linhasorigem::chave(51);
    EXPECT_EQ(mensagem([&](Cenario& c) { c.p.ChaveNotaItemOriginalDev = &outra; }),
              " TCalculaImpostoDev.CalculaImpostos -> Nota de origem não encontrada ");
    EXPECT_EQ(
        mensagem([&](Cenario& c) { c.p.ChaveNotaItemOriginalDev = nullptr; }),
        " TCalculaImpostoDev.ValidaParametrosCalculaImpostos -> Parametro ChaveNotaItemOriginalDev vazio ");
    EXPECT_EQ(mensagem([&](Cenario& c) { c.p.Tabela = -1; }),
              " TCalculaImpostoDev.ValidaParametrosCalculaImpostos -> Parametro Tabela vazio ");
    // Item 3 was sold with quantity 0, so scaling by its quantity is refused.
    TNI_ChaveItem zero = linhasorigem::chave(50, 3);
    EXPECT_EQ(mensagem([&](Cenario& c) { c.p.ChaveNotaItemOriginalDev = &zero; }),
              " TCalculaImpostoDev.CalculaImpostos -> Quantidade da nota de origem inválida: 0");
    EXPECT_EQ(mensagem([&](Cenario& c) { c.p.InfoProduto.Quantidade = 4; }),
              " TCalculaImpostoDev.CalculaImpostos -> Quantidade devolvida (4) maior que a vendida (3)");
}

}  // namespace
