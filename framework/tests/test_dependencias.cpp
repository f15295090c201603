// Dependencies point down: a subsystem folder includes only itself, the folders before it in the
// subsystem order and platform/; platform/ includes nothing of the subsystems; a folder's tests may
// also include testing/, and testing/ itself only the framework, the controls (its programs draw
// their boxes with them) and platform/.
// The engine stands apart from the widgets: a file of a subsystem folder outside its forms (<folder>/ui/)
// and its tests includes no header of a forms folder and no header of a Qt module but Core, Network
// and Xml, the modules the engine is built with (no Widgets, Gui or PrintSupport).
// The scan reads every header and source of the tree and lists each include that breaks a rule.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QStringList>

#include "testing/TestEnvironment.h"

namespace {

// From the bottom up: the screen is on top, and calls every folder below it. Payments sit above
// the fiscal folders because the complementary-information dialog and the cash diary read the
// NF-e models, the access key, the NFC-e configuration and the fiscal-printer register.
const QStringList kSubsistemas = {"framework",      "controls",  "masterdata", "products",        "tax",
                                  "documents",      "customers", "fiscal",     "consumer_fiscal", "payments",
                                  "transfer_screen"};

// Folders the scan reads; bench/ measures every subsystem and stands outside the order.
QStringList pastasVerificadas() {
    return kSubsistemas + QStringList{"platform", "testing"};
}

bool ehTeste(const QString& arquivo) {
    return arquivo.split(u'/').contains(QStringLiteral("tests"));
}

bool ehFormulario(const QString& arquivo) {
    return arquivo.split(u'/').contains(QStringLiteral("ui"));
}

// A file of the engine: in a subsystem folder, neither a form nor a test.
bool ehMotor(const QString& arquivo) {
    return kSubsistemas.contains(arquivo.section(u'/', 0, 0)) && !ehFormulario(arquivo) && !ehTeste(arquivo);
}

// The Qt module of a header as it is included ("QtWidgets" for <QWidget> or <QtWidgets/QWidget>),
// "" when it is none of Qt's.
QString moduloQt(const QString& incluido) {
    static const QString raiz = QLibraryInfo::path(QLibraryInfo::HeadersPath);
    if (incluido.contains(u'/')) {
        const QString modulo = incluido.section(u'/', 0, 0);
        return modulo.startsWith(QLatin1String("Qt")) && QFileInfo(raiz + u'/' + modulo).isDir() ? modulo
                                                                                                 : QString();
    }
    if (!incluido.startsWith(u'Q')) return QString();
    if (QFileInfo(raiz + u'/' + incluido).isDir()) return incluido;  // a whole module: <QtWidgets>
    // The modules the engine may use first: a name found in one of them is theirs.
    static const QStringList ordem = [] {
        QStringList m{QStringLiteral("QtCore"), QStringLiteral("QtNetwork"), QStringLiteral("QtXml")};
        for (const QString& d : QDir(raiz).entryList({QStringLiteral("Qt*")}, QDir::Dirs))
            if (!m.contains(d)) m << d;
        return m;
    }();
    for (const QString& modulo : ordem)
        if (QFileInfo::exists(raiz + u'/' + modulo + u'/' + incluido)) return modulo;
    return QString();
}

bool moduloDoMotor(const QString& modulo) {
    return modulo.isEmpty() || modulo == QLatin1String("QtCore") || modulo == QLatin1String("QtNetwork") ||
           modulo == QLatin1String("QtXml");
}

// Whether a file of `origem` (its top folder) may include a file of `destino`.
bool permitido(const QString& origem, bool teste, const QString& destino) {
    if (destino == origem || destino == QLatin1String("platform")) return true;
    if (destino == QLatin1String("testing")) return teste;
    if (!kSubsistemas.contains(destino)) return true;  // system and library headers
    if (origem == QLatin1String("platform")) return false;
    if (origem == QLatin1String("testing"))
        return destino == QLatin1String("framework") || destino == QLatin1String("controls");
    return kSubsistemas.indexOf(destino) < kSubsistemas.indexOf(origem);
}

// "" when `arquivo` (relative to the root) may include `incluido`, else the reason.
QString violacao(const QString& arquivo, const QString& incluido) {
    if (ehMotor(arquivo)) {
        if (!moduloDoMotor(moduloQt(incluido)))
            return QStringLiteral("%1 (motor) inclui %2 de %3").arg(arquivo, incluido, moduloQt(incluido));
        if (kSubsistemas.contains(incluido.section(u'/', 0, 0)) && ehFormulario(incluido))
            return QStringLiteral("%1 (motor) inclui o formulário %2").arg(arquivo, incluido);
    }
    const QString origem = arquivo.section(u'/', 0, 0);
    const QString destino = incluido.section(u'/', 0, 0);
    if (!incluido.contains(u'/') || permitido(origem, ehTeste(arquivo), destino)) return QString();
    return QStringLiteral("%1 inclui %2").arg(arquivo, incluido);
}

QStringList violacoesDoArquivo(const QString& raiz, const QString& arquivo) {
    static const QRegularExpression include(QStringLiteral(R"(^[ \t]*#[ \t]*include[ \t]*["<]([^">]+)[">])"),
                                            QRegularExpression::MultilineOption);
    QFile f(raiz + u'/' + arquivo);
    if (!f.open(QIODevice::ReadOnly)) return {arquivo + QStringLiteral(": não foi possível ler")};
    const QString texto = QString::fromLatin1(f.readAll());
    QStringList encontradas;
    for (auto it = include.globalMatch(texto); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString v = violacao(arquivo, m.captured(1));
        if (!v.isEmpty())
            encontradas
                << QStringLiteral("%1 (linha %2)").arg(v).arg(texto.left(m.capturedStart()).count(u'\n') + 1);
    }
    return encontradas;
}

TEST(Dependencias, RegraPorPasta) {
    const struct {
        const char* arquivo;
        const char* incluido;
        bool aceito;
    } casos[] = {
        {"masterdata/uClass_CFOP.cpp", "framework/uClass_Base.h", true},
        {"masterdata/uClass_CFOP.cpp", "QString", true},
        {"masterdata/uClass_CFOP.cpp", "QtCore/QDate", true},
        {"masterdata/uAPIviacep.cpp", "QNetworkAccessManager", true},
        {"fiscal/uClass_NSU.cpp", "QDomDocument", true},
        {"masterdata/uClass_CFOP.cpp", "QWidget", false},
        {"masterdata/uClass_CFOP.cpp", "QtWidgets/QWidget", false},
        {"masterdata/uClass_CFOP.h", "QtWidgets", false},
        {"masterdata/uClass_CFOP.cpp", "QPrinter", false},
        {"masterdata/uClass_CFOP.cpp", "QColor", false},
        {"masterdata/uClass_CFOP.cpp", "controls/ui/CurrencyEdit.h", false},
        {"masterdata/uClass_CFOP.cpp", "controls/uMensagemQD.h", true},
        {"products/RegrasFormLote.cpp", "products/ui/uClass_FormLote.h", false},
        {"products/ui/uClass_FormLote.cpp", "products/RegrasFormLote.h", true},
        {"products/ui/uClass_FormLote.cpp", "QDialog", true},
        {"products/ui/uClass_FormLote.cpp", "controls/ui/CurrencyEdit.h", true},
        {"products/ui/uClass_FormLote.cpp", "documents/uClass_Venda.h", false},
        {"products/tests/test_form_lote.cpp", "QTreeWidget", true},
        {"controls/uMensagemQD.cpp", "QLabel", false},
        {"controls/ui/CurrencyEdit.cpp", "QLineEdit", true},
        {"masterdata/uClass_CFOP.cpp", "masterdata/RegistrosNota.h", true},
        {"masterdata/uClass_CFOP.cpp", "platform/host/dk_cmyf.h", true},
        {"masterdata/uClass_CFOP.cpp", "documents/uClass_Venda.h", false},
        {"masterdata/uClass_CFOP.cpp", "fiscal/uClass_NFeComplementar.h", false},
        {"products/uClass_Lote.cpp", "consumer_fiscal/uClass_NFCeConfig.h", false},
        {"payments/uDesdobraAux.cpp", "customers/uClass_Cliente.h", true},
        {"payments/ui/uDesdobraAux_transp.cpp", "consumer_fiscal/uClass_NFCeConfig.h", true},
        {"fiscal/LancamentoInfoComplNota.cpp", "documents/ListaItens.h", true},
        {"fiscal/LancamentoInfoComplNota.cpp", "payments/uClass_ContasReceber.h", false},
        {"payments/LancamentoCaixaNota.cpp", "transfer_screen/ServicosLancamento.h", false},
        {"payments/tests/test_tela_venda.cpp", "transfer_screen/ui/mrq415.h", false},
        {"transfer_screen/ui/mrq415_processar.cpp", "consumer_fiscal/uClass_NFCeConfig.h", true},
        {"transfer_screen/ProcessamentoNota.cpp", "payments/uClass_Diario.h", true},
        {"transfer_screen/tests/test_tela_venda.cpp", "payments/tests/ParceirosTeste.h", true},
        {"framework/UtilDLL.cpp", "controls/ui/UtilForm.h", false},
        {"framework/UtilDLL.cpp", "testing/TestEnvironment.h", false},
        {"framework/tests/test_UtilDLL.cpp", "testing/TestEnvironment.h", true},
        {"masterdata/tests/test_CFOP.cpp", "documents/uClass_Venda.h", false},
        {"documents/tests/fixtures/x.h", "transfer_screen/TFMRQ415.h", false},
        {"platform/partners/QuorPesqClientes.cpp", "customers/uClass_View_Clientes.h", false},
        {"platform/host/dk_cmyf.cpp", "platform/codec/Win1252.h", true},
        {"platform/host/tests/test_dk_cmyf.cpp", "framework/PoliticaCaixas.h", false},
        {"platform/host/tests/test_dk_cmyf.cpp", "testing/TestEnvironment.h", true},
        {"testing/CaixasFixture.h", "framework/PoliticaCaixas.h", true},
        {"testing/CaixasFixture.h", "documents/uClass_Venda.h", false},
        {"testing/test_main.cpp", "controls/ui/ApresentadorQt.h", true},
        {"testing/test_main.cpp", "QApplication", true},
        {"documents/uClass_Venda.cpp", "QThread", true},
        {"documents/uClass_Venda.cpp", "gtest/gtest.h", true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(violacao(c.arquivo, c.incluido).isEmpty(), c.aceito) << c.arquivo << " -> " << c.incluido;
}

TEST(Dependencias, NenhumaPastaIncluiUmaAcimaDela) {
    const QString raiz = QDir(mrqtest::sourceDir()).absolutePath();
    QStringList violacoes;
    int lidos = 0;
    for (const QString& pasta : pastasVerificadas()) {
        QDirIterator it(raiz + u'/' + pasta, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            violacoes << violacoesDoArquivo(raiz, QDir(raiz).relativeFilePath(it.next()));
            ++lidos;
        }
    }
    EXPECT_GT(lidos, 100) << "fontes não encontradas em " << raiz.toStdString();
    EXPECT_TRUE(violacoes.isEmpty()) << violacoes.join(u'\n').toStdString();
}

// The architecture text a newcomer reads lists the folders in the order the build enforces.
TEST(Dependencias, AArquiteturaListaAsPastasNaOrdem) {
    QFile texto(mrqtest::sourceDir() + QStringLiteral("/docs/architecture.md"));
    ASSERT_TRUE(texto.open(QIODevice::ReadOnly)) << texto.fileName().toStdString();
    QStringList pastas;
    static const QRegularExpression linha(QStringLiteral("^\\| `([a-z_]+)/` \\|"));
    for (const QString& l : QString::fromUtf8(texto.readAll()).split(u'\n'))
        if (const QRegularExpressionMatch m = linha.match(l); m.hasMatch()) pastas << m.captured(1);
    EXPECT_EQ(pastas, kSubsistemas);
}

}  // namespace
