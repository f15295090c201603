// The automatic transfer in the posting run: the split before the header, the destination's
// number check and pre-entry after the postings, the commits that hand the notes over, and the
// receiving module of the destination. The rules are TTransferenciaAutomaticaTela's; the form
// gathers the entry and places the steps in the run.
#include <QComboBox>
#include <QLineEdit>

#include "controls/ui/UMsgProc.h"
#include "controls/ui/uPergProgramada.h"
#include "documents/OperacoesTela.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "masterdata/uClass_Vendedor.h"
#include "platform/codec/Win1252.h"
#include "platform/host/dk_cmyf.h"
#include "transfer_screen/EntradaDestinoTela.h"
#include "transfer_screen/LancamentoTransferenciaTela.h"
#include "transfer_screen/ProcessamentoNota.h"
#include "transfer_screen/RegrasEntregaTela.h"
#include "transfer_screen/ResultadoModulo.h"
#include "transfer_screen/TransferenciaAutomaticaTela.h"
#include "transfer_screen/TributacaoItemTela.h"
#include "transfer_screen/ui/mrq415.h"

namespace {

namespace Op = OperacoesTela;
const QString kPlaceholderFilial = QStringLiteral("     <<< SELECIONE UMA FILIAL >>>     ");

}  // namespace

TEntradaAutomatica TFMRQ415::Entrada_Automatica() const {
    TEntradaAutomatica e;
    e.Parametros = parametros_;
    e.TipoNota = Get_IndexTipoNota();
    e.Destino = Decode_FGFromStr(BoxFilial->currentText());
    e.Serie = Get_SerieSelecionada();
    e.MesmoEstado = ufDestinatario_.compare(ParametrosHost::Texto(ParametroHost::UFFilialLogada),
                                            Qt::CaseInsensitive) == 0;
    e.Transportadora = Get_TipoEntrega() == RegrasEntregaTela::Transportadora;
    e.Usuario = Win1252::decode(parametros_.usuario.bytes());
    e.DataHora = estado_.DataHoraLancamento;
    e.Romaneio = romaneio_;
    return e;
}

bool TFMRQ415::DesdobraTransferenciaAutomatica() {
    const QString texto = BoxFilial->currentText();
    if (texto == kPlaceholderFilial || texto.trimmed().isEmpty()) return false;
    TReg_DesdobraRom& troca = automatica_->Troca;
    troca = TReg_DesdobraRom();
    troca.Solicitante.set(Win1252::encode(ovtSolicitante->text()));
    troca.Matricula.set(Win1252::encode(cliente_.Matricula));
    TReg_CARVEN vendedor;
    vendedor_->Get_Registro(vendedor);
    troca.Vendedor = vendedor.Codigo.toInt();
    troca.Convenio = cliente_.Convenio.toInt();
    troca.Cliente = static_cast<std::int32_t>(cliente_.Codigo.toLongLong());
    const QString status = TTransferenciaAutomaticaTela::Executar_DesdobraRom(
        TTransferenciaAutomaticaTela::Parametros_Desdobra(Entrada_Automatica()), troca);
    if (status.isEmpty()) return true;
    Mensagem_Titulo(status, 2, QStringLiteral("Transferencia_Automatica"));
    return false;
}

bool TFMRQ415::MoveProdutosToPreCompra() {
    return automatica_->Regras->MoveProdutosToPreCompra(
        Entrada_Automatica(), automatica_->Troca, *notaTransf_, estado_.Itens(), automatica_->PreEntrada);
}

bool TFMRQ415::ExecTransferencia_Automatica() {
    return automatica_->Regras->ExecTransferencia_Automatica(Entrada_Automatica(), automatica_->PreEntrada,
                                                             *notaTransf_, automatica_->EntradaDestino);
}

void TFMRQ415::Passos_Automatica(std::vector<TPassoProcessar>& passos, int etapa) {
    if (!isTransferenciaAutomatica()) return;
    const auto log = [this](const QString& texto) { AddLogFile(texto, objectName(), QString()); };
    switch (etapa) {
        case 0:
            automatica_ = std::make_shared<TEstadoAutomatica>();
            automatica_->Regras =
                std::make_unique<TTransferenciaAutomaticaTela>(*compra_, *transferencia_, objectName());
            automatica_->Regras->Log = log;
            automatica_->Regras->Tributacao = tributacaoItem_.get();
            passos.push_back({QString(), QString(), QString(), [this] {
                                  Marcar_Passo_Processar(6);
                                  return DesdobraTransferenciaAutomatica()
                                             ? QString()
                                             : QStringLiteral(
                                                   "Algum processo falhou lançando tranferência automática");
                              }});
            return;
        case 1: {
            TPassoProcessar duplicada{QStringLiteral("Processar - Has_NotaIgual_FilialDestino"),
                                      QStringLiteral("Processar - Has_NotaIgual_FilialDestino: "), QString(),
                                      [this] {
                                          TEntradaDestino destino(*compra_, *transferencia_, objectName());
                                          return destino.Has_NotaIgual_FilialDestino(
                                              Decode_FGFromStr(BoxFilial->currentText()), notaTransf_->Numero,
                                              automatica_->Troca.Fornecedor, Get_SerieSelecionada(),
                                              estado_.DataHoraLancamento.date());
                                      }};
            // The number taken in the destination is a warning: the user picks another and posts again.
            duplicada.Icone = 0;
            passos.push_back(std::move(duplicada));
            passos.push_back({QStringLiteral("Processar - MoveProdutosToPreCompra"), QString(), QString(),
                              [this, log] {
                                  if (MoveProdutosToPreCompra()) return QString();
                                  log(
                                      QStringLiteral("Processar - MoveProdutosToPreCompra: Falha ao lançar a "
                                                     "transferência automática."));
                                  return QStringLiteral(
                                      "Ocorreu alguma falha ao lançar a transferência automática. Processo "
                                      "completamente abortado.");
                              },
                              false});
            // The exit note and the pre-entry are permanent together before anything reaches out
            // to the destination.
            passos.push_back(
                {QStringLiteral("Processar - NF-e Commit - canProcessTransaction/Call_TranfAutomatica"),
                 QString(), QString(), [] { return QString(); }, true,
                 [] { Resultado_Modulo().Lancado = 1; }});
            return;
        }
        default:
            passos.push_back({QStringLiteral("Processar - NF-e Commit"), QString(), QString(),
                              [] { return QString(); }, true,
                              [log] { log(QStringLiteral("Processar - NF-e Commit executado")); }});
            passos.push_back({QStringLiteral("Processar - ExecTransferencia_Automatica"), QString(),
                              QString(), [this, log] {
                                  if (ExecTransferencia_Automatica()) return QString();
                                  log(QStringLiteral(
                                      "Processar - ExecTransferencia_Automatica: Falha ao lançar "
                                      "nota de entrada na filial destino."));
                                  Mensagem(
                                      0,
                                      QStringLiteral("Ocorreu alguma falha ao lançar a nota de entrada na "
                                                     "filial destino.Verifique na pré-entrada da filial "
                                                     "destino."),
                                      2, 0);
                                  return QString();
                              }});
            return;
    }
}
