/*
 * Converts dates between QDate/QDateTime, day counts from dataBase(), and fixed texts. Writers
 * fill small char16_t buffers digit by digit and build the QString once. Readers split on "/", ":"
 * and ".", check each piece with numero, and then let the QDate and QTime constructors reject
 * values that do not exist.
 */
#include "framework/DateUtil.h"

#include <QList>
#include <cmath>

namespace {

constexpr qint64 kMsDia = 86'400'000;

// Non-negative whole number of 1 to maxDigitos ASCII digits, or -1.
int numero(QStringView t, int minDigitos, int maxDigitos) {
    // Example: numero("7", 1, 2) is 7; "123", an empty piece or any non-digit gives -1.
    if (t.size() < minDigitos || t.size() > maxDigitos) return -1;
    int v = 0;
    for (QChar c : t) {
        if (c < u'0' || c > u'9') return -1;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

// Writes v with n digits, zero-padded, at p; the position after them. Dates and times are
// written for every row of a posting, so digit by digit.
char16_t* digitos(char16_t* p, int v, int n) {
    // Digits are written from the right and higher digits beyond n are dropped; v = 7 with n = 2
    // writes "07".
    for (int k = n - 1; k >= 0; --k, v /= 10) p[k] = static_cast<char16_t>(u'0' + v % 10);
    return p + n;
}

QString texto(const char16_t* s, qsizetype n) {
    return QString(reinterpret_cast<const QChar*>(s), n);
}

}  // namespace

namespace DateUtil {

int diasDeData(QDate data) {
    // An invalid date and 30/12/1899 both give 0.
    return data.isValid() ? static_cast<int>(dataBase().daysTo(data)) : 0;
}

QDate dataDeDias(int dias) {
    return dataBase().addDays(dias);
}

double diasDeDataHora(const QDateTime& dataHora) {
    if (!dataHora.isValid()) return 0;
    const int dias = diasDeData(dataHora.date());
    const double fracao = static_cast<double>(dataHora.time().msecsSinceStartOfDay()) / kMsDia;
    // Before day 0 the fraction is subtracted, so 29/12/1899 06:00 is -1 - 0.25 = -1.25.
    return dias >= 0 ? dias + fracao : dias - fracao;
}

QDateTime dataHoraDeDias(double dias) {
    const double inteiro = std::trunc(dias);
    // The whole part is truncated towards zero, so -1.25 gives day -1 with a quarter-day fraction,
    // 6 hours, giving 29/12/1899 06:00.
    qint64 ms = std::llround(std::fabs(dias - inteiro) * kMsDia);
    qint64 dia = static_cast<qint64>(inteiro);
    // Example: 0.9999999999 rounds to 86400000 ms and becomes the next day at 00:00.
    if (ms >= kMsDia) {  // the fraction rounded up to a whole day
        ms -= kMsDia;
        dia += dias >= 0 ? 1 : -1;
    }
    return QDateTime(dataBase().addDays(dia), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

QString textoData(QDate data) {
    if (!data.isValid()) return QString();
    int dia = 0, mes = 0, ano = 0;
    data.getDate(&ano, &mes, &dia);
    char16_t s[10];
    char16_t* p = digitos(s, dia, 2);
    *p++ = u'/';
    p = digitos(p, mes, 2);
    *p++ = u'/';
    // Years that do not fit four digits are written by QString::number, padded on the left with
    // zeros to at least four characters.
    if (ano < 0 || ano > 9999) return texto(s, 6) + QString::number(ano).rightJustified(4, u'0');
    digitos(p, ano, 4);
    return texto(s, 10);
}

QString textoHora(QTime hora) {
    if (!hora.isValid()) return QString();
    char16_t s[8];
    char16_t* p = digitos(s, hora.hour(), 2);
    *p++ = u':';
    p = digitos(p, hora.minute(), 2);
    *p++ = u':';
    digitos(p, hora.second(), 2);
    return texto(s, 8);
}

QString textoDataHora(const QDateTime& dataHora) {
    if (!dataHora.isValid()) return QString();
    return textoData(dataHora.date()) + u' ' + textoHora(dataHora.time());
}

QDate dataDeTexto(QStringView texto) {
    // "dd/mm/yyyy", the form the module writes, read by position.
    if (texto.size() == 10 && texto[2] == u'/' && texto[5] == u'/') {
        const int dia = numero(texto.mid(0, 2), 2, 2), mes = numero(texto.mid(3, 2), 2, 2),
                  ano = numero(texto.mid(6, 4), 4, 4);
        // An impossible day gives an invalid QDate, returned as is without trying the general
        // path.
        if (dia >= 0 && mes >= 0 && ano >= 0) return QDate(ano, mes, dia);
    }
    const QList<QStringView> p = texto.trimmed().split(u'/');
    if (p.size() != 3) return QDate();
    const int dia = numero(p[0], 1, 2), mes = numero(p[1], 1, 2);
    // The year must have two or four digits; three digits are rejected.
    int ano = p[2].size() == 2 ? numero(p[2], 2, 2) : numero(p[2], 4, 4);
    if (dia < 0 || mes < 0 || ano < 0) return QDate();
    if (p[2].size() == 2) {
        const int atual = QDate::currentDate().year();
        ano += atual / 100 * 100;
        // These adjustments move the year by a century so that it lies above atual - 50 and at
        // most atual + 50.
        if (ano > atual + 50) ano -= 100;
        if (ano <= atual - 50) ano += 100;
    }
    return QDate(ano, mes, dia);  // invalid when the day does not exist
}

QTime horaDeTexto(QStringView texto) {
    texto = texto.trimmed();
    QStringView ms;
    // Text after the first "." is the millisecond part and must be exactly three digits.
    if (const qsizetype ponto = texto.indexOf(u'.'); ponto >= 0) {
        ms = texto.mid(ponto + 1);
        texto = texto.left(ponto);
    }
    const QList<QStringView> p = texto.split(u':');
    if (p.size() < 2 || p.size() > 3) return QTime();
    const int h = numero(p[0], 1, 2), m = numero(p[1], 1, 2), s = p.size() == 3 ? numero(p[2], 1, 2) : 0;
    const int z = ms.isNull() ? 0 : numero(ms, 3, 3);
    if (h < 0 || m < 0 || s < 0 || z < 0) return QTime();
    return QTime(h, m, s, z);  // invalid when out of range
}

QDateTime dataHoraDeTexto(QStringView texto) {
    texto = texto.trimmed();
    // Only the first blank splits date and time; horaDeTexto trims the rest, so extra blanks
    // between them are accepted.
    const qsizetype espaco = texto.indexOf(u' ');
    const QDate data = dataDeTexto(espaco < 0 ? texto : texto.left(espaco));
    if (!data.isValid()) return QDateTime();
    if (espaco < 0) return QDateTime(data, QTime(0, 0));
    const QTime hora = horaDeTexto(texto.mid(espaco + 1));
    if (!hora.isValid()) return QDateTime();
    return QDateTime(data, hora);
}

}  // namespace DateUtil
