#pragma once
// The per-item CFOP and taxes of the screen, apart from the widgets: the item's CFOP box (through
// a small box interface, so that the rules run without a window), the CFOP proposed for a product,
// the taxes of one item through the tax facade, the admission of a new line, the note's ICMS
// totals, the PIS/COFINS bases of an item and the writing of an item's tax records. The form holds
// one and its methods of the same names forward to it. The tax rules themselves stay in tax/.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "framework/Currency.h"
#include "tax/ProdutosDig.h"

class TTributacaoLancamento;
class TClass_CFOP;
class TTributacao;
struct P_GetTributacaoLancamento_InicioDaVenda;

// The list the CFOP load fills: the form's BoxCFOPItem, or a plain list in tests. Entries are
// "5152" or "5152/5409" (the tax-substitution CFOP after the "/").
class TCaixaCFOP {
public:
    virtual ~TCaixaCFOP() = default;
    virtual void Limpar() = 0;
    virtual void Adicionar(const QString& texto) = 0;
    virtual int Qtde() const = 0;
    virtual QString Texto(int indice) const = 0;
    // -1 when nothing is selected.
    virtual int Selecionado() const = 0;
    // Selects without running the box's change handler.
    virtual void Selecionar(int indice) = 0;
    // Runs the change handler when one is assigned.
    virtual void RodarOnChange() = 0;
    // Visible and enabled.
    virtual bool Disponivel() const = 0;
    virtual bool Oculta() const = 0;
};

// The item's CFOP list of the entry apart from the widget that shows it: its entries, the chosen
// one and whether the box is offered (shown and enabled). The form writes what the user changes and
// shows what the rules change; like a combo box, the first entry added to an empty list is chosen.
class TListaCFOP final : public TCaixaCFOP {
public:
    void Limpar() override;
    void Adicionar(const QString& texto) override;
    int Qtde() const override { return static_cast<int>(itens_.size()); }
    QString Texto(int indice) const override { return itens_.value(indice); }
    int Selecionado() const override { return selecionado_; }
    void Selecionar(int indice) override;
    void RodarOnChange() override;
    bool Disponivel() const override { return !oculta_ && habilitada_; }
    bool Oculta() const override { return oculta_; }

    const QStringList& Itens() const { return itens_; }
    // Written by the view: the user's choice (no notice goes back) and the box's visibility.
    void Escolher(int indice) { selecionado_ = indice; }
    void Definir_Visibilidade(bool oculta, bool habilitada);

    // Notices to the view: the entries or the choice changed; the box's change handler is to run.
    std::function<void()> Mudou;
    std::function<void()> AoMudar;

private:
    void avisar() const;

    QStringList itens_;
    int selecionado_ = -1;
    bool oculta_ = false;
    bool habilitada_ = true;
};

// The values of the entry that the computations read. The first block is written by the form
// when what it shows changes and by the entry's state (TEstadoLancamento) when its own values
// change; the second block is kept by whoever learns it (party look-ups, return chooser).
struct TContextoTributacaoItem {
    int Operacao = 0;
    QString UFDestino;  // upper case; "" until a destination is known
    QString UFFilial;   // host parameter 22
    int TipoNota = 0;   // note type index: 0 M1, 1 D1, 2 NF-e, 3 NFC-e, 4 S@T
    // Whether the note's model-1 series is marked for NF-e homologation: an "M1" on it is issued,
    // and taxed, as an NF-e. Asked only when an M1 note's taxes need it (the screen reads the series
    // then); none: no such series.
    std::function<bool()> SerieHomologacaoNFe;
    QString TextoOperacao;  // the selected entry of BoxOpcao, for the CST 10/30/70 message
    bool IcmsEfetivo = false;
    bool IcmsRetidoAntecipado = false;
    bool TributaFrete = false;
    bool DestacarFCP = true;
    bool IsencaoParcial = false;
    // The freight typed on the header, spread over the lines before the note's taxes; none while
    // its field is empty.
    std::optional<Currency> ValorFrete;
    bool ModoRetornoMRQ600 = false;        // invocation mode of the promotion return
    bool ModoPrintRetornoCliente = false;  // any customer-return print mode
    QDateTime DataHoraLancamento;
    bool HasItemImobilizado = false;  // the item list holds a fixed-asset line
    int QtdeItens = 0;                // lines already in the list

    // Kept by the party look-ups.
    QString InscricaoDestinatario;  // digits
    std::uint8_t TipoContribuinte = 0;
    QString SuframaCliente;  // SUFRAMA registration of the note's customer, for PIS/COFINS
    // Kept by the return chooser.
    bool RetornoSemVenda = false;        // cleared at every operation change
    bool UltimoRetornoSemVenda = false;  // the chooser's last answer; turns the tax operation into 13
    bool RetornoPorVenda = false;        // a customer return linked to a chosen sale
    std::int16_t FilialVendaOrigem = 0;
    int TipoVendaOrigem = 0;  // TOperacaoVenda ordinal of the returned sale
    std::int32_t NotaVendaOrigem = 0;
    QString SerieVendaOrigem;
    QStringList CFOPsVendaOrigem;  // CFOPs of the returned sale's items, item order
};

// Note ICMS totals of the sale and transfer sides: 25 fixed-point amounts.
struct TTotaisICMSNota {
    Currency BaseST;            // position 1
    Currency Base[7];           // 2-8; slot 0 holds the sum of the taxed items
    Currency Valor[7];          // 9-15
    Currency Percentual[7];     // 16-22; slot 0: base reduction of the last taxed item
    Currency BaseNaoTributada;  // 23, kind 3
    Currency BaseIsenta;        // 24, kind 2
    Currency Reservado;         // 25
};

// Purchase-side totals (losses notes).
struct TTotaisICMSCompra {
    Currency BaseICMS, ValorICMS, AliquotaEfetiva, BaseIsentasOutras, BaseST, ValorST;
};

// What CalcularICMS leaves for the header postings.
struct TTotaisTributacaoNota {
    TTotaisICMSNota Nota;  // copied into both the sale and the transfer header
    TTotaisICMSCompra Compra;
    Currency TotalMercadoriasTransf;  // quantity × product price
};

class TTributacaoItem {
public:
    // Over a context of its own (the tax rules alone), or over the entry's.
    TTributacaoItem();
    explicit TTributacaoItem(TContextoTributacaoItem& contexto);
    ~TTributacaoItem();
    TTributacaoItem(const TTributacaoItem&) = delete;
    TTributacaoItem& operator=(const TTributacaoItem&) = delete;

private:
    std::unique_ptr<TContextoTributacaoItem> contextoProprio_;

public:
    TContextoTributacaoItem& Contexto;

    // Hook of the form: the taxation registration offer of a product without taxation (shows and
    // opens the registration module).
    std::function<void(const QString& codigoProduto, bool mostrarMensagem)> CriaCadastroTributacao;

    // The facade of the operation; none for operations 7 and 10. Branch = host parameter 89.
    void Criar_TributacaoLancamento(int operacao, bool retornoAvulso, int filial, const QDate& data);
    TTributacaoLancamento* Tributacao() const { return tributacao_.get(); }
    // Tax regime code of the facade's branch (0 Simples Nacional); read once per facade.
    int Enquadramento() const { return enquadramento_; }

    // CFOP box of the item.
    QString LoadNaturezaOperacao(TCaixaCFOP& box, const QString& ufDestino);
    void Selecionar_CFOPItem(TCaixaCFOP& box, const QString& cfop) const;
    static int Get_CFOPItem_Selecionado(const TCaixaCFOP& box);
    // Whether a new recipient reloads the natures of operation and the lines' CFOPs: a shown box
    // that is empty or was loaded for another state; with `devolucoesSempre`, operations 9, 11 and
    // 12 always.
    static bool Recarregar_Naturezas(const TCaixaCFOP& box, const QString& ufAnterior, const QString& ufNova,
                                     int operacao, bool devolucoesSempre);
    const QStringList& ListaCodigosCFOP() const { return codigosCFOP_; }
    bool CFOPImobilizado() const { return cfopImobilizado_; }

    // Proposed CFOP of a product: with `selecionar` it moves the box, else it writes the line.
    QString Process_CFOP_Item(TCaixaCFOP& box, TProdutos_Dig& item, bool selecionar);
    // Taxes of one item; raises "Erro em CalcularICMS_Item ..." on unexpected failures.
    QString CalcularICMS_Item(TProdutos_Dig& item, bool skipPisCofins);
    // Admission of a new line (CFOP from the box, CFOP rules, taxes, refusals). "" admits;
    // "Processo completamente abortado" is a silent end; anything else is the refusal to show.
    QString Admitir_TributacaoItem(const TCaixaCFOP& box, TProdutos_Dig& item);

    // The refusals of the admission once the item's taxes are computed (Simples Nacional 'Tributado',
    // CST 10/30/70 with its box, ISS, ST goods to another state); "" admits.
    QString Recusa_Tributacao(const TProdutos_Dig& item) const;

    // Note totals before the posting: the typed freight spread over the items, every item again
    // with PIS/COFINS.
    void CalcularICMS(const std::vector<TProdutos_Dig*>& itens, QString& status);
    // The entry's posting date-time, or the server's clock before the entry has one: read only
    // where a date is needed (the facade, PIS/COFINS), never per item entered.
    void Garantir_DataLancamento();
    const TTotaisTributacaoNota& Totais() const { return totais_; }

    // PIS/COFINS bases of an item with the ICMS exclusion (kinds: TTipoCSTPisCofins ordinals).
    void Get_ExcluirICMSBasePISCOFINS_Item(TProdutos_Dig& item, int tipoPis, bool manterValor, bool zerarTudo,
                                           int tipoCofins);
    // Writes one item's tax records under the note key, pruned of empty entries.
    static void Gravar_NotaImpostoItem(const TProdutos_Dig& item, const TNI_ChaveItem& chave, int cfop,
                                       bool usarIsencao);
    // The CFOP to hand Gravar_NotaImpostoItem for a line of an exit note: 0 (the line keeps its
    // own, as its tax row has it) when the line has one, else the note's.
    static int CFOP_NotaImpostoItem(const TProdutos_Dig& item, int cfopNota);
    // CFOP of a pre-sale item from its tax records; 0 when missing.
    static int Gravar_NotaImposto_PreVenda(const TNI_ChaveItem& chavePreVenda, int seqItem);

private:
    // 13 when the return chooser's last answer was a return without a sale, else the operation.
    int OperacaoTributaria() const;
    P_GetTributacaoLancamento_InicioDaVenda Parametros_Consulta(const TProdutos_Dig& item) const;
    // The look-up with the registration offer; a product still without taxation, or a refusal the
    // chain shows as it stands, sets `status`; other failures are raised with `prefixo`.
    std::unique_ptr<TTributacao> Consultar_Tributacao(P_GetTributacaoLancamento_InicioDaVenda& r,
                                                      const TProdutos_Dig& item, QString& status,
                                                      const QString& prefixo);
    TNI_ChaveItem Chave_ItemOrigem(const TProdutos_Dig& item) const;
    void Origem_Retorno(const TProdutos_Dig& item, P_GetTributacaoLancamento_InicioDaVenda& r,
                        std::optional<TNI_ChaveItem>& origem) const;
    QString Calcular_Item(TProdutos_Dig& item, bool skipPisCofins);
    QString Aplicar_RegraCFOP(TProdutos_Dig& item, std::uint8_t tipoCFOP);
    QString Calcular_Impostos(TProdutos_Dig& item, const TNI_ChaveItem* origem);
    // The note is issued as NF-e, or as NFC-e: what decides the FCP highlight, the partial exemption
    // and the NCM that PIS/COFINS need.
    bool NotaNFe() const;
    bool NotaNFCe() const;
    int CFOP_DaVendaRetornada() const;
    // The return's lines take their CFOPs from the returned sale's items.
    bool CFOP_DaVenda() const;
    QString Validate_CFOP(int cfop, int grupoPrincipal) const;
    void Somar_Item(const TProdutos_Dig& item);

    std::unique_ptr<TTributacaoLancamento> tributacao_;
    std::unique_ptr<TClass_CFOP> cfop_;
    QStringList codigosCFOP_;
    bool cfopImobilizado_ = false;
    int enquadramento_ = -1;
    TTotaisTributacaoNota totais_;
};
