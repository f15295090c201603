#pragma once
// The command queue of the S@T device: a command is a row of satcmd; the outside S@T service, which
// polls the table and drives the device, writes the device's reply into the same row and marks it
// answered (status 3). The module polls once a second for the reply, takes it and deletes the row,
// and removes its command when the wait runs out.
//
// The queue's rows must be seen by the service at once: a command is queued only outside a
// transaction (the host's single connection otherwise hides the row until the commit).

#include <QString>
#include <cstdint>
#include <functional>

#include "consumer_fiscal/UtilSAT.h"
#include "framework/uClass_Base.h"

// What became of a command sent with ComunicarSAT.
enum class TResultadoComandoSAT {
    Respondido,     // the reply was taken (it may be empty: the caller decides what that means)
    TempoEsgotado,  // no reply within the polls: the command was removed
    Falhou,         // the command could not be queued or read: the status says why
};

// Text of a wait that ran out, and of an empty reply.
inline const QString kSATSemEquipamento =
    QStringLiteral("Nenhum Equipamento S@T disponível para transmissão.");

class TClass_CMD : public TClass_Base {
public:
    TClass_CMD(int canal, std::uintptr_t janela);

    // The pause between two polls (milliseconds). By default a real pause that keeps the window
    // painting; tests drive a clock of their own.
    std::function<void(int ms)> Dormir;

    // Queues the command and sets its cmd_id (the connection's own last insert id, so that two
    // terminals queuing at once never take each other's row).
    void LancarComando(TReg_SATCMD& comando, QString& status);
    // Takes an answered command and deletes its row; "<.EOF.>" while there is no answer.
    void GetRetornoComando(std::int32_t id, TReg_SATCMD& comando, QString& status);
    void RemoverComando(std::int32_t id, QString& status);
    // Queues the command and waits for its reply, asking once and then once a second up to `polls`
    // more times (a negative count asks once). Respondido: the reply is in the command, status "".
    // TempoEsgotado: the command was removed, status kSATSemEquipamento. Falhou: the status. A wait
    // that raises removes the command before the exception goes on.
    TResultadoComandoSAT ComunicarSAT(TReg_SATCMD& comando, int polls, QString& status);

private:
    // The polls of a queued command and, when they run out, its removal.
    TResultadoComandoSAT Esperar(std::int32_t id, int polls, TReg_SATCMD& comando, QString& status);

    std::uintptr_t janela_;
};
