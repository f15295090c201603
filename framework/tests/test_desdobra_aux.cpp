// The record exchanged with the complementary-information dialog: preparation, the answer record a
// call starts from, the option-to-page map and the placement over the item list.
#include <gtest/gtest.h>

#include "framework/TReg_DesdobraAux.h"

namespace {

// Builds a record with every field moved off its cleared value, so each test can see which fields
// a call resets and which it keeps; Campos holds 16 texts here, indices 0 to 15.
TReg_DesdobraAux cheio() {
    TReg_DesdobraAux r;
    r.Opcao = 17, r.Left = 10, r.Width = 600, r.Height = 340, r.Top = 20, r.Confirmado = 1, r.Texto = "texto";
    for (int i = 0; i < 16; ++i) r.Campos[i] = QStringLiteral("campo %1").arg(i);
    r.Valor = Currency::fromInteger(12);
    r.AlterouEntrega = r.ExibeModalidade = r.BloqueiaModalidade = 1;
    r.ModoTroco = 1, r.TipoValorOperacao = 2, r.Reservado = 1, r.ChequeParcial = 1, r.LiberaLotesAntigos = 0;
    r.VendaLinkPagamento = 1;
    return r;
}

// Inicia_RespostaDesdobraAux must return a copy of its input with only the answer fields cleared:
// confirmation, text, the first 15 Campos, the value and the three delivery and modality flags.
// LiberaLotesAntigos comes back as 1, not as passed, while option, placement, Campos[15] and
// VendaLinkPagamento keep the input's values.
TEST(DesdobraAux, AnswerRecordStartsFromTheInput) {
    const TReg_DesdobraAux entrada = cheio();
    const TReg_DesdobraAux saida = Inicia_RespostaDesdobraAux(entrada);

    TReg_DesdobraAux esperado = entrada;
    esperado.Confirmado = 0;
    esperado.Texto.clear();
    for (int i = 0; i < 15; ++i) esperado.Campos[i].clear();
    esperado.Valor = Currency();
    esperado.AlterouEntrega = esperado.ExibeModalidade = esperado.BloqueiaModalidade = 0;
    esperado.LiberaLotesAntigos = 1;
    EXPECT_TRUE(saida == esperado);
    EXPECT_EQ(saida.Campos[15], "campo 15") << "the last text keeps its input";
    EXPECT_EQ(saida.VendaLinkPagamento, 1);
    EXPECT_EQ(saida.Opcao, 17);
    EXPECT_EQ(entrada.Texto, "texto") << "the input is left as passed";
}

// Init_Reg_DesdobraAux clears the record in place, except for the option, Left, Top, Width, the
// two modality flags and LiberaLotesAntigos, which keep what cheio set.
TEST(DesdobraAux, InitLeavesOptionPlacementAndThreeFlags) {
    TReg_DesdobraAux r = cheio();
    Init_Reg_DesdobraAux(r);
    EXPECT_EQ(r.Opcao, 17);
    EXPECT_EQ(r.Left, 10);
    EXPECT_EQ(r.Top, 20);
    EXPECT_EQ(r.Width, 600);
    EXPECT_EQ(r.ExibeModalidade, 1);
    EXPECT_EQ(r.BloqueiaModalidade, 1);
    EXPECT_EQ(r.LiberaLotesAntigos, 0);
    EXPECT_EQ(r.Confirmado, 0);
    EXPECT_TRUE(r.Texto.isEmpty());
    for (const QString& c : r.Campos) EXPECT_TRUE(c.isEmpty());
    EXPECT_TRUE(r.Valor.isZero());
    EXPECT_EQ(r.AlterouEntrega, 0);
    // ModoTroco is the one cleared field whose reset value is not zero: it goes in as 1 and comes
    // out as 3.
    EXPECT_EQ(r.ModoTroco, 3);
    EXPECT_EQ(r.TipoValorOperacao, 0);
    EXPECT_EQ(r.Reservado, 0);
    EXPECT_EQ(r.ChequeParcial, 0);
    EXPECT_EQ(r.VendaLinkPagamento, 0);
}

// Option numbers 1 to 31 each name a tab page, and several options share a page: TabMsg serves 3,
// 4, 8, 23 and 29, and TabVendaComSubsidio serves 22 and 25. Options 0 and 32, just outside that
// range, and 255 give an empty name.
TEST(DesdobraAux, OptionsOpenTheirPages) {
    const struct {
        int opcao;
        const char* pagina;
    } tabela[] = {
        {1, "TabLimiteCredito"},
        {2, "TabChequePre"},
        {3, "TabMsg"},
        {4, "TabMsg"},
        {5, "TabContinuo"},
        {6, "TabDependentes"},
        {7, "TabEntradaVenda"},
        {8, "TabMsg"},
        {9, "TabMsgJuroVenda"},
        {10, "TabInfoLote"},
        {11, "TabFGCentralTE"},
        {12, "TabCPF_CNPJ_Cliente"},
        {13, "TabEndereco_Cliente"},
        {14, "TabChequeCPA"},
        {15, "TabTransportadora"},
        {16, "TabMultiplosLotes"},
        {17, "TabNFVinculada"},
        {18, "TabDesdobraValorVendaPBM"},
        {19, "TabGetCliente"},
        {20, "TabMotivoPerda"},
        {21, "TabTeleEntrega"},
        {22, "TabVendaComSubsidio"},
        {23, "TabMsg"},
        {24, "TabCPF_CNPJ_Endereco_Cliente"},
        {25, "TabVendaComSubsidio"},
        {26, "tabNFCeHomologacaoModoEmissao"},
        {27, "tabNFCeHomologacaoDesdobravalor"},
        {28, "TabNFCeHomologacaoProdutos"},
        {29, "TabMsg"},
        {30, "tabEMailLinkPagamento"},
        {31, "TabDestinatario"},
        {0, ""},
        {32, ""},
        {255, ""},
    };
    // The cast matches the uint8_t parameter, so 255 checks the top of the range the function can
    // receive.
    for (const auto& l : tabela)
        EXPECT_EQ(Get_PaginaDesdobraAux(static_cast<std::uint8_t>(l.opcao)), QString::fromLatin1(l.pagina))
            << l.opcao;
}

// The placement takes Left from the sum of the first two arguments (100 + 8 = 108) and Width from
// the third plus 15 (700 + 15 = 715). Height depends on the option: 430 for Transportadora and 340
// for the other two. Top is left as the caller set it.
TEST(DesdobraAux, PlacementOverTheItemList) {
    const struct {
        std::uint8_t opcao;
        int altura;
    } tabela[] = {{OpcaoDesdobraAux::Transportadora, 430},
                  {OpcaoDesdobraAux::NFVinculada, 340},
                  {OpcaoDesdobraAux::MotivoPerda, 340}};
    for (const auto& l : tabela) {
        TReg_DesdobraAux r;
        r.Opcao = l.opcao;
        r.Top = 77;
        Posiciona_DesdobraAuxSobreLista(r, 100, 8, 700);
        EXPECT_EQ(r.Left, 108) << int(l.opcao);
        EXPECT_EQ(r.Width, 715) << int(l.opcao);
        EXPECT_EQ(r.Height, l.altura) << int(l.opcao);
        EXPECT_EQ(r.Top, 77) << "the top is the caller's";
    }
}

}  // namespace
