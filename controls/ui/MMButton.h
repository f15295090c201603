#pragma once
// The push button of the module's forms: a windowless control that draws one of three pictures
// (normal, highlighted under the mouse, disabled) and fires OnClick when a mouse button is
// released over it. A button kind loads its pictures from the "icones" folder of the program
// folder; without a picture the button draws a plain face with its caption and stays usable.

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <cstdint>

enum TMMButtonType : std::uint8_t {
    btNulo,
    btNovo_N,
    btGravar_G,
    btExcluir_E,
    btFechar_F,
    btFicha_I,
    btProcessar_P,
    btFecharg_H,
    btImprimirg_M,
    btImprimir_I,
    btOpcoes_O,
    btFecharp_H,
    btProcurarp_P,
    btExcluirp_E,
    btBaixarp_B,
    btOK_O,
    btImprimirg_I,
    btFecharg_F,
    btVideog_V,
    btprocurarG_P,
    btNovoLctoG_N,
    btPagamentosG_T,
    btEstornarG_E,
    btAlteracaoG_A,
    btFecharGG_F,
    btGerar_G,
    btAtualizar_T,
    btPgtoTotal_T,
    btPgtoParcial_M,
    btEstatistica_T,
    btProdutos_R,
    btGerarArq_G,
    btConsultaNF_N,
    btCompras_M,
    btEntregas_G,
    btClientes_C,
    btTitulos_T,
    btProdutos_P,
    btFecharVDA_F,
    btNovoG_N,
    btGravarG_G,
    btFornecedor_D,
    btTitulosP_T,
    btConsultas_C,
    btCupom_M,
    btEspelho_E,
    btCancelar_C,
    btConsultaNF_C,
    btSalvar_S,
    btConfigurar_U,
    btVoltar_V,
    btAvancar_A,
    btFecharp_F,
    btEcfRede_E,
    btProcessarChip_P,
    btOKP_O,
    btAbrir_A,
    btCompensar_m,
    btSelecionar_S,
    btConfirmar_C,
    btApagarselec_A,
    btEntregue_E,
    btBaixar_B,
    btCupomg_M,
    btCaixa_X,
    btCompras_C,
    btPerdas_d,
    btPremios_r,
    btNovo_Vda,
    btProcurar_Vda,
    btImprimir_Vda,
    btProduto_Est_Vda,
    btCalculadora_Vda,
    btAutorizada_Vda,
    btFalteiro_Vda,
    btTrocar_Cnv_T,
    btSalvarp_S,
    btConexao_C,
    btECF_Vda,
    btCopia_Vda,
    btReparcelarG_R,
    btZerar_Z,
    btEstornarp_T,
    btVerificar_Razao_V,
    btConfronto_C,
    btNaoDigitados_N,
    btZerar_Vencidas_Z,
    btPalm_p,
    btProcessarg_p,
    btAAliberar_a,
    btimppre_i,
    btFicha_H,
    btagrupar_titulos_g,
    btRazao_Estoque_R,
    btComissao_C,
    btNegociacao_C,
    btExportar_E,
    btPadrao_P,
    btImprimirp_I
};
constexpr int kTMMButtonTypes = 99;

// Name of a kind as written in the list ("btNovo_N") and its picture stem ("novo_n").
QString MMButtonType_Nome(TMMButtonType tipo);
QString MMButtonType_Radical(TMMButtonType tipo);

class TMMButton : public QWidget {
    Q_OBJECT
public:
    explicit TMMButton(QWidget* parent = nullptr);

    TMMButtonType MMButtonType() const { return tipo_; }
    void SetMMButtonType(TMMButtonType tipo);
    const QPixmap& PicNormal() const { return normal_; }
    const QPixmap& PicHiLight() const { return realce_; }
    const QPixmap& PicDisabled() const { return desabilitado_; }
    void SetPicNormal(const QPixmap& p);
    void SetPicHiLight(const QPixmap& p) { realce_ = p; }
    void SetPicDisabled(const QPixmap& p) { desabilitado_ = p; }
    // Stored with the form, not read by the button.
    QString Nome_Dll;
    // Drawn only when the button has no picture ("&" marks no shortcut here).
    QString Caption() const { return legenda_; }
    void SetCaption(const QString& legenda);

    // A click asked for by code fires nothing: only the mouse clicks this button.
    void Click() {}
    bool Pressionado() const { return pressionado_; }
    bool MouseDentro() const { return dentro_; }
    // The picture the next paint uses.
    const QPixmap& PicAtual() const;

signals:
    void OnClick();

protected:
    void paintEvent(QPaintEvent* ev) override;
    void mousePressEvent(QMouseEvent* ev) override;
    void mouseReleaseEvent(QMouseEvent* ev) override;
    void enterEvent(QEnterEvent* ev) override;
    void leaveEvent(QEvent* ev) override;
    void changeEvent(QEvent* ev) override;

private:
    TMMButtonType tipo_ = btNulo;
    QPixmap normal_, realce_, desabilitado_;
    QString legenda_;
    bool pressionado_ = false;
    bool dentro_ = false;
};
