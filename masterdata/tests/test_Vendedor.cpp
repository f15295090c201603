// Collaborators: lookup with its option row and linked branches, the cache, commission product
// types and reduction rules, the manager and pharmacist of a branch, the batch list, and the
// customer/agreement code encoding.

#include <gtest/gtest.h>

#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "masterdata/uClass_Vendedor.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

// A 60-character commission rule. Characters 12 to 23 hold the reduction band decoded below, and
// the rest are zeros.
const QString kRegra60 = QStringLiteral("000010000050100020000100") + QString(36, u'0');

class Vendedor : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"carven", "vinccarvenfg", "parcfg", "xaviercfg", "cartpv", "scfger"});
        // Collaborator 1 has types 0 and 2, an allowance, a change time and a 300-character note.
        // Collaborator 2 belongs to branch 4, 9 has situation 1, and 7 has reduction option 2,
        // which the reader refuses.
        mrqtest::execSql(
            "insert into carven (ven_cod_vend, ven_nome, ven_tipo, ven_fg_pertence, ven_situacao, "
            "ven_opcao_reducao_comissao, ven_vlr_alcada, ven_dt_alteracao, ven_autorizado_cobrir_ofertas, "
            "ven_observacao) values "
            "(1, 'ANA', '0,2', '1', 0, 1, 12.5, '2024-03-01 10:20:30', '1', repeat('x', 300)), "
            "(2, 'BRUNO', '1', '4', 0, 0, 0, null, '0', null), "
            "(9, 'INATIVO', '0', '1', 1, 0, 0, null, '0', null), "
            "(7, 'QUEBRADO', '0', '1', 0, 2, 0, null, '0', null)");
        // Collaborator 2 is linked to branches 1 and 3.
        mrqtest::execSql("insert into vinccarvenfg values (2, 1), (2, 3)");
        // Only the BEJ418 row is the option row joined to a collaborator.
        mrqtest::execSql(
            "insert into parcfg (cfg_programa, cfg_sequencia, cfg_opcao, cfg_operador, cfg_senha) values "
            "('BEJ418', 1, 'OPC', 'OPER', 'S3NHA'), ('OUTRO', 2, 'NAO', '', '')");
        // Branch 1 has collaborator 2 as manager.
        mrqtest::execSql("insert into scfger values (1, 2, 0)");
    }
};

}  // namespace

TEST_F(Vendedor, ReadsTheCollaboratorWithItsOptionRowAndBranches) {
    TClass_Vendedor v(1);
    QString status;
    // The arguments are the code, a flag, the field label used in messages, and the status.
    v.Consultar("1", false, "VENDEDOR", status);
    ASSERT_EQ(status, "");
    TReg_CARVEN r;
    v.Get_Registro(r);
    EXPECT_EQ(r.Nome, "ANA");
    // The type column is a comma list of type numbers, so '0,2' answers true for 0 and 2 and false
    // for 1.
    EXPECT_TRUE(r.Tem_Tipo(0) && r.Tem_Tipo(2) && !r.Tem_Tipo(1));
    EXPECT_EQ(r.Filiais, "1");  // no linked branch: the one it belongs to
    EXPECT_EQ(r.OpcaoModulo, "OPC");
    EXPECT_EQ(r.Operador, "OPER");
    EXPECT_EQ(r.SenhaOperador, "S3NHA");
    EXPECT_TRUE(r.OpcaoReducaoComissao);
    EXPECT_TRUE(r.AutorizadoCobrirOfertas);
    // The amount is compared through Currency, where 12.5 in the database equals the text 12,5.
    EXPECT_EQ(r.VlrAlcada, Currency::fromText(u"12,5"));
    EXPECT_EQ(r.DtAlteracao, QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30)));
    // The note is kept whole, at 300 characters.
    EXPECT_EQ(r.Observacao.size(), 300);

    v.Consultar("2", false, "VENDEDOR", status);
    v.Get_Registro(r);
    // Linked branches are joined with commas in stored order, and they replace the owning branch
    // 4.
    EXPECT_EQ(r.Filiais, "1,3");
    EXPECT_EQ(r.OpcaoModulo, "");  // the option row of another program is not joined
    // A null change time gives an invalid QDateTime.
    EXPECT_FALSE(r.DtAlteracao.isValid());
}

TEST_F(Vendedor, StatusesOfTheLookupConvention) {
    TClass_Vendedor v(1);
    QString status;
    v.Consultar("12a", false, "COD. VENDEDOR", status);
    // A code that is not all digits is refused, and the message uses the field label given.
    EXPECT_EQ(status, "O campo COD. VENDEDOR deve conter somente números");
    v.Consultar("9", false, "VENDEDOR", status);
    // With the flag false, collaborator 9 (situation 1) answers "<.EOF.>". The record keeps the
    // code asked for and has an empty name.
    EXPECT_EQ(status, "<.EOF.>");
    TReg_CARVEN r;
    v.Get_Registro(r);
    EXPECT_EQ(r.Codigo, "9");
    EXPECT_EQ(r.Nome, "");
    v.Consultar("9", true, "VENDEDOR", status);  // after <.EOF.> the code is read again
    EXPECT_EQ(status, "");
    // Clearing access flag 13 makes the lookup refuse, and the message names the logged user.
    v.Acessos().flags[13] = false;
    ParametrosHost::Definir(ParametroHost::UsuarioLogado, "MARIA");
    v.Consultar("1", false, "VENDEDOR", status);
    EXPECT_EQ(status, "Usuário MARIA sem acesso a consultar");
}

TEST_F(Vendedor, CacheServesTheSameCodeButNotAnInactiveOneToAnActiveCheck) {
    TClass_Vendedor v(1);
    QString status;
    v.Consultar("1", false, "VENDEDOR", status);
    mrqtest::execSql("update carven set ven_nome = 'MUDOU' where ven_cod_vend = 1");
    // The same code is answered from the copy in memory, so the name changed in the database is
    // not seen.
    v.Consultar("1", true, "VENDEDOR", status);
    TReg_CARVEN r;
    v.Get_Registro(r);
    EXPECT_EQ(r.Nome, "ANA");  // answered from memory

    // With the flag true the inactive collaborator is found. A later call with the flag false does
    // not take it from memory and answers "<.EOF.>".
    v.Consultar("9", true, "VENDEDOR", status);
    ASSERT_EQ(status, "");
    v.Consultar("9", false, "VENDEDOR", status);
    EXPECT_EQ(status, "<.EOF.>");
}

TEST_F(Vendedor, AFailedReadIsNotAnsweredFromMemory) {
    TClass_Vendedor v(1);
    QString status;
    // A reduction option of 2 throws and leaves "--ERRO DEFAULT" in the status. Each retry reads
    // again and throws again, rather than being served from memory.
    EXPECT_THROW(v.Consultar("7", false, "VENDEDOR", status), Exception);
    EXPECT_EQ(status, "--ERRO DEFAULT");
    EXPECT_THROW(v.Consultar("7", false, "VENDEDOR", status), Exception);
    try {
        v.Consultar("7", false, "VENDEDOR", status);
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "<TClass_Vendedor.Consultar> Erro em Get_Opcao_Reducao_Comissao_Str");
    }
}

TEST_F(Vendedor, CommissionProductTypesAndRules) {
    // Collaborator 1 gets three product types: 1 with the full rule, 2.5 with no rule, and 3 with
    // a rule one character short.
    mrqtest::execSql(QStringLiteral("insert into cartpv values (1, 1, '%1'), (1, 2.5, ''), (1, 3, '%2')")
                         .arg(kRegra60, kRegra60.left(59)));
    TClass_Vendedor v(1);
    QString status;
    v.Carregar_Lista_TP_Comissao(status);
    // The type list needs a collaborator read first. Without one, the status names the missing
    // step.
    EXPECT_EQ(status, "Falta efetuar leitura inicial dos dados - Procedimento Carregar_Lista_TP_Comissao");
    v.Consultar("1", false, "VENDEDOR", status);
    v.Carregar_Lista_TP_Comissao(status);
    ASSERT_EQ(status, "");
    // Ganha_ComissaoTp answers whether the product type is in the loaded list, so 2.5 is found and
    // 4 is not.
    EXPECT_TRUE(v.Ganha_ComissaoTp(Currency::fromText(u"2,5")));
    EXPECT_FALSE(v.Ganha_ComissaoTp(Currency::fromInteger(4)));

    struct Caso {
        QString vend;
        QString tipo;
        QString regra;
        QString status;
    } casos[] = {
        {"1", "1", kRegra60, ""},
        {"1", "2,5", "", ""},
        {"1", "4", "", ""},
        {"1", "3", "",
         "Regra " + kRegra60.left(59) + " esta com tamanho inválido. Esta com 59 e deveria ser 60"},
        {"", "1", "", "Falta informar CODIGO VENDEDOR"},
        {"1", "0", "", "Falta informar TIPO DE PRODUTO"},
    };
    // Each case starts from a junk rule to show that every call overwrites it. A type with no row,
    // or one with no rule, gives an empty rule and an empty status. A rule of the wrong length, an
    // empty code or type 0 gives an empty rule and a message.
    for (const auto& c : casos) {
        QString regra = "lixo";
        v.Get_RegraByTipo(c.vend, Currency::fromText(c.tipo), regra, status);
        EXPECT_EQ(regra, c.regra) << c.tipo.toStdString();
        EXPECT_EQ(status, c.status) << c.tipo.toStdString();
    }
    // The 12 characters read as three four-digit amounts with two decimals. Here 1000, 2000 and
    // 0100 give 10, 20 and 1, and 0375 below gives 3,75. Non-digits throw.
    const TReducaoComissao b = TClass_Vendedor::Decode_ReducaoComissao(kRegra60.mid(12, 12));
    EXPECT_EQ(b.Inicial, Currency::fromInteger(10));
    EXPECT_EQ(b.Final, Currency::fromInteger(20));
    EXPECT_EQ(b.Reducao, Currency::fromInteger(1));
    EXPECT_EQ(TClass_Vendedor::Decode_ReducaoComissao("037512500000").Inicial, Currency::fromText(u"3,75"));
    EXPECT_THROW(TClass_Vendedor::Decode_ReducaoComissao("12ab00000000"), Exception);
}

TEST_F(Vendedor, ManagerPharmacistAndBatchList) {
    TClass_Vendedor v(1);
    QString status;
    int codigo = -1;
    v.Get_Gerente_Atual(1, codigo, status);
    EXPECT_EQ(codigo, 2);
    EXPECT_EQ(status, "");
    // A branch without a manager row gives code 0 and an empty status. The pharmacist lookup for
    // the same branch reports "<.EOF.>" instead.
    v.Get_Gerente_Atual(8, codigo, status);
    EXPECT_EQ(codigo, 0);
    EXPECT_EQ(status, "");
    v.Get_Farmaceutico_Atual(8, codigo, status);
    EXPECT_EQ(codigo, 0);
    EXPECT_EQ(status, "<.EOF.>");

    QStringList lista{"velho"};
    // The list is replaced, not appended to. Each line is the code padded to six characters
    // followed by the name padded to forty.
    v.Carrega_Vendedores_Batch("2, 9", lista, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(lista, QStringList({"2     BRUNO" + QString(35, u' '), "9     INATIVO" + QString(33, u' ')}));
    // An empty code list loads all four collaborators.
    v.Carrega_Vendedores_Batch("", lista, status);
    EXPECT_EQ(lista.size(), 4);
    // Text that is not a list of codes empties the list and sets a status.
    v.Carrega_Vendedores_Batch("1) or (1=1", lista, status);
    EXPECT_TRUE(lista.isEmpty());
    EXPECT_NE(status, "");
    v.Carrega_Vendedores_Batch("555", lista, status);
    EXPECT_EQ(status, "<.EOF.>");
}

TEST_F(Vendedor, ChannelFiveWarnsAndGoesOn) {
    PoliticaCaixas::SetModo(PoliticaCaixas::Modo::Roteirizado);
    PoliticaCaixas::LimparTranscricao();
    PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(""));
    // Opening channel 5 shows a warning box, answered by the queued reply, and the object still
    // reads normally afterwards.
    TClass_Vendedor v(5);
    const auto t = PoliticaCaixas::Transcricao();
    ASSERT_EQ(t.size(), 1);
    EXPECT_EQ(t[0].caixa.texto, "Erro em TClass_Vendedor.Create, não utilizar tabela 5");
    EXPECT_EQ(t[0].caixa.titulo, "Atenção");
    QString status;
    v.Consultar("1", false, "VENDEDOR", status);
    EXPECT_EQ(status, "");
}

TEST(CodigoCliente, EncodesAndDecodesCustomerAndAgreement) {
    // A pair asked again (a posting asks once per line) answers the same, and a new pair its own.
    for (int vez = 0; vez < 2; ++vez) {
        // The customer code loses its leading zeros, and the agreement is padded to four digits
        // after it, so 00123 and 7 give 1230007.
        EXPECT_EQ(Codifica_Cliente("7", "00123"), "1230007");
        EXPECT_EQ(Codifica_Cliente("7", "00123"), "1230007");
        EXPECT_EQ(Codifica_Cliente(" 12 ", "5"), "50012");
        EXPECT_EQ(Codifica_Cliente(" 12 ", "6"), "60012");
    }
    EXPECT_EQ(Decodifica_Cliente("1230007"), qMakePair(QString("7"), QString("123")));
    EXPECT_EQ(Decodifica_Cliente(""), qMakePair(QString("0"), QString("0")));
    // The last four digits are the agreement and the rest is the customer, each without leading
    // zeros. An empty code gives 0 and 0.
    EXPECT_EQ(Decodifica_Cliente("99999999990123"), qMakePair(QString("123"), QString("9999999999")));
    // A refused pair is refused every time, right after a good one too.
    for (const auto& [conv, cli] : {std::pair{"7", ""}, {"7", "12a"}, {"7", "12a"}, {"12345", "5"}}) {
        Codifica_Cliente("7", "00123");
        try {
            Codifica_Cliente(conv, cli);
            ADD_FAILURE() << conv << "/" << cli;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Codifica_Cliente");
        }
    }
    // Fifteen digits, or any non-digit, make decoding throw.
    EXPECT_THROW(Decodifica_Cliente("123456789012345"), Exception);
    EXPECT_THROW(Decodifica_Cliente("12x0007"), Exception);
    // IIf_Variant returns its third argument when the condition is false.
    EXPECT_EQ(IIf_Variant(false, 1, "b").toString(), "b");
}
