// The bridge to the printing library against its stand-in: the command texts as the library
// receives them, the result read from its answer, the file name of a library number, a missing
// library, a driver that refuses to open, the trace file, and a library the host already holds.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "consumer_fiscal/uClass_IMP.h"
#include "consumer_fiscal/uClass_Impressora_Termica.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "framework/UtilDLL_Texto.h"
#include "masterdata/RegistrosNota.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

void instalar(const QString& nome) {
    // A library already loaded by an earlier case stays in the process: the file is left as it is.
    if (QFile::exists(mrqtest::arquivoPrograma(nome))) return;
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("MRQ415_BUILD_DIR") + "/program/QuorIMP001.so",
                            mrqtest::arquivoPrograma(nome)));
}

QStringList linhas(const QString& arquivo) {
    return Le_Arquivo_Texto(arquivo).split(QRegularExpression("\\r?\\n"), Qt::SkipEmptyParts);
}

class PonteIMP : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"nfcelct", "nfcelct1", "satlct", "mapimpctrl"});
        instalar("QuorIMP001.so");
        for (const char* f : {"QuorIMP001.cfg", "QuorIMP001.log"}) QFile::remove(mrqtest::arquivoPrograma(f));
        for (ParametroHost p :
             {ParametroHost::ImpressoraTermica, ParametroHost::BibliotecaImpressoraTermica,
              ParametroHost::PortaImpressoraTermica, ParametroHost::EnderecoImpressoraTermica,
              ParametroHost::TraceImpressoraTermica, ParametroHost::HandleBibliotecaImpressora,
              ParametroHost::BibliotecaImpressoraDoHost})
            ParametrosHost::Definir(p, QString());
    }
    static void configurar(const QString& texto) {
        mrqtest::escreverPrograma("QuorIMP001.cfg", texto + "\n");
    }
    static QStringList chamadas() { return linhas(mrqtest::arquivoPrograma("QuorIMP001.log")); }
};

TEST_F(PonteIMP, CommandsReachTheLibraryAsWrittenAndItsResultComesBack) {
    struct Caso {
        const char* nome;
        std::function<void(TClass_IMP&, QString&)> imprimir;
        QString comando;
        QString resultado;
    } casos[] = {
        {"DANFE of linked documents only",
         [](TClass_IMP& imp, QString& r) {
             imp.ImprimirDANFE(r, TReg_ChaveNotaTipo{7, 123, 16, "1"}, true, false,
                               Currency::fromRaw(125000));
         },
         "@#@QuorComando=QuorImprimirDANFE@#@CQuorNFCELCT_Filial=7@#@CQuorNFCELCT_Nota=123@#@CQuorNFCELCT_"
         "Tipo=16@#@"
         "CQuorNFCELCT_Serie=1@#@QuorSoh_Vinculados=1@#@QuorSoh_Desdobra=0@#@QuorSoh_ValorTotal=12.5@#@"
         "QuorUsuario_ChatTerminal=MRQ415@#@",
         ""},
        {"DANFE of a note not stored",
         [](TClass_IMP& imp, QString& r) {
             imp.ImprimirDANFE(r, TReg_ChaveNotaTipo{7, 124, 14, "001"}, false, true,
                               Currency::fromInteger(30));
         },
         "@#@QuorComando=QuorImprimirDANFE@#@CQuorNFCELCT_Filial=7@#@CQuorNFCELCT_Nota=124@#@CQuorNFCELCT_"
         "Tipo=14@#@"
         "CQuorNFCELCT_Serie=001@#@QuorSoh_Vinculados=0@#@QuorSoh_Desdobra=1@#@QuorSoh_ValorTotal=30@#@"
         "QuorUsuario_ChatTerminal=MRQ415@#@",
         ""},
        {"DANFE of everything, not stored",
         [](TClass_IMP& imp, QString& r) {
             imp.ImprimirDANFE(r, TReg_ChaveNotaTipo{7, 125, 16, "1"}, false, false, Currency::fromRaw(1));
         },
         "@#@QuorComando=QuorImprimirDANFE@#@CQuorNFCELCT_Filial=7@#@CQuorNFCELCT_Nota=125@#@CQuorNFCELCT_"
         "Tipo=16@#@"
         "CQuorNFCELCT_Serie=1@#@QuorSoh_Vinculados=0@#@QuorSoh_Desdobra=0@#@QuorSoh_ValorTotal=0.0001@#@"
         "QuorUsuario_ChatTerminal=MRQ415@#@",
         "NFC-e não localizada: Filial 7 Nota 125 Tipo 16 Série 1"},
        {"test extract",
         [](TClass_IMP& imp, QString& r) {
             imp.ImprimirExtrato(r, TReg_ChaveNotaTipo{3, 55, 21, "2"}, 0, true, false);
         },
         "@#@QuorComando=CQuorImprimirEXTRATO@#@CQuorSATLCT_Filial=3@#@CQuorSATLCT_Nota=55@#@CQuorSATLCT_"
         "Tipo=21@#@"
         "CQuorSATLCT_Serie=2@#@CQuorSATLCT_TipoExtrato=0@#@CQuorSATLCT_Homologacao=-1@#@"
         "CQuorSATLCT_bReimpressao=0@#@QuorUsuario_ChatTerminal=MRQ415@#@",
         "CF-e S@T não localizado: Filial 3 Nota 55 Tipo 21 Série 2"},
        {"reprinted extract of an unknown kind",
         [](TClass_IMP& imp, QString& r) {
             imp.ImprimirExtrato(r, TReg_ChaveNotaTipo{3, 56, 21, "2"}, 7, false, true);
         },
         "@#@QuorComando=CQuorImprimirEXTRATO@#@CQuorSATLCT_Filial=3@#@CQuorSATLCT_Nota=56@#@CQuorSATLCT_"
         "Tipo=21@#@"
         "CQuorSATLCT_Serie=2@#@CQuorSATLCT_TipoExtrato=7@#@CQuorSATLCT_Homologacao=0@#@"
         "CQuorSATLCT_bReimpressao=-1@#@QuorUsuario_ChatTerminal=MRQ415@#@",
         "Tipo de extrato não disponível: 7"},
    };
    TClass_IMP imp(1, false, 1, "", "");
    ASSERT_TRUE(imp.LoadDLL(false));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QString resultado = "não lido";
        c.imprimir(imp, resultado);
        EXPECT_EQ(chamadas().last(), "QuorFormatTx " + c.comando);
        EXPECT_EQ(resultado, c.resultado);
    }
    EXPECT_EQ(chamadas().first(), "QuorLoadDLLFabricante porta= endereco= tipo=1 aberta=1");
}

TEST_F(PonteIMP, ResultIsTheValueOfItsNameInTheAnswer) {
    const QString longo(300, QLatin1Char('x'));
    struct Caso {
        QString resposta;
        QString resultado;
    } casos[] = {
        {"@#@QuorIMPResultado_Str=@#@", ""},
        {"@#@Outro=Sem papel@#@", ""},  // no result: printed
        {"@#@QuorIMPResultado_Str=Sem papel@#@Outro=1@#@", "Sem papel"},
        {"@#@QuorIMPResultado_Str=" + longo + "@#@", longo.left(255)},
        {"  @#@QuorIMPResultado_Str=Tampa aberta@#@\t", "Tampa aberta"},
    };
    TClass_IMP imp(1, false, 1, "", "");
    ASSERT_TRUE(imp.LoadDLL(false));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.resposta.toStdString());
        configurar("resposta=" + c.resposta);
        QString resultado = "não lido";
        imp.ImprimirDANFE(resultado, TReg_ChaveNotaTipo{1, 1, 14, "1"}, false, false, Currency());
        EXPECT_EQ(resultado, c.resultado);
        EXPECT_EQ(UltimaRespostaIMP(), c.resposta.trimmed());
    }
}

TEST_F(PonteIMP, LibraryFileOfANumber) {
    const std::pair<int, const char*> casos[] = {
        {1, "QuorIMP001.dll"}, {7, "QuorIMP007.dll"}, {42, "QuorIMP042.dll"}, {1234, "QuorIMP123.dll"}};
    for (const auto& [numero, nome] : casos) EXPECT_EQ(TClass_IMP::NomeDll(numero), nome) << numero;
}

TEST_F(PonteIMP, MissingLibraryIsToldAndTheFirstCommandFails) {
    TClass_IMP imp(9, false, 1, "", "");
    try {
        QString r;
        imp.QuorFormatTx("@#@QuorComando=X@#@", r);
        ADD_FAILURE() << "a command before LoadDLL went through";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "O Método TCLASS_IMP.isDLLLoaded Falhou ou não executado");
    }
    PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(""));
    EXPECT_FALSE(imp.LoadDLL(false));
    EXPECT_TRUE(imp.isDLLLoaded());
    const auto t = PoliticaCaixas::Transcricao();
    ASSERT_EQ(t.size(), 1);
    EXPECT_EQ(t[0].caixa.texto, "Capa de funções responsável pela comunicação da IMP não localizado " +
                                    mrqtest::arquivoPrograma("QuorIMP009.so"));
    try {
        QString resultado;
        imp.ImprimirDANFE(resultado, TReg_ChaveNotaTipo{1, 1, 14, "1"}, false, false, Currency());
        ADD_FAILURE() << "printed without a library";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  "Erro em TCLASS_IMP.QuorFormatTx carregando funcao QuorFormatTx ou nao existe");
    }
    // The printer of the terminal: the user is told, nothing printed.
    ParametrosHost::Definir(ParametroHost::BibliotecaImpressoraTermica, "9");
    PoliticaCaixas::LimparTranscricao();
    PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(""));
    PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(""));
    std::unique_ptr<TClass_Impressora_Termica> impressora;
    EXPECT_FALSE(Create_ClassIMP(impressora, true));
    ASSERT_EQ(PoliticaCaixas::Transcricao().size(), 2);
    EXPECT_EQ(PoliticaCaixas::Transcricao()[1].caixa.texto,
              "Houve falha ao procurar a DLL referente a impressora térmica - Não será possivel imprimir");
}

TEST_F(PonteIMP, RefusingDriverIsTheCommunicationFailure) {
    configurar("carregar=0");
    TClass_IMP imp(1, false, 1, "", "/dev/ttyS0");
    try {
        imp.LoadDLL(false);
        ADD_FAILURE() << "a refusing driver was taken";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Erro em TClass_IMP.Create Carregando DLL do Fabricante");
    }
    EXPECT_EQ(chamadas().last(), "QuorLoadDLLFabricante porta=/dev/ttyS0 endereco= tipo=1 aberta=0");

    ParametrosHost::Definir(ParametroHost::BibliotecaImpressoraTermica, "1");
    ParametrosHost::Definir(ParametroHost::PortaImpressoraTermica, "COM3");
    PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(""));
    std::unique_ptr<TClass_Impressora_Termica> impressora;
    EXPECT_FALSE(Create_ClassIMP(impressora, true));
    const auto t = PoliticaCaixas::Transcricao();
    ASSERT_EQ(t.size(), 1);
    EXPECT_EQ(t[0].caixa.titulo, "Atenção");
    EXPECT_EQ(t[0].caixa.texto, TClass_Impressora_Termica::MensagemComunicacao());
    EXPECT_TRUE(
        t[0].caixa.texto.startsWith("Não foi possível obter comunicação com a Impressora Térmica.\r    - "));
}

TEST_F(PonteIMP, TraceKeepsEveryExchangeOfTheObject) {
    const QRegularExpression hora("^\\d\\d:\\d\\d:\\d\\d ");
    for (bool trace : {true, false}) {
        SCOPED_TRACE(trace);
        QDir(mrqtest::arquivoPrograma("exportacao")).removeRecursively();
        TClass_IMP imp(1, trace, 1, "", "");
        EXPECT_TRUE(QRegularExpression("/exportacao/debugIMP\\d\\d_\\d\\d_\\d\\d\\.txt$")
                        .match(imp.ArquivoTrace())
                        .hasMatch());
        ASSERT_TRUE(imp.LoadDLL(false));
        QString r;
        imp.ImprimirDANFE(r, TReg_ChaveNotaTipo{7, 1, 14, "1"}, false, false, Currency());
        imp.ImprimirExtrato(r, TReg_ChaveNotaTipo{7, 2, 21, "1"}, 0, false, false);
        if (!trace) {
            EXPECT_FALSE(QFile::exists(imp.ArquivoTrace()));
            continue;
        }
        const QStringList l = linhas(imp.ArquivoTrace());
        ASSERT_EQ(l.size(), 4);
        EXPECT_TRUE(l[0].startsWith("Envio ") && hora.match(l[0].mid(6)).hasMatch()) << l[0].toStdString();
        EXPECT_TRUE(l[0].endsWith("QuorSoh_ValorTotal=0@#@QuorUsuario_ChatTerminal=MRQ415@#@"));
        EXPECT_TRUE(l[1].startsWith("Resp  ") && hora.match(l[1].mid(6)).hasMatch());
        EXPECT_TRUE(l[1].endsWith(
            "@#@QuorIMPResultado_Str=NFC-e não localizada: Filial 7 Nota 1 Tipo 14 Série 1@#@"));
        EXPECT_TRUE(l[2].contains("@#@QuorComando=CQuorImprimirEXTRATO@#@"));
        EXPECT_TRUE(l[3].contains("QuorIMPResultado_Str=CF-e S@T não localizado"));
    }
}

TEST_F(PonteIMP, LibraryOfTheHostIsUsedAsItIsAndNotClosed) {
    instalar("QuorIMP002.so");
    QFile::remove(mrqtest::arquivoPrograma("QuorIMP002.log"));
    ParametrosHost::Definir(ParametroHost::BibliotecaImpressoraDoHost, "1");
    ParametrosHost::Definir(ParametroHost::HandleBibliotecaImpressora, "77");
    {
        // The host says it holds the library, but the process does not: nothing is loaded.
        TClass_IMP imp(2, false, 1, "", "");
        EXPECT_FALSE(imp.LoadDLL(false));
    }
    void* doHost = dlopen(QFile::encodeName(mrqtest::arquivoPrograma("QuorIMP002.so")).constData(),
                          RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(doHost, nullptr) << dlerror();
    {
        TClass_IMP imp(2, false, 1, "", "");
        EXPECT_TRUE(imp.LoadDLL(false));
        QString r;
        imp.ImprimirDANFE(r, TReg_ChaveNotaTipo{7, 1, 14, "1"}, false, false, Currency());
    }
    const QStringList l = linhas(mrqtest::arquivoPrograma("QuorIMP002.log"));
    ASSERT_EQ(l.size(), 1);
    EXPECT_TRUE(l[0].startsWith("QuorFormatTx @#@QuorComando=QuorImprimirDANFE"));
    // With 263 off the library is the object's own: opened, then closed with it.
    ParametrosHost::Definir(ParametroHost::BibliotecaImpressoraDoHost, "0");
    {
        TClass_IMP imp(2, false, 1, "", "");
        EXPECT_TRUE(imp.LoadDLL(false));
    }
    const QStringList depois = linhas(mrqtest::arquivoPrograma("QuorIMP002.log"));
    ASSERT_EQ(depois.size(), 3);
    EXPECT_TRUE(depois[1].startsWith("QuorLoadDLLFabricante"));
    EXPECT_EQ(depois[2], "QuorUnLoadDLLFabricante");
    dlclose(doHost);
}

}  // namespace
