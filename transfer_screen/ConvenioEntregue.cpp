#include "transfer_screen/ConvenioEntregue.h"

#include <QStringList>

#include "framework/DateUtil.h"
#include "transfer_screen/DocumentoEntregue.h"

namespace ConvenioEntregue {

TItemConvenio Ler_Item(const QString& valor) {
    TItemConvenio i;
    static_cast<DocumentoEntregue::TItemValores&>(i) = DocumentoEntregue::Ler_ItemValores(valor);
    i.PercentualDesconto();  // a gross of 0 fails the line here, before the item chain
    return i;
}

TAcertoConvenio Ler_Acerto(const QString& valor) {
    TAcertoConvenio a;
    const QStringList partes = valor.split(QLatin1Char('@'));
    for (int i = 0; i < 9 && i < partes.size(); ++i)
        a.Valores[static_cast<size_t>(i)] = Currency::parse(partes.at(i).trimmed()).value_or(Currency());
    if (partes.size() > 9) a.EmissaoInicial = DateUtil::dataDeTexto(partes.at(9).trimmed());
    if (partes.size() > 10) a.EmissaoFinal = DateUtil::dataDeTexto(partes.at(10).trimmed());
    return a;
}

int Ler_MaximoItens(const QString& valor) {
    if (valor.isEmpty()) return -1;
    for (QChar c : valor)
        if (!c.isDigit()) return -1;
    bool ok = false;
    const int n = valor.toInt(&ok);
    return ok ? n : -1;
}

}  // namespace ConvenioEntregue
