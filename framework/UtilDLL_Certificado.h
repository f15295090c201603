#pragma once
// Shared state kept outside the database: the fiscal printer's "ChangedVlrMovtoByGT" value in
// "StatusPDV.ini" next to the program, and the folder and file names of digital certificates.

#include <QString>
#include <array>
#include <cstdint>

// Only the digits of the text.
QString Extrai_Digitos(const QString& texto);

// [Status_ECF] "ChangedVlrMovtoByGT" of "StatusPDV.ini" in the program folder; reading gives 0
// when the file, the key or a number is missing. Writing raises Exception when the file cannot
// be written.
void Grava_ChangedVlrMovtoByGT(std::uint8_t valor);
int Le_ChangedVlrMovtoByGT();

// <base>/Certificado/[<sub-folder>/], created when missing. A folder that cannot be created is
// reported to the user ("Não foi possível criar pasta " + folder) and gives "": no caller may
// write a certificate into a folder that is not there.
QString Get_PastaCertificado(const QString& pastaBase, const QString& subPasta);
// The digits of a CNPJ or CPF; of a CNPJ (more than 13 digits) only the company root (first 8),
// so that every branch of a company shares one certificate file.
QString Get_IdCertificado(const QString& cnpjCpf);
// "cd_" + identifier + ".pfx".
QString Get_NomeArquivoCertificado(const QString& identificador);

// Certificate options: five one-byte flags.
struct TOpcoesCertificado {
    std::array<std::uint8_t, 5> flags{};
};
void Init_OpcoesCertificado(TOpcoesCertificado& opcoes);
