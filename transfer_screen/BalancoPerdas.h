#pragma once
// The losses found by a stock count ("--TOV535"): the counted products become the lines of a losses
// note, and once the note is posted the counted products' ledger rows are pointed at it, the count's
// scratch rows go and the count is linked to the note. No widgets: the form enters the lines and
// runs the link inside its posting transaction.

#include <QList>
#include <QString>
#include <functional>

#include "products/uClass_Balanco.h"

class TClass_Produto;
struct TReg_ESTLCT1c;

class TBalancoPerdas {
public:
    // `chave`: the count's key as the mode argument gives it.
    TBalancoPerdas(const TReg_ParametrosModulo& parametros, const QString& chave, std::int32_t filialLogada);

    // The counted products (object 0) of the key, as stored; a status other than "" is the failure.
    QString Carregar_Produtos(QList<TReg_PARBAL>& produtos) const;

    // For the products the note holds (`naNota`, by the counted code), the ledger row of the count
    // takes operation 13 and the note's number, series and partner; then the scratch rows of the
    // count's note are deleted and the link is written. The first failure ends with its text and
    // leaves the rollback to the caller, which owns the transaction.
    QString Atualizar_OperacaoProduto(const TReg_ESTLCT1c& capa,
                                      const std::function<bool(const QString& codigo)>& naNota,
                                      TClass_Produto& produto) const;

private:
    QString Chave_Produtos(TClass_Balanco& balanco, TReg_PARBAL& chave) const;

    TReg_ParametrosModulo parametros_;
    QString chave_;
    std::int32_t filialLogada_ = 0;
};
