#include "platform/engines/Danfe.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <zint.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace quornfe {

namespace {

// ---- reading the XML ---------------------------------------------------------------------------

bool nomeIgual(const xmlNode* n, const char* nome) {
    return n && n->type == XML_ELEMENT_NODE && std::string(reinterpret_cast<const char*>(n->name)) == nome;
}

// The first descendant element of that name (depth first).
const xmlNode* achar(const xmlNode* raiz, const char* nome) {
    if (!raiz) return nullptr;
    for (const xmlNode* n = raiz->children; n; n = n->next) {
        if (nomeIgual(n, nome)) return n;
        if (const xmlNode* f = achar(n, nome)) return f;
    }
    return nullptr;
}

// "a/b/c" below the node: each step the first descendant of that name.
std::string texto(const xmlNode* raiz, const std::string& caminho) {
    const xmlNode* n = raiz;
    std::size_t i = 0;
    while (n && i <= caminho.size()) {
        const std::size_t j = std::min(caminho.find('/', i), caminho.size());
        n = achar(n, caminho.substr(i, j - i).c_str());
        i = j + 1;
    }
    if (!n) return std::string();
    xmlChar* v = xmlNodeGetContent(n);
    std::string r = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    return r;
}

// 12345.5 as "12.345,50".
std::string moeda(const std::string& valor, int casas = 2) {
    if (valor.empty()) return casas == 2 ? "0,00" : "0";
    const double v = std::strtod(valor.c_str(), nullptr);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", casas, v < 0 ? -v : v);
    std::string s = buf;
    const std::size_t ponto = s.find('.');
    std::string inteiro = s.substr(0, ponto), frac = ponto == std::string::npos ? "" : s.substr(ponto + 1);
    std::string com;
    for (std::size_t k = 0; k < inteiro.size(); ++k) {
        if (k > 0 && (inteiro.size() - k) % 3 == 0) com += '.';
        com += inteiro[k];
    }
    return (v < 0 ? "-" : "") + com + (frac.empty() ? "" : "," + frac);
}

// "2024-05-06T10:11:12-03:00" as "06/05/2024" (and the time apart).
std::string data(const std::string& dh) {
    return dh.size() >= 10 ? dh.substr(8, 2) + "/" + dh.substr(5, 2) + "/" + dh.substr(0, 4) : dh;
}
std::string hora(const std::string& dh) {
    return dh.size() >= 19 ? dh.substr(11, 8) : std::string();
}

std::string documento(const std::string& d) {
    if (d.size() == 14)
        return d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) + "-" +
               d.substr(12);
    if (d.size() == 11)
        return d.substr(0, 3) + "." + d.substr(3, 3) + "." + d.substr(6, 3) + "-" + d.substr(9);
    return d;
}

std::string chaveEmGrupos(const std::string& chave) {
    std::string r;
    for (std::size_t i = 0; i < chave.size(); i += 4) r += (i ? " " : "") + chave.substr(i, 4);
    return r;
}

const char* modalidadeFrete(const std::string& m) {
    static const char* nomes[] = {"0 - Por conta do Emitente", "1 - Por conta do Destinatário",
                                  "2 - Por conta de Terceiros", "3 - Próprio por conta do Remetente",
                                  "4 - Próprio por conta do Destinatário"};
    const int i = m.empty() ? 9 : std::atoi(m.c_str());
    return i >= 0 && i <= 4 ? nomes[i] : "9 - Sem Ocorrência de Transporte";
}

// ---- drawing -----------------------------------------------------------------------------------

constexpr double kLargura = 595.28, kAltura = 841.89, kMargem = 18;

class Folha {
public:
    explicit Folha(cairo_t* cr) : cr_(cr) {}

    void fonte(double tamanho, bool negrito = false) {
        cairo_select_font_face(cr_, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                               negrito ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr_, tamanho);
    }
    double largura(const std::string& t) {
        cairo_text_extents_t e;
        cairo_text_extents(cr_, t.c_str(), &e);
        return e.x_advance;
    }
    // The text cut (at a character boundary) to fit the width.
    std::string cabe(std::string t, double w) {
        while (!t.empty() && largura(t) > w) {
            t.pop_back();
            while (!t.empty() && (static_cast<unsigned char>(t.back()) & 0xC0) == 0x80) t.pop_back();
            if (!t.empty() && (static_cast<unsigned char>(t.back()) & 0xC0) == 0xC0) t.pop_back();
        }
        return t;
    }
    void escrever(double x, double y, const std::string& t, double w = 0, int alinhamento = 0) {
        const std::string s = w > 0 ? cabe(t, w) : t;
        double dx = 0;
        if (alinhamento == 1) dx = (w - largura(s)) / 2;
        if (alinhamento == 2) dx = w - largura(s);
        cairo_move_to(cr_, x + dx, y);
        cairo_show_text(cr_, s.c_str());
    }
    void caixa(double x, double y, double w, double h) {
        cairo_set_line_width(cr_, 0.6);
        cairo_rectangle(cr_, x, y, w, h);
        cairo_stroke(cr_);
    }
    // A field: a box with its small caption and its value.
    void campo(double x, double y, double w, double h, const std::string& rotulo, const std::string& valor,
               int alinhamento = 0, double tamanho = 7.5) {
        caixa(x, y, w, h);
        fonte(5);
        escrever(x + 2, y + 6, rotulo, w - 4);
        fonte(tamanho, tamanho < 7.5);
        escrever(x + 2, y + h - 3, valor, w - 4, alinhamento);
    }
    void titulo(double y, const std::string& t) {
        fonte(6.5, true);
        escrever(kMargem, y - 2, t);
    }
    // Lines of a long text broken at blanks to fit the width; a word wider than the line goes on
    // over as many lines as it needs, whole.
    std::vector<std::string> quebrar(const std::string& t, double w) {
        std::vector<std::string> linhas;
        std::string atual, palavra;
        const auto fecha = [&] {
            if (!atual.empty()) linhas.push_back(atual);
            atual.clear();
        };
        for (std::size_t i = 0; i <= t.size(); ++i) {
            const char c = i < t.size() ? t[i] : ' ';
            if (c == '\n' || c == '\r' || c == ' ') {
                if (!palavra.empty()) {
                    const std::string junto = atual.empty() ? palavra : atual + " " + palavra;
                    if (largura(junto) > w) {
                        fecha();
                        atual = partirPalavra(palavra, w, linhas);
                    } else {
                        atual = junto;
                    }
                    palavra.clear();
                }
                if (c == '\n') fecha();
            } else {
                palavra += c;
            }
        }
        fecha();
        return linhas;
    }
    cairo_t* cr() { return cr_; }
    void usar(cairo_t* cr) { cr_ = cr; }

private:
    // The full lines a word wider than `w` fills go to `linhas`; what is left of it is returned.
    std::string partirPalavra(std::string palavra, double w, std::vector<std::string>& linhas) {
        while (largura(palavra) > w) {
            std::string parte = cabe(palavra, w);
            if (parte.empty()) {  // not even one character fits: one a line
                std::size_t n = 1;
                while (n < palavra.size() && (static_cast<unsigned char>(palavra[n]) & 0xC0) == 0x80) ++n;
                parte = palavra.substr(0, n);
            }
            linhas.push_back(parte);
            palavra.erase(0, parte.size());
        }
        return palavra;
    }

    cairo_t* cr_;
};

// The Code 128 symbol of the text inside the box (zint takes subset C for a run of digits, the
// whole of an access key); false when zint refused the text.
bool desenharCodigo(cairo_t* cr, const std::string& texto, double x, double y, double w, double h) {
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> s(ZBarcode_Create(), ZBarcode_Delete);
    s->symbology = BARCODE_CODE128;
    s->input_mode = DATA_MODE;
    s->show_hrt = 0;
    if (ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(texto.c_str()),
                        static_cast<int>(texto.size())) >= ZINT_ERROR)
        return false;
    if (ZBarcode_Buffer_Vector(s.get(), 0) >= ZINT_ERROR || !s->vector) return false;
    const double escalaX = w / s->vector->width;
    const double escalaY = h / s->vector->height;
    for (const zint_vector_rect* r = s->vector->rectangles; r; r = r->next)
        cairo_rectangle(cr, x + r->x * escalaX, y + r->y * escalaY, r->width * escalaX, r->height * escalaY);
    cairo_fill(cr);
    return true;
}

struct Item {
    std::string codigo, descricao, ncm, cst, cfop, un, qtde, vun, vtotal, bc, vicms, vipi, aliq;
};

std::vector<Item> itens(const xmlNode* inf) {
    std::vector<Item> r;
    for (const xmlNode* n = inf->children; n; n = n->next) {
        if (!nomeIgual(n, "det")) continue;
        Item i;
        i.codigo = texto(n, "prod/cProd");
        i.descricao = texto(n, "prod/xProd");
        for (const xmlNode* l = achar(n, "prod") ? achar(n, "prod")->children : nullptr; l; l = l->next)
            if (nomeIgual(l, "rastro"))
                i.descricao += " Lote: " + texto(l, "nLote") + " Qtd: " + texto(l, "qLote") +
                               " Fab: " + data(texto(l, "dFab")) + " Val: " + data(texto(l, "dVal"));
        const std::string infAd = texto(n, "infAdProd");
        if (!infAd.empty()) i.descricao += " " + infAd;
        i.ncm = texto(n, "prod/NCM");
        const xmlNode* icms = achar(n, "ICMS");
        const xmlNode* grupo = icms ? icms->children : nullptr;
        while (grupo && grupo->type != XML_ELEMENT_NODE) grupo = grupo->next;
        std::string cst = grupo ? texto(grupo, "CST") : "";
        if (cst.empty() && grupo) cst = texto(grupo, "CSOSN");
        i.cst = (grupo ? texto(grupo, "orig") : "") + cst;
        i.cfop = texto(n, "prod/CFOP");
        i.un = texto(n, "prod/uCom");
        i.qtde = moeda(texto(n, "prod/qCom"), 4);
        i.vun = moeda(texto(n, "prod/vUnCom"), 4);
        i.vtotal = moeda(texto(n, "prod/vProd"));
        i.bc = moeda(grupo ? texto(grupo, "vBC") : "");
        i.vicms = moeda(grupo ? texto(grupo, "vICMS") : "");
        i.vipi = moeda(texto(n, "IPI/vIPI"));
        i.aliq = moeda(grupo ? texto(grupo, "pICMS") : "");
        r.push_back(std::move(i));
    }
    return r;
}

struct Coluna {
    const char* rotulo;
    double largura;
    int alinhamento;
};
const Coluna kColunas[] = {{"CÓDIGO", 40, 0},       {"DESCRIÇÃO DO PRODUTO / SERVIÇO", 200, 0},
                           {"NCM/SH", 36, 0},       {"CST", 20, 1},
                           {"CFOP", 22, 1},         {"UN", 18, 1},
                           {"QUANT.", 34, 2},       {"V. UNIT.", 36, 2},
                           {"V. TOTAL", 38, 2},     {"BC ICMS", 36, 2},
                           {"V. ICMS", 32, 2},      {"V. IPI", 26, 2},
                           {"ALÍQ. ICMS", 21.28, 2}};

class Danfe {
public:
    Danfe(cairo_t* cr, const xmlNode* raiz, const std::string& chave)
        : f_(cr), nfe_(raiz), chave_(chave), inf_(achar(raiz, "infNFe")) {}

    void desenhar() {
        const std::vector<Item> lista = itens(inf_);
        const std::vector<std::string> linhas = linhasAdicionais();
        const std::vector<Pagina> paginas = paginar(lista, linhas.size());
        for (std::size_t k = 0; k < paginas.size(); ++k) {
            const Pagina& p = paginas[k];
            const bool primeira = k == 0;
            double y = cabecalho(k + 1, paginas.size(), primeira);
            if (primeira) y = corpo(y);
            if (primeira || p.itemAte > p.itemDe) y = tabela(y, lista, p.itemDe, p.itemAte);
            if (p.adicionais) adicionais(y, primeira, linhas, p.linhaDe, p.linhaAte);
            marcaHomologacao();
            cairo_show_page(f_.cr());
        }
    }

private:
    std::string t(const std::string& caminho) const { return texto(inf_, caminho); }

    // The column captions take a second line where a narrow column cannot hold one whole.
    double alturaCabecalhoTabela() {
        f_.fonte(5);
        for (const Coluna& c : kColunas)
            if (f_.quebrar(c.rotulo, c.largura - 2).size() > 1) return 15;
        return 10;
    }

    // The description's lines (three at most) and the row's height.
    std::vector<std::string> linhasDescricao(const Item& it) {
        f_.fonte(5.5);
        std::vector<std::string> d = f_.quebrar(it.descricao, kColunas[1].largura - 3);
        if (d.size() > 3) d.resize(3);
        return d;
    }
    double alturaItem(const Item& it) {
        return 8.0 * static_cast<double>(std::max<std::size_t>(1, linhasDescricao(it).size())) + 2;
    }

    // What each sheet holds: items [itemDe, itemAte) and lines [linhaDe, linhaAte) of the
    // additional data.
    struct Pagina {
        std::size_t itemDe = 0, itemAte = 0, linhaDe = 0, linhaAte = 0;
        bool adicionais = false;
    };

    // The first sheet's item table ends above the additional data, which sits at the foot of the
    // sheet; further sheets take the items that did not fit down to the foot, and the additional
    // data that did not fit goes on below the last item, over as many sheets as it needs. Where
    // each table begins comes from the boxes above it drawn on a scratch surface.
    std::vector<Pagina> paginar(const std::vector<Item>& lista, std::size_t linhas) {
        cairo_surface_t* rascunho = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
        cairo_t* cr = cairo_create(rascunho);
        cairo_t* real = f_.cr();
        f_.usar(cr);
        const double inicioPrimeira = corpo(cabecalho(1, 1, true));
        const double inicioDemais = cabecalho(1, 1, false);
        f_.usar(real);
        cairo_destroy(cr);
        cairo_surface_destroy(rascunho);
        std::vector<Pagina> paginas;
        std::size_t i = 0, l = 0;
        do {
            const bool primeira = paginas.empty();
            Pagina p{i, i, l, l, false};
            double y = primeira ? inicioPrimeira : inicioDemais;
            if (primeira || i < lista.size()) {
                y += alturaCabecalhoTabela();
                const double limite =
                    primeira ? kAltura - kMargem - kAlturaAdicionais - 14 : kAltura - kMargem;
                while (i < lista.size() && y + alturaItem(lista[i]) <= limite) y += alturaItem(lista[i++]);
                if (i == p.itemDe && i < lista.size()) y += alturaItem(lista[i++]);  // at least one item
                y += 10;
            }
            p.itemAte = i;
            if (primeira || (i == lista.size() && l < linhas)) {
                const std::size_t cabem = linhasQueCabem(primeira ? std::max(y, topoAdicionais()) : y);
                // A box of a line or two at the foot of a sheet of items waits for the next sheet.
                p.adicionais = primeira || cabem >= 3 || p.itemAte == p.itemDe;
                if (p.adicionais) l = std::min(linhas, l + cabem);
            }
            p.linhaAte = l;
            paginas.push_back(p);
        } while (i < lista.size() || l < linhas);
        return paginas;
    }

    // The additional data: its lines, the top of its box on the first sheet and how many lines a
    // box from `topo` to the foot of the sheet holds.
    static constexpr double kAlturaAdicionais = 110, kPrimeiraLinha = 14, kEntreLinhas = 7.5;
    static double topoAdicionais() { return kAltura - kMargem - kAlturaAdicionais; }
    static std::size_t linhasQueCabem(double topo) {
        const double primeira = topo + kPrimeiraLinha, ultima = kAltura - kMargem - 3;
        return ultima < primeira ? 0 : static_cast<std::size_t>((ultima - primeira) / kEntreLinhas) + 1;
    }
    std::vector<std::string> linhasAdicionais() {
        std::string info = t("infAdic/infCpl");
        if (!t("infAdic/infAdFisco").empty()) info = t("infAdic/infAdFisco") + "\n" + info;
        f_.fonte(6);
        return f_.quebrar(info, (kLargura - 2 * kMargem) * 0.65 - 6);
    }

    double cabecalho(std::size_t folha, std::size_t folhas, bool canhoto) {
        double y = kMargem;
        const double w = kLargura - 2 * kMargem;
        if (canhoto) {
            f_.campo(kMargem, y, w - 110, 22,
                     "RECEBEMOS DE " + t("emit/xNome") +
                         " OS PRODUTOS E/OU SERVIÇOS CONSTANTES DA NOTA FISCAL "
                         "ELETRÔNICA INDICADA AO LADO",
                     "");
            f_.campo(kMargem, y + 22, 110, 22, "DATA DE RECEBIMENTO", "");
            f_.campo(kMargem + 110, y + 22, w - 220, 22, "IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR", "");
            f_.caixa(kMargem + w - 110, y, 110, 44);
            f_.fonte(10, true);
            f_.escrever(kMargem + w - 110, y + 14, "NF-e", 110, 1);
            f_.fonte(8, true);
            f_.escrever(kMargem + w - 110, y + 27, "Nº " + numero(), 110, 1);
            f_.escrever(kMargem + w - 110, y + 38, "SÉRIE " + t("ide/serie"), 110, 1);
            y += 52;
        }
        // Issuer, DANFE box and the access key.
        const double h = 92;
        f_.caixa(kMargem, y, 230, h);
        f_.fonte(8.5, true);
        double ly = y + 14;
        for (const std::string& l : f_.quebrar(t("emit/xNome"), 222)) {
            f_.escrever(kMargem + 4, ly, l, 222, 1);
            ly += 11;
        }
        f_.fonte(6.5);
        const std::string end1 = t("emit/enderEmit/xLgr") + ", " + t("emit/enderEmit/nro") +
                                 (t("emit/enderEmit/xCpl").empty() ? "" : " " + t("emit/enderEmit/xCpl"));
        const std::string end2 = t("emit/enderEmit/xBairro") + " - " + t("emit/enderEmit/CEP");
        const std::string end3 =
            t("emit/enderEmit/xMun") + " - " + t("emit/enderEmit/UF") + "  Fone: " + t("emit/enderEmit/fone");
        for (const std::string& l : {end1, end2, end3}) {
            f_.escrever(kMargem + 4, ly + 4, l, 222, 1);
            ly += 9;
        }
        const double xd = kMargem + 230;
        f_.caixa(xd, y, 95, h);
        f_.fonte(12, true);
        f_.escrever(xd, y + 16, "DANFE", 95, 1);
        f_.fonte(6);
        f_.escrever(xd, y + 26, "Documento Auxiliar da", 95, 1);
        f_.escrever(xd, y + 33, "Nota Fiscal Eletrônica", 95, 1);
        f_.escrever(xd + 6, y + 46, "0 - ENTRADA");
        f_.escrever(xd + 6, y + 54, "1 - SAÍDA");
        f_.caixa(xd + 62, y + 41, 16, 16);
        f_.fonte(10, true);
        f_.escrever(xd + 62, y + 53, t("ide/tpNF"), 16, 1);
        f_.fonte(8, true);
        f_.escrever(xd, y + 68, "Nº " + numero(), 95, 1);
        f_.escrever(xd, y + 77, "SÉRIE " + t("ide/serie"), 95, 1);
        f_.escrever(xd, y + 86, "FOLHA " + std::to_string(folha) + "/" + std::to_string(folhas), 95, 1);
        const double xc = xd + 95, wc = kLargura - kMargem - xc;
        f_.caixa(xc, y, wc, 40);
        desenharCodigo(f_.cr(), chave_, xc + 8, y + 5, wc - 16, 30);
        f_.campo(xc, y + 40, wc, 20, "CHAVE DE ACESSO", chaveEmGrupos(chave_), 1, 6.6);
        f_.caixa(xc, y + 60, wc, h - 60);
        f_.fonte(6.5);
        f_.escrever(xc, y + 72, "Consulta de autenticidade no portal nacional da NF-e", wc, 1);
        f_.escrever(xc, y + 82, "www.nfe.fazenda.gov.br/portal ou no site da Sefaz Autorizadora", wc, 1);
        y += h;
        const std::string protocolo = texto(nfe_, "protNFe/infProt/nProt");
        const std::string quando = texto(nfe_, "protNFe/infProt/dhRecbto");
        f_.campo(kMargem, y, 325, 20, "NATUREZA DA OPERAÇÃO", t("ide/natOp"));
        f_.campo(kMargem + 325, y, w - 325, 20, "PROTOCOLO DE AUTORIZAÇÃO DE USO",
                 protocolo.empty() ? "" : protocolo + " - " + data(quando) + " " + hora(quando), 1);
        y += 20;
        const double c3 = w / 3;
        f_.campo(kMargem, y, c3, 20, "INSCRIÇÃO ESTADUAL", t("emit/IE"));
        f_.campo(kMargem + c3, y, c3, 20, "INSCRIÇÃO ESTADUAL DO SUBST. TRIB.", t("emit/IEST"));
        f_.campo(kMargem + 2 * c3, y, c3, 20, "CNPJ", documento(t("emit/CNPJ")));
        return y + 30;
    }

    std::string numero() const {
        std::string n = t("ide/nNF");
        while (n.size() < 9) n = "0" + n;
        return n.substr(0, 3) + "." + n.substr(3, 3) + "." + n.substr(6, 3);
    }

    double corpo(double y) {
        const double w = kLargura - 2 * kMargem, x = kMargem;
        f_.titulo(y, "DESTINATÁRIO / REMETENTE");
        const std::string doc = t("dest/CNPJ").empty() ? t("dest/CPF") : t("dest/CNPJ");
        f_.campo(x, y, 330, 20, "NOME / RAZÃO SOCIAL", t("dest/xNome"));
        f_.campo(x + 330, y, 130, 20, "CNPJ / CPF", documento(doc));
        f_.campo(x + 460, y, w - 460, 20, "DATA DA EMISSÃO", data(t("ide/dhEmi")));
        y += 20;
        f_.campo(x, y, 270, 20, "ENDEREÇO", t("dest/enderDest/xLgr") + ", " + t("dest/enderDest/nro"));
        f_.campo(x + 270, y, 130, 20, "BAIRRO / DISTRITO", t("dest/enderDest/xBairro"));
        f_.campo(x + 400, y, 60, 20, "CEP", t("dest/enderDest/CEP"));
        f_.campo(x + 460, y, w - 460, 20, "DATA DA SAÍDA/ENTRADA", data(t("ide/dhSaiEnt")));
        y += 20;
        f_.campo(x, y, 220, 20, "MUNICÍPIO", t("dest/enderDest/xMun"));
        f_.campo(x + 220, y, 110, 20, "FONE / FAX", t("dest/enderDest/fone"));
        f_.campo(x + 330, y, 30, 20, "UF", t("dest/enderDest/UF"));
        f_.campo(x + 360, y, 100, 20, "INSCRIÇÃO ESTADUAL", t("dest/IE"));
        f_.campo(x + 460, y, w - 460, 20, "HORA DA SAÍDA", hora(t("ide/dhSaiEnt")));
        y += 30;

        f_.titulo(y, "CÁLCULO DO IMPOSTO");
        const double c = w / 6;
        const char* linha1[][2] = {{"BASE DE CÁLC. DO ICMS", "ICMSTot/vBC"},
                                   {"VALOR DO ICMS", "ICMSTot/vICMS"},
                                   {"BASE DE CÁLC. ICMS S.T.", "ICMSTot/vBCST"},
                                   {"VALOR DO ICMS SUBST.", "ICMSTot/vST"},
                                   {"VALOR DO FCP", "ICMSTot/vFCP"},
                                   {"V. TOTAL PRODUTOS", "ICMSTot/vProd"}};
        const char* linha2[][2] = {
            {"VALOR DO FRETE", "ICMSTot/vFrete"}, {"VALOR DO SEGURO", "ICMSTot/vSeg"},
            {"DESCONTO", "ICMSTot/vDesc"},        {"OUTRAS DESPESAS", "ICMSTot/vOutro"},
            {"VALOR TOTAL IPI", "ICMSTot/vIPI"},  {"V. TOTAL DA NOTA", "ICMSTot/vNF"}};
        for (int k = 0; k < 6; ++k) f_.campo(x + k * c, y, c, 20, linha1[k][0], moeda(t(linha1[k][1])), 2);
        y += 20;
        for (int k = 0; k < 6; ++k) f_.campo(x + k * c, y, c, 20, linha2[k][0], moeda(t(linha2[k][1])), 2);
        y += 30;

        f_.titulo(y, "TRANSPORTADOR / VOLUMES TRANSPORTADOS");
        const std::string docT = t("transporta/CNPJ").empty() ? t("transporta/CPF") : t("transporta/CNPJ");
        f_.campo(x, y, 200, 20, "NOME / RAZÃO SOCIAL", t("transporta/xNome"));
        f_.campo(x + 200, y, 110, 20, "FRETE POR CONTA", modalidadeFrete(t("transp/modFrete")), 0, 5.5);
        f_.campo(x + 310, y, 60, 20, "PLACA DO VEÍCULO", t("veicTransp/placa"));
        f_.campo(x + 370, y, 25, 20, "UF", t("veicTransp/UF"));
        f_.campo(x + 395, y, w - 395, 20, "CNPJ / CPF", documento(docT));
        y += 20;
        f_.campo(x, y, 240, 20, "ENDEREÇO", t("transporta/xEnder"));
        f_.campo(x + 240, y, 130, 20, "MUNICÍPIO", t("transporta/xMun"));
        f_.campo(x + 370, y, 25, 20, "UF", t("transporta/UF"));
        f_.campo(x + 395, y, w - 395, 20, "INSCRIÇÃO ESTADUAL", t("transporta/IE"));
        y += 20;
        const double v = w / 6;
        f_.campo(x, y, v, 20, "QUANTIDADE", t("vol/qVol"), 2);
        f_.campo(x + v, y, v, 20, "ESPÉCIE", t("vol/esp"));
        f_.campo(x + 2 * v, y, v, 20, "MARCA", t("vol/marca"));
        f_.campo(x + 3 * v, y, v, 20, "NUMERAÇÃO", t("vol/nVol"));
        f_.campo(x + 4 * v, y, v, 20, "PESO BRUTO", moeda(t("vol/pesoB"), 3), 2);
        f_.campo(x + 5 * v, y, v, 20, "PESO LÍQUIDO", moeda(t("vol/pesoL"), 3), 2);
        return y + 30;
    }

    double tabela(double y, const std::vector<Item>& lista, std::size_t de, std::size_t ate) {
        f_.titulo(y, "DADOS DOS PRODUTOS / SERVIÇOS");
        double x = kMargem;
        const double altura = alturaCabecalhoTabela();
        f_.fonte(5);
        for (const Coluna& c : kColunas) {
            f_.caixa(x, y, c.largura, altura);
            const std::vector<std::string> linhas = f_.quebrar(c.rotulo, c.largura - 2);
            const double base = y + (altura - 6.0 * static_cast<double>(linhas.size())) / 2 + 5;
            for (std::size_t l = 0; l < linhas.size(); ++l)
                f_.escrever(x + 1, base + 6.0 * static_cast<double>(l), linhas[l], c.largura - 2, 1);
            x += c.largura;
        }
        y += altura;
        f_.fonte(5.5);
        for (std::size_t i = de; i < ate; ++i) {
            const Item& it = lista[i];
            const std::vector<std::string> desc = linhasDescricao(it);
            const double h = alturaItem(it);
            const std::string valores[] = {it.codigo, "",        it.ncm, it.cst,   it.cfop, it.un,  it.qtde,
                                           it.vun,    it.vtotal, it.bc,  it.vicms, it.vipi, it.aliq};
            x = kMargem;
            for (int k = 0; k < 13; ++k) {
                f_.caixa(x, y, kColunas[k].largura, h);
                if (k == 1) {
                    for (std::size_t l = 0; l < desc.size(); ++l)
                        f_.escrever(x + 1.5, y + 7 + 8 * l, desc[l], kColunas[k].largura - 3);
                } else {
                    f_.escrever(x + 1.5, y + 7, valores[k], kColunas[k].largura - 3, kColunas[k].alinhamento);
                }
                x += kColunas[k].largura;
            }
            y += h;
        }
        return y + 10;
    }

    void adicionais(double y, bool primeira, const std::vector<std::string>& linhas, std::size_t de,
                    std::size_t ate) {
        const double w = kLargura - 2 * kMargem;
        if (primeira) y = std::max(y, topoAdicionais());
        f_.titulo(y, primeira ? "DADOS ADICIONAIS" : "DADOS ADICIONAIS (CONTINUAÇÃO)");
        const double h = kAltura - kMargem - y;
        f_.caixa(kMargem, y, w * 0.65, h);
        f_.caixa(kMargem + w * 0.65, y, w * 0.35, h);
        f_.fonte(5);
        f_.escrever(kMargem + 2, y + 6, "INFORMAÇÕES COMPLEMENTARES");
        f_.escrever(kMargem + w * 0.65 + 2, y + 6, "RESERVADO AO FISCO");
        f_.fonte(6);
        double ly = y + kPrimeiraLinha;
        for (std::size_t i = de; i < ate; ++i, ly += kEntreLinhas) f_.escrever(kMargem + 3, ly, linhas[i]);
    }

    void marcaHomologacao() {
        if (t("ide/tpAmb") != "2") return;
        cairo_t* cr = f_.cr();
        cairo_save(cr);
        cairo_set_source_rgba(cr, 0.6, 0.6, 0.6, 0.35);
        f_.fonte(22, true);
        f_.escrever(kMargem, kAltura / 2, "SEM VALOR FISCAL", kLargura - 2 * kMargem, 1);
        f_.fonte(10, true);
        f_.escrever(kMargem, kAltura / 2 + 16, "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO", kLargura - 2 * kMargem,
                    1);
        cairo_restore(cr);
    }

    Folha f_;
    const xmlNode* nfe_;
    std::string chave_;
    const xmlNode* inf_;
};

}  // namespace

std::string GerarDanfePdf(xmlDocPtr doc, const std::string& chave, const std::string& arquivo) {
    const xmlNode* raiz = xmlDocGetRootElement(doc);
    if (!raiz || !achar(raiz, "infNFe")) return "XML sem o grupo infNFe";
    cairo_surface_t* sup = cairo_pdf_surface_create(arquivo.c_str(), kLargura, kAltura);
    if (cairo_surface_status(sup) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(sup);
        return "Não foi possível criar o arquivo " + arquivo;
    }
    cairo_t* cr = cairo_create(sup);
    cairo_set_source_rgb(cr, 0, 0, 0);
    Danfe(cr, raiz, chave).desenhar();
    cairo_destroy(cr);
    cairo_surface_finish(sup);
    const cairo_status_t st = cairo_surface_status(sup);
    cairo_surface_destroy(sup);
    return st == CAIRO_STATUS_SUCCESS ? std::string()
                                      : std::string("Falha ao gravar o DANFE: ") + cairo_status_to_string(st);
}

}  // namespace quornfe
