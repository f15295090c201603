/*
 * Checks, ends and records sessions of background processes kept in quorautorun and qarcfg.
 * HasSession reads the process's row on channel 1, expires it against relogio_, and can compare
 * the row's branch, computer and volume serial with this object's. Expiring calls FreeSession,
 * which can first record the execution through TQARCFGCTRL and TQARCFGDAO before it deletes rows.
 * The terminal identity is computed once in the constructor and shared by the comparison, the
 * delete filter and the qarcfg key.
 */
#include "fiscal/uClass_QuorAutoRun.h"

#include "framework/DateUtil.h"
#include "framework/GenericException.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Chaves.h"
#include "masterdata/uClass_SessionKey.h"
#include "platform/host/dk_cmyf.h"

namespace {

const QString kClasseQuorAutoRun = QStringLiteral("TClass_QuorAutoRun");
// Whatever the object's channel, the sessions are read on channel 1 and the clock on channel 2.
constexpr int kCanalSessao = 1;
constexpr int kCanalRelogio = 2;

void logQuorAutoRun(const QString& texto, const QString& metodo) {
    AddLogFile(texto, kClasseQuorAutoRun, metodo);
}

// An invalid or day-zero moment is not positive, which is how a zero time limit escapes the "limit
// passed" test.
bool positivo(const QDateTime& momento) {
    return momento.isValid() && DateUtil::diasDeDataHora(momento) > 0;
}

}  // namespace

// Binds process and terminal in the order of the placeholders; a key with no matching qarcfg row
// updates nothing.
void TQARCFGDAO::UpdateLastDateTimeProcessExecution(const TKeyQARCFG& chave) {
    Protege_Generico(QStringLiteral("TQARCFGDAO"), "UpdateLastDateTimeProcessExecution", [&] {
        Envia_SQL(
            QStringLiteral("update qarcfg set cfg_ultima_execucao = now() where cfg_processo = :cfg_processo "
                           "and cfg_terminal = :cfg_terminal"));
        MapaLinha::Valores v(canal_);
        v.inteiro(chave.Processo);
        v.texto(chave.Terminal);
        Exec_SQL(canal_, EXEC_EXECUTAR);
    });
}

// The key is kept in chaves_ for the life of the controller, and the DAO receives the one just
// added.
void TQARCFGCTRL::UpdateLastDateTimeProcessExecution(std::unique_ptr<TKeyQARCFG> chave) {
    chaves_.push_back(std::move(chave));
    Protege_Generico(QStringLiteral("TQARCFGCTRL"), "UpdateLastDateTimeProcessExecution",
                     [&] { dao_.UpdateLastDateTimeProcessExecution(*chaves_.back()); });
}

// terminal_ is built from computador_ and serialHD_, so those two must stay declared before it.
// The default clock captures the physical branch by value and reads the date and time on channel
// 2.
TClass_QuorAutoRun::TClass_QuorAutoRun(int canal, int filialFisica)
    : TClass_Base(canal, kClasseQuorAutoRun),
      filialFisica_(filialFisica),
      validacao_(canal),
      cfg_(std::make_unique<TQARCFGCTRL>(canal)),
      computador_(Nome_Computador()),
      serialHD_(Get_SerialVolume()),
      terminal_(QStringLiteral("%1#%2").arg(computador_, serialHD_)),
      relogio_([filialFisica] { return H_D_S(kCanalRelogio, filialFisica, 0); }) {}

TClass_QuorAutoRun::~TClass_QuorAutoRun() = default;

bool TClass_QuorAutoRun::HasSession(int processo, bool proprioTerminal) {
    return Protege(QStringLiteral("HasSession"), [&] {
        const int c = kCanalSessao;
        Envia_SQL(QStringLiteral("select * from quorautorun where qar_processo = :qar_processo"));
        MapaLinha::Valores(c).inteiro(processo);
        Exec_SQL(c, EXEC_ABRIR);
        // Any row of the process counts as found; the checks below may still turn it into false.
        const bool achou = !Exec_SQL(c, EXEC_EOF);
        logQuorAutoRun(QStringLiteral("TClass_QuorAutoRun.HasSession") +
                           (achou ? QStringLiteral("True") : QStringLiteral("False")),
                       QStringLiteral("HasSession"));
        if (!achou) return false;
        const QDateTime agora = relogio_();
        const QDateTime limite =
            DateUtil::dataHoraDeTexto(LeituraCampos::Texto(c, QStringLiteral("qar_tempo_limite")));
        // Example: now 10:00 with limit 09:30 is past the limit; limit 11:30 lies beyond 10:00
        // plus one hour; both expire. A limit of 10:45 stays live, and a zero limit fails both
        // tests.
        if ((positivo(limite) && agora > limite) || agora.addSecs(3600) < limite) {
            const QString dia = DateUtil::textoData(agora.date());
            logQuorAutoRun(QStringLiteral("dtimite: ") + dia + QStringLiteral("- dtdatetime") + dia,
                           QStringLiteral("HasSession"));
            // Mode 1 deletes every session of the process, not only this terminal's, and no
            // execution is recorded.
            FreeSession(processo, 1, false);
            return false;
        }
        // Without the own-terminal check, any live session of the process is enough.
        if (!proprioTerminal) return true;
        const QString fisica = LeituraCampos::Texto(c, QStringLiteral("qar_fg_fisica"));
        const QString terminal = LeituraCampos::Texto(c, QStringLiteral("qar_terminal"));
        const QString serial = LeituraCampos::Texto(c, QStringLiteral("qar_serial_hd"));
        logQuorAutoRun(QStringLiteral("dtimitqarfisica:") + fisica + QStringLiteral("- terminal") + terminal +
                           QStringLiteral(" serial hd: ") + serial,
                       QStringLiteral("HasSession"));
        logQuorAutoRun(QStringLiteral("COmpare: fisica: ") + QString::number(filialFisica_) +
                           QStringLiteral("- Nome_Computador: ") + computador_ +
                           QStringLiteral("- SerialHD: ") + serialHD_,
                       QStringLiteral("HasSession"));
        // All three must match as text: the branch as a decimal number, the computer name and the
        // volume serial.
        if (fisica == QString::number(filialFisica_) && terminal == computador_ && serial == serialHD_)
            return true;
        logQuorAutoRun(QStringLiteral("ERRO;"), QStringLiteral("HasSession"));
        return false;
    });
}

void TClass_QuorAutoRun::FreeSession(int processo, int modo, bool registrarExecucao) {
    Protege(QStringLiteral("FreeSession"), [&] {
        if (registrarExecucao) SetLastDateTimeProcessExecution(processo);
        const int c = kCanalSessao;
        QString sql = QStringLiteral("delete from quorautorun where qar_processo = :qar_processo");
        // Any mode other than 1 narrows the delete to rows of this branch, computer and volume
        // serial.
        if (modo != 1)
            sql += QStringLiteral(
                " and qar_fg_fisica = :qar_fg_fisica and qar_terminal = :qar_terminal and "
                "qar_serial_hd = :qar_serial_hd");
        Envia_SQL(sql);
        // Values are bound by position, so the extra three follow the process in the order of the
        // added placeholders.
        MapaLinha::Valores v(c);
        v.inteiro(processo);
        if (modo != 1) {
            v.inteiro(filialFisica_);
            v.texto(computador_);
            v.texto(serialHD_);
        }
        Exec_SQL(c, EXEC_EXECUTAR);
    });
}

void TClass_QuorAutoRun::SetLastDateTimeProcessExecution(int processo) {
    Protege(QStringLiteral("SetLastDateTimeProcessExecution"), [&] {
        // The process number is narrowed to a byte for the qarcfg key; only processes accepted by
        // isCaracterControle are keyed with this terminal, the others with an empty terminal.
        const auto p = static_cast<std::uint8_t>(processo);
        cfg_->UpdateLastDateTimeProcessExecution(
            std::make_unique<TKeyQARCFG>(p, isCaracterControle(p) ? terminal_ : QString()));
    });
}
