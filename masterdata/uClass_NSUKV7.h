#pragma once
// Unique sequence numbers (NSU, 24 digits) of the rows the accounting integration must pick up,
// and the pending operation queued under each. This build serves the customer operation, whose
// NSU is kept in the customer row itself.

#include <QString>
#include <QStringList>
#include <cstdint>

#include "framework/uClass_Base.h"

// Operation 42 (code 1043): a customer row.
inline constexpr int kOperacaoKV7Cliente = 42;

class TClass_NSU_KV7 : public TClass_Base {
public:
    explicit TClass_NSU_KV7(int canal);

    // Queues the operation of the row named by the values ("cli_codigo=12"); "" also when nothing
    // had to be queued; "Houve erro obtendo NSU: ..." when no number could be had.
    void AddPendence(int operacao, const QStringList& valores, QString& status);
    void GetNSU(int operacao, const QStringList& valores, QString& nsu, QString& status);

    static int GetNumByOperation(int operacao);
    bool isOperacaoIgnorada(int operacao) const;
    QString GetEncodedNSU(int operacao);

private:
    void GetNSU_1043(const QString& where, QString& nsu, QString& status);
    QString GetNewNSU_1043();

    std::int32_t filial_ = 0;
    qint64 hashComputador_ = 0;
    QString ignoradas_;
};

bool isIntegracaoKV7Ativa();
