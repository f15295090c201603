// Serial output of fast mode: pieces of a page to a serial port of this computer, or framed lines
// to a remote serial print server. The server's control port answers "NEEDPORT" with a data
// port; each piece then goes on a new connection to that port as one line (the port name in
// four characters, "0", "1" for a new line or "0", the text) and is answered by one line, empty
// when accepted.

#include "controls/ui/DKPrinter_Serial.h"

#include <QTcpSocket>

#include "controls/ui/DKPrinter.h"
#include "controls/ui/dk_serial.h"
#include "framework/UtilDLL_Mensagem.h"
#include "platform/codec/Win1252.h"

namespace {

constexpr quint16 kPortaControle = 6002;
constexpr int kConexaoMs = 5000;
constexpr int kRespostaMs = 10000;
const QString kFimPagina = QStringLiteral("<END_WRITE_SERIAL>");

QString hostDaPorta(const QString& porta) {
    return porta.mid(porta.indexOf(QLatin1Char(':')) + 1);
}

void escreveLinha(QTcpSocket& s, const QString& texto) {
    s.write(Win1252::encode(texto) + "\r\n");
    while (s.bytesToWrite() > 0)
        if (!s.waitForBytesWritten(kRespostaMs)) throw Exception(s.errorString());
}

// One line up to its line feed, without a trailing carriage return.
QString leLinha(QTcpSocket& s) {
    while (!s.canReadLine()) {
        if (!s.waitForReadyRead(kRespostaMs)) {
            if (s.canReadLine()) break;
            throw Exception(s.state() == QAbstractSocket::ConnectedState
                                ? QStringLiteral("Tempo esgotado aguardando resposta")
                                : QStringLiteral("Conexão encerrada pelo servidor"));
        }
    }
    QByteArray linha = s.readLine();
    if (linha.endsWith('\n')) linha.chop(1);
    if (linha.endsWith('\r')) linha.chop(1);
    return Win1252::decode(linha);
}

void desconecta(QTcpSocket& s) {
    s.disconnectFromHost();
    if (s.state() != QAbstractSocket::UnconnectedState) s.waitForDisconnected(kConexaoMs);
    s.abort();
}

}  // namespace

int ZarivovrServidorSerial(TDKPrinter* impressora, const QString& porta) {
    Q_UNUSED(impressora);
    const QString host = hostDaPorta(porta);
    QTcpSocket cliente;
    try {
        cliente.connectToHost(host, kPortaControle);
        if (!cliente.waitForConnected(kConexaoMs)) throw Exception(cliente.errorString());
        escreveLinha(cliente, QStringLiteral("NEEDPORT"));
        const QString resposta = leLinha(cliente);
        bool ok = false;
        const int dados = resposta.trimmed().toInt(&ok, 10);
        if (!ok)
            throw Exception(QLatin1Char('\'') + resposta +
                            QStringLiteral("' não é um número inteiro válido"));
        desconecta(cliente);
        return dados;
    } catch (const std::exception& e) {
        desconecta(cliente);
        Mensagem(0,
                 QStringLiteral("Erro Zarivovndo Com o Servidor Serial: ") + host + QLatin1Char(' ') +
                     TextoDaFalha(e),
                 2, 0);
        return 0;
    }
}

bool TDKPrinter::Zarivov_CanalDados(const QString& porta) {
    if (canalDados_->state() == QAbstractSocket::ConnectedState) return true;
    canalDados_->abort();
    canalDados_->connectToHost(hostDaPorta(porta), static_cast<quint16>(portaCanalDados_));
    if (canalDados_->waitForConnected(kConexaoMs)) return true;
    canalDados_->abort();
    return false;
}

void TDKPrinter::Envia_Linha_Serial(const QString& texto, int numeroLinha) {
    if (rapido_.abortar) return;
    const bool novaLinha =
        numeroLinha != 0 && (rapido_.ultimaLinha == -1 || rapido_.ultimaLinha != numeroLinha);
    if (numeroLinha != 0) rapido_.ultimaLinha = numeroLinha;
    if (rapido_.remoto) {
        // A frame that cannot reach the server is a failure of the page, not a silent loss.
        if (!Zarivov_CanalDados(portaRapida_))
            throw Exception(QStringLiteral("Não foi possível conectar ao servidor serial ") +
                            hostDaPorta(portaRapida_) + QStringLiteral(": ") + canalDados_->errorString());
        QString resposta;
        try {
            escreveLinha(*canalDados_, portaRapida_.left(4) + QLatin1Char('0') +
                                           (novaLinha ? QLatin1Char('1') : QLatin1Char('0')) + texto);
            resposta = leLinha(*canalDados_);
        } catch (...) {
            desconecta(*canalDados_);
            throw;
        }
        desconecta(*canalDados_);
        if (!resposta.isEmpty()) {
            rapido_.abortar = true;
            MensagemErro(QStringLiteral("Erro enviando dados para serial via servidor.") + QLatin1Char('\r') +
                         portaRapida_ + QLatin1Char('\r') + resposta);
        }
        return;
    }
    static const QStringList portas = {QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
                                       QStringLiteral("COM4"), QStringLiteral("COM5")};
    const qsizetype indice = portas.indexOf(portaRapida_.toUpper());
    if (indice >= 0) serial_->SetPort(static_cast<TComPort>(indice));
    if (!serial_->Opened()) serial_->Abrir();
    QString saida = novaLinha ? QStringLiteral("\n\r") + texto : texto;
    if (saida.isEmpty()) return;
    if (!serial_->Opened()) {
        rapido_.abortar = true;
        MensagemErro(QStringLiteral("Houve erro abrindo Porta de Comunicação."));
        return;
    }
    if (saida.contains(kFimPagina)) saida = QStringLiteral("\n\r");
    // A piece the port did not take is reported, not lost in silence.
    if (!serial_->Escrever(saida)) {
        rapido_.abortar = true;
        MensagemErro(QStringLiteral("Houve erro escrevendo na Porta de Comunicação."));
    }
}
