// The NFC-e driver: creation, the engine library, the configuration, the exchange and the
// certificate.

#include "consumer_fiscal/uClass_NFCe.h"

#include <QDir>
#include <QFileInfo>
#include <QTime>

#include "consumer_fiscal/uClass_NFCeConfig.h"
#include "fiscal/UtilNFe.h"
#include "framework/ConversaoEstrita.h"
#include "framework/DateUtil.h"
#include "framework/UtilDLL_Certificado.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/UtilDLL_Texto.h"
#include "platform/codec/Win1252.h"
#include "platform/host/dk_cmyf.h"

namespace {

using FormatTx = char* (*)(const char*);
using StrFree = void (*)(char*);

const QString kClasse = QStringLiteral("CLASS_NFCE");
const QString kMetodoTx = QStringLiteral("CLASS_NFCE.QUORFORMATTX");
const QString kDllNaoCarregada = QStringLiteral(". A DLL não foi carregada.");
const QString kNenhumMotor =
    QStringLiteral("A DLL responsável pelas funções não foi carregada, verifique se a mesma existe");
QString agoraTexto() {
    return DateUtil::textoHora(QTime::currentTime());
}

QString somenteNumeros(const QString& texto) {
    QString r;
    for (QChar c : texto)
        if (c.isDigit()) r += c;
    return r;
}

TComandoNFe Comando_SetNFCe_Config(const TReg_PARNFCE& reg) {
    TComandoNFe cmd(QStringLiteral("CNFe_SetNFe_Config"));
    cmd.texto("CNFe_Filial", reg.Filial)
        .texto("CNFe_UF", reg.UF)
        .inteiro("CNFe_Ambiente", reg.Ambiente)
        .inteiro("CNFe_Versao", reg.Versao)
        .inteiro("CNFe_Timeout", reg.Timeout);
    Add_CertificadoComando(cmd, reg.Certificado);
    cmd.texto("CNFe_Ident_Token", reg.IdentToken)
        .texto("CNFe_Token", reg.Token)
        .texto("CNFe_ProxyHost", reg.ProxyHost)
        .inteiro("CNFe_ProxyPort", reg.ProxyPorta)
        .texto("CNFe_ProxyUser", reg.ProxyUsuario)
        .texto("CNFe_ProxyPass", reg.ProxySenha)
        .texto("CNFe_Servidor_email", reg.ServidorEmail)
        .inteiro("CNFe_Porta_email", reg.PortaEmail)
        .inteiro("CNFe_Tipo_conexao_email", reg.TipoConexaoEmail)
        .texto("CNFe_Usuario_email", reg.UsuarioEmail)
        .texto("CNFe_Senha_email", reg.SenhaEmail)
        .texto("CNFe_Assunto_email", reg.AssuntoEmail)
        .texto("CNFe_Mensagem_email", reg.MensagemEmail)
        .inteiro("CNFe_VersaoQrCode", reg.VersaoQRCode)
        .inteiro("CNFe_SSLlib", reg.SSLLib)
        .inteiro("CNFe_SSLcryptlib", reg.SSLCryptLib)
        .inteiro("CNFe_SSLhttplib", reg.SSLHttpLib)
        .inteiro("CNFe_SSLxmlsignlib", reg.SSLXmlSignLib)
        .inteiro("CNFe_SSLtype", reg.SSLType)
        .inteiro("CNFe_RespTecnico_ID", reg.RespTecnico.Id)
        .texto("CNFe_RespTecnico_CNPJ", reg.RespTecnico.CNPJ)
        .texto("CNFe_RespTecnico_Contato", reg.RespTecnico.Contato)
        .texto("CNFe_RespTecnico_eMail", reg.RespTecnico.Email)
        .texto("CNFe_RespTecnico_Telefone", reg.RespTecnico.Telefone)
        .inteiro("CNFe_idCSRT", reg.CSRT.Id)
        .texto("CNFe_CodigoCSRT", reg.CSRT.Codigo);
    return cmd;
}

}  // namespace

// ---- creation ----------------------------------------------------------------------------------

TClass_NFCe::TClass_NFCe(int canal, const QString& filial, bool trace, bool extrair, const QString& subPasta,
                         bool levantar)
    : TClass_Base(canal, QStringLiteral("TClass_NFCe")),
      config_(std::make_unique<TClass_NFCeConfig>(canal)),
      filial_(filial),
      trace_(trace) {
    Limpa_Registro_NFCELCT(registro_);
    arquivoTrace_ =
        QDir(Host_PastaPrograma())
            .filePath(QStringLiteral("exportacao/debug_NFCE_") +
                      QTime::currentTime().toString(QStringLiteral("hh_mm_ss")) + QStringLiteral(".txt"));
    if (config_->HasConfig(filial_)) {
        QString status;
        config_->Consultar(filial_, true, status);
        if (!status.isEmpty()) Mensagem(0, status, 0, 0);
        bool falhou = false;
        QString mensagem;
        CarregarCertificado(Get_PastaCertificado(Host_PastaPrograma(), subPasta), extrair, falhou, mensagem,
                            status);
        if (!status.isEmpty() && levantar)
            throw Exception(
                (falhou ? mensagem : QStringLiteral("Não foi possível carregar o certificado digital")) +
                QStringLiteral(": ") + status);
        return;
    }
    bool numero = false;
    const int codigo = filial_.trimmed().toInt(&numero);
    if (!numero || codigo < 1) {
        QString status;
        LoadDLL(2, false, status);
        if (!status.isEmpty()) throw Exception(status + kDllNaoCarregada);
    }
}

TClass_NFCe::~TClass_NFCe() = default;

TReg_PARNFCE TClass_NFCe::RegPARNFCE() const {
    TReg_PARNFCE reg;
    config_->Get_RegPARNFCE(reg);
    return reg;
}

// ---- the engine --------------------------------------------------------------------------------

void TClass_NFCe::LoadDLL(int versao, bool enviarConfig, QString& status) {
    status = Status::kErroDefault;
    motor_.Descarregar();
    configurada_ = false;
    textoEstreito_ = versao >= 2;
    caminhoMotor_ = TBibliotecaDinamica::Arquivo(textoEstreito_ ? QStringLiteral("QuorNFC002.dll")
                                                                : QStringLiteral("QuorNFC001.dll"));
    if (!QFileInfo::exists(caminhoMotor_)) {
        status = QStringLiteral(
                     "Capa de funções responsável pelo Nota Fiscal Consumidor Eletrônica não localizada ") +
                 caminhoMotor_;
        return;
    }
    if (!motor_.CarregarArquivo(caminhoMotor_)) {
        status = QStringLiteral("Erro em TClass_NFCe.LoadDLL: Procurando dll ") + caminhoMotor_;
        return;
    }
    status.clear();
    if (enviarConfig) SetNFe_Config(RegPARNFCE(), status);
}

void TClass_NFCe::LoadDLL_ByConfig(QString& status) {
    LoadDLL(RegPARNFCE().Versao, true, status);
}

void TClass_NFCe::UnLoadDLL(QString& status) {
    status.clear();
    motor_.Descarregar();
    configurada_ = false;
}

void TClass_NFCe::SetNFe_Config(const TReg_PARNFCE& reg, QString& status) {
    if (!motor_.Carregada()) {
        status = kNenhumMotor;
        return;
    }
    status = Status::kErroDefault;
    const TComandoNFe cmd = Comando_SetNFCe_Config(reg);
    comando_ = cmd.Texto();
    nomeComando_ = cmd.Nome();
    try {
        Trocar(comando_, ultimaResposta_);
    } catch (...) {
        motor_.Descarregar();
        throw;
    }
    QStringList lista;
    Split_RetornoComando(ultimaResposta_, lista);
    status = Ler_StatusRetorno(lista);
    configurada_ = status.isEmpty();
    // An engine that refused the branch's parameters would issue with whatever it held before.
    if (!configurada_) motor_.Descarregar();
}

// The command is taken by value: it may be the driver's own command text, which the configuration
// sent on the way replaces.
void TClass_NFCe::QuorFormatTx(const QString comando, QString& resposta) {
    resposta.clear();
    AddLogFile(QStringLiteral("INICIO - Carregando Dll uQuorNFC"), kClasse, kMetodoTx);
    QString status;
    if (!motor_.Carregada()) {
        AddLogFile(QStringLiteral("HANDLEDLL FALSE: LOADDLL "), QStringLiteral("QUORFORMATTX"), QString());
        if (!somenteNumeros(RegPARNFCE().Filial).isEmpty()) {
            AddLogFile(QStringLiteral("LoadDLL()"), QStringLiteral("QUORFORMATTX"), QString());
            LoadDLL_ByConfig(status);
        } else {
            AddLogFile(QStringLiteral("LoadDLL(400)"), QStringLiteral("QUORFORMATTX"), QString());
            LoadDLL(2, true, status);
        }
        if (!status.isEmpty()) throw Exception(status + kDllNaoCarregada);
    }
    if (!motor_.Carregada())
        throw Exception(QStringLiteral("Erro em TClass_NFCe.QuorFormatTx: DLL não foi carregada"));
    if (!configurada_) {
        // An engine loaded at creation without the parameters gets them before anything else.
        SetNFe_Config(RegPARNFCE(), status);
        if (!status.isEmpty()) throw Exception(status + kDllNaoCarregada);
    }
    AddLogFile(
        textoEstreito_ ? QStringLiteral("HANDLEDLL TRUE: FUsePAnsiChar ") : QStringLiteral("HANDLEDLL TRUE"),
        QStringLiteral("QUORFORMATTX"), QString());
    Trocar(comando, resposta);
    AddLogFile(QStringLiteral("FIM - Carregando Dll uQuorNFC"), kClasse, kMetodoTx);
}

void TClass_NFCe::Trocar(const QString& comando, QString& resposta) {
    resposta.clear();
    const QString marca = textoEstreito_ ? QStringLiteral("(A)") : QString();
    if (trace_)
        linhasTrace_ << QStringLiteral("Envio%1 ").arg(marca) + agoraTexto() + QLatin1Char(' ') +
                            Mascara_SegredosComando(comando);
    const QByteArray buffer = Win1252::encode(comando);
    const auto formatTx = motor_.Entrada<FormatTx>("QuorFormatTx");
    if (!formatTx)
        throw Exception(
            QStringLiteral("Erro em TClass_NFCe.QuorFormatTx%1 carregando função QuorFormatTx ou não existe")
                .arg(marca));
    char* retorno = formatTx(buffer.constData());
    resposta = retorno ? Trim_Controle(Win1252::decode(QByteArray(retorno))) : QString();
    if (trace_) {
        linhasTrace_ << QStringLiteral("Resp%1  ").arg(marca) + agoraTexto() + QLatin1Char(' ') +
                            Mascara_SegredosComando(resposta);
        QDir().mkpath(QFileInfo(arquivoTrace_).absolutePath());
        Grava_Arquivo_Texto(arquivoTrace_, linhasTrace_);
    }
    if (!retorno) return;
    const auto liberar = motor_.Entrada<StrFree>("QuorDllStrFree");
    if (!liberar)
        throw Exception(textoEstreito_
                            ? QStringLiteral("Erro em TClass_NFCe.QuorLiberar_PAnsiChar carregando função "
                                             "QuorLiberar_PChar ou não existe")
                            : QStringLiteral("Erro em TClass_NFCe.QuorLiberar_PChar carregando função "
                                             "QuorLiberar_PChar ou não existe"));
    liberar(retorno);
}

QStringList TClass_NFCe::Executar(const TComandoNFe& comando) {
    comando_ = comando.Texto();
    nomeComando_ = comando.Nome();
    QuorFormatTx(comando_, ultimaResposta_);
    QStringList lista;
    Split_RetornoComando(ultimaResposta_, lista);
    return lista;
}

QString TClass_NFCe::Ler_StatusRetorno(const QStringList& lista) const {
    // An engine that crashed or was cut off answers nothing or half a reply: never a success.
    if (lista.isEmpty())
        return QStringLiteral("A biblioteca da NFC-e não respondeu ao comando ") + nomeComando_;
    if (!Tem_CampoComando(kCNFe_Retorno, lista))
        return QStringLiteral("A resposta da biblioteca da NFC-e ao comando %1 não tem o resultado (%2)")
            .arg(nomeComando_, kCNFe_Retorno);
    return Get_ValorComando(kCNFe_Retorno, lista).left(255);
}

// ---- certificate -------------------------------------------------------------------------------

void TClass_NFCe::CarregarCertificado(const QString& pasta, bool extrair, bool& falhou, QString& mensagem,
                                      QString& status) {
    status.clear();
    if (RegPARNFCE().UF.isEmpty()) return;
    Carregar_CertificadoConfig(
        *config_, pasta, extrair, [this] { return RegPARNFCE().Certificado; },
        [&](const QString& serie, const QString& senha, TReg_Certificado& extraido, QString& st) {
            ExtractArquivoPFX(serie, senha, extraido, st, pasta);
        },
        falhou, mensagem, status);
}

void TClass_NFCe::ExtractArquivoPFX(const QString& serie, const QString& senha, TReg_Certificado& certificado,
                                    QString& status, const QString& pasta) {
    status = Status::kErroDefault;
    TComandoNFe cmd(QStringLiteral("CNFe_ExtractArquivoPFX"));
    cmd.texto("CNFe_NSerie_certificado", serie)
        .texto("CNFe_Senha_certificado", senha)
        .texto("CNFe_Path_Certificado", pasta);
    Ler_RetornoCertificado(Executar(cmd), certificado, status, true);
}

void TClass_NFCe::Ler_RetornoCertificado(const QStringList& lista, TReg_Certificado& reg, QString& status,
                                         bool completo) const {
    status = Ler_StatusRetorno(lista);
    if (status.isEmpty()) Ler_CertificadoRetorno(lista, reg, completo, status);
}
