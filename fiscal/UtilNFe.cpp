/*
 * Writes and reads the engines' command text, a run of name=value pairs each closed by "@#@" after
 * an opening "@#@". Values are guarded against ending their pair early. TComandoNFe appends pairs
 * in call order, skipping the keys it was told to leave out before formatting their values.
 * Numbers, amounts, dates and times are written in the engines' forms without exponents or
 * trailing zeros. The rest maps program ordinals to layout codes and back, reads and checks
 * certificates, builds the XML export folders, and masks secret values in traced text.
 */
#include "fiscal/UtilNFe.h"

#include <QDir>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <string_view>

#include "framework/ConversaoEstrita.h"
#include "framework/DateUtil.h"
#include "framework/UtilDLL_Texto.h"
#include "platform/host/Exception.h"
#include "platform/host/TextoDecimal.h"
#include "platform/host/dk_cmyf.h"

// ---- command text ----------------------------------------------------------------------------

QString Valor_CampoComando(const QString& valor) {
    // The value is preceded by "=", so only an "@#@" inside it, or an "@#" at its end meeting the
    // closing "@#@", can end its pair early; a blank after that "@#" keeps the rest in the pair and
    // leaves every other character (a password with "@#" in it) as typed.
    QString limpo = valor;
    // A NUL would end the text once it becomes a C string, so it becomes a blank.
    limpo.replace(QChar(0), QLatin1Char(' '));
    for (;;) {
        // Appending the separator finds both a "@#@" inside the value and an "@#" (or "@") at its
        // end that would join the closing separator. An index equal to the size means nothing is
        // left to break.
        const qsizetype i = (limpo + kSeparadorComando).indexOf(kSeparadorComando);
        if (i == limpo.size()) return limpo;
        // A blank after the "@#" breaks one occurrence per pass. "a@#@b" becomes "a@# @b", and
        // "@#@#@" becomes "@# @# @" in two passes.
        limpo.insert(i + 2, QLatin1Char(' '));
    }
}

namespace {

// Add_CampoComando's pair, for a name of any text kind (the command builder's names are Latin-1
// literals, appended without a QString made of each).
template <class Nome>
void acrescentarPar(QString& texto, const Nome& nome, const QString& valor) {
    // Nearly every value has neither "@" nor NUL: it goes as it is, without a cleaned copy (a note's
    // items send thousands of values).
    const bool comum = !valor.contains(QLatin1Char('@')) && !valor.contains(QChar(0));
    // Values with neither "@" nor NUL skip the cleaning pass and its copy.
    const QString escrito = comum ? valor : Valor_CampoComando(valor);
    // Logged only when the value actually changed, and naming only the key, so no secret reaches
    // the log.
    if (!comum && escrito != valor)
        AddLogFile(QStringLiteral("Valor de %1 continha \"@#\" ou NUL e foi substituído").arg(nome),
                   QStringLiteral("UtilNFe"), QStringLiteral("Add_CampoComando"));
    texto.append(nome).append(QLatin1Char('=')).append(escrito).append(kSeparadorComando);
}

}  // namespace

void Add_CampoComando(QString& texto, const QString& nome, const QString& valor, bool novoComando) {
    // A new command starts from the opening separator alone, dropping any previous text.
    if (novoComando) texto = kSeparadorComando;
    acrescentarPar(texto, nome, valor);
}

void Split_RetornoComando(const QString& resposta, QStringList& lista) {
    lista.clear();
    const qsizetype n = kSeparadorComando.size();
    // Parsing starts after the first three characters without checking them. A reply shorter than
    // three characters gives an empty list.
    qsizetype inicio = n;  // whatever the first three characters are
    while (inicio < resposta.size()) {
        // "@#@A=1@#@B=2@#@" gives "A=1" and "B=2"; "@#@A=1@#@B" gives only "A=1", since "B" is
        // never closed.
        const qsizetype fim = resposta.indexOf(kSeparadorComando, inicio);
        if (fim < 0) return;
        lista << resposta.mid(inicio, fim - inicio);
        inicio = fim + n;
    }
}

QString Get_ValorComando(const QString& nome, const QStringList& lista) {
    // The "=" makes a name match only itself, not a longer name starting with it, such as
    // CNFe_Retorno and CNFe_Retorno_ShortString.
    const QString procurado = nome + QLatin1Char('=');
    for (const QString& linha : lista)
        if (linha.startsWith(procurado)) return linha.mid(procurado.size());
    // An absent key and an empty value both read as ""; Tem_CampoComando tells them apart.
    return QString();
}

bool Tem_CampoComando(const QString& nome, const QStringList& lista) {
    const QString procurado = nome + QLatin1Char('=');
    for (const QString& linha : lista)
        if (linha.startsWith(procurado)) return true;
    return false;
}

namespace {

// Room for any number the command builder writes: a double written out in full runs to a few hundred
// digits (1e308), a count of ten-thousandths to 21 characters.
constexpr std::size_t kEspacoNumero = 400;
using BufferNumero = char[kEspacoNumero];

// Texto_DecimalCurto's text (shortest decimal, "." as separator) written into `buf`.
std::string_view decimalCurto(std::int64_t dezMilesimos, BufferNumero& buf) {
    // The raw value counts ten-thousandths, so 125000 is written "12.5000" before trimming.
    char* fim = TextoDecimal::escreve(buf, dezMilesimos, true, 4);
    // Four places always follow the point: the zeros at the end go, then the point if nothing is left
    // after it.
    while (fim[-1] == '0') --fim;
    // "12.5000" ends as "12.5", "10.0000" as "10", and 0 as "0". The loop stops at the point, so
    // it never eats integer digits.
    if (fim[-1] == '.') --fim;
    return std::string_view(buf, static_cast<std::size_t>(fim - buf));
}

// Texto_RealNFe's text written into `buf`.
std::string_view realCurto(double valor, BufferNumero& buf) {
    // Infinities, NaN and both zeros are written "0".
    if (!std::isfinite(valor) || valor == 0) return "0";
    // Fifteen significant digits, then written out in full without trailing zeros.
    char e[64];
    // As printf's "%.14e" writes it.
    *std::to_chars(e, e + sizeof e - 1, valor, std::chars_format::scientific, 14).ptr = '\0';
    const std::string_view texto(e);
    const std::size_t posE = texto.find('e');
    const int expoente = std::atoi(e + posE + 1);
    const bool negativo = e[0] == '-';
    char digitos[24];
    std::size_t n = 0;
    // Only the mantissa's digits are kept, without sign or point, so at most 15 fit in digitos.
    for (std::size_t i = negativo ? 1 : 0; i < posE; ++i)
        if (e[i] != '.') digitos[n++] = e[i];
    while (n > 1 && digitos[n - 1] == '0') --n;
    char* p = buf;
    if (negativo) *p++ = '-';
    const auto copiar = [&p](const char* de, std::size_t quantos) {
        std::memcpy(p, de, quantos);
        p += quantos;
    };
    const auto zeros = [&p](std::size_t quantos) {
        std::memset(p, '0', quantos);
        p += quantos;
    };
    // For a negative exponent this wraps, but that case is taken first by the branch below, so the
    // wrapped value is never used.
    const std::size_t inteiros = static_cast<std::size_t>(expoente + 1);
    if (expoente < 0) {
        copiar("0.", 2);
        // 1e-05 gives digits "1" and exponent -5: "0." plus four zeros plus "1", that is
        // "0.00001".
        zeros(static_cast<std::size_t>(-expoente - 1));
        copiar(digitos, n);
    } else if (inteiros >= n) {
        copiar(digitos, n);
        // 1e20 gives "1" followed by twenty zeros. The number is never written with an exponent.
        zeros(inteiros - n);
    } else {
        copiar(digitos, inteiros);
        *p++ = '.';
        // 1234.5 gives digits "12345" and exponent 3: four integer digits, then ".5".
        copiar(digitos + inteiros, n - inteiros);
    }
    return std::string_view(buf, static_cast<std::size_t>(p - buf));
}

}  // namespace

TComandoNFe::TComandoNFe(const QString& comando) : nome_(comando) {
    // An item's command runs to a few thousand characters: written without growing step by step.
    texto_.reserve(4096);
    // Every command starts with the separator and the CNFe_Comando pair, so the command name is
    // the first pair.
    texto_.append(kSeparadorComando);
    acrescentarPar(texto_, kCNFe_Comando, comando);
}

TComandoNFe::TComandoNFe(const QString& comando, std::span<const char* const> fora) : TComandoNFe(comando) {
    // The views point into the callers' keys, which must outlive this object.
    fora_.assign(fora.begin(), fora.end());
    // Looked up for every pair written: in order, found by halving.
    std::sort(fora_.begin(), fora_.end());
}

bool TComandoNFe::fora(const char* chave) const {
    return !fora_.empty() &&
           std::binary_search(fora_.begin(), fora_.end(), std::string_view(chave));
}

TComandoNFe& TComandoNFe::escrever(const char* chave, const QString& valor) {
    // The key is read as Latin-1, so it must be plain ASCII or Latin-1 text.
    acrescentarPar(texto_, QLatin1StringView(chave), valor);
    return *this;
}

// Numbers skip acrescentarPar's check for "@" and NUL.
TComandoNFe& TComandoNFe::escreverNumero(const char* chave, std::string_view valor) {
    // Digits, sign and point only: nothing that could end the pair early.
    texto_.append(QLatin1StringView(chave))
        .append(QLatin1Char('='))
        .append(QLatin1StringView(valor.data(), static_cast<qsizetype>(valor.size())))
        .append(kSeparadorComando);
    return *this;
}

TComandoNFe& TComandoNFe::texto(const char* chave, const QString& valor) {
    return fora(chave) ? *this : escrever(chave, valor);
}
TComandoNFe& TComandoNFe::inteiro(const char* chave, std::int64_t valor) {
    if (fora(chave)) return *this;
    char buf[24];
    // An int64 needs at most 20 characters, so 24 always suffice.
    const auto r = std::to_chars(buf, buf + sizeof buf, valor);
    return escreverNumero(chave, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}
TComandoNFe& TComandoNFe::valor(const char* chave, Currency valor) {
    if (fora(chave)) return *this;
    BufferNumero buf;
    return escreverNumero(chave, decimalCurto(valor.raw(), buf));
}
TComandoNFe& TComandoNFe::real(const char* chave, double valor) {
    if (fora(chave)) return *this;
    BufferNumero buf;
    return escreverNumero(chave, realCurto(valor, buf));
}
TComandoNFe& TComandoNFe::data(const char* chave, const QDate& valor) {
    // The date is formatted only when the key is written.
    return par(chave, [&] { return Texto_DataNFe(valor); });
}
TComandoNFe& TComandoNFe::dataHora(const char* chave, const QDateTime& valor) {
    return par(chave, [&] { return Texto_DataHoraNFe(valor); });
}
TComandoNFe& TComandoNFe::hora(const char* chave, const QDateTime& valor) {
    return par(chave, [&] { return Texto_HoraNFe(valor); });
}
TComandoNFe& TComandoNFe::booleano(const char* chave, bool valor) {
    return fora(chave) ? *this : escreverNumero(chave, valor ? "1" : "0");
}

// ---- values ----------------------------------------------------------------------------------

QString Texto_ValorNFe(Currency valor) {
    BufferNumero buf;
    const std::string_view t = decimalCurto(valor.raw(), buf);
    return QString::fromLatin1(t.data(), static_cast<qsizetype>(t.size()));
}

QString Texto_RealNFe(double valor) {
    BufferNumero buf;
    const std::string_view t = realCurto(valor, buf);
    return QString::fromLatin1(t.data(), static_cast<qsizetype>(t.size()));
}

namespace {

// An invalid value becomes DateUtil::dataBase() at midnight rather than failing.
QDateTime dataHoraOuZero(const QDateTime& dataHora) {
    return dataHora.isValid() ? dataHora : QDateTime(DateUtil::dataBase(), QTime(0, 0));
}

}  // namespace

QString Texto_DataNFe(const QDate& data) {
    return Formata_DataCurta(data);
}

QString Texto_DataHoraNFe(const QDateTime& dataHora) {
    const QDateTime v = dataHoraOuZero(dataHora);
    // Milliseconds are dropped, so a time a fraction of a second past midnight still counts as
    // midnight and only the date is written.
    const QTime hora = QTime(v.time().hour(), v.time().minute(), v.time().second());
    if (hora == QTime(0, 0)) return DateUtil::textoData(v.date());
    return DateUtil::textoData(v.date()) + QLatin1Char(' ') + DateUtil::textoHora(hora);
}

QString Texto_HoraNFe(const QDateTime& dataHora) {
    const QTime t = dataHoraOuZero(dataHora).time();
    return DateUtil::textoHora(QTime(t.hour(), t.minute(), t.second()));
}

std::int32_t Ler_InteiroNFe(const QString& texto) {
    // Read as a 64-bit value first, so that "3000000000" raises with this text instead of wrapping
    // into an int32.
    const std::int64_t v = Converte_InteiroEstrito(texto);
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        throw Exception(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto));
    return static_cast<std::int32_t>(v);
}

QDate Ler_DataNFe(const QString& texto) {
    return Converte_DataEstrita(texto);
}

QDateTime Ler_DataHoraNFe(const QString& texto) {
    const QDateTime v = DateUtil::dataHoraDeTexto(texto);
    if (!v.isValid()) throw Exception(QStringLiteral("'%1' não é uma data e hora válida").arg(texto));
    return v;
}

// ---- converters ------------------------------------------------------------------------------

int Get_PresencaComprador(int ordinal) {
    // Ordinals 1 to 5 keep their value, 6 gives 9, and anything else (including 0) gives 0.
    if (ordinal >= 1 && ordinal <= 5) return ordinal;
    return ordinal == 6 ? 9 : 0;
}

bool isFinalidadeComPagamento(int finalidade) {
    return finalidade == 0 || finalidade == 1;
}

int Get_FinalidadeNFe_ByCodigo(int codigo) {
    // Codes 2 to 4 give ordinals 1 to 3; every other code gives 0.
    return codigo >= 2 && codigo <= 4 ? codigo - 1 : 0;
}

int Get_IdDestino_ByCodigo(int codigo) {
    return codigo == 2 || codigo == 3 ? codigo - 1 : 0;
}

bool isConsumidorFinal(int codigo) {
    return codigo == 1;
}

std::uint8_t Get_SituacaoTributariaISSQN(int natureza) {
    static const std::uint8_t situacoes[] = {1, 1, 4, 4, 2, 2};
    // Indexed by the nature; out of range gives 0.
    return natureza >= 0 && natureza < static_cast<int>(std::size(situacoes)) ? situacoes[natureza] : 0;
}

int Get_FormaPagamentoNFe(int ordinal) {
    static const int codigos[] = {1, 2, 3, 4, 5, 10, 11, 12, 13, 99, 14, 15, 90, 16, 17, 18, 19};
    // Ordinal 5 gives 10 and ordinal 9 gives 99. Past the table's 17 entries, the result is 99
    // too.
    return ordinal >= 0 && ordinal < int(std::size(codigos)) ? codigos[ordinal] : 99;
}

int Get_ModalidadeFreteNFe(int ordinal) {
    if (ordinal >= 0 && ordinal <= 3) return ordinal;
    // Ordinal 4 and any other unknown ordinal give 9.
    return ordinal == 5 ? 4 : 9;
}

int Get_ModalidadeFrete_ByCodigo(int codigo) {
    if (codigo >= 0 && codigo <= 3) return codigo;
    // Inverse of Get_ModalidadeFreteNFe: code 4 gives ordinal 5, and any other code outside 0 to 3
    // gives ordinal 4. So 4 gives 9, which gives 4 back.
    return codigo == 4 ? 5 : 4;
}

int Get_MotivoDesoneracaoNFe(int ordinal) {
    static const int codigos[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 90};
    // Unknown ordinals give 9, the code at index 8.
    return ordinal >= 0 && ordinal < int(std::size(codigos)) ? codigos[ordinal] : 9;
}

int Get_MotivoDesoneracao_ByCodigo(int codigo) {
    static const int codigos[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 90};
    // The same table searched by code: 16 gives 12. An unknown code gives 8, whose code 9 matches
    // the default of the other direction.
    for (int i = 0; i < int(std::size(codigos)); ++i)
        if (codigos[i] == codigo) return i;
    return 8;
}

int Get_ModalidadeBCNFe(int ordinal) {
    // Ordinals 0 to 2 keep their value; anything else gives 3.
    return ordinal >= 0 && ordinal <= 2 ? ordinal : 3;
}

int Get_ModalidadeBC_ByCodigo(int codigo) {
    return Get_ModalidadeBCNFe(codigo);
}

int Get_ModalidadeBCSTNFe(int ordinal) {
    // Ordinals 1 to 6 keep their value; anything else gives 0.
    return ordinal >= 1 && ordinal <= 6 ? ordinal : 0;
}

int Get_ModalidadeBCST_ByCodigo(int codigo) {
    return Get_ModalidadeBCSTNFe(codigo);
}

int Get_BandeiraCartaoNFe(int ordinal) {
    if (ordinal >= 0 && ordinal <= 3) return ordinal + 1;
    // Ordinals 0 to 3 give codes 1 to 4, ordinals 5 to 9 keep their value, and 4 or any other
    // ordinal gives 99.
    return ordinal >= 5 && ordinal <= 9 ? ordinal : 99;
}

int Get_TipoIntegracaoNFe(int ordinal) {
    return ordinal == 1 || ordinal == 2 ? ordinal : 0;
}

QString Get_TextoIndIntermed(int ordinal) {
    if (ordinal == 1) return QStringLiteral("0");
    if (ordinal == 2) return QStringLiteral("1");
    return QString();
}

int Get_IndIntermed_ByTexto(const QString& texto) {
    // Inverse of Get_TextoIndIntermed; any other text gives 0.
    if (texto == QLatin1String("0")) return 1;
    if (texto == QLatin1String("1")) return 2;
    return 0;
}

// 150 is "authorised out of time": an authorised document, never a rejected one.
int Get_SituacaoNFe_ByStatus(int status) {
    // Codes not listed fall to situation 4.
    switch (status) {
        case 100:
        case 150:
            return 2;
        case 110:
        case 205:
        case 301:
        case 302:
        case 303:
            return 3;
        case 103:
        case 105:
        case 218:
            return 1;
        case 217:
            return 0;
        case 206:
            return 6;
        case 101:
        case 151:
        case 155:
            return 5;
        default:
            return 4;
    }
}

int Get_SituacaoNFCe_ByStatus(int status) {
    // This table has no case for 103, 217, 101, 151 or 155, so those fall to the default 3.
    switch (status) {
        case 100:
        case 150:
            return 1;
        case 110:
        case 205:
        case 301:
        case 302:
        case 303:
            return 2;
        case 105:
        case 218:
            return 0;
        case 206:
            return 5;
        default:
            return 3;
    }
}

Currency Get_VersaoLayoutNFe(int versao) {
    switch (versao) {
        case 0:
            // Raw values count ten-thousandths: 11000 is 1.10 and 31000 is 3.10.
            return Currency::fromRaw(11000);
        case 1:
            return Currency::fromInteger(2);
        case 3:
            return Currency::fromInteger(4);
        default:
            return Currency::fromRaw(31000);
    }
}

// ---- text routines ---------------------------------------------------------------------------

bool isNumerico(const QString& texto) {
    return !Tem_NaoNumerico(texto);
}

QString Formata_ValorMoeda(Currency valor) {
    // The text is capped at 255 characters.
    return valor.toString(2, QLatin1Char(','), QLatin1Char('.')).left(255);
}

bool Valida_Email(const QString& texto) {
    if (texto.size() < 10) return false;
    const qsizetype arroba = texto.indexOf(QLatin1Char('@'));
    const qsizetype ponto = texto.indexOf(QLatin1Char('.'));
    const qsizetype ultimo = texto.size() - 1;
    return arroba >= 0 && ponto >= 0 && arroba != ultimo && ponto != ultimo;
}

TReg_ChaveNotaTipo Converte_ChaveVenda_NFCe(const TReg_ChaveVenda& chave) {
    return TReg_ChaveNotaTipo{chave.FG, chave.Nota, TTiposNotaVenda::Get_NumTipo(chave.Operacao),
                              chave.Serie};
}

TReg_InfoIntermediador Decode_InfoIntermediador(const QString& texto) {
    TReg_InfoIntermediador r;
    if (texto.trimmed().isEmpty()) return r;
    QStringList partes;
    QString status;
    Explode_String(texto, QStringLiteral("|"), partes, status);
    // A split failure discards any parts and gives the cleared record.
    if (!status.isEmpty()) return TReg_InfoIntermediador{};
    // A missing part reads as "", so the indicator becomes 0.
    r.IndicadorIntermediador = static_cast<std::uint8_t>(Get_IndIntermed_ByTexto(partes.value(0)));
    r.CNPJCPF = partes.value(1).trimmed();
    r.Nome = partes.value(2).trimmed();
    return r;
}

namespace {

QString criaPastaXML(const QString& tipo) {
    QString pasta = Host_PastaPrograma();
    for (const QString& nivel : {QStringLiteral("exportacao"), tipo, QStringLiteral("XML")}) {
        pasta = QDir(pasta).filePath(nivel);
        // mkdir creates a single level; its parent exists from the previous pass.
        if (!QDir(pasta).exists() && !QDir().mkdir(pasta))
            throw Exception(QStringLiteral("Não foi possível criar a pasta ") + pasta);
    }
    return pasta + QLatin1Char('/');
}

}  // namespace

QString Cria_PastaXML_NFe() {
    return criaPastaXML(QStringLiteral("NFe"));
}

QString Cria_PastaXML_NFCe() {
    return criaPastaXML(QStringLiteral("NFCe"));
}

void Add_CertificadoComando(TComandoNFe& c, const TReg_Certificado& cert) {
    c.inteiro("CNFe_Tipo_certificado", cert.Tipo)
        .texto("CNFe_NSerie_certificado", cert.NumeroSerie)
        .texto("CNFe_Senha_certificado", cert.Senha)
        .data("CNFe_Emissao_certificado", DateUtil::dataDeDias(cert.DataEmissao))
        .data("CNFe_Validade_certificado", DateUtil::dataDeDias(cert.DataValidade))
        .texto("CNFe_Nome_Certificado", cert.NomeArquivo)
        .texto("CNFe_MD5_Certificado", cert.MD5)
        .texto("CNFe_Path_Certificado", cert.Caminho);
}

void Ler_CertificadoRetorno(const QStringList& lista, TReg_Certificado& reg, bool todos, QString& status) {
    const auto v = [&](const char* chave) { return Get_ValorComando(QLatin1String(chave), lista); };
    reg.NumeroSerie = v("CNFe_NSerie_certificado").left(255);
    // A reply without a date reads "", and Ler_DataNFe raises before any status is set.
    reg.DataEmissao = DateUtil::diasDeData(Ler_DataNFe(v("CNFe_Emissao_certificado")));
    reg.DataValidade = DateUtil::diasDeData(Ler_DataNFe(v("CNFe_Validade_certificado")));
    if (todos) {
        reg.Senha = v("CNFe_Senha_certificado").left(255);
        reg.NomeArquivo = v("CNFe_Nome_Certificado").left(255);
        reg.MD5 = v("CNFe_MD5_Certificado");
        reg.Caminho = v("CNFe_Path_Certificado");
        reg.CNPJ = v("CNFe_CNPJCPF").left(255);
    }
    // Compared as day counts. The validity day itself still passes, since only a later day counts
    // as expired.
    const int hoje = DateUtil::diasDeData(QDate::currentDate());
    status.clear();
    if (reg.NumeroSerie.isEmpty())
        status = QStringLiteral("Nenhum certificado foi selecionado");
    else if (hoje < reg.DataEmissao)
        status = QStringLiteral("O certificado selecionado é invalido");
    else if (hoje > reg.DataValidade)
        status = QStringLiteral("O certificado selecionado já está vencido");
}

QString Mascara_SegredosComando(QString texto) {
    static const char* const secretas[] = {"CNFe_Senha_certificado", "CNFe_ProxyPass", "CNFe_Senha_email",
                                           "CNFe_Token", "CNFe_CodigoCSRT"};
    for (const char* chave : secretas) {
        // Anchoring on the separator matches only a key that starts a pair, not the same text
        // inside another value. Only the first pair of each key is masked.
        const QString inicio = kSeparadorComando + QLatin1String(chave) + QLatin1Char('=');
        qsizetype i = texto.indexOf(inicio);
        if (i < 0) continue;
        i += inicio.size();
        const qsizetype fim = texto.indexOf(kSeparadorComando, i);
        // A value with no closing separator is masked to the end of the text.
        texto.replace(i, (fim < 0 ? texto.size() : fim) - i, QStringLiteral("***"));
    }
    return texto;
}
