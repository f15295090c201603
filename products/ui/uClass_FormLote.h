#pragma once
// The lot split dialog: shows the rules of products/RegrasFormLote.h and forwards the keys;
// `Criar_DesdobramentoLote` is the only entry.

#include <QDialog>

#include "products/RegrasFormLote.h"

class QLabel;
class QLineEdit;
class QStatusBar;
class QTreeWidget;
class TCurrencyEdit;

class TfForm_Lote : public QDialog {
    Q_OBJECT
public:
    TfForm_Lote(RegrasFormLote& regras, QWidget* parent = nullptr);

    void FormShow();
    // The entry row as it stands (for the lot left typed but not added).
    TReg_Item_FormLote LinhaEntrada() const;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;
    void keyPressEvent(QKeyEvent* ev) override;

private:
    void montar();
    void montar_Campos();
    void montar_Lista();
    void montar_Rodape();
    std::int32_t ShowLotes();
    void Atualiza_CorRegMS();
    QWidget* Get_UltimoCampo() const;
    QList<QWidget*> campos() const;
    bool ovtLoteKeyPress(QWidget* campo);
    void Encerrar();
    void AdicionarLinha();
    void EscolherLinha();
    void Foca(CampoFormLote campo);
    void BuscaRegMS();
    bool QuantidadeEditadaRecusada();

    RegrasFormLote& regras_;
    QLabel* lblDescricao = nullptr;
    TCurrencyEdit* ovtQtde = nullptr;
    QLineEdit* ovtLote = nullptr;
    QLineEdit* ovtFabricacao = nullptr;
    QLineEdit* ovtVcto = nullptr;
    QLineEdit* ovtRegMS = nullptr;
    QLabel* lblRegMS_NFe = nullptr;
    QTreeWidget* ViewLotes = nullptr;
    QLabel* lblSomaQtd = nullptr;
    QLabel* lblQtdeAInformar = nullptr;
    QStatusBar* stsFormLote = nullptr;
    QLabel* painelAjuda = nullptr;
};

void Criar_DesdobramentoLote(const TReg_Param_FormLote& param, std::vector<TReg_Lote_FormLote>& lista,
                             bool verificaValidade, QString& status);
