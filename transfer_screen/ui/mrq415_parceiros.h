#pragma once
// The partners of a customer return chosen from its sale, over the form (mrq415_parceiros.cpp,
// mrq415_parceiros_cartao.cpp): what the partners read of the returned sale, the payroll-credit and
// card cancellations of the returned items before the posting, and the notices after it. What they
// keep for the run's cancellations after its commit is the run's (TEstadoParceirosVenda).
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class IControleVexoZarivov;
class QWidget;
class TEstadoLancamento;
class TLcCancProd;
class TModoInvocacao;
struct TEstadoParceirosVenda;
struct TObjetosLongosTela;
struct TReg_CapaVenda;
struct TRetornoParceiros;

// What the partner steps ask of the form itself.
class TFormaParceirosVenda {
public:
    virtual const TReg_CapaVenda& CapaVendaLancada() const = 0;
    virtual void Parar_Processamento(const QString& status, const QString& titulo, int icone,
                                     bool fechar) = 0;

protected:
    ~TFormaParceirosVenda() = default;
};

class TParceirosVendaTela {
public:
    // `tela`: the form as a widget, for its name in the error reports.
    TParceirosVendaTela(TFormaParceirosVenda& forma, QWidget& tela, TEstadoLancamento& estado,
                        const TModoInvocacao& modo, TObjetosLongosTela& objetos)
        : forma_(forma), tela_(tela), estado_(estado), modo_(modo), objetos_(objetos) {}

    bool isRetornoPorVenda() const;
    TRetornoParceiros Dados_VendaParceiros();
    QString Consignet_CancelarVenda();
    bool Checar_CancelamentosParceiros();
    bool isVendaXavierCard(QString& autorizacao, int tamanho);
    QString Avisar_ParceirosVenda();

    // Partner cancellations of a return chosen from its sale.
    TEstadoParceirosVenda& Parceiros_Venda();
    bool isRetornoPorVendaCartao() const;
    bool Checar_CancelamentoCartao();
    // The card administrator's partial cancellation of the returned items; "" done or nothing to do.
    QString VexoZarivov_CancelarProdTrans();
    QString Cancelar_ProdutosCartao(IControleVexoZarivov& vexo, const TReg_CapaVenda& capa,
                                    const QString& codigoAdm, std::int32_t transacao);
    std::vector<std::unique_ptr<TLcCancProd>> Produtos_CancelamentoCartao(const TReg_CapaVenda& capa);

private:
    TFormaParceirosVenda& forma_;
    QWidget& tela_;
    TEstadoLancamento& estado_;
    const TModoInvocacao& modo_;
    // Filled when the form is created, after its areas: read at each call.
    TObjetosLongosTela& objetos_;
};
