// Stand-in of the loyalty programme's library. Answers (QuorFide_Marka.resposta beside it):
// criar=0 refuses the creation; novacapa= and additem= give the reply of those calls ("" is
// success); estorno= gives answer text 16 of a reversal (default "OK"). Every call is logged in
// QuorFide_Marka.log.

#include "platform/partners/QuorFide_Marka.h"

#include "platform/partners/RespostaParceiro.h"

namespace {

// Uses the address of a static local to find this library's folder, so the answers and log files
// sit beside it; .resposta or .log is added to the returned path.
std::string base() {
    static int marca;
    return parceiro::pasta(&marca) + "/QuorFide_Marka";
}

std::string resposta(const std::string& chave, const std::string& padrao) {
    // Calls parceiro::respostas on each lookup; a missing key gives padrao.
    return parceiro::resposta(parceiro::respostas(base() + ".resposta"), chave, padrao);
}

void registra(const std::string& linha) {
    parceiro::registra(base() + ".log", linha);
}

}  // namespace

#define ENTRADA extern "C" __attribute__((visibility("default")))

ENTRADA uint8_t QuorFideCreateObj(TReg_ProxyParceiro proxy, uint8_t chamador, TReg_ConfigMarka* config,
                                  uint8_t debug) {
    // The config pointer is read right away, so callers must pass a record.
    registra("QuorFideCreateObj chamador=" + std::to_string(chamador) +
             " proxy=" + parceiro::texto(proxy.Host) + ":" + std::to_string(proxy.Porta) +
             " webservice=" + parceiro::texto(config->WebService) +
             " fidelizar=" + std::to_string(config->FidelizarNaVenda) + " debug=" + std::to_string(debug));
    // Only "1", which is also the default when the key is absent, creates the object; any other
    // value, such as "0", returns 0.
    return resposta("criar", "1") == "1" ? 1 : 0;
}

ENTRADA void NovaCapa(ShortString* r, TReg_NovaCapa capa) {
    registra("NovaCapa " + parceiro::texto(capa.Textos[0]) + "|" + parceiro::texto(capa.Textos[1]));
    parceiro::preenche(*r, resposta("novacapa", ""));
}

ENTRADA void AddItem(ShortString* r, TReg_AddItem item) {
    registra("AddItem " + parceiro::texto(item.Textos[0]) + "|" + parceiro::texto(item.Textos[1]) + "|" +
             parceiro::texto(item.Textos[2]) + "|" + parceiro::texto(item.Textos[11]) + "|" +
             parceiro::texto(item.Textos[12]) + "|" + parceiro::texto(item.Textos[13]));
    parceiro::preenche(*r, resposta("additem", ""));
}

ENTRADA void EstornaVenda(TReg_EstornaVenda* r, TReg_LoginInfo login) {
    registra("EstornaVenda " + parceiro::texto(login.Textos[0]) + "|" + parceiro::texto(login.Textos[2]) +
             "|" + parceiro::texto(login.Textos[3]));
    // Only text 16 of the caller's record is written.
    parceiro::preenche(r->Textos[16], resposta("estorno", "OK"));
}

ENTRADA void QuorFideFreeObj() {
    // Nothing is released here; the call is only logged.
    registra("QuorFideFreeObj");
}
