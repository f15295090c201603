#pragma once
// Checks of the posting run that read the entry and answer without a window: the sellers of a
// customer return's lines and the payment technology of the returned sale.

#include <QString>
#include <cstdint>

class TListaItens;

namespace RegrasAntesTransacao {

// The sellers a customer return's lines name, each once, comma-separated in list order; lines of
// seller 0 are skipped. A line of seller 990 refuses the return at once (the message), whatever
// the other lines carry.
QString Vendedores_Retorno(const TListaItens& itens, QString& codigos);
// Every distinct seller named must exist.
QString Conferir_Vendedores(int distintos, int encontrados);
// A hand-written M1 number that a note of the series already has.
QString Mensagem_ManuscritaLancada(int numero, const QString& serie);
// A sale paid through the QR payment technology (2) is returned on its own screen.
QString Recusa_PagamentoQR(std::uint8_t tecnologia);

}  // namespace RegrasAntesTransacao
