#pragma once
// NFC-e parameters of one branch (parnfce) with the terminal's own choice of SSL libraries
// (parnfceterminal), the working environment, the technical responsible and the state's CSRT.

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "documents/OperacoesNota.h"
#include "fiscal/NFeRegistros.h"
#include "fiscal/SegredosFiscais.h"
#include "framework/Currency.h"
#include "framework/uClass_Base.h"

class TClass_Filial;

class TClass_NFCeConfig : public TClass_Base {
public:
    explicit TClass_NFCeConfig(int canal);
    ~TClass_NFCeConfig() override;

    void Consultar(const QString& filial, bool comTerminal, QString& status);
    void Consultar_ByNum(int filial, bool comTerminal, QString& status);
    bool HasConfig(const QString& filial);
    bool HasConfig_ByNum(int filial);
    void Get_RegPARNFCE(TReg_PARNFCE& reg) const { reg = reg_; }

    void AmbienteTrabalho(QString& status);
    std::uint8_t DescriptografaAmbiente(const QString& armazenado, int filial);
    // The environment a stored value grants to that customer code; 1 for anything else.
    static std::uint8_t DescriptografarAmbienteNFCe(const QString& armazenado, const QString& cliente);
    // The stored form of an environment for a customer code (configuration screens and tests).
    static QString CriptografarAmbienteNFCe(int ambiente, const QString& cliente);
    // 3.10 below version 2, else 4.00.
    static Currency Get_VersaoLayout(std::uint8_t versao);

    // The branch's stored certificate into the record's certificate, its A1 file written into
    // `pasta`; without one the record is left as it was.
    void Carregar_Certificado(const QString& pasta, bool& falhou, QString& mensagem);
    // Stores the configured certificate with the file that `certificado` describes (MD5, path,
    // message) for the loaded branch's company; only the row it replaces goes.
    void Gravar_Certificado(const TReg_Certificado& certificado);

    void ResponsavelTecnicoCarregar(TReg_RespTecnico& reg, QString& status);
    void CSRTCarregar(const QString& uf, TReg_CSRT& reg, QString& status);

    // Computer name followed by the volume serial of the program's drive.
    static void Get_IdTerminal(QString& id);
    void Consultar_CertificadoTerminal(const QString& filial, const QString& terminal, QString& status,
                                       TReg_CertificadoTerminal& reg);
    void Ler_CertificadoTerminal(TReg_CertificadoTerminal& reg);
    static void Aplicar_CertificadoTerminal(const TReg_CertificadoTerminal& terminal, TReg_PARNFCE& reg,
                                            bool forcado);
    void Carregar_CertificadoTerminal(const QString& filial, const QString& terminal, QString& status,
                                      TReg_PARNFCE& reg);
    void Free_CreatePtr_CertificadoTerminal(bool recriar);

private:
    TReg_PARNFCE reg_;
    std::unique_ptr<TClass_Filial> filial_;
    std::unique_ptr<std::vector<std::unique_ptr<TReg_CertificadoTerminal>>> certificadosTerminal_;
};

// The NFC-e note type as the screen's operation list offers it: whether the branch has a
// configuration, whether reading it failed, and its working environment.
OperacoesNota::TConfigOferta Oferta_NFCe(int filial);
