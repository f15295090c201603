// The tax-entry controller on the real server: a whole item written, read back and deleted; the
// tests that decide which entries are worth a row; the ICMS kind of a purchase-side item; refusals
// before the first row; a failure inside a transaction that rolls back leaves nothing behind.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <algorithm>

#include "framework/MapaLinha.h"
#include "framework/TransacaoHost.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"
#include "tax/NotaImpostoCTRL.h"
#include "tax/tests/ItemTeste.h"

using itemteste::chave;
using itemteste::linhas;
using itemteste::linhasNoTotal;

namespace {

constexpr int kCanalCtrl = 2;

class NotaImpostoCTRLTest : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables(itemteste::kTabelas);
    }

    static std::unique_ptr<TNI_NotaImposto_Item> itemCompleto(const TNI_ChaveItem& k) {
        auto item = std::make_unique<TNI_NotaImposto_Item>(true);
        itemteste::Preenche().item(*item, k);
        return item;
    }

    TNotaImpostoCTRL ctrl{kCanalCtrl};
};

// Every slot of `lido` equals that of `esperado`, absent where it is absent.
void comparaItens(const TNI_NotaImposto_Item& lido, const TNI_NotaImposto_Item& esperado) {
    auto compara = [](const auto& a, const auto& b, const char* slot) {
        SCOPED_TRACE(slot);
        ASSERT_EQ(a != nullptr, b != nullptr);
        if (a) {
            EXPECT_TRUE(*a == *b);
        }
    };
#define MRQ_COMPARA(S) compara(lido.S, esperado.S, #S)
    MRQ_COMPARA(Terceiros), MRQ_COMPARA(CFOP), MRQ_COMPARA(PisCofins), MRQ_COMPARA(ICMS), MRQ_COMPARA(FCP);
    MRQ_COMPARA(ICMSST), MRQ_COMPARA(FCPST), MRQ_COMPARA(ICMSSTRet), MRQ_COMPARA(FCPSTRet);
    MRQ_COMPARA(Desoneracao), MRQ_COMPARA(ServicoISS), MRQ_COMPARA(AjusteICMS), MRQ_COMPARA(CreditoICMSSN);
    MRQ_COMPARA(Extras), MRQ_COMPARA(PartilhaICMS), MRQ_COMPARA(ICMSEfetivo), MRQ_COMPARA(ICMSIsencao);
    MRQ_COMPARA(DesoneracaoST), MRQ_COMPARA(FCPDiferimento);
#undef MRQ_COMPARA
}

TEST_F(NotaImpostoCTRLTest, ItemInteiroGravadoLidoEApagadoPorFamiliaDeNota) {
    struct Caso {
        const char* nome;
        int baseOper;
        QStringList semLinha;  // tables the family has no row in
    };
    const Caso casos[] = {
        {"venda", 0, {"estlct6c", "estlct4t", "cprinf2", "trninf2"}},
        {"compra", 1, {"partilhaicmsitens", "estlct4t", "vdainf2", "trninf2"}},
        {"transferência", 2, {"partilhaicmsitens", "estlct6c", "vdainf2", "cprinf2"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const auto k = chave(caso.baseOper);
        auto item = itemCompleto(k);
        ctrl.InsertUpdate_NotaImpostoItem(*item);
        // A second item of the note, which the delete of the first leaves alone.
        const auto k3 = chave(caso.baseOper, 3);
        auto item3 = itemCompleto(k3);
        ctrl.InsertUpdate_NotaImpostoItem(*item3);
        for (const QString& t : itemteste::kTabelas)
            EXPECT_EQ(linhas(t), caso.semLinha.contains(t) ? 0 : 2) << t.toStdString();

        const auto lido = ctrl.get_NotaImpostoItem(k);
        ASSERT_TRUE(lido);
        auto esperado = item->Clone();
        if (caso.baseOper == 0) esperado->Extras.reset();
        if (caso.baseOper != 0) esperado->PartilhaICMS.reset();
        comparaItens(*lido, *esperado);
        EXPECT_EQ(lido->CFOP->old_lct_tipo_tributacao, 8);

        ctrl.Delete_NotaImpostoItem(k);
        const auto apagado = ctrl.get_NotaImpostoItem(k);
        comparaItens(*apagado, TNI_NotaImposto_Item(false));
        auto esperado3 = esperado->Clone();
        esperado3->ParaCadaSlot([](auto& slot) {
            if (slot) slot->Chave.lct_seq = 3;
        });
        comparaItens(*ctrl.get_NotaImpostoItem(k3), *esperado3);
        ctrl.Delete_NotaImpostoItem(chave(caso.baseOper, 0));
        EXPECT_EQ(linhasNoTotal(), 0);
    }
}

// The whole item, as a posting writes it: a 41.6667 % reduction, a 33.3333 % deferral and a Simples
// Nacional credit rate of 2.7845 % read back as computed.
TEST_F(NotaImpostoCTRLTest, ItemInteiroGuardaAsTaxasComQuatroCasas) {
    const auto k = chave(1);
    auto item = itemCompleto(k);
    item->ICMS->lct_perc_reducao_bc = Currency::fromRaw(416667);
    item->ICMS->lct_perc_diferimento = Currency::fromRaw(333333);
    item->CreditoICMSSN->lct_aliq_cred_simples = Currency::fromRaw(27845);
    item->PisCofins->lct_perc_cofins = Currency::fromRaw(76025);
    ctrl.InsertUpdate_NotaImpostoItem(*item);
    const auto lido = ctrl.get_NotaImpostoItem(k);
    ASSERT_TRUE(lido);
    auto esperado = item->Clone();
    esperado->PartilhaICMS.reset();
    comparaItens(*lido, *esperado);
}

TEST_F(NotaImpostoCTRLTest, ItemSemLinhasLidoComTodosOsSlotsVazios) {
    const auto lido = ctrl.get_NotaImpostoItem(chave(0));
    ASSERT_TRUE(lido);
    comparaItens(*lido, TNI_NotaImposto_Item(false));
}

TEST_F(NotaImpostoCTRLTest, GravarDeNovoSubstituiCadaLinhaSemDuplicar) {
    const auto k = chave(1);
    auto item = itemCompleto(k);
    ctrl.InsertUpdate_NotaImpostoItem(*item);
    itemteste::Preenche outro;
    outro.dec2(), outro.dec2();  // other values than the first time
    outro.item(*item, k);
    item->ICMS->lct_valor_bc = Currency::fromInteger(999);
    ctrl.InsertUpdate_NotaImpostoItem(*item);
    for (const QString& t : itemteste::kTabelas) EXPECT_LE(linhas(t), 1) << t.toStdString();
    const auto lido = ctrl.get_NotaImpostoItem(k);
    EXPECT_EQ(lido->ICMS->lct_valor_bc, Currency::fromInteger(999));
    EXPECT_TRUE(*lido->ICMSST == *item->ICMSST);
    EXPECT_TRUE(*lido->Terceiros == *item->Terceiros);
}

// ---- which entries are worth a row -------------------------------------------------------------

TEST_F(NotaImpostoCTRLTest, SoGravaOsLancamentosQuePassamNoTeste) {
    struct Caso {
        const char* nome;
        std::function<void(TNI_NotaImposto_Item&)> prepara;
        QString tabela;
        bool gravado;
        int baseOper = 0;
    };
    const Currency um = Currency::fromInteger(1);
    const Caso casos[] = {
        {"CFOP todo zerado", [](auto& i) { i.CFOP->lct_cfop_lcto = 0, i.CFOP->lct_cst_csosn = 0; }, "lctcfop",
         true},
        {"ICMS sem base nem valor", [](auto& i) { i.ICMS->lct_perc = Currency::fromInteger(18); }, "lcticms",
         false},
        {"ICMS só com valor", [&](auto& i) { i.ICMS->lct_valor_icms = um; }, "lcticms", true},
        {"PIS/COFINS só com base da COFINS", [&](auto& i) { i.PisCofins->lct_base_cofins = um; }, "lctpc",
         true},
        {"PIS/COFINS só com valores", [&](auto& i) { i.PisCofins->lct_valor_pis = um; }, "lctpc", false},
        {"FCP-ST retido sem base", [&](auto& i) { i.FCPSTRet->lct_valor_fcp_st_ret = um; }, "lctfcpstret",
         false},
        {"ICMS-ST retido só com o do substituto",
         [&](auto& i) { i.ICMSSTRet->lct_valor_icms_substituto = um; }, "lcticmsstret", true},
        {"ajuste do sistema sem código", [&](auto& i) { i.AjusteICMS->lct_base_icms = um; }, "lctajusteicms",
         false},
        {"ajuste do sistema com código e base zero",
         [](auto& i) { i.AjusteICMS->lct_cod_ajuste = "SP10090719"; }, "lctajusteicms", true},
        {"ajuste de operador 0 com código e base zero",
         [](auto& i) {
             i.AjusteICMS->Chave.setOperadorCodigo(0);
             i.AjusteICMS->lct_cod_ajuste = "SP10090719";
         },
         "lctajusteicms", false},
        {"ajuste de operador 0 com base",
         [&](auto& i) {
             i.AjusteICMS->Chave.setOperadorCodigo(0);
             i.AjusteICMS->lct_base_icms = um;
         },
         "lctajusteicms", true},
        {"partilha zerada de item válido", [](auto&) {}, "partilhaicmsitens", true},
        {"partilha da sequência 0", [](auto& i) { itemteste::chaveia(i, chave(0, 0)); }, "partilhaicmsitens",
         false},
        {"extras zerados", [](auto&) {}, "estlct6c", false, 1},
        {"extras só com o FCP-ST da devolução", [&](auto& i) { i.Extras->lct_vlr_fcp_st_dev = um; },
         "estlct6c", true, 1},
        {"isenção só com a regra", [](auto& i) { i.ICMSIsencao->lct_regra_isencao_parcial = 2; },
         "lcticmsisencao", true},
        {"diferimento do FCP sem valor diferido", [&](auto& i) { i.FCPDiferimento->lct_valor_operacao = um; },
         "lctfcpdiferimento", false},
        {"crédito do Simples só com alíquota", [&](auto& i) { i.CreditoICMSSN->lct_aliq_cred_simples = um; },
         "estlctcredsimples", false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        mrqtest::clearTables(itemteste::kTabelas);
        TNI_NotaImposto_Item item(true);
        itemteste::chaveia(item, chave(caso.baseOper));
        caso.prepara(item);
        ctrl.InsertUpdate_NotaImpostoItem(item);
        EXPECT_EQ(linhas(caso.tabela), caso.gravado ? 1 : 0);
    }
}

TEST_F(NotaImpostoCTRLTest, TipoDoICMSDeItemDeCompraComDadosDoFornecedor) {
    struct Caso {
        const char* nome;
        int cst;
        std::int16_t tipoDefinido;
        bool terceiros;
        int baseOper;
        int tipoGravado;
    };
    const Caso casos[] = {
        {"CSOSN 102", 102, 0, true, 1, 3},
        {"CST 60", 60, 0, true, 1, 0},
        {"CST 201", 201, 0, true, 1, 0},
        {"CST 51", 51, 0, true, 1, 3},
        {"CSOSN 500 fica", 500, 0, true, 1, 1},
        {"tipo já definido", 102, 1, true, 1, 1},
        {"sem dados do fornecedor", 102, 0, false, 1, 1},
        {"item de venda", 102, 0, true, 0, 1},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        mrqtest::clearTables(itemteste::kTabelas);
        const auto k = chave(caso.baseOper);
        auto item = itemCompleto(k);
        item->CFOP->lct_cst_csosn = static_cast<std::int16_t>(caso.cst);
        item->ICMS->lct_tipo_icms = 1;
        item->TipoICMSDefinido = caso.tipoDefinido;
        if (!caso.terceiros) item->Terceiros.reset();
        ctrl.InsertUpdate_NotaImpostoItem(*item);
        EXPECT_EQ(ctrl.get_LctoICMS(k)->lct_tipo_icms, caso.tipoGravado);
    }
}

// ---- refusals and failures ---------------------------------------------------------------------

TEST_F(NotaImpostoCTRLTest, RecusaAntesDaPrimeiraLinha) {
    struct Caso {
        const char* nome;
        std::function<void(TNI_NotaImposto_Item&)> estraga;
        QString inicioMensagem;
    };
    const Caso casos[] = {
        {"compra a derivar o tipo do ICMS sem lançamento de ICMS",
         [](auto& i) {
             i.TipoICMSDefinido = 0;
             i.ICMS.reset();
         },
         "<TNotaImpostoCTRL.InsertUpdate_NotaImpostoItem> <TNotaImpostoCTRL.SetTipoICMS> "},
        {"lançamento com a chave de outro item", [](auto& i) { i.FCPDiferimento->Chave.lct_seq = 7; },
         "<TNotaImpostoCTRL.InsertUpdate_NotaImpostoItem> O lançamento FCPDiferimento "},
        {"ajuste com a chave de outra nota", [](auto& i) { i.AjusteICMS->Chave.lct_nota = 1; },
         "<TNotaImpostoCTRL.InsertUpdate_NotaImpostoItem> O lançamento AjusteICMS "},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto item = itemCompleto(chave(1));
        caso.estraga(*item);
        try {
            ctrl.InsertUpdate_NotaImpostoItem(*item);
            ADD_FAILURE() << "the item must be refused";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith(caso.inicioMensagem)) << e.Message().toStdString();
        }
        EXPECT_EQ(linhasNoTotal(), 0);
    }
    // An entry that will not be written may keep any key.
    auto item = itemCompleto(chave(1));
    item->FCP->Chave.lct_seq = 7;
    item->FCP->lct_valor_bc = Currency(), item->FCP->lct_valor_fcp = Currency();
    ctrl.InsertUpdate_NotaImpostoItem(*item);
    EXPECT_EQ(linhas("lctcfop"), 1);
}

TEST_F(NotaImpostoCTRLTest, FalhaNoMeioDoItemDesfeitaPelaTransacaoDoChamador) {
    // The last table of the write order refuses its row.
    mrqtest::execSql(
        "create trigger recusa_fcpdif before insert on lctfcpdiferimento for each row "
        "signal sqlstate '45000' set message_text = 'linha recusada'");
    auto item = itemCompleto(chave(1));
    TransacaoHost transacao;
    try {
        ctrl.InsertUpdate_NotaImpostoItem(*item);
        ADD_FAILURE() << "the write must fail";
    } catch (const Exception& e) {
        EXPECT_TRUE(
            e.Message().startsWith("<TNotaImpostoCTRL.InsertUpdate_NotaImpostoItem> "
                                   "<TNotaImpostoCTRL.InsertUpdate_LctoFCPDiferimento> "
                                   "<TNotaImpostoDAO.InsertUpdate_LctoFCPDiferimento> "))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("linha recusada"));
    }
    // The rows before it were written inside the transaction...
    EXPECT_EQ(Executa_SQL_Retorna(kCanalCtrl, "select count(*) as n from lcticmsisencao", "n"), "1");
    transacao.Rollback();
    mrqtest::execSql("drop trigger recusa_fcpdif");
    // ...and the rollback leaves none of them.
    EXPECT_EQ(linhasNoTotal(), 0);
}

TEST_F(NotaImpostoCTRLTest, LeiturasAvulsasEGuardados) {
    const auto k = chave(0);
    auto item = itemCompleto(k);
    ctrl.InsertUpdate_NotaImpostoItem(*item);
    const auto antes = ctrl.Qtde_Guardados();
    EXPECT_EQ(antes, 19u);  // every entry handed to a write

    EXPECT_TRUE(*ctrl.get_LctoICMS(k) == *item->ICMS);
    EXPECT_TRUE(*ctrl.get_LctoPartilhaICMS(k) == *item->PartilhaICMS);
    TNI_ChaveItemAjuste qualquerOperador;
    qualquerOperador.SetChaveItemToAjuste(&k, 0);
    EXPECT_TRUE(*ctrl.get_LctoAjusteICMS(qualquerOperador) == *item->AjusteICMS);
    EXPECT_FALSE(ctrl.get_LctoFCP(chave(0, 5)));
    // Each read keeps its key and the entry it returned; a read without a row keeps only the key.
    EXPECT_EQ(ctrl.Qtde_Guardados(), antes + 7);
}

}  // namespace

namespace {

// The whole item comes by one query: each slot must hold what the read of its own kind gives, for
// every note family, with the adjustment rows of two operators (the lowest operator's row wins,
// whether it was written first or last).
TEST_F(NotaImpostoCTRLTest, ItemLidoDeUmaVezIgualAsLeiturasDeCadaTipo) {
    // Every family, the other operator after the item's and then before it.
    for (int caso = 0; caso < 8; ++caso) {
        const int base = caso % 4, outroOperador = caso < 4 ? +1 : -1;
        SCOPED_TRACE(base);
        SCOPED_TRACE(outroOperador);
        mrqtest::clearTables(itemteste::kTabelas);
        const auto k = chave(base);
        auto item = itemCompleto(k);
        ctrl.InsertUpdate_NotaImpostoItem(*item);
        TNI_LctoAjusteICMS outro = *item->AjusteICMS;
        outro.Chave.lct_operador =
            static_cast<std::uint8_t>(item->AjusteICMS->Chave.lct_operador + outroOperador);
        outro.lct_base_icms = Currency::fromInteger(77);
        ctrl.DAO().InsertUpdate_LctoAjusteICMS(outro);
        const int primeiroOperador =
            std::min<int>(outro.Chave.lct_operador, item->AjusteICMS->Chave.lct_operador);

        const auto lido = ctrl.get_NotaImpostoItem(k);
        auto& d = ctrl.DAO();
        TNI_NotaImposto_Item avulso(false);
        avulso.Terceiros = d.get_LctoTerceiros(k);
        avulso.CFOP = d.get_LctoCFOP(k);
        avulso.PisCofins = d.get_LctoPisCofins(k);
        avulso.ICMS = d.get_LctoICMS(k);
        avulso.FCP = d.get_LctoFCP(k);
        avulso.ICMSST = d.get_LctoICMSST(k);
        avulso.FCPST = d.get_LctoFCPST(k);
        avulso.ICMSSTRet = d.get_LctoICMSSTRet(k);
        avulso.FCPSTRet = d.get_LctoFCPSTRet(k);
        avulso.Desoneracao = d.get_LctoDesoneracao(k);
        avulso.ServicoISS = d.get_LctoISS(k);
        avulso.AjusteICMS = d.get_LctoAjusteICMS(d.CastChaveNotaToChaveNotaAjuste(k));
        avulso.CreditoICMSSN = d.get_LctoCreditoICMSSN(k);
        avulso.Extras = d.get_LctoExtras(k);
        avulso.PartilhaICMS = d.get_LctoPartilhaICMS(k);
        avulso.ICMSEfetivo = d.get_LctoICMSEfetivo(k);
        avulso.ICMSIsencao = d.get_LctoICMSIsencao(k);
        avulso.DesoneracaoST = d.get_LctoDesoneracaoST(k);
        avulso.FCPDiferimento = d.get_LctoFCPDiferimento(k);
        // The controller recomputes the CFOP kind from the item; the single read keeps the query's.
        if (avulso.CFOP) avulso.CFOP->old_lct_tipo_tributacao = lido->CFOP->old_lct_tipo_tributacao;
        comparaItens(*lido, avulso);
        ASSERT_TRUE(lido->AjusteICMS);
        EXPECT_EQ(lido->AjusteICMS->Chave.lct_operador, primeiroOperador);
        EXPECT_EQ(lido->AjusteICMS->lct_base_icms == outro.lct_base_icms,
                  primeiroOperador == outro.Chave.lct_operador);
    }
}

// The whole note by one query gives, per sequence, what the read of each item gives: complete
// items (one with adjustments of two operators), an item with a single entry and no CFOP, and
// nothing of another note or of an empty one.
TEST_F(NotaImpostoCTRLTest, NotaLidaDeUmaVezIgualAosItensLidosUmAUm) {
    for (int base : {0, 1, 2, 3}) {
        SCOPED_TRACE(base);
        mrqtest::clearTables(itemteste::kTabelas);
        for (int seq : {1, 3}) ctrl.InsertUpdate_NotaImpostoItem(*itemCompleto(chave(base, seq)));
        TNI_LctoAjusteICMS outro = *itemCompleto(chave(base, 1))->AjusteICMS;
        outro.Chave.lct_operador = outro.Chave.lct_operador + 1;
        outro.lct_base_icms = Currency::fromInteger(77);
        ctrl.DAO().InsertUpdate_LctoAjusteICMS(outro);
        TNI_NotaImposto_Item soPis(false);
        soPis.PisCofins = itemCompleto(chave(base, 7))->PisCofins;
        ctrl.InsertUpdate_NotaImpostoItem(soPis);
        ctrl.InsertUpdate_NotaImpostoItem(*itemCompleto(chave(base, 2, 654321)));

        const auto nota = ctrl.get_NotaImpostoNota(chave(base, 0));
        ASSERT_EQ(nota.size(), 3u);
        for (int seq : {1, 3, 7}) {
            SCOPED_TRACE(seq);
            ASSERT_TRUE(nota.count(seq));
            comparaItens(*nota.at(seq), *ctrl.get_NotaImpostoItem(chave(base, seq)));
        }
        EXPECT_FALSE(nota.at(7)->CFOP);
        EXPECT_TRUE(ctrl.get_NotaImpostoNota(chave(base, 0, 111)).empty());
    }
}

}  // namespace

namespace {

// A number a column cannot hold, early in the item (the supplier's data, first of nineteen), fails
// the whole-item write naming the entry, as a write of that entry alone does.
TEST_F(NotaImpostoCTRLTest, NumeroForaDaFaixaNoComecoDoItemFalhaComOLancamento) {
    auto item = itemCompleto(chave(1));
    item->Terceiros->lct_valor_total_bruto = Currency::fromInteger(100000000000LL);
    TransacaoHost transacao;
    try {
        ctrl.InsertUpdate_NotaImpostoItem(*item);
        ADD_FAILURE() << "the write must fail";
    } catch (const Exception& e) {
        EXPECT_TRUE(
            e.Message().startsWith("<TNotaImpostoCTRL.InsertUpdate_NotaImpostoItem> "
                                   "<TNotaImpostoCTRL.InsertUpdate_LctoTerceiros> "))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("fora da faixa")) << e.Message().toStdString();
    }
    transacao.Rollback();
}

}  // namespace

namespace {

// The whole-item query is prepared on the server once; a server that forgot it (a new session)
// gets it prepared again, and the item still reads whole.
TEST_F(NotaImpostoCTRLTest, ConsultaPreparadaEsquecidaPeloServidorEPreparadaDeNovo) {
    const auto k = chave(2);
    auto item = itemCompleto(k);
    ctrl.InsertUpdate_NotaImpostoItem(*item);
    const auto antes = ctrl.get_NotaImpostoItem(k);
    ASSERT_TRUE(antes->ICMS && antes->Extras);
    Envia_SQL("deallocate prepare mrq_nota_imposto_item_2");
    MapaLinha::Valores(kCanalCtrl).add(SQL_SEM_PARAMETROS, QString());
    Exec_SQL(kCanalCtrl, EXEC_EXECUTAR);
    comparaItens(*ctrl.get_NotaImpostoItem(k), *antes);
}

// The whole item's write is prepared on the server once per shape of rows; items of other keys
// write their own rows through it, and a server that forgot it gets it prepared again.
TEST_F(NotaImpostoCTRLTest, GravacaoPreparadaServeOutrosItensEEPreparadaDeNovo) {
    QStringList enviados;
    const Host_GanchoComando anterior =
        Host_SetGanchoComando([&](const Host_Comando& c) { enviados << c.texto(); });
    std::vector<std::unique_ptr<TNI_NotaImposto_Item>> escritos;
    for (int seq : {1, 2}) {
        escritos.push_back(itemCompleto(chave(1, seq)));
        ctrl.InsertUpdate_NotaImpostoItem(*escritos.back());
    }
    const QStringList execucoes = enviados.filter(QRegularExpression("^execute mrq_nota_imposto_grava_"));
    ASSERT_EQ(execucoes.size(), 2);
    const QString nome = execucoes[0].section(' ', 1, 1);
    EXPECT_EQ(execucoes[1].section(' ', 1, 1), nome);
    Envia_SQL("deallocate prepare " + nome);
    MapaLinha::Valores(kCanalCtrl).add(SQL_SEM_PARAMETROS, QString());
    Exec_SQL(kCanalCtrl, EXEC_EXECUTAR);
    enviados.clear();
    escritos.push_back(itemCompleto(chave(1, 3)));
    ctrl.InsertUpdate_NotaImpostoItem(*escritos.back());
    Host_SetGanchoComando(anterior);
    EXPECT_EQ(enviados.filter(QRegularExpression("^prepare " + nome + " ")).size(), 1);
    for (int seq : {1, 2, 3}) {
        auto esperado = escritos[static_cast<std::size_t>(seq - 1)]->Clone();
        esperado->PartilhaICMS.reset();  // a purchase-side note keeps no sharing
        comparaItens(*ctrl.get_NotaImpostoItem(chave(1, seq)), *esperado);
    }
}

// The server parses every value of an EXECUTE: the whole item's write carries the key's values
// once, not once per row, and every row still lands under the item's key.
TEST_F(NotaImpostoCTRLTest, GravacaoPreparadaLevaCadaValorDaChaveUmaVez) {
    QStringList enviados;
    const Host_GanchoComando anterior =
        Host_SetGanchoComando([&](const Host_Comando& c) { enviados << c.texto(); });
    const auto k = chave(1, 5, 3141592);
    auto item = itemCompleto(k);
    ctrl.InsertUpdate_NotaImpostoItem(*item);
    Host_SetGanchoComando(anterior);
    const QStringList execucoes = enviados.filter(QRegularExpression("^execute mrq_nota_imposto_grava_"));
    ASSERT_EQ(execucoes.size(), 1);
    EXPECT_EQ(execucoes[0].count(QStringLiteral("3141592")), 1) << execucoes[0].toStdString();
    EXPECT_EQ(execucoes[0].count(QStringLiteral("987654321012")), 1) << execucoes[0].toStdString();
    for (const QString& t : itemteste::kTabelas) {
        const QString nota = t.endsWith("inf2") ? t.left(3) + "_nota" : QStringLiteral("lct_nota");
        const QString sql = "select count(*) from " + t + " where " + nota + " = 3141592";
        EXPECT_EQ(mrqtest::queryValue(sql).toInt(), linhas(t)) << t.toStdString();
    }
    auto esperado = item->Clone();
    esperado->PartilhaICMS.reset();  // a purchase-side note keeps no sharing
    comparaItens(*ctrl.get_NotaImpostoItem(k), *esperado);
}

// The whole-item read finds the entries of a series written in another case or with trailing
// blanks, as each kind's own read does, and gives the series as stored.
TEST_F(NotaImpostoCTRLTest, ItemLidoPelaSerieSemCaixaNemBrancosNoFim) {
    auto k = chave(0);
    k.lct_serie = QStringLiteral("ab");
    auto item = itemCompleto(k);
    ctrl.InsertUpdate_NotaImpostoItem(*item);
    for (const char* serie : {"ab", "AB", "aB  "}) {
        SCOPED_TRACE(serie);
        auto lida = k;
        lida.lct_serie = QString::fromLatin1(serie);
        const auto inteiro = ctrl.get_NotaImpostoItem(lida);
        ASSERT_TRUE(inteiro->CFOP && inteiro->ICMS && inteiro->PartilhaICMS && inteiro->AjusteICMS);
        EXPECT_EQ(inteiro->CFOP->Chave.lct_serie, QStringLiteral("ab"));
        EXPECT_EQ(inteiro->AjusteICMS->Chave.lct_serie, QStringLiteral("ab"));
        EXPECT_TRUE(*inteiro->ICMS == *ctrl.get_LctoICMS(lida));
    }
    auto outra = k;
    outra.lct_serie = QStringLiteral("abc");
    const auto nada = ctrl.get_NotaImpostoItem(outra);
    EXPECT_FALSE(nada->CFOP || nada->ICMS || nada->PartilhaICMS || nada->Terceiros);
}

// Items of two shapes in turn (one without some entries): each is written through the statement
// prepared for its own shape, the one its shape had before, and reads back as it was.
TEST_F(NotaImpostoCTRLTest, GravacaoPreparadaDeFormasAlternadas) {
    QStringList enviados;
    const Host_GanchoComando anterior =
        Host_SetGanchoComando([&](const Host_Comando& c) { enviados << c.texto(); });
    std::vector<std::unique_ptr<TNI_NotaImposto_Item>> escritos;
    for (int seq : {1, 2, 3, 4}) {
        escritos.push_back(itemCompleto(chave(2, seq)));
        if (seq % 2 == 0) {
            escritos.back()->FCP.reset();
            escritos.back()->Desoneracao.reset();
        }
        ctrl.InsertUpdate_NotaImpostoItem(*escritos.back());
    }
    Host_SetGanchoComando(anterior);
    const QStringList execucoes = enviados.filter(QRegularExpression("^execute mrq_nota_imposto_grava_"));
    ASSERT_EQ(execucoes.size(), 4);
    const auto nome = [&](int i) { return execucoes[i].section(' ', 1, 1); };
    EXPECT_NE(nome(0), nome(1));
    EXPECT_EQ(nome(2), nome(0));
    EXPECT_EQ(nome(3), nome(1));
    for (int seq : {1, 2, 3, 4}) {
        SCOPED_TRACE(seq);
        auto esperado = escritos[static_cast<std::size_t>(seq - 1)]->Clone();
        esperado->PartilhaICMS.reset();  // a transfer keeps no sharing
        comparaItens(*ctrl.get_NotaImpostoItem(chave(2, seq)), *esperado);
    }
}

}  // namespace
