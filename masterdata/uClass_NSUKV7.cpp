/*
 * Issues and records the NSUs of the KV7 integration and queues the pendencies that name them.
 * AddPendence drives the flow. GetNSU either reads an NSU already held for the key, or has
 * GetEncodedNSU build one that is checked to be free and then stored. ConfirmaNSU rechecks the NSU
 * for two operations, and InserePendencia writes the nsu_pendence row. Operations listed in
 * kDocumentos keep the NSU in a column of the document row, which is reached through the callers'
 * column=value conditions turned into bound parameters; the rest keep it in a key table, found by
 * the id from GetKeyID. Host parameters read once in the constructor decide which operations are
 * skipped and which use a key table of their own.
 */
#include "masterdata/uClass_NSUKV7.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>

#include "framework/DateUtil.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Chaves.h"
#include "framework/UtilDLL_Log.h"
#include "framework/UtilDLL_Texto.h"
#include "platform/host/dk_cmyf.h"

namespace {

// Wraps both sides in commas so only whole items match: with lista "1018,1036", code 1036 matches
// ",1036," but code 103 does not.
bool contemCodigo(const QString& lista, int codigo) {
    return (u',' + lista + u',').contains(u',' + QString::number(codigo) + u',');
}

// Where a document operation keeps its NSU, and how its read statement closes.
struct DocumentoKV7 {
    int operacao;
    const char* tabela;
    const char* coluna;
    // Appended after the callers' conditions when GetNSU_Documento reads the NSU; the SAT entry
    // also treats a stored 0 as absent.
    const char* fechoLeitura;
};

// Searched linearly by documentoDe; an operation missing here is a key-table operation. Both
// complementary NF-e operations point at the same column of nfecompl1.
constexpr DocumentoKV7 kDocumentos[] = {
    {kOperacaoKV7ECF, "scfecfc", "ECF_NSU_KV7", " and ECF_NSU_KV7 is not null"},
    {kOperacaoKV7NFCe, "nfcelct", "lct_nsu_kv7", " and lct_nsu_kv7 is not null"},
    {kOperacaoKV7GNRE, "estlctgnre", "lct_nsu_kv7", " and lct_nsu_kv7 is not null"},
    {kOperacaoKV7Cliente, "cadcli", "cli_nsu_kv7", " and cli_nsu_kv7 is not null"},
    {kOperacaoKV7SAT, "satlct", "lct_nsu_kv7", " and lct_nsu_kv7 is not null and lct_nsu_kv7 <> 0"},
    {kOperacaoKV7NFeCompl, "nfecompl1", "nfe_nsu_kv7", " and nfe_nsu_kv7 is not null"},
    {kOperacaoKV7NFeComplOutra, "nfecompl1", "nfe_nsu_kv7", " and nfe_nsu_kv7 is not null"},
};

// Returns null for any operation not in kDocumentos; the document methods dereference the result
// directly, so they must only receive operations for which isOperacaoDocumento is true.
const DocumentoKV7* documentoDe(int operacao) {
    for (const auto& d : kDocumentos)
        if (d.operacao == operacao) return &d;
    return nullptr;
}

// Builds the name Protege reports: prefix "GetNSU_" and operation 35 give "GetNSU_1036". An
// operation outside 0 to 46 throws here, while the argument is built, before the guarded body
// runs.
QString nomeMetodo(const char* prefixo, int operacao) {
    return QString::fromLatin1(prefixo) + QString::number(TClass_NSU_KV7::GetNumByOperation(operacao));
}

// "cli_codigo=12" pairs as a bound condition: the callers write them, but nothing of theirs is
// pasted into the statement.
QString condicaoLigada(const QStringList& valores, QStringList& ligados) {
    // A column name, "=", then the rest with surrounding blanks dropped; any other form, such as
    // another operator or an expression, is rejected with an exception.
    static const QRegularExpression par(QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*=\\s*(.*?)\\s*$"));
    QStringList partes;
    for (const QString& v : valores) {
        const auto m = par.match(v);
        if (!m.hasMatch()) throw Exception(QStringLiteral("Condição inválida: ") + v);
        QString valor = m.captured(2);
        if (valor.size() >= 2 && (valor.startsWith(u'"') || valor.startsWith(u'\'')) &&
            valor.back() == valor.front())
            valor = valor.mid(1, valor.size() - 2);
        // Each column gets a placeholder numbered by its position in ligados: {"cli_codigo=12",
        // "cli_fg='3'"} yields "cli_codigo=:v0 and cli_fg=:v1" with ligados {"12", "3"}. Only a
        // matching pair of outer quotes is removed.
        partes << m.captured(1) + QStringLiteral("=:v") + QString::number(ligados.size());
        ligados << valor;
    }
    // An empty list throws, so no update or read built from it runs without a where clause.
    if (partes.isEmpty()) throw Exception(QStringLiteral("Condição da pendência não informada"));
    return partes.join(QStringLiteral(" and "));
}

// Adds the values as text in ligados order; anything whose placeholder comes earlier in the
// statement must be added first, as GetNewNSU_Documento does with :nsu.
void ligar(MapaLinha::Valores& valores, const QStringList& ligados) {
    for (const QString& v : ligados) valores.texto(v);
}

// Opens a binding on the channel for statements whose only parameters are the condition's values.
void ligar(int canal, const QStringList& ligados) {
    MapaLinha::Valores valores(canal);
    ligar(valores, ligados);
}

}  // namespace

bool isIntegracaoKV7Ativa() {
    return ParametrosHost::Ligado(ParametroHost::IntegracaoKV7);
}

// The computer hash and the host parameters are read once here; later changes to those parameters
// are not seen by this instance.
TClass_NSU_KV7::TClass_NSU_KV7(int canal) : TClass_Base(canal, QStringLiteral("TClass_NSU_KV7")) {
    hashComputador_ = Hash_Texto(Nome_Computador());
    filial_ = ParametrosHost::FilialFisica();
    ignoradas_ = ParametrosHost::Texto(ParametroHost::OperacoesKV7Ignoradas);
    tabelasProprias_ = ParametrosHost::Texto(ParametroHost::OperacoesKV7TabelaPropria);
}

// Maps operations 0 to 46 onto codes 1001 to 1047, so 42 gives 1043. Every method that takes an
// operation passes through here, so an unknown operation raises.
int TClass_NSU_KV7::GetNumByOperation(int operacao) {
    if (operacao < 0 || operacao > 46)
        throw Exception(QStringLiteral("Erro em \"GetNumByOperation\": Operação não reconhecida"));
    return 1001 + operacao;
}

QString TClass_NSU_KV7::GetKeyID(int operacao, const QStringList& valores) {
    // Sorting the whole "column=value" strings without case makes the id independent of the
    // caller's order: {"lct_tipo=5", "lct_fg=1"} for operation 20 gives "1021|1|5|".
    QStringList ordenados = valores;
    std::sort(ordenados.begin(), ordenados.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QString id = Alinha_Str(QString::number(GetNumByOperation(operacao)), 4, false) + u'|';
    for (const QString& v : ordenados) {
        // Takes the text after the first '='; an entry with no '=' is kept whole because indexOf
        // returns -1. Only double quotes are stripped, one from each end, each end tested on its
        // own.
        QString valor = v.mid(v.indexOf(u'=') + 1);
        if (valor.startsWith(u'"')) valor.remove(0, 1);
        if (valor.endsWith(u'"')) valor.chop(1);
        id += valor + u'|';
    }
    // Cut to 255 characters, so two keys that differ only past that point share one id.
    return id.left(255);
}

QString TClass_NSU_KV7::GetInfoKey(const QStringList& valores) {
    QString info;
    // Kept in the caller's order and cut to 255 characters; lookups in this class go by ntk_id,
    // never by this text.
    for (const QString& v : valores) info += u'<' + v + u'>';
    return info.left(255);
}

QString TClass_NSU_KV7::GetTabelaKey(int operacao) const {
    const int codigo = GetNumByOperation(operacao);
    // With tabelasProprias_ "1036,1043", operation 42 (code 1043) uses nsu_to_key_1043; a code not
    // in the list uses nsu_to_key.
    return contemCodigo(tabelasProprias_, codigo) ? QStringLiteral("nsu_to_key_%1").arg(codigo)
                                                  : QStringLiteral("nsu_to_key");
}

bool TClass_NSU_KV7::isOperacaoIgnorada(int operacao) const {
    return contemCodigo(ignoradas_, GetNumByOperation(operacao));
}

QString TClass_NSU_KV7::GetEncodedNSU(int operacao) {
    return Protege(QStringLiteral("GetEncodedNSU"), [&] {
        // The screen keeps painting while a posting generates its NSUs.
        if (QCoreApplication::instance()) QCoreApplication::processEvents();
        // Date and time come from two separate H_D_S calls for the branch, and the milliseconds
        // from the local clock, so two calls within the same second still differ when their
        // milliseconds do.
        const QDate data = H_D_S(Canal(), filial_, 2).date();
        const QTime hora = H_D_S(Canal(), filial_, 1).time();
        const int ms = QTime::currentTime().msec();
        const auto parte = [](qint64 v, int largura) {
            return Alinha_Str(QString::number(v), largura, false);
        };
        // The field widths 2+2+2+4+2+2+2+2+3+3 add up to 24 digits; for operation 20 the operation
        // part is 1021 % 100 = 21.
        return parte(data.year() - 2000, 2) + parte(data.month(), 2) + parte(data.day(), 2) +
               parte(hashComputador_ % 10000, 4) + parte(GetNumByOperation(operacao) % 100, 2) +
               parte(hora.hour(), 2) + parte(hora.minute(), 2) + parte(hora.second(), 2) +
               parte(ms % 1000, 3) + parte(filial_, 3);
    });
}

void TClass_NSU_KV7::GetNewNSU(int operacao, const QStringList& valores, QString& nsu) {
    Protege(QStringLiteral("GetNewNSU"), [&] {
        const int c = Canal();
        const QString tabela = GetTabelaKey(operacao);
        // Regenerates until the NSU is absent from the key table; the 50 ms pause moves the
        // millisecond field, so the next try gives a different value.
        for (;;) {
            nsu = GetEncodedNSU(operacao);
            Envia_SQL(QStringLiteral("select ntk_nsu from ") + tabela +
                      QStringLiteral(" where ntk_nsu=:nsu"));
            MapaLinha::Valores(c).add(SQL_TEXTO, nsu);
            Exec_SQL(c, EXEC_ABRIR);
            if (Exec_SQL(c, EXEC_EOF)) break;
            QThread::msleep(50);
        }
        // The key row ties the NSU to the operation code and to GetKeyID's id, which
        // LeNSUdaTabelaKey later looks up.
        Envia_SQL(QStringLiteral("insert into ") + tabela +
                  QStringLiteral(" (ntk_nsu, ntk_operation, ntk_info_key, ntk_id)  values (:nsu, :operation, "
                                 ":infokey, :idfind)"));
        MapaLinha::Valores ligacao(c);
        ligacao.add(SQL_TEXTO, nsu);
        ligacao.add(SQL_INTEIRO, QString::number(GetNumByOperation(operacao)));
        ligacao.add(SQL_TEXTO, GetInfoKey(valores));
        ligacao.add(SQL_TEXTO, GetKeyID(operacao, valores));
        Exec_SQL(c, EXEC_EXECUTAR);
    });
}

bool TClass_NSU_KV7::isOperacaoDocumento(int operacao) {
    return documentoDe(operacao) != nullptr;
}

bool TClass_NSU_KV7::NSUGravado(const QString& tabela, const QString& coluna, const QString& nsu) {
    const int aux = Get_TabelaAux();
    // The columns are decimal(24,0): the number is bound unquoted so that all 24 digits compare.
    Envia_SQL(QStringLiteral("select ") + coluna + QStringLiteral(" from ") + tabela +
              QStringLiteral(" where ") + coluna + QStringLiteral(" = :nsu"));
    MapaLinha::Valores(aux).add(SQL_DECIMAL, nsu);
    Exec_SQL(aux, EXEC_ABRIR);
    return !Exec_SQL(aux, EXEC_EOF);
}

QString TClass_NSU_KV7::NovoNSULivre(int operacao, const QString& tabela, const QString& coluna,
                                     int esperaMs) {
    // No retry limit: it loops until a free value appears, waiting esperaMs between tries so the
    // time fields move on.
    for (;;) {
        const QString nsu = GetEncodedNSU(operacao);
        if (!NSUGravado(tabela, coluna, nsu)) return nsu;
        QThread::msleep(esperaMs);
    }
}

QString TClass_NSU_KV7::GetNewNSU_Documento(int operacao, const QStringList& valores) {
    return Protege(nomeMetodo("GetNewNSU_", operacao), [&] {
        const DocumentoKV7& d = *documentoDe(operacao);
        const QString tabela = QString::fromLatin1(d.tabela);
        const QString coluna = QString::fromLatin1(d.coluna);
        // Checked against the document column itself, not the key table, with a 5 ms wait between
        // tries.
        const QString nsu = NovoNSULivre(operacao, tabela, coluna, 5);
        // The customer NSU is returned without being stored, because GetNSU_Documento writes it
        // into cadcli. This is why GetNewNSU_1043 can pass no conditions, which condicaoLigada
        // would reject.
        if (operacao == kOperacaoKV7Cliente) return nsu;
        QStringList ligados;
        const QString onde = condicaoLigada(valores, ligados);
        const int c = Canal();
        // Every row the conditions match gets the same NSU; :nsu is bound first because its
        // placeholder comes before the condition's.
        Envia_SQL(QStringLiteral("update ") + tabela + QStringLiteral(" set ") + coluna +
                  QStringLiteral("=:nsu where ") + onde);
        MapaLinha::Valores valoresNSU(c);
        valoresNSU.add(SQL_DECIMAL, nsu);
        ligar(valoresNSU, ligados);
        Exec_SQL(c, EXEC_EXECUTAR);
        return nsu;
    });
}

// The SAT row has an NSU only once it carries its CF-e key.
static bool temChaveCFe(int canal, const QString& onde, const QStringList& ligados) {
    // Runs on the caller's channel, so it must finish before GetNSU_Documento sends its own read
    // on that channel.
    Envia_SQL(QStringLiteral("select lct_chave_cfe from satlct where ") + onde);
    ligar(canal, ligados);
    Exec_SQL(canal, EXEC_ABRIR);
    return !Exec_SQL(canal, EXEC_EOF) &&
           !LeituraCampos::TextoLongo(canal, QStringLiteral("lct_chave_cfe")).trimmed().isEmpty();
}

void TClass_NSU_KV7::GetNSU_Documento(int operacao, const QStringList& valores, QString& nsu,
                                      QString& status) {
    Protege(nomeMetodo("GetNSU_", operacao), [&] {
        // Stays at the error default until the last line, so a thrown error leaves it set; only
        // the SAT branch returns early with a different status.
        status = Status::kErroDefault;
        const DocumentoKV7& d = *documentoDe(operacao);
        const QString coluna = QString::fromLatin1(d.coluna);
        const int c = Canal();
        QStringList ligados;
        const QString onde = condicaoLigada(valores, ligados);
        // A SAT row with an empty or missing CF-e key gives kNoMsg and no NSU, which AddPendence
        // turns into an empty status.
        if (operacao == kOperacaoKV7SAT && !temChaveCFe(c, onde, ligados)) {
            status = Status::kNoMsg;
            return;
        }
        // The cast makes the 24-digit decimal come back as text for TextoLongo.
        Envia_SQL(QStringLiteral("select cast(") + coluna + QStringLiteral(" as char) as ") + coluna +
                  QStringLiteral(" from ") + QString::fromLatin1(d.tabela) + QStringLiteral(" where ") +
                  onde + QString::fromLatin1(d.fechoLeitura));
        ligar(c, ligados);
        Exec_SQL(c, EXEC_ABRIR);
        // If no row matches with a stored NSU (for SAT, with one other than 0), a new NSU is made;
        // GetNewNSU_Documento writes it to the row for every operation except the customer.
        nsu = Exec_SQL(c, EXEC_EOF) ? GetNewNSU_Documento(operacao, valores)
                                    : LeituraCampos::TextoLongo(c, coluna);
        // The customer row is written whether its NSU was read or just created.
        if (operacao == kOperacaoKV7Cliente) {
            Envia_SQL(QStringLiteral("update cadcli set cli_nsu_kv7=:nsu where ") + onde);
            MapaLinha::Valores valoresNSU(c);
            valoresNSU.add(SQL_DECIMAL, nsu);
            ligar(valoresNSU, ligados);
            Exec_SQL(c, EXEC_EXECUTAR);
        }
        status.clear();
    });
}

bool TClass_NSU_KV7::hasNSU_Documento(int operacao, const QStringList& valores) {
    return Protege(nomeMetodo("hasNSU_", operacao), [&] {
        // Tests only for a non-null column, without the fechoLeitura clause, so a SAT row holding
        // 0 counts as having an NSU.
        const DocumentoKV7& d = *documentoDe(operacao);
        const QString coluna = QString::fromLatin1(d.coluna);
        const int c = Canal();
        QStringList ligados;
        Envia_SQL(QStringLiteral("select ") + coluna + QStringLiteral(" from ") +
                  QString::fromLatin1(d.tabela) + QStringLiteral(" where ") +
                  condicaoLigada(valores, ligados) + QStringLiteral(" and ") + coluna +
                  QStringLiteral(" is not null"));
        ligar(c, ligados);
        Exec_SQL(c, EXEC_ABRIR);
        return !Exec_SQL(c, EXEC_EOF);
    });
}

// Fixed-operation wrappers: each name carries the code, 1001 plus the operation it passes.
void TClass_NSU_KV7::GetNSU_1036(const QStringList& v, QString& nsu, QString& s) {
    GetNSU_Documento(35, v, nsu, s);
}
void TClass_NSU_KV7::GetNSU_1039(const QStringList& v, QString& nsu, QString& s) {
    GetNSU_Documento(38, v, nsu, s);
}
void TClass_NSU_KV7::GetNSU_1041(const QStringList& v, QString& nsu, QString& s) {
    GetNSU_Documento(40, v, nsu, s);
}
void TClass_NSU_KV7::GetNSU_1043(const QStringList& v, QString& nsu, QString& s) {
    GetNSU_Documento(42, v, nsu, s);
}
void TClass_NSU_KV7::GetNSU_1044(const QStringList& v, QString& nsu, QString& s) {
    GetNSU_Documento(43, v, nsu, s);
}
void TClass_NSU_KV7::GetNSU_1046(const QStringList& v, QString& nsu, QString& s) {
    GetNSU_Documento(45, v, nsu, s);
}
void TClass_NSU_KV7::GetNSU_1047(const QStringList& v, QString& nsu, QString& s) {
    GetNSU_Documento(46, v, nsu, s);
}
QString TClass_NSU_KV7::GetNewNSU_1036(const QStringList& v) {
    return GetNewNSU_Documento(35, v);
}
QString TClass_NSU_KV7::GetNewNSU_1039(const QStringList& v) {
    return GetNewNSU_Documento(38, v);
}
QString TClass_NSU_KV7::GetNewNSU_1041(const QStringList& v) {
    return GetNewNSU_Documento(40, v);
}
QString TClass_NSU_KV7::GetNewNSU_1043() {
    return GetNewNSU_Documento(42, {});
}
QString TClass_NSU_KV7::GetNewNSU_1044(const QStringList& v) {
    return GetNewNSU_Documento(43, v);
}
QString TClass_NSU_KV7::GetNewNSU_1046(const QStringList& v) {
    return GetNewNSU_Documento(45, v);
}
QString TClass_NSU_KV7::GetNewNSU_1047(const QStringList& v) {
    return GetNewNSU_Documento(46, v);
}
bool TClass_NSU_KV7::hasNSU_1036(const QStringList& v) {
    return hasNSU_Documento(35, v);
}
bool TClass_NSU_KV7::hasNSU_1039(const QStringList& v) {
    return hasNSU_Documento(38, v);
}
bool TClass_NSU_KV7::hasNSU_1041(const QStringList& v) {
    return hasNSU_Documento(40, v);
}
bool TClass_NSU_KV7::hasNSU_1043(const QStringList& v) {
    return hasNSU_Documento(42, v);
}
bool TClass_NSU_KV7::hasNSU_1044(const QStringList& v) {
    return hasNSU_Documento(43, v);
}

// Looks the NSU up by the key id on Canal(); returns false when the operation's key table has no
// row for these values.
bool TClass_NSU_KV7::LeNSUdaTabelaKey(int operacao, const QStringList& valores, QString& nsu) {
    const int c = Canal();
    Envia_SQL(QStringLiteral("select ntk_nsu from ") + GetTabelaKey(operacao) +
              QStringLiteral(" where ntk_id=:idkey"));
    MapaLinha::Valores(c).add(SQL_TEXTO, GetKeyID(operacao, valores));
    Exec_SQL(c, EXEC_ABRIR);
    if (Exec_SQL(c, EXEC_EOF)) return false;
    nsu = LeituraCampos::TextoLongo(c, QStringLiteral("ntk_nsu"));
    return true;
}

void TClass_NSU_KV7::GetNSU(int operacao, const QStringList& valores, QString& nsu, QString& status) {
    Protege(QStringLiteral("GetNSU"), [&] {
        // GetNSU_Documento sets status itself; the key-table path clears it only after a read or a
        // new key row has succeeded.
        status = Status::kErroDefault;
        if (isOperacaoDocumento(operacao)) {
            GetNSU_Documento(operacao, valores, nsu, status);
            return;
        }
        if (!LeNSUdaTabelaKey(operacao, valores, nsu)) GetNewNSU(operacao, valores, nsu);
        status.clear();
    });
}

bool TClass_NSU_KV7::hasNSU(int operacao, const QStringList& valores) {
    return Protege(QStringLiteral("hasNSU"), [&] {
        // The complementary NF-e rows are tested in their own row too: their NSU is stored nowhere else.
        if (isOperacaoDocumento(operacao)) return hasNSU_Documento(operacao, valores);
        QString nsu;
        return LeNSUdaTabelaKey(operacao, valores, nsu);
    });
}

bool TClass_NSU_KV7::NSUNaTabelaKey(int operacao, const QString& nsu) {
    const int aux = Get_TabelaAux();
    // The key table of the operation: with its own table the key row is never in nsu_to_key.
    Envia_SQL(QStringLiteral("select * from ") + GetTabelaKey(operacao) +
              QStringLiteral(" where ntk_nsu = :nsu "));
    MapaLinha::Valores(aux).add(SQL_TEXTO, nsu);
    Exec_SQL(aux, EXEC_ABRIR);
    return !Exec_SQL(aux, EXEC_EOF);
}

// The 1018 key and the customer row must hold the NSU before a pendency names it; every other
// operation is taken as it is.
bool TClass_NSU_KV7::ConfirmaNSU(int operacao, const QString& nsu) {
    if (operacao == kOperacaoKV7Confirmada) return NSUNaTabelaKey(operacao, nsu);
    if (operacao == kOperacaoKV7Cliente)
        return NSUGravado(QStringLiteral("cadcli"), QStringLiteral("cli_nsu_kv7"), nsu);
    return true;
}

void TClass_NSU_KV7::InserePendencia(int operacao, const QString& nsu) {
    // The date and time are taken before the duplicate check. An NSU already in nsu_pendence is
    // left as it is, so queuing the same key twice writes one row.
    const QDate data = H_D_S(Canal(), filial_, 2).date();
    const QTime hora = H_D_S(Canal(), filial_, 1).time();
    const int c = Canal();
    Envia_SQL(QStringLiteral("select np_nsu from nsu_pendence where np_nsu = :nsu"));
    MapaLinha::Valores(c).add(SQL_TEXTO, nsu);
    Exec_SQL(c, EXEC_ABRIR);
    if (!Exec_SQL(c, EXEC_EOF)) return;
    Envia_SQL(
        QStringLiteral("insert into nsu_pendence (np_nsu, np_operation, np_date,"
                       "                          np_time, np_id_branch, np_status)"
                       " values (:nsu, :operation, :data, :hora, :filial, :status)"));
    MapaLinha::Valores ligacao(c);
    ligacao.add(SQL_TEXTO, nsu);
    ligacao.add(SQL_INTEIRO, QString::number(GetNumByOperation(operacao)));
    ligacao.add(SQL_DATA, DateUtil::textoData(data));
    ligacao.add(SQL_HORA, DateUtil::textoHora(hora));
    ligacao.add(SQL_INTEIRO, QString::number(filial_));
    // New pendencies start with status 0.
    ligacao.add(SQL_INTEIRO, QStringLiteral("0"));
    Exec_SQL(c, EXEC_EXECUTAR);
}

void TClass_NSU_KV7::AddPendence(int operacao, const QStringList& valores, QString& status) {
    // passo names the last step reached and is appended directly to "AddPendence" in the re-raised
    // error, giving for example "AddPendenceIra obter NSU".
    QString passo = QStringLiteral("Inicio");
    try {
        status = Status::kErroDefault;
        if (isOperacaoIgnorada(operacao)) {
            status.clear();
            return;
        }
        QString nsu;
        // Up to three tries; each one calls GetNSU again, which reads the stored NSU or makes a
        // new one before ConfirmaNSU checks it.
        for (int tentativa = 1;; ++tentativa) {
            passo = QStringLiteral("Ira obter NSU");
            QString interno;
            GetNSU(operacao, valores, nsu, interno);
            passo = QStringLiteral("Retornado NSU");
            // Any status from GetNSU ends the call: kNoMsg (a SAT row without a CF-e key) gives
            // "", and anything else gives the error text with that status appended.
            if (!interno.isEmpty()) {
                status = interno == Status::kNoMsg ? QString()
                                                   : QStringLiteral("Houve erro obtendo NSU: ") + interno;
                return;
            }
            passo = QStringLiteral("NSU sem erro");
            if (ConfirmaNSU(operacao, nsu)) break;
            // After the third NSU that ConfirmaNSU rejects, the pendency is dropped and the status
            // is left empty.
            if (tentativa >= 3) {
                // Logged for the integration's people; the caller's posting goes on.
                Lanca_Log(Canal(), 1, QStringLiteral("uClass_NSUKV7"), QStringLiteral("AddPendence"),
                          QStringLiteral("Não foi possível gerar a pendência"));
                status.clear();
                return;
            }
        }
        passo = QStringLiteral("Irá inserir pendencia");
        InserePendencia(operacao, nsu);
        status.clear();
    } catch (const Exception& e) {
        Raise_Erro(QStringLiteral("AddPendence") + passo, e);
    } catch (const std::exception& e) {
        Raise_Erro(QStringLiteral("AddPendence") + passo, e);
    }
}
