// The transfer NF-e builder on the demo chain with the engine library: a stored two-item transfer
// (one item with two lots) becomes a signed XML that the official schema and xmlsec1 accept, with
// what the note holds; a missing row or a refused block stops the builder at its step, and nothing
// after that step reaches the engine.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QXmlStreamReader>
#include <functional>

#include "fiscal/ChaveAcessoNFe.h"
#include "fiscal/tests/NotaTransferenciaTeste.h"
#include "fiscal/tests/ProgramaNFeTeste.h"
#include "fiscal/uClass_InfoComplNF.h"
#include "fiscal/uClass_NFe.h"
#include "platform/engines/nfe/Esquemas.h"
#include "platform/engines/tests/TextoDanfe.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace teste_nfe_transferencia {

const QString kSenhaA1 = "senha-a1";

using programanfe::ConfigFilial;
using programanfe::LerArquivo;

using programanfe::Rodar;

// A loopback SMTP server (Debian's aiosmtpd) keeping what it receives in a mailbox folder.
class CaixaSmtp {
public:
    explicit CaixaSmtp(const QString& pasta) : pasta_(pasta) {
        QTcpServer livre;
        livre.listen(QHostAddress::LocalHost);
        porta = livre.serverPort();
        livre.close();
        p_.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3",
                 {"-m", "aiosmtpd", "-n", "-l", QString("127.0.0.1:%1").arg(porta), "-c",
                  "aiosmtpd.handlers.Mailbox", pasta});
        p_.waitForStarted();
        for (int i = 0; i < 100; ++i) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(porta));
            if (s.waitForConnected(100)) break;
            QThread::msleep(50);
        }
    }
    ~CaixaSmtp() {
        p_.terminate();
        p_.waitForFinished(5000);
    }
    // The messages received, each as text with LF line ends.
    QStringList Mensagens() const {
        QStringList r;
        for (const QString& n : QDir(pasta_ + "/new").entryList(QDir::Files, QDir::Time | QDir::Reversed))
            r << LerArquivo(pasta_ + "/new/" + n).replace("\r\n", "\n");
        return r;
    }
    int porta = 0;

private:
    QString pasta_;
    QProcess p_;
};

class NFeTransferencia : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        programanfe::Preparar(kSenhaA1);
        notatransf::CarregarDemo();
    }
    static void TearDownTestSuite() { programanfe::Encerrar(); }

    std::unique_ptr<TClass_NFe> Driver(const TReg_PARNFE& config = programanfe::Configuracao()) {
        return std::make_unique<TClass_NFe>(1, "1", false, false, true, QString(), false,
                                            std::make_unique<ConfigFilial>(config));
    }
    std::unique_ptr<TClass_NFe> DriverComEmail(const CaixaSmtp& smtp) {
        TReg_PARNFE config = programanfe::Configuracao();
        config.Porta_email = smtp.porta;
        return Driver(config);
    }
    // A note built, authorised by SEFAZ and stored; `preparar` changes the stored note before the
    // builder reads it.
    TReg_NFELCT Autorizar(TClass_NFe& d, int numero, TReg_RetornoEnvio& envio, int itens = 2,
                          const std::function<void()>& preparar = {}) {
        notatransf::GravarNota(numero, itens);
        if (preparar) preparar();
        TReg_RetornoXML xml;
        QString status;
        d.GerarNota(notatransf::Chave(numero), Registro(), xml, true, false, status);
        EXPECT_EQ(status, "");
        d.EnviarNFe(envio, status);
        EXPECT_EQ(status, "");
        EXPECT_EQ(envio.CodigoMensagem, 100);
        TReg_NFELCT reg = notatransf::RegistroAutorizado(numero, xml, envio);
        d.InfoNFe_Gravar_Alterar(reg, status);
        EXPECT_EQ(status, "");
        return reg;
    }
    static TReg_NFELCT Registro() { return notatransf::Registro(); }
    // The first `folhas` sheets of the PDF as pictures in build/gallery (`nome` and the sheet's number).
    static void NaGaleria(const QString& pdf, const QString& nome, int folhas) {
        const QString galeria = qEnvironmentVariable("MRQ415_BUILD_DIR", ".") + "/gallery";
        QDir().mkpath(galeria);
        for (int f = 1; f <= folhas; ++f) {
            const QString folha = QString::number(f);
            EXPECT_EQ(Rodar("pdftoppm", {"-png", "-r", "60", "-f", folha, "-l", folha, "-singlefile", pdf,
                                         galeria + "/" + nome + folha})
                          .first,
                      0);
        }
    }
    static QString LogMotor() { return LerArquivo(programanfe::NoPrograma("QuorNFe004.log")); }
};

TEST_F(NFeTransferencia, StoredTwoItemTransferBecomesASignedSchemaValidXml) {
    notatransf::GravarNota(601, 2, "JOAO DO ESTOQUE");
    auto d = Driver();
    TReg_RetornoXML xml;
    QString status;
    d->GerarNota(notatransf::Chave(601), Registro(), xml, true, false, status);
    ASSERT_EQ(status, "");
    EXPECT_TRUE(Valida_ChaveNFe("NFe" + xml.ChaveNFe)) << xml.ChaveNFe.toStdString();
    EXPECT_TRUE(xml.ChaveNFe.startsWith("35" + QDate::currentDate().toString("yyMM") +
                                        programanfe::kCnpjEmitente + "55001000000601"))
        << xml.ChaveNFe.toStdString();

    const QString esquema = QString::fromStdString(nfexml::PastaEsquemas("", "")) + "/nfe_v4.00.xsd";
    const auto [lint, saidaLint] = Rodar("xmllint", {"--noout", "--schema", esquema, xml.XMLFileName});
    EXPECT_EQ(lint, 0) << saidaLint.toStdString();
    const auto [sec, saidaSec] =
        Rodar("xmlsec1", {"--verify", "--trusted-pem", programanfe::NoPrograma("ac.pem"), "--id-attr:Id",
                          "infNFe", xml.XMLFileName});
    EXPECT_EQ(sec, 0) << saidaSec.toStdString();

    const QString x = LerArquivo(xml.XMLFileName);
    const auto tem = [&](const QString& trecho) { EXPECT_TRUE(x.contains(trecho)) << trecho.toStdString(); };
    for (const QString& trecho :
         {QString("<natOp>TRANSFERENCIA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE</natOp>"),
          QString("<xMun>CAMPINAS</xMun>"), QString("<CNPJ>11222333000262</CNPJ>"),
          QString("<xBairro>GUANABARA</xBairro>"), QString("<cProd>1001</cProd>"),
          QString("<cProd>1002</cProd>"), QString("<CFOP>5152</CFOP>"), QString("<CFOP>5409</CFOP>"),
          QString("<nLote>AM2310X</nLote>"), QString("<nLote>AM2402Y</nLote>"), QString("<vNF>160.00</vNF>"),
          QString("<vICMS>18.00</vICMS>"), QString("<vFCP>2.00</vFCP>"),
          QString("<autXML><CNPJ>11444777000161</CNPJ></autXML>"), QString("Solicitante: JOAO DO ESTOQUE"),
          QString("<tPag>90</tPag>")})
        tem(trecho);
    EXPECT_EQ(x.count("<det nItem="), 2);
    EXPECT_FALSE(x.contains("<cobr>"));
}

// Tax entries and item extras are stored with four decimals; each item's value is written to the
// cent, so the note's totals must add up the written values, or SEFAZ refuses the note (total ICMS,
// PIS, COFINS, FCP or freight differing from the sum of its items).
TEST_F(NFeTransferencia, TotalsAddUpTheItemValuesAsWrittenToTheCent) {
    notatransf::GravarNota(605, 3);
    const QString nota = "lct_fg = 1 and lct_base_oper = 2 and lct_nota = 605";
    mrqtest::execSql("update lcticms set lct_valor_icms = 18.0050 where " + nota);
    mrqtest::execSql("update lctfcp set lct_valor_fcp = 2.0050 where " + nota);
    mrqtest::execSql("update lctpc set lct_valor_pis = 1.6550, lct_valor_cofins = 7.6050 where " + nota +
                     " and lct_seq <> 2");
    mrqtest::execSql(
        "insert into estlct4t (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_vlr_frete) values "
        "(1, 9, 605, '1', 1, 0.0050), (1, 9, 605, '1', 2, 0.0050), (1, 9, 605, '1', 3, 0.0050)");
    auto d = Driver();
    TReg_RetornoXML xml;
    QString status;
    d->GerarNota(notatransf::Chave(605), Registro(), xml, true, false, status);
    ASSERT_EQ(status, "");
    const QString x = LerArquivo(xml.XMLFileName);
    const QString total = x.section("<ICMSTot>", 1).section("</ICMSTot>", 0, 0);
    // Item by item: ICMS 18.01, FCP 2.01, PIS 1.66 and COFINS 7.61 twice, freight 0.01 three times.
    for (const QString& trecho :
         {QString("<vICMS>36.02</vICMS>"), QString("<vFCP>4.02</vFCP>"), QString("<vPIS>3.32</vPIS>"),
          QString("<vCOFINS>15.22</vCOFINS>"), QString("<vFrete>0.03</vFrete>")})
        EXPECT_TRUE(total.contains(trecho)) << trecho.toStdString() << "\n" << total.toStdString();
    EXPECT_EQ(x.count("<vICMS>18.01</vICMS>"), 2);
    EXPECT_EQ(x.count("<vPIS>1.66</vPIS>"), 2);
    // The note's value is its products and the freight its items carry, not the stored header's.
    EXPECT_TRUE(total.contains("<vProd>260.00</vProd>")) << total.toStdString();
    EXPECT_TRUE(total.contains("<vNF>260.03</vNF>")) << total.toStdString();
    EXPECT_EQ(programanfe::DiferencasTotais(x), QStringList());
}

// A return names what it returns: purpose 4 goes only over return CFOPs and with the returned note
// referenced; a note decided as a return whose CFOPs are transfer CFOPs is a plain transfer, and a
// return that refers to nothing is not built.
TEST_F(NFeTransferencia, ReturnPurposeNeedsReturnCFOPsAndTheReturnedNote) {
    const QString chaveOrigem = "35260111222333000181550010000004031000000034";
    struct Caso {
        const char* nome;
        bool cfopDevolucao;  // the chain's CFOP table makes 5152 and 5409 return CFOPs
        bool referencia;     // the note is linked to the note it returns
        const char* status;
        const char* finalidade;
    };
    const Caso casos[] = {
        {"return purpose over transfer CFOPs", false, false, "", "<finNFe>1</finNFe>"},
        {"return CFOPs without the returned note", true, false,
         "Impossível continuar, a NF-e de devolução não referencia o documento devolvido", ""},
        {"return CFOPs referencing the returned note", true, true, "", "<finNFe>4</finNFe>"},
    };
    int numero = 640;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++numero;
        notatransf::GravarNota(numero, 2);
        mrqtest::execSql(
            QString("insert into parcfop (cfop_id, cfop_devolucao) values (5152, '%1'), (5409, '%1') "
                    "on duplicate key update cfop_devolucao = values(cfop_devolucao)")
                .arg(c.cfopDevolucao ? 1 : 0));
        if (c.referencia)
            mrqtest::execSql(
                QString("insert into vinclct (lct_fg, lct_tipo, lct_nota, lct_serie, lct_base_oper, "
                        "lct_tipo_vinculo, lct_seq_vinc, lct_vinc_fg, lct_vinc_tipo, lct_vinc_nota, "
                        "lct_vinc_serie, lct_vinc_dt_emissao, lct_vinc_chave_nfe) values (1, %1, %2, "
                        "'1', 2, 3, 1, 2, 9, 403, '1', current_date, '%3')")
                    .arg(TTiposNotaTransf::Get_NumTipo(TipoOperacaoTransf::TransferenciaNFe))
                    .arg(numero)
                    .arg(chaveOrigem));
        // As the posting stores it for a note of return CFOPs: an exit of purpose 4.
        TReg_NFELCT reg = Registro();
        reg.lct_tipo_operacao = 1;
        reg.lct_finalidade_nfe = 4;
        QFile::remove(programanfe::NoPrograma("QuorNFe004.log"));
        auto d = Driver();
        TReg_RetornoXML xml;
        QString status;
        d->GerarNota(notatransf::Chave(numero), reg, xml, true, false, status);
        mrqtest::execSql("update parcfop set cfop_devolucao = '0' where cfop_id in (5152, 5409)");
        EXPECT_EQ(status, c.status);
        if (!status.isEmpty()) {
            EXPECT_FALSE(LogMotor().contains("CNFe_SetNFe_IdNF")) << "nothing reaches the engine";
            EXPECT_FALSE(LogMotor().contains("CNFe_AssinarXML"));
            continue;
        }
        const QString x = LerArquivo(xml.XMLFileName);
        EXPECT_TRUE(x.contains(c.finalidade)) << x.toStdString();
        EXPECT_EQ(x.contains("<NFref><refNFe>" + chaveOrigem + "</refNFe></NFref>"), c.referencia);
        EXPECT_EQ(programanfe::DiferencasTotais(x), QStringList());
    }
}

// The carrier and cargo of the note go in the transport groups; complementary texts beyond 5000
// characters are cut with "..."; without validation the XML is signed and written but the
// validation is not asked.
TEST_F(NFeTransferencia, CarrierCargoAndValidationChoice) {
    notatransf::GravarNota(620, 2);
    mrqtest::execSql(
        "insert into transplct (lct_seq, lct_tipo_frete, lct_transp_cod_forn, lct_veic_placa, lct_veic_uf) "
        "values ('T620', 0, 101, 'ABC1D23', 'MG')");
    mrqtest::execSql(
        "insert into transplct1 (lct_seq, lct_fg, lct_nota, lct_tipo, lct_cod_forn, lct_serie, "
        "lct_base_oper, "
        "lct_carga_qtde, lct_carga_especie, lct_carga_marca, lct_carga_numero, lct_carga_peso_bruto, "
        "lct_carga_peso_liquido) values ('T620', 1, 620, 9, 101, '1', 2, 3, 'CAIXA', 'EXEMPLO', 7, 12.5, "
        "10.25)");
    QFile::remove(programanfe::NoPrograma("QuorNFe004.log"));
    auto d = Driver();
    TReg_RetornoXML xml;
    QString status;
    d->GerarNota(notatransf::Chave(620), Registro(), xml, false, false, status);
    ASSERT_EQ(status, "");
    const QString x = LerArquivo(xml.XMLFileName);
    for (const QString& trecho :
         {QString("<modFrete>0</modFrete>"), QString("<CNPJ>33000167000101</CNPJ>"),
          QString("<xNome>TRANSPORTES RAPIDOS LTDA</xNome>"),
          QString("<xEnder>AV. DO CONTORNO, 900</xEnder>"), QString("<xMun>BELO HORIZONTE</xMun>"),
          QString("<qVol>3</qVol>"), QString("<esp>CAIXA</esp>"), QString("<marca>EXEMPLO</marca>"),
          QString("<nVol>7</nVol>"), QString("<pesoB>12.500</pesoB>")})
        EXPECT_TRUE(x.contains(trecho)) << trecho.toStdString();
    const QString log = LogMotor();
    EXPECT_TRUE(log.contains("CNFe_GerarXML"));
    EXPECT_FALSE(log.contains("CNFe_ValidarXML"));
}

// The recipient's state registration, street and phone as the recipient block gives them.
TEST_F(NFeTransferencia, RecipientRegistrationStreetAndPhone) {
    struct Caso {
        const char* nome;
        QString mudanca;  // of customer 2's row
        QStringList trechos;
    };
    const QList<Caso> casos = {
        {"exempt", "cli_ie = 'Isento'", {"<indIEDest>9</indIEDest>", "<indFinal>1</indFinal>"}},
        {"contributor kind 3", "cli_tipo_contribuinte = 3", {"<indIEDest>2</indIEDest>"}},
        {"one-letter street, short phone",
         "cli_endereco = 'R', cli_telefone = '3333-'",
         {"<xLgr>R_</xLgr>", "<fone>0000003333</fone>"}},
    };
    int numero = 630;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++numero;
        mrqtest::execSql("update cadcli set " + c.mudanca + " where cli_codigo = 2");
        notatransf::GravarNota(numero, 1);
        auto d = Driver();
        TReg_RetornoXML xml;
        QString status;
        d->GerarNota(notatransf::Chave(numero), Registro(), xml, true, false, status);
        mrqtest::execSql(
            "update cadcli set cli_ie = '110042505014', cli_tipo_contribuinte = 1, cli_endereco = 'AV. "
            "BRASIL', "
            "cli_telefone = '(19) 3000-0002' where cli_codigo = 2");
        ASSERT_EQ(status, "");
        const QString dest = LerArquivo(xml.XMLFileName).section("<dest>", 1).section("</dest>", 0, 0);
        const QString x = LerArquivo(xml.XMLFileName);
        for (const QString& t : c.trechos)
            EXPECT_TRUE((t.startsWith("<indFinal>") ? x : dest).contains(t))
                << t.toStdString() << dest.toStdString();
    }
}

// Each case breaks one thing the note needs; the builder names the step and sends nothing after it.
TEST_F(NFeTransferencia, FirstFailureStopsTheBuilderWithItsStep) {
    struct Caso {
        const char* nome;
        QString preparo;  // run after the note is stored
        QString desfaz;
        QString serie;
        QString status;  // exact, or its start when `inicio`
        bool inicio;
        const char* naoEnviado;  // an engine command that must not have been sent
    };
    const QList<Caso> casos = {
        {"note missing", "delete from estlct1t where lct_nota = %1", "", "1",
         "Erro ao consultar Nota Fiscal: NF não localizada", false, "CNFe_SetNFe_IdNF"},
        {"recipient missing", "update estlct1t set lct_cod_cliente = 77 where lct_nota = %1", "", "1",
         "Erro ao consultar Cliente: Cliente não localizado", false, "CNFe_SetNFe_IdNF"},
        {"item without tax entries", "delete from lctcfop where lct_nota = %1 and lct_seq = 2", "", "1",
         "Erro ao consultar Impostos de Itens da Nota Fiscal: Erro ao consultar Impostos de Itens da Nota "
         "Fiscal (2): Impostos de Itens não localizados.\r\nProduto: 1002",
         false, "CNFe_SetNFe_IdNF"},
        {"product's type without a main group",
         "update estcad set cad_tipo_produto = 77 where cad_codigo = 1002",
         "update estcad set cad_tipo_produto = 1 where cad_codigo = 1002", "1",
         "Erro ao consultar Produto: Produto não localizado", false, "CNFe_SetNFe_Item"},
        {"series with a letter",
         "insert into scfseq3 (seq_id_processo, seq_val_processo, seq_modelo) values ('FG_001_NFE_S1A', 1, "
         "55)",
         "", "1A", "Impossível continuar, a série da Nota Fiscal deve conter somente números", false,
         "CNFe_SetNFe_IdNF"},
        {"note links unreadable", "rename table vinclct to vinclct_fora",
         "rename table vinclct_fora to vinclct", "1", "<GerarNota.GET_VINCULOS_LCTO_BYNF>: ", true,
         "CNFe_SetNFe_IdNF"},
        {"referenced key refused",
         "insert into vinclct (lct_fg, lct_tipo, lct_nota, lct_serie, lct_base_oper, lct_tipo_vinculo, "
         "lct_seq_vinc, lct_vinc_fg, lct_vinc_tipo, lct_vinc_nota, lct_vinc_chave_nfe) values "
         "(1, 9, %1, '1', 2, 1, 1, 2, 1, 55, '123')",
         "", "1", "<GerarNota.REG_DOCTO_FISCAL_REF>: CNFe_SetNFe_DoctoFiscalRef", true,
         "CNFe_SetNFe_Emitente"},
        {"recipient block refused", "update cadcli set cli_cpf_cnpj = '11222333000200' where cli_codigo = 2",
         "update cadcli set cli_cpf_cnpj = '11222333000262' where cli_codigo = 2", "1",
         "<GerarNota.REG_DESTINATARIO>: CNFe_SetNFe_Destinatario", true, "CNFe_SetNFe_Item"},
        {"item block refused", "update estcad set cad_ncm = '3004' where cad_codigo = 1002",
         "update estcad set cad_ncm = '3004.10.19' where cad_codigo = 1002", "1",
         "<GerarNota.REG_ITEM>: CNFe_SetNFe_Item (item 2)", true, "CNFe_SetNFe_TotalNF"},
    };
    int numero = 700;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++numero;
        notatransf::GravarNota(numero, 2, QString(), c.serie);
        if (!c.preparo.isEmpty())
            mrqtest::execSql(c.preparo.contains("%1") ? c.preparo.arg(numero) : c.preparo);
        QFile::remove(programanfe::NoPrograma("QuorNFe004.log"));
        auto d = Driver();
        TReg_NFELCT reg = Registro();
        TReg_ChaveTransf chave = notatransf::Chave(numero);
        chave.Serie = c.serie;
        TReg_RetornoXML xml;
        QString status;
        d->GerarNota(chave, reg, xml, true, false, status);
        if (!c.desfaz.isEmpty()) mrqtest::execSql(c.desfaz);
        if (c.inicio)
            EXPECT_TRUE(status.startsWith(c.status)) << status.toStdString();
        else
            EXPECT_EQ(status, c.status);
        const QString log = LogMotor();
        EXPECT_FALSE(log.contains(c.naoEnviado)) << log.toStdString();
        EXPECT_FALSE(log.contains("CNFe_AssinarXML"));
        EXPECT_EQ(xml.ChaveNFe, "");
    }
}

TEST_F(NFeTransferencia, AuthorisedNoteGetsItsDanfeAndItsXmlByEmail) {
    CaixaSmtp smtp(programanfe::NoPrograma("caixa650"));
    auto d = DriverComEmail(smtp);
    TReg_RetornoEnvio envio;
    // 30 items: more than the first sheet holds.
    const TReg_NFELCT reg = Autorizar(*d, 650, envio, 30);
    ASSERT_FALSE(HasFailure());
    const QString chave = reg.lct_chave_nfe;

    QString status;
    d->ImprimirDANFE(reg, status);
    ASSERT_EQ(status, "");
    const QString exportado = programanfe::NoPrograma("exportacao/NFe/XML/" + chave + "-NFe.xml");
    EXPECT_EQ(LerArquivo(exportado), reg.lct_xml);
    const QString pdf = programanfe::NoPrograma("DANFE/" + chave + ".pdf");
    const auto [rc, texto] = Rodar("pdftotext", {"-layout", pdf, "-"});
    ASSERT_EQ(rc, 0) << texto.toStdString();
    QString grupos;
    for (int i = 0; i < 44; i += 4) grupos += (i ? " " : "") + chave.mid(i, 4);
    for (const QString& trecho :
         {grupos, QString("DANFE"), QString("DIPIRONA SODICA 500MG CX 10 COMP"),
          QString("AMOXICILINA 500MG CX 21 CAPS"), QString("Lote: AM2310X"), QString("Lote: AM2402Y"),
          envio.Protocolo, QString("DROGARIA EXEMPLO LTDA"), QString("CAMPINAS"), QString("2.400,00"),
          QString("SEM VALOR FISCAL"), QString("FOLHA 1/2"), QString("FOLHA 2/2")})
        EXPECT_TRUE(texto.contains(trecho)) << trecho.toStdString();
    // The nature of the operation longer than the note's field loses whole words, and the caption
    // of the last item column shows whole.
    const QString natureza = "TRANSFERENCIA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE";
    EXPECT_EQ(reg.lct_xml.section("<natOp>", 1).section("</natOp>", 0, 0), natureza);
    EXPECT_TRUE(texto.contains(natureza));
    EXPECT_FALSE(texto.contains("TERCEIR"));
    EXPECT_FALSE(texto.contains(QRegularExpression(QString::fromUtf8("ALÍQ\\. I(\\s|$)"))))
        << "the caption cut";
    NaGaleria(pdf, "danfe_transferencia_folha", 2);

    // Without an address the recipient's comes from its customer record.
    d->EnviarEMail(reg, "", status);
    EXPECT_EQ(status, "");
    const QStringList mensagens = smtp.Mensagens();
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(mensagens.first().contains("To: campinas@exemplo.com.br"));
    EXPECT_TRUE(mensagens.first().contains("filename=\"" + chave)) << mensagens.first().toStdString();
}

// The address rules of the e-mail, and a record stored without its XML, which is made again and
// stored before it goes.
// The text of the note's element `nome` (unescaped); "" when it has none.
QString TextoDoElemento(const QString& xml, const QString& nome) {
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == nome) return r.readElementText();
    return QString();
}

// A typed complementary text of 3,420 characters goes whole into infCpl and whole onto the DANFE:
// what the first sheet's box cannot hold goes on over the next sheet, each word in its order, and
// a word wider than a line is broken over lines, not cut.
TEST_F(NFeTransferencia, DanfeCarriesTheWholeComplementaryText) {
    QString texto;
    for (int i = 1; texto.size() < 3420; ++i) {
        texto += QString("Observação %1: conferir lote, validade & embalagem <íntegra> do pedido. ")
                     .arg(i, 3, 10, QChar('0'));
        if (i == 12) texto += "https://www.exemplo.com.br/pedidos/" + QString(150, 'x') + "/fim ";
    }
    texto.truncate(3420);
    texto[3419] = '.';
    auto d = Driver();
    TReg_RetornoEnvio envio;
    const TReg_NFELCT reg = Autorizar(*d, 690, envio, 2, [&] {
        TClass_InfoComplNF info(1);
        QString st;
        info.Lancar_InfoComplNF_Transferencia(notatransf::Chave(690), 1, texto, st);
        ASSERT_EQ(st, "");
    });
    ASSERT_FALSE(HasFailure());
    // The typed text, then the FCP line the builder adds.
    const QString infCpl = TextoDoElemento(reg.lct_xml, "infCpl");
    EXPECT_TRUE(infCpl.startsWith(texto + " FCP")) << infCpl.toStdString();

    QString status;
    d->ImprimirDANFE(reg, status);
    ASSERT_EQ(status, "");
    const QString pdf = programanfe::NoPrograma("DANFE/" + reg.lct_chave_nfe + ".pdf");
    const QString lido = textodanfe::TextoDoPdf(pdf);
    ASSERT_FALSE(lido.isEmpty());
    EXPECT_EQ(textodanfe::ForaDoDanfe(infCpl, lido, 1).toStdString(), "");
    for (const char* trecho : {"FOLHA 1/2", "FOLHA 2/2", "DADOS ADICIONAIS (CONTINUAÇÃO)"})
        EXPECT_TRUE(lido.contains(QString::fromUtf8(trecho))) << trecho;
    NaGaleria(pdf, "danfe_dados_adicionais_folha", 2);
}

// An exempt item with ICMS relieved: the builder leaves the relief out of the note's value, the
// engine marks the item so (indDeduzDeson 1), and SEFAZ's rule 610 authorises the note, value, mark
// and rule agreeing. (The other mark comes with the NFC-e, whose value keeps the relief in.)
TEST_F(NFeTransferencia, RelievedItemLeavesItsReliefOutOfTheNoteValueAndSaysSo) {
    auto d = Driver();
    TReg_RetornoEnvio envio;
    const TReg_NFELCT reg =
        Autorizar(*d, 695, envio, 2, [] { notatransf::Desonerar(695, 1, Currency::fromInteger(18)); });
    ASSERT_FALSE(HasFailure());
    for (const QString& trecho :
         {QString(
              "<ICMS40><orig>0</orig><CST>40</CST><vICMSDeson>18.00</vICMSDeson><motDesICMS>9</motDesICMS>"
              "<indDeduzDeson>1</indDeduzDeson></ICMS40>"),
          QString("<vICMSDeson>18.00</vICMSDeson><vFCP>0.00</vFCP>"), QString("<vProd>160.00</vProd>"),
          QString("<vNF>142.00</vNF>")})
        EXPECT_TRUE(reg.lct_xml.contains(trecho)) << trecho.toStdString();
    EXPECT_EQ(programanfe::DiferencasTotais(reg.lct_xml), QStringList());
}

TEST_F(NFeTransferencia, EmailAddressAndMissingXml) {
    CaixaSmtp smtp(programanfe::NoPrograma("caixa660"));
    auto d = DriverComEmail(smtp);
    TReg_RetornoEnvio envio;
    TReg_NFELCT reg = Autorizar(*d, 660, envio);
    ASSERT_FALSE(HasFailure());
    struct Caso {
        const char* nome;
        QString email;  // of the customer record
        QString dado;   // the address handed in
        QString status;
    };
    const QList<Caso> casos = {
        {"no address", "", "",
         "O destinatário da NF-e não possui e-mail em seu cadastro. Favor acessar o cadastro do Cliente e "
         "informar o e-mail"},
        {"address without @", "campinas.exemplo.com.br", "",
         "O e-mail informado no cadastro do Cliente está inválido: campinas.exemplo.com.br"},
        {"address handed in is used as given", "", "filial2@exemplo.com.br", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mrqtest::execSql(QString("update cadcli set cli_email = '%1' where cli_codigo = 2").arg(c.email));
        QString status;
        d->EnviarEMail(reg, c.dado, status);
        EXPECT_EQ(status, c.status);
    }
    mrqtest::execSql("update cadcli set cli_email = 'campinas@exemplo.com.br' where cli_codigo = 2");
    EXPECT_EQ(smtp.Mensagens().size(), 1);

    TReg_NFELCT semRegistro = reg;
    semRegistro.lct_nota = 669;
    QString status;
    d->EnviarEMail(semRegistro, "", status);
    EXPECT_EQ(status, "Erro ao consultar informações da NF-e: Informações não localizadas");

    // Stored without XML (and no export file): made again from the note, stored, then mailed.
    QFile::remove(programanfe::NoPrograma("exportacao/NFe/XML/" + reg.lct_chave_nfe + "-NFe.xml"));
    mrqtest::execSql("update nfelct set lct_xml = '' where lct_nota = 660");
    d->EnviarEMail(reg, "", status);
    EXPECT_EQ(status, "");
    d->InfoNFe_Consultar(reg, status);
    TReg_NFELCT lido;
    d->Get_RegNFELCT(lido);
    EXPECT_TRUE(lido.lct_xml.contains("Id=\"NFe" + reg.lct_chave_nfe + "\""))
        << lido.lct_xml.left(200).toStdString();
    EXPECT_EQ(smtp.Mensagens().size(), 2);
}

// The attachment of a received message, decoded; "" when it has none.
QByteArray Anexo(const QString& mensagem, const QString& nomeArquivo) {
    const qsizetype cabecalho = mensagem.indexOf("filename=\"" + nomeArquivo + "\"");
    if (cabecalho < 0) return QByteArray();
    const qsizetype inicio = mensagem.indexOf("\n\n", cabecalho);
    if (inicio < 0) return QByteArray();
    const qsizetype fim = mensagem.indexOf("\n--", inicio + 2);
    return QByteArray::fromBase64(mensagem.mid(inicio + 2, fim < 0 ? -1 : fim - inicio - 2).toLatin1());
}

// A DANFE asked for a record stored without its XML leaves an empty export file; the e-mail that
// follows makes the XML again and must mail it, not the empty file.
TEST_F(NFeTransferencia, EmailAfterTheDanfeOfARecordWithoutXmlMailsTheXmlMadeAgain) {
    CaixaSmtp smtp(programanfe::NoPrograma("caixa670"));
    auto d = DriverComEmail(smtp);
    TReg_RetornoEnvio envio;
    const TReg_NFELCT reg = Autorizar(*d, 670, envio);
    ASSERT_FALSE(HasFailure());
    const QString exportado = programanfe::NoPrograma("exportacao/NFe/XML/" + reg.lct_chave_nfe + "-NFe.xml");
    QFile::remove(exportado);
    mrqtest::execSql("update nfelct set lct_xml = '' where lct_nota = 670");
    QString status;
    d->ImprimirDANFE(reg, status);
    EXPECT_NE(status, "");
    ASSERT_TRUE(QFile::exists(exportado));
    ASSERT_EQ(QFileInfo(exportado).size(), 0);

    d->EnviarEMail(reg, "", status);
    EXPECT_EQ(status, "");
    d->InfoNFe_Consultar(reg, status);
    ASSERT_EQ(status, "");
    TReg_NFELCT lido;
    d->Get_RegNFELCT(lido);
    ASSERT_TRUE(lido.lct_xml.contains("Id=\"NFe" + reg.lct_chave_nfe + "\""));
    EXPECT_EQ(LerArquivo(exportado), lido.lct_xml);
    const QStringList mensagens = smtp.Mensagens();
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_EQ(QString::fromUtf8(Anexo(mensagens.first(), reg.lct_chave_nfe + "-nfe.xml")), lido.lct_xml);
}

// A record that lost its XML does not wipe the export file that still holds the note: the DANFE is
// printed from it.
TEST_F(NFeTransferencia, DanfeOfARecordWithoutXmlKeepsTheExportedNote) {
    auto d = Driver();
    TReg_RetornoEnvio envio;
    const TReg_NFELCT reg = Autorizar(*d, 675, envio);
    ASSERT_FALSE(HasFailure());
    QString status;
    d->ImprimirDANFE(reg, status);
    ASSERT_EQ(status, "");
    const QString exportado = programanfe::NoPrograma("exportacao/NFe/XML/" + reg.lct_chave_nfe + "-NFe.xml");
    const QString pdf = programanfe::NoPrograma("DANFE/" + reg.lct_chave_nfe + ".pdf");
    QFile::remove(pdf);
    mrqtest::execSql("update nfelct set lct_xml = '' where lct_nota = 675");
    d->ImprimirDANFE(reg, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(LerArquivo(exportado), reg.lct_xml);
    EXPECT_TRUE(QFile::exists(pdf));
}

// The XML made again for the e-mail goes to the database after the posting, in several statements:
// a failure between them leaves the record as it was (without XML, so it can be made again), never
// a cut compressed text that no later reading can open.
TEST_F(NFeTransferencia, EmailWhoseStoringOfTheXmlMadeAgainFailsLeavesTheRecordReadable) {
    CaixaSmtp smtp(programanfe::NoPrograma("caixa680"));
    auto d = DriverComEmail(smtp);
    TReg_RetornoEnvio envio;
    const TReg_NFELCT reg = Autorizar(*d, 680, envio);
    ASSERT_FALSE(HasFailure());
    QFile::remove(programanfe::NoPrograma("exportacao/NFe/XML/" + reg.lct_chave_nfe + "-NFe.xml"));
    mrqtest::execSql("update nfelct set lct_xml = '' where lct_nota = 680");
    int pedacos = 0;
    const Host_GanchoComando anterior = Host_SetGanchoComando([&](const Host_Comando& c) {
        if (c.texto().contains(QLatin1String("concat(lct_xml")) && ++pedacos == 2) Host_FalharComando(1);
    });
    QString status;
    EXPECT_THROW(d->EnviarEMail(reg, "", status), std::exception);
    Host_SetGanchoComando(anterior);
    Host_FalharComando(0);
    ASSERT_EQ(pedacos, 2);
    EXPECT_TRUE(smtp.Mensagens().isEmpty());

    EXPECT_EQ(mrqtest::queryValue("select lct_xml from nfelct where lct_nota = 680"), "");
    EXPECT_NO_THROW(d->InfoNFe_Consultar(reg, status));
    EXPECT_EQ(status, "");
    d->EnviarEMail(reg, "", status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(smtp.Mensagens().size(), 1);
}

}  // namespace teste_nfe_transferencia
