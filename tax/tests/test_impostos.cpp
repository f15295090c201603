// The ICMS code table on the real server: one code read with its remembered last read, inactive
// codes, the missing-code and right messages, an index out of range; the filter clauses of a list
// load and the codes each filter brings back, the placeholders of an empty table.
#include <gtest/gtest.h>

#include "framework/ParametrosHost.h"
#include "platform/host/dk_cmyf.h"
#include "tax/uClass_Impostos.h"
#include "testing/ContaComandos.h"
#include "testing/TestEnvironment.h"

namespace {

class ImpostosTest : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"paricm1"});
        // The doubled quote escapes the apostrophe in code 1's message. Code 10 alone has situacao
        // 1, and code 3 holds the decimal rate 12.5 and reduction 33.3333 used by the read and
        // filter tests.
        mrqtest::execSql(
            "insert into paricm1 (icm_codigo, icm_descricao, icm_tributacao, icm_aliquotafcp, "
            "icm_aliquotaparcial, icm_aliquota, icm_reducao, icm_opcao_reduzir, icm_mensagem, "
            "icm_origem_mercadoria, icm_cst, icm_csosn, icm_abrev_descricao, icm_aliq_iss, icm_situacao) "
            "values "
            "(1, 'Tributado 18%', 0, 2, 0, 18, 0, 0, 'Msg ''um''', 0, 0, 12, 'T18', 0, 0),"
            "(2, 'Substituição', 3, 0, 0, 0, 0, 0, '', 1, 8, 16, 'ST', 0, 0),"
            "(3, 'Reduzido', 0, 0, 12.5, 12.5, 33.3333, 1, '', 2, 2, 12, 'R', 0, 0),"
            "(10, 'Isento inativo', 1, 0, 0, 0, 0, 0, '', 0, 4, 18, 'I', 0, 1),"
            "(12, 'Serviço', 5, 0, 0, 7, 0, 0, '', 0, 10, 20, 'S', 5, 0)");
        // Zeroed after the inserts so each test counts only statements sent by the object under
        // test.
        consultas.zera();
    }
    mrqtest::ContaComandos consultas;

    // Codes of the loaded list in its order, or empty while Lista() is null because no list was
    // loaded.
    QStringList codigos() const {
        QStringList r;
        if (imp.Lista())
            for (const auto& p : *imp.Lista()) r << p->icm_codigo;
        return r;
    }

    // Built with 3. Built with 6, the object throws on its first read, as CanalForaDaFaixaFalha
    // checks.
    TClass_Impostos imp{3};
    // Each call writes its outcome here: empty on success, "<.EOF.>" when nothing is found, or a
    // message.
    QString status;
};

TEST_F(ImpostosTest, ConsultaPreencheORegistroDaLinha) {
    // The branch " 7 " is trimmed to "7" in the record. Raw Currency values carry four decimals,
    // so 125000 is 12.5 and 333333 is 33.3333. Situacao 0 in the table is read as true.
    imp.Consultar_PARICM1(" 7 ", "3", false, status);
    EXPECT_EQ(status, "");
    TReg_PARICM1 r;
    imp.Get_Reg_PARICM1(r);
    EXPECT_EQ(r.filial, "7");
    EXPECT_EQ(r.icm_codigo, "3");
    EXPECT_EQ(r.icm_descricao, "Reduzido");
    EXPECT_EQ(r.icm_aliquota, Currency::fromRaw(125000));
    EXPECT_EQ(r.icm_aliquotaparcial, Currency::fromRaw(125000));
    EXPECT_EQ(r.icm_reducao, Currency::fromRaw(333333));
    EXPECT_EQ(r.icm_opcao_reduzir, 1);
    EXPECT_EQ(r.icm_origem_mercadoria, 2);
    EXPECT_EQ(r.icm_cst, 2);
    EXPECT_EQ(r.icm_csosn, 12);
    EXPECT_TRUE(r.icm_situacao);

    imp.Consultar_PARICM1("7", "1", false, status);
    imp.Get_Reg_PARICM1(r);
    // The doubled quote in the insert comes back as a single apostrophe.
    EXPECT_EQ(r.icm_mensagem, "Msg 'um'");
    EXPECT_EQ(r.icm_aliquotafcp, Currency::fromInteger(2));
}

// A fresh object answers "-1" with "<.EOF.>" without sending a statement, and a blank code fails
// before any statement. Repeating the last found code and branch sends nothing. Clearing the
// remembered read, a miss, or refusing inactive codes after an inactive one was found makes the
// next read query again.
TEST_F(ImpostosTest, UltimaConsultaLembradaEConsultasAoBanco) {
    struct Passo {
        const char* nome;
        const char* codigo;
        bool inativos;
        bool limpaAntes;
        const char* status;
        int consultas;
    };
    // Each step: what the read answers and how many statements it sent.
    const Passo passos[] = {
        {"-1 logo apos criar", "-1", false, false, "<.EOF.>", 0},
        {"primeira leitura", "1", false, false, "", 1},
        {"mesmo codigo", "1", false, false, "", 0},
        {"depois de limpar", "1", false, true, "", 1},
        {"inativo sem pedir inativos", "10", false, false, "<.EOF.>", 1},
        {"de novo apos nao achar", "10", false, false, "<.EOF.>", 1},
        {"inativo pedindo inativos", "10", true, false, "", 1},
        // The remembered read of an inactive code does not answer a read that refuses inactive ones.
        {"mesmo inativo sem pedir inativos", "10", false, false, "<.EOF.>", 1},
        {"inexistente", "99", true, false, "<.EOF.>", 1},
        {"codigo em branco", "  ", false, false, "Falta informar CODIGO", 0},
        {"lido de novo", "2", false, false, "", 1},
        {"mesmo codigo lembrado", "2", false, false, "", 0},
    };
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.nome);
        if (p.limpaAntes) imp.Limpa_UltimaConsulta();
        // Zeroed after the clear so each step's count covers only its own read.
        consultas.zera();
        imp.Consultar_PARICM1("1", p.codigo, p.inativos, status);
        EXPECT_EQ(status, p.status);
        EXPECT_EQ(consultas.total(), p.consultas);
    }
}

TEST_F(ImpostosTest, OutraFilialLeDeNovoEOcupaORegistroComElaPropria) {
    imp.Consultar_PARICM1("1", "2", false, status);
    consultas.zera();
    // Same code, other branch: one new statement, and the record takes the new branch.
    imp.Consultar_PARICM1("2", "2", false, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(consultas.total(), 1);
    TReg_PARICM1 r;
    imp.Get_Reg_PARICM1(r);
    EXPECT_EQ(r.filial, "2");
}

TEST_F(ImpostosTest, NaoAchadoLimpaORegistroEGuardaAChave) {
    imp.Consultar_PARICM1("5", "2", false, status);
    // A miss leaves a default record holding only the branch and code asked for. The default
    // icm_csosn is 11, not zero.
    imp.Consultar_PARICM1("5", "99", false, status);
    EXPECT_EQ(status, "<.EOF.>");
    TReg_PARICM1 r;
    imp.Get_Reg_PARICM1(r);
    TReg_PARICM1 esperado;
    esperado.filial = "5";
    esperado.icm_codigo = "99";
    EXPECT_EQ(r, esperado);
    EXPECT_EQ(r.icm_csosn, 11);
}

TEST_F(ImpostosTest, SemDireitoDeConsultaNadaMuda) {
    ParametrosHost::Definir(ParametroHost::UsuarioLogado, "MARIA");
    // With access flag 13 off, the read and the list load both stop with a message naming the
    // logged user. Neither sends a statement, and no list is left.
    imp.Acessos().flags[13] = false;
    imp.Consultar_PARICM1("1", "1", false, status);
    EXPECT_EQ(status, "Usuário MARIA sem acesso a consultar");
    imp.Carrega_Lista_PARICM1({}, false, false, false, status);
    EXPECT_EQ(status, "Usuário MARIA sem acesso a consultar");
    EXPECT_EQ(imp.Lista(), nullptr);
    EXPECT_EQ(consultas.total(), 0);
}

TEST_F(ImpostosTest, IndiceDeCSTForaDaFaixaFalha) {
    // Index 21 in icm_cst cannot be mapped, so the read throws. The message starts with the outer
    // method's tag, then the inner one's, then the reason.
    mrqtest::execSql("update paricm1 set icm_cst = 21 where icm_codigo = 2");
    try {
        imp.Consultar_PARICM1("1", "2", false, status);
        FAIL() << "sem falha";
    } catch (const Exception& e) {
        EXPECT_TRUE(
            e.Message().startsWith("<TClass_Impostos.Consultar_PARICM1> "
                                   "<TClass_Impostos.Move_SQL_to_Record_PARICM1> "))
            << e.Message().toStdString();
        EXPECT_TRUE(
            e.Message().contains("Não foi possível determinar O CST/CSOSN a partir do indexador: 21."))
            << e.Message().toStdString();
    }
}

TEST_F(ImpostosTest, CanalForaDaFaixaFalha) {
    TClass_Impostos invalido(6);
    EXPECT_THROW(invalido.Consultar_PARICM1("1", "1", false, status), Exception);
}

TEST_F(ImpostosTest, FiltrosMontamAsClausulasETrazemOsCodigos) {
    struct Caso {
        const char* nome;
        std::function<void(TReg_Filtro_PARICM1&)> ajusta;
        bool reducao, opcao;
        const char* clausulas;
        QStringList codigos;
    };
    // Clauses follow "where 1 = 1" in a fixed order, situacao then rate then cst, whatever order
    // the fields were set. Sets are written in ascending order, and a range is inclusive. The
    // range 10 to 0 adds no clause. A rate set to zero still adds "= 0". Reduction and option
    // apply only with their flags on. Decimals drop trailing zeros.
    const Caso casos[] = {
        {"padrao", [](auto&) {}, false, false, "", {"1", "2", "3", "10", "12"}},
        {"faixa invertida sem zero",
         [](auto& f) {
             f.codigoDe = 10;
             f.codigoAte = 0;
         },
         false,
         false,
         "",
         {"1", "2", "3", "10", "12"}},
        {"faixa",
         [](auto& f) {
             f.codigoDe = 2;
             f.codigoAte = 10;
         },
         false,
         false,
         " and icm_codigo between 2 and 10",
         {"2", "3", "10"}},
        {"ativos",
         [](auto& f) { f.situacao = 0; },
         false,
         false,
         " and icm_situacao = 0",
         {"1", "2", "3", "12"}},
        {"inativos", [](auto& f) { f.situacao = 1; }, false, false, " and icm_situacao = 1", {"10"}},
        {"tributacoes",
         [](auto& f) { f.tributacoesIncluidas.set(5).set(3); },
         false,
         false,
         " and icm_tributacao in (3,5)",
         {"2", "12"}},
        {"tributacoes excluidas",
         [](auto& f) { f.tributacoesExcluidas.set(0); },
         false,
         false,
         " and not icm_tributacao in (0)",
         {"2", "10", "12"}},
        {"aliquota decimal",
         [](auto& f) { f.aliquota = Currency::fromRaw(125000); },
         false,
         false,
         " and icm_aliquota = 12.5",
         {"3"}},
        {"aliquota zero",
         [](auto& f) { f.aliquota = Currency(); },
         false,
         false,
         " and icm_aliquota = 0",
         {"2", "10"}},
        {"cst", [](auto& f) { f.cst.set(11).set(0); }, false, false, " and icm_cst in (0,11)", {"1"}},
        {"csosn",
         [](auto& f) { f.csosn.set(20).set(16); },
         false,
         false,
         " and icm_csosn in (16,20)",
         {"2", "12"}},
        {"reducao sem chave",
         [](auto& f) { f.reducao = Currency::fromRaw(333333); },
         false,
         false,
         "",
         {"1", "2", "3", "10", "12"}},
        {"reducao",
         [](auto& f) { f.reducao = Currency::fromRaw(333333); },
         true,
         false,
         " and icm_reducao = 33.3333",
         {"3"}},
        {"opcao", [](auto& f) { f.opcaoReduzir = 1; }, false, true, " and icm_opcao_reduzir = 1", {"3"}},
        {"combinados",
         [](auto& f) {
             f.situacao = 0;
             f.cst.set(2).set(8);
             f.aliquota = Currency();
         },
         false,
         false,
         " and icm_situacao = 0 and icm_aliquota = 0 and icm_cst in (2,8)",
         {"2"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TReg_Filtro_PARICM1 f;
        // Reset, then adjusted, so the default case shows the reset filter adds no clause and
        // selects every code.
        TClass_Impostos::Init_Filtro_PARICM1(f);
        c.ajusta(f);
        EXPECT_EQ(TClass_Impostos::SQL_Lista_PARICM1(f, c.reducao, c.opcao),
                  QStringLiteral("select * from paricm1 where 1 = 1") + c.clausulas +
                      QStringLiteral(" order by icm_codigo"));
        // The same filter runs against the five rows. For example, codes 2 to 10 bring back 2, 3
        // and 10, and excluding tributacao 0 leaves 2, 10 and 12.
        imp.Carrega_Lista_PARICM1(f, false, c.reducao, c.opcao, status);
        EXPECT_EQ(status, "");
        EXPECT_EQ(codigos(), c.codigos);
    }
}

TEST_F(ImpostosTest, ListaLidaTemFilialVaziaECamposDaLinha) {
    // Rows loaded as a list carry an empty branch. Ordered by code, index 4 is code 12 and index 3
    // is the inactive code 10.
    imp.Carrega_Lista_PARICM1({}, false, false, false, status);
    ASSERT_EQ(imp.Lista()->size(), 5u);
    const TReg_PARICM1& r = *imp.Lista()->at(4);
    EXPECT_EQ(r.filial, "");
    EXPECT_EQ(r.icm_descricao, "Serviço");
    EXPECT_EQ(r.icm_aliq_iss, Currency::fromInteger(5));
    EXPECT_FALSE(imp.Lista()->at(3)->icm_situacao);
    // A read leaves the list alone.
    imp.Consultar_PARICM1("1", "1", false, status);
    EXPECT_EQ(imp.Lista()->size(), 5u);
}

TEST_F(ImpostosTest, TabelaVaziaComPreenchimentoDeixaDozeMarcadores) {
    // With the table empty, filling with no range gives twelve placeholders coded "0" to "11".
    // Without filling, or with a range given, the list is empty but not null. Each case answers
    // "<.EOF.>".
    mrqtest::clearTables({"paricm1"});
    struct Caso {
        const char* nome;
        bool preencher;
        int de, ate;
        int esperados;
    };
    const Caso casos[] = {
        {"preenche", true, 0, 0, 12}, {"sem preencher", false, 0, 0, 0}, {"faixa informada", true, 1, 5, 0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TReg_Filtro_PARICM1 f;
        f.codigoDe = c.de;
        f.codigoAte = c.ate;
        imp.Carrega_Lista_PARICM1(f, c.preencher, false, false, status);
        EXPECT_EQ(status, "<.EOF.>");
        ASSERT_NE(imp.Lista(), nullptr);
        ASSERT_EQ(static_cast<int>(imp.Lista()->size()), c.esperados);
        for (int i = 0; i < c.esperados; ++i) EXPECT_EQ(imp.Lista()->at(i)->icm_codigo, QString::number(i));
    }
}

}  // namespace
