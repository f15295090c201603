#pragma once
// The two documents the printing library prints, laid out on the 80 mm receipt from what the
// database keeps of them: the DANFE NFC-e (from the stored NFC-e XML, its key, QR code text and
// authorisation) and the extracts of a S@T coupon (CF-e) and of its cancellation for the consumer.

#include <QString>
#include <functional>

#include "platform/engines/impressao/Recibo.h"

namespace quorimp {

struct DadosNFCe {
    QString xml;  // the NFe (or nfeProc) document
    QString chave;
    QString qrcode;  // the stored QR code text; the XML's when empty
    QString protocolo;
    QString dataAutorizacao;  // "dd/mm/yyyy hh:mm:ss" ("" when not authorised)
    // The query address of a state (UF), environment (1 homologation, 0 production) and layout
    // ("3.10"), for a note that keeps none (layout 3.10); "" when unknown.
    std::function<QString(const QString& uf, int ambiente, const QString& versao)> urlConsulta;
};

struct DadosCFe {
    QString xml;    // the CFe document the S@T device returned
    QString chave;  // 44 digits (a "CFe" prefix is dropped)
    int numero = 0;
    QString assinaturaQRCode;
    int idSat = 0;
    QString cpfCnpjConsumidor;
    QString nomeConsumidor;
    bool homologacao = false;
    bool reimpressao = false;
    // The cancellation coupon of the sale, when there is one.
    QString xmlCancelamento;
    QString chaveCancelamento;
    int numeroCancelamento = 0;
    QString assinaturaCancelamento;
};

// False with the reason in `erro` when the XML cannot be read as such a document.
bool DanfeNFCe(const DadosNFCe& dados, Recibo& recibo, QString& erro);
bool ExtratoCFe(const DadosCFe& dados, Recibo& recibo, QString& erro);
// The extract of the cancellation: the cancelled sale and the cancelling coupon, each with its
// device, emission, key and QR code.
bool ExtratoCancelamentoCFe(const DadosCFe& dados, Recibo& recibo, QString& erro);

// The QR code text of a coupon: key | emission as yyyyMMddhhmmss | total | consumer's document |
// the device's QR code signature.
QString QRCodeCFe(const QString& chave, const QString& dataHora, const QString& total,
                  const QString& documento, const QString& assinatura);

}  // namespace quorimp
