// Entry notes on a real database: the counters a branch numbers itself, the header validation and
// posting with its pendencies and lock check, the header read back, the items with their fraction
// kinds and taxes, the information rows, the lists read back, and a forced failure that rolls
// everything back.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "documents/tests/NotaCompraTeste.h"
#include "documents/tests/NotaTransferenciaTeste.h"
#include "framework/TransacaoHost.h"
#include "masterdata/uClass_Filial.h"
#include "platform/services/central/ServidorCentralSeq.h"
#include "testing/Printers.h"

namespace {

using C = TOperacaoCompra;
using namespace notacompra;

// Every test starts after PreparaBase and, through gtest's TearDown, ends with
// Desfazer_TransacaoAberta, also when an assertion fails midway.
class CompraCapa : public ::testing::Test {
protected:
    void SetUp() override { PreparaBase(); }
    void TearDown() override { Desfazer_TransacaoAberta(); }
};

// ---- counters -----------------------------------------------------------------------------------

TEST_F(CompraCapa, CountersOfEachKindAreCreatedLockedAndStored) {
    struct Caso {
        C tipo;
        const char* tabela;
        const char* coluna;
    };
    // Kinds that share a column share a counter. The three transfer pre-entry kinds all use
    // seq_ult_requisicao in scfseq2. The two Mod01 kinds use seq_ult_nota_mu in scfseq.
    const Caso casos[] = {{C::CompraPorTransf, "scfseq2", "seq_ult_requisicao"},
                          {C::PreCompraPorTransf, "scfseq2", "seq_ult_requisicao"},
                          {C::PreCompraPedidoCpr, "scfseq2", "seq_ult_requisicao"},
                          {C::AjusteEntrada, "scfseq2", "seq_ult_ajuste_entrada"},
                          {C::Perdas, "scfseq2", "seq_ult_percas_vcto"},
                          {C::Bonificacao, "scfseq2", "seq_ult_bonificacao"},
                          {C::DevMerc, "scfseq2", "seq_ult_dev_mercadoria"},
                          {C::DevMercMod01, "scfseq", "seq_ult_nota_mu"},
                          {C::PerdasMod01, "scfseq", "seq_ult_nota_mu"}};
    TClass_Compra compra(1);
    // Each case stores the next value, 41, 42 and so on, so a read returning an earlier case's
    // counter would not match.
    int ultimo = 40;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.coluna);
        // Both tables are emptied for every case, so the first read always has to create the
        // branch's row.
        mrqtest::clearTables({"scfseq", "scfseq2"});
        {
            // The first read of a branch creates its row and answers 1.
            TransacaoHost t;
            EXPECT_EQ(compra.Get_SequenciaLcto(kFilial, c.tipo), 1);
            QString st = "x";
            // "x" is set beforehand so the empty result proves Set_SequenciaLcto cleared the
            // status on success.
            compra.Set_SequenciaLcto(kFilial, c.tipo, st, ++ultimo);
            EXPECT_EQ(st, "");
            // Committed so the check below, made from outside this transaction, can see the stored
            // value.
            t.Commit();
        }
        EXPECT_EQ(
            mrqtest::queryValue(QStringLiteral("select %1 from %2 where seq_fg=7").arg(c.coluna, c.tabela)),
            QString::number(ultimo));
        // Left open until the end of the case, so the read inside it keeps the counter row locked
        // during the nowait query.
        TransacaoHost t;
        EXPECT_EQ(compra.Get_SequenciaLcto(kFilial, c.tipo), ultimo);
        // Another terminal finds the row locked until this transaction ends (told at once, not after
        // waiting for the lock).
        EXPECT_THROW(
            mrqtest::queryValue(
                QStringLiteral("select %1 from %2 where seq_fg=7 for update nowait").arg(c.coluna, c.tabela)),
            std::runtime_error);
    }
}

TEST_F(CompraCapa, CounterEdgesAndKindsWithoutCounter) {
    TClass_Compra compra(1);
    // A stored value below 1 reads as 1.
    mrqtest::execSql("insert into scfseq2 (seq_fg, seq_ult_bonificacao) values (7, -5)");
    {
        TransacaoHost t;
        EXPECT_EQ(compra.Get_SequenciaLcto(kFilial, C::Bonificacao), 1);
    }
    // Storing for a branch whose row vanished writes the row.
    mrqtest::execSql("delete from scfseq2");
    {
        TransacaoHost t;
        QString st;
        // With no row for the branch, storing writes one rather than failing.
        compra.Set_SequenciaLcto(kFilial, C::DevMerc, st, 9);
        t.Commit();
    }
    EXPECT_EQ(mrqtest::queryValue("select seq_ult_dev_mercadoria from scfseq2 where seq_fg=7"), "9");

    // Kind 15: the branch series of kind LCTOMNLSP_S, without a series text.
    {
        TransacaoHost t;
        EXPECT_EQ(compra.Get_SequenciaLcto(kFilial, C::PercasVctoRICMSSP), 1) << "no series yet";
        QString st = "x";
        compra.Set_SequenciaLcto(kFilial, C::PercasVctoRICMSSP, st, 31);
        EXPECT_EQ(st, "");
        // In the same transaction the read returns the value just stored, 31.
        EXPECT_EQ(compra.Get_SequenciaLcto(kFilial, C::PercasVctoRICMSSP), 31);
    }
    // Compra, OutrasEntradas and EntradaEscritaFiscal have no counter; reading one raises an
    // Exception whose message starts with the method tag.
    for (C sem : {C::Compra, C::OutrasEntradas, C::EntradaEscritaFiscal}) {
        try {
            compra.Get_SequenciaLcto(kFilial, sem);
            ADD_FAILURE() << "a kind without counter must raise";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith("<TClass_Compra.Get_SequenciaLcto>"))
                << e.Message().toStdString();
        }
    }
}

// ---- header -------------------------------------------------------------------------------------

TEST_F(CompraCapa, HeaderValidationTakesTheFirstComplaint) {
    struct Caso {
        const char* nome;
        std::function<void(TReg_ESTLCT1c&)> muda;
        QString esperado;
    };
    const QString falta = QStringLiteral("Falta informar %1");
    // Each case changes one field of a complete Capa(), so the result is that field's complaint or
    // none. 999999999 passes while 1000000000 is refused. The two ICMS kinds accept a zero value.
    // Modelo "1" needs no NF-e key, but PreCompraMnl does.
    const Caso casos[] = {
        {"completo", [](TReg_ESTLCT1c&) {}, ""},
        {"filial", [](TReg_ESTLCT1c& c) { c.FG = 0; }, falta.arg("FILIAL")},
        {"nota", [](TReg_ESTLCT1c& c) { c.Nota = -1; }, falta.arg("NOTA")},
        {"série em branco", [](TReg_ESTLCT1c& c) { c.Serie = "  "; }, falta.arg("SÉRIE DA NOTA")},
        {"filial origem", [](TReg_ESTLCT1c& c) { c.FGOrigem = 0; }, falta.arg("FILIAL ORIGEM")},
        {"nove dígitos", [](TReg_ESTLCT1c& c) { c.Nota = 999999999; }, ""},
        {"dez dígitos", [](TReg_ESTLCT1c& c) { c.Nota = 1000000000; },
         "Número da nota está maior que 9 caracteres"},
        {"valor zero", [](TReg_ESTLCT1c& c) { c.ValorNota = Currency(); }, falta.arg("VALOR DA NOTA")},
        {"ICMS M1 valor zero",
         [](TReg_ESTLCT1c& c) {
             c.Tipo = C::EntradaICMSMod01;
             c.ValorNota = Currency();
         },
         ""},
        {"ICMS NF-e valor zero",
         [](TReg_ESTLCT1c& c) {
             c.Tipo = C::EntradaICMSNFe;
             c.ValorNota = Currency();
         },
         ""},
        {"fornecedor", [](TReg_ESTLCT1c& c) { c.Fornecedor = 0; }, falta.arg("CODIGO FORNECEDOR")},
        {"NF-e sem chave", [](TReg_ESTLCT1c& c) { c.ChaveNFe = "   "; }, falta.arg("CHAVE DA NF-E")},
        {"pré-compra NF-e sem chave",
         [](TReg_ESTLCT1c& c) {
             c.Tipo = C::PreCompraMnl;
             c.ChaveNFe.clear();
         },
         falta.arg("CHAVE DA NF-E")},
        {"modelo 1 sem chave",
         [](TReg_ESTLCT1c& c) {
             c.Modelo = "1";
             c.ChaveNFe.clear();
         },
         ""},
        {"devolução MU modelo 55", [](TReg_ESTLCT1c& c) { c.Tipo = C::DevMercMod01; },
         "Modelo da nota fiscal (55) não condiz com o tipo de nota lançado (Devolução de Mercadoria MU)."},
    };
    TClass_Compra compra(1);
    for (const Caso& c : casos) {
        // A fresh header for each case, so changes never accumulate across cases.
        TReg_ESTLCT1c capa = Capa();
        c.muda(capa);
        EXPECT_EQ(compra.Valida_InformacaoCapa(capa), c.esperado) << c.nome;
    }
    // A refused header writes nothing.
    TReg_ESTLCT1c capa = Capa();
    capa.Fornecedor = 0;
    QString st;
    // The refusal comes back in st and estlct1c stays empty.
    compra.Lancar_CapaNota_Fiscal(capa, false, st, true);
    EXPECT_EQ(st, falta.arg("CODIGO FORNECEDOR"));
    EXPECT_EQ(mrqtest::queryValue("select count(*) from estlct1c"), "0");
}

// The estlct1c and estlct4c rows of Capa() posted with the relief in the discount.
QString linha1c(const char* tipo, const char* desconto) {
    return QStringLiteral(
               "7|%1|4321|500|01|2026-12-10|2026-12-08|1102|123.45|100.00|20.00|18.00|40.00|5.00|1.2345|6.50|"
               "3.00|2|"
               "DUP-9 d'Água|JOÃO|10:04:09|5|51|6|1.50|<null>|0|120.00|12|0|%2|1|4|55|2026-12-11")
        .arg(QLatin1String(tipo), QLatin1String(desconto));
}
// The estlct4c extension row ends with the complementary text, 300 'x' and " fim", stored without
// truncation.
QString linha4c(const char* tipo) {
    return QStringLiteral(
               "7|%1|4321|500|01|1.50|2.50|2|3.50|4.50|5.50|3|35261212345678000190550010000043211000043210|1|"
               "2|100.00|"
               "18.00|2.50|100.00|2.00|1.00|7.00|8.00|9.00|11.00|130.00|13.00|14.00|15.00|")
               .arg(QLatin1String(tipo)) +
           QString(300, QLatin1Char('x')) + QStringLiteral(" fim");
}

TEST_F(CompraCapa, HeaderIsPostedWithItsSumsAndPendenciesAndOnlyOnce) {
    TClass_Compra compra(1);
    // Snapshots before and after let the test prove that only the expected tables changed.
    const auto antes = notateste::Retrato();
    TransacaoHost t;
    QString st;
    // The last argument true adds the relief to the discount: 10.00 + 2.50 gives the 12.50
    // expected in linha1c.
    compra.Lancar_CapaNota_Fiscal(Capa(), false, st, true);
    ASSERT_EQ(st, "");
    t.Commit();
    EXPECT_EQ(compra.Get_TipoAtual(), 1);
    // ICMS 18.00 + FCP 2.00; ICMS-ST 4.00 + FCP-ST 1.00; discount 10.00 + relief 2.50.
    EXPECT_EQ(Linhas("estlct1c"), QStringList{linha1c("1", "12.50")});
    EXPECT_EQ(Linhas("estlct4c"), QStringList{linha4c("1")});
    // One pendency is queued for the note: operation 1027, keyed by its five key columns, for
    // branch 7.
    EXPECT_EQ(
        mrqtest::queryColumn("select concat_ws('|', k.ntk_operation, k.ntk_info_key, p.np_id_branch) from "
                             "nsu_to_key k join nsu_pendence p on p.np_nsu=k.ntk_nsu"),
        QStringList{"1027|<lct_fg=7><lct_tipo=1><lct_nota=4321><lct_cod_forn=500><lct_serie=01>|7"});
    // The accounting pendency of an entry note (operation 200) is one the accounting leaves out.
    EXPECT_EQ(mrqtest::queryValue("select count(*) from ppakey"), "0");
    // The tables the posting writes are removed from both snapshots before they are compared.
    auto depois = notateste::Retrato();
    for (const char* tabela : {"estlct1c", "estlct4c", "nsu_to_key", "nsu_pendence", "ppakey"})
        depois.remove(tabela);
    auto semTocadas = antes;
    for (const char* tabela : {"estlct1c", "estlct4c", "nsu_to_key", "nsu_pendence", "ppakey"})
        semTocadas.remove(tabela);
    EXPECT_EQ(depois, semTocadas) << "no other table changes";

    // The same note again: the stored posting date, nothing written.
    const auto registrado = notateste::Retrato();
    // Series "01" matches the stored form of the note posted with "1", so it counts as the same
    // note. st names the stored posting date, and the snapshot stays unchanged.
    TReg_ESTLCT1c outra = Capa();
    outra.Serie = "01";
    TransacaoHost t2;
    compra.Lancar_CapaNota_Fiscal(outra, false, st, true);
    EXPECT_EQ(st, "Nota para este fornecedor já Lançada em 10/12/2026");
    t2.Commit();
    EXPECT_EQ(notateste::Retrato(), registrado);
}

TEST_F(CompraCapa, ReliefOutOfTheDiscountKeepsTheDiscountAlone) {
    TClass_Compra compra(1);
    TReg_ESTLCT1c capa = Capa(C::Compra);
    QString st;
    // With false, lct_desconto holds the discount alone, 10.00.
    compra.Lancar_CapaNota_Fiscal(capa, false, st, false);
    ASSERT_EQ(st, "");
    EXPECT_EQ(mrqtest::queryValue("select lct_desconto from estlct1c"), "10.00");
}

TEST_F(CompraCapa, PendenciesFollowTheKind) {
    struct Caso {
        C tipo;
        const char* kv7;  // operation codes queued
    };
    // Bonificacao and EstornoDevolucao queue 1027 and DevMercNFe queues 1028; the other three
    // kinds queue nothing. Modelo "1" lets every kind post without an NF-e key.
    const Caso casos[] = {{C::Bonificacao, "1027"},      {C::DevMercNFe, "1028"},
                          {C::EstornoDevolucao, "1027"}, {C::EntradaEscritaFiscal, ""},
                          {C::AjusteEntrada, ""},        {C::PreCompraPorTransfNFe, ""}};
    TClass_Compra compra(1);
    int nota = 100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(TClass_Compra::Get_NomeTipo(c.tipo).toStdString());
        mrqtest::clearTables({"nsu_to_key", "nsu_pendence", "ppakey"});
        TReg_ESTLCT1c capa = Capa(c.tipo, ++nota);
        capa.Modelo = "1";
        QString st;
        compra.Lancar_CapaNota_Fiscal(capa, false, st, true);
        ASSERT_EQ(st, "");
        EXPECT_EQ(mrqtest::queryValue("select ifnull(group_concat(ntk_operation), '') from nsu_to_key"),
                  c.kv7);
        // One nsu_pendence row when an operation is queued, none otherwise.
        EXPECT_EQ(mrqtest::queryValue("select count(*) from nsu_pendence"), c.kv7[0] ? "1" : "0");
    }
}

TEST_F(CompraCapa, PreEntryWhoseTransferNeedsNoIntegrationQueuesNothing) {
    TClass_Compra compra(1);
    TReg_ESTLCT1c capa = Capa(C::CompraPorTransf);
    capa.Modelo = "1";
    // The transfer note names this entry (in the fixed-width key form) with operation 08, type "1".
    mrqtest::execSql(
        "insert into trninf1 (trn_fg, trn_tipo, trn_nota, trn_operacao, trn_str_info) values (12, 1, 88, "
        "8, '" +
        TClass_Compra::Get_ChaveNota(capa, true) + "')");
    mrqtest::execSql("update trninf1 set trn_tipo=1");
    QString st;
    compra.Lancar_CapaNota_Fiscal(capa, false, st, true);
    ASSERT_EQ(st, "");
    // CompraPorTransf is stored with lct_tipo 2.
    EXPECT_EQ(mrqtest::queryValue("select count(*) from estlct1c where lct_tipo=2"), "1");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from nsu_pendence"), "0");

    // Another type on that row: the pendencies are queued.
    mrqtest::execSql("update trninf1 set trn_tipo=2");
    // The number moves on so this is a new note rather than the duplicate check.
    capa.Nota += 1;
    compra.Lancar_CapaNota_Fiscal(capa, false, st, true);
    ASSERT_EQ(st, "");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from nsu_pendence"), "1");

    // A nine-digit number has no fixed-width key: the note is still posted, looked up by the other form.
    capa.Nota = 999999999;
    compra.Lancar_CapaNota_Fiscal(capa, false, st, true);
    EXPECT_EQ(st, "");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from estlct1c where lct_nota=999999999"), "1");
}

TEST_F(CompraCapa, CentralServerRefusalWritesNothing) {
    // ASSERT_GT requires iniciar to return a positive value before the server's porta() is used in
    // the address.
    mrqservices::ServidorCentralSeq servidor;
    ASSERT_GT(servidor.iniciar(), 0);
    ParametrosHost::Definir(ParametroHost::EnderecoServidorCentral,
                            QStringLiteral("http://127.0.0.1:%1/seq/").arg(servidor.porta()));
    // NF_EXIST from get_ids.php makes the posting refuse with the central-server message before
    // estlct1c is written. The single request sent carries idoperacao 20.
    servidor.responder("get_ids.php", "NF_EXIST");
    TClass_Compra compra(1);
    QString st;
    // The second argument true makes the posting ask the central server first.
    compra.Lancar_CapaNota_Fiscal(Capa(), true, st, true);
    EXPECT_EQ(st,
              "Registro ja localizado no servidor central(WEB). Filial 7 nota 4321 serie 1 fornecedor 500");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from estlct1c"), "0");
    ASSERT_EQ(servidor.requisicoes().size(), 1);
    EXPECT_EQ(servidor.requisicoes()[0].campo("idoperacao"), "20");

    // With NF_OK the same header posts and writes its row.
    servidor.responder("get_ids.php", "NF_OK");
    compra.Lancar_CapaNota_Fiscal(Capa(), true, st, true);
    EXPECT_EQ(st, "");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from estlct1c"), "1");
}

TEST_F(CompraCapa, HeaderReadsBackAsPosted) {
    TClass_Compra compra(1);
    QString st;
    const TReg_ESTLCT1c capa = Capa();
    compra.Lancar_CapaNota_Fiscal(capa, false, st, false);
    ASSERT_EQ(st, "");
    // A header converts to its key, which Consultar looks up.
    TReg_ChaveCompra chave = capa;
    compra.Consultar(chave, true, false, st);
    ASSERT_EQ(st, "");
    // Only one note matches the key, so isVariasNotas is false.
    EXPECT_FALSE(compra.isVariasNotas());
    const TReg_ESTLCT1c lido = compra.Get_RegistroCapa();
    EXPECT_EQ(lido.Serie, "01");
    EXPECT_EQ(lido.DataLancamento, capa.DataLancamento);
    EXPECT_EQ(lido.DataEmissaoNF, capa.DataEmissaoNF);
    // ICMS 18 is stored together with FCP 2, so it reads back as 20.
    EXPECT_EQ(lido.ValorICMS, Currency::fromInteger(20)) << "stored with the FCP";
    EXPECT_EQ(lido.ValorIPI, capa.ValorIPI);
    EXPECT_EQ(lido.Duplicata, capa.Duplicata);
    EXPECT_EQ(lido.TipoFrete, 2);
    EXPECT_EQ(lido.LP, 3);
    EXPECT_EQ(lido.DespesasFinanceiras, capa.DespesasFinanceiras);
    EXPECT_EQ(lido.DespesasAcessorias, capa.DespesasAcessorias);
    // The NF-e key is stored trimmed.
    EXPECT_EQ(lido.ChaveNFe, capa.ChaveNFe.trimmed());
    EXPECT_EQ(lido.OrigemLcto, 2);
    EXPECT_EQ(lido.ValorIPIDevolvido, capa.ValorIPIDevolvido);
    EXPECT_EQ(lido.InfoComplementar, capa.InfoComplementar) << "the long text whole";
    EXPECT_EQ(lido.DataEscrituracao, capa.DataEscrituracao);

    // Missing pieces of the key, and a note that is not there.
    TReg_ChaveCompra falta = chave;
    falta.Fornecedor = 0;
    compra.Consultar(falta, true, false, st);
    EXPECT_EQ(st, "Falta informar NOTA E/OU FORNECEDOR");
    falta = chave;
    falta.Serie = " ";
    compra.Consultar(falta, true, false, st);
    EXPECT_EQ(st, "Falta informar SÉRIE DA NOTA");
    falta = chave;
    falta.Nota = 1;
    compra.Consultar(falta, true, false, st);
    EXPECT_EQ(st, "<.EOF.>");
}

TEST_F(CompraCapa, OlderNotesWithoutExtensionTakeExpensesFromTheirInformation) {
    TClass_Compra compra(1);
    QString st;
    TReg_ESTLCT1c capa = Capa();
    compra.Lancar_CapaNota_Fiscal(capa, false, st, false);
    // Without the estlct4c row, the read falls back to zero expenses, LP 0, freight type 1 and
    // relief total -1.
    mrqtest::execSql("delete from estlct4c");
    compra.Consultar(capa, true, false, st);
    ASSERT_EQ(st, "");
    EXPECT_EQ(compra.Get_RegistroCapa().DespesasFinanceiras, Currency());
    EXPECT_EQ(compra.Get_RegistroCapa().LP, 0);
    EXPECT_EQ(compra.Get_RegistroCapa().TipoFrete, 1);
    EXPECT_EQ(compra.Get_RegistroCapa().DesoneracaoTotalNF, -1);

    // Information code 3 holding "12.50#LP:3" supplies the financial expenses, 12.50 (raw 125000),
    // and LP 3.
    mrqtest::execSql("insert into cprinf1 values (7, 1, 4321, 500, '01', 3, '12.50#LP:3')");
    compra.Consultar(capa, true, false, st);
    EXPECT_EQ(compra.Get_RegistroCapa().DespesasFinanceiras, Currency::fromRaw(125000));
    EXPECT_EQ(compra.Get_RegistroCapa().LP, 3);
}

TEST_F(CompraCapa, EitherTypeFindsTheKindOrCompraPorTransf) {
    TClass_Compra compra(1);
    QString st;
    // Note 10 is posted as PreCompraPorTransf and note 11 as CompraPorTransf.
    for (auto [tipo, nota] : {std::pair{C::PreCompraPorTransf, 10}, std::pair{C::CompraPorTransf, 11}}) {
        TReg_ESTLCT1c capa = Capa(tipo, nota);
        capa.Modelo = "1";
        compra.Lancar_CapaNota_Fiscal(capa, false, st, false);
        ASSERT_EQ(st, "");
    }
    TReg_ChaveCompra chave = Capa(C::PreCompraPorTransf, 10);
    for (int nota : {10, 11}) {
        chave.Nota = nota;
        // With the third argument true, the pre-entry key finds a note of either transfer kind;
        // with false only note 10, the PreCompraPorTransf one, is found.
        compra.Consultar(chave, true, true, st);
        EXPECT_EQ(st, "") << nota;
        compra.Consultar(chave, true, false, st);
        EXPECT_EQ(st, nota == 10 ? "" : "<.EOF.>") << nota;
    }
    EXPECT_EQ(compra.Get_RegistroCapa().Tipo, C::CompraPorTransf) << "the last note found is the type-2 one";
}

// ---- items and taxes ----------------------------------------------------------------------------

class CompraItens : public CompraCapa {
protected:
    // Each item test starts with Capa() posted without relief, and with the pendency tables
    // emptied so only the items' own pendencies remain.
    void SetUp() override {
        CompraCapa::SetUp();
        QString st;
        capa_ = Capa();
        compra_.Lancar_CapaNota_Fiscal(capa_, false, st, false);
        ASSERT_EQ(st, "");
        mrqtest::clearTables({"nsu_to_key", "nsu_pendence", "ppakey"});
    }
    // compra_ and capa_ are shared by every step of a test, and items and tax rows are posted
    // against capa_'s key.
    TClass_Compra compra_{1};
    TReg_ESTLCT1c capa_;
};

TEST_F(CompraItens, ItemValidationAndPostingRules) {
    struct Caso {
        const char* nome;
        std::function<void(TReg_ESTLCT2c&)> muda;
        QString esperado;
    };
    const QString erro = QStringLiteral("Erro ao lancar itens nota de compra 4321");
    // The quantity complaint names the product code after a \r. fromRaw(1000001) is 100.0001 %,
    // just over the limit. Without a product code the discount message names the supplier code and
    // barcode; with one, the product code and description.
    const Caso casos[] = {
        {"sem códigos",
         [](TReg_ESTLCT2c& i) {
             i.Produto = 0;
             i.ProdutoFornecedor = -1;
         },
         "Falta informar CODIGO PRODUTO/CÓDIGO PRODUTO FORNECEDOR"},
        {"quantidade", [](TReg_ESTLCT2c& i) { i.Quantidade = 0; },
         "Atenção! Falta informar QUANTIDADE PRODUTO\rVerifique a fração do produto com o código 100"},
        {"valor", [](TReg_ESTLCT2c& i) { i.ValorTotal = Currency(); },
         "Produto 100: o valor total não pode ser igual a ZERO"},
        {"sequência", [](TReg_ESTLCT2c& i) { i.Sequencia = 0; }, "Falta informar SEQUENCIAMENTO"},
        {"laboratório zerado", [](TReg_ESTLCT2c& i) { i.Laboratorio = 0; },
         erro + " laboratorio esta zerado.\rCódigo interno do produto: 100"},
        {"sem código, 100%",
         [](TReg_ESTLCT2c& i) {
             i.Produto = 0;
             i.CodigoBarras = "789";
             i.PercDesconto = Currency::fromInteger(100);
         },
         erro + ".\r\rPercentual de desconto do produto com código do fornecedor 9001 e código de barras 789 "
                "está inválido"},
        {"com código, acima de 100%", [](TReg_ESTLCT2c& i) { i.PercDesconto = Currency::fromRaw(1000001); },
         erro + ".\r\rPercentual de desconto do produto 100 DIPIRONA 500MG está inválido"},
    };
    for (const Caso& c : casos) {
        TReg_ESTLCT2c item = Item();
        c.muda(item);
        QString st;
        compra_.Lancar_ItensNota_Fiscal(capa_, item, st);
        EXPECT_EQ(st, c.esperado) << c.nome;
    }
    EXPECT_EQ(mrqtest::queryValue("select count(*) from estlct2c"), "0") << "a refused item writes nothing";

    // Exactly 100 % with a product code passes; so does a laboratory 0 on a note of another kind.
    TReg_ESTLCT2c item = Item();
    item.PercDesconto = Currency::fromInteger(100);
    QString st;
    compra_.Lancar_ItensNota_Fiscal(capa_, item, st);
    EXPECT_EQ(st, "");
    // A zero laboratory is refused for the first header's kind, but a Bonificacao note accepts it.
    TReg_ESTLCT1c bonificacao = Capa(C::Bonificacao, 77);
    compra_.Lancar_CapaNota_Fiscal(bonificacao, false, st, false);
    item.Laboratorio = 0;
    compra_.Lancar_ItensNota_Fiscal(bonificacao, item, st);
    EXPECT_EQ(st, "");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from estlct2c"), "2");
}

TEST_F(CompraItens, ItemRowsFractionKindAndProductPendency) {
    QString st;
    TReg_ESTLCT2c item = Item();
    // Twenty characters, of which estlct2c keeps the first thirteen.
    item.Lote = "ABCDEFGHIJKLMNOPQRST";
    compra_.Lancar_ItensNota_Fiscal(capa_, item, st);
    ASSERT_EQ(st, "");
    TReg_ESTLCT2c segundo = Item(2);
    // CFOP 0 is stored as <null>. Fraction kind 3 goes to estfracaolct, beside the first item's 2.
    segundo.CFOP = 0;
    segundo.TipoFracao = 3;
    compra_.Lancar_ItensNota_Fiscal(capa_, segundo, st);
    ASSERT_EQ(st, "");
    EXPECT_EQ(Linhas("estlct2c"),
              QStringList({"7|1|4321|500|01|1|100|9001|12|60.45|6.00|0.99|1.00|31|1|ABCDEFGHIJKLM|1102|1|12",
                           "7|1|4321|500|01|2|100|9002|12|60.45|6.00|0.99|1.00|31|1|L2026|<null>|1|12"}));
    EXPECT_EQ(Linhas("estfracaolct"), QStringList({"7|1|4321|500|01|1|2", "7|1|4321|500|01|2|3"}));
    // One pendency for the product, however many items carry it.
    EXPECT_EQ(mrqtest::queryColumn("select concat_ws('|', ntk_operation, ntk_info_key) from nsu_to_key"),
              QStringList{"1021|<cad_codigo=100>"});
    EXPECT_EQ(mrqtest::queryValue("select count(*) from nsu_pendence"), "1");

    // The fraction kind is replaced, not doubled.
    TReg_ESTFRACAOLCT f;
    // Writing the same key and sequence replaces that row's fraction kind, 3 → 1.
    TClass_Compra::Init_ESTFRACAOLCT(f);
    f.Chave = capa_;
    f.Sequencia = 2;
    f.TipoFracao = 1;
    compra_.Gravar_ESTFRACAOLCT(f, st);
    EXPECT_EQ(st, "");
    EXPECT_EQ(Linhas("estfracaolct"), QStringList({"7|1|4321|500|01|1|2", "7|1|4321|500|01|2|1"}));
}

TEST_F(CompraItens, TaxRowsAddTheFundsAndWriteTheirSatellitesOnlyWhenDue) {
    QString st;
    // Only the first tax record carries freight, GNRE, simples credit and Informacao3 77, so it
    // alone writes estlct6c, estlctcredsimples and cprinf2.
    compra_.Lancar_InfoTributoNota_Fiscal(capa_, Tributo(capa_), st);
    ASSERT_EQ(st, "");
    TReg_ESTLCT3c semExtras = Tributo(capa_, 2);
    semExtras.ValorFrete = semExtras.ValorGNRE = semExtras.ValorCredSimples = Currency();
    semExtras.Informacao3 = 0;
    semExtras.OrigemMercadoria = 6;
    compra_.Lancar_InfoTributoNota_Fiscal(capa_, semExtras, st);
    ASSERT_EQ(st, "");
    TReg_ESTLCT3c importado = Tributo(capa_, 3);
    importado.OrigemMercadoria = 1;
    importado.ValorFrete = importado.ValorGNRE = importado.ValorCredSimples = Currency();
    importado.Informacao3 = 0;
    compra_.Lancar_InfoTributoNota_Fiscal(capa_, importado, st);
    ASSERT_EQ(st, "");
    // The stored rate is 20.00, the ICMS rate with its FCP.
    EXPECT_EQ(
        Linhas("estlct3c"),
        QStringList({"7|1|4321|500|01|1|1|2|100.00|20.00|20.00|40.00|4.50|0|2|0.0000|1.2345|100.00|7.6000|50|"
                     "100.00|1.6500|50",
                     "7|1|4321|500|01|2|1|2|100.00|20.00|20.00|40.00|4.50|7|2|0.0000|1.2345|100.00|7.6000|50|"
                     "100.00|1.6500|50",
                     "7|1|4321|500|01|3|1|2|100.00|20.00|20.00|40.00|4.50|2|2|0.0000|1.2345|100.00|7.6000|50|"
                     "100.00|1.6500|50"}));
    EXPECT_EQ(Linhas("estlct6c"),
              QStringList{"7|1|4321|01|1|500|1.1000|0.0000|0.0000|0.0000|0.2500|0.0000|0.0000|"
                          "0.0000|0.0000|0.0000|0.0000"});
    EXPECT_EQ(Linhas("estlctcredsimples"), QStringList{"7|1|1|4321|01|1|500|1.2500|0.7500"});
    EXPECT_EQ(Linhas("cprinf2"), QStringList{"7|1|4321|01|1|500|3|77"});

    // ICMS 18 + FCP 2 reads back as 20 without the tax entries.
    compra_.Carregar_Lista_InfoTributoNF(capa_, false, st);
    ASSERT_EQ(st, "");
    ASSERT_EQ(compra_.Get_QtdeInfoTributo(), 3);
    TReg_ESTLCT3c lido;
    compra_.Get_InfoTributo(0, lido, st);
    EXPECT_EQ(lido.AliqICMS, Currency::fromInteger(20));
    EXPECT_EQ(lido.ValorST, Currency::fromRaw(45000));
    EXPECT_EQ(lido.CST, 2);
    EXPECT_EQ(lido.Informacao3, 77);
    EXPECT_EQ(lido.ValorFrete, Currency::fromRaw(11000));
    EXPECT_EQ(lido.ValorCredSimples, Currency::fromRaw(7500));
    EXPECT_EQ(lido.CSTPIS, 50);
    // Index 3 is past the three loaded records.
    compra_.Get_InfoTributo(3, lido, st);
    EXPECT_EQ(st, "<.EOF.>");
}

TEST_F(CompraItens, TaxRefusals) {
    struct Caso {
        const char* nome;
        std::function<void(TReg_ESTLCT3c&)> muda;
        QString esperado;
    };
    // A tax record has to carry its header's key. Its rate may not exceed 100 (100.0001 here).
    // Origin 9 is refused.
    const Caso casos[] = {
        {"outra nota", [](TReg_ESTLCT3c& t) { t.Nota = 1; },
         "Erro lançando informação de tributos da nota (estlct3c): a chave do tributo difere da chave da "
         "nota"},
        {"outra série", [](TReg_ESTLCT3c& t) { t.Serie = "2"; },
         "Erro lançando informação de tributos da nota (estlct3c): a chave do tributo difere da chave da "
         "nota"},
        {"alíquota", [](TReg_ESTLCT3c& t) { t.AliqICMS = Currency::fromRaw(1000001); },
         "Alguma situação anormal ocorreu calculando aliquota ICMS para a nota 4321 sequência item1 Valor "
         "100.00"},
        {"origem 9", [](TReg_ESTLCT3c& t) { t.OrigemMercadoria = 9; }, "Origem da mercadoria está inválida"},
    };
    for (const Caso& c : casos) {
        TReg_ESTLCT3c t = Tributo(capa_);
        c.muda(t);
        QString st;
        compra_.Lancar_InfoTributoNota_Fiscal(capa_, t, st);
        EXPECT_EQ(st, c.esperado) << c.nome;
    }
    EXPECT_EQ(mrqtest::queryValue("select count(*) from estlct3c"), "0");

    // A pre-entry by transfer takes a tax record of another key.
    TReg_ESTLCT1c pre = Capa(C::PreCompraPorTransf, 55);
    QString st;
    compra_.Lancar_CapaNota_Fiscal(pre, false, st, false);
    TReg_ESTLCT3c t = Tributo(capa_);
    // Informacao3 0 keeps this record from writing a cprinf2 row.
    t.Informacao3 = 0;
    compra_.Lancar_InfoTributoNota_Fiscal(pre, t, st);
    EXPECT_EQ(st, "");
    EXPECT_EQ(mrqtest::queryValue("select concat_ws('|', lct_tipo, lct_nota) from estlct3c"), "8|55");
}

TEST_F(CompraItens, ItemListReadsBackWithItsJoinsAndFilters) {
    QString st;
    TReg_ESTLCT2c a = Item(1, 101);
    TReg_ESTLCT2c b = Item(2, 100);
    b.CFOP = 1403;
    TReg_ESTLCT2c c = Item(3, 0);
    c.Tributacao = "0";
    for (const TReg_ESTLCT2c& i : {a, b, c}) {
        compra_.Lancar_ItensNota_Fiscal(capa_, i, st);
        ASSERT_EQ(st, "");
        TReg_ESTLCT3c t = Tributo(capa_, i.Sequencia);
        t.CodTributacao = i.Sequencia == 3 ? 0 : 4;
        // Every tax row carries returned IPI 5. The lists below show it only for an own-issue kind
        // at layout 4.00.
        t.ValorIPIDevolvido = Currency::fromInteger(5);
        compra_.Lancar_InfoTributoNota_Fiscal(capa_, t, st);
        ASSERT_EQ(st, "");
    }
    // A relief of 3.25 for sequence 2 appears only in item 2's line.
    mrqtest::execSql(
        "insert into lctdesoneracao (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, "
        "lct_codigo_participante, lct_valor_desoneracao) values (7, 1, 1, 4321, '01', 2, 500, 3.25)");
    // The supplier product code "  ABC-1 " comes back trimmed, on item 1, and only when the last
    // flag asks for it.
    mrqtest::execSql(
        "insert into nfelctterceiros (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, "
        "lct_codigo_participante, lct_codigo_prod_forn, lct_info_adicional) values (7, 1, 1, 4321, '01', 1, "
        "500, "
        "'  ABC-1 ', '')");

    // Loads the list with the given filters. Each item is rendered as
    // Sequencia:Tributacao:CodigoBarras:Laboratorio:relief:returned IPI:simples credit:supplier
    // code.
    auto lista = [&](bool soSem, bool porDescricao, const QString& cfops, bool comForn) {
        compra_.Carregar_Lista_ItensNF(capa_, soSem, porDescricao, cfops, comForn, st);
        QStringList r;
        for (int i = 0; i < compra_.Get_QtdeItensNF(); ++i) {
            TReg_ESTLCT2c x;
            compra_.Get_Lista_Itens_Nota(i, x, st);
            r << QStringLiteral("%1:%2:%3:%4:%5:%6:%7:%8")
                     .arg(x.Sequencia)
                     .arg(x.Tributacao, x.CodigoBarras)
                     .arg(x.Laboratorio)
                     .arg(x.ValorDesoneracao.toString(2), x.ValorIPIDevolvido.toString(2),
                          x.ValorCredSimples.toString(2), x.CodigoProdFornecedor);
        }
        return r;
    };
    // The second field shows 4 for the two items whose tax row has CodTributacao 4 and 11 for the
    // third.
    EXPECT_EQ(lista(false, false, "", true),
              QStringList({"1:4:101:31:0.00:0.00:0.75:ABC-1",
                           "2:4:100:31:3.25:0.00:0.75:", "3:11:0:31:0.00:0.00:0.75:"}));
    // The first flag keeps only the third item, the one posted with Tributacao "0" and tax code 0.
    EXPECT_EQ(lista(true, false, "", false), QStringList{"3:11:0:31:0.00:0.00:0.75:"});
    // The CFOP filter "1403, 9999" keeps item 2; a code that no item has adds nothing.
    EXPECT_EQ(lista(false, false, "1403, 9999", false), QStringList{"2:4:100:31:3.25:0.00:0.75:"});
    // In description order: the catalogue's laboratory, and only items with a product.
    EXPECT_EQ(lista(false, true, "", false),
              QStringList({"1:4:101:32:0.00:0.00:0.75:", "2:4:100:31:3.25:0.00:0.75:"}));
    // Returned IPI shows for a layout 4.00 NF-e of the own-issue kinds only.
    mrqtest::execSql(
        "update estlct2c set lct_tipo=14; update estlct6c set lct_tipo=14; update estlct3c set lct_tipo=14; "
        "update estlctcredsimples set lct_tipo=14; insert into nfelct1 (lct_fg, lct_base_oper, lct_tipo, "
        "lct_nota, lct_serie, lct_versao_nfe) "
        "values (7, 1, 14, 4321, '01', 4.00)");
    TReg_ChaveCompra dev = capa_;
    dev.Tipo = C::DevMercNFe;
    dev.Serie = "01";  // an own-issue series is kept as typed
    compra_.Carregar_Lista_ItensNF(dev, false, false, "", false, st);
    ASSERT_EQ(compra_.Get_QtdeItensNF(), 3);
    TReg_ESTLCT2c x;
    compra_.Get_Lista_Itens_Nota(0, x, st);
    EXPECT_EQ(x.ValorIPIDevolvido, Currency::fromInteger(5));
    // At layout 3.10 the same item reads zero returned IPI.
    mrqtest::execSql("update nfelct1 set lct_versao_nfe=3.10");
    compra_.Carregar_Lista_ItensNF(dev, false, false, "", false, st);
    compra_.Get_Lista_Itens_Nota(0, x, st);
    EXPECT_EQ(x.ValorIPIDevolvido, Currency());

    // A list of codes is taken only as codes between commas.
    EXPECT_THROW(compra_.Carregar_Lista_ItensNF(capa_, false, false, "1102) or (1=1", false, st), Exception);
    TReg_ChaveCompra sem = capa_;
    sem.Nota = 0;
    // Nota 0 is a missing piece. Nota 1 has no items, so it answers "<.EOF.>" and leaves the list
    // empty.
    compra_.Carregar_Lista_ItensNF(sem, false, false, "", false, st);
    EXPECT_EQ(st, "Falta informar FILIAL E/OU NOTA");
    sem.Nota = 1;
    compra_.Carregar_Lista_ItensNF(sem, false, false, "", false, st);
    EXPECT_EQ(st, "<.EOF.>");
    EXPECT_EQ(compra_.Get_QtdeItensNF(), 0);
}

TEST_F(CompraItens, TaxListWithTaxEntriesTakesTheEntries) {
    QString st;
    TReg_ESTLCT3c t = Tributo(capa_);
    t.ValorIPI = Currency::fromInteger(3);
    compra_.Lancar_InfoTributoNota_Fiscal(capa_, t, st);
    ASSERT_EQ(st, "");
    // Key columns shared by every tax entry row below: branch, base, kind, number, series,
    // sequence and supplier.
    const QString chave = "7, 1, 1, 4321, '01', 1, 500";
    mrqtest::execSql(
        "insert into lctcfop (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, "
        "lct_codigo_participante, lct_cfop_lcto) values (" +
        chave + ", 1403)");
    mrqtest::execSql(
        "insert into lcticms (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, "
        "lct_codigo_participante, lct_tipo_icms, lct_valor_bc, lct_perc, lct_valor_icms) values (" +
        chave + ", 1, 90.12345, 12, 10.81)");
    mrqtest::execSql(
        "insert into lctfcp (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, "
        "lct_codigo_participante, lct_perc_fcp, lct_valor_fcp) values (" +
        chave + ", 1, 0.90)");
    mrqtest::execSql(
        "insert into lcticmsst (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, "
        "lct_codigo_participante, lct_tipo_icms_st, lct_base_icms_st, lct_valor_icms_st) values (" +
        chave + ", 3, 50, 5)");
    // With true the entries in lctcfop, lcticms, lctfcp and lcticmsst take the place of the
    // estlct3c values.
    compra_.Carregar_Lista_InfoTributoNF(capa_, true, st);
    ASSERT_EQ(st, "");
    TReg_ESTLCT3c lido;
    compra_.Get_InfoTributo(0, lido, st);
    EXPECT_EQ(lido.CFOPEntrada, "1403");
    // 90.12345 rounds to 90.1235, raw 901235.
    EXPECT_EQ(lido.BaseICMS, Currency::fromRaw(901235)) << "taken to four places";
    // Rate 13 is the ICMS 12 plus FCP 1, and the value 11.71 (raw 117100) is 10.81 + 0.90.
    EXPECT_EQ(lido.AliqICMS, Currency::fromInteger(13));
    EXPECT_EQ(lido.ValorICMS, Currency::fromRaw(117100));
    EXPECT_EQ(lido.TipoICMS, "1");
    EXPECT_EQ(lido.BaseST, Currency::fromInteger(50));
    EXPECT_EQ(lido.ValorST, Currency::fromInteger(5));
    EXPECT_EQ(lido.TipoICMSST, "3");
    EXPECT_EQ(lido.ValorIPIEntrada, Currency::fromInteger(3)) << "the IPI stands for the entry IPI";

    // An exemption entry takes the place of the ICMS entry.
    mrqtest::execSql(
        "insert into lcticmsisencao (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, "
        "lct_codigo_participante, lct_tipo_icms, lct_valor_bc, lct_perc_icms, lct_valor_icms) values (" +
        chave + ", 2, 80, 7, 5.60)");
    // The exemption's base 80 is used, and its rate 7 plus the FCP 1 gives 8.
    compra_.Carregar_Lista_InfoTributoNF(capa_, true, st);
    compra_.Get_InfoTributo(0, lido, st);
    EXPECT_EQ(lido.BaseICMS, Currency::fromInteger(80));
    EXPECT_EQ(lido.AliqICMS, Currency::fromInteger(8));
    EXPECT_EQ(lido.TipoICMS, "2");

    // A CST index that cannot be read stops the list with its message.
    mrqtest::execSql("update estlct3c set lct_cst='25'");
    compra_.Carregar_Lista_InfoTributoNF(capa_, false, st);
    EXPECT_TRUE(st.startsWith("Indexador/Valor de CST não determinado/inválido: ")) << st.toStdString();
}

TEST_F(CompraItens, MainAndSecondCFOP) {
    struct Caso {
        QList<int> cfops;
        int principal, segundo;
    };
    // With no items the main CFOP is the header's 1102 and the second is 0. Otherwise the first
    // item's CFOP is the main one and the second item's the second.
    const Caso casos[] = {
        {{1102, 1403}, 1102, 1403}, {{1403}, 1403, 0}, {{}, 1102, 0}, {{1403, 1910}, 1403, 1910}};
    for (const Caso& c : casos) {
        mrqtest::clearTables({"estlct2c", "estfracaolct"});
        int seq = 0;
        for (int cfop : c.cfops) {
            TReg_ESTLCT2c i = Item(++seq);
            i.CFOP = cfop;
            QString st;
            compra_.Lancar_ItensNota_Fiscal(capa_, i, st);
            ASSERT_EQ(st, "");
        }
        EXPECT_EQ(compra_.Get_CFOPs_Nota(capa_, true), c.principal);
        EXPECT_EQ(compra_.Get_CFOPs_Nota(capa_, false), c.segundo);
    }
}

TEST_F(CompraItens, InformationRows) {
    QString st, texto;
    // A second write of code 4 replaces the first, and its "DEF_456" is stored as "456". Series
    // "1" is stored as "01".
    TReg_CPRINF1 i1{kFilial, C::Compra, kNota, kFornecedor, "1", 4, "ABC_123_x"};
    compra_.Lancar_Info_CPRINF1(i1, st);
    EXPECT_EQ(st, "");
    compra_.Lancar_Info_CPRINF1({kFilial, C::Compra, kNota, kFornecedor, "1", 10, "10/12/2026"}, st);
    i1.Info = "DEF_456";
    compra_.Lancar_Info_CPRINF1(i1, st);
    EXPECT_EQ(Linhas("cprinf1"), QStringList({"7|1|4321|500|01|10|10/12/2026", "7|1|4321|500|01|4|456"}));
    // The last argument 5 cuts the returned text to five characters.
    compra_.Consultar_Info_CPRINF1({kFilial, C::Compra, kNota, kFornecedor, "01", 10, ""}, texto, st, 5);
    EXPECT_EQ(texto, "10/12");
    // A code with no row answers "<.EOF.>" and empties the text.
    compra_.Consultar_Info_CPRINF1({kFilial, C::Compra, kNota, kFornecedor, "01", 3, ""}, texto, st);
    EXPECT_EQ(st, "<.EOF.>");
    EXPECT_EQ(texto, "");
    compra_.Lancar_Info_CPRINF1({kFilial, C::Compra, kNota, 0, "1", 4, "x"}, st);
    EXPECT_EQ(st, "Falta informar Fornecedor");
    compra_.Lancar_Info_CPRINF1({kFilial, C::Compra, kNota, kFornecedor, " ", 4, "x"}, st);
    EXPECT_EQ(st, "Falta informar Série");

    // The second write of the same item and code replaces "2#Vencimento". "<CPRINF2-IGNORE>"
    // writes nothing and is not refused.
    TReg_CPRINF2 i2{kFilial, C::Compra, kNota, kFornecedor, 1, 1, "2#Vencimento", "1"};
    compra_.Lancar_Info_CPRINF2(i2, st);
    i2.Info = "3#Avaria";
    compra_.Lancar_Info_CPRINF2(i2, st);
    compra_.Lancar_Info_CPRINF2({kFilial, C::Compra, kNota, kFornecedor, 2, 1, "<CPRINF2-IGNORE>", ""}, st);
    EXPECT_EQ(st, "");
    compra_.Lancar_Info_CPRINF2({kFilial, C::Compra, kNota, kFornecedor, 0, 1, "x", "1"}, st);
    EXPECT_EQ(st, "Falta informar Sequência do Item na NF");
    compra_.Lancar_Info_CPRINF2({kFilial, C::Compra, kNota, kFornecedor, 2, 1, " ", "1"}, st);
    EXPECT_EQ(st, "Falta informar StrInfo");
    EXPECT_EQ(Linhas("cprinf2"), QStringList{"7|1|4321|01|1|500|1|3#Avaria"});
    compra_.Consultar_Info_CPRINF2(i2, texto, st);
    EXPECT_EQ(texto, "3#Avaria");

    mrqtest::execSql(
        "insert into cprinf2aux values (7, 1, 4321, '01', 1, 500, 1, 'a'), (7, 1, 4321, '01', 2, 500, 1, "
        "'b'); insert into cprinf2 values (7, 1, 4321, '01', 2, 500, 1, 'c')");
    // Sequence 2 removes that item's rows from cprinf2 and cprinf2aux. Each table keeps one row,
    // sequence 1, which the concat reads as "11".
    compra_.Excluir_Info_CPRINF_ByNota(capa_, 2, st, false);
    EXPECT_EQ(mrqtest::queryValue("select concat(count(*), group_concat(cpr_seq)) from cprinf2"), "11");
    EXPECT_EQ(mrqtest::queryValue("select concat(count(*), group_concat(cpr_seq)) from cprinf2aux"), "11");
    // Sequence 0 with true clears the note-level cprinf1 rows only.
    compra_.Excluir_Info_CPRINF_ByNota(capa_, 0, st, true);
    EXPECT_EQ(mrqtest::queryValue("select count(*) from cprinf1"), "0");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from cprinf2"), "1") << "note level leaves the items";
}

// A whole entry note in one transaction; a failure after every step leaves nothing behind.
TEST_F(CompraItens, FailedPostingLeavesNothing) {
    // Emptied first so the snapshot starts from the tables this posting writes.
    mrqtest::clearTables(kTabelas);
    const auto antes = notateste::Retrato();
    // Every part of the note is posted, then the lambda throws; msg is the message Posta hands
    // back.
    const QString msg = notateste::Posta([&] {
        QString st;
        compra_.Lancar_CapaNota_Fiscal(capa_, false, st, true);
        Confere(st);
        compra_.Lancar_ItensNota_Fiscal(capa_, Item(), st);
        Confere(st);
        compra_.Lancar_InfoTributoNota_Fiscal(capa_, Tributo(capa_), st);
        Confere(st);
        compra_.Lancar_Info_CPRINF1({kFilial, C::Compra, kNota, kFornecedor, "1", 4, "a_b"}, st);
        Confere(st);
        // innodb_trx shows an open transaction at this point, so nothing written so far is
        // committed.
        EXPECT_GT(mrqtest::queryValue("select count(*) from information_schema.innodb_trx").toInt(), 0);
        throw Exception("falha forçada");
    });
    EXPECT_EQ(msg, "falha forçada");
    // Rollback leaves every table as the first snapshot recorded.
    EXPECT_EQ(notateste::Retrato(), antes);
}

}  // namespace
