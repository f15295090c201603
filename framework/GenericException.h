#pragma once
// The module's own failure classes and the re-raise used outside the business-object base: a failure
// climbs the call chain gathering "<Class.Method>" prefixes, except a EGenericException, which keeps
// its message and payload untouched so that the screen can act on the payload.

#include <QString>
#include <QVariant>
#include <exception>
#include <utility>

#include "platform/host/Exception.h"

// A failure that came from the database library, re-raised by a business object.
class MRQ_EXPORT EMyErro_DataBase : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override;
};

// A failure that carries a value beside its message (an integer code, 0 when there is none).
class MRQ_EXPORT EGenericException : public Exception {
public:
    EGenericException(QString message, QVariant dados);
    QString ClassName() const override;

    const QVariant& Dados() const { return dados_; }
    void Set_Dados(const QVariant& dados);

private:
    QVariant dados_;
};

// Raises again what reached method `metodo` of class `classe`: "<classe.metodo> message", with " - "
// and the reply body of an HTTP error answer; a EGenericException (exactly that class) passes as is.
[[noreturn]] MRQ_EXPORT void Raise_ErroGenerico(const QString& classe, const QString& metodo,
                                                const Exception& e);
// The same for failures that are not the suite's own (standard library, Qt).
[[noreturn]] MRQ_EXPORT void Raise_ErroGenerico(const QString& classe, const QString& metodo,
                                                const std::exception& e);

// Runs a method body of a class that is not a business object and re-raises what escapes it
// through Raise_ErroGenerico with that class and method.
template <typename F>
decltype(auto) Protege_Generico(const QString& classe, const QString& metodo, F&& corpo) {
    try {
        return std::forward<F>(corpo)();
    } catch (const Exception& e) {
        Raise_ErroGenerico(classe, metodo, e);
    } catch (const std::exception& e) {
        Raise_ErroGenerico(classe, metodo, e);
    }
}

// The same with the method named by a literal: its text is made only when something escapes (a
// posting runs such bodies several times per line).
template <typename F>
decltype(auto) Protege_Generico(const QString& classe, const char* metodo, F&& corpo) {
    try {
        return std::forward<F>(corpo)();
    } catch (const Exception& e) {
        Raise_ErroGenerico(classe, QString::fromUtf8(metodo), e);
    } catch (const std::exception& e) {
        Raise_ErroGenerico(classe, QString::fromUtf8(metodo), e);
    }
}

// The other re-raise form of the framework's helpers: what escapes the body is raised again as a
// plain Exception whose message is `prefixo` followed by the failure's own message.
template <typename F>
decltype(auto) Protege_ComPrefixo(const QString& prefixo, F&& corpo) {
    try {
        return std::forward<F>(corpo)();
    } catch (const std::exception& e) {
        // The suite's own failures carry their message as the standard text too.
        throw Exception(prefixo + QString::fromUtf8(e.what()));
    }
}
