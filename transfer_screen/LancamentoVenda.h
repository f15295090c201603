#pragma once
// The sale side of the posting run apart from the widgets: the agreement note (operation 5), the
// customer return (6) and the homologation notes (9, 11, 12) are stored as sale-side notes. The
// header step numbers the note by its type, splits the discount over the lines, fills and posts
// the header with its payment split, information blocks and audit row; the items step posts each
// line with its tax row, tax records and stock. Both run inside the run's transaction and answer a
// status text; a non-empty one makes the run roll back.

#include <QString>
#include <functional>
#include <memory>

#include "documents/uClass_Venda.h"
#include "framework/Currency.h"
#include "transfer_screen/LancamentoTransferencia.h"

class TDevolucaoPISCOFINS;
class TListaItens;

// What the sale side reads of the entry beyond the common part.
struct TEntradaVenda : TEntradaNota {
    Currency Desconto;  // the screen's discount field
    Currency Bruto;     // the screen's gross field
    int Gerente = 0;    // kept by the screen after the header step
    bool ModoPrintConvenio = false;
    bool ModoPrintRetorno = false;  // any customer-return print mode
    bool ModoMRQ600 = false;        // "PRINT_NF_RETORNO_CLIENTE_MRQ600"
    bool TributaFrete = false;      // the screen's freight-taxation flag
    // The return is marked with traceability, and its text ("" none).
    bool Rastreio = false;
    QString TextoRastreio;
    // The sale the customer returns (key empty when none was chosen).
    TReg_CapaVenda VendaRetornada;
    bool TemVendaRetornada = false;
    // The sale chooser gave back only part of the sale: the return takes no sale off the month.
    bool RetornoParcial = false;
    // An NFC-e homologation whose emission model was answered "1" (issued offline).
    bool HomologacaoNFCeOffline = false;
    // The loyalty system of the customer's agreement (6: the note goes to the points programme).
    int SoftwareFidelidade = 0;
    // The user left out, for a customer return, the PIS/COFINS adjustment of its lines, or the
    // return of its fixed assets to the branch.
    bool SemAjustePISCOFINS = false;
    bool SemRetornoPatrimonio = false;
    // A customer return typed without a sale: its commission follows the seller's table instead of
    // the sale's.
    bool RetornoSemVenda = false;
    // The branch pays the promotional-table rate on items sold in a promotion.
    bool ComissaoPromocao = false;
};

class TLancamentoVenda {
public:
    // `venda`: the sale object the header and items are posted on; `estoque`: the screen's one way
    // to move a line's stock, lots and register entries.
    TLancamentoVenda(TClass_Venda& venda, TLancamentoTransferencia& estoque);
    ~TLancamentoVenda();
    TLancamentoVenda(const TLancamentoVenda&) = delete;
    TLancamentoVenda& operator=(const TLancamentoVenda&) = delete;

    // Taxes of every line for the note's CFOP and the commissions; "" or the failure.
    std::function<QString(int cfop)> CalcularImpostos;
    // Host log line (AddLogFile with the form's name).
    std::function<void(const QString& texto)> Log;
    // The NF-e number the entry kept (shared with the other families); null: none.
    TNFeReservada* NFeReservada = nullptr;

    // The sale kind of the operation and note type; false where the table has none.
    static bool Tipo_Venda(int operacao, int tipoNota, TOperacaoVenda& tipo);
    // The discount field spread over the lines by its percentage of the gross, rounded to cents;
    // the last line takes what the rounding left over. Nothing changes over a gross of 0.
    static void Ratear_Desconto(TListaItens& itens, Currency desconto, Currency bruto);
    // M1 numbering of the branch's sale-side series: a hand-written series takes the typed number
    // when free ("<.NO_MSG.>" after saying it is used), otherwise the next of the M1 counter.
    static QString Numerar_M1(int filial, const QString& serie, int numeroManuscrito, int& nota);
    // The lines' worth in the returned sale, summed; 0 when the sum is not positive.
    static Currency Get_TotalValorItens(const TListaItens& itens);
    // TLancamentoTransferencia::Numerar_NFe on objects of its own (branch on channel 2, sale side on 3).
    static int Numerar_NFe(int filial, const QString& serie, TNFeReservada* reservada);
    // The header of an offline NFC-e homologation an hour back: "23:00:00" of the day before when
    // posted before 01:00.
    static void Atrasar_UmaHora(TReg_CapaVenda& c);

    // Numbers and posts the header; `capa` gets it. "" on success.
    QString Lancar_Registro_MovimentacaoVda(const TEntradaVenda& e, TListaItens& itens, TReg_CapaVenda& capa);
    // Posts every line under the header `capa`; the first failure stops with its text. A customer
    // return needs its customer: "Cliente não localizado" when the header's is not registered.
    QString Lancar_Registro_MovimentacaoItensVenda(const TEntradaVenda& e, const TListaItens& itens,
                                                   const TReg_CapaVenda& capa);

    // A return chosen from a sale: each line's quantity is added to what its sale item already had
    // back (item block of kind 4 of the sale); lines without a sale sequence are skipped.
    QString Lancar_InfoPBM_Itens(const TEntradaVenda& e, const TListaItens& itens);
    // In the agreement print mode, the coupon information of the sales the agreement note closes
    // (its first 250 characters) as the note's block of kind 15; "" or the failure.
    QString Lancar_InfoECFs_NotaConvenio(const TEntradaVenda& e, const TReg_CapaVenda& capa,
                                         const QString& texto);
    // The note information block of the header (vdainf1) of the given kind; "" or the failure.
    QString Gravar_InfoPBM_Capa(const TReg_CapaVenda& capa, int tipo, const QString& texto);

private:
    QString Numerar(const TEntradaVenda& e, int& nota);
    QString Calcular_Comissao(const TEntradaVenda& e, TListaItens& itens);
    void Preencher_Capa(const TEntradaVenda& e, TOperacaoVenda tipo, int nota, int cfop, TReg_CapaVenda& c);
    QString Preencher_Parte(const TEntradaVenda& e, const TListaItens& itens, TReg_CapaVenda& c);
    QString Lancar_PagamentoContabil(const TEntradaVenda& e, const TReg_CapaVenda& capa);
    QString Lancar_Rastreio(const TEntradaVenda& e, const TReg_CapaVenda& capa);
    void Enfileirar_FullPoints(const TEntradaVenda& e, const TReg_CapaVenda& capa);
    void Lancar_LogCapa(const TEntradaVenda& e, const TReg_CapaVenda& capa);
    QString Lancar_Item(const TEntradaVenda& e, const TListaItens& itens, int i, const TReg_CapaVenda& capa);
    QString Preparar_Retorno(const TReg_CapaVenda& capa);
    void Preparar_Metas(const TEntradaVenda& e, const TReg_CapaVenda& capa);
    QString Lancar_Metas(const TEntradaVenda& e, const TReg_ItemVenda& r, const TReg_CapaVenda& capa);
    QString Lancar_AjustePISCOFINS(const TEntradaVenda& e, const TProdutos_Dig& item, const TReg_ItemVenda& r,
                                   const TReg_CapaVenda& capa);
    QString Lancar_RetornoPatrimonio(const TEntradaVenda& e, const TProdutos_Dig& item,
                                     const TReg_CapaVenda& capa);
    void log(const QString& texto) const;

    TClass_Venda& venda_;
    TLancamentoTransferencia& estoque_;
    // A customer return's items step: the customer's name, the branch's PIS/COFINS regime and the
    // returned sale's values.
    QString nomeCliente_;
    int regimePISCOFINS_ = 0;
    // The sales targets: measured for this return, and whether (and under which promotional lists)
    // the note counts in their history.
    bool metas_ = false;
    bool contaMetas_ = false;
    QString listasMetas_;
    std::unique_ptr<TDevolucaoPISCOFINS> devolucao_;
};
