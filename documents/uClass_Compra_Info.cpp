// Entry notes: the free information rows of notes (cprinf1) and of items (cprinf2, cprinf2aux),
// written, read and removed inside the caller's transaction.
#include "documents/uClass_Compra.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace {

const QString kIgnorar = QStringLiteral("<CPRINF2-IGNORE>");

// Builds the missing-field message, e.g. faltaInformar("Fornecedor") gives "Falta informar
// Fornecedor".
QString faltaInformar(const QString& rotulo) {
    return QStringLiteral("Falta informar %1").arg(rotulo);
}

// "cpr_fg=:fg and ... and cpr_cod_forn=:forn" with the values bound on the channel; the series last.
QString condicaoNota(const QString& extra) {
    // Values are bound in the order their placeholders appear, so whatever `extra` adds must be
    // bound after the four key values of ligaNota, in that same order.
    return QStringLiteral(" where cpr_fg=:fg and cpr_tipo=:tipo and cpr_nota=:nota and cpr_cod_forn=:forn") +
           extra;
}

// The note's key, first of the statement's values; the caller binds the rest after it.
MapaLinha::Valores ligaNota(int canal, std::int32_t fg, TOperacaoCompra tipo, std::int32_t nota,
                            std::int32_t forn) {
    // The statement must already be sent with Envia_SQL, since these values bind to the channel's
    // current statement. The kind is bound as its number from Get_NumTipo, the same form in which
    // the rows are written.
    MapaLinha::Valores valores(canal);
    valores.inteiro(fg);
    valores.inteiro(TClass_Compra::Get_NumTipo(tipo));
    valores.inteiro(nota);
    valores.inteiro(forn);
    return valores;
}

// Sends `inicio` (a delete or a select) over a note's information row of one kind, its key bound.
void enviaInfoNota(int canal, const QString& inicio, const TReg_CPRINF1& info) {
    // Bound as fg, tipo, nota, forn, then operation and series, matching the placeholders. The
    // series goes through Formata_Serie with the kind, so it matches the form stored by
    // Lancar_Info_CPRINF1.
    Envia_SQL(inicio + condicaoNota(QStringLiteral(" and cpr_operacao=:oper and cpr_serie=:serie")));
    MapaLinha::Valores valores = ligaNota(canal, info.FG, info.Tipo, info.Nota, info.Fornecedor);
    valores.inteiro(info.Operacao);
    valores.texto(TClass_Compra::Formata_Serie(info.Tipo, info.Serie));
}

// The same over an item's information row of one kind.
void enviaInfoItem(int canal, const QString& inicio, const TReg_CPRINF2& info) {
    // The item sequence sits between the note key and the operation, and is bound in that position
    // below.
    Envia_SQL(inicio +
              condicaoNota(QStringLiteral(" and cpr_seq=:seq and cpr_operacao=:oper and cpr_serie=:serie")));
    MapaLinha::Valores valores = ligaNota(canal, info.FG, info.Tipo, info.Nota, info.Fornecedor);
    valores.inteiro(info.Sequencia);
    valores.inteiro(info.Operacao);
    valores.texto(TClass_Compra::Formata_Serie(info.Tipo, info.Serie));
}

// A free information row of a note (cprinf1) or, with its item's sequence, of an item (cprinf2).
struct LinhaInfo {
    std::int32_t FG = 0;
    // Holds the kind's number from Get_NumTipo, not the enum, and Serie holds the series already
    // formatted.
    std::int32_t Tipo = 0;
    std::int32_t Nota = 0;
    std::int32_t Fornecedor = 0;
    std::int32_t Operacao = 0;
    QString Info;
    QString Serie;
};

using MapaLinha::Forma;
// Each entry gives the column, the parameter name, the form and the member. It is used whole to
// insert into cprinf1. Lancar_Info_CPRINF2 copies the same columns into a cprinf2 row and adds
// cpr_seq.
const MapaLinha::Tabela<LinhaInfo> kInfo{"cprinf1",
                                         {{"cpr_fg", "fg", Forma::Inteiro, &LinhaInfo::FG},
                                          {"cpr_tipo", "tipo", Forma::Inteiro, &LinhaInfo::Tipo},
                                          {"cpr_nota", "nota", Forma::Inteiro, &LinhaInfo::Nota},
                                          {"cpr_cod_forn", "forn", Forma::Inteiro, &LinhaInfo::Fornecedor},
                                          {"cpr_operacao", "operacao", Forma::Inteiro, &LinhaInfo::Operacao},
                                          {"cpr_str_info", "strinfo", Forma::Texto, &LinhaInfo::Info},
                                          {"cpr_serie", "serie", Forma::Texto, &LinhaInfo::Serie}}};

}  // namespace

// Checks run in a fixed order and only the first failure is returned. For example, fg=1, nota=0
// and fornecedor=0 give "Falta informar Número da Nota". A series made only of spaces counts as
// missing. An empty result means the key is complete.
QString TClass_Compra::Valida_ChaveInfo(std::int32_t fg, std::int32_t nota, std::int32_t fornecedor,
                                        const QString& serie, const QString& rotuloSerie) {
    if (fg <= 0) return faltaInformar(QStringLiteral("Filial de Lançamento"));
    if (nota <= 0) return faltaInformar(QStringLiteral("Número da Nota"));
    if (fornecedor <= 0) return faltaInformar(QStringLiteral("Fornecedor"));
    if (serie.trimmed().isEmpty()) return faltaInformar(rotuloSerie);
    return QString();
}

// Replaces the note's row for this operation and series: the matching row is deleted first and a
// new one is inserted, so repeated calls leave a single row per key.
void TClass_Compra::Lancar_Info_CPRINF1(const TReg_CPRINF1& info, QString& status) {
    Protege(QStringLiteral("Lancar_Info_CPRINF1"), [&] {
        status = Valida_ChaveInfo(info.FG, info.Nota, info.Fornecedor, info.Serie, QStringLiteral("Série"));
        if (!status.isEmpty()) return;
        // Status stays at the default error until the insert has run, so any step that stops early
        // leaves it non-empty.
        status = Status::kErroDefault;
        QString texto = info.Info;
        // For operation 4 only the text after the first underscore is stored, e.g. "12_abc"
        // becomes "abc". With no underscore, indexOf gives -1, the slice starts at 0 and the whole
        // text is kept.
        if (info.Operacao == 4) texto = texto.mid(texto.indexOf(QLatin1Char('_')) + 1);
        const QString serie = Formata_Serie(info.Tipo, info.Serie);
        enviaInfoNota(Canal(), QStringLiteral("delete from cprinf1"), info);
        Exec_SQL(Canal(), EXEC_EXECUTAR);
        MapaLinha::linha(
            kInfo, {info.FG, Get_NumTipo(info.Tipo), info.Nota, info.Fornecedor, info.Operacao, texto, serie})
            .insere(Canal());
        status.clear();
    });
}

// Reads one note row's text and cuts it to `capacidade` characters. Status becomes kEof when the
// key has no row, and texto is left empty.
void TClass_Compra::Consultar_Info_CPRINF1(const TReg_CPRINF1& info, QString& texto, QString& status,
                                           int capacidade) {
    Protege(QStringLiteral("Consultar_Info_CPRINF1"), [&] {
        texto.clear();
        status = Status::kErroDefault;
        enviaInfoNota(Canal(), QStringLiteral("select * from cprinf1"), info);
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        // QString::left returns the whole text when the limit is negative or not below its length.
        // With a limit of 10 and a stored text of 25 characters, only the first 10 are kept.
        texto = LeituraCampos::Texto(Canal(), QStringLiteral("cpr_str_info")).left(capacidade);
        status.clear();
    });
}

// Replaces an item's information row. It validates, calls Excluir_Info_CPRINF2 to remove the old
// row with the same key, sequence and operation, and then inserts the new one.
void TClass_Compra::Lancar_Info_CPRINF2(const TReg_CPRINF2& info, QString& status) {
    Protege(QStringLiteral("Lancar_Info_CPRINF2"), [&] {
        status = Status::kErroDefault;
        if (info.Info == kIgnorar) {
            status.clear();
            return;
        }
        // "-" stands in for the series so that this call only checks the note key. The series is
        // checked last, after the sequence and the text, which fixes the order of the messages.
        status = Valida_ChaveInfo(info.FG, info.Nota, info.Fornecedor, QStringLiteral("-"), QString());
        if (status.isEmpty() && info.Sequencia <= 0)
            status = faltaInformar(QStringLiteral("Sequência do Item na NF"));
        if (status.isEmpty() && info.Info.trimmed().isEmpty())
            status = faltaInformar(QStringLiteral("StrInfo"));
        if (status.isEmpty() && info.Serie.trimmed().isEmpty())
            status = faltaInformar(QStringLiteral("Série"));
        if (!status.isEmpty()) return;
        // Excluir_Info_CPRINF2 clears status on success, so a non-empty status here means it
        // stopped, and nothing is inserted.
        Excluir_Info_CPRINF2(info, status);
        if (!status.isEmpty()) return;
        status = Status::kErroDefault;
        // The item's row is the note's with its item's sequence.
        MapaLinha::Linha l(QStringLiteral("cprinf2"));
        MapaLinha::acrescenta(l, kInfo,
                              {info.FG, Get_NumTipo(info.Tipo), info.Nota, info.Fornecedor, info.Operacao,
                               info.Info, Formata_Serie(info.Tipo, info.Serie)});
        l.inteiro("cpr_seq", "seq", info.Sequencia).insere(Canal());
        status.clear();
    });
}

// Deletes only the row matching key, sequence, operation and series. A marker Info returns success
// with nothing deleted.
void TClass_Compra::Excluir_Info_CPRINF2(const TReg_CPRINF2& info, QString& status) {
    Protege(QStringLiteral("Excluir_Info_CPRINF2"), [&] {
        status = Status::kErroDefault;
        if (info.Info == kIgnorar) {
            status.clear();
            return;
        }
        status = Valida_ChaveInfo(info.FG, info.Nota, info.Fornecedor, info.Serie,
                                  QStringLiteral("Série da Nota"));
        if (!status.isEmpty()) return;
        enviaInfoItem(Canal(), QStringLiteral("delete from cprinf2"), info);
        Exec_SQL(Canal(), EXEC_EXECUTAR);
        status.clear();
    });
}

// Unlike the note-level read, the key is validated before querying. A missing row gives kEof with
// texto empty.
void TClass_Compra::Consultar_Info_CPRINF2(const TReg_CPRINF2& info, QString& texto, QString& status,
                                           int capacidade) {
    Protege(QStringLiteral("Consultar_Info_CPRINF2"), [&] {
        texto.clear();
        status = Valida_ChaveInfo(info.FG, info.Nota, info.Fornecedor, info.Serie,
                                  QStringLiteral("Série da nota"));
        if (!status.isEmpty()) return;
        status = Status::kErroDefault;
        enviaInfoItem(Canal(), QStringLiteral("select * from cprinf2"), info);
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        texto = LeituraCampos::Texto(Canal(), QStringLiteral("cpr_str_info")).left(capacidade);
        status.clear();
    });
}

// Deletes every operation's rows of a note at once. At note level this covers cprinf1 only;
// otherwise it covers cprinf2 and cprinf2aux, each table in its own Protege call.
void TClass_Compra::Excluir_Info_CPRINF_ByNota(const TReg_ChaveCompra& chave, int sequencia, QString& status,
                                               bool nivelNota) {
    QStringList tabelas = nivelNota ? QStringList{QStringLiteral("cprinf1")}
                                    : QStringList{QStringLiteral("cprinf2"), QStringLiteral("cprinf2aux")};
    for (const QString& tabela : tabelas)
        Protege(QStringLiteral("Excluir_Info_CPRINF_ByNota(%1)").arg(tabela), [&] {
            // The item filter applies only at item level with a positive sequence. Sequence 0 at
            // item level removes the rows of every item of the note.
            const bool porItem = !nivelNota && sequencia > 0;
            Envia_SQL(QStringLiteral("delete from ") + tabela +
                      condicaoNota(QStringLiteral(" and cpr_serie=:serie") +
                                   (porItem ? QStringLiteral(" and cpr_seq=:seq") : QString())));
            MapaLinha::Valores valores =
                ligaNota(Canal(), chave.FG, chave.Tipo, chave.Nota, chave.Fornecedor);
            // The series is bound after the four key values and before the optional sequence,
            // matching the placeholder order built above.
            valores.texto(Formata_Serie(chave.Tipo, chave.Serie));
            if (porItem) valores.inteiro(sequencia);
            Exec_SQL(Canal(), EXEC_EXECUTAR);
        });
    status.clear();
}
