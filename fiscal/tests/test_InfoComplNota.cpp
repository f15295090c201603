// The complementary information and fiscal observations of a posted note: the values of the
// variables, which definitions and observations each note type and family posts and under which
// key, typed texts, the Simples Nacional credit text, the partial-exemption text, and that a
// failure leaves nothing behind once the run rolls back.

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "documents/ListaItens.h"
#include "documents/NotaLancada.h"
#include "documents/uClass_Compra.h"
#include "documents/uClass_Transferencia.h"
#include "fiscal/LancamentoInfoComplNota.h"
#include "framework/Class_BinTree.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "framework/TransacaoHost.h"
#include "platform/host/dk_cmyf.h"
#include "tax/TributacaoPARICM.h"
#include "testing/Moeda.h"
#include "testing/Printers.h"
#include "testing/TestEnvironment.h"

namespace {

// Posts a note's complementary-information texts and fiscal observations through
// Lancar_InfoComplementares_ObsFiscais, and reads the variable values Totais_InfoCompl and
// Carregar_NotaOrigem_Info give. Each test clears the tables listed here. It writes definitions
// into parinfcomplnf and parinfcomplnf1 and observations into parobsfisnf1 and parobsfisnf2,
// builds a NotaInfoTeste, posts it, and reads the rows left in parinfcomplnf2 and parobsfisnf3
// back as pipe-joined strings. The fixture seeds branch 1 with a 1.25 Simples Nacional rate in
// scfemp and logs it in as SP. TearDown undoes any open transaction, so a test never sees rows
// from an earlier one.
const QStringList kTabelasInfoNota{"parinfcomplnf", "parinfcomplnf1", "parinfcomplnf2", "parobsfisnf1",
                                   "parobsfisnf2",  "parobsfisnf3",   "scfemp"};

// One note line with its amounts as decimal text for C. The defaults are CFOP 5152, all amounts
// zero and taxation kind 0, so a braced list such as {5102, "100", "18"} sets only the leading
// fields and leaves the rest at these values.
struct LinhaInfoNota {
    int cfop = 5152;
    const char* base = "0";
    const char* icms = "0";
    const char* baseIsenta = "0";
    const char* icmsIsento = "0";
    const char* baseST = "0";
    const char* valorST = "0";
    const char* creditoSN = "0";
    std::uint8_t tributacao = 0;
};

// Gives the line a TPariCM3 taxation of the requested kind and fills the CFOP, the normal and
// exemption ICMS, the ST values and the Simples Nacional credit of its NotaImposto. The CFOP is
// narrowed to 16 bits.
std::unique_ptr<TProdutos_Dig> linhaInfoNota(const LinhaInfoNota& l) {
    auto i = std::make_unique<TProdutos_Dig>();
    i->Tributacao = std::make_unique<TPariCM3>();
    i->Tributacao->TipoTributacao = l.tributacao;
    TNI_NotaImposto_Item& ni = *i->NotaImposto;
    ni.CFOP->lct_cfop_lcto = static_cast<std::int16_t>(l.cfop);
    ni.ICMS->lct_valor_bc = C(l.base);
    ni.ICMS->lct_valor_icms = C(l.icms);
    ni.ICMSIsencao->lct_valor_bc = C(l.baseIsenta);
    ni.ICMSIsencao->lct_valor_icms = C(l.icmsIsento);
    ni.ICMSST->lct_base_icms_st = C(l.baseST);
    ni.ICMSST->lct_valor_icms_st = C(l.valorST);
    ni.CreditoICMSSN->lct_vlr_cred_simples = C(l.creditoSN);
    return i;
}

// A posted note of one family with its lines.
struct NotaInfoTeste {
    // All three family headers are filled, each with its own note number (123 transfer, 456 sale,
    // 789 purchase), so the expected key strings show which header a family posts under.
    TReg_ESTLCT1t transferencia;
    TReg_CapaVenda venda;
    TReg_ESTLCT1c compra;
    TListaItens itens;
    TNotaLancada nota;

    // The note keeps raw pointers to the members above. A copy or move of a NotaInfoTeste would
    // still point into the old object, so each one is used only in place.
    NotaInfoTeste(int operacao, int familia, int tipoNota, const std::vector<LinhaInfoNota>& linhas) {
        transferencia.FG = 1;
        transferencia.Nota = 123;
        transferencia.Serie = "1";
        venda.FG = 1;
        venda.Operacao = TOperacaoVenda::VendaNFe;
        venda.Nota = 456;
        venda.Serie = "1";
        compra.FG = 1;
        compra.Nota = 789;
        compra.Fornecedor = 55;
        compra.Tipo = TOperacaoCompra::PerdasMod01;
        compra.Serie = "1";
        // Each LinhaInfoNota becomes one item in the order given, which is the order of
        // obs_seq_item (1, 2, …) in the posted observations.
        for (const LinhaInfoNota& l : linhas) itens.Adicionar(linhaInfoNota(l));
        nota.Operacao = operacao;
        nota.Familia = familia;
        nota.TipoNota = tipoNota;
        nota.CapaTransferencia = &transferencia;
        nota.CapaVenda = &venda;
        nota.CapaCompra = &compra;
        nota.Itens = &itens;
        nota.Parametros.filial = 1;
    }
};

void definicaoInfoNota(int codigo, const QString& texto, int preenchimento, int filial,
                       const QString& operacoes, const QString& cfops = {}, const QString& estados = {},
                       int tipoInfo = 0) {
    // The insert ignores a repeated code, so a second definition with a code already present keeps
    // the first text. The texts go into the SQL as they are and must hold no single quote.
    mrqtest::execSql(QString("insert ignore into parinfcomplnf (inf_codigo, inf_info_complementar, "
                             "inf_tipo_preenchimento, inf_tipo_info) values (%1, '%2', %3, %4)")
                         .arg(codigo)
                         .arg(texto)
                         .arg(preenchimento)
                         .arg(tipoInfo));
    // The multi-argument arg fills %3, %4 and %5 in one pass. Its percent signs are never read as
    // further placeholders. An empty cfops or states filter still posts on lines of any CFOP, as
    // the "Obs todas" and state-only cases show.
    mrqtest::execSql(
        QString("insert into parinfcomplnf1 (inf_fg, inf_codigo, inf_operacoes, inf_cfops, inf_estados) "
                "values (%1, %2, '%3', '%4', '%5')")
            .arg(filial)
            .arg(codigo)
            .arg(operacoes, cfops, estados));
}

// Writes the adjustment-code row only when one is given. Without it the last field of the posted
// observation string is empty, as in "…|13|Obs todas|".
void observacaoInfoNota(int filial, int codigo, const QString& texto, const QString& operacoes,
                        const QString& cfops, const QString& ajuste = {}) {
    mrqtest::execSql(
        QString("insert into parobsfisnf1 (obs_fg, obs_codigo, obs_descricao, obs_operacoes, obs_cfops) "
                "values (%1, %2, '%3', '%4', '%5')")
            .arg(filial)
            .arg(codigo)
            .arg(texto, operacoes, cfops));
    // A single adjustment string is stored. The expected strings carry it through to
    // obs_codigos_ajuste unchanged.
    if (!ajuste.isEmpty())
        mrqtest::execSql(
            QString("insert into parobsfisnf2 (obs_fg, obs_codigo, obs_cod_ajuste) values (%1, %2, '%3')")
                .arg(filial)
                .arg(codigo)
                .arg(ajuste));
}

QStringList textosInfoNota() {
    // Each posted text in insertion order, as branch|note|type|supplier|series|base
    // operation|definition code|resolved text. concat_ws skips NULL columns, so a NULL would shift
    // the fields that follow.
    return mrqtest::queryColumn(
        "select concat_ws('|', inf_fg, inf_nota, inf_tipo, inf_cod_forn, inf_serie, inf_base_oper, "
        "inf_codigo, "
        "inf_info_complementar) from parinfcomplnf2 order by inf_id");
}

QStringList observacoesInfoNota() {
    // The same key fields plus line sequence, observation code, text and adjustment codes. Rows
    // are ordered by code and then line, so one observation matching two lines gives two
    // consecutive rows.
    return mrqtest::queryColumn(
        "select concat_ws('|', obs_fg, obs_nota, obs_tipo, obs_cod_forn, obs_serie, obs_base_oper, "
        "obs_seq_item, "
        "obs_cod_obs, obs_observacao_fiscal, obs_codigos_ajuste) from parobsfisnf3 order by obs_cod_obs, "
        "obs_seq_item");
}

class InfoComplNota : public ::testing::Test {
protected:
    // The 1.25 rate seeded here is what the Simples Nacional rate variable shows ("1.25" and
    // "1.25%" below). Branch 1's state SP is what the state filters of the exemption definitions
    // are matched against.
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables(kTabelasInfoNota);
        mrqtest::execSql("insert into scfemp (scf_fg, scf_aliq_icms_simples) values (1, 1.25)");
        ParametrosHost::Definir(ParametroHost::FilialLogada, "1");
        ParametrosHost::Definir(ParametroHost::UFFilialLogada, "SP");
        ParametrosHost::Definir(ParametroHost::UsuarioLogado, "OPERADOR");
        // Empties the message-box transcript, so FalhasNaoDeixamNada can expect exactly the one
        // box its failure shows.
        PoliticaCaixas::LimparTranscricao();
    }
    void TearDown() override { Desfazer_TransacaoAberta(); }

    // The step inside a run's transaction, committed when it succeeds.
    static QString lancar(const TNotaLancada& nota) {
        TransacaoHost transacao;
        // Commits only on an empty status. On any other answer the transaction leaves scope
        // uncommitted.
        const QString status = Lancar_InfoComplementares_ObsFiscais(nota);
        if (status.isEmpty()) transacao.Commit();
        return status;
    }
};

TEST_F(InfoComplNota, ValoresDasVariaveis) {
    NotaInfoTeste n(1, 2, 2,
                    {{5102, "100", "18"},
                     {5102, "50", "9", "30", "5.40", "20", "3.60"},
                     {5102, "10", "1.20", "0", "0.80", "0", "0"}});
    n.nota.DocRef = "321";
    n.nota.SerieRef = "2";
    n.nota.DataEmissaoRef = "01/12/2026";
    n.nota.CupomFiscalRef = "BE0123-55";
    // Worked example of the totals. The ICMS bases are 100, 50 and 10, and the second line has an
    // exemption base of 30, so variable 0 is 100 + 30 + 10 = 140.00. The ICMS values are 18, 9 and
    // 1.20, and the exemption values 5.40 and 0.80 stand in for the last two, so variable 1 is 18
    // + 5.40 + 0.80 = 24.20. Only the second line has ST, which gives 20.00 and 3.60.
    TTotaisInfoCompl t = Totais_InfoCompl(n.nota);
    const auto valor = [&](int i) { return Carregar_NotaOrigem_Info(n.nota, t, i); };
    EXPECT_EQ(t.CFOPs, QStringList({"5102", "5102", "5102"}));
    EXPECT_EQ(valor(0), "140.00");  // the exemption base in place of the line's ICMS base
    EXPECT_EQ(valor(1), "24.20");   // likewise for each value above zero
    EXPECT_EQ(valor(2), "20.00");
    EXPECT_EQ(valor(3), "3.60");
    EXPECT_EQ(valor(4), "0.00");
    // Variables 5, 6, 7 and 17 copy the referenced document, series, issue date and coupon of
    // operation 1 unchanged.
    EXPECT_EQ(QStringList({valor(5), valor(6), valor(7), valor(17)}),
              QStringList({"321", "2", "01/12/2026", "BE0123-55"}));
    EXPECT_EQ(valor(37), "");  // no Simples Nacional credit
    EXPECT_EQ(valor(38), "");
    EXPECT_EQ(valor(8), "");  // agreement amounts only for operation 5
    EXPECT_EQ(valor(20), "");

    NotaInfoTeste credito(
        0, 2, 2, {{5152, "0", "0", "0", "0", "0", "0", "2.50"}, {5152, "0", "0", "0", "0", "0", "0", "1"}});
    credito.nota.DocRef = "999";  // not an operation with a referenced document
    t = Totais_InfoCompl(credito.nota);
    EXPECT_EQ(Carregar_NotaOrigem_Info(credito.nota, t, 37), "1.25");
    EXPECT_EQ(Carregar_NotaOrigem_Info(credito.nota, t, 38), "3.50");
    EXPECT_EQ(Carregar_NotaOrigem_Info(credito.nota, t, 5), "");
}

// An agreement note billing three coupons of two fiscal printers: the numbers in tree order, the
// coupons grouped by printer in the order the printers first appear.
TEST_F(InfoComplNota, ReferenciasDaNotaConvenio) {
    TClass_BinTree arvore;
    // The tree is keyed by "Ordem". Params below takes its values in the order the fields are
    // added here.
    arvore.Add_Campo("Ordem", 4, TClass_BinTree::CHAVE_NUMERO);
    arvore.Add_Campo("Numero da Nota", 8, TClass_BinTree::DADO_NUMERO);
    arvore.Add_Campo("Serie da ECF", 20, TClass_BinTree::DADO_TEXTO);
    arvore.Add_Campo("COO da Nota", 6, TClass_BinTree::DADO_NUMERO);
    QString status;
    for (const auto& [ordem, numero, serie, coo] :
         {std::tuple{1, 5001, "BE0001", 10}, std::tuple{2, 5002, "EP0002", 7},
          std::tuple{3, 5003, "BE0001", 12}}) {
        arvore.Params({ordem, numero, serie, coo});
        arvore.Inserir(status);
    }
    arvore.Listar();
    NotaInfoTeste n(5, 1, 2, {});
    n.nota.NotasConvenio = &arvore;
    // Fills the nine agreement amounts with 1 to 9. at throws if ValoresConvenio holds fewer than
    // nine.
    for (int i = 0; i < 9; ++i)
        n.nota.ValoresConvenio.at(static_cast<size_t>(i)) = Currency::fromInteger(i + 1);
    n.nota.EmissaoInicialConvenio = QDate(2026, 11, 1);
    n.nota.EmissaoFinalConvenio = QDate(2026, 11, 30);
    const TTotaisInfoCompl t = Totais_InfoCompl(n.nota);
    // Variable 5 lists the note numbers in key order. Variable 17 groups the COOs under each
    // printer series, BE0001 first because it appears first.
    EXPECT_EQ(Carregar_NotaOrigem_Info(n.nota, t, 5), "5001,5002,5003");
    EXPECT_EQ(Carregar_NotaOrigem_Info(n.nota, t, 17), "BE0001: 10,12; EP0002: 7");
    EXPECT_EQ(Carregar_NotaOrigem_Info(n.nota, t, 6), "");
    // Variable 8 reads the first agreement amount (1.00) and variable 16 the ninth (9.00).
    // Variables 18 and 19 give the period as dd/MM/yyyy.
    EXPECT_EQ(Carregar_NotaOrigem_Info(n.nota, t, 8), "1.00");
    EXPECT_EQ(Carregar_NotaOrigem_Info(n.nota, t, 16), "9.00");
    EXPECT_EQ(Carregar_NotaOrigem_Info(n.nota, t, 18), "01/11/2026");
    EXPECT_EQ(Carregar_NotaOrigem_Info(n.nota, t, 19), "30/11/2026");
}

// The texts and observations each note type posts, under the key of its family's header.
TEST_F(InfoComplNota, TextosEObservacoesPorTipoEFamilia) {
    // Transfers in the state are CFOP kind 6; losses 14; a customer return in the state 26.
    definicaoInfoNota(1, "Base @@BASEICMS ICMS @@valoricms", 0, 1, "6,14,26");
    // Definitions 2 to 7 are each left out for one reason. 2 has no credit to show, 3 is typed and
    // 4 is typed but absent from the typed texts. 5 is for another kind, 6 for branch 2 and 7 for
    // CFOP 5102 only.
    definicaoInfoNota(2, "Credito SN @@VLRCREDITOICMSSN", 0, 1, "6");
    definicaoInfoNota(3, "", 1, 1, "6");  // typed by the user
    definicaoInfoNota(4, "", 1, 1, "6");  // typed, but not this time
    definicaoInfoNota(5, "Outro estado", 0, 1, "8");
    definicaoInfoNota(6, "Outra filial", 0, 2, "6");
    definicaoInfoNota(7, "Somente 5102", 0, 1, "6", "5102");
    // Observation 12 filters on CFOP 5152 and carries an adjustment code. 13 has no CFOP filter,
    // and 14 belongs to branch 2.
    observacaoInfoNota(1, 12, "Obs 5152", "6,14", "5152", "SP10090001");
    observacaoInfoNota(1, 13, "Obs todas", "6", "");
    observacaoInfoNota(2, 14, "Obs outra filial", "6", "");
    // Bases 100 + 50 = 150 and ICMS 12 + 6 = 18 give "Base 150.00 ICMS 18.00". The lowercase
    // @@valoricms resolves like the uppercase names.
    const std::vector<LinhaInfoNota> linhas{{5152, "100", "12"}, {5152, "50", "6"}};
    // Each typed entry is a six-digit definition code followed by its text, and entries are
    // separated by "@#_#@". Code 3 resolves to "Digitado 0.00". Code 99 has no definition and
    // posts nothing.
    const QString digitadas = "000003Digitado @@BASEST@#_#@000099Nada";
    const struct {
        const char* nome;
        int operacao, familia, tipoNota;
        QStringList textos, observacoes;
    } casos[] = {
        {"M1 transfer",
         0,
         2,
         0,
         {"1|123|1|0|1|2|1|Base 150.00 ICMS 18.00", "1|123|1|0|1|2|3|Digitado 0.00"},
         {"1|123|1|0|1|2|1|12|Obs 5152|SP10090001", "1|123|1|0|1|2|2|12|Obs 5152|SP10090001",
          "1|123|1|0|1|2|1|13|Obs todas|", "1|123|1|0|1|2|2|13|Obs todas|"}},
        {"NF-e transfer",
         0,
         2,
         2,
         {"1|123|1|0|1|2|1|Base 150.00 ICMS 18.00", "1|123|1|0|1|2|3|Digitado 0.00"},
         {"1|123|1|0|1|2|1|12|Obs 5152|SP10090001", "1|123|1|0|1|2|2|12|Obs 5152|SP10090001",
          "1|123|1|0|1|2|1|13|Obs todas|", "1|123|1|0|1|2|2|13|Obs todas|"}},
        {"D1 transfer posts nothing", 0, 2, 1, {}, {}},
        {"losses under the purchase-side key",
         2,
         0,
         2,
         {"1|789|12|55|1|1|1|Base 150.00 ICMS 18.00"},
         {"1|789|12|55|1|1|1|12|Obs 5152|SP10090001", "1|789|12|55|1|1|2|12|Obs 5152|SP10090001"}},
        {"customer return under the sale-side key",
         6,
         1,
         2,
         {"1|456|" + QString::number(TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::VendaNFe)) +
          "|0|1|0|1|Base 150.00 ICMS 18.00"},
         {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Only the posted rows are cleared between cases. Definitions and observations stay, and
        // so does the first-note key checked after the loop.
        mrqtest::clearTables({"parinfcomplnf2", "parobsfisnf3"});
        NotaInfoTeste n(c.operacao, c.familia, c.tipoNota, linhas);
        n.nota.InfoComplDigitadas = digitadas;
        EXPECT_EQ(lancar(n.nota), "");
        EXPECT_EQ(textosInfoNota(), c.textos);
        EXPECT_EQ(observacoesInfoNota(), c.observacoes);
    }
    // The first note that used a definition stays recorded.
    EXPECT_EQ(mrqtest::queryValue("select inf_str_first_nf from parinfcomplnf where inf_codigo = 1"),
              "1|123|1|0|1|2");
}

TEST_F(InfoComplNota, CreditoSimplesNacionalSoComCredito) {
    // The text uses both the rate variable, read from scfemp, and the credit value. It posts only
    // when some line carries a credit.
    definicaoInfoNota(2, "Credito SN @@%CREDITOICMSSN% = @@VLRCREDITOICMSSN", 0, 1, "6");
    NotaInfoTeste sem(0, 2, 2, {{5152, "100", "12"}});
    EXPECT_EQ(lancar(sem.nota), "");
    // The note without a credit posts nothing. After the second posting the table therefore holds
    // just its single row.
    EXPECT_EQ(textosInfoNota(), QStringList());
    NotaInfoTeste com(0, 2, 2, {{5152, "100", "12", "0", "0", "0", "0", "1.50"}});
    EXPECT_EQ(lancar(com.nota), "");
    EXPECT_EQ(textosInfoNota(), QStringList({"1|123|1|0|1|2|2|Credito SN 1.25% = 1.50"}));
}

// The partial-exemption text of the branch's state goes on electronic notes with a line of
// taxation kind 8, and only there.
TEST_F(InfoComplNota, IsencaoParcialDoDecreto) {
    // Definitions 8 to 11 all have empty operation lists and differ in state, information type and
    // whether the text uses the variable. Only 8 matches SP, type 0 and the variable.
    definicaoInfoNota(8, "Isencao parcial @@Isencaoparcial_Decreto_UF conforme decreto", 0, 1, "", "", "SP");
    definicaoInfoNota(9, "Outro estado @@ISENCAOPARCIAL_DECRETO_UF", 0, 1, "", "", "MG");
    definicaoInfoNota(10, "Outro tipo @@ISENCAOPARCIAL_DECRETO_UF", 0, 1, "", "", "SP", 2);
    definicaoInfoNota(11, "Sem a variavel", 0, 1, "", "", "SP");
    // A CFOP 5405 line of taxation kind 8. A plain {5405} line keeps kind 0.
    const LinhaInfoNota isenta{5405, "10", "1", "0", "0", "0", "0", "0", 8};
    const struct {
        const char* nome;
        int operacao, familia, tipoNota;
        std::vector<LinhaInfoNota> linhas;
        QStringList textos;
    } casos[] = {
        {"NFC-e with kind 8",
         11,
         1,
         3,
         {{5405}, isenta},
         {"1|456|" + QString::number(TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::VendaNFe)) +
          "|0|1|0|8|Isencao parcial   conforme decreto"}},
        {"S@T without kind 8", 12, 1, 4, {{5405}}, {}},
        {"NF-e transfer with kind 8",
         0,
         2,
         2,
         {isenta},
         {"1|123|1|0|1|2|8|Isencao parcial   conforme decreto"}},
        {"M1 with kind 8 is not electronic", 0, 2, 0, {isenta}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        mrqtest::clearTables({"parinfcomplnf2"});
        NotaInfoTeste n(c.operacao, c.familia, c.tipoNota, c.linhas);
        EXPECT_EQ(lancar(n.nota), "");
        EXPECT_EQ(textosInfoNota(), c.textos);
    }
}

TEST_F(InfoComplNota, FalhasNaoDeixamNada) {
    definicaoInfoNota(1, "Base @@BASEICMS", 0, 1, "6");
    observacaoInfoNota(1, 12, "Obs", "6", "");
    NotaInfoTeste n(0, 2, 2, {{5152, "100", "12"}, {5152, "100", "12"}});

    // Operation 7 yields no CFOP kind, so the step stops with this status before posting anything.
    NotaInfoTeste semTipo(7, 2, 2, {{5152}});
    EXPECT_EQ(
        lancar(semTipo.nota),
        "Erro obtendo operação de lançamento: Impossível determinar tipo de CFOP a partir da finalidade do "
        "programa");

    // A failing observation row: shown at once, the step answers the abort text, and the run's
    // rollback takes the text posted before it with it.
    int comandos = 0;
    {
        TransacaoHost transacao;
        Host_SetGanchoComando([&](const Host_Comando&) { ++comandos; });
        ASSERT_EQ(Lancar_InfoComplementares_ObsFiscais(n.nota), "");
        Host_SetGanchoComando({});
    }
    ASSERT_EQ(textosInfoNota(), QStringList());
    // Queues the answer for the single error box the failing run is expected to show.
    PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(""));
    {
        TransacaoHost transacao;
        // Makes command number `comandos` fail, the last command the counted run issued. Passing 0
        // disarms it, so later commands run normally.
        Host_FalharComando(comandos);
        EXPECT_EQ(Lancar_InfoComplementares_ObsFiscais(n.nota), "Processo completamente abortado");
        Host_FalharComando(0);
    }
    const auto caixas = PoliticaCaixas::Transcricao();
    ASSERT_EQ(caixas.size(), 1);
    EXPECT_EQ(caixas[0].caixa.tipo, PoliticaCaixas::Tipo::Erro);
    EXPECT_TRUE(caixas[0].caixa.texto.contains("Lancar_ObsFiscal")) << caixas[0].caixa.texto.toStdString();
    // With two lines and one observation the run writes one text and two observation rows. Neither
    // table keeps any of them, and the first-note key stays empty.
    EXPECT_EQ(textosInfoNota(), QStringList());
    EXPECT_EQ(observacoesInfoNota(), QStringList());
    EXPECT_EQ(mrqtest::queryValue("select inf_str_first_nf from parinfcomplnf where inf_codigo = 1"), "");
}

}  // namespace
