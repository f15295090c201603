// Dependencies point down: a subsystem folder includes only itself, the folders before it in the
// subsystem order and platform/; platform/ includes nothing of the subsystems; a folder's tests may
// also include testing/, and testing/ itself only the framework and platform/. The scan reads every
// header and source of the tree and lists each include that breaks the rule.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include "testing/TestEnvironment.h"

namespace {

const QStringList kSubsistemas = {
    "framework",       "controls", "masterdata",      "products",  "tax",     "documents",
    "transfer_screen", "fiscal",   "consumer_fiscal", "customers", "payments"};

// Folders the scan reads; bench/ measures every subsystem and stands outside the order.
QStringList pastasVerificadas() {
    return kSubsistemas + QStringList{"platform", "testing"};
}

bool ehTeste(const QString& arquivo) {
    return arquivo.split(u'/').contains(QStringLiteral("tests"));
}

// Whether a file of `origem` (its top folder) may include a file of `destino`.
bool permitido(const QString& origem, bool teste, const QString& destino) {
    if (destino == origem || destino == QLatin1String("platform")) return true;
    if (destino == QLatin1String("testing")) return teste;
    if (!kSubsistemas.contains(destino)) return true;  // system and library headers
    if (origem == QLatin1String("platform")) return false;
    if (origem == QLatin1String("testing")) return destino == QLatin1String("framework");
    return kSubsistemas.indexOf(destino) < kSubsistemas.indexOf(origem);
}

// "" when `arquivo` (relative to the root) may include `incluido`, else the reason.
QString violacao(const QString& arquivo, const QString& incluido) {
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
        {"masterdata/uClass_CFOP.cpp", "masterdata/RegistrosNota.h", true},
        {"masterdata/uClass_CFOP.cpp", "platform/host/dk_cmyf.h", true},
        {"masterdata/uClass_CFOP.cpp", "documents/uClass_Venda.h", false},
        {"masterdata/uClass_CFOP.cpp", "fiscal/uClass_NFeComplementar.h", false},
        {"products/uClass_Lote.cpp", "consumer_fiscal/uClass_NFCeConfig.h", false},
        {"payments/uDesdobraAux.cpp", "customers/uClass_Cliente.h", true},
        {"framework/UtilDLL.cpp", "controls/UtilForm.h", false},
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

}  // namespace
