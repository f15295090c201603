#pragma once
// Pendencies of the KV7 integration: every key the integration must pick up gets a 24-digit NSU
// in its key table (nsu_to_key, or nsu_to_key_<code> when host parameter 221 lists the code) and,
// under that NSU, one row in nsu_pendence. The customer operation (code 1043) keeps its NSU in the
// customer row itself; the other operations whose NSU lives in a document row (codes 1036, 1039,
// 1041, 1044, 1046, 1047) raise until their documents exist.

#include <QString>
#include <QStringList>
#include <cstdint>

#include "framework/uClass_Base.h"

// Operation 42 (code 1043): a customer row.
inline constexpr int kOperacaoKV7Cliente = 42;

// True when host parameter 218 reads "1".
bool isIntegracaoKV7Ativa();

class TClass_NSU_KV7 : public TClass_Base {
public:
    explicit TClass_NSU_KV7(int canal);

    // Queues the pendency of the key: "" on success or when the operation is ignored (host
    // parameter 219), "Houve erro obtendo NSU: ..." when no NSU could be obtained.
    void AddPendence(int operacao, const QStringList& valores, QString& status);
    void GetNSU(int operacao, const QStringList& valores, QString& nsu, QString& status);
    bool hasNSU(int operacao, const QStringList& valores);

    // 1001 + operation (0 to 46); others raise "Erro em "GetNumByOperation": Operação não reconhecida".
    static int GetNumByOperation(int operacao);
    // "1021|1|77|5|": the code, then the values sorted, each without its column and outer quotes.
    static QString GetKeyID(int operacao, const QStringList& valores);
    // "<lct_tipo=5><lct_fg=1>": the values as given.
    static QString GetInfoKey(const QStringList& valores);
    QString GetTabelaKey(int operacao) const;
    QString GetEncodedNSU(int operacao);
    bool isOperacaoIgnorada(int operacao) const;

private:
    void GetNewNSU(int operacao, const QStringList& valores, QString& nsu);
    // The customer's NSU, kept in cadcli.cli_nsu_kv7 (given one when it has none).
    void GetNSU_1043(const QStringList& valores, QString& nsu);
    QString GetNewNSU_1043();
    bool NSUGravadoNoCliente(const QString& nsu);

    qint64 hashComputador_ = 0;
    std::int32_t filial_ = 0;
    QString ignoradas_;
    QString tabelasProprias_;
};
