#pragma once
// The losses note of the screen ("Saídas por Perdas"), apart from the widgets. Losses are stored on
// the entry side: an entry note of the branch's own supplier, numbered by note type, whose lines
// take the stock and lots out and carry their taxes, their tax records and the loss reason. Both
// steps run inside the posting's transaction and answer a status text; a non-empty one makes the
// run roll back, so nothing is left half-posted.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

#include "documents/uClass_Compra.h"
#include "framework/Currency.h"
#include "transfer_screen/EstoqueLinha.h"

class TClass_Produto;
class TListaItens;
class TNI_ChaveItem;
class TProdutos_Dig;
struct TMarcasItem;
struct TTotaisICMSCompra;

// What the header step takes from the entry.
struct TEntradaPerdas {
    int Operacao = 0;
    int TipoNota = 1;    // 0 "M1", 1 "D1", 2 "NF-e"
    QString Serie;       // the selected series
    int Filial = 0;      // logged branch
    int Fornecedor = 0;  // the branch itself as a supplier
    int CFOP = 0;        // the selected item CFOP, else the default one
    QDateTime DataHora;  // server date-time of the posting
    QString Usuario;
    Currency ValorTotal;  // total of the note
    QString NomeOperacao;
    QString Tela;              // the form's name in the audit row
    int NumeroManuscrito = 0;  // the number typed for a hand-written M1 series
};

class TLancamentoPerdas {
public:
    // Reasons of a loss, by the line's reason index.
    static const QStringList& Tabela_MotivosPerda();
    // "2#Vencimento": the item information text of the line's reason.
    static QString Texto_MotivoPerda(int motivo);
    // The entry-side kind of the note type: M1 -> Perdas Mod 01, D1 -> Perdas, NF-e -> Perdas NF-e;
    // false for the other note types.
    static bool Tipo_PorNota(int tipoNota, TOperacaoCompra& tipo);

    // The line as an entry-note item and its tax row (the header's key and sequence).
    static TReg_ESTLCT2c Item_Perda(const TProdutos_Dig& item, int sequencia);
    static TReg_ESTLCT3c Tributo_Perda(const TReg_ChaveCompra& chave, const TProdutos_Dig& item,
                                       int sequencia);
    // An entry-side line's key: of its tax records, and of its information row of that kind.
    static TNI_ChaveItem Chave_ImpostoItem(const TReg_ChaveCompra& capa, int sequencia);
    static TReg_CPRINF2 Info_Item(const TReg_ChaveCompra& capa, int sequencia, int tipoInfo,
                                  const QString& texto);

    // `compra`: the document the header and its items are posted on (the items take the kind of
    // the last header it posted). `produto`: the stock of the lines.
    TLancamentoPerdas(TClass_Compra& compra, TClass_Produto& produto);

    // The items' taxes and the note's purchase-side totals, computed with the note's CFOP before
    // the header; "" or the failure. The form gives its own computation.
    std::function<QString(TTotaisICMSCompra& totais)> CalcularICMS;
    // The stock and lots of one line once its item is written; "" or the failure. By default the
    // line's lot movements and balances and its stock movement as a loss.
    using TLancarEstoque = std::function<QString(const TProdutos_Dig& item, const TMarcasItem& marcas,
                                                 int nota, const QString& serie, int sequencia, int cfop)>;
    TLancarEstoque LancarEstoque;
    // The NF-e number the entry kept (shared with the other families); null: none.
    TNFeReservada* NFeReservada = nullptr;
    // What the controlled-drug register entries take of the entry: the supplier they name, the
    // branch's register switch and its pharmacist on duty.
    TParteRegistro ParteRegistro;
    bool RegistroPsico = false;
    std::int32_t Farmaceutico = 0;

    // Numbers and posts the header; `capa` gets it. "" on success.
    QString Lancar_Registro_MovimentacaoCompra(const TEntradaPerdas& entrada, TReg_ESTLCT1c& capa);
    // Posts every line of the list under the header `capa`; the first failure stops with its text.
    QString Lancar_Registro_MovimentacaoItensCompra(const TReg_ESTLCT1c& capa, const TListaItens& itens,
                                                    int operacao);

    // The default stock step: the register entries of a controlled line, its lots (movement and
    // balance taken out), then the stock movement as a loss of the supplier's note (none for main
    // group 14), all under the entry side's key.
    QString Lancar_EstoquePerda(const TProdutos_Dig& item, const TMarcasItem& marcas, int nota,
                                const QString& serie, int sequencia, int cfop);

private:
    QString Numerar(const TEntradaPerdas& entrada, TOperacaoCompra tipo, int& nota);
    QString Numerar_D1(const TEntradaPerdas& entrada, int& nota);
    QString Numerar_Venda(const TEntradaPerdas& entrada, int& nota);
    void Preencher_Capa(const TEntradaPerdas& entrada, TOperacaoCompra tipo, int nota,
                        TReg_ESTLCT1c& capa) const;
    QString Lancar_Linha(const TReg_ESTLCT1c& capa, const TProdutos_Dig& item, const TMarcasItem& marcas,
                         int sequencia, int operacao);
    QString Lancar_InfoItem(const TReg_ESTLCT1c& capa, int sequencia, int tipoInfo, const QString& texto);

    TClass_Compra& compra_;
    TClass_Produto& produto_;
    TReg_ESTLCT1c capa_;  // the last header posted, for the default stock step
    int grupo_ = 0, conta_ = 0;
};
