#pragma once
// Opening the suite's other screens: each is a library "<code>.so" in the program folder with the
// entry "criar_" + the code without its last character. One screen of a module at a time, the
// user's access to its program block checked through the host, failures shown or written to the
// daily launch log in "exportacao/".

#include <QString>

#include "framework/Currency.h"
#include "platform/host/Exception.h"
#include "platform/host/HostRecords.h"

using TCriarModulo = void (*)(TReg_RetornoModulo* retorno, TReg_ParametrosModulo parametros);

// Opens the module modally; the two integers are not used. Never raises.
MRQ_EXPORT void CriarDLL(TReg_RetornoModulo& retorno, const TReg_ParametrosModulo& parametros,
                         const QString& modulo, int, bool pularAcesso, int);
// Appends a line for the launch in progress to "exportacao/CriarDLL_log_<y>_<m>_<d>.txt".
MRQ_EXPORT void Grava_Log_CriarDLL(const QString& mensagem);
// True when a visible top-level window of that class (its object name, else its class; both in
// upper case) is open.
MRQ_EXPORT bool Janela_Aberta(const QString& classe);
// major.minor of the file version of "<name>p.so"; 0 when the file or the version is missing.
MRQ_EXPORT Currency Get_VersaoModulo(const QString& nomeModulo);
// True when the purchases-by-customer module is older than 2.1 (or missing).
MRQ_EXPORT bool Modulo_Desatualizado();
