/*
 * Joins a street and its number into one address text, capped at 255 characters.
 */
#include "customers/ClienteUtil.h"

QString Concat_EnderecoNumero(const QString& endereco, const QString& numero, const QString& separador) {
    if (numero.isEmpty()) return endereco;
    return (endereco + separador + QLatin1Char(' ') + numero).left(255);
}
