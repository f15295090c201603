// Fast mode: each page goes out as plain text with the control codes of the printer model, to
// the raw job of the spooler (a CUPS queue), to a device or a shared printer, to a serial port
// of this computer or to a remote serial print server.

#include <QFile>
#include <QTcpSocket>

#include "controls/ui/DKPrinter.h"
#include "controls/ui/DKPrinter_Serial.h"
#include "controls/ui/UtilPrinter.h"
#include "controls/ui/dk_serial.h"
#include "framework/UtilDLL_Mensagem.h"
#include "platform/codec/Win1252.h"

namespace {

// Control codes of a model; the C and B columns are taken with condensed lines and with a thermal
// printer (B wins over C) where the model has them.
struct LinhaModelo {
    // Each sequence is decimal byte values split by blanks, and an empty string sends nothing.
    // SequenciasDoModelo picks the row by the enum's integer value, so every row must stand at the
    // index of its model; this field itself is not read there.
    TModelo modelo;
    const char* normal;
    const char* negrito;
    const char* italico;
    const char* sublinhadoLiga;
    const char* sublinhadoDesliga;
    const char* comprimidoLiga;
    // Taken instead of comprimidoLiga when lines are condensed, and only if not empty.
    const char* comprimidoLigaC;
    // Taken with a thermal printer whenever it is not empty, whatever the condensing. For example,
    // Cannon_F60 then gets "27 50".
    const char* comprimidoLigaB;
    const char* comprimidoDesliga;
    // The matching C column for switching condensing off. There is no B column for switching off,
    // so a thermal printer follows the C rule here.
    const char* comprimidoDesligaC;
    // Sent at the start of every page by Imprime_Rapido; most rows leave it empty.
    const char* inicioPagina;
};

// clang-format off
constexpr LinhaModelo kModelos[] = {
    {TModelo::Cannon_F60, "27 70 27 54 00", "27 69", "27 54 01", "27 45 01", "27 45 00",
     "15", "27 48 15", "27 50", "18", "27 48 18", ""},
    {TModelo::Cannon_Laser, "27 38", "27 79", "", "27 69", "27 82", "27 31 09", "", "", "27 31 13", "", ""},
    {TModelo::Epson_FX, "27 70 27 53", "27 69", "27 52", "27 45 01", "27 45 00",
     "15", "27 48 15", "", "18", "27 48 18", "27 64"},
    {TModelo::HP_Deskjet, "27 40 115 48 66 27 40 115 48 83", "27 40 115 51 66", "27 40 115 49 83",
     "27 38 100 48 68", "27 38 100 64", "27 40 115 49 54 46 54 55 72", "", "", "27 40 115 49 48 72", "", ""},
    {TModelo::HP_Laserjet, "27 40 115 48 66 27 40 115 48 83", "27 40 115 53 66", "27 40 115 49 83",
     "27 38 100 68", "27 38 100 64", "27 40 115 49 54 46 54 72", "", "", "27 40 115 49 48 72", "", "12"},
    {TModelo::HP_Thinkjet, "27 70", "27 69", "", "27 45 49", "27 45 48",
     "15", "27 48 15", "27 50", "18", "", ""},
    {TModelo::IBM_Color_Jet, "27 72", "27 71", "", "27 45 01", "27 45 00",
     "15", "27 48 15", "27 50", "18", "27 48 18", ""},
    {TModelo::IBM_PC_Graphics, "27 70 27 55", "27 69", "27 54", "27 45 01", "27 45 00",
     "15", "27 48 15", "27 50", "18", "27 48 18", ""},
    {TModelo::IBM_Proprinter, "27 70", "27 69", "", "27 45 01", "27 45 00",
     "15", "27 48 15", "27 50", "18", "27 48 18", ""},
    {TModelo::NEC_3500, "27 72", "27 71", "", "27 45", "27 39",
     "15", "27 48 15", "27 50", "18", "27 48 18", ""},
    {TModelo::NEC_Pinwriter, "27 70 27 53", "27 69", "27 52", "27 45 01", "27 45 00",
     "15", "27 48 15", "27 50", "18", "27 48 18", ""},
};
// clang-format on

// Epson's form feed through the spooler also sets the page length and the tab stops again.
const QString kEjecaoEpson = QStringLiteral("27 68 27 67 56 53 127 12");
// Sent once per character of a condensed entry in imprimeLinha, to go back over it.
const QString kRetrocesso = QStringLiteral("8");
// Marks the end of a page for the serial target; it goes with line -1 after the last line.
const QString kFimPagina = QStringLiteral("<END_WRITE_SERIAL>");

// Falls back to the base when the variant is empty. For example, Cannon_Laser with condensed lines
// has an empty C column, so it gets "27 31 09".
QString escolhe(const char* base, const char* variante, bool usar) {
    return QString::fromLatin1(usar && *variante ? variante : base);
}

// Each blank-separated decimal token becomes one byte, so "27 48 15" gives the three bytes 27, 48
// and 15.
QByteArray bytesDaSequencia(const QString& sequencia) {
    QByteArray bytes;
    for (const QString& n : sequencia.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        bytes.append(static_cast<char>(n.toInt()));
    return bytes;
}

// The queue and the server of a shared printer ("\\SERVIDOR\FILA").
std::pair<QString, QString> compartilhamento(const QString& porta) {
    // Everything after the first "\\" is split at the next backslash. For example, "\\SRV\FILA"
    // gives the pair ("SRV", "FILA"), with the server first, as abrirDestino binds them.
    const QString resto = porta.mid(porta.indexOf(QStringLiteral("\\\\")) + 2);
    return {resto.section(QLatin1Char('\\'), 0, 0), resto.section(QLatin1Char('\\'), 1, 1)};
}

}  // namespace

// Epson_FX on a thermal printer ignores the table and gets a fixed set. Only its condensed-off
// sequence depends on condensarLinhas.
TSequencias SequenciasDoModelo(TModelo modelo, bool condensarLinhas, bool bematech) {
    if (modelo == TModelo::Epson_FX && bematech)
        return {QStringLiteral("18"),
                QStringLiteral("14"),
                QStringLiteral("27 52"),
                QStringLiteral("27 45 01"),
                QString(),
                QStringLiteral("15"),
                condensarLinhas ? QStringLiteral("27 48 18") : QStringLiteral("18"),
                QString()};
    // The integer value of the enum is the row index, so the table order must follow the enum
    // order.
    const LinhaModelo& m = kModelos[static_cast<int>(modelo)];
    // Needs both the flag and a B column. Cannon_Laser has no B column, so with a thermal printer
    // it still goes through escolhe.
    const bool usaB = bematech && *m.comprimidoLigaB;
    return {QString::fromLatin1(m.normal),
            QString::fromLatin1(m.negrito),
            QString::fromLatin1(m.italico),
            QString::fromLatin1(m.sublinhadoLiga),
            QString::fromLatin1(m.sublinhadoDesliga),
            usaB ? QString::fromLatin1(m.comprimidoLigaB)
                 : escolhe(m.comprimidoLiga, m.comprimidoLigaC, condensarLinhas),
            escolhe(m.comprimidoDesliga, m.comprimidoDesligaC, condensarLinhas),
            QString::fromLatin1(m.inicioPagina)};
}

// Because this returns 0, the status checks in Imprime_Rapido and escolherDestino never stop a
// page.
int TDKPrinter::Status_Impressora() {
    // The parallel-port status of the PC BIOS does not exist here: the port is taken as ready.
    return 0;
}

bool TDKPrinter::Imprime_Rapido(int pagina) {
    // Per-page state (current font, scan position, target flags) starts fresh on each call.
    rapido_ = EstadoRapido{};
    try {
        if (!escolherDestino()) return false;
        // The sequences are reloaded only in these two modes; otherwise sequencias_ keeps what it
        // held before.
        if (CondensarLinhas || Bematech) carregaSequencias();
        // The order matters. The page start goes first, then the base font is recorded and sent,
        // so imprimeLinha switches only for entries in a different font. A thermal printer gets no
        // reset to normal.
        enviaSequencia(sequencias_.inicioPagina);
        rapido_.fonte = FonteRapida;
        if (!Bematech) enviaSequencia(sequencias_.normal);
        aplicaFonte(FonteRapida);
        if (!rapido_.gerenciador && (rapido_.status = Status_Impressora()) != 0)
            throw EPrinterError(
                QStringLiteral("A impressão foi cancelada ou ocorreu algum erro desconhecido."));
        // Pagina may return null. Then no line is printed, but the serial end mark and the eject
        // still go out.
        const TPaginaRelatorio* pg = Pagina(pagina);
        const int ultima = pg ? std::min<int>(pg->maiorLinha, linhasPorPagina_) : 0;
        for (int linha = 1; linha <= ultima; ++linha) imprimeLinha(*pg, linha);
        if (rapido_.serial) Envia_Linha_Serial(kFimPagina, -1);
        // HP_Deskjet always ejects, even without SaltarPagina.
        if (SaltarPagina || modelo_ == TModelo::HP_Deskjet) ejetaPagina();
        // A close that fails here throws and is handled by the catch below like any other failure
        // of the page.
        fecharDestino();
    } catch (const std::exception& e) {
        // The silent close keeps a closing error from replacing the one being reported.
        fecharDestino(true);
        // This gives false only when OnPrinterError is set; otherwise it throws again with a
        // status message.
        return Mensagem_StatusImpressora(TextoDaFalha(e));
    }
    // A page the serial target gave up (after its message) is not a printed page.
    return !rapido_.abortar;
}

// Steps before the first byte: the target chosen from PortaRapida and opened; false ends the
// page (after a message where there is one).
bool TDKPrinter::escolherDestino() {
    if (LerModoCFGIni) IniciarPeloGerenciador = !Impressao_Direta();
    // The port is resolved first, so the checks below see the resolved name.
    portaRapida_ = Resolve_PortaCompartilhada(portaRapida_);
    // A shared printer path never goes through the spooler.
    if (portaRapida_.contains(QStringLiteral("\\\\"))) IniciarPeloGerenciador = false;
    // A four-character name containing COM is a local serial port, for example "COM1". Any name
    // with ':' goes to a remote serial server. Other four-character names, such as "LPT1", fall
    // through unchanged.
    if (portaRapida_.contains(QLatin1Char(':')) || portaRapida_.size() == 4) {
        if (portaRapida_.toUpper().contains(QStringLiteral("COM")) && portaRapida_.size() == 4) {
            IniciarPeloGerenciador = false;
            rapido_.serial = true;
        } else if (portaRapida_.contains(QLatin1Char(':'))) {
            portaCanalDados_ = ZarivovrServidorSerial(this, portaRapida_);
            // A data-channel port of 0 ends the page with no message shown here.
            if (portaCanalDados_ == 0) return false;
            if (!Zarivov_CanalDados(portaRapida_)) {
                Mensagem(0,
                         QStringLiteral("dkprinter - Função ZarivovrServidorSerial falhou para endereço ") +
                             portaRapida_,
                         2, 0);
                return false;
            }
            rapido_.remoto = rapido_.serial = true;
            IniciarPeloGerenciador = false;
        }
    }
    rapido_.gerenciador = IniciarPeloGerenciador;
    if (rapido_.gerenciador) {
        Define_TrabalhoRaw(QString(), portaRapida_,
                           TituloControlador.isEmpty() ? QStringLiteral("Quorvel") : TituloControlador);
        // The raw job is opened only while jobAberto_ is unset, so later pages write into the same
        // job.
        if (!jobAberto_) {
            jobAberto_ = true;
            // A job that cannot be opened is a failure of the page, not bytes sent nowhere.
            if (!Abre_ImpressoraRaw(modelo_ == TModelo::HP_Deskjet ? 1 : 0, PrinterToSetRunTime))
                throw EPrinterError(QStringLiteral("Não foi possível abrir a impressão direta: ") +
                                    Erro_ImpressoraRaw());
        }
        return true;
    }
    // A direct target opens here only after the status check.
    if ((rapido_.status = Status_Impressora()) != 0) return false;
    // Serial targets open nothing here; their bytes go through Envia_Linha_Serial.
    if (!rapido_.serial) abrirDestino();
    return true;
}

// A device opened as a file, or a shared printer of another computer through its CUPS server.
void TDKPrinter::abrirDestino() {
    // A shared printer is reached through a CUPS job on its server rather than as a file.
    if (portaRapida_.contains(QStringLiteral("\\\\"))) {
        const auto [servidor, fila] = compartilhamento(portaRapida_);
        rapido_.compartilhado = std::make_unique<TTrabalhoCUPS>();
        if (!rapido_.compartilhado->Abrir(servidor, fila, TituloControlador))
            throw Exception(QStringLiteral("Não foi possível abrir ") + portaRapida_ + QStringLiteral(": ") +
                            rapido_.compartilhado->Erro());
        return;
    }
    // Pages follow one another in a file, as they do on paper.
    rapido_.arquivo = std::make_unique<QFile>(Dispositivo_Porta(portaRapida_));
    // Append keeps earlier pages in the file, and unbuffered writes go out as each call is made.
    if (!rapido_.arquivo->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        throw Exception(QStringLiteral("Não foi possível abrir ") + rapido_.arquivo->fileName() +
                        QStringLiteral(": ") + rapido_.arquivo->errorString());
}

void TDKPrinter::escreveDestino(const QByteArray& bytes) {
    // The share is checked before the file. With neither open, the bytes are dropped without
    // error.
    if (rapido_.compartilhado) {
        if (!rapido_.compartilhado->Escrever(bytes))
            throw Exception(QStringLiteral("Erro enviando dados para ") + portaRapida_ +
                            QStringLiteral(": ") + rapido_.compartilhado->Erro());
        return;
    }
    if (!rapido_.arquivo) return;
    // A short write or a failed flush is an error, not a partial page.
    if (rapido_.arquivo->write(bytes) != bytes.size() || !rapido_.arquivo->flush())
        throw Exception(QStringLiteral("Erro de E/S gravando em ") + rapido_.arquivo->fileName() +
                        QStringLiteral(": ") + rapido_.arquivo->errorString());
}

void TDKPrinter::fecharDestino(bool silencioso) {
    // Ownership of the share moves out first, so rapido_ no longer holds it even if Fechar throws
    // below.
    std::unique_ptr<TTrabalhoCUPS> compartilhado = std::move(rapido_.compartilhado);
    // Every target is closed whether or not it was opened, so this can follow a failure at any
    // step.
    if (rapido_.arquivo) rapido_.arquivo->close();
    rapido_.arquivo.reset();
    if (serial_->Opened()) serial_->Fechar();
    if (canalDados_->state() != QAbstractSocket::UnconnectedState) canalDados_->abort();
    // Fechar runs whenever a share is open. Its failure throws only when the close is not silent.
    if (compartilhado && !compartilhado->Fechar() && !silencioso)
        throw Exception(QStringLiteral("A impressora ") + portaRapida_ +
                        QStringLiteral(" não aceitou o trabalho: ") + compartilhado->Erro());
}

void TDKPrinter::enviaSequencia(const QString& sequencia) {
    // Serial targets receive no control codes at all, and an empty sequence sends nothing.
    if (rapido_.serial || sequencia.isEmpty()) return;
    // Bytes go one at a time, and each spooler write must report exactly one byte.
    for (char byte : bytesDaSequencia(sequencia)) {
        if (rapido_.gerenciador) {
            if (Escreve_ImpressoraRaw(QByteArray(1, byte)) != 1)
                throw Exception(QStringLiteral("Erro enviando dados à impressora: ") + Erro_ImpressoraRaw());
        } else {
            escreveDestino(QByteArray(1, byte));
        }
    }
}

void TDKPrinter::enviaTexto(const QString& texto, int linha) {
    if (rapido_.serial) {
        // The serial target is the only one that receives the line number.
        Envia_Linha_Serial(texto, linha);
    } else if (rapido_.gerenciador) {
        if (!Escreve_TextoRaw(texto))
            throw Exception(QStringLiteral("Erro enviando dados à impressora: ") + Erro_ImpressoraRaw());
    } else {
        // A device or share receives the text encoded as Windows-1252.
        escreveDestino(Win1252::encode(texto));
    }
}

void TDKPrinter::terminaLinha(const QString& texto) {
    if (rapido_.serial) {
        Envia_Linha_Serial(texto, 0);
    } else if (rapido_.gerenciador) {
        if (!Escreve_LinhaRaw(texto))
            throw Exception(QStringLiteral("Erro enviando dados à impressora: ") + Erro_ImpressoraRaw());
    } else {
        // A direct target gets CR LF after each line.
        escreveDestino(Win1252::encode(texto) + "\r\n");
    }
}

// Only bold and italic are switched on here, with no switch-off. Callers therefore send the normal
// sequence first, except on a thermal printer. Condensing and underline always get either their on
// or their off sequence.
void TDKPrinter::aplicaFonte(TFonte fonte) {
    if (fonte.Tem(TTipoFonte::Negrita)) enviaSequencia(sequencias_.negritoLiga);
    if (fonte.Tem(TTipoFonte::Italica)) enviaSequencia(sequencias_.italicoLiga);
    enviaSequencia(fonte.Tem(TTipoFonte::Comprimido) ? sequencias_.comprimidoLiga
                                                     : sequencias_.comprimidoDesliga);
    enviaSequencia(fonte.Tem(TTipoFonte::Sublinhado) ? sequencias_.sublinhadoLiga
                                                     : sequencias_.sublinhadoDesliga);
}

void TDKPrinter::restauraFonteBase() {
    // Nothing is sent when the base font is already current.
    if (rapido_.fonte == FonteRapida) return;
    rapido_.fonte = FonteRapida;
    enviaSequencia(sequencias_.normal);
    aplicaFonte(FonteRapida);
}

// One line of the page: blanks up to each entry's column, the entry in its font, one blank
// after the last text, the line end.
void TDKPrinter::imprimeLinha(const TPaginaRelatorio& pagina, int linha) {
    // Entries must be ordered by line: the scan stops at the first later line. rapido_.proxima
    // marks where the next line's scan starts.
    const std::vector<TEscritura>& entradas = pagina.entradas;
    QString buffer;
    // a is the 1-based column of the next character to send.
    int a = 1;
    bool teveTexto = false;
    for (std::size_t k = rapido_.proxima; k < entradas.size() && entradas[k].linha <= linha; ++k) {
        const TEscritura& e = entradas[k];
        if (e.linha != linha) continue;
        teveTexto = true;
        rapido_.proxima = k + 1;
        const int n = static_cast<int>(e.texto.size());
        // buffer only ever holds blanks, grown to cover the text end. For example, an entry at
        // column 10 with 5 characters makes 15 blanks, sends columns 1 to 9 as blanks, then the
        // text, and leaves a at 15.
        if (buffer.size() < n + e.coluna) buffer = buffer.leftJustified(n + e.coluna, QLatin1Char(' '));
        for (; a <= e.coluna - 1; ++a) enviaTexto(buffer.mid(a - 1, 1), linha);
        if (rapido_.fonte != e.fonte) {
            rapido_.fonte = e.fonte;
            if (!Bematech) enviaSequencia(sequencias_.normal);
            aplicaFonte(e.fonte);
        }
        enviaTexto(e.texto, linha);
        // Text in normal width, or a report that is condensed throughout, just moves the column on
        // by the text length.
        if (!e.fonte.Tem(TTipoFonte::Comprimido) || FonteRapida.Tem(TTipoFonte::Comprimido)) {
            a += n;
            continue;
        }
        // A condensed entry of a normal report: back over it, then on in normal width over the
        // six tenths of its length that it took.
        for (int i = 0; i < n; ++i) enviaSequencia(kRetrocesso);
        // For example, 10 condensed characters at a = 20 give fim = 26, so seven blanks are sent
        // and a ends at 27.
        const int fim = a + (n * 6) / 10;
        rapido_.fonte = rapido_.fonte.Sem(TTipoFonte::Comprimido);
        enviaSequencia(sequencias_.normal);
        aplicaFonte(rapido_.fonte);
        for (; a <= fim; ++a) enviaTexto(QStringLiteral(" "), linha);
    }
    restauraFonteBase();
    // A line with no entry leaves buffer empty, so only the line end is sent.
    if (!teveTexto) {
        terminaLinha(buffer);
        return;
    }
    // The blanks left in buffer are sent. In the column 10 example this is the single blank at
    // column 15, and then the line ends.
    for (; a <= buffer.size(); ++a) enviaTexto(buffer.mid(a - 1, 1), linha);
    terminaLinha(QString());
}

void TDKPrinter::ejetaPagina() {
    if (rapido_.gerenciador) {
        // On the spooler, Epson gets its own ejection sequence; every other model gets a form feed
        // sent as a line.
        if (modelo_ == TModelo::Epson_FX)
            enviaSequencia(kEjecaoEpson);
        else
            terminaLinha(QStringLiteral("\f"));
    } else if (rapido_.serial) {
        Envia_Linha_Serial(QStringLiteral("\f"), 0);
    } else {
        escreveDestino(QByteArray(1, '\f'));
    }
}

bool TDKPrinter::Mensagem_StatusImpressora(const QString& mensagem) {
    // A set handler takes over the report, and the caller gets false.
    if (OnPrinterError) {
        OnPrinterError(this);
        return false;
    }
    // Statuses 1 to 3 have their own messages. Any other status gets the generic one, with
    // mensagem after two carriage returns.
    switch (rapido_.status) {
        case 1:
            throw EPrinterError(QStringLiteral("A impressora está fora de linha. Verifique."));
        case 2:
            throw EPrinterError(QStringLiteral("A impressora está sem papel. Verifique."));
        case 3:
            throw EPrinterError(QStringLiteral("A impressora está desligada. Verifique."));
        default:
            throw EPrinterError(
                QStringLiteral("Ocorreu algum erro não identificado durante a impressão. Verifique. ") +
                QStringLiteral("\r\r") + mensagem);
    }
}
