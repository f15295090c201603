#include "documents/ChaveNota.h"

#include <algorithm>
#include <cstdint>

#include "platform/host/Exception.h"
#include "platform/host/TextoDecimal.h"
#include "platform/host/dk_cmyf.h"

namespace ChaveNota {

namespace {
[[noreturn]] void recusar(const QString& metodo, const QString& campo, const QString& valor, int largura) {
    throw Exception(QStringLiteral("Erro em %1: %2 %3 não cabe em %4 posições da chave")
                        .arg(metodo, campo, valor)
                        .arg(largura));
}
}  // namespace

qsizetype AcrescentaPreenchido(QString& destino, std::int64_t numero, int largura) {
    char16_t digitos[TextoDecimal::espaco(0)];
    const qsizetype n = TextoDecimal::escreve(digitos, numero, false, 0) - digitos;
    const qsizetype zeros = largura > n ? largura - n : 0;
    const qsizetype antes = destino.size();
    destino.resize(antes + zeros + n);
    char16_t* p = reinterpret_cast<char16_t*>(destino.data()) + antes;
    std::fill_n(p, zeros, u'0');
    std::copy_n(digitos, n, p + zeros);
    return zeros + n;
}

void AcrescentaNumero(QString& destino, std::int64_t numero, int largura, const QString& metodo,
                      const QString& campo) {
    // Written into the padded room at once: a note's key is three of these.
    const qsizetype antes = destino.size();
    if (numero < 0 || AcrescentaPreenchido(destino, numero, largura) > largura) {
        destino.truncate(antes);
        recusar(metodo, campo, QString::number(numero), largura);
    }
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

QString InsereCabecalho(const std::function<void()>& insere, std::int64_t nota, const QString& serie) {
    try {
        insere();
        return QString();
    } catch (const Exception& e) {
        if (Get_Tipo_Erro_BD(e) != 3) throw;
    }
    return QStringLiteral(
               "O número %1 da série %2 já foi usado por outra nota. Processe a nota novamente para que ela "
               "receba um novo número.")
        .arg(nota)
        .arg(serie);
}

}  // namespace ChaveNota
