#pragma once
// The partners of a customer return chosen from its sale, over the form (mrq415_parceiros.cpp,
// mrq415_parceiros_cartao.cpp): what the partners read of the returned sale, the payroll-credit,
// card and PBM cancellations of the returned items, and the notices after the posting.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class IControleVexoZarivov;
class IPontePBM;
class QWidget;
class TClass_Info_Orizon;
class TEstadoLancamento;
class TLcCancProd;
class TModoInvocacao;
struct TEstadoParceirosCartao;
struct TObjetosLongosTela;
struct TReg_CapaVenda;
struct TRetornoParceiros;

// What the partner steps ask of the form itself.
class TFormaParceirosVenda {
public:
    virtual const TReg_CapaVenda& CapaVendaLancada() const = 0;
    virtual void Parar_Processamento(const QString& status, const QString& titulo, int icone,
                                     bool fechar) = 0;
    virtual bool ProcessamentoConcluido() const = 0;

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
    TEstadoParceirosCartao& Parceiros_Cartao();
    bool isRetornoPorVendaCartao() const;
    bool Checar_CancelamentoCartao();
    // The card administrator's partial cancellation of the returned items; "" done or nothing to do.
    QString VexoZarivov_CancelarProdTrans();
    QString Cancelar_ProdutosCartao(IControleVexoZarivov& vexo, const TReg_CapaVenda& capa,
                                    const QString& codigoAdm, std::int32_t transacao);
    std::vector<std::unique_ptr<TLcCancProd>> Produtos_CancelamentoCartao(const TReg_CapaVenda& capa);
    void Cancelamentos_AposCommit();
    // The Orizon data of a sale into `info` (created when null); status "" read or not an Orizon sale.
    void GetInfoTrn_OrizonWS(int filial, qint64 nota, QString& status,
                             std::unique_ptr<TClass_Info_Orizon>& info, const QString& serie, int tipo);
    void Log_Orizon(const QString& texto);
    void Cancelar_TransacaoOrizonWS(const TClass_Info_Orizon* info, QString& status);
    QString Enviar_CancelamentoOrizon(IPontePBM& ponte, const TClass_Info_Orizon& info,
                                      QStringList& resposta);
    void PBMOrizon_Cancelamento();

private:
    TFormaParceirosVenda& forma_;
    QWidget& tela_;
    TEstadoLancamento& estado_;
    const TModoInvocacao& modo_;
    // Filled when the form is created, after its areas: read at each call.
    TObjetosLongosTela& objetos_;
};
