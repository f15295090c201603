/*
 * Reads, writes and deletes rows of parceirosdiario through the host's autonomous query calls,
 * each wrapped by Protege_Generico under the name DiarioParceiros. All three functions use the
 * same six-column key, built by valoresChave, so the bound values line up with the placeholders of
 * kChave.
 */
#include "payments/DiarioParceiros.h"

#include "framework/GenericException.h"
#include "framework/UtilDLL_Chaves.h"
#include "platform/host/ConexaoAutonoma.h"

namespace DiarioParceiros {

namespace {

const QString kClasse = QStringLiteral("DiarioParceiros");
const QString kChave =
    QStringLiteral("pd_parceiro=? and pd_fg=? and pd_tipo=? and pd_nota=? and pd_serie=? and pd_operacao=?");

// The order must match kChave: partner, FG, stored type number of the sale's operation, note,
// series and operation code.
QStringList valoresChave(const QString& parceiro, const TReg_ChaveNotaVenda& venda, int operacao) {
    return {parceiro,
            QString::number(venda.FG),
            QString::number(TClass_Venda::Get_NumTipo(venda.Operacao)),
            QString::number(venda.Nota),
            venda.Serie,
            QString::number(operacao)};
}

}  // namespace

std::optional<int> Consultar(const QString& parceiro, const TReg_ChaveNotaVenda& venda, int operacao) {
    return Protege_Generico(kClasse, "Consultar", [&]() -> std::optional<int> {
        const QList<QStringList> linhas =
            Host_ConsultarAutonomo(QStringLiteral("select pd_status from parceirosdiario where ") + kChave,
                                   valoresChave(parceiro, venda, operacao));
        if (linhas.isEmpty()) return std::nullopt;
        // Only the first row's first column is read, converted with toInt, so a status that is not
        // a number comes back as 0.
        return linhas.first().value(0).toInt();
    });
}

void Registrar(const QString& parceiro, const TReg_ChaveNotaVenda& venda, int operacao, int status) {
    Protege_Generico(kClasse, "Registrar", [&] {
        // Status and the terminal name, cut to 60 characters, are appended after the six key
        // values. Because of the duplicate-key clause, a second call for the same key overwrites
        // status, terminal and time instead of failing.
        Host_ExecutarAutonomo(
            QStringLiteral(
                "insert into parceirosdiario (pd_parceiro, pd_fg, pd_tipo, pd_nota, pd_serie, "
                "pd_operacao, pd_status, pd_terminal, pd_datahora) values (?, ?, ?, ?, ?, ?, ?, ?, "
                "now()) on duplicate key update pd_status=values(pd_status), "
                "pd_terminal=values(pd_terminal), pd_datahora=now()"),
            valoresChave(parceiro, venda, operacao) << QString::number(status) << Nome_Computador().left(60));
    });
}

void Remover(const QString& parceiro, const TReg_ChaveNotaVenda& venda, int operacao) {
    Protege_Generico(kClasse, "Remover", [&] {
        Host_ExecutarAutonomo(QStringLiteral("delete from parceirosdiario where ") + kChave,
                              valoresChave(parceiro, venda, operacao));
    });
}

}  // namespace DiarioParceiros
