#pragma once
// The vocabulary shared by the NF-e and NFC-e routines: the command text of the fiscal engine
// libraries (name=value pairs framed by "@#@"), how values are written in it and read back, the
// converters between the program's enumeration ordinals and the codes of the NF-e layout, and a few
// text routines. The digits of a text are Apenas_Numeros and a zero- or blank-padded field is
// Alinha_Str (framework/UtilDLL_Texto.h).

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "fiscal/NFeRegistros.h"
#include "framework/Currency.h"
#include "masterdata/RegistrosNota.h"

// ---- command text ----------------------------------------------------------------------------

inline const QString kSeparadorComando = QStringLiteral("@#@");
inline const QString kCNFe_Comando = QStringLiteral("CNFe_Comando");
inline const QString kCNFe_Retorno = QStringLiteral("CNFe_Retorno_ShortString");

// Appends name=value and the separator; with `novoComando` the text first becomes the separator
// alone. There is no escaping, so a value that could end its pair early (one holding "@#@" or
// ending in "@#", or holding a NUL that would cut the text where it becomes a C string) is made
// harmless (a blank after each such "@#", NUL a blank) and the substitution is logged with the
// name, never the value.
void Add_CampoComando(QString& texto, const QString& nome, const QString& valor, bool novoComando);
// The value as Add_CampoComando writes it.
QString Valor_CampoComando(const QString& valor);
// One line per pair, each exactly as received; the first three characters are taken to be the
// opening separator, and a last piece that no separator closes is dropped.
void Split_RetornoComando(const QString& resposta, QStringList& lista);
// The value of the first line that begins with name=; "" when none does. A name inside an earlier
// value ("...CNFe_Motivo=...") is not a pair and is never taken.
QString Get_ValorComando(const QString& nome, const QStringList& lista);
bool Tem_CampoComando(const QString& nome, const QStringList& lista);

// A command being written: the CNFe_Comando pair first, then one pair per key, in the order the
// calls come, each value written as its kind is (below).
class TComandoNFe {
public:
    explicit TComandoNFe(const QString& comando);
    // A command that leaves out the pairs of these keys (of static storage), without formatting
    // their values (an NFC-e item leaves out two dozen keys).
    TComandoNFe(const QString& comando, std::span<const char* const> fora);
    const QString& Nome() const { return nome_; }
    const QString& Texto() const { return texto_; }
    TComandoNFe& texto(const char* chave, const QString& valor);
    TComandoNFe& inteiro(const char* chave, std::int64_t valor);
    TComandoNFe& valor(const char* chave, Currency valor);
    TComandoNFe& real(const char* chave, double valor);
    TComandoNFe& data(const char* chave, const QDate& valor);
    TComandoNFe& dataHora(const char* chave, const QDateTime& valor);
    TComandoNFe& hora(const char* chave, const QDateTime& valor);
    TComandoNFe& booleano(const char* chave, bool valor);

private:
    bool fora(const char* chave) const;
    TComandoNFe& escrever(const char* chave, const QString& valor);
    // A number's text (digits, sign, point), which needs no look for separators.
    TComandoNFe& escreverNumero(const char* chave, std::string_view valor);
    // Writes the pair unless the key is left out; the value is formatted only when written.
    template <class Formata>
    TComandoNFe& par(const char* chave, Formata&& formata) {
        return fora(chave) ? *this : escrever(chave, formata());
    }
    QString nome_;
    QString texto_;
    std::vector<std::string_view> fora_;
};

// The certificate keys of an engine's configuration command, in the order the engines read them.
void Add_CertificadoComando(TComandoNFe& comando, const TReg_Certificado& certificado);
// The certificate of an engine's successful reply (every key with `todos`, else the serial number
// and dates); status "" when it can be used today, else why not.
void Ler_CertificadoRetorno(const QStringList& lista, TReg_Certificado& certificado, bool todos,
                            QString& status);
// The command text with the values of its secret keys (passwords, CSC token, CSRT) as "***".
QString Mascara_SegredosComando(QString texto);

// The certificate of a branch's NF-e or NFC-e configuration `config` (Carregar_Certificado,
// Gravar_Certificado) in `pasta`. A stored A1 that the configuration names but that was never
// extracted is extracted from the store with `extrairPFX` (serial, password, out certificate, out
// status) when `extrair`, and recorded; without `extrair` the user is told to configure it.
// `certificado` reads the configuration as it stands after loading. Status "" or the failure;
// `comMensagem` when `mensagem` is what the user reads.
template <class Config, class LerCertificado, class ExtrairPFX>
void Carregar_CertificadoConfig(Config& config, const QString& pasta, bool extrair,
                                const LerCertificado& certificado, const ExtrairPFX& extrairPFX,
                                bool& comMensagem, QString& mensagem, QString& status) {
    config.Carregar_Certificado(pasta, comMensagem, mensagem);
    if (comMensagem) {
        status = mensagem;
        return;
    }
    const TReg_Certificado reg = certificado();
    if (reg.Tipo != 0 || !reg.NomeArquivo.isEmpty()) return;
    if (!extrair) {
        comMensagem = true;
        mensagem = QStringLiteral(
            "Não foi localizada a configuração do certificado digital. Acesse o menu Parâmetros > Filiais e "
            "na "
            "guia Certificado realize a configuração.");
        status = mensagem;
        return;
    }
    TReg_Certificado extraido;
    Limpa_Registro_Certificado(extraido);
    extrairPFX(reg.NumeroSerie, reg.Senha, extraido, status);
    if (!status.isEmpty() || extraido.NomeArquivo.isEmpty()) return;
    try {
        config.Gravar_Certificado(extraido);
    } catch (const std::exception& e) {
        status = QString::fromUtf8(e.what());
    }
}

// ---- values in the command text --------------------------------------------------------------

// Shortest decimal text, "." as separator: 12.5, 10, 0.0001, -3.25 (layout versions 3.1, 4).
QString Texto_ValorNFe(Currency valor);
// At most 15 significant digits, never in exponent form: 1.23456789, 10, 0.00001.
QString Texto_RealNFe(double valor);
// "dd/mm/yyyy"; an unset date is day 0, "30/12/1899".
QString Texto_DataNFe(const QDate& data);
// The date, then a blank and "hh:nn:ss" unless the time is exactly midnight.
QString Texto_DataHoraNFe(const QDateTime& dataHora);
QString Texto_HoraNFe(const QDateTime& dataHora);
inline QString Texto_BoolNFe(bool valor) {
    return valor ? QStringLiteral("1") : QStringLiteral("0");
}
// Strict readers of reply values: a text that is not the value (an absent key reads as "") raises
// Exception with the conversion message.
std::int32_t Ler_InteiroNFe(const QString& texto);
QDate Ler_DataNFe(const QString& texto);
QDateTime Ler_DataHoraNFe(const QString& texto);

// ---- converters: program ordinal to NF-e code and back ----------------------------------------

int Get_PresencaComprador(int ordinal);         // indPres
bool isFinalidadeComPagamento(int finalidade);  // normal and complementary notes carry payments
int Get_FinalidadeNFe_ByCodigo(int codigo);
int Get_IdDestino_ByCodigo(int codigo);
bool isConsumidorFinal(int codigo);
// The ISS taxation ordinal of a product's ISS nature of operation (0 and 1 give 1, 2 and 3 give 4,
// 4 and 5 give 2); 0, left cleared, for any other value.
std::uint8_t Get_SituacaoTributariaISSQN(int natureza);
int Get_FormaPagamentoNFe(int ordinal);   // tPag
int Get_ModalidadeFreteNFe(int ordinal);  // modFrete
int Get_ModalidadeFrete_ByCodigo(int codigo);
int Get_MotivoDesoneracaoNFe(int ordinal);  // motDesICMS
int Get_MotivoDesoneracao_ByCodigo(int codigo);
int Get_ModalidadeBCNFe(int ordinal);  // modBC
int Get_ModalidadeBC_ByCodigo(int codigo);
int Get_ModalidadeBCSTNFe(int ordinal);  // modBCST
int Get_ModalidadeBCST_ByCodigo(int codigo);
int Get_BandeiraCartaoNFe(int ordinal);     // tBand
int Get_TipoIntegracaoNFe(int ordinal);     // tpIntegra
QString Get_TextoIndIntermed(int ordinal);  // indIntermed: 1 gives "0", 2 gives "1", others ""
int Get_IndIntermed_ByTexto(const QString& texto);
// SEFAZ status to the situation of the NFC-e record (100 and 150 authorised: 2).
int Get_SituacaoNFe_ByStatus(int status);
// SEFAZ status to the situation of the NF-e record (100 and 150 authorised: 1).
int Get_SituacaoNFCe_ByStatus(int status);
// Layout version of a configured version code: 0 gives 1.10, 1 gives 2.00, 3 gives 4.00, others 3.10.
Currency Get_VersaoLayoutNFe(int versao);

// ---- text routines ---------------------------------------------------------------------------

// True when every character is a digit (also for "").
bool isNumerico(const QString& texto);
// Rounded to cents, "," as decimal sign and "." between thousands: 1.234.567,89.
QString Formata_ValorMoeda(Currency valor);
// At least 10 characters with "@" and ".", neither the first "@" nor the first "." being the last.
bool Valida_Email(const QString& texto);
// The key of a sale note's NFC-e record: the operation becomes its stored type code (an operation
// without one raises).
TReg_ChaveNotaTipo Converte_ChaveVenda_NFCe(const TReg_ChaveVenda& chave);
// "indicator|CNPJ|name" as stored: the indicator as typed, CNPJ and name trimmed; a blank text or
// one that cannot be split gives the cleared record.
TReg_InfoIntermediador Decode_InfoIntermediador(const QString& texto);
// <program folder>/exportacao/NFe/XML/ (NFCe for the other), created level by level; a level that
// cannot be created raises Exception.
QString Cria_PastaXML_NFe();
QString Cria_PastaXML_NFCe();
