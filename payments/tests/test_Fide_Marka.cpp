// The loyalty programme and the payroll-credit service against their stand-in libraries: when the
// objects are created, what the libraries are sent and how their answers read, and the loyalty
// log rows of a sale.
#include <gtest/gtest.h>

#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "framework/TransacaoHost.h"
#include "framework/UtilDLL_Chaves.h"
#include "framework/UtilDLL_Texto.h"
#include "payments/ParceirosRetorno.h"
#include "payments/tests/ParceirosTeste.h"
#include "payments/uClass_Consignet.h"
#include "payments/uClass_Fide_Marka.h"
#include "testing/Moeda.h"

namespace {

using namespace parceirosteste;
using namespace PoliticaCaixas;

// Sale M1 700 of branch 1, series "--".
TReg_ChaveNotaVenda vendaFidelidade() {
    // The sale key is branch, operation, note number and series, used throughout to find the
    // loyalty and sale rows.
    return {1, TOperacaoVenda::VendaFormularioM1, 700, "--"};
}

class FideMarkaTeste : public ::testing::Test {
protected:
    // Each test starts with empty loyalty, item, sale-info and partner-journal tables, user DEMO
    // on branch 1 and computer name CAIXA01. Both partner libraries are installed and both are
    // configured for branch 1. The dialog transcript is cleared so later counts cover only the
    // test's own boxes.
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"vdafdl", "vdafdl1", "estlct2v", "vdainf1", "parceirosdiario"});
        ParametrosHost::Definir(ParametroHost::UsuarioLogado, "DEMO");
        ParametrosHost::Definir(ParametroHost::FilialLogada, "1");
        UtilDLL::SetFonteNomeComputador([] { return QStringLiteral("CAIXA01"); });
        instalarParceiro("QuorFide_Marka");
        instalarParceiro("QuorConsignet");
        // These keys reach the object as checked in CriacaoLeAsChavesDaFilial. USUARIO goes to
        // Textos[0], ID_LOJA_MARKA to Textos[2], ID_BD_MARKA to Textos[4] and
        // MARKA_FIDELIZARNAVENDA to FidelizarNaVenda. The non-numeric model reads as 0.
        configurarSessao(1, "MARKA",
                         {"USUARIO=loja1", "SENHA=s3", "ID_LOJA_MARKA=77", "ID_BD_MARKA=5", "MARKA_MODELO=x",
                          "MARKA_FIDELIZARNAVENDA=1", "DEBUG=0"});
        configurarSessao(1, "CONSIGNET", {"USUARIO=cons", "SENHA=abc"});
        LimparTranscricao();
    }
    void TearDown() override { UtilDLL::SetFonteNomeComputador({}); }
    // Builds a loyalty row for the shared sale: card 6001, a credit of 30 and StatusMarka 1.
    static TReg_VDAFDL linhaVenda(const QString& id) {
        TReg_VDAFDL l;
        l.IdVenda = id;
        l.Chave = vendaFidelidade();
        l.Cartao = "6001";
        l.VlrCredito = C("30.0000");
        l.Data = QDate(2026, 12, 1);
        l.Hora = "10:00:00";
        l.StatusMarka = 1;
        return l;
    }
};

// With branch 1 configured empty, configuration for another branch does not count. The object is
// not created and the library is never called. Replies keep their old values, but the reversal
// status is set to a failure even though the caller passed it empty.
TEST_F(FideMarkaTeste, SemConfiguracaoNaoCarregaABiblioteca) {
    configurarSessao(1, "MARKA", {});
    configurarSessao(2, "MARKA", {"USUARIO=outra"});
    TClass_Fide_Marka marka(1, 7);
    EXPECT_FALSE(marka.isCriado());
    EXPECT_TRUE(logParceiro("QuorFide_Marka").isEmpty());
    QString resposta = "intocada";
    TReg_NovaCapa capa;
    Init_Reg_NovaCapa(capa);
    marka.NovaCapa(capa, resposta);
    EXPECT_EQ(resposta, "intocada");
    // A reversal that was never sent is no reversal, whatever the caller's status held.
    TReg_EstornaVenda estorno{};
    QString status;
    marka.EstornaVenda(estorno, status);
    EXPECT_EQ(status, "A Marka Fidelidade não está disponível neste computador: o estorno não foi enviado.");
}

// The caller number changes the terminal text: caller 10 appends "Auto" to the computer name plus
// volume serial, while 7 does not. isNSUFree pads the computer name to 40 and the volume serial to
// 10.
TEST_F(FideMarkaTeste, CriacaoLeAsChavesDaFilial) {
    {
        TClass_Fide_Marka marka(1, 10);
        ASSERT_TRUE(marka.isCriado());
        EXPECT_EQ(marka.Get_Modelo(), 0) << "a model that is not a number";
        EXPECT_EQ(Get_TextoParceiro(marka.Config().WebService), Marka::kWebServicePadrao);
        EXPECT_TRUE(Get_TextoParceiro(marka.Config().WebService).endsWith("/webservice/linker20.asmx"));
        EXPECT_EQ(marka.Config().FidelizarNaVenda, 1);
        EXPECT_EQ(marka.Config().ExibirSaldo, 0);
        EXPECT_EQ(Get_TextoParceiro(marka.Login().Textos[0]), "loja1");
        EXPECT_EQ(Get_TextoParceiro(marka.Login().Textos[2]), "77");
        EXPECT_EQ(Get_TextoParceiro(marka.Login().Textos[3]), "CAIXA01" + Get_SerialVolume() + "Auto");
        EXPECT_EQ(Get_TextoParceiro(marka.Login().Textos[4]), "5");
        EXPECT_EQ(marka.isNSUFree(),
                  QString("CAIXA01").leftJustified(40) + Get_SerialVolume().leftJustified(10));
    }
    TClass_Fide_Marka tela(1, 7);
    EXPECT_EQ(Get_TextoParceiro(tela.Login().Textos[3]), "CAIXA01" + Get_SerialVolume());
    const QStringList log = logParceiro("QuorFide_Marka");
    ASSERT_EQ(log.size(), 3) << log.join('\n').toStdString();
    EXPECT_TRUE(log[0].startsWith("QuorFideCreateObj chamador=10 proxy=:0 webservice=http"));
    EXPECT_EQ(log[1], "QuorFideFreeObj") << "the object that loaded the library frees it";
}

// A creation the library refuses, or a missing library file, makes the constructor throw instead
// of returning an unusable object.
TEST_F(FideMarkaTeste, CriacaoRecusadaLevantaErro) {
    responderParceiro("QuorFide_Marka", "criar=0\n");
    try {
        TClass_Fide_Marka marka(1, 7);
        FAIL() << "created";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(
            "Falha na execução do processo QuorFideCreateObj em QuorFide_Marka.dll."));
    }
    QFile::remove(caminhoParceiro("QuorFide_Marka.so"));
    EXPECT_THROW(TClass_Fide_Marka(1, 7), std::exception) << "library missing";
}

// A library without the entries: each call is reported and leaves the reply as it was, so the
// header and items go on and the reversal keeps its preset failure.
TEST_F(FideMarkaTeste, EntradasAusentesDaBiblioteca) {
    // Swaps in a build of the library that lacks the entry points.
    const QString destino = caminhoParceiro("QuorFide_Marka.so");
    QFile::remove(destino);
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("MRQ415_BUILD_DIR") + "/partners/sem_entrada/QuorFide_Marka.so",
                            destino));
    TClass_Fide_Marka marka(1, 7);
    ASSERT_TRUE(marka.isCriado());
    // Queues one answer for each of the three error boxes that the calls raise, so the test never
    // waits on a dialog.
    for (int i = 0; i < 3; ++i) Enfileirar(Resposta::Valor(""));
    QString capa = "anterior", item = "anterior";
    TReg_NovaCapa rc;
    Init_Reg_NovaCapa(rc);
    marka.NovaCapa(rc, capa);
    TReg_AddItem ri;
    Init_Reg_AddItem(ri);
    marka.AddItem(ri, item);
    TReg_EstornaVenda re{};
    QString status;
    marka.EstornaVenda(re, status);
    EXPECT_EQ(capa, "anterior");
    EXPECT_EQ(item, "anterior");
    EXPECT_EQ(status, "--ERRO DEFAULT");
    ASSERT_EQ(Transcricao().size(), 3);
    EXPECT_EQ(Transcricao().at(0).caixa.texto, "Função NovaCapa não localizada.");
    EXPECT_EQ(Transcricao().at(0).caixa.titulo, "Erro em TClass_Fide_Marka.NovaCapa");
    EXPECT_EQ(Transcricao().at(1).caixa.titulo, "Erro em TClass_Fide_Marka.AddItem");
    EXPECT_EQ(Transcricao().at(2).caixa.texto, "Função EstornaVenda não localizada.");
}

// OK clears the status. Any other answer becomes the status as written, and an empty answer
// becomes an explicit failure.
TEST_F(FideMarkaTeste, RespostasDoEstorno) {
    const struct {
        const char* resposta;
        QString status;
    } casos[] = {
        {"OK", ""},
        {"Marka_RetornarAplicacao", "Marka_RetornarAplicacao"},
        {"Marka_Prosseguir", "Marka_Prosseguir"},
        {"Cartão bloqueado", "Cartão bloqueado"},
        // No answer is no confirmation: the reversal is not taken as done.
        {"", "A Marka Fidelidade não confirmou o estorno da venda."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.resposta);
        responderParceiro("QuorFide_Marka", QString("estorno=%1\n").arg(QString::fromUtf8(c.resposta)));
        TClass_Fide_Marka marka(1, 7);
        TReg_EstornaVenda resposta{};
        QString status;
        marka.EstornaVenda(resposta, status);
        EXPECT_EQ(status, c.status);
    }
    // The reversal sends the user, the store id and the computer name with the volume serial,
    // joined by bars.
    EXPECT_TRUE(logParceiro("QuorFide_Marka").contains("EstornaVenda loja1|77|CAIXA01" + Get_SerialVolume()));
}

TEST_F(FideMarkaTeste, LinhasDoRegistroDeFidelidade) {
    TClass_Fide_Marka marka(1, 7);
    QString status;
    // With no loyalty row for the sale, the lookup reports "<.EOF.>".
    marka.Consulta_VDAFDL(vendaFidelidade(), status);
    EXPECT_EQ(status, "<.EOF.>");
    mrqtest::execSql(
        "insert into vdafdl1 (fdl_id_venda, fdl_operacao, fdl_fg, fdl_tipo, fdl_nota, fdl_serie, "
        "fdl_seq_item, fdl_vlr_credito) values ('V1', 0, 1, " +
        QString::number(TClass_Venda::Get_NumTipo(TOperacaoVenda::VendaFormularioM1)) +
        ", 700, '--', 1, 30)");
    TReg_VDAFDL linha = linhaVenda("V1");
    // Writing the same sale twice keeps one row with the second card. The item row inserted before
    // it is removed with it.
    marka.Gravar_VDAFDL(linha, status);
    linha.Cartao = "6002";
    marka.Gravar_VDAFDL(linha, status);
    ASSERT_EQ(status, "");
    EXPECT_EQ(mrqtest::queryValue("select group_concat(fdl_cartao) from vdafdl"), "6002");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from vdafdl1"), "0") << "item rows go with their row";
    marka.Consulta_VDAFDL(vendaFidelidade(), status);
    ASSERT_EQ(status, "");
    TReg_VDAFDL lida;
    marka.Get_Reg_VDAFDL(lida);
    EXPECT_EQ(lida.IdVenda, "V1");
    EXPECT_EQ(lida.Chave.Operacao, TOperacaoVenda::VendaFormularioM1);
    EXPECT_EQ(lida.VlrCredito, C("30.0000"));
    EXPECT_EQ(lida.Data, QDate(2026, 12, 1));
    EXPECT_EQ(lida.StatusMarka, 1);
    // Sets the system status on the stored row to 1.
    marka.Atualizar_VDAFDL_StatusSistema(lida, 1, status);
    EXPECT_EQ(mrqtest::queryValue("select fdl_status_sistema from vdafdl"), "1");
}

// Credit and redemption are split by the units sold. Example: item 1 sold 3 units with credit 30
// and redemption 4.5, and returning 1 unit gives 10 and 1.5. An item sold with 0 units gives 0 and
// no error. An item without a points row, or without a sale line, gives "<.EOF.>". The outputs
// start at 99 to show they are zeroed.
TEST_F(FideMarkaTeste, PontosDaParteDevolvida) {
    const int tipo = TClass_Venda::Get_NumTipo(TOperacaoVenda::VendaFormularioM1);
    mrqtest::execSql(
        QString("insert into estlct2v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo, "
                "lct_qtde) values (1, %1, 700, '--', 1, 1001, 3), (1, %1, 700, '--', 2, 1004, 0), "
                "(1, %1, 700, '--', 3, 1005, 2)")
            .arg(tipo));
    mrqtest::execSql(QString("insert into vdafdl1 (fdl_id_venda, fdl_operacao, fdl_fg, fdl_tipo, fdl_nota, "
                             "fdl_serie, fdl_seq_item, fdl_vlr_credito, fdl_vlr_resgate) values "
                             "('V1', 0, 1, %1, 700, '--', 1, 30, 4.5), ('V1', 0, 1, %1, 700, '--', 2, 8, 8)")
                         .arg(tipo));
    const struct {
        const char* nome;
        int seq;
        QString status;
        Currency credito, resgate;
    } casos[] = {
        {"1 de 3", 1, "", C("10.0000"), C("1.5000")},
        {"item vendido sem unidades", 2, "", C("0"), C("0")},
        {"item sem pontos", 3, "<.EOF.>", C("0"), C("0")},
        {"item que não existe", 9, "<.EOF.>", C("0"), C("0")},
    };
    TClass_Fide_Marka marka(1, 7);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        QString status;
        Currency credito = C("99"), resgate = C("99");
        marka.Get_Pontos_Produto_Estorno(vendaFidelidade(), c.seq, status, credito, resgate, 1, "V1");
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(credito, c.credito);
        EXPECT_EQ(resgate, c.resgate);
    }
}

// Sale info is cut to the requested length, 255 of 300 characters, and another note returns false.
// A code of 0 clears the status. A code of 00 with a message returns that message. An empty code
// becomes a refusal naming the code.
TEST_F(FideMarkaTeste, ConsignetCancelaComUsuarioESenhaCifrada) {
    mrqtest::execSql(QString("insert into vdainf1 (vda_fg, vda_tipo, vda_nota, vda_serie, vda_operacao, "
                             "vda_str_info) values (1, %1, 700, '--', 31, '%2')")
                         .arg(TClass_Venda::Get_NumTipo(TOperacaoVenda::VendaFormularioM1))
                         .arg(QString(300, 'Z')));
    TClass_Consignet consignet(1);
    ASSERT_TRUE(consignet.isCriado());
    QString info;
    ASSERT_TRUE(consignet.Get_InfoVenda(vendaFidelidade(), info, 255));
    EXPECT_EQ(info, QString(255, 'Z'));
    EXPECT_FALSE(consignet.Get_InfoVenda({1, TOperacaoVenda::VendaFormularioM1, 701, "--"}, info, 255));
    const struct {
        const char* respostas;
        QString status;
    } casos[] = {
        {"codigo=0\n", ""},
        {"codigo=00\nmensagem=Parcela paga\n", "Parcela paga"},
        // A refusal without a message still stops the run.
        {"codigo=\n", "O Consignet recusou a operação (código \"\")."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.respostas);
        responderParceiro("QuorConsignet", QString::fromUtf8(c.respostas));
        TReg_RequisicaoConsignet req{};
        Set_TextoParceiro(req.InfoVenda, "VENDA-X");
        TReg_RetornoConsignet ret{};
        // Preset to a failure so success has to clear it.
        QString status = "--ERRO DEFAULT";
        consignet.ExecutarOperacao(Consignet::kCancelamento, req, ret, status);
        EXPECT_EQ(status, c.status);
    }
    // The request carries operation 1, the user, the password as its MD5 hash, an empty field and
    // the sale info.
    EXPECT_TRUE(
        logParceiro("QuorConsignet").contains("ExecutarOperacao 1 cons|" + MD5String("abc") + "||VENDA-X"));
}

// With empty settings and a refused creation, one error box is shown and the object is not
// created. The operation then reports that nothing was sent, and the library saw only its creation
// call with an empty proxy.
TEST_F(FideMarkaTeste, ConsignetRecusadoNaoEnviaNada) {
    configurarSessao(1, "CONSIGNET", {});
    responderParceiro("QuorConsignet", "criar=0\n");
    Enfileirar(Resposta::Valor(""));
    TClass_Consignet consignet(1);
    EXPECT_FALSE(consignet.isCriado());
    ASSERT_EQ(Transcricao().size(), 1);
    EXPECT_EQ(Transcricao().at(0).caixa.texto, "Função QuorConsignetCreateObj retornou falha.");
    TReg_RequisicaoConsignet req{};
    TReg_RetornoConsignet ret{};
    // A caller that did not preset a failure must not read success from an object never created.
    QString status;
    consignet.ExecutarOperacao(Consignet::kCancelamento, req, ret, status);
    EXPECT_EQ(status, "O Consignet não está disponível neste computador: a operação não foi enviada.");
    EXPECT_EQ(logParceiro("QuorConsignet"), QStringList{"QuorConsignetCreateObj proxy="})
        << "the library is still asked to create its object without settings";
}

// What a partner did for a sale outlives a posting that rolls back: the journal row is written on
// the separate connection when the partner confirms, the next run reads it instead of asking the
// partner again, and the row goes once the return is committed.
TEST_F(FideMarkaTeste, ParceiroNaoRepeteOQueJaFezAntesDoRollback) {
    // The return undoes note 700 of the same branch, series and operation through note 900, for
    // one item.
    TRetornoParceiros retorno;
    retorno.FilialVenda = retorno.FilialRetorno = 1;
    retorno.OperacaoVenda = retorno.OperacaoRetorno = static_cast<int>(TOperacaoVenda::VendaFormularioM1);
    retorno.NotaVenda = 700;
    retorno.NotaRetorno = 900;
    retorno.SerieVenda = retorno.SerieRetorno = "--";
    retorno.Data = QDate(2026, 12, 2);
    retorno.Hora = "11:00:00";
    retorno.Itens.append({"1001", "DIPIRONA", 1, C("3.0000"), C("0"), 1});
    // Lists the partner-journal rows as partner|note|operation|status, or an empty string when
    // there are none.
    const auto diario = [] {
        return mrqtest::queryValue(
            "select coalesce(group_concat(concat_ws('|', pd_parceiro, pd_nota, pd_operacao, pd_status) "
            "order by pd_parceiro), '') from parceirosdiario");
    };
    {
        TClass_Fide_Marka marka(1, 7);
        QString status;
        marka.Gravar_VDAFDL(linhaVenda("V1"), status);
        ASSERT_EQ(status, "");
    }
    responderParceiro("QuorFide_Marka", "estorno=OK\n");

    // The loyalty reversal inside a posting that is rolled back, then run again and committed.
    std::unique_ptr<TObjetoParceiro> estorno;
    {
        // The transaction has no commit, so the reversal's database rows are undone when the block
        // ends.
        TransacaoHost transacao;
        EXPECT_EQ(ParceirosRetorno::Marka_EstornarVenda(retorno, estorno), "");
    }
    // No reversal row survived the rollback, yet the journal row written on the separate
    // connection did.
    EXPECT_EQ(mrqtest::queryValue("select count(*) from vdafdl where fdl_operacao=1"), "0");
    EXPECT_EQ(diario(), "MARKA|700|1|1");
    estorno.reset();
    {
        TransacaoHost transacao;
        // The second run reads the journal instead of asking again, so the library logs a single
        // reversal.
        EXPECT_EQ(ParceirosRetorno::Marka_EstornarVenda(retorno, estorno), "");
        transacao.Commit();
    }
    ASSERT_TRUE(estorno);
    // Confirmation sets both the system status and the partner status to 1 and removes the journal
    // row.
    EXPECT_EQ(ParceirosRetorno::Marka_ConfirmarEstorno(*estorno), "");
    EXPECT_EQ(logParceiro("QuorFide_Marka").filter("EstornaVenda").size(), 1) << "reversed once";
    EXPECT_EQ(mrqtest::queryValue("select concat(fdl_status_sistema, fdl_status_marka) from vdafdl where "
                                  "fdl_operacao=1"),
              "11");
    EXPECT_EQ(diario(), "") << "committed: the journal row goes";

    // The payroll-credit cancellation, made for a screen that was then closed without posting: a new
    // screen does not cancel again, and the row goes with the return's commit.
    mrqtest::execSql(QString("insert into vdainf1 (vda_fg, vda_tipo, vda_nota, vda_serie, vda_operacao, "
                             "vda_str_info) values (1, %1, 700, '--', 31, 'CSG-700')")
                         .arg(TClass_Venda::Get_NumTipo(TOperacaoVenda::VendaFormularioM1)));
    {
        // This screen object is destroyed without confirming, but its journal row stays with
        // status 0.
        std::unique_ptr<TObjetoParceiro> primeiraTela;
        EXPECT_EQ(ParceirosRetorno::Consignet_CancelarVenda(primeiraTela, retorno, ""), "");
    }
    std::unique_ptr<TObjetoParceiro> segundaTela;
    EXPECT_EQ(ParceirosRetorno::Consignet_CancelarVenda(segundaTela, retorno, ""), "");
    EXPECT_EQ(logParceiro("QuorConsignet").filter("ExecutarOperacao").size(), 1);
    EXPECT_EQ(diario(), "CONSIGNET|700|1|0");
    // Confirming through the second screen removes the row, and the partner was asked only once.
    ParceirosRetorno::Consignet_ConfirmarCancelamento(segundaTela);
    EXPECT_EQ(diario(), "");
}

}  // namespace
