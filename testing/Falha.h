#pragma once
// The message of the exception a call raises, "<nada>" when it raises none: tests compare it
// with the text the user would see.

#include <QString>

#include "platform/host/Exception.h"

template <typename F>
QString mensagemDaFalha(F&& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<nada>");
}
