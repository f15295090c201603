// CFOP rules: first digit per operation type, lists, lookups with their one-entry cache, the
// operation type of a transfer item, the return flags of parcfop and the code-list choice.

#include <gtest/gtest.h>

#include "masterdata/RegistrosNota.h"
#include "masterdata/uClass_CFOP.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

// Each test starts with empty scfcfo and parcfop tables, and with a TClass_CFOP whose cache lives
// for the whole test.
class CFOP : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"scfcfo", "parcfop"});
    }
    // Inserts one scfcfo row. By default it has situation 0 (active), no ST CFOP, no return CFOP
    // and the description CFOP.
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
    // The table must hold one entry for each type from 0 to kUltimoTipoCFOP, so a type added
    // without its digit fails to compile.
    static_assert(std::size(kDigitoPorTipo) == kUltimoTipoCFOP + 1);
    for (int tipo = 0; tipo <= kUltimoTipoCFOP; ++tipo) {
        const QString exigido = kDigitoPorTipo[tipo];
        EXPECT_EQ(TClass_CFOP::Get_DigitoInicial(tipo), exigido) << tipo;
        // Each first digit is tried on x102; for example, digit 5 gives 5102.
        for (int digito : {1, 2, 5, 6}) {
            TReg_SCFCFO r;
            r.CFOP = digito * 1000 + 102;
            r.Tipo = static_cast<TTipoCFOP>(tipo);
            // The message starts non-empty, so a valid CFOP shows that Valida_CFOP clears it.
            QString mensagem = "--";
            TClass_CFOP::Valida_CFOP(r, mensagem);
            // A digit is valid when the demanded text contains it: "1 ou 2" accepts 1 and 2 and
            // refuses 5 and 6.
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
        // 949 has first digit 0, which no type demands, so every type gives the message with 0.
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
        {0, 5152, 6},
        {1, 5152, 6},
        {8, 5152, 6},
        {0, 6152, 8},
        {8, 6152, 8},
        {3, 5910, 24},
        {7, 5910, 24},
        {10, 6910, 25},
        {5, 5949, 15},
        {6, 5949, 15},
        {9, 6949, 16},
        {11, 5602, 29},
        {12, 6602, 29},
        {13, 1949, 37},
        {14, 5949, 38},
        {14, 6949, 38},
        // In state means a first digit of 5 only.
        {0, 1152, 8},
    };
    // The transfer kind and the first digit decide the type. For example, 5152 gives type 6 and
    // 6152 type 8 for kinds 0 and 8, and 5949 gives 15 for kinds 5 and 6.
    for (const Caso& c : casos)
        EXPECT_EQ(TClass_CFOP::GetTipoCFOPByNF(static_cast<TipoOperacaoTransf>(c.operacao), c.cfop), c.tipo)
            << c.operacao;
    // Kinds with no mapping, here 2, 4, 15 and 255, raise an exception instead of returning a
    // type.
    for (int operacao : {2, 4, 15, 255}) {
        try {
            TClass_CFOP::GetTipoCFOPByNF(static_cast<TipoOperacaoTransf>(operacao), 5152);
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
    // Types are listed in ascending order, separated by commas, whatever order the set was built
    // in.
    TClass_CFOP::Monta_ListaTipos(TiposCFOP({4, 2}), lista, status);
    EXPECT_EQ(lista, "2,4");
    EXPECT_EQ(status, "");
    // With the extra argument 5, type 30 is left out of the list.
    TClass_CFOP::Monta_ListaTipos(TiposCFOP({10, 20, 30}), lista, status, 5);
    EXPECT_EQ(lista, "10,20");
    // Valid indices run from 0 to 38, and each equals its type; 39 gives -1.
    EXPECT_EQ(TClass_CFOP::Get_IndiceTipo(38), 38);
    EXPECT_EQ(TClass_CFOP::Get_IndiceTipo(39), -1);
    TTipoCFOP tipo = 0;
    // Index -1 is refused with a message.
    TClass_CFOP::Get_TipoByIndice(-1, tipo, status);
    EXPECT_EQ(status, "Falta informar TIPO CFOP");
    TClass_CFOP::Get_TipoByIndice(29, tipo, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(tipo, 29);
    // Situation 0 gives false and 1 gives true, matching Inativo further down; any other value
    // raises an exception.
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
    // Code 3 with the list 1,2 gives 1, and with the list 0 keeps 3. Code 2 with 1,2 gives 2 when
    // manter is true and 1 otherwise. Code 2 with a list of 2 alone, not kept, gives 0.
    for (Caso& c : casos)
        EXPECT_EQ(Seleciona_CodigoLista(c.codigo, &c.lista, c.manter), c.esperado) << c.codigo;
    QStringList vazia;
    // An empty list gets the code appended and the code is returned; a null list returns the code
    // as well.
    EXPECT_EQ(Seleciona_CodigoLista(7, &vazia, true), 7);
    EXPECT_EQ(vazia, QStringList{"7"});
    EXPECT_EQ(Seleciona_CodigoLista(7, nullptr, false), 7);
}

TEST_F(CFOP, LookupIsCachedAlsoWhenNothingWasFound) {
    linha(5102, 2, 0, 5405, 0, "VENDA");
    QString status = "--";
    // Situation 0 and ST CFOP 5405 come back from the row.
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
    // The new key is read from the table again, and there the 5102 type-2 row was deleted.
    EXPECT_EQ(status, "<.EOF.>");
}

TEST_F(CFOP, LookupRefusalsAndUnconvertibleRow) {
    QString status;
    // Code 0 and type 39, one past the last type, are refused with their own messages.
    cfop.Consultar(0, 2, status);
    EXPECT_EQ(status, "Falta informar CÓDIGO CFOP");
    cfop.Consultar(5102, 39, status);
    EXPECT_EQ(status, "Falta informar TIPO CFOP");
    // Clearing access flag 13 makes the lookup refuse, with the user name in the message.
    cfop.Acessos().flags[13] = false;
    cfop.Consultar(5102, 2, status);
    EXPECT_EQ(status, "Usuário TESTE sem acesso a consultar");
    cfop.Acessos().flags[13] = true;

    linha(5102, 2, 2);  // a situation that is neither active nor inactive
    try {
        // The conversion error comes wrapped, with the class and method name as a prefix.
        cfop.Consultar(5102, 2, status);
        ADD_FAILURE() << "row accepted";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains("GetTipo_ByNumSituacaoCfop: Tipo \"2\" não reconhecido"))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().startsWith("<TClass_CFOP.Consultar>")) << e.Message().toStdString();
    }
    // The failed row is not served from the cache afterwards.
    EXPECT_THROW(cfop.Consultar(5102, 2, status), Exception);
    // With situation 1, the same row now converts and is marked inactive.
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
    // With no type filter, the active row is returned out of the two rows for 5949.
    cfop.Consultar_By_CFOP(5949, r, status, false, "");
    EXPECT_EQ(status, "");
    EXPECT_EQ(r.Descricao, "ATIVO");
    // Passing "15" limits the lookup to type 15, which returns the inactive row.
    cfop.Consultar_By_CFOP(5949, r, status, false, "15");
    EXPECT_EQ(r.Descricao, "INATIVO");
    // The active-only flag then rejects that row, so nothing is found.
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
    // Validation, active-only and dropping ST targets leave only 5152. 5409 is the ST CFOP of
    // 5152, 5155 is inactive, and 6152 starts with the wrong digit for type 6.
    cfop.Carrega_ListaCFOP(TiposCFOP({6}), true, TTiposCFOP(), true, true, status);
    EXPECT_EQ(status, "");
    ASSERT_EQ(cfop.Get_QtdeLista(), 1);
    TReg_SCFCFO r;
    cfop.Get_Lista(0, r, status);
    EXPECT_EQ(r.CFOP, 5152);

    // Without those three options, all four type-6 rows come back.
    cfop.Carrega_ListaCFOP(TiposCFOP({6}), false, TTiposCFOP(), false, false, status);
    EXPECT_EQ(cfop.Get_QtdeLista(), 4);  // in CFOP order
    cfop.Get_Lista(3, r, status);
    EXPECT_EQ(r.CFOP, 6152);
    // An index past the end raises an exception.
    EXPECT_THROW(cfop.Get_Lista(4, r, status), Exception);

    // Every row refused: the last message is the status.
    cfop.Carrega_ListaCFOP(TiposCFOP({8}), true, TTiposCFOP(), false, false, status);
    EXPECT_EQ(status, "<.EOF.>");
    EXPECT_EQ(cfop.Get_QtdeLista(), 4);  // left as it was
    linha(5152, 8);
    cfop.Carrega_ListaCFOP(TiposCFOP({8}), true, TTiposCFOP(), false, false, status);
    // 5152 of type 8 fails validation, so the list is emptied and the validation message becomes
    // the status.
    EXPECT_EQ(status, "O CFOP 5152 está iniciando com 5, porém esta operação deve iniciar com 6.");
    EXPECT_EQ(cfop.Get_QtdeLista(), 0);

    // Excluded types alone, and active only without any set, still make valid statements.
    cfop.Carrega_ListaCFOP(TTiposCFOP(), false, TiposCFOP({6, 8}), true, false, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(cfop.Get_QtdeLista(), 1);
    cfop.Carrega_ListaCFOP(TTiposCFOP(), false, TTiposCFOP(), true, false, status);
    // These are all five active rows out of the six in the table.
    EXPECT_EQ(cfop.Get_QtdeLista(), 5);

    // After Free_CreatePtr(true) the list is gone, and Get_Lista reports this through the status
    // instead of raising.
    cfop.Free_CreatePtr(true);
    EXPECT_EQ(cfop.Get_QtdeLista(), 0);
    cfop.Get_Lista(0, r, status);
    EXPECT_EQ(status, "Falta informar Get_Lista - FLista= null");
}

TEST_F(CFOP, ReturnFlagsOfParcfop) {
    mrqtest::execSql(
        "insert into parcfop (cfop_id, cfop_devolucao, cfop_piscofins) values (1202, '1', 3), "
        "(5102, '0', 1)");
    // cfop_devolucao '1' reads as true, '0' as false, and a CFOP with no row as false.
    EXPECT_TRUE(cfop.isCFOPDevolucao(1202));
    EXPECT_FALSE(cfop.isCFOPDevolucao(5102));
    EXPECT_FALSE(cfop.isCFOPDevolucao(9999));
    // A CFOP with no row gives PIS/COFINS operation 0.
    EXPECT_EQ(cfop.GetOperacaoCFOP_PISCOFINS(1202), 3);
    EXPECT_EQ(cfop.GetOperacaoCFOP_PISCOFINS(9999), 0);
}

TEST(CFOPRegras, TypeOfASaleItem) {
    struct Caso {
        TOperacaoVenda operacao;
        int subTipo;
        int cfop;
        int tipo;
    } casos[] = {
        {TOperacaoVenda::VendaFormularioM1, 0, 5102, 4},
        {TOperacaoVenda::VendaFormularioM1, 0, 6102, 5},
        {TOperacaoVenda::VendaFormularioM1, 5, 5102, 12},
        {TOperacaoVenda::VendaFormularioM1, 5, 6102, 13},
        {TOperacaoVenda::VendaNFe, 0, 1202, 4},  // in state: first digit 1 or 5
        {TOperacaoVenda::HomologacaoNFe, 0, 2202, 5},
        {TOperacaoVenda::CupomFiscal, 0, 5102, 2},
        {TOperacaoVenda::NFCe, 0, 6102, 3},
        {TOperacaoVenda::SAT, 5, 5102, 2},
        {TOperacaoVenda::VendaConsumidorMod02, 5, 5102, 4},
        {TOperacaoVenda::NFSe, 0, 6933, 5},
        {TOperacaoVenda::RetornoCliente, 0, 1202, 26},
        {TOperacaoVenda::RetornoClienteNFe, 0, 2202, 27},
        {TOperacaoVenda::NotaConvenio, 0, 5102, 22},
        {TOperacaoVenda::NotaConvenioNFe, 0, 6102, 23},
    };
    // On form M1, subtype 5 moves 5102 from type 4 to 12 and 6102 from 5 to 13. SAT and consumer
    // model 02 with subtype 5 still give types 2 and 4.
    for (const Caso& c : casos) {
        TReg_CapaVenda capa;
        capa.Operacao = c.operacao;
        capa.SubTipo = static_cast<TOperVenda>(c.subTipo);
        EXPECT_EQ(TClass_CFOP::GetTipoCFOPByNF(capa, c.cfop), c.tipo) << static_cast<int>(c.operacao);
    }
    // Pre-sales, quotes and sale requests have no CFOP type and raise an exception.
    for (TOperacaoVenda op :
         {TOperacaoVenda::PreVenda, TOperacaoVenda::Orcamento, TOperacaoVenda::RequisicaoVenda}) {
        TReg_CapaVenda capa;
        capa.Operacao = op;
        try {
            TClass_CFOP::GetTipoCFOPByNF(capa, 5102);
            ADD_FAILURE() << "kind " << static_cast<int>(capa.Operacao) << " accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(),
                      "Erro em \"GetTipoCFOPByNF\": tipo de nota do processo de venda não identificado");
        }
    }
}

TEST_F(CFOP, ProcessAndDocumentTypeOfACFOPAndModel) {
    linha(5152, 6);
    linha(5949, 15);
    linha(5102, 4);
    linha(5102, 2, 1);  // inactive: the active type-4 row wins
    linha(1102, 0);
    linha(6152, 8);
    // Models "1" and "01" are read the same. CFOPs 0 and 10000 are refused as invalid, as are the
    // models ABC and empty. Model 99 passes that check but names no operation, and 6102 has no
    // row.
    struct Caso {
        int cfop;
        const char* modelo;
        int estorno;
        const char* status;
        int processo;
        int tipoDocumento;
        int tipoCFOP;
    } casos[] = {
        {5152, "1", 0, "", PROCESSO_TRANSFERENCIA, 2, 6},   // "1" is "01": transfer model 1 (kind 1)
        {5152, "55", 0, "", PROCESSO_TRANSFERENCIA, 9, 6},  // kind 8
        {6152, "01", 0, "", PROCESSO_TRANSFERENCIA, 2, 8},
        {5949, "55", 0, "", PROCESSO_TRANSFERENCIA, 10, 15},  // transfer kind 9
        {5949, "01", 0, "", PROCESSO_TRANSFERENCIA, 7, 15},
        {5102, "nf", 0, "", PROCESSO_VENDA, TTiposNotaVenda::Get_NumTipo(static_cast<TOperacaoVenda>(19)), 4},
        {5102, "55", 0, "", PROCESSO_VENDA, TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::VendaNFe), 4},
        {5102, "2", 0, "", PROCESSO_VENDA, TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::VendaFormularioM1),
         4},
        {5102, "65", 0, "", PROCESSO_VENDA, TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::NFCe),
         2},  // inactive row
        {1102, "1B", 0, "", PROCESSO_COMPRA, TTiposNotaCompra::Get_NumTipo(TOperacaoCompra::Compra), 0},
        {1102, "1", 1, "<.EOF.>", 9, 99, 0},  // reversal: type 32 only
        {0, "55", 0, "CFOP 0 não é valido.", 9, 99, 0},
        {10000, "55", 0, "CFOP 10000 não é valido.", 9, 99, 0},
        {5102, "ABC", 0, "Modelo ABC não é valido.", 9, 99, 0},
        {5102, "", 0, "Modelo  não é valido.", 9, 99, 0},
        {5102, "99", 0,
         "Impossível identificar operação de lançamento a partir do modelo da NF informado. Modelo = \"99\"",
         9, 99, 0},
        {6102, "55", 0, "<.EOF.>", 9, 99, 0},
    };
    for (const Caso& c : casos) {
        TReg_InfoCFOP info;
        info.Processo = 9;  // what the caller set stays unless a row answers
        info.TipoDocumento = 99;
        // info is filled only when a row answers. On any failure, Processo and TipoDocumento keep
        // the caller's 9 and 99.
        cfop.Get_Operacao_ByCFOPModelo(c.cfop, c.modelo, c.estorno, info);
        EXPECT_EQ(info.Status, QString(c.status)) << c.cfop << " " << c.modelo;
        // Cases marked with process 9 are failures, and their outputs are checked in the other
        // branch.
        if (info.Status.isEmpty() && c.processo != 9) {
            EXPECT_EQ(info.Processo, c.processo) << c.cfop << " " << c.modelo;
            EXPECT_EQ(info.TipoDocumento, c.tipoDocumento) << c.cfop << " " << c.modelo;
            EXPECT_EQ(info.TipoCFOP, c.tipoCFOP) << c.cfop << " " << c.modelo;
        } else if (!info.Status.isEmpty()) {
            EXPECT_EQ(info.Processo, 9);
            EXPECT_EQ(info.TipoDocumento, 99);
        }
    }
}

TEST_F(CFOP, ProcessOfACFOPForAGivenType) {
    linha(5102, 4);
    linha(1949, 35);
    linha(5949, 36);
    TReg_InfoCFOP info;
    cfop.Get_Operacao_ByCFOPTipo(5102, "NF", 4, info);  // the model "NF" does not count here
    EXPECT_EQ(info.Status, "");
    EXPECT_EQ(info.Processo, PROCESSO_VENDA);
    EXPECT_EQ(info.TipoDocumento, TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::VendaFormularioM1));
    // Type 35 gives the NFe-complement process with document 1, and type 36 gives document 2.
    cfop.Get_Operacao_ByCFOPTipo(1949, "55", 35, info);
    EXPECT_EQ(info.Processo, PROCESSO_NFE_COMPL);
    EXPECT_EQ(info.TipoDocumento, 1);
    cfop.Get_Operacao_ByCFOPTipo(5949, "55", 36, info);
    EXPECT_EQ(info.TipoDocumento, 2);
    // 5102 is registered as type 4, so asking for type 2 finds nothing.
    cfop.Get_Operacao_ByCFOPTipo(5102, "55", 2, info);
    EXPECT_EQ(info.Status, "<.EOF.>");
}

TEST_F(CFOP, ReturnCFOPMustBeAnActiveCFOPOfTheReturnType) {
    const int cupom = TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::CupomFiscal);
    const int notaM1 = TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::VendaFormularioM1);
    const int compra = TTiposNotaCompra::Get_NumTipo(TOperacaoCompra::Compra);
    // Sale CFOPs 5102 and 6102 point at 1202 and 2202, and purchase 1102 points at 5202. 2202 is
    // registered as type 26, not the type 27 that the out-of-state case looks for.
    linha(5102, 2, 0, 0, 1202);
    linha(5102, 4, 0, 0, 1202);
    linha(6102, 5, 0, 0, 2202);
    linha(1102, 0, 0, 0, 5202);
    linha(1202, 26);
    linha(2202, 26);  // registered for the wrong return type
    linha(5202, 10);
    linha(1949, 26);
    // With generico true, the coupon sale of 5102 returns 1949 instead of its linked 1202. A
    // return-to-customer document has no return CFOP and gets a message naming its type.
    struct Caso {
        int cfop;
        int tipoDocumento;
        bool dentro;
        int lado;
        bool generico;
        QString status;
        int devolucao;
    } casos[] = {
        {5102, cupom, true, LADO_VENDA, false, "", 1202},
        {5102, cupom, false, LADO_VENDA, false, "", 1202},  // coupon sales look at type 2 only
        {5102, notaM1, true, LADO_VENDA, false, "", 1202},
        {6102, notaM1, false, LADO_VENDA, false, "<.EOF.>", 6102},  // 2202 is not a type-27 CFOP
        {5102, cupom, true, LADO_VENDA, true, "", 1949},
        {1102, compra, true, LADO_COMPRA, false, "", 5202},
        {1102, compra, false, LADO_COMPRA, false, "<.EOF.>", 1102},
        {0, cupom, true, LADO_VENDA, false, "Falta informar o CFOP.", 0},
        {5102, TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::RetornoCliente), true, LADO_VENDA, false,
         QString("Não foi possível obter o CFOP de devolução para o tipo de nota %1.")
             .arg(TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::RetornoCliente)),
         5102},
    };
    for (const Caso& c : casos) {
        // The CFOP goes in and is replaced by its return CFOP on success. On failure it keeps the
        // given value; for example, 6102 stays 6102.
        std::int32_t valor = c.cfop;
        QString status;
        cfop.Get_CFOP_Devolucao(valor, c.tipoDocumento, c.dentro, c.lado, c.generico, status);
        EXPECT_EQ(status, c.status) << c.cfop << " " << c.tipoDocumento;
        EXPECT_EQ(valor, c.devolucao) << c.cfop << " " << c.tipoDocumento;
    }
    // A stored code that names no operation is a fault of the caller's data: it is raised.
    for (int lado : {LADO_VENDA, LADO_COMPRA}) {
        std::int32_t valor = 5102;
        QString status;
        try {
            // Stored code 777 names no sale or purchase operation. The exception names that side's
            // lookup and Get_CFOP_Devolucao.
            cfop.Get_CFOP_Devolucao(valor, 777, true, lado, false, status);
            ADD_FAILURE() << "no exception for an undefined stored code";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(lado == LADO_VENDA
                                                 ? "Erro em TClass_Venda.Get_Operacao_ByNumTipo: Operação nao definida"
                                                 : "Erro em TClass_Compra.Get_Operacao_ByNumTipo Tipo não definido"))
                << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains("Get_CFOP_Devolucao")) << e.Message().toStdString();
        }
    }
    mrqtest::execSql("update scfcfo set cfo_situacao = 1 where cfo_cfop = 1202");
    std::int32_t valor = 5102;
    QString status;
    // 1202 is now inactive, so the linked return CFOP is refused.
    cfop.Get_CFOP_Devolucao(valor, cupom, true, LADO_VENDA, false, status);
    EXPECT_EQ(status, "<.EOF.>");  // an inactive return CFOP does not serve
}
