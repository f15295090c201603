// Rules of the screen that need no window: invocation modes, the offered operations, layout
// decisions, note types, CFOP kinds and the close and change questions.
#include <gtest/gtest.h>

#include "documents/OperacoesNota.h"
#include "documents/RegrasNota.h"
#include "transfer_screen/EstadoLancamento.h"
#include "transfer_screen/ModosInvocacao.h"
#include "transfer_screen/ui/mrq415_registros.h"

namespace Op = OperacoesNota;
namespace Nota = RegrasNota;

// These tests check, without any window, the invocation-mode predicates of TModoInvocacao, what
// OperacoesNota offers and lays out, RegrasNota's note types, CFOP kinds and small rules, and
// TEstadoLancamento. TEstadoLancamento holds the entry's items and questions. It keeps a tax
// context that reads its own fields in place and notifies registered observers when the operation
// or the sale link changes. The last test takes a reference to that context once and reads it
// after each change to show this.
TEST(ModosInvocacao, PredicadosPorModoEArgumento) {
    struct {
        const char* modo;
        const char* arg;
        // Written as 0 and 1 so each case fits on one line; EXPECT_EQ compares them with the bools
        // the predicates return.
        bool convenio, retorno, mrq448, mrq600, tov408, wyn450, tov535, mrq445;
    } casos[] = {
        {"", "", 0, 0, 0, 0, 0, 0, 0, 0},
        {"PRINT_NF_CONVENIO", "", 1, 0, 0, 0, 0, 0, 0, 0},
        {"print_nf_convenio", "", 0, 0, 0, 0, 0, 0, 0, 0},  // exact: lower case is interactive
        {"PRINT_NF_RETORNO_CLIENTE", "x", 0, 1, 0, 0, 0, 0, 0, 0},
        {"XPRINT_NF_RETORNO_CLIENTE_Y", "", 0, 1, 0, 0, 0, 0, 0, 0},  // containment
        {"PRINT_NF_RETORNO_CLIENTE_MRQ448", "", 0, 1, 1, 0, 0, 0, 0, 0},
        {"PRINT_NF_RETORNO_CLIENTE_MRQ600", "", 0, 1, 0, 1, 0, 0, 0, 0},
        {"--TOV408", "", 0, 0, 0, 0, 0, 0, 0, 0},  // empty argument: interactive
        {"--TOV408", "sol.txt", 0, 0, 0, 0, 1, 0, 0, 0},
        {"-wyn450", "", 0, 0, 0, 0, 0, 1, 0, 0},  // still the purchase-suggestion mode
        {"-wyn450", "a", 0, 0, 0, 0, 1, 1, 0, 0},
        {"QUALQUER", "-tov471", 0, 0, 0, 0, 0, 1, 0, 0},
        {"--TOV535", "", 0, 0, 0, 0, 0, 0, 0, 0},
        {"--TOV535", "123", 0, 0, 0, 0, 0, 0, 1, 0},
        {"--MRQ445", "", 0, 0, 0, 0, 0, 0, 0, 0},
        {"--MRQ445", "r.txt", 0, 0, 0, 0, 0, 0, 0, 1},
    };
    for (const auto& c : casos) {
        const TModoInvocacao m(QString::fromUtf8(c.modo), QString::fromUtf8(c.arg));
        SCOPED_TRACE(std::string(c.modo) + " / " + c.arg);
        // Convenio matches only the exact upper-case name. MRQ448 and MRQ600 also count as
        // customer return. TOV408, TOV535 and MRQ445 need a non-empty argument. "-wyn450" with an
        // argument is both transfer request and suggestion, and "-tov471" as the argument selects
        // the suggestion whatever the mode.
        EXPECT_EQ(m.isModo_PrintNFConvenio(), c.convenio);
        EXPECT_EQ(m.isModo_PrintNFRetornoCliente(), c.retorno);
        // Always the exact negation of the customer-return predicate.
        EXPECT_EQ(m.isNotModo_PrintNFRetornoCliente(), !c.retorno);
        EXPECT_EQ(m.isModo_PrintNFRetornoClienteMRQ448(), c.mrq448);
        EXPECT_EQ(m.isModo_PrintNFRetornoClienteMRQ600(), c.mrq600);
        EXPECT_EQ(m.isModo_SolicTransfTOV408(), c.tov408);
        EXPECT_EQ(m.isModo_Wyn450_Tov471(), c.wyn450);
        EXPECT_EQ(m.isModo_PerdasBalancoTOV535(), c.tov535);
        EXPECT_EQ(m.isModo_ReemissaoMRQ445(), c.mrq445);
    }
}

TEST(ModosInvocacao, LidosDoRegistroDoHost) {
    TReg_ParametrosModulo p{};
    p.modo.set("--MRQ445");
    p.argumento.set("C:\\reemissao.txt");
    p.reservado1 = 77;  // never interpreted
    // De takes the mode and the argument from the host record.
    EXPECT_TRUE(TModoInvocacao::De(p).isModo_ReemissaoMRQ445());
}

TEST(OperacoesNota, ListaPorConfiguracao) {
    Op::TOferta semNada;
    // With nothing configured, 5, 9, 11 and 12 are missing.
    EXPECT_EQ(Op::Lista_Operacoes(semNada), (QList<int>{0, 1, 2, 3, 4, 6, 7, 10}));
    Op::TOferta convenio;
    convenio.ModoConvenio = true;
    // Agreement mode places 5 right after 4, at position 5.
    EXPECT_EQ(Op::Lista_Operacoes(convenio).at(5), 5);
    Op::TOferta fiscal;
    fiscal.NFe = {true, false, 2};  // production without homologation right: not offered
    fiscal.NFCe = {true, true, 2};  // reading failed: offered
    fiscal.SAT = {true, false, 0};  // environment 0: only for the support user
    EXPECT_EQ(Op::Lista_Operacoes(fiscal), (QList<int>{0, 1, 2, 3, 4, 6, 7, 10, 11}));
    fiscal.UsuarioSuporte = true;
    fiscal.NFe.Ambiente = 1;
    // Only the support user with an NF-e environment of 1 adds 9, and with SAT environment 0 adds
    // 12.
    EXPECT_EQ(Op::Lista_Operacoes(fiscal), (QList<int>{0, 1, 2, 3, 4, 6, 7, 9, 10, 11, 12}));
    // Each operation's text maps back to its index. The unaccented spelling is not recognised and
    // gives -1.
    for (int i = 0; i < Op::kQtdeOperacoes; ++i) EXPECT_EQ(Op::Get_FinalidadeByTexto(Op::Texto(i)), i);
    EXPECT_EQ(Op::Get_FinalidadeByTexto("Transferencia de Mercadorias"), -1);
}

TEST(OperacoesNota, LinhaDeCheckBoxPelaVersaoDoBanco) {
    struct {
        int operacao;
        const char* versao;
        bool linha;
    } casos[] = {{0, "1.2.134.0", false}, {0, "1.2.134.1", true},  {1, "1.2.135.0", true},
                 {2, "1.2.200.5", true},  {3, "1.2.200.5", false}, {0, "1.2.133.9", false}};
    for (const auto& c : casos)
        EXPECT_EQ(Op::Linha_CheckBox(c.operacao, c.versao), c.linha) << c.operacao << " " << c.versao;
}

TEST(OperacoesNota, ViasEFocoPorOperacao) {
    // Only operation 0 uses the configured number of copies; others print 1, and an empty setting
    // also gives 1.
    EXPECT_EQ(Op::Vias_Impressao(0, "3"), 3);
    EXPECT_EQ(Op::Vias_Impressao(1, "3"), 1);
    EXPECT_EQ(Op::Vias_Impressao(4, ""), 1);
    EXPECT_EQ(Op::Foco_AposTroca(0, true, true), Op::Foco::BoxFilial);
    EXPECT_EQ(Op::Foco_AposTroca(4, false, true), Op::Foco::BoxOpcao);
    EXPECT_EQ(Op::Foco_AposTroca(3, true, true), Op::Foco::ovtMatricula);
    EXPECT_EQ(Op::Foco_AposTroca(12, true, true), Op::Foco::ovtBarra);
    EXPECT_EQ(Op::Foco_AposTroca(2, true, false), Op::Foco::BoxSerie);
    // For operation 1 the line shows unless the third argument is true. For operation 6 it shows
    // only when the second is true.
    EXPECT_TRUE(Op::Mostra_NaoMovEstoque(1, false, false));
    EXPECT_FALSE(Op::Mostra_NaoMovEstoque(1, false, true));
    EXPECT_TRUE(Op::Mostra_NaoMovEstoque(6, true, false));
    EXPECT_FALSE(Op::Mostra_NaoMovEstoque(6, false, false));
}

// The default is -1 when no type is chosen, as with operation 1 offering only M1. With the p44
// flag, a lone M1 becomes the default.
TEST(RegrasNota, TiposDeNotaOferecidosEPadrao) {
    struct {
        int operacao;
        bool modoNFe, suprimeD1;
        QList<int> tipos;
        bool p44;
        int padrao;
    } casos[] = {
        {0, false, false, {Nota::M1, Nota::D1}, false, Nota::D1},
        {0, true, false, {Nota::D1, Nota::NFe}, false, Nota::NFe},
        {4, false, true, {Nota::M1}, true, Nota::M1},
        {1, false, false, {Nota::M1}, false, -1},
        {1, true, false, {Nota::NFe}, false, Nota::NFe},
        {9, true, false, {Nota::NFe}, false, Nota::NFe},
        {11, false, false, {Nota::NFCe}, false, Nota::NFCe},
        {12, false, false, {Nota::SAT}, false, Nota::SAT},
    };
    for (const auto& c : casos) {
        const QList<int> tipos = Nota::TiposNota_Oferecidos(c.operacao, c.modoNFe, c.suprimeD1);
        EXPECT_EQ(tipos, c.tipos) << c.operacao;
        EXPECT_EQ(Nota::TipoNota_Padrao(tipos, c.p44), c.padrao) << c.operacao;
    }
    // Operation 2 is in NF-e mode even with 0, while operation 1 is not.
    EXPECT_TRUE(Nota::Modo_NFe(0, 9));
    EXPECT_TRUE(Nota::Modo_NFe(2, 0));
    EXPECT_FALSE(Nota::Modo_NFe(1, 0));
    EXPECT_EQ(Nota::Get_IndexTipoNota("NFC-e"), Nota::NFCe);
    // The name is matched case-sensitively, so "nf-e" does not give NFC-e.
    EXPECT_EQ(Nota::Get_IndexTipoNota("nf-e"), 0);
    // D1 and SAT stop at 50 items; NF-e is not limited at 51.
    EXPECT_FALSE(Nota::Excede_LimiteItens(Nota::D1, 50));
    EXPECT_TRUE(Nota::Excede_LimiteItens(Nota::D1, 51));
    EXPECT_TRUE(Nota::Excede_LimiteItens(Nota::SAT, 51));
    EXPECT_FALSE(Nota::Excede_LimiteItens(Nota::NFe, 51));
}

TEST(RegrasNota, TipoCFOPPorOperacaoEEstado) {
    struct {
        int operacao, mesmo, outro;
    } casos[] = {{0, 6, 8},   {4, 6, 8},   {1, 15, 16}, {2, 14, 14}, {3, 24, 25},
                 {5, 22, 23}, {6, 26, 27}, {9, 4, 5},   {11, 4, 5},  {12, 4, 5}};
    for (const auto& c : casos) {
        // The first call passes the same state and the second another state, giving each operation
        // its pair of CFOP kinds.
        std::uint8_t tipo = 0;
        QString status;
        Nota::Get_TipoCFOP_ByFinalidade(c.operacao, true, tipo, status);
        EXPECT_EQ(status, "");
        EXPECT_EQ(tipo, c.mesmo) << c.operacao;
        Nota::Get_TipoCFOP_ByFinalidade(c.operacao, false, tipo, status);
        EXPECT_EQ(tipo, c.outro) << c.operacao;
    }
    for (int operacao : {7, 8, 10, 13}) {
        // On an operation with no CFOP kind the output is left untouched, still 99, and only the
        // status is set.
        std::uint8_t tipo = 99;
        QString status;
        Nota::Get_TipoCFOP_ByFinalidade(operacao, true, tipo, status);
        EXPECT_EQ(status, "Impossível determinar tipo de CFOP a partir da finalidade do programa");
        EXPECT_EQ(tipo, 99);
    }
    // The entry CFOP swaps the leading 5 for 1 and 6 for 2; the second argument does not change
    // these results.
    EXPECT_EQ(Nota::Get_CFOPEntrada_ByCFOPSaida(5152, true), 1152);
    EXPECT_EQ(Nota::Get_CFOPEntrada_ByCFOPSaida(6152, false), 2152);
    EXPECT_EQ(Nota::Get_CFOPEntrada_ByCFOPSaida(5409, false), 2409);
}

TEST(RegrasNota, SeriesCFOPUsoConsumoEPequenasRegras) {
    // Branch series apply only with the first flag set, an NF-e type, and an operation outside 7,
    // 9, 10, 11 and 12.
    EXPECT_TRUE(Nota::Series_DaFilial(true, Nota::NFe, 0));
    EXPECT_FALSE(Nota::Series_DaFilial(false, Nota::NFe, 0));
    EXPECT_FALSE(Nota::Series_DaFilial(true, Nota::D1, 0));
    for (int op : {7, 9, 10, 11, 12}) EXPECT_FALSE(Nota::Series_DaFilial(true, Nota::NFe, op)) << op;
    // "--" with blanks around it shows as "Padrão", and "Padrão" goes back to "--".
    EXPECT_EQ(Nota::Serie_ParaTela(" -- "), "Padrão");
    EXPECT_EQ(Nota::Serie_DaTela("Padrão"), "--");
    EXPECT_EQ(Nota::Serie_DaTela(" 1 "), "1");

    // With 3 and 1, CFOP 5557 is refused. With 16, 5152 is refused while 5557 and 5949 pass.
    EXPECT_EQ(Nota::Validar_CFOPUsoConsumo(5557, 3, 1),
              "CFOP 5557 é permitido apenas para produtos de uso e consumo. Informe outro CFOP.");
    EXPECT_EQ(Nota::Validar_CFOPUsoConsumo(5152, 3, 0), "");
    EXPECT_TRUE(Nota::Validar_CFOPUsoConsumo(5152, 16, 0).startsWith("O Item informado pertence"));
    EXPECT_EQ(Nota::Validar_CFOPUsoConsumo(5557, 16, 0), "");
    EXPECT_EQ(Nota::Validar_CFOPUsoConsumo(5949, 16, 1), "");

    EXPECT_EQ(Nota::Validar_DestinoPerdas(2, "11.222.333/0001-81", " 11222333000181 "), "");
    EXPECT_TRUE(
        Nota::Validar_DestinoPerdas(2, "11.222.333/0002-62", "11222333000181").startsWith("A nota fiscal"));
    EXPECT_EQ(Nota::Validar_DestinoPerdas(0, "1", "2"), "");
    // A group differing from the items already entered is refused in either direction; all 15
    // passes.
    EXPECT_TRUE(
        Nota::Validar_GrupoImobilizado({3}, 15).startsWith("Este produto está definido como Imobilizado"));
    EXPECT_TRUE(
        Nota::Validar_GrupoImobilizado({15}, 3).startsWith("Existem produtos definidos como Imobilizado"));
    EXPECT_EQ(Nota::Validar_GrupoImobilizado({15, 15}, 15), "");
    EXPECT_EQ(Nota::Decide_ParametroGrupoPrincipal("1"), Nota::GrupoPrincipal::Sim);
    EXPECT_EQ(Nota::Decide_ParametroGrupoPrincipal("-1"), Nota::GrupoPrincipal::PerguntarFilial);
    // Only the exact text "1" means yes, so " 1" falls to no and "-1" asks for the branch.
    EXPECT_EQ(Nota::Decide_ParametroGrupoPrincipal(" 1"), Nota::GrupoPrincipal::Nao);
    EXPECT_TRUE(
        Nota::Hint_CustoTransferencia(0, 1, 0).startsWith("Custo para Transferência: Preço de Custo\n"));
    EXPECT_TRUE(Nota::Hint_CustoTransferencia(2, 1, 3).startsWith(
        "Custo para Baixa por Perdas: Custo Médio Contábil"));
    EXPECT_EQ(Nota::Hint_CustoTransferencia(1, 1, 3), "");
    // Two copies marked become 4; zero gives no text.
    EXPECT_EQ(Nota::Texto_ViasTotal(true, 2), "Serão impressas 4 vias\n(Transf 2 vias marcado - KEL404)");
    EXPECT_EQ(Nota::Texto_ViasTotal(true, 0), "");
}

TEST(EstadoLancamento, PerguntasDeTrocaNovaEFechar) {
    TEstadoLancamento e;
    const TModoInvocacao interativo;
    // With no items there is nothing to ask on change or close.
    EXPECT_EQ(e.Pergunta_TrocaOperacao(), "");
    EXPECT_EQ(e.Pergunta_Fechar(interativo), "");
    e.Adicionar_Item(std::make_unique<TProdutos_Dig>());
    EXPECT_EQ(e.Pergunta_NovaDigitacao(), "Há uma Digitação Iniciada, Tem certeza que deseja iniciar Outra?");
    EXPECT_EQ(e.Pergunta_TrocaOperacao(), "Há uma digitação iniciada. Tem certeza que deseja iniciar outra?");
    // The new-entry question is asked once; after it, SuprimePerguntaNovo silences it.
    EXPECT_TRUE(e.SuprimePerguntaNovo);
    EXPECT_EQ(e.Pergunta_NovaDigitacao(), "");
    EXPECT_EQ(e.Pergunta_Fechar(interativo),
              "Há uma Digitação iniciada, Tem certeza que deseja sair deste programa?");
    // TOV408, wyn450 and MRQ600 close without asking; TOV535 asks with its own balance text.
    EXPECT_EQ(e.Pergunta_Fechar(TModoInvocacao("--TOV408", "s.txt")), "");
    EXPECT_EQ(e.Pergunta_Fechar(TModoInvocacao("-wyn450", "")), "");
    EXPECT_EQ(e.Pergunta_Fechar(TModoInvocacao("PRINT_NF_RETORNO_CLIENTE_MRQ600", "")), "");
    EXPECT_TRUE(e.Pergunta_Fechar(TModoInvocacao("--TOV535", "9"))
                    .startsWith("A emissão das notas fiscais para balanço"));
    // Reaching the item limit suppresses the change-operation question.
    e.LimiteItensAtingido = true;
    EXPECT_EQ(e.Pergunta_TrocaOperacao(), "");
    // Free_CreatePtr empties the items.
    e.Free_CreatePtr();
    EXPECT_EQ(e.QtdeItens(), 0);
}

// The entry's own values are where the taxes read them: an operation, a line in or out, a
// recipient, a return without a sale or linked to its sale reach the tax context with no copy, and
// the observers hear of the operation and the link.
TEST(EstadoLancamento, ContextoSegueOEstadoEAvisaOsObservadores) {
    TEstadoLancamento estado;
    // A reference taken once and read after each change, which shows the context follows the state
    // in place.
    const TContextoTributacaoItem& c = estado.ContextoTributacao;
    QList<int> avisos;
    estado.Observar([&] { avisos << estado.Operacao(); });
    estado.SetOperacao(6);
    estado.Definir_RetornoPorVenda(true);
    EXPECT_EQ(c.Operacao, 6);
    EXPECT_TRUE(c.RetornoPorVenda);
    // One notice from SetOperacao and one from Definir_RetornoPorVenda, each seeing operation 6.
    EXPECT_EQ(avisos, (QList<int>{6, 6}));

    // The state keeps the state code as typed, while the context gets it trimmed and in upper
    // case.
    estado.Definir_Destinatario(QStringLiteral(" mg "), QStringLiteral("0620012345"));
    EXPECT_EQ(estado.UFDestinatario(), " mg ");
    EXPECT_EQ(c.UFDestino, "MG");
    EXPECT_EQ(c.InscricaoDestinatario, "0620012345");
    estado.Definir_UFDestinatario(QStringLiteral("sp"));
    EXPECT_EQ(c.UFDestino, "SP");
    EXPECT_EQ(c.InscricaoDestinatario, "0620012345") << "a state alone keeps the registration";

    estado.RetornoSemVenda = true;
    estado.DataHoraLancamento = QDateTime(QDate(2026, 12, 14), QTime(10, 30));
    EXPECT_TRUE(c.RetornoSemVenda);
    EXPECT_EQ(c.DataHoraLancamento, QDateTime(QDate(2026, 12, 14), QTime(10, 30)));

    for (const char* barra : {"7891", "7892", "7893"}) {
        auto item = std::make_unique<TProdutos_Dig>();
        item->Produto.CodBarra = QString::fromLatin1(barra);
        estado.Adicionar_Item(std::move(item));
    }
    // The count follows every add, the removal at index 1 and Free_CreatePtr.
    EXPECT_EQ(c.QtdeItens, 3);
    estado.Itens().Retirar(1);
    EXPECT_EQ(c.QtdeItens, 2);
    estado.Free_CreatePtr();
    EXPECT_EQ(c.QtdeItens, 0);
}
