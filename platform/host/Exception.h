#pragma once
// The plain exception every failure of the suite derives from: a message and the name of its class,
// so that a re-raise can prefix "<Class.Method>" and tell database failures apart by class name.

#include <QString>
#include <exception>
#include <string>

#define MRQ_EXPORT __attribute__((visibility("default")))

class MRQ_EXPORT Exception : public std::exception {
public:
    explicit Exception(QString message);
    ~Exception() override;

    const QString& Message() const { return message_; }
    void SetMessage(const QString& message);
    // Name of the most derived class, as the suite spells it ("Exception", "EMyErro_DataBase", ...).
    virtual QString ClassName() const;
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

// Failure of the host's database library (server error, lost connection, bad parameters).
class MRQ_EXPORT EZSQLException : public Exception {
public:
    EZSQLException(QString message, int errorCode);
    QString ClassName() const override;
    // Server or client error number (1062 duplicate key, 2006/2013 connection gone, 0 our own).
    int ErrorCode() const { return errorCode_; }

private:
    int errorCode_;
};

// An HTTP server answered with an error status; carries the reply body.
class MRQ_EXPORT EIdHTTPProtocolException : public Exception {
public:
    EIdHTTPProtocolException(QString message, int status, QString errorMessage);
    QString ClassName() const override;
    int ErrorCode() const { return status_; }
    const QString& ErrorMessage() const { return errorMessage_; }

private:
    int status_;
    QString errorMessage_;
};
