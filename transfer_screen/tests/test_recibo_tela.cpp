// The paper receipt without a window: a three-line transfer with lots as the printer receives it in
// fast mode (golden file) and drawn into a PDF page (reference picture), its page breaks at 60
// and 30 lines, the foreign-currency lines, the lines without the description block, and the
// rules around it (runs per copies, what is never printed, the record of the note-printing module).
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QTemporaryDir>

#include "controls/tests/RelatorioTeste.h"
#include "controls/ui/DKPrinter.h"
#include "controls/ui/ImpressorasSistema.h"
#include "framework/ParametrosHost.h"
#include "products/uClass_Lote.h"
#include "testing/CaixasFixture.h"
#include "testing/Moeda.h"
#include "transfer_screen/ModosInvocacao.h"
#include "transfer_screen/ui/ImpressaoRecibo.h"

namespace {

// A reference file of these tests.
QString dadosRecibo(const QString& nome) {
    return QDir(mrqtest::sourceDir()).filePath(QStringLiteral("transfer_screen/tests/dados/") + nome);
}

QString loteRecibo(const char* lote, int quantidade, const QString& lista = QString()) {
    QString texto = lista;
    TClass_Lote::Add_LoteToString(texto, QString::fromLatin1(lote), QDate(2025, 1, 10), QDate(2027, 1, 31),
                                  quantidade, QString(), lista.isEmpty());
    return texto;
}

// A transfer of three lines; the last one holds a list of two lots.
TDadosRecibo transferenciaRecibo() {
    TDadosRecibo d;
    d.Operacao = 0;
    d.Familia = 2;
    d.TipoNota = 1;
    d.Cabecalho = QStringLiteral("DROGARIA EXEMPLO - FILIAL 001");
    d.Telefone = QStringLiteral("(19) 3232-1000");
    d.Hora = QTime(14, 5, 9);
    d.CodigoConvenio = QStringLiteral("12");
    d.NomeConvenio = QStringLiteral("DROGARIA EXEMPLO CAMPINAS LTDA FILIAL DESTINO");
    d.CodigoCliente = QStringLiteral("345");
    d.NomeCliente = QStringLiteral("DROGARIA EXEMPLO CAMPINAS LTDA");
    d.Usuario = QStringLiteral("DEMO");
    d.Numero = 4521;
    d.DataLancamento = QDate(2026, 12, 12);
    d.CodigoVendedor = QStringLiteral("7");
    d.NomeVendedor = QStringLiteral("MARIA APARECIDA DOS SANTOS");
    d.VinculoPedido = QStringLiteral("Solicitação 000123 da filial 002");
    d.Solicitante = QStringLiteral("JOAO");
    d.Itens = {
        {QStringLiteral("DIPIRONA SODICA 500MG"), QStringLiteral("10 COMP"), QStringLiteral("7891234567895"),
         loteRecibo("DP2401", 12), 12, C("3.45")},
        {QStringLiteral("SABONETE ERVA-DOCE"), QStringLiteral("90G"), QStringLiteral("7890000000017"),
         QString(), 3, C("1.99")},
        {QStringLiteral("AMOXICILINA 500MG CAPSULAS GELATINOSAS"), QStringLiteral("21 CAPS"),
         QStringLiteral("7896543210987"), loteRecibo("AX9", 4, loteRecibo("AX7", 6)), 10, C("12.50")},
    };
    d.AvancoPapel = 2;
    d.Cotacoes = {C("5.00"), C("0.25"), C("1200"), C("6.00")};
    return d;
}

// The texts of a page, line by line as "line:column:text".
QStringList entradasRecibo(const TDKPrinter& p, int pagina) {
    QStringList r;
    for (const TEscritura& e : p.Pagina(pagina)->entradas)
        r << QStringLiteral("%1:%2:%3").arg(e.linha).arg(e.coluna).arg(e.texto);
    return r;
}

// The entry of a page that starts with the text; "" when none.
QString achaRecibo(const TDKPrinter& p, int pagina, const QString& inicio) {
    for (const TEscritura& e : p.Pagina(pagina)->entradas)
        if (e.texto.startsWith(inicio))
            return QStringLiteral("%1:%2:%3").arg(e.linha).arg(e.coluna).arg(e.texto);
    return QString();
}

class ReciboTelaTeste : public mrqtest::FixtureCaixas {
protected:
    void SetUp() override {
        FixtureCaixas::SetUp();
        relteste::prepararImpressao();
    }
    QString arquivo(const QString& nome) const { return QDir(pasta.path()).filePath(nome); }
};

// What an Epson printer receives for the receipt: bold title, condensed text from the rule on,
// the lines of the items with their first lot, the totals with the foreign currencies and the
// paper feed.
TEST_F(ReciboTelaTeste, ReceiptOfATransferWithLotsIsItsGoldenFile) {
    TDKPrinter p;
    p.LerModoCFGIni = false;
    p.IniciarPeloGerenciador = false;
    p.SetPortaRapida(arquivo(QStringLiteral("recibo.txt")));
    TReciboNota recibo(p, 60);
    recibo.Gerar(transferenciaRecibo());
    ASSERT_EQ(p.Paginas(), 1);
    EXPECT_EQ(achaRecibo(p, 1, QStringLiteral("TRANSF")), QStringLiteral("1:8:TRANSFERENCIA"));
    EXPECT_EQ(p.Pagina(1)->entradas.front().fonte, TFonte{TTipoFonte::Negrita});
    EXPECT_EQ(p.Pagina(1)->entradas.back().fonte, TFonte{TTipoFonte::Comprimido});
    EXPECT_EQ(achaRecibo(p, 1, QStringLiteral("Lote")), QStringLiteral("15:30:Lote")) << "on the header line";
    EXPECT_EQ(achaRecibo(p, 1, QStringLiteral("AX7")), QStringLiteral("21:31:AX7"))
        << "the first lot of the list";
    EXPECT_EQ(achaRecibo(p, 1, QStringLiteral("AMOX")), QStringLiteral("21:1:AMOXICILINA 500MG CAPSULAS GE"));
    EXPECT_EQ(achaRecibo(p, 1, QStringLiteral("SABONETE")), QStringLiteral("19:1:SABONETE ERVA-DOCE 90G"));
    EXPECT_EQ(achaRecibo(p, 1, QStringLiteral("    172.37")), QStringLiteral("23:30:    172.37"));
    EXPECT_EQ(achaRecibo(p, 1, QStringLiteral("Total Dolar")),
              QStringLiteral("24:18:Total Dolar..:   34.47"));
    EXPECT_EQ(achaRecibo(p, 1, QStringLiteral("Total Guarani")),
              QStringLiteral("26:18:Total Guarani: 206,844"));
    p.Imprimir();
    relteste::compararComArquivo(relteste::lerArquivo(arquivo(QStringLiteral("recibo.txt"))),
                                 dadosRecibo(QStringLiteral("recibo_transferencia.txt")));
}

// The same receipt of a transfer inside the state, where no exchange rate is set (so no foreign
// totals), on a page printer of kind 5 (40 columns, condensed) drawn into a PDF file, against its
// reference picture. Each text is stretched over its 40-column cells of the whole page, as the
// engine draws a page.
TEST_F(ReciboTelaTeste, ReceiptOnAPagePrinterDrawsAsItsReferencePicture) {
    ASSERT_EQ(QFontInfo(FonteRelatorio()).family(), QStringLiteral("DejaVu Sans Mono"));
    TDKPrinter p;
    ASSERT_TRUE(ImpressorasSistema::EhPDF(p.ImpressoraDoWindows));
    p.ModoDeImpressao = TPrinterMode::pmWindows;
    p.Colunas = 40;
    p.FonteRapida = TFonte{TTipoFonte::Comprimido};
    p.TituloControlador = QStringLiteral("Recibo de Transferência");
    p.ArquivoPDF = arquivo(QStringLiteral("recibo.pdf"));
    TReciboNota recibo(p, 30);
    TDadosRecibo d = transferenciaRecibo();
    d.AvancoPapel = 0;
    d.Cotacoes = {};
    TDKCustomReport r;
    r.Impressora = &p;
    r.OnGenerate = [&] { recibo.Gerar(d); };
    r.Executar();
    EXPECT_EQ(relteste::paginasPDF(p.ArquivoPDF), 1);
    const QString texto = relteste::textoPDF(p.ArquivoPDF);
    for (const char* trecho : {"TRANSFERENCIA", "Pedido..: 4521", "Total:", "172.37", "Assinatura:"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(trecho))) << trecho;
    EXPECT_FALSE(texto.contains("Dolar"));
    QTemporaryDir imagens;
    const QList<QImage> paginas = relteste::paginasComoImagens(p.ArquivoPDF, imagens.path(), 60);
    ASSERT_EQ(paginas.size(), 1);
    const QString nome = QStringLiteral("recibo_transferencia_pdf.png");
    paginas[0].save(QDir(relteste::pastaGaleria()).filePath(nome));
    const QString referencia = dadosRecibo(nome);
    if (relteste::atualizarReferencias()) {
        paginas[0].convertToFormat(QImage::Format_Grayscale8).save(referencia);
        return;
    }
    const QImage esperada = QImage(referencia).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(esperada.isNull()) << referencia.toStdString();
    EXPECT_LT(relteste::diferenca(paginas[0], esperada), 0.003);
}

// The counter passes the page length: a new page whose first line is 1.
TEST_F(ReciboTelaTeste, LongReceiptsBreakAtSixtyOrThirtyLines) {
    struct Caso {
        int linhasPagina, avancos, paginas, linha;
    } casos[] = {{60, 60, 1, 60}, {60, 61, 2, 1}, {60, 125, 3, 5}, {30, 30, 1, 30}, {30, 31, 2, 1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(
            QStringLiteral("%1 lines, %2 advances").arg(c.linhasPagina).arg(c.avancos).toStdString());
        TDKPrinter p;
        p.Iniciar();
        TReciboNota recibo(p, c.linhasPagina);
        for (int i = 0; i < c.avancos; ++i) recibo.Avancar_LinhaRelatorio(1);
        EXPECT_EQ(p.Paginas(), c.paginas);
        EXPECT_EQ(recibo.Linha(), c.linha);
    }
    // A whole receipt of 10 lines (2 printed lines each) on pages of 30 lines.
    TDadosRecibo d = transferenciaRecibo();
    d.Itens.clear();
    for (int i = 0; i < 10; ++i)
        d.Itens.push_back({QStringLiteral("ITEM %1").arg(i + 1), QStringLiteral("UN"),
                           QStringLiteral("789%1").arg(i), QString(), 1, C("1.00")});
    d.Itens.back().Lotes = loteRecibo("LT1", 1);
    TDKPrinter p;
    TReciboNota recibo(p, 30);
    recibo.Gerar(d);
    ASSERT_EQ(p.Paginas(), 2);
    EXPECT_EQ(achaRecibo(p, 1, QStringLiteral("Lote")), QStringLiteral("15:30:Lote"))
        << "the lot header stays on its page";
    EXPECT_EQ(achaRecibo(p, 2, QStringLiteral("Lote")), QString());
    EXPECT_EQ(achaRecibo(p, 1, QStringLiteral("7896")), QStringLiteral("30:5:7896"));
    EXPECT_EQ(p.Pagina(2)->entradas.front().linha, 1);
    EXPECT_EQ(achaRecibo(p, 2, QStringLiteral("ITEM 8 ")), QStringLiteral("1:1:ITEM 8 UN"));
    EXPECT_EQ(achaRecibo(p, 2, QStringLiteral("7897")), QStringLiteral("2:5:7897"));
    EXPECT_EQ(achaRecibo(p, 2, QStringLiteral("Assinatura")),
              QStringLiteral("13:1:Assinatura:_____________________________"));
}

TEST_F(ReciboTelaTeste, OptionalLinesFollowTheirSettings) {
    // No dollar rate: no foreign-currency line, whatever the other rates.
    TDadosRecibo d = transferenciaRecibo();
    d.Cotacoes.Dolar = Currency();
    d.AvancoPapel = 0;
    d.VinculoPedido = QStringLiteral("   ");
    d.Solicitante.clear();
    TDKPrinter p;
    TReciboNota(p, 60).Gerar(d);
    EXPECT_EQ(achaRecibo(p, 1, QStringLiteral("Total ")), QString());
    EXPECT_EQ(achaRecibo(p, 1, QStringLiteral("Solic")), QString());
    EXPECT_EQ(achaRecibo(p, 1, QStringLiteral("Assinatura")).section(':', 0, 0), "23")
        << "two lines after the total, no paper feed";
    EXPECT_EQ(p.Pagina(1)->maiorLinha, 23);

    // Operation 1 without the description block: each line keeps a line of its own.
    d.Operacao = 1;
    d.DescricaoItens = false;
    TReciboNota(p, 60).Gerar(d);
    EXPECT_EQ(achaRecibo(p, 1, QStringLiteral("SAIDA")), QStringLiteral("1:8:SAIDA NAO ESPECIFICADA"));
    EXPECT_EQ(achaRecibo(p, 1, QStringLiteral("DIPIRONA")), QString());
    EXPECT_EQ(achaRecibo(p, 1, QStringLiteral("7891234567895")), QStringLiteral("15:5:7891234567895"));
    EXPECT_EQ(achaRecibo(p, 1, QStringLiteral("7890000000017")), QStringLiteral("16:5:7890000000017"));
    EXPECT_EQ(achaRecibo(p, 1, QStringLiteral("   41.40")), QStringLiteral("15:32:   41.40"));

    // Loyalty exit: the customer's and the note's points on the seller's next line; a purchase-side
    // note names its supplier; operations without a title print none.
    d.Operacao = 3;
    d.PontosCliente = 150;
    d.PontosNota = 20;
    TReciboNota(p, 60).Gerar(d);
    EXPECT_EQ(achaRecibo(p, 1, QStringLiteral("Ptos Cliente")), QStringLiteral("11:1:Ptos Cliente.: 150"));
    EXPECT_EQ(achaRecibo(p, 1, QStringLiteral("Ptos Nota")), QStringLiteral("12:1:Ptos Nota....: 20"));
    d.Operacao = 7;
    d.Familia = 0;
    d.NomeFornecedor = QStringLiteral("DROGARIA EXEMPLO MATRIZ SAO PAULO");
    TReciboNota(p, 60).Gerar(d);
    EXPECT_EQ(entradasRecibo(p, 1).first(), QStringLiteral("2:1:") + QString(40, '-'));
    EXPECT_EQ(achaRecibo(p, 1, QStringLiteral("Forneced")),
              QStringLiteral("6:1:Forneced: DROGARIA EXEMPLO MATRI"));
    EXPECT_EQ(achaRecibo(p, 1, QStringLiteral("Vend")), QString());
}

TEST_F(ReciboTelaTeste, RunsPerCopiesAndTheTwoCopiesSetting) {
    struct Caso {
        int vias, operacao;
        bool duasVias;
        int execucoes;
    } casos[] = {{3, 0, true, 6}, {3, 0, false, 3}, {3, 1, true, 3}, {3, 4, true, 6},
                 {1, 3, true, 1}, {2, 4, false, 2}, {0, 0, true, 0}};
    for (const Caso& c : casos)
        EXPECT_EQ(ReciboNota::Execucoes(c.vias, c.operacao, c.duasVias), c.execucoes)
            << c.vias << " copies, operation " << c.operacao << ", setting " << c.duasVias;
}

TEST_F(ReciboTelaTeste, WhatIsNeverPrintedAndWhatTheNotePrintingModuleReceives) {
    const auto modo = [](const char* texto, const char* argumento) {
        TReg_ParametrosModulo p{};
        p.modo.set(texto);
        p.argumento.set(argumento);
        return TModoInvocacao::De(p);
    };
    struct Caso {
        const char *modo, *argumento;
        int operacao, tipoNota;
        bool semImpressao;
    } casos[] = {{"PRINT_NF_CONVENIO", "", 5, 0, true},
                 {"", "", 5, 0, false},
                 {"PRINT_NF_RETORNO_CLIENTE", "", 6, 0, true},
                 {"PRINT_NF_RETORNO_CLIENTE", "", 6, 2, false},
                 {"PRINT_NF_RETORNO_CLIENTE_MRQ448", "", 6, 0, true},
                 {"", "", 6, 0, false},
                 {"--MRQ445", "000101", 0, 1, true},
                 {"--MRQ445", "", 0, 1, false},
                 {"", "", 0, 1, false}};
    for (const Caso& c : casos)
        EXPECT_EQ(ReciboNota::Sem_Impressao(c.operacao, c.tipoNota, modo(c.modo, c.argumento)),
                  c.semImpressao)
            << c.modo << " " << c.argumento << " " << c.operacao << " " << c.tipoNota;

    TReg_ParametrosModulo recebidos{};
    recebidos.usuario.set("DEMO");
    recebidos.filial = 1;
    recebidos.reservado2 = 77;
    TDocumentoImpresso doc;
    doc.ChaveTransferencia = {1, 4521, TipoOperacaoTransf::Transferencia, QStringLiteral("--")};
    doc.ChaveVenda.FG = 1;
    doc.ChaveVenda.Nota = 88;
    doc.ChaveVenda.Serie = QStringLiteral("1");
    doc.ChaveCompra.FG = 1;
    doc.ChaveCompra.Nota = 99;
    doc.ChaveCompra.Fornecedor = 5;
    struct Familia {
        int familia, tipo, numero;
    } familias[] = {{2, 2, 4521}, {1, 0, 88}, {0, 1, 99}};
    for (const Familia& f : familias) {
        doc.Familia = f.familia;
        const TReg_ParametrosModulo p = ReciboNota::Parametros_ImpressaoNota(recebidos, doc);
        EXPECT_EQ(QString::fromLatin1(p.modo.data, p.modo.len), QStringLiteral("ONLY_PRINT"));
        EXPECT_EQ(QString::fromLatin1(p.argumento.data, p.argumento.len), doc.Chave());
        EXPECT_EQ(p.reservado1, f.tipo);
        EXPECT_EQ(p.reservado2, 77) << "passed as received";
        EXPECT_EQ(QString::fromLatin1(p.usuario.data, p.usuario.len), QStringLiteral("DEMO"));
        EXPECT_EQ(doc.Numero(), f.numero);
    }
    doc.Familia = 2;
    EXPECT_EQ(doc.Chave(), QStringLiteral("000101") + QStringLiteral("00004521"));
}

}  // namespace

TEST(ReciboVinculoPedido, EntradaPorTransferenciaAlinhadaNaColunaUm) {
    const QString texto = ReciboNota::Texto_VinculoPedido(123, 2);
    EXPECT_EQ(texto, QStringLiteral("Entrada por transferência:     123 p/ Filial:   2"));
    EXPECT_EQ(ReciboNota::Texto_VinculoPedido(12345678, 1234),
              QStringLiteral("Entrada por transferência:12345678 p/ Filial:1234"));
    TDadosRecibo d = transferenciaRecibo();
    d.VinculoPedido = texto;
    TDKPrinter p;
    TReciboNota(p, 60).Gerar(d);
    EXPECT_EQ(achaRecibo(p, 1, QStringLiteral("Entrada por")).section(':', 1), QStringLiteral("1:") + texto);
}
