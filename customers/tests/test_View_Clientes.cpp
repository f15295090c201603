// The customer search library loaded by name for one search: missing library, library without its
// entry, and a member chosen (with the request the library received).

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "customers/uClass_View_Clientes.h"
#include "framework/PoliticaCaixas.h"
#include "platform/codec/Win1252.h"
#include "testing/TestEnvironment.h"

using namespace PoliticaCaixas;

namespace {

// Decodes a ShortString's bytes as Windows-1252 for comparison.
QString texto(const ShortString& s) {
    return Win1252::decode(s.bytes());
}

class ViewClientes : public ::testing::Test {
protected:
    // Before each test the library, its response file and its log are removed from the program
    // folder and the box transcript cleared, so nothing from an earlier run answers; every test
    // sends mode 4, customer 123, user JOSE, branch 2.
    void SetUp() override {
        mrqtest::useDatabase();
        destino = QDir(mrqtest::programFolder()).filePath("QuorPesqClientes.so");
        QFile::remove(destino);
        QFile::remove(QDir(mrqtest::programFolder()).filePath("QuorPesqClientes.resposta"));
        QFile::remove(QDir(mrqtest::programFolder()).filePath("QuorPesqClientes.log"));
        LimparTranscricao();
        pesquisa.Modo = 4;
        pesquisa.Cliente.set("123");
        parametros.usuario.set("JOSE");
        parametros.filial = 2;
        // Garbage in the result must not survive a search that chose nothing.
        resultado.Convenio.set("LIXO");
    }
    void instala(const QString& origem) {
        // Copies a built library from MRQ415_BUILD_DIR under the name the search loads.
        ASSERT_TRUE(QFile::copy(qEnvironmentVariable("MRQ415_BUILD_DIR") + origem, destino))
            << origem.toStdString();
    }
    void responde(const QByteArray& linhas) {
        // Writes the lines the installed library answers with; in order they are expected back as
        // agreement, customer and registration.
        QFile f(QDir(mrqtest::programFolder()).filePath("QuorPesqClientes.resposta"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(linhas);
    }
    QString destino;
    TReg_PesquisaClientes pesquisa;
    TReg_ParametrosModulo parametros;
    TReg_ResultadoPesquisaClientes resultado;
};

}  // namespace

TEST_F(ViewClientes, MissingLibraryIsReported) {
    // Queues the answer for the one box the missing library makes the search show.
    Enfileirar(Resposta::Valor(QString()));
    Abrir_TelaPesquisaClientes(pesquisa, parametros, resultado);
    ASSERT_EQ(Transcricao().size(), 1);
    EXPECT_EQ(Transcricao()[0].caixa.texto, "Vinculo Dinâmico " + destino + " nao Localizado");
    EXPECT_EQ(resultado.Convenio.len, 0);
}

TEST_F(ViewClientes, LibraryWithoutEntryAnswersNothingSilently) {
    instala("/partners/sem_entrada/QuorPesqClientes.so");
    Abrir_TelaPesquisaClientes(pesquisa, parametros, resultado);
    // No box and nothing chosen: a library lacking the entry is passed over quietly.
    EXPECT_TRUE(Transcricao().isEmpty());
    EXPECT_EQ(resultado.Convenio.len, 0);
}

TEST_F(ViewClientes, ChosenMemberComesBack) {
    instala("/program/QuorPesqClientes.so");
    Abrir_TelaPesquisaClientes(pesquisa, parametros, resultado);
    EXPECT_EQ(resultado.Convenio.len, 0);  // nothing chosen

    responde("10\n15\nMAT-9\n");
    Abrir_TelaPesquisaClientes(pesquisa, parametros, resultado);
    EXPECT_EQ(texto(resultado.Convenio), "10");
    EXPECT_EQ(texto(resultado.Cliente), "15");
    EXPECT_EQ(texto(resultado.Matricula), "MAT-9");
    EXPECT_TRUE(Transcricao().isEmpty());

    QFile log(QDir(mrqtest::programFolder()).filePath("QuorPesqClientes.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray pedido = log.readAll();
    // Each call writes its request line to the log, so two calls give two copies.
    EXPECT_EQ(pedido.count("modo=4 cliente=123 usuario=JOSE filial=2 um=1\n"), 2) << pedido.toStdString();
}
