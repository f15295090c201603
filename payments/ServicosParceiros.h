#pragma once
// The partner services of a customer return as the screen uses them: the return as the partners
// read it, the card administrator's controller (card-service partial cancellation and its pending
// marks) and the bridge to the benefit-programme libraries, behind interfaces that tests replace.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Currency.h"
#include "masterdata/uClass_PARADM.h"

struct TReg_ChaveNotaVenda;

// An object a partner service keeps for the screen between two of its steps (a reversal made
// before the commit, the payroll-credit service), held by the form only to own it.
class TObjetoParceiro {
public:
    virtual ~TObjetoParceiro() = default;
};

// A returned item as the partners of the sale see it.
struct TItemRetornoParceiro {
    QString Codigo;
    QString Descricao;
    std::int32_t Quantidade = 0;
    Currency ValorUnitario;
    Currency Desconto;           // of the whole line
    std::int32_t SeqVenda = -1;  // the item's sequence in the sale, -1 when unknown
};

// A return by sale as its partners read it: the returned sale, the return note being
// posted (same key layout: branch, sale operation kind as its ordinal, number, series), its date
// and time, and the returned items.
struct TRetornoParceiros {
    int FilialVenda = 0;
    int OperacaoVenda = 0;
    std::int64_t NotaVenda = 0;
    QString SerieVenda;
    int FilialRetorno = 0;
    int OperacaoRetorno = 0;
    std::int64_t NotaRetorno = 0;
    QString SerieRetorno;
    QDate Data;
    QString Hora;
    QList<TItemRetornoParceiro> Itens;
};

class IControleVexoZarivov {
public:
    virtual ~IControleVexoZarivov() = default;
    // The sale's administrator code (cut to `tamanhoMaximo`) and transaction id; true when both are
    // stored with the sale.
    virtual bool GetDadosVenda(const TReg_ChaveNotaVenda& venda, QString& codigoAdm, std::int32_t& transacao,
                               int tamanhoMaximo) = 0;
    // True (and kept as the pending flag) when the sale has a pending partial-cancellation mark.
    virtual bool CancelarTransacoesPendentes(const TReg_ChaveNotaVenda& venda) = 0;
    // The administrator row and the branch access row; null when there is none. The controller
    // owns the key and the row.
    virtual const TPARADM* RetrievePARADM(std::unique_ptr<TKeyPARADM> chave) = 0;
    virtual const TPARADM1* RetrievePARADM1(std::unique_ptr<TKeyPARADM1> chave) = 0;
    // Takes both rows over; true when the library selected the administrator.
    virtual bool SelecionarAdministradora(std::unique_ptr<TPARADM> adm, std::unique_ptr<TPARADM1> acesso) = 0;
    // Takes the products over; true when the partial cancellation was accepted.
    virtual bool CancelarProdTrans(std::int32_t transacao,
                                   std::vector<std::unique_ptr<TLcCancProd>> produtos) = 0;
    virtual QString GetMensagem() = 0;
    virtual QString GetMensagemComunicacao() = 0;
    virtual void AdicionarPendencia(const TReg_ChaveNotaVenda& venda, int operacao, const QString& codigoAdm,
                                    std::int32_t transacao, const QString& cartao) = 0;
    virtual void RemoverPendencia(const TReg_ChaveNotaVenda& venda, int operacao) = 0;
    virtual bool Pendente() const = 0;
};

class IPontePBM {
public:
    virtual ~IPontePBM() = default;
    // Each sends its command with the caller's pairs (a PBM parameter text); `resposta` gets the
    // reply's pairs. The status: "" success, else the library's error or the command's preset.
    virtual QString QuorPBM_Init_Variaveis(const QString& pares, QStringList& resposta) = 0;
    virtual QString QuorPBM_Add_Produto(const QString& pares, QStringList& resposta) = 0;
    virtual QString QuorPBM_Confirmar_Cancelar_Autorizacao(const QString& pares, QStringList& resposta) = 0;
};
