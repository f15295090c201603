#pragma once
// A message through the maker's message-box library, with the processing dialog put aside.

#include <QString>
#include <cstdint>

void Mostra_MensagemQD(const QString& texto, uint8_t tipo, int32_t valor, uint8_t b1, uint8_t b2);
