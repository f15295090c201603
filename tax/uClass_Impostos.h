#pragma once
// The chain's ICMS taxation codes (paricm1): one code read into the current record, remembering the
// last read so that asking again costs no query, and a filtered list of codes.

#include <QList>
#include <QString>
#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Currency.h"
#include "framework/uClass_Base.h"

// One ICMS code. `icm_cst` and `icm_csosn` are indexes 0 to 20 of the CST/CSOSN list.
struct TReg_PARICM1 {
    QString filial;  // branch text of the read that filled it; paricm1 has no branch column
    QString icm_codigo;
    QString icm_descricao;
    std::uint8_t icm_tributacao = 0;
    Currency icm_aliquotafcp;
    Currency icm_aliquotaparcial;
    Currency icm_aliquota;
    Currency icm_reducao;
    std::uint8_t icm_opcao_reduzir = 0;
    QString icm_mensagem;
    std::uint8_t icm_origem_mercadoria = 0;
    std::uint8_t icm_cst = 0;
    std::uint8_t icm_csosn = 11;  // CSOSN 101
    QString icm_abrev_descricao;
    Currency icm_aliq_iss;
    bool icm_situacao = false;  // active

    bool operator==(const TReg_PARICM1&) const = default;
};

// Filter of a list load; each part filters only when set (see Init_Filtro_PARICM1).
struct TReg_Filtro_PARICM1 {
    int codigoDe = 0;  // a range only when both ends are non-zero
    int codigoAte = 0;
    std::uint8_t situacao = 2;            // 0 active only, 1 inactive only, else both
    std::bitset<6> tributacoesIncluidas;  // kinds 0 to 5
    std::bitset<6> tributacoesExcluidas;
    Currency aliquota = Currency::fromInteger(-1);  // zero or above filters
    std::bitset<21> cst;                            // indexes 0 to 20
    std::bitset<21> csosn;
    Currency reducao = Currency::fromInteger(-1);
    int opcaoReduzir = -1;
};

class TClass_Impostos : public TClass_Base {
public:
    explicit TClass_Impostos(int canal);
    ~TClass_Impostos() override;

    // Reads one code into the current record: "" found, "<.EOF.>" not found (or inactive when
    // inactive codes are not asked for), a message otherwise.
    void Consultar_PARICM1(const QString& filial, const QString& codigo, bool incluirInativos,
                           QString& status);
    void Get_Reg_PARICM1(TReg_PARICM1& registro) const { registro = atual_; }
    // The next read of any code asks the database.
    void Limpa_UltimaConsulta();

    static void Init_Filtro_PARICM1(TReg_Filtro_PARICM1& filtro);
    // Replaces the loaded list with the codes of the filter, ordered by code. With
    // `preencherVazia`, an empty result over the default code range leaves twelve placeholders.
    void Carrega_Lista_PARICM1(const TReg_Filtro_PARICM1& filtro, bool preencherVazia, bool usarReducao,
                               bool usarOpcaoReduzir, QString& status);
    // The loaded list; null before the first load.
    const std::vector<std::unique_ptr<TReg_PARICM1>>* Lista() const { return lista_.get(); }

    // The select of a list load for the filter.
    static QString SQL_Lista_PARICM1(const TReg_Filtro_PARICM1& filtro, bool usarReducao,
                                     bool usarOpcaoReduzir);

private:
    void Move_SQL_to_Record_PARICM1(const QString& filial, TReg_PARICM1& registro);
    void Free_CreatePtr();
    static void Limpa_Registro(TReg_PARICM1& registro);

    // Key of the last successful read; the code is "-1" when nothing is remembered.
    QString ultimaFilial_;
    QString ultimoCodigo_ = QStringLiteral("-1");
    bool ultimoIncluiInativos_ = false;
    bool naoAchou_ = true;
    TReg_PARICM1 atual_;
    std::unique_ptr<std::vector<std::unique_ptr<TReg_PARICM1>>> lista_;
};
