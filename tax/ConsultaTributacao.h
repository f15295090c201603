#pragma once
// The taxation lookups by note purpose and their factory. Every lookup starts from the product's
// stored taxation; what it returns belongs to the caller.

#include <memory>

#include "tax/NotaImpostoCTRL.h"
#include "tax/TipoDeNotaInterface.h"
#include "tax/TributacaoPARICM.h"

class TConsultaTributacaoPadrao : public TConsultaTributacao {
public:
    using TConsultaTributacao::TConsultaTributacao;
    std::unique_ptr<TTributacao> Retrieve_Tributacao(P_ConsultaTributacao& p) override;

protected:
    std::unique_ptr<TTributacaoProduto> Padrao(P_ConsultaTributacao& p);
};

// NFC-e, SAT, fiscal-printer coupon, NFS-e and D1: the freight rule of their note type.
class TConsultaTributacaoFrete : public TConsultaTributacaoPadrao {
public:
    TConsultaTributacaoFrete(std::uint8_t canal, std::uint8_t tipoNota)
        : TConsultaTributacaoPadrao(canal), tipoNota_(tipoNota) {}
    std::unique_ptr<TTributacao> Retrieve_Tributacao(P_ConsultaTributacao& p) override;

private:
    std::uint8_t tipoNota_;
};

class TConsultaTributacaoNFCe : public TConsultaTributacaoFrete {
public:
    explicit TConsultaTributacaoNFCe(std::uint8_t canal) : TConsultaTributacaoFrete(canal, 7) {}
};
class TConsultaTributacaoSAT : public TConsultaTributacaoFrete {
public:
    explicit TConsultaTributacaoSAT(std::uint8_t canal) : TConsultaTributacaoFrete(canal, 8) {}
};
class TConsultaTributacaoECF : public TConsultaTributacaoFrete {
public:
    explicit TConsultaTributacaoECF(std::uint8_t canal) : TConsultaTributacaoFrete(canal, 0) {}
};
class TConsultaTributacaoNFSe : public TConsultaTributacaoFrete {
public:
    explicit TConsultaTributacaoNFSe(std::uint8_t canal) : TConsultaTributacaoFrete(canal, 9) {}
};
class TConsultaTributacaoD1 : public TConsultaTributacaoFrete {
public:
    explicit TConsultaTributacaoD1(std::uint8_t canal) : TConsultaTributacaoFrete(canal, 5) {}
};

// NF-e: alternative taxation inside the state, the interstate rate between states.
class TConsultaTributacaoNFe : public TConsultaTributacaoPadrao {
public:
    explicit TConsultaTributacaoNFe(std::uint8_t canal);
    ~TConsultaTributacaoNFe() override;
    std::unique_ptr<TTributacao> Retrieve_Tributacao(P_ConsultaTributacao& p) override;
    void ValidaParametrosRetrieve_Tributacao(const P_ConsultaTributacao& p) override;

private:
    Currency AliquotaInterestadual(const P_ConsultaTributacao& p, const TTributacao& t);
    std::unique_ptr<TTributacaoPARICMCTRL> paricm_;
};

// Transfers and the other exits of the transfer screen: alternative taxation by CFOP kind.
class TConsultaTributacaoTransfEntSaida : public TConsultaTributacaoPadrao {
public:
    explicit TConsultaTributacaoTransfEntSaida(std::uint8_t canal);
    ~TConsultaTributacaoTransfEntSaida() override;
    std::unique_ptr<TTributacao> Retrieve_Tributacao(P_ConsultaTributacao& p) override;
    void ValidaParametrosRetrieve_Tributacao(const P_ConsultaTributacao& p) override;

    // CFOP kind of the alternative-taxation question by operation and CFOP; 0 when not set.
    static std::int32_t TipoCFOP(int operacao, std::int32_t cfop);
    // The transfer-screen operation; 400 plus a branch code counts as the fixed-asset transfer.
    static int Operacao(std::int32_t finalidade);

private:
    std::unique_ptr<TTributacaoPARICMCTRL> paricm_;
};

// A customer return: the taxation rebuilt from the entries stored for the sold item.
class TConsultaTributacaoDevolucao : public TConsultaTributacaoPadrao {
public:
    explicit TConsultaTributacaoDevolucao(std::uint8_t canal);
    ~TConsultaTributacaoDevolucao() override;
    std::unique_ptr<TTributacao> Retrieve_Tributacao(P_ConsultaTributacao& p) override;
    void ValidaParametrosRetrieve_Tributacao(const P_ConsultaTributacao& p) override;

private:
    std::unique_ptr<TNotaImpostoCTRL> notaImposto_;
};

class TConsultaTributacaoFactory {
public:
    // 0 standard, 1 NF-e, 2 transfer, 3 return, 4 NFC-e, 5 SAT, 6 ECF, 7 D1, 8 NFS-e; else null.
    static std::unique_ptr<TConsultaTributacao> CriaConsultaTributacao(std::uint8_t tipo, std::uint8_t canal);
};
