#pragma once
// An edit with a square picture button at its right edge that fires its own event.

#include <QIcon>
#include <QLineEdit>

class QToolButton;

class TCustomButtonEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TCustomButtonEdit(QWidget* parent = nullptr);

    QToolButton* Button() const { return botao_; }
    bool VisibleButton() const;
    void SetVisibleButton(bool v);
    bool EnabledButton() const;
    void SetEnabledButton(bool v);
    // A single border without the 3-D look insets the button by one pixel.
    bool Ctl3D() const { return ctl3d_; }
    void SetCtl3D(bool v);

protected:
    virtual void ButtonClick() = 0;
    void resizeEvent(QResizeEvent* ev) override;
    void PosicionaBotao();

private:
    QToolButton* botao_;
    bool ctl3d_ = true;
};

class TButtonEdit : public TCustomButtonEdit {
    Q_OBJECT
public:
    explicit TButtonEdit(QWidget* parent = nullptr);

    QIcon Glyph() const;
    void SetGlyph(const QIcon& g);
    int NumGlyphs = 1;

signals:
    void OnButtonClick(QObject* sender);

protected:
    void ButtonClick() override;
};
