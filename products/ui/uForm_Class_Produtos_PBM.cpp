/*
 * Shows, in a modal dialog, the PBM offers found for one product code.
 * Criar_Form_Class_Produtos_PBM builds the dialog from the parameter record and the sale price,
 * publishes it through g_pbm while exec runs, and calls FormShow. FormShow fills the code,
 * description and price fields, then calls Carrega_PBM. Carrega_PBM asks TClass_View_Produtos for
 * the offers and adds one row per offer, with a price derived from the sale price and the offer's
 * discount. Header clicks sort through ViewConsultaPBMColumnClick and chave. eventFilter keeps the
 * background sized to its panel and closes the dialog on the listed keys.
 */
#include "products/ui/uForm_Class_Produtos_PBM.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTreeWidget>

#include "controls/ui/CurrencyEdit.h"
#include "controls/ui/MMButton.h"
#include "controls/ui/UtilDLL_Janelas.h"
#include "framework/UtilDLL_Mensagem.h"
#include "platform/codec/Win1252.h"
#include "products/ConsultaProdutosRegras.h"
#include "products/uClass_View_Produtos.h"

namespace {

// Points to the dialog only from the assignment in Criar_Form_Class_Produtos_PBM until exec
// returns; it is null at every other time.
Tfform_class_produtos_PBM* g_pbm = nullptr;

// Columns 0 and 1 sort as plain text. The others are parsed as currency, written with 2 decimals
// and padded with zeros to 12 characters, so string order follows value order: "5.00" becomes
// "000000005.00" and sorts before "000000012.50". Text that does not parse becomes "0".
QString chave(int coluna, QTreeWidgetItem* item) {
    if (coluna < 2) return item->text(coluna);
    const auto v = Currency::parse(item->text(coluna).trimmed());
    return v ? v->toString(2).rightJustified(12, QLatin1Char('0')) : QStringLiteral("0");
}

}  // namespace

Tfform_class_produtos_PBM* Form_Class_Produtos_PBM() {
    return g_pbm;
}

// Builds every widget but fills none of them; FormShow must run before exec to load the data.
Tfform_class_produtos_PBM::Tfform_class_produtos_PBM(const TReg_ParametrosModulo& parametros,
                                                     Currency precoVenda, QWidget* parent)
    : QDialog(parent), parametros_(parametros), preco_(precoVenda) {
    setObjectName(QStringLiteral("fform_class_produtos_PBM"));
    setWindowTitle(QStringLiteral("Informações PBM "));
    auto* g = new QGridLayout(this);
    auto* pnlDados = new QWidget(this);
    pnlDados->setObjectName(QStringLiteral("pnlDados"));
    auto* d = new QGridLayout(pnlDados);
    d->addWidget(new QLabel(QStringLiteral("Código"), pnlDados), 0, 0);
    edtCod = new TCurrencyEdit(pnlDados);
    edtCod->setObjectName(QStringLiteral("edtCod"));
    // The code field shows a whole number with no decimals.
    edtCod->SetDecimalPlaces(0);
    edtCod->SetDisplayFormat(QStringLiteral("0"));
    edtCod->setReadOnly(true);
    d->addWidget(edtCod, 1, 0);
    d->addWidget(new QLabel(QStringLiteral("Preço Venda"), pnlDados), 0, 1);
    edtPrecoVenda = new TCurrencyEdit(pnlDados);
    edtPrecoVenda->setObjectName(QStringLiteral("edtPrecoVenda"));
    edtPrecoVenda->SetDisplayFormat(QStringLiteral("0.00"));
    edtPrecoVenda->setReadOnly(true);
    d->addWidget(edtPrecoVenda, 1, 1);
    lblDescri = new QLabel(pnlDados);
    lblDescri->setObjectName(QStringLiteral("lblDescri"));
    lblDescri->setStyleSheet(QStringLiteral("color: navy; font-weight: bold"));
    d->addWidget(lblDescri, 2, 0, 1, 3);
    ovtFecharPBM = new TMMButton(pnlDados);
    ovtFecharPBM->setObjectName(QStringLiteral("ovtFecharPBM"));
    ovtFecharPBM->SetMMButtonType(btFechar_F);
    ovtFecharPBM->SetCaption(QStringLiteral("&Fechar"));
    // The button takes its picture's size, or 80 x 26 when it has no picture.
    ovtFecharPBM->setFixedSize(ovtFecharPBM->PicNormal().isNull() ? QSize(80, 26)
                                                                  : ovtFecharPBM->PicNormal().size());
    connect(ovtFecharPBM, &TMMButton::OnClick, this, [this] { reject(); });
    d->addWidget(ovtFecharPBM, 1, 2);
    // The suite's background picture lies behind the panel's controls, over the whole panel.
    imgFundo = new QLabel(pnlDados);
    imgFundo->setObjectName(QStringLiteral("imgFundo"));
    // lower() puts the background under the panel's other children. The filter on pnlDados keeps
    // it covering the whole panel through each resize.
    imgFundo->lower();
    pnlDados->installEventFilter(this);
    g->addWidget(pnlDados, 0, 0);
    ViewConsultaPBM = new QTreeWidget(this);
    ViewConsultaPBM->setObjectName(QStringLiteral("ViewConsultaPBM"));
    ViewConsultaPBM->setRootIsDecorated(false);
    ViewConsultaPBM->setAllColumnsShowFocus(true);
    ViewConsultaPBM->setHeaderLabels({QStringLiteral("PBM"), QStringLiteral("Projeto"),
                                      QStringLiteral("% Desc."), QStringLiteral("Preço Aprox.")});
    // Fixed starting widths for the offer, project, discount and price columns.
    for (auto [c, w] : {std::pair{0, 140}, {1, 140}, {2, 80}, {3, 110}})
        ViewConsultaPBM->setColumnWidth(c, w);
    ViewConsultaPBM->headerItem()->setTextAlignment(2, Qt::AlignRight);
    ViewConsultaPBM->headerItem()->setTextAlignment(3, Qt::AlignRight);
    ViewConsultaPBM->header()->setSectionsClickable(true);
    // A header click passes the column number to the sort.
    connect(ViewConsultaPBM->header(), &QHeaderView::sectionClicked, this,
            [this](int c) { ViewConsultaPBMColumnClick(c); });
    g->addWidget(ViewConsultaPBM, 1, 0);
    auto* nota =
        new QLabel(QStringLiteral("Os valores apresentados são aproximados, na comunicação com o PBM\n"
                                  "pode ocorrer diferença de valores."),
                   this);
    nota->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    g->addWidget(nota, 2, 0);
    resize(520, 340);
    // The dialog itself, the list and both edits all send their key presses to eventFilter.
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(ViewConsultaPBM),
                       static_cast<QWidget*>(edtCod), static_cast<QWidget*>(edtPrecoVenda)})
        w->installEventFilter(this);
}

void Tfform_class_produtos_PBM::FormShow() {
    Carrega_Fundo_Form(this, imgFundo, 1, false);
    // The code field shows reservado1, the same value that is passed on to Carrega_PBM.
    edtCod->SetValue(Currency::fromInteger(parametros_.reservado1));
    // The mode and argument come as Windows-1252 bytes and are decoded, then joined with ", " for
    // the description line.
    lblDescri->setText(Win1252::decode(parametros_.modo.bytes()) + QStringLiteral(", ") +
                       Win1252::decode(parametros_.argumento.bytes()));
    edtPrecoVenda->SetValue(preco_);
    Carrega_PBM(parametros_.reservado1);
}

void Tfform_class_produtos_PBM::Carrega_PBM(std::int32_t codigo) {
    // Clearing first means a repeated load replaces the rows instead of adding to them.
    ViewConsultaPBM->clear();
    TClass_View_Produtos view;
    QString status;
    view.Carrega_PBM(QString::number(codigo), status);
    for (int i = 0; i < view.Count_PBM(); ++i) {
        TReg_OfertaPBM o;
        view.Get_PBM(i, o);
        auto* item =
            new QTreeWidgetItem({o.Nome, o.Descricao, o.PercDesc,
                                 ConsultaProdutos::PrecoAproximadoPBM(preco_, o.PercDesc).toString(2)});
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        ViewConsultaPBM->addTopLevelItem(item);
    }
    // Focus goes to the list, and its first row becomes current when there is one. With no offers,
    // no row is current.
    ViewConsultaPBM->setFocus();
    if (ViewConsultaPBM->topLevelItemCount())
        ViewConsultaPBM->setCurrentItem(ViewConsultaPBM->topLevelItem(0));
}

bool Tfform_class_produtos_PBM::eventFilter(QObject* obj, QEvent* ev) {
    // A resize of the background's parent panel stretches the background to the panel's full
    // rectangle. Returning false lets the panel handle the resize as usual.
    if (ev->type() == QEvent::Resize && obj == imgFundo->parentWidget()) {
        imgFundo->setGeometry(imgFundo->parentWidget()->rect());
        return false;
    }
    // Every event other than a key press goes to the base class filter.
    if (ev->type() != QEvent::KeyPress) return QDialog::eventFilter(obj, ev);
    auto* k = static_cast<QKeyEvent*>(ev);
    // Any character typed, and the F key whatever the shift state, close the window.
    const bool caractere = !k->text().isEmpty() && k->text().at(0).isPrint();
    // F or Esc closes the dialog from any watched widget. A printable character closes it only
    // when typed in the list or an edit, not on the dialog itself. Returning true consumes the
    // key; any other key returns false and passes on.
    if (k->key() == Qt::Key_F || k->key() == Qt::Key_Escape || (caractere && obj != this)) {
        reject();
        return true;
    }
    return false;
}

// Same rule as the product list: the same column flips the direction, and a new column starts
// ascending.
void Tfform_class_produtos_PBM::ViewConsultaPBMColumnClick(int coluna) {
    if (coluna == colunaOrdem_)
        ascendente_ = !ascendente_;
    else {
        colunaOrdem_ = coluna;
        ascendente_ = true;
    }
    QList<QTreeWidgetItem*> itens;
    while (ViewConsultaPBM->topLevelItemCount()) itens << ViewConsultaPBM->takeTopLevelItem(0);
    std::stable_sort(itens.begin(), itens.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const int c = QString::compare(chave(coluna, a), chave(coluna, b), Qt::CaseInsensitive);
        return ascendente_ ? c < 0 : c > 0;
    });
    ViewConsultaPBM->addTopLevelItems(itens);
}

void Criar_Form_Class_Produtos_PBM(TReg_RetornoModulo& resultado, const TReg_ParametrosModulo& parametros,
                                   Currency precoVenda) {
    // The return record is reset, then marked with lancado = 1 and the product code. The result of
    // exec is not used, so the record is the same however the dialog closes.
    resultado = TReg_RetornoModulo{};
    resultado.lancado = 1;
    resultado.reservado = parametros.reservado1;
    // The dialog lives on the stack with the active window as parent and is destroyed when this
    // function returns.
    Tfform_class_produtos_PBM form(parametros, precoVenda, QApplication::activeWindow());
    g_pbm = &form;
    form.FormShow();
    form.exec();
    // g_pbm is cleared before the dialog is destroyed, so Form_Class_Produtos_PBM never returns a
    // pointer to a dead dialog.
    g_pbm = nullptr;
}
