#pragma once
// The SEFAZ environment a terminal really works in: the configured one, turned to homologation
// when the session only has the homologation permission.

#include <QString>

#include "framework/uClass_Base.h"

class TClass_AmbienteSEFAZ : public TClass_Base {
public:
    explicit TClass_AmbienteSEFAZ(int canal);
    // configurado 0 or 1; permissao "" reads the session's parkey key HOMOLOGACAOSEFAZNFE.
    // Permitted: 0 gives 3, 1 gives 2; not permitted: 0 gives 2, 1 gives 1; other values 0.
    int Get_AmbienteTrabalho(int configurado, const QString& permissao);
    // True when the database is marked as a homologation one (parkey key HOMOLOGACAOSEFAZNFE).
    bool isPermissaoHomologacao();
};
