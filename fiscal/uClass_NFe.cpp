/*
 * Drives the NF-e engine library through sessao_, which holds the loaded library, its
 * configuration state and the trace. The constructor installs hooks so that the session can load
 * the engine and send the branch's configuration itself. A branch with configuration then reads it
 * and its certificate, and a branch that is not a positive number loads engine 004 straight away.
 * Each command is sent through Executar as a TComandoNFe, and its reply is a list whose
 * short-string status is "" on success. The Get_Retorno methods copy further reply fields into
 * records only when the reply carries CNFe_Retorno.
 */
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

// Appended to a load failure in the constructor when it raises.
const QString kDllNaoCarregada = QStringLiteral(". A DLL não foi carregada.");

// The trace file lives under exportacao in the program folder and is named with the hour, minute
// and second. It is computed once, when the driver is built.
QString arquivoTraceNFe() {
    return QDir(Host_PastaPrograma())
        .filePath(QStringLiteral("exportacao/debug_nfe_") +
                  QTime::currentTime().toString(QStringLiteral("hh_mm_ss")) + QStringLiteral(".txt"));
}

}  // namespace

// ---- creation ----------------------------------------------------------------------------------

TClass_NFe::TClass_NFe(int canal, const QString& filial, bool trace, bool extrair, bool levantar,
                       const QString& subPasta, bool carregarLogo, std::unique_ptr<TFonteConfigNFe> config)
    : TClass_Base(canal, QStringLiteral("TClass_NFe")),
      config_(std::move(config)),
      filial_(filial),
      sessao_(
          TSessaoMotorNFe::TTextos{
              .Classe = QStringLiteral("TClass_NFe"),
              .Documento = QStringLiteral("NF-e"),
              .Descricao = QStringLiteral("Nota Fiscal Eletrônica"),
              .NenhumMotor = QStringLiteral(
                  "NA DLL responsável pelas funções não foi carregada, verifique se a mesma existe")},
          trace, arquivoTraceNFe()) {
    Limpa_Registro_NFELCT(regNFELCT_);
    // The first hook loads the engine. A configured branch gets its configured version, sent its
    // configuration, and any other branch gets engine 3 (QuorNFe004.dll) with only the
    // configuration hook sending. The second hook re-sends the configuration from RegPARNFE, and
    // the third is left empty.
    sessao_.Set_Ganchos({[this](QString& st) {
                             if (config_ && config_->HasConfig(filial_))
                                 LoadDLL(st);
                             else
                                 LoadDLL(3, true, st);
                         },
                         [this](QString& st) { SetNFe_Config(RegPARNFE(), st); },
                         {}});

    // With configuration, a failed read is only shown as a message and construction continues. A
    // certificate failure raises only when levantar is set, preferring the certificate routine's
    // own message when it produced one. The engine is not loaded here.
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
    // The branch text is trimmed first. Then "" or "ABC" fails to parse, " 0 " parses to 0, and
    // either case loads engine 3 without configuration. "12" loads nothing now.
    const int codigo = filial_.trimmed().toInt(&numero);
    if (!numero || codigo <= 0) {
        QString status;
        LoadDLL(3, false, status);
        if (!status.isEmpty() && levantar) throw Exception(status + kDllNaoCarregada);
    }
}

TClass_NFe::~TClass_NFe() = default;

// Starts from a cleared record each time and fills it from the configuration source, so later
// reads see that source's current values. Without a source the cleared record is returned.
TReg_PARNFE TClass_NFe::RegPARNFE() const {
    TReg_PARNFE reg;
    Limpa_Registro_PARNFE(reg);
    if (config_) config_->Get_RegPARNFE(reg);
    return reg;
}

// ---- the engine --------------------------------------------------------------------------------

void TClass_NFe::LoadDLL(int numero, bool enviarConfig, QString& status) {
    // Numbers outside 0 to 3 unload any loaded engine rather than keeping a stale one.
    if (numero < 0 || numero > 3) {
        sessao_.Descarregar();
        status = QStringLiteral("Não há biblioteca da NF-e para a versão %1 da configuração").arg(numero);
        return;
    }
    // The file number is one more than numero. For example, version 2 loads QuorNFe003.dll.
    sessao_.Carregar(TBibliotecaDinamica::Arquivo(QStringLiteral("QuorNFe00%1.dll").arg(numero + 1)),
                     numero == 3, status);
    // The configuration is sent only after a successful load and only when asked. Its failure
    // becomes this call's status.
    if (status.isEmpty() && enviarConfig) SetNFe_Config(RegPARNFE(), status);
}

void TClass_NFe::LoadDLL(QString& status) {
    LoadDLL(RegPARNFE().Versao, true, status);
}

void TClass_NFe::UnloadDLL(QString& status) {
    status.clear();
    sessao_.Descarregar();
}

void TClass_NFe::QuorFormatTx(const QString comando, QString& resposta) {
    sessao_.QuorFormatTx(comando, resposta);
}

QStringList TClass_NFe::Executar(const TComandoNFe& comando) {
    return sessao_.Executar(comando);
}

QString TClass_NFe::Executar_Simples(const QString& nome) {
    return Get_RetornoShortString(Executar(TComandoNFe(nome)));
}

// ---- commands ----------------------------------------------------------------------------------

void TClass_NFe::SetNFe_Config(const TReg_PARNFE& reg, QString& status) {
    sessao_.Configurar(Comando_SetNFe_Config(reg), status);
}

void TClass_NFe::AssinarXML(QString& status) {
    status = Status::kErroDefault;
    // Any blocked entry is released before the command is sent.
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
        // Only GerarXML turns an exception from the exchange into a status, prefixed with its
        // name. The other commands let it propagate to the caller.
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
    // An expired certificate stops the call before the engine is contacted. In that case retorno
    // is left untouched and the message explains why.
    if (isCertificadoVencido()) {
        mensagem = QStringLiteral(
            "O Certificado utilizado para a emissão da Nota Fiscal Eletrônica está vencido. Verifique a "
            "validade do Certificado. Impossível continuar.");
        return;
    }
    if (Entrada_Bloqueada()) Bloqueia_Entrada(false);
    // This default stands only if an exception leaves the exchange before the assignment below.
    mensagem = QStringLiteral("StatusServicoSEFAZ - --ERRO DEFAULT");
    QString status;
    Get_RetornoStatusServico(Executar(TComandoNFe(QStringLiteral("CNFe_StatusServico"))), retorno, status);
    // An empty status means SEFAZ answered, so the message is cleared. Otherwise the engine's
    // reply is embedded as %1 in the list of likely causes.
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
    // Each key is sent with its text: the certificate's serial number, its password and the folder
    // to extract it into.
    cmd.texto("CNFe_NSerie_certificado", serie)
        .texto("CNFe_Senha_certificado", senha)
        .texto("CNFe_Path_Certificado", caminho);
    // The final true asks for every certificate field to be read from the reply.
    Get_RetornoCertificado(Executar(cmd), certificado, status, true);
}

// ---- replies -----------------------------------------------------------------------------------

QString TClass_NFe::Get_RetornoShortString(const QStringList& lista) const {
    return sessao_.Ler_Status(lista);
}

namespace {

bool respostaCompleta(const QStringList& lista) {
    // A reply is complete only when it carries the kCNFe_Retorno pair. Without it the status still
    // comes from the short string, but no record field is read.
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
    // On any engine failure the record is left as it was, so no partial certificate data is read.
    status = Get_RetornoShortString(lista);
    // The engine's own reason (wrong password, not a certificate file) is the one the user needs.
    if (!status.isEmpty()) return;
    Ler_CertificadoRetorno(lista, reg, todos, status);
}

void TClass_NFe::Get_RetornoGerarXML(const QStringList& lista, TReg_RetornoXML& reg, QString& status) const {
    status = Get_RetornoShortString(lista);
    // The key and file name are read even when the status reports a failure, each cut to 255
    // characters.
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
        // Today is the server's date for the physical branch. It is converted to a day count and
        // compared strictly with DataValidade, so the expiry day itself still counts as valid.
        const QDate hoje = H_D_S(Canal(), ParametrosHost::FilialFisica(), 0).date();
        return DateUtil::diasDeData(hoje) > RegPARNFE().Certificado.DataValidade;
    });
}

void TClass_NFe::Carregar_Certificado(const QString& pasta, bool extrair, bool& comMensagem,
                                      QString& mensagem, QString& status) {
    status.clear();
    // Without a configuration source or a configured state, there is nothing to load and the
    // status stays "".
    if (!config_ || RegPARNFE().UF.isEmpty()) return;
    Carregar_CertificadoConfig(
        *config_, pasta, extrair, [this] { return RegPARNFE().Certificado; },
        [&](const QString& serie, const QString& senha, TReg_Certificado& extraido, QString& st) {
            // Extraction goes through the engine command and writes into the same folder the
            // certificate routine was given.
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
