#pragma once
// Documents that sibling modules hand to the screen to be posted without the user: which loader
// serves an invocation mode, how a handed-in file is read (a three-digit code per line, the value
// from a fixed column), what the screen does with a loader's status, and the served-products file
// written back after a request is served.

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "documents/ListaItens.h"
#include "framework/Currency.h"
#include "platform/host/Exception.h"
#include "documents/ListaItens.h"
#include "transfer_screen/ModosInvocacao.h"

namespace DocumentoEntregue {

// A line of a handed-in file that cannot be read as its code says (a damaged code, a number or date
// that must be valid, a lot before any item): the load stops on it and tells the user once, by the
// line's number, instead of reporting a program failure.
class EArquivoIlegivel : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("EArquivoIlegivel"); }
};

enum class Carregador {
    Nenhum,
    PgtoConvenio,
    ReemissaoMRQ445,
    RetornoClienteMRQ420,
    SolicTransfTOV408,
    PerdasBalancoTOV535
};

// The loader of the mode, in the order the screen tests them; Nenhum for interactive use.
Carregador Carregador_DoModo(const TModoInvocacao& modo);
// "Carrega_Nota_PgtoConvenio", ...: the loader's name, also its place in error reports.
QString Nome(Carregador carregador);
// The operation the loader selects.
int Operacao(Carregador carregador);
// First column of a line's value: 7 for agreement and customer-return files, 5 for the others.
int Coluna_Valor(Carregador carregador);

struct TLinha {
    int Numero = 0;  // in the file, from 1
    int Codigo = 0;
    QString Valor;
};
// Reads the lines of a handed-in file: code = the trimmed columns 1-3 as an integer, value = the
// trimmed text from the value column (at most 300 or 400 characters). A line whose code is not
// digits (a blank line, "-10") raises with its number: a damaged line is never skipped.
QList<TLinha> Ler_Linhas(const QStringList& linhas, int colunaValor);
// A refusal of the file's line `numero`, as the user reads it; the silent marks stay as they are.
QString Na_Linha(int numero, const QString& status);
// A failed lookup of a line's party or product: `inicio` and the lookup's status, or what was not
// found when the lookup only says "<.EOF.>" (a marker the user must never read).
QString Erro_Consulta(const QString& inicio, const QString& status, const QString& naoLocalizado);
// A field of a line's value (positions from 1), trimmed; an amount or integer that must be valid
// raises when it is not.
QString Campo(const QString& valor, int inicio, int tamanho);
Currency Valor_Exigido(const QString& valor, int inicio, int tamanho);
std::int32_t Inteiro_Exigido(const QString& texto);
// An item line's quantity (positions 9-14): raises unless it is a whole number above zero.
std::int32_t Quantidade_Exigida(const QString& valor, const QString& produto);

// The first fields of an item line of the agreement and customer-return files: product 1-8,
// quantity 9-14, unit value 15-26, gross 27-38, an amount 39-50 that must be valid but is not
// used, net 51-62.
struct TItemValores {
    QString Produto;
    std::int32_t Quantidade = 0;
    Currency Unitario, Bruto, Liquido;

    Currency Desconto() const { return Bruto - Liquido; }
    // 100 - net / gross * 100, kept with four decimals; raises on a gross of 0.
    Currency PercentualDesconto() const;
};
TItemValores Ler_ItemValores(const QString& valor);

// An item line of the transfer files: product 1-8, quantity 9-14 and, in a re-emission, the unit
// value 15-24; all three must be readable.
struct TItemTransferencia {
    QString Produto;
    std::int32_t Quantidade = 0;
    Currency Unitario;
};
TItemTransferencia Ler_ItemTransferencia(const QString& valor, bool comUnitario);

// Reads the file (Windows-1252) whole; raises when it cannot.
QStringList Ler_Arquivo(const QString& caminho);

// The prescription of a re-emitted transfer's last item (code 011): the patient's name, which the
// note's controlled-drug register takes in place of the customer's, and the item's prescription.
struct TReceitaEntregue {
    QString NomeCliente;
    TReceitaItem Receita;
};
TReceitaEntregue Ler_Receita(const QString& valor);

// What the screen does with a loader's status.
struct TAcao {
    bool Fechar = false;                // post a close request
    bool DesabilitarProcessar = false;  // disable "Processar"
    bool Mostrar = false;               // show the status as an error
    bool AvisoProcessar = false;        // then: "O botão "Processar" será desabilitado"
    bool Parar = false;                 // the rest of the set-up does not run
};
TAcao Acao_Status(Carregador carregador, const TModoInvocacao& modo, const QString& status);

// One line of the served-products file: "010=" + product (8, blank-padded, cut) + quantity (6).
QString Linha_PrdsAtendidos(const QString& produto, qint64 quantidade);

}  // namespace DocumentoEntregue
