/*
 * Ties certificate records to their storage. The controller wraps a DAO on one channel and keeps
 * in lista_ every certificate it reads or is given, so the raw pointers it returns stay valid as
 * long as the controller lives. Storing runs Validate, then deletes the matching
 * branch-and-company row and inserts or updates it, both inside one atomic unit on the channel.
 * The two free routines build a short-lived controller on the store's channel and convert between
 * TReg_Certificado day counts and the record's dates. They copy their results out before that
 * controller, and every pointer it gave out, goes away.
 */
#include "fiscal/CertificadoDigitalCTRL.h"

#include <QDir>

#include "framework/DateUtil.h"
#include "framework/GenericException.h"
#include "framework/TransacaoHost.h"
#include "framework/UtilDLL_Certificado.h"

namespace {

// Class name given to Protege_Generico, so failures here are reported under it.
const QString kClasseCertificadoCTRL = QStringLiteral("TCertificadoDigitalCTRL");
// The store's own channel, as both configurations create it.
constexpr int kCanalCertificado = 5;

[[noreturn]] void falhaCertificado(int codigo, const QString& mensagem) {
    throw EGenericException(mensagem, codigo);
}

// Raises "Falta informar <item>" with `codigo` as the exception payload when `ok` is false, and
// returns quietly otherwise.
void exigir(bool ok, int codigo, const QString& item) {
    if (!ok) falhaCertificado(codigo, QStringLiteral("Falta informar %1").arg(item));
}

// Text made only of whitespace counts as empty, so "   " fails the file name, password and serial
// checks.
bool preenchido(const QString& texto) {
    return !texto.trimmed().isEmpty();
}

}  // namespace

TCertificadoDigitalCTRL::TCertificadoDigitalCTRL(int canal) : canal_(canal), dao_(canal) {}

TCertificadoDigitalCTRL::~TCertificadoDigitalCTRL() = default;

TCertificadoDigital* TCertificadoDigitalCTRL::Retrieve(int filial, const QString& pasta, bool& falhou,
                                                       QString& mensagem) {
    auto c = dao_.Retrieve(filial, pasta, falhou, mensagem);
    if (!c) return nullptr;
    lista_.push_back(std::move(c));
    return lista_.back().get();
}

// The checks run in a fixed order and the first broken rule raises. A record with a negative type
// therefore reports CD_ERRO_TIPO even when every other field is missing too.
void TCertificadoDigitalCTRL::Validate(const TCertificadoDigital& c) const {
    const int tipo = c.GetTipoCertificado();
    exigir(tipo >= 0, CD_ERRO_TIPO, QStringLiteral("Tipo de Certificado"));
    // Only the digits of the CNPJ count, so a value made only of punctuation fails.
    exigir(!Extrai_Digitos(c.GetCNPJBase()).isEmpty(), CD_ERRO_CNPJ, QStringLiteral("CNPJ"));
    // An A1 must not name a branch above 0 and must carry its file name and password. An A3 must
    // name a branch of 1 or more. Any other type skips both blocks.
    if (tipo == kCertificadoA1) {
        if (c.GetFG() > 0)
            falhaCertificado(CD_ERRO_FILIAL_A1,
                             QStringLiteral("Não é possível informar filial para Certificado A1"));
        exigir(preenchido(c.GetNomeArquivo()), CD_ERRO_ARQUIVO, QStringLiteral("Nome do Arquivo"));
        exigir(preenchido(c.GetSenha()), CD_ERRO_SENHA, QStringLiteral("Senha"));
    }
    if (tipo == kCertificadoA3)
        exigir(c.GetFG() >= 1, CD_ERRO_FILIAL_A3, QStringLiteral("Filial para Certificado A3"));
    exigir(preenchido(c.GetNumeroSerie()), CD_ERRO_SERIE, QStringLiteral("Número de Série"));
    // diasDeData must give a positive day count, so a null date fails here.
    exigir(DateUtil::diasDeData(c.GetDtEmissao()) > 0, CD_ERRO_EMISSAO, QStringLiteral("Data de Emissão"));
    exigir(DateUtil::diasDeData(c.GetDtValidade()) > 0, CD_ERRO_VALIDADE, QStringLiteral("Data de Validade"));
}

// The certificate moves into lista_ before validation, so the controller owns it even when
// validation or storage raises. The reference `c` stays valid because a growing vector moves only
// the unique_ptr, not the object it points to.
void TCertificadoDigitalCTRL::InsertUpdate(std::unique_ptr<TCertificadoDigital> certificado) {
    lista_.push_back(std::move(certificado));
    const TCertificadoDigital& c = *lista_.back();
    Protege_Generico(kClasseCertificadoCTRL, "InsertUpdate", [&] {
        Validate(c);
        // Only the row being replaced goes: other branches' certificates stay, and the row's old
        // file never outlives the new one's data.
        Executar_Atomico(canal_, QStringLiteral("certificado_digital"), [&] {
            // The delete uses the same FG and CNPJ that the insert-or-update then writes as its
            // key.
            dao_.Excluir(c.GetFG(), c.GetCNPJBase());
            dao_.InsertUpdate(c);
        });
    });
}

void TCertificadoDigitalCTRL::Excluir(int filial, const QString& cnpj) {
    // The branch is passed to the DAO unchanged, so a value below 0 removes the company's rows for
    // every branch.
    Protege_Generico(kClasseCertificadoCTRL, "Excluir", [&] { dao_.Excluir(filial, cnpj); });
}

void Carregar_CertificadoFilial(int filial, const QString& pasta, TReg_Certificado& reg, bool& falhou,
                                QString& mensagem) {
    // This controller lives only for this call and `c` points into it, so every field is copied
    // into `reg` before it is destroyed.
    TCertificadoDigitalCTRL ctrl(kCanalCertificado);
    const TCertificadoDigital* c = ctrl.Retrieve(filial, pasta, falhou, mensagem);
    // With no certificate, or when the file could not be written, `reg` is left untouched;
    // `falhou` and `mensagem` carry whatever the DAO set.
    if (!c) return;
    reg.Tipo = static_cast<std::uint8_t>(c->GetTipoCertificado());
    reg.NumeroSerie = c->GetNumeroSerie();
    reg.Senha = c->GetSenha();
    reg.DataEmissao = DateUtil::diasDeData(c->GetDtEmissao());
    reg.DataValidade = DateUtil::diasDeData(c->GetDtValidade());
    reg.NomeArquivo = c->GetNomeArquivo();
    reg.MD5 = c->GetMD5Certificado();
    reg.Caminho = QDir(pasta).filePath(c->GetNomeArquivo());
    reg.Mensagem = c->GetMensagem();
}

void Gravar_CertificadoFilial(int filial, const QString& cnpj, TReg_Certificado& configurado,
                              const TReg_Certificado& arquivo) {
    TCertificadoDigitalCTRL ctrl(kCanalCertificado);
    auto c = std::make_unique<TCertificadoDigital>();
    // Only an A3 is tied to the branch. Any other type is stored under branch 0, the company's
    // row, which is what Validate demands of an A1.
    c->SetFG(configurado.Tipo == kCertificadoA3 ? filial : 0);
    c->SetCNPJBase(cnpj);
    c->SetTipoCertificado(configurado.Tipo);
    // The file name comes from the serial number rather than from either record.
    c->SetNomeArquivo(Get_NomeArquivoCertificado(configurado.NumeroSerie));
    c->SetNumeroSerie(configurado.NumeroSerie);
    c->SetSenha(configurado.Senha);
    c->SetDtEmissao(DateUtil::dataDeDias(configurado.DataEmissao));
    c->SetDtValidade(DateUtil::dataDeDias(configurado.DataValidade));
    c->SetMD5Certificado(arquivo.MD5);
    // The path of the file on disk goes into the certificate data. The DAO's InsertUpdate
    // compresses that file into the blob when it exists.
    c->SetDadosCertificado(arquivo.Caminho);
    c->SetMensagem(arquivo.Mensagem);
    // The reference is taken before the move. The object stays owned by ctrl's list, so the
    // reference holds until ctrl is destroyed at the end of this function.
    const TCertificadoDigital& guardado = *c;
    ctrl.InsertUpdate(std::move(c));
    configurado.NomeArquivo = guardado.GetNomeArquivo();
    configurado.MD5 = guardado.GetMD5Certificado();
    configurado.Caminho = guardado.GetDadosCertificado();
    configurado.Mensagem = guardado.GetMensagem();
}
