/*
 * Opens the port chosen by TDK_Serial, finds its device file, and writes text to it as
 * Windows-1252 bytes. Abrir closes whatever was open, then opens COM1 to COM5 as a QSerialPort
 * with the stored speed and flow control, or LPT1 to LPT3 as a file opened for appending. In both
 * cases dispositivo_ owns the device, and serial_ points at it only when it is a serial port.
 * Escrever opens the port on demand, paces text that ends lines, writes it, and for a serial port
 * waits until the bytes have left. The setters reopen the port only when it is already open.
 */
#include "controls/ui/dk_serial.h"

#include <sys/ioctl.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTimer>

#include "framework/IniFile.h"
#include "platform/codec/Win1252.h"
#include "platform/host/dk_cmyf.h"

namespace {

// A text holding a line feed and a carriage return waits this long after more than five bytes,
// so that a slow serial printer keeps up.
constexpr int kPausaLinhaMs = 300;
constexpr int kBytesAntesPausa = 5;

}  // namespace

// A [Portas] entry wins as it stands. Otherwise the trimmed name is matched without case, so
// "com3" gives /dev/ttyS2 and "LPT1" gives /dev/lp0. "COM0", a bare "COM" or a path fail the
// pattern and come back untouched and untrimmed.
QString Dispositivo_Porta(const QString& porta) {
    const TIniFile ini(QDir(Host_PastaPrograma()).filePath(QStringLiteral("sistema.ini")));
    const QString configurado = ini.ReadString(QStringLiteral("Portas"), porta, QString());
    if (!configurado.isEmpty()) return configurado;
    static const QRegularExpression nome(QStringLiteral("^(COM|LPT)([1-9][0-9]*)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = nome.match(porta.trimmed());
    if (!m.hasMatch()) return porta;
    const int indice = m.captured(2).toInt() - 1;
    return (m.captured(1).toUpper() == QLatin1String("COM") ? QStringLiteral("/dev/ttyS")
                                                            : QStringLiteral("/dev/lp")) +
           QString::number(indice);
}

TDK_Serial::TDK_Serial(QObject* owner) : QObject(owner) {}

TDK_Serial::~TDK_Serial() {
    Fechar();
}

// The array follows the enum order, so cpSerCOM1 (0) gives "COM1" and cpSerLPT3 (7) gives "LPT3".
QString TDK_Serial::NomePorta(TComPort porta) {
    static const char* const nomes[] = {"COM1", "COM2", "COM3", "COM4", "COM5", "LPT1", "LPT2", "LPT3"};
    return QString::fromLatin1(nomes[static_cast<int>(porta)]);
}

void TDK_Serial::SetBaud(int baud) {
    baud_ = baud;
    reabrir();
}

void TDK_Serial::SetHandshaking(THandshake h) {
    handshake_ = h;
    reabrir();
}

void TDK_Serial::SetPort(TComPort porta) {
    porta_ = porta;
    reabrir();
}

void TDK_Serial::reabrir() {
    if (Opened()) Abrir();
}

void TDK_Serial::SetEndOfResponse(const QString& texto) {
    fimResposta_ = texto;
    // Example: "OK#13#10" becomes "OK" followed by the characters 13 and 10. A code outside 0 to
    // 65535, or an empty code as in "OK#" or "OK#13#", keeps the whole text unconverted.
    const qsizetype cerquilha = texto.indexOf(QLatin1Char('#'));
    if (cerquilha < 0) {
        fimRespostaInterpretado_ = texto;
        return;
    }
    QString r = texto.left(cerquilha);
    for (const QString& codigo : texto.mid(cerquilha + 1).split(QLatin1Char('#'))) {
        bool ok = false;
        const int c = codigo.toInt(&ok, 10);
        if (!ok || c < 0 || c > 0xFFFF) {
            fimRespostaInterpretado_ = texto;
            return;
        }
        r += QChar(c);
    }
    fimRespostaInterpretado_ = r;
}

bool TDK_Serial::Opened() const {
    return dispositivo_ && dispositivo_->isOpen();
}

int TDK_Serial::InCount() const {
    if (!Opened()) return 0;
    // For a serial port, FIONREAD gives the bytes still held by the driver, and these are added to
    // the bytes Qt has already buffered. A failed ioctl counts as 0.
    if (!serial_) return static_cast<int>(dispositivo_->bytesAvailable());
    int n = 0;
    if (ioctl(static_cast<int>(serial_->handle()), FIONREAD, &n) != 0) n = 0;
    return n + static_cast<int>(serial_->bytesAvailable());
}

bool TDK_Serial::Abrir() {
    erro_.clear();
    Fechar();
    const QString nome = NomePorta(porta_);
    const QString caminho = Dispositivo_Porta(nome);
    if (porta_ <= TComPort::cpSerCOM5) {
        auto porta = std::make_unique<QSerialPort>();
        porta->setPortName(caminho);
        if (porta->open(QIODevice::ReadWrite)) {
            porta->setBaudRate(baud_);
            porta->setDataBits(QSerialPort::Data8);
            porta->setParity(QSerialPort::NoParity);
            porta->setStopBits(QSerialPort::OneStop);
            porta->setFlowControl(handshake_ == THandshake::hsHardware ? QSerialPort::HardwareControl
                                                                       : QSerialPort::NoFlowControl);
            // The pointer is taken before the move, so serial_ refers to the object that
            // dispositivo_ now owns.
            serial_ = porta.get();
            dispositivo_ = std::move(porta);
        } else {
            erro_ = porta->errorString();
        }
    } else if (QFileInfo::exists(caminho)) {
        auto arquivo = std::make_unique<QFile>(caminho);
        if (arquivo->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            dispositivo_ = std::move(arquivo);
        else
            erro_ = arquivo->errorString();
    } else {
        erro_ = QStringLiteral("dispositivo inexistente");
    }
    if (!Opened() && OnError) OnError(this, QStringLiteral("Erro Abrindo ") + nome + QLatin1Char(' '));
    return Opened();
}

void TDK_Serial::Fechar() {
    if (dispositivo_) dispositivo_->close();
    dispositivo_.reset();
    serial_ = nullptr;
}

bool TDK_Serial::Escrever(const QString& texto) {
    if (!Opened()) Abrir();
    contagem_ += static_cast<int>(texto.size());
    // The pause runs before the write, even when the port did not open. Example: with 3 characters
    // counted, "AB\n\r" brings the count to 7, which is above 5, so the call waits 300 ms and the
    // count restarts at 0.
    if (texto.contains(QStringLiteral("\n\r")) && contagem_ > kBytesAntesPausa) {
        Espera(kPausaLinhaMs);
        contagem_ = 0;
    }
    if (!Opened()) return false;
    const QByteArray bytes = Win1252::encode(texto);
    if (dispositivo_->write(bytes) != bytes.size()) return false;
    if (!serial_) return true;
    // Each wait is bounded by ResponseTime milliseconds. A port that stalls longer makes the call
    // return false with bytes still queued.
    while (serial_->bytesToWrite() > 0)
        if (!serial_->waitForBytesWritten(static_cast<int>(ResponseTime))) return false;
    return true;
}

void TDK_Serial::Espera(int milissegundos) {
    QEventLoop laco;
    QTimer::singleShot(milissegundos, &laco, &QEventLoop::quit);
    laco.exec();
}
