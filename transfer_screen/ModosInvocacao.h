#pragma once
// The invocation modes of the screen: the mode and its argument as the host passed them, and the
// predicates every part of the screen asks. Comparisons are exact (case and whole text) except
// where a predicate says "contains".

#include <QString>

struct TReg_ParametrosModulo;

class TModoInvocacao {
public:
    TModoInvocacao() = default;
    TModoInvocacao(const QString& modo, const QString& argumento) : modo_(modo), argumento_(argumento) {}
    static TModoInvocacao De(const TReg_ParametrosModulo& parametros);

    const QString& Modo() const { return modo_; }
    const QString& Argumento() const { return argumento_; }

    bool isModo_PrintNFConvenio() const;
    bool isModo_PrintNFRetornoCliente() const;
    bool isNotModo_PrintNFRetornoCliente() const { return !isModo_PrintNFRetornoCliente(); }
    bool isModo_PrintNFRetornoClienteMRQ448() const;
    bool isModo_PrintNFRetornoClienteMRQ600() const;
    bool isModo_SolicTransfTOV408() const;
    bool isModo_Wyn450_Tov471() const;
    bool isModo_PerdasBalancoTOV535() const;
    bool isModo_ReemissaoMRQ445() const;
    // Any of the modes above: the screen works on a handed-in document.
    bool isModo_Automatico() const;

private:
    QString modo_;
    QString argumento_;
};
