/*
 * Implements the report printer. Reports are built in memory as pages of text entries placed by
 * column and line. Finalizar previews them, sends them in fast mode as raw jobs through
 * Imprime_Rapido, or in Windows mode draws them with QPainter on the current system printer, PDF
 * included. The constructor loads the model's control sequences and reads the default printer's
 * geometry, which fixes the lines per page; if that read fails, infoOk_ is set false and Imprimir
 * refuses to print. TDKCustomReport::Executar checks its printer and generator, applies print and
 * save blocks, overrides the printer's mode and preview for the run and restores them on exit. It
 * then calls OnGenerate and Finalizar, rethrowing failures as EPrinterError.
 */
#include "controls/ui/DKPrinter.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTcpSocket>
#include <cmath>

#include "controls/ui/DialogoArquivo.h"
#include "controls/ui/ImpressorasSistema.h"
#include "controls/ui/UtilPrinter.h"
#include "controls/ui/dk_serial.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/UtilDLL_Texto.h"
#include "platform/host/dk_cmyf.h"

using ImpressorasSistema::Catalogo;

namespace {

const QString kSemInformacao = QStringLiteral(
    "Não foi possível obter algumas informações referentes a impressora. A impressão de relatórios será "
    "abortada. Verifique a conexão com a mesma.");
const QString kTituloSemInformacao = QStringLiteral("Impressora deszarivovda ou off-line");

// Icons of Mensagem_Titulo.
constexpr int kIconeAviso = 0;
constexpr int kIconeErro = 2;

// Lines of six to the inch, less the two a printer cannot reach.
constexpr int kLinhasPorPolegada = 6;
// Page length in lines used when the printer's geometry could not be read.
constexpr int kLinhasSemInformacao = 68;
// Texts are drawn large and stretched to their cell: the size only sets the glyphs' detail.
constexpr int kPixelsFonte = 96;

}  // namespace

void MensagemErro(const QString& texto) {
    Mensagem_Titulo(texto, kIconeErro, QStringLiteral("Erro"));
}

QString TextoDaFalha(const std::exception& e) {
    // Engine exceptions carry their own message; any other std::exception falls back to what(),
    // read as UTF-8.
    const auto* ex = dynamic_cast<const Exception*>(&e);
    return ex ? ex->Message() : QString::fromUtf8(e.what());
}

QString EPrinterError::ClassName() const {
    return QStringLiteral("EPrinterError");
}

QFont FonteRelatorio() {
    // Courier New when installed, otherwise DejaVu Sans Mono. Every character then has the same
    // width, which desenhaTexto's per-character scaling relies on.
    QFont f(QFontDatabase::hasFamily(QStringLiteral("Courier New")) ? QStringLiteral("Courier New")
                                                                    : QStringLiteral("DejaVu Sans Mono"));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPixelSize(kPixelsFonte);
    return f;
}

// ---- creation ---------------------------------------------------------------------------------

TDKPrinter::TDKPrinter(QObject* owner)
    : QObject(owner), serial_(std::make_unique<TDK_Serial>()), canalDados_(std::make_unique<QTcpSocket>()) {
    carregaSequencias();
    lerImpressoraPadrao();
}

TDKPrinter::~TDKPrinter() = default;

void TDKPrinter::lerImpressoraPadrao() {
    TCatalogoImpressoras& catalogo = Catalogo();
    const QString nome = ImpressorasSistema::Atual();
    // Without a current printer the method returns before reading any geometry or port.
    if (nome.isEmpty()) {
        Mensagem_Titulo(
            QStringLiteral("Não há impressora definida como Padrão para este Computador(Windows - "
                           "DK_Printer)."),
            kIconeErro, QStringLiteral("Não há impressora definida"));
        return;
    }
    TGeometriaImpressora g;
    try {
        g = catalogo.Geometria(nome);
    } catch (const std::exception&) {
        // Reported once here; Imprimir repeats the message on every attempt while infoOk_ is
        // false.
        infoOk_ = false;
        Mensagem_Titulo(kSemInformacao, kIconeAviso, kTituloSemInformacao);
    }
    if (!infoOk_) {
        linhasPorPagina_ = kLinhasSemInformacao;
        return;
    }
    larguraFisicaPx_ = g.larguraFisica;
    alturaFisicaPx_ = g.alturaFisica;
    resolucaoX_ = g.resolucaoX;
    resolucaoY_ = g.resolucaoY;
    offsetX_ = g.offsetX;
    offsetY_ = g.offsetY;
    // Pixels over dots per inch give inches: 6600 px at 600 dpi is 11 in, so the page holds 11 × 6
    // − 2 = 64 lines.
    larguraPol_ = larguraFisicaPx_ / resolucaoX_;
    alturaPol_ = alturaFisicaPx_ / resolucaoY_;
    const int linhas = static_cast<int>(std::trunc(alturaPol_ * kLinhasPorPolegada)) - 2;
    // Clamped to 0..255 to fit the byte-sized field.
    linhasPorPagina_ = static_cast<std::uint8_t>(std::clamp(linhas, 0, 255));
    PortaDoWindows = catalogo.Porta(nome);
    ImpressoraDoWindows = nome;
}

void TDKPrinter::SetImpressoraRapida(TModelo modelo) {
    modelo_ = modelo;
    carregaSequencias();
}

void TDKPrinter::SetPortaRapida(const QString& porta) {
    if (porta != portaRapida_) portaRapida_ = porta;
}

void TDKPrinter::carregaSequencias() {
    // Built from CondensarLinhas and Bematech as they are at this call; later changes to them take
    // effect only when SetImpressoraRapida runs again.
    sequencias_ = SequenciasDoModelo(modelo_, CondensarLinhas, Bematech);
}

int TDKPrinter::PrintingWidth() const {
    // Looked up on each call; any lookup failure reads as 0.
    try {
        return Catalogo().Geometria(ImpressorasSistema::Atual()).larguraImpressao;
    } catch (const std::exception&) {
        return 0;
    }
}

int TDKPrinter::PrintingHeight() const {
    try {
        return Catalogo().Geometria(ImpressorasSistema::Atual()).alturaImpressao;
    } catch (const std::exception&) {
        return 0;
    }
}

// ---- page model -------------------------------------------------------------------------------

void TDKPrinter::Iniciar() {
    Limpar_Paginas();
    // Leaves exactly one empty page, which is current.
    Nova_Pagina();
}

void TDKPrinter::Limpar_Paginas() {
    paginas_.clear();
    // -1 means there is no current page, so Escrever ignores text until Nova_Pagina or Iniciar
    // runs.
    paginaAtual_ = -1;
}

int TDKPrinter::Nova_Pagina() {
    paginas_.emplace_back();
    paginaAtual_ = static_cast<int>(paginas_.size()) - 1;
    return paginaAtual_;
}

void TDKPrinter::Escrever(std::uint8_t coluna, std::uint8_t linha, const QString& texto) {
    if (paginaAtual_ < 0) return;
    TPaginaRelatorio& pagina = paginas_[static_cast<std::size_t>(paginaAtual_)];
    // Entries stay sorted by line, then column. A new entry at the same position as an existing
    // one goes after it, keeping the order of writing.
    auto pos = std::find_if(pagina.entradas.begin(), pagina.entradas.end(), [&](const TEscritura& e) {
        return e.linha > linha || (e.linha == linha && e.coluna > coluna);
    });
    // The entry keeps the FonteRapida in effect when it is written.
    pagina.entradas.insert(pos, TEscritura{coluna, linha, FonteRapida, texto});
    if (linha > pagina.maiorLinha) pagina.maiorLinha = linha;
}

const TPaginaRelatorio* TDKPrinter::Pagina(int numero) const {
    // Page numbers are 1-based; any other number gives null.
    if (numero < 1 || numero > Paginas()) return nullptr;
    return &paginas_[static_cast<std::size_t>(numero - 1)];
}

// ---- output -----------------------------------------------------------------------------------

void TDKPrinter::Finalizar() {
    if (Visualizar)
        Abre_Visualizacao();
    else
        Imprimir();
}

void TDKPrinter::Imprimir() {
    if (!infoOk_) {
        Mensagem_Titulo(kSemInformacao, kIconeAviso, kTituloSemInformacao);
        return;
    }
    if (ModoDeImpressao == TPrinterMode::pmWindows) {
        imprimirGrafico(1, Paginas(), TituloControlador);
        return;
    }
    // All pages and copies form one spooler job.
    bool falhou = false;
    // The loops stop at the first page Imprime_Rapido refuses. An exception closes the raw job
    // before it is rethrown.
    try {
        for (int copia = 0; copia < Copias && !falhou; ++copia)
            for (int p = 1; p <= Paginas() && !falhou; ++p) falhou = !Imprime_Rapido(p);
    } catch (...) {
        fecharJobRaw();
        throw;
    }
    if (!fecharJobRaw())
        Mensagem_StatusImpressora(QStringLiteral("A impressora não aceitou o trabalho de impressão: ") +
                                  Erro_ImpressoraRaw());
}

bool TDKPrinter::fecharJobRaw() {
    // There is nothing to close when no job is open and the spooler does not start one. jobAberto_
    // is cleared before closing, so a failed close is not retried.
    if (!IniciarPeloGerenciador && !jobAberto_) return true;
    jobAberto_ = false;
    return Fecha_ImpressoraRaw();
}

bool TDKPrinter::Imprime_Pagina(int pagina) {
    if (ModoDeImpressao == TPrinterMode::pmFast) {
        bool ok = true;
        try {
            for (int copia = 0; copia < Copias && ok; ++copia) ok = Imprime_Rapido(pagina);
        } catch (...) {
            fecharJobRaw();
            throw;
        }
        // fecharJobRaw is evaluated first, so it runs even when a copy failed.
        return fecharJobRaw() && ok;
    }
    // In Windows mode the page is its own job, titled with its number; here an exception reads as
    // false rather than propagating.
    try {
        return imprimirGrafico(
            pagina, pagina,
            TituloControlador + QStringLiteral(" (Página Nº ") + QString::number(pagina) + QLatin1Char(')'));
    } catch (const std::exception&) {
        return false;
    }
}

bool TDKPrinter::prepararPDF(QPrinter& printer) {
    QString arquivo = ArquivoPDF;
    // With no preset file the user is asked, starting from the report title plus .pdf; a cancel or
    // an empty name abandons the print.
    if (arquivo.isEmpty()) {
        arquivo = TituloControlador + QStringLiteral(".pdf");
        if (!Dialogo_Arquivo(nullptr, QStringLiteral("Documento PDF|*.pdf"), QStringLiteral("pdf"), 1,
                             arquivo, QStringLiteral("Salvar Saída de Impressão como"), QString()) ||
            arquivo.isEmpty())
            return false;
    }
    printer.setOutputFileName(arquivo);
    return true;
}

// Draws pages first to last as one job on the current printer; false when the user gave up the
// file of the PDF printer or the job did not end well.
bool TDKPrinter::imprimirGrafico(int primeira, int ultima, const QString& titulo) {
    const QString nome = ImpressorasSistema::Atual();
    const std::unique_ptr<QPrinter> printer = Catalogo().CriarPrinter(nome);
    if (!printer)
        throw EPrinterError(QStringLiteral("A impressora ") + nome + QStringLiteral(" não existe."));
    printer->setDocName(titulo);
    if (ImpressorasSistema::EhPDF(nome) && !prepararPDF(*printer)) return false;
    // A copy count below 1 still prints once.
    const int copias = std::max(1, Copias);
    // The driver makes the copies where it can; the PDF file gets them page by page.
    const bool copiasNoDriver = printer->supportsMultipleCopies();
    if (copiasNoDriver) printer->setCopyCount(copias);
    QPainter painter;
    if (!painter.begin(printer.get()))
        throw EPrinterError(QStringLiteral("Não foi possível iniciar a impressão em ") + nome +
                            QLatin1Char('.'));
    // The drawing area is the printable rectangle's size in device pixels, starting at the
    // painter's origin.
    const QRectF area(QPointF(0, 0), printer->pageLayout().paintRectPixels(printer->resolution()).size());
    bool primeiraFolha = true;
    // With driver copies the page range runs once. Otherwise the range repeats, giving collated
    // copies 1..n, 1..n.
    for (int copia = 0; copia < (copiasNoDriver ? 1 : copias); ++copia) {
        for (int p = primeira; p <= ultima; ++p) {
            // newPage comes before every sheet but the first; if it fails, the job ends and false
            // is returned.
            if (!primeiraFolha && !printer->newPage()) {
                painter.end();
                return false;
            }
            primeiraFolha = false;
            Desenha_Pagina(p, painter, area);
        }
    }
    return painter.end();
}

void TDKPrinter::desenhaTexto(QPainter& painter, const TEscritura& entrada, const QRectF& alvo) {
    if (entrada.texto.isEmpty() || alvo.width() <= 0 || alvo.height() <= 0) return;
    QFont fonte = FonteRelatorio();
    fonte.setBold(entrada.fonte.Tem(TTipoFonte::Negrita));
    fonte.setItalic(entrada.fonte.Tem(TTipoFonte::Italica));
    fonte.setUnderline(entrada.fonte.Tem(TTipoFonte::Sublinhado));
    const QFontMetricsF fm(fonte);
    // Every glyph of the fixed-pitch font is as wide as 'X', so the text's natural width is celula
    // × length. The scale stretches that to fill alvo: 10 characters with celula 58 in a 300-wide
    // cell scale by 300 / 580 horizontally.
    const qreal celula = fm.horizontalAdvance(QLatin1Char('X'));
    painter.save();
    painter.setFont(fonte);
    painter.setPen(Qt::black);
    painter.translate(alvo.topLeft());
    painter.scale(alvo.width() / (celula * entrada.texto.size()), alvo.height() / fm.height());
    // The baseline sits at the ascent, so the glyph tops meet the cell's top.
    painter.drawText(QPointF(0, fm.ascent()), entrada.texto);
    painter.restore();
}

void TDKPrinter::Desenha_Pagina(int pagina, QPainter& painter, const QRectF& area) {
    const TPaginaRelatorio* pg = Pagina(pagina);
    // The page is laid out on a grid of a quarter of the device pixels, then scaled to fill area:
    // 4800 device pixels across become 1200 units, or about 14.5 units per column at 83 columns.
    const int largura = static_cast<int>(area.width()) / 4;
    const int altura = static_cast<int>(area.height()) / 4;
    if (!pg || largura <= 0 || altura <= 0 || linhasPorPagina_ == 0) return;
    const bool comprimido = FonteRapida.Tem(TTipoFonte::Comprimido);
    // 80 columns are laid out as 83, or as 140 when the report font is condensed. Any other count
    // is used as given, with a minimum of 1.
    const int colunas = Colunas == 80 ? (comprimido ? 140 : 83) : std::max<int>(1, Colunas);
    const double coluna = double(largura) / colunas;
    const double linha = double(altura) / linhasPorPagina_;
    painter.save();
    painter.translate(area.topLeft());
    painter.scale(area.width() / largura, area.height() / altura);
    painter.fillRect(QRectF(0, 0, largura, altura), Qt::white);
    for (const TEscritura& e : pg->entradas) {
        // Lines past the page length are skipped.
        if (e.linha > linhasPorPagina_) continue;
        const qsizetype n = e.texto.size();
        const double esquerda = (e.coluna - 1) * coluna;
        // A condensed entry of a normal report takes the width of 140 columns per line.
        const double direita = e.fonte.Tem(TTipoFonte::Comprimido) && !comprimido
                                   ? esquerda + double(largura) * n / 140
                                   : (e.coluna - 1 + n) * coluna;
        const QRectF alvo(QPointF(std::round(esquerda), std::round((e.linha - 1) * linha)),
                          QPointF(std::round(direita), std::round(e.linha * linha)));
        desenhaTexto(painter, e, alvo);
    }
    painter.restore();
}

void TDKPrinter::Salvar_Arquivo(int primeira, int ultima, const QString& arquivo) {
    // Only an 'S' answer overwrites an existing file; any other answer returns without writing.
    if (QFileInfo::exists(arquivo) &&
        Pergunta(QStringLiteral("O Arquivo ") + arquivo + QStringLiteral(" ja existe. Deseja substituí-lo?"),
                 QStringLiteral("Deseja substituí-lo"), false) != 'S')
        return;
    QStringList linhas{QStringLiteral("**** INICIO ****")};
    QString texto;
    int linhaAtual = 0;
    bool temLinha = false;
    for (int p = primeira; p <= ultima; ++p) {
        const TPaginaRelatorio* pg = Pagina(p);
        if (!pg) continue;
        for (const TEscritura& e : pg->entradas) {
            if (e.linha > linhasPorPagina_) continue;
            // Entries are sorted by line, so a change of line closes the text built so far.
            if (!temLinha) {
                temLinha = true;
                linhaAtual = e.linha;
            } else if (e.linha != linhaAtual) {
                linhas << texto;
                texto.clear();
                linhaAtual = e.linha;
            }
            // The text is padded with spaces up to the entry's column. An entry whose column lies
            // inside the text built so far is appended directly after it.
            if (texto.size() < e.coluna - 1) texto = texto.leftJustified(e.coluna - 1, QLatin1Char(' '));
            texto += e.texto;
        }
        // Each page closes its last line, so a page without entries adds an empty line.
        linhas << texto;
        texto.clear();
    }
    linhas << QStringLiteral("**** FIM ****");
    if (!Grava_Arquivo_Texto(arquivo, linhas))
        throw Exception(QStringLiteral("Erro de E/S gravando o arquivo ") + arquivo);
}

// ---- the report -------------------------------------------------------------------------------

TDKCustomReport::TDKCustomReport(QObject* owner) : QObject(owner) {}

namespace {

// The printer's mode and preview switch as they were before the report overrode them.
struct RestauraImpressora {
    TDKPrinter* impressora;
    TPrinterMode modo;
    bool visualizar;
    // The destructor puts the mode and preview switch back however Executar leaves, an exception
    // included.
    ~RestauraImpressora() {
        impressora->ModoDeImpressao = modo;
        impressora->Visualizar = visualizar;
    }
};

}  // namespace

void TDKCustomReport::Executar() {
    if (!Impressora) {
        MensagemErro(QStringLiteral("Deve-se colocar um relatório para um TDKPrinter."));
        return;
    }
    if (!OnGenerate) {
        MensagemErro(QStringLiteral("Deve-se associar um procedimento de geração do relatório."));
        return;
    }
    try {
        if (Catalogo().Padrao().isEmpty()) {
            Mensagem_Titulo(
                QStringLiteral("Não há impressora definida como Padrão(windows - dk_printer) para este "
                               "computador(Windows - DK_Printer), Impossível Prosseguir"),
                kIconeErro, QStringLiteral("Não há Impressora Definida"));
            return;
        }
        bool semImpressao = false;
        bool semGravacao = false;
        // Forcing both print and save lifts every block. Otherwise each one not forced is blocked
        // by its host parameter or by the printer's own block flag.
        if (!(Impressora->ForcePrint && Impressora->ForceSave)) {
            if (!Impressora->ForcePrint)
                semImpressao = ParametrosHost::Ligado(ParametroHost::ImpressaoBloqueada) ||
                               Impressora->ForceBloquearPrint;
            if (!Impressora->ForceSave)
                semGravacao =
                    ParametrosHost::Ligado(ParametroHost::GravacaoBloqueada) || Impressora->ForceBloquearSave;
        }
        Impressora->SetBloqueios(semImpressao, semGravacao);
        // Printing without preview stops under a print block; preview is still allowed.
        if (!Impressora->Visualizar && semImpressao) {
            Mensagem_Titulo(QStringLiteral("Usuário sem acesso a imprimir."), kIconeAviso,
                            QStringLiteral("Bloqueio na Impressão"));
            return;
        }
        const RestauraImpressora restaura{Impressora, Impressora->ModoDeImpressao, Impressora->Visualizar};
        // A printer already in Windows mode forces the report into Windows mode. rmFast and
        // rmWindows set the printer's mode; any other report mode leaves it as it was.
        if (Impressora->ModoDeImpressao == TPrinterMode::pmWindows)
            ModoDeImpressao = TDKPrinterMode::rmWindows;
        if (ModoDeImpressao == TDKPrinterMode::rmFast) Impressora->ModoDeImpressao = TPrinterMode::pmFast;
        if (ModoDeImpressao == TDKPrinterMode::rmWindows)
            Impressora->ModoDeImpressao = TPrinterMode::pmWindows;
        if (Visualizar == TDKPreviewType::pYes) Impressora->Visualizar = true;
        if (Visualizar == TDKPreviewType::pNo) Impressora->Visualizar = false;
        // In Windows mode, a name fragment longer than 5 characters selects the matching system
        // printer; the device and port results are not used here.
        if (Impressora->PrinterToSetRunTime.trimmed().size() > 5 &&
            ModoDeImpressao == TDKPrinterMode::rmWindows) {
            QString dispositivo, porta;
            setPrinterRunTime(Impressora->PrinterToSetRunTime, dispositivo, porta);
        }
        OnGenerate();
        Impressora->Finalizar();
    } catch (const EPrinterError&) {
        // EPrinterError passes unchanged; any other std::exception is wrapped with its message.
        throw;
    } catch (const std::exception& e) {
        throw EPrinterError(TextoDaFalha(e));
    }
}

bool setPrinterRunTime(const QString& ajuste, QString& dispositivo, QString& porta) {
    try {
        TCatalogoImpressoras& catalogo = Catalogo();
        const QString padrao = ImpressorasSistema::PadraoLembrado();
        const QString procurado = ajuste.toLower();
        QString reserva;
        // The first printer whose name contains the fragment, ignoring case, becomes current. With
        // no match, the remembered default becomes current if it is in the list; otherwise
        // SetAtual receives an empty name.
        for (const QString& nome : catalogo.Impressoras()) {
            if (nome == padrao) reserva = nome;
            if (nome.toLower().contains(procurado)) {
                ImpressorasSistema::SetAtual(nome);
                dispositivo = nome;
                porta = catalogo.Porta(nome);
                return true;
            }
        }
        ImpressorasSistema::SetAtual(reserva);
    } catch (const std::exception& e) {
        // The error is shown and false is returned.
        Mensagem(0, QStringLiteral("Erro no método setPrinterRunTime ") + TextoDaFalha(e), kIconeErro, 0);
    }
    return false;
}
