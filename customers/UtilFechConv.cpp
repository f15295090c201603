/*
 * Builds the 22-character text of an agreement-closing billing key.
 */
#include "customers/UtilFechConv.h"

QString Chave_AgrupamentoFechamento(std::int32_t keyFg, const QString& keyId) {
    return QString::number(keyFg).rightJustified(4, u'0', true) + keyId.leftJustified(18, u' ', true);
}
