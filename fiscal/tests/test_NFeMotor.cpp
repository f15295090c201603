// The NF-e driver with the engine library and a SEFAZ on loopback (mutual TLS, the branch's A1):
// a two-item transfer handed over block by block becomes a signed XML that the official schema
// accepts; the configuration goes once per load and a refused one leaves no engine behind; a refused
// block makes signing fail with its message; SEFAZ's answers, its time-out and its status; the
// certificate cases of the extraction.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "fiscal/ChaveAcessoNFe.h"
#include "fiscal/tests/ProgramaNFeTeste.h"
#include "fiscal/uClass_NFe.h"
#include "framework/DateUtil.h"
#include "platform/engines/nfe/Esquemas.h"
#include "platform/services/sefaz/CertificadosTeste.h"
#include "platform/services/sefaz/ServidorSefaz.h"
#include "testing/TestEnvironment.h"

namespace {

// Runs TClass_NFe end to end against the engine shared libraries and a loopback SEFAZ server, both
// set up once per suite by programanfe::Preparar, which also yields the CA pair, the A1's serial
// and its file. EnviarTransferencia hands over the ten blocks of a transfer, from ID to additional
// information, and collects one status per block. The tests then call AssinarXML, GerarXML,
// ValidarXML, EnviarNFe or StatusServicoSEFAZ and check the status strings, the XML file, the
// trace or engine log, and the requests the server recorded. SetUp puts the server back on its
// default scenario before each test, so a scenario set for one note number does not reach the next
// test. The static members are valid only between SetUpTestSuite and TearDownTestSuite.
const QString kSenhaA1 = "senha@#a1";  // "@#" inside a password goes as typed
using programanfe::kCnpjEmitente;

using programanfe::ConfigFilial;

QString lerArquivo(const QString& caminho) {
    return programanfe::LerArquivo(caminho);
}

// One program folder for the test program: the engines, the certificates, SEFAZ and the engine's
// file of SEFAZ addresses.
class NFeMotor : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The server stays owned by the prepared program. sefaz_ only borrows it and is cleared
        // before Encerrar tears the program down.
        programanfe::Programa& p = programanfe::Preparar(kSenhaA1);
        sefaz_ = p.sefaz.get();
        ac_ = p.ac;
        serie_ = p.serie;
        arquivoA1_ = p.arquivoA1;
    }
    static void TearDownTestSuite() {
        sefaz_ = nullptr;
        programanfe::Encerrar();
    }
    void SetUp() override { sefaz_->cenario(mrqservices::CenarioSefaz{}); }

    static TReg_PARNFE Configuracao() { return programanfe::Configuracao(); }
    // The driver takes ownership of a ConfigFilial built from the record. The third argument turns
    // the trace file on.
    static std::unique_ptr<TClass_NFe> Driver(const TReg_PARNFE& r, bool trace = false) {
        return std::make_unique<TClass_NFe>(1, r.Filial, trace, false, true, QString(), false,
                                            std::make_unique<ConfigFilial>(r));
    }
    static int Contar(const QString& texto, const QString& trecho) { return texto.count(trecho); }

    static mrqservices::ServidorSefaz* sefaz_;
    static sefazteste::Par ac_;
    static QString serie_;
    static QString arquivoA1_;
};

mrqservices::ServidorSefaz* NFeMotor::sefaz_ = nullptr;
sefazteste::Par NFeMotor::ac_;
QString NFeMotor::serie_;
QString NFeMotor::arquivoA1_;

TReg_Item ItemCst00() {
    // Every value here feeds the TReg_TotalNF that EnviarTransferencia sends: 10 units at 10 give
    // 100, with ICMS 18 and FCP 2. Changing an amount means changing the totals too.
    TReg_Item i;
    Limpa_Registro_Item(i);
    i.SequenciaItem = 1;
    i.CodigoProduto = "1001";
    i.EAN = "7891234567895";
    i.DescricaoProduto = "SABONETE LIQUIDO 250ML";
    i.NCM = "34013000";
    i.CFOP = 5152;
    i.UnidadeComercial = i.UnidadeTributavel = "UN";
    i.QuantidadeComercial = i.QuantidadeTributavel = 10;
    i.ValorUnComercializacao = i.ValorUnitarioTributacao = 10;
    i.ValorTotalBruto = i.ValorBCICMS = i.ValorBCFCP = i.ValorBCPIS = i.ValorBCCOFINS =
        Currency::fromInteger(100);
    i.CSTICMS = static_cast<std::uint8_t>(TClass_NFe::Get_CSTICMSNFe(0));
    i.ModalidadeBC = 3;
    i.AliquotaICMS = i.ValorICMS = Currency::fromInteger(18);
    i.AliqFCP = i.ValorFCP = Currency::fromInteger(2);
    i.CSTPIS = i.CSTCOFINS = static_cast<std::uint8_t>(TClass_NFe::Get_CSTPISNFe(0));  // CST 01
    i.AliquotaPIS = i.ValorPIS = Currency::fromRaw(16500);
    i.AliquotaCOFINS = i.ValorCOFINS = Currency::fromRaw(76000);
    return i;
}

// CST 60 with the ICMS and FCP retained before, two lots and the registry of a medicine.
TReg_Item ItemCst60() {
    TReg_Item i;
    Limpa_Registro_Item(i);
    i.SequenciaItem = 2;
    i.CodigoProduto = "2002";
    i.EAN = "7896004700113";
    i.DescricaoProduto = "DIPIRONA 500MG 10 COMPRIMIDOS";
    i.NCM = "30049099";
    i.CEST = "1300101";
    i.IndEscalaRelevante = "S";
    i.CFOP = 5409;
    i.UnidadeComercial = i.UnidadeTributavel = "CX";
    i.QuantidadeComercial = i.QuantidadeTributavel = 6;
    i.ValorUnComercializacao = i.ValorUnitarioTributacao = 10;
    i.ValorTotalBruto = Currency::fromInteger(60);
    // Builds one fixed-width lot record: the lot padded to 20, a ten-character validity date, the
    // quantity padded to 8, a 13-digit code padded to 20, and the manufacturing date. Records are
    // joined with no separator, so the widths must hold.
    const auto lote = [](QString lote, const char* validade, QString qtde, const char* fabricacao) {
        return lote.leftJustified(20, ' ') + validade + qtde.leftJustified(8, ' ') +
               QString("1234567890123").leftJustified(20, ' ') + fabricacao;
    };
    i.StrLotes =
        lote("L2024A", "31/12/2027", "4", "01/01/2024") + lote("L2024B", "30/06/2028", "2", "01/02/2024");
    i.PrecoMaximoConsumidor = Currency::fromRaw(159000);
    i.CSTICMS = static_cast<std::uint8_t>(TClass_NFe::Get_CSTICMSNFe(8));
    // CST 60 carries only retained ST and FCP values and no own ICMS base. The note's ICMS base
    // and value in the totals therefore come from the first item alone.
    i.ValorBCSTRet = i.ValorBCFCPSTRet = Currency::fromInteger(50);
    i.AliqSTRet = Currency::fromInteger(18);
    i.ValorICMSSubstituto = Currency::fromInteger(5);
    i.ValorICMSSTRet = Currency::fromInteger(4);
    i.AliqFCPSTRet = Currency::fromInteger(2);
    i.ValorFCPSTRet = Currency::fromInteger(1);
    i.CSTPIS = i.CSTCOFINS = static_cast<std::uint8_t>(TClass_NFe::Get_CSTPISNFe(3));  // CST 04
    return i;
}

// The blocks of a two-item transfer from branch 1 to branch 2 issued at `emitida` (a minute ago when
// not given); the status of each block. The same number and minute give the same access key.
QStringList EnviarTransferencia(TClass_NFe& d, int numero, const TReg_Item& item1 = ItemCst00(),
                                const QDateTime& emitida = QDateTime()) {
    // The ten statuses follow the order of the SetNFe calls, so index 3 is the first item's block.
    QStringList status;
    QString s;
    const QDateTime emissao = emitida.isValid() ? emitida : QDateTime::currentDateTime().addSecs(-60);
    TReg_ID id;
    Limpa_Registro_ID(id);
    id.UF = 35;
    id.NF = numero;
    id.NaturezaOperacao = "TRANSFERENCIA DE MERCADORIA";
    id.IndicadorPagamento = 2;
    id.Modelo = 55;
    id.Serie = 1;
    // Issue, exit date and exit time all get the emission cut to the minute. Two calls within the
    // same minute therefore build the same ID block.
    id.DataEmissao = id.DataSaidaEntrada = id.HoraSaidaEntrada =
        QDateTime(emissao.date(), QTime(emissao.time().hour(), emissao.time().minute()));
    id.CodigoMunicipioIBGE = 3550308;
    id.TipoEmissao = 0;
    id.TipoAmbiente = 1;
    id.VersaoSistema = "MRQ415 1.0";
    id.PresencaComprador = 6;  // not applicable
    id.Versao = Get_VersaoLayoutNFe(3);
    // The numeric code comes only from the minute-cut time and date texts. That is why the same
    // number and minute give the same access key.
    id.ChaveSeguranca = TClass_NFe::Gerar_CodigoNumerico(DateUtil::textoHora(id.DataEmissao.time()),
                                                         DateUtil::textoData(id.DataEmissao.date()));
    d.SetNFe_IdNF(id, s);
    status << s;

    // Issuer and recipient share every address field except street and CEP.
    const auto endereco = [](TReg_EnderecoNFe& e, const char* logradouro, int cep) {
        e.EnderecoFone = "(11) 3333-4444";
        e.EnderecoCEP = cep;
        e.EnderecoLogradouro = logradouro;
        e.EnderecoNumero = "100";
        e.EnderecoBairro = "CENTRO";
        e.CodigoMunicipioIBGE = 3550308;
        e.Cidade = "SAO PAULO";
        e.UF = "SP";
        e.CodigoPais = 1058;
        e.Pais = "BRASIL";
    };
    TReg_Emitente em;
    Limpa_Registro_Emitente(em);
    em.CNPJCPF = kCnpjEmitente;
    em.IE = "110042490114";
    em.Razao = "FARMACIA TESTE LTDA - FILIAL 1";
    em.Fantasia = "FARMÁCIA TESTE";
    endereco(em, "RUA DAS FLORES", 1001000);
    d.SetNFe_Emitente(em, s);
    status << s;
    TReg_Destinatario de;
    Limpa_Registro_Destinatario(de);
    de.CNPJCPF = "11222333000262";
    de.IndIEDest = 0;
    de.IE = "110042490115";
    de.Nome = "FARMACIA TESTE LTDA - FILIAL 2";
    endereco(de, "AV PAULISTA", 1310100);
    d.SetNFe_Destinatario(de, s);
    status << s;

    d.SetNFe_Item(item1, s);
    status << s;
    d.SetNFe_Item(ItemCst60(), s);
    status << s;

    TReg_TotalNF t;
    Limpa_Registro_TotalNF(t);
    t.BCICMS = Currency::fromInteger(100);
    t.ValorICMS = Currency::fromInteger(18);
    // 100 from the first item plus 60 from the second gives 160 for both products and the note.
    t.ValorProdutosServico = t.ValorNF = Currency::fromInteger(160);
    t.ICMSValorPIS = Currency::fromRaw(16500);
    t.ICMSValorCOFINS = Currency::fromRaw(76000);
    t.ValorTotalFCP = Currency::fromInteger(2);
    t.ValorTotalFCPSTRet = Currency::fromInteger(1);  // the CST 60 item's
    d.SetNFe_TotalNF(t, s);
    status << s;
    TReg_Transporte tr;
    Limpa_Registro_Transporte(tr);
    d.SetNFe_Transporte(tr, s);
    status << s;
    TReg_TransporteVolumes v;
    Limpa_Registro_TransporteVolumes(v);
    v.Informar = true;
    v.QuantidadeVolumes = 2;
    v.EspecieVolumes = "CAIXA";
    v.PesoLiquido = Currency::fromRaw(35000);
    v.PesoBruto = Currency::fromRaw(42500);
    d.SetNFe_TransporteVolumes(v, s);
    status << s;
    TReg_FormaPgto p;
    Limpa_Registro_FormaPgto(p);
    p.FormaPagamento = 12;  // no payment
    p.Cartao_Bandeira = 4;
    d.SetNFe_FormaPgto(p, s);
    status << s;
    TReg_InfoAdicional info;
    Limpa_Registro_InfoAdicional(info);
    info.Informar = true;
    // The CRLF, the ampersand and the angle brackets test the engine's escaping. The first test's
    // schema check passes with them in the file.
    info.InfoComplementarFisco = "Transferência entre filiais.\r\nPedido 123 & conferência <ok>";
    d.SetNFe_InfoAdicional(info, s);
    status << s;
    return status;
}

// Ten empty statuses means the engine accepted every block.
QStringList vazios(int n) {
    return QStringList(n, QString());
}

TEST_F(NFeMotor, TwoItemTransferBecomesASignedSchemaValidXml) {
    auto d = Driver(Configuracao());
    EXPECT_EQ(EnviarTransferencia(*d, 501), vazios(10));
    QString status;
    d->AssinarXML(status);
    EXPECT_EQ(status, "");
    TReg_RetornoXML xml;
    d->GerarXML(xml, status);
    ASSERT_EQ(status, "");
    EXPECT_TRUE(Valida_ChaveNFe("NFe" + xml.ChaveNFe)) << xml.ChaveNFe.toStdString();
    // The key begins with UF 35, the current year and month, the issuer's CNPJ, model 55, series
    // 001 and number 000000501.
    EXPECT_TRUE(xml.ChaveNFe.startsWith("35" + QDate::currentDate().toString("yyMM") + kCnpjEmitente +
                                        "55001000000501"))
        << xml.ChaveNFe.toStdString();
    d->ValidarXML(status);
    EXPECT_EQ(status, "");
    // With no explicit LoadDLL the driver runs engine 004.
    EXPECT_EQ(d->CaminhoMotor(), programanfe::NoPrograma("QuorNFe004.so"));

    const QString esquema = QString::fromStdString(nfexml::PastaEsquemas("", "")) + "/nfe_v4.00.xsd";
    QProcess xmllint;
    xmllint.setProcessChannelMode(QProcess::MergedChannels);
    // Runs xmllint from PATH against the schema folder's nfe_v4.00.xsd and waits up to 60 seconds.
    // A non-zero exit prints xmllint's own output.
    xmllint.start("xmllint", {"--noout", "--schema", esquema, xml.XMLFileName});
    ASSERT_TRUE(xmllint.waitForFinished(60000));
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAll().toStdString();
    const QString conteudo = lerArquivo(xml.XMLFileName);
    EXPECT_TRUE(conteudo.contains("<xFant>FARMÁCIA TESTE</xFant>"));
    EXPECT_TRUE(conteudo.contains("<nLote>L2024B</nLote>"));
    EXPECT_TRUE(conteudo.contains("<Signature"));
}

TEST_F(NFeMotor, ConfigurationGoesOncePerLoadAndTheTraceHidesSecrets) {
    auto d = Driver(Configuracao(), true);
    EXPECT_EQ(EnviarTransferencia(*d, 502), vazios(10));
    QString status;
    d->AssinarXML(status);
    EXPECT_EQ(status, "");
    QString trace = lerArquivo(d->ArquivoTrace());
    // Ten blocks plus the configuration and the signing make the 12 sends and 12 replies. The
    // configuration goes only once, and the password shows only as asterisks.
    EXPECT_EQ(Contar(trace, "CNFe_Comando=CNFe_SetNFe_Config@#@"), 1);
    EXPECT_EQ(Contar(trace, "Envio "), 12);
    EXPECT_EQ(Contar(trace, "Resp(A)  "), 12);
    EXPECT_TRUE(trace.contains("CNFe_Senha_certificado=***@#@"));
    EXPECT_FALSE(trace.contains(kSenhaA1));

    d->UnloadDLL(status);
    EXPECT_FALSE(d->Carregada());
    TReg_StatusServico servico;
    QString mensagem;
    // After UnloadDLL the status query loads the engine again, and the configuration goes a second
    // time. That is the count of 2 below.
    d->StatusServicoSEFAZ(servico, mensagem);
    EXPECT_EQ(mensagem, "");
    EXPECT_EQ(servico.CodigoStatus, 107);
    trace = lerArquivo(d->ArquivoTrace());
    EXPECT_EQ(Contar(trace, "CNFe_Comando=CNFe_SetNFe_Config@#@"), 2);
    EXPECT_TRUE(trace.endsWith("\r\n"));
}

// The trace words follow the engine loaded now: engine 004's replies are marked "(A)", those of an
// engine loaded after it are not.
TEST_F(NFeMotor, TraceMarksOnlyTheRepliesOfEngine004) {
    auto d = Driver(Configuracao(), true);
    QString status;
    d->ValidarXML(status);
    const QString com004 = lerArquivo(d->ArquivoTrace());
    // ValidarXML alone needs the engine loaded, so the trace has exactly the configuration reply
    // and the command's.
    EXPECT_EQ(Contar(com004, "Resp(A)  "), 2);  // the configuration and the command
    // Loads engine 003 in place of 004. Only the trace written after this point, taken past the
    // earlier length, is examined.
    d->LoadDLL(2, true, status);
    ASSERT_EQ(status, "");
    EXPECT_EQ(QFileInfo(d->CaminhoMotor()).fileName(), "QuorNFe003.so");
    const QString depois = lerArquivo(d->ArquivoTrace()).mid(com004.size());
    EXPECT_EQ(Contar(depois, "Resp  "), 1) << depois.toStdString();
    EXPECT_EQ(Contar(depois, "Resp(A)"), 0) << depois.toStdString();
}

// The engine refuses a configuration of no state: the driver lets the engine go, and neither the
// command nor any later one reaches an engine that would work with another configuration.
TEST_F(NFeMotor, RefusedConfigurationLeavesNoEngine) {
    TReg_PARNFE r = Configuracao();
    // A configuration whose UF the engine refuses.
    r.UF = "XX";
    auto d = Driver(r);
    // Removes the engine log, so the counts below cover this test alone.
    QFile::remove(programanfe::NoPrograma("QuorNFe004.log"));
    TReg_Emitente em;
    Limpa_Registro_Emitente(em);
    QString status;
    // Each attempt tries the configuration again (two in the log), throws the refusal and leaves
    // the driver neither loaded nor configured. The issuer block never reaches the engine.
    for (int vez = 0; vez < 2; ++vez) {
        try {
            d->SetNFe_Emitente(em, status);
            ADD_FAILURE() << "sent to an engine that refused its configuration";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "UF inválida na configuração: XX. A DLL não foi carregada.");
        }
        EXPECT_FALSE(d->Carregada());
        EXPECT_FALSE(d->Configurada());
    }
    const QString log = lerArquivo(programanfe::NoPrograma("QuorNFe004.log"));
    EXPECT_EQ(Contar(log, "CNFe_SetNFe_Config"), 2) << log.toStdString();
    EXPECT_FALSE(log.contains("CNFe_SetNFe_Emitente")) << log.toStdString();
    TReg_RetornoXML xml;
    d->GerarXML(xml, status);
    // GerarXML does not throw. It reports the same refusal in its status, prefixed with the method
    // name.
    EXPECT_EQ(status, "<TClass_NFe.GerarXML>: UF inválida na configuração: XX. A DLL não foi carregada.");
}

TEST_F(NFeMotor, RefusedBlockMakesSigningFailWithItsMessage) {
    auto d = Driver(Configuracao());
    TReg_Item ruim = ItemCst00();
    // A three-digit CFOP, which the engine refuses for the first item's block.
    ruim.CFOP = 515;
    const QStringList status = EnviarTransferencia(*d, 503, ruim);
    const QString recusa = status.at(3);
    EXPECT_TRUE(recusa.startsWith("CNFe_SetNFe_Item (item 1)")) << recusa.toStdString();
    // The refused block is the only one with a status. The other nine are empty.
    EXPECT_EQ(status.count(QString()), 9);
    QString assinatura;
    d->AssinarXML(assinatura);
    EXPECT_TRUE(assinatura.contains(recusa)) << assinatura.toStdString();
    TReg_RetornoXML xml;
    QString gerar;
    d->GerarXML(xml, gerar);
    EXPECT_NE(gerar, "");
    EXPECT_EQ(xml.ChaveNFe, "");
}

TEST_F(NFeMotor, SefazAnswersTurnedIntoTheRecordSituation) {
    struct Caso {
        const char* nome;
        int numero;
        int cStat;
        int situacao;  // of the NF-e record
        bool protocolo;
    };
    // cStat 100 and 150 map to situation 1 with a protocol, 105 to 0 without one, 110 and 301 to 2
    // with one, and 225 to 3 without one.
    const QList<Caso> casos = {{"authorised", 511, 100, 1, true},      {"authorised late", 512, 150, 1, true},
                               {"in processing", 513, 105, 0, false},  {"denied", 514, 110, 2, true},
                               {"denied (issuer)", 515, 301, 2, true}, {"rejected", 516, 225, 3, false}};
    // One driver for every case. Each case uses its own note number, and therefore its own key and
    // server scenario.
    auto d = Driver(Configuracao());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mrqservices::CenarioSefaz cenario;
        cenario.cStat = c.cStat;
        sefaz_->cenarioDaNota(c.numero, cenario);
        ASSERT_EQ(EnviarTransferencia(*d, c.numero), vazios(10));
        QString status;
        d->AssinarXML(status);
        TReg_RetornoXML xml;
        d->GerarXML(xml, status);
        ASSERT_EQ(status, "");
        TReg_RetornoEnvio envio;
        d->EnviarNFe(envio, status);
        EXPECT_EQ(status, "");
        EXPECT_EQ(envio.CodigoMensagem, c.cStat);
        EXPECT_EQ(envio.UF, 35);
        EXPECT_EQ(envio.Ambiente, 1);
        EXPECT_EQ(Get_SituacaoNFCe_ByStatus(envio.CodigoMensagem), c.situacao);
        // An answered protocol is 15 characters long, and it is then written into the file as an
        // nfeProc.
        EXPECT_EQ(envio.Protocolo.size(), c.protocolo ? 15 : 0) << envio.Protocolo.toStdString();
        if (c.protocolo) {
            EXPECT_TRUE(lerArquivo(xml.XMLFileName).contains("<nfeProc"));
        }
        if (c.cStat == 100) {
            // Sent again: SEFAZ knows the key (204) and its authorisation is what comes back.
            const QString protocolo = envio.Protocolo;
            d->EnviarNFe(envio, status);
            EXPECT_EQ(status, "");
            EXPECT_EQ(envio.CodigoMensagem, 100);
            EXPECT_EQ(envio.Protocolo, protocolo);
        }
    }
}

// The same key sent again with other content (SEFAZ answers 204 and its protocol query names the
// first document's authorisation): that authorisation belongs to the first document only, whose
// digest it carries. The second is not authorised, its file is not made an nfeProc, and the reply
// names the other document's protocol; the first, sent again, still gets its own back.
TEST_F(NFeMotor, DuplicateKeyOfAnotherDocumentIsNotAuthorised) {
    auto d = Driver(Configuracao());
    // One fixed emission time, so both documents get number 531 in the same minute and therefore
    // the same key.
    const QDateTime emissao = QDateTime::currentDateTime().addSecs(-60);
    const auto enviar = [&](const TReg_Item& item, TReg_RetornoXML& xml, TReg_RetornoEnvio& envio) {
        // An ASSERT inside this lambda ends only the lambda. The test goes on with whatever xml
        // and envio hold.
        ASSERT_EQ(EnviarTransferencia(*d, 531, item, emissao), vazios(10));
        QString status;
        d->GerarXML(xml, status);
        ASSERT_EQ(status, "");
        // Resets the reply record so no field from an earlier send remains.
        envio = TReg_RetornoEnvio();
        d->EnviarNFe(envio, status);
        EXPECT_EQ(status, "");
    };
    const auto digest = [](const QString& xml, const char* elemento) {
        const qsizetype i = xml.indexOf(QString("<%1>").arg(elemento));
        // Takes the 28 characters after the opening tag, which is the tag name plus two characters
        // long. The result is empty when the tag is absent.
        return i < 0 ? QString() : xml.mid(i + int(strlen(elemento)) + 2, 28);
    };
    TReg_RetornoXML primeiro, segundo;
    TReg_RetornoEnvio autorizado, duplicado, reenviado;
    enviar(ItemCst00(), primeiro, autorizado);
    ASSERT_EQ(autorizado.CodigoMensagem, 100);
    ASSERT_EQ(autorizado.Protocolo.size(), 15);
    const QString digestPrimeiro = digest(lerArquivo(primeiro.XMLFileName), "DigestValue");

    TReg_Item outro = ItemCst00();
    outro.DescricaoProduto = "SABONETE LIQUIDO 500ML";
    enviar(outro, segundo, duplicado);
    ASSERT_EQ(segundo.ChaveNFe, primeiro.ChaveNFe) << "the same key";
    EXPECT_EQ(duplicado.CodigoMensagem, 204);
    EXPECT_EQ(duplicado.Protocolo, "");
    EXPECT_EQ(duplicado.ProtocoloOutroDocumento, autorizado.Protocolo);
    EXPECT_EQ(duplicado.Mensagem,
              "Rejeição: Duplicidade de NF-e. A SEFAZ já autorizou outro documento com esta chave de acesso "
              "(protocolo " +
                  autorizado.Protocolo + "), de conteúdo diferente desta NF-e, que NÃO está autorizada");
    EXPECT_EQ(Get_SituacaoNFCe_ByStatus(duplicado.CodigoMensagem), 3);
    const QString xml = lerArquivo(segundo.XMLFileName);
    EXPECT_TRUE(xml.contains("<xProd>SABONETE LIQUIDO 500ML</xProd>"));
    EXPECT_FALSE(xml.contains("<protNFe")) << "another document's protocol is not written with this one";
    EXPECT_FALSE(xml.contains("<nfeProc"));
    EXPECT_NE(digest(xml, "DigestValue"), digestPrimeiro);

    // The first document sent again is rewritten into the same file record. Its digVal in the
    // protocol must equal the DigestValue it was signed with.
    enviar(ItemCst00(), primeiro, reenviado);
    EXPECT_EQ(reenviado.CodigoMensagem, 100);
    EXPECT_EQ(reenviado.Protocolo, autorizado.Protocolo);
    EXPECT_EQ(reenviado.ProtocoloOutroDocumento, "");
    const QString processo = lerArquivo(primeiro.XMLFileName);
    EXPECT_TRUE(processo.contains("<nfeProc"));
    EXPECT_EQ(digest(processo, "digVal"), digestPrimeiro);
}

// A valid A1 of another company (its CNPJ in the CN or in the ICP-Brasil subject alternative name),
// or one that names no company, signs nothing for this issuer: SEFAZ would refuse the note (213)
// only after the module committed it. Another branch of the issuer's company signs.
TEST_F(NFeMotor, CertificateOfAnotherCompanySignsNothing) {
    // The expected refusal for both another-company cases. Its CNPJs differ in the first eight
    // digits.
    const QString outra =
        "O certificado digital pertence ao CNPJ 99888777000166, de outra empresa que não a do "
        "emitente (CNPJ 11222333000181): a raiz do CNPJ (8 primeiros dígitos) difere. "
        "Configure o certificado digital da empresa emitente.";
    struct Caso {
        const char* nome;
        std::string cn;
        const char* san;  // the ICP-Brasil otherName, "" for none
        QString status;
    };
    const QList<Caso> casos = {
        {"another company (CN)", "OUTRA EMPRESA LTDA:99888777000166", "", outra},
        {"another company (SAN)", "OUTRA EMPRESA LTDA", "99888777000166", outra},
        {"no company", "FULANO DE TAL", "",
         "O certificado digital de FULANO DE TAL não identifica o CNPJ de uma empresa e não pode assinar "
         "documentos do emitente CNPJ 11222333000181. Configure o certificado digital da empresa emitente."},
        {"another branch of the company", "FARMACIA TESTE LTDA:11222333000262", "", ""},
    };
    int numero = 540;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The A1 is valid from two days ago to 365 days ahead, issued by the suite's CA.
        sefazteste::Par a1 = sefazteste::Emitir(c.cn, -2, 365, &ac_);
        // Adding the alternative name after issuance invalidates the CA's signature. The
        // certificate is therefore signed again with the CA key.
        if (*c.san) {
            sefazteste::Extensao(a1.certificado.get(), ac_.certificado.get(), NID_subject_alt_name,
                                 (std::string("otherName:2.16.76.1.3.3;UTF8:") + c.san).c_str());
            ASSERT_GT(X509_sign(a1.certificado.get(), ac_.chave.get(), EVP_sha256()), 0);
        }
        // Each case gets its own file and the next note number, 541 to 544.
        const QString arquivo = programanfe::NoPrograma(QString("Certificado/titular_%1.pfx").arg(++numero));
        sefazteste::GravarPkcs12(a1, arquivo.toStdString(), "1234");
        TReg_PARNFE r = Configuracao();
        r.Certificado.NumeroSerie = QString::fromStdString(sefazteste::Serie(a1));
        r.Certificado.NomeArquivo = QFileInfo(arquivo).fileName();
        r.Certificado.Caminho = arquivo;
        r.Certificado.Senha = "1234";
        auto d = Driver(r);
        // The server's request count before the case. After the refusals it must be unchanged.
        const std::size_t pedidos = sefaz_->requisicoes().size();
        ASSERT_EQ(EnviarTransferencia(*d, numero), vazios(10));
        QString status;
        d->AssinarXML(status);
        EXPECT_EQ(status, c.status);
        TReg_RetornoXML xml;
        d->GerarXML(xml, status);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(xml.ChaveNFe.isEmpty(), !c.status.isEmpty());
        // The accepted branch stops after generation. Refused cases go on to show that EnviarNFe
        // repeats the status and leaves the reply code at 0.
        if (c.status.isEmpty()) continue;
        TReg_RetornoEnvio envio;
        d->EnviarNFe(envio, status);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(envio.CodigoMensagem, 0);
        EXPECT_EQ(sefaz_->requisicoes().size(), pedidos) << "nothing reached SEFAZ";
    }
}

TEST_F(NFeMotor, SefazSilenceIsReportedAsATimeOut) {
    TReg_PARNFE r = Configuracao();
    // The server holds its answer for note 521 for 3000 ms, longer than the configured timeout.
    // The send reports a timeout and leaves both codes at 0.
    r.Timeout = 500;
    auto d = Driver(r);
    mrqservices::CenarioSefaz lento;
    lento.atrasoMs = 3000;
    sefaz_->cenarioDaNota(521, lento);
    ASSERT_EQ(EnviarTransferencia(*d, 521), vazios(10));
    QString status;
    d->AssinarXML(status);
    TReg_RetornoEnvio envio;
    d->EnviarNFe(envio, status);
    EXPECT_TRUE(status.startsWith("Timeout")) << status.toStdString();
    EXPECT_EQ(envio.CodigoStatus, 0);
    EXPECT_EQ(envio.CodigoMensagem, 0);
}

TEST_F(NFeMotor, ServiceStatus) {
    auto d = Driver(Configuracao());
    for (int codigo : {107, 108, 109}) {
        mrqservices::CenarioSefaz c;
        c.status = codigo;
        sefaz_->cenario(c);
        TReg_StatusServico servico;
        // The message starts non-empty, to show a successful query clears it.
        QString mensagem = "x";
        d->StatusServicoSEFAZ(servico, mensagem);
        EXPECT_EQ(mensagem, "") << codigo;
        EXPECT_EQ(servico.CodigoStatus, codigo);
        EXPECT_EQ(servico.UF, 35);
        EXPECT_EQ(servico.DataHoraRetorno.date(), QDate::currentDate());
    }
    mrqservices::CenarioSefaz semUF;
    semUF.semUF = true;
    sefaz_->cenario(semUF);
    TReg_StatusServico servico;
    QString mensagem;
    // An answer with no UF makes the query throw instead of filling the message.
    EXPECT_THROW(d->StatusServicoSEFAZ(servico, mensagem), Exception);

    // Nobody answers at that address: the engine's reason, inside the message for the user.
    TReg_PARNFE longe = Configuracao();
    // No loopback SEFAZ answers for RJ. Only the start of the message is checked.
    longe.UF = "RJ";
    auto semSefaz = Driver(longe);
    semSefaz->StatusServicoSEFAZ(servico, mensagem);
    EXPECT_TRUE(mensagem.startsWith("Não foi possível se zarivovr com a SEFAZ.")) << mensagem.toStdString();
}

TEST_F(NFeMotor, CertificateExtraction) {
    const auto p = [](const QString& n) { return programanfe::NoPrograma(n).toStdString(); };
    // Start and end are day offsets from today, as the expired (-400 to -1) and not-yet-valid (2
    // to 365) files show.
    const auto a1 = [&](long inicio, long fim, const QString& nome) {
        const auto c =
            sefazteste::Emitir(std::string("FARMACIA TESTE LTDA:") + kCnpjEmitente, inicio, fim, &ac_);
        sefazteste::GravarPkcs12(c, p("Certificado/" + nome), "1234");
    };
    a1(-400, -1, "vencido.pfx");
    a1(2, 365, "futuro.pfx");
    QFile texto(programanfe::NoPrograma("Certificado/texto.pfx"));
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    texto.write("nao e um certificado");
    texto.close();

    auto d = Driver(Configuracao());
    struct Caso {
        const char* nome;
        QString arquivo;
        QString senha;
        QString status;
    };
    const QList<Caso> casos = {
        {"valid", arquivoA1_, kSenhaA1, ""},
        {"wrong password", arquivoA1_, "errada", "Senha do certificado digital incorreta"},
        {"expired", programanfe::NoPrograma("Certificado/vencido.pfx"), "1234",
         "Certificado digital vencido em "},
        {"not yet valid", programanfe::NoPrograma("Certificado/futuro.pfx"), "1234",
         "Certificado digital ainda não é válido"},
        {"not a PKCS#12 file", programanfe::NoPrograma("Certificado/texto.pfx"), "1234",
         "O arquivo texto.pfx não é um certificado digital A1 (PKCS#12) válido"},
    };
    for (const Caso& c : casos) {
        TReg_Certificado cert;
        Limpa_Registro_Certificado(cert);
        QString status;
        // Prefix matching lets the expired case's message go on past the fixed text.
        d->ExtractArquivoPFX("", c.senha, status, cert, c.arquivo);
        EXPECT_TRUE(c.status.isEmpty() ? status.isEmpty() : status.startsWith(c.status))
            << c.nome << ": " << status.toStdString();
        if (c.status.isEmpty()) {
            EXPECT_EQ(cert.NumeroSerie, serie_);
            EXPECT_EQ(cert.CNPJ, kCnpjEmitente);
            EXPECT_EQ(cert.Caminho, arquivoA1_);
            // The suite's A1 expires 365 days from today, stored as a day count.
            EXPECT_EQ(cert.DataValidade, DateUtil::diasDeData(QDate::currentDate().addDays(365)));
        }
    }

    // A branch whose A1 was never extracted: the driver extracts it from the certificate folder and
    // stores it when created with the extraction.
    TReg_PARNFE r = Configuracao();
    // With no file name recorded, creation looks for the A1 in the certificate folder.
    r.Certificado.NomeArquivo.clear();
    auto config = std::make_unique<ConfigFilial>(r);
    // The raw pointer is taken before ownership moves into the driver. It is read while extrai
    // still owns the object.
    ConfigFilial* c = config.get();
    // Unlike Driver, the fourth constructor argument is true here. The extracted certificate lands
    // in the configuration's gravado record under the name "cd_<serial>.pfx".
    TClass_NFe extrai(1, "1", false, true, true, QString(), false, std::move(config));
    EXPECT_EQ(c->gravado.NomeArquivo, "cd_" + serie_ + ".pfx");
    EXPECT_EQ(c->gravado.CNPJ, kCnpjEmitente);
}

}  // namespace
