// Cash entries: what an entry writes by its sign and maps, the validation messages, the sequence
// check (also against terminals posting on the same box at once), the authorising employee, the
// posting options of an account, and that every row stays inside the caller's transaction (visible
// to nobody before the commit, gone after a rollback).

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QThread>

#include "framework/GenericException.h"
#include "framework/ParametrosHost.h"
#include "framework/TransacaoHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Chaves.h"
#include "payments/uClass_Diario.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

const QStringList kTabelas{"scclct2", "scclct5", "scclct7", "scclct12", "scclct13"};

TReg_SCCLCT2 entrada() {
    TReg_SCCLCT2 e;
    e.lct_caixa = 1;
    e.lct_terminal = "GERAL0001";
    e.lct_data = QDate::currentDate();
    e.lct_seq = Gera_Chave_Unica(QDateTime::currentDateTime());
    e.lct_td = 5;
    e.lct_cod_vend = 3;
    e.lct_grupo = 1;
    e.lct_conta = 2;
    e.lct_dt_lcto = QDate::currentDate();
    e.lct_pedido = "NF 123";
    e.lct_empresa = 10;
    e.lct_cod_cliente = 12345678901LL;
    e.lct_complem = "Transferência d'O \"Bom\" \\ preço";
    e.lct_mod_pgto = 1;
    e.lct_vlr_lctos = Currency::fromInteger(100);
    e.lct_fg_recebeu = 1;
    e.lct_fg_mov = 2;
    e.lct_usuario = "QUALQUER";
    e.lct_origem_lcto = 7;
    e.lct_modalidade_pgto = 3;
    e.lct_id_tef = 99;
    return e;
}

// Rows of the entry's box and sequence in each table, as the test's own connection sees them (committed
// rows).
QString contagens(const TReg_SCCLCT2& e) {
    QStringList n;
    for (const QString& t : kTabelas)
        n << mrqtest::queryValue(QString("select count(*) from %1 where lct_caixa = %2 and lct_seq = '%3'")
                                     .arg(t)
                                     .arg(e.lct_caixa)
                                     .arg(e.lct_seq));
    return n.join(',');
}

// The same through the host's connection, inside its open transaction.
QString contagensNaTransacao(const TReg_SCCLCT2& e) {
    QStringList n;
    for (const QString& t : kTabelas)
        n << Executa_SQL_Retorna(
            3,
            QString("select count(*) as n from %1 where lct_caixa = %2 and lct_seq = '%3'")
                .arg(t)
                .arg(e.lct_caixa)
                .arg(e.lct_seq),
            "n");
    return n.join(',');
}

class Diario : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables(kTabelas + QStringList{"carven", "scccad"});
        ParametrosHost::Definir(ParametroHost::UsuarioLogado, "OPERADOR");
        ParametrosHost::Definir(ParametroHost::FilialLogada, "1");
        ParametrosHost::Definir(ParametroHost::FilialFisica, "1");
        diario = std::make_unique<TClass_Diario>(1);
    }
    void TearDown() override { Desfazer_TransacaoAberta(); }

    // Posts inside a transaction of its own, committed only when the status is "".
    QString posta(TReg_SCCLCT2& e, QString* dentro = nullptr, bool checar = true) {
        TransacaoHost transacao;
        QString status;
        diario->Gravar_Novo(e, checar, false, status);
        if (dentro) *dentro = contagensNaTransacao(e);
        EXPECT_EQ(contagens(e), "0,0,0,0,0") << "nothing is visible before the caller commits";
        if (status.isEmpty()) transacao.Commit();
        return status;
    }

    std::unique_ptr<TClass_Diario> diario;
};

}  // namespace

TEST_F(Diario, SignAndMapsDecideTheRows) {
    const QString kEstornar =
        "Para realizar esta operação é necessário estornar o pagamento do cheque/cartão.";
    const QString kDivergencia =
        "O sistema encontrou divergência entre valor(es) lançado(s) para o(s) mapa(s) e valor lançado para o "
        "caixa.";
    struct Caso {
        const char* nome;
        int sinal;
        std::vector<std::pair<QString, const char*>> mapas;
        QString status;
        const char* naTransacao;  // rows written before the status, inside the transaction
        const char* aoFim;        // rows after the commit or the rollback
    } casos[] = {
        {"sign 0 without maps", 0, {}, "", "1,1,0,1,0", "1,1,0,1,0"},
        {"money in without maps", 1, {}, kEstornar, "1,1,0,0,0", "0,0,0,0,0"},
        {"money out without maps", 2, {}, kEstornar, "1,1,0,0,0", "0,0,0,0,0"},
        {"60 + 40 on 100", 1, {{"DINHEIRO", "60"}, {"CARTAO", "40"}}, "", "1,1,2,1,0", "1,1,2,1,0"},
        {"60 alone on 100", 1, {{"DINHEIRO", "60"}}, kDivergencia, "1,1,0,0,0", "0,0,0,0,0"},
        {"a map without a name counts but is not written",
         2,
         {{"", "40"}, {"DINHEIRO", "60"}},
         "",
         "1,1,1,1,0",
         "1,1,1,1,0"},
        {"a map with a name and no amount is not written",
         0,
         {{"CHEQUE", "0"}},
         "",
         "1,1,0,1,0",
         "1,1,0,1,0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TReg_SCCLCT2 e = entrada();
        e.lct_sinal = static_cast<std::uint8_t>(c.sinal);
        for (std::size_t i = 0; i < c.mapas.size(); ++i)
            e.lct_mapas[i] = {c.mapas[i].first, Currency::fromText(QString(c.mapas[i].second))};
        QString dentro;
        EXPECT_EQ(posta(e, &dentro), c.status);
        EXPECT_EQ(dentro, c.naTransacao);
        EXPECT_EQ(contagens(e), c.aoFim);
    }
}

TEST_F(Diario, StoredColumnsOfAnEntry) {
    TReg_SCCLCT2 e = entrada();
    e.lct_sinal = 1;
    e.lct_vlr_lctos = Currency::fromText(u"100,005");
    e.lct_mapas[0] = {kMapaDinheiro, Currency::fromText(u"100,005")};
    ASSERT_EQ(posta(e), "");
    EXPECT_EQ(
        mrqtest::queryValue(
            "select concat_ws('|', lct_terminal, lct_caixa, lct_data = current_date, lct_td, lct_cod_vend, "
            "lct_grupo, lct_conta, lct_dt_lcto = current_date, lct_pedido, lct_empresa, lct_cod_cliente, "
            "lct_mod_pgto, lct_vlr_lctos, lct_usuario, lct_sinal, lct_fg_recebeu, lct_fg_mov) from scclct2"),
        "GERAL0001|1|1|5|3|1|2|1|NF 123|10|12345678901|1|100.01|OPERADOR|1|1|2");
    EXPECT_EQ(mrqtest::queryValue("select lct_complem from scclct2"), e.lct_complem);
    EXPECT_EQ(mrqtest::queryValue("select concat_ws('|', lct_hora_lcto, lct_origem_lcto) from scclct5"),
              e.lct_hora_lcto + "|7");
    EXPECT_EQ(e.lct_hora_lcto, diario->HoraLancamento().toString("HH:mm:ss"));
    EXPECT_EQ(mrqtest::queryValue("select concat_ws('|', lct_mapa_caixa, lct_vlr_lctos) from scclct7"),
              "DINHEIRO|100.01");
    EXPECT_EQ(mrqtest::queryValue("select concat_ws('|', lct_modalidade_pgto, lct_id_tef) from scclct12"),
              "3|99");
}

TEST_F(Diario, ValidationNamesTheFirstMissingItem) {
    struct Caso {
        const char* nome;
        std::function<void(TReg_SCCLCT2&)> muda;
        QString status;
    } casos[] = {
        {"box 0 passes", [](TReg_SCCLCT2& e) { e.lct_caixa = 0; }, ""},
        {"box 9 passes", [](TReg_SCCLCT2& e) { e.lct_caixa = 9; }, ""},
        {"box 10", [](TReg_SCCLCT2& e) { e.lct_caixa = 10; }, "Falta informar NUMERO DO CAIXA ESTA INVÁLIDO"},
        {"box -1", [](TReg_SCCLCT2& e) { e.lct_caixa = -1; }, "Falta informar NUMERO DO CAIXA ESTA INVÁLIDO"},
        {"blank terminal", [](TReg_SCCLCT2& e) { e.lct_terminal = "  "; },
         "Falta informar TERMINAL DE LANCAMENTO"},
        {"blank sequence", [](TReg_SCCLCT2& e) { e.lct_seq = " "; },
         "Falta informar SEQUENCIA DE LANCAMENTO"},
        {"group 0", [](TReg_SCCLCT2& e) { e.lct_grupo = 0; }, "Falta informar GRUPO E/OU CONTA"},
        {"account -1", [](TReg_SCCLCT2& e) { e.lct_conta = -1; }, "Falta informar GRUPO E/OU CONTA"},
        {"value 0", [](TReg_SCCLCT2& e) { e.lct_vlr_lctos = Currency(); },
         "Falta informar VALOR DO LANCAMENTO"},
        {"negative value", [](TReg_SCCLCT2& e) { e.lct_vlr_lctos = Currency::fromInteger(-1); },
         "Falta informar VALOR DO LANCAMENTO"},
        {"receiving branch", [](TReg_SCCLCT2& e) { e.lct_fg_recebeu = 0; },
         "Falta informar FILIAL DE RECEBIMENTO"},
        {"posting branch", [](TReg_SCCLCT2& e) { e.lct_fg_mov = 0; },
         "Falta informar FILIAL DE LANCAMENTO - FG MOV"},
        {"user", [](TReg_SCCLCT2& e) { e.lct_usuario = ""; }, "Falta informar USUARIO"},
        {"the first failing check wins",
         [](TReg_SCCLCT2& e) {
             e.lct_grupo = 0;
             e.lct_usuario = "";
         },
         "Falta informar GRUPO E/OU CONTA"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TReg_SCCLCT2 e = entrada();
        c.muda(e);
        QString status;
        diario->Valida_Informacao(e, false, status);
        EXPECT_EQ(status, c.status);
        if (c.status.isEmpty()) continue;
        EXPECT_EQ(posta(e), c.status);
        EXPECT_EQ(contagens(e), "0,0,0,0,0");
    }
}

TEST_F(Diario, WithoutTheRegisterRightNothingIsWritten) {
    diario->Acessos().flags[10] = false;
    TReg_SCCLCT2 e = entrada();
    EXPECT_EQ(posta(e), "Usuário OPERADOR sem acesso a cadastrar");
    EXPECT_EQ(contagens(e), "0,0,0,0,0");
}

TEST_F(Diario, AUsedSequenceIsReplacedWithoutError) {
    TReg_SCCLCT2 e = entrada();
    const QString usada = e.lct_seq;
    mrqtest::execSql(QString("insert into scclct2 (lct_terminal, lct_caixa, lct_data, lct_seq) values "
                             "('GERAL0001', 1, current_date, '%1')")
                         .arg(usada));
    ASSERT_EQ(posta(e), "");
    EXPECT_NE(e.lct_seq, usada);
    EXPECT_EQ(e.lct_seq.size(), 16);
    EXPECT_EQ(mrqtest::queryValue("select count(*) from scclct2"), "2");
    EXPECT_EQ(contagens(e), "1,1,0,1,0");

    // The same sequence in another box is free.
    TReg_SCCLCT2 outra = entrada();
    outra.lct_seq = usada;
    outra.lct_caixa = 2;
    ASSERT_EQ(posta(outra), "");
    EXPECT_EQ(outra.lct_seq, usada);

    // Without the check the duplicate key reaches the caller with both methods named.
    TReg_SCCLCT2 dup = entrada();
    dup.lct_seq = usada;
    try {
        posta(dup, nullptr, false);
        FAIL() << "a duplicate entry key must fail";
    } catch (const EMyErro_DataBase& ex) {
        EXPECT_TRUE(ex.Message().startsWith("<TClass_Diario.Gravar_Novo> <TClass_Diario.InserirCaixa_Novo> "))
            << ex.Message().toStdString();
    }
    EXPECT_EQ(mrqtest::queryValue("select count(*) from scclct2"), "3");
}

TEST_F(Diario, AuthorisingEmployeeOnlyWhenASeller) {
    mrqtest::execSql(
        "insert into carven (ven_cod_vend, ven_nome) values (55, 'GERENTE'), (56, 'SUBGERENTE')");
    TReg_SCCLCT2 semVendedor = entrada();
    semVendedor.lct_colaborador_autorizou = 77;
    EXPECT_EQ(posta(semVendedor), "");
    EXPECT_EQ(contagens(semVendedor), "1,1,0,1,0");

    TReg_SCCLCT2 e = entrada();
    e.lct_colaborador_autorizou = 55;
    EXPECT_EQ(posta(e), "");
    EXPECT_EQ(contagens(e), "1,1,0,1,1");
    EXPECT_EQ(mrqtest::queryValue(
                  "select concat_ws('|', lct_colaborador_autorizou, lct_data_autorizou = current_date, "
                  "lct_hora_lcto is not null) from scclct13"),
              "55|1|1");

    // The same entry authorised again keeps one row with the latest employee.
    e.lct_colaborador_autorizou = 56;
    {
        TransacaoHost transacao;
        QString status;
        diario->InserirUsr_Alterou(e, status);
        EXPECT_EQ(status, "");
        transacao.Commit();
    }
    EXPECT_EQ(mrqtest::queryValue("select group_concat(lct_colaborador_autorizou) from scclct13"), "56");
}

// Terminals that post on one box at once (the transfer's box is one per branch) draw the same
// sequence: every entry is posted under a sequence of its own, none fails on the key. Each terminal
// is a process on its own connection; all start from the same sequence and keep their transaction
// open a moment, so that each insert meets another terminal's row not yet committed.
TEST_F(Diario, TerminaisNoMesmoCaixaNuncaFalhamNaChave) {
    constexpr int kTerminais = 3;
    constexpr int kLancamentos = 6;
    const QString sequencia = Gera_Chave_Unica(QDateTime::currentDateTime());
    // Each child connects by itself: the host library holds no connection when it forks.
    diario.reset();
    Host_Finalizar();
    int largada[2];
    ASSERT_EQ(pipe(largada), 0);
    std::vector<pid_t> filhos;
    for (int t = 0; t < kTerminais; ++t) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(largada[1]);
            char c = 0;
            if (read(largada[0], &c, 1) != 1) _exit(100);
            ParametrosHost::Definir(ParametroHost::UsuarioLogado, "OPERADOR");
            ParametrosHost::Definir(ParametroHost::FilialLogada, "1");
            ParametrosHost::Definir(ParametroHost::FilialFisica, "1");
            TClass_Diario terminal(1);
            int falhas = 0;
            for (int i = 0; i < kLancamentos; ++i) {
                TReg_SCCLCT2 e = entrada();
                e.lct_seq = sequencia;
                try {
                    TransacaoHost transacao;
                    QString status;
                    terminal.Gravar_Novo(e, true, false, status);
                    QThread::msleep(40);
                    if (!status.isEmpty()) throw Exception(status);
                    transacao.Commit();
                } catch (const std::exception& ex) {
                    if (falhas++ == 0) std::fprintf(stderr, "terminal %d: %s\n", t, ex.what());
                }
            }
            std::fflush(stderr);
            // No exit handlers in the child: they would drop the parent's database.
            _exit(falhas);
        }
        filhos.push_back(pid);
    }
    close(largada[0]);
    const char partida[kTerminais] = {};
    ASSERT_EQ(write(largada[1], partida, kTerminais), kTerminais);
    close(largada[1]);
    for (pid_t pid : filhos) {
        int estado = 0;
        ASSERT_EQ(waitpid(pid, &estado, 0), pid);
        ASSERT_TRUE(WIFEXITED(estado));
        EXPECT_EQ(WEXITSTATUS(estado), 0) << "failed entries of a terminal";
    }
    const int total = kTerminais * kLancamentos;
    EXPECT_EQ(mrqtest::queryValue("select concat(count(*), ' ', count(distinct lct_seq)) from scclct2"),
              QStringLiteral("%1 %1").arg(total));
    for (const char* t : {"scclct5", "scclct12"})
        EXPECT_EQ(
            mrqtest::queryValue(QStringLiteral("select count(*) from %1 join scclct2 using (lct_terminal, "
                                               "lct_caixa, lct_data, lct_seq)")
                                    .arg(t)),
            QString::number(total))
            << t;
    diario = std::make_unique<TClass_Diario>(1);
}

TEST_F(Diario, RollbackOfTheCallerLeavesNothing) {
    mrqtest::execSql("insert into carven (ven_cod_vend, ven_nome) values (55, 'GERENTE')");
    TReg_SCCLCT2 e = entrada();
    e.lct_sinal = 1;
    e.lct_mapas[0] = {kMapaDinheiro, Currency::fromInteger(70)};
    e.lct_mapas[1] = {"CARTAO", Currency::fromInteger(30)};
    e.lct_colaborador_autorizou = 55;
    {
        TransacaoHost transacao;
        QString status;
        diario->Gravar_Novo(e, true, false, status);
        ASSERT_EQ(status, "");
        EXPECT_EQ(contagensNaTransacao(e), "1,1,2,1,1");
        // The caller's posting fails later: its guard rolls everything back.
    }
    EXPECT_EQ(contagens(e), "0,0,0,0,0");
    EXPECT_FALSE(Em_Transacao());
}

TEST_F(Diario, PostingOptionsOfAnAccount) {
    mrqtest::execSql(
        "insert into scccad (cad_grupo, cad_conta, cad_lanc_cx_diario, cad_lanc_cx_geral, "
        "cad_lanc_cx_financ) values (1, 2, '1', '0', '1'), (1, 3, '0', 'S', '1')");
    struct Caso {
        int grupo, conta;
        QString status;
        const char* opcoes;
    } casos[] = {
        {1, 2, "", "101"},
        {1, 3, "", "001"},
        // Refused before anything is read: the options stay as they were.
        {0, 2, "Falta informar GRUPO E/OU CONTA", "111"},
        {1, 0, "Falta informar GRUPO E/OU CONTA", "111"},
        {9, 9, "Não foi possivel localizar opções de lançamento referente ao grupo 9 Conta 9", "000"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.opcoes);
        bool a = true, b = true, f = true;
        QString status;
        diario->Get_StatusConta(c.grupo, c.conta, a, b, f, status);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(QString("%1%2%3").arg(int(a)).arg(int(b)).arg(int(f)), c.opcoes);
    }
    EXPECT_FALSE(diario->IsDebug());
}
