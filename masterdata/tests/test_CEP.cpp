// Postal-code lookup against the stand-in of the web service: found (upper-casing rules), not
// found, a code the service refuses, a malformed answer and an answer that comes too late.

#include <gtest/gtest.h>

#include "framework/PoliticaCaixas.h"
#include "masterdata/uAPIviacep.h"
#include "platform/services/cep/ServidorCEP.h"

using namespace PoliticaCaixas;

namespace {

class CEP : public ::testing::Test {
protected:
    void SetUp() override {
        // The test stops at once if starting the server does not return a positive value.
        ASSERT_GT(servidor.iniciar(), 0);
        // The first address has an empty second field and a lower-case state. The second has
        // "rua", which the tests expect in front of the street name.
        servidor.cadastrar("01001000", {"Praça da Sé", "", "Sé", "São Paulo", "sp"});
        servidor.cadastrar("13015000", {"Barão de Jaguara", "rua", "Centro", "Campinas", "SP"});
        // The time-out case sets a delay of 1500, beyond this 500, and expects the time-out
        // message.
        TAPIViacep::Configurar(QString::fromStdString(servidor.endereco()), 500);
        SetModo(Modo::Roteirizado);
        LimparRoteiro();
        LimparTranscricao();
    }
    // Text of the last box shown, or an empty string when none was shown.
    QString ultimaMensagem() const {
        const auto t = Transcricao();
        return t.isEmpty() ? QString() : t.last().caixa.texto;
    }
    mrqservices::ServidorCEP servidor;
};

}  // namespace

TEST_F(CEP, FoundWithTheUpperCasingRules) {
    TAPIViacep api;
    // Before any lookup the status is 0; a found code gives 200.
    EXPECT_EQ(api.Get_Status(), 0);
    api.BuscarPorCEP("01001000");
    ASSERT_EQ(api.Get_Status(), 200);
    // The code comes back with its hyphen, district and city fully upper-cased, and the lower-case
    // sp becomes SP.
    EXPECT_EQ(api.Get_CEP(), "01001-000");
    EXPECT_EQ(api.Get_Logradouro(), " PRAçA DA Sé");  // the street keeps its accented letters
    EXPECT_EQ(api.Get_Bairro(), "SÉ");
    EXPECT_EQ(api.Get_Cidade(), "SÃO PAULO");
    EXPECT_EQ(api.Get_UF(), "SP");
    api.BuscarPorCEP("13015000");
    EXPECT_EQ(api.Get_Logradouro(), "RUA BARãO DE JAGUARA");
    EXPECT_TRUE(Transcricao().isEmpty());
}

TEST_F(CEP, NotFoundKeepsTheLastAddress) {
    TAPIViacep api;
    api.BuscarPorCEP("13015000");
    // An unknown code sets status 400 but leaves the earlier address in place, and shows no box.
    api.BuscarPorCEP("99999999");
    EXPECT_EQ(api.Get_Status(), 400);
    EXPECT_EQ(api.Get_Cidade(), "CAMPINAS");
    EXPECT_TRUE(Transcricao().isEmpty());
}

TEST_F(CEP, FailuresAreShownAndLeaveTheResultAsItWas) {
    struct Caso {
        const char* nome;
        std::function<void()> preparar;
        QString cep;
        QString inicioMensagem;
    } casos[] = {
        {"refused code", [] {}, "1234", "Erro na consulta do CEP 1234: "},
        {"malformed", [this] { servidor.corpoMalformado("<html>manutenção</html>"); }, "01001000",
         "Resposta inválida do serviço de CEP para o CEP 01001000"},
        {"time-out",
         [this] {
             // An empty body is sent after a delay of 1500, beyond the configured 500, so the
             // lookup ends by time-out.
             servidor.corpoMalformado("");
             servidor.atraso(1500);
         },
         "01001000", "Tempo esgotado na consulta do CEP 01001000"},
    };
    TAPIViacep api;
    // A good lookup comes first, so each failure can be shown to leave status 200 and CAMPINAS as
    // they were.
    api.BuscarPorCEP("13015000");
    for (const auto& c : casos) {
        c.preparar();
        // Each failure shows a box, and the queued answer closes it.
        Enfileirar(Resposta::Valor(""));
        api.BuscarPorCEP(c.cep);
        EXPECT_TRUE(ultimaMensagem().startsWith(c.inicioMensagem))
            << c.nome << ": " << ultimaMensagem().toStdString();
        EXPECT_EQ(api.Get_Status(), 200) << c.nome;
        EXPECT_EQ(api.Get_Cidade(), "CAMPINAS") << c.nome;
    }
    servidor.atraso(0);
}
