// Operation choice, layout of the operation, note type and series.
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
#include "transfer_screen/NFeTela.h"
#include "transfer_screen/ResultadoModulo.h"
#include "transfer_screen/ServicosTela.h"
#include "transfer_screen/ui/FitaDetalheView.h"
#include "transfer_screen/ui/mrq415.h"

namespace {

using P = ParametroHost;
namespace Op = OperacoesNota;
namespace Nota = RegrasNota;

QString arquivoIni() {
    return QDir(Host_PastaPrograma()).filePath(QStringLiteral("mrq415.ini"));
}

void selecionarSemEvento(QComboBox* box, int indice) {
    const QSignalBlocker bloqueio(box);
    box->setCurrentIndex(indice);
}

}  // namespace

int TFMRQ415::GetFinalidadePrograma() {
    const int operacao = Op::Get_FinalidadeByTexto(BoxOpcao->currentText());
    if (operacao < 0)
        throw Exception(QStringLiteral("GetFinalidadePrograma: não foi possível obter opção para \"%1\"")
                            .arg(BoxOpcao->currentText()));
    return operacao;
}

void TFMRQ415::SetFinalidadePrograma(int operacao) {
    const int indice = BoxOpcao->findText(Op::Texto(operacao), Qt::MatchExactly);
    if (indice < 0)
        throw Exception(QStringLiteral("SetFinalidadePrograma: não foi possível atribuir opção para \"%1\"")
                            .arg(Op::Texto(operacao)));
    selecionarSemEvento(BoxOpcao, indice);
    BoxOpcaoChange();
}

void TFMRQ415::BoxOpcaoChange() {
    estado_.RetornoSemVenda = false;
    Show_BoxCFOPItem(false);
    primeiraTroca_ = false;
    const QString pergunta = estado_.Pergunta_TrocaOperacao();
    if (!pergunta.isEmpty() && Pergunta(pergunta, QStringLiteral("Processo Iniciado"), false) != 'S') {
        selecionarSemEvento(BoxOpcao, estado_.PosicaoAnterior());
        return;
    }
    estado_.SetPosicaoAnterior(BoxOpcao->currentIndex());
    const int operacao = GetFinalidadePrograma();
    estado_.SetOperacao(operacao);
    Criar_TributacaoLancamento();
    if (!Op::Caption(operacao).isEmpty()) LblCaption->setText(Op::Caption(operacao));
    BookOperacao->setCurrentIndex(Op::Pagina(operacao));
    Limpar_CamposTag3(false);
    Ajustar_LayoutFinalidade(operacao);
    Show_CustoTransferencia();

    const bool solicitante = Op::Mostra_Solicitante(operacao);
    ovtSolicitante->setVisible(solicitante);
    lblSolicitante->setVisible(solicitante);
    const bool filial = solicitante && BoxFilial->count() > 0 && config_.MostrarFiliais;
    BoxFilial->setVisible(filial);
    lblfg->setVisible(filial);
    if (!solicitante) {
        BoxEntrega->move(BoxEntrega->x(), ovtSolicitante->y());
        lblEntrega->move(lblEntrega->x(), lblSolicitante->y());
    }
    const bool desconto = Op::Mostra_DescontoLiquido(operacao);
    for (QWidget* w : {static_cast<QWidget*>(lblDesconto), static_cast<QWidget*>(ovtDesconto),
                       static_cast<QWidget*>(lblLiquido), static_cast<QWidget*>(ovtLiquido)})
        w->setVisible(desconto);
    ovtDesconto->setReadOnly(!desconto || modo_.isModo_PrintNFConvenio());
    ovtDesconto->setFocusPolicy(ovtDesconto->isReadOnly() ? Qt::NoFocus : Qt::StrongFocus);
    ovtDesconto->SetValue(Currency());
    ovtLiquido->setReadOnly(true);
    lblBruto->setText(QStringLiteral("Total"));
    ovtBruto->setReadOnly(true);

    Carregar_Certificado();
    lblTipoNota->hide();
    BoxTipoNota->hide();
    BoxTipoNota->setEnabled(false);
    Carregar_BoxEntrega();
    BoxEntrega->setVisible(Op::Mostra_Entrega(operacao));
    lblEntrega->setVisible(Op::Mostra_Entrega(operacao));
    BoxEntregaChange();
    Carregar_Series(primeiraSerie_);
    primeiraSerie_ = false;
    estado_.SeriePendente = false;
    ViewProdutos->clear();
    ovbNovoClick(false);
    Aplicar_ParteOperacao(operacao);
}

// What the chosen operation does besides the common steps; hand-overs end on operation 0.
void TFMRQ415::Aplicar_ParteOperacao(int operacao) {
    lblFornecedor->setText(operacao == Op::SaidasPerdas ? QStringLiteral("    Destino")
                                                        : QStringLiteral("Fornecedor"));
    TReg_ParametrosModulo copia = parametros_;
    copia.reservado1 = 0;
    copia.reservado2 = 0;
    QString status;
    switch (operacao) {
        case Op::SaidasPerdas:
            Preparar_FornecedorPerdas();
            break;
        case Op::SaidaUsoConsumo:
            copia.modo.set("SAIDA_USO_CONSUMO");
            copia.argumento.set("0");
            if (Pode_ChamarOutroPrograma()) Chamar_ModuloIrmao(QStringLiteral("nix427dp"), copia);
            SetFinalidadePrograma(Op::Transferencia);
            return;
        case Op::BaixaImobilizado:
            TClass_Patrimonio::CanUseImobilizado(status);
            if (!status.isEmpty()) {
                Mensagem(0, status, 0, 0);
                SetFinalidadePrograma(Op::Transferencia);
                return;
            }
            copia.modo.set(QByteArray());
            copia.argumento.set(QByteArray());
            if (Pode_ChamarOutroPrograma()) Chamar_ModuloIrmao(QStringLiteral("nix427gp"), copia);
            SetFinalidadePrograma(Op::Transferencia);
            return;
        case Op::RetornoCliente:
        case Op::RetornoClienteAvulso:
            Show_BoxCFOPItem(false);
            Processar_RetornoCliente(operacao);
            Ajustar_LayoutFinalidade(estado_.Operacao());
            if (estado_.Operacao() != operacao) return;
            break;
        case Op::TransferenciaImobilizado:
            TClass_Patrimonio::CanUseImobilizado(status);
            if (!status.isEmpty()) {
                Mensagem(0, status, 0, 0);
                SetFinalidadePrograma(Op::Transferencia);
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
            Show_BoxCFOPItem(false);
            bool parar = false;
            Preparar_Homologacao(operacao, parar);
            if (parar) return;
            break;
        }
        case Op::HomologacaoNFCe:
            Show_BoxCFOPItem(false);
            break;
        default:
            break;
    }
    switch (Op::Foco_AposTroca(operacao, BoxFilial->isVisible(),
                               BoxOpcao->isEnabled() && BoxOpcao->isVisible())) {
        case Op::Foco::ovtMatricula:
            ovtMatricula->setFocus();
            break;
        case Op::Foco::ovtBarra:
            ovtBarra->setFocus();
            break;
        case Op::Foco::BoxFilial:
            BoxFilial->setFocus();
            break;
        case Op::Foco::BoxSerie:
            BoxSerie->setFocus();
            break;
        default:
            BoxOpcao->setFocus();
            break;
    }
    if (operacao == Op::SaidasPerdas && !ovtFornecedor->text().isEmpty() && BoxCFOPItem->currentIndex() >= 0)
        ovtBarra->setFocus();
}

// The branch as its own customer: the customer register must hold it, in the branch's city.
void TFMRQ415::Preparar_Homologacao(int operacao, bool& parar) {
    parar = true;
    const auto& clientes = Servicos_Tela().Clientes;
    if (!clientes) {
        Mostrar_NaoDisponivel(QStringLiteral("A filial como seu próprio cliente (cadastro de clientes)"));
        SetFinalidadePrograma(Op::Transferencia);
        return;
    }
    TReg_SCFEMP filial;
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
        SetFinalidadePrograma(Op::Transferencia);
        return;
    }
    ovtMatricula->setReadOnly(true);
    ovtMatricula->setStyleSheet(QStringLiteral("background-color: palette(button);"));
    ovtMatricula->setText(cliente.Matricula);
    // The branch becomes the note's customer: without it the run would refuse the entry.
    QString status;
    if (!Hit_Cliente(0, cliente.Matricula.toLongLong(), true, status)) {
        if (!status.trimmed().isEmpty()) Mensagem(0, status, 1, 0);
        SetFinalidadePrograma(Op::Transferencia);
        return;
    }
    if (operacao == Op::HomologacaoSAT &&
        (ParametrosHost::Texto(P::CaixaTerminal).trimmed() == QLatin1String("0") ||
         ParametrosHost::Texto(P::ImpressoraTermica).trimmed().isEmpty())) {
        Mensagem(0,
                 QStringLiteral(
                     "Não foram encontradas as configurações de Caixa e Impressora para este terminal.\r"
                     "Favor acessar Parâmetros > Impressoras Térmicas e realize a configuração."),
                 0, 0);
        SetFinalidadePrograma(Op::Transferencia);
        return;
    }
    Show_InfoCliente_(status);
    ufDestinatario_ = cliente.UF;
    SetHelpContext(ovtMatricula, 0);
    parar = false;
}

void TFMRQ415::Mostrar_NaoDisponivel(const QString& funcao) {
    Mensagem(0, Mensagem_NaoDisponivel(funcao), 1, 0);
}

void TFMRQ415::Ajustar_LayoutFinalidade(int operacao) {
    const bool linha = Op::Linha_CheckBox(operacao, ParametrosHost::Texto(P::VersaoBanco));
    for (const auto& [w, topo] : posicoesSalvas_) w->move(w->x(), topo + (linha ? 23 : 0));
    setFixedHeight(alturaSalva_ + (linha ? 23 : 0));
    if (Op::Entrega_Acima(operacao))
        for (QWidget* w : {static_cast<QWidget*>(BoxEntrega), static_cast<QWidget*>(lblEntrega)})
            w->move(w->x(), w->y() - 53);
    const int topoNaoMov = linha ? 113 : 83;
    chNaoMovEstoque->move(chNaoMovEstoque->x(), topoNaoMov);
    lblNaoMovEstoque->move(lblNaoMovEstoque->x(), topoNaoMov);
    const bool naoMov = Op::Mostra_NaoMovEstoque(operacao, estado_.RetornoSemVenda, acesso_.flags[20]);
    chNaoMovEstoque->setVisible(naoMov);
    lblNaoMovEstoque->setVisible(naoMov);
    if (naoMov) {
        lblNaoMovEstoque->move(lblSerie->x() - 149, lblSerie->y());
        chNaoMovEstoque->move(lblNaoMovEstoque->x() - 17, lblSerie->y());
    }
    for (QWidget* w : {static_cast<QWidget*>(chSomar), static_cast<QWidget*>(lblSomar),
                       static_cast<QWidget*>(chAgruparItens), static_cast<QWidget*>(lblAgruparItens)}) {
        w->setVisible(linha);
        if (linha) w->move(w->x(), 113);
    }
    if (linha) chSomar->setChecked(false);
}

void TFMRQ415::Limpar_CamposTag3(bool bloquear) {
    for (QWidget* w : findChildren<QWidget*>())
        if (w->property("Tag").toInt() == 3) Habilita_Controle(w, bloquear, -1, QStringLiteral("NOCHANGE"));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFMRQ415::Show_ViasImpressao(bool mostrar, bool focarBarra) {
    lblViasImpressao->setVisible(mostrar);
    ovtViasImpressao->setVisible(mostrar);
    ovtViasImpressao->setEnabled(mostrar);
    const int operacao = estado_.Operacao();
    lblViasImpressao_Total->setVisible(mostrar && config_.DuasVias && (operacao == 0 || operacao == 4));
    lblViasImpressao_Total->setText(Nota::Texto_ViasTotal(lblViasImpressao_Total->isVisible(), estado_.Vias));
    if (mostrar) {
        ovtViasImpressao->setText(QString::number(estado_.Vias));
        ovtViasImpressao->setFocus();
    } else if (focarBarra && ovtBarra->isEnabled() && !ovtBarra->isReadOnly()) {
        ovtBarra->setFocus();
    }
}

void TFMRQ415::Show_BoxCFOPItem(bool esconder) {
    BoxCFOPItem->setVisible(!esconder);
    BoxCFOPItem->setEnabled(!esconder);
    lblCFOPItem->setVisible(!esconder);
    lblCFOPItem->setEnabled(!esconder);
    ovtDescricao->resize(esconder ? 385 : 288, ovtDescricao->height());
}

void TFMRQ415::Show_CustoTransferencia() {
    const QString dica =
        Nota::Hint_CustoTransferencia(estado_.Operacao(), config_.CustoTransferencia, config_.CustoPerdas);
    imgInfoPCusto->setToolTip(dica);
    imgInfoPCusto->setVisible(!dica.isEmpty());
    const int direita = dica.isEmpty() ? imgInfoPCusto->x() + imgInfoPCusto->width() : imgInfoPCusto->x() - 4;
    lblUnitario->move(direita - lblUnitario->width(), lblUnitario->y());
}

void TFMRQ415::Carregar_Certificado() {
    const int operacao = estado_.Operacao();
    // The branch's own NF-e configuration says whether it works in NF-e.
    const int ambiente = NFeTela::AmbienteTrabalho(parametros_.filial);
    const QList<int> oferecidos =
        Nota::TiposNota_Oferecidos(operacao, Nota::Modo_NFe(ambiente, operacao), suprimeD1_);
    {
        const QSignalBlocker bloqueio(BoxTipoNota);
        BoxTipoNota->clear();
        for (int tipo : oferecidos) BoxTipoNota->addItem(Nota::Texto_TipoNota(tipo));
    }
    const int inicial = TipoNota_Inicial(oferecidos);
    if (inicial >= 0) Set_Tipo_NotaLancar(inicial);
    if (Get_IndexTipoNota() != Nota::NFe || operacao == Op::SaidaUsoConsumo ||
        operacao == Op::BaixaImobilizado) {
        processarHabilitado_ = true;
        Resultado_Modulo().ProcessarHabilitado = 1;
        return;
    }
    bool falhou = false;
    QString mensagem;
    QString texto;
    NFeTela::Validar_ConfigCertificado(
        parametros_.filial, Get_PastaCertificado(Host_PastaPrograma(), QString()), falhou, mensagem, texto);
    if (texto.isEmpty()) {
        processarHabilitado_ = true;
        Resultado_Modulo().ProcessarHabilitado = 1;
        return;
    }
    Mensagem(0, texto + QStringLiteral("\rO botão \"Processar\" será desabilitado"), 0, 0);
    processarHabilitado_ = false;
    Resultado_Modulo().ProcessarHabilitado = 0;
}

void TFMRQ415::Set_Tipo_NotaLancar(int tipo) {
    const int indice = BoxTipoNota->findText(Nota::Texto_TipoNota(tipo), Qt::MatchExactly);
    if (indice < 0)
        throw Exception(
            QStringLiteral("Erro em \"Set_Tipo_NotaLancar\": tipo de nota %1 não suportado por esta "
                           "operação")
                .arg(Nota::Texto_TipoNota(tipo)));
    selecionarSemEvento(BoxTipoNota, indice);
    BoxTipoNotaChange();
}

bool TFMRQ415::Has_TipoNota_Disponivel(int tipo) const {
    return BoxTipoNota->findText(Nota::Texto_TipoNota(tipo), Qt::MatchExactly) >= 0;
}

int TFMRQ415::Get_IndexTipoNota() const {
    return Nota::Get_IndexTipoNota(BoxTipoNota->currentText());
}

void TFMRQ415::BoxTipoNotaChange() {
    if (Get_IndexTipoNota() == Nota::M1) Show_ViasImpressao(false, true);
    if (!Carregar_Series(false).isEmpty()) {
        BoxOpcao->setFocus();
        return;
    }
    if (Nota::Excede_LimiteItens(Get_IndexTipoNota(), estado_.QtdeItens())) {
        Mensagem(
            0,
            QStringLiteral("O número de itens informados é superior a capacidade máxima deste tipo de nota."),
            0, 0);
        Set_Tipo_NotaLancar(Nota::NFe);
    }
}

int TFMRQ415::TipoNota_Inicial(const QList<int>& oferecidos) const {
    if (QFile::exists(arquivoIni())) {
        bool ok = false;
        const int lembrado = TIniFile(arquivoIni())
                                 .ReadString(QStringLiteral("TIPO_NOTA"), QStringLiteral("INDEX"), QString())
                                 .trimmed()
                                 .toInt(&ok);
        if (ok && oferecidos.contains(lembrado)) return lembrado;
    }
    return Nota::TipoNota_Padrao(oferecidos, ParametrosHost::Texto(P::NotaModelo1Padrao) == "1");
}

// The remembered note type: its code, read while the box is enabled; 0 when none.
int TFMRQ415::getIndexBoxTipoNota() {
    if (!BoxTipoNota->isEnabled() || !QFile::exists(arquivoIni())) return 0;
    const QString texto =
        TIniFile(arquivoIni()).ReadString(QStringLiteral("TIPO_NOTA"), QStringLiteral("INDEX"), "0");
    bool ok = false;
    const int valor = texto.trimmed().toInt(&ok);
    if (!ok) {
        Mostra_Erro(objectName(), QStringLiteral("'%1' is not a valid integer value").arg(texto),
                    QStringLiteral("getIndexBoxTipoNota"), Exception(QStringLiteral("EConvertError")));
        return 0;
    }
    return valor;
}

void TFMRQ415::setIndexBoxTipoNota(int tipo) {
    if (!BoxTipoNota->isEnabled()) return;
    TIniFile(arquivoIni())
        .WriteString(QStringLiteral("TIPO_NOTA"), QStringLiteral("INDEX"), QString::number(tipo));
}

QString TFMRQ415::Carregar_Series(bool mostrarMensagem) {
    BoxSerie->setEnabled(true);
    BoxSerie->clear();
    const int operacao = estado_.Operacao();
    const int tipoNota = Get_IndexTipoNota();
    if (!Nota::Series_DaFilial(ParametrosHost::SerieNaChave(), tipoNota, operacao) ||
        Nota::Prefixo_Serie(tipoNota).isEmpty()) {
        BoxSerie->addItem(Nota::kSeriePadrao);
        BoxSerie->setCurrentIndex(0);
        BoxSerie->setEnabled(false);
        return QString();
    }
    std::uint8_t tipoCFOP = 0;
    QString status;
    Get_TipoCFOP_ByFinalidade(QString(), tipoCFOP, status);
    QStringList chaves;
    if (status.isEmpty()) {
        TClass_Filial filial(3);
        filial.get_ListSequence(parametros_.filial, chaves, Nota::Prefixo_Serie(tipoNota), true, true,
                                tipoCFOP, status);
        for (const QString& chave : chaves) {
            TReg_ChaveSEQ3 decodificada;
            filial.Decode_KeySCFKEY3(chave, decodificada);
            BoxSerie->addItem(Nota::Serie_ParaTela(decodificada.Serie));
        }
    }
    if (BoxSerie->count() == 0) {
        QString texto = status;
        if (texto.contains(QStringLiteral(" Não foi encontrada nenhuma série")) || texto.isEmpty() ||
            texto == QLatin1String("<.EOF.>"))
            texto =
                QStringLiteral(
                    "Não foi encontrada nenhuma série para a operação de %1. É necessário cadastrar ao menos "
                    "uma série de Nota Fiscal. \r\rAcesse Parâmetros > Filiais.")
                    .arg(BoxOpcao->currentText());
        if (mostrarMensagem) {
            Mensagem(0, texto, 0, 0);
            Limpar_CamposTag3(true);
        }
        BoxSerie->setEnabled(false);
        return texto;
    }
    if (BoxSerie->currentIndex() <= 0) BoxSerie->setCurrentIndex(0);
    if (BoxSerie->count() == 1 && operacao != Op::RetornoCliente) BoxSerie->setEnabled(false);
    return QString();
}

void TFMRQ415::Set_SerieSelecionada(const QString& serie) {
    if (!BoxSerie->isEnabled() || !BoxSerie->isVisible()) return;
    const int indice = BoxSerie->findText(Nota::Serie_ParaTela(serie), Qt::MatchExactly);
    if (indice >= 0) BoxSerie->setCurrentIndex(indice);
}

QString TFMRQ415::Get_SerieSelecionada() const {
    if (BoxSerie->isHidden()) return QStringLiteral("--");
    return Nota::Serie_DaTela(BoxSerie->currentText());
}

bool TFMRQ415::isTipoNota_NFe() {
    const int tipo = Get_IndexTipoNota();
    return Nota::isTipoNota_NFe(tipo, tipo == Nota::M1 && Serie_HomologacaoNFe());
}

// Whether the selected model-1 series of the branch is marked for NF-e homologation.
bool TFMRQ415::Serie_HomologacaoNFe() const {
    TClass_Filial filial(3);
    TReg_ChaveSEQ3 chave;
    chave.Filial = parametros_.filial;
    chave.Tipo = TTipoSequencia::NFMODUN_S;
    chave.Serie = Get_SerieSelecionada();
    TReg_SCFSEQ3 registro;
    QString status;
    filial.Consultar_SCFSEQ3(chave, registro, status);
    return status.isEmpty() && registro.Homologacao_NFe;
}

bool TFMRQ415::isTipoNota_NFCe() const {
    return Nota::isTipoNota_NFCe(Get_IndexTipoNota(), estado_.Operacao());
}

bool TFMRQ415::isTipoNota_SAT() const {
    return Get_IndexTipoNota() == Nota::SAT && estado_.Operacao() == Op::HomologacaoSAT;
}

// The destination state is the branch's own until a destination is chosen.
void TFMRQ415::Get_TipoCFOP_ByFinalidade(const QString& uf, std::uint8_t& tipo, QString& status) const {
    const QString destino = uf.isEmpty() ? config_.UF : uf;
    Nota::Get_TipoCFOP_ByFinalidade(estado_.Operacao(), destino.compare(config_.UF, Qt::CaseInsensitive) == 0,
                                    tipo, status);
}

int TFMRQ415::Get_CFOPEntrada_ByCFOPSaida(int cfopSaida, const QString& ufDestino) const {
    return Nota::Get_CFOPEntrada_ByCFOPSaida(
        cfopSaida, ufDestino.compare(ParametrosHost::Texto(P::UFFilialLogada), Qt::CaseInsensitive) == 0);
}
