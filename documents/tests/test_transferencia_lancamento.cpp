// Transfer note posting on a real database, with the central numbering server stand-in: counters
// under their row locks, header validation, the central-server check of the number, the header
// posted and read back, information and carrier rows, and a forced failure that rolls back.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <QFile>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>

#include "documents/uClass_Compra.h"
#include "documents/uClass_Transferencia.h"
#include "documents/uClass_Venda.h"
#include "framework/ParametrosHost.h"
#include "framework/TransacaoHost.h"
#include "masterdata/uClass_Filial.h"
#include "platform/host/dk_cmyf.h"
#include "platform/services/central/ServidorCentralSeq.h"
#include "testing/Printers.h"
#include "testing/TestEnvironment.h"

namespace {

using mrqservices::RespostaCentral;
using mrqservices::ServidorCentralSeq;
using T = TipoOperacaoTransf;

// A server that takes the request and hangs up without a reply: the HTTP client's read failure,
// which is what a time-out looks like to the caller.
class ServidorMudo {
public:
    ServidorMudo() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zero-filling the address leaves the port at 0, so bind takes any free loopback port; the
        // chosen port is read back below.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 4);
        // getsockname fills the same struct with the port the kernel picked, and porta() hands
        // that port to apontarServidor.
        socklen_t n = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
        porta_ = ntohs(a.sin_port);
        // The thread serves at most one connection and then ends. A second client would wait in
        // the backlog with nobody to accept it.
        thread_ = std::thread([this] {
            const int c = ::accept(fd_, nullptr, nullptr);
            // accept fails when the destructor closes the listening socket before any client came,
            // and the thread then ends without work.
            if (c < 0) return;
            // Read the whole request (until the client waits for the answer), then hang up.
            timeval espera{0, 200000};
            ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &espera, sizeof espera);
            // recv returns -1 once the client has sent nothing for 200 ms (SO_RCVTIMEO) and 0 when
            // it closes. Either ends the loop, so the whole request is read and no reply byte is
            // ever written.
            char buf[4096];
            while (::recv(c, buf, sizeof buf, 0) > 0) {
            }
            ::shutdown(c, SHUT_RDWR);
            ::close(c);
        });
    }
    // Shutting down and closing the listening socket first unblocks a pending accept. Only then
    // can the join finish, whether or not a client ever connected.
    ~ServidorMudo() {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        if (thread_.joinable()) thread_.join();
    }
    int porta() const { return porta_; }

private:
    // Listening socket, -1 until the constructor opens it.
    int fd_ = -1;
    // Port read back after bind. It is 0 only if getsockname did not fill it.
    int porta_ = 0;
    // Runs the accept-read-hang-up sequence, and the destructor joins it.
    std::thread thread_;
};

// Tables emptied before every test: the three counter tables, the header table, both information
// tables and the two carrier tables. Tests that touch other tables clear those themselves.
const QStringList kTabelasTransferencia = {"estlct1t", "scfseq",  "scfseq2",   "scfseq3",
                                           "trninf1",  "trninf2", "transplct", "transplct1"};

class TransferenciaLancamento : public ::testing::Test {
protected:
    // The order matters. The database comes first, then the host configuration (which resets the
    // parameters), then clean tables, and last the numbering server, whose port only exists after
    // iniciar.
    void SetUp() override {
        // Every statement below, the host library's and mrqtest's alike, goes to this database.
        mrqtest::useDatabase();
        configurarHost(false);
        mrqtest::clearTables(kTabelasTransferencia);
        servidor_ = std::make_unique<ServidorCentralSeq>();
        // The test stops here if iniciar does not report a value above zero, since no posting that
        // asks the server could then be judged.
        ASSERT_GT(servidor_->iniciar(), 0);
        apontarServidor(servidor_->porta());
    }
    // Destroying the server after each test keeps one test's queued replies and recorded requests
    // out of the next.
    void TearDown() override { servidor_.reset(); }

    // Rewrites the host configuration, with or without the state switch 24.
    static void configurarHost(bool chave24) {
        const QString ini = mrqtest::programFolder() + QStringLiteral("/dk_cmyf.ini");
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString texto = QString::fromLatin1(f.readAll());
        f.close();
        // Everything from the "[Estado]" section to the end is dropped, so repeated calls never
        // stack two sections. Any section written after it in the file is dropped as well.
        const qsizetype i = texto.indexOf(QStringLiteral("\n[Estado]"));
        if (i >= 0) texto.truncate(i);
        // Only the true case appends the section, with switch 24 set to 1.
        if (chave24) texto += QStringLiteral("\n[Estado]\n24=1\n");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Written back as Latin-1, the same encoding it was read in, so accented text elsewhere in
        // the file keeps its bytes.
        f.write(texto.toLatin1());
        f.close();
        // The host rereads the folder only after the file is closed, so it sees the section as
        // just written.
        Host_Configurar(mrqtest::programFolder());
        // The series-in-key, long follow-up key and KV7 integration switches all start off. Tests
        // that need one of them turn it on themselves.
        for (ParametroHost p :
             {ParametroHost::SerieNaChave, ParametroHost::ChaveLongaFPC, ParametroHost::IntegracaoKV7})
            ParametrosHost::Definir(p, QStringLiteral("0"));
        // The logged branch, the physical branch and the user set here are the values later
        // expected in the idfglogada, idfgfisica and idusuariologado form fields.
        ParametrosHost::Definir(ParametroHost::FilialLogada, QStringLiteral("7"));
        ParametrosHost::Definir(ParametroHost::FilialFisica, QStringLiteral("12"));
        ParametrosHost::Definir(ParametroHost::UsuarioLogado, QStringLiteral("JOSÉ"));
    }
    // The address ends in "/seq/", so a request for get_ids.php arrives with the path
    // "/seq/get_ids.php".
    static void apontarServidor(int porta) {
        ParametrosHost::Definir(ParametroHost::EnderecoServidorCentral,
                                QStringLiteral("http://127.0.0.1:%1/seq/").arg(porta));
    }

    // Builds a header that passes every validation rule (the "valida" case). Several fields are
    // chosen to show how storing changes them: a value with four decimals, a requester longer than
    // 30 characters with quotes in it, and a freight with four decimals.
    static TReg_ESTLCT1t capa(T tipo = T::Transferencia, int nota = 1501) {
        TReg_ESTLCT1t c;
        c.FG = 7;
        c.Tipo = tipo;
        c.Nota = nota;
        c.Serie = QStringLiteral("--");
        c.Vendedor = 33;
        c.Empresa = QStringLiteral("1");
        c.Cliente = QStringLiteral("5000000123");
        c.DataEmissao = QDateTime(QDate(2024, 3, 5), QTime(0, 0));
        c.NaturezaOperacao = 5152;
        // Raw values carry four decimals. This one is stored with two, so it reads back as 123.46
        // (raw 1234600).
        c.ValorNota = Currency::fromRaw(1234567);  // 123.4567
        c.CMV = Currency::fromRaw(990000);
        c.SubstTributaria = Currency::fromRaw(15000);
        for (int i = 0; i < 5; ++i) {
            c.BaseICMS[i] = Currency::fromInteger(100 + i);
            c.ValorICMS[i] = Currency::fromInteger(10 + i);
            // Percentages grow by one per slot. For example i = 2 gives raw 140000, which is
            // 14.0000.
            c.PercICMS[i] = Currency::fromRaw(120000 + i * 10000);
        }
        c.NaoTributado = Currency::fromInteger(3);
        c.Isento = Currency::fromInteger(4);
        c.Suspenso = Currency::fromInteger(5);
        c.Usuario = QStringLiteral("JOÃO");
        c.Hora = QStringLiteral("10:04:09");
        c.Grupo = 2;
        c.Conta = 31;
        // The apostrophe and double quotes must survive the insert. Only the first 30 characters
        // come back on reading.
        c.Solicitante =
            QStringLiteral("Fulano d'Água \"o chefe\" com nome bem comprido ultrapassando trinta");
        c.TD = 4;
        c.FGOrigem = 7;
        // Raw 123456 is 12.3456. The freight column keeps four decimals, so it reads back
        // unchanged.
        c.ValorFrete = Currency::fromRaw(123456);
        c.TipoFrete = 1;
        return c;
    }

    // Started anew in each SetUp. Tests queue replies with responder and inspect what was received
    // with requisicoes.
    std::unique_ptr<ServidorCentralSeq> servidor_;
};

// ---- counters -----------------------------------------------------------------------------------

TEST_F(TransferenciaLancamento, CountersAreReadUnderTheirRowLockAndStored) {
    // Branch 7 gets a Mod01 counter row in scfseq holding 41, while scfseq2 (the plain transfer
    // counter) has no row.
    mrqtest::execSql("insert into scfseq (seq_fg, seq_ult_nota_mu) values (7, 41)");
    // Neither counter call below commits on its own. Both run inside the transaction opened on the
    // next line, which holds their row locks until it ends.
    TClass_Transferencia t(1);
    TransacaoHost numeros;
    // Get returns the stored value itself (41, not 42). Storing the next value is the caller's
    // job, done below with Set.
    EXPECT_EQ(t.Get_SequenciaLcto_NoTransaction(7, T::TransferenciaMod01, nullptr, "--"), 41);
    // A branch without its counter row still gets a locked row, starting at 1.
    EXPECT_EQ(t.Get_SequenciaLcto_NoTransaction(7, T::Transferencia, nullptr, "--"), 1);

    // Another terminal finds both rows locked until this transaction ends (told at once).
    EXPECT_THROW(mrqtest::queryValue("select seq_ult_transf from scfseq2 where seq_fg=7 for update nowait"),
                 std::runtime_error);
    // The Mod01 row read above is just as locked. nowait makes the other connection fail at once
    // instead of waiting.
    EXPECT_THROW(mrqtest::queryValue("select seq_ult_nota_mu from scfseq where seq_fg=7 for update nowait"),
                 std::runtime_error);

    // Set clears the status on success, so it starts non-empty to show the clearing.
    QString st = "x";
    // The stored value 2 for the transfer counter reaches scfseq2 below, and 42 reaches scfseq's
    // seq_ult_nota_mu.
    t.Set_SequenciaLcto_NoTransaction(7, T::Transferencia, st, nullptr, "--", 2);
    EXPECT_EQ(st, "");
    t.Set_SequenciaLcto_NoTransaction(7, T::TransferenciaMod01, st, nullptr, "--", 42);
    numeros.Commit();
    EXPECT_EQ(mrqtest::queryValue("select seq_ult_transf from scfseq2 where seq_fg=7"), "2");
    EXPECT_EQ(mrqtest::queryValue("select seq_ult_nota_mu from scfseq where seq_fg=7"), "42");

    // Storing for a branch whose row vanished writes the row instead of changing nothing.
    mrqtest::execSql("delete from scfseq2");
    // A fresh transaction, because the previous one was committed above.
    TransacaoHost linhaNova;
    // Branch 8 has no row at all after the delete, so Set has to insert one rather than update.
    t.Set_SequenciaLcto_NoTransaction(8, T::Transferencia, st, nullptr, "--", 9);
    linhaNova.Commit();
    EXPECT_EQ(mrqtest::queryValue("select seq_ult_transf from scfseq2 where seq_fg=8"), "9");
}

TEST_F(TransferenciaLancamento, SeriesCountersComeFromTheBranchSeries) {
    // With the series in the key, counters move to scfseq3, one row per encoded branch, sequence
    // kind and series key.
    ParametrosHost::Definir(ParametroHost::SerieNaChave, "1");
    TClass_Transferencia t(1);
    TClass_Filial filial(3);
    QString chaveD1, chaveM1;
    // The NFMNLTRN_S key serves the transfer kind and the NFMODUN_S key serves Mod01, as the reads
    // below show.
    filial.Encode_KeySCFKEY3({7, TTipoSequencia::NFMNLTRN_S, "1"}, chaveD1);
    filial.Encode_KeySCFKEY3({7, TTipoSequencia::NFMODUN_S, "1"}, chaveM1);
    mrqtest::execSql("insert into scfseq3 (seq_id_processo, seq_val_processo) values ('" + chaveD1 +
                     "', 300)");

    TransacaoHost transacao;
    // The Mod01 series has no row, so the next line's call creates one starting at 1 and locks it,
    // like the existing row.
    EXPECT_EQ(t.Get_SequenciaLcto_NoTransaction(7, T::Transferencia, &filial, "1"), 300);
    EXPECT_EQ(t.Get_SequenciaLcto_NoTransaction(7, T::TransferenciaMod01, &filial, "1"), 1)
        << "a series without its row starts at 1";
    // Both series rows, the one just created included, are locked by this transaction.
    for (const QString& chave : {chaveD1, chaveM1})
        EXPECT_THROW(mrqtest::queryValue("select seq_val_processo from scfseq3 where seq_id_processo='" +
                                         chave + "' for update nowait"),
                     std::runtime_error)
            << chave.toStdString();
    QString st;
    t.Set_SequenciaLcto_NoTransaction(7, T::Transferencia, st, &filial, "1", 301);
    t.Set_SequenciaLcto_NoTransaction(7, T::TransferenciaMod01, st, &filial, "1", 2);
    EXPECT_EQ(st, "");
    // The value 0 raises an Exception, and the transaction still commits the 301 stored just
    // before.
    EXPECT_THROW(t.Set_SequenciaLcto_NoTransaction(7, T::Transferencia, st, &filial, "1", 0), Exception)
        << "the series refuses a number below 1";
    transacao.Commit();
    EXPECT_EQ(
        mrqtest::queryValue("select seq_val_processo from scfseq3 where seq_id_processo='" + chaveD1 + "'"),
        "301");
    EXPECT_EQ(
        mrqtest::queryValue("select seq_val_processo from scfseq3 where seq_id_processo='" + chaveM1 + "'"),
        "2");
}

TEST_F(TransferenciaLancamento, CountersRefuseOtherKinds) {
    TClass_Transferencia t(1);
    QString st;
    // NF-e kinds are refused by both Get and Set, with this message pointing to the sale class.
    const QString nfe = "Para o sequenciamento de NF-e deve-se utilizar Class_Venda";
    const struct {
        T tipo;
        QString mensagem;
    } casos[] = {
        {T::OutrasSaidas,
         "<TClass_Transferencia.Set_SequenciaLcto_NoTransaction> Erro em Set_SequenciaLcto_NoTransaction - "
         "Operacao invalida"},
        {T::TransferenciaNFe, "<TClass_Transferencia.Set_SequenciaLcto_NoTransaction> " + nfe},
    };
    // Each refused kind must raise, and its message must carry the method name in the
    // angle-bracket prefix.
    for (const auto& c : casos) {
        try {
            t.Set_SequenciaLcto_NoTransaction(7, c.tipo, st, nullptr, "--", 5);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.mensagem);
        }
    }
    try {
        t.Get_SequenciaLcto_NoTransaction(7, T::TransferenciaNFe, nullptr, "--");
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "<TClass_Transferencia.Get_SequenciaLcto_NoTransaction> " + nfe);
    }
    // Neither refusal created a counter row as a side effect.
    EXPECT_EQ(mrqtest::queryValue("select count(*) from scfseq2"), "0");
}

// ---- validation ---------------------------------------------------------------------------------

TEST_F(TransferenciaLancamento, ValidationTakesTheFirstFailingRule) {
    TClass_Transferencia t(1);
    // Each case changes two fields where it can. The status shows which rule is checked first,
    // giving the order filial, nota, valor, cancelamento, filial de origem, eight digits,
    // vendedor.
    const struct {
        const char* nome;
        void (*mudar)(TReg_ESTLCT1t&);
        QString status;
    } casos[] = {
        {"valida", [](TReg_ESTLCT1t&) {}, ""},
        {"filial",
         [](TReg_ESTLCT1t& c) {
             // FG and Nota are both missing, and the branch is reported.
             c.FG = 0;
             c.Nota = 0;
         },
         "Falta informar FILIAL"},
        {"nota",
         [](TReg_ESTLCT1t& c) {
             // A negative number counts as missing, and it wins over the zero value.
             c.Nota = -1;
             c.ValorNota = {};
         },
         "Falta informar NOTA"},
        {"valor",
         [](TReg_ESTLCT1t& c) {
             // The missing value is reported before the missing origin branch.
             c.ValorNota = {};
             c.FGOrigem = 0;
         },
         "Falta informar VALOR DA NOTA"},
        {"cancelada",
         [](TReg_ESTLCT1t& c) {
             // A cancelled note without a cancel date is refused before the origin branch is
             // looked at.
             c.Cancelada = true;
             c.FGOrigem = 0;
         },
         "Falta informar DATA DE CANCELAMENTO"},
        {"origem",
         [](TReg_ESTLCT1t& c) {
             // The missing origin branch is reported before the nine-digit number.
             c.FGOrigem = 0;
             c.Nota = 100000000;
         },
         "Falta informar FILIAL ORIGEM"},
        {"nove digitos",
         [](TReg_ESTLCT1t& c) {
             // 100000000 has nine digits and is reported before the missing vendor.
             c.Nota = 100000000;
             c.Vendedor = 0;
         },
         "Número da nota está maior que 8 caracteres"},
        {"vendedor", [](TReg_ESTLCT1t& c) { c.Vendedor = 0; }, "Falta informar VENDEDOR"},
        {"ajuste sem valor nem vendedor",
         [](TReg_ESTLCT1t& c) {
             // The entry adjustment needs neither a value nor a vendor.
             c.Tipo = T::NFeAjusteEntrada;
             c.ValorNota = {};
             c.Vendedor = 0;
         },
         ""},
        {"ICMS M1 sem valor",
         [](TReg_ESTLCT1t& c) {
             // The ICMS Mod01 kind is exempt from the value rule.
             c.Tipo = T::TransferenciaICMSMod01;
             c.ValorNota = {};
         },
         ""},
        {"cancelada com data",
         [](TReg_ESTLCT1t& c) {
             // With a cancel date the cancelled header passes.
             c.Cancelada = true;
             c.DataCancelamento = "06/03/2024";
         },
         ""},
        {"oito digitos", [](TReg_ESTLCT1t& c) { c.Nota = 99999999; }, ""},
    };
    // Each case starts from a fresh valid header, so only its own two changes count.
    for (const auto& k : casos) {
        TReg_ESTLCT1t c = capa();
        k.mudar(c);
        // A passing header must clear the status, so it starts non-empty.
        QString st = "x";
        t.Valida_InformacaoCapa(c, st);
        EXPECT_EQ(st, k.status) << k.nome;
    }
}

// ---- central server -----------------------------------------------------------------------------

TEST_F(TransferenciaLancamento, CentralServerRepliesDecideThePosting) {
    // The lock reply names the branch given after the colon, here 7, and the note number. The two
    // carriage returns separate the message from its solution text.
    const QString trava = QString::fromUtf8(
        "(WEB): Lançamento 1501 já foi ou está sendo processado pela filial 7\r\rSolução 1: Aguarde que a "
        "replicação dos dados seja concluída entre sua filial e o servidor central.");
    const struct {
        const char* nome;
        RespostaCentral resposta;
        // Only the cases with an empty status insert the header row.
        QString status;  // "" posts the header
    } casos[] = {
        {"livre", {"REC_N_EXIST"}, ""},
        {"livre com fim de linha", {"REC_N_EXIST\r\n"}, ""},
        {"existe", {"REC_FOUND"}, "Registro ja localizado no servidor central(WEB). Filial 7 nota 1501"},
        {"travada", {"REC_LOCK:7"}, trava},
        {"outra resposta", {"Erro no banco central"}, "Erro no banco central"},
        {"vazia", {""}, "(WEB): O servidor central não respondeu à verificação do lançamento 1501."},
        {"erro HTTP", {"falhou", 500}, "Erro em FindNotaEmBranco_byWEB: HTTP/1.1 500 Internal Server Error"},
    };
    // The table is cleared per case, so a header posted by an earlier "livre" case cannot turn the
    // next posting into a duplicate.
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        mrqtest::clearTables({"estlct1t"});
        // The reply queued here answers the single request the posting below sends. The "vazia"
        // case shows that an empty body is reported as no answer, not as free.
        servidor_->responder("get_ids.php", k.resposta);
        TClass_Transferencia t(1);
        QString st;
        TransacaoHost transacao;
        // The posting runs inside a transaction that is committed even on refusal, so the row
        // count shows what the refusal left.
        t.Lancar_CapaNota_Fiscal(capa(), st);
        transacao.Commit();
        EXPECT_EQ(st, k.status);
        EXPECT_EQ(mrqtest::queryValue("select count(*) from estlct1t"), k.status.isEmpty() ? "1" : "0");
    }

    // The form the server got: own field order, the check statement and the transfer key.
    const auto reqs = servidor_->requisicoes();
    // One request per case. Even the HTTP 500 case sent its request before failing.
    ASSERT_EQ(reqs.size(), 7);
    const auto& r = reqs.first();
    EXPECT_EQ(r.endpoint, "get_ids.php");
    EXPECT_EQ(r.caminho, "/seq/get_ids.php");
    EXPECT_EQ(r.nomes(), QStringList({"idfgfisica", "idfglogada", "idoperacao", "parametro1", "parametro2",
                                      "parametro3", "idusuariologado"}));
    EXPECT_EQ(r.campo("idfgfisica"), "12");
    EXPECT_EQ(r.campo("idfglogada"), "7");
    // The operation code for the transfer check, as sent by the host.
    EXPECT_EQ(r.campo("idoperacao"), "14");
    // The server receives the statement that would find the header, built from branch, number and
    // type code.
    EXPECT_EQ(r.campo("parametro1"),
              "select lct_fg from estlct1t where lct_fg=7 and lct_nota=1501 and lct_tipo=1");
    EXPECT_EQ(r.campo("parametro2"), "S");
    // The key has a fixed layout: "TRN", the branch in 4 digits, the number in 10 and the type in
    // 2. For example branch 7, note 1501, type 1 give 0007, 0000001501 and 01.
    EXPECT_EQ(r.campo("parametro3"), "TRN0007000000150101");
    EXPECT_EQ(r.campo("idusuariologado"), QString::fromUtf8("JOSÉ"));
}

TEST_F(TransferenciaLancamento, ServerThatHangsUpOrIsAbsentRefusesTheNumber) {
    {
        ServidorMudo mudo;
        apontarServidor(mudo.porta());
        TClass_Transferencia t(1);
        QString st;
        t.Lancar_CapaNota_Fiscal(capa(), st);
        // A reply that never comes is reported as a time-out, with the method name as prefix.
        EXPECT_TRUE(st.startsWith("Erro em FindNotaEmBranco_byWEB: Tempo esgotado")) << st.toStdString();
    }
    // With an empty address the posting is refused before any request is sent.
    ParametrosHost::Definir(ParametroHost::EnderecoServidorCentral, "");
    TClass_Transferencia t(1);
    QString st;
    t.Lancar_CapaNota_Fiscal(capa(), st);
    EXPECT_TRUE(st.startsWith(QString::fromUtf8("Não foi possível recuperar o endereço do servidor: ")))
        << st.toStdString();
    // None of the refusals above, in either part, inserted a header.
    EXPECT_EQ(mrqtest::queryValue("select count(*) from estlct1t"), "0");
}

TEST_F(TransferenciaLancamento, NFeKindsAndTheStateSwitchSkipTheServer) {
    TClass_Transferencia t(1);
    // REC_FOUND is queued for every kind and would refuse a posting that asked. The empty statuses
    // show that these NF-e kinds never ask.
    for (T tipo : {T::TransferenciaNFe, T::OutrasSaidasNFe, T::FidelidadeNFe, T::TransferenciaICMSNFe}) {
        servidor_->responder("get_ids.php", QStringLiteral("REC_FOUND"));
        QString st;
        t.Lancar_CapaNota_Fiscal(capa(tipo), st);
        EXPECT_EQ(st, "") << static_cast<int>(tipo);
    }
    EXPECT_TRUE(servidor_->requisicoes().isEmpty());
    // Type codes of the four NF-e kinds as stored, in ascending order.
    EXPECT_EQ(mrqtest::queryValue("select group_concat(lct_tipo order by lct_tipo) from estlct1t"),
              "9,10,11,13");

    // The reload resets the parameters, so the address is set again. Any request sent would then
    // reach this server and show up in requisicoes.
    configurarHost(true);
    apontarServidor(servidor_->porta());
    TClass_Transferencia t24(1);
    QString st;
    // Note 77, so no row from the NF-e loop above clashes with it.
    t24.Lancar_CapaNota_Fiscal(capa(T::Transferencia, 77), st);
    EXPECT_EQ(st, "");
    EXPECT_TRUE(servidor_->requisicoes().isEmpty()) << "switch 24 posts without asking the server";
    // Removes the section from the ini on disk so no later reload starts with the switch on.
    configurarHost(false);
}

TEST_F(TransferenciaLancamento, SeriesGoesIntoTheCheckAndTheKey) {
    ParametrosHost::Definir(ParametroHost::SerieNaChave, "1");
    TClass_Transferencia t(1);
    TReg_ESTLCT1t c = capa();
    // The series holds a double quote, to show how it is escaped in the check statement sent to
    // the server.
    c.Serie = "1\"";
    QString st;
    t.Lancar_CapaNota_Fiscal(c, st);
    EXPECT_EQ(st, "");
    const auto r = servidor_->requisicoes().first();
    EXPECT_EQ(r.campo("parametro1"),
              "select lct_fg from estlct1t where lct_fg=7 and lct_nota=1501 and lct_tipo=1 and "
              "lct_serie=\"1\\\"\"");
    // The series is padded with spaces to three characters: "1\"" has two, so one space follows.
    EXPECT_EQ(r.campo("parametro3"), "TRN00070000001501011\" ");
    // The stored series keeps the quote as typed.
    EXPECT_EQ(mrqtest::queryValue("select lct_serie from estlct1t"), "1\"");
}

// The key pads each number with zeros to its width and never cuts one that is wider.
TEST_F(TransferenciaLancamento, CentralKeyPadsNumbersWithoutCuttingThem) {
    const struct {
        std::int32_t fg, nota;
        T tipo;
        const char* chave;
    } casos[] = {
        {7, 1501, T::Transferencia, "TRN0007000000150101"},
        {1, 1, T::Transferencia, "TRN0001000000000101"},
        {12345, 2147483647, T::Transferencia, "TRN12345214748364701"},
        {9999, 999999999, T::Transferencia, "TRN9999099999999901"},
        {0, 0, T::Transferencia, "TRN0000000000000001"},
        {-3, -42, T::Transferencia, "TRN00-30000000-4201"},
    };
    TClass_Transferencia t(1);
    for (const auto& k : casos) {
        TReg_ChaveTransf chave;
        chave.FG = k.fg;
        chave.Nota = k.nota;
        chave.Tipo = k.tipo;
        EXPECT_EQ(t.Get_ChaveWEB(chave), k.chave) << k.fg << " " << k.nota;
    }
    ParametrosHost::Definir(ParametroHost::SerieNaChave, "1");
    TClass_Transferencia comSerie(1);
    TReg_ChaveTransf chave;
    chave.FG = 7;
    chave.Nota = 1501;
    chave.Serie = "AB";
    // A two-letter series is padded to three characters.
    EXPECT_EQ(comSerie.Get_ChaveWEB(chave), "TRN0007000000150101AB ");
    chave.Serie = "ABCD";
    // A series longer than three characters is kept whole.
    EXPECT_EQ(comSerie.Get_ChaveWEB(chave), "TRN0007000000150101ABCD");
}

// ---- header posted and read back ----------------------------------------------------------------

TEST_F(TransferenciaLancamento, HeaderIsPostedAndReadBackEqual) {
    // The same round trip is checked with the series outside the key and inside it.
    for (const char* p198 : {"0", "1"}) {
        SCOPED_TRACE(p198);
        mrqtest::clearTables({"estlct1t"});
        ParametrosHost::Definir(ParametroHost::SerieNaChave, p198);
        const bool serie = QString(p198) == "1";
        TClass_Transferencia t(1);
        TReg_ESTLCT1t c = capa(T::Fidelidade);
        // The series stored is "2" when it is part of the key and "--" otherwise.
        c.Serie = serie ? "2" : "--";
        c.Cancelada = true;
        c.DataCancelamento = "06/03/2024";
        QString st;
        TransacaoHost transacao;
        t.Lancar_CapaNota_Fiscal(c, st);
        ASSERT_EQ(st, "");
        // The loyalty kind is type code 4, the same code the row shows below.
        EXPECT_EQ(t.Get_TipoAtual(), 4);
        // Reads the note back by the key part of the header just posted, still inside the same
        // transaction.
        t.ConsultarNota(c, st);
        transacao.Commit();
        ASSERT_EQ(st, "");

        // The record filled by ConsultarNota is compared field by field with what was posted.
        TReg_ESTLCT1t lido = t.Get_RegistroCapa();
        TReg_ESTLCT1t esperado = c;
        // The header value keeps two decimals, so 123.4567 reads back as 123.46.
        esperado.ValorNota = Currency::fromRaw(1234600);  // stored with two decimals
        // The requester column holds 30 characters, and the rest is cut off.
        esperado.Solicitante = c.Solicitante.left(30);
        esperado.ValorFrete = Currency::fromRaw(123456);
        EXPECT_EQ(lido.FG, 7);
        EXPECT_EQ(lido.Tipo, T::Fidelidade);
        EXPECT_EQ(lido.Nota, 1501);
        EXPECT_EQ(lido.Serie, esperado.Serie);
        EXPECT_EQ(lido.Vendedor, 33);
        EXPECT_EQ(lido.Empresa, "1");
        EXPECT_EQ(lido.Cliente, "5000000123");
        EXPECT_EQ(lido.DataEmissao.date(), QDate(2024, 3, 5));
        EXPECT_EQ(lido.NaturezaOperacao, 5152);
        EXPECT_EQ(lido.ValorNota, esperado.ValorNota);
        EXPECT_EQ(lido.CMV, c.CMV);
        EXPECT_EQ(lido.SubstTributaria, c.SubstTributaria);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(lido.BaseICMS[i], c.BaseICMS[i]);
            EXPECT_EQ(lido.ValorICMS[i], c.ValorICMS[i]);
            EXPECT_EQ(lido.PercICMS[i], c.PercICMS[i]);
        }
        EXPECT_EQ(lido.NaoTributado, c.NaoTributado);
        EXPECT_EQ(lido.Isento, c.Isento);
        EXPECT_EQ(lido.Suspenso, c.Suspenso);
        EXPECT_EQ(lido.Usuario, c.Usuario);
        EXPECT_EQ(lido.Hora, c.Hora);
        EXPECT_EQ(lido.Grupo, 2);
        EXPECT_EQ(lido.Conta, 31);
        EXPECT_EQ(lido.Solicitante, esperado.Solicitante);
        EXPECT_EQ(lido.TD, 4);
        EXPECT_EQ(lido.FGOrigem, 7);
        EXPECT_EQ(lido.DataCancelamento, "06/03/2024");
        EXPECT_TRUE(lido.Cancelada);
        EXPECT_EQ(lido.ValorFrete, esperado.ValorFrete);
        EXPECT_EQ(lido.TipoFrete, 1);

        // What the row holds, from outside the host library.
        EXPECT_EQ(
            mrqtest::queryValue("select concat_ws('|', lct_tipo, lct_serie, lct_empresa, lct_cod_cliente, "
                                "lct_dt_emissao, lct_vlr_nota, lct_cancelada, lct_dt_cancel, lct_tipo_frete, "
                                "lct_vlr_frete, lct_td) from estlct1t"),
            QString("4|%1|1|5000000123|2024-03-05|123.46|1|2024-03-06|1|12.3456|4").arg(esperado.Serie));
    }
}

TEST_F(TransferenciaLancamento, SecondPostingOfANumberIsRefusedAndReadingAMissingNoteLeavesTheRecord) {
    TClass_Transferencia t(1);
    QString st;
    // The first posting inserts. The second, with the same key and another value, must be refused.
    t.Lancar_CapaNota_Fiscal(capa(), st);
    ASSERT_EQ(st, "");
    TReg_ESTLCT1t outra = capa();
    outra.ValorNota = Currency::fromInteger(9);
    t.Lancar_CapaNota_Fiscal(outra, st);
    // The refusal names the emission date of the header already stored.
    EXPECT_EQ(st, "Nota já Lançada em 05/03/2024");
    // The stored value is still that of the first posting.
    EXPECT_EQ(mrqtest::queryValue("select lct_vlr_nota from estlct1t"), "123.46");

    t.ConsultarNota(capa(), st);
    ASSERT_EQ(st, "");
    // Same branch and number but another type is another key, which is not found.
    TReg_ChaveTransf falta = capa(T::TransferenciaMod01);
    t.ConsultarNota(falta, st);
    // A key that is not found gives "<.EOF.>" and keeps the header loaded by the previous read.
    EXPECT_EQ(st, "<.EOF.>");
    EXPECT_EQ(t.Get_RegistroCapa().Tipo, T::Transferencia) << "the loaded header stays";
    // With number 0 the key is rejected before any read.
    falta.Nota = 0;
    t.ConsultarNota(falta, st);
    EXPECT_EQ(st, "Falta informar FILIAL E/OU PEDIDO");
}

// A key the caller found free under the counter's lock is not read again; without that word the
// header still checks it (another path may have posted the number).
TEST_F(TransferenciaLancamento, KeyFoundFreeByTheCallerIsNotReadAgain) {
    TClass_Transferencia t(1);
    QStringList enviados;
    // Every command text the host sends passes through this hook. The lambda refers to the local
    // list by reference.
    Host_SetGanchoComando([&](const Host_Comando& c) { enviados << c.texto(); });
    QString st;
    // The third argument true means the caller has already found the key free.
    t.Lancar_CapaNota_Fiscal(capa(), st, true);
    // The hook is cleared before the list it fills goes out of scope, and later statements are not
    // collected.
    Host_SetGanchoComando({});
    ASSERT_EQ(st, "");
    // No statement on estlct1t was sent apart from the insert.
    EXPECT_EQ(enviados.filter("from estlct1t").size(), 0) << enviados.join('\n').toStdString();
    EXPECT_EQ(mrqtest::queryValue("select count(*) from estlct1t"), "1");

    TReg_ESTLCT1t outra = capa();
    outra.ValorNota = Currency::fromInteger(9);
    // Without the flag the header is read first, and the duplicate is reported with the stored
    // date.
    t.Lancar_CapaNota_Fiscal(outra, st);
    EXPECT_EQ(st, "Nota já Lançada em 05/03/2024");
    // A key the caller took for free, met at the insert (another terminal posted it first): told in
    // words, not as the server's key text.
    t.Lancar_CapaNota_Fiscal(outra, st, true);
    // With the flag the duplicate is found only when the insert fails. The message names the
    // number and the series taken.
    EXPECT_EQ(st,
              QStringLiteral("O número %1 da série %2 já foi usado por outra nota. Processe a nota novamente "
                             "para que ela receba um novo número.")
                  .arg(outra.Nota)
                  .arg(outra.Serie));
    EXPECT_EQ(mrqtest::queryValue("select lct_vlr_nota from estlct1t"), "123.46");
}

// ---- the whole posting rolled back --------------------------------------------------------------

TEST_F(TransferenciaLancamento, ForcedFailureInsideTheTransactionLeavesNothingBehind) {
    // The counter's stored value is the number this posting takes.
    mrqtest::execSql("insert into scfseq2 (seq_fg, seq_ult_transf) values (7, 1501)");
    TClass_Transferencia t(1);
    QString st;
    // Everything up to the rollback runs in this single transaction.
    TransacaoHost transacao;
    const int numero = t.Get_SequenciaLcto_NoTransaction(7, T::Transferencia, nullptr, "--");
    ASSERT_EQ(numero, 1501);
    TReg_ChaveTransf chave{7, numero, T::Transferencia, "--"};
    // "<.EOF.>" means no header holds the number, which is the check the caller makes before
    // storing the next value.
    t.ConsultarNota(chave, st);
    ASSERT_EQ(st, "<.EOF.>");
    // The counter advances inside the same transaction, so the rollback must also undo it.
    t.Set_SequenciaLcto_NoTransaction(7, T::Transferencia, st, nullptr, "--", numero + 1);
    t.Lancar_CapaNota_Fiscal(capa(T::Transferencia, numero), st);
    ASSERT_EQ(st, "");
    TReg_ESTLCT2t linha;
    linha.Sequencia = 1;
    linha.Produto = 4567;
    linha.Quantidade = 2;
    t.Lancar_ItensNota_Fiscal(capa(T::Transferencia, numero), linha, st);
    ASSERT_EQ(st, "");
    TReg_ESTLCT3t imposto;
    // Only the key part of the tax record is assigned from the key record.
    static_cast<TReg_ChaveTransf&>(imposto) = chave;
    imposto.Sequencia = 1;
    imposto.ValorCredSimples = Currency::fromInteger(1);
    imposto.CodigoInformacao = 9;
    t.Lancar_InfoImposto_Nota_Fiscal(capa(T::Transferencia, numero), imposto, st);
    ASSERT_EQ(st, "");
    // The fields are branch, type, number, information kind, series and text.
    TReg_TRNINF1 info{7, T::Transferencia, numero, 0, "--", "ligação"};
    t.Lancar_Info_TRNINF1(info, st);
    t.Lancar_Info_TRNINF2(TReg_TRNINF2{7, T::Transferencia, numero, "--", 1, 1, "produto digitado"}, st);
    TReg_TRANSPLCT transp;
    TReg_TRANSPLCT1 carga;
    // Both carrier records are initialised together, and the same key below joins the carrier row
    // to its load row.
    TClass_Transferencia::Init_Registros_TRANSPLCT(transp, carga);
    transp.Chave = carga.Chave = "K1";
    carga.FG = 7;
    carga.Nota = numero;
    carga.Tipo = T::Transferencia;
    carga.BaseOperacao = 2;
    t.Lancar_Info_TRANSPLCT1(transp, carga, st);
    ASSERT_EQ(st, "");
    t.ConsultarNota(chave, st);
    ASSERT_EQ(st, "") << "posted inside the transaction";
    // A failure of the database inside the run: the sale form refuses a carrier key already used.
    EXPECT_THROW(t.Lancar_Info_TRANSPLCT1(transp, carga, TOperacaoVenda::VendaNFe, st), Exception);
    // The rollback has to undo every write above: header, item, tax and credit rows, pendencies
    // and information and carrier rows.
    transacao.Rollback();

    for (const char* tabela : {"estlct1t", "estlct2t", "estlct3t", "estlctcredsimples", "ppakey", "trninf1",
                               "trninf2", "transplct", "transplct1"})
        EXPECT_EQ(mrqtest::queryValue(QStringLiteral("select count(*) from ") + QLatin1String(tabela)), "0")
            << tabela;
    // The counter is back at the number that was taken, so the next posting gets it again.
    EXPECT_EQ(mrqtest::queryValue("select seq_ult_transf from scfseq2 where seq_fg=7"), "1501")
        << "the number was not consumed";
    // After the rollback no host transaction is left open.
    EXPECT_FALSE(Em_Transacao());
}

// ---- information rows ---------------------------------------------------------------------------

TEST_F(TransferenciaLancamento, NoteInformationIsReplacedPerKind) {
    // Run once with the series outside the key and once inside it.
    for (const char* p198 : {"0", "1"}) {
        SCOPED_TRACE(p198);
        mrqtest::clearTables({"trninf1"});
        ParametrosHost::Definir(ParametroHost::SerieNaChave, p198);
        TClass_Transferencia t(1);
        QString st;
        // Leading spaces in the text are kept. The series "1" in the record is used only when the
        // series is part of the key.
        TReg_TRNINF1 info{7, T::Fidelidade, 1501, 2, "1", "  primeiro"};
        t.Lancar_Info_TRNINF1(info, st);
        ASSERT_EQ(st, "");
        // The same kind again replaces the row. Quotes and the backslash are stored as written.
        info.Info = "  segundo 'texto' \\ fim";
        t.Lancar_Info_TRNINF1(info, st);
        // Another kind for the same note adds a second row.
        info.Operacao = 3;
        info.Info = "outro tipo";
        t.Lancar_Info_TRNINF1(info, st);
        // With the series outside the key every row is stored under "--".
        const QString serie = QString(p198) == "1" ? "1" : "--";
        EXPECT_EQ(
            mrqtest::queryColumn("select concat_ws('|', trn_fg, trn_tipo, trn_nota, trn_serie, trn_operacao, "
                                 "trn_str_info) from trninf1 order by trn_operacao"),
            QStringList({"7|4|1501|" + serie + "|2|  segundo 'texto' \\ fim",
                         "7|4|1501|" + serie + "|3|outro tipo"}));

        const struct {
            TReg_TRNINF1 info;
            QString status;
        } recusas[] = {
            {{0, T::Fidelidade, 1501, 2, "1", "x"}, "Falta informar Filial de Lançamento"},
            {{7, T::Fidelidade, 0, 2, "1", "x"}, "Falta informar Número da Nota"},
            {{7, T::Fidelidade, 1501, 2, "1", "   "}, "Falta informar StrInfo"},
        };
        // Each refusal sets its status and writes nothing. A text of spaces alone counts as
        // missing.
        for (const auto& r : recusas) {
            t.Lancar_Info_TRNINF1(r.info, st);
            EXPECT_EQ(st, r.status);
        }
        EXPECT_EQ(mrqtest::queryValue("select count(*) from trninf1"), "2") << "refusals write nothing";

        // Deleting by note removes the rows of every kind. With the series outside the key, the
        // key's "1" still reaches the rows stored under "--".
        t.Excluir_Info_TRNINF_ByNota(TReg_ChaveTransf{7, 1501, T::Fidelidade, "1"}, st);
        EXPECT_EQ(st, "");
        EXPECT_EQ(mrqtest::queryValue("select count(*) from trninf1"), "0");
    }
}

TEST_F(TransferenciaLancamento, ItemInformationIsReplacedPerItemAndKind) {
    TClass_Transferencia t(1);
    QString st;
    // The fields are branch, type, number, series, item sequence, information kind and text.
    TReg_TRNINF2 info{7, T::Transferencia, 1501, "--", 3, 1, "primeiro"};
    t.Lancar_Info_TRNINF2(info, st);
    info.Info = "segundo";
    // The same item and kind again replaces the earlier text.
    t.Lancar_Info_TRNINF2(info, st);
    // Kind 0 for the same item is a separate row.
    info.Operacao = 0;
    info.Info = "123";
    t.Lancar_Info_TRNINF2(info, st);
    EXPECT_EQ(st, "");
    EXPECT_EQ(mrqtest::queryColumn("select concat_ws('|', trn_fg, trn_tipo, trn_nota, trn_serie, trn_seq, "
                                   "trn_operacao, trn_str_info) from trninf2 order by trn_operacao"),
              QStringList({"7|1|1501|--|3|0|123", "7|1|1501|--|3|1|segundo"}));
    info.Operacao = 1;
    // Deleting takes only the row of the record's own kind and leaves kind 0.
    t.Excluir_Info_TRNFINF2(info, st);
    EXPECT_EQ(mrqtest::queryColumn("select trn_operacao from trninf2"), QStringList({"0"}));
}

TEST_F(TransferenciaLancamento, Trninf2IsCreatedOnceWithItsReplicationRow) {
    // The replication log database and table are created if absent, so the test also runs on a
    // schema that lacks them.
    mrqtest::execSql("create database if not exists replic");
    mrqtest::execSql(
        "create table if not exists replic.querygerada (qry_id int not null default 0, qry_fg varchar(10), "
        "qry_query text, qry_data datetime, qry_situacao int, qry_status char(1)) engine=InnoDB");
    // A physical branch code made from the process id keeps these rows apart from those of other
    // processes sharing the database.
    const QString fg = "9" + QString::number(::getpid() % 100000);
    ParametrosHost::Definir(ParametroHost::FilialFisica, fg);
    const QString contar = "select count(*) from replic.querygerada where qry_fg='" + fg + "'";

    TClass_Transferencia t(1);
    // The table already exists, so no replication row is written.
    t.Cria_Tabela_TRNINF2();
    EXPECT_EQ(mrqtest::queryValue(contar), "0") << "the table exists: nothing else happens";

    mrqtest::execSql("drop table trninf2");
    TransacaoHost transacao;
    // Creating a table inside an open transaction is refused with an Exception, because the
    // statement would commit the transaction.
    EXPECT_THROW(t.Cria_Tabela_TRNINF2(), Exception) << "a create inside a transaction would commit it";
    transacao.Rollback();
    // Outside a transaction the table is created and one replication row is queued with id 0,
    // situation 1 and status N.
    t.Cria_Tabela_TRNINF2();
    EXPECT_EQ(mrqtest::queryValue("show tables like 'trninf2'"), "trninf2");
    EXPECT_EQ(
        mrqtest::queryValue("select concat_ws('|', qry_id, qry_situacao, qry_status) from replic.querygerada "
                            "where qry_fg='" +
                            fg + "'"),
        "0|1|N");
    const QString stmt =
        mrqtest::queryValue("select qry_query from replic.querygerada where qry_fg='" + fg + "'");
    // The logged statement, with its leading space, is the create itself.
    EXPECT_TRUE(stmt.startsWith(" create table if not exists trninf2 (")) << stmt.toStdString();
    EXPECT_TRUE(stmt.contains("PRIMARY KEY (trn_fg, trn_tipo, trn_nota, trn_serie, trn_seq, trn_operacao)"));
    // The replication rows of this process are removed, since that table is not in the list
    // cleared per test.
    mrqtest::execSql("delete from replic.querygerada where qry_fg='" + fg + "'");

    // The created table takes the rows as the schema's does.
    QString st;
    // A row with every key column filled is accepted by the table just created.
    t.Lancar_Info_TRNINF2(TReg_TRNINF2{7, T::Transferencia, 1501, "--", 1, 1, "x"}, st);
    EXPECT_EQ(st, "");
}

// ---- carrier rows -------------------------------------------------------------------------------

TEST_F(TransferenciaLancamento, CarrierRowsAreWrittenAndReadBackPerSide) {
    TClass_Transferencia t(1);
    TReg_TRANSPLCT transp;
    TReg_TRANSPLCT1 carga;
    // The carrier row and its load row share the key set just below.
    TClass_Transferencia::Init_Registros_TRANSPLCT(transp, carga);
    transp.Chave = carga.Chave = "TRN1";
    transp.TipoFrete = 2;
    transp.Transportadora = 55;
    transp.Placa = "ABC1D23";
    transp.UFPlaca = "SC";
    carga.SequenciaNF = 1;
    carga.FG = 7;
    carga.Nota = 1501;
    carga.Tipo = T::Transferencia;
    carga.Fornecedor = 55;
    carga.Serie = "--";
    carga.BaseOperacao = 2;
    carga.Volumes = 3;
    carga.Especie = "CAIXA";
    carga.Marca = "QUOR";
    carga.Numeracao = 12;
    // The weight columns keep three decimals, so 12.5005 reads back as raw 125010.
    carga.PesoBruto = Currency::fromRaw(125005);  // 12.5005 is stored as 12.501
    carga.PesoLiquido = Currency::fromRaw(100000);
    carga.PrecoFrete = Currency::fromRaw(455000);
    carga.ContaFrete = 4;
    QString st;
    t.Lancar_Info_TRANSPLCT1(transp, carga, st);
    ASSERT_EQ(st, "");
    // The transfer form leaves an existing pair unchanged.
    TReg_TRANSPLCT outro = transp;
    outro.Placa = "ZZZ9999";
    t.Lancar_Info_TRANSPLCT1(outro, carga, st);
    EXPECT_EQ(st, "");
    EXPECT_EQ(
        mrqtest::queryValue("select concat_ws('|', lct_tipo_frete, lct_transp_cod_forn, lct_veic_placa, "
                            "lct_veic_uf) from transplct"),
        "2|55|ABC1D23|SC");
    EXPECT_EQ(mrqtest::queryValue(
                  "select concat_ws('|', lct_seq_nf, lct_fg, lct_nota, lct_tipo, lct_cod_forn, lct_serie, "
                  "lct_base_oper, lct_carga_qtde, lct_carga_especie, lct_carga_marca, lct_carga_numero, "
                  "lct_carga_peso_bruto, lct_carga_peso_liquido, lct_preco_frete, lct_frete_conta) from "
                  "transplct1"),
              "1|7|1501|1|55|--|2|3.000|CAIXA|QUOR|12|12.501|10.000|45.500|4");

    // A sale note with the same branch, number and type code: its own rows, and a duplicate raises.
    TReg_TRANSPLCT transpV = transp;
    TReg_TRANSPLCT1 cargaV = carga;
    // The sale note uses its own key. Its branch, number and type code 1 equal the transfer's.
    transpV.Chave = cargaV.Chave = "VDA1";
    transpV.Placa = "VEN0000";
    cargaV.BaseOperacao = 0;
    cargaV.Fornecedor = 0;
    // The sale operation whose type number is 1.
    const TOperacaoVenda venda = TClass_Venda::Get_Operacao_ByNumTipo(1);
    t.Lancar_Info_TRANSPLCT1(transpV, cargaV, venda, st);
    EXPECT_EQ(st, "");
    // The sale form raises on its own key written twice, unlike the transfer form above.
    EXPECT_THROW(t.Lancar_Info_TRANSPLCT1(transpV, cargaV, venda, st), Exception);

    TReg_ESTLCT1t capaT = capa();
    TReg_TRANSPLCT lidoT;
    TReg_TRANSPLCT1 lidaT;
    // The transfer header finds its carrier through branch, number and type code.
    t.Get_TRANSPLCT1(capaT, lidoT, lidaT, st);
    ASSERT_EQ(st, "");
    EXPECT_EQ(lidoT.Placa, "ABC1D23");
    EXPECT_EQ(lidoT.UFPlaca, "SC");
    EXPECT_EQ(lidoT.Transportadora, 55);
    EXPECT_EQ(lidoT.TipoFrete, 2);
    EXPECT_EQ(lidaT.Fornecedor, 55);
    EXPECT_EQ(lidaT.Volumes, 3);
    EXPECT_EQ(lidaT.Especie, "CAIXA");
    EXPECT_EQ(lidaT.Marca, "QUOR");
    EXPECT_EQ(lidaT.Numeracao, 12);
    EXPECT_EQ(lidaT.PesoBruto, Currency::fromRaw(125010));
    EXPECT_EQ(lidaT.PesoLiquido, Currency::fromRaw(100000));
    EXPECT_EQ(lidaT.PrecoFrete, Currency::fromRaw(455000));
    EXPECT_EQ(lidaT.ContaFrete, 4);

    TReg_CapaVenda capaV;
    capaV.FG = 7;
    capaV.Nota = 1501;
    capaV.Operacao = venda;
    TReg_TRANSPLCT lidoV;
    TReg_TRANSPLCT1 lidaV;
    // The sale header reads the row of its own key, so its plate differs from the transfer's.
    t.Get_TRANSPLCT1(capaV, lidoV, lidaV, st);
    ASSERT_EQ(st, "");
    EXPECT_EQ(lidoV.Placa, "VEN0000") << "the sale note reads its own carrier, not the transfer's";

    // An entry note of the same number: none of the other sides' rows, and a null freight reads 0.
    TReg_ESTLCT1c capaC;
    capaC.FG = 7;
    capaC.Nota = 1501;
    // The purchase operation with type number 1 and supplier 88.
    capaC.Tipo = TClass_Compra::Get_Operacao_ByNumTipo(1);
    capaC.Fornecedor = 88;
    TReg_TRANSPLCT lidoC;
    TReg_TRANSPLCT1 lidaC;
    // Preset, to show that a read finding nothing leaves the record as it was.
    lidoC.Placa = "intacto";
    t.Get_TRANSPLCT1(capaC, lidoC, lidaC, st);
    // Neither the transfer nor the sale rows answer an entry note of the same number.
    EXPECT_EQ(st, "<.EOF.>");
    EXPECT_EQ(lidoC.Placa, "intacto");
    // Two load rows share branch, number and type but differ in supplier. The read must pick
    // supplier 88's.
    mrqtest::execSql("insert into transplct values ('CPR1', 1, 88, 'CPR0000', 'PR')");
    mrqtest::execSql(
        "insert into transplct1 (lct_seq, lct_fg, lct_nota, lct_tipo, lct_cod_forn, lct_serie, "
        "lct_base_oper) values ('CPR1', 7, 1501, 1, 88, '', 1), ('CPR2', 7, 1501, 1, 99, '', 1)");
    mrqtest::execSql("insert into transplct values ('CPR2', 1, 99, 'OUT0000', 'PR')");
    t.Get_TRANSPLCT1(capaC, lidoC, lidaC, st);
    ASSERT_EQ(st, "");
    EXPECT_EQ(lidoC.Placa, "CPR0000");
    EXPECT_EQ(lidaC.Fornecedor, 88);
    // The freight price and account are null in the inserted row and read as zero.
    EXPECT_EQ(lidaC.PrecoFrete, Currency());
    EXPECT_EQ(lidaC.ContaFrete, 0);
}

}  // namespace

namespace {

TEST_F(TransferenciaLancamento, EntryNoteLockIsAskedOnlyForGoodsReceived) {
    // Only the goods-received purchase kind asks the server for the lock. Losses return an empty
    // status without any request.
    TClass_Compra compra(1);
    TReg_ChaveCompra chave;
    chave.FG = 7;
    chave.Nota = 987654;
    chave.Fornecedor = 321;
    chave.Tipo = TOperacaoCompra::Perdas;
    chave.Serie = "1";
    EXPECT_EQ(compra.GetTravaNota_byWEB(chave), "");
    EXPECT_TRUE(servidor_->requisicoes().isEmpty()) << "losses are not asked";

    // From here on each case sends one request.
    chave.Tipo = TOperacaoCompra::Compra;
    const struct {
        const char* resposta;
        QString status;
    } casos[] = {
        {"NF_OK", ""},
        {"NF_EXIST",
         "Registro ja localizado no servidor central(WEB). Filial 7 nota 987654 serie 1 fornecedor 321"},
        {"NF_LOCK:9",
         QString::fromUtf8("(WEB): Lançamento 987654 já foi ou está sendo processado pela filial 9\r\r"
                           "Solução 1: Aguarde que a replicação dos dados seja concluída entre sua "
                           "filial e o servidor central.")},
        {"", "(WEB): O servidor central não respondeu à verificação do lançamento 987654."},
        {"qualquer", "qualquer"},
    };
    for (const auto& k : casos) {
        // A new reply is queued for each case. The one for losses was never used.
        servidor_->responder("get_ids.php", QString::fromLatin1(k.resposta));
        EXPECT_EQ(compra.GetTravaNota_byWEB(chave), k.status) << k.resposta;
    }
    // The first request, which was the NF_OK case, is inspected. The entry form adds the supplier
    // and the note type to the field list.
    const auto r = servidor_->requisicoes().first();
    EXPECT_EQ(r.nomes(), QStringList({"idfgfisica", "idfglogada", "idoperacao", "parametro1", "parametro2",
                                      "parametro3", "idcodfornecedor", "idusuariologado", "idtiponota"}));
    // The operation code sent for the entry-note check.
    EXPECT_EQ(r.campo("idoperacao"), "20");
    EXPECT_EQ(r.campo("parametro1"), "987654");
    EXPECT_EQ(r.campo("parametro2"), "1");
    // The third parameter is the id of this object's connection, which must be set.
    EXPECT_EQ(r.campo("parametro3"), QString::number(compra.Get_IdConexao()));
    EXPECT_NE(r.campo("parametro3"), "0");
    EXPECT_EQ(r.campo("idcodfornecedor"), "321");
    EXPECT_EQ(r.campo("idtiponota"), "1");
}

}  // namespace

namespace {

// Builds an item with fixed values, of which only sequence and product vary. The stored values are
// rounded to two decimals.
TReg_ESTLCT2t item(int seq, int produto) {
    TReg_ESTLCT2t i;
    i.Sequencia = seq;
    i.Produto = produto;
    i.Quantidade = 3;
    // 30.505 rounds up to 30.51 in the two-decimal column.
    i.ValorTotal = Currency::fromRaw(305050);  // 30.505 -> 30.51
    i.PrecoVenda = Currency::fromRaw(101700);
    i.CMV = Currency::fromRaw(55000);
    i.TipoProduto = Currency::fromInteger(14);
    i.Laboratorio = 88;
    i.Tributacao = "0";
    return i;
}

TEST_F(TransferenciaLancamento, ItemsTakeTheHeadersTypeAndLoyaltyItemsGetAFollowUp) {
    mrqtest::clearTables({"estlct2t", "estfpc"});
    // No header has been posted or read on this object yet.
    TClass_Transferencia t(1);
    QString st;
    TReg_ESTLCT1t c = capa(T::Fidelidade);
    // The item's type code comes from the header known to this object, not from the one passed in.
    // Before any header it is 0.
    t.Lancar_ItensNota_Fiscal(c, item(9, 1), st);
    EXPECT_EQ(mrqtest::queryValue("select lct_tipo from estlct2t where lct_seq=9"), "0")
        << "without a header on this object the type code is 0";
    mrqtest::clearTables({"estlct2t", "estfpc"});

    // Posting the header makes its type, 4, the code used for the items below.
    t.Lancar_CapaNota_Fiscal(c, st);
    ASSERT_EQ(st, "");
    t.Lancar_ItensNota_Fiscal(c, item(1, 4567), st);
    EXPECT_EQ(st, "");
    t.Lancar_ItensNota_Fiscal(c, item(2, 4568), st);
    EXPECT_EQ(mrqtest::queryColumn(
                  "select concat_ws('|', lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo, "
                  "lct_qtde, lct_vlr_total, lct_preco_venda, lct_cmv, lct_tipo_produto, "
                  "lct_laboratorio, lct_tributacao) from estlct2t order by lct_seq"),
              QStringList({"7|4|1501|--|1|4567|3|30.51|10.17|5.50|14.00|88|0",
                           "7|4|1501|--|2|4568|3|30.51|10.17|5.50|14.00|88|0"}));
    // Each loyalty item gets one follow-up row with a 10-character key, the quantity, the selling
    // price, the vendor and the note number. The row has situation 4 and no end date.
    EXPECT_EQ(mrqtest::queryColumn(
                  "select concat_ws('|', fpc_fg, fpc_empresa, fpc_cod_cliente, fpc_produto, "
                  "fpc_dt_emissao, length(fpc_key), fpc_qtde, fpc_pconsumo, fpc_vend, fpc_pedido, "
                  "fpc_situacao, ifnull(fpc_dt_termino, 'null'), fpc_dosagem) from estfpc order by "
                  "fpc_produto"),
              QStringList({"7|1|5000000123|4567|2024-03-05|10|3|10.17|33|1501|4|null|0",
                           "7|1|5000000123|4568|2024-03-05|10|3|10.17|33|1501|4|null|0"}));
    // An item posted twice is refused by the table's key.
    EXPECT_THROW(t.Lancar_ItensNota_Fiscal(c, item(2, 4568), st), Exception);

    mrqtest::clearTables({"estfpc"});
    TReg_ESTLCT1t transf = capa(T::Transferencia, 1502);
    // Posting a transfer header switches this object's type to 1 for the items that follow.
    t.Lancar_CapaNota_Fiscal(transf, st);
    t.Lancar_ItensNota_Fiscal(transf, item(1, 4567), st);
    EXPECT_EQ(st, "");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from estfpc"), "0") << "a transfer has no follow-up";
    EXPECT_EQ(mrqtest::queryValue("select lct_tipo from estlct2t where lct_nota=1502"), "1");

    // With the integration switched on each product gets its pendency once.
    mrqtest::clearTables({"nsu_pendence", "nsu_to_key"});
    ParametrosHost::Definir(ParametroHost::IntegracaoKV7, "1");
    // With KV7 on, the first item of a product queues its pendency.
    t.Lancar_ItensNota_Fiscal(transf, item(2, 4567), st);
    EXPECT_EQ(st, "");
    // A second item of the same product adds nothing, while product 4568 adds its own row.
    t.Lancar_ItensNota_Fiscal(transf, item(3, 4567), st);
    t.Lancar_ItensNota_Fiscal(transf, item(4, 4568), st);
    EXPECT_EQ(st, "");
    // One pendency per product.
    EXPECT_EQ(mrqtest::queryColumn(
                  "select concat_ws('|', k.ntk_id, p.np_operation, p.np_status) from nsu_pendence p "
                  "join nsu_to_key k on k.ntk_nsu = p.np_nsu order by k.ntk_id"),
              QStringList({"1021|4567||1021|0", "1021|4568||1021|0"}));
}

TEST_F(TransferenciaLancamento, FollowUpKeyComesFromTheClock) {
    TReg_ESTLCT1t c = capa();
    c.Empresa = "1";
    c.Cliente = "123";
    TReg_ESTLCT2t i = item(2, 4567);
    // The clock is passed in, so the key is known in advance.
    const QDateTime agora(QDate(2024, 3, 5), QTime(10, 4, 9, 456));
    ParametrosHost::Definir(ParametroHost::ChaveLongaFPC, "0");
    TClass_Transferencia curta(1);
    // The short key comes from the given time and the item.
    EXPECT_EQ(curta.Get_ChaveFPC(c, i, agora), "0400945002");
    // Another time of day gives another key for the same item.
    EXPECT_EQ(curta.Get_ChaveFPC(c, i, QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59, 5))), "5905905002");
    ParametrosHost::Definir(ParametroHost::ChaveLongaFPC, "1");
    TClass_Transferencia longa(1);
    // The long key puts branch, company, customer and product, padded with zeros, in front of a
    // date part and the short key.
    EXPECT_EQ(longa.Get_ChaveFPC(c, i, agora),
              "000700010000000123004567050324"
              "0400945002");
    c.Cliente = "12345678901";  // wider than its place: the leftmost characters stay
    // The customer place holds ten characters, so the eleventh is dropped.
    EXPECT_EQ(longa.Get_ChaveFPC(c, i, agora).mid(8, 10), "1234567890");
}

TEST_F(TransferenciaLancamento, ItemTaxRowIsReplacedWithItsCreditAndInformation) {
    mrqtest::clearTables({"estlct3t", "estlctcredsimples"});
    // The series is part of the key, so the header and the tax record must agree on it.
    ParametrosHost::Definir(ParametroHost::SerieNaChave, "1");
    TClass_Transferencia t(1);
    TReg_ESTLCT1t c = capa(T::TransferenciaMod01);
    c.Serie = "1";
    TReg_ESTLCT3t imp;
    imp.FG = 7;
    imp.Tipo = T::TransferenciaMod01;
    imp.Nota = 1501;
    imp.Serie = "1";
    imp.Sequencia = 2;
    imp.CodTributacao = 5;
    imp.TipoTributacao = 1;
    imp.BaseICMS = Currency::fromInteger(100);
    imp.AliqICMS = Currency::fromInteger(17);
    imp.ValorICMS = Currency::fromInteger(17);
    imp.OrigemMercadoria = 2;
    imp.CST = 8;
    imp.CFOP = "5152";
    imp.BasePIS = Currency::fromInteger(100);
    imp.AliqPIS = Currency::fromRaw(16500);
    imp.CSTPIS = 4;
    imp.BaseCOFINS = Currency::fromInteger(100);
    imp.AliqCOFINS = Currency::fromRaw(76000);
    imp.CSTCOFINS = 4;
    QString st;
    // With no simples credit no credit row is written, and with information code 0 no information
    // row.
    t.Lancar_InfoImposto_Nota_Fiscal(c, imp, st);
    ASSERT_EQ(st, "");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from estlctcredsimples"), "0") << "no credit, no row";
    EXPECT_EQ(mrqtest::queryValue("select count(*) from trninf2"), "0") << "information code 0, no row";

    // A second posting of the same item replaces the tax row, as the single row with ICMS 12 below
    // shows.
    imp.ValorICMS = Currency::fromInteger(12);
    imp.AliqCredSimples = Currency::fromRaw(12500);
    imp.ValorCredSimples = Currency::fromRaw(12500);
    // The code goes to the item information table as the text of kind 0.
    imp.CodigoInformacao = 123;
    t.Lancar_InfoImposto_Nota_Fiscal(c, imp, st);
    ASSERT_EQ(st, "");
    // Money columns keep two decimals and the PIS and COFINS rates four. Base and value of ST,
    // never set, are stored as zero.
    EXPECT_EQ(
        mrqtest::queryColumn(
            "select concat_ws('|', lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_cod_tributacao, "
            "lct_tipo_tributacao, lct_base_icms, lct_aliq_icms, lct_vlr_icms, lct_base_st, lct_vlr_st, "
            "lct_origem_merc, lct_cst, lct_cfop, lct_pis_base, lct_pis_aliq, lct_pis_cst, lct_cofins_base, "
            "lct_cofins_aliq, lct_cofins_cst) from estlct3t"),
        QStringList(
            {"7|2|1501|1|2|5|1|100.00|17.00|12.00|0.00|0.00|2|8|5152|100.00|1.6500|4|100.00|7.6000|4"}));
    // The credit row carries base operation 2 and supplier 0, with the rate and value read as
    // 1.25.
    EXPECT_EQ(
        mrqtest::queryValue("select concat_ws('|', lct_fg, lct_base_oper, lct_tipo, lct_cod_forn, lct_nota, "
                            "lct_serie, lct_seq, lct_aliq_cred_simples, lct_vlr_cred_simples) from "
                            "estlctcredsimples"),
        "7|2|2|0|1501|1|2|1.2500|1.2500");
    EXPECT_EQ(
        mrqtest::queryValue("select concat_ws('|', trn_tipo, trn_serie, trn_seq, trn_operacao, trn_str_info) "
                            "from trninf2"),
        "2|1|2|0|123");

    // A tax record of another note is refused before anything is deleted.
    TReg_ESTLCT3t outra = imp;
    // A series that differs from the header's means another note.
    outra.Serie = "001";
    t.Lancar_InfoImposto_Nota_Fiscal(c, outra, st);
    // The refusal comes before the delete, so the earlier tax row is still there.
    EXPECT_EQ(st, QString::fromUtf8("Registro Capa e Imposto não parecem se referir à mesma nota"));
    EXPECT_EQ(mrqtest::queryValue("select count(*) from estlct3t"), "1");
}

// Without the series in the key the note's tax row (series "--") is replaced; the row of the same
// number under another series belongs to another note and stays.
TEST_F(TransferenciaLancamento, ItemTaxRowWithoutSeriesLeavesAnotherNotesRow) {
    mrqtest::clearTables({"estlct3t"});
    // Two notes share branch, type, number and item sequence and differ only in series.
    mrqtest::execSql(
        "insert into estlct3t (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_cfop) values "
        "(7, 1, 1501, '1', 1, '6152'), (7, 1, 1501, '--', 1, '5949')");
    ParametrosHost::Definir(ParametroHost::SerieNaChave, "0");
    TClass_Transferencia t(1);
    const TReg_ESTLCT1t c = capa();
    TReg_ESTLCT3t imp;
    // The key part of the tax record is copied from the header, including its series "--".
    static_cast<TReg_ChaveTransf&>(imp) = c;
    imp.Sequencia = 1;
    imp.CFOP = "5152";
    QString st;
    // Only the "--" row is replaced, now with CFOP 5152.
    t.Lancar_InfoImposto_Nota_Fiscal(c, imp, st);
    ASSERT_EQ(st, "");
    EXPECT_EQ(
        mrqtest::queryColumn("select concat(lct_serie, '|', lct_cfop) from estlct3t order by lct_serie"),
        QStringList({"--|5152", "1|6152"}));
}

TEST_F(TransferenciaLancamento, ItemListBeforeAnyLoad) {
    TClass_Transferencia t(1);
    // With no list loaded the count is 0.
    EXPECT_EQ(t.Get_QtdeItens(), 0);
    TReg_ESTLCT2t i;
    QString st;
    // Reading an item before any load returns this status rather than raising.
    t.Get_Lista_Itens_Nota(0, i, st);
    EXPECT_EQ(st, "Falta informar Get_Lista_Itens_Transferencia - FLst=null");
}

}  // namespace

namespace {

TEST_F(TransferenciaLancamento, HeaderPendenciesByKind) {
    mrqtest::clearTables({"ppakey"});
    TClass_Transferencia t(1);
    QString st;
    // The transfer's accounting code 400 is one that never produces an accounting row.
    t.Lancar_CapaNota_Fiscal(capa(T::Transferencia, 10), st);
    EXPECT_EQ(st, "");
    // No accounting pendency was written.
    EXPECT_EQ(mrqtest::queryValue("select count(*) from ppakey"), "0");

    mrqtest::clearTables({"nsu_pendence", "nsu_to_key"});
    ParametrosHost::Definir(ParametroHost::IntegracaoKV7, "1");
    // Each posting takes the next number, so no two headers clash.
    int nota = 20;
    // Transfers, adjustments, loyalty, internal use and other exits queue no KV7 pendency.
    for (T tipo : {T::Transferencia, T::AjusteSaida, T::Fidelidade, T::UsoInterno, T::OutrasSaidas}) {
        t.Lancar_CapaNota_Fiscal(capa(tipo, ++nota), st);
        EXPECT_EQ(st, "") << static_cast<int>(tipo);
    }
    // The five kinds posted with KV7 on queued nothing.
    EXPECT_EQ(mrqtest::queryValue("select count(*) from nsu_pendence"), "0");
    // The others begin with the customer's pendency (once: its NSU then lives in the customer row),
    // then the document's: operation 44 (code 1045) for the entry adjustment, 25 (1026) otherwise.
    mrqtest::execSql("delete from cadcli; insert into cadcli (cli_codigo) values (5000000123)");
    for (T tipo : {T::TransferenciaMod01, T::TransferenciaNFe, T::NFeAjusteEntrada, T::NFeAjusteSaida}) {
        t.Lancar_CapaNota_Fiscal(capa(tipo, ++nota), st);
        EXPECT_EQ(st, "") << static_cast<int>(tipo);
    }
    // Four documents give three codes of 1026, one of 1045 and a single customer pendency, 1043.
    EXPECT_EQ(
        mrqtest::queryValue("select group_concat(np_operation order by np_operation) from nsu_pendence"),
        "1026,1026,1026,1043,1045");
    // The customer's NSU was written once and reused for the later documents.
    EXPECT_EQ(mrqtest::queryValue("select count(*) from cadcli where cli_nsu_kv7 is not null"), "1");
    // The switch is set back to empty.
    ParametrosHost::Definir(ParametroHost::IntegracaoKV7, "");
}

}  // namespace

namespace {

TEST_F(TransferenciaLancamento, NFeNumberReuseAndReservationReplies) {
    TClass_Venda venda(1);
    venda.Set_PausaCentral(0);  // the stand-in server needs no pause between requests
    // The connection id must exist, because the reserve requests below send it as parameter 3.
    const int conexao = venda.Get_IdConexao();
    ASSERT_GT(conexao, 0);
    const struct {
        const char* resposta;
        int numero;
        bool semReciclagem;
    } reuso[] = {
        {"NFE_NO", 0, false},
        {"NFE_TO_RECYCLE:00123", 123, false},
        {"NFE_TO_RECYCLE:", 0, false},
        {"", 0, true},
    };
    for (const auto& k : reuso) {
        // Each reply tells it anew, whatever an earlier one said.
        for (const bool antes : {false, true}) {
            servidor_->responder("get_ids.php", QString::fromLatin1(k.resposta));
            bool sem = antes;
            // The series " 1 " is sent trimmed. Leading zeros of the reused number are dropped, so
            // "00123" gives 123.
            EXPECT_EQ(venda.Get_NFeReciclada_WEB(5, " 1 ", sem), k.numero) << k.resposta;
            EXPECT_EQ(sem, k.semReciclagem) << k.resposta;
        }
    }
    // A reply that matches none of the known forms raises an Exception.
    servidor_->responder("get_ids.php", QStringLiteral(" quebrado "));
    try {
        bool sem = false;
        venda.Get_NFeReciclada_WEB(5, "1", sem);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(
            "\r\rOcorreu um erro ao tentar executar o sequenciamento PHP, quando tentava verificar "
            "a existência de um número da nota fiscal eletrônica que possa ser reaproveitada.\r")));
        // The reply is trimmed in this message.
        EXPECT_TRUE(e.Message().endsWith("Entre em contato com a Quorvel.\r\r  - Erro: quebrado.\r"));
    }

    const struct {
        const char* resposta;
        bool semReciclagem;
        bool travado;
        const char* operacao;
    } reserva[] = {
        {"NFE_OK", false, false, "19"}, {"NFE_LOCK", false, true, "19"}, {"NFE_OK", true, false, "16"}};
    for (const auto& k : reserva) {
        servidor_->responder("get_ids.php", QString::fromLatin1(k.resposta));
        EXPECT_EQ(venda.Reserva_NFe_WEB(5, 1234, " 1 ", k.semReciclagem), k.travado) << k.resposta;
        // The request of this call is the last one received.
        const auto r = servidor_->requisicoes().last();
        EXPECT_EQ(r.campo("idoperacao"), k.operacao);
        EXPECT_EQ(r.campo("parametro1"), "1234");
        EXPECT_EQ(r.campo("parametro2"), "1");
        // The connection id is sent in parameter 3, so the server can tie the reservation to this
        // connection.
        EXPECT_EQ(r.campo("parametro3"), QString::number(conexao));
        EXPECT_EQ(r.campo("idfglogada"), "5") << "the branch of the note";
    }
    // In the reserve path a reply that matches no known form also raises.
    servidor_->responder("get_ids.php", QStringLiteral(" quebrado "));
    try {
        venda.Reserva_NFe_WEB(5, 1234, "1", false);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QString::fromUtf8(
            "quando tentava obter o próximo número da nota fiscal eletrônica disponível para a filial.\r")));
        // The reserve message keeps the reply with its spaces.
        EXPECT_TRUE(e.Message().endsWith("  - Erro:  quebrado .\r")) << "the reply untrimmed";
    }
    const auto pedidos = servidor_->requisicoes();
    // The first request of the test was the reuse check, operation 18, with the trimmed series in
    // parameter 1.
    EXPECT_EQ(pedidos.first().campo("idoperacao"), "18");
    EXPECT_EQ(pedidos.first().campo("parametro1"), "1");
    EXPECT_EQ(pedidos.first().campo("parametro3"), QString::number(conexao));
}

}  // namespace

namespace {

TEST_F(TransferenciaLancamento, ItemListIsLoadedInTheAskedOrder) {
    mrqtest::clearTables({"estcad", "esttdp"});
    // Type 1 belongs to group 1, type 2 to no group, and product 12's type 9 has no row in this
    // table.
    mrqtest::execSql("insert into esttdp (tdp_tipo_produto, tdp_grupo_principal) values (1, 1), (2, 0)");
    mrqtest::execSql(
        "insert into estcad (cad_codigo, cad_descricao, cad_apresentacao, cad_tipo_produto) values "
        "(10, 'ZINCO', 'CX', 2), (11, 'AMPOLA', 'UN', 1), (12, 'BALA', 'PC', 9)");
    TClass_Transferencia t(1);
    QString st;
    TReg_ESTLCT1t c = capa();
    t.Lancar_CapaNota_Fiscal(c, st);
    ASSERT_EQ(st, "");
    // Items 1 to 3 are products 10, 11 and 12 in that order.
    for (auto [seq, prod] : {std::pair{1, 10}, {2, 11}, {3, 12}})
        t.Lancar_ItensNota_Fiscal(c, item(seq, prod), st);

    const struct {
        bool porDescricao;
        int ordem;
        QList<int> produtos;
    } casos[] = {
        {false, -1, {10, 11, 12}}, {true, -1, {11, 12, 10}}, {false, 1, {11, 12, 10}},
        {true, 0, {10, 11, 12}},   {false, 2, {12, 10, 11}},  // no group first, then medicamentos, perfumaria
    };
    for (const auto& k : casos) {
        // Each load replaces the list, so the count is three every time.
        t.Carregar_Lista_ItensNF(c, k.porDescricao, st, k.ordem);
        ASSERT_EQ(st, "") << k.ordem;
        ASSERT_EQ(t.Get_QtdeItens(), 3);
        QList<int> produtos;
        for (int i = 0; i < 3; ++i) {
            TReg_ESTLCT2t it;
            t.Get_Lista_Itens_Nota(i, it, st);
            produtos << it.Produto;
        }
        EXPECT_EQ(produtos, k.produtos) << k.ordem << " " << k.porDescricao;
    }
    TReg_ESTLCT2t it;
    t.Get_Lista_Itens_Nota(0, it, st);
    EXPECT_EQ(it.FG, 7);
    EXPECT_EQ(it.Nota, 1501);
    EXPECT_EQ(it.Tipo, T::Transferencia);
    EXPECT_EQ(it.Serie, "--");
    EXPECT_EQ(it.Quantidade, 3);
    // The item value comes back as stored, 30.51.
    EXPECT_EQ(it.ValorTotal, Currency::fromRaw(305100));
    // A tax code stored as "0" is read back as "11".
    EXPECT_EQ(it.Tributacao, "11") << "a stored 0 reads 11";
    // An index past the last item raises instead of returning a status.
    EXPECT_THROW(t.Get_Lista_Itens_Nota(3, it, st), Exception);

    // A note without items gives "<.EOF.>" and an empty list.
    t.Carregar_Lista_ItensNF(capa(T::Transferencia, 999), false, st);
    EXPECT_EQ(st, "<.EOF.>");
    EXPECT_EQ(t.Get_QtdeItens(), 0);
}

}  // namespace

namespace {

// The company and customer of a header are optional codes kept as text: blank is none (0); a text
// that is no number is refused, not stored as the number the server would make of it.
TEST_F(TransferenciaLancamento, BlankCompanyAndCustomerAreZeroAndBadCodesAreRefused) {
    TClass_Transferencia t(1);
    QString st;
    TReg_ESTLCT1t c = capa(T::Transferencia, 1601);
    // Blank company and customer are stored as 0.
    c.Empresa = "";
    c.Cliente = " ";
    t.Lancar_CapaNota_Fiscal(c, st);
    ASSERT_EQ(st, "");
    EXPECT_EQ(mrqtest::queryValue("select concat(lct_empresa, '|', lct_cod_cliente) from estlct1t where "
                                  "lct_nota=1601"),
              "0|0");
    // A text with letters, a decimal comma and a number too large all raise an Exception naming
    // the customer parameter.
    for (const char* ruim : {"12abc", "1,5", "99999999999999999999"}) {
        SCOPED_TRACE(ruim);
        TReg_ESTLCT1t r = capa(T::Transferencia, 1602);
        r.Cliente = QString::fromLatin1(ruim);
        try {
            // The transaction is scoped to the try block, so it ends when the exception leaves
            // that block.
            TransacaoHost transacao;
            t.Lancar_CapaNota_Fiscal(r, st);
            ADD_FAILURE() << "stored";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(":cliente")) << e.Message().toStdString();
        }
        // After each refusal no row for note 1602 is present.
        EXPECT_EQ(mrqtest::queryValue("select count(*) from estlct1t where lct_nota=1602"), "0");
    }
}

}  // namespace
