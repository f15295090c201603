// The parties of one entry without a window: the customer admission with the supervisor release
// of a blocked customer asked once per entry, the messages shown once, and the recipient data.
#include <gtest/gtest.h>

#include "testing/Printers.h"
#include "transfer_screen/PartesLancamento.h"
#include "transfer_screen/RegrasPartes.h"

namespace {

// Builds a customer marked found, with agreement "10" and matrícula "10010010"; only the situation
// and code vary. Test 74 expects the remembered release key "MOSTREICLIBLOQU10.1001", which ends
// in this agreement and code.
TClienteNota cliente(int situacao, const char* codigo = "1001") {
    TClienteNota c;
    c.Encontrado = true;
    c.Codigo = codigo;
    c.Convenio = "10";
    c.Matricula = "10010010";
    c.Nome = "MARIA DA SILVA";
    c.CPFCNPJ = "529.982.247-25";
    c.Endereco = "RUA A";
    c.EnderecoNum = "45";
    c.Situacao = situacao;
    return c;
}

// Automatico copies modoRetorno, so the return-mode cases run as automatic entries too, and all
// use counter "123".
TPartesLancamento::TContexto contexto(int operacao, bool modoRetorno = false) {
    TPartesLancamento::TContexto c;
    c.Operacao = operacao;
    c.Balcao = "123";
    c.ModoRetorno = modoRetorno;
    c.Automatico = modoRetorno;
    return c;
}

// The case names label the situation codes; each row gives the operation, the supervisor's answer,
// the expected status, the admission and how many times the release was asked.
TEST(PartesLancamentoAdmissao, SituacoesPorOperacaoComLiberacao) {
    const struct {
        const char* nome;
        int situacao, operacao;
        bool modoRetorno, libera;
        const char* status;
        bool admitido;
        int perguntas;
    } casos[] = {
        {"ativo", 0, 1, false, false, "", true, 0},
        {"bloqueado liberado", 1, 1, false, true, "", true, 1},
        {"bloqueado recusado", 1, 0, false, false, "", false, 1},
        {"bloqueado em modo de retorno", 1, 6, true, false, "", true, 0},
        {"suspenso", 2, 3, false, true, "Cliente Suspenso - Não será possivel continuar", false, 0},
        {"suspenso no retorno", 2, 6, false, false, "", true, 0},
        {"inativo no retorno", 3, 6, false, true, "Cliente Inativo - Não será possivel continuar", false, 0},
    };
    for (const auto& c : casos) {
        // A new object per case keeps one row's remembered release from skipping the question in
        // the next row.
        TPartesLancamento partes;
        int perguntas = 0;
        int tipo = -1;
        QString texto;
        // The callback is the supervisor question: it counts calls, keeps the password type and
        // text it was given, and answers with the row's libera.
        const auto r = partes.Admitir(cliente(c.situacao), contexto(c.operacao, c.modoRetorno),
                                      [&](int t, const QString& m) {
                                          ++perguntas;
                                          tipo = t;
                                          texto = m;
                                          return c.libera;
                                      });
        EXPECT_EQ(r.Status, QString::fromUtf8(c.status)) << c.nome;
        EXPECT_EQ(r.Admitido, c.admitido) << c.nome;
        EXPECT_EQ(perguntas, c.perguntas) << c.nome;
        // Text and type are checked only when a question was asked; refusals by status never ask.
        if (perguntas > 0) {
            EXPECT_EQ(texto, "Cliente Bloqueado") << c.nome;
            EXPECT_EQ(tipo, kSenhaClienteBloqueado) << c.nome;
        }
    }
}

// A granted release is remembered per customer for this entry, a refused one is not, and Limpar
// forgets the granted ones.
TEST(PartesLancamentoAdmissao, BloqueadoPerguntaUmaVezPorLancamento) {
    TPartesLancamento partes;
    int perguntas = 0;
    // Always grants while counting how often it was asked.
    const auto libera = [&](int, const QString&) { return ++perguntas > 0; };
    EXPECT_TRUE(partes.Admitir(cliente(1), contexto(1), libera).Admitido);
    EXPECT_TRUE(partes.Admitir(cliente(1), contexto(1), libera).Admitido);
    EXPECT_EQ(perguntas, 1);
    // The one remembered key holds the agreement and code of the customer released above.
    EXPECT_EQ(partes.Processadas(), QStringList{"MOSTREICLIBLOQU10.1001"});
    // Another blocked customer asks for its own release.
    EXPECT_TRUE(partes.Admitir(cliente(1, "1002"), contexto(1), libera).Admitido);
    EXPECT_EQ(perguntas, 2);
    // A refused release is asked again the next time.
    TPartesLancamento recusa;
    int vezes = 0;
    // Always refuses; the counter shows the second admission asks again.
    const auto nega = [&](int, const QString&) { return ++vezes < 0; };
    EXPECT_FALSE(recusa.Admitir(cliente(1), contexto(1), nega).Admitido);
    EXPECT_FALSE(recusa.Admitir(cliente(1), contexto(1), nega).Admitido);
    EXPECT_EQ(vezes, 2);
    // A new entry asks again.
    partes.Limpar();
    // After Limpar the same customer is asked once more, raising the count from 2 to 3.
    EXPECT_TRUE(partes.Admitir(cliente(1), contexto(1), libera).Admitido);
    EXPECT_EQ(perguntas, 3);
}

// Messages come back once per entry: none when the second argument is true, then the agreement
// message (option 4) before the customer one (option 3), then nothing.
TEST(PartesLancamentoMensagens, UmaVezPorLancamentoEDadosDoDestinatario) {
    TClienteNota c = cliente(0);
    c.MensagemConvenio = "Conferir o cartão do funcionário";
    c.MensagemCliente = "Limite revisto em 2024";
    TPartesLancamento partes;
    EXPECT_TRUE(partes.Mensagens_Cliente(c, true).empty());
    const auto primeira = partes.Mensagens_Cliente(c, false);
    ASSERT_EQ(primeira.size(), 2u);
    EXPECT_EQ(primeira[0].Opcao, 4);
    EXPECT_EQ(primeira[0].Texto, c.MensagemConvenio);
    EXPECT_EQ(primeira[1].Opcao, 3);
    EXPECT_TRUE(partes.Mensagens_Cliente(c, false).empty());
    // Removing the customer's key (another destination chosen) shows it again.
    partes.CTRL_MensagemProcesseiVendedor("MOSTREIMSGCNV10.1001");
    // After that key is removed, one message with option 3 comes back.
    const auto de_novo = partes.Mensagens_Cliente(c, false);
    ASSERT_EQ(de_novo.size(), 1u);
    EXPECT_EQ(de_novo[0].Opcao, 3);
    // A blank-only agreement message is skipped, so a fresh object shows just the customer
    // message.
    c.MensagemConvenio = "   ";
    TPartesLancamento branco;
    EXPECT_EQ(branco.Mensagens_Cliente(c, false).size(), 1u);

    // A points line appears only for the first argument 3 with points above zero; 0 points or
    // argument 1 give an empty string.
    EXPECT_EQ(TPartesLancamento::Linha_Pontuacao(3, 150), "Pontuação do Cliente: 150 Pontos.");
    EXPECT_EQ(TPartesLancamento::Linha_Pontuacao(3, 0), "");
    EXPECT_EQ(TPartesLancamento::Linha_Pontuacao(1, 150), "");
    // "ex" takes the fallback state; any other state is upper-cased, "mg" giving "MG".
    EXPECT_EQ(TPartesLancamento::UF_Destinatario("ex", "SP"), "SP");
    EXPECT_EQ(TPartesLancamento::UF_Destinatario("mg", "SP"), "MG");
}

}  // namespace

namespace {

TEST(PartesLancamentoEnter, ParaOndeOEnterLeva) {
    using A = RegrasPartes::TAcaoEnter;
    // Builds one field's Enter context from its name, operation and the carrier, pending-branch,
    // editable-freight and has-items flags, and returns the chosen action.
    const auto acao = [](const char* nome, int operacao, bool transp, bool pendente, bool frete, bool itens) {
        RegrasPartes::TCampoEnter c;
        c.Nome = nome;
        c.Operacao = operacao;
        c.Transportadora = transp;
        c.FilialPendente = pendente;
        c.FreteEditavel = frete;
        c.TemItens = itens;
        return RegrasPartes::Acao_EnterCabecalho(c);
    };
    // The branch box reprocesses only while the branch is pending; otherwise Enter moves on.
    EXPECT_EQ(acao("BoxFilial", 0, false, true, false, false), A::ReprocessarFilial);
    EXPECT_EQ(acao("BoxFilial", 0, false, false, false, false), A::Proximo);
    EXPECT_EQ(acao("BoxSerie", 0, false, false, false, true), A::FocarBarra);
    // With a carrier, delivery goes to discount in operation 9 with items and to freight modality
    // in operation 1 without items; without a carrier it goes to the bar.
    EXPECT_EQ(acao("BoxEntrega", 9, true, false, false, true), A::FocarDesconto);
    EXPECT_EQ(acao("BoxEntrega", 1, true, false, false, false), A::FocarModalidade);
    EXPECT_EQ(acao("BoxEntrega", 1, false, false, false, false), A::FocarBarra);
    EXPECT_EQ(acao("ovtDesconto", 4, false, false, false, true), A::Processar);
    EXPECT_EQ(acao("ovtNotaFiscal", 6, false, false, false, false), A::Processar);
    // Freight modality leads to the freight value only when freight is editable, else it
    // processes.
    EXPECT_EQ(acao("BoxModalidadeFrete", 0, true, false, true, false), A::FocarFrete);
    EXPECT_EQ(acao("BoxModalidadeFrete", 0, true, false, false, true), A::Processar);
    EXPECT_EQ(acao("ovtVlrFrete", 0, true, false, true, false), A::FocarBarra);
    EXPECT_EQ(acao("ovtVlrFrete", 0, true, false, false, false), A::Proximo);
    EXPECT_EQ(acao("chSomar", 0, false, false, false, false), A::FocarBarra);
    EXPECT_EQ(acao("ovtMatricula", 0, false, false, false, false), A::Proximo);
}

}  // namespace
