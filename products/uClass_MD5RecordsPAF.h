#pragma once
// Integrity marks of the PAF-ECF tables: each marked row carries the MD5 of its other columns,
// and pafmd5tables holds per table the MD5 over all row marks. The table mark follows the
// program's own changes only while it still matches the table, so that a change made outside
// the program stays visible.

#include <QString>
#include <QStringList>

class TClass_MD5RecordsPAF {
public:
    // Stores the row mark of the rows the conditions select (each condition used exactly as
    // given). A table without its mark column answers "" and changes nothing. Failures are shown,
    // never raised; the status then stays "--ERRO DEFAULT". A mark that could not be computed is
    // not written (an empty mark would read as a row changed outside the program): the write is
    // skipped, logged, and the status stays "--ERRO DEFAULT".
    static void GravarAlterarMD5(int codigo, const QStringList& condicoes, bool atualizaTabela,
                                 QString& status);
    // The same for a posting that must not be committed without its marks (a half-marked change
    // is what the marks exist to catch): any mark that cannot be read or written raises, with its
    // cause, and nothing is shown; the caller's transaction is to be rolled back.
    static void GravarAlterarMD5_Exigida(int codigo, const QStringList& condicoes);
    static void GravarAlterarMD5_Table(int codigo, QString& status);
    // Table and mark column of a code; others raise "Erro em ...: Operação não tratada".
    static QString GetTabelaByOperacao(int codigo);
    static QString GetNomeCampoMD5ByOperacao(int codigo);
    static bool HasCampoMD5(int codigo);
    // True when the register is already known to have no MD5 column (no probe is made).
    static bool SemCampoMD5Conhecido(int codigo);
    static bool HasTabelaMD5();
    // concat(if(c is null, "", c), ...) over the table's columns but the marks and date_ins_upd,
    // built once per code.
    static QString GetCamposMD5(int codigo);
    // The current row mark of the rows the conditions select; empty without the mark column.
    // Failures are shown and leave the mark empty, as in the three below; each answers false then,
    // so that an empty mark of a failed read is told from a mark that is empty.
    static bool GetMD5_Atual(int codigo, const QStringList& condicoes, QString& marca);
    // The table mark as the rows hold it now, and as stored in pafmd5tables (empty when none).
    static bool GetMD5_Table_Atual(int codigo, QString& marca);
    static bool GetMD5_Table_Ultimo(int codigo, QString& marca);

private:
    static QString naoCalculada(int codigo);
};
