// The posting run of the screen (F4, ovbProcessar1): the entry handed to the posting controller
// (TLancamentoNota), which runs the checks before the transaction (the screen's own through the
// callbacks wired here) and posts the note of its family in one transaction, and the screen after
// the run. The widgets here only gather the entry, answer the run's questions and show the outcome.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTreeWidget>

#include "controls/ui/CurrencyEdit.h"
#include "controls/ui/MMButton.h"
#include "controls/ui/UMsgProc.h"
#include "controls/ui/UtilForm.h"
#include "controls/ui/uWaitSefaz.h"
#include "documents/OperacoesNota.h"
#include "documents/RegrasNota.h"
#include "documents/uClass_Compra.h"
#include "documents/uClass_Venda.h"
#include "fiscal/ui/Info_Complementar.h"
#include "framework/DateUtil.h"
#include "framework/GenericException.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "masterdata/uClass_CFOP.h"
#include "masterdata/uClass_CNPJ_CPF.h"
#include "masterdata/uClass_Filial.h"
#include "masterdata/uClass_Fornecedor.h"
#include "masterdata/uClass_Vendedor.h"
#include "platform/codec/Win1252.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Produto.h"
#include "transfer_screen/CadeiaItem.h"
#include "transfer_screen/LancamentoNota.h"
#include "transfer_screen/LancamentoTransferencia.h"
#include "transfer_screen/ProcessamentoNota.h"
#include "transfer_screen/ReciboNota.h"
#include "transfer_screen/RegrasEntrega.h"
#include "transfer_screen/RegrasProcessar.h"
#include "transfer_screen/ResultadoModulo.h"
#include "transfer_screen/SelecaoVendaRetorno.h"
#include "transfer_screen/TeleEntregaNota.h"
#include "transfer_screen/TributacaoItem.h"
#include "transfer_screen/VerificacoesNFe.h"
#include "transfer_screen/ui/mrq415.h"
#include "transfer_screen/ui/mrq415_antes.h"
#include "transfer_screen/ui/mrq415_areas.h"
#include "transfer_screen/ui/mrq415_convenio.h"
#include "transfer_screen/ui/mrq415_impressao.h"
#include "transfer_screen/ui/mrq415_itens.h"
#include "transfer_screen/ui/mrq415_operacao.h"
#include "transfer_screen/ui/mrq415_parceiros.h"
#include "transfer_screen/ui/mrq415_partes.h"
#include "transfer_screen/ui/mrq415_validacao.h"

namespace {

namespace R = RegrasProcessar;
namespace Op = OperacoesNota;
namespace Entrega = RegrasEntrega;
using P = ParametroHost;

// The "stop without a message" status: a check that has already shown its own refusal returns it,
// so the run stops without showing anything twice.
const QString kNoMsg = QStringLiteral("<.NO_MSG.>");

// Only a status with text is shown; "", "<.NO_MSG.>" and "<.NO_MSG.CLOSE>" all stay silent.
bool mostravel(const QString& status) {
    return !status.isEmpty() && status != kNoMsg && status != QLatin1String("<.NO_MSG.CLOSE>");
}

}  // namespace

// Wires the posting controller to the screen: busy and SEFAZ waits, close requests, the validation
// area's checks, the lots and the result flag. It must run before any posting, because
// Lancar_Documento and the Capa/Documento accessors below dereference objetos_.Lancamento.
void TFMRQ415::Criar_LancamentoNota() {
    objetos_.Lancamento =
        std::make_unique<TLancamentoNota>(*objetos_.Transferencia, *objetos_.Produto, *objetos_.Venda,
                                          *objetos_.Compra, *objetos_.TributacaoItem, modo_);
    TTelaLancamento& t = objetos_.Lancamento->Tela;
    // Showing uses an empty text; any false closes the busy message.
    t.Processando = [](bool mostrar) {
        if (mostrar)
            Mostra_MsgProc(false, QString(), false);
        else
            Fecha_MsgProc();
    };
    t.ProcessandoTexto = [](bool mostrar, const QString& texto) {
        if (mostrar)
            Mostra_MsgProc(false, texto, false);
        else
            Fecha_MsgProc();
    };
    t.Fechar = [this] { Pedir_Fechamento(); };
    t.EsperaSefaz = [](bool mostrar, const QString& comando) {
        if (mostrar)
            Mostra_WaitSefaz(comando, QStringLiteral("Aguarde... Comunicando com a SEFAZ..."), false);
        else
            Fecha_WaitSefaz(true);
    };
    areas_->Validacao->Ligar_Checagens(t.Checagens);
    // Passed as a getter, so the controller reads objetos_.Lotes when it needs it, even if the
    // lots object is replaced after the wiring.
    objetos_.Lancamento->Lotes = [this] { return objetos_.Lotes.get(); };
    // Only a whole posting counts: Falhou and LancadoEmParte leave the flag false, so
    // ovbProcessarClick shows the posted note only for a complete one.
    t.AposTransacao = [this](TResultadoLancamento resultado) {
        processamentoConcluido_ = resultado == TResultadoLancamento::Lancado;
    };
}

// Like the accessors that follow, this forwards to the controller created by Criar_LancamentoNota.
TReg_ESTLCT1t& TFMRQ415::CapaTransferenciaLancada() {
    return objetos_.Lancamento->CapaTransferencia();
}

const TReg_ESTLCT1c& TFMRQ415::CapaCompraLancada() const {
    return objetos_.Lancamento->CapaCompra();
}

const TReg_CapaVenda& TFMRQ415::CapaVendaLancada() const {
    return objetos_.Lancamento->CapaVenda();
}

const TNotaLancada& TFMRQ415::NotaLancada() const {
    return objetos_.Lancamento->NotaLancada();
}

TDocumentoImpresso& TFMRQ415::DocumentoLancado() {
    return objetos_.Lancamento->Documento();
}

const TDocumentoImpresso& TFMRQ415::DocumentoLancado() const {
    return objetos_.Lancamento->Documento();
}

// For example, step 13 gives "*13*". Relatar_ExcecaoProcessar appends this marker to
// "ovbProcessar_" to name where the run failed.
void TFMRQ415::Marcar_Passo_Processar(int passo) {
    passoProcessar_ = QStringLiteral("*%1*").arg(passo);
}

// All three must hold: a Transferencia operation, branches shown, and automatic transfer
// configured.
bool TFMRQ415::isTransferenciaAutomatica() const {
    return estado_.Operacao() == Op::Transferencia && config_.MostrarFiliais && config_.TransfAutomatica;
}

void TFMRQ415::ovbProcessarClick() {
    // Reset before the early returns, so a return below never shows the note of an earlier run.
    processamentoConcluido_ = false;
    // The button is disabled for the whole run, so a second click during a run only gets a wait
    // message.
    if (!botoes_.ovbProcessar1->isEnabled()) {
        Mensagem(0, QStringLiteral("Em Processamento...Aguarde.."), 2, 0);
        return;
    }
    // A destination highlighted by keys and not yet taken is taken now, and the clerk sees what it
    // loaded before anything is posted to it.
    if (HelpContext(cabecalho_.BoxFilial) == 1 && !cabecalho_.BoxFilial->view()->isVisible()) {
        BoxFilialChange();
        return;
    }
    // Re-enabled only after the run and the screen's release below, whether Lancar_Documento
    // returned or threw.
    botoes_.ovbProcessar1->setEnabled(false);
    AddLogFile(QStringLiteral("Processar - Inicio"), objectName(), QString());
    passoProcessar_.clear();
    try {
        Lancar_Documento();
    } catch (const std::exception& e) {
        // A std::exception from the run is logged and shown here, and the release below still
        // runs.
        Relatar_ExcecaoProcessar(e);
    }
    AddLogFile(QStringLiteral("Processar - Finally geral"), objectName(), QString());
    Liberar_Tela_Processar();
    botoes_.ovbProcessar1->setEnabled(true);
    if (processamentoConcluido_) Mostrar_NotaLancada();
}

// Logs the error. In the three modes tested it asks for the close before the message, so the
// calling program regains control. The error key is "ovbProcessar_" plus the last step marker, for
// example "ovbProcessar_*13*".
void TFMRQ415::Relatar_ExcecaoProcessar(const std::exception& e, const QString& prefixo) {
    const QString msg = QString::fromUtf8(e.what());
    AddLogFile(QStringLiteral("Processar - Exception: ") + msg, objectName(), QString());
    if (modo_.isModo_PerdasBalancoTOV535() || modo_.isModo_SolicTransfTOV408() ||
        modo_.isModo_Wyn450_Tov471())
        Pedir_Fechamento();
    Mostra_Erro(objectName(), prefixo + msg, QStringLiteral("ovbProcessar_") + passoProcessar_, e);
}

// Shows a failing check (never "<.NO_MSG.>") and, for "stop and close", gives an unattended caller
// its control back.
void TFMRQ415::Parar_Processamento(const QString& status, const QString& titulo, int icone, bool fechar) {
    // For an unattended caller asked to close, the state's pointers are freed and the close is
    // requested before any message appears.
    if (fechar && modo_.isModo_Automatico()) {
        estado_.Free_CreatePtr();
        Pedir_Fechamento();
    }
    if (mostravel(status)) {
        if (titulo.isEmpty())
            Mensagem(0, status, icone, 0);
        else
            Mensagem_Titulo(status, icone, titulo);
    }
}

// When controls were disabled for the run, or the form carries kFormBloqueado, Bloqueia_Form is
// called with true, the saved list and the barcode edit. The list is then cleared so the next run
// starts empty.
void TFMRQ415::Liberar_Tela_Processar() {
    Fecha_MsgProc();
    if (!desabilitadosProcessar_.isEmpty() || HelpContext(this) == kFormBloqueado)
        Bloqueia_Form(this, true, desabilitadosProcessar_, linhaItem_.ovtBarra);
    desabilitadosProcessar_.clear();
}

// ---- before the transaction ----

// The checks of the run before its transaction that need the screen, as the run asks them.
void TValidacaoTela::Ligar_Checagens(TChecagensTelaLancamento& c) {
    // An empty status passes (true). Any other status is shown through the form and stops the run
    // (false).
    const auto parar = [this](const QString& status, const QString& titulo, int icone, bool fechar) {
        if (status.isEmpty()) return true;
        forma_.Parar_Processamento(status, titulo, icone, fechar);
        return false;
    };
    // Field refusals show under "Atenção" and ask an unattended caller to close. The icon is 0 in
    // print-return mode and 2 otherwise.
    const auto campos = [this, parar](const QString& status) {
        return parar(status, QStringLiteral("Atenção"), modo_.isModo_PrintNFRetornoCliente() ? 0 : 2, true);
    };
    c.DocumentoReferenciado = [this] { return a_.Checagens->Checar_DocumentoReferenciado(); };
    c.Campos = [this, campos] { return campos(forma_.Validar_Campos()); };
    c.NFe = [this, campos] { return campos(Validar_NFe()); };
    c.HomologacaoNFCe = [this] { return a_.Checagens->Checar_HomologacaoNFCe(); };
    c.NFManuscrita = [this] { return a_.Checagens->Checar_NFManuscrita(); };
    c.InfoPsico = [this, parar] {
        return parar(forma_.Process_InfoPsico(), QStringLiteral("Process_InfoPsico"), 1, true);
    };
    // Recalculates the totals and returns nothing: this step cannot stop the run.
    c.Totais = [this] { forma_.Calcular_Totais(); };
    c.InfoComplementares = [this] { return Coletar_InfoComplDigitadas(); };
    c.EmissorFiscal = [this] { return forma_.Checar_EmissorFiscal(); };
    c.Desistencia = [this] {
        // A return taken from its sale is not kept half-decided: the user starts over from the
        // operation.
        if (!a_.ParceirosVenda->isRetornoPorVenda()) return;
        estado_.Free_CreatePtr();
        forma_.ovbNovoClick(true);
        Foca_Controle(cabecalho_.BoxOpcao);
    };
    c.Entrega = [this] { return Checar_Entrega(); };
    c.CancelamentosParceiros = [this] { return a_.ParceirosVenda->Checar_CancelamentosParceiros(); };
    c.CancelamentoCartao = [this] { return a_.ParceirosVenda->Checar_CancelamentoCartao(); };
    // A release is asked only for a Transferencia with both SenhaTransferencia and
    // ControleLiberacao on. A granted release passes; a refused one shows the message without
    // closing, and parar returns false because the text is not empty.
    c.Senha = [this, parar] {
        return estado_.Operacao() != Op::Transferencia || !config_.SenhaTransferencia ||
               !config_.ControleLiberacao ||
               a_.Partes->Criar_Senha(0, QStringLiteral("Liberação para Transferência."), QString()) ||
               parar(QStringLiteral("Para finalizar a transferência é necessário informar usuário e senha"),
                     QString(), 0, false);
    };
    // An ICMS failure stops the run with a warning but does not close an unattended caller.
    c.ICMS = [this, parar] {
        QString status;
        forma_.CalcularICMS(status);
        return parar(status, QStringLiteral("Atenção"), 2, false);
    };
    // Locks the window unless it is already locked, keeping the disabled controls in
    // desabilitados_, then takes the entry snapshot once edits can no longer change it.
    c.Preparar = [this] {
        if (HelpContext(&janela_) != kFormBloqueado) Bloqueia_Form(&janela_, false, desabilitados_);
        estado_.Dados = forma_.Dados_Lancamento();
    };
}

// An NF-e is not posted blind: once the entry's fields pass, its issuer must be able to issue it, the
// pending NF-e of the branch are told and SEFAZ must be working.
QString TValidacaoTela::Validar_NFe() {
    try {
        // Unattended runs and notes that are not NF-e pass with "". An issuer refusal has already
        // shown its own message, so kNoMsg stops silently.
        if (modo_.isModo_Automatico() || !forma_.isTipoNota_NFe()) return QString();
        if (!forma_.Checar_EmissorFiscal()) return kNoMsg;
        return forma_.Checar_NFe();
    } catch (const std::exception& e) {
        Reergue(FormaErro::Prefixo, QStringLiteral("Erro em Validar_Campos "), e);
    }
}

// The complementary texts the user types for the note (the exit operations), asked once per entry
// before the confirmation; false stops the run (not confirmed, or the CFOPs could not be read).
bool TValidacaoTela::Coletar_InfoComplDigitadas() {
    // Asked once: when a text already exists, or the operation is not an exit, the step passes
    // without a dialog.
    if (!estado_.InfoComplTexto.isEmpty() || !Op::isSaida(estado_.Operacao())) return true;
    std::uint8_t tipo = 0;
    QString status;
    a_.Operacao->Get_TipoCFOP_ByFinalidade(estado_.UFDestinatario(), tipo, status);
    QStringList cfops;
    if (status.isEmpty()) {
        TClass_CFOP cfop(4);
        cfop.Carrega_ListaCFOP(TiposCFOP({tipo}), false, TTiposCFOP{}, true, false, status);
        // Reading stops at the first error. A record read with an error is still appended, but the
        // whole list is dropped by the status check below.
        for (int i = 0; status.isEmpty() && i < cfop.Get_QtdeLista(); ++i) {
            TReg_SCFCFO registro;
            cfop.Get_Lista(i, registro, status);
            cfops << QString::number(registro.CFOP);
        }
    }
    if (!status.isEmpty()) {
        forma_.Parar_Processamento(status, QString(), 0, false);
        return false;
    }
    // The CFOP codes are joined with commas, for example 5102 and 5405 give "5102,5405". The typed
    // text lands in InfoComplTexto, which the check above tests on the next run.
    return Digitar_InfoComplementares(parametros_, tipo, cfops.join(u','),
                                      forma_.Get_IndexTipoNota() == RegrasNota::NFe, estado_.InfoComplTexto);
}

// The delivery's data, for the operations that deliver (the run asks).
bool TValidacaoTela::Checar_Entrega() {
    QString status;
    // Only home delivery and carrier delivery load data; every other delivery kind passes.
    switch (forma_.Get_TipoEntrega()) {
        case Entrega::TeleEntrega:
            status = forma_.Carrega_Dados_TeleEntrega();
            break;
        case Entrega::Transportadora:
            status = forma_.Carrega_Dados_Transportadora();
            break;
        default:
            return true;
    }
    if (status.isEmpty()) return true;
    // The title names the chosen delivery, and an unattended caller is asked to close.
    forma_.Parar_Processamento(
        status, QStringLiteral("Carrega_Dados_Entrega: ") + cabecalho_.BoxEntrega->currentText(), 2, true);
    return false;
}

// ---- the transaction ----

// The issuer of the note's fiscal document, chosen once the entry's checks have passed and before
// any question or partner: a kind it cannot issue stops here, before any transaction. Whether an
// M1 note is an NF-e is read now, so that nothing after the commit has to read it.
bool TFMRQ415::Checar_EmissorFiscal() {
    // The fiscal document kind is stored in the state, where the controller reads it. An empty
    // refusal means the issuer accepts this kind for the operation and note type.
    estado_.DocumentoFiscal = Tipo_DocumentoFiscal(Get_IndexTipoNota(), isTipoNota_NFe());
    const QString recusa = objetos_.Lancamento->Checar_EmissorFiscal(estado_.DocumentoFiscal,
                                                                     estado_.Operacao(), Get_IndexTipoNota());
    if (recusa.isEmpty()) return true;
    Parar_Processamento(recusa, QString(), 2, false);
    return false;
}

// The run checks the entry (asking the screen its own checks), gathers it and posts it.
void TFMRQ415::Lancar_Documento() {
    TLancamentoNota& lancamento = *objetos_.Lancamento;
    // Stays Falhou if Lancar throws, though the rethrow below leaves the result unused in that
    // case.
    TResultadoLancamento resultado = TResultadoLancamento::Falhou;
    try {
        estado_.Dados.Tela = objectName();
        resultado = lancamento.Lancar(estado_);
    } catch (...) {
        // Nothing of the note was committed: the run's exception handler reports it at its step.
        if (!lancamento.Passo().isEmpty()) passoProcessar_ = lancamento.Passo();
        throw;
    }
    // The controller's last step replaces the screen's marker only when it has one, so error keys
    // name the controller's step.
    if (!lancamento.Passo().isEmpty()) passoProcessar_ = lancamento.Passo();
    switch (resultado) {
        case TResultadoLancamento::Lancado:
            Depois_Commit(true);
            return;
        case TResultadoLancamento::Falhou:
            Mostrar_Falha(lancamento.Falha());
            return;
        // A partial commit: a stored exception is rethrown only to report it through the same path
        // as other run errors. The part message always follows, and the screen still moves on.
        case TResultadoLancamento::LancadoEmParte: {
            const TFalhaLancamento& falha = lancamento.Falha();
            if (falha.Excecao) {
                try {
                    std::rethrow_exception(falha.Excecao);
                } catch (const std::exception& e) {
                    Relatar_ExcecaoProcessar(e);
                }
            } else {
                Mostrar_Falha(falha);
            }
            Mensagem(0, falha.MensagemParte, 2, 0);
            // What was committed cannot be posted again: the screen moves on to a new entry.
            Depois_Commit(false);
            return;
        }
    }
}

// A step's failure as the step asks for it, once the transaction has ended.
void TFMRQ415::Mostrar_Falha(const TFalhaLancamento& falha) {
    // The busy message is closed before any message box opens over it.
    Fecha_MsgProc();
    // A plain failure is shown by Parar_Processamento. An application failure passes kNoMsg there,
    // so only the unattended close happens, and its text goes to Mensagem_Aplicacao.
    if (!falha.Aplicacao) {
        Parar_Processamento(falha.Status, falha.Titulo, falha.Icone, falha.Fechar);
        return;
    }
    Parar_Processamento(kNoMsg, QString(), falha.Icone, falha.Fechar);
    if (mostravel(falha.Status)) Mensagem_Aplicacao(falha.Status, falha.Icone, 0);
}

// After the commit: the mirror of the destination's entry and printing for a note committed whole,
// the result kept for the host and a new entry (or the close of the unattended modes). The note
// is posted whatever fails here: the failure is reported as such, and the lines go, so that the
// same note cannot be posted twice.
void TFMRQ415::Depois_Commit(bool completo) {
    AddLogFile(QStringLiteral("Processar - Pós finally"), objectName(), QString());
    // A supervisor's release of an older lot served the note just posted.
    estado_.LiberouLoteAntigo = false;
    const QString posterior =
        QStringLiteral("A nota foi gravada, porém houve uma falha depois da gravação: ");
    const int operacao = estado_.Operacao();
    try {
        // The destination's entry key is read from the controller, and its Nota decides, together
        // with the operation and modes, whether the mirror is offered.
        const TReg_ChaveCompra entrada = objetos_.Lancamento->EntradaDestino();
        if (R::Pergunta_Espelho(operacao, isTransferenciaAutomatica(), modo_.isModo_PrintNFRetornoCliente(),
                                completo, entrada.Nota))
            Espelho_EntradaDestino(entrada);
        Marcar_Passo_Processar(13);
        // A silo pending is counted only for a complete note; 0 means nothing is sent.
        estado_.PendenciaSilo = completo ? areas_->Impressao->Pendencia_Silo() : 0;
        if (estado_.PendenciaSilo != 0) areas_->Impressao->EnviarPendencia();
        if (completo && R::Imprime(operacao)) Imprimir_Documento();
    } catch (const std::exception& e) {
        // Failures after the commit carry the prefix "A nota foi gravada, porém...", so the clerk
        // knows the note exists even though this step failed.
        Relatar_ExcecaoProcessar(e, posterior);
    }
    Marcar_Passo_Processar(14);
    // The result names what the run committed (TLancamentoNota wrote it at the commit).
    const TResultadoModulo postado = Resultado_Modulo();
    Marcar_Passo_Processar(15);
    // These two modes close right away, with no new entry and no restore of the result.
    if (modo_.isModo_Wyn450_Tov471() || modo_.isModo_PrintNFRetornoClienteMRQ600()) {
        Pedir_Fechamento();
        return;
    }
    Liberar_Tela_Processar();
    // The state's pointers are freed before the new entry so that ovbNovoClick starts from a
    // cleared state.
    estado_.Free_CreatePtr();
    try {
        ovbNovoClick(true);
    } catch (const std::exception& e) {
        Relatar_ExcecaoProcessar(e, posterior);
    }
    // The new entry starts clean but the host still learns what was posted when the screen closes.
    TResultadoModulo& resultado = Resultado_Modulo();
    resultado.Lancado = postado.Lancado;
    resultado.DocumentoLancado = postado.DocumentoLancado;
    resultado.ArquivoServidos = postado.ArquivoServidos;
    // A count's losses note closes the screen once it is posted and its lines are gone; asked
    // earlier, the close would meet the posted lines and ask whether to drop them.
    if (modo_.isModo_Automatico() || modo_.isModo_PerdasBalancoTOV535()) Pedir_Fechamento();
}

// ---- the entry as the run reads it ----

TDadosLancamento TFMRQ415::Dados_Lancamento() {
    // The snapshot the controller posts from, taken by the Preparar check after the window is
    // locked.
    TDadosLancamento d;
    d.Entrada = Entrada_Venda();
    d.Tela = objectName();
    d.Parametros = parametros_;
    d.UsuarioLogado = ParametrosHost::UsuarioLogado();
    Dados_Automatica(d);
    d.TipoEntrega = Get_TipoEntrega();
    d.TextoEntrega = cabecalho_.BoxEntrega->currentText();
    d.NomeClienteTela = paginas_.ovtNomeCliente->text();
    // True only when the operation box text equals the transfer text known to TeleEntregaNota.
    d.TeleEntregaTransferencia = cabecalho_.BoxOpcao->currentText() == TeleEntregaNota::kTextoTransferencia;
    d.Nota = Nota_Tela();
    d.RetornoPorVenda = areas_->ParceirosVenda->isRetornoPorVenda();
    // Partner sale data is gathered only for customer returns.
    if (d.Entrada.Operacao == Op::RetornoCliente)
        d.Parceiros = areas_->ParceirosVenda->Dados_VendaParceiros();
    return d;
}

// What the folders above read of the note besides its postings.
TNotaLancada TFMRQ415::Nota_Tela() {
    TNotaLancada n;
    n.Operacao = estado_.Operacao();
    n.TextoOperacao = cabecalho_.BoxOpcao->currentText();
    // Page 0 is the customer page, named from the state. Any other page takes the supplier name
    // edit.
    n.NomeParte = paginas_.BookOperacao->currentIndex() == 0 ? estado_.Cliente.Nome
                                                             : paginas_.ovtNomeFornecedor->text();
    n.UFDestino = estado_.UFDestinatario();
    n.InfoComplDigitadas = estado_.InfoComplTexto;
    areas_->Checagens->Preencher_DocumentoReferenciado(n);
    areas_->ConvenioEntregue->Preencher_NotaConvenio(n);
    return n;
}

// 1 when the note moves stock. A box the operation hides keeps its tick (only a new note clears
// it), so a tick given under another operation never holds back the stock of this one.
int TFMRQ415::Get_MovimentaEstoque() const {
    // A ticked box counts only while it is visible. A visible ticked box gives 0, and print-return
    // MRQ600 mode always gives 0; otherwise the result is 1.
    const bool naoMovimenta =
        !cabecalho_.chNaoMovEstoque->isHidden() && cabecalho_.chNaoMovEstoque->isChecked();
    return naoMovimenta || modo_.isModo_PrintNFRetornoClienteMRQ600() ? 0 : 1;
}

TEntradaNota TFMRQ415::Entrada_Nota() const {
    TEntradaNota e;
    e.Operacao = estado_.Operacao();
    // Get_IndexTipoNota is not const, hence the cast inside this const method.
    e.TipoNota = const_cast<TFMRQ415*>(this)->Get_IndexTipoNota();
    e.Serie = estado_.SerieNota;
    e.SerieManuscrita = estado_.NumeroManuscrito > 0;
    e.NumeroManuscrito = estado_.NumeroManuscrito;
    e.FilialLogada = parametros_.filial;
    e.FilialFisica = ParametrosHost::Texto(P::FilialFisica);
    // 0 when the branch box is hidden, meaning the note has no destination branch.
    e.FilialDestino =
        cabecalho_.BoxFilial->isVisible() ? Decode_FGFromStr(cabecalho_.BoxFilial->currentText()) : 0;
    e.UF = config_.UF;
    TReg_CARVEN vendedor;
    objetos_.Vendedor->Get_Registro(vendedor);
    e.Vendedor = vendedor.Codigo.toInt();
    // An agreement note's recipient is the agreement itself.
    e.Empresa =
        e.Operacao == OperacoesNota::NotaConvenio ? estado_.Convenio.Codigo : estado_.Cliente.Convenio;
    e.Cliente = estado_.Cliente.Codigo;
    e.DataHora = estado_.DataHoraLancamento;
    e.Hora = estado_.HoraLancamento;
    e.CFOPCaixa = TTributacaoItem::Get_CFOPItem_Selecionado(estado_.CFOPItem);
    // Scans the items from last to first and keeps the first positive tax CFOP found. For example,
    // with three items where only the first has CFOP 5102, CFOPItens becomes 5102.
    for (int i = estado_.QtdeItens() - 1; i >= 0 && e.CFOPItens <= 0; --i) {
        const TProdutos_Dig& item = estado_.Item(i);
        if (item.NotaImposto && item.NotaImposto->CFOP) e.CFOPItens = item.NotaImposto->CFOP->lct_cfop_lcto;
    }
    e.ValorNota = objetos_.Cadeia->Get_ValorTotalNota(Valores_Digitados());
    e.ValorFrete = Get_ValorFrete();
    const int entrega = Get_TipoEntrega();
    // The carrier's freight account applies only to carrier delivery, and 5 otherwise. No delivery
    // or no choice forces 5 again. For any other delivery, including carrier, an editable freight
    // field overrides it with the chosen modality.
    e.TipoFrete =
        entrega == Entrega::Transportadora ? static_cast<std::uint8_t>(estado_.Transportadora.ContaFrete) : 5;
    if (entrega == Entrega::Nenhuma || entrega == Entrega::SemEscolha)
        e.TipoFrete = 5;
    else if (!cabecalho_.ovtVlrFrete->isReadOnly())
        e.TipoFrete = static_cast<std::uint8_t>(Get_IndexModalidadeFrete());
    e.Usuario = Win1252::decode(parametros_.usuario.bytes());
    e.Solicitante = cabecalho_.ovtSolicitante->text();
    e.TextoOperacao = cabecalho_.BoxOpcao->currentText();
    e.Aplicacao = objectName();
    e.MovimentaEstoque = Get_MovimentaEstoque() == 1;
    e.PaginaParte = paginas_.BookOperacao->currentIndex();
    e.Fornecedor = estado_.CodigoFornecedor;
    TReg_CPACDF fornecedor;
    objetos_.Fornecedor->Get_Registro(fornecedor);
    // Page 0 builds the customer party with the company code chosen above; other pages use the
    // supplier record loaded in objetos_.Fornecedor.
    e.ParteRegistro = e.PaginaParte == 0
                          ? ParteRegistro_Cliente(e.Empresa, estado_.Cliente, estado_.NomePacienteEntregue)
                          : ParteRegistro_Fornecedor(fornecedor);
    e.RegistroPsico = config_.ExigirConferencia;
    e.Farmaceutico = estado_.Farmaceutico;
    return e;
}

// ---- Validar_Campos ----

QString TFMRQ415::Validar_Campos() {
    try {
        const int operacao = estado_.Operacao();
        // An empty item list puts the focus on the barcode edit so the clerk can scan.
        if (estado_.Itens().Vazia()) {
            Foca_Controle(linhaItem_.ovtBarra);
            return QStringLiteral("Para processar, será necessário informar pelo menos 1 item");
        }
        // A limit of 0 or less means no limit. For example, with a limit of 20 and 25 items the
        // note is refused, naming 25 and 20, unless IgnorarLimiteEstrutura is on.
        const int limite = Get_LimiteItensImpressao();
        if (limite > 0 && estado_.QtdeItens() > limite && !ParametrosHost::Ligado(P::IgnorarLimiteEstrutura))
            return QStringLiteral(
                       "Esta Nota Fiscal contém %1 itens, porém a estrutura de impressão suporta, no máximo, "
                       "%2 "
                       "item(ns).\r\rPara resolver, remova alguns itens da nota ou revise as configurações "
                       "da "
                       "estrutura de impressão")
                .arg(estado_.QtdeItens())
                .arg(limite);
        const int tipoNota = Get_IndexTipoNota();
        // Only M1 and NF-e notes: transfers need a valid CNPJ, and these exits need a CPF or CNPJ
        // unless the customer's UF is "EX".
        if (tipoNota == RegrasNota::M1 || tipoNota == RegrasNota::NFe) {
            const bool transf = operacao == Op::Transferencia || operacao == Op::TransferenciaImobilizado;
            if (transf && !TClass_CNPJ_CPF::Valida_CNPJ(estado_.Cliente.CPFCNPJ))
                return QStringLiteral(
                    "Caro usuário,\r\rA emissão de Nota Modelo Único somente é permitida para clientes do "
                    "tipo "
                    "Pessoa Jurídica. Configure corretamente o CNPJ no cadastro do cliente para realizar "
                    "esta "
                    "operação");
            if ((operacao == Op::SaidasNaoEspecificadas || operacao == Op::SaidasFidelidade ||
                 operacao == Op::RetornoCliente) &&
                estado_.Cliente.CPFCNPJ.trimmed().isEmpty() &&
                estado_.Cliente.UF.toUpper() != QLatin1String("EX"))
                return QStringLiteral(
                    "Caro usuário,\r\rConfigure corretamente o CNPJ ou CPF no cadastro do cliente para "
                    "realizar "
                    "esta operação");
        }
        if (R::Sem_Direito(operacao, acesso_.flags, modo_.isModo_PrintNFRetornoCliente(),
                           modo_.isModo_SolicTransfTOV408()))
            return R::Mensagem_SemDireito(operacao, acesso_.flags, Win1252::decode(acesso_.texto1.bytes()),
                                          Win1252::decode(acesso_.texto2.bytes()));
        // The posting time is set here, on every run of the checks, from the logged branch's
        // clock; the hour text comes from a second call.
        estado_.DataHoraLancamento = H_D_S(2, parametros_.filial, 0);
        estado_.HoraLancamento = DateUtil::textoHora(H_D_S(2, parametros_.filial, 1).time());
        // The first refusal wins, in this order: destination, fixed-asset CFOP, party.
        QString st = areas_->Validacao->Validar_Destino();
        if (st.isEmpty()) st = areas_->Validacao->Validar_CFOPImobilizado();
        if (st.isEmpty()) st = areas_->Validacao->Validar_Parte();
        if (!st.isEmpty()) return st;
        const QString escolhida =
            cabecalho_.BoxSerie->count() > 0 ? cabecalho_.BoxSerie->currentText() : QString();
        // The series is decided from the operation, the host's series-in-key setting and the
        // chosen series, or "" when the series box is empty.
        estado_.SerieNota = R::Serie_Nota(operacao, ParametrosHost::SerieNaChave(), escolhida);
        return QString();
    } catch (const std::exception& e) {
        Reergue(FormaErro::Prefixo, QStringLiteral("Erro em Validar_Campos "), e);
    }
}

// An NF-e is not posted blind: the pending NF-e of the branch are told and SEFAZ must be working.
QString TFMRQ415::Checar_NFe() {
    VerificacoesNFe::TEsperaSefaz tela;
    QStringList desabilitados;
    // Showing locks the form and opens the SEFAZ wait; hiding closes it and unlocks, with the
    // focus on the barcode edit. `desabilitados` carries the list between the two calls and lives
    // as long as this check.
    tela.Espera = [this, &desabilitados](bool mostrar, const QString& comando, const QString& texto) {
        if (mostrar) {
            Bloqueia_Form(this, false, desabilitados);
            Mostra_WaitSefaz(comando, texto, false);
            return;
        }
        Fecha_WaitSefaz(true);
        Bloqueia_Form(this, true, desabilitados, linhaItem_.ovtBarra);
    };
    return VerificacoesNFe::Checar_AntesLancamento(parametros_.filial, tela);
}

QString TValidacaoTela::Validar_Destino() {
    const int operacao = estado_.Operacao();
    // Only transfers with the branch box visible are checked.
    if ((operacao != Op::Transferencia && operacao != Op::TransferenciaImobilizado) ||
        !cabecalho_.BoxFilial->isVisible())
        return QString();
    // Index 0 holds no branch, so it counts as no choice.
    if (cabecalho_.BoxFilial->currentIndex() < 1) {
        Foca_Controle(cabecalho_.BoxFilial);
        return QStringLiteral("Selecione a filial que será receptora desta transferência.");
    }
    if (Decode_FGFromStr(cabecalho_.BoxFilial->currentText()) == parametros_.filial) {
        Foca_Controle(cabecalho_.BoxFilial);
        return QStringLiteral("Filial receptora desta transferência deve ser diferente da logada.");
    }
    return config_.ChecarBaseCNPJ ? forma_.Validar_BaseCNPJ_FilialDestino() : QString();
}

QString TValidacaoTela::Validar_CFOPImobilizado() {
    const int operacao = estado_.Operacao();
    // Runs for fixed-asset transfers, and for unspecified exits that hold at least one fixed-asset
    // item.
    if (operacao != Op::TransferenciaImobilizado &&
        !(operacao == Op::SaidasNaoEspecificadas && estado_.Itens().QtdeImobilizados() > 0))
        return QString();
    const QString curta = QStringLiteral(
        "Para itens cujo Grupo Principal do Tipo de Produto é \"Imobilizados\", deve-se utilizar um "
        "CFOP parametrizado como Ativo Imobilizado.");
    const QString longa =
        curta + QStringLiteral(" Para cadastrar, acesse o KEL413 - Configuração Tributária > CFOP.");
    const int cfop = forma_.Get_CFOPItem_Selecionado();
    if (cfop == 0) {
        Foca_Controle(linhaItem_.BoxCFOPItem);
        return longa;
    }
    std::uint8_t tipo = 0;
    QString st;
    a_.Operacao->Get_TipoCFOP_ByFinalidade(estado_.UFDestinatario(), tipo, st);
    if (!st.isEmpty()) return st;
    TClass_CFOP leitura(4);
    // The selected CFOP is read as the type of the current finalidade; a read error is returned as
    // the refusal.
    leitura.Consultar(cfop, static_cast<TTipoCFOP>(tipo), st);
    if (!st.isEmpty()) return st;
    TReg_SCFCFO registro;
    leitura.Get_Registro(registro);
    if (registro.Imobilizado) return QString();
    Foca_Controle(linhaItem_.BoxCFOPItem);
    // The short text is used when the item taxation reports CFOPImobilizado(), otherwise the
    // longer text with the registration hint.
    return objetos_.TributacaoItem->CFOPImobilizado() ? curta : longa;
}

QString TValidacaoTela::Validar_Parte() {
    // Page 0 is the customer, 1 the supplier and 3 the agreement; any other page passes.
    switch (paginas_.BookOperacao->currentIndex()) {
        case 0: {
            if (estado_.Cliente.Matricula.trimmed().isEmpty()) {
                Foca_Controle(paginas_.ovtMatricula);
                return QStringLiteral("Falta informar uma matricula válida");
            }
            TReg_CARVEN vendedor;
            objetos_.Vendedor->Get_Registro(vendedor);
            if (vendedor.Codigo.trimmed().isEmpty()) {
                Foca_Controle(paginas_.ovtVendedor);
                return QStringLiteral("Falta informar um vendedor válido");
            }
            if (vendedor.Codigo.toInt() < 0 || paginas_.ovtVendedor->text().trimmed().isEmpty()) {
                Foca_Controle(paginas_.ovtVendedor);
                return QStringLiteral("Falta informar um vendedor");
            }
            // The loaded seller must equal both the edit and the state's code; a mismatch means
            // the edit changed without its Enter step.
            if (vendedor.Codigo != paginas_.ovtVendedor->text().trimmed() ||
                vendedor.Codigo != estado_.CodigoVendedor) {
                Foca_Controle(paginas_.ovtVendedor);
                return QStringLiteral("Será necessário informar qual o Vendedor que esta Efetuando a ") +
                       cabecalho_.LblCaption->text();
            }
            return QString();
        }
        case 1:
        case 3: {
            const bool fornecedor = paginas_.BookOperacao->currentIndex() == 1;
            QLineEdit* campo = fornecedor ? paginas_.ovtFornecedor : paginas_.ovtCodConvenio;
            QString& inicial = fornecedor ? estado_.CodigoFornecedor : estado_.Convenio.Codigo;
            // For example, state "120" and edit "125" refuse with "Código atual: 125 difere de
            // entrada inicial 120".
            if (inicial.trimmed() != campo->text().trimmed()) {
                Foca_Controle(fornecedor ? paginas_.ovtFornecedor : paginas_.ovtCodConvenio);
                return QStringLiteral(
                           "Código atual: %1 difere de entrada inicial %2 - Evite a utilização da tecla "
                           "<TAB>, use <ENTER>")
                    .arg(campo->text().trimmed(), inicial.trimmed());
            }
            // Written through the reference, so the state keeps the trimmed code.
            inicial = campo->text().trimmed();
            QString st;
            if (fornecedor)
                a_.Partes->Hit_Fornecedor(inicial, st);
            else
                a_.Partes->Hit_Convenio(inicial, st);
            // "<.EOF.>" from the lookup is turned into a "not found or inactive" text for the
            // page's party.
            if (st == QLatin1String("<.EOF.>"))
                st = fornecedor ? QStringLiteral("Fornecedor não localizado ou inativo. ")
                                : QStringLiteral("Convênio não localizado ou inativo. ");
            if (!st.isEmpty()) {
                Foca_Controle(fornecedor ? paginas_.ovtFornecedor : paginas_.ovtCodConvenio);
                return st;
            }
            // A visible CFOP box with no entries, or with no selection, refuses. The focus goes to
            // the supplier edit on both pages.
            if (linhaItem_.BoxCFOPItem->isVisible() &&
                (linhaItem_.BoxCFOPItem->count() == 0 || linhaItem_.BoxCFOPItem->currentIndex() < 0)) {
                Foca_Controle(paginas_.ovtFornecedor);
                return linhaItem_.BoxCFOPItem->count() == 0
                           ? QStringLiteral("Não existe[m] CFOP[s] configurada[s] no sistema.")
                           : QStringLiteral("Selecione uma CFOP para prosseguir.");
            }
            return QString();
        }
        default:
            return QString();
    }
}
