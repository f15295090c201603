// The stored data of a complementary NF-e: the header, item and link readings with their key
// conditions (series only when given, recipient only for operation 0), the items' columns, the
// note's CFOP, the lists kept when a later reading finds nothing, and the small class functions.

#include <gtest/gtest.h>

#include "fiscal/uClass_NFeComplementar.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

// The header rows give note 77 under operation 1 with recipient 0. Note 78 under operation 0
// appears twice, the two rows differing only in recipient 555 and 556, so only a recipient
// condition tells them apart. The items and links follow the same keys.
class NFeComplementarDados : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"nfecompl1", "nfecompl2", "nfecompllig"});
        mrqtest::execSql(
            "insert into nfecompl1 (nfe_fg, nfe_oper, nfe_nota, nfe_serie, nfe_tipo_cli_forn, "
            "nfe_cod_cli_forn, "
            "nfe_hr_emissao, nfe_dt_emissao, nfe_chave, nfe_vlr_total, nfe_status, nfe_duplicata) values "
            "(3, 1, 77, '1', 1, 0, '10:15:00', '2026-11-30', '3526', 12.3456, 1, 'DUP'), "
            "(3, 0, 78, '1', 2, 555, '11:00:00', '2026-12-01', '', 5, 0, ''), "
            "(3, 0, 78, '1', 2, 556, '11:00:00', '2026-12-01', '', 6, 0, '')");
        // Note 77 has three items with CFOPs 5102, 5102 and 6102. Recipient 555's item has CFOP 0
        // and 556's has 5949. nfe_creditar_icms is 0 on item 1 and 1 on item 2, and nfe_cst_cofins
        // is never given.
        mrqtest::execSql(
            "insert into nfecompl2 (nfe_fg, nfe_oper, nfe_nota, nfe_serie, nfe_cod_cli_forn, nfe_seq, "
            "nfe_codigo, "
            "nfe_qtde, nfe_cfop, nfe_cst, nfe_vlr_icms, nfe_creditar_icms, nfe_cst_pis, nfe_vlr_pis) values "
            "(3, 1, 77, '1', 0, 1, 1001, 2, 5102, 0, 1.8, 0, 1, 0.33), (3, 1, 77, '1', 0, 2, 1002, 1, 5102, "
            "60, 0, "
            "1, 4, 0), (3, 1, 77, '1', 0, 3, 1003, 1, 6102, 0, 2, 0, 1, 0), (3, 0, 78, '1', 555, 1, 2001, 1, "
            "0, 0, 0, "
            "0, 1, 0), (3, 0, 78, '1', 556, 1, 2002, 1, 5949, 0, 0, 0, 1, 0)");
        // This insert gives no column list, so its values follow the table's column order. Note
        // 77's link has origin type 15, origin note 500 and base operation 2 in its last column.
        // Note 78's link keeps origin series '--'.
        mrqtest::execSql(
            "insert into nfecompllig values (3, 1, 77, '1', 1, 0, 3, 15, 500, '1', 1, 2), "
            "(3, 0, 78, '1', 1, 555, 3, 8, 400, '--', 1, 0)");
    }
    // The hook captures a list by reference. If enviados left it set after a failure inside `f`, a
    // later statement would write into a list that no longer exists.
    void TearDown() override { Host_SetGanchoComando({}); }

    static TReg_ChaveNFeComplementar chave(int operacao, int nota, const QString& serie,
                                           qint64 destinatario = 0) {
        // FG is always 3, matching every fixture row. The recipient defaults to 0, the value note
        // 77 is stored under.
        TReg_ChaveNFeComplementar k;
        k.FG = 3;
        k.Operacao = static_cast<std::uint8_t>(operacao);
        k.Nota = nota;
        k.Serie = serie;
        k.CodCliForn = destinatario;
        return k;
    }
    // The statements sent while `f` runs, their values in place.
    template <class F>
    static QStringList enviados(F&& f) {
        QStringList s;
        // Each statement the host layer sends is appended to `s` as text, with its values already
        // in place.
        Host_SetGanchoComando([&](const Host_Comando& c) { s << c.texto(); });
        f();
        // The hook is removed before `s` is returned, so statements sent after this point are not
        // captured.
        Host_SetGanchoComando({});
        return s;
    }
};

TEST_F(NFeComplementarDados, CapaComAsCondicoesDaChave) {
    TClass_NFeComplementar compl_(2);
    QString status;
    // With an empty series, the header query for operation 1 stops at the note number. It has no
    // series condition and no recipient condition, and the statement ends in a trailing space.
    const QStringList semSerie = enviados([&] { compl_.Consultar_Capa(chave(1, 77, ""), status); });
    EXPECT_EQ(status, "");
    ASSERT_EQ(semSerie.size(), 1);
    EXPECT_TRUE(semSerie[0].endsWith("where nfe_fg = 3 and nfe_oper = 1 and nfe_nota = 77 "))
        << semSerie[0].toStdString();
    TReg_CapaNFeComplementar capa;
    compl_.Get_RegistroCapa(capa);
    EXPECT_EQ(capa.ChaveNFe, "3526");
    // The total keeps all four stored decimals.
    EXPECT_EQ(capa.ValorTotal.toString(4), "12.3456");
    EXPECT_EQ(capa.DataEmissao, QDate(2026, 11, 30));
    // nfe_dt_entrada is not part of the insert, so the entry date reads as an invalid QDate.
    EXPECT_FALSE(capa.DataEntrada.isValid());
    EXPECT_EQ(capa.Status, 1);
    EXPECT_EQ(capa.Chave.TipoCliForn, 1);

    // Under operation 0 the series and the recipient are both added as conditions. That picks the
    // row for 556, whose total is 6.
    const QStringList comDestinatario =
        enviados([&] { compl_.Consultar_Capa(chave(0, 78, "1", 556), status); });
    EXPECT_TRUE(comDestinatario.value(0).endsWith("and nfe_serie = '1' and nfe_cod_cli_forn = 556"))
        << comDestinatario.value(0).toStdString();
    compl_.Get_RegistroCapa(capa);
    EXPECT_EQ(capa.ValorTotal.toString(2), "6.00");
    EXPECT_EQ(capa.Chave.CodCliForn, 556);

    // No header row gives "<.EOF.>".
    compl_.Consultar_Capa(chave(1, 99, ""), status);
    EXPECT_EQ(status, "<.EOF.>");
    // Clearing flag 13 of the class's access flags makes the next reading refuse, with a message
    // naming the user instead of querying.
    compl_.Acessos().flags[13] = false;
    compl_.Consultar_Capa(chave(1, 77, ""), status);
    EXPECT_EQ(status, "Usuário TESTE sem acesso a consultar");
}

TEST_F(NFeComplementarDados, ItensEListaMantidaQuandoNadaVem) {
    TClass_NFeComplementar compl_(2);
    QString status;
    TReg_Item_NFeComplementar item;
    // Before any item reading, the list access reports "--ERRO DEFAULT".
    compl_.Get_Item_Lista_Itens(0, item, status);
    EXPECT_EQ(status, "--ERRO DEFAULT") << "no list yet";
    compl_.Carregar_Itens(chave(1, 77, "1"), status);
    ASSERT_EQ(status, "");
    ASSERT_EQ(compl_.Get_QtdeItens(), 3);
    compl_.Get_Item_Lista_Itens(0, item, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(item.Codigo, 1001);
    EXPECT_EQ(item.ValorICMS.toString(2), "1.80");
    // The stored value is inverted: 0 reads as credited and 1, on item 2, as not credited.
    // CSTCOFINS reads 0 because the insert never gave it.
    EXPECT_TRUE(item.CreditarICMS) << "a stored 0 means the ICMS is credited";
    EXPECT_EQ(item.CSTCOFINS, 0);
    compl_.Get_Item_Lista_Itens(1, item, status);
    EXPECT_FALSE(item.CreditarICMS);
    EXPECT_EQ(item.CST, 60);

    // A reading that finds no rows reports "<.EOF.>" and leaves the previous three items in place.
    compl_.Carregar_Itens(chave(1, 99, "1"), status);
    EXPECT_EQ(status, "<.EOF.>");
    EXPECT_EQ(compl_.Get_QtdeItens(), 3) << "a reading without rows keeps the earlier list";

    // An empty series drops the series condition but leaves its spacing, hence the two spaces
    // before "and". Operation 0 adds the recipient, so only recipient 555's single item loads.
    const QStringList porDestinatario =
        enviados([&] { compl_.Carregar_Itens(chave(0, 78, "", 555), status); });
    EXPECT_TRUE(porDestinatario.value(0).endsWith("nfe_nota = 78  and nfe_cod_cli_forn = 555"))
        << porDestinatario.value(0).toStdString();
    EXPECT_EQ(compl_.Get_QtdeItens(), 1);
}

TEST_F(NFeComplementarDados, CFOPDaNota) {
    TClass_NFeComplementar compl_(2);
    // The CFOPs 5102, 5102 and 6102 are grouped, and the first group, 5102, is returned.
    EXPECT_EQ(compl_.GetCFOPByItensNF(chave(1, 77, "1")), 5102) << "the first of the grouped CFOPs";
    // Recipient 555's only item has CFOP 0, so 0 here is that stored value rather than "not
    // found".
    EXPECT_EQ(compl_.GetCFOPByItensNF(chave(0, 78, "1", 555)), 0) << "a CFOP 0 among the items";
    EXPECT_EQ(compl_.GetCFOPByItensNF(chave(0, 78, "1", 556)), 5949);
    EXPECT_EQ(compl_.GetCFOPByItensNF(chave(1, 99, "1")), 0) << "no items";
    // Operation 3 has no note type, so the lookup throws Exception before querying.
    EXPECT_THROW(compl_.GetCFOPByItensNF(chave(3, 77, "1")), Exception) << "operation without a type";
}

TEST_F(NFeComplementarDados, Ligacoes) {
    TClass_NFeComplementar compl_(2);
    QString status;
    compl_.Consultar_Ligacao(chave(1, 77, "1"), status);
    ASSERT_EQ(status, "");
    ASSERT_EQ(compl_.Count_Itens_Ligacoes(), 1);
    TReg_LigacaoNFeComplementar lig;
    compl_.Get_Item_Lista_Ligacoes(0, lig, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(lig.NotaOrigem, 500);
    EXPECT_EQ(lig.TipoOrigem, 15);
    // The link's last column is read as the origin's base operation, 2 here.
    EXPECT_EQ(lig.BaseOperOrigem, 2);
    // The series is always a condition, even empty.
    compl_.Consultar_Ligacao(chave(1, 77, ""), status);
    EXPECT_EQ(status, "<.EOF.>");
    EXPECT_EQ(compl_.Count_Itens_Ligacoes(), 1);
    compl_.Consultar_Ligacao(chave(0, 78, "1", 555), status);
    compl_.Get_Item_Lista_Ligacoes(0, lig, status);
    // The origin series comes back exactly as stored, including "--".
    EXPECT_EQ(lig.SerieOrigem, "--");
    // Operation 4, like 3 above, has no type and throws.
    EXPECT_THROW(compl_.Consultar_Ligacao(chave(4, 77, "1"), status), Exception);
}

TEST(NFeComplementarFuncoes, DirecaoDoCFOPERegistrosLimpos) {
    // Direction comes from the CFOP's first digit: 1 and 2 give 1, 5 and 6 give 2, and 3, 7 and 0
    // give 0.
    for (const auto& [cfop, direcao] :
         {std::pair{1102, 1}, {2202, 1}, {5949, 2}, {6108, 2}, {3102, 0}, {7101, 0}, {0, 0}})
        EXPECT_EQ(TClass_NFeComplementar::Get_DirecaoCFOP(cfop), direcao) << cfop;
    TReg_ChaveNFeComplementar k;
    k.FG = 9;
    k.TipoCliForn = 2;
    k.Serie = "x";
    // Clearing a key sets TipoCliForn to 1, not 0, while FG goes to 0 and the series to empty.
    TClass_NFeComplementar::Limpa_Chave(k);
    EXPECT_EQ(k.FG, 0);
    EXPECT_EQ(k.TipoCliForn, 1);
    EXPECT_EQ(k.Serie, "");
    TReg_Item_NFeComplementar item;
    item.CSTPIS = 1;
    item.Qtde = 4;
    // Clearing an item sets both CST codes for PIS and COFINS to 32 and the quantity to 0. It also
    // clears the item's own key, whose TipoCliForn becomes 1.
    TClass_NFeComplementar::Limpa_RegistroItem(item);
    EXPECT_EQ(item.CSTPIS, 32);
    EXPECT_EQ(item.CSTCOFINS, 32);
    EXPECT_EQ(item.Qtde, 0);
    EXPECT_EQ(item.Chave.TipoCliForn, 1);
}

}  // namespace
