#include "transfer_screen/ServicosTela.h"

#include "framework/UtilDLL_Mensagem.h"

TServicosTela& Servicos_Tela() {
    static TServicosTela servicos;
    return servicos;
}

QString Mensagem_NaoDisponivel(const QString& funcao) {
    return funcao + QStringLiteral(" ainda não está disponível nesta versão do programa.");
}

QString Abrir_ModuloIrmao(const QString& modulo, TReg_ParametrosModulo& parametros) {
    if (Servicos_Tela().AbrirModulo) return Servicos_Tela().AbrirModulo(modulo, parametros);
    const QString texto = Mensagem_NaoDisponivel(QStringLiteral("O módulo \"%1\"").arg(modulo));
    Mensagem(0, texto, 1, 0);
    return texto;
}
