// The DANFE and the e-mail of a stored NF-e: the record is read, its XML put where the engine
// looks for it (exportacao/NFe/XML/<key>-NFe.xml) and one command sent. The XML files are UTF-8,
// as the XML itself declares.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "documents/uClass_Transferencia.h"
#include "fiscal/uClass_NFe.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/TransacaoHost.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace {

// Builds the path of the exported note from the folder returned by Cria_PastaXML_NFe: for key K it
// gives <folder>/K-NFe.xml.
QString arquivoExportacao(const QString& chave) {
    return QDir(Cria_PastaXML_NFe()).filePath(chave + QStringLiteral("-NFe.xml"));
}

// Replaces any earlier content because of Truncate; returns false only when the file cannot be
// opened or the write returns -1, so an empty text still leaves an empty file and returns true.
bool gravarUtf8(const QString& caminho, const QString& texto) {
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(texto.toUtf8()) >= 0;
}

// Returns an empty string both when the file cannot be opened and when it is empty, so a caller
// cannot tell the two apart.
QString lerUtf8(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

// Looks the note up by the key record, and any non-empty status from InfoNFe_Consultar counts as
// failure, with the end-of-data status reported as not found. Only on success is reg filled,
// through Get_RegNFELCT from the state the lookup left, and status then still holds the default
// error value set on entry.
bool TClass_NFe::Ler_RegistroNFe(const TReg_NFELCT& chave, TReg_NFELCT& reg, QString& status) {
    status = Status::kErroDefault;
    QString st;
    InfoNFe_Consultar(chave, st);
    if (!st.isEmpty()) {
        status = QStringLiteral("Erro ao consultar informações da NF-e: ") +
                 (st == Status::kEof ? QStringLiteral("Informações não localizadas") : st);
        return false;
    }
    Get_RegNFELCT(reg);
    return true;
}

// Reads the record, makes sure its XML is on disk, then asks the engine to print by key and stores
// the engine's short answer in status. A failed read returns with the reading error in status,
// while a failed write throws.
void TClass_NFe::ImprimirDANFE(const TReg_NFELCT& chave, QString& status) {
    TReg_NFELCT reg;
    if (!Ler_RegistroNFe(chave, reg, status)) return;
    const QString arquivo = arquivoExportacao(reg.lct_chave_nfe);
    // A record that lost its XML must not wipe the note exported at its authorisation.
    const bool manter = reg.lct_xml.isEmpty() && QFileInfo(arquivo).size() > 0;
    if (!manter && !gravarUtf8(arquivo, reg.lct_xml))
        throw Exception(QStringLiteral("Não foi possível gravar o XML da NF-e ") + reg.lct_chave_nfe);
    status = Status::kErroDefault;
    status = Get_RetornoShortString(Executar(
        TComandoNFe(QStringLiteral("CNFe_ImprimirDANFE")).texto("CNFe_ChaveNFe", reg.lct_chave_nfe)));
}

// Chooses the query by lct_base_oper. 0 reads estlct1v and takes the company e-mail for convenio
// notes and the customer's otherwise, 1 takes the supplier's, and 2 takes the customer's through
// estlct1t. Any other value gives an empty address, and so does a query with no row.
QString TClass_NFe::Get_EmailDestinatario(const TReg_NFELCT& reg) {
    QString sql;
    switch (reg.lct_base_oper) {
        case 0: {
            const TOperacaoVenda op = TTiposNotaVenda::Get_Operacao_ByNumTipo(reg.lct_tipo);
            sql = op == TOperacaoVenda::NotaConvenio || op == TOperacaoVenda::NotaConvenioNFe
                      ? QStringLiteral(
                            "select emp_email as email from estlct1v inner join caremp on "
                            "emp_empresa=lct_empresa  where lct_fg=:fg and lct_nota=:nota and "
                            "lct_tipo=:tipo and lct_serie=:serie")
                      : QStringLiteral(
                            "select cdc_email as email from estlct1v inner join v_carcdc on "
                            "cdc_empresa=lct_empresa and cdc_cliente=lct_cod_cliente where "
                            "lct_fg=:fg and lct_nota=:nota and lct_tipo=:tipo and lct_serie=:serie");
            break;
        }
        case 1:
            sql = QStringLiteral(
                "select cdf_email as email from estlct1c inner join cpacdf on "
                "cdf_cod_forn=lct_cod_forn where lct_fg=:fg and lct_nota=:nota and "
                "lct_tipo=:tipo and lct_serie=:serie");
            break;
        case 2:
            sql = QStringLiteral(
                "select cdc_email as email from estlct1t inner join v_carcdc on "
                "cdc_empresa=lct_empresa and cdc_cliente=lct_cod_cliente where lct_fg=:fg "
                "and lct_nota=:nota and lct_tipo=:tipo and lct_serie=:serie");
            break;
        default:
            return QString();
    }
    // Values are bound in the order fg, nota, tipo, serie, the order of the placeholders in every
    // query. The result is trimmed, so an address of only blanks counts as empty.
    return Protege(QStringLiteral("EnviarEMail"), [&] {
        const int c = Canal();
        Envia_SQL(sql);
        MapaLinha::Valores v(c);
        v.inteiro(reg.lct_fg);
        v.inteiro(reg.lct_nota);
        v.inteiro(reg.lct_tipo);
        v.texto(reg.lct_serie);
        Exec_SQL(c, EXEC_ABRIR);
        return Exec_SQL(c, EXEC_EOF) ? QString() : LeituraCampos::Texto(c, QStringLiteral("email")).trimmed();
    });
}

// The XML of a record stored without it, generated again from the note and stored.
bool TClass_NFe::Regerar_XML(TReg_NFELCT& reg, QString& status) {
    QString erro;
    TReg_RetornoXML retorno;
    // A copy with lct_presenca_comprador forced to 1 is passed, so reg keeps its own value when it
    // is stored again.
    TReg_NFELCT opcoes = reg;
    opcoes.lct_presenca_comprador = 1;
    GerarNota_ByNFELCT(opcoes, retorno, false, 1, 0, erro);
    if (!erro.isEmpty()) {
        status = QStringLiteral("XML não encontrado, erro ao gerar novamente o XML: ") + erro;
        return false;
    }
    // A different key means the new XML belongs to another note, so nothing is stored.
    if (retorno.ChaveNFe != reg.lct_chave_nfe) {
        status = QStringLiteral("Chave da NFe divergente");
        return false;
    }
    // If the generated file cannot be read, lct_xml stays empty and is stored that way.
    reg.lct_xml = lerUtf8(retorno.XMLFileName);
    QString st;
    // Written after the posting, in several statements: all or nothing, so that a failure between
    // them leaves the record without XML (made again next time), not a cut compressed text.
    Executar_Atomico(Canal(), QStringLiteral("nfelct_xml"), [&] { InfoNFe_Gravar_Alterar(reg, st); });
    if (!st.isEmpty()) {
        status = QStringLiteral("Falha ao gravar registro.");
        return false;
    }
    return true;
}

// Uses the given address or, when it is empty, the one from the register, which must be non-empty
// and contain '@'. Each failure puts a message in status and returns without sending.
void TClass_NFe::EnviarEMail(const TReg_NFELCT& chave, const QString& email, QString& status) {
    TReg_NFELCT reg;
    if (!Ler_RegistroNFe(chave, reg, status)) return;
    QString endereco = email;
    if (endereco.isEmpty()) {
        endereco = Get_EmailDestinatario(reg);
        const QString parte =
            reg.lct_base_oper == 1 ? QStringLiteral("Fornecedor") : QStringLiteral("Cliente");
        if (endereco.isEmpty()) {
            status = QStringLiteral(
                         "O destinatário da NF-e não possui e-mail em seu cadastro. Favor acessar o "
                         "cadastro do ") +
                     parte + QStringLiteral(" e informar o e-mail");
            return;
        }
        if (!endereco.contains(QLatin1Char('@'))) {
            status = QStringLiteral("O e-mail informado no cadastro do ") + parte +
                     QStringLiteral(" está inválido: ") + endereco;
            return;
        }
    }
    // A record without stored XML has it generated first, and reg then carries the new XML into
    // the file written below.
    if (reg.lct_xml.isEmpty() && !Regerar_XML(reg, status)) return;
    const QString arquivo = arquivoExportacao(reg.lct_chave_nfe);
    // An empty file (left by the DANFE of a record stored without its XML) would go as the note.
    if (QFileInfo(arquivo).size() == 0 && !gravarUtf8(arquivo, reg.lct_xml))
        throw Exception(QStringLiteral("Não foi possível gravar o XML da NF-e ") + reg.lct_chave_nfe);
    // The command carries both the address and the key, and the engine's short answer becomes
    // status.
    status = Get_RetornoShortString(Executar(TComandoNFe(QStringLiteral("CNFe_EnviarEMail"))
                                                 .texto("CNFe_EMail", endereco)
                                                 .texto("CNFe_ChaveNFe", reg.lct_chave_nfe)));
}
