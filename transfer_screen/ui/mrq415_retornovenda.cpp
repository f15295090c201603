// A customer return chosen from a sale: the sale chooser ("nix427ep") leaves a selection file and a
// pre-sale holding the items given back; the screen reads the sale, converts its older invoice lines
// into tax entries, loads the pre-sale's items with the sale's prices, discounts, seller and lots,
// and removes the pre-sale. The user then posts the return with F4 or drops it with F3.

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

#include "controls/ui/CurrencyEdit.h"
#include "controls/ui/MMButton.h"
#include "controls/ui/UtilForm.h"
#include "documents/uClass_Venda.h"
#include "framework/ParametrosHost.h"
#include "framework/TransacaoHost.h"
#include "framework/UtilDLL_Mensagem.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Lote.h"
#include "tax/NotaImpostoCTRL.h"
#include "transfer_screen/CadeiaItem.h"
#include "transfer_screen/DocumentoEntregue.h"
#include "transfer_screen/OrigemVendaEletronica.h"
#include "transfer_screen/RegrasPartes.h"
#include "transfer_screen/SelecaoVendaRetorno.h"
#include "transfer_screen/TributacaoItem.h"
#include "transfer_screen/ui/mrq415.h"
#include "transfer_screen/ui/mrq415_areas.h"
#include "transfer_screen/ui/mrq415_carregadores.h"
#include "transfer_screen/ui/mrq415_convenio.h"
#include "transfer_screen/ui/mrq415_itens.h"
#include "transfer_screen/ui/mrq415_operacao.h"
#include "transfer_screen/ui/mrq415_parceiros.h"
#include "transfer_screen/ui/mrq415_partes.h"

namespace {

constexpr int kCanalVendaRetornada = 2;
constexpr int kCanalLotesRetorno = 3;

}  // namespace

void TCarregadoresTela::Limpar_RetornoVenda() {
    estado_.Definir_RetornoPorVenda(false);
    TContextoTributacaoItem& c = objetos_.TributacaoItem->Contexto;
    c.FilialVendaOrigem = 0;
    c.TipoVendaOrigem = 0;
    c.NotaVendaOrigem = 0;
    c.SerieVendaOrigem.clear();
    c.CFOPsVendaOrigem.clear();
    estado_.SequenciasVenda.clear();
    estado_.VinculosDigitados.ChaveAcessoOrigem.clear();
    estado_.Esquecer_VendaRetornada();
}

// The chosen sale's header into the return state; "" or the message of the failure.
QString TCarregadoresTela::Carregar_VendaRetornada(const QString& chaveTexto) {
    TReg_ChaveNotaTipo chave;
    try {
        chave = TClass_Venda::Get_ChaveNotaTipo_ByChave(chaveTexto);
    } catch (const std::exception& e) {
        // A selection file naming no readable sale is refused like a sale not found.
        return QStringLiteral("Erro consultando nota fiscal de venda: ") + QString::fromUtf8(e.what());
    }
    TClass_Venda venda(kCanalVendaRetornada);
    QString st = venda.ConsultarNota(chave);
    if (st == CadeiaItem::kEOF) st = QStringLiteral("Nota Fiscal de venda não localizada");
    if (!st.isEmpty()) return QStringLiteral("Erro consultando nota fiscal de venda: ") + st;
    const TReg_CapaVenda capa = venda.Get_RegistroCapa();
    estado_.Guardar_VendaRetornada(capa);
    TContextoTributacaoItem& c = objetos_.TributacaoItem->Contexto;
    c.FilialVendaOrigem = static_cast<std::int16_t>(capa.FG);
    c.TipoVendaOrigem = static_cast<int>(capa.Operacao);
    c.NotaVendaOrigem = capa.Nota;
    c.SerieVendaOrigem = capa.Serie;
    // An electronic sale is returned with the access key of its document, for the link.
    st = OrigemVendaEletronica::Ler_ChaveAcesso(capa, ParametrosHost::FilialLogada(),
                                                estado_.VinculosDigitados.ChaveAcessoOrigem);
    if (!st.isEmpty()) return st;
    // In the customer-return print modes the caller owns the transaction the return is posted in.
    return SelecaoVendaRetorno::ConverterTabelas_Retorno(capa, kCanalVendaRetornada,
                                                         modo_.isModo_PrintNFRetornoCliente());
}

// The chooser's selection of a sale, loaded as the document to post: "" loaded, "<.NO_MSG.CLOSE>"
// nothing chosen, any other text a failure to show. A failed load leaves no item behind.
QString TCarregadoresTela::ProcessRetornoClienteByVenda(const QString& arquivoSelecao) {
    const SelecaoVendaRetorno::TSelecaoVenda s = SelecaoVendaRetorno::Ler_SelecaoVenda(arquivoSelecao);
    QString st = Carregar_VendaRetornada(s.ChaveVenda);
    if (!st.isEmpty()) return st;
    estado_.SequenciasVenda = s.Sequencias;
    objetos_.TributacaoItem->Contexto.CFOPsVendaOrigem = s.CFOPs;
    if (s.PreVenda <= 0) return CadeiaItem::kNoMsgClose;
    estado_.Definir_RetornoPorVenda(true);
    try {
        st = Carrega_Pre_Venda(s.PreVenda);
    } catch (const std::exception& e) {
        Mostra_Erro(tela_.objectName(), QString::fromUtf8(e.what()),
                    QStringLiteral("ProcessRetornoClienteByVenda"), e);
        st = CadeiaItem::kNoMsgClose;
    }
    // The pre-sale only carried the selection: removed whether it loaded or not.
    try {
        TransacaoHost transacao;
        TClass_Venda(kCanalVendaRetornada)
            .DeletarPreVendas_ByKey(ParametrosHost::FilialLogada(), s.PreVenda, false);
        transacao.Commit();
    } catch (const std::exception&) {
        // A pre-sale left behind only holds the chooser's copy of the items; the return goes on.
    }
    if (!st.isEmpty()) return st;
    const QString nomeTipo = TClass_Venda::Get_NomeTipo(
        static_cast<TOperacaoVenda>(objetos_.TributacaoItem->Contexto.TipoVendaOrigem));
    Mensagem(0,
             QStringLiteral("Os itens selecionados para o Retorno Cliente (devolução) foram carregados, bem "
                            "como as informações de cliente e vendedor\r\rPressione:\r   F4 para finalizar "
                            "este lançamento ou\r   F3 para abortar e iniciar nova devolução"),
             1, 0);
    st = a_.ParceirosVenda->Avisar_ParceirosVenda();
    if (!st.isEmpty()) return st;
    Bloquear_RetornoCarregado();
    forma_.Show_MsgCliente(QStringLiteral("Devolução de Venda Doc. ") +
                           QString::number(objetos_.TributacaoItem->Contexto.NotaVendaOrigem) +
                           QStringLiteral(" - ") + nomeTipo);
    forma_.Ajustar_PosicaoMsgCliente();
    return QString();
}

// The loaded return is posted or dropped as it stands: only F3 and F4 stay.
void TCarregadoresTela::Bloquear_RetornoCarregado() {
    const bool serieHabilitada = cabecalho_.BoxSerie->isEnabled();
    QStringList desabilitados;
    Bloqueia_Form(&tela_, false, desabilitados);
    botoes_.ovbNovo1->setEnabled(true);
    botoes_.ovbProcessar1->setEnabled(true);
    cabecalho_.BoxSerie->setEnabled(serieHabilitada);
    if (QWidget* primeiro = Get_ControleExtremo(cabecalho_.BoxSerie->parentWidget(), true))
        Foca_Controle(primeiro);
}

// The pre-sale's customer, items (with the sale's prices, discounts and lots) and seller.
QString TCarregadoresTela::Carrega_Pre_Venda(qint64 numero) {
    const int filial = ParametrosHost::FilialLogada();
    TClass_Venda venda(kCanalVendaRetornada);
    const QString prefixo = QStringLiteral("Erro consultando lançamento \"temporário\": ");
    QString st = venda.ConsultarPreVenda(filial, numero);
    if (st == CadeiaItem::kEOF) return prefixo + QStringLiteral("lançamento não encontrado");
    if (!st.isEmpty()) return prefixo + st;
    const TReg_CapaVenda capa = venda.Get_RegistroCapa();
    if (!a_.Partes->Hit_Cliente(capa.Empresa.toInt(), capa.Cliente.toLongLong(), false, st) || !st.isEmpty())
        return st == CadeiaItem::kNoMsgClose
                   ? st
                   : QStringLiteral("Erro consultando cliente: ") + (st.isEmpty() ? CadeiaItem::kEOF : st);
    if (!a_.Partes->Show_InfoCliente_(st) || !st.isEmpty())
        return QStringLiteral("Erro exibindo informações do cliente: ") + st;
    const int tipo = TClass_Venda::Get_NumTipo(TOperacaoVenda::PreVenda);
    st = venda.Carregar_Lista_ItensPre(filial, numero, tipo, 0);
    if (st == CadeiaItem::kEOF)
        return QStringLiteral("Erro consultando itens do lançamento \"temporário\": nenhum item encontrado");
    if (!st.isEmpty()) return QStringLiteral("Erro consultando itens do lançamento \"temporário\": ") + st;
    st = SelecaoVendaRetorno::Conferir_Itens(estado_.SequenciasVenda,
                                             objetos_.TributacaoItem->Contexto.CFOPsVendaOrigem,
                                             venda.Get_QtdeItensPre());
    if (!st.isEmpty()) return st;
    TClass_Lote lotes(kCanalLotesRetorno);
    TReg_ChaveVenda chavePre;
    chavePre.FG = filial;
    chavePre.Operacao = TOperacaoVenda::PreVenda;
    chavePre.Nota = static_cast<std::int32_t>(numero);
    chavePre.Serie = QStringLiteral("01");
    TReg_Filtro_LOTMOV filtro;
    TClass_Lote::Filtro_LOTMOV_ByNotaVenda(chavePre, filtro);
    // A pre-sale written under the series chosen on the screen has its lots under that series too.
    if (cabecalho_.BoxSerie->isVisible())
        filtro.Series = QStringLiteral("\"%1\",\"%2\"").arg(filtro.Series, forma_.Get_SerieSelecionada());
    lotes.Carrega_Lista_LOTMOV(filtro, false, st);
    if (!st.isEmpty() && st != CadeiaItem::kEOF)
        return QStringLiteral("Erro consultando lotes dos itens do lançamento \"temporário\": ") + st;
    const bool temLotes = st.isEmpty();
    for (int n = 0; n < venda.Get_QtdeItensPre(); ++n) {
        TReg_ItemVenda item;
        venda.Get_Lista_ItensPre(n, item);
        if (item.VendedorItem < 1) item.VendedorItem = capa.Vendedor;
        QString listaLotes;
        if (temLotes) lotes.Get_Item_Lista_LOTMOV_BySeqItem(item.Sequencia, listaLotes, st);
        st = Entrar_ItemPreVenda(item, SelecaoVendaRetorno::Sequencia_DoItem(estado_.SequenciasVenda, n),
                                 listaLotes);
        if (!st.isEmpty()) return st;
    }
    return Mostrar_VendedorRetorno(capa.Vendedor);
}

// One pre-sale item through the item chain, as the sale sold it: the sale's unit price, discount and
// seller, the lots given back, and the unit cost of goods sold of its sale item.
QString TCarregadoresTela::Entrar_ItemPreVenda(const TReg_ItemVenda& item, int sequenciaVenda,
                                               const QString& listaLotes) {
    QString st = a_.ConvenioEntregue->Consultar_ProdutoEntregue(QString::number(item.Produto), nullptr);
    if (!st.isEmpty()) return st;
    Currency unitario = item.PrecoUnitario;
    // The sale's lots go with the item into the lot step, which takes them as they are.
    TReg_InfoProduto& info = objetos_.Cadeia->Atual().InfoProduto;
    info.SeqItemOrigem = sequenciaVenda;
    info.Lotes = listaLotes;
    const bool imobilizado = objetos_.Cadeia->Atual().InfoProduto.GrupoPrincipal == 15;
    bool ok = false;
    st = objetos_.Cadeia->IWant_ProcQtde(item.Quantidade, imobilizado ? 0 : 999999, ok);
    if (!ok) return QStringLiteral("Erro processando qtde: ") + st;
    st = objetos_.Cadeia->IWant_ProcUnitario(item.Quantidade, unitario, ok);
    if (!ok) return st == CadeiaItem::kNoMsgClose ? st : QStringLiteral("Erro processando qtde: ") + st;
    // The return copies the sale item's taxation: a sale item without its CFOP cannot be returned.
    const TContextoTributacaoItem& origem = objetos_.TributacaoItem->Contexto;
    TNI_ChaveItem chaveVenda;
    chaveVenda.lct_fg = origem.FilialVendaOrigem;
    chaveVenda.lct_tipo = static_cast<std::int16_t>(
        TClass_Venda::Get_NumTipo(static_cast<TOperacaoVenda>(origem.TipoVendaOrigem)));
    chaveVenda.lct_nota = origem.NotaVendaOrigem;
    chaveVenda.lct_serie = origem.SerieVendaOrigem;
    if (TTributacaoItem::Gravar_NotaImposto_PreVenda(chaveVenda, sequenciaVenda) <= 0) {
        Mensagem_Titulo(QStringLiteral("Falha ao localizar o CFOP original do item da venda. Produto: ") +
                            QString::number(item.Produto),
                        2, QStringLiteral("CFOP Produto"));
        return CadeiaItem::kNoMsgClose;
    }
    // The line takes the discount as a percentage of its gross (four decimals), so that the list
    // shows the amount the sale gave; the amount itself is then the sale's, to the cent.
    const Currency bruto = unitario * item.Quantidade;
    const Currency percentual =
        bruto > Currency() ? item.ValorDesconto * Currency::fromInteger(100) / bruto : Currency();
    st = objetos_.Cadeia->IWant_AddToView(objetos_.Cadeia->Atual().Produto.CodBarra, item.Quantidade,
                                          percentual, unitario, forma_.Valores_Digitados(), ok);
    if (!ok) return QStringLiteral("Erro adicionando item à fita detalhe: ") + st;
    const int linha = estado_.QtdeItens() - 1;
    estado_.Itens().Definir_Vendedor(linha, item.VendedorItem);
    TProdutos_Dig& inserido = estado_.Item(linha);
    inserido.InfoProduto.Desconto = item.ValorDesconto;
    const TContextoTributacaoItem& c = objetos_.TributacaoItem->Contexto;
    TReg_ChaveNotaTipo chave;
    chave.FG = c.FilialVendaOrigem;
    chave.Tipo = TClass_Venda::Get_NumTipo(static_cast<TOperacaoVenda>(c.TipoVendaOrigem));
    chave.Nota = c.NotaVendaOrigem;
    chave.Serie = c.SerieVendaOrigem;
    const Currency cmv =
        TClass_Venda(kCanalVendaRetornada).GetCMVItemVenda(chave, sequenciaVenda, item.Produto);
    if (cmv > Currency()) inserido.Produto.PCusto = cmv;
    // The sale's discount comes off the note's total as well.
    totais_.ovtDesconto->SetValue(totais_.ovtDesconto->ValorArmazenado() + item.ValorDesconto);
    a_.Itens->Mostrar_Linha(linha, true);
    forma_.Calcular_Totais();
    a_.Itens->Limpar_CamposItem();
    return QString();
}

// The note's seller: the items' single seller, 990 when they differ, else the pre-sale's.
QString TCarregadoresTela::Mostrar_VendedorRetorno(std::int32_t vendedorPreVenda) {
    const QString codigo = QString::number(objetos_.Cadeia->Get_VendedorNota(vendedorPreVenda));
    QString st;
    if (!a_.Partes->Hit_Vendedor(codigo, st))
        return DocumentoEntregue::Erro_Consulta(
            QStringLiteral("Erro consultando vendedor \"") + codigo + QStringLiteral("\": "), st,
            QStringLiteral("Vendedor não localizado ou inativo."));
    a_.Partes->Show_InfoVendedor();
    Habilita_Controle(paginas_.ovtVendedor, true, -1, QStringLiteral("NOCHANGE"));
    return QString();
}
