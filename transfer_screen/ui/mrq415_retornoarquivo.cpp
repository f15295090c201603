// The customer return a sibling module hands in as a file (the "PRINT_NF_RETORNO_CLIENTE" modes):
// the returned sale's key, customer, seller and CFOP, then each item through the item chain at the
// sale's price and discount, with its seller, lot and sequence in the sale. The common loader then
// posts it unattended.
#include <QLineEdit>

#include "controls/ui/CurrencyEdit.h"
#include "framework/Currency.h"
#include "platform/host/Exception.h"
#include "products/uClass_Lote.h"
#include "transfer_screen/CadeiaItem.h"
#include "transfer_screen/TributacaoItem.h"
#include "transfer_screen/ui/mrq415.h"
#include "transfer_screen/ui/mrq415_areas.h"
#include "transfer_screen/ui/mrq415_carregadores.h"
#include "transfer_screen/ui/mrq415_convenio.h"
#include "transfer_screen/ui/mrq415_itens.h"

// The first pass: a traceability mark anywhere clears the freight taxation before any item, as
// does the promotion return.
void TCarregadoresTela::Preparar_RetornoArquivo(const QList<DocumentoEntregue::TLinha>& linhas) {
    Limpar_RetornoVenda();
    estado_.RetornoEntregue = RetornoEntregue::TRetornoEntregue();
    estado_.VendedorPadraoRetorno = 0;
    QStringList marcas;
    for (const DocumentoEntregue::TLinha& l : linhas)
        if (l.Codigo == 16) marcas << l.Valor;
    if (RetornoEntregue::Marca_Rastreio(marcas) || modo_.isModo_PrintNFRetornoClienteMRQ600()) {
        config_.TributaFrete = false;
        forma_.Publicar_Configuracao();
    }
}

QString TCarregadoresTela::Aplicar_LinhaRetorno(const DocumentoEntregue::TLinha& linha, QString& serie) {
    switch (linha.Codigo) {
        case 1:
            estado_.RetornoEntregue.ChaveVenda = linha.Valor;
            return Carregar_VendaRetornada(linha.Valor);
        case 2:
            return Aplicar_ParteReemissao(2, linha.Valor);
        case 3:
            estado_.VendedorPadraoRetorno = linha.Valor.toInt();
            return QString();
        case 4:
            return Aplicar_ParteReemissao(5, linha.Valor);
        case 5:
            return Entrar_ItemRetorno(RetornoEntregue::Ler_Item(linha.Valor, estado_.VendedorPadraoRetorno));
        case 6:
            serie = linha.Valor;
            return QString();
        case 7:
            a_.ConvenioEntregue->Adicionar_LoteEntregue(linha.Valor);
            return QString();
        default:
            RetornoEntregue::Guardar_Linha(estado_.RetornoEntregue, linha.Codigo, linha.Valor);
            return QString();
    }
}

// One returned item as the sale sold it. The unit step's controlled-drug warnings are for items
// typed at the counter: the sale already went through them, so they stay silent here.
QString TCarregadoresTela::Entrar_ItemRetorno(const RetornoEntregue::TItemRetorno& item) {
    // The item's taxation is looked up from its sale item, from the product step on.
    objetos_.Cadeia->Atual().InfoProduto.SeqItemOrigem = item.SequenciaVenda;
    QString st = a_.ConvenioEntregue->Consultar_ProdutoEntregue(item.Produto);
    if (!st.isEmpty()) return st;
    TReg_InfoProduto& info = objetos_.Cadeia->Atual().InfoProduto;
    if (!item.Lote.isEmpty())
        TClass_Lote::Add_LoteToString(info.Lotes, item.Lote, QDate(), item.Validade, 0, QString(), false);
    bool ok = false;
    st = objetos_.Cadeia->IWant_ProcQtde(item.Quantidade, 999999, ok);
    if (!ok) return QStringLiteral("Erro processando qtde: ") + st;
    TMarcasItem& marcas = objetos_.Cadeia->MarcasAtual();
    const bool receita = marcas.ControladoReceita, substancia = marcas.SubstanciaControlada;
    marcas.ControladoReceita = marcas.SubstanciaControlada = false;
    st = objetos_.Cadeia->IWant_ProcUnitario(item.Quantidade, item.Unitario, ok);
    marcas.ControladoReceita = receita;
    marcas.SubstanciaControlada = substancia;
    if (!ok) return st == CadeiaItem::kNoMsgClose ? st : QStringLiteral("Erro processando qtde: ") + st;
    objetos_.TributacaoItem->Contexto.CFOPsVendaOrigem << item.CFOPVenda;
    // What the customer paid is what goes back.
    const int linha = a_.ConvenioEntregue->Adicionar_ItemComDesconto(item, st);
    if (linha < 0) return QStringLiteral("Erro adicionando item à fita detalhe: ") + st;
    estado_.Itens().Definir_Vendedor(linha, item.Vendedor);
    estado_.Itens().Definir_ValorOriginal(linha, item.Original);
    a_.Itens->Mostrar_Linha(linha, true);
    forma_.Calcular_Totais();
    return QString();
}
