// CNPJ and CPF check digits, the state table of the host, and the state-registration flow through
// the outside library (present, missing, or without its entry).

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "framework/ParametrosHost.h"
#include "masterdata/uClass_CNPJ_CPF.h"
#include "masterdata/uClass_UF.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

// One fixed-width line of host parameter 216: abbreviation (3), name (30), code (2).
QString linhaUF(const QString& uf, const QString& nome, const QString& codigo) {
    // Pads each field with spaces to its width without cutting a longer text, so a long name would
    // push the code out of place. Example: linhaUF("AM", "AMAZONAS", "5") gives "AM " + "AMAZONAS"
    // + 22 spaces + "5 ", 35 characters, with the code field holding "5" and a trailing space.
    return uf.leftJustified(3, u' ') + nome.leftJustified(30, u' ') + codigo.leftJustified(2, u' ');
}

// All 27 abbreviations. Tests that want every state accepted by the host join them into the
// comma-wrapped form of UFsValidas, and CheckDigitRulesOfEveryState checks that each one has an
// example.
const QStringList kTodasUFs = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO",
                               "MA", "MT", "MS", "MG", "PA", "PB", "PR", "PE", "PI",
                               "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};

QString buildDir() {
    // If the variable is unset this is empty, so the library paths below start at the filesystem
    // root and the copy in instalaDll fails its assertion.
    return qEnvironmentVariable("MRQ415_BUILD_DIR");
}

// Puts the given library file (or none) into the program folder as DllInscE32.so.
void instalaDll(const QString& origem) {
    const QString destino = QDir(mrqtest::programFolder()).filePath("DllInscE32.so");
    // Removing first also lets QFile::copy succeed, since it refuses to replace an existing
    // destination.
    QFile::remove(destino);  // never overwrite a mapped file in place
    // An empty origin leaves no library in the folder, the state
    // MissingLibraryAcceptsAndIsTriedAgain starts from.
    if (!origem.isEmpty()) {
        // A fatal assertion inside a void helper only returns from the helper; the calling test
        // goes on, but gtest still records the failure.
        ASSERT_TRUE(QFile::copy(origem, destino)) << origem.toStdString();
    }
}

QString dllVerdadeira() {
    return buildDir() + "/program/DllInscE32.so";
}
// The file installed by LibraryWithoutEntryAnswersEveryCheck; with it every check that reaches the
// library reports that the entry was not found.
QString dllSemEntrada() {
    return buildDir() + "/partners/sem_entrada/DllInscE32.so";
}

QString logDll() {
    QFile f(QDir(mrqtest::programFolder()).filePath("DllInscE32.log"));
    // The library writes this log into the program folder; an absent or unreadable file yields an
    // empty text, so the contains checks fail instead of throwing.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class InscricaoEstadual : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        // AM has a one-digit code to show the zero padding, EX the code 0 that makes a state
        // exempt, and ZZ a blank code that must not count as 0.
        QStringList linhas = {linhaUF("SP", "SAO PAULO", "35"),    linhaUF("RJ", "RIO DE JANEIRO", "33"),
                              linhaUF("MG", "MINAS GERAIS", "31"), linhaUF("AM", "AMAZONAS", "5"),
                              linhaUF("EX", "EXTERIOR", "0"),      linhaUF("ZZ", "SEM CODIGO", "")};
        // The lines are joined with CR LF into the one text of the table parameter.
        ParametrosHost::Definir(ParametroHost::TabelaUF, linhas.join("\r\n"));
        // The valid list is wrapped in commas so a lookup matches a whole abbreviation only. BA is
        // left out so it is refused as invalid, and XX is accepted here though it has no table
        // line and the library does not know it.
        ParametrosHost::Definir(ParametroHost::UFsValidas, ",SP,RJ,MG,EX,XX,ZZ,");
        // Reinstalled for every test because some tests replace or remove the library.
        instalaDll(dllVerdadeira());
    }
};

}  // namespace

TEST(CNPJ_CPF, CheckDigitsOfCNPJ) {
    struct Caso {
        const char* texto;
        bool valido;
    } casos[] = {
        {"11.222.333/0001-81", true},  {"11222333000181", true},
        {"11.222.333/0001-91", false},  // first check digit changed
        {"11.222.333/0001-82", false},  // second check digit changed
        {"11222333000180", false},     {"00.000.000/0000-00", false},
        {"1122233300018", false},  // 13 digits
        {"11.222.333/0001-8", false},  {"", false},
        {"ABCDEFGHIJKLMN", false},
    };
    // The text is streamed on failure so the failing case is named.
    for (const Caso& c : casos) EXPECT_EQ(TClass_CNPJ_CPF::Valida_CNPJ(c.texto), c.valido) << c.texto;
    // Fourteen equal digits, for each digit, must be refused whatever their check digits compute
    // to.
    for (char d = '0'; d <= '9'; ++d)
        EXPECT_FALSE(TClass_CNPJ_CPF::Valida_CNPJ(QString(14, QChar(d)))) << "all digits " << d;
}

TEST(CNPJ_CPF, CheckDigitsOfCPF) {
    struct Caso {
        const char* texto;
        bool valido;
    } casos[] = {
        {"123.456.789-09", true},
        {"12345678909", true},
        {"123.456.789-19", false},
        {"123.456.789-08", false},
        {"111.111.111-11", false},  // its check digits agree, but one repeated digit is refused
        {"1234567890", false},      // ten digits
        {"123456789090", false},    // twelve digits
        {"", false},
    };
    for (const Caso& c : casos) EXPECT_EQ(TClass_CNPJ_CPF::Valida_CPF(c.texto), c.valido) << c.texto;
    // The same holds for eleven equal digits, the rule the 111.111.111-11 case above shows.
    for (char d = '0'; d <= '9'; ++d)
        EXPECT_FALSE(TClass_CNPJ_CPF::Valida_CPF(QString(11, QChar(d)))) << "all digits " << d;
}

TEST_F(InscricaoEstadual, StateTableOfTheHost) {
    TClass_UF uf;
    // The exempt list comes back wrapped in commas like the valid list, and only EX has the code
    // 0.
    EXPECT_EQ(uf.UFsIsentas(), ",EX,");  // a blank code is not 0
    EXPECT_EQ(uf.Get_CodigoUF("SP"), "35");
    // The table's one-digit "5" is left-padded to two digits.
    EXPECT_EQ(uf.Get_CodigoUF("AM"), "05");
    // A state with no table line gets "00", as does a lower-case abbreviation below.
    EXPECT_EQ(uf.Get_CodigoUF("BA"), "00");
    EXPECT_EQ(uf.Get_CodigoUF("sp"), "00");  // same case only
    EXPECT_TRUE(uf.isUFValida("RJ"));
    EXPECT_FALSE(uf.isUFValida("BA"));
    EXPECT_FALSE(uf.isUFValida("S"));  // only a whole abbreviation between commas
    // Field 2 is the name, returned without the padding spaces the table line carries; a field
    // number past the three fields gives an empty text.
    EXPECT_EQ(TClass_UF::Get_CampoUF(2, linhaUF("MG", "MINAS GERAIS", "31")), "MINAS GERAIS");
    EXPECT_EQ(TClass_UF::Get_CampoUF(4, linhaUF("MG", "MINAS GERAIS", "31")), "");

    TClass_UF naoIsenta("X");  // a non-blank text: no state is exempt
    EXPECT_FALSE(naoIsenta.isUFIsenta("EX"));
}

TEST_F(InscricaoEstadual, WithoutDatabaseNoStateIsExempt) {
    QTemporaryDir semBanco;
    // Pointing the host at an empty temporary folder leaves it without a database while the
    // TClass_UF below is built.
    Host_Configurar(semBanco.path());
    TClass_UF uf;
    // The host is pointed back before the checks, so the rest of the suite and the removal of the
    // temporary folder at scope end do not depend on it.
    Host_Configurar(mrqtest::programFolder());
    // Without a database the exempt list is "EX" with no surrounding commas, and isUFIsenta then
    // refuses EX, so no state is exempt.
    EXPECT_EQ(uf.UFsIsentas(), "EX");
    EXPECT_FALSE(uf.isUFIsenta("EX"));
}

// As the cases show, the checks stop in this order: a blank state, a state outside the valid list,
// an exempt state (which skips every other check), a blank registration, the exempt word when it
// is allowed, and only then the library.
TEST_F(InscricaoEstadual, StatusTextsOfTheFlow) {
    struct Caso {
        const char* inscricao;
        const char* uf;
        bool permiteIsento;
        const char* status;
    } casos[] = {
        {"110042490114", "", true, "Informe o estado da inscrição estadual."},
        {"110042490114", "  ", true, "Informe o estado da inscrição estadual."},
        {"110042490114", "BA", true, "O estado informado é inválido."},
        {"", "EX", false, ""},  // exempt state: nothing is checked
        {"123", "EX", false, ""},
        {"", "SP", true, "Informe a inscrição estadual."},
        {"   ", "SP", true, "Informe a inscrição estadual."},
        {"ABC", "SP", true, "Inscrição inválida para o estado: SP"},
        {"isento", "SP", true, ""},
        {" ISENTO ", "SP", true, ""},
        {"isento", "SP", false, "Inscrição inválida para o estado: SP"},
        {"110.042.490.114", "SP", false, ""},
        {"110.042.490.115", "SP", false, "Inscrição inválida para o estado: SP"},
        {"062.307.904/0081", "MG", false, ""},
        {"99.999.99-3", "RJ", false, ""},
        {"99.999.99-4", "RJ", false, "Inscrição inválida para o estado: RJ"},
        {"110042490114", "RJ", false, "Inscrição inválida para o estado: RJ"},
        {"12345", "XX", false, "Parâmetros inválidos."},  // valid for the host, unknown to the library
    };
    // One object serves every case, so each status comes from an object already used by the
    // previous calls.
    TClass_CNPJ_CPF cnpj;
    for (const Caso& c : casos) {
        // Preset to "--" so that a case expecting an empty status proves the call wrote it.
        QString status = "--";
        cnpj.Valida_InscricaoEstadual(c.inscricao, c.uf, c.permiteIsento, status);
        EXPECT_EQ(status, QString(c.status)) << c.inscricao << " / " << c.uf;
    }
    // The exempt text reaches the library as typed; other texts as digits only.
    EXPECT_TRUE(logDll().contains("(\"isento\", \"SP\") = 0")) << logDll().toStdString();
    // The wrong SP number reaches the library with its dots removed, as "110042490115".
    EXPECT_TRUE(logDll().contains("(\"110042490115\", \"SP\") = 1"));
}

TEST_F(InscricaoEstadual, CheckDigitRulesOfEveryState) {
    // Published examples of each state; the same number with its last digit changed is refused.
    const QList<QPair<QString, QString>> validas = {
        {"AC", "0100482300112"},  {"AL", "240000048"},     {"AP", "030123459"},      {"AM", "999999990"},
        {"BA", "12345663"},       {"BA", "100000306"},     {"CE", "060000015"},      {"DF", "0730000100109"},
        {"ES", "999999990"},      {"GO", "109876547"},     {"MA", "120000385"},      {"MT", "00130000019"},
        {"MS", "283115947"},      {"MG", "0623079040081"}, {"PA", "159999995"},      {"PB", "060000015"},
        {"PR", "1234567850"},     {"PE", "032141840"},     {"PE", "18100100000049"}, {"PI", "012345679"},
        {"RJ", "99999993"},       {"RN", "200400401"},     {"RN", "2000400400"},     {"RS", "2243658792"},
        {"RO", "00000000625213"}, {"RR", "240066281"},     {"SC", "251040852"},      {"SP", "110042490114"},
        {"SE", "271234563"},      {"TO", "29010227836"},   {"DF", "0842163500190"},  {"AL", "241036445"},
    };
    // Every state is made valid for the host so that none is stopped before the library.
    ParametrosHost::Definir(ParametroHost::UFsValidas, "," + kTodasUFs.join(",") + ",");
    TClass_CNPJ_CPF cnpj;
    QStringList cobertas;
    for (const auto& [uf, ie] : validas) {
        QString status = "--";
        cnpj.Valida_InscricaoEstadual(ie, uf, false, status);
        EXPECT_EQ(status, "") << uf.toStdString() << " " << ie.toStdString();
        QString errada = ie;
        // Adds one to the last digit modulo 10, so only the final check digit changes. Example: PI
        // "012345679" becomes "012345670", and SP "110042490114" becomes "110042490115".
        errada[errada.size() - 1] = QChar('0' + (errada.back().digitValue() + 1) % 10);
        // status still holds "" from the valid call, so the expected error shows that this call
        // wrote it.
        cnpj.Valida_InscricaoEstadual(errada, uf, false, status);
        EXPECT_EQ(status, "Inscrição inválida para o estado: " + uf) << errada.toStdString();
        cobertas << uf;
    }
    // A state in kTodasUFs with no example in validas fails here.
    for (const QString& uf : kTodasUFs) EXPECT_TRUE(cobertas.contains(uf)) << uf.toStdString();
}

TEST_F(InscricaoEstadual, RuralProducerOfSaoPauloKeepsItsLetter) {
    struct Caso {
        const char* inscricao;
        const char* uf;
        const char* status;
    } casos[] = {
        {"P-01100424.3/002", "SP", ""},
        {"p-01100424.3/002", "SP", ""},
        {"P-01100424.4/002", "SP", "Inscrição inválida para o estado: SP"},
        {"P-0110042.3/002", "SP", "Inscrição inválida para o estado: SP"},  // one digit short
        {"P-01100424.3/002", "MG", "Inscrição inválida para o estado: MG"},  // only São Paulo has the form
    };
    ParametrosHost::Definir(ParametroHost::UFsValidas, "," + kTodasUFs.join(",") + ",");
    TClass_CNPJ_CPF cnpj;
    for (const Caso& c : casos) {
        QString status = "--";
        cnpj.Valida_InscricaoEstadual(c.inscricao, c.uf, false, status);
        EXPECT_EQ(status, QString(c.status)) << c.inscricao << " / " << c.uf;
    }
    // The letter form is logged as "P011004243002": the punctuation is dropped but the letter
    // stays ahead of the digits.
    EXPECT_TRUE(logDll().contains("(\"P011004243002\", \"SP\") = 0")) << logDll().toStdString();
}

TEST_F(InscricaoEstadual, MissingLibraryAcceptsAndIsTriedAgain) {
    instalaDll(QString());
    TClass_CNPJ_CPF cnpj;
    QString status = "--";
    // With no library file the check accepts the wrong number and sets an empty status.
    cnpj.Valida_InscricaoEstadual("110042490115", "SP", false, status);
    EXPECT_EQ(status, "");
    // The library appears: the same object now loads it and checks.
    instalaDll(dllVerdadeira());
    // Once the file is back, the same object loads it on this call and refuses the number; the
    // first failed load is not remembered.
    cnpj.Valida_InscricaoEstadual("110042490115", "SP", false, status);
    EXPECT_EQ(status, "Inscrição inválida para o estado: SP");
}

TEST_F(InscricaoEstadual, LibraryWithoutEntryAnswersEveryCheck) {
    instalaDll(dllSemEntrada());
    const QString esperado =
        "Entrada não encontrada na Dll responsável por validar a inscrição estadual.\rDll: DllInscE32.Dll";
    {
        TClass_CNPJ_CPF cnpj;
        QString status;
        cnpj.Valida_InscricaoEstadual("110042490114", "SP", false, status);
        // esperado is the same text for any registration that reaches the library.
        EXPECT_EQ(status, esperado);
        instalaDll(dllVerdadeira());  // the object keeps the library it loaded
        cnpj.Valida_InscricaoEstadual("110042490114", "SP", false, status);
        EXPECT_EQ(status, esperado);
        // Checks that stop before the library are not affected.
        cnpj.Valida_InscricaoEstadual("", "SP", false, status);
        EXPECT_EQ(status, "Informe a inscrição estadual.");
    }
}
