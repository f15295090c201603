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
            constexpr std::uint64_t kPotencias[] = {1, 10, 100, 1000, 10000};
            const std::uint64_t d = kPotencias[4 - casas];
            const std::uint64_t resto = m % d;
            m = m / d + (resto * 2 >= d ? 1 : 0);
            decimais = casas;
        }
    }
    if (grupo == C(0) && casas <= 20) {
        // Without groups (a statement's numbers, most texts): written backwards in one pass into a
        // buffer on the stack (a sign, 20 digits, the separator, 16 added zeros), then copied.
        C texto[40];
        C* const fim = texto + 40;
        C* q = fim;
        const bool nulo = m == 0;
        for (int i = 4; i < casas; ++i) *--q = C('0');
        if (casas > 0) {
            for (int i = 0; i < decimais; ++i, m /= 10) *--q = C('0' + m % 10);
            *--q = separador;
        }
        do {
            *--q = C('0' + m % 10);
            m /= 10;
        } while (m != 0);
        if (numero < 0 && !nulo) *--q = C('-');
        while (q != fim) *p++ = *q++;
        return p;
    }
    // The digits, least significant first, two at a time, at least one before the places.
    constexpr char kPares[] =
        "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
        "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";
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
