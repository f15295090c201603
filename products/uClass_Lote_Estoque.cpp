// Lot stock: loading lots by filter, one lot, moving a lot's stock, a lot's dates and registry,
// oldest expiries, pre-sale reservations and lot control.

#include <QSet>
#include <tuple>

#include "framework/DateUtil.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Log.h"
#include "framework/UtilDLL_Texto.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Lote.h"

namespace {

using LeituraCampos::InteiroEstrito;
using LeituraCampos::InteiroOuPadrao;
using LeituraCampos::Texto;

// %1 takes the name of the missing field.
const QString kFaltaInformar = QStringLiteral("Falta informar %1");
// A range is written "low@#@high", for example "10@#@20".
const QString kSeparadorBetween = QStringLiteral("@#@");

// The key of a lot's row, in the order the statements on estlot name it.
void ligaLote(MapaLinha::Valores& v, std::int32_t filial, std::int32_t codigo, const QString& lote) {
    // Values are added by position, so every statement using this must name fg, codigo and lote in
    // that order, after any placeholders bound before it.
    v.inteiro(filial);
    v.inteiro(codigo);
    v.texto(lote);
}

QString aparado(const QString& texto) {
    return texto.trimmed();
}

// The columns of a lot's stock row but its expiry, which each reader reads by its own rule; the
// lot is kept trimmed and the registry as digits only.
const MapaLinha::Tabela<TReg_ESTLOT>& tabelaEstlot() {
    using E = TReg_ESTLOT;
    using F = MapaLinha::Forma;
    // Built on the first call and shared afterwards. The expiry column is left out so each reader
    // can choose a strict or lenient read.
    static const MapaLinha::Tabela<E> t{"estlot",
                                        {{"lot_fg", "fg", F::Inteiro, &E::FG},
                                         {"lot_codigo", "codigo", F::Inteiro, &E::Codigo},
                                         {"lot_lote", "lote", F::Texto, &E::Lote, aparado},
                                         {"lot_qtde", "qtde", F::Inteiro, &E::Qtde},
                                         {"lot_reg_ms", "reg_ms", F::Texto, &E::RegMS, Apenas_Numeros}}};
    return t;
}

// A lot's expiry and, from its estlot1 row, its manufacture date, each as stored (day 0 kept).
const MapaLinha::Tabela<TReg_ESTLOT> kVencimentoLote{
    "estlot",
    {{"lot_vcto", "vcto", MapaLinha::Forma::Data, &TReg_ESTLOT::Vencimento, MapaLinha::DataGuardada{}}}};
const MapaLinha::Tabela<TReg_ESTLOT> kFabricacaoLote{
    "estlot1",
    {{"lot_fabricacao", "", MapaLinha::Forma::Data, &TReg_ESTLOT::Fabricacao, MapaLinha::DataGuardada{}}}};

// The current row of a select of estlot with its lot's manufacture date; the dates leniently.
void leLote(int canal, TReg_ESTLOT& r) {
    // Identity columns are read strictly. Then both dates are read leniently, manufacture from the
    // joined estlot1 column first and expiry second. A caller that needs a strict expiry must read
    // it again.
    MapaLinha::le(canal, tabelaEstlot(), r, MapaLinha::Leitura::Estrita);
    // Rows of other programs may keep blanks and punctuation.
    r.Lote = r.Lote.trimmed();
    r.RegMS = Apenas_Numeros(r.RegMS);
    for (const auto* t : {&kFabricacaoLote, &kVencimentoLote})
        MapaLinha::le(canal, *t, r, MapaLinha::Leitura::Branda);
}

// A date up to day 0 is no date: it is written as NULL.
QDate dataOuNula(const QDate& data) {
    // DateUtil::dataBase is day 0, so a null date and any date on or before it both become null.
    return data.isValid() && data > DateUtil::dataBase() ? data : QDate();
}

}  // namespace

TClass_Lote::TClass_Lote(int canal) : TClass_Base(canal, QStringLiteral("TClass_Lote")) {
    // The series setting is read once, when the object is built.
    comSerie_ = ParametrosHost::SerieNaChave();
}

int TClass_Lote::Get_QtdeItensLista(int tipo) const {
    if (tipo == 0) return static_cast<int>(lotes_.size());
    // Kind 1 counts movements, but only after a movement load has created their list.
    if (tipo == 1 && movimentos_) return static_cast<int>(movimentos_->size());
    return 0;
}

QString TClass_Lote::Marcadores(const QString& nome, int quantos) {
    QStringList m;
    // Example: ("lote", 3) gives ":lote0,:lote1,:lote2", the names ValoresNomeados then binds.
    for (int i = 0; i < quantos; ++i) m << QStringLiteral(":%1%2").arg(nome).arg(i);
    return m.join(u',');
}

QString TClass_Lote::Lista_Codigos(const QString& texto) {
    QStringList itens;
    // Each item is parsed and rewritten as a number, so only digits reach the SQL text. Example: "
    // 1, 02 ,3" gives "1,2,3".
    for (const QString& item : texto.split(u',')) itens << QString::number(InteiroEstrito(item.trimmed()));
    return itens.join(u',');
}

// Example: 'A''B', C ,"D" gives A'B, C and D. A trailing comma adds no empty item. Text between a
// closing quote and the next comma is dropped, so 'A'x reads as A.
QStringList TClass_Lote::Lista_Nomes(const QString& texto) {
    QStringList itens;
    int i = 0;
    const int n = texto.size();
    while (i < n) {
        while (i < n && texto[i].isSpace()) ++i;
        QString item;
        if (i < n && (texto[i] == u'\'' || texto[i] == u'"')) {
            const QChar aspa = texto[i++];
            while (i < n) {
                if (texto[i] == aspa) {
                    if (i + 1 < n && texto[i + 1] == aspa) {
                        item += aspa;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += texto[i++];
            }
            while (i < n && texto[i] != u',') ++i;
        } else {
            while (i < n && texto[i] != u',') item += texto[i++];
            item = item.trimmed();
        }
        itens << item;
        // At the end of the text this moves i past n, which ends the loop.
        ++i;  // the comma
    }
    return itens;
}

void TClass_Lote::Init_Filtro_ESTLOT(TReg_Filtro_ESTLOT& filtro) {
    filtro = TReg_Filtro_ESTLOT();
}

// Example: "10@#@20" gives 10 and 20. "@#@20" sets the error status. "1,2" has no separator, so
// both outputs stay empty and it is treated as a list.
void TClass_Lote::Get_Parametros_Between(const QString& texto, QString& inicio, QString& fim,
                                         QString& status) {
    inicio.clear();
    fim.clear();
    const int p = texto.indexOf(kSeparadorBetween);
    if (p >= 0) {
        inicio = texto.left(p);
        fim = texto.mid(p + kSeparadorBetween.size());
    }
    status = inicio.isEmpty() != fim.isEmpty()
                 ? QStringLiteral("Codificação dos parâmetros Between não está correta para ") + texto
                 : QString();
}

void TClass_Lote::Carrega_Lista_ESTLOT(const TReg_Filtro_ESTLOT& filtro, QString& status) {
    Protege(QStringLiteral("Carrega_Lista_ESTLOT"), [&] {
        status = Status::kErroDefault;
        // Emptied first, so any early return leaves no stale lots from an earlier load.
        lotes_.clear();
        if (filtro.Filiais.trimmed().isEmpty() || filtro.Produtos.trimmed().isEmpty()) {
            status = QStringLiteral("<Valida_Filtro_ESTLOT> : ") +
                     kFaltaInformar.arg(filtro.Filiais.trimmed().isEmpty() ? QStringLiteral("FILIAIS")
                                                                           : QStringLiteral("PRODUTOS"));
            return;
        }
        QString fgIni, fgFim, prodIni, prodFim, s;
        // Branches and products are split the same way, and the first bad range stops the load.
        for (auto [texto, ini, fim] : {std::tuple{&filtro.Filiais, &fgIni, &fgFim},
                                       std::tuple{&filtro.Produtos, &prodIni, &prodFim}}) {
            Get_Parametros_Between(*texto, *ini, *fim, s);
            if (!s.isEmpty()) {
                status = QStringLiteral("<Get_Parametros_Between> : ") + s;
                return;
            }
        }
        // Get_Parametros_Between gives both bounds or neither, so testing the start is enough.
        const bool faixaFg = !fgIni.isEmpty();
        const bool faixaProd = !prodIni.isEmpty();
        // Lot names are bound as named values. Branch and product codes are written into the SQL
        // text only after Lista_Codigos has checked they are integers.
        const QStringList lotes =
            filtro.Lotes.trimmed().isEmpty() ? QStringList() : TClass_Lote::Lista_Nomes(filtro.Lotes);
        QString sql = QStringLiteral(
            "select estlot.*,estlot1.lot_fabricacao from estlot left join estlot1 on estlot1.lot_fg = "
            "estlot.lot_fg "
            "and estlot1.lot_codigo = estlot.lot_codigo and estlot1.lot_lote = estlot.lot_lote where ");
        sql += faixaFg ? QStringLiteral(" (estlot.lot_fg between :fgini and :fgfim)")
                       : QStringLiteral(" estlot.lot_fg in (") + TClass_Lote::Lista_Codigos(filtro.Filiais) +
                             u')';
        sql += QStringLiteral(" and ");
        sql += faixaProd ? QStringLiteral(" (estlot.lot_codigo between :prodini and :prodfim)")
                         : QStringLiteral(" estlot.lot_codigo in (") +
                               TClass_Lote::Lista_Codigos(filtro.Produtos) + u')';
        if (!lotes.isEmpty())
            sql += QStringLiteral(" and estlot.lot_lote in (") + Marcadores("lote", lotes.size()) + u')';
        // Expiry, when asked for, is the last sort key, so lots list oldest first within each
        // branch and product.
        sql += filtro.OrdenaRegistroPrimeiro
                   ? QStringLiteral(" order by estlot.lot_reg_ms, estlot.lot_fg, estlot.lot_codigo")
                   : QStringLiteral(" order by estlot.lot_fg, estlot.lot_codigo");
        if (filtro.OrdenaVencimento) sql += QStringLiteral(" ,estlot.lot_vcto");
        const int c = Canal();
        Envia_SQL(sql);
        MapaLinha::ValoresNomeados valores;
        if (faixaFg) {
            valores.inteiro(QStringLiteral("fgini"), InteiroEstrito(fgIni));
            valores.inteiro(QStringLiteral("fgfim"), InteiroEstrito(fgFim));
        }
        if (faixaProd) {
            valores.inteiro(QStringLiteral("prodini"), InteiroEstrito(prodIni));
            valores.inteiro(QStringLiteral("prodfim"), InteiroEstrito(prodFim));
        }
        for (int i = 0; i < lotes.size(); ++i) valores.texto(QStringLiteral("lote%1").arg(i), lotes.at(i));
        // Binds the named values against the placeholders found in the final SQL text, so the
        // order in which they were added does not matter.
        valores.liga(c, sql);
        Exec_SQL(c, EXEC_ABRIR);
        // An empty result gives kEof with an empty list, not success.
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        while (!Exec_SQL(c, EXEC_EOF)) {
            TReg_ESTLOT r;
            // leLote reads the expiry leniently; the strict read below replaces it.
            leLote(c, r);
            // A lot stored without expiry lists as 01/01/2007; a stored text that is no date fails.
            MapaLinha::le(c, kVencimentoLote, r, MapaLinha::Leitura::Estrita);
            if (!r.Vencimento.isValid()) r.Vencimento = QDate(2007, 1, 1);
            lotes_.append(r);
            Exec_SQL(c, EXEC_PROXIMO);
        }
        status.clear();
    });
}

// Reads only the list; there is no database access and no raise here.
void TClass_Lote::Get_Item_Lista_ESTLOT(int indice, TReg_ESTLOT& registro, QString& status) const {
    if (indice < 0 || indice >= lotes_.size()) {
        status = QStringLiteral("Erro em \"Get_Item_Lista_ESTLOT\": indexador da lista é inválido: %1")
                     .arg(indice);
        return;
    }
    registro = lotes_[indice];
    status.clear();
}

void TClass_Lote::ConsultarESTLOT(const TReg_ESTLOT& chave, TReg_ESTLOT& registro, QString& status) {
    Protege(QStringLiteral("ConsultarESTLOT"), [&] {
        status = Status::kErroDefault;
        // The key is copied into the result before validating, so on any failure the caller still
        // gets back the key it asked for.
        registro = TReg_ESTLOT();
        registro.FG = chave.FG;
        registro.Codigo = chave.Codigo;
        registro.Lote = chave.Lote;
        // The checks run in key order, and only the first missing field is named.
        if (chave.FG <= 0) {
            status = kFaltaInformar.arg(QStringLiteral("FILIAL"));
            return;
        }
        if (chave.Codigo <= 0) {
            status = kFaltaInformar.arg(QStringLiteral("CODIGO"));
            return;
        }
        if (chave.Lote.trimmed().isEmpty()) {
            status = kFaltaInformar.arg(QStringLiteral("LOTE"));
            return;
        }
        const int c = Canal();
        Envia_SQL(
            QStringLiteral("select estlot.*,estlot1.lot_fabricacao from estlot left join estlot1"
                           " on estlot1.lot_fg = estlot.lot_fg and estlot1.lot_codigo = estlot.lot_codigo"
                           " and estlot1.lot_lote = estlot.lot_lote where"
                           " estlot.lot_fg =:fg and estlot.lot_codigo =:codigo and estlot.lot_lote =:lote"));
        MapaLinha::Valores valores(c);
        ligaLote(valores, chave.FG, chave.Codigo, chave.Lote);
        Exec_SQL(c, EXEC_ABRIR);
        // Not found: the result holds only the key fields.
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        // A lot stored without expiry (an exit from an unknown lot) reads as unknown; the lot keeps
        // the name it was asked by.
        leLote(c, registro);
        registro.Lote = chave.Lote;
        status.clear();
    });
}

namespace {

// The lot's key a movement needs; false with the status naming what is missing.
bool chaveMovimentoLote(const TReg_ESTLOT& r, QString& status) {
    // Same checks as ConsultarESTLOT, but the product is named "CÓDIGO PRODUTO".
    if (r.FG <= 0) {
        status = kFaltaInformar.arg(QStringLiteral("FILIAL"));
        return false;
    }
    if (r.Codigo <= 0) {
        status = kFaltaInformar.arg(QStringLiteral("CÓDIGO PRODUTO"));
        return false;
    }
    if (r.Lote.trimmed().isEmpty()) {
        status = kFaltaInformar.arg(QStringLiteral("LOTE"));
        return false;
    }
    return true;
}

// Opens the lot's row, if any, on the channel.
void selecionaMovimentoLote(int c, const TReg_ESTLOT& r, const QString& lote) {
    // Leaves the result open on the channel; the caller tests EOF and reads the row.
    Envia_SQL(QStringLiteral(
        "select * from estlot where lot_fg =:fg and lot_codigo =:codigo and lot_lote = :lote"));
    MapaLinha::Valores valores(c);
    ligaLote(valores, r.FG, r.Codigo, lote);
    Exec_SQL(c, EXEC_ABRIR);
}

// A lot's expiry is the one it was received with: a posting that names the lot (by month and year
// in the lot dialog, or by another day in a handed-in file) never changes it. Reads the row the
// channel has open, when `existe`.
TReg_ESTLOT datasMovimentoLote(int c, const TReg_ESTLOT& r, bool existe) {
    // Starts from the posted record and keeps its manufacture date and registry. Only the expiry
    // is replaced, and only by a stored one that reads as a valid date.
    TReg_ESTLOT datas = r;
    if (existe) {
        TReg_ESTLOT guardado;
        MapaLinha::le(c, kVencimentoLote, guardado, MapaLinha::Leitura::Branda);
        if (guardado.Vencimento.isValid()) datas.Vencimento = guardado.Vencimento;
    }
    return datas;
}

// A new row of the lot with no quantity: the movement then adds to it.
void insereMovimentoLote(int c, const TReg_ESTLOT& r) {
    TReg_ESTLOT novo = r;
    novo.Qtde = 0;
    // The expiry is inserted as NULL so the update's coalesce then writes the posted one. A lot
    // created this way gets the expiry of its first movement.
    MapaLinha::linha(tabelaEstlot(), novo).nulo("lot_vcto", "vcto").insere(c, true);
}

// Adds (`sinal` "+") or takes ("-") the quantity. The stored expiry stays; an exit that does not
// know the lot's registry keeps the stored one. Gives the rows changed.
int atualizaMovimentoLote(int c, const TReg_ESTLOT& r, const QString& lote, const QString& sinal,
                          bool comVencimento) {
    // The sign is concatenated into the SQL, and it is only ever the fixed "+" or "-" from
    // Update_ESTLOT. coalesce writes the expiry only when the column is NULL.
    Envia_SQL(QStringLiteral("update estlot set lot_vcto=coalesce(lot_vcto, :vcto),"
                             " lot_reg_ms=if(:reg_ms = \"\", lot_reg_ms, :reg_ms), "
                             " lot_qtde = lot_qtde ") +
              sinal +
              QStringLiteral(" :qtde where lot_fg =:fg and lot_codigo =:codigo and lot_lote = :lote"));
    MapaLinha::Valores valores(c);
    // Without a real expiry, NULL is bound, and coalesce leaves the column as it is.
    if (comVencimento)
        valores.add(SQL_DATA, DateUtil::textoData(r.Vencimento));
    else
        valores.add(SQL_NULO, QString());
    valores.texto(Apenas_Numeros(r.RegMS));
    valores.inteiro(r.Qtde);
    ligaLote(valores, r.FG, r.Codigo, lote);
    Exec_SQL(c, EXEC_EXECUTAR);
    // The caller reads 0 rows changed as the row having disappeared since it was looked up.
    return Get_LastColunas_Afetadas(c);
}

// Deletes the lot's row when its quantity came to nothing; true when it did.
bool apagaMovimentoLoteZerado(int c, const TReg_ESTLOT& r, const QString& lote) {
    selecionaMovimentoLote(c, r, lote);
    // The default of -1 means an unreadable quantity never counts as zero. Only exactly 0 deletes,
    // so a negative stock row stays.
    if (Exec_SQL(c, EXEC_EOF) || InteiroOuPadrao(Texto(c, "lot_qtde"), -1) != 0) return false;
    Envia_SQL(
        QStringLiteral("delete from estlot where lot_fg =:fg and lot_codigo =:codigo and lot_lote = :lote"));
    MapaLinha::Valores apaga(c);
    ligaLote(apaga, r.FG, r.Codigo, lote);
    Exec_SQL(c, EXEC_EXECUTAR);
    return true;
}

}  // namespace

void TClass_Lote::Update_ESTLOT(const TReg_ESTLOT& r, bool entrada, QString& status) {
    Protege(QStringLiteral("Update_ESTLOT"), [&] {
        status = Status::kErroDefault;
        // The key is checked before any statement runs, and the status names the missing field.
        if (!chaveMovimentoLote(r, status)) return;
        const int c = Canal();
        // Every statement uses the trimmed lot, while the audit text keeps the lot as it was
        // passed.
        const QString lote = r.Lote.trimmed();
        QString auditoria = QStringLiteral("Fg: %1  Prod: %2  Lote: %3").arg(r.FG).arg(r.Codigo).arg(r.Lote);
        selecionaMovimentoLote(c, r, lote);
        const bool existe = !Exec_SQL(c, EXEC_EOF);
        // The dates are taken before the update, which reads the stored expiry from the row the
        // select just opened.
        const TReg_ESTLOT datas = datasMovimentoLote(c, r, existe);
        // The look above reads this transaction's snapshot: another terminal may have brought the lot
        // in since (its row then stays as it is), or taken its last units and so its row.
        const auto insereLote = [&] {
            insereMovimentoLote(c, r);
            auditoria += QStringLiteral(" [INS]");
        };
        if (!existe) insereLote();
        const QString sinal = entrada ? QStringLiteral("+") : QStringLiteral("-");
        auditoria += QStringLiteral(" [Sinal: ") + sinal + QStringLiteral("] [ContabJaExiste]");
        // Same rule as dataOuNula: a null date or day 0 is not an expiry to write.
        const bool comVencimento = r.Vencimento.isValid() && r.Vencimento > DateUtil::dataBase();
        if (comVencimento)
            auditoria += QStringLiteral(" [Vencimento: ") + DateUtil::textoData(r.Vencimento) + u']';
        // A row gone since the look: the quantity starts a new one instead of being lost.
        if (atualizaMovimentoLote(c, r, lote, sinal, comVencimento) == 0) {
            insereLote();
            atualizaMovimentoLote(c, r, lote, sinal, comVencimento);
        }
        // Checked after the update, so a lot emptied by this exit is removed in the same call.
        if (apagaMovimentoLoteZerado(c, r, lote)) auditoria += QStringLiteral(" [DEL]");
        // The log text is cut to 255 characters.
        Lanca_Log(4, 1, ClassName(), QStringLiteral("Update_ESTLOT"), auditoria.left(255));
        QString s;
        // estlot1 is written on the same channel with the dates kept above. Raising its error
        // makes the whole call fail instead of leaving the stock changed with no registry row.
        Inserir_ESTLOT1(c, datas, s);
        if (!s.isEmpty()) throw Exception(s);
        status.clear();
    });
}

void TClass_Lote::Inserir_ESTLOT1(int c, const TReg_ESTLOT& r, QString& status) {
    try {
        // The manufacture column is left out of the row unless it is a real date after day 0.
        const bool comFabricacao = r.Fabricacao.isValid() && r.Fabricacao > DateUtil::dataBase();
        MapaLinha::Linha l(QStringLiteral("estlot1"));
        l.inteiro("lot_fg", "", r.FG)
            .inteiro("lot_codigo", "", r.Codigo)
            .texto("lot_lote", "", r.Lote)
            .chave();
        if (comFabricacao) l.data("lot_fabricacao", "", r.Fabricacao);
        // The expiry is always written, as NULL when it is day 0 or not set.
        l.data("lot_vencimento", "", dataOuNula(r.Vencimento))
            .texto("lot_reg_ms", "", r.RegMS)
            .insereOuAtualiza(c);
        status.clear();
    } catch (const std::exception& e) {
        // A lost transaction goes on to the caller; any other error becomes the status.
        if (isTransacaoPerdida(e)) throw;
        status = QStringLiteral("<Inserir_ESTLOT1>: ") + QString::fromUtf8(e.what());
    }
}

void TClass_Lote::Inserir_ESTLOT1_ByTexto(int canal, std::int32_t filial, std::int32_t produto,
                                          const QString& lote, const QString& fabricacao,
                                          const QString& vencimento, const QString& registro,
                                          QString& status) {
    TReg_ESTLOT r;
    r.FG = filial;
    r.Codigo = produto;
    r.Lote = lote;
    // Whatever dates DateUtil::dataDeTexto gives then go through the same day-0 rules in
    // Inserir_ESTLOT1.
    r.Fabricacao = DateUtil::dataDeTexto(fabricacao);
    r.Vencimento = DateUtil::dataDeTexto(vencimento);
    r.RegMS = registro;
    Inserir_ESTLOT1(canal, r, status);
}

void TClass_Lote::Carrega_Lista_VctoAntigo_Batch(const QString& filiais, const QString& produtos,
                                                 QString& status) {
    Protege(QStringLiteral("Carrega_Lista_VctoAntigo_Batch"), [&] {
        status = Status::kErroDefault;
        vencimentos_.clear();
        // With lot control off, the list stays empty and the call succeeds.
        if (!ParametrosHost::Ligado(ParametroHost::ControleLote)) {
            status.clear();
            return;
        }
        if (filiais.trimmed().isEmpty()) {
            status = kFaltaInformar.arg(QStringLiteral("Código da Filial"));
            return;
        }
        // No products is not an error; the list stays empty.
        if (produtos.trimmed().isEmpty()) {
            status.clear();
            return;
        }
        const int c = Canal();
        const QString sql =
            QStringLiteral("select lot_fg, lot_codigo, lot_vcto from estlot where lot_fg in (") +
            TClass_Lote::Lista_Codigos(filiais) + QStringLiteral(") and lot_codigo in (") +
            TClass_Lote::Lista_Codigos(produtos) + QStringLiteral(") order by lot_vcto");
        Envia_SQL(sql);
        // There are no named values: the codes were checked and written into the text by
        // Lista_Codigos.
        MapaLinha::ValoresNomeados().liga(c, sql);
        Exec_SQL(c, EXEC_ABRIR);
        QSet<QString> vistos;
        while (!Exec_SQL(c, EXEC_EOF)) {
            const QString fg = Texto(c, "lot_fg");
            const QString cod = Texto(c, "lot_codigo");
            // Rows come in expiry order, so the first one seen for a branch and product is the one
            // kept. Later rows of the same pair are skipped.
            if (!vistos.contains(fg + u'/' + cod)) {
                vistos.insert(fg + u'/' + cod);
                // Line layout: branch in 4 characters, product in 10, expiry text in 10.
                vencimentos_ << Alinha_Str(fg, 4, true) + Alinha_Str(cod, 10, true) +
                                    Alinha_Str(Texto(c, "lot_vcto"), 10, true);
            }
            Exec_SQL(c, EXEC_PROXIMO);
        }
        status.clear();
    });
}

void TClass_Lote::Get_VctoAntigo_Batch(std::int32_t filial, std::int32_t produto, QString& resultado,
                                       const QString& padrao) const {
    // padrao stays when the pair has no line, or when its stored expiry does not read as a date.
    resultado = padrao;
    for (const QString& linha : vencimentos_) {
        // Matches the trimmed stored text against the plain decimal form of the codes.
        if (linha.mid(0, 4).trimmed() == QString::number(filial) &&
            linha.mid(4, 10).trimmed() == QString::number(produto)) {
            // A lot stored without expiry has no oldest expiry to show.
            const QDate d = DateUtil::dataDeTexto(linha.mid(14, 10).trimmed());
            if (d.isValid()) resultado = d.toString(QStringLiteral("MM/yyyy"));
            return;
        }
    }
}

void TClass_Lote::Carregar_LotesQtde_InPreVenda(std::int32_t filial, std::int32_t produto,
                                                std::int32_t pedidoExcluido, QString& status,
                                                QStringList& lista) {
    Protege(QStringLiteral("Carregar_LotesQtde_InPreVenda"), [&] {
        status = Status::kErroDefault;
        lista.clear();
        const int c = Canal();
        // Open pre-sale orders of the branch are those with situation 0 and launch type 0; the
        // excluded order is left out when it is positive.
        QString sql = QStringLiteral(
            "select ped_pedido from estped where ped_fg=:fg and ped_situacao=0"
            " and ped_tipo_lcto=0");
        if (pedidoExcluido > 0) sql += QStringLiteral(" and ped_pedido <> :excluido");
        Envia_SQL(sql);
        MapaLinha::Valores pedido(c);
        pedido.inteiro(filial);
        // The excluded order is bound only when its placeholder was added.
        if (pedidoExcluido > 0) pedido.inteiro(pedidoExcluido);
        Exec_SQL(c, EXEC_ABRIR);
        // The seed -1 keeps the in list from ever being empty.
        QString pedidos = QStringLiteral("-1");
        while (!Exec_SQL(c, EXEC_EOF)) {
            // Each order number is parsed before it goes into the SQL text.
            pedidos += u',' + QString::number(InteiroEstrito(Texto(c, "ped_pedido")));
            Exec_SQL(c, EXEC_PROXIMO);
        }
        // Above 2 characters means at least one order was appended after "-1". Example: orders 7
        // and 12 give "-1,7,12".
        if (pedidos.size() > 2) {
            Envia_SQL(
                QStringLiteral(
                    "select ped_codigo, mov_lote, Sum(if(mov_qtde_lote > 0, mov_qtde_lote, ped_qtde)) "
                    "as ped_qtde   from estped1 inner join lotmov on"
                    " ped_fg     = mov_fg and ped_pedido = mov_nota and ped_codigo = mov_codigo and "
                    " ped_seq    = mov_seq_in_nf where ped_fg=:fg and ped_pedido in (") +
                pedidos +
                QStringLiteral(") and ped_codigo=:codigo and ped_cancelado=0 group by ped_codigo, mov_lote"));
            MapaLinha::Valores itens(c);
            itens.inteiro(filial);
            itens.inteiro(produto);
            Exec_SQL(c, EXEC_ABRIR);
            while (!Exec_SQL(c, EXEC_EOF)) {
                // Lot left-aligned in 20 characters, then the sum in 8 characters, not
                // left-aligned. Get_QtdeLote_InPreVenda reads it back trimmed.
                lista << Alinha_Str(Texto(c, "mov_lote"), 20, true) +
                             Alinha_Str(Texto(c, "ped_qtde"), 8, false);
                Exec_SQL(c, EXEC_PROXIMO);
            }
        }
        status.clear();
    });
}

void TClass_Lote::Get_QtdeLote_InPreVenda(const QStringList& lista, const QString& lote, QString& status,
                                          std::int32_t& quantidade) {
    quantidade = 0;
    for (const QString& linha : lista) {
        // Exact match after trimming the line's lot; the lot argument is not trimmed. The first
        // match wins.
        if (linha.left(20).trimmed() == lote) {
            // An unreadable quantity gives 0.
            quantidade = InteiroOuPadrao(linha.mid(20, 8).trimmed(), 0);
            break;
        }
    }
    status.clear();
}

bool TClass_Lote::Retorna_ControlaLote(std::int32_t filial, std::int32_t produto, Currency tipoProduto) {
    return Protege(QStringLiteral("Retorna_ControlaLote"), [&] {
        const int c = Canal();
        // First check: the branch's parameters mark this product type for lot control.
        Envia_SQL(
            QStringLiteral("select * from tdppar where tdp_fg= :fg and tdp_tipo_produto in (:tp) and "
                           "tdp_controlar_lotes = \"1\""));
        MapaLinha::Valores tipo(c);
        tipo.inteiro(filial);
        // The product type is bound as a decimal with 4 places.
        tipo.decimal(tipoProduto, 4);
        Exec_SQL(c, EXEC_ABRIR);
        if (!Exec_SQL(c, EXEC_EOF)) return true;
        // Otherwise, look for the product's principal substance, a ligaux link of kind 0.
        Envia_SQL(
            QStringLiteral("select * from ligaux where aux_codigo = :CodigoProd and aux_tipo = \"0\" and "
                           "aux_is_principal = \"1\""));
        MapaLinha::Valores(c).inteiro(produto);
        Exec_SQL(c, EXEC_ABRIR);
        const std::int32_t auxiliar =
            Exec_SQL(c, EXEC_EOF) ? 0 : InteiroOuPadrao(Texto(c, "aux_auxiliar"), 0);
        // A product without a principal substance does not control lots.
        if (auxiliar == 0) return false;
        // Last check: that substance generates SNGPC information.
        Envia_SQL(QStringLiteral(
            "select * from estaux where aux_auxiliar = :Cod_aux and aux_gerar_info_sngpc = \"1\""));
        MapaLinha::Valores(c).inteiro(auxiliar);
        Exec_SQL(c, EXEC_ABRIR);
        return !Exec_SQL(c, EXEC_EOF);
    });
}
