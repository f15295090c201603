#pragma once
// The one entry through which the transfer screen taxes its items: taxation, suggested CFOP, CFOP
// by the note's rules, taxes, PIS/COFINS and the exclusion of ICMS from the PIS/COFINS base. Every
// failure is re-raised with the facade's own prefix.

#include <QDate>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "masterdata/uClass_PIS_COFINS.h"
#include "products/uClass_Produto.h"
#include "tax/ExcluirICMSBasePISCOFINS.h"
#include "tax/TipoDeNotaInterface.h"

class TParametroTributacaoLancamento {
public:
    // Every field, those that choose the rule set included.
    std::unique_ptr<TParametroTributacaoLancamento> Clone() const {
        return std::make_unique<TParametroTributacaoLancamento>(*this);
    }

    std::uint8_t Tabela = 0;
    std::int32_t Filial = 0;
    std::uint8_t FinalidadeVenda = 0;
    std::uint8_t FinalidadeTransferencia = 0;
    std::uint8_t TipoFinalidade = 0;  // 0 by sale purpose, 1 by transfer-screen operation
};

struct P_GetTributacaoLancamento_InicioDaVenda {
    std::int32_t Codigo_Produto = 0;
    std::uint8_t GrupoPrincipal = 0;
    QString UFDestino;
    std::int32_t TipoContribuinte = -1;
    std::int32_t PresencaComprador = -1;
    std::int32_t CFOP = 0;
    std::int32_t TipoCFOP = 4;
    std::int32_t Tipo_Finalidade_Programa_MRQ415 = -1;
    std::int32_t Tipo_NotaLancar = 0;
    const TNI_ChaveItem* ChaveNota = nullptr;
    std::int64_t InscricaoEstadual = 0;
    bool ItemFrete = false;
    bool RetornoModelo1 = false;
};

class TTributacaoLancamento {
public:
    explicit TTributacaoLancamento(const TParametroTributacaoLancamento& parametro);
    ~TTributacaoLancamento();
    TTributacaoLancamento(const TTributacaoLancamento&) = delete;
    TTributacaoLancamento& operator=(const TTributacaoLancamento&) = delete;

    // The item's taxation after the note's rules, or null when the product has none; the caller owns it.
    std::unique_ptr<TTributacao> GetTributacaoLancamento_InicioDaVenda(P_GetTributacaoLancamento_InicioDaVenda& r);
    void SetCFOPSugeridoOperacoes(TNI_LctoCFOP& cfop, std::uint8_t operacao, QString& mensagem, std::uint8_t grupo,
                                  bool mesmoEstado, const TTributacao* tributacao, const QStringList& cfopsAtivos);
    void SetCFOP_ConformeRegraNota(P_AlteraCFOP& p, TNI_LctoCFOP& cfop);
    void CalculaImpostos(P_CalculoImposto& p, TNI_NotaImposto_Item& item);
    // True when no PIS/COFINS rule was found (both rates 0). The customer's SUFRAMA registration is
    // passed as text: customers live above this subsystem.
    bool SetPisCofins(TNI_LctoPisCofins& pc, const TReg_ESTCAD& produto, const QString& suframa,
                      int tipoOperacaoCFOP, TNI_LctoCFOP& cfop, const QDate& emissao);
    void AlteraTributacaoConformeRegrasNota(P_AlteraTributacao& p, TTributacao* t);
    void Set_ExcluirICMSBasePISCOFINS(std::int32_t filial, const QDate& data);
    void Get_ExcluirICMSBasePISCOFINS(const TTributacao& t, const TNI_NotaImposto_Item& item,
                                      TInfoExcluirICMSBasePISCOFINS& resultado, Currency base);

    const TReg_SCFEMP& Filial() const { return filial_; }
    TNotaFiscalRegras& Regras() { return *regras_; }

private:
    std::unique_ptr<TParametroTributacaoLancamento> parametro_;
    // The taxations it returned are objects of their own, so the set goes with the facade.
    std::unique_ptr<TNotaFiscalRegras> regras_;
    TReg_SCFEMP filial_;
    std::unique_ptr<TClass_PIS_COFINS> pisCofins_;
    std::unique_ptr<TExcluirICMSBasePISCOFINS> exclusao_;
};
