#include "masterdata/uClass_NSUKV7.h"

#include <QThread>

#include "framework/DateUtil.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Chaves.h"
#include "framework/UtilDLL_Log.h"
#include "framework/UtilDLL_Texto.h"
#include "platform/host/dk_cmyf.h"

bool isIntegracaoKV7Ativa() {
    return Get_Parametrizacao(218) == QLatin1String("1");
}

TClass_NSU_KV7::TClass_NSU_KV7(int canal)
    : TClass_Base(canal, QStringLiteral("TClass_NSU_KV7")),
      filial_(Get_Parametrizacao(90).trimmed().toInt()),
      hashComputador_(Hash_Texto(Nome_Computador())),
      ignoradas_(Get_Parametrizacao(219)) {}

int TClass_NSU_KV7::GetNumByOperation(int operacao) {
    if (operacao < 0 || operacao > 46)
        throw Exception(QStringLiteral("Erro em \"GetNumByOperation\": Operação não reconhecida"));
    return 1001 + operacao;
}

bool TClass_NSU_KV7::isOperacaoIgnorada(int operacao) const {
    return (QLatin1Char(',') + ignoradas_ + QLatin1Char(','))
        .contains(QLatin1Char(',') + QString::number(GetNumByOperation(operacao)) + QLatin1Char(','));
}

QString TClass_NSU_KV7::GetEncodedNSU(int operacao) {
    return Protege(QStringLiteral("GetEncodedNSU"), [&] {
        const QDate data = H_D_S(Canal(), filial_, 2).date();
        const QTime hora = H_D_S(Canal(), filial_, 1).time();
        const int ms = QTime::currentTime().msec();
        auto parte = [](qint64 v, int largura) { return Alinha_Str(QString::number(v), largura, false); };
        return parte(data.year() - 2000, 2) + parte(data.month(), 2) + parte(data.day(), 2) +
               parte(hashComputador_ % 10000, 4) + parte(GetNumByOperation(operacao) % 100, 2) +
               parte(hora.hour(), 2) + parte(hora.minute(), 2) + parte(hora.second(), 2) +
               parte(ms % 1000, 3) + Alinha_Str(QString::number(filial_), 3, false);
    });
}

QString TClass_NSU_KV7::GetNewNSU_1043() {
    return Protege(QStringLiteral("GetNewNSU_1043"), [&] {
        const int c = Canal();
        for (;;) {
            const QString nsu = GetEncodedNSU(kOperacaoKV7Cliente);
            Envia_SQL(QStringLiteral("select cli_nsu_kv7 from cadcli where cli_nsu_kv7 = :nsu"));
            Instr_SQL(c, 1, SQL_DECIMAL, nsu);
            Exec_SQL(c, EXEC_ABRIR);
            if (Exec_SQL(c, EXEC_EOF)) return nsu;
            QThread::msleep(5);
        }
    });
}

void TClass_NSU_KV7::GetNSU_1043(const QString& where, QString& nsu, QString& status) {
    status = Status::kErroDefault;
    Protege(QStringLiteral("GetNSU_1043"), [&] {
        const int c = Canal();
        Envia_SQL(QStringLiteral("select cast(cli_nsu_kv7 as char) as cli_nsu_kv7 from cadcli where ") +
                  where + QStringLiteral(" and cli_nsu_kv7 is not null"));
        Instr_SQL(c, 1, SQL_SEM_PARAMETROS, QString());
        Exec_SQL(c, EXEC_ABRIR);
        nsu = Exec_SQL(c, EXEC_EOF) ? GetNewNSU_1043() : Ret_Parametro(c, QStringLiteral("cli_nsu_kv7"));
        Envia_SQL(QStringLiteral("update cadcli set cli_nsu_kv7=:nsu where ") + where);
        Instr_SQL(c, 1, SQL_DECIMAL, nsu);
        Exec_SQL(c, EXEC_EXECUTAR);
        status.clear();
    });
}

void TClass_NSU_KV7::GetNSU(int operacao, const QStringList& valores, QString& nsu, QString& status) {
    status = Status::kErroDefault;
    if (operacao != kOperacaoKV7Cliente) {
        // Only the customer operation is served by this build of the service.
        status = QStringLiteral("Operação %1 sem NSU neste módulo").arg(GetNumByOperation(operacao));
        return;
    }
    GetNSU_1043(valores.join(QStringLiteral(" and ")), nsu, status);
}

void TClass_NSU_KV7::AddPendence(int operacao, const QStringList& valores, QString& status) {
    status = Status::kErroDefault;
    QString passo = QStringLiteral("Inicio");
    try {
        int tentativas = 0;
        for (;;) {
            if (isOperacaoIgnorada(operacao)) {
                status.clear();
                return;
            }
            passo = QStringLiteral("Ira obter NSU");
            QString nsu, interno;
            GetNSU(operacao, valores, nsu, interno);
            if (interno == Status::kNoMsg) {
                status.clear();
                return;
            }
            if (!interno.isEmpty()) {
                status = QStringLiteral("Houve erro obtendo NSU: ") + interno;
                return;
            }
            passo = QStringLiteral("Obtever data");
            const QDate data = H_D_S(Canal(), filial_, 2).date();
            const QTime hora = H_D_S(Canal(), filial_, 1).time();
            const int c = Canal();
            Envia_SQL(QStringLiteral("select np_nsu from nsu_pendence where np_nsu in (:nsu) "));
            Instr_SQL(c, 1, SQL_DECIMAL, nsu);
            Exec_SQL(c, EXEC_ABRIR);
            const bool jaPendente = !Exec_SQL(c, EXEC_EOF);
            if (operacao == kOperacaoKV7Cliente) {
                ++tentativas;
                const int aux = Get_TabelaAux();
                Envia_SQL(QStringLiteral("select cli_nsu_kv7 from cadcli where cli_nsu_kv7 = :nsu"));
                Instr_SQL(aux, 1, SQL_DECIMAL, nsu);
                Exec_SQL(aux, EXEC_ABRIR);
                if (Exec_SQL(aux, EXEC_EOF)) {
                    if (tentativas < 3) continue;
                    Lanca_Log(2, 1, QStringLiteral("uClass_NSUKV7"),
                              QStringLiteral("Não foi possível gerar a pendência"),
                              QStringLiteral("AddPendence"));
                    status.clear();
                    return;
                }
            }
            if (!jaPendente) {
                passo = QStringLiteral("Irá inserir pendencia");
                Envia_SQL(
                    QStringLiteral("insert into nsu_pendence (np_nsu, np_operation, np_date,"
                                   "                          np_time, np_id_branch, np_status)"
                                   " values (:nsu, :operation, :data, :hora, :filial, :status)"));
                Instr_SQL(c, 1, SQL_DECIMAL, nsu);
                Instr_SQL(c, 0, SQL_INTEIRO, QString::number(GetNumByOperation(operacao)));
                Instr_SQL(c, 0, SQL_DATA, DateUtil::textoData(data));
                Instr_SQL(c, 0, SQL_HORA, DateUtil::textoHora(hora));
                Instr_SQL(c, 0, SQL_INTEIRO, QString::number(filial_));
                Instr_SQL(c, 0, SQL_INTEIRO, QStringLiteral("0"));
                Exec_SQL(c, EXEC_EXECUTAR);
            }
            status.clear();
            return;
        }
    } catch (const Exception& e) {
        Raise_Erro(QStringLiteral("AddPendence") + passo, e);
    } catch (const std::exception& e) {
        Raise_Erro(QStringLiteral("AddPendence") + passo, e);
    }
}
