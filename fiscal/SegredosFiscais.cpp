/*
 * Deciphers stored secrets, and enciphers and deciphers the NFC-e environment. The environment is
 * kept as "environment-customer" text; a value whose customer part differs from the current
 * customer reads as environment 1.
 */
#include "fiscal/SegredosFiscais.h"

#include <optional>

#include "framework/GenericException.h"
#include "framework/LeituraCampos.h"
#include "framework/UtilCompactacao.h"
#include "framework/UtilDLL_Texto.h"
#include "platform/host/Exception.h"

QString Decifra_Segredo(const QString& armazenado, std::uint8_t semente, const QString& nome) {
    // The cipher's own failure says nothing to the user: the value is named by where it is kept.
    std::optional<QString> texto;
    try {
        texto = Criptografa_String(false, armazenado, semente, true);
    } catch (const std::exception&) {
    }
    // Any exception from the cipher becomes a single message naming where the value is kept.
    if (!texto) throw Exception(QStringLiteral("Valor criptografado inválido em ") + nome);
    return *texto;
}

std::uint8_t DescriptografarAmbienteNFCe(const QString& armazenado, const QString& cliente) {
    return Protege_ComPrefixo(QStringLiteral("<DescriptografarAmbienteNFCe>: "), [&]() -> std::uint8_t {
        const QString texto = Criptografa_String(false, armazenado, kSementeAmbienteNFCe, false);
        // Example: "0-123" read for customer "123" gives environment 0; read for customer "45" it
        // gives 1.
        if (Get_Token(texto, QStringLiteral("-"), 1) != cliente) return 1;
        return static_cast<std::uint8_t>(
            LeituraCampos::InteiroEstrito(Get_Token(texto, QStringLiteral("-"), 0)));
    });
}

QString CriptografarAmbienteNFCe(int ambiente, const QString& cliente) {
    return Criptografa_String(true, QStringLiteral("%1-%2").arg(ambiente).arg(cliente), kSementeAmbienteNFCe,
                              true);
}
