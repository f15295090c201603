/*
 * Formats a Currency value by a pattern of up to three sections separated by semicolons: the first
 * for any value, the second for negatives, the third for exact zero. In each section, '0', '#',
 * '.' and ',' are digit placeholders. The run from the first to the last placeholder shapes the
 * digits, and the text around it, with quotes removed, is kept literally. An empty pattern gives
 * the shortest plain text of the value.
 */
#include "controls/FormataFloat.h"

#include <QStringList>

namespace {

// A ';' inside quotes does not split. "0.00;(0.00);'nil'" gives three sections, and the quotes are
// kept for formatarSecao.
QStringList secoes(const QString& formato) {
    QStringList out;
    QString atual;
    QChar aspas;
    for (const QChar c : formato) {
        if (!aspas.isNull()) {
            if (c == aspas) aspas = QChar();
            atual.append(c);
        } else if (c == u'"' || c == u'\'') {
            aspas = c;
            atual.append(c);
        } else if (c == u';') {
            out << atual;
            atual.clear();
        } else {
            atual.append(c);
        }
    }
    out << atual;
    return out;
}

bool ehMarcador(QChar c) {
    return c == u'0' || c == u'#' || c == u'.' || c == u',';
}

// The general form when no format is given: the shortest text of the value.
QString geral(Currency valor, QChar sep) {
    // 12.5 gives "12.5000" and then "12.5", and 3 gives "3". The trimming only happens when the
    // separator is present, so "100" keeps its zeros.
    QString t = valor.toString(4, sep);
    if (t.contains(sep)) {
        while (t.endsWith(u'0')) t.chop(1);
        if (t.endsWith(sep)) t.chop(1);
    }
    return t;
}

QString formatarSecao(const QString& secao, Currency valor, bool comSinal, QChar sepDec, QChar sepMil) {
    // Literal text before and after the digit placeholders; quotes are dropped.
    qsizetype primeiro = -1, ultimo = -1;
    QChar aspas;
    // Placeholders inside quotes are skipped, so quoted digits stay literal.
    for (qsizetype i = 0; i < secao.size(); ++i) {
        const QChar c = secao[i];
        if (!aspas.isNull()) {
            if (c == aspas) aspas = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            aspas = c;
            continue;
        }
        if (ehMarcador(c)) {
            if (primeiro < 0) primeiro = i;
            ultimo = i;
        }
    }
    const auto literal = [](const QString& t) {
        QString out;
        for (const QChar c : t)
            if (c != u'"' && c != u'\'') out.append(c);
        return out;
    };
    // A section with no placeholder prints only its literal text, without the value.
    if (primeiro < 0) return literal(secao);
    const QString antes = literal(secao.left(primeiro));
    const QString depois = literal(secao.mid(ultimo + 1));
    const QString corpo = secao.mid(primeiro, ultimo - primeiro + 1);

    // "#,##0.0#" with 1234.5 gives casas 2 and minCasas 1, so texto is "1234.50". The fraction
    // trims to "5", and grouping gives "1,234", so the result is "1,234.5" with the given
    // separators.
    const qsizetype ponto = corpo.indexOf(u'.');
    const QString inteiro = ponto < 0 ? corpo : corpo.left(ponto);
    const QString fracao = ponto < 0 ? QString() : corpo.mid(ponto + 1);
    const bool milhar = inteiro.contains(u',');
    const int minInteiros = static_cast<int>(inteiro.count(u'0'));
    int casas = 0, minCasas = 0;
    for (qsizetype i = 0; i < fracao.size(); ++i) {
        if (fracao[i] == u'0' || fracao[i] == u'#') ++casas;
        if (fracao[i] == u'0') minCasas = casas;
    }

    // Digits come from the absolute value; the sign is added separately.
    const Currency absoluto = valor < Currency() ? -valor : valor;
    const QString texto = absoluto.toString(casas, u'.');
    // -0.004 with "0.00" rounds to "0.00", so no minus sign is written.
    const bool zeroArredondado = texto.count(u'0') + texto.count(u'.') == texto.size();
    QString parteInteira = texto.section(u'.', 0, 0);
    QString parteFracao = casas > 0 ? texto.section(u'.', 1, 1) : QString();
    while (parteInteira.size() > minInteiros && parteInteira.startsWith(u'0')) parteInteira.remove(0, 1);
    while (parteInteira.size() < minInteiros) parteInteira.prepend(u'0');
    while (parteFracao.size() > minCasas && parteFracao.endsWith(u'0')) parteFracao.chop(1);
    // Separators are inserted from the right every three digits, so "1234567" becomes "1,234,567".
    if (milhar)
        for (qsizetype p = parteInteira.size() - 3; p > 0; p -= 3) parteInteira.insert(p, sepMil);

    QString out = antes;
    // A section chosen for negatives passes comSinal false, so any sign there comes from its own
    // literal text.
    if (comSinal && valor < Currency() && !zeroArredondado) out.append(u'-');
    out.append(parteInteira);
    if (!parteFracao.isEmpty()) out.append(sepDec).append(parteFracao);
    out.append(depois);
    return out;
}

}  // namespace

QString Formata_Float(const QString& formato, Currency valor, QChar separadorDecimal, QChar separadorMilhar) {
    if (formato.isEmpty()) return geral(valor, separadorDecimal);
    const QStringList s = secoes(formato);
    // An empty second section falls back to the first section, which adds the minus sign itself.
    if (valor < Currency() && s.size() >= 2 && !s[1].isEmpty())
        return formatarSecao(s[1], valor, false, separadorDecimal, separadorMilhar);
    // Only an exact zero picks the third section. A value that merely rounds to zero uses the
    // first.
    if (valor.isZero() && s.size() >= 3 && !s[2].isEmpty())
        return formatarSecao(s[2], valor, false, separadorDecimal, separadorMilhar);
    return formatarSecao(s[0], valor, true, separadorDecimal, separadorMilhar);
}
