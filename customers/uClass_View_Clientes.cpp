#include "customers/uClass_View_Clientes.h"

#include <QFile>
#include <cstring>

#include "framework/BibliotecaDinamica.h"
#include "framework/UtilDLL_Mensagem.h"

void Abrir_TelaPesquisaClientes(const TReg_PesquisaClientes& pesquisa,
                                const TReg_ParametrosModulo& parametros,
                                TReg_ResultadoPesquisaClientes& resultado) {
    std::memset(static_cast<void*>(&resultado), 0, sizeof resultado);
    const QString caminho = TBibliotecaDinamica::Arquivo(kBibliotecaPesquisaClientes);
    if (!QFile::exists(caminho)) {
        Mensagem(0, QStringLiteral("Vinculo Dinâmico ") + caminho + QStringLiteral(" nao Localizado"), 0, 0);
        return;
    }
    TBibliotecaDinamica biblioteca;
    if (!biblioteca.CarregarArquivo(caminho)) {
        Mensagem(0, QStringLiteral("DLL: ") + caminho + QStringLiteral(" não encontrada ou faltando função"),
                 0, 0);
        return;
    }
    const QByteArray entrada = "criar_" + kBibliotecaPesquisaClientes.toLower().toLatin1();
    if (const auto criar = biblioteca.Entrada<TCriarPesquisaClientes>(entrada.constData()))
        criar(&resultado, pesquisa, parametros, 1);
}
