#include "transfer_screen/ui/FitaDetalheView.h"

#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyledItemDelegate>

namespace {

// A report list marks the current row by its selection, not by a frame around one cell.
class TDelegadoFita : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* pintor, const QStyleOptionViewItem& opcao,
               const QModelIndex& indice) const override {
        QStyleOptionViewItem semFoco(opcao);
        semFoco.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(pintor, semFoco, indice);
    }
};

}  // namespace

int TFitaDetalheModelo::rowCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : static_cast<int>(linhas_.size());
}

int TFitaDetalheModelo::columnCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : 4;
}

QVariant TFitaDetalheModelo::data(const QModelIndex& indice, int papel) const {
    if (!indice.isValid() || indice.row() >= rowCount()) return {};
    if (papel == Qt::DisplayRole) return Linha(indice.row())[static_cast<size_t>(indice.column())];
    if (papel == Qt::TextAlignmentRole) {
        const bool direita = indice.column() == cTotal || indice.column() == cCFOP;
        return static_cast<int>((direita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    return {};
}

QVariant TFitaDetalheModelo::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    static const QStringList titulos{QStringLiteral("Qtde"), QStringLiteral("Produto"),
                                     QStringLiteral("Total"), QStringLiteral("CFOP")};
    if (orientacao != Qt::Horizontal || secao < 0 || secao >= titulos.size()) return {};
    if (papel == Qt::DisplayRole) return titulos.at(secao);
    if (papel == Qt::TextAlignmentRole) {
        const bool direita = secao == cTotal || secao == cCFOP;
        return static_cast<int>((direita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    return {};
}

void TFitaDetalheModelo::Acrescentar(const TLinhaFita& linha) {
    const int n = rowCount();
    beginInsertRows(QModelIndex(), n, n);
    linhas_.push_back(linha);
    endInsertRows();
}

void TFitaDetalheModelo::Substituir(int linha, const TLinhaFita& texto) {
    if (linha < 0 || linha >= rowCount()) return;
    linhas_[static_cast<size_t>(linha)] = texto;
    emit dataChanged(index(linha, 0), index(linha, columnCount() - 1));
}

void TFitaDetalheModelo::Remover(int linha) {
    if (linha < 0 || linha >= rowCount()) return;
    beginRemoveRows(QModelIndex(), linha, linha);
    linhas_.erase(linhas_.begin() + linha);
    endRemoveRows();
}

void TFitaDetalheModelo::Limpar() {
    if (linhas_.empty()) return;
    beginResetModel();
    linhas_.clear();
    endResetModel();
}

// Report style with its column titles, whole-row selection, read-only, bold, fixed row height. The
// product takes the width the other columns leave: the list spans the form, and narrow fixed columns
// cut the descriptions beside an empty half.
TFitaDetalheView::TFitaDetalheView(QWidget* pai) : QTableView(pai), modelo_(this) {
    setModel(&modelo_);
    setItemDelegate(new TDelegadoFita(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    QFont negrito = font();
    negrito.setBold(true);
    setFont(negrito);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(TFitaDetalheModelo::cProduto, QHeaderView::Stretch);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->hide();
    // Every row has one height, known without asking the rows.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(QFontMetrics(negrito).height());
    setColumnWidth(TFitaDetalheModelo::cQtde, 60);
    setColumnWidth(TFitaDetalheModelo::cTotal, 90);
    setColumnWidth(TFitaDetalheModelo::cCFOP, 60);
    Atualizar_Foco();
}

void TFitaDetalheView::clear() {
    modelo_.Limpar();
    Atualizar_Foco();
}

// A Tab stop only with rows, and then one row is always marked: an empty list, or one with no row
// chosen, would take the focus and show nothing of it.
void TFitaDetalheView::Atualizar_Foco() {
    setFocusPolicy(modelo_.rowCount() > 0 ? Qt::StrongFocus : Qt::NoFocus);
}

void TFitaDetalheView::focusInEvent(QFocusEvent* ev) {
    QTableView::focusInEvent(ev);
    if (!currentIndex().isValid() && modelo_.rowCount() > 0) SelecionarLinha(0);
}

// The layout runs at once, while the view knows that only this row is new: the rows above it are
// not painted again, so a scan costs the same with a long list as with a short one.
void TFitaDetalheView::Acrescentar(const TLinhaFita& linha) {
    acrescentada_ = modelo_.rowCount();
    modelo_.Acrescentar(linha);
    executeDelayedItemsLayout();
    acrescentada_ = -1;
    scrollTo(modelo_.index(modelo_.rowCount() - 1, 0));
    Atualizar_Foco();
}

void TFitaDetalheView::doItemsLayout() {
    if (acrescentada_ < 0) {
        QTableView::doItemsLayout();
        return;
    }
    updateGeometries();
    viewport()->update(
        QRect(0, rowViewportPosition(acrescentada_), viewport()->width(), rowHeight(acrescentada_)));
}

void TFitaDetalheView::Substituir(int linha, const TLinhaFita& texto) {
    modelo_.Substituir(linha, texto);
}

void TFitaDetalheView::Remover(int linha) {
    modelo_.Remover(linha);
    Atualizar_Foco();
}

int TFitaDetalheView::QtdeLinhas() const {
    return modelo_.rowCount();
}

int TFitaDetalheView::LinhaAtual() const {
    const QModelIndex atual = currentIndex();
    return atual.isValid() ? atual.row() : -1;
}

void TFitaDetalheView::SelecionarLinha(int linha) {
    setCurrentIndex(modelo_.index(linha, 0));
}

QStringList TFitaDetalheView::Textos(int linha) const {
    if (linha < 0 || linha >= modelo_.rowCount()) return {};
    const TLinhaFita& l = modelo_.Linha(linha);
    return {l.begin(), l.end()};
}

QRect TFitaDetalheView::RetanguloLinha(int linha) const {
    if (linha < 0 || linha >= modelo_.rowCount()) return {};
    return visualRect(modelo_.index(linha, 0));
}
