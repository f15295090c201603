// The promotion controller: its configuration and service clients, the promoted sale of a customer
// return marked by the first returned item that was promoted, the rewriting of the requests and a
// call that reaches the service stand-in through the client.
#include <gtest/gtest.h>

#include "documents/uClass_Venda.h"
#include "framework/ParametrosHost.h"
#include "framework/TransacaoHost.h"
#include "framework/UtilCompactacao.h"
#include "masterdata/uClass_Filial.h"
#include "payments/VexoPromoCTRL.h"
#include "payments/VexoPromoDAO.h"
#include "platform/host/dk_cmyf.h"
#include "platform/services/promo/ServidorPromoVexo.h"
#include "testing/TestEnvironment.h"

namespace {

constexpr int kTipoVendaPromo = 0;  // TOperacaoVenda ordinal of the returned sale

class VexoPromoTeste : public ::testing::Test {
protected:
    // Clears the four tables, so no configuration row exists unless a test inserts one, and sets
    // logged and physical branch 1, the branch whose scfsrv row supplies the proxy.
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"vexopromo_config", "vexopromo_vendas", "vexopromo_lucratividade", "scfsrv"});
        ParametrosHost::Definir(ParametroHost::FilialLogada, "1");
        ParametrosHost::Definir(ParametroHost::FilialFisica, "1");
    }
    // Returns the numeric type stored in the promo tables' tipo columns. tipo() and capa() use the
    // same operation, so the inserted rows and the key built from the header agree.
    static int tipo() { return TClass_Venda::Get_NumTipo(static_cast<TOperacaoVenda>(kTipoVendaPromo)); }
    // Builds a sale header on channel 1 with series "1"; RetornoCliente and Get_ChaveNota_ByCapa
    // find the promoted rows of its note through it.
    static TReg_CapaVenda capa(int nota) {
        TReg_CapaVenda c;
        c.FG = 1;
        c.Operacao = static_cast<TOperacaoVenda>(kTipoVendaPromo);
        c.Nota = nota;
        c.Serie = "1";
        return c;
    }
    // Note 100 has three promoted items, the third already sent in a batch; note 101 one item.
    static void promocoes() {
        const QString t = QString::number(tipo());
        mrqtest::execSql(
            "insert into vexopromo_vendas (promo_fg, promo_nota, promo_nota_serie, promo_nota_tipo, "
            "promo_nota_sequencia, promo_codigo_promocao, promo_data_venda, promo_numero_lote, "
            "promo_situacao, "
            "promo_reembolso) values "
            "(1, 100, '1', " +
            t +
            ", 1, 7, '2026-12-01', '', 0, 1.23456), "
            "(1, 100, '1', " +
            t +
            ", 2, 7, '2026-12-01', '', 0, 0), "
            "(1, 100, '1', " +
            t +
            ", 3, 8, '2026-12-01', 'L-55', 0, 0), "
            "(1, 101, '1', " +
            t + ", 1, 7, '2026-12-01', '', 0, 0)");
        // Profitability rows exist for 100/1, 100/2 and 101/1 only, so a delete by note shows up
        // in lucratividade().
        mrqtest::execSql(
            "insert into vexopromo_lucratividade (lpl_fg, lpl_nota, lpl_tipo, lpl_serie, "
            "lpl_sequencia) values (1, 100, " +
            t + ", '1', 1), (1, 100, " + t +
            ", '1', 2), "
            "(1, 101, " +
            t + ", '1', 1)");
    }
    // Gives one entry per promoted item as "nota/sequencia=situacao" in key order, so one string
    // checks every row; right after promocoes() it reads "100/1=0 100/2=0 100/3=0 101/1=0".
    static QString situacoes() {
        return mrqtest::queryColumn(
                   "select concat(promo_nota, '/', promo_nota_sequencia, '=', promo_situacao) "
                   "from vexopromo_vendas order by promo_nota, promo_nota_sequencia")
            .join(' ');
    }
    // Does the same for profitability rows, as "nota/sequencia".
    static QString lucratividade() {
        return mrqtest::queryColumn(
                   "select concat(lpl_nota, '/', lpl_sequencia) from vexopromo_lucratividade "
                   "order by lpl_nota, lpl_sequencia")
            .join(' ');
    }
};

// conf_ambiente '0' sends the store service to the homologation URL, and '1' or any other value,
// such as '2', to the production one. With no user, the default user is used together with a
// default password even though one is stored; that password is checked only by its shape. The
// matrix service always takes conf_url_vexomatriz, only the store client marks UTF-8 in its
// header, and with scfsrv empty there is no proxy.
TEST_F(VexoPromoTeste, ConfiguracaoEscolheEnderecosEUsuario) {
    const struct {
        const char* nome;
        const char* ambiente;
        const char* usuario;
        const char* senha;
        QString enderecoLoja;
        QString usuarioLido;
        bool senhaPadrao;
    } casos[] = {
        {"homologacao", "0", "loja", "segredo", "http://homolog/ws", "loja", false},
        {"producao", "1", "loja", "segredo", "http://prod/ws", "loja", false},
        {"outro valor e producao", "2", "loja", "segredo", "http://prod/ws", "loja", false},
        {"sem usuario, o padrao mesmo com senha", "0", "", "segredo", "http://homolog/ws", "vexo.wcf", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Keeps one configuration row per case, so each case reads only its own.
        mrqtest::clearTables({"vexopromo_config"});
        mrqtest::execSql(
            QString("insert into vexopromo_config (conf_ambiente, conf_url_producao, "
                    "conf_url_homologacao, conf_url_vexomatriz, conf_user, conf_pass) values "
                    "('%1', 'http://prod/ws', 'http://homolog/ws', 'http://matriz/svc', '%2', '%3')")
                .arg(c.ambiente, c.usuario, c.senha));
        TVexoPromoCTRL ctrl(1);
        ASSERT_TRUE(ctrl.Get_Configuracao().has_value());
        EXPECT_EQ(ctrl.Get_Configuracao()->Usuario, c.usuarioLido);
        const QString senha = ctrl.Get_Configuracao()->Senha;
        if (c.senhaPadrao) {
            EXPECT_EQ(senha.size(), 61);
            EXPECT_EQ(senha.at(16), '-');
            EXPECT_TRUE(senha.endsWith('='));
        } else {
            EXPECT_EQ(senha, "segredo");
        }
        ASSERT_NE(ctrl.ServicoLoja(), nullptr);
        EXPECT_EQ(ctrl.ServicoLoja()->Cliente().Endereco, c.enderecoLoja);
        EXPECT_EQ(ctrl.ServicoMatriz()->Cliente().Endereco, "http://matriz/svc");
        EXPECT_TRUE(ctrl.ServicoLoja()->Cliente().CabecalhoUTF8);
        EXPECT_FALSE(ctrl.ServicoMatriz()->Cliente().CabecalhoUTF8);
        EXPECT_TRUE(ctrl.ServicoLoja()->Cliente().ProxyHost.isEmpty());
    }
}

// A promoted row as read back: every field, a floating refund rounded to the amount's places, a
// registry kind that is no number as 0, and a row without its sale date refused.
TEST_F(VexoPromoTeste, ItensDaVendaLidosColunaAColuna) {
    const QString t = QString::number(tipo());
    const struct {
        const char* nome;
        const char* data;
        const char* tipoRegistro;
        int tipoLido;
        bool falha;
    } casos[] = {
        {"completo", "'2026-12-01'", "'3'", 3, false},
        {"tipo que nao e numero", "'2026-12-01'", "'x'", 0, false},
        {"sem data", "null", "'3'", 0, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        mrqtest::clearTables({"vexopromo_vendas"});
        // Every column is set, with a quantity, unit price and refund of different precision, to
        // show how amounts are read.
        mrqtest::execSql(QString("insert into vexopromo_vendas (promo_fg, promo_nota, promo_nota_serie, "
                                 "promo_nota_tipo, promo_nota_sequencia, promo_codigo_promocao, "
                                 "promo_data_venda, promo_codigo_interno, promo_codigo_barras, "
                                 "promo_quantidade, promo_valor_unitario, promo_tipo_registro, "
                                 "promo_situacao, promo_numero_lote, promo_reembolso) values "
                                 "(1, 100, '1', %1, 4, 7, %2, 55, '789', 2.5, 3.125, %3, 2, 'L-1', 1.23456)")
                             .arg(t, c.data, c.tipoRegistro));
        TVexoPromoDAO dao(1);
        // A row without its sale date makes LoadItensVenda throw Exception instead of returning
        // the row.
        if (c.falha) {
            EXPECT_THROW(dao.LoadItensVenda(TClass_Venda::Get_ChaveNota_ByCapa(capa(100))), Exception);
            continue;
        }
        const auto linhas = dao.LoadItensVenda(TClass_Venda::Get_ChaveNota_ByCapa(capa(100)));
        ASSERT_EQ(linhas.size(), 1u);
        const TVexoPromoVendas& r = linhas[0];
        EXPECT_EQ(r.Chave.FG, 1);
        EXPECT_EQ(r.Chave.Nota, 100);
        EXPECT_EQ(r.Chave.Serie, "1");
        EXPECT_EQ(r.Chave.Tipo, tipo());
        EXPECT_EQ(r.Chave.Sequencia, 4);
        EXPECT_EQ(r.DataVenda, QDate(2026, 12, 1));
        EXPECT_EQ(r.CodigoPromocao, 7);
        EXPECT_EQ(r.CodigoInterno, 55);
        EXPECT_EQ(r.CodigoBarras, "789");
        EXPECT_EQ(r.Quantidade.toString(4), "2.5000");
        EXPECT_EQ(r.ValorUnitario.toString(4), "3.1250");
        // A registry kind of 'x' reads as 0, and '3' reads as 3.
        EXPECT_EQ(r.TipoRegistro, c.tipoLido);
        EXPECT_EQ(r.Situacao, 2);
        EXPECT_EQ(r.NumeroLote, "L-1");
        // The refund 1.23456 is rounded to four places, giving 1.2346, while quantity and unit
        // price keep their digits.
        EXPECT_EQ(r.Reembolso.toString(4), "1.2346");
    }
}

// A row with only ambiente, user and password is still a configuration. The 300-character user and
// the 256-character password are both cut to 255 characters, and '0' reads as Ambiente 0.
TEST_F(VexoPromoTeste, UsuarioESenhaLongosCortadosEm255) {
    mrqtest::execSql(QString("insert into vexopromo_config (conf_ambiente, conf_user, conf_pass) values "
                             "('0', '%1', '%2')")
                         .arg(QString(300, 'u'), QString(256, 's')));
    const auto c = TVexoPromoDAO(1).Get_Configuracao();
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->Usuario, QString(255, 'u'));
    EXPECT_EQ(c->Senha, QString(255, 's'));
    EXPECT_EQ(c->Ambiente, 0);
}

// Both clients take the proxy from the scfsrv row of branch 1: host and port are joined as
// "host:port", and the password, stored encrypted with kSementeSenhaProxy, is read back in clear.
TEST_F(VexoPromoTeste, ClientesUsamOProxyDaFilialFisica) {
    mrqtest::execSql("insert into vexopromo_config (conf_ambiente, conf_user) values ('1', 'loja')");
    mrqtest::execSql(QString("insert into scfsrv (srv_fg, srv_proxy_host, srv_proxy_port, srv_proxy_user, "
                             "srv_proxy_pass) values (1, 'proxy.rede', '8081', 'px', '%1')")
                         .arg(Criptografa_String(true, "senhapx", kSementeSenhaProxy, true)));
    TVexoPromoCTRL ctrl(1);
    for (const TServicoVexo* s : {ctrl.ServicoLoja(), ctrl.ServicoMatriz()}) {
        EXPECT_EQ(s->Cliente().ProxyHost, "proxy.rede:8081");
        EXPECT_EQ(s->Cliente().ProxyUsuario, "px");
        EXPECT_EQ(s->Cliente().ProxySenha, "senhapx");
    }
}

// Without configuration neither service client exists, yet RetornoCliente still changes the
// database. Note 101's only item, which has no batch, moves to situation 1 and its profitability
// row is deleted, while note 100 is left alone.
TEST_F(VexoPromoTeste, SemConfiguracaoNaoHaClientesEORetornoFunciona) {
    promocoes();
    TVexoPromoCTRL ctrl(1);
    EXPECT_FALSE(ctrl.Get_Configuracao().has_value());
    EXPECT_EQ(ctrl.ServicoLoja(), nullptr);
    EXPECT_EQ(ctrl.ServicoMatriz(), nullptr);
    ctrl.RetornoCliente(capa(101), "1", 1);
    EXPECT_EQ(situacoes(), "100/1=0 100/2=0 100/3=0 101/1=1");
    EXPECT_EQ(lucratividade(), "100/1 100/2");
}

// The list holds sale sequences, and itens says how many of them to read. The first listed
// sequence with a promoted row decides: "9,2,3" skips 9 and finds 2 without a batch, so every row
// of note 100 gets situation 1 and its profitability rows go. "3,1" finds 3 in batch L-55, so the
// rows get situation 2 and profitability is kept. "5,6,3" with itens 2 never reads 3, and note 101
// is never touched.
TEST_F(VexoPromoTeste, PrimeiroItemPromovidoDecideASituacaoDaNota) {
    const struct {
        const char* nome;
        const char* sequencias;
        int itens;
        QString situacoes;
        QString lucratividade;
    } casos[] = {
        {"sem lote: situacao 1 e lucratividade apagada", "9,2,3", 3, "100/1=1 100/2=1 100/3=1 101/1=0",
         "101/1"},
        {"com lote: situacao 2 e lucratividade mantida", "3,1", 2, "100/1=2 100/2=2 100/3=2 101/1=0",
         "100/1 100/2 101/1"},
        {"nenhum item promovido", "5,6", 2, "100/1=0 100/2=0 100/3=0 101/1=0", "100/1 100/2 101/1"},
        {"so os itens da lista contam", "5,6,3", 2, "100/1=0 100/2=0 100/3=0 101/1=0", "100/1 100/2 101/1"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Rebuilds the rows for each case, since each case changes them.
        mrqtest::clearTables({"vexopromo_vendas", "vexopromo_lucratividade"});
        promocoes();
        TVexoPromoCTRL(1).RetornoCliente(capa(100), c.sequencias, c.itens);
        EXPECT_EQ(situacoes(), c.situacoes);
        EXPECT_EQ(lucratividade(), c.lucratividade);
    }
}

// "x,1" holds a sequence that is not a number, and "9" is shorter than the two items asked for.
// Both throw Exception with the controller's and the DAO's names prefixed to the message, and both
// leave every row as it was.
TEST_F(VexoPromoTeste, SequenciaInvalidaFalhaSemMudarNada) {
    promocoes();
    for (const char* sequencias : {"x,1", "9"}) {
        SCOPED_TRACE(sequencias);
        try {
            TVexoPromoCTRL(1).RetornoCliente(capa(100), sequencias, 2);
            ADD_FAILURE() << "no failure";
        } catch (const Exception& e) {
            EXPECT_TRUE(
                e.Message().startsWith("<TVexoPromoCTRL.RetornoCliente> <TVexoPromoDAO.RetornoCliente> "))
                << e.Message().toStdString();
        }
        EXPECT_EQ(situacoes(), "100/1=0 100/2=0 100/3=0 101/1=0");
    }
    EXPECT_THROW(TVexoPromoDAO(5), Exception) << "the sale object refuses channel 5";
}

// The screen's reply runs inside the posting's transaction: a failure at any statement leaves the
// promoted rows as they were and the transaction open for the rest of the posting.
TEST_F(VexoPromoTeste, FalhaDoRetornoNaoDeixaMetadeNemDesfazATransacao) {
    promocoes();
    const QString situacoesAntes = situacoes(), lucratividadeAntes = lucratividade();
    // alvo is the statement number at which Host_FalharComando makes the database fail; the loop
    // raises it until the call runs past its last statement.
    int alvo = 1;
    for (; alvo < 20; ++alvo) {
        SCOPED_TRACE("statement " + std::to_string(alvo));
        // Each round runs inside its own outer transaction, standing for the posting.
        TransacaoHost transacao;
        Host_FalharComando(alvo);
        bool falhou = false;
        try {
            Retorno_PromocaoCliente(capa(100), "1", 1);
        } catch (const std::exception&) {
            falhou = true;
        }
        // Disarming returns 0 when the armed failure was spent, that is, when the call reached
        // statement alvo. Otherwise the call ran to its end and the loop stops after this round.
        const bool alcancou = Host_FalharComando(0) == 0;
        // The failure must not roll back or close the outer transaction.
        EXPECT_TRUE(Em_Transacao());
        // Committing keeps nothing from a failed round, as the next checks show; in the last round
        // it keeps the successful reply.
        transacao.Commit();
        if (!alcancou) break;
        EXPECT_TRUE(falhou);
        EXPECT_EQ(situacoes(), situacoesAntes);
        EXPECT_EQ(lucratividade(), lucratividadeAntes);
    }
    // At least the five statements the message lists run, and each of them was made to fail in
    // turn.
    EXPECT_GE(alvo, 5) << "savepoint, select, update, delete, release";
    // The last round ran without failing and was committed: sequence 1 has no batch, so note 100
    // is in situation 1 and its profitability rows are gone.
    EXPECT_EQ(situacoes(), "100/1=1 100/2=1 100/3=1 101/1=0");
    EXPECT_EQ(lucratividade(), "101/1");
}

// Ajustar_Requisicao edits the body as text, per operation, adding or removing the xsd: prefix on
// given element names. The token keeps its prefix in ValidaUsuario but loses it in
// BuscaDadosContato and AceiteVexoPromo. AceiteVexoPromo also turns the data-contract namespace
// into the xsd prefix and prefixes DataHora. consultarPromocoes keeps accented text, while
// enviarMovimentosPromocoes replaces the first letter of that name with '?'.
TEST_F(VexoPromoTeste, RequisicaoReescrita) {
    const QString farma = "xmlns=\"http://schemas.datacontract.org/2004/07/Vexo.WCF.Farma\"";
    const QString farmaXsd = "xmlns:xsd=\"http://schemas.datacontract.org/2004/07/Vexo.WCF.Farma\"";
    const struct {
        const char* operacao;
        QString entrada;
        QString saida;
    } casos[] = {
        {"BuscaDadosContato", "<xsd:CPF>1</xsd:CPF><xsd:CNPJ/><xsd:UsuarioSistema/><xsd:token/><Contato/>",
         "<CPF>1</CPF><CNPJ/><UsuarioSistema/><token/><Contato/>"},
        {"ValidaUsuario", "<xsd:usuario/><xsd:senhaCriptografada/><xsd:token/>",
         "<usuario/><senhaCriptografada/><xsd:token/>"},
        {"AceiteVexoPromo", "<request " + farma + "><DataHora>x</DataHora></request><xsd:token>t</xsd:token>",
         "<request " + farmaXsd + "><xsd:DataHora>x</xsd:DataHora></request><token>t</token>"},
        {"AtualizaDadosVexoPromo",
         "<CliFor/><Endereco>R</Endereco><DadosEndereco/><Contato/><DadosContato/><DadosBancarios/>",
         "<xsd:CliFor/><xsd:Endereco>R</xsd:Endereco><DadosEndereco/><xsd:Contato/><Dadosxsd:Contato/>"
         "<xsd:DadosBancarios/>"},
        {"consultarPromocoes", "<cnpjLoja>Açaí €</cnpjLoja><ContatoX/>",
         "<cnpjLoja>Açaí €</cnpjLoja><xsd:ContatoX/>"},
        {"enviarMovimentosPromocoes", "<nome>\u0141odz</nome>", "<nome>?odz</nome>"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.operacao);
        QString r = c.entrada;
        TVexoPromoCTRL::Ajustar_Requisicao(c.operacao, r);
        EXPECT_EQ(r, c.saida);
    }
}

// Both addresses point at the local server. The matrix call is sent with a quoted action naming
// the interface and operation, a text/xml type without charset, and the body rewritten as in the
// AceiteVexoPromo case above. The store call goes with an empty quoted action, a UTF-8 charset and
// the operation wrapped in its namespace element.
TEST_F(VexoPromoTeste, ChamadaChegaAoServicoReescrita) {
    mrqtest::execSql("insert into vexopromo_config (conf_ambiente, conf_user) values ('1', 'loja')");
    mrqservices::ServidorPromoVexo servidor;
    ASSERT_GT(servidor.iniciar(), 0);
    mrqtest::execSql(QString("update vexopromo_config set conf_url_producao='%1', conf_url_vexomatriz='%2'")
                         .arg(QString::fromStdString(servidor.endereco("/promo/PromoVexoWS")),
                              QString::fromStdString(servidor.endereco("/Vexo.WCF/Farma/VexoPromo.svc"))));
    TVexoPromoCTRL ctrl(1);
    ctrl.ServicoMatriz()->Chamar(
        "AceiteVexoPromo",
        "<request xmlns=\"http://schemas.datacontract.org/2004/07/Vexo.WCF.Farma\">"
        "<DataHora>2026-12-12T10:00:00</DataHora></request><xsd:token>tk</xsd:token>");
    const QString resposta = ctrl.ServicoLoja()->Chamar("consultarPromocoes", "<cnpjLoja>1</cnpjLoja>");
    EXPECT_TRUE(resposta.contains("SUCESSO"));
    const auto pedidos = servidor.pedidos();
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].caminho, "/Vexo.WCF/Farma/VexoPromo.svc");
    EXPECT_EQ(pedidos[0].acao, "\"http://tempuri.org/IVexoPromo/AceiteVexoPromo\"");
    EXPECT_EQ(pedidos[0].tipoConteudo, "text/xml");
    EXPECT_NE(pedidos[0].corpo.find("<xsd:DataHora>"), std::string::npos);
    EXPECT_NE(pedidos[0].corpo.find("<token>tk</token>"), std::string::npos);
    EXPECT_EQ(pedidos[1].caminho, "/promo/PromoVexoWS");
    EXPECT_EQ(pedidos[1].acao, "\"\"");
    EXPECT_EQ(pedidos[1].tipoConteudo, "text/xml; charset=utf-8");
    EXPECT_NE(pedidos[1].corpo.find("<consultarPromocoes xmlns=\"http://vorna.server.servico/\">"),
              std::string::npos);
    // A 500 status makes Chamar throw Exception instead of returning the body.
    servidor.responder(500, "<falha/>");
    EXPECT_THROW(ctrl.ServicoLoja()->Chamar("consultarPromocoes", "<cnpjLoja>1</cnpjLoja>"), Exception);
}

// With an empty address each factory falls back to its default endpoint, and the first argument
// chooses the WSDL form of the matrix address; a given address is used unchanged.
TEST_F(VexoPromoTeste, EnderecosPadraoDosServicos) {
    EXPECT_TRUE(GetPromoVexoWS(true, "")->Cliente().Endereco.endsWith(
        ":8080/vorna.server.webservice.promo/PromoVexoWS?wsdl"));
    EXPECT_TRUE(GetIVexoPromo(true, "")->Cliente().Endereco.endsWith(
        ":8100/Vexo.WCF/Farma/VexoPromo.svc?singlewsdl"));
    EXPECT_TRUE(GetIVexoPromo(false, "")->Cliente().Endereco.endsWith("/VexoPromo.svc"));
    EXPECT_EQ(GetPromoVexoWS(true, "http://x/ws")->Cliente().Endereco, "http://x/ws");
}

}  // namespace
