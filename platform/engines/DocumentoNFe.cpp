#include "platform/engines/DocumentoNFe.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

namespace quornfe {

void DocumentoNFe::Adicionar(Bloco b) {
    const std::string& c = b.def->comando;
    if (c == "CNFe_SetNFe_Emitente")
        emitente = std::move(b);
    else if (c == "CNFe_SetNFe_Destinatario")
        destinatario = std::move(b);
    else if (c == "CNFe_SetNFe_Entrega")
        entrega = std::move(b);
    else if (c == "CNFe_SetNFe_Retirada")
        retirada = std::move(b);
    else if (c == "CNFe_SetNFe_TotalNF")
        total = std::move(b);
    else if (c == "CNFe_SetNFe_Transporte")
        transporte = std::move(b);
    else if (c == "CNFe_SetNFe_TransporteVolumes")
        volumes = std::move(b);
    else if (c == "CNFe_SetNFe_Cobranca")
        cobranca = std::move(b);
    else if (c == "CNFe_SetNFe_InfoAdicional")
        infoAdicional = std::move(b);
    else if (c == "CNFe_SetNFe_InfoIntermediador")
        intermediador = std::move(b);
    else if (c == "CNFe_SetNFe_Item")
        itens.push_back(std::move(b));
    else if (c == "CNFe_SetNFe_FormaPgto")
        pagamentos.push_back(std::move(b));
    else if (c == "CNFe_SetNFe_CobrancaDuplicatas")
        duplicatas.push_back(std::move(b));
    else if (c == "CNFe_SetNFe_DoctoFiscalRef")
        referencias.push_back(std::move(b));
    else if (c == "CNFe_SetNFe_AutObterXML ")
        autorizados.push_back(std::move(b));
    else if (c == "CNFe_SetNFe_IdNF")
        id = std::move(b);
}

int DigitoChave(const std::string& d) {
    int soma = 0, peso = 2;
    for (auto it = d.rbegin(); it != d.rend(); ++it) {
        soma += (*it - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

namespace {

std::string Zeros(int64_t v, int largura) {
    std::string s = std::to_string(v);
    return s.size() >= static_cast<size_t>(largura) ? s : std::string(largura - s.size(), '0') + s;
}

std::string Documento14(const std::string& doc) {
    return doc.size() >= 14 ? doc : std::string(14 - doc.size(), '0') + doc;
}

}  // namespace

std::string ChaveDeAcesso(const Bloco& id, const Bloco& emit) {
    const Data e = id.data("CNFe_DataEmissao");
    std::string k = Zeros(id.inteiro("CNFe_UF"), 2) + Zeros(e.ano % 100, 2) + Zeros(e.mes, 2) +
                    Documento14(emit.texto("CNFe_CNPJCPF")) + Zeros(id.inteiro("CNFe_Modelo"), 2) +
                    Zeros(id.inteiro("CNFe_Serie"), 3) + Zeros(id.inteiro("CNFe_NF"), 9) +
                    std::to_string(id.inteiro("CNFe_TipoEmissao") + 1) + id.texto("CNFe_ChaveSeguranca");
    return k + std::to_string(DigitoChave(k));
}

std::string CodigoIbgeDaUF(const std::string& uf) {
    static const std::map<std::string, std::string> codigos = {
        {"RO", "11"}, {"AC", "12"}, {"AM", "13"}, {"RR", "14"}, {"PA", "15"}, {"AP", "16"}, {"TO", "17"},
        {"MA", "21"}, {"PI", "22"}, {"CE", "23"}, {"RN", "24"}, {"PB", "25"}, {"PE", "26"}, {"AL", "27"},
        {"SE", "28"}, {"BA", "29"}, {"MG", "31"}, {"ES", "32"}, {"RJ", "33"}, {"SP", "35"}, {"PR", "41"},
        {"SC", "42"}, {"RS", "43"}, {"MS", "50"}, {"MT", "51"}, {"GO", "52"}, {"DF", "53"}};
    const auto it = codigos.find(uf);
    return it == codigos.end() ? std::string() : it->second;
}

std::string FusoDaUF(const std::string& uf) {
    static const std::set<std::string> menos4 = {"AM", "MT", "MS", "RO", "RR"};
    if (uf == "AC") return "-05:00";
    return menos4.count(uf) ? "-04:00" : "-03:00";
}

namespace {

// Fixed point of ten-thousandths as text with `min` to `max` decimals (rounded half away from
// zero to `max`, trailing zeros dropped down to `min`).
std::string Dec(int64_t v, int min, int max) {
    const bool neg = v < 0;
    uint64_t a = neg ? -static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    uint64_t escala = 1;
    for (int i = max; i < 4; ++i) escala *= 10;
    a = (a + escala / 2) / escala;
    uint64_t div = 1;
    for (int i = 0; i < max; ++i) div *= 10;
    std::string frac = max > 0 ? Zeros(static_cast<int64_t>(a % div), max) : std::string();
    while (static_cast<int>(frac.size()) > min && frac.back() == '0') frac.pop_back();
    std::string s = std::to_string(a / div);
    if (!frac.empty()) s += "." + frac;
    return (neg && a != 0 ? "-" : "") + s;
}

std::string D2(int64_t v) {
    return Dec(v, 2, 2);
}
std::string D24(int64_t v) {
    return Dec(v, 2, 4);
}

// A unit value of up to 10 decimals, trailing zeros dropped.
std::string Unitario(double v) {
    // As printf's "%.10f" writes it, with room for any double.
    char b[400];
    std::string s(b, std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, 10).ptr);
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

// An item of the federal list of services as the layout writes it ("14.01"): from "14.01", "1401",
// "1.01" or "101"; "" when it is none.
std::string ItemListaServico(const std::string& codigo) {
    std::string grupo, item;
    const size_t ponto = codigo.find('.');
    if (ponto != std::string::npos) {
        grupo = codigo.substr(0, ponto);
        item = codigo.substr(ponto + 1);
    } else if (codigo.size() == 3 || codigo.size() == 4) {
        grupo = codigo.substr(0, codigo.size() - 2);
        item = codigo.substr(codigo.size() - 2);
    }
    const auto digitos = [](const std::string& s, size_t max) {
        return !s.empty() && s.size() <= max &&
               std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digitos(grupo, 2) || item.size() != 2 || !digitos(item, 2)) return std::string();
    return std::string(2 - grupo.size(), '0') + grupo + "." + item;
}

std::string DataXml(const Data& d) {
    char b[16];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", d.ano, d.mes, d.dia);
    return b;
}

std::string DataHoraXml(const Data& d, const Data& hora, const std::string& fuso) {
    char b[40];
    std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02d%s", d.ano, d.mes, d.dia, hora.hora, hora.minuto,
                  hora.segundo, fuso.c_str());
    return b;
}

// A text as the layout's TString holds it: control characters and line breaks become blanks,
// runs of blanks one blank, no blank at either end, characters beyond Latin-1 "?", and at most
// `max` characters.
std::string Texto(const std::string& s, size_t max) {
    std::string r;
    size_t n = 0;
    bool branco = false;
    for (size_t i = 0; i < s.size() && n < max;) {
        unsigned char c = s[i];
        uint32_t cp = c;
        size_t len = 1;
        if (c >= 0xF0)
            cp = '?', len = 4;
        else if (c >= 0xE0)
            cp = '?', len = 3;
        else if (c >= 0xC0 && i + 1 < s.size())
            cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F), len = 2;
        i += len;
        if (cp <= 0x20 || cp == 0x7F) {
            branco = !r.empty();
            continue;
        }
        if (branco) {
            if (n + 1 >= max) break;
            r += ' ';
            ++n;
            branco = false;
        }
        if (cp < 0x80) {
            r += static_cast<char>(cp);
        } else {
            r += static_cast<char>(0xC0 | (cp >> 6));
            r += static_cast<char>(0x80 | (cp & 0x3F));
        }
        ++n;
    }
    return r;
}

// The same, but a text longer than `max` loses whole words: a word cut in half reads as another
// word on the note.
std::string TextoPalavras(const std::string& s, size_t max) {
    const std::string inteiro = Texto(s, s.size());
    std::string r = Texto(s, max);
    if (r.size() < inteiro.size() && inteiro[r.size()] != ' ') {
        const size_t branco = r.rfind(' ');
        if (branco != std::string::npos) r.resize(branco);
    }
    return r;
}

std::string SoDigitosDe(const std::string& s) {
    std::string r;
    for (char c : s)
        if (c >= '0' && c <= '9') r += c;
    return r;
}

class Escritor {
public:
    explicit Escritor(xmlNodePtr raiz) : raiz_(raiz) {}
    xmlNodePtr no(xmlNodePtr pai, const char* nome) {
        return xmlNewChild(pai, nullptr, reinterpret_cast<const xmlChar*>(nome), nullptr);
    }
    xmlNodePtr txt(xmlNodePtr pai, const char* nome, const std::string& valor) {
        return xmlNewTextChild(pai, nullptr, reinterpret_cast<const xmlChar*>(nome),
                               reinterpret_cast<const xmlChar*>(valor.c_str()));
    }
    void opc(xmlNodePtr pai, const char* nome, const std::string& valor) {
        if (!valor.empty()) txt(pai, nome, valor);
    }
    void attr(xmlNodePtr no, const char* nome, const std::string& valor) {
        xmlNewProp(no, reinterpret_cast<const xmlChar*>(nome),
                   reinterpret_cast<const xmlChar*>(valor.c_str()));
    }

private:
    xmlNodePtr raiz_;
};

const char* kCstIcms[] = {"00", "10", "20", "30", "40", "41", "45", "50", "51", "60", "70", "80", "81", "90"};
const char* kCstPisCofins[] = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50",
                               "51", "52", "53", "54", "55", "56", "60", "61", "62", "63", "64",
                               "65", "66", "67", "70", "71", "72", "73", "74", "75", "98", "99"};

// vST as the totals give it: the ST total, or the ICMS-ST value of a driver that sends only that.
int64_t ValorST(const Bloco& total) {
    return total.valor("CNFe_ValorST") != 0 ? total.valor("CNFe_ValorST") : total.valor("CNFe_ValorICMSST");
}

// indDeduzDeson of the items with ICMS relief: "1" when the note's vNF leaves the relief out of
// the sum of its parts, "0" when it keeps it in. The commands carry no key for it; the value the
// module computed for the note is what says which it did.
std::string DeducaoDaDesoneracao(const Bloco& t) {
    const int64_t partes = t.valor("CNFe_ValorProdutosServico") - t.valor("CNFe_ValorDesconto") + ValorST(t) +
                           t.valor("CNFe_ValorTotalFCPST") + t.valor("CNFe_ValorFrete") +
                           t.valor("CNFe_ValorSeguro") + t.valor("CNFe_ValorOutro") +
                           t.valor("CNFe_ValorII") + t.valor("CNFe_ValorIPI") +
                           t.valor("CNFe_ValorTotalIPIDevol") + t.valor("CNFe_ValorServicos");
    const int64_t vNF = t.valor("CNFe_ValorNF");
    const int64_t deduzida = partes - t.valor("CNFe_ValorTotalICMSDeson");
    return std::llabs(vNF - deduzida) < std::llabs(vNF - partes) ? "1" : "0";
}

struct Montagem {
    const DocumentoNFe& d;
    Escritor e;
    bool homologacao;
    bool simples;
    std::string fuso;
    std::string deducaoDesoneracao = DeducaoDaDesoneracao(*d.total);

    void Endereco(xmlNodePtr pai, const char* nome, const Bloco& b, bool emitente) {
        xmlNodePtr n = e.no(pai, nome);
        e.txt(n, "xLgr", Texto(b.texto("CNFe_EnderecoLogradouro"), 60));
        e.txt(n, "nro",
              Texto(b.texto("CNFe_EnderecoNumero").empty() ? "S/N" : b.texto("CNFe_EnderecoNumero"), 60));
        e.opc(n, "xCpl", Texto(b.texto("CNFe_EnderecoComplemento"), 60));
        e.txt(n, "xBairro", Texto(b.texto("CNFe_EnderecoBairro"), 60));
        e.txt(n, "cMun", b.texto("CNFe_CodigoMunicipioIBGE"));
        e.txt(n, "xMun", Texto(b.texto("CNFe_Cidade"), 60));
        e.txt(n, "UF", b.texto("CNFe_UF"));
        if (b.inteiro("CNFe_EnderecoCEP") > 0 || emitente)
            e.txt(n, "CEP", Zeros(b.inteiro("CNFe_EnderecoCEP"), 8));
        if (emitente) {
            e.txt(n, "cPais", "1058");
            e.txt(n, "xPais", "BRASIL");
        } else if (b.inteiro("CNFe_CodigoPais") > 0) {
            e.txt(n, "cPais", b.texto("CNFe_CodigoPais"));
            e.opc(n, "xPais", Texto(b.texto("CNFe_Pais"), 60));
        }
        const std::string fone = SoDigitosDe(b.texto("CNFe_EnderecoFone"));
        if (fone.size() >= 6 && fone.size() <= 14) e.txt(n, "fone", fone);
    }

    void Documento(xmlNodePtr pai, const std::string& doc) {
        e.txt(pai, doc.size() == 11 ? "CPF" : "CNPJ", doc);
    }

    void Ide(xmlNodePtr inf, const std::string& chave, int orientacao) {
        const Bloco& b = *d.id;
        xmlNodePtr ide = e.no(inf, "ide");
        e.txt(ide, "cUF", b.texto("CNFe_UF"));
        e.txt(ide, "cNF", b.texto("CNFe_ChaveSeguranca"));
        e.txt(ide, "natOp", TextoPalavras(b.texto("CNFe_NaturezaOperacao"), 60));
        e.txt(ide, "mod", b.texto("CNFe_Modelo"));
        e.txt(ide, "serie", b.texto("CNFe_Serie"));
        e.txt(ide, "nNF", b.texto("CNFe_NF"));
        const Data emissao = b.data("CNFe_DataEmissao");
        e.txt(ide, "dhEmi", DataHoraXml(emissao, emissao, fuso));
        e.txt(ide, "dhSaiEnt",
              DataHoraXml(b.data("CNFe_DataSaidaEntrada"), b.data("CNFe_HoraSaidaEntrada"), fuso));
        e.txt(ide, "tpNF", b.texto("CNFe_TipoNF"));
        e.txt(ide, "idDest", std::to_string(b.inteiro("CNFe_IdDestino") + 1));
        e.txt(ide, "cMunFG", b.texto("CNFe_CodigoMunicipioIBGE"));
        e.txt(ide, "tpImp", orientacao == 2 ? "2" : "1");
        e.txt(ide, "tpEmis", std::to_string(b.inteiro("CNFe_TipoEmissao") + 1));
        e.txt(ide, "cDV", chave.substr(43));
        e.txt(ide, "tpAmb", homologacao ? "2" : "1");
        e.txt(ide, "finNFe", std::to_string(b.inteiro("CNFe_FinalidadeNFe") + 1));
        e.txt(ide, "indFinal", b.texto("CNFe_IndFinal"));
        e.txt(ide, "indPres", b.texto("CNFe_PresencaComprador"));
        e.opc(ide, "indIntermed", b.texto("CNFe_IndicadorIntermediador"));
        e.txt(ide, "procEmi", "0");
        const std::string ver = Texto(b.texto("CNFe_VersaoSistema"), 20);
        e.txt(ide, "verProc", ver.empty() ? "QuorNFe" : ver);
        for (const Bloco& r : d.referencias) Referencia(ide, r);
    }

    void Referencia(xmlNodePtr ide, const Bloco& r) {
        xmlNodePtr ref = e.no(ide, "NFref");
        if (!r.vazio("CNFe_ChaveNFe")) {
            e.txt(ref, "refNFe", r.texto("CNFe_ChaveNFe"));
        } else if (!r.vazio("CNFe_NumeroECF") || !r.vazio("CNFE_COO")) {
            xmlNodePtr ecf = e.no(ref, "refECF");
            e.txt(ecf, "mod", "2D");
            e.txt(ecf, "nECF", std::to_string(r.inteiro("CNFe_NumeroECF")));
            e.txt(ecf, "nCOO", std::to_string(r.inteiro("CNFE_COO")));
        } else {
            xmlNodePtr nf = e.no(ref, "refNF");
            const Data dt = r.data("CNFe_DataEmissao");
            e.txt(nf, "cUF", r.texto("CNFe_UF"));
            e.txt(nf, "AAMM", Zeros(dt.ano % 100, 2) + Zeros(dt.mes, 2));
            e.txt(nf, "CNPJ", r.texto("CNFe_CNPJCPF"));
            e.txt(nf, "mod", r.inteiro("CNFe_Modelo") == 2 ? "02" : "01");
            e.txt(nf, "serie", r.texto("CNFe_Serie"));
            e.txt(nf, "nNF", r.texto("CNFe_NF"));
        }
    }

    void Emitente(xmlNodePtr inf) {
        const Bloco& b = *d.emitente;
        xmlNodePtr n = e.no(inf, "emit");
        Documento(n, b.texto("CNFe_CNPJCPF"));
        e.txt(n, "xNome", Texto(b.texto("CNFe_Razao"), 60));
        e.opc(n, "xFant", Texto(b.texto("CNFe_Fantasia"), 60));
        Endereco(n, "enderEmit", b, true);
        e.txt(n, "IE", b.texto("CNFe_IE"));
        e.opc(n, "IEST", SoDigitosDe(b.texto("CNFe_IEST")));
        const std::string im = Texto(b.texto("CNFe_IM"), 15);
        if (!im.empty()) {
            e.txt(n, "IM", im);
            const std::string cnae = SoDigitosDe(b.texto("CNFe_CNAE"));
            if (cnae.size() == 7) e.txt(n, "CNAE", cnae);
        }
        e.txt(n, "CRT", std::to_string(b.inteiro("CNFe_CRT") + 1));
    }

    void Destinatario(xmlNodePtr inf) {
        const Bloco& b = *d.destinatario;
        xmlNodePtr n = e.no(inf, "dest");
        if (b.texto("CNFe_UF") == "EX")
            e.txt(n, "idEstrangeiro", "");
        else
            Documento(n, b.texto("CNFe_CNPJCPF"));
        // Homologation requires this name (SEFAZ rejects any other).
        e.txt(n, "xNome", homologacao ? kNomeHomologacao : Texto(b.texto("CNFe_Nome"), 60));
        Endereco(n, "enderDest", b, false);
        static const char* indIE[] = {"1", "2", "9"};
        const int64_t ind = b.inteiro("CNFe_IndIEDest");
        e.txt(n, "indIEDest", indIE[ind]);
        const std::string ie = SoDigitosDe(b.texto("CNFe_IE"));
        if (ind == 0 && !ie.empty()) e.txt(n, "IE", ie);
        e.opc(n, "ISUF", SoDigitosDe(b.texto("CNFe_SUFRAMA")));
    }

    void Local(xmlNodePtr inf, const char* nome, const std::optional<Bloco>& b) {
        if (!b || (b->vazio("CNFe_CNPJCPF") && b->vazio("CNFe_EnderecoLogradouro"))) return;
        xmlNodePtr n = e.no(inf, nome);
        Documento(n, b->texto("CNFe_CNPJCPF"));
        e.opc(n, "xNome", Texto(b->texto("CNFe_Razao"), 60));
        e.txt(n, "xLgr", Texto(b->texto("CNFe_EnderecoLogradouro"), 60));
        e.txt(n, "nro",
              Texto(b->texto("CNFe_EnderecoNumero").empty() ? "S/N" : b->texto("CNFe_EnderecoNumero"), 60));
        e.opc(n, "xCpl", Texto(b->texto("CNFe_EnderecoComplemento"), 60));
        e.txt(n, "xBairro", Texto(b->texto("CNFe_EnderecoBairro"), 60));
        e.txt(n, "cMun", b->texto("CNFe_CodigoMunicipioIBGE"));
        e.txt(n, "xMun", Texto(b->texto("CNFe_Cidade"), 60));
        e.txt(n, "UF", b->texto("CNFe_UF"));
        if (b->inteiro("CNFe_EnderecoCEP") > 0) e.txt(n, "CEP", Zeros(b->inteiro("CNFe_EnderecoCEP"), 8));
    }

    static std::string Gtin(const std::string& ean) {
        const size_t n = ean.size();
        return SoDigitosDe(ean) == ean && (n == 8 || (n >= 12 && n <= 14)) ? ean : "SEM GTIN";
    }

    void Produto(xmlNodePtr det, const Bloco& b, const std::vector<Lote>& lotes) {
        xmlNodePtr p = e.no(det, "prod");
        e.txt(p, "cProd", Texto(b.texto("CNFe_CodigoProduto"), 60));
        e.txt(p, "cEAN", Gtin(b.texto("CNFe_EAN")));
        e.txt(p, "xProd", Texto(b.texto("CNFe_DescricaoProduto"), 120));
        e.txt(p, "NCM", b.texto("CNFe_NCM"));
        if (!b.vazio("CNFe_CEST")) {
            e.txt(p, "CEST", b.texto("CNFe_CEST"));
            const std::string& escala = b.texto("CNFe_IndEscalaRelevante");
            if (escala == "S" || escala == "N") e.txt(p, "indEscala", escala);
            const std::string fab = SoDigitosDe(b.texto("CNFe_CNPJFabricante"));
            if (escala == "N" && fab.size() == 14) e.txt(p, "CNPJFab", fab);
        }
        e.opc(p, "cBenef", Texto(b.texto("CNFe_CodBeneficioFiscal"), 10));
        e.opc(p, "EXTIPI", SoDigitosDe(b.texto("CNFe_EXTIPI")));
        e.txt(p, "CFOP", b.texto("CNFe_CFOP"));
        e.txt(p, "uCom", Texto(b.texto("CNFe_UnidadeComercial"), 6));
        e.txt(p, "qCom", b.texto("CNFe_QuantidadeComercial"));
        e.txt(p, "vUnCom", Unitario(b.flutuante("CNFe_ValorUnComercializacao")));
        e.txt(p, "vProd", D2(b.valor("CNFe_ValorTotalBruto")));
        e.txt(p, "cEANTrib",
              Gtin(b.vazio("CNFe_EANTributado") ? b.texto("CNFe_EAN") : b.texto("CNFe_EANTributado")));
        e.txt(p, "uTrib",
              Texto(b.vazio("CNFe_UnidadeTributavel") ? b.texto("CNFe_UnidadeComercial")
                                                      : b.texto("CNFe_UnidadeTributavel"),
                    6));
        e.txt(p, "qTrib", b.texto("CNFe_QuantidadeTributavel"));
        e.txt(p, "vUnTrib", Unitario(b.flutuante("CNFe_ValorUnitarioTributacao")));
        if (b.valor("CNFe_ValorTotalFrete") > 0) e.txt(p, "vFrete", D2(b.valor("CNFe_ValorTotalFrete")));
        if (b.valor("CNFe_ValorTotalSeguro") > 0) e.txt(p, "vSeg", D2(b.valor("CNFe_ValorTotalSeguro")));
        if (b.valor("CNFe_ValorDesconto") > 0) e.txt(p, "vDesc", D2(b.valor("CNFe_ValorDesconto")));
        if (b.valor("CNFe_ValorTotalOutros") > 0) e.txt(p, "vOutro", D2(b.valor("CNFe_ValorTotalOutros")));
        e.txt(p, "indTot", "1");
        std::string registro;
        for (const Lote& l : lotes) {
            xmlNodePtr r = e.no(p, "rastro");
            e.txt(r, "nLote", Texto(l.numero, 20));
            // Re-emitted notes carry lots without quantity: the item's quantity stands for it.
            const int64_t q = l.quantidade > 0 ? l.quantidade : b.inteiro("CNFe_QuantidadeComercial") * 10000;
            e.txt(r, "qLote", Dec(q, 0, 3));
            e.txt(r, "dFab", DataXml(l.fabricacao));
            e.txt(r, "dVal", DataXml(l.validade));
            if (registro.empty()) registro = SoDigitosDe(l.registro);
        }
        if (!registro.empty()) {
            xmlNodePtr med = e.no(p, "med");
            e.txt(med, "cProdANVISA", registro.size() == 11 || registro.size() == 13 ? registro : "ISENTO");
            if (registro.size() != 11 && registro.size() != 13)
                e.txt(med, "xMotivoIsencao", "Registro informado fora do padrão: " + registro);
            e.txt(med, "vPMC", D2(b.valor("CNFe_PrecoMaximoConsumidor")));
        }
    }

    void Fcp(xmlNodePtr n, const Bloco& b, bool comBase) {
        if (b.valor("CNFe_ValorFCP") <= 0 && b.valor("CNFe_AliqFCP") <= 0) return;
        if (comBase) e.txt(n, "vBCFCP", D2(b.valor("CNFe_ValorBCFCP")));
        e.txt(n, "pFCP", D24(b.valor("CNFe_AliqFCP")));
        e.txt(n, "vFCP", D2(b.valor("CNFe_ValorFCP")));
    }

    void IcmsSt(xmlNodePtr n, const Bloco& b) {
        e.txt(n, "modBCST", b.texto("CNFe_ModalidadeBCST"));
        if (b.valor("CNFe_PercentualMVAST") > 0) e.txt(n, "pMVAST", D24(b.valor("CNFe_PercentualMVAST")));
        if (b.valor("CNFe_PercentualReducaoBCST") > 0)
            e.txt(n, "pRedBCST", D24(b.valor("CNFe_PercentualReducaoBCST")));
        e.txt(n, "vBCST", D2(b.valor("CNFe_ValorBCST")));
        e.txt(n, "pICMSST", D24(b.valor("CNFe_AliquotaICMSST")));
        e.txt(n, "vICMSST", D2(b.valor("CNFe_ValorICMSST")));
        if (b.valor("CNFe_ValorFCPST") > 0) {
            e.txt(n, "vBCFCPST", D2(b.valor("CNFe_ValorBCFCPST")));
            e.txt(n, "pFCPST", D24(b.valor("CNFe_AliqFCPST")));
            e.txt(n, "vFCPST", D2(b.valor("CNFe_ValorFCPST")));
        }
    }

    void Desoneracao(xmlNodePtr n, const Bloco& b) {
        if (b.valor("CNFe_ValorICMSDesoneracao") <= 0) return;
        e.txt(n, "vICMSDeson", D2(b.valor("CNFe_ValorICMSDesoneracao")));
        e.txt(n, "motDesICMS", b.texto("CNFe_MotivoDesoneracaoICMS"));
        e.txt(n, "indDeduzDeson", deducaoDesoneracao);
    }

    void DesoneracaoSt(xmlNodePtr n, const Bloco& b) {
        if (b.valor("CNFe_ValorICMSSTDesoneracao") <= 0) return;
        e.txt(n, "vICMSSTDeson", D2(b.valor("CNFe_ValorICMSSTDesoneracao")));
        e.txt(n, "motDesICMSST", b.texto("CNFe_MotivoDesoneracaoICMSST"));
    }

    void Retido(xmlNodePtr n, const Bloco& b) {
        if (b.valor("CNFe_ValorBCSTRet") > 0 || b.valor("CNFe_ValorICMSSTRet") > 0) {
            e.txt(n, "vBCSTRet", D2(b.valor("CNFe_ValorBCSTRet")));
            e.txt(n, "pST", D24(b.valor("CNFe_AliqSTRet")));
            e.txt(n, "vICMSSubstituto", D2(b.valor("CNFe_ValorICMSSubstituto")));
            e.txt(n, "vICMSSTRet", D2(b.valor("CNFe_ValorICMSSTRet")));
        }
        if (b.valor("CNFe_ValorFCPSTRet") > 0) {
            e.txt(n, "vBCFCPSTRet", D2(b.valor("CNFe_ValorBCFCPSTRet")));
            e.txt(n, "pFCPSTRet", D24(b.valor("CNFe_AliqFCPSTRet")));
            e.txt(n, "vFCPSTRet", D2(b.valor("CNFe_ValorFCPSTRet")));
        }
        if (b.inteiro("CNFe_TagICMSEfetivo") == 1) {
            e.txt(n, "pRedBCEfet", D24(b.valor("CNFe_PercentualRedBCEfet")));
            e.txt(n, "vBCEfet", D2(b.valor("CNFe_ValorBCEfet")));
            e.txt(n, "pICMSEfet", D24(b.valor("CNFe_AliquotaICMSEfet")));
            e.txt(n, "vICMSEfet", D2(b.valor("CNFe_ValorICMSEfet")));
        }
    }

    void Proprio(xmlNodePtr n, const Bloco& b, bool reducao) {
        e.txt(n, "modBC", b.texto("CNFe_ModalidadeBC"));
        if (reducao) e.txt(n, "pRedBC", D24(b.valor("CNFe_PercentualReducaoBC")));
        e.txt(n, "vBC", D2(b.valor("CNFe_ValorBCICMS")));
        e.txt(n, "pICMS", D24(b.valor("CNFe_AliquotaICMS")));
        e.txt(n, "vICMS", D2(b.valor("CNFe_ValorICMS")));
    }

    void IcmsNormal(xmlNodePtr icms, const Bloco& b) {
        const std::string cst = kCstIcms[b.inteiro("CNFe_CSTICMS")];
        const std::string grupo = cst == "41" || cst == "50" ? "40" : cst;
        xmlNodePtr n = e.no(icms, ("ICMS" + grupo).c_str());
        e.txt(n, "orig", b.texto("CNFe_OrigemMercadoria"));
        e.txt(n, "CST", cst);
        if (grupo == "00") {
            Proprio(n, b, false);
            Fcp(n, b, false);
        } else if (grupo == "10" || grupo == "70") {
            Proprio(n, b, grupo == "70");
            Fcp(n, b, true);
            IcmsSt(n, b);
            if (grupo == "70") Desoneracao(n, b);
            DesoneracaoSt(n, b);
        } else if (grupo == "20") {
            Proprio(n, b, true);
            Fcp(n, b, true);
            Desoneracao(n, b);
        } else if (grupo == "30") {
            IcmsSt(n, b);
            Desoneracao(n, b);
        } else if (grupo == "40") {
            Desoneracao(n, b);
        } else if (grupo == "51") {
            e.txt(n, "modBC", b.texto("CNFe_ModalidadeBC"));
            if (b.valor("CNFe_PercentualReducaoBC") > 0)
                e.txt(n, "pRedBC", D24(b.valor("CNFe_PercentualReducaoBC")));
            e.txt(n, "vBC", D2(b.valor("CNFe_ValorBCICMS")));
            e.txt(n, "pICMS", D24(b.valor("CNFe_AliquotaICMS")));
            e.txt(n, "vICMSOp", D2(b.valor("CNFe_ValorICMSSemDiferimento")));
            e.txt(n, "pDif", D24(b.valor("CNFe_PercentualDiferimento")));
            e.txt(n, "vICMSDif", D2(b.valor("CNFe_ValorICMSDiferido")));
            e.txt(n, "vICMS", D2(b.valor("CNFe_ValorICMS")));
            Fcp(n, b, true);
            if (b.valor("CNFe_PercFCPDiferido") > 0) {
                e.txt(n, "pFCPDif", D24(b.valor("CNFe_PercFCPDiferido")));
                e.txt(n, "vFCPDif", D2(b.valor("CNFe_ValorFCPDiferido")));
                e.txt(n, "vFCPEfet", D2(b.valor("CNFe_ValorFCPEfetivo")));
            }
        } else if (grupo == "60") {
            Retido(n, b);
        } else if (grupo == "90") {
            if (b.valor("CNFe_ValorBCICMS") > 0) {
                e.txt(n, "modBC", b.texto("CNFe_ModalidadeBC"));
                e.txt(n, "vBC", D2(b.valor("CNFe_ValorBCICMS")));
                if (b.valor("CNFe_PercentualReducaoBC") > 0)
                    e.txt(n, "pRedBC", D24(b.valor("CNFe_PercentualReducaoBC")));
                e.txt(n, "pICMS", D24(b.valor("CNFe_AliquotaICMS")));
                e.txt(n, "vICMS", D2(b.valor("CNFe_ValorICMS")));
                Fcp(n, b, true);
            }
            if (b.valor("CNFe_ValorBCST") > 0) IcmsSt(n, b);
            Desoneracao(n, b);
            DesoneracaoSt(n, b);
        }
    }

    void IcmsSimples(xmlNodePtr icms, const Bloco& b) {
        static const int csosns[] = {0, 101, 102, 103, 201, 202, 203, 300, 400, 500, 900};
        const int64_t codigo = b.inteiro("CNFe_CSOSNIcms");
        const int csosn = csosns[codigo >= 1 && codigo <= 10 ? codigo : 1];
        std::string grupo = std::to_string(csosn);
        if (csosn == 103 || csosn == 300 || csosn == 400) grupo = "102";
        if (csosn == 203) grupo = "202";
        xmlNodePtr n = e.no(icms, ("ICMSSN" + grupo).c_str());
        e.txt(n, "orig", b.texto("CNFe_OrigemMercadoria"));
        e.txt(n, "CSOSN", std::to_string(csosn));
        const auto credito = [&] {
            e.txt(n, "pCredSN", D24(b.valor("CNFe_AliqCredSimples")));
            e.txt(n, "vCredICMSSN", D2(b.valor("CNFe_VlrCredSimples")));
        };
        if (grupo == "101") {
            credito();
        } else if (grupo == "201" || grupo == "202") {
            IcmsSt(n, b);
            if (grupo == "201") credito();
        } else if (grupo == "500") {
            Retido(n, b);
        } else if (grupo == "900") {
            if (b.valor("CNFe_ValorBCICMS") > 0) Proprio(n, b, false);
            if (b.valor("CNFe_ValorBCST") > 0) IcmsSt(n, b);
            if (b.valor("CNFe_VlrCredSimples") > 0) credito();
        }
    }

    void PisCofins(xmlNodePtr imp, const Bloco& b, const char* tributo) {
        const std::string t = tributo;  // "PIS" or "COFINS"
        const char* cst = kCstPisCofins[b.inteiro(("CNFe_CST" + t).c_str())];
        const std::string c = cst;
        xmlNodePtr raiz = e.no(imp, tributo);
        const int64_t qtde = b.inteiro(("CNFe_QuantidadeBCProduto" + t).c_str());
        const auto porValor = [&](xmlNodePtr n) {
            e.txt(n, "vBC", D2(b.valor(("CNFe_ValorBC" + t).c_str())));
            e.txt(n, ("p" + t).c_str(), D24(b.valor(("CNFe_Aliquota" + t).c_str())));
        };
        const auto porQuantidade = [&](xmlNodePtr n) {
            e.txt(n, "qBCProd", std::to_string(qtde));
            e.txt(n, "vAliqProd", Dec(b.valor(("CNFe_ValorAliquotaProduto" + t).c_str()), 0, 4));
        };
        xmlNodePtr n;
        if (c == "01" || c == "02") {
            n = e.no(raiz, (t + "Aliq").c_str());
            e.txt(n, "CST", c);
            porValor(n);
        } else if (c == "03") {
            n = e.no(raiz, (t + "Qtde").c_str());
            e.txt(n, "CST", c);
            porQuantidade(n);
        } else if (c >= "04" && c <= "09") {
            n = e.no(raiz, (t + "NT").c_str());
            e.txt(n, "CST", c);
            return;
        } else {
            n = e.no(raiz, (t + "Outr").c_str());
            e.txt(n, "CST", c);
            if (qtde > 0)
                porQuantidade(n);
            else
                porValor(n);
        }
        e.txt(n, ("v" + t).c_str(), D2(b.valor(("CNFe_Valor" + t).c_str())));
    }

    void Ipi(xmlNodePtr imp, const Bloco& b) {
        const int64_t cst = b.inteiro("CNFe_CSTIPI");
        if (cst <= 0) return;
        xmlNodePtr n = e.no(imp, "IPI");
        e.opc(n, "CNPJProd", SoDigitosDe(b.texto("CNFe_CNPJProdutor")));
        e.opc(n, "cSelo", Texto(b.texto("CNFe_CodigoSelo"), 60));
        if (b.inteiro("CNFe_QuantidadeSelo") > 0) e.txt(n, "qSelo", b.texto("CNFe_QuantidadeSelo"));
        const int64_t enq = b.inteiro("CNFe_CodigoEnquadramento");
        e.txt(n, "cEnq", enq > 0 ? Zeros(enq, 3) : "999");
        const std::string c = Zeros(cst, 2);
        if (c == "49" || c == "50" || c == "99") {
            xmlNodePtr t = e.no(n, "IPITrib");
            e.txt(t, "CST", c);
            e.txt(t, "vBC", D2(b.valor("CNFe_ValorBCIPI")));
            e.txt(t, "pIPI", D24(b.inteiro("CNFe_AliquotaIPI") * 10000));
            e.txt(t, "vIPI", D2(b.valor("CNFe_ValorIPI")));
        } else {
            e.txt(e.no(n, "IPINT"), "CST", c);
        }
    }

    void Partilha(xmlNodePtr imp, const Bloco& b) {
        if (b.valor("CNFe_ValorBCUFDest") <= 0) return;
        xmlNodePtr n = e.no(imp, "ICMSUFDest");
        e.txt(n, "vBCUFDest", D2(b.valor("CNFe_ValorBCUFDest")));
        e.txt(n, "vBCFCPUFDest", D2(b.valor("CNFe_ValorBCFCPUFDest")));
        e.txt(n, "pFCPUFDest", D24(b.valor("CNFe_PercFCPUFDest")));
        e.txt(n, "pICMSUFDest", D24(b.valor("CNFe_PercICMSUFDest")));
        e.txt(n, "pICMSInter", D2(b.valor("CNFe_PercICMSInter")));
        e.txt(n, "pICMSInterPart", D24(b.valor("CNFe_PercICMSInterPartilha")));
        e.txt(n, "vFCPUFDest", D2(b.valor("CNFe_ValorFCPUFDest")));
        e.txt(n, "vICMSUFDest", D2(b.valor("CNFe_ValorICMSUFDest")));
        e.txt(n, "vICMSUFRemet", D2(b.valor("CNFe_ValorICMSUFRemet")));
    }

    // The ISSQN group of a service item, in place of ICMS.
    std::string Issqn(xmlNodePtr imp, const Bloco& b) {
        const std::string servico = ItemListaServico(b.texto("CNFe_CodigoAtividadeISS"));
        if (servico.empty())
            return "código do serviço na lista da LC 116 inválido: \"" + b.texto("CNFe_CodigoAtividadeISS") +
                   "\"";
        if (b.valor("CNFe_ValorBCISSQN") <= 0) return "base de cálculo do ISSQN zerada";
        xmlNodePtr n = e.no(imp, "ISSQN");
        e.txt(n, "vBC", D2(b.valor("CNFe_ValorBCISSQN")));
        e.txt(n, "vAliq", D24(b.valor("CNFe_ValorAliquotaISSQN")));
        e.txt(n, "vISSQN", D2(b.valor("CNFe_ValorISSQN")));
        e.txt(n, "cMunFG", Zeros(b.inteiro("CNFe_CodigoMunicipioFG"), 7));
        e.txt(n, "cListServ", servico);
        if (b.valor("CNFe_ValorDeducaoBCISSQN") > 0)
            e.txt(n, "vDeducao", D2(b.valor("CNFe_ValorDeducaoBCISSQN")));
        const int64_t situacao = b.inteiro("CNFe_SituacaoTributariaISSQN");
        e.txt(n, "indISS", std::to_string(situacao >= 1 && situacao <= 7 ? situacao : 1));
        e.opc(n, "cServico", Texto(b.texto("CNFe_CodigoTributacaoMunicipal"), 20));
        e.txt(n, "indIncentivo", "2");
        return std::string();
    }

    std::string Item(xmlNodePtr inf, const Bloco& b, int n) {
        const bool servico = b.texto("CNFe_ItemServico") == "1";
        std::vector<Lote> lotes;
        const std::string erro = LerLotes(b.texto("CNFe_StrLotes"), lotes);
        if (!erro.empty()) return "item " + std::to_string(n) + ": " + erro;
        xmlNodePtr det = e.no(inf, "det");
        e.attr(det, "nItem", std::to_string(n));
        Produto(det, b, lotes);
        xmlNodePtr imp = e.no(det, "imposto");
        if (servico) {
            const std::string falha = Issqn(imp, b);
            if (!falha.empty()) return "item " + std::to_string(n) + ": " + falha;
        } else {
            xmlNodePtr icms = e.no(imp, "ICMS");
            if (simples)
                IcmsSimples(icms, b);
            else
                IcmsNormal(icms, b);
            Ipi(imp, b);
        }
        PisCofins(imp, b, "PIS");
        PisCofins(imp, b, "COFINS");
        Partilha(imp, b);
        if (b.valor("CNFe_PercentualDev") > 0) {
            xmlNodePtr dev = e.no(det, "impostoDevol");
            e.txt(dev, "pDevol", D2(b.valor("CNFe_PercentualDev")));
            e.txt(e.no(dev, "IPI"), "vIPIDevol", D2(b.valor("CNFe_ValorIPIDev")));
        }
        e.opc(det, "infAdProd", Texto(b.texto("CNFe_InfoAdicionalProduto"), 500));
        return std::string();
    }

    void Total(xmlNodePtr inf) {
        const Bloco& b = *d.total;
        xmlNodePtr tot = e.no(inf, "total");
        xmlNodePtr n = e.no(tot, "ICMSTot");
        const auto v = [&](const char* nome, const char* chave) { e.txt(n, nome, D2(b.valor(chave))); };
        v("vBC", "CNFe_BCICMS");
        v("vICMS", "CNFe_ValorICMS");
        v("vICMSDeson", "CNFe_ValorTotalICMSDeson");
        if (b.valor("CNFe_ValorTotalICMSUFDest") > 0 || b.valor("CNFe_ValorTotalFCPUFDest") > 0) {
            v("vFCPUFDest", "CNFe_ValorTotalFCPUFDest");
            v("vICMSUFDest", "CNFe_ValorTotalICMSUFDest");
            v("vICMSUFRemet", "CNFe_ValorTotalICMSUFRemet");
        }
        v("vFCP", "CNFe_ValorTotalFCP");
        v("vBCST", "CNFe_ValorBCST");
        e.txt(n, "vST", D2(ValorST(b)));
        v("vFCPST", "CNFe_ValorTotalFCPST");
        v("vFCPSTRet", "CNFe_ValorTotalFCPSTRet");
        v("vProd", "CNFe_ValorProdutosServico");
        v("vFrete", "CNFe_ValorFrete");
        v("vSeg", "CNFe_ValorSeguro");
        v("vDesc", "CNFe_ValorDesconto");
        v("vII", "CNFe_ValorII");
        v("vIPI", "CNFe_ValorIPI");
        v("vIPIDevol", "CNFe_ValorTotalIPIDevol");
        v("vPIS", "CNFe_ICMSValorPIS");
        v("vCOFINS", "CNFe_ICMSValorCOFINS");
        v("vOutro", "CNFe_ValorOutro");
        v("vNF", "CNFe_ValorNF");
        if (b.valor("CNFe_ValorTotalTributos") > 0) v("vTotTrib", "CNFe_ValorTotalTributos");
        TotalServicos(tot, b);
    }

    // Only a note with service items carries the ISSQN totals.
    void TotalServicos(xmlNodePtr tot, const Bloco& b) {
        if (b.valor("CNFe_ValorServicos") <= 0) return;
        xmlNodePtr n = e.no(tot, "ISSQNtot");
        const auto opc = [&](const char* nome, const char* chave) {
            if (b.valor(chave) > 0) e.txt(n, nome, D2(b.valor(chave)));
        };
        opc("vServ", "CNFe_ValorServicos");
        opc("vBC", "CNFe_ValorBC");
        opc("vISS", "CNFe_ValorISS");
        opc("vPIS", "CNFe_ISSQNValorPIS");
        opc("vCOFINS", "CNFe_ISSQNValorCOFINS");
        const Data competencia = b.data("CNFe_ISSQNDtPrestacaoServico");
        e.txt(n, "dCompet", DataXml(competencia.ano > 1900 ? competencia : d.id->data("CNFe_DataEmissao")));
        opc("vDeducao", "CNFe_ValorDeducaoBCISS");
        opc("vDescCond", "CNFe_ISSQNValorDesconto");
        const std::string regime = RegimeEspecialISSQN(b.inteiro("CNFe_ISSQNRegTrib"));
        if (!regime.empty()) e.txt(n, "cRegTrib", regime);
    }

    // The driver sends the issuer's CRT (0 Simples Nacional, 1 Simples over the sub-limit, 2 normal
    // regime): a Simples taxpayer is an ME or EPP of the Simples ("6"); the normal regime has no
    // special ISSQN regime, so the optional tag is left out rather than claim one ("2" would be
    // the estimate regime).
    static std::string RegimeEspecialISSQN(int64_t crt) { return crt == 0 || crt == 1 ? "6" : std::string(); }

    void Transporte(xmlNodePtr inf) {
        xmlNodePtr n = e.no(inf, "transp");
        if (!d.transporte) {
            e.txt(n, "modFrete", "9");
            return;
        }
        const Bloco& b = *d.transporte;
        e.txt(n, "modFrete", b.texto("CNFe_ModalidadeFrete"));
        if (!b.vazio("CNFe_CNPJCPF") || !b.vazio("CNFe_Nome")) {
            xmlNodePtr t = e.no(n, "transporta");
            if (!b.vazio("CNFe_CNPJCPF")) Documento(t, b.texto("CNFe_CNPJCPF"));
            e.opc(t, "xNome", Texto(b.texto("CNFe_Nome"), 60));
            const std::string ie =
                b.texto("CNFe_IE") == "ISENTO" ? "ISENTO" : SoDigitosDe(b.texto("CNFe_IE"));
            e.opc(t, "IE", ie);
            e.opc(t, "xEnder", Texto(b.texto("CNFe_Endereco"), 60));
            e.opc(t, "xMun", Texto(b.texto("CNFe_Municipio"), 60));
            e.opc(t, "UF", b.texto("CNFe_UF"));
        }
        if (b.valor("CNFe_ValorServico") > 0) {
            xmlNodePtr r = e.no(n, "retTransp");
            e.txt(r, "vServ", D2(b.valor("CNFe_ValorServico")));
            e.txt(r, "vBCRet", D2(b.valor("CNFe_BCRetencao")));
            e.txt(r, "pICMSRet", D24(b.valor("CNFe_ICMSRetencao")));
            e.txt(r, "vICMSRet", D2(b.valor("CNFe_ValorICMSRetido")));
            e.txt(r, "CFOP", b.texto("CNFe_CFOP"));
            e.txt(r, "cMunFG", b.texto("CNFe_CodigoMunicipioIBGE"));
        }
        if (!b.vazio("CNFe_Placa")) {
            xmlNodePtr v = e.no(n, "veicTransp");
            e.txt(v, "placa", b.texto("CNFe_Placa"));
            e.opc(v, "UF", b.texto("CNFe_PlacaUF"));
            e.opc(v, "RNTC", Texto(b.texto("CNFe_RNTC"), 20));
        }
        if (d.volumes) {
            const Bloco& vb = *d.volumes;
            xmlNodePtr v = e.no(n, "vol");
            if (vb.inteiro("CNFe_QuantidadeVolumes") > 0)
                e.txt(v, "qVol", vb.texto("CNFe_QuantidadeVolumes"));
            e.opc(v, "esp", Texto(vb.texto("CNFe_EspecieVolumes"), 60));
            e.opc(v, "marca", Texto(vb.texto("CNFe_MarcaVolumes"), 60));
            e.opc(v, "nVol", Texto(vb.texto("CNFe_NumeracaoVolumes"), 60));
            e.txt(v, "pesoL", Dec(vb.valor("CNFe_PesoLiquido"), 3, 3));
            e.txt(v, "pesoB", Dec(vb.valor("CNFe_PesoBruto"), 3, 3));
        }
    }

    void Cobranca(xmlNodePtr inf) {
        if (!d.cobranca && d.duplicatas.empty()) return;
        xmlNodePtr n = e.no(inf, "cobr");
        if (d.cobranca) {
            const Bloco& b = *d.cobranca;
            xmlNodePtr f = e.no(n, "fat");
            e.opc(f, "nFat", Texto(b.texto("CNFe_NumeroFatura"), 60));
            e.txt(f, "vOrig", D2(b.valor("CNFe_ValorOriginal")));
            e.txt(f, "vDesc", D2(b.valor("CNFe_ValorDesconto")));
            e.txt(f, "vLiq", D2(b.valor("CNFe_ValorLiquido")));
        }
        for (const Bloco& b : d.duplicatas) {
            xmlNodePtr dup = e.no(n, "dup");
            e.opc(dup, "nDup", Texto(b.texto("CNFe_NumeroDuplicata"), 60));
            e.txt(dup, "dVenc", DataXml(b.data("CNFe_DataVencimento")));
            e.txt(dup, "vDup", D2(b.valor("CNFe_ValorDuplicata")));
        }
    }

    void Pagamento(xmlNodePtr inf) {
        xmlNodePtr pag = e.no(inf, "pag");
        int64_t troco = 0;
        for (const Bloco& b : d.pagamentos) {
            xmlNodePtr n = e.no(pag, "detPag");
            const int64_t ind = b.inteiro("CNFe_IndicadorPagamento");
            if (ind == 0 || ind == 1) e.txt(n, "indPag", std::to_string(ind));
            const std::string tpag = Zeros(b.inteiro("CNFe_FormaPagamento"), 2);
            e.txt(n, "tPag", tpag);
            if (tpag == "99") {
                const std::string x = Texto(b.texto("CNFe_DescricaoPagamento"), 60);
                e.txt(n, "xPag", x.size() >= 2 ? x : "Outros");
            }
            e.txt(n, "vPag", D2(b.valor("CNFe_ValorPagamento")));
            const int64_t integra = b.inteiro("CNFe_Tipo_Integracao");
            if (integra == 1 || integra == 2) {
                xmlNodePtr c = e.no(n, "card");
                e.txt(c, "tpIntegra", std::to_string(integra));
                e.opc(c, "CNPJ", SoDigitosDe(b.texto("CNFe_Cartao_CNPJ")));
                e.txt(c, "tBand", Zeros(b.inteiro("CNFe_Cartao_Bandeira"), 2));
                e.opc(c, "cAut", Texto(b.texto("CNFe_Cartao_Autorizacao"), 128));
            }
            troco += b.valor("CNFe_ValorTroco");
        }
        if (d.pagamentos.empty()) {
            xmlNodePtr n = e.no(pag, "detPag");
            e.txt(n, "tPag", "90");
            e.txt(n, "vPag", "0.00");
        }
        if (troco > 0) e.txt(pag, "vTroco", D2(troco));
    }

    void Adicionais(xmlNodePtr inf) {
        if (d.intermediador && d.intermediador->texto("CNFe_IndicadorIntermediador") == "1") {
            xmlNodePtr n = e.no(inf, "infIntermed");
            e.txt(n, "CNPJ", d.intermediador->texto("CNFe_CNPJCPF"));
            e.txt(n, "idCadIntTran", Texto(d.intermediador->texto("CNFe_Nome"), 60));
        }
        if (!d.infoAdicional) return;
        const Bloco& b = *d.infoAdicional;
        const std::string fisco = Texto(b.texto("CNFe_InfoAdicionalFisco"), 2000);
        const std::string cpl = Texto(b.texto("CNFe_InfoComplementarFisco"), 5000);
        const std::string campoCont = Texto(b.texto("CNFe_ObservacaoContribuinteCampo"), 20);
        const std::string campoFisco = Texto(b.texto("CNFe_ObservacaoFiscoCampo"), 20);
        if (fisco.empty() && cpl.empty() && campoCont.empty() && campoFisco.empty()) return;
        xmlNodePtr n = e.no(inf, "infAdic");
        e.opc(n, "infAdFisco", fisco);
        e.opc(n, "infCpl", cpl);
        const auto obs = [&](const char* nome, const std::string& campo, const char* chaveTexto) {
            const std::string t = Texto(b.texto(chaveTexto), 60);
            if (campo.empty() || t.empty()) return;
            xmlNodePtr o = e.no(n, nome);
            e.attr(o, "xCampo", campo);
            e.txt(o, "xTexto", t);
        };
        obs("obsCont", campoCont, "CNFe_ObservacaoContribuinteTexto");
        obs("obsFisco", campoFisco, "CNFe_ObservacaoFiscoTexto");
    }
};

}  // namespace

std::string MontarXml(const DocumentoNFe& d, int orientacaoDanfe, xmlDocPtr& doc, std::string& chave) {
    doc = nullptr;
    if (!d.id) return "Bloco de identificação (CNFe_SetNFe_IdNF) não informado";
    if (!d.emitente) return "Bloco do emitente (CNFe_SetNFe_Emitente) não informado";
    if (!d.destinatario) return "Bloco do destinatário (CNFe_SetNFe_Destinatario) não informado";
    if (!d.total) return "Bloco de totais (CNFe_SetNFe_TotalNF) não informado";
    if (d.itens.empty()) return "A NF-e não tem itens (CNFe_SetNFe_Item)";
    if (d.itens.size() > 990) return "A NF-e tem mais de 990 itens";
    chave = ChaveDeAcesso(*d.id, *d.emitente);

    doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    xmlNodePtr nfe = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("NFe"));
    xmlSetNs(nfe, xmlNewNs(nfe, reinterpret_cast<const xmlChar*>(kNsNFe), nullptr));
    xmlDocSetRootElement(doc, nfe);
    Montagem m{d, Escritor(nfe), d.id->inteiro("CNFe_TipoAmbiente") == 1,
               d.emitente->inteiro("CNFe_CRT") == 0, FusoDaUF(d.emitente->texto("CNFe_UF"))};
    xmlNodePtr inf = m.e.no(nfe, "infNFe");
    m.e.attr(inf, "versao", "4.00");
    m.e.attr(inf, "Id", "NFe" + chave);
    m.Ide(inf, chave, orientacaoDanfe);
    m.Emitente(inf);
    m.Destinatario(inf);
    m.Local(inf, "retirada", d.retirada);
    m.Local(inf, "entrega", d.entrega);
    for (const Bloco& a : d.autorizados) {
        xmlNodePtr n = m.e.no(inf, "autXML");
        m.Documento(n, a.texto("CNFe_CNPJCPF"));
    }
    int n = 0;
    for (const Bloco& item : d.itens) {
        const std::string erro = m.Item(inf, item, ++n);
        if (!erro.empty()) {
            xmlFreeDoc(doc);
            doc = nullptr;
            return erro;
        }
    }
    m.Total(inf);
    m.Transporte(inf);
    m.Cobranca(inf);
    m.Pagamento(inf);
    m.Adicionais(inf);
    return std::string();
}

}  // namespace quornfe
