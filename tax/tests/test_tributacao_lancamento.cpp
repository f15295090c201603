// The posting facade as the transfer screen calls it, on the real server: a transfer, a paper note,
// an NF-e sale and a customer return each get their taxation, CFOP, taxes and PIS/COFINS, and the
// entries are stored by the tax-entry controller; a failing lookup gives its message and stores
// nothing.
#include <gtest/gtest.h>

#include <type_traits>

#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "tax/NotaImpostoCTRL.h"
#include "tax/TributacaoLancamento.h"
#include "tax/TributacaoNFe.h"
#include "tax/TributacaoTransfEntSaida.h"
#include "tax/tests/LinhasOrigem.h"
#include "testing/Moeda.h"
#include "testing/TestEnvironment.h"

namespace {

const QStringList kTabelas = {"scfemp", "estcad", "tribproduto", "tribprodutoretido", "paricm3", "scfcfo",
                              "parcfop", "parpis1", "parcof1", "partribpiscof", "tribinterestadual",
                              "parregrauf", "lctcfop", "lctpc", "lcticms", "lctfcp", "lcticmsisencao",
                              "lctdesoneracao", "lctajusteicms", "estlct2v", "estlct7v", "trninf2", "vdainf2"};

struct Operacao {
    std::uint8_t tipoFinalidade, finalidade;
    QString uf;
    int cfop, tipoOperacao, notaLancar;
    std::int32_t finalidadeTransf;
};

class TributacaoLancamentoTest : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables(kTabelas);
        ParametrosHost::Definir(ParametroHost::FilialLogada, "1");
        ParametrosHost::Definir(ParametroHost::UFFilialLogada, "SP");
        ParametrosHost::Definir(ParametroHost::VersaoBanco, "5.0.140.0");
        mrqtest::execSql("insert into scfemp (scf_fg, scf_razao, scf_estado, scf_enquadramento) values (1, 'LOJA', 'SP', 2)");
        mrqtest::execSql("insert into estcad (cad_codigo, cad_descricao, cad_ncm) values (100, 'DIPIRONA', '30049099')");
        mrqtest::execSql(
            "insert into tribproduto (trib_cod_produto, trib_uf_destino, trib_fg, trib_aliq_icms, trib_fundo_probreza, "
            "trib_tipo_tributacao) values (100, 'SP', 0, 18, 2, 0)");
        mrqtest::execSql("insert into scfcfo (cfo_cfop, cfo_tipo) values (5152, 6), (6152, 8), (5102, 0), (6102, 0)");
        mrqtest::execSql("insert into parpis1 values (1, 'PIS', 1, 1.65)");
        mrqtest::execSql("insert into parcof1 values (1, 'COFINS', 1, 7.6)");
        mrqtest::execSql(
            "insert into partribpiscof values (1, 2, '3004', '2000-01-01', '2099-12-31', '0,7', '5152,5102,6102', 0, "
            "1, 1, 0)");
        mrqtest::execSql("insert into tribinterestadual values ('SP', 'RJ', 12)");
    }

    // The screen's six calls for one item of 2 × 50.00, then the store.
    TNI_NotaImposto_Item tributa(const Operacao& o, const TNI_ChaveItem& chave, const TNI_ChaveItem* origem = nullptr) {
        TParametroTributacaoLancamento par;
        par.Tabela = 1;
        par.Filial = 1;
        par.TipoFinalidade = o.tipoFinalidade;
        (o.tipoFinalidade == 0 ? par.FinalidadeVenda : par.FinalidadeTransferencia) = o.finalidade;
        TTributacaoLancamento facade(par);
        facade.Set_ExcluirICMSBasePISCOFINS(1, QDate(2026, 12, 12));
        TNI_NotaImposto_Item item(true);
        item.CFOP->lct_cfop_lcto = static_cast<std::int16_t>(o.cfop);
        P_GetTributacaoLancamento_InicioDaVenda r;
        r.Codigo_Produto = 100;
        r.UFDestino = o.uf;
        r.TipoContribuinte = 0;
        r.PresencaComprador = 0;
        r.CFOP = o.cfop;
        r.Tipo_Finalidade_Programa_MRQ415 = o.finalidadeTransf;
        r.Tipo_NotaLancar = o.notaLancar;
        r.ChaveNota = origem;
        std::unique_ptr<TTributacao> t = facade.GetTributacaoLancamento_InicioDaVenda(r);
        if (!t) throw Exception("sem tributação");
        P_AlteraCFOP pc;
        pc.Tributacao = t.get();
        pc.UFDestino = o.uf;
        pc.TipoOperacao = o.tipoOperacao;
        pc.TipoContribuinte = 0;
        pc.TipoNota = 4;
        pc.TipoProcesso = 0;
        facade.SetCFOP_ConformeRegraNota(pc, *item.CFOP);
        P_CalculoImposto pi;
        pi.InfoProduto.Quantidade = origem ? 1 : 2;
        pi.InfoProduto.ValorUnitario = C("50");
        pi.Tributacao = t.get();
        pi.UFDestino = o.uf;
        pi.PresencaComprador = 0;
        pi.TipoContribuinte = 0;
        pi.Tabela = 2;
        pi.ChaveNotaItemOriginalDev = origem;
        pi.Tipo_Finalidade_Programa_MRQ415 = o.finalidadeTransf;
        facade.CalculaImpostos(pi, item);
        TReg_ESTCAD produto;
        produto.Codigo = "100";
        produto.NCM = "3004.90.99";
        facade.SetPisCofins(*item.PisCofins, produto, QString(), o.tipoOperacao, *item.CFOP, QDate(2026, 12, 12));
        TInfoExcluirICMSBasePISCOFINS exclusao;
        facade.Get_ExcluirICMSBasePISCOFINS(*t, item, exclusao, C("100"));
        item.ParaCadaSlot([&](auto& slot) {
            if (!slot) return;
            if constexpr (std::is_same_v<std::decay_t<decltype(*slot)>, TNI_LctoAjusteICMS>)
                slot->Chave.SetChaveItemToAjuste(&chave, TNI_ChaveItemAjuste::kOperadorSistema);
            else
                slot->Chave.SetChaveItem(&chave);
        });
        TNotaImpostoCTRL ctrl(2);
        ctrl.InsertUpdate_NotaImpostoItem(item);
        return item;
    }

    static TNI_ChaveItem chave(int baseOper, int nota) {
        TNI_ChaveItem k;
        k.lct_fg = 1;
        k.lct_base_oper = static_cast<std::int16_t>(baseOper);
        k.lct_tipo = 4;
        k.lct_nota = nota;
        k.lct_serie = "1";
        k.lct_seq = 1;
        return k;
    }

    static QString valor(const char* sql) { return mrqtest::queryValue(QString::fromLatin1(sql)); }
};

TEST_F(TributacaoLancamentoTest, TransferenciaNotaPapelNFeEDevolucaoGravamSeusLancamentos) {
    // Transfer of goods inside the state: CST 00, ICMS and FCP, the PIS/COFINS rule of the NCM.
    const TNI_NotaImposto_Item transf = tributa({1, 0, "SP", 5152, 6, 2, 0}, chave(2, 10));
    EXPECT_EQ(transf.CFOP->lct_cfop_lcto, 5152);
    EXPECT_EQ(transf.CFOP->lct_cst_csosn, 0);
    EXPECT_EQ(transf.CFOP->lct_cst_pis, 1);
    EXPECT_EQ(transf.PisCofins->lct_perc_pis, C("1.65"));
    EXPECT_EQ(transf.PisCofins->lct_perc_cofins, C("7.6"));
    EXPECT_EQ(valor("select lct_valor_icms from lcticms where lct_nota = 10"), "18.0000");
    EXPECT_EQ(valor("select lct_valor_fcp from lctfcp where lct_nota = 10"), "2.0000");
    // A paper note D1: the standard calculator.
    tributa({0, 5, "SP", 5102, 0, 1, -1}, chave(0, 11));
    EXPECT_EQ(valor("select lct_valor_icms from lcticms where lct_nota = 11"), "18.0000");
    EXPECT_EQ(valor("select lct_cst_csosn from lctcfop where lct_nota = 11"), "0");
    // An NF-e sale to a contributor of another state: the interstate rate on the whole base.
    const TNI_NotaImposto_Item nfe = tributa({0, 6, "RJ", 6102, 0, 2, -1}, chave(0, 12));
    EXPECT_EQ(valor("select lct_perc from lcticms where lct_nota = 12"), "12.0000");
    EXPECT_EQ(valor("select lct_valor_icms from lcticms where lct_nota = 12"), "12.0000");
    EXPECT_EQ(valor("select count(*) from lctfcp where lct_nota = 12"), "0");
    // A customer return of 1 of the 2 units of the transfer's note: half of the stored ICMS.
    mrqtest::execSql(
        "insert into estlct2v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo, lct_qtde, lct_vlr_total,"
        " lct_vlr_descto) values (1, 4, 10, '1', 1, 100, 2, 100, 0)");
    const TNI_ChaveItem origem = chave(2, 10);
    // A CFOP that is not an exit keeps the entry as the screen set it.
    const TNI_NotaImposto_Item dev = tributa({1, 6, "SP", 1202, 6, 2, 6}, chave(0, 13), &origem);
    EXPECT_EQ(dev.ICMS->lct_valor_icms, C("9"));
    EXPECT_EQ(dev.ICMS->lct_valor_bc, C("50"));
    EXPECT_EQ(dev.FCP->lct_valor_bc, C("50"));
    EXPECT_EQ(valor("select lct_valor_icms from lcticms where lct_nota = 13"), "9.0000");
}

TEST_F(TributacaoLancamentoTest, OCloneDoParametroEscolheOConjuntoDaTransferencia) {
    TParametroTributacaoLancamento par;
    par.Tabela = 1;
    par.Filial = 1;
    par.FinalidadeVenda = 6;
    par.FinalidadeTransferencia = 0;
    par.TipoFinalidade = 1;
    TTributacaoLancamento facade(par);
    EXPECT_NE(dynamic_cast<TTributacaoTransfEntSaida*>(facade.Regras().Regras.get()), nullptr);
    EXPECT_EQ(dynamic_cast<TTributacaoNFE*>(facade.Regras().Regras.get()), nullptr);
}

TEST_F(TributacaoLancamentoTest, FalhaNaConsultaDaAMensagemENadaGrava) {
    // A taxed product between states under the normal regime needs an alternative-taxation row.
    try {
        tributa({1, 0, "RJ", 6152, 8, 2, 0}, chave(2, 20));
        FAIL();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith("TTributacaoLancamento.GetTributacaoLancamento_InicioDaVenda"));
        EXPECT_TRUE(e.Message().contains("Tributação alternativa"));
    }
    for (const char* t : {"lctcfop", "lcticms", "lctfcp", "lctpc"})
        EXPECT_EQ(mrqtest::queryValue(QStringLiteral("select count(*) from %1").arg(t)), "0") << t;
    // A branch whose regime is not one of the known codes is refused at creation.
    mrqtest::execSql("update scfemp set scf_enquadramento = 7 where scf_fg = 1");
    TParametroTributacaoLancamento par;
    par.Tabela = 1;
    par.Filial = 1;
    par.TipoFinalidade = 1;
    EXPECT_THROW(TTributacaoLancamento facade(par), Exception);
}

TEST_F(TributacaoLancamentoTest, ChaveDaTributacaoPeloGrupoPrincipal) {
    // Fixed assets (groups 8 and 14) are taxed by the branch's own row, or by the destination's row
    // when they leave the state; the transfer then counts as the fixed-asset operation of the branch.
    mrqtest::execSql(
        "insert into tribproduto (trib_cod_produto, trib_uf_destino, trib_fg, trib_aliq_icms, "
        "trib_tipo_tributacao) values (100, '', 1, 7, 2), (100, 'RJ', 0, 12, 2)");
    mrqtest::execSql("insert into tribprodutoretido values (100, 1, 30, 3, 0, 0, 0)");
    struct Caso {
        const char* nome;
        int grupo, operacao;
        const char* uf;
        const char* icms;
        int finalidade;
        const char* retido;
    };
    const Caso casos[] = {
        {"mercadoria: linha da rede, retido da filial", 1, 0, "SP", "18", 0, "30"},
        {"ativo transferido no estado: linha da filial", 8, 4, "SP", "7", 401, "0"},
        {"ativo transferido para fora: linha do destino", 14, 4, "RJ", "12", 401, "0"},
        {"ativo em outra operacao: linha da filial", 8, 1, "RJ", "7", 1, "0"},
    };
    for (const Caso& k : casos) {
        TParametroTributacaoLancamento par;
        par.Tabela = 1;
        par.Filial = 1;
        par.TipoFinalidade = 1;
        par.FinalidadeTransferencia = static_cast<std::uint8_t>(k.operacao);
        TTributacaoLancamento facade(par);
        P_GetTributacaoLancamento_InicioDaVenda r;
        r.Codigo_Produto = 100;
        r.GrupoPrincipal = static_cast<std::uint8_t>(k.grupo);
        r.UFDestino = k.uf;
        r.TipoContribuinte = 0;
        r.PresencaComprador = 0;
        r.CFOP = QString(k.uf) == "SP" ? 5552 : 6552;
        r.Tipo_Finalidade_Programa_MRQ415 = k.operacao;
        r.Tipo_NotaLancar = 2;
        const auto t = facade.GetTributacaoLancamento_InicioDaVenda(r);
        ASSERT_TRUE(t) << k.nome;
        EXPECT_EQ(t->AliquotaICMS, C(k.icms)) << k.nome;
        EXPECT_EQ(t->BCICMSRet, C(k.retido)) << k.nome;
        EXPECT_EQ(r.Tipo_Finalidade_Programa_MRQ415, k.finalidade) << k.nome;
    }
}

TEST_F(TributacaoLancamentoTest, SemRegraPISCOFINSESemTributacao) {
    TParametroTributacaoLancamento par;
    par.Tabela = 1;
    par.Filial = 1;
    par.TipoFinalidade = 1;
    TTributacaoLancamento facade(par);
    // PIS/COFINS without a usable rule (no NCM): both rates 0, the CSTs of the CFOP entry kept.
    TNI_LctoPisCofins pc;
    pc.lct_perc_pis = C("1.65");
    pc.lct_perc_cofins = C("7.6");
    pc.codigo_lei_piscofins = 9;
    TNI_LctoCFOP cfop;
    cfop.lct_cfop_lcto = 5152;
    cfop.lct_cst_pis = 4;
    cfop.lct_cst_cofins = 6;
    TReg_ESTCAD produto;
    produto.Codigo = "100";
    EXPECT_TRUE(facade.SetPisCofins(pc, produto, QString(), 6, cfop, QDate(2026, 12, 12)));
    EXPECT_EQ(pc.lct_perc_pis, Currency());
    EXPECT_EQ(pc.lct_perc_cofins, Currency());
    EXPECT_EQ(pc.codigo_lei_piscofins, 0);
    EXPECT_EQ(cfop.lct_cst_pis, 4);
    EXPECT_EQ(cfop.lct_cst_cofins, 6);
    // A product without taxation: nothing, and the rules do not run (they would refuse the missing
    // Tipo_NotaLancar).
    P_GetTributacaoLancamento_InicioDaVenda r;
    r.Codigo_Produto = 999;
    r.UFDestino = "SP";
    r.TipoContribuinte = 0;
    r.PresencaComprador = 0;
    r.CFOP = 5152;
    r.Tipo_Finalidade_Programa_MRQ415 = 0;
    r.Tipo_NotaLancar = -1;
    EXPECT_EQ(facade.GetTributacaoLancamento_InicioDaVenda(r), nullptr);
    // A transfer rule set with an empty list of active CFOPs; group 16 inside the state without 5557.
    QString mensagem;
    facade.SetCFOPSugeridoOperacoes(cfop, 0, mensagem, 1, true, nullptr, {});
    EXPECT_EQ(mensagem, "Nenhum CFOP ativo para a operação.");
    EXPECT_EQ(cfop.lct_cfop_lcto, 0);
    facade.SetCFOPSugeridoOperacoes(cfop, 0, mensagem, 16, true, nullptr, {"5152", "6557"});
    EXPECT_EQ(mensagem,
              "O Item informado pertence ao grupo principal Uso Consumo. Sendo assim, deverá ser informado "
              "CFOP 5557");
    EXPECT_EQ(cfop.lct_cfop_lcto, 0);
}

}  // namespace
