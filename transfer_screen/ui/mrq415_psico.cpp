// The controlled-drug data of the note before its posting, and the item limit of the printed note
// that the posting checks read.
#include <QCoreApplication>

#include "masterdata/RegistrosNota.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Psicotropico.h"
#include "transfer_screen/SupressaoPsicoTela.h"
#include "transfer_screen/ui/mrq415.h"

QString TFMRQ415::Process_InfoPsico() {
    QCoreApplication::processEvents();
    // A re-emitted transfer keeps the prescriptions its file handed in.
    if (modo_.isModo_ReemissaoMRQ445()) return QString();
    try {
        estado_.Itens().Limpar_Receitas();
    } catch (const std::exception& e) {
        throw Exception(QStringLiteral("Erro em Process_InfoPsico ") + QString::fromUtf8(e.what()));
    }
    return QString();
}

int TFMRQ415::Get_LimiteItensImpressao() const {
    return limiteItensImpressao_;
}

QString TFMRQ415::SuprimirPsico() {
    QString status = QStringLiteral("--ERRO DEFAULT");
    try {
        // The promotion return is issued apart from the sale: the sale's register stays.
        if (modo_.isModo_PrintNFRetornoClienteMRQ600()) return QString();
        TReg_CapaVenda venda;
        status = Ler_VendaRetornada(venda);
        if (status.isEmpty()) {
            TClass_Psicotropico psico(4);
            status = SupressaoPsicoTela::Suprimir(venda, estado_.Itens(), psico);
        }
    } catch (const std::exception& e) {
        Mostra_Erro(objectName(), QString::fromUtf8(e.what()), QStringLiteral("SuprimirPsico"), e);
    }
    return status;
}
