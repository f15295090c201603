// The sale side's entry as the form gathers it for the posting run (TLancamentoNota, rules in
// TLancamentoVenda).
#include <QCheckBox>

#include "controls/ui/CurrencyEdit.h"
#include "documents/uClass_Venda.h"
#include "transfer_screen/CadeiaItem.h"
#include "transfer_screen/LancamentoVenda.h"
#include "transfer_screen/ui/mrq415.h"

TEntradaVenda TFMRQ415::Entrada_Venda() const {
    TEntradaVenda e;
    static_cast<TEntradaNota&>(e) = Entrada_Nota();
    e.NumeroManuscrito = estado_.NumeroManuscrito;
    e.Desconto = totais_.ovtDesconto->ValorArmazenado();
    e.Bruto = totais_.ovtBruto->ValorArmazenado();
    e.ModoPrintConvenio = modo_.isModo_PrintNFConvenio();
    e.ModoPrintRetorno = modo_.isModo_PrintNFRetornoCliente();
    e.ModoMRQ600 = modo_.isModo_PrintNFRetornoClienteMRQ600();
    e.TributaFrete = config_.TributaFrete;
    // A return names its sale by the handed-in key or by the user's choice; the load read the
    // sale's header.
    if (const TReg_CapaVenda* venda = estado_.VendaRetornada()) {
        e.VendaRetornada = *venda;
        e.TemVendaRetornada = true;
    }
    e.RetornoParcial = estado_.RetornoParcial;
    e.RetornoSemVenda = estado_.RetornoSemVenda;
    e.ComissaoPromocao = config_.ComissaoPromocao;
    const TReg_DesdobraAux& modelo = estado_.HomologacaoNFCe[0];
    e.HomologacaoNFCeOffline = modelo.Confirmado == 1 && modelo.Texto.trimmed() == QLatin1String("1");
    e.Rastreio = estado_.RetornoEntregue.Rastreio;
    e.TextoRastreio = estado_.RetornoEntregue.TextoRastreio;
    e.SoftwareFidelidade = estado_.Cliente.SoftwareFidelidade;
    return e;
}
