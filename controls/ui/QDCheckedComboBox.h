#pragma once
// Multiple-choice list of the newer controls: drops down a list of check boxes and shows the
// chosen captions joined in its edit. An optional first row checks or unchecks every enabled item.

#include <QList>
#include <QString>
#include <memory>
#include <vector>

#include "controls/ui/JvComboEdit.h"

class QListWidget;
class QListWidgetItem;

struct TQDCheckedItem {
    bool Checked = false;
    QString Caption;
    QObject* Value = nullptr;  // the caller's object, not owned
    bool ContaTodos = true;    // counts for the select-all row
};

class TQDCheckedComboBox : public TJvComboEdit {
    Q_OBJECT
public:
    explicit TQDCheckedComboBox(QWidget* parent = nullptr);
    ~TQDCheckedComboBox() override;

    static constexpr int kAlturaLinha = 16;

    void Clear();
    // How items come in is the program's own choice: caption, value, whether the item counts for
    // the select-all row, and whether its row can be changed.
    void AddItem(const QString& caption, QObject* value = nullptr, bool contaTodos = true,
                 bool habilitado = true, bool marcado = false);

    bool ShowSelectAll() const { return mostrarTodos_; }
    void SetShowSelectAll(bool v);
    QString CapSelectAll() const { return legendaTodos_; }
    void SetCapSelectAll(const QString& c);
    int DropDownCount() const { return linhasVisiveis_; }
    void SetDropDownCount(int n);

    // A new list (kept by the combo, freed with it) of the values of the checked items, in order.
    QList<QObject*>* CheckedValues();
    int CheckedCount() { return static_cast<int>(CheckedValues()->size()); }
    int ItemCount() const { return static_cast<int>(itens_.size()); }
    const TQDCheckedItem& Item(int i) const { return *itens_[i]; }

    QWidget* DropDown() const { return dropDown_; }
    QListWidget* Lista() const { return lista_; }
    void AbreDropDown();
    void FechaDropDown(bool perdeuAtivacao);
    // Clicks a row's check box as the user does.
    void AlternaLinha(int linha);

signals:
    void OnCloseUp(QObject* sender);

protected:
    void DoButtonClick() override;
    void mousePressEvent(QMouseEvent* ev) override;
    void keyPressEvent(QKeyEvent* ev) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void linhaMudou(QListWidgetItem* linha);
    void atualizaTexto();
    void atualizaAltura();
    int primeiraLinhaItem() const { return mostrarTodos_ ? 1 : 0; }

    std::vector<std::unique_ptr<TQDCheckedItem>> itens_;
    std::vector<std::unique_ptr<QList<QObject*>>> resultados_;
    QWidget* dropDown_;
    QListWidget* lista_;
    bool mostrarTodos_ = false;
    QString legendaTodos_;
    int linhasVisiveis_ = 0;
    bool fechandoPorTecla_ = false;
    bool atualizando_ = false;
};
