/*
 * Reads what a search run needs from the database besides the product view. Completa_Pedido fills
 * the Pedido's type lists through three lookups that share one status string and then, on the
 * main-product page only, reads the distinct main products of estlig on channel 4.
 * ReservasPreVenda runs two queries on the caller's channel: first the open orders of the branch
 * in estped, then the uncancelled quantities of those orders in estped1, summed by product code.
 * Each list is built as comma-joined numbers and spliced into SQL text or into the filter.
 */
#include "products/ConsultaProdutosDados.h"

#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "framework/uClass_Base.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_TipoProduto.h"

namespace ConsultaProdutos {

namespace {

// The type codes of the main groups of the bit set, joined by ","; the status of the lookup.
QString tiposDosGruposConsulta(std::uint32_t grupos, QString& status) {
    TClass_TipoProduto t(4);
    QStringList l;
    t.Get_Lista_Tipos(grupos, l, status);
    return l.join(QLatin1Char(','));
}

// Main products of the linked-product table.
QString principaisConsulta() {
    QStringList l;
    Envia_SQL(QStringLiteral("select distinct lig_principal from estlig order by lig_principal"));
    MapaLinha::Valores(4).add(SQL_SEM_PARAMETROS, QString());
    Exec_SQL(4, EXEC_ABRIR);
    for (; !Exec_SQL(4, EXEC_EOF); Exec_SQL(4, EXEC_PROXIMO))
        l << QString::number(LeituraCampos::Inteiro(4, QStringLiteral("lig_principal")));
    return l.join(QLatin1Char(','));
}

}  // namespace

void Completa_Pedido(Pedido& p) {
    QString status;
    // Each lookup after the first runs only while the earlier ones left the status empty or at
    // end-of-data; any other status is raised below, and the main products are then not read.
    p.tiposUsoConsumo = tiposDosGruposConsulta(1u << 16, status);
    if (status.isEmpty() || status == Status::kEof)
        p.tiposImobilizado = tiposDosGruposConsulta(1u << 15, status);
    if (p.modoInvocacao1 && (status.isEmpty() || status == Status::kEof))
        p.tiposGrupos = tiposDosGruposConsulta(0x7FEFFu & ~(1u << 14), status);
    if (!status.isEmpty() && status != Status::kEof) throw Exception(status);
    if (p.pagina == PagPrincipal) p.principais = principaisConsulta();
}

QMap<std::int32_t, std::int32_t> ReservasPreVenda(int canal, std::int32_t filial,
                                                  const QStringList& codigos) {
    QMap<std::int32_t, std::int32_t> r;
    // An empty code list returns the empty map without querying.
    if (codigos.isEmpty()) return r;
    // The "-1" seed lets every order be appended with a leading comma: orders 7 and 9 give
    // "-1,7,9".
    QString pedidos = QStringLiteral("-1");
    Envia_SQL(QStringLiteral(
        "select ped_pedido from estped where ped_fg=:fg and ped_situacao=0 and ped_tipo_lcto=0"));
    MapaLinha::Valores(canal).add(SQL_INTEIRO, QString::number(filial));
    Exec_SQL(canal, EXEC_ABRIR);
    for (; !Exec_SQL(canal, EXEC_EOF); Exec_SQL(canal, EXEC_PROXIMO))
        pedidos +=
            QLatin1Char(',') + QString::number(LeituraCampos::Inteiro64(canal, QStringLiteral("ped_pedido")));
    // With no open order the map stays empty and the second query is skipped.
    if (pedidos == QStringLiteral("-1")) return r;
    Envia_SQL(QStringLiteral("select sum(ped_qtde) as ped_qtde, ped_codigo from estped1 where ped_fg=:fg and "
                             "ped_pedido in (") +
              pedidos + QStringLiteral(") and ped_codigo in (") + codigos.join(QLatin1Char(',')) +
              QStringLiteral(") and ped_cancelado=0 group by ped_codigo"));
    MapaLinha::Valores(canal).add(SQL_INTEIRO, QString::number(filial));
    Exec_SQL(canal, EXEC_ABRIR);
    for (; !Exec_SQL(canal, EXEC_EOF); Exec_SQL(canal, EXEC_PROXIMO))
        r.insert(LeituraCampos::Inteiro(canal, QStringLiteral("ped_codigo")),
                 LeituraCampos::InteiroVazio(canal, QStringLiteral("ped_qtde")));
    return r;
}

}  // namespace ConsultaProdutos
