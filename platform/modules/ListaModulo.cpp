// What the window of the products module (tov405p, Alt+P) and of the stock-shortage module
// (wyn455p, F5) shows of the branch: its products with barcode, stock and price, the shortage
// module's with the lowest stock first.

#include "platform/host/dk_cmyf.h"
#include "platform/modules/TrabalhoModulo.h"

Substituto::TLista Substituto::ListaModulo(const QString& codigo, int filial) {
    TLista l;
    QString ordem;
    if (codigo.compare(QLatin1String("tov405p"), Qt::CaseInsensitive) == 0) {
        l.titulo = QStringLiteral("Produtos da filial %1").arg(filial);
        ordem = QStringLiteral("e.cad_descricao");
    } else if (codigo.compare(QLatin1String("wyn455p"), Qt::CaseInsensitive) == 0) {
        l.titulo = QStringLiteral("Falteiro de estoque da filial %1 (menor estoque primeiro)").arg(filial);
        ordem = QStringLiteral("f.cad_qtde_estoque, e.cad_descricao");
    } else {
        return l;
    }
    l.cabecalho =
        QStringList{QStringLiteral("Código"), QStringLiteral("Código de barra"), QStringLiteral("Descrição"),
                    QStringLiteral("Estoque"), QStringLiteral("Preço")};
    Sql(QStringLiteral(
            "select e.cad_codigo, e.cad_cod_barra, concat_ws(' ', e.cad_descricao, e.cad_apresentacao) "
            "descricao, f.cad_qtde_estoque, format(f.cad_pconsumo, 2, 'pt_BR') cad_pconsumo from estcad e "
            "join estcad1 f on "
            "f.cad_codigo=e.cad_codigo and f.cad_fg=:fg order by ") +
            ordem,
        {QString::number(filial)});
    while (!Exec_SQL(kCanal, EXEC_EOF)) {
        QStringList linha;
        for (const char* coluna :
             {"cad_codigo", "cad_cod_barra", "descricao", "cad_qtde_estoque", "cad_pconsumo"})
            linha << Ret_Parametro(kCanal, QString::fromLatin1(coluna));
        l.linhas << linha;
        Exec_SQL(kCanal, EXEC_PROXIMO);
    }
    return l;
}
