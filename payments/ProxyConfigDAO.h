#pragma once
// The network settings of a branch (scfsrv) as the value object the partner libraries are given.

#include <memory>

#include "framework/ProxyConfig.h"

class TProxyConfigDAO {
public:
    explicit TProxyConfigDAO(int canal) : canal_(canal) {}
    // The branch's settings, null when it has none.
    std::unique_ptr<TProxyConfig> Retrieve_ProxyConfig(int filial);
    // The current row of the channel; the password deciphered.
    std::unique_ptr<TProxyConfig> TableToObject_ConfigECommerce();

private:
    int canal_;
};
