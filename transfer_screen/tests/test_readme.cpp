// README's roads by keys, run as README writes them: every "scripts/run ... --keys" line of
// README.md is played offscreen by the host program on the demo chain, with the services its flags
// ask for set up as scripts/run sets them up, and must reach the outcome README tells for it, and
// post nothing without its last key. A road README gives without an outcome here, or an outcome
// whose road README no longer gives, fails.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>

#include "fiscal/tests/ProgramaNFeTeste.h"
#include "platform/host/dk_cmyf.h"
#include "platform/services/ServidorEmailTeste.h"
#include "testing/ProgramaHost.h"
#include "testing/TestEnvironment.h"

namespace {

// A README line "    # Name" and the command under it.
struct Percurso {
    QString nome;
    QStringList argumentos;  // after "scripts/run", quotes removed
};

QStringList palavras(const QString& linha) {
    QStringList r;
    static const QRegularExpression palavra(QStringLiteral(R"re("([^"]*)"|(\S+))re"));
    for (auto it = palavra.globalMatch(linha); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        r << (m.capturedStart(1) >= 0 ? m.captured(1) : m.captured(2));
    }
    return r;
}

QList<Percurso> percursosDoReadme() {
    QFile f(mrqtest::sourceDir() + QStringLiteral("/README.md"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    QList<Percurso> r;
    static const QRegularExpression comando(QStringLiteral(R"(^    scripts/run (.*--keys .*)$)"));
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const QRegularExpressionMatch m = comando.match(linhas[i]);
        if (!m.hasMatch()) continue;
        const QString titulo = linhas[i - 1].trimmed();
        r.push_back(
            {titulo.startsWith(QLatin1String("# ")) ? titulo.mid(2) : QString(), palavras(m.captured(1))});
    }
    return r;
}

// What a road's run answered.
struct Rodada {
    mrqtest::SaidaHost saida;
    QString documento;
    // The note's key parts from the document identification (branch 4, type 2, number 8).
    int fg() const { return documento.left(4).toInt(); }
    int tipo() const { return documento.mid(4, 2).toInt(); }
    int nota() const { return documento.mid(6, 8).toInt(); }
};

class ReadmeTeclas : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        programa_ = std::make_unique<mrqtest::ProgramaHost>();
        QString falha;
        ASSERT_TRUE(programa_->Preparar(falha)) << falha.toStdString();
    }
    static void TearDownTestSuite() {
        if (sat_) {
            sat_->terminate();
            sat_->waitForFinished(5000);
        }
        sat_.reset();
        email_.reset();
        programa_.reset();
        programanfe::Encerrar();
    }

    // The homologation services of `--nfe` and `--homologacao`, as scripts/run starts them: the
    // SEFAZ stand-in with the CA that signed the branch's A1 and with the branch's CSC, a mail server
    // on loopback, the S@T service, the terminal's thermal printer on a file, NF-e numbering under
    // the branch's series and branch 1 set for NFC-e and S@T in the test environment
    // (db/demo/homologacao); and, as scripts/run undoes them when it ends, the settings gone again
    // for a road without them.
    static void servicos(bool ligar) {
        if (ligar && !sat_) iniciarServicos();
        if (ligar) {
            QString sql = QString("set @porta_smtp = %1;\n").arg(email_->Porta());
            const QDir homologacao(mrqtest::sourceDir() + "/db/demo/homologacao");
            for (const QString& nome : homologacao.entryList({"*.sql"}, QDir::Files, QDir::Name)) {
                QFile f(homologacao.filePath(nome));
                ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << nome.toStdString();
                sql += QString::fromUtf8(f.readAll());
            }
            mrqtest::execSql(sql);
            // The branch's CSC, so that SEFAZ judges an NFC-e's QR code as it does by hand.
            for (const QStringList& csc :
                 mrqtest::queryRows("select nfce_ident_token, nfce_token from parnfce where nfce_fg = 1"))
                programanfe::Atual().sefaz->csc(csc.value(0).toStdString(), csc.value(1).toStdString());
        } else {
            mrqtest::execSql(
                "delete from parnfce where nfce_fg = 1; delete from nfceparuf where nfc_uf = 'SP'; delete "
                "from "
                "satpar where par_fg = 1; update parnfe set nfe_servidor_email = '', nfe_porta_email = 0 "
                "where "
                "nfe_fg = 1");
        }
        programa_->DefinirParametro(198, ligar ? "1" : "0");
    }
    static void iniciarServicos() {
        programanfe::Programa& nfe = programanfe::Preparar("demo-a1");
        nfe.sefaz->cenario(mrqservices::CenarioSefaz{});
        QDir(programa_->Arquivo(QString())).mkpath(QStringLiteral("Certificado"));
        const QString a1 = programa_->Arquivo("Certificado/cd_" + nfe.serie + ".pfx");
        ASSERT_TRUE(QFile::copy(nfe.arquivoA1, a1));
        ASSERT_TRUE(QFile::copy(programanfe::NoPrograma("QuorNFe.cfg"), programa_->Arquivo("QuorNFe.cfg")));
        const QDate hoje = QDate::currentDate();
        mrqtest::execSql(
            QString("update parnfe set nfe_tipo_certificado=0, nfe_nserie_certificado='%1', "
                    "nfe_emissao_certificado='%2', nfe_validade_certificado='%3' where nfe_fg=1; "
                    "delete from certificadodigital; insert into certificadodigital (cd_fg, "
                    "cd_cnpj_base, cd_tipo_certificado, cd_nome_arquivo, cd_numero_serie, cd_senha, "
                    "cd_dt_emissao, cd_dt_validade, cd_md5_certificado, cd_dados_certificado) "
                    "select 0, '11222333', 0, 'cd_%1.pfx', '%1', nfe_senha_certificado, '%2', '%3', "
                    "'%4', '' from parnfe where nfe_fg=1")
                .arg(nfe.serie, hoje.addDays(-2).toString(Qt::ISODate),
                     hoje.addDays(365).toString(Qt::ISODate), GetMD5File(a1)));
        email_ = std::make_unique<ServidorEmailTeste>(pasta_.filePath("email"));
        ASSERT_TRUE(email_->Iniciado());
        for (const auto& [numero, valor] : std::map<int, QString>{
                 {238, "TERMICA CAIXA 1"}, {239, "1"}, {240, "arquivo:" + termica()}, {244, "1"}})
            programa_->DefinirParametro(numero, valor);
        sat_ = std::make_unique<QProcess>();
        // Its answers are not read here; what it could not do goes to the test's log.
        sat_->setStandardOutputFile(QProcess::nullDevice());
        sat_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        sat_->start(programa_->Arquivo("sat_servico"), {"--pasta", programa_->Arquivo(QString())});
        ASSERT_TRUE(sat_->waitForStarted());
    }
    // `--nfe` marks the demo database as a homologation database; `--homologacao` does not.
    static void marcarHomologacao(bool marcar) {
        mrqtest::execSql("delete from parkey where key_session='HOMOLOGACAOSEFAZNFE'");
        if (marcar)
            mrqtest::execSql(
                "insert into parkey (key_fg, key_usuario, key_session, key_key) values (0, "
                "'HOMOLOGACAOSEFAZNFE', 'HOMOLOGACAOSEFAZNFE', 'HOMOLOGACAOSEFAZNFE')");
    }

public:
    static QString termica() { return pasta_.filePath("termica.bin"); }
    static QString foto() { return pasta_.filePath("mrq415.png"); }
    static qint64 tamanhoTermica() { return QFileInfo(termica()).size(); }
    // The mails received so far.
    static QStringList emails() {
        QStringList textos;
        const QDir caixa(pasta_.filePath("email/new"));
        for (const QString& nome : caixa.entryList(QDir::Files)) {
            QFile f(caixa.filePath(nome));
            if (f.open(QIODevice::ReadOnly)) textos << QString::fromUtf8(f.readAll());
        }
        return textos;
    }

protected:
    // The road run as scripts/run runs it: its own flags turned into the services they start, the
    // rest handed to the host program.
    static Rodada rodar(const Percurso& p) {
        QStringList host;
        bool nfe = false, homologacao = false;
        for (qsizetype i = 0; i < p.argumentos.size(); ++i) {
            const QString& a = p.argumentos[i];
            if (a == QLatin1String("--nfe")) {
                nfe = true;
            } else if (a == QLatin1String("--homologacao")) {
                homologacao = true;
            } else if (a == QLatin1String("--arg") && i + 1 < p.argumentos.size() &&
                       p.argumentos[i + 1] == QLatin1String("build/run/pedido_demo.txt")) {
                // The request file scripts/run writes on every run.
                programa_->Escrever("pedido_demo.txt", "001=2\r\n002=PEDIDO DEMO\r\n010=00001007000003\r\n");
                host << a << programa_->Arquivo("pedido_demo.txt");
                ++i;
            } else {
                host << a;
            }
        }
        servicos(nfe || homologacao);
        marcarHomologacao(nfe);
        // Without a display scripts/run asks for the screen's picture.
        host << QStringLiteral("--picture") << foto();
        Rodada r;
        r.saida = programa_->Rodar(host, 120000);
        r.documento = r.saida.saida.section("documento=", 1).section('\n', 0, 0).trimmed();
        return r;
    }

    static inline std::unique_ptr<mrqtest::ProgramaHost> programa_;
    static inline QTemporaryDir pasta_;
    static inline std::unique_ptr<ServidorEmailTeste> email_;
    static inline std::unique_ptr<QProcess> sat_;
};

// The notes of every kind the roads write: transfers, entries, sales and their fiscal records.
int notas() {
    return mrqtest::queryValue(
               "select (select count(*) from estlct1t) + (select count(*) from estlct1c) + (select count(*) "
               "from estlct1v) + (select count(*) from nfelct) + (select count(*) from nfcelct) + (select "
               "count(*) from satlct)")
        .toInt();
}

using Desfecho = std::function<void(const Rodada&)>;

// The outcome README tells for each road.
const std::map<QString, Desfecho>& desfechos() {
    static const std::map<QString, Desfecho> d{
        {"Pedido de transferência",
         [](const Rodada& r) {
             // An automatic transfer: the pre-entry and the entry note in branch 2.
             EXPECT_EQ(
                 mrqtest::queryValue(QString("select group_concat(lct_tipo order by lct_tipo) from estlct1c "
                                             "where lct_fg=2 and lct_nota=%1 and lct_fg_orig=1")
                                         .arg(r.nota())),
                 "2,8");
         }},
        {"Transferência NF-e",
         [](const Rodada& r) {
             const QString onde = QString("lct_fg=%1 and lct_base_oper=2 and lct_tipo=%2 and lct_nota=%3")
                                      .arg(r.fg())
                                      .arg(r.tipo())
                                      .arg(r.nota());
             EXPECT_EQ(
                 mrqtest::queryValue("select concat_ws('|', lct_situacao, lct_last_status_cod) from nfelct "
                                     "where " +
                                     onde),
                 "1|100");
             const QString chave = mrqtest::queryValue("select lct_chave_nfe from nfelct where " + onde);
             ASSERT_EQ(chave.size(), 44);
             bool mandado = false;
             for (const QString& m : ReadmeTeclas::emails())
                 mandado |= m.contains("To: campinas@exemplo.com.br") && m.contains(chave);
             EXPECT_TRUE(mandado) << "the XML mailed to the destination";
         }},
        {"Homologação S@T",
         [](const Rodada& r) {
             EXPECT_EQ(
                 mrqtest::queryValue(
                     QString(
                         "select lct_situacao from satlct where lct_fg=%1 and lct_tipo=%2 and lct_nota=%3")
                         .arg(r.fg())
                         .arg(r.tipo())
                         .arg(r.nota())),
                 "1");
         }},
        {"Homologação NFC-e",
         [](const Rodada& r) {
             const QString onde =
                 QString("lct_fg=%1 and lct_tipo=%2 and lct_nota=%3").arg(r.fg()).arg(r.tipo()).arg(r.nota());
             EXPECT_EQ(mrqtest::queryValue("select lct_situacao from nfcelct where " + onde), "2");
             const QString chave = mrqtest::queryValue("select lct_chave_nfe from nfcelct where " + onde);
             ASSERT_EQ(chave.size(), 44);
             bool mandado = false;
             for (const QString& m : ReadmeTeclas::emails()) mandado |= m.contains(chave);
             EXPECT_TRUE(mandado) << "the XML mailed to the customer";
         }},
    };
    return d;
}

TEST_F(ReadmeTeclas, CadaPercursoDoReadmeChegaAoQueEleDiz) {
    const QList<Percurso> percursos = percursosDoReadme();
    ASSERT_FALSE(percursos.isEmpty()) << "README gives no road by keys";
    QStringList vistos;
    for (const Percurso& p : percursos) {
        SCOPED_TRACE(p.nome.toStdString() + ": scripts/run " + p.argumentos.join(' ').toStdString());
        vistos << p.nome;
        // Each road to its end or its first failure, the next one all the same.
        [&] {
            const auto desfecho = desfechos().find(p.nome);
            ASSERT_NE(desfecho, desfechos().end()) << "a road of README without its outcome here";
            const qint64 termicaAntes = tamanhoTermica();
            const Rodada r = rodar(p);
            ASSERT_EQ(r.saida.codigo, 0) << r.saida.erros.toStdString();
            ASSERT_TRUE(r.saida.saida.contains("lancado=1"))
                << r.saida.saida.toStdString() << r.saida.erros.toStdString();
            ASSERT_GE(r.documento.size(), 14) << r.saida.saida.toStdString();
            EXPECT_FALSE(r.saida.erros.contains(QString::fromUtf8("antes de receber as teclas")))
                << r.saida.erros.toStdString();
            // The screen's picture, this run's (the host removes an earlier one first), also when the
            // module closed the screen itself.
            EXPECT_TRUE(r.saida.saida.contains("imagem=" + ReadmeTeclas::foto()))
                << r.saida.saida.toStdString();
            EXPECT_FALSE(QImage(ReadmeTeclas::foto()).isNull());
            desfecho->second(r);
            // Every key counts: the road without its last one posts nothing (a key left over would
            // type on into the next entry).
            Percurso curto = p;
            const qsizetype k = curto.argumentos.indexOf(QStringLiteral("--keys")) + 1;
            ASSERT_GT(k, 0);
            QStringList teclas = curto.argumentos[k].split(QLatin1Char(' '), Qt::SkipEmptyParts);
            teclas.removeLast();
            curto.argumentos[k] = teclas.join(QLatin1Char(' '));
            const int notasAntes = notas();
            const Rodada semUltima = rodar(curto);
            EXPECT_FALSE(semUltima.saida.saida.contains("lancado=1"))
                << "posted without the last key: " << semUltima.saida.saida.toStdString();
            // A run the host gave up on in a window prints no result record: the rows tell.
            EXPECT_EQ(notas(), notasAntes) << "a note written without the last key";
            // The consumer documents of the homologations go to the terminal's thermal printer.
            if (p.nome.startsWith(QString::fromUtf8("Homologação S@T")) ||
                p.nome.startsWith(QString::fromUtf8("Homologação NFC-e"))) {
                EXPECT_GT(tamanhoTermica(), termicaAntes) << "nothing printed on the thermal printer";
            }
        }();
    }
    for (const auto& [nome, desfecho] : desfechos())
        EXPECT_TRUE(vistos.contains(nome)) << nome.toStdString() << ": README no longer gives this road";
    marcarHomologacao(false);
    servicos(false);
}

}  // namespace
