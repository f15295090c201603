#pragma once
// Clients of the two SOAP services of the parent company's promotion programme: the store service
// PromoVexoWS and the head-office WCF service IVexoPromo. A client posts a call's envelope to its
// address, through the branch's proxy when there is one, after its before-execute handler has seen
// the request text.

#include <QString>
#include <functional>
#include <memory>

// The HTTP SOAP client of one service.
class TClienteSOAPVexo {
public:
    // Called with the operation name and the whole request text before it is sent.
    using Manipulador = std::function<void(const QString& operacao, QString& requisicao)>;

    QString Endereco;
    QString ProxyHost;  // "host:port", empty for a direct connection
    QString ProxyUsuario;
    QString ProxySenha;
    bool CabecalhoUTF8 = false;  // "charset=utf-8" in the content type
    int TempoLimiteMs = 30000;
    Manipulador AntesExecutar;
    Manipulador DepoisExecutar;  // with the operation name and the answer text

    // Posts the envelope with the SOAP action; the answer's body. A transport failure or an HTTP
    // error raises Exception with the server's text.
    QString Executar(const QString& operacao, const QString& acaoSOAP, const QString& envelope);
};

// Wire names and namespaces of the store service.
namespace PromoVexoWS {
inline const QString kServico = QStringLiteral("PromoVexoWS");
inline const QString kPorta = QStringLiteral("PromoVexoWSPort");
inline const QString kNamespace = QStringLiteral("http://vorna.server.servico/");
inline const QString kEnderecoPadrao =
    QStringLiteral("http://promo.vorna.interno:8080/vorna.server.webservice.promo/PromoVexoWS");
}  // namespace PromoVexoWS

// Wire names and namespaces of the head-office service.
namespace IVexoPromoWCF {
inline const QString kServico = QStringLiteral("VexoPromo");
inline const QString kPorta = QStringLiteral("BasicHttpBinding_IVexoPromo");
inline const QString kNamespace = QStringLiteral("http://tempuri.org/");
inline const QString kNamespaceFarma =
    QStringLiteral("http://schemas.datacontract.org/2004/07/Vexo.WCF.Farma");
inline const QString kNamespaceClasses =
    QStringLiteral("http://schemas.datacontract.org/2004/07/Vexo.WCF.Classes");
inline const QString kEnderecoPadrao =
    QStringLiteral("http://promo.vexo.matriz:8100/Vexo.WCF/Farma/VexoPromo.svc");
}  // namespace IVexoPromoWCF

// A service interface: the client it calls through and the wire conventions of its service.
class TServicoVexo {
public:
    TServicoVexo(std::shared_ptr<TClienteSOAPVexo> cliente, QString nomespace, QString padraoAcao,
                 QString codificacao)
        : cliente_(std::move(cliente)),
          namespace_(std::move(nomespace)),
          padraoAcao_(std::move(padraoAcao)),
          codificacao_(std::move(codificacao)) {}

    const TClienteSOAPVexo& Cliente() const { return *cliente_; }
    // SOAP action of an operation: the pattern with "%operationName%" replaced.
    QString AcaoSOAP(const QString& operacao) const;
    // Calls an operation whose parameters are already written as XML elements; the answer's body.
    QString Chamar(const QString& operacao, const QString& parametrosXML);

private:
    std::shared_ptr<TClienteSOAPVexo> cliente_;
    QString namespace_;
    QString padraoAcao_;
    QString codificacao_;
};

// The store service through `cliente` (one is created when none is given). An empty address is the
// default endpoint, with "?wsdl" when `usarWSDL` is set.
std::unique_ptr<TServicoVexo> GetPromoVexoWS(bool usarWSDL, const QString& endereco,
                                             std::shared_ptr<TClienteSOAPVexo> cliente = nullptr);
// The head-office service, alike, with "?singlewsdl".
std::unique_ptr<TServicoVexo> GetIVexoPromo(bool usarWSDL, const QString& endereco,
                                            std::shared_ptr<TClienteSOAPVexo> cliente = nullptr);
