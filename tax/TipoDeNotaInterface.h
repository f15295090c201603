#pragma once
// The three steps of taxing an item and the set that binds them for one note purpose: the taxation
// lookup, the note-type rules (CST or CSOSN and CFOP) and the tax calculator, each with its
// parameter object. −1 marks an integer parameter that is not informed.

#include <QString>
#include <cstdint>
#include <memory>

#include "framework/Currency.h"
#include "masterdata/uClass_Filial.h"
#include "tax/Enquadramento.h"
#include "tax/NotaImposto.h"
#include "tax/ProdutosDig.h"
#include "tax/TributacaoInterface.h"
#include "tax/TributacaoProduto.h"
#include "tax/TributacaoProdutoCTRL.h"

class TClass_CFOP;

// The branch's regime as the calculators and rules test it; an unknown code raises.
TEnquadramento EnquadramentoDe(const TReg_SCFEMP& filial);
inline bool IsSimplesNacional(const TReg_SCFEMP& filial) {
    return !Enquadramento_ICMSNormal(EnquadramentoDe(filial));
}
// CST or CSOSN number of the taxation (0 for "00", 101 for "101").
int CSTDe(const TTributacao& t);
void SetCST(TTributacao& t, int numero);
// A CSOSN code kept in a setting of the branch, to the taxation.
void SetCSOSNDaFilial(TTributacao& t, int codigo);

struct P_AlteraTributacao {
    std::int32_t TipoContribuinte = -1;  // 0: the recipient is an ICMS contributor
    std::int32_t PresencaComprador = -1;
    TReg_SCFEMP Reg_SCFEMP;
    QString UFDestino;
    std::int32_t Tipo_NotaLancar = -1;  // 0 M1, 1 D1, 2 NF-e, 3 NFC-e, 4 S@T
    QString InscricaoEstadual = QStringLiteral("-1");
    bool RetornoModelo1 = false;
};

struct P_AlteraCFOP {
    TTributacao* Tributacao = nullptr;
    TReg_SCFEMP Reg_SCFEMP;
    QString UFDestino;
    std::int32_t TipoOperacao = -1;
    std::int32_t TipoNota = -1;
    std::int32_t TipoContribuinte = -1;
    std::int32_t TipoProcesso = -1;
    bool ModoRetornoMRQ600 = false;
};

struct P_ConsultaTributacao {
    TKeyTributacaoProduto* ChaveTributacao = nullptr;
    QString UFFilial;
    QString UFDestino;
    std::int32_t TipoContribuinte = -1;
    std::int32_t PresencaComprador = -1;
    std::int32_t CFOP = 0;
    std::int32_t TipoCFOP = 0;
    TReg_SCFEMP Reg_SCFEMP;
    const TNI_ChaveItem* ChaveNota = nullptr;
    // Operation of the transfer screen, or 400 plus the branch code for the branch's own row.
    std::int32_t Tipo_Finalidade_Programa_MRQ415 = -1;
    bool ItemFrete = false;
};

struct P_CalculoImposto {
    TReg_InfoProduto InfoProduto;
    TTributacao* Tributacao = nullptr;
    TReg_SCFEMP Reg_SCFEMP;
    QString UFDestino;
    std::int32_t PresencaComprador = -1;
    std::int32_t TipoContribuinte = -1;
    Currency ValorFrete;
    std::int32_t Tabela = -1;
    const TNI_ChaveItem* ChaveNotaItemOriginalDev = nullptr;
    std::int32_t Tipo_Finalidade_Programa_MRQ415 = -1;
    bool IcmsEfetivo = false;
    bool IcmsRetAnt = false;
    bool PartilhaICMS = false;
    bool FreteTributado = false;
    std::uint8_t DestacarFCP = 1;
    std::uint8_t IsencaoParcial = 0;
};

// The note-type rules: adjust the taxation to the note and the branch's regime, choose the CFOP.
class TTributacaoInterfaceBase {
public:
    explicit TTributacaoInterfaceBase(std::uint8_t canal) : canal_(canal) {}
    virtual ~TTributacaoInterfaceBase() = default;
    TTributacaoInterfaceBase(const TTributacaoInterfaceBase&) = delete;
    TTributacaoInterfaceBase& operator=(const TTributacaoInterfaceBase&) = delete;

    // Validation, the regime's mapping, then the relief mode of the taxation.
    void AlteraTributacaoConformeRegrasNota(P_AlteraTributacao& p, TTributacao* t);

    virtual void ValidaParametrosAlteraTributacaoConformeRegrasNota(const P_AlteraTributacao& p,
                                                                    const TTributacao* t);
    virtual void SetTributacaoSimplesNacional(P_AlteraTributacao& p, TTributacao& t) = 0;
    virtual void SetTributacaoNormal(P_AlteraTributacao& p, TTributacao& t) = 0;
    virtual void ValidaParametrosAlteraCFOP(const P_AlteraCFOP& p, const TNI_LctoCFOP& cfop);
    virtual void SetCFOP(P_AlteraCFOP& p, TNI_LctoCFOP& cfop);

    std::uint8_t Canal() const { return canal_; }

protected:
    // 1 between states or for a CST without relief; else the state rule's setting (0 without one).
    std::uint8_t VerificaDestacarICMSDesonerado(const P_AlteraTributacao& p, const TTributacao& t) const;
    // Origin and CST of the taxation into the CFOP entry.
    static void GravaOrigemECST(const TTributacao& t, TNI_LctoCFOP& cfop, bool comOrigem = true);
    // PMC, the ST base reduction and MVA, which most note kinds do not carry.
    static void ZeraPMCMVA(TTributacao& t);
    // The ICMS rate, the FCP rate and the partial exemption.
    static void ZeraAliquotas(TTributacao& t);
    // CFOP of a retail item by its taxation type: 5104 for every type but 4 when ICMS is zeroed,
    // else 5102, 5405 (type 1) or 5933 (type 4); types 6 and 7 keep the CFOP.
    static void CFOPVarejo(TNI_LctoCFOP& cfop, int tipo, bool zeraICMS);
    [[noreturn]] static void ErroTipo(int tipo, const QString& texto = QStringLiteral("Tipo de tributacao invalido. Código: "));
    // The recipient is an ICMS contributor; the branch and the destination are in one state.
    static bool Contribuinte(std::int32_t tipo) { return tipo == 0; }
    static bool PresencaRemota(std::int32_t presenca) { return presenca == 2 || presenca == 3 || presenca == 6; }

private:
    std::uint8_t canal_;
};

// Rules of the NF-e family: they read the CFOP table.
class TTributacaoInterfaceNFe : public TTributacaoInterfaceBase {
public:
    explicit TTributacaoInterfaceNFe(std::uint8_t canal);
    ~TTributacaoInterfaceNFe() override;

protected:
    TClass_CFOP& CFOPs() { return *cfop_; }

private:
    std::unique_ptr<TClass_CFOP> cfop_;
};

// Rules of the NFC-e and the SAT coupon: items may carry no ICMS (CFOP 5104).
class TTributacaoInterfaceBaseNFCeSat : public TTributacaoInterfaceBase {
public:
    explicit TTributacaoInterfaceBaseNFCeSat(std::uint8_t canal);

    void SetTributacaoSimplesNacional(P_AlteraTributacao& p, TTributacao& t) override;
    void SetTributacaoNormal(P_AlteraTributacao& p, TTributacao& t) override;

    bool ZeraICMSNFCeSat = false;

protected:
    void ZeraICMS(const P_AlteraTributacao& p, TTributacao& t, bool forcar);
    bool VerificaDestacarTrib5104(const P_AlteraTributacao& p) const;
    // Type to CSOSN under Simples Nacional, with the rates the coupon keeps; the SAT also sets the
    // FCP share.
    void MapeiaSimplesNacional(const P_AlteraTributacao& p, TTributacao& t, bool guardaFCP);
};

// The taxation lookup of a note purpose.
class TConsultaTributacao {
public:
    explicit TConsultaTributacao(std::uint8_t canal);
    virtual ~TConsultaTributacao();
    TConsultaTributacao(const TConsultaTributacao&) = delete;
    TConsultaTributacao& operator=(const TConsultaTributacao&) = delete;

    virtual std::unique_ptr<TTributacao> Retrieve_Tributacao(P_ConsultaTributacao& p);
    virtual void ValidaParametrosRetrieve_Tributacao(const P_ConsultaTributacao& p);

protected:
    std::uint8_t canal_;
    std::unique_ptr<TTributacaoProdutoCTRL> ctrl_;
};

// The tax calculator of a note purpose: fourteen steps, each filling or clearing one entry.
class TCalculoImposto {
public:
    explicit TCalculoImposto(std::uint8_t canal) : canal_(canal) {}
    virtual ~TCalculoImposto() = default;
    TCalculoImposto(const TCalculoImposto&) = delete;
    TCalculoImposto& operator=(const TCalculoImposto&) = delete;

    // Validation, then steps 2 to 14 in order, none skipped.
    virtual void CalculaImpostos(P_CalculoImposto& p, TNI_NotaImposto_Item& item);
    virtual void ValidaParametrosCalculaImpostos(const P_CalculoImposto& p);
    virtual void CalculaICMS(P_CalculoImposto& p, TNI_NotaImposto_Item& item) = 0;
    virtual void CalculaFCP(P_CalculoImposto& p, TNI_NotaImposto_Item& item) = 0;
    virtual void CalculaICMSST(P_CalculoImposto& p, TNI_NotaImposto_Item& item) = 0;
    virtual void CalculaICMSSTRetido(P_CalculoImposto& p, TNI_NotaImposto_Item& item) = 0;
    virtual void CalculaFCPST(P_CalculoImposto& p, TNI_NotaImposto_Item& item) = 0;
    virtual void CalculaFCPSTRetido(P_CalculoImposto& p, TNI_NotaImposto_Item& item) = 0;
    virtual void CalculaDesoneracao(P_CalculoImposto& p, TNI_NotaImposto_Item& item) = 0;
    virtual void CalculaISS(P_CalculoImposto& p, TNI_NotaImposto_Item& item) = 0;
    virtual void CalculaPartilhaICMS(P_CalculoImposto& p, TNI_NotaImposto_Item& item) = 0;
    virtual void CalculaCreditoSimples(P_CalculoImposto& p, TNI_NotaImposto_Item& item) = 0;
    virtual void CalculaICMSEfetivo(P_CalculoImposto& p, TNI_NotaImposto_Item& item) = 0;
    virtual void CalculaAjusteICMS(P_CalculoImposto& p, TNI_NotaImposto_Item& item) = 0;
    virtual void CalculaICMSIsencao(P_CalculoImposto& p, TNI_NotaImposto_Item& item) = 0;

protected:
    std::uint8_t canal_;
};

// The fourteen steps, declared by each calculator.
#define MRQ_PASSOS_CALCULO_OVERRIDE                                                        \
    void CalculaImpostos(P_CalculoImposto& p, TNI_NotaImposto_Item& item) override;       \
    void CalculaICMS(P_CalculoImposto& p, TNI_NotaImposto_Item& item) override;           \
    void CalculaFCP(P_CalculoImposto& p, TNI_NotaImposto_Item& item) override;            \
    void CalculaICMSST(P_CalculoImposto& p, TNI_NotaImposto_Item& item) override;         \
    void CalculaICMSSTRetido(P_CalculoImposto& p, TNI_NotaImposto_Item& item) override;   \
    void CalculaFCPST(P_CalculoImposto& p, TNI_NotaImposto_Item& item) override;          \
    void CalculaFCPSTRetido(P_CalculoImposto& p, TNI_NotaImposto_Item& item) override;    \
    void CalculaDesoneracao(P_CalculoImposto& p, TNI_NotaImposto_Item& item) override;    \
    void CalculaISS(P_CalculoImposto& p, TNI_NotaImposto_Item& item) override;            \
    void CalculaPartilhaICMS(P_CalculoImposto& p, TNI_NotaImposto_Item& item) override;   \
    void CalculaCreditoSimples(P_CalculoImposto& p, TNI_NotaImposto_Item& item) override; \
    void CalculaICMSEfetivo(P_CalculoImposto& p, TNI_NotaImposto_Item& item) override;    \
    void CalculaAjusteICMS(P_CalculoImposto& p, TNI_NotaImposto_Item& item) override;     \
    void CalculaICMSIsencao(P_CalculoImposto& p, TNI_NotaImposto_Item& item) override;

// The rule set of one note purpose; owns its three objects.
class TNotaFiscalRegras {
public:
    TNotaFiscalRegras(std::unique_ptr<TTributacaoInterfaceBase> regras, std::unique_ptr<TConsultaTributacao> consulta,
                      std::unique_ptr<TCalculoImposto> calculo)
        : Consulta(std::move(consulta)), Calculo(std::move(calculo)), Regras(std::move(regras)) {}
    // The lookup first, then the calculator, then the rules.
    ~TNotaFiscalRegras() {
        Consulta.reset();
        Calculo.reset();
        Regras.reset();
    }
    TNotaFiscalRegras(const TNotaFiscalRegras&) = delete;
    TNotaFiscalRegras& operator=(const TNotaFiscalRegras&) = delete;

    std::unique_ptr<TConsultaTributacao> Consulta;
    std::unique_ptr<TCalculoImposto> Calculo;
    std::unique_ptr<TTributacaoInterfaceBase> Regras;
};
