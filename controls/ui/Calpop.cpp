/*
 * Implements the drop-down month calendar of a date edit. The widget keeps the current date, a
 * 43-slot grid of day strings and the index of the current day's cell. Slots 1 to 42 are six weeks
 * of seven cells starting on Sunday. Date changes go through Mover, which rebuilds the grid only
 * when the month or year changes and otherwise repaints just the old and new cells. Keys are
 * translated in Tecla; a mouse press hits an arrow or maps through CelulaEm to a cell, and a drag
 * follows cells until the release writes the date back to the edit and closes the popup.
 * RetanguloCelula, CelulaEm and paintEvent all derive their geometry from the font-based units w_
 * and h_.
 */
#include "controls/ui/Calpop.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <cmath>

#include "controls/ui/DateEdit.h"
#include "controls/ui/QDBorders.h"

namespace {

// Column heads from Sunday to Saturday, in the grid's column order.
const char* const kDiasSemana[7] = {"Do", "Se", "Te", "Qu", "Qu", "Se", "Sa"};

bool bissexto(int ano) {
    // Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
    return (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
}

int diasDoMes(int ano, int mes) {
    static const int tabela[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // mes must be 1..12; February has 29 days in a leap year.
    return mes == 2 && bissexto(ano) ? 29 : tabela[mes - 1];
}

}  // namespace

QString Nome_Mes(int mes) {
    static const char* const nomes[12] = {"janeiro",  "fevereiro", "março",    "abril",
                                          "maio",     "junho",     "julho",    "agosto",
                                          "setembro", "outubro",   "novembro", "dezembro"};
    // A month outside 1..12 gives an empty string instead of reading past the table.
    return mes >= 1 && mes <= 12 ? QString::fromUtf8(nomes[mes - 1]) : QString();
}

TCalPopBase::TCalPopBase(TDateEditBase* edit, bool familiaQD)
    : QWidget(edit, Qt::Popup | Qt::FramelessWindowHint), edit_(edit), qd_(familiaQD) {
    setObjectName(familiaQD ? QStringLiteral("frmQDCalPop") : QStringLiteral("frmCalPop"));
    // The popup deletes itself once closed, so any holder must not use it after Fechar.
    setAttribute(Qt::WA_DeleteOnClose);
    fonte_ = QFont(QStringLiteral("MS Sans Serif"), 6);
    fonte_.setStyleHint(QFont::SansSerif);
    const QFontMetrics fm(fonte_);
    // w_ is 1.6 average character widths and h_ is 4/3 of the line height. The popup is 21 w_ wide
    // (7 columns of 3 w_) plus 8, and 8 h_ high (title, weekday row and 6 weeks) plus 2.
    w_ = static_cast<int>(std::lround(1.6 * fm.averageCharWidth()));
    h_ = static_cast<int>(std::lround(4.0 / 3.0 * fm.height()));
    setFixedSize(21 * w_ + 8, 8 * h_ + 2);
    setMouseTracking(true);
    // Text that is not a full dd/MM/yyyy date opens the calendar on today.
    QDate inicio = QDate::fromString(edit->text(), QStringLiteral("dd/MM/yyyy"));
    if (!inicio.isValid()) inicio = QDate::currentDate();
    atual_ = inicio;
    celula_ = 0;
    preencherGrade();
}

TfrmQDCalPop::TfrmQDCalPop(TDateEditBase* edit) : TCalPopBase(edit, true) {
    setWindowFlag(Qt::Tool, true);
    auto* topo = new TQDLeftBorder(this);
    topo->SetAlinhamento(TQDBorderBase::Borda::Superior);
    new TQDLeftBorder(this);
    new TQDRightBorder(this);
    new TQDBottomBorder(this);
}

void TCalPopBase::preencherGrade() {
    const QDate primeiro(atual_.year(), atual_.month(), 1);
    // Qt's dayOfWeek runs from 1 (Monday) to 7 (Sunday), so % 7 + 1 makes Sunday 1. A month
    // starting on a Wednesday (3) puts day 1 in cell 4.
    const int inicio = primeiro.dayOfWeek() % 7 + 1;  // 1 = Sunday ... 7 = Saturday
    // Unused cells hold one space, which the trimmed().isEmpty() checks treat as empty. Slot 0 is
    // never a cell because cells are numbered from 1.
    grade_.fill(QStringLiteral(" "));
    grade_[0] = QString();
    const int dias = diasDoMes(atual_.year(), atual_.month());
    for (int d = 1; d <= dias; ++d) grade_[inicio + d - 1] = QString::number(d);
    // In that month the 15th sits in cell 4 + 15 − 1 = 18.
    celula_ = inicio + atual_.day() - 1;
}

void TCalPopBase::SetAtual(QDate d) {
    atual_ = d;
    preencherGrade();
    update();
}

void TCalPopBase::Mover(int dias) {
    // Keeping the old cell lets the partial repaint erase the old highlight.
    celulaAnterior_ = celula_;
    const int anoAntes = atual_.year(), mesAntes = atual_.month();
    atual_ = atual_.addDays(dias);
    // A new month shifts every cell, so the grid is rebuilt and the whole widget repainted.
    if (atual_.year() != anoAntes || atual_.month() != mesAntes) {
        preencherGrade();
        update();
    } else {
        const QDate primeiro(atual_.year(), atual_.month(), 1);
        // Same cell as preencherGrade's inicio + day − 1, written as dayOfWeek % 7 + day.
        celula_ = primeiro.dayOfWeek() % 7 + atual_.day();
        update(RetanguloCelula(celulaAnterior_));
        update(RetanguloCelula(celula_));
    }
}

void TCalPopBase::Tecla(int key) {
    const int ano = atual_.year(), mes = atual_.month();
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            escolher();
            break;
        case Qt::Key_Escape:
            // Cleared so that no later release writes a date after Escape.
            rastreando_ = false;
            Fechar();
            break;
        case Qt::Key_PageUp:
            // Page Up steps back by the length of the previous month, with January using the
            // December before: 15 March 2023 − 28 gives 15 February. Page Down adds the current
            // month's length: 15 January + 31 gives 15 February.
            Mover(-diasDoMes(mes == 1 ? ano - 1 : ano, mes == 1 ? 12 : mes - 1));
            update();
            break;
        case Qt::Key_PageDown:
            Mover(diasDoMes(ano, mes));
            update();
            break;
        case Qt::Key_Home:
            // Home moves forward one year: 365 days, plus one when a 29 February is crossed. 10
            // Jan 2024 → +1, +365 → 10 Jan 2025. 10 Apr 2023 → +365 → 9 Apr 2024 → +1 → 10 Apr
            // 2024. End mirrors this backwards.
            if (bissexto(ano) && mes <= 2) Mover(1);
            Mover(365);
            if (bissexto(atual_.year()) && atual_.month() > 3) Mover(1);
            update();
            break;
        case Qt::Key_End:
            if (bissexto(ano) && mes > 3) Mover(-1);
            Mover(-365);
            if (bissexto(atual_.year()) && atual_.month() <= 2) Mover(-1);
            update();
            break;
        case Qt::Key_Left:
            Mover(-1);
            break;
        case Qt::Key_Right:
            Mover(1);
            break;
        case Qt::Key_Up:
            Mover(-7);
            break;
        case Qt::Key_Down:
            Mover(7);
            break;
        default:
            break;
    }
}

QRect TCalPopBase::RetanguloCelula(int n) const {
    // A cell outside 1..42 gives a null rectangle, which paintEvent's isValid check skips.
    if (n < 1 || n > 42) return QRect();
    // Row and column are 1-based, and row 1 lies below the title and weekday rows. Cell 18 is row
    // 3, column 4, at x = 4 + 9 w_ and y = 4 h_ + 2.
    const int r = (n - 1) / 7 + 1;
    const int c = n - 7 * (r - 1);
    return QRect(4 + 3 * w_ * (c - 1), h_ * (r + 1) + 2, 3 * w_, h_);
}

int TCalPopBase::CelulaEm(QPoint p) const {
    const int esquerda = 4, topo = 2 * h_ + 2, direita = 21 * w_ + 4, base = 8 * h_ + 2;
    if (p.x() <= esquerda || p.y() <= topo || p.x() >= direita || p.y() >= base) return 0;
    // Inverse of RetanguloCelula's y: a point at y = 4 h_ + 3 gives (4 h_ + 1) / h_ − 1 = row 3.
    const int r = (p.y() - 2) / h_ - 1;
    int c = 0;
    for (int i = 1; i <= 7; ++i) {
        const int l = 4 + 3 * w_ * (i - 1);
        // Neighbouring columns share a boundary pixel, and the loop gives it to the left one.
        if (p.x() >= l && p.x() <= l + 3 * w_) {
            c = i;
            break;
        }
    }
    if (r < 1 || r > 6 || c == 0) return 0;
    return (r - 1) * 7 + c;
}

void TCalPopBase::irParaCelula(int n) {
    // The current cell and empty cells are ignored. Otherwise the move is the difference in days,
    // so Mover stays in the month and repaints only two cells.
    if (n == celula_ || n < 1 || grade_[n].trimmed().isEmpty()) return;
    Mover(grade_[n].toInt() - atual_.day());
}

void TCalPopBase::escolher() {
    // The date and its formatted text both go to the edit before the popup closes.
    edit_->SetDate(atual_);
    edit_->setText(Texto_DataEdit(atual_));
    Fechar();
}

void TCalPopBase::Posicionar() {
    const QRect cliente(edit_->mapToGlobal(QPoint(0, 0)), edit_->size());
    // Without a screen, a 1920 × 1080 area is assumed.
    const QRect tela = edit_->screen() ? edit_->screen()->geometry() : QRect(0, 0, 1920, 1080);
    int x = cliente.left() + 1;
    // The popup shifts left to fit within the screen's width and opens above the edit when there
    // is no room below. Both checks compare against the screen's width and height.
    if (tela.width() < x + width() + 1) x = tela.width() - width() - 1;
    int y = cliente.bottom() + 1;
    if (tela.height() < y + height() + 1) y = cliente.top() - height();
    move(x, y);
}

void TCalPopBase::Fechar() {
    close();
}

void TCalPopBase::hideEvent(QHideEvent* ev) {
    QWidget::hideEvent(ev);
    // Each way of closing (pick, Escape, outside click) hands the focus back to the edit with its
    // text selected.
    edit_->setFocus();
    edit_->selectAll();
}

void TCalPopBase::keyPressEvent(QKeyEvent* ev) {
    Tecla(ev->key());
}

void TCalPopBase::mousePressEvent(QMouseEvent* ev) {
    const QPoint p = ev->position().toPoint();
    // A Qt::Popup also receives clicks outside itself; such a click closes it.
    if (!rect().contains(p)) {
        Fechar();
        return;
    }
    if (SetaAnterior().contains(p)) {
        Tecla(Qt::Key_PageUp);
        return;
    }
    if (SetaProxima().contains(p)) {
        Tecla(Qt::Key_PageDown);
        return;
    }
    const int n = CelulaEm(p);
    if (n == 0) return;
    // Tracking starts only on a day cell. The release then commits whatever day the drag ended on.
    rastreando_ = true;
    if (grade_[n].trimmed().isEmpty()) {
        rastreando_ = false;
        return;
    }
    irParaCelula(n);
}

void TCalPopBase::mouseMoveEvent(QMouseEvent* ev) {
    if (!rastreando_) return;
    const int n = CelulaEm(ev->position().toPoint());
    if (n > 0) irParaCelula(n);
}

void TCalPopBase::mouseReleaseEvent(QMouseEvent*) {
    if (!rastreando_) return;
    rastreando_ = false;
    edit_->SetDate(atual_);
    edit_->setText(Texto_DataEdit(atual_));
    edit_->setFocus();
    edit_->selectAll();
    Fechar();
}

void TCalPopBase::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(fonte_);
    // The QD style uses a white background with a Cor_QD highlight; the other style uses gray
    // tones.
    const QColor fundo = qd_ ? QColor(Qt::white) : QColor(Qt::lightGray);
    const QColor destaque = qd_ ? Cor_QD() : QColor(Qt::gray);
    p.fillRect(rect(), fundo);
    // Border.
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(qd_ ? QColor(Qt::white) : QColor(Qt::white));
    p.drawLine(1, 1, width() - 2, 1);
    p.drawLine(1, 1, 1, height() - 2);
    p.setPen(qd_ ? QColor(Qt::white) : QColor(Qt::darkGray));
    p.drawLine(width() - 2, 1, width() - 2, height() - 2);
    p.drawLine(1, height() - 2, width() - 2, height() - 2);
    // Title.
    QFont negrito = fonte_;
    negrito.setBold(true);
    p.setFont(negrito);
    p.setPen(Qt::black);
    // The title spans the space between the two arrow boxes, from x = 22 to 21 w_ − 14.
    const QRect titulo(22, 2, 21 * w_ - 12 - 24, h_);
    p.fillRect(titulo, fundo);
    p.drawText(titulo, Qt::AlignCenter,
               Nome_Mes(atual_.month()) + QLatin1Char(' ') + QString::number(atual_.day()) +
                   QStringLiteral(", ") + QString::number(atual_.year()));
    p.setFont(fonte_);
    // Week-day header and its separator.
    for (int c = 0; c < 7; ++c)
        p.drawText(QRect(4 + 3 * w_ * c, h_ + 2, 3 * w_, h_), Qt::AlignCenter,
                   QString::fromLatin1(kDiasSemana[c]));
    p.setPen(Qt::gray);
    p.drawLine(4, 2 * h_, 21 * w_ + 4, 2 * h_);
    p.setPen(Qt::white);
    p.drawLine(4, 2 * h_ + 1, 21 * w_ + 4, 2 * h_ + 1);
    // Days.
    const QDate primeiro(atual_.year(), atual_.month(), 1);
    // Cell n shows the date primeiro + (n − inicio) days, which the edit is asked whether to mark.
    const int inicio = primeiro.dayOfWeek() % 7 + 1;
    for (int n = 1; n <= 42; ++n) {
        if (grade_[n].trimmed().isEmpty()) continue;
        const QDate dia = primeiro.addDays(n - inicio);
        p.setPen(edit_->Data_Marcada(dia) ? edit_->ValidDateColor : QColor(Qt::black));
        p.drawText(RetanguloCelula(n), Qt::AlignCenter, grade_[n]);
    }
    // Arrows.
    for (const bool proxima : {false, true}) {
        const QRect r = proxima ? SetaProxima() : SetaAnterior();
        p.setPen(Qt::black);
        p.setBrush(fundo);
        p.drawRect(r);
        const int cy = r.center().y(), cx = r.center().x();
        // Each triangle is 4 pixels wide and 8 high. The previous arrow's tip is at cx − 2 and the
        // next arrow's tip at cx + 2.
        const QPoint tri[3] = {proxima ? QPoint(cx - 2, cy - 4) : QPoint(cx + 2, cy - 4),
                               proxima ? QPoint(cx - 2, cy + 4) : QPoint(cx + 2, cy + 4),
                               proxima ? QPoint(cx + 2, cy) : QPoint(cx - 2, cy)};
        p.setBrush(Qt::black);
        p.drawPolygon(tri, 3);
    }
    // Current day.
    const QRect atual = RetanguloCelula(celula_);
    // The current cell is drawn last: a frame, plus white bottom and right edges in the gray
    // style, and bold text over the plain number.
    if (atual.isValid()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(qd_ ? destaque : QColor(Qt::gray));
        p.drawRect(atual.adjusted(0, 0, -1, -1));
        if (!qd_) {
            p.setPen(Qt::white);
            p.drawLine(atual.bottomLeft(), atual.bottomRight());
            p.drawLine(atual.topRight(), atual.bottomRight());
        }
        p.setFont(negrito);
        p.setPen(edit_->Data_Marcada(atual_) ? edit_->ValidDateColor : QColor(Qt::black));
        p.drawText(atual, Qt::AlignCenter, grade_[celula_]);
    }
}
