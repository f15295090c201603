/*
 * Builds a URL-encoded form from fields gathered in one process-wide list, posts it synchronously
 * with httplib and returns the reply body decoded from Windows-1252. AddParametroToPost fills the
 * list, and Envia_Str sends whatever it holds without clearing it. An optional hook set through
 * Host_SetGanchoPost receives each post's fields and timings once the post ends. A guard object
 * reports to that hook from its destructor, so posts that throw are reported too. Transport
 * failures raise Exception, and a non-2xx status or an empty body raises EIdHTTPProtocolException.
 */
#include "platform/host/dk_comtcp.h"

#include <httplib.h>

#include <QList>
#include <QPair>
#include <chrono>
#include <utility>

#include "platform/codec/Win1252.h"

namespace {
// One list shared by every call in the process, built on first use.
QList<QPair<QString, QString>>& formulario() {
    static QList<QPair<QString, QString>> campos;
    return campos;
}

Host_GanchoPost& gancho() {
    static Host_GanchoPost g;
    return g;
}

std::int64_t agoraNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Tells the trace of a post when it is over, however it ends.
class RastroPost {
public:
    RastroPost(const QString& host, const QString& porta, const QString& caminho, int timeoutSegundos) {
        // The hook is checked here, so a post begun while no hook is set is never reported, even
        // if one is set before it ends.
        if (!gancho()) return;
        // The fields are copied now, so the trace keeps the form as it was sent; fimNs stays 0
        // until the destructor.
        post_ = Host_Post{host, porta, caminho, formulario(), timeoutSegundos, agoraNs(), 0};
        ativo_ = true;
    }
    ~RastroPost() {
        if (!ativo_ || !gancho()) return;
        post_.fimNs = agoraNs();
        gancho()(post_);
    }
    RastroPost(const RastroPost&) = delete;
    RastroPost& operator=(const RastroPost&) = delete;

private:
    Host_Post post_;
    bool ativo_ = false;
};

const QString kMensagemRespostaVazia = QStringLiteral("O servidor respondeu sem conteúdo");

// Form fields travel as the Windows host sent them: Windows-1252 bytes, percent-encoded.
QByteArray codificar(const QString& texto) {
    return Win1252::encode(texto).toPercentEncoding();
}
}  // namespace

void AddParametroToPost(const QString& nome, const QString& valor, int primeiro) {
    // Any value other than 1 appends, so a form started with 0 keeps the previous post's fields.
    if (primeiro == 1) formulario().clear();
    formulario().append({nome, valor});
}

Host_GanchoPost Host_SetGanchoPost(Host_GanchoPost g) {
    // Hands back the hook it replaces, so a caller can put it back later.
    return std::exchange(gancho(), std::move(g));
}

QString Envia_Str(const QString& host, const QString& porta, const QString& caminho, int timeoutSegundos) {
    // Built before anything can throw, so its destructor also reports failed posts.
    const RastroPost rastro(host, porta, caminho, timeoutSegundos);
    QByteArray corpo;
    for (const auto& [nome, valor] : formulario()) {
        // Pairs a=1 and b=2 give "a=1&b=2"; an empty list sends an empty body.
        if (!corpo.isEmpty()) corpo += '&';
        corpo += codificar(nome) + '=' + codificar(valor);
    }
    bool ok = false;
    int numPorta = porta.trimmed().toInt(&ok);
    // A port of "", "abc" or "0" falls back to 80; " 8080 " trims to 8080.
    if (!ok || numPorta <= 0) numPorta = 80;
    httplib::Client cli(host.toStdString(), numPorta);
    // Zero or a negative value becomes 30 seconds for connecting, reading and writing alike.
    const int t = timeoutSegundos > 0 ? timeoutSegundos : 30;
    cli.set_connection_timeout(t, 0);
    cli.set_read_timeout(t, 0);
    cli.set_write_timeout(t, 0);
    QString path = caminho;
    // A caminho of "api" is sent as "/api".
    if (!path.startsWith(QLatin1Char('/'))) path.prepend(QLatin1Char('/'));
    httplib::Request pedido;
    pedido.method = "POST";
    pedido.path = path.toStdString();
    pedido.body = corpo.toStdString();
    pedido.set_header("Content-Type", "application/x-www-form-urlencoded");
    // The reply is read as it comes, up to the limit: a server that sends more is not read whole.
    std::string recebido;
    bool excedeu = false;
    pedido.content_receiver = [&](const char* dados, size_t tamanho, uint64_t, uint64_t) {
        if (recebido.size() + tamanho > static_cast<size_t>(Host_kLimiteResposta)) {
            excedeu = true;
            // Returning false aborts the transfer, so send reports a failure.
            return false;
        }
        recebido.append(dados, tamanho);
        return true;
    };
    auto res = cli.send(pedido);
    // Checked before res, because the aborted read also leaves res empty and would otherwise pass
    // for a network error.
    if (excedeu)
        throw Exception(QStringLiteral("Resposta de %1:%2 maior que o limite de %3 bytes")
                            .arg(host)
                            .arg(numPorta)
                            .arg(Host_kLimiteResposta));
    if (!res) {
        const auto erro = res.error();
        // A read error is reported as a timeout, just like a connect timeout.
        if (erro == httplib::Error::Read || erro == httplib::Error::ConnectionTimeout)
            throw Exception(
                QStringLiteral("Tempo esgotado aguardando resposta de %1:%2").arg(host).arg(numPorta));
        throw Exception(QStringLiteral("Não foi possível conectar a %1:%2 (%3)")
                            .arg(host)
                            .arg(numPorta)
                            .arg(QString::fromStdString(httplib::to_string(erro))));
    }
    const QString resposta = Win1252::decode(QByteArray::fromStdString(recebido));
    // Only a success with something in it is an answer: a redirection, an error or an empty body
    // would read as "" ("nothing found", "the number may be used") to the callers.
    const QString linhaStatus =
        QStringLiteral("HTTP/1.1 %1 %2").arg(res->status).arg(QString::fromStdString(res->reason));
    if (res->status < 200 || res->status > 299)
        throw EIdHTTPProtocolException(linhaStatus, res->status, resposta);
    // The message carries kMensagemRespostaVazia so that isRespostaVazia can recognise it later.
    if (recebido.empty())
        throw EIdHTTPProtocolException(
            kMensagemRespostaVazia + QStringLiteral(" (") + linhaStatus + QLatin1Char(')'), res->status,
            QString());
    return resposta;
}

bool isRespostaVazia(const QString& texto) {
    // A substring test, so the message is still found after a caller has added a prefix to it.
    return texto.contains(kMensagemRespostaVazia);
}
