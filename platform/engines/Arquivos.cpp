#include "platform/engines/Arquivos.h"

#include <filesystem>
#include <fstream>

namespace quornfe {
namespace fs = std::filesystem;

std::string SerializarDoc(xmlDocPtr doc) {
    xmlChar* mem = nullptr;
    int n = 0;
    xmlDocDumpMemoryEnc(doc, &mem, &n, "UTF-8");
    std::string r(reinterpret_cast<char*>(mem), n);
    xmlFree(mem);
    return r;
}

bool Gravar(const std::string& arquivo, std::initializer_list<std::string_view> pecas) {
    std::error_code e;
    fs::create_directories(fs::path(arquivo).parent_path(), e);
    const std::string tmp = arquivo + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) return false;
        for (const std::string_view peca : pecas)
            if (!f.write(peca.data(), static_cast<std::streamsize>(peca.size()))) return false;
    }
    fs::rename(tmp, arquivo, e);
    return !e;
}

bool Gravar(const std::string& arquivo, const std::string& conteudo) {
    return Gravar(arquivo, {std::string_view(conteudo)});
}

std::string DataHoraDoXml(const std::string& x) {
    if (x.size() < 19) return std::string();
    return x.substr(8, 2) + "/" + x.substr(5, 2) + "/" + x.substr(0, 4) + " " + x.substr(11, 8);
}

}  // namespace quornfe
