#include "payments/ProxyConfigDAO.h"

#include "framework/GenericException.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilCompactacao.h"
#include "framework/UtilDLL.h"
#include "masterdata/uClass_Filial.h"
#include "payments/ConsultaLinhas.h"
#include "platform/host/dk_cmyf.h"

namespace {
const QString kClasseProxyConfigDAO = QStringLiteral("TProxyConfigDAO");
}

std::unique_ptr<TProxyConfig> TProxyConfigDAO::Retrieve_ProxyConfig(int filial) {
    return Protege_Generico(kClasseProxyConfigDAO, QStringLiteral("Retrieve_ProxyConfig"),
                            [&]() -> std::unique_ptr<TProxyConfig> {
                                const QString sql = QStringLiteral("select * from scfsrv where srv_fg=:fg");
                                MapaLinha::ValoresNomeados v;
                                v.inteiro(QStringLiteral("fg"), filial);
                                if (!ConsultaLinhas::AbreNomeados(canal_, sql, v)) return nullptr;
                                return TableToObject_ConfigECommerce();
                            });
}

std::unique_ptr<TProxyConfig> TProxyConfigDAO::TableToObject_ConfigECommerce() {
    return Protege_Generico(kClasseProxyConfigDAO, QStringLiteral("TableToObject_ConfigECommerce"), [&] {
        using namespace LeituraCampos;
        auto p = std::make_unique<TProxyConfig>();
        p->SetFg(Inteiro(canal_, QStringLiteral("srv_fg")));
        p->SetProxyHost(Texto(canal_, QStringLiteral("srv_proxy_host")));
        p->SetModoConexao(InteiroPadrao(canal_, QStringLiteral("srv_modo_conexao"), 0));
        p->SetProxyPass(Criptografa_String(false, TextoLongo(canal_, QStringLiteral("srv_proxy_pass")),
                                           kSementeSenhaProxy, false));
        p->SetProxyPort(InteiroPadrao(canal_, QStringLiteral("srv_proxy_port"), 0));
        p->SetProxyUser(TextoLongo(canal_, QStringLiteral("srv_proxy_user")));
        p->SetServidor(Texto(canal_, QStringLiteral("srv_servidor")));
        p->SetServidorAux(Texto(canal_, QStringLiteral("srv_servidor_aux")));
        p->SetTimeout(InteiroPadrao(canal_, QStringLiteral("srv_timeout"), 0));
        p->SetProxyTipo(InteiroPadrao(canal_, QStringLiteral("srv_proxy_tipo"), 0));
        return p;
    });
}
