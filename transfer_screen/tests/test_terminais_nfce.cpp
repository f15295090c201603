// Homologation NFC-e sales of one branch and series posted at once by several terminals, each a
// process of its own on its own connection posting whole entries through the posting controller's
// run, with the SEFAZ stand-in and the central numbering stand-in of the parent: every sale posted
// and authorised, no number twice, none skipped, every NFC-e stored authorised with its protocol.
// And, on one terminal, another connection holding a row the posting writes after its first commit
// (SEFAZ's answer, the usage statistics): the sale stays posted and authorised, and is told so.

#include <gtest/gtest.h>

#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "framework/MapaLinha.h"
#include "platform/services/central/ServidorCentralSeq.h"
#include "transfer_screen/tests/LancamentoNFCeTeste.h"

namespace {

using P = ParametroHost;
using namespace PoliticaCaixas;
using lancamentonfce::LancamentoNFCe;
using lancamentonfce::textosDasCaixas;

constexpr int kVendas = 6;  // per terminal and run
const char* const kTerminal = "MRQ415_NFCE_TERMINAL";
const QString kAutorizada = QStringLiteral("seu uso foi Autorizado");
const QString kNaoConcluido = QStringLiteral("o processamento não foi concluído");

// A statement on the module's own session.
void naSessao(const QString& sql) {
    Envia_SQL(sql);
    MapaLinha::Valores(1).add(SQL_SEM_PARAMETROS, QString());
    Exec_SQL(1, EXEC_EXECUTAR);
}

class NFCeEntreTerminais : public LancamentoNFCe {
protected:
    // A terminal: a child process posting the number of sales the variable holds.
    static bool Terminal() { return qEnvironmentVariableIsSet(kTerminal); }

    static void SetUpTestSuite() {
        if (!Terminal()) {
            LancamentoNFCe::SetUpTestSuite();
            central_ = std::make_unique<mrqservices::ServidorCentralSeq>();
            central_->vigiarSessoes(mrqtest::sessoesDoServidor());
            enderecoCentral_ = QStringLiteral("http://127.0.0.1:%1/seq/").arg(central_->iniciar());
            return;
        }
        // The parent's database and program folder (MRQ415_TEST_ANEXAR), its certificate.
        mrqtest::useDatabase();
        programanfe::Programa& p = programanfe::Atual();
        p.serie = qEnvironmentVariable("MRQ415_NFCE_SERIE");
        p.senha = qEnvironmentVariable("MRQ415_NFCE_SENHA");
        p.arquivoA1 = programanfe::NoPrograma("Certificado/cd_" + p.serie + ".pfx");
        enderecoCentral_ = qEnvironmentVariable("MRQ415_NFCE_CENTRAL");
        ParametrosHost::Definir(P::SerieNaChave, "1");
    }
    static void TearDownTestSuite() {
        if (Terminal()) return;
        if (central_) central_->vigiarSessoes(nullptr);
        central_.reset();
        LancamentoNFCe::TearDownTestSuite();
    }
    void SetUp() override {
        if (!Terminal()) {
            LancamentoNFCe::SetUp();
        } else {
            mrqtest::prepararTela(
                {{P::SerieTresCaracteres, "0"}, {P::IntegracaoKV7, "0"}, {P::SerieNaChave, "1"}});
            // The DANFE is not what the terminals are about: none has a printer (the clerk is told).
            entrada();
        }
        ParametrosHost::Definir(P::EnderecoServidorCentral, enderecoCentral_);
    }

    // One sale of the entry on a new controller: "NUM:<number> EXEC:<runs>" when posted, authorised
    // and told so, else "FALHA:" and what happened.
    QString Vender() {
        lancamento.reset();
        LimparTranscricao();
        for (int i = 0; i < 4; ++i) Enfileirar(Resposta::Valor(QString()));
        QString erro;
        TResultadoLancamento r = TResultadoLancamento::Falhou;
        try {
            erro = controlador().Checar_EmissorFiscal(TTipoDocumentoFiscal::NFCe, 11);
            if (erro.isEmpty()) r = controlador().Lancar(estado);
        } catch (const std::exception& e) {
            erro = QString::fromUtf8(e.what());
        }
        LimparRoteiro();
        const QStringList caixas = textosDasCaixas();
        const TEmissorNFCe* nfce = controlador().EmissorNFCe();
        if (r == TResultadoLancamento::Lancado && nfce &&
            nfce->Desfecho().Situacao == kSituacaoNFCeAutorizada && caixas.value(0).contains(kAutorizada) &&
            !caixas.join(u'\n').contains(kNaoConcluido))
            return QStringLiteral("NUM:%1 EXEC:%2")
                .arg(nfce->Registro().lct_nota)
                .arg(controlador().Execucoes());
        return QStringLiteral("FALHA:resultado %1, %2 %3 | %4")
            .arg(int(r))
            .arg(erro, controlador().Falha().Status, caixas.join(QStringLiteral(" | ")))
            .simplified();
    }

    // The terminal: ready, then on the start line its sales one after the other, a line each.
    void Terminal_Vender() {
        std::printf("PRONTO\n");
        std::fflush(stdout);
        std::string partida;
        std::getline(std::cin, partida);
        const int vendas = qEnvironmentVariableIntValue(kTerminal);
        for (int i = 0; i < vendas; ++i) {
            std::printf("%s\n", qPrintable(Vender()));
            std::fflush(stdout);
        }
    }

    struct Filho {
        std::unique_ptr<QProcess> processo;
        QByteArray lido;
    };
    // Waits for the terminal's "PRONTO" line; false when it ended first.
    static bool pronto(Filho& f) {
        while (!f.lido.contains("PRONTO\n")) {
            if (!f.processo->waitForReadyRead(180000)) return false;
            f.lido += f.processo->readAllStandardOutput();
        }
        return true;
    }
    // `terminais` processes, each started on this test, ready together, then `vendas` sales each at
    // once; the lines of each.
    std::vector<QStringList> rodar(int terminais, int vendas) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kTerminal, QString::number(vendas));
        env.insert("MRQ415_TEST_ANEXAR", mrqtest::databaseName() + "|" + mrqtest::programFolder());
        env.insert("MRQ415_NFCE_SERIE", programanfe::Atual().serie);
        env.insert("MRQ415_NFCE_SENHA", programanfe::Atual().senha);
        env.insert("MRQ415_NFCE_CENTRAL", enderecoCentral_);
        const QString filtro =
            QStringLiteral("--gtest_filter=%1.%2")
                .arg(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name(),
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::vector<Filho> filhos(static_cast<std::size_t>(terminais));
        for (Filho& f : filhos) {
            f.processo = std::make_unique<QProcess>();
            f.processo->setProcessEnvironment(env);
            f.processo->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            f.processo->start(QCoreApplication::applicationFilePath(), {filtro});
        }
        for (Filho& f : filhos) EXPECT_TRUE(pronto(f)) << f.lido.toStdString();
        // Written out at once (a write waits in the process object until it is pushed).
        for (Filho& f : filhos) {
            f.processo->write("\n");
            EXPECT_TRUE(f.processo->waitForBytesWritten(10000));
        }
        std::vector<QStringList> r;
        for (Filho& f : filhos) {
            f.processo->closeWriteChannel();
            EXPECT_TRUE(f.processo->waitForFinished(300000));
            f.lido += f.processo->readAllStandardOutput();
            QStringList linhas;
            for (const QByteArray& l : f.lido.split('\n'))
                if (l.startsWith("NUM:") || l.startsWith("FALHA:")) linhas << QString::fromUtf8(l);
            EXPECT_EQ(f.processo->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(f.processo->exitCode(), 0) << f.lido.toStdString();
            r.push_back(linhas);
        }
        return r;
    }

    static inline std::unique_ptr<mrqservices::ServidorCentralSeq> central_;
    static inline QString enderecoCentral_;
};

// Eight, then four terminals post their sales at once, each twice; the first run also makes the
// series row that the terminals of the series queue on. Before that row, two terminals' checks that
// a number was free each let the other's sale in and then the server killed one of them: sales
// failed after the conflict retry, and an authorised NFC-e was left pending without its protocol.
TEST_F(NFCeEntreTerminais, QuatroEOitoTerminaisVendemSemFalhaRepeticaoNemLacuna) {
    if (Terminal()) return Terminal_Vender();
    const QString chave = QStringLiteral("lct_fg=1 and lct_tipo=16 and lct_serie='800'");
    const int primeira = q("select ifnull(max(lct_nota), 0) + 1 from estlct1v where " + chave).toInt();
    int total = 0;
    for (const int terminais : {8, 4, 8, 4}) {
        SCOPED_TRACE(QStringLiteral("%1 terminais, venda %2").arg(terminais).arg(total + 1).toStdString());
        const std::size_t autorizadasAntes = programanfe::Atual().sefaz->autorizadas("homologacao").size();
        const std::vector<QStringList> saidas = rodar(terminais, kVendas);
        QStringList falhas;
        QList<int> numeros;
        int refeitas = 0;
        for (const QStringList& linhas : saidas) {
            EXPECT_EQ(linhas.size(), kVendas);
            for (const QString& l : linhas) {
                if (l.startsWith(QLatin1String("FALHA:"))) {
                    falhas << l;
                    continue;
                }
                numeros << l.section(u' ', 0, 0).mid(4).toInt();
                if (l.section(u' ', 1, 1).mid(5).toInt() > 1) ++refeitas;
            }
        }
        std::printf("[ terminais ] %d x %d vendas: %d refeitas após conflito\n", terminais, kVendas,
                    refeitas);
        EXPECT_EQ(falhas, QStringList{});
        total += terminais * kVendas;
        EXPECT_EQ(numeros.size(), terminais * kVendas);
        EXPECT_EQ(QSet<int>(numeros.begin(), numeros.end()).size(), numeros.size()) << "a number told twice";

        const QStringList notas =
            mrqtest::queryColumn("select lct_nota from estlct1v where " + chave + " order by lct_nota");
        ASSERT_EQ(notas.size(), primeira - 1 + total);
        EXPECT_EQ(QSet<QString>(notas.begin(), notas.end()).size(), notas.size());
        EXPECT_EQ(notas.last().toInt(), primeira - 1 + total) << "no gap: " << notas.join(',').toStdString();
        for (const int n : numeros) EXPECT_TRUE(notas.contains(QString::number(n))) << n;
        EXPECT_EQ(q("select count(*) from nfcelct where " + chave), QString::number(total));
        EXPECT_EQ(q("select count(*) from nfcelct where " + chave +
                    " and lct_situacao=2 and lct_protocolo_transmissao<>''"),
                  QString::number(total))
            << "every NFC-e stored authorised with its protocol";
        // Keys SEFAZ authorised: one new key for each sale.
        EXPECT_EQ(programanfe::Atual().sefaz->autorizadas("homologacao").size() - autorizadasAntes,
                  std::size_t(terminais * kVendas));
        EXPECT_EQ(q("select count(*) from seqnfce where seq_filial=1 and seq_serie='800' and seq_timeout is "
                    "not null"),
                  "0")
            << "every reservation ended";
        if (HasFailure()) break;
    }
}

// After the sale and its NFC-e were committed, another connection holds the row a later write of
// the posting needs (the session's lock waits end after a second) until that write has met it
// once: the write runs again alone, SEFAZ is not asked twice, and the clerk reads the real outcome.
TEST_F(NFCeEntreTerminais, LinhaPresaAposOCommitNaoDesfazAVendaAutorizada) {
    if (Terminal()) GTEST_SKIP();
    struct Caso {
        const char* nome;
        const char* comando;  // the write that meets the held row
        const char* linha;    // the other connection's locking read (%1: the note's number)
    };
    const Caso casos[] = {
        {"SEFAZ's answer", "update nfcelct set",
         "select lct_situacao from nfcelct where lct_fg=1 and lct_tipo=16 and lct_serie='800' and "
         "lct_nota=%1 for update"},
        {"usage statistics", "update scfest1",
         "select est_ocorrencia from scfest1 where est_fg=1 and est_programa='mrq4151' and %1 > 0 for "
         "update"},
    };
    mrqtest::execSql(
        "delete from scfest1; insert into scfest1 (est_fg, est_programa, est_funcao, est_mes, est_ano) "
        "values (1, 'mrq4151', 0, month(now()), year(now()))");
    naSessao("set session innodb_lock_wait_timeout=1");
    const auto restaurar = qScopeGuard([] {
        Host_SetGanchoComando({});
        naSessao("set session innodb_lock_wait_timeout=default");
    });
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        lancamento.reset();
        LimparTranscricao();
        esperas.clear();
        mrqtest::OutraConexao outro;
        bool retida = false;
        int encontros = 0;
        controlador();
        lancamento->Tela.EsperaSefaz = [&](bool mostrar, const QString& texto) {
            if (!mostrar || texto != "Transmitindo a NFC-e à SEFAZ") return;
            esperas << texto;
            outro.exec("start transaction");
            outro.valor(QString::fromLatin1(c.linha).arg(lancamento->EmissorNFCe()->Registro().lct_nota));
            retida = true;
        };
        Host_SetGanchoComando([&](const Host_Comando& cmd) {
            if (!retida || !cmd.texto().startsWith(QLatin1String(c.comando))) return;
            if (++encontros == 2) outro.exec("rollback");
        });
        const std::size_t pedidos = programanfe::Atual().sefaz->requisicoes().size();
        const QString ocorrencias = q("select est_ocorrencia from scfest1");
        ASSERT_NO_FATAL_FAILURE(lancarNFCe(2));
        Host_SetGanchoComando({});
        EXPECT_EQ(encontros, 2) << "met the held row, then ran again";
        const QStringList caixas = textosDasCaixas();
        ASSERT_EQ(caixas.size(), 2) << caixas.join('\n').toStdString();
        EXPECT_TRUE(caixas[0].contains(kAutorizada)) << caixas.join('\n').toStdString();
        EXPECT_FALSE(caixas.join('\n').contains(kNaoConcluido)) << caixas.join('\n').toStdString();
        EXPECT_EQ(Resultado_Modulo().Lancado, 1);
        EXPECT_EQ(esperas, QStringList{"Transmitindo a NFC-e à SEFAZ"});
        EXPECT_EQ(programanfe::Atual().sefaz->requisicoes().size(), pedidos + 1) << "SEFAZ asked once";
        const TReg_NFCELCT& r = controlador().EmissorNFCe()->Registro();
        const QString onde =
            QStringLiteral(" from nfcelct where lct_fg=1 and lct_tipo=16 and lct_nota=%1").arg(r.lct_nota);
        EXPECT_EQ(q("select lct_situacao" + onde), "2");
        EXPECT_EQ(q("select lct_protocolo_transmissao" + onde),
                  controlador().EmissorNFCe()->Desfecho().Protocolo);
        EXPECT_FALSE(controlador().EmissorNFCe()->Desfecho().Protocolo.isEmpty());
        EXPECT_EQ(q("select est_ocorrencia from scfest1"), QString::number(ocorrencias.toInt() + 1))
            << "one more use, counted once";
        EXPECT_FALSE(Em_Transacao());
    }
}

}  // namespace
