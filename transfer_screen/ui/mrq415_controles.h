#pragma once
// The form's records its areas share (mrq415.h): the settings read on show, the long-lived objects
// and the widgets grouped by area.
#include <QString>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QStackedWidget;
class TFitaDetalheView;
class TLog_Auxiliar;
class TCurrencyEdit;
class TMMButton;
class TDKPrinter;
class TDKCustomReport;
class TReciboNota;
class TSiloDigitalCTRL;
class TCadeiaItem;
class TLancamentoNota;
class TLotesItem;
class TClass_Filial;
class TClass_Impostos;
class TClass_Produto;
class TClass_TipoProduto;
class TClass_Transferencia;
class TClass_Fornecedor;
class TClass_Compra;
class TClass_CFOP;
class TClass_Venda;
class TClass_NFCe;
class TClass_PIS_COFINS;
class TClass_CNPJ_CPF;
class TClass_Patrimonio;
class TClass_Cidade;
class TClass_Vendedor;
class TClass_CFG_Transf;
class TClass_Modalidade;
class TObjetoParceiro;
class TTributacaoProdutoCTRL;
class TTributacaoItem;
class TClass_View_Produtos;

// Settings read on show that later steps use.
struct TConfigTela {
    int FilialFisica = 0;
    QString UF;
    bool SerieManuscrita = false;
    bool ChecarBaseCNPJ = true;
    bool MostrarFiliais = false;
    bool DuasVias = false;
    bool ReciboPapel = false;
    bool TransfAutomaticaOpcao = false;
    bool TransfAutomatica = false;
    bool ReciboOpcao = false;
    int CustoTransferencia = 0;
    int CustoPerdas = 0;
    bool SenhaEstoqueNegativo = false;
    bool ConfirmarImpressao = false;
    QString ClienteBalcao;
    QString Impressora;
    int TipoImpressora = 0;
    int ConfiguracaoRecibo = 0;
    int LinhasPagina = 60;
    int ColunasPagina = 0;
    bool DireitoExcluirItens = false;
    bool IcmsEfetivo = false;
    bool IcmsRetidoAntecipado = false;
    bool DestacarFCP = true;
    bool IsencaoParcial = false;
    bool TributaFrete = false;
    // Branch parameters.
    bool PedirSenhaVenda = false;
    bool ExigirConferencia = false;
    bool DispensarLotesAntigos = false;
    bool ComissaoPromocao = false;
    bool SomenteVendasDaNota = false;
    bool SenhaTransferencia = false;
    bool ControleLiberacao = false;
};

// The long-lived objects of the form, in creation order (released in reverse).
struct TObjetosLongosTela {
    std::unique_ptr<TClass_Filial> Filial;
    std::unique_ptr<TClass_Impostos> Impostos;
    std::unique_ptr<TClass_Cidade> Cidade;
    std::unique_ptr<TClass_Produto> Produto;
    std::unique_ptr<TClass_TipoProduto> TipoProduto;
    std::unique_ptr<TClass_Transferencia> Transferencia;
    std::unique_ptr<TClass_Fornecedor> Fornecedor;
    std::unique_ptr<TClass_Compra> Compra;
    std::unique_ptr<TClass_CFOP> CFOP;
    std::unique_ptr<TClass_Venda> Venda;
    std::unique_ptr<TClass_PIS_COFINS> PisCofins;
    std::unique_ptr<TClass_CNPJ_CPF> CnpjCpf;
    std::unique_ptr<TClass_Patrimonio> Patrimonio;
    std::unique_ptr<TTributacaoProdutoCTRL> TributacaoProduto;
    std::unique_ptr<TClass_Vendedor> Vendedor;
    std::unique_ptr<TClass_CFG_Transf> CfgTransf;
    std::unique_ptr<TClass_Modalidade> Modalidade;
    std::unique_ptr<TCadeiaItem> Cadeia;
    std::unique_ptr<TClass_NFCe> NFCeHomologacao;  // kept until the screen closes
    std::unique_ptr<TClass_View_Produtos> ViewProdutos;
    std::unique_ptr<TLotesItem> Lotes;
    std::unique_ptr<TTributacaoItem> TributacaoItem;
    // The objects of the folders below, in creation order (released in reverse).
    std::vector<std::unique_ptr<TObjetoParceiro>> Superiores;
    // The branch's document silo, prepared when the form is created.
    std::unique_ptr<TSiloDigitalCTRL> Silo;
    // The receipt while it prints.
    std::unique_ptr<TReciboNota> Recibo;
    // The posting run.
    std::unique_ptr<TLancamentoNota> Lancamento;
    // The request's own log of the steps of its load ("RomT" + the packing list), while it loads.
    std::unique_ptr<TLog_Auxiliar> LogSolicitacao;
};

// The top band and the header: operation, note type, series, destination, requester, delivery and freight,
// the check boxes over the item line.
struct TControlesCabecalho {
    QFrame* ovpTopo = nullptr;
    QLabel* oviTopo = nullptr;
    QLabel* oviFundo = nullptr;
    QLabel* LblCaption = nullptr;
    QLabel* lblHomologacao = nullptr;
    QLabel* lblVexoShare = nullptr;
    // The last note the screen posted, in the top band (the new entry clears everything else).
    QLabel* lblUltimaNota = nullptr;
    QLabel* lblOpcao = nullptr;
    QComboBox* BoxOpcao = nullptr;
    QLabel* lblTipoNota = nullptr;
    QComboBox* BoxTipoNota = nullptr;
    QLabel* lblSerie = nullptr;
    QComboBox* BoxSerie = nullptr;
    QLabel* lblfg = nullptr;
    QComboBox* BoxFilial = nullptr;
    QLabel* lblSolicitante = nullptr;
    QLineEdit* ovtSolicitante = nullptr;
    QLabel* lblEntrega = nullptr;
    QComboBox* BoxEntrega = nullptr;
    QLabel* lblModalidadeFrete = nullptr;
    QComboBox* BoxModalidadeFrete = nullptr;
    QLineEdit* ovtVlrFrete = nullptr;
    QCheckBox* chSomar = nullptr;
    QLabel* lblSomar = nullptr;
    QCheckBox* chAgruparItens = nullptr;
    QLabel* lblAgruparItens = nullptr;
    QCheckBox* chNaoMovEstoque = nullptr;
    QLabel* lblNaoMovEstoque = nullptr;
};

// The pages of the note's party (BookOperacao): customer and seller, supplier, bonus supplier, agreement.
struct TControlesPartes {
    QStackedWidget* BookOperacao = nullptr;
    QLabel* lbl = nullptr;
    QLineEdit* ovtMatricula = nullptr;
    QLineEdit* ovtNomeCliente = nullptr;
    QLabel* lblVendedor = nullptr;
    QLineEdit* ovtVendedor = nullptr;
    QLineEdit* ovtDVendedor = nullptr;
    QLabel* lblMsgCliente = nullptr;
    QLabel* lblFornecedor = nullptr;
    QLineEdit* ovtFornecedor = nullptr;
    QLineEdit* ovtNomeFornecedor = nullptr;
    QLineEdit* ovtFornecedorBonificacao = nullptr;
    QLineEdit* ovtDFornecedorBonificacao = nullptr;
    QLineEdit* ovtNotaFiscal = nullptr;
    QLineEdit* ovtCodConvenio = nullptr;
    // The agreement of the customer's link, shown read-only beside the customer.
    QLineEdit* ovtConvenio = nullptr;
    QLineEdit* ovtDconvenio = nullptr;
    QLineEdit* ovtDCodConvenio = nullptr;
};

// The item line and the item list.
struct TControlesItem {
    QLabel* lblBarra = nullptr;
    QLineEdit* ovtBarra = nullptr;
    QLabel* lblDescricao = nullptr;
    QLineEdit* ovtDescricao = nullptr;
    QLabel* lblCFOPItem = nullptr;
    QComboBox* BoxCFOPItem = nullptr;
    QLabel* lblQtde = nullptr;
    TCurrencyEdit* ovtQtde = nullptr;
    QLabel* lblUnitario = nullptr;
    TCurrencyEdit* ovtUnitario = nullptr;
    QLabel* imgInfoPCusto = nullptr;
    QFrame* Bevel1 = nullptr;
    TFitaDetalheView* ViewProdutos = nullptr;
};

// The totals under the list and the copies to print.
struct TControlesTotais {
    QLabel* lblBruto = nullptr;
    TCurrencyEdit* ovtBruto = nullptr;
    QLabel* lblDesconto = nullptr;
    TCurrencyEdit* ovtDesconto = nullptr;
    QLabel* lblLiquido = nullptr;
    TCurrencyEdit* ovtLiquido = nullptr;
    QLabel* lbldolar = nullptr;
    TCurrencyEdit* ovtDolar = nullptr;
    QLabel* lblPeso = nullptr;
    TCurrencyEdit* ovtPeso = nullptr;
    QLabel* lblGuarani = nullptr;
    TCurrencyEdit* ovtGuarani = nullptr;
    QLabel* lblEuro = nullptr;
    TCurrencyEdit* ovtEuro = nullptr;
    QLabel* lblViasImpressao = nullptr;
    QLineEdit* ovtViasImpressao = nullptr;
    QLabel* lblViasImpressao_Total = nullptr;
};

// The button bar and the print components behind it.
struct TControlesBotoes {
    QFrame* Panel1 = nullptr;
    TMMButton* ovbNovo1 = nullptr;
    TMMButton* ovbProcessar1 = nullptr;
    TMMButton* ovbFalteiro = nullptr;
    TMMButton* ovbCopia = nullptr;
    TMMButton* ovbCalc1 = nullptr;
    TMMButton* ovbCliente = nullptr;
    TMMButton* ovbProdutos = nullptr;
    TMMButton* ovbTitulos = nullptr;
    TMMButton* ovbFechar = nullptr;
    TDKPrinter* DKImpressora = nullptr;
    TDKCustomReport* DKRelatorio = nullptr;
};
