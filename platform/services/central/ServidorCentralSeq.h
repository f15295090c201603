#pragma once
// Stand-in of the chain's central numbering server: answers "get_ids.php" and "set_ids.php" form
// posts under any directory on a free loopback port, with answers scripted by the test (text,
// HTTP status, delay) or, when none is queued, the answers of its NF-e ledger (below) and a default
// answer per operation that lets a number through. Every request is recorded with its form fields.
// Header-only, so that a test program can run it in a thread of its own.
//
// The NF-e ledger, per branch and series: a number asked for (operation 19 or 16) is granted to the
// asking database session and refused to any other while that session lives; a number confirmed
// (operation 13) is refused for good. A number granted to a session that has ended without
// confirming it is given back: offered for reuse (operation 18, the lowest first) or granted to the
// next session that asks for it. Which sessions live is the chain's database's to say
// (`vigiarSessoes`); without it every session counts as alive and nothing is given back.

#include <httplib.h>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "platform/codec/Win1252.h"
#include "platform/services/central/SessaoBanco.h"

namespace mrqservices {

struct RequisicaoCentral {
    QString caminho;   // "/seq/get_ids.php"
    QString endpoint;  // "get_ids.php"
    QList<QPair<QString, QString>> campos;
    std::string contentType;
    QString resposta;  // the text answered

    QString campo(const QString& nome) const {
        for (const auto& [n, v] : campos)
            if (n == nome) return v;
        return QString();
    }
    QStringList nomes() const {
        QStringList r;
        for (const auto& c : campos) r << c.first;
        return r;
    }
};

struct RespostaCentral {
    QString texto;
    int status = 200;
    int atrasoMs = 0;
};

class ServidorCentralSeq {
public:
    ServidorCentralSeq() {
        servidor_.Post(R"((.*/)?(get_ids|set_ids)\.php)",
                       [this](const httplib::Request& req, httplib::Response& res) { atender(req, res); });
    }
    ~ServidorCentralSeq() { parar(); }
    ServidorCentralSeq(const ServidorCentralSeq&) = delete;
    ServidorCentralSeq& operator=(const ServidorCentralSeq&) = delete;

    // Listens on 127.0.0.1 at the given port (0: a free one) and returns the port.
    int iniciar(int porta = 0) {
        porta_ = porta == 0 ? servidor_.bind_to_any_port("127.0.0.1")
                            : (servidor_.bind_to_port("127.0.0.1", porta) ? porta : -1);
        if (porta_ <= 0) return porta_;
        thread_ = std::thread([this] { servidor_.listen_after_bind(); });
        while (!servidor_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return porta_;
    }
    void parar() {
        {
            std::lock_guard<std::mutex> l(mutex_);
            parando_ = true;
        }
        acordar_.notify_all();
        servidor_.stop();
        if (thread_.joinable()) thread_.join();
    }
    int porta() const { return porta_; }

    // Queues the next answer of "get_ids.php" or "set_ids.php".
    void responder(const QString& endpoint, RespostaCentral resposta) {
        std::lock_guard<std::mutex> l(mutex_);
        fila_[endpoint].push_back(std::move(resposta));
    }
    void responder(const QString& endpoint, const QString& texto) {
        responder(endpoint, RespostaCentral{texto});
    }

    // Who a connection id of the chain's database is: a text that stays the same while that
    // session lives and changes once it has ended (another session may get the id again, after a
    // restart of the server); "" when no session has the id; a null text when it cannot be told
    // (the session then counts as alive).
    using SessaoDaConexao = std::function<QString(const QString& conexao)>;
    void vigiarSessoes(SessaoDaConexao sessao) {
        std::lock_guard<std::mutex> l(mutex_);
        sessao_ = std::move(sessao);
    }
    // (SessaoBanco.h: the statement that tells it on MariaDB.)
    // Called with each NF-e number granted, before the answer leaves (a test stops the database
    // there); it must not call the server back.
    void aoConceder(std::function<void(int numero, const QString& conexao)> gancho) {
        std::lock_guard<std::mutex> l(mutex_);
        aoConceder_ = std::move(gancho);
    }

    // NF-e numbers confirmed with operation 13, per branch and series.
    QList<int> nfeUsadas(int filial, const QString& serie) const {
        std::lock_guard<std::mutex> l(mutex_);
        QList<int> r;
        for (const auto& [chave, numero] : nfeUsadas_)
            if (chave.first == filial && chave.second == serie) r << numero;
        return r;
    }

    QList<RequisicaoCentral> requisicoes() const {
        std::lock_guard<std::mutex> l(mutex_);
        return requisicoes_;
    }

    // Default answers by operation: the number is free, nothing to reuse, reservation granted.
    static QString respostaPadrao(const QString& endpoint, int operacao) {
        if (endpoint == QLatin1String("set_ids.php")) return QStringLiteral("NFE_OK");
        switch (operacao) {
            case 14:
                return QStringLiteral("REC_N_EXIST");
            case 20:
                return QStringLiteral("NF_OK");
            case 18:
                return QStringLiteral("NFE_NO");
            default:
                return QStringLiteral("NFE_OK");
        }
    }

    // Form fields of a url-encoded body, as the Windows host sends them (Windows-1252 bytes).
    static QList<QPair<QString, QString>> lerFormulario(const std::string& corpo) {
        QList<QPair<QString, QString>> campos;
        const QByteArray bytes = QByteArray::fromStdString(corpo);
        for (QByteArray par : bytes.split('&')) {
            if (par.isEmpty()) continue;
            par.replace('+', ' ');
            const qsizetype igual = par.indexOf('=');
            const QByteArray nome = igual < 0 ? par : par.left(igual);
            const QByteArray valor = igual < 0 ? QByteArray() : par.mid(igual + 1);
            campos.append({Win1252::decode(QByteArray::fromPercentEncoding(nome)),
                           Win1252::decode(QByteArray::fromPercentEncoding(valor))});
        }
        return campos;
    }

private:
    using ChaveSerie = std::pair<int, QString>;

    struct Concessao {
        QString conexao;
        QString sessao;  // who held the connection id when the number was granted
    };
    using ChaveNumero = std::pair<ChaveSerie, int>;

    // The session that holds a grant has ended (its id is gone, or serves another session now).
    bool encerrada(const Concessao& c) const {
        if (!sessao_) return false;
        const QString agora = sessao_(c.conexao);
        if (agora.isNull()) return false;
        return agora.isEmpty() || (!c.sessao.isNull() && agora != c.sessao);
    }
    void conceder(const ChaveNumero& numero, const QString& conexao) {
        nfeReservas_[numero] = Concessao{conexao, sessao_ ? sessao_(conexao) : QString()};
        if (aoConceder_) aoConceder_(numero.second, conexao);
    }

    // The answers of the NF-e ledger; a null text for the requests it does not keep.
    QString respostaNFe(const RequisicaoCentral& r) {
        const int operacao = r.campo(QStringLiteral("idoperacao")).toInt();
        const int filial = r.campo(QStringLiteral("idfglogada")).toInt();
        const QString conexao = r.campo(QStringLiteral("parametro3"));
        if (r.endpoint == QLatin1String("set_ids.php")) {
            if (operacao != 13) return QString();
            const ChaveNumero numero{{filial, r.campo(QStringLiteral("parametro2")).trimmed()},
                                     r.campo(QStringLiteral("parametro1")).toInt()};
            nfeUsadas_.insert(numero);
            nfeReservas_.erase(numero);
            return QStringLiteral("NFE_OK");
        }
        if (operacao == 18) {
            const ChaveSerie serie{filial, r.campo(QStringLiteral("parametro1")).trimmed()};
            for (const auto& [numero, concessao] : nfeReservas_) {
                if (numero.first != serie || !encerrada(concessao)) continue;
                const ChaveNumero tomado = numero;
                conceder(tomado, conexao);
                return QStringLiteral("NFE_TO_RECYCLE:%1").arg(tomado.second);
            }
            return QStringLiteral("NFE_NO");
        }
        if (operacao != 19 && operacao != 16) return QString();
        const ChaveNumero numero{{filial, r.campo(QStringLiteral("parametro2")).trimmed()},
                                 r.campo(QStringLiteral("parametro1")).toInt()};
        if (nfeUsadas_.count(numero)) return QStringLiteral("NFE_LOCK");
        const auto it = nfeReservas_.find(numero);
        if (it != nfeReservas_.end() && it->second.conexao != conexao && !encerrada(it->second))
            return QStringLiteral("NFE_LOCK");
        conceder(numero, conexao);
        return QStringLiteral("NFE_OK");
    }

    void atender(const httplib::Request& req, httplib::Response& res) {
        RequisicaoCentral r;
        r.caminho = QString::fromStdString(req.path);
        r.endpoint = QString::fromStdString(req.matches[2].str()) + QStringLiteral(".php");
        r.campos = lerFormulario(req.body);
        r.contentType = req.get_header_value("Content-Type");
        RespostaCentral resposta;
        {
            std::unique_lock<std::mutex> l(mutex_);
            auto& fila = fila_[r.endpoint];
            if (!fila.empty()) {
                resposta = fila.front();
                fila.pop_front();
            } else {
                resposta.texto = respostaNFe(r);
                if (resposta.texto.isNull())
                    resposta.texto = respostaPadrao(r.endpoint, r.campo(QStringLiteral("idoperacao")).toInt());
            }
            r.resposta = resposta.texto;
            requisicoes_.append(r);
            // A late answer (the client's time-out); cut short when the server stops.
            if (resposta.atrasoMs > 0)
                acordar_.wait_for(l, std::chrono::milliseconds(resposta.atrasoMs),
                                  [this] { return parando_; });
        }
        res.status = resposta.status;
        res.set_content(Win1252::encode(resposta.texto).toStdString(), "text/plain; charset=windows-1252");
    }

    httplib::Server servidor_;
    std::thread thread_;
    int porta_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable acordar_;
    bool parando_ = false;
    std::map<QString, std::deque<RespostaCentral>> fila_;
    QList<RequisicaoCentral> requisicoes_;
    std::map<ChaveNumero, Concessao> nfeReservas_;  // in number order: the lowest is offered first
    std::set<ChaveNumero> nfeUsadas_;
    SessaoDaConexao sessao_;
    std::function<void(int, const QString&)> aoConceder_;
};

}  // namespace mrqservices
