#pragma once
// The item chain of the screen without its widgets: the product's admission for the operation,
// the proposed unit value, the quantity against the stock and what the list already holds, a
// repeated product grouped into its line, the unit-value step with its lots and warnings, the
// add step with its checks, and the deletion of a line. The form feeds it the typed values and
// shows what it answers; the keyboard chain and the loaders of handed-in documents call the same
// steps. Text results: "" success, else the refusal to show (or one of the silent marks).

#include <QString>
#include <functional>
#include <memory>

#include "framework/Currency.h"
#include "transfer_screen/EstadoLancamento.h"
#include "transfer_screen/ModosInvocacao.h"

class TClass_Produto;
class TClass_TipoProduto;
class TTributacaoItem;
class TTributacaoProdutoCTRL;
struct TReg_ESTTDP;

namespace CadeiaItem {
inline const QString kAbortado = QStringLiteral("Processo completamente abortado");
inline const QString kNoMsg = QStringLiteral("<.NO_MSG.>");
inline const QString kNoMsgClose = QStringLiteral("<.NO_MSG.CLOSE>");
inline const QString kEOF = QStringLiteral("<.EOF.>");
}  // namespace CadeiaItem

// Settings of the screen the chain reads (host and branch parameters, rights); the note type and
// the return's link to its sale it reads from the entry's tax context.
struct TConfigCadeia {
    int Filial = 0;
    QString UF;
    bool SenhaEstoqueNegativo = false;    // host parameter 80
    int CustoTransferencia = 0;           // host parameter 104
    int CustoPerdas = 0;                  // host parameter 269
    bool SemDireitoValorSaidas = false;   // rights flag 19
    bool SemDireitoValorRetorno = false;  // rights flag 18
    bool DireitoExcluirItens = false;
    bool IgnorarLimiteImpressao = false;  // host parameter 202
    int LimiteItensImpressao = -1;        // kept from the print structure of the note's CFOP
    bool VendedorPorItem = false;         // host parameter 204
    bool PedirSenhaVenda = false;
    bool AvisoSNGPC = false;  // host parameter 172
    bool TributaFrete = false;
};

// What the chain asks of the world around it. An empty function is a step that is not there: the
// chain goes on as if it had passed.
struct TServicosCadeia {
    // The lot choice of an item that needs lots; "" or the refusal.
    std::function<QString(TProdutos_Dig& item, const TMarcasItem& marcas)> EscolherLotes;
    // The loss reason of a losses line (the dialog's answer: a reason number as text, or what it
    // says instead).
    std::function<QString(const TProdutos_Dig& item, const TMarcasItem& marcas)> EscolherMotivoPerda;
    // The points of the product in the points programme ("<.EOF.>": no prize).
    std::function<QString(const QString& produto, std::int32_t& pontos)> PontosPremio;
    // Supervisor release of a shortage; true when granted.
    std::function<bool()> LiberarEstoqueNegativo;
    // The seller of a customer-return line: true with the code when one was identified.
    std::function<bool(std::int32_t& vendedor)> IdentificarVendedor;
    // Looks the note's seller up and shows it; "" or the message.
    std::function<QString(std::int32_t vendedor)> MostrarVendedorNota;
    // Freight, insurance and expenses of a returned sale's item in proportion to the quantity
    // returned; "" or the refusal.
    std::function<QString(const TProdutos_Dig& item, Currency& frete)> FreteRetorno;
    // The cash account of a transfer, asked at its first line; "" or the refusal.
    std::function<QString()> ValidarContaCaixa;
    // The item limit of the printed note read again from its print structure (-1: none applies);
    // "" or the message that refuses the quantity.
    std::function<QString(int& limite)> LimiteImpressao;
    // Whether the branch lets this main group go below zero (host parameter 66 = -1).
    std::function<bool(int grupoPrincipal)> ParametroGrupoPrincipal;
};

// Values the add step reads from the screen for the value question.
struct TValoresDigitados {
    std::int32_t QtdeDigitada = 0;
    Currency UnitarioDigitado;
    Currency Desconto;  // value of ovtDesconto
    Currency Frete;     // ovtVlrFrete read as a number
    std::int32_t VendedorForm = 0;
};

class TCadeiaItem {
public:
    TCadeiaItem(TEstadoLancamento& estado, const TModoInvocacao& modo, TClass_Produto& produto,
                TClass_TipoProduto& tipo, TTributacaoProdutoCTRL& tributacao);
    ~TCadeiaItem();

    TConfigCadeia Config;
    TServicosCadeia Servicos;
    // The item's CFOP and taxes over the entry's tax context and CFOP list: the CFOP proposed when
    // the product is admitted, the taxes of a new line before it joins the list. None: the chain
    // goes on without them.
    TTributacaoItem* Tributacao = nullptr;
    // The value question of the add step is asked while set (cleared once in the losses mode of a
    // stock confrontation).
    bool PerguntarValor = true;
    // Set when the last quantity step was refused by the item limit of the printed note.
    bool RecusaLimite = false;
    // Set when the last quantity step was refused for good: the product lacks the stock and
    // nothing may release it, so no other quantity can help.
    bool RecusaEstoque = false;

    // The item being entered and its marks.
    TProdutos_Dig& Atual() { return *atual_; }
    TMarcasItem& MarcasAtual() { return marcas_; }
    const QString& CodigoDigitado() const { return codigoDigitado_; }
    // Whether the unit value may be typed (set by the admission and the proposal).
    bool UnitarioEditavel() const { return unitarioEditavel_; }
    // Item edits cleared: a new current item; the old one's objects belong to the last line.
    void Limpar_CamposItem();

    // Admission of the product for the operation. "" with encontrado: admitted.
    QString Hit_Produto(const QString& codigo, bool& encontrado, bool porCodBarra = true);
    // Prize points of a loyalty exit, then the proposed unit value by operation; the item's
    // quantity becomes 1 when it has none. "" or the refusal of the prize lookup.
    QString Show_InfoProduto(Currency& unitario);
    QString IWant_ProcQtde(std::int32_t quantidade, std::int32_t estoque, bool& ok);
    // A repeated product with grouping on: the quantity joins the first line of the barcode and
    // `linha` tells which (ok false, the chain is complete); ok true: a new line follows.
    QString Processar_Repetir_Itens(const QString& codigo, bool agrupar, std::int32_t quantidade, bool& ok,
                                    int& linha);
    QString IWant_ProcUnitario(std::int32_t quantidade, Currency unitario, bool& ok);
    // `percentualDesconto` is the line's discount as a percentage; the amount follows from it.
    QString IWant_AddToView(const QString& codigo, std::int32_t quantidade, Currency percentualDesconto,
                            Currency unitario, const TValoresDigitados& tela, bool& ok);
    // Takes line `indice` out; unless somenteRemover, loads it back as the current item.
    QString Deletar_ItemFitaDetalhe(int indice, bool somenteRemover, bool& ok);

    // Note total: the gross (with the freight of customer returns), less the discount or plus the
    // freight of the note by operation.
    Currency Get_ValorTotalNota(const TValoresDigitados& tela) const;
    Currency Bruto() const;
    // The seller of the note: the common seller of the lines, 990 when they differ, the form's one
    // when none has one.
    std::int32_t Get_VendedorNota(std::int32_t vendedorForm, std::int32_t novo = 0) const;

private:
    QString Admitir_Tipo(const TReg_ESTTDP& tipo);
    QString Admitir_Imobilizado();
    void Marcar_Item(const TReg_ESTTDP& tipo);
    void Definir_UnitarioEditavel(const TReg_ESTTDP& tipo);
    QString Checar_Estoque(std::int32_t quantidade, std::int32_t estoque, bool& ok);
    QString Recusa_LimiteImpressao();
    QString Adicionar_Linha(const QString& codigo, std::int32_t quantidade, Currency desconto,
                            Currency unitario, const TValoresDigitados& tela, bool& ok);
    bool Vendedor_PorItem() const;
    QString Avisar_NCM();
    QString Checar_Linha(const QString& codigo, std::int32_t quantidade, Currency unitario) const;
    QString Checar_ValorMaximo(const TValoresDigitados& tela, bool& seguir);
    // The loss reason of the line (reason 2 outside losses); false after the invalid-reason message.
    bool Motivo_Perda(std::uint8_t& motivo);
    int Operacao() const { return estado_.Operacao(); }
    int TipoNota() const { return estado_.ContextoTributacao.TipoNota; }
    bool RetornoPorVenda() const { return estado_.ContextoTributacao.RetornoPorVenda; }

    TEstadoLancamento& estado_;
    const TModoInvocacao& modo_;
    TClass_Produto& produto_;
    TClass_TipoProduto& tipo_;
    TTributacaoProdutoCTRL& tributacao_;
    std::unique_ptr<TProdutos_Dig> atual_;
    TMarcasItem marcas_;
    QString codigoDigitado_;
    bool unitarioEditavel_ = false;
};

namespace CadeiaItem {
// Unit value proposed by operation and cost basis (0 average cost, 1 cost price, 2 accounting
// cost, 3 accounting average cost).
Currency Unitario_Proposto(int operacao, const TReg_ESTCAD& produto, int custoTransferencia, int custoPerdas);
// Refusal of a controlled drug by operation; "" when allowed.
QString Validar_Psico_Finalidade(int operacao, bool modoRetornoCliente, bool retornoSemVenda);
// Text of the item: description, a blank, presentation.
QString Texto_Item(const TReg_ESTCAD& produto);
}  // namespace CadeiaItem
