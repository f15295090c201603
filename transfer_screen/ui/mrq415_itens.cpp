// The item chain on the screen: Enter in the barcode, quantity and unit-value edits walks the
// steps of TCadeiaItem and shows what they answer; the list view shows the lines, one row added
// per line; the totals come from the list's running figures.
#include "transfer_screen/ui/mrq415_itens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStackedWidget>

#include "controls/ui/CurrencyEdit.h"
#include "controls/ui/MMButton.h"
#include "controls/ui/UtilForm.h"
#include "documents/OperacoesNota.h"
#include "documents/RegrasNota.h"
#include "documents/uClass_Venda.h"
#include "framework/GenericException.h"
#include "framework/ParametrosHost.h"
#include "framework/TReg_DesdobraAux.h"
#include "framework/UtilDLL_CriarDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/UtilDLL_Texto.h"
#include "framework/uClass_Autorizacao.h"
#include "masterdata/uClass_Parametros.h"
#include "payments/LancamentoCaixaNota.h"
#include "payments/uClass_Premio.h"
#include "payments/ui/uDesdobraAux.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Produto.h"
#include "products/ui/uClass_FormLote.h"
#include "transfer_screen/CadeiaItem.h"
#include "transfer_screen/EstruturaImpressaoM1.h"
#include "transfer_screen/LotesItem.h"
#include "transfer_screen/ServicosLancamento.h"
#include "transfer_screen/TributacaoItem.h"
#include "transfer_screen/ui/FitaDetalheView.h"
#include "transfer_screen/ui/mrq415.h"
#include "transfer_screen/ui/mrq415_antes.h"
#include "transfer_screen/ui/mrq415_areas.h"
#include "transfer_screen/ui/mrq415_partes.h"

namespace {

using P = ParametroHost;
namespace Op = OperacoesNota;
// One authorization channel shared by the negative-stock password and the seller identification
// below, so both ask through the same channel.
constexpr int kCanalAutorizacao = 4;

// Tells which answers of the chain carry nothing to show: empty, aborted and the two no-message
// markers. Callers skip the message box for these but still act on the ok flag they got beside it.
bool Silenciosa(const QString& mensagem) {
    return mensagem.isEmpty() || mensagem == CadeiaItem::kAbortado || mensagem == CadeiaItem::kNoMsg ||
           mensagem == CadeiaItem::kNoMsgClose;
}

// The returned sale's freight, insurance and expenses of the item, for the quantity returned; none
// recorded for it leaves 0.
QString freteRetorno(TClass_Venda& venda, const TContextoTributacaoItem& c, const TProdutos_Dig& item,
                     Currency& frete) {
    // The key of the sale being returned comes from the item's tax context: its branch, sale kind,
    // note and series.
    TReg_ChaveNotaVenda chave;
    chave.FG = c.FilialVendaOrigem;
    chave.Operacao = static_cast<TOperacaoVenda>(c.TipoVendaOrigem);
    chave.Nota = c.NotaVendaOrigem;
    chave.Serie = c.SerieVendaOrigem;
    TReg_ESTLCT7v registro;
    TClass_Venda::Init_RegistroESTLCT7v(registro);
    QString status;
    venda.RetornaFreteProporcional_DevolucaoByItem(chave, item.InfoProduto.SeqItemOrigem, status, registro,
                                                   item.InfoProduto.Quantidade);
    // Zeroed before the status is looked at, so every path that is not a success leaves the
    // freight at 0.
    frete = Currency();
    // kEOF means no freight recorded for that item of the sale, which is not an error: empty
    // answer, freight 0.
    if (status == CadeiaItem::kEOF) return QString();
    if (!status.isEmpty())
        return QStringLiteral("Não foi possível carregar o valor de frete para o item. Motivo: ") + status;
    // Freight, insurance and expenses are summed into one figure. For example, 10.00 + 2.50 + 1.00
    // gives 13.50.
    frete = registro.Frete + registro.Seguro + registro.Despesa;
    return QString();
}

}  // namespace

// Order matters here. The chain and the lots exist before the observer and the services, and those
// reach them through objetos_ when they run.
void TFMRQ415::Criar_CadeiaItem() {
    objetos_.Cadeia = std::make_unique<TCadeiaItem>(estado_, modo_, *objetos_.Produto, *objetos_.TipoProduto,
                                                    *objetos_.TributacaoProduto);
    objetos_.Lotes = std::make_unique<TLotesItem>(estado_.Itens(), modo_);
    objetos_.Lotes->Config.Parametros = &parametros_;
    // The lots follow the entry's operation and whether the return brings its sale's lots.
    estado_.Observar([this] {
        TConfigLotes& l = objetos_.Lotes->Config;
        l.Operacao = estado_.Operacao();
        l.RetornoPorVenda = estado_.ContextoTributacao.RetornoPorVenda;
    });
    // The chain only borrows this pointer, while objetos_ keeps ownership. TributacaoItem must
    // therefore stay alive as long as Cadeia does.
    objetos_.Cadeia->Tributacao = objetos_.TributacaoItem.get();
    // The chain's services are lambdas over this screen. They are wired after the chain and lots
    // exist because several of them read objetos_.Lotes and objetos_.TributacaoItem.
    Ligar_ServicosCadeia(objetos_.Cadeia->Servicos);
    Ligar_EscolhasLotes(*objetos_.Lotes);
}

// What the item chain asks of the screen: its boxes, passwords and lookups.
void TFMRQ415::Ligar_ServicosCadeia(TServicosCadeia& s) {
    // The freight of a return is read through the sale object, using the origin sale held in the
    // tax item's context.
    s.FreteRetorno = [this](const TProdutos_Dig& item, Currency& frete) {
        return freteRetorno(*objetos_.Venda, objetos_.TributacaoItem->Contexto, item, frete);
    };
    // The marks are ignored; the lot dialog of TLotesItem decides the lots for the item.
    s.EscolherLotes = [this](TProdutos_Dig& item, const TMarcasItem&) {
        return objetos_.Lotes->Get_Lote_Vcto_Produto(item);
    };
    // Only the result of the password check reaches the chain. The authorizer code filled in here
    // is dropped.
    s.LiberarEstoqueNegativo = [this] {
        TClass_Autorizacao autorizacao(kCanalAutorizacao);
        std::int32_t autorizador = 0;
        return autorizacao.Validar_Liberacao(
            parametros_.filial, 5, QStringLiteral("Senha para estoque negativo"), autorizador, QString());
    };
    // The seller code comes back through the reference. Whether a password is asked is passed in
    // from config_.PedirSenhaVenda.
    s.IdentificarVendedor = [this](std::int32_t& vendedor) {
        TClass_Autorizacao autorizacao(kCanalAutorizacao);
        return autorizacao.Validar_Colaborador(ParametrosHost::FilialLogada(), config_.PedirSenhaVenda,
                                               vendedor, true, QString(), QString(), QString(), QString(),
                                               QString());
    };
    // Returns "" when the seller was found and shown in the parts area. Otherwise it returns a
    // message naming the code and the lookup's status, and the seller edit is left as it was.
    s.MostrarVendedorNota = [this](std::int32_t vendedor) {
        const QString codigo = QString::number(vendedor);
        QString status;
        if (!areas_->Partes->Hit_Vendedor(codigo, status))
            return QStringLiteral("Erro consultando vendedor \"%1\": %2").arg(codigo, status);
        Habilita_Controle(paginas_.ovtVendedor, false, -1, QStringLiteral("NOCHANGE"));
        return QString();
    };
    // The chain gets the item limit of the printed note through limite. An agreement-note print
    // with a positive maximum uses that maximum without reading the print structure. Otherwise the
    // cached read of the items area is used, and -1 comes back when no limit applies.
    s.LimiteImpressao = [this](int& limite) {
        // The billing module knows how many items its printed agreement note holds.
        if (modo_.isModo_PrintNFConvenio() && estado_.MaximoItensConvenio > 0) {
            limite = estado_.MaximoItensConvenio;
            return QString();
        }
        // Returns "" when the inputs match the last successful read, so limite is then the cached
        // value.
        const QString mensagem = areas_->Itens->Ler_LimiteItensImpressao();
        limite = areas_->Itens->LimiteItensImpressao();
        return mensagem;
    };
    // The returned text is the loss reason. The dialog shows the barcode, the description still in
    // the edit, the quantity, and "Sim" only for a prescription-controlled item.
    s.EscolherMotivoPerda = [this](const TProdutos_Dig& item, const TMarcasItem& marcas) {
        // Without the dialog every line keeps the usual reason.
        if (!Servicos_Lancamento().DesdobraAux) return QStringLiteral("2");
        TReg_DesdobraAux e;
        Init_Reg_DesdobraAux(e);
        e.Opcao = OpcaoDesdobraAux::MotivoPerda;
        areas_->Checagens->Posicionar_SobreLista(e);
        e.Texto = item.Produto.CodBarra;
        e.Campos[0] = linhaItem_.ovtDescricao->text();
        e.Campos[1] = QString::number(item.InfoProduto.Quantidade);
        // Campos[2] stays as Init_Reg_DesdobraAux left it for items that are not controlled.
        if (marcas.ControladoReceita) e.Campos[2] = QStringLiteral("Sim");
        return Servicos_Lancamento().DesdobraAux(e, parametros_).Texto;
    };
    s.ValidarContaCaixa = [this] {
        return Validar_ContaCaixa(estado_.Operacao(), ParametrosHost::FilialLogada());
    };
    // Any status from the lookup sets the points to 0 and returns that status. For example, a
    // product with no prize gets 0 points and the lookup's message.
    s.PontosPremio = [](const QString& produto, std::int32_t& pontos) {
        TClass_Premio premio(2);
        QString status;
        premio.Consultar(produto, status);
        TReg_Premio registro;
        premio.Get_Registro(registro);
        pontos = status.isEmpty() ? registro.Pontos : 0;
        return status;
    };
    // Asks whether the logged branch has a parameter for the given main group.
    s.ParametroGrupoPrincipal = [](int grupo) {
        TClass_Parametros parametros(3);
        return parametros.Existe_Parametro_GrupoPrincipal(ParametrosHost::FilialLogada(), grupo);
    };
}

// The lot dialogs and the branch's day that the lot rules read.
void TFMRQ415::Ligar_EscolhasLotes(TLotesItem& lotes) {
    // Builds the lot-and-expiry dialog request for an outgoing item. escolhidos receives the
    // dialog's text in every case, but the choice counts only when Confirmado is exactly 1.
    lotes.EscolherSaida = [this](const TPedidoLoteSaida& pedido, QString& escolhidos) {
        TReg_DesdobraAux e;
        Init_Reg_DesdobraAux(e);
        e.Opcao = 16;
        areas_->Checagens->Posicionar_SobreLista(e);
        e.Texto = pedido.Texto;
        e.Campos[0] = pedido.Quantidade;
        e.Campos[1] = pedido.Item;
        e.Campos[4] = pedido.RotuloQtde;
        // The marker that lets old lots be dispensed is set only when the request asks for it.
        if (pedido.DispensarLotesAntigos) e.Campos[6] = QStringLiteral("DISPENSAR_LOTES_ANTIGOS");
        TReg_DesdobraAux saida;
        Criar_DesdobraAux_LotesVcto(e, parametros_, pedido.Lotes, saida, estado_.LiberouLoteAntigo);
        escolhidos = saida.Texto;
        return saida.Confirmado == 1;
    };
    // The lot breakdown is run with its third argument fixed at true. The status comes back
    // through the reference.
    lotes.Desdobrar = [](const TReg_Param_FormLote& param, std::vector<TReg_Lote_FormLote>& lista,
                         QString& status) { Criar_DesdobramentoLote(param, lista, true, status); };
    // The lot rules take only the date part of the branch's current date-time.
    lotes.Hoje = [this] { return H_D_S(1, parametros_.filial, 0).date(); };
}

// Gathers the edits' stored values, not their typed text. The quantity is truncated toward zero,
// so a stored 3.00 gives 3. The seller becomes 0 when its text is not a number.
TValoresDigitados TFMRQ415::Valores_Digitados() const {
    TValoresDigitados v;
    v.QtdeDigitada = static_cast<std::int32_t>(linhaItem_.ovtQtde->ValorArmazenado().truncToInteger());
    v.UnitarioDigitado = linhaItem_.ovtUnitario->ValorArmazenado();
    v.Desconto = totais_.ovtDesconto->ValorArmazenado();
    v.Frete = Get_ValorFrete();
    v.VendedorForm = paginas_.ovtVendedor->text().toInt();
    return v;
}

// ---- the Enter walk of the item edits ----

void TItensTela::ovtBarraKeyPress(QWidget* sender) {
    // While typing is blocked, Enter does nothing at all, not even set the step marker.
    if (estado_.DigitacaoBloqueada) return;
    // PassoAtual is moved forward at each stage of the walk. The catch below adds it to the
    // error's source name, so a failure after "*9*" is reported as "ovtKeyPress_*9*".
    estado_.PassoAtual = QStringLiteral("*2*");
    try {
        // The print-copies edit has its own step and never falls into the item walk.
        if (sender == totais_.ovtViasImpressao) {
            Passo_Vias();
            return;
        }
        // Without the sum box and for an ordinary product, a found product ends in the default
        // movement. With the sum box, or for a fixed asset, the walk goes straight on to the
        // quantity step in the same key press.
        if (sender == linhaItem_.ovtBarra) {
            if (!Passo_Barra()) return;
            const bool imobilizado = objetos_.Cadeia->Atual().InfoProduto.Imobilizado;
            if (!cabecalho_.chSomar->isChecked() && !imobilizado) {
                forma_.Movimento_Padrao();
                return;
            }
            if (imobilizado) Habilita_Controle(linhaItem_.ovtQtde, false, -1, QStringLiteral("NOCHANGE"));
            // Reassigning sender is what lets the next test run the quantity step without a second
            // Enter.
            sender = linhaItem_.ovtQtde;
        }
        if (sender == linhaItem_.ovtQtde) {
            if (!Passo_Qtde()) return;
            // An editable unit value stops the walk there for the user to type. A read-only one
            // lets the unit step run at once with the value the chain put in it.
            if (!linhaItem_.ovtUnitario->isReadOnly()) {
                Foca_Controle(linhaItem_.ovtUnitario);
                return;
            }
            sender = linhaItem_.ovtUnitario;
        }
        if (sender == linhaItem_.ovtUnitario) Passo_Unitario();
    } catch (const std::exception& e) {
        if (modo_.isModo_PerdasBalancoTOV535()) Reergue(FormaErro::Prefixo, QString(), e);
        Mostra_Erro(tela_.objectName(), QString::fromUtf8(e.what()),
                    QStringLiteral("ovtKeyPress_") + estado_.PassoAtual, e);
    }
}

// Print copies: an empty text or a value below 1 keeps the field; otherwise the copies are kept
// and the field gives way to the barcode.
void TItensTela::Passo_Vias() {
    // An empty text leaves the field and the copies as they were.
    estado_.PassoAtual = QStringLiteral("*30*");
    const QString texto = totais_.ovtViasImpressao->text().trimmed();
    if (texto.isEmpty()) return;
    estado_.PassoAtual = QStringLiteral("*31*");
    bool numero = false;
    const int vias = texto.toInt(&numero);
    // A text that is not a number throws. ovtBarraKeyPress catches it and reports step "*31*". For
    // example, "2a" throws, while "0" or "-1" is kept without a word.
    if (!numero) throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(texto));
    if (vias < 1) return;
    estado_.Vias = vias;
    // Hides the copies field and hands the focus to the barcode, as the interface's mostrar and
    // focarBarra arguments say.
    forma_.Show_ViasImpressao(false, true);
}

// Returns true only when a product was found, accepted and loaded into the item edits. Every
// refusal, search or move away returns false, so the caller stops the walk.
bool TItensTela::Passo_Barra() {
    QString texto = linhaItem_.ovtBarra->text().trimmed();
    if (texto.isEmpty()) {
        Mover_ParaPartes();
        return false;
    }
    // A code refused by the parts area is cleared, so the next Enter starts empty.
    if (const QString recusa = a_.Partes->ValidaDados(linhaItem_.ovtBarra, true); !recusa.isEmpty()) {
        Mensagem(0, recusa, 0, 0);
        linhaItem_.ovtBarra->clear();
        return false;
    }
    estado_.PassoAtual = QStringLiteral("*3*");
    // Any non-digit in the text turns the Enter into a product search on that text instead of a
    // lookup.
    if (Tem_NaoNumerico(texto)) {
        Pesquisar_Produto(texto);
        return false;
    }
    estado_.PassoAtual = QStringLiteral("*4*");
    // A scanner's leading zeros are not part of the code. Dropped from the text: a code of 20 digits
    // or more is no number a machine word holds.
    texto = Remove_ZerosEsquerda(texto, false);
    linhaItem_.ovtBarra->setText(texto);
    estado_.PassoAtual = QStringLiteral("*5*");
    bool encontrado = false;
    // A kEOF status means not found and offers to register the product; any other status is shown
    // as an error. An empty status with nothing found returns false quietly.
    const QString status = objetos_.Cadeia->Hit_Produto(texto, encontrado, true);
    estado_.PassoAtual = QStringLiteral("*6*");
    if (!status.isEmpty()) {
        if (status == CadeiaItem::kEOF)
            Mostrar_ProdutoNaoLocalizado();
        else
            Mensagem(0, status, 1, 0);
        Foca_Controle(linhaItem_.ovtBarra);
        Limpar_ProdutoRecusado(false);
        return false;
    }
    if (!encontrado) return false;
    estado_.PassoAtual = QStringLiteral("*7*");
    const TProdutos_Dig& item = objetos_.Cadeia->Atual();
    // A fixed asset may appear only once in the entry. Its code stays in the edit to be changed.
    if (item.InfoProduto.Imobilizado && estado_.Itens().Contem_Produto(item.Produto.Codigo)) {
        Mensagem(0, QStringLiteral("Imobilizado já informado."), 0, 0);
        Limpar_ProdutoRecusado(true);
        return false;
    }
    Currency unitario;
    // Show_InfoProduto also fills the suggested unit value. A non-empty answer refuses the product
    // but keeps the typed code.
    if (const QString info = objetos_.Cadeia->Show_InfoProduto(unitario); !info.isEmpty()) {
        Mensagem(0, info, 0, 0);
        Limpar_ProdutoRecusado(true);
        return false;
    }
    // The edit takes the product's registered barcode, which can differ from the code that was
    // typed.
    linhaItem_.ovtBarra->setText(item.Produto.CodBarra);
    linhaItem_.ovtDescricao->setText(CadeiaItem::Texto_Item(item.Produto));
    linhaItem_.ovtUnitario->SetValue(unitario);
    Habilitar_EditValor(linhaItem_.ovtUnitario, objetos_.Cadeia->UnitarioEditavel(), false);
    // A quantity already typed before the scan is kept. Only zero or a negative value becomes 1.
    if (linhaItem_.ovtQtde->ValorArmazenado() <= Currency())
        linhaItem_.ovtQtde->SetValue(Currency::fromInteger(1));
    // The quantity edit was closed when the last line was added; a product found opens it again.
    Habilita_Controle(linhaItem_.ovtQtde, false, -1, QStringLiteral("NOCHANGE"));
    return true;
}

// The sibling register program is opened only on a yes and when the form allows calling another
// program now.
void TItensTela::Mostrar_ProdutoNaoLocalizado() {
    if (Pergunta(QStringLiteral("Produto não localizado no Sistema. Deseja cadastra-lo agora?"),
                 QStringLiteral("Produto não localizado"), false) != 'S' ||
        !forma_.Pode_ChamarOutroPrograma())
        return;
    a_.Partes->Chamar_ModuloIrmao(QStringLiteral("tov405p"), parametros_);
}

// An empty Enter moves on according to the operation page. Some cases go straight to processing
// when the list already has lines.
void TItensTela::Mover_ParaPartes() {
    const int op = estado_.Operacao();
    switch (paginas_.BookOperacao->currentIndex()) {
        // On the first page, a customer return with lines is processed at once. The homologation
        // kinds and a read-only registration edit send the focus elsewhere.
        case 0:
            if (op == Op::RetornoCliente && linhaItem_.ViewProdutos->QtdeLinhas() > 0)
                forma_.ovbProcessarClick();
            else if (op == Op::HomologacaoNFCe)
                Foca_Controle(totais_.ovtDesconto);
            else if (op == Op::HomologacaoNFe || op == Op::HomologacaoSAT ||
                     paginas_.ovtMatricula->isReadOnly())
                Foca_Controle(paginas_.ovtVendedor);
            else
                Foca_Controle(paginas_.ovtMatricula);
            break;
        // On the second page, a read-only supplier edit with no lines does nothing.
        case 1:
            if (!paginas_.ovtFornecedor->isReadOnly())
                Foca_Controle(paginas_.ovtFornecedor);
            else if (linhaItem_.ViewProdutos->QtdeLinhas() > 0)
                forma_.ovbProcessarClick();
            break;
        case 2:
            Foca_Controle(paginas_.ovtFornecedorBonificacao);
            break;
        // Every page index from 3 upward goes to the agreement code.
        default:
            Foca_Controle(paginas_.ovtCodConvenio);
            break;
    }
}

// Returns true only for a whole, positive quantity that the chain accepted and did not merge into
// an existing line. For example, 2.5 is refused with a message, while -1 only refocuses the edit.
bool TItensTela::Passo_Qtde() {
    estado_.PassoAtual = QStringLiteral("*8*");
    const Currency digitada = linhaItem_.ovtQtde->Value();
    if (digitada != Currency::fromInteger(digitada.truncToInteger())) {
        Mensagem(0,
                 QStringLiteral("Quantidade %1 inválida: os produtos são movimentados por unidade. Informe "
                                "uma quantidade inteira.")
                     .arg(linhaItem_.ovtQtde->text()),
                 0, 0);
        Foca_Controle(linhaItem_.ovtQtde);
        return false;
    }
    const std::int32_t quantidade = static_cast<std::int32_t>(digitada.truncToInteger());
    if (quantidade < 0) {
        Foca_Controle(linhaItem_.ovtQtde);
        return false;
    }
    if (objetos_.Cadeia->Atual().InfoProduto.Imobilizado && quantidade > 1) {
        Mensagem(0, QStringLiteral("Para imobilizados a quantidade deve ser somente 1."), 0, 0);
        Foca_Controle(linhaItem_.ovtQtde);
        return false;
    }
    estado_.PassoAtual = QStringLiteral("*9*");
    std::int32_t estoque = 0;
    QString status;
    // The stock figure handed to the chain comes from objetos_.Produto. A failed read stops the
    // step before the chain sees the quantity.
    objetos_.Produto->Get_Qtde_Estoque(estoque, status);
    if (!status.isEmpty()) {
        Mensagem_Titulo(status, 0, QStringLiteral("Class_Produto.Get_Qtde_Estoque"));
        return false;
    }
    estado_.PassoAtual = QStringLiteral("*10*");
    bool ok = false;
    // The chain's message is shown even when it accepts. A refusal over the limit clears the item
    // and sends the focus to the seller; a stock refusal gives the item up.
    status = objetos_.Cadeia->IWant_ProcQtde(quantidade, estoque, ok);
    if (!status.isEmpty()) Mensagem(0, status, 0, 0);
    if (objetos_.Cadeia->RecusaLimite) {
        Limpar_CamposItem();
        Foca_Controle(paginas_.ovtVendedor);
    }
    if (objetos_.Cadeia->RecusaEstoque) Desistir_Item();
    if (!ok) return false;
    int linha = -1;
    // Either the group box or the sum box asks the chain to merge a repeated product into its
    // existing line.
    const bool agrupar = cabecalho_.chAgruparItens->isChecked() || cabecalho_.chSomar->isChecked();
    // A linha of 0 or more means an existing line changed. Its row is rewritten in place, the
    // totals are recomputed and the edits are cleared.
    status =
        objetos_.Cadeia->Processar_Repetir_Itens(linhaItem_.ovtBarra->text(), agrupar, quantidade, ok, linha);
    if (!Silenciosa(status)) Mensagem(0, status, 0, 0);
    if (objetos_.Cadeia->RecusaEstoque) Desistir_Item();
    if (linha >= 0) {
        Mostrar_Linha(linha, false);
        forma_.Calcular_Totais();
        Limpar_CamposItem();
        Foca_Controle(linhaItem_.ovtBarra);
    }
    if (!ok) return false;
    // A zero quantity is refused only after the chain has run, and the focus goes back to the
    // quantity edit.
    if (quantidade == 0) {
        Mensagem(0, QStringLiteral("Informe a quantidade do produto (maior que zero)."), 0, 0);
        Foca_Controle(linhaItem_.ovtQtde);
        return false;
    }
    return true;
}

// A product refused for good leaves the item edits: the next scan must find the barcode edit, not
// become a quantity, and starts again from one unit.
void TItensTela::Desistir_Item() {
    // The quantity is set back to 1 after clearing, because Limpar_CamposItem leaves it at zero.
    Limpar_CamposItem();
    linhaItem_.ovtQtde->SetValue(Currency::fromInteger(1));
    Foca_Controle(linhaItem_.ovtBarra);
}

void TItensTela::Passo_Unitario() {
    estado_.PassoAtual = QStringLiteral("*11*");
    // Value is what was typed and ValorArmazenado is what is kept. For example, a typed 1.239
    // stored as 1.24 is refused.
    const Currency unitario = linhaItem_.ovtUnitario->Value();
    const std::int32_t quantidade = static_cast<std::int32_t>(linhaItem_.ovtQtde->Value().truncToInteger());
    // The value is stored as typed or refused: a third decimal would be rounded away unseen.
    if (linhaItem_.ovtUnitario->ValorArmazenado() != unitario) {
        Mensagem(0,
                 QStringLiteral("Valor unitário %1 inválido: informe no máximo duas casas decimais.")
                     .arg(linhaItem_.ovtUnitario->text()),
                 0, 0);
        Foca_Controle(linhaItem_.ovtUnitario);
        return;
    }
    // Zero or a negative value only refocuses the edit, with no message.
    if (unitario <= Currency()) {
        Foca_Controle(linhaItem_.ovtUnitario);
        return;
    }
    estado_.PassoAtual = QStringLiteral("*12*");
    bool ok = false;
    QString status = objetos_.Cadeia->IWant_ProcUnitario(quantidade, unitario, ok);
    if (!Silenciosa(status)) Mensagem(0, status, 2, 0);
    if (!ok) return;
    estado_.PassoAtual = QStringLiteral("*13*");
    // Adds the line to the chain with the figures typed on the form. The unit value is passed as
    // given and the slot before it as zero.
    status = objetos_.Cadeia->IWant_AddToView(linhaItem_.ovtBarra->text(), quantidade, Currency(), unitario,
                                              forma_.Valores_Digitados(), ok);
    if (!Silenciosa(status)) {
        // In the losses-and-stocktake mode a refusal is thrown, and ovtBarraKeyPress catches it
        // with step "*13*".
        if (modo_.isModo_PerdasBalancoTOV535()) throw Exception(status);
        Mensagem(0, status, 0, 0);
    }
    if (!ok) {
        // The focus returns to the barcode only when no text came back at all. A message or a
        // silent marker leaves the focus where it is.
        if (status.isEmpty()) Foca_Controle(linhaItem_.ovtBarra);
        return;
    }
    // An added line is always the last one in the state, so its row is appended at index
    // QtdeItens() - 1.
    Mostrar_Linha(estado_.QtdeItens() - 1, true);
    estado_.PassoAtual = QStringLiteral("*14*");
    forma_.Calcular_Totais();
    estado_.PassoAtual = QStringLiteral("*15*");
    Limpar_CamposItem();
    Foca_Controle(linhaItem_.ovtBarra);
}

// A read-only edit also loses the focus, so Tab skips it, and it gets the window's background.
// Only the unit edit gets its text colour back when opened.
void TItensTela::Habilitar_EditValor(TCurrencyEdit* edit, bool habilitar, bool limpar) {
    edit->setReadOnly(!habilitar);
    edit->setFocusPolicy(habilitar ? Qt::StrongFocus : Qt::NoFocus);
    edit->setStyleSheet(habilitar ? QString() : QStringLiteral("background-color: palette(window);"));
    if (habilitar && edit == linhaItem_.ovtUnitario) edit->SetPosColor(Qt::black);
    if (limpar) edit->SetValue(Currency());
}

// What stands beside a refused code belongs to no product of the line any more (the one scanned
// before it, or the refused one half loaded): it goes, and the refused code stays to be corrected
// when the walk keeps it.
void TItensTela::Limpar_ProdutoRecusado(bool manterCodigo) {
    // The code is read before clearing, because Limpar_CamposItem empties the barcode edit too.
    const QString codigo = linhaItem_.ovtBarra->text();
    Limpar_CamposItem();
    if (manterCodigo) linhaItem_.ovtBarra->setText(codigo);
}

// The chain's own item fields are cleared together with the edits, so the next scan starts from an
// empty item on both sides.
void TItensTela::Limpar_CamposItem() {
    linhaItem_.ovtBarra->clear();
    linhaItem_.ovtDescricao->clear();
    linhaItem_.ovtUnitario->SetValue(Currency());
    linhaItem_.ovtQtde->SetValue(Currency());
    Habilita_Controle(linhaItem_.ovtQtde, true, -1, QStringLiteral("NOCHANGE"));
    objetos_.Cadeia->Limpar_CamposItem();
    Habilitar_EditValor(linhaItem_.ovtUnitario, false, false);
}

// ---- the list and its totals ----

// One row per line: a new line appends its row, a changed line rewrites its own row.
void TItensTela::Mostrar_Linha(int linha, bool nova) {
    // The rows must keep the order of the state's items, because a row is found by the line's
    // index. A line with no tax note or no CFOP shows 0, and the total is shown with 2 decimals.
    const TProdutos_Dig& item = estado_.Item(linha);
    const int cfop = item.NotaImposto && item.NotaImposto->CFOP ? item.NotaImposto->CFOP->lct_cfop_lcto : 0;
    const TLinhaFita texto{QString::number(item.InfoProduto.Quantidade), CadeiaItem::Texto_Item(item.Produto),
                           TListaItens::Total_Linha(item).toString(2), QString::number(cfop)};
    if (nova)
        linhaItem_.ViewProdutos->Acrescentar(texto);
    else
        linhaItem_.ViewProdutos->Substituir(linha, texto);
}

// Rebuilds every row from the state, appending in item order.
void TItensTela::Show_InfoFitaDetalhe() {
    linhaItem_.ViewProdutos->clear();
    for (int i = 0; i < estado_.QtdeItens(); ++i) Mostrar_Linha(i, true);
}

// The net figure is the stored gross minus the stored discount. The currencies are converted from
// the net figure when it is visible and positive, else the stored gross, else the raw gross. For
// example, a gross of 100 and a discount of 10 convert 90. A failed conversion leaves the currency
// edits as they were.
void TFMRQ415::Calcular_Totais() {
    const Currency bruto = objetos_.Cadeia->Bruto();
    totais_.ovtBruto->SetValue(bruto);
    totais_.ovtLiquido->SetValue(totais_.ovtBruto->ValorArmazenado() -
                                 totais_.ovtDesconto->ValorArmazenado());
    const ListaItens::TCotacoes cotacoes = ListaItens::Cotacoes_Host();
    Currency base = bruto;
    if (!totais_.ovtBruto->ValorArmazenado().isZero()) base = totais_.ovtBruto->ValorArmazenado();
    if (totais_.ovtLiquido->isVisible() && totais_.ovtLiquido->ValorArmazenado() > Currency())
        base = totais_.ovtLiquido->ValorArmazenado();
    ListaItens::TMoedas moedas;
    if (!ListaItens::Converter_Moedas(base, cotacoes, moedas)) return;
    totais_.ovtDolar->SetValue(moedas.Dolar);
    totais_.ovtPeso->SetValue(moedas.Peso);
    totais_.ovtEuro->SetValue(moedas.Euro);
    totais_.ovtGuarani->SetValue(moedas.Guarani);
}

// Enter on a row: the line leaves the list and comes back into the item edits.
void TItensTela::ViewProdutosKeyPress() {
    // The list is disabled while the line is taken out, and re-enabled at the end whatever the
    // outcome. The quantity and unit value are copied first because the line's reference is used
    // before the deletion.
    const int indice = linhaItem_.ViewProdutos->LinhaAtual();
    if (indice < 0) return;
    linhaItem_.ViewProdutos->setEnabled(false);
    const TProdutos_Dig& linha = estado_.Item(indice);
    const std::int32_t quantidade = linha.InfoProduto.Quantidade;
    const Currency unitario = linha.InfoProduto.ValorUnitario;
    // The quantity edit is opened and emptied before the chain takes the line back.
    Habilitar_EditValor(linhaItem_.ovtQtde, true, true);
    bool ok = false;
    const QString mensagem = objetos_.Cadeia->Deletar_ItemFitaDetalhe(indice, false, ok);
    if (!mensagem.isEmpty()) Mensagem_Titulo(mensagem, 1, QStringLiteral("Deletar_ItemFitaDetalhe"));
    if (ok) {
        linhaItem_.ViewProdutos->Remover(indice);
        // The line is out of the list until the chain adds it again, and may never come back.
        forma_.Calcular_Totais();
        // The edits are filled from the chain's current item after the deletion, not from the list
        // row.
        linhaItem_.ovtBarra->setText(objetos_.Cadeia->Atual().Produto.CodBarra);
        linhaItem_.ovtDescricao->setText(CadeiaItem::Texto_Item(objetos_.Cadeia->Atual().Produto));
        Habilitar_EditValor(linhaItem_.ovtUnitario, objetos_.Cadeia->UnitarioEditavel(), false);
        linhaItem_.ovtQtde->SetValue(Currency::fromInteger(quantidade));
        linhaItem_.ovtUnitario->SetValue(unitario);
        // The focus goes to the first editable edit: the quantity, else the unit value, else the
        // barcode.
        QWidget* foco = !linhaItem_.ovtQtde->isReadOnly() ? static_cast<QWidget*>(linhaItem_.ovtQtde)
                        : !linhaItem_.ovtUnitario->isReadOnly()
                            ? static_cast<QWidget*>(linhaItem_.ovtUnitario)
                            : static_cast<QWidget*>(linhaItem_.ovtBarra);
        Foca_Controle(foco);
    }
    linhaItem_.ViewProdutos->setEnabled(true);
}

// Delete on a row: the line is removed.
void TItensTela::ViewProdutosKeyDown() {
    // The chain decides whether the line may go. The row leaves the list only when it says ok.
    const int indice = linhaItem_.ViewProdutos->LinhaAtual();
    if (indice < 0) return;
    bool ok = false;
    const QString mensagem = objetos_.Cadeia->Deletar_ItemFitaDetalhe(indice, true, ok);
    if (!mensagem.isEmpty()) Mensagem_Titulo(mensagem, 1, QStringLiteral("Deletar_ItemFitaDetalhe"));
    if (!ok) return;
    linhaItem_.ViewProdutos->Remover(indice);
    if (linhaItem_.ViewProdutos->QtdeLinhas() == 0) Foca_Controle(linhaItem_.ovtBarra);
    forma_.Calcular_Totais();
    // The note's seller is worked out again only for a customer return with a seller per item.
    if (estado_.Operacao() != Op::RetornoCliente || !ParametrosHost::Ligado(P::VendedorPorItem)) return;
    // With no lines left, the seller edits are cleared and reopened for a new seller.
    if (estado_.QtdeItens() == 0) {
        paginas_.ovtVendedor->clear();
        paginas_.ovtDVendedor->clear();
        Habilita_Controle(paginas_.ovtVendedor, true, -1, QStringLiteral("NOCHANGE"));
        return;
    }
    // The chain picks the note's seller from the current one. A seller equal to the edit's text
    // needs no lookup; a different one is shown through the same service the chain uses.
    const std::int32_t vendedor = objetos_.Cadeia->Get_VendedorNota(paginas_.ovtVendedor->text().toInt());
    if (QString::number(vendedor) == paginas_.ovtVendedor->text()) return;
    if (QString falha = objetos_.Cadeia->Servicos.MostrarVendedorNota(vendedor); !falha.isEmpty())
        Mensagem(0, falha, 0, 0);
}

// ---- the item limit of the printed note ----

QString TItensTela::Ler_LimiteItensImpressao() {
    // The limit depends on five inputs: note kind, item CFOP, manual series, default form printer
    // and operation.
    EstruturaImpressaoM1::TEntradaLimite e;
    e.TipoNota = forma_.Get_IndexTipoNota();
    e.CFOP = forma_.Get_CFOPItem_Selecionado();
    e.SerieManuscrita = config_.SerieManuscrita;
    e.ImpressoraFormulario = ParametrosHost::Inteiro(P::NotaModelo1Padrao);
    e.Operacao = estado_.Operacao();
    // The quantity step asks at every scan: the print structure is read once per entry and inputs.
    const QString chave = QStringLiteral("%1|%2|%3|%4|%5")
                              .arg(e.TipoNota)
                              .arg(e.CFOP)
                              .arg(e.SerieManuscrita)
                              .arg(e.ImpressoraFormulario)
                              .arg(e.Operacao);
    // Unchanged inputs return "" and keep the cached limit, so a scan does not read the print
    // structure again.
    if (chave == chaveLimiteImpressao_) return QString();
    // Reset before the read, so a failed read leaves -1 and no key. The next call then tries again
    // instead of trusting a stale limit.
    limiteItensImpressao_ = -1;
    chaveLimiteImpressao_.clear();
    int limite = -1;
    const QString mensagem =
        EstruturaImpressaoM1::Get_QtdeProdutos_EstruturaM1_Suports(e, parametros_, limite);
    if (mensagem.isEmpty()) {
        limiteItensImpressao_ = limite;
        chaveLimiteImpressao_ = chave;
    }
    return mensagem;
}

// A change of the item CFOP reads the limit again at once, and any reason it cannot be read is
// shown to the user.
void TItensTela::BoxCFOPItemChange() {
    if (const QString mensagem = Ler_LimiteItensImpressao(); !mensagem.isEmpty())
        Mensagem_Aplicacao(mensagem, 0, 0);
}
