// The NFC-e driver's exchanges with SEFAZ through the engine: the transmission with its send log
// and e-mail queue, the cancellation of a stored note and the e-mail of its XML.

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "consumer_fiscal/uClass_NFCe.h"
#include "fiscal/LeitorRespostaNFe.h"
#include "fiscal/UtilNFe.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL_Certificado.h"
#include "framework/UtilDLL_Mensagem.h"
#include "masterdata/RegistrosNota.h"
#include "platform/host/dk_cmyf.h"

namespace {

constexpr qsizetype kTamanhoLog = 240;
constexpr qsizetype kTamanhoServidorEmail = 5;

// The engine names the note as its document Id does ("NFe" + 44 digits); the queue keeps the 44.
QString ChaveDigitos(const QString& chave) {
    return chave.startsWith(QLatin1String("NFe")) ? chave.mid(3, 44) : chave.left(44);
}

QString LerUtf8(const QString& arquivo) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Text lines ended by CR LF, UTF-8 as the XML declares.
bool GravarXML(const QString& arquivo, const QString& xml) {
    QString texto = xml;
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    if (!texto.endsWith(QLatin1String("\r\n"))) texto += QLatin1String("\r\n");
    QFile f(arquivo);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(texto.toUtf8()) >= 0;
}

// The event answers with which SEFAZ took the cancellation.
bool CancelamentoRegistrado(int codigo) {
    return codigo == 135 || Get_SituacaoNFe_ByStatus(codigo) == 5;
}

// The cancellation event was registered before (by a request whose answer never came).
constexpr int kEventoDuplicado = 573;
constexpr qsizetype kJustificativaMinima = 15;
constexpr qsizetype kJustificativaMaxima = 255;

// The protocol of the registered event, as SEFAZ names it in the duplicate's reason
// ("... [nProt:135...]"); "" when it does not.
QString ProtocoloDoDuplicado(const QString& motivo) {
    static const QRegularExpression protocolo(QStringLiteral("\\[nProt:\\s*(\\d+)\\]"));
    return protocolo.match(motivo).captured(1);
}

// Blocked input is released for an exchange that may ask for a token's PIN, and blocked again
// however the exchange ends.
class EntradaLiberada {
public:
    explicit EntradaLiberada(bool liberar) : liberada_(liberar && Entrada_Bloqueada()) {
        if (liberada_) Bloqueia_Entrada(false);
    }
    ~EntradaLiberada() {
        if (liberada_) Bloqueia_Entrada(true);
    }
    EntradaLiberada(const EntradaLiberada&) = delete;
    EntradaLiberada& operator=(const EntradaLiberada&) = delete;

private:
    bool liberada_;
};

}  // namespace

QString TClass_NFCe::ArquivoXML(const QString& chave) {
    return Cria_PastaXML_NFCe() + chave + QStringLiteral("-NFe.xml");
}

// ---- transmission ------------------------------------------------------------------------------

void TClass_NFCe::EnviarNFe(TReg_RetornoEnvio& retorno, const QString& email, QString& status) {
    retorno = TReg_RetornoEnvio{};
    {
        const EntradaLiberada entrada(RegPARNFCE().Certificado.Tipo == 1);
        status = Status::kErroDefault;
        Ler_RetornoEnvio(Executar(TComandoNFe(QStringLiteral("CNFe_EnviarNFe"))), retorno, status);
    }
    Gravar_LogEnvio(retorno, status);
    // SEFAZ's status says the note is authorised; inside a processed batch (status 104) the note's
    // own answer says it.
    if (Get_SituacaoNFe_ByStatus(retorno.CodigoStatus) == kSituacaoNFCeAutorizada ||
        Get_SituacaoNFe_ByStatus(retorno.CodigoMensagem) == kSituacaoNFCeAutorizada)
        Enfileirar_EMail(retorno, email);
}

void TClass_NFCe::Ler_RetornoEnvio(const QStringList& lista, TReg_RetornoEnvio& reg, QString& status) const {
    status = Ler_StatusRetorno(lista);
    if (!Tem_CampoComando(kCNFe_Retorno, lista)) return;
    LeitorRespostaNFe(lista).envio(reg);
}

// The log never stops a transmission: a row that cannot be written goes to the host's log (no
// repair or table creation here, both would commit the posting's open transaction).
void TClass_NFCe::Gravar_LogEnvio(const TReg_RetornoEnvio& r, const QString& status) {
    try {
        const int c = Canal();
        Envia_SQL(
            QStringLiteral("insert into nfcelogenvio ("
                           " log_data_hora, log_chave,"
                           " log_codigo_status, log_status,"
                           " log_codigo_mensagem, log_mensagem,"
                           " log_recibo, log_protocolo"
                           ") values ("
                           " current_timestamp, :log_chave,"
                           " :log_codigo_status, :log_status,"
                           " :log_codigo_mensagem, :log_mensagem,"
                           " :log_recibo, :log_protocolo)"));
        MapaLinha::Valores v(c);
        v.texto(r.ChaveNFe);
        v.inteiro(r.CodigoStatus);
        // A send that never reached SEFAZ has no reason of its own: the engine's failure is.
        v.texto((r.Motivo.isEmpty() ? status : r.Motivo).left(kTamanhoLog));
        v.inteiro(r.CodigoMensagem);
        v.texto(r.Mensagem.left(kTamanhoLog));
        v.texto(r.Recibo);
        v.texto(r.Protocolo);
        Exec_SQL(c, EXEC_EXECUTAR);
    } catch (const Exception& e) {
        AddLogFile(QStringLiteral("Falha ao gravar o log de envio da NFC-e ") + r.ChaveNFe +
                       QStringLiteral(" (") + QString::number(r.CodigoMensagem) + QStringLiteral(" - ") +
                       r.Mensagem + QStringLiteral("): ") + e.Message(),
                   ClassName(), QStringLiteral("EnviarNFe"));
    }
}

void TClass_NFCe::Enfileirar_EMail(const TReg_RetornoEnvio& r, const QString& email) {
    if (email.trimmed().isEmpty() || RegPARNFCE().ServidorEmail.trimmed().size() <= kTamanhoServidorEmail)
        return;
    Protege(QStringLiteral("EnviarNFe"), [&] {
        const int c = Canal();
        Envia_SQL(
            QStringLiteral("insert into nfceenviaremail ("
                           " email_chave_nfce,"
                           " email_status,"
                           " email_msg_erro"
                           ") values ("
                           " :email_chave_nfce,"
                           " 0,"
                           " \"\")"));
        MapaLinha::Valores(c).texto(ChaveDigitos(r.ChaveNFe));
        try {
            Exec_SQL(c, EXEC_EXECUTAR);
        } catch (const EZSQLException& e) {
            // A note answered again (its authorisation recovered) is already queued.
            if (e.ErrorCode() != 1062) throw;
        }
    });
}

// ---- cancellation ------------------------------------------------------------------------------

void TClass_NFCe::CancelarNFe(const TReg_Cancelar& p, TReg_RetornoCancelamento& retorno, QString& status) {
    status = Status::kErroDefault;
    retorno = TReg_RetornoCancelamento{};
    TComandoNFe cmd(QStringLiteral("CNFe_CancelarNFe"));
    cmd.texto("CNFe_ChaveNFe", p.ChaveNFe)
        .texto("CNFe_CNPJCPF", p.CNPJCPF)
        .dataHora("CNFe_DataHoraEvento", p.DataHoraEvento)
        .texto("CNFe_Justificativa", p.Justificativa)
        .texto("CNFe_Protocolo", p.Protocolo)
        .texto("CNFe_ChaveNFeReferenciada", p.ChaveNFeReferenciada);
    Ler_RetornoCancelamento(Executar(cmd), retorno, status);
}

void TClass_NFCe::Ler_RetornoCancelamento(const QStringList& lista, TReg_RetornoCancelamento& reg,
                                          QString& status) const {
    status = Ler_StatusRetorno(lista);
    if (!Tem_CampoComando(kCNFe_Retorno, lista)) return;
    const LeitorRespostaNFe r(lista);
    r.sefaz(reg);
    r.texto("CNFe_ChaveNFe", reg.ChaveNFe);
    r.dataHora("CNFe_DataHoraRetorno", reg.DataHoraRetorno);
    r.texto("CNFe_Protocolo", reg.Protocolo);
}

QString TClass_NFCe::Consultar_Para(const TReg_ChaveNotaTipo& chave, TReg_NFCELCT& reg) {
    QString st;
    InfoNFe_Consultar(chave, false, st);
    if (!st.isEmpty())
        return QStringLiteral("Erro ao consultar informações da NFC-e: ") +
               (st == Status::kEof ? QStringLiteral("Informações não localizadas") : st);
    reg = registro_;
    return QString();
}

QString TClass_NFCe::Regerar_XML(const TReg_ChaveNotaTipo& chave, TReg_NFCELCT& reg) {
    TReg_RetornoXML xml;
    QString st = Status::kErroDefault;
    if (geradorXML_) {
        geradorXML_(chave, xml, st);
    } else {
        // The engine's own run of the stored note, as it was first issued.
        TOpcoesGerarNota opcoes;
        opcoes.CartaoComoOutros = IsVendaCartaoLancarOutros99(chave);
        // The series and the emission type of the stored access key: the note is built again as
        // it went out (a note forced off-line would otherwise come back with another key).
        opcoes.SerieNumeracao = reg.lct_chave_nfe.mid(22, 3);
        opcoes.ForcarContingencia = reg.lct_chave_nfe.mid(34, 1) == QLatin1String("9");
        GerarNota_ByChave(chave, xml, st, opcoes);
    }
    if (!st.isEmpty()) return QStringLiteral("XML da NFC-e não encontrado, erro na geração do mesmo: ") + st;
    if (ChaveDigitos(xml.ChaveNFe) != reg.lct_chave_nfe)
        return QStringLiteral("XML da NFC-e foi gerado, porém a chave está divergente");
    reg.lct_xml = LerUtf8(xml.XMLFileName);
    InfoNFe_Gravar_Alterar(reg, st);
    if (!st.isEmpty())
        return QStringLiteral("XML da NFC-e foi gerado mas houve erro ao gravar em banco de dados: ") + st;
    return QString();
}

void TClass_NFCe::CancelarNota(const TReg_ChaveNotaTipo& chave, const QString& motivo, QString& status,
                               TReg_RetornoCancelamento& retorno) {
    status = Status::kErroDefault;
    retorno = TReg_RetornoCancelamento{};
    // The layout takes 15 to 255 characters, without blanks at either end: a shorter reason is
    // refused here, before anything is signed or sent.
    const QString justificativa = motivo.trimmed();
    if (justificativa.size() < kJustificativaMinima || justificativa.size() > kJustificativaMaxima) {
        status = QStringLiteral(
                     "A justificativa do cancelamento da NFC-e deve ter de %1 a %2 caracteres; a informada "
                     "tem %3. Descreva o motivo do cancelamento.")
                     .arg(kJustificativaMinima)
                     .arg(kJustificativaMaxima)
                     .arg(justificativa.size());
        return;
    }
    TReg_NFCELCT reg;
    status = Consultar_Para(chave, reg);
    if (status.isEmpty() && reg.lct_xml.trimmed().isEmpty()) status = Regerar_XML(chave, reg);
    if (!status.isEmpty()) return;
    const QString arquivo = ArquivoXML(reg.lct_chave_nfe);
    if (!GravarXML(arquivo, reg.lct_xml)) {
        status = QStringLiteral("Não foi possível gravar o XML da NFC-e em ") + arquivo;
        return;
    }
    TReg_Cancelar pedido;
    pedido.ChaveNFe = reg.lct_chave_nfe;
    // The layout takes the digits alone; the host may keep the CNPJ punctuated.
    pedido.CNPJCPF = Extrai_Digitos(ParametrosHost::Texto(ParametroHost::CNPJFilial));
    // The event happens now: SEFAZ refuses an event dated before the note's authorisation.
    pedido.DataHoraEvento = H_D_S(Canal(), ParametrosHost::FilialFisica(), 0);
    pedido.Justificativa = justificativa;
    // The authorisation protocol; rows stored before it was kept have only the receipt.
    pedido.Protocolo =
        reg.lct_protocolo_transmissao.isEmpty() ? reg.lct_recibo : reg.lct_protocolo_transmissao;
    CancelarNFe(pedido, retorno, status);
    if (!status.isEmpty()) return;
    // A note stored as authorised whose cancellation SEFAZ already holds is cancelled: otherwise
    // a request that timed out after SEFAZ took it would leave the note authorised for good.
    const bool jaRegistrado =
        retorno.CodigoStatus == kEventoDuplicado && reg.lct_situacao != kSituacaoNFCeCancelada;
    if (!CancelamentoRegistrado(retorno.CodigoStatus) && !jaRegistrado) {
        status = QString::number(retorno.CodigoStatus) + QStringLiteral(" - ") + retorno.Motivo;
        return;
    }
    TReg_RetornoCancelamento registrado = retorno;
    if (registrado.Protocolo.isEmpty()) registrado.Protocolo = ProtocoloDoDuplicado(retorno.Motivo);
    Gravar_Cancelamento(reg, justificativa, registrado, status);
}

void TClass_NFCe::Gravar_Cancelamento(TReg_NFCELCT reg, const QString& justificativa,
                                      const TReg_RetornoCancelamento& r, QString& status) {
    reg.lct_situacao = kSituacaoNFCeCancelada;
    reg.lct_protocolo_cancelamento = r.Protocolo;
    reg.lct_justificativa_cancelamento = justificativa.left(255);
    reg.lct_last_status_cod = r.CodigoStatus;
    reg.lct_last_status = r.Motivo;
    InfoNFe_Gravar_Alterar(reg, status);
    if (!status.isEmpty())
        status = QStringLiteral("A NFC-e foi cancelada na SEFAZ (protocolo ") + r.Protocolo +
                 QStringLiteral("), mas houve erro ao gravar o cancelamento: ") + status;
}

// ---- e-mail ------------------------------------------------------------------------------------

namespace {
const QString kSemEmail = QStringLiteral(
    "O destinatário da NFC-e não possui e-mail em seu cadastro. Favor acessar o cadastro do Cliente e "
    "informar o e-mail");
const QString kEmailInvalido = QStringLiteral("O e-mail informado no cadastro do Cliente está inválido: ");
}  // namespace

bool TClass_NFCe::isEmailCadastro_Ausente(const QString& status) {
    return status == kSemEmail || status.startsWith(kEmailInvalido);
}

void TClass_NFCe::EnviarEMail(const TReg_ChaveNotaTipo& chave, const QString& email, QString& status) {
    status = Status::kErroDefault;
    TReg_NFCELCT reg;
    status = Consultar_Para(chave, reg);
    if (!status.isEmpty()) return;
    QString endereco = email;
    if (endereco.isEmpty()) {
        Protege(QStringLiteral("EnviarEMail"), [&] {
            const int c = Canal();
            Envia_SQL(QStringLiteral(
                "select cdc_email as email from estlct1v inner join v_carcdc on cdc_empresa=lct_empresa and "
                "cdc_cliente=lct_cod_cliente where lct_fg=:fg and lct_nota=:nota and lct_tipo=:tipo and "
                "lct_serie=:serie"));
            Ligar_Chave(chave);
            Exec_SQL(c, EXEC_ABRIR);
            if (!Exec_SQL(c, EXEC_EOF)) endereco = LeituraCampos::Texto(c, QStringLiteral("email")).trimmed();
        });
        if (endereco.isEmpty()) {
            status = kSemEmail;
            return;
        }
        if (!endereco.contains(QLatin1Char('@'))) {
            status = kEmailInvalido + endereco;
            return;
        }
    }
    // A record without its XML would mail an empty file as the note.
    if (reg.lct_xml.trimmed().isEmpty()) {
        status = QStringLiteral("XML da NFC-e não encontrado no banco de dados: ") + reg.lct_chave_nfe;
        return;
    }
    const QString arquivo = ArquivoXML(reg.lct_chave_nfe);
    if (!GravarXML(arquivo, reg.lct_xml)) {
        status = QStringLiteral("Não foi possível gravar o XML da NFC-e em ") + arquivo;
        return;
    }
    TComandoNFe cmd(QStringLiteral("CNFe_EnviarEMail"));
    cmd.texto("CNFe_EMail", endereco).texto("CNFe_ChaveNFe", reg.lct_chave_nfe);
    status = Ler_StatusRetorno(Executar(cmd));
}
