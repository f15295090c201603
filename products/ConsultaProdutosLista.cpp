/*
 * Row rules of the product list that need no window, plus one process-wide ICMS loader.
 * Set_Load_ICMS stores the loader and Get_Load_ICMS returns a reference to that same stored
 * function, which stays empty until it is set.
 */
#include "products/ConsultaProdutosLista.h"

#include "framework/UtilDLL.h"
#include "products/ConsultaProdutosRegras.h"
#include "products/uClass_View_Produtos.h"

namespace ConsultaProdutos {

// Checks run in order, so a special price wins over the rule pictures. With PConsumo 10 and a
// one-piece, single-quantity 10% rule, d and regra are both 9: a list price of 8 gives
// FiguraPrecoEspecial, and with no such price the result is FiguraPromocao.
int Figura_Estado(const TParView_Reg_Produtos& r) {
    const Currency p = r.PConsumo;
    const bool temRegra = !r.RegraPromocao.trimmed().isEmpty();
    const Currency d = MenosPercentual(p, PercentualRegra(r.RegraPromocao));
    const Currency regra = temRegra ? PrecoRegra(r.RegraPromocao, p) : p;
    const auto especial = [&](Currency preco) { return !preco.isZero() && !(preco > d) && !(preco > regra); };
    if (especial(r.PrecoLista) || especial(r.PrecoTabloide)) return FiguraPrecoEspecial;
    if (!regra.isZero() && d > regra && temRegra) return FiguraPrecoRegra;
    if (!d.isZero() && !(regra < d) && temRegra) return FiguraPromocao;
    return FiguraNenhuma;
}

bool isVencendoMes(const QString& texto, const QDate& hoje) {
    if (texto.size() <= 6 || Filtra_Numeros(texto).size() != 6) return false;
    const QDate d = QDate::fromString(QStringLiteral("01/") + texto, QStringLiteral("dd/MM/yyyy"));
    // Any month up to hoje's month counts as due, past months included.
    return d.isValid() && d <= QDate(hoje.year(), hoje.month(), hoje.daysInMonth());
}

bool isTipoControlaLote(const QString& lista, Currency tipo) {
    return lista.contains(QLatin1Char(',') + tipo.toString(2));
}

namespace {
CarregadorICMS& carregadorICMS() {
    static CarregadorICMS c;
    return c;
}
}  // namespace

void Set_Load_ICMS(CarregadorICMS carregador) {
    carregadorICMS() = std::move(carregador);
}

const CarregadorICMS& Get_Load_ICMS() {
    return carregadorICMS();
}

}  // namespace ConsultaProdutos
