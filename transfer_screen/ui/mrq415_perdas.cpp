// Losses of the screen, posted on the entry side: the form hands its entry to TLancamentoPerdasTela.
#include <QComboBox>
#include <QCoreApplication>

#include "documents/uClass_Compra.h"
#include "framework/ParametrosHost.h"
#include "masterdata/uClass_Fornecedor.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Produto.h"
#include "transfer_screen/CadeiaItem.h"
#include "transfer_screen/LancamentoPerdasTela.h"
#include "transfer_screen/TributacaoItemTela.h"
#include "transfer_screen/ui/mrq415.h"

namespace {

// Builds a fresh posting helper on each call. The supplier name and CNPJ come from the record
// loaded in `fornecedores` at that moment, so they match the party on the form. The ICMS callback
// holds the form by reference, so the helper must not outlive the form; both callers below use it
// within a single expression.
std::unique_ptr<TLancamentoPerdasTela> Criar_LancamentoPerdas(TFMRQ415& form, TClass_Compra& compra,
                                                              TClass_Produto& produto,
                                                              TClass_Fornecedor& fornecedores) {
    auto perdas = std::make_unique<TLancamentoPerdasTela>(compra, produto);
    // A pointer into the form's state and not a value, so the helper works on the screen's own
    // reserved NF-e number.
    perdas->NFeReservada = &form.Estado().NumeroNFeReservado;
    TReg_CPACDF fornecedor;
    fornecedores.Get_Registro(fornecedor);
    perdas->NomeFornecedor = fornecedor.Razao;
    perdas->CNPJFornecedor = fornecedor.CNPJ;
    // Recalculates ICMS on the form, hands back the purchase totals of the item taxation through
    // `totais`, and returns the status text of CalcularICMS.
    perdas->CalcularICMS = [&form](TTotaisICMSCompra& totais) {
        QString status;
        form.CalcularICMS(status);
        totais = form.TributacaoItem().Totais().Compra;
        return status;
    };
    return perdas;
}

}  // namespace

QString TFMRQ415::Lancar_Registro_MovimentacaoCompra() {
    // Handles pending paint and other non-input events so the screen updates before the posting,
    // without letting keys or clicks reach the form during it.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The entry's posting moment is taken once from the server clock.
    if (!estado_.DataHoraLancamento.isValid()) estado_.DataHoraLancamento = H_D_S(1, 0, 1);
    TEntradaPerdas e;
    e.Operacao = estado_.Operacao();
    e.TipoNota = Get_IndexTipoNota();
    e.Serie = serieNota_;
    e.Filial = parametros_.filial;
    e.Fornecedor = codigoFornecedor_.toInt();
    e.CFOP = Get_CFOPItem_Selecionado();
    // With no CFOP selected (0 or negative), the first code of the taxation's CFOP list is used;
    // on an empty list value(0) is an empty string, toInt gives 0, and CFOP stays 0.
    if (e.CFOP <= 0) e.CFOP = TributacaoItem().ListaCodigosCFOP().value(0).toInt();
    e.DataHora = estado_.DataHoraLancamento;
    e.Usuario = ParametrosHost::UsuarioLogado();
    e.ValorTotal = cadeia_->Get_ValorTotalNota(Valores_Tela());
    e.NomeOperacao = BoxOpcao->currentText();
    e.Tela = objectName();
    e.NumeroManuscrito = estado_.NumeroManuscrito;
    // The posted head is written into capaCompraLancada_, which the item posting below reads, so
    // this call must come before Lancar_Registro_MovimentacaoItensCompra.
    return Criar_LancamentoPerdas(*this, *compra_, *produto_, *fornecedor_)
        ->Lancar_Registro_MovimentacaoCompra(e, *capaCompraLancada_);
}

// Uses a new helper built from the same supplier record and the head already posted by
// Lancar_Registro_MovimentacaoCompra.
QString TFMRQ415::Lancar_Registro_MovimentacaoItensCompra() {
    return Criar_LancamentoPerdas(*this, *compra_, *produto_, *fornecedor_)
        ->Lancar_Registro_MovimentacaoItensCompra(*capaCompraLancada_, estado_.Itens(), estado_.Operacao());
}
