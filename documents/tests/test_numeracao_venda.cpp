// Sale-side numbering on a real database with the central numbering server stand-in: counters per
// kind, numbers used by any own-issue family skipped, the central server's reuse and locks, the
// NFC-e reservation per connection, the homologation number, the confirmation of an NF-e number,
// and two terminals (two processes, two connections) numbering at once.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <iostream>
#include <memory>
#include <set>
#include <string>

#include "documents/uClass_Venda.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/TransacaoHost.h"
#include "framework/UtilDLL.h"
#include "masterdata/uClass_Filial.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "platform/services/central/ServidorCentralSeq.h"
#include "testing/Printers.h"
#include "testing/TestEnvironment.h"

namespace {

using mrqservices::ServidorCentralSeq;
using O = TOperacaoVenda;

constexpr int kFilial = 7;

const QStringList kTabelasNumeracao = {"scfseq",   "scfseq2",  "scfseq3",   "seqnfce", "estlct1v",
                                       "estlct1t", "estlct1c", "nfecompl1", "nfelct",  "nfcelct",
                                       "estped",   "estlct6v", "seqnfe"};

QString valor(const QString& sql) {
    return mrqtest::queryValue(sql);
}

class NumeracaoVenda : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables(kTabelasNumeracao);
        for (ParametroHost p : {ParametroHost::SerieNaChave, ParametroHost::ChaveLongaFPC})
            ParametrosHost::Definir(p, QStringLiteral("0"));
        ParametrosHost::Definir(ParametroHost::FilialFisica, QStringLiteral("12"));
        servidor_ = std::make_unique<ServidorCentralSeq>();
        ASSERT_GT(servidor_->iniciar(), 0);
        ParametrosHost::Definir(ParametroHost::EnderecoServidorCentral,
                                QStringLiteral("http://127.0.0.1:%1/seq/").arg(servidor_->porta()));
        novaVenda();
        filial_ = std::make_unique<TClass_Filial>(3);
    }
    void TearDown() override { servidor_.reset(); }

    // The stand-in server needs no pause between requests.
    void novaVenda() {
        venda_ = std::make_unique<TClass_Venda>(1);
        venda_->Set_PausaCentral(0);
    }
    void serieNaChave(bool ligada) {
        ParametrosHost::Definir(ParametroHost::SerieNaChave,
                                ligada ? QStringLiteral("1") : QStringLiteral("0"));
        novaVenda();
    }
    int numera(O op, const QString& serie = QStringLiteral("1"), int forcado = 0) {
        TransacaoHost t;
        const int n =
            venda_->Get_SequenciaLcto_NoTransaction(kFilial, op, serie, filial_.get(), false, forcado);
        t.Commit();
        return n;
    }
    QString serie3(TTipoSequencia tipo, const QString& serie) {
        QString chave;
        filial_->Encode_KeySCFKEY3({kFilial, tipo, serie}, chave);
        return valor(
            QStringLiteral("select seq_val_processo from scfseq3 where seq_id_processo='%1'").arg(chave));
    }
    int pedidos(int operacao) const {
        int n = 0;
        for (const auto& r : servidor_->requisicoes())
            if (r.campo(QStringLiteral("idoperacao")).toInt() == operacao) ++n;
        return n;
    }

    std::unique_ptr<ServidorCentralSeq> servidor_;
    std::unique_ptr<TClass_Venda> venda_;
    std::unique_ptr<TClass_Filial> filial_;
};

// ---- counters -------------------------------------------------------------------------------

TEST_F(NumeracaoVenda, CadaTipoTemSeuContadorENumeraAPartirDoValorGuardado) {
    struct Caso {
        const char* nome;
        O op;
        const char* coluna;
    };
    const Caso casos[] = {
        {"M1", O::VendaFormularioM1, "seq_ult_nota_mu"},
        {"convênio como M1", O::NotaConvenio, "seq_ult_nota_mu"},
        {"cupom", O::CupomFiscal, "seq_ult_nota"},
        {"modelo 02", O::VendaConsumidorMod02, "seq_ult_pedido"},
        {"retorno cliente", O::RetornoCliente, "seq_ult_pedido"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        mrqtest::clearTables({"scfseq"});
        mrqtest::execSql(QStringLiteral("insert into scfseq (seq_fg, %1) values (7, 40)").arg(c.coluna));
        EXPECT_EQ(numera(c.op), 40);
        EXPECT_EQ(valor(QStringLiteral("select %1 from scfseq where seq_fg=7").arg(c.coluna)), "41");
    }
}

TEST_F(NumeracaoVenda, SemLinhaOuContadorZeroDaUm) {
    EXPECT_EQ(numera(O::VendaFormularioM1), 1);
    EXPECT_EQ(valor("select seq_ult_nota_mu from scfseq where seq_fg=7"), "2");
    EXPECT_EQ(numera(O::VendaFormularioM1), 2);
    mrqtest::execSql("update scfseq set seq_ult_nota=0 where seq_fg=7");
    EXPECT_EQ(numera(O::CupomFiscal), 1);
}

TEST_F(NumeracaoVenda, NumeroUsadoEmQualquerTabelaDaFamiliaEPulado) {
    struct Caso {
        const char* nome;
        O op;
        const char* insert;
    };
    const Caso casos[] = {
        {"venda M1", O::VendaFormularioM1,
         "insert into estlct1v (lct_fg, lct_tipo, lct_nota) values (7, 6, 10)"},
        {"transferência M1", O::VendaFormularioM1,
         "insert into estlct1t (lct_fg, lct_tipo, lct_nota) values (7, 2, 10)"},
        {"entrada M1", O::VendaFormularioM1,
         "insert into estlct1c (lct_fg, lct_tipo, lct_nota, lct_cod_forn, lct_serie) values (7, 11, 10, 3, "
         "'1')"},
        {"nfelct de transferência", O::VendaFormularioM1,
         "insert into nfelct (lct_fg, lct_tipo, lct_nota, lct_serie, lct_base_oper) values (7, 2, 10, '1', "
         "2)"},
        {"venda NF-e", O::VendaNFe, "insert into estlct1v (lct_fg, lct_tipo, lct_nota) values (7, 11, 10)"},
        {"complementar", O::VendaNFe, "insert into nfecompl1 (nfe_fg, nfe_oper, nfe_nota) values (7, 1, 10)"},
        {"nfelct de entrada", O::VendaNFe,
         "insert into nfelct (lct_fg, lct_tipo, lct_nota, lct_serie, lct_base_oper) values (7, 14, 10, '1', "
         "1)"},
        {"nfelct complementar", O::VendaNFe,
         "insert into nfelct (lct_fg, lct_tipo, lct_nota, lct_serie, lct_base_oper) values (7, 2, 10, '1', "
         "3)"},
        {"modelo 02 de tipo 13", O::VendaConsumidorMod02,
         "insert into estlct1v (lct_fg, lct_tipo, lct_nota) values (7, 13, 10)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        mrqtest::clearTables(kTabelasNumeracao);
        mrqtest::execSql("insert into scfseq (seq_fg, seq_ult_nota_mu, seq_ult_pedido) values (7, 10, 10)");
        mrqtest::execSql(QString::fromUtf8(c.insert));
        EXPECT_EQ(numera(c.op), 11);
    }
    // Another family's number, or another branch's, is free.
    mrqtest::clearTables(kTabelasNumeracao);
    mrqtest::execSql("insert into scfseq (seq_fg, seq_ult_nota_mu) values (7, 10)");
    mrqtest::execSql("insert into estlct1v (lct_fg, lct_tipo, lct_nota) values (7, 4, 10), (8, 8, 10)");
    mrqtest::execSql(
        "insert into nfelct (lct_fg, lct_tipo, lct_nota, lct_serie, lct_base_oper) values (7, 8, 10, '1', "
        "1)");
    EXPECT_EQ(numera(O::VendaFormularioM1), 10);
}

TEST_F(NumeracaoVenda, NumeroForcadoUsadoDaMenosUmENaoGuardaNada) {
    mrqtest::execSql("insert into scfseq (seq_fg, seq_ult_nota_mu) values (7, 50)");
    mrqtest::execSql(
        "insert into estlct1c (lct_fg, lct_tipo, lct_nota, lct_cod_forn, lct_serie) values (7, 11, 30, 3, "
        "'1')");
    EXPECT_EQ(numera(O::VendaFormularioM1, "1", 30), -1);
    EXPECT_EQ(numera(O::VendaFormularioM1, "1", 31), 31);
    EXPECT_EQ(valor("select seq_ult_nota_mu from scfseq where seq_fg=7"), "50");
}

TEST_F(NumeracaoVenda, SemSerieERecusado) {
    TransacaoHost t;
    try {
        venda_->Get_SequenciaLcto_NoTransaction(kFilial, O::VendaFormularioM1, " ", filial_.get(), false);
        FAIL() << "sem exceção";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains("Faltou informar a série da NF")) << e.Message().toStdString();
    }
}

TEST_F(NumeracaoVenda, ComSerieNaChaveUsaASerieDaFilial) {
    serieNaChave(true);
    EXPECT_EQ(numera(O::VendaNFe, "2"), 1);
    EXPECT_EQ(serie3(TTipoSequencia::NFE_S, "2"), "2");
    // Each NF-e number granted goes to its note (one that no note took would be handed out again).
    mrqtest::execSql("insert into estlct1v (lct_fg, lct_tipo, lct_nota, lct_serie) values (7, 4, 1, '2')");
    EXPECT_EQ(numera(O::VendaNFe, "2"), 2);
    mrqtest::execSql("insert into estlct1v (lct_fg, lct_tipo, lct_nota, lct_serie) values (7, 4, 2, '2')");
    EXPECT_EQ(numera(O::CupomFiscal, "2"), 1);
    EXPECT_EQ(serie3(TTipoSequencia::NFECF_S, "2"), "2");
    // The used-number check takes the series into account.
    mrqtest::execSql("insert into estlct1v (lct_fg, lct_tipo, lct_nota, lct_serie) values (7, 4, 3, '2')");
    mrqtest::execSql("insert into estlct1v (lct_fg, lct_tipo, lct_nota, lct_serie) values (7, 4, 4, '9')");
    EXPECT_EQ(numera(O::VendaNFe, "2"), 4);
    EXPECT_EQ(numera(O::SAT, "5"), 1);
    EXPECT_EQ(serie3(TTipoSequencia::CFESAT_S, "5"), "2");
    EXPECT_EQ(numera(O::NFSe, "5"), 1);
    EXPECT_EQ(serie3(TTipoSequencia::NFSE_S, "5"), "2");
}

// ---- central server -------------------------------------------------------------------------

TEST_F(NumeracaoVenda, NFeReservadaNoServidorCentral) {
    mrqtest::execSql("insert into scfseq (seq_fg, seq_ult_pedido) values (7, 20)");
    servidor_->responder("get_ids.php", "NFE_NO");
    servidor_->responder("get_ids.php", "NFE_LOCK");  // 20 is held by another terminal
    EXPECT_EQ(numera(O::RetornoClienteNFe), 21);
    EXPECT_EQ(valor("select seq_ult_pedido from scfseq where seq_fg=7"), "22");
    const auto reqs = servidor_->requisicoes();
    ASSERT_EQ(reqs.size(), 3);
    EXPECT_EQ(reqs[1].campo("idoperacao"), "19");
    EXPECT_EQ(reqs[1].campo("parametro1"), "20");
    EXPECT_EQ(reqs[2].campo("parametro1"), "21");
    EXPECT_EQ(reqs[2].campo("idfglogada"), "7");
}

TEST_F(NumeracaoVenda, NumeroReaproveitadoNaoEReservadoNemMoveOContador) {
    mrqtest::execSql("insert into scfseq (seq_fg, seq_ult_pedido) values (7, 200)");
    servidor_->responder("get_ids.php", "NFE_TO_RECYCLE:00123");
    EXPECT_EQ(numera(O::VendaNFe), 123);
    EXPECT_EQ(valor("select seq_ult_pedido from scfseq where seq_fg=7"), "200");
    EXPECT_EQ(pedidos(19), 0);
    EXPECT_EQ(pedidos(16), 0);
    // An empty reuse reply: the reservations of the run use operation 16.
    servidor_->responder("get_ids.php", "");
    EXPECT_EQ(numera(O::VendaNFe), 200);
    EXPECT_EQ(pedidos(16), 1);
}

// The terminal dies after the central server granted it a number, before its note was committed:
// the next terminal takes that number (without asking the server again, the counter where it was),
// so the numbering has no gap; a number held by a terminal still alive is left to it.
TEST_F(NumeracaoVenda, NFeDeTerminalQueMorreuEReaproveitada) {
    mrqtest::execSql("insert into scfseq (seq_fg, seq_ult_pedido) values (7, 30)");
    mrqtest::execSql(
        "insert into seqnfe (seq_filial, seq_serie, seq_numero, seq_id_connection) values (7, '1', 10, "
        "999999)");
    mrqtest::execSql("do get_lock('mrq415_sessao_999999', 0)");
    {
        TransacaoHost t;
        EXPECT_EQ(venda_->Get_SequenciaLcto_NoTransaction(kFilial, O::VendaNFe, "1", filial_.get(), false),
                  30);
    }  // rolled back: the note never came
    EXPECT_EQ(pedidos(19), 1);
    // The terminal's connection ends; the next one starts.
    Host_Finalizar();
    for (ParametroHost p : {ParametroHost::SerieNaChave, ParametroHost::ChaveLongaFPC})
        ParametrosHost::Definir(p, QStringLiteral("0"));
    ParametrosHost::Definir(ParametroHost::FilialFisica, QStringLiteral("12"));
    ParametrosHost::Definir(ParametroHost::EnderecoServidorCentral,
                            QStringLiteral("http://127.0.0.1:%1/seq/").arg(servidor_->porta()));
    novaVenda();
    filial_ = std::make_unique<TClass_Filial>(3);
    EXPECT_EQ(numera(O::VendaNFe), 30);
    EXPECT_EQ(pedidos(19), 1) << "not asked again";
    EXPECT_EQ(valor("select seq_ult_pedido from scfseq where seq_fg=7"), "30");
    // Its note is posted: the next number is past it, and the live terminal's 10 is still its own.
    mrqtest::execSql(
        "insert into nfelct (lct_fg, lct_tipo, lct_nota, lct_serie, lct_base_oper) values (7, 4, 30, '1', "
        "0)");
    EXPECT_EQ(numera(O::VendaNFe), 31);
    EXPECT_EQ(mrqtest::queryColumn(
                  "select concat(seq_numero, ':', seq_id_connection = 999999) from seqnfe order by 1"),
              (QStringList{"10:1", "31:0"}));
    mrqtest::execSql("do release_lock('mrq415_sessao_999999')");
}

TEST_F(NumeracaoVenda, FalhaDoServidorCentralDesfazATransacaoPropria) {
    mrqtest::execSql("insert into scfseq (seq_fg, seq_ult_pedido) values (7, 20)");
    servidor_->responder("get_ids.php", "NFE_NO");
    servidor_->responder("get_ids.php", "ERRO PHP");
    EXPECT_THROW(venda_->Get_SequenciaLcto_NoTransaction(kFilial, O::VendaNFe, "1", filial_.get(), true),
                 Exception);
    EXPECT_FALSE(Em_Transacao());
    EXPECT_EQ(valor("select seq_ult_pedido from scfseq where seq_fg=7"), "20");
    // A branch without its counter row keeps none either.
    servidor_->responder("get_ids.php", "NFE_NO");
    servidor_->responder("get_ids.php", "ERRO PHP");
    EXPECT_THROW(venda_->Get_SequenciaLcto_NoTransaction(8, O::VendaNFe, "1", filial_.get(), true),
                 Exception);
    EXPECT_EQ(valor("select count(*) from scfseq where seq_fg=8"), "0");
}

TEST_F(NumeracaoVenda, ConfirmacaoDoNumeroNFe) {
    EXPECT_EQ(venda_->Set_SequenciaLctoNFe(kFilial, 55, "1"), "Número da nota não localizada");
    EXPECT_TRUE(servidor_->requisicoes().isEmpty());
    mrqtest::execSql(
        "insert into nfelct (lct_fg, lct_tipo, lct_nota, lct_serie, lct_chave_nfe) values (7, 4, 55, '1', "
        "'K')");
    EXPECT_EQ(venda_->Set_SequenciaLctoNFe(kFilial, 55, "1"), "");
    const auto r = servidor_->requisicoes().last();
    EXPECT_EQ(r.endpoint, "set_ids.php");
    EXPECT_EQ(r.campo("idoperacao"), "13");
    EXPECT_EQ(r.campo("idfglogada"), "7");
    EXPECT_EQ(r.campo("idfgfisica"), "12");
    EXPECT_EQ(r.campo("parametro1"), "55");
    EXPECT_EQ(r.campo("parametro2"), "1");
    EXPECT_EQ(servidor_->nfeUsadas(kFilial, "1"), QList<int>{55});
    servidor_->responder("set_ids.php", "NFE_ERR");
    EXPECT_EQ(venda_->Set_SequenciaLctoNFe(kFilial, 55, "1"), "Nota não processada: NFE_ERR");
}

// ---- homologation ---------------------------------------------------------------------------

TEST_F(NumeracaoVenda, HomologacaoNFeEOMaiorMaisUmPassandoOsUsados) {
    EXPECT_EQ(venda_->Get_SequenciaLctoHomologacaoNFe(kFilial), 1);
    // Numbers 1, 2 and 5: a count would give 4, which is free, but 3 notes plus one repeats after
    // the next gap; the highest + 1 never repeats.
    mrqtest::execSql(
        "insert into nfelct (lct_fg, lct_tipo, lct_nota, lct_serie, lct_base_oper) values "
        "(7, 12, 1, '1', 0), (7, 12, 2, '1', 0), (7, 12, 5, '1', 0), (7, 12, 90, '2', 0), (8, 12, 70, '1', "
        "0)");
    EXPECT_EQ(venda_->Get_SequenciaLctoHomologacaoNFe(kFilial), 6);
    mrqtest::execSql("insert into estlct1v (lct_fg, lct_tipo, lct_nota) values (7, 12, 6)");
    EXPECT_EQ(venda_->Get_SequenciaLctoHomologacaoNFe(kFilial), 7);
}

// ---- NFC-e reservation ----------------------------------------------------------------------

TEST_F(NumeracaoVenda, ReservaNFCeMantidaParaOMesmoTerminalERenovada) {
    const int n = numera(O::NFCe);
    EXPECT_EQ(n, 1);
    mrqtest::execSql("update seqnfce set seq_timeout = now() + interval 1 minute");
    EXPECT_EQ(numera(O::NFCe), 1);
    EXPECT_EQ(valor("select timestampdiff(second, now(), seq_timeout) > 200 from seqnfce"), "1");
    EXPECT_EQ(valor("select count(*) from seqnfce"), "1");
    // Another series numbers on its own.
    EXPECT_EQ(numera(O::NFCe, "2"), 1);
}

// The reservations' clock is the server's, and only today's reservations count: a test run near
// midnight would see "a minute ago" fall on yesterday. The module's connection is held at noon of a
// fixed day for the test (the server's `timestamp` of the session) and let go at its end.
class RelogioDoServidorAoMeioDia {
public:
    RelogioDoServidorAoMeioDia() { executa("set timestamp = unix_timestamp('2026-06-15 12:00:00')"); }
    ~RelogioDoServidorAoMeioDia() { executa("set timestamp = default"); }

private:
    static void executa(const char* sql) {
        Envia_SQL(QString::fromLatin1(sql));
        MapaLinha::Valores(1).add(SQL_SEM_PARAMETROS, QString());
        Exec_SQL(1, EXEC_EXECUTAR);
    }
};

TEST_F(NumeracaoVenda, ReservaDeOutroTerminalSoEAssumidaDepoisDeExpirar) {
    const RelogioDoServidorAoMeioDia meioDia;
    // Another terminal (alive: its session lock is held) holds 1 for two more minutes and held 2
    // until a minute ago; 3 expired yesterday (days are never taken over).
    mrqtest::execSql("do get_lock('mrq415_sessao_999999', 0)");
    mrqtest::execSql(
        "insert into seqnfce (seq_filial, seq_serie, seq_numero, seq_id_connection, seq_timeout) values "
        "(7, '1', 1, 999999, '2026-06-15 12:02:00'), (7, '1', 2, 999999, '2026-06-15 11:59:00'), "
        "(7, '1', 3, 999999, '2026-06-14 11:59:00')");
    EXPECT_EQ(numera(O::NFCe), 2);
    EXPECT_EQ(valor("select seq_id_connection = connection_id() from seqnfce where seq_numero=2"), "0");
    EXPECT_EQ(valor("select seq_id_connection <> 999999 from seqnfce where seq_numero=2"), "1");
    // The same terminal again: its reservation, not a new one.
    EXPECT_EQ(numera(O::NFCe), 2);
    // Issued: the reservation ends; the next call gets a new number past every row.
    TransacaoHost t;
    EXPECT_EQ(venda_->Consolida_NFCe(kFilial, "1", 2, filial_.get()), "");
    t.Commit();
    EXPECT_EQ(valor("select seq_timeout is null from seqnfce where seq_numero=2"), "1");
    EXPECT_EQ(serie3(TTipoSequencia::NFCE_S, "1"), "3");
    EXPECT_EQ(numera(O::NFCe), 4);
    mrqtest::execSql("do release_lock('mrq415_sessao_999999')");
}

// A terminal that died (its connection ended, killed or closed) leaves its reservation: the next
// terminal takes it over at once, the lowest first, instead of leaving a gap for five minutes.
TEST_F(NumeracaoVenda, ReservaDeTerminalQueMorreuEAssumidaLogo) {
    const RelogioDoServidorAoMeioDia meioDia;
    mrqtest::execSql(
        "insert into seqnfce (seq_filial, seq_serie, seq_numero, seq_id_connection, seq_timeout) values "
        "(7, '1', 4, 999998, '2026-06-15 12:04:00'), (7, '1', 5, 999998, '2026-06-15 12:04:00')");
    EXPECT_EQ(numera(O::NFCe), 4);
    EXPECT_EQ(valor("select count(*) from seqnfce where seq_id_connection=999998"), "1");
    EXPECT_EQ(numera(O::NFCe), 4) << "now this terminal's own";
}

// A posted NFC-e whose reservation was never released (its release failed once): its number is not
// handed out again, neither while the reservation lives nor once it expired, whichever NFC-e kind
// posted it; the reservation ends as used and the next number holds.
TEST_F(NumeracaoVenda, NFCeLancadaSemLiberarAReservaNaoRepeteONumero) {
    const RelogioDoServidorAoMeioDia meioDia;
    struct Caso {
        const char* nome;
        int tipo;       // of the posted sale
        bool registro;  // its NFC-e record too
        const char* prazo;
    } casos[] = {
        {"homologation, reservation alive", 16, true, "2026-06-15 12:04:00"},
        {"homologation, reservation expired", 16, true, "2026-06-15 11:58:00"},
        {"issued NFC-e without its record", 14, false, "2026-06-15 12:04:00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mrqtest::clearTables(kTabelasNumeracao);
        const int n = numera(O::NFCe, "800");
        mrqtest::execSql(
            QStringLiteral(
                "insert into estlct1v (lct_fg, lct_tipo, lct_nota, lct_serie) values (7, %1, %2, '800')")
                .arg(c.tipo)
                .arg(n));
        if (c.registro)
            mrqtest::execSql(
                QStringLiteral(
                    "insert into nfcelct (lct_fg, lct_tipo, lct_nota, lct_serie) values (7, %1, %2, '800')")
                    .arg(c.tipo)
                    .arg(n));
        mrqtest::execSql(QStringLiteral("update seqnfce set seq_timeout='%1'").arg(c.prazo));
        const int m = numera(O::NFCe, "800");
        EXPECT_NE(m, n);
        EXPECT_EQ(
            valor(QStringLiteral("select count(*) from estlct1v where lct_fg=7 and lct_nota=%1").arg(m)),
            "0");
        EXPECT_EQ(valor(QStringLiteral("select seq_timeout is null from seqnfce where seq_numero=%1").arg(n)),
                  "1");
        EXPECT_EQ(numera(O::NFCe, "800"), m) << "the new reservation holds";
    }
}

TEST_F(NumeracaoVenda, NumeroJaEmitidoReconstroiAsReservas) {
    mrqtest::execSql(
        "insert into seqnfce (seq_filial, seq_serie, seq_numero, seq_id_connection, seq_timeout) values "
        "(7, '1', 1, 999999, now() - interval 1 minute)");
    mrqtest::execSql(
        "insert into nfcelct (lct_fg, lct_tipo, lct_nota, lct_serie) values (7, 14, 1, '1'), (7, 14, 2, "
        "'1')");
    mrqtest::execSql("insert into estlct6v (lct_fg, lct_tipo, lct_nota, lct_serie) values (7, 14, 3, '1')");
    EXPECT_EQ(numera(O::NFCe), 3);
    EXPECT_EQ(mrqtest::queryColumn("select concat(seq_numero, ':', ifnull(seq_timeout, 'null')) from seqnfce "
                                   "where seq_numero < 3 order by seq_numero"),
              (QStringList{"1:null", "2:null"}));
    EXPECT_EQ(valor("select count(*) from estlct6v"), "0");
    // Consolidating series 800 moves no counter.
    EXPECT_EQ(venda_->Consolida_NFCe(kFilial, "800", 3, filial_.get()), "");
    EXPECT_EQ(serie3(TTipoSequencia::NFCE_S, "800"), "<none>");
}

// Maintenance statements would commit the posting's open transaction: inside one, a failed
// reservation raises and the posting rolls back whole.
TEST_F(NumeracaoVenda, FalhaDaReservaDentroDaTransacaoNaoVerificaATabela) {
    mrqtest::execSql("rename table seqnfce to seqnfce_fora");
    {
        TransacaoHost t;
        Envia_SQL("insert into estlct1v (lct_fg, lct_tipo, lct_nota) values (7, 14, 99)");
        Exec_SQL(1, EXEC_EXECUTAR);
        EXPECT_THROW(venda_->Get_SequenciaLcto_NoTransaction(kFilial, O::NFCe, "1", filial_.get(), false),
                     Exception);
        EXPECT_TRUE(Em_Transacao());
    }
    mrqtest::execSql("rename table seqnfce_fora to seqnfce");
    EXPECT_EQ(valor("select count(*) from estlct1v"), "0");
}

// ---- pre-sales ------------------------------------------------------------------------------

TEST_F(NumeracaoVenda, PreVendaTemOPrefixoDoTerminalEPulaPedidosExistentes) {
    mrqtest::execSql("insert into scfseq2 (seq_fg, seq_ult_dav) values (7, 5)");
    mrqtest::execSql("insert into estped (ped_fg, ped_pedido) values (7, 120000005)");
    EXPECT_EQ(numera(O::PreVenda), 120000006);
    EXPECT_EQ(valor("select seq_ult_dav from scfseq2 where seq_fg=7"), "7");
    EXPECT_EQ(numera(O::Orcamento), 120000007);
}

// ---- two terminals --------------------------------------------------------------------------

// One terminal in a process of its own: takes numbers of the kind given, posts each, prints them.
// It says when it is connected and starts when told (a line on its input), so that both terminals
// number at the same time, without the central server's pause between them.
TEST(TerminalNumeracao, DISABLED_Filho) {
    const QString pasta = qEnvironmentVariable("MRQ_TERMINAL_PASTA");
    ASSERT_FALSE(pasta.isEmpty());
    Host_Configurar(pasta);
    const bool nfce = qEnvironmentVariable("MRQ_TERMINAL_TIPO") == QLatin1String("nfce");
    const int qtde = qEnvironmentVariableIntValue("MRQ_TERMINAL_QTDE");
    TClass_Venda venda(1);
    venda.Set_PausaCentral(0);
    TClass_Filial filial(3);
    ASSERT_GT(venda.Get_IdConexao(), 0);
    std::printf("PRONTO\n");
    std::fflush(stdout);
    std::string largada;
    std::getline(std::cin, largada);
    for (int i = 0; i < qtde; ++i) {
        // As a terminal posts: a deadlock with the other terminal runs the posting again.
        int n = 0;
        Executar_Transacao(
            [&] {
                n = venda.Get_SequenciaLcto_NoTransaction(kFilial, nfce ? O::NFCe : O::VendaNFe,
                                                          QStringLiteral("1"), &filial, false);
                Envia_SQL(nfce ? QStringLiteral("insert into nfcelct (lct_fg, lct_tipo, lct_nota, lct_serie) "
                                                "values (7, 14, %1, '1')")
                                     .arg(n)
                               : QStringLiteral("insert into estlct1v (lct_fg, lct_tipo, lct_nota) values (7, 4, %1)")
                                     .arg(n));
                Exec_SQL(1, EXEC_EXECUTAR);
                if (nfce) {
                    const QString status = venda.Consolida_NFCe(kFilial, QStringLiteral("1"), n, &filial);
                    if (!status.isEmpty()) throw Exception(status);
                }
            },
            5);
        std::printf("NUM:%d\n", n);
        std::fflush(stdout);
    }
}

class DoisTerminais : public NumeracaoVenda {
protected:
    // Runs two terminal processes on this program's database and answers every number they took.
    QList<int> rodar(const char* tipo, int qtde) {
        QFile ini(mrqtest::programFolder() + QStringLiteral("/dk_cmyf.ini"));
        EXPECT_TRUE(ini.open(QIODevice::ReadOnly));
        QByteArray texto = ini.readAll();
        texto += QStringLiteral("133=http://127.0.0.1:%1/seq/\r\n198=0\r\n16=TESTE\r\n90=12\r\n")
                     .arg(servidor_->porta())
                     .toLatin1();
        QFile novo(pasta_.filePath(QStringLiteral("dk_cmyf.ini")));
        EXPECT_TRUE(novo.open(QIODevice::WriteOnly));
        novo.write(texto);
        novo.close();
        std::vector<std::unique_ptr<QProcess>> filhos;
        for (int i = 0; i < 2; ++i) {
            auto p = std::make_unique<QProcess>();
            auto env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("MRQ_TERMINAL_PASTA"), pasta_.path());
            env.insert(QStringLiteral("MRQ_TERMINAL_TIPO"), QString::fromLatin1(tipo));
            env.insert(QStringLiteral("MRQ_TERMINAL_QTDE"), QString::number(qtde));
            p->setProcessEnvironment(env);
            p->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_also_run_disabled_tests"),
                      QStringLiteral("--gtest_filter=TerminalNumeracao.DISABLED_Filho")});
            filhos.push_back(std::move(p));
        }
        // Both connected, then both off at once.
        for (auto& p : filhos) {
            QByteArray inicio = p->readAllStandardOutput();
            while (!inicio.contains("PRONTO\n") && p->waitForReadyRead(120000)) inicio += p->readAllStandardOutput();
            EXPECT_TRUE(inicio.contains("PRONTO\n")) << inicio.toStdString();
        }
        for (auto& p : filhos) {
            p->write("\n");
            p->closeWriteChannel();
        }
        QList<int> numeros;
        for (auto& p : filhos) {
            EXPECT_TRUE(p->waitForFinished(120000));
            const QString saida = QString::fromLocal8Bit(p->readAllStandardOutput());
            EXPECT_EQ(p->exitCode(), 0) << saida.toStdString() << p->readAllStandardError().toStdString();
            for (const QString& linha : saida.split(QLatin1Char('\n')))
                if (linha.startsWith(QLatin1String("NUM:"))) numeros << linha.mid(4).toInt();
        }
        return numeros;
    }
    QTemporaryDir pasta_;
};

TEST_F(DoisTerminais, NFeSemNumeroRepetido) {
    const QList<int> numeros = rodar("nfe", 4);
    ASSERT_EQ(numeros.size(), 8);
    EXPECT_EQ(std::set<int>(numeros.begin(), numeros.end()).size(), 8u);
    EXPECT_EQ(valor("select count(distinct lct_nota) from estlct1v where lct_tipo=4"), "8");
}

TEST_F(DoisTerminais, NFCeSemNumeroRepetido) {
    const QList<int> numeros = rodar("nfce", 15);
    ASSERT_EQ(numeros.size(), 30);
    EXPECT_EQ(std::set<int>(numeros.begin(), numeros.end()).size(), 30u);
    EXPECT_EQ(valor("select count(*) from seqnfce where seq_timeout is not null"), "0");
}

}  // namespace
