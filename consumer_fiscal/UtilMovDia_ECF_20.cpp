/*
 * Keeps the day-movement pending flag in StatusPDV.ini in step with the ChangedVlrMovtoByGT
 * marker. The check reads the marker, writes the flag and then acknowledges the marker.
 * Inicializa_MovDia_ECF runs the check once per process, and Verifica_MovDia_ECF runs it on every
 * call.
 */
#include "consumer_fiscal/UtilMovDia_ECF_20.h"

#include <QDir>
#include <mutex>

#include "framework/IniFile.h"
#include "framework/UtilDLL_Certificado.h"
#include "platform/host/dk_cmyf.h"

void Set_Pendence_ECF_MovimentacaoDia(bool pendente) {
    try {
        TIniFile ini(QDir(Host_PastaPrograma()).filePath(QStringLiteral("StatusPDV.ini")));
        ini.WriteString(QStringLiteral("Status_ECF"), QStringLiteral("Movimento_Dia_Pendente"),
                        pendente ? QStringLiteral("SIM") : QStringLiteral("NAO"));
    } catch (const std::exception& e) {
        // Only shown, so Verifica_MovDia_ECF still goes on to acknowledge the marker after a
        // failed write.
        Mostra_Erro(QStringLiteral("MovDia_ECF"), QString::fromUtf8(e.what()),
                    QStringLiteral("Set_Pendence_ECF_MovimentacaoDia"), e);
    }
}

void Verifica_MovDia_ECF() {
    // Only marker 1 acts; 2 (already acknowledged) or any other value returns without touching the
    // file.
    if (Le_ChangedVlrMovtoByGT() != 1) return;
    // The flag is written before the marker is set to 2.
    Set_Pendence_ECF_MovimentacaoDia(true);
    try {
        Grava_ChangedVlrMovtoByGT(2);
    } catch (const std::exception& e) {
        // The load of the module goes on; the next load tries again.
        Mostra_Erro(QStringLiteral("MovDia_ECF"), QString::fromUtf8(e.what()),
                    QStringLiteral("Verifica_MovDia_ECF"), e);
    }
}

void Inicializa_MovDia_ECF() {
    static std::once_flag uma;
    // call_once makes repeated or concurrent calls in the process run the check only the first
    // time.
    std::call_once(uma, Verifica_MovDia_ECF);
}
