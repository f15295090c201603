/*
 * Implements the class names of the failure classes and the single re-raise. Reergue takes the
 * caught failure's Message, or what() for a foreign std::exception, writes the place before it in
 * the chosen form, and throws; the header's Protege_Em calls it from its catch block.
 */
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

void Reergue(FormaErro forma, const QString& lugar, const std::exception& e) {
    const auto* nossa = dynamic_cast<const Exception*>(&e);
    // Exact class only: a class derived from it is wrapped like any other failure.
    if (forma == FormaErro::Generico && nossa && typeid(*nossa) == typeid(EGenericException)) {
        const auto& g = static_cast<const EGenericException&>(*nossa);
        throw EGenericException(g.Message(), g.Dados());
    }
    // The text of a foreign exception is read from what() as UTF-8.
    const QString texto = nossa ? nossa->Message() : QString::fromUtf8(e.what());
    QString mensagem;
    switch (forma) {
        case FormaErro::Metodo:
        case FormaErro::Generico:
            mensagem = QLatin1Char('<') + lugar + QStringLiteral("> ") + texto;
            break;
        case FormaErro::ErroEm:
            mensagem = QStringLiteral("Erro em ") + lugar + QStringLiteral(": ") + texto;
            break;
        case FormaErro::Prefixo:
            mensagem = lugar + texto;
            break;
    }
    // The HTTP reply detail is added in the Generico form only.
    if (forma == FormaErro::Generico)
        if (const auto* http = dynamic_cast<const EIdHTTPProtocolException*>(nossa))
            mensagem += QStringLiteral(" - ") + http->ErrorMessage();
    if (forma == FormaErro::Metodo && nossa) {
        // Matching is on the upper-cased ClassName text, so any Exception reporting either name,
        // in any case, is re-raised as EMyErro_DataBase with the prefixed message.
        const QString classe = nossa->ClassName().toUpper();
        if (classe == QLatin1String("EZSQLEXCEPTION") || classe == QLatin1String("EMYERRO_DATABASE"))
            throw EMyErro_DataBase(mensagem);
    }
    throw Exception(mensagem);
}

void Raise_ErroGenerico(const QString& classe, const QString& metodo, const std::exception& e) {
    Reergue(FormaErro::Generico, classe + QLatin1Char('.') + metodo, e);
}
