// Remote serial printing against the stand-in of the suite's serial print server, listening on
// its control port 6002 at a loopback address of its own.
#include <gtest/gtest.h>

#include "controls/ui/DKPrinter.h"
#include "controls/ui/DKPrinter_Serial.h"
#include "framework/PoliticaCaixas.h"
#include "platform/services/serial/ServidorSerialRemoto.h"
#include "testing/CaixasFixture.h"

using mrqservices::QuadroSerial;
using mrqservices::ServidorSerialRemoto;
using namespace PoliticaCaixas;

namespace {

// Drives printing to a remote serial port from start to end. The fixture starts a server on a free
// loopback address and points the printer at COM3 plus that address. Each test then checks what
// the server recorded (control requests, data frames and the bytes printed per port) together with
// the boxes captured in the fixture's transcript. linhas reduces the recorded frames to their text
// lines so a whole sequence compares in one expectation. limpar resets the server's recordings
// between phases, and TearDown stops the server before the base fixture is torn down.
QStringList linhas(const QList<QuadroSerial>& quadros) {
    QStringList r;
    for (const QuadroSerial& q : quadros) r << q.linha;
    return r;
}

class SerialRemoto : public mrqtest::FixtureCaixas {
protected:
    void SetUp() override {
        FixtureCaixas::SetUp();
        // An empty address means the server could not listen anywhere, and ASSERT stops the test
        // here because every port name below is built from this address.
        endereco_ = servidor_.iniciarEmLoopbackLivre();
        ASSERT_FALSE(endereco_.isEmpty()) << "no loopback address with port 6002 free";
    }
    void TearDown() override {
        servidor_.parar();
        FixtureCaixas::TearDown();
    }
    // A page with A on line 1 and B on line 2, sent to COM3 of the server.
    void imprimirAB(TDKPrinter& p, int paginas = 1) {
        p.LerModoCFGIni = false;
        // The port name is the serial port, a colon, then the server address; the refusal test
        // expects exactly this string inside its error box.
        p.SetPortaRapida(QStringLiteral("COM3:") + endereco_);
        p.FonteRapida = TFonte{TTipoFonte::Sublinhado};
        p.Iniciar();
        for (int i = 0; i < paginas; ++i) {
            // Every page after the first starts with Nova_Pagina, so asking for three pages sends
            // two page breaks, and the frame counts in the refusal test follow from that.
            if (i > 0) p.Nova_Pagina();
            p.Escrever(1, 1, QStringLiteral("A"));
            p.Escrever(1, 2, QStringLiteral("B"));
        }
        p.Imprimir();
    }
    ServidorSerialRemoto servidor_;
    QString endereco_;
};

// Eight frames make up one page of imprimirAB; the refusal test relies on this length when it
// scripts eight accepted answers for page 1.
const QStringList kQuadrosAB = {
    "COM301A", "COM300 ", "COM300", "COM301B", "COM300 ", "COM300", "COM301<END_WRITE_SERIAL>", "COM300\f"};

TEST_F(SerialRemoto, APageGoesAsOneFramePerPieceAfterAskingForTheDataPort) {
    TDKPrinter p;
    imprimirAB(p);
    // One NEEDPORT request precedes all the frames of the page.
    EXPECT_EQ(servidor_.pedidosControle(), QStringList{"NEEDPORT"});
    EXPECT_EQ(linhas(servidor_.quadros()), kQuadrosAB);
    // The server joins the frame payloads for COM3 in order: A and B each follow a line start and
    // are followed by a space, and the page ends with a form feed.
    EXPECT_EQ(servidor_.impresso(QStringLiteral("COM3")), QByteArray("\n\rA \n\rB \n\r\f"));
    // No box was shown, so the print went through without any message.
    EXPECT_TRUE(Transcricao().isEmpty());
    EXPECT_FALSE(p.IniciarPeloGerenciador);

    // Accents travel in Windows-1252; a page without ejection ends with the end marker.
    servidor_.limpar();
    // With SaltarPagina off, the form-feed frame is not sent and the end marker is the last frame,
    // which gives six frames instead of eight.
    p.SaltarPagina = false;
    p.Iniciar();
    p.Escrever(3, 1, QStringLiteral("Pão"));
    p.Imprimir();
    EXPECT_EQ(linhas(servidor_.quadros()), (QStringList{"COM301 ", "COM300 ", "COM300Pão", "COM300 ",
                                                        "COM300", "COM301<END_WRITE_SERIAL>"}));
    // Column 3 shows as two leading spaces, and ã arrives as the single byte 0xE3 although the
    // frame line holds it as Unicode text.
    EXPECT_EQ(servidor_.impresso(QStringLiteral("COM3")), QByteArray("\n\r  P\xe3o \n\r"));
}

TEST_F(SerialRemoto, ARefusedFrameIsReportedOnceAndStopsThePrinting) {
    TDKPrinter p;
    p.Copias = 2;
    // Answers are used one per frame in order: eight empty ones accept page 1, the ninth accepts
    // page 2's first frame and the tenth refuses, which gives the 10 frames counted below.
    for (int i = 0; i < 8; ++i) servidor_.responderQuadro(QString());  // page 1 is accepted
    servidor_.responderQuadro(QString());                              // page 2: its first frame
    servidor_.responderQuadro(QStringLiteral("PORTA COM3 OCUPADA"));
    // Only one answer is queued even though three pages and two copies are asked for; the single
    // box in the transcript shows that nothing after the refusal raised another.
    Enfileirar(Resposta::Valor(QString()));
    imprimirAB(p, 3);
    ASSERT_EQ(Transcricao().size(), 1);
    EXPECT_EQ(Transcricao()[0].caixa.texto,
              QStringLiteral("Erro enviando dados para serial via servidor.\rCOM3:") + endereco_ +
                  QStringLiteral("\rPORTA COM3 OCUPADA"));
    EXPECT_EQ(servidor_.quadros().size(), 10) << "page 1, then page 2 up to the refusal; no page 3, no copy";
    EXPECT_EQ(servidor_.pedidosControle().size(), 2) << "one control exchange per page";
}

TEST_F(SerialRemoto, AServerThatCannotTellItsDataPortEndsThePageWithItsMessage) {
    struct Caso {
        const char* nome;
        std::function<void(ServidorSerialRemoto&)> preparar;
        QString fimMensagem;
    };
    // Each case makes the control exchange fail in its own way; the two box texts share their
    // start and end with that failure's message.
    const Caso casos[] = {
        {"answer not a number", [](ServidorSerialRemoto& s) { s.responderControle(QStringLiteral("ABC")); },
         QStringLiteral("'ABC' não é um número inteiro válido")},
        {"no answer", [](ServidorSerialRemoto& s) { s.calarControle(); },
         QStringLiteral("Conexão encerrada pelo servidor")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Recordings and the transcript are cleared for each case, so the counts below refer to
        // that case alone.
        servidor_.limpar();
        LimparTranscricao();
        c.preparar(servidor_);
        TDKPrinter p;
        bool falhou = false;
        // OnPrinterError only flips a flag here, and the last check of the loop requires that it
        // was never called.
        p.OnPrinterError = [&](TDKPrinter*) { falhou = true; };
        Enfileirar(Resposta::Valor(QString()));
        imprimirAB(p, 2);
        ASSERT_EQ(Transcricao().size(), 1);
        EXPECT_EQ(Transcricao()[0].caixa.texto, QStringLiteral("Erro Zarivovndo Com o Servidor Serial: ") +
                                                    endereco_ + QLatin1Char(' ') + c.fimMensagem);
        // No data frames at all: the page stops before sending anything when the data port is not
        // learned.
        EXPECT_TRUE(servidor_.quadros().isEmpty());
        EXPECT_EQ(servidor_.pedidosControle().size(), 1) << "the first page failed: no second page";
        EXPECT_FALSE(falhou) << "a page ended by the exchange is not a printer error";
    }
    // Nobody listening at all.
    servidor_.parar();
    LimparTranscricao();
    Enfileirar(Resposta::Valor(QString()));
    TDKPrinter p;
    // With the server stopped, ZarivovrServidorSerial returns 0 and shows one box; only the start
    // of its text is checked, since the rest comes from the failed connection.
    EXPECT_EQ(ZarivovrServidorSerial(&p, QStringLiteral("COM1:") + endereco_), 0);
    ASSERT_EQ(Transcricao().size(), 1);
    EXPECT_TRUE(Transcricao()[0].caixa.texto.startsWith(
        QStringLiteral("Erro Zarivovndo Com o Servidor Serial: ") + endereco_ + QLatin1Char(' ')));
}

}  // namespace
