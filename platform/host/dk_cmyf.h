#pragma once
// The host's database and services library. One MariaDB connection per process shared by five
// query channels; each channel keeps its own bound values and fully buffered result, so that one
// transaction covers every channel and a channel can be read while another runs statements.

#include <QDateTime>
#include <QString>
#include <QList>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "platform/host/Exception.h"
#include "platform/host/HostRecords.h"

// ---- host configuration (the stand-in's own entry points) ----------------------------------
// The program folder holds "dk_cmyf.ini": [Conexao] Socket, Banco, Usuario, Senha;
// [Parametros] N=value; [Sessao] Usuario, Filial; [Acessos] program=21 characters of 0/1;
// [Programas] block=0 to refuse; [Estado] N=1 for a state switch.
MRQ_EXPORT void Host_Configurar(const QString& pastaPrograma);
// Program folder in use (the host executable's folder unless configured).
MRQ_EXPORT QString Host_PastaPrograma();
// Closes the connection and forgets cached configuration (tests and shutdown).
MRQ_EXPORT void Host_Finalizar();
// Sets or replaces one host parameter in memory (tests; the host's own settings screen).
MRQ_EXPORT void Host_SetParametro(int numero, const QString& valor);
// Whoever shows failures to the user (the module's box policy); without one the plain box below,
// otherwise only the log. Answers the one it replaces.
using Host_ApresentadorErro = std::function<void(const QString& tela, const QString& mensagem,
                                                 const QString& local, const QString& classe)>;
MRQ_EXPORT Host_ApresentadorErro Host_SetApresentadorErro(Host_ApresentadorErro apresentador);
// The plain error box, set by the program that draws windows (the host program): the library
// itself has no widgets, so that the engine it serves links without them. Answers the one it
// replaces.
using Host_CaixaErro = std::function<void(const QString& titulo, const QString& texto)>;
MRQ_EXPORT Host_CaixaErro Host_SetCaixaErro(Host_CaixaErro caixa);
// A bound value: its kind (SQL_TEXTO, ...) and its text, or a number kept as such
// (Instr_SQLInteiro, Instr_SQLDecimal), whose text is made only when asked for.
struct Host_Valor {
    int tipo = 0;
    QString texto;
    std::int64_t numero = 0;  // the integer, or the decimal's count of ten-thousandths
    int casas = -1;           // -1: the value is `texto`; else the places a decimal is written with
    // The text as given, or the number's as the statement carries it.
    QString comoTexto() const;
};
// One statement as it goes to the server: the trace of the library.
struct Host_Comando {
    int canal = 0;         // query channel 1-5; 0 for the library's own (transactions, probes, warnings)
    QByteArray sql;        // as sent (UTF-8), the bound values in place
    QList<Host_Valor> ligados;  // the bound values as given, in order
    // Their texts.
    QStringList valores() const;
    qint64 momentoNs = 0;  // std::chrono::steady_clock when sent, in nanoseconds
    QString texto() const { return QString::fromUtf8(sql); }
    // A statement reads as its text (callers that only look at the text take a QString).
    operator QString() const { return texto(); }
};
// The statement trace: called with every statement just before it goes to the server (benchmarks
// record what a posting sends and replay it; tests count the statements of a posting and break
// the connection before one of them). Off when empty. Answers the one it replaces. The library's
// read of a table's columns (once per table and connection, for the check of the values a write
// stores) is no statement of the caller's: neither traced nor counted by the test switches below.
using Host_GanchoComando = std::function<void(const Host_Comando& comando)>;
MRQ_EXPORT Host_GanchoComando Host_SetGanchoComando(Host_GanchoComando gancho);
// Called with every host log line as it is logged (text, class, method): the host program follows
// what the module reported while it ran (the messages it showed, the failures it reported). Off
// when empty. Answers the one it replaces.
using Host_GanchoLog =
    std::function<void(const QString& texto, const QString& classe, const QString& metodo)>;
MRQ_EXPORT Host_GanchoLog Host_SetGanchoLog(Host_GanchoLog gancho);
// Test switch, never set by the module: the n-th statement sent from now on (counting every
// statement of the connection, its transaction statements included) fails as a server error would,
// raising the database exception with code Host_kErroSimulado; once, then the switch is off again.
// 0 switches it off. Answers what was left of the previous setting: the statements still to go
// before its failure, 0 once it failed (or when it was off).
constexpr int Host_kErroSimulado = 1105;
MRQ_EXPORT int Host_FalharComando(int n);
// Test switch, never set by the module: the n-th statement sent from now on (counted as above) is
// sent, but its answer is lost: the library drops the connection and reports it lost, as when the
// network fails at that moment. With `aposResposta` the server has run it and answered first;
// without, the connection is dropped as soon as it is sent (the server may run it or not). Once; 0
// switches it off; answers as Host_FalharComando does.
MRQ_EXPORT int Host_PerderResposta(int n, bool aposResposta = true);
// Server id of the connection in use; 0 when not connected.
MRQ_EXPORT unsigned long Host_IdConexao();

// ---- SQL text, parameters, execution and columns -------------------------------------------
enum : int {
    SQL_TEXTO = 0,
    SQL_INTEIRO = 1,
    SQL_DATA = 2,
    SQL_HORA = 3,
    SQL_DECIMAL = 4,
    SQL_NULO = 5,
    SQL_SEM_PARAMETROS = 7,
    SQL_DATAHORA = 8
};
enum : int { EXEC_ABRIR = 0, EXEC_EXECUTAR = 1, EXEC_EOF = 2, EXEC_PROXIMO = 3 };

MRQ_EXPORT void Envia_Parametro(const QString& texto, int primeiro);
MRQ_EXPORT void Instr_SQL(int canal, int primeiro, int tipo, const QString& valor);
// A number bound without a text: an integer, or a count of ten-thousandths written with `casas`
// decimal places ("." between, rounded half away from zero; more than four places add zeros).
MRQ_EXPORT void Instr_SQLInteiro(int canal, int primeiro, std::int64_t valor);
MRQ_EXPORT void Instr_SQLDecimal(int canal, int primeiro, std::int64_t dezMilesimos, int casas);
// Binds a value of any length; the flag is its 0-based position (0 starts the values anew).
MRQ_EXPORT void Instr_SQLPChar(int canal, int flag, const QString& valor);
// Mode 2 answers true when no row is current; the other modes answer false.
// A write (insert, update, replace, execute, begin not atomic) runs strict for itself alone: the
// server refuses a value its column cannot take and undoes that statement only (a transaction goes
// on): a number beyond the column's range raises "Valor fora da faixa da coluna c" (error 1264), a
// longer text "Texto maior que o campo c" (1406), a character outside Windows-1252 "Texto com
// caractere fora do Windows-1252 para o campo c: ..." (1366). The session is not strict otherwise.
MRQ_EXPORT bool Exec_SQL(int canal, int modo);
MRQ_EXPORT QString Ret_Parametro(int canal, const QString& coluna);
MRQ_EXPORT QString Ret_ParametroPChar(int canal, const QString& coluna);
// Raw bytes of a column of the current row (binary columns).
MRQ_EXPORT QByteArray Ret_ParametroBytes(int canal, const QString& coluna);
MRQ_EXPORT int Get_LastColunas_Afetadas(int canal);
MRQ_EXPORT int Get_LastColunas_Selecionadas(int canal);
MRQ_EXPORT void Cancelar_CMD_SQL(int canal);
// 0 begin, 1 commit, 2 rollback, 3 roll back a transaction left open (else nothing).
// A transaction the server undid (the connection was lost, a deadlock) stays open here: every
// statement of any channel and the commit raise its failure until the caller rolls back (2 or 3);
// only then does the library connect again.
// A commit whose connection is lost on the way (the commit's or its reply's) raises
// Host_kCommitIncerto (isCommitIncerto): the server may have committed. The transaction is over
// either way; Host_CommitGravado tells which.
MRQ_EXPORT void Iniciar_Transacao(int acao);
MRQ_EXPORT bool Em_Transacao();
// The number of the transaction open on the connection, new at every begin and when a part of it
// is undone (a rollback to a savepoint); 0 when none is open: after its commit or rollback, once
// the server undid it or ended it by itself (a table created inside it commits it), or the
// connection was lost. What a caller knows of the rows it wrote holds while the same number is
// answered: no other terminal can change them before the commit.
MRQ_EXPORT std::uint64_t Host_TransacaoAberta();
constexpr int Host_kCommitIncerto = 9013;
// After a commit that raised Host_kCommitIncerto: whether the transaction was committed. Connects
// again, waits until the server no longer runs the session that sent the commit (ending it if it
// still runs: until then its commit may still land), then runs the statement bound on channel
// `canal` as Exec_SQL's mode 0 does (a select of the transaction's own rows by their key, e.g. the
// note's header) and answers whether it found a row. Raises Host_kCommitIncerto when that session
// does not end, and the connection's failure when the server cannot be reached: the outcome then
// stays unknown, and the call may be made again later.
MRQ_EXPORT bool Host_CommitGravado(int canal);

// ---- schema probes -------------------------------------------------------------------------
MRQ_EXPORT bool isFieldExists(const QString& tabela, const QString& campo, int atualizar);
MRQ_EXPORT bool isTableExist(int canal, const QString& banco, const QString& tabela);
MRQ_EXPORT bool isDatabaseExist(int canal, const QString& banco);
MRQ_EXPORT QString Ret_Nome_Banco();
MRQ_EXPORT QString Ret_DataBase_Banco();
MRQ_EXPORT bool isZarivovdoBancoDados();

// ---- host parameters, session and rights ----------------------------------------------------
MRQ_EXPORT QString Get_Parametrizacao(int numero);
MRQ_EXPORT QString Get_ParametrizacaoPChar(int numero);
MRQ_EXPORT bool processoDiferenciadoEstado(int numero);
MRQ_EXPORT void Get_Acesso(TReg_Acesso& direitos, int sistema, const QString& programa, int opcao);
MRQ_EXPORT bool Verifica_Programa(int sistema, const QString& bloco, const TReg_ParametrosModulo& parametros);

// Server clock: 0 date and time, 1 time, 2 date.
MRQ_EXPORT QDateTime H_D_S(int canal, int filial, int oque);

// ---- replication switches ------------------------------------------------------------------
MRQ_EXPORT void SetReplic(int filial, int ligado);
MRQ_EXPORT void Force_ReplicacaoOfTrash(int ligado);

// Saves a column of the current row to a file; "" on failure, the file name on success.
MRQ_EXPORT QString Ret_BLOBcfg(int canal, const QString& coluna, const QString& arquivo);

// ---- log, errors and digests ----------------------------------------------------------------
MRQ_EXPORT void AddLogFile(const QString& texto, const QString& classe, const QString& metodo);
// The same line, held in memory until a line logged by AddLogFile, Host_ArquivoLog, a later line
// once the oldest has waited a second, 64 KB of lines or the end of the program writes it: for the progress
// lines of a routine run many times a second, which need not be on disk the moment they are logged. The order
// of lines is kept.
MRQ_EXPORT void AddLogFileAdiado(const QString& texto, const QString& classe, const QString& metodo);
// The log file's path; the lines held in memory are written first.
MRQ_EXPORT QString Host_ArquivoLog();
MRQ_EXPORT void Mostra_Erro(const QString& tela, const QString& mensagem, const QString& local,
                            const Exception* e);
MRQ_EXPORT void Mostra_Erro(const QString& tela, const QString& mensagem, const QString& local,
                            const std::exception& e);
// 3 for a duplicate key, 0 otherwise.
MRQ_EXPORT int Get_Tipo_Erro_BD(const Exception& e);
// True for a lost connection or a transaction the server undid (also once re-raised with a prefix):
// no retry loop or "log and go on" routine may absorb it.
MRQ_EXPORT bool isTransacaoPerdida(const std::exception& e);
// True for a deadlock or a lock wait time-out: another terminal held the same rows, and running the
// whole posting again may succeed.
MRQ_EXPORT bool isConflitoBloqueio(const std::exception& e);
// True for a commit whose outcome is unknown (Host_kCommitIncerto, also once re-raised with a
// prefix): neither run the posting again nor call it undone before Host_CommitGravado says.
// isTransacaoPerdida is true for it too.
MRQ_EXPORT bool isCommitIncerto(const std::exception& e);
// "" when the file exists, else a message.
MRQ_EXPORT QString CheckFile(const QString& caminho);
MRQ_EXPORT QString GetMD5File(const QString& caminho);
MRQ_EXPORT QString GetMD5Print(const QString& texto);
