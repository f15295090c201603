#pragma once
// Pieces of the fixed-width note key texts shared by the three document classes. A piece that does
// not fit its width is refused: cutting it would give two notes the same key.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <initializer_list>

namespace ChaveNota {

// The number as decimal text, "0"-filled on the left to the width. A negative number or one with
// more digits than the width raises "Erro em <metodo>: <campo> <n> não cabe em <w> posições da chave".
QString Numero(std::int64_t numero, int largura, const QString& metodo, const QString& campo);
// The same written at the end of `destino` (a key made of several pieces in one text).
void AcrescentaNumero(QString& destino, std::int64_t numero, int largura, const QString& metodo,
                      const QString& campo);
// The number as QString::number(numero).rightJustified(largura, '0') gives it (never cut, the sign
// after the zeros), written at the end of `destino` without its temporaries. Answers how many
// characters it wrote.
qsizetype AcrescentaPreenchido(QString& destino, std::int64_t numero, int largura = 0);

// The text blank-filled on the right to the width; a longer text is refused as above.
QString Texto(const QString& texto, int largura, const QString& metodo, const QString& campo);

// The stored type codes of the kinds joined by commas, for an SQL in-list ("2,7,8,12").
template <typename Tipo>
QString JuntaCodigos(int (*numTipo)(Tipo), std::initializer_list<Tipo> tipos) {
    QStringList l;
    for (Tipo t : tipos) l << QString::number(numTipo(t));
    return l.join(QLatin1Char(','));
}

// Runs the insert of a note's header. When another note took its key first (a duplicate key) the
// answer is the message that says so in words, not the server's key text; "" once inserted. Any
// other failure is raised.
QString InsereCabecalho(const std::function<void()>& insere, std::int64_t nota, const QString& serie);

}  // namespace ChaveNota
