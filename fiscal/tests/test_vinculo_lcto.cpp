// Note links: the sequence taken per note and link type, a link written again under its key, the
// supplier of sale-side and transfer notes, the reading by types and limit, and a database without
// the optional operation-flag column.

#include <gtest/gtest.h>

#include "documents/uClass_Compra.h"
#include "fiscal/uClass_VinculoLcto.h"
#include "framework/TransacaoHost.h"
#include "testing/Printers.h"
#include "testing/TestEnvironment.h"

namespace {

class VinculoLcto : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        // Every test starts from an empty link table, so sequences begin at 1.
        mrqtest::clearTables({"vinclct"});
    }
    // Rolls back any transaction a failed write left open, so the next test does not run inside
    // it.
    void TearDown() override { Desfazer_TransacaoAberta(); }

    // A customer return (sale side, note 900 of branch 3) linked to the sale it returns.
    static TReg_VinculoLcto retorno(std::uint8_t tipoVinculo, int vinculada) {
        // retorno sets no supplier; the rows written from it show supplier 1, the value stored for
        // sale-side notes.
        TReg_VinculoLcto r;
        r.FG = 3;
        r.Nota = 900;
        r.Tipo = 15;
        r.Serie = "1";
        r.BaseOperacao = 0;
        r.TipoVinculo = tipoVinculo;
        r.VincFG = 3;
        r.VincNota = vinculada;
        r.VincTipo = 8;
        r.VincSerie = "--";
        r.VincBaseOperacao = 0;
        r.VincDataEmissao = QDateTime(QDate(2026, 12, 1), QTime(9, 30));
        r.VincIdModelo = 4;
        r.SerieECF = "BE0123";
        r.COO = 4567;
        r.EmissaoPropria = true;
        r.Operacao = true;
        r.VincChaveNFe = "35261200000000000000550010000009001000009000";
        return r;
    }
    // Returns the first column of every row the query yields, in order.
    static QStringList linhas(const char* sql) { return mrqtest::queryColumn(QString::fromUtf8(sql)); }
};

TEST_F(VinculoLcto, SequenciaPorNotaETipoEChaveReescrita) {
    TClass_VinculoLcto vinculos(3);
    QString status;
    // With the second argument true, each new link takes the next sequence for its note and link
    // type: the two type-1 links get 1 and 2, and the type-0 link gets 1 on its own.
    vinculos.Add_VinculoLcto(retorno(1, 500), true, status);
    EXPECT_EQ(status, "");
    vinculos.Add_VinculoLcto(retorno(1, 501), true, status);
    vinculos.Add_VinculoLcto(retorno(0, 502), true, status);
    TReg_VinculoLcto mesmo = retorno(1, 503);
    mesmo.SeqVinculo = 2;  // the key of the second link: its linked note is replaced
    // With the second argument false and SeqVinculo given, the write replaces the existing type-1
    // sequence-2 row, so no fourth row appears.
    vinculos.Add_VinculoLcto(mesmo, false, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(linhas("select concat_ws('|', lct_key, lct_cod_forn, lct_vinc_nota, lct_vinc_cod_forn, "
                     "lct_vinc_dt_emissao, lct_vinc_emissao_propria, lct_vinc_operacao) from vinclct order by "
                     "lct_tipo_vinculo, lct_seq_vinc"),
              (QStringList{"3@900@15@1@1@0@0@1@|1|502|1|2026-12-01|1|1", "3@900@15@1@1@0@1@1@|1|500|1|2026-12-01|1|1",
                           "3@900@15@1@1@0@1@2@|1|503|1|2026-12-01|1|1"}))
        << "sequence per type from 1; a sale-side note stores supplier 1";
}

TEST_F(VinculoLcto, LeituraPorTiposELimite) {
    TClass_VinculoLcto vinculos(3);
    QString status;
    // Types 3, 1, 0, 1 give notes 603, 601, 600 and 601, and the second type-1 link takes sequence
    // 2.
    for (int tipo : {3, 1, 0, 1})
        vinculos.Add_VinculoLcto(retorno(static_cast<std::uint8_t>(tipo), 600 + tipo), true, status);
    TReg_VinculoLcto chave = retorno(0, 0);
    // Supplier 1 matches what the writes stored for this sale-side note.
    chave.Fornecedor = 1;
    const struct {
        const char* nome;
        std::set<int> tipos;
        int limite;
        QStringList esperado;  // type:sequence
    } casos[] = {
        {"every type", {}, 0, {"0:1", "1:1", "1:2", "3:1"}},
        {"types 0 and 3", {0, 3}, 0, {"0:1", "3:1"}},
        {"limit", {}, 2, {"0:1", "1:1"}},
    };
    for (const auto& c : casos) {
        vinculos.Get_VinculosLcto(chave, c.tipos, c.limite, status);
        EXPECT_EQ(status, "");
        QStringList lidos;
        for (int i = 0; i < vinculos.Count_VinculoLcto(); ++i) {
            TReg_VinculoLcto r;
            vinculos.GetLst_VinculoLcto(i, r, status);
            lidos << QStringLiteral("%1:%2").arg(r.TipoVinculo).arg(r.SeqVinculo);
        }
        EXPECT_EQ(lidos, c.esperado) << c.nome;
    }
    TReg_VinculoLcto r;
    // After the limited read only two links are held, so index 2 answers "<.EOF.>" instead of a
    // record.
    vinculos.GetLst_VinculoLcto(2, r, status);
    EXPECT_EQ(status, "<.EOF.>");
    // Index 0 is the type-0 link; its date, key and own-issue flag survive the round trip.
    vinculos.GetLst_VinculoLcto(0, r, status);
    EXPECT_EQ(r.VincDataEmissao.date(), QDate(2026, 12, 1));
    EXPECT_EQ(r.VincChaveNFe, "35261200000000000000550010000009001000009000");
    EXPECT_TRUE(r.EmissaoPropria);
}

TEST_F(VinculoLcto, SemColunaOpcionalNaoAGravaNemLe) {
    // The column is dropped before the object is made, because the object decides at construction
    // whether the column exists.
    mrqtest::execSql("alter table vinclct drop column lct_vinc_operacao");
    {
        TClass_VinculoLcto vinculos(3);
        EXPECT_FALSE(vinculos.isCampoOperacao());
        EXPECT_TRUE(vinculos.isCampoEmissaoPropria());
        QString status;
        vinculos.Add_VinculoLcto(retorno(1, 500), true, status);
        EXPECT_EQ(status, "");
        TReg_VinculoLcto chave = retorno(1, 0);
        chave.Fornecedor = 1;
        vinculos.Get_VinculosLcto(chave, {}, 0, status);
        TReg_VinculoLcto r;
        vinculos.GetLst_VinculoLcto(0, r, status);
        EXPECT_EQ(status, "");
        // Operacao was written as true but reads false, since without the column it is neither
        // stored nor loaded.
        EXPECT_FALSE(r.Operacao);
        EXPECT_TRUE(r.EmissaoPropria);
    }
    // Restores the column after the block has destroyed the object, so later tests see the usual
    // table.
    mrqtest::execSql("alter table vinclct add column lct_vinc_operacao tinyint not null default 0 after "
                     "lct_vinc_emissao_propria");
}

// Each family's reading keys the note as it was posted: its stored type code, supplier 1 for the
// sale and transfer sides, the purchase side's own supplier and normalised series.
TEST_F(VinculoLcto, LeituraPorNotaDeCadaFamilia) {
    TReg_ChaveVenda venda;
    venda.FG = 3;
    venda.Operacao = TOperacaoVenda::RetornoCliente;
    venda.Nota = 900;
    venda.Serie = "1";
    TReg_ChaveCompra compra;
    compra.FG = 3;
    compra.Nota = 900;
    compra.Fornecedor = 44;
    compra.Tipo = TOperacaoCompra::DevMerc;
    compra.Serie = "1";
    TReg_ChaveTransf transf;
    transf.FG = 3;
    transf.Nota = 900;
    transf.Serie = "1";
    // Each family's link differs only in type code, supplier, series and base operation: 0 for
    // sale, 1 for purchase and 2 for transfer.
    const auto vinculo = [](int tipo, int forn, const QString& serie, std::uint8_t base, int vinculada) {
        TReg_VinculoLcto r = retorno(1, vinculada);
        r.Tipo = tipo;
        r.Fornecedor = forn;
        r.Serie = serie;
        r.BaseOperacao = base;
        return r;
    };
    TClass_VinculoLcto vinculos(3);
    QString status;
    vinculos.Add_VinculoLcto(vinculo(TTiposNotaVenda::Get_NumTipo(venda.Operacao), 0, "1", 0, 501), true,
                             status);
    // The purchase link is stored with the series after Formata_Serie, the same normalisation the
    // purchase key gets when read.
    vinculos.Add_VinculoLcto(vinculo(TTiposNotaCompra::Get_NumTipo(compra.Tipo), 44,
                                     TClass_Compra::Formata_Serie(compra.Tipo, "1"), 1, 502),
                             true, status);
    // Same purchase note under supplier 45; the purchase key, with supplier 44, must not find it.
    vinculos.Add_VinculoLcto(vinculo(TTiposNotaCompra::Get_NumTipo(compra.Tipo), 45, "1", 1, 509), true,
                             status);
    vinculos.Add_VinculoLcto(vinculo(TTiposNotaTransf::Get_NumTipo(transf.Tipo), 0, "1", 2, 503), true,
                             status);
    ASSERT_EQ(status, "");

    const auto vinculadas = [&] {
        QStringList notas;
        for (int i = 0; i < vinculos.Count_VinculoLcto(); ++i) {
            TReg_VinculoLcto r;
            vinculos.GetLst_VinculoLcto(i, r, status);
            notas << QString::number(r.VincNota);
        }
        return notas;
    };
    vinculos.Get_VinculosLcto_ByNF(venda, {}, 0, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(vinculadas(), QStringList{"501"});
    vinculos.Get_VinculosLcto_ByNF(compra, {1}, 0, status);
    EXPECT_EQ(vinculadas(), QStringList{"502"});
    // The transfer link is of type 1, so a filter on type 0 finds nothing while an empty filter
    // finds it.
    vinculos.Get_VinculosLcto_ByNF(transf, {0}, 0, status);
    EXPECT_EQ(vinculadas(), QStringList{});
    vinculos.Get_VinculosLcto_ByNF(transf, {}, 0, status);
    EXPECT_EQ(vinculadas(), QStringList{"503"});
}

// The linked note of a link, as a purchase-side key; a type code the purchase side lacks raises.
TEST_F(VinculoLcto, ChaveDeCompraDoVinculo) {
    TReg_VinculoLcto v = retorno(1, 700);
    v.VincFG = 4;
    v.VincTipo = TTiposNotaCompra::Get_NumTipo(TOperacaoCompra::DevMerc);
    v.VincFornecedor = 44;
    v.VincSerie = "2";
    v.VincBaseOperacao = 1;
    // Chave_Vinculada builds a key from the Vinc fields. The purchase key maps the stored type
    // code back to its operation, and an unknown code such as 77 raises.
    const TReg_ChaveCompra c =
        TClass_VinculoLcto::Get_ChaveCompra_ByVinculo(TClass_VinculoLcto::Chave_Vinculada(v));
    EXPECT_EQ(c.FG, 4);
    EXPECT_EQ(c.Nota, 700);
    EXPECT_EQ(c.Tipo, TOperacaoCompra::DevMerc);
    EXPECT_EQ(c.Fornecedor, 44);
    EXPECT_EQ(c.Serie, "2");
    v.VincTipo = 77;
    EXPECT_THROW(TClass_VinculoLcto::Get_ChaveCompra_ByVinculo(TClass_VinculoLcto::Chave_Vinculada(v)),
                 std::exception);
}

TEST(VinculoLctoObjeto, NovoEClone) {
    const QDateTime antes = QDateTime::currentDateTime();
    // A new object starts with link type 1 and a linked emission time taken at construction, hence
    // the check against the earlier clock reading.
    Object_TReg_VinculoLcto o;
    EXPECT_EQ(o.TipoVinculo, 1);
    EXPECT_GE(o.VincDataEmissao, antes);
    EXPECT_EQ(o.Nota, 0);
    EXPECT_EQ(o.Serie, "");
    o.Nota = 12;
    o.VincChaveNFe = "3526";
    o.EmissaoPropria = true;
    const auto copia = o.Clone();
    // Changed after cloning to show the clone holds its own values.
    o.Nota = 13;
    EXPECT_EQ(copia->Nota, 12);
    EXPECT_EQ(copia->VincChaveNFe, "3526");
    EXPECT_TRUE(copia->EmissaoPropria);
    EXPECT_EQ(copia->VincDataEmissao, o.VincDataEmissao);
}

}  // namespace
