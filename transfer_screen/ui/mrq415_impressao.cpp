// Printing after a posting: the model 1 note through the note-printing module and the paper
// receipt of a D1 note on the note printer, the DANFE of an NF-e. The receipt's rules live in
// TReciboNota.
#include "transfer_screen/ui/mrq415_impressao.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QUrl>

#include "controls/ui/DKPrinter.h"
#include "controls/ui/UMsgProc.h"
#include "controls/ui/UtilForm.h"
#include "controls/ui/UtilPrinter.h"
#include "controls/ui/uPergProgramada.h"
#include "documents/OperacoesNota.h"
#include "documents/RegrasNota.h"
#include "framework/GenericException.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "framework/UtilDLL_Mensagem.h"
#include "masterdata/uClass_Filial.h"
#include "masterdata/uClass_Fornecedor.h"
#include "platform/codec/Win1252.h"
#include "platform/host/dk_cmyf.h"
#include "transfer_screen/EmissorNFe.h"
#include "transfer_screen/EmissorSAT.h"
#include "transfer_screen/LancamentoNota.h"
#include "transfer_screen/ServicosLancamento.h"
#include "transfer_screen/ui/ImpressaoRecibo.h"
#include "transfer_screen/ui/mrq415.h"
#include "transfer_screen/ui/mrq415_areas.h"

namespace {

using P = ParametroHost;
namespace Nota = RegrasNota;

// The DANFE that no printer took: the desktop's PDF viewer opens it; without one the user is told
// where the file is.
void Visualizar_DANFE(const QString& arquivo) {
    // The answer given to the viewing box's policy opens the file as a local URL. When no
    // application takes it, the user gets the file's path instead.
    const PoliticaCaixas::Caixa caixa{PoliticaCaixas::Tipo::Visualizacao, QStringLiteral("DANFE"), arquivo,
                                      QString()};
    PoliticaCaixas::Responder(caixa, [&] {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo)))
            Mensagem(0, QStringLiteral("O DANFE foi gravado no arquivo:\r") + arquivo, 1, 0);
        return QString();
    });
}

// The spooler name of the note printer's jobs.
const QString kImpressoraRecibo = QStringLiteral("quor_trn");

}  // namespace

void TFMRQ415::Criar_Impressora() {
    // Both components are children of the form, which owns them.
    botoes_.DKImpressora = new TDKPrinter(this);
    botoes_.DKImpressora->setObjectName(QStringLiteral("DKImpressora"));
    botoes_.DKRelatorio = new TDKCustomReport(this);
    botoes_.DKRelatorio->setObjectName(QStringLiteral("DKRelatorio"));
    botoes_.DKRelatorio->Impressora = botoes_.DKImpressora;
    // Each run of the report generates the receipt through Gerar_Recibo.
    botoes_.DKRelatorio->OnGenerate = [this] { areas_->Impressao->Gerar_Recibo(); };
}

// The printer component by the printer kind; the page length is the receipt's.
void TImpressaoTela::Configurar_Impressora() {
    // Defaults for every kind: no Bematech and 60 lines with no column limit. A case overrides
    // only what it needs.
    botoes_.DKImpressora->Bematech = false;
    config_.LinhasPagina = 60;
    config_.ColunasPagina = 0;
    switch (config_.TipoImpressora) {
        // Kind 5 is a 30-by-40 page and then falls into kind 4's Windows-spooler setup with the
        // compressed font.
        case 5:
            config_.LinhasPagina = 30;
            config_.ColunasPagina = 40;
            botoes_.DKImpressora->Colunas = 40;
            [[fallthrough]];
        case 4:
            botoes_.DKImpressora->ModoDeImpressao = TPrinterMode::pmWindows;
            botoes_.DKImpressora->FonteRapida = TFonte{TTipoFonte::Comprimido};
            botoes_.DKImpressora->IniciarPeloGerenciador = true;
            break;
        case 0:
            // Clearing the printer name for kind 0 makes Imprimir_ReciboD1 print nothing.
            config_.Impressora.clear();
            break;
        case 2:
            botoes_.DKImpressora->Bematech = true;
            botoes_.DKImpressora->FonteRapida = TFonte{};
            break;
        case 3:
            botoes_.DKImpressora->SetImpressoraRapida(TModelo::HP_Deskjet);
            break;
        default:
            break;
    }
    // Every kind, kind 0 included, passes through the shared-port resolution.
    config_.Impressora = Resolve_PortaCompartilhada(config_.Impressora);
}

void TFMRQ415::Imprimir_Documento() {
    try {
        const int tipo = Get_IndexTipoNota();
        // ReciboNota decides from operation, note kind and invocation mode when nothing at all is
        // printed.
        if (ReciboNota::Sem_Impressao(estado_.Operacao(), tipo, modo_)) return;
        // An NF-e, an M1 of an NF-e series included: its document is the DANFE, never the paper form;
        // the XML is mailed unless the document silo is to send it.
        if (estado_.DocumentoFiscal == TTipoDocumentoFiscal::NFe) {
            // Without an NF-e emitter nothing is printed, and the paper paths below are still
            // skipped.
            if (TEmissorNFe* nfe = objetos_.Lancamento->EmissorNFe()) {
                nfe->VisualizarDANFE = [](const QString& arquivo) { Visualizar_DANFE(arquivo); };
                // The argument is true whenever a silo pendency is set.
                nfe->Imprimir_DANFE(estado_.PendenciaSilo != 0);
            }
            return;
        }
        if (estado_.DocumentoFiscal == TTipoDocumentoFiscal::SAT) {
            // Only a coupon the device issued has an extract.
            TEmissorSAT* sat = objetos_.Lancamento->EmissorSAT();
            // A coupon whose situation is not 1 has no extract to print.
            if (!sat || sat->Registro().lct_situacao != 1) return;
            QStringList desabilitados;
            Bloqueia_Form(this, false, desabilitados);
            Mostra_MsgProc(false, QStringLiteral("Imprimindo o extrato da venda S@T"), false);
            QString status;
            try {
                status = sat->Imprimir_Extrato();
            } catch (...) {
                Fecha_MsgProc();
                Bloqueia_Form(this, true, desabilitados);
                throw;
            }
            Fecha_MsgProc();
            Bloqueia_Form(this, true, desabilitados);
            if (!status.isEmpty()) Mensagem_Aplicacao(status, 2, 0);
            return;
        }
        // Only M1 and D1 kinds print here; any other kind ends without printing.
        if (tipo == Nota::M1)
            areas_->Impressao->Imprimir_NotaM1();
        else if (tipo == Nota::D1)
            areas_->Impressao->Imprimir_ReciboD1();
        // The NFC-e DANFE and e-mail join with their driver.
    } catch (const std::exception& e) {
        // Failures go to Reergue with the Prefixo form and this method's name.
        Reergue(FormaErro::Prefixo, QStringLiteral("Erro em Imprimir_Documento "), e);
    }
}

void TImpressaoTela::Imprimir_NotaM1() {
    // A note of a handwritten series is not printed by the screen.
    if (objetos_.Filial->isSerieManuscrita(parametros_.filial, TTipoSequencia::NFMODUN_S,
                                           forma_.DocumentoLancado().Serie()))
        return;
    if (Pergunta(ReciboNota::Pergunta_NotaM1(cabecalho_.BoxOpcao->currentText()),
                 QStringLiteral("Nota Modelo Único"), true) != 'S') {
        Mensagem(0, ReciboNota::Aviso_NotaNaoImpressa(), 0, 0);
        return;
    }
    // ReciboNota builds the note-printing module's parameters from the posted document.
    Abrir_ModuloIrmao(QStringLiteral("MRQ445P"),
                      ReciboNota::Parametros_ImpressaoNota(parametros_, forma_.DocumentoLancado()));
}

void TImpressaoTela::Imprimir_ReciboD1() {
    // A blank printer name, as kind 0 leaves it, prints no receipt.
    if (config_.Impressora.trimmed().isEmpty()) return;
    // The question is asked only when the configuration calls for confirmation.
    if (config_.ConfirmarImpressao &&
        Pergunta_Programada(ReciboNota::Pergunta_Recibo(cabecalho_.BoxOpcao->currentText()),
                            QStringLiteral("Impressão"), true, 7) != 'S')
        return;
    botoes_.DKImpressora->SetPortaRapida(config_.Impressora);
    botoes_.DKImpressora->PrinterToSetRunTime = kImpressoraRecibo;
    // A fresh receipt exists only for this print. It is released below, even after a caught
    // failure, so Gerar_Recibo and Avancar_LinhaRelatorio work only while it lasts.
    objetos_.Recibo = std::make_unique<TReciboNota>(*botoes_.DKImpressora, config_.LinhasPagina);
    // Cleared per print, so an earlier failure does not stop this one.
    reciboFalhou_ = false;
    try {
        const int execucoes = ReciboNota::Execucoes(estado_.Vias, estado_.Operacao(), config_.DuasVias);
        // Each run generates one copy. A failed generation ends the loop, so with two copies and a
        // failing first only one run happens.
        for (int i = 0; i < execucoes && !reciboFalhou_; ++i) botoes_.DKRelatorio->Executar();
    } catch (const std::exception& e) {
        Mensagem(0, QStringLiteral("Erro processando impressão - ") + TextoDaFalha(e), 0, 0);
    }
    objetos_.Recibo.reset();
}

void TImpressaoTela::Gerar_Recibo() {
    try {
        objetos_.Recibo->Gerar(Dados_Recibo());
    } catch (const std::exception& e) {
        Mostra_Erro(tela_.objectName(), TextoDaFalha(e), estado_.PassoAtual + QStringLiteral("DKRGenerate"),
                    e);
        // Half a receipt is not printed, nor the copies after it.
        botoes_.DKImpressora->Limpar_Paginas();
        reciboFalhou_ = true;
    }
}

void TFMRQ415::Avancar_LinhaRelatorio(int n) {
    // This reaches the receipt of the print under way and holds only while Imprimir_ReciboD1 keeps
    // it.
    objetos_.Recibo->Avancar_LinhaRelatorio(n);
}

TDadosRecibo TImpressaoTela::Dados_Recibo() const {
    TDadosRecibo d;
    d.Operacao = estado_.Operacao();
    d.Familia = forma_.DocumentoLancado().Familia;
    d.TipoNota = forma_.Get_IndexTipoNota();
    d.Cabecalho = ParametrosHost::Texto(P::CabecalhoRecibo);
    d.Telefone = ParametrosHost::Texto(P::TelefoneRecibo);
    // The time is taken at generation, so each copy gets its own.
    d.Hora = QTime::currentTime();
    d.CodigoConvenio = estado_.Cliente.Convenio;
    d.NomeConvenio = estado_.Cliente.NomeConvenio;
    d.CodigoCliente = estado_.Cliente.Codigo;
    d.NomeCliente = estado_.Cliente.Nome;
    TReg_CPACDF fornecedor;
    objetos_.Fornecedor->Get_Registro(fornecedor);
    d.NomeFornecedor = fornecedor.Razao;
    d.Usuario = Win1252::decode(parametros_.usuario.bytes());
    d.Numero = forma_.DocumentoLancado().Numero();
    d.DataLancamento = forma_.DocumentoLancado().DataLancamento.date();
    d.CodigoVendedor = estado_.CodigoVendedor;
    d.NomeVendedor = paginas_.ovtDVendedor->text();
    // Customer points are looked up only for loyalty exits; other operations leave the field at
    // its default.
    if (d.Operacao == OperacoesNota::SaidasFidelidade)
        d.PontosCliente = ReciboNota::Pontuacao_Cliente(d.CodigoConvenio, d.CodigoCliente);
    d.PontosNota = estado_.Itens().PontosFidelidade();
    d.VinculoPedido = forma_.DocumentoLancado().VinculoPedido;
    d.Solicitante = cabecalho_.ovtSolicitante->text();
    // One receipt line per item, in list order, with lots, quantity and unit value.
    for (int i = 0; i < estado_.QtdeItens(); ++i) {
        const TProdutos_Dig& item = estado_.Item(i);
        d.Itens.push_back({item.Produto.Descricao, item.Produto.Apresentacao, item.Produto.CodBarra,
                           item.InfoProduto.Lotes, item.InfoProduto.Quantidade,
                           item.InfoProduto.ValorUnitario});
    }
    d.DescricaoItens = config_.ReciboPapel;
    d.AvancoPapel = config_.ConfiguracaoRecibo;
    d.Cotacoes = ListaItens::Cotacoes_Host();
    d.Bematech = botoes_.DKImpressora->Bematech;
    return d;
}
