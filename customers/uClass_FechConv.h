#pragma once
// Agreement billing closings: which note belongs to which billing key (carkeynf), the pending link
// of a billing key moved to the note just issued (carkeynfvinc), the billing keys of a note, and
// the billing entries of closing groups summed per billing date for the instalments of a note.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "framework/uClass_Base.h"

class TClass_Parametros;

// A note recorded under a billing key.
struct TReg_CARKEYNF {
    std::int32_t key_fg = 0;
    QString key_id;
    std::int32_t key_nf_fg = 0;
    std::int32_t key_nf_nota = 0;
    std::int32_t key_nf_tipo = 0;
    QString key_nf_serie;
};

// The note a pending link of a billing key is moved to.
struct TReg_CARKEYNFVinc {
    std::int32_t key_fg = 0;
    QString key_id;
    std::int32_t key_vinculo = 0;
    std::int32_t key_nf_fg = 0;
    std::int64_t key_nf_nota = 0;
    std::int32_t key_nf_tipo = 0;
    QString key_nf_serie;
};

class TClass_FechConv : public TClass_Base {
public:
    explicit TClass_FechConv(int canal);
    ~TClass_FechConv() override;

    // carkeynf exists and carkey has key_has_nf_emitida; worked out once, at creation.
    bool isFechamentoByEmissaoAtivo() const { return fechamentoPorEmissao_; }

    void Consulta_CARKEYNF(int nfFg, int nfNota, int nfTipo, const QString& nfSerie, int& keyFg,
                           QString& keyId, QString& status);
    void Grava_CARKEYNF(const TReg_CARKEYNF& link, QString& status);
    // Only a pending link (no note yet, status 0) changes.
    void Atualiza_CARKEYNFVinc(const TReg_CARKEYNFVinc& link, QString& status);
    void CarregaLista_CARKEYNF_by_KeyNota(int nfFg, int nfNota, int nfTipo, const QString& nfSerie,
                                          QStringList& lista, QString& status);
    // "date@sum" per billing date of the given closing groups, in date order.
    void GetInfoParcelasByIDAgrupFechCNPJ(const QStringList& grupos, QStringList& lista, QString& status);

private:
    void selecionaNota(int nfFg, int nfNota, int nfTipo, const QString& nfSerie);

    bool fechamentoPorEmissao_ = false;
    std::unique_ptr<TClass_Parametros> parametros_;
};

// The agreement note just posted (sale side: branch, number, type code, series) recorded under each
// billing key of `chaves` and given to the pending link of each line of `vinculos` ("FFFF" branch,
// 18-character key id, then for the links the 4-digit link), inside the caller's transaction. ""
// or the failure.
QString Lancar_ChavesFaturamento(const QStringList& chaves, const QStringList& vinculos, int filial, int nota,
                                 int tipo, const QString& serie);
