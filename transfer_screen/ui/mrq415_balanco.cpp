// The losses of a stock count ("--TOV535"): the count's products are entered through the item
// edits as if typed, the user posts the losses note, and inside the same transaction the count's
// ledger rows and its link point at the note (TBalancoPerdasTela).
#include <QLineEdit>

#include "controls/ui/CurrencyEdit.h"
#include "controls/ui/UtilForm.h"
#include "documents/uClass_Compra.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Produto.h"
#include "transfer_screen/BalancoPerdasTela.h"
#include "transfer_screen/CadeiaItem.h"
#include "transfer_screen/ProcessamentoNota.h"
#include "transfer_screen/ui/mrq415.h"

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

bool TFMRQ415::Has_Produto_IN_FitaDetalhe(const QString& codigo) const {
    // The count names a product by its code or its bar code, possibly with a scanner's zeros.
    const QString c = codigo.trimmed();
    const QString numero = QString::number(c.toLongLong());
    const TListaItens& itens = estado_.Itens();
    for (const QString& x : {c, numero})
        if (!x.isEmpty() && (itens.Contem_Produto(x) || itens.QtdeProduto_NaFita(x) > 0)) return true;
    return false;
}

QString TFMRQ415::Carrega_Nota_Perdas_BalancoConfrontoTOV535() {
    QString status = QStringLiteral("--ERRO DEFAULT");
    try {
        QList<TReg_PARBAL> produtos;
        status = TBalancoPerdasTela(parametros_, modo_.Argumento(), parametros_.filial)
                     .Carregar_Produtos(produtos);
        if (status.isEmpty())
            for (const TReg_PARBAL& p : produtos) Entrar_ItemBalanco(p.CodBarra.trimmed(), p.Quantidade);
    } catch (const std::exception& e) {
        const QString msg = QString::fromUtf8(e.what());
        if (balancoMensagemDoUsuario(msg))
            Mensagem(0, msg, 0, 0);
        else
            Mostra_Erro(objectName(), msg, QStringLiteral("Carrega_Nota_Perdas_BalancoConfrontoTOV535"), e);
        status = QStringLiteral("<.NO_MSG.>");
    }
    for (QWidget* w : {static_cast<QWidget*>(ovtBarra), static_cast<QWidget*>(ovtQtde),
                       static_cast<QWidget*>(ovtUnitario)})
        Habilita_Controle(w, true, -1, QStringLiteral("NOCHANGE"));
    Bloqueia_Entrada(false);
    if (status.isEmpty()) Foca_Controle(ovtBarra);
    return status;
}

// One counted product through the item edits, Enter after each, as the user would type it. A
// product the chain refuses leaves its message and the next one is entered all the same.
void TFMRQ415::Entrar_ItemBalanco(const QString& codigo, std::int32_t quantidade) {
    Limpar_CamposItem();
    ovtBarra->setText(codigo);
    ovtBarraKeyPress(ovtBarra);
    // The description shows only while a product found is pending; a refused one is gone.
    if (ovtDescricao->text().isEmpty()) return;
    ovtQtde->setText(QString::number(quantidade));
    ovtQtde->SetValue(Currency::fromInteger(quantidade));
    ovtBarraKeyPress(ovtQtde);
    // A read-only unit value was taken by the quantity step itself.
    if (!ovtDescricao->text().isEmpty() && !ovtUnitario->isReadOnly()) ovtBarraKeyPress(ovtUnitario);
}

QString TFMRQ415::Atualizar_OperacaoProduto(const TReg_ESTLCT1c& capa) {
    try {
        return TBalancoPerdasTela(parametros_, modo_.Argumento(), parametros_.filial)
            .Atualizar_OperacaoProduto(
                capa, [this](const QString& codigo) { return Has_Produto_IN_FitaDetalhe(codigo); },
                *produto_);
    } catch (const std::exception& e) {
        Mostra_Erro(objectName(), QString::fromUtf8(e.what()), QStringLiteral("Atualizar_OperacaoProduto"),
                    e);
        return QStringLiteral("<.NO_MSG.>");
    }
}

// The link of the count goes with the losses note, whatever its type: a note without it would
// leave the count open and its ledger rows pointing at nothing.
void TFMRQ415::Passo_BalancoPerdas(std::vector<TPassoProcessar>& passos) {
    if (!modo_.isModo_PerdasBalancoTOV535()) return;
    TPassoProcessar vinculo{
        QStringLiteral("Processar - Atualizar_OperacaoProduto"),
        QString(),
        QString(),
        [this] {
            const QString st = Atualizar_OperacaoProduto(*capaCompraLancada_);
            if (st.isEmpty()) return st;
            AddLogFile(QStringLiteral("Processar - Atualizar_OperacaoProduto: ") + st, objectName(),
                       QString());
            Pedir_Fechamento();
            if (st == QLatin1String("<.NO_MSG.>")) return st;
            return QStringLiteral("Houve erro ao gravar vinculo da nota com o balanço: ") + st +
                   QStringLiteral("\r\rProcesso completamente abortado");
        },
        true,
        {}};
    vinculo.Aplicacao = true;
    passos.push_back(std::move(vinculo));
}
