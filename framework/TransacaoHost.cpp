#include "framework/TransacaoHost.h"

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

void TransacaoHost::Commit() {
    if (!ativa_) throw Exception(QStringLiteral("A transação já foi encerrada: nada a confirmar"));
    // Rolled back behind the guard's back (code 3 of the host): a commit now would run in
    // autocommit and report success for work that is gone. A transaction the server undid stays
    // open in the host, whose commit raises the failure itself.
    if (!Em_Transacao()) throw EZSQLException(MensagemTransacaoPerdida(), kConexaoPerdida);
    Iniciar_Transacao(Confirmar);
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

void Executar_Transacao(const std::function<void()>& lancamento, int tentativas) {
    for (int tentativa = 1;; ++tentativa) {
        try {
            TransacaoHost transacao;
            lancamento();
            transacao.Commit();
            return;
        } catch (const std::exception& e) {
            if (tentativa >= tentativas || !isConflitoBloqueio(e)) throw;
        }
    }
}

void Desfazer_TransacaoAberta() {
    Iniciar_Transacao(DesfazerAberta);
}
