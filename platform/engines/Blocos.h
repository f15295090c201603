#pragma once
// The blocks of an NF-e as the module sends them (one command per block, every key always
// present): the keys of each block command with the kind of their values, the reading of a
// command into a block, and the checks a block must pass before it joins the document.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engines/Comando.h"

namespace quornfe {

enum class Tipo { Texto, Inteiro, Valor, Flutuante, Data, DataHora, Hora, Booleano };

struct Campo {
    const char* chave;
    Tipo tipo;
};

// Looks keys up by any text form without making a std::string of them.
struct HashTexto {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Definicao {
    std::string comando;
    std::vector<Campo> campos;
    std::unordered_map<std::string, int, HashTexto, std::equal_to<>> indice;
};

// The definition of a block command, or nullptr for a command that is not a block.
const Definicao* DefinicaoDoBloco(const std::string& comando);

struct Data {
    int dia = 0, mes = 0, ano = 0, hora = 0, minuto = 0, segundo = 0;
    bool temHora = false;
};

// Value readers of the command text (formats of the module's writer).
bool LerInteiro(const std::string& s, int64_t& v);
bool LerValor(const std::string& s, int64_t& dezMilesimos);  // fixed point, at most 4 decimals
bool LerFlutuante(const std::string& s, double& v);
bool LerData(const std::string& s, Data& d, bool aceitaHora);
bool LerHora(const std::string& s, Data& d);

struct Bloco {
    const Definicao* def = nullptr;
    std::vector<std::string> valores;  // UTF-8, in the definition's order

    const std::string& texto(const char* chave) const;
    int64_t inteiro(const char* chave) const;
    int64_t valor(const char* chave) const;  // ten-thousandths
    double flutuante(const char* chave) const;
    Data data(const char* chave) const;
    bool vazio(const char* chave) const { return texto(chave).empty(); }
};

// Reads the pairs of a block command (the text after its name, LerComando's `resto`) into
// `bloco`: every key of the definition must be there with a value of its kind. "" when it reads,
// else the fault.
std::string LerBloco(std::string_view pares, const Definicao& def, Bloco& bloco);

// The checks of the block's content (codes, documents, numbers); "" when it passes, else the
// fault. `rotulo` names the block in the message ("CNFe_SetNFe_Item (item 2)").
// `complementar`: the block belongs to a complementary NF-e (purpose 2), whose items may have no
// quantity.
std::string ConferirBloco(const Bloco& bloco, const std::string& rotulo, bool complementar = false);

// CNPJ and CPF check digits.
bool CnpjValido(const std::string& cnpj);
bool CpfValido(const std::string& cpf);
bool SoDigitos(const std::string& s);
bool SoDigitos(std::string_view s);

// The lot list of an item: entries of 68 characters (lot 20, expiry 10, quantity 8, health
// registry 20, manufacture 10).
struct Lote {
    std::string numero, registro;
    Data validade, fabricacao;
    int64_t quantidade = 0;
    bool temFabricacao = false;
};
std::string LerLotes(const std::string& texto, std::vector<Lote>& lotes);

}  // namespace quornfe
