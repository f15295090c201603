#pragma once
// The lots of the item being entered: which stock lots of the branch are still free (less what
// the note's other lines and open pre-sale orders hold), the single-lot shortcut, the lot choice
// of an exit or the lot split of a return, and the expiry warning. The dialogs are reached
// through functions so that the rules run without a window.

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

#include "documents/ListaItens.h"
#include "platform/host/HostRecords.h"
#include "products/RegrasFormLote.h"
#include "products/uClass_Lote.h"
#include "transfer_screen/ModosInvocacao.h"

struct TPedidoLoteSaida {
    QString Texto;       // caption
    QString Quantidade;  // the item's quantity as text
    QString Item;        // description, a blank, presentation
    QString RotuloQtde;  // "Quantidade a Transferir: " ...
    bool DispensarLotesAntigos = false;
    QString Lotes;  // the free lots, as a lot list text
};

struct TConfigLotes {
    int Filial = 0;
    int Operacao = 0;
    bool DispensarLotesAntigos = false;
    bool ConsultaPreVenda = false;                      // host parameter 134
    bool RetornoPorVenda = false;  // a return chosen from a sale brings the sale's lots
    const TReg_ParametrosModulo* Parametros = nullptr;  // the host's record, for the stock count
};

class TLotesItem {
public:
    TLotesItem(const TListaItens& lista, const TModoInvocacao& modo) : lista_(lista), modo_(modo) {}

    TConfigLotes Config;
    // The lot choice of an exit: true when confirmed, with the chosen lot list text.
    std::function<bool(const TPedidoLoteSaida& pedido, QString& escolhidos)> EscolherSaida;
    // The lot split of a return; its failure text in status.
    std::function<void(const TReg_Param_FormLote& param, std::vector<TReg_Lote_FormLote>& lista,
                       QString& status)>
        Desdobrar;
    // Today, by the server's clock.
    std::function<QDate()> Hoje;

    // Chooses the lots of the item and stores them in its lot list. "" the item may go on.
    QString Get_Lote_Vcto_Produto(TProdutos_Dig& item);

    // The lots a stock count found of the product (its code or bar code), as a lot list text;
    // empty outside the losses of a stock count or when the count cannot be read.
    QString Get_LotesBalanco(const QString& produto, const QString& barra) const;

    // The lot check of the posting run over every line that needs lots: lots chosen where missing,
    // and the quantities named per lot against the branch's stock. "" passes.
    QString Validar_Lotes_Informados(TListaItens& lista);

    // The lots a handed-in document gives line i, under the rules of a typed line: the entries add
    // up to the line's quantity, and an exit names lots the branch holds for the product, no more
    // of a lot than it holds, of a product whose stock agrees with its lots. `exigirLotes`: a line
    // that needs lots and has none is refused (nobody is at the screen to choose them). "" passes;
    // `entrada` tells which lot entry a refusal is about, -1 when it is about the whole line.
    QString Conferir_LotesEntregues(const TListaItens& lista, int i, bool exigirLotes, int& entrada);

    // The lots a transfer request names for a requested item: taken only when the branch `filial`
    // holds each of them with at least the quantity asked of it and the entries add up to the
    // requested quantity. False otherwise (also when a lot cannot be read): the item then goes
    // through the lot choice of a typed item.
    static bool Carregar_Lotes_Solicitacao(int filial, std::int32_t produto, std::int32_t quantidade,
                                           const QString& lotes);

    static QString Rotulo_Quantidade(int operacao);

private:
    struct TLoteLivre {
        QString Lote;
        QDate Vencimento, Fabricacao;
        std::int32_t Livre = 0;
        QString RegMS;
    };
    QString Carregar_LotesEstoque(const TProdutos_Dig& item, TClass_Lote& lotes, QStringList& preVenda);
    QString Calcular_Livres(const TProdutos_Dig& item, const TClass_Lote& lotes, const QStringList& preVenda,
                            std::vector<TLoteLivre>& livres, std::int32_t& livreTotal);
    QString Escolher(TProdutos_Dig& item, const std::vector<TLoteLivre>& livres);
    QString Desdobrar_Retorno(TProdutos_Dig& item);
    bool Vencido_Recusado(const QString& lotes);
    QString Completar_Lotes(TListaItens& lista, int i);
    // The refusal of a product whose stock differs from the sum of its stock lots; "" when equal.
    QString Conferir_EstoqueLotes(const QString& produto, std::int32_t estoqueLotes) const;
    // False only when exactly one stock lot covers the quantity.
    bool Consultar_LotesProduto(const QString& produto, std::int32_t quantidade);

    const TListaItens& lista_;
    const TModoInvocacao& modo_;
};
