// Sale-side numbering on a real database with the central numbering server stand-in: counters per
// kind, numbers used by any own-issue family skipped, the central server's reuse and locks, the
// NFC-e reservation per connection, the homologation number, the confirmation of an NF-e number,
// and terminals (processes of their own, each on its own connection) numbering at once, ending
// between their postings, and meeting a restart of the database server.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "documents/uClass_Transferencia.h"
#include "documents/uClass_Venda.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/TransacaoHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_SeqWEB.h"
#include "masterdata/uClass_Filial.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "platform/services/central/ServidorCentralSeq.h"
#include "testing/LinhasDoFilho.h"
#include "testing/Printers.h"
#include "testing/TestEnvironment.h"

namespace {

using mrqservices::ServidorCentralSeq;
using O = TOperacaoVenda;

constexpr int kFilial = 7;

const QStringList kTabelasNumeracao = {"scfseq",   "scfseq2",   "scfseq3", "seqnfce", "estlct1v", "estlct1t",
                                       "estlct1c", "nfecompl1", "nfelct",  "nfcelct", "estped",   "estlct6v"};

QString valor(const QString& sql) {
    return mrqtest::queryValue(sql);
}

class NumeracaoVenda : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables(kTabelasNumeracao);
        servidor_ = std::make_unique<ServidorCentralSeq>();
        ASSERT_GT(servidor_->iniciar(), 0);
        // The central server sees which sessions of the database live, as the chain's server does.
        servidor_->vigiarSessoes(mrqtest::sessoesDoServidor());
        parametros();
        novaVenda();
        filial_ = std::make_unique<TClass_Filial>(3);
    }
    void TearDown() override { servidor_.reset(); }

    void parametros() {
        for (ParametroHost p : {ParametroHost::SerieNaChave, ParametroHost::ChaveLongaFPC})
            ParametrosHost::Definir(p, QStringLiteral("0"));
        ParametrosHost::Definir(ParametroHost::FilialFisica, QStringLiteral("12"));
        ParametrosHost::Definir(ParametroHost::EnderecoServidorCentral,
                                QStringLiteral("http://127.0.0.1:%1/seq/").arg(servidor_->porta()));
    }
    // This terminal's session ends (its connection with it, as when its process ends) and the next
    // one starts.
    void novaSessao() {
        const QString id = QString::number(venda_->Get_IdConexao());
        Host_Finalizar();
        esperarFim(id);
        parametros();
        novaVenda();
        filial_ = std::make_unique<TClass_Filial>(3);
    }
    // Until the server has let go of the session of that connection id.
    static void esperarFim(const QString& conexao) {
        for (int i = 0; i < 200; ++i) {
            if (valor("select count(*) from information_schema.processlist where id = " + conexao) == "0")
                return;
            QThread::msleep(25);
        }
        ADD_FAILURE() << "session " << conexao.toStdString() << " did not end";
    }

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
    // The central server's last answer to the operation.
    QString resposta(int operacao) const {
        QString r;
        for (const auto& q : servidor_->requisicoes())
            if (q.campo(QStringLiteral("idoperacao")).toInt() == operacao) r = q.resposta;
        return r;
    }
    // Another session's reservation of an NF-e number of the branch, series 1.
    QString reservaDe(const QString& conexao, int numero) const {
        TParamSeqWEB p;
        Init_ParamSeqWEB(p);
        p.idfgfisica = 12;
        p.idfglogada = kFilial;
        p.idoperacao = 19;
        p.parametro1 = QString::number(numero);
        p.parametro2 = QStringLiteral("1");
        p.parametro3 = conexao;
        TRetornoSeqWEB r;
        ExecPHP_GetSeqWEB(p, kTimeoutSeqWEB, r);
        return r.Retorno;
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

// A terminal's session ends after the central server granted it a number and before its note was
// committed: the next terminal takes that number from the server's reuse offer (no new reservation,
// the counter where it was), so the numbering has no gap. A number whose session lives is left to
// it, and comes back once that session ends; a number a note took is never taken again.
TEST_F(NumeracaoVenda, NFeDeSessaoEncerradaVoltaPelaOfertaDoServidor) {
    mrqtest::execSql("insert into scfseq (seq_fg, seq_ult_pedido) values (7, 30)");
    auto outroTerminal = std::make_unique<mrqtest::OutraConexao>();
    const QString outro = outroTerminal->valor("select connection_id()");
    ASSERT_EQ(reservaDe(outro, 10), "NFE_OK");
    {
        TransacaoHost t;
        EXPECT_EQ(venda_->Get_SequenciaLcto_NoTransaction(kFilial, O::VendaNFe, "1", filial_.get(), false),
                  30);
        EXPECT_EQ(resposta(18), "NFE_NO") << "the live terminal's 10 is not offered";
    }  // rolled back: the note never came
    const int reservas = pedidos(19);
    novaSessao();
    EXPECT_EQ(numera(O::VendaNFe), 30);
    EXPECT_EQ(resposta(18), "NFE_TO_RECYCLE:30");
    EXPECT_EQ(pedidos(19), reservas) << "not reserved again";
    EXPECT_EQ(valor("select seq_ult_pedido from scfseq where seq_fg=7"), "30");
    // Its note is posted: the next number is past it.
    mrqtest::execSql(
        "insert into nfelct (lct_fg, lct_tipo, lct_nota, lct_serie, lct_base_oper) values (7, 4, 30, '1', "
        "0)");
    EXPECT_EQ(numera(O::VendaNFe), 31);
    EXPECT_EQ(valor("select seq_ult_pedido from scfseq where seq_fg=7"), "32");
    mrqtest::execSql(
        "insert into nfelct (lct_fg, lct_tipo, lct_nota, lct_serie, lct_base_oper) values (7, 4, 31, '1', "
        "0)");
    // This session ends with 30 and 31 posted but not confirmed: offered again, found used, passed,
    // and confirmed, so that the server offers it no more.
    novaSessao();
    EXPECT_EQ(numera(O::VendaNFe), 32);
    EXPECT_EQ(resposta(18), "NFE_TO_RECYCLE:30");
    EXPECT_EQ(servidor_->nfeUsadas(kFilial, "1"), QList<int>{30});
    EXPECT_EQ(valor("select seq_ult_pedido from scfseq where seq_fg=7"), "33");
    // Then 31 the same way; and 32, which that session took but posted nothing under, is free.
    novaSessao();
    EXPECT_EQ(numera(O::VendaNFe), 32);
    EXPECT_EQ(resposta(18), "NFE_TO_RECYCLE:31");
    EXPECT_EQ(servidor_->nfeUsadas(kFilial, "1"), (QList<int>{30, 31}));
    // The other terminal ends: its 10 comes back, and the counter stays. A forced number asks for
    // no reuse, so the 10 is not held by that posting's session but waits for the next one.
    outroTerminal.reset();
    esperarFim(outro);
    EXPECT_EQ(numera(O::VendaNFe, "1", 40), 40);
    EXPECT_EQ(numera(O::VendaNFe), 10);
    EXPECT_EQ(valor("select seq_ult_pedido from scfseq where seq_fg=7"), "33");
}

// An entry's second attempt asks again for the number its first one kept (the counter, rolled back
// with that attempt, stands at 30 again): it keeps the number while no note of any family uses it
// and no other live session holds it at the central server, reserved again for this session;
// otherwise the entry is numbered anew. The counter never goes back, and passes a kept number taken
// again at or above it.
TEST_F(NumeracaoVenda, NumeroGuardadoSoVoltaEnquantoLivre) {
    enum class Antes { Nada, NotaDeTransferencia, SessaoViva, SessaoEncerrada };
    struct Caso {
        const char* nome;
        Antes antes;
        int guardado;
        int esperado;
        const char* contador;
    };
    const Caso casos[] = {
        {"livre", Antes::Nada, 30, 30, "31"},
        {"livre, abaixo do contador", Antes::Nada, 25, 25, "30"},
        {"usado por uma transferência NF-e", Antes::NotaDeTransferencia, 30, 31, "32"},
        {"reservado por outra sessão viva", Antes::SessaoViva, 30, 31, "32"},
        {"reservado por uma sessão que terminou", Antes::SessaoEncerrada, 30, 30, "31"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        mrqtest::clearTables(kTabelasNumeracao);
        // A central server of the case's own: its ledger starts empty.
        servidor_ = std::make_unique<ServidorCentralSeq>();
        ASSERT_GT(servidor_->iniciar(), 0);
        servidor_->vigiarSessoes(mrqtest::sessoesDoServidor());
        parametros();
        mrqtest::execSql("insert into scfseq (seq_fg, seq_ult_pedido) values (7, 30)");
        if (c.antes == Antes::NotaDeTransferencia)
            mrqtest::execSql(
                QStringLiteral("insert into estlct1t (lct_fg, lct_tipo, lct_nota) values (7, %1, %2)")
                    .arg(TClass_Transferencia::Get_NumTipo(TipoOperacaoTransf::TransferenciaNFe))
                    .arg(c.guardado));
        std::unique_ptr<mrqtest::OutraConexao> outro;
        if (c.antes == Antes::SessaoViva || c.antes == Antes::SessaoEncerrada) {
            outro = std::make_unique<mrqtest::OutraConexao>();
            const QString conexao = outro->valor("select connection_id()");
            ASSERT_EQ(reservaDe(conexao, c.guardado), "NFE_OK");
            if (c.antes == Antes::SessaoEncerrada) {
                outro.reset();
                esperarFim(conexao);
            }
        }
        {
            TransacaoHost t;
            EXPECT_EQ(venda_->Get_SequenciaNFe_Guardada(kFilial, "1", filial_.get(), c.guardado), c.esperado);
            t.Commit();
        }
        // The reuse offer only once the kept number is refused: a number offered would be granted
        // to this session and, unused, held until it ends.
        EXPECT_EQ(pedidos(18), c.esperado == c.guardado ? 0 : 1);
        EXPECT_EQ(valor("select seq_ult_pedido from scfseq where seq_fg=7"), c.contador);
        // The number it gave is this session's at the central server: any other is refused it.
        mrqtest::OutraConexao terceiro;
        EXPECT_EQ(reservaDe(terceiro.valor("select connection_id()"), c.esperado), "NFE_LOCK");
    }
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

// A live reservation is never taken over, whoever holds it: a connection that is still there and
// holds nothing of this module (another program of the chain on the same table), or one that has
// ended (its terminal killed); it stays until it expires. An expired one of today is taken, the
// lowest first; one of an earlier day never is.
TEST_F(NumeracaoVenda, SoReservaExpiradaDeHojeEAssumida) {
    const RelogioDoServidorAoMeioDia meioDia;
    mrqtest::OutraConexao outroPrograma;
    struct Caso {
        const char* nome;
        QString conexao;
    } casos[] = {{"another program, connected", outroPrograma.valor("select connection_id()")},
                 {"a connection that ended", QStringLiteral("999998")}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mrqtest::clearTables(kTabelasNumeracao);
        // Held for two more minutes (1 and 4), until a minute ago (2), expired yesterday (3).
        mrqtest::execSql(
            QStringLiteral("insert into seqnfce (seq_filial, seq_serie, seq_numero, seq_id_connection, "
                           "seq_timeout) values (7, '1', 1, %1, '2026-06-15 12:02:00'), (7, '1', 2, %1, "
                           "'2026-06-15 11:59:00'), (7, '1', 3, %1, '2026-06-14 11:59:00'), (7, '1', 4, %1, "
                           "'2026-06-15 12:02:00')")
                .arg(c.conexao));
        EXPECT_EQ(numera(O::NFCe), 2);
        EXPECT_EQ(valor("select seq_id_connection <> " + c.conexao + " from seqnfce where seq_numero=2"),
                  "1");
        EXPECT_EQ(mrqtest::queryColumn("select concat(seq_numero, ' ', seq_timeout) from seqnfce where "
                                       "seq_id_connection=" +
                                       c.conexao + " order by 1"),
                  (QStringList{"1 2026-06-15 12:02:00", "3 2026-06-14 11:59:00", "4 2026-06-15 12:02:00"}));
        // The same terminal again: its reservation, not a new one.
        EXPECT_EQ(numera(O::NFCe), 2);
        // Issued: the reservation ends; the next call gets a new number past every row.
        TransacaoHost t;
        EXPECT_EQ(venda_->Consolida_NFCe(kFilial, "1", 2, filial_.get()), "");
        t.Commit();
        EXPECT_EQ(valor("select seq_timeout is null from seqnfce where seq_numero=2"), "1");
        EXPECT_EQ(serie3(TTipoSequencia::NFCE_S, "1"), "3");
        EXPECT_EQ(numera(O::NFCe), 5);
        // 1 expires (and this terminal's 5 with it): the next call takes the lowest.
        mrqtest::execSql("update seqnfce set seq_timeout='2026-06-15 11:59:30' where seq_numero in (1, 5)");
        EXPECT_EQ(numera(O::NFCe), 1);
    }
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

// The reservation locks the series row of the branch's NFC-e series (made when missing, the
// homologation series' too), on which the terminals of the series queue; terminals release their
// numbers in any order, and the series' next number never goes back.
TEST_F(NumeracaoVenda, SerieDaNFCeTravadaEContadorNuncaVolta) {
    EXPECT_EQ(serie3(TTipoSequencia::NFCE_S, "800"), "<none>");
    numera(O::NFCe, "800");
    EXPECT_EQ(serie3(TTipoSequencia::NFCE_S, "800"), "1");
    const struct {
        int numero;
        const char* proximo;
    } liberacoes[] = {{5, "6"}, {3, "6"}, {5, "6"}, {8, "9"}};
    for (const auto& l : liberacoes) {
        SCOPED_TRACE(l.numero);
        TransacaoHost t;
        EXPECT_EQ(venda_->Consolida_NFCe(kFilial, "1", l.numero, filial_.get()), "");
        t.Commit();
        EXPECT_EQ(serie3(TTipoSequencia::NFCE_S, "1"), l.proximo);
    }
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

// ---- terminals in processes of their own ----------------------------------------------------

// What a terminal posts, in its own process on its own connection, as the posting run leaves it: a
// sale NF-e (its header and its NF-e record of base 0), a transfer NF-e (base 2) or an NFC-e.
enum class Nota { Venda, Transferencia, NFCe };

Nota notaDe(const QString& tipo, int i) {
    if (tipo == QLatin1String("nfce")) return Nota::NFCe;
    if (tipo == QLatin1String("venda")) return Nota::Venda;
    if (tipo == QLatin1String("transf")) return Nota::Transferencia;
    return i % 2 == 0 ? Nota::Venda : Nota::Transferencia;  // "nfe": both kinds in turn
}

// The settings a terminal reads from its program folder: the central server, no series in the key,
// the user and the physical branch.
QByteArray parametrosTerminal(int porta) {
    return QStringLiteral("133=http://127.0.0.1:%1/seq/\r\n198=0\r\n16=TESTE\r\n90=12\r\n")
        .arg(porta)
        .toLatin1();
}

void executaNoTerminal(const QString& sql) {
    Envia_SQL(sql);
    MapaLinha::Valores(1).add(SQL_SEM_PARAMETROS, QString());
    Exec_SQL(1, EXEC_EXECUTAR);
}

class Terminal {
public:
    explicit Terminal(const QString& tipo) : tipo_(tipo) { venda_.Set_PausaCentral(0); }

    int Conexao() { return venda_.Get_IdConexao(); }
    // The posting's transaction begins, and its first read fixes the snapshot its plain reads see.
    void Abrir() {
        transacao_.emplace();
        primeiraLeitura();
    }
    // The note of the open posting numbered and written; an NF-e with the number an earlier attempt
    // of the same note kept, when it gives one.
    int Numerar(Nota nota, int guardado = 0) {
        const int n =
            guardado > 0 && nota != Nota::NFCe
                ? venda_.Get_SequenciaNFe_Guardada(kFilial, QStringLiteral("1"), &filial_, guardado)
                : venda_.Get_SequenciaLcto_NoTransaction(kFilial, nota == Nota::NFCe ? O::NFCe : O::VendaNFe,
                                                         QStringLiteral("1"), &filial_, false);
        switch (nota) {
            case Nota::Venda:
                executaNoTerminal(
                    QStringLiteral(
                        "insert into estlct1v (lct_fg, lct_tipo, lct_nota, lct_serie) values (7, 4, %1, "
                        "'1')")
                        .arg(n));
                executaNoTerminal(
                    QStringLiteral("insert into nfelct (lct_fg, lct_tipo, lct_nota, lct_serie, "
                                   "lct_base_oper, lct_chave_nfe) values (7, 4, %1, '1', 0, 'V%1')")
                        .arg(n));
                break;
            case Nota::Transferencia: {
                const int tipo = TTiposNotaTransf::Get_NumTipo(TipoOperacaoTransf::TransferenciaNFe);
                executaNoTerminal(
                    QStringLiteral(
                        "insert into estlct1t (lct_fg, lct_tipo, lct_nota, lct_serie) values (7, %1, "
                        "%2, '1')")
                        .arg(tipo)
                        .arg(n));
                executaNoTerminal(
                    QStringLiteral("insert into nfelct (lct_fg, lct_tipo, lct_nota, lct_serie, "
                                   "lct_base_oper, lct_chave_nfe) values (7, %1, %2, '1', 2, 'T%2')")
                        .arg(tipo)
                        .arg(n));
                break;
            }
            case Nota::NFCe: {
                executaNoTerminal(
                    QStringLiteral("insert into nfcelct (lct_fg, lct_tipo, lct_nota, lct_serie) "
                                   "values (7, 14, %1, '1')")
                        .arg(n));
                const QString status = venda_.Consolida_NFCe(kFilial, QStringLiteral("1"), n, &filial_);
                if (!status.isEmpty()) throw Exception(status);
            }
        }
        return n;
    }
    void Gravar() {
        transacao_->Commit();
        transacao_.reset();
    }
    // The connection lost in the middle of the posting: its transaction and its session end.
    void Perder() {
        transacao_.reset();
        Host_Finalizar();
    }
    // `qtde` postings one after the other, each as a run of the module that ends with its session:
    // its transaction, a first read, its note, the commit; every second NF-e is then confirmed to the
    // central server (the others as if SEFAZ had not answered yet). Prints what each got.
    void Lote(int qtde, QRandomGenerator& sorte) {
        for (int i = 0; i < qtde; ++i) {
            const Nota nota = notaDe(tipo_, i);
            int n = 0;
            try {
                Executar_Transacao(
                    [&] {
                        primeiraLeitura();
                        QThread::msleep(sorte.bounded(30));
                        n = Numerar(nota);
                    },
                    5);
                std::printf("NUM:%d\n", n);
                if (nota != Nota::NFCe && i % 2 == 0) {
                    const QString st = venda_.Set_SequenciaLctoNFe(kFilial, n, QStringLiteral("1"));
                    if (!st.isEmpty()) std::printf("FALHA:%s\n", qPrintable(st));
                }
            } catch (const std::exception& e) {
                std::printf("FALHA:%s\n", e.what());
            }
            std::fflush(stdout);
            Host_Finalizar();
        }
    }

    // The numbers of every note of the database, on the terminal's own connection.
    static QStringList Notas() {
        Envia_SQL(QStringLiteral(
            "select lct_nota from estlct1v union all select lct_nota from estlct1t order by 1"));
        MapaLinha::Valores(1).add(SQL_SEM_PARAMETROS, QString());
        Exec_SQL(1, EXEC_ABRIR);
        QStringList r;
        for (; !Exec_SQL(1, EXEC_EOF); Exec_SQL(1, EXEC_PROXIMO))
            r << LeituraCampos::Texto(1, QStringLiteral("lct_nota"));
        return r;
    }

private:
    static void primeiraLeitura() {
        Envia_SQL(QStringLiteral("select count(*) as n from estlct1v"));
        MapaLinha::Valores(1).add(SQL_SEM_PARAMETROS, QString());
        Exec_SQL(1, EXEC_ABRIR);
    }

    QString tipo_;
    TClass_Venda venda_{1};
    TClass_Filial filial_{3};
    std::optional<TransacaoHost> transacao_;
};

// One terminal in a process of its own, driven by lines on its input:
//   LOTE <qtde> <ms>  waits <ms>, then posts <qtde> notes one after the other (Terminal::Lote)
//   ABRIR, NUMERAR, GRAVAR   one posting step by step: its transaction and first read, its note,
//                            its commit (the NF-e number is not confirmed)
//   GUARDADO <n>      as NUMERAR, for a note whose earlier attempt kept number <n>
//   PERDER            the connection lost before the commit: the posting and its session end
//   FIM               ends, its session with it
// It prints "CONEXAO:<id>" and "PRONTO" once connected, "NUM:<n>" for each note, "FALHA:<text>"
// for each failure and "OK" after each command. On the program folder it is given (the database of
// the test that runs it) or, without one, on a database of its own on the server it is pointed at,
// whose notes "NOTAS" prints.
TEST(TerminalNumeracao, DISABLED_Filho) {
    QString pasta = qEnvironmentVariable("MRQ_TERMINAL_PASTA");
    if (pasta.isEmpty()) {
        mrqtest::useDatabase();
        pasta = mrqtest::programFolder();
        QFile ini(pasta + QStringLiteral("/dk_cmyf.ini"));
        ASSERT_TRUE(ini.open(QIODevice::Append));
        ini.write(parametrosTerminal(qEnvironmentVariableIntValue("MRQ_TERMINAL_CENTRAL")));
    }
    Host_Configurar(pasta);
    const QString tipo = qEnvironmentVariable("MRQ_TERMINAL_TIPO");
    Terminal terminal(tipo);
    QRandomGenerator sorte(static_cast<quint32>(QCoreApplication::applicationPid()));
    std::printf("CONEXAO:%d\nPRONTO\n", terminal.Conexao());
    std::fflush(stdout);
    int posto = 0;
    for (std::string linha; std::getline(std::cin, linha);) {
        const QStringList c = QString::fromStdString(linha).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString comando = c.value(0);
        if (comando == QLatin1String("FIM")) break;
        try {
            if (comando == QLatin1String("LOTE")) {
                QThread::msleep(c.value(2).toULong());
                terminal.Lote(c.value(1).toInt(), sorte);
            } else if (comando == QLatin1String("ABRIR")) {
                terminal.Abrir();
            } else if (comando == QLatin1String("NUMERAR")) {
                std::printf("NUM:%d\n", terminal.Numerar(notaDe(tipo, posto++)));
            } else if (comando == QLatin1String("GUARDADO")) {
                std::printf("NUM:%d\n", terminal.Numerar(notaDe(tipo, posto++), c.value(1).toInt()));
            } else if (comando == QLatin1String("GRAVAR")) {
                terminal.Gravar();
            } else if (comando == QLatin1String("PERDER")) {
                terminal.Perder();
            } else if (comando == QLatin1String("NOTAS")) {
                std::printf("NOTAS:%s\n", qPrintable(terminal.Notas().join(QLatin1Char(','))));
            }
        } catch (const std::exception& e) {
            std::printf("FALHA:%s\n", e.what());
        }
        std::printf("OK\n");
        std::fflush(stdout);
    }
}

class TerminaisNumeracao : public NumeracaoVenda {
protected:
    struct Filho {
        std::unique_ptr<QProcess> processo;
        QString conexao;
        QByteArray lido;
        QStringList saida;  // every line it printed
    };

    // A terminal process of the kind given, connected and waiting for its commands; on this
    // program's database, or on a database of its own on the server at `socket`.
    Filho abrir(const char* tipo, const QString& socket = QString()) {
        if (socket.isEmpty() && !QFile::exists(pasta_.filePath(QStringLiteral("dk_cmyf.ini")))) {
            QFile ini(mrqtest::programFolder() + QStringLiteral("/dk_cmyf.ini"));
            EXPECT_TRUE(ini.open(QIODevice::ReadOnly));
            QFile novo(pasta_.filePath(QStringLiteral("dk_cmyf.ini")));
            EXPECT_TRUE(novo.open(QIODevice::WriteOnly));
            novo.write(ini.readAll() + parametrosTerminal(servidor_->porta()));
        }
        Filho f;
        f.processo = std::make_unique<QProcess>();
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MRQ_TERMINAL_TIPO"), QString::fromLatin1(tipo));
        if (socket.isEmpty()) {
            env.insert(QStringLiteral("MRQ_TERMINAL_PASTA"), pasta_.path());
        } else {
            env.insert(QStringLiteral("MRQ415_DB_SOCKET"), socket);
            env.insert(QStringLiteral("MRQ_TERMINAL_CENTRAL"), QString::number(servidor_->porta()));
        }
        f.processo->setProcessEnvironment(env);
        f.processo->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        f.processo->start(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("--gtest_also_run_disabled_tests"),
                           QStringLiteral("--gtest_filter=TerminalNumeracao.DISABLED_Filho")});
        f.conexao = esperar(f, QStringLiteral("CONEXAO:")).mid(8);
        esperar(f, QStringLiteral("PRONTO"));
        return f;
    }
    // The next line that begins with `inicio` (each line read is kept in `saida`).
    static QString esperar(Filho& f, const QString& inicio) {
        return mrqtest::esperarLinha(*f.processo, f.lido, f.saida, inicio);
    }
    // Runs a command and answers what it printed.
    static QStringList comando(Filho& f, const QString& linha) {
        const qsizetype antes = f.saida.size();
        f.processo->write(linha.toLatin1() + '\n');
        esperar(f, QStringLiteral("OK"));
        return f.saida.mid(antes, f.saida.size() - antes - 1);
    }
    // Ends the terminal; its session is gone when this returns.
    void encerrar(Filho& f) {
        f.processo->write("FIM\n");
        f.processo->closeWriteChannel();
        EXPECT_TRUE(f.processo->waitForFinished(120000));
        EXPECT_EQ(f.processo->exitCode(), 0) << f.saida.join('\n').toStdString();
    }
    static QList<int> numeros(const QStringList& linhas) {
        QList<int> r;
        for (const QString& l : linhas)
            if (l.startsWith(QLatin1String("NUM:"))) r << l.mid(4).toInt();
        return r;
    }
    static QStringList falhas(const QStringList& linhas) {
        QStringList r;
        for (const QString& l : linhas)
            if (l.startsWith(QLatin1String("FALHA:"))) r << l;
        return r;
    }

    // Terminals of the kinds given post `qtde` notes each, all at once or each `escalonado` ms
    // after the one before; every number they took.
    QList<int> rodar(const QList<const char*>& tipos, int qtde, int escalonado = 0) {
        std::vector<Filho> filhos;
        for (const char* t : tipos) filhos.push_back(abrir(t));
        for (std::size_t i = 0; i < filhos.size(); ++i)
            filhos[i].processo->write(
                QStringLiteral("LOTE %1 %2\n").arg(qtde).arg(escalonado * int(i)).toLatin1());
        QList<int> todos;
        for (Filho& f : filhos) {
            const qsizetype antes = f.saida.size();
            esperar(f, QStringLiteral("OK"));
            const QStringList linhas = f.saida.mid(antes);
            EXPECT_EQ(falhas(linhas), QStringList{});
            todos << numeros(linhas);
            encerrar(f);
        }
        return todos;
    }
    QTemporaryDir pasta_;
};

// Three terminals post sale and transfer NF-e of one branch and series, all at once and then each a
// moment after the other, twice: every posting gets its number, no number goes to two notes of any
// kind, and the numbers run without a gap. Each posting is a session of its own, and half the
// numbers are not confirmed to the central server, which offers them again once their session
// ended: a posting that began before such a note was committed must still see it as used.
TEST_F(TerminaisNumeracao, NFeDeDoisTiposSemNumeroRepetidoNemLacuna) {
    constexpr int kPorTerminal = 6;
    int esperadas = 0;
    for (const int escalonado : {0, 137, 0, 137}) {
        SCOPED_TRACE(escalonado ? "staggered" : "at once");
        const QList<int> n = rodar({"nfe", "venda", "transf"}, kPorTerminal, escalonado);
        esperadas += 3 * kPorTerminal;
        EXPECT_EQ(n.size(), 3 * kPorTerminal);
        const QStringList notas = mrqtest::queryColumn(
            "select lct_nota from estlct1v where lct_fg=7 union all select lct_nota from estlct1t where "
            "lct_fg=7 "
            "order by 1");
        EXPECT_EQ(notas.size(), esperadas);
        EXPECT_EQ(QSet<QString>(notas.begin(), notas.end()).size(), notas.size())
            << notas.join(',').toStdString();
        EXPECT_EQ(notas.value(0), "1");
        EXPECT_EQ(notas.value(notas.size() - 1), QString::number(esperadas)) << notas.join(',').toStdString();
        EXPECT_EQ(valor("select count(*) from nfelct where lct_fg=7"), QString::number(esperadas));
        if (HasFailure()) break;
    }
}

// A terminal commits number N and ends without confirming it, while another terminal's posting is
// already inside its transaction: the central server offers N to that posting (its session
// ended), and the posting, whose snapshot is older than N's note, must still find N used.
TEST_F(TerminaisNumeracao, NumeroGravadoPorTerminalQueTerminouNaoERepetido) {
    mrqtest::execSql("insert into scfseq (seq_fg, seq_ult_pedido) values (7, 5)");
    Filho venda = abrir("venda");
    Filho transferencia = abrir("transf");
    EXPECT_EQ(comando(transferencia, "ABRIR"), QStringList{});
    EXPECT_EQ(comando(venda, "ABRIR"), QStringList{});
    EXPECT_EQ(comando(venda, "NUMERAR"), QStringList{"NUM:5"});
    EXPECT_EQ(comando(venda, "GRAVAR"), QStringList{});
    const QString conexao = venda.conexao;
    encerrar(venda);
    esperarFim(conexao);
    EXPECT_EQ(comando(transferencia, "NUMERAR"), QStringList{"NUM:6"});
    EXPECT_EQ(resposta(18), "NFE_TO_RECYCLE:5") << "the offer this case is about";
    EXPECT_EQ(servidor_->nfeUsadas(kFilial, "1"), QList<int>{5}) << "the server hears that 5 was taken";
    EXPECT_EQ(comando(transferencia, "GRAVAR"), QStringList{});
    encerrar(transferencia);
    EXPECT_EQ(
        mrqtest::queryColumn("select concat(lct_base_oper, ':', lct_nota) from nfelct order by lct_nota"),
        (QStringList{"0:5", "2:6"}));
}

// A posting loses its connection after the central server granted its number, before its commit;
// the clerk presses again and the second attempt asks for the kept number. When a terminal of either
// kind posted in between (the server offered it that number, its session having ended), the second
// attempt is numbered anew; with nobody in between it keeps its number. No number on two notes.
TEST_F(TerminaisNumeracao, NumeroGuardadoDeTentativaPerdida) {
    const struct {
        const char* primeiro;
        const char* entre;  // nullptr: nobody posts in between
    } casos[] = {
        {"transf", "venda"}, {"transf", "transf"}, {"venda", "transf"},
        {"venda", "venda"},  {"transf", nullptr},  {"venda", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.primeiro) + " / " + (c.entre ? c.entre : "-"));
        Filho primeiro = abrir(c.primeiro);
        EXPECT_EQ(comando(primeiro, "ABRIR"), QStringList{});
        const QList<int> concedido = numeros(comando(primeiro, "NUMERAR"));
        ASSERT_EQ(concedido.size(), 1);
        const int guardado = concedido[0];
        EXPECT_EQ(comando(primeiro, "PERDER"), QStringList{});
        esperarFim(primeiro.conexao);
        if (c.entre) {
            Filho outro = abrir(c.entre);
            EXPECT_EQ(numeros(comando(outro, "LOTE 1 0")), QList<int>{guardado}) << "offered to the next";
            encerrar(outro);
        }
        EXPECT_EQ(comando(primeiro, "ABRIR"), QStringList{});
        const QStringList segunda = comando(primeiro, QStringLiteral("GUARDADO %1").arg(guardado));
        EXPECT_EQ(falhas(segunda), QStringList{});
        const QList<int> numero = numeros(segunda);
        ASSERT_EQ(numero.size(), 1);
        if (c.entre)
            EXPECT_NE(numero[0], guardado);
        else
            EXPECT_EQ(numero[0], guardado);
        EXPECT_EQ(comando(primeiro, "GRAVAR"), QStringList{});
        encerrar(primeiro);
        const QStringList notas = mrqtest::queryColumn(
            "select lct_nota from estlct1v where lct_fg=7 union all select lct_nota from estlct1t where "
            "lct_fg=7");
        EXPECT_EQ(QSet<QString>(notas.begin(), notas.end()).size(), notas.size())
            << notas.join(',').toStdString();
        EXPECT_TRUE(notas.contains(QString::number(numero[0])));
        if (HasFailure()) break;
    }
}

TEST_F(TerminaisNumeracao, NFCeSemNumeroRepetido) {
    const QList<int> numeros = rodar({"nfce", "nfce"}, 15);
    ASSERT_EQ(numeros.size(), 30);
    EXPECT_EQ(std::set<int>(numeros.begin(), numeros.end()).size(), 30u);
    EXPECT_EQ(valor("select count(*) from seqnfce where seq_timeout is not null"), "0");
}

// The database server crashes and restarts just as the central server grants a posting its number:
// the posting fails (its session is gone, and another session may now have its connection id), and
// the next postings take that number, then the next: no gap, no number twice. On a server of the
// test's own.
TEST_F(TerminaisNumeracao, ServidorReiniciadoNaConcessaoNaoDeixaLacuna) {
    mrqtest::ServidorProprio banco;
    servidor_->vigiarSessoes(mrqtest::sessoesDoServidor(banco.Socket()));
    int concessoes = 0;
    servidor_->aoConceder([&](int, const QString&) {
        if (++concessoes == 2) banco.Reiniciar();
    });
    Filho terminal = abrir("venda", banco.Socket());
    const QStringList primeira = comando(terminal, "LOTE 1 0");
    EXPECT_EQ(numeros(primeira), QList<int>{1});
    const QStringList segunda = comando(terminal, "LOTE 1 0");
    EXPECT_EQ(numeros(segunda), QList<int>{});
    EXPECT_EQ(falhas(segunda).size(), 1) << segunda.join('\n').toStdString();
    EXPECT_EQ(numeros(comando(terminal, "LOTE 2 0")), (QList<int>{2, 3}));
    EXPECT_EQ(comando(terminal, "NOTAS"), QStringList{"NOTAS:1,2,3"});
    encerrar(terminal);
    servidor_->aoConceder(nullptr);
}

}  // namespace
