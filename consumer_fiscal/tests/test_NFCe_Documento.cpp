// A stored three-item homologation sale with two payments becomes, through the NFC-e engine, a
// signed model-65 XML that the official schema and xmlsec1 accept, whose QR code is the published
// version-2 rule (SHA-1 over the parameters and the CSC, checked here with Qt's own SHA-1); the
// consumer's eleven-digit mobile number reaches the XML whole; an item of quantity zero stops the
// run with its reason before anything is written.

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <memory>

#include "consumer_fiscal/CabecalhoNFCe.h"
#include "consumer_fiscal/uClass_NFCe.h"
#include "fiscal/SegredosFiscais.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilCompactacao.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Certificado.h"
#include "masterdata/RegistrosNota.h"
#include "platform/engines/nfe/Esquemas.h"
#include "platform/engines/nfe/Xml.h"
#include "platform/host/dk_cmyf.h"
#include "platform/services/sefaz/CertificadosTeste.h"
#include "platform/services/sefaz/RegrasSefaz.h"
#include "testing/TestEnvironment.h"

namespace documentonfce {

const QString kCSC = "0123456789ABCDEF0123456789ABCDEF";
const QString kUrlQR = "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode";
const QString kUrlConsulta = "https://www.homologacao.nfce.fazenda.sp.gov.br/consulta";

QString noPrograma(const QString& nome) {
    return QDir(mrqtest::programFolder()).filePath(nome);
}

QString ler(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

std::pair<int, QString> rodar(const QString& programa, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, args);
    if (!p.waitForFinished(60000)) return {-1, "did not finish"};
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

// The commands a run sent, from the driver's trace.
QStringList comandosDoTrace(const QString& arquivo) {
    QStringList comandos;
    for (const QString& linha : ler(arquivo).split('\n'))
        if (linha.startsWith("Envio")) comandos << linha.section("CNFe_Comando=", 1).section("@#@", 0, 0);
    return comandos;
}

QString elemento(const QString& xml, const QString& nome) {
    const QRegularExpressionMatch m = QRegularExpression("<" + nome + ">([^<]*)</" + nome + ">").match(xml);
    return m.hasMatch() ? m.captured(1) : QString();
}

class DocumentoNFCe : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        mrqtest::useDatabase();
        const QString build = qEnvironmentVariable("MRQ415_BUILD_DIR");
        for (const char* n : {"QuorNFC001.so", "QuorNFC002.so"}) {
            QFile::remove(noPrograma(n));
            ASSERT_TRUE(QFile::copy(build + "/program/" + n, noPrograma(n))) << n;
        }
        QDir(mrqtest::programFolder()).mkpath("Certificado");
        const auto ac = sefazteste::Emitir("AC TESTE NFCE", -1, 3650, nullptr);
        sefazteste::GravarPem(ac, noPrograma("ac-nfce.pem").toStdString(), "");
        const auto a1 = sefazteste::Emitir("FARMACIA TESTE LTDA:11222333000181", -2, 365, &ac);
        serie() = QString::fromStdString(sefazteste::Serie(a1));
        sefazteste::GravarPkcs12(a1, noPrograma("Certificado/cd_" + serie() + ".pfx").toStdString(),
                                 "senha-a1");
    }
    static QString& serie() {
        static QString s;
        return s;
    }

    void SetUp() override {
        mrqtest::clearTables({"scfemp",
                              "caduf",
                              "carcid",
                              "cadpais",
                              "parnfce",
                              "parnfceterminal",
                              "scfinfo",
                              "cadcli",
                              "clicnv",
                              "cadbai",
                              "estlct1v",
                              "estlct2v",
                              "estlct3v",
                              "estlct5v",
                              "nfcelct",
                              "nfcelct1",
                              "nfcelct3",
                              "scfcfo",
                              "estcad",
                              "estcad1",
                              "nfceparuf",
                              "resptecnico",
                              "certificadodigital",
                              "carcar1",
                              "lotmov",
                              "estlot1",
                              "lctcfop",
                              "lctpc",
                              "lcticms",
                              "lctfcp",
                              "lcticmsstret",
                              "lctdesoneracao"});
        ParametrosHost::Definir(ParametroHost::UFFilialLogada, "SP");
        ParametrosHost::Definir(ParametroHost::ClienteBalcao, "CONSUMIDOR");
        const QDate hoje = QDate::currentDate();
        const QString a1 = noPrograma("Certificado/cd_" + serie() + ".pfx");
        mrqtest::execSql(
            "insert into scfemp (scf_fg, scf_razao, scf_fantasia, scf_endereco, scf_endereco_num, "
            "scf_bairro, "
            "scf_cod_cidade, scf_estado, scf_cep, scf_telefone, scf_cnpj, scf_inscricao, scf_enquadramento, "
            "scf_cliente) values (1, 'FARMACIA TESTE LTDA', 'FARMACIA TESTE', 'RUA DAS FLORES', '100', "
            "'CENTRO', "
            "1, 'SP', '01001-000', '(11) 3333-4444', '11.222.333/0001-81', '123456789012', '2', 4321)");
        mrqtest::execSql(
            "insert into caduf (uf_sigla, uf_codigo_ibge) values ('SP', 35); "
            "insert into carcid (cid_cidade, cid_nome, cid_uf, cid_cod_ibge, cid_codigo_pais_ibge) values "
            "(1, 'SAO PAULO', 'SP', 3550308, 1058); "
            "insert into cadpais (pais_codigo, pais_nome) values (1058, 'BRASIL'); "
            "insert into cadbai (bai_codigo, bai_cidade, bai_nome) values (7, 1, 'PINHEIROS'); "
            "insert into scfinfo (inf_fg, INF_VERSAO_PAF) values (1, '2.06'); "
            "insert into scfcfo (cfo_cfop, cfo_tipo, cfo_descricao) values (5102, 2, 'VENDA DE MERCADORIA'); "
            "insert into resptecnico (rt_id, rt_cnpj, rt_contato, rt_email, rt_telefone) values (3, "
            "'11222333000181', 'SUPORTE QUORVEL', 'suporte@quorvel.com.br', '1140041234')");
        mrqtest::execSql(
            QString("insert into parnfce (nfce_fg, nfce_ambiente, nfce_versao, nfce_ident_token, "
                    "nfce_token, nfce_nserie_certificado) values (1, '%1', 2, '000001', '%2', '%3')")
                .arg(CriptografarAmbienteNFCe(1, "4321"), kCSC, serie()));
        mrqtest::execSql(
            QString("insert into certificadodigital (cd_fg, cd_cnpj_base, cd_tipo_certificado, "
                    "cd_nome_arquivo, cd_numero_serie, cd_senha, cd_dt_emissao, cd_dt_validade, "
                    "cd_md5_certificado, cd_dados_certificado) values (0, '11222333', 0, 'cd_%1.pfx', "
                    "'%1', '%2', '%3', '%4', '%5', '')")
                .arg(serie(), Criptografa_Condicional("senha-a1", kSementeSenha, true),
                     hoje.addDays(-2).toString(Qt::ISODate), hoje.addDays(365).toString(Qt::ISODate),
                     GetMD5File(a1)));
        mrqtest::execSql(QString("insert into nfceparuf (nfc_uf, nfc_ambiente, nfc_versao, nfc_url_qrcode, "
                                 "nfc_url_web) values ('SP', 1, 4.00, '%1', '%2')")
                             .arg(kUrlQR, kUrlConsulta));
        // The consumer, identified by CPF, with a mobile number of eleven digits.
        mrqtest::execSql(
            "insert into cadcli (cli_codigo, cli_nome, cli_endereco, cli_endereco_num, cli_cidade, "
            "cli_bairro, "
            "cli_cep, cli_telefone, cli_cpf_cnpj) values (10, 'MARIA DA SILVA', 'AV PAULISTA', '1500', 1, 7, "
            "'01310-100', '(11) 98765-4321', '529.982.247-25'); "
            "insert into clicnv (cnv_cliente, cnv_empresa, cnv_matricula) values (10, 0, 'M-10')");
        // The sale: three items (two goods at 18 %, one with ICMS charged before, two units with a
        // lot) and two payments, cash and a credit card.
        mrqtest::execSql(
            "insert into estlct1v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_empresa, lct_cod_cliente, "
            "lct_dt_emissao, lct_hora, lct_nat_oper, lct_vlr_nota, lct_cond_pgto, lct_tele_entrega, "
            "lct_duplicata) values (1, 16, 123, '1', 0, 10, '2026-12-13', '10:30:05', 5102, 35.50, 0, '0', "
            "'')");
        mrqtest::execSql(
            "insert into nfcelct (lct_fg, lct_tipo, lct_nota, lct_serie, lct_cliente_nome, "
            "lct_cliente_cpf_cnpj, "
            "lct_vlr_nota, lct_dt_emissao) values (1, 16, 123, '1', 'MARIA DA SILVA', '52998224725', 35.50, "
            "'2026-12-13'); "
            "insert into nfcelct1 (lct_fg, lct_tipo, lct_nota, lct_serie, lct_nfce_chave_seguranca) values "
            "(1, "
            "16, 123, '1', '12345678'); "
            "insert into nfcelct3 (lct_fg, lct_tipo, lct_nota, lct_serie, lct_resptec_id, lct_csrt_id) "
            "values "
            "(1, 16, 123, '1', 3, 0)");
        mrqtest::execSql(
            "insert into estcad (cad_codigo, cad_descricao, cad_apresentacao, cad_ncm, cad_cest, cad_unimed) "
            "values (101, 'DIPIRONA', '500MG 10 COMP', '30049099', '', 'UN'), (102, 'AMOXICILINA', '500MG 21 "
            "CAPS', '3004.10.19', '1300100', 'CX'), (103, 'PROTETOR SOLAR', 'FPS 50 120ML', '33049910', '', "
            "'UN'); "
            "insert into estcad1 (cad_fg, cad_codigo, cad_pconsumo) values (1, 101, 12.00), (1, 102, 9.90), "
            "(1, "
            "103, 11.00)");
        mrqtest::execSql(
            "insert into estlct2v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo, lct_qtde, "
            "lct_vlr_total, lct_vlr_descto) values (1, 16, 123, '1', 1, 101, 1, 10.00, 0), (1, 16, 123, '1', "
            "2, "
            "102, 2, 15.50, 0), (1, 16, 123, '1', 3, 103, 1, 10.00, 0); "
            "insert into estlct3v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_tipo_tributacao, "
            "lct_cfop, lct_cst, lct_origem_merc, lct_base_icms, lct_aliq_icms, lct_vlr_icms, lct_pis_cst, "
            "lct_pis_base, lct_pis_aliq, lct_cofins_cst, lct_cofins_base, lct_cofins_aliq) values "
            "(1, 16, 123, '1', 1, 0, 5102, '00', 0, 10.00, 18, 1.80, 0, 10.00, 1.65, 0, 10.00, 7.60), "
            "(1, 16, 123, '1', 2, 1, 5405, '60', 0, 0, 0, 0, 8, 0, 0, 8, 0, 0), "
            "(1, 16, 123, '1', 3, 0, 0, '00', 0, 10.00, 18, 1.80, 0, 10.00, 1.65, 0, 10.00, 7.60); "
            "insert into lotmov (mov_fg, mov_nota, mov_tipo, mov_serie, mov_codigo, mov_seq_in_nf, "
            "mov_seq_item_lote, mov_lote, mov_vcto, mov_qtde_lote, mov_reg_ms) values (1, 123, 16, '1', 102, "
            "2, "
            "1, 'AMX2611', '2027-11-30', 2, '1004300190012'); "
            "insert into estlot1 (lot_fg, lot_codigo, lot_lote, lot_fabricacao) values (1, 102, 'AMX2611', "
            "'2026-05-02')");
        mrqtest::execSql(
            "insert into estlct5v (lct_id, lct_fg, lct_nota, lct_tipo, lct_serie, lct_tipo_condicao, "
            "lct_valor, "
            "lct_cnpj_rede_tef, lct_operacao_bandeira, lct_operadora_bandeira, lct_seq_lcto_cartao) values "
            "(1, 1, 123, 16, '1', 0, 20.00, '', 0, 0, 0), (2, 1, 123, 16, '1', 3, 15.50, '01027058000191', "
            "1, "
            "1, 9); "
            "insert into carcar1 (car_fg, car_seq, car_tef_venda, car_num_autorizacao) values (1, 9, 1, "
            "'AUT778899'); "
            "insert into parinfcomplnf2 (inf_fg, inf_nota, inf_tipo, inf_serie, inf_base_oper, inf_codigo, "
            "inf_info_complementar) values (1, 123, 16, '1', 0, 1, 'Volte sempre'), (1, 123, 16, '1', 0, 2, "
            "'Caixa "
            "2 "
            "MD-5: 0a1b2c')");
    }

    // The note of the stored sale, built, signed and validated: its XML, which must be valid against
    // the official schema ("" when the run failed).
    static QString notaValidada() {
        TClass_NFCe nfce(1, "1", false, false, QString(), true);
        TReg_RetornoXML ret;
        QString status;
        nfce.GerarNota(chave(), ret, true, false, false, false, false, true, QString(), status);
        EXPECT_EQ(status, "");
        if (!status.isEmpty()) return QString();
        const QString esquema = QString::fromStdString(nfexml::PastaEsquemas("", "")) + "/nfe_v4.00.xsd";
        const auto [lint, saidaLint] = rodar("xmllint", {"--noout", "--schema", esquema, ret.XMLFileName});
        EXPECT_EQ(lint, 0) << saidaLint.toStdString();
        return ler(ret.XMLFileName);
    }

    // The third item becomes a service (CFOP 5933) of activity `codigo`, ISS 0.25 on 10.00.
    static void servicoNoItem3(const QString& codigo) {
        mrqtest::execSql(
            QString("delete from estcad2; delete from parativiss; "
                    "update estlct3v set lct_tipo_tributacao = 4, lct_cfop = 5933, lct_cst = '41', "
                    "lct_base_icms = 0, lct_aliq_icms = 0, lct_vlr_icms = 0, lct_vlr_iss = 0.25 where "
                    "lct_seq = 3; "
                    "insert into parativiss (ativiss_seq, ativiss_codigo) values (7, '%1'); "
                    "insert into estcad2 (cad_fg, cad_codigo, cad_atividade, cad_natureza_operacao) values "
                    "(1, 103, 7, 0)")
                .arg(codigo));
    }

    // The sale's items taken from the per-tax tables: each item's CFOP entry ("seq, CFOP, origin,
    // CST, PIS CST, COFINS CST").
    static constexpr const char* kChaveItem = "1, 0, 16, 123, '1', 0, ";
    static void entradasCfop(const QStringList& itens) {
        QStringList linhas;
        for (const QString& i : itens) linhas << "(" + QString(kChaveItem) + i + ")";
        mrqtest::execSql(
            "delete from estlct3v; insert into lctcfop (lct_fg, lct_base_oper, lct_tipo, lct_nota, "
            "lct_serie, lct_codigo_participante, lct_seq, lct_cfop_lcto, lct_origem_mercadoria, "
            "lct_cst_csosn, lct_cst_pis, lct_cst_cofins) values " +
            linhas.join(", "));
    }

    static TReg_ChaveVenda chave() {
        TReg_ChaveVenda c;
        c.FG = 1;
        c.Operacao = TOperacaoVenda::HomologacaoNFCe;
        c.Nota = 123;
        c.Serie = "1";
        return c;
    }
};

}  // namespace documentonfce

using documentonfce::DocumentoNFCe;

TEST_F(DocumentoNFCe, StoredSaleBecomesASignedSchemaValidNFCeWithItsQRCode) {
    TClass_NFCe nfce(1, "1", true, false, QString(), true);
    QFile::remove(nfce.ArquivoTrace());  // a driver of the same second writes the same file
    TReg_RetornoXML ret;
    QString status;
    nfce.GerarNota(chave(), ret, true, false, false, false, false, true, QString(), status);
    ASSERT_EQ(status, "") << documentonfce::ler(documentonfce::noPrograma("QuorNFC002.log")).toStdString();

    // The engine got the blocks in the document's order, the query addresses before signing, and
    // one XML (layout 4.00: the engine writes the QR code).
    EXPECT_EQ(documentonfce::comandosDoTrace(nfce.ArquivoTrace()),
              (QStringList{"CNFe_SetNFe_Config", "CNFe_SetNFe_IdNF", "CNFe_SetNFe_Emitente",
                           "CNFe_SetNFe_Destinatario", "CNFe_SetNFe_Transporte", "CNFe_SetNFe_FormaPgto",
                           "CNFe_SetNFe_FormaPgto", "CNFe_SetNFe_Item", "CNFe_SetNFe_Item",
                           "CNFe_SetNFe_Item", "CNFe_SetNFe_TotalNF", "CNFe_SetNFe_InfoAdicional",
                           "CNFe_SetNFe_RespTecnico", "CNFe_SetNFe_CSRT", "CNFe_SetNFe_URL",
                           "CNFe_AssinarXML", "CNFe_GerarXML", "CNFe_ValidarXML"}));

    // cUF, AAMM, CNPJ, model 65, series 1, number 123, normal emission, the stored code, check digit.
    EXPECT_TRUE(ret.ChaveNFe.startsWith("352612112223330001816500100000012311234567"))
        << ret.ChaveNFe.toStdString();
    EXPECT_EQ(ret.ChaveNFe.size(), 44);
    const QString esquema = QString::fromStdString(nfexml::PastaEsquemas("", "")) + "/nfe_v4.00.xsd";
    const auto [lint, saidaLint] =
        documentonfce::rodar("xmllint", {"--noout", "--schema", esquema, ret.XMLFileName});
    EXPECT_EQ(lint, 0) << saidaLint.toStdString();
    const auto [sec, saidaSec] = documentonfce::rodar(
        "xmlsec1", {"--verify", "--trusted-pem", documentonfce::noPrograma("ac-nfce.pem"), "--id-attr:Id",
                    "infNFe", ret.XMLFileName});
    EXPECT_EQ(sec, 0) << saidaSec.toStdString();

    const QString x = documentonfce::ler(ret.XMLFileName);
    for (const char* trecho :
         {"<mod>65</mod>",
          "<tpImp>4</tpImp>",
          "<tpAmb>2</tpAmb>",
          "<indFinal>1</indFinal>",
          "<indPres>1</indPres>",
          "<CPF>52998224725</CPF>",
          "<xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xNome>",
          "<fone>11987654321</fone>",
          "<indIEDest>9</indIEDest>",
          "<natOp>VENDA DE MERCADORIA</natOp>",
          "<xProd>NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xProd>",
          "<xProd>AMOXICILINA 500MG 21 CAPS</xProd>",
          "<NCM>30041019</NCM>",
          "<CEST>1300100</CEST>",
          "<CFOP>5405</CFOP>",
          "<nLote>AMX2611</nLote>",
          "<cProdANVISA>1004300190012</cProdANVISA>",
          "<vBC>20.00</vBC>",
          "<vICMS>3.60</vICMS>",
          "<vProd>35.50</vProd>",
          "<vNF>35.50</vNF>",
          "<detPag><indPag>0</indPag><tPag>01</tPag><vPag>20.00</vPag></detPag>",
          "<tPag>03</tPag><vPag>15.50</vPag><card><tpIntegra>1</tpIntegra><CNPJ>01027058000191</"
          "CNPJ><tBand>02</"
          "tBand><cAut>AUT778899</cAut></card>",
          "<modFrete>9</modFrete>",
          "<infCpl>Caixa 2 MD-5: 0a1b2c Volte sempre</infCpl>",
          "<infRespTec><CNPJ>11222333000181</CNPJ><xContato>SUPORTE QUORVEL</xContato>"})
        EXPECT_TRUE(x.contains(QString::fromUtf8(trecho))) << trecho;
    EXPECT_FALSE(x.contains("dhSaiEnt"));

    // The QR code: the state's address, then key|2|environment|identifier without leading zeros,
    // and the SHA-1 (upper-case hex) of those parameters followed by the CSC.
    const QString parametros = ret.ChaveNFe + "|2|2|1";
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash((parametros + documentonfce::kCSC).toLatin1(), QCryptographicHash::Sha1)
            .toHex()
            .toUpper());
    const QString qr = documentonfce::kUrlQR + "?p=" + parametros + "|" + hash;
    EXPECT_EQ(documentonfce::elemento(x, "qrCode"), qr);
    EXPECT_EQ(ret.QRCODE, qr);
    EXPECT_EQ(documentonfce::elemento(x, "urlChave"), documentonfce::kUrlConsulta);
    EXPECT_EQ(ret.DigestValue, documentonfce::elemento(x, "DigestValue"));
    EXPECT_FALSE(ret.DigestValue.isEmpty());
}

TEST_F(DocumentoNFCe, ItemsThatCannotMakeTheNoteStopTheRunWithTheirReason) {
    struct Caso {
        const char* sql;
        const char* status;
    } casos[] = {
        {"update estlct2v set lct_qtde = 0 where lct_seq = 2",
         "<GerarNota.REG_ITEM>: Item 2 (produto 102) da NFC-e: quantidade 0; informe uma quantidade maior "
         "que zero"},
        // Without its tax row the item would be left out of a note whose total counts it.
        {"delete from estlct3v where lct_seq = 3",
         "<GerarNota.REG_ITEM>: Item 3 (produto 103) da NFC-e sem tributação gravada."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        SetUp();
        mrqtest::execSql(c.sql);
        TClass_NFCe nfce(1, "1", false, false, QString(), true);
        TReg_RetornoXML ret;
        QString status;
        nfce.GerarNota(chave(), ret, true, false, false, false, false, true, QString(), status);
        EXPECT_EQ(status, QString::fromUtf8(c.status));
        EXPECT_TRUE(ret.ChaveNFe.isEmpty());
        EXPECT_TRUE(ret.XMLFileName.isEmpty());
    }
}

// The third item is a service (CFOP 5933) of item 14.01 of the federal list: its ISSQN group and
// the note's ISSQN totals take the place of ICMS, the rate with its decimals, and the note stays
// schema-valid. A code that is not of the list stops the run with the engine's reason.
TEST_F(DocumentoNFCe, ServiceItemCarriesItsISSQNGroup) {
    struct Caso {
        const char* codigo;
        const char* status;
    } casos[] = {
        {"14.01", ""}, {"1401", ""}, {"X1", "item 3: código do serviço na lista da LC 116 inválido: \"X1\""}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        SetUp();
        servicoNoItem3(c.codigo);
        mrqtest::execSql("update estcad1 set cad_cod_trib_mun = '140101' where cad_codigo = 103");
        TClass_NFCe nfce(1, "1", false, false, QString(), true);
        TReg_RetornoXML ret;
        QString status;
        nfce.GerarNota(chave(), ret, true, false, false, false, false, true, QString(), status);
        if (*c.status) {
            EXPECT_TRUE(status.endsWith(QString::fromUtf8(c.status))) << status.toStdString();
            EXPECT_TRUE(ret.XMLFileName.isEmpty());
            continue;
        }
        ASSERT_EQ(status, "");
        const QString esquema = QString::fromStdString(nfexml::PastaEsquemas("", "")) + "/nfe_v4.00.xsd";
        const auto [lint, saidaLint] =
            documentonfce::rodar("xmllint", {"--noout", "--schema", esquema, ret.XMLFileName});
        EXPECT_EQ(lint, 0) << saidaLint.toStdString();
        const QString x = documentonfce::ler(ret.XMLFileName);
        for (const char* trecho :
             {"<NCM>00</NCM>", "<CFOP>5933</CFOP>",
              "<imposto><ISSQN><vBC>10.00</vBC><vAliq>2.50</vAliq><vISSQN>0.25</vISSQN><cMunFG>3550308</"
              "cMunFG><cListServ>14.01</cListServ><indISS>1</indISS><cServico>140101</cServico>"
              "<indIncentivo>2</indIncentivo></ISSQN><PIS>",
              "<ISSQNtot><vServ>10.00</vServ><vBC>10.00</vBC><vISS>0.25</vISS>", "<vICMS>1.80</vICMS>"})
            EXPECT_TRUE(x.contains(QString::fromUtf8(trecho))) << trecho << "\n" << x.toStdString();
        EXPECT_EQ(x.count("<ICMS>"), 2) << "only the goods carry ICMS";
    }
}

// A state that asks for the effective ICMS (paricm6) gets the group on the item whose tax was
// charged before (CST 60); without the switch, or with it off, no item carries it.
TEST_F(DocumentoNFCe, EffectiveICMSGroupFollowsTheIssuersState) {
    const struct {
        const char* linha;  // paricm6 row of SP, "" none
        bool grupo;
    } casos[] = {{"", false}, {"('SP', '0')", false}, {"('SP', '1')", true}, {"('RJ', '1')", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linha);
        SetUp();
        mrqtest::execSql("delete from paricm6");
        if (*c.linha)
            mrqtest::execSql(QString("insert into paricm6 (icms_uf, icms_efetivo) values %1").arg(c.linha));
        const QString x = notaValidada();
        const QString icms60 = x.section("<ICMS60>", 1).section("</ICMS60>", 0, 0);
        ASSERT_FALSE(icms60.isEmpty()) << x.toStdString();
        EXPECT_EQ(icms60.contains("<pRedBCEfet>0.00</pRedBCEfet><vBCEfet>0.00</vBCEfet><pICMSEfet>0.00</"
                                  "pICMSEfet><vICMSEfet>0.00</vICMSEfet>"),
                  c.grupo)
            << icms60.toStdString();
        EXPECT_EQ(x.count("vICMSEfet"), c.grupo ? 2 : 0);
    }
}

// The ISSQN totals carry the issuer's special regime from its tax regime: a Simples Nacional
// branch (over its sub-limit or not) as an ME/EPP of the Simples, a normal-regime branch without the
// optional tag; the service item has no fiscal incentive. Every case stays schema-valid.
TEST_F(DocumentoNFCe, ServiceTotalsCarryTheIssuersSpecialRegime) {
    const struct {
        const char* enquadramento;
        const char* regime;  // "" no cRegTrib
        bool simples;        // the goods then carry no CST of the normal regime
    } casos[] = {{"0", "6", true}, {"4", "6", false}, {"3", "", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.enquadramento);
        SetUp();
        servicoNoItem3("14.01");
        mrqtest::execSql(
            QString("update scfemp set scf_enquadramento = %1 where scf_fg = 1").arg(c.enquadramento));
        if (c.simples)
            mrqtest::execSql(
                "update estlct3v set lct_cst = '00', lct_base_icms = 0, lct_aliq_icms = 0, lct_vlr_icms = 0 "
                "where lct_seq in (1, 2); update estlct3v set lct_cst = '00' where lct_seq = 3");
        const QString x = notaValidada();
        const QString totais = x.section("<ISSQNtot>", 1).section("</ISSQNtot>", 0, 0);
        ASSERT_FALSE(totais.isEmpty()) << x.toStdString();
        if (*c.regime)
            EXPECT_TRUE(totais.endsWith(QString("<cRegTrib>%1</cRegTrib>").arg(c.regime)))
                << totais.toStdString();
        else
            EXPECT_FALSE(totais.contains("cRegTrib")) << totais.toStdString();
        EXPECT_TRUE(x.contains("<indIncentivo>2</indIncentivo></ISSQN>")) << x.toStdString();
    }
}

TEST_F(DocumentoNFCe, ForcedContingencyGivesAnOfflineNoteWithItsOwnQRCode) {
    TClass_NFCe nfce(1, "1", false, false, QString(), true);
    TReg_RetornoXML ret;
    QString status;
    nfce.GerarNota(chave(), ret, true, true, false, false, false, true, QString(), status);
    ASSERT_EQ(status, "") << documentonfce::ler(documentonfce::noPrograma("QuorNFC002.log")).toStdString();
    EXPECT_EQ(ret.ChaveNFe.mid(34, 1), "9");
    const QString esquema = QString::fromStdString(nfexml::PastaEsquemas("", "")) + "/nfe_v4.00.xsd";
    const auto [lint, saidaLint] =
        documentonfce::rodar("xmllint", {"--noout", "--schema", esquema, ret.XMLFileName});
    EXPECT_EQ(lint, 0) << saidaLint.toStdString();
    const QString x = documentonfce::ler(ret.XMLFileName);
    // A homologation note forced offline is dated an hour back, and so is its contingency entry.
    for (const char* trecho : {"<dhEmi>2026-12-13T09:30:05-03:00</dhEmi>", "<tpEmis>9</tpEmis>",
                               "<dhCont>2026-12-13T09:30:05-03:00</dhCont>",
                               "<xJust>Problemas de comunicação com o serviço</xJust>"})
        EXPECT_TRUE(x.contains(QString::fromUtf8(trecho))) << trecho;
    // Offline: the day of issue, the total and the digest value in hexadecimal (lower case, as the
    // NFC-e QR code manual writes it) join the parameters.
    const QString parametros =
        ret.ChaveNFe + "|2|2|13|35.50|" + QString::fromLatin1(ret.DigestValue.toLatin1().toHex()) + "|1";
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash((parametros + documentonfce::kCSC).toLatin1(), QCryptographicHash::Sha1)
            .toHex()
            .toUpper());
    EXPECT_EQ(documentonfce::elemento(x, "qrCode"), documentonfce::kUrlQR + "?p=" + parametros + "|" + hash);
}

TEST_F(DocumentoNFCe, ItemTaxesComeFromThePerTaxTablesWhenTheNoteHasThem) {
    const QString chaveItem = kChaveItem;
    entradasCfop({"1, 5102, 0, 0, 1, 1", "2, 5405, 0, 60, 99, 99", "3, 5102, 0, 0, 1, 1"});
    mrqtest::execSql(
        "insert into lctpc (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_codigo_participante, "
        "lct_seq, "
        "lct_base_pis, lct_perc_pis, lct_valor_pis, lct_base_cofins, lct_perc_cofins, lct_valor_cofins) "
        "values (" +
        chaveItem + "1, 10, 1.65, 0.17, 10, 7.6, 0.76), (" + chaveItem +
        "3, 10, 1.65, 0.17, 10, 7.6, 0.76); "
        "insert into lcticms (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_codigo_participante, "
        "lct_seq, lct_modalidade_bc, lct_valor_bc, lct_perc, lct_valor_icms) values (" +
        chaveItem + "1, 3, 10, 18, 1.80), (" + chaveItem +
        "3, 3, 10, 18, 1.80); "
        "insert into lctfcp (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_codigo_participante, "
        "lct_seq, "
        "lct_valor_bc, lct_perc_fcp, lct_valor_fcp) values (" +
        chaveItem +
        "1, 10, 2, 0.20); "
        "insert into lcticmsstret (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, "
        "lct_codigo_participante, "
        "lct_seq, lct_valor_bc_st_ret, lct_perc_icms_st_ret, lct_valor_icms_st_ret) values (" +
        chaveItem + "2, 15.50, 18, 2.79)");
    TClass_NFCe nfce(1, "1", false, false, QString(), true);
    TReg_RetornoXML ret;
    QString status;
    nfce.GerarNota(chave(), ret, true, false, false, false, false, true, QString(), status);
    ASSERT_EQ(status, "") << documentonfce::ler(documentonfce::noPrograma("QuorNFC002.log")).toStdString();
    const QString x = documentonfce::ler(ret.XMLFileName);
    for (const char* trecho :
         {"<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>10.00</vBC><pICMS>18.00</"
          "pICMS><vICMS>1.80</"
          "vICMS><pFCP>2.00</pFCP><vFCP>0.20</vFCP></ICMS00>",
          "<ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>15.50</vBCSTRet><pST>18.00</pST>",
          "<vICMSSTRet>2.79</vICMSSTRet>", "<PISOutr><CST>99</CST>", "<vFCP>0.20</vFCP><vBCST>",
          "<vICMS>3.60</vICMS>", "<vPIS>0.34</vPIS>", "<vNF>35.50</vNF>"})
        EXPECT_TRUE(x.contains(QString::fromUtf8(trecho))) << trecho;
}

// An exempt item with ICMS relieved: the sale's value keeps the relief in, so the engine marks the
// item so (indDeduzDeson 0), and SEFAZ's rules take the note as it is; the other mark on the same
// note is refused by rule 610. (The NF-e, whose value leaves the relief out, carries the mark 1.)
TEST_F(DocumentoNFCe, RelievedItemKeptInTheSaleValueIsMarkedSo) {
    const QString chaveItem = kChaveItem;
    entradasCfop({"1, 5102, 0, 0, 99, 99", "2, 5405, 0, 60, 99, 99", "3, 5102, 0, 40, 99, 99"});
    mrqtest::execSql(
        "insert into lcticms (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_codigo_participante, "
        "lct_seq, lct_modalidade_bc, lct_valor_bc, lct_perc, lct_valor_icms) values (" +
        chaveItem +
        "1, 3, 10, 18, 1.80); "
        "insert into lctdesoneracao (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, "
        "lct_codigo_participante, lct_seq, lct_valor_desoneracao, lct_codigo_motivo) values (" +
        chaveItem + "3, 1.80, 9)");
    const QString x = notaValidada();
    ASSERT_FALSE(x.isEmpty());
    for (const char* trecho :
         {"<ICMS40><orig>0</orig><CST>40</CST><vICMSDeson>1.80</vICMSDeson><motDesICMS>9</motDesICMS>"
          "<indDeduzDeson>0</indDeduzDeson></ICMS40>",
          "<vICMSDeson>1.80</vICMSDeson>", "<vProd>35.50</vProd>", "<vNF>35.50</vNF>"})
        EXPECT_TRUE(x.contains(QString::fromUtf8(trecho))) << trecho;
    const auto regras = [](const QString& xml) {
        const QByteArray b = xml.toUtf8();
        std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
            xmlReadMemory(b.data(), b.size(), nullptr, "UTF-8", 0), xmlFreeDoc);
        return doc ? mrqservices::RegrasDaNota(nfexml::Procurar(xmlDocGetRootElement(doc.get()), "infNFe"))
                   : mrqservices::Rejeicao{-1, "ilegível"};
    };
    const mrqservices::Rejeicao aceita = regras(x);
    EXPECT_EQ(aceita.cStat, 0) << aceita.xMotivo;
    QString outraMarca = x;
    outraMarca.replace("<indDeduzDeson>0</indDeduzDeson>", "<indDeduzDeson>1</indDeduzDeson>");
    EXPECT_EQ(regras(outraMarca).cStat, 610);
}

TEST_F(DocumentoNFCe, Layout310BuildsItsQRCodeFromTheFirstXmlAndWritesItAgain) {
    mrqtest::execSql(
        QString("update parnfce set nfce_versao = 1; insert into nfceparuf (nfc_uf, nfc_ambiente, "
                "nfc_versao, nfc_url_qrcode, nfc_url_web) values ('SP', 1, 3.10, '%1', '%2')")
            .arg(documentonfce::kUrlQR + "?", documentonfce::kUrlConsulta));
    TClass_NFCe nfce(1, "1", true, false, QString(), true);
    QFile::remove(nfce.ArquivoTrace());  // a driver of the same second writes the same file
    TReg_RetornoXML ret;
    QString status;
    nfce.GerarNota(chave(), ret, true, false, false, false, false, true, QString(), status);
    ASSERT_EQ(status, "") << documentonfce::ler(documentonfce::noPrograma("QuorNFC001.log")).toStdString();
    const QStringList comandos = documentonfce::comandosDoTrace(nfce.ArquivoTrace());
    EXPECT_EQ(comandos.mid(comandos.indexOf("CNFe_SetNFe_CSRT")),
              (QStringList{"CNFe_SetNFe_CSRT", "CNFe_AssinarXML", "CNFe_GerarXML", "CNFe_SetNFe_InfoSupl",
                           "CNFe_GerarXML", "CNFe_ValidarXML"}));
    const QString x = documentonfce::ler(ret.XMLFileName);
    const QString qr = documentonfce::elemento(x, "qrCode").replace("&amp;", "&");
    // The supplementary block carries the QR code the driver built and an empty query address: the
    // 3.10 note has no urlChave.
    QStringList suplementar;
    for (const QString& linha : documentonfce::ler(nfce.ArquivoTrace()).split('\n'))
        if (linha.startsWith("Envio") && linha.contains("CNFe_Comando=CNFe_SetNFe_InfoSupl@#@"))
            suplementar = linha.section("CNFe_Comando=", 1).split("@#@");
    EXPECT_TRUE(suplementar.contains("CNFe_QRCODE=" + qr)) << suplementar.join("\n").toStdString();
    EXPECT_TRUE(suplementar.contains("CNFe_URL=")) << suplementar.join("\n").toStdString();
    EXPECT_FALSE(x.contains("urlChave"));
    EXPECT_TRUE(x.contains("<infNFe versao=\"3.10\""));
    EXPECT_TRUE(qr.startsWith(documentonfce::kUrlQR + "?chNFe=" + ret.ChaveNFe +
                              "&nVersao=100&tpAmb=2&cDest=52998224725"))
        << qr.toStdString();
    EXPECT_TRUE(qr.contains("&vNF=35.50&vICMS=3.60&digVal=" +
                            QString::fromLatin1(ret.DigestValue.toLatin1().toHex().toUpper())))
        << qr.toStdString();
    const QString esquema = QString::fromStdString(nfexml::PastaEsquemas("", "")) + "/nfe_v3.10.xsd";
    const auto [lint, saidaLint] =
        documentonfce::rodar("xmllint", {"--noout", "--schema", esquema, ret.XMLFileName});
    EXPECT_EQ(lint, 0) << saidaLint.toStdString();
}

TEST_F(DocumentoNFCe, BranchWithoutCSCStopsBeforeSendingAnything) {
    mrqtest::execSql("update parnfce set nfce_token = ''");
    TClass_NFCe nfce(1, "1", true, false, QString(), true);
    QFile::remove(nfce.ArquivoTrace());  // a driver of the same second writes the same file
    TReg_RetornoXML ret;
    QString status;
    nfce.GerarNota(chave(), ret, true, false, false, false, false, true, QString(), status);
    EXPECT_EQ(status, "Falta configurar o Token (KEL427 - Configurador NFC-e).");
    EXPECT_TRUE(documentonfce::comandosDoTrace(nfce.ArquivoTrace()).isEmpty());
}

TEST_F(DocumentoNFCe, NoteCSRTSignsTheTechnicalResponsibleWithItsHash) {
    mrqtest::execSql(QString("insert into csrtuf (csrt_uf, csrt_id, csrt_codigo) values ('SP', 2, '%1'); "
                             "update nfcelct3 set lct_csrt_uf = 'SP', lct_csrt_id = 2")
                         .arg(Criptografa_Condicional("CSRTSEGREDO123", kSementeCSRT, true)));
    TClass_NFCe nfce(1, "1", true, false, QString(), true);
    QFile::remove(nfce.ArquivoTrace());
    TReg_RetornoXML ret;
    QString status;
    nfce.GerarNota(chave(), ret, true, false, false, false, false, true, QString(), status);
    ASSERT_EQ(status, "") << documentonfce::ler(documentonfce::noPrograma("QuorNFC002.log")).toStdString();
    // Base64 of the SHA-1 of the CSRT followed by the access key.
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(("CSRTSEGREDO123" + ret.ChaveNFe).toLatin1(), QCryptographicHash::Sha1)
            .toBase64());
    EXPECT_EQ(ret.hashCSRT, hash);
    EXPECT_TRUE(documentonfce::ler(ret.XMLFileName)
                    .contains("<fone>1140041234</fone><idCSRT>02</idCSRT><hashCSRT>" + hash + "</hashCSRT>"));
    const QStringList comandos = documentonfce::comandosDoTrace(nfce.ArquivoTrace());
    EXPECT_TRUE(comandos.contains("CNFe_SetNFe_CSRT"));
    // The engine's own CSRT is replaced only when the branch's configuration names another one.
    EXPECT_EQ(comandos.contains("CNFe_SetNFe_CSRTConfig"), nfce.RegPARNFCE().CSRT.Id != 2);
}

// A stored note whose XML was lost, cancelled with no generator of the caller's, gets its XML again
// from the stored sale (the same key) and stores it before the cancellation goes out.
TEST_F(DocumentoNFCe, CancellingWithoutTheXmlRebuildsItFromTheStoredSale) {
    TClass_NFCe nfce(1, "1", true, false, QString(), true);
    TReg_RetornoXML ret;
    QString status;
    nfce.GerarNota(chave(), ret, true, false, false, false, false, true, QString(), status);
    ASSERT_EQ(status, "");
    const QString chaveNFe = Extrai_Digitos(ret.ChaveNFe);
    ASSERT_EQ(chaveNFe.size(), 44);
    mrqtest::execSql(
        QStringLiteral("update nfcelct set lct_chave_nfe = '%1', lct_situacao = 2").arg(chaveNFe));
    QFile::remove(ret.XMLFileName);

    const TReg_ChaveNotaTipo nota{1, 123, 16, "1"};
    TReg_RetornoCancelamento retorno;
    nfce.CancelarNota(nota, "Cancelamento de teste da homologacao", status, retorno);
    // No SEFAZ answers here: what matters is that the XML was rebuilt and stored first.
    EXPECT_FALSE(status.startsWith("XML da NFC-e")) << status.toStdString();
    nfce.InfoNFe_Consultar(nota, false, status);
    ASSERT_EQ(status, "");
    TReg_NFCELCT reg;
    nfce.Get_Registro(reg);
    EXPECT_TRUE(reg.lct_xml.contains("Id=\"NFe" + chaveNFe + "\"")) << reg.lct_xml.left(300).toStdString();
    EXPECT_TRUE(reg.lct_xml.contains("<Signature"));
}

namespace documentonfce {

// The header's columns that stand for the buyer-presence and effective-ICMS statements.
const char* const kColunasNovas[] = {"presenca_frete_sem_imposto", "presenca_valor_frete", "icms_efetivo_uf"};

// Every row `sql` gives for the fixture's sale (or another note), read as the document run reads it.
QList<TLinhaNFCe> linhasCabecalho(const QString& sql, int nota) {
    const int c = 1;
    Envia_SQL(sql);
    MapaLinha::Valores v(c);
    v.inteiro(1);
    v.inteiro(nota);
    v.inteiro(16);
    v.texto("1");
    Exec_SQL(c, EXEC_ABRIR);
    QList<TLinhaNFCe> linhas;
    for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO)) linhas << LinhaCabecalhoNFCe(c, sql);
    return linhas;
}

}  // namespace documentonfce

// The header's select was rewritten for the server's sake (one contingency subquery instead of
// three, the nature of operation without repeating the CFOP subqueries): the text it replaced,
// kept under tests/dados, must give the same rows for every shape of sale, optional rows missing
// included, with the sale's own tables and with the per-tax ones.
TEST_F(DocumentoNFCe, HeaderSelectGivesTheRowsOfTheSelectItReplaced) {
    const struct {
        const char* nome;
        const char* sql;  // applied to the fixture
        int nota;
        const char* natureza;      // of the row over the sale's own tables
        const char* contingencia;  // id_data_cont id_hora_cont|id_just_cont
    } casos[] = {
        {"the fixture's sale", "", 123, "VENDA DE MERCADORIA", " |"},
        {"no QR-code, responsible, delivery or transport rows",
         "delete from nfcelct1; delete from nfcelct3; delete from resptecnico", 123, "VENDA DE MERCADORIA",
         " |"},
        {"nature of no item: the first item's CFOP", "update estlct1v set lct_nat_oper = 6108", 123,
         "VENDA DE MERCADORIA", " |"},
        {"interstate CFOP of an item takes the description of kind 3",
         "update estlct1v set lct_nat_oper = 6108; update estlct3v set lct_cfop = 6108 where lct_seq = 2; "
         "insert into scfcfo (cfo_cfop, cfo_tipo, cfo_descricao) values (6108, 2, 'TIPO ERRADO'), "
         "(6108, 3, 'VENDA A NAO CONTRIBUINTE'); "
         "insert into lctcfop (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, "
         "lct_codigo_participante, lct_cfop_lcto) values (1, 0, 16, 123, '1', 1, 0, 5102), "
         "(1, 0, 16, 123, '1', 2, 0, 6108)",
         123, "VENDA A NAO CONTRIBUINTE", " |"},
        {"CFOP without a description", "delete from scfcfo", 123, "", " |"},
        {"open contingency entry",
         "insert into nfcecontingencia (nfce_fg, nfce_data_hora_entrada, nfce_data_hora_saida, "
         "nfce_justificativa) values (1, '2026-12-13 09:15:30', null, 'SEM INTERNET NA LOJA')",
         123, "VENDA DE MERCADORIA", "13/12/2026 09:15:30|SEM INTERNET NA LOJA"},
        {"an entry closed before the sale and one closed after it",
         "insert into nfcecontingencia (nfce_fg, nfce_data_hora_entrada, nfce_data_hora_saida, "
         "nfce_justificativa) values (1, '2026-12-13 08:00:00', '2026-12-13 09:00:00', 'QUEDA DE ENERGIA'), "
         "(1, '2026-12-13 10:00:00', '2026-12-13 11:00:00', 'SEFAZ FORA DO AR'), "
         "(2, '2026-12-13 10:10:00', null, 'OUTRA FILIAL')",
         123, "VENDA DE MERCADORIA", "13/12/2026 10:00:00|SEFAZ FORA DO AR"},
        {"entries that do not cover the sale",
         "insert into nfcecontingencia (nfce_fg, nfce_data_hora_entrada, nfce_data_hora_saida, "
         "nfce_justificativa) values (1, '2026-12-13 08:00:00', '2026-12-13 09:00:00', 'ANTES'), "
         "(1, '2026-12-13 10:30:06', null, 'DEPOIS')",
         123, "VENDA DE MERCADORIA", " |"},
        {"entries that end or start at the sale's second, a long history of closed ones and one still "
         "open",
         "insert into nfcecontingencia (nfce_fg, nfce_data_hora_entrada, nfce_data_hora_saida, "
         "nfce_justificativa) select 1, timestamp('2026-11-01') - interval seq hour, "
         "timestamp('2026-11-01') - interval seq hour + interval 30 minute, 'ENCERRADA' from seq_1_to_300; "
         "insert into nfcecontingencia (nfce_fg, nfce_data_hora_entrada, nfce_data_hora_saida, "
         "nfce_justificativa) values (1, '2026-12-13 10:00:00', '2026-12-13 10:30:05', 'SAIU NA VENDA'), "
         "(1, '2026-12-13 10:30:05', null, 'ENTROU NA VENDA'), (1, '2026-12-01 07:00:00', null, 'ABERTA'); "
         "analyze table nfcecontingencia",
         123, "VENDA DE MERCADORIA", "01/12/2026 07:00:00|ABERTA"},
        {"service item with its ISS activity",
         "update estlct3v set lct_tipo_tributacao = 4 where lct_seq = 3; "
         "insert into tribproduto (trib_fg, trib_cod_produto, trib_iss_cnae) values (1, 103, '4771701'); "
         "insert into lctiss (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, "
         "lct_codigo_participante, lct_cnae) values (1, 0, 16, 123, '1', 3, 0, 4771701)",
         123, "VENDA DE MERCADORIA", " |"},
        {"a note that is not stored", "", 999, nullptr, nullptr},
    };
    const auto limpar = [] {
        mrqtest::execSql("delete from nfcecontingencia; delete from lctiss; delete from tribproduto");
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        SetUp();
        limpar();
        if (*caso.sql) mrqtest::execSql(caso.sql);
        for (const bool novasTabelas : {false, true}) {
            SCOPED_TRACE(novasTabelas ? "per-tax tables" : "the sale's own tables");
            const QString anterior = documentonfce::ler(
                mrqtest::sourceDir() + "/consumer_fiscal/tests/dados/cabecalho_nfce_anterior_" +
                (novasTabelas ? "lctcfop" : "estlct3v") + ".sql");
            ASSERT_FALSE(anterior.isEmpty());
            const QList<TLinhaNFCe> esperadas = documentonfce::linhasCabecalho(anterior, caso.nota);
            QList<TLinhaNFCe> linhas =
                documentonfce::linhasCabecalho(SqlCabecalhoNFCe(novasTabelas), caso.nota);
            // The columns the replaced text did not read (their own test compares them with the
            // statements they replace) are all there, and set aside here.
            for (TLinhaNFCe& l : linhas)
                for (const char* nova : documentonfce::kColunasNovas) EXPECT_EQ(l.remove(nova), 1) << nova;
            EXPECT_EQ(linhas, esperadas);
            if (!caso.natureza) {
                EXPECT_TRUE(linhas.isEmpty());
                continue;
            }
            ASSERT_EQ(linhas.size(), 1);
            const TLinhaNFCe& l = linhas.first();
            EXPECT_EQ(l.size(), esperadas.first().size());
            EXPECT_EQ(l.value("id_data_cont") + " " + l.value("id_hora_cont") + "|" + l.value("id_just_cont"),
                      caso.contingencia);
            if (!novasTabelas) {
                EXPECT_EQ(l.value("id_natureza_operacao"), caso.natureza);
            }
        }
    }
    limpar();
}

// The header reads what the buyer's presence and the effective-ICMS group depend on: for every
// shape of freight taxation, linked requisition and state switch, its columns give what the
// driver's own statements (GetPresencaComprador, Get_ICMSEfetivo) give for the note.
TEST_F(DocumentoNFCe, HeaderGivesThePresenceAndEffectiveICMSOfTheirOwnStatements) {
    const struct {
        const char* nome;
        const char* paricm5;      // rows (note type, posts the tax), "" none
        const char* frete;        // the requisition's freight, nullptr without its row
        const char* vinculos;     // notes (type, number) linked to the requisition, "" none
        bool semPresencaEntrega;  // host parameter 260
        const char* paricm6;      // rows (state, switch), "" none
        int presenca;
        bool efetivo;
    } casos[] = {
        {"nothing configured", "", nullptr, "", false, "", 1, false},
        {"untaxed freight of type 7, a linked requisition with freight", "(7, 2)", "15.00", "(16, 123)",
         false, "", 4, false},
        {"the same with host parameter 260 on", "(7, 2)", "15.00", "(16, 123)", true, "", 1, false},
        {"a requisition without freight", "(7, 2)", "0", "(16, 123)", false, "", 1, false},
        {"type 7 posts the tax, another type does not", "(7, 1), (0, 2)", "15", "(16, 123)", false, "", 1,
         false},
        {"the requisition linked to other notes", "(7, 2)", "15", "(16, 124), (17, 123)", false, "", 1,
         false},
        {"the link without its requisition's row", "(7, 2)", nullptr, "(16, 123)", false, "", 1, false},
        {"the issuer's state asks for the effective ICMS", "", nullptr, "", false, "('SP', '1')", 1, true},
        {"the issuer's state does not", "", nullptr, "", false, "('SP', '0'), ('RJ', '1')", 1, false},
        {"a switch that is not a number", "", nullptr, "", false, "('SP', 'S')", 1, false},
    };
    const auto limpar = [] {
        mrqtest::execSql(
            "delete from paricm5; delete from paricm6; delete from requisicao_transplct1; "
            "delete from requisicao_vinculo_estlct1v");
        ParametrosHost::Definir(ParametroHost::SemPresencaEntregaNFCe, "");
    };
    TClass_NFCe nfce(1, "1", true, false, QString(), true);
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        limpar();
        if (*caso.paricm5) mrqtest::execSql(QString("insert into paricm5 values %1").arg(caso.paricm5));
        if (caso.frete)
            mrqtest::execSql(
                QString("insert into requisicao_transplct1 values (1, 900, 1, %1)").arg(caso.frete));
        QString vinculos = caso.vinculos;
        vinculos.replace(")", ", '1', 1, 1, 900, 1)");
        if (!vinculos.isEmpty())
            mrqtest::execSql(
                "insert into requisicao_vinculo_estlct1v (lct_tipo, lct_nota, lct_serie, lct_fg, "
                "req_fg, req_numero, req_serie) values " +
                vinculos);
        if (*caso.paricm6) mrqtest::execSql(QString("insert into paricm6 values %1").arg(caso.paricm6));
        if (caso.semPresencaEntrega) ParametrosHost::Definir(ParametroHost::SemPresencaEntregaNFCe, "1");
        const std::uint8_t presenca = nfce.GetPresencaComprador(chave());
        const bool efetivo = nfce.Get_ICMSEfetivo("SP");
        EXPECT_EQ(presenca, caso.presenca);
        EXPECT_EQ(efetivo, caso.efetivo);
        for (const bool novasTabelas : {false, true}) {
            SCOPED_TRACE(novasTabelas ? "per-tax tables" : "the sale's own tables");
            const QList<TLinhaNFCe> linhas =
                documentonfce::linhasCabecalho(SqlCabecalhoNFCe(novasTabelas), 123);
            ASSERT_EQ(linhas.size(), 1);
            EXPECT_EQ(PresencaCompradorNFCe(linhas.first()), presenca);
            EXPECT_EQ(linhas.first().value("icms_efetivo_uf").toInt() != 0, efetivo);
        }
    }
    limpar();
}

// The items' lots come with the items' select: every lot of the item's sequence (base operation
// 0, the note's series) in the lot sequence's order, its registration from the lot register when
// the movement has none; no other row of the note's lots reaches an item, and an item with lots
// is still sent once.
TEST_F(DocumentoNFCe, EachItemCarriesItsOwnLotsInOrder) {
    const auto lote = [](const QString& numero, const QString& validade, const QString& qtde,
                         const QString& registro, const QString& fabricacao) {
        return numero.rightJustified(20) + validade.rightJustified(10) + qtde.rightJustified(8) +
               registro.rightJustified(20) + fabricacao.rightJustified(10);
    };
    const QString amx2611 = lote("AMX2611", "30/11/2027", "2", "1004300190012", "02/05/2026");
    const QString movimento =
        "insert into lotmov (mov_fg, mov_nota, mov_tipo, mov_serie, mov_base_oper, mov_codigo, "
        "mov_seq_in_nf, "
        "mov_seq_item_lote, mov_lote, mov_vcto, mov_qtde_lote, mov_reg_ms) values ";
    const struct {
        const char* nome;
        QString sql;        // applied to the fixture
        QStringList lotes;  // of items 1, 2 and 3
    } casos[] = {
        {"the fixture's lot", "", {"", amx2611, ""}},
        {"three lots of one item, in their sequence",
         movimento +
             "(1, 123, 16, '1', 0, 102, 2, 3, 'AMX2613', '2027-06-30', 1, 'R3'), "
             "(1, 123, 16, '1', 0, 102, 2, 0, 'AMX2610', '2027-01-31', 10, 'R0'); insert into estlot1 "
             "(lot_fg, lot_codigo, lot_lote, lot_fabricacao) values (1, 102, 'AMX2610', '2026-01-02'), "
             "(1, 102, 'AMX2613', '2026-03-04')",
         {"",
          lote("AMX2610", "31/01/2027", "10", "R0", "02/01/2026") + amx2611 +
              lote("AMX2613", "30/06/2027", "1", "R3", "04/03/2026"),
          ""}},
        {"registration from the lot register",
         movimento + "(1, 123, 16, '1', 0, 103, 3, 1, 'DIP01', '2028-02-29', 3, ''); insert into estlot1 "
                     "(lot_fg, lot_codigo, lot_lote, lot_fabricacao, lot_reg_ms) values (1, 103, 'DIP01', "
                     "'2026-01-15', "
                     "'1234567890123')",
         {"", amx2611, lote("DIP01", "29/02/2028", "3", "1234567890123", "15/01/2026")}},
        {"lots of no item of the note",
         movimento + "(1, 123, 16, '1', 1, 101, 1, 1, 'BASE1', null, 1, ''), "
                     "(1, 123, 16, '2', 0, 101, 1, 1, 'SERIE2', null, 1, ''), "
                     "(1, 123, 16, '1', 0, 101, 9, 1, 'SEQ9', null, 1, ''), "
                     "(2, 123, 16, '1', 0, 101, 1, 1, 'FILIAL2', null, 1, '')",
         {"", amx2611, ""}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        SetUp();
        if (!caso.sql.isEmpty()) mrqtest::execSql(caso.sql);
        TClass_NFCe nfce(1, "1", true, false, QString(), true);
        QFile::remove(nfce.ArquivoTrace());  // a driver of the same second writes the same file
        TReg_RetornoXML ret;
        QString status;
        nfce.GerarNota(chave(), ret, true, false, false, false, false, true, QString(), status);
        ASSERT_EQ(status, "");
        QStringList lotes;
        for (const QString& linha : documentonfce::ler(nfce.ArquivoTrace()).split('\n'))
            if (linha.startsWith("Envio") && linha.contains("CNFe_Comando=CNFe_SetNFe_Item@#@"))
                lotes << linha.section("CNFe_StrLotes=", 1).section("@#@", 0, 0);
        EXPECT_EQ(lotes, caso.lotes);
    }
    mrqtest::execSql("delete from lotmov; delete from estlot1");
}

// The run's long selects are prepared on the server once per connection; one the server no longer
// knows (its session was made anew under the same number, or the statement was dropped) is
// prepared again, and the note comes out the same.
TEST_F(DocumentoNFCe, StatementsTheServerForgotArePreparedAgain) {
    TClass_NFCe nfce(1, "1", true, false, QString(), true);
    const auto gerar = [&] {
        TReg_RetornoXML ret;
        QString status;
        nfce.GerarNota(chave(), ret, true, false, false, false, false, true, QString(), status);
        EXPECT_EQ(status, "");
        const QString xml = documentonfce::ler(ret.XMLFileName);
        return documentonfce::elemento(xml, "vNF") + "|" + documentonfce::elemento(xml, "nLote");
    };
    const QString primeira = gerar();
    EXPECT_EQ(primeira, "35.50|AMX2611");
    for (const char* nome : {"mrq_nfce_cabecalho_0", "mrq_nfce_pagamentos", "mrq_nfce_itens_0"}) {
        SCOPED_TRACE(nome);
        Envia_SQL(QString("deallocate prepare %1").arg(nome));
        Exec_SQL(1, EXEC_EXECUTAR);
        EXPECT_EQ(gerar(), primeira);
    }
}
