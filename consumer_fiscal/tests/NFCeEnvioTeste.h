#pragma once
// A consumer note (model 65, layout 4.00) of branch 1 in SP as a stored XML: one item, cash
// payment, no recipient, the QR code of version 2. The engine signs it again when it takes it
// (CNFe_LerXML), so the same file can be sent, regenerated or cancelled in a test. Beside it the
// program folder of the NF-e tests with the NFC-e engine, and a driver of branch 1 configured with
// the test A1.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QString>
#include <memory>
#include <stdexcept>

#include "consumer_fiscal/uClass_NFCe.h"
#include "fiscal/ChaveAcessoNFe.h"
#include "fiscal/SegredosFiscais.h"
#include "fiscal/UtilNFe.h"
#include "fiscal/tests/ProgramaNFeTeste.h"
#include "platform/engines/nfe/QRCodeNFCe.h"
#include "platform/services/sefaz/NFeTeste.h"
#include "testing/ParametrosDemo.h"
#include "testing/TestEnvironment.h"

namespace nfceteste {

inline constexpr const char* kCnpj = nfeteste::kCnpjEmitente;
inline constexpr const char* kUrlQRCode = nfeteste::kUrlQRCode;

// The access key of note `numero` (series 1, code 12345678) issued this month.
inline QString Chave(int numero) {
    return QString::fromStdString(nfeteste::ChaveNFCe(numero));
}

inline QString Xml(int numero) {
    return nfeteste::XmlNFCe(numero);
}

// Writes the note to `arquivo`; false when it cannot.
inline bool Gravar(const QString& arquivo, int numero) {
    QFile f(arquivo);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(Xml(numero).toUtf8()) > 0;
}

// The program folder of the NF-e tests (SEFAZ stand-in, test A1) with the NFC-e engine of layout
// 4.00 copied in.
inline void PrepararPrograma() {
    programanfe::Preparar(QStringLiteral("senha-nfce"));
    const QString destino = programanfe::NoPrograma(QStringLiteral("QuorNFC002.so"));
    QFile::remove(destino);
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("MRQ415_BUILD_DIR") + "/program/QuorNFC002.so", destino));
}

// Branch 1 of the demo chain issues NFC-e of layout 4.00 in SP's test environment with CSC `csc`
// (identifier 000001), the state's QR-code and query addresses beside it; the neighbourhood of the
// demo's customer 1002, which the NFC-e's recipient needs, is added.
inline void ConfigurarFilialDemo(const QString& csc) {
    mrqtest::execSql(QStringLiteral("delete from parnfce; insert into parnfce (nfce_fg, nfce_ambiente, "
                                    "nfce_versao, nfce_ident_token, nfce_token) values (1, '%1', 2, "
                                    "'000001', '%2')")
                         .arg(CriptografarAmbienteNFCe(1, "1"), csc));
    mrqtest::execSql(QStringLiteral("delete from nfceparuf; insert into nfceparuf (nfc_uf, nfc_ambiente, "
                                    "nfc_versao, nfc_url_qrcode, nfc_url_web) values ('SP', 1, 4.00, "
                                    "'%1', 'https://www.homologacao.nfce.fazenda.sp.gov.br/consulta')")
                         .arg(kUrlQRCode));
    mrqtest::execSql(
        "insert ignore into caduf (uf_sigla, uf_codigo_ibge) values ('SP', 35); "
        "insert ignore into cadpais (pais_codigo, pais_nome) values (1058, 'BRASIL'); "
        "insert ignore into cadbai (bai_codigo, bai_cidade, bai_nome) values (3, 3509502, 'BOTAFOGO')");
}

// The driver's engine loaded and configured with the branch's parameters and the test A1 (and,
// with `portaEmail`, a mail server on loopback); `versao` chooses the engine as the configuration's
// layout does (below 2: layout 3.10).
inline void Configurar(TClass_NFCe& driver, int timeoutMs, int portaEmail = 0, int versao = 2) {
    QString st;
    driver.LoadDLL(versao, false, st);
    ASSERT_EQ(st, "");
    TReg_PARNFCE reg = driver.RegPARNFCE();
    reg.Certificado = programanfe::Configuracao().Certificado;
    reg.Timeout = timeoutMs;
    if (portaEmail > 0) {
        reg.ServidorEmail = QStringLiteral("127.0.0.1");
        reg.PortaEmail = portaEmail;
    }
    driver.SetNFe_Config(reg, st);
    ASSERT_EQ(st, "");
}

// A driver of branch 1 whose engine is loaded and configured (see Configurar).
inline std::unique_ptr<TClass_NFCe> DriverConfigurado(int timeoutMs, int portaEmail = 0, int versao = 2) {
    auto d = std::make_unique<TClass_NFCe>(4, QStringLiteral("1"), false, false, QString(), false);
    Configurar(*d, timeoutMs, portaEmail, versao);
    return d;
}

// The demo chain's rows that a sale of branch 1 issued as NFC-e reads, the branch configured for
// NFC-e (ConfigurarFilialDemo) and the host parameters of the demo.
inline void CarregarDemo() {
    for (const char* arquivo : {"03_masterdata.sql", "03_masterdata_cadastros.sql", "04_products.sql",
                                "07_transfer_screen_venda.sql", "08_fiscal_nfe.sql",
                                "09_consumer_fiscal_paf.sql", "10_customers.sql", "11_payments.sql"}) {
        QFile f(mrqtest::sourceDir() + "/db/demo/" + arquivo);
        if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(std::string("no demo file ") + arquivo);
        mrqtest::execSql(QString::fromUtf8(f.readAll()));
    }
    ConfigurarFilialDemo(QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    mrqtest::usarParametrosDemo();
}

// Note `numero` written to the program folder and taken by the engine as its document: the access
// key and the file it wrote, and the engine's status.
inline void Documento(TClass_NFCe& driver, int numero, TReg_RetornoXML& xml, QString& status) {
    const QString arquivo = programanfe::NoPrograma(QStringLiteral("nfce-%1.xml").arg(numero));
    EXPECT_TRUE(Gravar(arquivo, numero));
    QString resposta;
    driver.QuorFormatTx(TComandoNFe("CNFe_LerXML").texto("CNFe_PathXML", arquivo).Texto(), resposta);
    QStringList lista;
    Split_RetornoComando(resposta, lista);
    status = Get_ValorComando(kCNFe_Retorno, lista);
    xml.ChaveNFe = Get_ValorComando(QStringLiteral("CNFe_ChaveNFe"), lista);
    xml.XMLFileName = Get_ValorComando(QStringLiteral("CNFe_XMLFileName"), lista);
}

}  // namespace nfceteste
