/*
 * Checks CNPJ and CPF check digits with one modulo-11 routine, and checks a state registration by
 * rejecting an empty or unknown state, passing exempt states, then calling
 * ConsisteInscricaoEstadual from the outside library. The library and its entry are loaded on the
 * first registration that reaches them and kept in the instance for later calls.
 */
#include "masterdata/uClass_CNPJ_CPF.h"

#include <array>

#include "framework/UtilDLL.h"
#include "platform/codec/Win1252.h"
#include "platform/host/dk_cmyf.h"

namespace {

const QString kNomeDll = QStringLiteral("DllInscE32.Dll");

// 11 minus the weighted sum modulo 11, and 0 when that gives 10 or 11.
int digitoModulo11(const QString& digitos, const int* pesos, int quantos) {
    int soma = 0;
    for (int i = 0; i < quantos; ++i) soma += digitos.at(i).digitValue() * pesos[i];
    // Example: a sum of 100 gives 100 % 11 = 1 and 11 - 1 = 10, so the digit is 0; a sum of 24
    // gives 2 and digit 9.
    const int d = 11 - soma % 11;
    return d >= 10 ? 0 : d;
}

}  // namespace

TClass_CNPJ_CPF::TClass_CNPJ_CPF(const QString& texto) : uf_(std::make_unique<TClass_UF>(texto)) {}

TClass_CNPJ_CPF::~TClass_CNPJ_CPF() = default;

bool TClass_CNPJ_CPF::Valida_CNPJ(const QString& texto) {
    if (Filtra_Numeros(texto).trimmed().size() < 14) return false;
    // Digits among the first 18 characters (a formatted CNPJ has exactly 18) overwrite a template.
    QString d = QStringLiteral("12345678900000");
    int pos = 0;
    for (const QChar c : QStringView(texto).left(18)) {
        if (pos >= 14) break;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) d[pos++] = c;
    }
    // All zeros would pass, since a sum of 0 gives 11 and so digit 0 twice.
    if (d == QStringLiteral("00000000000000")) return false;
    static constexpr int p1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr int p2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    // The first digit weighs the 12 base digits, the second those plus the first digit; both must
    // match positions 12 and 13.
    const int d1 = digitoModulo11(d, p1, 12);
    QString comD1 = d.left(12) + QString::number(d1);
    const int d2 = digitoModulo11(comD1, p2, 13);
    return d.mid(12, 2) == QString::number(d1) + QString::number(d2);
}

bool TClass_CNPJ_CPF::Valida_CPF(const QString& texto) {
    const QString d = Filtra_Numeros(texto);
    if (d.size() != 11) return false;
    // One repeated digit, such as 11111111111, is refused even though its check digits fit the
    // weights.
    if (d.count(d.at(0)) == 11) return false;
    static constexpr int p1[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr int p2[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    const int d1 = digitoModulo11(d, p1, 9);
    const int d2 = digitoModulo11(d.left(9) + QString::number(d1), p2, 10);
    return d.mid(9, 2) == QString::number(d1) + QString::number(d2);
}

void TClass_CNPJ_CPF::Valida_InscricaoEstadual(const QString& inscricao, const QString& uf,
                                               bool permiteIsento, QString& status) {
    // Every return that leaves status empty means accepted, including states the UF class treats
    // as exempt.
    status.clear();
    if (uf.trimmed().isEmpty()) {
        status = QStringLiteral("Informe o estado da inscrição estadual.");
        return;
    }
    if (!uf_->isUFValida(uf)) {
        status = QStringLiteral("O estado informado é inválido.");
        return;
    }
    if (uf_->isUFIsenta(uf)) return;

    const QString digitada = inscricao.trimmed();
    // With exemption allowed, ISENTO in any case goes to the library as typed; otherwise only the
    // filtered text is checked.
    QString ie = (permiteIsento && digitada.toUpper() == QLatin1String("ISENTO")) ? digitada
                                                                                  : Filtra_Numeros(digitada);
    // A São Paulo rural producer's registration is "P" and twelve digits: the letter stays, so that
    // the library checks that form.
    if (uf.trimmed().toUpper() == QLatin1String("SP") && digitada.startsWith(QLatin1Char('P'), Qt::CaseInsensitive) &&
        !ie.isEmpty())
        ie.prepend(QLatin1Char('P'));
    if (ie.isEmpty()) {
        status = digitada.isEmpty() ? QStringLiteral("Informe a inscrição estadual.")
                                    : QStringLiteral("Inscrição inválida para o estado: ") + uf;
        return;
    }

    // A failed load leaves the library unloaded, so the next call tries again; after a good load
    // the entry is looked up once, so a missing entry gives the message below on every later call.
    if (!biblioteca_.Carregada()) {
        if (!biblioteca_.Carregar(kNomeDll)) {
            // Without the library registrations are accepted unchecked; say so in the log.
            AddLogFile(QStringLiteral("Inscrição estadual aceita sem conferência: ") + kNomeDll +
                           QStringLiteral(" não carregada"),
                       QStringLiteral("TClass_CNPJ_CPF"), QStringLiteral("Valida_InscricaoEstadual"));
            return;
        }
        consiste_ = biblioteca_.Entrada<TConsisteInscricaoEstadual>("ConsisteInscricaoEstadual");
    }
    if (!consiste_) {
        status =
            QStringLiteral("Entrada não encontrada na Dll responsável por validar a inscrição estadual.") +
            QLatin1Char('\r') + QStringLiteral("Dll: ") + kNomeDll;
        return;
    }
    const QByteArray ieBytes = Win1252::encode(ie);
    const QByteArray ufBytes = Win1252::encode(uf);
    // Only the low byte counts: 0 accepts, 1 is invalid for the state, anything else is a
    // parameter error.
    const int resultado = consiste_(ieBytes.constData(), ufBytes.constData()) & 0xFF;
    if (resultado == 0) return;
    status = resultado == 1 ? QStringLiteral("Inscrição inválida para o estado: ") + uf
                            : QStringLiteral("Parâmetros inválidos.");
}
