#pragma once
// The one way a count of ten-thousandths is written as text ("-12.3400", "1.234,50"): the module's
// money type and the host library's numbers bound as numbers both write through it, so a value
// reads the same in a statement as on the screen. Header only: the host library and the module
// are built apart and neither links the other's code.

#include <cstddef>
#include <cstdint>

namespace TextoDecimal {

// Room `escreve` needs for `casas` places: a sign, 19 digits, 6 group separators, the separator.
constexpr std::size_t espaco(int casas) {
    return 28 + static_cast<std::size_t>(casas > 0 ? casas : 0);
}

namespace detalhe {
// "00" to "99", each pair of digits at twice its value.
inline constexpr char kPares[] =
    "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
    "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";
// 10 to the power of the index, as far as 64 bits go.
inline constexpr std::uint64_t kPotencias10[] = {1ULL,
                                                 10ULL,
                                                 100ULL,
                                                 1000ULL,
                                                 10000ULL,
                                                 100000ULL,
                                                 1000000ULL,
                                                 10000000ULL,
                                                 100000000ULL,
                                                 1000000000ULL,
                                                 10000000000ULL,
                                                 100000000000ULL,
                                                 1000000000000ULL,
                                                 10000000000000ULL,
                                                 100000000000000ULL,
                                                 1000000000000000ULL,
                                                 10000000000000000ULL,
                                                 100000000000000000ULL,
                                                 1000000000000000000ULL,
                                                 10000000000000000000ULL};
}  // namespace detalhe

// Writes at p the value, a count of ten-thousandths (`decimal` false: a plain integer, written
// without places), with `casas` places: rounded half away from zero below four, zeros added above,
// no sign on a value that rounds to zero; `grupo` (0: none) between the thousands. Returns the
// position after the text.
template <typename C>
C* escreve(C* p, std::int64_t numero, bool decimal, int casas, C separador = C('.'), C grupo = C(0)) {
    casas = decimal && casas > 0 ? casas : 0;
    std::uint64_t m =
        numero < 0 ? static_cast<std::uint64_t>(-(numero + 1)) + 1 : static_cast<std::uint64_t>(numero);
    int decimais = 0;
    if (decimal) {
        decimais = 4;
        if (casas < 4) {
            const std::uint64_t d = detalhe::kPotencias10[4 - casas];
            const std::uint64_t resto = m % d;
            m = m / d + (resto * 2 >= d ? 1 : 0);
            decimais = casas;
        }
    }
    if (grupo == C(0) && casas <= 20) {
        // Without groups (a statement's numbers, most texts): its length found first, then
        // written from its end straight into place, the whole part two digits at a time.
        using detalhe::kPotencias10;
        const bool sinal = numero < 0 && m != 0;
        std::uint64_t inteira = m, fracao = 0;
        if (casas > 0) {
            inteira = m / kPotencias10[decimais];
            fracao = m % kPotencias10[decimais];
        }
        int digitos = 1;
        while (digitos < 20 && inteira >= kPotencias10[digitos]) ++digitos;
        C* const fim = p + (sinal ? 1 : 0) + digitos + (casas > 0 ? 1 + casas : 0);
        C* q = fim;
        for (int i = 4; i < casas; ++i) *--q = C('0');
        if (casas > 0) {
            int i = 0;
            for (; i + 2 <= decimais; i += 2, fracao /= 100) {
                const std::size_t k = static_cast<std::size_t>(fracao % 100) * 2;
                *--q = C(detalhe::kPares[k + 1]);
                *--q = C(detalhe::kPares[k]);
            }
            if (i < decimais) *--q = C('0' + fracao % 10);
            *--q = separador;
        }
        while (inteira >= 100) {
            const std::size_t k = static_cast<std::size_t>(inteira % 100) * 2;
            inteira /= 100;
            *--q = C(detalhe::kPares[k + 1]);
            *--q = C(detalhe::kPares[k]);
        }
        if (inteira >= 10) {
            const std::size_t k = static_cast<std::size_t>(inteira) * 2;
            *--q = C(detalhe::kPares[k + 1]);
            *--q = C(detalhe::kPares[k]);
        } else {
            *--q = C('0' + inteira);
        }
        if (sinal) *--q = C('-');
        return fim;
    }
    // The digits, least significant first, two at a time, at least one before the places.
    using detalhe::kPares;
    C digitos[24];
    int n = 0;
    while (m >= 100) {
        const std::size_t k = static_cast<std::size_t>(m % 100) * 2;
        m /= 100;
        digitos[n++] = C(kPares[k + 1]);
        digitos[n++] = C(kPares[k]);
    }
    digitos[n++] = C('0' + m % 10);
    if (m >= 10) digitos[n++] = C('0' + m / 10);
    const bool zero = n == 1 && digitos[0] == C('0');
    while (n <= decimais) digitos[n++] = C('0');
    if (numero < 0 && !zero) *p++ = C('-');
    for (int i = n - 1; i >= decimais; --i) {
        *p++ = digitos[i];
        if (grupo != C(0) && i > decimais && (i - decimais) % 3 == 0) *p++ = grupo;
    }
    if (casas > 0) {
        *p++ = separador;
        for (int i = decimais - 1; i >= 0; --i) *p++ = digitos[i];
        for (int i = 4; i < casas; ++i) *p++ = C('0');
    }
    return p;
}

}  // namespace TextoDecimal
