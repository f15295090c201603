#pragma once
// The preview of a report: the pages drawn as continuous form paper, paged through, zoomed,
// printed (the current page or the whole report, with a number of copies) or saved as text.

#include <QDialog>
#include <QWidget>
#include <functional>

class QHBoxLayout;
class QLabel;
class QMenu;
class QAction;
class QScrollArea;
class QSpinBox;
class QToolButton;
class TCurrencyEdit;
class TDKPrinter;
class TPrintPreview;

// The paint box of the preview: shows the current page at the zoom; clicks zoom in and out.
class TPreviewShower : public QWidget {
    Q_OBJECT
public:
    explicit TPreviewShower(TPrintPreview* preview);

protected:
    void paintEvent(QPaintEvent* ev) override;
    void mousePressEvent(QMouseEvent* ev) override;

private:
    TPrintPreview* preview_;
};

class TPrintPreview : public QDialog {
    Q_OBJECT
public:
    TPrintPreview(TDKPrinter* impressora, QWidget* parent = nullptr);

    QLabel* lblPagina;
    QLabel* lblTotal;
    QSpinBox* ZoomShower;
    TCurrencyEdit* ovtCopias;
    QToolButton* BtnReal;
    QToolButton* btnImpAtual;
    QToolButton* btnImpTodo;
    QToolButton* BtnSalvar;
    QToolButton* BtnPagPri;
    QToolButton* BtnPagAnt;
    QToolButton* BtnPagSig;
    QToolButton* BtnPagUlt;
    QToolButton* BtnCancelar;
    QScrollArea* Scroller;
    TPreviewShower* Shower;
    QMenu* PopSalvar;
    QAction* SlvPagina;
    QAction* SlvTudo;

    bool BloqueioGravacao = false;
    bool BloqueioImpressao = false;

    int PaginaAtual() const { return pagina_; }
    double Zoom() const { return zoom_; }
    void SetZoom(double percentual);
    TDKPrinter* Impressora() const { return impressora_; }

    // Zoom of the 100% button for a screen of that width.
    static int ZoomReal(int larguraTela);

    void ShowerPaint(QPainter& painter);
    void ShowerMouseDown(Qt::MouseButton botao, const QPoint& pos);

public slots:
    void FormShow();
    void ZoomShowerChange(int valor);
    void BtnPagPriClick();
    void BtnPagAntClick();
    void BtnPagSigClick();
    void BtnPagUltClick();
    void BtnRealClick();
    void btnImpAtualClick();
    void btnImpTodoClick();
    void BtnSalvarClick();
    void SlvPaginaClick();
    void BtnCancelarClick();

    // Page Up and Down, Home, End, the arrows and Escape; true when the key was taken.
    bool FormKeyDown(QKeyEvent* ev);

protected:
    void showEvent(QShowEvent* ev) override;
    void keyPressEvent(QKeyEvent* ev) override;
    bool eventFilter(QObject* alvo, QEvent* ev) override;

private:
    // The bar under the page: its labels, zoom and copies, its buttons, the save menu and the
    // handlers they call.
    void criarPainel();
    void criarPaginaZoomCopias(QWidget* painel, QHBoxLayout* h);
    void criarBotoesPainel(QWidget* painel, QHBoxLayout* h);
    void criarMenuSalvar();
    void ligarPainel();
    void irPara(int pagina);
    void ajustaNavegacao();
    void ajustaShower();
    // Runs a handler's work and shows what went wrong, as the application does for any handler.
    void protege(const std::function<void()>& acao);

    TDKPrinter* impressora_;
    int pagina_ = 1;
    double zoom_ = 20;
};
