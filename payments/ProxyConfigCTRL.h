#pragma once
// The controller of a branch's network settings.

#include <memory>

#include "framework/ProxyConfig.h"

class TProxyConfigDAO;

class TProxyConfigCRTL {
public:
    explicit TProxyConfigCRTL(int canal);
    ~TProxyConfigCRTL();
    // A new object the caller owns (it outlives the controller); null when the branch has none.
    std::unique_ptr<TProxyConfig> Retrieve_ProxyConfig(int filial);

private:
    std::unique_ptr<TProxyConfigDAO> dao_;
};
