// The taxation lookups by note purpose on the real server: the freight rule of the coupon and
// paper-note lookups, the NF-e lookup inside and between states (the exempt destination row and the
// branch's own row), the transfer lookup by CFOP kind, and the return lookup rebuilt from the sold
// item's entries.
#include <gtest/gtest.h>

#include <functional>

#include "framework/ParametrosHost.h"
#include "framework/UtilTributacao.h"
#include "platform/host/Exception.h"
#include "tax/ConsultaTributacao.h"
#include "tax/tests/LinhasOrigem.h"
#include "testing/Moeda.h"
#include "testing/TestEnvironment.h"

namespace {

// Channel number handed to the factory and to every query constructor in this file, so all queries
// here share it.
constexpr std::uint8_t kCanalConsulta = 1;

// Runs f and returns the message of the Exception it throws, or "<sem falha>" when nothing is
// thrown. An expected failure that does not happen therefore shows as a text mismatch instead of
// stopping the test. Exceptions of other types still escape.
QString mensagem(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<sem falha>");
}

class ConsultaTributacaoTest : public ::testing::Test {
protected:
    // Each test starts from emptied taxation and entry tables, so rows one test adds or changes
    // (the paricm3 row, the updated tribproduto rates) never reach the next.
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"estcad", "tribproduto", "tribprodutoretido", "paricm3", "paricm5",
                              "tribinterestadual", "lctcfop", "lcticms", "lcticmsisencao", "lctfcp",
                              "lcticmsst", "lcticmsstret", "lctfcpst", "lctfcpstret"});
        // The logged branch is 1, the same code parametro puts in Reg_SCFEMP.
        ParametrosHost::Definir(ParametroHost::FilialLogada, "1");
        // Products 100, 300, 400 and 500 get origin 0 and product 200 gets origin 2; product 500
        // gets no tribproduto row.
        mrqtest::execSql(
            "insert into estcad (cad_codigo, cad_origem_prod) values (100, 0), (200, 2), (300, 0), "
            "(400, 0), (500, 0)");
        // 100: taxed 18 % in SP, FCP 2, a benefit code and every rate set; withheld values at branch 1.
        mrqtest::execSql(
            "insert into tribproduto (trib_cod_produto, trib_uf_destino, trib_fg, trib_aliq_icms, "
            "trib_fundo_probreza, "
            "trib_tipo_tributacao, trib_aliq_iss, trib_aliq_ecf, trib_perc_red_bc_icms, "
            "trib_aliq_icms_desonerado, "
            "trib_fundo_probreza_desonerado, trib_perc_icms_isencao_parcial, trib_cod_beneficio, trib_pmc, "
            "trib_mva, "
            "trib_perc_red_bc_icms_st) values "
            "(100, 'SP', 0, 18, 2, 0, 5, 17, 10, 12, 1, 20, 'SP0001', 50, 40, 30),"
            "(100, 'RJ', 0, 20, 2, 0, 0, 0, 0, 0, 0, 0, '', 0, 0, 0),"
            "(200, 'SP', 0, 18, 0, 0, 0, 0, 0, 0, 0, 0, '', 0, 0, 0),"
            "(300, 'SP', 0, 0, 0, 4, 5, 0, 0, 0, 0, 0, '', 0, 0, 0),"
            "(400, 'SP', 0, 18, 0, 1, 0, 0, 10, 0, 0, 0, '', 50, 40, 30),"
            "(400, '', 7, 19, 0, 1, 0, 0, 10, 0, 0, 0, '', 50, 40, 30)");
        // The only withheld row, for product 100; the queries below report its 30 as BCICMSRet and
        // its 0.2 as VlrFCPRet.
        mrqtest::execSql("insert into tribprodutoretido values (100, 0, 30, 3, 2.5, 10, 0.2)");
        // Interstate rate 12 exists only for SP to RJ; having no SP to MG row is what makes the MG
        // lookup fail later.
        mrqtest::execSql("insert into tribinterestadual values ('SP', 'RJ', 12)");
    }

    // Builds a key for a product and a destination state, SP when none is given.
    static TKeyTributacaoProduto chave(int produto, const char* uf = "SP") {
        TKeyTributacaoProduto k;
        k.Codigo_Produto = produto;
        k.UFDestino = QString::fromLatin1(uf);
        return k;
    }

    // Stores the address of k, so the key must outlive the returned parameters; the query also
    // writes back into that key, as the branch-row test reads k.FG after the call.
    static P_ConsultaTributacao parametro(TKeyTributacaoProduto& k, const char* destino, int contribuinte,
                                          int presenca = 0) {
        P_ConsultaTributacao p;
        p.ChaveTributacao = &k;
        p.UFFilial = "SP";
        p.UFDestino = QString::fromLatin1(destino);
        p.TipoContribuinte = contribuinte;
        p.PresencaComprador = presenca;
        // An SP destination gets CFOP 5102 and any other state gets 6102, keeping the CFOP in step
        // with the destination unless a case overrides it.
        p.CFOP = QString::fromLatin1(destino) == u"SP" ? 5102 : 6102;
        p.Reg_SCFEMP.Codigo = "1";
        p.Reg_SCFEMP.Estado = "SP";
        // Enquadramento 2 is the default; only the transfer's Simples case switches it to 0.
        p.Reg_SCFEMP.Enquadramento = 2;
        // Purpose 0 unless a case asks for a branch row (407) or another operation.
        p.Tipo_Finalidade_Programa_MRQ415 = 0;
        return p;
    }
};

// Factory kinds 4 to 8 each read the paricm5 row of their own note type, as (icm_tipo_nota,
// icm_lanca_imposto). Only value 2 on that row, together with a freight item, changes the result.
TEST_F(ConsultaTributacaoTest, FreteDasNotasDeCupomEPapel) {
    struct Caso {
        std::uint8_t tipo;  // kind of the factory
        int tipoNota;       // freight row of its note type
    };
    // Kind 4 reads note type 7, kind 5 reads 8, kind 6 reads 0, kind 7 reads 5 and kind 8 reads 9.
    const Caso casos[] = {{4, 7}, {5, 8}, {6, 0}, {7, 5}, {8, 9}};
    const auto consulta = [](std::uint8_t tipo, bool frete) {
        auto c = TConsultaTributacaoFactory::CriaConsultaTributacao(tipo, kCanalConsulta);
        TKeyTributacaoProduto k = chave(100);
        P_ConsultaTributacao p = parametro(k, "SP", 1);
        p.ItemFrete = frete;
        return c->Retrieve_Tributacao(p);
    };
    // True when the result is product 100's SP row as stored (kind 0, ICMS 18, ECF 17, benefit
    // SP0001) plus the withheld base 30.
    const auto padrao = [](const TTributacao& t) {
        return t.TipoTributacao == 0 && t.AliquotaICMS == C("18") && t.AliquotaECF == C("17") &&
               t.CodBeneficio == u"SP0001" && t.BCICMSRet == C("30");
    };
    for (const Caso& k : casos) {
        const std::string nome = "tipo " + std::to_string(k.tipo);
        // Emptied for each kind, because the rows of the previous kind would otherwise carry value
        // 2 for this kind's own note type.
        mrqtest::clearTables({"paricm5"});
        // Every other note type does not tax freight: no effect on this one.
        for (int outro : {0, 5, 7, 8, 9})
            if (outro != k.tipoNota)
                mrqtest::execSql(QStringLiteral("insert into paricm5 values (%1, 2)").arg(outro));
        // First pass: the kind's own note type has no row, so even a freight item keeps the stored
        // taxation.
        auto t = consulta(k.tipo, true);
        ASSERT_TRUE(t) << nome;
        EXPECT_TRUE(padrao(*t)) << nome << " sem linha do tipo";
        // Value 1 on the kind's own row also leaves a freight item unchanged.
        mrqtest::execSql(QStringLiteral("insert into paricm5 values (%1, 1)").arg(k.tipoNota));
        EXPECT_TRUE(padrao(*consulta(k.tipo, true))) << nome << " lanca imposto 1";
        mrqtest::execSql(QStringLiteral("update paricm5 set icm_lanca_imposto = 2 where icm_tipo_nota = %1")
                             .arg(k.tipoNota));
        // With value 2 a non-freight item is still unchanged; only the freight call that follows
        // is rewritten.
        EXPECT_TRUE(padrao(*consulta(k.tipo, false))) << nome << " item que nao e frete";
        t = consulta(k.tipo, true);
        // The freight rule forces kind 5 and zeroes every rate, reduction and exemption percentage
        // checked below.
        EXPECT_EQ(t->TipoTributacao, 5) << nome;
        for (const Currency& v :
             {t->PercReducaoBCICMS, t->AliquotaICMS, t->AliquotaISS, t->AliquotaECF, t->FundoPobreza,
              t->AliquotaICMSDesonerado, t->FundoPobrezaDesonerado, t->PercICMSIsencaoParcial})
            EXPECT_TRUE(v.isZero()) << nome;
        EXPECT_TRUE(t->CodBeneficio.isEmpty()) << nome;
        // The alternative-taxation flag is cleared as well.
        EXPECT_FALSE(t->TributacaoAlternativa) << nome;
        // What the freight rule leaves alone: the withheld values and PMC.
        EXPECT_EQ(t->BCICMSRet, C("30")) << nome;
        EXPECT_EQ(t->PMC, C("50")) << nome;
    }
    // No taxation row: nothing, freight or not.
    auto c = TConsultaTributacaoFactory::CriaConsultaTributacao(4, kCanalConsulta);
    // Product 999 has no tribproduto row.
    TKeyTributacaoProduto k = chave(999);
    P_ConsultaTributacao p = parametro(k, "SP", 1);
    p.ItemFrete = true;
    EXPECT_EQ(c->Retrieve_Tributacao(p), nullptr);
    // Kind 9 gives no query object at all.
    EXPECT_EQ(TConsultaTributacaoFactory::CriaConsultaTributacao(9, kCanalConsulta), nullptr);
}

// Each case sets kind and rate on product 100's RJ and SP rows, then compares the kind, ICMS rate,
// destination internal rate, reduction, MVA and withheld base returned by the NF-e query.
TEST_F(ConsultaTributacaoTest, NFeDentroEEntreEstados) {
    struct Caso {
        const char* nome;
        int produto;
        const char* destino;
        int contribuinte, presenca;
        const char* linhaRJ;  // the destination row of 100 changed to this "kind rate", or null
        const char* linhaSP;  // the branch's row of 100 changed to this "kind rate", or null
        int tipo;
        const char *icms, *interna, *reducao, *mva, *retido;
    };
    // clang-format off
    const Caso casos[] = {
        {"interna sem tributacao alternativa", 100, "SP", 0, 0, nullptr, nullptr, 0, "18", "0", "10", "40", "30"},
        {"presencial de outro estado como interna", 100, "RJ", 1, 1, nullptr, nullptr, 0, "18", "0", "10", "40", "30"},
        {"tipo 4 intocado entre estados", 300, "RJ", 0, 0, nullptr, nullptr, 4, "0", "0", "0", "0", "0"},
        {"origem 2 contribuinte: 4 % sem ler a tabela", 200, "MG", 0, 0, nullptr, nullptr, 0, "4", "18", "0", "0", "0"},
        {"contribuinte: linha do estado da filial", 100, "RJ", 0, 0, nullptr, nullptr, 0, "12", "18", "10", "40", "0"},
        {"nao contribuinte tributado: linha do destino", 100, "RJ", 1, 2, nullptr, nullptr, 0, "12", "20", "0", "0", "0"},
        {"destino isento, filial tributada: fica a isenta", 100, "RJ", 1, 2, "2 7", "0 18", 2, "7", "0", "0", "0", "0"},
        {"destino isento, filial nao tributada: a da filial", 100, "RJ", 1, 2, "2 7", "3 9", 3, "9", "0", "10", "40", "0"},
        {"destino isento, filial tipo 8: fica a isenta", 100, "RJ", 1, 2, "5 7", "8 18", 5, "7", "0", "0", "0", "0"},
        {"destino isento, filial tipo 6: nada muda", 100, "RJ", 1, 2, "3 7", "6 18", 3, "12", "7", "0", "0", "0"},
        {"tipo 1 entre estados vira 0", 400, "RJ", 0, 0, nullptr, nullptr, 0, "12", "18", "0", "0", "0"},
    };
    // clang-format on
    for (const Caso& k : casos) {
        // Both rows of 100 are put back to kind 0, at 20 for RJ and 18 for SP, on every pass
        // because muda's updates persist from one case to the next.
        mrqtest::execSql(
            "update tribproduto set trib_tipo_tributacao = 0, trib_aliq_icms = 20 where trib_cod_produto "
            "= 100 and trib_uf_destino = 'RJ'");
        mrqtest::execSql(
            "update tribproduto set trib_tipo_tributacao = 0, trib_aliq_icms = 18 where trib_cod_produto "
            "= 100 and trib_uf_destino = 'SP'");
        // Splits a "kind rate" text such as "2 7" into kind 2 and ICMS 7 and writes them to the
        // given state's row of 100; a null text leaves the row alone.
        const auto muda = [](const char* uf, const char* linha) {
            if (!linha) return;
            const QStringList v = QString::fromLatin1(linha).split(u' ');
            mrqtest::execSql(
                QStringLiteral("update tribproduto set trib_tipo_tributacao = %1, trib_aliq_icms = %2 where "
                               "trib_cod_produto = 100 and trib_uf_destino = '%3'")
                    .arg(v[0], v[1], QString::fromLatin1(uf)));
        };
        muda("RJ", k.linhaRJ);
        muda("SP", k.linhaSP);
        TConsultaTributacaoNFe c(kCanalConsulta);
        TKeyTributacaoProduto chv = chave(k.produto);
        // FG_LeftJoin is cleared for every case here.
        chv.FG_LeftJoin = 0;
        P_ConsultaTributacao p = parametro(chv, k.destino, k.contribuinte, k.presenca);
        // For contributor 0 to RJ the query takes the interstate 12 and the SP row's 18 as
        // internal rate, with its reduction 10 and MVA 40, but withheld 0. A non-contributor with
        // presence 2 takes internal 20 from the RJ row, with no reduction or MVA. Presence 1 to RJ
        // returns the in-state result with withheld 30.
        auto t = c.Retrieve_Tributacao(p);
        ASSERT_TRUE(t) << k.nome;
        // Product 200 (origin 2) to MG gets 4 with internal 18 and no tribinterestadual lookup,
        // whereas product 100 to MG fails in the next test. Product 400's kind 1 to RJ comes back
        // as kind 0, with reduction and MVA zeroed.
        EXPECT_EQ(t->TipoTributacao, k.tipo) << k.nome;
        EXPECT_EQ(t->AliquotaICMS, C(k.icms)) << k.nome;
        EXPECT_EQ(t->AliquotaInternaDestino, C(k.interna)) << k.nome;
        EXPECT_EQ(t->PercReducaoBCICMS, C(k.reducao)) << k.nome;
        EXPECT_EQ(t->MVA, C(k.mva)) << k.nome;
        EXPECT_EQ(t->BCICMSRet, C(k.retido)) << k.nome;
    }
}

TEST_F(ConsultaTributacaoTest, NFeChaveLinhaDeUmaFilialEFalhas) {
    // 400 plus a branch code: the row of that branch, without a state.
    TConsultaTributacaoNFe c(kCanalConsulta);
    // Product 400 has an SP row and a row of branch 7 with an empty state and rate 19.
    TKeyTributacaoProduto k = chave(400);
    P_ConsultaTributacao p = parametro(k, "RJ", 0);
    // 407 is 400 plus branch 7, which selects that branch's stateless row.
    p.Tipo_Finalidade_Programa_MRQ415 = 407;
    auto t = c.Retrieve_Tributacao(p);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->AliquotaInternaDestino, C("19"));
    // The query rewrote the caller's key to the row it read: FG 7 and an empty state.
    EXPECT_EQ(k.FG, 7);
    EXPECT_TRUE(k.UFDestino.isEmpty());
    // A pair of states without an interstate rate.
    TKeyTributacaoProduto m = chave(100);
    P_ConsultaTributacao q = parametro(m, "MG", 0);
    EXPECT_EQ(mensagem([&] { c.Retrieve_Tributacao(q); }),
              " TConsultaTributacaoNFe.Retrieve_Tributaca ->tribinterestadual não encontrado ");
    // Each check below breaks one parameter of an otherwise valid set, and the message names that
    // parameter.
    const QString prefixo = " TConsultaTributacaoNFe.ValidaParametrosRetrieve_Tributacao -> Parametro ";
    // Only UFFilial is emptied; q still has destination MG.
    q.UFFilial.clear();
    EXPECT_EQ(mensagem([&] { c.Retrieve_Tributacao(q); }), prefixo + "UFFilial vazio");
    q = parametro(m, "", 0);
    EXPECT_EQ(mensagem([&] { c.Retrieve_Tributacao(q); }), prefixo + "UFDestino vazio");
    // A taxpayer kind of -1 counts as missing.
    q = parametro(m, "RJ", -1);
    EXPECT_EQ(mensagem([&] { c.Retrieve_Tributacao(q); }), prefixo + "TipoContribuinte vazio");
    // The null-key and empty-product checks come from the base class, hence the different prefix.
    q.ChaveTributacao = nullptr;
    EXPECT_EQ(mensagem([&] { c.Retrieve_Tributacao(q); }),
              " TConsultaTributacao.ValidaParametrosRetrieve_Tributacao -> Parametro ChaveTributacao nil");
    // A default key carries no product code.
    TKeyTributacaoProduto zero;
    q.ChaveTributacao = &zero;
    EXPECT_EQ(mensagem([&] { c.Retrieve_Tributacao(q); }),
              " TConsultaTributacao.ValidaParametrosRetrieve_Tributacao -> Parametro "
              "ChaveTributacao.Codigo_Produto nil");
}

// TipoCFOP maps an operation and a CFOP to a CFOP kind, and Operacao maps a purpose code to an
// operation.
TEST_F(ConsultaTributacaoTest, TipoCFOPDaTransferencia) {
    struct Caso {
        int operacao, cfop, tipo;
    };
    // With operation 0, CFOPs 5152 and 1152 give kind 6 while 6152 and 2152 give 8. Operation 2
    // with 6927 gives 0.
    const Caso casos[] = {{0, 5152, 6},  {0, 1152, 6},  {0, 6152, 8},   {0, 2152, 8},  {1, 5927, 15},
                          {1, 6927, 16}, {2, 5927, 14}, {2, 6927, 0},   {3, 5910, 24}, {3, 6910, 25},
                          {4, 5552, 6},  {4, 6552, 8},  {13, 5949, 26}, {13, 6949, 27}};
    for (const Caso& k : casos)
        EXPECT_EQ(TConsultaTributacaoTransfEntSaida::TipoCFOP(k.operacao, k.cfop), k.tipo)
            << k.operacao << " " << k.cfop;
    // 400 plus any branch code is the fixed-asset transfer, whatever its lowest byte.
    for (int filial : {7, 112, 125, 368, 381})
        EXPECT_EQ(TConsultaTributacaoTransfEntSaida::Operacao(400 + filial), 4);
    // Code 13 passes through as operation 13.
    EXPECT_EQ(TConsultaTributacaoTransfEntSaida::Operacao(13), 13);
}

// The alternative row matches branch 1, SP to RJ, taxpayer kind 0, CFOP 6152 and CFOP kind 8,
// which is the kind TipoCFOP gives operation 0 for 6152. It carries ICMS 12.
TEST_F(ConsultaTributacaoTest, TransferenciaPorTipoDeCFOP) {
    // An alternative row for the transfer to RJ of product 100 (national origin rows carry no filter).
    mrqtest::execSql(
        "insert into paricm3 (icm_fg_origem, icm_uf_origem, icm_uf_destino, icm_tipo_contribuinte, icm_cfop, "
        "icm_tipo_cfop, icm_origemmercadoria, icm_tributacao_origem, icm_codigo_produto, icm_aliquota, "
        "icm_codigo_trib_novo, icm_tipotributacao, icm_aliq_icms, icm_fundo_pobreza, icm_perc_red_bc_icms, "
        "icm_deferimento_icms, icm_cod_beneficio, icm_icms_desonerado, icm_fcp_desonerado, "
        "icm_perc_icms_isencao_parcial) values (1, 'SP', 'RJ', 0, 6152, 8, null, 0, null, 0, 10, 0, 12, 0, "
        "0, 0, '', "
        "0, 0, 0)");
    // The exact text, curly quotes included, thrown when an interstate transfer of a taxed product
    // finds no alternative row.
    const QString configuracao = QString::fromUtf8(
        "Para efetuar operação interestadual de produto tributado, deve ser informado a configuração de "
        "alíquotas "
        "interestadual em \u201CParâmetros > Configuração Tributária > ICMS/ISS > Tributação "
        "alternativa\u201D,"
        "informando a Filial, CFOP, UF Destino e demais parâmetros.");
    struct Caso {
        const char* nome;
        const char* destino;
        int cfop, finalidade;
        bool simples;
        int tipo;
        const char* icms;  // or the configuration error when null
        bool alternativa;
    };
    // clang-format off
    const Caso casos[] = {
        {"linha alternativa", "RJ", 6152, 0, false, 0, "12", true},
        {"bem do ativo de qualquer filial", "RJ", 6152, 512, false, 0, "12", true},
        {"bem do ativo da filial 7", "RJ", 6152, 407, false, 0, "12", true},
        {"sem linha entre estados", "RJ", 6152, 1, false, 0, nullptr, false},
        {"sem linha entre estados, Simples", "RJ", 6152, 1, true, 5, "0", false},
        {"sem linha no estado", "SP", 5152, 1, false, 0, "18", false},
        {"CFOP 0", "RJ", 0, 0, false, 0, "18", false},
        {"operacao 5", "RJ", 6152, 5, false, 0, "18", false},
        {"operacao 13 sem linha", "RJ", 6949, 13, false, 0, nullptr, false},
    };
    // clang-format on
    for (const Caso& k : casos) {
        // Purposes 0, 512 and 407 all reach the alternative row (rate 12, flag set). Purpose 1 to
        // RJ finds none and throws, unless the branch is Simples, which gives kind 5 at 0.
        // In-state, CFOP 0 and purpose 5 fall back to the product's SP row at 18. Purpose 13 with
        // 6949 matches no row and throws.
        TConsultaTributacaoTransfEntSaida c(kCanalConsulta);
        TKeyTributacaoProduto chv = chave(100);
        P_ConsultaTributacao p = parametro(chv, k.destino, 0);
        p.CFOP = k.cfop;
        p.Tipo_Finalidade_Programa_MRQ415 = k.finalidade;
        p.Reg_SCFEMP.Enquadramento = k.simples ? 0 : 2;
        // A null expected rate marks a case that must throw the configuration message.
        if (!k.icms) {
            EXPECT_EQ(mensagem([&] { c.Retrieve_Tributacao(p); }), configuracao) << k.nome;
            continue;
        }
        auto t = c.Retrieve_Tributacao(p);
        ASSERT_TRUE(t) << k.nome;
        EXPECT_EQ(t->TipoTributacao, k.tipo) << k.nome;
        EXPECT_EQ(t->AliquotaICMS, C(k.icms)) << k.nome;
        EXPECT_EQ(t->TributacaoAlternativa, k.alternativa) << k.nome;
        // Under Simples, the reduction, the ECF rate and the partial exemption are zeroed too.
        if (k.simples) {
            EXPECT_TRUE(t->PercReducaoBCICMS.isZero() && t->AliquotaECF.isZero() &&
                        t->PercICMSIsencaoParcial.isZero());
        }
    }
    // Validation failures of the transfer query, each with its own message under this prefix.
    const QString prefixo = " TConsultaTributacaoTransfEntSaida.ValidaParametrosRetrieve_Tributacao -> ";
    TConsultaTributacaoTransfEntSaida c(kCanalConsulta);
    TKeyTributacaoProduto chv = chave(100);
    P_ConsultaTributacao p = parametro(chv, "RJ", 0);
    // With both states empty, UFFilial is the one reported.
    p.UFFilial.clear();
    p.UFDestino.clear();
    EXPECT_EQ(mensagem([&] { c.Retrieve_Tributacao(p); }), prefixo + "Parametro UFFilial vazio");
    p = parametro(chv, "", 0);
    EXPECT_EQ(mensagem([&] { c.Retrieve_Tributacao(p); }), prefixo + "Parametro UFDestino vazio");
    p = parametro(chv, "RJ", 0);
    // A purpose of -1 is reported before the branch code "0".
    p.Tipo_Finalidade_Programa_MRQ415 = -1;
    p.Reg_SCFEMP.Codigo = "0";
    EXPECT_EQ(mensagem([&] { c.Retrieve_Tributacao(p); }),
              prefixo + "Nenhuma Tipo_Finalidade_Programa_MRQ415 sugerida");
    // With the purpose valid again, branch code "0" counts as no Reg_SCFEMP.
    p.Tipo_Finalidade_Programa_MRQ415 = 0;
    EXPECT_EQ(mensagem([&] { c.Retrieve_Tributacao(p); }), prefixo + "Nenhuma Reg_SCFEMP informada");
}

// Each case gives the sold item a CST and a set of entries, then checks the kind and percentages
// the return query rebuilds from them.
TEST_F(ConsultaTributacaoTest, DevolucaoRefeitaDosLancamentosDoItemVendido) {
    struct Caso {
        const char* nome;
        int cst;
        const char* entradas;  // which entries the sold item has: I exemption, C ICMS, S ST, R withheld ST,
                               // F FCP, G FCP-ST, H withheld FCP-ST
        int tipo;
        const char *icms, *fcp, *reducao, *diferimento, *isencao;
    };
    // clang-format off
    const Caso casos[] = {
        {"90 com isencao", 90, "IF", 8, "7", "0", "0", "0", "33.333"},
        {"90 sem isencao", 90, "CF", 5, "12", "1", "20", "0", "0"},
        {"900 com isencao", 900, "I", 8, "7", "0", "0", "0", "33.333"},
        {"00", 0, "CF", 0, "12", "1", "20", "0", "0"},
        {"20", 20, "CG", 0, "12", "1.5", "20", "0", "0"},
        {"51 com diferimento", 51, "C", 5, "12", "2", "20", "33.33", "0"},
        {"40", 40, "", 2, "18", "2", "0", "0", "0"},
        {"41", 41, "H", 3, "18", "0.5", "0", "0", "0"},
        {"60 pelo retido", 60, "RH", 1, "17.5", "0.5", "0", "0", "0"},
        {"500 pela ST", 500, "SG", 1, "16", "1.5", "0", "0", "0"},
        {"50", 50, "", 5, "18", "2", "0", "0", "0"},
        {"101", 101, "", 5, "18", "2", "0", "0", "0"},
        {"102", 102, "", 5, "18", "2", "0", "0", "0"},
        {"103", 103, "", 5, "18", "2", "0", "0", "0"},
        {"300", 300, "", 5, "18", "2", "0", "0", "0"},
        {"400", 400, "", 5, "18", "2", "0", "0", "0"},
        {"10 fica 5", 10, "", 5, "18", "2", "0", "0", "0"},
        {"70 fica 5", 70, "", 5, "18", "2", "0", "0", "0"},
        {"201 fica 5", 201, "", 5, "18", "2", "0", "0", "0"},
    };
    // clang-format on
    const TNI_ChaveItem vendido = linhasorigem::chave(77);
    // Emptied before every case, so only that case's entries exist for the sold item.
    const QStringList tabelas = {"lctcfop",   "lcticms",      "lcticmsisencao", "lctfcp",
                                 "lcticmsst", "lcticmsstret", "lctfcpst",       "lctfcpstret"};
    // CSTs 50, 101 to 103, 300, 400, 10, 70 and 201 have no entries and all come back as kind 5,
    // with the product's 18 and 2 and no other percentages.
    for (const Caso& k : casos) {
        mrqtest::clearTables(tabelas);
        const auto insere = [&](const char* tabela, const char* colunas, const QString& valores) {
            linhasorigem::insere(tabela, vendido, QString::fromLatin1(colunas), valores);
        };
        // The sold item's CFOP row: CFOP 5102, origin 1 and the case's CST, which the result must
        // echo.
        insere("lctcfop", "lct_cfop_lcto, lct_origem_mercadoria, lct_cst_csosn",
               QStringLiteral("5102, 1, %1").arg(k.cst));
        const QString e = QString::fromLatin1(k.entradas);
        if (e.contains(u'I'))
            insere("lcticmsisencao", "lct_perc_icms, lct_perc_isencao_parcial, lct_valor_bc",
                   "7, 33.333, 100");
        if (e.contains(u'C'))
            insere("lcticms", "lct_perc_reducao_bc, lct_perc, lct_perc_diferimento",
                   k.cst == 51 ? "20, 12, 33.33" : "20, 12, 0");
        if (e.contains(u'S')) insere("lcticmsst", "lct_perc_icms_st", "16");
        if (e.contains(u'R')) insere("lcticmsstret", "lct_perc_icms_st_ret", "17.5");
        if (e.contains(u'F')) insere("lctfcp", "lct_perc_fcp", "1");
        if (e.contains(u'G')) insere("lctfcpst", "lct_perc_fcp_st", "1.5");
        if (e.contains(u'H')) insere("lctfcpstret", "lct_perc_fcp_st_ret", "0.5");
        // "90 com isencao" takes the exemption entry's 7 and 33.333 as kind 8, while "00" takes
        // the ICMS entry's 12 with reduction 20 and the FCP entry's 1. "60 pelo retido" takes 17.5
        // and 0.5 from the withheld ST and FCP-ST entries. CST 40 with no entries keeps product
        // 100's SP rate 18 and FCP 2.
        TConsultaTributacaoDevolucao c(kCanalConsulta);
        TKeyTributacaoProduto chv = chave(100);
        P_ConsultaTributacao p = parametro(chv, "SP", 1);
        // The query reads the entries under this item key; without the key, validation fails, as
        // checked after the loop.
        p.ChaveNota = &vendido;
        auto t = c.Retrieve_Tributacao(p);
        ASSERT_TRUE(t) << k.nome;
        EXPECT_EQ(CSTDe(*t), k.cst) << k.nome;
        EXPECT_EQ(t->OrigemMercadoria, 1) << k.nome;
        EXPECT_EQ(t->TipoTributacao, k.tipo) << k.nome;
        EXPECT_EQ(t->AliquotaICMS, C(k.icms)) << k.nome;
        EXPECT_EQ(t->FundoPobreza, C(k.fcp)) << k.nome;
        EXPECT_EQ(t->PercReducaoBCICMS, C(k.reducao)) << k.nome;
        EXPECT_EQ(t->PercDiferimento, C(k.diferimento)) << k.nome;
        EXPECT_EQ(t->PercICMSIsencaoParcial, C(k.isencao)) << k.nome;
        // The product's present withheld values and benefit code.
        EXPECT_EQ(t->BCICMSRet, C("30")) << k.nome;
        EXPECT_EQ(t->VlrFCPRet, C("0.2")) << k.nome;
        EXPECT_EQ(t->CodBeneficio, "SP0001") << k.nome;
        // The ECF rate is left at its default, not the stored 17.
        EXPECT_EQ(t->AliquotaECF, Currency()) << k.nome;
    }
    mrqtest::clearTables(tabelas);
    TConsultaTributacaoDevolucao c(kCanalConsulta);
    TKeyTributacaoProduto chv = chave(100);
    P_ConsultaTributacao p = parametro(chv, "SP", 1);
    EXPECT_EQ(mensagem([&] { c.Retrieve_Tributacao(p); }),
              " TConsultaTributacaoDevolucao.ValidaParametrosRetrieve_Tributacao -> Parametro ChaveNota nil");
    // A key of note 78, which has no lctcfop row, passes validation and fails at the lookup.
    TNI_ChaveItem semLinha;
    semLinha.lct_fg = 1;
    semLinha.lct_nota = 78;
    p.ChaveNota = &semLinha;
    EXPECT_EQ(mensagem([&] { c.Retrieve_Tributacao(p); }),
              " TConsultaTributacaoDevolucao.Retrieve_Tributacao -> Retorno tmp_LctoCFOP nil");
}

}  // namespace
