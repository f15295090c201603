/*
 * Decides whether a branch's fiscal period is consolidated on or after a given date and, when it
 * is, words a refusal that names the calling program's action and the consolidation date.
 * Acao_Programa turns a program name into the action phrase. DataConsolidada uses that phrase,
 * queries scfcfi on the object's channel, and reports through the status out-parameter: empty when
 * the date may be used, the refusal otherwise.
 */
#include "fiscal/uClass_ConsolidacaoFiscal.h"

#include "framework/DateUtil.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

TClass_ConsolidacaoFiscal::TClass_ConsolidacaoFiscal(int canal)
    : TClass_Base(canal, QStringLiteral("TClass_ConsolidacaoFiscal")) {}

QString TClass_ConsolidacaoFiscal::Acao_Programa(const QString& programa) {
    // Blanks are removed and case is ignored, so " mrq420 " is treated as MRQ420.
    const QString p = programa.trimmed().toUpper();
    if (p == QLatin1String("HOZ421_A") || p == QLatin1String("MRQ412"))
        return QStringLiteral("efetuar alterações de notas");
    if (p == QLatin1String("MRQ420")) return QStringLiteral("cancelar notas");
    if (p == QLatin1String("HOZ421_I") || p == QLatin1String("MRQ405") ||
        p == QLatin1String("INFONFMANUSCRITA"))
        return QStringLiteral("efetuar o lançamento da nota");
    // For an unlisted program, the %1 of the refusal becomes an empty action.
    return QString();
}

void TClass_ConsolidacaoFiscal::DataConsolidada(int filial, const QString& programa, QDate data,
                                                QString& status) {
    Protege(QStringLiteral("DataConsolidada"), [&] {
        // Starts as the default error so that a run which stops before either assignment below
        // does not look like success.
        status = Status::kErroDefault;
        const int c = Canal();
        Valida_Tabela(c);
        const QString acao = Acao_Programa(programa);
        Envia_SQL(
            QStringLiteral("select cfi_dt_consolidacao from scfcfi where cfi_fg = :fg and "
                           "cfi_dt_consolidacao >= :Data "));
        // Values are bound in placeholder order: the branch for :fg, then the date as text for
        // :Data.
        MapaLinha::Valores v(c);
        v.inteiro(filial);
        v.add(SQL_DATA, DateUtil::textoData(data));
        Exec_SQL(c, EXEC_ABRIR);
        // No consolidation date equal to or later than the given date means the period is still
        // open, so the status is cleared.
        if (Exec_SQL(c, EXEC_EOF)) {
            status.clear();
            return;
        }
        status = QStringLiteral(
                     "O período fiscal está consolidado. Não será possível %1 com data igual ou "
                     "inferior a %2.")
                     .arg(acao, LeituraCampos::Texto(c, QStringLiteral("cfi_dt_consolidacao")));
    });
}
