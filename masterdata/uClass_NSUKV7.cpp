#include "masterdata/uClass_NSUKV7.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>

#include "framework/DateUtil.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Chaves.h"
#include "framework/UtilDLL_Log.h"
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
    if (operacao != kOperacaoKV7Cliente && operacaoDeDocumento(operacao))
        throw Exception(QStringLiteral("Operação KV7 %1 guarda o NSU no documento, ainda não atendida")
                            .arg(TClass_NSU_KV7::GetNumByOperation(operacao)));
}

// "cli_codigo=12" pairs as a bound condition: the callers write them, but nothing of theirs is
// pasted into the statement.
QString condicaoLigada(const QStringList& valores, QStringList& ligados) {
    static const QRegularExpression par(QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*=\\s*(.*?)\\s*$"));
    QStringList partes;
    for (const QString& v : valores) {
        const auto m = par.match(v);
        if (!m.hasMatch()) throw Exception(QStringLiteral("Condição inválida: ") + v);
        QString valor = m.captured(2);
        if (valor.size() >= 2 && (valor.startsWith(u'"') || valor.startsWith(u'\'')) &&
            valor.back() == valor.front())
            valor = valor.mid(1, valor.size() - 2);
        partes << m.captured(1) + QStringLiteral("=:v") + QString::number(ligados.size());
        ligados << valor;
    }
    if (partes.isEmpty()) throw Exception(QStringLiteral("Condição da pendência não informada"));
    return partes.join(QStringLiteral(" and "));
}

void ligar(int canal, const QStringList& ligados, bool primeiro) {
    for (const QString& v : ligados) {
        Instr_SQL(canal, primeiro ? 1 : 0, SQL_TEXTO, v);
        primeiro = false;
    }
}

}  // namespace

bool isIntegracaoKV7Ativa() {
    return ParametrosHost::Ligado(ParametroHost::IntegracaoKV7);
}

TClass_NSU_KV7::TClass_NSU_KV7(int canal) : TClass_Base(canal, QStringLiteral("TClass_NSU_KV7")) {
    hashComputador_ = Hash_Texto(Nome_Computador());
    filial_ = ParametrosHost::FilialFisica();
    ignoradas_ = ParametrosHost::Texto(ParametroHost::OperacoesKV7Ignoradas);
    tabelasProprias_ = ParametrosHost::Texto(ParametroHost::OperacoesKV7TabelaPropria);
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

QString TClass_NSU_KV7::GetNewNSU_1043() {
    return Protege(QStringLiteral("GetNewNSU_1043"), [&] {
        for (;;) {
            const QString nsu = GetEncodedNSU(kOperacaoKV7Cliente);
            if (!NSUGravadoNoCliente(nsu)) return nsu;
            QThread::msleep(5);
        }
    });
}

bool TClass_NSU_KV7::NSUGravadoNoCliente(const QString& nsu) {
    const int aux = Get_TabelaAux();
    // The column is decimal(24,0): the number is bound unquoted so that all 24 digits compare.
    Envia_SQL(QStringLiteral("select cli_nsu_kv7 from cadcli where cli_nsu_kv7 = :nsu"));
    Instr_SQL(aux, 1, SQL_DECIMAL, nsu);
    Exec_SQL(aux, EXEC_ABRIR);
    return !Exec_SQL(aux, EXEC_EOF);
}

void TClass_NSU_KV7::GetNSU_1043(const QStringList& valores, QString& nsu) {
    Protege(QStringLiteral("GetNSU_1043"), [&] {
        const int c = Canal();
        QStringList ligados;
        const QString onde = condicaoLigada(valores, ligados);
        Envia_SQL(QStringLiteral("select cast(cli_nsu_kv7 as char) as cli_nsu_kv7 from cadcli where ") +
                  onde + QStringLiteral(" and cli_nsu_kv7 is not null"));
        ligar(c, ligados, true);
        Exec_SQL(c, EXEC_ABRIR);
        nsu = Exec_SQL(c, EXEC_EOF) ? GetNewNSU_1043() : Ret_Parametro(c, QStringLiteral("cli_nsu_kv7"));
        Envia_SQL(QStringLiteral("update cadcli set cli_nsu_kv7=:nsu where ") + onde);
        Instr_SQL(c, 1, SQL_DECIMAL, nsu);
        ligar(c, ligados, false);
        Exec_SQL(c, EXEC_EXECUTAR);
    });
}

void TClass_NSU_KV7::GetNSU(int operacao, const QStringList& valores, QString& nsu, QString& status) {
    Protege(QStringLiteral("GetNSU"), [&] {
        status = Status::kErroDefault;
        if (operacao == kOperacaoKV7Cliente) {
            GetNSU_1043(valores, nsu);
            status.clear();
            return;
        }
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
        const int c = Canal();
        if (operacao == kOperacaoKV7Cliente) {
            QStringList ligados;
            Envia_SQL(QStringLiteral("select cli_nsu_kv7 from cadcli where ") +
                      condicaoLigada(valores, ligados) + QStringLiteral(" and cli_nsu_kv7 is not null"));
            ligar(c, ligados, true);
            Exec_SQL(c, EXEC_ABRIR);
            return !Exec_SQL(c, EXEC_EOF);
        }
        recusaDocumento(operacao);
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
        QString nsu;
        for (int tentativa = 1;; ++tentativa) {
            passo = QStringLiteral("Ira obter NSU");
            QString interno;
            GetNSU(operacao, valores, nsu, interno);
            passo = QStringLiteral("Retornado NSU");
            if (!interno.isEmpty()) {
                status = interno == Status::kNoMsg ? QString()
                                                   : QStringLiteral("Houve erro obtendo NSU: ") + interno;
                return;
            }
            // The customer's NSU must be in its row before the pendency names it.
            if (operacao != kOperacaoKV7Cliente || NSUGravadoNoCliente(nsu)) break;
            if (tentativa >= 3) {
                // A pendency that was not queued is not a success: the caller's transaction decides.
                status = QStringLiteral("Não foi possível gerar a pendência");
                Lanca_Log(Canal(), 1, QStringLiteral("uClass_NSUKV7"), QStringLiteral("AddPendence"), status);
                return;
            }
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
