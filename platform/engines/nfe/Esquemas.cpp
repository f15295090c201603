#include "platform/engines/nfe/Esquemas.h"

#include <libxml/xmlschemas.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

namespace nfexml {

// The checkout's copy, for the build's own programs and tests (nfe/PastaPadrao.cpp).
const char* PastaEsquemasDaCopia();

namespace {

constexpr const char* kConjunto = "PL_010b_V1.30";

bool TemEsquema(const std::filesystem::path& pasta) {
    std::error_code erro;
    return !pasta.empty() && std::filesystem::exists(pasta / "nfe_v4.00.xsd", erro);
}

struct Compilado {
    xmlSchemaParserCtxtPtr parser = nullptr;
    xmlSchemaPtr esquema = nullptr;
    std::string erro;
};

// Compiled schemas live as long as the process: compiling the NF-e schema costs tens of
// milliseconds, validating a note a fraction of that. A compiled schema may be shared by
// threads, each with its own validation context.
std::mutex g_mutex;
std::map<std::string, Compilado>& Cache() {
    static auto* cache = new std::map<std::string, Compilado>;
    return *cache;
}

void JuntarErro(void* destino, const xmlError* e) {
    auto* texto = static_cast<std::string*>(destino);
    if (!texto->empty() || !e || !e->message) return;
    std::string msg = e->message;
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
    *texto = "linha " + std::to_string(e->line) + ": " + msg;
}

void IgnorarErro(void*, const xmlError*) {}

const Compilado& Compilar(const std::string& arquivo) {
    std::lock_guard<std::mutex> l(g_mutex);
    auto [it, novo] = Cache().try_emplace(arquivo);
    if (!novo) return it->second;
    Compilado& c = it->second;
    c.parser = xmlSchemaNewParserCtxt(arquivo.c_str());
    if (!c.parser) {
        c.erro = "Esquema não encontrado: " + arquivo;
        return c;
    }
    xmlSchemaSetParserStructuredErrors(c.parser, reinterpret_cast<xmlStructuredErrorFunc>(IgnorarErro),
                                       nullptr);
    c.esquema = xmlSchemaParse(c.parser);
    if (!c.esquema) c.erro = "Esquema inválido ou ausente: " + arquivo;
    return c;
}

}  // namespace

std::string PastaEsquemas(const std::string& pastaMotor, const std::string& configurada) {
    namespace fs = std::filesystem;
    const fs::path candidatos[] = {fs::path(pastaMotor) / "Schemas", fs::path(configurada),
                                   fs::path(PastaEsquemasDaCopia()) / kConjunto};
    for (const fs::path& p : candidatos)
        if (TemEsquema(p)) return p.string();
    return std::string();
}

std::string ValidarEsquema(xmlDocPtr doc, const std::string& pasta, const std::string& xsd) {
    if (pasta.empty()) return "Esquemas da NF-e não encontrados (execute scripts/setup)";
    const Compilado& c = Compilar((std::filesystem::path(pasta) / xsd).string());
    if (!c.esquema) return c.erro;
    std::unique_ptr<xmlSchemaValidCtxt, void (*)(xmlSchemaValidCtxtPtr)> ctx(xmlSchemaNewValidCtxt(c.esquema),
                                                                             xmlSchemaFreeValidCtxt);
    std::string erro;
    xmlSchemaSetValidStructuredErrors(ctx.get(), reinterpret_cast<xmlStructuredErrorFunc>(JuntarErro), &erro);
    const int r = xmlSchemaValidateDoc(ctx.get(), doc);
    if (r == 0) return std::string();
    return "Falha no schema XML: " + (erro.empty() ? "código " + std::to_string(r) : erro);
}

}  // namespace nfexml
