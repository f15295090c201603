#pragma once
// The re-raise of the customer register's classes: whatever an operation raises climbs as
// "<Class.Method> message", except a validation failure, which keeps its message and code.

#include <QString>
#include <exception>
#include <utility>

#include "framework/GenericException.h"

namespace clientes {

template <typename F>
decltype(auto) protege(const QString& classe, const QString& metodo, F&& corpo) {
    return Protege_Generico(classe, metodo, std::forward<F>(corpo));
}

}  // namespace clientes
