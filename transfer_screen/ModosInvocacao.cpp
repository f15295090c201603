/*
 * Builds the invocation mode from the host's parameter record and answers each mode predicate by
 * comparing the stored mode and argument texts; the automatic test is the union of the others.
 */
#include "transfer_screen/ModosInvocacao.h"

#include "platform/codec/Win1252.h"
#include "platform/host/HostRecords.h"

TModoInvocacao TModoInvocacao::De(const TReg_ParametrosModulo& parametros) {
    // Both fields arrive as Windows-1252 bytes and are decoded, so accented text in the host's
    // record comes through as proper characters.
    return TModoInvocacao(Win1252::decode(parametros.modo.bytes()),
                          Win1252::decode(parametros.argumento.bytes()));
}

bool TModoInvocacao::isModo_PrintNFConvenio() const {
    return modo_ == QLatin1String("PRINT_NF_CONVENIO");
}

bool TModoInvocacao::isModo_PrintNFRetornoCliente() const {
    // A containment test, so the MRQ448 and MRQ600 variants also count as a customer-return print.
    return modo_.contains(QLatin1String("PRINT_NF_RETORNO_CLIENTE"));
}

bool TModoInvocacao::isModo_PrintNFRetornoClienteMRQ448() const {
    return modo_ == QLatin1String("PRINT_NF_RETORNO_CLIENTE_MRQ448");
}

bool TModoInvocacao::isModo_PrintNFRetornoClienteMRQ600() const {
    return modo_ == QLatin1String("PRINT_NF_RETORNO_CLIENTE_MRQ600");
}

bool TModoInvocacao::isModo_SolicTransfTOV408() const {
    // Both request modes also need a non-empty argument, while "-wyn450" alone already satisfies
    // isModo_Wyn450_Tov471.
    return (modo_ == QLatin1String("--TOV408") || modo_ == QLatin1String("-wyn450")) && !argumento_.isEmpty();
}

bool TModoInvocacao::isModo_Wyn450_Tov471() const {
    // Either field is enough: mode "--TOV408" with argument "-tov471" matches here and also, with
    // its argument set, isModo_SolicTransfTOV408.
    return modo_ == QLatin1String("-wyn450") || argumento_ == QLatin1String("-tov471");
}

bool TModoInvocacao::isModo_PerdasBalancoTOV535() const {
    return modo_ == QLatin1String("--TOV535") && !argumento_.isEmpty();
}

bool TModoInvocacao::isModo_ReemissaoMRQ445() const {
    return modo_ == QLatin1String("--MRQ445") && !argumento_.isEmpty();
}

bool TModoInvocacao::isModo_Automatico() const {
    return isModo_PrintNFConvenio() || isModo_PrintNFRetornoCliente() || isModo_SolicTransfTOV408() ||
           isModo_Wyn450_Tov471() || isModo_PerdasBalancoTOV535() || isModo_ReemissaoMRQ445();
}
