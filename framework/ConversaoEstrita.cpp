#include "framework/ConversaoEstrita.h"

#include "framework/DateUtil.h"
#include "platform/host/Exception.h"

namespace {
// Day 0 stands for "no date": it reads back as the null date.
QDate lerData(QStringView texto, bool& ok) {
    const QDate d = DateUtil::dataDeTexto(texto);
    ok = d.isValid();
    return ok && d != DateUtil::dataBase() ? d : QDate();
}
}  // namespace

namespace {
// The text without the control characters and blanks around it, as a view (no copy).
QStringView semControle(QStringView texto) {
    qsizetype i = 0, j = texto.size();
    while (i < j && texto[i].unicode() <= 32) ++i;
    while (j > i && texto[j - 1].unicode() <= 32) --j;
    return texto.mid(i, j - i);
}
}  // namespace

std::int64_t Converte_InteiroEstrito(QStringView texto) {
    bool ok = false;
    const std::int64_t v = semControle(texto).toLongLong(&ok, 10);
    if (!ok) throw Exception(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto.toString()));
    return v;
}

QDate Converte_DataEstrita(QStringView texto) {
    bool ok = false;
    const QDate d = lerData(texto, ok);
    if (!ok) throw Exception(QStringLiteral("'%1' não é uma data válida").arg(texto.toString()));
    return d;
}

QDate Converte_DataOuZero(QStringView texto) {
    bool ok = false;
    return lerData(texto, ok);
}

QString Formata_DataCurta(const QDate& data) {
    return DateUtil::textoData(data.isValid() ? data : DateUtil::dataBase());
}

QString Trim_Controle(QStringView texto) {
    return semControle(texto).toString();
}
