#pragma once
// Stand-in of the suite's remote serial print server: a computer that lends its serial printers
// to the others. Its control port (6002) answers the line "NEEDPORT" with the number of its data
// port; every piece of text then comes on a new connection to the data port as one line (the
// port name in four characters, "0", "1" for a new line or "0", the text) and is answered by one
// line, empty when accepted. It records the frames and the bytes its printer would receive, and
// a test can script its answers (a refusal, a control answer that is not a number, a control
// connection closed without an answer). Header-only, so that a test program can run it in a
// thread of its own.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <atomic>
#include <deque>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "platform/codec/Win1252.h"

namespace mrqservices {

struct QuadroSerial {
    QString porta;  // first four characters
    bool novaLinha = false;
    QString texto;
    QString linha;  // the whole line as it came
};

class ServidorSerialRemoto {
public:
    static constexpr int kPortaControle = 6002;
    static constexpr const char* kFimPagina = "<END_WRITE_SERIAL>";

    ServidorSerialRemoto() = default;
    ~ServidorSerialRemoto() { parar(); }
    ServidorSerialRemoto(const ServidorSerialRemoto&) = delete;
    ServidorSerialRemoto& operator=(const ServidorSerialRemoto&) = delete;

    // Listens on `endereco` at the control port and at a free data port; false when it cannot.
    bool iniciar(const QString& endereco, int portaControle = kPortaControle) {
        endereco_ = endereco;
        controle_ = escutar(endereco, portaControle);
        if (controle_ < 0) return false;
        dados_ = escutar(endereco, 0);
        if (dados_ < 0) {
            ::close(controle_);
            controle_ = -1;
            return false;
        }
        sockaddr_in a{};
        socklen_t n = sizeof(a);
        getsockname(dados_, reinterpret_cast<sockaddr*>(&a), &n);
        portaDados_ = ntohs(a.sin_port);
        parando_ = false;
        thread_ = std::thread([this] { atender(); });
        return true;
    }

    // Control port 6002 on a loopback address of 127/8 that nobody else holds (tests run in
    // parallel); the address, or "" when none could be had.
    QString iniciarEmLoopbackLivre() {
        std::mt19937 sorteio(std::random_device{}());
        std::uniform_int_distribution<int> byte(1, 254);
        for (int tentativa = 0; tentativa < 50; ++tentativa) {
            const QString endereco =
                QStringLiteral("127.%1.%2.%3").arg(byte(sorteio)).arg(byte(sorteio)).arg(byte(sorteio));
            if (iniciar(endereco)) return endereco;
        }
        return QString();
    }

    void parar() {
        parando_ = true;
        if (thread_.joinable()) thread_.join();
        for (int* s : {&controle_, &dados_})
            if (*s >= 0) {
                ::close(*s);
                *s = -1;
            }
    }

    const QString& endereco() const { return endereco_; }
    int portaDados() const { return portaDados_; }

    // The next frame is answered with this line ("" accepts it).
    void responderQuadro(const QString& resposta) {
        std::lock_guard<std::mutex> l(mutex_);
        respostasQuadro_.push_back(resposta);
    }
    // The next "NEEDPORT" is answered with this line instead of the data port.
    void responderControle(const QString& resposta) {
        std::lock_guard<std::mutex> l(mutex_);
        respostasControle_.push_back(resposta);
    }
    // The next control connection is closed without an answer.
    void calarControle() { responderControle(QStringLiteral("<calar>")); }

    QList<QuadroSerial> quadros() const {
        std::lock_guard<std::mutex> l(mutex_);
        return quadros_;
    }
    QStringList pedidosControle() const {
        std::lock_guard<std::mutex> l(mutex_);
        return pedidosControle_;
    }
    // What the server's printer on that port received: a new line starts with a line feed and a
    // carriage return, the end of a page is one more line feed and carriage return.
    QByteArray impresso(const QString& porta) const {
        std::lock_guard<std::mutex> l(mutex_);
        return impresso_.value(porta);
    }
    void limpar() {
        std::lock_guard<std::mutex> l(mutex_);
        quadros_.clear();
        pedidosControle_.clear();
        impresso_.clear();
        respostasQuadro_.clear();
        respostasControle_.clear();
    }

private:
    static int escutar(const QString& endereco, int porta) {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        if (s < 0) return -1;
        const int sim = 1;
        setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof(sim));
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(porta));
        if (inet_pton(AF_INET, endereco.toLatin1().constData(), &a.sin_addr) != 1 ||
            ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || ::listen(s, 16) != 0) {
            ::close(s);
            return -1;
        }
        return s;
    }

    // One line of the connection (without its line end); "" when none came in time.
    static std::string lerLinha(int c) {
        std::string linha;
        char ch = 0;
        pollfd p{c, POLLIN, 0};
        while (::poll(&p, 1, 5000) > 0 && ::recv(c, &ch, 1, 0) == 1) {
            if (ch == '\n') break;
            linha += ch;
        }
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        return linha;
    }

    static void escreverLinha(int c, const QByteArray& linha) {
        const QByteArray dados = linha + "\r\n";
        ::send(c, dados.constData(), static_cast<size_t>(dados.size()), MSG_NOSIGNAL);
    }

    // Waits for the client to hang up, so that the answer is read before the socket closes.
    static void esperarFim(int c) {
        char ch;
        pollfd p{c, POLLIN, 0};
        while (::poll(&p, 1, 2000) > 0 && ::recv(c, &ch, 1, 0) > 0) {
        }
    }

    void atender() {
        while (!parando_) {
            pollfd p[2] = {{controle_, POLLIN, 0}, {dados_, POLLIN, 0}};
            if (::poll(p, 2, 50) <= 0) continue;
            for (int i = 0; i < 2; ++i) {
                if (!(p[i].revents & POLLIN)) continue;
                const int c = ::accept(p[i].fd, nullptr, nullptr);
                if (c < 0) continue;
                if (i == 0)
                    atenderControle(c);
                else
                    atenderQuadro(c);
                ::close(c);
            }
        }
    }

    void atenderControle(int c) {
        const QString pedido = Win1252::decode(QByteArray::fromStdString(lerLinha(c)));
        QString resposta = QString::number(portaDados_);
        {
            std::lock_guard<std::mutex> l(mutex_);
            pedidosControle_ << pedido;
            if (!respostasControle_.empty()) {
                resposta = respostasControle_.front();
                respostasControle_.pop_front();
            }
        }
        if (pedido != QLatin1String("NEEDPORT") || resposta == QLatin1String("<calar>")) return;
        escreverLinha(c, Win1252::encode(resposta));
        esperarFim(c);
    }

    void atenderQuadro(int c) {
        const QByteArray bruto = QByteArray::fromStdString(lerLinha(c));
        const QString linha = Win1252::decode(bruto);
        QuadroSerial q{linha.left(4), linha.mid(5, 1) == QLatin1String("1"), linha.mid(6), linha};
        QString resposta;
        {
            std::lock_guard<std::mutex> l(mutex_);
            quadros_ << q;
            if (!respostasQuadro_.empty()) {
                resposta = respostasQuadro_.front();
                respostasQuadro_.pop_front();
            }
            if (resposta.isEmpty()) {
                QByteArray& saida = impresso_[q.porta];
                if (q.novaLinha) saida += "\n\r";
                if (q.texto != QLatin1String(kFimPagina)) saida += bruto.mid(6);
            }
        }
        escreverLinha(c, Win1252::encode(resposta));
        esperarFim(c);
    }

    QString endereco_;
    int controle_ = -1;
    int dados_ = -1;
    int portaDados_ = 0;
    std::thread thread_;
    std::atomic<bool> parando_{false};
    mutable std::mutex mutex_;
    std::deque<QString> respostasQuadro_;
    std::deque<QString> respostasControle_;
    QList<QuadroSerial> quadros_;
    QStringList pedidosControle_;
    QMap<QString, QByteArray> impresso_;
};

}  // namespace mrqservices
