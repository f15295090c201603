// The purchase-side and complementary NF-e builders and the re-generation of a stored record, on
// the demo chain with the engine library: loss notes and returns to a supplier, complementary
// notes, each a signed XML the official schema accepts; the failures that must stop a builder
// before the engine gets the items; and a stored record of each side built again to the same XML.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include "documents/uClass_Compra.h"
#include "documents/uClass_Venda.h"
#include "fiscal/tests/NotaCompraTeste.h"
#include "fiscal/tests/NotaTransferenciaTeste.h"
#include "fiscal/tests/NotaVendaTeste.h"
#include "fiscal/tests/ProgramaNFeTeste.h"
#include "fiscal/uClass_NFe.h"
#include "masterdata/ChaveNFeComplementar.h"
#include "platform/engines/nfe/Esquemas.h"
#include "testing/TestEnvironment.h"

namespace teste_nfe_compra {

using notacompra::Item;
using programanfe::LerArquivo;

// The two purchase kinds most cases here build: loss notes and returns of goods to the supplier.
constexpr auto kPerdas = TOperacaoCompra::PerdasNFe;
constexpr auto kDevolucao = TOperacaoCompra::DevMercNFe;
// The access key a return cites by default. It must reappear unchanged inside <refNFe>.
const QString kChaveOrigem = "35240311222333000181550010000012341090714051";

std::pair<int, QString> rodar(const QString& programa, const QStringList& args) {
    // Merging the channels puts the tool's error text into the same output that is shown when an
    // expectation fails.
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, args);
    // A program still running after 60 s counts as a failure with exit code -1.
    if (!p.waitForFinished(60000)) return {-1, "did not finish"};
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

// The XML without its signature: what a second build of the same note must give again.
QString semAssinatura(QString xml) {
    // The greedy match with DotMatchesEverything removes everything from the first "<Signature" to
    // the last "</Signature>", across line breaks.
    xml.remove(
        QRegularExpression("<Signature.*</Signature>", QRegularExpression::DotMatchesEverythingOption));
    return xml;
}

class NFeCompra : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Preparar runs at every suite start because TearDownTestSuite calls Encerrar. The demo
        // data and the CFOPs, kept in the database, are loaded only once per process through the
        // static flag. NFeComplementar's setup also comes through here.
        static bool carregado = false;
        programanfe::Preparar("senha-a1");
        if (carregado) return;
        carregado = true;
        notatransf::CarregarDemo();
        notacompra::CarregarCFOPs();
    }
    static void TearDownTestSuite() { programanfe::Encerrar(); }

    static std::unique_ptr<TClass_NFe> Driver(const TReg_PARNFE& config = programanfe::Configuracao()) {
        // The configuration is handed over wrapped in its own ConfigFilial. Tests that change the
        // layout version pass a modified copy.
        return std::make_unique<TClass_NFe>(1, "1", true, false, true, QString(), false,
                                            std::make_unique<programanfe::ConfigFilial>(config));
    }
    static TReg_ChaveCompra Chave(TOperacaoCompra tipo, int nota) {
        // Every purchase key uses FG 1, supplier kFornecedor and series "1", so a note differs
        // only by kind and number.
        TReg_ChaveCompra c;
        c.FG = 1;
        c.Nota = nota;
        c.Fornecedor = notacompra::kFornecedor;
        c.Tipo = tipo;
        c.Serie = "1";
        return c;
    }
    // Builds the note; its status, and the XML's text when it was built.
    static QString Gerar(TClass_NFe& d, const TReg_ChaveCompra& chave, QString& xml,
                         TReg_RetornoXML* retorno = nullptr, bool validar = true) {
        // The builder's two logs are deleted first, so any log present afterwards was written by
        // this build.
        QFile::remove(programanfe::NoPrograma("QuorNFe004.log"));
        QFile::remove(programanfe::NoPrograma("QuorNFe003.log"));
        TReg_RetornoXML r;
        QString status;
        // The XML file is read only when the status is empty; a failed build leaves `xml` empty.
        d.GerarNota(chave, notatransf::Registro(), r, validar, true, false, status);
        xml = status.isEmpty() ? LerArquivo(r.XMLFileName) : QString();
        if (retorno) *retorno = r;
        return status;
    }
    // The commands the driver sent, as it traced them.
    static QString Enviado(const TClass_NFe& d) { return d.LinhasTrace().join('\n'); }
    // The text of the last command `nome` sent.
    static QString Comando(const TClass_NFe& d, const QString& nome) {
        const QStringList& l = d.LinhasTrace();
        // The trace is searched from its end, so a command sent more than once yields its last
        // sending. An empty string means it was never sent.
        for (auto i = l.rbegin(); i != l.rend(); ++i)
            if (i->contains(nome)) return *i;
        return QString();
    }
    static void ValidaEAssinada(const QString& arquivo) {
        // The XML must pass the v4.00 schema under xmllint. It must also pass xmlsec1's signature
        // check against ac.pem, with "Id" as the id attribute of infNFe. Each tool must exit 0,
        // and its output goes into the failure message.
        const QString esquema = QString::fromStdString(nfexml::PastaEsquemas("", "")) + "/nfe_v4.00.xsd";
        const auto [lint, saidaLint] = rodar("xmllint", {"--noout", "--schema", esquema, arquivo});
        EXPECT_EQ(lint, 0) << saidaLint.toStdString();
        const auto [sec, saidaSec] =
            rodar("xmlsec1", {"--verify", "--trusted-pem", programanfe::NoPrograma("ac.pem"), "--id-attr:Id",
                              "infNFe", arquivo});
        EXPECT_EQ(sec, 0) << saidaSec.toStdString();
    }
    // A return of kind 13 (number `nota`) of 5 of item 1 and 12 of item 2 of purchase `origem`
    // (10 of each), the items' freights given, the header's 10.00.
    static void GravarDevolucao(int nota, int origem, int frete1, int frete2, int tipoFrete = 0,
                                const QString& chave = kChaveOrigem) {
        // Item fields here are sequence, product, quantity, value in reais, CFOP and freight in
        // cents. The origin purchase holds 10 of each product, worth 100 and 60.
        notacompra::GravarNota(TOperacaoCompra::Compra, origem,
                               {{1, 1001, 10, 100, 1102, 0}, {2, 1002, 10, 60, 1102, 0}}, 0, 0, 1102, "01");
        // The return takes 5 of item 1, worth 50, and 12 of item 2, worth 72. The header freight
        // of 1000 cents is 10.00 beside the items' own freights, and the CFOP is 5202.
        notacompra::GravarNota(kDevolucao, nota,
                               {{1, 1001, 5, 50, 5202, frete1}, {2, 1002, 12, 72, 5202, frete2}}, 1000,
                               tipoFrete, 5202);
        // An empty key makes the return cite the origin as a paper note instead of an access key.
        // Each return item is linked to the origin item of the same sequence.
        notacompra::Vincular(kDevolucao, nota, origem, chave);
        notacompra::ItemOrigem(kDevolucao, nota, 1, 1);
        notacompra::ItemOrigem(kDevolucao, nota, 2, 2);
    }
};

TEST_F(NFeCompra, LossNoteIsAnExitWithoutPaymentSignedAndAuthorised) {
    notacompra::GravarNota(kPerdas, 3001, {{1, 1001, 2, 200, 5927, 0}, {2, 1002, 1, 60, 5927, 0}});
    auto d = Driver();
    QString xml;
    TReg_RetornoXML r;
    // An ASSERT here stops the test, so the file checks below never run on a failed build.
    ASSERT_EQ(Gerar(*d, Chave(kPerdas, 3001), xml, &r), "");
    ValidaEAssinada(r.XMLFileName);
    // 200 + 60 give vProd and vNF of 260.00. A loss note is an exit (tpNF 1), normal purpose
    // (finNFe 1), with no payment: tPag 90 and vPag 0.00.
    for (const char* trecho :
         {"<natOp>PERDAS E VENCIMENTOS</natOp>", "<tpNF>1</tpNF>", "<finNFe>1</finNFe>",
          "<CNPJ>60701190000104</CNPJ>", "<xLgr>RUA DO COMERCIO, 50</xLgr>", "<fone>1133334444</fone>",
          "<CFOP>5927</CFOP>", "<vProd>260.00</vProd>", "<vNF>260.00</vNF>", "<modFrete>0</modFrete>",
          "<tPag>90</tPag><vPag>0.00</vPag>"})
        EXPECT_TRUE(xml.contains(trecho)) << trecho;
    EXPECT_FALSE(xml.contains("<refNFe>"));
    // An empty list means every total in the XML equals the sum of its items.
    EXPECT_EQ(programanfe::DiferencasTotais(xml), QStringList());
    EXPECT_TRUE(Comando(*d, "CNFe_SetNFe_IdNF").contains("CNFe_IndicadorPagamento=2"))
        << Comando(*d, "CNFe_SetNFe_IdNF").toStdString();

    TReg_RetornoEnvio envio;
    QString status;
    // Sending to the demo chain must be authorised with code 100 and return a protocol.
    d->EnviarNFe(envio, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(envio.CodigoMensagem, 100);
    EXPECT_FALSE(envio.Protocolo.isEmpty());
}

TEST_F(NFeCompra, ReturnToSupplierSharesOfOriginItemsAndFreightOnTheLastItem) {
    struct Caso {
        const char* nome;
        int frete1, frete2;
        const char* freteUltimo;
        QString chave;  // the origin's access key; none: a reference to a paper note of the supplier
    };
    // The header freight of 10.00 is spread with the last item taking 10.00 minus the earlier
    // items' freight. With items of 4.99 and 5.00 the last writes 5.01. With 5.00 and 5.02 it
    // writes 5.00, which is 10.00 - 5.00, so its own stored 5.02 is not used.
    const Caso casos[] = {{"items 9.99 under 10.00", 499, 500, "<vFrete>5.01</vFrete>", kChaveOrigem},
                          {"items 10.02 under 10.00", 500, 502, "<vFrete>5.00</vFrete>", QString()}};
    int nota = 3100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case takes two fresh numbers: the return is `nota` and its origin `nota + 1`.
        nota += 2;
        GravarDevolucao(nota, nota + 1, c.frete1, c.frete2, 0, c.chave);
        auto d = Driver();
        QString xml;
        TReg_RetornoXML r;
        ASSERT_EQ(Gerar(*d, Chave(kDevolucao, nota), xml, &r), "");
        ValidaEAssinada(r.XMLFileName);
        // Without a key, the paper-note reference carries the current year-month as yyMM, model
        // "01" as stored for the origin, series 1 and the origin's number.
        const QString referencia =
            c.chave.isEmpty()
                ? QString(
                      "<refNF><cUF>35</cUF><AAMM>%1</AAMM><CNPJ>60701190000104</CNPJ><mod>01</mod>"
                      "<serie>1</serie><nNF>%2</nNF></refNF>")
                      .arg(QDate::currentDate().toString("yyMM"))
                      .arg(nota + 1)
                : "<refNFe>" + c.chave + "</refNFe>";
        EXPECT_TRUE(xml.contains(referencia)) << referencia.toStdString();
        // det2 runs from item 2's <det> to the end of the XML, so the freight check looks at the
        // last item.
        const QString det2 = xml.mid(xml.indexOf("<det nItem=\"2\">"));
        // 5 of 10 gives pDevol 50.00. Returning 12 of 10 is expected to give 100.00.
        for (const QString& trecho :
             {QString("<finNFe>4</finNFe>"), QString("<tpNF>1</tpNF>"), QString("<pDevol>50.00</pDevol>"),
              QString("<pDevol>100.00</pDevol>"), QString("<CFOP>5202</CFOP>"),
              QString("<tPag>90</tPag><vPag>0.00</vPag>")})
            EXPECT_TRUE(xml.contains(trecho)) << trecho.toStdString();
        EXPECT_TRUE(det2.contains(c.freteUltimo)) << det2.left(2000).toStdString();
        const QString total = xml.mid(xml.indexOf("<ICMSTot>"));
        EXPECT_TRUE(total.contains("<vFrete>10.00</vFrete>")) << total.left(800).toStdString();
        // vNF is 50 + 72 + 10.00 freight = 132.00, whichever way the item freights were split.
        EXPECT_TRUE(total.contains("<vNF>132.00</vNF>")) << total.left(800).toStdString();
        EXPECT_EQ(programanfe::DiferencasTotais(xml), QStringList());
        TReg_RetornoEnvio envio;
        QString status;
        d->EnviarNFe(envio, status);
        EXPECT_EQ(status, "");
        EXPECT_EQ(envio.CodigoMensagem, 100) << envio.Mensagem.toStdString();
    }
}

// Losses under RICMS-SP (kind 15) are an exit paid by the note value, which counts the freight its
// items carry; a balance-confrontation entry (kind 23) takes its CFOP from the items under the
// confrontation's CFOP type and is an entry paid by the note value; a reversal of a return (kind 25)
// is an entry of purpose "adjustment" under the reversal's CFOP type, without payment, its freight
// the header's, carried by its last item. Each goes with payment indicator 2, is signed and
// schema-valid, and its totals are the sums of its items.
TEST_F(NFeCompra, OtherPurchaseKindsDirectionPurposeAndPayment) {
    // The two descriptions become the natOp of kinds 23 and 25. "insert ignore" keeps a second run
    // of the test from failing on existing rows.
    mrqtest::execSql(
        "insert ignore into scfcfo (cfo_cfop, cfo_tipo, cfo_descricao) values (1949, 31, 'ENTRADA POR "
        "CONFRONTO DE BALANCO'), (1949, 32, 'ESTORNO DE DEVOLUCAO')");
    struct Caso {
        const char* nome;
        TOperacaoCompra tipo;
        int nota, cfop, freteCentavos;
        QStringList trechos;
        int freteItemCentavos = 0;     // item 1's own freight
        const char* freteUltimo = "";  // the last item's freight as written ("" none)
    };
    // Losses RICMS-SP: item 1's 35 cents give vFrete 0.35 and vNF 260.35, all paid (tPag 01). The
    // confrontation entry has no freight and pays 260.00. The reversal gets the header's 1000
    // cents as 10.00 on its last item, vNF 270.00, with no payment.
    const Caso casos[] = {
        {"losses RICMS-SP",
         TOperacaoCompra::PercasVctoRICMSSP,
         3301,
         5927,
         0,
         {"<natOp>PERDAS E VENCIMENTOS</natOp>", "<tpNF>1</tpNF>", "<finNFe>1</finNFe>", "<CFOP>5927</CFOP>",
          "<vFrete>0.35</vFrete>", "<vNF>260.35</vNF>", "<tPag>01</tPag><vPag>260.35</vPag>"},
         35},
        {"balance confrontation entry",
         TOperacaoCompra::EntBalConfrontoNFe,
         3302,
         1949,
         0,
         {"<natOp>ENTRADA POR CONFRONTO DE BALANCO</natOp>", "<tpNF>0</tpNF>", "<finNFe>1</finNFe>",
          "<CFOP>1949</CFOP>", "<tPag>01</tPag><vPag>260.00</vPag>"}},
        {"reversal of a return",
         TOperacaoCompra::EstornoDevolucao,
         3303,
         1949,
         1000,
         {"<natOp>ESTORNO DE DEVOLUCAO</natOp>", "<tpNF>0</tpNF>", "<finNFe>3</finNFe>",
          "<tPag>90</tPag><vPag>0.00</vPag>", "<vFrete>10.00</vFrete>", "<vNF>270.00</vNF>"},
         0,
         "<vFrete>10.00</vFrete>"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A paper-numbered kind keeps its series in two digits, as the purchase posting stores it.
        notacompra::GravarNota(c.tipo, c.nota,
                               {{1, 1001, 2, 200, c.cfop, c.freteItemCentavos}, {2, 1002, 1, 60, c.cfop, 0}},
                               c.freteCentavos, 0, c.cfop, TClass_Compra::Formata_Serie(c.tipo, "1"));
        auto d = Driver();
        QString xml;
        TReg_RetornoXML r;
        ASSERT_EQ(Gerar(*d, Chave(c.tipo, c.nota), xml, &r), "");
        ValidaEAssinada(r.XMLFileName);
        for (const QString& t : c.trechos) EXPECT_TRUE(xml.contains(t)) << t.toStdString();
        const QString det2 = xml.mid(xml.indexOf("<det nItem=\"2\">"));
        // prod2 stops at item 2's "</prod>", so a vFrete from the totals further on cannot satisfy
        // or break the check.
        const QString prod2 = det2.left(det2.indexOf("</prod>"));
        if (QString(c.freteUltimo).isEmpty())
            EXPECT_FALSE(prod2.contains("<vFrete>")) << prod2.toStdString();
        else
            EXPECT_TRUE(prod2.contains(c.freteUltimo)) << prod2.toStdString();
        EXPECT_EQ(programanfe::DiferencasTotais(xml), QStringList());
        // The separator after "2" makes a longer value that merely begins with 2 fail the match.
        EXPECT_TRUE(Comando(*d, "CNFe_SetNFe_IdNF").contains("CNFe_IndicadorPagamento=2@#@"));
        EXPECT_FALSE(xml.contains("<refNFe>"));
    }
}

TEST_F(NFeCompra, ReturnFreightModalityFollowsTheLayout) {
    // Header modality 4 (own transport of the recipient): the 3.10 layout has no such code.
    GravarDevolucao(3201, 3202, 500, 500, 4);
    struct Caso {
        std::uint8_t versao;
        const char* modalidade;
    };
    // With layout version 3 the stored 4 is written as it is; with version 2 it is written as 1.
    for (const Caso& c : {Caso{3, "<modFrete>4</modFrete>"}, Caso{2, "<modFrete>1</modFrete>"}}) {
        SCOPED_TRACE(c.versao);
        TReg_PARNFE config = programanfe::Configuracao();
        config.Versao = c.versao;
        auto d = Driver(config);
        QString xml;
        // Schema validation is off for this build (validar false); only the written modality is
        // checked.
        EXPECT_EQ(Gerar(*d, Chave(kDevolucao, 3201), xml, nullptr, false), "");
        EXPECT_TRUE(xml.contains(c.modalidade)) << xml.toStdString();
    }
}

TEST_F(NFeCompra, FailuresStopTheBuilderBeforeTheItems) {
    struct Caso {
        const char* nome;
        TOperacaoCompra tipo;
        QString preparo;  // %1 the note's number
        QString desfaz;
        // `inicio` marks a status whose tail comes from the database error, so only its start is
        // compared.
        QString status;  // exact, or its start when `inicio`
        bool inicio;
        const char* naoEnviado;  // a command that must not have been sent
    };
    // Each case damages one stored part a builder reads. `preparo` holds the damaging statement
    // and `desfaz` the statement that undoes it, when one is needed. The command in `naoEnviado`
    // proves the builder stopped before that step.
    const QList<Caso> casos = {
        {"return without its origin link", kDevolucao, "delete from vinclct where lct_nota = %1", "",
         "Erro ao resgatar nota referenicada: <.EOF.>", false, "CNFe_SetNFe_Item"},
        {"origin item not in the origin note", kDevolucao,
         "update cprinf2 set cpr_str_info = '7' where cpr_nota = %1 and cpr_seq = 2", "",
         "Erro ao obter item original da nota de compra: ", false, "CNFe_SetNFe_TotalNF"},
        {"note not stored under its supplier", kPerdas,
         "update estlct1c set lct_cod_forn = 77 where lct_nota = %1", "",
         "Erro ao consultar Nota Fiscal: NF não localizada", false, "CNFe_SetNFe_IdNF"},
        {"note links unreadable", kDevolucao, "rename table vinclct to vinclct_fora",
         "rename table vinclct_fora to vinclct", "<GerarNota.GET_VINCULOS_LCTO_BYNF>: ", true,
         "CNFe_SetNFe_IdNF"},
        {"item without its CFOP entry", kPerdas,
         "delete from lctcfop where lct_nota = %1 and lct_base_oper = 1", "",
         "Erro ao consultar Impostos de Itens da Nota Fiscal: Impostos de Itens não localizados.(2)", false,
         "CNFe_SetNFe_Item"},
    };
    int nota = 3300;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Two numbers per case, as a return needs its origin at `nota + 1`.
        nota += 2;
        if (c.tipo == kDevolucao)
            GravarDevolucao(nota, nota + 1, 500, 500);
        else
            notacompra::GravarNota(kPerdas, nota, {{1, 1001, 2, 200, 5927, 0}});
        // Statements without "%1", the renames, are sent unchanged.
        mrqtest::execSql(c.preparo.contains("%1") ? c.preparo.arg(nota) : c.preparo);
        auto d = Driver();
        QString xml;
        const QString status = Gerar(*d, Chave(c.tipo, nota), xml);
        // The renamed table is restored right after the build, before any expectation, so later
        // cases and tests find vinclct again.
        if (!c.desfaz.isEmpty()) mrqtest::execSql(c.desfaz);
        if (c.inicio)
            EXPECT_TRUE(status.startsWith(c.status)) << status.toStdString();
        else
            EXPECT_EQ(status, c.status);
        EXPECT_FALSE(Enviado(*d).contains(c.naoEnviado)) << Enviado(*d).toStdString();
        // No failed build may reach signing.
        EXPECT_FALSE(Enviado(*d).contains("CNFe_AssinarXML"));
    }
}

// ---- complementary notes ----

class NFeComplementar : public NFeCompra {
protected:
    // Complementary note `nota` (operation 2, an exit) to recipient `codigo` of kind `tipo`, one
    // item of product 1001 under CFOP 5102, total `total` reais, linked to the NFC-e 4800.
    static void GravarComplementar(int nota, std::int64_t codigo, int tipo, int total) {
        // The header's total is `total`. The two links are the NFC-e 4800, under the NFC-e type
        // code with base operation 0, and the transfer 4801, type 9, base operation 2. `tipo` and
        // `codigo` are the recipient's kind and code on every row.
        mrqtest::execSql(
            QStringLiteral(
                "insert into nfecompl1 (nfe_fg, nfe_oper, nfe_nota, nfe_serie, nfe_tipo_cli_forn, "
                "nfe_cod_cli_forn, nfe_hr_emissao, nfe_dt_emissao, nfe_vlr_total, nfe_status) values "
                "(1, 2, %1, '1', %2, %3, '10:20:30', current_date, %4, 0); "
                "insert into nfecompl2 (nfe_fg, nfe_oper, nfe_nota, nfe_serie, nfe_tipo_cli_forn, "
                "nfe_cod_cli_forn, nfe_seq, nfe_codigo, nfe_qtde, nfe_cfop) values "
                "(1, 2, %1, '1', %2, %3, 1, 1001, 3, 5102); "
                "insert into nfecompllig (nfe_fg, nfe_oper, nfe_nota, nfe_serie, nfe_tipo_cli_forn, "
                "nfe_cod_cli_forn, nfe_fg_origin, nfe_tipo_origin, nfe_nota_origin, nfe_serie_origin, "
                "nfe_cod_forn_origin, nfe_base_oper_origin) values "
                "(1, 2, %1, '1', %2, %3, 1, %5, 4800, '1', 0, 0), "
                "(1, 2, %1, '1', %2, %3, 1, 9, 4801, '1', 0, 2)")
                .arg(nota)
                .arg(tipo)
                .arg(codigo)
                .arg(total)
                .arg(TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::NFCe)));
        // Taxes for the single item of product 1001 (3 units, CFOP 5102), stored under the note's
        // number.
        notacompra::GravarImpostos(3, 2, nota, 0, {{1, 1001, 3, 10, 5102, 0}});
    }
    static TReg_ChaveNFeComplementar ChaveCompl(int nota) {
        TReg_ChaveNFeComplementar c;
        c.FG = 1;
        // The recipient is left at its default, so the key names the note by FG, operation, number
        // and series.
        c.Operacao = 2;
        c.Nota = nota;
        c.Serie = "1";
        return c;
    }
    static QString GerarCompl(TClass_NFe& d, int nota, QString& xml, TReg_RetornoXML* retorno = nullptr) {
        QFile::remove(programanfe::NoPrograma("QuorNFe004.log"));
        TReg_RetornoXML r;
        QString status;
        // The complementary overload takes fewer flags than the purchase one; validation is always
        // on here.
        d.GerarNota(ChaveCompl(nota), notatransf::Registro(), r, true, true, status);
        xml = status.isEmpty() ? LerArquivo(r.XMLFileName) : QString();
        if (retorno) *retorno = r;
        return status;
    }
    static void SetUpTestSuite() {
        // The base setup prepares the program and the demo data first.
        NFeCompra::SetUpTestSuite();
        // The NFC-e the notes complement.
        mrqtest::execSql(
            "insert into nfcelct (lct_fg, lct_nota, lct_tipo, lct_serie, lct_chave_nfe) values (1, 4800, " +
            QString::number(TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::NFCe)) + ", '1', '" + kNFCe + "')");
    }
    static inline const QString kNFCe = "35240311222333000181650010000048001090714059";
};

// A complementary ICMS note complements taxes, not goods: its items carry no value, so the note's
// value (what its parts add up to) is 0.00 and nothing is paid, whatever total its header keeps.
TEST_F(NFeComplementar, ReferencesTheNFCeAndIsWorthWhatItsPartsAddUpTo) {
    int nota = 5000;
    // Header totals of 150 and 0 must give the same XML values, since the note is worth what its
    // items and taxes add up to.
    for (const int total : {150, 0}) {
        SCOPED_TRACE(total);
        ++nota;
        // Recipient kind "customer", but the code is supplier 100's: the supplier is sent.
        GravarComplementar(nota, notacompra::kFornecedor, 2, total);
        auto d = Driver();
        QString xml;
        TReg_RetornoXML r;
        ASSERT_EQ(GerarCompl(*d, nota, xml, &r), "");
        ValidaEAssinada(r.XMLFileName);
        // qCom 0 and vProd 0.00 carry no goods, and vICMS 1.80 is the tax complemented. vNF 0.00
        // goes with tPag 90 and no payment.
        for (const QString& trecho :
             {QString("<finNFe>2</finNFe>"), QString("<tpNF>1</tpNF>"), QString("<idDest>1</idDest>"),
              "<refNFe>" + kNFCe + "</refNFe>", QString("<CNPJ>60701190000104</CNPJ>"),
              QString("<qCom>0</qCom>"), QString("<vProd>0.00</vProd>"), QString("<vICMS>1.80</vICMS>"),
              QString("<vNF>0.00</vNF>"), QString("<tPag>90</tPag><vPag>0.00</vPag>")})
            EXPECT_TRUE(xml.contains(trecho)) << trecho.toStdString();
        EXPECT_EQ(programanfe::DiferencasTotais(xml), QStringList());
        // The transfer 4801 has no NF-e record: no key, no reference.
        EXPECT_EQ(xml.count("<refNFe>"), 1);
        // No transport group with a carrier is written.
        EXPECT_FALSE(xml.contains("<transp><modFrete>0</modFrete><transporta>"));
    }
}

// A complementary note names the note it complements: one whose links yield no access key is not
// built.
TEST_F(NFeComplementar, NoteThatComplementsNothingKnownIsNotBuilt) {
    GravarComplementar(5050, notacompra::kFornecedor, 1, 10);
    // Only the transfer link remains, and it has no access key. The builder must then stop with
    // the message below, before the note's identification is sent.
    mrqtest::execSql("delete from nfecompllig where nfe_nota = 5050 and nfe_nota_origin = 4800");
    auto d = Driver();
    QString xml;
    EXPECT_EQ(GerarCompl(*d, 5050, xml),
              "Impossível continuar, a NF-e complementar não referencia a nota complementada");
    EXPECT_FALSE(Enviado(*d).contains("CNFe_SetNFe_IdNF"));
}

TEST_F(NFeComplementar, RecipientThatCannotBeReadStopsTheBuilder) {
    struct Caso {
        const char* nome;
        std::int64_t codigo;
        const char* status;
    };
    int nota = 5100;
    // Code -5 fails the supplier lookup's numeric rule, and that message is appended. Code 555 is
    // found as neither supplier nor customer, which gives the bare message.
    for (const Caso& c :
         {Caso{"supplier lookup refused", -5,
               "Erro ao consultar destinatário: O campo CÓDIGO DO FORNECEDOR deve conter somente números"},
          Caso{"neither supplier nor customer", 555, "Erro ao consultar destinatário"}}) {
        SCOPED_TRACE(c.nome);
        ++nota;
        GravarComplementar(nota, c.codigo, 1, 10);
        auto d = Driver();
        QString xml;
        EXPECT_EQ(GerarCompl(*d, nota, xml), c.status);
        EXPECT_FALSE(Enviado(*d).contains("CNFe_SetNFe_IdNF"));
    }
}

// ---- record keys and re-generation ----

TEST_F(NFeCompra, RecordKeysOfEachSide) {
    TReg_ChaveNotaVenda venda;
    venda.FG = 3;
    venda.Operacao = TOperacaoVenda::VendaNFe;
    venda.Nota = 1500;
    venda.Serie = "1";
    // The sale side's key has base operation 0, the purchase side 1 and the transfer 2. Each
    // lct_tipo comes from its own side's Get_NumTipo.
    TReg_NFELCT k = TClass_NFe::Get_ChaveNFELCT_Venda(venda);
    EXPECT_EQ(
        std::make_tuple(k.lct_fg, k.lct_nota, k.lct_tipo, k.lct_serie, int(k.lct_base_oper)),
        std::make_tuple(3, 1500, TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::VendaNFe), QString("1"), 0));
    TReg_ChaveCompra compra = Chave(kDevolucao, 1500);
    compra.FG = 3;
    TClass_NFe::Get_ChaveNFELCT_Compra(compra, k);
    EXPECT_EQ(std::make_tuple(k.lct_fg, k.lct_nota, k.lct_tipo, k.lct_serie, int(k.lct_base_oper)),
              std::make_tuple(3, 1500, TTiposNotaCompra::Get_NumTipo(kDevolucao), QString("1"), 1));
    // The transfer key takes FG 1 from notatransf::Chave; its series is not compared.
    TClass_NFe::Get_ChaveNFELCT_Transferencia(notatransf::Chave(1500), k);
    EXPECT_EQ(
        std::make_tuple(k.lct_fg, k.lct_nota, k.lct_tipo, int(k.lct_base_oper)),
        std::make_tuple(1, 1500, TTiposNotaTransf::Get_NumTipo(TipoOperacaoTransf::TransferenciaNFe), 2));
}

// A note of each side is built from its own key. Its record is saved through
// InfoNFe_Gravar_Alterar and its file deleted. GerarNota_ByNFELCT, choosing the side by
// lct_base_oper (0 to 3), must then give the same access key and the same XML apart from the
// signature.
TEST_F(NFeComplementar, StoredRecordOfEachSideIsBuiltAgainToTheSameXml) {
    notacompra::GravarNota(kPerdas, 3501, {{1, 1001, 2, 200, 5927, 0}});
    notatransf::GravarNota(3502, 2);
    GravarComplementar(3503, notacompra::kFornecedor, 1, 40);
    notavenda::gravar({TOperacaoVenda::HomologacaoNFe, 3505});
    auto d = Driver();
    struct Caso {
        const char* nome;
        int base;
        int tipo;
        int nota;
        std::function<QString(TReg_RetornoXML&)> primeira;
    };
    // Every record starts from the same base, so only the fields set below differ between sides.
    const auto regBase = notatransf::Registro();
    const QList<Caso> casos = {
        {"sale side", 0, TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::HomologacaoNFe), 3505,
         [&](TReg_RetornoXML& r) {
             QString st;
             d->GerarNota(notavenda::chave(TOperacaoVenda::HomologacaoNFe, 3505), regBase, r, 1, 0, 4, 0, 0,
                          0, QString(), st);
             return st;
         }},
        {"purchase side", 1, TTiposNotaCompra::Get_NumTipo(kPerdas), 3501,
         [&](TReg_RetornoXML& r) {
             QString st;
             d->GerarNota(Chave(kPerdas, 3501), regBase, r, true, true, false, st);
             return st;
         }},
        {"transfer", 2, TTiposNotaTransf::Get_NumTipo(TipoOperacaoTransf::TransferenciaNFe), 3502,
         [&](TReg_RetornoXML& r) {
             QString st;
             d->GerarNota(notatransf::Chave(3502), regBase, r, true, true, st);
             return st;
         }},
        {"complementary", 3, 2, 3503,
         [&](TReg_RetornoXML& r) {
             QString st;
             d->GerarNota(ChaveCompl(3503), regBase, r, true, true, st);
             return st;
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TReg_RetornoXML primeira;
        ASSERT_EQ(c.primeira(primeira), "");
        const QString xml1 = LerArquivo(primeira.XMLFileName);
        TReg_NFELCT reg = regBase;
        reg.lct_fg = 1;
        reg.lct_nota = c.nota;
        reg.lct_tipo = c.tipo;
        reg.lct_serie = "1";
        reg.lct_base_oper = static_cast<std::uint8_t>(c.base);
        // All four records name supplier kFornecedor as recipient.
        reg.lct_cod_destinatario = QString::number(notacompra::kFornecedor);
        reg.lct_chave_nfe = primeira.ChaveNFe;
        QString st;
        d->InfoNFe_Gravar_Alterar(reg, st);
        ASSERT_EQ(st, "");
        // The first file is deleted, so the second XML compared must have been written by the
        // re-generation.
        QFile::remove(primeira.XMLFileName);
        TReg_RetornoXML segunda;
        d->GerarNota_ByNFELCT(reg, segunda, true, 0, 0, st);
        ASSERT_EQ(st, "");
        EXPECT_EQ(segunda.ChaveNFe, primeira.ChaveNFe);
        EXPECT_EQ(semAssinatura(LerArquivo(segunda.XMLFileName)), semAssinatura(xml1));
    }

    struct Recusa {
        const char* nome;
        int base;
        int nota;
        const char* status;
        // A key of "intocada" left as it was shows the call returned before any builder ran.
        const char* chave;  // what is left of the key the caller had: a builder that ran clears it
    };
    // A missing sale note reaches the sale builder, which clears the key before failing. A
    // purchase record that is not stored is refused earlier, as is base operation 4, which matches
    // no side and gives "--ERRO DEFAULT".
    for (const Recusa& c :
         {Recusa{"sale note not stored", 0, 3504, "Erro ao consultar Nota Fiscal: NF não localizada", ""},
          Recusa{"purchase record not stored", 1, 3599,
                 "Erro ao consultar informações da nota fiscal, informações não localizadas", "intocada"},
          Recusa{"base operation 4", 4, 3501, "--ERRO DEFAULT", "intocada"}}) {
        SCOPED_TRACE(c.nome);
        TReg_NFELCT reg = regBase;
        reg.lct_fg = 1;
        reg.lct_nota = c.nota;
        // Base 0 takes the sale type code; every other base takes the loss purchase type code.
        reg.lct_tipo = c.base == 0 ? TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::VendaNFe)
                                   : TTiposNotaCompra::Get_NumTipo(kPerdas);
        reg.lct_serie = "1";
        reg.lct_base_oper = static_cast<std::uint8_t>(c.base);
        TReg_RetornoXML r;
        r.ChaveNFe = "intocada";
        QString st;
        d->GerarNota_ByNFELCT(reg, r, true, 0, 0, st);
        EXPECT_EQ(st, c.status);
        EXPECT_EQ(r.ChaveNFe, c.chave);
    }
}

}  // namespace teste_nfe_compra
