// The item list's view on its own: appending a row paints that row and not the rows above it (a
// scan costs the same with 300 lines as with 10), the new row comes into sight, and removing,
// rewriting and clearing rows keep row i showing line i.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyledItemDelegate>
#include <QTest>

#include "transfer_screen/ui/FitaDetalheView.h"

namespace {

class ContadorPinturaFita : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        ++celulas;
        QStyledItemDelegate::paint(p, o, i);
    }
    mutable int celulas = 0;
};

TLinhaFita linhaFitaTeste(int i) {
    return {QString::number(i % 7 + 1), QStringLiteral("PRODUTO %1").arg(i), QStringLiteral("%1.00").arg(i),
            QStringLiteral("5152")};
}

TEST(FitaDetalheView, AcrescentarPintaSoALinhaNovaEATrazParaAVista) {
    TFitaDetalheView vista(nullptr);
    vista.resize(780, 250);
    vista.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&vista));
    auto* contador = new ContadorPinturaFita(&vista);
    vista.setItemDelegate(contador);
    std::vector<int> pintadas;
    for (int i = 0; i < 300; ++i) {
        contador->celulas = 0;
        vista.Acrescentar(linhaFitaTeste(i));
        QApplication::processEvents();
        pintadas.push_back(contador->celulas);
    }
    ASSERT_EQ(vista.QtdeLinhas(), 300);
    // Four cells a row; a scrolled list may show part of a second row at its bottom edge.
    for (int i : {1, 10, 20, 150, 299}) EXPECT_LE(pintadas[static_cast<size_t>(i)], 8) << "append " << i + 1;
    EXPECT_GE(pintadas[299], 4) << "the new row itself is painted";
    EXPECT_TRUE(vista.viewport()->rect().contains(vista.RetanguloLinha(299))) << "the last row is in sight";

    vista.Remover(150);
    EXPECT_EQ(vista.QtdeLinhas(), 299);
    EXPECT_EQ(vista.Textos(150).value(1), "PRODUTO 151");
    vista.Substituir(0, {"9", "PRODUTO X", "9.00", "6152"});
    EXPECT_EQ(vista.Textos(0), (QStringList{"9", "PRODUTO X", "9.00", "6152"}));
    vista.SelecionarLinha(3);
    EXPECT_EQ(vista.LinhaAtual(), 3);
    vista.clear();
    EXPECT_EQ(vista.QtdeLinhas(), 0);
    EXPECT_EQ(vista.LinhaAtual(), -1);
    EXPECT_TRUE(vista.Textos(0).isEmpty());
}

}  // namespace
