#pragma once
// The item list of the screen: a flat table over its own rows. Appending a line costs the same with
// 5 lines as with 500: only the new row is laid out and painted, the rows above it scroll.

#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>
#include <array>
#include <vector>

// The texts of one row, in column order: quantity, product, total, CFOP.
using TLinhaFita = std::array<QString, 4>;

// The rows as shown; the view is a picture of the item list, rebuilt or patched by the form.
class TFitaDetalheModelo : public QAbstractTableModel {
public:
    enum Coluna { cQtde = 0, cProduto = 1, cTotal = 2, cCFOP = 3 };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& pai = QModelIndex()) const override;
    int columnCount(const QModelIndex& pai = QModelIndex()) const override;
    QVariant data(const QModelIndex& indice, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override;

    void Acrescentar(const TLinhaFita& linha);
    void Substituir(int linha, const TLinhaFita& texto);
    void Remover(int linha);
    void Limpar();
    const TLinhaFita& Linha(int linha) const { return linhas_[static_cast<size_t>(linha)]; }

private:
    std::vector<TLinhaFita> linhas_;
};

class TFitaDetalheView : public QTableView {
    Q_OBJECT
public:
    explicit TFitaDetalheView(QWidget* pai);

    // Same name as the list widget it replaced: the form clears the picture in many places.
    void clear();
    // Appends a row and brings it into sight.
    void Acrescentar(const TLinhaFita& linha);
    void Substituir(int linha, const TLinhaFita& texto);
    void Remover(int linha);
    int QtdeLinhas() const;
    // Row of the current index, -1 when there is none.
    int LinhaAtual() const;
    void SelecionarLinha(int linha);
    QStringList Textos(int linha) const;
    // Area of a row in viewport coordinates; empty when the row does not exist.
    QRect RetanguloLinha(int linha) const;

protected:
    void doItemsLayout() override;
    void focusInEvent(QFocusEvent* ev) override;

private:
    void Atualizar_Foco();

    TFitaDetalheModelo modelo_;
    // Row being appended while its layout runs; -1 otherwise.
    int acrescentada_ = -1;
};
