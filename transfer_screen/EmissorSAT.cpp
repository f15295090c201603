/*
 * Runs the S@T homologation test sale of a posted sale note in stages that the run calls in order.
 * Emitir posts the homologation payment and stores the coupon row at situation 0, keeping its key
 * in chave_. Enviar_Comandos then sends two queued commands to the device. Concluir reads the
 * coupon back into registro_, and Imprimir_Extrato prints it only when it reads situation 1. The
 * TClass_SAT object on channel 3 is created on first use and dropped by Encerrar, while
 * Situacao_Gravada reads through an object of its own.
 */
#include "transfer_screen/EmissorSAT.h"

#include "consumer_fiscal/uClass_SAT.h"
#include "consumer_fiscal/uClass_SATCMD.h"
#include "documents/NotaLancada.h"
#include "documents/uClass_Venda.h"
#include "framework/GenericException.h"
#include "framework/LeituraCampos.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL_Chaves.h"

namespace {

constexpr int kCanalSAT = 3;
const QString kAbortadoSAT = QStringLiteral("Processo completamente abortado");

// One command to the device and its expected code: "" when the reply carries it.
QString comandoSAT(TClass_CMD& fila, std::uint8_t operacao, const QString& dados, std::int32_t esperado) {
    TReg_SATCMD cmd;
    Init_Reg_SATCMD(cmd);
    cmd.cmd_terminal = Nome_Computador();
    cmd.cmd_id_sat = 0;
    cmd.cmd_operacao = operacao;
    cmd.cmd_dados_envio = dados;
    QString status;
    if (fila.ComunicarSAT(cmd, TEmissorSAT::kPolls, status) != TResultadoComandoSAT::Respondido)
        return status;
    // A command that was answered but carries no return data is reported as kSATSemEquipamento
    // before any decoding.
    if (cmd.cmd_dados_retorno.isEmpty()) return kSATSemEquipamento;
    TReg_DADOS dadosRetorno;
    Decode_RetornoSAT(cmd.cmd_dados_retorno, dadosRetorno);
    if (dadosRetorno.CodigoRetorno != esperado)
        return QString::number(dadosRetorno.CodigoRetorno) + QStringLiteral(" - ") + dadosRetorno.Mensagem;
    return QString();
}

}  // namespace

QString Texto_FalhaSAT(const QString& status) {
    // Status::kNoMsg passes through unchanged, without the prefix or the abort line.
    if (status == Status::kNoMsg) return status;
    return QStringLiteral("Houve erro ao gravar informações do S@T: ") + status + QStringLiteral("\r\r") +
           kAbortadoSAT;
}

QString Texto_FalhaComandosSAT(const QString& status) {
    return QStringLiteral("Houve erro ao enviar comandos ao S@T: ") + status +
           QStringLiteral(
               "\r\rPara fins de Homologação (TesteFimAFim) o S@T não está respondendo a preenchimento "
               "correto "
               "em campos, apresentando sempre um erro desconhecido.\r\r") +
           kAbortadoSAT;
}

TEmissorSAT::TEmissorSAT() = default;
TEmissorSAT::~TEmissorSAT() = default;

TClass_SAT& TEmissorSAT::sat() {
    // Created lazily, so Encerrar's reset makes the next call build a fresh object.
    if (!sat_) sat_ = std::make_unique<TClass_SAT>(kCanalSAT);
    return *sat_;
}

void TEmissorSAT::Encerrar() {
    sat_.reset();
}

QString TEmissorSAT::Emitir(const TNotaLancada& nota) {
    // Clears a previous run's command status, so Comandos_Recusados and Concluir see only this
    // run's.
    statusComandos_.clear();
    if (!nota.CapaVenda) return Texto_FalhaSAT(QStringLiteral("a nota não é de venda"));
    const TReg_CapaVenda& capa = *nota.CapaVenda;
    const TReg_ChaveNotaVenda chaveVenda = TClass_Venda::Get_ChaveNota_ByCapa(capa);
    QString status;
    {
        // The block ends the sale object's life right after the payment is posted, before the
        // status is checked.
        TClass_Venda venda(kCanalSAT);
        venda.Lancar_PagamentoHomologacao(chaveVenda, nullptr, status);
    }
    if (!status.isEmpty()) return Texto_FalhaSAT(status);
    TReg_SATLCT& r = registro_;
    Init_Reg_SATLCT(r);
    Get_ChaveSATLCT_ByChaveVenda(chaveVenda, r.Chave);
    // The key is kept apart from registro_, which Concluir later overwrites; the query, the
    // commands and the extract all use this copy.
    chave_ = r.Chave;
    r.lct_situacao = 0;
    r.lct_terminal = Nome_Computador();
    r.lct_usuario = contexto_.Usuario;
    r.lct_vlr_nota = capa.ValorNota;
    r.lct_dt_emissao = capa.DataEmissao;
    // A company or customer field that does not read as an integer is stored as 0.
    r.lct_dest_empresa = LeituraCampos::InteiroOuPadrao(capa.Empresa, 0);
    r.lct_dest_cliente = LeituraCampos::InteiroOuPadrao(capa.Cliente, 0);
    // The context's customer name wins over the note's party name unless it is empty.
    r.lct_dest_nome = contexto_.NomeCliente.isEmpty() ? nota.NomeParte : contexto_.NomeCliente;
    r.lct_dest_cpf_cnpj = contexto_.CPFCNPJ;
    r.lct_caixa = LeituraCampos::InteiroOuPadrao(ParametrosHost::Texto(ParametroHost::CaixaTerminal), 0);
    sat().GravarAlterar(r, 0, status);
    return status.isEmpty() ? QString() : Texto_FalhaSAT(status);
}

void TEmissorSAT::Enviar_Comandos() {
    // Kept only once the queue answered: a queue that raised is no refusal by the device.
    QString status;
    EnviarComandoSAT(status);
    // Assigned only when EnviarComandoSAT returns normally; if an exception leaves it, the value
    // cleared by Emitir stays and Comandos_Recusados remains false.
    statusComandos_ = status;
}

QString TEmissorSAT::Concluir() {
    // A command failure takes precedence, and the coupon is then not queried at all.
    if (!statusComandos_.isEmpty()) return Texto_FalhaComandosSAT(statusComandos_);
    QString status;
    sat().Consultar(chave_, status);
    // The device took the sale: nothing of it is aborted, the coupon could only not be read back.
    if (!status.isEmpty()) return QStringLiteral("Houve erro ao ler o cupom S@T emitido: ") + status;
    sat().Get_Registro(registro_);
    return QString();
}

std::optional<int> TEmissorSAT::Situacao_Gravada() {
    // A separate object reads the stored row, leaving the cached one and registro_ untouched; a
    // query status or any std::exception gives nullopt.
    try {
        TClass_SAT leitura(kCanalSAT);
        QString status;
        leitura.Consultar(chave_, status);
        if (!status.isEmpty()) return std::nullopt;
        TReg_SATLCT r;
        leitura.Get_Registro(r);
        return r.lct_situacao;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void TEmissorSAT::EnviarComandoSAT(QString& status) {
    status = Status::kErroDefault;
    const auto aviso = [this](bool mostrar, const QString& texto) {
        if (Aviso) Aviso(mostrar, texto);
    };
    try {
        aviso(true, QStringLiteral("Verificando se o equipamento S@T está ativo"));
        TClass_CMD fila(kCanalSAT, 0);
        if (Dormir) fila.Dormir = Dormir;
        // The sale (operation 5) is sent only when the active check (operation 4) returned "", and
        // both commands share one queue.
        status = comandoSAT(fila, 4, QString(), kSATAtivo);
        if (status.isEmpty()) {
            aviso(true, QStringLiteral("Enviando a venda de homologação para o equipamento S@T"));
            QString dados;
            Encode_ChaveVendaSAT(chave_, false, dados);
            status = comandoSAT(fila, 5, dados, kSATVendaEnviada);
        }
        // The notice is taken down on the normal path and in both handlers.
        aviso(false, QString());
    } catch (const Exception& e) {
        aviso(false, QString());
        Raise_ErroGenerico(QStringLiteral("TFMRQ415"), QStringLiteral("EnviarComandoSAT"), e);
    } catch (const std::exception& e) {
        aviso(false, QString());
        Raise_ErroGenerico(QStringLiteral("TFMRQ415"), QStringLiteral("EnviarComandoSAT"), e);
    }
}

QString TEmissorSAT::Imprimir_Extrato() {
    // Any situation other than 1 returns "" without printing.
    if (registro_.lct_situacao != 1) return QString();
    QString status;
    sat().ImprimirExtratoTeste(chave_, 0, true, false, status);
    return status.isEmpty() ? QString()
                            : QStringLiteral("Houve erro ao realizar a impressão do Extrato: ") + status;
}
