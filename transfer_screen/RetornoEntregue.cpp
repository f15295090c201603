#include "transfer_screen/RetornoEntregue.h"

#include "framework/DateUtil.h"
#include "platform/host/Exception.h"

namespace RetornoEntregue {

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

std::int32_t inteiroExigido(const QString& texto) {
    bool ok = false;
    const int v = texto.toInt(&ok);
    if (!ok) throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(texto));
    return v;
}

}  // namespace

TItemRetorno Ler_Item(const QString& valor, std::int32_t vendedorPadrao) {
    TItemRetorno i;
    i.Produto = campo(valor, 1, 8);
    i.Quantidade = inteiroExigido(campo(valor, 9, 6));
    i.Unitario = valorExigido(valor, 15, 12);
    i.Bruto = valorExigido(valor, 27, 12);
    valorExigido(valor, 39, 12);
    i.Liquido = valorExigido(valor, 51, 12);
    i.Original = valorExigido(valor, 63, 12);
    if (i.Bruto == Currency()) throw Exception(QStringLiteral("Division by zero"));
    const QString lote = valor.mid(74, 23);
    if (!lote.contains(QStringLiteral("<.SEM_INFO_LOTE.>")) && !lote.trimmed().isEmpty()) {
        i.Lote = campo(valor, 75, 13);
        i.Validade = DateUtil::dataDeTexto(campo(valor, 88, 10));
    }
    bool ok = false;
    const int vendedor = campo(valor, 98, 4).toInt(&ok);
    i.Vendedor = ok ? vendedor : vendedorPadrao;
    const std::optional<Currency> referencia = Currency::parse(campo(valor, 102, 12));
    if (referencia && *referencia >= Currency()) i.PrecoReferencia = referencia;
    i.CFOPVenda = campo(valor, 114, 4);
    const int sequencia = campo(valor, 118, 4).toInt(&ok);
    i.SequenciaVenda = ok ? sequencia : 0;
    return i;
}

TLoteRetorno Ler_Lote(const QString& valor) {
    TLoteRetorno l;
    l.Lote = campo(valor, 1, 20);
    l.Validade = DateUtil::dataDeTexto(campo(valor, 21, 10));
    l.Quantidade = inteiroExigido(campo(valor, 31, 5));
    for (QChar c : campo(valor, 36, 20))
        if (c.isDigit()) l.Registro += c;
    l.Fabricacao = DateUtil::dataDeTexto(campo(valor, 56, 10));
    return l;
}

bool Marca_Rastreio(const QStringList& valores016) {
    for (const QString& v : valores016)
        if (v.trimmed().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool Guardar_Linha(TRetornoEntregue& r, int codigo, const QString& valor) {
    switch (codigo) {
        case 9:
            r.EmissaoVenda = DateUtil::dataDeTexto(valor);
            if (!r.EmissaoVenda.isValid())
                throw Exception(QStringLiteral("'%1' is not a valid date").arg(valor));
            return true;
        case 10:
            r.SerieECF = valor;
            return true;
        case 11:
            r.COO = inteiroExigido(valor);
            return true;
        case 12:
            r.SituacaoNFCe = inteiroExigido(valor);
            return true;
        case 13:
            r.NumeroNFCe = inteiroExigido(valor);
            return true;
        case 14:
            r.TextoNFCe1 = valor.trimmed();
            return true;
        case 15:
            r.TextoNFCe2 = valor.trimmed();
            return true;
        case 16:
            r.Rastreio = Marca_Rastreio({valor});
            return true;
        case 17:
            r.TextoRastreio = valor.trimmed();
            return true;
        default:
            return false;
    }
}

}  // namespace RetornoEntregue
