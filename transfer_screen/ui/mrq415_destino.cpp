// The destination branch of a transfer: its change, the transfer configuration of the pair that
// names the note's customer, and the same-company rule of the posting checks.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>

#include "controls/ui/UMsgProc.h"
#include "controls/ui/UtilForm.h"
#include "documents/uClass_CFG_Transf.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "masterdata/uClass_Filial.h"
#include "masterdata/uClass_Vendedor.h"
#include "platform/host/dk_cmyf.h"
#include "transfer_screen/RegrasDestino.h"
#include "transfer_screen/ui/mrq415.h"
#include "transfer_screen/ui/mrq415_areas.h"
#include "transfer_screen/ui/mrq415_partes.h"

namespace Destino = RegrasDestino;

namespace {

// The destination list back on its placeholder without processing that change.
void voltarPlaceholder(QComboBox* box) {
    // The blocker stops the index change from running BoxFilialChange again; signals come back
    // when the function returns.
    const QSignalBlocker quieto(box);
    box->setCurrentIndex(0);
}

// The customer edit of a configured destination: read-only in the parent's colour, or editable.
void somenteLeitura(QLineEdit* edit, bool sim) {
    // Read-only and enabled are set apart because a destination without a usable configuration
    // disables the edit. Setting enabled here undoes that on every later choice.
    edit->setReadOnly(sim);
    edit->setEnabled(true);
    edit->setStyleSheet(sim ? QStringLiteral("QLineEdit { background-color: palette(window); }") : QString());
}

}  // namespace

void TFMRQ415::BoxFilialChange() {
    // The help context is reset to 0 on each change and set to 1 only when the change is deferred.
    SetHelpContext(cabecalho_.BoxFilial, 0);
    // A change while the list is open waits for the list to close and Enter.
    if (cabecalho_.BoxFilial->view()->isVisible()) {
        SetHelpContext(cabecalho_.BoxFilial, 1);
        return;
    }
    // The placeholder at index 0, or an empty text, loads nothing and leaves the form as it was.
    if (cabecalho_.BoxFilial->currentText().isEmpty() || cabecalho_.BoxFilial->currentIndex() == 0) return;
    QStringList desabilitados;
    // The widgets this lock disables are gathered in `desabilitados` and handed back to the
    // matching unlock below.
    Bloqueia_Form(this, false, desabilitados);
    // The processing box stays up while the pair's configuration and customer load; it goes with
    // the unlock whatever the load answers.
    Mostra_MsgProc(false, QString(), false);
    // The branch code decoded from the list text drives both the configuration load and the later
    // decision.
    const int escolhida = Decode_FGFromStr(cabecalho_.BoxFilial->currentText());
    QString status;
    {
        // The guard runs when the block ends, an exception included, so the processing box never
        // outlives the load.
        auto fechar = qScopeGuard([] { Fecha_MsgProc(); });
        // The previous destination's customer and seller are cleared before the load, so a failed
        // load leaves neither behind.
        estado_.Cliente = TClienteNota();
        objetos_.Vendedor->Limpa_Registro();
        status = LoadConfiguracaoTranf(escolhida);
    }
    // "<.NO_MSG.>" means the load has already shown its message and put the list back on the
    // placeholder. Focus then returns to the branch list instead of the bar-code edit.
    const bool semMensagem = status == QLatin1String("<.NO_MSG.>");
    Bloqueia_Form(this, true, desabilitados,
                  semMensagem ? static_cast<QWidget*>(cabecalho_.BoxFilial) : linhaItem_.ovtBarra);
    (semMensagem ? static_cast<QWidget*>(cabecalho_.BoxFilial) : linhaItem_.ovtBarra)->setFocus();
    // Without a configuration of the pair the customer edit stays disabled after the unlock.
    if (!status.isEmpty() && !semMensagem && status != QLatin1String("--ERRO DEFAULT"))
        paginas_.ovtMatricula->setEnabled(false);

    Destino::TTrocaDestino troca;
    troca.Operacao = estado_.Operacao();
    troca.FilialVisivel = cabecalho_.BoxFilial->isVisible();
    troca.Indice = cabecalho_.BoxFilial->currentIndex();
    troca.Escolhida = escolhida;
    troca.Logada = parametros_.filial;
    troca.Fisica = config_.FilialFisica;
    // The depot query is made only when the physical branch differs from the logged one; when they
    // are equal the `&&` skips it and the flag is false.
    troca.FisicaDeposito =
        config_.FilialFisica != parametros_.filial && Get_SomenteFGsDeposito(5, config_.FilialFisica);
    troca.StatusCarga = status;
    // RegrasDestino decides what follows from this snapshot; the form only carries out the actions
    // it returns, in the order below.
    const Destino::TDecisaoDestino d = Destino::Decidir_TrocaDestino(troca);
    if (!d.Mensagem.isEmpty()) Mensagem_Titulo(d.Mensagem, d.Icone, d.Titulo);
    if (d.VoltarPlaceholder) voltarPlaceholder(cabecalho_.BoxFilial);
    if (d.FocarFilial) cabecalho_.BoxFilial->setFocus();
    if (d.ConfirmarCliente) SetHelpContext(paginas_.ovtMatricula, 0);
    // Closing returns before the list is enabled again, so a closing form keeps it as the unlock
    // left it.
    if (d.Fechar) {
        Pedir_Fechamento();
        return;
    }
    // The sum check takes focus only when no message was shown, the customer is to be confirmed
    // and the check is on screen.
    if (d.Mensagem.isEmpty() && d.ConfirmarCliente && cabecalho_.chSomar->isVisible())
        cabecalho_.chSomar->setFocus();
    cabecalho_.BoxFilial->setEnabled(true);
}

QString TFMRQ415::LoadConfiguracaoTranf(int destino) {
    // This status comes back on every path that found no usable customer; BoxFilialChange then
    // leaves the customer edit enabled.
    QString status = QStringLiteral("--ERRO DEFAULT");
    try {
        // The edit becomes editable before any lookup, so each early return leaves it editable
        // unless a branch below changes it.
        somenteLeitura(paginas_.ovtMatricula, false);
        // Choosing the logged branch itself looks up no configuration.
        if (destino == parametros_.filial) return status;
        // The key is the pair of origin (the logged branch) and destination.
        const QString consulta = objetos_.CfgTransf->Consultar(TKey_PARTRF{parametros_.filial, destino});
        // A non-empty answer is either "<.EOF.>" (no configuration) or a failure text. Both clear
        // the customer fields and disable the edit, only the failure is shown, and the answer
        // becomes the status.
        if (!consulta.isEmpty()) {
            paginas_.ovtMatricula->clear();
            paginas_.ovtMatricula->setEnabled(false);
            for (QLineEdit* e : {paginas_.ovtNomeCliente, paginas_.ovtConvenio, paginas_.ovtDconvenio})
                e->clear();
            paginas_.ovtNomeCliente->setToolTip(QString());
            if (consulta != QLatin1String("<.EOF.>"))
                Mensagem_Titulo(consulta, 1, QStringLiteral("Class_Conf_Transf.Consultar"));
            return consulta;
        }
        const TReg_PARTRF registro = objetos_.CfgTransf->Get_Registro();
        // The messages of the destination's customer are shown again for this choice.
        for (const char* prefixo : {"MOSTREIMSGCNV", "MOSTREIMSGCLI"})
            estado_.Partes.CTRL_MensagemProcesseiVendedor(
                TPartesLancamento::Chave(QLatin1String(prefixo), registro.Empresa, registro.Cliente));
        // Non-numeric text in the record converts to 0 under QString::toInt and toLongLong.
        estado_.ConvenioConfigurado = registro.Empresa.toInt();
        estado_.ClienteConfigurado = registro.Cliente.toLongLong();
        QString hit;
        const bool achou =
            areas_->Partes->Hit_Cliente(estado_.ConvenioConfigurado, estado_.ClienteConfigurado, false, hit);
        // An unregistered customer offers the registration module, then ends with the default
        // status whatever the answer.
        if (hit == QLatin1String("<.EOF.>")) {
            if (Pergunta(QStringLiteral("Cliente não localizado. Cadastrar agora?"),
                         QStringLiteral("Não localizado"), false) == 'S' &&
                Pode_ChamarOutroPrograma())
                Abrir_ModuloIrmao(QStringLiteral("bej410p"), parametros_);
            return status;
        }
        // Any other text from Hit_Cliente is shown, the list goes back to its placeholder, and
        // "<.NO_MSG.>" stops the caller from reporting again.
        if (!hit.isEmpty()) {
            Mensagem_Titulo(hit, 2, QStringLiteral("Atenção"));
            voltarPlaceholder(cabecalho_.BoxFilial);
            return QStringLiteral("<.NO_MSG.>");
        }
        if (!achou) return status;
        QString mostra;
        // Show_InfoCliente_ may hand back a message even when it succeeds, so the message is shown
        // before its result is tested.
        const bool mostrou = areas_->Partes->Show_InfoCliente_(mostra);
        if (!mostra.isEmpty()) Mensagem_Titulo(mostra, 0, QStringLiteral("Show_InfoCliente"));
        if (!mostrou) return status;
        // Only a customer found and shown makes the edit read-only and returns an empty status.
        somenteLeitura(paginas_.ovtMatricula, true);
        return QString();
    } catch (const std::exception& e) {
        Mostra_Erro(objectName(), QString::fromUtf8(e.what()), QStringLiteral("LoadConfiguracaoTranf"), e);
        // An exception is reported here and returns the default status, so the caller goes on as
        // with no configuration.
        return status;
    }
}

QString TFMRQ415::Validar_BaseCNPJ_FilialDestino() {
    // A hidden list or blank text skips the check with an empty answer.
    if (!cabecalho_.BoxFilial->isVisible() || cabecalho_.BoxFilial->currentText().trimmed().isEmpty())
        return QString();
    TClass_Filial filial(5);
    QString status;
    filial.Consultar(Decode_ItemLista(1, cabecalho_.BoxFilial->currentText()), status);
    // A missing branch record becomes a notice that work continues.
    if (status == QLatin1String("<.EOF.>"))
        status =
            QStringLiteral("Registro da Filial Destino não foi localizado (SCFEMP). Continuarei normalmente");
    // Any lookup failure is only shown; the empty answer does not block the posting.
    if (!status.isEmpty()) {
        Mensagem_Titulo(status, 0, QStringLiteral("Atenção"));
        return QString();
    }
    TReg_SCFEMP registro;
    filial.Get_Registro(registro);
    // The answer is RegrasDestino's comparison of the logged branch's CNPJ host parameter with the
    // destination record's CNPJ.
    return Destino::Validar_BaseCNPJ(ParametrosHost::Texto(ParametroHost::CNPJFilial), registro.CNPJ);
}
