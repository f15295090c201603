/*
 * Reads the item, lot and header lines of the customer-return file into plain records, using
 * DocumentoEntregue's field readers at positions counted from 1 within each line's value. Ler_Item
 * takes the shared quantity and amount fields from Ler_ItemValores and adds the columns used only
 * by returns. Ler_Lote reads one lot line, and Guardar_Linha stores the header lines by their
 * code. Required fields go through the Exigido readers, and optional ones fall back to defaults.
 */
#include "transfer_screen/RetornoEntregue.h"

#include "framework/DateUtil.h"
#include "platform/host/Exception.h"
#include "transfer_screen/DocumentoEntregue.h"

namespace RetornoEntregue {

namespace {

using DocumentoEntregue::Campo;
using DocumentoEntregue::Inteiro_Exigido;
using DocumentoEntregue::Valor_Exigido;

}  // namespace

TItemRetorno Ler_Item(const QString& valor, std::int32_t vendedorPadrao) {
    TItemRetorno i;
    // Fills the base part through a reference to it, so the lines below set only the derived
    // fields.
    static_cast<DocumentoEntregue::TItemValores&>(i) = DocumentoEntregue::Ler_ItemValores(valor);
    i.Original = Valor_Exigido(valor, 63, 12);
    if (i.Bruto == Currency())
        throw DocumentoEntregue::EArquivoIlegivel(QStringLiteral("o total bruto do item é zero"));
    // mid counts from 0, so 74 and 23 cover positions 75 to 97: the lot and its validity together.
    // The marker or a blank anywhere in that span leaves Lote empty and Validade null.
    const QString lote = valor.mid(74, 23);
    if (!lote.contains(QStringLiteral("<.SEM_INFO_LOTE.>")) && !lote.trimmed().isEmpty()) {
        i.Lote = Campo(valor, 75, 13);
        i.Validade = DateUtil::dataDeTexto(Campo(valor, 88, 10));
    }
    bool ok = false;
    // A seller field that is not a number, blank included, takes the file's default.
    const int vendedor = Campo(valor, 98, 4).toInt(&ok);
    i.Vendedor = ok ? vendedor : vendedorPadrao;
    const std::optional<Currency> referencia = Currency::parse(Campo(valor, 102, 12));
    // A reference price that fails to parse or is negative stays absent.
    if (referencia && *referencia >= Currency()) i.PrecoReferencia = referencia;
    i.CFOPVenda = Campo(valor, 114, 4);
    // A sequence field that is not a number becomes 0.
    const int sequencia = Campo(valor, 118, 4).toInt(&ok);
    i.SequenciaVenda = ok ? sequencia : 0;
    return i;
}

TLoteRetorno Ler_Lote(const QString& valor) {
    TLoteRetorno l;
    l.Lote = Campo(valor, 1, 20);
    l.Validade = DateUtil::dataDeTexto(Campo(valor, 21, 10));
    l.Quantidade = Inteiro_Exigido(Campo(valor, 31, 5));
    // Only digits are kept: "12.345-6" becomes "123456".
    for (QChar c : Campo(valor, 36, 20))
        if (c.isDigit()) l.Registro += c;
    l.Fabricacao = DateUtil::dataDeTexto(Campo(valor, 56, 10));
    return l;
}

bool Marca_Rastreio(const QStringList& valores016) {
    for (const QString& v : valores016)
        if (v.trimmed().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Each call overwrites its field, so a repeated code keeps the value of its last line.
bool Guardar_Linha(TRetornoEntregue& r, int codigo, const QString& valor) {
    switch (codigo) {
        case 9:
            r.EmissaoVenda = DateUtil::dataDeTexto(valor);
            if (!r.EmissaoVenda.isValid())
                throw DocumentoEntregue::EArquivoIlegivel(
                    QStringLiteral("a data \"%1\" é inválida").arg(valor));
            return true;
        case 10:
            r.SerieECF = valor;
            return true;
        case 11:
            // Codes 11 to 13 go through Inteiro_Exigido, so a value that is not a number raises
            // there.
            r.COO = Inteiro_Exigido(valor);
            return true;
        case 12:
            r.SituacaoNFCe = Inteiro_Exigido(valor);
            return true;
        case 13:
            r.NumeroNFCe = Inteiro_Exigido(valor);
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
