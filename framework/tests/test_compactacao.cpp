// String cipher and text compression: known results of an independent implementation (Python's
// zlib/base64 and the cipher written again in Python, fixtures/compactacao.txt), interchange with
// Python both ways, the byte values the cipher cannot carry, and the failure paths.
#include <gtest/gtest.h>
#include <zlib.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <optional>

#include "framework/PoliticaCaixas.h"
#include "framework/UtilCompactacao.h"
#include "platform/codec/Win1252.h"
#include "platform/host/dk_cmyf.h"
#include "testing/Printers.h"
#include "testing/TestEnvironment.h"

namespace {

// One tab-separated line of the fixture. tipo 'C' marks a cipher case and 'Z' a compression case;
// bytes are read from hex.
struct LinhaFixture {
    QChar tipo;
    int semente;
    QByteArray bytes;  // Windows-1252 bytes of the plain text
    QString resultado;
};

// A file that fails to open only adds a failure and yields an empty list, so the callers' size
// checks stop those tests. Empty lines are skipped, and a line without exactly four columns is
// reported and skipped.
QList<LinhaFixture> lerFixture() {
    QFile f(mrqtest::sourceDir() + "/framework/tests/fixtures/compactacao.txt");
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    QList<LinhaFixture> linhas;
    for (const QByteArray& l : f.readAll().split('\n')) {
        if (l.isEmpty()) continue;
        const QList<QByteArray> c = l.split('\t');
        if (c.size() != 4) {
            ADD_FAILURE() << "bad fixture line " << l.toStdString();
            continue;
        }
        linhas.append({QChar(c[0][0]), c[1].toInt(), QByteArray::fromHex(c[2]), QString::fromLatin1(c[3])});
    }
    return linhas;
}

QList<LinhaFixture> fixture(char tipo) {
    QList<LinhaFixture> r;
    for (const auto& l : lerFixture())
        if (l.tipo == QLatin1Char(tipo)) r.append(l);
    return r;
}

// Inflates with zlib's uncompress into a 1 MiB buffer. Output larger than that makes uncompress
// fail the Z_OK check. The buffer is then cut to the length actually written.
QByteArray inflar(const QByteArray& dados) {
    QByteArray saida(1 << 20, Qt::Uninitialized);
    uLongf tamanho = static_cast<uLongf>(saida.size());
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(saida.data()), &tamanho,
                         reinterpret_cast<const Bytef*>(dados.constData()), static_cast<uLong>(dados.size())),
              Z_OK);
    saida.resize(static_cast<qsizetype>(tamanho));
    return saida;
}

// What the cipher hands back for each byte: the sum mod 255 cannot tell 0 from 255, so 0 comes back
// as 255, except when the byte before it (the seed for the first one) enciphered to 255: then both
// 0 and 255 come back as 0.
QByteArray esperadoAposIda_Volta(const QByteArray& plano, int semente, const QString& cifrado) {
    QByteArray esperado = plano;
    for (qsizetype i = 0; i < plano.size(); ++i) {
        // The cipher text starts with the seed's two hex digits. The pair at offset 2*i is
        // therefore the enciphered byte just before plain byte i, and for i = 0 the seed itself is
        // used.
        const int anterior = i == 0 ? semente : cifrado.mid(2 * i, 2).toInt(nullptr, 16);
        const auto c = static_cast<unsigned char>(plano[i]);
        if (c == 0 && anterior != 255) esperado[i] = char(255);
        if (c == 255 && anterior == 255) esperado[i] = 0;
    }
    return esperado;
}

// One temporary folder is shared by the whole suite, and Host_Configurar points at it before any
// test runs. The folder sits in an optional so it can be created at set-up and destroyed, which
// removes it, at teardown.
class Compactacao : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        pasta_.emplace();
        Host_Configurar(pasta_->path());
    }
    static void TearDownTestSuite() { pasta_.reset(); }
    static inline std::optional<QTemporaryDir> pasta_;
};

// Every character here, € included, is in Windows-1252, so each one encodes to exactly one byte.
const QString kAcentuado = QStringLiteral("Transferência de Mercadoria: ação, preço, café, € 10,00");

}  // namespace

// The enciphered text must equal the independent result exactly. Deciphering is compared with the
// plain bytes after the two lossy cases have been applied.
TEST_F(Compactacao, CifraIgualAImplementacaoIndependente) {
    const auto linhas = fixture('C');
    ASSERT_GE(linhas.size(), 10);
    for (const auto& l : linhas) {
        const QString texto = Win1252::decode(l.bytes);
        SCOPED_TRACE(QStringLiteral("seed %1 text %2").arg(l.semente).arg(texto.left(20)).toStdString());
        const auto semente = static_cast<std::uint8_t>(l.semente);
        EXPECT_EQ(Criptografa_String(true, texto, semente, true), l.resultado);
        const QString volta = Criptografa_String(false, l.resultado, semente, true);
        EXPECT_EQ(Win1252::encode(volta), esperadoAposIda_Volta(l.bytes, l.semente, l.resultado));
    }
}

// All 256 bytes ascending, descending and twice over, under seeds that include both ends, 0 and
// 255. The result is 2 hex digits of seed plus 2 per byte, in uppercase hex.
TEST_F(Compactacao, CifraDeTodosOsBytesComVariasSementes) {
    QByteArray crescente, decrescente;
    for (int c = 0; c < 256; ++c) {
        crescente.append(char(c));
        decrescente.prepend(char(c));
    }
    for (int semente : {0, 1, 42, 128, 200, 254, 255}) {
        for (const QByteArray& plano : {crescente, decrescente, crescente + crescente}) {
            SCOPED_TRACE(semente);
            const QString cifrado = Criptografa_String(true, Win1252::decode(plano), semente, true);
            ASSERT_EQ(cifrado.size(), 2 + 2 * plano.size());
            EXPECT_EQ(cifrado, cifrado.toUpper());
            const QByteArray volta =
                Win1252::encode(Criptografa_String(false, cifrado, static_cast<std::uint8_t>(semente), true));
            EXPECT_EQ(volta, esperadoAposIda_Volta(plano, semente, cifrado));
            // Only the two lossy cases differ; everything else comes back as it went in.
            for (qsizetype i = 0; i < plano.size(); ++i) {
                const auto c = static_cast<unsigned char>(plano[i]);
                if (c != 0 && c != 255) {
                    EXPECT_EQ(volta[i], plano[i]) << "byte " << int(c);
                }
            }
        }
    }
}

TEST_F(Compactacao, CifraDeUmCaractere) {
    // A character plus the seed making 255 deciphers as itself; 0 comes back as 255 except after a
    // seed of 255, where 0 stays 0 and 255 comes back as 0.
    struct Caso {
        int semente, c, volta;
    } casos[] = {
        {1, 254, 254}, {100, 155, 155}, {0, 255, 255}, {200, 55, 55},   {7, 65, 65},
        {0, 0, 255},   {42, 0, 255},    {255, 0, 0},   {254, 255, 255}, {255, 255, 0},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(QStringLiteral("seed %1 char %2").arg(k.semente).arg(k.c).toStdString());
        const QString cifrado = Criptografa_String(
            true, QString(Win1252::charOf(static_cast<unsigned char>(k.c))), k.semente, true);
        EXPECT_EQ(cifrado.size(), 4);
        // The first pair is the seed in uppercase hex. For example, seed 200 gives "C8".
        EXPECT_EQ(cifrado.left(2), QStringLiteral("%1").arg(k.semente, 2, 16, QLatin1Char('0')).toUpper());
        const QByteArray volta =
            Win1252::encode(Criptografa_String(false, cifrado, static_cast<std::uint8_t>(k.semente), true));
        EXPECT_EQ(volta, QByteArray(1, char(k.volta)));
    }
}

TEST_F(Compactacao, SementeDiferenteNaoDecifra) {
    PoliticaCaixas::LimparTranscricao();
    auto avisos = [] {
        QStringList textos;
        for (const auto& r : PoliticaCaixas::Transcricao()) textos << r.caixa.texto;
        return textos;
    };
    const QString cifrado = Criptografa_String(true, QStringLiteral("proxy@senha"), 9, true);

    EXPECT_EQ(Criptografa_String(false, cifrado, 8, true), QString());
    EXPECT_TRUE(avisos().isEmpty());

    PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(QString()));
    EXPECT_EQ(Criptografa_String(false, cifrado, 8, false), QString());
    ASSERT_EQ(avisos().size(), 1);
    EXPECT_TRUE(avisos()[0].startsWith("Chave de descriptografia difere da chave de criptografica"));

    // Seed 0 takes whatever seed the text carries.
    EXPECT_EQ(Criptografa_String(false, cifrado, 0, false), QStringLiteral("proxy@senha"));
    // The correct seed deciphers with no new message. Empty input gives empty output both ways.
    EXPECT_EQ(Criptografa_String(false, cifrado, 9, false), QStringLiteral("proxy@senha"));
    EXPECT_EQ(avisos().size(), 1);
    EXPECT_EQ(Criptografa_String(true, QString(), 9, false), QString());
    EXPECT_EQ(Criptografa_String(false, QString(), 9, false), QString());
}

// Each of these is refused with an Exception: a non-hex digit, an odd length, a space, and letters
// past F.
TEST_F(Compactacao, TextoQueNaoECifradoFalha) {
    for (const char* texto : {"0G12", "091", "09 1", "ZZ"})
        EXPECT_THROW(Criptografa_String(false, QString::fromLatin1(texto), 0, true), Exception) << texto;
}

// Criptografa_Condicional with true enciphers only text that is not already this seed's cipher
// text. With false it deciphers this seed's cipher text and leaves any other text as it is.
TEST_F(Compactacao, CriptografaCondicional) {
    const std::uint8_t semente = 5;
    const QString plano = QStringLiteral("senha do proxy");
    const QString uma = Criptografa_Condicional(plano, semente, true);
    EXPECT_EQ(uma, Criptografa_String(true, plano, semente, true));
    EXPECT_EQ(Criptografa_Condicional(uma, semente, true), uma);
    EXPECT_EQ(Criptografa_Condicional(uma, semente, false), plano);
    EXPECT_EQ(Criptografa_Condicional(plano, semente, false), plano);
    // Enciphered with another seed: not this seed's text, so it is enciphered again / left alone.
    const QString outra = Criptografa_String(true, plano, 6, true);
    EXPECT_EQ(Criptografa_Condicional(outra, semente, false), outra);
    // Just the seed's number is not an enciphered text.
    EXPECT_EQ(Criptografa_Condicional(QStringLiteral("05"), semente, false), QStringLiteral("05"));
    // "05" enciphered gives 2 seed digits plus 2 per character: 2 + 2*2 = 6.
    EXPECT_EQ(Criptografa_Condicional(QStringLiteral("05"), semente, true).size(), 6);
    // Starts with the seed's digits but is not cipher text: left alone instead of failing.
    EXPECT_EQ(Criptografa_Condicional(QStringLiteral("05 reais"), semente, false),
              QStringLiteral("05 reais"));
    EXPECT_EQ(Criptografa_Condicional(QStringLiteral("05 reais"), semente, true),
              Criptografa_String(true, QStringLiteral("05 reais"), semente, true));
}

// Our stream is compared after inflating, not as Base64, because two deflate implementations may
// produce different streams for the same bytes.
TEST_F(Compactacao, DescompactaOQueOPythonCompactou) {
    const auto linhas = fixture('Z');
    ASSERT_GE(linhas.size(), 5);
    for (const auto& l : linhas) {
        const QString texto = Win1252::decode(l.bytes);
        EXPECT_EQ(Descompacta_String(l.resultado), texto);
        // Our own stream: zlib at the default level (header 78 9C), same bytes once inflated.
        const QByteArray nosso = QByteArray::fromBase64(Compacta_String(texto).toLatin1());
        EXPECT_TRUE(nosso.startsWith("\x78\x9c"));
        EXPECT_EQ(inflar(nosso), l.bytes);
    }
}

// All our compressed lines are piped to python3, which decodes strict Base64, inflates and prints
// uppercase hex, one line each. Those are compared with the fixture's plain bytes. stderr is shown
// if Python fails.
TEST_F(Compactacao, PythonDescompactaOQueCompactamos) {
    const auto linhas = fixture('Z');
    QByteArray entrada;
    for (const auto& l : linhas) entrada += Compacta_String(Win1252::decode(l.bytes)).toLatin1() + '\n';
    QProcess py;
    py.start(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys,zlib,base64\n"
                        "for l in sys.stdin.read().splitlines():\n"
                        "    print(zlib.decompress(base64.b64decode(l, validate=True)).hex().upper())\n")});
    ASSERT_TRUE(py.waitForStarted()) << "python3 is needed by this test (scripts/setup installs it)";
    py.write(entrada);
    py.closeWriteChannel();
    ASSERT_TRUE(py.waitForFinished(60000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    const QList<QByteArray> saida = py.readAllStandardOutput().split('\n');
    ASSERT_GE(saida.size(), linhas.size());
    for (qsizetype i = 0; i < linhas.size(); ++i) EXPECT_EQ(QByteArray::fromHex(saida[i]), linhas[i].bytes);
}

TEST_F(Compactacao, TextoAcentuadoUsaOsBytesWindows1252) {
    const QByteArray cp1252 = Win1252::encode(kAcentuado);
    EXPECT_EQ(cp1252.size(), kAcentuado.size());
    EXPECT_TRUE(cp1252.contains('\x80'));  // the euro sign

    bool achouCifra = false, achouZ = false;
    for (const auto& l : lerFixture()) {
        if (l.bytes != cp1252) continue;
        if (l.tipo == 'C') {
            achouCifra = true;
            EXPECT_EQ(Criptografa_String(true, kAcentuado, l.semente, true), l.resultado);
            EXPECT_EQ(Criptografa_String(false, l.resultado, l.semente, true), kAcentuado);
        } else {
            achouZ = true;
            EXPECT_EQ(Descompacta_String(l.resultado), kAcentuado);
        }
    }
    EXPECT_TRUE(achouCifra && achouZ);
    EXPECT_EQ(inflar(QByteArray::fromBase64(Compacta_String(kAcentuado).toLatin1())), cp1252);
    // The result differs from qCompress of the UTF-8 text. qCompress adds its own length prefix,
    // and UTF-8 uses several bytes for the accented characters.
    EXPECT_NE(Compacta_String(kAcentuado), QString::fromLatin1(qCompress(kAcentuado.toUtf8()).toBase64()));
    // A character outside Windows-1252 goes as "?".
    EXPECT_EQ(Descompacta_String(Compacta_String(QStringLiteral("a\u4E2Db"))), QStringLiteral("a?b"));
}

TEST_F(Compactacao, CadaByteWindows1252ViraSeuCaractereEVolta) {
    QByteArray todos;
    for (int b = 0; b < 256; ++b) todos += static_cast<char>(b);
    todos += todos;  // a text longer than one pass of the table
    const QString texto = Win1252::decode(todos);
    ASSERT_EQ(texto.size(), todos.size());
    for (qsizetype i = 0; i < todos.size(); ++i)
        EXPECT_EQ(texto.at(i), Win1252::charOf(static_cast<unsigned char>(todos[i]))) << i;
    // Byte 0x80 becomes the euro sign U+20AC, while 0xE7 keeps the same code point, ç.
    EXPECT_EQ(texto.at(0x80), QChar(0x20AC));
    EXPECT_EQ(texto.at(0xE7), QChar(0xE7));
    EXPECT_EQ(Win1252::encode(texto), todos);
    EXPECT_TRUE(Win1252::decode(QByteArray()).isEmpty());
}

TEST_F(Compactacao, DescompactaFalhas) {
    const QString bom = Compacta_String(QString(300, QLatin1Char('x')) + kAcentuado);
    // Base64 broken into lines by other writers still reads.
    QString quebrado = bom;
    // A CRLF is put inside the Base64, at offset 8.
    quebrado.insert(8, QStringLiteral("\r\n"));
    EXPECT_EQ(Descompacta_String(quebrado), QString(300, QLatin1Char('x')) + kAcentuado);
    EXPECT_EQ(Descompacta_String(QString()), QString());

    const QString naoZlib = QString::fromLatin1(QByteArray("texto qualquer").toBase64());
    const QByteArray bruto = QByteArray::fromBase64(bom.toLatin1());
    const QString cortado = QString::fromLatin1(bruto.left(bruto.size() / 2).toBase64());
    // Characters that are not Base64, Base64 of text that is not a zlib stream, and a stream cut
    // in half must each throw.
    for (const QString& ruim : {QStringLiteral("não é base64!"), naoZlib, cortado})
        EXPECT_THROW(Descompacta_String(ruim), Exception) << ruim.toStdString();

    // Anything after the end of the stream is refused, a single byte or a second stream.
    for (const QByteArray& sobra : {QByteArray("x"), QByteArray(1, '\0'), bruto}) {
        // The complete stream followed by extra bytes.
        const QString comSobra = QString::fromLatin1((bruto + sobra).toBase64());
        try {
            Descompacta_String(comSobra);
            ADD_FAILURE() << "trailing junk accepted: " << sobra.size() << " bytes";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains("após o fim dos dados")) << e.Message().toStdString();
        }
    }
}

TEST_F(Compactacao, DescompactacaoParaNoLimiteDeTamanho) {
    // 16 MiB is the limit; a text just under it comes back whole.
    const QString grande(16 * 1024 * 1024 - 10, QLatin1Char('a'));
    EXPECT_EQ(Descompacta_String(Compacta_String(grande)).size(), grande.size());
    // A bomb: some 50 KB of Base64 that would inflate to 48 MiB stop with a clear error at the limit.
    const QByteArray zeros(48 * 1024 * 1024, 'b');
    // compressBound gives the largest output compress2 can need, so the buffer always fits.
    uLongf tamanho = compressBound(static_cast<uLong>(zeros.size()));
    QByteArray bomba(static_cast<qsizetype>(tamanho), Qt::Uninitialized);
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(bomba.data()), &tamanho,
                        reinterpret_cast<const Bytef*>(zeros.constData()), static_cast<uLong>(zeros.size()),
                        Z_DEFAULT_COMPRESSION),
              Z_OK);
    bomba.resize(static_cast<qsizetype>(tamanho));
    try {
        Descompacta_String(QString::fromLatin1(bomba.toBase64()));
        ADD_FAILURE() << "the bomb was inflated";
    } catch (const Exception& e) {
        // 16777216 is 16 * 1024 * 1024, the limit.
        EXPECT_TRUE(e.Message().contains("passa de 16777216 bytes")) << e.Message().toStdString();
    }
}

// A text counts as compressed when it starts with five '+'. Four are not enough, and neither is a
// leading space before them. "+++++" on its own counts.
TEST_F(Compactacao, IsStringCompactada) {
    struct Caso {
        const char* texto;
        bool compactada;
    } casos[] = {{"+++++eJwDAAAAAAE=", true}, {"+++++", true}, {"++++", false},
                 {"++++a+", false},           {"", false},     {" +++++x", false}};
    for (const auto& k : casos)
        EXPECT_EQ(Is_StringCompactada(QString::fromLatin1(k.texto)), k.compactada) << k.texto;
}
