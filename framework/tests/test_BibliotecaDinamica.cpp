// A library of the program folder loaded by its Windows name: who unloads it, what a missing
// library or entry gives. The library is a stand-in copied in under a name nobody else loads, so
// whether it is still in the process tells who let it go.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "framework/BibliotecaDinamica.h"
#include "testing/TestEnvironment.h"

namespace {

const QString kDinamicaNome = QStringLiteral("BibliotecaDinamicaTeste");

class BibliotecaDinamica : public ::testing::Test {
protected:
    void SetUp() override {
        arquivo_ = QDir(mrqtest::programFolder()).filePath(kDinamicaNome + ".so");
        QFile::remove(arquivo_);
        ASSERT_TRUE(QFile::copy(qEnvironmentVariable("MRQ415_BUILD_DIR") + "/program/QuorPass.so", arquivo_));
    }
    void TearDown() override { QFile::remove(arquivo_); }
    bool dinamicaNoProcesso() const {
        void* h = dlopen(QFile::encodeName(arquivo_).constData(), RTLD_NOW | RTLD_NOLOAD);
        if (h) dlclose(h);
        return h != nullptr;
    }
    QString arquivo_;
};

TEST_F(BibliotecaDinamica, NomeWindowsEArquivoDaPastaDoPrograma) {
    for (const char* nome :
         {"BibliotecaDinamicaTeste.dll", "BibliotecaDinamicaTeste.DLL", "BibliotecaDinamicaTeste"})
        EXPECT_EQ(TBibliotecaDinamica::Arquivo(nome), arquivo_) << nome;
}

TEST_F(BibliotecaDinamica, PropriaDescarregaAoSair) {
    {
        TBibliotecaDinamica b;
        ASSERT_TRUE(b.Carregar(kDinamicaNome + ".dll"));
        EXPECT_TRUE(b.Propria());
        EXPECT_NE(b.Entrada<void (*)()>("QuorFormatTx"), nullptr);
        EXPECT_EQ(b.Entrada<void (*)()>("NaoExiste"), nullptr);
        EXPECT_TRUE(dinamicaNoProcesso());
    }
    EXPECT_FALSE(dinamicaNoProcesso());
}

// Without a library nothing resolves, not even a name the process itself holds.
TEST_F(BibliotecaDinamica, AusenteNaoResolveNada) {
    QFile::remove(arquivo_);
    TBibliotecaDinamica b;
    EXPECT_FALSE(b.Carregar(kDinamicaNome + ".dll", true));
    EXPECT_FALSE(b.Carregada());
    EXPECT_EQ(b.Entrada<void* (*)(size_t)>("malloc"), nullptr);
}

// A copy another owner loaded, or one kept on purpose, stays in the process after the object.
TEST_F(BibliotecaDinamica, CarregadaPorOutroOuRetidaFica) {
    void* dono = dlopen(QFile::encodeName(arquivo_).constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(dono, nullptr);
    {
        TBibliotecaDinamica b;
        ASSERT_TRUE(b.CarregarArquivo(arquivo_, true));
        EXPECT_FALSE(b.Propria());
        EXPECT_NE(b.Entrada<void (*)()>("QuorFormatTx"), nullptr);
    }
    dlclose(dono);
    EXPECT_FALSE(dinamicaNoProcesso()) << "the borrowed copy took no reference of its own";

    void* retida = nullptr;
    {
        TBibliotecaDinamica b;
        ASSERT_TRUE(b.Carregar(kDinamicaNome));
        b.Reter();
        retida = dlopen(QFile::encodeName(arquivo_).constData(), RTLD_NOW | RTLD_NOLOAD);
    }
    EXPECT_TRUE(dinamicaNoProcesso());
    // Gives back the check's reference and the kept one.
    dlclose(retida);
    dlclose(retida);
}

}  // namespace
