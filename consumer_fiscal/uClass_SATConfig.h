#pragma once
// S@T parameters of one branch (satpar): layout version, activation code, environment, the
// commercial application's signature, certificate type, e-mail settings and the validator's key.

#include <QString>
#include <memory>
#include <vector>

#include "consumer_fiscal/UtilSAT.h"
#include "documents/OperacoesNota.h"
#include "framework/uClass_Base.h"

class TClass_SATConfig : public TClass_Base {
public:
    explicit TClass_SATConfig(int canal);
    ~TClass_SATConfig() override;

    // "" loaded; "<.EOF.>" no row (the defaults and the branch asked for); the rights message.
    void Consultar(const QString& filial, QString& status);
    void Consultar_ByFilial(int filial, QString& status);
    void Get_Registro(TReg_SATPAR& reg) const { reg = reg_; }
    // True exactly when the branch has one satpar row.
    bool HasConfig(const QString& filial);
    bool HasConfig_ByFilial(int filial);
    void Free_CreatePtr(bool recriar);

    // The stored form of a value enciphered as satpar keeps its environment and e-mail password
    // (configuration screens and tests).
    static QString Cifrar(const QString& texto);

private:
    TReg_SATPAR reg_;
    std::unique_ptr<std::vector<std::unique_ptr<TReg_SATPAR>>> lista_;
};

// The S@T homologation as the screen's operation list offers it: whether the branch has a
// configuration, whether reading it failed (a stored value that does not decipher included), and its
// environment value.
OperacoesNota::TConfigOferta Oferta_SAT(int filial);
