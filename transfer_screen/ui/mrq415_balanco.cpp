// The losses of a stock count ("--TOV535"): the count's products are entered through the item
// edits as if typed, and the user posts the losses note; inside the same transaction the posting
// points the count's ledger rows and its link at the note (TLancamentoNota, TBalancoPerdas).
#include <QLineEdit>

#include "controls/ui/CurrencyEdit.h"
#include "controls/ui/UtilForm.h"
#include "documents/uClass_Compra.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Produto.h"
#include "transfer_screen/BalancoPerdas.h"
#include "transfer_screen/CadeiaItem.h"
#include "transfer_screen/ui/mrq415.h"
#include "transfer_screen/ui/mrq415_areas.h"
#include "transfer_screen/ui/mrq415_carregadores.h"
#include "transfer_screen/ui/mrq415_itens.h"

namespace {

// The item chain's refusals that the user must read before the screen closes; any other failure
// is an error of the program.
bool balancoMensagemDoUsuario(const QString& mensagem) {
    static const QStringList textos{
        QStringLiteral("Não foi informado o CFOP para Retorno de Cliente (devolução de venda) correspondente "
                       "ao CFOP. Configure em \"Parâmetros > Configuração Tributária > Guia CFOP\" para "
                       "continuar a emissão."),
        QStringLiteral("Nenhum CFOP Informado."), QStringLiteral("Nenhuma Inscriçao Estadual Informada."),
        QStringLiteral("Para efetuar operação interestadual de produto tributado, deve ser informado a "
                       "configuração de alíquotas interestadual em “Parâmetros > Configuração Tributária > "
                       "ICMS/ISS > Tributação alternativa”,informando a Filial, CFOP, UF Destino e demais "
                       "parâmetros."),
        QStringLiteral("O somatório do valor dos itens inseridos ultrapassaram o valor máximo permitido pelo "
                       "lançamento de saídas por perda. Processo será abortado.")};
    for (const QString& t : textos)
        if (mensagem.contains(t)) return true;
    return false;
}

}  // namespace

QString TCarregadoresTela::Carrega_Nota_Perdas_BalancoConfrontoTOV535() {
    QString status = QStringLiteral("--ERRO DEFAULT");
    try {
        QList<TReg_PARBAL> produtos;
        status =
            TBalancoPerdas(parametros_, modo_.Argumento(), parametros_.filial).Carregar_Produtos(produtos);
        if (status.isEmpty())
            for (const TReg_PARBAL& p : produtos) Entrar_ItemBalanco(p.CodBarra.trimmed(), p.Quantidade);
    } catch (const std::exception& e) {
        const QString msg = QString::fromUtf8(e.what());
        if (balancoMensagemDoUsuario(msg))
            Mensagem(0, msg, 0, 0);
        else
            Mostra_Erro(tela_.objectName(), msg, QStringLiteral("Carrega_Nota_Perdas_BalancoConfrontoTOV535"),
                        e);
        status = QStringLiteral("<.NO_MSG.>");
    }
    for (QWidget* w : {static_cast<QWidget*>(linhaItem_.ovtBarra), static_cast<QWidget*>(linhaItem_.ovtQtde),
                       static_cast<QWidget*>(linhaItem_.ovtUnitario)})
        Habilita_Controle(w, true, -1, QStringLiteral("NOCHANGE"));
    Bloqueia_Entrada(false);
    if (status.isEmpty()) Foca_Controle(linhaItem_.ovtBarra);
    return status;
}

// One counted product through the item edits, Enter after each, as the user would type it. A
// product the chain refuses leaves its message and the next one is entered all the same.
void TCarregadoresTela::Entrar_ItemBalanco(const QString& codigo, std::int32_t quantidade) {
    a_.Itens->Limpar_CamposItem();
    linhaItem_.ovtBarra->setText(codigo);
    a_.Itens->ovtBarraKeyPress(linhaItem_.ovtBarra);
    // The description shows only while a product found is pending; a refused one is gone.
    if (linhaItem_.ovtDescricao->text().isEmpty()) return;
    linhaItem_.ovtQtde->setText(QString::number(quantidade));
    linhaItem_.ovtQtde->SetValue(Currency::fromInteger(quantidade));
    a_.Itens->ovtBarraKeyPress(linhaItem_.ovtQtde);
    // A read-only unit value was taken by the quantity step itself.
    if (!linhaItem_.ovtDescricao->text().isEmpty() && !linhaItem_.ovtUnitario->isReadOnly())
        a_.Itens->ovtBarraKeyPress(linhaItem_.ovtUnitario);
}
