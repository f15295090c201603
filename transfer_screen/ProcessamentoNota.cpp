#include "transfer_screen/ProcessamentoNota.h"

#include <optional>

#include "framework/TransacaoHost.h"
#include "transfer_screen/RegrasProcessar.h"

void TProcessamentoNota::log(const QString& texto) const {
    if (Log) Log(texto);
}

bool TProcessamentoNota::Executar(const std::vector<TPassoProcessar>& passos) {
    acao_ = 2;
    confirmou_ = false;
    std::optional<TPassoProcessar> falho;
    QString status;
    {
        std::optional<TransacaoHost> transacao(std::in_place);
        const auto finalizar = [&] {
            log(RegrasProcessar::Texto_Finally(acao_));
            log(QStringLiteral("Processar - Transacao"));
            if (!transacao) {
                // The begin after a committed part failed: nothing of the run is open.
                acao_ = 2;
            } else if (acao_ == 1) {
                try {
                    transacao->Commit();
                } catch (...) {
                    acao_ = 2;
                    log(RegrasProcessar::Texto_Finally(acao_));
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
                if (!p.Log.isEmpty()) log(p.Log);
                status = p.Executar();
                if (status.isEmpty()) {
                    if (p.Confirmado) {
                        transacao->Commit();
                        confirmou_ = true;
                        p.Confirmado();
                        transacao.reset();
                        transacao.emplace();
                    }
                    continue;
                }
                if (!p.LogFalha.isEmpty()) log(p.LogFalha + status);
                falho = p;
                break;
            }
            if (!falho) {
                log(QStringLiteral("Processar - Fim"));
                acao_ = 1;
            }
        } catch (...) {
            acao_ = 2;
            try {
                finalizar();
            } catch (...) {
            }
            if (AposTransacao) AposTransacao(acao_);
            throw;
        }
        try {
            finalizar();
        } catch (...) {
            if (AposTransacao) AposTransacao(acao_);
            throw;
        }
    }
    if (AposTransacao) AposTransacao(acao_);
    if (falho && Falhou) Falhou(status, *falho);
    return acao_ == 1;
}
