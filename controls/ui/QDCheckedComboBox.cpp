/*
 * Keeps two parallel records: itens_ owns one TQDCheckedItem per added item, and lista_ holds the
 * visible rows. Each item row stores its itens_ index in Qt::UserRole, and an optional select-all
 * row at row 0 stores none. User check changes arrive in linhaMudou, which updates itens_ and the
 * select-all row before atualizaTexto rewrites the edit text. atualizando_ is raised around
 * changes the control makes itself, so the itemChanged signals they cause are ignored. The popup
 * closes on Return, Enter or Escape, and its hide event fires OnCloseUp only when it closed some
 * other way.
 */
#include "controls/ui/QDCheckedComboBox.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>

TQDCheckedComboBox::TQDCheckedComboBox(QWidget* parent) : TJvComboEdit(parent) {
    AplicaEstiloQD(this);
    resize(width(), 22);
    // "SELECIONE" is the placeholder that atualizaTexto also puts back whenever nothing is
    // checked.
    setText(QStringLiteral("SELECIONE"));
    // Qt::Popup makes the list close itself on a click outside; the event filter sees that close
    // as a hide without the key flag.
    dropDown_ = new QWidget(this, Qt::Popup | Qt::FramelessWindowHint);
    dropDown_->setObjectName(QStringLiteral("DropDown"));
    dropDown_->installEventFilter(this);
    auto* lay = new QVBoxLayout(dropDown_);
    lay->setContentsMargins(1, 1, 1, 1);
    lista_ = new QListWidget(dropDown_);
    lista_->setObjectName(QStringLiteral("CheckListBox"));
    lista_->setFont(font());
    lista_->setFrameStyle(QFrame::NoFrame);
    lista_->setUniformItemSizes(true);
    lista_->setStyleSheet(
        QStringLiteral("QListWidget { background: white; }"
                       "QListWidget::item { height: 16px; }"
                       "QListWidget::item:selected { background: #E9DEF3; color: black; }"
                       "QListWidget:disabled { color: #60656C; }"));
    lay->addWidget(lista_);
    connect(lista_, &QListWidget::itemChanged, this, &TQDCheckedComboBox::linhaMudou);
    atualizaAltura();
}

TQDCheckedComboBox::~TQDCheckedComboBox() = default;

void TQDCheckedComboBox::Clear() {
    // Guards against the itemChanged signal raised by setCheckState on the new select-all row.
    atualizando_ = true;
    setText(QString());
    lista_->clear();
    itens_.clear();
    if (mostrarTodos_) {
        // The select-all row is recreated unchecked and without UserRole data, which is how
        // SetShowSelectAll recognises it.
        auto* l = new QListWidgetItem(legendaTodos_, lista_);
        l->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        l->setCheckState(Qt::Unchecked);
    }
    atualizando_ = false;
    atualizaAltura();
    atualizaTexto();
}

void TQDCheckedComboBox::AddItem(const QString& caption, QObject* value, bool contaTodos, bool habilitado,
                                 bool marcado) {
    auto item = std::make_unique<TQDCheckedItem>();
    // Captions are capped at 255 characters, as the joined text is in atualizaTexto.
    item->Caption = caption.left(255);
    item->Value = value;
    item->ContaTodos = contaTodos;
    item->Checked = marcado;
    atualizando_ = true;
    auto* l = new QListWidgetItem(item->Caption, lista_);
    // A disabled row keeps its check box but lacks ItemIsEnabled, so the user cannot toggle it,
    // and both the select-all loop and AlternaLinha skip it.
    Qt::ItemFlags f = Qt::ItemIsUserCheckable | Qt::ItemIsSelectable;
    if (habilitado) f |= Qt::ItemIsEnabled;
    l->setFlags(f);
    l->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
    // Index into itens_, taken before push_back: with two items already added, the new row stores
    // 2. linhaMudou finds the item through it whatever the select-all row does to the row numbers.
    l->setData(Qt::UserRole, static_cast<int>(itens_.size()));
    atualizando_ = false;
    itens_.push_back(std::move(item));
    atualizaAltura();
    atualizaTexto();
}

void TQDCheckedComboBox::SetCapSelectAll(const QString& c) {
    // Stored upper-cased because SetShowSelectAll compares it with row 0's upper-cased text.
    legendaTodos_ = c.left(255).toUpper();
    // Renames row 0 only while the select-all row is shown; otherwise the caption is used when
    // that row is next created.
    if (mostrarTodos_ && lista_->count() > 0) lista_->item(0)->setText(legendaTodos_);
}

void TQDCheckedComboBox::SetShowSelectAll(bool v) {
    atualizando_ = true;
    // Row 0 is taken to be the select-all row whenever mostrarTodos_ is set.
    if (!v && mostrarTodos_ && lista_->count() > 0) delete lista_->takeItem(0);
    mostrarTodos_ = v;
    // A new select-all row is inserted unless row 0 already looks like one, with the same caption
    // and no item index, so turning the option on twice adds a single row.
    if (v && !(lista_->count() > 0 && lista_->item(0)->text().toUpper() == legendaTodos_ &&
               lista_->item(0)->data(Qt::UserRole).isNull())) {
        auto* l = new QListWidgetItem(legendaTodos_);
        l->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        int marcados = 0;
        for (const auto& i : itens_) marcados += i->Checked ? 1 : 0;
        // Starts checked only if every item is checked, including items with ContaTodos false;
        // with no items, 0 == 0, so it starts checked.
        l->setCheckState(marcados == ItemCount() ? Qt::Checked : Qt::Unchecked);
        lista_->insertItem(0, l);
    }
    atualizando_ = false;
    atualizaAltura();
    atualizaTexto();
}

void TQDCheckedComboBox::SetDropDownCount(int n) {
    linhasVisiveis_ = n;
    atualizaAltura();
}

QList<QObject*>* TQDCheckedComboBox::CheckedValues() {
    // Each call allocates a new list that stays in resultados_ until the combo is destroyed, so
    // the returned pointer stays valid that long; every CheckedCount call also adds one.
    auto lista = std::make_unique<QList<QObject*>>();
    for (const auto& i : itens_)
        if (i->Checked) lista->append(i->Value);
    resultados_.push_back(std::move(lista));
    return resultados_.back().get();
}

void TQDCheckedComboBox::AbreDropDown() {
    dropDown_->setFixedWidth(width());
    // Places the popup just below the edit, in global coordinates, with the edit's width.
    dropDown_->move(mapToGlobal(QPoint(0, 0)) + QPoint(0, height()));
    if (lista_->count() > 0) lista_->setCurrentRow(0);
    // Reset so that any hide not caused by FechaDropDown(false) reports OnCloseUp.
    fechandoPorTecla_ = false;
    dropDown_->show();
    lista_->setFocus();
}

void TQDCheckedComboBox::FechaDropDown(bool perdeuAtivacao) {
    if (!dropDown_->isVisible()) return;
    // A false perdeuAtivacao marks the close as done by key, and the hide handler then skips
    // OnCloseUp.
    fechandoPorTecla_ = !perdeuAtivacao;
    dropDown_->hide();
}

void TQDCheckedComboBox::AlternaLinha(int linha) {
    QListWidgetItem* l = lista_->item(linha);
    if (!l || !(l->flags() & Qt::ItemIsEnabled)) return;
    // setCheckState fires itemChanged, so linhaMudou updates the item and the text just as for a
    // user click.
    l->setCheckState(l->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void TQDCheckedComboBox::DoButtonClick() {
    TJvComboEdit::DoButtonClick();
    AbreDropDown();
}

void TQDCheckedComboBox::mousePressEvent(QMouseEvent* ev) {
    TJvComboEdit::mousePressEvent(ev);
    AbreDropDown();
}

void TQDCheckedComboBox::keyPressEvent(QKeyEvent* ev) {
    // Typing is off: the text is only set by the control; Down opens the list.
    if (ev->key() == Qt::Key_Down) {
        AbreDropDown();
        return;
    }
    // The base handler is not called, so no typed character reaches the text; the ignored key
    // passes on to the parent.
    ev->ignore();
}

bool TQDCheckedComboBox::eventFilter(QObject* obj, QEvent* ev) {
    if (obj == dropDown_) {
        if (ev->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(ev)->key();
            // These keys close the popup and give focus back to the edit; returning true keeps the
            // list from handling them.
            if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape) {
                FechaDropDown(false);
                setFocus();
                return true;
            }
        } else if (ev->type() == QEvent::Hide) {
            if (!fechandoPorTecla_) emit OnCloseUp(this);
            // Cleared after each hide so the flag covers one close only.
            fechandoPorTecla_ = false;
        }
    }
    return TJvComboEdit::eventFilter(obj, ev);
}

void TQDCheckedComboBox::linhaMudou(QListWidgetItem* linha) {
    // Changes the control makes itself, including the setCheckState calls below, re-enter here and
    // are dropped.
    if (atualizando_) return;
    atualizando_ = true;
    const int row = lista_->row(linha);
    const bool marcado = linha->checkState() == Qt::Checked;
    // When row 0 is toggled, every enabled item row follows it, including items with ContaTodos
    // false, while disabled rows keep their state.
    if (mostrarTodos_ && row == 0) {
        for (int r = 1; r < lista_->count(); ++r) {
            QListWidgetItem* l = lista_->item(r);
            if (!(l->flags() & Qt::ItemIsEnabled)) continue;
            l->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
            itens_[l->data(Qt::UserRole).toInt()]->Checked = marcado;
        }
    } else {
        TQDCheckedItem& item = *itens_[linha->data(Qt::UserRole).toInt()];
        item.Checked = marcado;
        if (mostrarTodos_ && lista_->count() > 0) {
            // Example: with A and B both counted and all checked, unchecking A unchecks row 0;
            // checking A again leaves no counted item unchecked, so row 0 is checked again. Items
            // with ContaTodos false never change row 0 here.
            if (item.ContaTodos && !marcado) lista_->item(0)->setCheckState(Qt::Unchecked);
            bool faltaAlgum = false;
            for (const auto& i : itens_) faltaAlgum |= i->ContaTodos && !i->Checked;
            if (!faltaAlgum) lista_->item(0)->setCheckState(Qt::Checked);
        }
    }
    atualizando_ = false;
    atualizaTexto();
}

void TQDCheckedComboBox::atualizaTexto() {
    setToolTip(QString());
    QString texto;
    // While select-all is checked, the edit shows its caption instead of the item captions.
    if (mostrarTodos_ && lista_->count() > 0 && lista_->item(0)->checkState() == Qt::Checked) {
        texto = legendaTodos_;
    } else {
        QStringList partes;
        for (const auto& i : itens_)
            if (i->Checked) partes << i->Caption;
        // Captions are joined in item order and cut to 255 characters: "A" and "B" give "A, B".
        texto = partes.join(QStringLiteral(", ")).left(255);
    }
    // The tooltip stays empty while the placeholder is shown.
    if (texto.isEmpty()) {
        setText(QStringLiteral("SELECIONE"));
        return;
    }
    setText(texto);
    setToolTip(texto);
}

void TQDCheckedComboBox::atualizaAltura() {
    const int linhas = lista_->count();
    // A linhasVisiveis_ of 0 shows every row. Ten rows with a limit of 6 give 16*6+2 = 98 pixels,
    // and an empty list still gets one row, 18 pixels; the 2 matches the layout's one-pixel
    // margins.
    const int mostradas = linhasVisiveis_ != 0 && linhasVisiveis_ < linhas ? linhasVisiveis_ : linhas;
    dropDown_->setFixedHeight(kAlturaLinha * qMax(mostradas, 1) + 2);
}
