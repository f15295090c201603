// The serial writer against a pseudo-terminal pair: the module writes on the terminal's side
// (COM3 of "sistema.ini") and the test reads back on the master side what a serial printer would
// receive; a missing device gives the messages of the engine.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "controls/tests/RelatorioTeste.h"
#include "controls/ui/DKPrinter.h"
#include "controls/ui/dk_serial.h"
#include "framework/IniFile.h"
#include "framework/PoliticaCaixas.h"
#include "testing/CaixasFixture.h"

using namespace PoliticaCaixas;

namespace {

class Serial : public mrqtest::FixtureCaixas {
protected:
    // Opens a pseudo-terminal pair and writes the terminal-side device name as COM3 in the
    // "Portas" section of "sistema.ini". COM4 is pointed at a path that does not exist, for the
    // error tests.
    void SetUp() override {
        FixtureCaixas::SetUp();
        char nome[256] = {};
        // openpty writes the terminal-side path into nome; the master descriptor is the side the
        // test reads and writes as the printer.
        ASSERT_EQ(openpty(&mestre_, &escravo_, nome, nullptr, nullptr), 0);
        terminal_ = QString::fromLocal8Bit(nome);
        portas().WriteString(QStringLiteral("Portas"), QStringLiteral("COM3"), terminal_);
        portas().WriteString(QStringLiteral("Portas"), QStringLiteral("COM4"),
                             QDir(pasta.path()).filePath(QStringLiteral("nao-existe")));
    }
    // Only descriptors that were opened are closed; both start at -1.
    void TearDown() override {
        if (mestre_ >= 0) ::close(mestre_);
        if (escravo_ >= 0) ::close(escravo_);
        FixtureCaixas::TearDown();
    }
    // Each call builds a new TIniFile over the fixture's "sistema.ini".
    TIniFile portas() const { return TIniFile(QDir(pasta.path()).filePath(QStringLiteral("sistema.ini"))); }
    // What reached the printer's side, waiting a moment for the last bytes.
    QByteArray lido() const {
        QByteArray r;
        pollfd p{mestre_, POLLIN, 0};
        char buf[4096];
        // Reading continues while data arrives within 200 ms. It stops on a timeout, end of file
        // or a read error, so the function returns after 200 ms of silence.
        while (::poll(&p, 1, 200) > 0) {
            const ssize_t n = ::read(mestre_, buf, sizeof buf);
            if (n <= 0) break;
            r.append(buf, n);
        }
        return r;
    }
    int mestre_ = -1;
    int escravo_ = -1;
    QString terminal_;
};

TEST_F(Serial, WritesAndReadsBackThroughAPseudoTerminal) {
    TDK_Serial s;
    // A fresh writer defaults to COM2, closed, with an empty input queue. After COM3 is selected,
    // the text arrives encoded as Windows-1252.
    EXPECT_EQ(s.Port(), TComPort::cpSerCOM2);
    EXPECT_FALSE(s.Opened());
    EXPECT_EQ(s.InCount(), 0);
    s.SetPort(TComPort::cpSerCOM3);
    ASSERT_TRUE(s.Abrir());
    EXPECT_TRUE(s.Escrever(QStringLiteral("Olá, balcão")));
    EXPECT_EQ(lido(), Win1252::encode(QStringLiteral("Olá, balcão")));
    // Bytes the printer sends back wait in the input queue.
    ASSERT_EQ(::write(mestre_, "OK\r", 3), 3);
    QElapsedTimer t;
    t.start();
    while (s.InCount() < 3 && t.elapsed() < 2000) QCoreApplication::processEvents();
    EXPECT_EQ(s.InCount(), 3);

    // Speed and flow control reach the line and reopen the port.
    s.SetBaud(19200);
    s.SetHandshaking(THandshake::hsHardware);
    EXPECT_TRUE(s.Opened());
    termios modo{};
    ASSERT_EQ(tcgetattr(escravo_, &modo), 0);
    EXPECT_EQ(cfgetospeed(&modo), static_cast<speed_t>(B19200));
    EXPECT_TRUE(modo.c_cflag & CRTSCTS);
    EXPECT_EQ(modo.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_FALSE(modo.c_cflag & PARENB);
    EXPECT_FALSE(modo.c_cflag & CSTOPB);
    s.Fechar();
    EXPECT_FALSE(s.Opened());
    EXPECT_TRUE(s.Escrever(QStringLiteral("reaberta"))) << "writing opens a closed port";
    EXPECT_EQ(lido(), QByteArray("reaberta"));
}

TEST_F(Serial, ALineAfterMoreThanFiveBytesWaitsForTheSlowPrinter) {
    TDK_Serial s;
    s.SetPort(TComPort::cpSerCOM3);
    QElapsedTimer t;
    t.start();
    // The port is never opened explicitly; each Escrever opens it. The first four bytes need no
    // wait. The second write reaches eight bytes with a line break, so it takes 300 ms. The third
    // starts a fresh count and returns quickly.
    EXPECT_TRUE(s.Escrever(QStringLiteral("\n\rAB")));
    EXPECT_LT(t.elapsed(), 250) << "four bytes: no wait";
    EXPECT_TRUE(s.Escrever(QStringLiteral("\n\rCD")));
    EXPECT_GE(t.elapsed(), 290) << "eight bytes with a line break: 300 ms";
    t.restart();
    EXPECT_TRUE(s.Escrever(QStringLiteral("\n\rEF")));
    EXPECT_LT(t.elapsed(), 250) << "the count starts again after the wait";
    EXPECT_EQ(lido(), QByteArray("\n\rAB\n\rCD\n\rEF"));
}

TEST_F(Serial, AReportPageGoesToTheSerialPrinterWithoutControlCodes) {
    TDKPrinter p;
    // With LerModoCFGIni off, the port and font set here are used. The bold font adds no control
    // codes to the expected bytes, and each written cell is followed by a blank.
    p.LerModoCFGIni = false;
    p.SetPortaRapida(QStringLiteral("COM3"));
    p.FonteRapida = TFonte{TTipoFonte::Negrita};
    p.Iniciar();
    p.Escrever(1, 1, QStringLiteral("A"));
    p.Escrever(1, 2, QStringLiteral("B"));
    p.Escrever(1, 4, QStringLiteral("Ç"));  // after a line without text
    p.Imprimir();
    EXPECT_EQ(p.Serial().Port(), TComPort::cpSerCOM3);
    EXPECT_FALSE(p.IniciarPeloGerenciador);
    EXPECT_FALSE(p.Serial().Opened()) << "the port is closed at the end of the page";
    // A line feed and a carriage return before each new line, none for the empty line 3, the end
    // marker as one more line break, then the form feed.
    EXPECT_EQ(lido(), QByteArray("\n\rA \n\rB \n\r\xc7 \n\r\f"));
    // An empty transcript means no message box was shown for the page.
    EXPECT_TRUE(Transcricao().isEmpty());
}

TEST_F(Serial, AMissingDeviceGivesTheEnginesMessages) {
    TDK_Serial s;
    s.SetPort(TComPort::cpSerCOM4);
    QStringList erros;
    // Each failure calls OnError with the writer as sender. Both Abrir and Escrever fail on the
    // missing device, so the same message, with its trailing blank, is reported twice.
    s.OnError = [&](QObject* sender, const QString& msg) {
        EXPECT_EQ(sender, &s);
        erros << msg;
    };
    EXPECT_FALSE(s.Abrir());
    EXPECT_FALSE(s.Escrever(QStringLiteral("x")));
    EXPECT_EQ(erros, (QStringList{"Erro Abrindo COM4 ", "Erro Abrindo COM4 "}));

    TDKPrinter p;
    p.LerModoCFGIni = false;
    // Lower-case "com4" still selects COM4. With two copies and two pages, only one message box,
    // titled "Erro", is shown; the queued empty answer dismisses it.
    p.SetPortaRapida(QStringLiteral("com4"));
    p.Copias = 2;
    p.Iniciar();
    p.Escrever(1, 1, QStringLiteral("A"));
    p.Escrever(1, 2, QStringLiteral("B"));
    p.Nova_Pagina();
    p.Escrever(1, 1, QStringLiteral("C"));
    Enfileirar(Resposta::Valor(QString()));
    p.Imprimir();
    EXPECT_EQ(p.Serial().Port(), TComPort::cpSerCOM4) << "the port text selects the port";
    ASSERT_EQ(Transcricao().size(), 1) << "one message, then nothing more is sent";
    EXPECT_EQ(Transcricao()[0].caixa.texto, QStringLiteral("Houve erro abrindo Porta de Comunicação."));
    EXPECT_EQ(Transcricao()[0].caixa.titulo, QStringLiteral("Erro"));
}

TEST_F(Serial, ParallelPortsAreDeviceFiles) {
    const QString lpt = QDir(pasta.path()).filePath(QStringLiteral("lp0"));
    relteste::gravarArquivo(lpt, QByteArray());
    // LPT1 is mapped to an ordinary file. Fechar comes before the read, and the two writes appear
    // one after the other.
    portas().WriteString(QStringLiteral("Portas"), QStringLiteral("LPT1"), lpt);
    TDK_Serial s;
    s.SetPort(TComPort::cpSerLPT1);
    EXPECT_TRUE(s.Escrever(QStringLiteral("um ")));
    EXPECT_TRUE(s.Escrever(QStringLiteral("dois")));
    s.Fechar();
    EXPECT_EQ(relteste::lerArquivo(lpt), QByteArray("um dois"));
    // Ports missing from the ini map to default devices: COM2 becomes /dev/ttyS1 and lpt3, in any
    // case, becomes /dev/lp2. An absolute path is returned as given.
    EXPECT_EQ(Dispositivo_Porta(QStringLiteral("COM2")), QStringLiteral("/dev/ttyS1"));
    EXPECT_EQ(Dispositivo_Porta(QStringLiteral("lpt3")), QStringLiteral("/dev/lp2"));
    EXPECT_EQ(Dispositivo_Porta(QStringLiteral("/dev/usb/lp0")), QStringLiteral("/dev/usb/lp0"));
}

TEST_F(Serial, EndOfResponseIsReadAsCharacterCodes) {
    struct Caso {
        const char* texto;
        QString interpretado;
    };
    // EndOfResponse keeps the text exactly as set. The interpreted form turns "#13#10" into "\r\n"
    // and "OK#13" into "OK\r", but leaves "#1x", "FIM" and a trailing lone "#" unchanged.
    const Caso casos[] = {{"#13#10", QStringLiteral("\r\n")},
                          {"OK#13", QStringLiteral("OK\r")},
                          {"#1x", QStringLiteral("#1x")},
                          {"FIM", QStringLiteral("FIM")},
                          {"A#", QStringLiteral("A#")}};
    TDK_Serial s;
    for (const Caso& c : casos) {
        s.SetEndOfResponse(QString::fromLatin1(c.texto));
        EXPECT_EQ(s.EndOfResponse(), QString::fromLatin1(c.texto));
        EXPECT_EQ(s.FimRespostaInterpretado(), c.interpretado) << c.texto;
    }
}

}  // namespace
