#include "transfer_screen/ProcessamentoNota.h"

#include <exception>
#include <optional>

#include "transfer_screen/RegrasProcessar.h"

namespace {

// The final action as the run's log names it: 1 commit, 2 rollback.
int acaoLog(bool confirmar) {
    return confirmar ? 1 : 2;
}

const QString kEtapaCommit = QStringLiteral("a confirmação da transação (commit)");
const QString kEtapaNovaTransacao = QStringLiteral("o início de uma nova transação");
const QString kEtapaCommitFinal = QStringLiteral("a confirmação final da transação (commit)");

}  // namespace

TPassoProcessar Passo_Simples(std::function<void()> corpo, const QString& etapa) {
    TPassoProcessar p{QString(), QString(), QString(), [corpo = std::move(corpo)] {
                          corpo();
                          return QString();
                      }};
    p.Etapa = etapa;
    return p;
}

void TProcessamentoNota::log(const QString& texto) const {
    if (Log) Log(texto);
}

void TProcessamentoNota::Tentar(const std::vector<TPassoProcessar>& passos, const TPassoProcessar*& falho,
                                QString& status) {
    ++execucoes_;
    interrupcao_.clear();
    confirmou_ = false;
    adiados_.clear();
    falho = nullptr;
    status.clear();
    bool confirmar = false;
    std::optional<TransacaoHost> transacao(std::in_place);
    const auto finalizar = [&] {
        log(RegrasProcessar::Texto_Finally(acaoLog(confirmar)));
        log(QStringLiteral("Processar - Transacao"));
        if (!transacao) {
            // The begin after a committed part failed: nothing of the run is open.
            confirmar = false;
        } else if (confirmar) {
            interrupcao_ = kEtapaCommitFinal;
            try {
                transacao->Commit(CommitGravado);
            } catch (...) {
                confirmar = false;
                log(RegrasProcessar::Texto_Finally(acaoLog(confirmar)));
                transacao->Rollback();
                throw;
            }
        } else {
            transacao->Rollback();
        }
        log(QStringLiteral("Processar - Transacao executada"));
    };
    try {
        for (const TPassoProcessar& p : passos) {
            if (p.Escrituracao && confirmou_) {
                adiados_.push_back(&p);
                continue;
            }
            if (!p.Log.isEmpty()) log(p.Log);
            interrupcao_ = p.Etapa;
            if (p.Isolado && confirmou_) {
                interrupcao_ = kEtapaCommit;
                transacao->Commit(CommitGravado);
                transacao.reset();
                interrupcao_ = p.Etapa;
                status = Isolar(p);
                if (!status.isEmpty()) {
                    falho = &p;
                    break;
                }
                if (p.Confirmado) p.Confirmado();
                interrupcao_ = kEtapaNovaTransacao;
                transacao.emplace();
                continue;
            }
            status = p.Executar();
            if (status.isEmpty()) {
                if (p.Confirmado) {
                    interrupcao_ = kEtapaCommit;
                    transacao->Commit(CommitGravado);
                    confirmou_ = true;
                    interrupcao_ = p.Etapa;
                    p.Confirmado();
                    interrupcao_ = kEtapaNovaTransacao;
                    transacao.reset();
                    transacao.emplace();
                }
                continue;
            }
            if (!p.LogFalha.isEmpty()) log(p.LogFalha + status);
            falho = &p;
            break;
        }
        if (!falho) {
            log(QStringLiteral("Processar - Fim"));
            confirmar = true;
        }
    } catch (...) {
        confirmar = false;
        try {
            finalizar();
        } catch (...) {
        }
        throw;
    }
    finalizar();
}

QString TProcessamentoNota::Isolar(const TPassoProcessar& p) {
    QString status;
    Repetir_SeConflito(
        [&] {
            TransacaoHost transacao;
            status = p.Executar();
            if (status.isEmpty()) transacao.Commit();
        },
        Tentativas,
        [&](const std::exception& e) {
            log(QStringLiteral("Processar - Conflito com outro terminal, a etapa é refeita: ") +
                QString::fromUtf8(e.what()));
            return true;
        });
    return status;
}

void TProcessamentoNota::Escriturar() {
    for (const TPassoProcessar* p : adiados_) {
        if (!p->Log.isEmpty()) log(p->Log);
        QString falha;
        try {
            falha = Isolar(*p);
        } catch (const std::exception& e) {
            falha = QString::fromUtf8(e.what());
        }
        if (!falha.isEmpty())
            log((p->LogFalha.isEmpty() ? QStringLiteral("Processar - Falha após a gravação da nota: ")
                                       : p->LogFalha) +
                falha);
    }
    adiados_.clear();
}

TDesfecho TProcessamentoNota::Executar(const std::vector<TPassoProcessar>& passos) {
    execucoes_ = 0;
    const TPassoProcessar* falho = nullptr;
    QString status;
    std::exception_ptr excecao;
    try {
        Repetir_SeConflito(
            [&] { Tentar(passos, falho, status); }, Tentativas,
            [&](const std::exception& e) {
                // What a commit of the run made permanent is not posted a second time.
                if (confirmou_) return false;
                log(QStringLiteral("Processar - Conflito com outro terminal, o lançamento é refeito: ") +
                    QString::fromUtf8(e.what()));
                if (AoRepetir) AoRepetir();
                return true;
            });
    } catch (...) {
        excecao = std::current_exception();
    }
    if (!excecao && !falho) {
        interrupcao_.clear();
        Escriturar();
    }
    desfecho_ = !excecao && !falho ? TDesfecho::Confirmado
                : confirmou_       ? TDesfecho::Parcial
                                   : TDesfecho::Desfeito;
    if (excecao) {
        try {
            if (AposTransacao) AposTransacao(desfecho_);
        } catch (...) {
        }
        std::rethrow_exception(excecao);
    }
    if (AposTransacao) AposTransacao(desfecho_);
    if (falho && Falhou) Falhou(status, *falho);
    return desfecho_;
}
