#include "framework/UtilCompactacao.h"

#include <zlib.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include "framework/UtilDLL_Mensagem.h"
#include "platform/codec/Win1252.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"

namespace {

// The cipher key. Values stored by earlier builds decipher only with this exact text: never change it.
constexpr char kChave[] =
    R"KEY(m`7Ytl+E&q3a)~k.N65@Tnx?G4BOu}{L1PoI\SMhp,v#Z$Xd<H-|%^"0=*9Ac!>br2RzjVCsFK/8iw;:W_e(fyQDU ]'gJ[)KEY";
constexpr int kTamanhoChave = sizeof(kChave) - 1;
static_assert(kTamanhoChave == 95, "the cipher key has 95 characters");

// Position 1..95 of the key that the next character uses (1 for the first, back to 1 after 95).
int proximaPosicao(int posicao) {
    return posicao % kTamanhoChave + 1;
}
unsigned chave(int posicao) {
    return static_cast<unsigned char>(kChave[posicao - 1]);
}

int valorHexa(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    return -1;
}

// Value of the two hexadecimal digits at i, or -1 when they are not two such digits.
int parHexa(const QString& texto, qsizetype i) {
    if (i + 1 >= texto.size()) return -1;
    const int alto = valorHexa(texto.at(i));
    const int baixo = valorHexa(texto.at(i + 1));
    return alto < 0 || baixo < 0 ? -1 : alto * 16 + baixo;
}

// The whole text read as a hexadecimal number; 0 when it is not one or does not fit in 32 bits.
quint32 textoHexa(const QString& texto) {
    if (texto.isEmpty() || texto.size() > 8) return 0;
    quint32 valor = 0;
    for (QChar c : texto) {
        const int d = valorHexa(c);
        if (d < 0) return 0;
        valor = valor * 16 + static_cast<quint32>(d);
    }
    return valor;
}

bool textoCifradoValido(const QString& texto) {
    if (texto.size() % 2 != 0) return false;
    for (QChar c : texto)
        if (valorHexa(c) < 0) return false;
    return true;
}

QString hexa2(unsigned valor) {
    return QStringLiteral("%1").arg(valor, 2, 16, QLatin1Char('0')).toUpper();
}

QString criptografar(const QString& texto, std::uint8_t semente) {
    const QByteArray bytes = Win1252::encode(texto);
    QString saida = hexa2(semente);
    saida.reserve(2 + 2 * bytes.size());
    unsigned s = semente;
    int posicao = 0;
    for (char b : bytes) {
        posicao = proximaPosicao(posicao);
        const unsigned e = ((s + static_cast<unsigned char>(b)) % 255) ^ chave(posicao);
        saida += hexa2(e);
        s = e;
        // A long text must not freeze the screen.
        QCoreApplication::processEvents();
    }
    return saida;
}

QString descriptografar(const QString& texto, std::uint8_t semente, bool silencioso) {
    if (!textoCifradoValido(texto))
        throw Exception(QStringLiteral("Texto criptografado inválido: \"%1\"").arg(texto));
    const unsigned guardada = static_cast<unsigned>(parHexa(texto, 0));
    if (semente != 0 && semente != guardada) {
        if (!silencioso)
            Mensagem(0, QStringLiteral("Chave de descriptografia difere da chave de criptografica"), 0, 0);
        return QString();
    }
    QByteArray bytes;
    bytes.reserve(texto.size() / 2 - 1);
    unsigned b = guardada;
    int posicao = 0;
    for (qsizetype i = 2; i < texto.size(); i += 2) {
        const unsigned v = static_cast<unsigned>(parHexa(texto, i));
        posicao = proximaPosicao(posicao);
        const unsigned d = v ^ chave(posicao);
        // The sum mod 255 cannot tell 0 from 255: 0 comes back as 255, or both as 0 after a 255.
        const unsigned c = b < d ? d - b : d + 255 - b;
        bytes.append(static_cast<char>(c));
        b = v;
    }
    return Win1252::decode(bytes);
}

}  // namespace

QString Criptografa_String(bool criptografar_, const QString& texto, std::uint8_t semente, bool silencioso) {
    if (texto.isEmpty()) return QString();
    return criptografar_ ? criptografar(texto, semente) : descriptografar(texto, semente, silencioso);
}

QString Criptografa_Condicional(const QString& texto, std::uint8_t semente, bool criptografar_) {
    // Enciphered: starts with the seed, is not just the seed's number, and is well-formed cipher
    // text (a plain text that merely starts with the seed's digits is left alone).
    const bool cifrado =
        parHexa(texto, 0) == semente && textoHexa(texto) != semente && textoCifradoValido(texto);
    if (criptografar_ && !cifrado) return Criptografa_String(true, texto, semente, true);
    if (!criptografar_ && cifrado) return Criptografa_String(false, texto, semente, true);
    return texto;
}

namespace {

// One deflate state per thread, reset for each text: a fresh one takes about 256 KB that the
// allocator hands back to the system when it is freed, and getting those pages again cost more than
// compressing a note's XML. The output is the same as a fresh state's (compress2).
class Compactador {
public:
    Compactador() { pronto_ = deflateInit(&z_, Z_DEFAULT_COMPRESSION) == Z_OK; }
    ~Compactador() {
        if (pronto_) deflateEnd(&z_);
    }
    Compactador(const Compactador&) = delete;
    Compactador& operator=(const Compactador&) = delete;

    QByteArray compactar(const QByteArray& bytes) {
        if (!pronto_ || deflateReset(&z_) != Z_OK)
            throw Exception(QStringLiteral("Erro compactando texto (zlib %1)").arg(Z_STREAM_ERROR));
        QByteArray saida(static_cast<qsizetype>(deflateBound(&z_, static_cast<uLong>(bytes.size()))),
                         Qt::Uninitialized);
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
        z_.avail_in = static_cast<uInt>(bytes.size());
        z_.next_out = reinterpret_cast<Bytef*>(saida.data());
        z_.avail_out = static_cast<uInt>(saida.size());
        const int rc = deflate(&z_, Z_FINISH);
        if (rc != Z_STREAM_END) throw Exception(QStringLiteral("Erro compactando texto (zlib %1)").arg(rc));
        saida.resize(static_cast<qsizetype>(z_.total_out));
        return saida;
    }

private:
    z_stream z_{};
    bool pronto_ = false;
};

}  // namespace

QString Compacta_String(const QString& texto) {
    thread_local Compactador compactador;
    return QString::fromLatin1(compactador.compactar(Win1252::encode(texto)).toBase64());
}

namespace {
// Largest text a decompression gives back: 16 MiB, what a MEDIUMTEXT column holds. The texts stored
// compressed are NF-e and NFC-e XML, which SEFAZ caps at 500 KB a message, so no stored text comes
// near it; a forged value (deflate reaches about 1000:1) stops here instead of filling the memory.
constexpr qsizetype kMaximoDescompactado = 16 * 1024 * 1024;
}  // namespace

QString Descompacta_String(const QString& textoBase64) {
    // Base64 written by other terminals may carry line breaks.
    QByteArray base64 = textoBase64.toLatin1();
    base64.replace("\r", "").replace("\n", "").replace(" ", "");
    if (base64.isEmpty()) return QString();
    const auto decodificado = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decodificado) throw Exception(QStringLiteral("Texto compactado inválido: não é Base64"));
    const QByteArray& entrada = *decodificado;

    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw Exception(QStringLiteral("Erro iniciando a descompactação"));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(entrada.constData()));
    z.avail_in = static_cast<uInt>(entrada.size());
    QByteArray saida;
    char bloco[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(bloco);
        z.avail_out = sizeof(bloco);
        rc = inflate(&z, Z_NO_FLUSH);
        saida.append(bloco, static_cast<qsizetype>(sizeof(bloco) - z.avail_out));
        // Input used up before the end of the stream: the text was cut.
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) rc = Z_BUF_ERROR;
        if (saida.size() > kMaximoDescompactado) {
            inflateEnd(&z);
            throw Exception(QStringLiteral("Texto compactado inválido: passa de %1 bytes descompactado")
                                .arg(kMaximoDescompactado));
        }
    }
    const uInt sobra = z.avail_in;
    inflateEnd(&z);
    if (rc != Z_STREAM_END) throw Exception(QStringLiteral("Texto compactado inválido (zlib %1)").arg(rc));
    // Bytes after the end of the stream are not part of any text that Compacta_String wrote.
    if (sobra != 0)
        throw Exception(
            QStringLiteral("Texto compactado inválido: %1 bytes após o fim dos dados").arg(sobra));
    return Win1252::decode(saida);
}

bool Is_StringCompactada(const QString& texto) {
    return texto.startsWith(QLatin1String("+++++"));
}

namespace {
const QLatin1String kMarcaCompactado("+++++");
}  // namespace

QString Compacta_Arquivo(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Não foi possível ler ") + arquivo);
    // Every byte has its character in the codec's table, so the bytes come back exactly.
    return kMarcaCompactado + Compacta_String(Win1252::decode(f.readAll()));
}

void Descompacta_Arquivo(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Não foi possível ler ") + arquivo);
    const QByteArray conteudo = f.readAll();
    f.close();
    if (!conteudo.startsWith(QByteArrayView(kMarcaCompactado.data(), kMarcaCompactado.size()))) return;
    const QByteArray bytes =
        Win1252::encode(Descompacta_String(QString::fromLatin1(conteudo.mid(kMarcaCompactado.size()))));
    // Written aside and put in place at once: a reader never meets half a file.
    const QFileDevice::Permissions permissoes = QFile::permissions(arquivo);
    QSaveFile novo(arquivo);
    if (!novo.open(QIODevice::WriteOnly) || novo.write(bytes) != bytes.size() || !novo.commit())
        throw Exception(QStringLiteral("Não foi possível gravar ") + arquivo);
    QFile::setPermissions(arquivo, permissoes);
}
