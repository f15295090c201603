#pragma once
// The complementary-information texts and fiscal observations of a note the transfer screen has
// just posted: the definitions the branch's configuration selects for the note with their "@@"
// variables filled from the note, the texts the user typed, the partial ICMS exemption text of
// electronic notes, and one observation row per item it applies to. Everything is written inside
// the posting run's transaction, under the key of the header of the note's document family.

#include <QString>
#include <QStringList>

#include "framework/Currency.h"

struct TNotaLancada;

// What the variables show of the note's lines, summed once per note.
struct TTotaisInfoCompl {
    Currency BaseICMS;   // a line's exemption base above zero in place of its ICMS base
    Currency ValorICMS;  // likewise for the value
    Currency BaseST;
    Currency ValorST;
    Currency CreditoICMSSN;       // Simples Nacional credit
    QStringList CFOPs;            // of every line, in list order
    bool IsencaoParcial = false;  // a line of taxation kind 8 (partial exemption of a state decree)
};

TTotaisInfoCompl Totais_InfoCompl(const TNotaLancada& nota);

// The value of variable `indice` (0 to 45) for the note; "" for the variables the screen does not
// give.
QString Carregar_NotaOrigem_Info(const TNotaLancada& nota, const TTotaisInfoCompl& totais, int indice);

// The partial-exemption texts of the branch's state, posted when a line has taxation kind 8;
// status "" or the failure.
QString SetIsencaoParcialDecreto(const TNotaLancada& nota, const TTotaisInfoCompl& totais);

// The step of the posting run: "" or the failure. An exception is shown at once and answers
// "Processo completamente abortado".
QString Lancar_InfoComplementares_ObsFiscais(const TNotaLancada& nota);
