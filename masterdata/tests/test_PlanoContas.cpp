// Accounting batches that close a period, the account links of cash operations (per branch and in
// the management chart) and the card-administrator value rows.

#include <gtest/gtest.h>

#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "masterdata/uClass_Lote_Contabil.h"
#include "masterdata/uClass_PARADM.h"
#include "masterdata/uClass_PlanoContas.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

// Four batches are seeded: branch 3 has January at situation 8, February at 9 and March at 7, and
// branch 4 has April at 9. The cases below read this table.
class LoteContabil : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"ppalote"});
        mrqtest::execSql(
            "insert into ppalote (lote_fg, lote_dt_inicial, lote_dt_final, lote_situacao) values"
            " (3, '2024-01-01', '2024-01-31', 8), (3, '2024-02-01', '2024-02-29', 9),"
            " (3, '2024-03-01', '2024-03-31', 7), (4, '2024-04-01', '2024-04-30', 9)");
    }
};

struct CasoLote {
    const char* nome;
    int filial;
    QDate data;
    const char* status;
};

TEST_F(LoteContabil, ClosedBatchCoversTheDate) {
    // An empty status means the date falls inside a batch of that branch whose situation is 8 or
    // 9. Situation 7, a batch owned by another branch, or a day outside every batch answers
    // "<.EOF.>". The April case asks branch 3 about a date that only branch 4's batch covers.
    const CasoLote casos[] = {
        {"first day of a closed batch", 3, QDate(2024, 1, 1), ""},
        {"last day of a closed batch", 3, QDate(2024, 1, 31), ""},
        {"situation 9 closes too", 3, QDate(2024, 2, 15), ""},
        {"situation 7 is open", 3, QDate(2024, 3, 10), "<.EOF.>"},
        {"other branch's batch", 3, QDate(2024, 4, 10), "<.EOF.>"},
        {"day after the batch", 4, QDate(2024, 5, 1), "<.EOF.>"},
    };
    TClass_Lote_Contabil lote(1);
    for (const CasoLote& c : casos) {
        QString status;
        // The time 15:30 on the last day (31 January) still counts as inside, so the batch range
        // is compared by day rather than by instant.
        lote.Consultar_Lote(c.filial, {QDateTime(c.data, QTime(15, 30)), 0}, status);
        EXPECT_EQ(status, QString::fromUtf8(c.status)) << c.nome;
    }
    ParametrosHost::Definir(ParametroHost::UsuarioLogado, "MARIA");
    // With access flag 13 cleared the query is refused, and the message names the logged user set
    // just above.
    lote.Acessos().flags[13] = false;
    QString status;
    lote.Consultar_Lote(3, {QDateTime(QDate(2024, 1, 1), QTime()), 0}, status);
    EXPECT_EQ(status, "Usuário MARIA sem acesso a consultar");
}

TEST_F(LoteContabil, BatchTableAndLists) {
    TClass_Lote_Contabil lote(1);
    QString nome;
    int tamanho = 0, offset = 0, tipo = 0;
    // Get_Campo fills the name, size, offset and kind of the field at the given index of the batch
    // table layout. Field 8 is a 4-wide PROCESSO and field 3 is a date kept as a text key.
    lote.Estrutura().Get_Campo(8, nome, tamanho, offset, tipo);
    EXPECT_EQ(nome, "PROCESSO");
    EXPECT_EQ(tamanho, 4);
    lote.Estrutura().Get_Campo(3, nome, tamanho, offset, tipo);
    EXPECT_EQ(nome, "DT_GERACAO");
    EXPECT_EQ(tipo, TClass_BinTree::CHAVE_TEXTO);
    // After both lists are freed and recreated, with either flag, both counts are zero.
    lote.Free_CreateLista_Lote_Contabil(true);
    lote.Free_CreateLista(false);
    EXPECT_EQ(lote.Get_QtdeLista_Lote_Contabil(), 0);
    EXPECT_EQ(lote.Get_QtdeLista(), 0);
}

class PlanoContas : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        // scclig rows are branch, operation, group and account. sccoper holds a link for operation
        // 5 that has no branch.
        mrqtest::clearTables({"scclig", "sccoper", "parkey"});
        mrqtest::execSql("insert into scclig values (3, 5, 11, 1101), (4, 12, 21, 2101)");
        mrqtest::execSql("insert into sccoper values (5, 31, 3101)");
    }
    // With both FINALIZADO rows in parkey, the lookup answers from the branch-less management
    // chart, as the next test shows.
    static void gerencialFinalizado() {
        mrqtest::execSql(
            "insert into parkey (key_fg, key_usuario, key_session, key_key) values"
            " (0, 'GERENCIAL', 'PLANO_CONTAS', 'FINALIZADO'), (0, 'GERENCIAL', 'CENTRO_RESULTADO', "
            "'FINALIZADO')");
    }
};

TEST_F(PlanoContas, LinksPerBranch) {
    TClass_PlanoContas plano(1);
    EXPECT_TRUE(plano.TemSecaoDRE());
    std::int32_t grupo = -1, conta = -1;
    QString status;
    // The arguments are operation and branch, followed by group, account and status as outputs.
    // Operation 5 on branch 3 matches the first scclig row.
    plano.Get_PlanoContasByOperacao(5, 3, grupo, conta, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(grupo, 11);
    EXPECT_EQ(conta, 1101);
    EXPECT_FALSE(plano.NaoEncontrado());

    // Branch 4 has no link for operation 5, so the message names the operation by its description
    // and names the branch. It points to the per-branch configuration screen.
    plano.Get_PlanoContasByOperacao(5, 4, grupo, conta, status);
    EXPECT_EQ(status, QString::fromUtf8(
                          "Registro referente a ligação de operação e plano de contas não localizado para "
                          "\"Transferencia\", na filial 4.\r\rPara resolver este problema, acesse o "
                          "programa ->Parâmetros ->Configuração Plano de Contas (KEL407)"));
    EXPECT_TRUE(plano.NaoEncontrado());
    // A missed lookup leaves the output variables and the last found group at 11, from the
    // previous call.
    EXPECT_EQ(plano.UltimoGrupo(), 11) << "the variables stand as they were";
}

TEST_F(PlanoContas, ManagementChartOnceFinished) {
    gerencialFinalizado();
    TClass_PlanoContas plano(1);
    std::int32_t grupo = 0, conta = 0;
    QString status;
    // Once the chart is finished, operation 5 on branch 4 is answered from sccoper (31/3101),
    // although scclig has no branch 4 row for it.
    plano.Get_PlanoContasByOperacao(5, 4, grupo, conta, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(grupo, 31);
    EXPECT_EQ(conta, 3101);
    // A miss in the management chart gives a message with no branch, and it points to the
    // management configuration screen instead.
    plano.Get_PlanoContasByOperacao(48, 4, grupo, conta, status);
    EXPECT_EQ(status, QString::fromUtf8(
                          "Registro referente a ligação de operação e plano de contas não localizado para "
                          "\"Juro/multa recebidos\".\r\rPara resolver este problema, acesse o programa "
                          "->Gerencial ->Configuração Plano de Contas (FAP302)->Aba Operações"));
}

TEST(PlanoContasNomes, CashOperationNames) {
    const std::pair<int, const char*> casos[] = {{0, "Outras"},
                                                 {12, "Retirada de Caixa/Sangria"},
                                                 {29, "Retorno Cliente (mrq415)"},
                                                 {45, "Emissão de cheque pré-datado para caixa financeiro"},
                                                 {48, "Juro/multa recebidos"},
                                                 {49, ""},
                                                 {-1, ""}};
    // Operations 0 through 48 have names. Code 49 and negative codes give an empty string.
    for (const auto& [op, nome] : casos) EXPECT_EQ(NomeOperacaoCaixa(op), QString::fromUtf8(nome)) << op;
}

TEST(ParAdm, RowsAndClones) {
    mrqtest::useDatabase();
    mrqtest::clearTables({"paradm", "paradm1"});
    // The fifth column '1' reads as GerarXML true, and the last column reads as Convenio 42.
    mrqtest::execSql("insert into paradm values ('ADM7', 'Rede X', 'http://ws', 'SYS', '1', 42)");
    mrqtest::execSql(
        "insert into paradm1 values (3, 'ADM7', 77, 'segredo', ''), (4, 'ADM7', 78, 's', 'x'),"
        " (5, 'ADM7', 79, 's', '4')");
    Envia_SQL("select * from paradm");
    Exec_SQL(1, EXEC_ABRIR);
    const TPARADM adm = TPARADM::Le(1);
    EXPECT_EQ(adm.Key.CodigoAdm, "ADM7");
    EXPECT_TRUE(adm.GerarXML);
    EXPECT_EQ(adm.Convenio, 42);
    const auto copia = adm.Clone();
    EXPECT_EQ(copia->Key.CodigoAdm, "ADM7");
    EXPECT_EQ(copia->WebService, "http://ws");

    Envia_SQL("select * from paradm1 order by par_fg");
    Exec_SQL(1, EXEC_ABRIR);
    QList<int> versoes;
    // The loop reads the current row of channel 1 and then advances until EOF. Read in branch
    // order, the versions stored as '', 'x' and '4' come out as 2, 2 and 4.
    for (; !Exec_SQL(1, EXEC_EOF); Exec_SQL(1, EXEC_PROXIMO)) versoes << TPARADM1::Le(1).VersaoXML;
    EXPECT_EQ(versoes, QList<int>({2, 2, 4})) << "empty and non-numeric versions read as 2";
    TPARADM1 novo;
    // A record built without reading also starts at version 2.
    EXPECT_EQ(novo.VersaoXML, 2);
    novo.Key.Filial = 9;
    EXPECT_EQ(novo.Clone()->Key.Filial, 9);
}

}  // namespace
