#include "fiscal/uClass_NFe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include "fiscal/ComandosNFe.h"
#include "fiscal/LeitorRespostaNFe.h"
#include "framework/ConversaoEstrita.h"
#include "framework/DateUtil.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL_Certificado.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/UtilDLL_Texto.h"
#include "platform/codec/Win1252.h"
#include "platform/host/dk_cmyf.h"

namespace {

using FormatTx = char* (*)(const char*);
using StrFree = void (*)(char*);

const QString kNenhumMotor =
    QStringLiteral("NA DLL responsável pelas funções não foi carregada, verifique se a mesma existe");
const QString kDllNaoCarregada = QStringLiteral(". A DLL não foi carregada.");

QString agoraTexto() {
    return DateUtil::textoHora(QTime::currentTime());
}

}  // namespace

// ---- creation ----------------------------------------------------------------------------------

TClass_NFe::TClass_NFe(int canal, const QString& filial, bool trace, bool extrair, bool levantar,
                       const QString& subPasta, bool carregarLogo, std::unique_ptr<TFonteConfigNFe> config)
    : TClass_Base(canal, QStringLiteral("TClass_NFe")),
      config_(std::move(config)),
      filial_(filial),
      trace_(trace) {
    Limpa_Registro_NFELCT(regNFELCT_);
    arquivoTrace_ =
        QDir(Host_PastaPrograma())
            .filePath(QStringLiteral("exportacao/debug_nfe_") +
                      QTime::currentTime().toString(QStringLiteral("hh_mm_ss")) + QStringLiteral(".txt"));

    if (config_ && config_->HasConfig(filial_)) {
        QString status;
        config_->Consultar(filial_, carregarLogo, true, status);
        if (!status.isEmpty()) Mensagem(0, status, 0, 0);
        const QString pasta = Get_PastaCertificado(Host_PastaPrograma(), subPasta);
        bool comMensagem = false;
        QString mensagem;
        Carregar_Certificado(pasta, extrair, comMensagem, mensagem, status);
        if (!status.isEmpty() && levantar)
            throw Exception(
                comMensagem ? mensagem
                            : QStringLiteral("Não foi possível carregar o certificado digital: ") + status);
        return;
    }
    bool numero = false;
    const int codigo = filial_.trimmed().toInt(&numero);
    if (!numero || codigo <= 0) {
        QString status;
        LoadDLL(3, false, status);
        if (!status.isEmpty() && levantar) throw Exception(status + kDllNaoCarregada);
    }
}

TClass_NFe::~TClass_NFe() = default;

TReg_PARNFE TClass_NFe::RegPARNFE() const {
    TReg_PARNFE reg;
    Limpa_Registro_PARNFE(reg);
    if (config_) config_->Get_RegPARNFE(reg);
    return reg;
}

// ---- the engine --------------------------------------------------------------------------------

void TClass_NFe::LoadDLL(int numero, bool enviarConfig, QString& status) {
    status = Status::kErroDefault;
    motor_.Descarregar();
    configurada_ = false;
    if (numero < 0 || numero > 3) {
        status = QStringLiteral("Não há biblioteca da NF-e para a versão %1 da configuração").arg(numero);
        return;
    }
    caminhoMotor_ = TBibliotecaDinamica::Arquivo(QStringLiteral("QuorNFe00%1.dll").arg(numero + 1));
    if (numero == 3) motor004_ = true;
    if (!QFileInfo::exists(caminhoMotor_)) {
        status = QStringLiteral("Capa de funções responsável pelo Nota Fiscal Eletrônica não localizada ") +
                 caminhoMotor_;
        return;
    }
    if (!motor_.CarregarArquivo(caminhoMotor_)) {
        status = QStringLiteral("Erro em TClass_NFe.LoadDLL: Procurando dll ") + caminhoMotor_;
        return;
    }
    status.clear();
    if (enviarConfig) SetNFe_Config(RegPARNFE(), status);
}

void TClass_NFe::LoadDLL(QString& status) {
    LoadDLL(RegPARNFE().Versao, true, status);
}

void TClass_NFe::UnloadDLL(QString& status) {
    status.clear();
    motor_.Descarregar();
    configurada_ = false;
}

// The command is taken by value: a caller's text may be the driver's own command field, which the
// configuration sent on the way overwrites.
void TClass_NFe::QuorFormatTx(const QString comando, QString& resposta) {
    resposta.clear();
    QString status;
    if (!motor_.Carregada()) {
        if (config_ && config_->HasConfig(filial_))
            LoadDLL(status);
        else
            LoadDLL(3, true, status);
        if (!status.isEmpty()) throw Exception(status + kDllNaoCarregada);
    }
    if (!motor_.Carregada())
        throw Exception(QStringLiteral("Erro em TClass_NFe.QuorFormatTx: DLL não foi carregada"));
    if (!configurada_) {
        // An engine loaded without the configuration gets it before anything else.
        SetNFe_Config(RegPARNFE(), status);
        if (!status.isEmpty()) throw Exception(status + kDllNaoCarregada);
    }
    Trocar(comando, resposta);
}

void TClass_NFe::Trocar(const QString& comando, QString& resposta) {
    resposta.clear();
    if (trace_)
        Adiciona_Trace(QStringLiteral("Envio ") + agoraTexto() + QLatin1Char(' ') + Mascara_SegredosComando(comando));
    const QByteArray buffer = Win1252::encode(comando);
    const auto formatTx = motor_.Entrada<FormatTx>("QuorFormatTx");
    if (!formatTx)
        throw Exception(
            motor004_ ? QStringLiteral(
                            "Erro em TClass_NFe.QuorFormatTx(A) carregando função QuorFormatTx ou não existe")
                      : QStringLiteral(
                            "Erro em TClass_NFe.QuorFormatTx carregando função QuorFormatTx ou não existe"));
    char* retorno = formatTx(buffer.constData());
    resposta = retorno ? Trim_Controle(Win1252::decode(QByteArray(retorno))) : QString();
    if (trace_) {
        Adiciona_Trace((motor004_ ? QStringLiteral("Resp(A)  ") : QStringLiteral("Resp  ")) + agoraTexto() +
                       QLatin1Char(' ') + Mascara_SegredosComando(resposta));
        QDir().mkpath(QFileInfo(arquivoTrace_).absolutePath());
        Grava_Arquivo_Texto(arquivoTrace_, linhasTrace_);
    }
    if (!retorno) return;
    const auto liberar = motor_.Entrada<StrFree>("QuorDllStrFree");
    if (!liberar)
        throw Exception(motor004_
                            ? QStringLiteral("Erro em TClass_NFe.QuorLiberar_PAnsiChar carregando função "
                                             "QuorLiberar_PChar ou não existe")
                            : QStringLiteral("Erro em TClass_NFe.QuorLiberar_PChar carregando função "
                                             "QuorLiberar_PChar ou não existe"));
    liberar(retorno);
}

void TClass_NFe::Adiciona_Trace(const QString& linha) {
    linhasTrace_ << linha;
}

QStringList TClass_NFe::Executar(const TComandoNFe& comando) {
    comando_ = comando.Texto();
    nomeComando_ = comando.Nome();
    QuorFormatTx(comando_, ultimaResposta_);
    QStringList lista;
    Split_RetornoComando(ultimaResposta_, lista);
    return lista;
}

QString TClass_NFe::Executar_Simples(const QString& nome) {
    return Get_RetornoShortString(Executar(TComandoNFe(nome)));
}

// ---- commands ----------------------------------------------------------------------------------

void TClass_NFe::SetNFe_Config(const TReg_PARNFE& reg, QString& status) {
    if (!motor_.Carregada()) {
        status = kNenhumMotor;
        return;
    }
    status = Status::kErroDefault;
    const TComandoNFe cmd = Comando_SetNFe_Config(reg);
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
    status = Get_RetornoShortString(lista);
    configurada_ = status.isEmpty();
    // An engine that refused the branch's configuration would work with whatever it had before
    // (another branch, environment or certificate): it is let go.
    if (!configurada_) motor_.Descarregar();
}

void TClass_NFe::AssinarXML(QString& status) {
    status = Status::kErroDefault;
    if (Entrada_Bloqueada()) Bloqueia_Entrada(false);
    status = Executar_Simples(QStringLiteral("CNFe_AssinarXML"));
}

void TClass_NFe::ValidarXML(QString& status) {
    status = Status::kErroDefault;
    status = Executar_Simples(QStringLiteral("CNFe_ValidarXML"));
}

void TClass_NFe::GerarXML(TReg_RetornoXML& retorno, QString& status) {
    status = Status::kErroDefault;
    Limpa_Registro_RetornoXML(retorno);
    try {
        Get_RetornoGerarXML(Executar(TComandoNFe(QStringLiteral("CNFe_GerarXML"))), retorno, status);
    } catch (const std::exception& e) {
        status = QStringLiteral("<TClass_NFe.GerarXML>: ") + QString::fromUtf8(e.what());
    }
}

void TClass_NFe::EnviarNFe(TReg_RetornoEnvio& retorno, QString& status) {
    status = Status::kErroDefault;
    Get_RetornoEnvio(Executar(TComandoNFe(QStringLiteral("CNFe_EnviarNFe"))), retorno, status);
}

void TClass_NFe::StatusServicoSEFAZ(TReg_StatusServico& retorno, QString& mensagem) {
    if (isCertificadoVencido()) {
        mensagem = QStringLiteral(
            "O Certificado utilizado para a emissão da Nota Fiscal Eletrônica está vencido. Verifique a "
            "validade do Certificado. Impossível continuar.");
        return;
    }
    if (Entrada_Bloqueada()) Bloqueia_Entrada(false);
    mensagem = QStringLiteral("StatusServicoSEFAZ - --ERRO DEFAULT");
    QString status;
    Get_RetornoStatusServico(Executar(TComandoNFe(QStringLiteral("CNFe_StatusServico"))), retorno, status);
    mensagem =
        status.isEmpty()
            ? QString()
            : QStringLiteral(
                  "Não foi possível se zarivovr com a SEFAZ. Possíveis Causas:\r\r * A Internet não está "
                  "funcionando.\r * O Anti-Virus, o Firewall ou outro programa está bloqueando o acesso ao "
                  "Site da SEFAZ.\r * O Site da SEFAZ está fora de operação.\r * Retorno recebido: %1\r\r"
                  "Verifique as possíveis causas e tente novamente.")
                  .arg(status);
}

void TClass_NFe::ExtractArquivoPFX(const QString& serie, const QString& senha, QString& status,
                                   TReg_Certificado& certificado, const QString& caminho) {
    status = Status::kErroDefault;
    TComandoNFe cmd(QStringLiteral("CNFe_ExtractArquivoPFX"));
    cmd.texto("CNFe_NSerie_certificado", serie)
        .texto("CNFe_Senha_certificado", senha)
        .texto("CNFe_Path_Certificado", caminho);
    Get_RetornoCertificado(Executar(cmd), certificado, status, true);
}

// ---- replies -----------------------------------------------------------------------------------

QString TClass_NFe::Get_RetornoShortString(const QStringList& lista) const {
    // An engine that crashed or was cut off answers nothing, or part of a reply: never a success.
    if (lista.isEmpty())
        return QStringLiteral("A biblioteca da NF-e não respondeu ao comando ") + nomeComando_;
    if (!Tem_CampoComando(kCNFe_Retorno, lista))
        return QStringLiteral("A resposta da biblioteca da NF-e ao comando %1 não tem o resultado (%2)")
            .arg(nomeComando_, kCNFe_Retorno);
    return Get_ValorComando(kCNFe_Retorno, lista);
}

namespace {

bool respostaCompleta(const QStringList& lista) {
    return Tem_CampoComando(kCNFe_Retorno, lista);
}

}  // namespace

void TClass_NFe::Get_RetornoStatusServico(const QStringList& lista, TReg_StatusServico& reg,
                                          QString& status) const {
    status = Get_RetornoShortString(lista);
    if (!respostaCompleta(lista)) return;
    const LeitorRespostaNFe r(lista);
    r.sefaz(reg);
    r.dataHora("CNFe_DataHoraRetorno", reg.DataHoraRecebimento);
    r.inteiro("CNFe_TempoMedio", reg.TempoMedio);
    r.dataHora("CNFe_DataHoraRetorno", reg.DataHoraRetorno);
    r.texto("CNFe_Observacao", reg.Observacao);
}

void TClass_NFe::Get_RetornoEnvio(const QStringList& lista, TReg_RetornoEnvio& reg, QString& status) const {
    status = Get_RetornoShortString(lista);
    if (!respostaCompleta(lista)) return;
    LeitorRespostaNFe(lista).envio(reg);
}

void TClass_NFe::Get_RetornoCertificado(const QStringList& lista, TReg_Certificado& reg, QString& status,
                                        bool todos) const {
    status = Get_RetornoShortString(lista);
    // The engine's own reason (wrong password, not a certificate file) is the one the user needs.
    if (!status.isEmpty()) return;
    Ler_CertificadoRetorno(lista, reg, todos, status);
}

void TClass_NFe::Get_RetornoGerarXML(const QStringList& lista, TReg_RetornoXML& reg, QString& status) const {
    status = Get_RetornoShortString(lista);
    reg.ChaveNFe = Get_ValorComando(QStringLiteral("CNFe_ChaveNFe"), lista).left(255);
    reg.XMLFileName = Get_ValorComando(QStringLiteral("CNFe_XMLFileName"), lista).left(255);
    if (!status.isEmpty()) return;
    // The key is stored with the note and names its files; the file is read into the record.
    if (reg.ChaveNFe.size() != 44 || !isNumerico(reg.ChaveNFe))
        status = QStringLiteral(
                     "A biblioteca da NF-e não devolveu a chave de acesso do XML gerado (44 dígitos): \"") +
                 reg.ChaveNFe + QLatin1Char('"');
    else if (reg.XMLFileName.isEmpty() || !QFileInfo(reg.XMLFileName).isFile())
        status = QStringLiteral("O arquivo do XML gerado pela biblioteca da NF-e não foi encontrado: \"") +
                 reg.XMLFileName + QLatin1Char('"');
}

// ---- certificate -------------------------------------------------------------------------------

bool TClass_NFe::isCertificadoVencido() {
    return Protege(QStringLiteral("isCertificadoVencido"), [&] {
        const QDate hoje = H_D_S(Canal(), ParametrosHost::FilialFisica(), 0).date();
        return DateUtil::diasDeData(hoje) > RegPARNFE().Certificado.DataValidade;
    });
}

void TClass_NFe::Carregar_Certificado(const QString& pasta, bool extrair, bool& comMensagem,
                                      QString& mensagem, QString& status) {
    status.clear();
    if (!config_ || RegPARNFE().UF.isEmpty()) return;
    Carregar_CertificadoConfig(
        *config_, pasta, extrair, [this] { return RegPARNFE().Certificado; },
        [&](const QString& serie, const QString& senha, TReg_Certificado& extraido, QString& st) {
            ExtractArquivoPFX(serie, senha, st, extraido, pasta);
        },
        comMensagem, mensagem, status);
}

QString TClass_NFe::Get_ArquivoLogNFELCT(const QDate& data) {
    QString pasta = Host_PastaPrograma();
    while (pasta.endsWith(QLatin1Char('/')) || pasta.endsWith(QLatin1Char('\\'))) pasta.chop(1);
    return pasta + QStringLiteral("/NFe_NFELCT_Log_") + data.toString(QStringLiteral("ddMMyyyy")) +
           QStringLiteral(".txt");
}
