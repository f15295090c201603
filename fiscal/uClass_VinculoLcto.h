#pragma once
// Links of a posted note to the documents it refers to (vinclct): written inside the posting's
// transaction, one row per link under its key text, and read back by note in link-type and
// sequence order. The two optional columns (own issue, operation flag) are used only where the
// database has them, decided once per object.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "framework/uClass_Base.h"

struct TReg_VinculoLcto {
    std::int32_t FG = 0;
    std::int32_t Nota = 0;
    std::int32_t Tipo = 0;  // stored type code
    std::int32_t Fornecedor = 0;
    QString Serie;
    std::uint8_t BaseOperacao = 0;  // 0 sale side, 1 purchase side, 2 transfer side
    std::uint8_t TipoVinculo = 0;   // 0 to 6
    std::int32_t SeqVinculo = 0;
    std::int32_t VincFG = 0;
    std::int32_t VincNota = 0;
    std::int32_t VincTipo = 0;
    std::int32_t VincFornecedor = 0;
    QString VincSerie;
    std::uint8_t VincBaseOperacao = 0;
    QDateTime VincDataEmissao;
    std::int32_t VincIdModelo = 0;
    QString SerieECF;
    std::int32_t COO = 0;
    bool EmissaoPropria = false;
    bool Operacao = false;
    QString VincChaveNFe;
};

class TClass_VinculoLcto : public TClass_Base {
public:
    explicit TClass_VinculoLcto(int canal);
    ~TClass_VinculoLcto() override;

    static void Limpa_Registro_Vinculo(TReg_VinculoLcto& registro);
    // "fg@nota@tipo@forn@serie@base@tipovinculo@seq@".
    static QString Chave_Vinculo(const TReg_VinculoLcto& registro);
    // Writes one link; with `proximaSequencia` it takes the next sequence of its note and type.
    void Add_VinculoLcto(TReg_VinculoLcto registro, bool proximaSequencia, QString& status);
    // The links of the note (the first six fields of `chave`), of the given types (empty: all),
    // at most `limite` rows when above 0.
    void Get_VinculosLcto(const TReg_VinculoLcto& chave, const std::set<int>& tipos, int limite,
                          QString& status);
    int Count_VinculoLcto() const { return static_cast<int>(lista_.size()); }
    // "<.EOF.>" outside the list.
    void GetLst_VinculoLcto(int indice, TReg_VinculoLcto& registro, QString& status) const;
    bool isCampoEmissaoPropria() const { return emissaoPropria_; }
    bool isCampoOperacao() const { return operacao_; }

private:
    void MoveSQLToRecord_Vinculo(TReg_VinculoLcto& registro) const;

    bool emissaoPropria_ = false;
    bool operacao_ = false;
    std::vector<TReg_VinculoLcto> lista_;
};
