/*
 * Reads the promotion service's configuration through the data access. When there is one, it
 * builds a store client and a head-office client, each going through the physical branch's proxy.
 * Every request a client sends first passes through Ajustar_Requisicao, which rewrites its XML
 * names for the operation called. The customer-return marking is handed to the data access, and
 * Retorno_PromocaoCliente runs it on channel 1 inside a savepoint.
 */
#include "payments/VexoPromoCTRL.h"

#include "framework/GenericException.h"
#include "framework/ParametrosHost.h"
#include "framework/TransacaoHost.h"
#include "masterdata/uClass_Filial.h"
#include "platform/codec/Win1252.h"

namespace {

const QString kClasseCTRL = QStringLiteral("TVexoPromoCTRL");

// Every occurrence, in the order given.
void Trocar_TextosVexo(QString& texto, std::initializer_list<std::pair<const char*, const char*>> trocas) {
    for (const auto& [de, para] : trocas)
        texto.replace(QLatin1String(de), QLatin1String(para), Qt::CaseSensitive);
}

}  // namespace

TVexoPromoCTRL::TVexoPromoCTRL(int canal) : canal_(canal) {
    Protege_Generico(kClasseCTRL, QStringLiteral("Create"), [&] {
        dao_ = std::make_unique<TVexoPromoDAO>(canal);
        // The nested guard reports a failed configuration read under Get_Configuracao's name.
        configuracao_ = Protege_Generico(kClasseCTRL, QStringLiteral("Get_Configuracao"),
                                         [&] { return dao_->Get_Configuracao(); });
        // Without a configuration no client is built, so both services stay null.
        if (!configuracao_) return;
        TReg_ProxyFilial proxy;
        TClass_Filial(canal).Get_ProxyFilial(ParametrosHost::FilialFisica(), proxy);
        const QString host =
            proxy.Host.isEmpty() ? QString() : proxy.Host + QLatin1Char(':') + QString::number(proxy.Porta);
        auto cliente = Novo_Cliente(host, proxy.Usuario, proxy.Senha);
        // Only the store client sends a UTF-8 header; the head-office client is a separate client
        // without it.
        cliente->CabecalhoUTF8 = true;
        loja_ = GetPromoVexoWS(false, configuracao_->UrlLoja(), cliente);
        matriz_ = GetIVexoPromo(false, configuracao_->UrlVexoMatriz,
                                Novo_Cliente(host, proxy.Usuario, proxy.Senha));
    });
}

TVexoPromoCTRL::~TVexoPromoCTRL() = default;

std::shared_ptr<TClienteSOAPVexo> TVexoPromoCTRL::Novo_Cliente(const QString& proxyHost,
                                                               const QString& usuario,
                                                               const QString& senha) const {
    auto c = std::make_shared<TClienteSOAPVexo>();
    // This hook runs on every outgoing request text, so each operation's names are adjusted before
    // the request is sent.
    c->AntesExecutar = [](const QString& operacao, QString& requisicao) {
        Protege_Generico(kClasseCTRL, QStringLiteral("AfterExecute"),
                         [&] { Ajustar_Requisicao(operacao, requisicao); });
    };
    // The reply is left as it arrives.
    c->DepoisExecutar = [](const QString&, QString&) {};
    c->ProxyHost = proxyHost;
    if (!proxyHost.isEmpty()) {
        c->ProxyUsuario = usuario;
        c->ProxySenha = senha;
    }
    return c;
}

void TVexoPromoCTRL::Ajustar_Requisicao(const QString& operacao, QString& requisicao) {
    // The request passes through the code page of the system's texts.
    QString t = Win1252::decode(Win1252::encode(requisicao));
    if (operacao == QLatin1String("BuscaDadosContato")) {
        Trocar_TextosVexo(t, {{"xsd:CPF", "CPF"},
                              {"xsd:CNPJ", "CNPJ"},
                              {"xsd:UsuarioSistema", "UsuarioSistema"},
                              {"xsd:token", "token"}});
    } else if (operacao == QLatin1String("ValidaUsuario")) {
        Trocar_TextosVexo(t, {{"xsd:usuario", "usuario"}, {"xsd:senhaCriptografada", "senhaCriptografada"}});
    } else {
        Trocar_TextosVexo(t, {{"xsd:token", "token"}});
        t.replace(QStringLiteral("xmlns=\"") + IVexoPromoWCF::kNamespaceFarma + QLatin1Char('"'),
                  QStringLiteral("xmlns:xsd=\"") + IVexoPromoWCF::kNamespaceFarma + QLatin1Char('"'));
        Trocar_TextosVexo(t, {{"DataHora", "xsd:DataHora"},
                              {"CliFor", "xsd:CliFor"},
                              {"<Endereco>", "<xsd:Endereco>"},
                              {"</Endereco>", "</xsd:Endereco>"},
                              {"Contato", "xsd:Contato"},
                              {"DadosBancarios", "xsd:DadosBancarios"}});
    }
    // The caller's text is replaced only once all the steps are done.
    requisicao = t;
}

void TVexoPromoCTRL::RetornoCliente(const TReg_CapaVenda& capa, const QString& sequencias,
                                    int quantidadeItens) {
    Protege_Generico(kClasseCTRL, QStringLiteral("RetornoCliente"),
                     [&] { dao_->RetornoCliente(capa, sequencias, quantidadeItens); });
}

void Retorno_PromocaoCliente(const TReg_CapaVenda& vendaRetornada, const QString& sequencias, int itens) {
    PontoTransacao ponto(1, QStringLiteral("retorno_promocao"));
    // If RetornoCliente raises, Confirmar is not reached and the exception leaves the function.
    TVexoPromoCTRL(1).RetornoCliente(vendaRetornada, sequencias, itens);
    ponto.Confirmar();
}
