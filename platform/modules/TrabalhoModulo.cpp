#include "platform/modules/TrabalhoModulo.h"

#include "platform/host/dk_cmyf.h"

void Substituto::Sql(const QString& texto, const QStringList& valores) {
    Envia_Parametro(texto, 1);
    if (valores.isEmpty()) Instr_SQL(kCanal, 1, SQL_SEM_PARAMETROS, QString());
    for (qsizetype i = 0; i < valores.size(); ++i) Instr_SQL(kCanal, i == 0 ? 1 : 0, SQL_TEXTO, valores[i]);
    // Leading spaces are trimmed and case is ignored, so " SELECT ..." is opened for reading;
    // anything else is executed.
    const bool consulta = texto.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive);
    Exec_SQL(kCanal, consulta ? EXEC_ABRIR : EXEC_EXECUTAR);
}

QString Substituto::Valor(const QString& texto, const QStringList& valores) {
    Sql(texto, valores);
    if (Exec_SQL(kCanal, EXEC_EOF)) return QString();
    return Ret_Parametro(kCanal, QStringLiteral("v"));
}

bool Substituto::Trabalho(const QString& codigo, const QString& pasta,
                          const TReg_ParametrosModulo& parametros, QString& resposta) {
    // The code is matched in any case, but the mode must match exactly.
    const QString modo = QString::fromLatin1(parametros.modo.data, parametros.modo.len);
    if (codigo.compare(QLatin1String("mrq410p"), Qt::CaseInsensitive) == 0 &&
        modo == QLatin1String("-mrq415")) {
        resposta = RecebimentoTransferencia(pasta, parametros);
        return true;
    }
    if (codigo.compare(QLatin1String("MRQ445P"), Qt::CaseInsensitive) == 0 &&
        modo == QLatin1String("ONLY_PRINT")) {
        resposta = ImpressaoNota(pasta, parametros);
        return true;
    }
    return false;
}
