/*
 * Writes, counts and decodes the fixed-width lot list text described in the header.
 * Add_LoteToString writes fields in the order lot, expiry, quantity, registry, manufacture.
 * Get_LoteString reads them back at offsets 0, 20, 30, 38 and 58 of each 68-character entry.
 * Get_QtdeTotalLotesString walks every whole entry through Get_LoteString and adds up the
 * quantities.
 */
#include "products/uClass_Lote.h"

#include <cstdint>

#include "framework/ConversaoEstrita.h"
#include "framework/UtilDLL_Texto.h"
#include "platform/host/Exception.h"

namespace {
// Left-aligned, blank-filled, cut to the field's width.
QString campo(const QString& texto, int largura) {
    return Alinha_Str(texto, largura, true);
}
}  // namespace

void TClass_Lote::Add_LoteToString(QString& lista, const QString& lote, const QDate& fabricacao,
                                   const QDate& validade, std::int32_t quantidade, const QString& registro,
                                   bool iniciarNova) {
    // Cutting a quantity would move stock silently; a lot name or registry only loses its tail.
    const QString qtde = QString::number(quantidade);
    // Example: 123456789 has 9 characters and raises; -1234567 has 8 and fits.
    if (qtde.size() > 8)
        throw Exception(
            QStringLiteral("Erro em TClass_Lote.Add_LoteToString: quantidade %1 não cabe em 8 posições")
                .arg(qtde));
    if (iniciarNova) lista.clear();
    // Widths 20+10+8+20+10 make 68, which is kTamanhoEntrada; the read offsets in Get_LoteString
    // depend on this order.
    lista += campo(lote, 20) + campo(Formata_DataCurta(validade), 10) + campo(qtde, 8) + campo(registro, 20) +
             campo(Formata_DataCurta(fabricacao), 10);
}

std::int32_t TClass_Lote::Get_QtdeLotesString(const QString& lista) {
    // Integer division: a 140-character text holds 2 entries, and its last 4 characters are
    // ignored.
    return static_cast<std::int32_t>(lista.size() / kTamanhoEntrada);
}

void TClass_Lote::Get_LoteString(const QString& lista, int n, QString& lote, QDate& fabricacao,
                                 QDate& validade, std::int32_t& quantidade, QString& registro) {
    lote.clear();
    registro.clear();
    fabricacao = QDate();
    validade = QDate();
    quantidade = 0;
    if (n < 0 || n >= Get_QtdeLotesString(lista)) return;
    // Entry n starts at n*68; for example, entry 2 occupies characters 136 to 203.
    const QStringView e = QStringView(lista).mid(qsizetype(n) * kTamanhoEntrada, kTamanhoEntrada);
    lote = Trim_Controle(e.mid(0, 20));
    validade = Converte_DataEstrita(e.mid(20, 10));
    quantidade = static_cast<std::int32_t>(Converte_InteiroEstrito(e.mid(30, 8)));
    registro = Trim_Controle(e.mid(38, 20));
    fabricacao = Converte_DataOuZero(e.mid(58, 10));
}

std::int32_t TClass_Lote::Get_QtdeTotalLotesString(const QString& lista) {
    // The sum is kept in 64 bits so the range check sees the true total. For example, 22 entries
    // of 99999999 give 2199999978, which is above INT32_MAX and raises rather than wrapping.
    std::int64_t total = 0;
    const int n = Get_QtdeLotesString(lista);
    for (int i = 0; i < n; ++i) {
        QString lote, registro;
        QDate fabricacao, validade;
        std::int32_t qtde = 0;
        Get_LoteString(lista, i, lote, fabricacao, validade, qtde, registro);
        total += qtde;
    }
    if (total > INT32_MAX || total < INT32_MIN)
        throw Exception(
            QStringLiteral("Erro em TClass_Lote.Get_QtdeTotalLotesString: total %1 fora do intervalo")
                .arg(total));
    return static_cast<std::int32_t>(total);
}
