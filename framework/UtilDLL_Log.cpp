#include "framework/UtilDLL_Log.h"

#include <QDir>
#include <chrono>

#include "framework/BlocoChaves.h"
#include "framework/DateUtil.h"
#include "framework/GenericException.h"
#include "framework/IniFile.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Texto.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"

struct UtilDLL::LinhaLog {
    QString tabela;
    int filial = 0;
    int filialFisica = 0;
    UtilDLL::MomentoLog momento;
    QString data;
    QString usuario;
    QString sequencia;
    QString hora;
    QString aplicacao;
    QString metodo;
    QString operacao;
    QString documento;
    bool comChave = false;

    QString chave() const {
        return QString::number(filial) + u';' + QString::number(filialFisica) + u';' + operacao + u';' +
               usuario + u';' + sequencia + u';' + data + u';' + hora + u';';
    }
};

namespace {

// The server clock, read at most once a second and carried on by this workstation's steady clock
// in between: the audit rows of one posting (many a second) cost one reading, not one each.
UtilDLL::MomentoLog relogioHost(int canal, int filialFisica) {
    using relogio = std::chrono::steady_clock;
    // The date and time of one reading (two could straddle midnight), kept apart: a date-time is
    // costly to take apart on every row.
    static QDate dataLida;
    static qint64 msLidos = 0;
    static bool lido = false;
    static relogio::time_point quando;
    static int filialLida = -1;
    const relogio::time_point agora = relogio::now();
    if (!lido || filialLida != filialFisica || agora - quando >= std::chrono::seconds(1)) {
        const QDateTime servidor = H_D_S(canal, filialFisica, 0);
        lido = servidor.isValid();
        dataLida = servidor.date();
        msLidos = servidor.time().msecsSinceStartOfDay();
        quando = agora;
        filialLida = filialFisica;
    }
    const qint64 passados = std::chrono::duration_cast<std::chrono::milliseconds>(agora - quando).count();
    const qint64 doDia = msLidos + passados;
    const QDate data = doDia < 86400000 ? dataLida : dataLida.addDays(doDia / 86400000);
    const QTime hora = QTime::fromMSecsSinceStartOfDay(static_cast<int>(doDia % 86400000));
    return {data, QTime(hora.hour(), hora.minute(), hora.second())};
}

UtilDLL::RelogioLog relogio = relogioHost;

// The process's audit-row numbers: the counter runs 1 to 999 within a block of this terminal's own.
TBlocoChaves chavesLog;

QString textoOperacao(int operacao) {
    if ((operacao >= 0 && operacao <= 9) || operacao == 11 || operacao == 12)
        return MapaLinha::textoInteiro(operacao);
    return QStringLiteral("99");
}

// Writes v with n digits, zero-padded, at p; the position after them.
char16_t* digitos(char16_t* p, int v, int n) {
    for (int k = n - 1; k >= 0; --k, v /= 10) p[k] = static_cast<char16_t>(u'0' + v % 10);
    return p + n;
}

// hhmmss, then the terminal's block (3 digits) where the milliseconds of the time once stood, and
// the counter (3 digits). Terminals took their moment apart by milliseconds and met whenever two
// wrote in the same one with the same counter value; the block keeps them apart, and a row of an
// older terminal that does hold the sequence is passed by the next counter value.
QString montaSequencia(const QTime& momento, const TBlocoChaves::Chave& chave) {
    // The time taken apart once (each of its parts would be worked out from the whole again),
    // written straight into the text.
    const int segundos = momento.isValid() ? momento.msecsSinceStartOfDay() / 1000 : -1;
    const int hora = segundos < 0 ? -1 : segundos / 3600;
    const int minuto = segundos < 0 ? -1 : segundos / 60 % 60;
    const int segundo = segundos < 0 ? -1 : segundos % 60;
    QString s(12, Qt::Uninitialized);
    char16_t* p = reinterpret_cast<char16_t*>(s.data());
    p = digitos(digitos(digitos(p, hora, 2), minuto, 2), segundo, 2);
    digitos(digitos(p, static_cast<int>(chave.bloco % 1000), 3), chave.numero, 3);
    return s;
}

// The rows of a step share their date: its text is made once.
const QString& textoDataLog(QDate data) {
    static QDate ultima;
    static QString texto;
    if (data != ultima) {
        texto = DateUtil::textoData(data);
        ultima = data;
    }
    return texto;
}

// Likewise their time, to the second.
const QString& textoHoraLog(QTime hora) {
    static QTime ultima;
    static QString texto;
    if (texto.isEmpty() || hora != ultima) {
        texto = DateUtil::textoHora(hora);
        ultima = hora;
    }
    return texto;
}

void logaInicio() {
    AddLogFileAdiado(QStringLiteral("INICIO - Lanca_Log"), QStringLiteral("Lanca_Log"),
                     QStringLiteral("Lanca_Log"));
}

void logaFim() {
    AddLogFileAdiado(QStringLiteral("FIM - Lanca_Log"), QStringLiteral("Lanca_Log"),
                     QStringLiteral("Lanca_Log"));
}

// "insert into T (...) values (...)[, (...)]" for n rows; each row's placeholders numbered apart
// after the first, which keeps the names the routine has always sent. Kept per table and count.
const QString& textoInsert(bool comChave, std::size_t n) {
    static std::vector<QString> textos[2];
    std::vector<QString>& deste = textos[comChave ? 1 : 0];
    if (deste.size() <= n) deste.resize(n + 1);
    QString& sql = deste[n];
    if (!sql.isEmpty()) return sql;
    sql = QStringLiteral("insert into ") + (comChave ? QStringLiteral("scflog2") : QStringLiteral("scflog")) +
          QStringLiteral(" (LOG_FG, LOG_FG_FIS, LOG_DATA, LOG_USUARIO, LOG_SEQ, LOG_HORA, ") +
          QStringLiteral(" LOG_APP, LOG_METODO, LOG_OPERACAO, LOG_DOCUMENTO");
    if (comChave) sql += QStringLiteral(" , LOG_KEY");
    sql += QStringLiteral(" ) values ");
    for (std::size_t i = 0; i < n; ++i) {
        const QString k = i == 0 ? QString() : QString::number(i);
        if (i > 0) sql += QStringLiteral(", ");
        sql +=
            QStringLiteral("(:FG%1,:FG_FIS%1,:Data%1,:Usr%1,:Seq%1,:Hora%1,:app%1,:metodo%1,:Oper%1,:Doc%1")
                .arg(k);
        if (comChave) sql += QStringLiteral(" , :LOG_KEY%1").arg(k);
        sql += QStringLiteral(" )");
    }
    return sql;
}

void ligaValores(int canal, const UtilDLL::LinhaLog& l, bool primeira) {
    Instr_SQLInteiro(canal, primeira ? 1 : 0, l.filial);
    Instr_SQLInteiro(canal, 0, l.filialFisica);
    Instr_SQL(canal, 0, SQL_DATA, l.data);
    Instr_SQL(canal, 0, SQL_TEXTO, l.usuario);
    Instr_SQL(canal, 0, SQL_TEXTO, l.sequencia);
    Instr_SQL(canal, 0, SQL_TEXTO, l.hora);
    Instr_SQL(canal, 0, SQL_TEXTO, l.aplicacao);
    Instr_SQL(canal, 0, SQL_TEXTO, l.metodo);
    Instr_SQL(canal, 0, SQL_INTEIRO, l.operacao);
    Instr_SQL(canal, 0, SQL_TEXTO, l.documento);
    if (l.comChave) Instr_SQL(canal, 0, SQL_TEXTO, l.chave());
}

// Inserts the `n` rows at `linhas` (all of one table) by one statement; the number of rows the
// server reports.
int insere(int canal, const UtilDLL::LinhaLog* linhas, std::size_t n) {
    Envia_SQL(textoInsert(linhas[0].comChave, n));
    for (std::size_t i = 0; i < n; ++i) ligaValores(canal, linhas[i], i == 0);
    Exec_SQL(canal, EXEC_EXECUTAR);
    return Get_LastColunas_Afetadas(canal);
}

bool transacaoEmRisco(const Exception& e) {
    // The transaction is gone (lost connection, deadlock): trying again would write outside it.
    // A lock wait goes to the posting run, which tries the whole posting again.
    return isTransacaoPerdida(e) || isConflitoBloqueio(e);
}

// The row's moment (server clock) and its sequence with the next counter value.
void marcaMomento(int canal, UtilDLL::LinhaLog& l) {
    l.momento = relogio(canal, l.filialFisica);
    l.sequencia = montaSequencia(l.momento.hora, chavesLog.Proxima(canal));
    l.data = textoDataLog(l.momento.data);
    l.hora = textoHoraLog(l.momento.hora);
}

// Writes one row, trying again a bounded number of times: a missing table or a lasting server
// failure must not hold the screen forever.
void gravaUma(int canal, UtilDLL::LinhaLog& l) {
    QString ultimaFalha;
    bool emUso = false;
    for (int tentativa = 0; tentativa < kTentativasLanca_Log; ++tentativa) {
        try {
            // A row (of a terminal that still keys by the milliseconds) holds this sequence: the next
            // counter value, same time. No lookup decides it: the clashing row may be committed after
            // this transaction's snapshot and so invisible to it.
            if (emUso) l.sequencia = montaSequencia(l.momento.hora, chavesLog.Proxima(canal));
            emUso = false;
            if (insere(canal, &l, 1) > 0) {
                logaFim();
                return;
            }
            ultimaFalha = QStringLiteral("nenhuma linha gravada em ") + l.tabela;
        } catch (const Exception& e) {
            if (transacaoEmRisco(e)) throw;
            ultimaFalha = e.Message();
            emUso = Get_Tipo_Erro_BD(e) == 3;
            if (!emUso)
                AddLogFile(QStringLiteral("Erro: ") + ultimaFalha, QStringLiteral("Lanca_Log"), QString());
        }
    }
    throw Exception(QStringLiteral("Erro em UtilDLL.Lanca_Log ") + ultimaFalha);
}

QString programa(const QString& relativo) {
    QString pasta = Host_PastaPrograma();
    if (!pasta.endsWith(u'/')) pasta += u'/';
    return pasta + relativo;
}

}  // namespace

void UtilDLL::SetRelogioLog(RelogioLog r) {
    relogio = r ? std::move(r) : RelogioLog(relogioHost);
}

void UtilDLL::ReiniciarSequenciaLog() {
    chavesLog.Reiniciar();
}

void Lanca_Log(int canal, int operacao, const QString& aplicacao, const QString& metodo,
               const QString& documento) {
    TLote_Log lote(canal);
    lote.Adicionar(operacao, aplicacao, metodo, documento);
    lote.Gravar();
}

TLote_Log::TLote_Log(int canal) : canal_(canal) {}

TLote_Log::~TLote_Log() = default;

bool TLote_Log::Vazio() const {
    return linhas_.empty();
}

void TLote_Log::Adicionar(int operacao, const QString& aplicacao, const QString& metodo,
                          const QString& documento) {
    logaInicio();
    UtilDLL::LinhaLog l;
    Protege_ComPrefixo(QStringLiteral("Erro em UtilDLL.Lanca_Log "), [&] {
        l.filial = ParametrosHost::FilialLogada();
        l.filialFisica = ParametrosHost::FilialFisica();
        marcaMomento(canal_, l);
        l.comChave = ParametrosHost::Texto(ParametroHost::LogComChave).trimmed() == u"1";
        l.tabela = l.comChave ? QStringLiteral("scflog2") : QStringLiteral("scflog");
        l.operacao = textoOperacao(operacao);
        l.usuario = ParametrosHost::UsuarioLogado().left(10);
        l.aplicacao = aplicacao;
        l.metodo = metodo.left(30);
        l.documento = documento.left(255);
        if (operacao == 12)
            AddLogFile(QStringLiteral("Lanca_Log - ABUSO TECLADO:[FG]:") + QString::number(l.filial) +
                           QStringLiteral("[FG FIS]:") + QString::number(l.filialFisica) +
                           QStringLiteral("[USER]:") + l.usuario + QStringLiteral("[DATA]:") + l.data +
                           QStringLiteral("[HORA]:") + l.hora + QStringLiteral("[OPERACAO]:") + l.operacao +
                           QStringLiteral("[SEQ]:") + l.sequencia + QStringLiteral("[APP]:") + aplicacao +
                           QStringLiteral("[METODO]:") + l.metodo + QStringLiteral("[DOCTO]:") + l.documento,
                       aplicacao, QString());
    });
    // A switch of table between two rows: the rows so far go first, to the table they were made for.
    if (!linhas_.empty() && linhas_.front().comChave != l.comChave) Gravar();
    if (linhas_.capacity() == 0) linhas_.reserve(2);  // a stock posting adds two
    linhas_.push_back(std::move(l));
}

void TLote_Log::Gravar() {
    if (linhas_.empty()) return;
    std::vector<UtilDLL::LinhaLog> linhas;
    linhas.swap(linhas_);
    if (linhas.size() > 1) {
        try {
            if (insere(canal_, linhas.data(), linhas.size()) > 0) {  // a plain insert writes all its rows or none
                for (std::size_t i = 0; i < linhas.size(); ++i) logaFim();
                return;
            }
        } catch (const Exception& e) {
            if (transacaoEmRisco(e)) throw;
            // Nothing of the statement stays: each row then goes as Lanca_Log sends it, which
            // tells a sequence held by another terminal from any other failure.
            if (Get_Tipo_Erro_BD(e) != 3)
                AddLogFile(QStringLiteral("Erro: ") + e.Message(), QStringLiteral("Lanca_Log"), QString());
        }
    }
    for (UtilDLL::LinhaLog& l : linhas) gravaUma(canal_, l);
}

// ---- TLog_Auxiliar -------------------------------------------------------------------------

TLog_Auxiliar::TLog_Auxiliar(const QString& nome, bool adicionaData, const QString& pasta, bool criaPasta)
    : nome_(nome.left(255)), adicionaData_(adicionaData), pasta_(pasta.left(255)), criaPasta_(criaPasta) {}

TLog_Auxiliar::~TLog_Auxiliar() = default;

void TLog_Auxiliar::Set_Nome(const QString& nome) {
    nome_ = nome.left(255);
}

void TLog_Auxiliar::Add(const QString& linha, int modo) {
    if (modo == 1 || modo == 3) {
        linhas_.clear();
        const int filial = ParametrosHost::FilialFisica();
        const QDateTime agora = H_D_S(1, filial, 0);
        linhas_.append(DateUtil::textoData(agora.date()) + QStringLiteral(" - ") +
                       DateUtil::textoHora(agora.time()));
    }
    linhas_.append(linha);
    if (modo == 2 || modo == 3) Salvar(QString());
}

void TLog_Auxiliar::Salvar(const QString& chave) {
    Protege_ComPrefixo(QStringLiteral("Erro em TLog_Auxiliar.Salvar: "), [&] {
        if (!Log_Habilitado(chave)) return;
        // Folders given the Windows way ("logs\") are the same folders here.
        QString pasta = programa(QString());
        if (!pasta_.isEmpty()) pasta += QString(pasta_).replace(u'\\', u'/') + u'/';
        if (!QDir(pasta).exists()) {
            if (!criaPasta_) throw Exception(QStringLiteral("Pasta não encontrada ") + pasta);
            if (!QDir().mkpath(pasta))
                throw Exception(QStringLiteral("Não foi possível criar pasta ") + pasta);
        }
        QString nome = nome_;
        if (adicionaData_)
            nome += u'_' +
                    Filtra_Numeros(DateUtil::textoData(H_D_S(1, ParametrosHost::FilialFisica(), 0).date()));
        const QString arquivo = pasta + nome + QStringLiteral(".txt");
        if (!Grava_Arquivo_Texto(arquivo, linhas_))
            throw Exception(QStringLiteral("Não foi possível gravar ") + arquivo);
    });
}

bool TLog_Auxiliar::Log_Habilitado(const QString& chave) {
    if (chave.isEmpty()) return false;
    const TIniFile ini(programa(QStringLiteral("sistema.ini")));
    const QString secao = QStringLiteral("Configuracao_Sistema");
    if (!ini.SectionExists(secao)) return false;
    const QString valor = ini.ReadString(secao, chave, QString()).trimmed();
    return valor.isEmpty() || valor.compare(QStringLiteral("SIM"), Qt::CaseInsensitive) == 0;
}
