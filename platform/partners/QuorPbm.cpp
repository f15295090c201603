// Stand-in of a benefit-programme library (one body, compiled once and linked under each
// programme's name; QuorPbm_Nome.cpp gives the name). Every
// request is written to <name>.log beside the library, one line each. <name>.cfg sets the answers:
// "criar" "0" makes the creation export fail; "erro_<command>" is the error text of that command's
// reply. A reply without an error carries no "CQuorPBM_Msg_Erro" pair at all.

#include <QByteArray>
#include <QString>
#include <cstdlib>
#include <cstring>

#include "platform/SubstitutoComum.h"

// The library's name, from its own QuorPbm_Nome.cpp.
extern "C" __attribute__((visibility("hidden"))) const char quorpbm_nome[];

namespace {

const QString kNome = QString::fromLatin1(quorpbm_nome);
const QString kSeparador = QStringLiteral("@@#@@");

void marca() {}

QString pasta() {
    return Substituto::Pasta(reinterpret_cast<const void*>(&marca));
}

QString comando(const QString& pedido) {
    const QString nome = QStringLiteral("CQuorPBM_Comando=");
    const qsizetype i = pedido.indexOf(nome);
    if (i < 0) return QString();
    const qsizetype inicio = i + nome.size();
    return pedido.mid(inicio, pedido.indexOf(kSeparador, inicio) - inicio);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) bool QuorPBMCreateObj() {
    Substituto::Registrar(pasta(), kNome, QStringLiteral("QuorPBMCreateObj"));
    return Substituto::Config(pasta(), kNome, QStringLiteral("criar")) != QLatin1String("0");
}

extern "C" __attribute__((visibility("default"))) char* QuorPBM_FormatTx(const char* pedido) {
    const QString texto = QString::fromLatin1(pedido);
    Substituto::Registrar(pasta(), kNome, texto);
    const QString erro = Substituto::Config(pasta(), kNome, QStringLiteral("erro_") + comando(texto));
    QString resposta = kSeparador + QStringLiteral("CQuorPBM_Retorno=") + comando(texto) + kSeparador;
    if (!erro.isEmpty()) resposta += QStringLiteral("CQuorPBM_Msg_Erro=") + erro + kSeparador;
    // Blanks around the reply: the caller trims them.
    const QByteArray bytes = (QStringLiteral(" ") + resposta + QStringLiteral("\r\n")).toLatin1();
    char* saida = static_cast<char*>(std::malloc(bytes.size() + 1));
    std::memcpy(saida, bytes.constData(), bytes.size() + 1);
    return saida;
}

extern "C" __attribute__((visibility("default"))) void QuorPBM_DllStrFree(char* resposta) {
    std::free(resposta);
}
