#pragma once
// Pendencies of the KV7 integration: every key the integration must pick up gets a 24-digit NSU
// in its key table (nsu_to_key, or nsu_to_key_<code> when host parameter 221 lists the code) and,
// under that NSU, one row in nsu_pendence. Seven operations keep their NSU in the row itself: the
// fiscal-printer, NFC-e, GNRE, customer, SAT and complementary NF-e rows (codes 1036, 1039, 1041,
// 1043, 1044, 1046, 1047). The callers' conditions (column=value) are bound, never pasted.

#include <QString>
#include <QStringList>
#include <cstdint>

#include "framework/uClass_Base.h"

// Operation 42 (code 1043): a customer row.
inline constexpr int kOperacaoKV7Cliente = 42;
// Operations whose NSU lives in a document row.
inline constexpr int kOperacaoKV7ECF = 35;            // 1036 scfecfc
inline constexpr int kOperacaoKV7NFCe = 38;           // 1039 nfcelct
inline constexpr int kOperacaoKV7GNRE = 40;           // 1041 estlctgnre
inline constexpr int kOperacaoKV7SAT = 43;            // 1044 satlct
inline constexpr int kOperacaoKV7NFeCompl = 45;       // 1046 nfecompl1
inline constexpr int kOperacaoKV7NFeComplOutra = 46;  // 1047 nfecompl1
// Operation 17 (code 1018): its key is confirmed before the pendency is queued.
inline constexpr int kOperacaoKV7Confirmada = 17;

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

    // Creates a free NSU in the key table and inserts its key row.
    void GetNewNSU(int operacao, const QStringList& valores, QString& nsu);

    // Document rows: read or create (status "" or, for a SAT row without CF-e key, "<.NO_MSG.>"),
    // create and store, test.
    void GetNSU_1036(const QStringList& v, QString& nsu, QString& status);
    void GetNSU_1039(const QStringList& v, QString& nsu, QString& status);
    void GetNSU_1041(const QStringList& v, QString& nsu, QString& status);
    // The customer's NSU is stored in its row whether it was found or created.
    void GetNSU_1043(const QStringList& v, QString& nsu, QString& status);
    void GetNSU_1044(const QStringList& v, QString& nsu, QString& status);
    void GetNSU_1046(const QStringList& v, QString& nsu, QString& status);
    void GetNSU_1047(const QStringList& v, QString& nsu, QString& status);
    QString GetNewNSU_1036(const QStringList& v);
    QString GetNewNSU_1039(const QStringList& v);
    QString GetNewNSU_1041(const QStringList& v);
    // Only a free NSU: the customer's getter stores it.
    QString GetNewNSU_1043();
    QString GetNewNSU_1044(const QStringList& v);
    QString GetNewNSU_1046(const QStringList& v);
    QString GetNewNSU_1047(const QStringList& v);
    bool hasNSU_1036(const QStringList& v);
    bool hasNSU_1039(const QStringList& v);
    bool hasNSU_1041(const QStringList& v);
    bool hasNSU_1043(const QStringList& v);
    bool hasNSU_1044(const QStringList& v);

    static bool isOperacaoDocumento(int operacao);

private:
    void GetNSU_Documento(int operacao, const QStringList& valores, QString& nsu, QString& status);
    QString GetNewNSU_Documento(int operacao, const QStringList& valores);
    bool hasNSU_Documento(int operacao, const QStringList& valores);
    QString NovoNSULivre(int operacao, const QString& tabela, const QString& coluna, int esperaMs);
    // True when the NSU is already in the column (read on the auxiliary channel).
    bool NSUGravado(const QString& tabela, const QString& coluna, const QString& nsu);
    // True when the key of the operation's key table carries the NSU (auxiliary channel).
    bool NSUNaTabelaKey(int operacao, const QString& nsu);
    bool ConfirmaNSU(int operacao, const QString& nsu);
    bool LeNSUdaTabelaKey(int operacao, const QStringList& valores, QString& nsu);
    void InserePendencia(int operacao, const QString& nsu);

    qint64 hashComputador_ = 0;
    std::int32_t filial_ = 0;
    QString ignoradas_;
    QString tabelasProprias_;
};
