// The working environment of each configured environment in a normal and in a homologation
// database, the homologation mark itself, and the guard that blocks a branch whose NF-e, NFC-e or
// PAF configuration works in production inside a homologation database.

#include <gtest/gtest.h>

#include "fiscal/SegredosFiscais.h"
#include "fiscal/uClass_AmbienteSEFAZ.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

class AmbienteSEFAZ : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"parkey", "parnfe", "parnfce", "paffisco_config", "scfemp"});
        mrqtest::execSql("insert into scfemp (scf_fg, scf_cliente) values (7, 4321)");
    }
    static void marcarHomologacao(const char* usuario = "HOMOLOGACAOSEFAZNFE",
                                  const char* sessao = "HOMOLOGACAOSEFAZNFE") {
        mrqtest::execSql(
            QStringLiteral("insert into parkey values (0, '%1', '%2', 'HOMOLOGACAOSEFAZNFE', null)")
                .arg(usuario, sessao));
    }
};

TEST_F(AmbienteSEFAZ, AmbienteDeTrabalhoPorConfiguracaoEBanco) {
    const struct {
        int configurado;
        const char* permissao;
        bool bancoHomologacao;
        int esperado;
    } casos[] = {
        {0, "", false, 2},     {0, "", true, 3},      {1, "", false, 1},     {1, "", true, 2},
        {7, "", false, 0},     {7, "", true, 0},  // the permission text decides without asking the database
        {0, "TRUE", false, 3}, {1, "TRUE", false, 2}, {0, "FALSE", true, 2}, {1, "true", true, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.configurado << " '" << c.permissao << "' "
                                        << (c.bancoHomologacao ? "homologation" : "normal"));
        mrqtest::clearTables({"parkey"});
        if (c.bancoHomologacao) marcarHomologacao();
        TClass_AmbienteSEFAZ ambiente(2);
        EXPECT_EQ(ambiente.Get_AmbienteTrabalho(c.configurado, QString::fromLatin1(c.permissao)), c.esperado);
    }
    mrqtest::clearTables({"parkey"});
    TClass_AmbienteSEFAZ ambiente(2);
    EXPECT_EQ(ambiente.Get_AmbienteTrabalhoPAF(1, "TRUE"), 2);
    EXPECT_EQ(ambiente.Get_AmbienteTrabalhoPAF(0, "TRUE"), 3);
    EXPECT_EQ(ambiente.Get_AmbienteTrabalhoPAF(5, ""), 2);
}

// Only a row whose user, session and key all read the mark makes a homologation database.
TEST_F(AmbienteSEFAZ, MarcaDeHomologacao) {
    EXPECT_FALSE(TClass_AmbienteSEFAZ::isSessaoHomologacao(3));
    marcarHomologacao("DEMO");
    marcarHomologacao("HOMOLOGACAOSEFAZNFE", "OUTRA");
    EXPECT_FALSE(TClass_AmbienteSEFAZ::isSessaoHomologacao(3));
    marcarHomologacao();
    EXPECT_TRUE(TClass_AmbienteSEFAZ::isSessaoHomologacao(3));
    EXPECT_TRUE(TClass_AmbienteSEFAZ(3).SessaoHomologacao());
}

TEST_F(AmbienteSEFAZ, BloqueioDaProducaoNumBancoDeHomologacao) {
    const QString nfceProducao = CriptografarAmbienteNFCe(0, "4321");
    const struct {
        const char* nome;
        bool bancoHomologacao;
        const char* nfe;  // nfe_ambiente, or null for no row
        QString nfce;     // stored nfce_ambiente, or "-" for no row
        const char* paf;  // paf_ambiente, or null for no row
        bool esperado;
    } casos[] = {
        {"normal database, production everywhere", false, "0", nfceProducao, "0", false},
        {"no configuration at all", true, nullptr, "-", nullptr, false},
        {"NF-e in homologation", true, "1", "-", nullptr, false},
        {"NF-e in production", true, "0", "-", nullptr, true},
        {"NF-e in an unknown environment", true, "7", "-", nullptr, true},
        {"NF-e in homologation but PAF in production", true, "1", "-", "0", true},
        {"PAF in homologation", true, nullptr, "-", "1", false},
        {"NFC-e in production", true, nullptr, nfceProducao, nullptr, true},
        {"NFC-e in homologation", true, "1", CriptografarAmbienteNFCe(1, "4321"), "1", false},
        // Granted to another customer code the stored value reads as homologation.
        {"NFC-e of another customer", true, nullptr, CriptografarAmbienteNFCe(0, "999"), nullptr, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        mrqtest::clearTables({"parkey", "parnfe", "parnfce", "paffisco_config"});
        if (c.bancoHomologacao) marcarHomologacao();
        if (c.nfe)
            mrqtest::execSql(
                QStringLiteral("insert into parnfe (nfe_fg, nfe_ambiente) values (7, %1)").arg(c.nfe));
        if (c.nfce != "-")
            mrqtest::execSql(
                QStringLiteral("insert into parnfce (nfce_fg, nfce_ambiente) values (7, '%1')").arg(c.nfce));
        if (c.paf)
            mrqtest::execSql(
                QStringLiteral("insert into paffisco_config (paf_fg, paf_ambiente) values (7, %1)")
                    .arg(c.paf));
        EXPECT_EQ(TClass_AmbienteSEFAZ(2).AmbienteSEFAZBloqueado(7), c.esperado);
        EXPECT_FALSE(TClass_AmbienteSEFAZ(2).AmbienteSEFAZBloqueado(8))
            << "another branch has no configuration";
    }
}

// A server error while the mark is read is no answer: neither "a normal database" for the mark,
// nor "not blocked" for the guard, nor a production working environment for a configuration.
// Whatever the database holds, the read's failure reaches the caller.
TEST_F(AmbienteSEFAZ, MarcaIlegivelRecusa) {
    mrqtest::execSql("insert into parnfe (nfe_fg, nfe_ambiente) values (7, 0)");
    for (const bool bancoHomologacao : {true, false}) {
        SCOPED_TRACE(bancoHomologacao ? "homologation database" : "normal database");
        mrqtest::clearTables({"parkey"});
        if (bancoHomologacao) marcarHomologacao();
        const auto falhaNaLeitura = [](const std::function<void()>& chamada) {
            Host_FalharComando(1);
            bool falhou = false;
            try {
                chamada();
            } catch (const std::exception& e) {
                falhou = true;
                EXPECT_TRUE(QString::fromUtf8(e.what()).contains("isSessaoHomologacao")) << e.what();
            }
            Host_FalharComando(0);
            return falhou;
        };
        EXPECT_TRUE(falhaNaLeitura([] { TClass_AmbienteSEFAZ::isSessaoHomologacao(3); }));
        bool bloqueado = false;
        EXPECT_TRUE(falhaNaLeitura([&] { bloqueado = TClass_AmbienteSEFAZ(2).AmbienteSEFAZBloqueado(7); }))
            << "answered " << bloqueado;
        int ambiente = -1;
        EXPECT_TRUE(falhaNaLeitura([&] { ambiente = TClass_AmbienteSEFAZ(2).Get_AmbienteTrabalho(0, ""); }))
            << "answered " << ambiente;
        // Read again, the mark answers as before.
        EXPECT_EQ(TClass_AmbienteSEFAZ::isSessaoHomologacao(3), bancoHomologacao);
        EXPECT_EQ(TClass_AmbienteSEFAZ(2).AmbienteSEFAZBloqueado(7), bancoHomologacao);
    }
}

}  // namespace
