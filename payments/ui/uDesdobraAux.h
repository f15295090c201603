#pragma once
// The complementary-information dialog "Informações Complementares": one modal dialog whose page is
// chosen by the option of the exchange record; the caller reads the answers back from a record of
// the same type. The frame (entries, keys, colouring, confirm-and-close protocol) is here; each page
// (options 1 to 31) has its file beside this one.

#include <QDate>
#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "framework/Currency.h"
#include "framework/TReg_DesdobraAux.h"
#include "payments/uTeleEntrega.h"
#include "platform/host/HostRecords.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QToolButton;
class TAPIViacep;
class TClass_Bairro;
class TClass_Banco;
class TClass_Cidade;
class TClass_Cliente;
class TClass_Convenio;
class TClass_FaixaTE;
class TClass_Fornecedor;
class TClass_Regiao;
class TClass_View_Clientes;
class TDateEdit;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TCurrencyEdit;

class QKeyEvent;
class QPlainTextEdit;
class TClass_ContaBancaria;
class TPaginaDesdobraAux;

class TfDesdobraAux : public QDialog {
    Q_OBJECT
public:
    explicit TfDesdobraAux(QWidget* parent = nullptr);
    ~TfDesdobraAux() override;

    // Page checks (also run by F4 and by a confirmed close).
    QString Valida_Transportadora();
    QString Valida_MultiplosLotes();
    // Given the chosen lot's expiry as the first day of its month (dd/mm/yyyy).
    QString Valida_Lotes_MaisAntigos(const QString& vencimento);
    QString Busca_Transportadora();
    QString Mostra_CidadeTransportadora();
    // Home-delivery page: the confirmation check (F4 and a confirmed close) and the Enter routine
    // of its city, neighbourhood, hour, branch and fee fields.
    QString Valida_TeleEntrega();
    bool Valida_CamposTeleEntrega(QWidget* sender);
    // Referenced-note page: the confirmation check and the supplier lookup ("" found).
    QString Validate_NFVinculada();
    QString Busca_FornecedorReferenciado();

    QString produtoLotes;  // the lot list text of the product (lot pages)

    // The home-delivery call: the record copy the page works on, the fee lock and the result.
    TReg_DadosTeleEntrega teleEntrega;
    bool bloqueiaTaxa = false;
    bool resultadoTeleEntrega = false;

public slots:
    // Every close passes here (FormCloseQuery): the page's check decides.
    void Fechar();
    // The postal-code query of the home-delivery page (the status button beside the code).
    void imgStatusCepClick();

protected:
    void showEvent(QShowEvent* ev) override;
    void closeEvent(QCloseEvent* ev) override;
    void reject() override;
    void keyPressEvent(QKeyEvent* ev) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    friend class TPaginaDesdobraAux;
    void FormCreate();
    void MontaPaginas();
    // The page the book shows (none while the page is still kept by the frame).
    TPaginaDesdobraAux* PaginaAtual() const;
    // The events of a page's controls: the form's own handling, then the page's.
    bool EventoDaPagina(TPaginaDesdobraAux& pagina, QWidget* w, QEvent* ev);
    QWidget* MontaTeleEntrega();
    QWidget* MontaTransportadora();
    QWidget* MontaInfoLote();
    QWidget* MontaMensagem();
    // Options 3, 4, 8 and 29: the caller's text in the memo, line breaks as blanks.
    void Update_Mensagem();
    // Option 23: the item message held by the dialog, one piece per line.
    void Update_MensagemItem();
    // Option 1: the credit limit the sale exceeds. The customer's agreement decides whether the
    // button that opens the customer's purchase limit shows (false: agreement not found).
    QWidget* MontaLimiteCredito();
    void Update_LimiteCredito();
    bool ConvenioDecideLimite(const QString& chaveCliente, QWidget* botao);
    void ovbVerLimiteClick();
    // Option 2: one post-dated cheque; a second Enter on the value confirms it.
    QWidget* MontaChequePre();
    void Update_ChequePre();
    void TotaisCheque();
    void DiasBomParaData();
    void DataBomParaDias();
    bool ChequePreKeyPress(QWidget* w, QKeyEvent* ev);
    void ovtBancoEnter();
    void ovtValorEnter();
    QString Valida_ChequePre();
    // Option 5: the daily dose and the date the packs run out; option 6: the dependent buying.
    QWidget* MontaContinuo();
    void Update_UsoContinuo();
    void ovtQtdeDiariaEnter();
    bool ContinuoKeyPress(QWidget* w, QKeyEvent* ev);
    QString Valida_UsoContinuo();
    QWidget* MontaDependentes();
    void Update_Dependente();
    bool DependentesKeyPress(QKeyEvent* ev);
    QString Valida_Dependente();
    // Option 11: the branch a home delivery goes to; option 13: the consumer's address.
    QWidget* MontaFGCentralTE();
    void Update_FGCentralTE();
    bool BoxFGCentralizadoraKeyPress(QKeyEvent* ev);
    QWidget* MontaEnderecoCliente();
    void Update_Endereco_Cliente();
    bool ovtEndCli_LogradouroKeyPress(QWidget* w, QKeyEvent* ev);
    void ovbEndCli_OKClick();
    void ovbInfoENDCLI_NaoInfoClic();
    // Option 12: the consumer's CPF or CNPJ.
    QWidget* MontaCPF_CNPJ_Cliente();
    void Update_CPF_CNPJ_Cliente();
    void Atualiza_MascaraCPF_CNPJ();
    bool ovtCPF_CNPJKeyPress(QKeyEvent* ev);
    void ovbInfoCPFCNPJ_OKClick();
    void ovbInfoCPFCNPJ_NaoInfoClick();
    // Option 9: the instalment split of titles, shown as designed.
    QWidget* MontaJuroVenda();
    void Update_JuroVenda();
    QWidget* MontaMultiplosLotes();
    QWidget* MontaMotivoPerda();
    void Update_MotivoPerda();
    bool boxMotivoPerdaKeyPress(QKeyEvent* ev);
    // NFC-e test-environment pages (options 26, 27, 28).
    QWidget* MontaNFCeModoEmissao();
    QWidget* MontaNFCeDesdobraValor();
    QWidget* MontaNFCeDisponibilidade();
    void Update_NFCe_Homologacao_Emissao();
    void Update_NFCe_Homologacao_Desdobramento();
    void Update_NFCe_Homologacao_Disponibilidade();
    void boxNFCeHomologacaoDisponibilidadeChange();
    void Calcula_ResultadoNFCe();
    bool boxNFCeHomologacaoKeyPress(QWidget* w, QKeyEvent* ev);
    bool ovtValorDinheiroNFCeKeyPress(QWidget* w, QKeyEvent* ev);
    // Referenced-note page (option 17).
    QWidget* MontaNFVinculada();
    void Update_NFVinculada();
    void Update_SerieECF();
    void Preparar_NFVinculada();
    void BoxReferenciadaChange();
    void BoxModeloChange();
    bool ovtFornecedorKeyPress(QWidget* w, QKeyEvent* ev);
    bool ovtFornecedorKeyDown(QWidget* w);
    QString Valida_FornecedorReferenciado();
    QString Valida_EmissaoReferenciada();
    QString Valida_ChaveReferenciada(int nota);
    QString cnpjDoFornecedorLido() const;
    // Option 7: the down payment in cash, cheque and card, the operation value and the change.
    QWidget* MontaEntradaVenda();
    void Update_EntradaVenda();
    bool Processa_EntradaVenda(QWidget* e);
    QString Valida_EntradaVenda();
    bool EntradaVendaKeyPress(QWidget* w, QKeyEvent* ev);
    bool EntradaVendaCampo(const QWidget* w) const;
    void EscondeTrocoPara();
    void MarcaUltimoEntrada();
    void ReiniciaEntradas();
    Currency TrocoEntrada(Currency entrada) const;
    // Option 19: an agreement member by its customer code.
    QWidget* MontaGetCliente();
    void Update_GetCliente();
    QString Busca_Cliente();
    bool ovtClienteKeyPress(QWidget* w, QKeyEvent* ev);
    bool ovtClienteKeyDown(QWidget* w);
    QString Valida_GetCliente();
    // Option 18: the customer's part of a benefit-programme sale; options 22 and 25: of a sale an
    // agreement subsidises.
    QWidget* MontaDesdobraValorVendaPBM();
    void Update_DesdobraValorVendaPBM();
    bool DesdVlrPBMKeyPress(QWidget* w, QKeyEvent* ev);
    QWidget* ExtremoPBM(bool primeiro) const;  // the first or last amount the operator may type
    QString Valida_DesdobraValorVendaPBM();
    QWidget* MontaVendaComSubsidio();
    void Update_VendaComSubsidio();
    bool VendaComSubsidioKeyPress(QWidget* w, QKeyEvent* ev);
    void StatusSubsidio(bool comSobra);
    QString Valida_VendaComSubsidio();
    // Option 24: the consumer's document and address on one page.
    QWidget* MontaCPF_CNPJ_Endereco_Cliente();
    void Update_CPF_CNPJ_Endereco_Cliente();
    void Ajusta_ModoConsumidor();
    void Atualiza_MascaraConsumidor();
    bool ovtCPF_CNPJ_ConsumidorKeyPress(QWidget* w, QKeyEvent* ev);
    void ovbInfo_CPF_CNPJ_Ender_Consumidor_OKClick();
    void ovbInfoCPFCNPJ_Ender_NaoInfoClick();
    // Option 14: a cheque posted to one of the branch's bank accounts.
    QWidget* MontaChequeCPA();
    void Update_ChequeCPA();
    QString Busca_ContaCPA();
    bool ChequeCPA_KeyPress(QWidget* w, QKeyEvent* ev);
    bool ChequeCPA_KeyDown(QWidget* w);
    QString Valida_ChequeCPA();
    // Option 31: the recipient of a note, its fields editable by the caller's bit mask.
    QWidget* MontaDestinatario();
    void Update_Destinatario();
    void Mostra_CidadeBairroDestinatario();
    void Atualiza_MascaraDestinatario();
    bool Valida_CamposDestinatario(QWidget* sender);
    bool DestinatarioKeyPress(QWidget* w, QKeyEvent* ev);
    QString Valida_Destinatario();
    // Option 30: the e-mail a payment link is sent to.
    QWidget* MontaEmailLinkPagamento();
    void Update_Email_LinkPagamento();
    bool ovtEmailLPKeyPress(QWidget* w, QKeyEvent* ev);
    void ovbOkEmailLPClick();
    void ovbCancelarLPClick();
    void RespondeEmailLP();
    // Enters counted on an amount edit since it was entered or changed.
    int& EntersCampo(QWidget* w) { return entersCampo_[w]; }
    void FormShow();
    bool FormCloseQuery();
    // Keys seen by the form before the focused control; true drops the key.
    bool FormKeyDown(QKeyEvent* ev);
    bool FormKeyPress(QKeyEvent* ev);
    bool FormKeyUp(QKeyEvent* ev);
    void ControleEnter(QWidget* w);
    void ControleExit(QWidget* w);
    void ProximoControle(QWidget* w, bool avancar);
    void PedeFechamento();
    // Esc on a page's field: the first cancels the dialog, any other goes back one field.
    void EscNaPagina(QWidget* w, bool primeiro);
    // F2 on a code edit: the standard lookup of its kind; a chosen code is validated as if typed.
    bool ovtCRMpsiKeyDown(QWidget* w);
    void ConsultaF2(QLineEdit* edit, quint8 tipo, const QString& filtro);
    // The common Enter and Esc handler of the home-delivery page, with its key filter.
    bool ovtTelefoneKeyPress(QWidget* w, QKeyEvent* ev);

    void Update_InputTeleEntega_NEW();
    void BoxOpcaoEntregaChange(int indice);
    void Mostra_NomesTE();
    void RecalculaTaxaTE();
    void MostraTotalTE();
    void TravaComplementoTE();
    void ovtCEPEnter();
    void ovtHoraNegociadaEsc();
    bool ValidaCidadeTE();
    bool ValidaBairroTE();
    bool CidadeAtivaTE();
    void CadastroBairroCEP(const QString& nomeBairro, const QString& nomeCidade);
    void CEPNaoLocalizado();
    void StatusCEP(int figura, const QString& dica);
    QWidget* UltimoCampoTE() const;
    bool CampoTeleEntrega(QWidget* w) const;
    void MarcaAlteracaoTE(QWidget* origem);

    void Update_Transportadora();
    bool Transportadora_KeyPress(QWidget* origem, QKeyEvent* ev);
    bool ModalidadeRecusada(bool comSelecione);

    void Update_InfoLote();
    void Update_MultiplosLotes();
    bool viewLote_LotesKeyPress(QWidget* origem, QKeyEvent* ev);
    void viewLote_LotesDblClick();
    bool viewMultLote_LotesKeyPress(QKeyEvent* ev);
    // The older-lot step shared by both lot pages; false keeps the dialog open.
    bool PassoLotesAntigos(const QString& vencimento);

    bool ocupado_ = false;
    bool fechando_ = false;
    bool destruindo_ = false;  // the pages are gone: events of the controls are no longer theirs
    QStackedWidget* book_ = nullptr;
    std::vector<std::unique_ptr<TPaginaDesdobraAux>> paginas_;  // in book order
    QLabel* oviImageMsg_ = nullptr;
    QPlainTextEdit* ovmMsg_ = nullptr;
    QLabel *oviImageJuroVda_ = nullptr, *lblSomaTitulos_ = nullptr;
    QTreeWidget* ViewParcelas_ = nullptr;
    // credit-limit page
    QLabel *oviImageLimite_ = nullptr, *lblVlrLimite_ = nullptr, *lblVlrCompraCAR_ = nullptr,
           *lblVlrCompraCHE_ = nullptr, *lblSaldoDevedor_ = nullptr, *lblValorNovaParcela_ = nullptr,
           *lblVlrExcedido_ = nullptr;
    QPushButton* ovbVerLimite1_ = nullptr;
    bool verLimiteRodando_ = false;
    // post-dated cheque page
    QLabel *oviImageCheque_ = nullptr, *lblSomaCheque_ = nullptr, *lblFaltaInfoCheque_ = nullptr,
           *lblFaltaCheque_ = nullptr, *lblCheque_InfoNota_ = nullptr;
    QLineEdit *ovtBanco_ = nullptr, *ovtDBanco_ = nullptr, *ovtCheque_ = nullptr, *ovtFone_ = nullptr,
              *ovtDiasBom_ = nullptr;
    TDateEdit* ovtDataBom_ = nullptr;
    TCurrencyEdit* ovtValor_ = nullptr;
    QWidget* pnlCheque_InfoNota_ = nullptr;
    QPushButton* ovbVerLimite_ = nullptr;
    int enterValor_ = 0;  // Enters on the value since it was entered or changed
    // continuous-use and dependents pages
    QLabel *oviImageContinuo_ = nullptr, *lblProd_ = nullptr, *lblLancarPosVenda_ = nullptr,
           *oviImageDependentes_ = nullptr;
    TCurrencyEdit *ovtQtdeEmbalagem_ = nullptr, *ovtQtdeDiaria_ = nullptr;
    TDateEdit* ovtdtTermino_ = nullptr;
    QGroupBox* rgDependentes_ = nullptr;
    QButtonGroup* grupoDependentes_ = nullptr;
    // delivery-branch and consumer-address pages
    QLabel *oviImageFGCentral_ = nullptr, *oviImageEndCli_ = nullptr;
    QComboBox* BoxFGCentralizadora_ = nullptr;
    QLineEdit *ovtEndCli_Logradouro_ = nullptr, *ovtEndCli_Numero_ = nullptr,
              *ovtEndCli_Complemento_ = nullptr;
    QPushButton *ovbEndCli_OK_ = nullptr, *ovbInfoENDCLI_NaoInfo_ = nullptr;
    QLabel *oviImageCPFCNPJ_ = nullptr, *lblInfoCPFCNPJ_Texto_ = nullptr;
    QCheckBox *chInformar_CPF_ = nullptr, *chInformar_CNPJ_ = nullptr;
    QLineEdit* ovtCPF_CNPJ_ = nullptr;
    QPushButton *ovbInfoCPFCNPJ_OK_ = nullptr, *ovbInfoCPFCNPJ_NaoInfo_ = nullptr;

    // carrier page
    QLineEdit *ovtTransp_Placa_ = nullptr, *ovtTransp_UFPlaca_ = nullptr;
    QLabel *lblTransp_Placa_ = nullptr, *lblTransp_UFPlaca_ = nullptr;
    QLineEdit *ovtTransp_Transp_Codigo_ = nullptr, *ovtTransp_Transp_Nome_ = nullptr,
              *ovtTransp_Transp_CNPJ_ = nullptr, *ovtTransp_Transp_IE_ = nullptr,
              *ovtTransp_Transp_Endereco_ = nullptr, *ovtTransp_Transp_Cidade_ = nullptr,
              *ovtTransp_Transp_NomeCidade_ = nullptr, *ovtTransp_Transp_UFCidade_ = nullptr,
              *ovtTransp_Especie_ = nullptr, *ovtTransp_Marca_ = nullptr;
    TCurrencyEdit *ovtTransp_Valor_ = nullptr, *ovtTransp_Quantidade_ = nullptr,
                  *ovtTransp_Numeracao_ = nullptr, *ovtTransp_PesoBruto_ = nullptr,
                  *ovtTransp_PesoLiquido_ = nullptr;
    QComboBox* cbFretConta_ = nullptr;

    // lot pages
    QLabel *lblInfoLote_Titulo_ = nullptr, *lblInfoLote_Produto_ = nullptr,
           *lblInfoLote_QtdeCaption_ = nullptr, *lblInfoLote_Qtde_ = nullptr,
           *lblInfoLote_Selecione_ = nullptr, *lblLote_Numero_ = nullptr, *lblLote_Vcto_ = nullptr;
    QLineEdit *ovtLote_Numero_ = nullptr, *ovtLote_Vcto_ = nullptr;
    QTreeWidget* viewLote_Lotes_ = nullptr;
    QLabel *lblMultLote_Titulo_ = nullptr, *lblMultLote_Produto_ = nullptr,
           *lblMultLote_QtdeCaption_ = nullptr, *lblMultLote_Qtde_ = nullptr, *lblMultLote_Saldo_ = nullptr,
           *lblMultLote_F4_ = nullptr;
    QTreeWidget* viewMultLote_Lotes_ = nullptr;

    // loss-reason page
    QLabel *oviFundoMotivoPerda_ = nullptr, *lblMotivoPerda_Barra_ = nullptr,
           *lblMotivoPerda_Produto_ = nullptr;
    QLineEdit* ovtMotivoPerda_Qtde_ = nullptr;
    QComboBox* boxMotivoPerda_ = nullptr;
    // NFC-e test-environment pages
    QLabel *oviFundoNFCeEmissao_ = nullptr, *oviFundoNFCeDesdobra_ = nullptr,
           *oviFundoNFCeDisponibilidade_ = nullptr, *lblValorInformadoNFCe_ = nullptr,
           *lblValorFaltaNFCe_ = nullptr, *lblEmailNFCe_ = nullptr;
    QComboBox *boxNFCeHomologacao_ = nullptr, *boxNFCeHomologacaoDisponibilidade_ = nullptr;
    TCurrencyEdit *ovtValorTotalVendaNFCe_ = nullptr, *ovtValorDinheiroNFCe_ = nullptr,
                  *ovtValorChequeNFCe_ = nullptr, *ovtValorAPrazoNFCe_ = nullptr, *ovtValorOutros_ = nullptr;
    QLineEdit* ovtEmailNFCe_ = nullptr;

    // referenced-note page; the chosen coupon of mode "2"; the first and last fields; the CNPJ of
    // the supplier found by the last lookup
    QLabel* oviFundoNFVinculada_ = nullptr;
    QLineEdit *ovtNotaRef_ = nullptr, *ovtSerieRef_ = nullptr, *ovtFornecedorRef_ = nullptr,
              *ovtDFornecedorRef_ = nullptr, *ovtChaveNFe_ = nullptr, *ovtCOORef_ = nullptr;
    TDateEdit* ovtEmissaoRef_ = nullptr;
    QComboBox *BoxReferenciada_ = nullptr, *BoxModelo_ = nullptr, *BoxSerieECF_ = nullptr;
    QString numeroCupomNFV_, equipamentoCupomNFV_, dataCupomNFV_;
    QWidget *primeiroNFV_ = nullptr, *ultimoNFV_ = nullptr;
    QString cnpjReferenciado_;

    // down-payment page; the edit whose confirmed Enter closes it
    QLabel *oviEntradaVenda_ = nullptr, *lblEntSoma_ = nullptr, *lblValorChequeOperacao_ = nullptr,
           *lblEntChe_ = nullptr, *lblEntCar_ = nullptr, *lblEntdin_ = nullptr, *lblEntTrocoPara_ = nullptr,
           *lblTrocoDescricao_ = nullptr, *lblTroco_ = nullptr;
    TCurrencyEdit *ovtSomaVendaEnt_ = nullptr, *ovtValorChequeOperacao_ = nullptr,
                  *ovtValorEntradaChe_ = nullptr, *ovtValorEntradaCart_ = nullptr,
                  *ovtValorEntradaDin_ = nullptr, *ovtValorEntradaTrocoPara_ = nullptr;
    QWidget *pnEntradaVenda_ = nullptr, *bvLinha_ = nullptr, *ultimoEntrada_ = nullptr;

    // customer-choice page; the looked-up mark and the member key of the last lookup
    QLabel* oviGetCliente_ = nullptr;
    QLineEdit *ovtCliente_ = nullptr, *ovtDCli_ = nullptr, *ovtConvenio_ = nullptr, *ovtDConvenio_ = nullptr;
    bool clientePesquisado_ = false;

    // benefit-programme and subsidised-sale pages
    QLabel *oviDesdVlrPBM_ = nullptr, *lblDesdVlrPBM_Subsidio_ = nullptr, *lblDesdVlrPBM_Convenio_ = nullptr,
           *lblDesdVlrPBM_CARTAO_ = nullptr, *lblDesdVlrPBM_Modalidade_ = nullptr,
           *lblDesdVlrPBM_Troco_ = nullptr, *lblDesdVlrPBM_ObsTaxa_ = nullptr;
    TCurrencyEdit *ovtDesdVlrPBM_VlrReceber_ = nullptr, *ovtDesdVlrPBM_VlrSubsidio_ = nullptr,
                  *ovtDesdVlrPBM_VlrConvenio_ = nullptr, *ovtDesdVlrPBM_VlrDINHEIRO_ = nullptr,
                  *ovtDesdVlrPBM_VlrCHEQUE_ = nullptr, *ovtDesdVlrPBM_VlrCARTAO_ = nullptr,
                  *ovtDesdVlrPBM_VlrModalidade_ = nullptr;
    QWidget* pnlDesdVlrPBM_Valores_ = nullptr;
    QLabel *oviSubsidio_ = nullptr, *lblSubsADesdobrar_ = nullptr;
    TCurrencyEdit *ovtSubsTotal_ = nullptr, *ovtSubsSubsidio_ = nullptr, *ovtSubsCliente_ = nullptr,
                  *ovtSubsDinheiro_ = nullptr, *ovtSubsCheque_ = nullptr, *ovtSubsCartao_ = nullptr;
    QWidget* ultimoSubs_ = nullptr;  // the edit whose second Enter confirms
    QHash<QWidget*, int> entersCampo_;

    // consumer document and address page
    QLabel *oviCPFCNPJ_Ender_ = nullptr, *lblEnderecoCupom_ = nullptr, *lblNumero_Consumidor_ = nullptr,
           *lblComplemento_Consumidor_ = nullptr;
    QCheckBox *chPessoaFisica_ = nullptr, *chPessoaJuridica_ = nullptr;
    QLineEdit *ovtCPF_CNPJ_Consumidor_ = nullptr, *ovtLogradouro_Consumidor_ = nullptr,
              *ovtNumero_Consumidor_ = nullptr, *ovtComplemento_Consumidor_ = nullptr;
    QPushButton *ovbInfo_CPF_CNPJ_Ender_Consumidor_OK_ = nullptr, *ovbInfoCPFCNPJ_Ender_NaoInfo_ = nullptr;

    // cheque-posting page
    QLabel *oviChequeCPA_ = nullptr, *lblCPA_VlrInformado_ = nullptr, *lblCPA_VlrFalta_ = nullptr;
    QLineEdit *ovtCPA_Conta_ = nullptr, *ovtCPA_DConta_ = nullptr, *ovtCPA_Banco_ = nullptr,
              *ovtCPA_DBanco_ = nullptr, *ovtCPA_Documento_ = nullptr;
    TDateEdit* ovtCPA_BomPara_ = nullptr;
    TCurrencyEdit* ovtCPA_Valor_ = nullptr;

    // recipient page; its first field (none when every field is locked)
    QLabel* oviDestinatario_ = nullptr;
    QCheckBox *chDestinatarioPFisica_ = nullptr, *chDestinatarioPJuridica_ = nullptr;
    QLineEdit *ovtDestinatarioCNPJCPF_ = nullptr, *ovtDestinatarioNome_ = nullptr,
              *ovtDestinatarioTelefone_ = nullptr, *ovtDestinatarioEndereco_ = nullptr,
              *ovtDestinatarioNumero_ = nullptr, *ovtDestinatarioCodCidade_ = nullptr,
              *ovtDestinatarioCidade_ = nullptr, *ovtDestinatarioUF_ = nullptr,
              *ovtDestinatarioCodIBGE_ = nullptr, *ovtDestinatarioCodBairro_ = nullptr,
              *ovtDestinatarioBairro_ = nullptr;
    QWidget* primeiroDestinatario_ = nullptr;

    // payment-link e-mail page
    QLabel* oviEmailLP_ = nullptr;
    QLineEdit* ovtEmailLP_ = nullptr;
    QCheckBox* chkAtualizarEmailCliente_ = nullptr;
    QPushButton *ovbOkEmailLP_ = nullptr, *ovbCancelarLP_ = nullptr;

    // home-delivery page
    QComboBox* BoxOpcaoEntrega_ = nullptr;
    QLineEdit *ovtTelefone_ = nullptr, *ovtCEP_ = nullptr, *ovtEndereco_ = nullptr,
              *ovtEnderecoNum_ = nullptr, *ovtCidade_ = nullptr, *ovtDCidade_ = nullptr,
              *ovtBairro_ = nullptr, *ovtDBairro_ = nullptr, *ovtDUF_ = nullptr, *ovtcomplemento_ = nullptr,
              *ovtProximo_ = nullptr, *ovtObs1_ = nullptr, *ovtObs2_ = nullptr, *ovtHoraNegociada_ = nullptr;
    TDateEdit* ovtDataNegociada_ = nullptr;
    TCurrencyEdit *ovtFilialTE_ = nullptr, *ovtVlrEntrega_ = nullptr, *ovtTotalVenda_ = nullptr;
    QLabel *lblFilialTE_ = nullptr, *lblVlrEntrega_ = nullptr, *lblTotalVenda_ = nullptr;
    QToolButton* imgStatusCep_ = nullptr;
    QLabel* imgFundoTE_ = nullptr;
    int opcaoLembrada_ = 0;
    int marcaOpcao_ = 0, marcaBairro_ = 0, marcaFilial_ = 0;  // edited marks, 0 when not edited
    bool enterPendente_ = false;                              // Enter pressed once on the page's last field
    QString ultimoCEP_;                                       // the postal code queried last
    // The city and the neighbourhood (with its city) last found by the page's readings.
    std::int32_t cidadeLida_ = 0, bairroLido_ = 0, cidadeDoBairroLido_ = 0;

    // Objects of the option, created with the form (query channel in brackets in FormCreate).
    std::unique_ptr<TClass_Banco> banco_;
    std::unique_ptr<TClass_Cidade> cidade_;
    std::unique_ptr<TClass_Bairro> bairro_;
    std::unique_ptr<TClass_Fornecedor> fornecedor_;
    std::unique_ptr<TClass_FaixaTE> faixaTE_;
    std::unique_ptr<TClass_Regiao> regiao_;
    std::unique_ptr<TAPIViacep> viacep_;
    std::unique_ptr<TClass_View_Clientes> viewClientes_;
    std::unique_ptr<TClass_Cliente> cliente_;
    std::unique_ptr<TClass_Convenio> convenio_;
    std::unique_ptr<TClass_ContaBancaria> contaBancaria_;
};

// Opens the dialog for the input's Opcao and writes the answers to `saida`.
void Criar_DesdobraAux(const TReg_DesdobraAux& entrada, const TReg_ParametrosModulo& parametros,
                       TReg_DesdobraAux& saida);
// The lot pages' entry (options 10 and 16): `produto` is the product's lot list text.
void Criar_DesdobraAux_LotesVcto(const TReg_DesdobraAux& entrada, const TReg_ParametrosModulo& parametros,
                                 const QString& produto, TReg_DesdobraAux& saida);

// The home-delivery entry (option 21): true when the operator confirmed and the check passed. The
// record comes back with the page's data in every case, also after a cancel.
bool Criar_DesdobraAux_TeleEntrega_NEW(TReg_DadosTeleEntrega& reg, const TReg_ParametrosModulo& parametros,
                                       bool BloqueiaTaxa);

namespace DesdobraAux {
// The loss reasons in table order (the answer of option 20 is a position in it); with
// `somenteMarcados` without "Outros". The position of a reason's name, -1 for none.
QStringList MotivosPerda(bool somenteMarcados);
int Posicao_MotivoPerda(const QString& nome);
// Option 27 closes only when the four amounts add up to the total exactly.
bool Soma_NFCeConfere(Currency total, Currency dinheiro, Currency cheque, Currency aPrazo, Currency outros);
// Values the dialog takes from the long text at open: option 27's amount, options 28 and 30's text.
Currency ValorTextoLongo();
QString TextoLongo();
// The item message option 23 shows: pieces joined by "@@_@@", kept until replaced.
void SetMensagemItem(const QString& texto);
// The dependents option 6 offers, one name an entry; none set counts as an empty list.
void SetDependentes(const QStringList& nomes);
// Whole days `embalagens` packs of `porEmbalagem` last at `doseDiaria` a day, at least 1; 0 without
// a dose.
// Whether the consumer may decline the document and the address (the decline buttons), and whether
// the sale is one of Farmácia Popular; both false until set.
void SetConsumidor(bool exigeDocumento, bool farmaciaPopular);
// What option 24 asks: 0 document and address, 1 document only, 2 address only; 0 until set.
void SetModoInfoConsumidor(int modo);
std::int64_t DiasCobertos(Currency embalagens, Currency porEmbalagem, Currency doseDiaria);
// Whether a supervisor released an older lot for the note being entered: every later lot choice
// of that note says so. The caller ends the release when the note's entry is cleared or posted.
bool LiberouLoteAntigo();
void Esquecer_LiberacaoLoteAntigo();
}  // namespace DesdobraAux
