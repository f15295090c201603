#pragma once
// Text form of a billing key of an agreement closing.

#include <QString>
#include <cstdint>

// 22 characters: key_fg left-filled with "0" to 4 (a longer number keeps its first 4 digits), then
// key_id filled with blanks on the right to 18 (a longer text keeps its first 18).
QString Chave_AgrupamentoFechamento(std::int32_t keyFg, const QString& keyId);
