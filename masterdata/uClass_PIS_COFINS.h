#pragma once
// The PIS and COFINS treatment of an item: from the product's own PIS/COFINS taxation when the
// CFOP asks for it, else from the rule table matched on the NCM and its prefixes (most specific
// first), else a default CST.

#include <QDate>
#include <QHash>
#include <QString>
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>

#include "framework/Currency.h"
#include "framework/uClass_Base.h"

// One PIS or COFINS code.
struct TReg_CadPISCOFINS {
    std::int32_t Codigo = 0;
    QString Descricao;
    Currency Aliquota;
    std::uint8_t TipoCST = 0;  // PIS/COFINS CST kind
};

// One rule of partribpiscof.
struct TReg_TribPISCOFINS {
    std::int32_t SeqAlta = 0;
    std::int32_t SeqBaixa = 0;
    std::uint8_t Enquadramento = 0;
    QString NCM;
    QDate VigenciaInicial;
    QDate VigenciaFinal;
    std::bitset<16> Operacoes;
    QString CFOPs;
    std::uint8_t TipoComercializacao = 0;
    std::int32_t CodPIS = 0;
    std::int32_t CodCOFINS = 0;
    std::int32_t CodLei = 0;
};

// The product's own PIS/COFINS taxation, as the tax subsystem answers it.
struct TPISCOFINSProduto {
    Currency PercPIS;
    Currency PercCOFINS;
    std::uint8_t TipoCST = 8;
    std::int32_t CodLei = 0;
};
// Asked with product, CFOP, date, the branch's regime (scf_enquadramento) and the CFOP's PIS/COFINS
// operation code; passed in by the subsystem that keeps product taxation.
using TBuscaPISCOFINSProduto = std::function<std::optional<TPISCOFINSProduto>(
    std::int32_t produto, std::int32_t cfop, const QDate& data, std::uint8_t enquadramento, std::uint8_t operacao)>;

class TClass_PIS_COFINS : public TClass_Base {
public:
    explicit TClass_PIS_COFINS(int canal, TBuscaPISCOFINSProduto buscaProduto = {});

    void TribPIS_COFINS_FindByParams(std::int32_t filial, const QString& ncm, const QString& suframa,
                                     std::int32_t produto, std::int32_t cfop, int tipoOperacaoCFOP,
                                     const QDate& emissao, QString& status);
    void Get_RegistroCadPIS(TReg_CadPISCOFINS& r) const { r = pis_; }
    void Get_RegistroCadCOFINS(TReg_CadPISCOFINS& r) const { r = cofins_; }
    void Get_RegistroTrib(TReg_TribPISCOFINS& r) const { r = regra_; }

    void Consultar_CadPIS(std::int32_t codigo, std::int32_t filial, QString& status);
    void Consultar_CadCOFINS(std::int32_t codigo, std::int32_t filial, QString& status);

    // The first PIS/COFINS operation 0 to 12 whose CFOP operation types hold the type; raises otherwise.
    static int TribPIS_COFINS_GetOperacaoByNatOper(int tipoOperacaoCFOP);
    // The PIS/COFINS regime of a branch's tax regime (scf_enquadramento): 0 for 0 and 4, 1 for 1,
    // 2 for 2 and 3, 0 for any other digit.
    static int Get_RegimePISCOFINS(int enquadramento);
    static void Decode_Sequencia(std::int32_t numero, std::int32_t& alta, std::int32_t& baixa);
    static std::bitset<16> Decode_Operacoes(const QString& texto);
    // "tpc_ncm = "3004" or ... or tpc_ncm = """ over the NCM and each shorter prefix.
    static QString Monta_FiltroNCM(const QString& ncm);
    // The current row of the channel into the rule, the PIS code or the COFINS code.
    void MoveSQLToRecord_TribPISCOFINS();
    void MoveSQLToRecord_CadPIS();
    void MoveSQLToRecord_CadCOFINS();

private:
    // The regime of the branch, "<.EOF.>" when it has none (warned once), or a status.
    QString regimeDaFilial(std::int32_t filial, int& regime);
    void consultarCad(bool pis, std::int32_t codigo, std::int32_t filial, QString& status);
    void moveSQLToRecord_Cad(bool pis);

    TReg_CadPISCOFINS pis_;
    TReg_CadPISCOFINS cofins_;
    TReg_TribPISCOFINS regra_;
    QHash<std::int32_t, int> regimes_;  // branch -> scf_enquadramento, read once per object
    bool avisar_ = true;
    TBuscaPISCOFINSProduto buscaProduto_;
};
