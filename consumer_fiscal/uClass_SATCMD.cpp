/*
 * Sends commands to the S@T device through rows of satcmd and collects their replies.
 * LancarComando inserts a queued row and learns its id. GetRetornoComando takes an answered row
 * and deletes it. Esperar repeats that read with a Dormir pause between tries, and once the tries
 * run out it deletes the row if still unanswered. ComunicarSAT chains these steps and removes the
 * command if the wait raises.
 */
#include "consumer_fiscal/uClass_SATCMD.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include "framework/DateUtil.h"
#include "framework/GenericException.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace {

namespace LC = LeituraCampos;

const QString kClasseCMD = QStringLiteral("TClass_CMD");

QString ate255(const QString& t) {
    return t.left(255);
}

// The id is the server's and the moment is read apart, strictly as a date and time.
using Forma = MapaLinha::Forma;
using R = TReg_SATCMD;
// cmd_terminal is cut to 255 characters before it is written.
const MapaLinha::Tabela<R> kSATCMD{"satcmd",
                                   {{"cmd_terminal", "", Forma::TextoLongo, &R::cmd_terminal, ate255},
                                    {"cmd_id_sat", "", Forma::Inteiro, &R::cmd_id_sat},
                                    {"cmd_operacao", "", Forma::Inteiro, &R::cmd_operacao},
                                    {"cmd_dados_envio", "", Forma::TextoLongo, &R::cmd_dados_envio},
                                    {"cmd_dados_retorno", "", Forma::TextoLongo, &R::cmd_dados_retorno},
                                    {"cmd_status", "", Forma::Inteiro, &R::cmd_status}}};

// A real pause in which the window still paints (user input waits).
void dormirFilaSAT(int ms) {
    // For 1000 ms, each round processes events for up to 50 ms and then sleeps up to 20 ms, until
    // the deadline passes. Without an application instance it only sleeps.
    const QDeadlineTimer prazo(ms);
    while (!prazo.hasExpired()) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents,
                                            static_cast<int>(qMin<qint64>(prazo.remainingTime(), 50)));
        QThread::msleep(static_cast<unsigned long>(qMin<qint64>(qMax<qint64>(prazo.remainingTime(), 0), 20)));
    }
}

}  // namespace

TClass_CMD::TClass_CMD(int canal, std::uintptr_t janela)
    : TClass_Base(canal, kClasseCMD), Dormir(dormirFilaSAT), janela_(janela) {}

void TClass_CMD::LancarComando(TReg_SATCMD& comando, QString& status) {
    Protege_Generico(kClasseCMD, "LancarComando", [&] {
        status = Status::kErroDefault;
        // Checked before anything is written, so a refused command leaves no row.
        if (Em_Transacao()) {
            status = QStringLiteral(
                "O comando ao S@T não pode ser enviado com uma transação aberta: o serviço do S@T não o "
                "veria.");
            return;
        }
        const int c = Canal();
        // A command goes in queued.
        TReg_SATCMD novo = comando;
        // The caller's status is ignored; the row always goes in as 0.
        novo.cmd_status = 0;
        MapaLinha::linha(kSATCMD, novo).insere(c);
        // Asked on the same channel right after the insert. If the id does not read, cmd_id
        // becomes 0.
        const QString id = QStringLiteral("select last_insert_id() as id");
        Envia_SQL(id);
        MapaLinha::ValoresNomeados().liga(c, id);
        Exec_SQL(c, EXEC_ABRIR);
        comando.cmd_id = LC::InteiroPadrao(c, QStringLiteral("id"), 0);
        status.clear();
    });
}

void TClass_CMD::GetRetornoComando(std::int32_t id, TReg_SATCMD& comando, QString& status) {
    Protege_Generico(kClasseCMD, "GetRetornoComando", [&] {
        status = Status::kErroDefault;
        const int c = Canal();
        // Only rows marked 3 are answered. Any other status reads as EOF and means keep waiting.
        Envia_SQL(QStringLiteral("select * from satcmd where cmd_id=:id and cmd_status=3"));
        MapaLinha::Valores(c).inteiro(id);
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        Init_Reg_SATCMD(comando);
        // cmd_id is not in kSATCMD, so it is read here on its own.
        comando.cmd_id = LC::Inteiro(c, QStringLiteral("cmd_id"));
        MapaLinha::le(c, kSATCMD, comando, MapaLinha::Leitura::Estrita);
        const QString dataHora = LC::Texto(c, QStringLiteral("cmd_data_hora"));
        comando.cmd_data_hora = DateUtil::dataHoraDeTexto(dataHora);
        // Thrown before the delete, so an answered row with a bad moment stays in the table.
        if (!comando.cmd_data_hora.isValid())
            throw Exception(QStringLiteral("'%1' não é uma data e hora válida").arg(dataHora));
        Envia_SQL(QStringLiteral("delete from satcmd where cmd_id=:id and cmd_status=3"));
        MapaLinha::Valores(c).inteiro(id);
        Exec_SQL(c, EXEC_EXECUTAR);
        status.clear();
    });
}

void TClass_CMD::RemoverComando(std::int32_t id, QString& status) {
    Protege_Generico(kClasseCMD, "RemoverComando", [&] {
        status = Status::kErroDefault;
        // Deletes the row whatever its status, answered or not.
        Envia_SQL(QStringLiteral("delete from satcmd where cmd_id =:id"));
        MapaLinha::Valores(Canal()).inteiro(id);
        Exec_SQL(Canal(), EXEC_EXECUTAR);
        status.clear();
    });
}

TResultadoComandoSAT TClass_CMD::ComunicarSAT(TReg_SATCMD& comando, int polls, QString& status) {
    return Protege_Generico(kClasseCMD, "ComunicarSAT", [&] {
        status = Status::kErroDefault;
        LancarComando(comando, status);
        // Queuing failed, so there is no id to wait for or remove.
        if (!status.isEmpty()) return TResultadoComandoSAT::Falhou;
        const std::int32_t id = comando.cmd_id;
        // Cleared so that any reply the caller sees comes from the answered row.
        comando.cmd_dados_retorno.clear();
        try {
            return Esperar(id, polls, comando, status);
        } catch (...) {
            // The command of a failed wait goes with it: left queued, the service would still run it
            // on the device after the caller was told it failed.
            try {
                // Errors from the removal are swallowed, so the wait's own exception is the one
                // that propagates.
                QString st;
                RemoverComando(id, st);
            } catch (...) {
            }
            throw;
        }
    });
}

TResultadoComandoSAT TClass_CMD::Esperar(std::int32_t id, int polls, TReg_SATCMD& comando, QString& status) {
    // A negative count would leave the command queued for ever: it asks once, as 0 does.
    const int limite = qMax(polls, 0);
    for (int i = 0;; ++i) {
        QString st;
        GetRetornoComando(id, comando, st);
        if (st.isEmpty()) {
            status.clear();
            return TResultadoComandoSAT::Respondido;
        }
        if (st != Status::kEof) {
            status = st;
            return TResultadoComandoSAT::Falhou;
        }
        if (i >= limite) break;
        Dormir(1000);
    }
    // Only a command still unanswered is removed: a reply the service wrote since the last poll is
    // taken rather than deleted unread.
    const int c = Canal();
    Envia_SQL(QStringLiteral("delete from satcmd where cmd_id=:id and cmd_status<>3"));
    MapaLinha::Valores(c).inteiro(id);
    Exec_SQL(c, EXEC_EXECUTAR);
    // No row deleted means the command was answered since the last poll, or the row is already
    // gone. One more read tells the two apart.
    if (Get_LastColunas_Afetadas(c) == 0) {
        QString st;
        GetRetornoComando(id, comando, st);
        if (st.isEmpty()) {
            status.clear();
            return TResultadoComandoSAT::Respondido;
        }
    }
    status = kSATSemEquipamento;
    return TResultadoComandoSAT::TempoEsgotado;
}
