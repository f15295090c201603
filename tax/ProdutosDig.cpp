/*
 * Implements the entered item line: rounding a Currency by way of the exact-value rule, clearing,
 * cloning and text form of the excluded-ICMS record, and the item's deep clone and its gross and
 * net amounts. BaseLiquida builds on ValorBruto and reads freight only through the tax entry's
 * extras, so an item without NotaImposto or extras counts no freight.
 */
#include "tax/ProdutosDig.h"

#include <cstdlib>

Currency Arredonda_Valor(Currency valor, int casas) {
    return Arredonda_Valor(ValorExato(valor), casas).paraCurrency();
}

void TInfoExcluirICMSBasePISCOFINS::Limpa() {
    Excluido = false;
    BasePISCOFINS = Currency();
    ValorICMSExcluido = Currency();
}

std::unique_ptr<TInfoExcluirICMSBasePISCOFINS> TInfoExcluirICMSBasePISCOFINS::Clone() const {
    return std::make_unique<TInfoExcluirICMSBasePISCOFINS>(*this);
}

void TInfoExcluirICMSBasePISCOFINS::Get_InfoString(QString& texto) const {
    // Cleared first, so a zero or negative amount leaves the caller's text empty rather than
    // stale.
    texto.clear();
    if (ValorICMSExcluido > Currency())
        texto = QStringLiteral("V_ICMS=") + ValorICMSExcluido.toString(2) + QLatin1Char('|');
}

TProdutos_Dig::TProdutos_Dig()
    : NotaImposto(std::make_unique<TNI_NotaImposto_Item>(true)),
      InfoExcluirICMS(std::make_unique<TInfoExcluirICMSBasePISCOFINS>()) {}

TProdutos_Dig::~TProdutos_Dig() = default;

std::unique_ptr<TProdutos_Dig> TProdutos_Dig::Clone() const {
    auto c = std::make_unique<TProdutos_Dig>();
    c->Produto = Produto;
    c->InfoProduto = InfoProduto;
    if (Tributacao) c->Tributacao = Tributacao->Clone();
    // The constructor already made fresh tax and excluded-ICMS objects, so a null source pointer
    // must be written as null here; a missing taxation simply keeps the default null.
    c->NotaImposto = NotaImposto ? NotaImposto->Clone() : nullptr;
    c->InfoExcluirICMS = InfoExcluirICMS ? InfoExcluirICMS->Clone() : nullptr;
    return c;
}

Currency TProdutos_Dig::ValorBruto() const {
    return InfoProduto.ValorUnitario * InfoProduto.Quantidade;
}

Currency TProdutos_Dig::BaseLiquida() const {
    const Currency frete =
        NotaImposto && NotaImposto->Extras ? NotaImposto->Extras->lct_vlr_frete : Currency();
    // Example: unit 10.00 times 3 is 30.00, less a 5.00 discount plus 2.00 freight gives 27.00.
    return ValorBruto() - InfoProduto.Desconto + frete;
}
