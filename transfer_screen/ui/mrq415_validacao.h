#pragma once
// The checks of the posting run before its transaction that need the form (mrq415_processar.cpp):
// the party, the destination, the NF-e, the typed texts, the delivery; and the form's answers to
// the run's questions, which TLancamentoNota asks in its order.
#include <QString>
#include <QStringList>

class QWidget;
class TEstadoLancamento;
class TModoInvocacao;
struct TAreasTela;
struct TChecagensTelaLancamento;
struct TConfigTela;
struct TControlesCabecalho;
struct TControlesItem;
struct TControlesPartes;
struct TDadosLancamento;
struct TObjetosLongosTela;
struct TReg_ParametrosModulo;

// What the run's checks ask of the form.
class TFormaValidacao {
public:
    virtual void Parar_Processamento(const QString& status, const QString& titulo, int icone,
                                     bool fechar) = 0;
    virtual QString Validar_Campos() = 0;
    virtual QString Process_InfoPsico() = 0;
    virtual void Calcular_Totais() = 0;
    virtual bool Checar_EmissorFiscal() = 0;
    virtual void ovbNovoClick(bool comSender) = 0;
    virtual void CalcularICMS(QString& status) = 0;
    virtual TDadosLancamento Dados_Lancamento() = 0;
    virtual bool isTipoNota_NFe() = 0;
    virtual QString Checar_NFe() = 0;
    virtual int Get_IndexTipoNota() const = 0;
    virtual int Get_TipoEntrega() const = 0;
    virtual QString Carrega_Dados_TeleEntrega() = 0;
    virtual QString Carrega_Dados_Transportadora() = 0;
    virtual QString Validar_BaseCNPJ_FilialDestino() = 0;
    virtual int Get_CFOPItem_Selecionado() = 0;

protected:
    ~TFormaValidacao() = default;
};

class TValidacaoTela {
public:
    // `janela`: the form's window, which the run locks before its transaction; `desabilitados`: the
    // controls that lock left disabled, which the form enables again after the run.
    TValidacaoTela(QWidget& janela, TFormaValidacao& forma, TEstadoLancamento& estado,
                   const TConfigTela& config, const TModoInvocacao& modo,
                   const TReg_ParametrosModulo& parametros, TObjetosLongosTela& objetos,
                   TControlesCabecalho& cabecalho, TControlesPartes& paginas, TControlesItem& linhaItem,
                   QStringList& desabilitados, TAreasTela& areas)
        : janela_(janela),
          forma_(forma),
          estado_(estado),
          config_(config),
          modo_(modo),
          parametros_(parametros),
          objetos_(objetos),
          cabecalho_(cabecalho),
          paginas_(paginas),
          linhaItem_(linhaItem),
          desabilitados_(desabilitados),
          a_(areas) {}

    // The run's checks that need the screen (TLancamentoNota runs them in its order).
    void Ligar_Checagens(TChecagensTelaLancamento& checagens);
    bool Coletar_InfoComplDigitadas();
    bool Checar_Entrega();
    QString Validar_NFe();
    QString Validar_Parte();
    QString Validar_Destino();
    QString Validar_CFOPImobilizado();

private:
    QWidget& janela_;
    TFormaValidacao& forma_;
    TEstadoLancamento& estado_;
    const TConfigTela& config_;
    const TModoInvocacao& modo_;
    const TReg_ParametrosModulo& parametros_;
    TObjetosLongosTela& objetos_;
    TControlesCabecalho& cabecalho_;
    TControlesPartes& paginas_;
    TControlesItem& linhaItem_;
    QStringList& desabilitados_;
    TAreasTela& a_;
};
