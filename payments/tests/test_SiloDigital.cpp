// The document silo's login from the branch's settings and the library prepared with it.
#include <gtest/gtest.h>

#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "framework/UtilCompactacao.h"
#include "payments/SiloDigitalCTRL.h"
#include "payments/tests/ParceirosTeste.h"

namespace {

using namespace parceirosteste;
using namespace PoliticaCaixas;

class SiloDigitalTeste : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"scfemp"});
        // The branch's CNPJ with punctuation. The library receives digits only, as in the expected
        // Create lines.
        mrqtest::execSql("insert into scfemp (scf_fg, scf_cnpj) values (1, '11.222.333/0001-81')");
        ParametrosHost::Definir(ParametroHost::UsuarioLogado, "DEMO");
        ParametrosHost::Definir(ParametroHost::FilialLogada, "1");
        instalarParceiro("QuorSiloDigitalp");
        LimparTranscricao();
    }
};

TEST_F(SiloDigitalTeste, LoginDaFilialEntregueABiblioteca) {
    const QString cnpj = "11222333000181";
    const struct {
        const char* nome;
        QStringList chaves;
        bool ativo;
        QString enviado;  // the library's log line, empty when it was not prepared
        // Expected message box text, empty when no box shows.
        QString caixa;
    } casos[] = {
        {"no settings", {}, false, "", ""},
        {"no password",
         {"USUARIO=silo1", "WSDL_PROD=http://silo.local/ws", "WSDL_HOMO=http://h"},
         true,
         "Create " + cnpj + "|silo1||http://silo.local/ws",
         ""},
        {"password of the silo's seed",
         {"USUARIO=silo1", "SENHA=" + Criptografa_String(true, "s3nha", kSementeSenhaSilo, true)},
         true,
         "Create " + cnpj + "|silo1|s3nha|",
         ""},
        {"password of another seed",
         {"SENHA=" + Criptografa_String(true, "s3nha", 47, true)},
         true,
         "Create " + cnpj + "|||",
         "Chave de descriptografia difere da chave de criptografica"},
        {"password that is no cipher text", {"USUARIO=silo1", "SENHA=senha aberta"}, false, "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Reinstalled for each case, so its log holds only this case's Create line.
        instalarParceiro("QuorSiloDigitalp");
        configurarSessao(1, "SILODIGITAL", c.chaves);
        // A USUARIO for branch 2 in the same session. No expected line carries "outra filial", so
        // only branch 1's keys are used.
        mrqtest::execSql(
            "insert into parkey (key_fg, key_usuario, key_session, key_key, key_valor_key) values (2, '', "
            "'SILODIGITAL', 'USUARIO', 'outra filial')");
        LimparTranscricao();
        // Only the key-mismatch case expects a box, and its queued answer closes it.
        if (!c.caixa.isEmpty()) Enfileirar(Resposta::Valor(""));
        TSiloDigitalCTRL silo(1);
        EXPECT_EQ(silo.Ativo(), c.ativo);
        EXPECT_EQ(logParceiro("QuorSiloDigitalp"),
                  c.enviado.isEmpty() ? QStringList{} : QStringList{c.enviado});
        if (c.caixa.isEmpty())
            EXPECT_TRUE(Transcricao().isEmpty());
        else
            EXPECT_EQ(Transcricao().value(0).caixa.texto, c.caixa);
    }
}

TEST_F(SiloDigitalTeste, BibliotecaAusenteEUmaFalha) {
    configurarSessao(1, "SILODIGITAL", {"USUARIO=silo1"});
    // With the library removed, the constructor throws instead of building a controller.
    QFile::remove(caminhoParceiro("QuorSiloDigitalp.so"));
    try {
        TSiloDigitalCTRL silo(1);
        FAIL() << "prepared without its library";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  "<TSiloDigitalCTRL.Create> Não foi possível carregar a biblioteca QuorSiloDigitalp.dll.");
    }
}

TEST(SiloDigital, PendenciaDaNFeLancada) {
    const struct {
        bool ativo;
        int operacao;
        bool nfe;
        int situacao;
        int pendencia;
    } casos[] = {
        {true, 0, true, 1, 3}, {true, 4, true, 1, 3}, {false, 0, true, 1, 0},
        {true, 1, true, 1, 0}, {true, 6, true, 1, 0}, {true, 0, false, 1, 0},
        {true, 0, true, 0, 0}, {true, 0, true, 2, 0}, {true, 4, true, -1, 0},
    };
    // Among these cases, Pendencia_NFe gives 3 only for an active silo, operation 0 or 4, an NF-e
    // and situation 1. Every other combination gives 0, including situation -1.
    for (const auto& c : casos)
        EXPECT_EQ(TSiloDigitalCTRL::Pendencia_NFe(c.ativo, c.operacao, c.nfe, c.situacao), c.pendencia)
            << c.ativo << " " << c.operacao << " " << c.nfe << " " << c.situacao;
}

}  // namespace
