#include "fiscal/CertificadoDigitalDAO.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "fiscal/SegredosFiscais.h"
#include "framework/DateUtil.h"
#include "framework/GenericException.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilCompactacao.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Certificado.h"
#include "platform/host/dk_cmyf.h"

namespace {

const QString kClasseCertificadoDAO = QStringLiteral("TCertificadoDigitalDAO");
const QString kMensagemArquivoCertificado =
    QStringLiteral("Não foi possível criar o certificado digital na pasta do sistema.");

// Only a plain file name may come from the database: a name that climbs out of the folder or
// names a folder would write somewhere else.
bool nomeSeguro(const QString& nome) {
    return !nome.isEmpty() && QFileInfo(nome).fileName() == nome && !nome.contains(u'\\') &&
           nome != QLatin1String(".") && nome != QLatin1String("..");
}

// The date of a date-time column; the null date when it does not read.
QDate data(int canal, const char* coluna) {
    return DateUtil::dataHoraDeTexto(LeituraCampos::Texto(canal, QString::fromLatin1(coluna))).date();
}

// A key file is readable by its owner only.
void soDoDono(const QString& arquivo) {
    QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace

void TCertificadoDigitalDAO::Enviar(const QString& sql) {
    sql_ = sql;
    Envia_SQL(sql);
}

std::unique_ptr<TCertificadoDigital> TCertificadoDigitalDAO::Retrieve(int filial, const QString& pasta,
                                                                      bool& falhou, QString& mensagem) {
    try {
        Enviar(QStringLiteral("select scf_cnpj from scfemp where scf_fg = :fg"));
        MapaLinha::Valores(canal_).inteiro(filial);
        Exec_SQL(canal_, EXEC_ABRIR);
        const QString cnpj =
            Exec_SQL(canal_, EXEC_EOF) ? QString() : LeituraCampos::Texto(canal_, QStringLiteral("scf_cnpj"));
        // The company's row (branch 0) comes before the branch's own.
        Enviar(QStringLiteral(
            "select certificadodigital.*,if (cd_fg > 0,2,1) as prioridade from certificadodigital where "
            "cd_cnpj_base = :cnpjbase and ((cd_fg = :fg) or (cd_fg = 0)) order by prioridade"));
        MapaLinha::Valores v(canal_);
        v.texto(Get_IdCertificado(cnpj));
        v.inteiro(filial);
        Exec_SQL(canal_, EXEC_ABRIR);
        if (Exec_SQL(canal_, EXEC_EOF)) return nullptr;
        return TableToCertificadoDigital(pasta, falhou, mensagem);
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::unique_ptr<TCertificadoDigital> TCertificadoDigitalDAO::TableToCertificadoDigital(const QString& pasta,
                                                                                       bool& falhou,
                                                                                       QString& mensagem) {
    return Protege_Generico(
        kClasseCertificadoDAO, "TableToCertificadoDigital", [&]() -> std::unique_ptr<TCertificadoDigital> {
            namespace L = LeituraCampos;
            auto c = std::make_unique<TCertificadoDigital>();
            c->SetFG(L::InteiroPadrao(canal_, "cd_fg", 0));
            c->SetCNPJBase(L::Texto(canal_, "cd_cnpj_base"));
            c->SetTipoCertificado(L::InteiroPadrao(canal_, "cd_tipo_certificado", 0));
            c->SetNomeArquivo(L::Texto(canal_, "cd_nome_arquivo"));
            c->SetNumeroSerie(L::Texto(canal_, "cd_numero_serie"));
            c->SetSenha(Criptografa_Condicional(L::Texto(canal_, "cd_senha"), kSementeSenha, false));
            c->SetDtEmissao(data(canal_, "cd_dt_emissao"));
            c->SetDtValidade(data(canal_, "cd_dt_validade"));
            c->SetMD5Certificado(L::TextoLongo(canal_, "cd_md5_certificado"));
            if (c->GetTipoCertificado() != kCertificadoA1 || c->GetNomeArquivo().isEmpty() || pasta.isEmpty())
                return c;
            falhou = false;
            try {
                Escrever_Arquivo(*c, pasta);
            } catch (const std::exception&) {
                falhou = true;
                mensagem = kMensagemArquivoCertificado;
                return nullptr;
            }
            return c;
        });
}

void TCertificadoDigitalDAO::Escrever_Arquivo(TCertificadoDigital& c, const QString& pasta) {
    if (!nomeSeguro(c.GetNomeArquivo()))
        throw Exception(QStringLiteral("Nome de arquivo de certificado inválido"));
    const QString caminho = QDir(pasta).filePath(c.GetNomeArquivo());
    if (QFileInfo::exists(caminho) &&
        GetMD5File(caminho).compare(c.GetMD5Certificado(), Qt::CaseInsensitive) == 0)
        return;
    // Written beside and put in place at once, so that no reader meets half a file and a file in
    // use is replaced rather than moved aside.
    const QString novo = caminho + QStringLiteral(".novo");
    if (Ret_BLOBcfg(canal_, QStringLiteral("cd_dados_certificado"), novo).isEmpty()) {
        QFile::remove(caminho);
        throw Exception(QStringLiteral("Não foi possível gravar ") + novo);
    }
    soDoDono(novo);
    try {
        Descompacta_Arquivo(novo);
    } catch (...) {
        QFile::remove(novo);
        throw;
    }
    if (std::rename(QFile::encodeName(novo).constData(), QFile::encodeName(caminho).constData()) != 0) {
        QFile::remove(novo);
        throw Exception(QStringLiteral("Não foi possível gravar ") + caminho);
    }
    c.SetDadosCertificado(caminho);
}

void TCertificadoDigitalDAO::InsertUpdate(const TCertificadoDigital& c) {
    Protege_Generico(kClasseCertificadoDAO, "InsertUpdate", [&] {
        const QString base = Get_IdCertificado(c.GetCNPJBase());
        MapaLinha::Linha l(QStringLiteral("certificadodigital"));
        l.inteiro("cd_fg", "cd_fg", c.GetFG())
            .texto("cd_cnpj_base", "cd_cnpj_base", base)
            .chave()
            .inteiro("cd_tipo_certificado", "cd_tipo_certificado", c.GetTipoCertificado())
            .texto("cd_nome_arquivo", "cd_nome_arquivo", c.GetNomeArquivo())
            .texto("cd_numero_serie", "cd_numero_serie", c.GetNumeroSerie())
            .texto("cd_senha", "cd_senha", Criptografa_Condicional(c.GetSenha(), kSementeSenha, true))
            .data("cd_dt_emissao", "cd_dt_emissao", c.GetDtEmissao())
            .data("cd_dt_validade", "cd_dt_validade", c.GetDtValidade())
            .longo(QStringLiteral("cd_md5_certificado"), QStringLiteral("cd_md5_certificado"),
                   c.GetMD5Certificado());
        sql_ = l.insereOuAtualiza(canal_);
        const QString arquivo = c.GetDadosCertificado();
        if (arquivo.isEmpty() || !QFileInfo::exists(arquivo)) return;
        sql_ = MapaLinha::Linha(QStringLiteral("certificadodigital"))
                   .inteiro("cd_fg", "fg", c.GetFG())
                   .texto("cd_cnpj_base", "cnpjbase", base)
                   .chave()
                   .longo(QStringLiteral("cd_dados_certificado"), QStringLiteral("cd_dados_certificado"),
                          Compacta_Arquivo(arquivo))
                   .atualiza(canal_);
    });
}

void TCertificadoDigitalDAO::Excluir(int filial, const QString& cnpj) {
    Protege_Generico(kClasseCertificadoDAO, "Excluir", [&] {
        QString sql = QStringLiteral("delete from certificadodigital where cd_cnpj_base = :cnpjbase");
        if (filial >= 0) sql += QStringLiteral(" and cd_fg = :fg");
        Enviar(sql);
        MapaLinha::ValoresNomeados v;
        v.texto(QStringLiteral("cnpjbase"), Get_IdCertificado(cnpj));
        v.inteiro(QStringLiteral("fg"), filial);
        v.liga(canal_, sql);
        Exec_SQL(canal_, EXEC_EXECUTAR);
    });
}
