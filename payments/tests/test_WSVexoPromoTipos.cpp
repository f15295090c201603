// The typed operations of the promotion services against their loopback stand-in: the requests
// as the services take them (unqualified parameters of the store service, the head office's data
// contracts) and the answers read into their classes, misspelled element names included.
#include <gtest/gtest.h>

#include <QTimeZone>

#include "payments/WSVexoPromoTipos.h"
#include "platform/host/Exception.h"
#include "platform/services/promo/ServidorPromoVexo.h"
#include "testing/Moeda.h"

namespace {

using namespace PromoVexoWS;

// Wraps a body fragment in a SOAP 1.1 envelope, so each canned answer reaches the client as a
// whole document. The "not XML" case below is the one body that is sent without it.
std::string envelope(const std::string& corpo) {
    return "<?xml version=\"1.0\"?><S:Envelope "
           "xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>" +
           corpo + "</S:Body></S:Envelope>";
}

// One promotion of each kind; the pack promotion is sent under both list names.
const std::string kPromocoes =
    "<tipoRetorno>SUCESSO</tipoRetorno><codigoMensagem>0</codigoMensagem>"
    "<promocoesDescontoPreco><id>9000000001</id><nome>Leve mais</nome>"
    "<descricao xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:nil=\"true\"/>"
    "<dataInicial>2026-12-01T00:00:00-03:00</dataInicial><situacao>LIBERADA</situacao>"
    "<condicao><quantidade>2</quantidade><produtos><codigoBarra>789100</codigoBarra><nome>DIPIRONA</nome>"
    "</produtos><produtos><codigoBarra>789200</codigoBarra></produtos></condicao>"
    "<beneficio><tipoDescontoAplicado>PERCENTUAL</tipoDescontoAplicado><valorDesconto>12.5</valorDesconto>"
    "<valorReembolso>0.3333</valorReembolso></beneficio><respostaLoja>ACEITO</respostaLoja>"
    "</promocoesDescontoPreco>"
    "<promocoesLevePague><id>7</id><condicao><quantidadeLevar>3</quantidadeLevar></condicao>"
    "<beneficio><quantidadePagar>2</quantidadePagar></beneficio></promocoesLevePague>"
    "<promocoesPackVirtual><id>8</id></promocoesPackVirtual>"
    "<promocoesPackViertual><id>9</id><beneficio><valorAgora>10</valorAgora><produtos><nome>KIT</nome>"
    "</produtos></beneficio></promocoesPackViertual>";

class WSVexoPromoTiposTeste : public ::testing::Test {
protected:
    // Every test needs the loopback server running. A result of zero or less stops the test before
    // any call is made.
    void SetUp() override { ASSERT_GT(servidor.iniciar(), 0); }
    // Each call builds a new client aimed at the loopback server's /promo/PromoVexoWS path, so
    // clients share nothing but the server.
    TPromoVexoWS loja() {
        return TPromoVexoWS(
            GetPromoVexoWS(false, QString::fromStdString(servidor.endereco("/promo/PromoVexoWS"))));
    }
    // The fixture is rebuilt for each test, so each test starts with no canned answers and no
    // recorded requests.
    mrqservices::ServidorPromoVexo servidor;
};

TEST_F(WSVexoPromoTiposTeste, PromocoesDaLojaLidasPorTipo) {
    // Both operations get the same kPromocoes body. consultarPromocoes reads the correctly spelled
    // pack list (id 8), while recusarPromocao reads the misspelled one (id 9).
    servidor.responderOperacao(
        "consultarPromocoes",
        envelope("<ns2:consultarPromocoesResponse xmlns:ns2=\"http://vorna.server.servico/\"><return>" +
                 kPromocoes + "</return></ns2:consultarPromocoesResponse>"));
    servidor.responderOperacao(
        "recusarPromocao",
        envelope("<ns2:recusarPromocaoResponse xmlns:ns2=\"http://vorna.server.servico/\"><return>" +
                 kPromocoes + "</return></ns2:recusarPromocaoResponse>"));
    TPromoVexoWS ws = loja();
    // The ampersand in the key lets the request check below show that it is escaped as &amp;.
    const retornoConsultarPromocoesTO r = ws.consultarPromocoes("11222333000181", "K&1");
    EXPECT_EQ(r.tipoRetorno, eTipoRetornoTO::SUCESSO);
    EXPECT_EQ(r.codigoMensagem, "0");
    EXPECT_FALSE(r.mensagem.has_value());
    ASSERT_EQ(r.promocoesDescontoPreco.size(), 1u);
    const promocaoDescontoPrecoTO& d = r.promocoesDescontoPreco[0];
    // 9000000001 is above the 32-bit limit of 2147483647, so the id must be read as a 64-bit
    // value.
    EXPECT_EQ(d.id, 9000000001LL) << "a long";
    EXPECT_FALSE(d.descricao.has_value()) << "nil";
    // The answer's midnight at -03:00 is 03:00 UTC. Comparing in UTC shows the offset was kept
    // rather than dropped.
    EXPECT_EQ(d.dataInicial->toUTC(), QDateTime(QDate(2026, 12, 1), QTime(3, 0), QTimeZone::utc()));
    EXPECT_EQ(d.situacao, eSituacaoPromocaoTO::LIBERADA);
    ASSERT_EQ(d.condicao->produtos.size(), 2u);
    EXPECT_EQ(d.condicao->quantidade, 2);
    EXPECT_EQ(d.condicao->produtos[1].codigoBarra, "789200");
    // The second product has no nome element, so the optional stays empty instead of holding an
    // empty string.
    EXPECT_FALSE(d.condicao->produtos[1].nome.has_value());
    EXPECT_EQ(d.beneficio->tipoDescontoAplicado, eTipoDescontoAplicado::PERCENTUAL);
    EXPECT_EQ(d.beneficio->valorDesconto, C("12.5"));
    // The answer gives four decimals, so this compares the full 0.3333.
    EXPECT_EQ(d.beneficio->valorReembolso, C("0.3333"));
    EXPECT_EQ(d.respostaLoja, eSituacaoLojaParticipante::ACEITO);
    ASSERT_EQ(r.promocoesLevePague.size(), 1u);
    EXPECT_EQ(r.promocoesLevePague[0].condicao->quantidade, 3) << "read from quantidadeLevar";
    EXPECT_EQ(r.promocoesLevePague[0].beneficio->quantidadePagar, 2);
    ASSERT_EQ(r.promocoesPackVirtual.size(), 1u);
    // The answer also holds promocoesPackViertual with id 9, yet only one entry is read. This
    // operation takes only the correctly spelled list.
    EXPECT_EQ(r.promocoesPackVirtual[0].id, 8);

    // The refusal's answer names its pack list with the service's misspelling.
    const retornoRecusarPromocaoTO recusa = ws.recusarPromocao("11222333000181", "K", 9, "sem estoque");
    ASSERT_EQ(recusa.promocoesPackVirtual.size(), 1u);
    EXPECT_EQ(recusa.promocoesPackVirtual[0].id, 9);
    EXPECT_EQ(recusa.promocoesPackVirtual[0].beneficio->valorAgora, C("10"));
    EXPECT_EQ(recusa.promocoesPackVirtual[0].beneficio->produtos.at(0).nome, "KIT");

    // Requests are recorded in the order they arrive, one for each call made above.
    const auto pedidos = servidor.pedidos();
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].operacao, "consultarPromocoes");
    // The operation element is in the service namespace, and each parameter resets to no namespace
    // with xmlns="". Matching the exact substring also fixes the order of the parameters.
    EXPECT_NE(pedidos[0].corpo.find("<consultarPromocoes xmlns=\"http://vorna.server.servico/\"><cnpjLoja "
                                    "xmlns=\"\">11222333000181</cnpjLoja><chave xmlns=\"\">K&amp;1</chave>"
                                    "</consultarPromocoes>"),
              std::string::npos)
        << pedidos[0].corpo;
    // Only the tail is matched: idPromocao and then observacoes, right before the closing tag, so
    // they are the last two parameters.
    EXPECT_NE(pedidos[1].corpo.find("<idPromocao xmlns=\"\">9</idPromocao><observacoes xmlns=\"\">sem "
                                    "estoque</observacoes></recusarPromocao>"),
              std::string::npos)
        << pedidos[1].corpo;
}

TEST_F(WSVexoPromoTiposTeste, MovimentosEProtocolo) {
    // The response wrapper uses an arbitrary urn:x namespace and prefix, so reading the return
    // does not depend on the wrapper's namespace.
    servidor.responderOperacao(
        "enviarMovimentosPromocoes",
        envelope("<r:enviarMovimentosPromocoesResponse xmlns:r=\"urn:x\"><return>"
                 "<tipoRetorno>SUCESSO</tipoRetorno><numerProtocolo>4412</numerProtocolo>"
                 "</return></r:enviarMovimentosPromocoesResponse>"));
    // The second erros entry has no erro element; the test checks only its linha.
    servidor.responderOperacao(
        "consultarProtocolo",
        envelope("<r:consultarProtocoloResponse xmlns:r=\"urn:x\"><return>"
                 "<tipoRetorno>FALHA</tipoRetorno><situacao>PROCESSADA_ERRO</situacao>"
                 "<erros><linha>3</linha><erro>EAN inválido</erro></erros>"
                 "<erros><linha>9</linha></erros></return></r:consultarProtocoloResponse>"));
    TPromoVexoWS ws = loja();
    // The time is in UTC, so dataMovimento goes out with a +00:00 offset, as checked below.
    const QDateTime movimento(QDate(2026, 12, 12), QTime(10, 0), QTimeZone::utc());
    // The file bytes travel as base64 text in the arquivo parameter, as checked at the end of this
    // test.
    EXPECT_EQ(ws.enviarMovimentosPromocoes("1", "K", movimento, QByteArray("linha1\nlinha2")).numerProtocolo,
              4412);
    const retornoConsultarProtocoloTO p = ws.consultarProtocolo("1", "K", 4412);
    EXPECT_EQ(p.tipoRetorno, eTipoRetornoTO::FALHA);
    EXPECT_EQ(p.situacao, eSituacaoProtocoloTO::PROCESSADA_ERRO);
    ASSERT_EQ(p.erros.size(), 2u);
    EXPECT_EQ(p.erros[0].erro, "EAN inválido");
    EXPECT_EQ(p.erros[1].linha, 9);
    // at(0) is the enviarMovimentosPromocoes request, because it was sent first.
    const std::string envio = servidor.pedidos().at(0).corpo;
    EXPECT_NE(envio.find("<dataMovimento xmlns=\"\">2026-12-12T10:00:00+00:00</dataMovimento>"),
              std::string::npos)
        << envio;
    EXPECT_NE(envio.find("<arquivo xmlns=\"\">bGluaGExCmxpbmhhMg==</arquivo>"), std::string::npos) << envio;
}

TEST_F(WSVexoPromoTiposTeste, RespostasQueNaoSeLeem) {
    // Each case gives the HTTP status and body to serve for any operation, and the text the thrown
    // Exception's message must start with.
    const struct {
        const char* nome;
        int status;
        std::string corpo;
        QString mensagem;
    } casos[] = {
        {"fault", 200,
         envelope(
             "<S:Fault><faultcode>S:Server</faultcode><faultstring>Chave inválida</faultstring></S:Fault>"),
         "O serviço recusou a chamada: Chave inválida"},
        {"unknown enumeration value", 200,
         envelope("<r xmlns=\"urn:x\"><return><tipoRetorno>TALVEZ</tipoRetorno></return></r>"),
         "Valor inválido no elemento tipoRetorno da resposta: \"TALVEZ\""},
        {"no result", 200, envelope("<r/>"), "Resposta do serviço sem resultado."},
        {"not XML", 200, "sem xml", "Resposta do serviço não é um documento XML."},
        {"HTTP error", 500, envelope("<S:Fault/>"),
         "Erro na chamada aceitarPromocao do serviço de promoções"},
    };
    TPromoVexoWS ws = loja();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // One answer for whatever operation is called, replacing the previous case's answer.
        servidor.responder(c.status, c.corpo);
        try {
            // If the call returns instead of throwing, ADD_FAILURE records it and the loop goes on
            // to the next case. startsWith leaves room for any text after the expected message.
            ws.aceitarPromocao("1", "K", 5, "");
            ADD_FAILURE() << "read";
        } catch (const Exception& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(c.mensagem)) << e.what();
        }
    }
}

TEST_F(WSVexoPromoTiposTeste, MatrizRecebeContratosDeDados) {
    servidor.responderOperacao(
        "AceiteVexoPromo",
        envelope("<AceiteVexoPromoResponse xmlns=\"http://tempuri.org/\"><AceiteVexoPromoResult "
                 "xmlns:a=\"http://schemas.datacontract.org/2004/07/Vexo.WCF.Farma\"><a:ErrorMessage/>"
                 "<a:Status>OK</a:Status></AceiteVexoPromoResult></AceiteVexoPromoResponse>"));
    servidor.responderOperacao(
        "BuscaDadosContato",
        envelope(
            "<BuscaDadosContatoResponse xmlns=\"http://tempuri.org/\"><BuscaDadosContatoResult "
            "xmlns:a=\"urn:farma\"><a:EmailContato>c@loja</a:EmailContato><a:TipoRetorno>2</a:TipoRetorno>"
            "<a:UsuarioMaster>true</a:UsuarioMaster></BuscaDadosContatoResult></BuscaDadosContatoResponse>"));
    // The head office client is reached on its own path, and its operations take data contracts
    // instead of plain parameters.
    IVexoPromoWCF::TIVexoPromo matriz(
        GetIVexoPromo(false, QString::fromStdString(servidor.endereco("/Vexo.WCF/Farma/VexoPromo.svc"))));
    IVexoPromoWCF::DadosAceite aceite;
    aceite.CNPJ = "11222333000181";
    // The angle brackets show in the request check that the contract's text is escaped as &lt; and
    // &gt;.
    aceite.Usuario = "loja<1>";
    // This time is built without a zone, so DataHora is written without an offset. The UTC time in
    // the test above is written with one.
    aceite.DataHora = QDateTime(QDate(2026, 12, 12), QTime(10, 0));
    EXPECT_EQ(matriz.AceiteVexoPromo(aceite, "tk").Status, "OK");
    // The answer's prefix a is bound to urn:farma, not the contract namespace of the first answer.
    // The fields are still read.
    const IVexoPromoWCF::ResponseContatoVexoPromo contato = matriz.BuscaDadosContato("1", "2", "u", "tk");
    EXPECT_EQ(contato.EmailContato, "c@loja");
    // TipoRetorno comes back as the integer 2, and UsuarioMaster as a bool from the text "true".
    EXPECT_EQ(contato.TipoRetorno, 2);
    EXPECT_EQ(contato.UsuarioMaster, true);

    const auto pedidos = servidor.pedidos();
    ASSERT_EQ(pedidos.size(), 2u);
    // The SOAP action is recorded with its quotes, built from the tempuri namespace, the interface
    // name and the operation.
    EXPECT_EQ(pedidos[0].acao, "\"http://tempuri.org/IVexoPromo/AceiteVexoPromo\"");
    // The contract sits in request under prefix a and the data-contract namespace. token stays in
    // the default tempuri namespace, after request.
    EXPECT_NE(pedidos[0].corpo.find("<AceiteVexoPromo xmlns=\"http://tempuri.org/\"><request "
                                    "xmlns:a=\"http://schemas.datacontract.org/2004/07/Vexo.WCF.Farma\">"
                                    "<a:CNPJ>11222333000181</a:CNPJ><a:Usuario>loja&lt;1&gt;</a:Usuario>"
                                    "<a:DataHora>2026-12-12T10:00:00</a:DataHora></request><token>tk</token>"
                                    "</AceiteVexoPromo>"),
              std::string::npos)
        << pedidos[0].corpo;
    // BuscaDadosContato takes plain parameters, in the order CPF, CNPJ, UsuarioSistema, token,
    // with no contract prefix.
    EXPECT_NE(pedidos[1].corpo.find(
                  "<CPF>1</CPF><CNPJ>2</CNPJ><UsuarioSistema>u</UsuarioSistema><token>tk</token>"),
              std::string::npos);
}

}  // namespace
