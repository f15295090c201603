#pragma once
// The mirror of a transfer in the destination branch, apart from the widgets: the number check of
// the destination's entry note, the item confrontation between a transfer and its entry, the
// cross-references written into both notes, and the settlement movements of a transfer and the
// requisition it serves. Every routine runs inside the posting run's transaction and answers a
// status text; a non-empty one makes the run roll back.

#include <QDate>
#include <QString>

#include "masterdata/RegistrosNota.h"

class TClass_Compra;
class TClass_Transferencia;
struct TReg_ESTLCT1t;

class TEntradaDestino {
public:
    // `tela`: the name the log lines carry.
    TEntradaDestino(TClass_Compra& compra, TClass_Transferencia& transferencia, const QString& tela);

    // The destination branch has no recent entry (pre-entry or entry by transfer) of this number,
    // series and supplier: "". Else the message was shown and "<.NO_MSG.>". `serieLivre` gets the
    // form of the series the check ended on (the entry takes it when the number is free).
    QString Has_NotaIgual_FilialDestino(int destino, int nota, int fornecedor, const QString& serie,
                                        const QDate& dataTransferencia, QString* serieLivre = nullptr);

    // The transfer and its entry carry the same products in the same quantities.
    QString Confronto_Req_Transf(const TReg_ChaveTransf& transferencia, const TReg_ChaveCompra& entrada);
    // The entry note names its transfer (information kind 0).
    QString Lancar_InfoPreCompra_ChaveTransf(const TReg_ChaveTransf& transferencia,
                                             const TReg_ChaveCompra& entrada);
    // The transfer names its entry (information kind 0); `recibo` gets the receipt line.
    QString Lancar_Vinc_Trans_Req(const TReg_ChaveTransf& transferencia, const TReg_ChaveCompra& entrada,
                                  QString& recibo);
    // The entry's information row of kind 9.
    QString Lancar_InfoPreCompra(const TReg_ChaveCompra& entrada);
    // Settlement movements of a transfer (operation 0) and of the requisition it serves (a key
    // without branch: none).
    QString Lanca_Movimento_Transferencia_Requisicao(int operacao, const TReg_ESTLCT1t& capa,
                                                     const TReg_ChaveCompra& requisicao);
    // After the NF-e: the requisition's movement takes the type of a pre-entry by transfer.
    QString Ajusta_Movimento_Transferencia_Requisicao(const TReg_ChaveCompra& requisicao);

    // An information row of the entry note (it replaces the row of that kind).
    QString Lancar_InfoEntrada(const TReg_ChaveCompra& entrada, int operacao, const QString& texto);

private:
    void Log(const QString& texto, const QString& metodo) const;

    TClass_Compra& compra_;
    TClass_Transferencia& transferencia_;
    QString tela_;
};
