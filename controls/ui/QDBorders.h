#pragma once
// One-pixel coloured strips that frame the flat forms of the module's newer controls: each keeps
// itself on one edge of its parent.

#include <QColor>
#include <QFrame>

// The accent colour of the family ($00912D5A).
QColor Cor_QD();

class TQDBorderBase : public QFrame {
    Q_OBJECT
public:
    enum class Borda { Inferior, Direita, Esquerda, Superior };
    TQDBorderBase(Borda borda, QWidget* parent);
    Borda Alinhamento() const { return borda_; }
    // A left strip may be re-aligned to the top, as forms do for a top strip.
    void SetAlinhamento(Borda b);

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void ajustar();
    Borda borda_;
};

class TQDBottomBorder : public TQDBorderBase {
    Q_OBJECT
public:
    explicit TQDBottomBorder(QWidget* parent) : TQDBorderBase(Borda::Inferior, parent) {}
};

class TQDRightBorder : public TQDBorderBase {
    Q_OBJECT
public:
    explicit TQDRightBorder(QWidget* parent) : TQDBorderBase(Borda::Direita, parent) {}
};

class TQDLeftBorder : public TQDBorderBase {
    Q_OBJECT
public:
    explicit TQDLeftBorder(QWidget* parent) : TQDBorderBase(Borda::Esquerda, parent) {}
};
