// The tax-entry tables on the real server: every kind written, read back equal and deleted by item
// key; upserts, sequence 0 and the note family in deletes and reads; the forms of the written
// values; the derived taxation kind of the CFOP row and the side tables of PIS/COFINS, extras,
// sharing and the supplier's item data.
#include <gtest/gtest.h>

#include <functional>

#include "platform/host/dk_cmyf.h"
#include "tax/NotaImpostoDAO.h"
#include "tax/tests/ItemTeste.h"

using itemteste::chave;
using itemteste::linhas;

namespace {

// Exercises the tax-entry DAO against the database selected by mrqtest::useDatabase, with one DAO
// built on kCanalDao serving every call of a test. The fixture empties every item table before
// each test, so each row count a test checks comes only from its own writes. The case table pairs
// each entry kind with its item slot and its write, read and delete methods through idaEVolta,
// which checks the row counts of the kind's tables after each step. The remaining tests each pin
// one rule: upserts that replace, sequence matching, rates with four places, adjustment operators,
// the derived CFOP taxation kind, and the side tables.
constexpr int kCanalDao = 1;

class NotaImpostoDAOTest : public ::testing::Test {
protected:
    // Clearing itemteste::kTabelas here is what lets the later checks use absolute counts such as
    // 2, 1 and 0.
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables(itemteste::kTabelas);
    }
    // Constructed once per test; each write, read and delete in that test goes through this
    // instance.
    TNotaImpostoDAO dao{kCanalDao};
};

// One kind of entry: the note family of its key, the tables where its row lands, and the round trip
// through the DAO's write, read and delete of that kind.
struct Caso {
    // Label handed to SCOPED_TRACE, so a failure names the kind being checked.
    const char* nome;
    // Note family passed to chave() for the item's key; the PisCofins cases show that family 0
    // writes to vdainf2, 1 to cprinf2, 2 to trninf2, and 3 to no side table.
    int baseOper;
    // Each table the kind's write adds a row to; the round trip expects 2, then 1, then 0 rows in
    // each of them.
    QStringList tabelas;
    // Built by idaEVolta; it receives its own case so that it can count rows in the case's tables.
    std::function<void(TNotaImpostoDAO&, TNI_NotaImposto_Item&, const Caso&)> roda;
};

// What the read gives back that differs from what was written.
template <typename E>
using Ajuste = std::function<void(E&)>;

// Builds the round trip for one kind from a pointer to the item's shared_ptr slot and three DAO
// member functions; the slot is dereferenced, so it must already be filled. The closure writes the
// entry and a copy at sequence 3, reads the first back and compares it, deletes it by its exact
// key, and then deletes the whole note with sequence 0.
template <typename E, typename K>
std::function<void(TNotaImpostoDAO&, TNI_NotaImposto_Item&, const Caso&)> idaEVolta(
    std::shared_ptr<E> TNI_NotaImposto_Item::*slot, void (TNotaImpostoDAO::*grava)(const E&),
    std::shared_ptr<E> (TNotaImpostoDAO::*le)(const K&), void (TNotaImpostoDAO::*apaga)(const K&),
    Ajuste<E> ajuste = {}) {
    return [=](TNotaImpostoDAO& dao, TNI_NotaImposto_Item& item, const Caso& caso) {
        // The entry as filled for the case; its key supplies the note used in every later step.
        const E escrito = *(item.*slot);
        (dao.*grava)(escrito);
        // A second item of the same note, which a delete of the first must leave alone.
        E outro = escrito;
        // Keys from chave() carry sequence 2 (see the trninf2 row in the PIS/COFINS test), so 3 is
        // a distinct item of the same note.
        outro.Chave.lct_seq = 3;
        (dao.*grava)(outro);
        // Two rows per table show the second write added a row instead of overwriting the first,
        // because the two keys differ only in sequence.
        for (const QString& t : caso.tabelas) EXPECT_EQ(linhas(t), 2) << t.toStdString();

        E esperado = escrito;
        // Patches in the fields the read derives or drops; without ajuste the read must equal the
        // write exactly under the entry's operator==.
        if (ajuste) ajuste(esperado);
        const auto lido = (dao.*le)(escrito.Chave);
        ASSERT_TRUE(lido);
        EXPECT_TRUE(*lido == esperado);

        (dao.*apaga)(escrito.Chave);
        // After the delete by full item key, the read returns an empty pointer, not a default
        // entry.
        EXPECT_FALSE((dao.*le)(escrito.Chave));
        for (const QString& t : caso.tabelas) EXPECT_EQ(linhas(t), 1) << t.toStdString();
        // The delete matched the sequence exactly, so the sibling at sequence 3 is still readable.
        ASSERT_TRUE((dao.*le)(outro.Chave));

        // Sequence 0 deletes every item of the note.
        K nota = escrito.Chave;
        // Sequence 0 in a delete widens it to the whole note; all tables reaching 0 shows the
        // sibling went too.
        nota.lct_seq = 0;
        (dao.*apaga)(nota);
        for (const QString& t : caso.tabelas) EXPECT_EQ(linhas(t), 0) << t.toStdString();
    };
}

using D = TNotaImpostoDAO;
using I = TNI_NotaImposto_Item;

// Runs every kind in one test without clearing tables between cases, so each round trip must leave
// the store empty before the next one starts.
TEST_F(NotaImpostoDAOTest, CadaTipoGravaLeIgualEApagaPelaChaveDoItem) {
    // Base-operation numbers follow the families named in the PisCofins cases: 0 for sale, 1 for
    // purchase, 2 for transfer and 3 for complementary NF-e.
    const std::vector<Caso> casos = {
        {"Terceiros",
         1,
         {"nfelctterceiros"},
         idaEVolta(&I::Terceiros, &D::InsertUpdate_LctoTerceiros, &D::get_LctoTerceiros,
                   &D::Delete_LctoTerceiros)},
        // Alone in the item, a CST 90 reads as "other" (5); its stored value is not kept.
        {"CFOP",
         0,
         {"lctcfop"},
         idaEVolta<TNI_LctoCFOP, TNI_ChaveItem>(&I::CFOP, &D::InsertUpdate_LctoCFOP, &D::get_LctoCFOP,
                                                &D::Delete_LctoCFOP,
                                                [](TNI_LctoCFOP& e) { e.old_lct_tipo_tributacao = 5; })},
        {"PisCofins venda",
         0,
         {"lctpc", "vdainf2"},
         idaEVolta(&I::PisCofins, &D::InsertUpdate_LctoPisCofins, &D::get_LctoPisCofins,
                   &D::Delete_LctoPisCofins)},
        {"PisCofins compra",
         1,
         {"lctpc", "cprinf2"},
         idaEVolta(&I::PisCofins, &D::InsertUpdate_LctoPisCofins, &D::get_LctoPisCofins,
                   &D::Delete_LctoPisCofins)},
        {"PisCofins transferencia",
         2,
         {"lctpc", "trninf2"},
         idaEVolta(&I::PisCofins, &D::InsertUpdate_LctoPisCofins, &D::get_LctoPisCofins,
                   &D::Delete_LctoPisCofins)},
        {"PisCofins NF-e complementar",
         3,
         {"lctpc"},
         idaEVolta(&I::PisCofins, &D::InsertUpdate_LctoPisCofins, &D::get_LctoPisCofins,
                   &D::Delete_LctoPisCofins)},
        {"ICMS",
         2,
         {"lcticms"},
         idaEVolta(&I::ICMS, &D::InsertUpdate_LctoICMS, &D::get_LctoICMS, &D::Delete_LctoICMS)},
        {"FCP",
         0,
         {"lctfcp"},
         idaEVolta(&I::FCP, &D::InsertUpdate_LctoFCP, &D::get_LctoFCP, &D::Delete_LctoFCP)},
        {"ICMSST",
         1,
         {"lcticmsst"},
         idaEVolta(&I::ICMSST, &D::InsertUpdate_LctoICMSST, &D::get_LctoICMSST, &D::Delete_LctoICMSST)},
        {"FCPST",
         2,
         {"lctfcpst"},
         idaEVolta(&I::FCPST, &D::InsertUpdate_LctoFCPST, &D::get_LctoFCPST, &D::Delete_LctoFCPST)},
        {"ICMSSTRet",
         1,
         {"lcticmsstret"},
         idaEVolta(&I::ICMSSTRet, &D::InsertUpdate_LctoICMSSTRet, &D::get_LctoICMSSTRet,
                   &D::Delete_LctoICMSSTRet)},
        {"FCPSTRet",
         0,
         {"lctfcpstret"},
         idaEVolta(&I::FCPSTRet, &D::InsertUpdate_LctoFCPSTRet, &D::get_LctoFCPSTRet,
                   &D::Delete_LctoFCPSTRet)},
        {"Desoneracao",
         3,
         {"lctdesoneracao"},
         idaEVolta(&I::Desoneracao, &D::InsertUpdate_LctoDesoneracao, &D::get_LctoDesoneracao,
                   &D::Delete_LctoDesoneracao)},
        {"ServicoISS",
         0,
         {"lctiss"},
         idaEVolta(&I::ServicoISS, &D::InsertUpdate_LctoISS, &D::get_LctoISS, &D::Delete_LctoISS)},
        {"AjusteICMS",
         1,
         {"lctajusteicms"},
         idaEVolta(&I::AjusteICMS, &D::InsertUpdate_LctoAjusteICMS, &D::get_LctoAjusteICMS,
                   &D::Delete_LctoAjusteICMS)},
        {"CreditoICMSSN",
         1,
         {"estlctcredsimples"},
         idaEVolta(&I::CreditoICMSSN, &D::InsertUpdate_LctoCreditoICMSSN, &D::get_LctoCreditoICMSSN,
                   &D::Delete_LctoCreditoICMSSN)},
        {"Extras compra",
         1,
         {"estlct6c"},
         idaEVolta(&I::Extras, &D::InsertUpdate_LctoExtras, &D::get_LctoExtras, &D::Delete_LctoExtras)},
        {"Extras transferencia",
         2,
         {"estlct4t"},
         idaEVolta(&I::Extras, &D::InsertUpdate_LctoExtras, &D::get_LctoExtras, &D::Delete_LctoExtras)},
        {"PartilhaICMS",
         0,
         {"partilhaicmsitens"},
         idaEVolta(&I::PartilhaICMS, &D::InsertUpdate_LctoPartilhaICMS, &D::get_LctoPartilhaICMS,
                   &D::Delete_LctoPartilhaICMS)},
        {"ICMSEfetivo",
         2,
         {"lcticmsefetivo"},
         idaEVolta(&I::ICMSEfetivo, &D::InsertUpdate_LctoICMSEfetivo, &D::get_LctoICMSEfetivo,
                   &D::Delete_LctoICMSEfetivo)},
        {"ICMSIsencao",
         1,
         {"lcticmsisencao"},
         idaEVolta(&I::ICMSIsencao, &D::InsertUpdate_LctoICMSIsencao, &D::get_LctoICMSIsencao,
                   &D::Delete_LctoICMSIsencao)},
        {"DesoneracaoST",
         0,
         {"lctdesoneracaost"},
         idaEVolta(&I::DesoneracaoST, &D::InsertUpdate_LctoDesoneracaoST, &D::get_LctoDesoneracaoST,
                   &D::Delete_LctoDesoneracaoST)},
        {"FCPDiferimento",
         1,
         {"lctfcpdiferimento"},
         idaEVolta(&I::FCPDiferimento, &D::InsertUpdate_LctoFCPDiferimento, &D::get_LctoFCPDiferimento,
                   &D::Delete_LctoFCPDiferimento)},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A new item for each case, so no entry carries over from the previous kind.
        TNI_NotaImposto_Item item(true);
        // Preenche fills the item's slots under the key of the case's family, which the round trip
        // then dereferences.
        itemteste::Preenche().item(item, chave(caso.baseOper));
        caso.roda(dao, item, caso);
        // Each round trip ends with its sequence-0 delete, so no item table may still hold a row
        // here.
        EXPECT_EQ(itemteste::linhasNoTotal(), 0);
    }
}

// Three writes under one key must end in one lcticms row that holds the last values.
TEST_F(NotaImpostoDAOTest, GravarSobreLancamentoExistenteSubstituiSemDuplicar) {
    TNI_LctoICMS icms;
    icms.Chave = chave(2);
    icms.lct_valor_bc = Currency::fromInteger(100), icms.lct_perc = Currency::fromInteger(18);
    icms.lct_valor_icms = Currency::fromInteger(18);
    dao.InsertUpdate_LctoICMS(icms);
    dao.InsertUpdate_LctoICMS(icms);  // the same values again: nothing changes, nothing raises
    icms.lct_valor_bc = Currency::fromInteger(200), icms.lct_valor_icms = Currency::fromInteger(36);
    // A non-amount field changes too, so the replacement covers more than the values.
    icms.lct_tipo_icms = 0;
    dao.InsertUpdate_LctoICMS(icms);
    // One row: the write matched the existing item key instead of adding a row.
    EXPECT_EQ(linhas("lcticms"), 1);
    // The read equals the third write in every field compared by operator==.
    EXPECT_TRUE(*dao.get_LctoICMS(icms.Chave) == icms);

    // The side table of PIS/COFINS is replaced too, not added to.
    TNI_LctoPisCofins pc;
    // chave(0) is the sale family, whose law code goes to vdainf2.
    pc.Chave = chave(0);
    pc.lct_base_pis = Currency::fromInteger(10), pc.codigo_lei_piscofins = 7;
    dao.InsertUpdate_LctoPisCofins(pc);
    pc.codigo_lei_piscofins = 8;
    dao.InsertUpdate_LctoPisCofins(pc);
    // Still one vdainf2 row after the second write, and it holds the newer code, 8.
    EXPECT_EQ(linhas("vdainf2"), 1);
    EXPECT_EQ(dao.get_LctoPisCofins(pc.Chave)->codigo_lei_piscofins, 8);
}

TEST_F(NotaImpostoDAOTest, SequenciaNaExclusaoENaLeitura) {
    // Sequences 0, 1 and 3 of one note, each with FCP value seq+1 (1, 2 and 4), so every row can
    // be told apart.
    for (int seq : {0, 1, 3}) {
        TNI_LctoFCP fcp;
        fcp.Chave = chave(0, seq);
        fcp.lct_valor_fcp = Currency::fromInteger(seq + 1);
        dao.InsertUpdate_LctoFCP(fcp);
    }
    // A read matches the sequence exactly, 0 included.
    EXPECT_EQ(dao.get_LctoFCP(chave(0, 0))->lct_valor_fcp, Currency::fromInteger(1));
    // No row exists at sequence 2, and the read does not fall back to a neighbouring item.
    EXPECT_FALSE(dao.get_LctoFCP(chave(0, 2)));

    // A negative sequence deletes nothing: all three rows stay.
    dao.Delete_LctoFCP(chave(0, -1));
    EXPECT_EQ(linhas("lctfcp"), 3);
    // Sequence 3 removes only its own row, leaving sequences 0 and 1.
    dao.Delete_LctoFCP(chave(0, 3));
    EXPECT_EQ(mrqtest::queryColumn("select lct_seq from lctfcp order by lct_seq"), QStringList({"0", "1"}));
    // Another note family, participant or series is another note.
    auto outra = chave(0, 0);
    // Same note number and sequence, but family 1, so nothing of family 0 is touched.
    outra.lct_base_oper = 1;
    dao.Delete_LctoFCP(outra);
    outra = chave(0, 0);
    // Series "2" against the stored "1" misses as well.
    outra.lct_serie = "2";
    dao.Delete_LctoFCP(outra);
    // Both mismatching deletes left the two rows in place.
    EXPECT_EQ(linhas("lctfcp"), 2);
    // With a matching note, sequence 0 removes the rows at 0 and 1 together.
    dao.Delete_LctoFCP(chave(0, 0));
    EXPECT_EQ(linhas("lctfcp"), 0);
}

// Checks how values are stored: rates keep their four places unrounded, and the blank-code marker
// is stored and read as empty text.
TEST_F(NotaImpostoDAOTest, FormasDosValoresGravados) {
    TNI_LctoICMSST st;
    st.Chave = chave(1);
    st.lct_mva_st = Currency::fromRaw(411234);       // 41.1234
    st.lct_perc_icms_st = Currency::fromRaw(10050);  // 1.005: written with its four places, not rounded
    dao.InsertUpdate_LctoICMSST(st);
    const auto lidoST = dao.get_LctoICMSST(st.Chave);
    EXPECT_EQ(lidoST->lct_mva_st, Currency::fromRaw(411234));
    EXPECT_EQ(lidoST->lct_perc_icms_st, Currency::fromRaw(10050));

    TNI_LctoServicoISS iss;
    iss.Chave = chave(0);
    // Raw 20125 is 2.0125 with the four implied places of fromRaw.
    iss.lct_perc_iss = Currency::fromRaw(20125);
    dao.InsertUpdate_LctoISS(iss);
    EXPECT_EQ(dao.get_LctoISS(iss.Chave)->lct_perc_iss, Currency::fromRaw(20125));

    TNI_LctoICMSIsencao isencao;
    isencao.Chave = chave(0);
    // Raw 333333 is 33.3333, which must come back exactly rather than cut to fewer places.
    isencao.lct_perc_isencao_parcial = Currency::fromRaw(333333);
    dao.InsertUpdate_LctoICMSIsencao(isencao);
    EXPECT_EQ(dao.get_LctoICMSIsencao(isencao.Chave)->lct_perc_isencao_parcial, Currency::fromRaw(333333));

    TNI_LctoAjusteICMS ajuste;
    auto k = chave(0);
    // Adjustment entries take an adjustment key, built here from the item key with operator 13.
    ajuste.Chave.SetChaveItemToAjuste(&k, 13);
    ajuste.lct_cod_ajuste = "<EMBRANCO>";
    dao.InsertUpdate_LctoAjusteICMS(ajuste);
    // concat wraps the stored column in brackets, so "[]" shows it was stored as empty text.
    EXPECT_EQ(mrqtest::queryValue("select concat('[', lct_cod_ajuste, ']') from lctajusteicms"), "[]");
    EXPECT_EQ(dao.get_LctoAjusteICMS(ajuste.Chave)->lct_cod_ajuste, "");
}

// One rate of one kind of entry: written with four places under a key of the note family, the
// value read back.
using IdaEVoltaTaxa = std::function<Currency(TNotaImpostoDAO&, Currency)>;

// Returns a closure that writes one rate into a fresh entry under chave(baseOper), reads it back
// and returns that field, or raw -1 when the read finds nothing. Adjustment entries get their key
// through SetChaveItemToAjuste with the system operator, and all others copy the item key. The
// default family is 1, purchase, and the sharing cases pass 0 because purchase keeps no sharing.
template <typename E, typename K>
IdaEVoltaTaxa taxa(Currency E::*membro, void (TNotaImpostoDAO::*grava)(const E&),
                   std::shared_ptr<E> (TNotaImpostoDAO::*le)(const K&), int baseOper = 1) {
    return [=](TNotaImpostoDAO& dao, Currency valor) {
        E e;
        const TNI_ChaveItem k = chave(baseOper);
        // if constexpr drops the branch that does not apply when the template is instantiated, so
        // kinds without an adjustment key never compile the SetChaveItemToAjuste call.
        if constexpr (std::is_same_v<K, TNI_ChaveItemAjuste>)
            e.Chave.SetChaveItemToAjuste(&k, TNI_ChaveItemAjuste::kOperadorSistema);
        else
            e.Chave = k;
        e.*membro = valor;
        (dao.*grava)(e);
        const auto lido = (dao.*le)(e.Chave);
        // With -1 as the miss value, a missing row cannot match any raw value in the table.
        return lido ? (*lido).*membro : Currency::fromRaw(-1);
    };
}

// Rates come back with the four places their columns hold: a base reduction of 41.6667 %, a
// deferral of 33.3333 %, a Simples Nacional credit rate of 2.7845 %, a rate of 1.005 %.
TEST_F(NotaImpostoDAOTest, TaxasVoltamComAsQuatroCasas) {
    using ICMS = TNI_LctoICMS;
    using ST = TNI_LctoICMSST;
    using Isencao = TNI_LctoICMSIsencao;
    using PC = TNI_LctoPisCofins;
    using Partilha = TNI_LctoPartilhaICMS;
    const struct {
        const char* nome;
        IdaEVoltaTaxa ida;
        // Raw value with four implied places; for example, 416667 is 41.6667.
        std::int64_t bruto;
    } casos[] = {
        {"ICMS reducao", taxa(&ICMS::lct_perc_reducao_bc, &D::InsertUpdate_LctoICMS, &D::get_LctoICMS),
         416667},
        {"ICMS aliquota", taxa(&ICMS::lct_perc, &D::InsertUpdate_LctoICMS, &D::get_LctoICMS), 41234},
        {"ICMS diferimento", taxa(&ICMS::lct_perc_diferimento, &D::InsertUpdate_LctoICMS, &D::get_LctoICMS),
         333333},
        {"FCP", taxa(&TNI_LctoFCP::lct_perc_fcp, &D::InsertUpdate_LctoFCP, &D::get_LctoFCP), 10050},
        {"ST MVA", taxa(&ST::lct_mva_st, &D::InsertUpdate_LctoICMSST, &D::get_LctoICMSST), 411234},
        {"ST reducao", taxa(&ST::lct_perc_reducao_bc, &D::InsertUpdate_LctoICMSST, &D::get_LctoICMSST),
         416667},
        {"ST aliquota", taxa(&ST::lct_perc_icms_st, &D::InsertUpdate_LctoICMSST, &D::get_LctoICMSST), 10050},
        {"FCP-ST", taxa(&TNI_LctoFCPST::lct_perc_fcp_st, &D::InsertUpdate_LctoFCPST, &D::get_LctoFCPST),
         10050},
        {"ST retido",
         taxa(&TNI_LctoICMSSTRet::lct_perc_icms_st_ret, &D::InsertUpdate_LctoICMSSTRet,
              &D::get_LctoICMSSTRet),
         171234},
        {"FCP-ST retido",
         taxa(&TNI_LctoFCPSTRet::lct_perc_fcp_st_ret, &D::InsertUpdate_LctoFCPSTRet, &D::get_LctoFCPSTRet),
         10050},
        {"Simples",
         taxa(&TNI_LctoCreditoICMSSN::lct_aliq_cred_simples, &D::InsertUpdate_LctoCreditoICMSSN,
              &D::get_LctoCreditoICMSSN),
         27845},
        {"Efetivo",
         taxa(&TNI_LctoICMSEfetivo::lct_aliquota, &D::InsertUpdate_LctoICMSEfetivo, &D::get_LctoICMSEfetivo),
         182345},
        {"Isencao aliquota",
         taxa(&Isencao::lct_perc_icms, &D::InsertUpdate_LctoICMSIsencao, &D::get_LctoICMSIsencao), 123456},
        {"Isencao parcial",
         taxa(&Isencao::lct_perc_isencao_parcial, &D::InsertUpdate_LctoICMSIsencao, &D::get_LctoICMSIsencao),
         333333},
        {"Ajuste",
         taxa(&TNI_LctoAjusteICMS::lct_aliq_icms, &D::InsertUpdate_LctoAjusteICMS, &D::get_LctoAjusteICMS),
         41234},
        {"FCP diferimento",
         taxa(&TNI_LctoFCPDiferimento::lct_perc_diferimento, &D::InsertUpdate_LctoFCPDiferimento,
              &D::get_LctoFCPDiferimento),
         333333},
        {"PIS", taxa(&PC::lct_perc_pis, &D::InsertUpdate_LctoPisCofins, &D::get_LctoPisCofins), 16525},
        {"COFINS", taxa(&PC::lct_perc_cofins, &D::InsertUpdate_LctoPisCofins, &D::get_LctoPisCofins), 76025},
        {"Partilha percentual",
         taxa(&Partilha::lct_perc_partilha_uf_destino, &D::InsertUpdate_LctoPartilhaICMS,
              &D::get_LctoPartilhaICMS, 0),
         333333},
        {"Partilha aliquota",
         taxa(&Partilha::lct_aliq_icms_uf_destino, &D::InsertUpdate_LctoPartilhaICMS,
              &D::get_LctoPartilhaICMS, 0),
         171234},
        {"Partilha FCP",
         taxa(&Partilha::lct_aliq_fundo_pobreza, &D::InsertUpdate_LctoPartilhaICMS, &D::get_LctoPartilhaICMS,
              0),
         10050},
    };
    // Tables are not cleared between cases, so cases of the same kind share a key and overwrite
    // one another through the upsert.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Raw in must equal raw out, so any rounding to fewer places fails the case.
        EXPECT_EQ(caso.ida(dao, Currency::fromRaw(caso.bruto)), Currency::fromRaw(caso.bruto));
    }
}

TEST_F(NotaImpostoDAOTest, AjustesPorOperador) {
    const auto k = chave(1);
    // Two adjustment rows of one item differ only in operator, 5 and 13, and each row's code text
    // is its operator.
    for (std::uint8_t op : {5, 13}) {
        TNI_LctoAjusteICMS a;
        a.Chave.SetChaveItemToAjuste(&k, op);
        a.lct_cod_ajuste = QString::number(op);
        dao.InsertUpdate_LctoAjusteICMS(a);
    }
    // The read does not look at the operator: one entry, with its row's operator.
    TNI_ChaveItemAjuste qualquer;
    // Operator 99 matches no row, yet the read still finds one.
    qualquer.SetChaveItemToAjuste(&k, 99);
    const auto lido = dao.get_LctoAjusteICMS(qualquer);
    ASSERT_TRUE(lido);
    // Which of the two rows comes back is left open; the check only requires the code to match
    // that row's own operator.
    EXPECT_EQ(lido->lct_cod_ajuste, QString::number(lido->Chave.Get_Operador()));

    TNI_ChaveItemAjuste sistema;
    sistema.SetChaveItemToAjuste(&k, 13);
    // Deleting with operator 13 leaves only operator 5's row, so the delete does match on the
    // operator.
    dao.Delete_LctoAjusteICMS(sistema);
    EXPECT_EQ(mrqtest::queryColumn("select lct_operador from lctajusteicms"), QStringList({"5"}));
    TNI_LctoAjusteICMS de13;
    de13.Chave.SetChaveItemToAjuste(&k, 13);
    dao.InsertUpdate_LctoAjusteICMS(de13);
    // The key converted by CastChaveNotaToChaveNotaAjuste removes both remaining rows, those with
    // operators 5 and 13.
    dao.Delete_LctoAjusteICMS(dao.CastChaveNotaToChaveNotaAjuste(k));
    EXPECT_EQ(linhas("lctajusteicms"), 0);
}

// ---- the CFOP row's taxation kind -------------------------------------------------------------

TEST_F(NotaImpostoDAOTest, TipoDeTributacaoDerivadoDaLinhaCFOP) {
    struct Linha {
        const char* nome;
        int cfop;
        int cst;
        QStringList outras;  // the item's other rows
        // Expected old_lct_tipo_tributacao after the read.
        int tipo;
    };
    // Worked rows: CFOP 5933 with CST 40 gives 4 with an ISS row on the item and 2 without; CST 90
    // gives 8 with exemption and ICMS rows, 0 with ICMS alone, and 5 with no other rows.
    const Linha linhas[] = {
        {"serviço 5933 CST 40 com ISS", 5933, 40, {"lctiss"}, 4},
        {"5933 CST 40 sem ISS", 5933, 40, {}, 2},
        {"serviço 1933 CST 400 com ISS", 1933, 400, {"lctiss"}, 4},
        {"serviço 6933 CST 90 com ISS", 6933, 90, {"lctiss"}, 4},
        {"CST 90 com isenção e ICMS", 5102, 90, {"lcticmsisencao", "lcticms"}, 8},
        {"CST 90 só com ICMS", 5102, 90, {"lcticms"}, 0},
        {"CSOSN 900 só com FCP-ST retido", 5102, 900, {"lctfcpstret"}, 0},
        {"CST 90 sem outras linhas", 5102, 90, {}, 5},
        {"CST 51", 5102, 51, {"lcticms"}, 5},
        {"CST 00", 5102, 0, {}, 0},
        {"CSOSN 102", 5102, 102, {}, 0},
        {"CST 60", 5405, 60, {}, 1},
        {"CSOSN 500", 5405, 500, {}, 1},
        {"CST 41", 5102, 41, {}, 3},
        {"CSOSN 300", 5102, 300, {}, 2},
    };
    const auto k = chave(0);
    for (const Linha& l : linhas) {
        SCOPED_TRACE(l.nome);
        // Cleared for each row, because each row writes its CFOP and other rows under the same
        // keys.
        mrqtest::clearTables(itemteste::kTabelas);
        TNI_LctoCFOP cfop;
        cfop.Chave = k;
        cfop.lct_cfop_lcto = static_cast<std::int16_t>(l.cfop);
        cfop.lct_cst_csosn = static_cast<std::int16_t>(l.cst);
        dao.InsertUpdate_LctoCFOP(cfop);
        // A row of the same note but of another item does not count.
        auto outroItem = k;
        // Sequence 9 is a different item; its ISS row must not push any case into the value that a
        // same-item ISS row gives.
        outroItem.lct_seq = 9;
        TNI_LctoServicoISS issOutro;
        issOutro.Chave = outroItem;
        dao.InsertUpdate_LctoISS(issOutro);
        // Only the key columns are given, at sequence 2 to match chave()'s item, so the remaining
        // columns take their defaults.
        for (const QString& t : l.outras)
            mrqtest::execSql(
                "insert into " + t +
                " (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo_participante)"
                " values (12, 0, 3, 123456, '1', 2, 0)");
        const auto lido = dao.get_LctoCFOP(k);
        ASSERT_TRUE(lido);
        EXPECT_EQ(lido->old_lct_tipo_tributacao, l.tipo);
        // In every row of the table, the code field reads 0.
        EXPECT_EQ(lido->old_lct_cod_tributacao, 0);
    }
}

// ---- side tables -------------------------------------------------------------------------------

TEST_F(NotaImpostoDAOTest, CodigoDaLeiPisCofinsNaTabelaDoLado) {
    TNI_LctoPisCofins pc;
    pc.Chave = chave(2);
    pc.lct_base_pis = Currency::fromInteger(10), pc.codigo_lei_piscofins = 12;
    dao.InsertUpdate_LctoPisCofins(pc);
    // The side row carries the note key in trn_ columns, operation 0, and the law code as text.
    EXPECT_EQ(mrqtest::queryValue(
                  "select concat(trn_fg, '/', trn_tipo, '/', trn_nota, '/', trn_serie, '/', trn_seq, "
                  "'/', trn_operacao, '/', trn_str_info) from trninf2"),
              "12/3/123456/1/2/0/12");
    EXPECT_EQ(dao.get_LctoPisCofins(pc.Chave)->codigo_lei_piscofins, 12);

    // Other information rows of the item stay when its PIS/COFINS is deleted.
    mrqtest::execSql("insert into trninf2 values (12, 3, 123456, '1', 2, 1, 'outra')");
    dao.Delete_LctoPisCofins(pc.Chave);
    // Only operation 1 remains, so the delete removed just the operation-0 row.
    EXPECT_EQ(mrqtest::queryColumn("select trn_operacao from trninf2"), QStringList({"1"}));

    // Complementary NF-e: lctpc only, and the code reads 0.
    pc.Chave = chave(3);
    dao.InsertUpdate_LctoPisCofins(pc);
    EXPECT_EQ(linhas("lctpc"), 1);
    EXPECT_EQ(linhas("vdainf2") + linhas("cprinf2") + linhas("trninf2"), 1);
    // With no side table, the code reads 0.
    EXPECT_EQ(dao.get_LctoPisCofins(pc.Chave)->codigo_lei_piscofins, 0);

    // A sale whose information row is missing reads code 0.
    pc.Chave = chave(0);
    dao.InsertUpdate_LctoPisCofins(pc);
    // The side row is removed directly, leaving the lctpc row on its own.
    mrqtest::execSql("delete from vdainf2");
    const auto venda = dao.get_LctoPisCofins(pc.Chave);
    ASSERT_TRUE(venda);
    EXPECT_EQ(venda->codigo_lei_piscofins, 0);
    // The main row still reads normally; a missing side row only zeroes the code.
    EXPECT_EQ(venda->lct_base_pis, Currency::fromInteger(10));
}

TEST_F(NotaImpostoDAOTest, ExtrasEPartilhaSoNosLadosQueAsGuardam) {
    TNI_NotaImposto_Item item(true);
    itemteste::Preenche p;
    // Fills every slot under the sale key chave(0).
    p.item(item, chave(0));
    dao.InsertUpdate_LctoExtras(*item.Extras);  // sale side: no extras in the store
    EXPECT_FALSE(dao.get_LctoExtras(chave(0)));

    item.PartilhaICMS->Chave = chave(1);  // purchase side: no sharing
    dao.InsertUpdate_LctoPartilhaICMS(*item.PartilhaICMS);
    EXPECT_FALSE(dao.get_LctoPartilhaICMS(chave(1)));
    // Neither write left a row in any item table.
    EXPECT_EQ(itemteste::linhasNoTotal(), 0);

    // Transfer: freight, insurance and expenses kept, the other amounts read 0, participant 0.
    item.Extras->Chave = chave(2);
    // GNRE is set only to show that the transfer side drops it.
    item.Extras->lct_vlr_gnre = Currency::fromInteger(5);
    dao.InsertUpdate_LctoExtras(*item.Extras);
    const auto lido = dao.get_LctoExtras(chave(2));
    ASSERT_TRUE(lido);
    EXPECT_EQ(lido->Chave, chave(2));
    EXPECT_EQ(lido->lct_vlr_frete, item.Extras->lct_vlr_frete);
    EXPECT_EQ(lido->lct_vlr_despesa, item.Extras->lct_vlr_despesa);
    EXPECT_EQ(lido->lct_vlr_gnre, Currency());
    EXPECT_EQ(lido->lct_vlr_fcp_st_dev, Currency());
}

TEST_F(NotaImpostoDAOTest, DadosDoItemDoFornecedor) {
    TNI_LctoTerceiros t;
    t.Chave = chave(1);
    // 150 characters are written; the read returns only the first 120.
    t.lct_nome_produto = QString(150, u'Ã');
    t.lct_cest = "01.003.00";
    // More than 1000 characters ending in a quote and a backslash, and the read must return them
    // unchanged.
    t.lct_info_adicional = QString(1000, u'i') + "'\\fim";
    dao.InsertUpdate_LctoTerceiros(t);
    const auto lido = dao.get_LctoTerceiros(t.Chave);
    ASSERT_TRUE(lido);
    EXPECT_EQ(lido->lct_nome_produto, QString(120, u'Ã'));
    // The code keeps its leading zero: only the dots go.
    EXPECT_EQ(lido->lct_cest, "0100300");
    EXPECT_EQ(lido->lct_info_adicional, t.lct_info_adicional);

    // An empty CEST stays empty once the dots are stripped.
    t.lct_cest.clear();
    dao.InsertUpdate_LctoTerceiros(t);
    EXPECT_EQ(dao.get_LctoTerceiros(t.Chave)->lct_cest, "");
}

TEST_F(NotaImpostoDAOTest, FalhaDeLeituraLevaOsDoisPrefixos) {
    // No number column of the store can hold text, so this case turns one into text.
    mrqtest::execSql("alter table lctfcp modify lct_perc_fcp varchar(10) not null default '0'");
    // A row whose now-text rate column holds 'x', under the same key values as chave(0).
    mrqtest::execSql("insert into lctfcp values (12, 0, 3, 123456, '1', 2, 0, 1, 'x', 1)");
    try {
        dao.get_LctoFCP(chave(0));
        // Reached only if the read did not throw.
        ADD_FAILURE() << "a column that is not a number must fail the read";
    } catch (const Exception& e) {
        // The message starts with the read method's prefix and then the converter's, so both
        // layers name themselves.
        EXPECT_TRUE(
            e.Message().startsWith("<TNotaImpostoDAO.get_LctoFCP> <TNotaImpostoDAO.TableToObject_LctoFCP> "))
            << e.Message().toStdString();
        // The message quotes the value that failed to convert.
        EXPECT_TRUE(e.Message().contains("'x'"));
    }
    // Runs after either branch, since ADD_FAILURE and EXPECT do not end the test; it restores the
    // decimal(15,4) column for the tests that follow.
    mrqtest::execSql("delete from lctfcp");
    mrqtest::execSql("alter table lctfcp modify lct_perc_fcp decimal(15,4) not null default 0");
}

}  // namespace
