#pragma once
// The module's two logs beside the host's own: audit rows of user actions in scflog (or scflog2,
// host parameter 207 "1"), each made unique by a 12-digit sequence, and the auxiliary text log
// that long runs keep in memory and save next to the program when "sistema.ini" allows it.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>
#include <vector>

// Writes one audit row on the channel: the logged and physical branches (host parameters 89, 90),
// the server's date and time, the user (parameter 16, first 10 characters), the sequence, the
// caller's application and method (first 30 characters), the operation (0 to 9, 11 and 12; any
// other code is stored as 99) and the document (first 255 characters). Gives up after
// kTentativasLanca_Log failed inserts with Exception "Erro em UtilDLL.Lanca_Log " + last message.
void Lanca_Log(int canal, int operacao, const QString& aplicacao, const QString& metodo,
               const QString& documento);
inline constexpr int kTentativasLanca_Log = 5;

namespace UtilDLL {
struct LinhaLog;
}

// Audit rows of one step written by one statement. Each row is made when it is added, as Lanca_Log
// makes it at that point (moment, sequence); Gravar inserts them all, and when that insert fails
// (a sequence an older terminal's row holds, say) each row is written on its own as Lanca_Log
// writes it.
// Rows not yet written when the object goes are lost: call Gravar on every way out that keeps them.
class TLote_Log {
public:
    explicit TLote_Log(int canal);
    ~TLote_Log();
    TLote_Log(const TLote_Log&) = delete;
    TLote_Log& operator=(const TLote_Log&) = delete;

    // The same arguments as Lanca_Log; failures raise "Erro em UtilDLL.Lanca_Log " + message.
    void Adicionar(int operacao, const QString& aplicacao, const QString& metodo, const QString& documento);
    void Gravar();
    bool Vazio() const;

private:
    int canal_;
    std::vector<UtilDLL::LinhaLog> linhas_;
};

class TLog_Auxiliar {
public:
    // `pasta` is relative to the program folder ("" for the folder itself).
    TLog_Auxiliar(const QString& nome, bool adicionaData, const QString& pasta, bool criaPasta);
    ~TLog_Auxiliar();
    TLog_Auxiliar(const TLog_Auxiliar&) = delete;
    TLog_Auxiliar& operator=(const TLog_Auxiliar&) = delete;

    void Set_Nome(const QString& nome);
    const QString& Nome() const { return nome_; }
    const QStringList& Linhas() const { return linhas_; }

    // Mode 0 only adds; modes 1 and 3 first clear the lines and add a header with the server's
    // date and time; modes 2 and 3 then save without a switch name (which saves nothing).
    void Add(const QString& linha, int modo = 0);
    // Saves the lines to <program folder>[<folder>/]<name>[_ddmmyyyy].txt, replacing the file,
    // when the switch allows. Failures raise "Erro em TLog_Auxiliar.Salvar: " + message.
    void Salvar(const QString& chave);
    // True when the switch name is not empty, "sistema.ini" of the program folder has the section
    // [Configuracao_Sistema] and the key holds "SIM" (any case, blanks ignored), is empty or is
    // missing.
    static bool Log_Habilitado(const QString& chave);

private:
    QString nome_;
    bool adicionaData_;
    QString pasta_;
    bool criaPasta_;
    QStringList linhas_;
};

namespace UtilDLL {
// Moment of an audit row: the server's date and time (whole seconds).
struct MomentoLog {
    QDate data;
    QTime hora;
};
// Where Lanca_Log takes its moment (tests fix it); by default the host's server clock.
using RelogioLog = std::function<MomentoLog(int canal, int filialFisica)>;
void SetRelogioLog(RelogioLog relogio);
// The sequence counter as when the library loads: the next row uses 1, of a block newly drawn.
void ReiniciarSequenciaLog();
}  // namespace UtilDLL
