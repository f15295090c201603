// The automatic transfer's entry as the form gathers it for the posting run: the destination, the
// series, the state and the carrier the split and the pre-entry read, and the split's record with
// the note's parties. The steps are TLancamentoNota's (rules in TTransferenciaAutomatica).
#include <QComboBox>
#include <QLineEdit>

#include "controls/ui/UMsgProc.h"
#include "controls/ui/uPergProgramada.h"
#include "documents/OperacoesNota.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "masterdata/uClass_Vendedor.h"
#include "platform/codec/Win1252.h"
#include "platform/host/dk_cmyf.h"
#include "transfer_screen/EntradaDestino.h"
#include "transfer_screen/LancamentoNota.h"
#include "transfer_screen/LancamentoTransferencia.h"
#include "transfer_screen/ProcessamentoNota.h"
#include "transfer_screen/RegrasEntrega.h"
#include "transfer_screen/TransferenciaAutomatica.h"
#include "transfer_screen/ui/mrq415.h"
#include "transfer_screen/ui/mrq415_operacao.h"

namespace {

// Dados_Automatica compares the combo's current text against this exact string, spaces included,
// so the combo's placeholder item and this text must match character for character.
const QString kPlaceholderFilial = QStringLiteral("     <<< SELECIONE UMA FILIAL >>>     ");

}  // namespace

TEntradaAutomatica TFMRQ415::Entrada_Automatica() const {
    TEntradaAutomatica e;
    e.Parametros = parametros_;
    e.TipoNota = Get_IndexTipoNota();
    // Decoded from whatever the combo shows, the placeholder included; whether a real branch was
    // chosen is recorded apart, in DestinoEscolhido.
    e.Destino = Decode_FGFromStr(cabecalho_.BoxFilial->currentText());
    e.Serie = Get_SerieSelecionada();
    // Compared without case, so "sp" and "SP" count as the same state; an empty recipient state
    // matches only an empty logged-branch state.
    e.MesmoEstado = estado_.UFDestinatario().compare(ParametrosHost::Texto(ParametroHost::UFFilialLogada),
                                                     Qt::CaseInsensitive) == 0;
    e.Transportadora = Get_TipoEntrega() == RegrasEntrega::Transportadora;
    e.Usuario = Win1252::decode(parametros_.usuario.bytes());
    e.DataHora = estado_.DataHoraLancamento;
    e.Romaneio = estado_.Romaneio;
    return e;
}

void TFMRQ415::Dados_Automatica(TDadosLancamento& d) const {
    d.Automatica = isTransferenciaAutomatica();
    // Outside an automatic transfer only the flag is set; the entry, the chosen destination and
    // the split record keep whatever the caller put in them.
    if (!d.Automatica) return;
    d.EntradaAutomatica = Entrada_Automatica();
    const QString texto = cabecalho_.BoxFilial->currentText();
    // A combo whose text is only spaces counts as not chosen, just as the placeholder does.
    d.DestinoEscolhido = texto != kPlaceholderFilial && !texto.trimmed().isEmpty();
    TReg_DesdobraRom& troca = d.Troca;
    troca.Solicitante.set(Win1252::encode(cabecalho_.ovtSolicitante->text()));
    troca.Matricula.set(Win1252::encode(estado_.Cliente.Matricula));
    TReg_CARVEN vendedor;
    objetos_.Vendedor->Get_Registro(vendedor);
    // toInt yields 0 for text that is not a number, so a missing seller or agreement code is
    // recorded as 0.
    troca.Vendedor = vendedor.Codigo.toInt();
    troca.Convenio = estado_.Cliente.Convenio.toInt();
    troca.Cliente = static_cast<std::int32_t>(estado_.Cliente.Codigo.toLongLong());
}
