/*
 * Computes and stores MD5 integrity marks for a fixed set of tables, each picked by a numeric code
 * that indexes kTabelas. A row mark is the MD5 of the row's other columns, built from the concat
 * expression that GetCamposMD5 caches per code. A table mark is the MD5 over all row marks, stored
 * per table name in pafmd5tables. GravarAlterarMD5 reads both table marks, writes the row marks,
 * then rewrites the table mark only if the two marks it read agreed. Each read answers false after
 * a failure, and the thread-local exigida flag decides whether that failure is shown or raised.
 */
#include "products/uClass_MD5RecordsPAF.h"

#include <QHash>
#include <array>

#include "framework/GenericException.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace {

// Every query in this file runs on this one channel, so each statement's result replaces the
// previous one there.
constexpr int kCanal = 5;

struct TabelaMarcada {
    const char* tabela;
    const char* coluna;
};

// The code is the index here: code 0 is estped with ped_md5_record and code 15 is estpedlog.
// Several tables share a column name, so a column name alone does not identify a code.
constexpr std::array<TabelaMarcada, 16> kTabelas = {{
    {"estped", "ped_md5_record"},
    {"estcad", "cad_md5_record"},
    {"estcad1", "cad_md5_record"},
    {"mapecf", "ecf_md5_record"},
    {"scfemp", "scf_md5_record"},
    {"scfinfo", "inf_md5_record"},
    {"scfecf", "ecf_md5_record"},
    {"scfecfc", "ecf_md5_record"},
    {"scfecfi", "ecf_md5_record"},
    {"scfecfm", "ecf_md5_record"},
    {"estped1", "ped_md5_record"},
    {"pafestparc", "est_md5_record"},
    {"paricm1", "icm_md5_record"},
    {"estlct1v", "lct_md5_record"},
    {"estlct2v", "lct_md5_record"},
    {"estpedlog", "ped_md5_record"},
}};

// Per-code answer to whether the mark column exists, false answers included. It is shared by
// HasCampoMD5 and SemCampoMD5Conhecido and is never cleared while the process runs.
QHash<int, bool>& temCampo() {
    static QHash<int, bool> cache;
    return cache;
}

// Joins the conditions as given, for example {"a=1","b=2"} gives "... where a=1 and b=2". An empty
// list adds no where clause, so the statement covers the whole table.
QString comCondicoes(QString sql, const QStringList& condicoes) {
    for (int i = 0; i < condicoes.size(); ++i)
        sql += (i == 0 ? QStringLiteral(" where ") : QStringLiteral(" and ")) + condicoes[i];
    return sql;
}

// Set while a posting writes marks it cannot go without: a failure is raised with its cause
// instead of shown.
bool& exigida() {
    static thread_local bool exigida = false;
    return exigida;
}

// Shown and gone on from, except a lost transaction: the caller's posting must stop.
void mostra(const QString& mensagem, const QString& local, const std::exception& e) {
    // The bare throw rethrows the exception being handled, so mostra may only be called from
    // inside a catch block; a lost transaction goes up with its original type.
    if (isTransacaoPerdida(e)) throw;
    // Reergue raises, so Mostra_Erro below is reached only when the transaction is intact and the
    // call is not a required one.
    if (exigida()) Reergue(FormaErro::Prefixo, mensagem, e);
    Mostra_Erro(QString(), mensagem + QString::fromUtf8(e.what()), local, e);
}

// Turns a literal "<EOF>" answer into an empty mark, so a select that finds no row gives "", as a
// table without a mark column does.
QString semEOF(const QString& v) {
    return v == QLatin1String("<EOF>") ? QString() : v;
}

// A mark that could not be read is not written: the host log tells which and why not.
void naoGravada(const QString& metodo, const QString& marca, int codigo) {
    AddLogFile(QStringLiteral("Marca MD5 %1 de %2 não gravada: não foi possível calculá-la")
                   .arg(marca, TClass_MD5RecordsPAF::GetTabelaByOperacao(codigo)),
               QStringLiteral("TClass_MD5RecordsPAF"), metodo);
}

}  // namespace

// Codes outside 0..15 raise; callers inside try blocks pass that exception through mostra like any
// other failure.
QString TClass_MD5RecordsPAF::GetTabelaByOperacao(int codigo) {
    if (codigo < 0 || codigo >= int(kTabelas.size()))
        throw Exception(QStringLiteral("Erro em GetTabelaByOperacao: Operação não tratada"));
    return QString::fromLatin1(kTabelas[codigo].tabela);
}

QString TClass_MD5RecordsPAF::GetNomeCampoMD5ByOperacao(int codigo) {
    if (codigo < 0 || codigo >= int(kTabelas.size()))
        throw Exception(QStringLiteral("Erro em GetNomeCampoMD5ByOperacao: Operação não tratada"));
    return QString::fromLatin1(kTabelas[codigo].coluna);
}

// The first call per code probes with isFieldExists and caches the answer, and later calls only
// read the cache. An invalid code raises before anything is cached.
bool TClass_MD5RecordsPAF::HasCampoMD5(int codigo) {
    auto it = temCampo().constFind(codigo);
    if (it != temCampo().constEnd()) return *it;
    const bool tem = isFieldExists(GetTabelaByOperacao(codigo), GetNomeCampoMD5ByOperacao(codigo), 0);
    temCampo().insert(codigo, tem);
    return tem;
}

// Unlike HasCampoMD5, this makes no probe: a code not probed yet answers false.
bool TClass_MD5RecordsPAF::SemCampoMD5Conhecido(int codigo) {
    const auto it = temCampo().constFind(codigo);
    return it != temCampo().constEnd() && !*it;
}

bool TClass_MD5RecordsPAF::HasTabelaMD5() {
    // -1 means not yet probed. The probe runs once per process, so a pafmd5tables created later
    // stays unseen until the program restarts.
    static int existe = -1;
    if (existe < 0)
        existe = isTableExist(kCanal, Ret_DataBase_Banco(), QStringLiteral("pafmd5tables")) ? 1 : 0;
    return existe == 1;
}

QString TClass_MD5RecordsPAF::GetCamposMD5(int codigo) {
    // Built per code on its first use, so that one missing table does not leave every later
    // code without its expression.
    static QHash<int, QString> cache;
    auto it = cache.constFind(codigo);
    if (it != cache.constEnd()) return *it;
    // Each column is wrapped in if(c is null, "", c), because MySQL's concat yields NULL when any
    // argument is NULL. For example, columns id, nome and cad_md5_record give concat(if(id is
    // null, "", id),if(nome is null, "", nome)).
    Envia_SQL(QStringLiteral("show columns from ") + GetTabelaByOperacao(codigo));
    MapaLinha::Valores(kCanal).add(SQL_SEM_PARAMETROS, QString());
    Exec_SQL(kCanal, EXEC_ABRIR);
    QStringList partes;
    while (!Exec_SQL(kCanal, EXEC_EOF)) {
        const QString nome = LeituraCampos::TextoLongo(kCanal, QStringLiteral("Field"));
        const QString maiusculo = nome.toUpper();
        // The comparison is done in upper case. Leaving out the mark columns and date_ins_upd
        // means neither the stored mark nor the timestamp changes the hash.
        if (maiusculo != QLatin1String("DATE_INS_UPD") && !maiusculo.contains(QLatin1String("_MD5_RECORD")))
            partes << QStringLiteral("if(%1 is null, \"\", %1)").arg(nome);
        Exec_SQL(kCanal, EXEC_PROXIMO);
    }
    const QString expr = QStringLiteral("concat(") + partes.join(u',') + u')';
    cache.insert(codigo, expr);
    return expr;
}

bool TClass_MD5RecordsPAF::GetMD5_Atual(int codigo, const QStringList& condicoes, QString& marca) {
    marca.clear();
    try {
        // A code without a mark column counts as success with an empty mark, not as a failure.
        if (!HasCampoMD5(codigo)) return true;
        marca = semEOF(
            Executa_SQL_Retorna(kCanal,
                                comCondicoes(QStringLiteral("select md5(%1) as MD_5 from %2")
                                                 .arg(GetCamposMD5(codigo), GetTabelaByOperacao(codigo)),
                                             condicoes),
                                QStringLiteral("MD_5")));
        return true;
    } catch (const std::exception& e) {
        marca.clear();
        mostra(QStringLiteral("Erro em \"GetMD5_Atual\" (%1): ").arg(codigo),
               QStringLiteral("TClass_MD5RecordsPAF.GetMD5_Atual"), e);
        return false;
    }
}

bool TClass_MD5RecordsPAF::GetMD5_Table_Atual(int codigo, QString& marca) {
    marca.clear();
    try {
        // Raises the session's group_concat limit before the read. Otherwise the server cuts the
        // joined row marks at its default length and the hash would cover only part of the table.
        Envia_SQL(QStringLiteral("set group_concat_max_len=3300000"));
        MapaLinha::Valores(kCanal).add(SQL_SEM_PARAMETROS, QString());
        Exec_SQL(kCanal, EXEC_EXECUTAR);
        const QString col = GetNomeCampoMD5ByOperacao(codigo);
        // Row marks are joined with "," in order of their value, and rows with a null mark are
        // left out. Any change to a stored row mark therefore changes the table mark.
        marca = semEOF(Executa_SQL_Retorna(
            kCanal,
            QStringLiteral("select md5(group_concat(concat_ws(\"-\", %1) separator \",\")) as MD_5 "
                           "from %2 where %1 is not null order by %1")
                .arg(col, GetTabelaByOperacao(codigo)),
            QStringLiteral("MD_5")));
        return true;
    } catch (const std::exception& e) {
        marca.clear();
        mostra(QStringLiteral("Erro em \"GetMD5_Table_Atual\": %1 ").arg(codigo),
               QStringLiteral("TClass_MD5RecordsPAF.GetMD5_Table_Atual"), e);
        return false;
    }
}

bool TClass_MD5RecordsPAF::GetMD5_Table_Ultimo(int codigo, QString& marca) {
    marca.clear();
    try {
        // Without pafmd5tables there is no stored mark: this is success with an empty mark.
        if (!HasTabelaMD5()) return true;
        marca = semEOF(Executa_SQL_Retorna(
            kCanal,
            QStringLiteral("select tab_md5 as MD_5 from pafmd5tables where tab_tabela=\"%1\"")
                .arg(GetTabelaByOperacao(codigo)),
            QStringLiteral("MD_5")));
        return true;
    } catch (const std::exception& e) {
        marca.clear();
        mostra(QStringLiteral("Erro em \"GetMD5_Table_Ultimo\": "),
               QStringLiteral("TClass_MD5RecordsPAF.GetMD5_Table_Ultimo"), e);
        return false;
    }
}

void TClass_MD5RecordsPAF::GravarAlterarMD5(int codigo, const QStringList& condicoes, bool atualizaTabela,
                                            QString& status) {
    // Status starts as the error text. Only the success paths clear or overwrite it, so a failure
    // shown through mostra, or a mark that was not written, leaves "--ERRO DEFAULT".
    status = QStringLiteral("--ERRO DEFAULT");
    try {
        if (!HasCampoMD5(codigo)) {
            status.clear();
            return;
        }
        QString antes, guardada;
        // Without both table marks it cannot be told whether the table still matched its stored
        // mark: the stored one is then left as it is (an outside change must stay visible).
        bool tabelaLida = true;
        // The table marks must be read before the rows are updated. Afterwards antes would already
        // include the new row marks and could never equal the stored mark.
        if (atualizaTabela) {
            // The && stops early: when the current table mark cannot be read, the stored one is
            // not read.
            tabelaLida = GetMD5_Table_Atual(codigo, antes) && GetMD5_Table_Ultimo(codigo, guardada);
            // A table with no stored mark yet counts as matching, so its first table mark gets
            // written.
            if (guardada.isEmpty()) guardada = antes;
        }
        QString marca;
        // Returning before the update leaves the previous row mark in place.
        if (!GetMD5_Atual(codigo, condicoes, marca)) {
            naoGravada(QStringLiteral("GravarAlterarMD5"), QStringLiteral("do registro"), codigo);
            return;
        }
        Envia_SQL(comCondicoes(QStringLiteral("update %1 set %2=:md5update")
                                   .arg(GetTabelaByOperacao(codigo), GetNomeCampoMD5ByOperacao(codigo)),
                               condicoes));
        MapaLinha::Valores(kCanal).add(SQL_TEXTO, marca);
        Exec_SQL(kCanal, EXEC_EXECUTAR);
        if (!atualizaTabela) {
            status.clear();
            return;
        }
        // The row marks are already written at this point; only the table mark is skipped.
        if (!tabelaLida) {
            naoGravada(QStringLiteral("GravarAlterarMD5"), QStringLiteral("da tabela"), codigo);
            return;
        }
        QString statusTabela;
        // Suppose the stored mark is X. If the rows hashed to X before the update, the new table
        // mark is written. If they hashed to Y, because of an outside change, status ends "" and X
        // stays, so the mismatch remains visible.
        if (antes == guardada) GravarAlterarMD5_Table(codigo, statusTabela);
        status = statusTabela;
    } catch (const std::exception& e) {
        mostra(QStringLiteral("Erro em \"GravarAlterarMD5\": "),
               QStringLiteral("TClass_MD5RecordsPAF.GravarAlterarMD5"), e);
    }
}

void TClass_MD5RecordsPAF::GravarAlterarMD5_Table(int codigo, QString& status) {
    status = QStringLiteral("--ERRO DEFAULT");
    try {
        if (!HasTabelaMD5()) {
            status.clear();
            return;
        }
        QString marca;
        // This read runs after the row marks are written, so the table mark includes them.
        if (!GetMD5_Table_Atual(codigo, marca)) {
            naoGravada(QStringLiteral("GravarAlterarMD5_Table"), QStringLiteral("da tabela"), codigo);
            return;
        }
        // One statement both creates the first mark of a table and replaces a later one when the
        // insert meets an existing key.
        Envia_SQL(
            QStringLiteral("insert into pafmd5tables (tab_tabela, tab_md5) values (:tabela, :marca) "
                           "on duplicate key update tab_md5=:marca"));
        MapaLinha::Valores valores(kCanal);
        valores.add(SQL_TEXTO, GetTabelaByOperacao(codigo));
        valores.add(SQL_TEXTO, marca);
        Exec_SQL(kCanal, EXEC_EXECUTAR);
        status.clear();
    } catch (const std::exception& e) {
        mostra(QStringLiteral("Erro em \"GravarAlterarMD5_Table\": "),
               QStringLiteral("TClass_MD5RecordsPAF.GravarAlterarMD5_Table"), e);
    }
}

void TClass_MD5RecordsPAF::GravarAlterarMD5_Exigida(int codigo, const QStringList& condicoes) {
    // The previous flag is saved and restored on both exits, so a nested required call does not
    // switch off an outer one.
    const bool antes = exigida();
    exigida() = true;
    QString status;
    try {
        GravarAlterarMD5(codigo, condicoes, true, status);
    } catch (const std::exception& e) {
        exigida() = antes;
        if (isTransacaoPerdida(e)) throw;
        // Any other failure is raised again with the naoCalculada text in front of its cause.
        Reergue(FormaErro::Prefixo, naoCalculada(codigo), e);
    }
    exigida() = antes;
    // A status left non-empty without an exception becomes an exception with the same prefix, so
    // the caller meets only one kind of failure.
    if (!status.isEmpty()) throw Exception(naoCalculada(codigo) + status);
}

QString TClass_MD5RecordsPAF::naoCalculada(int codigo) {
    return QStringLiteral(
               "A marca de integridade (MD5) da tabela %1 não pôde ser calculada, e sem ela o "
               "lançamento não é gravado: ")
        .arg(GetTabelaByOperacao(codigo));
}
