#pragma once
// The cash-diary entry of a note the transfer screen has just posted: one entry in the logged
// user's open cash box when the operation's account posts to the cash diary, written inside the
// posting run's transaction. The box comes from the branch's transfer box (transfers of goods and
// of fixed assets, when it is open) or from the terminal's own open box.

#include <QString>

#include "payments/uClass_Diario.h"

struct TNotaLancada;

// The history text: the operation's text followed directly by the party's name.
QString Historico_CaixaDiario(int operacao, const QString& textoOperacao, const QString& nomeParte);

// Fills the box part of the entry: transfers (operations 0 and 4) from the branch's open transfer
// box or the terminal's, the other operations from the terminal's open box. "" or the box search's
// failure.
QString Validar_CaixaAberto(TClass_Diario& diario, int operacao, int filial, TReg_SCCLCT2& lancamento);

// The entry's fields from the header of the note's document family (by the tables of the cash
// diary); false when the run handed in no header of that family.
bool Preencher_LancamentoNota(const TNotaLancada& nota, TReg_SCCLCT2& lancamento);

// The step and the trace of the run's end, sharing the last entry written.
class TLancamentoCaixaNota {
public:
    // "" when written or when the operation's account does not post to the cash diary, else the
    // failure. `rastro` comes back set when the diary keeps a trace. An exception is raised again as
    // "Erro em Lancar_Caixa_Diario " + its message.
    QString Lancar_Caixa_Diario(const TNotaLancada& nota, bool& rastro);
    // A trace of the run ("MRQ415/FIN" + operation) with the last entry written: level 4 after a
    // commit, 5 after a rollback.
    void Rastro_Final(int operacao, int nivel);

private:
    QString lancar(const TNotaLancada& nota, bool& rastro);

    TReg_SCCLCT2 ultimo_;
};

// The cash account of a note, asked at its first line: when the account of cash operation 5 (the
// transfers) posts to the cash diary, the terminal needs an open cash box; a transfer reads the
// branch's transfer box first (only its failures count). "" or the refusal.
QString Validar_ContaCaixa(int operacao, int filial);
