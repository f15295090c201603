// What every one of the fourteen operations answers to each question the screen and the posting run
// ask of an operation alone: one row per operation, one column per answer.
#include <gtest/gtest.h>

#include "documents/OperacoesNota.h"
#include "documents/RegrasNota.h"
#include "transfer_screen/LotesItem.h"
#include "transfer_screen/RegrasProcessar.h"

// A named namespace: the short names below would meet those of other files of a unity batch.
namespace casos_operacao {

namespace Op = OperacoesNota;
namespace R = RegrasProcessar;

// Expected answers for one operation, with fields in the order the test checks them. kCasos is
// indexed by the operation number, so row position and operation must agree.
struct Caso {
    const char* texto;
    const char* caption;
    int pagina;
    bool semOferta, todaOferta;  // in the list with nothing configured / with everything
    bool checkBox, naoMov, naoMovSemVenda, desconto, solicitante, entrega, entregaAcima, cfopItem;
    int vias;  // copies with host parameter 211 "3"
    Op::Foco foco, focoSemFilial;
    int familia;
    const char* serie;         // with no choice, no series switch
    const char* serieEscolha;  // with "7" chosen
    bool semDireitoSolicitacao;
    int planoContas, tipoTransf, estoque, psico;  // -1 none
    bool saida, pergunta, caixa, imprime, espelho, recusaPerdas, estatistica4151;
    QList<int> tiposNota;      // offered, NF-e mode off, D1 kept
    int cfopMesmo, cfopOutro;  // -1 none
    const char* rotuloQtde;
};

using F = Op::Foco;
using T = TipoOperacaoTransf;
// Stands for "no answer", both for empty optionals and for a CFOP lookup that reports a status.
constexpr int X = -1;
// Shorthands that keep each table row compact.
constexpr bool s = true, n = false;
// The three transfer types as plain ints, so they compare with int(*tipo) below.
const int TR = int(T::TransferenciaNFe), OS = int(T::OutrasSaidasNFe), FI = int(T::FidelidadeNFe);

// clang-format off
const Caso kCasos[Op::kQtdeOperacoes] = {
 {"Transferência de Mercadorias", "Transferência de Mercadoria", 0, s, s, s, n, n, n, s, s, n, n, 3,
  F::BoxFilial, F::BoxOpcao, R::Transferencia, "--", "7", n, 5, TR, 2, 3, s, n, s, s, s, n, n, {0, 1}, 6, 8,
  "Quantidade a Transferir: "},
 {"Saídas Não Especificadas", "Saídas Não Especificadas", 0, s, s, s, s, s, n, n, s, n, n, 1,
  F::ovtMatricula, F::ovtMatricula, R::Transferencia, "--", "7", s, X, OS, 8, 1, s, s, s, s, n, n, n, {0}, 15, 16,
  "Quantidade de Saída: "},
 {"Saídas por Perdas", "Saída por Perdas", 1, s, s, s, n, n, n, n, n, n, n, 1,
  F::BoxOpcao, F::BoxSerie, R::Compra, "01", "7", s, 6, X, 13, 2, s, s, s, s, n, s, n, {0}, 14, 14,
  "Quantidade de Perda: "},
 {"Saídas (Sistema de Fidelidade)", "Saída (Sistema Fidelidade)", 0, s, s, n, n, n, n, n, s, n, n, 1,
  F::ovtMatricula, F::ovtMatricula, R::Transferencia, "--", "7", s, 7, FI, 14, X, s, s, s, s, n, n, n, {0}, 24, 25,
  "Quantidade de Saída: "},
 {"Transferência Imobilizado", "Transferência de Imobilizado", 0, s, s, n, n, n, n, s, s, n, n, 3,
  F::BoxFilial, F::BoxOpcao, R::Transferencia, "--", "7", s, 5, TR, 2, 3, s, s, s, s, n, n, n, {0, 1}, 6, 8,
  "Quantidade a Transferir: "},
 {"Nota Convênio", "Nota para Convênio", 3, n, s, n, n, n, s, n, n, n, n, 1,
  F::BoxOpcao, F::BoxSerie, R::Venda, "--", "7", s, 0, X, X, X, n, s, n, s, n, n, n, {0}, 22, 23, ""},
 {"Retorno Cliente", "Retorno Cliente", 0, s, s, n, n, s, s, n, n, n, s, 1,
  F::BoxOpcao, F::BoxSerie, R::Venda, "--", "7", s, 29, X, 7, 0, n, s, n, s, n, n, n, {0}, 26, 27, ""},
 {"Saída (Uso e Consumo)", "Saída (Uso e Consumo)", 0, s, s, n, n, n, n, n, n, n, n, 1,
  F::BoxOpcao, F::BoxSerie, R::Transferencia, "--", "7", s, X, X, 15, X, n, s, s, n, n, n, n, {0}, X, X, ""},
 {"Saídas Perdas/Vcto (RICMS-SP)", "", 0, n, n, n, n, n, n, n, n, n, n, 1,
  F::BoxOpcao, F::BoxSerie, R::Transferencia, "--", "7", s, X, X, 13, X, n, s, s, n, n, n, n, {0}, X, X, ""},
 {"Homologação NF-e", "Homologação NF-e", 0, n, s, n, n, n, s, n, s, s, s, 1,
  F::ovtBarra, F::ovtBarra, R::Venda, "1", "1", s, X, X, X, X, n, n, n, s, n, n, s, {}, 4, 5, ""},
 {"Baixa Imobilizado", "", 0, s, s, n, n, n, n, n, n, n, n, 1,
  F::BoxOpcao, F::BoxSerie, R::Transferencia, "--", "7", s, X, X, 8, X, n, s, s, n, n, n, n, {0}, X, X, ""},
 {"Homologação NFC-e", "Homologação NFC-e", 0, n, s, n, n, n, s, n, n, s, s, 1,
  F::ovtMatricula, F::ovtMatricula, R::Venda, "800", "800", s, X, X, X, X, n, n, n, n, n, n, s, {3}, 4, 5, ""},
 {"Homologação S@T", "Homologação S@T", 0, n, s, n, n, n, s, n, n, s, s, 1,
  F::ovtBarra, F::ovtBarra, R::Venda, "--", "--", s, X, X, X, X, n, n, n, s, n, n, s, {4}, 4, 5, ""},
 {"Retorno Cliente Avulso", "", 0, n, n, n, n, n, s, n, n, n, s, 1,
  F::BoxOpcao, F::BoxSerie, R::Transferencia, "--", "7", s, X, X, 7, X, n, s, s, n, n, n, n, {0}, X, X, ""},
};
// clang-format on

int ouNenhum(const std::optional<int>& v) {
    // Turns an empty optional into X so optional answers compare with the table's ints.
    return v ? *v : X;
}

TEST(OperacoesCasos, CadaOperacaoRespondeComoAntes) {
    Op::TOferta tudo;
    tudo.ModoConvenio = true;
    // Turns on every document mode with the same settings, so todaOferta lists every operation any
    // offer can add.
    tudo.NFe = tudo.NFCe = tudo.SAT = {true, false, 1};
    const QList<int> semOferta = Op::Lista_Operacoes(Op::TOferta{});
    const QList<int> todaOferta = Op::Lista_Operacoes(tudo);
    // No rights granted at all, so Sem_Direito shows which operations refuse without a right.
    bool nenhumDireito[21] = {};
    for (int op = 0; op < Op::kQtdeOperacoes; ++op) {
        const Caso& c = kCasos[op];
        SCOPED_TRACE(op);
        EXPECT_EQ(Op::Texto(op), QString::fromUtf8(c.texto));
        EXPECT_EQ(Op::Caption(op), QString::fromUtf8(c.caption));
        EXPECT_EQ(Op::Pagina(op), c.pagina);
        // Text and index must round-trip for each operation.
        EXPECT_EQ(Op::Get_FinalidadeByTexto(Op::Texto(op)), op);
        EXPECT_EQ(semOferta.contains(op), c.semOferta);
        EXPECT_EQ(todaOferta.contains(op), c.todaOferta);
        EXPECT_EQ(Op::Linha_CheckBox(op, "1.2.135.0"), c.checkBox);
        EXPECT_EQ(Op::Mostra_NaoMovEstoque(op, false, false), c.naoMov);
        EXPECT_EQ(Op::Mostra_NaoMovEstoque(op, true, false), c.naoMovSemVenda);
        // With both flags true the option is hidden for every operation, so no column is needed.
        EXPECT_FALSE(Op::Mostra_NaoMovEstoque(op, true, true));
        EXPECT_EQ(Op::Mostra_DescontoLiquido(op), c.desconto);
        EXPECT_EQ(Op::Mostra_Solicitante(op), c.solicitante);
        EXPECT_EQ(Op::Mostra_Entrega(op), c.entrega);
        EXPECT_EQ(Op::Entrega_Acima(op), c.entregaAcima);
        EXPECT_EQ(Op::Mostra_CFOPItem(op), c.cfopItem);
        EXPECT_EQ(Op::Vias_Impressao(op, "3"), c.vias);
        // An empty parameter gives one copy regardless of operation.
        EXPECT_EQ(Op::Vias_Impressao(op, ""), 1);
        EXPECT_EQ(Op::Foco_AposTroca(op, true, true), c.foco);
        EXPECT_EQ(Op::Foco_AposTroca(op, false, false), c.focoSemFilial);

        EXPECT_EQ(R::Get_FamiliaDocumento(op), c.familia);
        EXPECT_EQ(R::Serie_Nota(op, false, ""), QString::fromUtf8(c.serie));
        EXPECT_EQ(R::Serie_Nota(op, false, "7"), QString::fromUtf8(c.serieEscolha));
        // With the series switch on, only operations 9 and 11 get their own series; all others
        // give "--".
        EXPECT_EQ(R::Serie_Nota(op, true, ""), op == 9 ? "1" : op == 11 ? "800" : "--");
        EXPECT_EQ(R::Sem_Direito(op, nenhumDireito, false, true), c.semDireitoSolicitacao);
        EXPECT_EQ(ouNenhum(R::OperacaoPlanoContas(op)), c.planoContas);
        const auto tipo = R::Tipo_Transferencia(op, 2);
        // Transfer type for the value 2, as an int or X when the operation has none.
        EXPECT_EQ(tipo ? int(*tipo) : X, c.tipoTransf);
        EXPECT_EQ(ouNenhum(R::Operacao_Estoque(op)), c.estoque);
        EXPECT_EQ(ouNenhum(R::Movimento_Psico(op)), c.psico);
        EXPECT_EQ(Op::isSaida(op), c.saida);
        EXPECT_EQ(R::Pergunta_Confirmacao(op, false, false), c.pergunta);
        EXPECT_EQ(R::Lanca_CaixaDiario(op), c.caixa);
        EXPECT_EQ(R::Imprime(op), c.imprime);
        EXPECT_EQ(R::Pergunta_Espelho(op, true, false, true, 1), c.espelho);
        EXPECT_EQ(!R::Recusa_PerdasDevolucao(op, true).isEmpty(), c.recusaPerdas);
        EXPECT_EQ(R::Programa_Estatistica(op) == "mrq4151", c.estatistica4151);

        EXPECT_EQ(RegrasNota::TiposNota_Oferecidos(op, false, false), c.tiposNota);
        std::uint8_t tipoCFOP = 0;
        QString status;
        // A non-empty status means no CFOP type was found, so the table holds X; tipoCFOP is read
        // only when status is empty.
        RegrasNota::Get_TipoCFOP_ByFinalidade(op, true, tipoCFOP, status);
        EXPECT_EQ(status.isEmpty() ? int(tipoCFOP) : X, c.cfopMesmo);
        RegrasNota::Get_TipoCFOP_ByFinalidade(op, false, tipoCFOP, status);
        EXPECT_EQ(status.isEmpty() ? int(tipoCFOP) : X, c.cfopOutro);
        EXPECT_EQ(TLotesItem::Rotulo_Quantidade(op), QString::fromUtf8(c.rotuloQtde));
        // Branch series are used by every operation except 7, 9, 10, 11 and 12.
        EXPECT_EQ(RegrasNota::Series_DaFilial(true, RegrasNota::M1, op),
                  !(QList<int>{7, 9, 10, 11, 12}.contains(op)));
        // Operation 9 alone reports NF-e mode when the first argument is 0.
        EXPECT_EQ(RegrasNota::Modo_NFe(0, op), op == 9);
        // Only the losses operation (2) refuses destination "1" against "2".
        EXPECT_EQ(!RegrasNota::Validar_DestinoPerdas(op, "1", "2").isEmpty(), op == 2);
        // Cost hints appear only for the two transfers (0, 4) and losses (2).
        EXPECT_EQ(RegrasNota::Hint_CustoTransferencia(op, 0, 1).isEmpty(),
                  !(QList<int>{0, 2, 4}.contains(op)));
    }
}

}  // namespace casos_operacao
