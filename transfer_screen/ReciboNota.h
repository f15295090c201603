#pragma once
// What the screen prints after a posting, apart from the widgets and the print engine: the posted
// note as printing reads it, the hand-off of a model 1 note to the note-printing module, the runs
// of the paper receipt and what the receipt prints (written by transfer_screen/ui/ImpressaoRecibo.h).

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <cstdint>
#include <vector>

#include "documents/ListaItens.h"
#include "framework/Currency.h"
#include "masterdata/RegistrosNota.h"
#include "platform/host/HostRecords.h"

class TModoInvocacao;

// The note the posting run has just posted, as printing reads it. The run fills it after the
// header posting: the family and that family's key (the other two keys stay as they are), the
// posting date and the request-link text of a transfer tied to its request.
struct TDocumentoImpresso {
    int Familia = 2;  // 0 purchase side (losses), 1 sale side, 2 transfer side
    TReg_ChaveTransf ChaveTransferencia;
    TReg_ChaveVenda ChaveVenda;
    TReg_ChaveCompra ChaveCompra;
    QDateTime DataLancamento;
    QString VinculoPedido;

    std::int32_t Numero() const;
    QString Serie() const;
    // The note key of the family, as the note-printing module reads it.
    QString Chave() const;
    // Kind of document the note-printing module expects: 0 sale side, 1 purchase side, 2 transfer.
    int TipoDocumento() const;
};

// One line of the receipt.
struct TItemRecibo {
    QString Descricao;
    QString Apresentacao;
    QString CodBarra;
    QString Lotes;  // the line's lot list text, "" when none
    std::int32_t Quantidade = 0;
    Currency ValorUnitario;
};

// Everything the receipt prints, gathered by the form from the entry and the host parameters.
struct TDadosRecibo {
    int Operacao = 0;
    int Familia = 2;
    int TipoNota = 1;
    QString Cabecalho;  // host parameter 18
    QString Telefone;   // host parameter 25
    QTime Hora;
    // Sale and transfer side: the agreement and the customer of the entry.
    QString CodigoConvenio;
    QString NomeConvenio;
    QString CodigoCliente;
    QString NomeCliente;
    // Purchase side: the supplier.
    QString NomeFornecedor;
    QString Usuario;
    std::int32_t Numero = 0;
    QDate DataLancamento;
    QString CodigoVendedor;
    QString NomeVendedor;  // as the seller field shows it
    int PontosCliente = 0;
    std::int64_t PontosNota = 0;
    QString VinculoPedido;
    QString Solicitante;
    std::vector<TItemRecibo> Itens;
    bool DescricaoItens = false;  // host parameter 51
    int AvancoPapel = 0;          // host parameter 55
    ListaItens::TCotacoes Cotacoes;
    bool Bematech = false;
};

namespace ReciboNota {

// Operations 3 and 4, the transfers (the receipt describes their lines on a D1 note, and prints a
// second run of each copy when asked).
bool TransferenciaOuImobilizado(int operacao);

// The receipt's line of a transfer that served a request: the request's entry by transfer, its
// number and branch right-aligned ("Entrada por transferência:     123 p/ Filial:   2").
QString Texto_VinculoPedido(std::int32_t notaEntrada, std::int32_t filialEntrada);

// The loyalty score of the customer under that agreement as it stands now: the receipt of a
// loyalty exit shows it after the posting has taken the note's points.
int Pontuacao_Cliente(const QString& convenio, const QString& cliente);
// Title of the receipt by operation; "" for those without.
QString Titulo(int operacao);
// True when nothing is printed for the note at all (agreement and customer-return print modes,
// re-emission).
bool Sem_Impressao(int operacao, int tipoNota, const TModoInvocacao& modo);
// Runs of the receipt: one per copy, and one more after each for operations 0 and 4 when the
// two-copies setting is on.
int Execucoes(int vias, int operacao, bool duasVias);
// The timed question asked before the receipt when host parameter 54 is on.
QString Pergunta_Recibo(const QString& textoOperacao);
// The question before the note-printing module, and the warning when it is refused.
QString Pergunta_NotaM1(const QString& textoOperacao);
QString Aviso_NotaNaoImpressa();
// The record the note-printing module receives: mode "ONLY_PRINT", the note key as argument and
// the kind of document in the first reserved field.
TReg_ParametrosModulo Parametros_ImpressaoNota(const TReg_ParametrosModulo& recebidos,
                                               const TDocumentoImpresso& documento);

}  // namespace ReciboNota
