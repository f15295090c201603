#include "framework/TransacaoHost.h"

#include "framework/UtilDLL.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"

namespace {

// Actions of the host's Iniciar_Transacao.
enum AcaoTransacao : int { Iniciar = 0, Confirmar = 1, Desfazer = 2, DesfazerAberta = 3 };

// Client error number of a connection lost during a statement.
constexpr int kConexaoPerdida = 2013;

// The one guard that owns the host transaction (one connection per process).
const TransacaoHost* guardaAtiva = nullptr;

}  // namespace

TransacaoHost::TransacaoHost() {
    if (guardaAtiva || Em_Transacao())
        throw Exception(QStringLiteral(
            "Já existe uma transação em aberto: uma transação não pode ser iniciada dentro de outra"));
    Iniciar_Transacao(Iniciar);
    ativa_ = true;
    guardaAtiva = this;
}

TransacaoHost::~TransacaoHost() {
    Rollback();
}

QString TransacaoHost::MensagemTransacaoPerdida() {
    return QStringLiteral("Conexão com o banco de dados perdida; a transação foi desfeita");
}

void TransacaoHost::Commit(const std::function<std::optional<bool>()>& gravado) {
    if (!ativa_) throw Exception(QStringLiteral("A transação já foi encerrada: nada a confirmar"));
    // Rolled back behind the guard's back (code 3 of the host): a commit now would run in
    // autocommit and report success for work that is gone. A transaction the server undid stays
    // open in the host, whose commit raises the failure itself.
    if (!Em_Transacao()) throw EZSQLException(MensagemTransacaoPerdida(), kConexaoPerdida);
    try {
        Iniciar_Transacao(Confirmar);
    } catch (const std::exception& e) {
        if (!gravado || !isCommitIncerto(e)) throw;
        // The transaction is over either way: nothing is left to roll back.
        Rollback();
        AddLogFile(QString::fromUtf8(e.what()) + QStringLiteral("; verificando se foi gravada"),
                   QStringLiteral("TransacaoHost"), QStringLiteral("Commit"));
        const std::optional<bool> achou = gravado();
        if (!achou) throw;
        if (!*achou) throw EZSQLException(MensagemTransacaoPerdida(), kConexaoPerdida);
        AddLogFile(QStringLiteral("A transação cuja resposta se perdeu foi gravada"),
                   QStringLiteral("TransacaoHost"), QStringLiteral("Commit"));
        return;
    }
    encerrar();
}

void TransacaoHost::Rollback() {
    if (!ativa_) return;
    encerrar();
    try {
        Iniciar_Transacao(Desfazer);
    } catch (const std::exception& e) {
        // The server undoes an unconfirmed transaction by itself when the connection ends.
        try {
            AddLogFile(QStringLiteral("Falha ao desfazer a transação: ") + QString::fromUtf8(e.what()),
                       QStringLiteral("TransacaoHost"), QStringLiteral("Rollback"));
        } catch (...) {
        }
    } catch (...) {
    }
}

void TransacaoHost::encerrar() {
    ativa_ = false;
    if (guardaAtiva == this) guardaAtiva = nullptr;
}

PontoTransacao::PontoTransacao(int canal, const QString& nome) : canal_(canal), nome_(nome) {
    if (!Em_Transacao()) throw Exception(QStringLiteral("Ponto de transação fora de uma transação: ") + nome);
    executar(QStringLiteral("savepoint ") + nome_);
    ativo_ = true;
}

PontoTransacao::~PontoTransacao() {
    if (!ativo_) return;
    try {
        executar(QStringLiteral("rollback to savepoint ") + nome_);
    } catch (const std::exception& e) {
        try {
            AddLogFile(QStringLiteral("Falha ao desfazer até ") + nome_ + QStringLiteral(": ") +
                           QString::fromUtf8(e.what()),
                       QStringLiteral("PontoTransacao"), QStringLiteral("Rollback"));
        } catch (...) {
        }
    }
}

void PontoTransacao::Confirmar() {
    if (!ativo_) return;
    executar(QStringLiteral("release savepoint ") + nome_);
    ativo_ = false;
}

void PontoTransacao::executar(const QString& sql) const {
    Envia_SQL(sql);
    Instr_SQL(canal_, 1, SQL_SEM_PARAMETROS, QString());
    Exec_SQL(canal_, EXEC_EXECUTAR);
}

void Repetir_SeConflito(const std::function<void()>& lancamento, int tentativas,
                        const std::function<bool(const std::exception&)>& repetir) {
    for (int tentativa = 1;; ++tentativa) {
        try {
            lancamento();
            return;
        } catch (const std::exception& e) {
            if (tentativa >= tentativas || !isConflitoBloqueio(e) || (repetir && !repetir(e))) throw;
        }
    }
}

void Executar_Transacao(const std::function<void()>& lancamento, int tentativas) {
    Repetir_SeConflito(
        [&] {
            TransacaoHost transacao;
            lancamento();
            transacao.Commit();
        },
        tentativas);
}

void Executar_Atomico(int canal, const QString& nome, const std::function<void()>& grupo) {
    if (guardaAtiva || Em_Transacao()) {
        PontoTransacao ponto(canal, nome);
        grupo();
        ponto.Confirmar();
        return;
    }
    TransacaoHost transacao;
    grupo();
    transacao.Commit();
}

void Desfazer_TransacaoAberta() {
    Iniciar_Transacao(DesfazerAberta);
}
