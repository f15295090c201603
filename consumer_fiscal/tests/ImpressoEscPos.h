#pragma once
// Reading back what the printing library sent to a thermal printer: its ESC/POS bytes decoded to
// lines and QR codes, the files it answered, and a copy of its picture in build/gallery/.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStringList>

#include "consumer_fiscal/uClass_IMP.h"
#include "fiscal/UtilNFe.h"
#include "framework/ParametrosHost.h"
#include "platform/codec/Win1252.h"
#include "testing/TestEnvironment.h"

namespace impressoteste {

struct Impresso {
    QStringList linhas;
    QStringList qrcodes;
    int cortes = 0;
    QString erro;
};

// Knows the commands the printing library sends (initialise, code page, alignment, emphasis, size,
// QR code, feed, cut); anything else is an error, so that a stray byte shows.
inline Impresso decodificar(const QByteArray& b) {
    Impresso r;
    QByteArray linha;
    qsizetype i = 0;
    const auto falta = [&](qsizetype n) { return i + n > b.size(); };
    while (i < b.size() && r.erro.isEmpty()) {
        const char c = b[i];
        if (c == 0x1B) {
            if (falta(2)) break;
            const char cmd = b[i + 1];
            if (cmd == '@') {
                i += 2;
            } else if (cmd == 't' || cmd == 'a' || cmd == 'E' || cmd == 'd') {
                if (cmd == 't' && b[i + 2] != 16) r.erro = "página de código não é a WPC1252";
                i += 3;
            } else {
                r.erro = QString("ESC %1 desconhecido").arg(int(cmd));
            }
        } else if (c == 0x1D) {
            if (falta(2)) break;
            const char cmd = b[i + 1];
            if (cmd == '!') {
                i += 3;
            } else if (cmd == 'V') {
                ++r.cortes;
                i += b[i + 2] == 66 ? 4 : 3;
            } else if (cmd == '(' && b[i + 2] == 'k') {
                const int n =
                    static_cast<unsigned char>(b[i + 3]) | (static_cast<unsigned char>(b[i + 4]) << 8);
                const QByteArray dados = b.mid(i + 5, n);
                if (dados.size() >= 3 && dados[1] == 'P') r.qrcodes << Win1252::decode(dados.mid(3));
                i += 5 + n;
            } else {
                r.erro = QString("GS %1 desconhecido").arg(int(cmd));
            }
        } else if (c == '\n') {
            r.linhas << Win1252::decode(linha);
            linha.clear();
            ++i;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            r.erro = QString("byte de controle %1").arg(int(c));
        } else {
            linha += c;
            ++i;
        }
    }
    if (!linha.isEmpty()) r.erro = "texto sem fim de linha: " + Win1252::decode(linha);
    return r;
}

// The expected texts appear in this order on the paper; a text the printer broke over two lines
// (at a blank) still counts.
inline void emOrdem(const QStringList& linhas, const QStringList& esperadas) {
    const QString papel = linhas.join(QLatin1Char(' '));
    qsizetype k = 0;
    for (const QString& e : esperadas) {
        const qsizetype achado = papel.indexOf(e, k);
        ASSERT_GE(achado, 0) << "faltou, nesta ordem: " << e.toStdString() << "\n"
                             << linhas.join("\n").toStdString();
        k = achado + e.size();
    }
}

// The QR codes an outside reader finds in a picture, one a line. Only QR codes are looked for: the
// reader's linear symbologies now and then take a row of printed text for a Codabar code.
inline QString zbar(const QString& arquivo) {
    QProcess p;
    p.start("zbarimg", {"--raw", "-q", "-Sdisable", "-Sqrcode.enable", arquivo});
    if (!p.waitForFinished(60000)) return "<zbarimg não terminou>";
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The terminal's thermal printer `impressora` through printing library 1 on a file port: the library
// in the program folder without settings of its own, the port file `arquivo` there, emptied; its
// path in `porta`.
inline void impressoraEmArquivo(const QString& arquivo, const QString& impressora, QString& porta) {
    const QDir pasta(mrqtest::programFolder());
    const QString destino = pasta.filePath("QuorIMP001.so");
    if (!QFile::exists(destino)) {
        ASSERT_TRUE(
            QFile::copy(qEnvironmentVariable("MRQ415_BUILD_DIR") + "/program/QuorIMP001.so", destino));
    }
    QFile::remove(pasta.filePath("QuorIMP001.cfg"));
    porta = pasta.filePath(arquivo);
    QFile::remove(porta);
    for (ParametroHost p :
         {ParametroHost::EnderecoImpressoraTermica, ParametroHost::TraceImpressoraTermica,
          ParametroHost::HandleBibliotecaImpressora, ParametroHost::BibliotecaImpressoraDoHost})
        ParametrosHost::Definir(p, QString());
    ParametrosHost::Definir(ParametroHost::ImpressoraTermica, impressora);
    ParametrosHost::Definir(ParametroHost::BibliotecaImpressoraTermica, "1");
    ParametrosHost::Definir(ParametroHost::PortaImpressoraTermica, "arquivo:" + porta);
}

inline QString valorResposta(const QString& nome) {
    QStringList lista;
    Split_RetornoComando(UltimaRespostaIMP(), lista);
    return Get_ValorComando(nome, lista);
}

inline void galeria(const QString& png, const QString& nome) {
    const QString pasta = QDir(qEnvironmentVariable("MRQ415_BUILD_DIR")).filePath("gallery");
    QDir().mkpath(pasta);
    QFile::remove(QDir(pasta).filePath(nome));
    EXPECT_TRUE(QFile::copy(png, QDir(pasta).filePath(nome)));
}

// Where a picture of the paper has ink outside the 72 mm the printer prints on (4 mm each side at
// 203 dpi): "" when nowhere, else the first row and column.
inline QString foraDasMargens(const QString& png) {
    const QImage imagem(png);
    if (imagem.isNull()) return QStringLiteral("sem imagem: ") + png;
    const int margem = static_cast<int>(4.0 / 25.4 * 203.0);  // the dots before the first printed one
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < margem; ++x)
            for (int coluna : {x, imagem.width() - 1 - x})
                if (qGray(imagem.pixel(coluna, y)) < 250)
                    return QStringLiteral("linha %1, coluna %2 de %3").arg(y).arg(coluna).arg(imagem.width());
    return QString();
}

inline QByteArray lerBytes(const QString& arquivo) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace impressoteste
