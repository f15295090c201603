#pragma once
// Numbers that no other terminal hands out, for the keys of rows that many terminals write at once
// (ledger rows, audit rows). A terminal draws a block from the server's sequence scfbloco_chave
// (drawn once, never again, whoever rolls back) and counts through its 999 numbers; the keys are
// made of the block and the number, so two terminals never meet however fast either writes.

#include <cstdint>

class TBlocoChaves {
public:
    static constexpr int kPorBloco = 999;
    struct Chave {
        std::int64_t bloco = 0;
        int numero = 0;  // 1 to kPorBloco
    };
    // The next number of the block; a new block (one statement on the channel) when this one is
    // spent or was drawn on another connection (by the process this one was started from, or
    // before the connection was lost). A failed draw raises and leaves the source as it was.
    Chave Proxima(int canal);
    // The next number comes from a new block (tests).
    void Reiniciar();

private:
    std::int64_t bloco_ = 0;
    int numero_ = kPorBloco;
    unsigned long conexao_ = 0;
};
