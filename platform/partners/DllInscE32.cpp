// Stand-in of the outside state-registration library: ConsisteInscricaoEstadual checks a
// registration (digits only, or "ISENTO") by the published check-digit rules of its state and
// answers 0 accepted, 1 invalid for the state, 2 bad parameters (no text, unknown state).
// Every call is appended to DllInscE32.log beside the library.

#include <dlfcn.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

// Assumes s[i] is a digit and i is in range; each rule checks the length first, and valida rejects
// non-digits before any rule runs.
int dig(const std::string& s, size_t i) {
    return s[i] - '0';
}

// Weighted sum of the digits from position `de` on.
int soma(const std::string& s, size_t de, std::initializer_list<int> pesos) {
    // Takes one digit per weight, so positions de to de + weights - 1 must exist; for example,
    // digits 1,2,3 with weights 4,3,2 give 4+6+6 = 16.
    int total = 0;
    for (int p : pesos) total += dig(s, de++) * p;
    return total;
}

// The usual rule: 11 minus the remainder, 0 when the remainder is 0 or 1.
int dv11(int total) {
    // For example, 105 % 11 = 6 gives 5, and 100 % 11 = 1 gives 0.
    const int r = total % 11;
    return r <= 1 ? 0 : 11 - r;
}

bool comeca(const std::string& s, std::initializer_list<const char*> prefixos) {
    for (const char* p : prefixos)
        if (s.compare(0, std::strlen(p), p) == 0) return true;
    return false;
}

bool nove11(const std::string& s) {
    // Nine digits, the last checked over the first eight with weights 9 down to 2.
    return s.size() == 9 && dig(s, 8) == dv11(soma(s, 0, {9, 8, 7, 6, 5, 4, 3, 2}));
}

// Two digits over 11 and 12 digits (AC, DF).
bool treze(const std::string& s) {
    // The second sum runs over twelve digits, so it includes the first check digit.
    return s.size() == 13 && dig(s, 11) == dv11(soma(s, 0, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) &&
           dig(s, 12) == dv11(soma(s, 0, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

// The company-type digit after "24" is no longer restricted.
bool valida_AL(const std::string& s) {
    if (s.size() != 9 || !comeca(s, {"24"})) return false;
    // Uses sum × 10 mod 11 instead of dv11, with 10 becoming 0; for example, a sum of 100 gives
    // 1000 % 11 = 10, so the check digit is 0.
    int d = soma(s, 0, {9, 8, 7, 6, 5, 4, 3, 2}) * 10 % 11;
    return dig(s, 8) == (d == 10 ? 0 : d);
}

bool valida_AP(const std::string& s) {
    if (s.size() != 9 || !comeca(s, {"03"})) return false;
    // The first eight digits pick the constants: in the first range p is 5; in the second p is 9
    // and a result of 11 becomes 1; elsewhere both stay 0.
    const long n = std::stol(s.substr(0, 8));
    int p = 0, dd = 0;
    if (n >= 3000001 && n <= 3017000) {
        p = 5;
    } else if (n >= 3017001 && n <= 3019022) {
        p = 9;
        dd = 1;
    }
    int d = 11 - (p + soma(s, 0, {9, 8, 7, 6, 5, 4, 3, 2})) % 11;
    if (d == 10) d = 0;
    // This runs after the 10 → 0 step, so only a result of 11 (remainder 0) takes dd.
    if (d == 11) d = dd;
    return dig(s, 8) == d;
}

bool valida_AM(const std::string& s) {
    if (s.size() != 9) return false;
    const int t = soma(s, 0, {9, 8, 7, 6, 5, 4, 3, 2});
    // A sum below 11 gives 11 minus the sum directly (7 gives 4); larger sums go through dv11.
    return dig(s, 8) == (t < 11 ? 11 - t : dv11(t));
}

bool valida_BA(const std::string& s) {
    if (s.size() != 8 && s.size() != 9) return false;
    const size_t k = s.size() - 2;  // digits before the two check digits
    // The modulus is picked by the first of eight digits or the second of nine: 0 to 5 and 8 use
    // modulus 10, and any other digit uses modulus 11.
    const char tipo = s.size() == 8 ? s[0] : s[1];
    const bool mod10 = std::strchr("0123458", tipo) != nullptr;
    // With modulus 10, the check digit is 10 minus the remainder, with 10 becoming 0; a total of
    // 37 gives 3.
    auto dv = [mod10](int total) { return mod10 ? (10 - total % 10) % 10 : dv11(total); };
    // The second check digit comes first and enters the first.
    int t2 = 0, t1 = 0;
    for (size_t i = 0; i < k; ++i) {
        // For eight digits (k = 6), the second digit's weights run 7 to 2 and the first's run 8 to
        // 3; the first then also adds d2 × 2.
        t2 += dig(s, i) * static_cast<int>(k + 1 - i);
        t1 += dig(s, i) * static_cast<int>(k + 2 - i);
    }
    const int d2 = dv(t2);
    const int d1 = dv(t1 + d2 * 2);
    return dig(s, k) == d1 && dig(s, k + 1) == d2;
}

bool valida_GO(const std::string& s) {
    if (s.size() != 9 ||
        !comeca(s, {"10", "11", "15", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29"}))
        return false;
    const long n = std::stol(s.substr(0, 8));
    // That single base number accepts either 0 or 1 as its check digit.
    if (n == 11094402) return s[8] == '0' || s[8] == '1';
    const int r = soma(s, 0, {9, 8, 7, 6, 5, 4, 3, 2}) % 11;
    int d = 11 - r;
    if (r == 0) d = 0;
    // Remainder 1 gives 1 only for bases inside this range and 0 elsewhere; any other remainder r
    // gives 11 - r.
    if (r == 1) d = (n >= 10103105 && n <= 10119997) ? 1 : 0;
    return dig(s, 8) == d;
}

bool valida_MT(std::string s) {
    if (s.size() > 11) return false;
    // Left-pads with zeros to eleven digits, so a nine-digit number gets two leading zeros before
    // its check.
    s.insert(0, 11 - s.size(), '0');
    return dig(s, 10) == dv11(soma(s, 0, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool valida_MG(const std::string& s) {
    if (s.size() != 13) return false;
    // First digit: a "0" goes after the municipality, then weights 1,2,... and the digits of each product.
    const std::string base = s.substr(0, 3) + "0" + s.substr(3, 8);
    int t = 0;
    for (size_t i = 0; i < base.size(); ++i) {
        const int prod = dig(base, i) * (i % 2 == 0 ? 1 : 2);
        // A two-digit product adds its digits: 7 × 2 = 14 counts as 5.
        t += prod / 10 + prod % 10;
    }
    // Ten minus the last digit of the total, with 10 becoming 0; a total of 43 gives 7.
    const int d1 = (10 - t % 10) % 10;
    if (dig(s, 11) != d1) return false;
    // The second check digit is computed over the first twelve digits, which include the first
    // check digit.
    return dig(s, 12) == dv11(soma(s, 0, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool valida_PR(const std::string& s) {
    return s.size() == 10 && dig(s, 8) == dv11(soma(s, 0, {3, 2, 7, 6, 5, 4, 3, 2})) &&
           dig(s, 9) == dv11(soma(s, 0, {4, 3, 2, 7, 6, 5, 4, 3, 2}));
}

bool valida_PE(const std::string& s) {
    if (s.size() == 9)
        return dig(s, 7) == dv11(soma(s, 0, {8, 7, 6, 5, 4, 3, 2})) &&
               dig(s, 8) == dv11(soma(s, 0, {9, 8, 7, 6, 5, 4, 3, 2}));
    if (s.size() == 14) {  // the former CACEPE number
        int d = 11 - soma(s, 0, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}) % 11;
        if (d > 9) d -= 10;
        return dig(s, 13) == d;
    }
    return false;
}

bool valida_RN(const std::string& s) {
    if ((s.size() != 9 && s.size() != 10) || !comeca(s, {"20"})) return false;
    int t = 0;
    const size_t n = s.size() - 1;
    // Weights run from the length down to 2: 9 to 2 for nine digits, 10 to 2 for ten.
    for (size_t i = 0; i < n; ++i) t += dig(s, i) * static_cast<int>(s.size() - i);
    const int d = t * 10 % 11;
    return dig(s, n) == (d == 10 ? 0 : d);
}

bool valida_RO(const std::string& s) {
    int t = 0;
    if (s.size() == 14) {
        t = soma(s, 0, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    } else if (s.size() == 9) {  // the former number: municipality and five digits
        // Only positions 3 to 7 count, so the first three digits are skipped.
        t = soma(s, 3, {6, 5, 4, 3, 2});
    } else {
        return false;
    }
    int d = 11 - t % 11;
    // Results of 10 and 11 wrap to 0 and 1.
    if (d > 9) d -= 10;
    return dig(s, s.size() - 1) == d;
}

bool valida_RR(const std::string& s) {
    // Uses weights 1 to 8 and modulus 9 instead of 11; a sum of 50 gives 5.
    return s.size() == 9 && comeca(s, {"24"}) && dig(s, 8) == soma(s, 0, {1, 2, 3, 4, 5, 6, 7, 8}) % 9;
}

// Rural producer: "P", eight digits, the check digit of those eight, three digits.
bool valida_SP_Produtor(const std::string& s) {
    if (s.size() != 13 || s[0] != 'P') return false;
    for (size_t i = 1; i < s.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    // The eight digits after the P give the check digit at position 9; % 11 % 10 turns a remainder
    // of 10 into 0.
    return dig(s, 9) == soma(s, 1, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10;
}

bool valida_SP(const std::string& s) {
    // Check digits sit at positions 8 and 11; the second sum covers the first eleven digits,
    // including the first check digit.
    return s.size() == 12 && dig(s, 8) == soma(s, 0, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10 &&
           dig(s, 11) == soma(s, 0, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}) % 11 % 10;
}

bool valida_TO(const std::string& s) {
    if (s.size() == 9) return nove11(s);
    if (s.size() != 11) return false;
    const std::string tipo = s.substr(2, 2);
    if (tipo != "01" && tipo != "02" && tipo != "03" && tipo != "99") return false;
    // The base of nine digits is the two leading digits plus positions 4 to 10; only the first
    // eight are weighted, so s[10] is the digit compared.
    const std::string base = s.substr(0, 2) + s.substr(4, 7);  // the type digits do not count
    return dig(s, 10) == dv11(soma(base, 0, {9, 8, 7, 6, 5, 4, 3, 2}));
}

// -1 for a state the library does not know.
int valida(const std::string& ie, const std::string& uf) {
    std::string maiusculas = ie;
    // The uppercased copy is used only for ISENTO and the SP producer form; every other rule sees
    // the text exactly as given.
    for (char& c : maiusculas) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (maiusculas == "ISENTO") return 0;
    // In SP, a leading P in either case takes the producer rule, which runs its own digit check.
    if (uf == "SP" && !maiusculas.empty() && maiusculas[0] == 'P') return valida_SP_Produtor(maiusculas) ? 0 : 1;
    for (char c : ie)
        if (!std::isdigit(static_cast<unsigned char>(c))) return 1;
    // An empty string reaches this line and answers 1.
    if (ie.empty()) return 1;
    bool ok;
    if (uf == "AC")
        ok = comeca(ie, {"01"}) && treze(ie);
    else if (uf == "AL")
        ok = valida_AL(ie);
    else if (uf == "AP")
        ok = valida_AP(ie);
    else if (uf == "AM")
        ok = valida_AM(ie);
    else if (uf == "BA")
        ok = valida_BA(ie);
    else if (uf == "CE" || uf == "ES" || uf == "PB" || uf == "PI" || uf == "SC" || uf == "SE")
        ok = nove11(ie);
    else if (uf == "DF")
        ok = comeca(ie, {"07", "08"}) && treze(ie);
    else if (uf == "GO")
        ok = valida_GO(ie);
    else if (uf == "MA")
        ok = comeca(ie, {"12"}) && nove11(ie);
    else if (uf == "MT")
        ok = valida_MT(ie);
    else if (uf == "MS")
        ok = comeca(ie, {"28", "50"}) && nove11(ie);
    else if (uf == "MG")
        ok = valida_MG(ie);
    else if (uf == "PA")
        ok = comeca(ie, {"15"}) && nove11(ie);
    else if (uf == "PR")
        ok = valida_PR(ie);
    else if (uf == "PE")
        ok = valida_PE(ie);
    else if (uf == "RJ")
        ok = ie.size() == 8 && dig(ie, 7) == dv11(soma(ie, 0, {2, 7, 6, 5, 4, 3, 2}));
    else if (uf == "RN")
        ok = valida_RN(ie);
    else if (uf == "RS")
        ok = ie.size() == 10 && dig(ie, 9) == dv11(soma(ie, 0, {2, 9, 8, 7, 6, 5, 4, 3, 2}));
    else if (uf == "RO")
        ok = valida_RO(ie);
    else if (uf == "RR")
        ok = valida_RR(ie);
    else if (uf == "SP")
        ok = valida_SP(ie);
    else if (uf == "TO")
        ok = valida_TO(ie);
    else
        return -1;
    return ok ? 0 : 1;
}

void registra(const char* ie, const char* uf, int resultado) {
    Dl_info info{};
    // Finds this library's own file through the address of one of its functions, so the log sits
    // beside the library whatever the working directory is; without a file name, nothing is
    // logged.
    if (!dladdr(reinterpret_cast<void*>(&registra), &info) || !info.dli_fname) return;
    std::string caminho = info.dli_fname;
    const size_t barra = caminho.rfind('/');
    caminho = (barra == std::string::npos ? std::string() : caminho.substr(0, barra + 1)) + "DllInscE32.log";
    // The log is opened in append mode on every call; if it cannot be opened, that call goes
    // unlogged.
    if (FILE* f = std::fopen(caminho.c_str(), "a")) {
        std::fprintf(f, "ConsisteInscricaoEstadual(\"%s\", \"%s\") = %d\n", ie ? ie : "(null)",
                     uf ? uf : "(null)", resultado);
        std::fclose(f);
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int ConsisteInscricaoEstadual(const char* inscricao,
                                                                                const char* uf) {
    int resultado = 2;
    if (inscricao && uf) {
        std::string u = uf;
        // Only the state is uppercased here, so "sp" and "SP" select the same rule.
        for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const int r = valida(inscricao, u);
        // An unknown state (-1) is reported as 2.
        resultado = r < 0 ? 2 : r;
    }
    // Logs the caller's texts as passed, with a null shown as (null).
    registra(inscricao, uf, resultado);
    return resultado;
}
