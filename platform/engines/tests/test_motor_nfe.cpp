// The NF-e engine driven through its two exported functions with the module's command texts:
// the XML of a two-item transfer checked by the official schema (xmllint) and its signature by
// xmlsec1, both outside the engine's code; the access key; the block checks; certificates; mail.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include "platform/engines/tests/TextoDanfe.h"
#include "platform/services/ServidorEmailTeste.h"
#include "platform/services/sefaz/NFeTeste.h"

using namespace nfeteste;

namespace {

const char* kNomeHomologacaoTeste = "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";

struct Execucao {
    int codigo;
    QString saida;
};

Execucao Executar(const QString& programa, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

QString LerArquivo(const std::string& arquivo) {
    QFile f(QString::fromStdString(arquivo));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Check digit of 43 digits by the weights the taxpayer manual prints (2 to 9 from the right).
int DigitoManual(const std::string& k) {
    const std::string pesos = "4329876543298765432987654329876543298765432";
    int soma = 0;
    for (size_t i = 0; i < 43; ++i) soma += (k[i] - '0') * (pesos[i] - '0');
    return soma % 11 < 2 ? 0 : 11 - soma % 11;
}

class MotorNFeTeste : public ::testing::Test {
protected:
    Ambiente amb;
    std::unique_ptr<Motor> m = std::make_unique<Motor>(amb.Motor());
    void Configurar(const std::string& certificado = "", const std::string& senha = kSenhaA1) {
        const auto r = m->Enviar("CNFe_SetNFe_Config",
                                 Configuracao(certificado.empty() ? amb.arquivoA1 : certificado, senha));
        ASSERT_EQ(r.at("CNFe_Retorno_ShortString"), "");
    }
};

TEST_F(MotorNFeTeste, TransferenciaDeDoisItensValidaNoEsquemaEAssinada) {
    Configurar();
    std::vector<std::map<std::string, std::string>> respostas;
    EnviarTransferencia(*m, 4321, &respostas);
    for (const auto& r : respostas) EXPECT_EQ(r.at("CNFe_Retorno_ShortString"), "");
    EXPECT_EQ(m->Enviar("CNFe_AssinarXML").at("CNFe_Retorno_ShortString"), "");
    const auto g = m->Enviar("CNFe_GerarXML");
    ASSERT_EQ(g.at("CNFe_Retorno_ShortString"), "");
    const std::string chave = g.at("CNFe_ChaveNFe");
    const std::string arquivo = g.at("CNFe_XMLFileName");
    ASSERT_EQ(chave.size(), 44u);
    ASSERT_TRUE(QFile::exists(QString::fromStdString(arquivo)));
    EXPECT_EQ(m->Enviar("CNFe_ValidarXML").at("CNFe_Retorno_ShortString"), "");

    // The key: state, year and month of issue, CNPJ, model, series, number, emission type, code.
    const QString aamm = QDate::currentDate().toString("yyMM");
    const std::string esperado43 =
        "35" + aamm.toStdString() + kCnpjEmitente + "55" + "001" + "000004321" + "1" + "20231509";
    EXPECT_EQ(chave, esperado43 + std::to_string(DigitoManual(esperado43)));

    const QString esquema = QString::fromStdString(nfexml::PastaEsquemas("", "")) + "/nfe_v4.00.xsd";
    const Execucao xmllint =
        Executar("xmllint", {"--noout", "--schema", esquema, QString::fromStdString(arquivo)});
    EXPECT_EQ(xmllint.codigo, 0) << xmllint.saida.toStdString();
    const QStringList verificar = {"--verify", "--id-attr:Id", "http://www.portalfiscal.inf.br/nfe:infNFe",
                                   "--trusted-pem", QString::fromStdString(amb.Arquivo("ac.pem"))};
    const Execucao xmlsec = Executar("xmlsec1", verificar + QStringList{QString::fromStdString(arquivo)});
    EXPECT_EQ(xmlsec.codigo, 0) << xmlsec.saida.toStdString();

    const QString xml = LerArquivo(arquivo);
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_EQ(xml.count("<det nItem="), 2);
    EXPECT_TRUE(
        xml.contains("<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>100.00</vBC>"
                     "<pICMS>18.00</pICMS><vICMS>18.00</vICMS><pFCP>2.00</pFCP><vFCP>2.00</vFCP></ICMS00>"))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(
        "<ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>50.00</vBCSTRet><pST>18.00</pST>"
        "<vICMSSubstituto>5.00</vICMSSubstituto><vICMSSTRet>4.00</vICMSSTRet>"
        "<vBCFCPSTRet>50.00</vBCFCPSTRet><pFCPSTRet>2.00</pFCPSTRet><vFCPSTRet>1.00</vFCPSTRet>"));
    EXPECT_TRUE(
        xml.contains("<rastro><nLote>L2024A</nLote><qLote>4</qLote><dFab>2024-01-01</dFab>"
                     "<dVal>2027-12-31</dVal></rastro><rastro><nLote>L2024B</nLote><qLote>2</qLote>"));
    EXPECT_TRUE(xml.contains("<med><cProdANVISA>1234567890123</cProdANVISA><vPMC>15.90</vPMC></med>"));
    EXPECT_TRUE(xml.contains("<xFant>FARMÁCIA TESTE</xFant>"));
    EXPECT_TRUE(xml.contains(
        "<infCpl>Transferência entre filiais. Pedido 123 &amp; conferência &lt;ok&gt;</infCpl>"));
    EXPECT_TRUE(xml.contains("<xNome>" + QString(kNomeHomologacaoTeste) + "</xNome>"));
    EXPECT_TRUE(xml.contains(QRegularExpression("<dhEmi>\\d{4}-\\d\\d-\\d\\dT10:15:00-03:00</dhEmi>")));

    // A changed value no longer verifies (the check is real).
    QString alterado = xml;
    alterado.replace("<vNF>160.00</vNF>", "<vNF>161.00</vNF>");
    const std::string adulterado = amb.Arquivo("adulterado.xml");
    QFile f(QString::fromStdString(adulterado));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(alterado.toUtf8());
    f.close();
    EXPECT_NE(Executar("xmlsec1", verificar + QStringList{QString::fromStdString(adulterado)}).codigo, 0);
}

TEST_F(MotorNFeTeste, ChaveDoExemploDoManual) {
    Configurar();
    Pares id = IdNF(1234);
    for (auto& [k, v] : id) {
        if (k == "CNFe_DataEmissao") v = "15/03/2024 09:00:00";
        if (k == "CNFe_ChaveSeguranca") v = "09071405";
    }
    for (const auto& [c, p] : std::vector<std::pair<std::string, Pares>>{
             {"CNFe_SetNFe_IdNF", id},
             {"CNFe_SetNFe_Emitente", Emitente()},
             {"CNFe_SetNFe_Destinatario", Destinatario()},
             {"CNFe_SetNFe_Item", ItemCst00()},
             {"CNFe_SetNFe_TotalNF", Totais("100", "100", "18", "2", "1.65", "7.6")}})
        ASSERT_EQ(m->Enviar(c, p).at("CNFe_Retorno_ShortString"), "") << c;
    const auto g = m->Enviar("CNFe_GerarXML");
    ASSERT_EQ(g.at("CNFe_Retorno_ShortString"), "");
    EXPECT_EQ(g.at("CNFe_ChaveNFe"), "35240311222333000181550010000012341090714051");
}

// A refused block answers its fault and makes signing fail with the same text.
TEST_F(MotorNFeTeste, BlocoRecusadoFazAAssinaturaFalhar) {
    Configurar();
    struct Caso {
        const char* nome;
        std::string comando;
        Pares pares;
        std::string mensagem;
    };
    auto com = [](Pares p, const std::string& chave, const std::string& valor) {
        for (auto& [k, v] : p)
            if (k == chave) v = valor;
        return p;
    };
    auto sem = [](Pares p, const std::string& chave) {
        std::erase_if(p, [&](const auto& par) { return par.first == chave; });
        return p;
    };
    const std::string lotes = Lote("L1", "31/13/2027", "1", "", "01/01/2024");
    const Caso casos[] = {
        {"CFOP de 2 dígitos", "CNFe_SetNFe_Item", com(ItemCst00(), "CNFe_CFOP", "51"), "CFOP inválido: 51"},
        {"NCM de 4 dígitos", "CNFe_SetNFe_Item", com(ItemCst00(), "CNFe_NCM", "3401"),
         "NCM inválido: \"3401\""},
        {"quantidade zero", "CNFe_SetNFe_Item", com(ItemCst00(), "CNFe_QuantidadeComercial", "0"),
         "quantidade inválida: 0"},
        {"chave ausente", "CNFe_SetNFe_Item", sem(ItemCst00(), "CNFe_CFOP"), "falta a chave CNFe_CFOP"},
        {"valor não numérico", "CNFe_SetNFe_Item", com(ItemCst00(), "CNFe_ValorICMS", "18,00"),
         "valor inválido em CNFe_ValorICMS: \"18,00\""},
        {"lote com validade impossível", "CNFe_SetNFe_Item", com(ItemCst00(), "CNFe_StrLotes", lotes),
         "lote L1 com validade inválida: 31/13/2027"},
        {"dígito do CNPJ do emitente", "CNFe_SetNFe_Emitente",
         com(Emitente(), "CNFe_CNPJCPF", "11222333000182"), "CNPJ inválido: 11222333000182"},
        {"série não numérica", "CNFe_SetNFe_IdNF", com(IdNF(7), "CNFe_Serie", "A1"),
         "valor inválido em CNFe_Serie"},
        {"leiaute 3.10", "CNFe_SetNFe_IdNF", com(IdNF(7), "CNFe_Versao", "3.1"),
         "versão de leiaute 3.1 não suportada"},
        {"ambiente de produção", "CNFe_SetNFe_IdNF", com(IdNF(7), "CNFe_TipoAmbiente", "0"),
         "difere do ambiente configurado"},
        {"destinatário sem nome", "CNFe_SetNFe_Destinatario", com(Destinatario(), "CNFe_Nome", ""),
         "nome do destinatário não informado"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EnviarTransferencia(*m, 7);
        const std::string resposta = m->Enviar(c.comando, c.pares).at("CNFe_Retorno_ShortString");
        EXPECT_NE(resposta.find(c.mensagem), std::string::npos) << resposta;
        EXPECT_NE(resposta.find(c.comando), std::string::npos) << resposta;
        const std::string assinatura = m->Enviar("CNFe_AssinarXML").at("CNFe_Retorno_ShortString");
        EXPECT_EQ(assinatura, resposta);
        EXPECT_EQ(m->Enviar("CNFe_GerarXML").at("CNFe_Retorno_ShortString"), resposta);
    }
    // A new identification block starts a clean document again.
    EnviarTransferencia(*m, 8);
    EXPECT_EQ(m->Enviar("CNFe_AssinarXML").at("CNFe_Retorno_ShortString"), "");
}

// A block is read from the command's text as the pairs stand: the last of a repeated key holds,
// keys the block does not have are left alone, a pair without "=" has an empty value and a last
// pair that no separator closes is not a pair.
TEST_F(MotorNFeTeste, BlocoLidoDoTextoDoComando) {
    Configurar();
    std::string pares;
    for (const auto& [n, v] : Emitente())
        if (n != "CNFe_Razao" && n != "CNFe_CRT") pares += n + "=" + v + "@#@";
    const std::string inicio = "@#@CNFe_Comando=CNFe_SetNFe_Emitente@#@" + pares;
    struct Caso {
        const char* nome;
        std::string fim;
        std::string retorno;  // "" accepted
    };
    const Caso casos[] = {
        {"a repeated key: the last holds",
         "CNFe_Razao=@#@CNFe_Razao=FARM\xC1"
         "CIA@#@CNFe_CRT=2@#@",
         ""},
        {"a repeated key emptied last", "CNFe_Razao=FARMACIA@#@CNFe_Razao=@#@CNFe_CRT=2@#@",
         "razão social não informada"},
        {"a pair without \"=\"", "CNFe_Razao@#@CNFe_CRT=2@#@", "razão social não informada"},
        {"a key of another block", "CNFe_Outra=1@#@CNFe_Razao=FARMACIA@#@CNFe_CRT=2@#@", ""},
        {"the last pair not closed", "CNFe_Razao=FARMACIA@#@CNFe_CRT=2", "falta a chave CNFe_CRT"},
        {"a value with \"=\" in it", "CNFe_Razao=A=B@#@CNFe_CRT=2=2@#@", "valor inválido em CNFe_CRT"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EnviarTransferencia(*m, 7);
        const auto r =
            Motor::Ler(Win1252::decode(QByteArray::fromStdString(m->Texto(inicio + c.fim))).toStdString());
        if (c.retorno.empty())
            EXPECT_EQ(r.at("CNFe_Retorno_ShortString"), "");
        else
            EXPECT_NE(r.at("CNFe_Retorno_ShortString").find(c.retorno), std::string::npos)
                << r.at("CNFe_Retorno_ShortString");
    }
    // The Windows-1252 value arrives in the note as UTF-8.
    EnviarTransferencia(*m, 7);
    ASSERT_EQ(Motor::Ler(m->Texto(inicio + "CNFe_Razao=FARM\xC1"
                                           "CIA ALFA@#@CNFe_CRT=2@#@"))
                  .at("CNFe_Retorno_ShortString"),
              "");
    const auto xml = m->Enviar("CNFe_GerarXML");
    ASSERT_EQ(xml.at("CNFe_Retorno_ShortString"), "");
    EXPECT_TRUE(LerArquivo(xml.at("CNFe_XMLFileName")).contains("<xNome>FARMÁCIA ALFA</xNome>"));
}

TEST_F(MotorNFeTeste, SemConfiguracaoNadaEhFeito) {
    const auto r = m->Enviar("CNFe_SetNFe_IdNF", IdNF(1));
    EXPECT_EQ(r.at("CNFe_Retorno_ShortString"),
              "Motor NF-e não configurado: envie CNFe_SetNFe_Config antes de CNFe_SetNFe_IdNF");
    const auto c = m->Enviar("CNFe_SetNFe_Config", [] {
        Pares p = Configuracao("x", "y");
        for (auto& [k, v] : p)
            if (k == "CNFe_Ambiente") v = "3";
        return p;
    }());
    EXPECT_EQ(c.at("CNFe_Retorno_ShortString"), "Ambiente inválido na configuração: 3");
    EXPECT_EQ(m->Enviar("CNFe_AssinarXML").at("CNFe_Retorno_ShortString"),
              "Motor NF-e não configurado: envie CNFe_SetNFe_Config antes de CNFe_AssinarXML");
    // Replies are Windows-1252, and "@#@" inside a value is written apart so that it splits nothing.
    EXPECT_EQ(m->Texto("CNFe_Comando=CNFe_AssinarXML@#@"),
              "@#@CNFe_Retorno_ShortString=Comando inv\xE1lido: o texto n\xE3o come\xE7"
              "a por \"@ # @CNFe_Comando=\"@#@");
}

TEST_F(MotorNFeTeste, Certificados) {
    Configurar();
    const sefazteste::Par& ac = amb.AC();
    const auto vencido = sefazteste::Emitir("VENCIDO LTDA:11222333000181", -400, -2, &ac);
    const auto futuro = sefazteste::Emitir("FUTURO LTDA:11222333000181", 5, 400, &ac);
    sefazteste::GravarPkcs12(vencido, amb.Arquivo("vencido.pfx"), "1");
    sefazteste::GravarPkcs12(futuro, amb.Arquivo("futuro.pfx"), "1");
    QFile texto(QString::fromStdString(amb.Arquivo("texto.pfx")));
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    texto.write("isto não é um certificado");
    texto.close();
    auto extrair = [&](const std::string& serie, const std::string& senha, const std::string& caminho) {
        return m->Enviar("CNFe_ExtractArquivoPFX", {{"CNFe_NSerie_certificado", serie},
                                                    {"CNFe_Senha_certificado", senha},
                                                    {"CNFe_Path_Certificado", caminho}});
    };
    // By serial number in the certificate folder, as the driver asks.
    const auto ok = extrair(amb.serieA1, kSenhaA1, amb.Arquivo("Certificado"));
    ASSERT_EQ(ok.at("CNFe_Retorno_ShortString"), "");
    EXPECT_EQ(ok.at("CNFe_NSerie_certificado"), amb.serieA1);
    EXPECT_EQ(ok.at("CNFe_CNPJCPF"), kCnpjEmitente);
    EXPECT_EQ(ok.at("CNFe_Nome_Certificado"), "cd_" + amb.serieA1 + ".pfx");
    EXPECT_EQ(ok.at("CNFe_Emissao_certificado"),
              QDate::currentDate().addDays(-2).toString("dd/MM/yyyy").toStdString());
    EXPECT_EQ(ok.at("CNFe_Validade_certificado"),
              QDate::currentDate().addDays(365).toString("dd/MM/yyyy").toStdString());
    QFile pfx(QString::fromStdString(amb.arquivoA1));
    ASSERT_TRUE(pfx.open(QIODevice::ReadOnly));
    EXPECT_EQ(
        ok.at("CNFe_MD5_Certificado"),
        QCryptographicHash::hash(pfx.readAll(), QCryptographicHash::Md5).toHex().toUpper().toStdString());
    EXPECT_NE(ok.at("CNFe_Titular_certificado").find("EMPRESA TESTE LTDA:11222333000181"), std::string::npos);

    const struct {
        const char* nome;
        std::string arquivo, senha, mensagem;
    } casos[] = {
        {"vencido", amb.Arquivo("vencido.pfx"), "1",
         "Certificado digital vencido em " +
             QDate::currentDate().addDays(-2).toString("dd/MM/yyyy").toStdString()},
        {"ainda não válido", amb.Arquivo("futuro.pfx"), "1",
         "Certificado digital ainda não é válido: válido a partir de " +
             QDate::currentDate().addDays(5).toString("dd/MM/yyyy").toStdString()},
        {"senha errada", amb.arquivoA1, "errada", "Senha do certificado digital incorreta"},
        {"não é PKCS#12", amb.Arquivo("texto.pfx"), "1",
         "O arquivo texto.pfx não é um certificado digital A1 (PKCS#12) válido"},
        {"arquivo ausente", amb.Arquivo("nenhum.pfx"), "1",
         "Arquivo do certificado digital não encontrado: " + amb.Arquivo("nenhum.pfx")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(extrair("", c.senha, c.arquivo).at("CNFe_Retorno_ShortString"), c.mensagem);
        // Signing with it fails with the same message.
        Configurar(c.arquivo, c.senha);
        EnviarTransferencia(*m, 9);
        EXPECT_EQ(m->Enviar("CNFe_AssinarXML").at("CNFe_Retorno_ShortString"), c.mensagem);
    }
}

TEST_F(MotorNFeTeste, EmailComOXmlAnexo) {
    Configurar();
    EnviarTransferencia(*m, 55);
    const auto g = m->Enviar("CNFe_GerarXML");
    ASSERT_EQ(g.at("CNFe_Retorno_ShortString"), "");
    ServidorEmailTeste smtp(QString::fromStdString(amb.Arquivo("caixa")));
    ASSERT_TRUE(smtp.Iniciado());
    const int porta = smtp.Porta();
    Pares cfg = Configuracao(amb.arquivoA1, kSenhaA1);
    for (auto& [k, v] : cfg)
        if (k == "CNFe_Porta_email") v = std::to_string(porta);
    ASSERT_EQ(m->Enviar("CNFe_SetNFe_Config", cfg).at("CNFe_Retorno_ShortString"), "");
    const std::string chave = g.at("CNFe_ChaveNFe");
    EXPECT_EQ(
        m->Enviar("CNFe_EnviarEMail", {{"CNFe_EMail", "filial2@teste.com.br"}, {"CNFe_ChaveNFe", chave}})
            .at("CNFe_Retorno_ShortString"),
        "");
    EXPECT_EQ(m->Enviar("CNFe_EnviarEMail", {{"CNFe_EMail", "sem-arroba"}, {"CNFe_ChaveNFe", chave}})
                  .at("CNFe_Retorno_ShortString"),
              "Endereço de e-mail inválido: sem-arroba");
    const QStringList recebidas = smtp.Parar();
    ASSERT_EQ(recebidas.size(), 1);
    const QString& texto = recebidas.first();
    EXPECT_TRUE(texto.contains("To: filial2@teste.com.br"));
    EXPECT_TRUE(texto.contains(QString::fromStdString("filename=\"" + chave + "-nfe.xml\"")));
    // The attachment is the XML itself, in Base64.
    const QString b64 = texto.section(QString::fromStdString(chave + "-nfe.xml\""), 1)
                            .section("\n\n", 1)
                            .section("\n--", 0, 0);
    EXPECT_TRUE(QByteArray::fromBase64(b64.toLatin1()).contains(("Id=\"NFe" + chave + "\"").c_str()));
}

// A recipient field as the customer register keeps it, a list with ";" or "," and often a closing
// separator: each address is a recipient of the one message.
TEST_F(MotorNFeTeste, EmailParaUmaListaDeEnderecos) {
    Configurar();
    EnviarTransferencia(*m, 56);
    const auto g = m->Enviar("CNFe_GerarXML");
    ASSERT_EQ(g.at("CNFe_Retorno_ShortString"), "");
    const std::string chave = g.at("CNFe_ChaveNFe");
    struct Caso {
        const char* campo;
        QStringList destinatarios;
    };
    const Caso casos[] = {
        {"maria@exemplo.com.br;", {"maria@exemplo.com.br"}},
        {"a@teste.com.br; b@teste.com.br", {"a@teste.com.br", "b@teste.com.br"}},
        {" c@teste.com.br , ;d@teste.com.br;", {"c@teste.com.br", "d@teste.com.br"}},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        ServidorEmailTeste smtp(QString::fromStdString(amb.Arquivo("caixa" + std::to_string(++n))));
        ASSERT_TRUE(smtp.Iniciado());
        Pares cfg = Configuracao(amb.arquivoA1, kSenhaA1);
        for (auto& [k, v] : cfg)
            if (k == "CNFe_Porta_email") v = std::to_string(smtp.Porta());
        ASSERT_EQ(m->Enviar("CNFe_SetNFe_Config", cfg).at("CNFe_Retorno_ShortString"), "");
        EXPECT_EQ(m->Enviar("CNFe_EnviarEMail", {{"CNFe_EMail", c.campo}, {"CNFe_ChaveNFe", chave}})
                      .at("CNFe_Retorno_ShortString"),
                  "");
        const QStringList recebidas = smtp.Parar();
        ASSERT_EQ(recebidas.size(), 1);
        EXPECT_TRUE(recebidas[0].contains("To: " + c.destinatarios.join(", "))) << recebidas[0].toStdString();
        // The envelope's recipients, as the server records them.
        EXPECT_TRUE(recebidas[0].contains("X-RcptTo: " + c.destinatarios.join(", ")))
            << recebidas[0].toStdString();
    }
}

// Writes `bytes` to `arquivo`: in place (the same inode, truncated and written again), by writing
// another file and renaming it over the path, or not at all (the file deleted).
enum class Troca { NoLugar, PorRenomear, Apagando };

void Trocar(const std::string& arquivo, Troca como, const QByteArray& bytes = {}) {
    if (como == Troca::Apagando) {
        ASSERT_TRUE(QFile::remove(QString::fromStdString(arquivo)));
        return;
    }
    const std::string destino = como == Troca::NoLugar ? arquivo : arquivo + ".novo";
    QFile f(QString::fromStdString(destino));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
    f.close();
    if (como == Troca::PorRenomear) {
        ASSERT_EQ(std::rename(destino.c_str(), arquivo.c_str()), 0);
    }
}

QByteArray Bytes(const std::string& arquivo) {
    QFile f(QString::fromStdString(arquivo));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct stat Stat(const std::string& arquivo) {
    struct stat st {};
    ::stat(arquivo.c_str(), &st);
    return st;
}

// The engine keeps what it read of its files while they stay the same: a change made while it is
// loaded is seen at the next command, whether the file was written in place with the same size,
// replaced by a rename or deleted.
TEST_F(MotorNFeTeste, ArquivosMudadosComOMotorCarregadoSaoLidosDeNovo) {
    Configurar();
    amb.Sefaz();
    const std::string cfg = amb.Arquivo("QuorNFe.cfg");
    const QByteArray bom = Bytes(cfg);
    QByteArray outraUF = bom;
    outraUF.replace("sefaz.SP.homologacao=", "sefaz.RJ.homologacao=");
    ASSERT_NE(outraUF, bom);
    ASSERT_EQ(outraUF.size(), bom.size());
    const std::string semEndereco = "Endereço da SEFAZ não configurado para SP (homologação) em QuorNFe.cfg";

    const std::string pfx = amb.arquivoA1;
    const QByteArray a1 = Bytes(pfx);
    ASSERT_FALSE(a1.isEmpty());
    const QByteArray estragado(a1.size(), 'x');
    sefazteste::GravarPkcs12(sefazteste::Emitir("VENCIDO LTDA:11222333000181", -400, -2, &amb.AC()),
                             amb.Arquivo("vencido.pfx"), kSenhaA1);
    const QByteArray vencido = Bytes(amb.Arquivo("vencido.pfx"));
    ASSERT_FALSE(vencido.isEmpty());
    const std::string nomePfx = QFileInfo(QString::fromStdString(pfx)).fileName().toStdString();

    const struct {
        const char* nome;
        std::string arquivo;
        Troca como;
        QByteArray bytes;
        std::string retorno;
    } casos[] = {
        {"configuration rewritten in place, same size", cfg, Troca::NoLugar, outraUF, semEndereco},
        {"configuration put back in place", cfg, Troca::NoLugar, bom, ""},
        {"configuration replaced by rename, same size", cfg, Troca::PorRenomear, outraUF, semEndereco},
        {"configuration put back by rename", cfg, Troca::PorRenomear, bom, ""},
        {"configuration deleted", cfg, Troca::Apagando, {}, semEndereco},
        {"configuration written again", cfg, Troca::NoLugar, bom, ""},
        {"certificate spoilt in place, same size", pfx, Troca::NoLugar, estragado,
         "O arquivo " + nomePfx + " não é um certificado digital A1 (PKCS#12) válido"},
        {"certificate put back in place", pfx, Troca::NoLugar, a1, ""},
        {"certificate replaced by rename", pfx, Troca::PorRenomear, vencido,
         "Certificado digital vencido em " +
             QDate::currentDate().addDays(-2).toString("dd/MM/yyyy").toStdString()},
        {"certificate deleted",
         pfx,
         Troca::Apagando,
         {},
         "Arquivo do certificado digital não encontrado: " + pfx},
        {"certificate put back by rename", pfx, Troca::PorRenomear, a1, ""},
    };
    ASSERT_EQ(m->Enviar("CNFe_StatusServico").at("CNFe_CodigoStatus"), "107");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const struct stat antes = Stat(c.arquivo);
        ASSERT_NO_FATAL_FAILURE(Trocar(c.arquivo, c.como, c.bytes));
        if (c.como == Troca::NoLugar && antes.st_ino != 0) {
            ASSERT_EQ(Stat(c.arquivo).st_ino, antes.st_ino) << "written in place";
        }
        // Asked twice: read again, then kept.
        for (int vez = 0; vez < 2; ++vez) {
            const auto r = m->Enviar("CNFe_StatusServico");
            EXPECT_EQ(r.at("CNFe_Retorno_ShortString"), c.retorno) << "vez " << vez;
            if (c.retorno.empty()) {
                EXPECT_EQ(r.at("CNFe_CodigoStatus"), "107") << "vez " << vez;
            }
        }
    }
}

// The log stays open between lines and follows its path: a log deleted, moved away or replaced
// gets the next line in the file then at the path, every line whole.
TEST_F(MotorNFeTeste, LogSegueOArquivoDoCaminho) {
    const std::string log = amb.Arquivo("QuorNFe004.log");
    const QRegularExpression linha("^\\d\\d:\\d\\d:\\d\\d CNFe_SetNFe_Config -> ok$");
    const auto linhas = [](const std::string& arquivo) {
        QStringList l = LerArquivo(arquivo).split('\n');
        EXPECT_EQ(l.takeLast(), "") << "the file ends with a whole line";
        return l;
    };
    Configurar();
    Configurar();
    QStringList l = linhas(log);
    ASSERT_EQ(l.size(), 2);
    for (const QString& x : l) EXPECT_TRUE(linha.match(x).hasMatch()) << x.toStdString();

    ASSERT_TRUE(QFile::remove(QString::fromStdString(log)));
    Configurar();
    EXPECT_EQ(linhas(log).size(), 1) << "deleted";

    ASSERT_EQ(std::rename(log.c_str(), (log + ".1").c_str()), 0);
    Configurar();
    EXPECT_EQ(linhas(log).size(), 1) << "moved away";
    EXPECT_EQ(linhas(log + ".1").size(), 1) << "the moved file gets no more lines";

    ASSERT_NO_FATAL_FAILURE(Trocar(log, Troca::PorRenomear, "antes\n"));
    Configurar();
    l = linhas(log);
    ASSERT_EQ(l.size(), 2) << "replaced";
    EXPECT_EQ(l[0], "antes");
    EXPECT_TRUE(linha.match(l[1]).hasMatch()) << l[1].toStdString();
}

// infAdFisco and infCpl as long as the layout takes them (2,000 and 5,000 characters) on a note
// whose items fill its first sheet: the DANFE prints every character of both, the additional data
// going on below the last item and over the sheets after it, the sheets numbered of their total.
TEST_F(MotorNFeTeste, DanfeImprimeOsDadosAdicionaisInteiros) {
    Configurar();
    const auto texto = [](const std::string& palavra, size_t tamanho) {
        std::string t;
        for (int i = 1; t.size() < tamanho; ++i) t += palavra + std::to_string(i) + (i % 7 ? " " : ", ação ");
        t.resize(tamanho);
        t.back() = '.';
        return t;
    };
    const std::string fisco = texto("fisco", 2000), complementar = texto("pedido", 5000);
    Pares info = InfoAdicional();
    for (auto& [k, v] : info)
        if (k == "CNFe_InfoComplementarFisco")
            v = complementar;
        else if (k == "CNFe_InfoAdicionalFisco")
            v = fisco;
    std::vector<std::pair<std::string, Pares>> blocos = {{"CNFe_SetNFe_IdNF", IdNF(77)},
                                                         {"CNFe_SetNFe_Emitente", Emitente()},
                                                         {"CNFe_SetNFe_Destinatario", Destinatario()}};
    for (int seq = 1; seq <= 60; ++seq) blocos.emplace_back("CNFe_SetNFe_Item", ItemCst00(seq, 1));
    blocos.insert(blocos.end(), {{"CNFe_SetNFe_TotalNF", Totais("600", "600", "108", "12", "99", "456")},
                                 {"CNFe_SetNFe_Transporte", Transporte()},
                                 {"CNFe_SetNFe_FormaPgto", Pagamento()},
                                 {"CNFe_SetNFe_InfoAdicional", info}});
    for (const auto& [comando, pares] : blocos)
        ASSERT_EQ(m->Enviar(comando, pares).at("CNFe_Retorno_ShortString"), "") << comando;
    const auto g = m->Enviar("CNFe_GerarXML");
    ASSERT_EQ(g.at("CNFe_Retorno_ShortString"), "");
    const QString xml = LerArquivo(g.at("CNFe_XMLFileName"));
    EXPECT_TRUE(xml.contains(QString::fromStdString("<infAdFisco>" + fisco + "</infAdFisco>")));
    EXPECT_TRUE(xml.contains(QString::fromStdString("<infCpl>" + complementar + "</infCpl>")));

    const auto r = m->Enviar("CNFe_ImprimirDANFE", {{"CNFe_ChaveNFe", g.at("CNFe_ChaveNFe")}});
    ASSERT_EQ(r.at("CNFe_Retorno_ShortString"), "");
    const QString lido = textodanfe::TextoDoPdf(QString::fromStdString(r.at("CNFe_ArquivoDANFE")));
    const QRegularExpressionMatch folhas = QRegularExpression("FOLHA 1/(\\d+)").match(lido);
    ASSERT_TRUE(folhas.hasMatch()) << lido.toStdString();
    const int n = folhas.captured(1).toInt();
    EXPECT_GE(n, 3) << "items over two sheets, the additional data on a third";
    EXPECT_TRUE(lido.contains(QString("FOLHA %1/%1").arg(n)));
    EXPECT_EQ(textodanfe::ForaDoDanfe(QString::fromStdString(fisco + " " + complementar), lido, n - 1)
                  .toStdString(),
              "");
}

}  // namespace
