// The validation rules of the NF-e taxpayer manual's tables (Anexo I) that the stand-in applies
// to a note and to an event. Values are compared in cents, exactly: the manual's tolerances are
// R$ 0.50 for the note's total (rule 610) and R$ 0.01 for an item's value against quantity times
// unit value, that product rounded to two decimals first (rules 629 and 630).

#include "platform/services/sefaz/RegrasSefaz.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>
#include <vector>

#include "platform/engines/nfe/Xml.h"

namespace mrqservices {

using nfexml::Conteudo;
using nfexml::Filho;

namespace {

// A decimal text as an exact number: digits and the count of its decimals.
struct Numero {
    __int128 m = 0;
    int casas = 0;
};

Numero Ler(const std::string& t) {
    Numero n;
    bool negativo = false, ponto = false;
    for (const char c : t) {
        if (c == '-') negativo = true;
        if (c == '.') ponto = true;
        if (!std::isdigit(static_cast<unsigned char>(c))) continue;
        n.m = n.m * 10 + (c - '0');
        n.casas += ponto;
    }
    if (negativo) n.m = -n.m;
    return n;
}

// Rounded to cents, half away from zero.
long long Centavos(const Numero& n) {
    __int128 m = n.m;
    for (int c = n.casas; c < 2; ++c) m *= 10;
    if (n.casas <= 2) return static_cast<long long>(m);
    __int128 divisor = 1;
    for (int c = 2; c < n.casas; ++c) divisor *= 10;
    const __int128 resto = m % divisor;
    m /= divisor;
    if (2 * (resto < 0 ? -resto : resto) >= divisor) m += n.m < 0 ? -1 : 1;
    return static_cast<long long>(m);
}

long long Centavos(const std::string& t) {
    return Centavos(Ler(t));
}

std::string Texto(xmlNodePtr pai, const char* nome) {
    return Conteudo(Filho(pai, nome));
}

std::vector<xmlNodePtr> Filhos(xmlNodePtr pai, const char* nome) {
    std::vector<xmlNodePtr> r;
    for (xmlNodePtr n = pai ? pai->children : nullptr; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && std::string(reinterpret_cast<const char*>(n->name)) == nome)
            r.push_back(n);
    return r;
}

// One item (det) of the note with the groups the rules read.
struct Item {
    int numero = 0;
    xmlNodePtr det = nullptr, prod = nullptr, imposto = nullptr;
    xmlNodePtr icms = nullptr;  // the ICMS group of its situation (ICMS00, ICMSSN102, ...)
};

std::vector<Item> Itens(xmlNodePtr inf) {
    std::vector<Item> r;
    for (xmlNodePtr det : Filhos(inf, "det")) {
        Item i;
        xmlChar* n = xmlGetProp(det, BAD_CAST "nItem");
        i.numero = n ? std::atoi(reinterpret_cast<const char*>(n)) : 0;
        xmlFree(n);
        i.det = det;
        i.prod = Filho(det, "prod");
        i.imposto = Filho(det, "imposto");
        i.icms = xmlFirstElementChild(Filho(i.imposto, "ICMS"));
        r.push_back(i);
    }
    return r;
}

std::string NoItem(const std::string& texto, int numero) {
    return texto + " [nItem: " + std::to_string(numero) + "]";
}

// ---- Group BA: documents a complementary note and a return refer to -------------------------

Rejeicao Referencias(xmlNodePtr ide) {
    const std::string fin = Texto(ide, "finNFe");
    const size_t referencias = Filhos(ide, "NFref").size();
    if (fin == "2" && referencias == 0)
        return {254, "Rejeição: NF-e complementar não possui NF referenciada"};
    if (fin == "2" && referencias > 1)
        return {255, "Rejeição: NF-e complementar possui mais de uma NF referenciada"};
    // No exception: the published table asks every return for the document it returns.
    if (fin == "4" && referencias == 0)
        return {321, "Rejeição: NF-e de devolução de mercadoria não possui documento fiscal referenciado"};
    return {};
}

// ---- Group I: CFOP against the kind and destination of the operation; item values -----------

Rejeicao Cfop(xmlNodePtr ide, const Item& i) {
    const std::string cfop = Texto(i.prod, "CFOP");
    const char inicio = cfop.empty() ? ' ' : cfop[0];
    const std::string tpNF = Texto(ide, "tpNF"), idDest = Texto(ide, "idDest");
    const bool entrada = inicio == '1' || inicio == '2' || inicio == '3';
    if (tpNF == "1" && entrada) return {518, "Rejeição: CFOP de entrada para NF-e de saída"};
    if (tpNF == "0" && !entrada && inicio != ' ')
        return {519, "Rejeição: CFOP de saída para NF-e de entrada"};
    if ((inicio == '3' || inicio == '7') && idDest != "3")
        return {731, "Rejeição: CFOP de operação com Exterior e idDest <> 3"};
    if ((inicio == '2' || inicio == '6') && idDest != "2")
        return {732, "Rejeição: CFOP de operação interestadual e idDest <> 2"};
    if ((inicio == '1' || inicio == '5') && idDest != "1")
        return {733, "Rejeição: CFOP de operação interna e idDest <> 1"};
    return {};
}

// vProd against quantity times unit value, the product rounded to cents, R$ 0.01 either way.
bool ValorDifere(const Item& i, const char* quantidade, const char* unitario) {
    const Numero q = Ler(Texto(i.prod, quantidade)), u = Ler(Texto(i.prod, unitario));
    const long long produto = Centavos(Numero{q.m * u.m, q.casas + u.casas});
    return std::llabs(produto - Centavos(Texto(i.prod, "vProd"))) > 1;
}

// The CFOPs a consumer note may carry: sales of the establishment, fuel for a final consumer and
// services under ISSQN.
bool CfopDeNFCe(const std::string& cfop) {
    static const std::set<std::string> permitidos = {"5101", "5102", "5103", "5104", "5115",
                                                     "5405", "5656", "5667", "5933"};
    return permitidos.count(cfop) > 0;
}

Rejeicao Produtos(xmlNodePtr ide, const std::vector<Item>& itens, bool nfce) {
    // The published rules judge an item's value on a normal note only (finNFe 1): a complementary,
    // adjustment or return note may carry values without their quantities.
    const bool normal = Texto(ide, "finNFe") == "1";
    for (const Item& i : itens) {
        if (nfce && !CfopDeNFCe(Texto(i.prod, "CFOP"))) return {725, "Rejeição: NFC-e com CFOP inválido"};
        if (Rejeicao r = nfce ? Rejeicao{} : Cfop(ide, i); r.cStat) return r;
        if (!normal) continue;
        if (ValorDifere(i, "qCom", "vUnCom"))
            return {629,
                    NoItem("Rejeição: Valor do Produto difere do produto Valor Unitário de Comercialização e "
                           "Quantidade Comercial",
                           i.numero)};
        if (ValorDifere(i, "qTrib", "vUnTrib"))
            return {630, NoItem("Rejeição: Valor do Produto difere do produto Valor Unitário de Tributação e "
                                "Quantidade Tributável",
                                i.numero)};
    }
    return {};
}

// ---- Group W: each total against the sum of its items, and the note's total ------------------

std::string DoGrupoICMS(const Item& i, const char* campo) {
    return Texto(i.icms, campo);
}

struct RegraTotal {
    const char* campo;  // in ICMSTot
    int cStat;
    const char* texto;
    bool soNFe;                        // model 55 only
    std::string (*item)(const Item&);  // the item's part ("" counts as zero)
};

const RegraTotal kTotais[] = {
    {"vBC", 531, "Rejeição: Total da BC ICMS difere do somatório dos itens", false,
     [](const Item& i) { return DoGrupoICMS(i, "vBC"); }},
    {"vICMS", 532, "Rejeição: Total do ICMS difere do somatório dos itens", false,
     [](const Item& i) { return DoGrupoICMS(i, "vICMS"); }},
    {"vICMSDeson", 795, "Rejeição: Total do ICMS desonerado difere do somatório dos itens", false,
     [](const Item& i) { return DoGrupoICMS(i, "vICMSDeson"); }},
    {"vFCP", 861, "Rejeição: Total do FCP difere do somatório dos itens", false,
     [](const Item& i) { return DoGrupoICMS(i, "vFCP"); }},
    {"vFCPUFDest", 798,
     "Rejeição: Valor total do ICMS relativo Fundo de Combate à Pobreza (FCP) da UF de destino difere do "
     "somatório do valor dos itens",
     true, [](const Item& i) { return Texto(Filho(i.imposto, "ICMSUFDest"), "vFCPUFDest"); }},
    {"vICMSUFDest", 799,
     "Rejeição: Valor total do ICMS Interestadual da UF de destino difere do somatório dos itens", true,
     [](const Item& i) { return Texto(Filho(i.imposto, "ICMSUFDest"), "vICMSUFDest"); }},
    {"vICMSUFRemet", 800,
     "Rejeição: Valor total do ICMS Interestadual da UF do remetente difere do somatório dos itens", true,
     [](const Item& i) { return Texto(Filho(i.imposto, "ICMSUFDest"), "vICMSUFRemet"); }},
    {"vBCST", 533, "Rejeição: Total da BC ICMS-ST difere do somatório dos itens", false,
     [](const Item& i) { return DoGrupoICMS(i, "vBCST"); }},
    {"vST", 534, "Rejeição: Total do ICMS-ST difere do somatório dos itens", false,
     [](const Item& i) { return DoGrupoICMS(i, "vICMSST"); }},
    {"vFCPST", 862, "Rejeição: Total do FCP ST difere do somatório dos itens", true,
     [](const Item& i) { return DoGrupoICMS(i, "vFCPST"); }},
    {"vFCPSTRet", 859,
     "Rejeição: Total do FCP retido anteriormente por Substituição Tributária difere do somatório dos itens",
     true, [](const Item& i) { return DoGrupoICMS(i, "vFCPSTRet"); }},
    // Only the items that enter the total (indTot 1) and are subject to the ICMS.
    {"vProd", 564, "Rejeição: Total do Produto / Serviço difere do somatório dos itens", false,
     [](const Item& i) {
         return i.icms && Texto(i.prod, "indTot") == "1" ? Texto(i.prod, "vProd") : std::string();
     }},
    {"vFrete", 535, "Rejeição: Total do Frete difere do somatório dos itens", false,
     [](const Item& i) { return Texto(i.prod, "vFrete"); }},
    {"vSeg", 536, "Rejeição: Total do Seguro difere do somatório dos itens", false,
     [](const Item& i) { return Texto(i.prod, "vSeg"); }},
    {"vDesc", 537, "Rejeição: Total do Desconto difere do somatório dos itens", false,
     [](const Item& i) { return Texto(i.prod, "vDesc"); }},
    {"vII", 601, "Rejeição: Total do II difere do somatório dos itens", true,
     [](const Item& i) { return Texto(Filho(i.imposto, "II"), "vII"); }},
    {"vIPI", 538, "Rejeição: Total do IPI difere do somatório dos itens", true,
     [](const Item& i) { return Texto(Filho(Filho(i.imposto, "IPI"), "IPITrib"), "vIPI"); }},
    {"vIPIDevol", 863, "Rejeição: Total do IPI devolvido difere do somatório dos itens", true,
     [](const Item& i) { return Texto(Filho(Filho(i.det, "impostoDevol"), "IPI"), "vIPIDevol"); }},
    {"vPIS", 602, "Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ICMS", false,
     [](const Item& i) {
         return i.icms ? Texto(xmlFirstElementChild(Filho(i.imposto, "PIS")), "vPIS") : std::string();
     }},
    {"vCOFINS", 603, "Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ICMS", false,
     [](const Item& i) {
         return i.icms ? Texto(xmlFirstElementChild(Filho(i.imposto, "COFINS")), "vCOFINS") : std::string();
     }},
    {"vOutro", 604, "Rejeição: Total do vOutro difere do somatório dos itens", false,
     [](const Item& i) { return Texto(i.prod, "vOutro"); }},
    {"vTotTrib", 685, "Rejeição: Total do Valor Aproximado dos Tributos difere do somatório dos itens", false,
     [](const Item& i) { return Texto(i.imposto, "vTotTrib"); }},
};

// Rule 610: vNF is vProd − vDesc − vICMSDeson + vST + vFCPST + vFrete + vSeg + vOutro + vII + vIPI
// + vIPIDevol + vServ, within R$ 0.50, where the relief subtracted is that of the items marked
// indDeduzDeson 1 (without the mark, or with 0, an item's relief stays in the total). Layout 3.10
// has no mark: its total may leave the relief in or out. An import (CFOP 3...) is not judged.
bool TotalDaNotaDifere(xmlNodePtr inf, const std::vector<Item>& itens) {
    long long deduzida = 0;
    for (const Item& i : itens) {
        if (Texto(i.prod, "CFOP").rfind('3', 0) == 0) return false;
        if (DoGrupoICMS(i, "indDeduzDeson") == "1") deduzida += Centavos(DoGrupoICMS(i, "vICMSDeson"));
    }
    xmlNodePtr total = Filho(inf, "total");
    xmlNodePtr icms = Filho(total, "ICMSTot");
    const auto v = [&](const char* campo) { return Centavos(Texto(icms, campo)); };
    const long long partes = v("vProd") - v("vDesc") + v("vST") + v("vFCPST") + v("vFrete") + v("vSeg") +
                             v("vOutro") + v("vII") + v("vIPI") + v("vIPIDevol") +
                             Centavos(Texto(Filho(total, "ISSQNtot"), "vServ"));
    const long long vNF = v("vNF");
    xmlChar* versao = xmlGetProp(inf, BAD_CAST "versao");
    const bool leiaute310 = versao && xmlStrcmp(versao, BAD_CAST "3.10") == 0;
    xmlFree(versao);
    if (leiaute310) return std::llabs(vNF - (partes - v("vICMSDeson"))) > 50 && std::llabs(vNF - partes) > 50;
    return std::llabs(vNF - (partes - deduzida)) > 50;
}

Rejeicao Totais(xmlNodePtr inf, const std::vector<Item>& itens, bool nfce) {
    xmlNodePtr total = Filho(inf, "total");
    xmlNodePtr icms = Filho(total, "ICMSTot");
    for (const RegraTotal& r : kTotais) {
        xmlNodePtr campo = Filho(icms, r.campo);
        if (!campo || (r.soNFe && nfce)) continue;
        long long soma = 0;
        for (const Item& i : itens) soma += Centavos(r.item(i));
        if (soma != Centavos(Conteudo(campo))) return {r.cStat, r.texto};
    }
    if (TotalDaNotaDifere(inf, itens))
        return {610, "Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF."};
    return {};
}

// ---- Group YA: payments ---------------------------------------------------------------------

Rejeicao Pagamentos(xmlNodePtr inf, xmlNodePtr ide, bool nfce) {
    xmlNodePtr pag = Filho(inf, "pag");
    const std::vector<xmlNodePtr> detalhes = Filhos(pag, "detPag");
    if (detalhes.empty()) return {};  // layout 3.10: no change, no rule
    const std::string fin = Texto(ide, "finNFe");
    // An adjustment or a return moves no money: an NF-e of either says so, and neither is held to
    // its total.
    const bool semMovimento = fin == "3" || fin == "4";
    long long pagos = 0;
    bool semPagamento = false;
    for (xmlNodePtr d : detalhes) {
        const bool tPag90 = Texto(d, "tPag") == "90";
        if (!nfce && semMovimento && !tPag90)
            return {871, "Rejeição: O campo Meio de Pagamento deve ser preenchido com a opção Sem Pagamento"};
        pagos += Centavos(Texto(d, "vPag"));
        semPagamento = semPagamento || tPag90;
    }
    const long long vNF = Centavos(Texto(Filho(Filho(inf, "total"), "ICMSTot"), "vNF"));
    xmlNodePtr troco = Filho(pag, "vTroco");
    if (!semPagamento && !semMovimento && pagos < vNF)
        return {865, "Rejeição: Total dos pagamentos menor que o total da nota"};
    if (pagos > vNF && !troco)
        return {866,
                "Rejeição: Ausência de troco quando o valor dos pagamentos informados for maior que o total "
                "da nota"};
    if (troco && Centavos(Conteudo(troco)) != pagos - vNF) return {869, "Rejeição: Valor do troco incorreto"};
    return {};
}

size_t Caracteres(const std::string& utf8) {
    size_t n = 0;
    for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

}  // namespace

Rejeicao RegrasDaNota(xmlNodePtr inf) {
    xmlNodePtr ide = Filho(inf, "ide");
    const bool nfce = Texto(ide, "mod") == "65";
    const std::vector<Item> itens = Itens(inf);
    if (Rejeicao r = nfce ? Rejeicao{} : Referencias(ide); r.cStat) return r;
    if (Rejeicao r = Produtos(ide, itens, nfce); r.cStat) return r;
    if (Rejeicao r = Totais(inf, itens, nfce); r.cStat) return r;
    return Pagamentos(inf, ide, nfce);
}

Rejeicao RegrasDoEvento(xmlNodePtr inf) {
    // The justification of a cancellation has 15 to 255 characters (its schema's type).
    xmlNodePtr just = Filho(Filho(inf, "detEvento"), "xJust");
    const size_t n = just ? Caracteres(Conteudo(just)) : 15;
    if (n < 15 || n > 255)
        return {215, "Rejeição: Falha no schema XML [xJust: " + std::to_string(n) +
                         " caracteres, o leiaute pede de 15 a 255]"};
    return {};
}

}  // namespace mrqservices
