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

// ---- the one re-raise ----------------------------------------------------------------------------
// What escapes a body is raised again as a plain Exception whose message says where it happened;
// the forms differ only in how the place is written before the failure's own message.
enum class FormaErro {
    // "<Classe.Metodo> message"; a database failure stays one (EMyErro_DataBase) as it climbs.
    Metodo,
    // "<Classe.Metodo> message", with " - " and the reply body of an HTTP error answer; a
    // EGenericException (exactly that class) passes as is, payload and all.
    Generico,
    // "Erro em Classe.Metodo: message".
    ErroEm,
    // The place is a fixed prefix written directly before the message.
    Prefixo,
};

// Raises `e` again in `forma`; `lugar` is "Classe.Metodo" (or the prefix).
[[noreturn]] MRQ_EXPORT void Reergue(FormaErro forma, const QString& lugar, const std::exception& e);

// Runs a body and re-raises what escapes it; `lugar` is called only then (a posting runs such
// bodies several times per line, and the place's text is not made on the way that succeeds).
template <typename Lugar, typename F>
decltype(auto) Protege_Em(FormaErro forma, const Lugar& lugar, F&& corpo) {
    try {
        return std::forward<F>(corpo)();
    } catch (const std::exception& e) {
        Reergue(forma, lugar(), e);
    }
}

// The same with a fixed place: the prefix itself, or "Classe.Metodo".
template <typename F>
decltype(auto) Protege_Em(FormaErro forma, const QString& lugar, F&& corpo) {
    return Protege_Em(
        forma, [&] { return lugar; }, std::forward<F>(corpo));
}

// The Generico form under the names the business classes call it by, with the class and the
// method given apart: the class is one constant of the unit, the method a literal per call.
[[noreturn]] MRQ_EXPORT void Raise_ErroGenerico(const QString& classe, const QString& metodo,
                                                const std::exception& e);

template <typename F>
decltype(auto) Protege_Generico(const QString& classe, const QString& metodo, F&& corpo) {
    return Protege_Em(
        FormaErro::Generico, [&] { return classe + QLatin1Char('.') + metodo; }, std::forward<F>(corpo));
}

template <typename F>
decltype(auto) Protege_Generico(const QString& classe, const char* metodo, F&& corpo) {
    return Protege_Em(
        FormaErro::Generico, [&] { return classe + QLatin1Char('.') + QString::fromUtf8(metodo); },
        std::forward<F>(corpo));
}

template <typename F>
decltype(auto) Protege_ComPrefixo(const QString& prefixo, F&& corpo) {
    return Protege_Em(FormaErro::Prefixo, prefixo, std::forward<F>(corpo));
}
