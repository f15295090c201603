// Payment modalities: the logged branch for branch 0, the active-only check, the homologation
// flags, the minimum instalment, the optional columns, the list in both orders and the default.

#include <gtest/gtest.h>

#include "framework/ParametrosHost.h"
#include "masterdata/uClass_Modalidade.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

// Three modalities of branch 4: 1 ZETA inactive with long TEF and PBM texts and a zero minimum, 2
// ALFA active, 3 BETA active with modality type 2 and a minimum of -1; the logged branch is 4.
class Modalidade : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"parcmp"});
        mrqtest::execSql(
            "insert into parcmp (cmp_fg, cmp_mod_pgto, cmp_descricao, cmp_tipo_modalidade, cmp_situacao, "
            "cmp_tef_homologado, cmp_pbm_homologado, cmp_vlr_minimo_parcela, cmp_ter_dt_base_prazo, "
            "cmp_ter_jr_dt_base_prazo, cmp_tecnologia_pagamento, cmp_sugerir_data_bom_venda) values "
            "(4, 1, 'ZETA', 0, 1, '10100000000011', '01', 0, '1', 2.5, 2, '0'), "
            "(4, 2, 'ALFA', 0, 0, '', '', 15, '0', 0, 0, '1'), "
            "(4, 3, 'BETA', 2, 0, '1', '111', -1, '0', 0, 2, '1')");
        ParametrosHost::Definir(ParametroHost::FilialLogada, "4");
    }
};

}  // namespace

TEST_F(Modalidade, ReadsByKeyWithItsFlagsAndTheLoggedBranch) {
    TClass_Modalidade m(1);
    QString status;
    // Branch 0 stands for the logged branch 4; with true only active rows count, so the inactive
    // code 1 gives <.EOF.>.
    m.Consultar(0, "1", true, status);
    EXPECT_EQ(status, "<.EOF.>");
    m.Consultar(0, "1", false, status);
    ASSERT_EQ(status, "");
    TReg_PARCMP r;
    m.Get_Registro(r);
    EXPECT_EQ(r.Filial, 4);
    EXPECT_EQ(r.Descricao, "ZETA");
    // Only the first twelve characters of '10100000000011' become TEF flags, so its last two 1s
    // are not read.
    const std::array<bool, 12> tef{true,  false, true,  false, false, false,
                                   false, false, false, false, false, false};
    EXPECT_EQ(r.TEFHomologado, tef);
    // Each PBM character maps to one flag: '01' gives false and true, and the missing third
    // character gives false.
    EXPECT_EQ(r.PBMHomologado, (std::array<bool, 3>{false, true, false}));
    // A minimum of 0 reads as 0,01, and so does BETA's -1 below.
    EXPECT_EQ(r.VlrMinimoParcela, Currency::fromText(u"0,01"));
    // The base-date flag '1' and the interest value 2.5 of this row land at index 2.
    EXPECT_TRUE(r.DtBasePrazo[2] && !r.DtBasePrazo[0]);
    EXPECT_EQ(r.JrDtBasePrazo[2], Currency::fromText(u"2,5"));
    EXPECT_EQ(r.TecnologiaPagamento, 2);
    EXPECT_FALSE(r.SugerirDataBomVenda);
    m.Consultar(4, "3", false, status);
    m.Get_Registro(r);
    EXPECT_EQ(r.VlrMinimoParcela, Currency::fromText(u"0,01"));
    // A one-character TEF text sets flag 0 and leaves the rest false.
    EXPECT_EQ(r.TEFHomologado[0], true);
    EXPECT_EQ(r.TEFHomologado[1], false);
}

TEST_F(Modalidade, ListInBothOrdersByTechnologyAndTheDefault) {
    TClass_Modalidade m(1);
    QString status;
    // Nothing is listed before the first load.
    EXPECT_EQ(m.Get_QtdeLista(), 0);
    // Unlike Consultar, the list load refuses branch 0.
    m.Carrega_ListaModalidade(0, false, 0, status);
    EXPECT_EQ(status, "Falta informar FILIAL");
    auto descricoes = [&] {
        QStringList d;
        TReg_PARCMP r;
        for (int i = 0; i < m.Get_QtdeLista(); ++i) {
            m.Get_Record_Lista(i, r, status);
            d << r.Descricao;
        }
        return d;
    };
    // false keeps code order, true sorts by description, and technology 2 keeps only ZETA and
    // BETA.
    m.Carrega_ListaModalidade(4, false, 0, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(descricoes(), QStringList({"ZETA", "ALFA", "BETA"}));
    m.Carrega_ListaModalidade(4, true, 0, status);
    EXPECT_EQ(descricoes(), QStringList({"ALFA", "BETA", "ZETA"}));
    m.Carrega_ListaModalidade(4, false, 2, status);
    EXPECT_EQ(descricoes(), QStringList({"ZETA", "BETA"}));
    // An unknown branch empties the list, so reading index 0 throws.
    m.Carrega_ListaModalidade(9, false, 0, status);
    EXPECT_EQ(status, "<.EOF.>");
    TReg_PARCMP r;
    EXPECT_THROW(m.Get_Record_Lista(0, r, status), Exception);

    // ALFA, code 2, is returned; once it is inactive the result is 0 even though BETA stays
    // active.
    EXPECT_EQ(m.Localiza_Modo_Pagamento(4), 2);
    mrqtest::execSql("update parcmp set cmp_situacao = 1 where cmp_mod_pgto = 2");
    EXPECT_EQ(m.Localiza_Modo_Pagamento(4), 0);
}

TEST_F(Modalidade, WithoutTheOptionalColumns) {
    // Dropping both optional columns shows the values used when they are absent:
    // SugerirDataBomVenda true, ChequeConsultarTEF false.
    mrqtest::execSql(
        "alter table parcmp drop column cmp_sugerir_data_bom_venda, drop column cmp_cheque_consultar_tef");
    isFieldExists("parcmp", "cmp_sugerir_data_bom_venda", 1);
    isFieldExists("parcmp", "cmp_cheque_consultar_tef", 1);
    TClass_Modalidade m(1);
    EXPECT_FALSE(m.Has_SugerirDataBomVenda());
    QString status;
    m.Carrega_ListaModalidade(4, false, 0, status);
    ASSERT_EQ(status, "");
    TReg_PARCMP r;
    m.Get_Record_Lista(0, r, status);
    EXPECT_TRUE(r.SugerirDataBomVenda);
    EXPECT_FALSE(r.ChequeConsultarTEF);
    // The columns are put back at the end with default '0' so the other tests find the full table,
    // and the checks are repeated after it.
    mrqtest::execSql(
        "alter table parcmp add column cmp_cheque_consultar_tef char(1) not null default '0', "
        "add column cmp_sugerir_data_bom_venda char(1) not null default '0'");
    isFieldExists("parcmp", "cmp_sugerir_data_bom_venda", 1);
    isFieldExists("parcmp", "cmp_cheque_consultar_tef", 1);
}
