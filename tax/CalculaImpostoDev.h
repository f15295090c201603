#pragma once
// The taxes of a customer return: the entries stored for the sold item, scaled to the returned
// quantity, less the share of the sale's extras when the freight is taxed.

#include <memory>

#include "framework/ValorExato.h"
#include "tax/NotaImpostoCTRL.h"
#include "tax/TipoDeNotaInterface.h"

class TCalculaImpostoDev : public TCalculoImposto {
public:
    explicit TCalculaImpostoDev(std::uint8_t canal);
    ~TCalculaImpostoDev() override;

    void ValidaParametrosCalculaImpostos(const P_CalculoImposto& p) override;
    MRQ_PASSOS_CALCULO_OVERRIDE

    // The value less value × extras / net, rounded to `casas`; unchanged when either is not positive.
    Currency DeduzExtras(Currency valor, int casas = 2) const;

    std::int32_t QtdeOrigem = 0;
    // Returned quantity / sold quantity and extras / net of the sold item, as exact fractions.
    std::int32_t Quantidade = 0;
    ValorExato Extras;
    ValorExato Liquido;

private:
    // The origin value copied when the whole quantity returns, else R2 of its share.
    Currency escala(Currency origem) const;
    // Scaled, then less the extras when the freight is taxed.
    Currency valorDevolvido(const P_CalculoImposto& p, Currency origem) const;
    Currency deduz(const P_CalculoImposto& p, Currency valor) const;
    void leOrigem(const P_CalculoImposto& p);

    std::unique_ptr<TNotaImpostoCTRL> ctrl_;
};
