#pragma once
// What the print tests share: a transfer report of several pages (header on every page, detail
// lines, page breaks, totals in bold, a condensed note), a printer catalogue of their own, the
// reference files kept beside the tests, and the programs of poppler that turn a PDF file into
// text and pictures.

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <map>
#include <vector>

#include "controls/ui/DKPrinter.h"
#include "controls/ui/ImpressorasSistema.h"
#include "framework/ParametrosHost.h"
#include "platform/codec/Win1252.h"
#include "testing/TestEnvironment.h"

namespace relteste {

struct Item {
    int codigo;
    QString descricao;
    int quantidade;
    qint64 centavos;  // unit value
};

inline std::vector<Item> itens(int n) {
    static const QStringList nomes = {
        QStringLiteral("DIPIRONA SÓDICA 500MG 10 COMP"),   QStringLiteral("AÇÚCAR LIGHT UNIÃO 500G"),
        QStringLiteral("PÃO DE QUEIJO CONGELADO 400G"),    QStringLiteral("PARACETAMOL 750MG 20 COMP"),
        QStringLiteral("ÁGUA OXIGENADA 10 VOLUMES 100ML"), QStringLiteral("SABONETE ERVA-DOCE 90G"),
        QStringLiteral("VITAMINA C EFERVESCENTE 1G"),      QStringLiteral("PROTETOR SOLAR FPS 50 120ML"),
        QStringLiteral("ALGODÃO HIDRÓFILO 50G"),           QStringLiteral("ESCOVA DENTAL MACIA"),
        QStringLiteral("SORO FISIOLÓGICO 0,9% 250ML"),     QStringLiteral("FRALDA GERIÁTRICA M C/8"),
    };
    std::vector<Item> r;
    for (int i = 0; i < n; ++i)
        r.push_back({1000 + i * 7, nomes[i % nomes.size()], 1 + (i * 5) % 12, 199 + (i * 1237) % 9000});
    return r;
}

inline QString dinheiro(qint64 centavos) {
    QString inteiro = QString::number(centavos / 100);
    for (qsizetype p = inteiro.size() - 3; p > 0; p -= 3) inteiro.insert(p, QLatin1Char('.'));
    return inteiro + QLatin1Char(',') + QStringLiteral("%1").arg(centavos % 100, 2, 10, QLatin1Char('0'));
}

inline void escreverDireita(TDKPrinter& p, int colunaFinal, int linha, const QString& texto) {
    p.Escrever(static_cast<std::uint8_t>(colunaFinal - texto.size() + 1), static_cast<std::uint8_t>(linha),
               texto);
}

// Header of a page; gives the first line of detail.
inline int cabecalho(TDKPrinter& p, int pagina) {
    p.FonteRapida = TFonte{TTipoFonte::Negrita};
    p.Escrever(1, 1, QStringLiteral("FARMÁCIA MODELO LTDA - FILIAL 001"));
    p.FonteRapida = TFonte{};
    p.Escrever(68, 1, QStringLiteral("Página: ") + QStringLiteral("%1").arg(pagina, 2, 10, QLatin1Char('0')));
    p.FonteRapida = TFonte{TTipoFonte::Negrita, TTipoFonte::Italica};
    p.Escrever(20, 2, QStringLiteral("RELAÇÃO DE TRANSFERÊNCIA DE MERCADORIAS"));
    p.FonteRapida = TFonte{};
    p.Escrever(1, 3, QStringLiteral("Emissão: 15/03/2025 10:30   Destino: FILIAL 002 - SÃO JOSÉ"));
    p.FonteRapida = TFonte{TTipoFonte::Sublinhado};
    p.Escrever(1, 4, QStringLiteral("Código"));
    p.Escrever(9, 4, QStringLiteral("Descrição"));
    p.Escrever(50, 4, QStringLiteral("Qtde"));
    p.Escrever(59, 4, QStringLiteral("Unitário"));
    p.Escrever(74, 4, QStringLiteral("Total"));
    p.FonteRapida = TFonte{};
    p.Escrever(1, 5, QString(78, QLatin1Char('-')));
    return 6;
}

// A transfer report of the items on pages of at most `linhasUteis` lines.
inline void gerar(TDKPrinter& p, const std::vector<Item>& lista, int linhasUteis) {
    p.Iniciar();
    int pagina = 1;
    int linha = cabecalho(p, pagina);
    qint64 total = 0;
    int quantidade = 0;
    for (const Item& it : lista) {
        if (linha > linhasUteis) {
            p.Escrever(60, linha, QStringLiteral("continua..."));
            p.Nova_Pagina();
            linha = cabecalho(p, ++pagina);
        }
        const qint64 valor = it.centavos * it.quantidade;
        escreverDireita(p, 6, linha, QString::number(it.codigo));
        p.Escrever(9, static_cast<std::uint8_t>(linha), it.descricao);
        escreverDireita(p, 53, linha, QString::number(it.quantidade));
        escreverDireita(p, 66, linha, dinheiro(it.centavos));
        escreverDireita(p, 78, linha, dinheiro(valor));
        total += valor;
        quantidade += it.quantidade;
        ++linha;
    }
    p.Escrever(1, static_cast<std::uint8_t>(linha), QString(78, QLatin1Char('=')));
    p.FonteRapida = TFonte{TTipoFonte::Negrita};
    p.Escrever(9, static_cast<std::uint8_t>(linha + 1),
               QStringLiteral("TOTAL GERAL (") + QString::number(lista.size()) + QStringLiteral(" itens)"));
    escreverDireita(p, 53, linha + 1, QString::number(quantidade));
    escreverDireita(p, 78, linha + 1, dinheiro(total));
    p.FonteRapida = TFonte{TTipoFonte::Comprimido};
    p.Escrever(
        1, static_cast<std::uint8_t>(linha + 3),
        QStringLiteral("Mercadorias conferidas e recebidas em perfeito estado. Assinatura do responsável."));
    p.FonteRapida = TFonte{};
}

// A printer catalogue that tests fill: names, default, geometry of each (or a failure).
class Catalogo : public TCatalogoImpressoras {
public:
    QStringList nomes;
    QString padrao;
    std::map<QString, TGeometriaImpressora> geometrias;
    bool falhaGeometria = false;

    QStringList Impressoras() const override { return nomes; }
    QString Padrao() const override { return padrao; }
    QString Porta(const QString& nome) const override { return QStringLiteral("porta:") + nome; }
    TGeometriaImpressora Geometria(const QString& nome) const override {
        if (falhaGeometria || !geometrias.count(nome)) throw Exception(QStringLiteral("sem geometria"));
        return geometrias.at(nome);
    }
};

inline TGeometriaImpressora folha(double larguraPol, double alturaPol, double dpi) {
    TGeometriaImpressora g;
    g.larguraFisica = larguraPol * dpi;
    g.alturaFisica = alturaPol * dpi;
    g.resolucaoX = g.resolucaoY = dpi;
    g.offsetX = g.offsetY = 0.25 * dpi;
    g.larguraImpressao = static_cast<int>((larguraPol - 0.5) * dpi);
    g.alturaImpressao = static_cast<int>((alturaPol - 0.5) * dpi);
    return g;
}

// Keeps the test away from the machine's own CUPS server: its queues are not the test's. Call it
// before the first printer is asked for.
inline void semCupsDoSistema() {
    qputenv("CUPS_SERVER", "/nonexistent/mrq415-cups.sock");
    cupsSetServer("/nonexistent/mrq415-cups.sock");
}

// What every print test starts from: no CUPS queue of the machine, the desk's own printer
// catalogue, and a user who may print and save reports.
inline void prepararImpressao() {
    semCupsDoSistema();
    ImpressorasSistema::SetCatalogo(nullptr);
    ParametrosHost::Definir(ParametroHost::ImpressaoBloqueada, QStringLiteral("0"));
    ParametrosHost::Definir(ParametroHost::GravacaoBloqueada, QStringLiteral("0"));
}

// ---- files beside the tests ----

inline QString dados(const QString& nome) {
    return QDir(mrqtest::sourceDir()).filePath(QStringLiteral("controls/tests/dados/") + nome);
}

// Set MRQ415_ATUALIZAR_REFERENCIAS=1 to write the reference files from this run (then look at
// them before committing them).
inline bool atualizarReferencias() {
    return qEnvironmentVariableIntValue("MRQ415_ATUALIZAR_REFERENCIAS") == 1;
}

inline QByteArray lerArquivo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void gravarArquivo(const QString& caminho, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(caminho).path());
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << caminho.toStdString();
    f.write(bytes);
}

// The bytes compared with the reference file at that path (written instead when asked to).
inline void compararComArquivo(const QByteArray& obtido, const QString& caminho) {
    const QString nome = QFileInfo(caminho).fileName();
    if (atualizarReferencias()) {
        gravarArquivo(caminho, obtido);
        return;
    }
    const QByteArray esperado = lerArquivo(caminho);
    ASSERT_FALSE(esperado.isEmpty()) << "missing reference " << caminho.toStdString();
    if (obtido == esperado) return;
    qsizetype i = 0;
    while (i < obtido.size() && i < esperado.size() && obtido[i] == esperado[i]) ++i;
    ADD_FAILURE() << nome.toStdString() << " differs from its reference at byte " << i << ": got "
                  << obtido.mid(std::max<qsizetype>(0, i - 20), 40).toHex(' ').toStdString() << ", expected "
                  << esperado.mid(std::max<qsizetype>(0, i - 20), 40).toHex(' ').toStdString();
}

// The same with a reference file beside these tests.
inline void compararComReferencia(const QByteArray& obtido, const QString& nome) {
    compararComArquivo(obtido, dados(nome));
}

// ---- poppler ----

inline QString executar(const QString& programa, const QStringList& argumentos) {
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << programa.toStdString() << " failed: " << p.readAllStandardError().toStdString()
                      << " (is poppler-utils installed? run scripts/setup)";
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline int paginasPDF(const QString& pdf) {
    for (const QString& l : executar(QStringLiteral("pdfinfo"), {pdf}).split(QLatin1Char('\n')))
        if (l.startsWith(QStringLiteral("Pages:"))) return l.mid(6).trimmed().toInt();
    return -1;
}

inline QString infoPDF(const QString& pdf, const QString& campo) {
    for (const QString& l : executar(QStringLiteral("pdfinfo"), {pdf}).split(QLatin1Char('\n')))
        if (l.startsWith(campo + QLatin1Char(':'))) return l.mid(campo.size() + 1).trimmed();
    return QString();
}

inline QString textoPDF(const QString& pdf) {
    return executar(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// Every page of the PDF as a picture at `dpi`.
inline QList<QImage> paginasComoImagens(const QString& pdf, const QString& pasta, int dpi) {
    const QString prefixo = QDir(pasta).filePath(QStringLiteral("pagina"));
    executar(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                          QStringLiteral("-png"), pdf, prefixo});
    QList<QImage> r;
    QStringList arquivos = QDir(pasta).entryList({QStringLiteral("pagina-*.png")}, QDir::Files, QDir::Name);
    for (const QString& a : arquivos)
        r << QImage(QDir(pasta).filePath(a)).convertToFormat(QImage::Format_RGB32);
    return r;
}

// Share of pixels whose colour differs by more than a quarter of the scale on some channel.
inline double diferenca(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return 1.0;
    qint64 diferentes = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d =
                std::max({std::abs(qRed(la[x]) - qRed(lb[x])), std::abs(qGreen(la[x]) - qGreen(lb[x])),
                          std::abs(qBlue(la[x]) - qBlue(lb[x]))});
            if (d > 64) ++diferentes;
        }
    }
    return double(diferentes) / (double(a.width()) * a.height());
}

inline QString pastaGaleria() {
    const QByteArray build = qgetenv("MRQ415_BUILD_DIR");
    const QString pasta = QDir(build.isEmpty() ? QDir::currentPath() : QString::fromLocal8Bit(build))
                              .filePath(QStringLiteral("gallery"));
    QDir().mkpath(pasta);
    return pasta;
}

}  // namespace relteste
