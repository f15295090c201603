#pragma once
// The fiscal printer's day-movement flag in "StatusPDV.ini" ([Status_ECF] Movimento_Dia_Pendente):
// the day's movement still has to be processed. A change of the movement value marked by the
// printer program (ChangedVlrMovtoByGT 1) makes it pending when the module is loaded.

// Writes "SIM" or "NAO"; a failure is shown, never raised.
void Set_Pendence_ECF_MovimentacaoDia(bool pendente);

// Once per process, at the module's load: ChangedVlrMovtoByGT 1 sets the day pending and
// acknowledges the change (2); any other value leaves the file as it is.
void Inicializa_MovDia_ECF();
// The same check, whether or not it ran before (a new load of the module).
void Verifica_MovDia_ECF();
