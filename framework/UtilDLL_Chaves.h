#pragma once
// Keys that no other terminal of the chain produces at the same moment, and this machine's
// identity: the 16-character unique key of cash and delivery records, a free receivable-title
// number of carcdt, the computer name and the serial of the program's volume.

#include <QDateTime>
#include <QString>
#include <functional>

// Physical branch (host parameter 90, 3 digits), day, month, hour, minute, second (2 digits each)
// and a 3-digit counter. The counter starts at the milliseconds of the first call's time, then
// counts up to 999 and goes on from a random value below 999. A branch outside 0 to 999 raises
// Exception: the key's three digits cannot tell it from another branch.
QString Gera_Chave_Unica(const QDateTime& dataHora);

// A free receivable-title number (16 digits) of the title branch: physical branch (2 digits),
// characters 4 to 10 of the document number written with 10 digits, day, month, operation kind
// (1 digit) and the first suffix 00 to 99 that is free in carcdt together with its instalment
// numbers (+ "00", "10", "20", "30", and "01" to "09" when `todosSufixos`).
QString Chave_Autenticada_CARCDT(int canal, int filialTitulo, int filialFisica, qint64 numeroDocumento,
                                 int dia, int mes, int tipoOperacao, bool todosSufixos);

// This computer's name as the Windows terminals give it: the host name up to its first ".", in
// upper case, at most 15 characters. An empty name is reported and gives "".
QString Nome_Computador();
// The volume that holds the program folder, as 8 upper-case hexadecimal digits; "" on failure.
// Linux has no volume serial: the file-system id (statvfs) of that folder's file system stands
// for it; it stays the same for the life of the file system.
QString Get_SerialVolume();

namespace UtilDLL {
// The first call of Gera_Chave_Unica starts the counter again (as when the library loads).
void ReiniciarContadorChave();
// Where Nome_Computador reads the host name (tests set it); by default the system's.
void SetFonteNomeComputador(std::function<QString()> fonte);
}  // namespace UtilDLL
