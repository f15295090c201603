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

#include "documents/TReg_VinculoLcto.h"
#include "framework/uClass_Base.h"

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
