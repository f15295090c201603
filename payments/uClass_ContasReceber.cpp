/*
 * Reads and updates a member's receivables. It sums open titles and post-dated cheques over the
 * branches named in a host parameter, lists the open titles of a given branch list, reads and
 * debits the member's points, and lists titles found by duplicate number. The sums run on a
 * channel of their own, while the other queries use the object's channel and read it row by row.
 * Titles found by Carrega_Lista_Tit_By_Duplicata or added by AddRecordToPtr go into one list that
 * Get_Count_CtaRec and Get_Lst_CtaRec read, and each search replaces that list. Branch lists reach
 * the statements as numbered integer markers, never as text.
 */
#include "payments/uClass_ContasReceber.h"

#include <QRegularExpression>

#include "customers/Cliente.h"
#include "customers/ClienteUtil.h"
#include "framework/UtilDLL_Texto.h"
#include "framework/DateUtil.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "payments/ConsultaLinhas.h"
#include "platform/host/dk_cmyf.h"

namespace {

namespace LC = LeituraCampos;
using ConsultaLinhas::Abre;
using ConsultaLinhas::LigaData;
using MapaLinha::Forma;
using MapaLinha::Leitura;

// The sums run on their own channel so that the caller's channel keeps its result.
constexpr int kCanalSoma = 5;

// Columns read strictly: a number or a date column that does not hold one fails the read.
const MapaLinha::Tabela<TReg_CARCDT>& tabelaCarcdt() {
    // Each entry ties a column to a field name, a reading form and the member it fills;
    // cdt_dt_pagto is read as text, not as a date.
    static const MapaLinha::Tabela<TReg_CARCDT> t{
        "carcdt",
        {{"cdt_fg", "fg", Forma::Inteiro, &TReg_CARCDT::cdt_fg},
         {"cdt_num", "num", Forma::Texto, &TReg_CARCDT::cdt_num},
         {"cdt_empresa", "empresa", Forma::Texto, &TReg_CARCDT::cdt_empresa},
         {"cdt_cod_cliente", "cod_cliente", Forma::Texto, &TReg_CARCDT::cdt_cod_cliente},
         {"cdt_dt_fech", "dt_fech", Forma::Data, &TReg_CARCDT::cdt_dt_fech},
         {"cdt_dt_emissao", "dt_emissao", Forma::Data, &TReg_CARCDT::cdt_dt_emissao},
         {"cdt_dt_vcto", "dt_vcto", Forma::Data, &TReg_CARCDT::cdt_dt_vcto},
         {"cdt_dt_pagto", "dt_pagto", Forma::Texto, &TReg_CARCDT::cdt_dt_pagto},
         {"cdt_vlr_nota", "vlr_nota", Forma::Dec2, &TReg_CARCDT::cdt_vlr_nota},
         {"cdt_comissao", "comissao", Forma::Dec2, &TReg_CARCDT::cdt_comissao},
         {"cdt_situacao", "situacao", Forma::Inteiro, &TReg_CARCDT::cdt_situacao},
         {"cdt_vlr_titulo", "vlr_titulo", Forma::Dec2, &TReg_CARCDT::cdt_vlr_titulo},
         {"cdt_vlr_pago", "vlr_pago", Forma::Dec2, &TReg_CARCDT::cdt_vlr_pago},
         {"cdt_vlr_parcial", "vlr_parcial", Forma::Dec2, &TReg_CARCDT::cdt_vlr_parcial},
         {"cdt_vlr_descto", "vlr_descto", Forma::Dec2, &TReg_CARCDT::cdt_vlr_descto},
         {"cdt_vlr_juros", "vlr_juros", Forma::Dec2, &TReg_CARCDT::cdt_vlr_juros},
         {"cdt_nota", "nota", Forma::Inteiro, &TReg_CARCDT::cdt_nota},
         {"cdt_hora", "hora", Forma::Texto, &TReg_CARCDT::cdt_hora},
         {"cdt_grupo", "grupo", Forma::Inteiro, &TReg_CARCDT::cdt_grupo},
         {"cdt_conta", "conta", Forma::Inteiro, &TReg_CARCDT::cdt_conta},
         {"cdt_modo_pgto", "modo_pgto", Forma::Inteiro, &TReg_CARCDT::cdt_modo_pgto},
         {"cdt_tl", "tl", Forma::Flag01, &TReg_CARCDT::cdt_tl},
         {"cdt_tipo", "tipo", Forma::Inteiro, &TReg_CARCDT::cdt_tipo},
         {"cdt_usou_senha", "usou_senha", Forma::Texto, &TReg_CARCDT::cdt_usou_senha},
         {"cdt_requisicao", "requisicao", Forma::Texto, &TReg_CARCDT::cdt_requisicao},
         {"cdt_chave_fechamento", "chave_fechamento", Forma::Texto, &TReg_CARCDT::cdt_chave_fechamento},
         {"cdt_tipo_convenio", "tipo_convenio", Forma::Inteiro, &TReg_CARCDT::cdt_tipo_convenio},
         {"cdt_cond_pgto", "cond_pgto", Forma::Inteiro, &TReg_CARCDT::cdt_cond_pgto},
         {"cdt_entregue", "entregue", Forma::Flag01, &TReg_CARCDT::cdt_entregue},
         {"cdt_cobrador", "cobrador", Forma::Inteiro, &TReg_CARCDT::cdt_cobrador}}};
    return t;
}

// Columns whose empty text reads 0.
const MapaLinha::Tabela<TReg_CARCDT>& tabelaCarcdtVazioZero() {
    // Read in a second pass, so an empty cdt_cod_vend or cdt_td becomes 0 instead of failing the
    // strict read.
    static const MapaLinha::Tabela<TReg_CARCDT> t{
        "carcdt",
        {{"cdt_cod_vend", "cod_vend", Forma::Inteiro, &TReg_CARCDT::cdt_cod_vend},
         {"cdt_td", "td", Forma::Inteiro, &TReg_CARCDT::cdt_td}}};
    return t;
}

// ":fg1,:fg2,..." for the branches, bound as integers in that order.
QString marcadoresFiliais(const QList<int>& filiais) {
    QStringList m;
    // Markers are numbered from 1: three branches give ":fg1,:fg2,:fg3".
    for (qsizetype i = 0; i < filiais.size(); ++i) m << QStringLiteral(":fg%1").arg(i + 1);
    return m.join(QLatin1Char(','));
}

void ligaFiliais(MapaLinha::Valores& v, const QList<int>& filiais) {
    // Must be called at the point in the binding sequence where the markers stand in the
    // statement, since values are added in order.
    for (int fg : filiais) v.inteiro(fg);
}

// A branch list given as text ("1, 2,7"): every item must be a number, so that nothing typed
// reaches the statement.
QList<int> filiaisDeTexto(const QString& texto) {
    QList<int> filiais;
    // "1, ,7" gives the items "1", " " and "7"; the blank item is skipped, and the others go to
    // InteiroEstrito as they are, without trimming.
    for (const QString& item : texto.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (item.trimmed().isEmpty()) continue;
        filiais << LC::InteiroEstrito(item);
    }
    return filiais;
}

// The duplicate number as the start of a LIKE pattern: its own wildcards match themselves.
QString prefixoLike(const QString& texto) {
    // "12" gives a pattern matching "12", "120" and "12A"; any % or _ inside the number is escaped
    // first.
    return Escapa_Like(texto) + QLatin1Char('%');
}

}  // namespace

TClass_ContasReceber::TClass_ContasReceber(int canal, std::uint8_t)
    : TClass_Base(canal, QStringLiteral("TClass_ContasReceber")), comSerie_(ParametrosHost::SerieNaChave()) {}

QList<int> TClass_ContasReceber::Get_FiliaisSaldo() {
    QList<int> filiais;
    const QString texto = ParametrosHost::TextoLongo(ParametroHost::ListaFiliais);
    // Any of CRLF, LF or CR ends a line; CRLF is tried first, so it counts as one break.
    for (const QString& linha : texto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        // The line break after the last line leaves an empty line, which names no branch.
        if (linha.trimmed().isEmpty()) continue;
        // Each line is decoded into a branch number by Decode_FGFromStr.
        filiais << Decode_FGFromStr(linha);
    }
    return filiais;
}

Currency TClass_ContasReceber::Get_Saldo_Cliente(const TKeyClienteConvenio& key, QDate inicio, QDate fim) {
    return Protege(QStringLiteral("Get_Saldo_Cliente"), [&] {
        // Each parameter switches on one part of the balance; with both off the balance is zero
        // and nothing is queried.
        const bool titulos = ParametrosHost::Ligado(ParametroHost::SaldoConvenio);
        const bool cheques = ParametrosHost::Ligado(ParametroHost::SaldoChequesPre);
        Currency saldo;
        if (!titulos && !cheques) return saldo;
        // Without branches nothing of the member is looked at.
        const QList<int> filiais = Get_FiliaisSaldo();
        if (filiais.isEmpty()) return saldo;
        // The balance is the open remainder of the titles plus the post-dated cheques, each added
        // only when its parameter is on.
        if (titulos) saldo += somaTitulos(key, filiais, inicio, fim);
        if (cheques) saldo += somaCheques(key, filiais, inicio, fim);
        return saldo;
    });
}

// One aggregate over the member's open titles due in the window: a title of the same number in
// another branch that is not yet due does not count.
Currency TClass_ContasReceber::somaTitulos(const TKeyClienteConvenio& key, const QList<int>& filiais,
                                           QDate inicio, QDate fim) {
    // The date window is left out only when both dates are null; with just one date given, the
    // window is still added and both dates are bound.
    const bool janela = !(inicio.isNull() && fim.isNull());
    QString sql = QStringLiteral(
                      "select sum(cdt_vlr_titulo - cdt_vlr_parcial) as soma from carcdt"
                      " where cdt_empresa=:emp and cdt_cod_cliente=:cli and cdt_situacao=0 and cdt_fg in (") +
                  marcadoresFiliais(filiais) + QLatin1Char(')');
    if (janela) sql += QStringLiteral(" and (cdt_dt_vcto between :data1 and :data2)");
    Abre(kCanalSoma, sql, [&](MapaLinha::Valores& v) {
        // Bindings follow the marker order: company, client, the branches, then the two dates.
        v.inteiro(key.GetConvenio());
        v.inteiro(key.GetCliente().GetCodigo());
        ligaFiliais(v, filiais);
        if (janela) {
            LigaData(v, inicio);
            LigaData(v, fim);
        }
    });
    // Read from the sum channel, so the caller's current row on its own channel is left alone.
    return LC::MoedaVazio(kCanalSoma, QStringLiteral("soma"));
}

Currency TClass_ContasReceber::somaCheques(const TKeyClienteConvenio& key, const QList<int>& filiais,
                                           QDate inicio, QDate fim) {
    // Unlike the title sum, the cheque date range is always part of the statement. Only cheques in
    // situation 0, 2 or 5 that were received and have record version 1 count.
    const QString sql =
        QStringLiteral("select sum(pre_vlr_cheque) as soma_che from carpre where pre_fg in (") +
        marcadoresFiliais(filiais) +
        QStringLiteral(
            ") and pre_empresa=:empresa and pre_cod_cliente=:cliente and pre_situacao in (0,2,5)"
            " and pre_fg_recebeu > 0 and (pre_dt_bom between :data1 and :data2)"
            " and pre_versao_reg=1");
    Abre(kCanalSoma, sql, [&](MapaLinha::Valores& v) {
        // Here the branches come first, because their markers come before the company and client
        // in this statement.
        ligaFiliais(v, filiais);
        v.inteiro(key.GetConvenio());
        v.inteiro(key.GetCliente().GetCodigo());
        LigaData(v, inicio);
        LigaData(v, fim);
    });
    return LC::MoedaVazio(kCanalSoma, QStringLiteral("soma_che"));
}

QString TClass_ContasReceber::Get_IdTitulos_Ativos(const QString& empresa, const QString& cliente,
                                                   const QString& filiais, QStringList& listaFiliais,
                                                   QStringList& listaNumeros, QDate inicio, QDate fim) {
    return Protege(QStringLiteral("Get_IdTitulos_Ativos"), [&] {
        // Both lists are emptied first, so an empty branch list or no open title gives empty lists
        // and an empty status.
        listaFiliais.clear();
        listaNumeros.clear();
        const QList<int> fgs = filiaisDeTexto(filiais);
        if (fgs.isEmpty()) return QString();
        const int c = Canal();
        const bool janela = !(inicio.isNull() && fim.isNull());
        QString sql = QStringLiteral(
                          "select cdt_fg, cdt_num from carcdt where cdt_empresa=:emp and cdt_cod_cliente=:cli"
                          " and cdt_fg in (") +
                      marcadoresFiliais(fgs) + QStringLiteral(") and cdt_situacao=0");
        if (janela) sql += QStringLiteral(" and (cdt_dt_vcto between :data1 and :data2)");
        bool linha = Abre(c, sql, [&](MapaLinha::Valores& v) {
            // Company and client arrive as text and are bound as integers.
            v.add(SQL_INTEIRO, empresa);
            v.add(SQL_INTEIRO, cliente);
            ligaFiliais(v, fgs);
            if (janela) {
                LigaData(v, inicio);
                LigaData(v, fim);
            }
        });
        // Each pass reads the current row, moves to the next row and then checks for the end; the
        // two lists stay aligned, one entry per title.
        for (; linha; linha = !Exec_SQL(c, EXEC_EOF)) {
            listaFiliais << LC::TextoLongo(c, QStringLiteral("cdt_fg"));
            listaNumeros << LC::TextoLongo(c, QStringLiteral("cdt_num"));
            Exec_SQL(c, EXEC_PROXIMO);
        }
        return QString();
    });
}

int TClass_ContasReceber::Get_PontuacaoCliente(const TKeyClienteConvenio* key) {
    // A null key gives 0 points without any query.
    if (!key) return 0;
    return Protege(QStringLiteral("Get_PontuacaoCliente"), [&] {
        const int c = Canal();
        const bool achou = Abre(
            c,
            QStringLiteral("select cdc_pontuacao from v_carcdc where cdc_empresa=:emp and cdc_cliente=:cli"
                           " and cdc_situacao<>3"),
            [&](MapaLinha::Valores& v) {
                v.inteiro(key->GetConvenio());
                v.inteiro(key->GetCliente().GetCodigo());
            });
        // No member row outside situation 3 gives 0.
        return achou ? LC::InteiroVazio(c, QStringLiteral("cdc_pontuacao")) : 0;
    });
}

bool TClass_ContasReceber::Debitar_PontuacaoCliente(const QString& convenio, const QString& cliente,
                                                    int pontos, int& saldo) {
    return Protege(QStringLiteral("Debitar_PontuacaoCliente"), [&] {
        const int c = Canal();
        // Company and client are bound from text; toLongLong turns text that is not a number into
        // 0.
        const auto chave = [&](MapaLinha::Valores& v) {
            v.inteiro(convenio.toLongLong());
            v.inteiro(cliente.toLongLong());
        };
        const bool achou =
            Abre(c,
                 QStringLiteral("select cdc_pontuacao from v_carcdc where cdc_empresa=:emp and "
                                "cdc_cliente=:cli and cdc_situacao<>3 for update"),
                 chave);
        saldo = achou ? LC::InteiroVazio(c, QStringLiteral("cdc_pontuacao")) : 0;
        // saldo always returns the balance that was read, even when the debit is refused: a
        // balance of 40 with 50 points asked returns false with saldo 40.
        if (!achou || saldo < pontos) return false;
        // Zero or negative points succeed without writing anything.
        if (pontos <= 0) return true;
        Envia_SQL(
            QStringLiteral("update cadcli set cli_pontuacao=cli_pontuacao - :pontos where cli_codigo=:cli"));
        MapaLinha::Valores v(c);
        v.inteiro(pontos);
        v.inteiro(cliente.toLongLong());
        Exec_SQL(c, EXEC_EXECUTAR);
        return true;
    });
}

QString TClass_ContasReceber::Carrega_Lista_Tit_By_Duplicata(int filial, const QString& duplicata,
                                                             bool ordenarPorVencimento) {
    // A blank number is refused with a message before any query, and the list is left as it was.
    if (duplicata.trimmed().isEmpty()) return QStringLiteral("Número da Duplicata está em Branco");
    return Protege(QStringLiteral("Carrega_Lista_Tit_By_Duplicata"), [&] {
        // The list is started anew, so a search that finds nothing leaves it empty and
        // Get_Count_CtaRec gives 0.
        lista_.emplace();
        const int c = Canal();
        // The trailing space lets the order clause be appended directly.
        QString sql = QStringLiteral("select * from carcdt where cdt_fg=:fg and cdt_num like :num ");
        if (ordenarPorVencimento) sql += QStringLiteral("order by cdt_dt_vcto");
        bool linha = Abre(c, sql, [&](MapaLinha::Valores& v) {
            v.inteiro(filial);
            v.texto(prefixoLike(duplicata));
        });
        // When no title is found, the end-of-result status is returned, not an empty one.
        if (!linha) return Status::kEof;
        for (; linha; linha = !Exec_SQL(c, EXEC_EOF)) {
            TReg_CARCDT titulo;
            leTitulo(c, titulo);
            lista_->push_back(titulo);
            Exec_SQL(c, EXEC_PROXIMO);
        }
        return QString();
    });
}

void TClass_ContasReceber::leTitulo(int c, TReg_CARCDT& titulo) const {
    // The strict columns are read first, then the two whose empty text reads 0.
    MapaLinha::le(c, tabelaCarcdt(), titulo, Leitura::Estrita);
    MapaLinha::le(c, tabelaCarcdtVazioZero(), titulo, Leitura::VazioZero);
    // When the series is not in the key, every title gets the series "--".
    titulo.cdt_serie = comSerie_ ? LC::TextoLongo(c, QStringLiteral("cdt_serie")) : QStringLiteral("--");
}

int TClass_ContasReceber::Get_Count_CtaRec() const {
    // Before any search or addition the count is 0.
    return lista_ ? static_cast<int>(lista_->size()) : 0;
}

TReg_CARCDT TClass_ContasReceber::Get_Lst_CtaRec(int indice, QString& status) const {
    // The status holds the default failure until an entry is returned, so a thrown index error
    // leaves it set.
    status = Status::kErroDefault;
    return Protege(QStringLiteral("Get_Lst_CtaRec"), [&] {
        if (!lista_) {
            status =
                QStringLiteral("Falta informar %1").arg(QStringLiteral("Get_Lst_CtaRec - FLstCtaRec=null"));
            return TReg_CARCDT();
        }
        // With three titles, index 3 raises "Índice 3 fora da lista de títulos (0 a 2)".
        if (indice < 0 || indice >= static_cast<int>(lista_->size()))
            throw Exception(QStringLiteral("Índice %1 fora da lista de títulos (0 a %2)")
                                .arg(indice)
                                .arg(static_cast<int>(lista_->size()) - 1));
        status.clear();
        // The title is returned by value, so later searches do not change the caller's copy.
        return lista_->at(static_cast<std::size_t>(indice));
    });
}

void TClass_ContasReceber::AddRecordToPtr(const TReg_CARCDT& titulo) {
    Protege(QStringLiteral("AddRecordToPtr"), [&] {
        // Adding before any search creates the list, so added titles can be read by index from 0.
        if (!lista_) lista_.emplace();
        lista_->push_back(titulo);
    });
}
