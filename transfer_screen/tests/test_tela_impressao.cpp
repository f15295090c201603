// Printing from the form after a posting: the D1 receipt on the note printer (runs per copies and
// two-copies setting, the timed question), and the model 1 note handed to the note-printing
// module or refused with its warning.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>

#include "controls/tests/RelatorioTeste.h"
#include "controls/ui/DKPrinter.h"
#include "controls/ui/ImpressorasSistema.h"
#include "controls/ui/uPergProgramada.h"
#include "documents/RegrasNota.h"
#include "documents/uClass_Compra.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "framework/UtilDLL_Chaves.h"
#include "products/uClass_Lote.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/ReciboNota.h"
#include "transfer_screen/tests/TelaTeste.h"
#include "transfer_screen/ui/mrq415.h"

namespace {

using namespace PoliticaCaixas;
using P = ParametroHost;

class TelaImpressao : public ::testing::Test {
protected:
    static void SetUpTestSuite() { mrqtest::usarDemoTela(); }
    void SetUp() override {
        relteste::prepararImpressao();
        QFile::remove(arquivo("recibo.prn"));
        QFile::remove(arquivo("modulos.log"));
        escreve("sistema.ini", "[Configuracao_Sistema]\nImpressao_Direta_Rel=SIM\n");
        mrqtest::prepararTela({{P::ImpressoraNota, ""},
                               {P::TipoImpressoraNota, "1"},
                               {P::TipoImpressoraTerminal, ""},
                               {P::ConfirmarImpressao, "0"},
                               {P::TransferenciaDuasVias, "0"},
                               {P::CabecalhoRecibo, "DROGARIA EXEMPLO"},
                               {P::TelefoneRecibo, "(11) 3000-0000"}});
        ParametrosHost::Definir(P::ImpressoraNota, arquivo("recibo.prn"));
    }
    void TearDown() override {
        UtilDLL::SetFonteNomeComputador(nullptr);
        TFPerguntaProg::IntervaloMs = 1000;
        LimparRoteiro();
        LimparTranscricao();
    }
    static QString arquivo(const QString& nome) { return mrqtest::arquivoPrograma(nome); }
    static void escreve(const QString& nome, const QString& texto) { mrqtest::escreverPrograma(nome, texto); }
    static QString le(const QString& nome) { return mrqtest::lerPrograma(nome); }
    // The form with a transfer note 4521 of branch 1 posted, in the given note type.
    std::unique_ptr<TFMRQ415> abrirComNota(int tipoNota) {
        auto f = mrqtest::abrirTela();
        EXPECT_TRUE(f->Pronta());
        f->Set_Tipo_NotaLancar(tipoNota);
        TDocumentoImpresso& doc = f->DocumentoLancado();
        doc.Familia = 2;
        doc.ChaveTransferencia = {1, 4521, TipoOperacaoTransf::Transferencia, QStringLiteral("--")};
        doc.DataLancamento = QDateTime(QDate(2026, 12, 12), QTime(10, 0));
        LimparTranscricao();
        return f;
    }
    // Receipts the printer received.
    static int recibos() { return le("recibo.prn").count("Assinatura:"); }
};

TEST_F(TelaImpressao, D1PrintsOneReceiptPerCopyAndTwiceWithTheTwoCopiesSetting) {
    struct Caso {
        const char* duasVias;
        int vias, recibos;
    } casos[] = {{"1", 3, 6}, {"0", 3, 3}, {"1", 1, 2}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 copies, setting %2").arg(c.vias).arg(c.duasVias).toStdString());
        QFile::remove(arquivo("recibo.prn"));
        ParametrosHost::Definir(P::TransferenciaDuasVias, QString::fromLatin1(c.duasVias));
        auto f = abrirComNota(RegrasNota::D1);
        f->Estado().Vias = c.vias;
        f->Imprimir_Documento();
        EXPECT_EQ(recibos(), c.recibos);
        EXPECT_TRUE(Transcricao().isEmpty());
    }
    const QString recibo = le("recibo.prn");
    for (const char* trecho : {"TRANSFERENCIA", "DROGARIA EXEMPLO", "Telefone.: (11) 3000-0000",
                               "Usuario DEMO", "Pedido..: 4521", "Dt Emis.: 12/12/2026"})
        EXPECT_TRUE(recibo.contains(QString::fromLatin1(trecho))) << trecho;
}

TEST_F(TelaImpressao, D1WithoutPrinterOrConfirmationPrintsNothing) {
    ParametrosHost::Definir(P::ConfirmarImpressao, "1");
    {
        // The timed question nobody answers says no by itself.
        auto f = abrirComNota(RegrasNota::D1);
        TFPerguntaProg::IntervaloMs = 5;
        Enfileirar(
            Resposta::Conduzir([](QWidget* w) { ASSERT_NE(qobject_cast<TFPerguntaProg*>(w), nullptr); }));
        f->Imprimir_Documento();
        ASSERT_EQ(Transcricao().size(), 1);
        EXPECT_EQ(Transcricao()[0].caixa.tipo, Tipo::PerguntaProgramada);
        EXPECT_EQ(Transcricao()[0].caixa.titulo, QStringLiteral("Impressão"));
        EXPECT_EQ(Transcricao()[0].caixa.texto,
                  QStringLiteral("Confirma a Impressão de \rTransferência de Mercadorias?"));
        EXPECT_EQ(Transcricao()[0].resposta, QStringLiteral("N"));
        EXPECT_FALSE(QFile::exists(arquivo("recibo.prn")));
        // Yes prints.
        Enfileirar(Resposta::Valor("S"));
        f->Imprimir_Documento();
        EXPECT_EQ(recibos(), 1);
    }
    // A blank printer name: nothing, not even the question.
    QFile::remove(arquivo("recibo.prn"));
    ParametrosHost::Definir(P::ImpressoraNota, "   ");
    auto f = abrirComNota(RegrasNota::D1);
    f->Imprimir_Documento();
    EXPECT_TRUE(Transcricao().isEmpty());
    EXPECT_FALSE(QFile::exists(arquivo("recibo.prn")));
}

TEST_F(TelaImpressao, M1AsksThenHandsTheNoteToTheNotePrintingModule) {
    mrqtest::instalarModulo("MRQ445P", "0\n");
    auto f = abrirComNota(RegrasNota::M1);
    // No: the reminder, and nothing handed over.
    Enfileirar(Resposta::Valor("N"));
    Enfileirar(Resposta::Valor(""));
    f->Imprimir_Documento();
    ASSERT_EQ(Transcricao().size(), 2);
    EXPECT_EQ(Transcricao()[0].caixa.tipo, Tipo::Pergunta);
    EXPECT_EQ(Transcricao()[0].caixa.titulo, QStringLiteral("Nota Modelo Único"));
    EXPECT_EQ(Transcricao()[0].caixa.texto,
              QStringLiteral("Confirma a impressão de Transferência de Mercadorias?"));
    EXPECT_EQ(Transcricao()[0].caixa.padrao, QStringLiteral("S"));
    EXPECT_TRUE(Transcricao()[1].caixa.texto.startsWith(
        QStringLiteral("A impressão da nota fiscal deve ser logo após o seu lançamento.")));
    EXPECT_FALSE(QFile::exists(arquivo("modulos.log")));
    // Yes: the module gets the transfer note key and kind 2.
    LimparTranscricao();
    Enfileirar(Resposta::Valor("S"));
    f->Imprimir_Documento();
    EXPECT_EQ(Transcricao().size(), 1);
    const QStringList chamadas = le("modulos.log").split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(chamadas.size(), 1) << le("modulos.log").toStdString();
    EXPECT_TRUE(chamadas[0].contains(
        "MRQ445P roteirizado usuario=DEMO modo=ONLY_PRINT argumento=00010100004521 filial=1 opcao=2 extra=0"))
        << chamadas[0].toStdString();
    EXPECT_FALSE(QFile::exists(arquivo("recibo.prn"))) << "a model 1 note prints no receipt";
    // A note of a hand-written series of the branch is not printed at all.
    mrqtest::execSql(
        "insert into scfseq3 (seq_id_processo, seq_val_processo, seq_nf_manuscrita) values "
        "('FG_001_NFMODUN_SMN', 1, '1')");
    f->DocumentoLancado().ChaveTransferencia.Serie = QStringLiteral("MN");
    LimparTranscricao();
    f->Imprimir_Documento();
    mrqtest::execSql("delete from scfseq3 where seq_id_processo = 'FG_001_NFMODUN_SMN'");
    EXPECT_TRUE(Transcricao().isEmpty());
    EXPECT_EQ(mrqtest::lerPrograma("modulos.log").count('\n'), 1);
}

// The note printer as the set-up on show leaves it, by printer kind and name.
TEST_F(TelaImpressao, ThePrinterKindSetsUpTheNotePrinter) {
    UtilDLL::SetFonteNomeComputador([] { return QStringLiteral("CAIXA01"); });
    escreve("sistema.ini", "[Configuracao_Sistema]\nImpressao_Direta_Rel=SIM\nPorta_Local=LPT2\n");
    struct Caso {
        const char *tipo, *nome;
        TPrinterMode modo;
        std::uint8_t fonte, colunas;
        bool bematech;
        TModelo modelo;
        int linhas;
        const char* impressora;
    } casos[] = {
        {"5", "EPSON", TPrinterMode::pmWindows, 8, 40, false, TModelo::Epson_FX, 30, "EPSON"},
        {"4", "EPSON", TPrinterMode::pmWindows, 8, 80, false, TModelo::Epson_FX, 60, "EPSON"},
        {"2", "EPSON", TPrinterMode::pmFast, 0, 80, true, TModelo::Epson_FX, 60, "EPSON"},
        {"3", "EPSON", TPrinterMode::pmFast, 0, 80, false, TModelo::HP_Deskjet, 60, "EPSON"},
        {"0", "EPSON", TPrinterMode::pmFast, 0, 80, false, TModelo::Epson_FX, 60, ""},
        {"1", "\\\\caixa01\\EPSON", TPrinterMode::pmFast, 0, 80, false, TModelo::Epson_FX, 60, "LPT2"},
        {"1", "\\\\OUTRO\\EPSON", TPrinterMode::pmFast, 0, 80, false, TModelo::Epson_FX, 60,
         "\\\\OUTRO\\EPSON"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("kind %1, %2").arg(c.tipo, c.nome).toStdString());
        ParametrosHost::Definir(P::TipoImpressoraNota, QString::fromLatin1(c.tipo));
        ParametrosHost::Definir(P::ImpressoraNota, QString::fromLatin1(c.nome));
        auto f = mrqtest::abrirTela();
        const auto* impressora = f->findChild<TDKPrinter*>(QStringLiteral("DKImpressora"));
        ASSERT_NE(impressora, nullptr);
        EXPECT_EQ(impressora->ModoDeImpressao, c.modo);
        EXPECT_EQ(impressora->FonteRapida.Byte(), c.fonte);
        EXPECT_EQ(impressora->Colunas, c.colunas);
        EXPECT_EQ(impressora->Bematech, c.bematech);
        EXPECT_EQ(impressora->ImpressoraRapida(), c.modelo);
        EXPECT_EQ(f->Config().LinhasPagina, c.linhas);
        EXPECT_EQ(f->Config().Impressora, QString::fromLatin1(c.impressora));
    }
}

// The loyalty exit's receipt shows the customer's score as it stands when it is printed, after the
// note took its points, not the score loaded with the customer before the posting.
TEST_F(TelaImpressao, FidelidadeMostraAPontuacaoDepoisDoDebito) {
    mrqtest::clienteDosRetornos(7);
    mrqtest::execSql("update cadcli set cli_pontuacao=380 where cli_codigo=7");
    auto f = abrirComNota(RegrasNota::D1);
    f->Estado().SetOperacao(3);
    TClienteNota& cliente = f->Estado().Cliente;
    cliente.Convenio = QStringLiteral("1");
    cliente.Codigo = QStringLiteral("7");
    cliente.Nome = QStringLiteral("CLIENTE DEMO");
    cliente.Pontuacao = 500;
    f->Imprimir_Documento();
    EXPECT_EQ(recibos(), 1);
    const QString recibo = le("recibo.prn");
    EXPECT_TRUE(recibo.contains("FIDELIDADE"));
    EXPECT_TRUE(recibo.contains("Ptos Cliente.: 380")) << recibo.toStdString();
    EXPECT_FALSE(recibo.contains("Ptos Cliente.: 500"));
}

// A Bematech printer keeps the title's bold type for the whole receipt.
TEST_F(TelaImpressao, ABematechReceiptStaysBold) {
    ParametrosHost::Definir(P::TipoImpressoraNota, "2");
    auto f = abrirComNota(RegrasNota::D1);
    f->Imprimir_Documento();
    EXPECT_EQ(recibos(), 1);
    const auto* impressora = f->findChild<TDKPrinter*>(QStringLiteral("DKImpressora"));
    for (const TEscritura& e : impressora->Pagina(1)->entradas)
        EXPECT_EQ(e.fonte, TFonte{TTipoFonte::Negrita}) << e.texto.toStdString();
}

// A failure inside the report is reported once; neither the half receipt nor the other copies
// reach the printer.
TEST_F(TelaImpressao, AFailingReceiptIsReportedOnceAndNothingIsPrinted) {
    auto f = abrirComNota(RegrasNota::D1);
    auto item = std::make_unique<TProdutos_Dig>();
    item->Produto.Descricao = QStringLiteral("DIPIRONA");
    item->InfoProduto.Quantidade = 1;
    f->Estado().Adicionar_Item(std::move(item));
    QString lotes;
    TClass_Lote::Add_LoteToString(lotes, QStringLiteral("L1"), QDate(2025, 1, 1), QDate(2027, 1, 1), 1,
                                  QString(), true);
    // An expiry the lot list cannot read.
    f->Estado().Item(0).InfoProduto.Lotes = lotes.left(20) + QStringLiteral("xx/xx/xxxx") + lotes.mid(30);
    f->Estado().Vias = 3;
    Enfileirar(Resposta::Valor(""));
    f->Imprimir_Documento();
    ASSERT_EQ(Transcricao().size(), 1);
    EXPECT_EQ(Transcricao()[0].caixa.tipo, Tipo::Erro);
    EXPECT_FALSE(QFile::exists(arquivo("recibo.prn")));
    f->Estado().Free_CreatePtr();
}

// The mirror of the entry an automatic transfer posted in the destination: the timed question, and
// on "Yes" the mirror module with the entry's key as its mode and "MRQ410" as its argument.
TEST_F(TelaImpressao, EspelhoDaEntradaNoDestinoPerguntaEAbreOModulo) {
    mrqtest::instalarModulo("mrq450p", "0\n");
    auto f = mrqtest::abrirTela();
    TReg_ChaveCompra entrada;
    entrada.FG = 2;
    entrada.Nota = 4521;
    entrada.Fornecedor = 1;
    entrada.Tipo = TOperacaoCompra::CompraPorTransf;
    entrada.Serie = "1";
    Enfileirar(Resposta::Valor("N"));
    f->Espelho_EntradaDestino(entrada);
    ASSERT_EQ(Transcricao().size(), 1);
    EXPECT_EQ(Transcricao()[0].caixa.titulo, QStringLiteral("Espelho de nota"));
    EXPECT_EQ(Transcricao()[0].caixa.texto, QStringLiteral("Emitir espelho da Entrada por transferência?"));
    EXPECT_EQ(Transcricao()[0].caixa.padrao, QStringLiteral("N"));
    EXPECT_FALSE(QFile::exists(arquivo("modulos.log")));
    Enfileirar(Resposta::Valor("S"));
    f->Espelho_EntradaDestino(entrada);
    const QStringList chamadas = le("modulos.log").split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(chamadas.size(), 1) << le("modulos.log").toStdString();
    EXPECT_TRUE(chamadas[0].contains(QStringLiteral("mrq450p roteirizado usuario=DEMO modo=") +
                                     TClass_Compra::Get_ChaveNota(entrada, true) + " argumento=MRQ410"))
        << chamadas[0].toStdString();
}

}  // namespace
