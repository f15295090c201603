/*
 * Loads a branch's NF-e configuration from parnfe into reg_, then completes it with data from
 * other sources: the state and CNPJ from the branch record, a DANFE logo unpacked from a stored
 * blob, terminal SSL choices, and the work environment. Consultar drives this in order: it clears
 * reg_, queries, calls Ler_Colunas, looks up the branch, loads the logo, applies the terminal and
 * finally calls AmbienteTrabalho. The certificate load and save use reg_.Filial and cnpjFilial_ as
 * Consultar left them. The CPF/CNPJ list from parnfe1 is loaded separately and read by index.
 */
#include "fiscal/uClass_NFeConfig.h"

#include <QDir>

#include "fiscal/CertificadoDigitalCTRL.h"
#include "fiscal/CertificadoParametros.h"
#include "fiscal/CertificadoTerminal.h"
#include "fiscal/SegredosFiscais.h"
#include "fiscal/uClass_AmbienteSEFAZ.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilCompactacao.h"
#include "framework/UtilDLL.h"
#include "masterdata/uClass_Filial.h"
#include "platform/host/dk_cmyf.h"

namespace {

namespace LC = LeituraCampos;

// The columns read as they are, strictly but for those given a default; the e-mail password as
// stored, enciphered.
using Forma = MapaLinha::Forma;
using R = TReg_PARNFE;

// A number (0 false) or the words True and False; anything else reads false.
void leVendaNaoPresencial(int canal, const QString& coluna, R& r) {
    r.VendaNaoPresencial = LC::BoolBrando(LC::Texto(canal, coluna));
}
// Gives the five SSL columns 0 when their text is not a number.
constexpr MapaLinha::SeNaoNumero kZero{0};
// The branch is read as text here, while the venda column is read by leVendaNaoPresencial rather
// than by a Forma.
const MapaLinha::Tabela<R> kPARNFE{
    "parnfe",
    {{"nfe_fg", "fg", Forma::Texto, &R::Filial},
     {"nfe_ambiente", "ambiente", Forma::Inteiro, &R::Ambiente},
     {"nfe_versao", "versao", Forma::Inteiro, &R::Versao},
     {"nfe_timeout", "timeout", Forma::Inteiro, &R::Timeout},
     {"nfe_orientacao_danfe", "orientacao", Forma::Inteiro, &R::Orientacao_danfe},
     {"nfe_servidor_email", "servidor", Forma::Texto, &R::Servidor_email},
     {"nfe_porta_email", "porta", Forma::Inteiro, &R::Porta_email},
     {"nfe_tipo_conexao_email", "conexao", Forma::Inteiro, &R::Tipo_conexao_email},
     {"nfe_usuario_email", "usuario", Forma::Texto, &R::Usuario_email},
     {"nfe_senha_email", "senha", Forma::Texto, &R::Senha_email},
     {"nfe_assunto_email", "assunto", Forma::Texto, &R::Assunto_email},
     {"nfe_mensagem_email", "mensagem", Forma::TextoLongo, &R::Mensagem_email},
     {"nfe_permitir_conjugada_icms_iss", "conjugada", Forma::Flag01, &R::PermitirConjugadaICMSISS},
     {"nfe_permitir_puramente_iss", "puramenteiss", Forma::Flag01, &R::PermitirPuramenteISS},
     {"nfe_ssllib", "ssllib", Forma::Inteiro, &R::SSLlib, kZero},
     {"nfe_sslcryptlib", "sslcryptlib", Forma::Inteiro, &R::SSLcryptlib, kZero},
     {"nfe_sslhttplib", "sslhttplib", Forma::Inteiro, &R::SSLhttplib, kZero},
     {"nfe_sslxmlsignlib", "sslxmlsignlib", Forma::Inteiro, &R::SSLxmlsignlib, kZero},
     {"nfe_ssltype", "ssltype", Forma::Inteiro, &R::SSLtype, kZero},
     // A printing mode, or the network printer it names (the mode told after the read).
     {"nfe_impressao_danfe", "impressao", Forma::Texto255, &R::ImpressoraRede_danfe},
     {"nfe_venda_nao_presencial", "naopresencial", MapaLinha::Funcoes<R>{nullptr, leVendaNaoPresencial}}}};

// Unlike parnfe, this table's branch column is read as an integer.
const MapaLinha::Tabela<TReg_PARNFE1> kPARNFE1{
    "parnfe1",
    {{"nfe_fg", "fg", Forma::Inteiro, &TReg_PARNFE1::Filial},
     {"nfe_cpf_cnpj", "cpfcnpj", Forma::Texto, &TReg_PARNFE1::CPFCNPJ},
     {"nfe_razao", "razao", Forma::Texto, &TReg_PARNFE1::Razao}}};

}  // namespace

// filial_ is created once and reused by Consultar and by Ler_Colunas' proxy lookup; reg_ is
// cleared so that reads made before Consultar see defaults.
TClass_NFeConfig::TClass_NFeConfig(int canal)
    : TClass_Base(canal, QStringLiteral("TClass_NFeConfig")),
      filial_(std::make_unique<TClass_Filial>(Get_TabelaAux(), QString())) {
    Limpa_Registro_PARNFE(reg_);
}

TClass_NFeConfig::~TClass_NFeConfig() = default;

bool TClass_NFeConfig::HasConfig_ByNum(int filial) {
    return HasConfig(QString::number(filial));
}

bool TClass_NFeConfig::HasConfig(const QString& filial) {
    return Protege(QStringLiteral("HasConfig"), [&] {
        Envia_SQL(QStringLiteral("select * from parnfe where nfe_fg = :fg"));
        MapaLinha::Valores(Canal()).add(SQL_INTEIRO, filial);
        Exec_SQL(Canal(), EXEC_ABRIR);
        // No row is read: the answer is only whether Get_LastColunas_Selecionadas reports exactly
        // 1 after the open.
        return Get_LastColunas_Selecionadas(Canal()) == 1;
    });
}

void TClass_NFeConfig::Consultar_ByNum(int filial, bool carregarLogo, bool aplicarTerminal, QString& status) {
    Consultar(QString::number(filial), carregarLogo, aplicarTerminal, status);
}

void TClass_NFeConfig::Consultar(const QString& filial, bool carregarLogo, bool aplicarTerminal,
                                 QString& status) {
    Protege(QStringLiteral("Consultar"), [&] {
        status = Status::kErroDefault;
        if (!Pode_Consultar()) {
            status = Status_SemAcessoConsultar();
            return;
        }
        // The clear comes before the query, so a missing row leaves the defaults plus the
        // requested Filial.
        Limpa_Registro_PARNFE(reg_);
        cnpjFilial_.clear();
        Envia_SQL(QStringLiteral("select * from parnfe where nfe_fg = :fg"));
        MapaLinha::Valores(Canal()).add(SQL_INTEIRO, filial);
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            status = Status::kEof;
            // Filial is kept even without a row, so later certificate calls use the branch that
            // was asked for.
            reg_.Filial = filial;
            return;
        }
        Ler_Colunas();

        QString st;
        filial_->Consultar(filial, st);
        // A failed branch lookup returns its status with the parnfe columns already read, while UF
        // and cnpjFilial_ stay empty.
        if (!st.isEmpty()) {
            status = st;
            return;
        }
        TReg_SCFEMP emp;
        filial_->Get_Registro(emp);
        reg_.UF = emp.Estado;
        cnpjFilial_ = emp.CNPJ;

        if (carregarLogo) {
            // A logo that cannot be written leaves the DANFE without one; the reading goes on.
            QString caminho = QDir(Host_PastaPrograma()).filePath(QStringLiteral("importacao/"));
            // caminho goes in as the folder and comes back as the written file or empty;
            // Logo_danfe is set only when both the status and the path allow it.
            Carregar_Imagem_Danfe(LC::InteiroOuPadrao(filial), caminho, st);
            if (st.isEmpty() && !caminho.isEmpty()) reg_.Logo_danfe = caminho;
        }
        if (aplicarTerminal) {
            Carregar_CertificadoTerminal(filial, Get_IdTerminal(), st, reg_);
            // A terminal failure returns before AmbienteTrabalho, so AmbienteTrabalho keeps its
            // cleared value.
            if (!st.isEmpty()) {
                status = st;
                return;
            }
        }
        // The final status comes from here and is empty on success.
        AmbienteTrabalho(status);
    });
}

void TClass_NFeConfig::Ler_Colunas() {
    const int c = Canal();
    TReg_PARNFE& r = reg_;
    MapaLinha::le(c, kPARNFE, r, MapaLinha::Leitura::Estrita);
    // "0" and "1" are printing modes; anything else names a network printer (mode 2).
    if (r.ImpressoraRede_danfe == QLatin1String("0") || r.ImpressoraRede_danfe == QLatin1String("1")) {
        // "1" gives mode 1 and clears the printer name, while any other text, even an empty one,
        // gives mode 2 and keeps the text as the printer name.
        r.Impressao_danfe = static_cast<std::uint8_t>(r.ImpressoraRede_danfe.toInt());
        r.ImpressoraRede_danfe.clear();
    } else {
        r.Impressao_danfe = 2;
    }
    // The certificate parameters come from the same row, read under the "nfe" prefix.
    Ler_CertificadoParametros(c, QStringLiteral("nfe"), r.Certificado);
    TReg_ProxyFilial proxy;
    // The proxy is taken from the host's physical branch, not from the branch being read.
    filial_->Get_ProxyFilial(ParametrosHost::FilialFisica(), proxy);
    r.ProxyHost = proxy.Host;
    r.ProxyPort = proxy.Porta;
    r.ProxyUser = proxy.Usuario;
    r.ProxyPass = proxy.Senha;
    // The stored cipher is replaced in place by its deciphered text.
    r.Senha_email = Decifra_Segredo(r.Senha_email, kSementeSenha, QStringLiteral("nfe_senha_email"));
}

void TClass_NFeConfig::AmbienteTrabalho(QString& status) {
    Protege(QStringLiteral("AmbienteTrabalho"), [&] {
        status = Status::kErroDefault;
        TClass_AmbienteSEFAZ ambiente(Canal());
        // Depends on reg_.Ambiente having been read by Ler_Colunas.
        reg_.AmbienteTrabalho =
            static_cast<std::uint8_t>(ambiente.Get_AmbienteTrabalho(reg_.Ambiente, QString()));
        status.clear();
    });
}

// 0 gives 1.10, 1 gives 2.00 and 3 gives 4.00; 2 and any other value give 3.10. The text is parsed
// with '.' as the decimal separator.
Currency TClass_NFeConfig::Get_VersaoLayout(int versao) {
    switch (versao) {
        case 0:
            return Currency::fromText(u"1.10", u'.');
        case 1:
            return Currency::fromText(u"2.00", u'.');
        case 3:
            return Currency::fromText(u"4.00", u'.');
        default:
            return Currency::fromText(u"3.10", u'.');
    }
}

void TClass_NFeConfig::Carregar_Imagem_Danfe(int filial, QString& caminho, QString& status) {
    Protege(QStringLiteral("Carregar_Imagem_Danfe"), [&] {
        status = Status::kErroDefault;
        const int c = Canal();
        // The folder is copied first because caminho is cleared and then reused for the result.
        const QString pasta = caminho;
        Envia_SQL(QStringLiteral("select nfe_extensao_logo_danfe from parnfe where nfe_fg = :fg"));
        MapaLinha::Valores(c).texto(QString::number(filial));
        Exec_SQL(c, EXEC_ABRIR);
        // Without a row the extension is empty, which returns with an empty status and an empty
        // caminho.
        const QString extensao =
            Exec_SQL(c, EXEC_EOF) ? QString() : LC::Texto(c, QStringLiteral("nfe_extensao_logo_danfe"));
        caminho.clear();
        // An extension that names a folder would write the logo somewhere else.
        if (extensao.trimmed().isEmpty() || extensao.contains(u'/') || extensao.contains(u'\\')) {
            status.clear();
            return;
        }
        QDir().mkpath(pasta);
        // The extension is appended as stored, so ".png" for branch 12 names a file ending in
        // "12.png".
        const QString arquivo = QDir(pasta).filePath(QStringLiteral("LOGO_DANFE_QUORVEL_FG") +
                                                     QString::number(filial) + extensao);
        Envia_SQL(QStringLiteral("select nfe_logo_danfe from parnfe where nfe_fg = :fg"));
        MapaLinha::Valores(c).texto(QString::number(filial));
        Exec_SQL(c, EXEC_ABRIR);
        // Ret_BLOBcfg returns the written path, or empty, and that return becomes caminho.
        if (!Exec_SQL(c, EXEC_EOF)) caminho = Ret_BLOBcfg(c, QStringLiteral("nfe_logo_danfe"), arquivo);
        if (!caminho.isEmpty()) Descompacta_Arquivo(caminho);
        // The status is cleared even when there was no blob to write.
        status.clear();
    });
}

void TClass_NFeConfig::Carregar_PARNFE1(int filial, QString& status) {
    Protege(QStringLiteral("Carregar_PARNFE1"), [&] {
        status = Status::kErroDefault;
        // With false as its second argument the list is recreated empty, the same call
        // Free_CreatePtr_PARNFE1(true) makes.
        Free_CreateLista(parnfe1_, false);
        const int c = Canal();
        Envia_SQL(QStringLiteral("select * from parnfe1 where nfe_fg = :fg "));
        MapaLinha::Valores(c).inteiro(filial);
        Exec_SQL(c, EXEC_ABRIR);
        for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO)) {
            TReg_PARNFE1 item;
            MapaLinha::le(c, kPARNFE1, item, MapaLinha::Leitura::Estrita);
            parnfe1_->push_back(item);
        }
        // An empty result reports Eof.
        status = parnfe1_->empty() ? Status::kEof : QString();
    });
}

void TClass_NFeConfig::Get_ItemLista_PARNFE1(int indice, TReg_PARNFE1& item, QString& status) const {
    Protege(QStringLiteral("Get_ItemLista_PARNFE1"), [&] {
        status = Status::kErroDefault;
        // Unlike the other getters, a bad index or a missing list sets a readable message.
        if (!parnfe1_ || indice < 0 || indice >= Get_QtdeLista_PARNFE1()) {
            status = QStringLiteral("Falha ao resgatar os dados da lista de CNPJ/CPF.");
            return;
        }
        item = (*parnfe1_)[static_cast<std::size_t>(indice)];
        status.clear();
    });
}

void TClass_NFeConfig::Free_CreatePtr_PARNFE1(bool recriar) {
    Free_CreateLista(parnfe1_, !recriar);
}

void TClass_NFeConfig::Carregar_Certificado(const QString& pasta, bool& falhou, QString& mensagem) {
    // Filial is parsed by InteiroOuPadrao, so a Filial that is empty or not a number, as before
    // Consultar, passes the default.
    Carregar_CertificadoFilial(LC::InteiroOuPadrao(reg_.Filial), pasta, reg_.Certificado, falhou, mensagem);
}

void TClass_NFeConfig::Gravar_Certificado(const TReg_Certificado& certificado) {
    // cnpjFilial_ holds the value Consultar set, and is empty before it runs or when the branch
    // lookup failed.
    Gravar_CertificadoFilial(LC::InteiroOuPadrao(reg_.Filial), cnpjFilial_, reg_.Certificado, certificado);
}

QString TClass_NFeConfig::Get_IdTerminal() {
    return Get_IdTerminalCertificado();
}

void TClass_NFeConfig::Consultar_CertificadoTerminal(const QString& filial, const QString& terminal,
                                                     QString& status, TReg_CertificadoTerminal& reg) {
    Consultar_CertificadoTerminalConfig(Canal(), QStringLiteral("TClass_NFeConfig"),
                                        QStringLiteral("parnfeterminal"), QStringLiteral("nfet_"), filial,
                                        terminal, status, reg);
}

void TClass_NFeConfig::Aplicar_CertificadoTerminal(const TReg_CertificadoTerminal& terminal, TReg_PARNFE& reg,
                                                   bool forcado) {
    // The five SSL fields are passed in a fixed order that must match the one in
    // Carregar_CertificadoTerminal.
    Aplicar_EscolhaSSL(
        terminal, {reg.SSLlib, reg.SSLcryptlib, reg.SSLhttplib, reg.SSLxmlsignlib, reg.SSLtype}, forcado);
}

void TClass_NFeConfig::Carregar_CertificadoTerminal(const QString& filial, const QString& terminal,
                                                    QString& status, TReg_PARNFE& reg) {
    // Writes the terminal's SSL choices into the given record's fields; a failure comes back in
    // status.
    Carregar_CertificadoTerminalConfig(
        Canal(), QStringLiteral("TClass_NFeConfig"), QStringLiteral("parnfeterminal"),
        QStringLiteral("nfet_"), filial, terminal, status,
        {reg.SSLlib, reg.SSLcryptlib, reg.SSLhttplib, reg.SSLxmlsignlib, reg.SSLtype});
}

void TClass_NFeConfig::Free_CreatePtr_CertificadoTerminal(bool recriar) {
    Free_CreateLista(certificadosTerminal_, !recriar);
}
