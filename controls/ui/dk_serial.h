#pragma once
// Writes text to a serial or parallel port of this computer. The ports keep their Windows names
// (COM1 to COM5, LPT1 to LPT3); "sistema.ini" [Portas] gives the device of each
// ("COM1=/dev/ttyUSB0"), else COMn is /dev/ttyS(n-1) and LPTn /dev/lp(n-1). A serial port runs
// at `Baud`, 8 data bits, no parity, one stop bit, with or without RTS/CTS flow control.

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QIODevice;
class QSerialPort;

enum class THandshake : std::uint8_t { hsNone, hsHardware };
enum class TComPort : std::uint8_t {
    cpSerCOM1,
    cpSerCOM2,
    cpSerCOM3,
    cpSerCOM4,
    cpSerCOM5,
    cpSerLPT1,
    cpSerLPT2,
    cpSerLPT3
};

class TDK_Serial : public QObject {
    Q_OBJECT
public:
    explicit TDK_Serial(QObject* owner = nullptr);
    ~TDK_Serial() override;

    bool AllowEvents = false;
    int Baud() const { return baud_; }
    // Changing the speed, the flow control or the port reopens an open port.
    void SetBaud(int baud);
    const QString& EndOfResponse() const { return fimResposta_; }
    // Characters before the first "#" as they stand, then decimal codes each after a "#"
    // ("OK#13#10"); a code that is not a number leaves the text as it is.
    void SetEndOfResponse(const QString& texto);
    const QString& FimRespostaInterpretado() const { return fimRespostaInterpretado_; }
    THandshake Handshaking() const { return handshake_; }
    void SetHandshaking(THandshake h);
    // Bytes waiting to be read; 0 when closed.
    int InCount() const;
    bool InUse() const { return false; }
    unsigned ResponseTime = 1000;
    std::function<void(QObject* sender)> OnTimeout;
    std::function<void(QObject* sender, const QString& mensagem)> OnError;
    bool Opened() const;
    TComPort Port() const { return porta_; }
    void SetPort(TComPort porta);
    bool TimedOut() const { return false; }
    QString Versao() const { return QStringLiteral("1.0.4.1"); }
    QString Autor() const { return QStringLiteral("Equipe de Impressão do Sistema"); }

    bool Abrir();
    void Fechar();
    // Windows-1252 bytes of the text; false when the port cannot be opened or takes less.
    bool Escrever(const QString& texto);
    // Waits while the application goes on handling its events.
    void Espera(int milissegundos);

    // "COM1" ... "LPT3".
    static QString NomePorta(TComPort porta);

private:
    void reabrir();

    int baud_ = 9600;
    QString fimResposta_;
    QString fimRespostaInterpretado_;
    THandshake handshake_ = THandshake::hsNone;
    TComPort porta_ = TComPort::cpSerCOM2;
    std::unique_ptr<QIODevice> dispositivo_;
    QSerialPort* serial_ = nullptr;  // the device when it is a serial port
    int contagem_ = 0;
    QString erro_;
};

// The device file of a Windows port name ("COM3", "LPT1") by "sistema.ini" [Portas] or the
// usual Linux names; any other text is taken as the path it is.
QString Dispositivo_Porta(const QString& porta);
