// The branch: lookup with its cache, series keys, next numbers under lock inside the caller's
// transaction (two processes at once), series per operation group, proxy and group lists.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTextStream>
#include <QThread>

#include "framework/TransacaoHost.h"
#include "framework/UtilCompactacao.h"
#include "masterdata/uClass_Filial.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

class Filial : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"scfemp", "scfseq3", "scfsrv", "scfgru"});
        // A new object for each test, so no cache carries over from one test to the next.
        filial = std::make_unique<TClass_Filial>(1);
    }
    // extras lists further columns with a leading comma, and valores gives their values the same
    // way. fg fills both %2 places, so insereFilial(3) inserts (3, 'FARMACIA 3', 'SP',
    // '11.222.333/0001-81').
    static void insereFilial(int fg, const QString& extras = QString(), const QString& valores = QString()) {
        mrqtest::execSql(QString("insert into scfemp (scf_fg, scf_razao, scf_estado, scf_cnpj%1) values (%2, "
                                 "'FARMACIA %2', 'SP', '11.222.333/0001-81'%3)")
                             .arg(extras)
                             .arg(fg)
                             .arg(valores));
    }
    static QString valorSerie(const QString& chave) {
        return mrqtest::queryValue("select seq_val_processo from scfseq3 where seq_id_processo = '" + chave +
                                   "'");
    }
    std::unique_ptr<TClass_Filial> filial;
};

// Waits for another process to create the file (one minute at most).
bool esperaArquivo(const QString& caminho) {
    // Polls about every millisecond for up to 60000 tries. The final check gives the answer
    // whether the loop ended because the file appeared or because the count ran out.
    for (int i = 0; i < 60000 && !QFile::exists(caminho); ++i) QThread::msleep(1);
    return QFile::exists(caminho);
}

}  // namespace

TEST_F(Filial, LookupIsCachedByTheExactCodeText) {
    insereFilial(1);
    QString status = "--";
    filial->Consultar("1", status);
    EXPECT_EQ(status, "");
    TReg_SCFEMP r;
    filial->Get_Registro(r);
    EXPECT_EQ(r.Codigo, "1");
    EXPECT_EQ(r.Razao, "FARMACIA 1");
    EXPECT_EQ(r.CNPJ, "11.222.333/0001-81");
    mrqtest::execSql("delete from scfemp");
    filial->Consultar("1", status);  // answered without a query
    EXPECT_EQ(status, "");
    filial->Consultar("01", status);  // another text: a new query
    EXPECT_EQ(status, "<.EOF.>");
    filial->Get_Registro(r);
    // After "<.EOF.>" the record holds the asked text "01" and an empty name.
    EXPECT_EQ(r.Codigo, "01");
    EXPECT_EQ(r.Razao, "");

    // "0" is refused like the blank and the non-numeric codes.
    for (const char* codigo : {"0", "", "1A"}) {
        filial->Consultar(codigo, status);
        EXPECT_EQ(status, "O campo CODIGO DA FILIAL deve conter somente números") << codigo;
    }
    // Clearing access flag 13 makes the next lookup refuse, with the user's name in the status.
    filial->Acessos().flags[13] = false;
    filial->Consultar("2", status);
    EXPECT_EQ(status, "Usuário TESTE sem acesso a consultar");
}

TEST_F(Filial, ColumnConversions) {
    insereFilial(
        3, ", scf_enquadramento, scf_cod_cidade, scf_aliq_icms_simples, scf_juro_mora_mes, scf_versao_id",
        ", -1, 3550308, 2.5, 1.25, NULL");
    QString status;
    filial->Consultar("3", status);
    ASSERT_EQ(status, "");
    TReg_SCFEMP r;
    filial->Get_Registro(r);
    EXPECT_EQ(r.Enquadramento, 0);  // a negative regime loads as 0
    EXPECT_EQ(r.Cod_Cidade, 3550308);
    // Money columns load with four decimal places: 2.5 becomes the raw 25000 and 1.25 the raw
    // 12500.
    EXPECT_EQ(r.Aliq_ICMS_Simples, Currency::fromRaw(25000));
    EXPECT_EQ(r.Juro_Mora_Mes, Currency::fromRaw(12500));
    // A NULL version loads as 0.
    EXPECT_EQ(r.Versao_ID, 0);
    EXPECT_TRUE(filial->Has_InscrMunicipal());
    EXPECT_TRUE(filial->Has_CamposSintegraReg60());
    // Get_Enquadramento gives the stored -1, not the 0 the record holds; an unknown branch gives
    // 0.
    EXPECT_EQ(filial->Get_Enquadramento("3"), -1);
    EXPECT_EQ(filial->Get_Enquadramento("9"), 0);

    QString cnpj;
    filial->Get_CNPJ_Filial_By_Cod(3, cnpj);
    EXPECT_EQ(cnpj, "11.222.333/0001-81");
    filial->Get_CNPJ_Filial_By_Cod(9, cnpj);
    // An unknown branch writes "<.EOF.>" into the output text itself.
    EXPECT_EQ(cnpj, "<.EOF.>");
}

TEST_F(Filial, FailedConversionIsNotServedFromTheCache) {
    // A strict column holding text that is not a number.
    mrqtest::execSql("alter table scfemp modify scf_tipo varchar(10) not null default '0'");
    insereFilial(5, ", scf_tipo", ", 'X'");
    QString status;
    // The second round shows that the failed row was not kept in the cache: the same code throws
    // again.
    for (int vez = 0; vez < 2; ++vez) {
        try {
            filial->Consultar("5", status);
            ADD_FAILURE() << "loaded a row that does not convert";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith("<TClass_Filial.Consultar>")) << e.Message().toStdString();
        }
        TReg_SCFEMP r;
        filial->Get_Registro(r);
        EXPECT_EQ(r.Razao, "");  // no half-filled record is left behind
    }
    // Once the value converts, the same code loads normally.
    mrqtest::execSql("update scfemp set scf_tipo = '2'");
    filial->Consultar("5", status);
    EXPECT_EQ(status, "");
    TReg_SCFEMP r;
    filial->Get_Registro(r);
    EXPECT_EQ(r.Tipo, 2);
    mrqtest::execSql("alter table scfemp modify scf_tipo int not null default 0");
}

TEST_F(Filial, SeriesKeyTexts) {
    struct Caso {
        int filial;
        TTipoSequencia tipo;
        const char* serie;
        const char* chave;
    } casos[] = {
        {7, TTipoSequencia::NFE_S, "  ", "FG_007_NFE_S--"},
        {7, TTipoSequencia::NFE_S, "1", "FG_007_NFE_S1"},
        {1, TTipoSequencia::NFE_S, "1", "FG_001_NFE_S1"},
        {12, TTipoSequencia::NFMODUN_S, "", "FG_012_NFMODUN_S--"},
        {999, TTipoSequencia::NFCECONT_S, "2", "FG_999_NFCECONT_S2"},
        {3, TTipoSequencia::NFCE_S, "U", "FG_003_NFCE_SU"},
        {3, TTipoSequencia::NFSE_S, "A1", "FG_003_NFSE_SA1"},
    };
    // A key is "FG_", the branch in three zero-padded digits, "_", the type name and the series,
    // with "--" for a blank series. For example, branch 7, NFE_S and "  " give "FG_007_NFE_S--".
    for (const Caso& c : casos) {
        QString chave;
        filial->Encode_KeySCFKEY3({c.filial, c.tipo, c.serie}, chave);
        EXPECT_EQ(chave, c.chave);
        TReg_ChaveSEQ3 lida;
        filial->Decode_KeySCFKEY3(chave, lida);
        EXPECT_EQ(lida.Filial, c.filial);
        EXPECT_EQ(lida.Tipo, c.tipo) << c.chave;
        // Decoding cannot give the blank back, so "--" is expected for it.
        EXPECT_EQ(lida.Serie, QString(c.serie).trimmed().isEmpty() ? QString("--") : QString(c.serie));
    }
    EXPECT_EQ(Nome_TipoSequencia(TTipoSequencia::DAVORC_S), "DAVORC_S");
    EXPECT_EQ(Rotulo_TipoSequencia(TTipoSequencia::CFESAT_S), "Cupom Fiscal Eletrônico (S@T)");
    TReg_ChaveSEQ3 lida;
    // A branch part that is not a number throws.
    EXPECT_THROW(filial->Decode_KeySCFKEY3("FG_ABC_NFE_S1", lida), Exception);
    QString chave;
    // The value 16 cast to the type is refused with an exception.
    EXPECT_THROW(filial->Encode_KeySCFKEY3({1, static_cast<TTipoSequencia>(16), "1"}, chave), Exception);
}

TEST_F(Filial, BranchAbove999IsRefusedNotCut) {
    // FG_123_ belongs to branch 123: branch 1234 must never take its numbers.
    mrqtest::execSql("insert into scfseq3 (seq_id_processo, seq_val_processo) values ('FG_123_NFE_S1', 50)");
    const TReg_ChaveSEQ3 chave{1234, TTipoSequencia::NFE_S, "1"};
    QString texto;
    try {
        filial->Encode_KeySCFKEY3(chave, texto);
        ADD_FAILURE() << "encoded " << texto.toStdString();
    } catch (const Exception& e) {
        EXPECT_TRUE(
            e.Message().contains("A filial 1234 não cabe na chave das séries de documentos (no máximo 999)."))
            << e.Message().toStdString();
    }
    EXPECT_THROW(filial->Get_SeqProxNF(chave, true), Exception);
    QString mensagem;
    // The static check gives the same message without throwing, and Set_SeqProxNF reports it
    // through status.
    TClass_Filial::Valida_ChaveSEQ3(chave, mensagem);
    EXPECT_EQ(mensagem, "A filial 1234 não cabe na chave das séries de documentos (no máximo 999).");
    QString status;
    filial->Set_SeqProxNF(chave, 99, status);
    EXPECT_EQ(status, mensagem);
    EXPECT_EQ(valorSerie("FG_123_NFE_S1"), "50");
    QStringList lista;
    // Listing the series also throws for this branch.
    EXPECT_THROW(filial->get_ListSequence(1234, lista, "NFE_S", false, false, 6, status), Exception);
}

// Another terminal creates the counter row after this transaction read it as missing (the read
// does not lock a missing row): storing the number must not fail on the duplicate key.
TEST_F(Filial, StoringWhenAnotherTerminalCreatedTheRow) {
    const TReg_ChaveSEQ3 chave{7, TTipoSequencia::NFCE_S, "1"};
    // The transaction stays open across the read, the other insert and the store.
    TransacaoHost t;
    // -1 marks the absent row.
    EXPECT_EQ(filial->Get_SeqProxNF(chave, false), -1);
    mrqtest::execSql("insert into scfseq3 (seq_id_processo, seq_val_processo) values ('FG_007_NFCE_S1', 5)");
    QString status;
    // The store must end by writing 9 over the row inserted meanwhile, not by failing on its key.
    filial->Set_SeqProxNF(chave, 9, status);
    EXPECT_EQ(status, "");
    t.Commit();
    EXPECT_EQ(valorSerie("FG_007_NFCE_S1"), "9");
}

TEST_F(Filial, StoringTheNextNumber) {
    const TReg_ChaveSEQ3 chave{4, TTipoSequencia::NFE_S, "1"};
    // The series has no row yet.
    EXPECT_EQ(filial->Get_SeqProxNF(chave, false), -1);
    QString status;
    filial->Set_SeqProxNF(chave, 0, status);
    EXPECT_EQ(status, "Sequência informada menor ou igual a 0 (ZERO)");
    filial->Set_SeqProxNF({4, TTipoSequencia::NFE_S, "1234"}, 5, status);
    EXPECT_EQ(status, "O campo \"Série\" parece não estar correto, verifique!\rValor informado = 1234");
    filial->Set_SeqProxNF({0, TTipoSequencia::NFE_S, "1"}, 5, status);
    EXPECT_EQ(status, "Falta informar FILIAL");
    // None of the refused stores wrote a row.
    EXPECT_EQ(mrqtest::queryValue("select count(*) from scfseq3"), "0");

    filial->Set_SeqProxNF(chave, 10, status);  // first store inserts
    EXPECT_EQ(status, "");
    EXPECT_EQ(valorSerie("FG_004_NFE_S1"), "10");
    filial->Set_SeqProxNF(chave, 11, status);  // then updates
    EXPECT_EQ(valorSerie("FG_004_NFE_S1"), "11");
    // Built from branch, type and series, this reads the same key and sees 11.
    EXPECT_EQ(filial->Get_SeqProxNF_Serie(4, TTipoSequencia::NFE_S, "1", true), 11);

    TReg_SCFSEQ3 linha;
    filial->Consultar_SCFSEQ3(chave, linha, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(linha.ProxNumero, 11);
    EXPECT_TRUE(linha.Ativa);
    // For an absent series, the row carries the asked series and a next number of 0.
    filial->Consultar_SCFSEQ3({4, TTipoSequencia::NFE_S, "2"}, linha, status);
    EXPECT_EQ(status, "<.EOF.>");
    EXPECT_EQ(linha.Serie, "2");
    EXPECT_EQ(linha.ProxNumero, 0);
}

TEST_F(Filial, NumberTakenInARolledBackTransactionIsNotConsumed) {
    // The blank series is stored under "--", as the insert below shows.
    const TReg_ChaveSEQ3 chave{2, TTipoSequencia::NFMNLTRN_S, ""};
    mrqtest::execSql(
        "insert into scfseq3 (seq_id_processo, seq_val_processo) values ('FG_002_NFMNLTRN_S--', 7)");
    QString status;
    TransacaoHost desfeita;
    // true reads with a lock inside the open transaction.
    const int n = filial->Get_SeqProxNF(chave, true);
    EXPECT_EQ(n, 7);
    filial->Set_SeqProxNF(chave, n + 1, status);
    EXPECT_EQ(status, "");
    desfeita.Rollback();
    // After the rollback the counter is 7 again, because both the number taken and the store of 8
    // were undone.
    EXPECT_EQ(filial->Get_SeqProxNF(chave, false), 7);
    TransacaoHost confirmada;
    // Inside a committed transaction, 7 is read and 8 is stored.
    filial->Set_SeqProxNF(chave, filial->Get_SeqProxNF(chave, true) + 1, status);
    confirmada.Commit();
    EXPECT_EQ(valorSerie("FG_002_NFMNLTRN_S--"), "8");
}

// One of the two sessions of the test below: a process of its own (the host library keeps one
// connection per process) on the parent's database. It takes numbers as a posting does and, now
// and then, takes one inside a transaction that it rolls back.
TEST(SerieConcorrente, DISABLED_Sessao) {
    // Disabled, so it runs only when the test below starts this program with the filter and
    // --gtest_also_run_disabled_tests. The three variables name the parent's folder, this
    // session's output file and how many numbers to take.
    const QString pasta = qEnvironmentVariable("MRQ_SERIE_PASTA");
    const QString saida = qEnvironmentVariable("MRQ_SERIE_SAIDA");
    const int quantos = qEnvironmentVariableIntValue("MRQ_SERIE_QTDE");
    ASSERT_FALSE(pasta.isEmpty());
    // Each process configures its own host connection on the parent's folder.
    Host_Configurar(pasta);
    TClass_Filial filial(2);
    const TReg_ChaveSEQ3 chave{1, TTipoSequencia::NFE_S, "1"};
    QFile f(saida);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QTextStream out(&f);
    // Connected and ready; both sessions start together so that their transactions overlap.
    ASSERT_EQ(filial.Get_SeqProxNF(chave, false), 1);
    // The ".pronto" file tells the parent this session is ready.
    QFile(saida + ".pronto").open(QIODevice::WriteOnly);
    ASSERT_TRUE(esperaArquivo(QDir(pasta).filePath("iniciar")));
    for (int i = 0; i < quantos; ++i) {
        // For 100 numbers this runs at i = 3, 10, ..., 94, fourteen times. Each such number is
        // taken and then released by the rollback, so it must be handed out again and leave no
        // gap.
        if (i % 7 == 3) {
            TransacaoHost desfeita;  // rolled back at the end of the block
            const int perdido = filial.Get_SeqProxNF(chave, true);
            QString status;
            filial.Set_SeqProxNF(chave, perdido + 1, status);
        }
        // Each number is read under lock, the next value is stored and committed, and only then is
        // n written out, so the file lists committed numbers only.
        TransacaoHost transacao;
        const int n = filial.Get_SeqProxNF(chave, true);
        QString status;
        filial.Set_SeqProxNF(chave, n + 1, status);
        ASSERT_EQ(status, "");
        transacao.Commit();
        out << n << "\n";
    }
    out.flush();
    // Closes this process's host before the test ends.
    Host_Finalizar();
}

TEST_F(Filial, TwoSessionsTakeNumbersWithoutDuplicatesOrGaps) {
    // The counter starts at 1, so the numbers handed out must be 1 to 200.
    mrqtest::execSql("insert into scfseq3 (seq_id_processo, seq_val_processo) values ('FG_001_NFE_S1', 1)");
    const int porSessao = 100;
    std::vector<std::unique_ptr<QProcess>> sessoes;
    QStringList saidas;
    for (int s = 0; s < 2; ++s) {
        saidas << QDir(mrqtest::programFolder()).filePath(QString("sessao%1.txt").arg(s));
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("MRQ_SERIE_PASTA", mrqtest::programFolder());
        env.insert("MRQ_SERIE_SAIDA", saidas.back());
        env.insert("MRQ_SERIE_QTDE", QString::number(porSessao));
        p->setProcessEnvironment(env);
        // Merged channels let the child's whole output be shown when its exit code is not 0.
        p->setProcessChannelMode(QProcess::MergedChannels);
        // The child is this same test program, filtered to the session test.
        p->start(QCoreApplication::applicationFilePath(),
                 {"--gtest_filter=SerieConcorrente.DISABLED_Sessao", "--gtest_also_run_disabled_tests"});
        sessoes.push_back(std::move(p));
    }
    for (const QString& saida : saidas) ASSERT_TRUE(esperaArquivo(saida + ".pronto"));
    // Created only after both sessions are ready, so that their transactions overlap.
    QFile(QDir(mrqtest::programFolder()).filePath("iniciar")).open(QIODevice::WriteOnly);
    for (auto& p : sessoes) {
        // Up to two minutes per session.
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
    }
    QList<int> todos;
    for (const QString& saida : saidas) {
        QFile f(saida);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList linhas = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        EXPECT_EQ(linhas.size(), porSessao);
        for (const QString& l : linhas) todos << l.toInt();
    }
    std::sort(todos.begin(), todos.end());
    ASSERT_EQ(todos.size(), 2 * porSessao);
    // Sorted, the 200 numbers must be exactly 1 to 200; any duplicate or gap shifts some position
    // off its index.
    for (int i = 0; i < todos.size(); ++i) ASSERT_EQ(todos[i], i + 1) << "duplicate or gap near " << i + 1;
    // After 200 commits the stored next number is 201.
    EXPECT_EQ(valorSerie("FG_001_NFE_S1"), QString::number(2 * porSessao + 1));
}

TEST_F(Filial, SeriesOfAnOperationGroup) {
    // S1 is active for operations 0 and 2, S2 has situation '1' for 2, SINT is for 2, S3 is for
    // 14, and one branch-2 row is for 2.
    mrqtest::execSql(
        "insert into scfseq3 (seq_id_processo, seq_val_processo, seq_situacao, seq_operacoes_fiscais) values "
        "('FG_001_NFE_S1', 1, '0', '0,2'), ('FG_001_NFE_S2', 1, '1', '2'), ('FG_001_NFE_SINT', 1, '0', '2'), "
        "('FG_001_NFE_S3', 1, '0', '14'), ('FG_002_NFE_S1', 1, '0', '2')");
    int grupo = -1;
    QString status;
    TClass_Filial::Get_TipoSequenciaByOperacao(22, grupo, status);
    EXPECT_EQ(grupo, 14);  // listed in groups 1 and 14: the last one wins
    // Operation 21 has no group and leaves this status.
    TClass_Filial::Get_TipoSequenciaByOperacao(21, grupo, status);
    EXPECT_EQ(status, "--ERRO DEFAULT");

    QStringList lista;
    // Operation 6 maps to group 2, which gives the three branch-1 rows listing 2, S2 included
    // despite its situation.
    filial->get_ListSequence(1, lista, "NFE_S", false, false, 6, status);  // transfer: group 2
    EXPECT_EQ(status, "");
    EXPECT_EQ(lista, QStringList({"FG_001_NFE_S1", "FG_001_NFE_S2", "FG_001_NFE_SINT"}));
    // With both flags set and operation 8, only S1 is left; S2 and SINT drop out.
    filial->get_ListSequence(1, lista, "NFE_S", true, true, 8, status);
    EXPECT_EQ(lista, QStringList({"FG_001_NFE_S1"}));
    // Operation 22 maps to group 14, held only by S3.
    filial->get_ListSequence(1, lista, "NFE_S", false, false, 22, status);
    EXPECT_EQ(lista, QStringList({"FG_001_NFE_S3"}));

    filial->get_ListSequence(1, lista, "NFE_S", false, false, 38, status);  // group 12: ",2," is not ",12,"
    EXPECT_TRUE(lista.isEmpty());
    EXPECT_EQ(
        status,
        "Não foi encontrada nenhuma série para a operação de NF-e de Ajuste - Saída. É necessário cadastrar "
        "ao menos uma série de Nota Fiscal. \r\rAcesse Parâmetros > Filiais.");
    // The message names the operation of group 12.
    filial->get_ListSequence(1, lista, "NFE_S", false, false, 12, status);
    EXPECT_TRUE(status.contains("para a operação de Nota referente a Cupom Fiscal.")) << status.toStdString();

    filial->get_ListSequence(1, lista, "NFE_S", false, false, 21, status);  // no group: every series
    EXPECT_EQ(status, "");
    // All four branch-1 rows are listed, whatever their situation or operations.
    EXPECT_EQ(lista.size(), 4);
    filial->get_ListSequence(3, lista, "NFE_S", false, false, 21, status);
    // Branch 3 has no rows at all.
    EXPECT_EQ(status, "<.EOF.>");
}

TEST_F(Filial, HandWrittenSeries) {
    mrqtest::execSql(
        "insert into scfseq3 (seq_id_processo, seq_val_processo, seq_situacao, seq_nf_manuscrita) values "
        "('FG_001_NFMODUN_S1', 1, '0', '1'), ('FG_002_NFMODUN_S1', 1, '1', '1'), ('FG_003_NFE_S1', 1, '0', "
        "'1')");
    EXPECT_TRUE(filial->Existe_SerieManuscrita(1));
    EXPECT_FALSE(filial->Existe_SerieManuscrita(2));  // inactive
    EXPECT_FALSE(filial->Existe_SerieManuscrita(3));  // not model 1
    // The check is per series: series 1 of branch 1 is hand-written, while series 2 has no row.
    EXPECT_TRUE(filial->isSerieManuscrita(1, TTipoSequencia::NFMODUN_S, "1"));
    EXPECT_FALSE(filial->isSerieManuscrita(1, TTipoSequencia::NFMODUN_S, "2"));
}

TEST_F(Filial, ProxyAndGroupOfABranch) {
    // The password is stored encrypted with the proxy seed, and Get_ProxyFilial must give back the
    // plain text.
    const QString cifrada = Criptografa_String(true, "s3gr3d0", kSementeSenhaProxy, true);
    mrqtest::execSql(QString("insert into scfsrv (srv_fg, srv_proxy_host, srv_proxy_port, srv_proxy_user, "
                             "srv_proxy_pass) values (1, 'proxy.rede', '8080', 'loja1', '%1'), "
                             "(2, 'proxy.rede', 'x', 'loja2', '%1'), (3, 'proxy.rede', '8080', 'loja3', '')")
                         .arg(cifrada));
    TReg_ProxyFilial proxy;
    filial->Get_ProxyFilial(1, proxy);
    EXPECT_EQ(proxy.Host, "proxy.rede");
    EXPECT_EQ(proxy.Porta, 8080);
    EXPECT_EQ(proxy.Usuario, "loja1");
    EXPECT_EQ(proxy.Senha, "s3gr3d0");
    filial->Get_ProxyFilial(2, proxy);
    // A non-numeric port gives 3128.
    EXPECT_EQ(proxy.Porta, 3128);
    filial->Get_ProxyFilial(3, proxy);  // no password: no proxy
    EXPECT_EQ(proxy.Host, "");
    EXPECT_EQ(proxy.Usuario, "");
    EXPECT_EQ(proxy.Porta, 0);

    mrqtest::execSql("insert into scfgru (gru_codigo, gru_filiais) values (1, ',1,2,5,'), (2, ',11,12,')");
    QString filiais;
    // Branch 2 is found as a whole number between commas in group 1.
    filial->getFiliaisDoGrupoByFilialX(2, filiais);
    EXPECT_EQ(filiais, ",1,2,5,");
    // Branch 12 finds ",11,12,", and branch 3, which is in no group, gives "<.EOF.>".
    filial->getFiliaisDoGrupoByFilialX(12, filiais);
    EXPECT_EQ(filiais, ",11,12,");
    filial->getFiliaisDoGrupoByFilialX(3, filiais);
    EXPECT_EQ(filiais, "<.EOF.>");
}

namespace {

// Each branch object used to ask the server for the three register-60 columns again; only the
// explicit probe does now, the others take the answer kept by the host.
TEST(FilialProbaReg60, OnlyTheExplicitProbeAsksTheServerAgain) {
    mrqtest::useDatabase();
    // The first object is built before the hook, so whatever it sends is not counted.
    TClass_Filial primeira(1);
    QStringList enviados;
    // From here on, the hook records the text of each command the host sends.
    Host_SetGanchoComando([&](const Host_Comando& c) { enviados << c.texto(); });
    TClass_Filial segunda(2);
    EXPECT_TRUE(segunda.Has_CamposSintegraReg60());
    // Building the second object and asking Has_CamposSintegraReg60 sends no schema query.
    EXPECT_EQ(enviados.filter("information_schema").size(), 0) << enviados.join('\n').toStdString();
    // The explicit probe asks the server again, three schema queries in all.
    EXPECT_TRUE(segunda.isCamposSintegraReg60());
    // The hook captures enviados by reference, so it is removed before the list is read and before
    // the list goes out of scope.
    Host_SetGanchoComando({});
    EXPECT_EQ(enviados.filter("information_schema").size(), 3);
}

}  // namespace
