/*
 * Holds the single seam set, the message for a missing function, and the call that opens a sibling
 * module.
 */
#include "transfer_screen/ServicosLancamento.h"

#include "framework/UtilDLL_CriarDLL.h"

TServicosLancamento& Servicos_Lancamento() {
    static TServicosLancamento servicos;
    return servicos;
}

QString Mensagem_NaoDisponivel(const QString& funcao) {
    return funcao + QStringLiteral(" ainda não está disponível nesta versão do programa.");
}

// Zero-initialized, so any field the module leaves unset reads as zero or empty.
TReg_RetornoModulo Abrir_ModuloIrmao(const QString& modulo, const TReg_ParametrosModulo& parametros) {
    TReg_RetornoModulo retorno{};
    CriarDLL(retorno, parametros, modulo, 1, false, 2);
    return retorno;
}
