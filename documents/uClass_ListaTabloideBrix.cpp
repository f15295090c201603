/*
 * Looks up the price-list integration's list in force for a product in a branch. It joins the list
 * items (lstbrix1) to their headers (lstbrix) on branch and list, and filters by branch, product
 * and situation 3. The number given to the constructor is kept, but the lookup does not read it.
 */
#include "documents/uClass_ListaTabloideBrix.h"

#include "framework/GenericException.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

TClass_ListaTabloideBrix::TClass_ListaTabloideBrix(int canal, int numero)
    : TClass_Base(canal, QStringLiteral("TClass_ListaTabloideBrix")), numero_(numero) {}

TClass_ListaTabloideBrix::~TClass_ListaTabloideBrix() = default;

int TClass_ListaTabloideBrix::GetListaVigenteItem(int filial, int produto) {
    // The three parameters are bound positionally, in the order the query names them; the
    // situation goes in as the text "3" with integer type.
    return Protege_Generico(ClassName(), QStringLiteral("GetListaVigenteItem"), [&] {
        Envia_SQL(QStringLiteral("select lst_lista from lstbrix1 p1") +
                  QStringLiteral(" inner join lstbrix p using (lst_fg, lst_lista) where") +
                  QStringLiteral(" p.lst_fg = :lst_fg") +
                  QStringLiteral(" and p1.lst_cod_produto = :lst_cod_produto") +
                  QStringLiteral(" and p.lst_situacao = :lst_situacao"));
        MapaLinha::Valores valores(Canal());
        valores.inteiro(filial);
        valores.inteiro(produto);
        valores.add(SQL_INTEIRO, QStringLiteral("3"));
        Exec_SQL(Canal(), EXEC_ABRIR);
        // With no row the result is 0. Otherwise the first row's list is read as text, trimmed and
        // converted with toInt, which also gives 0 when the text is not a number.
        if (Exec_SQL(Canal(), EXEC_EOF)) return 0;
        return LeituraCampos::Texto(Canal(), QStringLiteral("lst_lista")).trimmed().toInt();
    });
}
