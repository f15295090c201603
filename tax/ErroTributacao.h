#pragma once
// Failures of the tax engine: each layer that catches one raises a plain exception with its own
// fixed prefix followed directly by the caught text, so inner texts reach the screen unchanged.

#include <QString>
#include <exception>
#include <utility>

#include "platform/host/Exception.h"

[[noreturn]] inline void Raise_ComPrefixo(const QString& prefixo, const std::exception& e) {
    const auto* nossa = dynamic_cast<const Exception*>(&e);
    throw Exception(prefixo + (nossa ? nossa->Message() : QString::fromUtf8(e.what())));
}

template <typename F>
decltype(auto) Protege_Prefixo(const QString& prefixo, F&& corpo) {
    try {
        return std::forward<F>(corpo)();
    } catch (const std::exception& e) {
        Raise_ComPrefixo(prefixo, e);
    }
}
