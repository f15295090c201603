/*
 * Builds an in-memory batch table when the object is created and answers whether a closed batch of
 * a branch covers a date. Consultar_Lote leaves the matching rows open on the channel without
 * reading them, and the status alone carries the answer. Both record lists are created empty with
 * the object and are recreated or freed through their own methods, each run inside Protege.
 */
#include "masterdata/uClass_Lote_Contabil.h"

#include "framework/DateUtil.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

TClass_Lote_Contabil::TClass_Lote_Contabil(int canal)
    : TClass_Base(canal, QStringLiteral("TClass_Lote_Contabil")) {
    Cria_Estrutura();
    ::Free_CreateLista(lista_, false);
    ::Free_CreateLista(listaLote_, false);
}

void TClass_Lote_Contabil::Cria_Estrutura() {
    // Assigning the new table frees any earlier one, so each call starts from an empty structure.
    estrutura_ = std::make_unique<TClass_BinTree>();
    struct Campo {
        const char* nome;
        int tamanho;
        int tipo;
    };
    // Sizes are text lengths; CHAVE_ entries form the key and DADO_ entries the data, with the
    // dates held as 10-character text.
    static constexpr Campo kCampos[] = {
        {"FG", 4, TClass_BinTree::CHAVE_TEXTO},          {"DT_INICIAL", 10, TClass_BinTree::CHAVE_TEXTO},
        {"DT_FINAL", 10, TClass_BinTree::CHAVE_TEXTO},   {"DT_GERACAO", 10, TClass_BinTree::CHAVE_TEXTO},
        {"FILE_ERROS", 255, TClass_BinTree::DADO_TEXTO}, {"SITUACAO", 1, TClass_BinTree::DADO_TEXTO},
        {"NSU", 30, TClass_BinTree::DADO_TEXTO},         {"ID", 30, TClass_BinTree::DADO_TEXTO},
        {"PROCESSO", 4, TClass_BinTree::DADO_TEXTO}};
    for (const Campo& c : kCampos) estrutura_->Add_Campo(QString::fromLatin1(c.nome), c.tamanho, c.tipo);
}

void TClass_Lote_Contabil::Consultar_Lote(int filial, const TReg_FiltroLote& filtro, QString& status) {
    Protege(QStringLiteral("Consultar_Lote"), [&] {
        status = Status::kErroDefault;
        if (!Pode_Consultar()) {
            status = Status_SemAcessoConsultar();
            return;
        }
        const int c = Canal();
        const QString data = DateUtil::textoData(filtro.Data.date());
        Envia_SQL(
            QStringLiteral(" select SQL_CACHE * from ppalote ") +
            QStringLiteral(" where lote_situacao in (8,9) and lote_fg =:fg and ppalote.lote_dt_inicial <= "
                           ":dataini and ppalote.lote_dt_final >= :datafin"));
        MapaLinha::Valores valores(c);
        valores.add(SQL_INTEIRO, QString::number(filial));
        // The same date fills both bounds, so a batch matches when it starts on or before the date
        // and ends on or after it: a batch from day 1 to day 31 covers day 15.
        valores.add(SQL_DATA, data);
        valores.add(SQL_DATA, data);
        Exec_SQL(c, EXEC_ABRIR);
        // Only the presence of a row is checked; none of its columns is read.
        status = Exec_SQL(c, EXEC_EOF) ? Status::kEof : QString();
    });
}

void TClass_Lote_Contabil::Free_CreateLista(bool somenteLiberar) {
    Protege(QStringLiteral("Free_CreateLista"), [&] { ::Free_CreateLista(lista_, somenteLiberar); });
}

void TClass_Lote_Contabil::Free_CreateLista_Lote_Contabil(bool somenteLiberar) {
    Protege(QStringLiteral("Free_CreateLista_Lote_Contabil"),
            [&] { ::Free_CreateLista(listaLote_, somenteLiberar); });
}
