#pragma once
// The item limit of a model-1 paper note printed on a pre-printed form: the print structure
// configured for the note's CFOP (or, failing that, for the operation) says how many items the
// form holds. Electronic notes, D1 receipts and hand-written series have no limit.

#include <QString>
#include <QStringList>

#include "platform/host/HostRecords.h"

class TClass_Layout;

namespace EstruturaImpressaoM1 {

struct TEntradaLimite {
    int TipoNota = 1;              // index of the note type (0 M1, 1 D1, 2 NF-e, 3 NFC-e, 4 S@T)
    int CFOP = 0;                  // the per-item CFOP selected; 0 when none is
    bool SerieManuscrita = false;  // the branch fills its model-1 notes by hand
    int ImpressoraFormulario = 0;  // host parameter 44 as an integer
    int Operacao = 0;
};

// The layout programs searched, in order: the CFOP's structure, then the operation's.
QStringList Programas_Estrutura(int operacao, int cfop);

// The maximum number of items of the first general row of the structure rows; -1 when none is.
int Limite_DasOpcoes(TClass_Layout& layout, QString& status);

// limite -1 with "": no limit applies; limite 0 or more with "": read from the structure (0: the
// structure names no maximum); otherwise the message to show, limite stays 0.
QString Get_QtdeProdutos_EstruturaM1_Suports(const TEntradaLimite& entrada,
                                             const TReg_ParametrosModulo& parametros, int& limite);

}  // namespace EstruturaImpressaoM1
