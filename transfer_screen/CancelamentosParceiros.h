#pragma once
// The partners of a customer return chosen from its sale, on the posting's side: what their steps
// keep from the screen's checks before the transaction to the end of the run, and the cancellations
// the run sends once the return is committed (the card service's pending marks, the payroll credit's
// journal, the Orizon benefit programme).
#include <QString>
#include <QStringList>
#include <memory>

#include "documents/uClass_Venda.h"

class IControleVexoZarivov;
class IPontePBM;
class TClass_Info_Orizon;
class TEstadoLancamento;
class TModoInvocacao;
class TObjetoParceiro;
struct TContextoTributacaoItem;

// Held by the posting run; the screen's partners area fills it before the transaction.
struct TEstadoParceirosVenda {
    TEstadoParceirosVenda();
    ~TEstadoParceirosVenda();
    TEstadoParceirosVenda(const TEstadoParceirosVenda&) = delete;
    TEstadoParceirosVenda& operator=(const TEstadoParceirosVenda&) = delete;

    // The payroll-credit object, from its first use to the screen's end.
    std::unique_ptr<TObjetoParceiro> Consignet;
    std::unique_ptr<IControleVexoZarivov> VexoZarivov;  // kept until the pending marks are removed
    TReg_ChaveNotaVenda VendaCartao;                    // the sale the controller cancelled for
    std::unique_ptr<TClass_Info_Orizon> InfoOrizon;
};

// The card service's operation of a partial cancellation, in its pending marks.
inline constexpr int kCancelamentoParcialCartao = 1;

// A customer return chosen from its sale, whose card and benefit partners are cancelled.
bool isRetornoPorVendaCartao(const TEstadoLancamento& estado, const TContextoTributacaoItem& contexto,
                             const TModoInvocacao& modo);

// The after-commit cancellations of one run; `tela` names the screen in the log and error reports.
class TCancelamentosParceiros {
public:
    TCancelamentosParceiros(TEstadoParceirosVenda& parceiros, const TEstadoLancamento& estado,
                            const TContextoTributacaoItem& contexto, const TModoInvocacao& modo,
                            const QString& tela)
        : parceiros_(parceiros), estado_(estado), contexto_(contexto), modo_(modo), tela_(tela) {}

    // After the run's last commit or rollback; `lancado` the return is committed whole.
    void Apos_Transacao(bool lancado);

private:
    // The Orizon data of a sale into `info` (created when null); status "" read or not an Orizon sale.
    static void GetInfoTrn_OrizonWS(int filial, qint64 nota, QString& status,
                                    std::unique_ptr<TClass_Info_Orizon>& info, const QString& serie,
                                    int tipo);
    void Cancelar_TransacaoOrizonWS(const TClass_Info_Orizon* info, QString& status);
    QString Enviar_CancelamentoOrizon(IPontePBM& ponte, const TClass_Info_Orizon& info,
                                      QStringList& resposta);
    void PBMOrizon_Cancelamento();
    void Log_Orizon(const QString& texto);

    TEstadoParceirosVenda& parceiros_;
    const TEstadoLancamento& estado_;
    const TContextoTributacaoItem& contexto_;
    const TModoInvocacao& modo_;
    QString tela_;
};
