#pragma once
// The transaction frame of the posting run: the postings of one document family run in order
// inside one host transaction, each announced in the host log; the first that answers a status
// stops the run; the final step commits only when every posting passed and rolls back otherwise,
// and logs which. A failure is shown once the transaction has ended, so that no counter row stays
// locked while the user reads the message.

#include <QString>
#include <functional>
#include <vector>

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
};

class TProcessamentoNota {
public:
    // Host log line.
    std::function<void(const QString& texto)> Log;
    // A step failed: show the status (never "<.NO_MSG.>") as the step asks; close in an
    // unattended mode when asked. Called after the rollback.
    std::function<void(const QString& status, const TPassoProcessar& passo)> Falhou;
    // After the commit or rollback (final steps 3 on): 1 committed, 2 rolled back.
    std::function<void(int acao)> AposTransacao;

    // Runs the steps in one transaction; true when it was committed. An exception of a step, or
    // of the commit, rolls back and is raised again.
    bool Executar(const std::vector<TPassoProcessar>& passos);
    // 1 commit, 2 rollback: the action of the last run.
    int Acao() const { return acao_; }
    // A step of the last run committed its part: that part stays whatever followed.
    bool Confirmou() const { return confirmou_; }

private:
    void log(const QString& texto) const;

    int acao_ = 2;
    bool confirmou_ = false;
};
