#include "fiscal/uClass_NFeConfig.h"

#include <QDir>

#include "fiscal/CertificadoDigitalCTRL.h"
#include "fiscal/CertificadoTerminal.h"
#include "fiscal/SegredosFiscais.h"
#include "fiscal/uClass_AmbienteSEFAZ.h"
#include "framework/DateUtil.h"
#include "framework/LeituraCampos.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilCompactacao.h"
#include "framework/UtilDLL.h"
#include "masterdata/uClass_Filial.h"
#include "platform/host/dk_cmyf.h"

namespace {

namespace LC = LeituraCampos;

int diasDaColuna(int canal, const char* coluna) {
    return DateUtil::diasDeData(LC::DataOuNula(canal, QString::fromLatin1(coluna)));
}

}  // namespace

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
        Instr_SQL(Canal(), 1, SQL_INTEIRO, filial);
        Exec_SQL(Canal(), EXEC_ABRIR);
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
        Limpa_Registro_PARNFE(reg_);
        cnpjFilial_.clear();
        Envia_SQL(QStringLiteral("select * from parnfe where nfe_fg = :fg"));
        Instr_SQL(Canal(), 1, SQL_INTEIRO, filial);
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            status = Status::kEof;
            reg_.Filial = filial;
            return;
        }
        Ler_Colunas();

        QString st;
        filial_->Consultar(filial, st);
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
            Carregar_Imagem_Danfe(LC::InteiroOuPadrao(filial), caminho, st);
            if (st.isEmpty() && !caminho.isEmpty()) reg_.Logo_danfe = caminho;
        }
        if (aplicarTerminal) {
            Carregar_CertificadoTerminal(filial, Get_IdTerminal(), st, reg_);
            if (!st.isEmpty()) {
                status = st;
                return;
            }
        }
        AmbienteTrabalho(status);
    });
}

void TClass_NFeConfig::Ler_Colunas() {
    const int c = Canal();
    TReg_PARNFE& r = reg_;
    r.Filial = Ret_Parametro(c, QStringLiteral("nfe_fg"));
    r.Ambiente = static_cast<std::uint8_t>(LC::Inteiro(c, "nfe_ambiente"));
    r.Versao = static_cast<std::uint8_t>(LC::Inteiro(c, "nfe_versao"));
    r.Timeout = LC::Inteiro(c, "nfe_timeout");
    r.Orientacao_danfe = static_cast<std::uint8_t>(LC::Inteiro(c, "nfe_orientacao_danfe"));
    // "0" and "1" are printing modes; anything else names a network printer (mode 2).
    const QString impressao = Ret_Parametro(c, QStringLiteral("nfe_impressao_danfe"));
    if (impressao == QLatin1String("0") || impressao == QLatin1String("1")) {
        r.Impressao_danfe = static_cast<std::uint8_t>(impressao.toInt());
    } else {
        r.Impressao_danfe = 2;
        r.ImpressoraRede_danfe = impressao;
    }
    r.Certificado.Tipo = LC::BytePadrao(c, "nfe_tipo_certificado");
    r.Certificado.NumeroSerie = Ret_Parametro(c, QStringLiteral("nfe_nserie_certificado"));
    r.Certificado.Senha = Decifra_Segredo(Ret_Parametro(c, QStringLiteral("nfe_senha_certificado")),
                                          kSementeSenha, QStringLiteral("nfe_senha_certificado"));
    r.Certificado.DataEmissao = diasDaColuna(c, "nfe_emissao_certificado");
    r.Certificado.DataValidade = diasDaColuna(c, "nfe_validade_certificado");
    TReg_ProxyFilial proxy;
    filial_->Get_ProxyFilial(ParametrosHost::FilialFisica(), proxy);
    r.ProxyHost = proxy.Host;
    r.ProxyPort = proxy.Porta;
    r.ProxyUser = proxy.Usuario;
    r.ProxyPass = proxy.Senha;
    r.Servidor_email = Ret_Parametro(c, QStringLiteral("nfe_servidor_email"));
    r.Porta_email = LC::Inteiro(c, "nfe_porta_email");
    r.Tipo_conexao_email = static_cast<std::uint8_t>(LC::Inteiro(c, "nfe_tipo_conexao_email"));
    r.Usuario_email = Ret_Parametro(c, QStringLiteral("nfe_usuario_email"));
    r.Senha_email = Decifra_Segredo(Ret_Parametro(c, QStringLiteral("nfe_senha_email")), kSementeSenha,
                                    QStringLiteral("nfe_senha_email"));
    r.Assunto_email = Ret_Parametro(c, QStringLiteral("nfe_assunto_email"));
    r.Mensagem_email = LC::TextoLongo(c, "nfe_mensagem_email");
    r.PermitirConjugadaICMSISS = LC::Flag(c, "nfe_permitir_conjugada_icms_iss");
    r.PermitirPuramenteISS = LC::Flag(c, "nfe_permitir_puramente_iss");
    r.SSLlib = LC::BytePadrao(c, "nfe_ssllib");
    r.SSLcryptlib = LC::BytePadrao(c, "nfe_sslcryptlib");
    r.SSLhttplib = LC::BytePadrao(c, "nfe_sslhttplib");
    r.SSLxmlsignlib = LC::BytePadrao(c, "nfe_sslxmlsignlib");
    r.SSLtype = LC::BytePadrao(c, "nfe_ssltype");
    r.VendaNaoPresencial = LC::BoolBrando(Ret_Parametro(c, QStringLiteral("nfe_venda_nao_presencial")));
}

void TClass_NFeConfig::AmbienteTrabalho(QString& status) {
    Protege(QStringLiteral("AmbienteTrabalho"), [&] {
        status = Status::kErroDefault;
        TClass_AmbienteSEFAZ ambiente(Canal());
        reg_.AmbienteTrabalho =
            static_cast<std::uint8_t>(ambiente.Get_AmbienteTrabalho(reg_.Ambiente, QString()));
        status.clear();
    });
}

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
        const QString pasta = caminho;
        Envia_SQL(QStringLiteral("select nfe_extensao_logo_danfe from parnfe where nfe_fg = :fg"));
        Instr_SQL(c, 1, SQL_TEXTO, QString::number(filial));
        Exec_SQL(c, EXEC_ABRIR);
        const QString extensao =
            Exec_SQL(c, EXEC_EOF) ? QString() : Ret_Parametro(c, QStringLiteral("nfe_extensao_logo_danfe"));
        caminho.clear();
        // An extension that names a folder would write the logo somewhere else.
        if (extensao.trimmed().isEmpty() || extensao.contains(u'/') || extensao.contains(u'\\')) {
            status.clear();
            return;
        }
        QDir().mkpath(pasta);
        const QString arquivo = QDir(pasta).filePath(QStringLiteral("LOGO_DANFE_QUORVEL_FG") +
                                                     QString::number(filial) + extensao);
        Envia_SQL(QStringLiteral("select nfe_logo_danfe from parnfe where nfe_fg = :fg"));
        Instr_SQL(c, 1, SQL_TEXTO, QString::number(filial));
        Exec_SQL(c, EXEC_ABRIR);
        if (!Exec_SQL(c, EXEC_EOF)) caminho = Ret_BLOBcfg(c, QStringLiteral("nfe_logo_danfe"), arquivo);
        if (!caminho.isEmpty()) Descompacta_Arquivo(caminho);
        status.clear();
    });
}

void TClass_NFeConfig::Carregar_PARNFE1(int filial, QString& status) {
    Protege(QStringLiteral("Carregar_PARNFE1"), [&] {
        status = Status::kErroDefault;
        Free_CreateLista(parnfe1_, false);
        const int c = Canal();
        Envia_SQL(QStringLiteral("select * from parnfe1 where nfe_fg = :fg "));
        Instr_SQL(c, 1, SQL_INTEIRO, QString::number(filial));
        Exec_SQL(c, EXEC_ABRIR);
        for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO))
            parnfe1_->push_back({LC::Inteiro(c, "nfe_fg"), Ret_Parametro(c, QStringLiteral("nfe_cpf_cnpj")),
                                 Ret_Parametro(c, QStringLiteral("nfe_razao"))});
        status = parnfe1_->empty() ? Status::kEof : QString();
    });
}

void TClass_NFeConfig::Get_ItemLista_PARNFE1(int indice, TReg_PARNFE1& item, QString& status) const {
    Protege(QStringLiteral("Get_ItemLista_PARNFE1"), [&] {
        status = Status::kErroDefault;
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
    Carregar_CertificadoFilial(LC::InteiroOuPadrao(reg_.Filial), pasta, reg_.Certificado, falhou, mensagem);
}

void TClass_NFeConfig::Gravar_Certificado(const TReg_Certificado& certificado) {
    Gravar_CertificadoFilial(LC::InteiroOuPadrao(reg_.Filial), cnpjFilial_, reg_.Certificado, certificado);
}

QString TClass_NFeConfig::Get_IdTerminal() {
    return Get_IdTerminalCertificado();
}

void TClass_NFeConfig::Consultar_CertificadoTerminal(const QString& filial, const QString& terminal,
                                                     QString& status, TReg_CertificadoTerminal& reg) {
    Protege(QStringLiteral("Consultar_CertificadoTerminal"), [&] {
        status = Status::kErroDefault;
        Consultar_CertificadoTerminalTabela(Canal(), QStringLiteral("parnfeterminal"),
                                            QStringLiteral("nfet_"), filial, terminal, reg);
        status.clear();
    });
}

void TClass_NFeConfig::Aplicar_CertificadoTerminal(const TReg_CertificadoTerminal& terminal, TReg_PARNFE& reg,
                                                   bool forcado) {
    Aplicar_EscolhaSSL(
        terminal, {reg.SSLlib, reg.SSLcryptlib, reg.SSLhttplib, reg.SSLxmlsignlib, reg.SSLtype}, forcado);
}

void TClass_NFeConfig::Carregar_CertificadoTerminal(const QString& filial, const QString& terminal,
                                                    QString& status, TReg_PARNFE& reg) {
    TReg_CertificadoTerminal t;
    Consultar_CertificadoTerminal(filial, terminal, status, t);
    if (status.isEmpty()) Aplicar_CertificadoTerminal(t, reg, false);
}

void TClass_NFeConfig::Free_CreatePtr_CertificadoTerminal(bool recriar) {
    Free_CreateLista(certificadosTerminal_, !recriar);
}
