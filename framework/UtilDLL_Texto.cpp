/*
 * Helpers for fixed-width fields, separated lists, masks, tax codes, dates, versions and text
 * files. They are free functions that share no state apart from constant lookup tables.
 * Fixed-width records are built with Alinha_Str, which Encode_ItemMapa checks widths against first
 * because Alinha_Str cuts on the right. Separated texts are split by Explode_String, which
 * Explode_Char, Conta_Tokens, Get_Token and Decode_DadosTransportadora build on, and
 * Implode_String joins them back. Masks filter the digits and then go through aplicaMascara; files
 * and hashes pass through the Windows-1252 codec, while the numeric tax code and the version check
 * read host parameters.
 */
#include "framework/UtilDLL_Texto.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>

#include "framework/DateUtil.h"
#include "framework/GenericException.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "platform/codec/Win1252.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"

namespace {

// Only ASCII digits and letters pass, so accented letters fail both tests; Apenas_Letras and
// Normaliza_Texto rely on this.
bool ehDigito(QChar c) {
    return c >= u'0' && c <= u'9';
}
bool ehLetra(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Places the characters in the '9' positions of the mask; a literal is written only while
// characters remain to be placed after it.
QString aplicaMascara(const QString& caracteres, const QString& mascara) {
    QString out;
    qsizetype i = 0;
    for (const QChar m : mascara) {
        // Stops at the first mask position once the input is used up, so a short input gets no
        // trailing literal: "12345" in "99.999-999" gives "12.345". Input beyond the mask's '9'
        // slots is dropped.
        if (i >= caracteres.size()) break;
        out += m == u'9' ? caracteres[i++] : m;
    }
    return out;
}

// An amount written as "0.00"; texts of older terminals may carry ",".
Currency leValor(const QString& texto) {
    // The dot is tried first; a text that parses under neither separator, an empty one included,
    // gives a default-constructed Currency.
    if (const auto v = Currency::parse(texto, u'.')) return *v;
    if (const auto v = Currency::parse(texto, u',')) return *v;
    return Currency();
}

int leInteiro(const QString& texto, int padrao) {
    bool ok = false;
    // Blanks around the number are ignored; an empty or otherwise non-numeric text yields padrao.
    const int v = texto.trimmed().toInt(&ok);
    return ok ? v : padrao;
}

QString mascaraValor(const QString& d) {
    // Fewer than three digits come back unmasked; otherwise the last two are the cents.
    if (d.size() < 3) return d;
    QString inteira = d.left(d.size() - 2);
    // Dots go in every three digits counted from the right, and inserting from right to left keeps
    // the earlier positions valid. For "1234567" the integer part "12345" gets a dot at 2, and the
    // result is "12.345,67".
    for (qsizetype p = inteira.size() - 3; p > 0; p -= 3) inteira.insert(p, u'.');
    return inteira + u',' + d.right(2);
}

QString mascaraNome(const QString& texto) {
    // Everything is lower-cased, then the first character and each one after a blank is
    // upper-cased: "JOÃO DA SILVA" becomes "João Da Silva".
    QString out = texto.trimmed().toLower();
    for (qsizetype i = 0; i < out.size(); ++i)
        if (i == 0 || out[i - 1] == u' ') out[i] = out[i].toUpper();
    return out;
}

}  // namespace

// ---- fixed-width and separated texts -------------------------------------------------------

QString Alinha_Str(const QString& texto, int largura, bool padDireita) {
    if (largura < 0) throw Exception(QStringLiteral("Alinha_Str"));
    // The justify calls never truncate, so left(largura) does the cutting and keeps the leftmost
    // characters: ("123", 5, false) gives "00123", and ("1234567", 5, false) gives "12345".
    const QString preenchido =
        padDireita ? texto.leftJustified(largura, u' ') : texto.rightJustified(largura, u'0');
    return preenchido.left(largura);
}

// Longer texts come back whole, unlike with Alinha_Str.
QString Alinha_Esquerda(const QString& texto, int largura) {
    return texto.rightJustified(largura, u' ');
}

QString Extrai_Str(QString& texto, int quantidade, bool trim) {
    // A negative count takes nothing.
    if (quantidade < 0) quantidade = 0;
    QString parte = texto.left(quantidade);
    // Only what was actually taken is removed, so asking for more than remains empties texto:
    // "ABCDE" with 2 returns "AB" and leaves "CDE".
    texto.remove(0, parte.size());
    return trim ? parte.trimmed() : parte;
}

void Explode_String(const QString& texto, const QString& separador, QStringList& lista, QString& status) {
    // The status stays non-empty unless the split finishes, so a caller can tell that an exception
    // interrupted the list building.
    status = QStringLiteral("--erro default");
    try {
        lista.clear();
        if (separador.isEmpty()) {
            lista.append(texto);
        } else {
            qsizetype inicio = 0;
            // The search resumes after the whole separator, so occurrences never overlap: "a;b;"
            // with ";" gives "a", "b" and "".
            for (qsizetype p; (p = texto.indexOf(separador, inicio)) >= 0; inicio = p + separador.size())
                lista.append(texto.mid(inicio, p - inicio));
            // The remainder after the last separator is always appended, so an empty text still
            // gives one empty item.
            lista.append(texto.mid(inicio));
        }
        status.clear();
    } catch (const std::exception& e) {
        status = QStringLiteral("<Explode_String> : ") + QString::fromUtf8(e.what());
    }
}

void Explode_Char(const QString& texto, QChar separador, QStringList& lista) {
    QString status;
    Explode_String(texto, QString(separador), lista, status);
}

QString Implode_String(const QStringList& lista, const QString& separador, int flags) {
    // This flag is checked first and returns a lone item with no separator at all.
    if ((flags & IMPLODE_ITEM_UNICO) && lista.size() == 1) return lista.first();
    QString out;
    for (qsizetype i = 0; i < lista.size(); ++i) {
        out += lista[i];
        // With flags 0 the separator follows every item, the last included: "a" and "b" with ","
        // give "a,b,".
        if (!(flags & IMPLODE_SEM_ULTIMO) || i + 1 < lista.size()) out += separador;
    }
    return out;
}

int Conta_Tokens(const QString& texto, const QString& separador) {
    QStringList lista;
    QString status;
    Explode_String(texto, separador, lista, status);
    // An empty text counts as 1 token, and a trailing separator adds an empty last token.
    return static_cast<int>(lista.size());
}

QString Get_Token(const QString& texto, const QString& separador, int n) {
    QStringList lista;
    QString status;
    Explode_String(texto, separador, lista, status);
    // value(n) already gives "" past the end; negative n is rejected explicitly.
    return n < 0 ? QString() : lista.value(n);
}

bool Localiza_NaLista(const QStringList& lista, const QString& texto, int& indice, int inicio, int tamanho) {
    // A partial comparison happens only when both values are positive; inicio is 1-based, hence
    // inicio - 1.
    const bool parte = inicio >= 1 && tamanho >= 1;
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const QString& item = lista[i];
        if ((parte ? item.mid(inicio - 1, tamanho) : item) == texto) {
            // The first matching item wins.
            indice = static_cast<int>(i);
            return true;
        }
    }
    indice = -1;
    return false;
}

QString Encode_ItemMapa(const TReg_ItemMapa& item) {
    const QString valor = item.Valor.toString(2);
    QString erro;
    // Widths are checked before padding because Alinha_Str would keep only the leftmost
    // characters; a 13-character amount would lose its last digit and decode wrong.
    if (item.Tipo < 0 || item.Tipo > 9)
        erro = QStringLiteral("tipo %1").arg(item.Tipo);
    else if (item.Sequencia < 0 || item.Sequencia > 99)
        erro = QStringLiteral("sequência %1").arg(item.Sequencia);
    else if (item.Chave.size() > 17)
        erro = QStringLiteral("chave \"%1\"").arg(item.Chave);
    else if (valor.size() > 12)
        erro = QStringLiteral("valor %1").arg(valor);
    if (!erro.isEmpty())
        throw Exception(QStringLiteral("Encode_ItemMapa: %1 não cabe no item do mapa").arg(erro));
    // The fields take 1 + 2 + 17 + 12 + 1 = 33 characters. Tipo 1, Sequencia 5, Chave "ABC",
    // amount "12.50" and Flag true give "1", "05", "ABC" plus 14 blanks, "000000012.50" and "T".
    return Alinha_Str(QString::number(item.Tipo), 1, false) +
           Alinha_Str(QString::number(item.Sequencia), 2, false) + Alinha_Str(item.Chave, 17, true) +
           Alinha_Str(valor, 12, false) + (item.Flag ? QStringLiteral("T") : QStringLiteral("N"));
}

TReg_ItemMapa Decode_ItemMapa(const QString& texto) {
    const auto invalido = [&] {
        return Exception(QStringLiteral("Decode_ItemMapa: item do mapa inválido \"%1\"").arg(texto));
    };
    // Texts shorter than 33 characters are rejected; characters after position 32 are ignored.
    if (texto.size() < 33) throw invalido();
    TReg_ItemMapa item;
    bool okTipo = false, okSeq = false;
    item.Tipo = texto.mid(0, 1).toInt(&okTipo);
    item.Sequencia = texto.mid(1, 2).toInt(&okSeq);
    item.Chave = texto.mid(3, 17).trimmed();
    // A negative amount was zero-padded in front of its sign ("0000000-5.00").
    QString valor = texto.mid(20, 12);
    while (valor.size() > 1 && valor[0] == u'0' && valor[1] != u'.') valor.remove(0, 1);
    const auto v = Currency::parse(valor, u'.');
    // The kind and the sequence must be numbers and the amount must parse; otherwise the whole
    // text is reported.
    if (!okTipo || !okSeq || !v) throw invalido();
    item.Valor = *v;
    // Any character other than "T" reads as false.
    item.Flag = texto[32] == u'T';
    return item;
}

QString Encode_DadosTransportadora(const TReg_DadosTransportadora& d) {
    // Each text is cut to its width. Because Implode_String is called with flags 0, the separator
    // also follows the last item.
    const QStringList itens = {
        d.Placa.left(8),
        d.UF_Placa.left(2),
        d.Nome.left(50),
        d.CNPJ_CPF.left(18),
        d.IE.left(20),
        d.Endereco.left(50),
        QString::number(d.CodCidade),
        QString::number(d.Quantidade),
        d.Especie.left(10),
        d.Marca.left(10),
        QString::number(d.Numeracao),
        d.PesoBruto.toString(2),
        d.PesoLiquido.toString(2),
        QString::number(d.CodTransportadora),
        d.ValorFrete.toString(2),
        QString::number(d.ContaFrete),
        BoolToString(d.Flag),
    };
    return Implode_String(itens, kSeparadorTransportadora, 0);
}

TReg_DadosTransportadora Decode_DadosTransportadora(const QString& texto) {
    QStringList i;
    QString status;
    // The trailing separator yields an 18th, empty piece, which is ignored; value(n) gives "" for
    // a missing piece, so shorter texts still decode.
    Explode_String(texto, kSeparadorTransportadora, i, status);
    TReg_DadosTransportadora d;
    d.Placa = i.value(0);
    d.UF_Placa = i.value(1);
    d.Nome = i.value(2);
    d.CNPJ_CPF = i.value(3);
    d.IE = i.value(4);
    d.Endereco = i.value(5);
    // The city code defaults to 1 and the other integers default to 0.
    d.CodCidade = leInteiro(i.value(6), 1);
    d.Quantidade = leInteiro(i.value(7), 0);
    d.Especie = i.value(8);
    d.Marca = i.value(9);
    d.Numeracao = leInteiro(i.value(10), 0);
    d.PesoBruto = leValor(i.value(11));
    d.PesoLiquido = leValor(i.value(12));
    d.CodTransportadora = leInteiro(i.value(13), 0);
    d.ValorFrete = leValor(i.value(14));
    d.ContaFrete = leInteiro(i.value(15), 0);
    // Only "1", as written by BoolToString, sets the flag.
    d.Flag = i.value(16) == u"1";
    return d;
}

void Init_DadosTransportadora(TReg_DadosTransportadora& dados) {
    // Strings become empty, integers 0, amounts a default Currency and the flag false.
    dados = TReg_DadosTransportadora();
}

// ---- character filters ---------------------------------------------------------------------

QString Apenas_Numeros(const QString& texto) {
    return Filtra_Numeros(texto);
}

QString Apenas_Letras(const QString& texto) {
    QString out;
    for (const QChar c : texto)
        if (ehLetra(c)) out += c;
    return out;
}

bool Tem_NaoNumerico(const QString& texto) {
    // An empty text returns false.
    for (const QChar c : texto)
        if (!ehDigito(c)) return true;
    return false;
}

QString Trim_NaoImprimiveis(const QString& texto) {
    const auto imprimivel = [](QChar c) {
        const unsigned char b = Win1252::byteOf(c);
        // Windows-1252 codes 33 to 126 count as printable, so blanks and control characters are
        // trimmed. A character that maps to byte '?' without being '?' itself also counts as
        // non-printable.
        return b >= 33 && b <= 126 && !(b == '?' && c != u'?');
    };
    qsizetype inicio = 0, fim = texto.size();
    while (inicio < fim && !imprimivel(texto[inicio])) ++inicio;
    while (fim > inicio && !imprimivel(texto[fim - 1])) --fim;
    // Only the ends are trimmed and inner characters stay; the 255 cap applies after trimming.
    return texto.mid(inicio, qMin<qsizetype>(fim - inicio, 255));
}

QString Codigo_OuZero(const QString& codigo) {
    // A non-blank code is returned untrimmed.
    return codigo.trimmed().isEmpty() ? QStringLiteral("0") : codigo;
}

QString Remove_ZerosEsquerda(const QString& texto, bool vazioPermitido) {
    qsizetype i = 0;
    while (i < texto.size() && texto[i] == u'0') ++i;
    const QString resto = texto.mid(i);
    // "0012" gives "12"; "000" or "" gives "0", or "" when vazioPermitido.
    if (resto.isEmpty() && !vazioPermitido) return QStringLiteral("0");
    return resto;
}

void Troca_Caracter(QString& texto, QChar caracter, QChar substituto) {
    // Code 8 serves as a delete marker rather than a character to insert.
    if (substituto.unicode() == 8)
        texto.remove(caracter);
    else
        texto.replace(caracter, substituto);
}

QString Remove_Acentos(const QString& texto) {
    static const QString de = QStringLiteral("ÀÁÂÃÉÊ&ÍÎÓÔÕÚÛÇàáâãéêíîóôõúûç");
    static const QString para = QStringLiteral("AAAAEEEIIOOOUUCaaaaeeiiooouuc");
    QString out = texto;
    for (QChar& c : out)
        if (const qsizetype p = de.indexOf(c); p >= 0) c = para[p];
    return out;
}

QString Normaliza_Texto(const QString& texto) {
    static const QString de = QStringLiteral("ÀÁÂÃÄÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜàáâãäçèéêëìíîïñòóôõöùúûü");
    static const QString para = QStringLiteral("AAAAACEEEEIIIINOOOOOUUUUaaaaaceeeeiiiinooooouuuu");
    QString out = texto;
    for (QChar& c : out) {
        if (const qsizetype p = de.indexOf(c); p >= 0) c = para[p];
        // After the accent mapping, anything other than a blank or an ASCII letter or digit
        // becomes a blank, so the length is kept: "São-Paulo!" gives "Sao Paulo ".
        if (c != u' ' && !ehDigito(c) && !ehLetra(c)) c = u' ';
    }
    return out;
}

// ---- masks ---------------------------------------------------------------------------------

QString Formata_Mascara(const QString& texto, int tipo) {
    // Names are formatted from the text itself; every other kind works only on the text's digits.
    if (tipo == MASCARA_NOME) return mascaraNome(texto);
    const QString d = Filtra_Numeros(texto);
    const qsizetype n = d.size();
    // Fourteen digits choose CNPJ and any other count chooses CPF, which still needs exactly 11
    // digits.
    if (tipo == MASCARA_CNPJ_CPF) tipo = n == 14 ? MASCARA_CNPJ : MASCARA_CPF;
    switch (tipo) {
        case MASCARA_CNPJ:
            return n == 14 ? aplicaMascara(d, QStringLiteral("99.999.999/9999-99")) : d;
        case MASCARA_CEP:
            return n == 8 ? aplicaMascara(d, QStringLiteral("99.999-999")) : d;
        case MASCARA_CPF:
            return n == 11 ? aplicaMascara(d, QStringLiteral("999.999.999-99")) : d;
        case MASCARA_VALOR:
            return mascaraValor(d);
        case MASCARA_TELEFONE:
            if (n == 0 || n > 10) return d;
            // Up to 8 digits get "00" in front: "12345678" gives "(00) 1234-5678". Nine digits
            // fill the mask directly and stop one short in the last group.
            return aplicaMascara(n <= 8 ? QStringLiteral("00") + d : d, QStringLiteral("(99) 9999-9999"));
        case MASCARA_CODIGO_ZEROS:
            if (n == 0 || n > 10) return d;
            // Short codes are padded with zeros on the right: "12345" becomes "12345000" and then
            // "1234.50.00".
            if (n <= 8) return aplicaMascara(d.leftJustified(8, u'0'), QStringLiteral("9999.99.99"));
            return aplicaMascara(d.leftJustified(10, u'0'), QStringLiteral("9999.99.99.99"));
        case MASCARA_CODIGO_BRANCOS:
            if (n == 0 || n > 8) return d;
            return aplicaMascara(d.leftJustified(8, u' '), QStringLiteral("9999.99.99"));
        case MASCARA_CODIGO10_BRANCOS:
            if (n == 0 || n > 10) return d;
            // The code is padded only to 8, so 9 digits end after one digit of the last group
            // ("1234.56.78.9"), and 10 digits fill it.
            return aplicaMascara(d.leftJustified(8, u' '), QStringLiteral("9999.99.99.99"));
        case MASCARA_7DIGITOS:
            return n == 7 ? aplicaMascara(d, QStringLiteral("99.999.99")) : d;
        case MASCARA_12DIGITOS:
            return n == 12 ? aplicaMascara(d, QStringLiteral("9999.9999.9999")) : d;
        default:
            return d;
    }
}

// ---- fiscal-printer tax code ---------------------------------------------------------------

QString Codifica_Tributacao(int situacao, bool numerico, Currency aliquota) {
    if (!numerico) {
        switch (situacao) {
            case TRIB_SUBSTITUICAO:
                return QStringLiteral("ST");
            case TRIB_ISENTO:
                return QStringLiteral("IS");
            case TRIB_NAO_TRIBUTADO:
                return QStringLiteral("NT");
            case TRIB_TRIBUTADO:
                // The taxed situation writes the rate itself, with one decimal.
                return aliquota.toString(1);
            case TRIB_SERVICO:
                return QStringLiteral("SU");
            default:
                throw Exception(QStringLiteral("Tributação inválida, impossível codificar"));
        }
    }
    switch (situacao) {
        case TRIB_SUBSTITUICAO:
            return QStringLiteral("0");
        case TRIB_ISENTO:
            return QStringLiteral("8");
        case TRIB_SERVICO:
            return QStringLiteral("9");
        case TRIB_TRIBUTADO:
            break;
        default:
            // In numeric form TRIB_NAO_TRIBUTADO and any unknown situation give "7" without
            // raising.
            return QStringLiteral("7");
    }
    // The printer's rate slots: 7, 12, 17, 18, 19, 25 and 27 %, or the rates of host parameters
    // 157 to 163 that stand in those slots.
    static const int kPercentuais[] = {7, 12, 17, 18, 19, 25, 27};
    static const char* const kCodigos[] = {"1", "2", "3", "4", "5", "6", "10"};
    // The fixed slots compare only the truncated integer part, so 17.50 matches 17 and gives "3",
    // and 27 gives "10".
    const std::int64_t inteiro = aliquota.truncToInteger();
    for (int i = 0; i < 7; ++i)
        if (inteiro == kPercentuais[i]) return QString::fromLatin1(kCodigos[i]);
    // Host parameters are read only when no fixed slot matched; they must equal the rate exactly,
    // and blank ones are skipped.
    for (int i = 0; i < 7; ++i) {
        const QString p = ParametrosHost::Texto(ParametrosHost::AliquotaEcf(i)).trimmed();
        if (!p.isEmpty() && leValor(p) == aliquota) return QString::fromLatin1(kCodigos[i]);
    }
    return QStringLiteral("7");
}

// ---- numbers, dates and flags ---------------------------------------------------------------

Currency Trunca_Valor(int casas, Currency valor) {
    if (casas < 0) casas = 0;
    if (casas >= 4) return valor;
    std::int64_t d = 1;
    // d is 10 to the power (4 - casas): casas 2 gives 100, so a raw 123456 becomes 123400.
    for (int i = casas; i < 4; ++i) d *= 10;
    return Currency::fromRaw(valor.raw() / d * d);
}

int Dias_Desde_2000(QDate data) {
    if (!data.isValid()) return 0;
    // The base day itself and invalid dates both give 0.
    const qint64 dias = QDate(2000, 1, 1).daysTo(data);
    return dias > 0 ? static_cast<int>(dias) : 0;
}

QString Data_ISO_To_BR(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.size() < 10) return QString();
    // Only the first 10 characters are parsed, so a time written after the date does not prevent
    // the conversion.
    return DateUtil::textoData(QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd")));
}

int Compara_MesAno(QDate primeira, QDate segunda) {
    // Counting months as year * 12 + month makes any two months comparable across years.
    const int a = primeira.year() * 12 + primeira.month();
    const int b = segunda.year() * 12 + segunda.month();
    return a == b ? 0 : (a < b ? -1 : 1);
}

QString BoolToTrueFalse(bool valor) {
    return valor ? QStringLiteral("true") : QStringLiteral("false");
}
QString BoolToString(bool valor) {
    return valor ? QStringLiteral("1") : QStringLiteral("0");
}
bool StringToBool(const QString& texto) {
    return texto == u"1";
}
bool Str_To_Bool01(const QString& texto) {
    return texto == u"1";
}

QString MD5String(const QString& texto) {
    return Protege_ComPrefixo(QStringLiteral("MD5String: "), [&] {
        // The hash is taken over the Windows-1252 bytes, not UTF-8, so accented text hashes as it
        // would in a Windows-1252 file.
        return QString::fromLatin1(
            QCryptographicHash::hash(Win1252::encode(texto), QCryptographicHash::Md5).toHex());
    });
}

QString MD5Texto(const QString& texto) {
    return texto;
}

QString Le_Arquivo_Texto(const QString& caminho) {
    QFile f(caminho);
    // A file that cannot be opened gives the same "" as an empty file.
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return Win1252::decode(f.readAll());
}

bool Grava_Arquivo_Texto(const QString& caminho, const QStringList& linhas) {
    QByteArray bytes;
    // Every line, the last included, ends with CR LF.
    for (const QString& l : linhas) bytes += Win1252::encode(l) + "\r\n";
    QSaveFile f(caminho);
    // QSaveFile writes to a temporary file and replaces the target only on commit, which is
    // reached only after a complete write, so a failure leaves the old file as it was.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

bool Acrescenta_Linha_Texto(const QString& caminho, const QString& linha) {
    const QByteArray bytes = Win1252::encode(linha) + "\r\n";
    QFile f(caminho);
    // Append mode creates the file when it does not exist.
    return f.open(QIODevice::WriteOnly | QIODevice::Append) && f.write(bytes) == bytes.size();
}

int Codifica_ModalidadeFrete(TModalidadeFrete modalidade) {
    const int v = static_cast<int>(modalidade);
    // SemFrete, value 5, becomes 9.
    return v <= 4 ? v : 9;
}

TModalidadeFrete Decodifica_ModalidadeFrete(int codigo) {
    // Any code outside 0 to 4, including 9, decodes as SemFrete.
    return codigo >= 0 && codigo <= 4 ? static_cast<TModalidadeFrete>(codigo) : TModalidadeFrete::SemFrete;
}

// ---- versions ------------------------------------------------------------------------------

int Get_ReleaseVersao(const QString& versao) {
    const QStringList p = versao.split(u'.');
    return p.size() < 2 ? 0 : leInteiro(p[p.size() - 2], 0);
}

int Get_BuildVersao(const QString& versao) {
    return leInteiro(versao.split(u'.').last(), 0);
}

bool Compara_Versao(const QString& primeira, const QString& segunda) {
    const int r1 = Get_ReleaseVersao(primeira), r2 = Get_ReleaseVersao(segunda);
    if (r1 != r2) return r1 > r2;
    return Get_BuildVersao(primeira) >= Get_BuildVersao(segunda);
}

bool Versao_Minima_Atendida(const QString& versao) {
    // Compares the host's database version parameter with the given minimum.
    return Compara_Versao(ParametrosHost::Texto(ParametroHost::VersaoBanco), versao);
}

QString Escapa_Like(const QString& texto) {
    QString r;
    for (const QChar ch : texto) {
        // The backslash is escaped as well because it is the escape character, so "50%_a" gives
        // "50\%\_a". The LIKE that uses the result must declare backslash as its escape.
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('%') || ch == QLatin1Char('_'))
            r += QLatin1Char('\\');
        r += ch;
    }
    return r;
}
