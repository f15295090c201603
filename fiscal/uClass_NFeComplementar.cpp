#include "fiscal/uClass_NFeComplementar.h"

#include "platform/host/Exception.h"

int TClass_NFeComplementar::Get_NumTipo(std::uint8_t tipo) {
    return Get_NumTipo(static_cast<int>(tipo));
}

int TClass_NFeComplementar::Get_NumTipo(int tipo) {
    if (tipo < 0 || tipo > 2)
        throw Exception(QStringLiteral("Erro em TClass_NFeComplementar.Get_NumTipo Operação nao definida"));
    return tipo;
}

QString TClass_NFeComplementar::Get_TiposNota_Str() {
    return QString::number(Get_NumTipo(1)) + QLatin1Char(',') + QString::number(Get_NumTipo(2));
}
