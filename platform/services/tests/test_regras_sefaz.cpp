// The taxpayer manual's validation rules as the SEFAZ stand-in applies them: one document per rule
// that breaks it (and the documents that a rule's tolerance or exception lets pass), the length of
// an event's justification, and the QR code of a consumer note against the worked examples of the
// NFC-e QR code manual.

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engines/nfe/Xml.h"
#include "platform/services/sefaz/RegrasSefaz.h"

using mrqservices::Rejeicao;

namespace {

// A transfer of two items: CST 00 with FCP and freight 0.01, CST 60 with FCP-ST withheld before and
// freight 0.02. Every total is the sum of its items and vNF the sum of its parts.
const std::string kNFe =
    "<infNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\" Id=\"NFe1\"><ide><cUF>35</cUF>"
    "<mod>55</mod><tpNF>1</tpNF><idDest>1</idDest><tpEmis>1</tpEmis><tpAmb>2</tpAmb><finNFe>1</finNFe></ide>"
    "<det nItem=\"1\"><prod><CFOP>5152</CFOP><qCom>10.0000</qCom><vUnCom>10.0000000000</vUnCom>"
    "<vProd>100.00</vProd><qTrib>10.0000</qTrib><vUnTrib>10.0000000000</vUnTrib><vFrete>0.01</vFrete>"
    "<indTot>1</indTot></prod><imposto><ICMS><ICMS00><orig>0</orig><CST>00</CST><vBC>100.00</vBC>"
    "<vICMS>18.00</vICMS><vFCP>2.00</vFCP></ICMS00></ICMS><PIS><PISAliq><CST>01</CST><vPIS>1.65</vPIS>"
    "</PISAliq></PIS><COFINS><COFINSAliq><CST>01</CST><vCOFINS>7.60</vCOFINS></COFINSAliq></COFINS></imposto>"
    "</det>"
    "<det nItem=\"2\"><prod><CFOP>5409</CFOP><qCom>6.0000</qCom><vUnCom>10.0000000000</vUnCom>"
    "<vProd>60.00</vProd><qTrib>6.0000</qTrib><vUnTrib>10.0000000000</vUnTrib><vFrete>0.02</vFrete>"
    "<indTot>1</indTot></prod><imposto><ICMS><ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>50.00</vBCSTRet>"
    "<vICMSSTRet>4.00</vICMSSTRet><vBCFCPSTRet>50.00</vBCFCPSTRet><pFCPSTRet>2.0000</pFCPSTRet>"
    "<vFCPSTRet>1.00</vFCPSTRet></ICMS60></ICMS><PIS><PISNT><CST>04</CST></PISNT></PIS><COFINS><COFINSNT>"
    "<CST>04</CST></COFINSNT></COFINS></imposto></det>"
    "<total><ICMSTot><vBC>100.00</vBC><vICMS>18.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>2.00</vFCP>"
    "<vFCPUFDest>0.00</vFCPUFDest><vICMSUFDest>0.00</vICMSUFDest><vICMSUFRemet>0.00</vICMSUFRemet>"
    "<vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>1.00</vFCPSTRet><vProd>160.00</vProd>"
    "<vFrete>0.03</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI>"
    "<vIPIDevol>0.00</vIPIDevol><vPIS>1.65</vPIS><vCOFINS>7.60</vCOFINS><vOutro>0.00</vOutro>"
    "<vNF>160.03</vNF><vTotTrib>0.00</vTotTrib></ICMSTot></total>"
    "<pag><detPag><tPag>90</tPag><vPag>0.00</vPag></detPag></pag></infNFe>";

// A consumer note of 10.00 paid with 20.00 in cash, 10.00 of change.
const std::string kNFCe =
    "<infNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\" Id=\"NFe2\"><ide><cUF>35</cUF>"
    "<mod>65</mod><tpNF>1</tpNF><idDest>1</idDest><tpEmis>1</tpEmis><tpAmb>2</tpAmb><finNFe>1</finNFe></ide>"
    "<det nItem=\"1\"><prod><CFOP>5102</CFOP><qCom>1.0000</qCom><vUnCom>10.00</vUnCom><vProd>10.00</vProd>"
    "<qTrib>1.0000</qTrib><vUnTrib>10.00</vUnTrib><indTot>1</indTot></prod><imposto><ICMS><ICMSSN102>"
    "<orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS><PIS><PISNT><CST>07</CST></PISNT></PIS><COFINS>"
    "<COFINSNT><CST>07</CST></COFINSNT></COFINS></imposto></det>"
    "<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP>"
    "<vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>10.00</vProd>"
    "<vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI>"
    "<vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro>"
    "<vNF>10.00</vNF></ICMSTot></total>"
    "<pag><detPag><tPag>01</tPag><vPag>20.00</vPag></detPag><vTroco>10.00</vTroco></pag></infNFe>";

using Troca = std::pair<std::string, std::string>;

// `base` with each first occurrence of a pair's text replaced.
std::string Alterado(std::string base, const std::vector<Troca>& trocas) {
    for (const auto& [de, para] : trocas) {
        const size_t p = base.find(de);
        EXPECT_NE(p, std::string::npos) << de;
        if (p != std::string::npos) base.replace(p, de.size(), para);
    }
    return base;
}

using Doc = std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)>;

Doc Ler(const std::string& xml) {
    return Doc(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, "UTF-8", 0), xmlFreeDoc);
}

Rejeicao Regras(const std::string& xml) {
    const Doc doc = Ler(xml);
    EXPECT_NE(doc, nullptr);
    return doc ? mrqservices::RegrasDaNota(xmlDocGetRootElement(doc.get())) : Rejeicao{-1, ""};
}

const std::string kRef = "<NFref><refNFe>35261211222333000181550010000001001000001001</refNFe></NFref>";

// kNFe with 5.00 of ICMS relief on item 1, its mark `indicador` ("" for none) and vNF `vNF`.
std::vector<Troca> Desonerado(const std::string& indicador, const std::string& vNF,
                              std::vector<Troca> mais = {}) {
    const std::string marca = indicador.empty() ? "" : "<indDeduzDeson>" + indicador + "</indDeduzDeson>";
    std::vector<Troca> t = {{"<vFCP>2.00</vFCP></ICMS00>",
                             "<vFCP>2.00</vFCP><vICMSDeson>5.00</vICMSDeson>" + marca + "</ICMS00>"},
                            {"<vICMSDeson>0.00", "<vICMSDeson>5.00"},
                            {"<vNF>160.03", "<vNF>" + vNF}};
    t.insert(t.end(), mais.begin(), mais.end());
    return t;
}

}  // namespace

TEST(RegrasSefaz, OneDocumentPerRule) {
    struct Caso {
        const char* nome;
        const std::string& base;
        std::vector<Troca> trocas;
        int cStat;
        const char* motivo;  // "" for an accepted document
    } casos[] = {
        {"NF-e as the manual wants it", kNFe, {}, 0, ""},
        {"NFC-e as the manual wants it", kNFCe, {}, 0, ""},
        // Referenced documents.
        {"complementary note without a reference",
         kNFe,
         {{"<finNFe>1", "<finNFe>2"}},
         254,
         "Rejeição: NF-e complementar não possui NF referenciada"},
        {"complementary note referring to two notes",
         kNFe,
         {{"<finNFe>1</finNFe>", "<finNFe>2</finNFe>" + kRef + kRef}},
         255,
         "Rejeição: NF-e complementar possui mais de uma NF referenciada"},
        {"complementary note referring to one note",
         kNFe,
         {{"<finNFe>1</finNFe>", "<finNFe>2</finNFe>" + kRef}},
         0,
         ""},
        {"return without a reference",
         kNFe,
         {{"<finNFe>1", "<finNFe>4"}},
         321,
         "Rejeição: NF-e de devolução de mercadoria não possui documento fiscal referenciado"},
        {"return with its reference", kNFe, {{"<finNFe>1</finNFe>", "<finNFe>4</finNFe>" + kRef}}, 0, ""},
        {"entry of a buyer's return (CFOP 1202) without a reference: the table names no exception",
         kNFe,
         {{"<finNFe>1", "<finNFe>4"},
          {"<tpNF>1", "<tpNF>0"},
          {"<CFOP>5152", "<CFOP>1202"},
          {"<CFOP>5409", "<CFOP>1202"}},
         321,
         "Rejeição: NF-e de devolução de mercadoria não possui documento fiscal referenciado"},
        // CFOP against the operation.
        {"entry CFOP in an exit note",
         kNFe,
         {{"<CFOP>5152", "<CFOP>1152"}},
         518,
         "Rejeição: CFOP de entrada para NF-e de saída"},
        {"exit CFOP in an entry note",
         kNFe,
         {{"<tpNF>1", "<tpNF>0"}},
         519,
         "Rejeição: CFOP de saída para NF-e de entrada"},
        {"foreign-trade CFOP in an internal operation",
         kNFe,
         {{"<CFOP>5152", "<CFOP>7102"}},
         731,
         "Rejeição: CFOP de operação com Exterior e idDest <> 3"},
        {"interstate CFOP in an internal operation",
         kNFe,
         {{"<CFOP>5152", "<CFOP>6152"}},
         732,
         "Rejeição: CFOP de operação interestadual e idDest <> 2"},
        {"internal CFOP in an interstate operation",
         kNFe,
         {{"<idDest>1", "<idDest>2"}},
         733,
         "Rejeição: CFOP de operação interna e idDest <> 1"},
        // Items.
        {"item value two cents off quantity times unit value",
         kNFe,
         {{"<vUnCom>10.0000000000", "<vUnCom>10.0020000000"}},
         629,
         "Rejeição: Valor do Produto difere do produto Valor Unitário de Comercialização e Quantidade "
         "Comercial "
         "[nItem: 1]"},
        {"item value one cent off: within the tolerance",
         kNFe,
         {{"<vUnCom>10.0000000000", "<vUnCom>10.001"}},
         0,
         ""},
        {"a return's item value is not judged against quantity times unit value",
         kNFe,
         {{"<finNFe>1</finNFe>", "<finNFe>4</finNFe>" + kRef},
          {"<vUnCom>10.0000000000", "<vUnCom>10.0020000000"}},
         0,
         ""},
        {"item value against the taxable quantity and unit value",
         kNFe,
         {{"<vUnTrib>10.0000000000</vUnTrib><vFrete>0.02", "<vUnTrib>9.99</vUnTrib><vFrete>0.02"}},
         630,
         "Rejeição: Valor do Produto difere do produto Valor Unitário de Tributação e Quantidade Tributável "
         "[nItem: 2]"},
        // Totals against the items.
        {"vBC",
         kNFe,
         {{"<vBC>100.00</vBC><vICMS>18.00</vICMS><vICMSDeson>",
           "<vBC>99.00</vBC><vICMS>18.00</vICMS><vICMSDeson>"}},
         531,
         "Rejeição: Total da BC ICMS difere do somatório dos itens"},
        {"vICMS",
         kNFe,
         {{"<vICMS>18.00</vICMS><vICMSDeson>", "<vICMS>17.00</vICMS><vICMSDeson>"}},
         532,
         "Rejeição: Total do ICMS difere do somatório dos itens"},
        {"vICMSDeson",
         kNFe,
         {{"<vICMSDeson>0.00", "<vICMSDeson>1.00"}},
         795,
         "Rejeição: Total do ICMS desonerado difere do somatório dos itens"},
        {"vFCP",
         kNFe,
         {{"<vFCP>2.00</vFCP><vFCPUFDest>", "<vFCP>0.00</vFCP><vFCPUFDest>"}},
         861,
         "Rejeição: Total do FCP difere do somatório dos itens"},
        {"vFCPUFDest",
         kNFe,
         {{"<vFCPUFDest>0.00", "<vFCPUFDest>1.00"}},
         798,
         "Rejeição: Valor total do ICMS relativo Fundo de Combate à Pobreza (FCP) da UF de destino difere do "
         "somatório do valor dos itens"},
        {"vICMSUFDest",
         kNFe,
         {{"<vICMSUFDest>0.00", "<vICMSUFDest>1.00"}},
         799,
         "Rejeição: Valor total do ICMS Interestadual da UF de destino difere do somatório dos itens"},
        {"vICMSUFRemet",
         kNFe,
         {{"<vICMSUFRemet>0.00", "<vICMSUFRemet>1.00"}},
         800,
         "Rejeição: Valor total do ICMS Interestadual da UF do remetente difere do somatório dos itens"},
        {"vBCST",
         kNFe,
         {{"<vBCST>0.00", "<vBCST>1.00"}},
         533,
         "Rejeição: Total da BC ICMS-ST difere do somatório dos itens"},
        {"vST",
         kNFe,
         {{"<vST>0.00", "<vST>1.00"}},
         534,
         "Rejeição: Total do ICMS-ST difere do somatório dos itens"},
        {"vFCPST",
         kNFe,
         {{"<vFCPST>0.00", "<vFCPST>1.00"}},
         862,
         "Rejeição: Total do FCP ST difere do somatório dos itens"},
        {"vFCPSTRet: the item's 1.00 and a total of 0.00",
         kNFe,
         {{"<vFCPSTRet>1.00</vFCPSTRet><vProd>", "<vFCPSTRet>0.00</vFCPSTRet><vProd>"}},
         859,
         "Rejeição: Total do FCP retido anteriormente por Substituição Tributária difere do somatório dos "
         "itens"},
        {"vProd",
         kNFe,
         {{"<vProd>160.00", "<vProd>150.00"}},
         564,
         "Rejeição: Total do Produto / Serviço difere do somatório dos itens"},
        {"vFrete: items' freight rounded apart from the total's",
         kNFe,
         {{"<vFrete>0.03", "<vFrete>0.02"}},
         535,
         "Rejeição: Total do Frete difere do somatório dos itens"},
        {"vSeg",
         kNFe,
         {{"<vSeg>0.00", "<vSeg>1.00"}},
         536,
         "Rejeição: Total do Seguro difere do somatório dos itens"},
        {"vDesc",
         kNFe,
         {{"<vDesc>0.00", "<vDesc>1.00"}},
         537,
         "Rejeição: Total do Desconto difere do somatório dos itens"},
        {"vII",
         kNFe,
         {{"<vII>0.00", "<vII>1.00"}},
         601,
         "Rejeição: Total do II difere do somatório dos itens"},
        {"vIPI",
         kNFe,
         {{"<vIPI>0.00", "<vIPI>1.00"}},
         538,
         "Rejeição: Total do IPI difere do somatório dos itens"},
        {"vIPIDevol",
         kNFe,
         {{"<vIPIDevol>0.00", "<vIPIDevol>1.00"}},
         863,
         "Rejeição: Total do IPI devolvido difere do somatório dos itens"},
        {"vPIS",
         kNFe,
         {{"<vPIS>1.65</vPIS><vCOFINS>", "<vPIS>0.00</vPIS><vCOFINS>"}},
         602,
         "Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ICMS"},
        {"vCOFINS",
         kNFe,
         {{"<vCOFINS>7.60</vCOFINS><vOutro>", "<vCOFINS>0.00</vCOFINS><vOutro>"}},
         603,
         "Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ICMS"},
        {"vOutro",
         kNFe,
         {{"<vOutro>0.00", "<vOutro>1.00"}},
         604,
         "Rejeição: Total do vOutro difere do somatório dos itens"},
        {"vTotTrib",
         kNFe,
         {{"<vTotTrib>0.00", "<vTotTrib>1.00"}},
         685,
         "Rejeição: Total do Valor Aproximado dos Tributos difere do somatório dos itens"},
        // The note's total.
        {"vNF 0.97 above its parts",
         kNFe,
         {{"<vNF>160.03", "<vNF>161.00"}},
         610,
         "Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF."},
        {"vNF 0.51 below its parts",
         kNFe,
         {{"<vNF>160.03", "<vNF>159.52"}},
         610,
         "Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF."},
        {"vNF within the manual's R$ 0.50", kNFe, {{"<vNF>160.03", "<vNF>160.53"}}, 0, ""},
        // ICMS relief (5.00 on item 1) and the note's total, by the item's indDeduzDeson.
        {"relief marked deducted and subtracted from vNF", kNFe, Desonerado("1", "155.03"), 0, ""},
        {"relief marked kept and left in vNF", kNFe, Desonerado("0", "160.03"), 0, ""},
        {"relief without the mark left in vNF", kNFe, Desonerado("", "160.03"), 0, ""},
        {"relief marked deducted but left in vNF", kNFe, Desonerado("1", "160.03"), 610,
         "Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF."},
        {"relief marked kept but subtracted from vNF", kNFe, Desonerado("0", "155.03"), 610,
         "Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF."},
        {"relief without the mark subtracted from vNF", kNFe, Desonerado("", "155.03"), 610,
         "Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF."},
        {"layout 3.10 has no mark: relief subtracted", kNFe,
         Desonerado("", "155.03", {{"versao=\"4.00\"", "versao=\"3.10\""}}), 0, ""},
        {"layout 3.10 has no mark: relief left in", kNFe,
         Desonerado("", "160.03", {{"versao=\"4.00\"", "versao=\"3.10\""}}), 0, ""},
        // Payments of a consumer note.
        {"payments below the total",
         kNFCe,
         {{"<vPag>20.00</vPag></detPag><vTroco>10.00</vTroco>", "<vPag>9.00</vPag></detPag>"}},
         865,
         "Rejeição: Total dos pagamentos menor que o total da nota"},
        {"payments above the total without change",
         kNFCe,
         {{"<vTroco>10.00</vTroco>", ""}},
         866,
         "Rejeição: Ausência de troco quando o valor dos pagamentos informados for maior que o total da "
         "nota"},
        {"change that is not payments minus total",
         kNFCe,
         {{"<vTroco>10.00", "<vTroco>9.00"}},
         869,
         "Rejeição: Valor do troco incorreto"},
        {"exact payment without change",
         kNFCe,
         {{"<vPag>20.00</vPag></detPag><vTroco>10.00</vTroco>", "<vPag>10.00</vPag></detPag>"}},
         0,
         ""},
        {"NF-e paid below its total",
         kNFe,
         {{"<tPag>90</tPag><vPag>0.00", "<tPag>15</tPag><vPag>100.00"}},
         865,
         "Rejeição: Total dos pagamentos menor que o total da nota"},
        {"NF-e paid in full", kNFe, {{"<tPag>90</tPag><vPag>0.00", "<tPag>15</tPag><vPag>160.03"}}, 0, ""},
        {"return paid by a bank slip",
         kNFe,
         {{"<finNFe>1</finNFe>", "<finNFe>4</finNFe>" + kRef},
          {"<tPag>90</tPag><vPag>0.00", "<tPag>15</tPag><vPag>160.03"}},
         871,
         "Rejeição: O campo Meio de Pagamento deve ser preenchido com a opção Sem Pagamento"},
        {"adjustment with another payment beside no payment",
         kNFe,
         {{"<finNFe>1", "<finNFe>3"},
          {"<detPag><tPag>90</tPag><vPag>0.00</vPag></detPag>",
           "<detPag><tPag>90</tPag><vPag>0.00</vPag></detPag><detPag><tPag>01</tPag><vPag>1.00</vPag></"
           "detPag>"}},
         871,
         "Rejeição: O campo Meio de Pagamento deve ser preenchido com a opção Sem Pagamento"},
        {"return without payment is not held to its total",
         kNFe,
         {{"<finNFe>1</finNFe>", "<finNFe>4</finNFe>" + kRef}},
         0,
         ""},
        // The CFOPs of a consumer note.
        {"NFC-e with a transfer CFOP",
         kNFCe,
         {{"<CFOP>5102", "<CFOP>5152"}},
         725,
         "Rejeição: NFC-e com CFOP inválido"},
        {"NFC-e of goods under tax substitution", kNFCe, {{"<CFOP>5102", "<CFOP>5405"}}, 0, ""},
        {"NFC-e of a service under ISSQN", kNFCe, {{"<CFOP>5102", "<CFOP>5933"}}, 0, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Rejeicao r = Regras(Alterado(c.base, c.trocas));
        EXPECT_EQ(r.cStat, c.cStat) << r.xMotivo;
        EXPECT_EQ(r.xMotivo, c.motivo);
    }
}

// A cancellation's justification has 15 to 255 characters, counted as characters, not bytes.
TEST(RegrasSefaz, JustificationOfAnEvent) {
    const struct {
        std::string xJust;
        int cStat;
    } casos[] = {
        {"CANCELAMENTO", 215},     // 12
        {"Erro de digitacao", 0},  // 17
        {"Operação anula", 215},   // 14 characters, 16 bytes
        {"Operação anulada", 0},   // 16 characters
        {std::string(255, 'x'), 0}, {std::string(256, 'x'), 215},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.xJust);
        const Doc doc = Ler(
            "<infEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpEvento>110111</tpEvento><detEvento "
            "versao=\"1.00\"><descEvento>Cancelamento</descEvento><nProt>135260000000001</nProt><xJust>" +
            c.xJust + "</xJust></detEvento></infEvento>");
        ASSERT_NE(doc, nullptr);
        const Rejeicao r = mrqservices::RegrasDoEvento(xmlDocGetRootElement(doc.get()));
        EXPECT_EQ(r.cStat, c.cStat) << r.xMotivo;
        if (c.cStat) {
            EXPECT_EQ(r.xMotivo.rfind("Rejeição: Falha no schema XML [xJust: ", 0), 0u) << r.xMotivo;
        }
    }
}

// The QR code of version 2 checked against the note: the manual's two worked examples pass, and
// each parameter that disagrees with the note is named.
TEST(RegrasSefaz, QRCodeAgainstTheManualsExamples) {
    const std::string url = "http://www.sefazexemplo.gov.br/nfce/qrcode?p=";
    const std::map<std::string, std::string> cscs = {{"1", "SEU-CODIGO-CSC-CONTRIBUINTE-36-CARACTERES"}};
    const mrqservices::NotaDoQRCode online{
        "28170800156225000131650110000151341562040824", "1", "1", "", "", ""};
    const mrqservices::NotaDoQRCode offline{"28170800156225000131650110000151349562040824",
                                            "1",
                                            "9",
                                            "2017-08-02T10:30:05-03:00",
                                            "60.90",
                                            "yzGYhUx1/XYYzksWB+fPR3Qc50c="};
    const std::string exemploOnline =
        "28170800156225000131650110000151341562040824|2|1|1|DC6AE2C2B9A992BE59679AC365E29922DE6B7511";
    const std::string digVal = "797a4759685578312f5859597a6b7357422b6650523351633530633d";
    const std::string exemploOffline = "28170800156225000131650110000151349562040824|2|1|02|60.90|" + digVal +
                                       "|1|4615A93BB0D7C4E780F8D30EE77EDD5BA55C7D66";
    const auto trocado = [](std::string t, const std::string& de, const std::string& para) {
        return t.replace(t.find(de), de.size(), para);
    };
    const std::string divergente = "Rejeição: Parâmetro do QR-Code divergente da Nota Fiscal: [Param: ";
    const struct {
        const char* nome;
        const mrqservices::NotaDoQRCode& nota;
        std::string parametros;
        int cStat;
        std::string motivo;
    } casos[] = {
        {"manual's online example", online, exemploOnline, 0, ""},
        {"manual's offline example", offline, exemploOffline, 0, ""},
        {"hash in lower case", online, trocado(exemploOnline, "DC6AE2C2B9A9", "dc6ae2c2b9a9"), 0, ""},
        // The digest value in upper-case hexadecimal, hashed as written: SEFAZ's own conversion
        // (lower case, as the manual's) gives another hash.
        {"offline digest value in upper case", offline,
         "28170800156225000131650110000151349562040824|2|1|02|60.90|"
         "797A4759685578312F5859597A6B7357422B66505233516"
         "33530633D|1|1508CAC15872FB2F0BDAED692C25E02E7B590811",
         464, "Rejeição: Parâmetro Hash no QR-Code diverge do calculado"},
        {"another CSC", online, trocado(exemploOnline, "|DC6AE2C2B9A9", "|DC6AE2C2B9A8"), 464,
         "Rejeição: Parâmetro Hash no QR-Code diverge do calculado"},
        {"another key", online, trocado(exemploOnline, "2817", "2818"), 397, divergente + "chAcesso]"},
        {"another version", online, trocado(exemploOnline, "|2|1|1|", "|3|1|1|"), 398,
         "Rejeição: Parâmetro Versão informada no QR-Code diverge do previsto (“2”)"},
        {"another environment", online, trocado(exemploOnline, "|2|1|1|", "|2|2|1|"), 397,
         divergente + "tpAmb]"},
        {"online parameters in an offline note", offline, trocado(exemploOnline, "1341562", "1349562"), 396,
         "Rejeição: Parâmetro do QR-Code inexistente: [Param: digVal]"},
        {"another day", offline, trocado(exemploOffline, "|02|", "|03|"), 397, divergente + "dEmi]"},
        {"another total", offline, trocado(exemploOffline, "|60.90|", "|60.91|"), 397, divergente + "vNF]"},
        {"digest value not in hexadecimal", offline, trocado(exemploOffline, "797a47", "797g47"), 400,
         "Rejeição: Parâmetro Digest Value no QR-Code não está no formato hexadecimal (Caracteres: “0-9”, "
         "“a-f”,“A-F”)."},
        {"another digest value", offline, trocado(exemploOffline, "797a47", "797a48"), 397,
         divergente + "digVal]"},
        {"CSC identifier SEFAZ does not know", online, trocado(exemploOnline, "|1|DC6", "|2|DC6"), 462,
         "Rejeição: Parâmetro Código Identificador do CSC no QR-Code não cadastrado na SEFAZ."},
        {"hash not in hexadecimal", online, trocado(exemploOnline, "DC6AE2", "DC6AEZ"), 400,
         "Rejeição: Parâmetro Hash no QR-Code não está no formato hexadecimal (Caracteres: “0-9”, "
         "“a-f”,“A-F”)."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const Rejeicao r = mrqservices::ConferirQRCode(url + c.parametros, c.nota, cscs);
        EXPECT_EQ(r.cStat, c.cStat) << r.xMotivo;
        EXPECT_EQ(r.xMotivo, c.motivo);
    }
    // Without the taxpayer's CSC, or for a code of layout 3.10, nothing is judged.
    EXPECT_EQ(mrqservices::ConferirQRCode(url + exemploOnline, offline, {}).cStat, 0);
    EXPECT_EQ(mrqservices::ConferirQRCode("http://sefaz/qrcode?chNFe=1&nVersao=100", online, cscs).cStat, 0);
}
