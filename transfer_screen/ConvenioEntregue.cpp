#include "transfer_screen/ConvenioEntregue.h"

#include <QStringList>
#include <optional>

#include "framework/DateUtil.h"
#include "platform/host/Exception.h"

namespace ConvenioEntregue {

namespace {

QString campo(const QString& valor, int inicio, int tamanho) {
    return valor.mid(inicio - 1, tamanho).trimmed();
}

Currency valorExigido(const QString& valor, int inicio, int tamanho) {
    const QString texto = campo(valor, inicio, tamanho);
    const std::optional<Currency> v = Currency::parse(texto);
    if (!v) throw Exception(QStringLiteral("'%1' is not a valid floating point value").arg(texto));
    return *v;
}

}  // namespace

Currency TItemConvenio::PercentualDesconto() const {
    if (Bruto == Currency()) throw Exception(QStringLiteral("Division by zero"));
    return Currency::fromInteger(100) - Liquido * Currency::fromInteger(100) / Bruto;
}

TItemConvenio Ler_Item(const QString& valor) {
    TItemConvenio i;
    i.Produto = campo(valor, 1, 8);
    bool ok = false;
    const QString quantidade = campo(valor, 9, 6);
    i.Quantidade = quantidade.toInt(&ok);
    if (!ok) throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(quantidade));
    i.Unitario = valorExigido(valor, 15, 12);
    i.Bruto = valorExigido(valor, 27, 12);
    valorExigido(valor, 39, 12);
    i.Liquido = valorExigido(valor, 51, 12);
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
