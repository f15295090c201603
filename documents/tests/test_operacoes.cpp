// The table of operations: every row fills every field, sits at its own number, and its list text
// finds it back.
#include <gtest/gtest.h>

#include <cstring>

#include "documents/OperacoesNota.h"

namespace {

namespace OpT = OperacoesNota;

TEST(TabelaOperacoes, CadaLinhaPreencheTodosOsCampos) {
    using OpT::SN;
    for (int i = 0; i < OpT::kQtdeOperacoes; ++i) {
        const OpT::TDescritor& d = OpT::Tabela()[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(d.operacao, i);
        EXPECT_EQ(&OpT::Descritor(i), &d);
        ASSERT_NE(d.texto, nullptr);
        EXPECT_GT(std::strlen(d.texto), 0u);
        EXPECT_EQ(OpT::Get_FinalidadeByTexto(QString::fromUtf8(d.texto)), i);
        EXPECT_NE(d.caption, nullptr);
        EXPECT_NE(d.oferta, OpT::Oferta::Indefinida);
        EXPECT_GE(d.pagina, 0);
        EXPECT_LE(d.pagina, 3);
        EXPECT_NE(d.familia, OpT::Familia::Indefinida);
        for (SN sn : {d.transferencia, d.saida, d.homologacao, d.seriesDaFilial, d.linhaCheckBox,
                      d.descontoLiquido, d.entrega, d.cfopItem, d.pergunta, d.imprime})
            EXPECT_NE(sn, SN::Indefinido);
        EXPECT_NE(d.serie, nullptr);
        EXPECT_NE(d.notas, OpT::Notas::Indefinido);
        EXPECT_NE(d.naoMovEstoque, OpT::NaoMov::Indefinido);
        EXPECT_NE(d.foco, OpT::FocoTroca::Indefinido);
        EXPECT_NE(d.tipoTransf, OpT::GrupoTransf::Indefinido);
        for (int codigo : {d.planoContas, d.estoque, d.psico, d.cfopMesmoEstado, d.cfopOutroEstado})
            EXPECT_NE(codigo, OpT::kIndefinido);
        EXPECT_EQ(d.cfopMesmoEstado == OpT::kNenhum, d.cfopOutroEstado == OpT::kNenhum);
        EXPECT_NE(d.rotuloQuantidade, nullptr);
    }
}

// Traits that follow from others must agree with them row by row.
TEST(TabelaOperacoes, TracosCoerentes) {
    for (int i = 0; i < OpT::kQtdeOperacoes; ++i) {
        const OpT::TDescritor& d = OpT::Tabela()[i];
        SCOPED_TRACE(i);
        // Only a transfer-side note has transfer kinds; a transfer between branches is an exit.
        if (d.tipoTransf != OpT::GrupoTransf::Nenhum) {
            EXPECT_EQ(d.familia, OpT::Familia::Transferencia);
        }
        if (OpT::Tem(d.transferencia)) {
            EXPECT_TRUE(OpT::Tem(d.saida));
        }
        // A test document moves no stock, is issued on the sale side and offered by its configuration.
        if (OpT::Tem(d.homologacao)) {
            EXPECT_EQ(d.estoque, OpT::kNenhum);
            EXPECT_EQ(d.familia, OpT::Familia::Venda);
            EXPECT_TRUE(d.oferta == OpT::Oferta::ConfigNFe || d.oferta == OpT::Oferta::ConfigNFCe ||
                        d.oferta == OpT::Oferta::ConfigSAT);
            EXPECT_GT(std::strlen(d.serie), 0u);
        } else {
            EXPECT_EQ(std::strlen(d.serie), 0u);
        }
    }
    // A number outside the table answers as no operation.
    EXPECT_FALSE(OpT::Valida(OpT::kQtdeOperacoes));
    EXPECT_EQ(OpT::Texto(-1), "");
    EXPECT_EQ(OpT::Get_FinalidadeByTexto("Transferencia de Mercadorias"), OpT::kNenhum);
}

}  // namespace
