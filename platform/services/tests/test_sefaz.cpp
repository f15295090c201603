// The SEFAZ stand-in over real HTTPS with a client certificate, reached by the NF-e engine through
// its exported functions: the scenario table of the authorisation, a retransmission (204, then
// the authorisation recovered by the protocol query), another key for the same number (539), a
// time-out, a client whose certificate the SEFAZ does not trust, the status service, requests
// that fail the schema or the signature, and the connection kept between calls.

#include <gtest/gtest.h>
#include <httplib.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include "platform/services/sefaz/NFeTeste.h"

using namespace nfeteste;
using mrqservices::CenarioSefaz;

namespace {

class SefazTeste : public ::testing::Test {
protected:
    Ambiente amb;
    mrqservices::ServidorSefaz& sefaz = amb.Sefaz();
    std::unique_ptr<Motor> m = std::make_unique<Motor>(amb.Motor());

    void Configurar(const std::string& timeoutMs = "5000", const std::string& certificado = "",
                    const std::string& senha = kSenhaA1) {
        ASSERT_EQ(
            m->Enviar("CNFe_SetNFe_Config",
                      Configuracao(certificado.empty() ? amb.arquivoA1 : certificado, senha, "1", timeoutMs))
                .at("CNFe_Retorno_ShortString"),
            "");
    }
    // Builds, writes and sends the transfer of `numero`; the reply of CNFe_EnviarNFe.
    std::map<std::string, std::string> Emitir(int numero, std::string* arquivo = nullptr) {
        EnviarTransferencia(*m, numero);
        const auto g = m->Enviar("CNFe_GerarXML");
        if (arquivo) *arquivo = g.at("CNFe_XMLFileName");
        return m->Enviar("CNFe_EnviarNFe");
    }
    // The answer of `servico` to the message `corpo`, sent with the test A1 by a client of its own;
    // `declaracoes` go on the envelope.
    QString Postar(const std::string& servico, const QString& corpo, const std::string& declaracoes = "") {
        httplib::SSLClient c("localhost", sefaz.porta(), amb.Arquivo("a1.pem"), amb.Arquivo("a1.key"));
        c.set_ca_cert_path(amb.Arquivo("ac.pem").c_str());
        c.enable_server_certificate_verification(true);
        const std::string envelope =
            "<soap12:Envelope " + declaracoes +
            " xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body><nfeDadosMsg "
            "xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/" +
            servico + "\">" + corpo.toStdString() + "</nfeDadosMsg></soap12:Body></soap12:Envelope>";
        auto r = c.Post("/homologacao/" + servico, envelope, "application/soap+xml; charset=utf-8");
        return r ? QString::fromStdString(r->body) : QString("sem resposta");
    }
    // The signed note `numero` as the engine wrote it (the NFe element).
    QString NotaAssinada(int numero) {
        EnviarTransferencia(*m, numero);
        const QString nfe = Ler(m->Enviar("CNFe_GerarXML").at("CNFe_XMLFileName"));
        return nfe.mid(nfe.indexOf("<NFe"));
    }
    static QString Ler(const std::string& arquivo) {
        QFile f(QString::fromStdString(arquivo));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(SefazTeste, TabelaDeCenariosDaAutorizacao) {
    Configurar();
    const struct {
        int cStat;
        const char* codigoStatus;  // of the batch
        const char* mensagem;      // start of the protocol's text
        bool protocolo;            // a 15-digit protocol and the file rewritten as nfeProc
    } casos[] = {
        {100, "104", "Autorizado o uso da NF-e", true},
        {150, "104", "Autorizado o uso da NF-e, autorização fora de prazo", true},
        {105, "105", "Lote em processamento", false},
        {110, "104", "Uso Denegado", true},
        {301, "104", "Uso Denegado: Irregularidade fiscal do emitente", true},
        {302, "104", "Uso Denegado: Irregularidade fiscal do destinatário", true},
        {233, "104", "Rejeição: código 233", false},
        {610, "104", "Rejeição: Total da NF difere", false},
        {539, "104", "Rejeição: Duplicidade de NF-e com diferença", false},
    };
    int numero = 100;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cStat);
        sefaz.cenarioDaNota(++numero, CenarioSefaz{.cStat = c.cStat});
        std::string arquivo;
        const auto r = Emitir(numero, &arquivo);
        EXPECT_EQ(r.at("CNFe_Retorno_ShortString"), "");
        EXPECT_EQ(r.at("CNFe_CodigoStatus"), c.codigoStatus);
        EXPECT_EQ(r.at("CNFe_CodigoMensagem"), std::to_string(c.cStat));
        EXPECT_EQ(r.at("CNFe_Mensagem").rfind(c.mensagem, 0), 0u) << r.at("CNFe_Mensagem");
        EXPECT_EQ(r.at("CNFe_Ambiente"), "1");
        EXPECT_EQ(r.at("CNFe_UF"), "35");
        EXPECT_EQ(r.at("CNFe_VersaoAplicativo"), "SEFAZ-TESTE-4.00");
        const QString xml = Ler(arquivo);
        if (c.protocolo) {
            EXPECT_EQ(r.at("CNFe_Protocolo").size(), 15u);
            EXPECT_TRUE(
                xml.contains("<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe"));
            EXPECT_TRUE(
                xml.contains(QString::fromStdString("<nProt>" + r.at("CNFe_Protocolo") + "</nProt>")));
        } else {
            EXPECT_EQ(r.at("CNFe_Protocolo"), "");
            EXPECT_TRUE(xml.contains("<NFe xmlns=")) << "the signed note stays as it was";
            EXPECT_FALSE(xml.contains("nfeProc"));
        }
        if (c.cStat == 105) {
            EXPECT_EQ(r.at("CNFe_Recibo").size(), 15u);
        }
    }
    // Only the authorised notes are kept as authorised.
    EXPECT_EQ(sefaz.autorizadas("homologacao").size(), 2u);
    EXPECT_TRUE(sefaz.autorizadas("producao").empty());
}

TEST_F(SefazTeste, NotaAutorizadaValidaNoEsquemaDoProcesso) {
    Configurar();
    std::string arquivo;
    const auto r = Emitir(200, &arquivo);
    ASSERT_EQ(r.at("CNFe_CodigoMensagem"), "100");
    xmlDocPtr doc = xmlReadFile(arquivo.c_str(), nullptr, 0);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(nfexml::ValidarEsquema(doc, nfexml::PastaEsquemas("", ""), "procNFe_v4.00.xsd"), "");
    xmlFreeDoc(doc);
}

TEST_F(SefazTeste, RetransmissaoRespondida204RecuperaAAutorizacao) {
    Configurar();
    const auto primeira = Emitir(300);
    ASSERT_EQ(primeira.at("CNFe_CodigoMensagem"), "100");
    // The same document again, as after a lost answer.
    const auto segunda = m->Enviar("CNFe_EnviarNFe");
    EXPECT_EQ(segunda.at("CNFe_Retorno_ShortString"), "");
    EXPECT_EQ(segunda.at("CNFe_CodigoMensagem"), "100");
    EXPECT_EQ(segunda.at("CNFe_Protocolo"), primeira.at("CNFe_Protocolo"));
    const auto reqs = sefaz.requisicoes();
    ASSERT_EQ(reqs.size(), 3u);
    EXPECT_EQ(reqs[1].servico, "NFeAutorizacao4");
    EXPECT_EQ(reqs[1].cStat, 204);
    EXPECT_EQ(reqs[2].servico, "NFeConsultaProtocolo4");
    EXPECT_EQ(reqs[2].cStat, 100);

    // Another key (another numeric code) for the same issuer, series and number: 539.
    EnviarTransferencia(*m, 300);
    m->Enviar("CNFe_SetNFe_IdNF", [] {
        Pares id = IdNF(300);
        for (auto& [k, v] : id)
            if (k == "CNFe_ChaveSeguranca") v = "55667788";
        return id;
    }());
    for (const auto& [c, p] : std::vector<std::pair<std::string, Pares>>{
             {"CNFe_SetNFe_Emitente", Emitente()},
             {"CNFe_SetNFe_Destinatario", Destinatario()},
             {"CNFe_SetNFe_Item", ItemCst00()},
             {"CNFe_SetNFe_TotalNF", Totais("100", "100", "18", "2", "1.65", "7.6")}})
        m->Enviar(c, p);
    const auto outra = m->Enviar("CNFe_EnviarNFe");
    EXPECT_EQ(outra.at("CNFe_CodigoMensagem"), "539");
    EXPECT_EQ(outra.at("CNFe_Protocolo"), "");
}

// Each environment keeps its own keys: a note authorised in homologation is new to production.
TEST_F(SefazTeste, AmbientesGuardamChavesSeparadas) {
    Configurar();
    ASSERT_EQ(Emitir(350).at("CNFe_CodigoMensagem"), "100");
    ASSERT_EQ(m->Enviar("CNFe_SetNFe_Config", Configuracao(amb.arquivoA1, kSenhaA1, "0"))
                  .at("CNFe_Retorno_ShortString"),
              "");
    EnviarTransferencia(*m, 350, nullptr, "0");
    const auto producao = m->Enviar("CNFe_EnviarNFe");
    EXPECT_EQ(producao.at("CNFe_CodigoMensagem"), "100");
    EXPECT_EQ(producao.at("CNFe_Ambiente"), "0");
    EXPECT_EQ(sefaz.autorizadas("producao").size(), 1u);
    EXPECT_EQ(sefaz.autorizadas("homologacao").size(), 1u);
    EXPECT_EQ(sefaz.requisicoes().back().ambiente, "producao");
}

TEST_F(SefazTeste, TempoEsgotado) {
    Configurar("400");
    sefaz.cenarioDaNota(400, CenarioSefaz{.atrasoMs = 3000});
    QElapsedTimer t;
    t.start();
    const auto r = Emitir(400);
    EXPECT_LT(t.elapsed(), 2500);
    EXPECT_EQ(r.at("CNFe_Retorno_ShortString").rfind("Timeout: a SEFAZ não respondeu em 400 ms", 0), 0u)
        << r.at("CNFe_Retorno_ShortString");
    for (const char* k : {"CNFe_Ambiente", "CNFe_CodigoStatus", "CNFe_UF", "CNFe_CodigoMensagem"})
        EXPECT_EQ(r.at(k), "0") << k;
}

TEST_F(SefazTeste, CertificadoDeOutraACRecusadoNoHandshake) {
    const auto ac = sefazteste::Emitir("OUTRA AC", -1, 3650, nullptr);
    const auto a1 = sefazteste::Emitir(std::string("EMPRESA TESTE LTDA:") + kCnpjEmitente, -1, 365, &ac);
    sefazteste::GravarPkcs12(a1, amb.Arquivo("outra.pfx"), "x");
    Configurar("5000", amb.Arquivo("outra.pfx"), "x");
    const auto r = Emitir(500);
    EXPECT_EQ(r.at("CNFe_Retorno_ShortString").rfind("Falha na comunicação com a SEFAZ", 0), 0u)
        << r.at("CNFe_Retorno_ShortString");
    EXPECT_EQ(r.at("CNFe_CodigoStatus"), "0");
    EXPECT_TRUE(sefaz.requisicoes().empty()) << "no request got past the handshake";
    // With the trusted certificate the same engine is served.
    Configurar();
    EXPECT_EQ(Emitir(501).at("CNFe_CodigoMensagem"), "100");
}

TEST_F(SefazTeste, StatusDoServico) {
    Configurar();
    for (int status : {107, 108, 109}) {
        sefaz.cenario(CenarioSefaz{.status = status});
        const auto r = m->Enviar("CNFe_StatusServico");
        EXPECT_EQ(r.at("CNFe_Retorno_ShortString"), "");
        EXPECT_EQ(r.at("CNFe_CodigoStatus"), std::to_string(status));
        EXPECT_EQ(r.at("CNFe_UF"), "35");
        EXPECT_EQ(r.at("CNFe_TempoMedio"), "1");
        EXPECT_EQ(r.at("CNFe_DataHoraRetorno").substr(0, 10),
                  QDate::currentDate().toString("dd/MM/yyyy").toStdString());
    }
    sefaz.cenario(CenarioSefaz{.semUF = true});
    const auto semUF = m->Enviar("CNFe_StatusServico");
    EXPECT_EQ(semUF.at("CNFe_CodigoStatus"), "107");
    EXPECT_EQ(semUF.count("CNFe_UF"), 0u);
}

// Requests that the SEFAZ checks before it answers: the schema of the message and the signature
// of the note, whatever client sent them.
TEST_F(SefazTeste, EsquemaEAssinaturaConferidosAntesDaResposta) {
    Configurar();
    const QString nfe = NotaAssinada(600);
    const auto enviar = [&](const QString& corpo, const std::string& declaracoes = "") {
        return Postar("NFeAutorizacao4", corpo, declaracoes);
    };
    const QString lote =
        "<enviNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><idLote>1</idLote>"
        "<indSinc>1</indSinc>";
    const QString semLote = enviar(lote + "</enviNFe>");
    EXPECT_TRUE(semLote.contains("<cStat>215</cStat>")) << semLote.toStdString();
    QString adulterada = nfe;
    adulterada.replace("<vNF>160.00</vNF>", "<vNF>1.00</vNF>");
    const QString assinatura = enviar(lote + adulterada + "</enviNFe>");
    EXPECT_TRUE(assinatura.contains("<cStat>297</cStat>")) << assinatura.toStdString();
    const QString intacta = enviar(lote + nfe + "</enviNFe>");
    EXPECT_TRUE(intacta.contains("<cStat>100</cStat>")) << intacta.toStdString();

    // The batch's namespace declared on the envelope under a prefix: the message is checked the
    // same way in a document of its own.
    const std::string prefixo = "xmlns:n=\"http://www.portalfiscal.inf.br/nfe\"";
    const QString lotePrefixado = "<n:enviNFe versao=\"4.00\"><n:idLote>2</n:idLote><n:indSinc>1</n:indSinc>";
    const QString prefixadoSemNota = enviar(lotePrefixado + "</n:enviNFe>", prefixo);
    EXPECT_TRUE(prefixadoSemNota.contains("<cStat>215</cStat>")) << prefixadoSemNota.toStdString();
    const QString prefixadaAdulterada = enviar(lotePrefixado + adulterada + "</n:enviNFe>", prefixo);
    EXPECT_TRUE(prefixadaAdulterada.contains("<cStat>297</cStat>")) << prefixadaAdulterada.toStdString();
}

// The services of layout 3.10 take only messages of that layout and answer in it; a message of
// layout 4.00 sent to them, or one of 3.10 sent to the 4.00 services, fails the schema.
TEST_F(SefazTeste, ServicosDoLeiaute310) {
    Configurar();
    const QString ns = "xmlns=\"http://www.portalfiscal.inf.br/nfe\"";
    const struct {
        const char* servico;
        const char* versao;  // of the message
        const char* cStat;
        const char* resposta;  // the answer's root with its version
    } casos[] = {
        {"NfeStatusServico2", "3.10", "107",
         "<retConsStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"3.10\""},
        {"NfeStatusServico2", "4.00", "215",
         "<retConsStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"3.10\""},
        {"NFeStatusServico4", "3.10", "215",
         "<retConsStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\""},
        {"NFeStatusServico4", "4.00", "107",
         "<retConsStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.servico) + " " + c.versao);
        const QString r =
            Postar(c.servico, QString("<consStatServ versao=\"%1\" %2><tpAmb>2</tpAmb><cUF>35</cUF>"
                                      "<xServ>STATUS</xServ></consStatServ>")
                                  .arg(c.versao, ns));
        EXPECT_TRUE(r.contains(QString("<cStat>%1</cStat>").arg(c.cStat))) << r.toStdString();
        EXPECT_TRUE(r.contains(c.resposta)) << r.toStdString();
        EXPECT_TRUE(r.contains(QString("wsdl/%1\"").arg(c.servico))) << r.toStdString();
    }
    // The engine's note of layout 4.00 in a batch of 3.10, and in its own batch to the 3.10 service.
    const QString nfe = NotaAssinada(650);
    const QString lote =
        "<enviNFe versao=\"%1\" " + ns + "><idLote>1</idLote><indSinc>1</indSinc>" + nfe + "</enviNFe>";
    for (const char* versao : {"3.10", "4.00"}) {
        const QString r = Postar("NfeAutorizacao", lote.arg(versao));
        EXPECT_TRUE(r.contains("<cStat>215</cStat>")) << r.toStdString();
        EXPECT_TRUE(r.contains("<retEnviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"3.10\""))
            << r.toStdString();
    }
    EXPECT_TRUE(sefaz.autorizadas("homologacao").empty());
}

// With its checks off (the NFC-e benchmark's setting) the stand-in answers a note whose signature
// no longer verifies as if it did; on, the default, it refuses it.
TEST_F(SefazTeste, ConferenciasDesligadasRespondemSemVerificar) {
    Configurar();
    // Tampered where no rule of the manual looks (the issuer's street number): only the signature
    // tells.
    QString adulterada = NotaAssinada(660);
    adulterada.replace("<nro>100</nro>", "<nro>101</nro>");
    const QString lote =
        "<enviNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><idLote>1</idLote>"
        "<indSinc>1</indSinc>" +
        adulterada + "</enviNFe>";
    const QString ligadas = Postar("NFeAutorizacao4", lote);
    EXPECT_TRUE(ligadas.contains("<cStat>297</cStat>")) << ligadas.toStdString();
    sefaz.conferencias(false);
    const QString desligadas = Postar("NFeAutorizacao4", lote);
    sefaz.conferencias(true);
    EXPECT_TRUE(desligadas.contains("<cStat>100</cStat>")) << desligadas.toStdString();
    EXPECT_EQ(sefaz.autorizadas("homologacao").size(), 1u);
}

// One engine keeps its connection from call to call. A server that closed it meanwhile (here it
// stopped, and a new one listens on the same port) gets the next call on a new connection, once.
TEST_F(SefazTeste, ConexaoMantidaEntreChamadasERefeitaQuandoOServidorAFecha) {
    Configurar();
    EXPECT_EQ(Emitir(700).at("CNFe_CodigoMensagem"), "100");
    EXPECT_EQ(m->Enviar("CNFe_StatusServico").at("CNFe_CodigoStatus"), "107");
    EXPECT_EQ(Emitir(701).at("CNFe_CodigoMensagem"), "100");
    const auto antes = sefaz.requisicoes();
    ASSERT_EQ(antes.size(), 3u);
    for (const auto& r : antes) EXPECT_EQ(r.portaCliente, antes.front().portaCliente) << r.servico;

    const int porta = sefaz.porta();
    sefaz.parar();
    mrqservices::ServidorSefaz outro(amb.Arquivo("servidor.pem"), amb.Arquivo("servidor.key"),
                                     amb.Arquivo("ac.pem"), nfexml::PastaEsquemas("", ""));
    ASSERT_EQ(outro.iniciar(porta), porta);
    const auto r = Emitir(702);
    EXPECT_EQ(r.at("CNFe_Retorno_ShortString"), "");
    EXPECT_EQ(r.at("CNFe_CodigoMensagem"), "100");
    const auto depois = outro.requisicoes();
    ASSERT_EQ(depois.size(), 1u);
    EXPECT_NE(depois.front().portaCliente, antes.front().portaCliente);
}

}  // namespace

namespace {

// The taxpayer manual's rules applied to what the engine sends: a note R$ 1.00 off the sum of its
// parts and one whose total of FCP-ST withheld before leaves out its item's are refused with the
// manual's code and text; one R$ 0.40 off is within the manual's tolerance and authorised.
TEST_F(SefazTeste, RegrasDoManualNaAutorizacao) {
    Configurar();
    const auto totais = [](const char* chave, const char* valor) {
        Pares t = Totais("160", "100", "18", "2", "1.65", "7.6", "1");
        for (auto& [k, v] : t)
            if (k == chave) v = valor;
        return t;
    };
    const struct {
        const char* nome;
        Pares totais;
        const char* cStat;
        const char* mensagem;
    } casos[] = {
        {"vNF 1.00 above its parts", totais("CNFe_ValorNF", "161"), "610",
         "Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF."},
        {"vNF 0.40 above its parts", totais("CNFe_ValorNF", "160.4"), "100", "Autorizado o uso da NF-e"},
        {"FCP-ST withheld before left out of the total", totais("CNFe_ValorTotalFCPSTRet", "0"), "859",
         "Rejeição: Total do FCP retido anteriormente por Substituição Tributária difere do somatório dos "
         "itens"},
    };
    int numero = 800;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EnviarTransferencia(*m, ++numero);
        m->Enviar("CNFe_SetNFe_TotalNF", c.totais);
        const auto r = m->Enviar("CNFe_EnviarNFe");
        EXPECT_EQ(r.at("CNFe_Retorno_ShortString"), "");
        EXPECT_EQ(r.at("CNFe_CodigoMensagem"), c.cStat);
        EXPECT_EQ(r.at("CNFe_Mensagem"), c.mensagem);
    }
    EXPECT_EQ(sefaz.autorizadas("homologacao").size(), 1u);
}

// A cancellation whose justification is shorter than the layout's 15 characters is refused with
// 215, by the schema and, with the schema check off, by the stand-in's own rule.
TEST_F(SefazTeste, JustificativaCurtaDoCancelamento) {
    const QString evento =
        QString(
            "<envEvento versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><idLote>1</idLote>"
            "<evento versao=\"1.00\"><infEvento "
            "Id=\"ID1101113526121122233300018155001000000800100000001001\">"
            "<cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>%1</CNPJ>"
            "<chNFe>35261211222333000181550010000008001000000010</chNFe><dhEvento>2026-12-13T10:30:05-03:00</"
            "dhEvento>"
            "<tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento>"
            "<detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento><nProt>135260000000001</nProt>"
            "<xJust>CANCELAMENTO</xJust></detEvento></infEvento></evento></envEvento>")
            .arg(kCnpjEmitente);
    const QString esquema = Postar("NFeRecepcaoEvento4", evento);
    EXPECT_TRUE(esquema.contains("<cStat>215</cStat>")) << esquema.toStdString();
    sefaz.conferencias(false);
    const QString regra = Postar("NFeRecepcaoEvento4", evento);
    sefaz.conferencias(true);
    EXPECT_TRUE(
        regra.contains("<cStat>215</cStat><xMotivo>Rejeição: Falha no schema XML [xJust: 12 caracteres, o "
                       "leiaute pede de 15 a 255]</xMotivo>"))
        << regra.toStdString();
}

}  // namespace
