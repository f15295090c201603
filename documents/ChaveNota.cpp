#include "documents/ChaveNota.h"

#include "platform/host/Exception.h"

#include <cstdint>

namespace ChaveNota {

namespace {
[[noreturn]] void recusar(const QString& metodo, const QString& campo, const QString& valor, int largura) {
    throw Exception(QStringLiteral("Erro em %1: %2 %3 não cabe em %4 posições da chave")
                        .arg(metodo, campo, valor)
                        .arg(largura));
}
}  // namespace

void AcrescentaNumero(QString& destino, std::int64_t numero, int largura, const QString& metodo,
                      const QString& campo) {
    if (numero < 0) recusar(metodo, campo, QString::number(numero), largura);
    // Written into the padded room at once: a note's key is three of these.
    char16_t digitos[20];
    int n = 0;
    for (auto m = static_cast<std::uint64_t>(numero); n == 0 || m != 0; m /= 10)
        digitos[n++] = static_cast<char16_t>(u'0' + m % 10);
    if (n > largura) recusar(metodo, campo, QString::number(numero), largura);
    const qsizetype antes = destino.size();
    destino.resize(antes + largura);
    char16_t* inicio = reinterpret_cast<char16_t*>(destino.data()) + antes;
    char16_t* p = inicio + largura;
    for (int i = 0; i < n; ++i) *--p = digitos[i];
    while (p > inicio) *--p = u'0';
}

QString Numero(std::int64_t numero, int largura, const QString& metodo, const QString& campo) {
    QString texto;
    AcrescentaNumero(texto, numero, largura, metodo, campo);
    return texto;
}

QString Texto(const QString& texto, int largura, const QString& metodo, const QString& campo) {
    if (texto.size() > largura) recusar(metodo, campo, QLatin1Char('"') + texto + QLatin1Char('"'), largura);
    return texto.leftJustified(largura, u' ');
}

}  // namespace ChaveNota
