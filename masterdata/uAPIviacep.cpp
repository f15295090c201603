/*
 * Looks up a postal code over HTTP and fills the address fields and status from the JSON answer.
 * The request waits on a local event loop that stops on the reply or on a single-shot timer,
 * whichever comes first. Network errors, timeouts and unreadable bodies become an Exception, which
 * BuscarPorCEP catches and shows with Mensagem, so they never reach the caller. The service
 * address and time limit are process-wide statics, so Configurar affects every instance and every
 * later lookup.
 */
#include "masterdata/uAPIviacep.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include "framework/UtilDLL_Mensagem.h"
#include "platform/host/Exception.h"

namespace {

// Function-local statics hold the configuration, so a change made by Configurar applies to every
// lookup that follows it; until then the default address and 10000 ms are used.
QString& enderecoBase() {
    static QString e = QStringLiteral("https://viacep.com.br/ws/");
    return e;
}

int& tempoLimite() {
    static int ms = 10000;
    return ms;
}

// The street keeps its accented letters: only a to z are raised.
QString maiusculasAscii(const QString& texto) {
    // Only a to z are shifted by 32 (a to A), so "são" becomes "SãO" and the accented letter keeps
    // its case.
    QString r = texto;
    for (QChar& c : r)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
    return r;
}

// The URL is the base address, then the code, then "/json/", so the base must end in a slash.
QByteArray buscar(const QString& cep) {
    QNetworkAccessManager rede;
    QNetworkRequest pedido(QUrl(enderecoBase() + cep + QStringLiteral("/json/")));
    QNetworkReply* resposta = rede.get(pedido);
    QEventLoop espera;
    QTimer relogio;
    relogio.setSingleShot(true);
    QObject::connect(resposta, &QNetworkReply::finished, &espera, &QEventLoop::quit);
    QObject::connect(&relogio, &QTimer::timeout, &espera, &QEventLoop::quit);
    relogio.start(tempoLimite());
    // Returns on the first of the reply finishing or the timer firing; isFinished then tells a
    // timeout apart from a real answer.
    espera.exec();
    if (!resposta->isFinished()) {
        // The pending request is aborted before its deletion is scheduled, so no late reply
        // arrives after the loop is gone.
        resposta->abort();
        resposta->deleteLater();
        throw Exception(QStringLiteral("Tempo esgotado na consulta do CEP %1").arg(cep));
    }
    resposta->deleteLater();
    if (resposta->error() != QNetworkReply::NoError)
        throw Exception(QStringLiteral("Erro na consulta do CEP %1: %2").arg(cep, resposta->errorString()));
    return resposta->readAll();
}

}  // namespace

void TAPIViacep::Configurar(const QString& endereco, int tempoLimiteMs) {
    enderecoBase() = endereco;
    tempoLimite() = tempoLimiteMs;
}

void TAPIViacep::BuscarPorCEP(const QString& cep) {
    try {
        // The code is trimmed both for the URL and for the messages, so " 01001000 " is asked for
        // as "01001000".
        Retorno_Busca(buscar(cep.trimmed()), cep.trimmed());
    } catch (const Exception& e) {
        // On any failure, status_ and the address fields keep whatever the previous lookup left in
        // them.
        Mensagem(0, e.Message(), 0, 0);
    }
}

void TAPIViacep::Retorno_Busca(const QByteArray& corpo, const QString& cep) {
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(corpo, &erro);
    if (erro.error != QJsonParseError::NoError || !doc.isObject())
        throw Exception(QStringLiteral("Resposta inválida do serviço de CEP para o CEP %1").arg(cep));
    const QJsonObject o = doc.object();
    // An answer holding "erro", or lacking "cep", counts as not found: status 400 with the
    // previous address fields left unchanged.
    if (o.contains(QStringLiteral("erro")) || !o.contains(QStringLiteral("cep"))) {
        status_ = 400;
        return;
    }
    auto texto = [&o](const char* chave) { return o.value(QLatin1String(chave)).toString(); };
    cep_ = texto("cep");
    // The street type goes through QString::toUpper, which also raises accented letters, while the
    // street name raises only a to z.
    logradouro_ =
        texto("tipo_logradouro").toUpper() + QLatin1Char(' ') + maiusculasAscii(texto("logradouro"));
    bairro_ = texto("bairro").toUpper();
    cidade_ = texto("localidade").toUpper();
    uf_ = texto("uf").toUpper();
    status_ = 200;
}
