#pragma once
// Complementary NF-e: notes that complement the tax values of earlier notes, written by the module
// that issues them and only read here: the header (nfecompl1), the items (nfecompl2) and the links
// to the complemented notes (nfecompllig). The type codes come from the master data's
// TTiposNotaNFeCompl. A load that finds no row keeps the previous list.

#include <QDate>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Currency.h"
#include "framework/uClass_Base.h"
#include "masterdata/ChaveNFeComplementar.h"
#include "masterdata/RegistrosNota.h"

struct TReg_CapaNFeComplementar {
    TReg_ChaveNFeComplementar Chave;
    QString HoraEmissao;  // nfe_hr_emissao
    QDate DataEmissao;
    QDate DataEntrada;
    QString ChaveNFe;  // nfe_chave
    Currency ValorTotal;
    std::uint8_t Status = 0;
    QString Duplicata;
    QString NSUKV7;
};

struct TReg_Item_NFeComplementar {
    TReg_ChaveNFeComplementar Chave;
    std::int32_t Seq = 0;
    std::int32_t Codigo = 0;
    bool Marcado = false;  // neither filled nor read here
    QString Texto;         // neither filled nor read here
    std::int32_t Qtde = 0;
    std::int32_t CFOP = 0;
    std::uint8_t OrigemMerc = 0;
    std::uint8_t CST = 0;
    Currency ValorICMS, BaseICMS, AliqICMS;
    bool CreditarICMS = false;  // the column holds 0 for true
    Currency ValorST, BaseST, AliqST, IPI, ValorAdicional;
    std::uint8_t CSTPIS = 32;
    Currency ValorPIS, BasePIS, AliqPIS;
    std::uint8_t CSTCOFINS = 32;
    Currency ValorCOFINS, BaseCOFINS, AliqCOFINS;
    // Filled by no column.
    Currency Livres[6];
};

struct TReg_LigacaoNFeComplementar {
    TReg_ChaveNFeComplementar Chave;
    std::int32_t FGOrigem = 0;
    std::int32_t TipoOrigem = 0;
    std::int32_t NotaOrigem = 0;
    QString SerieOrigem;
    std::int32_t FornecedorOrigem = 0;
    std::int32_t BaseOperOrigem = 0;  // 0 sale side, 1 purchase side, 2 transfer, 3 complementary
};

class TClass_NFeComplementar : public TClass_Base, public TTiposNotaNFeCompl {
public:
    explicit TClass_NFeComplementar(int canal);
    ~TClass_NFeComplementar() override;

    void Consultar_Capa(const TReg_ChaveNFeComplementar& chave, QString& status);
    void Get_RegistroCapa(TReg_CapaNFeComplementar& reg) const { reg = capa_; }
    void Carregar_Itens(const TReg_ChaveNFeComplementar& chave, QString& status);
    int Get_QtdeItens() const { return itens_ ? static_cast<int>(itens_->size()) : 0; }
    // Item `indice` (0-based); the status stays "--ERRO DEFAULT" without a list.
    void Get_Item_Lista_Itens(int indice, TReg_Item_NFeComplementar& reg, QString& status);
    // The note's CFOP: 0 when a CFOP 0 is among its items or it has none, else the first one.
    int GetCFOPByItensNF(const TReg_ChaveNFeComplementar& chave);
    void Consultar_Ligacao(const TReg_ChaveNFeComplementar& chave, QString& status);
    int Count_Itens_Ligacoes() const { return ligacoes_ ? static_cast<int>(ligacoes_->size()) : 0; }
    void Get_Item_Lista_Ligacoes(int indice, TReg_LigacaoNFeComplementar& reg, QString& status);

    // 1 for an entry CFOP (1xxx, 2xxx), 2 for an exit one (5xxx, 6xxx), 0 otherwise.
    static std::uint8_t Get_DirecaoCFOP(int cfop);
    static void Limpa_Chave(TReg_ChaveNFeComplementar& chave);
    static void Limpa_RegistroItem(TReg_Item_NFeComplementar& reg);

private:
    // The key's conditions (the series only when given, the recipient only for operation 0) and
    // their values on the channel; `serieSempre` puts the series in whatever it holds.
    void Enviar_PorChave(const QString& select, const TReg_ChaveNFeComplementar& chave, bool serieSempre,
                         bool operacaoConvertida);

    TReg_CapaNFeComplementar capa_;
    std::unique_ptr<std::vector<TReg_Item_NFeComplementar>> itens_;
    std::unique_ptr<std::vector<TReg_LigacaoNFeComplementar>> ligacoes_;
};
