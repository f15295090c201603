// The assembly rules the NF-e builders share: destination and type of a note, the numeric code of
// the key, the layout version, FCP and FECP texts, item texts, the size rejection, and the readings
// of the referenced NFC-e, the CST 51 tax code, the branch's environment and the laboratory name.

#include <gtest/gtest.h>

#include "fiscal/uClass_NFe.h"
#include "framework/ParametrosHost.h"
#include "products/uClass_Produto.h"
#include "tax/NotaImposto.h"
#include "tax/uClass_Impostos.h"
#include "testing/TestEnvironment.h"

namespace {

// Get_IdDestino_ByUF gives 1 when both UFs are equal and 2 otherwise, and the "SP"/"sp" pair shows
// the comparison is case-sensitive. An interstate note still gives 1 when the registration is
// exactly "ISENTO" and the last argument is 1. "ISENTO 1" does not count as exempt, and neither
// does a last argument of 0.
TEST(RegrasNFe, DestinationAndTypeOfANote) {
    EXPECT_EQ(TClass_NFe::Get_IdDestino_ByUF("SP", "SP", "123", 0), 1);
    EXPECT_EQ(TClass_NFe::Get_IdDestino_ByUF("SP", "sp", "123", 0), 2);
    EXPECT_EQ(TClass_NFe::Get_IdDestino_ByUF("SP", "RJ", "ISENTO", 1), 1);
    EXPECT_EQ(TClass_NFe::Get_IdDestino_ByUF("SP", "RJ", "ISENTO", 0), 2);
    EXPECT_EQ(TClass_NFe::Get_IdDestino_ByUF("SP", "RJ", "ISENTO 1", 1), 2);

    struct CFOP {
        int cfop, tipo, destino;
    };
    // Only the first digit of the CFOP matters here. 5 and 6 give type 1, and 1 and 2 give type 0.
    // 7 and 3 keep their type, 0 and 1 respectively, but get destination -1. 5 and 1 give
    // destination 1, and 6 and 2 give destination 2. 4xxx and 0 get -1 for both type and
    // destination.
    for (const CFOP& c : {CFOP{5102, 1, 1}, CFOP{6102, 1, 2}, CFOP{7102, 1, -1}, CFOP{1102, 0, 1},
                          CFOP{2152, 0, 2}, CFOP{3102, 0, -1}, CFOP{4102, -1, -1}, CFOP{0, -1, -1}}) {
        EXPECT_EQ(TClass_NFe::Get_TipoNF_ByCFOP(c.cfop), c.tipo) << c.cfop;
        EXPECT_EQ(TClass_NFe::Get_IdDestino_ByCFOP(c.cfop), c.destino) << c.cfop;
    }
}

TEST(RegrasNFe, NumericCodeAndLayoutVersion) {
    // The code is built from seconds, minutes, hours and day, in that order. For example, 14:07:09
    // on 05/03/2024 gives "09" "07" "14" "05", which is 09071405. Month and year are not used.
    EXPECT_EQ(TClass_NFe::Gerar_CodigoNumerico("14:07:09", "05/03/2024"), "09071405");
    EXPECT_EQ(TClass_NFe::Gerar_CodigoNumerico("00:00:05", "01/03/2024"), "05000001");
    // Non-numeric time fields throw Exception, and so does an empty time and date.
    EXPECT_THROW(TClass_NFe::Gerar_CodigoNumerico("ab:cd:ef", "01/03/2024"), Exception);
    EXPECT_THROW(TClass_NFe::Gerar_CodigoNumerico("", ""), Exception);

    TReg_NFELCT reg;
    // Clearing the record sets lct_tipo_operacao to -1 and the stored version to 3.10. With that
    // record, versions 3 and 2 map to 4.00 and 3.10.
    Limpa_Registro_NFELCT(reg);
    EXPECT_EQ(TClass_NFe::Get_VersaoNFe(3, reg), Currency::fromInteger(4));
    EXPECT_EQ(TClass_NFe::Get_VersaoNFe(2, reg), Currency::fromRaw(31000));
    // With an operation type of 0 and a stored 4.00, asking for version 1 still yields 4.00.
    reg.lct_tipo_operacao = 0;
    reg.lct_versao_nfe = Currency::fromInteger(4);
    EXPECT_EQ(TClass_NFe::Get_VersaoNFe(1, reg), Currency::fromInteger(4));
}

TEST(RegrasNFe, FcpAndFecpTexts) {
    TReg_TotalNF total;
    Limpa_Registro_TotalNF(total);
    QStringList info = {"linha anterior"};
    // Add_InfoFCP appends nothing while both FCP totals are zero, and the existing lines stay in
    // place.
    TClass_NFe::Add_InfoFCP(total, info);
    EXPECT_EQ(info, QStringList{"linha anterior"});
    // Raw 12345000 is 1234.50, written Brazilian style as "1.234,50".
    total.ValorTotalFCPST = Currency::fromRaw(12345000);
    TClass_NFe::Add_InfoFCP(total, info);
    EXPECT_EQ(info, (QStringList{"linha anterior", "FCP ST Vlr. R$ 1.234,50"}));
    total.ValorTotalFCP = Currency::fromRaw(5000);
    info.clear();
    TClass_NFe::Add_InfoFCP(total, info);
    // When both totals are present, the plain FCP line comes before the FCP ST line.
    EXPECT_EQ(info, (QStringList{"FCP Vlr. R$ 0,50", "FCP ST Vlr. R$ 1.234,50"}));

    QString texto;
    // With all values zero, Add_InfoFECP returns false and puts the no-charge sentence into the
    // text.
    EXPECT_FALSE(TClass_NFe::Add_InfoFECP(texto, 500, Currency(), Currency(), Currency()));
    EXPECT_EQ(texto, "Não há Cobrança do Adicional de Alíquotas para o produto e/ou Serviço comercializado");
    texto = "Obs";
    // Existing text gets "; " before the FECP sentence. Amounts use a dot and two decimals: raw
    // 125000 becomes 12.50 and raw 2500 becomes 0.25.
    EXPECT_TRUE(TClass_NFe::Add_InfoFECP(texto, 500, Currency::fromRaw(125000), Currency::fromInteger(2),
                                         Currency::fromRaw(2500)));
    EXPECT_EQ(texto,
              "Obs; Base de Cálculo FECP R$12.50 - Alíquota FECP 2.00% - Valor FECP a Recolher R$0.25");
    texto.clear();
    // A rate of 2.0625 keeps its four decimals, and the whole sentence is cut to the 40-character
    // limit passed in.
    TClass_NFe::Add_InfoFECP(texto, 40, Currency::fromInteger(10), Currency::fromRaw(20625),
                             Currency::fromInteger(1));
    EXPECT_EQ(texto, QString("Base de Cálculo FECP R$10.00 - Alíquota FECP 2.0625%").left(40));
    texto.clear();
    // A rate of 2.5 is written with two decimals as 2.50, not as 2.5.
    TClass_NFe::Add_InfoFECP(texto, 500, Currency::fromInteger(10), Currency::fromRaw(25000),
                             Currency::fromInteger(1));
    EXPECT_TRUE(texto.contains("Alíquota FECP 2.50% "));
}

TEST(RegrasNFe, ItemTextsAndSizeRejection) {
    QString texto = "  LOTE ABC123 VALIDADE 12/2026";
    // Even with room for 500 characters, the leading blanks go and the lot text shrinks to "LOTE
    // ABC".
    TClass_NFe::Reduz_InfoItem(texto, 500);
    EXPECT_EQ(texto, "LOTE ABC");
    texto = "ABCDEFGHIJKL";
    // A plain text longer than the limit is cut to its first four characters.
    TClass_NFe::Reduz_InfoItem(texto, 4);
    EXPECT_EQ(texto, "ABCD");

    struct Caso {
        std::uint8_t situacao;
        int codigo;
        const char* motivo;
        bool rejeicao;
    };
    // Code 214 counts as a size rejection in situations 3 and 0 but not in 2 or 1. Code 225 counts
    // only with the message-size motive. The "500 KBYTES" motive counts even with code 0.
    for (const Caso& c :
         {Caso{3, 214, "", true}, Caso{0, 214, "", true}, Caso{2, 214, "", false}, Caso{1, 214, "", false},
          Caso{3, 225, "Rejeicao: tamanho da mensagem excedeu o limite estabelecido", true},
          Caso{0, 0, "TAMANHO DO XML DE DADOS SUPERIOR A 500 KBYTES", true},
          Caso{3, 225, "Falha no Schema", false}}) {
        TReg_NFELCT reg;
        Limpa_Registro_NFELCT(reg);
        reg.lct_situacao = c.situacao;
        reg.lct_last_status_cod = c.codigo;
        reg.lct_last_status = c.motivo;
        EXPECT_EQ(TClass_NFe::isRejeicaoTamanhoXML(reg), c.rejeicao) << int(c.situacao) << " " << c.codigo;
    }
}

TEST(RegrasNFe, EffectiveIcmsOfAnItem) {
    TReg_Item item;
    Limpa_Registro_Item(item);
    item.PercentualRedBCEfet = Currency::fromInteger(9);
    TNI_ChaveItem chave;
    // With no effective-ICMS record, the tag stays 0 and the item's base reduction is left
    // untouched.
    TClass_NFe::Set_ICMSEfetivoItem(chave, item, nullptr);
    EXPECT_EQ(item.TagICMSEfetivo, 0);
    EXPECT_EQ(item.PercentualRedBCEfet, Currency::fromInteger(9));
    TNI_LctoICMSEfetivo efetivo;
    efetivo.lct_base = Currency::fromInteger(100);
    efetivo.lct_aliquota = Currency::fromInteger(18);
    efetivo.lct_valor = Currency::fromInteger(18);
    // With a record, the tag becomes 1, the reduction percentage is zeroed, and base, rate and
    // value are copied from the record.
    TClass_NFe::Set_ICMSEfetivoItem(chave, item, &efetivo);
    EXPECT_EQ(item.TagICMSEfetivo, 1);
    EXPECT_TRUE(item.PercentualRedBCEfet.isZero());
    EXPECT_EQ(item.ValorBCEfet, Currency::fromInteger(100));
    EXPECT_EQ(item.AliquotaICMSEfet, Currency::fromInteger(18));
    EXPECT_EQ(item.ValorICMSEfet, Currency::fromInteger(18));
}

class RegrasNFeBanco : public ::testing::Test {
protected:
    // The database comes first, then the logged branch "1", then the emptied tables, so each
    // reading sees only the rows its own test inserts.
    void SetUp() override {
        mrqtest::useDatabase();
        ParametrosHost::Definir(ParametroHost::FilialLogada, "1");
        mrqtest::clearTables({"nfcelct", "paricm1", "esttdp", "estcad", "estcad1"});
    }
    // A branch's driver that loads nothing: no configuration and no engine are needed for readings.
    TClass_NFe driver{2, "1", false, false, false, QString(), false, nullptr};
};

TEST_F(RegrasNFeBanco, ReferencedNfceKey) {
    // Of the three rows, only the one with branch 1, type 15, note 77 and series "1" matches. The
    // same note in series "2" and the same note in branch 2 are ignored.
    mrqtest::execSql(
        "insert into nfcelct (lct_fg, lct_tipo, lct_nota, lct_serie, lct_chave_nfe) values "
        "(1, 15, 77, '1', '35240311222333000181650010000000771090714051'), "
        "(1, 15, 77, '2', 'outra serie'), (2, 15, 77, '1', 'outra filial')");
    // The preset "lixo" shows that the key is overwritten rather than appended to.
    QString chave = "lixo";
    driver.NFCeDoctoFiscalRef(TReg_ChaveNotaTipo{1, 77, 15, "1"}, chave);
    EXPECT_EQ(chave, "35240311222333000181650010000000771090714051");
    // An absent note clears the key to empty.
    driver.NFCeDoctoFiscalRef(TReg_ChaveNotaTipo{1, 78, 15, "1"}, chave);
    EXPECT_EQ(chave, "");
}

TEST_F(RegrasNFeBanco, Cst51DeferralComesFromTheTaxCode) {
    // The stored reduction 33.33 reads back as raw 333300, and the code reads back as the text
    // "7".
    mrqtest::execSql(
        "insert into paricm1 (icm_codigo, icm_descricao, icm_aliquota, icm_reducao, icm_opcao_reduzir, "
        "icm_cst, "
        "icm_csosn) values (7, 'DIFERIDO 33,33', 18, 33.33, 1, 7, 12)");
    TReg_PARICM1 icms;
    driver.GetReducao_CST51_ByTrib(7, icms);
    EXPECT_EQ(icms.icm_codigo, "7");
    EXPECT_EQ(icms.icm_reducao, Currency::fromRaw(333300));
    EXPECT_EQ(icms.icm_opcao_reduzir, 1);
    EXPECT_EQ(icms.icm_cst, 7);
    for (int semCodigo : {0, 8}) {  // none asked, none stored: the presets
        // The record filled by the previous call is reset to the presets (empty code, zero
        // reduction, CST 0, CSOSN 11), not left stale.
        driver.GetReducao_CST51_ByTrib(semCodigo, icms);
        EXPECT_EQ(icms.icm_codigo, "") << semCodigo;
        EXPECT_TRUE(icms.icm_reducao.isZero());
        EXPECT_EQ(icms.icm_cst, 0);
        EXPECT_EQ(icms.icm_csosn, 11);
    }
}

TEST_F(RegrasNFeBanco, EnvironmentOfABranch) {
    // The configuration table belongs to the branch configuration; two of its columns are enough here.
    mrqtest::execSql(
        "create table if not exists parnfe (nfe_fg int not null primary key, nfe_ambiente int not null "
        "default 1)");
    mrqtest::execSql("delete from parnfe");
    // Branch 1 is stored with environment 0 and branch 2 with 1.
    mrqtest::execSql("insert into parnfe (nfe_fg, nfe_ambiente) values (1, 0), (2, 1)");
    EXPECT_EQ(driver.Get_AmbienteNFe(1), 0);
    EXPECT_EQ(driver.Get_AmbienteNFe(2), 1);
    // Branch 3 has no row and also reads as 0.
    EXPECT_EQ(driver.Get_AmbienteNFe(3), 0);
}

TEST_F(RegrasNFeBanco, LaboratoryNameOnlyForItsProductGroups) {
    // Product types 1, 2 and 3 belong to groups 0, 1 and 17. Only the products in groups 0 and 17
    // get the laboratory name.
    mrqtest::execSql(
        "insert into esttdp (tdp_tipo_produto, tdp_grupo_principal) values (1, 0), (2, 1), (3, 17);"
        "insert into estcad (cad_codigo, cad_cod_barra, cad_descricao, cad_tipo_produto, cad_nome_lab) "
        "values "
        "(100, '7891000100103', 'DIPIRONA 500MG', 1, 'EMS'), (200, '7891000200209', 'ESCOVA', 2, 'ORAL'),"
        "(300, '7891000300305', 'PROTETOR', 3, 'SOLAR LTDA');"
        "insert into estcad1 (cad_fg, cad_codigo) values (1, 100), (1, 200), (1, 300)");
    struct Caso {
        const char* codigo;
        int tamanho;
        QString texto;
        QString status;
    };
    // The name is appended as " - Lab./Fabr. " plus the name, then cut to the size given. The
    // 20-character cut leaves "PROTETOR - Lab./Fabr".
    for (const Caso& c : {Caso{"100", 120, "DIPIRONA 500MG - Lab./Fabr. EMS", ""},
                          Caso{"200", 120, "ESCOVA", ""}, Caso{"300", 20, "PROTETOR - Lab./Fabr", ""}}) {
        TClass_Produto produto(3);
        QString status;
        produto.Consultar(c.codigo, false, 1, status);
        ASSERT_EQ(status, "") << c.codigo;
        TReg_ESTCAD reg;
        produto.Get_Reg_ESTCAD(reg);
        QString texto = reg.Descricao;
        driver.Descricao_AddNomeLaboratorio(produto, texto, c.tamanho, status);
        EXPECT_EQ(status, c.status) << c.codigo;
        EXPECT_EQ(texto, c.texto) << c.codigo;
    }
    // A product type without its row: the lookup's answer, the text unchanged.
    TClass_Produto produto(3);
    QString status;
    produto.Consultar("100", false, 1, status);
    // The type row is deleted after the product was read, so the group lookup fails when
    // Descricao_AddNomeLaboratorio runs.
    mrqtest::execSql("delete from esttdp where tdp_tipo_produto = 1");
    QString texto = "DIPIRONA";
    driver.Descricao_AddNomeLaboratorio(produto, texto, 120, status);
    EXPECT_EQ(status, "<.EOF.>");
    EXPECT_EQ(texto, "DIPIRONA");
}

}  // namespace
