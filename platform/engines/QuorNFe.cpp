// The NF-e engine library: QuorNFe001.so to QuorNFe004.so in the program folder, each exporting
// the two functions the NF-e driver looks up by name. One engine per loaded library.
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/engines/MotorNFe.h"

namespace {

quornfe::MotorNFe& Motor() {
    static std::unique_ptr<quornfe::MotorNFe> motor = [] {
        static int marca;
        Dl_info info{};
        std::string caminho = dladdr(&marca, &info) && info.dli_fname ? info.dli_fname : "./QuorNFe.so";
        const size_t barra = caminho.rfind('/');
        const std::string pasta = barra == std::string::npos ? "." : caminho.substr(0, barra);
        std::string nome = barra == std::string::npos ? caminho : caminho.substr(barra + 1);
        nome = nome.substr(0, nome.rfind('.'));
        return std::make_unique<quornfe::MotorNFe>(pasta, nome);
    }();
    return *motor;
}

}  // namespace

#define ENTRADA extern "C" __attribute__((visibility("default")))

// The reply is allocated here and released by QuorDllStrFree, once, after the caller copied it.
ENTRADA char* QuorFormatTx(const char* comando) {
    const std::string r = Motor().Processar(comando);
    char* copia = static_cast<char*>(std::malloc(r.size() + 1));
    if (copia) std::memcpy(copia, r.c_str(), r.size() + 1);
    return copia;
}

ENTRADA void QuorDllStrFree(char* resposta) {
    std::free(resposta);
}
