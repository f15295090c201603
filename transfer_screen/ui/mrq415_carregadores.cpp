// The loaders of documents handed in by sibling modules (the unattended invocation modes): they
// select the operation, note type, destination, requester and series of the file. A transfer to
// be issued again and a transfer request enter their items through the item chain (with the lots
// of the file); the re-emission then posts itself and closes, the request waits for the user's F4.
// The customer return (mrq415_retornoarquivo.cpp) and the agreement note (mrq415_convenio.cpp)
// enter their items as well and post themselves.
#include "transfer_screen/ui/mrq415_carregadores.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTimer>

#include "controls/ui/CurrencyEdit.h"
#include "controls/ui/MMButton.h"
#include "controls/ui/UtilForm.h"
#include "documents/RegrasNota.h"
#include "framework/Class_BinTree.h"
#include "framework/DateUtil.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL_Log.h"
#include "framework/UtilDLL_Mensagem.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Lote.h"
#include "transfer_screen/CadeiaItem.h"
#include "transfer_screen/LotesItem.h"
#include "transfer_screen/RegrasDestino.h"
#include "transfer_screen/ResultadoModulo.h"
#include "transfer_screen/ServicosLancamento.h"
#include "transfer_screen/ui/FitaDetalheView.h"
#include "transfer_screen/ui/mrq415.h"
#include "transfer_screen/ui/mrq415_areas.h"
#include "transfer_screen/ui/mrq415_convenio.h"
#include "transfer_screen/ui/mrq415_itens.h"
#include "transfer_screen/ui/mrq415_operacao.h"
#include "transfer_screen/ui/mrq415_partes.h"

namespace {

namespace Doc = DocumentoEntregue;
namespace Nota = RegrasNota;
using C = Doc::Carregador;

const QString kSemMensagem = QStringLiteral("<.NO_MSG.>");
// The packing list a transfer request belongs to.
constexpr int kLinhaRomaneio = 931;
// The request's step log: its folder, its name before the packing list names it, and its switch.
const QString kPastaLogSolicitacao = QStringLiteral("TmpLogs");
const QString kLogSolicitacao = QStringLiteral("RomT");
const QString kChaveLogSolicitacao = QStringLiteral("GerarLogRomAux");

// The codes of the item lines of each file.
bool linhaDeItem(C carregador, int codigo) {
    switch (carregador) {
        case C::RetornoClienteMRQ420:
            return codigo == 5;
        case C::ReemissaoMRQ445:
        case C::SolicTransfTOV408:
            return codigo == 10;
        default:
            return false;
    }
}

int codigoSerie(C carregador) {
    return carregador == C::SolicTransfTOV408 ? -1 : 6;
}

// The re-emission file names a line's lots without quantities. A line with one lot moves its whole
// quantity in it (otherwise its lot balance and register entry would move nothing); a split over
// several lots is left for the posting's lot check to refuse.
void completarLotesUnicos(TListaItens& itens) {
    for (int i = 0; i < itens.Qtde(); ++i) {
        const TProdutos_Dig& item = itens.Item(i);
        if (TClass_Lote::Get_QtdeLotesString(item.InfoProduto.Lotes) != 1) continue;
        QString lote, registro;
        QDate fabricacao, validade;
        std::int32_t quantidade = 0;
        TClass_Lote::Get_LoteString(item.InfoProduto.Lotes, 0, lote, fabricacao, validade, quantidade,
                                    registro);
        if (quantidade != 0) continue;
        QString lotes;
        TClass_Lote::Add_LoteToString(lotes, lote, fabricacao, validade, item.InfoProduto.Quantidade,
                                      registro, false);
        itens.Definir_Lotes(i, lotes);
    }
}

}  // namespace

bool TCarregadoresTela::Rodar_Carregador() {
    const C carregador = Doc::Carregador_DoModo(modo_);
    if (carregador == C::Nenhum) return true;
    const QString status = Carregar_Documento(carregador);
    const Doc::TAcao acao = Doc::Acao_Status(carregador, modo_, status);
    if (acao.DesabilitarProcessar) botoes_.ovbProcessar1->setEnabled(false);
    if (acao.Mostrar) Mensagem(0, status, 2, 0);
    if (acao.AvisoProcessar) Mensagem(0, QStringLiteral("O botão \"Processar\" será desabilitado"), 2, 0);
    if (acao.Fechar) forma_.Pedir_Fechamento();
    return !acao.Parar;
}

void TCarregadoresTela::Log_Solicitacao(const QString& linha) {
    if (objetos_.LogSolicitacao) objetos_.LogSolicitacao->Add(linha);
}

// The request's step log is kept however its load ends: it tells how far a refused one went.
void TCarregadoresTela::Salvar_LogSolicitacao() {
    if (!objetos_.LogSolicitacao) return;
    try {
        objetos_.LogSolicitacao->Salvar(kChaveLogSolicitacao);
    } catch (const std::exception& e) {
        AddLogFile(QString::fromUtf8(e.what()), tela_.objectName(), QString());
    }
    objetos_.LogSolicitacao.reset();
}

// The file's operation and the note type it is posted on: M1 where the branch has it, else NF-e.
void TCarregadoresTela::Ajustar_TipoNotaDocumento(C carregador, const QString& nome) {
    forma_.SetFinalidadePrograma(Doc::Operacao(carregador));
    if (carregador == C::PgtoConvenio) return;
    if (a_.Operacao->Has_TipoNota_Disponivel(Nota::M1))
        forma_.Set_Tipo_NotaLancar(Nota::M1);
    else if (a_.Operacao->Has_TipoNota_Disponivel(Nota::NFe))
        forma_.Set_Tipo_NotaLancar(Nota::NFe);
    else
        throw Exception(
            QStringLiteral("Erro em \"%1\": impossível ajustar o tipo da nota a lançar").arg(nome));
}

// Applies the file's lines in order, noting the file's lines of each line of the note and of its
// lots (`origens`) and the line being applied (`linhaAtual`); nullopt when every line was applied,
// else what stopped the load.
std::optional<QString> TCarregadoresTela::Aplicar_LinhasDocumento(C carregador,
                                                                  const QList<Doc::TLinha>& linhas,
                                                                  QString& serie, QList<TOrigemItem>& origens,
                                                                  int& linhaAtual) {
    for (const Doc::TLinha& linha : linhas) {
        QString status;
        const int antes = estado_.QtdeItens();
        const int lotesAntes =
            antes > 0 ? TClass_Lote::Get_QtdeLotesString(estado_.Item(antes - 1).InfoProduto.Lotes) : 0;
        linhaAtual = linha.Numero;
        try {
            Aplicar_LinhaDocumento(carregador, linha, serie, status);
        } catch (const Doc::EArquivoIlegivel& e) {
            return Doc::Na_Linha(linha.Numero, e.Message());
        }
        if (!status.isEmpty()) return Doc::Na_Linha(linha.Numero, status);
        const bool novo = estado_.QtdeItens() > antes;
        if (novo) origens.append(TOrigemItem{linha.Numero, {}});
        if (origens.isEmpty()) continue;
        const int lotes =
            TClass_Lote::Get_QtdeLotesString(estado_.Item(estado_.QtdeItens() - 1).InfoProduto.Lotes);
        for (int e = novo ? 0 : lotesAntes; e < lotes; ++e) origens.last().Lotes << linha.Numero;
    }
    return std::nullopt;
}

// Once the lines are in: the lots checked, the series set, and the note posted (a request waits
// for the user's F4).
QString TCarregadoresTela::Concluir_Documento(C carregador, const QString& serie,
                                              const QList<TOrigemItem>& origens) {
    const bool retorno = carregador == C::RetornoClienteMRQ420;
    const bool convenio = carregador == C::PgtoConvenio;
    if (carregador == C::ReemissaoMRQ445 || retorno) completarLotesUnicos(estado_.Itens());
    if (!convenio) {
        // Only a request waits for the user, who chooses at F4 the lots a line lacks.
        const QString recusa = Conferir_LotesEntregues(origens, carregador != C::SolicTransfTOV408);
        if (!recusa.isEmpty()) return recusa;
    }
    if (retorno) {
        const QString status = Mostrar_VendedorRetorno(estado_.VendedorPadraoRetorno);
        if (!status.isEmpty()) return status;
    }
    if (convenio) estado_.NotasOrigem->Listar();
    a_.Operacao->Set_SerieSelecionada(serie);
    Bloquear_Navegacao();
    if (carregador == C::SolicTransfTOV408) {
        // The destination is the request's; the clerk completes the employee number (when it
        // is open) or the seller and presses F4.
        cabecalho_.BoxFilial->setEnabled(false);
        Foca_Controle(paginas_.ovtMatricula->isReadOnly() ? paginas_.ovtVendedor : paginas_.ovtMatricula);
        return QString();
    }
    forma_.ovbProcessarClick();
    if (forma_.ProcessamentoConcluido()) return QString();
    // The run has said why; the agreement screen just closes.
    return convenio ? CadeiaItem::kNoMsgClose : QStringLiteral("Processo completamente abortado");
}

QString TCarregadoresTela::Carregar_Documento(C carregador) {
    const QString nome = Doc::Nome(carregador);
    estado_.NomePacienteEntregue.clear();
    estado_.Romaneio.clear();
    if (carregador == C::SolicTransfTOV408)
        objetos_.LogSolicitacao =
            std::make_unique<TLog_Auxiliar>(kLogSolicitacao, false, kPastaLogSolicitacao, true);
    const auto salvarLog = qScopeGuard([this] { Salvar_LogSolicitacao(); });
    // A transfer issued again never posts the destination's entry itself.
    if (carregador == C::ReemissaoMRQ445) config_.TransfAutomatica = false;
    int linhaAtual = 0;  // the file's line being applied, for the report of a failure
    try {
        Ajustar_TipoNotaDocumento(carregador, nome);
        if (carregador == C::PerdasBalancoTOV535) return Carrega_Nota_Perdas_BalancoConfrontoTOV535();
        const QStringList texto = Doc::Ler_Arquivo(modo_.Argumento());
        QList<Doc::TLinha> linhas;
        try {
            linhas = Doc::Ler_Linhas(texto, Doc::Coluna_Valor(carregador));
        } catch (const Doc::EArquivoIlegivel& e) {
            return e.Message();
        }
        if (carregador == C::RetornoClienteMRQ420) Preparar_RetornoArquivo(linhas);
        if (carregador == C::PgtoConvenio) a_.ConvenioEntregue->Preparar_Convenio();
        QString serie = QStringLiteral("--");
        QList<TOrigemItem> origens;
        if (const auto parada = Aplicar_LinhasDocumento(carregador, linhas, serie, origens, linhaAtual))
            return *parada;
        return Concluir_Documento(carregador, serie, origens);
    } catch (const std::exception& e) {
        Mostra_Erro(tela_.objectName(), Doc::Na_Linha(linhaAtual, QString::fromUtf8(e.what())), nome, e);
        return kSemMensagem;
    }
}

void TCarregadoresTela::Aplicar_LinhaDocumento(C carregador, const Doc::TLinha& linha, QString& serie,
                                               QString& status) {
    if (carregador == C::RetornoClienteMRQ420) {
        status = Aplicar_LinhaRetorno(linha, serie);
        a_.Itens->Limpar_CamposItem();
        return;
    }
    if (carregador == C::PgtoConvenio) {
        status = a_.ConvenioEntregue->Aplicar_LinhaConvenio(linha, serie);
        return;
    }
    const bool reemissao = carregador == C::ReemissaoMRQ445;
    if (linhaDeItem(carregador, linha.Codigo)) {
        status = Entrar_ItemDocumento(carregador, linha.Valor);
        return;
    }
    if (reemissao && linha.Codigo >= 2 && linha.Codigo <= 5 && linha.Codigo != 4) {
        status = Aplicar_ParteReemissao(linha.Codigo, linha.Valor);
        return;
    }
    if (reemissao && linha.Codigo == 11) {
        if (estado_.Itens().Vazia())
            throw Doc::EArquivoIlegivel(QStringLiteral(
                "Erro ao adicionar informação de Psicotrópicos/Antibióticos, ponteiro de item nulo"));
        const Doc::TReceitaEntregue receita = Doc::Ler_Receita(linha.Valor);
        estado_.NomePacienteEntregue = receita.NomeCliente;
        estado_.Itens().Definir_Receita(estado_.QtdeItens() - 1, receita.Receita);
        return;
    }
    if (reemissao && linha.Codigo == 20) {
        forma_.Aplicar_InfoReemissao(linha.Valor);
        return;
    }
    if (reemissao && linha.Codigo == 12) {
        Aplicar_LoteReemissao(linha.Valor);
        return;
    }
    if (carregador == C::SolicTransfTOV408 && linha.Codigo == kLinhaRomaneio) {
        estado_.Romaneio = linha.Valor.left(255);
        if (objetos_.LogSolicitacao) objetos_.LogSolicitacao->Set_Nome(kLogSolicitacao + linha.Valor);
        return;
    }
    if (carregador == C::SolicTransfTOV408 && (linha.Codigo == 1 || linha.Codigo == 2))
        Log_Solicitacao(QStringLiteral("%1=").arg(linha.Codigo, 3, 10, QChar(u'0')) + linha.Valor);
    if (linha.Codigo == codigoSerie(carregador)) {
        serie = linha.Valor;
        return;
    }
    const bool transferencia = carregador == C::ReemissaoMRQ445 || carregador == C::SolicTransfTOV408;
    if (transferencia && linha.Codigo == 1) {
        status = Selecionar_FilialDestino(linha.Valor);
        return;
    }
    const int codigoSolicitante = carregador == C::ReemissaoMRQ445     ? 4
                                  : carregador == C::SolicTransfTOV408 ? 2
                                                                       : -1;
    if (linha.Codigo == codigoSolicitante) cabecalho_.ovtSolicitante->setText(linha.Valor.left(30));
}

// One lot of the last item of a transfer to be issued again: lot 1-20, expiry 21-30, manufacture
// 31-40.
void TCarregadoresTela::Aplicar_LoteReemissao(const QString& valor) {
    if (estado_.Itens().Vazia())
        throw Doc::EArquivoIlegivel(
            QStringLiteral("Erro ao adicionar informação de Lote, ponteiro de item nulo"));
    const int ultimo = estado_.QtdeItens() - 1;
    QString lotes = estado_.Item(ultimo).InfoProduto.Lotes;
    const QDate validade = DateUtil::dataDeTexto(valor.mid(20, 10));
    if (!validade.isValid())
        throw Doc::EArquivoIlegivel(QStringLiteral("Data de validade inválida: ") + valor.mid(20, 10));
    TClass_Lote::Add_LoteToString(lotes, valor.left(20).trimmed(), DateUtil::dataDeTexto(valor.mid(30, 10)),
                                  validade, 0, QString(), false);
    estado_.Itens().Definir_Lotes(ultimo, lotes);
}

// The transfer's destination named by the file; "" selected, else why not.
QString TCarregadoresTela::Selecionar_FilialDestino(const QString& valor) {
    // The logged branch is not in the list: "not found" would send the reader looking for it.
    if (valor.toInt() == parametros_.filial) return RegrasDestino::Mensagem_DestinoLogada();
    for (int i = 1; i < cabecalho_.BoxFilial->count(); ++i)
        if (cabecalho_.BoxFilial->itemText(i).left(3).toInt() == valor.toInt()) {
            cabecalho_.BoxFilial->setCurrentIndex(i);
            return QString();
        }
    return QStringLiteral("A filial destino da transferência não foi localizada (%1)").arg(valor);
}

// Customer (002), seller (003) and item CFOP (005) of a transfer to be issued again.
QString TCarregadoresTela::Aplicar_ParteReemissao(int codigo, const QString& valor) {
    QString st;
    if (codigo == 2) {
        const QString chave = valor.trimmed().rightJustified(14, u'0');
        if (!a_.Partes->Hit_Cliente(chave.right(4).toInt(), chave.left(10).toLongLong(), false, st) ||
            !st.isEmpty())
            return Doc::Erro_Consulta(
                QStringLiteral("Erro consultando cliente: "), st,
                QStringLiteral("Cliente ") + valor.trimmed() + QStringLiteral(" não localizado"));
        a_.Partes->Show_InfoCliente_(st);
        return st.isEmpty() ? QString() : QStringLiteral("Erro exibindo informações do cliente: ") + st;
    }
    if (codigo == 3) {
        if (!a_.Partes->Hit_Vendedor(valor.trimmed(), st))
            return Doc::Erro_Consulta(QStringLiteral("Erro consultando vendedor: "), st,
                                      QStringLiteral("Vendedor ") + valor.trimmed() +
                                          QStringLiteral(" não localizado ou inativo."));
        a_.Partes->Show_InfoVendedor();
        return QString();
    }
    // The item CFOP of the file among the natures of the recipient's state (the first when none
    // matches).
    if (linhaItem_.BoxCFOPItem->count() == 0) {
        st = forma_.LoadNaturezaOperacao(linhaItem_.BoxCFOPItem, estado_.UFDestinatario());
        if (!st.isEmpty()) return st;
    }
    int indice = 0;
    for (int i = 0; i < linhaItem_.BoxCFOPItem->count(); ++i)
        if (linhaItem_.BoxCFOPItem->itemText(i).left(4) == valor.trimmed().left(4)) {
            indice = i;
            break;
        }
    if (linhaItem_.BoxCFOPItem->count() > 0) linhaItem_.BoxCFOPItem->setCurrentIndex(indice);
    return QString();
}

// The lots of every line of a handed-in document, under the rules of a typed line; the first
// refusal names the file's line of the lot, or of the item when it is about the whole line.
QString TCarregadoresTela::Conferir_LotesEntregues(const QList<TOrigemItem>& origens, bool exigirLotes) {
    for (int i = 0; i < estado_.QtdeItens() && i < origens.size(); ++i) {
        int entrada = -1;
        const QString recusa =
            objetos_.Lotes->Conferir_LotesEntregues(estado_.Itens(), i, exigirLotes, entrada);
        if (recusa.isEmpty()) continue;
        const TOrigemItem& origem = origens.at(i);
        return Doc::Na_Linha(origem.Lotes.value(entrada, origem.Linha),
                             CadeiaItem::Texto_Item(estado_.Item(i).Produto) + QStringLiteral(": ") + recusa);
    }
    return QString();
}

// One item line through the item chain as a typed item: product, quantity, unit value, the line,
// with the branch's stock as the limit. Re-emission: product 1-8, quantity 9-14, unit value 15-24.
// Request: product 1-8, quantity 9-14, the product's own value, and in "--TOV408" the lots of the
// line from position 15.
QString TCarregadoresTela::Entrar_ItemDocumento(DocumentoEntregue::Carregador carregador,
                                                const QString& valor) {
    const bool reemissao = carregador == C::ReemissaoMRQ445;
    // A request's items need the destination's configuration and customer (their state gives the
    // items' CFOP): taken before the first item.
    if (!reemissao && estado_.Cliente.Codigo.isEmpty() && cabecalho_.BoxFilial->currentIndex() > 0)
        forma_.BoxFilialChange();
    if (linhaItem_.BoxCFOPItem->count() == 0) {
        const QString st = forma_.LoadNaturezaOperacao(linhaItem_.BoxCFOPItem, estado_.UFDestinatario());
        if (!st.isEmpty()) return st;
    }
    const Doc::TItemTransferencia lido = Doc::Ler_ItemTransferencia(valor, reemissao);
    const std::int32_t quantidade = lido.Quantidade;
    Log_Solicitacao(QStringLiteral("010=") + valor);
    Currency unitario;
    QString st = a_.ConvenioEntregue->Consultar_ProdutoEntregue(
        lido.Produto, &unitario, QStringLiteral("Erro mostrando info produto: "));
    if (!st.isEmpty()) return st;
    Log_Solicitacao(QStringLiteral("010_1/5=OK"));
    if (reemissao) unitario = lido.Unitario;
    // The request's lots stand when the branch can serve them; otherwise the item's lot choice decides.
    if (!reemissao && modo_.isModo_SolicTransfTOV408() && !valor.mid(14).trimmed().isEmpty() &&
        TLotesItem::Carregar_Lotes_Solicitacao(ParametrosHost::FilialLogada(), lido.Produto.toInt(),
                                               quantidade, valor.mid(14)))
        objetos_.Cadeia->Atual().InfoProduto.Lotes = valor.mid(14);
    Log_Solicitacao(QStringLiteral("010_2/6=OK"));
    bool ok = false;
    st = objetos_.Cadeia->IWant_ProcQtde(quantidade, objetos_.Cadeia->Atual().InfoProduto.Qtde_Estoque, ok);
    if (!ok)
        return QStringLiteral("Erro processando qtde: ") +
               (st.isEmpty() ? QStringLiteral("a falta de estoque não foi liberada") : st);
    Log_Solicitacao(QStringLiteral("010_3/6=OK"));
    st = objetos_.Cadeia->IWant_ProcUnitario(quantidade, unitario, ok);
    if (!ok)
        return st == CadeiaItem::kNoMsgClose ? st : QStringLiteral("Erro processando vlr Unitário: ") + st;
    Log_Solicitacao(QStringLiteral("010_4/6=OK"));
    // The line is checked against the product read, by its barcode.
    st = objetos_.Cadeia->IWant_AddToView(objetos_.Cadeia->Atual().Produto.CodBarra, quantidade, Currency(),
                                          unitario, forma_.Valores_Digitados(), ok);
    if (!ok) return QStringLiteral("Erro ao adicionar na fita detalhe. ") + st;
    a_.Itens->Mostrar_Linha(estado_.QtdeItens() - 1, true);
    forma_.Calcular_Totais();
    Log_Solicitacao(QStringLiteral("010_5/6=OK"));
    a_.Itens->Limpar_CamposItem();
    Log_Solicitacao(QStringLiteral("010_6/6=OK"));
    return QString();
}

// A handed-in document is posted as it came: the user can neither start another nor change it.
void TCarregadoresTela::Bloquear_Navegacao() {
    for (QWidget* w :
         {static_cast<QWidget*>(linhaItem_.ViewProdutos), static_cast<QWidget*>(cabecalho_.BoxOpcao),
          static_cast<QWidget*>(botoes_.ovbCliente), static_cast<QWidget*>(botoes_.ovbTitulos),
          static_cast<QWidget*>(botoes_.ovbProdutos), static_cast<QWidget*>(botoes_.ovbNovo1),
          static_cast<QWidget*>(botoes_.ovbFalteiro), static_cast<QWidget*>(cabecalho_.BoxSerie)})
        w->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(linhaItem_.ovtBarra), static_cast<QWidget*>(linhaItem_.ovtQtde),
                       static_cast<QWidget*>(linhaItem_.ovtUnitario)})
        Habilita_Controle(w, true, -1, QStringLiteral("NOCHANGE"));
    if (modo_.isModo_PrintNFConvenio())
        Habilita_Controle(paginas_.ovtCodConvenio, true, -1, QStringLiteral("NOCHANGE"));
}
