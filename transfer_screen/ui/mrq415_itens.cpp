// The item chain on the screen: Enter in the barcode, quantity and unit-value edits walks the
// steps of TCadeiaItem and shows what they answer; the list view shows the lines, one row added
// per line; the totals come from the list's running figures.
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
#include "transfer_screen/ServicosTela.h"
#include "transfer_screen/TributacaoItemTela.h"
#include "transfer_screen/ui/FitaDetalheView.h"
#include "transfer_screen/ui/mrq415.h"

namespace {

using P = ParametroHost;
namespace Op = OperacoesNota;
constexpr int kCanalAutorizacao = 4;

bool Silenciosa(const QString& mensagem) {
    return mensagem.isEmpty() || mensagem == CadeiaItem::kAbortado || mensagem == CadeiaItem::kNoMsg ||
           mensagem == CadeiaItem::kNoMsgClose;
}

// The returned sale's freight, insurance and expenses of the item, for the quantity returned; none
// recorded for it leaves 0.
QString freteRetorno(TClass_Venda& venda, const TContextoTributacaoItem& c, const TProdutos_Dig& item,
                     Currency& frete) {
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
    frete = Currency();
    if (status == CadeiaItem::kEOF) return QString();
    if (!status.isEmpty())
        return QStringLiteral("Não foi possível carregar o valor de frete para o item. Motivo: ") + status;
    frete = registro.Frete + registro.Seguro + registro.Despesa;
    return QString();
}

}  // namespace

void TFMRQ415::Criar_CadeiaItem() {
    cadeia_ = std::make_unique<TCadeiaItem>(estado_, modo_, *produto_, *tipoProduto_, *tributacaoProduto_);
    lotes_ = std::make_unique<TLotesItem>(estado_.Itens(), modo_);
    cadeia_->Tributacao = tributacaoItem_.get();
    TServicosCadeia& s = cadeia_->Servicos;
    s.FreteRetorno = [this](const TProdutos_Dig& item, Currency& frete) {
        return freteRetorno(*venda_, tributacaoItem_->Contexto, item, frete);
    };
    s.EscolherLotes = [this](TProdutos_Dig& item, const TMarcasItem&) {
        lotes_->Config.Operacao = estado_.Operacao();
        return lotes_->Get_Lote_Vcto_Produto(item);
    };
    s.LiberarEstoqueNegativo = [this] {
        TClass_Autorizacao autorizacao(kCanalAutorizacao);
        std::int32_t autorizador = 0;
        return autorizacao.Validar_Liberacao(
            parametros_.filial, 5, QStringLiteral("Senha para estoque negativo"), autorizador, QString());
    };
    s.IdentificarVendedor = [this](std::int32_t& vendedor) {
        TClass_Autorizacao autorizacao(kCanalAutorizacao);
        return autorizacao.Validar_Colaborador(ParametrosHost::FilialLogada(), config_.PedirSenhaVenda,
                                               vendedor, true, QString(), QString(), QString(), QString(),
                                               QString());
    };
    s.MostrarVendedorNota = [this](std::int32_t vendedor) {
        const QString codigo = QString::number(vendedor);
        QString status;
        if (!Hit_Vendedor(codigo, status))
            return QStringLiteral("Erro consultando vendedor \"%1\": %2").arg(codigo, status);
        Habilita_Controle(ovtVendedor, false, -1, QStringLiteral("NOCHANGE"));
        return QString();
    };
    s.LimiteImpressao = [this](int& limite) {
        // The billing module knows how many items its printed agreement note holds.
        if (modo_.isModo_PrintNFConvenio() && maximoItensConvenio_ > 0) {
            limite = maximoItensConvenio_;
            return QString();
        }
        const QString mensagem = Ler_LimiteItensImpressao();
        limite = limiteItensImpressao_;
        return mensagem;
    };
    s.EscolherMotivoPerda = [this](const TProdutos_Dig& item, const TMarcasItem& marcas) {
        // Without the dialog every line keeps the usual reason.
        if (!Servicos_Tela().DesdobraAux) return QStringLiteral("2");
        TReg_DesdobraAux e;
        Init_Reg_DesdobraAux(e);
        e.Opcao = OpcaoDesdobraAux::MotivoPerda;
        Posicionar_SobreLista(e);
        e.Texto = item.Produto.CodBarra;
        e.Campos[0] = ovtDescricao->text();
        e.Campos[1] = QString::number(item.InfoProduto.Quantidade);
        if (marcas.ControladoReceita) e.Campos[2] = QStringLiteral("Sim");
        return Servicos_Tela().DesdobraAux(e, parametros_).Texto;
    };
    s.ValidarContaCaixa = [this] {
        return Validar_ContaCaixa(estado_.Operacao(), ParametrosHost::FilialLogada());
    };
    s.PontosPremio = [](const QString& produto, std::int32_t& pontos) {
        TClass_Premio premio(2);
        QString status;
        premio.Consultar(produto, status);
        TReg_Premio registro;
        premio.Get_Registro(registro);
        pontos = status.isEmpty() ? registro.Pontos : 0;
        return status;
    };
    s.ParametroGrupoPrincipal = [](int grupo) {
        TClass_Parametros parametros(3);
        return parametros.Existe_Parametro_GrupoPrincipal(ParametrosHost::FilialLogada(), grupo);
    };
    lotes_->EscolherSaida = [this](const TPedidoLoteSaida& pedido, QString& escolhidos) {
        TReg_DesdobraAux e;
        Init_Reg_DesdobraAux(e);
        e.Opcao = 16;
        Posicionar_SobreLista(e);
        e.Texto = pedido.Texto;
        e.Campos[0] = pedido.Quantidade;
        e.Campos[1] = pedido.Item;
        e.Campos[4] = pedido.RotuloQtde;
        if (pedido.DispensarLotesAntigos) e.Campos[6] = QStringLiteral("DISPENSAR_LOTES_ANTIGOS");
        TReg_DesdobraAux saida;
        Criar_DesdobraAux_LotesVcto(e, parametros_, pedido.Lotes, saida);
        escolhidos = saida.Texto;
        return saida.Confirmado == 1;
    };
    lotes_->Desdobrar = [](const TReg_Param_FormLote& param, std::vector<TReg_Lote_FormLote>& lista,
                           QString& status) { Criar_DesdobramentoLote(param, lista, true, status); };
    lotes_->Hoje = [this] { return H_D_S(1, parametros_.filial, 0).date(); };
}

void TFMRQ415::Atualizar_ConfigCadeia() {
    TConfigCadeia& c = cadeia_->Config;
    c.Filial = ParametrosHost::FilialLogada();
    c.UF = config_.UF;
    c.TipoNota = Get_IndexTipoNota();
    c.SenhaEstoqueNegativo = config_.SenhaEstoqueNegativo;
    c.CustoTransferencia = config_.CustoTransferencia;
    c.CustoPerdas = config_.CustoPerdas;
    c.SemDireitoValorSaidas = acesso_.flags[19];
    c.SemDireitoValorRetorno = acesso_.flags[18];
    c.DireitoExcluirItens = config_.DireitoExcluirItens;
    c.IgnorarLimiteImpressao = ParametrosHost::Ligado(P::IgnorarLimiteEstrutura);
    c.LimiteItensImpressao = limiteItensImpressao_;
    c.VendedorPorItem = ParametrosHost::Ligado(P::VendedorPorItem);
    c.PedirSenhaVenda = config_.PedirSenhaVenda;
    c.AvisoSNGPC = ParametrosHost::Ligado(P::ControleLote);
    c.TributaFrete = config_.TributaFrete;
    c.RetornoPorVenda = tributacaoItem_->Contexto.RetornoPorVenda;
    // What the item's taxes read of the screen, before the chain computes them.
    Escrever_ContextoTributacao();
    Atualizar_SerieHomologacaoNFe();
    TConfigLotes& l = lotes_->Config;
    l.RetornoPorVenda = c.RetornoPorVenda;
    l.Filial = c.Filial;
    l.Operacao = estado_.Operacao();
    l.DispensarLotesAntigos = config_.DispensarLotesAntigos;
    l.ConsultaPreVenda = ParametrosHost::Ligado(P::ConsultaPreVenda);
    l.Parametros = &parametros_;
}

TValoresTela TFMRQ415::Valores_Tela() const {
    TValoresTela v;
    v.QtdeDigitada = static_cast<std::int32_t>(ovtQtde->ValorArmazenado().truncToInteger());
    v.UnitarioDigitado = ovtUnitario->ValorArmazenado();
    v.Desconto = ovtDesconto->ValorArmazenado();
    v.Frete = Get_ValorFrete();
    v.VendedorForm = ovtVendedor->text().toInt();
    return v;
}

// ---- the Enter walk of the item edits ----

void TFMRQ415::ovtBarraKeyPress(QWidget* sender) {
    if (estado_.DigitacaoBloqueada) return;
    estado_.PassoAtual = QStringLiteral("*2*");
    try {
        Atualizar_ConfigCadeia();
        if (sender == ovtViasImpressao) {
            Passo_Vias();
            return;
        }
        if (sender == ovtBarra) {
            if (!Passo_Barra()) return;
            const bool imobilizado = cadeia_->Atual().InfoProduto.Imobilizado;
            if (!chSomar->isChecked() && !imobilizado) {
                Movimento_Padrao();
                return;
            }
            if (imobilizado) Habilita_Controle(ovtQtde, false, -1, QStringLiteral("NOCHANGE"));
            sender = ovtQtde;
        }
        if (sender == ovtQtde) {
            if (!Passo_Qtde()) return;
            if (!ovtUnitario->isReadOnly()) {
                Foca_Controle(ovtUnitario);
                return;
            }
            sender = ovtUnitario;
        }
        if (sender == ovtUnitario) Passo_Unitario();
    } catch (const std::exception& e) {
        if (modo_.isModo_PerdasBalancoTOV535()) Reergue(FormaErro::Prefixo, QString(), e);
        Mostra_Erro(objectName(), QString::fromUtf8(e.what()),
                    QStringLiteral("ovtKeyPress_") + estado_.PassoAtual, e);
    }
}

// Print copies: an empty text or a value below 1 keeps the field; otherwise the copies are kept
// and the field gives way to the barcode.
void TFMRQ415::Passo_Vias() {
    estado_.PassoAtual = QStringLiteral("*30*");
    const QString texto = ovtViasImpressao->text().trimmed();
    if (texto.isEmpty()) return;
    estado_.PassoAtual = QStringLiteral("*31*");
    bool numero = false;
    const int vias = texto.toInt(&numero);
    if (!numero) throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(texto));
    if (vias < 1) return;
    estado_.Vias = vias;
    Show_ViasImpressao(false, true);
}

bool TFMRQ415::Passo_Barra() {
    QString texto = ovtBarra->text().trimmed();
    if (texto.isEmpty()) {
        Mover_ParaPartes();
        return false;
    }
    if (const QString recusa = ValidaDados(ovtBarra, true); !recusa.isEmpty()) {
        Mensagem(0, recusa, 0, 0);
        ovtBarra->clear();
        return false;
    }
    estado_.PassoAtual = QStringLiteral("*3*");
    if (Tem_NaoNumerico(texto)) {
        Pesquisar_Produto(texto);
        return false;
    }
    estado_.PassoAtual = QStringLiteral("*4*");
    texto = QString::number(texto.toLongLong());  // a scanner's leading zeros are not part of the code
    ovtBarra->setText(texto);
    estado_.PassoAtual = QStringLiteral("*5*");
    bool encontrado = false;
    const QString status = cadeia_->Hit_Produto(texto, encontrado, true);
    estado_.PassoAtual = QStringLiteral("*6*");
    if (!status.isEmpty()) {
        if (status == CadeiaItem::kEOF)
            Mostrar_ProdutoNaoLocalizado();
        else
            Mensagem(0, status, 1, 0);
        Foca_Controle(ovtBarra);
        ovtBarra->clear();
        return false;
    }
    if (!encontrado) return false;
    estado_.PassoAtual = QStringLiteral("*7*");
    const TProdutos_Dig& item = cadeia_->Atual();
    if (item.InfoProduto.Imobilizado && estado_.Itens().Contem_Produto(item.Produto.Codigo)) {
        Mensagem(0, QStringLiteral("Imobilizado já informado."), 0, 0);
        return false;
    }
    Currency unitario;
    if (const QString info = cadeia_->Show_InfoProduto(unitario); !info.isEmpty()) {
        Mensagem(0, info, 0, 0);
        return false;
    }
    ovtBarra->setText(item.Produto.CodBarra);
    ovtDescricao->setText(CadeiaItem::Texto_Item(item.Produto));
    ovtUnitario->SetValue(unitario);
    Habilitar_EditValor(ovtUnitario, cadeia_->UnitarioEditavel(), false);
    if (ovtQtde->ValorArmazenado() <= Currency()) ovtQtde->SetValue(Currency::fromInteger(1));
    // The quantity edit was closed when the last line was added; a product found opens it again.
    Habilita_Controle(ovtQtde, false, -1, QStringLiteral("NOCHANGE"));
    return true;
}

void TFMRQ415::Mostrar_ProdutoNaoLocalizado() {
    if (Pergunta(QStringLiteral("Produto não localizado no Sistema. Deseja cadastra-lo agora?"),
                 QStringLiteral("Produto não localizado"), false) != 'S' ||
        !Pode_ChamarOutroPrograma())
        return;
    Chamar_ModuloIrmao(QStringLiteral("tov405p"), parametros_);
}

void TFMRQ415::Mover_ParaPartes() {
    const int op = estado_.Operacao();
    switch (BookOperacao->currentIndex()) {
        case 0:
            if (op == Op::RetornoCliente && ViewProdutos->QtdeLinhas() > 0)
                ovbProcessarClick();
            else if (op == 11)
                Foca_Controle(ovtDesconto);
            else if (op == 9 || op == 12 || ovtMatricula->isReadOnly())
                Foca_Controle(ovtVendedor);
            else
                Foca_Controle(ovtMatricula);
            break;
        case 1:
            if (!ovtFornecedor->isReadOnly())
                Foca_Controle(ovtFornecedor);
            else if (ViewProdutos->QtdeLinhas() > 0)
                ovbProcessarClick();
            break;
        case 2:
            Foca_Controle(ovtFornecedorBonificacao);
            break;
        default:
            Foca_Controle(ovtCodConvenio);
            break;
    }
}

bool TFMRQ415::Passo_Qtde() {
    estado_.PassoAtual = QStringLiteral("*8*");
    const Currency digitada = ovtQtde->Value();
    if (digitada != Currency::fromInteger(digitada.truncToInteger())) {
        Mensagem(0,
                 QStringLiteral("Quantidade %1 inválida: os produtos são movimentados por unidade. Informe "
                                "uma quantidade inteira.")
                     .arg(ovtQtde->text()),
                 0, 0);
        Foca_Controle(ovtQtde);
        return false;
    }
    const std::int32_t quantidade = static_cast<std::int32_t>(digitada.truncToInteger());
    if (quantidade < 0) {
        Foca_Controle(ovtQtde);
        return false;
    }
    if (cadeia_->Atual().InfoProduto.Imobilizado && quantidade > 1) {
        Mensagem(0, QStringLiteral("Para imobilizados a quantidade deve ser somente 1."), 0, 0);
        Foca_Controle(ovtQtde);
        return false;
    }
    estado_.PassoAtual = QStringLiteral("*9*");
    std::int32_t estoque = 0;
    QString status;
    produto_->Get_Qtde_Estoque(estoque, status);
    if (!status.isEmpty()) {
        Mensagem_Titulo(status, 0, QStringLiteral("Class_Produto.Get_Qtde_Estoque"));
        return false;
    }
    estado_.PassoAtual = QStringLiteral("*10*");
    bool ok = false;
    status = cadeia_->IWant_ProcQtde(quantidade, estoque, ok);
    if (!status.isEmpty()) Mensagem(0, status, 0, 0);
    if (cadeia_->RecusaLimite) {
        Limpar_CamposItem();
        Foca_Controle(ovtVendedor);
    }
    if (cadeia_->RecusaEstoque) Desistir_Item();
    if (!ok) return false;
    int linha = -1;
    const bool agrupar = chAgruparItens->isChecked() || chSomar->isChecked();
    status = cadeia_->Processar_Repetir_Itens(ovtBarra->text(), agrupar, quantidade, ok, linha);
    if (!Silenciosa(status)) Mensagem(0, status, 0, 0);
    if (cadeia_->RecusaEstoque) Desistir_Item();
    if (linha >= 0) {
        Mostrar_Linha(linha, false);
        Calcular_Totais();
        Limpar_CamposItem();
        Foca_Controle(ovtBarra);
    }
    if (!ok) return false;
    if (quantidade == 0) {
        Mensagem(0, QStringLiteral("Informe a quantidade do produto (maior que zero)."), 0, 0);
        Foca_Controle(ovtQtde);
        return false;
    }
    return true;
}

// A product refused for good leaves the item edits: the next scan must find the barcode edit, not
// become a quantity, and starts again from one unit.
void TFMRQ415::Desistir_Item() {
    Limpar_CamposItem();
    ovtQtde->SetValue(Currency::fromInteger(1));
    Foca_Controle(ovtBarra);
}

void TFMRQ415::Passo_Unitario() {
    estado_.PassoAtual = QStringLiteral("*11*");
    const Currency unitario = ovtUnitario->Value();
    const std::int32_t quantidade = static_cast<std::int32_t>(ovtQtde->Value().truncToInteger());
    // The value is stored as typed or refused: a third decimal would be rounded away unseen.
    if (ovtUnitario->ValorArmazenado() != unitario) {
        Mensagem(0,
                 QStringLiteral("Valor unitário %1 inválido: informe no máximo duas casas decimais.")
                     .arg(ovtUnitario->text()),
                 0, 0);
        Foca_Controle(ovtUnitario);
        return;
    }
    if (unitario <= Currency()) {
        Foca_Controle(ovtUnitario);
        return;
    }
    estado_.PassoAtual = QStringLiteral("*12*");
    bool ok = false;
    QString status = cadeia_->IWant_ProcUnitario(quantidade, unitario, ok);
    if (!Silenciosa(status)) Mensagem(0, status, 2, 0);
    if (!ok) return;
    estado_.PassoAtual = QStringLiteral("*13*");
    status = cadeia_->IWant_AddToView(ovtBarra->text(), quantidade, Currency(), unitario, Valores_Tela(), ok);
    if (!Silenciosa(status)) {
        if (modo_.isModo_PerdasBalancoTOV535()) throw Exception(status);
        Mensagem(0, status, 0, 0);
    }
    if (!ok) {
        if (status.isEmpty()) Foca_Controle(ovtBarra);
        return;
    }
    Mostrar_Linha(estado_.QtdeItens() - 1, true);
    estado_.PassoAtual = QStringLiteral("*14*");
    Calcular_Totais();
    estado_.PassoAtual = QStringLiteral("*15*");
    Limpar_CamposItem();
    Foca_Controle(ovtBarra);
}

void TFMRQ415::Habilitar_EditValor(TCurrencyEdit* edit, bool habilitar, bool limpar) {
    edit->setReadOnly(!habilitar);
    edit->setFocusPolicy(habilitar ? Qt::StrongFocus : Qt::NoFocus);
    edit->setStyleSheet(habilitar ? QString() : QStringLiteral("background-color: palette(window);"));
    if (habilitar && edit == ovtUnitario) edit->SetPosColor(Qt::black);
    if (limpar) edit->SetValue(Currency());
}

void TFMRQ415::Limpar_CamposItem() {
    ovtBarra->clear();
    ovtDescricao->clear();
    ovtUnitario->SetValue(Currency());
    ovtQtde->SetValue(Currency());
    Habilita_Controle(ovtQtde, true, -1, QStringLiteral("NOCHANGE"));
    cadeia_->Limpar_CamposItem();
    Habilitar_EditValor(ovtUnitario, false, false);
}

// ---- the list and its totals ----

// One row per line: a new line appends its row, a changed line rewrites its own row.
void TFMRQ415::Mostrar_Linha(int linha, bool nova) {
    const TProdutos_Dig& item = estado_.Item(linha);
    const int cfop = item.NotaImposto && item.NotaImposto->CFOP ? item.NotaImposto->CFOP->lct_cfop_lcto : 0;
    const TLinhaFita texto{QString::number(item.InfoProduto.Quantidade), CadeiaItem::Texto_Item(item.Produto),
                           TListaItens::Total_Linha(item).toString(2), QString::number(cfop)};
    if (nova)
        ViewProdutos->Acrescentar(texto);
    else
        ViewProdutos->Substituir(linha, texto);
}

void TFMRQ415::Show_InfoFitaDetalhe() {
    ViewProdutos->clear();
    for (int i = 0; i < estado_.QtdeItens(); ++i) Mostrar_Linha(i, true);
}

void TFMRQ415::Calcular_Totais() {
    const Currency bruto = cadeia_->Bruto();
    ovtBruto->SetValue(bruto);
    ovtLiquido->SetValue(ovtBruto->ValorArmazenado() - ovtDesconto->ValorArmazenado());
    const ListaItens::TCotacoes cotacoes = ListaItens::Cotacoes_Host();
    Currency base = bruto;
    if (!ovtBruto->ValorArmazenado().isZero()) base = ovtBruto->ValorArmazenado();
    if (ovtLiquido->isVisible() && ovtLiquido->ValorArmazenado() > Currency())
        base = ovtLiquido->ValorArmazenado();
    ListaItens::TMoedas moedas;
    if (!ListaItens::Converter_Moedas(base, cotacoes, moedas)) return;
    ovtDolar->SetValue(moedas.Dolar);
    ovtPeso->SetValue(moedas.Peso);
    ovtEuro->SetValue(moedas.Euro);
    ovtGuarani->SetValue(moedas.Guarani);
}

// Enter on a row: the line leaves the list and comes back into the item edits.
void TFMRQ415::ViewProdutosKeyPress() {
    const int indice = ViewProdutos->LinhaAtual();
    if (indice < 0) return;
    ViewProdutos->setEnabled(false);
    const TProdutos_Dig& linha = estado_.Item(indice);
    const std::int32_t quantidade = linha.InfoProduto.Quantidade;
    const Currency unitario = linha.InfoProduto.ValorUnitario;
    Habilitar_EditValor(ovtQtde, true, true);
    bool ok = false;
    const QString mensagem = cadeia_->Deletar_ItemFitaDetalhe(indice, false, ok);
    if (!mensagem.isEmpty()) Mensagem_Titulo(mensagem, 1, QStringLiteral("Deletar_ItemFitaDetalhe"));
    if (ok) {
        ViewProdutos->Remover(indice);
        // The line is out of the list until the chain adds it again, and may never come back.
        Calcular_Totais();
        ovtBarra->setText(cadeia_->Atual().Produto.CodBarra);
        ovtDescricao->setText(CadeiaItem::Texto_Item(cadeia_->Atual().Produto));
        Habilitar_EditValor(ovtUnitario, cadeia_->UnitarioEditavel(), false);
        ovtQtde->SetValue(Currency::fromInteger(quantidade));
        ovtUnitario->SetValue(unitario);
        QWidget* foco = !ovtQtde->isReadOnly()       ? static_cast<QWidget*>(ovtQtde)
                        : !ovtUnitario->isReadOnly() ? static_cast<QWidget*>(ovtUnitario)
                                                     : static_cast<QWidget*>(ovtBarra);
        Foca_Controle(foco);
    }
    ViewProdutos->setEnabled(true);
}

// Delete on a row: the line is removed.
void TFMRQ415::ViewProdutosKeyDown() {
    const int indice = ViewProdutos->LinhaAtual();
    if (indice < 0) return;
    bool ok = false;
    const QString mensagem = cadeia_->Deletar_ItemFitaDetalhe(indice, true, ok);
    if (!mensagem.isEmpty()) Mensagem_Titulo(mensagem, 1, QStringLiteral("Deletar_ItemFitaDetalhe"));
    if (!ok) return;
    ViewProdutos->Remover(indice);
    if (ViewProdutos->QtdeLinhas() == 0) Foca_Controle(ovtBarra);
    Calcular_Totais();
    if (estado_.Operacao() != Op::RetornoCliente || !ParametrosHost::Ligado(P::VendedorPorItem)) return;
    if (estado_.QtdeItens() == 0) {
        ovtVendedor->clear();
        ovtDVendedor->clear();
        Habilita_Controle(ovtVendedor, true, -1, QStringLiteral("NOCHANGE"));
        return;
    }
    const std::int32_t vendedor = cadeia_->Get_VendedorNota(ovtVendedor->text().toInt());
    if (QString::number(vendedor) == ovtVendedor->text()) return;
    if (QString falha = cadeia_->Servicos.MostrarVendedorNota(vendedor); !falha.isEmpty())
        Mensagem(0, falha, 0, 0);
}

QString TFMRQ415::Validar_Lotes_Informados() {
    Atualizar_ConfigCadeia();
    return lotes_->Validar_Lotes_Informados(estado_.Itens());
}

// ---- the item limit of the printed note ----

QString TFMRQ415::Ler_LimiteItensImpressao() {
    EstruturaImpressaoM1::TEntradaLimite e;
    e.TipoNota = Get_IndexTipoNota();
    e.CFOP = Get_CFOPItem_Selecionado();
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
    if (chave == chaveLimiteImpressao_) return QString();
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

void TFMRQ415::BoxCFOPItemChange() {
    if (const QString mensagem = Ler_LimiteItensImpressao(); !mensagem.isEmpty())
        Mensagem_Aplicacao(mensagem, 0, 0);
}
