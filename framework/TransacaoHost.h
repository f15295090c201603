#pragma once
// The host transaction of a posting. The guard begins it when it is made, Commit() confirms it, and
// leaving the scope without a commit (an exception, an early return, a status that stops the run)
// rolls it back, so nothing is ever left half-posted.
//
// One transaction at a time: every query channel shares the host's one connection, so a transaction
// begun inside another would end work that belongs to the outer one. A guard made while another
// guard or a host transaction is open is refused. The refusal lasts until the owning guard ends,
// also when the host lost the transaction underneath (its connection dropped): only the owner's
// rollback clears the way for the next one.
//
// Routines that post inside their caller's transaction take no guard of their own.

#include <QString>
#include <exception>
#include <functional>
#include <optional>

class TransacaoHost {
public:
    // Begins the transaction. Raises Exception when one is already open.
    TransacaoHost();
    // Rolls back unless committed; never raises (a failed rollback goes to the host log).
    ~TransacaoHost();
    TransacaoHost(const TransacaoHost&) = delete;
    TransacaoHost& operator=(const TransacaoHost&) = delete;

    // Confirms the work. Raises when the commit fails, when the server undid the transaction (the
    // host library then raises for every statement and the commit until this guard rolls back) or
    // when it was rolled back behind the guard's back; the guard then stays open and rolls back on
    // exit. Raises Exception after the guard ended.
    // A commit whose answer was lost (isCommitIncerto) may have landed. With `gravado` (a look at the
    // transaction's own rows after connecting again, through Host_CommitGravado) the guard ends and
    // the look decides: found, Commit returns as a commit does; not found, it raises the lost
    // transaction's failure; no rows to look at (nullopt) raises the unknown outcome, and a look
    // that fails is raised as it is. Without it the unknown outcome is raised.
    void Commit(const std::function<std::optional<bool>()>& gravado = {});
    // Rolls back now (a run that stops with a status); nothing when the guard already ended.
    void Rollback();
    // True from the beginning until the commit or the rollback.
    bool Ativa() const { return ativa_; }

    // Message of a commit whose transaction the host lost.
    static QString MensagemTransacaoPerdida();

private:
    void encerrar();

    bool ativa_ = false;
};

// A part of the open transaction that is undone alone when it fails (a savepoint): made inside a
// transaction, it rolls back to its start when left without Confirmar(), and the transaction goes on.
class PontoTransacao {
public:
    PontoTransacao(int canal, const QString& nome);
    ~PontoTransacao();
    PontoTransacao(const PontoTransacao&) = delete;
    PontoTransacao& operator=(const PontoTransacao&) = delete;
    void Confirmar();

private:
    void executar(const QString& sql) const;

    int canal_;
    QString nome_;
    bool ativo_ = false;
};

// How many times in all a posting that meets another terminal on the same rows is run.
constexpr int kTentativasConflito = 3;

// Runs `lancamento`; when it fails because another terminal held the same rows (a deadlock, which
// the server undoes whole, or a lock wait time-out), runs it again from the start, at most
// `tentativas` times in all. `repetir`, when given, is asked before each rerun with the failure and
// may refuse it (false). Any other failure, a refused rerun and the last conflict are raised. The
// one retry of the module: a posting's transaction frame and Executar_Transacao both run on it.
void Repetir_SeConflito(const std::function<void()>& lancamento, int tentativas = kTentativasConflito,
                        const std::function<bool(const std::exception&)>& repetir = {});

// Runs a posting inside a guard of its own and commits it, again from the start after a conflict
// with another terminal (Repetir_SeConflito).
void Executar_Transacao(const std::function<void()>& lancamento, int tentativas = kTentativasConflito);

// Runs a group of statements all or nothing: under a savepoint (on `canal`) inside the caller's open
// transaction, which then goes on, or in a transaction of its own, committed at the end. A failure
// undoes the whole group and is raised.
void Executar_Atomico(int canal, const QString& nome, const std::function<void()>& grupo);

// Rolls back a transaction left open, else does nothing: before a fresh entry of the screen, and
// between test cases.
void Desfazer_TransacaoAberta();
