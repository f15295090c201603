/*
 * Forwards a branch's network-settings lookup to the data-access object it owns, with the call
 * wrapped by Protege_Generico under this class's name and the method's name.
 */
#include "payments/ProxyConfigCTRL.h"

#include "framework/GenericException.h"
#include "payments/ProxyConfigDAO.h"

namespace {
const QString kClasseProxyConfigCTRL = QStringLiteral("TProxyConfigCRTL");
}

TProxyConfigCRTL::TProxyConfigCRTL(int canal) : dao_(std::make_unique<TProxyConfigDAO>(canal)) {}

TProxyConfigCRTL::~TProxyConfigCRTL() = default;

std::unique_ptr<TProxyConfig> TProxyConfigCRTL::Retrieve_ProxyConfig(int filial) {
    return Protege_Generico(kClasseProxyConfigCTRL, QStringLiteral("Retrieve_ProxyConfig"),
                            [&] { return dao_->Retrieve_ProxyConfig(filial); });
}
