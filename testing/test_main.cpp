// Entry of every test program: a widget application on the offscreen platform, then GoogleTest.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <cstdio>

#include "framework/PoliticaCaixas.h"
#include "framework/TransacaoHost.h"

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
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QFileInfo(QString::fromLocal8Bit(argv[0])).fileName());
    ::testing::InitGoogleMock(&argc, argv);
    // No test waits for a person: boxes are answered from the test's script, and a box nobody
    // scripted fails the running test at once.
    PoliticaCaixas::SetModo(PoliticaCaixas::Modo::Roteirizado);
    PoliticaCaixas::SetFalha([](const QString& msg) { ADD_FAILURE() << msg.toStdString(); });
    ::testing::UnitTest::GetInstance()->listeners().Append(new RoteiroLimpo);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TransacaoEncerrada);
    return RUN_ALL_TESTS();
}
