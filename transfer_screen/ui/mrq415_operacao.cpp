// Operation choice, layout of the operation, note type and series.
#include "transfer_screen/ui/mrq415_operacao.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

#include "controls/ui/CurrencyEdit.h"
#include "controls/ui/MMButton.h"
#include "controls/ui/UtilForm.h"
#include "documents/OperacoesNota.h"
#include "documents/RegrasNota.h"
#include "framework/IniFile.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL_Certificado.h"
#include "framework/UtilDLL_Mensagem.h"
#include "masterdata/uClass_Filial.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Patrimonio.h"
#include "transfer_screen/ResultadoModulo.h"
#include "transfer_screen/ServicosLancamento.h"
#include "transfer_screen/VerificacoesNFe.h"
#include "transfer_screen/ui/FitaDetalheView.h"
#include "transfer_screen/ui/mrq415.h"
#include "transfer_screen/ui/mrq415_areas.h"
#include "transfer_screen/ui/mrq415_entrega.h"
#include "transfer_screen/ui/mrq415_partes.h"

namespace {

using P = ParametroHost;
namespace Op = OperacoesNota;
namespace Nota = RegrasNota;

}  // namespace

int TOperacaoTela::GetFinalidadePrograma() {
    // The operation is found from the combo's visible text. A text that Op::Valida rejects throws
    // an Exception that quotes the text.
    const int operacao = Op::Get_FinalidadeByTexto(cabecalho_.BoxOpcao->currentText());
    if (!Op::Valida(operacao))
        throw Exception(QStringLiteral("GetFinalidadePrograma: não foi possível obter opção para \"%1\"")
                            .arg(cabecalho_.BoxOpcao->currentText()));
    return operacao;
}

void TFMRQ415::SetFinalidadePrograma(int operacao) {
    const int indice = cabecalho_.BoxOpcao->findText(Op::Texto(operacao), Qt::MatchExactly);
    // An operation whose text is not in the combo throws and leaves the choice unchanged.
    if (indice < 0)
        throw Exception(QStringLiteral("SetFinalidadePrograma: não foi possível atribuir opção para \"%1\"")
                            .arg(Op::Texto(operacao)));
    cabecalho_.BoxOpcao->setCurrentIndex(indice);
    // The explicit call runs the change handling even when the index was already current; in that
    // case setCurrentIndex emits nothing.
    BoxOpcaoChange();
}

void TFMRQ415::BoxOpcaoChange() {
    // Reset before anything reads it; Ajustar_LayoutFinalidade passes it to
    // Op::Mostra_NaoMovEstoque.
    estado_.RetornoSemVenda = false;
    Show_BoxCFOPItem(false);
    const QString pergunta = estado_.Pergunta_TrocaOperacao();
    // When the state asks for confirmation, any answer but 'S' restores the previous index and
    // returns before any state or layout changes.
    if (!pergunta.isEmpty() && Pergunta(pergunta, QStringLiteral("Processo Iniciado"), false) != 'S') {
        cabecalho_.BoxOpcao->setCurrentIndex(estado_.PosicaoAnterior());
        return;
    }
    // The previous position is saved only after the change is accepted, so a later refusal returns
    // to this operation.
    estado_.SetPosicaoAnterior(cabecalho_.BoxOpcao->currentIndex());
    const int operacao = areas_->Operacao->GetFinalidadePrograma();
    estado_.SetOperacao(operacao);
    Criar_TributacaoLancamento();
    // An empty caption leaves the title as it was.
    if (!Op::Caption(operacao).isEmpty()) cabecalho_.LblCaption->setText(Op::Caption(operacao));
    paginas_.BookOperacao->setCurrentIndex(Op::Pagina(operacao));
    areas_->Operacao->Limpar_CamposTag3(false);
    areas_->Operacao->Ajustar_LayoutFinalidade(operacao);
    areas_->Operacao->Show_CustoTransferencia();

    const bool solicitante = Op::Mostra_Solicitante(operacao);
    cabecalho_.ovtSolicitante->setVisible(solicitante);
    cabecalho_.lblSolicitante->setVisible(solicitante);
    // The branch combo shows only when the requester does, the combo has items, and
    // config_.MostrarFiliais is set.
    const bool filial = solicitante && cabecalho_.BoxFilial->count() > 0 && config_.MostrarFiliais;
    cabecalho_.BoxFilial->setVisible(filial);
    cabecalho_.lblfg->setVisible(filial);
    // Without a requester, delivery moves up into its place (y 124 for the box, 108 for its
    // caption). This comes after the layout pass at 712, so it overrides the y that pass set.
    if (!solicitante) {
        cabecalho_.BoxEntrega->move(cabecalho_.BoxEntrega->x(), cabecalho_.ovtSolicitante->y());
        cabecalho_.lblEntrega->move(cabecalho_.lblEntrega->x(), cabecalho_.lblSolicitante->y());
    }
    const bool desconto = Op::Mostra_DescontoLiquido(operacao);
    for (QWidget* w : {static_cast<QWidget*>(totais_.lblDesconto), static_cast<QWidget*>(totais_.ovtDesconto),
                       static_cast<QWidget*>(totais_.lblLiquido), static_cast<QWidget*>(totais_.ovtLiquido)})
        w->setVisible(desconto);
    // The discount can be typed only when it is shown and the screen is not in the
    // convention-print mode. Its focus policy follows read-only so a locked field takes no Tab
    // stop.
    totais_.ovtDesconto->setReadOnly(!desconto || modo_.isModo_PrintNFConvenio());
    totais_.ovtDesconto->setFocusPolicy(totais_.ovtDesconto->isReadOnly() ? Qt::NoFocus : Qt::StrongFocus);
    totais_.ovtDesconto->SetValue(Currency());
    totais_.ovtLiquido->setReadOnly(true);
    totais_.lblBruto->setText(QStringLiteral("Total"));
    totais_.ovtBruto->setReadOnly(true);

    // Carregar_Certificado fills the note-type list before Carregar_Series reads the type. The
    // type box is then hidden and disabled, but its current text still drives Get_IndexTipoNota.
    areas_->Operacao->Carregar_Certificado();
    cabecalho_.lblTipoNota->hide();
    cabecalho_.BoxTipoNota->hide();
    cabecalho_.BoxTipoNota->setEnabled(false);
    areas_->Entrega->Carregar_BoxEntrega();
    cabecalho_.BoxEntrega->setVisible(Op::Mostra_Entrega(operacao));
    cabecalho_.lblEntrega->setVisible(Op::Mostra_Entrega(operacao));
    areas_->Entrega->BoxEntregaChange();
    // Only the first operation change of the form's life passes true, so only then does a missing
    // series show its message and lock the Tag-3 fields.
    areas_->Operacao->Carregar_Series(primeiraSerie_);
    primeiraSerie_ = false;
    estado_.SeriePendente = false;
    linhaItem_.ViewProdutos->clear();
    ovbNovoClick(false);
    // Runs last because it may call SetFinalidadePrograma(Op::Transferencia), which runs this
    // whole handler again.
    areas_->Operacao->Aplicar_ParteOperacao(operacao);
}

// What the chosen operation does besides the common steps; hand-overs end on operation 0.
void TOperacaoTela::Aplicar_ParteOperacao(int operacao) {
    paginas_.lblFornecedor->setText(operacao == Op::SaidasPerdas ? QStringLiteral("    Destino")
                                                                 : QStringLiteral("Fornecedor"));
    // The sibling module gets a copy with both reserved fields zeroed, so parametros_ itself is
    // never changed.
    TReg_ParametrosModulo copia = parametros_;
    copia.reservado1 = 0;
    copia.reservado2 = 0;
    QString status;
    switch (operacao) {
        case Op::SaidasPerdas:
            a_.Partes->Preparar_FornecedorPerdas();
            break;
        case Op::SaidaUsoConsumo:
            copia.modo.set("SAIDA_USO_CONSUMO");
            copia.argumento.set("0");
            // Whether or not the other program may be called, the screen always returns to
            // transfer. That nested change sets the focus, so this path returns before
            // Focar_AposTroca.
            if (forma_.Pode_ChamarOutroPrograma())
                a_.Partes->Chamar_ModuloIrmao(QStringLiteral("nix427dp"), copia);
            forma_.SetFinalidadePrograma(Op::Transferencia);
            return;
        case Op::BaixaImobilizado:
            // CanUseImobilizado fills status only when fixed assets cannot be used. Any text is
            // shown and ends the choice.
            TClass_Patrimonio::CanUseImobilizado(status);
            if (!status.isEmpty()) {
                Mensagem(0, status, 0, 0);
                forma_.SetFinalidadePrograma(Op::Transferencia);
                return;
            }
            copia.modo.set(QByteArray());
            copia.argumento.set(QByteArray());
            if (forma_.Pode_ChamarOutroPrograma())
                a_.Partes->Chamar_ModuloIrmao(QStringLiteral("nix427gp"), copia);
            forma_.SetFinalidadePrograma(Op::Transferencia);
            return;
        case Op::RetornoCliente:
        case Op::RetornoClienteAvulso:
            forma_.Show_BoxCFOPItem(false);
            a_.Partes->Processar_RetornoCliente(operacao);
            // Processar_RetornoCliente may switch the operation. The layout is redone for whatever
            // estado_ now holds, and focus is left to that other change when it differs.
            Ajustar_LayoutFinalidade(estado_.Operacao());
            if (estado_.Operacao() != operacao) return;
            break;
        case Op::TransferenciaImobilizado:
            TClass_Patrimonio::CanUseImobilizado(status);
            if (!status.isEmpty()) {
                Mensagem(0, status, 0, 0);
                forma_.SetFinalidadePrograma(Op::Transferencia);
                return;
            }
            if (config_.TransfAutomatica)
                Mensagem(0,
                         QStringLiteral("A transferência de itens imobilizados não é realizada de maneira "
                                        "automática, sendo necessário lançar a entrada manualmente na filial "
                                        "destino."),
                         0, 0);
            break;
        case Op::HomologacaoNFe:
        case Op::HomologacaoSAT: {
            forma_.Show_BoxCFOPItem(false);
            bool parar = false;
            // Preparar_Homologacao clears parar only when every check passed; otherwise it has
            // already switched back to transfer.
            Preparar_Homologacao(operacao, parar);
            if (parar) return;
            break;
        }
        case Op::HomologacaoNFCe:
            forma_.Show_BoxCFOPItem(false);
            break;
        default:
            break;
    }
    Focar_AposTroca(operacao);
}

// Where the entry goes on once the operation is chosen.
void TOperacaoTela::Focar_AposTroca(int operacao) {
    // Op::Foco_AposTroca picks the target from the operation, whether the branch combo is visible,
    // and whether the operation combo can take focus. Any other answer focuses the operation
    // combo.
    switch (Op::Foco_AposTroca(operacao, cabecalho_.BoxFilial->isVisible(),
                               cabecalho_.BoxOpcao->isEnabled() && cabecalho_.BoxOpcao->isVisible())) {
        case Op::Foco::ovtMatricula:
            paginas_.ovtMatricula->setFocus();
            break;
        case Op::Foco::ovtBarra:
            linhaItem_.ovtBarra->setFocus();
            break;
        case Op::Foco::BoxFilial:
            cabecalho_.BoxFilial->setFocus();
            break;
        case Op::Foco::BoxSerie:
            cabecalho_.BoxSerie->setFocus();
            break;
        default:
            cabecalho_.BoxOpcao->setFocus();
            break;
    }
    // For losses, a filled destination and a chosen CFOP override the choice above and send focus
    // to the barcode.
    if (operacao == Op::SaidasPerdas && !paginas_.ovtFornecedor->text().isEmpty() &&
        linhaItem_.BoxCFOPItem->currentIndex() >= 0)
        linhaItem_.ovtBarra->setFocus();
}

// The branch as its own customer: the customer register must hold it, in the branch's city.
void TOperacaoTela::Preparar_Homologacao(int operacao, bool& parar) {
    // Set first, so each early return below leaves the caller told to stop. It is cleared only at
    // the end.
    parar = true;
    const auto& clientes = Servicos_Lancamento().Clientes;
    if (!clientes) {
        Mostrar_NaoDisponivel(QStringLiteral("A filial como seu próprio cliente (cadastro de clientes)"));
        forma_.SetFinalidadePrograma(Op::Transferencia);
        return;
    }
    TReg_SCFEMP filial;
    // The branch's record supplies the city used to find the customer that stands for the branch.
    filial_->Get_Registro(filial);
    const TClienteFilial cliente =
        clientes->DaFilial(ParametrosHost::Texto(P::CNPJFilial), filial.Cod_Cidade);
    QString aviso;
    if (!cliente.Encontrado)
        aviso = QStringLiteral(
            "Esta filial não possui em seu cadastro de clientes a própria filial cadastrada, para este "
            "processo será "
            "necessário que seja criado um cadastro de cliente com os dados da filial, idêntico ao "
            "encontrado no "
            "cadastro de filiais.");
    else if (cliente.CidadeDiferente)
        aviso = QStringLiteral(
            "O cliente cadastrado para esta filial, está com a cidade configurada incompativel com a cidade "
            "da "
            "filial. Verifique.");
    if (!aviso.isEmpty()) {
        Mensagem(0, aviso, 1, 0);
        forma_.SetFinalidadePrograma(Op::Transferencia);
        return;
    }
    // The customer code is locked and painted like a button so the branch customer cannot be typed
    // over.
    paginas_.ovtMatricula->setReadOnly(true);
    paginas_.ovtMatricula->setStyleSheet(QStringLiteral("background-color: palette(button);"));
    paginas_.ovtMatricula->setText(cliente.Matricula);
    // The branch becomes the note's customer: without it the run would refuse the entry.
    QString status;
    if (!a_.Partes->Hit_Cliente(0, cliente.Matricula.toLongLong(), true, status)) {
        if (!status.trimmed().isEmpty()) Mensagem(0, status, 1, 0);
        forma_.SetFinalidadePrograma(Op::Transferencia);
        return;
    }
    // SAT also needs this terminal's register and printer. A register of "0" or a blank printer
    // ends the choice with the setup message.
    if (operacao == Op::HomologacaoSAT &&
        (ParametrosHost::Texto(P::CaixaTerminal).trimmed() == QLatin1String("0") ||
         ParametrosHost::Texto(P::ImpressoraTermica).trimmed().isEmpty())) {
        Mensagem(0,
                 QStringLiteral(
                     "Não foram encontradas as configurações de Caixa e Impressora para este terminal.\r"
                     "Favor acessar Parâmetros > Impressoras Térmicas e realize a configuração."),
                 0, 0);
        forma_.SetFinalidadePrograma(Op::Transferencia);
        return;
    }
    a_.Partes->Show_InfoCliente_(status);
    estado_.Definir_UFDestinatario(cliente.UF);
    SetHelpContext(paginas_.ovtMatricula, 0);
    parar = false;
}

void TOperacaoTela::Mostrar_NaoDisponivel(const QString& funcao) {
    Mensagem(0, Mensagem_NaoDisponivel(funcao), 1, 0);
}

void TOperacaoTela::Ajustar_LayoutFinalidade(int operacao) {
    const bool linha = Op::Linha_CheckBox(operacao, ParametrosHost::Texto(P::VersaoBanco));
    // Each saved widget goes to its saved y, plus 23 when the row of check boxes is shown.
    // Repeated calls therefore never add up: Panel1, saved at 540, stays at 563 however often the
    // row is shown, and the form is fixed at the saved height plus 23 (600 becomes 623).
    for (const auto& [w, topo] : layout_.PosicoesSalvas) w->move(w->x(), topo + (linha ? 23 : 0));
    layout_.Tela.setFixedHeight(layout_.AlturaSalva + (linha ? 23 : 0));
    // Applied after the shift: the delivery box saved at 166 ends at 113 without the row and at
    // 136 with it.
    if (Op::Entrega_Acima(operacao))
        for (QWidget* w :
             {static_cast<QWidget*>(cabecalho_.BoxEntrega), static_cast<QWidget*>(cabecalho_.lblEntrega)})
            w->move(w->x(), w->y() - 53);
    const int topoNaoMov = linha ? 113 : 83;
    cabecalho_.chNaoMovEstoque->move(cabecalho_.chNaoMovEstoque->x(), topoNaoMov);
    cabecalho_.lblNaoMovEstoque->move(cabecalho_.lblNaoMovEstoque->x(), topoNaoMov);
    const bool naoMov = Op::Mostra_NaoMovEstoque(operacao, estado_.RetornoSemVenda, acesso_.flags[20]);
    cabecalho_.chNaoMovEstoque->setVisible(naoMov);
    cabecalho_.lblNaoMovEstoque->setVisible(naoMov);
    // When shown, the stock option takes the row of the series caption: with lblSerie at x 440 and
    // y 54, the caption goes to x 291 and the box to x 274, both at y 54.
    if (naoMov) {
        cabecalho_.lblNaoMovEstoque->move(cabecalho_.lblSerie->x() - 149, cabecalho_.lblSerie->y());
        cabecalho_.chNaoMovEstoque->move(cabecalho_.lblNaoMovEstoque->x() - 17, cabecalho_.lblSerie->y());
    }
    for (QWidget* w : {static_cast<QWidget*>(cabecalho_.chSomar), static_cast<QWidget*>(cabecalho_.lblSomar),
                       static_cast<QWidget*>(cabecalho_.chAgruparItens),
                       static_cast<QWidget*>(cabecalho_.lblAgruparItens)}) {
        w->setVisible(linha);
        if (linha) w->move(w->x(), 113);
    }
    // The auto-add option is unchecked each time the row appears.
    if (linha) cabecalho_.chSomar->setChecked(false);
}

void TOperacaoTela::Limpar_CamposTag3(bool bloquear) {
    for (QWidget* w : layout_.Tela.findChildren<QWidget*>())
        if (w->property("Tag").toInt() == 3) Habilita_Controle(w, bloquear, -1, QStringLiteral("NOCHANGE"));
    // Pending repaints and other queued events run, but user input stays queued until control
    // returns to the event loop.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFMRQ415::Show_ViasImpressao(bool mostrar, bool focarBarra) {
    totais_.lblViasImpressao->setVisible(mostrar);
    totais_.ovtViasImpressao->setVisible(mostrar);
    totais_.ovtViasImpressao->setEnabled(mostrar);
    const int operacao = estado_.Operacao();
    // The total of copies shows only when the copies field does, the two-copy setting is on, and
    // the operation is a transfer. Its text is built after that, since Texto_ViasTotal takes the
    // visibility.
    totais_.lblViasImpressao_Total->setVisible(mostrar && config_.DuasVias && Op::isTransferencia(operacao));
    totais_.lblViasImpressao_Total->setText(
        Nota::Texto_ViasTotal(totais_.lblViasImpressao_Total->isVisible(), estado_.Vias));
    if (mostrar) {
        totais_.ovtViasImpressao->setText(QString::number(estado_.Vias));
        totais_.ovtViasImpressao->setFocus();
    } else if (focarBarra && linhaItem_.ovtBarra->isEnabled() && !linhaItem_.ovtBarra->isReadOnly()) {
        linhaItem_.ovtBarra->setFocus();
    }
}

void TFMRQ415::Show_BoxCFOPItem(bool esconder) {
    linhaItem_.BoxCFOPItem->setVisible(!esconder);
    linhaItem_.BoxCFOPItem->setEnabled(!esconder);
    linhaItem_.lblCFOPItem->setVisible(!esconder);
    linhaItem_.lblCFOPItem->setEnabled(!esconder);
    // The description width keeps 5 px clear of the CFOP box: 135 + 288 = 423, and the box starts
    // at 428.
    linhaItem_.ovtDescricao->resize(esconder ? 385 : 288, linhaItem_.ovtDescricao->height());
}

void TOperacaoTela::Show_CustoTransferencia() {
    const QString dica =
        Nota::Hint_CustoTransferencia(estado_.Operacao(), config_.CustoTransferencia, config_.CustoPerdas);
    linhaItem_.imgInfoPCusto->setToolTip(dica);
    linhaItem_.imgInfoPCusto->setVisible(!dica.isEmpty());
    // The unit-price caption is right-aligned and moved so that its right edge ends 4 px before
    // the badge when the badge shows: 690 - 4 = 686, which is where it starts (610 + 76). Without
    // a hint, it extends to the badge's right edge, 690 + 16 = 706.
    const int direita = dica.isEmpty() ? linhaItem_.imgInfoPCusto->x() + linhaItem_.imgInfoPCusto->width()
                                       : linhaItem_.imgInfoPCusto->x() - 4;
    linhaItem_.lblUnitario->move(direita - linhaItem_.lblUnitario->width(), linhaItem_.lblUnitario->y());
}

void TOperacaoTela::Carregar_Certificado() {
    const int operacao = estado_.Operacao();
    // The branch's own NF-e configuration says whether it works in NF-e.
    const int ambiente = VerificacoesNFe::AmbienteTrabalho(parametros_.filial);
    const QList<int> oferecidos =
        Nota::TiposNota_Oferecidos(operacao, Nota::Modo_NFe(ambiente, operacao), suprimeD1_);
    cabecalho_.BoxTipoNota->clear();
    for (int tipo : oferecidos) cabecalho_.BoxTipoNota->addItem(Nota::Texto_TipoNota(tipo));
    // A negative initial type keeps whatever the list selected after filling.
    const int inicial = estado_.TipoNota_Inicial(oferecidos, layout_.Tela.objectName());
    if (inicial >= 0) forma_.Set_Tipo_NotaLancar(inicial);
    // Only NF-e needs a certificate check, and the two operations handed to other modules skip it.
    // In those cases Processar is enabled at once.
    if (forma_.Get_IndexTipoNota() != Nota::NFe || operacao == Op::SaidaUsoConsumo ||
        operacao == Op::BaixaImobilizado) {
        processarHabilitado_ = true;
        Resultado_Modulo().ProcessarHabilitado = 1;
        return;
    }
    bool falhou = false;
    QString mensagem;
    QString texto;
    VerificacoesNFe::Validar_ConfigCertificado(
        parametros_.filial, Get_PastaCertificado(Host_PastaPrograma(), QString()), falhou, mensagem, texto);
    if (texto.isEmpty()) {
        processarHabilitado_ = true;
        Resultado_Modulo().ProcessarHabilitado = 1;
        return;
    }
    // A non-empty text from the check disables Processar. processarHabilitado_ and
    // Resultado_Modulo().ProcessarHabilitado are always set together, to 1 or 0.
    Mensagem(0, texto + QStringLiteral("\rO botão \"Processar\" será desabilitado"), 0, 0);
    processarHabilitado_ = false;
    Resultado_Modulo().ProcessarHabilitado = 0;
}

void TFMRQ415::Set_Tipo_NotaLancar(int tipo) {
    // A type that the current operation does not offer throws instead of leaving the old type
    // selected.
    const int indice = cabecalho_.BoxTipoNota->findText(Nota::Texto_TipoNota(tipo), Qt::MatchExactly);
    if (indice < 0)
        throw Exception(
            QStringLiteral("Erro em \"Set_Tipo_NotaLancar\": tipo de nota %1 não suportado por esta "
                           "operação")
                .arg(Nota::Texto_TipoNota(tipo)));
    cabecalho_.BoxTipoNota->setCurrentIndex(indice);
    // The type's follow-up runs directly, as SetFinalidadePrograma does for the operation.
    areas_->Operacao->BoxTipoNotaChange();
}

bool TOperacaoTela::Has_TipoNota_Disponivel(int tipo) const {
    return cabecalho_.BoxTipoNota->findText(Nota::Texto_TipoNota(tipo), Qt::MatchExactly) >= 0;
}

int TFMRQ415::Get_IndexTipoNota() const {
    return Nota::Get_IndexTipoNota(cabecalho_.BoxTipoNota->currentText());
}

void TOperacaoTela::BoxTipoNotaChange() {
    // Model 1 hides the copies field and returns focus to the barcode.
    if (forma_.Get_IndexTipoNota() == Nota::M1) forma_.Show_ViasImpressao(false, true);
    // A series failure sends focus back to the operation and skips the item check.
    if (!Carregar_Series(false).isEmpty()) {
        cabecalho_.BoxOpcao->setFocus();
        return;
    }
    // Too many items for the type switches to NF-e. That runs this handler again; if NF-e is not
    // offered, Set_Tipo_NotaLancar throws.
    if (Nota::Excede_LimiteItens(forma_.Get_IndexTipoNota(), estado_.QtdeItens())) {
        Mensagem(
            0,
            QStringLiteral("O número de itens informados é superior a capacidade máxima deste tipo de nota."),
            0, 0);
        forma_.Set_Tipo_NotaLancar(Nota::NFe);
    }
}

QString TOperacaoTela::Carregar_Series(bool mostrarMensagem) {
    cabecalho_.BoxSerie->setEnabled(true);
    cabecalho_.BoxSerie->clear();
    const int operacao = estado_.Operacao();
    const int tipoNota = forma_.Get_IndexTipoNota();
    // Without series per branch for this type and operation, or without a prefix, the box holds
    // only the default series, locked. No text is returned, so callers see success.
    if (!Nota::Series_DaFilial(ParametrosHost::SerieNaChave(), tipoNota, operacao) ||
        Nota::Prefixo_Serie(tipoNota).isEmpty()) {
        cabecalho_.BoxSerie->addItem(Nota::kSeriePadrao);
        cabecalho_.BoxSerie->setCurrentIndex(0);
        cabecalho_.BoxSerie->setEnabled(false);
        return QString();
    }
    std::uint8_t tipoCFOP = 0;
    QString status;
    // An empty UF makes the CFOP type use the branch's own state. A non-empty status skips the
    // listing, and the box stays empty.
    Get_TipoCFOP_ByFinalidade(QString(), tipoCFOP, status);
    QStringList chaves;
    if (status.isEmpty()) {
        TClass_Filial filial(3);
        filial.get_ListSequence(parametros_.filial, chaves, Nota::Prefixo_Serie(tipoNota), true, true,
                                tipoCFOP, status);
        for (const QString& chave : chaves) {
            TReg_ChaveSEQ3 decodificada;
            filial.Decode_KeySCFKEY3(chave, decodificada);
            cabecalho_.BoxSerie->addItem(Nota::Serie_ParaTela(decodificada.Serie));
        }
    }
    if (cabecalho_.BoxSerie->count() == 0) {
        QString texto = status;
        // An empty status, "<.EOF.>" or a "no series" text is replaced by a message that names the
        // current operation.
        if (texto.contains(QStringLiteral(" Não foi encontrada nenhuma série")) || texto.isEmpty() ||
            texto == QLatin1String("<.EOF.>"))
            texto =
                QStringLiteral(
                    "Não foi encontrada nenhuma série para a operação de %1. É necessário cadastrar ao menos "
                    "uma série de Nota Fiscal. \r\rAcesse Parâmetros > Filiais.")
                    .arg(cabecalho_.BoxOpcao->currentText());
        // Only callers that ask for it get the message and the locking of the Tag-3 fields. The
        // text is returned either way, and BoxTipoNotaChange treats any text as failure.
        if (mostrarMensagem) {
            Mensagem(0, texto, 0, 0);
            Limpar_CamposTag3(true);
        }
        cabecalho_.BoxSerie->setEnabled(false);
        return texto;
    }
    // The first series is selected when none is; a single series is locked, except for customer
    // returns.
    if (cabecalho_.BoxSerie->currentIndex() <= 0) cabecalho_.BoxSerie->setCurrentIndex(0);
    if (cabecalho_.BoxSerie->count() == 1 && operacao != Op::RetornoCliente)
        cabecalho_.BoxSerie->setEnabled(false);
    return QString();
}

void TOperacaoTela::Set_SerieSelecionada(const QString& serie) {
    // A hidden or locked box, or a series not in the list, leaves the current choice untouched.
    if (!cabecalho_.BoxSerie->isEnabled() || !cabecalho_.BoxSerie->isVisible()) return;
    const int indice = cabecalho_.BoxSerie->findText(Nota::Serie_ParaTela(serie), Qt::MatchExactly);
    if (indice >= 0) cabecalho_.BoxSerie->setCurrentIndex(indice);
}

QString TFMRQ415::Get_SerieSelecionada() const {
    // A hidden box yields "--", not the text of its stale current item.
    if (cabecalho_.BoxSerie->isHidden()) return QStringLiteral("--");
    return Nota::Serie_DaTela(cabecalho_.BoxSerie->currentText());
}

bool TFMRQ415::isTipoNota_NFe() {
    const int tipo = Get_IndexTipoNota();
    // Only model 1 reads the homologation flag; for other types false is passed without the
    // lookup.
    return Nota::isTipoNota_NFe(tipo, tipo == Nota::M1 && areas_->Operacao->Serie_HomologacaoNFe());
}

// Whether the selected model-1 series of the branch is marked for NF-e homologation. Read once per
// series in an entry: the item chain and the posting ask it for every line.
bool TOperacaoTela::Serie_HomologacaoNFe() const {
    const QString serie = forma_.Get_SerieSelecionada();
    // The result is cached by series text, a failed lookup included (cached as false), and is read
    // again only when the selected series changes.
    if (serieHomologacaoLida_ == serie) return serieHomologacaoNFe_;
    TClass_Filial filial(3);
    TReg_ChaveSEQ3 chave;
    chave.Filial = parametros_.filial;
    chave.Tipo = TTipoSequencia::NFMODUN_S;
    chave.Serie = serie;
    TReg_SCFSEQ3 registro;
    QString status;
    filial.Consultar_SCFSEQ3(chave, registro, status);
    serieHomologacaoNFe_ = status.isEmpty() && registro.Homologacao_NFe;
    serieHomologacaoLida_ = serie;
    return serieHomologacaoNFe_;
}

// The destination state is the branch's own until a destination is chosen.
void TOperacaoTela::Get_TipoCFOP_ByFinalidade(const QString& uf, std::uint8_t& tipo, QString& status) const {
    const QString destino = uf.isEmpty() ? config_.UF : uf;
    // The destination counts as the branch's own state when the two match ignoring case.
    Nota::Get_TipoCFOP_ByFinalidade(estado_.Operacao(), destino.compare(config_.UF, Qt::CaseInsensitive) == 0,
                                    tipo, status);
}
