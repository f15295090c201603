// The operations of one kind of entry at a time: delete, read, convert the current row, write.
#include "tax/NotaImpostoDAO.h"

#include <cstdint>
#include <memory>

#include "framework/GenericException.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"
#include "tax/NotaImpostoDAO_SQL.h"
#include "tax/NotaImpostoDAO_p.h"

using namespace notaimpostosql;
using namespace notaimpostodao;

namespace {

using MapaLinha::Leitura;

// The deletes of one entry, one statement at a time.
template <typename E, typename K>
void apagaEntrada(int canal, QString& sql, const TabelaLcto<E>& t, const K& k) {
    // apagaRegular only collects the delete statements for this table and key into a. Nothing
    // reaches the database until cadaUm runs them on the channel, each on its own, with sql passed
    // by reference.
    Apagas a;
    apagaRegular(a, t, k);
    a.cadaUm(canal, sql);
}

// The filter shared by every regular select has six fixed key columns plus the table's own
// participant column. That column's name comes from t.participante, while its placeholder stays
// :codigo_participante. For a table whose participant column is lct_codigo_participante, the text
// ends with "and lct_codigo_participante = :codigo_participante".
template <typename E>
QString whereSelect(const TabelaLcto<E>& t) {
    return QStringLiteral(
               " where lct_fg = :fg and lct_base_oper = :base_oper and lct_tipo = :tipo and lct_nota = :nota "
               "and lct_serie = :serie and lct_seq = :seq and ") +
           QString::fromLatin1(t.participante) + QStringLiteral(" = :codigo_participante");
}

// Runs the select of one item; true when a row is current.
template <typename K>
bool selecionaItem(int canal, QString& sql, const QString& texto, const K& k) {
    // The text goes out first, then valoresChave fills its placeholders from the key through v,
    // and only then is the statement opened. Every select in this file keeps this order of text,
    // values, open.
    envia(sql, texto);
    Valores v(canal);
    valoresChave(v, k);
    return abre(canal);
}

// The select of one item's row of a regular table.
template <typename E, typename K>
bool selecionaRegular(int canal, QString& sql, const TabelaLcto<E>& t, const K& k) {
    // This is a plain select * of the regular table, and the row it makes current is the one
    // leRegular later converts. The key type K is a template parameter, so the same path serves
    // both TNI_ChaveItem and TNI_ChaveItemAjuste keys.
    return selecionaItem(
        canal, sql, QStringLiteral("select * from ") + QString::fromLatin1(t.tabela.nome) + whereSelect(t),
        k);
}

// The rows of one entry, each by its own statement; the last text is kept as the last one sent.
void grava(int canal, QString& sql, MapaLinha::Lote& lote) {
    // executaCadaUma returns a text, and storing it in sql is how a write leaves the DAO's sql_
    // holding it.
    sql = lote.executaCadaUma(canal);
}

// A regular entry maps to a single row: linhaRegular builds it from the table description and the
// entry, and the batch holds only that row.
template <typename E>
void gravaRegular(int canal, QString& sql, const TabelaLcto<E>& t, const E& e) {
    MapaLinha::Lote lote;
    lote.insereOuAtualiza(linhaRegular(t, e));
    grava(canal, sql, lote);
}

// This runs no query; it converts the row already current on the channel. So it must follow a
// select whose open returned true. Both reads take prefix p, which is empty by default.
template <typename E>
std::shared_ptr<E> leRegular(int canal, const TabelaLcto<E>& t, const QString& p = QString()) {
    auto e = std::make_shared<E>();
    // The key is read first, strictly, through a key map built for the table's participant column;
    // only then are the entry's own columns read.
    MapaLinha::le(canal, tabelaChave<std::decay_t<decltype(e->Chave)>>(t.participante), e->Chave,
                  Leitura::Estrita, p);
    // Tables flagged leituraBranda are read with Leitura::Branda. Every other table, and the key
    // read above, use Leitura::Estrita.
    MapaLinha::le(canal, t.tabela, *e, t.leituraBranda ? Leitura::Branda : Leitura::Estrita, p);
    return e;
}

// The CFOP select adds two derived columns to lctcfop.*: old_lct_tipo_tributacao, from the
// expression tipoTributacaoCFOP() gives, and old_lct_cod_tributacao, fixed at 0.
QString selectCFOP() {
    QString s = QStringLiteral("select lctcfop.*,") + tipoTributacaoCFOP() +
                QStringLiteral(" as old_lct_tipo_tributacao,0 as old_lct_cod_tributacao from lctcfop");
    // Eight entry tables are left-joined on all seven key columns. Because the joins are left
    // joins, the lctcfop row is returned even when some of those tables have no row for the item.
    for (const char* t : {"lcticms", "lcticmsst", "lcticmsstret", "lctfcp", "lctfcpst", "lctfcpstret",
                          "lctiss", "lcticmsisencao"}) {
        const QString tab = QString::fromLatin1(t);
        // Each join starts from the lct_fg equality; the inner loop appends the other six key
        // columns.
        s += QStringLiteral(" left join ") + tab + QStringLiteral("  on ") + tab +
             QStringLiteral(".lct_fg = lctcfop.lct_fg");
        // Each pass adds one condition. For lctiss and lct_seq it appends " and lctiss.lct_seq =
        // lctcfop.lct_seq".
        for (const char* c :
             {"lct_base_oper", "lct_tipo", "lct_nota", "lct_serie", "lct_codigo_participante", "lct_seq"}) {
            const QString col = QString::fromLatin1(c);
            s += QStringLiteral(" and ") + tab + QLatin1Char('.') + col + QStringLiteral(" = lctcfop.") + col;
        }
    }
    // Every filter column is qualified with lctcfop because the joined tables carry the same
    // column names. Unlike whereSelect, the participant column here is always
    // lct_codigo_participante. The tabs and doubled spaces inside the literal are only whitespace
    // in the SQL.
    s += QStringLiteral(
        " where lctcfop.lct_fg=:fg and lctcfop.lct_base_oper = :base_oper and lctcfop.lct_tipo = :tipo "
        " and lctcfop.lct_nota = :nota \tand lctcfop.lct_serie = :serie  and lctcfop.lct_seq = :seq "
        "\tand lctcfop.lct_codigo_participante = :codigo_participante");
    return s;
}

// lado is the side of operation taken from the key. It chooses both the expression aliased
// codigo_lei_piscofins and the join that juntaLeiPisCofins inserts between lctpc and the where
// clause.
QString selectPisCofins(int lado) {
    return QStringLiteral("select lctpc.*,") + codigoLeiPisCofins(lado) +
           QStringLiteral(" as codigo_lei_piscofins from lctpc") + juntaLeiPisCofins(lado) +
           QStringLiteral(
               " where lctpc.lct_fg=:fg and lctpc.lct_base_oper = :base_oper and lctpc.lct_tipo = :tipo "
               " and lctpc.lct_nota = :nota \tand lctpc.lct_serie = :serie  and lctpc.lct_seq = :seq "
               "\tand lctpc.lct_codigo_participante = :codigo_participante");
}

// The CFOP entry is read like a regular one, then handed to completaCFOP with the same channel and
// prefix. Callers get what completaCFOP returns.
std::shared_ptr<TNI_LctoCFOP> leCFOP(int canal, const QString& p) {
    return completaCFOP(leRegular(canal, tCFOP(), p), canal, p);
}

// As with CFOP, the regular read is followed by completaPisCofins on the same channel and prefix.
std::shared_ptr<TNI_LctoPisCofins> lePisCofins(int canal, const QString& p) {
    return completaPisCofins(leRegular(canal, tPisCofins(), p), canal, p);
}

// Extras and ICMS sharing: tables of one side, whose selects give the participant and the side.
template <typename E>
std::shared_ptr<E> leLadoUnico(int canal, const TabelaLcto<E>& t, const QString& p) {
    auto e = std::make_shared<E>();
    // The key map takes the participant from lct_cod_forn and the side from base_operacao. The
    // selects of get_LctoExtras and get_LctoPartilhaICMS supply these, as literals where needed.
    MapaLinha::le(canal, tabelaChave<std::decay_t<decltype(e->Chave)>>("lct_cod_forn", "base_operacao"),
                  e->Chave, Leitura::Estrita, p);
    // Both reads are strict here; leiturabranda is not consulted as it is in leRegular.
    MapaLinha::le(canal, t.tabela, *e, Leitura::Estrita, p);
    return e;
}

}  // namespace

// canal_ is the channel on which every select, delete and write of this object is sent.
TNotaImpostoDAO::TNotaImpostoDAO(std::uint8_t canal) : canal_(canal) {}

// The adjustment key is built from the item key by SetChaveItemToAjuste with 0 as its second
// argument. Protege_Generico returns whatever its lambda returns, and it receives the class and
// operation name for a failure.
TNI_ChaveItemAjuste TNotaImpostoDAO::CastChaveNotaToChaveNotaAjuste(const TNI_ChaveItem& chave) const {
    return Protege_Generico(kClasse, "CastChaveNotaToChaveNotaAjuste", [&] {
        TNI_ChaveItemAjuste ajuste;
        ajuste.SetChaveItemToAjuste(&chave, 0);
        return ajuste;
    });
}

// ---- the regular tables ----------------------------------------------------------------------

void TNotaImpostoDAO::Delete_LctoICMS(const TNI_ChaveItem& chave) {
    // Each regular delete goes through apagaEntrada. The table description returned by tICMS(),
    // tFCP() and so on is the only thing that differs from kind to kind in this section.
    Protege_Generico(kClasse, "Delete_LctoICMS", [&] { apagaEntrada(canal_, sql_, tICMS(), chave); });
}

std::shared_ptr<TNI_LctoICMS> TNotaImpostoDAO::get_LctoICMS(const TNI_ChaveItem& chave) {
    return Protege_Generico(kClasse, "get_LctoICMS", [&]() -> std::shared_ptr<TNI_LctoICMS> {
        // A key without a row gives nullptr and TableToObject is never called. With a row,
        // TableToObject_LctoICMS converts it from the same channel, which is why it needs no key.
        return selecionaRegular(canal_, sql_, tICMS(), chave) ? TableToObject_LctoICMS() : nullptr;
    });
}

// Calling this directly is only meaningful right after a successful select of this table on
// canal_, because it reads whichever row is current.
std::shared_ptr<TNI_LctoICMS> TNotaImpostoDAO::TableToObject_LctoICMS() {
    return Protege_Generico(kClasse, "TableToObject_LctoICMS", [&] { return leRegular(canal_, tICMS()); });
}

void TNotaImpostoDAO::InsertUpdate_LctoICMS(const TNI_LctoICMS& lcto) {
    // This writes unconditionally; the test of whether an entry is worth a row is made by the
    // controller's ValidateObject functions before they call it.
    Protege_Generico(kClasse, "InsertUpdate_LctoICMS", [&] { gravaRegular(canal_, sql_, tICMS(), lcto); });
}

void TNotaImpostoDAO::Delete_LctoFCP(const TNI_ChaveItem& chave) {
    Protege_Generico(kClasse, "Delete_LctoFCP", [&] { apagaEntrada(canal_, sql_, tFCP(), chave); });
}

std::shared_ptr<TNI_LctoFCP> TNotaImpostoDAO::get_LctoFCP(const TNI_ChaveItem& chave) {
    return Protege_Generico(kClasse, "get_LctoFCP", [&]() -> std::shared_ptr<TNI_LctoFCP> {
        return selecionaRegular(canal_, sql_, tFCP(), chave) ? TableToObject_LctoFCP() : nullptr;
    });
}

std::shared_ptr<TNI_LctoFCP> TNotaImpostoDAO::TableToObject_LctoFCP() {
    return Protege_Generico(kClasse, "TableToObject_LctoFCP", [&] { return leRegular(canal_, tFCP()); });
}

void TNotaImpostoDAO::InsertUpdate_LctoFCP(const TNI_LctoFCP& lcto) {
    Protege_Generico(kClasse, "InsertUpdate_LctoFCP", [&] { gravaRegular(canal_, sql_, tFCP(), lcto); });
}

void TNotaImpostoDAO::Delete_LctoICMSST(const TNI_ChaveItem& chave) {
    Protege_Generico(kClasse, "Delete_LctoICMSST", [&] { apagaEntrada(canal_, sql_, tICMSST(), chave); });
}

std::shared_ptr<TNI_LctoICMSST> TNotaImpostoDAO::get_LctoICMSST(const TNI_ChaveItem& chave) {
    return Protege_Generico(kClasse, "get_LctoICMSST", [&]() -> std::shared_ptr<TNI_LctoICMSST> {
        return selecionaRegular(canal_, sql_, tICMSST(), chave) ? TableToObject_LctoICMSST() : nullptr;
    });
}

std::shared_ptr<TNI_LctoICMSST> TNotaImpostoDAO::TableToObject_LctoICMSST() {
    return Protege_Generico(kClasse, "TableToObject_LctoICMSST",
                            [&] { return leRegular(canal_, tICMSST()); });
}

void TNotaImpostoDAO::InsertUpdate_LctoICMSST(const TNI_LctoICMSST& lcto) {
    Protege_Generico(kClasse, "InsertUpdate_LctoICMSST",
                     [&] { gravaRegular(canal_, sql_, tICMSST(), lcto); });
}

void TNotaImpostoDAO::Delete_LctoFCPST(const TNI_ChaveItem& chave) {
    Protege_Generico(kClasse, "Delete_LctoFCPST", [&] { apagaEntrada(canal_, sql_, tFCPST(), chave); });
}

std::shared_ptr<TNI_LctoFCPST> TNotaImpostoDAO::get_LctoFCPST(const TNI_ChaveItem& chave) {
    return Protege_Generico(kClasse, "get_LctoFCPST", [&]() -> std::shared_ptr<TNI_LctoFCPST> {
        return selecionaRegular(canal_, sql_, tFCPST(), chave) ? TableToObject_LctoFCPST() : nullptr;
    });
}

std::shared_ptr<TNI_LctoFCPST> TNotaImpostoDAO::TableToObject_LctoFCPST() {
    return Protege_Generico(kClasse, "TableToObject_LctoFCPST", [&] { return leRegular(canal_, tFCPST()); });
}

void TNotaImpostoDAO::InsertUpdate_LctoFCPST(const TNI_LctoFCPST& lcto) {
    Protege_Generico(kClasse, "InsertUpdate_LctoFCPST", [&] { gravaRegular(canal_, sql_, tFCPST(), lcto); });
}

void TNotaImpostoDAO::Delete_LctoICMSSTRet(const TNI_ChaveItem& chave) {
    Protege_Generico(kClasse, "Delete_LctoICMSSTRet",
                     [&] { apagaEntrada(canal_, sql_, tICMSSTRet(), chave); });
}

std::shared_ptr<TNI_LctoICMSSTRet> TNotaImpostoDAO::get_LctoICMSSTRet(const TNI_ChaveItem& chave) {
    return Protege_Generico(kClasse, "get_LctoICMSSTRet", [&]() -> std::shared_ptr<TNI_LctoICMSSTRet> {
        return selecionaRegular(canal_, sql_, tICMSSTRet(), chave) ? TableToObject_LctoICMSSTRet() : nullptr;
    });
}

std::shared_ptr<TNI_LctoICMSSTRet> TNotaImpostoDAO::TableToObject_LctoICMSSTRet() {
    return Protege_Generico(kClasse, "TableToObject_LctoICMSSTRet",
                            [&] { return leRegular(canal_, tICMSSTRet()); });
}

void TNotaImpostoDAO::InsertUpdate_LctoICMSSTRet(const TNI_LctoICMSSTRet& lcto) {
    Protege_Generico(kClasse, "InsertUpdate_LctoICMSSTRet",
                     [&] { gravaRegular(canal_, sql_, tICMSSTRet(), lcto); });
}

void TNotaImpostoDAO::Delete_LctoFCPSTRet(const TNI_ChaveItem& chave) {
    Protege_Generico(kClasse, "Delete_LctoFCPSTRet", [&] { apagaEntrada(canal_, sql_, tFCPSTRet(), chave); });
}

std::shared_ptr<TNI_LctoFCPSTRet> TNotaImpostoDAO::get_LctoFCPSTRet(const TNI_ChaveItem& chave) {
    return Protege_Generico(kClasse, "get_LctoFCPSTRet", [&]() -> std::shared_ptr<TNI_LctoFCPSTRet> {
        return selecionaRegular(canal_, sql_, tFCPSTRet(), chave) ? TableToObject_LctoFCPSTRet() : nullptr;
    });
}

std::shared_ptr<TNI_LctoFCPSTRet> TNotaImpostoDAO::TableToObject_LctoFCPSTRet() {
    return Protege_Generico(kClasse, "TableToObject_LctoFCPSTRet",
                            [&] { return leRegular(canal_, tFCPSTRet()); });
}

void TNotaImpostoDAO::InsertUpdate_LctoFCPSTRet(const TNI_LctoFCPSTRet& lcto) {
    Protege_Generico(kClasse, "InsertUpdate_LctoFCPSTRet",
                     [&] { gravaRegular(canal_, sql_, tFCPSTRet(), lcto); });
}

void TNotaImpostoDAO::Delete_LctoDesoneracao(const TNI_ChaveItem& chave) {
    Protege_Generico(kClasse, "Delete_LctoDesoneracao",
                     [&] { apagaEntrada(canal_, sql_, tDesoneracao(), chave); });
}

std::shared_ptr<TNI_LctoDesoneracao> TNotaImpostoDAO::get_LctoDesoneracao(const TNI_ChaveItem& chave) {
    return Protege_Generico(kClasse, "get_LctoDesoneracao", [&]() -> std::shared_ptr<TNI_LctoDesoneracao> {
        return selecionaRegular(canal_, sql_, tDesoneracao(), chave) ? TableToObject_LctoDesoneracao()
                                                                     : nullptr;
    });
}

std::shared_ptr<TNI_LctoDesoneracao> TNotaImpostoDAO::TableToObject_LctoDesoneracao() {
    return Protege_Generico(kClasse, "TableToObject_LctoDesoneracao",
                            [&] { return leRegular(canal_, tDesoneracao()); });
}

void TNotaImpostoDAO::InsertUpdate_LctoDesoneracao(const TNI_LctoDesoneracao& lcto) {
    Protege_Generico(kClasse, "InsertUpdate_LctoDesoneracao",
                     [&] { gravaRegular(canal_, sql_, tDesoneracao(), lcto); });
}

// The ST release has its own table description, tDesoneracaoST(), separate from tDesoneracao(), so
// deleting one kind leaves the other's rows alone.
void TNotaImpostoDAO::Delete_LctoDesoneracaoST(const TNI_ChaveItem& chave) {
    Protege_Generico(kClasse, "Delete_LctoDesoneracaoST",
                     [&] { apagaEntrada(canal_, sql_, tDesoneracaoST(), chave); });
}

std::shared_ptr<TNI_LctoDesoneracaoST> TNotaImpostoDAO::get_LctoDesoneracaoST(const TNI_ChaveItem& chave) {
    return Protege_Generico(
        kClasse, "get_LctoDesoneracaoST", [&]() -> std::shared_ptr<TNI_LctoDesoneracaoST> {
            return selecionaRegular(canal_, sql_, tDesoneracaoST(), chave) ? TableToObject_LctoDesoneracaoST()
                                                                           : nullptr;
        });
}

std::shared_ptr<TNI_LctoDesoneracaoST> TNotaImpostoDAO::TableToObject_LctoDesoneracaoST() {
    return Protege_Generico(kClasse, "TableToObject_LctoDesoneracaoST",
                            [&] { return leRegular(canal_, tDesoneracaoST()); });
}

void TNotaImpostoDAO::InsertUpdate_LctoDesoneracaoST(const TNI_LctoDesoneracaoST& lcto) {
    Protege_Generico(kClasse, "InsertUpdate_LctoDesoneracaoST",
                     [&] { gravaRegular(canal_, sql_, tDesoneracaoST(), lcto); });
}

void TNotaImpostoDAO::Delete_LctoISS(const TNI_ChaveItem& chave) {
    Protege_Generico(kClasse, "Delete_LctoISS", [&] { apagaEntrada(canal_, sql_, tISS(), chave); });
}

// The ISS object type is TNI_LctoServicoISS, while the methods and the table description use the
// short name ISS.
std::shared_ptr<TNI_LctoServicoISS> TNotaImpostoDAO::get_LctoISS(const TNI_ChaveItem& chave) {
    return Protege_Generico(kClasse, "get_LctoISS", [&]() -> std::shared_ptr<TNI_LctoServicoISS> {
        return selecionaRegular(canal_, sql_, tISS(), chave) ? TableToObject_LctoISS() : nullptr;
    });
}

std::shared_ptr<TNI_LctoServicoISS> TNotaImpostoDAO::TableToObject_LctoISS() {
    return Protege_Generico(kClasse, "TableToObject_LctoISS", [&] { return leRegular(canal_, tISS()); });
}

void TNotaImpostoDAO::InsertUpdate_LctoISS(const TNI_LctoServicoISS& lcto) {
    Protege_Generico(kClasse, "InsertUpdate_LctoISS", [&] { gravaRegular(canal_, sql_, tISS(), lcto); });
}

void TNotaImpostoDAO::Delete_LctoAjusteICMS(const TNI_ChaveItemAjuste& chave) {
    // This delete takes an adjustment key, so apagaEntrada is instantiated with
    // TNI_ChaveItemAjuste as its key type.
    Protege_Generico(kClasse, "Delete_LctoAjusteICMS",
                     [&] { apagaEntrada(canal_, sql_, tAjusteICMS(), chave); });
}

std::shared_ptr<TNI_LctoAjusteICMS> TNotaImpostoDAO::get_LctoAjusteICMS(const TNI_ChaveItemAjuste& chave) {
    return Protege_Generico(kClasse, "get_LctoAjusteICMS", [&]() -> std::shared_ptr<TNI_LctoAjusteICMS> {
        // Only one object is built, from the row the open leaves current, whichever of the item's
        // adjustment rows that is.
        return selecionaRegular(canal_, sql_, tAjusteICMS(), chave) ? TableToObject_LctoAjusteICMS()
                                                                    : nullptr;
    });
}

std::shared_ptr<TNI_LctoAjusteICMS> TNotaImpostoDAO::TableToObject_LctoAjusteICMS() {
    return Protege_Generico(kClasse, "TableToObject_LctoAjusteICMS",
                            [&] { return leRegular(canal_, tAjusteICMS()); });
}

void TNotaImpostoDAO::InsertUpdate_LctoAjusteICMS(const TNI_LctoAjusteICMS& lcto) {
    Protege_Generico(kClasse, "InsertUpdate_LctoAjusteICMS",
                     [&] { gravaRegular(canal_, sql_, tAjusteICMS(), lcto); });
}

void TNotaImpostoDAO::Delete_LctoCreditoICMSSN(const TNI_ChaveItem& chave) {
    Protege_Generico(kClasse, "Delete_LctoCreditoICMSSN",
                     [&] { apagaEntrada(canal_, sql_, tCreditoICMSSN(), chave); });
}

std::shared_ptr<TNI_LctoCreditoICMSSN> TNotaImpostoDAO::get_LctoCreditoICMSSN(const TNI_ChaveItem& chave) {
    return Protege_Generico(
        kClasse, "get_LctoCreditoICMSSN", [&]() -> std::shared_ptr<TNI_LctoCreditoICMSSN> {
            return selecionaRegular(canal_, sql_, tCreditoICMSSN(), chave) ? TableToObject_LctoCreditoICMSSN()
                                                                           : nullptr;
        });
}

std::shared_ptr<TNI_LctoCreditoICMSSN> TNotaImpostoDAO::TableToObject_LctoCreditoICMSSN() {
    return Protege_Generico(kClasse, "TableToObject_LctoCreditoICMSSN",
                            [&] { return leRegular(canal_, tCreditoICMSSN()); });
}

void TNotaImpostoDAO::InsertUpdate_LctoCreditoICMSSN(const TNI_LctoCreditoICMSSN& lcto) {
    Protege_Generico(kClasse, "InsertUpdate_LctoCreditoICMSSN",
                     [&] { gravaRegular(canal_, sql_, tCreditoICMSSN(), lcto); });
}

void TNotaImpostoDAO::Delete_LctoICMSEfetivo(const TNI_ChaveItem& chave) {
    Protege_Generico(kClasse, "Delete_LctoICMSEfetivo",
                     [&] { apagaEntrada(canal_, sql_, tICMSEfetivo(), chave); });
}

std::shared_ptr<TNI_LctoICMSEfetivo> TNotaImpostoDAO::get_LctoICMSEfetivo(const TNI_ChaveItem& chave) {
    return Protege_Generico(kClasse, "get_LctoICMSEfetivo", [&]() -> std::shared_ptr<TNI_LctoICMSEfetivo> {
        return selecionaRegular(canal_, sql_, tICMSEfetivo(), chave) ? TableToObject_LctoICMSEfetivo()
                                                                     : nullptr;
    });
}

std::shared_ptr<TNI_LctoICMSEfetivo> TNotaImpostoDAO::TableToObject_LctoICMSEfetivo() {
    return Protege_Generico(kClasse, "TableToObject_LctoICMSEfetivo",
                            [&] { return leRegular(canal_, tICMSEfetivo()); });
}

void TNotaImpostoDAO::InsertUpdate_LctoICMSEfetivo(const TNI_LctoICMSEfetivo& lcto) {
    Protege_Generico(kClasse, "InsertUpdate_LctoICMSEfetivo",
                     [&] { gravaRegular(canal_, sql_, tICMSEfetivo(), lcto); });
}

void TNotaImpostoDAO::Delete_LctoICMSIsencao(const TNI_ChaveItem& chave) {
    Protege_Generico(kClasse, "Delete_LctoICMSIsencao",
                     [&] { apagaEntrada(canal_, sql_, tICMSIsencao(), chave); });
}

std::shared_ptr<TNI_LctoICMSIsencao> TNotaImpostoDAO::get_LctoICMSIsencao(const TNI_ChaveItem& chave) {
    return Protege_Generico(kClasse, "get_LctoICMSIsencao", [&]() -> std::shared_ptr<TNI_LctoICMSIsencao> {
        return selecionaRegular(canal_, sql_, tICMSIsencao(), chave) ? TableToObject_LctoICMSIsencao()
                                                                     : nullptr;
    });
}

std::shared_ptr<TNI_LctoICMSIsencao> TNotaImpostoDAO::TableToObject_LctoICMSIsencao() {
    return Protege_Generico(kClasse, "TableToObject_LctoICMSIsencao",
                            [&] { return leRegular(canal_, tICMSIsencao()); });
}

void TNotaImpostoDAO::InsertUpdate_LctoICMSIsencao(const TNI_LctoICMSIsencao& lcto) {
    Protege_Generico(kClasse, "InsertUpdate_LctoICMSIsencao",
                     [&] { gravaRegular(canal_, sql_, tICMSIsencao(), lcto); });
}

void TNotaImpostoDAO::Delete_LctoFCPDiferimento(const TNI_ChaveItem& chave) {
    Protege_Generico(kClasse, "Delete_LctoFCPDiferimento",
                     [&] { apagaEntrada(canal_, sql_, tFCPDiferimento(), chave); });
}

std::shared_ptr<TNI_LctoFCPDiferimento> TNotaImpostoDAO::get_LctoFCPDiferimento(const TNI_ChaveItem& chave) {
    return Protege_Generico(kClasse, "get_LctoFCPDiferimento",
                            [&]() -> std::shared_ptr<TNI_LctoFCPDiferimento> {
                                return selecionaRegular(canal_, sql_, tFCPDiferimento(), chave)
                                           ? TableToObject_LctoFCPDiferimento()
                                           : nullptr;
                            });
}

std::shared_ptr<TNI_LctoFCPDiferimento> TNotaImpostoDAO::TableToObject_LctoFCPDiferimento() {
    return Protege_Generico(kClasse, "TableToObject_LctoFCPDiferimento",
                            [&] { return leRegular(canal_, tFCPDiferimento()); });
}

void TNotaImpostoDAO::InsertUpdate_LctoFCPDiferimento(const TNI_LctoFCPDiferimento& lcto) {
    Protege_Generico(kClasse, "InsertUpdate_LctoFCPDiferimento",
                     [&] { gravaRegular(canal_, sql_, tFCPDiferimento(), lcto); });
}

void TNotaImpostoDAO::Delete_LctoTerceiros(const TNI_ChaveItem& chave) {
    // Third-party entries are another regular table; delete, read and write all go through the
    // shared helpers with tTerceiros().
    Protege_Generico(kClasse, "Delete_LctoTerceiros",
                     [&] { apagaEntrada(canal_, sql_, tTerceiros(), chave); });
}

std::shared_ptr<TNI_LctoTerceiros> TNotaImpostoDAO::get_LctoTerceiros(const TNI_ChaveItem& chave) {
    return Protege_Generico(kClasse, "get_LctoTerceiros", [&]() -> std::shared_ptr<TNI_LctoTerceiros> {
        return selecionaRegular(canal_, sql_, tTerceiros(), chave) ? TableToObject_LctoTerceiros() : nullptr;
    });
}

std::shared_ptr<TNI_LctoTerceiros> TNotaImpostoDAO::TableToObject_LctoTerceiros() {
    return Protege_Generico(kClasse, "TableToObject_LctoTerceiros",
                            [&] { return leRegular(canal_, tTerceiros()); });
}

void TNotaImpostoDAO::InsertUpdate_LctoTerceiros(const TNI_LctoTerceiros& lcto) {
    Protege_Generico(kClasse, "InsertUpdate_LctoTerceiros",
                     [&] { gravaRegular(canal_, sql_, tTerceiros(), lcto); });
}

// ---- CFOP: read with its derived taxation kind ------------------------------------------------

void TNotaImpostoDAO::Delete_LctoCFOP(const TNI_ChaveItem& chave) {
    Protege_Generico(kClasse, "Delete_LctoCFOP", [&] { apagaEntrada(canal_, sql_, tCFOP(), chave); });
}

std::shared_ptr<TNI_LctoCFOP> TNotaImpostoDAO::get_LctoCFOP(const TNI_ChaveItem& chave) {
    // The explicit return type is required because this lambda's two returns yield nullptr and a
    // shared_ptr, and deduction alone cannot reconcile them.
    return Protege_Generico(kClasse, "get_LctoCFOP", [&]() -> std::shared_ptr<TNI_LctoCFOP> {
        // selectCFOP rather than selecionaRegular is used, so the row also carries the joined
        // tables' columns and the two old_ columns.
        if (!selecionaItem(canal_, sql_, selectCFOP(), chave)) return nullptr;
        return TableToObject_LctoCFOP();
    });
}

std::shared_ptr<TNI_LctoCFOP> TNotaImpostoDAO::TableToObject_LctoCFOP() {
    // The empty prefix is passed to leCFOP, so completaCFOP runs on every CFOP object produced
    // here.
    return Protege_Generico(kClasse, "TableToObject_LctoCFOP", [&] { return leCFOP(canal_, QString()); });
}

void TNotaImpostoDAO::InsertUpdate_LctoCFOP(const TNI_LctoCFOP& lcto) {
    Protege_Generico(kClasse, "InsertUpdate_LctoCFOP", [&] { gravaRegular(canal_, sql_, tCFOP(), lcto); });
}

// ---- PIS/COFINS: lctpc and the legal-basis code in the side's item information table ----------

void TNotaImpostoDAO::Delete_LctoPisCofins(const TNI_ChaveItem& chave) {
    Protege_Generico(kClasse, "Delete_LctoPisCofins", [&] {
        Apagas a;
        // PIS/COFINS deletes come from apagaPisCofins instead of apagaRegular, but they still run
        // one statement at a time.
        apagaPisCofins(a, chave);
        a.cadaUm(canal_, sql_);
    });
}

std::shared_ptr<TNI_LctoPisCofins> TNotaImpostoDAO::get_LctoPisCofins(const TNI_ChaveItem& chave) {
    return Protege_Generico(kClasse, "get_LctoPisCofins", [&]() -> std::shared_ptr<TNI_LctoPisCofins> {
        // The side comes from chave.lct_base_oper, so the same item on another side is selected
        // with another legal-basis expression and join.
        if (!selecionaItem(canal_, sql_, selectPisCofins(chave.lct_base_oper), chave)) return nullptr;
        return TableToObject_LctoPisCofins();
    });
}

std::shared_ptr<TNI_LctoPisCofins> TNotaImpostoDAO::TableToObject_LctoPisCofins() {
    return Protege_Generico(kClasse, "TableToObject_LctoPisCofins",
                            [&] { return lePisCofins(canal_, QString()); });
}

void TNotaImpostoDAO::InsertUpdate_LctoPisCofins(const TNI_LctoPisCofins& lcto) {
    Protege_Generico(kClasse, "InsertUpdate_LctoPisCofins", [&] {
        MapaLinha::Lote lote;
        // linhas fills the batch from the entry, and grava runs its statements one by one, leaving
        // sql_ with the text executaCadaUma returns.
        linhas(lote, lcto);
        grava(canal_, sql_, lote);
    });
}

// ---- extras: estlct6c on the purchase side, estlct4t on the transfer side ---------------------

void TNotaImpostoDAO::Delete_LctoExtras(const TNI_ChaveItem& chave) {
    Protege_Generico(kClasse, "Delete_LctoExtras", [&] {
        Apagas a;
        apagaExtras(a, chave);
        a.cadaUm(canal_, sql_);
    });
}

std::shared_ptr<TNI_LctoExtras> TNotaImpostoDAO::get_LctoExtras(const TNI_ChaveItem& chave) {
    return Protege_Generico(kClasse, "get_LctoExtras", [&]() -> std::shared_ptr<TNI_LctoExtras> {
        // The extras filter has neither :base_oper nor a participant condition: the side picks the
        // table, and only the purchase text appends the participant.
        const QString onde = QStringLiteral(
            " where lct_fg = :fg and lct_tipo = :tipo  and lct_nota = :nota \tand lct_serie = :serie  and "
            "lct_seq = "
            ":seq ");
        if (chave.lct_base_oper == kCompra) {
            // On the purchase side the participant is estlct6c's lct_cod_forn, and base_operacao
            // is the literal 1.
            envia(sql_, QStringLiteral("select estlct6c.*,1 as base_operacao from estlct6c") + onde +
                            QStringLiteral("\tand lct_cod_forn = :codigo_participante"));
        } else if (chave.lct_base_oper == kTransferencia) {
            // The transfer select fills lct_cod_forn and the listed value columns with literal
            // zeros and sets base_operacao to 2. This gives leLadoUnico and the extras mapping the
            // same column names that the purchase row has.
            envia(
                sql_,
                QStringLiteral(
                    "select estlct4t.*,0 as lct_cod_forn,0 as lct_vlr_repasse,0 as lct_vlr_gnre,0 as "
                    "lct_vlr_ipi_dev,0 as lct_base_st_dev,0 as lct_vlr_st_dev,0 as lct_vlr_ipi_entrada,0 as "
                    "lct_base_fcp_st_dev,0 as lct_vlr_fcp_st_dev,2 as base_operacao from estlct4t") +
                    onde);
        } else {
            // Any other side has no extras table here, so nothing is sent and the result is
            // nullptr.
            return nullptr;
        }
        Valores v(canal_);
        // The comma operator evaluates these calls left to right, so the values follow the
        // placeholder order: fg, tipo, nota, serie, seq.
        v.inteiro(chave.lct_fg), v.inteiro(chave.lct_tipo), v.inteiro(chave.lct_nota),
            v.texto(chave.lct_serie);
        v.inteiro(chave.lct_seq);
        // Only the purchase text contains :codigo_participante, so the participant is bound only
        // on that side.
        if (chave.lct_base_oper == kCompra) v.inteiro(chave.lct_codigo_participante);
        // If the open finds no row the result is nullptr, just as in the regular reads.
        if (!abre(canal_)) return nullptr;
        return TableToObject_LctoExtras();
    });
}

std::shared_ptr<TNI_LctoExtras> TNotaImpostoDAO::TableToObject_LctoExtras() {
    // The braces pass an empty QString as the prefix, the same as QString() in the CFOP and
    // PIS/COFINS conversions.
    return Protege_Generico(kClasse, "TableToObject_LctoExtras",
                            [&] { return leLadoUnico(canal_, tExtras(), {}); });
}

void TNotaImpostoDAO::InsertUpdate_LctoExtras(const TNI_LctoExtras& lcto) {
    Protege_Generico(kClasse, "InsertUpdate_LctoExtras", [&] {
        MapaLinha::Lote lote;
        // linhas is overloaded per entry type; here it fills the batch for the extras entry, which
        // grava then runs statement by statement.
        linhas(lote, lcto);
        grava(canal_, sql_, lote);
    });
}

// ---- interstate ICMS sharing: sale-side notes only -------------------------------------------

void TNotaImpostoDAO::Delete_LctoPartilhaICMS(const TNI_ChaveItem& chave) {
    Protege_Generico(kClasse, "Delete_LctoPartilhaICMS", [&] {
        Apagas a;
        // Sharing rows are deleted through apagaPartilha rather than apagaRegular.
        apagaPartilha(a, chave);
        a.cadaUm(canal_, sql_);
    });
}

std::shared_ptr<TNI_LctoPartilhaICMS> TNotaImpostoDAO::get_LctoPartilhaICMS(const TNI_ChaveItem& chave) {
    return Protege_Generico(kClasse, "get_LctoPartilhaICMS", [&]() -> std::shared_ptr<TNI_LctoPartilhaICMS> {
        // Only sale-side keys are looked up; any other side returns nullptr before a query is
        // sent.
        if (chave.lct_base_oper != kVenda) return nullptr;
        // The filter ignores the participant and the side. Literal zeros provide the lct_cod_forn
        // and base_operacao columns that leLadoUnico reads for the key.
        envia(sql_, QStringLiteral("select partilhaicmsitens.*,0 as lct_cod_forn,0 as base_operacao from "
                                   "partilhaicmsitens where "
                                   "lct_fg = :fg and lct_tipo = :tipo  and lct_nota = :nota \tand lct_serie "
                                   "= :serie  and lct_seq = "
                                   ":seq"));
        // Five values are bound for the five placeholders, in the order they appear in the text;
        // no participant is bound.
        Valores v(canal_);
        v.inteiro(chave.lct_fg), v.inteiro(chave.lct_tipo), v.inteiro(chave.lct_nota),
            v.texto(chave.lct_serie);
        v.inteiro(chave.lct_seq);
        if (!abre(canal_)) return nullptr;
        return TableToObject_LctoPartilhaICMS();
    });
}

std::shared_ptr<TNI_LctoPartilhaICMS> TNotaImpostoDAO::TableToObject_LctoPartilhaICMS() {
    // The conversion is strict, like extras, and uses the sharing table description with an empty
    // prefix.
    return Protege_Generico(kClasse, "TableToObject_LctoPartilhaICMS",
                            [&] { return leLadoUnico(canal_, tPartilhaICMS(), {}); });
}

void TNotaImpostoDAO::InsertUpdate_LctoPartilhaICMS(const TNI_LctoPartilhaICMS& lcto) {
    Protege_Generico(kClasse, "InsertUpdate_LctoPartilhaICMS", [&] {
        MapaLinha::Lote lote;
        // The sharing entry goes through its own linhas overload, so its rows may differ from a
        // regular entry's single row.
        linhas(lote, lcto);
        grava(canal_, sql_, lote);
    });
}
