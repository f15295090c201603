#pragma once
// A button of the form's caption area, left of the caption buttons (the fiscal-menu button of the
// product search screen). The caption bar itself belongs to the window manager here, so the
// button is drawn at the same place of the top edge of the form; every click goes to the form's
// OnClick and, as message 2278 with parameter 1005, to the target window.

#include <QEvent>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

class QWidget;

// A window message sent inside the application (message number and its two parameters).
class TMensagemJanela : public QEvent {
public:
    TMensagemJanela(int mensagem, qintptr wParam, qintptr lParam);
    static QEvent::Type Tipo();
    int Mensagem;
    qintptr WParam;
    qintptr LParam;
};

class TTitlebtn : public QObject {
    Q_OBJECT
public:
    enum class Estado { Normal, Pressionado, Desabilitado };

    // The owner must be a form (a top-level widget).
    explicit TTitlebtn(QWidget* form);
    ~TTitlebtn() override;

    void Init(const QString& legenda, QObject* janelaAlvo);
    bool Enabled() const { return habilitado_; }
    void SetEnabled(bool v);
    bool Visible() const { return visivel_; }
    void SetVisible(bool v);

    // Metrics computed from the form's border style (0 when it has none of the three styles).
    int LarguraBotao() const { return largura_; }
    int AlturaBotao() const { return altura_; }
    int Deslocamento() const { return deslocamento_; }
    int Topo() const { return topo_; }
    QString Legenda() const { return legenda_; }
    Estado EstadoDesenhado() const { return desenhado_; }
    const QPixmap& Figura(Estado e) const;
    // The drawn button while shown (nullptr when hidden).
    QWidget* Botao() const { return botao_; }

signals:
    void OnClick(QObject* sender);

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    friend class BotaoTitulo;
    void calcularMetricas();
    void criarFiguras();
    void desenhar(Estado e);
    void clicar();

    QWidget* form_;
    QString legenda_ = QStringLiteral("Menu");
    QPointer<QObject> alvo_;
    bool habilitado_ = true;
    bool visivel_ = false;
    bool pressionado_ = false;
    Estado desenhado_ = Estado::Normal;
    int largura_ = 0, altura_ = 0, deslocamento_ = 0, topo_ = 0;
    QPixmap normal_, apertado_, desabilitado_;
    QPointer<QWidget> botao_;
};
