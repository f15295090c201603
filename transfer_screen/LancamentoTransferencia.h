#pragma once
// The transfer side of the posting run apart from the widgets: the exit note's header with its
// number, accounts, loyalty points, information rows and audit row; then its items with their tax
// rows and tax records; and for each line its stock, lots and controlled-drug register. Everything
// runs inside the run's transaction; the form hands over a snapshot of the entry and the list.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "documents/uClass_Transferencia.h"
#include "framework/Currency.h"
#include "transfer_screen/EstoqueLinha.h"

class TClass_Filial;
class TClass_Produto;
class TClass_Venda;
class TClass_Patrimonio;
class TListaItens;
class TProdutos_Dig;
struct TMarcasItem;

// The NF-e number an entry's posting attempt took, with its series: a later attempt of the entry on
// the same series posts it again while it is still free. 0: none.
struct TNFeReservada {
    int Numero = 0;
    QString Serie;
};

// What the header and the items read of the entry (the form fills it before the transaction).
struct TEntradaNota {
    int Operacao = 0;
    int TipoNota = 1;  // 0 "M1", 1 "D1", 2 "NF-e"
    QString Serie = QStringLiteral("--");
    int FilialLogada = 0;
    QString FilialFisica;   // host parameter 90: the prefix of paper-note numbers
    int FilialDestino = 0;  // lct_fg_orig: the destination when the branch box is shown
    QString UF;             // host parameter 22
    std::int32_t Vendedor = 0;
    QString Empresa;  // agreement and customer code of the note's customer
    QString Cliente;
    TParteRegistro ParteRegistro;  // the party the controlled-drug register entries name
    QDateTime DataHora;  // posting date-time and time taken by the validation
    QString Hora;
    int CFOPCaixa = 0;   // chosen in BoxCFOPItem, 0 when none
    int CFOPItens = 0;   // kept from the item lines
    Currency ValorNota;  // note total
    Currency ValorFrete;
    std::uint8_t TipoFrete = 5;
    QString Usuario;
    QString Solicitante;
    QString TextoOperacao;  // BoxOpcao's text, for the audit row
    QString Aplicacao;      // the form's name, for the audit row and the log
    bool MovimentaEstoque = true;
    int PaginaParte = 0;           // 0 customer, 1 and 2 supplier, 3 agreement
    QString Fornecedor;            // supplier code of pages 1 and 2
    bool SerieManuscrita = false;  // an "M1" series typed by hand
    int NumeroManuscrito = 0;
    bool RegistroPsico = false;     // branch's register switch: entries in state 2
    std::int32_t Farmaceutico = 0;  // the branch's pharmacist on duty, taken at the new entry
};

// The header's number and what the steps after it read.
struct TNotaTransferenciaLancada {
    TReg_ESTLCT1t Capa;
    int Numero = 0;
    QString Chave;            // note key text: the document identification of the result
    bool LancaCaixa = false;  // the operation's account posts to the cash diary
    bool LancaRazao = false;
    bool LancaFinanceiro = false;
    int PontosGastos = 0;
    bool ChaveLivre = false;  // the header's key was found free under the counter's lock
};

// The note a line's stock, lots and register entries belong to: base operation (0 sale side, 2
// transfer side), stored type code, number and series.
struct TNotaEstoque {
    int BaseOper = 2;
    int Tipo = 0;
    int Numero = 0;
    QString Serie;
};

class TLancamentoTransferencia {
public:
    // The form's long-lived document objects: the header and items are posted on one transfer
    // object (the items copy the type code it remembers).
    TLancamentoTransferencia(TClass_Transferencia& transferencia, TClass_Produto& produto,
                             TClass_Venda& venda);
    ~TLancamentoTransferencia();

    // Taxes of every line again for the note's CFOP; "" or the failure.
    std::function<QString(int cfop)> CalcularImpostos;
    // The posting options of the operation's account; "" or the failure. Empty: none posts.
    std::function<QString(int grupo, int conta, bool& caixa, bool& razao, bool& financeiro)> StatusConta;
    // Takes the loyalty points from the customer inside the transaction, only when the balance
    // covers them; true when taken, `saldo` the balance read. Empty: the points cannot be taken.
    std::function<bool(const QString& empresa, const QString& cliente, int pontos, int& saldo)> DebitarPontos;
    // A message box of the step (the box policy's Mensagem).
    std::function<void(const QString& texto)> Mostrar;
    // Host log line (AddLogFile with the form's name).
    std::function<void(const QString& texto)> Log;

    // The NF-e number the entry kept (its state's, shared with the other families); null: none.
    TNFeReservada* NFeReservada = nullptr;

    // The entry's NF-e number (Venda NF-e of the branch's series) on `venda` and `objFilial`: the one
    // an earlier attempt on the same series kept in `*reservada` while it is still free, else the
    // next one; kept there.
    static int Numerar_NFe(TClass_Venda& venda, TClass_Filial& objFilial, int filial, const QString& serie,
                           TNFeReservada* reservada);

    // Group and account of the operation and their posting options; "" also without accounts.
    QString Get_PlanoContas_Finalidade(const TEntradaNota& e, TNotaTransferenciaLancada& nota);
    // The header: "" with `nota` filled, "<.NO_MSG.>" after a message, else the failure.
    QString Lancar_Registro_MovimentacaoTrn(const TEntradaNota& e, const TListaItens& itens,
                                            TNotaTransferenciaLancada& nota);
    // The items, in list order, with their stock and lots; "" or the failure.
    QString Lancar_Registro_MovimentacaoItens(const TEntradaNota& e, const TListaItens& itens,
                                              const TNotaTransferenciaLancada& nota);
    // Stock, lots and register of one line already posted; "" or the failure. A customer return
    // names the sale it takes back (`vendaOrigem`), whose prescriptions a whole return cancels.
    QString Lancar_Estoque(const TEntradaNota& e, const TProdutos_Dig& item, const TMarcasItem& marcas,
                           const TNotaEstoque& nota, int sequencia, int cfop,
                           const TReg_ChaveVenda* vendaOrigem = nullptr);

    // One complementary-information line of the transfer note just posted, replacing its line of
    // that kind: "" or the writer's text. A failure it raises is reported here and answers
    // "--ERRO DEFAULT", on which the run rolls the note back.
    QString Lancar_InfoTRNINF1(const TEntradaNota& e, const TNotaTransferenciaLancada& nota,
                               std::uint8_t tipo, const QString& texto);

private:
    QString Numerar(const TEntradaNota& e, TNotaTransferenciaLancada& nota);
    QString Numerar_D1(const TEntradaNota& e, int candidato, TNotaTransferenciaLancada& nota);
    QString Debitar_Pontos(const TEntradaNota& e, const TListaItens& itens, TNotaTransferenciaLancada& nota);
    void Preencher_Capa(const TEntradaNota& e, const TListaItens& itens, TNotaTransferenciaLancada& nota);
    QString Lancar_InfoCapa(const TEntradaNota& e, const TListaItens& itens,
                            const TNotaTransferenciaLancada& nota);
    QString Lancar_Item(const TEntradaNota& e, const TListaItens& itens, int i,
                        const TNotaTransferenciaLancada& nota);
    void log(const QString& texto) const;
    // The branch object of a channel, made on the first note and kept for the next ones.
    static TClass_Filial& filial(std::unique_ptr<TClass_Filial>& guardada, int canal);

    TClass_Transferencia& transferencia_;
    TClass_Produto& produto_;
    TClass_Venda& venda_;
    std::unique_ptr<TClass_Filial> filialNumero_;
    std::unique_ptr<TClass_Filial> filialD1_;
};
