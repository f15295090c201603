/*
 * Reads and writes certificate rows on one channel through a column table. The table maps each
 * field to its column, turning the company CNPJ into its certificate id, enciphering the password
 * and writing dates as text. Retrieve first looks up the branch's CNPJ, then selects the company
 * and branch rows and reads the first one; for an A1 it writes the file from the row's blob into a
 * folder, swapping it in at once and leaving it readable only by its owner. InsertUpdate writes
 * the row and then, in a second update keyed by branch and company, the compressed file. Every
 * statement sent is kept in sql_, which UltimoSQL returns.
 */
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

// Class name given to Protege_Generico in this file.
const QString kClasseCertificadoDAO = QStringLiteral("TCertificadoDigitalDAO");
const QString kMensagemArquivoCertificado =
    QStringLiteral("Não foi possível criar o certificado digital na pasta do sistema.");

// Only a plain file name may come from the database: a name that climbs out of the folder or
// names a folder would write somewhere else.
bool nomeSeguro(const QString& nome) {
    // "../x.pfx" has the file name "x.pfx", which differs, so it is refused. A backslash is
    // refused separately because QFileInfo does not treat it as a separator on every platform.
    return !nome.isEmpty() && QFileInfo(nome).fileName() == nome && !nome.contains(u'\\') &&
           nome != QLatin1String(".") && nome != QLatin1String("..");
}

using C = TCertificadoDigital;

// The date of a date-time column; the null date when it does not read.
template <void (C::*S)(QDate)>
void leData(int canal, const char* coluna, std::int64_t, C& c) {
    (c.*S)(DateUtil::dataHoraDeTexto(LeituraCampos::Texto(canal, QString::fromLatin1(coluna))).date());
}

// The password is enciphered at rest.
void leSenha(int canal, const char* coluna, std::int64_t, C& c) {
    // Mirrors the cd_senha writer below, which passes the same seed with the last flag true; here
    // it is false.
    c.SetSenha(Criptografa_Condicional(LeituraCampos::Texto(canal, QString::fromLatin1(coluna)),
                                       kSementeSenha, false));
}

void leMD5(int canal, const char* coluna, std::int64_t, C& c) {
    // The MD5 is read with the long-text reader, unlike the other text columns.
    c.SetMD5Certificado(LeituraCampos::TextoLongo(canal, QString::fromLatin1(coluna)));
}

// The row of a certificate, written and read: the company is stored as its certificate id. The
// certificate file travels apart (Escrever_Arquivo, InsertUpdate).
const MapaLinha::TabelaAcesso<C> kCertificado = {
    {"cd_fg", "cd_fg", SQL_INTEIRO, [](const C& c) { return MapaLinha::textoInteiro(c.GetFG()); }, nullptr,
     true, nullptr, &MapaLinha::porSetter<&C::SetFG>},
    {"cd_cnpj_base", "cd_cnpj_base", SQL_TEXTO, [](const C& c) { return Get_IdCertificado(c.GetCNPJBase()); },
     nullptr, true, nullptr, &MapaLinha::porSetter<&C::SetCNPJBase>},
    {"cd_tipo_certificado", "cd_tipo_certificado", SQL_INTEIRO,
     [](const C& c) { return MapaLinha::textoInteiro(c.GetTipoCertificado()); }, nullptr, false, nullptr,
     &MapaLinha::porSetter<&C::SetTipoCertificado>},
    {"cd_nome_arquivo", "cd_nome_arquivo", SQL_TEXTO, [](const C& c) { return c.GetNomeArquivo(); }, nullptr,
     false, nullptr, &MapaLinha::porSetter<&C::SetNomeArquivo>},
    {"cd_numero_serie", "cd_numero_serie", SQL_TEXTO, [](const C& c) { return c.GetNumeroSerie(); }, nullptr,
     false, nullptr, &MapaLinha::porSetter<&C::SetNumeroSerie>},
    {"cd_senha", "cd_senha", SQL_TEXTO,
     [](const C& c) { return Criptografa_Condicional(c.GetSenha(), kSementeSenha, true); }, nullptr, false,
     nullptr, &leSenha},
    {"cd_dt_emissao", "cd_dt_emissao", SQL_DATA,
     [](const C& c) { return DateUtil::textoData(c.GetDtEmissao()); }, nullptr, false, nullptr,
     &leData<&C::SetDtEmissao>},
    {"cd_dt_validade", "cd_dt_validade", SQL_DATA,
     [](const C& c) { return DateUtil::textoData(c.GetDtValidade()); }, nullptr, false, nullptr,
     &leData<&C::SetDtValidade>},
    {"cd_md5_certificado", "cd_md5_certificado", SQL_TEXTO, [](const C& c) { return c.GetMD5Certificado(); },
     nullptr, false, nullptr, &leMD5},
};

// A key file is readable by its owner only.
void soDoDono(const QString& arquivo) {
    // Applied to the ".novo" file right after its blob is written, before it is decompressed and
    // renamed into place.
    QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace

// Every statement sent from here passes through this method, so sql_ holds the last one.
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
        // A branch with no scfemp row gives an empty CNPJ, and that empty value is still used in
        // the certificate lookup.
        const QString cnpj =
            Exec_SQL(canal_, EXEC_EOF) ? QString() : LeituraCampos::Texto(canal_, QStringLiteral("scf_cnpj"));
        // The company's row (branch 0) comes before the branch's own.
        Enviar(QStringLiteral(
            "select certificadodigital.*,if (cd_fg > 0,2,1) as prioridade from certificadodigital where "
            "cd_cnpj_base = :cnpjbase and ((cd_fg = :fg) or (cd_fg = 0)) order by prioridade"));
        // Bound in the order of the placeholders: company id first, then branch.
        MapaLinha::Valores v(canal_);
        v.texto(Get_IdCertificado(cnpj));
        v.inteiro(filial);
        Exec_SQL(canal_, EXEC_ABRIR);
        // With no row for either the company or the branch, the result is null and `falhou` and
        // `mensagem` are left untouched.
        if (Exec_SQL(canal_, EXEC_EOF)) return nullptr;
        // Only the first row is read, which is the company's row when both exist.
        return TableToCertificadoDigital(pasta, falhou, mensagem);
    } catch (const std::exception&) {
        // Any failure of the queries, or anything else raised as std::exception, becomes null;
        // `falhou` is not set on this path.
        return nullptr;
    }
}

std::unique_ptr<TCertificadoDigital> TCertificadoDigitalDAO::TableToCertificadoDigital(const QString& pasta,
                                                                                       bool& falhou,
                                                                                       QString& mensagem) {
    return Protege_Generico(
        kClasseCertificadoDAO, "TableToCertificadoDigital", [&]() -> std::unique_ptr<TCertificadoDigital> {
            auto c = std::make_unique<TCertificadoDigital>();
            MapaLinha::le(canal_, kCertificado, *c);
            // A file is written only for an A1 that has a file name, and only when a folder is
            // given. Every other case returns the row as read.
            if (c->GetTipoCertificado() != kCertificadoA1 || c->GetNomeArquivo().isEmpty() || pasta.isEmpty())
                return c;
            // `falhou` is reset only when a write is attempted, so the caller's earlier value
            // survives the other paths.
            falhou = false;
            try {
                Escrever_Arquivo(*c, pasta);
            } catch (const std::exception&) {
                falhou = true;
                mensagem = kMensagemArquivoCertificado;
                // A failed write discards the record: the caller gets null along with the message.
                return nullptr;
            }
            return c;
        });
}

void TCertificadoDigitalDAO::Escrever_Arquivo(TCertificadoDigital& c, const QString& pasta) {
    if (!nomeSeguro(c.GetNomeArquivo()))
        throw Exception(QStringLiteral("Nome de arquivo de certificado inválido"));
    const QString caminho = QDir(pasta).filePath(c.GetNomeArquivo());
    // The MD5 comparison ignores case. When the file already matches, nothing is written and the
    // certificate data is left as it was.
    if (QFileInfo::exists(caminho) &&
        GetMD5File(caminho).compare(c.GetMD5Certificado(), Qt::CaseInsensitive) == 0)
        return;
    // Written beside and put in place at once, so that no reader meets half a file and a file in
    // use is replaced rather than moved aside.
    const QString novo = caminho + QStringLiteral(".novo");
    // An empty result from Ret_BLOBcfg counts as failure. The existing file at `caminho` is
    // removed as well, so a file that no longer matches the row does not stay behind.
    if (Ret_BLOBcfg(canal_, QStringLiteral("cd_dados_certificado"), novo).isEmpty()) {
        QFile::remove(caminho);
        throw Exception(QStringLiteral("Não foi possível gravar ") + novo);
    }
    soDoDono(novo);
    try {
        // The blob is stored compressed (see InsertUpdate), so the temporary file is expanded
        // before it is renamed. On any failure the temporary file is removed and the error passes
        // on.
        Descompacta_Arquivo(novo);
    } catch (...) {
        QFile::remove(novo);
        throw;
    }
    // If the rename fails, only the temporary file is removed and the error is raised.
    if (std::rename(QFile::encodeName(novo).constData(), QFile::encodeName(caminho).constData()) != 0) {
        QFile::remove(novo);
        throw Exception(QStringLiteral("Não foi possível gravar ") + caminho);
    }
    // Only a freshly written file sets the certificate data path.
    c.SetDadosCertificado(caminho);
}

void TCertificadoDigitalDAO::InsertUpdate(const TCertificadoDigital& c) {
    Protege_Generico(kClasseCertificadoDAO, "InsertUpdate", [&] {
        // The record is passed as both old and new with a callback that does nothing, so every
        // column of the table is written and insereOuAtualiza decides between insert and update.
        sql_ =
            MapaLinha::linhaMudancas(QStringLiteral("certificadodigital"), kCertificado, c, c, [](auto&&...) {
            }).insereOuAtualiza(canal_);
        const QString arquivo = c.GetDadosCertificado();
        // Without an existing file the row is kept, but the blob column is not touched.
        if (arquivo.isEmpty() || !QFileInfo::exists(arquivo)) return;
        // A second statement, keyed on the same branch and company id, puts the compressed file
        // into cd_dados_certificado; sql_ then holds this statement.
        sql_ = MapaLinha::Linha(QStringLiteral("certificadodigital"))
                   .inteiro("cd_fg", "fg", c.GetFG())
                   .texto("cd_cnpj_base", "cnpjbase", Get_IdCertificado(c.GetCNPJBase()))
                   .chave()
                   .longo(QStringLiteral("cd_dados_certificado"), QStringLiteral("cd_dados_certificado"),
                          Compacta_Arquivo(arquivo))
                   .atualiza(canal_);
    });
}

void TCertificadoDigitalDAO::Excluir(int filial, const QString& cnpj) {
    Protege_Generico(kClasseCertificadoDAO, "Excluir", [&] {
        QString sql = QStringLiteral("delete from certificadodigital where cd_cnpj_base = :cnpjbase");
        // For example, Excluir(-1, cnpj) adds no branch clause and deletes every row of the
        // company, while Excluir(3, cnpj) deletes only branch 3's row.
        if (filial >= 0) sql += QStringLiteral(" and cd_fg = :fg");
        Enviar(sql);
        MapaLinha::ValoresNomeados v;
        // The CNPJ is converted to its certificate id, the same form in which rows are written.
        v.texto(QStringLiteral("cnpjbase"), Get_IdCertificado(cnpj));
        v.inteiro(QStringLiteral("fg"), filial);
        v.liga(canal_, sql);
        Exec_SQL(canal_, EXEC_EXECUTAR);
    });
}
