#include "documents/ChaveNota.h"

#include "platform/host/Exception.h"

namespace ChaveNota {

namespace {
[[noreturn]] void recusar(const QString& metodo, const QString& campo, const QString& valor, int largura) {
    throw Exception(QStringLiteral("Erro em %1: %2 %3 não cabe em %4 posições da chave")
                        .arg(metodo, campo, valor)
                        .arg(largura));
}
}  // namespace

QString Numero(std::int64_t numero, int largura, const QString& metodo, const QString& campo) {
    const QString texto = QString::number(numero);
    if (numero < 0 || texto.size() > largura) recusar(metodo, campo, texto, largura);
    return texto.rightJustified(largura, u'0');
}

QString Texto(const QString& texto, int largura, const QString& metodo, const QString& campo) {
    if (texto.size() > largura) recusar(metodo, campo, QLatin1Char('"') + texto + QLatin1Char('"'), largura);
    return texto.leftJustified(largura, u' ');
}

}  // namespace ChaveNota
