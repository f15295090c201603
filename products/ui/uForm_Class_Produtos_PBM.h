#pragma once
// The PBM offers window: the active offers of the benefit programmes that cover one product, with
// the discount and an approximate price. It only informs; any key closes it.

#include <QDialog>

#include "framework/Currency.h"
#include "platform/host/HostRecords.h"

class QLabel;
class QTreeWidget;
class TCurrencyEdit;
class TMMButton;

class Tfform_class_produtos_PBM : public QDialog {
    Q_OBJECT
public:
    // The product comes in the parameter record: description as the mode, presentation as the
    // argument, its branch as the logged branch and its code in the integer after it.
    Tfform_class_produtos_PBM(const TReg_ParametrosModulo& parametros, Currency precoVenda,
                              QWidget* parent = nullptr);

    void FormShow();
    void Carrega_PBM(std::int32_t codigo);

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void ViewConsultaPBMColumnClick(int coluna);

    TReg_ParametrosModulo parametros_;
    Currency preco_;
    int colunaOrdem_ = -1;
    bool ascendente_ = true;
    QLabel* lblDescri = nullptr;
    QLabel* imgFundo = nullptr;
    QTreeWidget* ViewConsultaPBM = nullptr;
    TMMButton* ovtFecharPBM = nullptr;
    TCurrencyEdit* edtCod = nullptr;
    TCurrencyEdit* edtPrecoVenda = nullptr;
};

void Criar_Form_Class_Produtos_PBM(TReg_RetornoModulo& resultado, const TReg_ParametrosModulo& parametros,
                                   Currency precoVenda);
// The window while the entry shows it (tests drive it).
Tfform_class_produtos_PBM* Form_Class_Produtos_PBM();
