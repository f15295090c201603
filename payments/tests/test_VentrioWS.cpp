// The price-list service's client against the loopback stand-in: what a request carries (only
// what was set, the two booleans always, the parameters in the operation's order) and how the
// answers read.
#include <gtest/gtest.h>

#include "payments/uClass_VentrioWS.h"
#include "platform/host/Exception.h"
#include "platform/services/promo/ServidorPromoVexo.h"
#include "testing/Moeda.h"

namespace {

using namespace VentrioWS;

// Wraps a result in the SOAP envelope and in the "<operation>Response" element of the service
// namespace, the shape from which the client reads each answer.
std::string envelope(const std::string& operacao, const std::string& resultado) {
    return "<?xml version=\"1.0\"?><S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>"
           "<ns2:" +
           operacao + "Response xmlns:ns2=\"http://vorna.server.servico.transmissao/\">" + resultado +
           "</ns2:" + operacao + "Response></S:Body></S:Envelope>";
}

// Each test gets its own server, and SetUp stops the test unless iniciar returns a positive value.
// ws() builds a new client pointed at the server's /transmissao path, and ultimoCorpo gives the
// body of the latest request the server received.
class VentrioWSTeste : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_GT(servidor.iniciar(), 0); }
    TransmissaoWS ws() { return TransmissaoWS(QString::fromStdString(servidor.endereco("/transmissao"))); }
    std::string ultimoCorpo() const { return servidor.pedidos().back().corpo; }
    // The five values go out in this order as idVentrio, idAssociado, idAssociacao and the two
    // CNPJ elements, as the string cinco below spells out.
    static TAssociado associado() { return {3, 41, 7, "11222333000181", "99888777000166"}; }
    mrqservices::ServidorPromoVexo servidor;
};

TEST_F(VentrioWSTeste, PedidoLevaSoOQueFoiDado) {
    // Canned answers are registered by operation, so one server serves all three calls.
    servidor.responderOperacao(
        "inserirProduto",
        envelope("inserirProduto", "<return><codigoDaMensagem>0</codigoDaMensagem></return>"));
    servidor.responderOperacao("consultarProtocoloTransmissao",
                               envelope("consultarProtocoloTransmissao", "<return/>"));
    servidor.responderOperacao("enviarDados", envelope("enviarDados", "<return/>"));
    TransmissaoWS t = ws();
    const std::string cinco =
        "<idVentrio xmlns=\"\">3</idVentrio><idAssociado xmlns=\"\">41</idAssociado><idAssociacao "
        "xmlns=\"\">7</idAssociacao><cnpjAssociado xmlns=\"\">11222333000181</cnpjAssociado><cnpjAssociacao "
        "xmlns=\"\">99888777000166</cnpjAssociacao>";

    // An empty registro yields an empty element, so unset optional fields are left out. The second
    // case sets three fields and an empty substance: only those appear, the substance still
    // carries principal=false because booleans are always written, and 12.5 goes out with four
    // decimals.
    const struct {
        const char* nome;
        produtoRegistro registro;
        std::string esperado;
    } casos[] = {
        {"nothing set", produtoRegistro{}, "<produtoRegistro xmlns=\"\"></produtoRegistro>"},
        {"a description and an empty substance",
         [] {
             produtoRegistro r;
             r.descricao = "DIPIRONA";
             r.listaSubstancias.emplace_back();
             r.precoVenda = C("12.5");
             return r;
         }(),
         "<produtoRegistro xmlns=\"\"><descricao xmlns=\"\">DIPIRONA</descricao><listaSubstancias "
         "xmlns=\"\"><principal xmlns=\"\">false</principal></listaSubstancias><precoVenda "
         "xmlns=\"\">12.5000</precoVenda></produtoRegistro>"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The "0" comes from the canned inserirProduto answer, so each call also reads its reply.
        EXPECT_EQ(t.inserirProduto(associado(), c.registro).codigoDaMensagem, "0");
        EXPECT_NE(ultimoCorpo().find("<inserirProduto xmlns=\"http://vorna.server.servico.transmissao/\">" +
                                     cinco + c.esperado + "</inserirProduto>"),
                  std::string::npos)
            << ultimoCorpo();
    }

    // Positional arguments land in the operation's order, with the protocol number between
    // idVentrio and idAssociado.
    t.consultarProtocoloTransmissao(3, 555, 41, 7, "A", "B");
    EXPECT_NE(ultimoCorpo().find("<idVentrio xmlns=\"\">3</idVentrio><numeroProtocolo "
                                 "xmlns=\"\">555</numeroProtocolo><idAssociado xmlns=\"\">41</idAssociado>"),
              std::string::npos);
    // The data bytes are sent base64 encoded ("x" becomes "eA==") and the enum is sent by its
    // name.
    t.enviarDados(associado(), QByteArray("x"), enumTipoTransmissao::CARGA_INICIAL);
    EXPECT_NE(ultimoCorpo().find(cinco + "<arquivoDeDados xmlns=\"\">eA==</arquivoDeDados><tipoCarga "
                                         "xmlns=\"\">CARGA_INICIAL</tipoCarga>"),
              std::string::npos);
    // The SOAP action header is an empty quoted string.
    EXPECT_EQ(servidor.pedidos().back().acao, "\"\"");
}

// Repeated elements become vectors (two PBMS, and two Produtos in the first), enum names map to
// enum values and decimal text to Currency. An absent element, like the second PBMS's name,
// becomes an empty optional.
TEST_F(VentrioWSTeste, RespostasLidasPorTipo) {
    servidor.responderOperacao(
        "consultaPbms",
        envelope(
            "consultaPbms",
            "<return><mensagem><tipoDaMensagem>1</tipoDaMensagem></mensagem>"
            "<PBMS><pbmId>5</pbmId><pbmNome>Programa A</pbmNome><pbmSituacao>LIBERADO</pbmSituacao>"
            "<Produtos><codigoBarrasPrincipal>789</codigoBarrasPrincipal><operacao>EXCLUIDO</operacao>"
            "<percentualDesconto>15</percentualDesconto></Produtos><Produtos><codigoBarras2>1</codigoBarras2>"
            "</Produtos></PBMS><PBMS><pbmId>6</pbmId></PBMS></return>"));
    servidor.responderOperacao(
        "consultarSituacaoAssociado",
        envelope("consultarSituacaoAssociado",
                 "<return><mensagens><mensagem>pendente de contrato</mensagem></mensagens>"
                 "<mensagens xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:nil=\"true\"/>"
                 "<situacao>PRE_CADASTRO</situacao></return>"));
    servidor.responderOperacao(
        "setarDadosCargaMovimentacao",
        envelope("setarDadosCargaMovimentacao",
                 "<return><contemDados>true</contemDados><resultado>SUCESSO</resultado>"
                 "<tipoMovimentacao>CARGAINICIAL</tipoMovimentacao></return>"));
    TransmissaoWS t = ws();
    const pbmTransmissaoCG pbms = t.consultaPbms(associado());
    EXPECT_EQ(pbms.mensagem->tipoDaMensagem, 1);
    ASSERT_EQ(pbms.PBMS.size(), 2u);
    EXPECT_EQ(pbms.PBMS[0].pbmSituacao, enumSituacaoPBM::LIBERADO);
    ASSERT_EQ(pbms.PBMS[0].Produtos.size(), 2u);
    EXPECT_EQ(pbms.PBMS[0].Produtos[0].operacao, enumPbmProdutosAlterados::EXCLUIDO);
    EXPECT_EQ(pbms.PBMS[0].Produtos[0].percentualDesconto, C("15"));
    EXPECT_EQ(pbms.PBMS[0].Produtos[1].codigoBarras2, "1");
    EXPECT_FALSE(pbms.PBMS[1].pbmNome.has_value());

    const consultarSituacaoAssociadoCG situacao = t.consultarSituacaoAssociado(associado());
    ASSERT_EQ(situacao.mensagens.size(), 1u) << "a nil item is no message";
    EXPECT_EQ(situacao.mensagens[0].mensagem, "pendente de contrato");
    EXPECT_EQ(situacao.situacao, enumSituacao::PRE_CADASTRO);

    const retornoSetarDadosCargaMovimentacao carga = t.setarDadosCargaMovimentacao(associado(), "K");
    EXPECT_EQ(carga.contemDados, true);
    EXPECT_EQ(carga.resultado, enumResultadoTransmissao::SUCESSO);
    EXPECT_EQ(carga.tipoMovimentacao, enumTipoMovimentacaoTransmissao::CARGAINICIAL);

    // healthCheck reads "true" and "false" as booleans and throws Exception for any other text,
    // rather than answering false.
    const struct {
        const char* resposta;
        bool ok;
        bool vivo;
    } saude[] = {{"true", true, true}, {"false", true, false}, {"talvez", false, false}};
    // Each round registers a new healthCheck answer and reuses the same client.
    for (const auto& s : saude) {
        servidor.responderOperacao(
            "healthCheck", envelope("healthCheck", std::string("<return>") + s.resposta + "</return>"));
        if (s.ok)
            EXPECT_EQ(t.healthCheck(), s.vivo) << s.resposta;
        else
            EXPECT_THROW(t.healthCheck(), Exception) << s.resposta;
    }
}

}  // namespace
