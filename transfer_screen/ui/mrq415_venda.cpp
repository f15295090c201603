// The sale side of the screen: the form hands its entry to TLancamentoVendaTela and keeps the
// posted header for the steps after it.
#include <QCheckBox>
#include <QCoreApplication>

#include "controls/ui/CurrencyEdit.h"
#include "documents/uClass_Venda.h"
#include "platform/host/dk_cmyf.h"
#include "transfer_screen/CadeiaItem.h"
#include "transfer_screen/LancamentoVendaTela.h"
#include "transfer_screen/ui/mrq415.h"

namespace {

std::unique_ptr<TLancamentoVendaTela> Criar_LancamentoVenda(TFMRQ415& form, TClass_Venda& venda,
                                                            TLancamentoTransferenciaTela& estoque) {
    auto l = std::make_unique<TLancamentoVendaTela>(venda, estoque);
    l->NFeReservada = &form.Estado().NumeroNFeReservado;
    l->Log = [&form](const QString& texto) { AddLogFile(texto, form.objectName(), QString()); };
    return l;
}

}  // namespace

TEntradaVenda TFMRQ415::Entrada_Venda() const {
    TEntradaVenda e;
    static_cast<TEntradaNotaTela&>(e) = Entrada_Nota();
    e.NumeroManuscrito = estado_.NumeroManuscrito;
    e.Desconto = ovtDesconto->ValorArmazenado();
    e.Bruto = ovtBruto->ValorArmazenado();
    e.ModoPrintConvenio = modo_.isModo_PrintNFConvenio();
    e.ModoPrintRetorno = modo_.isModo_PrintNFRetornoCliente();
    e.ModoMRQ600 = modo_.isModo_PrintNFRetornoClienteMRQ600();
    e.TributaFrete = config_.TributaFrete;
    // A handed-in return names its sale by key; the load read the sale's header.
    if (e.ModoPrintRetorno && capaVendaRetornada_) {
        e.VendaRetornada = *capaVendaRetornada_;
        e.TemVendaRetornada = true;
    }
    e.Rastreio = retornoEntregue_.Rastreio;
    e.TextoRastreio = retornoEntregue_.TextoRastreio;
    return e;
}

QString TFMRQ415::Lancar_Registro_MovimentacaoVda(int& numero) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    auto l = Criar_LancamentoVenda(*this, *venda_, *lancamento_);
    l->CalcularImpostos = lancamento_->RecalcularImpostos;
    const QString status =
        l->Lancar_Registro_MovimentacaoVda(Entrada_Venda(), estado_.Itens(), *capaVendaLancada_);
    numero = status.isEmpty() ? capaVendaLancada_->Nota : 0;
    return status;
}

QString TFMRQ415::Lancar_Registro_MovimentacaoItensVenda() {
    return Criar_LancamentoVenda(*this, *venda_, *lancamento_)
        ->Lancar_Registro_MovimentacaoItensVenda(Entrada_Venda(), estado_.Itens(), *capaVendaLancada_);
}

QString TFMRQ415::Lancar_InfoECFs_NotaConvenio() {
    if (!modo_.isModo_PrintNFConvenio()) return QString();
    try {
        return Criar_LancamentoVenda(*this, *venda_, *lancamento_)
            ->Lancar_InfoECFs_NotaConvenio(Entrada_Venda(), *capaVendaLancada_, infoECFsConvenio_);
    } catch (const std::exception& e) {
        Mostra_Erro(objectName(), QString::fromUtf8(e.what()), QStringLiteral("Lancar_InfoECFs_NotaConvenio"),
                    e);
        return QStringLiteral("--ERRO DEFAULT");
    }
}
