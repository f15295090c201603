// The receiving module (mrq410p) called by an automatic transfer with the key of the pre-entry it
// wrote in the destination branch ("-mrq415"): it posts the entry note by transfer from that
// pre-entry, as the person receiving the goods would, and answers the entry note's key.
//   - the entry note is the pre-entry's header, items, item taxes and further rows under the type
//     of an entry by transfer (2); the pre-entry stays as the record of what was sent;
//   - the destination's stock grows by the items' quantities, and its lot balances by the
//     pre-entry's lot movements (written again under the entry's type).
// A key that names no pre-entry posts nothing; one already received answers its entry again.

#include <QStringList>

#include "platform/SubstitutoComum.h"
#include "platform/host/dk_cmyf.h"
#include "platform/modules/TrabalhoModulo.h"

namespace {

// Type code of an entry by transfer ("Compra por Transf").
const QString kTipoEntrada = QStringLiteral("2");

struct ChavePreEntrada {
    QString fg, tipo, nota, fornecedor, serie;
    bool valida = false;
};

// The fixed-width key: branch 4, type 2, number 8, supplier 6, series 2 or 3.
ChavePreEntrada decodificar(const QString& texto) {
    ChavePreEntrada c;
    bool ok[4] = {};
    c.fg = QString::number(texto.mid(0, 4).toInt(&ok[0]));
    c.tipo = QString::number(texto.mid(4, 2).toInt(&ok[1]));
    c.nota = QString::number(texto.mid(6, 8).toInt(&ok[2]));
    c.fornecedor = QString::number(texto.mid(14, 6).toInt(&ok[3]));
    c.serie = texto.mid(20).trimmed();
    c.valida = texto.size() >= 22 && ok[0] && ok[1] && ok[2] && ok[3];
    return c;
}

QString chaveEntrada(const ChavePreEntrada& c, const QString& serie) {
    return QStringLiteral("%1%2%3%4%5")
        .arg(c.fg.toInt(), 4, 10, QLatin1Char('0'))
        .arg(kTipoEntrada.toInt(), 2, 10, QLatin1Char('0'))
        .arg(c.nota.toInt(), 8, 10, QLatin1Char('0'))
        .arg(c.fornecedor.toInt(), 6, 10, QLatin1Char('0'))
        .arg(serie.leftJustified(serie.size() > 2 ? 3 : 2, QLatin1Char(' ')));
}

const QString kChave = QStringLiteral(
    "lct_fg=:fg and lct_tipo=:tipo and lct_nota=:nota and lct_cod_forn=:forn "
    "and lct_serie=:serie");

// The rows of `tabela` under the pre-entry's key, written again under the entry's type.
void copiar(const QString& tabela, const QStringList& preEntrada) {
    Substituto::Sql(QStringLiteral("create temporary table mrq410p_linhas as select * from ") + tabela +
                        QStringLiteral(" where ") + kChave,
                    preEntrada);
    Substituto::Sql(QStringLiteral("update mrq410p_linhas set lct_tipo=") + kTipoEntrada);
    Substituto::Sql(QStringLiteral("insert into ") + tabela +
                    QStringLiteral(" select * from mrq410p_linhas"));
    Substituto::Sql(QStringLiteral("drop temporary table mrq410p_linhas"));
}

QString lancarEntrada(const ChavePreEntrada& c, const QString& serie) {
    const QStringList preEntrada{c.fg, c.tipo, c.nota, c.fornecedor, serie};
    const QStringList entrada{c.fg, kTipoEntrada, c.nota, c.fornecedor, serie};
    for (const char* tabela : {"estlct1c", "estlct4c", "estlct2c", "estlct3c", "estlct6c"})
        copiar(QString::fromLatin1(tabela), preEntrada);
    Substituto::Sql(
        QStringLiteral("update estcad1 e join (select lct_codigo, sum(lct_qtde) qtde from estlct2c where ") +
            kChave +
            QStringLiteral(" group by lct_codigo) i on i.lct_codigo=e.cad_codigo "
                           "set e.cad_qtde_estoque=e.cad_qtde_estoque+i.qtde where e.cad_fg=:fg2"),
        entrada + QStringList{c.fg});
    const QString lotes = QStringLiteral(
        " from lotmov where mov_fg=:fg and mov_base_oper=1 and mov_tipo=:tipo and mov_nota=:nota "
        "and mov_cod_forn=:forn and mov_serie=:serie");
    Substituto::Sql(
        QStringLiteral("insert into estlot (lot_fg, lot_codigo, lot_lote, lot_vcto, lot_qtde, lot_reg_ms) "
                       "select mov_fg, mov_codigo, mov_lote, mov_vcto, sum(mov_qtde_lote), max(mov_reg_ms)") +
            lotes +
            QStringLiteral(" group by mov_fg, mov_codigo, mov_lote, mov_vcto "
                           "on duplicate key update lot_qtde=estlot.lot_qtde+values(lot_qtde)"),
        preEntrada);
    Substituto::Sql(QStringLiteral("create temporary table mrq410p_lotes as select *") + lotes, preEntrada);
    Substituto::Sql(QStringLiteral("update mrq410p_lotes set mov_tipo=") + kTipoEntrada);
    Substituto::Sql(QStringLiteral("insert into lotmov select * from mrq410p_lotes"));
    Substituto::Sql(QStringLiteral("drop temporary table mrq410p_lotes"));
    return chaveEntrada(c, serie);
}

}  // namespace

QString Substituto::RecebimentoTransferencia(const QString& pasta, const TReg_ParametrosModulo& parametros) {
    const QString argumento = QString::fromLatin1(parametros.argumento.data, parametros.argumento.len);
    const ChavePreEntrada c = decodificar(argumento);
    auto registrar = [&](const QString& texto) {
        Registrar(pasta, QStringLiteral("modulos"), QStringLiteral("mrq410p recebimento ") + texto);
    };
    if (!c.valida) {
        registrar(QStringLiteral("chave inválida: ") + argumento);
        return QString();
    }
    // The series as stored (the key may carry it unpadded or padded).
    const QString serie =
        Valor(QStringLiteral("select lct_serie v from estlct1c where lct_fg=:fg and lct_tipo=:tipo "
                             "and lct_nota=:nota and lct_cod_forn=:forn "
                             "order by lct_serie=:serie desc limit 1"),
              {c.fg, c.tipo, c.nota, c.fornecedor, c.serie});
    if (serie.isEmpty() &&
        Valor(QStringLiteral("select count(*) v from estlct1c where lct_fg=:fg and lct_tipo=:tipo and "
                             "lct_nota=:nota and lct_cod_forn=:forn"),
              {c.fg, c.tipo, c.nota, c.fornecedor}) == QLatin1String("0")) {
        registrar(QStringLiteral("pré-entrada não localizada: ") + argumento);
        return QString();
    }
    const QStringList entrada{c.fg, kTipoEntrada, c.nota, c.fornecedor, serie};
    QString chave = chaveEntrada(c, serie);
    if (Valor(QStringLiteral("select count(*) v from estlct1c where ") + kChave, entrada) ==
        QLatin1String("0"))
        chave = lancarEntrada(c, serie);
    registrar(QStringLiteral("pré-entrada %1 -> entrada %2").arg(argumento, chave));
    return QStringLiteral("1|") + chave;
}
