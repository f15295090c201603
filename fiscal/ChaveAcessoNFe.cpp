/*
 * Checks an access key typed as "NFe" followed by 44 digits. The last digit is recomputed from the
 * first 43 by modulus 11. The state code, the year-month and the issuer CNPJ's own check digits
 * are then tested on the digits.
 */
#include "fiscal/ChaveAcessoNFe.h"

#include <QStringList>

#include "framework/UtilDLL_Texto.h"

namespace {

bool soDigitos(const QString& texto) {
    for (const QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// Weights 2 to 9 repeating from the right; 0 when the remainder is 0 or 1.
int moduloOnzeChave(const QString& digitos) {
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        soma += digitos.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    // For example, "1234" gives 4×2 + 3×3 + 2×4 + 1×5 = 30; 30 mod 11 = 8, so the digit is 11 − 8
    // = 3.
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

// The key's own CNPJ step: only the two check digits (a CNPJ of zeros passes).
bool cnpjDaChave(const QString& d) {
    if (d.size() != 14 || !soDigitos(d)) return false;
    const int d1 = moduloOnzeChave(d.left(12));
    // The second digit runs over the twelve base digits followed by the first check digit,
    // thirteen digits in all.
    const int d2 = moduloOnzeChave(d.left(12) + QString::number(d1));
    return d.at(12).digitValue() == d1 && d.at(13).digitValue() == d2;
}

}  // namespace

bool Calcula_DV_ChaveNFe(const QString& digitos, int& digito) {
    if (digitos.size() != 43 || !soDigitos(digitos)) return false;
    digito = moduloOnzeChave(digitos);
    return true;
}

bool Valida_CodigoUF(const QString& codigo) {
    static const QStringList codigos = {"11", "12", "13", "14", "15", "16", "17", "21", "22",
                                        "23", "24", "25", "26", "27", "28", "29", "31", "32",
                                        "33", "35", "41", "42", "43", "50", "51", "52", "53"};
    return codigos.contains(codigo);
}

bool Valida_AnoMes(const QString& anoMes) {
    if (anoMes.size() != 4 || !soDigitos(anoMes)) return false;
    // Only the last two characters, the month, are range-checked: "2313" fails and "2312" passes.
    const int mes = anoMes.mid(2).toInt();
    return mes >= 1 && mes <= 12;
}

bool Valida_ChaveNFe(const QString& texto) {
    if (!texto.startsWith(QLatin1String("NFe"))) return false;
    int digito = 0;
    // mid(3, 43) takes the 43 digits after the prefix, and the text's last character must then
    // equal the computed digit.
    if (!Calcula_DV_ChaveNFe(texto.mid(3, 43), digito)) return false;
    if (texto.right(1) != QString::number(digito)) return false;
    // Stripping the non-digits from "NFe…" leaves the key's digits: positions 0–1 are the state,
    // 2–5 the year-month and 6–19 the CNPJ.
    const QString d = Apenas_Numeros(texto);
    return Valida_CodigoUF(d.left(2)) && Valida_AnoMes(d.mid(2, 4)) && cnpjDaChave(d.mid(6, 14));
}
