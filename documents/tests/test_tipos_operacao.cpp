// Operation kinds of the three document sides: every kind to its stored code and name and back,
// the per-kind rules, and the exact text of every refusal.
#include <gtest/gtest.h>

#include <functional>

#include "documents/uClass_Compra.h"
#include "documents/uClass_Transferencia.h"
#include "documents/uClass_Venda.h"
#include "testing/Falha.h"

namespace {

TEST(TiposOperacao, Transferencia) {
    const struct {
        int tipo, codigo;
        const char* nome;
    } tabela[] = {
        {0, 1, "Transferência"},
        {1, 2, "Transferência Mod 01"},
        {2, 3, "Ajuste Saída"},
        {3, 4, "Fidelidade"},
        {4, 5, "Uso Interno"},
        {5, 6, "Outras Saídas"},
        {6, 7, "Outras Saídas Mod 01"},
        {7, 8, "Fidelidade Mod 01"},
        {8, 9, "Transferência NF-e"},
        {9, 10, "Outras Saídas NF-e"},
        {10, 11, "Fidelidade NF-e"},
        {11, 12, "Transferência ICMS Mod 01"},
        {12, 13, "Transferência ICMS NF-e"},
        {13, 14, "NF-e de Ajuste - Entrada"},
        {14, 15, "NF-e de Ajuste - Saída"},
    };
    for (const auto& l : tabela) {
        const auto tipo = static_cast<TipoOperacaoTransf>(l.tipo);
        EXPECT_EQ(TClass_Transferencia::Get_NumTipo(tipo), l.codigo) << l.tipo;
        EXPECT_EQ(TClass_Transferencia::Get_NomeTipo(tipo), QString::fromUtf8(l.nome)) << l.tipo;
        EXPECT_EQ(TClass_Transferencia::Get_Oper_ByTipo(l.codigo), tipo) << l.codigo;
    }
    EXPECT_EQ(TClass_Transferencia::Get_TiposProprios_M1(), "2,7,8,12");
    EXPECT_EQ(TClass_Transferencia::Get_TiposProprios_NFe(), "9,10,11,13,14,15");

    const auto fora = static_cast<TipoOperacaoTransf>(15);
    EXPECT_EQ(mensagemDaFalha([&] { TClass_Transferencia::Get_NumTipo(fora); }),
              "Erro em Get_NumTipo: Operação não definida");
    EXPECT_EQ(mensagemDaFalha([&] { TClass_Transferencia::Get_NomeTipo(fora); }),
              "Erro em TClass_Transferencia.Get_NomeTipo Operação nao definida");
    for (int codigo : {0, 16, -1, 99})
        EXPECT_EQ(mensagemDaFalha([&] { TClass_Transferencia::Get_Oper_ByTipo(codigo); }),
                  "Erro em Get_Oper_ByTipo: Tipo inválido")
            << codigo;
}

constexpr int kNenhum = -1;

TEST(TiposOperacao, Venda) {
    const struct {
        int ordinal, codigo;
        const char* nome;
        int kv7;
    } tabela[] = {
        {0, 8, "Venda Formulário M1", 22},
        {1, 5, "Cupom Fiscal", 35},
        {2, 1, "Venda ao Consumidor (Modelo 02)", 22},
        {3, 7, "Retorno Cliente", 22},
        {4, 9, "Pré-Venda", kNenhum},
        {5, kNenhum, "Geral", kNenhum},
        {6, 10, "Orçamento", kNenhum},
        {7, 2, "Nota Convênio", 22},
        {8, 6, "Retorno Cliente M1", 24},
        {9, 13, "Venda ao Consumidor (Modelo 02)", 22},
        {10, 4, "Venda NF-e", 22},
        {11, 3, "Retorno Cliente NF-e", 24},
        {12, 11, "Nota Convênio NF-e", 22},
        {13, 12, "Homologação NF-e", kNenhum},
        {14, 99, "Cancelamento de Serviço", kNenhum},
        {15, 14, "Nota Fiscal Consumidor Eletrônica", 38},
        {16, 16, "Homologação NFC-e", kNenhum},
        {17, 15, "Cupom Fiscal Eletrônico (SAT)", 43},
        {18, 17, "Homologação SAT", kNenhum},
        {19, 18, "Nota Fiscal de Serviço Eletrônica", 34},
        {20, 19, "NF Compl. de terceiros", kNenhum},
        {21, 21, "NF Compl. emissão própria de saída", kNenhum},
        {22, 20, "NF Compl. emissão própria de entrada", kNenhum},
        {23, 22, "Requisição de Venda", kNenhum},
    };
    const QString semTipo = "Erro em TClass_Venda.Get_NumTipo Operação nao definida";
    const QString semKV7 = "Erro em get_NSUKV7_Operation: Operação nao definida";
    for (const auto& l : tabela) {
        const auto op = static_cast<TOperacaoVenda>(l.ordinal);
        EXPECT_EQ(TClass_Venda::Get_NomeTipo(op), QString::fromUtf8(l.nome)) << l.ordinal;
        if (l.codigo == kNenhum) {
            EXPECT_EQ(mensagemDaFalha([&] { TClass_Venda::Get_NumTipo(op); }), semTipo) << l.ordinal;
        } else {
            EXPECT_EQ(TClass_Venda::Get_NumTipo(op), l.codigo) << l.ordinal;
            EXPECT_EQ(TClass_Venda::Get_Operacao_ByNumTipo(l.codigo), op) << l.codigo;
        }
        if (l.kv7 == kNenhum)
            EXPECT_EQ(mensagemDaFalha([&] { get_NSUKV7_Operation(op); }), semKV7) << l.ordinal;
        else
            EXPECT_EQ(get_NSUKV7_Operation(op), l.kv7) << l.ordinal;
    }
    const auto fora = static_cast<TOperacaoVenda>(24);
    EXPECT_EQ(mensagemDaFalha([&] { TClass_Venda::Get_NumTipo(fora); }), semTipo);
    EXPECT_EQ(mensagemDaFalha([&] { TClass_Venda::Get_NomeTipo(fora); }),
              "Erro em TClass_Venda.Get_NomeTipo Operação nao definida");
    EXPECT_EQ(mensagemDaFalha([&] { get_NSUKV7_Operation(fora); }), semKV7);
    for (int codigo : {0, 23, 98, 100, -1})
        EXPECT_EQ(mensagemDaFalha([&] { TClass_Venda::Get_Operacao_ByNumTipo(codigo); }),
                  "Erro em TClass_Venda.Get_Operacao_ByNumTipo: Operação nao definida")
            << codigo;

    EXPECT_EQ(TClass_Venda::Get_TiposNotaPapel(), "8,6,2");
    EXPECT_EQ(TClass_Venda::Get_TiposNotaNFe(), "4,3,11");

    // Pre-sales store ped_tipo_lcto instead of a type code.
    for (int i = 0; i < 24; ++i) {
        const auto op = static_cast<TOperacaoVenda>(i);
        const int esperado = op == TOperacaoVenda::PreVenda ? 0 : op == TOperacaoVenda::Orcamento ? 1 : -1;
        EXPECT_EQ(TClass_Venda::Get_TipoLctoPedido(op), esperado) << i;
    }
    EXPECT_EQ(TClass_Venda::Get_Operacao_ByTipoLctoPedido(1), TOperacaoVenda::Orcamento);
    for (int v : {0, -1, 2, 9})
        EXPECT_EQ(TClass_Venda::Get_Operacao_ByTipoLctoPedido(v), TOperacaoVenda::PreVenda);
}

TEST(TiposOperacao, SubTipoVenda) {
    const struct { int ordinal, codigo; } tabela[] = {{0, 0}, {1, 1}, {2, 5}, {3, 8}, {4, 7}, {5, 3}};
    for (const auto& l : tabela) {
        const auto oper = static_cast<TOperVenda>(l.ordinal);
        EXPECT_EQ(TClass_Venda::Get_NumOper(oper), l.codigo) << l.ordinal;
        EXPECT_EQ(TClass_Venda::Get_Oper_ByNum(l.codigo), oper) << l.codigo;
    }
    EXPECT_EQ(TClass_Venda::Get_NumOper(TOperVenda::EstornoCancelamento), 7);
    EXPECT_EQ(mensagemDaFalha([] { TClass_Venda::Get_NumOper(static_cast<TOperVenda>(6)); }),
              "Erro em TClass_Venda.Get_NumOper Operação nao definida");
    for (int codigo : {2, 4, 6, 9, -1})
        EXPECT_EQ(mensagemDaFalha([&] { TClass_Venda::Get_Oper_ByNum(codigo); }),
                  "Erro em TClass_Venda.Get_Oper_ByNum: Operação nao definida")
            << codigo;
}

TEST(TiposOperacao, Compra) {
    enum { N = 0, K = 1, C = 2, KC = 3 };  // pendencies: none, KV7, accounting, both
    const struct {
        int tipo, codigo;
        const char* nome;
        bool serieMantida;
        int kv7, pendencias;
    } tabela[] = {
        {0, 1, "Compra", false, 26, KC},
        {1, 2, "Compra por Transf", false, 26, KC},
        {2, 3, "Ajuste Entrada", false, kNenhum, N},
        {3, 4, "Perdas", true, 27, N},
        {4, 5, "Bonificação", false, 26, KC},
        {5, 6, "Dev Merc", true, 27, N},
        {6, 7, "Pre-Compra Mnl", false, kNenhum, N},
        {7, 8, "Pre-Compra por Transf", false, kNenhum, N},
        {8, 9, "Pre-Compra Tele-Proc", false, kNenhum, N},
        {9, 10, "Pre-Compra Pedido Cpr", false, kNenhum, N},
        {10, 11, "Dev Merc Mod 01", true, 27, KC},
        {11, 12, "Perdas Mod 01", true, 27, KC},
        {12, 13, "Outras Entradas", false, 26, KC},
        {13, 14, "Dev Merc NF-e", true, 27, KC},
        {14, 15, "Perdas NF-e", true, 27, KC},
        {15, 16, "Percas/Vcto (RICMS-SP)", false, 27, KC},
        {16, 90, "Pré-Pedido Ofertas", false, kNenhum, N},
        {17, 17, "Pré Compra por Tranferência NF-e", false, kNenhum, N},
        {18, 18, "Pré-Nota Bonificação", false, kNenhum, N},
        {19, 19, "Pré-Nota Outras Entradas", false, kNenhum, N},
        {20, 20, "Entrada de ICMS Mod 01", true, 26, KC},
        {21, 21, "Entrada de ICMS NF-e", true, 26, KC},
        {22, 22, "Ent. Bal. Confronto - M1", true, 26, KC},
        {23, 23, "Ent. Bal. Confronto - NFe", true, 26, KC},
        {24, 91, "Entrada Escrita Fiscal", false, 26, N},
        {25, 24, "Estorno de Devolução", true, 26, K},
    };
    for (const auto& l : tabela) {
        const auto tipo = static_cast<TOperacaoCompra>(l.tipo);
        EXPECT_EQ(TClass_Compra::Get_NumTipo(tipo), l.codigo) << l.tipo;
        EXPECT_EQ(TClass_Compra::Get_Operacao_ByNumTipo(l.codigo), tipo) << l.codigo;
        EXPECT_EQ(TClass_Compra::Get_NomeTipo(tipo), QString::fromUtf8(l.nome)) << l.tipo;
        EXPECT_EQ(TClass_Compra::isSerieMantida(tipo), l.serieMantida) << l.tipo;
        EXPECT_EQ(TClass_Compra::isPendenciaKV7(tipo), bool(l.pendencias & K)) << l.tipo;
        EXPECT_EQ(TClass_Compra::isPendenciaContabil(tipo), bool(l.pendencias & C)) << l.tipo;
        if (l.kv7 == kNenhum)
            EXPECT_EQ(mensagemDaFalha([&] { get_NSUKV7_Operation(tipo); }),
                      "Erro em get_NSUKV7_Operation: Operação nao definida")
                << l.tipo;
        else
            EXPECT_EQ(get_NSUKV7_Operation(tipo), l.kv7) << l.tipo;
    }
    // The codes out of sequence.
    EXPECT_EQ(TClass_Compra::Get_NumTipo(TOperacaoCompra::PrePedidoOfertas), 90);
    EXPECT_EQ(TClass_Compra::Get_NumTipo(TOperacaoCompra::EntradaEscritaFiscal), 91);
    EXPECT_EQ(TClass_Compra::Get_Operacao_ByNumTipo(24), TOperacaoCompra::EstornoDevolucao);

    const auto fora = static_cast<TOperacaoCompra>(26);
    EXPECT_EQ(mensagemDaFalha([&] { TClass_Compra::Get_NumTipo(fora); }),
              "Erro em TClass_Compra.Get_NumTipo Operação nao definida");
    EXPECT_EQ(mensagemDaFalha([&] { TClass_Compra::Get_NomeTipo(fora); }),
              "Erro em TClass_Compra.Get_NomeTipo Operação nao definida");
    EXPECT_EQ(mensagemDaFalha([&] { get_NSUKV7_Operation(fora); }),
              "Erro em get_NSUKV7_Operation: Operação nao definida");
    for (int codigo : {0, 25, 89, 92, -1})
        EXPECT_EQ(mensagemDaFalha([&] { TClass_Compra::Get_Operacao_ByNumTipo(codigo); }),
                  "Erro em TClass_Compra.Get_Operacao_ByNumTipo Tipo não definido")
            << codigo;

    EXPECT_EQ(TClass_Compra::Get_TiposEmissaoPropria_M1(), "11,12,22");
    EXPECT_EQ(TClass_Compra::Get_TiposEmissaoPropria_NFe(), "14,15,23,24");
}

TEST(TiposOperacao, ModalidadeFrete) {
    const struct {
        int valor, codigo, deCodigo, semProprio;
    } tabela[] = {
        {0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 0},
        {4, 4, 4, 1}, {5, 9, 5, 9}, {9, 9, 5, 9}, {-1, 9, 5, 9},
    };
    for (const auto& l : tabela) {
        EXPECT_EQ(TClass_Compra::Get_ModalidadeFrete(l.valor), l.codigo) << l.valor;
        EXPECT_EQ(TClass_Compra::Get_ModalidadeFrete_ByCodigo(l.valor), l.deCodigo) << l.valor;
        EXPECT_EQ(TClass_Compra::Get_ModalidadeFrete_SemProprio(l.valor), l.semProprio) << l.valor;
    }
}

}  // namespace
