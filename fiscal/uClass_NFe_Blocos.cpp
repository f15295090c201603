// The block commands of the driver: each writes its block (ComandosNFe) and sends it; a block
// whose record is not to be informed is not sent and succeeds.

#include "fiscal/ComandosNFe.h"
#include "fiscal/uClass_NFe.h"

// Sends one written block through Executar and turns the reply into a QString with
// Get_RetornoShortString; each block method below that sends a block hands this reply back as its
// own status.
QString TClass_NFe::Enviar_Bloco(const TComandoNFe& comando) {
    return Get_RetornoShortString(Executar(comando));
}

void TClass_NFe::SetNFe_IdNF(const TReg_ID& r, QString& status) {
    // The default error is set first, so if writing or executing the block throws, the caller's
    // status stays an error and never keeps an earlier success; the reply then replaces it.
    status = Status::kErroDefault;
    status = Enviar_Bloco(Comando_SetNFe_IdNF(r));
}

void TClass_NFe::SetNFe_Emitente(const TReg_Emitente& r, QString& status) {
    status = Status::kErroDefault;
    status = Enviar_Bloco(Comando_SetNFe_Emitente(r));
}

void TClass_NFe::SetNFe_Entrega(const TReg_Entrega& r, QString& status) {
    status = Status::kErroDefault;
    status = Enviar_Bloco(Comando_SetNFe_Entrega(r));
}

void TClass_NFe::SetNFe_Retirada(const TReg_Retirada& r, QString& status) {
    status = Status::kErroDefault;
    status = Enviar_Bloco(Comando_SetNFe_Retirada(r));
}

void TClass_NFe::SetNFe_Destinatario(const TReg_Destinatario& r, QString& status) {
    status = Status::kErroDefault;
    status = Enviar_Bloco(Comando_SetNFe_Destinatario(r));
}

void TClass_NFe::SetNFe_FormaPgto(const TReg_FormaPgto& r, QString& status) {
    status = Status::kErroDefault;
    status = Enviar_Bloco(Comando_SetNFe_FormaPgto(r));
}

void TClass_NFe::SetNFe_Item(const TReg_Item& r, QString& status) {
    status = Status::kErroDefault;
    status = Enviar_Bloco(Comando_SetNFe_Item(r));
}

void TClass_NFe::SetNFe_TotalNF(const TReg_TotalNF& r, QString& status) {
    status = Status::kErroDefault;
    status = Enviar_Bloco(Comando_SetNFe_TotalNF(r));
}

void TClass_NFe::SetNFe_Transporte(const TReg_Transporte& r, QString& status) {
    status = Status::kErroDefault;
    status = Enviar_Bloco(Comando_SetNFe_Transporte(r));
}

void TClass_NFe::SetNFe_TransporteVolumes(const TReg_TransporteVolumes& r, QString& status) {
    // A record not to be informed sends nothing, and the cleared status counts as success, since
    // an empty status is the success value the builders test. Cobrança, duplicatas, additional
    // information and XML-download authorisation follow the same rule.
    if (!r.Informar) {
        status.clear();
        return;
    }
    status = Status::kErroDefault;
    status = Enviar_Bloco(Comando_SetNFe_TransporteVolumes(r));
}

void TClass_NFe::SetNFe_Cobranca(const TReg_Cobranca& r, QString& status) {
    if (!r.Informar) {
        status.clear();
        return;
    }
    status = Status::kErroDefault;
    status = Enviar_Bloco(Comando_SetNFe_Cobranca(r));
}

void TClass_NFe::SetNFe_CobrancaDuplicatas(const TReg_Duplicata& r, QString& status) {
    if (!r.Informar) {
        status.clear();
        return;
    }
    status = Status::kErroDefault;
    status = Enviar_Bloco(Comando_SetNFe_CobrancaDuplicatas(r));
}

void TClass_NFe::SetNFe_InfoAdicional(const TReg_InfoAdicional& r, QString& status) {
    if (!r.Informar) {
        status.clear();
        return;
    }
    status = Status::kErroDefault;
    status = Enviar_Bloco(Comando_SetNFe_InfoAdicional(r));
}

void TClass_NFe::SetNFe_AutObterXML(const TReg_AutObterXML& r, QString& status) {
    if (!r.Informar) {
        status.clear();
        return;
    }
    status = Status::kErroDefault;
    status = Enviar_Bloco(Comando_SetNFe_AutObterXML(r));
}

void TClass_NFe::SetNFe_InfoIntermediador(const TReg_InfoIntermediador& r, QString& status) {
    // Unlike the blocks just above, this one is sent without any Informar check.
    status = Status::kErroDefault;
    status = Enviar_Bloco(Comando_SetNFe_InfoIntermediador(r));
}

void TClass_NFe::SetNFe_DoctoFiscalRef(const TReg_DoctoFiscalRef& r, QString& status) {
    // Only this block runs its body through Protege, tagged with its own name; the builders send
    // one such block per referenced note, one after another.
    Protege(QStringLiteral("SetNFe_DoctoFiscalRef"), [&] {
        status = Status::kErroDefault;
        status = Enviar_Bloco(Comando_SetNFe_DoctoFiscalRef(r));
    });
}
