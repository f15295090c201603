#include "customers/uClass_View_Clientes.h"

#include <dlfcn.h>

#include <QDir>
#include <QFile>
#include <cstring>

#include "framework/UtilDLL_Mensagem.h"
#include "platform/host/dk_cmyf.h"

void Abrir_TelaPesquisaClientes(const TReg_PesquisaClientes& pesquisa,
                                const TReg_ParametrosModulo& parametros,
                                TReg_ResultadoPesquisaClientes& resultado) {
    std::memset(static_cast<void*>(&resultado), 0, sizeof resultado);
    const QString caminho =
        QDir(Host_PastaPrograma()).filePath(kBibliotecaPesquisaClientes + QStringLiteral(".so"));
    if (!QFile::exists(caminho)) {
        Mensagem(0, QStringLiteral("Vinculo Dinâmico ") + caminho + QStringLiteral(" nao Localizado"), 0, 0);
        return;
    }
    void* biblioteca = dlopen(QFile::encodeName(caminho).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!biblioteca) {
        Mensagem(0, QStringLiteral("DLL: ") + caminho + QStringLiteral(" não encontrada ou faltando função"),
                 0, 0);
        return;
    }
    const QByteArray entrada = "criar_" + kBibliotecaPesquisaClientes.toLower().toLatin1();
    auto criar = reinterpret_cast<TCriarPesquisaClientes>(dlsym(biblioteca, entrada.constData()));
    if (criar) criar(&resultado, pesquisa, parametros, 1);
    dlclose(biblioteca);
}
