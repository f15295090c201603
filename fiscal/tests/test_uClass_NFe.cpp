// The NF-e driver without a working engine: which engine file a branch loads and what it says when
// the file is missing, is no library or lacks its entries; the configuration never skipped; every
// reply reader (an empty or partial reply is a failure, conversions are strict, the certificate and
// XML replies checked); the certificate of the configuration at creation and its validity.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "fiscal/uClass_NFe.h"
#include "framework/DateUtil.h"
#include "framework/ParametrosHost.h"
#include "testing/TestEnvironment.h"

namespace {

// A branch configuration given by the test.
class ConfigFixa : public TFonteConfigNFe {
public:
    // Clears the record first so every field the test does not set starts from its cleared value;
    // branch "1" is the only one this configuration answers for, and version 3 selects the fourth
    // engine file if the driver loads by configuration.
    explicit ConfigFixa(bool temConfig = true) : temConfig_(temConfig) {
        Limpa_Registro_PARNFE(reg);
        reg.Filial = "1";
        reg.UF = "SP";
        reg.Versao = 3;
        reg.Certificado.NumeroSerie = "0A1B";
        reg.Certificado.NomeArquivo = "cd_0A1B.pfx";
    }
    // Answers yes only for branch "1", and only when the fixture was built with temConfig true.
    bool HasConfig(const QString& filial) override { return temConfig_ && filial == reg.Filial; }
    // Records each call as "branch logo terminal" so a test can check what the driver asked for.
    // It always returns an empty status, so the query never fails.
    void Consultar(const QString& filial, bool logo, bool terminal, QString& status) override {
        consultas << QString("%1 %2 %3").arg(filial).arg(logo).arg(terminal);
        status.clear();
    }
    void Get_RegPARNFE(TReg_PARNFE& r) const override { r = reg; }
    // Records the folder the driver chose. The load fails exactly when falhaCertificado is
    // non-empty, and that text becomes the message; the creation test expects the driver to raise
    // it unchanged.
    void Carregar_Certificado(const QString& pasta, bool& falhou, QString& mensagem) override {
        pastaCertificado = pasta;
        falhou = !falhaCertificado.isEmpty();
        mensagem = falhaCertificado;
    }
    // Only the file name of each certificate written is kept, for tests that check what the driver
    // stored.
    void Gravar_Certificado(const TReg_Certificado& c) override { gravados << c.NomeArquivo; }

    // Returned by copy on every Get_RegPARNFE, so a test that edits it after the driver exists
    // changes what the driver reads next.
    TReg_PARNFE reg;
    QString falhaCertificado;
    QStringList consultas;
    QString pastaCertificado;
    QStringList gravados;

private:
    bool temConfig_;
};

// Engine libraries, the certificate folder and the log file all live in the test program folder,
// so every expected path is built here.
QString programa(const QString& nome) {
    return QDir(mrqtest::programFolder()).filePath(nome);
}

class DriverNFe : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        // Removes the four engine files so no test inherits a library from another; a test that
        // needs one writes or installs it itself.
        for (int n = 1; n <= 4; ++n) QFile::remove(programa(QString("QuorNFe00%1.so").arg(n)));
    }
    static void instala(const QString& origem, const QString& nome) {
        // ASSERT inside this void helper stops only the helper, so callers also assert on the
        // driver's state afterwards.
        ASSERT_TRUE(QFile::copy(qEnvironmentVariable("MRQ415_BUILD_DIR") + origem, programa(nome)))
            << origem.toStdString();
    }
    static QString falta(const QString& nome) {
        // Text the driver uses for a missing engine file. Statuses use it as is; exceptions append
        // ". A DLL não foi carregada.".
        return "Capa de funções responsável pelo Nota Fiscal Eletrônica não localizada " + programa(nome);
    }
};

// Covers branches that are not a positive number. With the fifth argument set, creation loads
// engine 004 at once and raises when the file is absent.
TEST_F(DriverNFe, BranchOfNoNumberLoadsEngine004AtCreation) {
    for (const char* filial : {"0", "", "x", "-3"}) {
        try {
            TClass_NFe driver(1, filial, false, false, true, QString(), false, nullptr);
            ADD_FAILURE() << "no failure for branch '" << filial << "'";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), falta("QuorNFe004.so") + ". A DLL não foi carregada.") << filial;
        }
    }
    // Without the raise flag the same missing engine gives no exception: the driver stays unloaded
    // but remembers the path it tried.
    TClass_NFe semLevantar(1, "0", false, false, false, QString(), false, nullptr);
    EXPECT_FALSE(semLevantar.Carregada());
    EXPECT_EQ(semLevantar.CaminhoMotor(), programa("QuorNFe004.so"));
    // A branch with a number loads nothing until it has something to send.
    TClass_NFe filial(1, "5", false, false, true, QString(), false, nullptr);
    EXPECT_FALSE(filial.Carregada());
    EXPECT_EQ(filial.CaminhoMotor(), "");
}

TEST_F(DriverNFe, EngineFileOfEachVersion) {
    TClass_NFe driver(1, "5", false, false, false, QString(), false, nullptr);
    // Version n maps to file QuorNFe00(n+1).so, so versions 0 to 3 name files 001 to 004. Each is
    // absent, so the driver must stay unloaded after every attempt.
    for (int versao = 0; versao <= 3; ++versao) {
        QString status;
        driver.LoadDLL(versao, true, status);
        EXPECT_EQ(status, falta(QString("QuorNFe00%1.so").arg(versao + 1)));
        EXPECT_FALSE(driver.Carregada());
    }
    QString status;
    // There is no fifth file; version 4 gets its own message rather than a missing-file path.
    driver.LoadDLL(4, true, status);
    EXPECT_EQ(status, "Não há biblioteca da NF-e para a versão 4 da configuração");
    // Unloading with nothing loaded reports no error.
    driver.UnloadDLL(status);
    EXPECT_EQ(status, "");

    // The configured version picks the engine at the first command.
    auto config = std::make_unique<ConfigFixa>();
    // Version 2 must pick QuorNFe003.so. The name only appears once EnviarNFe needs the engine,
    // because creation with a numbered branch loads nothing.
    config->reg.Versao = 2;
    TClass_NFe configurada(1, "1", false, false, true, QString(), false, std::move(config));
    EXPECT_FALSE(configurada.Carregada());
    TReg_RetornoEnvio envio;
    try {
        configurada.EnviarNFe(envio, status);
        ADD_FAILURE() << "sent without an engine";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), falta("QuorNFe003.so") + ". A DLL não foi carregada.");
    }
}

TEST_F(DriverNFe, ConfigurationNeedsALoadedEngine) {
    TClass_NFe driver(1, "5", false, false, false, QString(), false, nullptr);
    TReg_PARNFE reg;
    Limpa_Registro_PARNFE(reg);
    QString status;
    // Without an engine the configuration block is refused before any command text is built, so
    // Comando stays empty.
    driver.SetNFe_Config(reg, status);
    EXPECT_EQ(status, "NA DLL responsável pelas funções não foi carregada, verifique se a mesma existe");
    EXPECT_EQ(driver.Comando(), "");
}

TEST_F(DriverNFe, FileThatIsNoLibrary) {
    QFile f(programa("QuorNFe004.so"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A file that exists but is not a shared library. LoadDLL reports the lookup failure with the
    // path of 004, consistent with version 3 mapping to file 004.
    f.write("isto nao e uma biblioteca");
    f.close();
    TClass_NFe driver(1, "5", false, false, false, QString(), false, nullptr);
    QString status;
    driver.LoadDLL(3, false, status);
    EXPECT_EQ(status, "Erro em TClass_NFe.LoadDLL: Procurando dll " + programa("QuorNFe004.so"));
    EXPECT_FALSE(driver.Carregada());
}

// The engine's entry is missing: the configuration, always the first exchange, cannot be delivered,
// so the block never reaches the engine and the engine is let go.
TEST_F(DriverNFe, EngineWithoutItsEntries) {
    // Installs a real library that lacks the engine's entry point, so loading succeeds and only
    // the first call into it fails.
    instala("/partners/sem_entrada/DllInscE32.so", "QuorNFe004.so");
    TClass_NFe driver(1, "0", false, false, true, QString(), false, nullptr);
    ASSERT_TRUE(driver.Carregada());
    EXPECT_FALSE(driver.Configurada());
    TReg_Emitente emitente;
    Limpa_Registro_Emitente(emitente);
    QString status;
    try {
        // Sending the emitter block first sends the configuration. The missing QuorFormatTx entry
        // raises an exception that names it.
        driver.SetNFe_Emitente(emitente, status);
        ADD_FAILURE() << "sent without the engine's entry";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  "Erro em TClass_NFe.QuorFormatTx(A) carregando função QuorFormatTx ou não existe");
    }
    // The last command built is the configuration one, which shows it went out before the emitter
    // block and stopped there.
    EXPECT_TRUE(driver.Comando().startsWith("@#@CNFe_Comando=CNFe_SetNFe_Config@#@"));
    EXPECT_FALSE(driver.Carregada());
    EXPECT_FALSE(driver.Configurada());
}

TEST_F(DriverNFe, BlockNotToBeInformedIsNotSent) {
    TClass_NFe driver(1, "5", false, false, false, QString(), false, nullptr);
    // Status starts as "x" so the test can tell the call cleared it; empty blocks are skipped
    // without building a command or loading the engine.
    QString status = "x";
    TReg_Cobranca cobranca;
    Limpa_Registro_Cobranca(cobranca);
    driver.SetNFe_Cobranca(cobranca, status);
    EXPECT_EQ(status, "");
    TReg_AutObterXML autorizado;
    Limpa_Registro_AutObterXML(autorizado);
    status = "x";
    driver.SetNFe_AutObterXML(autorizado, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(driver.Comando(), "");
    EXPECT_EQ(driver.UltimaResposta(), "");
    EXPECT_FALSE(driver.Carregada());
}

TEST_F(DriverNFe, EveryReplyCarriesItsResult) {
    TClass_NFe driver(1, "5", false, false, false, QString(), false, nullptr);
    // The command name in the message is empty, hence the double space, because nothing was sent
    // yet.
    EXPECT_EQ(driver.Get_RetornoShortString({}), "A biblioteca da NF-e não respondeu ao comando ");
    // The result key counts only at the start of a line: a Motivo value that contains the key text
    // does not make it present.
    EXPECT_EQ(driver.Get_RetornoShortString({"CNFe_ChaveNFe=1", "CNFe_Motivo=CNFe_Retorno_ShortString="}),
              "A resposta da biblioteca da NF-e ao comando  não tem o resultado (CNFe_Retorno_ShortString)");
    // A present but empty result means success and yields an empty status.
    EXPECT_EQ(driver.Get_RetornoShortString({"CNFe_Retorno_ShortString="}), "");
    EXPECT_EQ(driver.Get_RetornoShortString({"CNFe_X=1", "CNFe_Retorno_ShortString=Rejeição 225"}),
              "Rejeição 225");

    // A partial reply leaves the record as it was; a complete one fills it even with an error.
    TReg_RetornoEnvio envio;
    // Preset to 7 so the test can see whether a partial reply wrote into the record.
    envio.CodigoStatus = 7;
    QString status;
    driver.Get_RetornoEnvio({"CNFe_CodigoStatus=100"}, envio, status);
    EXPECT_NE(status, "");
    EXPECT_EQ(envio.CodigoStatus, 7);
    // Complete reply carrying an engine error: every field is still copied into the record, and
    // the status is the engine's text.
    const QStringList completa = {"CNFe_Retorno_ShortString=Rejeição: duplicidade",
                                  "CNFe_Ambiente=2",
                                  "CNFe_VersaoAplicativo=SP_NFE_PL009",
                                  "CNFe_CodigoStatus=104",
                                  "CNFe_Motivo=Lote processado",
                                  "CNFe_UF=35",
                                  "CNFe_CodigoMensagem=204",
                                  "CNFe_Mensagem=Duplicidade de NF-e",
                                  "CNFe_Recibo=351000000012345",
                                  "CNFe_Protocolo="};
    driver.Get_RetornoEnvio(completa, envio, status);
    EXPECT_EQ(status, "Rejeição: duplicidade");
    EXPECT_EQ(envio.Ambiente, 2);
    EXPECT_EQ(envio.VersaoAplicativo, "SP_NFE_PL009");
    EXPECT_EQ(envio.CodigoStatus, 104);
    EXPECT_EQ(envio.UF, 35);
    EXPECT_EQ(envio.CodigoMensagem, 204);
    EXPECT_EQ(envio.Mensagem, "Duplicidade de NF-e");
    EXPECT_EQ(envio.Recibo, "351000000012345");
    // A successful answer without one of its numbers is no answer; an answer with an error keeps its
    // message, whatever it lacks.
    QStringList sucesso = completa;
    // Blanking the result turns the reply into a success, where each numeric field becomes
    // required.
    sucesso[0] = "CNFe_Retorno_ShortString=";
    for (const char* numerica : {"CNFe_Ambiente", "CNFe_CodigoStatus", "CNFe_UF", "CNFe_CodigoMensagem"}) {
        QStringList sem = sucesso;
        // Matching "name=" removes only that field's line, not any line that merely mentions it.
        sem.removeIf([&](const QString& l) { return l.startsWith(QString(numerica) + "="); });
        EXPECT_THROW(driver.Get_RetornoEnvio(sem, envio, status), Exception) << numerica;
    }
    // The letter O in place of a zero must make the strict integer conversion raise rather than
    // read a partial number.
    sucesso[3] = "CNFe_CodigoStatus=1O4";
    EXPECT_THROW(driver.Get_RetornoEnvio(sucesso, envio, status), Exception);
    envio = TReg_RetornoEnvio{};
    // An error reply that lacks most fields still returns the message. CodigoStatus keeps 0 from
    // the reset record instead of raising.
    driver.Get_RetornoEnvio({"CNFe_Retorno_ShortString=Servidor da SEFAZ não configurado", "CNFe_UF=0"},
                            envio, status);
    EXPECT_EQ(status, "Servidor da SEFAZ não configurado");
    EXPECT_EQ(envio.CodigoStatus, 0);

    TReg_StatusServico servico;
    const QStringList statusOk = {"CNFe_Retorno_ShortString=",
                                  "CNFe_Ambiente=2",
                                  "CNFe_VersaoAplicativo=v1",
                                  "CNFe_CodigoStatus=107",
                                  "CNFe_Motivo=Servico em Operacao",
                                  "CNFe_UF=35",
                                  "CNFe_DataHoraRetorno=05/03/2024 14:07:09",
                                  "CNFe_TempoMedio=1",
                                  "CNFe_Observacao="};
    driver.Get_RetornoStatusServico(statusOk, servico, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(servico.CodigoStatus, 107);
    // The text 05/03/2024 is read day first, as 5 March, and the reception time is taken from the
    // same field.
    EXPECT_EQ(servico.DataHoraRecebimento, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    EXPECT_EQ(servico.DataHoraRetorno, servico.DataHoraRecebimento);
    EXPECT_EQ(servico.TempoMedio, 1);
    QStringList semUF = statusOk;
    // Index 5 is the CNFe_UF line of statusOk; a success without it must raise.
    semUF.removeAt(5);
    EXPECT_THROW(driver.Get_RetornoStatusServico(semUF, servico, status), Exception);
    QStringList dataRuim = statusOk;
    // A date that does not parse raises instead of leaving an invalid time.
    dataRuim[6] = "CNFe_DataHoraRetorno=ontem";
    EXPECT_THROW(driver.Get_RetornoStatusServico(dataRuim, servico, status), Exception);
    driver.Get_RetornoStatusServico({"CNFe_Retorno_ShortString=Timeout", "CNFe_CodigoStatus=0"}, servico,
                                    status);
    EXPECT_EQ(status, "Timeout");
    EXPECT_EQ(servico.CodigoStatus, 0);
}

TEST_F(DriverNFe, CertificateReply) {
    TClass_NFe driver(1, "5", false, false, false, QString(), false, nullptr);
    const QDate hoje = QDate::currentDate();
    // Builds a successful certificate reply for the given serial and dates, with the remaining
    // fields fixed.
    const auto resposta = [&](const QString& serie, QDate emissao, QDate validade) {
        return QStringList{"CNFe_Retorno_ShortString=",
                           "CNFe_NSerie_certificado=" + serie,
                           "CNFe_Emissao_certificado=" + DateUtil::textoData(emissao),
                           "CNFe_Validade_certificado=" + DateUtil::textoData(validade),
                           "CNFe_Senha_certificado=1234",
                           "CNFe_Nome_Certificado=cd_0A1B.pfx",
                           "CNFe_MD5_Certificado=9e107d9d372bb6826bd81d3542a419d6",
                           "CNFe_Path_Certificado=/certificados/cd_0A1B.pfx",
                           "CNFe_CNPJCPF=11222333000181"};
    };
    struct Caso {
        const char* nome;
        QStringList lista;
        QString status;
    };
    // Validity includes its last day, so a certificate expiring today is accepted. An empty serial
    // is reported before any date check, whatever the dates say.
    const QList<Caso> casos = {
        {"valid", resposta("0A1B", hoje.addYears(-1), hoje.addYears(1)), ""},
        {"last day of validity", resposta("0A1B", hoje.addYears(-1), hoje), ""},
        {"expired yesterday", resposta("0A1B", hoje.addYears(-1), hoje.addDays(-1)),
         "O certificado selecionado já está vencido"},
        {"not yet valid", resposta("0A1B", hoje.addDays(1), hoje.addYears(1)),
         "O certificado selecionado é invalido"},
        {"no serial, whatever the dates", resposta("", hoje.addDays(1), hoje.addDays(-1)),
         "Nenhum certificado foi selecionado"},
        {"the engine's reason passes through",
         {"CNFe_Retorno_ShortString=Senha do certificado inválida"},
         "Senha do certificado inválida"},
        {"no reply", {}, "A biblioteca da NF-e não respondeu ao comando "},
    };
    for (const Caso& c : casos) {
        TReg_Certificado cert;
        Limpa_Registro_Certificado(cert);
        QString status;
        // The last argument set reads every field; the call with it cleared reads only some.
        driver.Get_RetornoCertificado(c.lista, cert, status, true);
        EXPECT_EQ(status, c.status) << c.nome;
    }
    TReg_Certificado cert;
    QString status;
    driver.Get_RetornoCertificado(resposta("0A1B", QDate(2024, 1, 15), QDate(2027, 1, 15)), cert, status,
                                  true);
    EXPECT_EQ(cert.NumeroSerie, "0A1B");
    // Dates are stored as day counts through DateUtil::diasDeData, not as QDate.
    EXPECT_EQ(cert.DataEmissao, DateUtil::diasDeData(QDate(2024, 1, 15)));
    EXPECT_EQ(cert.DataValidade, DateUtil::diasDeData(QDate(2027, 1, 15)));
    EXPECT_EQ(cert.Senha, "1234");
    EXPECT_EQ(cert.NomeArquivo, "cd_0A1B.pfx");
    EXPECT_EQ(cert.Caminho, "/certificados/cd_0A1B.pfx");
    EXPECT_EQ(cert.CNPJ, "11222333000181");
    TReg_Certificado parcial;
    // With the last argument false the serial is still read, but password and CNPJ stay empty.
    driver.Get_RetornoCertificado(resposta("0A1B", QDate(2024, 1, 15), QDate(2027, 1, 15)), parcial, status,
                                  false);
    EXPECT_EQ(parcial.NumeroSerie, "0A1B");
    EXPECT_EQ(parcial.Senha, "");
    EXPECT_EQ(parcial.CNPJ, "");
}

TEST_F(DriverNFe, GeneratedXmlMustNameAKeyAndAnExistingFile) {
    TClass_NFe driver(1, "5", false, false, false, QString(), false, nullptr);
    QTemporaryDir pasta;
    // A 44-digit access key; the reader accepts exactly 44 digits and nothing else.
    const QString chave = "35240311222333000181550010000012341090714051";
    const QString arquivo = pasta.filePath(chave + "-nfe.xml");
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<NFe/>");
    f.close();
    const auto resposta = [](const QString& retorno, const QString& k, const QString& nome) {
        return QStringList{"CNFe_Retorno_ShortString=" + retorno, "CNFe_ChaveNFe=" + k,
                           "CNFe_XMLFileName=" + nome};
    };
    struct Caso {
        const char* nome;
        QStringList lista;
        QString status;
    };
    // Key and file are checked only on success: the engine's error passes through even with both
    // empty. A directory fails the same way as a missing file.
    const QList<Caso> casos = {
        {"key and file", resposta("", chave, arquivo), ""},
        {"43 digits", resposta("", chave.left(43), arquivo),
         "A biblioteca da NF-e não devolveu a chave de acesso do XML gerado (44 dígitos): \"" +
             chave.left(43) + "\""},
        {"a letter in the key", resposta("", chave.left(43) + "X", arquivo),
         "A biblioteca da NF-e não devolveu a chave de acesso do XML gerado (44 dígitos): \"" +
             chave.left(43) + "X\""},
        {"no file", resposta("", chave, pasta.filePath("outra.xml")),
         "O arquivo do XML gerado pela biblioteca da NF-e não foi encontrado: \"" +
             pasta.filePath("outra.xml") + "\""},
        {"a folder", resposta("", chave, pasta.path()),
         "O arquivo do XML gerado pela biblioteca da NF-e não foi encontrado: \"" + pasta.path() + "\""},
        {"the engine's error", resposta("Falha no schema", "", ""), "Falha no schema"},
        {"no result",
         {"CNFe_ChaveNFe=" + chave, "CNFe_XMLFileName=" + arquivo},
         "A resposta da biblioteca da NF-e ao comando  não tem o resultado (CNFe_Retorno_ShortString)"},
    };
    for (const Caso& c : casos) {
        TReg_RetornoXML xml;
        QString status;
        driver.Get_RetornoGerarXML(c.lista, xml, status);
        EXPECT_EQ(status, c.status) << c.nome;
    }
    TReg_RetornoXML xml;
    QString status;
    // On success the key and file name are copied into the record unchanged.
    driver.Get_RetornoGerarXML(resposta("", chave, arquivo), xml, status);
    EXPECT_EQ(xml.ChaveNFe, chave);
    EXPECT_EQ(xml.XMLFileName, arquivo);
}

TEST_F(DriverNFe, CertificateOfTheConfigurationAtCreation) {
    // The stored certificate is written into the certificate folder and nothing is loaded yet.
    auto config = std::make_unique<ConfigFixa>();
    ConfigFixa* c = config.get();
    // Branch "1" matches the configuration, so creation queries it once and loads the certificate.
    // With the sixth argument "sub", the folder becomes Certificado/sub/ under the program folder,
    // with a trailing slash.
    TClass_NFe driver(1, "1", false, false, true, "sub", true, std::move(config));
    EXPECT_EQ(c->consultas, QStringList{"1 1 1"});
    EXPECT_EQ(c->pastaCertificado, programa("Certificado/sub") + "/");
    EXPECT_FALSE(driver.Carregada());

    // The certificate store's own reason.
    config = std::make_unique<ConfigFixa>();
    // The store's failure text must surface as the exception message, unchanged.
    config->falhaCertificado = "Certificado digital não localizado";
    try {
        TClass_NFe falha(1, "1", false, false, true, QString(), false, std::move(config));
        ADD_FAILURE() << "no failure";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Certificado digital não localizado");
    }

    // An A1 certificate never extracted, without the extraction: the user is told where to set it.
    config = std::make_unique<ConfigFixa>();
    // An empty file name with the raise flag set points the user to the branch settings.
    config->reg.Certificado.NomeArquivo.clear();
    try {
        TClass_NFe semArquivo(1, "1", false, false, true, QString(), false, std::move(config));
        ADD_FAILURE() << "no failure";
    } catch (const Exception& e) {
        EXPECT_EQ(
            e.Message(),
            "Não foi localizada a configuração do certificado digital. Acesse o menu Parâmetros > Filiais e "
            "na guia Certificado realize a configuração.");
    }
    // Without the raise flag the driver is made all the same.
    config = std::make_unique<ConfigFixa>();
    config->reg.Certificado.NomeArquivo.clear();
    TClass_NFe semLevantar(1, "1", false, false, false, QString(), false, std::move(config));
    EXPECT_FALSE(semLevantar.Carregada());
    // An A3 certificate lives in a device: there is no file to extract.
    config = std::make_unique<ConfigFixa>();
    // Type 1 needs no file name, so creation succeeds even with the raise flag set.
    config->reg.Certificado.Tipo = 1;
    config->reg.Certificado.NomeArquivo.clear();
    EXPECT_NO_THROW(TClass_NFe(1, "1", false, false, true, QString(), false, std::move(config)));
}

TEST_F(DriverNFe, CertificateIsValidThroughItsLastDay) {
    // Today is the host date of the physical branch, the same date the driver compares against,
    // not the machine clock.
    const QDate hoje = H_D_S(1, ParametrosHost::FilialFisica(), 0).date();
    auto config = std::make_unique<ConfigFixa>();
    ConfigFixa* c = config.get();
    TClass_NFe driver(1, "1", false, false, true, QString(), false, std::move(config));
    // Changed after creation; the driver sees it because the configuration is read again at each
    // check.
    c->reg.Certificado.DataValidade = DateUtil::diasDeData(hoje);
    EXPECT_FALSE(driver.isCertificadoVencido());
    c->reg.Certificado.DataValidade = DateUtil::diasDeData(hoje.addDays(-1));
    EXPECT_TRUE(driver.isCertificadoVencido());
    // SEFAZ is not asked with an expired certificate.
    TReg_StatusServico status;
    QString mensagem;
    // An expired certificate stops the call before any command is built or the engine loaded.
    driver.StatusServicoSEFAZ(status, mensagem);
    EXPECT_EQ(
        mensagem,
        "O Certificado utilizado para a emissão da Nota Fiscal Eletrônica está vencido. Verifique a validade "
        "do Certificado. Impossível continuar.");
    EXPECT_EQ(driver.Comando(), "");
    EXPECT_FALSE(driver.Carregada());
}

TEST_F(DriverNFe, LogFileOfRecordWrites) {
    // The log name carries the date as ddMMyyyy, so 5 March 2024 gives 05032024 in the program
    // folder.
    EXPECT_EQ(TClass_NFe::Get_ArquivoLogNFELCT(QDate(2024, 3, 5)), programa("NFe_NFELCT_Log_05032024.txt"));
}

}  // namespace
