/*
 * Answers questions about states from host parameters: the state table for codes and exemptions,
 * and a comma-wrapped list for validity. The exempt list is built once, in the constructor, and
 * kept per object, while the valid list and the codes are read again from the host on each call.
 * Each list check wraps the state in commas, so ,SP, cannot match part of another entry.
 */
#include "masterdata/uClass_UF.h"

#include <QStringList>

#include "framework/ParametrosHost.h"
#include "platform/host/dk_cmyf.h"

namespace {

QStringList linhasTabelaUF() {
    QString tabela = ParametrosHost::TextoLongo(ParametroHost::TabelaUF);
    // Windows line ends become \n before splitting, so no line keeps a trailing \r.
    tabela.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return tabela.split(QLatin1Char('\n'));
}

}  // namespace

TClass_UF::TClass_UF(const QString& texto) {
    if (texto.trimmed().isEmpty()) Carrega_UFsIsentas(ufsIsentas_);
}

QString TClass_UF::Get_CampoUF(int campo, const QString& linha) {
    switch (campo) {
        case 1:
            return linha.mid(0, 3).trimmed();
        case 2:
            return linha.mid(3, 30).trimmed();
        case 3:
            return linha.mid(33, 2).trimmed();
        default:
            return QString();
    }
}

bool TClass_UF::isUFValida(const QString& uf) const {
    return ParametrosHost::Texto(ParametroHost::UFsValidas)
        .contains(QLatin1Char(',') + uf + QLatin1Char(','));
}

bool TClass_UF::isUFIsenta(const QString& uf) const {
    return ufsIsentas_.contains(QLatin1Char(',') + uf + QLatin1Char(','));
}

QString TClass_UF::Get_CodigoUF(const QString& uf) const {
    for (const QString& linha : linhasTabelaUF()) {
        // For example, a code field of 3 gives 03; a state missing from the table falls through to
        // 00.
        if (Get_CampoUF(1, linha) != uf) continue;
        // Filled with "0" on the left; a longer code keeps its first two characters.
        return Get_CampoUF(3, linha).rightJustified(2, QLatin1Char('0'), true);
    }
    return QStringLiteral("00");
}

void TClass_UF::Carrega_UFsIsentas(QString& lista) {
    lista.clear();
    if (!isZarivovdoBancoDados()) {
        lista = QStringLiteral("EX");
        return;
    }
    for (const QString& linha : linhasTabelaUF()) {
        bool ok = false;
        int codigo = Get_CampoUF(3, linha).toInt(&ok);
        if (!ok) codigo = 999;  // a blank code never counts as exempt
        // Only code 0 counts: a line with code 35 is skipped, and so is a blank code, which
        // becomes 999.
        if (codigo == 0) lista += Get_CampoUF(1, linha) + QLatin1Char(',');
    }
    // The leading comma lets the first state match as ,AA, in isUFIsenta; an empty list stays
    // empty.
    if (!lista.isEmpty()) lista.prepend(QLatin1Char(','));
}
