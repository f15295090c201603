/*
 * Builds the suite's exceptions: each keeps its message both as a QString and as UTF-8 bytes that
 * back what(), and reports its class name; the derived two add a database error code, or an HTTP
 * status and reply body.
 */
#include "platform/host/Exception.h"

Exception::Exception(QString message) {
    SetMessage(message);
}
Exception::~Exception() = default;

// Both copies change together, so what() and Message() carry the same text.
void Exception::SetMessage(const QString& message) {
    message_ = message;
    utf8_ = message.toStdString();
}

QString Exception::ClassName() const {
    return QStringLiteral("Exception");
}

EZSQLException::EZSQLException(QString message, int errorCode)
    : Exception(std::move(message)), errorCode_(errorCode) {}

QString EZSQLException::ClassName() const {
    return QStringLiteral("EZSQLException");
}

EIdHTTPProtocolException::EIdHTTPProtocolException(QString message, int status, QString errorMessage)
    : Exception(std::move(message)), status_(status), errorMessage_(std::move(errorMessage)) {}

QString EIdHTTPProtocolException::ClassName() const {
    return QStringLiteral("EIdHTTPProtocolException");
}
