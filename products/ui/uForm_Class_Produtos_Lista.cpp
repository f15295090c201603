// The result list of the product search: columns by the user's rights, one row a product with its
// pictures and colours, and sorting by a column.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QPainter>
#include <QTreeWidget>
#include <cmath>

#include "framework/ParametrosHost.h"
#include "platform/host/dk_cmyf.h"
#include "products/ConsultaProdutosDados.h"
#include "products/ConsultaProdutosLista.h"
#include "products/uClass_Produto.h"
#include "products/ui/uForm_Class_Produtos_p.h"

using namespace ConsultaProdutos;

namespace {

using PLista = ParametroHost;

// Width of a number column of the list.
constexpr int kLarguraColunaLista = 64;
// The text of a cell drawn as a picture.
constexpr int kCelulaOcultaLista = Qt::UserRole + 1;

// The three titles whose cells are left-aligned; every other title, including an empty one, is
// right-aligned both in the header (Ajusta_Colunas) and in the rows (Nova_Linha). The match is on
// the exact title text.
bool isColunaTexto(const QString& c) {
    return c == QStringLiteral("Descrição") || c == QStringLiteral("Apresentação") ||
           c == QStringLiteral("Laboratório");
}

// The pictures of the list's image list, drawn here: a green tag (promotion), an orange tag (rule
// price), a red warning sign (alert) and a blue star (price list or tabloid).
QIcon figuraLista(int figura) {
    // Each picture is drawn once, on its first request, and then served from this cache for the
    // rest of the run. A number outside 0 to 3 gives a null icon, which leaves the cell without a
    // picture.
    static QIcon figuras[4];
    if (figura < 0 || figura > 3) return {};
    if (!figuras[figura].isNull()) return figuras[figura];
    QPixmap px(16, 16);
    px.fill(Qt::transparent);
    QPainter g(&px);
    g.setRenderHint(QPainter::Antialiasing);
    // The colour is picked by the figure number itself, so the values of the figure constants
    // decide which colour each picture gets.
    const QColor cores[4] = {QColor(0x2E, 0x9E, 0x3A), QColor(0xF0, 0x8C, 0x00), QColor(0xD0, 0x20, 0x20),
                             QColor(0x20, 0x5E, 0xD0)};
    g.setPen(cores[figura].darker(130));
    g.setBrush(cores[figura]);
    if (figura == FiguraAlerta) {
        // The warning sign is a triangle with a white exclamation mark: a short line and a point
        // below it.
        g.drawPolygon(QPolygonF({QPointF(8, 1), QPointF(15, 14), QPointF(1, 14)}));
        g.setPen(QPen(Qt::white, 2));
        g.drawLine(QPointF(8, 5), QPointF(8, 9.5));
        g.drawPoint(QPointF(8, 12));
    } else if (figura == FiguraPrecoEspecial) {
        QPolygonF estrela;
        for (int i = 0; i < 10; ++i) {
            // Ten points alternate between an outer radius of 7.5 and an inner radius of 3.2,
            // starting straight up and stepping 36 degrees each time. The y value is subtracted
            // because the pixmap's y grows downward. For example, i = 0 gives (8, 1.0), and i = 1
            // at 126 degrees gives about (6.12, 5.91).
            const double raio = i % 2 ? 3.2 : 7.5, ang = M_PI / 2 + i * M_PI / 5;
            estrela << QPointF(8 + raio * std::cos(ang), 8.5 - raio * std::sin(ang));
        }
        g.drawPolygon(estrela);
    } else {
        // The two remaining pictures are a rounded tag: "%" is drawn only for the promotion, and
        // "$" for every other figure that reaches this branch.
        g.drawRoundedRect(QRectF(1.5, 3.5, 13, 9), 2, 2);
        g.setPen(QPen(Qt::white, 1.6));
        g.drawText(QRectF(1.5, 3.5, 13, 9), Qt::AlignCenter, figura == FiguraPromocao ? "%" : "$");
    }
    figuras[figura] = QIcon(px);
    return figuras[figura];
}

}  // namespace

// Builds the list as a flat table: no tree decoration, one selected row, no in-place editing, and
// clickable headers. It stores the widget in ViewConsulta, which every later method uses, so Criar
// must run first.
QTreeWidget* TListaConsultaProdutos::Criar(QWidget* pai) {
    ViewConsulta = new QTreeWidget(pai);
    ViewConsulta->setObjectName(QStringLiteral("ViewConsulta"));
    ViewConsulta->setRootIsDecorated(false);
    ViewConsulta->setAllColumnsShowFocus(true);
    ViewConsulta->setUniformRowHeights(true);
    ViewConsulta->setSelectionMode(QAbstractItemView::SingleSelection);
    ViewConsulta->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ViewConsulta->setMinimumHeight(220);
    ViewConsulta->header()->setSectionsClickable(true);
    return ViewConsulta;
}

void TListaConsultaProdutos::Ajusta_Colunas(const TParView_FiltroProdutos& filtro, const Direitos& direitos) {
    // Colunas picks the titles from the filter, the rights and two host switches. An empty title
    // keeps its position but marks a column that is never shown.
    colunas_ = Colunas(filtro, direitos, ParametrosHost::Ligado(PLista::ConsultaColunaAlternativos),
                       ParametrosHost::Ligado(PLista::ConsultaSemExtras));
    ViewConsulta->setColumnCount(static_cast<int>(colunas_.size()));
    ViewConsulta->setHeaderLabels(colunas_);
    // Column 0 starts at 4 pixels. The loop below keeps that width unless column 0 carries one of
    // the named titles, because the number-width branch skips i = 0.
    ViewConsulta->setColumnWidth(0, 4);
    for (int i = 0; i < colunas_.size(); ++i) {
        const QString& c = colunas_[i];
        ViewConsulta->headerItem()->setTextAlignment(i, isColunaTexto(c) ? Qt::AlignLeft : Qt::AlignRight);
        // Widths with every column shown; the removed ones widen the text columns below.
        if (c == QStringLiteral("Descrição"))
            ViewConsulta->setColumnWidth(i, 175);
        else if (c == QStringLiteral("Apresentação") || c == QStringLiteral("Laboratório"))
            ViewConsulta->setColumnWidth(i, 90);
        else if (c == QStringLiteral("Sazonalidade"))
            ViewConsulta->setColumnWidth(i, 90);
        else if (i > 0)
            ViewConsulta->setColumnWidth(i, c.isEmpty() ? 0 : kLarguraColunaLista);
        // A column of no width takes no room: the header's smallest section would show it as an
        // empty column.
        ViewConsulta->setColumnHidden(i, i > 0 && c.isEmpty());
    }
    // Each column removed before the stock gives a third of its width to each of the three text
    // columns, so the list keeps its width.
    int removidas = 0;
    // The widening always goes to positions 1 to 3, whatever titles they hold. For example, with
    // "Custo" and "%Marg" absent, removidas = 2, and each of the three columns grows by 2 * (64 /
    // 3) = 42 pixels. That is 126 pixels in all, against the 128 removed, because of integer
    // division.
    for (const char* c : {"Custo", "Ult Cpr", "%Marg", "%Desc", "Preço"})
        if (!colunas_.contains(QString::fromUtf8(c))) ++removidas;
    for (int i = 1; i <= 3; ++i)
        ViewConsulta->setColumnWidth(i, ViewConsulta->columnWidth(i) + removidas * (kLarguraColunaLista / 3));
}

// Order: pre-sale reservations (only with the discount right), then the day, then the lot expiry
// data for all codes. A failed expiry load returns false before any row is added. Rows are
// appended without clearing the view first.
bool TListaConsultaProdutos::Carrega(const TClass_View_Produtos& view, const TParView_FiltroProdutos& filtro,
                                     const Direitos& direitos, const TReg_ParametrosModulo& parametros,
                                     bool procurarVinculos, const QString& buscado) {
    QStringList codigos;
    for (const auto& r : view.Resultado()) codigos << QString::number(r.Codigo);
    // reservas_ is refilled only when the right is present. Nova_Linha reads it by product code,
    // and value() gives the default for a code with no entry.
    if (direitos.DescontarPreVenda()) reservas_ = ReservasPreVenda(filtro.Tabela, parametros.filial, codigos);
    // The day is taken once, so every row's expiry test in this load uses the same date.
    const QDate hoje = H_D_S(filtro.Tabela, parametros.filial, 2).date();
    if (!vencimentos_.Carrega(codigos)) return false;
    // A caller that opens the alternatives at once wants those of the product it searched for.
    std::unique_ptr<TClass_Produto> vinculos;
    // vinculos exists only when asked for. It fetches each product's linked barcodes for
    // isProdutoProcurado. Each matching row becomes current, so the last match in the list wins.
    if (procurarVinculos) vinculos = std::make_unique<TClass_Produto>(4);
    for (int i = 0; i < view.Count(); ++i) {
        // A long list keeps the window painting while it fills.
        QCoreApplication::processEvents();
        const TParView_Reg_Produtos& r = view.Resultado()[static_cast<std::size_t>(i)];
        // The row's position in view.Resultado() goes into the item, so Get_Index can map a row
        // back to its record even after sorting.
        QTreeWidgetItem* item = Nova_Linha(r, i, hoje, direitos);
        ViewConsulta->addTopLevelItem(item);
        if (vinculos) {
            QStringList barras;
            QString status;
            vinculos->ConsultarCodBarrasVinculado(r.Codigo, barras, status);
            if (isProdutoProcurado(r, buscado, barras)) ViewConsulta->setCurrentItem(item);
        }
    }
    return true;
}

QTreeWidgetItem* TListaConsultaProdutos::Nova_Linha(const TParView_Reg_Produtos& r, int indice,
                                                    const QDate& hoje, const Direitos& direitos) {
    const int colEstoque = Localiza_Coluna(QStringLiteral("Estoque"));
    const int colAlternat = Localiza_Coluna(QStringLiteral("Alternat."));
    // The cell texts come from Celulas, fed with this product's reservation. Icons, the key data,
    // alignment and colours are added afterwards.
    auto* item = new QTreeWidgetItem(Celulas(r, colunas_, direitos, reservas_.value(r.Codigo)));
    const QString vencimento = vencimentos_.VencimentoLote(r, r.DataVecto);
    // The lot's date decides when the lot lookup returns something other than "/" and the product
    // is lot-controlled. Otherwise the product's own DataVecto is used. venc is true when
    // isVencendoMes holds for that date against hoje.
    const bool venc = vencimento != QStringLiteral("/") && vencimentos_.TipoControlaLote(r)
                          ? ConsultaProdutos::isVencendoMes(vencimento, hoje)
                          : ConsultaProdutos::isVencendoMes(r.DataVecto, hoje);
    item->setIcon(0, figuraLista(Figura_Estado(r)));
    // The warning sign goes in column 1, and only when the alert text has more than blanks and a
    // second column exists.
    if (!r.MensagemAlerta.trimmed().isEmpty() && colunas_.size() > 1)
        item->setIcon(1, figuraLista(FiguraAlerta));
    // The key string is "sim" or "nao" for the similar flag, then "venc" or "val" for expiry, then
    // "#" and the row index. For example, row 7 of a similar product that is not expiring gives
    // "simval#7".
    item->setData(0, Qt::UserRole,
                  QString(r.UtilizaSimilar ? QStringLiteral("sim") : QStringLiteral("nao")) +
                      (venc ? QStringLiteral("venc") : QStringLiteral("val")) + QLatin1Char('#') +
                      QString::number(indice));
    // Every cell of a similar product gets the light green background. The whole row turns red
    // only when venc holds and the stock column exists with a non-empty cell.
    for (int c = 0; c < colunas_.size(); ++c) {
        if (!isColunaTexto(colunas_[c])) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        if (r.UtilizaSimilar) item->setBackground(c, QColor(0xC8, 0xFA, 0xD6));
        if (venc && colEstoque >= 0 && !item->text(colEstoque).isEmpty()) item->setForeground(c, Qt::red);
    }
    if (colAlternat >= 0) Figura_Similar(item, colAlternat, r.IconeSimilar);
    return item;
}

// The alternatives column shows the picture its cell names, when the file exists.
void TListaConsultaProdutos::Figura_Similar(QTreeWidgetItem* item, int coluna, const QString& icone) {
    // An icon name that already contains the program folder is used as it stands. Any other name
    // is trimmed and looked up under icones/ in that folder; for example, "a.png" becomes the
    // folder's icones/a.png.
    if (icone.trimmed().isEmpty()) return;
    const QString pasta = Host_PastaPrograma();
    const QString arquivo =
        icone.contains(pasta) ? icone : QDir(pasta).filePath(QStringLiteral("icones/") + icone.trimmed());
    // A missing or unreadable file leaves the cell's text exactly as Celulas wrote it.
    if (!QFileInfo::exists(arquivo)) return;
    const QPixmap figura(arquivo);
    if (figura.isNull()) return;
    item->setIcon(coluna, QIcon(figura));
    // Only the picture shows; the cell's text stays for sorting.
    item->setData(coluna, kCelulaOcultaLista, item->text(coluna));
    // The same text also stays readable as the tooltip.
    item->setToolTip(coluna, item->text(coluna));
    item->setText(coluna, QString());
}

// Clicking the column already sorted flips the direction. Any other column starts ascending.
void TListaConsultaProdutos::Ordena(int coluna) {
    if (coluna == colunaOrdem_)
        ordemAscendente_ = !ordemAscendente_;
    else {
        colunaOrdem_ = coluna;
        ordemAscendente_ = true;
    }
    // value() gives an empty title for a column outside the list, and that empty title is what
    // ChaveOrdenacao receives.
    const QString titulo = colunas_.value(coluna);
    QList<QTreeWidgetItem*> itens;
    while (ViewConsulta->topLevelItemCount()) itens << ViewConsulta->takeTopLevelItem(0);
    std::stable_sort(itens.begin(), itens.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const auto celula = [coluna](QTreeWidgetItem* i) {
            // A cell turned into a picture by Figura_Similar is sorted by the text saved under the
            // hidden role.
            const QVariant oculta = i->data(coluna, kCelulaOcultaLista);
            return oculta.isValid() ? oculta.toString() : i->text(coluna);
        };
        // ChaveOrdenacao gives each title's key as a string, and rows are ordered by a
        // case-insensitive comparison of those strings.
        const int c = QString::compare(ChaveOrdenacao(titulo, celula(a)), ChaveOrdenacao(titulo, celula(b)),
                                       Qt::CaseInsensitive);
        // Descending tests c > 0 instead of negating the ascending result. Equal keys therefore
        // give false both ways, as the sort's ordering rule requires.
        return ordemAscendente_ ? c < 0 : c > 0;
    });
    ViewConsulta->addTopLevelItems(itens);
    // After the rows are put back, the first row becomes current if no row is current.
    Linha_Focada();
}

// Reads the number after the first "#" in column 0's key. It returns -1 for a null item or a key
// without "#", and toInt gives 0 for text that is not a number.
int TListaConsultaProdutos::Get_Index(QTreeWidgetItem* item) {
    if (!item) return -1;
    const QString d = item->data(0, Qt::UserRole).toString();
    const qsizetype p = d.indexOf(QLatin1Char('#'));
    return p < 0 ? -1 : d.mid(p + 1).toInt();
}

// Does nothing on an empty list and leaves an existing current row alone.
void TListaConsultaProdutos::Linha_Focada() {
    if (ViewConsulta->topLevelItemCount() == 0) return;
    if (!ViewConsulta->currentItem()) ViewConsulta->setCurrentItem(ViewConsulta->topLevelItem(0));
}
