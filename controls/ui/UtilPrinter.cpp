/*
 * Sends raw bytes to a CUPS queue and keeps the program's one raw print job. TTrabalhoCUPS wraps a
 * single job: Abrir creates it and starts a raw document, Escrever streams data, Fechar finishes
 * it, and cancelar tears down whatever is open. The free functions drive one static job through
 * states 0 to 3 (closed, queue checked, job open, ready for data). They take the queue from
 * Define_TrabalhoRaw, a runtime printer setting or the system default. Settings come from
 * sistema.ini in the program folder, and missing keys are written back with their defaults.
 */
#include "controls/ui/UtilPrinter.h"

#include <cups/cups.h>

#include <QDir>

#include "controls/ui/DKPrinter.h"
#include "controls/ui/ImpressorasSistema.h"
#include "framework/IniFile.h"
#include "framework/UtilDLL_Chaves.h"
#include "platform/codec/Win1252.h"
#include "platform/host/dk_cmyf.h"

// ---- one raw job ------------------------------------------------------------------------------

TTrabalhoCUPS::~TTrabalhoCUPS() {
    cancelar();
}

bool TTrabalhoCUPS::Abrir(const QString& servidor, const QString& fila, const QString& titulo) {
    cancelar();
    erro_.clear();
    fila_ = fila.toUtf8();
    // An empty servidor leaves http_ null, which the CUPS calls take as the default connection; a
    // connection opened here is owned and closed by cancelar.
    if (!servidor.isEmpty()) {
        http_ = httpConnect2(servidor.toUtf8().constData(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(),
                             1, 30000, nullptr);
        conexaoPropria_ = http_ != nullptr;
        if (!http_) {
            erro_ = QStringLiteral("servidor ") + servidor + QStringLiteral(" não responde");
            return false;
        }
    }
    const QByteArray nome = titulo.toUtf8();
    job_ = cupsCreateJob(http_, fila_.constData(), nome.constData(), 0, nullptr);
    // A job number of 0 or less means creation failed; the document must answer
    // HTTP_STATUS_CONTINUE before any data is written.
    if (job_ <= 0 || cupsStartDocument(http_, fila_.constData(), job_, nome.constData(), CUPS_FORMAT_RAW,
                                       1) != HTTP_STATUS_CONTINUE) {
        erro_ = QString::fromUtf8(cupsLastErrorString());
        cancelar();
        return false;
    }
    return true;
}

bool TTrabalhoCUPS::Escrever(const QByteArray& dados) {
    if (job_ <= 0) return false;
    // Fails when no job is open; empty data succeeds without calling CUPS.
    if (dados.isEmpty()) return true;
    if (cupsWriteRequestData(http_, dados.constData(), static_cast<size_t>(dados.size())) ==
        HTTP_STATUS_CONTINUE)
        return true;
    erro_ = QString::fromUtf8(cupsLastErrorString());
    return false;
}

bool TTrabalhoCUPS::Fechar() {
    if (job_ <= 0) return false;
    const bool ok = cupsFinishDocument(http_, fila_.constData()) == IPP_STATUS_OK;
    if (!ok) erro_ = QString::fromUtf8(cupsLastErrorString());
    // Zeroed before cancelar, so a finished job is not cancelled and only an owned connection gets
    // closed.
    job_ = 0;
    cancelar();
    return ok;
}

// With nothing open it only resets the fields, so Abrir and the destructor call it
// unconditionally.
void TTrabalhoCUPS::cancelar() {
    if (job_ > 0) {
        // A job left open would wait on the server for ever.
        cupsFinishDocument(http_, fila_.constData());
        cupsCancelJob2(http_, fila_.constData(), job_, 0);
        job_ = 0;
    }
    if (conexaoPropria_ && http_) httpClose(http_);
    http_ = nullptr;
    conexaoPropria_ = false;
}

// ---- "sistema.ini" ----------------------------------------------------------------------------

namespace {

const QString kSecao = QStringLiteral("Configuracao_Sistema");

TIniFile sistemaIni() {
    return TIniFile(QDir(Host_PastaPrograma()).filePath(QStringLiteral("sistema.ini")));
}

// The value of the key, written back with the default when missing or empty.
QString lerComPadrao(const QString& chave, const QString& padrao) {
    TIniFile ini = sistemaIni();
    const QString valor = ini.ReadString(kSecao, chave, QString());
    // An empty value counts as missing, e.g. "Porta_Local=" gets LPT1 written back and returned.
    if (!valor.isEmpty()) return valor;
    ini.WriteString(kSecao, chave, padrao);
    return padrao;
}

}  // namespace

bool Impressao_Direta() {
    // Only the exact upper-case value SIM turns direct printing on.
    return lerComPadrao(QStringLiteral("Impressao_Direta_Rel"), QStringLiteral("NAO")) ==
           QLatin1String("SIM");
}

QString Get_PortaLocal() {
    return lerComPadrao(QStringLiteral("Porta_Local"), QStringLiteral("LPT1"));
}

QString Resolve_PortaCompartilhada(const QString& porta) {
    const qsizetype inicio = porta.indexOf(QStringLiteral("\\\\"));
    if (inicio < 0) return porta;
    // For "\\HOST\fila" the server is the text after the double backslash up to the next
    // backslash; when it matches this computer's name, case ignored, the local port replaces the
    // share. Text without a double backslash comes back unchanged.
    const QString servidor = porta.mid(inicio + 2).section(QLatin1Char('\\'), 0, 0);
    if (servidor.toUpper() == Nome_Computador().toUpper()) return Get_PortaLocal();
    return porta;
}

// ---- the raw job of the process ---------------------------------------------------------------

namespace {

struct EstadoRaw {
    QString impressora;
    QString saida;
    QString titulo;
    // 0 closed, 1 queue checked, 2 job open, 3 ready for data.
    int estado = 0;
    // 1 ends lines with LF then CR; any other value with LF alone.
    int modoLinha = 0;
    TTrabalhoCUPS trabalho;
    QString erro;
};

EstadoRaw& raw() {
    static EstadoRaw e;
    return e;
}

// A queue that takes raw jobs: any queue of the desk but the PDF printer.
bool filaExiste(const QString& nome) {
    return !nome.isEmpty() && !ImpressorasSistema::EhPDF(nome) &&
           ImpressorasSistema::Catalogo().Impressoras().contains(nome);
}

}  // namespace

void Define_TrabalhoRaw(const QString& impressora, const QString& saida, const QString& titulo) {
    raw().impressora = impressora;
    raw().saida = saida;
    raw().titulo = titulo;
}

bool Abre_ImpressoraRaw(int modoLinha, const QString& ajusteImpressora) {
    EstadoRaw& e = raw();
    e.modoLinha = modoLinha;
    e.erro.clear();
    // A setting longer than five characters after trimming may replace printer and output, but
    // only when setPrinterRunTime accepts it.
    if (ajusteImpressora.trimmed().size() > 5) {
        QString dispositivo, porta;
        if (setPrinterRunTime(ajusteImpressora, dispositivo, porta)) {
            e.impressora = dispositivo;
            e.saida = porta;
        }
    }
    // Each step runs only from the state the previous one leaves, so a call after a failure
    // retries from where it stopped, and a call already at 3 just returns true without a new job.
    if (e.estado == 0) {
        // With no printer named, the default queue is taken.
        if (e.impressora.isEmpty()) Le_ImpressoraPadrao();
        if (filaExiste(e.impressora))
            e.estado = 1;
        else
            e.erro = QStringLiteral("a impressora \"") + e.impressora +
                     QStringLiteral("\" não aceita impressão direta");
    }
    if (e.estado == 1) {
        if (e.trabalho.Abrir(QString(), e.impressora, e.titulo))
            e.estado = 2;
        else
            e.erro = e.trabalho.Erro();
    }
    // A raw stream has no pages of its own: the page starts with the document.
    if (e.estado == 2) e.estado = 3;
    return e.estado == 3;
}

bool Fecha_ImpressoraRaw() {
    EstadoRaw& e = raw();
    bool ok = true;
    // Steps down through each state, so any starting state ends at 0; only a failed finish makes
    // the result false.
    if (e.estado == 3) e.estado = 2;
    if (e.estado == 2) {
        ok = e.trabalho.Fechar();
        if (!ok) e.erro = e.trabalho.Erro();
        e.estado = 1;
    }
    if (e.estado == 1) e.estado = 0;
    return ok && e.estado == 0;
}

int Escreve_ImpressoraRaw(const QByteArray& dados) {
    EstadoRaw& e = raw();
    // Returns the byte count written, or 0 when not in state 3 or when the write fails.
    if (e.estado != 3) return 0;
    if (!e.trabalho.Escrever(dados)) {
        e.erro = e.trabalho.Erro();
        return 0;
    }
    return static_cast<int>(dados.size());
}

bool Escreve_TextoRaw(const QString& texto) {
    const QByteArray bytes = Win1252::encode(texto);
    // True only when every encoded byte was written.
    return Escreve_ImpressoraRaw(bytes) == bytes.size();
}

bool Escreve_LinhaRaw(const QString& texto) {
    return Escreve_TextoRaw(texto + (raw().modoLinha == 1 ? QStringLiteral("\n\r") : QStringLiteral("\n")));
}

int Estado_ImpressoraRaw() {
    return raw().estado;
}

QString Impressora_Raw() {
    return raw().impressora;
}

QString Erro_ImpressoraRaw() {
    return raw().erro;
}

bool Le_ImpressoraPadrao() {
    // The first name of the comma list that the catalogue gives as default.
    raw().impressora = Primeiro_Item_Virgula(ImpressorasSistema::Catalogo().Padrao());
    return !raw().impressora.isEmpty();
}

QString Primeiro_Item_Virgula(const QString& texto) {
    // e.g. "  HP1, HP2" gives "HP1": leading spaces are dropped, trailing ones stay, and empty
    // text gives "".
    QString r = texto.section(QLatin1Char(','), 0, 0);
    qsizetype i = 0;
    while (i < r.size() && r.at(i).isSpace()) ++i;
    return r.mid(i);
}
