#pragma once
// One NF-e being built: the blocks received since CNFe_SetNFe_IdNF, the faults of refused
// blocks, and the NF-e 4.00 XML made from them (libxml2).

#include <libxml/tree.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engines/Blocos.h"

namespace quornfe {

constexpr const char* kNsNFe = "http://www.portalfiscal.inf.br/nfe";
constexpr const char* kNomeHomologacao = "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";

struct DocumentoNFe {
    std::optional<Bloco> id, emitente, destinatario, entrega, retirada, total, transporte, volumes, cobranca,
        infoAdicional, intermediador;
    std::vector<Bloco> itens, pagamentos, duplicatas, referencias, autorizados;
    std::vector<std::string> erros;  // refused blocks, in order

    // Adds a block read from its command (the slot follows the command's name).
    void Adicionar(Bloco bloco);
};

// The 44-digit access key of the identification and issuer blocks (check digit included).
std::string ChaveDeAcesso(const Bloco& id, const Bloco& emitente);
// Check digit of 43 digits: modulus 11, weights 2 to 9 from the right, 0 for remainders 0 and 1.
int DigitoChave(const std::string& digitos43);

// The IBGE code of a state ("SP" gives "35"); "" for an unknown state.
std::string CodigoIbgeDaUF(const std::string& uf);

// The UTC offset of a state ("-03:00").
std::string FusoDaUF(const std::string& uf);

// Builds the NFe element (unsigned) of the document. "" on success with `doc` and `chave`
// filled, else the fault (a missing block, an unsupported item).
std::string MontarXml(const DocumentoNFe& d, int orientacaoDanfe, xmlDocPtr& doc, std::string& chave);

}  // namespace quornfe
