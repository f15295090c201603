/*
 * Checks a hand-written note's number and issue date, and returns the first refusal with its
 * message and the field to focus. When every check passes, it returns an accepted result carrying
 * the parsed number and date. The database and the user are reached only through the callbacks of
 * TConsultasNFManuscrita.
 */
#include "fiscal/RegrasNFManuscrita.h"

namespace RegrasNFManuscrita {

namespace {

TVerificacaoNFManuscrita recusa(const QString& mensagem, TCampoNFManuscrita campo) {
    TVerificacaoNFManuscrita v;
    v.Mensagem = mensagem;
    v.Campo = campo;
    return v;
}

constexpr int kDiasRetroativos = 30;

}  // namespace

QString MensagemDataInvalida() {
    return QStringLiteral("A data de emissão da Nota Fiscal parece incorreta ou não foi informada");
}

QDate Ler_Data(const QString& texto) {
    return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

TVerificacaoNFManuscrita Verificar(const QString& textoNumero, const QString& textoData,
                                   const TConsultasNFManuscrita& consultas) {
    using C = TCampoNFManuscrita;
    const QDate emissao = Ler_Data(textoData);
    // The date is checked before the number, so a form left entirely empty focuses the date first.
    if (!emissao.isValid()) return recusa(MensagemDataInvalida(), C::Data);
    const QString consolidada = consultas.DataConsolidada(emissao);
    if (!consolidada.isEmpty()) return recusa(consolidada, C::Data);
    bool ok = false;
    const int numero = textoNumero.trimmed().toInt(&ok);
    if (!ok || numero <= 0)
        return recusa(QStringLiteral("Informe o número da Nota Fiscal a lançar"), C::Numero);
    // A date on or before day 0 of the engine's calendar is refused even when it parses.
    if (emissao <= QDate(1899, 12, 30)) return recusa(MensagemDataInvalida(), C::Data);
    const QDateTime agora = consultas.AgoraServidor();
    const QDateTime inicioDia(emissao, QTime(0, 0));
    if (inicioDia > agora)
        return recusa(QStringLiteral("A data de emissão informada é superior à data atual"), C::Data);
    // Example: with the server at 31/03 10:00, the limit is 01/03 10:00. So 01/03 (00:00) asks for
    // confirmation and 02/03 does not. Declining gives a refusal with an empty message.
    if (inicioDia < agora.addDays(-kDiasRetroativos) && !consultas.ConfirmarDataAntiga())
        return recusa(QString(), C::Data);
    if (consultas.ConsultarLote(emissao) != QLatin1String("<.EOF.>"))
        return recusa(QStringLiteral("Para a data ") + emissao.toString(QStringLiteral("dd/MM/yyyy")) +
                          QStringLiteral(" existe fechamento da movimentação contábil para esta filial. Para "
                                         "realizar esta operação o lote da movimentação deve ser reaberto "
                                         "(excluído)."),
                      C::Data);
    TVerificacaoNFManuscrita v;
    v.Aceita = true;
    v.Numero = numero;
    v.Emissao = emissao;
    return v;
}

}  // namespace RegrasNFManuscrita
