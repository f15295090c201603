#pragma once
// The links of the note just posted to the documents it refers to, by operation, apart from the
// widgets: an outgoing note (1) to the document the user typed before posting; an agreement note
// (5) to each closed sale of its origin-note table; a customer return (6) without a sale to the
// document or documents typed for it. The posting run writes them inside its transaction.

#include <QString>
#include <QStringList>
#include <vector>

#include "documents/TReg_VinculoLcto.h"

class TClass_BinTree;

// What the entry gathered for its links before posting (cleared by a new entry).
struct TVinculosDigitados {
    TReg_VinculoLcto Origem;
    std::vector<TReg_VinculoLcto> Referenciados;
    bool VariasReferencias = false;
    bool Reunidos = false;
    TClass_BinTree* NotasOrigem = nullptr;  // the agreement loader's table of closed sales
    // An agreement note's billing keys (branch 1-4, key 5-22; the second list also the pending
    // link 23-26): the note is recorded under the first, and takes the pending links of the second.
    QStringList ChavesFaturamento;
    QStringList ChavesFaturamentoVinculo;
};

// What the links read of the entry.
struct TEntradaVinculos {
    int Operacao = 0;
    // The note just posted: transfer side for operation 1, sale side for 5 and 6.
    int FG = 0;
    int Nota = 0;
    int Tipo = 0;  // stored type code
    QString Serie;
    // The document typed before posting (its linked-note fields), the list typed for a return
    // without a sale when it holds several, and an agreement note's table of closed sales.
    TVinculosDigitados Digitados;
    bool RetornoPorVenda = false;   // the return was chosen from its sale
    bool ModoPrintRetorno = false;  // any customer-return print mode
    bool ModoMRQ600 = false;        // "PRINT_NF_RETORNO_CLIENTE_MRQ600"
};

struct TVinculoGravar {
    TReg_VinculoLcto Vinculo;
    bool ProximaSequencia = false;  // the writer numbers it after the note's links of its type
};

namespace VinculosNotaTela {

// Link types.
constexpr int kConvenio = 0;
constexpr int kRetorno = 1;
constexpr int kReferenciado = 3;

// The links to write, in order; "" or a status that stops the posting.
QString Montar(const TEntradaVinculos& e, std::vector<TVinculoGravar>& vinculos);

}  // namespace VinculosNotaTela
