// Rules of the header parties, of the modules the screen opens and of handed-in documents, without
// a window: the supplier of a losses note, the module of each top-bar button, the sale chooser's
// reply, the background tiles, the loader of each invocation mode, the reading of a handed-in file,
// what the screen does with a loader's status, and the served-products line.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "documents/OperacoesNota.h"
#include "platform/codec/Win1252.h"
#include "platform/host/Exception.h"
#include "transfer_screen/DocumentoEntregue.h"
#include "transfer_screen/RegrasPartes.h"

namespace {

namespace Partes = RegrasPartes;
namespace Doc = DocumentoEntregue;
using Carga = Doc::Carregador;

// Each test here is table-driven: it fills an array of cases, calls one pure function of
// RegrasPartes or DocumentoEntregue per case and tags any failure with the case's name or trace.
// No state is shared between tests. The DocumentoEntregue tests follow one chain.
// Carregador_DoModo picks a loader from a TModoInvocacao. Operacao, Nome and Coluna_Valor describe
// that loader, Ler_Linhas reads a handed-in file at the loader's value column, and Acao_Status
// turns the loader's status text into the screen's five flags. The file test writes through a
// QTemporaryDir, so its files are removed when the test ends.
TEST(RegrasPartesFornecedor, PerdasExigemDocumentoEEnderecoCompleto) {
    // Only operation 2 demands the document and the full address. Operation 1 is accepted even
    // with all three fields empty. A CNPJ that differs from the accepted one only in its last
    // digit is refused, so the check digits are verified. A CPF passes too.
    const struct {
        const char* nome;
        int operacao;
        const char* cnpj;
        const char* endereco;
        const char* numero;
        bool aceito;
    } casos[] = {
        {"completo", 2, "11.222.333/0001-81", "RUA A", "10", true},
        {"cpf", 2, "529.982.247-25", "RUA A", "10", true},
        {"cnpj invalido", 2, "11.222.333/0001-82", "RUA A", "10", false},
        {"sem numero", 2, "11222333000181", "RUA A", "  ", false},
        {"sem endereco", 2, "11222333000181", "", "10", false},
        {"outra operacao", 1, "", "", "", true},
    };
    // A fresh TReg_CPACDF per case keeps every field except the three set here at its default, so
    // earlier cases leave nothing behind.
    for (const auto& c : casos) {
        TReg_CPACDF f;
        f.CNPJ = c.cnpj;
        f.Endereco = c.endereco;
        f.EnderecoNum = c.numero;
        const QString r = Partes::Validar_Fornecedor(c.operacao, f);
        // An empty result means accepted; any text is a refusal.
        EXPECT_EQ(r.isEmpty(), c.aceito) << c.nome;
        // A missing number, a missing street and a bad document all share one refusal opening, so
        // only that prefix is compared. A number made only of blanks counts as missing.
        if (!c.aceito) {
            EXPECT_TRUE(r.startsWith("A emissão deste tipo de nota somente é permitida para fornecedores"));
        }
    }
    // Situacao 1 reads as inactive. A default-constructed supplier gives an empty status.
    TReg_CPACDF inativo;
    inativo.Situacao = 1;
    EXPECT_EQ(Partes::Status_Fornecedor(inativo), "Fornecedor inativo");
    EXPECT_EQ(Partes::Status_Fornecedor(TReg_CPACDF{}), "");
}

TEST(RegrasPartesCliente, AdmissaoPorOperacao) {
    TClienteNota ok;
    ok.Matricula = "10010010";
    ok.Nome = "MARIA DA SILVA";
    ok.CPFCNPJ = "529.982.247-25";
    ok.Endereco = "RUA A";
    ok.EnderecoNum = "45";
    // Copies the admitted customer and applies one change, so each case differs from a passing
    // customer in a single field.
    const auto com = [&](auto mudar) {
        TClienteNota c = ok;
        mudar(c);
        return c;
    };
    // Situacao 1, 2 and 3 yield blocked, suspended and inactive. Operation 6 admits the counter
    // customer and a suspended one but still refuses an inactive one. With both return mode and
    // automatic set, suspended, blocked and number-less customers pass.
    const struct {
        const char* nome;
        int operacao;
        TClienteNota cliente;
        bool modoRetorno, automatico;
        const char* inicio;  // "" admitted
    } casos[] = {
        {"ativo", 1, ok, false, false, ""},
        {"balcao", 1, com([](auto& c) { c.Matricula = "000123"; }), false, false,
         "Cliente informado deve ser diferente de BALCÃO"},
        {"balcao no retorno", 6, com([](auto& c) { c.Matricula = "123"; }), false, false, ""},
        {"especial", 0, com([](auto& c) { c.Nome = "CLIENTE ESPECIAL"; }), false, false,
         "Cliente informado deve ser diferente de CLIENTE ESPECIAL"},
        {"inativo no retorno", 6, com([](auto& c) { c.Situacao = 3; }), false, false, "Cliente Inativo"},
        {"suspenso", 1, com([](auto& c) { c.Situacao = 2; }), false, false, "Cliente Suspenso"},
        {"suspenso no retorno", 6, com([](auto& c) { c.Situacao = 2; }), false, false, ""},
        {"suspenso em modo de retorno", 0, com([](auto& c) { c.Situacao = 2; }), true, true, ""},
        {"sem numero", 3, com([](auto& c) { c.EnderecoNum = ""; }), false, false,
         "A emissão deste tipo de nota somente é permitida para clientes"},
        {"sem numero na transferencia", 0, com([](auto& c) { c.EnderecoNum = ""; }), false, false, ""},
        {"sem numero sem usuario", 6, com([](auto& c) { c.EnderecoNum = ""; }), true, true, ""},
        {"bloqueado", 1, com([](auto& c) { c.Situacao = 1; }), false, false, "Cliente Bloqueado"},
        {"bloqueado em modo de retorno", 6, com([](auto& c) { c.Situacao = 1; }), true, true, ""},
    };
    for (const auto& c : casos) {
        // The third argument is the counter customer's code. Matricula "000123" is refused against
        // "123", so leading zeros do not make it a different customer.
        const QString r = Partes::Admitir_Cliente(c.operacao, c.cliente, "123", c.modoRetorno, c.automatico);
        if (QString(c.inicio).isEmpty()) {
            EXPECT_EQ(r, "") << c.nome;
        } else {
            // The expected texts carry accented letters, so they are decoded as UTF-8 before the
            // prefix comparison.
            EXPECT_TRUE(r.startsWith(QString::fromUtf8(c.inicio))) << c.nome << ": " << r.toStdString();
        }
    }
}

// An unknown button name, here the close button, maps to an empty module name.
TEST(RegrasPartesModulos, BotoesERespostaDoEscolhedorDeVendas) {
    EXPECT_EQ(Partes::Modulo_DoBotao("ovbCliente"), "bej410p");
    EXPECT_EQ(Partes::Modulo_DoBotao("ovbTitulos"), "bej420p");
    EXPECT_EQ(Partes::Modulo_DoBotao("ovbProdutos"), "tov405p");
    EXPECT_EQ(Partes::Modulo_DoBotao("ovbFechar"), "");

    // A zero-initialised reply has lancado 0, so nothing counts as chosen.
    TReg_RetornoModulo r{};
    EXPECT_FALSE(Partes::Ler_RespostaRetorno(r).Escolhido);
    r.lancado = 1;
    r.arquivo_servidos.set("NOTA_RETORNO_AVULSA");
    // The loose-return flag needs lancado 1 and the exact upper-case file name.
    EXPECT_TRUE(Partes::Ler_RespostaRetorno(r).Avulsa);
    // The lower-case spelling no longer marks a loose return, so the comparison is case-sensitive.
    // reservado 1 then marks the choice as partial, and documento becomes the selection file.
    r.arquivo_servidos.set("nota_retorno_avulsa");
    r.documento.set("/tmp/sel.txt");
    r.reservado = 1;
    const auto escolhida = Partes::Ler_RespostaRetorno(r);
    EXPECT_FALSE(escolhida.Avulsa);
    EXPECT_TRUE(escolhida.Parcial);
    EXPECT_EQ(escolhida.ArquivoSelecao, "/tmp/sel.txt");
}

TEST(RegrasPartesFundo, LadrilhosCobremAAreaAPartirDoPrimeiroItem) {
    // Empty list: from (0, 17); a picture of 100x50 over 250x120 needs 3 columns and 3 rows.
    const auto vazio = Partes::Ladrilhos_Fundo(QPoint(0, 0), QSize(100, 50), QSize(250, 120));
    // Three columns at x 0, 100 and 200 cover a width of 250. Three rows at y 17, 67 and 117 cover
    // a height of 120, since 117 is still inside it. That gives 3 × 3 = 9 tiles.
    ASSERT_EQ(vazio.size(), 9);
    EXPECT_EQ(vazio.first(), QPoint(0, 17));
    EXPECT_EQ(vazio.last(), QPoint(200, 117));
    // A list scrolled right starts left of 0 and never right of it.
    EXPECT_EQ(Partes::Ladrilhos_Fundo(QPoint(-30, 40), QSize(100, 50), QSize(80, 60)).first(),
              QPoint(-30, 40));
    // A positive x origin is pulled back to 0 while y keeps its value. A negative x is kept as
    // given.
    EXPECT_EQ(Partes::Ladrilhos_Fundo(QPoint(12, 40), QSize(100, 50), QSize(80, 60)).first(), QPoint(0, 40));
    // A picture of zero size gives no tiles at all.
    EXPECT_TRUE(Partes::Ladrilhos_Fundo(QPoint(0, 0), QSize(0, 0), QSize(80, 60)).isEmpty());
}

// Mode names match only in exact upper case. PRINT_NF_RETORNO_CLIENTE is found by containment. The
// file-driven modes give a loader only with a non-empty argument, except "-wyn450", and "-tov471"
// as the argument alone also selects the transfer-request loader.
TEST(DocumentoEntregueModos, CarregadorDeCadaModo) {
    const struct {
        const char *modo, *argumento;
        Carga carregador;
        int operacao;
    } casos[] = {
        {"PRINT_NF_CONVENIO", "/a", Carga::PgtoConvenio, OperacoesNota::NotaConvenio},
        {"print_nf_convenio", "/a", Carga::Nenhum, 0},
        {"--MRQ445", "/a", Carga::ReemissaoMRQ445, 0},
        {"--MRQ445", "", Carga::Nenhum, 0},
        {"XPRINT_NF_RETORNO_CLIENTE_MRQ600", "/a", Carga::RetornoClienteMRQ420,
         OperacoesNota::RetornoCliente},
        {"--TOV408", "/a", Carga::SolicTransfTOV408, 0},
        {"--TOV408", "", Carga::Nenhum, 0},
        {"-wyn450", "", Carga::SolicTransfTOV408, 0},
        {"", "-tov471", Carga::SolicTransfTOV408, 0},
        {"--TOV535", "77", Carga::PerdasBalancoTOV535, OperacoesNota::SaidasPerdas},
        {"--TOV535", "", Carga::Nenhum, 0},
        {"", "", Carga::Nenhum, 0},
    };
    for (const auto& c : casos) {
        const Carga carregador = Doc::Carregador_DoModo(TModoInvocacao(c.modo, c.argumento));
        EXPECT_EQ(carregador, c.carregador) << c.modo << " " << c.argumento;
        // Operacao is checked only for a real loader. Reissue and transfer request report 0
        // because they have no operation of their own.
        if (carregador != Carga::Nenhum) {
            EXPECT_EQ(Doc::Operacao(carregador), c.operacao) << c.modo;
        }
    }
    EXPECT_EQ(Doc::Nome(Carga::PerdasBalancoTOV535), "Carrega_Nota_Perdas_BalancoConfrontoTOV535");
    // These are the column values handed to Ler_Linhas, where the value starts after the code and
    // "=".
    EXPECT_EQ(Doc::Coluna_Valor(Carga::PgtoConvenio), 7);
    EXPECT_EQ(Doc::Coluna_Valor(Carga::SolicTransfTOV408), 5);
}

TEST(DocumentoEntregueArquivo, CodigoEValorPelasColunas) {
    // The code is the text before "=" read as a number, and the value starts at the given column,
    // counted from 1, trimmed of blanks. In "001=  4" with column 5, the value begins at "  4" and
    // trims to "4".
    const auto linhas = Doc::Ler_Linhas({"001=  4", "  2=  MARIA DA SILVA  ", "010=12345678000005"}, 5);
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_EQ(linhas[0].Codigo, 1);
    EXPECT_EQ(linhas[0].Valor, "4");
    EXPECT_EQ(linhas[1].Codigo, 2);  // blanks instead of zeros: the same code
    EXPECT_EQ(linhas[1].Valor, "MARIA DA SILVA");
    // From column 7, a value that begins right after column 4 loses its first two characters.
    EXPECT_EQ(Doc::Ler_Linhas({"005=ABCDEF"}, 7).at(0).Valor, "CDEF");
    // A value longer than 400 characters is cut to 400.
    EXPECT_EQ(Doc::Ler_Linhas({"013=" + QString(500, 'x')}, 5).at(0).Valor.size(), 400);
    // A damaged code is never a code to skip: the load stops on the line, by its number.
    const struct {
        QStringList linhas;
        const char* mensagem;
    } ilegiveis[] = {
        {{"001=1", ""}, "Linha 2 do arquivo: linha em branco"},
        {{"A01=1"}, "Linha 1 do arquivo: código \"A01\" ilegível"},
        {{"001=1", "010=00001007000001", "-10=00001001000001"},
         "Linha 3 do arquivo: código \"-10\" ilegível"},
        {{"+10=00001001000001"}, "Linha 1 do arquivo: código \"+10\" ilegível"},
    };
    for (const auto& c : ilegiveis) {
        try {
            Doc::Ler_Linhas(c.linhas, 5);
            // Reached only if Ler_Linhas returned instead of throwing.
            ADD_FAILURE() << c.mensagem;
        } catch (const Exception& e) {
            // The messages contain "código", so what() is compared after UTF-8 decoding on both
            // sides.
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(c.mensagem));
        }
    }
    // Numero keeps the line's position counted from 1.
    EXPECT_EQ(Doc::Ler_Linhas({"001=1", "010=2"}, 5).at(1).Numero, 2);

    QTemporaryDir dir;
    const QString caminho = dir.filePath("nota.txt");
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Written as Windows-1252 with CRLF endings, the way a handed-in file arrives.
    f.write(Win1252::encode("001=2\r\n002=JOÃO\r\n"));
    f.close();
    // Ler_Arquivo decodes from Windows-1252, which restores "JOÃO". It drops the CR of each line
    // and leaves no empty entry after the final line break.
    EXPECT_EQ(Doc::Ler_Arquivo(caminho), (QStringList{"001=2", "002=JOÃO"}));
    // A missing file and an empty path both throw rather than return an empty list.
    EXPECT_THROW(Doc::Ler_Arquivo(dir.filePath("falta.txt")), Exception);
    EXPECT_THROW(Doc::Ler_Arquivo(""), Exception);
}

// An item line of a transfer file: the quantity must be a whole number above zero; a sign or a zero
// refuses the line instead of entering an item that moves stock the other way or nothing.
TEST(DocumentoEntregueArquivo, QuantidadeDoItemDeTransferencia) {
    // The first 8 characters are the product and the next 6 the quantity, so "000005" reads as 5.
    EXPECT_EQ(Doc::Ler_ItemTransferencia("00001004000005", false).Quantidade, 5);
    // With the second argument true, a unit price follows after blanks, and "12.50" becomes 25/2
    // in Currency.
    EXPECT_EQ(Doc::Ler_ItemTransferencia("00001004000005     12.50", true).Unitario,
              Currency::fromInteger(25) / 2);
    // Refused: a minus inside the quantity, a zero quantity, a blank with a sign, a letter, and a
    // line with no quantity at all.
    for (const char* valor :
         {"00001004-00005", "00001004000000", "00001004 -5   ", "0000100400000A", "00001004"}) {
        SCOPED_TRACE(valor);
        EXPECT_THROW(Doc::Ler_ItemTransferencia(valor, false), Doc::EArquivoIlegivel);
    }
}

TEST(DocumentoEntregueStatus, OQueATelaFazComOStatus) {
    // The first marker asks to close without a message. The second means the message was already
    // shown.
    const QString fechar = "<.NO_MSG.CLOSE>", semMsg = "<.NO_MSG.>", erro = "Erro qualquer";
    const QString semSaldo =
        "Produto 12 não possui saldo suficiente para atender a solicitação transferência";
    // tov408 and sugestao share the transfer-request loader but differ in mode, and the outcome
    // for the no-stock text depends on that mode.
    const TModoInvocacao tov408("--TOV408", "/a"), sugestao("", "-tov471"), outro("PRINT_NF_CONVENIO", "/a");
    // Agreement and customer return close on an empty status or the close marker. Reissue treats
    // the close marker as an error. A transfer request closes when the status contains the marker
    // anywhere, as in "x" + marker. The balance-losses loader closes on any non-empty status and
    // shows it when it is a real message.
    const struct {
        const char* nome;
        Carga carregador;
        TModoInvocacao modo;
        QString status;
        bool fechar, desabilitar, mostrar, aviso, parar;
    } casos[] = {
        {"convenio ok", Carga::PgtoConvenio, outro, "", true, false, false, false, false},
        {"convenio fechar", Carga::PgtoConvenio, outro, fechar, true, false, false, false, false},
        {"convenio erro", Carga::PgtoConvenio, outro, erro, false, true, true, true, true},
        {"convenio ja relatado", Carga::PgtoConvenio, outro, semMsg, false, true, false, false, true},
        {"reemissao fechar e erro", Carga::ReemissaoMRQ445, outro, fechar, false, true, true, true, true},
        {"retorno fechar", Carga::RetornoClienteMRQ420, outro, fechar, true, false, false, false, false},
        {"pedido ok fica aberta", Carga::SolicTransfTOV408, tov408, "", false, false, false, false, false},
        {"pedido contem fechar", Carga::SolicTransfTOV408, tov408, "x" + fechar, true, false, false, false,
         true},
        {"pedido sem saldo fecha", Carga::SolicTransfTOV408, tov408, semSaldo, true, false, true, false,
         true},
        {"sugestao sem saldo fica", Carga::SolicTransfTOV408, sugestao, semSaldo, false, true, true, true,
         true},
        {"pedido erro fica", Carga::SolicTransfTOV408, tov408, erro, false, true, true, true, true},
        {"pedido ja relatado fica", Carga::SolicTransfTOV408, tov408, semMsg, false, true, false, false,
         true},
        {"balanco ok", Carga::PerdasBalancoTOV535, outro, "", false, false, false, false, false},
        {"balanco ja relatado", Carga::PerdasBalancoTOV535, outro, semMsg, true, false, false, false, true},
        {"balanco erro", Carga::PerdasBalancoTOV535, outro, erro, true, false, true, false, true},
    };
    for (const auto& c : casos) {
        const Doc::TAcao a = Doc::Acao_Status(c.carregador, c.modo, c.status);
        EXPECT_EQ(a.Fechar, c.fechar) << c.nome;
        EXPECT_EQ(a.DesabilitarProcessar, c.desabilitar) << c.nome;
        EXPECT_EQ(a.Mostrar, c.mostrar) << c.nome;
        EXPECT_EQ(a.AvisoProcessar, c.aviso) << c.nome;
        EXPECT_EQ(a.Parar, c.parar) << c.nome;
    }
}

// Destination index 1 passes, while 0 and -1 ask for the branch. A hidden list or an unattended
// run skips that check. For losses, the word in the message follows the label: the label
// "Fornecedor" keeps the capital, and any other label gives "fornecedor". Focus goes to the party
// only when nothing was typed or confirmed; a typed but unconfirmed customer sends focus to CFOP.
// Operation 5 checks nothing.
TEST(RegrasPartesCabecalho, OQueOCodigoDeBarrasPedeAntes) {
    using F = Partes::TFocoCabecalho;
    const QString cliente = "Informe o Cliente e o CFOP antes de informar os produtos.";
    const struct {
        const char* nome;
        int operacao;
        bool automatico;
        int filial;
        bool confirmada, digitada, cfop;
        const char* rotulo;
        QString mensagem;
        F foco;
    } casos[] = {
        {"transfer with its destination", 0, false, 1, false, false, false, "", "", F::Nenhum},
        {"transfer without one", 0, false, 0, true, true, true, "", "Informe primeiro a filial destino.",
         F::Filial},
        {"fixed assets without one", 4, false, -1, true, true, true, "", "Informe primeiro a filial destino.",
         F::Filial},
        {"unattended checks nothing", 0, true, 0, false, false, false, "", "", F::Nenhum},
        {"no destination list shown", 0, false, -100, false, false, false, "", "", F::Nenhum},
        {"losses with supplier and CFOP", 2, false, 0, true, false, true, "    Destino", "", F::Nenhum},
        {"losses without supplier", 2, false, 0, false, false, true, "    Destino",
         "Informe o fornecedor e o CFOP antes de informar os produtos.", F::Fornecedor},
        {"losses without CFOP", 2, false, 0, true, false, false, "    Destino",
         "Informe o fornecedor e o CFOP antes de informar os produtos.", F::CFOP},
        {"a supplier label of its own", 2, false, 0, false, false, true, "Fornecedor",
         "Informe o Fornecedor e o CFOP antes de informar os produtos.", F::Fornecedor},
        {"exit with customer and CFOP", 1, false, 0, true, true, true, "", "", F::Nenhum},
        {"exit without customer", 1, false, 0, false, false, true, "", cliente, F::Cliente},
        {"loyalty, customer typed not confirmed", 3, false, 0, false, true, true, "", cliente, F::CFOP},
        {"return without CFOP", 6, false, 0, true, true, false, "", cliente, F::CFOP},
        {"agreement note checks nothing", 5, false, 0, false, false, false, "", "", F::Nenhum},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Partes::TCabecalhoItens e;
        e.Operacao = c.operacao;
        e.Automatico = c.automatico;
        e.FilialVisivel = c.filial != -100;  // -100: the list is hidden
        e.IndiceFilial = c.filial;
        e.ParteConfirmada = c.confirmada;
        e.ParteDigitada = c.digitada;
        e.TemCFOP = c.cfop;
        // The labels here are plain ASCII, so Latin-1 decoding keeps them as written.
        e.RotuloFornecedor = QString::fromLatin1(c.rotulo);
        const Partes::TRecusaCabecalho r = Partes::Validar_CabecalhoItens(e);
        EXPECT_EQ(r.Mensagem, c.mensagem);
        EXPECT_EQ(r.Foco, c.foco);
    }
}

TEST(DocumentoEntregueServidos, LinhaDeDezoitoCaracteres) {
    // The line is "010=", then the code left-justified in 8 characters, then the quantity
    // left-justified in 6, for 4 + 8 + 6 = 18 characters.
    EXPECT_EQ(Doc::Linha_PrdsAtendidos("1234", 5), "010=1234    5     ");
    // Longer fields are cut, not widened: "123456789" keeps "12345678" and 1234567 keeps "123456".
    EXPECT_EQ(Doc::Linha_PrdsAtendidos("123456789", 1234567), "010=12345678123456");
    EXPECT_EQ(Doc::Linha_PrdsAtendidos("1", 0).size(), 18);
}

}  // namespace
