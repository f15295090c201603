// Every rule the SEFAZ stand-in applies, met as a clerk meets it: one document that breaks the rule,
// signed, sent through the engine's own SOAP client, and the code and text read back from the
// answer as the engine reads them. Texts with characters that XML escapes (the CFOP rules'
// "idDest <> 2", a schema fault that quotes a value with "&") come back whole, also through the
// engine's own sending of a note.

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <QFile>
#include <QProcess>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engines/ClienteSefaz.h"
#include "platform/engines/nfe/Assinatura.h"
#include "platform/engines/nfe/Xml.h"
#include "platform/services/sefaz/NFeTeste.h"

namespace teste_sefaz_rejeicoes {

using namespace nfeteste;
using mrqservices::CenarioSefaz;

using Troca = std::pair<std::string, std::string>;

constexpr const char* kNs = "http://www.portalfiscal.inf.br/nfe";

// `texto` with every placeholder ("{chave}", ...) replaced by its value.
std::string Preenchido(std::string texto, const std::map<std::string, std::string>& valores) {
    for (const auto& [nome, valor] : valores)
        for (size_t p; (p = texto.find(nome)) != std::string::npos;) texto.replace(p, nome.size(), valor);
    return texto;
}

// `base` with the first occurrence of each pair's text replaced, placeholders filled in.
std::string Trocado(const std::string& base, const std::vector<Troca>& trocas,
                    const std::map<std::string, std::string>& valores) {
    std::string r = Preenchido(base, valores);
    for (const auto& [de, para] : trocas) {
        const std::string antes = Preenchido(de, valores);
        const size_t p = r.find(antes);
        EXPECT_NE(p, std::string::npos) << antes;
        if (p != std::string::npos) r.replace(p, antes.size(), Preenchido(para, valores));
    }
    return r;
}

// The document's text signed again by `cert`: the signature of `alvo` (infNFe or infEvento) is
// made anew, as the engine makes it.
std::string Assinado(const std::string& xml, const nfexml::CertificadoA1& cert, const char* alvo) {
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, "UTF-8", XML_PARSE_NONET),
        xmlFreeDoc);
    EXPECT_NE(doc, nullptr) << xml;
    if (!doc) return xml;
    xmlNodePtr raiz = xmlDocGetRootElement(doc.get());
    xmlNodePtr inf = nfexml::Procurar(raiz, alvo);
    nfexml::Remover(nfexml::Filho(inf->parent, "Signature"));
    EXPECT_EQ(nfexml::Assinar(doc.get(), inf, cert), "");
    return nfexml::Serializar(raiz);
}

// The code and text of an answer where the engine reads them: the note's protocol, the event's
// result, else the answer's own.
struct Lido {
    std::string cStat, xMotivo, nProt;
};
Lido Ler(const quornfe::RespostaSoap& r) {
    xmlNodePtr inf = r.Elemento("infProt");
    if (!inf) inf = r.Elemento("infEvento");
    if (!inf) inf = xmlFirstElementChild(r.Elemento("nfeResultMsg"));
    return {quornfe::Filho(inf, "cStat"), quornfe::Filho(inf, "xMotivo"), quornfe::Filho(inf, "nProt")};
}

std::string Lote(const std::string& nfe) {
    return std::string("<enviNFe versao=\"4.00\" xmlns=\"") + kNs +
           "\"><idLote>1</idLote><indSinc>1</indSinc>" + nfe + "</enviNFe>";
}

// The cancellation of {chave} under its protocol {nProt}, in environment {tpAmb}.
std::string Cancelamento(const std::string& xJust) {
    return std::string("<envEvento versao=\"1.00\" xmlns=\"") + kNs +
           "\"><idLote>1</idLote><evento versao=\"1.00\"><infEvento Id=\"ID110111{chave}01\">"
           "<cOrgao>35</cOrgao><tpAmb>{tpAmb}</tpAmb><CNPJ>" +
           kCnpjEmitente + "</CNPJ><chNFe>{chave}</chNFe><dhEvento>" +
           QDate::currentDate().toString("yyyy-MM-dd").toStdString() +
           "T10:30:05-03:00</dhEvento><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento>"
           "<verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento>"
           "<nProt>{nProt}</nProt><xJust>" +
           xJust + "</xJust></detEvento></infEvento></evento></envEvento>";
}

enum class Documento { NFe, NFCe, Cancelamento, CancelamentoCurto, Consulta, Recibo };
enum class Assinatura { A1, OutroCnpj, AlteradaDepois };

struct Caso {
    const char* nome;
    Documento documento;
    std::vector<Troca> trocas;  // after the signature with AlteradaDepois
    int cStat;
    std::string motivo;  // the answer's text, or its beginning with `inicio`
    bool inicio = false;
    Assinatura assinatura = Assinatura::A1;
    bool conferencias = true;  // the stand-in's schema and signature checks
};

const std::string kEsquema =
    "Rejeição: Falha no schema XML [Falha no schema XML: linha 1: Element "
    "'{http://www.portalfiscal.inf.br/nfe}";
const std::string kTotalNF =
    "Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF.";
const std::string kRef = "<NFref><refNFe>35261211222333000181550010000001001000001001</refNFe></NFref>";

class RejeicoesSefaz : public ::testing::Test {
protected:
    Ambiente amb;
    mrqservices::ServidorSefaz& sefaz = amb.Sefaz();
    Motor m{amb.Motor()};
    nfexml::CertificadoA1 a1, outroCnpj;
    std::unique_ptr<quornfe::ClienteSefaz> cliente;
    std::string nfe;                             // note 900 as the engine wrote it
    std::map<std::string, std::string> valores;  // the placeholders of the documents

    void SetUp() override {
        ASSERT_EQ(m.Enviar("CNFe_SetNFe_Config", Configuracao(amb.arquivoA1, kSenhaA1))
                      .at("CNFe_Retorno_ShortString"),
                  "");
        ASSERT_EQ(nfexml::LerPkcs12(amb.arquivoA1, kSenhaA1, a1), "");
        sefazteste::GravarPkcs12(sefazteste::Emitir("OUTRA EMPRESA LTDA:99888777000166", -1, 365, &amb.AC()),
                                 amb.Arquivo("outro.pfx"), "x");
        ASSERT_EQ(nfexml::LerPkcs12(amb.Arquivo("outro.pfx"), "x", outroCnpj), "");
        cliente = std::make_unique<quornfe::ClienteSefaz>(sefaz.endereco("homologacao"), a1,
                                                          amb.Arquivo("ac.pem"), 5000);
        sefaz.csc("000001", kCscTeste);
        nfe = NotaDoMotor(900);
        const std::string chave = nfe.substr(nfe.find("Id=\"NFe") + 7, 44);
        // Note 901, denied: a protocol SEFAZ keeps, of a note that cannot be cancelled.
        sefaz.cenarioDaNota(901, CenarioSefaz{.cStat = 110});
        const std::string denegada = NotaDoMotor(901);
        ASSERT_EQ(Ler(cliente->Chamar("NFeAutorizacao4", "nfeAutorizacaoLote", Lote(denegada))).cStat, "110");
        valores = {{"{chave}", chave},
                   {"{chaveDenegada}", denegada.substr(denegada.find("Id=\"NFe") + 7, 44)},
                   {"{chaveOutroCNF}", chave.substr(0, 35) + "20231508" + chave.substr(43)},
                   {"{tpAmb}", "2"}};
    }

    std::string NotaDoMotor(int numero) {
        EnviarTransferencia(m, numero);
        QFile f(QString::fromStdString(m.Enviar("CNFe_GerarXML").at("CNFe_XMLFileName")));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const std::string texto = f.readAll().toStdString();
        return texto.substr(texto.find("<NFe"));
    }

    // The case's document, signed when it is a note or an event, sent to its service; the answer
    // as the engine reads it.
    Lido Enviar(const Caso& c) {
        struct Servico {
            std::string base;
            const char* servico;
            const char* metodo;
            const char* assinado;  // the element signed, nullptr for none
        };
        const std::string consulta =
            std::string("<consSitNFe versao=\"4.00\" xmlns=\"") + kNs +
            "\"><tpAmb>2</tpAmb><xServ>CONSULTAR</xServ><chNFe>{chave}</chNFe></consSitNFe>";
        const std::string recibo = std::string("<consReciNFe versao=\"4.00\" xmlns=\"") + kNs +
                                   "\"><tpAmb>2</tpAmb><nRec>351000000000001</nRec></consReciNFe>";
        const std::map<Documento, Servico> servicos = {
            {Documento::NFe, {nfe, "NFeAutorizacao4", "nfeAutorizacaoLote", "infNFe"}},
            {Documento::NFCe,
             {XmlNFCe(950).toStdString(), "NFeAutorizacao4", "nfeAutorizacaoLote", "infNFe"}},
            {Documento::Cancelamento,
             {Cancelamento("Pedido cancelado: troca &amp; devolução &lt;loja 1&gt;"), "NFeRecepcaoEvento4",
              "nfeRecepcaoEvento", "infEvento"}},
            {Documento::CancelamentoCurto,
             {Cancelamento("CANCELAMENTO"), "NFeRecepcaoEvento4", "nfeRecepcaoEvento", "infEvento"}},
            {Documento::Consulta, {consulta, "NFeConsultaProtocolo4", "nfeConsultaNF", nullptr}},
            {Documento::Recibo, {recibo, "NFeRetAutorizacao4", "nfeRetAutorizacaoLote", nullptr}},
        };
        const Servico& ws = servicos.at(c.documento);
        const bool depois = c.assinatura == Assinatura::AlteradaDepois;
        std::string doc = Trocado(ws.base, depois ? std::vector<Troca>{} : c.trocas, valores);
        if (ws.assinado)
            doc = Assinado(doc, c.assinatura == Assinatura::OutroCnpj ? outroCnpj : a1, ws.assinado);
        if (depois) doc = Trocado(doc, c.trocas, valores);
        if (std::string(ws.servico) == "NFeAutorizacao4") doc = Lote(doc.substr(doc.find("<NFe")));
        sefaz.conferencias(c.conferencias);
        const quornfe::RespostaSoap r = cliente->Chamar(ws.servico, ws.metodo, doc);
        sefaz.conferencias(true);
        EXPECT_EQ(r.erro, "") << "the answer must be legible";
        return Ler(r);
    }
};

TEST_F(RejeicoesSefaz, CadaRegraPorUmDocumentoQueAQuebra) {
    const std::string qr = nfexml::TextoQRCodeV2(kUrlQRCode, [] {
        nfexml::DadosQRCodeV2 d;
        d.chave = ChaveNFCe(950);
        d.ambiente = 2;
        d.idToken = "000001";
        d.csc = kCscTeste;
        return d;
    }());
    const std::string hash = qr.substr(qr.rfind('|') + 1);
    const std::string pChave = "?p=" + ChaveNFCe(950);
    const Caso casos[] = {
        // The documents as their issuers write them pass, and the note is then authorised.
        {"NF-e as the engine writes it", Documento::NFe, {}, 100, "Autorizado o uso da NF-e"},
        {"NFC-e as its issuer writes it", Documento::NFCe, {}, 100, "Autorizado o uso da NF-e"},
        // Before the manual's rules: the message, its signature, its signer, its environment, its key.
        {"a value the schema refuses, with an ampersand",
         Documento::NFe,
         {{"<cEAN>7891234567895</cEAN>", "<cEAN>78&amp;9</cEAN>"}},
         215,
         kEsquema + "cEAN': [facet 'pattern'] The value '78&9' is not accepted by the pattern",
         true},
        {"changed after it was signed",
         Documento::NFe,
         {{"<vNF>160.00", "<vNF>1.00"}},
         297,
         "Rejeição: Assinatura difere do calculado [",
         true,
         Assinatura::AlteradaDepois},
        {"signed by another company's certificate",
         Documento::NFe,
         {},
         213,
         "Rejeição: CNPJ-Base do Emitente difere do CNPJ-Base do Certificado Digital",
         false,
         Assinatura::OutroCnpj},
        {"a production note sent to homologation",
         Documento::NFe,
         {{"<tpAmb>2", "<tpAmb>1"}},
         252,
         "Rejeição: Ambiente informado diverge do Ambiente de recebimento"},
        {"a numeric code other than the key's",
         Documento::NFe,
         {{"<cNF>20231509", "<cNF>20231508"}},
         502,
         "Rejeição: Erro na Chave de Acesso - Campo Id não corresponde à concatenação dos campos "
         "correspondentes"},
        {"a homologation note naming its recipient",
         Documento::NFe,
         {{"<xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL",
           "<xNome>FARMACIA DESTINO LTDA"}},
         598,
         "Rejeição: NF-e emitida em ambiente de homologação com Razão Social do destinatário diferente de "
         "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"},
        // The registry of authorised keys.
        {"the authorised note again", Documento::NFe, {}, 204, "Rejeição: Duplicidade de NF-e [nProt:", true},
        {"another key for the authorised number",
         Documento::NFe,
         {{"Id=\"NFe{chave}", "Id=\"NFe{chaveOutroCNF}"}, {"<cNF>20231509", "<cNF>20231508"}},
         539,
         "Rejeição: Duplicidade de NF-e com diferença na Chave de Acesso [chNFe:",
         true},
        // The QR code of a consumer note.
        {"NFC-e without its QR code",
         Documento::NFCe,
         {{"<infNFeSupl><qrCode><![CDATA[" + qr + "]]></qrCode><urlChave>" +
               "https://www.homologacao.nfce.fazenda.sp.gov.br/consulta</urlChave></infNFeSupl>",
           ""}},
         394,
         "Rejeição: Nota Fiscal sem a informação do QR-Code"},
        // The schema's pattern of a QR code of version 2 leaves no parameter missing or out of
        // hexadecimal: the rules 396 and 400 are met by the schema first.
        {"QR code without its hash",
         Documento::NFCe,
         {{"|" + hash + "]]>", "]]>"}},
         215,
         kEsquema + "qrCode': [facet 'pattern']",
         true},
        {"QR code hash not in hexadecimal",
         Documento::NFCe,
         {{hash, std::string(40, 'Z')}},
         215,
         kEsquema + "qrCode': [facet 'pattern']",
         true},
        {"QR code of another key",
         Documento::NFCe,
         {{pChave, "?p=" + ChaveNFCe(951)}},
         397,
         "Rejeição: Parâmetro do QR-Code divergente da Nota Fiscal: [Param: chAcesso]"},
        {"QR code of version 3",
         Documento::NFCe,
         {{pChave + "|2|2|1|" + hash, pChave + "|3|2"}},
         398,
         "Rejeição: Parâmetro Versão informada no QR-Code diverge do previsto (“2”)"},
        {"QR code of a CSC SEFAZ does not know",
         Documento::NFCe,
         {{pChave + "|2|2|1|", pChave + "|2|2|2|"}},
         462,
         "Rejeição: Parâmetro Código Identificador do CSC no QR-Code não cadastrado na SEFAZ."},
        {"QR code hash of another CSC",
         Documento::NFCe,
         {{hash, hash.substr(0, 39) + (hash.back() == '0' ? "1" : "0")}},
         464,
         "Rejeição: Parâmetro Hash no QR-Code diverge do calculado"},
        // Documents a complementary note or a return refers to.
        {"complementary note without a reference",
         Documento::NFe,
         {{"<finNFe>1", "<finNFe>2"}},
         254,
         "Rejeição: NF-e complementar não possui NF referenciada"},
        {"complementary note referring to two notes",
         Documento::NFe,
         {{"<finNFe>1", "<finNFe>2"}, {"</verProc>", "</verProc>" + kRef + kRef}},
         255,
         "Rejeição: NF-e complementar possui mais de uma NF referenciada"},
        {"return without a reference",
         Documento::NFe,
         {{"<finNFe>1", "<finNFe>4"}},
         321,
         "Rejeição: NF-e de devolução de mercadoria não possui documento fiscal referenciado"},
        // CFOP against the operation.
        {"entry CFOP in an exit note",
         Documento::NFe,
         {{"<CFOP>5152", "<CFOP>1152"}},
         518,
         "Rejeição: CFOP de entrada para NF-e de saída"},
        {"exit CFOP in an entry note",
         Documento::NFe,
         {{"<tpNF>1", "<tpNF>0"}},
         519,
         "Rejeição: CFOP de saída para NF-e de entrada"},
        {"foreign-trade CFOP in an internal operation",
         Documento::NFe,
         {{"<CFOP>5152", "<CFOP>7102"}},
         731,
         "Rejeição: CFOP de operação com Exterior e idDest <> 3"},
        {"interstate CFOP in an internal operation",
         Documento::NFe,
         {{"<CFOP>5152", "<CFOP>6152"}},
         732,
         "Rejeição: CFOP de operação interestadual e idDest <> 2"},
        {"internal CFOP in an interstate operation",
         Documento::NFe,
         {{"<idDest>1", "<idDest>2"}},
         733,
         "Rejeição: CFOP de operação interna e idDest <> 1"},
        {"NFC-e with a transfer CFOP",
         Documento::NFCe,
         {{"<CFOP>5102", "<CFOP>5152"}},
         725,
         "Rejeição: NFC-e com CFOP inválido"},
        // Item values.
        {"item value two cents off quantity times unit value",
         Documento::NFe,
         {{"<vUnCom>10</vUnCom>", "<vUnCom>10.002</vUnCom>"}},
         629,
         "Rejeição: Valor do Produto difere do produto Valor Unitário de Comercialização e Quantidade "
         "Comercial "
         "[nItem: 1]"},
        {"item value off the taxable quantity and unit value",
         Documento::NFe,
         {{"<qTrib>6</qTrib><vUnTrib>10</vUnTrib>", "<qTrib>6</qTrib><vUnTrib>9.99</vUnTrib>"}},
         630,
         "Rejeição: Valor do Produto difere do produto Valor Unitário de Tributação e Quantidade Tributável "
         "[nItem: 2]"},
        // Each total against its items, and the note's total.
        {"vBC",
         Documento::NFe,
         {{"<vBC>100.00</vBC><vICMS>18.00</vICMS><vICMSDeson>",
           "<vBC>99.00</vBC><vICMS>18.00</vICMS><vICMSDeson>"}},
         531,
         "Rejeição: Total da BC ICMS difere do somatório dos itens"},
        {"vICMS",
         Documento::NFe,
         {{"<vICMS>18.00</vICMS><vICMSDeson>", "<vICMS>17.00</vICMS><vICMSDeson>"}},
         532,
         "Rejeição: Total do ICMS difere do somatório dos itens"},
        {"vICMSDeson",
         Documento::NFe,
         {{"<vICMSDeson>0.00", "<vICMSDeson>1.00"}},
         795,
         "Rejeição: Total do ICMS desonerado difere do somatório dos itens"},
        {"vFCPUFDest",
         Documento::NFe,
         {{"<vICMSDeson>0.00</vICMSDeson>", "<vICMSDeson>0.00</vICMSDeson><vFCPUFDest>1.00</vFCPUFDest>"}},
         798,
         "Rejeição: Valor total do ICMS relativo Fundo de Combate à Pobreza (FCP) da UF de destino difere do "
         "somatório do valor dos itens"},
        {"vICMSUFDest",
         Documento::NFe,
         {{"<vICMSDeson>0.00</vICMSDeson>", "<vICMSDeson>0.00</vICMSDeson><vICMSUFDest>1.00</vICMSUFDest>"}},
         799,
         "Rejeição: Valor total do ICMS Interestadual da UF de destino difere do somatório dos itens"},
        {"vICMSUFRemet",
         Documento::NFe,
         {{"<vICMSDeson>0.00</vICMSDeson>",
           "<vICMSDeson>0.00</vICMSDeson><vICMSUFRemet>1.00</vICMSUFRemet>"}},
         800,
         "Rejeição: Valor total do ICMS Interestadual da UF do remetente difere do somatório dos itens"},
        {"vFCP",
         Documento::NFe,
         {{"<vFCP>2.00</vFCP><vBCST>", "<vFCP>0.00</vFCP><vBCST>"}},
         861,
         "Rejeição: Total do FCP difere do somatório dos itens"},
        {"vBCST",
         Documento::NFe,
         {{"<vBCST>0.00", "<vBCST>1.00"}},
         533,
         "Rejeição: Total da BC ICMS-ST difere do somatório dos itens"},
        {"vST",
         Documento::NFe,
         {{"<vST>0.00", "<vST>1.00"}},
         534,
         "Rejeição: Total do ICMS-ST difere do somatório dos itens"},
        {"vFCPST",
         Documento::NFe,
         {{"<vFCPST>0.00", "<vFCPST>1.00"}},
         862,
         "Rejeição: Total do FCP ST difere do somatório dos itens"},
        {"vFCPSTRet",
         Documento::NFe,
         {{"<vFCPSTRet>1.00</vFCPSTRet><vProd>", "<vFCPSTRet>0.00</vFCPSTRet><vProd>"}},
         859,
         "Rejeição: Total do FCP retido anteriormente por Substituição Tributária difere do somatório dos "
         "itens"},
        {"vProd",
         Documento::NFe,
         {{"<vProd>160.00", "<vProd>150.00"}},
         564,
         "Rejeição: Total do Produto / Serviço difere do somatório dos itens"},
        {"vFrete",
         Documento::NFe,
         {{"<vFrete>0.00", "<vFrete>1.00"}},
         535,
         "Rejeição: Total do Frete difere do somatório dos itens"},
        {"vSeg",
         Documento::NFe,
         {{"<vSeg>0.00", "<vSeg>1.00"}},
         536,
         "Rejeição: Total do Seguro difere do somatório dos itens"},
        {"vDesc",
         Documento::NFe,
         {{"<vDesc>0.00", "<vDesc>1.00"}},
         537,
         "Rejeição: Total do Desconto difere do somatório dos itens"},
        {"vII",
         Documento::NFe,
         {{"<vII>0.00", "<vII>1.00"}},
         601,
         "Rejeição: Total do II difere do somatório dos itens"},
        {"vIPI",
         Documento::NFe,
         {{"<vIPI>0.00", "<vIPI>1.00"}},
         538,
         "Rejeição: Total do IPI difere do somatório dos itens"},
        {"vIPIDevol",
         Documento::NFe,
         {{"<vIPIDevol>0.00", "<vIPIDevol>1.00"}},
         863,
         "Rejeição: Total do IPI devolvido difere do somatório dos itens"},
        {"vPIS",
         Documento::NFe,
         {{"<vPIS>1.65</vPIS><vCOFINS>", "<vPIS>0.00</vPIS><vCOFINS>"}},
         602,
         "Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ICMS"},
        {"vCOFINS",
         Documento::NFe,
         {{"<vCOFINS>7.60</vCOFINS><vOutro>", "<vCOFINS>0.00</vCOFINS><vOutro>"}},
         603,
         "Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ICMS"},
        {"vOutro",
         Documento::NFe,
         {{"<vOutro>0.00", "<vOutro>1.00"}},
         604,
         "Rejeição: Total do vOutro difere do somatório dos itens"},
        {"vTotTrib",
         Documento::NFe,
         {{"</vNF>", "</vNF><vTotTrib>1.00</vTotTrib>"}},
         685,
         "Rejeição: Total do Valor Aproximado dos Tributos difere do somatório dos itens"},
        {"vNF", Documento::NFe, {{"<vNF>160.00", "<vNF>161.00"}}, 610, kTotalNF},
        // Payments.
        {"NF-e paid below its total",
         Documento::NFe,
         {{"<tPag>90</tPag><vPag>0.00", "<tPag>15</tPag><vPag>100.00"}},
         865,
         "Rejeição: Total dos pagamentos menor que o total da nota"},
        {"NFC-e paid below its total",
         Documento::NFCe,
         {{"<vPag>10.00", "<vPag>9.00"}},
         865,
         "Rejeição: Total dos pagamentos menor que o total da nota"},
        {"return paid in cash",
         Documento::NFe,
         {{"<finNFe>1", "<finNFe>4"},
          {"</verProc>", "</verProc>" + kRef},
          {"<tPag>90</tPag><vPag>0.00", "<tPag>01</tPag><vPag>160.00"}},
         871,
         "Rejeição: O campo Meio de Pagamento deve ser preenchido com a opção Sem Pagamento"},
        {"paid above the total without change",
         Documento::NFCe,
         {{"<vPag>10.00", "<vPag>20.00"}},
         866,
         "Rejeição: Ausência de troco quando o valor dos pagamentos informados for maior que o total da "
         "nota"},
        {"change that is not payments minus total",
         Documento::NFCe,
         {{"<vPag>10.00</vPag></detPag>", "<vPag>20.00</vPag></detPag><vTroco>9.00</vTroco>"}},
         869,
         "Rejeição: Valor do troco incorreto"},
        // The cancellation of the authorised note.
        {"justification of 12 characters (the stand-in's own rule)",
         Documento::CancelamentoCurto,
         {},
         215,
         "Rejeição: Falha no schema XML [xJust: 12 caracteres, o leiaute pede de 15 a 255]",
         false,
         Assinatura::A1,
         false},
        {"cancellation changed after it was signed",
         Documento::Cancelamento,
         {{"Pedido", "Pedida"}},
         297,
         "Rejeição: Assinatura difere do calculado [",
         true,
         Assinatura::AlteradaDepois},
        {"cancellation signed by another company's certificate",
         Documento::Cancelamento,
         {},
         213,
         "Rejeição: CNPJ-Base do Emitente difere do CNPJ-Base do Certificado Digital",
         false,
         Assinatura::OutroCnpj},
        {"cancellation in production sent to homologation",
         Documento::Cancelamento,
         {{"<tpAmb>{tpAmb}", "<tpAmb>1"}},
         252,
         "Rejeição: Ambiente informado diverge do Ambiente de recebimento"},
        {"cancellation of a key SEFAZ does not have",
         Documento::Cancelamento,
         {{"{chave}01", "{chaveOutroCNF}01"}, {"<chNFe>{chave}", "<chNFe>{chaveOutroCNF}"}},
         217,
         "Rejeição: NF-e não consta na base de dados da SEFAZ"},
        {"cancellation of a denied note",
         Documento::Cancelamento,
         {{"{chave}01", "{chaveDenegada}01"}, {"<chNFe>{chave}", "<chNFe>{chaveDenegada}"}},
         205,
         "Rejeição: NF-e está denegada na base de dados da SEFAZ"},
        {"cancellation under another protocol",
         Documento::Cancelamento,
         {{"<nProt>{nProt}", "<nProt>135000000000001"}},
         222,
         "Rejeição: Protocolo de Autorização de Uso difere do cadastrado"},
        {"cancellation of the authorised note",
         Documento::Cancelamento,
         {},
         135,
         "Evento registrado e vinculado a NF-e"},
        {"the same cancellation again",
         Documento::Cancelamento,
         {},
         573,
         "Rejeição: Duplicidade de Evento [nProt:",
         true},
        // The queries: a key and a batch SEFAZ does not have.
        {"protocol of a key SEFAZ does not have",
         Documento::Consulta,
         {{"{chave}", "{chaveOutroCNF}"}},
         217,
         "Rejeição: NF-e não consta na base de dados da SEFAZ"},
        {"result of a batch SEFAZ never received",
         Documento::Recibo,
         {},
         106,
         "Rejeição: Lote não localizado"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Lido r = Enviar(c);
        EXPECT_EQ(r.cStat, std::to_string(c.cStat)) << r.xMotivo;
        if (c.inicio)
            EXPECT_EQ(r.xMotivo.substr(0, c.motivo.size()), c.motivo);
        else
            EXPECT_EQ(r.xMotivo, c.motivo);
        // The note authorised is the one the cancellations name.
        if (c.cStat == 100 && c.documento == Documento::NFe) valores["{nProt}"] = r.nProt;
    }
}

// The texts that XML escapes reach the module whole: the note taken from a file by the engine
// (CNFe_LerXML signs it again), sent by CNFe_EnviarNFe, and SEFAZ's code and text read from the
// engine's reply as the module reads them.
TEST_F(RejeicoesSefaz, TextosQueOXmlEscapaChegamInteirosAoModulo) {
    const struct {
        Troca troca;
        const char* codigo;
        std::string mensagem;  // its beginning
    } casos[] = {
        {{"<CFOP>5152", "<CFOP>7102"}, "731", "Rejeição: CFOP de operação com Exterior e idDest <> 3"},
        {{"<CFOP>5152", "<CFOP>6152"}, "732", "Rejeição: CFOP de operação interestadual e idDest <> 2"},
        {{"<idDest>1", "<idDest>2"}, "733", "Rejeição: CFOP de operação interna e idDest <> 1"},
        {{"<cEAN>7891234567895</cEAN>", "<cEAN>78&amp;9</cEAN>"},
         "215",
         kEsquema + "cEAN': [facet 'pattern'] The value '78&9' is not accepted"},
    };
    const std::string arquivo = amb.Arquivo("quebrada.xml");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        QFile f(QString::fromStdString(arquivo));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray::fromStdString(Trocado(nfe, {c.troca}, valores)));
        f.close();
        ASSERT_EQ(m.Enviar("CNFe_LerXML", {{"CNFe_PathXML", arquivo}}).at("CNFe_Retorno_ShortString"), "");
        const auto r = m.Enviar("CNFe_EnviarNFe");
        EXPECT_EQ(r.at("CNFe_Retorno_ShortString"), "");
        EXPECT_EQ(r.at("CNFe_CodigoMensagem"), c.codigo);
        EXPECT_EQ(r.at("CNFe_Mensagem").substr(0, c.mensagem.size()), c.mensagem);
    }
}

// The stand-in as a program (scripts/run) checks an NFC-e's QR code against the CSC it is given: a
// code hashed with another CSC is refused.
TEST_F(RejeicoesSefaz, ProgramaConfereOQRCodeComOCscRecebido) {
    QProcess programa;
    programa.start(qEnvironmentVariable("MRQ415_BUILD_DIR") + "/program/sefaz_nfe",
                   {QString::fromStdString(amb.Pasta()), "--csc", "000001", "OUTRO-CSC-0002"});
    ASSERT_TRUE(programa.waitForReadyRead(10000));
    const int porta = programa.readLine().trimmed().toInt();
    ASSERT_GT(porta, 0);
    quornfe::ClienteSefaz outro("https://localhost:" + std::to_string(porta) + "/homologacao/", a1,
                                amb.Arquivo("ac.pem"), 5000);
    const std::string nfce = Assinado(XmlNFCe(960).toStdString(), a1, "infNFe");
    const quornfe::RespostaSoap r =
        outro.Chamar("NFeAutorizacao4", "nfeAutorizacaoLote", Lote(nfce.substr(nfce.find("<NFe"))));
    programa.terminate();
    programa.waitForFinished(5000);
    ASSERT_EQ(r.erro, "");
    EXPECT_EQ(Ler(r).cStat, "464") << Ler(r).xMotivo;
}

}  // namespace teste_sefaz_rejeicoes
