#pragma once
// What a partner stand-in shares: the folder it was loaded from, its answers ("<name>.resposta"
// beside it, one "key=value" a line; a missing key answers its default) and its log
// ("<name>.log" there, one line per request).

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "platform/host/HostRecords.h"

namespace parceiro {

inline std::string pasta(const void* simbolo) {
    Dl_info info{};
    if (dladdr(simbolo, &info) == 0 || !info.dli_fname) return ".";
    std::string caminho = info.dli_fname;
    const auto barra = caminho.rfind('/');
    return barra == std::string::npos ? "." : caminho.substr(0, barra);
}

inline std::map<std::string, std::string> respostas(const std::string& arquivo) {
    std::map<std::string, std::string> r;
    FILE* f = std::fopen(arquivo.c_str(), "r");
    if (!f) return r;
    char buf[1024];
    while (std::fgets(buf, sizeof buf, f)) {
        std::string s = buf;
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        const auto igual = s.find('=');
        if (igual != std::string::npos) r[s.substr(0, igual)] = s.substr(igual + 1);
    }
    std::fclose(f);
    return r;
}

inline std::string resposta(const std::map<std::string, std::string>& r, const std::string& chave,
                            const std::string& padrao) {
    const auto it = r.find(chave);
    return it == r.end() ? padrao : it->second;
}

inline void registra(const std::string& arquivo, const std::string& linha) {
    if (FILE* log = std::fopen(arquivo.c_str(), "a")) {
        std::fprintf(log, "%s\n", linha.c_str());
        std::fclose(log);
    }
}

inline std::string texto(const ShortString& s) {
    return std::string(s.data, s.len);
}

inline void preenche(ShortString& s, const std::string& t) {
    s.len = static_cast<uint8_t>(t.size() > 255 ? 255 : t.size());
    std::memcpy(s.data, t.data(), s.len);
}

}  // namespace parceiro
