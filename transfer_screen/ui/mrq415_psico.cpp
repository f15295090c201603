// The controlled-drug data of the note before its posting, and the item limit of the printed note
// that the posting checks read.
#include <QCoreApplication>

#include "framework/GenericException.h"
#include "masterdata/RegistrosNota.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "transfer_screen/ui/mrq415.h"
#include "transfer_screen/ui/mrq415_areas.h"
#include "transfer_screen/ui/mrq415_itens.h"

QString TFMRQ415::Process_InfoPsico() {
    QCoreApplication::processEvents();
    // A re-emitted transfer keeps the prescriptions its file handed in.
    if (modo_.isModo_ReemissaoMRQ445()) return QString();
    try {
        estado_.Itens().Limpar_Receitas();
    } catch (const std::exception& e) {
        Reergue(FormaErro::Prefixo, QStringLiteral("Erro em Process_InfoPsico "), e);
    }
    return QString();
}

int TFMRQ415::Get_LimiteItensImpressao() const {
    return areas_->Itens->LimiteItensImpressao();
}
