// The item limit of a printed model-1 note: which notes have none, the structure of the CFOP before
// the operation's, the general row that names the maximum, and the messages of a branch that has
// neither a form printer nor a structure.
#include <gtest/gtest.h>

#include "framework/ParametrosHost.h"
#include "testing/Printers.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/EstruturaImpressaoM1.h"

namespace {

namespace E = EstruturaImpressaoM1;

// Each test starts from parcfg1 emptied and reloaded by SetUp, so the two branches' structures are
// the same in every test and nothing one test writes reaches the next.
class EstruturaImpressao : public ::testing::Test {
protected:
    static void SetUpTestSuite() { mrqtest::useDatabase(); }
    void SetUp() override {
        ParametrosHost::Definir(ParametroHost::UsuarioLogado, "DEMO");
        mrqtest::clearTables({"parcfg1"});
        // Branch 1: a form of 20 items for CFOP 5152, 30 for transfers and 12 for losses, whose
        // field rows come before their general row; branch 2 has the CFOP's structure only.
        mrqtest::execSql(
            "insert into parcfg1 (cfg_fg, cfg_programa, cfg_sequencia, cfg_opcao) values"
            " (1, 'KEL620.M1.5152', 1, '1|2|10|0|0|NOME|X|0|'), (1, 'KEL620.M1.5152', 2, 'C|20|0|66|0|'),"
            " (1, 'KEL620.TRANSFERE', 1, 'C|30|1|66|0|'), (1, 'KEL620.PERDAS', 1, 'C|12|0|66|0|'),"
            " (1, 'KEL620.M1.5949', 1, '3|4|5|0|0|CAMPO|Y|0|'), (2, 'KEL620.M1.5152', 1, 'C|8|0|66|0|')");
    }
    // Builds a zero-initialised module record with only the user and the branch set; the branch
    // chooses whose parcfg1 rows count, so branch 2 yields its own 8 for CFOP 5152 instead of
    // branch 1's 20.
    static TReg_ParametrosModulo parametros(int filial) {
        TReg_ParametrosModulo p{};
        p.usuario.set("DEMO");
        p.filial = filial;
        return p;
    }
};

TEST_F(EstruturaImpressao, LimitePorTipoCFOPEOperacao) {
    const QString semEstrutura =
        "Não foi encontrada configuração de estrutura para a impressão da nota fiscal.\r\rPara resolver, "
        "acesse o programa \"KEL620-Gerador de Estruturas de Nota Fiscal\" e configure uma estrutura para o "
        "CFOP de lançamento (5910)";
    // Note kinds 1 and 2 expect -1 (no limit); kind 0 is looked up by CFOP, and a message is
    // expected only where no structure is found.
    const struct {
        const char* nome;
        int tipo, cfop;
        bool manuscrita;
        int impressora, operacao, filial;
        int limite;
        QString mensagem;
    } casos[] = {
        {"D1 has no limit", 1, 5152, false, 1, 0, 1, -1, ""},
        {"NF-e has no limit", 2, 5152, false, 1, 0, 1, -1, ""},
        {"no CFOP chosen", 0, 0, false, 1, 0, 1, -1, ""},
        {"hand-written series", 0, 5152, true, 0, 0, 1, -1, ""},
        {"the CFOP's structure", 0, 5152, false, 1, 0, 1, 20, ""},
        {"the logged branch's structure", 0, 5152, false, 1, 0, 2, 8, ""},
        {"transfer falls back to its structure", 0, 5910, false, 1, 0, 1, 30, ""},
        {"fixed-asset transfer too", 0, 5910, false, 1, 4, 1, 30, ""},
        {"losses fall back to theirs", 0, 5910, false, 1, 2, 1, 12, ""},
        {"other operations have no fallback", 0, 5910, false, 1, 1, 1, 0, semEstrutura},
        {"a structure without a general row names no maximum", 0, 5949, false, 1, 1, 1, 0, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        E::TEntradaLimite e;
        e.TipoNota = c.tipo;
        e.CFOP = c.cfop;
        e.SerieManuscrita = c.manuscrita;
        e.ImpressoraFormulario = c.impressora;
        e.Operacao = c.operacao;
        // Starts at 99, a value no case expects, so every case proves the function wrote the limit
        // itself.
        int limite = 99;
        // Example: CFOP 5910 has no row of its own, so operation 2 falls back to KEL620.PERDAS,
        // 'C|12|0|66|0|', giving 12; operation 1 has no fallback and gets the message with 0. For
        // 5949 only a field row exists, so there is no maximum and the limit is 0 with no message.
        EXPECT_EQ(E::Get_QtdeProdutos_EstruturaM1_Suports(e, parametros(c.filial), limite), c.mensagem);
        EXPECT_EQ(limite, c.limite);
    }
}

// No form printer and no hand-written series: the message comes, and the limit is 0 even though
// branch 1 has a structure of 20 for CFOP 5152.
TEST_F(EstruturaImpressao, SemImpressoraDeFormulario) {
    E::TEntradaLimite e;
    e.TipoNota = 0;
    e.CFOP = 5152;
    e.ImpressoraFormulario = 0;
    // Starts at -1, the no-limit value, so the expected 0 shows the limit was overwritten.
    int limite = -1;
    const QString mensagem = E::Get_QtdeProdutos_EstruturaM1_Suports(e, parametros(1), limite);
    EXPECT_TRUE(
        mensagem.startsWith("Impressora Nota Fiscal formulário não configurada e sem parametrização de "
                            "série para lançamento de Nota Fiscal manuscrita (Modelo 01 ou 1B)."))
        << mensagem.toStdString();
    EXPECT_TRUE(mensagem.endsWith("configure uma série para lançamento das notas fiscais"))
        << mensagem.toStdString();
    EXPECT_EQ(limite, 0);
}

}  // namespace
