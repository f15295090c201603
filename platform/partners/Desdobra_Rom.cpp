// Stand-in of the outside library that splits an automatic transfer for the destination branch.
// Each call is written to Desdobra_Rom.log beside the library; the answer is the next line of
// Desdobra_Rom.roteiro (scripted) or "resposta" of Desdobra_Rom.cfg (unattended), in the form
// "posted|supplier|payment modality|td". Without an answer nothing is split (posted 0).

#include "platform/SubstitutoComum.h"
#include "platform/partners/DesdobraRom.h"

namespace {

const QString kNome = QStringLiteral("Desdobra_Rom");

QString texto(const ShortString& s) {
    return QString::fromLatin1(s.data, s.len);
}

void marca() {}

}  // namespace

extern "C" __attribute__((visibility("default"))) void chamar_desdobra_rom(TReg_RetornoModulo* retorno,
                                                                           TReg_ParametrosModulo parametros,
                                                                           TReg_DesdobraRom* troca) {
    const QString pasta = Substituto::Pasta(reinterpret_cast<const void*>(&marca));
    Substituto::Registrar(
        pasta, kNome,
        QStringLiteral("modo=%1 argumento=%2 filial=%3 origem=%4 destino=%5 solicitante=%6 matricula=%7 "
                       "vendedor=%8 convenio=%9 cliente=%10")
            .arg(texto(parametros.modo), texto(parametros.argumento))
            .arg(parametros.filial)
            .arg(parametros.reservado1)
            .arg(parametros.reservado2)
            .arg(texto(troca->Solicitante), texto(troca->Matricula))
            .arg(troca->Vendedor)
            .arg(troca->Convenio)
            .arg(troca->Cliente));
    QString resposta;
    if (Substituto::ModoAtual(pasta, kNome) == Substituto::Modo::Roteirizado)
        Substituto::ProximaResposta(pasta, kNome, resposta);
    else
        resposta = Substituto::Config(pasta, kNome, QStringLiteral("resposta"));
    const QStringList p = resposta.split(QLatin1Char('|'));
    retorno->lancado = static_cast<uint8_t>(p.value(0).toInt());
    troca->Fornecedor = p.value(1).toInt();
    troca->ModalidadePgto = p.value(2).toInt();
    troca->TD = p.value(3).toInt();
}
