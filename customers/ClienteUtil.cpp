#include "customers/ClienteUtil.h"

QString Concat_EnderecoNumero(const QString& endereco, const QString& numero, const QString& separador) {
    if (numero.isEmpty()) return endereco;
    return (endereco + separador + QLatin1Char(' ') + numero).left(255);
}

QString Escapa_Like(const QString& texto) {
    QString r;
    for (const QChar ch : texto) {
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('%') || ch == QLatin1Char('_'))
            r += QLatin1Char('\\');
        r += ch;
    }
    return r;
}
