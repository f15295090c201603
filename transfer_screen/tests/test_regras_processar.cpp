// The posting run's decisions by operation: family, series of the note, the right message, the
// confirmation question, the cash diary, printing, the transfer kinds and the stock movement.
#include <gtest/gtest.h>

#include <stdexcept>

#include "documents/RegrasNota.h"
#include "products/uClass_Produto.h"
#include "transfer_screen/RegrasProcessar.h"

namespace {

namespace R = RegrasProcessar;

// Each decision of the posting run for an operation, given by its integer index, is checked
// against a table of cases. The CFOP tests pass a lambda in place of the CFOP register lookup, so
// the return-CFOP scan runs without a database. One lambda throws to drive the error-callback
// path. RegrasNota's losses-destination check and the statistics program name are checked here
// too.
TEST(RegrasProcessar, FamiliaESerieDaNota) {
    // Operations 0 and 12 always give "--". Operation 1 takes the chosen series only when the
    // series is in the key. Operation 2 falls back to "01" when nothing is chosen and uses "--"
    // when the series is in the key. Operation 9 is fixed at "1" and operation 11 at "800".
    // Operation 1 belongs to the transfer family.
    struct {
        int operacao;
        bool serieNaChave;
        const char* escolhida;
        int familia;
        const char* serie;
    } casos[] = {
        {0, false, "", R::Transferencia, "--"},  {0, false, "Padrão", R::Transferencia, "--"},
        {1, true, "2", R::Transferencia, "2"},   {2, false, "", R::Compra, "01"},
        {2, true, "", R::Compra, "--"},          {2, false, "7", R::Compra, "7"},
        {5, false, "", R::Venda, "--"},          {9, false, "5", R::Venda, "1"},
        {11, false, "Padrão", R::Venda, "800"},  {12, false, "3", R::Venda, "--"},
        {13, false, "", R::Transferencia, "--"}, {6, false, "", R::Venda, "--"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.operacao);
        EXPECT_EQ(R::Get_FamiliaDocumento(c.operacao), c.familia);
        EXPECT_EQ(R::Serie_Nota(c.operacao, c.serieNaChave, QString::fromUtf8(c.escolhida)), c.serie);
    }
}

TEST(RegrasProcessar, DireitoDaOperacao) {
    // One right flag per operation index, 21 in all, starting with every right granted.
    bool flags[21];
    std::fill(std::begin(flags), std::end(flags), true);
    EXPECT_FALSE(R::Sem_Direito(0, flags, false, false));
    flags[0] = false;
    EXPECT_TRUE(R::Sem_Direito(0, flags, false, false));
    // The fourth argument lets the run pass without the right; the third does the same for
    // customer-return print modes.
    EXPECT_FALSE(R::Sem_Direito(0, flags, false, true)) << "a transfer request is served without the right";
    EXPECT_FALSE(R::Sem_Direito(0, flags, true, false)) << "the customer-return print modes never ask";
    // The tab number in the message is the operation index plus 1, so flag 0 becomes "Tabulação
    // 1".
    EXPECT_EQ(
        R::Mensagem_SemDireito(0, flags, "MRQ", "Transferência"),
        "O seu usuário não tem acesso para processar Transferência de Mercadorias.\rTabulação 1 desmarcada "
        "em MRQ - Transferência.");
    flags[5] = false;
    EXPECT_TRUE(R::Mensagem_SemDireito(5, flags, "A", "B").contains("Tabulação 6 desmarcada"));
    flags[2] = false;
    // With flags 2 and 5 both off, operation 5 names tab 3. It therefore checks flag 2 ahead of
    // its own flag 5, while flag 0, also off, is never named.
    EXPECT_TRUE(R::Mensagem_SemDireito(5, flags, "A", "B").contains("Tabulação 3 desmarcada"));
}

TEST(RegrasProcessar, PassosPorOperacao) {
    namespace E = OperacaoEstoque;
    using T = TipoOperacaoTransf;
    struct {
        int operacao;
        bool pergunta, caixa, imprime;
        std::optional<std::uint8_t> estoque;
    } casos[] = {
        {0, false, true, true, E::Transferencia},   {1, true, true, true, E::AjusteSaida},
        {2, true, true, true, E::Perdas},           {3, true, true, true, E::PremiacaoFidelidade},
        {4, true, true, true, E::Transferencia},    {6, true, false, true, E::DevolucaoVista},
        {7, true, true, false, E::UsoInterno},      {9, false, false, true, std::nullopt},
        {11, false, false, false, std::nullopt},    {12, false, false, true, std::nullopt},
        {13, true, true, false, E::DevolucaoVista},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.operacao);
        EXPECT_EQ(R::Pergunta_Confirmacao(c.operacao, false, false), c.pergunta);
        // Either flag set suppresses the confirmation question for every operation in the table.
        EXPECT_FALSE(R::Pergunta_Confirmacao(c.operacao, true, false));
        EXPECT_FALSE(R::Pergunta_Confirmacao(c.operacao, false, true));
        EXPECT_EQ(R::Lanca_CaixaDiario(c.operacao), c.caixa);
        EXPECT_EQ(R::Imprime(c.operacao), c.imprime);
        EXPECT_EQ(R::Operacao_Estoque(c.operacao), c.estoque);
    }
    // The second argument changes the kind within an operation. Operation 13 has no transfer kind
    // at all.
    EXPECT_EQ(R::Tipo_Transferencia(0, 1), T::Transferencia);
    EXPECT_EQ(R::Tipo_Transferencia(4, 0), T::TransferenciaMod01);
    EXPECT_EQ(R::Tipo_Transferencia(1, 0), T::OutrasSaidasMod01);
    EXPECT_EQ(R::Tipo_Transferencia(3, 2), T::FidelidadeNFe);
    EXPECT_EQ(R::Tipo_Transferencia(13, 1), std::nullopt);
    // Operation 0 maps to account-plan operation 5; operation 1 has none.
    EXPECT_EQ(R::OperacaoPlanoContas(0), 5);
    EXPECT_EQ(R::OperacaoPlanoContas(1), std::nullopt);
    // Transaction code 1 is logged as a commit and 2 as a rollback.
    EXPECT_EQ(R::Texto_Finally(1), "Processar - Finally - Transacao=1-Commit");
    EXPECT_EQ(R::Texto_Finally(2), "Processar - Finally - Transacao=2-Rollback");
}

// Return CFOPs may not be mixed with others; a losses note may carry none; the first mix in list
// order stops the scan.
TEST(RegrasProcessar, CFOPsDeDevolucao) {
    // Stands in for the CFOP register: only 5202 and 5411 count as return CFOPs.
    const auto devolucao = [](int cfop) { return cfop == 5202 || cfop == 5411; };
    const QString mistura = QString::fromUtf8(
        "Itens com CFOP de Devolução não podem ser informados com outros CFOPs na mesma nota fiscal. Neste "
        "caso devem ser realizadas notas diferentes. Ex: Não podem ser informados CFOPs 5202/5411 junto com "
        "CFOP 5949, neste caso devem ser feitas duas notas, uma para CFOPs 5202/5411 e outra para o CFOP "
        "5949.");
    const QString perdas = QString::fromUtf8(
        "Não é permitido utilizar CFOP de devolução em operação de saída por perdas. Favor revisar suas "
        "configurações de CFOP.");
    struct {
        const char* nome;
        QList<int> cfops;
        int operacao;
        bool todas;
        QString mensagem;
    } casos[] = {
        {"other CFOPs only", {5152, 5949}, 2, false, ""},
        {"return CFOPs only, a transfer", {5202, 5411}, 0, true, ""},
        {"return CFOPs only, losses", {5202, 5411}, 2, true, perdas},
        {"a mix", {5202, 5949}, 1, false, mistura},
        {"a mix in losses is the mix", {5949, 5411}, 2, false, mistura},
        {"no items", {}, 2, false, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // todas starts at the opposite of the expected value, which proves the function overwrites
        // it. An empty list leaves it false, so no items never count as all-return.
        bool todas = !c.todas;
        QString st = R::Validar_CFOPDevolucao(c.cfops, devolucao, todas);
        EXPECT_EQ(todas, c.todas);
        // The losses refusal is asked only when no mix was found. That is why a mix inside a
        // losses note reports the mix.
        if (st.isEmpty()) st = R::Recusa_PerdasDevolucao(c.operacao, todas);
        EXPECT_EQ(st, c.mensagem);
    }
}

// A CFOP that cannot be told apart (the CFOP register unreadable) stops the run with the error shown,
// even after a mix or a losses note of return CFOPs would have been seen: it never passes.
TEST(RegrasProcessar, FalhaAoConsultarCFOPParaOProcessamento) {
    // CFOP 0 makes the lookup throw, the way an unreadable CFOP register would.
    const auto devolucao = [](int cfop) {
        if (cfop == 0) throw std::runtime_error("Table 'scfcfo' doesn't exist");
        return cfop == 5202;
    };
    const struct {
        const char* nome;
        QList<int> cfops;
    } casos[] = {{"first item", {0, 5202}},
                 {"after return CFOPs", {5202, 5202, 0}},
                 {"before a mix", {0, 5202, 5949}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        bool todas = true;
        QStringList mostrados;
        // The callback receives the exception to show it. The single entry in mostrados proves the
        // scan stops at the first failure, before any mix with 5949 is reported.
        const QString st = R::Validar_CFOPDevolucao(c.cfops, devolucao, todas, [&](const std::exception& e) {
            mostrados << QString::fromUtf8(e.what());
        });
        // The already-shown marker is returned, so the error is not shown a second time.
        EXPECT_EQ(st, "<.NO_MSG.>");
        EXPECT_FALSE(todas);
        EXPECT_EQ(mostrados, QStringList{"Table 'scfcfo' doesn't exist"});
    }
}

TEST(RegrasProcessar, CFOPsDistintosDaLista) {
    const struct {
        QList<int> itens;
        QList<int> cfops;
    } casos[] = {{{}, {}},
                 {{0, 0}, {}},
                 {{5152, 5152, 5152}, {5152}},
                 {{5409, 0, 5152, 5409, 6152}, {5409, 5152, 6152}}};
    // Zeros are dropped and each CFOP is kept once, in the order it first appears.
    for (const auto& c : casos) EXPECT_EQ(R::Process_CFOPs_ByFitaDetalhe(c.itens), c.cfops);
}

TEST(RegrasProcessar, DestinoDasPerdasEProgramaDaEstatistica) {
    // Operation 2 compares supplier and branch documents; "1" against "2" is refused.
    const QString recusa = RegrasNota::Validar_DestinoPerdas(2, "1", "2");
    EXPECT_TRUE(recusa.startsWith(QString::fromUtf8(
        "A nota fiscal de Saída por Perdas deve ter esta própria filial como destino das mercadorias. As "
        "informações do fornecedor selecionado divergem para com as informações do cadastro desta filial "
        "\r\rSoluções:\r- Caso já exista")))
        << recusa.toStdString();
    // The comparison ignores punctuation and surrounding blanks. An empty supplier document is
    // refused even when the branch document is empty too.
    struct {
        const char* fornecedor;
        const char* proprio;
        bool aceita;
    } casos[] = {
        {"11.222.333/0001-81", "11.222.333/0001-81", true},
        {" 11222333000181 ", "11.222.333/0001-81", true},
        {"60.701.190/0001-04", "11.222.333/0001-81", false},
        {"", "11.222.333/0001-81", false},
        {"", "", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.fornecedor);
        EXPECT_EQ(RegrasNota::Validar_DestinoPerdas(2, c.fornecedor, c.proprio).isEmpty(), c.aceita);
    }
    for (int op : {0, 2, 5, 6, 13}) EXPECT_EQ(R::Programa_Estatistica(op), "mrq415") << op;
    // Operations 9, 11 and 12 use the second statistics program; the others listed use mrq415.
    for (int op : {9, 11, 12}) EXPECT_EQ(R::Programa_Estatistica(op), "mrq4151") << op;
}

}  // namespace

TEST(RegrasProcessar, EspelhoDaEntradaNoDestino) {
    const struct {
        const char* nome;
        int operacao;
        bool automatica, modoRetorno;
        bool completo;
        int nota;
        bool pergunta;
    } casos[] = {
        {"committed automatic transfer", 0, true, false, true, 77, true},
        {"entry not posted", 0, true, false, true, 0, false},
        {"not automatic", 0, false, false, true, 77, false},
        {"return print mode", 0, true, true, true, 77, false},
        {"rolled back after the hand-over", 0, true, false, false, 77, false},
        {"other operation", 4, true, false, true, 77, false},
    };
    // The question is asked only for operation 0 when it is automatic, not in return mode, fully
    // committed and has a non-zero entry note.
    for (const auto& c : casos)
        EXPECT_EQ(
            RegrasProcessar::Pergunta_Espelho(c.operacao, c.automatica, c.modoRetorno, c.completo, c.nota),
            c.pergunta)
            << c.nome;
}
