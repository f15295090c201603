#pragma once
// The report print engine. A screen composes a report as pages of positioned texts on a grid of
// characters (column and line, both from 1) and prints them either in graphic mode, drawn with
// Qt's painter on a CUPS printer or into a PDF file, or in fast mode, as the printer's own byte
// stream with its control codes, to a CUPS raw queue, a device, a serial port or a remote
// serial print server (DKPrinter_Rapido.cpp, DKPrinter_Serial.cpp). TDKCustomReport runs a
// screen's generation procedure under the host's print and save rights and hands the pages to
// the printer or to the preview (DKPrinterV.h).

#include <QObject>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/host/Exception.h"

class QFile;
class QFont;
class QPainter;
class QPrinter;
class QRectF;
class QTcpSocket;
class TDK_Serial;
class TTrabalhoCUPS;

enum class TModelo : std::uint8_t {
    Cannon_F60,
    Cannon_Laser,
    Epson_FX,
    HP_Deskjet,
    HP_Laserjet,
    HP_Thinkjet,
    IBM_Color_Jet,
    IBM_PC_Graphics,
    IBM_Proprinter,
    NEC_3500,
    NEC_Pinwriter
};
enum class TPrinterMode : std::uint8_t { pmFast, pmWindows };
enum class TTipoFonte : std::uint8_t { Negrita = 1, Italica = 2, Sublinhado = 4, Comprimido = 8 };
enum class TInitialZoom : std::uint8_t { zReal, zWidth, zHeight };
enum class TDKPrinterMode : std::uint8_t { rmFast, rmWindows, rmDefault };
enum class TDKPreviewType : std::uint8_t { pYes, pNo, pDefault };
using TDKProcedure = std::function<void()>;

// A set of font kinds, kept as one byte (bold 1, italic 2, underline 4, condensed 8).
class TFonte {
public:
    constexpr TFonte() = default;
    constexpr TFonte(std::initializer_list<TTipoFonte> tipos) {
        for (TTipoFonte t : tipos) bits_ |= static_cast<std::uint8_t>(t);
    }
    static constexpr TFonte DoByte(std::uint8_t b) {
        TFonte f;
        f.bits_ = b & 0x0F;
        return f;
    }
    constexpr std::uint8_t Byte() const { return bits_; }
    constexpr bool Tem(TTipoFonte t) const { return (bits_ & static_cast<std::uint8_t>(t)) != 0; }
    constexpr TFonte Sem(TTipoFonte t) const { return DoByte(bits_ & ~static_cast<std::uint8_t>(t)); }
    constexpr TFonte Com(TTipoFonte t) const { return DoByte(bits_ | static_cast<std::uint8_t>(t)); }
    constexpr bool operator==(const TFonte&) const = default;

private:
    std::uint8_t bits_ = 0;
};

// Every failure the engine raises.
class MRQ_EXPORT EPrinterError : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override;
};

// One positioned text of a page.
struct TEscritura {
    std::uint8_t coluna = 1;
    std::uint8_t linha = 1;
    TFonte fonte;
    QString texto;
};

struct TPaginaRelatorio {
    // Ordered by line, then column; equal positions in the order written.
    std::vector<TEscritura> entradas;
    std::uint8_t maiorLinha = 0;
};

// Control codes of a printer model: decimal byte values separated by blanks ("27 69").
struct TSequencias {
    QString normal, negritoLiga, italicoLiga, sublinhadoLiga, sublinhadoDesliga, comprimidoLiga,
        comprimidoDesliga, inicioPagina;
};

class TDKPrinter : public QObject {
    Q_OBJECT
public:
    explicit TDKPrinter(QObject* owner = nullptr);
    ~TDKPrinter() override;

    // ---- properties ----
    QString Versao() const { return QStringLiteral("2.0.20"); }
    QString Autor() const { return QStringLiteral("Equipe de Impressão do Sistema"); }
    TModelo ImpressoraRapida() const { return modelo_; }
    // Loads the model's control codes.
    void SetImpressoraRapida(TModelo modelo);
    const QString& PortaRapida() const { return portaRapida_; }
    void SetPortaRapida(const QString& porta);
    int Paginas() const { return static_cast<int>(paginas_.size()); }
    // Printable page of the printer graphic jobs go to, in its device pixels.
    int PrintingWidth() const;
    int PrintingHeight() const;

    bool LerModoCFGIni = true;
    QString PrinterToSetRunTime;
    TPrinterMode ModoDeImpressao = TPrinterMode::pmFast;
    std::uint8_t Colunas = 80;
    TFonte FonteRapida;
    QString DadosEmpresa;
    TInitialZoom Zoom = TInitialZoom::zReal;
    bool Visualizar = false;
    QString TituloControlador = QStringLiteral("Impressao - Sistema");
    QString ImpressoraDoWindows;
    QString PortaDoWindows;
    int Copias = 1;
    bool SaltarPagina = true;
    bool IniciarPeloGerenciador = true;
    bool Bematech = false;
    bool CondensarLinhas = false;
    std::function<void(TDKPrinter* sender)> OnPrinterError;
    bool ForcePrint = false;
    bool ForceSave = false;
    bool ForceBloquearPrint = false;
    bool ForceBloquearSave = false;
    // The file a graphic job on the PDF printer writes; when empty the user is asked for one.
    QString ArquivoPDF;

    // ---- page model ----
    void Iniciar();
    void Limpar_Paginas();
    // 0-based index of the new, now current, page.
    int Nova_Pagina();
    // Nothing happens when there is no page.
    void Escrever(std::uint8_t coluna, std::uint8_t linha, const QString& texto);
    // 1-based; nullptr outside the report.
    const TPaginaRelatorio* Pagina(int numero) const;
    int LinhasPorPagina() const { return linhasPorPagina_; }
    bool InfoImpressoraOk() const { return infoOk_; }

    // ---- output ----
    // The preview when Visualizar is set, else Imprimir.
    void Finalizar();
    void Imprimir();
    bool Imprime_Pagina(int pagina);
    // Pages first to last (1-based) as plain text.
    void Salvar_Arquivo(int primeira, int ultima, const QString& arquivo);
    void Abre_Visualizacao();

    // Draws a page for printing over `area` of the painter's device.
    void Desenha_Pagina(int pagina, QPainter& painter, const QRectF& area);
    // Draws a page for the preview: a sheet of continuous form at 80 units per inch.
    void Desenha_Pagina_Visualizacao(int pagina, QPainter& painter);
    // Size of the preview's sheet, in its units.
    QSize TamanhoVisualizacao() const;

    // ---- fast mode (DKPrinter_Rapido.cpp) ----
    bool Imprime_Rapido(int pagina);
    // 0 ready; 1 off line, 2 out of paper, 3 switched off, 4 other (parallel-port BIOS status,
    // which this platform does not have: always 0).
    int Status_Impressora();
    // The control codes in use.
    const TSequencias& Sequencias() const { return sequencias_; }

    // ---- serial and remote serial (DKPrinter_Serial.cpp) ----
    bool Zarivov_CanalDados(const QString& porta);
    void Envia_Linha_Serial(const QString& texto, int numeroLinha);
    TDK_Serial& Serial() { return *serial_; }

    // Flags set by TDKCustomReport.Executar from the host's rights.
    bool BloqueioImpressao() const { return bloqueioImpressao_; }
    bool BloqueioGravacao() const { return bloqueioGravacao_; }
    void SetBloqueios(bool impressao, bool gravacao) {
        bloqueioImpressao_ = impressao;
        bloqueioGravacao_ = gravacao;
    }

private:
    // State of the page being sent in fast mode.
    struct EstadoRapido {
        TFonte fonte;
        std::size_t proxima = 0;
        bool serial = false;
        bool remoto = false;
        bool gerenciador = false;
        int status = 0;
        int ultimaLinha = -1;
        bool abortar = false;
        std::unique_ptr<QFile> arquivo;
        std::unique_ptr<TTrabalhoCUPS> compartilhado;
    };

    void lerImpressoraPadrao();
    // Stretches the entry's text over `alvo`, as a metafile of the text would be.
    static void desenhaTexto(QPainter& painter, const TEscritura& entrada, const QRectF& alvo);
    bool imprimirGrafico(int primeira, int ultima, const QString& titulo);
    bool prepararPDF(QPrinter& printer);
    // Ends the spooler job of the report; false when the server refused it.
    bool fecharJobRaw();

    // Fast mode pieces.
    bool escolherDestino();
    void abrirDestino();
    void imprimeLinha(const TPaginaRelatorio& pagina, int linha);
    void escreveDestino(const QByteArray& bytes);
    void enviaTexto(const QString& texto, int linha);
    void enviaSequencia(const QString& sequencia);
    void terminaLinha(const QString& texto);
    void aplicaFonte(TFonte fonte);
    void restauraFonteBase();
    void ejetaPagina();
    // Closes the file, port or job of the page; `silencioso` when the page already failed.
    void fecharDestino(bool silencioso = false);
    bool Mensagem_StatusImpressora(const QString& mensagem);
    void carregaSequencias();

    TModelo modelo_ = TModelo::Epson_FX;
    QString portaRapida_ = QStringLiteral("LPT1");
    std::vector<TPaginaRelatorio> paginas_;
    int paginaAtual_ = -1;
    std::uint8_t linhasPorPagina_ = 0;
    bool infoOk_ = true;
    double larguraFisicaPx_ = 0, alturaFisicaPx_ = 0;
    double larguraPol_ = 0, alturaPol_ = 0;
    double resolucaoX_ = 0, resolucaoY_ = 0;
    double offsetX_ = 0, offsetY_ = 0;
    bool bloqueioImpressao_ = false;
    bool bloqueioGravacao_ = false;
    bool jobAberto_ = false;
    TSequencias sequencias_;
    std::unique_ptr<TDK_Serial> serial_;
    std::unique_ptr<QTcpSocket> canalDados_;
    int portaCanalDados_ = 0;
    EstadoRapido rapido_;
};

class TDKCustomReport : public QObject {
    Q_OBJECT
public:
    explicit TDKCustomReport(QObject* owner = nullptr);

    TDKPrinter* Impressora = nullptr;  // not owned
    TDKPrinterMode ModoDeImpressao = TDKPrinterMode::rmDefault;
    TDKPreviewType Visualizar = TDKPreviewType::pDefault;
    TDKProcedure OnGenerate;

    void Executar();
};

// A message dialog of the error kind with an OK button.
void MensagemErro(const QString& texto);
// The message of a failure, ours or the standard library's.
QString TextoDaFalha(const std::exception& e);

// The fixed-pitch font reports are drawn with: Courier New where the desk has it, else the
// desk's own fixed-pitch font (DejaVu Sans Mono).
QFont FonteRelatorio();

// Control codes of a model for the given flags (condensed lines, thermal printer).
TSequencias SequenciasDoModelo(TModelo modelo, bool condensarLinhas, bool bematech);

// Makes the printer whose name contains the setting (without regard to case) the one graphic
// jobs go to and gives its name and port; without one, the default printer is chosen again and
// the answer is false.
bool setPrinterRunTime(const QString& ajuste, QString& dispositivo, QString& porta);
