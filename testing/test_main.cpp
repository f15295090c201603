// Entry of every test program: a widget application on the offscreen platform (the programs of
// forms, MRQ415_TESTES_DE_TELA) or a core application (the engine's, which link no widgets), then
// GoogleTest.
// --test_file=<file> runs only the cases written in that file of the folder's program;
// --part=<k>/<n> with --test_file runs the k-th of n parts of that file (testing/Percurso.h);
// --check_test_files=<file>,... checks that every case belongs to one of them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#ifdef MRQ415_TESTES_DE_TELA
#include <QApplication>

#include "controls/ui/ApresentadorQt.h"
#else
#include <QCoreApplication>
#endif
#include "framework/PoliticaCaixas.h"
#include "framework/TransacaoHost.h"
#include "testing/Percurso.h"

namespace {
// Every test starts with no scripted answers and an empty transcript.
class RoteiroLimpo : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        PoliticaCaixas::LimparRoteiro();
        PoliticaCaixas::LimparTranscricao();
    }
};

// Every test ends with no transaction left open, whatever it asserted: the next one's set-up runs
// on a connection of its own and would wait for the locks the open transaction holds.
class TransacaoEncerrada : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        try {
            Desfazer_TransacaoAberta();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Falha ao desfazer a transação aberta: %s\n", e.what());
        }
    }
};
// The name of the file a case is written in, without folder and extension.
std::string ArquivoDoCaso(const ::testing::TestInfo& caso) {
    return QFileInfo(QString::fromUtf8(caso.file())).completeBaseName().toStdString();
}

template <class F>
void ParaCadaCaso(F&& f) {
    const auto* unidade = ::testing::UnitTest::GetInstance();
    for (int i = 0; i < unidade->total_test_suite_count(); ++i) {
        const auto* suite = unidade->GetTestSuite(i);
        for (int j = 0; j < suite->total_test_count(); ++j) f(*suite->GetTestInfo(j));
    }
}

// The value of --<nome>=, removed from the arguments; empty when absent.
QString TomarOpcao(int& argc, char** argv, const char* nome) {
    const QByteArray prefixo = QByteArray("--") + nome + "=";
    for (int i = 1; i < argc; ++i) {
        if (!QByteArray(argv[i]).startsWith(prefixo)) continue;
        const QString valor = QString::fromLocal8Bit(argv[i] + prefixo.size());
        for (int k = i; k < argc; ++k) argv[k] = argv[k + 1];
        --argc;
        return valor;
    }
    return {};
}

// A folder's test program holds the cases of all its files; each file's test runs only the cases
// written in that file, or its part of them: the declared walks each take their share of
// statements, the other cases go whole to one part each, in turn. False (with the reason on
// stderr) when the file has none.
bool SelecionarArquivo(const std::string& arquivo, mrqtest::ParteDoPercurso parte) {
    if (GTEST_FLAG_GET(filter) != "*") {
        std::fprintf(stderr, "--test_file e --gtest_filter não se combinam: use um dos dois.\n");
        return false;
    }
    std::string filtro;
    int inteiros = 0;
    bool algum = false;
    ParaCadaCaso([&](const ::testing::TestInfo& caso) {
        if (ArquivoDoCaso(caso) != arquivo) return;
        algum = true;
        const std::string nome = std::string(caso.test_suite_name()) + '.' + caso.name();
        if (!mrqtest::EhPercurso(nome) && inteiros++ % parte.total != parte.indice) return;
        if (!filtro.empty()) filtro += ':';
        filtro += nome;
    });
    if (!algum) {
        std::fprintf(stderr, "Nenhum caso de teste escrito em %s.\n", arquivo.c_str());
        return false;
    }
    // A part may be left with nothing to run: a filter that matches no case runs none.
    GTEST_FLAG_SET(filter, filtro.empty() ? std::string("-*") : filtro);
    mrqtest::DefinirParte(parte);
    return true;
}

// "k/n" with 0 <= k < n; the whole file when empty.
bool LerParte(const QString& texto, mrqtest::ParteDoPercurso& parte) {
    if (texto.isEmpty()) return true;
    const QStringList kn = texto.split('/');
    bool ok1 = false, ok2 = false;
    if (kn.size() == 2) parte = {kn[0].toInt(&ok1), kn[1].toInt(&ok2)};
    if (ok1 && ok2 && parte.total > 0 && parte.indice >= 0 && parte.indice < parte.total) return true;
    std::fprintf(stderr, "--part=%s: use k/n, 0 <= k < n.\n", texto.toLocal8Bit().constData());
    return false;
}

// Every case belongs to exactly one file's test: written in one of the files given (not in a
// shared header, which no file's test selects), and no suite spans two files. Lists the faults.
bool ConferirArquivos(const QStringList& arquivos) {
    std::set<std::string> conhecidos;
    for (const auto& a : arquivos) conhecidos.insert(a.toStdString());
    std::map<std::string, std::string> arquivoDaSuite;
    bool ok = true;
    ParaCadaCaso([&](const ::testing::TestInfo& caso) {
        const std::string arquivo = ArquivoDoCaso(caso);
        const std::string nome = std::string(caso.test_suite_name()) + '.' + caso.name();
        if (!conhecidos.count(arquivo)) {
            std::fprintf(stderr, "%s (em %s) não é selecionado pelo teste de nenhum arquivo.\n", nome.c_str(),
                         caso.file());
            ok = false;
        }
        const auto [it, nova] = arquivoDaSuite.emplace(caso.test_suite_name(), arquivo);
        if (!nova && it->second != arquivo) {
            std::fprintf(stderr, "A suite %s está em %s e em %s: use nomes distintos.\n",
                         caso.test_suite_name(), it->second.c_str(), arquivo.c_str());
            ok = false;
        }
    });
    // A walk declared under a name no case has: the case it meant would silently run whole.
    std::set<std::string> casos;
    ParaCadaCaso([&](const ::testing::TestInfo& caso) {
        casos.insert(std::string(caso.test_suite_name()) + '.' + caso.name());
    });
    for (const std::string& p : mrqtest::PercursosDeclarados()) {
        if (casos.count(p)) continue;
        std::fprintf(stderr, "O percurso declarado %s não é um caso deste programa.\n", p.c_str());
        ok = false;
    }
    return ok;
}
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef MRQ415_TESTES_DE_TELA
    QApplication app(argc, argv);
    // As the module does when it is loaded: boxes and windows are drawn with Qt Widgets.
    Registrar_ApresentadorQt();
#else
    QCoreApplication app(argc, argv);
#endif
    QCoreApplication::setApplicationName(QFileInfo(QString::fromLocal8Bit(argv[0])).fileName());
    ::testing::InitGoogleMock(&argc, argv);
    const QString conferir = TomarOpcao(argc, argv, "check_test_files");
    if (!conferir.isEmpty()) return ConferirArquivos(conferir.split(',')) ? 0 : 1;
    const QString arquivo = TomarOpcao(argc, argv, "test_file");
    mrqtest::ParteDoPercurso parte;
    if (!LerParte(TomarOpcao(argc, argv, "part"), parte)) return 1;
    if (!arquivo.isEmpty() && !SelecionarArquivo(arquivo.toStdString(), parte)) return 1;
    // No test waits for a person: boxes are answered from the test's script, and a box nobody
    // scripted fails the running test at once.
    PoliticaCaixas::SetModo(PoliticaCaixas::Modo::Roteirizado);
    PoliticaCaixas::SetFalha([](const QString& msg) { ADD_FAILURE() << msg.toStdString(); });
    ::testing::UnitTest::GetInstance()->listeners().Append(new RoteiroLimpo);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TransacaoEncerrada);
    return RUN_ALL_TESTS();
}
