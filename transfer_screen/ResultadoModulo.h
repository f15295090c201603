#pragma once
// What the screen leaves for the entry function: it outlives the form (the host may call the entry
// many times in one process) and is reset where the screen starts over.

#include <QString>
#include <cstdint>

struct TResultadoModulo {
    std::uint8_t Lancado = 0;
    QString DocumentoLancado;
    QString ArquivoServidos;
    std::uint8_t ProcessarHabilitado = 1;
};

TResultadoModulo& Resultado_Modulo();
