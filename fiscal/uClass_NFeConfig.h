#pragma once
// The NF-e configuration of a branch (parnfe): SEFAZ environment, layout version, timeout, digital
// certificate, DANFE layout, printing and logo, e-mail server and SSL libraries, read into one
// record with its passwords deciphered; the CNPJs and CPFs allowed to download the branch's XML
// (parnfe1); a terminal's own SSL choices (parnfeterminal). It is the NF-e driver's source of the
// branch's configuration and loads and stores the branch's certificate through the certificate
// store.

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "fiscal/FonteConfigNFe.h"
#include "fiscal/NFeRegistros.h"
#include "framework/Currency.h"
#include "framework/ListaRegistros.h"
#include "framework/uClass_Base.h"

class TClass_Filial;

// One CNPJ or CPF allowed to download the branch's XML.
struct TReg_PARNFE1 {
    std::int32_t Filial = 0;
    QString CPFCNPJ;
    QString Razao;
};

class TClass_NFeConfig : public TClass_Base, public TFonteConfigNFe {
public:
    explicit TClass_NFeConfig(int canal);
    ~TClass_NFeConfig() override;

    // True only when the branch has exactly one row.
    bool HasConfig(const QString& filial) override;
    bool HasConfig_ByNum(int filial);
    // Status "", "<.EOF.>" (the defaults, the branch code as asked) or the failure; with
    // `carregarLogo` the DANFE logo is written under "importacao/" of the program folder, with
    // `aplicarTerminal` this terminal's SSL choices replace the branch's where it has configured
    // them.
    void Consultar(const QString& filial, bool carregarLogo, bool aplicarTerminal, QString& status) override;
    void Consultar_ByNum(int filial, bool carregarLogo, bool aplicarTerminal, QString& status);
    void Get_RegPARNFE(TReg_PARNFE& reg) const override { reg = reg_; }
    void AmbienteTrabalho(QString& status);
    // 0 gives 1.10, 1 gives 2.00, 3 gives 4.00, any other 3.10.
    static Currency Get_VersaoLayout(int versao);

    // The logo file "LOGO_DANFE_QUORVEL_FG" + branch + the stored extension in `caminho` (a folder
    // on the way in, the file written on the way out; "" when the branch has no logo).
    void Carregar_Imagem_Danfe(int filial, QString& caminho, QString& status);

    void Carregar_PARNFE1(int filial, QString& status);
    int Get_QtdeLista_PARNFE1() const { return QtdeLista(parnfe1_); }
    void Get_ItemLista_PARNFE1(int indice, TReg_PARNFE1& item, QString& status) const;
    void Free_CreatePtr_PARNFE1(bool recriar);

    void Carregar_Certificado(const QString& pasta, bool& falhou, QString& mensagem) override;
    void Gravar_Certificado(const TReg_Certificado& certificado) override;

    void Consultar_CertificadoTerminal(const QString& filial, const QString& terminal, QString& status,
                                       TReg_CertificadoTerminal& reg);
    static QString Get_IdTerminal();
    void Carregar_CertificadoTerminal(const QString& filial, const QString& terminal, QString& status,
                                      TReg_PARNFE& reg);
    static void Aplicar_CertificadoTerminal(const TReg_CertificadoTerminal& terminal, TReg_PARNFE& reg,
                                            bool forcado);
    void Free_CreatePtr_CertificadoTerminal(bool recriar);

private:
    void Ler_Colunas();

    TReg_PARNFE reg_;
    QString cnpjFilial_;
    std::unique_ptr<TClass_Filial> filial_;
    ListaRegistros<TReg_PARNFE1> parnfe1_;
    ListaRegistros<TReg_CertificadoTerminal> certificadosTerminal_;
};
