#pragma once
// The secrets of the fiscal configuration, enciphered at rest with the module's string cipher:
// passwords (parnfe, parnfce, certificadodigital), the stored NFC-e environment and the CSRT codes,
// each kind under its own seed. A secret is deciphered only into memory; a failure never shows the
// stored text (it deciphers to the secret).

#include <QString>
#include <cstdint>

// Seeds of the string cipher; values stored by other terminals decipher only with these.
inline constexpr std::uint8_t kSementeSenha = 29;  // passwords of certificates and e-mail
inline constexpr std::uint8_t kSementeAmbienteNFCe = 83;
inline constexpr std::uint8_t kSementeCSRT = 61;

// The plain text of a stored secret. A stored text that is not enciphered text raises Exception
// naming only `nome` (the column), never the text.
QString Decifra_Segredo(const QString& armazenado, std::uint8_t semente, const QString& nome);
// The NFC-e environment that a stored parnfce.nfce_ambiente grants to a customer code: the value
// deciphers to "<environment>-<customer>", and any other customer code (or an empty value) gets 1.
// A conversion failure raises "<DescriptografarAmbienteNFCe>: " and its message.
std::uint8_t DescriptografarAmbienteNFCe(const QString& armazenado, const QString& cliente);
// The stored form of an environment for a customer code.
QString CriptografarAmbienteNFCe(int ambiente, const QString& cliente);
