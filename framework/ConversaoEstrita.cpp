#include "framework/ConversaoEstrita.h"

#include <QRegularExpression>

#include "platform/host/Exception.h"

namespace {
const QDate kDiaZero(1899, 12, 30);

QDate lerData(QStringView texto, bool& ok) {
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const auto m = re.match(Trim_Controle(texto));
    ok = false;
    if (!m.hasMatch()) return QDate();
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid()) return QDate();
    ok = true;
    return d == kDiaZero ? QDate() : d;
}
}  // namespace

std::int64_t Converte_InteiroEstrito(QStringView texto) {
    bool ok = false;
    const std::int64_t v = Trim_Controle(texto).toLongLong(&ok, 10);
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
    return (data.isValid() ? data : kDiaZero).toString(QStringLiteral("dd/MM/yyyy"));
}

QString Trim_Controle(QStringView texto) {
    qsizetype i = 0, j = texto.size();
    while (i < j && texto[i].unicode() <= 32) ++i;
    while (j > i && texto[j - 1].unicode() <= 32) --j;
    return texto.mid(i, j - i).toString();
}
