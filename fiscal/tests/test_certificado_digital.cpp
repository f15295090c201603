// The certificate store: every validation rule with its message and payload (and no statement
// sent), the company's row read before the branch's, the A1 file written from the blob (or kept
// when the file there already has the stored MD5), storing that replaces only its own row and is
// all or nothing, and a certificate made with OpenSSL going through the engine's extraction, the
// store and back to a file the engine opens again.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>

#include "fiscal/CertificadoDigitalCTRL.h"
#include "fiscal/SegredosFiscais.h"
#include "framework/DateUtil.h"
#include "framework/GenericException.h"
#include "framework/TransacaoHost.h"
#include "framework/UtilCompactacao.h"
#include "platform/codec/Win1252.h"
#include "platform/host/dk_cmyf.h"
#include "platform/services/sefaz/NFeTeste.h"
#include "testing/Printers.h"
#include "testing/TestEnvironment.h"

namespace {

// Branches 1 and 2 of one company, 3 of another.
constexpr const char* kCnpjFilial1 = "11.222.333/0001-81";

// Returns the file's bytes, or the marker "<sem arquivo>" when it cannot be opened, so a missing
// file never compares equal to an expected empty content.
QByteArray lerArquivoCertificado(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sem arquivo>");
}

// Truncates any earlier content. The ASSERT_TRUE inside this void helper ends only the helper on
// failure, so the calling test carries on and fails later on the content.
void gravarArquivoCertificado(const QString& caminho, const QByteArray& bytes) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Wraps the text in single quotes to form an SQL literal; the text goes in as it is.
QString aspas(const QString& texto) {
    return QStringLiteral("'") + texto + QStringLiteral("'");
}

class CertificadoDigital : public ::testing::Test {
protected:
    // Each test starts with empty certificate and company tables and three branches. Branches 1
    // and 2 share the CNPJ base 11222333: branch 1 is stored with punctuation and branch 2 as
    // digits only. Branch 3 belongs to base 44555666.
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"certificadodigital", "scfemp"});
        mrqtest::execSql(
            "insert into scfemp (scf_fg, scf_cnpj) values (1, '11.222.333/0001-81'), (2, '11222333000262'), "
            "(3, '44555666000199')");
        ASSERT_TRUE(pasta_.isValid());
    }
    // Removes the statement hook and undoes any transaction still open, so a test that stops early
    // leaves neither to the next test.
    void TearDown() override {
        Host_SetGanchoComando({});
        Desfazer_TransacaoAberta();
    }

    // A valid A1 of the company of branch 1.
    static std::unique_ptr<TCertificadoDigital> a1(const QString& serie = "A1SERIE") {
        // FG 0 makes the certificate the company's, since an A1 with a branch is refused with code
        // 3.
        auto c = std::make_unique<TCertificadoDigital>();
        c->SetFG(0);
        c->SetCNPJBase(kCnpjFilial1);
        c->SetTipoCertificado(kCertificadoA1);
        c->SetNomeArquivo("cd_" + serie + ".pfx");
        c->SetNumeroSerie(serie);
        c->SetSenha("s3nh@ a1");
        c->SetDtEmissao(QDate(2024, 1, 1));
        c->SetDtValidade(QDate(2030, 1, 1));
        // The MD5 is derived from the serial, so certificates with different serials also differ
        // in MD5.
        c->SetMD5Certificado("MD5" + serie);
        return c;
    }
    // Built from an A1, then given a branch and type A3, with no file name and no password because
    // an A3 needs neither.
    static std::unique_ptr<TCertificadoDigital> a3(int filial, const QString& serie) {
        auto c = a1(serie);
        c->SetFG(filial);
        c->SetTipoCertificado(kCertificadoA3);
        c->SetNomeArquivo(QString());
        c->SetSenha(QString());
        return c;
    }

    // A stored row written straight: its blob as given (NULL when empty).
    static void inserirLinha(int fg, const QString& base, int tipo, const QString& serie, const QString& md5,
                             const QString& blob) {
        // The password is enciphered with kSementeSenha, so reading the row deciphers it to
        // "senha-" plus the serial, as checked for "senha-CIA". An empty blob is stored as NULL
        // and shows as 0 in the last field of linhas().
        mrqtest::execSql(
            QStringLiteral("insert into certificadodigital (cd_fg, cd_cnpj_base, cd_tipo_certificado, "
                           "cd_nome_arquivo, cd_numero_serie, cd_senha, cd_dt_emissao, cd_dt_validade, "
                           "cd_md5_certificado, cd_dados_certificado) values (%1, '%2', %3, 'cd_%4.pfx', "
                           "'%4', %5, '2024-01-01', '2030-01-01', '%6', %7)")
                .arg(fg)
                .arg(base)
                .arg(tipo)
                .arg(serie)
                .arg(aspas(Criptografa_String(true, "senha-" + serie, kSementeSenha, true)))
                .arg(md5)
                .arg(blob.isEmpty() ? QStringLiteral("null") : aspas(blob)));
    }
    // One text per row, as "fg|base|type|serial|has blob", ordered by base and then by branch. For
    // example the company's A1 reads "0|11222333|0|NOVA|1".
    static QStringList linhas() {
        return mrqtest::queryColumn(
            "select concat_ws('|', cd_fg, cd_cnpj_base, cd_tipo_certificado, cd_numero_serie, "
            "cd_dados_certificado is not null) from certificadodigital order by cd_cnpj_base, cd_fg");
    }

    // Temporary folder that certificate files are written to; it is removed with the fixture.
    QTemporaryDir pasta_;
};

TEST_F(CertificadoDigital, CadaRegraDeValidacaoComMensagemECodigoSemComando) {
    // Each case breaks one field of a valid A1 and names the message and the numeric code carried
    // in Dados() that the rejection must give.
    const struct {
        const char* nome;
        std::function<void(TCertificadoDigital&)> altera;
        const char* mensagem;
        int codigo;
    } casos[] = {
        {"type below 0", [](TCertificadoDigital& c) { c.SetTipoCertificado(-1); },
         "Falta informar Tipo de Certificado", 1},
        {"CNPJ without digits", [](TCertificadoDigital& c) { c.SetCNPJBase("CNPJ ./-"); },
         "Falta informar CNPJ", 2},
        {"A1 of a branch", [](TCertificadoDigital& c) { c.SetFG(2); },
         "Não é possível informar filial para Certificado A1", 3},
        {"A1 without file name", [](TCertificadoDigital& c) { c.SetNomeArquivo("   "); },
         "Falta informar Nome do Arquivo", 4},
        {"A1 without password", [](TCertificadoDigital& c) { c.SetSenha(" "); }, "Falta informar Senha", 6},
        {"A3 without branch",
         [](TCertificadoDigital& c) {
             c.SetTipoCertificado(kCertificadoA3);
             c.SetFG(0);
         },
         "Falta informar Filial para Certificado A3", 7},
        {"no serial", [](TCertificadoDigital& c) { c.SetNumeroSerie(" "); }, "Falta informar Número de Série",
         8},
        {"no issue date", [](TCertificadoDigital& c) { c.SetDtEmissao(QDate()); },
         "Falta informar Data de Emissão", 9},
        {"issue date of day 0", [](TCertificadoDigital& c) { c.SetDtEmissao(DateUtil::dataBase()); },
         "Falta informar Data de Emissão", 9},
        {"no expiry date", [](TCertificadoDigital& c) { c.SetDtValidade(QDate()); },
         "Falta informar Data de Validade", 10},
    };
    // An existing row, whose blob is the "+++++" marker followed by compressed text, shows that a
    // rejected certificate leaves the table exactly as it was.
    inserirLinha(0, "11222333", 0, "ANTIGA", "MD5ANTIGA", "+++++" + Compacta_String("pfx antigo"));
    const QStringList antes = linhas();
    for (const auto& c : casos) {
        auto cert = a1();
        c.altera(*cert);
        int comandos = 0;
        // Counts every statement sent to the host while InsertUpdate runs. The count must stay at
        // zero because validation has to throw before anything reaches the database.
        Host_SetGanchoComando([&](const Host_Comando&) { ++comandos; });
        TCertificadoDigitalCTRL ctrl(5);
        try {
            ctrl.InsertUpdate(std::move(cert));
            // Reached only when InsertUpdate did not throw.
            ADD_FAILURE() << c.nome << ": accepted";
        } catch (const EGenericException& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.mensagem)) << c.nome;
            EXPECT_EQ(e.Dados().toInt(), c.codigo) << c.nome;
        }
        // The hook is removed before linhas() runs, so that query is not counted as one of the
        // store's statements.
        Host_SetGanchoComando({});
        EXPECT_EQ(comandos, 0) << c.nome << ": a statement went out before the validation";
        EXPECT_EQ(linhas(), antes) << c.nome;
    }
    // An A3 needs neither file nor password.
    TCertificadoDigitalCTRL ctrl(5);
    // Validate on its own, with an A3 of branch 2 that has no file and no password.
    EXPECT_NO_THROW(ctrl.Validate(*a3(2, "A3")));
}

// Storing replaces the row of its own branch and company and nothing else: the other branches' A3
// rows and the other company stay; the password is enciphered at rest and the file compressed.
TEST_F(CertificadoDigital, GravarSubstituiSoALinhaDaPropriaFilialECompanhia) {
    // Four rows: the company's A1, two A3 rows of branches 1 and 2, and another company's A1. Only
    // the first may change.
    inserirLinha(0, "11222333", 0, "ANTIGA", "MD5ANTIGA", "+++++" + Compacta_String("pfx antigo"));
    inserirLinha(1, "11222333", 1, "A3FILIAL1", "", "");
    inserirLinha(2, "11222333", 1, "A3FILIAL2", "", "");
    inserirLinha(0, "44555666", 0, "OUTRA", "MD5OUTRA", "+++++" + Compacta_String("pfx outro"));
    const QString arquivo = pasta_.filePath("novo.pfx");
    // Every byte value a file may hold, the codec's odd ones among them.
    const char dados[] = "\x30\x82\x01\x00pfx\x00\x81\x8d\x8f\x90\x9d\xff novo";
    // sizeof minus one drops only the literal's closing NUL, so the embedded \x00 and the bytes
    // after it are kept. Building the array from the pointer alone would stop at the first NUL.
    const QByteArray bytes(dados, sizeof(dados) - 1);
    gravarArquivoCertificado(arquivo, bytes);

    // configurado holds what the user entered and doArquivo what extraction found in the file.
    // Gravar_CertificadoFilial merges the two.
    TReg_Certificado configurado;
    configurado.Tipo = kCertificadoA1;
    configurado.NumeroSerie = "NOVA";
    configurado.Senha = "s3nh@'nova";
    // Dates travel as day counts. They come back from the table as "2025-02-01 00:00:00".
    configurado.DataEmissao = DateUtil::diasDeData(QDate(2025, 2, 1));
    configurado.DataValidade = DateUtil::diasDeData(QDate(2026, 2, 1));
    TReg_Certificado doArquivo;
    doArquivo.MD5 = GetMD5File(arquivo);
    doArquivo.Caminho = arquivo;
    doArquivo.Mensagem = "extraído";
    // Branch 2's digits-only CNPJ reduces to base 11222333. An A1 is stored on that base's FG 0
    // row, replacing ANTIGA.
    Gravar_CertificadoFilial(2, "11222333000262", configurado, doArquivo);

    EXPECT_EQ(linhas(), (QStringList{"0|11222333|0|NOVA|1", "1|11222333|1|A3FILIAL1|0",
                                     "2|11222333|1|A3FILIAL2|0", "0|44555666|0|OUTRA|1"}));
    // Storing also fills configurado: the file name becomes "cd_" plus the serial plus ".pfx", and
    // the MD5, path and message are copied from doArquivo.
    EXPECT_EQ(configurado.NomeArquivo, "cd_NOVA.pfx");
    EXPECT_EQ(configurado.MD5, doArquivo.MD5);
    EXPECT_EQ(configurado.Caminho, arquivo);
    EXPECT_EQ(configurado.Mensagem, "extraído");
    const QStringList guardado = mrqtest::queryRows(
                                     "select cd_senha, cd_nome_arquivo, cd_dt_emissao, cd_dt_validade, "
                                     "cd_dados_certificado from certificadodigital where cd_fg = 0 and "
                                     "cd_cnpj_base = '11222333'")
                                     .value(0);
    // The password is not kept in plain text, but deciphering it with the same seed gives the
    // entered value back, quote included.
    EXPECT_NE(guardado.value(0), configurado.Senha);
    EXPECT_EQ(Criptografa_String(false, guardado.value(0), kSementeSenha, true), configurado.Senha);
    EXPECT_EQ(guardado.value(1), "cd_NOVA.pfx");
    EXPECT_EQ(guardado.value(2), "2025-02-01 00:00:00");
    EXPECT_EQ(guardado.value(3), "2026-02-01 00:00:00");
    // After the marker comes the compressed text. Decompressing it and encoding to Windows-1252
    // must give back every original byte, the codec's unmapped ones included.
    ASSERT_TRUE(guardado.value(4).startsWith("+++++"));
    EXPECT_EQ(Win1252::encode(Descompacta_String(guardado.value(4).mid(5))), bytes);

    // An A3 goes to its branch's own row.
    configurado.Tipo = kCertificadoA3;
    configurado.NumeroSerie = "A3NOVO";
    // An A3 stored through branch 1's formatted CNPJ replaces only the FG 1 row. The empty file
    // record means no blob is stored.
    Gravar_CertificadoFilial(1, kCnpjFilial1, configurado, TReg_Certificado{});
    EXPECT_EQ(linhas(), (QStringList{"0|11222333|0|NOVA|1", "1|11222333|1|A3NOVO|0",
                                     "2|11222333|1|A3FILIAL2|0", "0|44555666|0|OUTRA|1"}));
}

// A failure after the old row was removed puts everything back: on its own, and inside a caller's
// transaction, which goes on.
TEST_F(CertificadoDigital, GravarETudoOuNada) {
    const QString arquivo = pasta_.filePath("novo.pfx");
    // The same new file serves both passes.
    gravarArquivoCertificado(arquivo, "pfx novo");
    // The first pass stores with no transaction open; the second stores inside a caller's
    // transaction.
    for (const bool dentroDeTransacao : {false, true}) {
        mrqtest::clearTables({"certificadodigital"});
        inserirLinha(0, "11222333", 0, "ANTIGA", "MD5ANTIGA", "+++++" + Compacta_String("pfx antigo"));
        // Snapshot of the old row that each failing store must leave behind.
        const QStringList antes = mrqtest::queryRows("select * from certificadodigital").value(0);

        // Where the file's update stands among the statements of a store.
        QStringList enviados;
        // A new certificate is built for each call because InsertUpdate takes ownership of it.
        auto novo = [&] {
            auto c = a1("NOVA");
            c->SetDadosCertificado(arquivo);
            return c;
        };
        // A successful dry run records every statement, to find the index of the blob update.
        Host_SetGanchoComando([&](const Host_Comando& c) { enviados << c.texto(); });
        {
            std::unique_ptr<TransacaoHost> transacao;
            if (dentroDeTransacao) transacao = std::make_unique<TransacaoHost>();
            TCertificadoDigitalCTRL(5).InsertUpdate(novo());
        }  // the caller's transaction is rolled back
        Host_SetGanchoComando({});
        const auto posicao = std::find_if(enviados.begin(), enviados.end(), [](const QString& s) {
            return s.startsWith("update certificadodigital set cd_dados_certificado");
        });
        ASSERT_NE(posicao, enviados.end());
        // The count given to Host_FalharComando is the update's index in the recorded list, plus
        // one when no caller transaction is open. For example, an update at index 2 gives 3 alone
        // and 2 inside a transaction.
        const int falhar = static_cast<int>(posicao - enviados.begin()) + (dentroDeTransacao ? 0 : 1);

        // The dry run replaced the row, so the old one is put back before the failing run.
        mrqtest::clearTables({"certificadodigital"});
        inserirLinha(0, "11222333", 0, "ANTIGA", "MD5ANTIGA", "+++++" + Compacta_String("pfx antigo"));
        std::unique_ptr<TransacaoHost> transacao;
        if (dentroDeTransacao) transacao = std::make_unique<TransacaoHost>();
        QStringList antesDaFalha;
        // Only the first three words of each statement are kept, so the checks can match them
        // whatever values follow.
        Host_SetGanchoComando([&](const Host_Comando& c) { antesDaFalha << c.texto().section(' ', 0, 2); });
        // The failure is armed for exactly the one call and disarmed before any later query.
        Host_FalharComando(falhar);
        EXPECT_THROW(TCertificadoDigitalCTRL(5).InsertUpdate(novo()), Exception) << dentroDeTransacao;
        Host_FalharComando(0);
        Host_SetGanchoComando({});
        // The old row was already deleted and the new one inserted when the file's update failed.
        EXPECT_TRUE(antesDaFalha.contains("delete from certificadodigital"))
            << antesDaFalha.join('\n').toStdString();
        EXPECT_TRUE(antesDaFalha.contains("insert into certificadodigital"))
            << antesDaFalha.join('\n').toStdString();
        EXPECT_TRUE(antesDaFalha.contains("update certificadodigital set"))
            << antesDaFalha.join('\n').toStdString();
        // After the failure the caller's transaction must still be open. Committing it proves the
        // store's own statements were undone, not left pending.
        if (transacao) {
            EXPECT_TRUE(Em_Transacao()) << "the caller's transaction goes on";
            transacao->Commit();
        }
        // Alone or inside a transaction, the table ends up exactly as before the store.
        EXPECT_EQ(mrqtest::queryRows("select * from certificadodigital").value(0), antes)
            << dentroDeTransacao;
    }
}

TEST_F(CertificadoDigital, LeituraDaLinhaDaCompanhiaEArquivoNaPasta) {
    const char dados[] = "\x30\x82pfx da companhia\x00\x90";
    // Explicit length keeps the embedded NUL and the bytes after it.
    const QByteArray pfx(dados, sizeof(dados) - 1);
    QTemporaryDir origem;
    // The source file lives in a separate folder, so nothing exists yet in pasta_ under the name
    // the store will write.
    gravarArquivoCertificado(origem.filePath("x"), pfx);
    const QString md5 = GetMD5File(origem.filePath("x"));
    inserirLinha(2, "11222333", 1, "A3FILIAL2", "", "");
    // The company's row holds this file compressed, with its real MD5. Branch 2 also has its own
    // A3 row.
    inserirLinha(0, "11222333", 0, "CIA", md5, Compacta_Arquivo(origem.filePath("x")));
    // The store writes the file as "cd_" plus the serial plus ".pfx" in the folder it is given.
    const QString destino = pasta_.filePath("cd_CIA.pfx");

    TCertificadoDigitalCTRL ctrl(5);
    // Starts true, so only Retrieve can make the check below pass.
    bool falhou = true;
    QString mensagem;
    // Branch 2 gets the company's A1 and not its own A3 row, because the company's row is read
    // first.
    const TCertificadoDigital* c = ctrl.Retrieve(2, pasta_.path(), falhou, mensagem);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetNumeroSerie(), "CIA") << "the company's row comes first";
    EXPECT_EQ(c->GetFG(), 0);
    EXPECT_EQ(c->GetSenha(), "senha-CIA");
    EXPECT_EQ(c->GetDtValidade(), QDate(2030, 1, 1));
    EXPECT_FALSE(falhou);
    EXPECT_EQ(c->GetDadosCertificado(), destino);
    EXPECT_EQ(lerArquivoCertificado(destino), pfx);
    // Neither group nor others may read the written key file.
    EXPECT_EQ(QFile::permissions(destino) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0)
        << "a key file is its owner's only";

    // A file that already has the stored MD5 stays as it is, whatever the blob holds.
    mrqtest::execSql("update certificadodigital set cd_dados_certificado = '+++++" +
                     Compacta_String("outro") + "' where cd_fg = 0");
    // With the stored MD5 equal to the file's, nothing is written and GetDadosCertificado stays
    // empty, even though the blob changed to "outro".
    const TCertificadoDigital* mesmo = ctrl.Retrieve(1, pasta_.path(), falhou, mensagem);
    ASSERT_NE(mesmo, nullptr);
    EXPECT_EQ(mesmo->GetDadosCertificado(), "");
    EXPECT_EQ(lerArquivoCertificado(destino), pfx);

    // Another MD5: the file is written again; a blob without the marker goes as it is.
    mrqtest::execSql(
        "update certificadodigital set cd_md5_certificado = 'OUTRO', cd_dados_certificado = 'cru' "
        "where cd_fg = 0");
    // A different stored MD5 forces the file to be written again. A blob without the "+++++"
    // marker is written uncompressed, so the file reads "cru".
    ASSERT_NE(ctrl.Retrieve(1, pasta_.path(), falhou, mensagem), nullptr);
    EXPECT_EQ(lerArquivoCertificado(destino), "cru");
    // No ".novo" file may be left beside the certificate after it is written.
    EXPECT_FALSE(QFile::exists(destino + ".novo"));

    // Branch 3's company has none; an A3 writes no file.
    EXPECT_EQ(ctrl.Retrieve(3, pasta_.path(), falhou, mensagem), nullptr);
    // With the company's row and the file gone, branch 2 falls back to its own A3, and an A3
    // writes nothing into the folder.
    mrqtest::execSql("delete from certificadodigital where cd_fg = 0");
    QFile::remove(destino);
    const TCertificadoDigital* dispositivo = ctrl.Retrieve(2, pasta_.path(), falhou, mensagem);
    ASSERT_NE(dispositivo, nullptr);
    EXPECT_EQ(dispositivo->GetTipoCertificado(), kCertificadoA3);
    EXPECT_EQ(QDir(pasta_.path()).entryList(QDir::Files), QStringList());
}

// A file name that would leave the folder is refused with the store's message.
TEST_F(CertificadoDigital, NomeDeArquivoForaDaPastaNaoEGravado) {
    inserirLinha(0, "11222333", 0, "X", "MD5", "+++++" + Compacta_String("pfx"));
    // Reading from a sub folder means the stored name "../fora.pfx" would land in pasta_ itself.
    const QDir acima = QDir(pasta_.path() + "/sub");
    QDir().mkpath(acima.path());
    mrqtest::execSql("update certificadodigital set cd_nome_arquivo = '../fora.pfx'");
    TCertificadoDigitalCTRL ctrl(5);
    bool falhou = false;
    QString mensagem;
    // Retrieve refuses: it returns null, sets falhou and gives the store's message, and no file
    // appears outside the folder.
    EXPECT_EQ(ctrl.Retrieve(1, acima.path(), falhou, mensagem), nullptr);
    EXPECT_TRUE(falhou);
    EXPECT_EQ(mensagem, "Não foi possível criar o certificado digital na pasta do sistema.");
    EXPECT_FALSE(QFile::exists(pasta_.filePath("fora.pfx")));
}

// A certificate made with OpenSSL: the engine reads its data from the file, the store keeps it,
// and the file written back to another folder is the same file, which the engine opens again
// with the deciphered password.
TEST_F(CertificadoDigital, IdaEVoltaPeloMotor) {
    nfeteste::Ambiente ambiente;
    // An engine set up with the generated A1 file and its password. An empty return string means
    // the call succeeded.
    nfeteste::Motor motor(ambiente.Motor());
    ASSERT_EQ(
        motor.Enviar("CNFe_SetNFe_Config", nfeteste::Configuracao(ambiente.arquivoA1, nfeteste::kSenhaA1))
            .at("CNFe_Retorno_ShortString"),
        "");
    // Asks the engine to read serial, dates, MD5 and path from the A1 in the given folder, using
    // the given password.
    const auto extrair = [&](const std::string& pasta, const std::string& senha) {
        return motor.Enviar("CNFe_ExtractArquivoPFX", {{"CNFe_NSerie_certificado", ambiente.serieA1},
                                                       {"CNFe_Senha_certificado", senha},
                                                       {"CNFe_Path_Certificado", pasta}});
    };
    const auto lido = extrair(ambiente.Arquivo("Certificado"), nfeteste::kSenhaA1);
    ASSERT_EQ(lido.at("CNFe_Retorno_ShortString"), "");

    TReg_Certificado configurado;
    configurado.Tipo = kCertificadoA1;
    configurado.NumeroSerie = QString::fromStdString(lido.at("CNFe_NSerie_certificado"));
    configurado.Senha = QString::fromStdString(nfeteste::kSenhaA1);
    // The engine's date texts become the day counts the store expects.
    configurado.DataEmissao = DateUtil::diasDeData(
        DateUtil::dataDeTexto(QString::fromStdString(lido.at("CNFe_Emissao_certificado"))));
    configurado.DataValidade = DateUtil::diasDeData(
        DateUtil::dataDeTexto(QString::fromStdString(lido.at("CNFe_Validade_certificado"))));
    TReg_Certificado arquivo;
    arquivo.MD5 = QString::fromStdString(lido.at("CNFe_MD5_Certificado"));
    arquivo.Caminho = QString::fromStdString(lido.at("CNFe_Path_Certificado"));
    // Stored through branch 1. Branch 2 reads it back below because the two branches share the
    // company.
    Gravar_CertificadoFilial(1, kCnpjFilial1, configurado, arquivo);

    TReg_Certificado reg;
    bool falhou = true;
    QString mensagem;
    Carregar_CertificadoFilial(2, pasta_.path(), reg, falhou, mensagem);
    EXPECT_FALSE(falhou) << mensagem.toStdString();
    EXPECT_EQ(reg.NomeArquivo, QString::fromStdString("cd_" + ambiente.serieA1 + ".pfx"));
    EXPECT_EQ(reg.Caminho, pasta_.filePath(reg.NomeArquivo));
    EXPECT_EQ(reg.Senha, QString::fromStdString(nfeteste::kSenhaA1));
    EXPECT_EQ(reg.MD5, arquivo.MD5);
    EXPECT_EQ(reg.DataValidade, configurado.DataValidade);
    // The written file must match the generated A1 byte for byte.
    EXPECT_EQ(lerArquivoCertificado(reg.Caminho),
              lerArquivoCertificado(QString::fromStdString(ambiente.arquivoA1)));
    // The engine must open the written file again with the deciphered password and report the same
    // MD5.
    const auto deNovo = extrair(pasta_.path().toStdString(), reg.Senha.toStdString());
    EXPECT_EQ(deNovo.at("CNFe_Retorno_ShortString"), "");
    EXPECT_EQ(deNovo.at("CNFe_MD5_Certificado"), lido.at("CNFe_MD5_Certificado"));
}

}  // namespace
