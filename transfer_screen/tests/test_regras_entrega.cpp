// Delivery, carrier and apportionment: the delivery and modality tables, which freight fields
// apply, the spreading of note values over the items to the cent, and the carrier and cargo rows
// posted for each side of the note.
#include <gtest/gtest.h>

#include "documents/uClass_Transferencia.h"
#include "tax/ProdutosDig.h"
#include "tax/TributacaoPARICM.h"
#include "testing/Moeda.h"
#include "testing/Printers.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/RegrasEntrega.h"

namespace {

namespace Entrega = RegrasEntrega;

std::unique_ptr<TProdutos_Dig> item(int qtde, const char* unitario, int cst = 0) {
    auto i = std::make_unique<TProdutos_Dig>();
    i->InfoProduto.Quantidade = qtde;
    i->InfoProduto.ValorUnitario = C(unitario);
    i->NotaImposto = std::make_unique<TNI_NotaImposto_Item>(true);
    i->Tributacao = std::make_unique<TPariCM3>();
    i->Tributacao->IndiceCST = static_cast<std::uint8_t>(cst);
    return i;
}

TEST(RegrasEntregaTabelas, EntregaModalidadeEFrete) {
    EXPECT_EQ(Entrega::Itens_BoxEntrega(0), (QStringList{"Nenhuma", "Tele-Entrega", "Transportadora"}));
    for (int op : {9, 11, 12})
        EXPECT_EQ(Entrega::Itens_BoxEntrega(op), (QStringList{"Nenhuma", "Transportadora"})) << op;
    EXPECT_EQ(Entrega::Get_TipoEntrega("Transportadora"), 3);
    EXPECT_EQ(Entrega::Get_TipoEntrega("Sem Entrega"), 0);
    EXPECT_EQ(Entrega::Get_IndexModalidadeFrete("9-Sem Ocorrência de Transporte"), 5);
    EXPECT_EQ(Entrega::Get_IndexModalidadeFrete("x"), 0);
    const struct {
        int entrega, operacao;
        bool aplica;
    } casos[] = {{3, 0, true},  {3, 1, true},  {3, 3, true},  {3, 4, true}, {3, 2, false},
                 {3, 6, false}, {3, 9, false}, {2, 0, false}, {1, 0, false}};
    for (const auto& k : casos)
        EXPECT_EQ(Entrega::Frete_Aplicavel(k.entrega, k.operacao), k.aplica) << k.entrega << "/" << k.operacao;
    EXPECT_FALSE(Entrega::Frete_Editavel(5));
    EXPECT_TRUE(Entrega::Frete_Editavel(0));
    // The typed freight goes to the carrier page with the NF-e code of its modality; "9" for the
    // modality without transport, none when the value edit is read-only or empty.
    TReg_DadosTransportadora d;
    Entrega::Preparar_Frete(d, true, C("25.50"), 1);
    EXPECT_EQ(d.ValorFrete, C("25.50"));
    EXPECT_EQ(d.ContaFrete, 1);
    Entrega::Preparar_Frete(d, true, C("25.50"), 5);
    EXPECT_EQ(d.ContaFrete, 9);
    Entrega::Preparar_Frete(d, false, C("25.50"), 1);
    EXPECT_EQ(d.ValorFrete, Currency());
}

TEST(RegrasEntregaRateio, PartesAoCentavo) {
    const struct {
        const char* nome;
        std::vector<const char*> pesos;
        const char* valor;
        std::vector<const char*> partes;
    } casos[] = {
        {"tres iguais", {"10", "10", "10"}, "10.00", {"3.34", "3.33", "3.33"}},
        {"maior leva a diferenca", {"10", "20", "10"}, "10.00", {"2.50", "5.00", "2.50"}},
        {"sobra negativa", {"1", "1", "1"}, "0.02", {"0.00", "0.01", "0.01"}},
        {"um item", {"7.77"}, "1.99", {"1.99"}},
        {"total zero", {"0", "0"}, "5.00", {"0", "0"}},
        {"seis terços",
         {"1", "1", "1", "1", "1", "1"},
         "1.00",
         {"0.15", "0.17", "0.17", "0.17", "0.17", "0.17"}},
    };
    for (const auto& k : casos) {
        std::vector<Currency> pesos;
        for (const char* p : k.pesos) pesos.push_back(C(p));
        const std::vector<Currency> partes = Entrega::Partes_Rateio(pesos, C(k.valor));
        ASSERT_EQ(partes.size(), k.partes.size()) << k.nome;
        Currency soma;
        for (size_t i = 0; i < partes.size(); ++i) {
            EXPECT_EQ(partes[i], C(k.partes[i])) << k.nome << " " << i;
            soma += partes[i];
        }
        if (QString(k.nome) != "total zero") {
            EXPECT_EQ(soma, C(k.valor)) << k.nome;
        }
    }
}

TEST(RegrasEntregaRateio, FreteDosItensERepasseSoDoST) {
    std::vector<std::unique_ptr<TProdutos_Dig>> dono;
    dono.push_back(item(1, "10.00", 1));
    dono.push_back(item(1, "10.00", 0));
    dono.push_back(item(1, "10.00", 3));
    dono.push_back(item(100, "1.00", 9));
    std::vector<TProdutos_Dig*> itens;
    for (auto& i : dono) itens.push_back(i.get());
    Entrega::Ratear_Valor_Itens({itens[0], itens[1], itens[2]}, Entrega::TipoRateio::Frete, C("10.00"));
    EXPECT_EQ(itens[0]->NotaImposto->Extras->lct_vlr_frete, C("3.34"));
    EXPECT_EQ(itens[1]->NotaImposto->Extras->lct_vlr_frete, C("3.33"));
    EXPECT_EQ(itens[2]->NotaImposto->Extras->lct_vlr_frete, C("3.33"));
    Entrega::Ratear_Valor_Itens(itens, Entrega::TipoRateio::Seguro, C("13.00"));
    EXPECT_EQ(itens[3]->NotaImposto->Extras->lct_vlr_seguro, C("10.00"));
    // The pass-on goes only to the items of CST 10, 30 and 70, weighted by their unit values
    // alone: the hundred units at 1.00 weigh one tenth of one unit at 10.00. Shares 0.4762 and
    // 0.0476, parts to four decimals.
    itens[1]->NotaImposto->Extras->lct_vlr_repasse = C("0.50");
    Entrega::Ratear_Frete_Itens(itens, C("12.00"));
    EXPECT_EQ(itens[0]->NotaImposto->Extras->lct_vlr_repasse, C("5.7144"));
    EXPECT_EQ(itens[1]->NotaImposto->Extras->lct_vlr_repasse, C("0.50")) << "CST 00 keeps its own";
    EXPECT_EQ(itens[2]->NotaImposto->Extras->lct_vlr_repasse, C("5.7144"));
    EXPECT_EQ(itens[3]->NotaImposto->Extras->lct_vlr_repasse, C("0.5712"));
}

// The pass-on's parts stay at four decimals and add up to the value: the first largest part takes
// what the four-decimal shares leave over or take too much; items without unit value take nothing.
TEST(RegrasEntregaRateio, RepasseAQuatroCasas) {
    const struct {
        const char* nome;
        std::vector<const char*> unitarios;
        const char* valor;
        std::vector<const char*> partes;
    } casos[] = {
        {"tres iguais", {"1.00", "1.00", "1.00"}, "10.00", {"3.3340", "3.3330", "3.3330"}},
        {"sobra negativa no primeiro maior",
         {"1.00", "3.00", "3.00"},
         "1.00",
         {"0.1429", "0.4285", "0.4286"}},
        {"partes minimas", {"2.00", "1.00"}, "0.0002", {"0.0001", "0.0001"}},
        {"sem valor unitario", {"0", "0"}, "5.00", {"0", "0"}},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        std::vector<std::unique_ptr<TProdutos_Dig>> dono;
        std::vector<TProdutos_Dig*> itens;
        for (const char* u : k.unitarios) {
            dono.push_back(item(7, u, 1));
            itens.push_back(dono.back().get());
        }
        Entrega::Ratear_Frete_Itens(itens, C(k.valor));
        for (size_t i = 0; i < itens.size(); ++i)
            EXPECT_EQ(itens[i]->NotaImposto->Extras->lct_vlr_repasse, C(k.partes[i])) << i;
    }
}

class RegrasEntregaTransportadora : public ::testing::Test {
protected:
    static void SetUpTestSuite() { mrqtest::useDatabase(); }
    void SetUp() override { mrqtest::clearTables({"transplct", "transplct1"}); }
};

TEST_F(RegrasEntregaTransportadora, LinhasDoTransportadorPorLado) {
    TClass_Transferencia transferencia(1);
    TReg_DadosTransportadora d;
    Init_DadosTransportadora(d);
    d.CodTransportadora = 77;
    d.Placa = "ABC1D23";
    d.UF_Placa = "SP";
    d.Quantidade = 3;
    d.Especie = "CAIXA";
    d.PesoBruto = C("12.5");
    d.ValorFrete = C("40.00");
    d.ContaFrete = 0;
    Entrega::TNotaEntrega nota;
    nota.Operacao = 0;
    nota.Filial = 1;
    nota.Nota = 1234;
    nota.Serie = "--";
    nota.TipoTransf = 1;
    nota.DataHora = QDateTime(QDate(2026, 12, 12), QTime(10, 0));
    // Not a carrier delivery, or an operation without carrier rows: nothing is posted.
    EXPECT_EQ(Entrega::Lancar_Entrega_Transportadora(transferencia, nota, Entrega::TeleEntrega, d), "");
    nota.Operacao = 6;
    EXPECT_EQ(Entrega::Lancar_Entrega_Transportadora(transferencia, nota, Entrega::Transportadora, d), "");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from transplct1"), "0");
    nota.Operacao = 0;
    EXPECT_EQ(Entrega::Lancar_Entrega_Transportadora(transferencia, nota, Entrega::Transportadora, d), "");
    nota.Operacao = 11;
    nota.Nota = 55;
    EXPECT_EQ(Entrega::Lancar_Entrega_Transportadora(transferencia, nota, Entrega::Transportadora, d), "");
    EXPECT_EQ(
        mrqtest::queryColumn("select concat(lct_nota,'/',lct_tipo,'/',lct_base_oper,'/',lct_cod_forn,'/',"
                             "lct_carga_qtde,'/',lct_carga_especie,'/',lct_preco_frete) from transplct1 "
                             "order by lct_nota"),
        (QStringList{"55/16/0/77/3.000/CAIXA/40.000", "1234/1/2/77/3.000/CAIXA/40.000"}));
    EXPECT_EQ(mrqtest::queryColumn("select concat(lct_transp_cod_forn,'/',lct_veic_placa,'/',lct_veic_uf,'/',"
                                   "lct_tipo_frete) from transplct"),
              (QStringList{"77/ABC1D23/SP/0", "77/ABC1D23/SP/0"}));
    EXPECT_EQ(mrqtest::queryValue("select count(distinct t.lct_seq) from transplct t join transplct1 c "
                                  "on c.lct_seq = t.lct_seq"),
              "2");
}

}  // namespace
