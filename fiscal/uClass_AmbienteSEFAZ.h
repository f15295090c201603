#pragma once
// The SEFAZ environment a terminal really works in, and the guard that keeps a homologation (test)
// database from working in production. A database marks itself as a homologation one with one
// parkey row whose user, session and key all read "HOMOLOGACAOSEFAZNFE".
//
// Working environment of a configured one (0 production, 1 homologation):
//   configured 0: 2 in a normal database, 3 (blocked) in a homologation one;
//   configured 1: 1 in a normal database, 2 in a homologation one; any other value 0.

#include <QString>

#include "framework/uClass_Base.h"

class TClass_AmbienteSEFAZ : public TClass_Base {
public:
    explicit TClass_AmbienteSEFAZ(int canal);

    // Whether the database is a homologation database; a failed read raises (never answers "no").
    static bool isSessaoHomologacao(int canal);
    bool SessaoHomologacao() { return isSessaoHomologacao(Canal()); }
    // `permissao` "TRUE" counts the database as a homologation one, any other non-empty text as a
    // normal one, and "" asks the database.
    int Get_AmbienteTrabalho(int configurado, const QString& permissao);
    // The PAF environment 1 is homologation; any other code production.
    int Get_AmbienteTrabalhoPAF(int codigoPAF, const QString& permissao);
    // True in a homologation database when the branch's NF-e, NFC-e or PAF configuration works in
    // production (or in an environment that is neither). All three are checked. A failure to read
    // raises: the caller refuses.
    bool AmbienteSEFAZBloqueado(int filial);

private:
    // A configuration found for the branch blocks unless its working environment is 1 or 2.
    static bool bloqueia(int ambienteTrabalho) { return ambienteTrabalho != 1 && ambienteTrabalho != 2; }
    bool NFeBloqueada(int filial);
    bool NFCeBloqueada(int filial);
    bool PAFBloqueado(int filial);
};
