// The destination branch of a transfer: what a change of the list leads to, and the same-company
// rule of the posting checks.
#include <gtest/gtest.h>

#include "testing/Printers.h"
#include "transfer_screen/RegrasDestino.h"

namespace {

namespace D = RegrasDestino;

TEST(RegrasDestinoTroca, TabelaDeDestinos) {
    const QString fisica =
        "A transferência somente poderá ser realizada em sua própria Filial Física (filial 1) e seu usuário "
        "está logado na filial 2. O procedimento correto é realizar a solicitação de transferência para a "
        "filial desejada.";
    const struct {
        const char* nome;
        int operacao, indice, escolhida, logada, fisica;
        bool deposito;
        const char* status;
        QString mensagem;
        bool volta, confirma, fecha;
    } casos[] = {
        {"destino configurado", 0, 1, 2, 1, 1, false, "", "", false, true, false},
        {"imobilizado", 4, 1, 2, 1, 1, false, "", "", false, true, false},
        {"sem configuracao", 0, 1, 2, 1, 1, false, "<.EOF.>",
         "Não foi localizada a configuração de transferência para esta filial. Acesse Parâmetros > "
         "Configuração > Configuração de Transferência e realize a configuração destas informações para "
         "prosseguir.",
         true, false, false},
        {"recusa ja mostrada", 0, 1, 2, 1, 1, false, "<.NO_MSG.>", "", false, false, false},
        {"propria filial", 0, 1, 1, 1, 1, false, "--ERRO DEFAULT",
         "Filial receptora desta transferência deve ser diferente da logada.", false, false, false},
        {"placeholder", 0, 0, 0, 1, 1, false, "--ERRO DEFAULT",
         "Selecione a filial que será receptora desta transferência.", false, false, false},
        {"cliente nao encontrado segue", 0, 1, 2, 1, 1, false, "--ERRO DEFAULT", "", false, true, false},
        {"filial fisica", 0, 1, 3, 2, 1, false, "", fisica, false, true, true},
        {"filial fisica deposito", 0, 1, 3, 2, 1, true, "", "", false, true, false},
        {"outra operacao nada", 1, 1, 1, 2, 1, false, "", "", false, false, false},
    };
    for (const auto& c : casos) {
        D::TTrocaDestino t;
        t.Operacao = c.operacao;
        t.Indice = c.indice;
        t.Escolhida = c.escolhida;
        t.Logada = c.logada;
        t.Fisica = c.fisica;
        t.FisicaDeposito = c.deposito;
        t.StatusCarga = QString::fromUtf8(c.status);
        const D::TDecisaoDestino d = D::Decidir_TrocaDestino(t);
        EXPECT_EQ(d.Mensagem, c.mensagem) << c.nome;
        EXPECT_EQ(d.VoltarPlaceholder, c.volta) << c.nome;
        EXPECT_EQ(d.ConfirmarCliente, c.confirma) << c.nome;
        EXPECT_EQ(d.Fechar, c.fecha) << c.nome;
    }
    // The refusals of the list itself are errors of the field check.
    D::TTrocaDestino propria;
    propria.Indice = 1;
    propria.Escolhida = propria.Logada = 1;
    const auto d = D::Decidir_TrocaDestino(propria);
    EXPECT_EQ(d.Icone, 2);
    EXPECT_EQ(d.Titulo, "Validar_Campos");
    EXPECT_TRUE(d.FocarFilial);
}

TEST(RegrasDestinoCNPJ, BaseDeOitoDigitos) {
    // Two branches of one company differ only in branch and check digits.
    EXPECT_EQ(D::Validar_BaseCNPJ("11.222.333/0001-81", "11222333000262"), "");
    EXPECT_EQ(D::Validar_BaseCNPJ("11222333000181", "11.222.333/0003-43"), "");
    EXPECT_EQ(D::Validar_BaseCNPJ("11.222.333/0001-81", "60.701.190/0001-04"),
              "A base do CNPJ da filial destino é diferente da filial de origem. Impossível realizar a "
              "transferência.\rCNPJ Filial Origem..: 11.222.333/0001-81\rCNPJ Filial Destino.: "
              "60.701.190/0001-04");
}

}  // namespace
