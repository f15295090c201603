#include "framework/GenericException.h"

#include <typeinfo>

QString EMyErro_DataBase::ClassName() const {
    return QStringLiteral("EMyErro_DataBase");
}

EGenericException::EGenericException(QString message, QVariant dados)
    : Exception(std::move(message)), dados_(std::move(dados)) {}

QString EGenericException::ClassName() const {
    return QStringLiteral("EGenericException");
}

void EGenericException::Set_Dados(const QVariant& dados) {
    dados_ = dados;
}

void Raise_ErroGenerico(const QString& classe, const QString& metodo, const Exception& e) {
    // Exact class only: a class derived from it is wrapped like any other failure.
    if (typeid(e) == typeid(EGenericException)) {
        const auto& g = static_cast<const EGenericException&>(e);
        throw EGenericException(g.Message(), g.Dados());
    }
    QString mensagem =
        QLatin1Char('<') + classe + QLatin1Char('.') + metodo + QStringLiteral("> ") + e.Message();
    if (const auto* http = dynamic_cast<const EIdHTTPProtocolException*>(&e))
        mensagem += QStringLiteral(" - ") + http->ErrorMessage();
    throw Exception(mensagem);
}

void Raise_ErroGenerico(const QString& classe, const QString& metodo, const std::exception& e) {
    if (const auto* ex = dynamic_cast<const Exception*>(&e)) Raise_ErroGenerico(classe, metodo, *ex);
    throw Exception(QLatin1Char('<') + classe + QLatin1Char('.') + metodo + QStringLiteral("> ") +
                    QString::fromUtf8(e.what()));
}
