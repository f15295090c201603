#pragma once
// Links of a posted note to the documents it refers to (vinclct): written inside the posting's
// transaction, one row per link under its key text, and read back by note in link-type and
// sequence order. The two optional columns (own issue, operation flag) are used only where the
// database has them, decided once per object.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "documents/TReg_VinculoLcto.h"
#include "fiscal/ChaveNotaFiscal.h"
#include "framework/uClass_Base.h"
#include "masterdata/RegistrosNota.h"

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
    // The links of a sale-side, purchase-side or transfer note (its stored type code; supplier 1 for
    // the sale and transfer sides, which have none).
    void Get_VinculosLcto_ByNF(const TReg_ChaveVenda& nota, const std::set<int>& tipos, int limite,
                               QString& status);
    void Get_VinculosLcto_ByNF(const TReg_ChaveCompra& nota, const std::set<int>& tipos, int limite,
                               QString& status);
    void Get_VinculosLcto_ByNF(const TReg_ChaveTransf& nota, const std::set<int>& tipos, int limite,
                               QString& status);
    // The purchase-side key of a key of the link's shape (its first six fields): the stored type
    // code turned into its purchase operation kind.
    static TReg_ChaveCompra Get_ChaveCompra_ByVinculo(const TReg_VinculoLcto& chave);
    // The linked note (fields of the linked side) as a key of the link's shape.
    static TReg_VinculoLcto Chave_Vinculada(const TReg_VinculoLcto& vinculo);
    int Count_VinculoLcto() const { return static_cast<int>(lista_.size()); }
    // "<.EOF.>" outside the list.
    void GetLst_VinculoLcto(int indice, TReg_VinculoLcto& registro, QString& status) const;
    bool isCampoEmissaoPropria() const { return emissaoPropria_; }
    bool isCampoOperacao() const { return operacao_; }

private:
    // The key is built inside the method's guard: a type that has no code fails as its reading.
    void Get_VinculosLcto_ByNota(const std::function<TChaveNotaFiscal()>& nota, const std::set<int>& tipos,
                                 int limite, QString& status);
    void MoveSQLToRecord_Vinculo(TReg_VinculoLcto& registro) const;

    bool emissaoPropria_ = false;
    bool operacao_ = false;
    std::vector<TReg_VinculoLcto> lista_;
};
