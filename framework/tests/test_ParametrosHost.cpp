// Host parameters by name: how a value reads as a number and as a switch; and the rules that keep
// the tree honest: no host parameter is read by its bare number outside the named header, and no
// code but the transaction guard begins or ends a transaction.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include "framework/ParametrosHost.h"
#include "testing/TestEnvironment.h"

namespace {

TEST(ParametrosHost, ValuesReadAsNumbersAndSwitches) {
    struct Caso {
        const char* valor;
        int inteiro;
        bool ligado;
    } casos[] = {{"1", 1, true},
                 {" 1", 1, false},
                 {"1 ", 1, false},
                 {"0", 0, false},
                 {"", 0, false},
                 {" 12 ", 12, false},
                 {"7a", 0, false},
                 {"-3", -3, false},
                 {"007", 7, false},
                 {"+5", 5, false},
                 {"123456789", 123456789, false},
                 {"2147483647", 2147483647, false},
                 {"2147483648", 0, false},
                 {"1 2", 0, false}};
    for (const auto& c : casos) {
        ParametrosHost::Definir(ParametroHost::SerieNaChave, c.valor);
        EXPECT_EQ(ParametrosHost::Texto(ParametroHost::SerieNaChave).toStdString(), c.valor);
        EXPECT_EQ(ParametrosHost::Inteiro(ParametroHost::SerieNaChave), c.inteiro) << c.valor;
        EXPECT_EQ(ParametrosHost::Ligado(ParametroHost::SerieNaChave), c.ligado) << c.valor;
        EXPECT_EQ(ParametrosHost::SerieNaChave(), c.ligado) << c.valor;
    }
    ParametrosHost::Definir(ParametroHost::SerieNaChave, QString());

    ParametrosHost::Definir(ParametroHost::FilialLogada, " 7");
    ParametrosHost::Definir(ParametroHost::FilialFisica, "12");
    ParametrosHost::Definir(ParametroHost::UsuarioLogado, "JOSÉ");
    EXPECT_EQ(ParametrosHost::FilialLogada(), 7);
    EXPECT_EQ(ParametrosHost::FilialFisica(), 12);
    EXPECT_EQ(ParametrosHost::UsuarioLogado().toStdString(), "JOSÉ");
    const QString longo(400, u'x');
    ParametrosHost::Definir(ParametroHost::TabelaUF, longo);
    EXPECT_EQ(ParametrosHost::TextoLongo(ParametroHost::TabelaUF), longo);
    // The seven printer slots follow each other.
    EXPECT_EQ(ParametrosHost::AliquotaEcf(0), ParametroHost::AliquotaEcf07);
    EXPECT_EQ(ParametrosHost::AliquotaEcf(6), ParametroHost::AliquotaEcf27);
}

// ---- rules over the source tree ----------------------------------------------------------------

struct Regra {
    const char* nome;
    QRegularExpression chamada;
    QStringList permitidos;  // files (relative to the root) allowed to make the call
};

const Regra& regraParametros() {
    // A host parameter read or set by its bare number.
    static const Regra r{
        "parameter by number",
        QRegularExpression(QStringLiteral(
            R"(\b(Get_Parametrizacao|Get_ParametrizacaoPChar|processoDiferenciadoEstado|Host_SetParametro)\s*\(\s*\d)")),
        {QStringLiteral("framework/ParametrosHost.cpp")}};
    return r;
}

const Regra& regraTransacao() {
    // Transactions are begun and ended by the guard alone.
    static const Regra r{"transaction outside the guard",
                         QRegularExpression(QStringLiteral(R"(\bIniciar_Transacao\s*\()")),
                         {QStringLiteral("framework/TransacaoHost.cpp")}};
    return r;
}

// "line: text" of every line of `texto` that breaks the rule.
QStringList violacoes(const Regra& regra, const QString& texto) {
    QStringList achadas;
    const QStringList linhas = texto.split(u'\n');
    for (qsizetype i = 0; i < linhas.size(); ++i)
        if (regra.chamada.match(linhas[i]).hasMatch())
            achadas << QString::number(i + 1) + QStringLiteral(": ") + linhas[i].trimmed();
    return achadas;
}

// The module's sources. The host library and the other stand-ins under platform/ are the host's
// own side: they keep the parameters and the transaction by number and are not looked at.
QStringList fontesDoModulo() {
    const QDir raiz(mrqtest::sourceDir());
    QStringList arquivos;
    QDirIterator it(raiz.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relativo = raiz.relativeFilePath(it.next());
        const QString topo = relativo.section(u'/', 0, 0);
        if (topo == u"platform" || topo.startsWith(u'.') || topo.startsWith(QLatin1String("build"))) continue;
        arquivos << relativo;
    }
    return arquivos;
}

QStringList violacoesNaArvore(const Regra& regra) {
    QStringList achadas;
    for (const QString& relativo : fontesDoModulo()) {
        if (regra.permitidos.contains(relativo)) continue;
        QFile f(QDir(mrqtest::sourceDir()).filePath(relativo));
        if (!f.open(QIODevice::ReadOnly)) {
            achadas << relativo + QStringLiteral(": unreadable");
            continue;
        }
        for (const QString& v : violacoes(regra, QString::fromUtf8(f.readAll())))
            achadas << relativo + QStringLiteral(":") + v;
    }
    return achadas;
}

TEST(RegrasDoFonte, TheRulesCatchWhatTheyForbid) {
    // Names apart from their parentheses, so that this file does not break the rules itself.
    const QString le = QStringLiteral("Get_Parametrizacao"),
                  estado = QStringLiteral("processoDiferenciadoEstado"),
                  define = QStringLiteral("Host_SetParametro"), abre = QStringLiteral("Iniciar_Transacao");
    const QStringList linhas = {
        QStringLiteral("a = 1;"),
        "  const bool s = " + le + "(198) == \"1\";",
        "x = " + estado + " (24);",
        le + "PChar( 216);",
        define + "(90, \"7\");",
        abre + "(status.isEmpty() ? 1 : 2);",
        QStringLiteral("ParametrosHost::Texto(ParametroHost::FilialFisica);"),
        define + "(static_cast<int>(p), valor);",
    };
    const QString texto = linhas.join(u'\n');
    EXPECT_EQ(violacoes(regraParametros(), texto).join(u'|').toStdString(),
              ("2: " + linhas[1].trimmed() + "|3: " + linhas[2] + "|4: " + linhas[3] + "|5: " + linhas[4])
                  .toStdString());
    EXPECT_EQ(violacoes(regraTransacao(), texto).join(u'|').toStdString(), ("6: " + linhas[5]).toStdString());
    const QStringList fontes = fontesDoModulo();
    EXPECT_TRUE(fontes.contains("framework/tests/test_ParametrosHost.cpp")) << "the walk must see the tests";
    EXPECT_TRUE(fontes.contains("bench/estoque/main.cpp"));
    EXPECT_FALSE(fontes.contains("platform/host/dk_cmyf.cpp"));
}

TEST(RegrasDoFonte, NoHostParameterIsReadByNumberOutsideItsHeader) {
    const QStringList achadas = violacoesNaArvore(regraParametros());
    EXPECT_TRUE(achadas.isEmpty()) << "use framework/ParametrosHost.h:\n"
                                   << achadas.join(u'\n').toStdString();
}

TEST(RegrasDoFonte, OnlyTheGuardBeginsOrEndsATransaction) {
    const QStringList achadas = violacoesNaArvore(regraTransacao());
    EXPECT_TRUE(achadas.isEmpty()) << "use framework/TransacaoHost.h:\n" << achadas.join(u'\n').toStdString();
}

}  // namespace
