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
class TClass_Venda;
class TProdutos_Dig;
struct TClienteNota;
struct TMarcasItem;
struct TReceitaItem;
struct TReg_ChaveVenda;
struct TReg_CPACDF;
struct TReg_ESTRAZ;

// The party a controlled-drug register entry names: the note's customer, or its supplier on the
// supplier pages.
struct TParteRegistro {
    QString Empresa;  // the customer's agreement, or the supplier's code
    QString Cliente;  // the customer's code; "0" for a supplier
    QString Nome;
    QString Endereco;  // street and number joined
    QString Fone;
    QString CPFCNPJ;
    QString Documento;  // the customer's identity document, the supplier's state registration
    std::int32_t Cidade = 0;
    std::int32_t Bairro = 0;
    QString Numero;
};

// The customer of page 0 under the note's agreement `empresa`; a prescription handed in with the
// entry may name its patient (`paciente`), who then stands for the customer's name, without the
// customer's address and contacts.
TParteRegistro ParteRegistro_Cliente(const QString& empresa, const TClienteNota& cliente,
                                     const QString& paciente = QString());
TParteRegistro ParteRegistro_Fornecedor(const TReg_CPACDF& fornecedor);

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
    TParteRegistro Parte;       // the party of the register entries
    bool RegistroPsico = false;  // branch's register switch: entries in state 2
    std::int32_t Farmaceutico = 0;  // the branch's pharmacist on duty
    // A customer return's sale, when the return names one: its prescriptions are cancelled once
    // the whole sale has come back.
    const TReg_ChaveVenda* VendaOrigem = nullptr;
    bool SaldoLote = true;  // the lot balances move with the movements
};

class TEstoqueLinha {
public:
    // `venda`: reads the returned quantities of a customer return's sale (none: never cancels).
    explicit TEstoqueLinha(TClass_Produto& produto, TClass_Venda* venda = nullptr);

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
    QString Cancelar_ReceitasVenda(const TDocumentoEstoque& d);
    static void Aplicar_Receita(const TReceitaItem& receita, const QDate& lancamento, TReg_ESTPSI& r);

    TClass_Produto& produto_;
    TClass_Venda* venda_;
};
