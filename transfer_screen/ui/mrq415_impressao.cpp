// Printing after a posting: the model 1 note through the note-printing module and the paper
// receipt of a D1 note on the note printer, the DANFE of an NF-e. The receipt's rules live in
// TReciboTela.
#include <QComboBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QUrl>

#include "controls/ui/DKPrinter.h"
#include "controls/ui/UMsgProc.h"
#include "controls/ui/UtilForm.h"
#include "controls/ui/UtilPrinter.h"
#include "controls/ui/uPergProgramada.h"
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
#include "transfer_screen/ServicosTela.h"
#include "transfer_screen/ui/ImpressaoRecibo.h"
#include "transfer_screen/ui/mrq415.h"

namespace {

using P = ParametroHost;
namespace Nota = RegrasNota;

// The DANFE that no printer took: the desktop's PDF viewer opens it; without one the user is told
// where the file is.
void Visualizar_DANFE(const QString& arquivo) {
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
    DKImpressora = new TDKPrinter(this);
    DKImpressora->setObjectName(QStringLiteral("DKImpressora"));
    DKRelatorio = new TDKCustomReport(this);
    DKRelatorio->setObjectName(QStringLiteral("DKRelatorio"));
    DKRelatorio->Impressora = DKImpressora;
    DKRelatorio->OnGenerate = [this] { DKRelatorioGenerate(); };
}

// The printer component by the printer kind; the page length is the receipt's.
void TFMRQ415::Configurar_Impressora() {
    DKImpressora->Bematech = false;
    config_.LinhasPagina = 60;
    config_.ColunasPagina = 0;
    switch (config_.TipoImpressora) {
        case 5:
            config_.LinhasPagina = 30;
            config_.ColunasPagina = 40;
            DKImpressora->Colunas = 40;
            [[fallthrough]];
        case 4:
            DKImpressora->ModoDeImpressao = TPrinterMode::pmWindows;
            DKImpressora->FonteRapida = TFonte{TTipoFonte::Comprimido};
            DKImpressora->IniciarPeloGerenciador = true;
            break;
        case 0:
            config_.Impressora.clear();
            break;
        case 2:
            DKImpressora->Bematech = true;
            DKImpressora->FonteRapida = TFonte{};
            break;
        case 3:
            DKImpressora->SetImpressoraRapida(TModelo::HP_Deskjet);
            break;
        default:
            break;
    }
    config_.Impressora = Resolve_PortaCompartilhada(config_.Impressora);
}

void TFMRQ415::Imprimir_Documento() {
    try {
        const int tipo = Get_IndexTipoNota();
        if (ReciboTela::Sem_Impressao(estado_.Operacao(), tipo, modo_)) return;
        // An NF-e, an M1 of an NF-e series included: its document is the DANFE, never the paper form;
        // the XML is mailed unless the document silo is to send it.
        if (documentoFiscal_ == TTipoDocumentoFiscal::NFe) {
            if (TEmissorNFe* nfe = lancamentoNota_->EmissorNFe()) {
                nfe->VisualizarDANFE = [](const QString& arquivo) { Visualizar_DANFE(arquivo); };
                nfe->Imprimir_DANFE(pendenciaSilo_ != 0);
            }
            return;
        }
        if (documentoFiscal_ == TTipoDocumentoFiscal::SAT) {
            // Only a coupon the device issued has an extract.
            TEmissorSAT* sat = lancamentoNota_->EmissorSAT();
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
        if (tipo == Nota::M1)
            Imprimir_NotaM1();
        else if (tipo == Nota::D1)
            Imprimir_ReciboD1();
        // The NFC-e DANFE and e-mail join with their driver.
    } catch (const std::exception& e) {
        Reergue(FormaErro::Prefixo, QStringLiteral("Erro em Imprimir_Documento "), e);
    }
}

void TFMRQ415::Imprimir_NotaM1() {
    if (filial_->isSerieManuscrita(parametros_.filial, TTipoSequencia::NFMODUN_S, DocumentoLancado().Serie()))
        return;
    if (Pergunta(ReciboTela::Pergunta_NotaM1(BoxOpcao->currentText()), QStringLiteral("Nota Modelo Único"),
                 true) != 'S') {
        Mensagem(0, ReciboTela::Aviso_NotaNaoImpressa(), 0, 0);
        return;
    }
    Abrir_ModuloIrmao(QStringLiteral("MRQ445P"),
                      ReciboTela::Parametros_ImpressaoNota(parametros_, DocumentoLancado()));
}

void TFMRQ415::Imprimir_ReciboD1() {
    if (config_.Impressora.trimmed().isEmpty()) return;
    if (config_.ConfirmarImpressao &&
        Pergunta_Programada(ReciboTela::Pergunta_Recibo(BoxOpcao->currentText()), QStringLiteral("Impressão"),
                            true, 7) != 'S')
        return;
    DKImpressora->SetPortaRapida(config_.Impressora);
    DKImpressora->PrinterToSetRunTime = kImpressoraRecibo;
    recibo_ = std::make_unique<TReciboTela>(*DKImpressora, config_.LinhasPagina);
    reciboFalhou_ = false;
    try {
        const int execucoes = ReciboTela::Execucoes(estado_.Vias, estado_.Operacao(), config_.DuasVias);
        for (int i = 0; i < execucoes && !reciboFalhou_; ++i) DKRelatorio->Executar();
    } catch (const std::exception& e) {
        Mensagem(0, QStringLiteral("Erro processando impressão - ") + TextoDaFalha(e), 0, 0);
    }
    recibo_.reset();
}

void TFMRQ415::DKRelatorioGenerate() {
    try {
        recibo_->Gerar(Dados_Recibo());
    } catch (const std::exception& e) {
        Mostra_Erro(objectName(), TextoDaFalha(e), estado_.PassoAtual + QStringLiteral("DKRGenerate"), e);
        // Half a receipt is not printed, nor the copies after it.
        DKImpressora->Limpar_Paginas();
        reciboFalhou_ = true;
    }
}

void TFMRQ415::Avancar_LinhaRelatorio(int n) {
    recibo_->Avancar_LinhaRelatorio(n);
}

TDadosRecibo TFMRQ415::Dados_Recibo() const {
    TDadosRecibo d;
    d.Operacao = estado_.Operacao();
    d.Familia = DocumentoLancado().Familia;
    d.TipoNota = Get_IndexTipoNota();
    d.Cabecalho = ParametrosHost::Texto(P::CabecalhoRecibo);
    d.Telefone = ParametrosHost::Texto(P::TelefoneRecibo);
    d.Hora = QTime::currentTime();
    d.CodigoConvenio = cliente_.Convenio;
    d.NomeConvenio = cliente_.NomeConvenio;
    d.CodigoCliente = cliente_.Codigo;
    d.NomeCliente = cliente_.Nome;
    TReg_CPACDF fornecedor;
    fornecedor_->Get_Registro(fornecedor);
    d.NomeFornecedor = fornecedor.Razao;
    d.Usuario = Win1252::decode(parametros_.usuario.bytes());
    d.Numero = DocumentoLancado().Numero();
    d.DataLancamento = DocumentoLancado().DataLancamento.date();
    d.CodigoVendedor = codigoVendedor_;
    d.NomeVendedor = ovtDVendedor->text();
    d.PontosCliente = cliente_.Pontuacao;
    d.PontosNota = estado_.Itens().PontosFidelidade();
    d.VinculoPedido = DocumentoLancado().VinculoPedido;
    d.Solicitante = ovtSolicitante->text();
    for (int i = 0; i < estado_.QtdeItens(); ++i) {
        const TProdutos_Dig& item = estado_.Item(i);
        d.Itens.push_back({item.Produto.Descricao, item.Produto.Apresentacao, item.Produto.CodBarra,
                           item.InfoProduto.Lotes, item.InfoProduto.Quantidade,
                           item.InfoProduto.ValorUnitario});
    }
    d.DescricaoItens = config_.ReciboPapel;
    d.AvancoPapel = config_.ConfiguracaoRecibo;
    d.Cotacoes = ListaItens::Cotacoes_Host();
    d.Bematech = DKImpressora->Bematech;
    return d;
}
