// Stand-in of the document-silo library: "Create" logs the login it was handed, one line
// "Create cnpj|login|password|web service" in QuorSiloDigitalp.log beside it.

#include "platform/partners/QuorSiloDigitalp.h"

#include "platform/partners/RespostaParceiro.h"

extern "C" __attribute__((visibility("default"))) void Create(const TReg_SiloLogin* login) {
    static int marca;
    parceiro::registra(parceiro::pasta(&marca) + "/QuorSiloDigitalp.log",
                       "Create " + parceiro::texto(login->CNPJ) + "|" + parceiro::texto(login->Login) + "|" +
                           parceiro::texto(login->Senha) + "|" + parceiro::texto(login->Webservice));
}
