#pragma once
// Fiscal observations of a note's items. A branch configures observation texts (parobsfisnf1) with
// an optional adjustment code (parobsfisnf2) and the CFOP kinds and CFOPs they apply to; the posting
// run gathers, item by item, the observations that apply and posts one row per observation and item
// (parobsfisnf3) inside its own transaction.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "fiscal/ChaveNotaFiscal.h"
#include "framework/uClass_Base.h"

struct TReg_ObsFisNF {
    std::int32_t Filial = 0;
    std::int32_t Codigo = 0;
    QString Descricao;
    QString CodAjuste;
    QString Operacoes, CFOPs, Tributacoes;  // comma lists
};

struct TKey_ObsFisNF {
    std::int32_t Filial = 0;
    std::int32_t Codigo = 0;
};

class TClass_ObsFiscaisNF : public TClass_Base {
public:
    explicit TClass_ObsFiscaisNF(int canal);
    ~TClass_ObsFiscaisNF() override;

    // The observations of the branch (every branch when not above 0); "" when some were found.
    void CarregaLst_ObsFisNF(std::int32_t filial, QString& status);
    int Count_ObsFisNF() const { return lista_ ? static_cast<int>(lista_->size()) : 0; }
    void GetLst_ObsFisNF(int indice, TReg_ObsFisNF& registro, QString& status) const;
    void Consultar_ObsFisNF(const TKey_ObsFisNF& chave, QString& status);
    void Get_RegObsFisNF(TReg_ObsFisNF& registro) const { registro = atual_; }

    // Adds the item to the gathered entries of the observations of the branch that apply to its
    // CFOP under the note's CFOP kind: an entry is the code padded to 6 characters followed by the
    // item sequences joined with ",".
    void Get_ObsFiscaisToLcto(std::uint8_t tipoCFOP, std::int32_t filial, std::int32_t cfop,
                              std::int32_t sequencia, QStringList& entradas, QString& status);

    void Lancar_ObsFiscal(const TChaveNotaFiscal& chave, const TReg_ObsFisNF& obs, std::int32_t sequencia,
                          QString& status);
    void Lancar_ObsFiscal_Venda(const TReg_ChaveVenda& capa, std::int32_t sequencia, const TReg_ObsFisNF& obs,
                                QString& status);
    void Lancar_ObsFiscal_Compra(const TReg_ChaveCompra& capa, std::int32_t sequencia,
                                 const TReg_ObsFisNF& obs, QString& status);
    void Lancar_ObsFiscal_Transferencia(const TReg_ChaveTransf& capa, std::int32_t sequencia,
                                        const TReg_ObsFisNF& obs, QString& status);

private:
    // The observations with their adjustment code, by the condition given (binds follow).
    QString sqlSelecao(const QString& condicao);
    void MoveSQLToRecord_ObsFisNF(TReg_ObsFisNF& registro) const;

    std::unique_ptr<std::vector<TReg_ObsFisNF>> lista_;
    bool carregado_ = false;
    TReg_ObsFisNF atual_;
    bool naoEncontrado_ = false;
    QString juncao_;  // join of parobsfisnf1 and parobsfisnf2, read once
};
