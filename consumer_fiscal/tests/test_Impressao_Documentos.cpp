// What the printing library prints from the stored documents: the DANFE NFC-e of a stored note
// (printed through the NFC-e driver) and the S@T extract of a stored coupon, each as the ESC/POS
// bytes the printer receives, decoded back to its lines and QR code by a small decoder, and as a
// picture whose QR code an outside reader (zbarimg) decodes to the stored text.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <thread>

#include "consumer_fiscal/tests/ImpressoEscPos.h"
#include "consumer_fiscal/uClass_IMP.h"
#include "consumer_fiscal/uClass_NFCe.h"
#include "fiscal/UtilNFe.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "framework/UtilCompactacao.h"
#include "masterdata/RegistrosNota.h"
#include "platform/codec/Win1252.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

using namespace impressoteste;

// ---- the documents ---------------------------------------------------------------------------

const QString kChaveNFCe = QStringLiteral("41261211222333000181650010000004561000004569");
// The QR code text stored with the note and embedded in its XML; every DANFE test expects both the
// ESC/POS decoder and the picture reader to give back exactly this string.
const QString kQRCodeNFCe = QStringLiteral(
    "http://www.fazenda.pr.gov.br/nfce/qrcode?p=41261211222333000181650010000004561000004569|2|2|1|"
    "3F2A9B0C11D4E5F60718293A4B5C6D7E8F901234");

// Fills the key, the environment (tpAmb) and the QR code into %1, %2 and %3. The three items total
// 15.00 + 9.90 + 5.10 = 30.00. The payments of 20.00 cash and 12.00 card come to 32.00, which
// leaves the 2.00 in vTroco.
QString xmlNFCe(int ambiente) {
    // Each QString::arg call replaces the lowest-numbered placeholder still left, so the order of
    // the three calls below must follow %1, %2, %3.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
               "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe%1\">"
               "<ide><cUF>41</cUF><mod>65</mod><serie>1</serie><nNF>456</nNF>"
               "<dhEmi>2026-12-13T10:20:30-03:00</dhEmi><tpEmis>1</tpEmis><tpAmb>%2</tpAmb></ide>"
               "<emit><CNPJ>11222333000181</CNPJ><xNome>FARMÁCIA SÃO JOÃO LTDA</xNome><xFant>FARMA "
               "JOÃO</xFant>"
               "<enderEmit><xLgr>RUA DAS FLORES</xLgr><nro>100</nro><xBairro>CENTRO</xBairro>"
               "<xMun>CURITIBA</xMun><UF>PR</UF></enderEmit><IE>9012345678</IE></emit>"
               "<dest><CPF>12345678909</CPF><xNome>JOSÉ DA SILVA</xNome></dest>"
               "<det nItem=\"1\"><prod><cProd>7891</cProd><xProd>DIPIRONA 500MG 10 COMPRIMIDOS</xProd>"
               "<qCom>2.0000</qCom><uCom>CX</uCom><vUnCom>7.50</vUnCom><vProd>15.00</vProd></prod></det>"
               "<det nItem=\"2\"><prod><cProd>7892</cProd><xProd>SORO FISIOLÓGICO 500ML</xProd>"
               "<qCom>1.0000</qCom><uCom>UN</uCom><vUnCom>9.90</vUnCom><vProd>9.90</vProd></prod></det>"
               "<det nItem=\"3\"><prod><cProd>7893</cProd><xProd>ESPARADRAPO</xProd>"
               "<qCom>1.0000</qCom><uCom>UN</uCom><vUnCom>5.10</vUnCom><vProd>5.10</vProd></prod></det>"
               "<total><ICMSTot><vProd>30.00</vProd><vDesc>0.00</vDesc><vNF>30.00</vNF><vTotTrib>4.20</"
               "vTotTrib>"
               "</ICMSTot></total>"
               "<pag><detPag><tPag>01</tPag><vPag>20.00</vPag></detPag><detPag><tPag>03</tPag><vPag>12.00</"
               "vPag>"
               "</detPag><vTroco>2.00</vTroco></pag></infNFe>"
               "<infNFeSupl><qrCode><![CDATA[%3]]></qrCode><urlChave>www.fazenda.pr.gov.br/nfce/consulta</"
               "urlChave>"
               "</infNFeSupl></NFe>")
        .arg(kChaveNFCe)
        .arg(ambiente)
        .arg(kQRCodeNFCe);
}

// Key of the sale coupon; the extract tests expect it printed in groups of four digits and as the
// first field of the coupon's QR code.
const QString kChaveCFe = QStringLiteral("35261211222333000181590000040190001234567895");

// Two items of 15.00 make the 30.00 vCFe, and a 50.00 cash payment gives the 20.00 change that the
// extract test checks. dEmi and hEmi give the 20261213103000 field of the expected QR code and the
// printed 13/12/2026 - 10:30:00.
QString xmlCFe() {
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe><infCFe Id=\"CFe%1\" versao=\"0.08\">"
               "<ide><cUF>35</cUF><mod>59</mod><nserieSAT>900004019</nserieSAT><nCFe>000123</nCFe>"
               "<dEmi>20261213</dEmi><hEmi>103000</hEmi><tpAmb>2</tpAmb></ide>"
               "<emit><CNPJ>11222333000181</CNPJ><xNome>FARMÁCIA SÃO JOÃO LTDA</xNome><xFant>FARMA "
               "JOÃO</xFant>"
               "<enderEmit><xLgr>AV PAULISTA</xLgr><nro>1000</nro><xBairro>BELA VISTA</xBairro>"
               "<xMun>SÃO PAULO</xMun></enderEmit><IE>111111111111</IE></emit>"
               "<dest><CPF>12345678909</CPF></dest>"
               "<det nItem=\"1\"><prod><cProd>7891</cProd><xProd>DIPIRONA 500MG</xProd><qCom>2.0000</qCom>"
               "<uCom>CX</uCom><vUnCom>7.50</vUnCom><vProd>15.00</vProd></prod></det>"
               "<det nItem=\"2\"><prod><cProd>7892</cProd><xProd>ÁLCOOL 70%</xProd><qCom>1.0000</qCom>"
               "<uCom>UN</uCom><vUnCom>15.00</vUnCom><vProd>15.00</vProd></prod></det>"
               "<total><ICMSTot><vProd>30.00</vProd><vDesc>0.00</vDesc></ICMSTot><vCFe>30.00</vCFe></total>"
               "<pgto><MP><cMP>01</cMP><vMP>50.00</vMP></MP><vTroco>20.00</vTroco></pgto>"
               "<infAdic><infCpl>Venda de teste</infCpl></infAdic></infCFe></CFe>")
        .arg(kChaveCFe);
}

const QString kChaveCFeCancelamento = QStringLiteral("35261211222333000181590000040190001245678903");

// chCanc points to the sale key, so one extract can show both coupons. The two-argument arg fills
// %1 and %2 in one call. Of its two dEmi/hEmi pairs, the test expects the ide pair's 11:05:00 to
// be both printed and placed in the QR code.
QString xmlCFeCancelamento() {
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFeCanc><infCFe Id=\"CFe%1\" chCanc=\"CFe%2\">"
               "<dEmi>20261213</dEmi><hEmi>103000</hEmi>"
               "<ide><cUF>35</cUF><mod>59</mod><nserieSAT>900004019</nserieSAT><nCFe>000124</nCFe>"
               "<dEmi>20261213</dEmi><hEmi>110500</hEmi><tpAmb>2</tpAmb></ide>"
               "<emit><CNPJ>11222333000181</CNPJ><xNome>FARMÁCIA SÃO JOÃO LTDA</xNome></emit>"
               "<dest><CPF>12345678909</CPF></dest><total><vCFe>30.00</vCFe></total></infCFe></CFeCanc>")
        .arg(kChaveCFeCancelamento, kChaveCFe);
}

// Each test starts from emptied note, coupon and lease tables, with the thermal printer writing to
// a file whose path is in impressora.
class ImpressaoDocumentos : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        // mapimpctrl is emptied because several tests assert that no lease row remains after
        // printing.
        mrqtest::clearTables({"nfcelct", "nfcelct1", "nfcelct2", "nfcelct3", "satlct", "mapimpctrl"});
        // Fills impressora with the path of the printer's output file, which the tests read and
        // remove between jobs.
        impressoraEmArquivo("impressora.bin", "TERMICA CAIXA 1", impressora);
    }
    // Stores note 456 of branch 7, series 1, through the NFC-e class's own save path, so the print
    // tests read it back the way the library does. The type follows the environment (2 gives the
    // homologation type). A non-empty xml replaces the generated one, as the layout 3.10 test
    // needs.
    static void gravarNFCe(int ambiente, const QString& xml = QString()) {
        TClass_NFCe nfce(1, "99", false, false, QString(), false);
        TReg_NFCELCT r;
        r.lct_fg = 7;
        r.lct_nota = 456;
        r.lct_tipo = ambiente == 2 ? kTipoNotaNFCeHomologacao : kTipoNotaNFCe;
        r.lct_serie = "1";
        r.lct_chave_nfe = kChaveNFCe;
        r.lct_protocolo_transmissao = "141260000098765";
        r.lct_situacao = 2;
        r.lct_dt_processamento = QDate(2026, 12, 13);
        // This processing time is what the DANFE prints as Data de Autorização, apart from the
        // 10:20:30 emission time in the XML.
        r.lct_hr_processamento = "10:20:35";
        r.lct_vlr_nota = Currency::fromInteger(30);
        r.lct_dt_emissao = QDate(2026, 12, 13);
        r.lct_xml = xml.isEmpty() ? xmlNFCe(ambiente) : xml;
        r.lct_nfce_qrcode = kQRCodeNFCe;
        QString status;
        nfce.InfoNFe_Gravar_Alterar(r, status);
        // A failed ASSERT here returns only from this helper, not from the calling test.
        ASSERT_EQ(status, "");
    }
    // The coupon of a sale and its cancellation in satlct (the XML compressed as the coupon record
    // writes it); answers the sale's QR code signature.
    static QString gravarCFe() {
        // Each signature repeats one letter, so the expected QR text is built by concatenation;
        // the cancellation uses another letter so the two codes can be told apart.
        const QString assinatura(344, QLatin1Char('A'));
        // Values are spliced into the SQL text, so none may contain a single quote. The row's
        // branch 3, type 21, note 55 and series '2' are the key the extract tests print by.
        mrqtest::execSql(
            QStringLiteral("insert into satlct (lct_fg, lct_tipo, lct_nota, lct_serie, lct_chave_cfe, "
                           "lct_numero_cfe, lct_xml_cfe, lct_assinatura_qrcode, lct_id_sat, lct_vlr_nota, "
                           "lct_dest_cpf_cnpj, lct_chave_cfe_cancelamento, lct_numero_cfe_cancelamento, "
                           "lct_xml_cfe_cancelamento, lct_assinatura_qrcode_cancelamento) values (3, 21, 55, "
                           "'2', '%1', 123, '+++++%2', '%3', 900004019, 30, '12345678909', '%4', 124, "
                           "'+++++%5', '%6')")
                .arg(kChaveCFe, Compacta_String(xmlCFe()), assinatura, kChaveCFeCancelamento,
                     Compacta_String(xmlCFeCancelamento()), QString(344, QLatin1Char('B'))));
        return assinatura;
    }
    // Path of the printer's output file, set in SetUp.
    QString impressora;
};

// Prints the same stored note in homologation (2) and then production (1). Each pass checks the
// raw ESC/POS bytes, the decoded lines, the QR code, the paper cut, and the reported PNG and PDF.
TEST_F(ImpressaoDocumentos, DanfeNFCeOnThePrinterAndAsAPicture) {
    for (int ambiente : {2, 1}) {
        SCOPED_TRACE(ambiente);
        // Each pass stores the note anew, so the table and the printer file are cleared first;
        // otherwise the byte comparison would take in the earlier pass's output.
        mrqtest::clearTables({"nfcelct", "nfcelct1"});
        QFile::remove(impressora);
        gravarNFCe(ambiente);
        // The key must carry the type that gravarNFCe chose for this environment, or the note is
        // not found.
        const TReg_ChaveNotaTipo chave{7, 456, ambiente == 2 ? kTipoNotaNFCeHomologacao : kTipoNotaNFCe, "1"};
        TClass_NFCe nfce(1, "99", false, false, QString(), false);
        // Status starts non-empty, so the assertion shows that ImprimirDANFE set it to empty
        // rather than leaving it untouched.
        QString status = "não impresso";
        nfce.ImprimirDANFE(chave, false, false, Currency::fromInteger(30), false, status);
        ASSERT_EQ(status, "") << status.toStdString();

        const QByteArray bytes = lerBytes(impressora);
        // The file written to the printer must match, byte for byte, the ESC/POS copy whose path
        // the library reports under QuorIMPArquivo_ESCPOS.
        EXPECT_EQ(bytes, lerBytes(valorResposta("QuorIMPArquivo_ESCPOS")));
        const Impresso p = decodificar(bytes);
        ASSERT_EQ(p.erro, "");
        // Quantities print with three decimals and a comma, the key in groups of four digits, the
        // CPF and CNPJ with punctuation, and the note number and series zero-padded to nine and
        // three digits.
        emOrdem(p.linhas, {"FARMÁCIA SÃO JOÃO LTDA",
                           "CNPJ: 11.222.333/0001-81 IE: 9012345678",
                           "RUA DAS FLORES, 100, CENTRO, CURITIBA - PR",
                           "Documento Auxiliar da Nota Fiscal de Consumidor",
                           "7891 DIPIRONA 500MG 10 COMPRIMIDOS",
                           "2,000 CX x 7,50",
                           "7892 SORO FISIOLÓGICO 500ML",
                           "7893 ESPARADRAPO",
                           "Qtde. total de itens",
                           "Valor total R$",
                           "Valor a Pagar R$",
                           "FORMA PAGAMENTO",
                           "Dinheiro",
                           "Cartão de Crédito",
                           "Troco R$",
                           "Consulte pela Chave de Acesso em",
                           "www.fazenda.pr.gov.br/nfce/consulta",
                           "4126 1211 2223 3300 0181 6500 1000 0004 5610 0000 4569",
                           "CONSUMIDOR - CPF: 123.456.789-09",
                           "JOSÉ DA SILVA",
                           "NFC-e nº 000000456 Série 001 13/12/2026 10:20:30",
                           "Protocolo de Autorização: 141260000098765",
                           "Data de Autorização: 13/12/2026 10:20:35",
                           "Tributos Totais Incidentes (Lei Federal 12.741/2012): R$ 4,20"});
        // A label padded to 43 columns plus a five-character value makes exactly the 48 columns
        // allowed below, so the value sits against the right edge. For example, "Valor a Pagar R$"
        // has 16 characters, 27 spaces are added, then "30,00".
        EXPECT_TRUE(p.linhas.contains(QString("Valor a Pagar R$").leftJustified(43, ' ') + "30,00"));
        EXPECT_TRUE(p.linhas.contains(QString("Cartão de Crédito").leftJustified(43, ' ') + "12,00"));
        // The homologation warning must appear twice in homologation and never in production.
        // Joining the lines with spaces still counts a warning that was wrapped at a space.
        EXPECT_EQ(p.linhas.join(' ').count("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"),
                  ambiente == 2 ? 2 : 0);
        // No printed line may be wider than the 48 columns the padded totals above assume.
        for (const QString& l : p.linhas) EXPECT_LE(l.size(), 48) << l.toStdString();
        // Exactly one QR code, holding the full stored text.
        EXPECT_EQ(p.qrcodes, QStringList({kQRCodeNFCe}));
        // One paper cut per job.
        EXPECT_EQ(p.cortes, 1);

        const QString png = valorResposta("QuorIMPArquivo_PNG");
        // The outside reader must decode the full stored QR text from the picture, not merely find
        // a code.
        EXPECT_EQ(zbar(png), kQRCodeNFCe);
        // An empty answer from foraDasMargens is the passing case.
        EXPECT_EQ(foraDasMargens(png), "");
        // The reported PDF must at least begin with the PDF signature.
        EXPECT_TRUE(lerBytes(valorResposta("QuorIMPArquivo_PDF")).startsWith("%PDF"));
        if (ambiente == 2) galeria(png, "danfe_nfce_homologacao.png");
    }
    // The printer's network address was not set: no lease was taken.
    EXPECT_EQ(mrqtest::queryValue("select count(*) from mapimpctrl"), "0");
}

// A note of layout 3.10 keeps one pag per payment (no detPag) and no query address: the DANFE lists
// the payments all the same and takes the address from the site's table of the state's addresses.
TEST_F(ImpressaoDocumentos, DanfeNFCeOfLayout310ListsItsPaymentsAndQueryAddress) {
    using namespace impressoteste;
    // Only one row matches both version 3.10 and nfc_ambiente 1; each other row differs in one of
    // the two, so the expected consulta310 address can only come from a lookup that uses both.
    mrqtest::clearTables({"nfceparuf"});
    mrqtest::execSql(
        "insert into nfceparuf (nfc_uf, nfc_ambiente, nfc_versao, nfc_url_qrcode, nfc_url_web) values "
        "('PR', 1, 3.10, 'qr', 'www.fazenda.pr.gov.br/nfce/consulta310'), "
        "('PR', 0, 3.10, 'qr', 'www.fazenda.pr.gov.br/nfce/producao'), "
        "('PR', 1, 4.00, 'qr', 'www.fazenda.pr.gov.br/nfce/consulta400')");
    QString xml = xmlNFCe(2).replace("versao=\"4.00\"", "versao=\"3.10\"");
    // Without urlChave in the note, the address must come from the table.
    xml.remove(QRegularExpression("<urlChave>[^<]*</urlChave>"));
    // Replaces everything from the first "<pag>" through the end of "</pag>" (6 characters) with
    // two flat pag elements.
    const qsizetype inicio = xml.indexOf("<pag>");
    xml.replace(inicio, xml.indexOf("</pag>") + 6 - inicio,
                "<pag><tPag>01</tPag><vPag>20.00</vPag></pag><pag><tPag>03</tPag><vPag>12.00</vPag></pag>");
    // Makes sure the rewrite left no detPag anywhere, so the old layout is what gets printed.
    ASSERT_FALSE(xml.contains("detPag"));
    gravarNFCe(2, xml);
    TClass_NFCe nfce(1, "99", false, false, QString(), false);
    QString status = "não impresso";
    nfce.ImprimirDANFE({7, 456, kTipoNotaNFCeHomologacao, "1"}, false, false, Currency::fromInteger(30),
                       false, status);
    ASSERT_EQ(status, "") << status.toStdString();
    const Impresso p = decodificar(lerBytes(impressora));
    ASSERT_EQ(p.erro, "");
    emOrdem(p.linhas, {"FORMA PAGAMENTO", QString("Dinheiro").leftJustified(43, ' ') + "20,00",
                       QString("Cartão de Crédito").leftJustified(43, ' ') + "12,00", "Troco R$"});
    // The address is expected on the line right after this heading.
    const qsizetype consulte = p.linhas.indexOf("Consulte pela Chave de Acesso em");
    ASSERT_GE(consulte, 0);
    EXPECT_EQ(p.linhas.value(consulte + 1), "www.fazenda.pr.gov.br/nfce/consulta310");
}

// Each case changes the printer parameters and expects that no file is written and no lease
// remains. It also expects a given status and a given number of message boxes.
TEST_F(ImpressaoDocumentos, DanfeNFCeThatCannotBePrinted) {
    gravarNFCe(2);
    // biblioteca is the thermal library parameter ("0" in the no-printer cases), endereco a shared
    // printer's network address and porta a port that replaces the file port. caixas is the number
    // of boxes the transcript must record, and status the expected start of the result, where
    // empty means the result must be empty.
    struct Caso {
        const char* nome;
        const char* biblioteca;
        QString endereco;
        QString porta;
        int nota;
        bool silencioso;
        int caixas;
        QString status;
    } casos[] = {
        {"no printer", "0", "", "", 456, false, 1, ""},
        {"no printer, silent", "0", "", "", 456, true, 1, "<.NO_MSG.>"},
        {"note not stored", "1", "", "", 999, false, 0,
         "NFC-e não localizada: Filial 7 Nota 999 Tipo 16 Série 1"},
        {"note not stored, shared printer", "1", "10.1.1.1", "", 999, false, 0,
         "NFC-e não localizada: Filial 7 Nota 999 Tipo 16 Série 1"},
        {"printer that cannot be written", "1", "", "arquivo:/sem/pasta/impressora.bin", 456, false, 0,
         "Falha ao gravar na impressora /sem/pasta/impressora.bin: "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Cleared for each case, so the box count belongs to this case only.
        PoliticaCaixas::LimparTranscricao();
        ParametrosHost::Definir(ParametroHost::BibliotecaImpressoraTermica, c.biblioteca);
        ParametrosHost::Definir(ParametroHost::EnderecoImpressoraTermica, c.endereco);
        // An empty porta keeps the file from SetUp; the unwritable case points into a folder that
        // does not exist.
        ParametrosHost::Definir(ParametroHost::PortaImpressoraTermica,
                                c.porta.isEmpty() ? "arquivo:" + impressora : c.porta);
        // When a box is expected, one empty answer is queued for it.
        if (c.caixas) PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(""));
        QStringList arrendamento;
        // Records the first word of each statement that touches the lease table (select, insert or
        // delete).
        Host_SetGanchoComando([&](const Host_Comando& cmd) {
            if (cmd.texto().contains("mapimpctrl")) arrendamento << cmd.texto().section(' ', 0, 0);
        });
        TClass_NFCe nfce(1, "99", false, false, QString(), false);
        QString status = "não impresso";
        nfce.ImprimirDANFE(TReg_ChaveNotaTipo{7, c.nota, kTipoNotaNFCeHomologacao, "1"}, false, false,
                           Currency(), c.silencioso, status);
        // The hook captures locals by reference, so it is removed before they go out of scope.
        Host_SetGanchoComando({});
        // A prefix match, because a failure reason can follow the colon.
        EXPECT_TRUE(c.status.isEmpty() ? status.isEmpty() : status.startsWith(c.status))
            << status.toStdString();
        EXPECT_EQ(PoliticaCaixas::Transcricao().size(), c.caixas);
        // Every case must fail before anything reaches the printer file.
        EXPECT_FALSE(QFile::exists(impressora));
        // A shared printer's lease is taken before and given back after a failed job.
        EXPECT_EQ(arrendamento,
                  c.endereco.isEmpty() ? QStringList() : QStringList({"select", "insert", "delete"}));
        EXPECT_EQ(mrqtest::queryValue("select count(*) from mapimpctrl"), "0");
    }
}

// Prints the sale extract twice: first as a homologation first print, then as a production
// reprint.
TEST_F(ImpressaoDocumentos, SatExtractOnThePrinterAndAsAPicture) {
    const QString assinatura = gravarCFe();
    struct Caso {
        bool homologacao;
        bool reimpressao;
    } casos[] = {{true, false}, {false, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.homologacao);
        QFile::remove(impressora);
        // Prints through the printer class straight to a file port, without the NFC-e class;
        // LoadDLL must succeed before printing.
        TClass_IMP imp(1, false, 1, "", "arquivo:" + impressora);
        ASSERT_TRUE(imp.LoadDLL(false));
        QString resultado = "não impresso";
        // The 0 selects the sale coupon; the cancellation test passes 1.
        imp.ImprimirExtrato(resultado, TReg_ChaveNotaTipo{3, 55, 21, "2"}, 0, c.homologacao, c.reimpressao);
        ASSERT_EQ(resultado, "");
        const Impresso p = decodificar(lerBytes(impressora));
        ASSERT_EQ(p.erro, "");
        // The key, the date and time run together, the total with a dot, the consumer CPF and the
        // signature, joined by '|'.
        const QString qrcode = kChaveCFe + "|20261213103000|30.00|12345678909|" + assinatura;
        emOrdem(p.linhas,
                {"FARMA JOÃO", "FARMÁCIA SÃO JOÃO LTDA", "AV PAULISTA, 1000, BELA VISTA, SÃO PAULO",
                 "CNPJ 11.222.333/0001-81 IE 111111111111", "Extrato No. 000123",
                 "CUPOM FISCAL ELETRÔNICO - SAT", "CPF/CNPJ do Consumidor: 123.456.789-09",
                 "001 7891 DIPIRONA 500MG", "2,000 CX X 7,50", "002 7892 ÁLCOOL 70%", "TOTAL R$", "Dinheiro",
                 "Troco R$", "OBSERVAÇÕES DO CONTRIBUINTE", "Venda de teste", "SAT No. 900004019",
                 "13/12/2026 - 10:30:00", "3526 1211 2223 3300 0181 5900 0004 0190 0012 3456 7895"});
        EXPECT_TRUE(p.linhas.contains(QString("TOTAL R$").leftJustified(43, ' ') + "30,00"));
        EXPECT_TRUE(p.linhas.contains(QString("Troco R$").leftJustified(43, ' ') + "20,00"));
        // The test banner and the full-width line of 48 '>' appear only in homologation, and
        // REIMPRESSÃO only on a reprint.
        EXPECT_EQ(p.linhas.contains("= T E S T E ="), c.homologacao);
        EXPECT_EQ(p.linhas.contains(QString(48, '>')), c.homologacao);
        EXPECT_EQ(p.linhas.contains("REIMPRESSÃO"), c.reimpressao);
        EXPECT_EQ(p.qrcodes, QStringList({qrcode}));
        const QString png = valorResposta("QuorIMPArquivo_PNG");
        EXPECT_EQ(zbar(png), qrcode);
        EXPECT_EQ(foraDasMargens(png), "");
        if (c.homologacao) galeria(png, "extrato_sat_teste.png");
    }
}

TEST_F(ImpressaoDocumentos, SerialPortReceivesTheSameBytes) {
    int mestre = -1, escravo = -1;
    char nome[256] = {};
    // The library writes to the slave side as a serial port; a thread on the master side collects
    // what arrives.
    ASSERT_EQ(openpty(&mestre, &escravo, nome, nullptr, nullptr), 0);
    gravarNFCe(2);
    // The printer's side reads while the library writes (a full pseudo-terminal would block it).
    QByteArray recebido;
    std::atomic<bool> fim = false;
    std::atomic<qsizetype> lidos = 0;
    std::thread leitor([&] {
        char buffer[4096];
        while (!fim) {
            pollfd pfd{mestre, POLLIN, 0};
            // The 50 ms timeout lets the loop see fim instead of blocking in read.
            if (poll(&pfd, 1, 50) <= 0) continue;
            const ssize_t n = read(mestre, buffer, sizeof buffer);
            if (n > 0) recebido.append(buffer, n);
            // lidos is atomic because the main thread polls it; recebido itself is read only after
            // join.
            lidos = recebido.size();
        }
    });
    // The port string is serial, then the device name, then the baud rate.
    TClass_IMP imp(1, false, 1, "", QString("serial:%1:115200").arg(nome));
    EXPECT_TRUE(imp.LoadDLL(false));
    QString resultado = "não impresso";
    imp.ImprimirDANFE(resultado, TReg_ChaveNotaTipo{7, 456, kTipoNotaNFCeHomologacao, "1"}, false, false,
                      Currency::fromInteger(30));
    EXPECT_EQ(resultado, "");
    const QByteArray esperado = lerBytes(valorResposta("QuorIMPArquivo_ESCPOS"));
    // Waits at most 100 × 20 ms = 2 s for the expected byte count, then stops the reader; a short
    // capture fails the comparison below.
    for (int i = 0; i < 100 && lidos < esperado.size(); ++i) QThread::msleep(20);
    fim = true;
    leitor.join();
    // Closed after join, so the reader never polls a closed descriptor.
    close(escravo);
    close(mestre);
    EXPECT_EQ(recebido, esperado);
    EXPECT_EQ(decodificar(recebido).qrcodes, QStringList({kQRCodeNFCe}));
}

TEST_F(ImpressaoDocumentos, NetworkPrinterReceivesTheJobPrintedUnderTheLease) {
    gravarNFCe(2);
    // A listener on loopback; sin_port stays zero from value-initialization, so bind picks a free
    // port and getsockname reports it.
    const int servidor = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tamanho = sizeof local;
    ASSERT_EQ(bind(servidor, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
    ASSERT_EQ(listen(servidor, 1), 0);
    ASSERT_EQ(getsockname(servidor, reinterpret_cast<sockaddr*>(&local), &tamanho), 0);
    const QString endereco = QString("127.0.0.1:%1").arg(ntohs(local.sin_port));
    // The printer: one job, read to its end.
    QByteArray recebido;
    std::thread impressoraRede([&] {
        const int c = accept(servidor, nullptr, nullptr);
        char buffer[4096];
        // Reads until the library closes the connection, so join waits for the whole job.
        for (ssize_t n; (n = read(c, buffer, sizeof buffer)) > 0;) recebido.append(buffer, n);
        close(c);
    });
    // An address with an empty port sends the job over the network instead of to the file.
    ParametrosHost::Definir(ParametroHost::EnderecoImpressoraTermica, endereco);
    ParametrosHost::Definir(ParametroHost::PortaImpressoraTermica, "");
    QStringList ordem;
    // Records the order of the lease statements and of the note read.
    Host_SetGanchoComando([&](const Host_Comando& cmd) {
        const QString t = cmd.texto();
        if (t.contains("mapimpctrl")) ordem << t.section(' ', 0, 0) + " lease";
        if (t.contains("from nfcelct")) ordem << "read note";
    });
    const TReg_ChaveNotaTipo chave{7, 456, kTipoNotaNFCeHomologacao, "1"};
    TClass_NFCe nfce(1, "99", false, false, QString(), false);
    QString status = "não impresso";
    nfce.ImprimirDANFE(chave, false, false, Currency::fromInteger(30), false, status);
    Host_SetGanchoComando({});
    // The thread ends only after the library has closed its socket, so the bytes are complete
    // after join.
    impressoraRede.join();
    EXPECT_EQ(status, "");
    // The library read and printed the note while this terminal held the printer.
    EXPECT_EQ(ordem, QStringList({"select lease", "insert lease", "read note", "delete lease"}));
    EXPECT_EQ(recebido, lerBytes(valorResposta("QuorIMPArquivo_ESCPOS")));
    EXPECT_EQ(decodificar(recebido).qrcodes, QStringList({kQRCodeNFCe}));
    // The printer is off: the job fails with the reason, and the lease is given back all the same.
    close(servidor);
    // status still holds the empty result of the first job, so the check below sees only the new
    // failure.
    nfce.ImprimirDANFE(chave, false, false, Currency::fromInteger(30), false, status);
    EXPECT_TRUE(status.startsWith("Falha ao enviar à impressora " + endereco + ": ")) << status.toStdString();
    EXPECT_EQ(mrqtest::queryValue("select count(*) from mapimpctrl"), "0");
}

TEST_F(ImpressaoDocumentos, SatCancellationExtractShowsBothCoupons) {
    const QString assinatura = gravarCFe();
    TClass_IMP imp(1, false, 1, "", "arquivo:" + impressora);
    ASSERT_TRUE(imp.LoadDLL(false));
    QString resultado = "não impresso";
    // The 1 selects the cancellation extract, in homologation and not as a reprint.
    imp.ImprimirExtrato(resultado, TReg_ChaveNotaTipo{3, 55, 21, "2"}, 1, true, false);
    ASSERT_EQ(resultado, "");
    const Impresso p = decodificar(lerBytes(impressora));
    ASSERT_EQ(p.erro, "");
    emOrdem(p.linhas, {"FARMA JOÃO", "Extrato No. 000124", "CUPOM FISCAL ELETRÔNICO - SAT", "CANCELAMENTO",
                       "= T E S T E =", "DADOS DO CUPOM FISCAL ELETRÔNICO CANCELADO",
                       "CPF/CNPJ do Consumidor: 123.456.789-09", "TOTAL R$", "SAT No. 900004019",
                       "13/12/2026 - 10:30:00", "3526 1211 2223 3300 0181 5900 0004 0190 0012 3456 7895",
                       "DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO", "SAT No. 900004019",
                       "13/12/2026 - 11:05:00", "3526 1211 2223 3300 0181 5900 0004 0190 0012 4567 8903"});
    // Printing order: the sale first, then the cancellation.
    const QStringList qrcodes = {
        kChaveCFe + "|20261213103000|30.00|12345678909|" + assinatura,
        kChaveCFeCancelamento + "|20261213110500|30.00|12345678909|" + QString(344, QLatin1Char('B'))};
    EXPECT_EQ(p.qrcodes, qrcodes);
    const QString png = valorResposta("QuorIMPArquivo_PNG");
    // The sort makes the comparison independent of the order in which the reader lists the codes.
    // It still matches the printing order because the sale key sorts before the cancellation key
    // (...00123... before ...00124...).
    QStringList lidos = zbar(png).split('\n');
    lidos.sort();
    EXPECT_EQ(lidos, qrcodes);
    EXPECT_EQ(foraDasMargens(png), "");
    galeria(png, "extrato_sat_cancelamento_teste.png");
}

}  // namespace
