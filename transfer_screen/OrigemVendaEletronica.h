#pragma once
// The electronic document of a sale that a customer return takes back (the sale's NF-e, NFC-e or
// S@T coupon record): its access key, which the return's link to the sale carries into the
// referenced documents of the return's NF-e; and the status of an NFC-e whose return the
// unattended return module hands in with the origin's new situation.

#include <QString>
#include <cstdint>

struct TReg_CapaVenda;

namespace OrigemVendaEletronica {

// Sales whose document is an electronic record of its own: NF-e (10), NFC-e (15) and S@T (17).
bool isVendaEletronica(int operacaoVenda);

// The access key of the sale's stored record, read with the objects of the logged branch
// `filial`: "" with `chave` set, or the record's "não localizado" message. A sale of another kind
// answers "" and leaves `chave` as it was.
QString Ler_ChaveAcesso(const TReg_CapaVenda& venda, int filial, QString& chave);

// What the unattended return hands in about the origin NFC-e (its lines 012 to 015).
struct TSituacaoNFCeOrigem {
    std::int32_t Situacao = -1;  // -1: nothing to update
    std::int32_t CodigoStatus = 0;
    QString TextoStatus;
    QString Protocolo;
};

// Whether the posting run brings the origin NFC-e up to date: a return issued as NF-e in a
// customer-return print mode (the promotion return "PRINT_NF_RETORNO_CLIENTE_MRQ600" apart) of a sale
// issued as NFC-e.
bool Atualiza_NFCeOrigem(bool notaNFe, bool modoPrintRetorno, bool modoMRQ600, int operacaoVenda);

// The situation the module hands in for an origin that stands authorised.
constexpr std::int32_t kSituacaoAutorizada = 2;

// Whether the returned sale's cancellation is undone: the module cancelled the sale (its header
// reads cancelled) and hands its NFC-e back authorised, so the sale stands, returned by this note.
bool Reverte_CancelamentoOrigem(const TSituacaoNFCeOrigem& nova, const TReg_CapaVenda& venda);

// An NFC-e of the sale not yet authorised (situation 0, 1 or 4) that comes back authorised (2)
// takes the new situation, protocol, last status and its exported XML, inside the caller's
// transaction; nothing changes otherwise. "" or the failure; log lines under `tela`.
QString AtualizarSituacaoNFCeOrigem(const TReg_CapaVenda& venda, const TSituacaoNFCeOrigem& nova, int filial,
                                    const QString& tela);

}  // namespace OrigemVendaEletronica
