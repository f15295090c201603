// The card administrator's controller against its stand-in library and the database: the sale's
// card data, the pending marks, the administrator rows, and the objects the library reads in their
// fixed layouts (its log shows what it read).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "documents/uClass_Venda.h"
#include "framework/ParametrosHost.h"
#include "framework/TransacaoHost.h"
#include "framework/UtilCompactacao.h"
#include "framework/UtilDLL_Chaves.h"
#include "masterdata/uClass_Filial.h"
#include "payments/VexoZarivovCTRL.h"
#include "payments/tests/ParceirosTeste.h"
#include "testing/TestEnvironment.h"

namespace {

using mrqtest::arquivoPrograma;

// The library writes one entry per line to this log in the program folder; the list stays empty
// while the library is never loaded.
QStringList vexoLog() {
    return mrqtest::lerPrograma("VexoZarivov.log").split('\n', Qt::SkipEmptyParts);
}

// Builds the sale key with the channel, operation, note and series "--" that the vdainf1 rows use;
// 500 is the default note.
TReg_ChaveNotaVenda vexoVenda(int nota = 500) {
    TReg_ChaveNotaVenda v;
    v.FG = 1;
    v.Operacao = TOperacaoVenda::VendaFormularioM1;
    v.Nota = nota;
    v.Serie = "--";
    return v;
}

class VexoZarivovTeste : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"vdainf1", "lctrnpendence", "paradm", "paradm1", "scfsrv"});
        ParametrosHost::Definir(ParametroHost::FilialLogada, "1");
        ParametrosHost::Definir(ParametroHost::FilialFisica, "1");
        const int tipo = TClass_Venda::Get_NumTipo(TOperacaoVenda::VendaFormularioM1);
        // For the sale's type, notes 500 and 502 carry the rows with operations 43 and 32 that
        // give the administrator code and transaction id, and 502's id is not a number. Note 501
        // has only the code, and 503 has nothing.
        mrqtest::execSql(
            QString("insert into vdainf1 (vda_fg, vda_tipo, vda_nota, vda_serie, vda_operacao, "
                    "vda_str_info) values (1, %1, 500, '--', 43, 'VZ01'), (1, %1, 500, '--', 32, '778899'), "
                    "(1, %1, 501, '--', 43, 'VZ02'), (1, %1, 502, '--', 43, 'VZ01'), "
                    "(1, %1, 502, '--', 32, 'x12')")
                .arg(tipo));
        // Inserts the administrator VZ01 and its branch-1 access row with an empty XML version,
        // which RetrievePARADM and RetrievePARADM1 read later.
        mrqtest::execSql(
            "insert into paradm (par_codigo_adm, par_descricao, par_webservice, par_sistema, par_gerar_xml, "
            "par_convenio) values ('VZ01', 'Vexo Cartões', 'https://vexo.example/ws', 'VZS', '1', 77)");
        mrqtest::execSql(
            "insert into paradm1 (par_fg, par_codigo_adm, par_cod_acesso, par_senha_acesso, par_versaoXML) "
            "values "
            "(1, 'VZ01', 4455, 'chave-1', '')");
        parceirosteste::instalarParceiro("VexoZarivov");
    }
};

// GetDadosVenda returns true only when both the code and a numeric id exist, and it cuts the code
// to the given length. It overwrites both outputs even when it returns false, so "lixo" and -1
// come back as the stored code or empty, and 0. A non-numeric id throws Exception with the
// controller's and DAO's names prefixed.
TEST_F(VexoZarivovTeste, DadosDoCartaoDaVenda) {
    TVexoZarivovCTRL ctrl(1, false);
    const struct {
        int nota;
        bool resultado;
        const char* codigo;
        int transacao;
        int tamanho;
    } casos[] = {
        {500, true, "VZ01", 778899, 255},
        {500, true, "VZ", 778899, 2},  // the code is cut to the caller's length
        {501, false, "VZ02", 0, 255},  // administrator without the transaction id
        {503, false, "", 0, 255},      // no card data
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nota);
        QString codigo = "lixo";
        std::int32_t transacao = -1;
        EXPECT_EQ(ctrl.GetDadosVenda(vexoVenda(c.nota), codigo, transacao, c.tamanho), c.resultado);
        EXPECT_EQ(codigo, QString::fromLatin1(c.codigo));
        EXPECT_EQ(transacao, c.transacao);
    }
    QString codigo;
    std::int32_t transacao = 0;
    try {
        ctrl.GetDadosVenda(vexoVenda(502), codigo, transacao, 255);
        FAIL() << "an id that is not a number fails";
    } catch (const Exception& e) {
        EXPECT_TRUE(
            e.Message().startsWith("<TVexoZarivovCTRL.GetDadosVenda> <TVexoZarivovDAO.GetDadosVenda>"))
            << e.Message().toStdString();
    }
    // Without the load flag the library is never touched.
    EXPECT_TRUE(vexoLog().isEmpty());
}

TEST_F(VexoZarivovTeste, MarcasPendentesDaVenda) {
    UtilDLL::SetFonteNomeComputador([] { return QStringLiteral("caixa-07"); });
    TVexoZarivovCTRL ctrl(1, false);
    // A mark of operation 2 leaves Pendente false and is not a cancellation to find.
    ctrl.AdicionarPendencia(vexoVenda(), 2, "VZ01", 778899, "");
    EXPECT_FALSE(ctrl.Pendente());
    EXPECT_FALSE(ctrl.CancelarTransacoesPendentes(vexoVenda()))
        << "a mark of operation 2 is not a cancellation";
    {
        // Written inside a posting that then rolls back: the cancellation was made, so its mark stays.
        TransacaoHost posting;
        ctrl.AdicionarPendencia(vexoVenda(), 1, "VZ01", 778899, "4111");
    }
    // The mark survived the rollback. It holds the terminal as the computer name in upper case
    // followed by the volume serial, plus a timestamp.
    EXPECT_TRUE(ctrl.Pendente());
    EXPECT_EQ(mrqtest::queryValue(
                  "select concat_ws('|', lc_trans_adm, lc_trans_id, lc_trans_cartao, lc_lct_terminal, "
                  "lc_lct_datetime is not null) from lctrnpendence where lc_oper=1"),
              "VZ01|778899|4111|CAIXA-07" + Get_SerialVolume() + "|1");
    // A mark of another terminal, and another sale's mark.
    mrqtest::execSql(
        QString("insert into lctrnpendence (lc_lct_fg, lc_lct_tipo, lc_lct_nota, lc_lct_serie, lc_oper, "
                "lc_lct_terminal) values (1, %1, 500, '--', 1, 'OUTRO'), (1, %1, 501, '--', 1, 'OUTRO')")
            .arg(TClass_Venda::Get_NumTipo(TOperacaoVenda::VendaFormularioM1)));
    // A new controller sees the marks in the database: note 500 has operation-1 marks, so
    // cancellations are pending.
    TVexoZarivovCTRL outro(1, false);
    EXPECT_TRUE(outro.CancelarTransacoesPendentes(vexoVenda()));
    // RemoverPendencia deletes every operation-1 mark of note 500, the other terminal's included,
    // and leaves the operation-2 mark and note 501's mark.
    outro.RemoverPendencia(vexoVenda(), 1);
    EXPECT_TRUE(outro.Pendente()) << "removing does not change the flag";
    EXPECT_EQ(mrqtest::queryValue(
                  "select group_concat(concat(lc_lct_nota, ':', lc_oper) order by lc_lct_nota) from "
                  "lctrnpendence"),
              "500:2,501:1");
    // No operation-1 mark of note 500 remains.
    EXPECT_FALSE(outro.CancelarTransacoesPendentes(vexoVenda()));
    // Restores the default name source, so later tests see the real computer name.
    UtilDLL::SetFonteNomeComputador(nullptr);
}

// VexoZarivov.cfg tells the library what to answer: a refused cancellation and the two messages
// the controller then returns. The inner block ends the controller before the log is read, so the
// destroy entry is present. With scfsrv empty, the proxy configuration is sent as "nil".
TEST_F(VexoZarivovTeste, BibliotecaLeObjetosNoLeiauteFixo) {
    mrqtest::escreverPrograma("VexoZarivov.cfg",
                              "cancelar=0\nmensagem=Transação não encontrada\ncomunicacao=sem rota\n");
    {
        TVexoZarivovCTRL ctrl(1, true);
        auto chave = std::make_unique<TKeyPARADM>();
        chave->CodigoAdm = "VZ01";
        const TPARADM* adm = ctrl.RetrievePARADM(std::move(chave));
        ASSERT_NE(adm, nullptr);
        auto chave1 = std::make_unique<TKeyPARADM1>();
        chave1->Filial = 1;
        chave1->Adm.CodigoAdm = "VZ01";
        const TPARADM1* acesso = ctrl.RetrievePARADM1(std::move(chave1));
        ASSERT_NE(acesso, nullptr);
        // An empty par_versaoXML is read as version 2, which is also the version the library is
        // handed.
        EXPECT_EQ(acesso->VersaoXML, 2) << "empty version";
        auto ausente = std::make_unique<TKeyPARADM>();
        ausente->CodigoAdm = "VZ99";
        // An unknown code yields nullptr rather than an exception.
        EXPECT_EQ(ctrl.RetrievePARADM(std::move(ausente)), nullptr);
        EXPECT_TRUE(ctrl.SelecionarAdministradora(adm->Clone(), acesso->Clone()));
        std::vector<std::unique_ptr<TLcCancProd>> produtos;
        // Currency::fromRaw values reach the library as the same raw numbers, 30000 and 350000.
        for (const auto& [codigo, qtde, valor] : {std::tuple{"7891000100101", 2, Currency::fromRaw(30000)},
                                                  {"7891000100202", 1, Currency::fromRaw(350000)}}) {
            auto p = std::make_unique<TLcCancProd>();
            p->CodProduto = codigo;
            p->Quantidade = qtde;
            p->ValorUnitario = valor;
            produtos.push_back(std::move(p));
        }
        EXPECT_FALSE(ctrl.CancelarProdTrans(778899, std::move(produtos)));
        EXPECT_EQ(ctrl.GetMensagem(), "Transação não encontrada");
        EXPECT_EQ(ctrl.GetMensagemComunicacao(), "sem rota");
    }
    EXPECT_EQ(
        vexoLog(),
        (QStringList{
            "CreateVexoZarivovFacade", "SetProxyConfig nil",
            "SelecionarAdministradora adm=VZ01 descricao=Vexo Cartões webservice=https://vexo.example/ws "
            "xml=1 convenio=77 filial=1 adm1=VZ01 acesso=4455 senha=chave-1 versao=2",
            "CancelarProdTrans transacao=778899 itens=7891000100101:2:30000 7891000100202:1:350000",
            "DestroyVexoZarivovFacade"}));
}

// The proxy port 'x' is not a number and reaches the library as 0. The password is stored
// encrypted and passed in clear, with connection mode, server, timeout and proxy type as read.
// Building the controller with the load flag is enough to send this configuration, right after the
// facade is created.
TEST_F(VexoZarivovTeste, ConfiguracaoDeRedeDaFilialFisica) {
    const QString senha = Criptografa_String(true, "s3nh@", kSementeSenhaProxy, true);
    mrqtest::execSql(
        "insert into scfsrv (srv_fg, srv_proxy_host, srv_proxy_port, srv_proxy_user, srv_proxy_pass, "
        "srv_modo_conexao, srv_servidor, srv_timeout, srv_proxy_tipo) values (1, 'proxy.loja', 'x', "
        "'operador', '" +
        senha + "', '2', 'central.rede', '30', '1')");
    { TVexoZarivovCTRL ctrl(1, true); }
    ASSERT_GE(vexoLog().size(), 2);
    EXPECT_EQ(vexoLog().at(1),
              "SetProxyConfig fg=1 host=proxy.loja porta=0 usuario=operador senha=s3nh@ "
              "servidor=central.rede timeout=30 tipo=1 modo=2");
}

// When the library is already loaded, the controller leaves it loaded and never destroys the
// facade. dlopen with RTLD_NOLOAD succeeds only for a loaded library and adds a reference, so the
// two dlclose calls release both handles.
TEST_F(VexoZarivovTeste, BibliotecaJaCarregadaFicaCarregada) {
    const QByteArray arquivo = QFile::encodeName(TVexoZarivovCTRL::Arquivo_Biblioteca());
    void* dono = dlopen(arquivo.constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(dono, nullptr);
    { TVexoZarivovCTRL ctrl(1, true); }
    EXPECT_FALSE(vexoLog().contains("DestroyVexoZarivovFacade"));
    EXPECT_NE(dlopen(arquivo.constData(), RTLD_NOW | RTLD_NOLOAD), nullptr) << "still loaded";
    dlclose(dono);
    dlclose(dono);
}

}  // namespace
