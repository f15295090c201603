#pragma once
// The control exchange with a remote serial print server.

#include <QString>

class TDKPrinter;

// Asks the server named after the first ":" of the port text ("COM1:servidor") on its control
// port, 6002, for the data port; 0 after a message when it cannot tell one.
int ZarivovrServidorSerial(TDKPrinter* impressora, const QString& porta);
