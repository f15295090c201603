#pragma once
// The form "Informações Complementares": before a note is posted the user ticks the complementary
// texts typed by hand that the note carries and edits each one's text. The chosen entries go back
// to the caller, which posts them with the automatic texts.

#include <QDialog>
#include <QString>
#include <memory>
#include <vector>

#include "fiscal/uClass_InfoComplNF.h"
#include "platform/host/HostRecords.h"

class QFrame;
class QLabel;
class QPlainTextEdit;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;
class TMMButton;

class TFInfoCompl : public QDialog {
    Q_OBJECT
public:
    TFInfoCompl(const TReg_Filtro_InfoComplNF& filtro, const std::vector<TReg_InfoComplNF>& anteriores,
                QWidget* parent = nullptr);
    ~TFInfoCompl() override;

    QLabel* oviFundo;
    QLabel* lblMensagem;
    QTreeWidget* viewMensagens;
    QFrame* pnlInformacao;
    QLabel* oviFundoInformacao;
    QLabel* lblInformacao;
    QPlainTextEdit* ovmInformacao;
    TMMButton* ovbOK;
    TMMButton* ovbFechar;
    TMMButton* ovbPadrao;
    QStatusBar* StatusBar1;

    // Loads the definitions and ticks the earlier choice; false (after its message) when there is
    // nothing to show.
    bool Carregar();
    bool Gravado() const { return gravado_; }
    const std::vector<TReg_InfoComplNF>& Escolhidas() const { return escolhidas_; }

    void ovbOKClick();
    void ovbFecharClick();
    void ovbPadraoClick();
    void lblInformacaoClick();
    void AbrirEditor();
    void FecharEditor();
    void Gravar();
    void AlternarSelecao();

protected:
    void keyPressEvent(QKeyEvent* ev) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    TReg_InfoComplNF* definicao(const QTreeWidgetItem* linha);
    void limitarTexto(int posicao, int inseridos);

    TReg_Filtro_InfoComplNF filtro_;
    std::vector<TReg_InfoComplNF> anteriores_;
    std::unique_ptr<TClass_InfoComplNF> info_;
    std::vector<TReg_InfoComplNF> mostradas_;
    std::vector<TReg_InfoComplNF> escolhidas_;
    QLabel* statusTeclas_ = nullptr;  // panel 1 of the status bar
    int tamanhoMaximo_ = 790;
    bool gravado_ = false;
};

// Opens the form modally. Confirmed with F4: `resultado.lancado` 1 and the chosen entries in
// `entradas`; otherwise 0, "Processo completamente abortado" and no entries.
void Criar_InfoCompl(const TReg_ParametrosModulo& parametros, const TReg_Filtro_InfoComplNF& filtro,
                     std::vector<TReg_InfoComplNF>& entradas, TReg_RetornoModulo& resultado);

// The typed texts of a note before its posting: the definitions filled by the user for the branch,
// the CFOP kind and the CFOPs; the form opens only when there are some. `digitadas` in and out in
// the posting's text form. False when the user did not confirm.
bool Digitar_InfoComplementares(const TReg_ParametrosModulo& parametros, std::uint8_t tipoCFOP,
                                const QString& cfops, bool nfe, QString& digitadas);
