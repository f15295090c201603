#pragma once
// The goods one posted line changes, whatever the note's family: the controlled-drug register (one
// entry per lot), the lot movements with their balances, and the stock movement. The transfer side
// and the losses note hand in their document's key; the rules by screen operation live here once.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>

#include "products/uClass_Psicotropico.h"

class TClass_Produto;
class TProdutos_Dig;
struct TMarcasItem;
struct TReceitaItem;
struct TReg_ESTRAZ;

// The posted document as the line's goods read it.
struct TDocumentoEstoque {
    int Operacao = 0;           // screen operation
    int Filial = 0;             // logged branch
    std::uint8_t BaseOper = 2;  // lot movements: 1 entry side, 2 transfer side
    BaseOperPsi BaseOperPsico = BaseOperPsi::Transferencia;
    int TipoNota = 0;  // the document kind's type code
    int Nota = 0;
    QString Serie;
    int FornecedorLote = 1;  // supplier code of the lot movements
    QDateTime DataHora;      // posting date-time
    QString Hora;
    std::int32_t Vendedor = 0;  // the note's seller, when the line has none
    QString CliForn;            // the party of the stock movement
    // The party of the register entries.
    QString Empresa;
    QString Cliente;
    QString Nome;
    QString CPFCNPJ;
    bool RegistroPsico = false;  // branch's register switch: entries in state 2
    std::int32_t Farmaceutico = 0;
    bool SaldoLote = true;  // the lot balances move with the movements
};

class TEstoqueLinha {
public:
    explicit TEstoqueLinha(TClass_Produto& produto);

    // Host log line of a failure; may be empty.
    std::function<void(const QString& texto)> Log;

    // Register, lots and stock of one line already written; "" or the failure.
    QString Lancar_Estoque(const TDocumentoEstoque& d, const TProdutos_Dig& item, const TMarcasItem& marcas,
                           int sequencia, int cfop);
    // One lot movement per entry of the line's lot list (and its balance unless `d` says not).
    QString Lancar_Lotes(const TDocumentoEstoque& d, const TProdutos_Dig& item, int sequencia);

private:
    QString Lancar_Psico(const TDocumentoEstoque& d, const TProdutos_Dig& item, const TMarcasItem& marcas,
                         std::uint8_t movimento);
    QString CustoMedio_Retorno(int filial, const TReg_ESTRAZ& r, int cfop);
    static void Aplicar_Receita(const TReceitaItem& receita, const QDate& lancamento, TReg_ESTPSI& r);

    TClass_Produto& produto_;
};
