/*
 * Writes accounting pendencies into ppakey. envolve wraps the caller's key values, and any
 * additional values, as tagged text, which is stored with the month, branch, date and operation
 * code. Grava_Pendencia first checks that estlct1v has lct_serie, and then ends with an empty
 * status for the operation codes in kSemContabil.
 */
#include "masterdata/uClass_Nsu_Contabil.h"

#include "framework/DateUtil.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace {

// Codes that produce no accounting pendency; isOperacaoContabil scans them linearly.
constexpr int kSemContabil[] = {1,   2,   6,   100, 200, 300, 400, 500, 501,  502,  503,  700, 701,
                                702, 705, 706, 803, 804, 809, 812, 900, 1000, 1001, 1102, 1103};

QString envolve(const QString& marca, const QStringList& valores) {
    // One buffer sized up front: no temporary text per value.
    qsizetype tamanho = 2 * marca.size() + 5;
    for (const QString& v : valores) tamanho += v.size() + 2;
    QString t;
    t.reserve(tamanho);
    t.append(QLatin1Char('<')).append(marca).append(QLatin1Char('>'));
    for (const QString& v : valores) t.append(QLatin1Char('<')).append(v).append(QLatin1Char('>'));
    t.append(QLatin1String("</")).append(marca).append(QLatin1Char('>'));
    return t;
}

}  // namespace

TClass_NSU_Contabil::TClass_NSU_Contabil(int canal)
    : TClass_Base(canal, QStringLiteral("TClass_NSU_Contabil")) {}

QString TClass_NSU_Contabil::Monta_Key(const QStringList& valores) {
    return envolve(QStringLiteral("Key"), valores);
}

QString TClass_NSU_Contabil::Monta_Adc(const QStringList& valores) {
    return envolve(QStringLiteral("Adc"), valores);
}

bool TClass_NSU_Contabil::isOperacaoContabil(int operacao) {
    for (int c : kSemContabil)
        if (c == operacao) return false;
    return true;
}

void TClass_NSU_Contabil::AddPendence(int operacao, int filial, const QDateTime& data,
                                      const QStringList& chaves, QString& status) {
    Grava_Pendencia(operacao, filial, data, Monta_Key(chaves), status);
}

// With additional values the block is always there, "<Adc></Adc>" for an empty list.
void TClass_NSU_Contabil::AddPendence(int operacao, int filial, const QDateTime& data,
                                      const QStringList& chaves, const QStringList& adicionais,
                                      QString& status) {
    Grava_Pendencia(operacao, filial, data, Monta_Key(chaves) + Monta_Adc(adicionais), status);
}

void TClass_NSU_Contabil::Grava_Pendencia(int operacao, int filial, const QDateTime& data,
                                          const QString& chave, QString& status) {
    Protege(QStringLiteral("AddPendence"), [&] {
        status = Status::kErroDefault;
        // Tested before the operation code, so while the column is missing even codes that never
        // produce a pendency get this status.
        if (!isFieldExists(QStringLiteral("estlct1v"), QStringLiteral("lct_serie"), 1)) {
            status = QStringLiteral(
                "Para o mapeamento contábil é necessária a execução do programa JUM448 - Inicializa série de "
                "notas "
                "fiscais. Por favor, entre em contato com a Central de Serviços da Quorvel");
            return;
        }
        if (!isOperacaoContabil(operacao)) {
            status.clear();
            return;
        }
        // The insert runs on the channel from Get_TabelaAux, not on Canal().
        const int c = Get_TabelaAux();
        Envia_SQL(QStringLiteral("insert into ppakey (key_mes, key_fg, key_dt_lcto, key_op, key_infokey)") +
                  QStringLiteral(" values (:key_mes, :key_fg, :key_dt_lcto, :key_op, :key_infokey) "));
        MapaLinha::Valores valores(c);
        // Values are added in placeholder order; key_mes is the month of the date alone, 1 to 12.
        valores.add(SQL_INTEIRO, QString::number(data.date().month()));
        valores.add(SQL_INTEIRO, QString::number(filial));
        valores.add(SQL_DATA, DateUtil::textoData(data.date()));
        valores.add(SQL_INTEIRO, QString::number(operacao));
        // The tagged key text is bound as long text, with no length cut.
        valores.longo(chave);
        Exec_SQL(c, EXEC_EXECUTAR);
        status.clear();
    });
}
