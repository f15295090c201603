#pragma once
// The transaction frame of the posting run: the postings of one document family run in order
// inside one host transaction, each announced in the host log; the first that answers a status
// stops the run; the final step commits only when every posting passed and rolls back otherwise,
// and logs which. A failure is shown once the transaction has ended, so that no counter row stays
// locked while the user reads the message. A run that meets another terminal on the same rows
// (deadlock, lock wait time-out) before anything of it was committed is rolled back and run again
// whole, without the user seeing it (Repetir_SeConflito).

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "framework/TransacaoHost.h"

struct TPassoProcessar {
    QString Log;       // logged before the step ("" none)
    QString LogFalha;  // logged followed by the status when the step fails ("" none)
    QString Titulo;    // caption of the failure message
    std::function<QString()> Executar;
    bool Fechar = true;  // a failure also closes the screen in an unattended mode
    // Set: once the step passed, what was posted so far is committed, this is called, and the run
    // goes on in a new transaction (the automatic transfer hands its notes over this way).
    std::function<void()> Confirmado{};
    int Icone = 2;           // icon of the failure message (host codes: 0 warning, 2 error)
    bool Aplicacao = false;  // the failure is shown as the application's own message
    // What the step does, as the user is told when the run stops in it after a commit ("" none).
    QString Etapa{};
    // Set: once a commit of the run went through, what is open is committed and the step runs
    // alone in a transaction of its own, committed when it passes and run again alone after a
    // conflict with another terminal (a rerun of the whole run would post the committed part
    // twice). Before any commit it is one more step of the run's transaction.
    bool Isolado = false;
    // Set: bookkeeping. Once a commit of the run went through, it runs after the run's last commit,
    // alone in a transaction of its own as an isolated step, and never fails the posted note: its
    // last failure goes to the log. Before any commit it is one more step of the run's transaction.
    bool Escrituracao = false;
};

// A step without a status of its own (what it raises stops the run); `etapa` names it to the user.
TPassoProcessar Passo_Simples(std::function<void()> corpo, const QString& etapa = QString());

// What a run left in the database.
enum class TDesfecho {
    Confirmado,  // every step passed and the final commit went through
    Desfeito,    // a step failed or raised before any commit: nothing of the run stays
    Parcial,     // a step's commit went through (TPassoProcessar::Confirmado), a later one failed:
                 // what that commit made permanent stays, the rest was rolled back
};

class TProcessamentoNota {
public:
    // Host log line.
    std::function<void(const QString& texto)> Log;
    // A step failed: show the status (never "<.NO_MSG.>") as the step asks; close in an
    // unattended mode when asked. Called after the rollback.
    std::function<void(const QString& status, const TPassoProcessar& passo)> Falhou;
    // After the last commit or rollback of the run (final steps 3 on), once.
    std::function<void(TDesfecho desfecho)> AposTransacao;
    // Before a run rolled back by a conflict with another terminal is run again: whatever the
    // steps keep in memory from the attempt is to be forgotten.
    std::function<void()> AoRepetir;
    // After a commit whose answer was lost: whether it landed, read by the rows it was to make
    // permanent; nullopt when there is nothing to read (TransacaoHost::Commit). Unset: the unknown
    // outcome is raised.
    std::function<std::optional<bool>()> CommitGravado;
    // Runs in all of one posting that meets other terminals.
    int Tentativas = kTentativasConflito;

    // Runs the steps in one transaction. An exception of a step, or of the commit, rolls back and
    // is raised again (after AposTransacao).
    TDesfecho Executar(const std::vector<TPassoProcessar>& passos);
    TDesfecho Desfecho() const { return desfecho_; }
    // Runs of the last Executar: 1, or more after conflicts with other terminals.
    int Execucoes() const { return execucoes_; }
    // Where the last run stopped, as the user is told ("a confirmação da transação (commit)", a
    // step's Etapa); "" when it ended well or stopped in a step without a name.
    const QString& Interrupcao() const { return interrupcao_; }

private:
    // One attempt: the steps inside a transaction, the commit or the rollback.
    void Tentar(const std::vector<TPassoProcessar>& passos, const TPassoProcessar*& falho, QString& status);
    // An isolated step after a commit (TPassoProcessar::Isolado): its status.
    QString Isolar(const TPassoProcessar& passo);
    // The bookkeeping put off to after the run's last commit (TPassoProcessar::Escrituracao).
    void Escriturar();
    void log(const QString& texto) const;

    TDesfecho desfecho_ = TDesfecho::Desfeito;
    bool confirmou_ = false;                       // a step's commit went through in this attempt
    std::vector<const TPassoProcessar*> adiados_;  // bookkeeping of this attempt, after its end
    QString interrupcao_;
    int execucoes_ = 0;
};
