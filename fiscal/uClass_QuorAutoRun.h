#pragma once
// Sessions of the chain's background processes. Another program of the suite runs them: it writes
// a quorautorun row while a process works (process 56 is the SEFAZ status check) and keeps each
// process's last execution in qarcfg. This side only asks whether a live session exists, ends
// sessions and records an execution. A session whose time limit passed, or lies more than an hour
// ahead (a limit not to be believed), is expired and deleted by the first terminal that meets it;
// a zero limit never expires.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/uClass_Base.h"

// A process of qarcfg; the terminal is empty for processes that are not kept per terminal.
struct TKeyQARCFG {
    explicit TKeyQARCFG(std::uint8_t processo, QString terminal = QString())
        : Processo(processo), Terminal(std::move(terminal)) {}
    std::uint8_t Processo;
    QString Terminal;
};

class TQARCFGDAO {
public:
    explicit TQARCFGDAO(int canal) : canal_(canal) {}
    // The process's last execution becomes the server's now.
    void UpdateLastDateTimeProcessExecution(const TKeyQARCFG& chave);

private:
    int canal_;
};

class TQARCFGCTRL {
public:
    explicit TQARCFGCTRL(int canal) : dao_(canal) {}
    // Keeps the key and records the execution.
    void UpdateLastDateTimeProcessExecution(std::unique_ptr<TKeyQARCFG> chave);

private:
    TQARCFGDAO dao_;
    std::vector<std::unique_ptr<TKeyQARCFG>> chaves_;
};

// The execution checks of a process's configuration; the sessions hold one on their channel, and
// none of its checks is asked by this module.
class TQARProcessExecutionValidation {
public:
    explicit TQARProcessExecutionValidation(int canal) : canal_(canal) {}
    int Canal() const { return canal_; }

private:
    int canal_;
};

class TClass_QuorAutoRun : public TClass_Base {
public:
    // Process 56: the SEFAZ status check.
    static constexpr int kProcessoStatusSEFAZ = 56;

    TClass_QuorAutoRun(int canal, int filialFisica);
    ~TClass_QuorAutoRun() override;

    // Whether a live session of the process exists (expired ones are deleted on the way); with
    // `proprioTerminal` only one of this branch, computer and volume counts. Its statements run on
    // channel 1, the server's clock on channel 2.
    bool HasSession(int processo, bool proprioTerminal);
    // Ends the process's sessions: every one with mode 1, else only this terminal's; with
    // `registrarExecucao` the execution is recorded first.
    void FreeSession(int processo, int modo, bool registrarExecucao);
    void SetLastDateTimeProcessExecution(int processo);

    // "computer#volume serial".
    const QString& Terminal() const { return terminal_; }
    // The clock the sessions' limits are compared with (the server's date and time by default).
    void Set_Relogio(std::function<QDateTime()> relogio) { relogio_ = std::move(relogio); }

private:
    int filialFisica_;
    TQARProcessExecutionValidation validacao_;
    std::unique_ptr<TQARCFGCTRL> cfg_;
    QString computador_;
    QString serialHD_;
    QString terminal_;
    std::function<QDateTime()> relogio_;
};
