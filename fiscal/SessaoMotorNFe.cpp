/*
 * Drives one fiscal engine library through its two entries. Carregar loads the file, and
 * Configurar sends the configuration command, keeping the library only when the reply's status is
 * empty. QuorFormatTx runs each later exchange, first calling the driver's hooks to load and
 * configure on demand. Trocar is the single place that talks to the library: it encodes to
 * Windows-1252, calls QuorFormatTx, decodes and trims the reply, traces both sides with secrets
 * masked, then hands the buffer back through QuorDllStrFree. The command, its name and the last
 * reply stay in the session for Ler_Status and the getters.
 */
#include "fiscal/SessaoMotorNFe.h"

#include <QDir>
#include <QFileInfo>
#include <QTime>

#include "framework/ConversaoEstrita.h"
#include "framework/DateUtil.h"
#include "framework/GenericException.h"
#include "framework/UtilDLL_Texto.h"
#include "framework/uClass_Base.h"
#include "platform/codec/Win1252.h"

namespace {

using FormatTxMotor = char* (*)(const char*);
using StrFreeMotor = void (*)(char*);

QString horaTraceMotor() {
    return DateUtil::textoHora(QTime::currentTime());
}

}  // namespace

TSessaoMotorNFe::TSessaoMotorNFe(TTextos textos, bool trace, QString arquivoTrace)
    : textos_(std::move(textos)), trace_(trace), arquivoTrace_(std::move(arquivoTrace)) {}

void TSessaoMotorNFe::Carregar(const QString& caminho, bool estreito, QString& status) {
    // Status holds the default error until the load succeeds; only then is it cleared.
    status = Status::kErroDefault;
    // Unloading first means a failed load leaves no library held and configurada_ false, so an
    // earlier engine's configuration never carries over to a new file.
    Descarregar();
    estreito_ = estreito;
    caminho_ = caminho;
    // A missing file is reported with the driver's description and the path, without trying to
    // load it.
    if (!QFileInfo::exists(caminho_)) {
        status = QStringLiteral("Capa de funções responsável pelo %1 não localizada %2")
                     .arg(textos_.Descricao, caminho_);
        return;
    }
    if (!motor_.CarregarArquivo(caminho_)) {
        status = QStringLiteral("Erro em %1.LoadDLL: Procurando dll %2").arg(textos_.Classe, caminho_);
        return;
    }
    status.clear();
}

void TSessaoMotorNFe::Descarregar() {
    motor_.Descarregar();
    configurada_ = false;
}

void TSessaoMotorNFe::Configurar(const TComandoNFe& comando, QString& status) {
    // With no library held, the status is NenhumMotor and configurada_ is left as it was.
    if (!motor_.Carregada()) {
        status = textos_.NenhumMotor;
        return;
    }
    status = Status::kErroDefault;
    // Kept so that Ler_Status can name the command in its messages.
    comando_ = comando.Texto();
    nomeComando_ = comando.Nome();
    try {
        // Trocar is called directly rather than QuorFormatTx, so the loading and configuring hooks
        // cannot re-enter this method.
        Trocar(comando_, ultimaResposta_);
    } catch (...) {
        // An exception during the exchange leaves no engine held before it propagates; the next
        // exchange goes through the loading hook again.
        motor_.Descarregar();
        throw;
    }
    QStringList lista;
    Split_RetornoComando(ultimaResposta_, lista);
    status = Ler_Status(lista);
    // Only an empty status counts as accepted; any other text unloads the engine.
    configurada_ = status.isEmpty();
    if (!configurada_) motor_.Descarregar();
}

void TSessaoMotorNFe::QuorFormatTx(const QString comando, QString& resposta) {
    resposta.clear();
    Registrar(TEtapa::Inicio);
    QString status;
    if (!motor_.Carregada() && ganchos_.Carregar) {
        ganchos_.Carregar(status);
        if (!status.isEmpty()) throw Exception(status + QStringLiteral(". A DLL não foi carregada."));
    }
    if (!motor_.Carregada())
        throw Exception(QStringLiteral("Erro em %1.QuorFormatTx: DLL não foi carregada").arg(textos_.Classe));
    if (!configurada_ && ganchos_.Configurar) {
        // An engine loaded without the configuration gets it before anything else.
        ganchos_.Configurar(status);
        if (!status.isEmpty()) throw Exception(status + QStringLiteral(". A DLL não foi carregada."));
    }
    // Registrar marks the stages: Inicio before the hooks, Pronto before the send, Fim after it.
    // An exception skips the stages that follow it.
    Registrar(TEtapa::Pronto);
    Trocar(comando, resposta);
    Registrar(TEtapa::Fim);
}

void TSessaoMotorNFe::Trocar(const QString& comando, QString& resposta) {
    resposta.clear();
    // "(A)" marks the single-byte engine in the missing-entry message and in the reply line of the
    // trace. The sent line carries it only with MarcaEnvio.
    const QString marca = estreito_ ? QStringLiteral("(A)") : QString();
    if (trace_)
        linhasTrace_ << QStringLiteral("Envio%1 ").arg(textos_.MarcaEnvio ? marca : QString()) +
                            horaTraceMotor() + QLatin1Char(' ') + Mascara_SegredosComando(comando);
    const QByteArray buffer = Win1252::encode(comando);
    const auto formatTx = motor_.Entrada<FormatTxMotor>("QuorFormatTx");
    if (!formatTx)
        throw Exception(
            QStringLiteral("Erro em %1.QuorFormatTx%2 carregando função QuorFormatTx ou não existe")
                .arg(textos_.Classe, marca));
    // The returned buffer belongs to the library. It is decoded into resposta before being handed
    // back.
    char* retorno = formatTx(buffer.constData());
    // A null reply reads as "", which Ler_Status later reports as no answer because the list is
    // empty.
    resposta = retorno ? Trim_Controle(Win1252::decode(QByteArray(retorno))) : QString();
    if (trace_) {
        linhasTrace_ << QStringLiteral("Resp%1  ").arg(marca) + horaTraceMotor() + QLatin1Char(' ') +
                            Mascara_SegredosComando(resposta);
        // The whole list of trace lines is rewritten after every exchange, so the file holds the
        // session so far. Its folder is created first.
        QDir().mkpath(QFileInfo(arquivoTrace_).absolutePath());
        Grava_Arquivo_Texto(arquivoTrace_, linhasTrace_);
    }
    // Nothing to hand back for a null reply.
    if (!retorno) return;
    QString liberado;
    Liberar(retorno, liberado, estreito_);
}

void TSessaoMotorNFe::Liberar(char* resposta, QString& texto, bool estreito) const {
    texto.clear();
    const auto liberar = motor_.Entrada<StrFreeMotor>("QuorDllStrFree");
    if (!liberar)
        throw Exception(QStringLiteral("Erro em %1.%2 carregando função QuorLiberar_PChar ou não existe")
                            .arg(textos_.Classe, estreito ? QStringLiteral("QuorLiberar_PAnsiChar")
                                                          : QStringLiteral("QuorLiberar_PChar")));
    if (resposta) liberar(resposta);
}

QStringList TSessaoMotorNFe::Executar(const TComandoNFe& comando) {
    // QuorFormatTx takes comando_ by value, so a configuration sent on the way may replace
    // comando_ without changing what is sent here.
    comando_ = comando.Texto();
    nomeComando_ = comando.Nome();
    QuorFormatTx(comando_, ultimaResposta_);
    QStringList lista;
    Split_RetornoComando(ultimaResposta_, lista);
    return lista;
}

QString TSessaoMotorNFe::Ler_Status(const QStringList& lista) const {
    if (lista.isEmpty())
        return QStringLiteral("A biblioteca da %1 não respondeu ao comando %2")
            .arg(textos_.Documento, nomeComando_);
    // A reply without the result key is treated as cut off, never as success.
    if (!Tem_CampoComando(kCNFe_Retorno, lista))
        return QStringLiteral("A resposta da biblioteca da %1 ao comando %2 não tem o resultado (%3)")
            .arg(textos_.Documento, nomeComando_, kCNFe_Retorno);
    const QString status = Get_ValorComando(kCNFe_Retorno, lista);
    // With CorteStatus 3, a status "abcdef" becomes "abc"; -1 keeps all of it.
    return textos_.CorteStatus < 0 ? status : status.left(textos_.CorteStatus);
}

void TSessaoMotorNFe::Registrar(TEtapa etapa) const {
    if (ganchos_.Registrar) ganchos_.Registrar(etapa);
}
