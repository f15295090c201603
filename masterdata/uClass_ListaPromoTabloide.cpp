/*
 * Finds the promotional list in force that holds a product and is released to a branch, and keeps
 * four record lists and a keyed tree that callers create and fill. GetListaVigenteItem sends its
 * query and binds the branch pattern, the product and situation 3, and primeiraLista then opens
 * the query and reads only the first row.
 */
#include "masterdata/uClass_ListaPromoTabloide.h"

#include "framework/GenericException.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace {
constexpr int kSituacaoVigente = 3;

// The first row's lst_lista; 0 without a row or when it is not a number.
int primeiraLista(int canal) {
    // Opens whatever query was last sent and bound on the channel, so the binding must already be
    // done.
    Exec_SQL(canal, EXEC_ABRIR);
    if (Exec_SQL(canal, EXEC_EOF)) return 0;
    return LeituraCampos::InteiroPadrao(canal, QStringLiteral("lst_lista"), 0);
}
}  // namespace

TClass_ListaPromoTabloide::TClass_ListaPromoTabloide(int canal)
    : TClass_Base(canal, QStringLiteral("TClass_ListaPromoTabloide")) {}

TClass_ListaPromoTabloide::~TClass_ListaPromoTabloide() {
    // The tree and every list are freed with the object.
    Libera_Arvore();
    Libera_Lista();
}

ListaRegistros<TReg_ItemListaPromo>& TClass_ListaPromoTabloide::Lista(int indice) {
    // Only indexes 0 to 3 exist; any other throws.
    if (indice < 0 || indice >= kQtdeListas)
        throw Exception(QStringLiteral("Lista %1 inexistente em TClass_ListaPromoTabloide").arg(indice));
    return listas_[indice];
}

void TClass_ListaPromoTabloide::Libera_Lista() {
    for (auto& l : listas_) Free_CreateLista(l, true);
}

void TClass_ListaPromoTabloide::Libera_Arvore() {
    arvore_.reset();
}

int TClass_ListaPromoTabloide::GetListaVigenteItem(int filial, int produto) {
    return Protege_Generico(ClassName(), QStringLiteral("GetListaVigenteItem"), [&] {
        Envia_SQL(QStringLiteral("select lp.lst_lista from lstpromo1 lp1") +
                  QStringLiteral(" inner join lstpromo lp using (lst_fg, lst_lista) where") +
                  QStringLiteral(" lp.lst_liberado_filiais like :lst_fg") +
                  QStringLiteral(" and lp1.lst_cod_produto = :lst_cod_produto") +
                  QStringLiteral(" and lp.lst_situacao = :lst_situacao"));
        // The released-branches text holds every branch code between commas.
        MapaLinha::Valores valores(Canal());
        // For branch 12 the pattern is "%,12,%", which matches ",3,12,15," but not ",112,"; a code
        // is found only when commas surround it.
        valores.add(SQL_TEXTO, QStringLiteral("%,%1,%").arg(filial));
        valores.add(SQL_INTEIRO, QString::number(produto));
        valores.add(SQL_INTEIRO, QString::number(kSituacaoVigente));
        return primeiraLista(Canal());
    });
}
