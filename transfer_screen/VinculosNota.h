#pragma once
// The links of the note just posted to the documents it refers to, by operation, apart from the
// widgets: an outgoing note (1) to the document the user typed before posting; an agreement note
// (5) to each closed sale of its origin-note table; a customer return (6) to the sale it returns,
// or without a sale to the document or documents typed for it. The posting run writes them inside
// its transaction. Also the rules of gathering the typed documents before the posting.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "documents/TReg_VinculoLcto.h"
#include "framework/TReg_DesdobraAux.h"

class TClass_BinTree;
struct TReg_CapaVenda;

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
    // The access key of the returned sale's NF-e, NFC-e or S@T record, read when the sale was
    // chosen ("" for other sales).
    QString ChaveAcessoOrigem;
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
    // The returned sale's header (null when the return names none) and the document model of a
    // document type: "" with its id, or the failure ("<.EOF.>" when the chain has none).
    const TReg_CapaVenda* VendaRetornada = nullptr;
    std::function<QString(int tipoDocumento, int& idModelo, QString& nomeTipo)> ModeloPorTipo;
    // The access key of the returned sale's electronic record, read again: "" or the failure. By
    // default the stored record, read for the logged branch.
    std::function<QString(const TReg_CapaVenda& venda, QString& chave)> LerChaveOrigem;
};

struct TVinculoGravar {
    TReg_VinculoLcto Vinculo;
    bool ProximaSequencia = false;  // the writer numbers it after the note's links of its type
};

namespace VinculosNota {

// Link types.
constexpr int kConvenio = 0;
constexpr int kRetorno = 1;
constexpr int kReferenciado = 3;

// The links to write, in order; "" or a status that stops the posting.
QString Montar(const TEntradaVinculos& e, std::vector<TVinculoGravar>& vinculos);

// Document type (of the document models) of a sale by its operation kind: 0 "Nota Fiscal" for an
// M1 sale, 1 "NF Venda ao Consumidor" for a model-2 note, 2 "Cupom Fiscal" for anything else.
int TipoDocumento_Venda(int operacaoVenda);

// ---- gathering the referenced documents before the posting ----

// The first item that calls for a referenced document: a return CFOP, or, in a return without a
// sale, CFOP 1949 (which calls for several documents).
struct TItemReferencia {
    bool Contou = false;
    bool VariasReferencias = false;
};
TItemReferencia Procurar_ItemReferencia(const QList<int>& cfops, const std::function<bool(int)>& devolucao,
                                        bool retornoAvulso);

enum class TInicioReferencia { Perguntar, Dialogo, Nenhuma };
TInicioReferencia Inicio_Referencia(bool variasReferencias, bool contou, bool retornoSemVenda);

inline const QString kPerguntaReferencia =
    QStringLiteral("A emissão do documento fiscal subsequente está relacionado a outra nota fiscal?");
inline const QString kLimiteReferencias =
    QStringLiteral("É permitido o vinculo de ate 50 notas, como documentos referenciados,por nota emitida.");
constexpr int kMaximoReferencias = 50;

// What the referenced-note page answered, as the origin note record: the typed document of the
// logged branch with the model decoded from its text (`tipoModelo` its document type, `idModelo`
// its id, both 0 for a text without a model). Raises when the number or the date is not readable.
TReg_VinculoLcto Origem_DoDialogo(const TReg_DesdobraAux& saida, int filialLogada, int tipoModelo,
                                  int idModelo);

}  // namespace VinculosNota
