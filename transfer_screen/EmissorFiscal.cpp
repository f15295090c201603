#include "transfer_screen/EmissorFiscal.h"

#include "documents/RegrasNota.h"
#include "transfer_screen/EmissorNFCe.h"
#include "transfer_screen/EmissorNFe.h"
#include "transfer_screen/EmissorSAT.h"
#include "transfer_screen/ServicosLancamento.h"

TTipoDocumentoFiscal Tipo_DocumentoFiscal(int tipoNota, bool nfe) {
    switch (tipoNota) {
        case RegrasNota::NFCe:
            return TTipoDocumentoFiscal::NFCe;
        case RegrasNota::SAT:
            return TTipoDocumentoFiscal::SAT;
        case RegrasNota::NFe:
            return TTipoDocumentoFiscal::NFe;
        default:
            return nfe ? TTipoDocumentoFiscal::NFe : TTipoDocumentoFiscal::Papel;
    }
}

QString Texto_FalhaEmailXML(const QString& documento, const QString& motivo) {
    return QStringLiteral(
               "Houve erro ao enviar o XML da %1 via e-mail para o destinatário. Motivo:\r\r%2\r\r"
               "Este erro NÃO IMPEDE a emissão da %1. Continuarei normalmente...")
        .arg(documento, motivo);
}

QString TEmissorIndisponivel::Disponivel() const {
    return Mensagem_NaoDisponivel(QStringLiteral("O lançamento desta operação ou tipo de nota"));
}

std::unique_ptr<IEmissorFiscal> Criar_EmissorFiscal(TTipoDocumentoFiscal tipo) {
    if (tipo == TTipoDocumentoFiscal::Papel) return std::make_unique<TEmissorPapel>();
    if (tipo == TTipoDocumentoFiscal::NFe) return std::make_unique<TEmissorNFe>();
    if (tipo == TTipoDocumentoFiscal::SAT) return std::make_unique<TEmissorSAT>();
    if (tipo == TTipoDocumentoFiscal::NFCe) return std::make_unique<TEmissorNFCe>();
    return std::make_unique<TEmissorIndisponivel>(tipo);
}
