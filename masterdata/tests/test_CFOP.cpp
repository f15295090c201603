// CFOP rules: first digit per operation type, lists, lookups with their one-entry cache, the
// operation type of a transfer item, the return flags of parcfop and the code-list choice.

#include <gtest/gtest.h>

#include "masterdata/uClass_CFOP.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

class CFOP : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"scfcfo", "parcfop"});
    }
    static void linha(int cfop, int tipo, int situacao = 0, int cfopST = 0, int devolucao = 0,
                      const char* descricao = "CFOP") {
        mrqtest::execSql(QString("insert into scfcfo (cfo_cfop, cfo_tipo, cfo_situacao, cfo_cfop_st, "
                                 "cfo_cfop_devolucao, cfo_descricao) values (%1, %2, %3, %4, %5, '%6')")
                             .arg(cfop)
                             .arg(tipo)
                             .arg(situacao)
                             .arg(cfopST)
                             .arg(devolucao)
                             .arg(descricao));
    }
    TClass_CFOP cfop{1};
};

// First digit demanded by each type, as the type table gives it.
const char* const kDigitoPorTipo[] = {
    "1", "2", "5", "6", "5", "6", "5", "1", "6",      "2",      "5",      "6",      "5",
    "6", "5", "5", "6", "1", "2", "1", "2", "1 ou 2", "5",      "6",      "5",      "6",
    "1", "2", "5", "5", "1", "1", "1", "2", "1 ou 2", "1 ou 2", "5 ou 6", "1 ou 2", "5 ou 6",
};

}  // namespace

TEST(CFOPRegras, FirstDigitOfEveryTypeAgainstDigits1256) {
    static_assert(std::size(kDigitoPorTipo) == kUltimoTipoCFOP + 1);
    for (int tipo = 0; tipo <= kUltimoTipoCFOP; ++tipo) {
        const QString exigido = kDigitoPorTipo[tipo];
        EXPECT_EQ(TClass_CFOP::Get_DigitoInicial(tipo), exigido) << tipo;
        for (int digito : {1, 2, 5, 6}) {
            TReg_SCFCFO r;
            r.CFOP = digito * 1000 + 102;
            r.Tipo = static_cast<TTipoCFOP>(tipo);
            QString mensagem = "--";
            TClass_CFOP::Valida_CFOP(r, mensagem);
            const bool valido = exigido.contains(QString::number(digito));
            const QString esperado =
                valido ? QString()
                       : QString("O CFOP %1 está iniciando com %2, porém esta operação deve iniciar com %3.")
                             .arg(r.CFOP)
                             .arg(digito)
                             .arg(exigido);
            EXPECT_EQ(mensagem, esperado) << "type " << tipo << " digit " << digito;
        }
        TReg_SCFCFO curto;  // a three-digit CFOP fits no type
        curto.CFOP = 949;
        curto.Tipo = static_cast<TTipoCFOP>(tipo);
        QString mensagem;
        TClass_CFOP::Valida_CFOP(curto, mensagem);
        EXPECT_EQ(mensagem,
                  QString("O CFOP 949 está iniciando com 0, porém esta operação deve iniciar com %1.")
                      .arg(exigido));
    }
}

TEST(CFOPRegras, TypeOfATransferItem) {
    struct Caso {
        int operacao;
        int cfop;
        int tipo;
    } casos[] = {
        {0, 5152, 6},   {1, 5152, 6},   {8, 5152, 6},   {0, 6152, 8},   {8, 6152, 8},  {3, 5910, 24},
        {7, 5910, 24},  {10, 6910, 25}, {5, 5949, 15},  {6, 5949, 15},  {9, 6949, 16}, {11, 5602, 29},
        {12, 6602, 29}, {13, 1949, 37}, {14, 5949, 38}, {14, 6949, 38}, {0, 1152, 8},  // in state means a
                                                                                       // first digit of 5
                                                                                       // only
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TClass_CFOP::GetTipoCFOPByNF(c.operacao, c.cfop), c.tipo) << c.operacao;
    for (int operacao : {2, 4, 15, -1}) {
        try {
            TClass_CFOP::GetTipoCFOPByNF(operacao, 5152);
            ADD_FAILURE() << "kind " << operacao << " accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(
                e.Message(),
                "Erro em \"GetTipoCFOPByNF\": tipo de nota do processo de transferência não identificado");
        }
    }
}

TEST(CFOPRegras, TypeListsAndIndices) {
    QString lista, status = "--";
    TClass_CFOP::Monta_ListaTipos(TiposCFOP({4, 2}), lista, status);
    EXPECT_EQ(lista, "2,4");
    EXPECT_EQ(status, "");
    TClass_CFOP::Monta_ListaTipos(TiposCFOP({10, 20, 30}), lista, status, 5);
    EXPECT_EQ(lista, "10,20");
    EXPECT_EQ(TClass_CFOP::Get_IndiceTipo(38), 38);
    EXPECT_EQ(TClass_CFOP::Get_IndiceTipo(39), -1);
    TTipoCFOP tipo = 0;
    TClass_CFOP::Get_TipoByIndice(-1, tipo, status);
    EXPECT_EQ(status, "Falta informar TIPO CFOP");
    TClass_CFOP::Get_TipoByIndice(29, tipo, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(tipo, 29);
    EXPECT_FALSE(TClass_CFOP::GetTipo_ByNumSituacaoCfop(0));
    EXPECT_TRUE(TClass_CFOP::GetTipo_ByNumSituacaoCfop(1));
    EXPECT_THROW(TClass_CFOP::GetTipo_ByNumSituacaoCfop(2), Exception);
}

TEST(CFOPRegras, CodeChosenFromAList) {
    struct Caso {
        int codigo;
        QStringList lista;
        bool manter;
        int esperado;
    } casos[] = {
        {3, {"1", "2"}, true, 1}, {3, {"0"}, true, 3},      {2, {"1", "2"}, false, 1},
        {2, {"2"}, false, 0},     {2, {"1", "2"}, true, 2},
    };
    for (Caso& c : casos)
        EXPECT_EQ(Seleciona_CodigoLista(c.codigo, &c.lista, c.manter), c.esperado) << c.codigo;
    QStringList vazia;
    EXPECT_EQ(Seleciona_CodigoLista(7, &vazia, true), 7);
    EXPECT_EQ(vazia, QStringList{"7"});
    EXPECT_EQ(Seleciona_CodigoLista(7, nullptr, false), 7);
}

TEST_F(CFOP, LookupIsCachedAlsoWhenNothingWasFound) {
    linha(5102, 2, 0, 5405, 0, "VENDA");
    QString status = "--";
    cfop.Consultar(5102, 2, status);
    EXPECT_EQ(status, "");
    TReg_SCFCFO r;
    cfop.Get_Registro(r);
    EXPECT_EQ(r.Descricao, "VENDA");
    EXPECT_EQ(r.CFOP_ST, 5405);
    // The row goes away: the same key is still answered from the cache, without a query.
    mrqtest::execSql("delete from scfcfo");
    cfop.Consultar(5102, 2, status);
    EXPECT_EQ(status, "");
    // A key that is not there, then its row appears: still "<.EOF.>" for the same key.
    cfop.Consultar(5102, 4, status);
    EXPECT_EQ(status, "<.EOF.>");
    linha(5102, 4);
    cfop.Consultar(5102, 4, status);
    EXPECT_EQ(status, "<.EOF.>");
    // Another key queries again.
    cfop.Consultar(5102, 2, status);
    EXPECT_EQ(status, "<.EOF.>");
}

TEST_F(CFOP, LookupRefusalsAndUnconvertibleRow) {
    QString status;
    cfop.Consultar(0, 2, status);
    EXPECT_EQ(status, "Falta informar CÓDIGO CFOP");
    cfop.Consultar(5102, 39, status);
    EXPECT_EQ(status, "Falta informar TIPO CFOP");
    cfop.Acessos().flags[13] = false;
    cfop.Consultar(5102, 2, status);
    EXPECT_EQ(status, "Usuário TESTE sem acesso a consultar");
    cfop.Acessos().flags[13] = true;

    linha(5102, 2, 2);  // a situation that is neither active nor inactive
    try {
        cfop.Consultar(5102, 2, status);
        ADD_FAILURE() << "row accepted";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains("GetTipo_ByNumSituacaoCfop: Tipo \"2\" não reconhecido"))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().startsWith("<TClass_CFOP.Consultar>")) << e.Message().toStdString();
    }
    // The failed row is not served from the cache afterwards.
    EXPECT_THROW(cfop.Consultar(5102, 2, status), Exception);
    mrqtest::execSql("update scfcfo set cfo_situacao = 1");
    cfop.Consultar(5102, 2, status);
    EXPECT_EQ(status, "");
    TReg_SCFCFO r;
    cfop.Get_Registro(r);
    EXPECT_TRUE(r.Inativo);
}

TEST_F(CFOP, LookupByCFOPPrefersTheActiveRow) {
    linha(5949, 15, 1, 0, 0, "INATIVO");
    linha(5949, 24, 0, 0, 0, "ATIVO");
    TReg_SCFCFO r;
    QString status;
    cfop.Consultar_By_CFOP(5949, r, status, false, "");
    EXPECT_EQ(status, "");
    EXPECT_EQ(r.Descricao, "ATIVO");
    cfop.Consultar_By_CFOP(5949, r, status, false, "15");
    EXPECT_EQ(r.Descricao, "INATIVO");
    cfop.Consultar_By_CFOP(5949, r, status, true, "15");
    EXPECT_EQ(status, "<.EOF.>");
    cfop.Consultar_By_CFOP(6949, r, status, false, "");
    EXPECT_EQ(status, "<.EOF.>");
}

TEST_F(CFOP, ListOfATypeWithValidationAndSTTargets) {
    linha(5152, 6, 0, 5409);
    linha(5409, 6);     // the ST CFOP of 5152
    linha(5155, 6, 1);  // inactive
    linha(6152, 6);     // wrong first digit for type 6
    linha(5102, 2);     // another type
    QString status;
    EXPECT_EQ(cfop.Get_QtdeLista(), 0);
    cfop.Carrega_ListaCFOP(TiposCFOP({6}), true, TTiposCFOP(), true, true, status);
    EXPECT_EQ(status, "");
    ASSERT_EQ(cfop.Get_QtdeLista(), 1);
    TReg_SCFCFO r;
    cfop.Get_Lista(0, r, status);
    EXPECT_EQ(r.CFOP, 5152);

    cfop.Carrega_ListaCFOP(TiposCFOP({6}), false, TTiposCFOP(), false, false, status);
    EXPECT_EQ(cfop.Get_QtdeLista(), 4);  // in CFOP order
    cfop.Get_Lista(3, r, status);
    EXPECT_EQ(r.CFOP, 6152);
    EXPECT_THROW(cfop.Get_Lista(4, r, status), Exception);

    // Every row refused: the last message is the status.
    cfop.Carrega_ListaCFOP(TiposCFOP({8}), true, TTiposCFOP(), false, false, status);
    EXPECT_EQ(status, "<.EOF.>");
    EXPECT_EQ(cfop.Get_QtdeLista(), 4);  // left as it was
    linha(5152, 8);
    cfop.Carrega_ListaCFOP(TiposCFOP({8}), true, TTiposCFOP(), false, false, status);
    EXPECT_EQ(status, "O CFOP 5152 está iniciando com 5, porém esta operação deve iniciar com 6.");
    EXPECT_EQ(cfop.Get_QtdeLista(), 0);

    // Excluded types alone, and active only without any set, still make valid statements.
    cfop.Carrega_ListaCFOP(TTiposCFOP(), false, TiposCFOP({6, 8}), true, false, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(cfop.Get_QtdeLista(), 1);
    cfop.Carrega_ListaCFOP(TTiposCFOP(), false, TTiposCFOP(), true, false, status);
    EXPECT_EQ(cfop.Get_QtdeLista(), 5);

    cfop.Free_CreatePtr(true);
    EXPECT_EQ(cfop.Get_QtdeLista(), 0);
    cfop.Get_Lista(0, r, status);
    EXPECT_EQ(status, "Falta informar Get_Lista - FLista= null");
}

TEST_F(CFOP, ReturnFlagsOfParcfop) {
    mrqtest::execSql(
        "insert into parcfop (cfop_id, cfop_devolucao, cfop_piscofins) values (1202, '1', 3), "
        "(5102, '0', 1)");
    EXPECT_TRUE(cfop.isCFOPDevolucao(1202));
    EXPECT_FALSE(cfop.isCFOPDevolucao(5102));
    EXPECT_FALSE(cfop.isCFOPDevolucao(9999));
    EXPECT_EQ(cfop.GetOperacaoCFOP_PISCOFINS(1202), 3);
    EXPECT_EQ(cfop.GetOperacaoCFOP_PISCOFINS(9999), 0);
}
