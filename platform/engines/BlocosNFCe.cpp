/*
 * Builds the NFC-e block definitions once and answers which of them a command names, then runs the
 * NFC-e checks on a block that was read. The NFC-e-only blocks are written out here;
 * identification, recipient, item and totals start from the NF-e definition and are reshaped,
 * while four further commands reuse the NF-e definition untouched. Each definition's key index is
 * filled only after its key list is final, so positions follow the NFC-e order. The checker
 * handles identification, recipient and the query address itself, lets totals and the NFC-e-only
 * blocks pass, and hands every other block to the NF-e checks.
 */
#include "platform/engines/BlocosNFCe.h"

#include <cstring>
#include <set>
#include <span>
#include <vector>

#include "platform/engines/ChavesNFCe.h"

namespace quornfe {
namespace {

// Short aliases for the kinds used in the definitions below.
constexpr Tipo T = Tipo::Texto, I = Tipo::Inteiro, DH = Tipo::DataHora;

// The NF-e block's keys without those the NFC-e does not send.
Definicao Sem(const char* comando, std::span<const char* const> fora) {
    // The index stays empty here and is filled in Definicoes once every definition is assembled.
    Definicao d{comando, {}, {}};
    const std::set<std::string> excluidas(fora.begin(), fora.end());
    // The command must be an NF-e block, since the result is dereferenced. Kept keys stay in the
    // NF-e order, which is the order the values are read in.
    for (const Campo& c : DefinicaoDoBloco(comando)->campos)
        if (!excluidas.count(c.chave)) d.campos.push_back(c);
    return d;
}

// The NF-e identification with the contingency moment and justification where the NF-e has the
// destination and final-consumer keys, and the output device after the buyer's presence.
Definicao IdNFCe() {
    Definicao d{"CNFe_SetNFe_IdNF", {}, {}};
    // Walks the NF-e identification keys in order and builds a new list: CNFe_IndFinal is dropped,
    // the two contingency keys take the place where CNFe_IdDestino stood, and
    // CNFe_Dispositivo_Saida follows directly after CNFe_PresencaComprador.
    for (const Campo& c : DefinicaoDoBloco(d.comando)->campos) {
        if (std::strcmp(c.chave, "CNFe_IndFinal") == 0) continue;
        if (std::strcmp(c.chave, "CNFe_IdDestino") == 0) {
            d.campos.push_back({"CNFe_DataHora_Contingencia", DH});
            d.campos.push_back({"CNFe_Justif_Contingencia", T});
            continue;
        }
        d.campos.push_back(c);
        if (std::strcmp(c.chave, "CNFe_PresencaComprador") == 0)
            d.campos.push_back({"CNFe_Dispositivo_Saida", I});
    }
    return d;
}

std::vector<Definicao> Definicoes() {
    std::vector<Definicao> d = {
        {"CNFe_SetNFe_RespTecnico",
         {{"CNFe_RespTecnico_ID", I},
          {"CNFe_RespTecnico_CNPJ", T},
          {"CNFe_RespTecnico_Contato", T},
          {"CNFe_RespTecnico_eMail", T},
          {"CNFe_RespTecnico_Telefone", T}},
         {}},
        {"CNFe_SetNFe_CSRT",
         {{"CNFe_UF", T}, {"CNFe_idCSRT", I}, {"CNFe_CodigoCSRT", T}, {"CNFe_hashCSRT", T}},
         {}},
        {"CNFe_SetNFe_CSRTConfig",
         {{"CNFe_UF", T}, {"CNFe_idCSRT", I}, {"CNFe_CodigoCSRT", T}, {"CNFe_hashCSRT", T}},
         {}},
        {"CNFe_SetNFe_URL", {{"CNFe_URL_QRCODE", T}, {"CNFe_URL_DANFE", T}}, {}},
        {"CNFe_SetNFe_InfoSupl", {{"CNFe_QRCODE", T}, {"CNFe_URL", T}}, {}},
    };
    // Nine definitions in all: the five above, then the four derived from the NF-e.
    d.push_back(IdNFCe());
    d.push_back(Sem("CNFe_SetNFe_Destinatario", chaves_nfce::kDestinatarioFora));
    d.push_back(Sem("CNFe_SetNFe_Item", chaves_nfce::kItemFora));
    d.push_back(Sem("CNFe_SetNFe_TotalNF", chaves_nfce::kTotalFora));
    // Positions are numbered over each final list, so a key of a trimmed block gets its place in
    // the NFC-e order, not the NF-e's; on a repeated key, emplace keeps the first position.
    for (Definicao& def : d)
        for (size_t i = 0; i < def.campos.size(); ++i)
            def.indice.emplace(def.campos[i].chave, static_cast<int>(i));
    return d;
}

// The IBGE state codes accepted in CNFe_UF.
const std::set<int> kUfsIbge = {11, 12, 13, 14, 15, 16, 17, 21, 22, 23, 24, 25, 26, 27,
                                28, 29, 31, 32, 33, 35, 41, 42, 43, 50, 51, 52, 53};

// The checks run in order and the first failure is the message returned.
std::string ConferirIdNFCe(const Bloco& b) {
    if (!kUfsIbge.count(static_cast<int>(b.inteiro("CNFe_UF"))))
        return "código da UF inválido: " + b.texto("CNFe_UF");
    if (b.inteiro("CNFe_NF") < 1 || b.inteiro("CNFe_NF") > 999999999)
        return "número da nota inválido: " + b.texto("CNFe_NF");
    if (b.inteiro("CNFe_Modelo") != 65)
        return "modelo inválido: " + b.texto("CNFe_Modelo") + " (este motor emite a NFC-e, modelo 65)";
    if (b.inteiro("CNFe_Serie") < 0 || b.inteiro("CNFe_Serie") > 999)
        return "série inválida: " + b.texto("CNFe_Serie");
    const std::string& cnf = b.texto("CNFe_ChaveSeguranca");
    if (cnf.size() != 8 || !SoDigitos(cnf))
        return "código numérico da chave inválido: \"" + cnf + "\" (8 dígitos)";
    // The eight digits fit easily in stoll; the comparison is numeric, so a code of "00001234" on
    // note 1234 is refused.
    if (std::stoll(cnf) == b.inteiro("CNFe_NF"))
        return "o código numérico da chave não pode ser igual ao número da nota";
    if (b.inteiro("CNFe_TipoNF") != 1) return "a NFC-e é sempre de saída: tipo " + b.texto("CNFe_TipoNF");
    const int64_t emissao = b.inteiro("CNFe_TipoEmissao");
    // Only emission types 0 and 8 pass, and only 8 requires the contingency justification.
    if (emissao != 0 && emissao != 8)
        return "tipo de emissão não suportado na NFC-e: " + b.texto("CNFe_TipoEmissao");
    if (emissao == 8) {
        // The length is counted in bytes of the UTF-8 text.
        const size_t n = b.texto("CNFe_Justif_Contingencia").size();
        if (n < 15 || n > 256) return "justificativa da contingência deve ter de 15 a 256 caracteres";
    }
    if (b.inteiro("CNFe_TipoAmbiente") < 0 || b.inteiro("CNFe_TipoAmbiente") > 1)
        return "ambiente inválido: " + b.texto("CNFe_TipoAmbiente");
    if (b.inteiro("CNFe_FinalidadeNFe") != 0)
        return "finalidade inválida na NFC-e: " + b.texto("CNFe_FinalidadeNFe");
    const int64_t presenca = b.inteiro("CNFe_PresencaComprador");
    if (presenca != 1 && presenca != 4)
        return "indicador de presença inválido na NFC-e: " + b.texto("CNFe_PresencaComprador");
    const int64_t mun = b.inteiro("CNFe_CodigoMunicipioIBGE");
    // The municipality code must have exactly seven digits.
    if (mun < 1000000 || mun > 9999999)
        return "código do município inválido: " + b.texto("CNFe_CodigoMunicipioIBGE");
    if (b.texto("CNFe_NaturezaOperacao").empty()) return "natureza da operação não informada";
    return std::string();
}

// The consumer may be unidentified ("00000000000" or nothing); an identified one has a valid
// document.
std::string ConferirDestinatarioNFCe(const Bloco& b) {
    // An empty document, eleven zeros or a CNFe_UF of "EX" all pass without a document check.
    // Otherwise the length chooses the check: 14 characters means CNPJ, 11 means CPF, and any
    // other length fails.
    const std::string& doc = b.texto("CNFe_CNPJCPF");
    if (doc.empty() || doc == "00000000000" || b.texto("CNFe_UF") == "EX") return std::string();
    if (doc.size() == 14) return CnpjValido(doc) ? std::string() : "CNPJ do consumidor inválido: " + doc;
    if (doc.size() == 11) return CpfValido(doc) ? std::string() : "CPF do consumidor inválido: " + doc;
    return "CPF/CNPJ do consumidor inválido: " + doc;
}

}  // namespace

// The static vector is built once on first use and lives for the program, so the returned pointers
// stay valid. Lookup is a linear search over the nine definitions; after that, only the four
// shared commands fall through to the NF-e definitions.
const Definicao* DefinicaoDoBlocoNFCe(const std::string& comando) {
    static const std::vector<Definicao> defs = Definicoes();
    for (const Definicao& d : defs)
        if (d.comando == comando) return &d;
    // The other blocks travel as the NF-e's.
    static const std::set<std::string> comuns = {"CNFe_SetNFe_Emitente", "CNFe_SetNFe_FormaPgto",
                                                 "CNFe_SetNFe_Transporte", "CNFe_SetNFe_InfoAdicional"};
    return comuns.count(comando) ? DefinicaoDoBloco(comando) : nullptr;
}

// The block must have come from LerBloco, because b.def is dereferenced. A filled URL block
// reaches no branch and passes, and so do the other NFC-e-only blocks and the totals. Every
// remaining block, including the item, goes to the NF-e checks, whose message already carries the
// label and is returned as it stands.
std::string ConferirBlocoNFCe(const Bloco& b, const std::string& rotulo) {
    const std::string& cmd = b.def->comando;
    std::string e;
    if (cmd == "CNFe_SetNFe_IdNF")
        e = ConferirIdNFCe(b);
    else if (cmd == "CNFe_SetNFe_Destinatario")
        e = ConferirDestinatarioNFCe(b);
    else if (cmd == "CNFe_SetNFe_URL" && b.vazio("CNFe_URL_QRCODE"))
        e = "endereço do QR-Code não informado";
    else if (cmd != "CNFe_SetNFe_TotalNF" && cmd != "CNFe_SetNFe_RespTecnico" && cmd != "CNFe_SetNFe_CSRT" &&
             cmd != "CNFe_SetNFe_CSRTConfig" && cmd != "CNFe_SetNFe_URL" && cmd != "CNFe_SetNFe_InfoSupl")
        return ConferirBloco(b, rotulo);
    // The label is added only when there is a fault.
    return e.empty() ? e : rotulo + ": " + e;
}

}  // namespace quornfe
