/*
 * Posts SOAP envelopes over HTTP with Qt's network classes and builds the two promotion services
 * on top. A TServicoVexo wraps a call's XML parameters in an envelope with its namespace and
 * encoding and works out the SOAP action from its pattern. It hands both to its shared
 * TClienteSOAPVexo, whose Executar waits in a local event loop for the answer or the time limit.
 */
#include "payments/WSVexoPromo.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

#include "platform/host/Exception.h"

namespace {

QNetworkProxy Proxy_ClienteVexo(const TClienteSOAPVexo& c) {
    // An explicit no-proxy keeps any application-wide proxy from applying to this client.
    if (c.ProxyHost.isEmpty()) return QNetworkProxy(QNetworkProxy::NoProxy);
    // The last colon splits host from port, so proxy.local:3128 gives port 3128; with no colon, or
    // a port that is not a number, the port is 0.
    const int doisPontos = c.ProxyHost.lastIndexOf(QLatin1Char(':'));
    const QString host = doisPontos < 0 ? c.ProxyHost : c.ProxyHost.left(doisPontos);
    const quint16 porta = doisPontos < 0 ? 0 : c.ProxyHost.mid(doisPontos + 1).toUShort();
    return QNetworkProxy(QNetworkProxy::HttpProxy, host, porta, c.ProxyUsuario, c.ProxySenha);
}

// The address of a service: the default endpoint when none is given, for its WSDL when asked.
QString Endereco_ServicoVexo(bool usarWSDL, const QString& endereco, const QString& padrao,
                             const QString& sufixoWSDL) {
    if (!endereco.isEmpty()) return endereco;
    return usarWSDL ? padrao + sufixoWSDL : padrao;
}

}  // namespace

QString TClienteSOAPVexo::Executar(const QString& operacao, const QString& acaoSOAP,
                                   const QString& envelope) {
    QString requisicao = envelope;
    // The handler gets the request by reference and may change the text that is sent.
    if (AntesExecutar) AntesExecutar(operacao, requisicao);
    QNetworkAccessManager rede;
    rede.setProxy(Proxy_ClienteVexo(*this));
    QNetworkRequest pedido{QUrl(Endereco)};
    pedido.setHeader(QNetworkRequest::ContentTypeHeader,
                     CabecalhoUTF8 ? QStringLiteral("text/xml; charset=utf-8") : QStringLiteral("text/xml"));
    pedido.setRawHeader("SOAPAction", '"' + acaoSOAP.toUtf8() + '"');
    QNetworkReply* resposta = rede.post(pedido, requisicao.toUtf8());
    QEventLoop espera;
    QTimer relogio;
    relogio.setSingleShot(true);
    QObject::connect(resposta, &QNetworkReply::finished, &espera, &QEventLoop::quit);
    QObject::connect(&relogio, &QTimer::timeout, &espera, &QEventLoop::quit);
    relogio.start(TempoLimiteMs);
    espera.exec();
    // Deletion is deferred, so the reply can still be read below.
    resposta->deleteLater();
    // An unfinished reply here means the timer ended the wait.
    if (!resposta->isFinished()) {
        resposta->abort();
        throw Exception(QStringLiteral("Tempo esgotado na chamada %1 do serviço de promoções").arg(operacao));
    }
    // The body is read before the error check, so an HTTP error such as a SOAP fault reports the
    // server's text.
    QString corpo = QString::fromUtf8(resposta->readAll());
    if (resposta->error() != QNetworkReply::NoError)
        throw Exception(QStringLiteral("Erro na chamada %1 do serviço de promoções: %2 - %3")
                            .arg(operacao, resposta->errorString(), corpo));
    // The after handler may change the answer text that is returned.
    if (DepoisExecutar) DepoisExecutar(operacao, corpo);
    return corpo;
}

QString TServicoVexo::AcaoSOAP(const QString& operacao) const {
    // Works on a copy because replace changes the string in place; an empty pattern, as the store
    // service has, gives an empty action.
    QString acao = padraoAcao_;
    return acao.replace(QStringLiteral("%operationName%"), operacao);
}

QString TServicoVexo::Chamar(const QString& operacao, const QString& parametrosXML) {
    // Multi-argument arg fills every placeholder in one pass, so the operation name fills both
    // tags and a percent sign inside the parameters is left alone. The declared encoding is the
    // service's own, while Executar always sends UTF-8 bytes.
    const QString envelope =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"%1\"?>"
            "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
            "<SOAP-ENV:Body><%2 xmlns=\"%3\">%4</%2></SOAP-ENV:Body></SOAP-ENV:Envelope>")
            .arg(codificacao_, operacao, namespace_, parametrosXML);
    return cliente_->Executar(operacao, AcaoSOAP(operacao), envelope);
}

std::unique_ptr<TServicoVexo> GetPromoVexoWS(bool usarWSDL, const QString& endereco,
                                             std::shared_ptr<TClienteSOAPVexo> cliente) {
    if (!cliente) cliente = std::make_shared<TClienteSOAPVexo>();
    // The address of a given client is overwritten; its proxy, handlers and time limit are kept.
    cliente->Endereco =
        Endereco_ServicoVexo(usarWSDL, endereco, PromoVexoWS::kEnderecoPadrao, QStringLiteral("?wsdl"));
    return std::make_unique<TServicoVexo>(std::move(cliente), PromoVexoWS::kNamespace, QString(),
                                          QStringLiteral("UTF-8"));
}

std::unique_ptr<TServicoVexo> GetIVexoPromo(bool usarWSDL, const QString& endereco,
                                            std::shared_ptr<TClienteSOAPVexo> cliente) {
    if (!cliente) cliente = std::make_shared<TClienteSOAPVexo>();
    cliente->Endereco = Endereco_ServicoVexo(usarWSDL, endereco, IVexoPromoWCF::kEnderecoPadrao,
                                             QStringLiteral("?singlewsdl"));
    return std::make_unique<TServicoVexo>(
        std::move(cliente), IVexoPromoWCF::kNamespace,
        IVexoPromoWCF::kNamespace + QStringLiteral("IVexoPromo/%operationName%"), QStringLiteral("utf-8"));
}
