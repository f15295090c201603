/*
 * Finds the electronic record a returned sale was issued on and brings an origin NFC-e's status up
 * to date. Ler_ChaveAcesso switches on the sale's operation to one of three readers; each looks up
 * the stored record by a key derived from the sale header and copies its access key.
 * AtualizarSituacaoNFCeOrigem reads the NFC-e record and rewrites it only when it still waits for
 * authorisation and the handed-in situation is authorised. The two predicates decide whether the
 * posting run calls the update and whether the sale's cancellation is undone. Every record object
 * is built on channel 2.
 */
#include "transfer_screen/OrigemVendaEletronica.h"

#include <memory>

#include "consumer_fiscal/UtilSAT.h"
#include "consumer_fiscal/uClass_NFCe.h"
#include "consumer_fiscal/uClass_SAT.h"
#include "documents/uClass_Venda.h"
#include "fiscal/UtilNFe.h"
#include "fiscal/uClass_NFe.h"
#include "fiscal/uClass_NFeConfig.h"
#include "framework/UtilDLL_Texto.h"
#include "masterdata/RegistrosNota.h"
#include "platform/host/dk_cmyf.h"

namespace OrigemVendaEletronica {

namespace {

// The records are read on the channel the sale itself was read on.
constexpr int kCanal = 2;

std::unique_ptr<TClass_NFCe> nfceDaFilial(int filial) {
    // Shared by the key lookup and the status update, so both open the branch's NFC-e register the
    // same way.
    return std::make_unique<TClass_NFCe>(kCanal, QString::number(filial), false, false, QString(), false);
}

QString chaveNFe(const TReg_CapaVenda& venda, int filial, QString& chave) {
    TClass_NFe nfe(kCanal, QString::number(filial), false, false, false, QString(), false,
                   std::make_unique<TClass_NFeConfig>(kCanal));
    QString st;
    // The NF-e launch key comes from the note key of the sale header; any lookup failure is
    // replaced by a fixed message, so the raw status never reaches the caller.
    nfe.InfoNFe_Consultar(TClass_NFe::Get_ChaveNFELCT_Venda(TClass_Venda::Get_ChaveNota_ByCapa(venda)), st);
    if (!st.isEmpty()) return QStringLiteral("Lançamento da NFe não localizado.");
    TReg_NFELCT r;
    nfe.Get_RegNFELCT(r);
    chave = r.lct_chave_nfe;
    return QString();
}

QString chaveNFCe(const TReg_CapaVenda& venda, int filial, QString& chave) {
    const std::unique_ptr<TClass_NFCe> nfce = nfceDaFilial(filial);
    QString st;
    nfce->InfoNFe_Consultar(Converte_ChaveVenda_NFCe(venda), false, st);
    if (!st.isEmpty()) return QStringLiteral("Lançamento da NFCe não localizado.");
    TReg_NFCELCT r;
    nfce->Get_Registro(r);
    chave = r.lct_chave_nfe;
    return QString();
}

QString chaveSAT(const TReg_CapaVenda& venda, QString& chave) {
    TReg_ChaveNotaTipo k;
    // The S@T key is derived from the sale's note key before the lookup; the coupon's access key
    // is then read from its record.
    Get_ChaveSATLCT_ByChaveVenda(TClass_Venda::Get_ChaveNota_ByCapa(venda), k);
    TClass_SAT sat(kCanal);
    QString st;
    sat.Consultar(k, st);
    if (!st.isEmpty()) return QStringLiteral("Lançamento da S@T não localizado.");
    TReg_SATLCT r;
    sat.Get_Registro(r);
    chave = r.lct_chave_cfe;
    return QString();
}

bool aguardandoAutorizacao(int situacao) {
    // Situations 0, 1 and 4 count as not yet authorised; any other, 2 included, leaves the record
    // untouched.
    return situacao == 0 || situacao == 1 || situacao == 4;
}

}  // namespace

bool isVendaEletronica(int operacaoVenda) {
    // The int is cast to the operation enum; every value other than the three electronic ones
    // answers false.
    switch (static_cast<TOperacaoVenda>(operacaoVenda)) {
        case TOperacaoVenda::VendaNFe:
        case TOperacaoVenda::NFCe:
        case TOperacaoVenda::SAT:
            return true;
        default:
            return false;
    }
}

bool Atualiza_NFCeOrigem(bool notaNFe, bool modoPrintRetorno, bool modoMRQ600, int operacaoVenda) {
    // All four must hold: an NF-e return in "PRINT_NF_RETORNO_CLIENTE_MRQ448" mode of an NFC-e
    // sale gives true, the same return in the MRQ600 mode gives false.
    return notaNFe && modoPrintRetorno && !modoMRQ600 &&
           static_cast<TOperacaoVenda>(operacaoVenda) == TOperacaoVenda::NFCe;
}

bool Reverte_CancelamentoOrigem(const TSituacaoNFCeOrigem& nova, const TReg_CapaVenda& venda) {
    // A handed-in situation of -1 never matches 2, so without an update from the module the
    // cancellation always stands.
    return nova.Situacao == kSituacaoAutorizada && venda.Cancelada;
}

QString Ler_ChaveAcesso(const TReg_CapaVenda& venda, int filial, QString& chave) {
    switch (venda.Operacao) {
        case TOperacaoVenda::VendaNFe:
            return chaveNFe(venda, filial, chave);
        case TOperacaoVenda::NFCe:
            return chaveNFCe(venda, filial, chave);
        case TOperacaoVenda::SAT:
            return chaveSAT(venda, chave);
        default:
            // Other operations read nothing, so `chave` keeps whatever the caller put in it.
            return QString();
    }
}

QString AtualizarSituacaoNFCeOrigem(const TReg_CapaVenda& venda, const TSituacaoNFCeOrigem& nova, int filial,
                                    const QString& tela) {
    const auto log = [&](const QString& texto) {
        AddLogFile(QStringLiteral("AtualizarSituacaoNFCeOrigem") + texto, tela, QString());
    };
    // The handed-in situation is logged before the -1 test, so even a call with nothing to update
    // leaves one log line.
    log(QStringLiteral(": ") + QString::number(nova.Situacao));
    // Negative means the module sent no situation: no read, no write.
    if (nova.Situacao <= -1) return QString();
    const std::unique_ptr<TClass_NFCe> nfce = nfceDaFilial(filial);
    log(QStringLiteral(" - Consulta"));
    QString st;
    nfce->InfoNFe_Consultar(Converte_ChaveVenda_NFCe(venda), false, st);
    if (!st.isEmpty()) {
        log(QStringLiteral(" - Resposta: ") + st);
        return QStringLiteral("Lançamento da NFC-e de origem não localizado.");
    }
    TReg_NFCELCT r;
    nfce->Get_Registro(r);
    log(QStringLiteral(" - Situação: ") + QString::number(r.lct_situacao));
    // Record in situation 1 with new situation 2: updated. Record already at 2, or new situation
    // 3: returns "" without writing.
    if (!aguardandoAutorizacao(r.lct_situacao) || nova.Situacao != kSituacaoAutorizada) return QString();
    log(QStringLiteral(" - Atualizando"));
    r.lct_situacao = static_cast<std::uint8_t>(nova.Situacao);
    r.lct_protocolo_transmissao = nova.Protocolo;
    // The cancellation protocol and justification are emptied because the origin now stands
    // authorised.
    r.lct_protocolo_cancelamento.clear();
    r.lct_justificativa_cancelamento.clear();
    r.lct_last_status_cod = nova.CodigoStatus;
    r.lct_last_status = nova.TextoStatus;
    // The stored XML is replaced by the file named after the record's access key.
    r.lct_xml = Le_Arquivo_Texto(TClass_NFCe::ArquivoXML(r.lct_chave_nfe));
    log(QStringLiteral(" - DB"));
    nfce->InfoNFe_Gravar_Alterar(r, st);
    // A write failure is logged and returned as it is; nothing else is undone here.
    if (!st.isEmpty()) log(QStringLiteral(" - Erro: ") + st);
    return st;
}

}  // namespace OrigemVendaEletronica
