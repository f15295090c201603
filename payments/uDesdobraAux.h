#pragma once
// The complementary-information dialog "Informações Complementares": one modal dialog whose page is
// chosen by the option of the exchange record; the caller reads the answers back from a record of
// the same type. Built here: the frame (entries, keys, colouring, confirm-and-close protocol), the
// carrier page (option 15) and the lot pages (options 10 and 16).

#include <QDate>
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

#include "framework/TReg_DesdobraAux.h"
#include "platform/host/HostRecords.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TCurrencyEdit;

class QPlainTextEdit;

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

    QString produtoLotes;  // the lot list text of the product (lot pages)

public slots:
    // Every close passes here (FormCloseQuery): the page's check decides.
    void Fechar();

protected:
    void showEvent(QShowEvent* ev) override;
    void closeEvent(QCloseEvent* ev) override;
    void reject() override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void MontaPaginas();
    QWidget* MontaTransportadora();
    QWidget* MontaInfoLote();
    QWidget* MontaMensagem();
    // Options 3, 4, 8 and 29: the caller's text in the memo, line breaks as blanks.
    void Update_Mensagem();
    QWidget* MontaMultiplosLotes();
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
    QStackedWidget* book_ = nullptr;
    QLabel* oviImageMsg_ = nullptr;
    QPlainTextEdit* ovmMsg_ = nullptr;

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
};

// Opens the dialog for the input's Opcao and writes the answers to `saida`.
void Criar_DesdobraAux(const TReg_DesdobraAux& entrada, const TReg_ParametrosModulo& parametros,
                       TReg_DesdobraAux& saida);
// The lot pages' entry (options 10 and 16): `produto` is the product's lot list text.
void Criar_DesdobraAux_LotesVcto(const TReg_DesdobraAux& entrada, const TReg_ParametrosModulo& parametros,
                                 const QString& produto, TReg_DesdobraAux& saida);

namespace DesdobraAux {
// Supervisor release of an older lot (branch, password kind, message) -> granted. The password
// library's authorisation object answers it; without one the release is refused.
using Liberacao = std::function<bool(int filial, int tipoSenha, const QString& mensagem)>;
void SetLiberacao(Liberacao liberacao);
// Whether a supervisor released an older lot in this process.
bool LiberouLoteAntigo();
void ReiniciarLiberacao();  // tests only: as when the module is loaded
}  // namespace DesdobraAux
