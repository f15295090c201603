/*
 * Tests TIniFile's reads and writes against files laid out as Windows terminals leave them, and
 * checks that HostConfig reads the same bytes the same way. Each test gets its own temporary
 * directory from IniFileTest. It first writes raw bytes there with escrever, then builds a
 * TIniFile on that path, calls its read or write methods, and compares the file's bytes through
 * ler. Expected texts with accents go through S_Ini, so they compare as decoded QStrings. Bad
 * writes must raise Exception and leave the file unchanged.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "framework/IniFile.h"
#include "platform/host/Exception.h"
#include "platform/host/HostConfig.h"
#include "testing/Printers.h"

namespace {

// Decodes a UTF-8 literal, so that expected values with accents compare equal to what TIniFile
// decodes from Windows-1252 or UTF-8 bytes.
QString S_Ini(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// QTemporaryDir deletes its directory when the fixture is destroyed, so every test starts with no
// INI file unless it writes one.
class IniFileTest : public ::testing::Test {
protected:
    QString caminho(const QString& nome = "sistema.ini") const { return dir_.filePath(nome); }
    // ASSERT_TRUE inside a void helper returns only from the helper, so a failed open shows up
    // later as a wrong read. The QFile closes when the helper returns, so the bytes are on disk
    // before any TIniFile opens the path.
    void escrever(const QByteArray& bytes, const QString& nome = "sistema.ini") {
        QFile f(caminho(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A missing file yields the marker text instead of an empty array. A write that created no
    // file then fails the comparison visibly.
    QByteArray ler(const QString& nome = "sistema.ini") const {
        QFile f(caminho(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
    }
    QTemporaryDir dir_;
};

// A file as Windows terminals leave it: mixed case, blanks, quotes, comments, repeated names.
const QByteArray kSistema =
    "; configuração da loja\r\n"
    "[Configuracao_Sistema]\r\n"
    "Porta_Local = LPT1 \r\n"
    "Impressao_Direta_Rel=SIM\r\n"
    "Vazio=\r\n"
    "Aspas=\"  com brancos  \"\r\n"
    "Simples='x'\r\n"
    "SoUma=\"abc\r\n"
    "Comentario=1 ; nada\r\n"
    "Porta_Local=LPT2\r\n"
    "semigual\r\n"
    ";Oculta=1\r\n"
    "Descricao=Pre\xE7o \x80\r\n"
    "\r\n"
    "[ Outra ]\n"
    "Numero=42\n"
    "Hexa=0x1F\n"
    "Texto=abc\n"
    "[CONFIGURACAO_SISTEMA]\r\n"
    "Porta_Local=LPT3\r\n";

// Each case reads with the default "<padrão>", so a key that is present but empty ("Vazio=") can
// be told apart from one that is absent.
TEST_F(IniFileTest, ReadsAsWindowsDoes) {
    escrever(kSistema);
    TIniFile ini(caminho());
    struct Caso {
        const char* secao;
        const char* chave;
        const char* esperado;
    } casos[] = {
        {"Configuracao_Sistema", "Porta_Local", "LPT1"},  // trimmed; the first of repeated keys
        {"configuracao_sistema", "PORTA_LOCAL", "LPT1"},  // names without regard to case
        {"Configuracao_Sistema", "Impressao_Direta_Rel", "SIM"},
        {"Configuracao_Sistema", "Vazio", ""},  // present and empty: not the default
        {"Configuracao_Sistema", "Aspas", "  com brancos  "},
        {"Configuracao_Sistema", "Simples", "x"},
        {"Configuracao_Sistema", "SoUma", "\"abc"},
        {"Configuracao_Sistema", "Comentario", "1 ; nada"},
        {"Configuracao_Sistema", "Oculta", "<padrão>"},  // a comment line is no key
        {"Configuracao_Sistema", "semigual", "<padrão>"},
        {"Configuracao_Sistema", "Descricao", "Preço €"},  // Windows-1252 bytes
        {"Outra", "numero", "42"},                         // blanks inside the brackets; LF lines
        {"Outra", "Porta_Local", "<padrão>"},
        {"Inexistente", "Numero", "<padrão>"},
    };
    // The streamed section and key name the failing case, because one loop checks all the cases.
    for (const auto& c : casos)
        EXPECT_EQ(ini.ReadString(S_Ini(c.secao), S_Ini(c.chave), S_Ini("<padrão>")), S_Ini(c.esperado))
            << c.secao << "/" << c.chave;

    EXPECT_EQ(ini.ReadInteger("Outra", "Numero", -1), 42);
    // "0x1F" is read as hexadecimal, giving 31. "abc" and a missing key both fall back to the
    // default -1.
    EXPECT_EQ(ini.ReadInteger("Outra", "Hexa", -1), 31);
    EXPECT_EQ(ini.ReadInteger("Outra", "Texto", -1), -1);
    EXPECT_EQ(ini.ReadInteger("Outra", "Falta", -1), -1);
    EXPECT_TRUE(ini.ReadBool("Outra", "Numero", false));
    // The inline "; nada" stays part of the value (see the Comentario case), so "1 ; nada" is not
    // read as the number 1 and the result is false.
    EXPECT_FALSE(ini.ReadBool("Configuracao_Sistema", "Comentario", false));
    EXPECT_TRUE(ini.ReadBool("Outra", "Falta", true));

    EXPECT_TRUE(ini.SectionExists("OUTRA"));
    EXPECT_FALSE(ini.SectionExists("Falta"));
    EXPECT_TRUE(ini.ValueExists("outra", "TEXTO"));
    EXPECT_FALSE(ini.ValueExists("outra", "Falta"));
    // Sections are listed once per header, in file order, with their own spelling and the blanks
    // inside the brackets trimmed. The repeated section therefore appears twice, under both
    // spellings.
    EXPECT_EQ(ini.ReadSections(), QStringList({"Configuracao_Sistema", "Outra", "CONFIGURACAO_SISTEMA"}));
    // Key names come back as spelled in the file, in file order, whatever case the section is
    // asked for in.
    EXPECT_EQ(ini.ReadSection("outra"), QStringList({"Numero", "Hexa", "Texto"}));
}

// A missing file is no error: reads give their defaults and there are no sections.
TEST_F(IniFileTest, MissingFileGivesDefaultsAndFileNameCaseIsIgnored) {
    TIniFile falta(caminho("nao_existe.ini"));
    EXPECT_EQ(falta.ReadString("A", "B", "pad"), "pad");
    EXPECT_TRUE(falta.ReadSections().isEmpty());

    escrever("[Status_ECF]\r\nChangedVlrMovtoByGT=1\r\n", "StatusPDV.INI");
    // The file was created as "StatusPDV.INI" and is opened under a lowercase name, so the lookup
    // of the file name ignores case.
    TIniFile ini(caminho("statuspdv.ini"));
    EXPECT_EQ(ini.ReadString("Status_ECF", "ChangedVlrMovtoByGT", ""), "1");
    ini.WriteString("Status_ECF", "ChangedVlrMovtoByGT", "0");
    EXPECT_EQ(ler("StatusPDV.INI"), "[Status_ECF]\r\nChangedVlrMovtoByGT=0\r\n");
    // The write went to the existing file under its own spelling. No second file under the
    // requested name was created.
    EXPECT_FALSE(QFile::exists(caminho("statuspdv.ini")));
}

TEST_F(IniFileTest, WritesLikeWindowsKeepingTheOtherLines) {
    TIniFile ini(caminho());
    // Writing to a file that does not exist creates it with the section header and the key, each
    // line ending in CRLF.
    ini.WriteString("Configuracao_Sistema", "Porta_Local", "LPT1");
    EXPECT_EQ(ler(), "[Configuracao_Sistema]\r\nPorta_Local=LPT1\r\n");

    ini.WriteString("Somente Mix", "Marcado", "NAO");
    // A new section goes at the end of the file, after one blank line that separates it from the
    // section before.
    EXPECT_EQ(ler(), "[Configuracao_Sistema]\r\nPorta_Local=LPT1\r\n\r\n[Somente Mix]\r\nMarcado=NAO\r\n");

    // A new key goes after the section's last line, before the blank line that ends it.
    ini.WriteString("CONFIGURACAO_SISTEMA", "Impressao_Direta_Rel", "NAO");
    // WriteBool stores true as "1" and WriteInteger stores the signed decimal digits, e.g. -3
    // becomes "Vezes=-3".
    ini.WriteBool("Somente Mix", "Ativo", true);
    ini.WriteInteger("Somente Mix", "Vezes", -3);
    EXPECT_EQ(ler(),
              "[Configuracao_Sistema]\r\nPorta_Local=LPT1\r\nImpressao_Direta_Rel=NAO\r\n\r\n"
              "[Somente Mix]\r\nMarcado=NAO\r\nAtivo=1\r\nVezes=-3\r\n");

    // Changing a value keeps the key's own spelling; accents go as Windows-1252 bytes.
    ini.WriteString("somente mix", "MARCADO", S_Ini("SIM ação"));
    // The section and key are matched without regard to case, but the stored line keeps "Marcado"
    // as first written.
    EXPECT_EQ(ler(),
              "[Configuracao_Sistema]\r\nPorta_Local=LPT1\r\nImpressao_Direta_Rel=NAO\r\n\r\n"
              "[Somente Mix]\r\nMarcado=SIM a\xE7\xE3o\r\nAtivo=1\r\nVezes=-3\r\n");
    // The Windows-1252 bytes written just before decode back to the same QString that was handed
    // in.
    EXPECT_EQ(ini.ReadString("Somente Mix", "Marcado", ""), S_Ini("SIM ação"));
    EXPECT_EQ(ini.ReadInteger("Somente Mix", "Vezes", 0), -3);

    // Key names match without regard to case. Deleting a key that is not there leaves the file as
    // it was.
    ini.DeleteKey("Somente Mix", "ativo");
    ini.DeleteKey("Somente Mix", "falta");
    // The erased section takes its header, its keys and the blank line before the next section
    // with it, so the file now begins with "[Somente Mix]".
    ini.EraseSection("configuracao_sistema");
    EXPECT_EQ(ler(), "[Somente Mix]\r\nMarcado=SIM a\xE7\xE3o\r\nVezes=-3\r\n");
}

// Loads kSistema with its comments, blank lines, repeated keys and mixed line ends, then checks
// that one write changes only the target line.
TEST_F(IniFileTest, WritingLeavesCommentsAndUntouchedLinesByteForByte) {
    escrever(kSistema);
    TIniFile ini(caminho());
    ini.WriteString("Outra", "Texto", "xyz");
    QByteArray esperado = kSistema;
    // The order matters: first every CRLF becomes LF, then every LF becomes CRLF. Doing only the
    // second step would turn the existing CRLF lines into CR CR LF. The expectation is that after
    // a write the whole file uses CRLF, including the LF-ended lines of "[ Outra ]".
    esperado.replace("\r\n", "\n").replace("\n", "\r\n");
    esperado.replace("Texto=abc", "Texto=xyz");
    EXPECT_EQ(ler(), esperado);
    // The first of two sections of the same name takes the write.
    ini.WriteString("configuracao_sistema", "Nova", "1");
    // The new key lands after "Descricao", the last key line of the first section, and before the
    // blank line that ends it.
    EXPECT_TRUE(ler().contains("Descricao=Pre\xE7o \x80\r\nNova=1\r\n\r\n[ Outra ]")) << ler().toStdString();
    // The first section has nine key lines before it: eight key names, with Porta_Local counted
    // twice. "semigual" and ";Oculta=1" are not keys, so "Nova" is at index 9.
    EXPECT_EQ(ini.ReadSection("Configuracao_Sistema").at(9), "Nova");
    // Its key lines, those of the section named again included.
    EXPECT_EQ(ini.ReadSection("CONFIGURACAO_SISTEMA").size(), 11);
}

// The module's INI files and the host's configuration read the same bytes alike: line ends of any
// kind, a byte-order mark, quotes, blanks around names and values, a repeated key or section, a
// continued value and a very long line.
TEST_F(IniFileTest, TheModuleAndTheHostReadAFileAlike) {
    // A 10 MB value checks that lines are not cut at a fixed buffer length. The case after it
    // checks that the next key is still found.
    const QByteArray longo(10 * 1024 * 1024, 'x');
    struct Caso {
        const char* nome;
        QByteArray bytes;
        const char* secao;
        const char* chave;
        QString esperado;  // "<padrão>" when absent
    } casos[] = {
        {"CR line ends", "[A]\rk=1\rj=2\r", "A", "j", "2"},
        {"LF line ends", "[A]\nk=1\nj=2\n", "A", "j", "2"},
        {"CRLF line ends", "[A]\r\nk=1\r\nj=2\r\n", "A", "j", "2"},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF[A]\r\nk=a\xC3\xA7\xC3\xA3o\r\n", "A", "k", S_Ini("ação")},
        {"Windows-1252 text", "[A]\r\nk=a\xE7\xE3o\r\n", "A", "k", S_Ini("ação")},
        {"double quotes", "[A]\r\nk=\" x \"\r\n", "A", "k", " x "},
        {"single quotes", "[A]\r\nk='x'\r\n", "A", "k", "x"},
        {"one quote only", "[A]\r\nk=\"x\r\n", "A", "k", "\"x"},
        {"blanks around the value", "[A]\r\nk =  v w \t\r\n", "A", "k", "v w"},
        {"blanks around the section", "[ A ]\r\n  k=v\r\n", "A", "k", "v"},
        {"section and key case", "[a]\r\nK=v\r\n", "A", "k", "v"},
        {"repeated key: the first", "[A]\r\nk=1\r\nk=2\r\n", "A", "k", "1"},
        {"section named again goes on", "[A]\r\nk=1\r\n[B]\r\nk=3\r\n[A]\r\nj=2\r\nk=4\r\n", "A", "j", "2"},
        {"section named again: the first key", "[A]\r\nk=1\r\n[A]\r\nk=4\r\n", "A", "k", "1"},
        {"continued value", "[A]\r\nk=linha 1\r\n   linha 2\r\nj=2\r\n", "A", "k", "linha 1\r\nlinha 2"},
        {"comment", "[A]\r\n;k=1\r\n", "A", "k", "<padrão>"},
        {"key without value", "[A]\r\nk=\r\n", "A", "k", ""},
        {"other section", "[B]\r\nk=1\r\n", "A", "k", "<padrão>"},
        {"10 MB line", "[A]\r\nk=" + longo + "\r\nj=2\r\n", "A", "k", QString::fromLatin1(longo)},
        {"after the 10 MB line", "[A]\r\nk=" + longo + "\r\nj=2\r\n", "A", "j", "2"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        escrever(c.bytes, "caso.ini");
        // A fresh TIniFile is built for each case, so no case sees what an earlier one read.
        const QString modulo = TIniFile(caminho("caso.ini")).ReadString(c.secao, c.chave, S_Ini("<padrão>"));
        HostConfig host;
        // ASSERT stops the test at the first file HostConfig cannot load, because its value would
        // be meaningless.
        ASSERT_TRUE(host.load(caminho("caso.ini")));
        const QString doHost = host.value(c.secao, c.chave, S_Ini("<padrão>"));
        // Only the first 80 characters are printed, so a failing 10 MB case does not flood the
        // log.
        EXPECT_TRUE(modulo == c.esperado) << modulo.left(80).toStdString();
        EXPECT_TRUE(doHost == c.esperado) << doHost.left(80).toStdString();
    }
}

// A value, key or section that would break its line is refused and nothing is written: no text
// handed in can add a section or a key to the file.
TEST_F(IniFileTest, ALineBreakCannotAddLinesToTheFile) {
    escrever("[Configuracao_Sistema]\r\nPorta_Local=LPT1\r\n");
    TIniFile ini(caminho());
    const struct {
        const char* secao;
        const char* chave;
        const char* valor;
    } casos[] = {
        {"Configuracao_Sistema", "Porta_Local", "LPT2\r\n[Conexao]\r\nSenha=x"},
        {"Configuracao_Sistema", "Porta_Local", "LPT2\nImpressao_Direta_Rel=SIM"},
        {"Configuracao_Sistema", "Porta_Local", "LPT2\r[Outra]"},
        {"Configuracao_Sistema", "Nova\r\n[Outra]\r\nk", "1"},
        {"Configuracao_Sistema", "Chave=Outra", "1"},
        {"Nova]\r\n[Outra", "k", "1"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor);
        EXPECT_THROW(ini.WriteString(c.secao, c.chave, c.valor), Exception);
        // The refused write must leave nothing behind, not even a partial line.
        EXPECT_EQ(ler(), "[Configuracao_Sistema]\r\nPorta_Local=LPT1\r\n");
    }
    // A continued value is written over whole: its continuation lines go with it.
    escrever("[A]\r\nk=linha 1\r\n   linha 2\r\nj=2\r\n");
    ini.WriteString("A", "k", "um");
    // The continuation line "   linha 2" is gone and "j=2" is kept. Only the lines of key k were
    // replaced.
    EXPECT_EQ(ler(), "[A]\r\nk=um\r\nj=2\r\n");
}

TEST_F(IniFileTest, AFileThatCannotBeWrittenRaises) {
    // The directory "falta" does not exist, so the file cannot be created there. Building the
    // TIniFile does not throw; the write does.
    TIniFile ini(dir_.filePath("falta/sistema.ini"));
    EXPECT_THROW(ini.WriteString("A", "B", "C"), Exception);
}

}  // namespace
