#include "consumer_fiscal/uClass_NFCeConfig.h"

#include "fiscal/ResponsavelTecnicoCTRL.h"
#include "fiscal/uClass_AmbienteSEFAZ.h"
#include "framework/DateUtil.h"
#include "framework/GenericException.h"
#include "framework/UtilCompactacao.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Chaves.h"
#include "framework/UtilDLL_Texto.h"
#include "masterdata/LeituraCampos.h"
#include "masterdata/uClass_Filial.h"
#include "platform/host/dk_cmyf.h"

namespace {

// A number (0 false, anything else true) or the words True and False; anything else raises.
bool BoolEstrito(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0) return false;
    return LeituraCampos::InteiroEstrito(t) != 0;
}

bool Flag(int c, const char* coluna) {
    return BoolEstrito(Ret_Parametro(c, QString::fromLatin1(coluna)));
}
std::int32_t Inteiro(int c, const char* coluna) {
    return LeituraCampos::Inteiro(c, QString::fromLatin1(coluna));
}
std::uint8_t BytePadrao0(int c, const char* coluna) {
    return static_cast<std::uint8_t>(LeituraCampos::InteiroPadrao(c, QString::fromLatin1(coluna), 0));
}
QString Texto(int c, const char* coluna) {
    return Ret_Parametro(c, QString::fromLatin1(coluna));
}
QString TextoLongo(int c, const char* coluna) {
    return Ret_ParametroPChar(c, QString::fromLatin1(coluna));
}
std::int32_t DiasOuZero(int c, const char* coluna) {
    const QDate d = DateUtil::dataDeTexto(Ret_Parametro(c, QString::fromLatin1(coluna)));
    return d.isValid() ? DateUtil::diasDeData(d) : 0;
}
QString Decifra(const QString& armazenado, std::uint8_t semente) {
    return Criptografa_String(false, armazenado, semente, true);
}

}  // namespace

TClass_NFCeConfig::TClass_NFCeConfig(int canal)
    : TClass_Base(canal, QStringLiteral("TClass_NFCeConfig")),
      filial_(std::make_unique<TClass_Filial>(Get_TabelaAux(), QString())) {
    Limpa_Registro_PARNFCE(reg_);
}

TClass_NFCeConfig::~TClass_NFCeConfig() {
    filial_.reset();
    Free_CreatePtr_CertificadoTerminal(false);
}

void TClass_NFCeConfig::Consultar_ByNum(int filial, bool comTerminal, QString& status) {
    Consultar(QString::number(filial), comTerminal, status);
}

void TClass_NFCeConfig::Consultar(const QString& filial, bool comTerminal, QString& status) {
    Protege(QStringLiteral("Consultar"), [&] {
        status = Status::kErroDefault;
        if (!Pode_Consultar()) {
            status = Status_SemAcessoConsultar();
            return;
        }
        const bool temTipoContingencia =
            isFieldExists(QStringLiteral("parnfce"), QStringLiteral("nfce_tipo_contingencia"), 0);
        Limpa_Registro_PARNFCE(reg_);
        const int c = Canal();
        Envia_SQL(QStringLiteral("select * from parnfce where nfce_fg = :fg"));
        Instr_SQL(c, 1, SQL_INTEIRO, filial);
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            reg_.Filial = filial;
            return;
        }
        TReg_PARNFCE& r = reg_;
        r.Filial = Texto(c, "nfce_fg");
        const int n = Inteiro(c, "nfce_fg");
        r.Ambiente = DescriptografaAmbiente(Texto(c, "nfce_ambiente"), n);
        r.Versao = static_cast<std::uint8_t>(Inteiro(c, "nfce_versao"));
        r.Timeout = Inteiro(c, "nfce_timeout");
        r.Certificado.Tipo = BytePadrao0(c, "nfce_tipo_certificado");
        r.Certificado.NumeroSerie = Texto(c, "nfce_nserie_certificado");
        r.Certificado.Senha = Decifra(Texto(c, "nfce_senha_certificado"), kSementeSenha);
        r.Certificado.DataEmissao = DiasOuZero(c, "nfce_emissao_certificado");
        r.Certificado.DataValidade = DiasOuZero(c, "nfce_validade_certificado");
        r.IdentToken = Texto(c, "nfce_ident_token");
        r.Token = Texto(c, "nfce_token");
        TReg_ProxyFilial proxy;
        filial_->Get_ProxyFilial(n, proxy);
        r.ProxyHost = proxy.Host;
        r.ProxyPorta = proxy.Porta;
        r.ProxyUsuario = proxy.Usuario;
        r.ProxySenha = proxy.Senha;
        r.ServidorEmail = Texto(c, "nfce_servidor_email");
        r.PortaEmail = Inteiro(c, "nfce_porta_email");
        r.TipoConexaoEmail = static_cast<std::uint8_t>(Inteiro(c, "nfce_tipo_conexao_email"));
        r.UsuarioEmail = Texto(c, "nfce_usuario_email");
        r.SenhaEmail = Decifra(Texto(c, "nfce_senha_email"), kSementeSenha);
        r.AssuntoEmail = Texto(c, "nfce_assunto_email");
        r.MensagemEmail = TextoLongo(c, "nfce_mensagem_email");
        r.TerminalEmail = Texto(c, "nfce_terminal_email");
        r.ContingenciaAutomatica = Flag(c, "nfce_contingencia_automatica");
        r.Justificativa = TextoLongo(c, "nfce_justificativa");
        r.EnvioAutomatico = Flag(c, "nfce_envio_automatico");
        r.TempoContingenciaAutomatica = Inteiro(c, "nfce_tempo_contingencia_automatica");
        if (temTipoContingencia) r.TipoContingencia = BytePadrao0(c, "nfce_tipo_contingencia");
        r.MensagemDanfe = TextoLongo(c, "nfce_mensagem_danfe");
        r.SomenteViaCliente = Flag(c, "nfce_somente_viacliente");
        r.DanfeImprimeEmail = Flag(c, "nfce_danfe_imprime_email");
        r.PermitirConjugadaICMSISS = Flag(c, "nfce_permitir_conjugada_icms_iss");
        r.PermitirPuramenteISS = Flag(c, "nfce_permitir_puramente_iss");
        r.Transportadora = LeituraCampos::InteiroPadrao(c, QStringLiteral("nfce_transportadora"), 0);
        r.VersaoQRCode = BytePadrao0(c, "nfce_versao_qrcode");
        r.SSLLib = BytePadrao0(c, "nfce_ssllib");
        r.SSLCryptLib = BytePadrao0(c, "nfce_sslcryptlib");
        r.SSLHttpLib = BytePadrao0(c, "nfce_sslhttplib");
        r.SSLXmlSignLib = BytePadrao0(c, "nfce_sslxmlsignlib");
        r.SSLType = BytePadrao0(c, "nfce_ssltype");
        r.JustificativaManual = TextoLongo(c, "nfce_justificativa_manual");
        r.VendaNaoPresencial = Flag(c, "nfce_venda_nao_presencial");

        QString st;
        filial_->Consultar(filial, st);
        if (!st.isEmpty()) {
            status = st;
            return;
        }
        TReg_SCFEMP emp;
        filial_->Get_Registro(emp);
        r.UF = emp.Estado;

        if (comTerminal) {
            QString terminal;
            Get_IdTerminal(terminal);
            Carregar_CertificadoTerminal(filial, terminal, st, r);
            if (!st.isEmpty()) {
                status = st;
                return;
            }
        }
        AmbienteTrabalho(st);
        if (!st.isEmpty()) {
            status = st;
            return;
        }
        ResponsavelTecnicoCarregar(r.RespTecnico, st);
        if (!st.isEmpty()) {
            status = st;
            return;
        }
        CSRTCarregar(r.UF, r.CSRT, st);
        status = st;
    });
}

bool TClass_NFCeConfig::HasConfig_ByNum(int filial) {
    return HasConfig(QString::number(filial));
}

bool TClass_NFCeConfig::HasConfig(const QString& filial) {
    return Protege(QStringLiteral("HasConfig"), [&] {
        Envia_SQL(QStringLiteral("select * from parnfce where nfce_fg = :fg"));
        Instr_SQL(Canal(), 1, SQL_INTEIRO, filial);
        Exec_SQL(Canal(), EXEC_ABRIR);
        return Get_LastColunas_Selecionadas(Canal()) == 1;
    });
}

void TClass_NFCeConfig::AmbienteTrabalho(QString& status) {
    Protege(QStringLiteral("AmbienteTrabalho"), [&] {
        status = Status::kErroDefault;
        TClass_AmbienteSEFAZ ambiente(Canal());
        reg_.AmbienteTrabalho =
            static_cast<std::uint8_t>(ambiente.Get_AmbienteTrabalho(reg_.Ambiente, QString()));
        status.clear();
    });
}

std::uint8_t TClass_NFCeConfig::DescriptografaAmbiente(const QString& armazenado, int filial) {
    return Protege(QStringLiteral("DescriptografaAmbiente"), [&]() -> std::uint8_t {
        QString st;
        filial_->Consultar(IntToShortStr(filial), st);
        if (!st.isEmpty()) return 1;
        TReg_SCFEMP emp;
        filial_->Get_Registro(emp);
        return DescriptografarAmbienteNFCe(armazenado, QString::number(emp.Cliente));
    });
}

std::uint8_t TClass_NFCeConfig::DescriptografarAmbienteNFCe(const QString& armazenado,
                                                            const QString& cliente) {
    return Protege_ComPrefixo(QStringLiteral("<DescriptografarAmbienteNFCe>: "), [&]() -> std::uint8_t {
        const QString texto = Criptografa_String(false, armazenado, kSementeAmbienteNFCe, false);
        if (Get_Token(texto, QStringLiteral("-"), 1) != cliente) return 1;
        return static_cast<std::uint8_t>(
            LeituraCampos::InteiroEstrito(Get_Token(texto, QStringLiteral("-"), 0)));
    });
}

QString TClass_NFCeConfig::CriptografarAmbienteNFCe(int ambiente, const QString& cliente) {
    return Criptografa_String(true, QStringLiteral("%1-%2").arg(ambiente).arg(cliente), kSementeAmbienteNFCe,
                              true);
}

Currency TClass_NFCeConfig::Get_VersaoLayout(std::uint8_t versao) {
    return versao < 2 ? Currency::fromText(u"3.10", u'.') : Currency::fromText(u"4.00", u'.');
}

void TClass_NFCeConfig::ResponsavelTecnicoCarregar(TReg_RespTecnico& reg, QString& status) {
    Protege(QStringLiteral("ResponsavelTecnicoCarregar"), [&] {
        status = Status::kErroDefault;
        Limpa_Registro_RespTecnico(reg);
        TResponsavelTecnicoCTRL ctrl(Get_TabelaAux());
        if (const TReg_RespTecnico* r = ctrl.Retrieve()) reg = *r;
        status.clear();
    });
}

void TClass_NFCeConfig::CSRTCarregar(const QString& uf, TReg_CSRT& reg, QString& status) {
    Protege(QStringLiteral("CSRTCarregar"), [&] {
        status = Status::kErroDefault;
        Limpa_Registro_CSRT(reg);
        TCSRTCTRL ctrl(Get_TabelaAux());
        if (const TReg_CSRT* r = ctrl.Retrieve(uf)) reg = *r;
        status.clear();
    });
}

void TClass_NFCeConfig::Get_IdTerminal(QString& id) {
    id = Nome_Computador() + Get_SerialVolume();
}

void TClass_NFCeConfig::Consultar_CertificadoTerminal(const QString& filial, const QString& terminal,
                                                      QString& status, TReg_CertificadoTerminal& reg) {
    Protege(QStringLiteral("Consultar_CertificadoTerminal"), [&] {
        status = Status::kErroDefault;
        Limpa_Registro_CertificadoTerminal(reg);
        Envia_SQL(QStringLiteral(
            "select * from parnfceterminal\n where nfcet_fg = :fg\n and nfcet_terminal = :terminal"));
        Instr_SQL(Canal(), 1, SQL_INTEIRO, filial);
        Instr_SQL(Canal(), 0, SQL_TEXTO, terminal);
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (!Exec_SQL(Canal(), EXEC_EOF)) Ler_CertificadoTerminal(reg);
        status.clear();
    });
}

void TClass_NFCeConfig::Ler_CertificadoTerminal(TReg_CertificadoTerminal& reg) {
    const int c = Canal();
    reg.Filial = Texto(c, "nfcet_fg");
    reg.Terminal = Texto(c, "nfcet_terminal");
    reg.Configurado = Flag(c, "nfcet_configurado");
    reg.SSLLib = BytePadrao0(c, "nfcet_ssllib");
    reg.SSLCryptLib = BytePadrao0(c, "nfcet_sslcryptlib");
    reg.SSLHttpLib = BytePadrao0(c, "nfcet_sslhttplib");
    reg.SSLXmlSignLib = BytePadrao0(c, "nfcet_sslxmlsignlib");
    reg.SSLType = BytePadrao0(c, "nfcet_ssltype");
    reg.Instalar = Flag(c, "nfcet_instalar");
}

void TClass_NFCeConfig::Aplicar_CertificadoTerminal(const TReg_CertificadoTerminal& terminal,
                                                    TReg_PARNFCE& reg, bool forcado) {
    if (!terminal.Configurado && !forcado) return;
    reg.SSLLib = terminal.SSLLib;
    reg.SSLCryptLib = terminal.SSLCryptLib;
    reg.SSLHttpLib = terminal.SSLHttpLib;
    reg.SSLXmlSignLib = terminal.SSLXmlSignLib;
    reg.SSLType = terminal.SSLType;
}

void TClass_NFCeConfig::Carregar_CertificadoTerminal(const QString& filial, const QString& terminal,
                                                     QString& status, TReg_PARNFCE& reg) {
    TReg_CertificadoTerminal t;
    Consultar_CertificadoTerminal(filial, terminal, status, t);
    if (status.isEmpty()) Aplicar_CertificadoTerminal(t, reg, false);
}

void TClass_NFCeConfig::Free_CreatePtr_CertificadoTerminal(bool recriar) {
    certificadosTerminal_.reset();
    if (recriar)
        certificadosTerminal_ = std::make_unique<std::vector<std::unique_ptr<TReg_CertificadoTerminal>>>();
}
