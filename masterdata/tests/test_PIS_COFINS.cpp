// PIS/COFINS treatment of an item on the real server: the rule of the longest matching NCM in force,
// the default CSTs without a rule, the product's own taxation when the CFOP asks for it, the branch
// regime warning, the code records with their one-entry cache and the two table layouts.
#include <gtest/gtest.h>

#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "framework/UtilTributacao.h"
#include "masterdata/uClass_PIS_COFINS.h"
#include "platform/host/Exception.h"
#include "testing/TestEnvironment.h"

namespace {

Currency C(const char* t) {
    return *Currency::parse(QString::fromLatin1(t));
}

const QDate kEmissao(2026, 12, 12);

int cstDe(const TReg_CadPISCOFINS& r) {
    return Get_CodigoCSTPisCofins(r.TipoCST, -1);
}

class PISCOFINSTest : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables(
            {"scfemp", "parcfop", "partribpiscof", "parpis1", "parcof1", "parpis2", "parcof2"});
        ParametrosHost::Definir(ParametroHost::VersaoBanco, "5.0.140.0");
        PoliticaCaixas::SetModo(PoliticaCaixas::Modo::Roteirizado);
        PoliticaCaixas::LimparRoteiro();
        PoliticaCaixas::LimparTranscricao();
        // Regimes: 1 normal (rule regime 2), 2 Simples (0), 3 without a regime, 4 code 4 (0), 5 presumed (1).
        mrqtest::execSql(
            "insert into scfemp (scf_fg, scf_estado, scf_enquadramento) values (1, 'SP', 2), "
            "(2, 'SP', 0), (3, 'SP', -1), (4, 'SP', 4), (5, 'SP', 1)");
        mrqtest::execSql(
            "insert into parcfop (cfop_id, cfop_piscofins) values (5102, 0), (1102, 0), (5405, 2)");
        mrqtest::execSql(
            "insert into parpis1 values (1, 'PIS 3004', 1, 1.65), (2, 'PIS 30049099', 4, 0), "
            "(3, 'PIS GERAL', 1, 0.65), (4, 'PIS VENCIDO', 1, 9), (5, 'PIS SIMPLES', 49, 0), "
            "(6, 'PIS SUFRAMA', 6, 0)");
        mrqtest::execSql(
            "insert into parcof1 values (1, 'COFINS 3004', 1, 7.6), (2, 'COFINS 30049099', 4, 0), "
            "(3, 'COFINS GERAL', 1, 3), (4, 'COFINS VENCIDO', 1, 9), (5, 'COFINS SIMPLES', 49, 0), "
            "(6, 'COFINS SUFRAMA', 6, 0)");
        // seq, regime, NCM, from, to, operations, CFOPs, commercialisation, PIS, COFINS, legal code
        mrqtest::execSql(
            "insert into partribpiscof values "
            "(10001, 2, '3004', '2020-01-01', '2099-12-31', '0,7', '5102,5405,1102', 0, 1, 1, 11),"
            "(10002, 2, '30049099', '2020-01-01', '2099-12-31', '0', '5102', 0, 2, 2, 12),"
            "(10003, 2, '', '2020-01-01', '2099-12-31', '0', '5102', 0, 3, 3, 13),"
            "(10004, 2, '300490', '2020-01-01', '2026-12-11', '0', '5102', 0, 4, 4, 14),"
            "(10005, 0, '', '2020-01-01', '2099-12-31', '0', '5102', 0, 5, 5, 15),"
            "(10006, 2, '3004', '2020-01-01', '2099-12-31', '0', '5102', 1, 6, 6, 16)");
    }

    struct Resultado {
        QString status;
        TReg_CadPISCOFINS pis, cofins;
        TReg_TribPISCOFINS regra;
    };

    static Resultado busca(TClass_PIS_COFINS& c, int filial, const char* ncm, int cfop, int tipoOperacao = 0,
                           const char* suframa = "") {
        Resultado r;
        c.TribPIS_COFINS_FindByParams(filial, QString::fromLatin1(ncm), QString::fromLatin1(suframa), 100,
                                      cfop, tipoOperacao, kEmissao, r.status);
        c.Get_RegistroCadPIS(r.pis);
        c.Get_RegistroCadCOFINS(r.cofins);
        c.Get_RegistroTrib(r.regra);
        return r;
    }
};

TEST_F(PISCOFINSTest, RegraDoNCMMaisLongoEmVigor) {
    struct Caso {
        const char* nome;
        int filial;
        const char* ncm;
        int cfop;
        const char* suframa;
        int codigo;  // PIS and COFINS code of the rule found, 0 for none
        const char *pis, *cofins;
        int cst, lei;
    };
    // clang-format off
    const Caso casos[] = {
        {"NCM inteiro", 1, "30049099", 5102, "", 2, "0", "0", 4, 12},
        {"prefixo 3004", 1, "30041000", 5102, "", 1, "1.65", "7.6", 1, 11},
        {"NCM vazio vale para todos", 1, "2202", 5102, "", 3, "0.65", "3", 1, 13},
        {"NCM com pontos", 1, "3004.90.99", 5102, "", 2, "0", "0", 4, 12},
        {"regra vencida na vespera", 1, "30049000", 5102, "", 1, "1.65", "7.6", 1, 11},
        {"Simples: regime da regra 0", 2, "30049099", 5102, "", 5, "0", "0", 49, 15},
        {"regime 4 como Simples", 4, "30049099", 5102, "", 5, "0", "0", 49, 15},
        {"SUFRAMA: comercializacao 1", 1, "30041000", 5102, "123", 6, "0", "0", 6, 16},
        {"sem regra, saida: CST 49", 5, "30049099", 5102, "", 0, "0", "0", 49, 0},
        {"sem regra, entrada: CST 98", 5, "30049099", 1102, "", 0, "0", "0", 98, 0},
        {"CFOP fora da lista da regra", 1, "22021000", 5949, "", 0, "0", "0", 49, 0},
    };
    // clang-format on
    for (const Caso& k : casos) {
        TClass_PIS_COFINS c(1);
        const Resultado r = busca(c, k.filial, k.ncm, k.cfop, 0, k.suframa);
        EXPECT_EQ(r.status, "") << k.nome;
        EXPECT_EQ(r.pis.Codigo, k.codigo) << k.nome;
        EXPECT_EQ(r.cofins.Codigo, k.codigo) << k.nome;
        EXPECT_EQ(r.pis.Aliquota, C(k.pis)) << k.nome;
        EXPECT_EQ(r.cofins.Aliquota, C(k.cofins)) << k.nome;
        EXPECT_EQ(cstDe(r.pis), k.cst) << k.nome;
        EXPECT_EQ(cstDe(r.cofins), k.cst) << k.nome;
        EXPECT_EQ(r.regra.CodPIS, k.codigo) << k.nome;
        EXPECT_EQ(r.regra.CodLei, k.lei) << k.nome;
    }
    // The fields of the rule read.
    TClass_PIS_COFINS c(1);
    const Resultado r = busca(c, 1, "30041000", 5102);
    EXPECT_EQ(r.regra.SeqAlta, 1);
    EXPECT_EQ(r.regra.SeqBaixa, 1);
    EXPECT_EQ(r.regra.Enquadramento, 2);
    EXPECT_EQ(r.regra.NCM, "3004");
    EXPECT_EQ(r.regra.VigenciaInicial, QDate(2020, 1, 1));
    EXPECT_EQ(r.regra.VigenciaFinal, QDate(2099, 12, 31));
    EXPECT_EQ(r.regra.Operacoes, std::bitset<16>((1 << 0) | (1 << 7)));
    EXPECT_EQ(r.regra.CFOPs, "5102,5405,1102");
    EXPECT_EQ(r.pis.Descricao, "PIS 3004");
    EXPECT_EQ(r.cofins.Descricao, "COFINS 3004");
}

TEST_F(PISCOFINSTest, OperacaoECFOPSaoItensDaListaNaoPedacosDoTexto) {
    // Operation 1 (CFOP types 7 and 9) must not take a rule of operations 10 and 12, nor CFOP 102 a
    // rule of CFOP 5102.
    mrqtest::execSql(
        "insert into partribpiscof values (10007, 1, '', '2020-01-01', '2099-12-31', '10,12', "
        "'5102', 0, 1, 1, 17), (10008, 1, '', '2020-01-01', '2099-12-31', '1', ' 5102 , 5152', 0, 3, "
        "3, 18)");
    mrqtest::execSql("insert into parcfop (cfop_id, cfop_piscofins) values (102, 0), (5152, 0)");
    TClass_PIS_COFINS c(1);
    struct Caso {
        int cfop, tipoOperacao, lei;
    };
    const Caso casos[] = {
        {5102, 7, 18},  // operation 1: the rule of "1", not the one of "10,12"
        {102, 7, 0},    // CFOP 102 is not 5102
        {5152, 7, 18},  // items with blanks around them
        {5102, 26, 0},  // operation 2 is not 12
        {5102, 0, 0},   // operation 0 is not 10
    };
    for (const Caso& k : casos)
        EXPECT_EQ(busca(c, 5, "3004", k.cfop, k.tipoOperacao).regra.CodLei, k.lei)
            << k.cfop << " " << k.tipoOperacao;
}

TEST_F(PISCOFINSTest, TributacaoDoProdutoQuandoOCFOPPede) {
    struct Pergunta {
        int produto = 0, cfop = 0, regime = -1, operacao = -1;
        QDate data;
    } pergunta;
    bool responde = true;
    TClass_PIS_COFINS c(1,
                        [&](std::int32_t produto, std::int32_t cfop, const QDate& data, std::uint8_t regime,
                            std::uint8_t operacao) -> std::optional<TPISCOFINSProduto> {
                            pergunta = {produto, cfop, regime, operacao, data};
                            if (!responde) return std::nullopt;
                            return TPISCOFINSProduto{C("0.65"), C("3"), Get_CSTPisCofins_ByCodigo(4, 0), 77};
                        });
    // The product's taxation wins and the rule table is not needed: not even an NCM.
    Resultado r = busca(c, 1, "", 5405);
    EXPECT_EQ(r.status, "");
    EXPECT_EQ(r.pis.Aliquota, C("0.65"));
    EXPECT_EQ(r.cofins.Aliquota, C("3"));
    EXPECT_EQ(cstDe(r.pis), 4);
    EXPECT_EQ(cstDe(r.cofins), 4);
    EXPECT_EQ(r.pis.Codigo, 0);
    EXPECT_EQ(r.regra.CodPIS, 0);
    EXPECT_EQ(r.regra.CodLei, 77);
    EXPECT_EQ(pergunta.produto, 100);
    EXPECT_EQ(pergunta.cfop, 5405);
    EXPECT_EQ(pergunta.data, kEmissao);
    EXPECT_EQ(pergunta.regime, 2);  // the branch's own code, before the rule mapping
    EXPECT_EQ(pergunta.operacao, 2);
    // Without the product's taxation and without a rule: CST 99.
    responde = false;
    r = busca(c, 5, "30049099", 5405);
    EXPECT_EQ(r.status, "");
    EXPECT_EQ(cstDe(r.pis), 99);
    EXPECT_EQ(cstDe(r.cofins), 99);
    // A CFOP that does not ask for it never reaches the product's taxation.
    pergunta = {};
    busca(c, 1, "30049099", 5102);
    EXPECT_EQ(pergunta.produto, 0);
}

TEST_F(PISCOFINSTest, FilialSemRegimeNCMVazioEFilialInexistente) {
    PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(""));
    TClass_PIS_COFINS c(1);
    EXPECT_EQ(busca(c, 3, "3004", 5102).status, "<.EOF.>");
    EXPECT_EQ(busca(c, 3, "3004", 5102).status, "<.EOF.>");
    const auto t = PoliticaCaixas::Transcricao();
    ASSERT_EQ(t.size(), 1);  // warned once per object
    EXPECT_EQ(t[0].caixa.titulo, "Enquadramento tributário");
    EXPECT_EQ(t[0].caixa.texto,
              "O campo \"Enquadramento tributário\" (Cadastro de Filiais - KEL405) não foi informado para a "
              "filial 3. "
              "Favor parametrizar esta informação para a empresa/filial acessando Parâmetros->Filiais\r\r "
              "Continuarei normalmente...");
    // Another branch is served by the same object: the list is read again.
    EXPECT_EQ(busca(c, 1, "3004", 5102).status, "");
    EXPECT_EQ(busca(c, 1, "...", 5102).status,
              "NCM não informado. Impossível determinar tributação PIS/COFINS de lançamento");
    try {
        busca(c, 9, "3004", 5102);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains("TribPIS_COFINS_FindByParams")) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("Filial \"9\" inexistente!")) << e.Message().toStdString();
    }
    // A CFOP type in no PIS/COFINS operation cannot reach the rule query.
    try {
        busca(c, 1, "3004", 5102, 21);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_TRUE(
            e.Message().contains("Erro em \"TribPIS_COFINS_GetOperacaoByNatOper\": não foi possível "
                                 "identificar operação PIS/COFINS"));
    }
}

TEST_F(PISCOFINSTest, OperacaoPorTipoDeCFOP) {
    const int esperado[] = {0, 0,  5, 5, 5,  5,  7, 1, 7, 1,  8,  8,  6, 6, 9,  10, 10, 4,  4, 3,
                            3, -1, 6, 6, 11, 11, 2, 2, 9, -1, -1, 12, 3, 3, -1, -1, -1, -1, -1};
    for (int tipo = 0; tipo < static_cast<int>(std::size(esperado)); ++tipo) {
        if (esperado[tipo] < 0) {
            EXPECT_THROW(TClass_PIS_COFINS::TribPIS_COFINS_GetOperacaoByNatOper(tipo), Exception) << tipo;
        } else {
            EXPECT_EQ(TClass_PIS_COFINS::TribPIS_COFINS_GetOperacaoByNatOper(tipo), esperado[tipo]) << tipo;
        }
    }
    std::int32_t alta = 0, baixa = 0;
    TClass_PIS_COFINS::Decode_Sequencia(123456789, alta, baixa);
    EXPECT_EQ(alta, 12345);
    EXPECT_EQ(baixa, 6789);
    EXPECT_EQ(TClass_PIS_COFINS::Decode_Operacoes("1,-2,x, 15,16,,3"),
              std::bitset<16>((1 << 1) | (1 << 3) | (1 << 15)));
    EXPECT_EQ(
        TClass_PIS_COFINS::Monta_FiltroNCM("3004"),
        "tpc_ncm = \"3004\" or tpc_ncm = \"300\" or tpc_ncm = \"30\" or tpc_ncm = \"3\" or tpc_ncm = \"\"");
}

TEST_F(PISCOFINSTest, CodigosComCacheEComAsDuasFormasDaTabela) {
    TClass_PIS_COFINS c(1);
    QString status;
    c.Consultar_CadPIS(0, 1, status);
    EXPECT_EQ(status, "Falta informar CÓDIGO");
    c.Consultar_CadPIS(1, 1, status);
    EXPECT_EQ(status, "");
    // The same code again is served without a query (the row is gone meanwhile), whatever the branch.
    mrqtest::execSql("delete from parpis1 where pis_codigo = 1");
    c.Consultar_CadPIS(1, 2, status);
    EXPECT_EQ(status, "");
    TReg_CadPISCOFINS r;
    c.Get_RegistroCadPIS(r);
    EXPECT_EQ(r.Aliquota, C("1.65"));
    // A missing code answers "<.EOF.>" and is looked up again next time.
    c.Consultar_CadCOFINS(8, 1, status);
    EXPECT_EQ(status, "<.EOF.>");
    c.Get_RegistroCadCOFINS(r);
    EXPECT_EQ(r.Codigo, -1);
    mrqtest::execSql("insert into parcof1 values (8, 'NOVO', 1, 2.5)");
    c.Consultar_CadCOFINS(8, 1, status);
    EXPECT_EQ(status, "");
    // Older databases keep the rate per branch; branch 0 takes any branch's.
    ParametrosHost::Definir(ParametroHost::VersaoBanco, "5.0.138.0");
    mrqtest::execSql("insert into parpis2 values (3, 1, 0.5), (3, 2, 0.7)");
    TClass_PIS_COFINS antiga(1);
    antiga.Consultar_CadPIS(3, 2, status);
    EXPECT_EQ(status, "");
    antiga.Get_RegistroCadPIS(r);
    EXPECT_EQ(r.Aliquota, C("0.7"));
    EXPECT_EQ(r.Descricao, "PIS GERAL");
    antiga.Consultar_CadPIS(5, 2, status);  // no per-branch row
    EXPECT_EQ(status, "<.EOF.>");
    ParametrosHost::Definir(ParametroHost::VersaoBanco, "5.0.138.1");
    TClass_PIS_COFINS nova(1);
    nova.Consultar_CadPIS(3, 2, status);
    nova.Get_RegistroCadPIS(r);
    EXPECT_EQ(r.Aliquota, C("0.65"));
    nova.Acessos().flags[13] = false;
    nova.Consultar_CadPIS(2, 1, status);
    EXPECT_EQ(status,
              QStringLiteral("Usuário %1 sem acesso a consultar").arg(ParametrosHost::UsuarioLogado()));
}

}  // namespace
