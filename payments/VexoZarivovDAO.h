#pragma once
// The card administrator's rows: the administrator (paradm) and its access for a branch (paradm1),
// the card data a sale stored (note blocks of vdainf1) and the pending partial-cancellation marks of
// a sale (lctrnpendence).

#include <QString>
#include <cstdint>
#include <memory>

#include "documents/uClass_Venda.h"
#include "masterdata/uClass_PARADM.h"

class TVexoZarivovDAO {
public:
    explicit TVexoZarivovDAO(int canal) : canal_(canal) {}

    std::unique_ptr<TPARADM> RetrievePARADM(const TKeyPARADM& chave);
    std::unique_ptr<TPARADM1> RetrievePARADM1(const TKeyPARADM1& chave);
    bool GetDadosVenda(const TReg_ChaveNotaVenda& venda, QString& codigoAdm, std::int32_t& transacao,
                       int tamanhoMaximo);
    void AdicionarPendencia(const TReg_ChaveNotaVenda& venda, int operacao, const QString& codigoAdm,
                            std::int32_t transacao, const QString& cartao);
    void RemoverPendencia(const TReg_ChaveNotaVenda& venda, int operacao);
    // A mark of operation 1 for the sale.
    bool VendaHasPendenceCancelamento(const TReg_ChaveNotaVenda& venda);

private:
    bool infoVenda(const TReg_ChaveNotaVenda& venda, int operacao, QString& info);
    int canal_;
};
