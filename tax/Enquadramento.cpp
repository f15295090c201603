/*
 * Converts a branch regime between the stored codes and the enumeration. Only 0 to 4 are accepted
 * from scfemp, so 5 throws and names the branch. Converting back is a cast that returns the same
 * number, because the enumerators run 0 to 4 in order.
 */
#include "tax/Enquadramento.h"

#include "platform/host/Exception.h"
#include "tax/RegraUFUtil.h"

TEnquadramento Enquadramento_DeSCFEMP(int gravado, const QString& filial) {
    if (gravado < 0 || gravado > 4)
        throw Exception(QStringLiteral("Enquadramento tributário %1 da filial %2 não reconhecido. Favor "
                                       "parametrizar esta informação em Parâmetros->Filiais")
                            .arg(gravado)
                            .arg(filial));
    return static_cast<TEnquadramento>(gravado);
}

int Enquadramento_ParaSCFEMP(TEnquadramento e) {
    return static_cast<int>(e);
}

int Enquadramento_ParaParRegraUF(TEnquadramento e) {
    return Enquadramento_ICMSNormal(e) ? 0 : 1;
}

std::uint8_t Enquadramento_ParaRegraUF(TEnquadramento e) {
    return Enquadramento_ICMSNormal(e) ? RegraUFUtil::kEnquadramentoNormal : RegraUFUtil::kEnquadramentoSimples;
}
