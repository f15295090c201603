// Stand-in of the suite's customer search library: instead of a search screen it answers the
// member written in "QuorPesqClientes.resposta" beside the library (three lines: agreement,
// customer, registration; no file means nothing chosen) and appends every request to
// "QuorPesqClientes.log" there.

#include "platform/partners/QuorPesqClientes.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string pasta() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&pasta), &info) == 0 || !info.dli_fname) return ".";
    std::string caminho = info.dli_fname;
    const auto barra = caminho.rfind('/');
    return barra == std::string::npos ? "." : caminho.substr(0, barra);
}

std::string texto(const ShortString& s) {
    return std::string(s.data, s.len);
}

void preenche(ShortString& s, const std::string& t) {
    s.len = static_cast<uint8_t>(t.size() > 255 ? 255 : t.size());
    std::memcpy(s.data, t.data(), s.len);
}

std::string linha(FILE* f) {
    char buf[300] = {};
    if (!std::fgets(buf, sizeof buf, f)) return {};
    std::string s = buf;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void criar_quorpesqclientes(
    TReg_ResultadoPesquisaClientes* resultado, TReg_PesquisaClientes pesquisa,
    TReg_ParametrosModulo parametros, int32_t um) {
    const std::string dir = pasta();
    if (FILE* log = std::fopen((dir + "/QuorPesqClientes.log").c_str(), "a")) {
        std::fprintf(log, "modo=%d cliente=%s usuario=%s filial=%d um=%d\n", pesquisa.Modo,
                     texto(pesquisa.Cliente).c_str(), texto(parametros.usuario).c_str(), parametros.filial,
                     um);
        std::fclose(log);
    }
    FILE* resposta = std::fopen((dir + "/QuorPesqClientes.resposta").c_str(), "r");
    if (!resposta) return;
    preenche(resultado->Convenio, linha(resposta));
    preenche(resultado->Cliente, linha(resposta));
    preenche(resultado->Matricula, linha(resposta));
    std::fclose(resposta);
}
