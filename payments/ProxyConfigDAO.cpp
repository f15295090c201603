/*
 * Reads a branch's row of scfsrv into a new TProxyConfig. Retrieve_ProxyConfig opens a query with
 * a named parameter on the channel, and when the open reports success
 * TableToObject_ConfigECommerce copies the columns through a table that maps each name to a
 * setter. Both steps run inside Protege_Generico. The second step reads the channel's current row,
 * so it is only meaningful after the query has been opened.
 */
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
// A number that is none reads as 0.
using P = TProxyConfig;
// Each column name maps to the TProxyConfig setter that MapaLinha::le calls with that column's
// value; a column added here needs a matching setter.
const MapaLinha::TabelaSetter<P> kScfsrv{
    {"srv_proxy_host", &P::SetProxyHost},     {"srv_modo_conexao", &P::SetModoConexao},
    {"srv_proxy_pass", &P::SetProxyPass},     {"srv_proxy_port", &P::SetProxyPort},
    {"srv_proxy_user", &P::SetProxyUser},     {"srv_servidor", &P::SetServidor},
    {"srv_servidor_aux", &P::SetServidorAux}, {"srv_timeout", &P::SetTimeout},
    {"srv_proxy_tipo", &P::SetProxyTipo}};
}  // namespace

std::unique_ptr<TProxyConfig> TProxyConfigDAO::Retrieve_ProxyConfig(int filial) {
    return Protege_Generico(kClasseProxyConfigDAO, QStringLiteral("Retrieve_ProxyConfig"),
                            [&]() -> std::unique_ptr<TProxyConfig> {
                                const QString sql = QStringLiteral("select * from scfsrv where srv_fg=:fg");
                                MapaLinha::ValoresNomeados v;
                                v.inteiro(QStringLiteral("fg"), filial);
                                // A failed open yields null, the case the header describes as the
                                // branch having no settings.
                                if (!ConsultaLinhas::AbreNomeados(canal_, sql, v)) return nullptr;
                                return TableToObject_ConfigECommerce();
                            });
}

std::unique_ptr<TProxyConfig> TProxyConfigDAO::TableToObject_ConfigECommerce() {
    return Protege_Generico(kClasseProxyConfigDAO, QStringLiteral("TableToObject_ConfigECommerce"), [&] {
        auto p = std::make_unique<TProxyConfig>();
        MapaLinha::le(canal_, kScfsrv, *p);
        // The branch strictly; the password is kept scrambled.
        p->SetFg(LeituraCampos::Inteiro(canal_, QStringLiteral("srv_fg")));
        // The password just read is replaced by the result of Criptografa_String under
        // kSementeSenhaProxy.
        p->SetProxyPass(Criptografa_String(false, p->ProxyPass(), kSementeSenhaProxy, false));
        return p;
    });
}
