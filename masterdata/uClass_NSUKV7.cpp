#include "masterdata/uClass_NSUKV7.h"

#include <QDateTime>
#include <QThread>
#include <algorithm>

#include "framework/DateUtil.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Chaves.h"
#include "framework/UtilDLL_Texto.h"
#include "platform/host/dk_cmyf.h"

namespace {

bool contemCodigo(const QString& lista, int codigo) {
    return (u',' + lista + u',').contains(u',' + QString::number(codigo) + u',');
}

bool operacaoDeDocumento(int operacao) {
    return operacao == 35 || operacao == 38 || operacao == 40 || operacao == 42 || operacao == 43 ||
           operacao == 45 || operacao == 46;
}

void recusaDocumento(int operacao) {
    if (operacaoDeDocumento(operacao))
        throw Exception(QStringLiteral("Operação KV7 %1 guarda o NSU no documento, ainda não atendida")
                            .arg(TClass_NSU_KV7::GetNumByOperation(operacao)));
}

}  // namespace

bool isIntegracaoKV7Ativa() {
    return Get_Parametrizacao(218) == QLatin1String("1");
}

TClass_NSU_KV7::TClass_NSU_KV7(int canal) : TClass_Base(canal, QStringLiteral("TClass_NSU_KV7")) {
    hashComputador_ = Hash_Texto(Nome_Computador());
    filial_ = Get_Parametrizacao(90).toInt();
    ignoradas_ = Get_Parametrizacao(219);
    tabelasProprias_ = Get_Parametrizacao(221);
}

int TClass_NSU_KV7::GetNumByOperation(int operacao) {
    if (operacao < 0 || operacao > 46)
        throw Exception(QStringLiteral("Erro em \"GetNumByOperation\": Operação não reconhecida"));
    return 1001 + operacao;
}

QString TClass_NSU_KV7::GetKeyID(int operacao, const QStringList& valores) {
    QStringList ordenados = valores;
    std::sort(ordenados.begin(), ordenados.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QString id = Alinha_Str(QString::number(GetNumByOperation(operacao)), 4, false) + u'|';
    for (const QString& v : ordenados) {
        QString valor = v.mid(v.indexOf(u'=') + 1);
        if (valor.startsWith(u'"')) valor.remove(0, 1);
        if (valor.endsWith(u'"')) valor.chop(1);
        id += valor + u'|';
    }
    return id.left(255);
}

QString TClass_NSU_KV7::GetInfoKey(const QStringList& valores) {
    QString info;
    for (const QString& v : valores) info += u'<' + v + u'>';
    return info.left(255);
}

QString TClass_NSU_KV7::GetTabelaKey(int operacao) const {
    const int codigo = GetNumByOperation(operacao);
    return contemCodigo(tabelasProprias_, codigo) ? QStringLiteral("nsu_to_key_%1").arg(codigo)
                                                  : QStringLiteral("nsu_to_key");
}

bool TClass_NSU_KV7::isOperacaoIgnorada(int operacao) const {
    return contemCodigo(ignoradas_, GetNumByOperation(operacao));
}

QString TClass_NSU_KV7::GetEncodedNSU(int operacao) {
    return Protege(QStringLiteral("GetEncodedNSU"), [&] {
        const QDate data = H_D_S(Canal(), filial_, 2).date();
        const QTime hora = H_D_S(Canal(), filial_, 1).time();
        const int ms = QTime::currentTime().msec();
        const auto parte = [](qint64 v, int largura) {
            return Alinha_Str(QString::number(v), largura, false);
        };
        return parte(data.year() - 2000, 2) + parte(data.month(), 2) + parte(data.day(), 2) +
               parte(hashComputador_ % 10000, 4) + parte(GetNumByOperation(operacao) % 100, 2) +
               parte(hora.hour(), 2) + parte(hora.minute(), 2) + parte(hora.second(), 2) +
               parte(ms % 1000, 3) + parte(filial_, 3);
    });
}

void TClass_NSU_KV7::GetNewNSU(int operacao, const QStringList& valores, QString& nsu) {
    Protege(QStringLiteral("GetNewNSU"), [&] {
        const int c = Canal();
        const QString tabela = GetTabelaKey(operacao);
        for (;;) {
            nsu = GetEncodedNSU(operacao);
            Envia_SQL(QStringLiteral("select ntk_nsu from ") + tabela +
                      QStringLiteral(" where ntk_nsu=:nsu"));
            Instr_SQL(c, 1, SQL_TEXTO, nsu);
            Exec_SQL(c, EXEC_ABRIR);
            if (Exec_SQL(c, EXEC_EOF)) break;
            QThread::msleep(50);
        }
        Envia_SQL(QStringLiteral("insert into ") + tabela +
                  QStringLiteral(" (ntk_nsu, ntk_operation, ntk_info_key, ntk_id)  values (:nsu, :operation, "
                                 ":infokey, :idfind)"));
        Instr_SQL(c, 1, SQL_TEXTO, nsu);
        Instr_SQL(c, 0, SQL_INTEIRO, QString::number(GetNumByOperation(operacao)));
        Instr_SQL(c, 0, SQL_TEXTO, GetInfoKey(valores));
        Instr_SQL(c, 0, SQL_TEXTO, GetKeyID(operacao, valores));
        Exec_SQL(c, EXEC_EXECUTAR);
    });
}

void TClass_NSU_KV7::GetNSU(int operacao, const QStringList& valores, QString& nsu, QString& status) {
    Protege(QStringLiteral("GetNSU"), [&] {
        status = Status::kErroDefault;
        recusaDocumento(operacao);
        const int c = Canal();
        Envia_SQL(QStringLiteral("select ntk_nsu from ") + GetTabelaKey(operacao) +
                  QStringLiteral(" where ntk_id=:idkey"));
        Instr_SQL(c, 1, SQL_TEXTO, GetKeyID(operacao, valores));
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF))
            GetNewNSU(operacao, valores, nsu);
        else
            nsu = Ret_Parametro(c, QStringLiteral("ntk_nsu"));
        status.clear();
    });
}

bool TClass_NSU_KV7::hasNSU(int operacao, const QStringList& valores) {
    return Protege(QStringLiteral("hasNSU"), [&] {
        recusaDocumento(operacao);
        const int c = Canal();
        Envia_SQL(QStringLiteral("select ntk_nsu from ") + GetTabelaKey(operacao) +
                  QStringLiteral(" where ntk_id=:idkey"));
        Instr_SQL(c, 1, SQL_TEXTO, GetKeyID(operacao, valores));
        Exec_SQL(c, EXEC_ABRIR);
        return !Exec_SQL(c, EXEC_EOF);
    });
}

void TClass_NSU_KV7::AddPendence(int operacao, const QStringList& valores, QString& status) {
    QString passo = QStringLiteral("Inicio");
    try {
        status = Status::kErroDefault;
        if (isOperacaoIgnorada(operacao)) {
            status.clear();
            return;
        }
        passo = QStringLiteral("Ira obter NSU");
        QString nsu, interno;
        GetNSU(operacao, valores, nsu, interno);
        passo = QStringLiteral("Retornado NSU");
        if (!interno.isEmpty()) {
            status =
                interno == Status::kNoMsg ? QString() : QStringLiteral("Houve erro obtendo NSU: ") + interno;
            return;
        }
        passo = QStringLiteral("Obtever data");
        const QDate data = H_D_S(Canal(), filial_, 2).date();
        const QTime hora = H_D_S(Canal(), filial_, 1).time();
        passo = QStringLiteral("Retorno de pendencia ja lançada");
        const int c = Canal();
        Envia_SQL(QStringLiteral("select np_nsu from nsu_pendence where np_nsu = :nsu"));
        Instr_SQL(c, 1, SQL_TEXTO, nsu);
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) {
            passo = QStringLiteral("Irá inserir pendencia");
            Envia_SQL(
                QStringLiteral("insert into nsu_pendence (np_nsu, np_operation, np_date,"
                               "                          np_time, np_id_branch, np_status)"
                               " values (:nsu, :operation, :data, :hora, :filial, :status)"));
            Instr_SQL(c, 1, SQL_TEXTO, nsu);
            Instr_SQL(c, 0, SQL_INTEIRO, QString::number(GetNumByOperation(operacao)));
            Instr_SQL(c, 0, SQL_DATA, DateUtil::textoData(data));
            Instr_SQL(c, 0, SQL_HORA, DateUtil::textoHora(hora));
            Instr_SQL(c, 0, SQL_INTEIRO, QString::number(filial_));
            Instr_SQL(c, 0, SQL_INTEIRO, QStringLiteral("0"));
            Exec_SQL(c, EXEC_EXECUTAR);
        }
        status.clear();
    } catch (const Exception& e) {
        Raise_Erro(QStringLiteral("AddPendence") + passo, e);
    } catch (const std::exception& e) {
        Raise_Erro(QStringLiteral("AddPendence") + passo, e);
    }
}
