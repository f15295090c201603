/*
 * Loads one branch's NFC-e parameters from parnfce into reg_ and completes that record from other
 * sources. It reads the row through the column table below, then deciphers the environment with
 * the branch company's customer code and the e-mail password with its column name. It then adds
 * the certificate parameters, the branch proxy, the state, the terminal's SSL choice when asked,
 * the working environment, the technical responsible and the state's CSRT. Status is a string that
 * is empty on success; each step starts it at the default error and clears it only when it ends.
 * filial_ keeps the branch that was looked up last, and the certificate methods rely on it.
 */
#include "consumer_fiscal/uClass_NFCeConfig.h"

#include "fiscal/CertificadoDigitalCTRL.h"
#include "fiscal/CertificadoParametros.h"
#include "fiscal/CertificadoTerminal.h"
#include "fiscal/ResponsavelTecnicoCTRL.h"
#include "fiscal/uClass_AmbienteSEFAZ.h"
#include "framework/GenericException.h"
#include "framework/LeituraCampos.h"
#include "framework/ListaRegistros.h"
#include "framework/MapaLinha.h"
#include "framework/UtilCompactacao.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Texto.h"
#include "masterdata/uClass_Filial.h"
#include "platform/host/dk_cmyf.h"

namespace {

namespace LC = LeituraCampos;

// The column name goes into the deciphering along with the seed, so a value must be deciphered
// with the name of the column it was read from.
QString Decifra(const QString& armazenado, const char* coluna) {
    return Decifra_Segredo(armazenado, kSementeSenha, QString::fromLatin1(coluna));
}

// The columns read as they are, strictly but for those given a default; the environment, the
// certificate and the contingency kind are read apart, the e-mail password as stored, enciphered.
using Forma = MapaLinha::Forma;
using R = TReg_PARNFCE;
// Only the transport, QR-code version and five SSL columns carry this default, so a non-numeric
// value there becomes 0 instead of failing the strict read.
constexpr MapaLinha::SeNaoNumero kZero{0};
// Read in one pass by MapaLinha::le in Consultar. A new parnfce column that belongs in
// TReg_PARNFCE needs its row here, or it stays at the value Limpa_Registro_PARNFCE gave it.
const MapaLinha::Tabela<R> kPARNFCE{
    "parnfce",
    {{"nfce_fg", "fg", Forma::Texto, &R::Filial},
     {"nfce_versao", "versao", Forma::Inteiro, &R::Versao},
     {"nfce_timeout", "timeout", Forma::Inteiro, &R::Timeout},
     {"nfce_ident_token", "identtoken", Forma::Texto, &R::IdentToken},
     {"nfce_token", "token", Forma::Texto, &R::Token},
     {"nfce_servidor_email", "servidor", Forma::Texto, &R::ServidorEmail},
     {"nfce_porta_email", "porta", Forma::Inteiro, &R::PortaEmail},
     {"nfce_tipo_conexao_email", "conexao", Forma::Inteiro, &R::TipoConexaoEmail},
     {"nfce_usuario_email", "usuario", Forma::Texto, &R::UsuarioEmail},
     {"nfce_senha_email", "senha", Forma::Texto, &R::SenhaEmail},
     {"nfce_assunto_email", "assunto", Forma::Texto, &R::AssuntoEmail},
     {"nfce_mensagem_email", "mensagem", Forma::TextoLongo, &R::MensagemEmail},
     {"nfce_terminal_email", "terminal", Forma::Texto, &R::TerminalEmail},
     {"nfce_contingencia_automatica", "contingencia", Forma::Logico, &R::ContingenciaAutomatica},
     {"nfce_justificativa", "justificativa", Forma::TextoLongo, &R::Justificativa},
     {"nfce_envio_automatico", "envio", Forma::Logico, &R::EnvioAutomatico},
     {"nfce_tempo_contingencia_automatica", "tempo", Forma::Inteiro, &R::TempoContingenciaAutomatica},
     {"nfce_mensagem_danfe", "mensagemdanfe", Forma::TextoLongo, &R::MensagemDanfe},
     {"nfce_somente_viacliente", "viacliente", Forma::Logico, &R::SomenteViaCliente},
     {"nfce_danfe_imprime_email", "imprimeemail", Forma::Logico, &R::DanfeImprimeEmail},
     {"nfce_permitir_conjugada_icms_iss", "conjugada", Forma::Logico, &R::PermitirConjugadaICMSISS},
     {"nfce_permitir_puramente_iss", "puramenteiss", Forma::Logico, &R::PermitirPuramenteISS},
     {"nfce_transportadora", "transportadora", Forma::Inteiro, &R::Transportadora, kZero},
     {"nfce_versao_qrcode", "versaoqrcode", Forma::Inteiro, &R::VersaoQRCode, kZero},
     {"nfce_ssllib", "ssllib", Forma::Inteiro, &R::SSLLib, kZero},
     {"nfce_sslcryptlib", "sslcryptlib", Forma::Inteiro, &R::SSLCryptLib, kZero},
     {"nfce_sslhttplib", "sslhttplib", Forma::Inteiro, &R::SSLHttpLib, kZero},
     {"nfce_sslxmlsignlib", "sslxmlsignlib", Forma::Inteiro, &R::SSLXmlSignLib, kZero},
     {"nfce_ssltype", "ssltype", Forma::Inteiro, &R::SSLType, kZero},
     {"nfce_justificativa_manual", "justificativamanual", Forma::TextoLongo, &R::JustificativaManual},
     {"nfce_venda_nao_presencial", "naopresencial", Forma::Logico, &R::VendaNaoPresencial}}};

// A column older databases lack.
const MapaLinha::Tabela<R> kTipoContingencia{
    "parnfce", {{"nfce_tipo_contingencia", "tipocontingencia", Forma::Inteiro, &R::TipoContingencia, kZero}}};

}  // namespace

// filial_ works on the auxiliary table channel, not on canal. Clearing reg_ here means
// Get_RegPARNFCE returns an empty record until Consultar has run.
TClass_NFCeConfig::TClass_NFCeConfig(int canal)
    : TClass_Base(canal, QStringLiteral("TClass_NFCeConfig")),
      filial_(std::make_unique<TClass_Filial>(Get_TabelaAux(), QString())) {
    Limpa_Registro_PARNFCE(reg_);
}

// The terminal certificate list is freed with recriar false, so it is released and not rebuilt.
TClass_NFCeConfig::~TClass_NFCeConfig() {
    filial_.reset();
    Free_CreatePtr_CertificadoTerminal(false);
}

void TClass_NFCeConfig::Consultar_ByNum(int filial, bool comTerminal, QString& status) {
    Consultar(QString::number(filial), comTerminal, status);
}

// On success reg_ holds the whole configuration and status is empty. With no row, status is kEof
// and reg_ is empty except for Filial. On any other failure, status is the message of the step
// that failed.
void TClass_NFCeConfig::Consultar(const QString& filial, bool comTerminal, QString& status) {
    Protege(QStringLiteral("Consultar"), [&] {
        status = Status::kErroDefault;
        if (!Pode_Consultar()) {
            status = Status_SemAcessoConsultar();
            return;
        }
        // Checked before the select is opened; databases without nfce_tipo_contingencia would fail
        // the strict read of that column.
        const bool temTipoContingencia =
            isFieldExists(QStringLiteral("parnfce"), QStringLiteral("nfce_tipo_contingencia"), 0);
        // Cleared first so that a missing row leaves nothing from the previous branch in reg_.
        Limpa_Registro_PARNFCE(reg_);
        const int c = Canal();
        Envia_SQL(QStringLiteral("select * from parnfce where nfce_fg = :fg"));
        // The branch text is bound as an integer to :fg.
        MapaLinha::Valores(c).add(SQL_INTEIRO, filial);
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            reg_.Filial = filial;
            return;
        }
        TReg_PARNFCE& r = reg_;
        // Strict: a non-numeric value in a column without a default fails the read.
        MapaLinha::le(c, kPARNFCE, r, MapaLinha::Leitura::Estrita);
        // The integer branch number is needed for the environment's deciphering and the proxy
        // lookup; Filial is the text just read.
        const int n = LC::InteiroEstrito(r.Filial);
        // Stored enciphered with the branch: no field keeps the text it is read from.
        r.Ambiente = DescriptografaAmbiente(LC::Texto(c, "nfce_ambiente"), n);
        // The certificate columns share the "nfce" prefix, read by the common certificate reader.
        Ler_CertificadoParametros(c, QStringLiteral("nfce"), r.Certificado);
        TReg_ProxyFilial proxy;
        // The proxy belongs to the branch, not to parnfce; its four fields are copied into the
        // record.
        filial_->Get_ProxyFilial(n, proxy);
        r.ProxyHost = proxy.Host;
        r.ProxyPorta = proxy.Porta;
        r.ProxyUsuario = proxy.Usuario;
        r.ProxySenha = proxy.Senha;
        // Replaces the enciphered text read by the table, so after Consultar the record holds the
        // plain password.
        r.SenhaEmail = Decifra(r.SenhaEmail, "nfce_senha_email");
        // Where the column is missing, TipoContingencia keeps the value Limpa_Registro_PARNFCE
        // gave it.
        if (temTipoContingencia) MapaLinha::le(c, kTipoContingencia, r, MapaLinha::Leitura::Estrita);

        QString st;
        // Loads the branch into filial_. Its record gives the state here, and Gravar_Certificado
        // later reads it for the CNPJ.
        filial_->Consultar(filial, st);
        if (!st.isEmpty()) {
            status = st;
            return;
        }
        TReg_SCFEMP emp;
        filial_->Get_Registro(emp);
        r.UF = emp.Estado;

        // Without the terminal, the SSL fields stay as parnfce has them; with it, the terminal's
        // parnfceterminal row is applied to them.
        if (comTerminal) {
            QString terminal;
            Get_IdTerminal(terminal);
            Carregar_CertificadoTerminal(filial, terminal, st, r);
            if (!st.isEmpty()) {
                status = st;
                return;
            }
        }
        // Must follow the reading of r.Ambiente above: AmbienteTrabalho maps reg_.Ambiente, which
        // is the same record as r.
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
        // Must follow the reading of r.UF from the branch record, because the CSRT is looked up by
        // state. Its status, empty on success, becomes the final one.
        CSRTCarregar(r.UF, r.CSRT, st);
        status = st;
    });
}

bool TClass_NFCeConfig::HasConfig_ByNum(int filial) {
    return HasConfig(QString::number(filial));
}

// Runs the same select as Consultar. The answer is whether Get_LastColunas_Selecionadas on the
// channel reports 1, returned through Protege.
bool TClass_NFCeConfig::HasConfig(const QString& filial) {
    return Protege(QStringLiteral("HasConfig"), [&] {
        Envia_SQL(QStringLiteral("select * from parnfce where nfce_fg = :fg"));
        MapaLinha::Valores(Canal()).add(SQL_INTEIRO, filial);
        Exec_SQL(Canal(), EXEC_ABRIR);
        return Get_LastColunas_Selecionadas(Canal()) == 1;
    });
}

void TClass_NFCeConfig::AmbienteTrabalho(QString& status) {
    Protege(QStringLiteral("AmbienteTrabalho"), [&] {
        status = Status::kErroDefault;
        TClass_AmbienteSEFAZ ambiente(Canal());
        // Maps the deciphered environment of reg_ to the working environment and narrows the
        // result to a byte.
        reg_.AmbienteTrabalho =
            static_cast<std::uint8_t>(ambiente.Get_AmbienteTrabalho(reg_.Ambiente, QString()));
        status.clear();
    });
}

// Loads the branch into filial_ to get its company's customer code, which deciphers the stored
// value. If the branch lookup reports a status, the result is 1. This replaces whatever branch
// filial_ held before.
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
    return ::DescriptografarAmbienteNFCe(armazenado, cliente);
}

QString TClass_NFCeConfig::CriptografarAmbienteNFCe(int ambiente, const QString& cliente) {
    return ::CriptografarAmbienteNFCe(ambiente, cliente);
}

// The text is parsed with '.' as the separator, so the result compares as a number; GerarNota
// picks layout 4.00 when it is at least 4.
Currency TClass_NFCeConfig::Get_VersaoLayout(std::uint8_t versao) {
    return versao < 2 ? Currency::fromText(u"3.10", u'.') : Currency::fromText(u"4.00", u'.');
}

// Uses the branch number of reg_.Filial, or the reader's default when that is not a number, so
// Consultar should run first.
void TClass_NFCeConfig::Carregar_Certificado(const QString& pasta, bool& falhou, QString& mensagem) {
    Carregar_CertificadoFilial(LeituraCampos::InteiroOuPadrao(reg_.Filial), pasta, reg_.Certificado, falhou,
                               mensagem);
}

// The CNPJ comes from the branch filial_ loaded last, which Consultar and DescriptografaAmbiente
// both change.
void TClass_NFCeConfig::Gravar_Certificado(const TReg_Certificado& certificado) {
    TReg_SCFEMP emp;
    filial_->Get_Registro(emp);
    Gravar_CertificadoFilial(LeituraCampos::InteiroOuPadrao(reg_.Filial), emp.CNPJ, reg_.Certificado,
                             certificado);
}

// Clears the record first: when no technical responsible is stored, the record stays empty and
// status is still cleared.
void TClass_NFCeConfig::ResponsavelTecnicoCarregar(TReg_RespTecnico& reg, QString& status) {
    Protege(QStringLiteral("ResponsavelTecnicoCarregar"), [&] {
        status = Status::kErroDefault;
        Limpa_Registro_RespTecnico(reg);
        TResponsavelTecnicoCTRL ctrl(Get_TabelaAux());
        if (const TResponsavelTecnico* r = ctrl.Retrieve()) {
            reg.Id = r->ID;
            reg.CNPJ = r->CNPJ;
            reg.Contato = r->Contato;
            reg.Email = r->Email;
            reg.Telefone = r->Telefone;
            reg.Situacao = r->Situacao;
        }
        status.clear();
    });
}

// Same pattern as the technical responsible, keyed by state: an unknown state leaves the record
// cleared and succeeds.
void TClass_NFCeConfig::CSRTCarregar(const QString& uf, TReg_CSRT& reg, QString& status) {
    Protege(QStringLiteral("CSRTCarregar"), [&] {
        status = Status::kErroDefault;
        Limpa_Registro_CSRT(reg);
        TCSRTCTRL ctrl(Get_TabelaAux());
        if (const TCSRT* r = ctrl.Retrieve(uf)) {
            reg.UF = r->UF;
            reg.Id = r->ID;
            reg.Codigo = r->Codigo;
            reg.Situacao = r->Situacao;
        }
        status.clear();
    });
}

void TClass_NFCeConfig::Get_IdTerminal(QString& id) {
    id = Get_IdTerminalCertificado();
}

void TClass_NFCeConfig::Consultar_CertificadoTerminal(const QString& filial, const QString& terminal,
                                                      QString& status, TReg_CertificadoTerminal& reg) {
    // The shared terminal helpers work on the parnfceterminal table, whose columns carry the
    // "nfcet_" prefix, and name this class in their messages.
    Consultar_CertificadoTerminalConfig(Canal(), QStringLiteral("TClass_NFCeConfig"),
                                        QStringLiteral("parnfceterminal"), QStringLiteral("nfcet_"), filial,
                                        terminal, status, reg);
}

void TClass_NFCeConfig::Ler_CertificadoTerminal(TReg_CertificadoTerminal& reg) {
    Ler_CertificadoTerminalTabela(Canal(), QStringLiteral("nfcet_"), reg);
}

void TClass_NFCeConfig::Aplicar_CertificadoTerminal(const TReg_CertificadoTerminal& terminal,
                                                    TReg_PARNFCE& reg, bool forcado) {
    // The five SSL fields of reg are passed as one group, in the same order
    // Carregar_CertificadoTerminal uses.
    Aplicar_EscolhaSSL(
        terminal, {reg.SSLLib, reg.SSLCryptLib, reg.SSLHttpLib, reg.SSLXmlSignLib, reg.SSLType}, forcado);
}

void TClass_NFCeConfig::Carregar_CertificadoTerminal(const QString& filial, const QString& terminal,
                                                     QString& status, TReg_PARNFCE& reg) {
    Carregar_CertificadoTerminalConfig(
        Canal(), QStringLiteral("TClass_NFCeConfig"), QStringLiteral("parnfceterminal"),
        QStringLiteral("nfcet_"), filial, terminal, status,
        {reg.SSLLib, reg.SSLCryptLib, reg.SSLHttpLib, reg.SSLXmlSignLib, reg.SSLType});
}

void TClass_NFCeConfig::Free_CreatePtr_CertificadoTerminal(bool recriar) {
    // With recriar false the list is only freed; with true it is also created again.
    Free_CreateLista(certificadosTerminal_, !recriar);
}

// Uses its own configuration object on channel 3. A branch without a parnfce row returns at once
// with Existe false. Otherwise any non-empty status, kEof included, marks Falhou, and the
// environment is the working environment Consultar computed, or the cleared value if it stopped
// early.
OperacoesNota::TConfigOferta Oferta_NFCe(int filial) {
    OperacoesNota::TConfigOferta oferta;
    TClass_NFCeConfig config(3);
    oferta.Existe = config.HasConfig_ByNum(filial);
    if (!oferta.Existe) return oferta;
    QString status;
    config.Consultar_ByNum(filial, false, status);
    oferta.Falhou = !status.isEmpty();
    TReg_PARNFCE reg;
    config.Get_RegPARNFCE(reg);
    oferta.Ambiente = reg.AmbienteTrabalho;
    return oferta;
}
