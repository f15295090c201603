// The NFC-e driver: creation, the engine library, the configuration, the exchange and the
// certificate.

#include "consumer_fiscal/uClass_NFCe.h"

#include <QDir>
#include <QFileInfo>
#include <QTime>

#include "consumer_fiscal/uClass_NFCeConfig.h"
#include "fiscal/ComandosNFe.h"
#include "fiscal/UtilNFe.h"
#include "framework/ConversaoEstrita.h"
#include "framework/DateUtil.h"
#include "framework/UtilDLL_Certificado.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/UtilDLL_Texto.h"
#include "platform/codec/Win1252.h"
#include "platform/host/dk_cmyf.h"

namespace {

const QString kClasse = QStringLiteral("CLASS_NFCE");
const QString kMetodoTx = QStringLiteral("CLASS_NFCE.QUORFORMATTX");
const QString kDllNaoCarregada = QStringLiteral(". A DLL não foi carregada.");

QString arquivoTraceNFCe() {
    return QDir(Host_PastaPrograma())
        .filePath(QStringLiteral("exportacao/debug_NFCE_") +
                  QTime::currentTime().toString(QStringLiteral("hh_mm_ss")) + QStringLiteral(".txt"));
}

QString somenteNumeros(const QString& texto) {
    QString r;
    for (QChar c : texto)
        if (c.isDigit()) r += c;
    return r;
}

TComandoNFe Comando_SetNFCe_Config(const TReg_PARNFCE& reg) {
    TComandoNFe cmd =
        Comando_ConfigMotor(reg.Filial, reg.UF, reg.Ambiente, reg.Versao, reg.Timeout, reg.Certificado);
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
      sessao_(
          TSessaoMotorNFe::TTextos{
              .Classe = QStringLiteral("TClass_NFCe"),
              .Documento = QStringLiteral("NFC-e"),
              .Descricao = QStringLiteral("Nota Fiscal Consumidor Eletrônica"),
              .NenhumMotor = QStringLiteral(
                  "A DLL responsável pelas funções não foi carregada, verifique se a mesma existe"),
              .CorteStatus = 255,
              .MarcaEnvio = true},
          trace, arquivoTraceNFCe()) {
    Limpa_Registro_NFCELCT(registro_);
    sessao_.Set_Ganchos({[this](QString& st) { Carregar_SobDemanda(st); },
                         [this](QString& st) { SetNFe_Config(RegPARNFCE(), st); },
                         [this](TSessaoMotorNFe::TEtapa e) { Registrar_Troca(e); }});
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
    const bool estreito = versao >= 2;
    sessao_.Carregar(TBibliotecaDinamica::Arquivo(estreito ? QStringLiteral("QuorNFC002.dll")
                                                           : QStringLiteral("QuorNFC001.dll")),
                     estreito, status);
    if (status.isEmpty() && enviarConfig) SetNFe_Config(RegPARNFCE(), status);
}

void TClass_NFCe::LoadDLL_ByConfig(QString& status) {
    LoadDLL(RegPARNFCE().Versao, true, status);
}

void TClass_NFCe::UnLoadDLL(QString& status) {
    status.clear();
    sessao_.Descarregar();
}

void TClass_NFCe::SetNFe_Config(const TReg_PARNFCE& reg, QString& status) {
    sessao_.Configurar(Comando_SetNFCe_Config(reg), status);
}

void TClass_NFCe::QuorFormatTx(const QString comando, QString& resposta) {
    sessao_.QuorFormatTx(comando, resposta);
}

void TClass_NFCe::Carregar_SobDemanda(QString& status) {
    AddLogFile(QStringLiteral("HANDLEDLL FALSE: LOADDLL "), QStringLiteral("QUORFORMATTX"), QString());
    if (!somenteNumeros(RegPARNFCE().Filial).isEmpty()) {
        AddLogFile(QStringLiteral("LoadDLL()"), QStringLiteral("QUORFORMATTX"), QString());
        LoadDLL_ByConfig(status);
    } else {
        AddLogFile(QStringLiteral("LoadDLL(400)"), QStringLiteral("QUORFORMATTX"), QString());
        LoadDLL(2, true, status);
    }
}

void TClass_NFCe::Registrar_Troca(TSessaoMotorNFe::TEtapa etapa) const {
    using E = TSessaoMotorNFe::TEtapa;
    switch (etapa) {
        case E::Inicio:
            AddLogFile(QStringLiteral("INICIO - Carregando Dll uQuorNFC"), kClasse, kMetodoTx);
            break;
        case E::Pronto:
            AddLogFile(sessao_.Estreito() ? QStringLiteral("HANDLEDLL TRUE: FUsePAnsiChar ")
                                          : QStringLiteral("HANDLEDLL TRUE"),
                       QStringLiteral("QUORFORMATTX"), QString());
            break;
        case E::Fim:
            AddLogFile(QStringLiteral("FIM - Carregando Dll uQuorNFC"), kClasse, kMetodoTx);
            break;
    }
}

QStringList TClass_NFCe::Executar(const TComandoNFe& comando) {
    return sessao_.Executar(comando);
}

QString TClass_NFCe::Ler_StatusRetorno(const QStringList& lista) const {
    return sessao_.Ler_Status(lista);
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
