// The QR code of layout 3.10 read from a document's XML, against texts and SHA-1 digests worked out
// apart from the program for each letter-case rule of the terminal's state; the CSC token and the
// site's own query addresses.

#include <gtest/gtest.h>

#include "consumer_fiscal/uClass_NFCe.h"
#include "masterdata/RegistrosNota.h"
#include "testing/TestEnvironment.h"

namespace {

// The 44-digit access key. The XML puts it in the first infNFe's Id after "NFe", and the test
// expects ChaveAcesso to equal it.
const QString kChave = "35261211222333000181650010000001231000001236";
// The base address ends in "?", so the expected text appends "chNFe=" and the other parameters
// straight after it.
const QString kURL = "https://nfce.exemplo.gov.br/consulta?";

// Builds an nfeProc whose first NFe holds the key, followed by a second NFe with another Id; since
// ChaveAcesso must equal kChave, the reader has to take the first infNFe. An empty dest leaves out
// the whole dest element.
QString xmlNota(const QString& tpAmb, const QString& dest, const QString& ufEmit) {
    return QString(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc><NFe "
               "xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
               "<infNFe versao=\"3.10\" Id=\"NFe%1\"><ide><cUF>35</cUF><tpAmb>%2</tpAmb>"
               "<dhEmi>2026-12-13T10:30:05-02:00</dhEmi></ide><emit><enderEmit><UF>%4</UF></enderEmit></"
               "emit>%3"
               "<total><ICMSTot><vICMS>6.39</vICMS><vNF>35.50</vNF></ICMSTot></total></infNFe>"
               "<Signature><SignedInfo><Reference><DigestValue>nUtzR0n4Cmd0i5hV5u0j5e5b1cY=</DigestValue>"
               "</Reference></SignedInfo></Signature></NFe>"
               "<NFe><infNFe Id=\"NFe99999999999999999999999999999999999999999999\"/></NFe></nfeProc>")
        .arg(kChave, tpAmb, dest.isEmpty() ? QString() : "<dest><CPF>" + dest + "</CPF></dest>", ufEmit);
}

}  // namespace

TEST(NFCeQRCode, TextAndDigestFollowTheStateOfTheTerminal) {
    // The XML's dhEmi carries -02:00, yet the expected text holds this value for issuers in SP and
    // another for the MT issuer, so the emission time in the text follows the issuer's state
    // rather than the offset read.
    const QString dhSP = "323032362D31322D31335431303A33303A30352D30333A3030";  // ...-03:00
    // The digest's form in upper case; the cases lower-case it where the terminal's state asks for
    // lower hex.
    const QString digUp = "6E55747A52306E34436D6430693568563575306A356535623163593D";
    // ufTerminal chooses the letter-case rule; cDest is the whole "&cDest=" part or empty; hash is
    // compared in the case each state expects, upper for PR.
    struct Caso {
        const char* nome;
        QString tpAmb, dest, ufEmit, ufTerminal, cDest, dhEmi, digVal, hash;
    } casos[] = {
        {"homologation, identified consumer, SP", "2", "12345678909", "SP", "SP", "&cDest=12345678909", dhSP,
         digUp, "c0e5f30b699505ba1b933b54ee0f214732d41d7e"},
        {"production, unidentified consumer, PR: lower hex, upper digest", "1", "00000000000", "SP", "PR", "",
         dhSP.toLower(), digUp.toLower(), "83B69201521937E232C526DAB047C05EB9FB0B4C"},
        {"no recipient, AC: digest value in lower hex only", "2", "", "SP", "AC", "", dhSP, digUp.toLower(),
         "18b58707ade853f0c0383475c262c1f6505e09b9"},
        {"issuer in MT: offset -04:00", "1", "11222333000181", "MT", "MG", "&cDest=11222333000181",
         "323032362D31322D31335431303A33303A30352D30343A3030", digUp,
         "4c62fa0048c8c15381565bf664216531cf793a83"},
    };
    // Each case reads a fresh TDadosQRCode from its own XML and then generates with the terminal's
    // state.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TDadosQRCode d;
        // ASSERT returns from the whole test, so a failed read skips the remaining cases too.
        ASSERT_TRUE(Ler_DadosQRCode(xmlNota(c.tpAmb, c.dest, c.ufEmit), d));
        EXPECT_EQ(d.ChaveAcesso, kChave);
        // Parameter order is fixed: key, nVersao=100, tpAmb, optional cDest, dhEmi, vNF and vICMS
        // as written in the XML, digVal, cIdToken, cHashQRCode.
        const QString esperado = kURL + "chNFe=" + kChave + "&nVersao=100&tpAmb=" + c.tpAmb + c.cDest +
                                 "&dhEmi=" + c.dhEmi + "&vNF=35.50&vICMS=6.39&digVal=" + c.digVal +
                                 "&cIdToken=000001&cHashQRCode=" + c.hash;
        // Passes the token id, the CSC, the base address and the terminal's state; each hash is a
        // 40-hex-digit SHA-1 worked out apart from the program.
        EXPECT_EQ(GerarQRCode(d, "000001", "A1B2C3D4E5F6", kURL, c.ufTerminal), esperado);
    }
}

TEST(NFCeQRCode, TextThatIsNoDocumentIsRefused) {
    TDadosQRCode d;
    // An NFe whose Id holds only three digits and which has none of the other elements is refused,
    // as is text that is no XML.
    EXPECT_FALSE(Ler_DadosQRCode("<NFe><infNFe Id=\"NFe123\"/></NFe>", d));
    EXPECT_FALSE(Ler_DadosQRCode("not xml", d));
}

class NFCeConsultas : public ::testing::Test {
protected:
    // Every test starts from the same empty token, state-address and scfemp tables, so rows
    // written by one test never reach another.
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"parnfce", "nfceparuf", "scfemp"});
    }
};

TEST_F(NFCeConsultas, TokenNeedsBothHalves) {
    // Branch 7 has both id and token, branch 8 has an id with an empty token, and branch 9 has no
    // row.
    mrqtest::execSql(
        "insert into parnfce (nfce_fg, nfce_ident_token, nfce_token) values (7, '000001', 'CSC7'), "
        "(8, '000002', '')");
    struct Caso {
        int filial;
        QString status, id;
    } casos[] = {
        {7, "", "000001"},
        {8, "Falta configurar o Token (KEL427 - Configurador NFC-e).", "000002"},
        {9, "Falta configurar NFC-e (KEL427 - Configurador NFC-e).", ""},
    };
    TClass_NFCe nfce(1, "99", false, false, QString(), false);
    for (const Caso& c : casos) {
        QString status, id, token;
        // The four-argument form reports only status and id here; the status text names what is
        // missing.
        nfce.Consultar_Token(c.filial, status, id, token);
        EXPECT_EQ(status, c.status) << c.filial;
        EXPECT_EQ(id, c.id) << c.filial;
    }
}

// The document run reads the token and whether the note's taxes are in the tables by tax in one
// statement: only a row of lctcfop of that very note, base operation 0 and participant 0, counts.
TEST_F(NFCeConsultas, TokenReadTellsWhetherTheNoteHasTaxesByTable) {
    // lctcfop is not cleared by the fixture, so this test empties it itself.
    mrqtest::clearTables({"lctcfop"});
    mrqtest::execSql(
        "insert into parnfce (nfce_fg, nfce_ident_token, nfce_token) values (7, '000001', 'CSC7')");
    // Note 100 is the matching row; each of notes 101 to 104 differs from it in exactly one of
    // base operation, participant, branch or series.
    mrqtest::execSql(
        "insert into lctcfop (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, "
        "lct_codigo_participante) values (7, 0, 16, 100, '1', 1, 0), (7, 1, 16, 101, '1', 1, 0), "
        "(7, 0, 16, 102, '1', 1, 5), (8, 0, 16, 103, '1', 1, 0), (7, 0, 16, 104, '2', 1, 0)");
    const struct {
        const char* caso;
        int nota;
        QString serie;
        bool novas;
    } casos[] = {
        {"the note's row", 100, "1", true},
        {"another base operation", 101, "1", false},
        {"another participant", 102, "1", false},
        {"the same number in another branch", 103, "1", false},
        {"another series", 104, "1", false},
        {"the same number, its own series", 104, "2", true},
        {"no row", 105, "1", false},
    };
    TClass_NFCe nfce(1, "99", false, false, QString(), false);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QString status, id, token;
        const TReg_ChaveNotaTipo chave{7, c.nota, 16, c.serie};
        // Starts from the opposite of the expected answer, so a call that leaves the flag
        // untouched fails.
        bool novas = !c.novas;
        // The token must come back unchanged whatever the tax-table answer.
        nfce.Consultar_Token(7, status, id, token, &chave, &novas);
        EXPECT_EQ(status, "");
        EXPECT_EQ(id, "000001");
        EXPECT_EQ(token, "CSC7");
        EXPECT_EQ(novas, c.novas);
    }
}

TEST_F(NFCeConsultas, SiteAddressOfStateEnvironmentAndLayout) {
    // Same state and environment with two layout versions; the 4.00 row has an empty web address.
    mrqtest::execSql(
        "insert into nfceparuf (nfc_uf, nfc_ambiente, nfc_versao, nfc_url_qrcode, nfc_url_web) values "
        "('PR', 2, 3.10, 'http://qr.pr/310?', 'http://web.pr/310'), ('PR', 2, 4.00, 'http://qr.pr/400?', "
        "'')");
    TClass_NFCe nfce(1, "99", false, false, QString(), false);
    // Raw 31000 is version 3.10, as the next test's case "bound as 3.1" names it.
    TReg_URL_Consulta q{"PR", 2, QString(), Currency::fromRaw(31000)};
    QString status;
    nfce.GetURL_QRCODE(q, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(q.URL, "http://qr.pr/310?");
    // The same record is reused, and the DANFE call overwrites the URL the QR-code call left.
    nfce.GetURL_DANFE(q, status);
    EXPECT_EQ(q.URL, "http://web.pr/310");
    // Only the version changes, and that alone selects the other row.
    q.Versao = Currency::fromInteger(4);
    nfce.GetURL_QRCODE(q, status);
    EXPECT_EQ(q.URL, "http://qr.pr/400?");
}

// The document run reads the query addresses' row with the token: for every shape of nfceparuf,
// the URLs (and the engine's answer where the row has none) are those of their own selects.
TEST_F(NFCeConsultas, TokenReadBringsTheAddressesTheirOwnSelectsFind) {
    mrqtest::execSql(
        "insert into parnfce (nfce_fg, nfce_ident_token, nfce_token) values (7, '000001', 'CSC7')");
    const struct {
        const char* caso;
        const char* linhas;  // nfceparuf rows, "" none
        const char* uf;
        Currency versao;
        // Whether the token's statement should find a row for the state, environment 1 and that
        // version.
        bool achou;
    } casos[] = {
        {"both addresses", "('SP', 1, 4.00, 'http://qr.sp/400?', 'http://web.sp/400')", "SP",
         Currency::fromInteger(4), true},
        {"version 3.10 bound as 3.1", "('SP', 1, 3.10, 'http://qr.sp/310?', 'http://web.sp/310')", "SP",
         Currency::fromRaw(31000), true},
        {"blank QR-code address", "('SP', 1, 4.00, '   ', 'http://web.sp/400')", "SP",
         Currency::fromInteger(4), true},
        {"another environment, version and state",
         "('SP', 2, 4.00, 'http://qr.sp/h?', 'http://web.sp/h'), ('SP', 1, 3.10, 'http://qr.sp/310?', ''), "
         "('PR', 1, 4.00, 'http://qr.pr/400?', 'http://web.pr/400')",
         "SP", Currency::fromInteger(4), false},
        {"no row", "", "SP", Currency::fromInteger(4), false},
    };
    TClass_NFCe nfce(1, "99", false, false, QString(), false);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Each case rebuilds nfceparuf from nothing, so earlier cases' rows cannot match.
        mrqtest::execSql("delete from nfceparuf");
        if (*c.linhas)
            mrqtest::execSql(
                QString("insert into nfceparuf (nfc_uf, nfc_ambiente, nfc_versao, nfc_url_qrcode, "
                        "nfc_url_web) values %1")
                    .arg(c.linhas));
        const TReg_URL_Consulta consulta{c.uf, 1, QString(), c.versao};
        QString status, id, token;
        TClass_NFCe::TURLsLidas lidas;
        // No note key or tax flag is passed; the query and the slot for the addresses read with
        // the token are passed.
        nfce.Consultar_Token(7, status, id, token, nullptr, nullptr, &consulta, &lidas);
        ASSERT_EQ(status, "");
        EXPECT_EQ(token, "CSC7");
        // lidas is set whenever the addresses' part ran, found or not.
        EXPECT_TRUE(lidas.lidas);
        EXPECT_EQ(lidas.achou, c.achou);
        // Where the row has no address the engine is asked; it is not loaded here, and both ways
        // must fail alike.
        const auto url = [&](bool danfe, const TClass_NFCe::TURLsLidas* l) {
            // A copy, so each call starts from the same query and the calls cannot affect one
            // another.
            TReg_URL_Consulta q = consulta;
            QString st;
            // An exception becomes text, so a failure on one path must equal the same failure on
            // the other.
            try {
                danfe ? nfce.GetURL_DANFE(q, st, l) : nfce.GetURL_QRCODE(q, st, l);
            } catch (const std::exception& e) {
                return QString("exception: ") + e.what();
            }
            // Joins status, URL, state, environment and version, so a change to any field shows
            // up.
            return st + "|" + q.URL + "|" + q.UF + "|" + QString::number(q.Ambiente) + "|" +
                   q.Versao.toString();
        };
        for (const bool danfe : {false, true}) {
            SCOPED_TRACE(danfe ? "DANFE" : "QR code");
            // The addresses read with the token must give what the getter's own select gives.
            EXPECT_EQ(url(danfe, &lidas), url(danfe, nullptr));
        }
        // Only the DANFE address is checked, since the blank QR-code case found a row with no QR
        // address.
        if (c.achou) {
            EXPECT_FALSE(url(true, &lidas).startsWith("exception"));
        }
    }
}

// Should the addresses' table fail the token's statement, the token is still read, and the
// addresses are left to their own selects (whose failures are reported as theirs).
TEST_F(NFCeConsultas, TokenReadWithoutTheAddressesTableLeavesThemToTheirSelects) {
    mrqtest::execSql(
        "insert into parnfce (nfce_fg, nfce_ident_token, nfce_token) values (7, '000001', 'CSC7')");
    // Removing the table makes the addresses' part of the token statement fail.
    mrqtest::execSql("rename table nfceparuf to nfceparuf_fora");
    TClass_NFCe nfce(1, "99", false, false, QString(), false);
    const TReg_URL_Consulta consulta{"SP", 1, QString(), Currency::fromInteger(4)};
    QString status, id, token;
    TClass_NFCe::TURLsLidas lidas;
    QString falha;
    try {
        nfce.Consultar_Token(7, status, id, token, nullptr, nullptr, &consulta, &lidas);
    } catch (const std::exception& e) {
        falha = e.what();
    }
    // The table is restored before any expectation, so later tests find it even when this one
    // fails.
    mrqtest::execSql("rename table nfceparuf_fora to nfceparuf");
    EXPECT_EQ(falha, "");
    EXPECT_EQ(status, "");
    EXPECT_EQ(id, "000001");
    EXPECT_EQ(token, "CSC7");
    // A failed addresses' part leaves lidas unset, so the getters fall back to their own selects.
    EXPECT_FALSE(lidas.lidas);
}
